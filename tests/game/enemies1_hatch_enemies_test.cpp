// The first block's large enemies with hatches and turrets, frame by frame:
// 0x0E322's hatch volleys bent by its table, once per ship with both in play,
// waiting outside the fire zone; 0x0E6E0's sway, its turret's turning and its
// hatches' fans; 0x0F592's two destructions, fans, flash, leaving, turret
// shots and its random spread.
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
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_frames.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies1_hatch_enemies_test {

using enemy_rom::Bullet;
// The tests use one object: task slot 6, whose body entries start at entry 20 of pool A. entry(k)
// counts from the hull, so entry(0) is the hull itself.
constexpr u32 slot = task_slot_address(6);
constexpr u32 hull = body_pool_a + 20 * body_entry_size;
using enemy_rom::still_script;
constexpr u32 hold_script = 0x031010;   // held still, direction 80 for ever
constexpr u32 hold_back_script = 0x031020;  // held still, direction 96 for ever
constexpr u32 hold_ahead_script = 0x031030;  // held still, direction 64 (0 and the hold bit) for ever
constexpr u16 hull_x = 0x3000;
constexpr u16 hull_y = 0x1000;

u32 entry(u32 k) { return hull + k * body_entry_size; }
// Packs a place as one long, x in the high word and y in the low one, as body_position holds it:
// at(0x3400, 0x1000) is 0x34001000. An offset can then be added as a long too, and 0x02000000
// moves x alone by 0x200.
constexpr u32 at(u16 x, u16 y) { return u32{x} << 16 | y; }

class LargeHatchEnemy : public EnemyFrames<slot, hull> {
 protected:
  // Puts the script bytes into the ROM first and then starts the object with its still script.
  // 0x50, 0x60 and 0x40 are the hold bit 0x40 plus directions 16, 32 and 0. With n of 3 the tests
  // use entries 0 to 3, with 5 entries 0 to 5.
  void start(u8 n) {
    rom.put8(hold_script, 0x50);
    rom.put8(hold_back_script, 0x60);
    rom.put8(hold_ahead_script, 0x40);
    enemy_rom::start_still(rom, slot, hull, n, hull_x, hull_y);
  }
};

// ---- 0x0E322 -------------------------------------------------------------------------

void (*const update_0e322)(u32, u32) = &large_enemy_update_0e322<version_us>;
constexpr u32 bends = 0x0E5CE;

class Hatch0e322 : public LargeHatchEnemy {
 protected:
  // The bends are 1 to 6 at indexes 0 to 5, so a volley's bend tells which index it was read from.
  // Several tests call SetUp again by hand to start a further case from the same state.
  void SetUp() override {
    for (u8 k = 0; k < 6; k++) rom.put8(bends + k, static_cast<u8>(k + 1));
    start(3);
    // The hatch one step before its firing phase: the first volley 1 frame
    // after the phase starts, then one every 4 frames.
    wr(body_word_28, hatch, u16{1});
    wr(body_word_30, hatch, u16{10});
    wr(Field<u16>{20}, hatch, u16{0x0104});
  }
  // The hatch is the entry right after the hull and stands 0x400 to its right, at x 0x3400.
  static constexpr u32 hatch = hull + body_entry_size;
  static constexpr u32 hatch_at = at(hull_x + 0x400, hull_y);
};

TEST_F(Hatch0e322, TheHatchsPictureFromItsTable) {
  // Ten distinct codes, so that the picture shows its index. The index counts bytes: 10 is the
  // sixth word, 0x0D05. The table goes in before SetUp runs again, as the ROM bytes of the
  // fixtures also precede the start.
  for (u32 i = 0; i < 10; i++) rom.put16(0x0E5BA + 2 * i, static_cast<u16>(0x0D00 + i));
  SetUp();
  frame(update_0e322);
  EXPECT_EQ(rd(body_sprite_code, hatch), 0x0D05);  // index 10
}

TEST_F(Hatch0e322, SixBentVolleysOncePerShipAndTheTargetToggledAtTheEnd) {
  for (const bool both : {false, true}) {
    SetUp();
    // ships() is given the place of the shooter. Seen from there player 1 lies in direction 16 and
    // player 2, when in play, in direction 0; the expected directions in these tests are built on
    // that.
    ships(both, hatch_at);
    std::vector<std::vector<u8>> volleys;
    std::vector<u32> frames;
    for (u32 f = 1; f <= 30; f++) {
      // Emptied before every frame, so that what is found afterwards was fired in this frame alone
      // and the frame numbers can be collected.
      enemy_rom::clear_bullets();
      frame(update_0e322);
      if (!enemy_rom::bullets().empty()) {
        volleys.push_back(directions());
        frames.push_back(f);
        for (const Bullet& b : enemy_rom::bullets()) EXPECT_EQ(b.position, hatch_at + 0x02000000);
        for (const Bullet& b : enemy_rom::bullets()) EXPECT_EQ(b.kind, 1);
      }
    }
    // Frame 1 runs the wait of 1 down, frame 2 fires, and the gap of 4 gives the rest up to frame
    // 22. The eight further frames would show a seventh volley.
    EXPECT_EQ(frames, (std::vector<u32>{2, 6, 10, 14, 18, 22})) << both;
    // The bends of indexes 5 down to 0; with both ships the first pass goes
    // to the target, the second to the other ship, and the target alternates.
    std::vector<std::vector<u8>> expected;
    // For k = 0 the bend is 6: one ship gives {22}, both give {22, 6}. For k = 1 the bend is 5 and
    // player 2 comes first: {5, 21}. The order inside a volley is thus part of what is tested.
    for (u8 k = 0; k < 6; k++) {
      const u8 bend = static_cast<u8>(6 - k);
      if (!both)
        expected.push_back({static_cast<u8>(16 + bend)});
      else if (k % 2 == 0)
        expected.push_back({static_cast<u8>(16 + bend), bend});
      else
        expected.push_back({bend, static_cast<u8>(16 + bend)});
    }
    EXPECT_EQ(volleys, expected) << both;
    // Toggled at the end of the phase: one ship 0 to 1; two ships six toggles and one more.
    EXPECT_EQ(rd(object_target, slot), 1) << both;
    // The new wait of 16 counts from the last volley on frame 22, and the eight frames up to 30
    // leave 8.
    EXPECT_EQ(rd(body_word_28, hatch), 16 - 8) << both;
  }
}

// The hull's colour on the hatch, the unit's on its second sprite: normal,
// and turned by each one's flash on a hit frame of the hull.
TEST_F(Hatch0e322, TheHullsAndTheUnitsColoursAndFlashes) {
  // Entries 0 and 1, the hull and its hatch, share the hull's colour 0x22; entries 2 and 3 are the
  // unit's, with 0x26.
  const auto colours = [] {
    std::vector<u8> out;
    for (u32 k = 0; k < 4; k++) out.push_back(rd(body_attributes_high, entry(k)));
    return out;
  };
  frame(update_0e322);
  EXPECT_EQ(colours(), (std::vector<u8>{0x22, 0x22, 0x26, 0x26}));
  // 3000 keeps the hull far above the 950 under which it blinks, so the change of colour comes
  // from the hit alone.
  hit(hull, 3000);
  frame(update_0e322);
  // The two masks differ because the colours do: 0x22 ^ 0x3D and 0x26 ^ 0x39 both come to 0x1F,
  // one common flash colour.
  EXPECT_EQ(colours(), (std::vector<u8>{0x22 ^ 0x3D, 0x22 ^ 0x3D, 0x26 ^ 0x39, 0x26 ^ 0x39}));
}

TEST_F(Hatch0e322, TheKillPaysTheLargeBlastTwoRemainsAndTwoBlasts) {
  // 0xFFFF is -1 as a signed word, a health below zero, so the next frame takes the hull as
  // destroyed.
  hit(hull, 0xFFFF);
  sound_requests::clear();
  frame(update_0e322);
  // The counter holds decimal digits in hex: 10 for the hit and 3400 for the kill make 0x3410.
  EXPECT_EQ(rd(p1_point_counter), 0x3410u);
  EXPECT_EQ(sound_requests::code(2), 0xA25C);
  EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
            (std::vector<u16>{0x8004, 0x8001}));
  // The wreck whole, then the remains of kind 1, both at the hull.
  const u32 place = rd(body_position, hull);
  EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool)[0],
            enemy_rom::picture_entry(4, 0x2210, 0x078D, place, 0x0404, 0xF800F800));
  EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
            (std::vector<u32>{place, place}));
  EXPECT_EQ(enemy_rom::spawned(),
            (std::vector<enemy_rom::Spawned>{{0x18012500, hull, 0x1008, 0, 0x037FFE80, 0, 0x0122, 0},
                                             {0x18012500, hull, 0x1028, 0, 0x04000280, 0, 0x0122, 0}}));
  // The whole object goes into its destruction together: the hull, the hatch and both entries of
  // the unit have a script running after the same frame.
  for (u32 k = 0; k < 4; k++) EXPECT_NE(rd(body_flags, entry(k)) & body_script_running, 0) << k;
}

