// The area-4 boss through the object runner, frame by frame: the init, the
// waypoints and the hold at waypoint 4 while tracked_companion is set, the
// sway and the trailing history, the activation, the time limit, the four
// pools, the warning and damage effects, the kill and the wreck; the guns,
// cannons, launcher, the animated parts and the overlays.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/startup/object_helpers.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/boss_twins.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace bosses1_area4_boss_test {

namespace scene = object_scene;
using scene::set_slot_byte;
using scene::set_slot_word;
using scene::slot_byte;
using scene::slot_word;

constexpr u8 type = 62;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 pool = 30288;
constexpr u16 fourth = 0x1000;
constexpr u8 gun_pause = 10;
constexpr u8 cannon_pause = 20;
constexpr u8 normal[27] = {0x30, 0x29, 0x32, 0x29, 0x32, 0x32, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29,
                           0x34, 0x34, 0x32, 0x32, 0x29, 0x29, 0x29, 0x29, 0x32, 0x32, 0x29, 0x29, 0x29};

u32 body() { return scene::body(); }
u32 entry(u32 k) { return scene::entry(k); }
using scene::byte_of;
using scene::word_of;
u32 long_of(u32 k, u32 o) { return ram_read32(entry(k) + o); }
using scene::set_byte;
using scene::set_word;
void set_long(u32 k, u32 o, u32 v) { ram_write32(entry(k) + o, v); }
using scene::hp;
using scene::set_hp;
using scene::colour;
using scene::code;
u16 offset_dx(u32 k) { return static_cast<u16>(0x10 * k); }
u16 offset_dy(u32 k) { return static_cast<u16>(0x08 * k); }
u32 muzzle(u32 rounded) { return 0x00400000u * (rounded / 4) + 0x40u; }

constexpr u8 jitter_byte(u32 i) { return static_cast<u8>(i % 2 == 0 ? i : 0x100 - i); }
constexpr i16 jitter_step(u32 i) { return static_cast<i16>(8 * static_cast<i8>(jitter_byte(i))); }

void put_boss(TestRom& rom) {
  // The part records of entries 0-26 end at the init's header word; the last
  // twelve entries take what follows (the header, the offsets), as in the game.
  const std::vector<enemy_rom::TemplateRecord> parts = boss_twins::area4_parts();
  scene::put_debris_records(rom);
  scene::put_type(rom, type, 0x2440E, 0x24582, 0x24118, parts);
  rom.put16(0x2440C, 38);  // 39 entries
  for (u32 k = 1; k <= 38; k++) {
    rom.put16(0x24476 + 4 * (k - 1), offset_dx(k));
    rom.put16(0x24476 + 4 * (k - 1) + 2, offset_dy(k));
  }
  // Every waypoint where the boss is reached at once.
  for (u32 i = 0; i < 5; i++) {
    rom.put16(0x2473E + 4 * i, x0);
    rom.put16(0x2473E + 4 * i + 2, static_cast<u16>(y0 + 0x0A00));
  }
  for (u32 r = 0; r < 64; r += 4) rom.put32(0xDECA + r, muzzle(r));
  for (u32 i = 0; i < 6; i++) rom.put16(0x25014 + 2 * i, static_cast<u16>(0x0A00 + i));
  for (u32 i = 0; i < 8; i++) {
    rom.put16(0x25020 + 2 * i, static_cast<u16>(0x0B00 + i));
    rom.put16(0x2543A + 2 * i, static_cast<u16>(0x0C00 + i));
    rom.put16(0x254A4 + 8 * i, static_cast<u16>(0x0D00 + i));
    rom.put16(0x254A4 + 8 * i + 2, static_cast<u16>(0x100 * i));
    rom.put16(0x254A4 + 8 * i + 4, 0x0080);
    rom.put16(0x254A4 + 8 * i + 6, 0x0202);
  }
}

std::vector<u32> slots_of_type(u8 t) {
  std::vector<u32> out;
  for (u32 i = 7; i < 61; i++) {
    const u32 s = task_slots.address + 64 * i;
    if (s != scene::slot() && (ram_read16(s) & 0x8000) != 0 && ram_read8(s + 12) == t) out.push_back(s);
  }
  return out;
}
void free_slots_of_type(u8 t) {
  for (const u32 s : slots_of_type(t)) ram_write16(s, 0);
}
u32 pairs_in_queue() {
  u32 n = 0;
  for (u32 i = 0; i < 16; i++) n += ram_read32(pair_queue.address + 8 * i) != 0;
  return n;
}

// The speeds of the bullets of the kind in the common bullet slots, in slot order.
std::vector<u8> bullet_speeds(u16 kind) {
  std::vector<u8> out;
  for (u32 i = 0; i < common_bullets.count; i++) {
    const u32 b = enemy_bullets.at(i);
    if (rd(bullet_control, b) != 0 && (rd(bullet_control, b) & bullet_kind_mask) == kind) out.push_back(rd(bullet_speed, b));
  }
  return out;
}
// A pattern's speed with half of the bullet_rank the shot was fired at.
constexpr u8 speed_at(u16 rank) { return static_cast<u8>(bullet_rom::base_speed + (rank >> 1)); }

