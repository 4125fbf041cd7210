// The area-1 boss (type 49) through the object runner, frame by frame: its
// init and arrival, the escape timer and its hand-over, the wander bursts and
// the sway, the core's protection, reserve and defeat with the dying sequence,
// the side pods and front guns, the warning and the smoke, the attacks; then
// its part objects and the flash effect.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace bosses1_area1_boss_test {

namespace scene = object_scene;

constexpr u8 type = 49;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 reserve = 0x0123;
// Entries 1 to 6's health words in the part table.
constexpr u16 health[7] = {0, 0x5FFF, reserve, 0x80, 0x81, 0x100, 0x101};

u32 slot() { return scene::slot(); }
u32 body() { return scene::body(); }
u32 entry(u32 k) { return scene::entry(k); }
u8 slot_byte(u32 o) { return ram_read8(slot() + o); }
u16 slot_word(u32 o) { return ram_read16(slot() + o); }
void set_slot_byte(u32 o, u8 v) { ram_write8(slot() + o, v); }
void set_slot_word(u32 o, u16 v) { ram_write16(slot() + o, v); }
u8 cell(u32 o) { return ram_read8(body() + o); }
void set_cell(u32 o, u8 v) { ram_write8(body() + o, v); }
u16 flags(u32 k) { return rd(body_flags, entry(k)); }
void set_flags(u32 k, u16 bits) { wr(body_flags, entry(k), static_cast<u16>(flags(k) | bits)); }
using scene::hp;
using scene::set_hp;
using scene::colour;
i16 offset_dx(u32 k) { return static_cast<i16>(0x10 * k); }
i16 offset_dy(u32 k) { return static_cast<i16>(0x08 * k); }

// Codes 0x100 + k, so that the drawn entries can be told apart.
std::vector<u16> drawn_codes() {
  std::vector<u16> out;
  for (const draw_fixture::Sprite& s : draw_fixture::emitted()) out.push_back(s.code);
  return out;
}
std::vector<u16> codes_of(const std::vector<u32>& entries) {
  std::vector<u16> out;
  for (const u32 k : entries) out.push_back(static_cast<u16>(0x100 + k));
  return out;
}

u16 turret_code(u32 i) { return static_cast<u16>(0x0900 + i); }

constexpr u16 muzzle_dx(u32 j) { return static_cast<u16>(0x400 * (j + 1)); }

void put_boss(TestRom& rom) {
  scene::put_debris_records(rom);
  std::vector<enemy_rom::TemplateRecord> parts;
  for (u32 k = 0; k < 19; k++) {
    enemy_rom::TemplateRecord r;
    r.flags = 0x8081;  // in use, rests hidden at a blast's end, class 1
    r.attribute = (k == 3 || k == 4) ? 0x2B00 : 0x2E00;
    r.code = static_cast<u16>(0x100 + k);
    if (k >= 1 && k <= 6) r.health = health[k];
    parts.push_back(r);
  }
  scene::put_type(rom, type, 0x211FA, 0x213B8, 0x20FE4, parts);
  for (u32 k = 1; k <= 18; k++) {
    rom.put16(0x21370 + 4 * (k - 1), static_cast<u16>(offset_dx(k)));
    rom.put16(0x21370 + 4 * (k - 1) + 2, static_cast<u16>(offset_dy(k)));
  }
  for (u32 k = 0; k < 17; k++) rom.put8(0x2135E + k, static_cast<u8>(0x40 + k));
  // The turrets' animation records: a code of its own each, no moves, no waits.
  for (u32 i = 0; i < 47; i++) rom.put16(0x22B0C + 8 * i, turret_code(i));
  for (u32 i = 0; i <= 18; i += 2) {
    rom.put16(0x22350 + i, static_cast<u16>(i));  // core step i lasts i + 1 frames
    rom.put16(0x22364 + i, static_cast<u16>(0x0C00 + i));
  }
  // The front guns' five muzzles: x offsets of their own, no y offset.
  for (const u32 muzzles : {0x22818u, 0x22972u})
    for (u32 j = 0; j < 5; j++) rom.put16(muzzles + 4 * j, muzzle_dx(j));
}

class Area1Boss : public testing::Test {
 protected:
  void SetUp() override { start(); }
  // leftover: a former object's byte left in the slot from +22 on.
  void start(u16 stage_loop = 0, std::vector<u8> script = {0x10, 0x00}, u8 leftover = 0) {
    TestRom rom;
    put_boss(rom);
    scene::start(rom, {.x = x0, .y = y0, .script = script});
    wr(loop, stage_loop);
    scene::begin_over(type, leftover);
  }
  // The arrival over, the motion script's mode set and both pods' timers far off.
  static void arrived() {
    ram_write16(body() + 0x210, 0);
    set_slot_word(38, 0x7000);
    set_slot_word(40, 0x7000);
  }
  static void no_ship() { enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, 0); }
  static void hit_core(u16 damage) {
    set_flags(1, body_hit_by_p1);
    set_hp(1, static_cast<u16>(hp(1) - damage));
  }
  static u32 slot_of_type(u8 t) {
    for (u32 i = 7; i < 61; i++) {
      const u32 s = task_slots.address + 64 * i;
      if ((ram_read16(s) & 0x8000) != 0 && ram_read8(s + 12) == t) return s;
    }
    return 0;
  }
};

// ---- Init and arrival ------------------------------------------------------------------

// The init's clear of the slot ends at +57: bytes +58 to +61 stay as it found them.
TEST_F(Area1Boss, TheInitLeavesTheSlotsLastBytes) {
  start(0, {0x10, 0x00}, 0xA5);
  for (u32 o = 58; o < 62; o++) EXPECT_EQ(slot_byte(o), 0xA5) << o;
}

// The init's placement of entries 1 to 18, and a frame's, stop at the body's
// end: the pool entry past its 19 entries is untouched.
TEST(Area1BossBody, NothingIsWrittenPastItsNineteenEntries) {
  TestRom rom;
  put_boss(rom);
  scene::expect_nothing_past_body(rom, {.x = x0, .y = y0}, type, 19);
}

TEST_F(Area1Boss, TheInit) {
  EXPECT_EQ(rd(boss_flags) & 1, 1);
  EXPECT_EQ(rd(tracked_boss), body());
  EXPECT_EQ(rd(area1_boss_core), body() + 32);
  EXPECT_EQ(slot_word(26), 3892);
  EXPECT_EQ(ram_read16(body() + 0x210), 792);
  EXPECT_EQ(slot_word(38), 2240);
  EXPECT_EQ(slot_word(40), 2240);
  EXPECT_EQ(rd(body_y, body()), y0 - 120);
  for (u32 k = 1; k <= 18; k++) {
    EXPECT_EQ(rd(body_x, entry(k)), static_cast<u16>(x0 + offset_dx(k))) << k;
    EXPECT_EQ(rd(body_y, entry(k)), static_cast<u16>(y0 - 120 + offset_dy(k))) << k;
  }
  // The tracker's health words: entries 1 to 6 at body + 32k + 24.
  for (u32 k = 1; k <= 6; k++) EXPECT_EQ(ram_read16(body() + 32 * k + 24), health[k]) << k;
}

