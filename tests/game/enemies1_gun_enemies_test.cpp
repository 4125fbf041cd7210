// The first block's enemies with gun cycles, frame by frame: 0x0F156's closing
// twin gun, its sinking frames, its blast apart and its ground sprite; 0x0FB78's
// front-gun bursts, side-gun slides and their blow-off, its hatch and its bomb
// item, and its frame while objects are frozen.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_frames.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies1_gun_enemies_test {

using enemy_rom::Bullet;
// The hull is entry 40 of body pool A and also entry(0); its parts follow it directly, so a test
// reaches part k with entry(k).
constexpr u32 slot = task_slot_address(5);
constexpr u32 hull = body_pool_a + 40 * body_entry_size;
constexpr u32 moving_script = 0x031010; // direction 16 at speed 0x20
// Table from which debris pieces pick their sprite at random. A test that fills its 128 bytes with
// one value makes the pick independent of the random state.
constexpr u32 debris_codes_random = 0x003EBE;
// At 64 units to the pixel the hull starts at pixel 192 across and 64 in y.
constexpr u16 hull_x = 0x3000;
constexpr u16 hull_y = 0x1000;

u32 entry(u32 k) { return hull + k * body_entry_size; }
// Packs x over y as the position longs do. Adding an offset long works on both halves at once, so
// a carry or borrow out of y runs into x.
constexpr u32 at(u16 x, u16 y) { return u32{x} << 16 | y; }

class GunCycleEnemy : public EnemyFrames<slot, hull> {
 protected:
  // The script's bytes go into the ROM before the start. 6000 health lies above the limits tested
  // below (200, 2500 and 3333), so nothing blinks or blows off until a test lowers it.
  void start(u8 n) {
    enemy_rom::put_bytes(rom, moving_script, {0xE0, 0x10});
    enemy_rom::start_still(rom, slot, hull, n, hull_x, hull_y);
    wr(body_health, hull, u16{6000});
  }
};

// ---- 0x0F156 -------------------------------------------------------------------------

void (*const update_0f156)(u32, u32) = &enemy_update_0f156<version_us>;

class TwinGun0f156 : public GunCycleEnemy {
 protected:
  // Tests that change the ROM call this again afterwards, so that the start sees the new bytes and
  // the object is back at its first frame.
  void SetUp() override {
    start(4);
    wr(object_word_22, slot, u16{0});  // a token held
    // 0xFFFF means that no direction is stored and the volley takes its aim from the ship; a value
    // such as 60 is used as the aim itself.
    wr(object_word_24, slot, u16{0xFFFF});
    // The spread to each side of the aim, which closes from 6 over 4 and 2 to 0 in the course of a
    // volley.
    wr(object_word_26, slot, u16{6});
    wr(body_word_28, hull, u16{2});  // the first volley's shots at spread 6
    // A shot timer of 1 fires in the first frame; byte +31 below holds the 40 frames of pause
    // between volleys.
    wr(Field<u8>{30}, hull, u8{1});
    wr(Field<u8>{31}, hull, u8{40});
    wr(body_attributes, hull, u16{0x2B30});
    wr(body_attributes, entry(1), u16{0x2430});
  }
};

