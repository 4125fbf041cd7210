// The area-4 boss's companion (large enemy 0x258D4) through the object runner,
// frame by frame: its registration in tracked_companion and its two ends, the
// entry motion, the waypoint travel with its holds and the sway, the time
// limit, the core's hits, its two stages and the defeat, the side parts and
// their wrecks, the warning, the gun and the arms.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace bosses1_area4_companion_test {

namespace scene = object_scene;

constexpr u8 type = 61;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 core_health = 0x1000;
constexpr u16 reserve = 0x2000;
constexpr u16 side_health = 0x0100;
constexpr u16 waypoint_y[5] = {0x2200, 0x1400, 0x2000, 0x1600, 0x1C00};
constexpr u8 rest_frames = 3;

u32 body() { return scene::body(); }
u32 entry(u32 k) { return scene::entry(k); }
using scene::set_slot_byte;
using scene::set_slot_word;
using scene::slot_byte;
using scene::slot_word;
using scene::byte_of;
using scene::word_of;
using scene::set_byte;
using scene::set_word;
u16 flags(u32 k) { return rd(body_flags, entry(k)); }
void set_flags(u32 k, u16 f) { wr(body_flags, entry(k), f); }
using scene::hp;
using scene::set_hp;
using scene::colour;
using scene::code;
// Bit 7 of byte +31 alone.
bool holding() {
  EXPECT_EQ(byte_of(0, 31) & 0x7F, 0);
  return (byte_of(0, 31) & 0x80) != 0;
}
void hold(bool on) { set_byte(0, 31, on ? 0x80 : 0x00); }
void travel_ready() { set_byte(0, 30, 0xFF); }
void down_side(u32 k) { set_flags(k, static_cast<u16>(flags(k) & ~body_hittable)); }
void hit(u32 k, u8 bits, u16 damage) {
  wr(body_flags_high, entry(k), static_cast<u8>(rd(body_flags_high, entry(k)) | bits));
  set_hp(k, static_cast<u16>(hp(k) - damage));
}

// The arms' tables: every record one frame (frames 0), told apart by its code.
u16 windup_code(u32 i) { return static_cast<u16>(0x0900 + i); }
u16 reach_code(u32 i) { return static_cast<u16>(0x0A00 + i); }
u16 work_code(u32 i) { return static_cast<u16>(0x0B00 + i); }
u16 extra_code(u32 i, u32 n) { return static_cast<u16>(0x0C00 + 0x10 * n + i); }

void put_companion(TestRom& rom, u8 core_flags_low) {
  std::vector<enemy_rom::TemplateRecord> parts;
  for (u32 k = 0; k < 13; k++) {
    enemy_rom::TemplateRecord r;
    r.flags = 0x8081;
    r.attribute = k == 1 ? 0x2600 : 0x2900;
    r.code = static_cast<u16>(0x0800 + k);
    if (k >= 4 && k <= 11) r.code = 0;
    switch (k) {
      case 0:
        r.flags = static_cast<u16>(0xA000 | core_flags_low);
        r.health = core_health;
        break;
      case 1:
        r.script = 0;  // waypoint_index 0 in word +22
        break;
      case 2:
      case 3:
        r.flags = 0xA081;
        r.health = side_health;
        break;
      case 4:
      case 5:
        r.bytes[3] = rest_frames;
        break;
      case 12:
        r.script = u32{reserve} << 16;  // reserve_health in word +20
        break;
    }
    parts.push_back(r);
  }
  scene::put_debris_records(rom);
  scene::put_type(rom, type, 0x25862, 0x258D4, 0x256F4, parts);
  for (u32 k = 1; k <= 12; k++) {
    rom.put16(0x258A4 + 4 * (k - 1), static_cast<u16>(0x100 * k));
    rom.put16(0x258A4 + 4 * (k - 1) + 2, static_cast<u16>(0x10 * k));
  }
  for (u32 i = 0; i < 5; i++) rom.put16(0x259DE + 2 * i, waypoint_y[i]);
  for (u32 i = 0; i < 32; i++) {
    rom.put16(0x26578 + 8 * i + 2, windup_code(i));
    rom.put16(0x26578 + 8 * i + 4, static_cast<u16>(0xFF00 + i));
    rom.put16(0x26578 + 8 * i + 6, 0x0202);
  }
  for (u32 i = 0; i < 10; i++) {
    const u32 r = 0x26750 + 12 * i;
    rom.put16(r + 2, reach_code(i));
    rom.put16(r + 4, work_code(i));
    rom.put16(r + 6, static_cast<u16>(0x0100 + i));
    rom.put16(r + 8, 0x0303);
    rom.put16(r + 10, static_cast<u16>(0x0500 + i));
  }
  // Nine extra records of ten frames each (frames + 1 a record).
  for (u32 i = 0; i < 9; i++) {
    const u32 r = 0x26678 + 16 * i;
    rom.put16(r, 9);
    rom.put16(r + 2, extra_code(i, 0));
    rom.put16(r + 4, static_cast<u16>(0x0400 + i));  // x offset
    rom.put16(r + 6, 0x0101);                         // size
    rom.put16(r + 10, extra_code(i, 1));
    rom.put16(r + 12, static_cast<u16>(0x0480 + i));
    rom.put16(r + 14, 0x0202);
    rom.put16(0x26708 + 4 * i, static_cast<u16>(0x0200 + i));
    rom.put16(0x26708 + 4 * i + 2, static_cast<u16>(0x0280 + i));
    rom.put16(0x2672C + 4 * i, static_cast<u16>(0x0300 + i));
    rom.put16(0x2672C + 4 * i + 2, static_cast<u16>(0x0380 + i));
  }
}