TEST_F(Hatch0e322, AVolleyDueOutsideTheZoneWaitsAFrameAtATime) {
  // The ship is set for the hatch's usual place and not for the one outside the zone, so that the
  // volley after the hull's return has player 1 in direction 16 again.
  ships(false, hatch_at);
  wr(body_x, hull, u16{0x4E00});  // the hatch at x 0x5200, outside the zone
  for (u32 f = 0; f < 5; f++) frame(update_0e322);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  // The timer is back at 1 after every waiting frame, so the volley is tried again on the next
  // one. The count of 6 is not spent, and the first volley fired still uses index 5, bend 6.
  EXPECT_EQ(rd(Field<u8>{16}, hatch), 1);
  EXPECT_EQ(rd(Field<u16>{18}, hatch), 6);
  wr(body_x, hull, hull_x);
  frame(update_0e322);
  EXPECT_EQ(directions(), (std::vector<u8>{16 + 6}));
  EXPECT_EQ(rd(Field<u16>{18}, hatch), 5);
}

TEST_F(Hatch0e322, TheFlashComesBelow950) {
  // The two healths on either side of the limit: 949 blinks and 950 does not. The frame counter is
  // set anew for both, because the blink also depends on it.
  for (const u16 health : {949, 950}) {
    wr(body_health, hull, health);
    wr(frame_count, u16{16});
    frame(update_0e322);
    EXPECT_EQ(rd(body_attributes_high, hull), health < 950 ? 0x35 : 0x22) << health;
    EXPECT_EQ(rd(body_attributes_high, entry(2)), health < 950 ? 0x35 : 0x26) << health;
  }
}

