// The large enemy 0x15BA2 through the object runner: the hull's damage summed
// into entry 0, the stage change and the second stage's aimed bursts, the
// hatches and the pods they launch by sides, the turrets' targets, bursts and
// pictures, the time limit in every state and the way out of the view; and its
// pods run on their own: the timeline, hits, the launch flash, the sides, the
// blast's end by the pod's flags, and the offset aim.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace bosses1_large_enemy_15ba2_test {

namespace scene = object_scene;

constexpr u8 type = 0x50;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 first_health = 0x1000, second_health = 0x0800;
constexpr u32 pods_from = object_scene::first_body + 12 * body_entry_size;

struct Start {
  u16 reserve = second_health;
  u8 hatch_delay = 250;  // the hatches rest this long first
  u8 hatch_reload = 0;
  u16 x = x0;
  u16 pod_flags = 0xA080;  // bit 7: a blast that ends rests the pod
  bool blank_first_flash = false;  // flash record 26 with code 0
  u8 random = 0;                    // the pods' random byte
  bool fence_past_body = false;     // the pool entry past the 12 entries fenced first
};

std::optional<fence::Fence> past_body;

class LargeEnemy15ba2 : public testing::Test {
 protected:
  void SetUp() override { start({}); }
  static void start(const Start& s) {
    TestRom rom;
    scene::put_debris_records(rom);
    enemy_rom::put_type(rom, type, 0x159CA, 11, 0x15BA2);
    std::vector<enemy_rom::TemplateRecord> hull = {
        {.flags = 0xA080,
         .attribute = 0x3030,
         .code = 0x1234,
         .health = first_health,
         .bytes = {static_cast<u8>(s.reserve >> 8), static_cast<u8>(s.reserve), s.hatch_delay, s.hatch_reload}}};
    for (int k = 1; k < 5; k++) hull.push_back({.flags = 0xA080, .attribute = 0x3030, .health = 0x7FFF});
    enemy_rom::put_template(rom, 0x15B16, hull);
    for (u32 i = 0; i < 16; i++) rom.put32(0x15988 + 4 * i, (0x40 * i) << 16 | 0x100);
    for (u32 i = 0; i < 3; i++) rom.put16(0x15EEA + 2 * i, static_cast<u16>(0x0E00 + i));
    for (u32 i = 0; i < 10; i++) rom.put16(0x15EF0 + 2 * i, static_cast<u16>(0x0F00 + i));
    enemy_rom::put_template(rom, 0x163A4,
                            {{.flags = s.pod_flags, .attribute = 0x3B30, .health = 0x100},
                             {.flags = 0x8080, .attribute = 0x3B30}});
    for (u32 i = 0; i < 15; i++) {
      const u32 at = 0x165D0 + 8 * i;
      rom.put16(at, static_cast<u16>(0x100 + i));
      rom.put16(at + 2, 0x40);
      rom.put16(at + 4, 0x0202);
      rom.put16(at + 6, 0xF000);
    }
    for (u32 i = 0; i < 27; i++) {
      const u32 at = 0x16648 + 8 * i;
      rom.put16(at, s.blank_first_flash && i == 26 ? u16{0} : static_cast<u16>(0x500 + i));
      rom.put16(at + 2, 0x20);
      rom.put16(at + 4, 0x0101);
      rom.put16(at + 6, 0xF800);
    }
    for (u32 i = 0; i < 8; i++) rom.put16(0x16524 + 2 * i, static_cast<u16>(0x200 + i));
    for (u32 i = 0; i < 4; i++) rom.put16(0x16534 + 2 * i, static_cast<u16>(0x300 + i));
    for (u32 i = 0; i < 8; i++) rom.put16(0x164CC + 2 * i, static_cast<u16>(0x400 + i));
    rom.put8(0x3DAB, s.random);  // read with random_state 0
    scene::start(rom, {.x = s.x, .y = y0}, x0, 0x3000);
    wr(large_enemy_count, u16{0});
    if (s.fence_past_body) past_body = scene::fence_past_body(12);
    scene::begin(type);
    wr(random_state, u16{0});
  }
  static u32 e(u32 k) { return scene::entry(k); }
  static u8 colour(u32 k) { return rd(body_attributes_high, e(k)); }
  static void hit(u32 k, u16 health, u8 bits = 0x10) {
    wr(body_flags_high, e(k), static_cast<u8>(rd(body_flags_high, e(k)) | bits));
    wr(body_health, e(k), health);
  }
  // The frames (1-based) of the next n in which bullets of the kind left, with their count.
  static std::vector<std::pair<u32, u32>> firing(u32 n, u16 kind) {
    std::vector<std::pair<u32, u32>> out;
    for (u32 f = 1; f <= n; f++) {
      enemy_rom::clear_bullets();
      scene::frame();
      const auto shots = enemy_rom::take_bullets(kind);
      if (!shots.empty()) out.push_back({f, static_cast<u32>(shots.size())});
    }
    return out;
  }
  static std::vector<std::pair<u32, u32>> every(u32 first, u32 apart, u32 count, u32 per_frame) {
    std::vector<std::pair<u32, u32>> out;
    for (u32 i = 0; i < count; i++) out.push_back({first + apart * i, per_frame});
    return out;
  }
};