u32 pairs_in_queue() {
  u32 n = 0;
  for (u32 i = 0; i < 16; i++) n += ram_read32(pair_queue.address + 8 * i) != 0;
  return n;
}

std::vector<u16> list_b_codes() {
  std::vector<u16> out;
  for (const draw_fixture::Sprite& s : draw_fixture::list_b()) out.push_back(s.code);
  return out;
}
bool drawn(u16 c) {
  for (const u16 d : list_b_codes())
    if (d == c) return true;
  return false;
}

std::vector<enemy_rom::Spawned> blasts_of(u32 parent) {
  std::vector<enemy_rom::Spawned> out;
  for (const enemy_rom::Spawned& s : scene::started())
    if (s.parent == parent && (s.start_long >> 24) == 0x18) out.push_back(s);
  return out;
}

class Companion : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void start(std::vector<u8> script = {0x10, 0x00}, u8 core_flags_low = 0x81, u8 leftover = 0) {
    TestRom rom;
    put_companion(rom, core_flags_low);
    scene::start(rom, {.x = x0, .y = y0, .script = script});
    scene::begin_over(type, leftover);
  }
  // The core at board y with its waypoint index, travelling, frozen so that
  // only the travel test moves nothing.
  static void at_waypoint_test(u16 y, u16 index) {
    travel_ready();
    wr(body_y, body(), y);
    set_word(1, 22, index);
  }
  static void second_stage() { set_word(12, 20, 0); }
  static void no_ship() { enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, 0); }
};

// ---- Registration and the ends ----------------------------------------------------------------

// The init stands entries 1 to 12 on the core; the pool entry past the body is
// not its own: none of its bytes is written.
TEST_F(Companion, TheInitPlacesNoEntryPastItsBody) {
  TestRom rom;
  put_companion(rom, 0x81);
  scene::expect_nothing_past_body(rom, {.x = x0, .y = y0}, type, 13);  // nor does a frame's placement
}

// The init clears the slot's +22 to +57 and leaves +58 to +61 as it found them.
TEST_F(Companion, TheInitClearsItsSlotFieldsAlone) {
  start({0x10, 0x00}, 0x81, 0xA5);
  for (u32 o = 22; o < 58; o += 2) {
    if (o != 26) {
      EXPECT_EQ(slot_word(o), 0) << o;
    }
  }
  for (u32 o = 58; o < 62; o++) EXPECT_EQ(scene::slot_byte(o), 0xA5) << o;
}

TEST_F(Companion, TheInitRegistersTheBody) {
  EXPECT_EQ(rd(tracked_companion), body());
  EXPECT_EQ(slot_word(26), 3500);
  for (u32 o = 22; o < 58; o += 2) {
    if (o != 26) {
      EXPECT_EQ(slot_word(o), 0) << o;
    }
  }
  EXPECT_EQ(rd(body_x, entry(12)), x0);
  EXPECT_EQ(hp(0), core_health);
  scene::frame();
  for (u32 k = 1; k <= 12; k++) {
    EXPECT_EQ(static_cast<u16>(rd(body_x, entry(k)) - rd(body_x, body())), 0x100 * k) << k;
    EXPECT_EQ(static_cast<u16>(rd(body_y, entry(k)) - rd(body_y, body())), 0x10 * k) << k;
  }
}

TEST_F(Companion, LeavingTheViewFreesTheCellInThatFrame) {
  scene::frame();
  EXPECT_FALSE(scene::ended());
  wr(body_y, body(), u16{0x6A00});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(tracked_companion), 0u);
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

TEST_F(Companion, TheDefeatBlastsEndFreesTheCellOnlyWithBit7InThePartRecord) {
  for (const bool bit7 : {true, false}) {
    start({0x10, 0x00}, bit7 ? 0x81 : 0x01);
    travel_ready();
    second_stage();
    hit(0, hit_bits_p1, 0x2000);
    scene::frame();
    ASSERT_TRUE(scene::blasting()) << bit7;
    u32 n = 0;
    while (!scene::ended() && n < 20) {
      scene::frame();
      n++;
    }
    ASSERT_TRUE(scene::ended()) << bit7;
    // Without bit 7 the blast's end ends the object itself and the cell keeps the body.
    EXPECT_EQ(rd(tracked_companion), bit7 ? 0u : body()) << bit7;
  }
}