// ---- 0x0E6E0 -------------------------------------------------------------------------

void (*const update_0e6e0)(u32, u32) = &large_enemy_update_0e6e0<version_us>;
constexpr u32 sway_steps = 0x0E6DC;
constexpr u32 hatch_a_codes = 0x0EBA0;
constexpr u32 hatch_b_codes = 0x0EBB4;

class Hull0e6e0 : public LargeHatchEnemy {
 protected:
  // The two sway steps differ, so a drawn x tells which offset was read, and the hatches' tables
  // hold 0x0E.. and 0x0F.. codes, so one hatch reading the other's table would show.
  void SetUp() override {
    rom.put16(sway_steps, 0x0100);
    rom.put16(sway_steps + 2, 0x0200);
    for (u32 i = 0; i < 10; i++) {
      rom.put16(hatch_a_codes + 2 * i, static_cast<u16>(0x0E00 + i));
      rom.put16(hatch_b_codes + 2 * i, static_cast<u16>(0x0F00 + i));
    }
    start(5);
    wr(body_health, turret, u16{300});
    wr(body_flags, turret, static_cast<u16>(body_in_use | body_hittable));
    // A shot timer of 50 and hatch waits of 500 outlast the few frames a test runs; a test that
    // wants a shot sets the timer or the phase itself.
    wr(Field<u8>{30}, turret, u8{50});
    for (const u32 k : {2u, 3u}) wr(body_word_28, entry(k), u16{500});  // hatches idle
  }
  static u16 drawn_hull_x() {
    // The unit's two sprites come first, then the hull.
    return draw_fixture::emitted().at(2).x;
  }
  static constexpr u32 turret = hull + body_entry_size;
};

TEST_F(Hull0e6e0, TheSwayReadsOffsets2Then0AndNeedsAMoveFirst) {
  // The byte at 29 is the offset of the next sway step and goes down by 2: the first frame reads
  // 0x0200 at offset 2, the second 0x0100 at offset 0, and then the sway is over.
  wr(Field<u8>{29}, hull, u8{2});
  wr(object_motion_script, slot, hold_script);
  std::vector<u16> drawn;
  for (u32 f = 0; f < 4; f++) {
    frame(update_0e6e0);
    drawn.push_back(drawn_hull_x());
    // The sway is only in the drawing: the x of the hull is as before after the frame, so the
    // steps do not add up from frame to frame.
    EXPECT_EQ(rd(body_x, hull), hull_x) << f;
  }
  // In pixels, 64 units each: 0x3200 gives 200, 0x3100 gives 196, and 0x3000 gives 192 for the two
  // frames after the sway.
  EXPECT_EQ(drawn, (std::vector<u16>{(hull_x + 0x200) >> 6, (hull_x + 0x100) >> 6, hull_x >> 6, hull_x >> 6}));
  // A frame below 64 starts a new sway; 96 and up sway the other way.
  wr(object_motion_script, slot, still_script);
  // Direction below 64, so the object counts as moving and the offset goes back to 2. Without this
  // frame the hold that follows would have no step left to read.
  frame(update_0e6e0);
  EXPECT_EQ(rd(Field<u8>{29}, hull), 2);
  wr(object_motion_script, slot, hold_back_script);
  frame(update_0e6e0);
  EXPECT_EQ(drawn_hull_x(), (hull_x - 0x200) >> 6);
  // The turret moves with the sway, the unit does not.
  EXPECT_EQ(rd(body_x, turret), hull_x - 0x200 - 0x200);
  EXPECT_EQ(rd(body_x, entry(4)), hull_x - 0x800);
}