// The init's set-up of entries 5 to 11, and a frame's placement of the nine
// parts, stop at the body's end: the pool entry past its 12 entries is untouched.
TEST_F(LargeEnemy15ba2, NothingIsWrittenPastItsTwelveEntries) {
  start({.fence_past_body = true});
  ASSERT_EQ(e(12), pods_from);
  EXPECT_TRUE(past_body->intact());
  scene::frame();
  EXPECT_TRUE(past_body->intact());
}

TEST_F(LargeEnemy15ba2, TheInitSetsUpTheHullAndItsPartsAndEachFramePlacesThem) {
  EXPECT_EQ(rd(large_enemy_count), 1);
  EXPECT_EQ(rd(tracked_boss), scene::body());
  EXPECT_EQ(scene::slot_word(28), 9);
  EXPECT_EQ(scene::slot_word(48), 0x3C04);
  EXPECT_EQ(scene::slot_word(50), 32);
  EXPECT_EQ(scene::slot_word(54), 6720);
  // Entries 5-11 as the init sets them up (the overlays' codes are not written).
  const struct {
    u32 k;
    u16 flags, attributes, code, size, x_offset, y_offset;
  } starts[] = {
      {5, 0x8084, 0x3030, 0x3775, 0x0202, 0xFC00, 0xFC00}, {6, 0x8084, 0x3030, 0x3775, 0x0202, 0xFC00, 0xFC00},
      {7, 0x8084, 0x3030, 0x3080, 0x0202, 0xFC00, 0xFC00}, {8, 0x8000, 0x3034, 0x7302, 0x0101, 0xF400, 0xFC00},
      {9, 0x8000, 0x3030, 0x7302, 0x0101, 0xF401, 0x0000}, {10, 0x8000, 0x3734, 0, 0x0201, 0xFE00, 0xF400},
      {11, 0x8000, 0x3730, 0, 0x0201, 0xFE01, 0x0800},
  };
  for (const auto& c : starts) {
    EXPECT_EQ(rd(body_flags, e(c.k)), c.flags) << c.k;
    EXPECT_EQ(rd(body_attributes, e(c.k)), c.attributes) << c.k;
    if (c.code != 0) {
      EXPECT_EQ(rd(body_sprite_code, e(c.k)), c.code) << c.k;
    }
    EXPECT_EQ(rd(body_sprite_size, e(c.k)), c.size) << c.k;
    EXPECT_EQ(rd(body_x_offset, e(c.k)), c.x_offset) << c.k;
    EXPECT_EQ(rd(body_y_offset, e(c.k)), c.y_offset) << c.k;
  }
  // The turrets' words: shots +16, +20, speed, direction, bytes +30 and +31.
  for (const u32 k : {5u, 6u, 7u}) {
    EXPECT_EQ(ram_read16(e(k) + 16), k == 7 ? 8 : 5) << k;
    EXPECT_EQ(ram_read16(e(k) + 20), 0) << k;
    EXPECT_EQ(rd(body_speed, e(k)), 0) << k;
    EXPECT_EQ(rd(body_direction, e(k)), 32) << k;
    EXPECT_EQ(ram_read8(e(k) + 30), 0x20) << k;
    EXPECT_EQ(ram_read8(e(k) + 31), k == 7 ? 2 : 5) << k;
  }
  // Every frame entries 1-9 are placed from entry 0.
  scene::frame();
  const i16 places[10][2] = {{0, 0},          {-0x600, -0x800}, {-0x600, 0x800}, {-0x600, -0x1000}, {-0x600, 0x1000},
                             {-0x200, -0x800}, {-0x200, 0x800},  {0x400, 0},      {0, 0},            {0, 0}};
  for (u32 k = 1; k < 10; k++) {
    EXPECT_EQ(rd(body_x, e(k)), static_cast<u16>(rd(body_x, e(0)) + places[k][0])) << k;
    EXPECT_EQ(rd(body_y, e(k)), static_cast<u16>(rd(body_y, e(0)) + places[k][1])) << k;
  }
}