TEST_F(Area1Boss, TheReserveByLoop) {
  const std::pair<u16, u16> cases[] = {{0, reserve}, {1, 0x7FFF}};
  for (const auto& [stage_loop, expected] : cases) {
    start(stage_loop);
    EXPECT_EQ(hp(2), expected) << stage_loop;
  }
}

TEST_F(Area1Boss, OnlyTheArrivalsEntriesAreDrawnUntilItEnds) {
  const std::vector<u16> arrival = codes_of({13, 12, 11, 10, 9, 8, 2, 1, 0});
  const std::vector<u16> all = codes_of({13, 12, 11, 10, 9, 8, 7, 4, 3, 6, 5, 18, 17, 14, 15, 2, 1, 0});
  for (u32 f = 1; f < 792; f++) {
    scene::frame();
    ASSERT_EQ(drawn_codes(), arrival) << f;
  }
  EXPECT_EQ(rd(body_y, body()), y0 - 120);
  scene::frame();
  EXPECT_EQ(drawn_codes(), all);
  EXPECT_EQ(rd(body_y, body()), y0);
  EXPECT_EQ(rd(body_y, entry(7)), static_cast<u16>(y0 + offset_dy(7)));
  EXPECT_EQ(colour(12), 0x2D);
  EXPECT_EQ(colour(13), 0x2D);
}

// ---- The escape timer ------------------------------------------------------------------

TEST_F(Area1Boss, TheEscapeTimerWarnsThenHandsTheCoreOver) {
  set_slot_word(38, 0x7FFF);
  set_slot_word(40, 0x7FFF);
  for (u32 f = 1; f < 3893; f++) {
    scene::frame();
    ASSERT_FALSE(scene::sounded(0xB37A)) << f;
  }
  scene::frame();
  EXPECT_TRUE(scene::sounded(0xB37A));
  EXPECT_EQ(slot_word(26), 3360);
  EXPECT_EQ(slot_byte(25) & 1, 1);
  for (u32 f = 3894; f < 7254; f++) scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0u);
  // From frame 7254 on, every frame: a hit for the ship in play, and in phase 0
  // the health back at 0x5FFF.
  for (u32 f = 7254; f < 7257; f++) {
    scene::frame();
    EXPECT_EQ(enemy_rom::points(0), 0x10u * (f - 7253)) << f;
    EXPECT_EQ(hp(1), 0x5FFF) << f;
  }
}

TEST_F(Area1Boss, TheEscapeTimerHandsNothingWithoutAShipAndStopsWhileFrozen) {
  arrived();
  set_slot_word(26, 0);
  set_slot_byte(25, 1);
  no_ship();
  scene::frame();
  EXPECT_EQ(flags(1) & 0x1800, 0);
  EXPECT_EQ(hp(1), 0x5FFF);
  set_slot_word(26, 5);
  wr(objects_frozen, u16{1});
  scene::frames(3);
  EXPECT_EQ(slot_word(26), 5);
}

// ---- Wander and sway -------------------------------------------------------------------

TEST_F(Area1Boss, ABurstByWhereTheHullStands) {
  struct Case {
    u16 x;
    u8 made;  // the bursts made before
    u8 direction;
    u8 burst;
  };
  // The random table of the scene is 0s: a burst of 64 + bursts / 4.
  const Case cases[] = {{0x3BFF, 0, 0, 64 + 16 - 1}, {0x3C00, 0, 32, 64 - 1}, {0x3C00, 40, 32, 64 + 10 - 1}};
  for (const Case& c : cases) {
    start();
    arrived();
    set_slot_byte(36, 1);
    set_cell(0x196, c.made);
    wr(body_x, body(), c.x);
    scene::frame();
    EXPECT_EQ(rd(body_direction, body()) & 0x3F, c.direction) << c.x;
    EXPECT_EQ(slot_byte(22), c.burst) << c.x;
  }
}

TEST_F(Area1Boss, TheSpeedRampsAndAPauseFollows) {
  struct Case {
    u8 burst;
    std::vector<u8> speeds;
  };
  // Up by the frames into the burst, to 5 over its first twelve frames, down by
  // the frames left (the later test holds).
  const Case cases[] = {{20, {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0}},
                        {40, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5, 5, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.burst});
    start();
    arrived();
    set_slot_byte(36, 1);
    set_slot_byte(22, c.burst);
    set_cell(0x197, 0);
    std::vector<u8> speeds;
    for (u32 f = 0; f < c.speeds.size(); f++) {
      scene::frame();
      speeds.push_back(rd(body_speed, body()));
    }
    EXPECT_EQ(speeds, c.speeds);
  }
  // The first burst's end: a pause of 32 frames.
  start();
  arrived();
  set_slot_byte(36, 1);
  set_slot_byte(22, 20);
  scene::frames(20);
  EXPECT_EQ(slot_byte(23), 32);
  EXPECT_EQ(cell(0x196), 1);
  scene::frames(32);
  EXPECT_EQ(slot_byte(22), 0);
  EXPECT_EQ(slot_byte(23), 0);
}

TEST_F(Area1Boss, TheBurstCountStopsAt56) {
  arrived();
  set_slot_byte(36, 1);
  set_slot_byte(22, 1);
  set_cell(0x196, 56);
  scene::frame();
  EXPECT_EQ(cell(0x196), 56);
  EXPECT_EQ(slot_byte(23), 32);
}

TEST_F(Area1Boss, TheSwayAfterAStop) {
  arrived();
  set_slot_word(46, 16);
  std::vector<i16> o1;
  for (u32 f = 0; f < 18; f++) {
    scene::frame();
    o1.push_back(static_cast<i16>(slot_word(50)));  // o2 = m + the o1 applied
  }
  // Direction byte 0xD0 after the hold: s = -1. Out for 8 frames, back for 8,
  // then still; standing, the chain brings o1 back to m = 0 every frame.
  const std::vector<i16> expected = {-6, -6, -6, -6, -6, -6, -6, -6, 6, 6, 6, 6, 6, 6, 6, 6, 0, 0};
  EXPECT_EQ(o1, expected);
  EXPECT_EQ(slot_word(46), 0);
}

TEST_F(Area1Boss, MovingSteadilyTheOffsetsTrailTheHull) {
  start(0, {0xC0, 0x04, 0x00, 0x00});  // speed 4 along +x for ever: 32 units a frame
  arrived();
  u32 moved_sounds = 0;
  for (u32 f = 0; f < 6; f++) {
    scene::frame();
    moved_sounds += scene::sounded(0xA752);
  }
  EXPECT_EQ(moved_sounds, 1u);  // the first movement's sound, once
  EXPECT_EQ(slot_byte(62), 0x08);  // its mark alone
  EXPECT_EQ(static_cast<i16>(slot_word(56)), -32);
  for (u32 i = 0; i < 4; i++) EXPECT_EQ(static_cast<i16>(slot_word(48 + 2 * i)), -32 * static_cast<i16>(i + 1)) << i;
  EXPECT_EQ(slot_word(46), 16);
}