// A hold facing direction 0 reads 64: it sways too, the first way.
TEST_F(Hull0e6e0, AHoldAtDirection64Sways) {
  wr(Field<u8>{29}, hull, u8{2});
  wr(object_motion_script, slot, hold_ahead_script);
  frame(update_0e6e0);
  EXPECT_EQ(rd(body_direction, hull), 64);
  EXPECT_EQ(drawn_hull_x(), (hull_x + 0x200) >> 6);
  // One swaying frame has used offset 2, which leaves 0 for the next one.
  EXPECT_EQ(rd(Field<u8>{29}, hull), 0);
}

struct TurnCase {
  u8 shots_left;
  u16 frame;
  bool turns;
};
// Frames 0 and 4 are multiples of four, 1 and 2 are not. Three shots left and one shot left are
// tried on frame 0, so that the count alone stops the turn.
const TurnCase turn_cases[] = {{2, 0, true}, {2, 4, true}, {2, 1, false}, {2, 2, false}, {3, 0, false}, {1, 0, false}};

TEST_F(Hull0e6e0, TheTurretTurnsOnlyAtTwoShotsLeftOnEveryFourthFrame) {
  for (const TurnCase& c : turn_cases) {
    // The turret's place: 0x200 less than the hull in both x and y. From there the ship is in
    // direction 16, and a turret facing 0 turns by a single step, to 1.
    ships(false, rd(body_position, hull) - 0x02000200);
    wr(body_direction, turret, u8{0});
    wr(Field<u8>{28}, turret, c.shots_left);
    wr(frame_count, c.frame);
    frame(update_0e6e0);
    EXPECT_EQ(rd(body_direction, turret), c.turns ? 1 : 0) << u32{c.shots_left} << " " << c.frame;
  }
}

TEST_F(Hull0e6e0, HatchFansOfTwoOrFourAndOnlyTheFirstVolleyToBothShips) {
  const u32 hatch = entry(2);
  // The hatch is at x 0x3800 and y 0x0A00. Its bullets start a little off that place, 0x140
  // further in x and 0x40 in y.
  const u32 hatch_at = at(hull_x + 0x800, hull_y + 0x400 - 0xA00);
  for (const u16 four : {0, 1}) {
    SetUp();
    wr(object_word_32, slot, four);
    ships(true, hatch_at);
    // The byte at 16 puts the hatch in its firing phase, and the byte at 18 gives it two volleys.
    // Eight frames leave time to see that no third one follows.
    wr(Field<u8>{16}, hatch, u8{1});
    wr(Field<u8>{18}, hatch, u8{2});
    std::vector<std::vector<u8>> volleys;
    for (u32 f = 0; f < 8; f++) {
      enemy_rom::clear_bullets();
      frame(update_0e6e0);
      if (!enemy_rom::bullets().empty()) {
        volleys.push_back(directions());
        EXPECT_EQ(enemy_rom::bullets()[0].position, hatch_at + 0x01400040);
      }
    }
    // Player 1 is in direction 16: a fan of two is 16 - 4 and 16 + 4, and a fan of four adds 16 +
    // 8 and 16 - 8, in that order.
    const std::vector<u8> at_p1 = four ? std::vector<u8>{12, 20, 24, 8} : std::vector<u8>{12, 20};
    // Directions go modulo 256: 0 - 4 is 252.
    const std::vector<u8> at_p2 = four ? std::vector<u8>{252, 4, 8, 248} : std::vector<u8>{252, 4};
    // The first volley holds player 1's fan and then player 2's in the same frame. The second goes
    // to player 2 alone.
    std::vector<u8> first = at_p1;
    first.insert(first.end(), at_p2.begin(), at_p2.end());
    EXPECT_EQ(volleys, (std::vector<std::vector<u8>>{first, at_p2})) << four;
    EXPECT_EQ(rd(Field<u16>{16}, hatch), 0) << four;  // the phase over after two volleys
  }
}

TEST_F(Hull0e6e0, TheHullsKillAddsEightBlastsOnlyEarlyInStage0) {
  // The last progress with the extra blasts and the first one without them.
  for (const u16 progress : {531, 532}) {
    SetUp();
    wr(stage_progress, progress);
    hit(hull, 0xFFFF);
    sound_requests::clear();
    frame(update_0e6e0);
    EXPECT_EQ(rd(p1_point_counter), 0x4410u);
    EXPECT_EQ(sound_requests::code(2), 0xA25C);
    u32 blasts = 0;
    // Other things may be spawned by the kill as well, so the blasts are told by their start
    // value.
    for (const auto& s : enemy_rom::spawned()) blasts += s.start_long == 0x18012D00;
    EXPECT_EQ(blasts, progress < 532 ? 8u : 0u) << progress;
    // The wreck, then two event objects of kind 1 at their own offsets.
    const u32 place = at(hull_x, hull_y);
    EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
              (std::vector<u16>{0x8004, 0x8001, 0x8001}));
    // The offset is added as one long, so y's carry reaches x: 0x30001000 + 0x0500FE00 is
    // 0x35010E00, with x one unit more than 0x3500. The second object is at 0x2D010D00.
    EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
              (std::vector<u32>{place, place + 0x0500FE00, place + 0x0500FE00 - 0x08000100}));
    EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool)[0],
              enemy_rom::picture_entry(4, 0x2110, 0x0F30, place, 0x0604, 0xF400F600));
    EXPECT_EQ(rd(body_position, hull), place);
    EXPECT_NE(rd(body_flags, hull) & body_script_running, 0);
  }
}