// On frames with frame_count even the two overlays step down through their
// three codes (0 back to 2) at entry 0's place; odd frames leave them.
TEST_F(LargeEnemy15ba2, TheOverlaysStepOnEvenFramesThroughTheirThreeCodes) {
  wr(frame_count, u16{0});
  std::vector<u16> codes;
  for (u32 f = 0; f < 8; f++) {
    scene::frame();
    for (const u32 k : {10u, 11u}) {
      EXPECT_EQ(rd(body_position, e(k)), rd(body_position, e(0))) << f << ' ' << k;
      EXPECT_EQ(rd(body_sprite_code, e(k)), rd(body_sprite_code, e(10))) << f;
    }
    codes.push_back(rd(body_sprite_code, e(10)));
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x0E02, 0x0E02, 0x0E01, 0x0E01, 0x0E00, 0x0E00, 0x0E02, 0x0E02}));
}

TEST_F(LargeEnemy15ba2, DamageOnTheHullPartsIsSummedIntoEntryZero) {
  wr(body_health, e(1), u16{0x7FFF - 0x10});
  wr(body_health, e(3), u16{0x7FFF - 0x20});
  wr(body_health, e(4), u16{0x7FFF - 0x100});
  hit(2, 0x7FFF - 0x04);
  wr(body_flags_high, e(5), static_cast<u8>(rd(body_flags_high, e(5)) | 0x10));  // a turret's bits are not the hull's
  scene::frame();
  EXPECT_EQ(rd(body_flags_high, e(5)) & 0x18, 0x10);
  EXPECT_EQ(rd(body_health, e(0)), first_health - 0x134);
  for (u32 k = 1; k < 5; k++) {
    EXPECT_EQ(rd(body_health, e(k)), 0x7FFF) << k;
    EXPECT_EQ(rd(body_flags_high, e(k)) & 0x18, 0) << k;
    EXPECT_EQ(colour(k), 0x30 ^ 0x2F) << k;  // the flash copied from entry 0
  }
  EXPECT_EQ(colour(0), 0x30 ^ 0x2F);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  scene::frame();
  EXPECT_EQ(colour(0), 0x30);
}

// A turret's hit bits alone are no hit of the hull.
TEST_F(LargeEnemy15ba2, ATurretsHitBitsAreNoHullHit) {
  wr(body_flags_high, e(5), static_cast<u8>(rd(body_flags_high, e(5)) | 0x10));
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(colour(0), 0x30);
}

TEST_F(LargeEnemy15ba2, OnlyANegativeHealthChangesTheStageAndTheReserveStartsFull) {
  for (u32 k = 5; k < 8; k++) wr(body_scroll_step_offset, e(k), u16{4});
  hit(0, 0);
  scene::frame();
  EXPECT_EQ(ram_read16(e(0) + 28), second_health);
  EXPECT_EQ(rd(body_health, e(0)), 0);
  EXPECT_FALSE(scene::blasting(5));

  hit(0, 0xF000);
  scene::frame();
  EXPECT_EQ(ram_read16(e(0) + 28), 0);
  EXPECT_EQ(rd(body_health, e(0)), second_health);
  EXPECT_EQ(colour(0), 0x30);  // no flash in the change's frame
  for (u32 k = 5; k < 8; k++) {
    EXPECT_TRUE(scene::blasting(k)) << k;
    EXPECT_EQ(rd(body_scroll_step_offset, e(k)), 0) << k;
  }
  EXPECT_TRUE(scene::sounded(0x6233));
  EXPECT_EQ(enemy_rom::points(0), 0x340u);  // two hits and the stage
  const u32 b = scene::body();
  EXPECT_EQ(scene::effects(), (std::vector<scene::Effect>{
                                  {0x8000, b, 0x03400000}, {0x8000, b, 0xFE000800}, {0x8000, b, 0xFDFFF800}}));
  // The turrets are no longer drawn.
  for (const auto& s : draw_fixture::list_a()) EXPECT_NE(s.code & 0xFF00, 0x3700);
}