TEST_F(Area1Boss, NoSwayStartsWhileO4IsSetAt16) {
  arrived();
  set_slot_word(46, 16);
  set_slot_word(54, 0x0010);
  scene::frame();
  EXPECT_EQ(slot_word(46), 16);
}

TEST_F(Area1Boss, TheOffsetsByFrameCountBit2AndADestroyedPod) {
  arrived();
  // The offset each entry takes, by frame_count bit 2 clear and set (0: none);
  // o1..o4 = 1, 2, 3, 4 before the frame, m = 0.
  constexpr i16 taken[19][2] = {{0, 0}, {2, 2}, {2, 2}, {1, 2}, {2, 1}, {4, 3}, {3, 4}, {1, 2}, {2, 1}, {2, 1},
                                {1, 2}, {1, 1}, {0, 0}, {0, 0}, {3, 4}, {4, 3}, {3, 3}, {4, 3}, {3, 4}};
  for (const bool pod_down : {false, true}) {
    for (const u16 frame : {u16{0}, u16{4}}) {
      for (u32 i = 0; i < 4; i++) set_slot_word(48 + 2 * i, static_cast<u16>(i + 1));
      set_slot_word(46, 0);
      wr(frame_count, frame);
      ram_write8(entry(5) + 29, pod_down ? 0xFF : 0);
      ram_write8(entry(6) + 29, pod_down ? 0xFF : 0);
      scene::frame();
      for (u32 k = 1; k < 19; k++) {
        // A destroyed side pod takes o3 in both columns.
        const i16 offset = pod_down && (k == 5 || k == 6) ? 3 : taken[k][frame == 4 ? 1 : 0];
        EXPECT_EQ(rd(body_x, entry(k)), static_cast<u16>(x0 + offset_dx(k) + offset))
            << frame << " " << pod_down << " " << k;
      }
    }
  }
  // The chain after it: o1 = m, o2 = m + o1 ... (m = 0: the old o1..o3).
  EXPECT_EQ(slot_word(48), 0);
  EXPECT_EQ(slot_word(50), 1);
  EXPECT_EQ(slot_word(52), 2);
  EXPECT_EQ(slot_word(54), 3);
}

TEST_F(Area1Boss, LeavingTheViewAfterBeingInsideClearsTheStage) {
  arrived();
  scene::frame();
  EXPECT_EQ(cell(0x110), 0xFF);
  wr(body_x, body(), u16{0x7000});
  scene::frame();
  EXPECT_EQ(rd(stage_clear_flag), 1);
}

// ---- Hits and defeat -------------------------------------------------------------------

TEST_F(Area1Boss, PhaseZeroResetsTheCoreOnEveryHit) {
  arrived();
  hit_core(0x7000);
  scene::frame();
  EXPECT_EQ(hp(1), 0x5FFF);
  EXPECT_EQ(colour(1), 0x2E ^ 0x31);
  EXPECT_EQ(colour(16), 0x2E ^ 0x31);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
}

// A core brought to 0 exactly stands: the reserve takes over only from a negative health.
TEST_F(Area1Boss, ACoreAtZeroStands) {
  arrived();
  set_slot_byte(24, 1);
  set_hp(1, 0x0020);
  hit_core(0x20);
  scene::frame();
  EXPECT_EQ(hp(1), 0);
  EXPECT_EQ(hp(2), health[2]);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
}

TEST_F(Area1Boss, TheReserveTakesOverThenNoShipKeepsTheCoreAtOne) {
  start(1);
  arrived();
  set_slot_byte(24, 1);
  set_hp(1, 0x0010);
  hit_core(0x20);
  scene::frame();
  EXPECT_EQ(hp(1), 0x7FFF);
  EXPECT_EQ(hp(2), 0);
  no_ship();
  set_hp(1, 0x0010);
  hit_core(0x20);
  scene::frame();
  EXPECT_EQ(hp(1), 1);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
}

TEST_F(Area1Boss, APodsTimerPaysTheShipsInPlay) {
  struct Pod {
    u32 pod, turret, timer;
    u8 gun_bit;
    u32 effects[2];  // kinds 2 and 3
    u16 headings[5];  // three of 0x18012500, two of 0x18012507
    u32 child_offset;
    u16 wreck_attribute;
  };
  const Pod pods[] = {
      {5, 17, 38, 0x08, {0x05000200, 0x054001C0}, {0x183F, 0x153A, 0x1932, 0x103D, 0x0E36}, 0xFFFFFC00, 0x2E14},
      {6, 18, 40, 0x04, {0x05400400, 0x05000440}, {0x1802, 0x1308, 0x190E, 0x1005, 0x0E0B}, 0x00000400, 0x2E10},
  };
  for (const Pod& p : pods) {
    SCOPED_TRACE(p.pod);
    start();
    arrived();
    set_slot_word(p.timer, 1);
    wr(random_state, u16{0});
    scene::frame();
    // Five debris bursts, each drawing five kinds, and three bytes for each of
    // the 20 pieces the pool takes.
    EXPECT_EQ(rd(random_state), 5 * 5 + 20 * 3);
    EXPECT_EQ(ram_read8(entry(p.pod) + 29), 0xFF);
    EXPECT_EQ(ram_read8(entry(p.turret) + 28), 0xFF);
    EXPECT_EQ(slot_byte(24), 1);
    EXPECT_EQ(slot_byte(25) & 0x0C, p.gun_bit);
    EXPECT_EQ(enemy_rom::points(0), 0x1500u);
    EXPECT_TRUE(scene::sounded(0x6237));
    // The wreck: the attribute and code alone, the record's size and offsets kept.
    EXPECT_EQ(scene::picture(entry(p.pod)), (scene::Picture{p.wreck_attribute, 0x0A5C, 0x0101, 0, 0}));
    // The pool's 20 pieces, of kind 0 from the pod in its normal colour.
    const u16 x = rd(body_x, entry(p.pod)), y = rd(body_y, entry(p.pod));
    EXPECT_TRUE(scene::debris_are(scene::debris_of(20, {0, 0x2E, x, y})));
    EXPECT_EQ(flags(p.pod) & body_hittable, 0);
    const std::vector<scene::Effect> effects = {{0x8002, entry(p.pod), p.effects[0]},
                                                {0x8003, entry(p.pod), p.effects[1]}};
    EXPECT_EQ(scene::effects(), effects);
    // The pod's child, then its five blast children.
    std::vector<enemy_rom::Spawned> spawned;
    for (const enemy_rom::Spawned& o : enemy_rom::spawned())
      if (o.start_long >> 24 == 0x18) spawned.push_back(o);  // not the boss's own slot
    ASSERT_EQ(spawned.size(), 6u);
    EXPECT_EQ(spawned[0].start_long, 0x18010300u);
    EXPECT_EQ(spawned[0].parent, entry(p.pod));
    EXPECT_EQ(spawned[0].mode, 0xFFFE);
    EXPECT_EQ(spawned[0].offset, p.child_offset);
    EXPECT_EQ(spawned[0].pickup, 0);  // no drop, no debris
    EXPECT_EQ(spawned[0].debris, 0);
    for (u32 i = 0; i < 5; i++) {
      EXPECT_EQ(spawned[1 + i].start_long, i < 3 ? 0x18012500u : 0x18012507u) << i;
      EXPECT_EQ(spawned[1 + i].heading, p.headings[i]) << i;
      EXPECT_EQ(spawned[1 + i].parent, entry(p.pod)) << i;
    }
  }
}