// ---- Travel ----------------------------------------------------------------------------------

TEST_F(Companion, EntryMotionUntilAHoldStep) {
  start({0x10, 0x02, 0x40, 0x00});
  scene::frames(2);
  EXPECT_EQ(byte_of(0, 30), 0);
  scene::frame();
  EXPECT_EQ(byte_of(0, 30), 0xFF);
}

TEST_F(Companion, TheWaypointWindowAtItsEdges) {
  // y + scroll_base + 0xA00 from target - 0x400 to target + 0x3FF holds.
  const std::pair<i16, bool> cases[] = {{-0x401, false}, {-0x400, true}, {0x3FF, true}, {0x400, false}};
  for (const auto& [delta, inside] : cases) {
    start();
    wr(objects_frozen, u16{1});
    wr(scroll_base, u16{0x0100});
    at_waypoint_test(static_cast<u16>(waypoint_y[2] + delta - 0x0A00 - 0x0100), 2);
    scene::frame();
    EXPECT_EQ(holding(), inside) << delta;
    EXPECT_EQ(word_of(1, 22), inside ? 3 : 2) << delta;
    EXPECT_EQ(byte_of(0, 26), 10) << delta;
  }
}

TEST_F(Companion, WaypointsInIndexOrderHoldingWhileASidePartStands) {
  travel_ready();
  set_word(1, 22, 4);
  std::vector<u16> reached;
  for (u32 n = 0; n < 4000 && reached.size() < 3; n++) {
    const u16 index = word_of(1, 22);
    scene::frame();
    if (word_of(1, 22) == index) continue;
    reached.push_back(index);
    // It holds there, not moving on board y.
    EXPECT_TRUE(holding());
    const u16 y = rd(body_y, body());
    scene::frames(5);
    EXPECT_TRUE(holding());
    EXPECT_EQ(rd(body_y, body()), y);
    EXPECT_EQ(word_of(1, 22), static_cast<u16>((index + 1) % 5));
    hold(false);
  }
  EXPECT_EQ(reached, (std::vector<u16>{4, 0, 1}));
}

TEST_F(Companion, WithBothSidePartsDownItNeverHolds) {
  down_side(2);
  down_side(3);
  wr(objects_frozen, u16{1});
  at_waypoint_test(static_cast<u16>(waypoint_y[0] - 0x0A00), 0);
  scene::frame();
  EXPECT_EQ(word_of(1, 22), 1);  // reached and released in the same frame
  EXPECT_FALSE(holding());
}

TEST_F(Companion, TheSwayOver64Frames) {
  // Entering on a still script: only the sway moves x.
  std::vector<i16> steps;
  for (u32 n = 0; n < 64; n++) {
    const u16 x = rd(body_x, body());
    scene::frame();
    steps.push_back(static_cast<i16>(rd(body_x, body()) - x));
  }
  std::vector<i16> expected;
  for (i16 w = 1; w <= 64; w++) {
    const i16 p = static_cast<i16>(w & 63);
    i16 s = static_cast<i16>(p & 31);
    if (s >= 16) s = static_cast<i16>(32 - s);
    expected.push_back((p & 32) != 0 ? s : static_cast<i16>(-s));
  }
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(steps[15], -16);
  EXPECT_EQ(steps[31], 0);
  EXPECT_EQ(steps[47], 16);
  EXPECT_EQ(slot_word(32), 0);
}

// ---- The time limit ----------------------------------------------------------------------------

TEST_F(Companion, TheTimeLimitCountsUnfrozenFramesAndRepeats) {
  travel_ready();
  set_hp(0, 0x7000);
  scene::frames(3500);
  EXPECT_EQ(slot_word(26), 0);
  EXPECT_EQ(hp(0), 0x7000);
  wr(objects_frozen, u16{1});
  scene::frames(3);
  wr(objects_frozen, u16{0});
  scene::frame();  // the 3501st counted frame: the first stage ends
  EXPECT_EQ(slot_word(26), 3360);
  EXPECT_EQ(hp(0), reserve);
  EXPECT_EQ(word_of(12, 20), 0);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);  // the hit alone, no kill
  scene::frames(3360);
  EXPECT_FALSE(scene::blasting());
  scene::frame();  // 3361 later: the defeat
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x20, 0x1250));
}

TEST_F(Companion, TheForcedHitDuringTheEntryOnlyResetsTheHealth) {
  set_slot_word(26, 0);
  scene::frame();
  EXPECT_EQ(hp(0), 0x7FFF);
  EXPECT_EQ(word_of(12, 20), reserve);
  EXPECT_EQ(slot_word(26), 3360);
}

TEST_F(Companion, TheSecondStagesForcedHitPaysEachShipInPlay) {
  enemy_rom::place_ship(p2_ship, 0x2000, 0x3800);
  travel_ready();
  second_stage();
  set_slot_word(26, 0);
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  for (const u32 player : {0u, 1u}) EXPECT_EQ(enemy_rom::points(player), enemy_rom::bcd_add(0x10, 0x1250)) << player;
}