TEST_F(LargeEnemy15ba2, TheSecondStageFiresBurstsOf32WithASweepingOrigin) {
  enemy_rom::place_ship(p1_ship, x0, y0 + 0x2000);
  hit(0, 0x8000);
  enemy_rom::clear_bullets();
  scene::frame();  // the stage's first frame
  const auto shots = firing(420, 7);
  // Frame 1 of the stage was the change; its 61st frame is frame 60 here. Each
  // burst of 32, the next 23 frames after.
  auto expected = every(60, 5, 32, 1);
  for (const auto& f : every(60 + 31 * 5 + 23, 5, 32, 1)) expected.push_back(f);
  for (const auto& f : every(60 + 2 * (31 * 5 + 23), 5, 1, 1)) expected.push_back(f);
  EXPECT_EQ(shots, expected);
  EXPECT_EQ(scene::slot_word(46), 0x80);  // wrapped at 0x1000 after each 32nd

  // Entries 1-9 take entry 0's colour byte, the fallen turrets 5-7 no longer.
  for (u32 k = 5; k < 8; k++) wr(body_attributes_high, e(k), u8{0x11});
  scene::frame();
  for (u32 k = 1; k < 10; k++)
    EXPECT_EQ(rd(body_attributes_high, e(k)), k >= 5 && k <= 7 ? 0x11 : rd(body_attributes_high, e(0))) << k;
  EXPECT_EQ(rd(body_attributes_high, e(10)), 0x37);  // the overlays keep theirs

  start({});
  enemy_rom::place_ship(p1_ship, x0, y0 + 0x2000);
  hit(0, 0x8000);
  scene::frame();
  scene::frames(59);
  enemy_rom::clear_bullets();
  scene::frame();
  const auto first = enemy_rom::take_bullets(7);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].position, u32{x0 - 0x880} << 16 | y0);
  EXPECT_EQ(first[0].direction, 16);
  EXPECT_EQ(scene::slot_word(46), 0x80);
}

TEST_F(LargeEnemy15ba2, TheHatchStepsEveryThirdFrameAndLaunchesAtIndexFive) {
  start({.hatch_delay = 0, .hatch_reload = 6});
  std::vector<u16> index;
  for (u32 f = 0; f < 40; f++) {
    scene::frame();
    index.push_back(scene::slot_word(28));
    EXPECT_EQ(rd(body_sprite_code, e(8)), 0x0F00 + index.back()) << f;
    EXPECT_EQ(rd(body_sprite_code, e(9)), 0x0F00 + index.back()) << f;
    // The pod leaves on the step to index 5 (frame 10), not before.
    EXPECT_EQ((scene::slot_word(32) | scene::slot_word(38)) != 0, f >= 9) << f;
  }
  std::vector<u16> expected;
  // Steps on frames 1, 4 ... 28 (8 down to 0, then 9), six frames of delay,
  // then 8 again on frame 37.
  u16 at = 9;
  for (u32 f = 1; f <= 40; f++) {
    if (f <= 28 && (f - 1) % 3 == 0) at = at == 0 ? 9 : static_cast<u16>(at - 1);
    if (f == 37) at = 8;
    if (f == 40) at = 7;
    expected.push_back(at);
  }
  EXPECT_EQ(index, expected);
}

TEST_F(LargeEnemy15ba2, TheFirstSideFollowsTheToggleTheSlotHeld) {
  struct Case {
    u8 toggle;
    bool side_a;
  };
  for (const Case c : {Case{0x02, true}, Case{0x00, false}, Case{0xFD, false}}) {
    start({.hatch_delay = 0});
    scene::set_slot_byte(52, c.toggle);
    scene::frames(9);
    EXPECT_EQ(scene::slot_word(32), 0) << int{c.toggle};
    EXPECT_EQ(scene::slot_word(38), 0) << int{c.toggle};
    scene::frame();  // index 5
    EXPECT_EQ(scene::slot_byte(52), c.toggle ^ 2) << int{c.toggle};
    EXPECT_EQ(scene::slot_word(32), c.side_a ? 0x8000 : 0) << int{c.toggle};
    EXPECT_EQ(scene::slot_word(38), c.side_a ? 0 : 0x8001) << int{c.toggle};
    EXPECT_EQ(ram_read32(scene::slot() + (c.side_a ? 34 : 40)), pods_from) << int{c.toggle};
    EXPECT_EQ(rd(body_y, pods_from), c.side_a ? y0 + 0x200 : y0 - 0x200) << int{c.toggle};
  }
}