// A side pod (5, 6) or front gun (3, 4) brought to 0 exactly stands: only a
// negative health destroys it, on the hit that takes it there.
TEST_F(Area1Boss, APodOrGunAtZeroStands) {
  for (const u32 k : {5u, 6u, 3u, 4u}) {
    SCOPED_TRACE(k);
    start();
    arrived();
    set_slot_byte(25, 0x0C);
    set_slot_word(42, 0x0300);
    set_slot_word(44, 0x0300);
    set_cell(0x050, 0xC0);
    set_flags(k, body_hit_by_p1);
    set_hp(k, 0);
    scene::frame();
    EXPECT_NE(ram_read8(entry(k) + 29), 0xFF);
    EXPECT_EQ(enemy_rom::points(0), 0x10u);  // the hit alone
    set_flags(k, body_hit_by_p1);
    set_hp(k, 0xFFFF);
    scene::frame();
    EXPECT_EQ(ram_read8(entry(k) + 29), 0xFF);
    EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x20, 0x1500));
  }
}

TEST_F(Area1Boss, AFrontGunShotDownLeavesItsWreckEffectsAndBlasts) {
  struct Gun {
    u32 gun, hatch, out;
    u8 active_bit, turn_bit;  // slot byte +25, body byte +0x050
    u16 wreck_code;
    u32 effects[3];  // kinds 2, 3 and 2
    u16 headings[4];
  };
  const Gun guns[] = {
      {3, 14, 42, 0x08, 0x40, 0x0A69, {0x02000280, 0x03000440, 0x028004C0}, {0x0A38, 0x0A28, 0x0A18, 0x0A08}},
      {4, 15, 44, 0x04, 0x80, 0x0A75, {0x02000200, 0x03000280, 0x02800300}, {0x0A08, 0x0A18, 0x0A28, 0x0A38}},
  };
  // Both guns' blast children: two of 0x18012500 and two of 0x18012507 at these offsets.
  const u32 offsets[4] = {0x02000200, 0x01FFFE00, 0xFE000200, 0xFDFFFE00};
  for (const Gun& g : guns) {
    SCOPED_TRACE(g.gun);
    start();
    arrived();
    set_slot_byte(25, 0x0C);
    set_slot_word(g.out, 0x0300);
    set_cell(0x050, 0xC0);
    set_flags(g.gun, body_hit_by_p1);
    set_hp(g.gun, 0x8000);
    wr(random_state, u16{0});
    scene::frame();
    EXPECT_EQ(rd(random_state), 5 * 5 + 20 * 3);  // five debris bursts, as a pod's
    const u16 hatch_x = static_cast<u16>(x0 + offset_dx(g.hatch) + 0x600);
    EXPECT_EQ(ram_read8(entry(g.gun) + 29), 0xFF);
    EXPECT_EQ(ram_read8(entry(g.hatch) + 28), 0xFF);
    EXPECT_EQ(rd(body_x, entry(g.hatch)), hatch_x);
    EXPECT_EQ(flags(g.gun) & body_hittable, 0);
    EXPECT_EQ(slot_byte(25), 0x0C & ~g.active_bit);
    EXPECT_EQ(cell(0x050), 0xC0 & ~g.turn_bit);
    EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, 0x1500));
    EXPECT_TRUE(scene::sounded(0x6237));
    const std::vector<scene::Effect> effects = {{0x8002, entry(g.gun), g.effects[0]},
                                                {0x8003, entry(g.gun), g.effects[1]},
                                                {0x8002, entry(g.gun), g.effects[2]}};
    EXPECT_EQ(scene::effects(), effects);
    // The wrecked gun, and the pool's 20 pieces of kind 0 from it in its own colour.
    EXPECT_EQ(scene::picture(entry(g.gun)), (scene::Picture{0x2E10, g.wreck_code, 0x0403, 0xF800, 0xFA00}));
    const u16 x = rd(body_x, entry(g.gun)), y = rd(body_y, entry(g.gun));
    EXPECT_TRUE(scene::debris_are(scene::debris_of(20, {0, 0x2E, x, y})));
    // The gun's child at its way out, then its four blast children.
    std::vector<enemy_rom::Spawned> spawned;
    for (const enemy_rom::Spawned& o : enemy_rom::spawned())
      if (o.start_long >> 24 == 0x18) spawned.push_back(o);
    ASSERT_EQ(spawned.size(), 5u);
    EXPECT_EQ(spawned[0].start_long, 0x18010300u);
    EXPECT_EQ(spawned[0].parent, entry(g.gun));
    EXPECT_EQ(spawned[0].mode, 0);
    EXPECT_EQ(spawned[0].offset, 0x03000000u);
    EXPECT_EQ(spawned[0].pickup, 0);
    EXPECT_EQ(spawned[0].debris, 0);
    for (u32 i = 0; i < 4; i++) {
      EXPECT_EQ(spawned[1 + i].start_long, i < 2 ? 0x18012500u : 0x18012507u) << i;
      EXPECT_EQ(spawned[1 + i].heading, g.headings[i]) << i;
      EXPECT_EQ(spawned[1 + i].offset, offsets[i]) << i;
      EXPECT_EQ(spawned[1 + i].parent, entry(g.gun)) << i;
    }
  }
}

// The defeat's colours reach entries 0 to 16 alone: on a frozen frame, when the
// pods do not set their turrets' colours after it, a turret keeps its own.
TEST_F(Area1Boss, AFrozenDefeatLeavesTheTurretsColours) {
  arrived();
  set_slot_byte(24, 1);
  set_hp(2, 0);
  set_hp(1, 0x0010);
  hit_core(0x20);
  const u8 turret_colour = colour(17);
  wr(objects_frozen, u16{1});
  scene::frame();
  ASSERT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(colour(0), 0x40);
  EXPECT_EQ(colour(17), turret_colour);
}