TEST_F(Companion, NoShipNoForcedHitTestedEveryFrame) {
  no_ship();
  travel_ready();
  set_slot_word(26, 0);
  scene::frames(3);
  EXPECT_EQ(slot_word(26), 0);
  EXPECT_EQ(hp(0), core_health);
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3800);
  scene::frame();
  EXPECT_EQ(slot_word(26), 3360);
  EXPECT_EQ(hp(0), reserve);
}

TEST_F(Companion, ThePairsAt3400And3380AlsoWhileFrozen) {
  wr(objects_frozen, u16{1});
  set_slot_word(26, 3400);
  scene::frames(2);
  ASSERT_EQ(pairs_in_queue(), 2u);
  EXPECT_EQ(ram_read32(pair_queue.address), entry(1));
  set_slot_word(26, 3380);
  scene::frame();
  ASSERT_EQ(pairs_in_queue(), 4u);
  EXPECT_EQ(ram_read32(pair_queue.address + 16), entry(4));
  EXPECT_EQ(ram_read32(pair_queue.address + 24), entry(5));
  EXPECT_EQ(ram_read32(pair_queue.address + 28), 0u);
}

// ---- The core, its stages and the defeat ----------------------------------------------------------

TEST_F(Companion, HitsFlashTheCoreCapAndGunAndShakeTheCap) {
  travel_ready();
  hit(0, hit_bits_p1, 0x10);
  scene::frame();
  EXPECT_EQ(colour(0), 0x1F);
  EXPECT_EQ(colour(1), 0x1F);
  EXPECT_EQ(colour(12), 0x1F);
  EXPECT_EQ(word_of(1, 12), 0xFA40);
  EXPECT_EQ(hp(0), core_health - 0x10);
  EXPECT_EQ(flags(0) & 0x1800, 0);
  scene::frame();
  EXPECT_EQ(colour(0), 0x29);
  EXPECT_EQ(colour(1), 0x26);
  EXPECT_EQ(colour(12), 0x29);
  EXPECT_EQ(word_of(1, 12), 0xFA00);
}

// A hit that leaves the core at 0 changes nothing but the health, in either stage.
TEST_F(Companion, ACoreAtZeroStands) {
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second);
    SetUp();
    travel_ready();
    if (second) second_stage();
    hit(0, hit_bits_p1, core_health);
    scene::frame();
    EXPECT_EQ(hp(0), 0);
    EXPECT_EQ(word_of(12, 20), second ? 0 : reserve);
    EXPECT_NE(byte_of(0, 28), 0xFF);
    EXPECT_NE(byte_of(1, 28), 0xFF);
    EXPECT_EQ(enemy_rom::points(0), 0x10u);  // the hit alone
  }
}

TEST_F(Companion, TheStageChange) {
  travel_ready();
  hit(0, hit_bits_p1, 0x1001);
  scene::frame();
  EXPECT_EQ(hp(0), reserve);
  EXPECT_EQ(word_of(12, 20), 0);
  EXPECT_EQ(code(1), 0x089D);
  EXPECT_EQ(byte_of(1, 28), 0xFF);
  EXPECT_TRUE(scene::sounded(0xA865));
  EXPECT_EQ(ram_read32(pair_queue.address), entry(1));
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  const std::vector<enemy_rom::Spawned> expected = {
      {0x18002400, entry(1), 0x1439, 0, 0xF8000000, 0, 0, 0},
      {0x18002400, entry(1), 0x1601, 0, 0xF8000000, 0, 0, 0},
      {0x18002400, entry(1), 0x1208, 0, 0xF8000000, 0, 0, 0},
      {0x18002400, entry(1), 0x0500, 0, 0xF8000000, 0, 0, 0},
  };
  EXPECT_EQ(blasts_of(entry(1)), expected);
}

TEST_F(Companion, TheDefeat) {
  travel_ready();
  second_stage();
  set_byte(4, 0, static_cast<u8>(byte_of(4, 0) | 0x40));
  hit(0, hit_bits_p1, 0x2000);
  scene::frame();
  EXPECT_EQ(byte_of(0, 28), 0xFF);
  EXPECT_EQ(byte_of(12, 28), 0xFF);
  EXPECT_EQ(flags(4) & 0x4000, 0);
  EXPECT_TRUE(scene::sounded(0xA736));
  EXPECT_TRUE(scene::blasting(0));
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, 0x1250));
  const std::vector<enemy_rom::Spawned> expected = {
      {0x18002B00, body(), 0x050D, 0, 0xFC000400, 0, 0, 0}, {0x18002B00, body(), 0x0533, 0, 0xFBFFFC00, 0, 0, 0},
      {0x18002A00, body(), 0x1508, 0, 0x04000400, 0, 0, 0}, {0x18002A00, body(), 0x1538, 0, 0x03FFFC00, 0, 0, 0},
      {0x1800091C, body(), 0x1508, 0, 0x02000600, 0, 0, 0}, {0x1800091C, body(), 0x1538, 0, 0x01FFFA00, 0, 0, 0},
      {0x1800041C, body(), 0x1538, 0, 0x00000000, 0, 0, 0},
  };
  EXPECT_EQ(blasts_of(body()), expected);
  // The standing side parts blast in the same frame.
  for (const u32 k : {2u, 3u}) {
    EXPECT_EQ(byte_of(k, 28), 0xFF) << k;
    EXPECT_TRUE(scene::blasting(k)) << k;
  }
  // Every frame of the blast clears the screen; nothing of the body is queued.
  const u32 other = body_pool_a + 32 * 90;
  wr(body_flags, other, u16{0xA000});
  wr(body_health, other, u16{0x5000});
  scene::frame();
  EXPECT_EQ(rd(body_health, other), 0x4000);
  EXPECT_EQ(rd(body_flags_high, other) & 0x18, 0x18);
  for (const u16 c : {0x0800, 0x0801, 0x080C}) EXPECT_FALSE(drawn(c)) << c;
}