class Area4Boss : public testing::Test {
 protected:
  void SetUp() override { start(); }
  // leftover: a former object's byte left in the slot's bytes +22 on (0: none).
  // jitter: the random table at 0x3C98 of the wreck's shake given its bytes (else all 0).
  static void start(u8 leftover = 0, bool jitter = false) {
    TestRom rom;
    put_boss(rom);
    if (jitter)
      for (u32 i = 0; i < 0x100; i++) rom.put8(0x3C98 + i, jitter_byte(i));
    scene::start(rom, {.x = x0, .y = y0});
    wr(scroll_base, u16{0});
    wr(tracked_companion, u32{0});
    if (leftover != 0)
      scene::begin_over(type, leftover);
    else
      scene::begin(type);
  }
  // The companion seen, then gone: the boss is active.
  static void activate() {
    wr(tracked_companion, u32{0x103000});
    scene::frame();
    wr(tracked_companion, u32{0});
    scene::frame();
  }
  // Sway word +30 so that the next frame's sway is 0.
  static void no_sway() { set_slot_word(30, 0x3F); }
  static void hit(u32 k, u16 damage) {
    wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | body_hit_by_p1));
    set_hp(k, static_cast<u16>(hp(k) - damage));
  }
  static void last_pool() {
    set_slot_word(50, 0);
    set_slot_word(54, 0);
    set_word(1, 26, 0);
  }
  static void no_ship() { enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, 0); }
  static void kill() {
    activate();
    last_pool();
    set_hp(0, 4);
    hit(0, 8);
    wr(random_state, u16{0});
    scene::frame();
  }
};

// ---- Init and travel -------------------------------------------------------------------

TEST_F(Area4Boss, TheInit) {
  EXPECT_EQ(rd(boss_flags) & 1, 1);
  EXPECT_EQ(rd(tracked_boss), body());
  EXPECT_EQ(slot_word(26), 10080);
  EXPECT_EQ(slot_byte(45), 12);
  EXPECT_EQ(slot_byte(39), 12);
  EXPECT_EQ(slot_byte(22), 3);
  EXPECT_EQ(slot_word(50), pool);
  EXPECT_EQ(slot_word(54), pool);
  EXPECT_EQ(word_of(1, 26), fourth);
  for (u32 k = 1; k <= 26; k++) EXPECT_EQ(rd(body_position, entry(k)), rd(body_position, body())) << k;
}

// The init's clear of the slot ends at +57: bytes +58 to +61 stay as it found them.
TEST_F(Area4Boss, TheInitLeavesTheSlotsLastBytes) {
  start(0xA5);
  for (u32 o = 58; o < 62; o++) EXPECT_EQ(slot_byte(o), 0xA5) << o;
}

// The init's copy of entry 0's place into entries 1 to 26, and a frame's
// placement of entries 1 to 38, stop at the body's end: the pool entry past
// its 39 entries is untouched.
TEST(Area4BossBody, NothingIsWrittenPastItsThirtyNineEntries) {
  TestRom rom;
  put_boss(rom);
  scene::expect_nothing_past_body(rom, {.x = x0, .y = y0}, type, 39);
}

TEST_F(Area4Boss, TheWaypointOrderAndTheHoldAtFour) {
  std::vector<u8> order = {slot_byte(22)};
  const auto run = [&](u32 n) {
    for (u32 f = 0; f < n; f++) {
      no_sway();
      scene::frame();
      if (slot_byte(22) != order.back()) order.push_back(slot_byte(22));
    }
  };
  run(3);  // leg start, reach, turn: on to 4
  EXPECT_EQ(order, (std::vector<u8>{3, 4}));
  wr(tracked_companion, u32{0x103000});
  run(20);
  EXPECT_EQ(order.back(), 4);
  EXPECT_EQ(slot_byte(25) & 0x20, 0x20);  // reached, held
  EXPECT_EQ(slot_byte(24), 0);
  wr(tracked_companion, u32{0});
  run(15);
  EXPECT_EQ(order, (std::vector<u8>{3, 4, 0, 1, 2, 1, 2}));
}

TEST_F(Area4Boss, TheReachWindowAfterTheMove) {
  struct Case {
    i16 ex;
    u16 ey;
    bool reached;
  };
  for (const Case c : {Case{-0x200, 0xA00, true}, Case{-0x201, 0xA00, false}, Case{0x1FF, 0xA00, true},
                       Case{0x200, 0xA00, false}, Case{0, 0x800, true}, Case{0, 0x7FF, false},
                       Case{0, 0xBFF, true}, Case{0, 0xC00, false}}) {
    scene::frame();  // the leg start
    // The waypoint's y is read with scroll_base: the difference counts it.
    wr(scroll_base, u16{0x0100});
    set_byte(0, 26, 0);
    wr(body_x, body(), static_cast<u16>(x0 - c.ex));
    wr(body_y, body(), static_cast<u16>(y0 + 0x0A00 - c.ey - 0x0100));
    no_sway();
    scene::frame();
    EXPECT_EQ((slot_byte(25) & 0x20) != 0, c.reached) << c.ex << " " << c.ey;
    EXPECT_EQ(slot_byte(24), c.reached ? 1 : 0) << c.ex << " " << c.ey;
    start();
  }
}

TEST_F(Area4Boss, NoSteeredMoveOnALegsFirstFrameOrTheTurningFrame) {
  // Waypoint 3 far below: each steered frame moves entry 0 down by its speed.
  set_byte(0, 26, 0x20);
  wr(body_y, body(), u16{0x0100});
  const auto step = [] {
    const u16 y = rd(body_y, body());
    no_sway();
    scene::frame();
    return static_cast<u16>(rd(body_y, body()) - y);
  };
  EXPECT_EQ(step(), 0);  // the leg's first frame
  EXPECT_NE(step(), 0);
  EXPECT_NE(step(), 0);
  set_slot_byte(24, 1);
  EXPECT_EQ(step(), 0);  // the turning frame
  EXPECT_EQ(step(), 0);  // the next leg's first frame
  EXPECT_NE(step(), 0);
}

// ---- Sway and history ------------------------------------------------------------------

