// The bullet kinds frame by frame through the pass: kind 9's wait, turn and
// homing speed, kind 13's speeds, kind 16's stop and turn, kind 17's charge,
// launch and two aims, kind 20's intervals, the riding kinds 21 and 25, the
// homing of kinds 23 and 24, the sprite cycles from codes outside their range,
// kind 18's frames and the random scatter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bullet_rom.h"
#include "support/on_fiber.h"

namespace objects_bullet_kinds_test {

constexpr u32 slot = task_slot_address(12);
constexpr u32 parent = body_pool_a + 3 * body_entry_size;
constexpr u32 b = enemy_bullets.address;

class BulletKinds : public testing::Test {
 protected:
  void SetUp() override { start({}); }
  // Patterns: {kind, control, code}.
  struct Pattern {
    u16 kind, control, code;
  };
  void start(const std::vector<Pattern>& patterns, u8 random = 0) {
    TestRom rom;
    bullet_rom::put_tables(rom);
    for (const Pattern& p : patterns) bullet_rom::put_pattern(rom, p.kind, p.control, 0x2100, p.code);
    for (u32 i = 0; i < 0x100; i++) rom.put8(0x003C98 + i, random);
    on_fiber::start(rom);
    bullet_rom::clear_play();
    wr(sprite_bank_start, u32{0x500000});
  }
  static void ship_at(u16 x, u16 y) {
    wr(ship_flags, p1_ship, ship_in_play);
    wr(ship_x, p1_ship, x);
    wr(ship_y, p1_ship, y);
  }
  static void spawn(u16 kind, u8 direction, u32 position, u32 from = 0, u32 offset = 0) {
    on_fiber::run([&] { spawn_enemy_bullet<version_us>(kind, direction, position, from, offset, slot); });
  }
  static void pass() {
    on_fiber::run([] {
      wr(sprite_write_pointer, u32{0x500000});
      run_enemy_bullets<version_us>();
    });
  }
  static void passes(u32 n) {
    for (u32 i = 0; i < n; i++) pass();
  }
  // Passes until a kind-16 bullet stops (byte +49 set), at most 20.
  static u32 passes_until_stopped() {
    u32 n = 0;
    while (rd(bullet_byte_49, b) == 0 && n < 20) {
      pass();
      n++;
    }
    return n;
  }
};

constexpr u16 straight(u16 kind) { return static_cast<u16>(0x8080 | kind); }

struct HomingCase {
  const char* name;
  bool ship;
  u16 homing;
  u16 loop_word;
  u8 direction;  // after the turn
  u16 vx, vy;
};

TEST_F(BulletKinds, Kind9WaitsFortyPassesTurnsAndFliesAtTheHomingSpeed) {
  const HomingCase cases[] = {
      {"homing_fffe", true, 0xFFFE, 0, 16, 0, 18 * 8},
      {"second_loop", true, 0x1234, 1, 16, 0, 48 * 8},
      {"no_ship", false, 0xFFFE, 0, 0, 18 * 8, 0},  // its own direction: no turn
  };
  for (const HomingCase& c : cases) {
    start({{9, straight(9), 0x0100}});
    wr(homing_bullet_speed, c.homing);
    wr(loop, c.loop_word);
    // Straight down from where the bullet is at the end of its wait.
    if (c.ship) ship_at(0x2000 + 40 * 0x80, 0x3800);
    spawn(9, 0, 0x20002000);
    pass();
    EXPECT_EQ(rd(bullet_turn_countdown, b), 40) << c.name;
    passes(39);
    EXPECT_EQ(rd(bullet_turn_countdown, b), 1) << c.name;
    EXPECT_EQ(rd(bullet_velocity_x, b), 0x80) << c.name;
    u32 turns = 0;
    while (rd(bullet_turn_countdown, b) != 0 && turns < 40) {
      pass();
      turns++;
    }
    EXPECT_EQ(turns, c.ship ? 16u : 1u) << c.name;
    EXPECT_EQ(rd(bullet_direction, b), c.direction) << c.name;
    EXPECT_EQ(rd(bullet_velocity_x, b), c.vx) << c.name;
    EXPECT_EQ(rd(bullet_velocity_y, b), c.vy) << c.name;
    EXPECT_EQ(rd(bullet_speed, b), bullet_rom::base_speed) << c.name;
  }
}

TEST_F(BulletKinds, Kind13SlowsToFourThenSpeedsUpTo32) {
  start({{13, straight(13), 0x0100}});
  spawn(13, 7, 0x20002000);
  pass();
  std::vector<u16> speeds;
  for (u32 i = 0; i < 40; i++) {
    pass();
    speeds.push_back(rd(bullet_word_50, b));
    EXPECT_EQ(rd(bullet_velocity_x, b), static_cast<u16>(-8 * speeds.back())) << i;
    EXPECT_EQ(rd(bullet_velocity_y, b), 0) << i;
    // Keep it on the screen.
    wr(bullet_position, b, u32{0x30002000});
  }
  std::vector<u16> expected;
  for (u16 s = 11; s >= 4; s--) expected.push_back(s);
  for (u16 s = 5; s <= 32; s++) expected.push_back(s);
  while (expected.size() < speeds.size()) expected.push_back(32);
  EXPECT_EQ(speeds, expected);
}

TEST_F(BulletKinds, Kind16StopsLevelWithAShipAndTurnsToFaceIt) {
  start({{16, straight(16), 0x0100}});
  ship_at(0x1000, 0x2400);  // behind the bullet along x: it turns to 32
  spawn(16, 16, 0x20002000);
  pass();
  u32 n = passes_until_stopped();
  EXPECT_EQ(n, 8u);  // y 0x2400: level
  EXPECT_EQ(rd(bullet_y, b), 0x2400);
  std::vector<u8> turn{rd(bullet_direction, b)};
  while (rd(bullet_byte_50, b) == 0 && n < 40) {
    pass();
    turn.push_back(rd(bullet_direction, b));
    n++;
  }
  EXPECT_EQ(turn, (std::vector<u8>{18, 20, 22, 24, 26, 28, 30, 32}));
  EXPECT_EQ(rd(bullet_velocity_x, b), 0xFF80);
  EXPECT_EQ(rd(bullet_velocity_y, b), 0);
}

// It stops on the first pass that leaves it within 63 of a ship across, in
// halves: 127 away stops, 128 goes on a move more.
TEST_F(BulletKinds, Kind16StopsWithinHalfADistanceOf63) {
  for (const auto& [ship_y, passes] : {std::pair<u16, u32>{0x2400 + 127, 8}, std::pair<u16, u32>{0x2400 + 128, 9}}) {
    start({{16, straight(16), 0x0100}});
    ship_at(0x1000, ship_y);
    spawn(16, 16, 0x20002000);
    pass();
    EXPECT_EQ(passes_until_stopped(), passes) << ship_y;
  }
}

TEST_F(BulletKinds, Kind16WithAnOddDirectionNeverFinishesTurning) {
  start({{16, straight(16), 0x0100}});
  ship_at(0x3000, 0x2080);  // level after its first move
  spawn(16, 17, 0x20002000);
  pass();
  pass();
  EXPECT_EQ(rd(bullet_byte_49, b), 1);
  EXPECT_EQ(rd(bullet_direction, b), 15);  // -2 from any start but 16
  const u32 position = rd(bullet_position, b);
  passes(64);
  EXPECT_EQ(rd(bullet_byte_50, b), 0);
  EXPECT_EQ(rd(bullet_direction, b) & 1, 1);
  EXPECT_EQ(rd(bullet_position, b), position);
}

TEST_F(BulletKinds, Kind17ChargesOnItsParentLaunchesAndAimsTwice) {
  for (const bool ship : {true, false}) {
    const std::string name = ship ? "ship" : "no_ship";
    start({{17, straight(17), 0x7FF0}});
    wr(body_flags, parent, u16{0});  // its state is not looked at
    wr(body_x, parent, u16{0x2000});
    wr(body_y, parent, u16{0x2000});
    spawn(17, 0, 0, parent, 0x01000000);
    passes(15);
    EXPECT_EQ(rd(bullet_control, b) & bullet_started, 0) << name;
    EXPECT_EQ(rd(bullet_sprite_code, b), 0x7FF7) << name;
    EXPECT_EQ(rd(bullet_x, b), 0x2100) << name;
    pass();
    EXPECT_NE(rd(bullet_control, b) & bullet_started, 0) << name;
    EXPECT_EQ(rd(bullet_x, b), 0x2000) << name;  // 4 pixels back at the launch
    EXPECT_EQ(rd(bullet_sprite_code, b), bullet_rom::animated_code(0xC672, 0)) << name;
    EXPECT_EQ(rd(bullet_byte_49, b), 32) << name;
    EXPECT_EQ(rd(bullet_byte_50, b), 2) << name;
    // Straight below where it will be at its first aim.
    if (ship) ship_at(0x3000, 0x3800);
    passes(31);
    EXPECT_EQ(rd(bullet_velocity_x, b), 0x80) << name;
    pass();  // the first aim: stops and turns
    if (!ship) {
      // Its own direction: no turn, on at once.
      EXPECT_EQ(rd(bullet_byte_50, b), 1) << name;
      EXPECT_EQ(rd(bullet_direction, b), 0) << name;
      EXPECT_EQ(rd(bullet_velocity_x, b), 0x80) << name;
      continue;
    }
    EXPECT_EQ(rd(bullet_byte_48, b), 16) << name;
    EXPECT_EQ(rd(bullet_direction, b), 1) << name;
    EXPECT_EQ(rd(bullet_velocity_x, b), 0) << name;
    passes(15);
    EXPECT_EQ(rd(bullet_direction, b), 16) << name;
    EXPECT_EQ(rd(bullet_byte_50, b), 1) << name;
    EXPECT_EQ(rd(bullet_velocity_y, b), 0x80) << name;
    passes(31);
    EXPECT_EQ(rd(bullet_byte_49, b), 1) << name;
    pass();  // the second aim: the ship is still straight ahead
    EXPECT_EQ(rd(bullet_byte_50, b), 0) << name;
    EXPECT_EQ(rd(bullet_velocity_y, b), 0x80) << name;
    pass();
    EXPECT_EQ(rd(bullet_byte_49, b), 32) << name;  // no more aims
  }
}

TEST_F(BulletKinds, Kind20SpeedsUpAtShrinkingIntervals) {
  start({{20, 0x8014, 0x0100}});
  spawn(20, 0, 0x20002000);
  wr(objects_frozen, u16{1});  // it stays where it is (frozen objects fire nothing)
  pass();
  std::vector<u32> intervals;
  u8 speed = rd(bullet_speed, b);
  u32 since = 0;
  for (u32 i = 0; i < 700 && intervals.size() < 13; i++) {
    pass();
    since++;
    if (rd(bullet_speed, b) != speed) {
      EXPECT_EQ(rd(bullet_speed, b), static_cast<u8>(speed + 7));
      speed = rd(bullet_speed, b);
      intervals.push_back(since);
      since = 0;
    }
  }
  EXPECT_EQ(intervals, (std::vector<u32>{32, 16, 14, 12, 10, 8, 6, 4, 2, 256, 4, 2, 256}));
}

TEST_F(BulletKinds, Kinds21And25RideTheirParentUntilLaunchedOrRemoved) {
  for (const u16 kind : {u16{21}, u16{25}}) {
    const std::string k = std::to_string(kind);
    // 0x5BB0 steps by 3 past 0x5BBE: launched at 0x5BBF.
    start({{kind, static_cast<u16>(0x8000 | kind), 0x5BB0}});
    wr(body_flags, parent, u16{0});  // a cleared word +0 does not remove it
    wr(body_x, parent, u16{0x2000});
    wr(body_y, parent, u16{0x2000});
    spawn(kind, 0, 0, parent, 0x00100020);
    passes(14);
    EXPECT_EQ(rd(bullet_control, b) & bullet_started, 0) << k;
    EXPECT_EQ(rd(bullet_sprite_code, b), 0x5BBC) << k;
    wr(body_y, parent, u16{0x2100});
    pass();
    EXPECT_NE(rd(bullet_control, b) & bullet_started, 0) << k;
    EXPECT_EQ(rd(bullet_sprite_code, b), 0x5A36) << k;
    EXPECT_EQ(rd(bullet_x_offset, b), 0xFA00) << k;
    EXPECT_EQ(rd(bullet_y_offset, b), 0xFE00) << k;
    EXPECT_EQ(rd(bullet_position, b), 0x24102120u) << k;
    // Launched: code and flips toggle every third pass.
    const u8 flips = rd(bullet_attributes_low, b);
    passes(2);
    EXPECT_EQ(rd(bullet_sprite_code, b), 0x5A36) << k;
    pass();
    EXPECT_EQ(rd(bullet_sprite_code, b), 0x5A39) << k;
    EXPECT_EQ(rd(bullet_attributes_low, b), flips ^ 0x0C) << k;

    // Before the launch, the parent's script bit removes it.
    wr(bullet_control, b, u16{0});
    spawn(kind, 0, 0, parent, 0);
    pass();
    wr(body_flags, parent, body_script_running);
    pass();
    EXPECT_EQ(rd(bullet_control, b), 0) << k;
    wr(body_flags, parent, u16{0});
  }
}

// The launch comes on the step that reaches 0x5BBE as on one that passes it.
TEST_F(BulletKinds, Kind21LaunchesOnTheStepThatReachesItsCode) {
  for (const auto& [code, passes] : {std::pair<u16, u32>{0x5BB0, 15}, std::pair<u16, u32>{0x5BB2, 12}}) {
    start({{21, 0x8015, code}});
    wr(body_flags, parent, u16{0});
    spawn(21, 0, 0, parent, 0);
    u32 n = 0;
    while ((rd(bullet_control, b) & bullet_started) == 0 && n < 30) {
      pass();
      n++;
    }
    EXPECT_EQ(n, passes) << code;
  }
}

// Kind 17's aim is rounded down to one of the eight directions 0, 8, ..., 56.
TEST_F(BulletKinds, Kind17AimsAtTheEighthOfATurnBelowTheShip) {
  struct Case {
    i16 dx;  // the ship's x from the bullet's at its first aim, 0x1800 below it
    u8 target;
  };
  for (const Case c : {Case{0, 16}, Case{0x0600, 8}, Case{-0x0600, 16}, Case{-0x1800, 24}}) {
    start({{17, straight(17), 0x7FF0}});
    wr(body_flags, parent, u16{0});
    wr(body_x, parent, u16{0x2000});
    wr(body_y, parent, u16{0x2000});
    spawn(17, 0, 0, parent, 0x01000000);
    passes(16);  // launched at x 0x2000, on at 0x80 a pass
    ship_at(static_cast<u16>(0x3000 + c.dx), 0x3800);
    passes(32);
    EXPECT_EQ(rd(bullet_byte_48, b), c.target) << c.dx;
  }
}

TEST_F(BulletKinds, Kind23WaitsThenHomesOnEvenFrames) {
  for (const bool ship : {true, false}) {
    const std::string name = ship ? "ship" : "no_ship";
    start({{23, 0x8017, 0x5A3C}});  // by its heading: it stays while frozen
    if (ship) ship_at(0x2000, 0x3000);  // direction 16 from the bullet
    spawn(23, 0, 0x20002000);
    wr(objects_frozen, u16{1});
    pass();
    passes(95);
    EXPECT_EQ(rd(bullet_word_52, b), 1) << name;
    pass();
    EXPECT_EQ(rd(bullet_attributes_high, b), 0x09) << name;
    EXPECT_EQ(rd(bullet_speed, b), 32) << name;
    EXPECT_EQ(rd(bullet_direction, b), ship ? 16 : 0) << name;
    // The velocity words only on a frame with bit 0 of frame_count clear.
    EXPECT_EQ(rd(bullet_velocity_x, b), 0) << name;
    wr(frame_count, u16{1});
    pass();
    EXPECT_EQ(rd(bullet_speed, b), 32) << name;
    wr(frame_count, u16{2});
    pass();
    EXPECT_EQ(rd(bullet_speed, b), 34) << name;
    EXPECT_EQ(rd(bullet_direction, b), ship ? 16 : 0) << name;
    EXPECT_EQ(rd(bullet_velocity_x, b), ship ? 0 : 34 * 8) << name;
    EXPECT_EQ(rd(bullet_velocity_y, b), ship ? 34 * 8 : 0) << name;
  }
}

TEST_F(BulletKinds, Kind24SpiralsTenPassesThenHomesEveryFourthFrame) {
  for (const bool ship : {true, false}) {
    const std::string name = ship ? "ship" : "no_ship";
    start({{24, 0x8018, 0x5A3C}});
    if (ship) ship_at(0x2000, 0x1000);  // direction 48 from the bullet
    spawn(24, 40, 0x20002000);           // 32 or more: turns by -2
    wr(objects_frozen, u16{1});
    pass();
    // Its code steps every second pass through 0x5A3C-0x5A3F: from 0x5A3E it wraps.
    wr(bullet_sprite_code, b, u16{0x5A3E});
    std::vector<u16> codes;
    for (u32 i = 1; i <= 10; i++) {
      pass();
      codes.push_back(rd(bullet_sprite_code, b));
      EXPECT_EQ(rd(bullet_direction, b), 40 - 2 * i) << name << i;
      EXPECT_EQ(rd(bullet_speed, b), bullet_rom::base_speed + i) << name << i;
    }
    EXPECT_EQ(codes, (std::vector<u16>{0x5A3E, 0x5A3F, 0x5A3F, 0x5A3C, 0x5A3C, 0x5A3D, 0x5A3D, 0x5A3E, 0x5A3E, 0x5A3F}))
        << name;
    const u8 speed = rd(bullet_speed, b);
    wr(frame_count, u16{2});
    pass();
    EXPECT_EQ(rd(bullet_speed, b), speed) << name;
    wr(frame_count, u16{4});
    pass();
    EXPECT_EQ(rd(bullet_speed, b), speed + 2) << name;
    // From 20 toward 48 one step, or no turn without a ship.
    EXPECT_EQ(rd(bullet_direction, b), ship ? 21 : 20) << name;
  }
}

struct CycleCase {
  u16 kind;
  u16 code;
  u32 passes;
  u16 after;
};

TEST_F(BulletKinds, CyclesCountFromCodesOutsideTheirRange) {
  const CycleCase cases[] = {
      {0, 0x3F0, 18, 0x402}, {0, 0x3F0, 19, 0x400}, {1, 0x403, 3, 0x403},   {11, 0x429, 8, 0x429},
      {11, 0x440, 3, 0x443}, {15, 0x5C7, 4, 0x5C7}, {26, 0x410, 17, 0x402}, {26, 0x402, 3, 0x402},
  };
  for (const CycleCase& c : cases) {
    start({});
    wr(objects_frozen, u16{1});
    wr(bullet_control, b, static_cast<u16>(bullet_in_use | bullet_started | c.kind));
    wr(bullet_position, b, u32{0x20002000});
    wr(bullet_sprite_code, b, c.code);
    passes(c.passes);
    EXPECT_EQ(rd(bullet_sprite_code, b), c.after) << c.kind << " " << c.code << " " << c.passes;
  }
}

TEST_F(BulletKinds, Kind18ShowsItsSixFramesOneEverySecondPass) {
  start({});
  spawn(18, 0, 0x20002000);
  wr(objects_frozen, u16{1});
  pass();
  std::vector<u16> codes;
  for (u32 i = 0; i < 12; i++) {
    pass();
    codes.push_back(rd(bullet_sprite_code, b));
  }
  using bullet_rom::kind18_code;
  EXPECT_EQ(codes, (std::vector<u16>{kind18_code(1), kind18_code(1), kind18_code(2), kind18_code(2), kind18_code(3),
                                     kind18_code(3), kind18_code(4), kind18_code(4), kind18_code(5), kind18_code(5),
                                     kind18_code(0), kind18_code(0)}));
}

TEST_F(BulletKinds, ScatterByARandomByteOf0x80) {
  struct Case {
    u16 kind;
    u16 change;
  };
  for (const Case c : {Case{19, 256}, Case{22, 1024}}) {
    start({{c.kind, straight(c.kind), 0x0100}}, 0x80);
    spawn(c.kind, 16, 0x20002000);
    pass();
    // Speed 0x10 in direction 16, then the scatter on both words.
    EXPECT_EQ(rd(bullet_velocity_x, b), static_cast<u16>(0 - c.change)) << c.kind;
    EXPECT_EQ(rd(bullet_velocity_y, b), static_cast<u16>(0x80 - c.change)) << c.kind;
    EXPECT_EQ(rd(random_state), 2) << c.kind;
  }
}

TEST_F(BulletKinds, StartsTakeTheKindsRowsOrTheDirectionsPicture) {
  struct Case {
    const char* name;
    u16 kind;
    u16 control;
    u8 direction;
    u16 attribute, code, size, x_offset, y_offset;
  };
  using namespace bullet_rom;
  const Case cases[] = {
      {"plain", 0, 0x8000, 4, 0x2107, plain_code(0), plain_size(0), plain_x_offset(0), plain_y_offset(0)},
      // Bit 9: only the high byte from the kind's row.
      {"plain_palette", 1, 0x8201, 4, static_cast<u16>(plain_palette(1) << 8 | 0x07), plain_code(1), plain_size(1),
       plain_x_offset(1), plain_y_offset(1)},
      // 0x39 and 0x30 with the sector's flips, whatever the pattern's attribute.
      {"animated", 3, 0x8003, 4, 0x3930, animated_code(0xC60A, 4), 0x0101, 0xFE00, 0xFE00},
      {"animated_flipped", 3, 0x8003, 40, 0x3938, animated_code(0xC60A, 40), 0x0101, 0xFE00, 0xFE00},
  };
  for (const Case& c : cases) {
    TestRom rom;
    bullet_rom::put_tables(rom);
    bullet_rom::put_pattern(rom, c.kind, c.control, 0x2107, 0x0100);
    on_fiber::start(rom);
    bullet_rom::clear_play();
    spawn(c.kind, c.direction, 0x20002000);
    on_fiber::run([] {
      wr(sprite_bank_start, u32{0x500000});
      wr(sprite_write_pointer, u32{0x500000});
      run_enemy_bullets<version_us>();
    });
    EXPECT_EQ(rd(bullet_attributes, b), c.attribute) << c.name;
    EXPECT_EQ(rd(bullet_sprite_code, b), c.code) << c.name;
    EXPECT_EQ(rd(bullet_size, b), c.size) << c.name;
    EXPECT_EQ(rd(bullet_x_offset, b), c.x_offset) << c.name;
    EXPECT_EQ(rd(bullet_y_offset, b), c.y_offset) << c.name;
    EXPECT_NE(rd(bullet_control, b) & bullet_started, 0) << c.name;
  }
}

// An animated bullet's code steps by 9 over three frames and comes back to
// its start at 27 on.
TEST_F(BulletKinds, AnAnimatedBulletCyclesThreeCodes) {
  start({{3, 0x8003, 0x0100}});
  spawn(3, 4, 0x20002000);
  wr(objects_frozen, u16{1});
  pass();
  const u16 first = rd(bullet_sprite_code, b);
  EXPECT_EQ(first, bullet_rom::animated_code(0xC60A, 4));
  std::vector<u16> codes;
  for (u32 i = 0; i < 6; i++) {
    pass();
    codes.push_back(static_cast<u16>(rd(bullet_sprite_code, b) - first));
  }
  EXPECT_EQ(codes, (std::vector<u16>{9, 18, 0, 9, 18, 0}));
}

TEST_F(BulletKinds, Kind10ChangesItsCodeAndClearsItsFlipsEverySecondPass) {
  start({{10, 0x800A, 0x0100}});
  spawn(10, 0, 0x20002000);
  wr(objects_frozen, u16{1});
  pass();
  wr(bullet_attributes_low, b, u8{0x3C});
  const u16 frames[] = {0, 2, 4, 6};  // frame_count bits 1-2 pick the code
  for (u32 i = 0; i < 4; i++) {
    wr(frame_count, frames[i]);
    pass();
    EXPECT_EQ(rd(bullet_sprite_code, b), i == 0 ? bullet_rom::plain_code(10) : bullet_rom::kind10_code(i - 1)) << i;
    wr(frame_count, static_cast<u16>(frames[i] + 0x100));
    pass();
    EXPECT_EQ(rd(bullet_sprite_code, b), bullet_rom::kind10_code(i)) << i;
    EXPECT_EQ(rd(bullet_attributes_low, b), 0x30) << i;
    wr(bullet_attributes_low, b, u8{0x3C});
  }
}

}  // namespace objects_bullet_kinds_test