TEST_F(Area1Boss, TheDefeatAndTheDyingSequence) {
  arrived();
  set_slot_byte(24, 1);
  set_hp(2, 0);
  set_slot_byte(25, 0x04);  // gun 4 active and still standing
  set_hp(1, 0x0010);
  hit_core(0x20);
  const u8 turret_colour = colour(17);
  ASSERT_EQ(flags(7) & body_script_running, 0);
  wr(random_state, u16{0});
  scene::frame();
  // Entries 3 to 6 run their scripts on; entry 7 is not one of them.
  for (u32 k = 3; k <= 6; k++) EXPECT_NE(flags(k) & body_script_running, 0) << k;
  EXPECT_EQ(flags(7) & body_script_running, 0);
  // The core's 32 debris bursts of kinds 4 and 5, each drawing five kinds, and
  // four bytes for each of the 20 pieces the pool takes (kinds 4 and 5 pick a
  // sprite); then both front guns' five bursts. The count's low byte wraps alone.
  EXPECT_EQ(rd(random_state), (32 * 5 + 20 * 4 + 2 * 5 * 5) & 0xFF);
  EXPECT_TRUE(scene::debris_are(scene::debris_of(20, {4, 0x2E, rd(body_x, entry(1)), rd(body_y, entry(1))})));
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(ram_read8(entry(1) + 28), 0xFF);
  EXPECT_EQ(slot_word(36), 284);
  // The defeat's colours from the ROM bytes for entries 0 to 16; the turrets keep theirs.
  EXPECT_EQ(colour(0), 0x40);
  EXPECT_EQ(colour(17), turret_colour);
  EXPECT_EQ(enemy_rom::points(0), 0x00100010u);  // the hit, then the kill
  EXPECT_EQ(hp(5), health[5]);  // the pods are not handed to the ships
  EXPECT_EQ(hp(6), health[6]);
  EXPECT_TRUE(scene::sounded(0xA736));
  EXPECT_EQ(rd(fade_source), 0x21314u);  // the defeat's fade
  EXPECT_EQ(rd(ground_scroll_speed), 0);
  // Both front guns destroyed in the same frame, credited to the ship in play
  // (no points once the boss is beaten).
  EXPECT_EQ(ram_read8(entry(3) + 29), 0xFF);
  EXPECT_EQ(ram_read8(entry(4) + 29), 0xFF);
  EXPECT_EQ(slot_byte(25) & 0x04, 0);
  EXPECT_EQ(rd(body_sprite_code, entry(4)), 0x0A75);
  const u32 sequence = slot_of_type(0x6A);
  ASSERT_NE(sequence, 0u);
  EXPECT_EQ(ram_read32(sequence + 12), 0x6A000001u);
  EXPECT_EQ(ram_read16(sequence + 10), 0x0800);
  EXPECT_EQ(ram_read32(sequence + 32), rd(body_position, entry(2)));
  // With the core gone its hole is drawn: 0xE00 left of and 0xC00 above entry 0
  // (emitted in pixels, a 64th of a position).
  std::vector<draw_fixture::Sprite> hole;
  for (const draw_fixture::Sprite& s : draw_fixture::emitted())
    if (s.code == 0x1149) hole.push_back(s);
  EXPECT_EQ(hole, (std::vector<draw_fixture::Sprite>{{0x2E10, 0x1149, static_cast<u16>((rd(body_x, body()) - 0xE00) >> 6),
                                                      static_cast<u16>((rd(body_y, body()) - 0xC00) >> 6), 0x0606}}));
  // The dying frames.
  for (u32 f = 1; f < 284; f++) {
    wr(ground_scroll_speed, u16{0x20});
    if (f == 100) wr(area1_boss_core, u32{0});
    scene::frame();
    ASSERT_EQ(rd(ground_scroll_speed), 0) << f;
    ASSERT_EQ((flags(0) & body_script_running) != 0, f >= 100) << f;
    ASSERT_EQ(rd(stage_clear_flag), 0) << f;
  }
  scene::frame();
  EXPECT_EQ(rd(stage_clear_flag), 1);
}

TEST_F(Area1Boss, TheDyingSequenceClearsTheScreen) {
  arrived();
  set_slot_byte(24, 1);
  set_hp(2, 0);
  set_hp(1, 0x0010);
  hit_core(0x20);
  scene::frame();
  // An enemy entry of another object in pool A.
  const u32 other = body_pool_a + 32 * 40;
  ram_write16(other, 0xA000);
  ram_write16(other + 24, 0x2000);
  scene::frame();
  EXPECT_EQ(ram_read16(other + 24), 0x1000);
  EXPECT_EQ(ram_read16(other) & 0x1800, 0x1800);
}

TEST_F(Area1Boss, TheWarningKeepsAHitCore) {
  arrived();
  set_hp(2, 0);
  set_hp(1, 0x2000);
  wr(frame_count, u16{0x10});
  set_slot_byte(24, 1);
  struct Case {
    bool hit;
    u8 expected;
  };
  // A hit this frame leaves the core at 0x2E ^ 0x31; without one it rests at 0x2E.
  const Case cases[] = {{false, 0x35}, {true, 0x1F}};
  for (const Case& c : cases) {
    wr(body_attributes_high, entry(1), u8{0x2E});
    if (c.hit) hit_core(0);
    wr(frame_count, u16{0x10});
    const u32 pieces = scene::debris_pieces();
    scene::frame();
    // The warning's sound and one burst of five debris pieces on its first frame alone.
    EXPECT_EQ(sound_requests::heard(0xBB7B), !c.hit);
    EXPECT_EQ(scene::debris_pieces() - pieces, c.hit ? 0u : 5u);
    // The burst's pieces, from entry 0 in its colour before the warning's.
    EXPECT_TRUE(scene::debris_are(scene::debris_of(5, {0, 0x2E, rd(body_x, body()), rd(body_y, body())})));
    EXPECT_EQ(colour(1), c.expected);
    EXPECT_EQ(colour(0), 0x35);
    EXPECT_EQ(colour(7), 0x35);
    EXPECT_EQ(colour(16), 0x35);
    EXPECT_EQ(colour(17), 0x2E);  // the turrets keep theirs
  }
  EXPECT_TRUE((slot_byte(62) & 2) != 0);
  // Off the blink's frames the boss's own seventeen entries take their colours back, the turrets still theirs.
  wr(frame_count, u16{0x12});
  scene::frame();
  EXPECT_NE(colour(0), 0x35);
  EXPECT_EQ(colour(17), 0x2E);
}

TEST_F(Area1Boss, NoWarningAt0x2FFF) {
  arrived();
  set_hp(2, 0);
  set_hp(1, 0x2FFF);
  set_slot_byte(24, 1);
  wr(frame_count, u16{0x10});
  scene::frame();
  EXPECT_EQ(slot_byte(62) & 2, 0);
  EXPECT_EQ(colour(0), 0x2E);
}

TEST_F(Area1Boss, TheSmokeThresholdsSeveralInOneFrame) {
  arrived();
  set_hp(2, 0);
  set_hp(1, 0x4000);  // below 0x5661, 0x4CC8 and 0x432F
  scene::frame();
  const std::vector<scene::Effect> first = {{0x8002, entry(1), 0xFAFFFB00},
                                            {0x8002, entry(1), 0x00000180},
                                            {0x8002, entry(1), 0x01FFF300},
                                            {0x8002, entry(1), 0x004001C0}};
  EXPECT_EQ(scene::effects(), first);
  EXPECT_EQ(cell(0x115) & 1, 1);
  EXPECT_EQ(cell(0x114), 0xC0);
  scene::frame();
  EXPECT_EQ(scene::effects().size(), 4u);
  set_hp(1, 0x0100);
  scene::frame();
  EXPECT_EQ(cell(0x114), 0xFF);
  EXPECT_EQ(scene::effects().size(), 12u);
}

