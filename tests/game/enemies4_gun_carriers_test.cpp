// The two three-entry gun carriers through the object runner. 0x1D810: the
// slide-out before the first volley, the crosses and their turn, the bullet
// speed by the gun's x, the damage effects, the blink and the end once all
// three blasts are over. 0x1E258: its cycle frame by frame, the bullets of
// each volley, the fire zone read only as the opening ends, the wreck by the
// random byte.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace enemies4_gun_carriers_test {

namespace scene = object_scene;

constexpr u8 type = 0x42;
// The enemy's start place. A body position packs x in the high word and y in the low word, so the
// expected values below are built as x << 16 | y.
constexpr u16 x0 = 0x3000, y0 = 0x1000;

u16 slot_word(u32 offset) { return ram_read16(scene::slot() + offset); }
void set_slot_word(u32 offset, u16 value) { ram_write16(scene::slot() + offset, value); }
u8 colour(u32 k) { return rd(body_attributes_high, scene::entry(k)); }
// True only when the object has ended and the attributes of all three entries are back to 0; one
// entry still set is enough for false.
bool ended_with_all_rested() {
  for (u32 k = 0; k < 3; k++)
    if (rd(body_attributes, scene::entry(k)) != 0) return false;
  return scene::ended();
}

// ---- 0x1D810 ----------------------------------------------------------------------------

class CrossGun : public testing::Test {
 protected:
  // A test that needs another health calls start again, which builds a new ROM and scene in place
  // of this one.
  void SetUp() override { start(0x0300, 0x80); }
  // Entry 2 fires whenever its gun is out; its blast (class 2) lasts 8 frames.
  void start(u16 health, u16 rest_bit) {
    TestRom rom;
    scene::put_type(rom, type, 0x1D774, 0x1D810, 0x1D7BC,
                    {{.flags = static_cast<u16>(0xA001 | rest_bit), .attribute = 0x2B00, .health = health},
                     {.flags = static_cast<u16>(0x8001 | rest_bit), .attribute = 0x2B00},
                     {.flags = static_cast<u16>(0x8002 | rest_bit), .attribute = 0x2B00, .bytes = {0, 0, 0, 0}}});
    // The ROM must hold the type's record before the scene starts from it, and the object can
    // begin only after both.
    scene::start(rom, {.x = x0, .y = y0, .script = {0x50, 0x00}, .long_blasts = {{2, 8}}}, x0 + 0x200, 0x3800);
    scene::begin(type);
  }
  // The gun out and firing at the next frame, entry 2 at x.
  static void gun_out(u16 x) {
    // Puts the gun straight into the state that 34 frames of waiting and sliding would reach:
    // phase 2, the full slide offset 0x400 in word 28 and no time left in word 32.
    set_slot_word(24, 2);
    set_slot_word(28, 0x400);
    set_slot_word(32, 0);
    // Entry 2 sits 0x200 right of the body before its slide offset is added, so the body goes
    // 0x200 left of x.
    wr(body_x, scene::body(), static_cast<u16>(x - 0x200));
  }
  // Keeps the order in which the bullets are listed, so the comparisons below check the order
  // within a volley as well as its directions.
  static std::vector<u8> directions() {
    std::vector<u8> out;
    for (const enemy_rom::Bullet& b : enemy_rom::bullets()) out.push_back(b.direction);
    return out;
  }
};

TEST_F(CrossGun, TheInit) {
  EXPECT_EQ(slot_word(32), 0x0010);
  EXPECT_EQ(slot_word(48), y0);
  EXPECT_EQ(slot_word(50), y0);
  // Both trailing entries start exactly on the body; their places in the row come with the first
  // updates.
  for (u32 k = 1; k < 3; k++) EXPECT_EQ(rd(body_position, scene::entry(k)), u32{x0} << 16 | y0) << k;
}