TEST_F(LargeEnemy15ba2, TheToggleFlipsAtEveryAttemptEvenWhenNothingLeaves) {
  start({.hatch_delay = 0});
  scene::set_slot_byte(52, 0x02);
  // No two free entries in a row: the first attempt (side A) launches nothing.
  for (u32 k = 12; k < body_pool_a_entries; k += 2) wr(body_flags, scene::first_body + k * 32, u16{0x8000});
  scene::frames(10);
  EXPECT_EQ(scene::slot_byte(52), 0);
  EXPECT_EQ(scene::slot_word(32), 0);
  EXPECT_EQ(scene::slot_word(38), 0);
  for (u32 k = 12; k < body_pool_a_entries; k += 2) wr(body_flags, scene::first_body + k * 32, u16{0});
  // The next attempt, 30 frames on, is side B's; the one after is side A's.
  scene::frames(30);
  EXPECT_EQ(scene::slot_word(38), 0x8001);
  EXPECT_EQ(scene::slot_word(32), 0);
  scene::frames(30);
  EXPECT_EQ(scene::slot_word(32), 0x8000);
  const u32 pod_a = ram_read32(scene::slot() + 34);
  // Side B's pod still flies at its next turn: skipped, the toggle flips all the same.
  scene::frames(30);
  EXPECT_EQ(scene::slot_word(38), 0x8001);
  EXPECT_EQ(ram_read32(scene::slot() + 40), pods_from);
  EXPECT_EQ(scene::slot_byte(52), 2);
  EXPECT_EQ(ram_read32(scene::slot() + 34), pod_a);
}

// Turrets 5 and 6 aim at the point 0x800 right of the ship: with that point
// 0x400 straight above turret 5 it turns to 48 and stays.
TEST_F(LargeEnemy15ba2, TheFrontTurretsAimBesideTheShip) {
  start({});
  enemy_rom::place_ship(p1_ship, x0 - 0xA00, y0 - 0x800 - 0x400);
  scene::frames(6 * 20);
  EXPECT_EQ(rd(body_direction, e(5)), 48);
}

TEST_F(LargeEnemy15ba2, EachTurretAimsAtItsOwnTargetEverySixthFrame) {
  struct Case {
    bool both;
    u16 frame;
    u8 t5, t6, t7;
  };
  for (const Case c : {Case{true, 0, 33, 31, 31}, Case{true, 128, 33, 31, 33}, Case{false, 0, 31, 31, 31}}) {
    start({});
    // Player 2's aim point straight above turret 5, player 1's straight below turret 6.
    enemy_rom::place_ship(p1_ship, x0 - 0xA00, y0 + 0x2800);
    enemy_rom::place_ship(p2_ship, x0 - 0xA00, y0 - 0x2800, c.both ? 0x8000 : 0);
    wr(frame_count, c.frame);
    scene::frame();
    EXPECT_EQ(rd(body_direction, e(5)), c.t5) << c.both << c.frame;
    EXPECT_EQ(rd(body_direction, e(6)), c.t6) << c.both << c.frame;
    EXPECT_EQ(rd(body_direction, e(7)), c.t7) << c.both << c.frame;
    scene::frames(5);
    EXPECT_EQ(rd(body_direction, e(5)), c.t5) << "no step before the sixth frame";
    scene::frame();
    EXPECT_NE(rd(body_direction, e(5)), c.t5);
  }
}