TEST_F(Hull0e6e0, TheHullBlinksBelow425) {
  expect_blink_below(hull, 425, 0x21, [this] { SetUp(); }, [] { frame(update_0e6e0); });
}

TEST_F(Hull0e6e0, TheTurretsKillPays330AndMakesTheHullHittable) {
  wr(Field<u8>{0}, hull, u8{0x80});
  hit(turret, 0xFFFF);
  sound_requests::clear();
  // Read before the frame, because the expected debris is made below from the same random state;
  // the state after the frame would give other pieces.
  const u16 random = rd(random_state);
  frame(update_0e6e0);
  EXPECT_EQ(rd(p1_point_counter), 0x0340u);  // the hit and the kill
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  // 0x80 becomes 0xA0: the bit 0x20 is added and the bit already there is kept.
  EXPECT_EQ(rd(Field<u8>{0}, hull), 0xA0);
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
            (std::vector<u16>{0x8002, 0x8002, 0x8002}));
  EXPECT_EQ(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, debris_pool.size).size(), 3u);
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rd(debris_kind, debris_pool.at(k)), 0) << k;
  // Three pieces of kind 0 at the turret.
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [] {
                                          for (u32 k = 0; k < 3; k++) spawn_debris<version_us>(0, turret);
                                        },
                                        random));
  EXPECT_NE(rd(body_flags, turret) & body_script_running, 0);
}

// The eight blasts early in stage 0 fly off at speed 0x10 in the directions
// 0, 8, ... 56, with debris in the hull's colour.
TEST_F(Hull0e6e0, TheEightKillBlastsSpeedsAndDirections) {
  hit(hull, 0xFFFF);
  frame(update_0e6e0);
  std::vector<enemy_rom::Spawned> blasts;
  for (const auto& s : enemy_rom::spawned())
    if (s.start_long == 0x18012D00) blasts.push_back(s);
  std::vector<enemy_rom::Spawned> expected;
  // The speed is in the high byte and the direction in the low one: i = 7 gives 0x1038, speed 0x10
  // and direction 56.
  for (u16 i = 0; i < 8; i++)
    expected.push_back({0x18012D00, hull, static_cast<u16>(0x1000 + 8 * i), 0, 0x0600FE00, 0, 0x0121, 0});
  EXPECT_EQ(blasts, expected);
}

TEST_F(Hull0e6e0, TheTurretsPictureByItsSectorAndTheUnitsColour) {
  // An odd direction, to show the rounding down to a sector: 17 takes the picture of 16. The
  // unit's colour is cleared so that the 0x26 found afterwards must have been written by the
  // frame.
  wr(body_direction, turret, u8{17});
  wr(body_attributes_high, entry(4), u8{0x00});
  frame(update_0e6e0);
  EXPECT_EQ(rd(body_sprite_code, turret), 0x3775 + 16);
  EXPECT_EQ(rd(body_attributes_high, entry(4)), 0x26);
  EXPECT_EQ(rd(body_attributes_high, entry(5)), 0x26);
  hit(hull, 2000);
  frame(update_0e6e0);
  EXPECT_EQ(rd(body_attributes_high, hull), 0x21 ^ 0x3E);
  EXPECT_EQ(rd(body_attributes_high, entry(4)), 0x26 ^ 0x39);
}

// A hatch steps its picture every 3 frames down its table; past the first
// code it waits and starts again from index 18.
// Each hatch steps through its own picture table.
TEST_F(Hull0e6e0, TheHatchsPictureStepsAndItsWait) {
  for (const u32 k : {2u, 3u}) {
    // The wait of 1 ends on the first frame. Index 2, in bytes, is the second code, shown for
    // three frames; the fourth frame shows the first code and loads the wait of 120.
    wr(body_word_28, entry(k), u16{1});
    wr(body_word_30, entry(k), u16{2});
  }
  std::vector<u16> codes_a, codes_b;
  for (int f = 0; f < 4; f++) {
    frame(update_0e6e0);
    codes_a.push_back(rd(body_sprite_code, entry(2)));
    codes_b.push_back(rd(body_sprite_code, entry(3)));
  }
  EXPECT_EQ(codes_a, (std::vector<u16>{0x0E01, 0x0E01, 0x0E01, 0x0E00}));
  EXPECT_EQ(codes_b, (std::vector<u16>{0x0F01, 0x0F01, 0x0F01, 0x0F00}));
  for (const u32 k : {2u, 3u}) {
    EXPECT_EQ(rd(body_word_30, entry(k)), 18) << k;
    EXPECT_EQ(rd(body_word_28, entry(k)), 120) << k;
  }
}