TEST_F(Companion, TheDefeatFan) {
  // The in-octant step a of the aim from the core: the fan is a + 16 + 2n.
  struct Case {
    u16 ship_dx;
    u16 ship_dy;
    u16 a;  // the in-octant step there
  };
  // The ship on the core, and on its diagonal.
  const Case cases[] = {{0, 0, 0}, {0x0800, 0x0800, 8}};
  for (const Case& c : cases) {
    start();
    travel_ready();
    hold(true);
    second_stage();
    const u16 sx = static_cast<u16>(x0 + c.ship_dx), sy = static_cast<u16>(y0 + c.ship_dy);
    enemy_rom::place_ship(p1_ship, sx, sy);
    enemy_rom::clear_bullets();
    hit(0, hit_bits_p1, 0x2000);
    scene::frame();
    // The aim from where the core stood in that frame (the sway moved it first).
    const u16 x_now = rd(body_x, body()), y = rd(body_y, body());
    u16 a = 0;
    on_fiber::run([&] { a = static_cast<u16>(direction_between_points<version_us>(x_now, y, sx, sy).x1); });
    const std::vector<enemy_rom::Bullet> bullets = enemy_rom::bullets();
    ASSERT_EQ(a, c.a);
    ASSERT_EQ(bullets.size(), 16u) << c.ship_dx;
    for (u32 i = 0; i < 16; i++) {
      const u32 n = 15 - i;
      const bool nine = n == 2 || n == 3 || n == 7 || n == 8 || n == 12 || n == 13;
      EXPECT_EQ(bullets[i].kind, nine ? 9 : 20) << n;
      EXPECT_EQ(bullets[i].direction, (a + 16 + 2 * n) & 63) << n;
      EXPECT_EQ(bullets[i].position, (u32{x_now} << 16) | static_cast<u16>(y - 0x800 + 0x100 * i)) << n;
    }
  }
}

// ---- The side parts ----------------------------------------------------------------------------

TEST_F(Companion, ASidePartDestroyed) {
  const struct {
    u32 part;
    u32 others[4];  // its arm, the arm's two extra sprites and its work entry
    u32 score;
    u16 headings[4];
  } sides[] = {{2, {4, 6, 7, 8}, 0x0650, {0x1433, 0x163C, 0x1204, 0x053C}},
               {3, {5, 9, 10, 11}, 0x0660, {0x140D, 0x1604, 0x123C, 0x0505}}};
  for (const auto& c : sides) {
    SCOPED_TRACE(c.part);
    SetUp();
    travel_ready();
    hold(true);
    for (const u32 k : c.others) set_flags(k, 0xE081);
    hit(c.part, hit_bits_p1, 0x0101);
    wr(random_state, u16{0});
    scene::frame();
    // Five debris bursts, each drawing five kinds, and three bytes for each of
    // the 20 pieces the pool takes.
    EXPECT_EQ(rd(random_state), 5 * 5 + 20 * 3);
    EXPECT_FALSE(holding());
    for (const u32 k : c.others) EXPECT_EQ(flags(k) & 0x6000, 0) << k;
    // The wreck: the code alone, in the normal colour; the record's size and offsets kept.
    EXPECT_EQ(scene::picture(entry(c.part)), (scene::Picture{0x2900, 0x08B8, 0x0101, 0, 0}));
    EXPECT_EQ(flags(c.part) & 0x6000, 0);
    EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, c.score));
    const std::vector<enemy_rom::Spawned> expected = {
        {0x18002400, entry(c.part), c.headings[0], 0, 0, 0, 0, 0},
        {0x18002400, entry(c.part), c.headings[1], 0, 0, 0, 0, 0},
        {0x18002400, entry(c.part), c.headings[2], 0, 0, 0, 0, 0},
        {0x18002400, entry(c.part), c.headings[3], 0, 0x00400000, 0, 0, 0},
    };
    EXPECT_EQ(blasts_of(entry(c.part)), expected);
    const u16 x = rd(body_x, entry(c.part)), y = rd(body_y, entry(c.part));
    EXPECT_TRUE(scene::debris_are(scene::debris_of(20, {0, 0x29, x, y})));
    // The wreck stays drawn and flashes with the core: the cap's colour, which on
    // a second hit in a row (0x26) is not the gun's (0x29).
    hit(0, hit_bits_p1, 1);
    scene::frame();
    EXPECT_TRUE(drawn(0x08B8));
    EXPECT_EQ(colour(c.part), 0x1F);
    hit(0, hit_bits_p1, 1);
    scene::frame();
    EXPECT_EQ(colour(1), 0x26);
    EXPECT_EQ(colour(12), 0x29);
    EXPECT_EQ(colour(c.part), 0x26);
  }
}