// The 17 shots come every 4 frames: spread 6 at frames 1 and 5, spread 4 at 9 to 25, spread 2 at
// 29 to 45, single shots at 49 to 65. The pause ends at 105, so 106 frames take in just the first
// pair of the next volley.
TEST_F(TwinGun0f156, AWholeVolleyCycleThenThePauseAndTheOtherShip) {
  ships(true, at(hull_x, hull_y));
  std::vector<std::pair<u32, std::vector<u8>>> shots;
  for (u32 f = 1; f <= 106; f++) {
    // Cleared before each frame, so the list holds what this frame fired and not what is still
    // flying.
    enemy_rom::clear_bullets();
    frame(update_0f156);
    if (!enemy_rom::bullets().empty()) shots.emplace_back(f, directions());
  }
  std::vector<std::pair<u32, std::vector<u8>>> expected;
  u32 f = 1;
  const auto add = [&](u32 count, u8 spread) {
    for (u32 k = 0; k < count; k++, f += 4) {
      // With the spread closed, one bullet is expected and not two on the same line.
      if (spread == 0)
        expected.emplace_back(f, std::vector<u8>{16});
      else
        expected.emplace_back(f, std::vector<u8>{static_cast<u8>(16 - spread), static_cast<u8>(16 + spread)});
    }
  };
  add(2, 6);
  add(5, 4);
  add(5, 2);
  add(5, 0);
  // The pause of byte +31 after the last single shot, then player 2 at direction 0.
  expected.emplace_back(f - 4 + 40, std::vector<u8>{58, 70});
  // f has gone 4 past the last shot, so f - 4 is 65 and the next pair is due at 105. Direction 0
  // less 6 wraps to 58, but the second direction is counted on from there, 58 + 12, and stays at
  // 70 instead of becoming 6.
  EXPECT_EQ(shots, expected);
  EXPECT_EQ(rd(object_target, slot), 1);
}

TEST_F(TwinGun0f156, ASecondDirectionMayPass63) {
  // 60 - 6 is 54 and 54 + 12 is 66: the second direction is not wrapped to 2, and masking it would
  // change the byte stored in the bullet.
  wr(object_word_24, slot, u16{60});
  frame(update_0f156);
  EXPECT_EQ(directions(), (std::vector<u8>{54, 66}));
}

TEST_F(TwinGun0f156, BlinksBelow200) {
  expect_blink_below(hull, 200, 0x2B, [this] { SetUp(); }, [] { frame(update_0f156); });
}

TEST_F(TwinGun0f156, BothShotsOfAPairAreKind3) {
  frame(update_0f156);
  const auto shot = enemy_rom::bullets();
  ASSERT_EQ(shot.size(), 2u);
  for (const Bullet& b : shot) EXPECT_EQ(b.kind, 3);
}

TEST_F(TwinGun0f156, TheKillsEffectsFromItsList) {
  // The list has six bytes per effect, a kind word and a long, and ends at the word 0x8000. The
  // long arrives unchanged at +20 of the effect's entry.
  rom.put16(0xF0CA, 2);
  rom.put32(0xF0CC, 0x01000200);
  rom.put16(0xF0D0, 3);
  rom.put32(0xF0D2, 0x02000300);
  rom.put16(0xF0D6, 0x8000);
  SetUp();
  hit(hull, 0xFFFF);
  frame(update_0f156);
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
            (std::vector<u16>{0x8002, 0x8003}));
  EXPECT_EQ(ram_read32(effect_pool.at(0) + 20), 0x01000200u);
  EXPECT_EQ(ram_read32(effect_pool.at(1) + 20), 0x02000300u);
}

// Hull and part have different colours and masks, yet both flash to 0x1F: 0x2B ^ 0x34 and 0x24 ^
// 0x3B. The part's picture goes on by one in both frames, hit or not, and wraps from 0x1E3 to
// 0x1E0.
TEST_F(TwinGun0f156, AHitFlashesHullAndPartAndThePartsPictureCycles) {
  wr(body_sprite_code, entry(1), u16{0x1E3});
  hit(hull, 5000);
  frame(update_0f156);
  EXPECT_EQ(rd(body_attributes_high, hull), 0x2B ^ 0x34);
  EXPECT_EQ(rd(body_attributes_high, entry(1)), 0x24 ^ 0x3B);
  EXPECT_EQ(rd(body_sprite_code, entry(1)), 0x1E0);
  frame(update_0f156);
  EXPECT_EQ(rd(body_attributes_high, hull), 0x2B);
  EXPECT_EQ(rd(body_attributes_high, entry(1)), 0x24);
  EXPECT_EQ(rd(body_sprite_code, entry(1)), 0x1E1);
}