// A health at a threshold is not below it: 0x432F smokes for the first two rows only.
TEST_F(Area1Boss, TheSmokeStartsBelowItsThreshold) {
  arrived();
  set_hp(2, 0);
  set_hp(1, 0x432F);
  scene::frame();
  const std::vector<scene::Effect> two = {{0x8002, entry(1), 0xFAFFFB00}, {0x8002, entry(1), 0x00000180}};
  EXPECT_EQ(scene::effects(), two);
  EXPECT_EQ(cell(0x114), 0x80);
}

// ---- Attacks ---------------------------------------------------------------------------

// A bullet's kind and speed.
struct Shot {
  u16 kind;
  u8 speed;
  bool operator==(const Shot&) const = default;
};
void PrintTo(const Shot& s, std::ostream* os) { *os << "{kind " << s.kind << " speed " << int{s.speed} << "}"; }

class Area1BossAttacks : public Area1Boss {
 protected:
  void SetUp() override {
    Area1Boss::SetUp();
    arrived();
    enemy_rom::clear_bullets();
  }
  // Kind and speed of each bullet in use in the enemy bullet slots from..to-1.
  static std::vector<Shot> shots(u32 from = 0, u32 to = common_bullets.count) {
    std::vector<Shot> out;
    for (u32 i = from; i < to; i++) {
      const u32 b = enemy_bullets.at(i);
      if (rd(bullet_control, b) != 0) out.push_back({static_cast<u16>(rd(bullet_control, b) & bullet_kind_mask), rd(bullet_speed, b)});
    }
    return out;
  }
  // A pattern's speed with half of bullet_rank.
  static u8 speed_at(u16 rank) { return static_cast<u8>(bullet_rom::base_speed + (rank >> 1)); }
};

TEST_F(Area1BossAttacks, TheCoreStepsWithTheirDelaysPlusOne) {
  set_flags(1, body_hittable);
  set_slot_byte(24, 2);
  set_slot_word(34, 0);
  set_slot_word(32, 0);
  set_cell(0x3A, 0);
  std::vector<u16> steps;
  std::vector<u32> lengths;
  u32 last = 0;
  for (u32 f = 1; f <= 400 && steps.size() < 11; f++) {
    const u16 before = slot_word(34);
    scene::frame();
    if (slot_word(34) != before || f == 1) {
      if (!steps.empty()) lengths.push_back(f - last);
      steps.push_back(slot_word(34));
      last = f;
      set_cell(0x3A, 0);  // no volleys: the cycle alone
    }
  }
  // From 0 the step goes back to 18.
  EXPECT_EQ(steps, (std::vector<u16>{18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 18}));
  EXPECT_EQ(lengths, (std::vector<u32>{19, 17, 15, 13, 11, 9, 7, 5, 3, 1}));
  EXPECT_EQ(rd(body_sprite_code, entry(1)), 0x0C00 + 18);
}

// Step 8 loads the volleys and flips the target and bank bit alone; the final
// attack's volleys with their aim.
TEST_F(Area1BossAttacks, StepEightLoadsTheVolleysAndFlipsTheTurn) {
  struct Case {
    u8 phase, state;
    u16 volleys;
  };
  for (const Case c : {Case{1, 0x00, 0x060F}, Case{1, 0x03, 0x060F}, Case{2, 0x00, 0x1201}}) {
    SCOPED_TRACE(testing::Message() << int{c.phase} << " " << int{c.state});
    start();
    arrived();
    set_flags(1, body_hittable);
    set_cell(0x190, 0x80);
    set_slot_byte(24, c.phase);
    set_slot_byte(25, c.state);
    set_slot_word(34, 10);
    set_slot_word(32, 0);
    scene::frame();
    EXPECT_EQ(slot_word(34), 8);
    EXPECT_EQ(ram_read16(body() + 0x3A), c.volleys);
    EXPECT_EQ(slot_byte(25), c.state ^ 0x02);
    // The ship below the core: direction 16.
    if (c.phase == 2) {
      EXPECT_EQ(ram_read16(body() + 0x112), 16);
    }
  }
}

TEST_F(Area1BossAttacks, SixClosingPairsAndASingleBulletAtZero) {
  set_flags(1, body_hittable);
  set_cell(0x190, 0x80);
  set_slot_byte(24, 1);
  ram_write16(body() + 0x3A, 0x0600);
  std::vector<std::vector<u8>> volleys;
  for (u32 v = 0; v < 6; v++) {
    enemy_rom::clear_bullets();
    scene::frame();
    std::vector<u8> d;
    for (const enemy_rom::Bullet& b : enemy_rom::bullets()) {
      d.push_back(b.direction);
      EXPECT_EQ(b.kind, 11) << v;
      EXPECT_EQ(b.position, rd(body_position, entry(1))) << v;
    }
    for (const Shot& b : shots()) EXPECT_EQ(b.speed, speed_at(0)) << v;
    EXPECT_EQ(sound_requests::code(2), 0x2238) << v;
    EXPECT_EQ(cell(0x3B), 15) << v;  // the next volley's delay
    volleys.push_back(d);
    set_cell(0x3B, 0);
  }
  for (u32 v = 0; v < 6; v++) {
    const u32 m = 5 - v;
    ASSERT_EQ(volleys[v].size(), m == 0 ? 1u : 2u) << v;
    if (m != 0) {
      EXPECT_EQ(static_cast<u8>(volleys[v][0] - volleys[v][1]), static_cast<u8>(4 * m)) << v;
    }
  }
}