// Every frame the arms' health words are cleared: hits on them count for nothing.
TEST_F(Companion, EachFrameClearsTheArmsHealth) {
  for (const u32 k : {4u, 5u}) wr(body_health, entry(k), u16{0x0100});
  scene::frame();
  for (const u32 k : {4u, 5u}) EXPECT_EQ(hp(k), 0) << k;
}

// A side part brought to 0 exactly stands: only a negative health destroys it.
TEST_F(Companion, ASidePartAtZeroStands) {
  for (const u32 part : {2u, 3u}) {
    SCOPED_TRACE(part);
    SetUp();
    travel_ready();
    hold(true);
    hit(part, hit_bits_p1, 0x0100);
    scene::frame();
    EXPECT_EQ(hp(part), 0);
    EXPECT_TRUE(holding());
    EXPECT_NE(code(part), 0x08B8);
    EXPECT_EQ(enemy_rom::points(0), 0x10u);  // the hit alone
  }
}

TEST_F(Companion, DuringTheEntrySidePartsCannotBeDestroyed) {
  hit(2, hit_bits_p1, 0x0101);
  scene::frame();
  EXPECT_EQ(hp(2), 0x0FFF);
  EXPECT_EQ(code(2), 0x0802);
  EXPECT_EQ(colour(2), 0x1F);
  hit(2, hit_bits_p1, 0);
  scene::frame();
  EXPECT_EQ(colour(2), 0x29);  // consecutive hits alternate
}

TEST_F(Companion, AWreckBlastsAtTheDefeat) {
  travel_ready();
  hit(2, hit_bits_p1, 0x0101);
  scene::frame();
  ASSERT_EQ(code(2), 0x08B8);
  second_stage();
  hit(0, hit_bits_p1, 0x2000);
  scene::frame();
  EXPECT_EQ(byte_of(2, 28), 0xFF);
  EXPECT_TRUE(scene::blasting(2));
}

TEST_F(Companion, TheWarningTwoFramesInSixteenAndAHitRestoresFirst) {
  travel_ready();
  second_stage();
  set_hp(0, 0x1FFE);
  const std::pair<u16, bool> frames[] = {{0x10, true}, {0x11, true}, {0x12, false}, {0x1E, false}};
  for (const auto& [f, warned] : frames) {
    wr(frame_count, f);
    scene::frame();
    for (const u32 k : {0u, 1u, 2u, 3u, 12u}) EXPECT_EQ(colour(k) == 0x35, warned) << f << " " << k;
  }
  set_hp(0, 0x1FFF);
  wr(frame_count, u16{0x20});
  scene::frame();
  EXPECT_EQ(colour(0), 0x29);
  // A hit while warned: the normal colours, then the flash.
  set_hp(0, 0x1000);
  wr(frame_count, u16{0x21});
  scene::frame();
  ASSERT_EQ(colour(1), 0x35);
  hit(0, hit_bits_p1, 1);
  scene::frame();
  EXPECT_EQ(colour(1), 0x1F);
  EXPECT_EQ(colour(12), 0x1F);
  EXPECT_EQ(colour(0), 0x1F);
}

// ---- The gun -------------------------------------------------------------------------------------

TEST_F(Companion, TheGunSlidesOutThenFiresOneShotInFive) {
  travel_ready();
  scene::frames(3);
  EXPECT_EQ(word_of(12, 18), 0);  // idle in the first stage with both parts up
  down_side(2);
  down_side(3);
  for (u32 n = 1; n <= 24; n++) {
    scene::frame();
    EXPECT_EQ(word_of(12, 18), 0x40 * n) << n;
  }
  ASSERT_EQ(word_of(12, 18), 0x600);
  const std::vector<draw_fixture::Sprite> list = draw_fixture::list_b();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front().code, 0x080C);  // the gun first while it stands
  enemy_rom::clear_bullets();
  std::vector<u32> shots;
  for (u32 n = 0; n < 15; n++) {
    scene::frame();
    if (!enemy_rom::bullets().empty()) shots.push_back(n);
    enemy_rom::clear_bullets();
  }
  EXPECT_EQ(shots, (std::vector<u32>{0, 5, 10}));
  EXPECT_EQ(word_of(11, 16), 15);
}