// Frame 1 is the kill, frames 2 to 8 sink, and frame 9 blows the enemy apart. In between it is
// still drawn and moved but neither fires nor can be hit.
TEST_F(TwinGun0f156, TheKillPaysTheHitFirstThenSinksEightFramesAndBlowsApartInMode0) {
  // Every debris piece picks the sprite at offset 6: entry 0's blast mode.
  for (u32 k = 0; k < 128; k++) rom.put8(debris_codes_random + k, 0x06);
  SetUp();
  hit(hull, 0xFFFF);
  sound_requests::clear();
  frame(update_0f156);
  // 3100 for the kill and 10 for the hit, in decimal digits.
  EXPECT_EQ(rd(p1_point_counter), 0x3110u);
  EXPECT_EQ(sound_requests::code(2), 0x6263);
  EXPECT_EQ(rd(body_flags, hull), 0x8224);
  EXPECT_EQ(rd(body_flags, hull) & body_hittable, 0);
  // Nonzero attributes on the parts give the last check its meaning: mode 0 has to leave them
  // alone, and only entry 0 may end at zero.
  for (u32 k = 1; k <= 4; k++) wr(body_attributes, entry(k), u16{0x2430});
  wr(Field<u8>{30}, hull, u8{1});  // a shot would be due
  // The hull goes back 32 units, half a pixel, a frame, so frame 8 has it 224 units from its
  // start. Part 3 keeps its distance of 8 pixels, and the hull and its four parts are all drawn.
  for (u32 f = 2; f <= 8; f++) {
    enemy_rom::clear_bullets();
    frame(update_0f156);
    EXPECT_TRUE(enemy_rom::bullets().empty()) << f;
    EXPECT_EQ(rd(body_x, hull), hull_x - 32 * (f - 1)) << f;
    EXPECT_EQ(draw_fixture::list_b().size(), 5u) << f;
    EXPECT_EQ(rd(body_x, entry(3)), hull_x - 32 * (f - 1) - 0x200) << f;
  }
  EXPECT_TRUE(enemy_rom::spawned().empty());
  // Taken just before the blast, so that the comparison can make the same debris again from the
  // same random state.
  const u16 random = rd(random_state);
  const u16 attributes = rd(body_attributes, hull);
  frame(update_0f156);
  EXPECT_EQ(enemy_rom::spawned().size(), 8u);
  EXPECT_EQ(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, debris_pool.size).size(), 4u);
  for (u32 k = 0; k < 4; k++) EXPECT_EQ(rd(debris_kind, debris_pool.at(k)), 5) << k;
  // Four pieces of kind 5 at the hull, in its normal colour.
  const u16 blasting = rd(body_attributes, hull);
  // Mode 6 has cleared the hull's attributes by now, but the debris was made in the normal colour.
  // That colour is put back for the comparison, and the blasted value is restored afterwards
  // because the loop at the end checks it.
  wr(body_attributes, hull, static_cast<u16>(0x2B00 | (attributes & 0xFF)));
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [] {
                                          for (u32 k = 0; k < 4; k++) spawn_debris<version_us>(5, hull);
                                        },
                                        random));
  wr(body_attributes, hull, blasting);
  // The low byte is a direction on a circle of 64: 0 for the hull, and 56, 8, 40 and 24 for the
  // parts, which are the four diagonals, so each part has its own.
  const u16 headings[] = {0x1000, 0x1038, 0x1008, 0x1028, 0x1018};
  for (u32 k = 0; k <= 4; k++) {
    EXPECT_NE(rd(body_flags, entry(k)) & body_script_running, 0) << k;
    EXPECT_EQ(rd(body_word_26, entry(k)), headings[k]) << k;
    // Mode 0 keeps the attributes; entry 0's mode 6 clears them.
    EXPECT_EQ(rd(body_attributes, entry(k)) != 0, k != 0) << k;
  }
}

TEST_F(TwinGun0f156, NoGroundSpriteWithAFullClaimTableAndTheClaimRetriedEveryFrame) {
  // The top bit marks a cell as taken. With no cell free, word +22 stays at 0xFFFF, which stands
  // for no token, and no ground sprite is drawn.
  for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], u16{0x8000});
  wr(object_word_22, slot, u16{0xFFFF});
  wr(frame_count, u16{1});
  frame(update_0f156);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  EXPECT_EQ(rd(object_word_22, slot), 0xFFFF);
  // A free cell's word is the token itself: 0x0123 ends up in word +22. The claim and the first
  // sprite fall in different frames, so list A is still empty after the next update.
  wr(map_cell_flags[4], u16{0x0123});
  wr(frame_count, u16{2});
  frame(update_0f156);
  EXPECT_EQ(rd(object_word_22, slot), 0x0123);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  wr(frame_count, u16{3});
  frame(update_0f156);
  EXPECT_EQ(draw_fixture::list_a().size(), 1u);
}