TEST_F(Area4Boss, TheSwayOver128Frames) {
  struct Case {
    u16 w;
    i16 s;
  };
  for (const Case c : {Case{1, -1}, Case{31, -31}, Case{32, -32}, Case{33, -31}, Case{63, -1}, Case{64, 0},
                       Case{65, 1}, Case{96, 32}, Case{127, 1}, Case{0, 0}}) {
    set_slot_word(30, static_cast<u16>((c.w - 1) & 0x7F));
    const u16 x = rd(body_x, body());
    scene::frame();
    EXPECT_EQ(static_cast<i16>(rd(body_x, body()) - x), c.s) << c.w;
    EXPECT_EQ(slot_word(30), c.w);
  }
  // Over the whole 128 frames it goes out 16 pixels and comes back.
  set_slot_word(30, 0);
  const u16 start_x = rd(body_x, body());
  int lowest = 0;
  for (u32 f = 0; f < 128; f++) {
    scene::frame();
    lowest = std::min(lowest, static_cast<int>(static_cast<i16>(rd(body_x, body()) - start_x)));
  }
  EXPECT_EQ(rd(body_x, body()), start_x);
  EXPECT_EQ(lowest, -16 * 64);
}

TEST_F(Area4Boss, TheHistoryShiftsAndEachEntryTakesItsLong) {
  struct Row {
    u8 entry;  // 0: entry 0's sprite offsets
    u8 k_clear, k_set;
  };
  const Row rows[] = {
      {14, 0, 0}, {15, 0, 0}, {16, 0, 0}, {17, 0, 0}, {20, 0, 1}, {21, 1, 0}, {10, 1, 2}, {18, 1, 2},
      {11, 2, 1}, {19, 2, 1}, {0, 2, 3},  {3, 3, 2},  {1, 3, 4},  {2, 4, 3},  {26, 3, 3}, {25, 4, 4},
      {24, 5, 5}, {8, 4, 5},  {12, 4, 5}, {9, 5, 4},  {13, 5, 4}, {4, 5, 6},  {6, 5, 6},  {5, 6, 5},
      {7, 6, 5},
  };
  for (const u16 frame : {0x00, 0x04}) {
    scene::frame();  // the leg's first frame: no steered move
    // D1..D6; D4's y half carries into x for any entry below y 0x1000.
    const u32 d[7] = {0, 0x00100010, 0x00200020, 0x00300030, 0x0000F000, 0x00500050, 0x00600060};
    for (u32 j = 0; j < 3; j++) {
      set_long(1 + j, 16, d[1 + 2 * j]);
      set_long(1 + j, 20, d[2 + 2 * j]);
    }
    set_slot_word(30, 0);  // a sway of -1
    wr(frame_count, frame);
    scene::frame();
    const u32 h[7] = {0xFFFF0000u, d[1], d[2], d[3], d[4], d[5], d[6]};
    // The shift: D0 is the new D1, D5 the new D6.
    for (u32 j = 0; j < 3; j++) {
      EXPECT_EQ(long_of(1 + j, 16), h[2 * j]) << j;
      EXPECT_EQ(long_of(1 + j, 20), h[2 * j + 1]) << j;
    }
    const u32 base = rd(body_position, body());
    for (const Row& r : rows) {
      const u32 dk = h[frame ? r.k_set : r.k_clear];
      if (r.entry == 0) {
        EXPECT_EQ(long_of(0, 12), 0xFE00FE00u + dk) << frame;
        continue;
      }
      const u32 placed = base + (static_cast<u32>(offset_dx(r.entry)) << 16) + offset_dy(r.entry);
      EXPECT_EQ(rd(body_position, entry(r.entry)), placed + dk) << frame << " " << int{r.entry};
    }
    // The packed sum: entry 8 (D4 with bit 2 clear) has its x one higher.
    if (frame == 0) {
      EXPECT_EQ(rd(body_x, entry(8)), static_cast<u16>(rd(body_x, body()) + offset_dx(8) + 1));
    }
    // Entries outside the table (22, 23, 27-38) keep their offsets alone.
    for (u32 k = 22; k < 39; k++) {
      if (k == 24) k = 27;
      EXPECT_EQ(rd(body_position, entry(k)), base + (static_cast<u32>(offset_dx(k)) << 16) + offset_dy(k))
          << frame << " " << k;
    }
    start();
  }
}

// ---- Activation and the time limit --------------------------------------------------------

TEST_F(Area4Boss, ActiveOnlyOnceTheCompanionWasSeenAndGone) {
  for (u32 f = 0; f < 10; f++) {
    hit(0, 0x100);
    hit(4, 0x100);
    scene::frame();
  }
  EXPECT_EQ(slot_byte(25) & 0x04, 0);
  EXPECT_EQ(hp(0), pool);  // refilled every frame
  EXPECT_EQ(hp(4), 0x7FFF);
  EXPECT_EQ(slot_word(26), 10080);
  wr(tracked_companion, u32{0x103000});
  scene::frames(3);
  EXPECT_EQ(slot_byte(25) & 0x06, 0x02);
  wr(tracked_companion, u32{0});
  scene::frame();
  EXPECT_EQ(slot_byte(25) & 0x14, 0x14);
  hit(0, 0x100);
  scene::frame();
  EXPECT_EQ(hp(0), pool - 0x100);
  EXPECT_EQ(slot_word(26), 10079);
}

TEST_F(Area4Boss, TheTimeLimitEmptiesAPoolAtEachExpiry) {
  activate();
  EXPECT_EQ(slot_word(26), 10080);
  scene::frames(10080);
  EXPECT_EQ(slot_word(26), 0);
  EXPECT_EQ(hp(0), pool);
  // Frozen frames are not counted.
  wr(objects_frozen, u16{1});
  scene::frames(3);
  EXPECT_EQ(slot_word(26), 0);
  wr(objects_frozen, u16{0});
  scene::frame();  // the 10081st counted frame: the first expiry
  EXPECT_EQ(slot_word(26), 3360);
  EXPECT_EQ(slot_word(50), 0);  // the second pool taken
  EXPECT_EQ(byte_of(20, 28), 0xFF);
  scene::frames(3360);
  EXPECT_EQ(slot_word(26), 0);
  EXPECT_EQ(slot_word(54), pool);
  scene::frame();  // 3361 frames later
  EXPECT_EQ(slot_word(54), 0);
  scene::frame();  // then every frame
  EXPECT_EQ(word_of(1, 26), 0);
  EXPECT_EQ(slot_word(26), 0);
  // With no ship in play nothing is forced.
  start();
  activate();
  no_ship();
  set_slot_word(26, 0);
  scene::frame();
  EXPECT_EQ(slot_word(26), 3360);
  EXPECT_EQ(slot_word(50), pool);
}