TEST_F(Area1BossAttacks, TheFinalAttackAlternatesTheBanksAndSkipsNine) {
  set_flags(1, body_hittable);
  set_slot_byte(24, 2);
  ram_write16(body() + 0x3A, 0x1200);
  ram_write16(body() + 0x112, 0x10);
  set_slot_byte(25, 0x02);
  u32 bank1 = 0, bank2 = 0;
  std::vector<u32> pairs;
  for (u32 v = 0; v < 18; v++) {
    const u32 m = 17 - v;
    enemy_rom::clear_bullets();
    for (u32 i = 55; i < 75; i++) ram_write16(enemy_bullets.at(i), 0);
    scene::frame();
    for (u32 i = 55; i < 65; i++) bank1 += ram_read16(enemy_bullets.at(i)) != 0;
    for (u32 i = 65; i < 75; i++) bank2 += ram_read16(enemy_bullets.at(i)) != 0;
    // Kind 1 at bullet_rank -(m + 8) on even m; the pair of kind 2 at rank + 16.
    std::vector<Shot> single;
    if (m % 2 == 0) single.push_back({1, speed_at(static_cast<u16>(-static_cast<i32>(m + 8)))});
    EXPECT_EQ(shots(55, 65), single) << m;
    std::vector<Shot> pair;
    if (m != 9) pair = {{2, speed_at(16)}, {2, speed_at(16)}};
    EXPECT_EQ(shots(), pair) << m;
    // The pair closes on the aim 0x10: 16 - (2m - 2) off it on each side.
    std::vector<u8> pair_directions;
    if (m != 9) pair_directions = {static_cast<u8>(0x10 - 16 + (2 * m - 2)), static_cast<u8>(0x10 + 16 - (2 * m - 2))};
    EXPECT_EQ(enemy_rom::bullet_directions(), pair_directions) << m;
    EXPECT_EQ(cell(0x3B), 3) << m;  // the next volley's delay
    EXPECT_EQ(sound_requests::code(2), m == 9 ? 0 : 0x2238) << m;
    pairs.push_back(static_cast<u32>(enemy_rom::bullets().size()));
    set_cell(0x3B, 0);
  }
  EXPECT_EQ(rd(bullet_rank), 0);
  EXPECT_EQ(bank1, 9u);  // m = 16, 14, ..., 0
  EXPECT_EQ(bank2, 0u);
  for (u32 v = 0; v < 18; v++) EXPECT_EQ(pairs[v], (17 - v) == 9 ? 0u : 2u) << v;
}

TEST_F(Area1BossAttacks, ThePodFansAndTheirSpeeds) {
  set_flags(5, body_hittable);
  wr(body_scroll_step_offset, entry(17), u16{22});
  set_cell(0xBA, 0);
  set_cell(0xBB, 8);
  set_cell(0xBE, 0);
  set_cell(0x54, 0x10);
  wr(bullet_rank, u16{0x1200});
  std::vector<u32> fans;
  std::vector<u8> speeds;
  for (u32 f = 0; f < 13 * 4; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    const std::vector<enemy_rom::Bullet> b = enemy_rom::bullets();
    if (b.empty()) continue;
    fans.push_back(static_cast<u32>(b.size()));
    speeds.push_back(ram_read8(common_bullets.at(0) + 26));
    for (const enemy_rom::Bullet& x : b) EXPECT_EQ(x.kind, 2);
    EXPECT_EQ(sound_requests::code(2), 0x2862);
    EXPECT_EQ(b.front().direction, static_cast<u8>(0x10 - 2 * (b.size() - 1)));
    EXPECT_EQ(b.back().direction, static_cast<u8>(0x10 + 2 * (b.size() - 1)));
  }
  EXPECT_EQ(fans, (std::vector<u32>{7, 5, 3, 1}));
  ASSERT_EQ(speeds.size(), 4u);
  // Widths 7, 5, 3, 1 at bullet_rank's low byte 3, 5, 7, 9 (its high byte kept).
  EXPECT_EQ(speeds, (std::vector<u8>{speed_at(0x1203), speed_at(0x1205), speed_at(0x1207), speed_at(0x1209)}));
  EXPECT_EQ(rd(bullet_rank), 0x1200);
  // The next stop: a width below 2 gives no volley and the animation goes on.
  enemy_rom::clear_bullets();
  scene::frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(cell(0xBB), 8);
  EXPECT_EQ(rd(body_scroll_step_offset, entry(17)), 23);
  // The animation goes on once the wait left runs out: each step its record's code.
  const u16 before = rd(body_sprite_code, entry(17));
  std::vector<u16> codes;
  for (u32 f = 0; f < 6; f++) {
    scene::frame();
    codes.push_back(rd(body_sprite_code, entry(17)));
  }
  EXPECT_EQ(codes, (std::vector<u16>{before, before, before, turret_code(24), turret_code(25), turret_code(26)}));
  // After its last record, 46, the animation starts again at record 0.
  wr(body_scroll_step_offset, entry(17), u16{46});
  wr(body_script_timer, entry(17), u16{0});
  scene::frame();
  EXPECT_EQ(rd(body_scroll_step_offset, entry(17)), 0);
  EXPECT_EQ(rd(body_sprite_code, entry(17)), turret_code(0));
}

TEST_F(Area1BossAttacks, AFrontGunComesOutAndFiresBurstsOfTwenty) {
  set_slot_byte(25, 0x08);
  std::vector<u32> shots;
  std::set<u8> aims;
  u32 out_frame = 0;
  for (u32 f = 1; f <= 0x60 + 64; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    if (out_frame == 0 && (flags(3) & body_hittable) != 0) out_frame = f;
    if (!enemy_rom::bullets().empty()) {
      // Shot n of the burst (from 0) from muzzle (19 - n) mod 5.
      const u16 x = static_cast<u16>(rd(body_x, entry(3)) + muzzle_dx((19 - static_cast<u32>(shots.size())) % 5));
      EXPECT_EQ(enemy_rom::bullets().front().position, u32{x} << 16 | rd(body_y, entry(3))) << f;
      shots.push_back(f);
      EXPECT_EQ(enemy_rom::bullets().front().kind, 0) << f;
      EXPECT_EQ(sound_requests::code(2), 0x2860) << f;
    }
  }
  EXPECT_EQ(out_frame, 0x60u);
  EXPECT_EQ(slot_word(42), 0x600);
  ASSERT_EQ(shots.size(), 20u);
  for (u32 i = 1; i < 20; i++) EXPECT_EQ(shots[i] - shots[i - 1], 3u) << i;
  EXPECT_EQ(cell(0x7B), 20);
  EXPECT_EQ(cell(0x190) & 0x80, 0x80);
  // After the pause each muzzle aims at the ship from its own place, and the
  // next burst's shots go along their muzzle's aim.
  set_cell(0x7E, 10);  // gun 3's pause
  set_cell(0x1B5, 0xA5);  // the byte after gun 3's five muzzle aims
  u32 n = 0;
  for (u32 f = 0; f < 200 && n < 20; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    if (enemy_rom::bullets().empty()) continue;
    const u16 x = static_cast<u16>(rd(body_x, entry(3)) + muzzle_dx((19 - n) % 5));
    const u16 y = rd(body_y, entry(3));
    u8 aim = 0;
    on_fiber::run([&] { aim = static_cast<u8>(direction_to_target_ship<version_us>(x, y, scene::slot()).direction); });
    EXPECT_EQ(enemy_rom::bullets().front().direction, aim) << n;
    aims.insert(aim);
    n++;
  }
  EXPECT_EQ(n, 20u);
  EXPECT_GE(aims.size(), 3u);  // the muzzles' aims differ
  EXPECT_EQ(cell(0x1B5), 0xA5);
}