TEST_F(CrossGun, TheGunSlidesOutBeforeTheFirstVolley) {
  u32 first_volley = 0;
  std::vector<u16> offsets;
  for (u32 f = 1; f <= 40; f++) {
    scene::frame();
    offsets.push_back(slot_word(28));
    // Latches the first frame with a bullet only; later volleys leave it alone.
    if (first_volley == 0 && !enemy_rom::bullets().empty()) first_volley = f;
  }
  // Frames 1 to 16 wait, 17 to 33 slide by 0x40 each, 34 settles the offset and 35 fires.
  EXPECT_EQ(first_volley, 35u);  // 16 + 17 + 1 frames after the first update
  EXPECT_EQ(offsets[15], 0);
  EXPECT_EQ(offsets[16], 0x40);
  // offsets[i] belongs to frame i + 1. Seventeen steps of 0x40 overshoot to 0x440 at frame 33, and
  // the next frame brings the offset back to 0x400, where it stays.
  EXPECT_EQ(offsets[32], 0x440);
  EXPECT_EQ(offsets[33], 0x400);
  EXPECT_EQ(offsets[39], 0x400);
  EXPECT_EQ(rd(body_x, scene::entry(2)), x0 + 0x200 + 0x400);
  EXPECT_EQ(draw_fixture::emitted().size(), 3u);
}

TEST_F(CrossGun, VolleysAQuarterTurnApartEverySecondOneTurned) {
  // The init does not clear this byte, so the test sets it to get the unturned cross first.
  ram_write8(scene::slot() + 52, 0);
  gun_out(x0 + 0x200);
  scene::frame();
  // Steps of 16 are quarter turns, so a full turn is 64. The last direction is left at 64 and not
  // wrapped to 0.
  EXPECT_EQ(directions(), (std::vector<u8>{16, 32, 48, 64}));
  for (const enemy_rom::Bullet& b : enemy_rom::bullets()) {
    EXPECT_EQ(b.kind, 1);
    // The bullets leave 0x40 right of the gun's x, without the 0x400 slide offset that the drawn
    // entry carries.
    EXPECT_EQ(b.position, u32{x0 + 0x200 + 0x40} << 16 | y0);
  }
  // The list keeps growing from frame to frame, so it is emptied to leave only the next volley's
  // bullets.
  enemy_rom::clear_bullets();
  scene::frame();
  EXPECT_EQ(directions(), (std::vector<u8>{24, 40, 56, 72}));
  enemy_rom::clear_bullets();
  // After two volleys the alternation alone would give the unturned cross; with the byte set to 1
  // the third volley is turned by 8 again.
  ram_write8(scene::slot() + 52, 1);  // left set by the slot's last object
  scene::frame();
  EXPECT_EQ(directions(), (std::vector<u8>{24, 40, 56, 72}));
}

// Each pair of cases sits on the two sides of a limit. From a rank of 20, a gun x below 0x2800
// gives 12, one below 0x3C00 gives 22 and the rest 32.
struct RankCase {
  u16 gun_x;
  u16 rank;  // bullet_rank during the volley
};
class CrossGunRank : public CrossGun, public testing::WithParamInterface<RankCase> {};

TEST_P(CrossGunRank, TheBulletSpeedByTheGunsX) {
  wr(bullet_rank, u16{20});
  gun_out(GetParam().gun_x);
  scene::frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 4u);
  // The speed grows by half the rank: the three ranks 12, 22 and 32 add 6, 11 and 16 to the base.
  EXPECT_EQ(rd(bullet_speed, common_bullets.at(0)), bullet_rom::base_speed + GetParam().rank / 2);
  // The changed rank holds for the volley only and must be put back, or it would reach the bullets
  // of other enemies.
  EXPECT_EQ(rd(bullet_rank), 20);
}

INSTANTIATE_TEST_SUITE_P(Xs, CrossGunRank,
                         testing::Values(RankCase{0x27FF, 12}, RankCase{0x2800, 22}, RankCase{0x3BFF, 22},
                                         RankCase{0x3C00, 32}));

TEST_F(CrossGun, AHitPastTwoThresholdsAddsBothEffectsInOrder) {
  // Leaves a health of 0x01A0, under the thresholds 0x27F and 0x1AA but above 0xD5, so one hit
  // owes two effects.
  scene::hit(0x10, 0x0300 - 0x01A0);
  scene::frame();
  using scene::Effect;
  EXPECT_EQ(scene::effects(), (std::vector<Effect>{{0x8002, scene::body(), 0x00000400},
                                                   {0x8002, scene::body(), 0xFFBFFA80}}));
  // One bit for each effect already given. The second hit leaves 0x0190, which crosses nothing
  // new, so no effect is repeated.
  EXPECT_EQ(ram_read8(scene::slot() + 56), 0x03);
  scene::hit(0x10, 0x10);
  scene::frame();
  EXPECT_EQ(scene::effects().size(), 2u);  // each once
}

TEST_F(CrossGun, TheDamageThresholds) {
  // The lambda lets the helper return to a gun of full health whenever it needs one.
  scene::expect_damage_thresholds([this] { start(0x0300, 0x80); }, 0x0300, {0x27F, 0x1AA, 0xD5});
}