TEST_F(Area4Boss, ThePairAt10070AlsoWhileFrozen) {
  set_slot_word(26, 10070);
  scene::frame();
  EXPECT_EQ(pairs_in_queue(), 1u);
  EXPECT_EQ(ram_read32(pair_queue.address), body());
  wr(objects_frozen, u16{1});
  scene::frames(20);
  EXPECT_EQ(pairs_in_queue(), 16u);  // a full queue drops the pair
}

// ---- Pools ----------------------------------------------------------------------------------

TEST_F(Area4Boss, TheDamageTransferAndThePoolChanges) {
  struct Case {
    const char* name;
    std::vector<std::pair<u8, u16>> hits;  // entry, damage
    u16 health_before;
    u16 health_after;
    u16 second_after;
    bool reset;  // the collectors back at 0x7FFF
  };
  const Case cases[] = {
      {"one collector", {{20, 0x100}}, 0x1000, 0x0F00, pool, true},
      {"5 before 20", {{20, 0x200}, {5, 0x100}}, 0x1000, 0x0F00, pool, true},
      {"4 first", {{21, 0x300}, {4, 0x10}}, 0x1000, 0x0FF0, pool, true},
      {"a negative collector", {{4, 0x8001}}, 0x1000, pool, 0, false},
      {"exactly 0 keeps the pool", {{5, 0x100}}, 0x0100, 0, pool, true},
      {"below 0 changes it", {{5, 0x101}}, 0x0100, pool, 0, false},
      {"entry 0 alone", {{0, 0x20}}, 0x1000, 0x0FE0, pool, true},
  };
  for (const Case& c : cases) {
    start();
    activate();
    set_hp(0, c.health_before);
    for (const auto& [k, damage] : c.hits) hit(k, damage);
    scene::frame();
    EXPECT_EQ(hp(0), c.health_after) << c.name;
    EXPECT_EQ(slot_word(50), c.second_after) << c.name;
    for (const u8 k : {4, 5, 20, 21}) {
      if (c.reset) {
        EXPECT_EQ(hp(k), 0x7FFF) << c.name << " " << int{k};
      }
      EXPECT_EQ(rd(body_flags, entry(k)) & 0x1800, 0) << c.name;
    }
  }
}

TEST_F(Area4Boss, EachPoolChangeInTurn) {
  activate();
  set_word(6, 16, 100);  // the launcher's mode timer not due
  set_hp(0, 0x10);
  hit(0, 0x20);
  scene::frame();
  // The first: the guns are destroyed.
  EXPECT_EQ(hp(0), pool);
  EXPECT_EQ(slot_word(50), 0);
  for (const u8 k : {20, 21}) EXPECT_EQ(byte_of(k, 28), 0xFF);
  // Their wrecks: the code alone, in the hit frame's colour 0x1F; the records'
  // size and offsets kept.
  EXPECT_EQ(scene::picture(entry(20)), (scene::Picture{0x1F00, 0x0E0B, 0x0101, 0, 0}));
  EXPECT_EQ(scene::picture(entry(21)), (scene::Picture{0x1F00, 0x0E0F, 0x0101, 0, 0}));
  EXPECT_EQ(scene::effects(), (std::vector<scene::Effect>{{0x8000, entry(20), 0}, {0x8000, entry(21), 0}}));
  const std::vector<u32> blasts = slots_of_type(0x18);
  ASSERT_EQ(blasts.size(), 2u);
  std::vector<std::pair<u32, u32>> blast_starts;  // type long, parent
  for (const enemy_rom::Spawned& b : scene::started())
    if (b.start_long >> 24 == 0x18) blast_starts.push_back({b.start_long, b.parent});
  EXPECT_EQ(blast_starts, (std::vector<std::pair<u32, u32>>{{0x18000500, entry(20)}, {0x18000500, entry(21)}}));
  EXPECT_TRUE(scene::sounded(0x6256));
  EXPECT_EQ(byte_of(26, 20), 0x6C - 1);  // the launcher's wait, already counting
  // The third pool, the fourth, then with no ship health 1.
  set_hp(0, 0x10);
  hit(0, 0x20);
  scene::frame();
  EXPECT_EQ(hp(0), pool);
  EXPECT_EQ(slot_word(54), 0);
  set_hp(0, 0x10);
  hit(0, 0x20);
  scene::frame();
  EXPECT_EQ(hp(0), fourth);
  EXPECT_EQ(word_of(1, 26), 0);
  no_ship();
  set_hp(0, 0x10);
  hit(0, 0x20);
  scene::frame();
  EXPECT_EQ(hp(0), 1);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
}