// ---- 0x0FB78 -------------------------------------------------------------------------

void (*const update_0fb78)(u32, u32) = &large_enemy_update_0fb78<version_us>;
// Nine word delays of the hatch's opening; with 2 in each, the opening ends well within the 40
// frames the hatch test allows.
constexpr u32 opening_delays = 0x0FC66;

class FourGuns0fb78 : public GunCycleEnemy {
 protected:
  // Timers of 500 outlast the frames these tests run, so guns and hatch stay idle until a test
  // starts one by hand. The delays are in the ROM before the start.
  void SetUp() override {
    for (u32 k = 0; k < 9; k++) rom.put16(opening_delays + 2 * k, 2);
    start(5);
    for (const u32 k : {1u, 2u}) wr(body_word_28, entry(k), u16{500});  // front guns idle
    for (const u32 k : {3u, 4u}) wr(body_word_28, entry(k), u16{500});  // side guns at rest
    wr(body_sprite_code, hatch, u16{0x6D15});
    wr(body_word_18, hatch, u16{500});
  }
  // The hatch is the last part, entry 5; its word +18 is the delay until its next picture.
  static constexpr u32 hatch = hull + 5 * body_entry_size;
  static constexpr Field<u16> body_word_18{18};
};

// The colours are written anew by the update: the zeros put in here come out as 0x25 and 0x26.
// Both then flash to 0x1F, as 0x25 ^ 0x3A and 0x26 ^ 0x39.
TEST_F(FourGuns0fb78, TheHullsAndTheFrontGunsColoursAndFlash) {
  wr(body_attributes_high, hull, u8{0x00});
  wr(body_attributes_high, entry(1), u8{0x00});
  frame(update_0fb78);
  EXPECT_EQ(rd(body_attributes_high, hull), 0x25);
  EXPECT_EQ(rd(body_attributes_high, entry(1)), 0x26);
  hit(hull, 5000);
  frame(update_0fb78);
  EXPECT_EQ(rd(body_attributes_high, hull), 0x25 ^ 0x3A);
  EXPECT_EQ(rd(body_attributes_high, entry(1)), 0x26 ^ 0x39);
}

// A front gun's picture comes from its table by word +30 (a byte offset)
// when its step timer (word +28) runs out.
TEST_F(FourGuns0fb78, TheFrontGunsPictureFromItsTable) {
  for (u32 i = 0; i < 10; i++) rom.put16(0x101B2 + 2 * i, static_cast<u16>(0x0D00 + i));
  SetUp();
  wr(body_word_28, entry(1), u16{1});
  // Byte offset 10 is word 5 of the table, hence 0x0D05; taken as a word index, 10 would read past
  // the ten words filled above.
  wr(body_word_30, entry(1), u16{10});
  frame(update_0fb78);
  EXPECT_EQ(rd(body_sprite_code, entry(1)), 0x0D05);
}

TEST_F(FourGuns0fb78, TheHullBlinksBelow2500) {
  expect_blink_below(hull, 2500, 0x25, [this] { SetUp(); }, [] { frame(update_0fb78); });
}