TEST_F(CrossGun, TheLowHealthBlinkAndAHitOnIt) {
  // 0x00D0 is already below the last threshold, 0xD5, so the gun blinks without being hit.
  start(0x00D0, 0x80);
  std::vector<u8> colours;
  for (int f = 0; f < 3; f++) {
    scene::frame();
    colours.push_back(colour(2));
  }
  // Frame counts 0 and 1 show the blink colour 0x35; count 2 shows 0x2B, the high byte of the
  // record's attribute.
  EXPECT_EQ(colours, (std::vector<u8>{0x35, 0x35, 0x2B}));
  wr(frame_count, u16{16});
  scene::frame();
  ASSERT_EQ(colour(0), 0x35);
  scene::hit(0x10, 1);
  scene::frame();
  // The frame after count 16 is still a blink frame, yet the hit colour 0x1F wins on all three
  // entries.
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(colour(k), 0x1F) << k;
}

TEST_F(CrossGun, TheKillAndTheEndOnceAllThreeBlastsAreOver) {
  // Saved before the kill draws any random numbers, so that the expected debris can be replayed
  // from the same state.
  const u16 random = rd(random_state);
  scene::hit(0x18, 0x0400);
  scene::frame();
  EXPECT_EQ(scene::debris(), scene::debris_made_by(
                                 [] {
                                   for (u32 k = 0; k < 3; k++) spawn_debris_burst<version_us>(scene::entry(k));
                                 },
                                 random));
  // The hit takes the health past all three thresholds at once, but a kill gives no damage
  // effects.
  EXPECT_TRUE(scene::effects().empty());
  // With 0x18 in place of 0x10 in the hit, both scores get the full points for the hit and the
  // kill, not a share.
  EXPECT_EQ(enemy_rom::points(0), 0x10u + 0x600u);
  EXPECT_EQ(enemy_rom::points(1), 0x10u + 0x600u);
  EXPECT_EQ(scene::debris_pieces(), 15u);
  EXPECT_TRUE(scene::sounded(0x6234));
  for (u32 k = 0; k < 3; k++) EXPECT_TRUE(scene::blasting(k)) << k;
  // Long enough for an ordinary blast to end. Entry 0 has rested by then, but the object must live
  // on while entry 2 still blasts.
  scene::frames(enemy_rom::blast_frames + 1);
  EXPECT_EQ(rd(body_attributes, scene::entry(0)), 0);
  EXPECT_NE(rd(body_attributes, scene::entry(2)), 0);
  EXPECT_FALSE(scene::ended());
  u32 more = 0;
  // The limit of 20 turns an object that never ends into a failed test instead of an endless loop.
  while (!scene::ended() && more < 20) {
    scene::frame();
    more++;
  }
  EXPECT_TRUE(ended_with_all_rested());
  EXPECT_EQ(enemy_rom::blast_frames + 1 + more, 8u);  // entry 2's blast, the longest
}

// ---- 0x1E258 ----------------------------------------------------------------------------

class RowGun : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void start(u8 random_byte = 1, const std::vector<u8>& script = {0x50, 0x00}) {
    TestRom rom;
    scene::put_type(rom, type, 0x1E1BE, 0x1E258, 0x1E204,
                    {{.flags = 0xA081, .attribute = 0x3000, .code = 0x0800, .health = 0x0B00, .bytes = {0, 0, 0, 7}},
                     {.flags = 0x8081, .attribute = 0x3000, .bytes = {0, 0, 5, 9}},
                     {.flags = 0x8081, .attribute = 0x3000}});
    // The words are base plus index, so a picture read back tells its table and step: 0x0900 up
    // for entry 2, 0x0A00 up for the opening of entry 1.
    for (u32 i = 0; i < 4; i++) {
      rom.put16(0x1E46C + 2 * i, static_cast<u16>(0x0900 + i));
      rom.put16(0x1E4F4 + 2 * i, static_cast<u16>(0x0A00 + i));
    }
    rom.put8(0x3C98 + 1, random_byte);  // the first byte drawn
    scene::start(rom, {.x = x0, .y = y0, .script = script});
    // Must be set before the object begins, because the init takes it off the body's last byte: 7
    // - 3 = 4.
    wr(rank_effective, u8{3});
    scene::begin(type);
  }
  // Runs 0 for the wait, 1 for the opening, 2 for the firing, then 3 on the way back to 0.
  static u16 phase() { return slot_word(24); }
  // Updates until the one given; the phase changes and the bullets of each update that made some.
  static void run_to(u32& update, u32 last, std::vector<std::pair<u32, u16>>& changes,
                     std::vector<std::pair<u32, size_t>>& volleys) {
    while (update < last) {
      const u16 before = phase();
      const size_t bullets = enemy_rom::bullets().size();
      scene::frame();
      update++;
      if (phase() != before) changes.emplace_back(update, phase());
      // Counts new bullets by the growth of the list, so the list must not be cleared during the
      // run.
      if (enemy_rom::bullets().size() != bullets) volleys.emplace_back(update, enemy_rom::bullets().size() - bullets);
    }
  }
};