TEST_F(LargeEnemy15ba2, TurretsFireBurstsOfSixSixAndNineWithPauses) {
  start({.x = 0x6000});
  enemy_rom::place_ship(p1_ship, 0x0400, y0);
  const auto side_shots = firing(120, 0x13);
  auto expected = every(37, 6, 6, 2);
  expected.push_back({37 + 5 * 6 + 48, 2});
  EXPECT_EQ(side_shots, expected);
  EXPECT_EQ(rd(body_sprite_code, e(5)), 0x3775 + 32);
  EXPECT_EQ(rd(body_sprite_code, e(6)), 0x3775 + 32);
  EXPECT_EQ(rd(body_sprite_code, e(7)), 0x3080 + 32);

  start({.x = 0x6000});
  enemy_rom::place_ship(p1_ship, 0x0400, y0);
  auto nine = every(37, 6, 9, 1);
  nine.push_back({37 + 8 * 6 + 48, 1});
  EXPECT_EQ(firing(133, 5), nine);

  // A side turret's shot leaves from the muzzle of its rounded direction.
  start({.x = 0x6000});
  enemy_rom::place_ship(p1_ship, 0x0400, y0);
  scene::frames(36);
  enemy_rom::clear_bullets();
  scene::frame();
  const auto shots = enemy_rom::take_bullets(0x13);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].direction, 32);
  EXPECT_EQ(shots[0].position, rd(body_position, e(5)) + ((0x40u * 8) << 16 | 0x100));
}

TEST_F(LargeEnemy15ba2, TheTimeLimitBlowsItUpWithoutScoreInEveryState) {
  enum class State { first, second, blasting };
  for (const State state : {State::first, State::second, State::blasting}) {
    start({.reserve = state == State::first ? second_health : u16{0}});
    // A live pod on side A.
    const u32 pod = scene::first_body + 40 * 32;
    wr(body_flags, pod, u16{0x8000});
    wr(body_flags, pod + 32, u16{0x8000});
    scene::set_slot_word(32, 0x8000);
    ram_write32(scene::slot() + 34, pod);
    if (state == State::blasting) {
      hit(0, 0x8000);
      scene::frame();
      ASSERT_TRUE(scene::blasting(0));
      EXPECT_TRUE(scene::sounded(0xA865));
    }
    const u32 points = enemy_rom::points(0);
    for (u32 k = 0; k < 6; k++) wr(body_attributes_high, e(k), u8{0x21});
    for (u32 k = 0; k < debris_pool.count; k++) ram_write16(debris_pool.at(k), 0);
    scene::set_slot_word(54, 1);
    scene::frame();
    EXPECT_TRUE(scene::sounded(0xA865)) << int(state);
    // A burst from each hull entry in the hull's colour: the pool's 20 pieces
    // take those of entries 0 to 3.
    std::vector<scene::DebrisFrom> debris;
    for (u32 k = 0; k < 4; k++)
      for (u32 i = 0; i < 5; i++) debris.push_back({0, 0x30, rd(body_x, e(k)), rd(body_y, e(k))});
    EXPECT_TRUE(scene::debris_are(debris)) << int(state);
    EXPECT_EQ(enemy_rom::points(0), points) << int(state);
    for (u32 k = 0; k < 5; k++) {
      EXPECT_TRUE(scene::blasting(k)) << int(state) << k;
      EXPECT_EQ(colour(k), 0x30) << int(state) << k;
    }
    // The hull's five entries alone: the first turret keeps its colour and blasts only by its own kill.
    EXPECT_FALSE(scene::blasting(5)) << int(state);
    EXPECT_EQ(colour(5), 0x21) << int(state);
    EXPECT_EQ(scene::slot_word(32), 0) << int(state);
    EXPECT_EQ(rd(body_flags, pod), 0) << int(state);
    EXPECT_EQ(rd(body_flags, pod + 32), 0) << int(state);
    EXPECT_FALSE(scene::ended());
  }
}

TEST_F(LargeEnemy15ba2, AKillInTheSecondStagePays4500AndTheBlastEndsTheObject) {
  start({.reserve = 0});
  // The pool entry past the three turrets, with a blast of its own: not the object's to run.
  wr(body_flags, e(8), static_cast<u16>(0x8000 | body_script_running));
  wr(body_attributes, e(8), u16{0x3000});
  wr(body_script_timer, e(8), u16{0x100});
  hit(0, 0x8000);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x4500, 0x10));
  for (u32 f = 0; f < 10 && !scene::ended(); f++) scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(body_script_timer, e(8)), 0x100);
  EXPECT_EQ(rd(large_enemy_count), 0);
  EXPECT_EQ(rd(tracked_boss), scene::body());
}