TEST_F(Area4Boss, TheWarningAndTheDamageEffectsOfTheLastPool) {
  activate();
  last_pool();
  struct Case {
    u16 health;
    std::vector<scene::Effect> effects;
    bool warning;
  };
  const scene::Effect a{0x8002, entry(1), 0x00000800}, b{0x8002, entry(1), 0xFB3FFEC0},
      c{0x8002, entry(1), 0xFFBFF680};
  const Case cases[] = {
      {22716, {}, false}, {22715, {a, b}, false}, {15144, {}, false},
      {15143, {c, b}, false}, {7572, {}, false},  {7571, {b, b}, true},
  };
  for (const Case& k : cases) {
    for (u32 i = 0; i < 40; i++) ram_write16(effect_pool.address + 32 * i, 0);
    set_hp(0, k.health);
    scene::frame();
    EXPECT_EQ(scene::effects(), k.effects) << k.health;
    EXPECT_EQ(scene::sounded(0xBB7B), k.warning) << k.health;
    if (k.warning) {
      EXPECT_EQ(code(0), 0x0831);
    }
  }
  // All three in one frame; the warning sounds once; the colour on 2 frames in 16.
  start();
  activate();
  last_pool();
  set_hp(0, 100);
  wr(frame_count, u16{0x20});
  scene::frame();
  EXPECT_EQ(scene::effects().size(), 6u);
  EXPECT_EQ(slot_byte(56) & 7, 7);
  EXPECT_TRUE(scene::sounded(0xBB7B));
  EXPECT_EQ(slot_byte(62), 0x02);  // the warning's mark alone
  for (u32 k = 0; k < 27; k++) EXPECT_EQ(colour(k), 0x35) << k;
  scene::frame();  // frame_count 0x21: still a warning frame
  EXPECT_FALSE(scene::sounded(0xBB7B));
  EXPECT_EQ(colour(0), 0x35);
  scene::frame();  // 0x22: normal colours
  for (u32 k = 0; k < 27; k++) EXPECT_EQ(colour(k), normal[k]) << k;
  // A hit on a warning frame: the normal colours first, then the flash.
  wr(frame_count, u16{0x30});
  scene::frame();
  wr(frame_count, u16{0x30});
  hit(0, 1);
  scene::frame();
  for (u32 k = 0; k < 27; k++) EXPECT_EQ(colour(k), 0x1F) << k;  // each normal colour XOR its flash
  // With a reserve left neither shows.
  start();
  activate();
  set_hp(0, 100);
  wr(frame_count, u16{0x20});
  scene::frame();
  EXPECT_TRUE(scene::effects().empty());
  EXPECT_FALSE(scene::sounded(0xBB7B));
  EXPECT_EQ(colour(0), 0x30);
}

// ---- Kill and wreck ------------------------------------------------------------------------

TEST_F(Area4Boss, TheKill) {
  kill();
  EXPECT_EQ(rd(boss_flags) & 3, 3);
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, 0x440000));
  for (const u8 k : {0, 4, 5}) EXPECT_EQ(byte_of(k, 28), 0xFF) << int{k};
  for (const u8 k : {0, 4, 5, 20, 21}) EXPECT_EQ(rd(body_flags, entry(k)) & 0x6000, 0) << int{k};
  EXPECT_EQ(rd(body_flags, body()) & body_script_running, body_script_running);
  EXPECT_EQ(rd(body_attributes, body()), 0);
  EXPECT_TRUE(scene::sounded(0xA235));
  EXPECT_EQ(rd(fade_state), 0x000C);
  EXPECT_EQ(rd(fade_source), 0x24D1Cu);  // the defeat's fade
  EXPECT_EQ(scene::debris_pieces(), 20u);  // eight bursts of five into a pool of 20
  // Each burst draws five kinds, and each of the 20 pieces the pool takes three bytes.
  EXPECT_EQ(rd(random_state), 8 * 5 + 20 * 3);
  EXPECT_TRUE(scene::debris_are(scene::debris_of(20, {0, 0x29, rd(body_x, entry(1)), rd(body_y, entry(1))})));
  const std::vector<u32> sequence = slots_of_type(0x6A);
  ASSERT_EQ(sequence.size(), 1u);
  EXPECT_EQ(ram_read32(sequence[0] + 32), rd(body_position, body()));
  // The wreck sprite follows the parts; entry 0 itself is not drawn.
  const std::vector<draw_fixture::Sprite> sprites = draw_fixture::emitted();
  ASSERT_FALSE(sprites.empty());
  EXPECT_EQ(sprites.back(), (draw_fixture::Sprite{0x2930, 0x116D, static_cast<u16>((rd(body_x, body()) - 0x800) >> 6),
                                                  static_cast<u16>((rd(body_y, body()) - 0x800) >> 6), 0x0404}));
}

// The dying shake, with its debris, while the wreck count is below 214 after
// its step: on the frame it reaches 213, not on the one it reaches 214.
TEST_F(Area4Boss, TheWreckShakesUntilItsCountReaches214) {
  kill();
  for (const auto& [before, pieces] : {std::pair{u16{212}, true}, std::pair{u16{213}, false}}) {
    set_slot_word(52, before);
    for (u32 k = 0; k < debris_pool.count; k++) ram_write16(debris_pool.at(k), 0);
    wr(frame_count, u16{0x100});
    scene::frame();
    EXPECT_EQ(slot_word(52), before + 1);
    // A burst of kind 4, then one of kind 0, from entry 0 in the shaking
    // palette of the moment, 0x29 (the shake's random bytes are 0 here).
    std::vector<scene::DebrisFrom> debris;
    if (pieces) {
      const u16 x = rd(body_x, body()), y = rd(body_y, body());
      debris = scene::debris_of(5, {4, 0x29, x, y});
      for (u32 i = 0; i < 5; i++) debris.push_back({0, 0x29, x, y});
    }
    EXPECT_TRUE(scene::debris_are(debris)) << before;
  }
}

// A shaking wreck frame moves entries 1 to 38 from their places by 8 x two
// random bytes each (x, then y), then entry 0; the pool entry past them stays.
TEST_F(Area4Boss, TheWreckShakesItsEntriesOneToThirtyEight) {
  start(0, true);
  kill();
  const u32 past = rd(body_position, entry(39));
  wr(random_state, u16{0});
  scene::frame();
  const u16 x = static_cast<u16>(rd(body_x, body()) - jitter_step(77));
  const u16 y = static_cast<u16>(rd(body_y, body()) - jitter_step(78));
  for (u32 k = 1; k <= 38; k++) {
    EXPECT_EQ(rd(body_x, entry(k)), static_cast<u16>(x + offset_dx(k) + jitter_step(2 * k - 1))) << k;
    EXPECT_EQ(rd(body_y, entry(k)), static_cast<u16>(y + offset_dy(k) + jitter_step(2 * k))) << k;
  }
  EXPECT_EQ(rd(body_position, entry(39)), past);
}