// Byte +16 starts the burst and word +18 holds its six shots, fired every second frame from 1 to
// 11. A shot fans 8 directions to each side of the aim. With two ships it makes a fan for both,
// and the target toggles after each shot, so the ships take turns at coming first.
TEST_F(FourGuns0fb78, FrontGunBurstsWithOneShipAndWithTwo) {
  const u32 gun = entry(1);
  const u32 gun_at = at(hull_x + 0x400, hull_y - 0x200);
  for (const bool both : {false, true}) {
    // The pass before has left the target at 1; the burst has to begin at player 1 again.
    SetUp();
    ships(both, gun_at);
    wr(Field<u8>{16}, gun, u8{1});
    wr(Field<u16>{18}, gun, u16{6});
    std::vector<u32> frames;
    std::vector<std::vector<u8>> fans;
    for (u32 f = 1; f <= 14; f++) {
      enemy_rom::clear_bullets();
      sound_requests::clear();
      frame(update_0fb78);
      // The requests are cleared each frame, so this shows both that a shot makes the sound and
      // that a frame without one stays silent.
      EXPECT_EQ(sound_requests::code(2), enemy_rom::bullets().empty() ? 0 : 0x625E) << f;
      if (enemy_rom::bullets().empty()) continue;
      frames.push_back(f);
      fans.push_back(directions());
      // 0x00400000 is 0x40 in x: the bullets start one pixel beside the gun.
      EXPECT_EQ(enemy_rom::bullets()[0].position, gun_at + 0x00400000);
      for (const Bullet& b : enemy_rom::bullets()) EXPECT_EQ(b.kind, 8);
    }
    EXPECT_EQ(frames, (std::vector<u32>{1, 3, 5, 7, 9, 11})) << both;
    const std::vector<u8> at_p1{16, 8, 24};
    // Here -8 is the byte 248, not wrapped into 0 to 63, and the bullets are compared with it in
    // that form.
    const std::vector<u8> at_p2{0, static_cast<u8>(-8), 8};
    for (u32 k = 0; k < fans.size(); k++) {
      std::vector<u8> expected = (both && k % 2 == 1) ? at_p2 : at_p1;
      if (both) {
        const auto& second = k % 2 == 1 ? at_p1 : at_p2;
        expected.insert(expected.end(), second.begin(), second.end());
      }
      EXPECT_EQ(fans[k], expected) << both << " " << k;
    }
    EXPECT_EQ(rd(Field<u16>{16}, gun), 0);
    // The wait of 16 is set with the last shot in frame 11, and frames 12 to 14 have taken 3 from
    // it.
    EXPECT_EQ(rd(body_word_28, gun), 16 - 3);
    EXPECT_EQ(rd(object_target, slot), 1) << both;  // the burst's end toggles it once more
  }
}

// Word +22 is how far the gun has slid and word +24 its step a frame. From 0x33C the step of 4
// reaches the end, so the slide falls back to 0x2C0 and the step turns to -4; the pair is fired
// one frame later.
TEST_F(FourGuns0fb78, ASideGunSlidesOutAndFiresAPairAtTheEnd) {
  const u32 gun = entry(3);
  const u16 gun_x = hull_x - 0x600, gun_y = hull_y - 0x600;
  ships(false, at(gun_x, gun_y));
  wr(Field<u16>{22}, gun, u16{0x33C});
  wr(Field<u16>{24}, gun, u16{4});
  wr(body_word_28, gun, u16{1});
  wr(Field<u16>{20}, gun, u16{0x0105});
  frame(update_0fb78);
  EXPECT_EQ(rd(Field<u16>{22}, gun), 0x2C0);
  EXPECT_EQ(rd(Field<u16>{24}, gun), 0xFFFC);
  EXPECT_EQ(rd(Field<u16>{18}, gun), 1);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  sound_requests::clear();
  frame(update_0fb78);
  EXPECT_EQ(sound_requests::code(2), 0x675F);
  // The gun now stands 0x2C0 along its slide. The first bullet's offset undoes this in y and adds
  // 0x200, or 8 pixels, in x; the second bullet is 0x140, or 5 pixels, less in x.
  const u32 from = at(gun_x, static_cast<u16>(gun_y - 0x2C0));
  const auto shot = enemy_rom::bullets();
  ASSERT_EQ(shot.size(), 2u);
  for (const Bullet& b : shot) EXPECT_EQ(b.kind, 5);
  EXPECT_EQ(shot[0].position, from + 0x020002C0);
  EXPECT_EQ(shot[1].position, from + 0x020002C0 + 0xFEC00000);
  EXPECT_EQ(rd(Field<u16>{16}, gun), 0);
  EXPECT_EQ(rd(body_word_28, gun), 16);
}