// The turret's shots are of kind 5, the hatches' fans of kind 0.
TEST_F(Hull0e6e0, TheTurretsAndTheHatchesBulletKinds) {
  ships(false, rd(body_position, hull) - 0x02000200);
  wr(Field<u8>{30}, turret, u8{1});
  frame(update_0e6e0);
  // take_bullets(5) is followed by a look at what is left: one bullet of kind 5 and none of
  // another kind.
  EXPECT_EQ(enemy_rom::take_bullets(5).size(), 1u);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  SetUp();
  const u32 hatch = entry(2);
  ships(false, at(hull_x + 0x800, hull_y + 0x400 - 0xA00));
  wr(Field<u8>{16}, hatch, u8{1});
  wr(Field<u8>{18}, hatch, u8{2});
  frame(update_0e6e0);
  // The slot's word at 32 is left alone here, and the fan is the one of two.
  EXPECT_EQ(enemy_rom::take_bullets(0).size(), 2u);
  EXPECT_TRUE(enemy_rom::bullets().empty());
}

TEST_F(Hull0e6e0, ItEndsWhenTheHullsAndTheTurretsAttributesAreBoth0) {
  for (const u16 turret_attributes : {0x2110, 0}) {
    SetUp();
    for (u32 k = 0; k <= 5; k++) {
      wr(body_flags, entry(k), u16{0x8180});  // blasting, resting at the end
      // The longest positive timer keeps the scripts from moving on, so the attributes set here
      // are what the update sees.
      wr(body_script_timer, entry(k), u16{0x7FFF});
      wr(body_attributes, entry(k), u16{0x2110});
    }
    wr(body_attributes, hull, u16{0});
    // Entries 2 to 5 keep attributes that are not 0 in both cases, so the end depends on the hull
    // and the turret and not on the rest.
    wr(body_attributes, turret, turret_attributes);
    frame(update_0e6e0);
    EXPECT_EQ(rd(task_status, slot) & 0x8000, turret_attributes != 0 ? 0x8000 : 0) << turret_attributes;
  }
}

// ---- 0x0F592 -------------------------------------------------------------------------

void (*const update_0f592)(u32, u32) = &large_enemy_update_0f592<version_us>;
constexpr u32 random_table = 0x003C98;

class Twice0f592 : public LargeHatchEnemy {
 protected:
  void SetUp() override { set_up(0); }
  // Sets by hand the slot values that differ in stage 3. The tests find the byte at 24 as the
  // hull's colour, the word at 26 as the health for phase 2, 28 as the limit of the flash, 30 as
  // the turret's bullet kind and 32 as the points of the second kill.
  void set_up(u16 in_stage) {
    start(3);
    wr(stage, in_stage);
    const bool third = in_stage == 3;
    wr(Field<u8>{24}, slot, static_cast<u8>(third ? 0x1B : 0x2A));
    wr(Field<u8>{25}, slot, static_cast<u8>(third ? 0x04 : 0x35));
    wr(object_word_26, slot, static_cast<u16>(third ? 768 : 7000));
    wr(object_word_28, slot, static_cast<u16>(third ? 387 : 1550));
    wr(object_word_30, slot, static_cast<u16>(third ? 0 : 2));
    wr(Field<u32>{32}, slot, u32{third ? 0x3400u : 0x6400u});
    wr(object_word_36, slot, static_cast<u16>(third ? 1 : 0));
    wr(object_word_22, slot, u16{0xFFFF});
    wr(large_enemy_count, u16{1});
    wr(Field<u8>{30}, turret, u8{50});
    wr(Field<u8>{30}, hull, u8{50});
  }
  // The phase is not stored as a number: a script running on the turret, as the first destruction
  // leaves it, stands for phase 2.
  static void phase_two() { wr(body_flags, turret, static_cast<u16>(rd(body_flags, turret) | body_script_running)); }
  static constexpr u32 turret = hull + 3 * body_entry_size;
};