TEST_F(Area4Boss, TheWreckDriftsFadesAndClearsTheStageOnce) {
  kill();
  for (u32 n = 1; n < 256; n++) scene::frame();
  wr(fade_state, u16{5});
  EXPECT_EQ(slot_word(52), 255);
  scene::frame();
  EXPECT_EQ(rd(fade_state), 0);
  EXPECT_EQ(rd(body_speed, body()), 2);
  // It heads for the point 0x2800, 0x1E00: from 0x100 or 1 left of it along +x,
  // from 1 above it along +y.
  const std::pair<u32, u8> heads[] = {{0x27001E00, 0}, {0x27FF1E00, 0}, {0x28001DFF, 16}};
  for (const auto& [from, direction] : heads) {
    wr(body_position, body(), from);
    scene::frame();
    EXPECT_EQ(rd(body_direction, body()), direction) << std::hex << from;
  }
  for (u32 n = 260; n < 304; n++) scene::frame();
  EXPECT_EQ(rd(stage_clear_flag), 0);
  scene::frame();
  EXPECT_EQ(rd(stage_clear_flag), 1);
  EXPECT_FALSE(scene::ended());
  wr(stage_clear_flag, u16{0});
  // No jitter and no second stage clear after.
  for (u32 n = 0; n < 40; n++) {
    scene::frame();
    ASSERT_EQ(rd(stage_clear_flag), 0);
    for (u32 k = 1; k < 39; k++) {
      ASSERT_EQ(rd(body_x, entry(k)), static_cast<u16>(rd(body_x, body()) + offset_dx(k))) << k;
      ASSERT_EQ(rd(body_y, entry(k)), static_cast<u16>(rd(body_y, body()) + offset_dy(k))) << k;
    }
  }
}

// ---- Guns ----------------------------------------------------------------------------------

class Area4BossGuns : public Area4Boss {
 protected:
  void SetUp() override {
    Area4Boss::SetUp();
    activate();
    // Player 1 straight below gun 20.
    enemy_rom::place_ship(p1_ship, rd(body_x, entry(20)), static_cast<u16>(rd(body_y, entry(20)) + 0x1000));
    // Gun 21 stays out of it.
    set_byte(21, 29, 0xFF);
  }
};

TEST_F(Area4BossGuns, TheSpriteFollowsTheRoundedTargetOnStepFramesOnly) {
  set_slot_byte(32, 0);
  set_slot_byte(33, 1);
  set_byte(20, 27, 40);  // turning toward 16 the short way, down
  set_byte(20, 30, 0xFF);  // no shot in this test
  for (u32 f = 0; f < 18; f++) {
    scene::frame();
    const u8 steps = static_cast<u8>(f / 6 + 1);
    EXPECT_EQ(byte_of(20, 27), 40 - steps) << f;
    EXPECT_EQ(code(20), 0x3080 + 16) << f;
  }
  // A poked sprite stays until the next step frame.
  scene::frame();  // a step frame
  set_word(20, 4, 0x1234);
  scene::frames(5);
  EXPECT_EQ(code(20), 0x1234);
  scene::frame();
  EXPECT_EQ(code(20), 0x3090);
}

TEST_F(Area4BossGuns, AnAlignedGunFiresOneFanThenPauses) {
  set_slot_byte(32, 0);
  set_slot_byte(33, 1);
  set_byte(20, 27, 16);
  set_byte(20, 30, 0);
  wr(bullet_rank, u16{0x10});
  enemy_rom::clear_bullets();
  scene::frame();
  EXPECT_EQ(bullet_speeds(10), std::vector<u8>(16, speed_at(0xFFFB)));  // the fan's own rank
  const std::vector<enemy_rom::Bullet> fan = enemy_rom::take_bullets(10);
  ASSERT_EQ(fan.size(), 16u);
  for (u32 i = 0; i < 16; i++) {
    EXPECT_EQ(fan[i].direction, 2 * i) << i;
  }
  EXPECT_TRUE(scene::sounded(0x2238));
  EXPECT_EQ(rd(bullet_rank), 0x10);
  EXPECT_EQ(slot_byte(33), 0);
  EXPECT_EQ(byte_of(20, 30), 3);
  // The next step frame: the pause, no shot.
  scene::frames(6);
  EXPECT_TRUE(enemy_rom::take_bullets(10).empty());
  EXPECT_EQ(slot_byte(33), 1);
  EXPECT_EQ(byte_of(20, 30), gun_pause);
  // The aimed step after the pause fires again.
  scene::frames(12);
  EXPECT_EQ(enemy_rom::take_bullets(10).size(), 16u);
}

TEST_F(Area4BossGuns, AFanOutsideTheFireZoneIsLostAndTheNextStepPauses) {
  set_slot_byte(32, 0);
  set_slot_byte(33, 1);
  set_byte(20, 27, 16);
  set_byte(20, 30, 0);
  wr(objects_frozen, u16{1});  // outside the fire zone while frozen
  scene::frame();
  wr(objects_frozen, u16{0});
  EXPECT_TRUE(enemy_rom::take_bullets(10).empty());
  EXPECT_EQ(slot_byte(33), 0);
  scene::frames(6);
  EXPECT_TRUE(enemy_rom::take_bullets(10).empty());
  EXPECT_EQ(slot_byte(33), 1);
  EXPECT_EQ(byte_of(20, 30), gun_pause);
}