TEST_F(RowGun, TheInit) {
  EXPECT_EQ(slot_word(32), 64);
  EXPECT_EQ(rd(body_position, scene::entry(1)), u32{x0} << 16 | y0);
  EXPECT_EQ(ram_read8(scene::body() + 31), 7 - 3);
}

TEST_F(RowGun, TheDamageThresholds) {
  scene::expect_damage_thresholds([this] { start(); }, 0x0B00, {0x0A80, 0x0700, 0x0380});
}

TEST_F(RowGun, TheColoursOfItsThreeEntries) {
  wr(frame_count, u16{1});
  scene::frame();
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(colour(k), 0x30) << k;
  scene::hit(0x10, 1);
  scene::frame();
  // 0x30 ^ 0x2F is 0x1F, the same hit colour as the other gun's.
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(colour(k), 0x30 ^ 0x2F) << k;
}

// While it moves: entry 0's code XOR 0x71 every 5 frames, entry 2's picture a
// step every 3 frames along the four of its table, up the table moving down.
TEST_F(RowGun, TheAnimationWhileItMoves) {
  struct Case {
    u8 heading;
    std::vector<u16> tails;  // entry 2's pictures from the first frame
  };
  for (const Case& c : {Case{0x10, {1, 2, 3, 0, 1}}, Case{0x30, {3, 2, 1, 0, 3}}}) {
    start(1, {0xC0, 0x40, c.heading, 0x00});  // speed 0x40
    std::vector<u32> toggles, steps;
    std::vector<u16> tails;
    // Read before the first frame, so a change made by that frame is counted as a step.
    u16 code = rd(body_sprite_code, scene::body()), tail = rd(body_sprite_code, scene::entry(2));
    for (u32 f = 1; f <= 13; f++) {
      scene::frame();
      if (rd(body_sprite_code, scene::body()) != code) {
        EXPECT_EQ(rd(body_sprite_code, scene::body()), code ^ 0x71) << f;
        code = rd(body_sprite_code, scene::body());
        toggles.push_back(f);
      }
      if (rd(body_sprite_code, scene::entry(2)) != tail) {
        tail = rd(body_sprite_code, scene::entry(2));
        steps.push_back(f);
        tails.push_back(static_cast<u16>(tail - 0x0900));
      }
    }
    // The body's reload of 4 gives a change every 4 + 1 frames. The XOR undoes itself: 0x0800,
    // 0x0871, then 0x0800 again.
    EXPECT_EQ(toggles, (std::vector<u32>{1, 6, 11})) << int{c.heading};
    EXPECT_EQ(steps, (std::vector<u32>{1, 4, 7, 10, 13})) << int{c.heading};
    EXPECT_EQ(tails, c.tails) << int{c.heading};
  }
}