TEST_F(Companion, TheCycleEndWithASidePartStanding) {
  struct Case {
    bool holds;
    u8 bursts;
    bool shot;
  };
  const Case cases[] = {{false, 5, false}, {true, 5, true}, {true, 0, false}};
  for (const Case& c : cases) {
    start();
    travel_ready();
    second_stage();
    down_side(3);
    set_word(12, 18, 0x600);
    set_word(11, 16, 223);
    set_byte(12, 30, c.bursts);
    set_byte(12, 31, 0);
    hold(c.holds);
    // Travelling far from the waypoint.
    wr(body_y, body(), u16{0x2800});
    enemy_rom::clear_bullets();
    scene::frame();
    EXPECT_EQ(word_of(11, 16), 0);
    EXPECT_EQ(word_of(12, 16), 32);
    EXPECT_EQ(word_of(11, 18), 1);
    EXPECT_EQ(!enemy_rom::bullets().empty(), c.shot) << c.holds << int{c.bursts};
    EXPECT_EQ(byte_of(12, 30), c.holds ? (c.shot ? c.bursts - 1 : c.bursts) : 32) << c.holds;
  }
}

TEST_F(Companion, ThePatternSequences) {
  struct Case {
    bool both_down;
    std::vector<u16> kinds;
  };
  const Case cases[] = {{true, {0x13, 0x16, 0x16, 0x00, 0x13}}, {false, {0x13, 0x00, 0x13, 0x00, 0x13}}};
  for (const Case& c : cases) {
    start();
    travel_ready();
    second_stage();
    down_side(3);
    if (c.both_down) down_side(2);
    hold(true);
    set_word(12, 18, 0x600);
    std::vector<u16> kinds;
    for (u32 n = 0; n < 5; n++) {
      set_word(12, 16, 0);
      set_word(11, 16, 223);
      set_byte(12, 30, 5);
      set_byte(12, 31, 0);
      // The ship close below the gun's muzzle, where its place tells in the aim.
      enemy_rom::place_ship(p1_ship, static_cast<u16>(rd(body_x, entry(0)) + 0xE00), static_cast<u16>(rd(body_y, entry(0)) + 0x500));
      enemy_rom::clear_bullets();
      scene::frame();
      const std::vector<enemy_rom::Bullet> b = enemy_rom::bullets();
      ASSERT_EQ(b.size(), 1u) << n;
      kinds.push_back(b[0].kind);
      EXPECT_EQ(b[0].position, rd(body_position, entry(0)) + 0x0B000000u) << n;  // 44 pixels right of the body
      // Aimed at the ship from 0x200 right of entry 12's place (0xC00, 0xC0 off entry 0).
      const u16 gx = static_cast<u16>(rd(body_x, entry(0)) + 0xC00 + 0x200), gy = static_cast<u16>(rd(body_y, entry(0)) + 0xC0);
      u8 aim = 0;
      on_fiber::run([&] { aim = static_cast<u8>(direction_between_points<version_us>(gx, gy, rd(ship_x, p1_ship), rd(ship_y, p1_ship)).y1); });
      EXPECT_EQ(b[0].direction, aim) << n;
    }
    EXPECT_EQ(kinds, c.kinds) << c.both_down;
  }
}

TEST_F(Companion, PatternThreesBulletRankFromTheRandomWord) {
  const std::pair<u16, u8> cases[] = {{2, 0x18}, {3, 0xA0}};  // random_state's high byte 5, table byte 0
  for (const auto& [pattern, rank_low] : cases) {
    start();
    travel_ready();
    second_stage();
    down_side(2);
    down_side(3);
    set_word(12, 18, 0x600);
    set_word(11, 18, pattern);
    set_byte(12, 31, 0);
    wr(bullet_rank, u16{0x0004});
    wr(random_state, u16{0x0500});
    enemy_rom::clear_bullets();
    scene::frame();
    EXPECT_EQ(rd(bullet_rank), 0x0004) << pattern;
    ASSERT_EQ(enemy_rom::bullets().size(), 1u) << pattern;
    const u8 speed = rd(bullet_speed, enemy_bullets.address);
    EXPECT_EQ(speed, bullet_rom::base_speed + rank_low / 2) << pattern;
  }
}

// ---- The arms ----------------------------------------------------------------------------------------

class Arms : public Companion {
 protected:
  void SetUp() override {
    Companion::SetUp();
    travel_ready();
    hold(true);
    wr(objects_frozen, u16{1});  // no travel, no time limit: the hold stays
  }
  static u8 arm_bits() { return slot_byte(25); }
};