TEST_F(Area4BossGuns, AnInactiveGunOnlyShowsItsDirection) {
  start();
  set_slot_byte(32, 0);
  set_slot_byte(33, 0);
  set_byte(20, 27, 30);
  scene::frame();
  EXPECT_EQ(code(20), 0x3080 + 32);
  EXPECT_EQ(byte_of(20, 27), 30);
  EXPECT_TRUE(enemy_rom::take_bullets(10).empty());
  EXPECT_EQ(slot_byte(33), 0);
}

// ---- Cannons ---------------------------------------------------------------------------------

TEST_F(Area4Boss, TheCannonsVolleysOf13Then9) {
  const struct {
    u32 cannon, other;
    u32 muzzle;
    u16 side;  // the type-0x40 object's placement word
  } cannons[] = {{4, 5, 0xFBBFFF80, 1}, {5, 4, 0xFBC00080, 0}};
  for (const auto& c : cannons) {
    SCOPED_TRACE(c.cannon);
    start();
    activate();
    set_byte(c.other, 28, 0xFF);  // the other cannon off: only this one counts
    set_byte(20, 29, 0xFF);       // and the guns out of it
    set_byte(21, 29, 0xFF);
    wr(tracked_companion, u32{0x103000});  // the launcher still
    // Before the second pool is in use the cannon stays closed.
    scene::frame();
    EXPECT_EQ(code(c.cannon), 0x085E);
    EXPECT_TRUE(enemy_rom::take_bullets(5).empty());
    set_slot_word(50, 0);
    std::vector<u32> shots;
    for (u32 f = 0; f < 110; f++) {
      free_slots_of_type(0x40);
      scene::frame();
      const std::vector<u8> speeds = bullet_speeds(5);
      const std::vector<enemy_rom::Bullet> b = enemy_rom::take_bullets(5);
      if (b.empty()) {
        EXPECT_EQ(code(c.cannon), 0x085E) << f;
        continue;
      }
      ASSERT_EQ(b.size(), 1u) << f;
      EXPECT_EQ(b[0].direction, 0x20);
      EXPECT_EQ(speeds, std::vector<u8>{speed_at(0x40)});  // the cannon's own rank
      EXPECT_EQ(b[0].position, rd(body_position, entry(c.cannon)) + c.muzzle);
      EXPECT_EQ(code(c.cannon), 0x0AF3);
      EXPECT_TRUE(scene::sounded(0x2862)) << f;
      const std::vector<u32> tasks = slots_of_type(0x40);
      ASSERT_EQ(tasks.size(), 1u);
      EXPECT_EQ(ram_read16(tasks[0] + 14), c.side);
      shots.push_back(f);
    }
    ASSERT_GE(shots.size(), 23u);
    for (u32 i = 1; i < 23; i++) {
      const u32 gap = i == 13 || i == 22 ? cannon_pause + 3 : 3;
      EXPECT_EQ(shots[i] - shots[i - 1], gap) << i;
    }
    // Entry 24's byte +18 bit 1 switches them off.
    set_byte(24, 18, 0x02);
    scene::frames(10);
    EXPECT_TRUE(enemy_rom::take_bullets(5).empty());
  }
}

// ---- Launcher ---------------------------------------------------------------------------------

struct Launch {
  u32 frame;
  std::vector<u16> shot_words;
};
// The frames on which type-0x62 objects start and their shot words.
std::vector<Launch> launches(u32 frames) {
  std::vector<Launch> out;
  for (u32 f = 1; f <= frames; f++) {
    scene::frame();
    const std::vector<u32> s = slots_of_type(0x62);
    if (s.empty()) continue;
    Launch l{f, {}};
    if (rd(fire_off_timer) == 0) {
      EXPECT_EQ(sound_requests::code(2), 0x6884) << f;  // the launch's
    }
    for (const u32 t : s) {
      EXPECT_EQ(ram_read16(t + 50), 0xF400);
      EXPECT_EQ(ram_read16(t + 52), 0);
      EXPECT_EQ(ram_read16(t + 10), static_cast<u16>(scene::body() - body_pool_a));
      l.shot_words.push_back(ram_read16(t + 54));
      ram_write16(t, 0);
    }
    out.push_back(l);
  }
  return out;
}
const std::vector<u16> spread = {0x2001, 0x1801, 0x1001, 0x2801, 0x3001};

TEST_F(Area4Boss, TheLauncherCycleInTheMainPool) {
  const std::vector<Launch> l = launches(200);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].frame, 84u);
  EXPECT_EQ(l[0].shot_words, spread);
  EXPECT_EQ(l[1].frame, 84u + 110u);
}

TEST_F(Area4Boss, TheLauncherStepsOpensAndGlows) {
  std::vector<u16> codes;
  for (u32 f = 1; f <= 52; f++) {
    scene::frame();
    if (f % 3 == 1) codes.push_back(code(26));
  }
  // Opening 1 to 5, 24 frames of waiting, closing 4 to 0.
  EXPECT_EQ(codes, (std::vector<u16>{0xA01, 0xA02, 0xA03, 0xA04, 0xA05, 0xA05, 0xA05, 0xA05, 0xA05,
                                     0xA05, 0xA05, 0xA05, 0xA05, 0xA04, 0xA03, 0xA02, 0xA01, 0xA00}));
  EXPECT_EQ(slot_byte(46) & 0x80, 0x80);  // the glow from the closing's end
  EXPECT_EQ(byte_of(26, 20), 56);
}