TEST_F(Twice0f592, DestroyedTwiceInStage3AndElsewhere) {
  for (const u16 in_stage : {0, 3}) {
    set_up(in_stage);
    wr(loop, u16{1});
    hit(hull, 0xFFFF);
    frame(update_0f592);
    EXPECT_EQ(rd(p1_point_counter), 0x0430u) << in_stage;
    // The first destruction refills the hull from the slot and leaves its own script stopped,
    // while the turret's runs. The count of large enemies stays at 1 until the second.
    EXPECT_EQ(rd(body_health, hull), in_stage == 3 ? 768 : 7000);
    EXPECT_NE(rd(body_flags, turret) & body_script_running, 0);
    EXPECT_EQ(rd(body_flags, hull) & body_script_running, 0);
    const u16 debris = in_stage == 3 ? 0x011B : 0x012A;
    EXPECT_EQ(enemy_rom::spawned(),
              (std::vector<enemy_rom::Spawned>{{0x18002300, hull, 0x1820, 0, 0x02000000, 0, debris, 0},
                                               {0x18002306, hull, 0x1820, 0, 0x02000000, 0, debris, 0},
                                               {0x1800230C, hull, 0x1820, 0, 0x02000000, 0, debris, 0}}));
    EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
              (std::vector<u16>{0x8007, 0x8006, 0x8007}));
    EXPECT_EQ(rd(large_enemy_count), 1);
    // Player 2's hit, outside player 1's chain.
    wr(body_flags, hull, static_cast<u16>(rd(body_flags, hull) | body_hit_by_p2));
    wr(body_health, hull, u16{0xFFFF});
    sound_requests::clear();
    frame(update_0f592);
    // The points come from the slot's long at 32, plus 0x10 for the hit: 0x6410, or 0x3410 in
    // stage 3.
    EXPECT_EQ(rd(p2_point_counter), (in_stage == 3 ? 0x3400u : 0x6400u) + 0x10u) << in_stage;
    EXPECT_EQ(sound_requests::code(2), 0xA865);
    EXPECT_EQ(enemy_rom::spawned().size(), 8u);
    EXPECT_EQ(rd(large_enemy_count), 0);
    EXPECT_EQ(enemy_rom::kinds_in_use(item_pool.address, item_pool.count, item_pool.size).size(),
              in_stage == 3 ? 0u : 1u)
        << in_stage;
    EXPECT_NE(rd(body_flags, hull) & body_script_running, 0);
    EXPECT_EQ(rd(body_word_26, hull), 0x0C00);
  }
}

TEST_F(Twice0f592, FansOfFiveOrSevenWithTheBulletRankPutBack) {
  std::vector<u8> speeds;
  for (const u16 in_loop : {0, 1}) {
    for (const u16 rank_word : {0, 0x20}) {
      SetUp();
      phase_two();
      wr(loop, in_loop);
      wr(bullet_rank, rank_word);
      wr(Field<u8>{30}, hull, u8{1});
      wr(Field<u8>{28}, hull, u8{5});
      sound_requests::clear();
      frame(update_0f592);
      EXPECT_EQ(sound_requests::code(2), 0x625E);  // the burst's first fan
      // The fan is centred on 0x20 in steps of 4, from 0x18 to 0x28. In the loop it gets 0x2C and
      // 0x14 too, and 0x14 comes last, not in order of direction.
      EXPECT_EQ(directions(), in_loop ? (std::vector<u8>{0x18, 0x1C, 0x20, 0x24, 0x28, 0x2C, 0x14})
                                      : (std::vector<u8>{0x18, 0x1C, 0x20, 0x24, 0x28}));
      EXPECT_EQ(rd(bullet_rank), rank_word);
      EXPECT_EQ(rd(Field<u8>{28}, hull), 4);
      speeds.push_back(rd(bullet_speed, enemy_bullets.at(0)));
    }
  }
  // Four equal speeds, one for each pair of loop and rank: the fan's speed does not follow the
  // rank word, which is found unchanged after the frame.
  EXPECT_EQ(speeds, (std::vector<u8>(4, bullet_rom::base_speed + 4)));  // the rank's 8 halved
}

struct FlashCase {
  bool phase_two;
  u16 health;
  bool flashes;
};
// 5000 is far above the limit of 1550 but in phase 1, so it does not flash. In phase 2 the limit
// itself is already without a flash.
const FlashCase flash_cases[] = {{false, 5000, false}, {true, 1551, true}, {true, 1550, false}};

TEST_F(Twice0f592, TheFlashOnlyInPhase2AboveTheThreshold) {
  for (const FlashCase& c : flash_cases) {
    SetUp();
    if (c.phase_two) phase_two();
    wr(body_health, hull, c.health);
    wr(frame_count, u16{0});
    frame(update_0f592);
    EXPECT_EQ(rd(body_attributes_high, hull), c.flashes ? 0x35 : 0x2A) << c.health;
  }
}