TEST_F(Arms, WindUpThenReachRecordsLoopingUntil89) {
  std::vector<u16> windup;
  for (u32 n = 0; n < 32; n++) {
    scene::frame();
    if (n == 0) {
      EXPECT_TRUE(scene::sounded(0xA758));
    }
    windup.push_back(code(4));
    EXPECT_EQ(flags(4) & 0x4000, 0) << n;
    EXPECT_EQ(rd(body_x, entry(4)), static_cast<u16>(rd(body_x, body()) + 0x400 - 0x300)) << n;
  }
  for (u32 i = 0; i < 32; i++) EXPECT_EQ(windup[i], windup_code(i)) << i;
  EXPECT_EQ(arm_bits() & 1, 1);
  EXPECT_TRUE(scene::sounded(0xA759));
  EXPECT_EQ(word_of(4, 14), 0xFC00);
  std::vector<u16> reach;
  for (u32 n = 0; n < 88; n++) {
    scene::frame();
    ASSERT_EQ(flags(4) & 0x4000, 0x4000) << n;
    ASSERT_TRUE(drawn(code(4))) << n;
    reach.push_back(code(4));
  }
  std::vector<u16> expected = {reach_code(0), reach_code(1)};
  while (expected.size() < 88) expected.push_back(reach_code(2 + (expected.size() - 2) % 8));
  EXPECT_EQ(reach, expected);
  EXPECT_EQ(code(8), work_code(7));
  EXPECT_EQ(word_of(4, 18), 0x0507);
  for (const u32 k : {4u, 8u}) {  // the arm and its work entry: the record's x offset and size
    EXPECT_EQ(word_of(k, 12), 0x0107) << k;
    EXPECT_EQ(word_of(k, 10), 0x0303) << k;
  }
  // The 89th record ends the extension: the rest begins.
  scene::frame();
  EXPECT_EQ(arm_bits() & 1, 0);
  EXPECT_EQ(flags(4) & 0x4000, 0);
  EXPECT_EQ(byte_of(4, 30), rest_frames);
  EXPECT_EQ(ram_read32(entry(4) + 12), 0xFB00FE00u);
  EXPECT_EQ(word_of(4, 26), 0);
  EXPECT_FALSE(drawn(code(4)));
}

TEST_F(Arms, TheExtraSpritesStepEveryTenFrames) {
  set_slot_byte(25, 0x01);
  scene::frames(25);
  EXPECT_EQ(code(6), extra_code(2, 0));
  EXPECT_EQ(code(7), extra_code(2, 1));
  EXPECT_EQ(word_of(6, 14), 0x0202);
  EXPECT_EQ(word_of(7, 14), 0x0282);
  // Each sprite's x offset and size from its half of the record.
  EXPECT_EQ(word_of(6, 12), 0x0402);
  EXPECT_EQ(word_of(6, 10), 0x0101);
  EXPECT_EQ(word_of(7, 12), 0x0482);
  EXPECT_EQ(word_of(7, 10), 0x0202);
  EXPECT_TRUE(drawn(extra_code(2, 0)));
}

TEST_F(Arms, TheRestEndReleasesTheHold) {
  struct Case {
    const char* name;
    u8 rest_length;
    bool other_part_down;
    u8 other_rest;
    bool released;
  };
  const Case cases[] = {
      {"the other part down", rest_frames, true, 0, true},
      {"the other arm resting", rest_frames, false, 10, true},
      {"the other arm busy", rest_frames, false, 0, false},
      {"no rest never releases", 0, true, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.other_part_down) down_side(3);
    set_byte(4, 31, c.rest_length);
    set_byte(5, 30, c.other_rest);
    set_byte(5, 31, 0xFF);
    // The arm's extension at its last record.
    set_slot_byte(25, 0x01);
    set_byte(8, 26, 88);
    scene::frame();
    ASSERT_EQ(arm_bits() & 1, 0) << c.name;
    bool released = false;
    for (u32 n = 0; n < 6 && !released; n++) {
      scene::frame();
      released = !holding();
    }
    EXPECT_EQ(released, c.released) << c.name;
    if (c.rest_length == 0) {
      EXPECT_NE(word_of(4, 26), 0) << c.name;  // winding up again
    }
  }
}

TEST_F(Arms, TwoArmsInStepArm4ReleasesAndArm5WaitsForTheNextHold) {
  set_byte(4, 30, 1);
  set_byte(5, 30, 1);
  set_word(4, 26, 0x0505);
  scene::frame();
  EXPECT_FALSE(holding());
  EXPECT_EQ(byte_of(4, 30), 0);
  EXPECT_EQ(word_of(4, 26), 0);
  EXPECT_EQ(byte_of(5, 30), 1);
}

TEST_F(Arms, AnArmFrozenUndrawnWhenTheHoldEnds) {
  set_slot_byte(25, 0x01);
  scene::frames(5);
  const u16 reach = byte_of(8, 26);
  const u16 arm_code = code(4);
  hold(false);
  wr(body_y, body(), u16{0x3000});  // far from the waypoint: travelling
  scene::frames(3);
  EXPECT_EQ(byte_of(8, 26), reach);
  EXPECT_EQ(flags(4) & 0x4000, 0x4000);
  EXPECT_FALSE(drawn(arm_code));
  hold(true);
  scene::frame();
  EXPECT_EQ(byte_of(8, 26), reach + 1);
  EXPECT_TRUE(drawn(code(4)));
}

}  // namespace bosses1_area4_companion_test