struct BlowOffCase {
  u16 health;
  u16 frozen;
  bool blown;
};
// Just below the limit, exactly on it, and below it while frozen: a health of 3333 still keeps the
// guns.
const BlowOffCase blow_off_cases[] = {{3332, 0, true}, {3333, 0, false}, {3332, 1, false}};

TEST_F(FourGuns0fb78, BothSideGunsBlowOffBelow3333OnlyWhileNotFrozen) {
  for (const BlowOffCase& c : blow_off_cases) {
    SetUp();
    wr(body_health, hull, c.health);
    wr(objects_frozen, c.frozen);
    frame(update_0fb78);
    for (const u32 k : {3u, 4u})
      EXPECT_EQ((rd(body_flags, entry(k)) & 0x0200) != 0, c.blown) << c.health << " " << c.frozen;
    if (!c.blown) {
      EXPECT_TRUE(enemy_rom::spawned().empty());
      continue;
    }
    // One blast for each side gun, differing only in the entry and in 0x0C30 against 0x0C10. The
    // low byte of 0x0125 is the hull's normal colour.
    EXPECT_EQ(enemy_rom::spawned(),
              (std::vector<enemy_rom::Spawned>{{0x18016500, entry(3), 0x0C30, 0xFFFE, 0, 0, 0x0125, 0},
                                               {0x18016500, entry(4), 0x0C10, 0xFFFE, 0, 0, 0x0125, 0}}));
    EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
              (std::vector<u16>{0x8002, 0x8002}));
    const size_t drawn = draw_fixture::emitted().size();
    frame(update_0fb78);
    // The blow-off frame has already left the guns out, so the next one draws the same number of
    // sprites. The blasts are not spawned again either, though the health is still below the
    // limit.
    EXPECT_EQ(draw_fixture::emitted().size(), drawn);  // no longer drawn
    EXPECT_EQ(enemy_rom::spawned().size(), 2u);
  }
}