TEST_F(Area1BossAttacks, TheGunOutSecondWaitsForTheFirstBurst) {
  set_slot_byte(25, 0x0C);
  set_flags(3, body_hittable);
  set_slot_word(44, 0x5F0);
  scene::frame();
  EXPECT_EQ(cell(0x50) & 0x40, 0x40);  // gun 4 waits
  // Gun 4's shots start 0x200 lower than its muzzles.
  const u16 gun4_y = static_cast<u16>(rd(body_y, entry(4)) + 0x200);
  u32 released = 0, first_gun4_shot = 0, gun3_shots = 0;
  for (u32 f = 2; f <= 80; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    if (released == 0 && (cell(0x50) & 0x40) == 0) released = f;
    for (const enemy_rom::Bullet& b : enemy_rom::bullets()) {
      if ((b.position & 0xFFFF) == gun4_y) {
        if (first_gun4_shot == 0) first_gun4_shot = f;
      } else if (released == 0) {
        gun3_shots++;
      }
    }
  }
  EXPECT_EQ(gun3_shots, 20u);
  EXPECT_NE(released, 0u);
  EXPECT_GT(first_gun4_shot, released);
}

TEST_F(Area1BossAttacks, ThePursuitShotEveryThirdMovingFrame) {
  set_slot_byte(25, 0x01);
  set_slot_byte(36, 1);
  std::vector<u32> shots;
  for (u32 f = 1; f <= 12; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    for (const enemy_rom::Bullet& b : enemy_rom::bullets())
      if (b.kind == 7) shots.push_back(f);
    if (!shots.empty() && shots.back() == f) {
      // At bullet_rank 0x1F, put back after it.
      EXPECT_EQ(rd(bullet_speed, common_bullets.at(0)), speed_at(0x1F));
      EXPECT_EQ(rd(bullet_rank), 0);
      EXPECT_EQ(sound_requests::code(2), 0x286A);
    }
  }
  ASSERT_GE(shots.size(), 2u);
  for (u32 i = 1; i < shots.size(); i++) EXPECT_EQ(shots[i] - shots[i - 1], 3u);
}

// ---- Part objects and the flash effect -------------------------------------------------

// The slot as scene::begin leaves it, with some of its words set before the first run.
void begin_with(u8 t, u8 flags_byte, const std::vector<std::pair<u32, u16>>& words) {
  const u32 s = scene::slot();
  for (u32 b = 0; b < task_slots.size; b += 2) ram_write16(s + b, 0);
  wr(task_status, s, static_cast<u16>(0x8000 | 12));
  wr(object_type, s, t);
  wr(object_flags, s, flags_byte);
  for (const auto& [offset, value] : words) ram_write16(s + offset, value);
  draw_fixture::new_frame();
  on_fiber::run([s] { run_object<version_us>(s); });
}

class Area1BossParts : public testing::Test {
 protected:
  static inline std::optional<fence::Fence> past_body;
  static constexpr u32 boss = 0x104000;
  void start(u8 t, u32 init, u8 object_flags = 0) {
    TestRom rom;
    scene::put_type(rom, t, init, 0x13A66, 0x13A2E,
                    {{.flags = 0x8000, .attribute = 0x2E00}, {.flags = 0x8000, .x_offset = 0x10, .health = 0x0080}});
    scene::start(rom, {});
    wr(tracked_boss, boss);
    wr(body_x, boss + 4 * 32, u16{0x3000});
    wr(body_y, boss + 4 * 32, u16{0x1000});
    wr(scroll_base, u16{0x0100});
    wr(rank_effective, u8{3});
    past_body = scene::fence_past_body(2);
    begin_with(t, object_flags, {{48, 0x0EFE}});
  }
};

TEST_F(Area1BossParts, TheInits) {
  struct Case {
    u32 init;
    u16 variant;
    u16 x;
    u16 y;
    u32 script;
  };
  const Case cases[] = {{0x20E52, 2, 0x2E00, 0x1500, 0x20EB4},
                        {0x20E5C, 2, 0x2E00, 0x1500, 0x20EB4},
                        {0x20EB8, 3, 0x1600, 0x3100, 0x20F0C},
                        {0x20F12, 3, 0x0C00, 0x3100, 0x20F0C}};
  for (const Case& c : cases) {
    start(0x60, c.init);
    EXPECT_TRUE(past_body->intact()) << std::hex << c.init;  // two entries alone
    const u32 s = scene::slot();
    EXPECT_EQ(ram_read16(s + 42), c.variant) << std::hex << c.init;
    EXPECT_EQ(rd(body_x, scene::body()), c.x) << std::hex << c.init;
    EXPECT_EQ(rd(body_y, scene::body()), c.y) << std::hex << c.init;
    EXPECT_EQ(ram_read32(s + 18), c.script) << std::hex << c.init;
    EXPECT_EQ(ram_read8(s + 63), 1);
    EXPECT_EQ(rd(body_x_offset, scene::entry(1)), 0x210);
    EXPECT_EQ(ram_read8(scene::entry(1) + 25), 0x80 - 3);
    if (c.init == 0x20E52) {
      EXPECT_EQ(ram_read16(s + 48), 0x0FFE);
    }
    if (c.init == 0x20E5C) {
      EXPECT_EQ(ram_read16(s + 48), 0);
    }
  }
}

TEST(Area1BossFlash, FifteenRecordsThenTheEnd) {
  TestRom rom;
  scene::put_type(rom, 0x61, 0x230DE, 0x23146, 0x07F000, {{}, {}, {}, {}});
  for (u32 k = 0; k < 16; k++) {
    const u32 r = 0x231FE + 20 * k;
    rom.put16(r, static_cast<u16>(0x0500 + k));
    rom.put16(r + 2, 0x0202);
    for (u32 e = 0; e < 4; e++) rom.put32(r + 4 + 4 * e, (e << 24) | k);
  }
  scene::start(rom, {});
  wr(area1_boss_core, u32{0x103834});
  const fence::Fence past = scene::fence_past_body(4);  // the init clears four entries alone
  begin_with(0x61, 0, {{46, 0x0820}, {50, 0x2000}, {52, 0x1800}});
  EXPECT_EQ(ram_read16(scene::entry(0) + 26), 0x0820);
  const u16 attributes[4] = {0x3C30, 0x3C34, 0x3C3C, 0x3C38};
  for (u32 e = 0; e < 4; e++) EXPECT_EQ(rd(body_attributes, scene::entry(e)), attributes[e]) << e;
  EXPECT_EQ(rd(body_x, scene::entry(3)), 0x2000);
  EXPECT_TRUE(past.intact());  // four entries alone
  for (u32 k = 0; k < 15; k++) {
    scene::frame();
    const std::vector<draw_fixture::Sprite> b = draw_fixture::list_b();
    ASSERT_EQ(b.size(), 4u) << k;
    EXPECT_EQ(b[0].code, 0x0500 + k);
    for (u32 e = 0; e < 4; e++) EXPECT_EQ(rd(body_offsets, scene::entry(e)), (e << 24) | k) << k << ' ' << e;
    EXPECT_TRUE(past.intact()) << k;  // four entries alone
    EXPECT_EQ(rd(area1_boss_core) == 0, k == 14) << k;
  }
  scene::frame();
  EXPECT_TRUE(draw_fixture::list_b().empty());
  EXPECT_TRUE(scene::ended());
}

}  // namespace bosses1_area1_boss_test