TEST_F(Area4Boss, FromTheSecondPoolEvery31FramesAndSinglesByTheMode) {
  set_slot_word(50, 0);
  const std::vector<Launch> l = launches(70);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].frame, 5u);
  EXPECT_EQ(l[1].frame, 36u);
  EXPECT_EQ(l[2].frame, 67u);
  EXPECT_EQ(code(26), 0x0A00);  // the opening stays
  for (const Launch& x : l) EXPECT_EQ(x.shot_words, spread);
  set_byte(6, 18, 0x02);
  const std::vector<Launch> singles = launches(31);
  ASSERT_EQ(singles.size(), 1u);
  EXPECT_EQ(singles[0].shot_words, (std::vector<u16>{0x2000}));
}

TEST_F(Area4Boss, TheModeFlipsEvery560FramesOnceTheGunsAreGone) {
  set_slot_word(50, 0);
  set_byte(20, 28, 0xFF);
  set_word(6, 16, 1);
  scene::frame();
  EXPECT_EQ(byte_of(6, 18) & 2, 0);
  const u8 wait = byte_of(26, 20);
  scene::frame();
  EXPECT_EQ(byte_of(6, 18) & 2, 2);
  EXPECT_EQ(word_of(6, 16), 560);
  EXPECT_EQ(byte_of(26, 20), static_cast<u8>(wait + 56 - 1));  // and the launcher's count
  // Frozen, it holds.
  wr(objects_frozen, u16{1});
  scene::frames(3);
  EXPECT_EQ(word_of(6, 16), 560);
}

TEST_F(Area4Boss, NoLaunchDuringABombOrWhileTheCompanionLives) {
  set_slot_word(50, 0);
  wr(bomb_flags, u16{0x8000});
  EXPECT_TRUE(launches(40).empty());
  EXPECT_EQ(slot_word(46) & 0x8000, 0);  // the glow cleared all the same
  wr(bomb_flags, u16{0});
  wr(tracked_companion, u32{0x103000});
  const u8 wait = byte_of(26, 20);
  EXPECT_TRUE(launches(40).empty());
  EXPECT_EQ(byte_of(26, 20), wait);
}

// ---- Overlays and the animated parts -------------------------------------------------------------

TEST_F(Area4Boss, TheGlowAndFlashOverlaysThreeFramesAStep) {
  set_slot_word(46, 0x8000);
  set_slot_word(48, 0x8008);
  std::vector<u16> glow, flash;
  for (u32 f = 0; f < 27; f++) {
    set_byte(26, 20, 100);  // the launcher waits
    scene::frame();
    // The glow 0x400 left of and 0x200 above the launcher, size 0x0101 (emitted in
    // pixels, a 64th of a position); the flash at the boss moved by its frame's
    // record (x 0x100 a frame, y 0x80), size 0x0202.
    const u16 lx = static_cast<u16>(rd(body_x, entry(26)) - 0x400), ly = static_cast<u16>(rd(body_y, entry(26)) - 0x200);
    for (const draw_fixture::Sprite& s : draw_fixture::emitted())
      if (s.attribute == 0x0630) {
        glow.push_back(s.code);
        EXPECT_EQ(s, (draw_fixture::Sprite{0x0630, s.code, static_cast<u16>(lx >> 6), static_cast<u16>(ly >> 6), 0x0101})) << f;
      }
    for (const draw_fixture::Sprite& s : draw_fixture::list_a())
      if (s.attribute == 0x0630) {
        flash.push_back(s.code);
        const u16 x = static_cast<u16>(rd(body_x, body()) + 0x100 * (s.code - 0x0D00));
        EXPECT_EQ(s, (draw_fixture::Sprite{0x0630, s.code, x, static_cast<u16>(rd(body_y, body()) + 0x80), 0x0202})) << f;
      }
  }
  std::vector<u16> want_glow, want_flash;
  for (u32 f = 0; f < 27; f++) want_glow.push_back(static_cast<u16>(0x0C00 + (7 - (f / 3) % 8 + 8) % 8));
  for (u32 f = 0; f < 24; f++) want_flash.push_back(static_cast<u16>(0x0D07 - f / 3));
  EXPECT_EQ(glow, want_glow);
  EXPECT_EQ(flash, want_flash);
  EXPECT_EQ(slot_word(48), 8);  // off, ready for the next flash
  // Frozen or fire off: nothing drawn and nothing advanced.
  set_slot_word(48, 0x8008);
  for (const bool fire_off : {false, true}) {
    const u16 g = slot_word(46);
    wr(objects_frozen, static_cast<u16>(fire_off ? 0 : 1));
    wr(fire_off_timer, static_cast<u16>(fire_off ? 10 : 0));
    scene::frame();
    EXPECT_EQ(slot_word(46), g);
    EXPECT_EQ(slot_word(48), 0x8008);
    for (const draw_fixture::Sprite& s : draw_fixture::emitted()) EXPECT_NE(s.attribute, 0x0630);
    EXPECT_TRUE(draw_fixture::list_a().empty());
  }
}

TEST_F(Area4Boss, EntriesTwentyTwoAndThreeAnimateAndShowOnOddFrames) {
  std::vector<u16> codes;
  for (u32 f = 0; f < 4; f++) {
    wr(frame_count, static_cast<u16>(f));
    scene::frame();
    codes.push_back(code(22));
    if (f > 0) {
      EXPECT_EQ(code(23), code(22));
    }
    // The whole drawing order, 22 and 23 on odd frames only.
    std::vector<u16> order;
    for (const u32 k : {16, 17, 1, 6, 7, 22, 23, 8, 9, 14, 15, 2, 4, 5, 10, 11, 3, 18, 19, 24, 25, 26, 0, 12, 13, 20,
                        21}) {
      if ((k == 22 || k == 23) && (f & 1) == 0) continue;
      order.push_back(code(k));
    }
    std::vector<u16> drawn;
    for (const draw_fixture::Sprite& s : draw_fixture::emitted()) drawn.push_back(s.code);
    EXPECT_EQ(drawn, order) << f;
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x316, 0x0B07, 0x0B07, 0x0B06}));
}

}  // namespace bosses1_area4_boss_test