TEST_F(RowGun, TheCycleFromTheStartDelayToTheNextWait) {
  std::vector<std::pair<u32, u16>> changes;
  std::vector<std::pair<u32, size_t>> volleys;
  std::vector<u16> opening;
  u32 update = 0;
  run_to(update, 70, changes, volleys);
  // Updates 71 to 77 one at a time, to see each opening picture: three frames of step 1, three of
  // step 2, and step 3 as phase 2 begins.
  for (int i = 0; i < 7; i++) {
    run_to(update, update + 1, changes, volleys);
    opening.push_back(rd(body_sprite_code, scene::entry(1)));
  }
  run_to(update, 320, changes, volleys);
  // The start delay of 64 and entry 1's first count of 5 + 1 give 70; its reload of 9 + 1 gives
  // the ten updates from 306 to 316.
  EXPECT_EQ(changes, (std::vector<std::pair<u32, u16>>{{70, 1}, {77, 2}, {297, 3}, {306, 0}, {316, 1}}));
  std::vector<std::pair<u32, size_t>> expected;
  // Ten volleys, at 97 up to 277, of two bullets on odd ticks and three on even ones. The tick at
  // 297 fires nothing and ends the phase.
  for (u32 tick = 1; tick <= 10; tick++) expected.emplace_back(77 + 20 * tick, tick % 2 == 1 ? 2u : 3u);
  EXPECT_EQ(volleys, expected);
  EXPECT_EQ(opening, (std::vector<u16>{0x0A01, 0x0A01, 0x0A01, 0x0A02, 0x0A02, 0x0A02, 0x0A03}));
  EXPECT_EQ(rd(body_sprite_code, scene::entry(1)), 0x0A01);  // the next opening's first step, at 319
  // The entries in their row.
  EXPECT_EQ(rd(body_x, scene::entry(1)), x0 + 0x400);
  EXPECT_EQ(rd(body_x, scene::entry(2)), x0 - 0x600);
}

TEST_F(RowGun, TheVolleysDirections) {
  std::vector<std::pair<u32, u16>> changes;
  std::vector<std::pair<u32, size_t>> volleys;
  u32 update = 0;
  // Stops at the second volley, so the list holds the pair from 97 followed by the three from 117.
  run_to(update, 117, changes, volleys);
  std::vector<u8> directions;
  for (const enemy_rom::Bullet& b : enemy_rom::bullets()) {
    directions.push_back(b.direction);
    EXPECT_EQ(b.kind, 1);
    // The muzzle is 0x40 left of entry 1, which stands at x0 + 0x400.
    EXPECT_EQ(b.position, u32{x0 + 0x3C0} << 16 | y0);
  }
  const u8 a = 16;  // the ship below
  EXPECT_EQ(directions, (std::vector<u8>{a + 1, a - 1, a, a - 2, a + 2}));
}

TEST_F(RowGun, TheFireZoneIsReadOnlyAsTheOpeningEnds) {
  std::vector<std::pair<u32, u16>> changes;
  std::vector<std::pair<u32, size_t>> volleys;
  u32 update = 0;
  run_to(update, 76, changes, volleys);
  wr(body_x, scene::body(), u16{0x1000});  // outside as the opening ends
  run_to(update, 77, changes, volleys);
  // Outside the zone at update 77 the gun skips phase 2. Moving back in afterwards changes
  // nothing: the volley due at 97 does not come.
  EXPECT_EQ(phase(), 3);
  wr(body_x, scene::body(), x0);
  run_to(update, 100, changes, volleys);
  EXPECT_TRUE(volleys.empty());
}

TEST_F(RowGun, LeavingTheZoneWhileFiringGoesOnFiring) {
  std::vector<std::pair<u32, u16>> changes;
  std::vector<std::pair<u32, size_t>> volleys;
  u32 update = 0;
  run_to(update, 80, changes, volleys);
  // Phase 2 began at 77, so the zone is no longer read and the volley at 97 still comes.
  wr(body_x, scene::body(), u16{0x1000});
  run_to(update, 100, changes, volleys);
  EXPECT_EQ(volleys.size(), 1u);
}

struct WreckCase {
  u8 random_byte;
  u16 code;
};
class RowGunWreck : public RowGun, public testing::WithParamInterface<WreckCase> {};

TEST_P(RowGunWreck, TheWreckByTheRandomBytesBit0) {
  // SetUp has already started a gun with the default byte; this start replaces it with the case's
  // own.
  start(GetParam().random_byte);
  scene::hit(0x10, 0x0C00);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10u + 0x1000u);
  ASSERT_EQ(scene::events().size(), 1u);
  // Fields 3 and 4 are the wreck's place, the body's own x and y. Only the picture code depends on
  // the random byte.
  EXPECT_EQ(scene::events()[0],
            (std::vector<u16>{0x8002, 0x2610, GetParam().code, x0, y0, 0x0404, 0xF800, 0xF800}));
  for (u32 k = 0; k < 3; k++) EXPECT_TRUE(scene::blasting(k)) << k;
}

// 0x02 is not zero but has bit 0 clear, so the pair tells a test of bit 0 from a test for zero.
INSTANTIATE_TEST_SUITE_P(Bytes, RowGunWreck, testing::Values(WreckCase{0x01, 0x741B}, WreckCase{0x02, 0x742B}));

}  // namespace enemies4_gun_carriers_test