TEST_F(Twice0f592, LeavingAfterBeingSeenGivesBackTheCountAndTheToken) {
  wr(large_enemy_count, u16{2});
  // The token is 2800 plus 16 for each map cell: 2848 stands for cell 3, whose flag the leaving
  // object has to clear.
  wr(object_word_22, slot, u16{2800 + 16 * 3});
  wr(map_cell_flags[3], u16{0x8000});
  // Marks the object as seen, so that the x of 0x6000, outside the view, counts as leaving.
  wr(body_word_30, entry(1), u16{1});
  wr(body_x, hull, u16{0x6000});
  frame(update_0f592);
  EXPECT_EQ(rd(large_enemy_count), 1);
  EXPECT_EQ(rd(map_cell_flags[3]), 0);
  EXPECT_EQ(rd(task_status, slot), 0);
  EXPECT_EQ(rd(p1_point_counter), 0u);
}

TEST_F(Twice0f592, TurretShotsWaitBelowX0x2800AndSkipZerosOfTheRandomTable) {
  rom.put8(random_table + 1, 0);
  rom.put8(random_table + 2, 0);
  rom.put8(random_table + 3, 6);
  SetUp();
  wr(random_state, u16{0});
  wr(Field<u8>{30}, turret, u8{1});
  wr(body_x, hull, u16{0x2500});  // the turret at 0x2700
  ships(false, at(0x2700, hull_y));
  wr(body_direction, turret, u8{16});
  frame(update_0f592);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  // The timer stays at 1 while the turret is too low in x, so the shot comes on the first frame
  // after the hull has moved.
  EXPECT_EQ(rd(Field<u8>{30}, turret), 1);
  wr(body_x, hull, u16{0x2700});
  ships(false, at(0x2900, hull_y));
  frame(update_0f592);
  // Sector 16 and the first byte that is not 0, 6, halved.
  EXPECT_EQ(directions(), (std::vector<u8>{16 + 3}));
  // The state goes up before the table is read: bytes 1 and 2 are 0 and skipped, byte 3 is 6. The
  // waiting frame before drew no number, or this would be higher.
  EXPECT_EQ(rd(random_state) & 0xFF, 3);
  EXPECT_EQ(rd(Field<u8>{30}, turret), 8);
}

TEST_F(Twice0f592, ATurretAtX0x2800FiresAndTheFanIsOfKind6) {
  rom.put8(random_table + 1, 6);  // the turret's spread skips zeros of the table
  SetUp();
  wr(Field<u8>{30}, turret, u8{1});
  // The limit itself: 0x2800 fires, where 0x2700 waited in the test before.
  wr(body_x, hull, u16{0x2600});  // the turret at 0x2800
  ships(false, at(0x2A00, hull_y));
  wr(body_direction, turret, u8{16});
  sound_requests::clear();
  frame(update_0f592);
  const auto shot = enemy_rom::bullets();
  ASSERT_EQ(shot.size(), 1u);
  EXPECT_EQ(shot[0].kind, 2);  // the slot's pattern word
  EXPECT_EQ(sound_requests::code(2), 0x675F);
  EXPECT_EQ(rd(body_sprite_code, turret), 0x3427 + 16);  // the picture of sector 16
  SetUp();
  phase_two();
  wr(Field<u8>{30}, hull, u8{1});
  wr(Field<u8>{28}, hull, u8{5});
  frame(update_0f592);
  const auto fan = enemy_rom::bullets();
  ASSERT_EQ(fan.size(), 5u);
  for (const Bullet& b : fan) EXPECT_EQ(b.kind, 6);
}

// The burst's last fan reloads its count of five.
TEST_F(Twice0f592, TheLastFanOfABurstReloadsFive) {
  phase_two();
  wr(Field<u8>{30}, hull, u8{1});
  wr(Field<u8>{28}, hull, u8{1});
  sound_requests::clear();
  frame(update_0f592);
  EXPECT_EQ(enemy_rom::bullets().size(), 5u);
  EXPECT_EQ(sound_requests::code(2), 0);  // only the first fan of a burst sounds
  EXPECT_EQ(rd(Field<u8>{28}, hull), 5);
}

// The pair of entries 1 and 2 cycles through the codes 1109 to 1112.
TEST_F(Twice0f592, ThePairsPictureCycle) {
  // Starts one code before the end, so that three frames show both the last code and the wrap from
  // 1112 to 1109.
  wr(body_sprite_code, entry(1), u16{1111});
  std::vector<u16> codes;
  for (int f = 0; f < 3; f++) {
    frame(update_0f592);
    codes.push_back(rd(body_sprite_code, entry(1)));
    EXPECT_EQ(rd(body_sprite_code, entry(2)), codes.back()) << f;
  }
  EXPECT_EQ(codes, (std::vector<u16>{1112, 1109, 1110}));
}

}  // namespace enemies1_hatch_enemies_test