TEST_F(LargeEnemy15ba2, LeavingTheViewEndsItAndFreesBothPods) {
  const u32 pod_a = scene::first_body + 40 * 32, pod_b = scene::first_body + 50 * 32;
  for (const u32 p : {pod_a, pod_a + 32, pod_b, pod_b + 32}) wr(body_flags, p, u16{0x8000});
  scene::set_slot_word(32, 0x8000);
  ram_write32(scene::slot() + 34, pod_a);
  scene::set_slot_word(38, 0x8001);
  ram_write32(scene::slot() + 40, pod_b);
  wr(body_x, e(0), u16{0x8000});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
  EXPECT_EQ(scene::slot_word(32), 0);
  EXPECT_EQ(scene::slot_word(38), 0);
  for (const u32 p : {pod_a, pod_a + 32, pod_b, pod_b + 32}) EXPECT_EQ(rd(body_flags, p), 0);
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

// ---- The pods, run by hand on the scene's object as their owner --------------------

class Pod15ba2 : public LargeEnemy15ba2 {
 protected:
  static constexpr u32 pod = object_scene::first_body + 40 * 32;
  static constexpr u32 flash = pod + 32;
  static void launch(bool side_b) {
    for (u32 a = pod; a < pod + 64; a += 2) ram_write16(a, 0);
    wr(body_flags, pod, u16{0x8000});
    wr(body_flags, flash, u16{0x8000});
    wr(random_state, u16{0});  // the init's random byte: 0
    sound_requests::clear();
    on_fiber::run([side_b] {
      if (side_b)
        large_enemy_15ba2_pod_init_162e2<version_us>(scene::slot(), pod);
      else
        large_enemy_15ba2_pod_init_16346<version_us>(scene::slot(), pod);
    });
  }
  static void run() {
    draw_fixture::new_frame();
    sound_requests::clear();
    on_fiber::run([] { large_enemy_15ba2_pod_update<version_us>(scene::slot(), pod); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
};

TEST_F(Pod15ba2, TheTimelineByTheRandomStart) {
  struct Case {
    u8 random;
    u32 rise;
  };
  // 0x40: 0x200 + 4 x 0x280 reaches the rise's end 0xC00 exactly; 0x10: 0x80 +
  // 5 x 0x280 + 58 x 0x180 meets the life's end 0x6400 exactly.
  for (const Case c : {Case{0, 5}, Case{0xFF, 2}, Case{0x40, 4}, Case{0x10, 5}}) {
    start({.random = c.random});
    launch(false);
    EXPECT_EQ(ram_read16(flash + 16), c.random * 8);
    std::vector<std::pair<char, u32>> phases;
    for (u32 f = 0; f < 200; f++) {
      run();
      const u16 code = rd(body_sprite_code, pod);
      const char phase = rd(body_attributes, pod) == 0 ? 'F'
                         : code == 0x595 || code == 0x597 ? 'R'
                         : code < 0x200 ? 'L'
                         : code < 0x300 ? 'B'
                         : code < 0x400 ? 'O'
                                        : 'E';
      if (phase == 'B') {  // the burst's picture: its colour, size and offsets
        EXPECT_EQ(rd(body_attributes_high, pod), 0x3A) << f;
        EXPECT_EQ(rd(body_sprite_size, pod), 0x0505) << f;
        EXPECT_EQ(rd(body_x_offset, pod), 0xF600) << f;
        EXPECT_EQ(rd(body_y_offset, pod), 0xF600) << f;
      }
      if (phases.empty() || phases.back().first != phase)
        phases.push_back({phase, 1});
      else
        phases.back().second++;
      if (phase == 'F') break;
    }
    EXPECT_EQ(phases, (std::vector<std::pair<char, u32>>{
                          {'L', 15}, {'R', c.rise}, {'B', 8}, {'O', 55}, {'E', 7}, {'F', 1}}))
        << int{c.random};
  }
}

TEST_F(Pod15ba2, EachSidesPlaceAndTheLaunchSoundThatWaitsForFire) {
  struct Case {
    bool side_b;
    u16 fire_off;
    u16 x, y;
    bool sound;
  };
  for (const Case c : {Case{false, 0, static_cast<u16>(x0 + 0xF600), y0 + 0x200, true},
                       Case{true, 0, static_cast<u16>(x0 + 0xF5FF), y0 - 0x200, true},
                       Case{false, 30, static_cast<u16>(x0 + 0xF600), y0 + 0x200, false}}) {
    wr(fire_off_timer, c.fire_off);
    launch(c.side_b);
    EXPECT_EQ(rd(body_x, pod), c.x);
    EXPECT_EQ(rd(body_y, pod), c.y);
    EXPECT_EQ(rd(body_x, flash), c.x);
    EXPECT_EQ(rd(body_y, flash), c.y);
    EXPECT_EQ(rd(body_attributes, pod) & 4, c.side_b ? 4 : 0);
    EXPECT_EQ(ram_read16(flash + 24), 15);
    EXPECT_EQ(ram_read16(flash + 26), 27);
    EXPECT_EQ(scene::sounded(0x6761), c.sound);
  }
  wr(fire_off_timer, u16{0});
}

TEST_F(Pod15ba2, HitsCountOnlyBeforeTheBurst) {
  launch(false);
  wr(body_flags_high, pod, static_cast<u8>(rd(body_flags_high, pod) | 0x10));
  run();
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_EQ(rd(body_flags_high, pod) & 0x18, 0);
  EXPECT_EQ(rd(body_attributes_high, pod), 0x3B ^ 0x24);
  run();
  EXPECT_EQ(rd(body_attributes_high, pod), 0x3B);
  for (u32 f = 0; f < 20; f++) run();  // into the burst
  ASSERT_EQ(rd(body_attributes_high, pod), 0x3A);
  wr(body_flags_high, pod, static_cast<u8>(rd(body_flags_high, pod) | 0x10));
  run();
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_EQ(rd(body_flags_high, pod) & 0x18, 0x10);  // neither paid nor cleared
  EXPECT_EQ(rd(body_attributes_high, pod), 0x3A);

  // Shot down before the burst: 390 points and the quiet blast.
  launch(false);
  wr(body_flags_high, pod, static_cast<u8>(rd(body_flags_high, pod) | 0x10));
  wr(body_health, pod, u16{0xFFF0});
  run();
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, enemy_rom::bcd_add(0x10, 0x0390)));
  EXPECT_TRUE(scene::sounded(0x6233));
  EXPECT_NE(rd(body_flags, pod) & body_script_running, 0);
}

TEST_F(Pod15ba2, AFlashRecordWithCodeZeroLeavesTheFlashUnqueuedAndUnmoved) {
  start({.blank_first_flash = true});
  launch(false);
  const u16 x = rd(body_x, flash);
  run();
  EXPECT_EQ(rd(body_x, flash), x);
  ASSERT_EQ(draw_fixture::list_b().size(), 1u);
  EXPECT_EQ(draw_fixture::list_b()[0].code, 0x10E);
  run();  // record 25 has a code
  EXPECT_EQ(rd(body_x, flash), x + 0x20);
  ASSERT_EQ(draw_fixture::list_b().size(), 2u);
  EXPECT_EQ(draw_fixture::list_b()[0].code, 0x519);
}

TEST_F(Pod15ba2, ThePodsBlastEndsItOrItsOwnerByThePodsFlagsBit7) {
  for (const bool rests : {true, false}) {
    start({.pod_flags = rests ? u16{0xA080} : u16{0xA000}});
    launch(false);
    wr(body_flags_high, pod, static_cast<u8>(rd(body_flags_high, pod) | 0x10));
    wr(body_health, pod, u16{0xFFF0});
    run();
    for (u32 f = 0; f < 8; f++) run();
    EXPECT_EQ(rd(body_attributes, pod) == 0, rests) << rests;
    EXPECT_EQ(scene::ended(), !rests) << rests;
  }
}

TEST_F(Pod15ba2, TheOffsetAimWithNoShipToTarget) {
  enemy_rom::place_ship(p1_ship, 0x1000, 0x1000, 0);
  enemy_rom::place_ship(p2_ship, x0 - 0x800, y0 + 0x2000, 0);
  scene::set_slot_byte(5, 1);
  OffsetAim aim{};
  on_fiber::run([&] { aim = large_enemy_15ba2_aim_from_offset<version_us>(0x800, 0, scene::slot(), e(0)); });
  EXPECT_EQ(aim.ship, p2_ship);
  EXPECT_EQ(aim.registers.y1 & 0xFFFF, 16u);  // straight down to the point
  EXPECT_EQ(aim.registers.y2 & 0xFFFF, static_cast<u32>(y0 + 0x2000 + 0x1800) & 0xFFFF);
}

}  // namespace bosses1_large_enemy_15ba2_test