TEST_F(FourGuns0fb78, TheHatchIdlesUntilWord36OrByte22AndDropsABombOnlyOnceOpen) {
  // A delay of 1 changes the picture in the first frame, and each picture then stays for 3. The
  // codes lie 0x2A apart, 0x6D15, 0x6D3F, 0x6D69 and 0x6D93, and go round.
  wr(body_word_18, hatch, u16{1});
  std::vector<u16> codes, steps;
  for (u32 f = 0; f < 10; f++) {
    frame(update_0fb78);
    codes.push_back(rd(body_sprite_code, hatch));
    steps.push_back(ram_read16(hatch + 16));
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x6D3F, 0x6D3F, 0x6D3F, 0x6D69, 0x6D69, 0x6D69, 0x6D93, 0x6D93, 0x6D93,
                                     0x6D15}));
  // The step index counts 2 a picture and starts again at 0x6D93.
  EXPECT_EQ(steps, (std::vector<u16>{2, 2, 2, 4, 4, 4, 0, 0, 0, 2}));
  // Started by the slot's word +36 at the end of an idle step, or by byte +22.
  for (const bool by_word : {true, false}) {
    SetUp();
    wr(body_word_18, hatch, u16{1});
    wr(Field<u16>{20}, hatch, u16{1});
    if (by_word)
      wr(object_word_36, slot, u16{1});
    else
      wr(Field<u8>{22}, hatch, u8{1});
    // Byte +23 turns 1 once the hatch is fully open. The limit of 40 frames ends the loop for a
    // hatch that never opens, and the check below then reports it.
    for (u32 f = 0; f < 40 && rd(Field<u8>{23}, hatch) == 0; f++) {
      // The kill before the opening has ended drops nothing.
      frame(update_0fb78);
    }
    EXPECT_EQ(rd(Field<u8>{23}, hatch), 1) << by_word;
    EXPECT_EQ(rd(body_sprite_code, hatch), 0x5CDD);
    hit(hull, 0xFFFF);
    frame(update_0fb78);
    // A bomb item (kind 2) at the hull's place before its 32-pixel step back.
    EXPECT_EQ(enemy_rom::kinds_in_use(item_pool.address, item_pool.count, item_pool.size),
              (std::vector<u16>{0x8002})) << by_word;
    // The hull has already been moved back when the item is looked up, so 0x800 is added to its x
    // to get the place of the drop.
    EXPECT_EQ(enemy_rom::positions_in_use(item_pool.address, item_pool.count, item_pool.size),
              (std::vector<u32>{at(static_cast<u16>(rd(body_x, hull) + 0x800), rd(body_y, hull))}));
  }
  SetUp();
  // This time the kill comes one frame into the opening, while byte +23 is still 0, so no bomb may
  // drop.
  wr(Field<u8>{22}, hatch, u8{1});
  wr(Field<u16>{20}, hatch, u16{1});
  frame(update_0fb78);
  hit(hull, 0xFFFF);
  sound_requests::clear();
  frame(update_0fb78);
  EXPECT_TRUE(enemy_rom::kinds_in_use(item_pool.address, item_pool.count, item_pool.size).empty());
  EXPECT_EQ(sound_requests::code(2), 0xA25C);
  // Six ground blasts on the hull, their delays in the type longs.
  const auto blasts = enemy_rom::spawned();
  // The second long of each pair is an offset whose negative low half borrows from the high one:
  // 0x087FFEC0 is 0x08800000 less 0x140, which is 34 pixels in x and -5 in y.
  const u32 types[6][2] = {{0x18014500, 0x087FFEC0}, {0x18014502, 0xFC7FF700}, {0x18014504, 0xF8000500},
                           {0x18014506, 0x0A800600}, {0x18014208, 0xF57FF8C0}, {0x1801420A, 0xFDBFFE40}};
  ASSERT_EQ(blasts.size(), 6u);
  for (u32 k = 0; k < 6; k++) {
    EXPECT_EQ(blasts[k], (enemy_rom::Spawned{types[k][0], hull, 0, 0, types[k][1], 0, 0, 0})) << k;
  }
  // Entries 0-4 blow up; the hatch is neither run nor drawn any more.
  for (u32 k = 0; k < 5; k++) EXPECT_NE(rd(body_flags, entry(k)) & body_script_running, 0) << k;
  EXPECT_EQ(rd(body_flags, hatch) & body_script_running, 0);
  // The two wreck pictures at the hull's place before its step back, whole.
  const u32 place = at(static_cast<u16>(rd(body_x, hull) + 0x800), rd(body_y, hull));
  // Both pictures are kind 2 at the same place, the first in the hull's colour 0x25 and the second
  // in 0x3D; their order in the pool is part of the check.
  EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool),
            (std::vector<std::vector<u16>>{enemy_rom::picture_entry(2, 0x2510, 0x04AF, place, 0x0604, 0xF400F800),
                                           enemy_rom::picture_entry(2, 0x3D10, 0x0F18, place, 0x0604, 0xF400F800)}));
}

TEST_F(FourGuns0fb78, WhileFrozenItNeitherMovesNorLeavesButIsHitAndDestroyed) {
  wr(objects_frozen, u16{1});
  // With a motion script, the seen mark and a place out of view, an enemy that is not frozen would
  // move and be ended. Frozen, its x stays and the task's status keeps its top bit.
  wr(object_motion_script, slot, moving_script);
  wr(Field<u16>{24}, entry(1), u16{1});  // seen
  wr(body_x, hull, u16{0x6800});       // out of view
  frame(update_0fb78);
  EXPECT_EQ(rd(body_x, hull), 0x6800);
  EXPECT_NE(rd(task_status, slot) & 0x8000, 0);
  // This hit pays 10 and leaves the hull alive; the kill after it pays 4900 and another 10, which
  // makes 4920.
  hit(hull, 100);
  frame(update_0fb78);
  EXPECT_EQ(rd(p1_point_counter), 0x10u);
  hit(hull, 0xFFFF);
  frame(update_0fb78);
  EXPECT_EQ(rd(p1_point_counter), 0x4920u);
  EXPECT_NE(rd(body_flags, hull) & body_script_running, 0);
}

}  // namespace enemies1_gun_enemies_test
