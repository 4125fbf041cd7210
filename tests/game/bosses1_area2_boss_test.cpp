// The area-2 boss through the object runner, frame by frame: its init, the
// arrival, the time limit, the armour's damage into the hull and the three
// bars, the bar events' damage marks, the colours, the defeat and the wreck;
// the facing and the side parts; the cannons, launchers and guns.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/boss_twins.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/sound_requests.h"
#include "support/on_fiber.h"

namespace bosses1_area2_boss_test {

namespace scene = object_scene;

constexpr u8 type = 60;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 hull_health = 0x1000;
constexpr u16 second_bar = 0x2000;
constexpr u16 third_bar = 0x3000;
constexpr u8 armour[5] = {13, 12, 7, 6, 3};
constexpr u8 rest[18] = {0x30, 0x32, 0x30, 0x29, 0x30, 0x30, 0x25, 0x25, 0x32,
                         0x32, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30};
constexpr u32 facing_routines[8] = {0x27E50, 0x27E72, 0x27E94, 0x27F16, 0x27F38, 0x27F5A, 0x27FE0, 0x28078};

u32 body() { return scene::body(); }
u32 entry(u32 k) { return scene::entry(k); }
using scene::pairs_in_queue;
using scene::set_slot_byte;
using scene::slots_of_type;
using scene::set_slot_word;
using scene::slot_byte;
using scene::slot_word;
using scene::byte_of;
using scene::word_of;
using scene::set_byte;
using scene::set_word;
using scene::hp;
using scene::set_hp;
using scene::colour;
i16 offset_dx(u32 k) { return static_cast<i16>(0x10 * k); }
i16 offset_dy(u32 k) { return static_cast<i16>(0x08 * k); }
u32 mark_offset(u32 i) { return 0x01000000u * (i + 1) + 0x10u * (i + 1); }

constexpr u8 jitter_byte(u32 i) { return static_cast<u8>(i % 2 == 0 ? i : 0x100 - i); }

void put_boss(TestRom& rom) {
  // The hull at hull_health, the second bar second_bar, the third third_bar.
  const std::vector<enemy_rom::TemplateRecord> parts = boss_twins::area2_parts();
  scene::put_debris_records(rom);
  scene::put_type(rom, type, 0x26E98, 0x26FA2, 0x26BF6, parts);
  for (u32 k = 1; k <= 23; k++) {
    rom.put16(0x26F46 + 4 * (k - 1), static_cast<u16>(offset_dx(k)));
    rom.put16(0x26F46 + 4 * (k - 1) + 2, static_cast<u16>(offset_dy(k)));
  }
  for (u32 i = 0; i < 11; i++) rom.put32(0x27448 + 4 * i, mark_offset(i));
  for (u32 f = 1; f <= 8; f++) rom.put32(0x27E2C + 4 * f, facing_routines[f - 1]);
  for (u32 k = 0; k < 3; k++) {
    rom.put16(0x15246 + 8 * k + 2, static_cast<u16>(0x0300 + k));  // size
    rom.put16(0x15246 + 8 * k + 4, static_cast<u16>(0xF000 + k));  // offsets
  }
  for (u32 k = 0; k < 4; k++) rom.put16(0x28416 + 2 * k, static_cast<u16>(0x0900 + k));
  for (u32 i = 0; i < 3; i++) {
    for (const u32 t : {0x283FEu, 0x283E6u}) {
      rom.put16(t + 8 * i, static_cast<u16>((t & 0xFF) + i));  // code
      rom.put16(t + 8 * i + 2, 0x0100);                         // dx
      rom.put16(t + 8 * i + 4, 0x0080);                         // dy
      rom.put16(t + 8 * i + 6, 0x0202);                         // size
    }
  }
  for (u32 i = 0; i < 8; i++) {
    rom.put16(0x27D8C + 8 * i, static_cast<u16>(0x0700 + i));
    rom.put16(0x27D8C + 8 * i + 2, 0x0101);
    rom.put16(0x27D8C + 8 * i + 4, static_cast<u16>(0xF000 + i));  // x offset
    rom.put16(0x27D8C + 8 * i + 6, static_cast<u16>(0xE000 + i));  // y offset
  }
  for (u32 n = 0; n < 5; n++) {
    rom.put32(0x27C02 + 4 * n, 0x01000000u * n);
    rom.put32(0x27CE8 + 4 * n, 0x02000000u * n);
  }
}

std::vector<u16> list_a_codes() {
  std::vector<u16> out;
  for (const draw_fixture::Sprite& s : draw_fixture::list_a()) out.push_back(s.code);
  return out;
}



class Area2Boss : public testing::Test {
 protected:
  void SetUp() override { start(); }
  // jitter: the random table at 0x3C98 of the wreck's shake given its bytes (else all 0).
  void start(std::vector<u8> script = {0x10, 0x00}, u16 stage_loop = 0, u8 leftover = 0, bool jitter = false) {
    TestRom rom;
    put_boss(rom);
    if (jitter)
      for (u32 i = 0; i < 0x100; i++) rom.put8(0x3C98 + i, jitter_byte(i));
    scene::start(rom, {.x = x0, .y = y0, .script = script});
    wr(loop, stage_loop);
    scene::begin_over(type, leftover);
  }
  static void arrived() { set_slot_word(40, 0); }
  static void no_ship() { enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, 0); }
  // Player 1's hit on entry k with the damage off its health.
  static void hit(u32 k, u16 damage) {
    wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | body_hit_by_p1));
    set_hp(k, static_cast<u16>(hp(k) - damage));
  }
  // The hull where y + scroll_base - 0x0A00 is v.
  static void hull_at(u16 v) {
    wr(scroll_base, u16{0});
    wr(body_y, body(), static_cast<u16>(v + 0x0A00));
  }
  // Entry 0's y plus the wreck window's middle, the last bar, a hit through it.
  static void defeat() {
    arrived();
    hull_at(0x1000);
    set_hp(2, 0);
    set_word(22, 22, 0);
    set_hp(0, 4);
    hit(0, 8);
    wr(random_state, u16{0});
    scene::frame();
  }
};

// ---- Init and arrival ------------------------------------------------------------------

// The init's clear of the slot ends at +57: bytes +58 to +61 stay as it found them.
TEST_F(Area2Boss, TheInitLeavesTheSlotsLastBytes) {
  start({0x10, 0x00}, 0, 0xA5);
  for (u32 o = 58; o < 62; o++) EXPECT_EQ(slot_byte(o), 0xA5) << o;
}

// The init's copy of entry 0's place into entries 1 to 23, and a frame's
// placement, stop at the body's end: the pool entry past its 24 entries is
// untouched.
TEST(Area2BossBody, NothingIsWrittenPastItsTwentyFourEntries) {
  TestRom rom;
  put_boss(rom);
  scene::expect_nothing_past_body(rom, {.x = x0, .y = y0}, type, 24);
}

TEST_F(Area2Boss, TheInit) {
  EXPECT_EQ(rd(boss_flags) & 1, 1);
  EXPECT_EQ(rd(tracked_boss), body());
  EXPECT_EQ(slot_word(40), 560);
  EXPECT_EQ(slot_word(26), 6720);
  EXPECT_EQ(slot_word(54), 224);
  EXPECT_EQ(slot_byte(32), 6);
  EXPECT_TRUE(scene::sounded(0xA764));
  for (u32 k = 1; k < 24; k++) EXPECT_EQ(rd(body_x, entry(k)), x0) << k;
  EXPECT_EQ(rd(body_position, entry(24)), 0u);  // past the 24 entries
  // Nor is the word +16 after the cannon flashes' counted down.
  ram_write16(entry(24) + 16, 5);
  wr(body_sprite_code, entry(24), u16{0x0ABC});
  scene::frame();
  EXPECT_EQ(ram_read16(entry(24) + 16), 5);
  for (const u16 c : list_a_codes()) EXPECT_NE(c, 0x0ABC);
  const std::vector<u32> companions = slots_of_type(0x68);
  ASSERT_EQ(companions.size(), 1u);
  EXPECT_EQ(ram_read8(companions[0] + 13), 0x40);
  EXPECT_EQ(ram_read16(companions[0] + 10), 0x0800);
  EXPECT_EQ(ram_read16(companions[0] + 14), 1);  // its placement word
  EXPECT_EQ(ram_read16(companions[0] + 32), x0);
  EXPECT_EQ(ram_read16(companions[0] + 34), rd(body_y, body()));
  // The cannons (8, 9) reload at once in the second loop; the rest keep theirs.
  const std::pair<u16, u8> loops[] = {{0, 0x55}, {1, 0}};
  for (const auto& [stage_loop, reload] : loops) {
    start({0x10, 0x00}, stage_loop);
    EXPECT_EQ(byte_of(8, 31), reload) << stage_loop;
    EXPECT_EQ(byte_of(9, 31), reload) << stage_loop;
    EXPECT_EQ(byte_of(14, 31), 0x55) << stage_loop;
  }
}

// Every frame, hidden or not, the parts stand at the hull plus their table
// offsets (the side parts 18-21 then go where the facing puts them).
TEST_F(Area2Boss, ThePartsStandByTheTable) {
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden);
    start();
    arrived();
    ram_write8(body() + 28, hidden ? 0x80 : 0x00);  // the hull's byte +28: the wreck drifts
    scene::frame();
    const u16 x = rd(body_x, body()), y = rd(body_y, body());
    for (u32 k = 1; k <= 23; k++) {
      if (k >= 18 && k <= 21) continue;
      EXPECT_EQ(rd(body_x, entry(k)), static_cast<u16>(x + offset_dx(k))) << k;
      EXPECT_EQ(rd(body_y, entry(k)), static_cast<u16>(y + offset_dy(k))) << k;
    }
  }
}

TEST_F(Area2Boss, DamageInTheArrivalIsLostAndFrozenFramesAreNotCounted) {
  hit(0, 0x100);
  scene::frame();
  EXPECT_EQ(hp(0), 0x5554);
  EXPECT_EQ(slot_word(40), 559);
  wr(objects_frozen, u16{1});
  hit(0, 0x100);
  scene::frames(3);
  EXPECT_EQ(slot_word(40), 559);
  EXPECT_EQ(hp(0), 0x5554 - 0x100);
  wr(objects_frozen, u16{0});
  set_slot_word(40, 1);
  scene::frame();
  hit(0, 0x100);
  scene::frame();
  EXPECT_EQ(slot_word(40), 0);
  EXPECT_EQ(hp(0), 0x5554 - 0x100);
}

// ---- The armour and the bars -----------------------------------------------------------

TEST_F(Area2Boss, TheDamageTransfer) {
  struct Case {
    const char* name;
    std::vector<std::pair<u8, u16>> parts;  // entry, damage
    u16 hull_before;
    u16 hull_after;
    u16 second_after;
    u16 third_after;
    bool reset;  // the armour back at 0x7FFF
  };
  const Case cases[] = {
      {"one part", {{12, 0x100}}, 0x1000, 0x0F00, second_bar, third_bar, true},
      {"two parts, 7 before 3", {{3, 0x200}, {7, 0x100}}, 0x1000, 0x0F00, second_bar, third_bar, true},
      {"two parts, 13 first", {{6, 0x300}, {13, 0x10}}, 0x1000, 0x0FF0, second_bar, third_bar, true},
      {"two parts, 12 before 7", {{7, 0x300}, {12, 0x10}}, 0x1000, 0x0FF0, second_bar, third_bar, true},
      {"two parts, 7 before 6", {{6, 0x300}, {7, 0x10}}, 0x1000, 0x0FF0, second_bar, third_bar, true},
      {"two parts, 6 before 3", {{3, 0x300}, {6, 0x10}}, 0x1000, 0x0FF0, second_bar, third_bar, true},
      {"a negative part ends the bar", {{6, 0x8001}}, 0x1000, second_bar, 0, third_bar, false},
      {"the first bar runs out", {{3, 0x20}}, 0x0010, second_bar, 0, third_bar, false},
      {"a hull hit alone", {{0, 0x20}}, 0x1000, 0x0FE0, second_bar, third_bar, true},
  };
  for (const Case& c : cases) {
    start();
    arrived();
    set_hp(0, c.hull_before);
    for (const auto& [k, damage] : c.parts) hit(k, damage);
    scene::frame();
    EXPECT_EQ(hp(0), c.hull_after) << c.name;
    EXPECT_EQ(hp(2), c.second_after) << c.name;
    EXPECT_EQ(word_of(22, 22), c.third_after) << c.name;
    if (c.reset) {
      for (const u8 k : armour) EXPECT_EQ(hp(k), 0x7FFF) << c.name << " " << int{k};
    }
    for (const u8 k : {0, 3, 6, 7, 12, 13}) EXPECT_EQ(rd(body_flags, entry(k)) & 0x1800, 0) << c.name;
  }
  // The second bar run out: the third.
  start();
  arrived();
  set_hp(2, 0);
  set_hp(0, 0x10);
  hit(0, 0x20);
  scene::frame();
  EXPECT_EQ(hp(0), third_bar);
  EXPECT_EQ(word_of(22, 22), 0);
}

TEST_F(Area2Boss, TheLastBarOnlyInsideTheWindowWithAShip) {
  struct Case {
    u16 v;
    bool ship;
    bool beaten;
  };
  const Case cases[] = {{0x0C7F, true, false}, {0x0C80, true, true},   {0x257F, true, true},
                        {0x2580, true, false}, {0x1000, false, false}};
  for (const Case& c : cases) {
    start();
    arrived();
    if (!c.ship) no_ship();
    hull_at(c.v);
    set_hp(2, 0);
    set_word(22, 22, 0);
    set_hp(0, 4);
    hit(0, 8);
    scene::frame();
    EXPECT_EQ((rd(boss_flags) & 2) != 0, c.beaten) << std::hex << c.v;
    if (!c.beaten) {
      EXPECT_EQ(hp(0), 1) << std::hex << c.v;
    }
  }
}

// ---- The time limit --------------------------------------------------------------------

TEST_F(Area2Boss, TheTimeLimitWarnsThenRunsTheBarsDown) {
  arrived();
  hull_at(0x1000);
  set_slot_word(26, 0);
  scene::frame();
  EXPECT_TRUE(scene::sounded(0xB37A));
  EXPECT_EQ(slot_word(26), 1680);
  EXPECT_EQ(slot_byte(25), 0x01);  // the ran-out bit alone
  EXPECT_EQ(enemy_rom::points(0), 0u);
  set_slot_word(26, 0);
  // Each frame the ships in play take the hull: the second bar, then the defeat
  // (the third bar cleared with the first hand-over).
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_EQ(hp(0), second_bar);
  EXPECT_EQ(word_of(22, 22), 0);
  EXPECT_EQ(slot_word(26), 0);
  scene::frame();
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x20, 0x210000));
}

TEST_F(Area2Boss, ThePairAt6710AlsoWhileFrozen) {
  set_slot_word(26, 6711);
  scene::frame();
  EXPECT_EQ(pairs_in_queue(), 1u);
  EXPECT_EQ(ram_read32(pair_queue.address), body());
  EXPECT_EQ(ram_read32(pair_queue.address + 4), 0u);
  scene::frame();
  EXPECT_EQ(pairs_in_queue(), 1u);
  set_slot_word(26, 6710);
  wr(objects_frozen, u16{1});
  scene::frames(3);
  EXPECT_EQ(pairs_in_queue(), 4u);
  scene::frames(20);
  EXPECT_EQ(pairs_in_queue(), 16u);  // a full queue drops the pair
}

// ---- Bar events ------------------------------------------------------------------------

TEST_F(Area2Boss, EachBarEventOnceWithItsMarks) {
  struct Row {
    bool third;
    u16 threshold;
    u32 flag_byte;
    u8 bit;
    u8 m;
    u8 n;
  };
  const Row rows[] = {
      {true, 0x1249, 56, 0x01, 6, 1},   {true, 0x2492, 56, 0x02, 2, 9},   {true, 0x36DB, 56, 0x04, 8, 6},
      {true, 0x4924, 56, 0x08, 5, 4},   {true, 0x5B6D, 56, 0x10, 1, 7},   {true, 0x6DB6, 57, 0x08, 9, 3},
      {false, 0x0924, 56, 0x20, 4, 8},  {false, 0x1248, 56, 0x40, 7, 10}, {false, 0x1B6C, 56, 0x80, 3, 2},
      {false, 0x2490, 57, 0x01, 10, 5}, {false, 0x2DB4, 57, 0x02, 0, 1},  {false, 0x36D8, 57, 0x04, 8, 0},
  };
  const auto mirrored = [](u32 i) {
    const u32 o = mark_offset(i);
    return (o & 0xFFFF0000u) | static_cast<u16>(-static_cast<u16>(o));
  };
  for (const Row& r : rows) {
    start();
    arrived();
    set_hp(2, 0);
    set_word(22, 22, r.third ? 0 : third_bar);
    // Every other event of the bar done already.
    set_slot_byte(56, 0xFF);
    set_slot_byte(57, 0xFF);
    set_slot_byte(r.flag_byte, static_cast<u8>(0xFF & ~r.bit));
    set_hp(0, r.threshold);
    scene::frame();
    EXPECT_TRUE(scene::effects().empty()) << r.threshold;
    set_hp(0, static_cast<u16>(r.threshold - 1));
    scene::frame();
    EXPECT_EQ(slot_byte(r.flag_byte), 0xFF) << r.threshold;
    // The scene's random bytes are 0: kind 1 each time.
    const std::vector<scene::Effect> expected = {{0x8001, entry(1), mark_offset(r.m)},
                                                 {0x8001, entry(1), mirrored(r.n)}};
    EXPECT_EQ(scene::effects(), expected) << r.threshold;
    scene::frame();
    EXPECT_EQ(scene::effects().size(), 2u) << r.threshold;
  }
  // A mark's kind by its random byte: 1 when the low two bits are 0, else 0
  // (bytes 4 and 0xFB of the given table).
  start({0x10, 0x00}, 0, 0, true);
  arrived();
  set_hp(2, 0);
  set_word(22, 22, 0);
  set_slot_byte(56, 0xFE);
  set_slot_byte(57, 0xFF);
  set_hp(0, 0x1248);
  wr(random_state, u16{3});
  scene::frame();
  EXPECT_EQ(scene::effects(), (std::vector<scene::Effect>{{0x8001, entry(1), mark_offset(6)},
                                                          {0x8000, entry(1), mirrored(1)}}));
  // Several crossed on one frame: in table order, and no more than the bar's six.
  const struct {
    bool third;
    u16 health;
    std::vector<std::pair<u8, u8>> marks;
    u8 flags56, flags57;
  } together[] = {
      {false, 0x1B00, {{3, 2}, {10, 5}, {0, 1}, {8, 0}}, 0x80, 0x07},
      {true, 0x0900, {{6, 1}, {2, 9}, {8, 6}, {5, 4}, {1, 7}, {9, 3}}, 0x1F, 0x08},
  };
  for (const auto& t : together) {
    start();
    arrived();
    set_hp(2, 0);
    set_word(22, 22, t.third ? 0 : third_bar);
    set_hp(0, t.health);
    scene::frame();
    std::vector<scene::Effect> expected;
    for (const auto& [m, n] : t.marks) {
      expected.push_back({0x8001, entry(1), mark_offset(m)});
      expected.push_back({0x8001, entry(1), mirrored(n)});
    }
    EXPECT_EQ(scene::effects(), expected) << t.third;
    EXPECT_EQ(slot_byte(56), t.flags56) << t.third;
    EXPECT_EQ(slot_byte(57), t.flags57) << t.third;
  }
}

// ---- Colours ---------------------------------------------------------------------------

TEST_F(Area2Boss, HitFramesAlternateTheColours) {
  arrived();
  hit(0, 0);
  scene::frame();
  for (u32 k = 0; k < 18; k++) EXPECT_EQ(colour(k), 0x1F) << k;
  hit(3, 0);
  scene::frame();
  for (u32 k = 0; k < 18; k++) EXPECT_EQ(colour(k), rest[k]) << k;
  // A hit on a low-health frame: the rest colours first, then 0x1F.
  for (u32 k = 0; k < 18; k++) wr(body_attributes_high, entry(k), u8{0x35});
  hit(12, 0);
  scene::frame();
  for (u32 k = 0; k < 18; k++) EXPECT_EQ(colour(k), 0x1F) << k;
  scene::frame();
  for (u32 k = 0; k < 18; k++) EXPECT_EQ(colour(k), rest[k]) << k;
}

TEST_F(Area2Boss, TheLowHealthSoundAndBlinkInTheThirdBar) {
  // A blink frame in the third bar with the hull at the health given.
  const auto third_bar_at = [this](u16 health) {
    start();
    arrived();
    set_hp(2, 0);
    set_word(22, 22, 0);
    set_hp(0, health);
    set_slot_byte(56, 0xFF);
    set_slot_byte(57, 0xFF);
    wr(frame_count, u16{0x10});
    scene::frame();
  };
  third_bar_at(0x3FFF);  // not yet
  EXPECT_FALSE(scene::sounded(0xBB7B));
  EXPECT_EQ(slot_byte(62), 0);
  EXPECT_EQ(colour(0), rest[0]);
  third_bar_at(0x3FFE);
  EXPECT_TRUE(scene::sounded(0xBB7B));
  EXPECT_EQ(slot_byte(62), 0x02);  // the sound's mark alone
  for (u32 k = 0; k < 18; k++) EXPECT_EQ(colour(k), 0x35) << k;
  scene::frame();
  EXPECT_FALSE(scene::sounded(0xBB7B));
  wr(frame_count, u16{0x12});
  scene::frame();
  EXPECT_EQ(colour(0), rest[0]);
}

// ---- Defeat and the wreck --------------------------------------------------------------

TEST_F(Area2Boss, TheDefeat) {
  wr(body_speed, body(), u8{5});
  defeat();
  EXPECT_EQ(rd(boss_flags) & 3, 3);
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, 0x210000));
  for (const u8 k : {0, 1, 3, 6, 7, 12, 13}) EXPECT_EQ(rd(body_flags, entry(k)) & 0x6000, 0) << int{k};
  for (const u8 k : {0, 8, 9, 6, 7, 2, 3}) EXPECT_EQ(byte_of(k, 28), 0xFF) << int{k};
  EXPECT_EQ(rd(body_flags, body()) & body_script_running, body_script_running);
  EXPECT_TRUE(scene::sounded(0xA235));
  EXPECT_EQ(scene::debris_pieces(), 20u);  // eight bursts of five into a pool of 20
  // Each burst draws five kinds (12, 13), and each of the 20 pieces the pool
  // takes three bytes and a fourth for its sprite, as kinds 4 and 5 thrown back.
  EXPECT_EQ(rd(random_state), 8 * 5 + 20 * 4);
  EXPECT_TRUE(scene::debris_are(scene::debris_of(20, {4, rest[0], rd(body_x, body()), rd(body_y, body())})));
  EXPECT_EQ(rd(fade_state), 0x000C);
  EXPECT_EQ(rd(fade_source), 0x26F3Eu);  // the defeat's fade
  for (u32 k = 0; k < 18; k++) EXPECT_EQ(colour(k), rest[k]) << k;
  // The wreck sprite closes the frame's list.
  ASSERT_FALSE(draw_fixture::list_a().empty());
  const u16 x = static_cast<u16>(rd(body_x, body()) - 0x1200), y = static_cast<u16>(rd(body_y, body()) - 0x0A00);
  EXPECT_EQ(draw_fixture::list_a().back(), (draw_fixture::Sprite{0x3030, 0x117D, x, y, 0x0505}));
}

TEST_F(Area2Boss, TheWreckDriftsShakesAndEndsTheStage) {
  wr(body_speed, body(), u8{5});
  wr(body_direction, body(), u8{40});
  defeat();
  for (u32 n = 1; n < 336; n++) {
    scene::frame();
    ASSERT_FALSE(scene::ended()) << n;
    ASSERT_EQ(draw_fixture::list_a().empty(), n >= 224) << n;
  }
  EXPECT_EQ(rd(body_speed, body()), 2);
  EXPECT_EQ(rd(body_direction, body()), 32);
  EXPECT_EQ(slot_word(22), 335);
  EXPECT_EQ(rd(stage_clear_flag), 0);
  scene::frame();
  EXPECT_EQ(rd(stage_clear_flag), 1);
  EXPECT_TRUE(scene::ended());
}

// Each wreck frame shakes entries 1 to 23 by 8 x two random bytes (x, then y)
// and leaves the pool entry past them alone.
TEST_F(Area2Boss, TheWreckShakesItsEntriesOneToTwentyThree) {
  start({0x10, 0x00}, 0, 0, true);
  defeat();
  std::vector<u32> before;
  for (u32 k = 0; k <= 24; k++) before.push_back(rd(body_position, entry(k)));
  wr(random_state, u16{0});
  scene::frame();
  for (u32 k = 1; k <= 23; k++) {
    const u16 dx = static_cast<u16>(8 * static_cast<i8>(jitter_byte(2 * k - 1)));
    const u16 dy = static_cast<u16>(8 * static_cast<i8>(jitter_byte(2 * k)));
    EXPECT_EQ(rd(body_position, entry(k)), ((before[k] >> 16) + dx) << 16 | static_cast<u16>(before[k] + dy)) << k;
  }
  EXPECT_EQ(rd(body_position, entry(24)), before[24]);
}

// ---- Facing and the side parts ---------------------------------------------------------

TEST_F(Area2Boss, TheFacingByHeading) {
  const std::pair<u8, u8> cases[] = {{60, 1}, {63, 1}, {0, 1}, {3, 1}, {4, 2}, {11, 2}, {12, 3}, {52, 8}, {59, 8}};
  for (const auto& [direction, facing] : cases) {
    start({direction, 0x00});
    scene::frame();
    EXPECT_EQ(slot_byte(36), facing) << int{direction};
  }
}

TEST_F(Area2Boss, StandingGivesFacingZeroAndCountsToThree) {
  start({0x40, 0x00});
  std::vector<u16> counts;
  for (u32 f = 0; f < 5; f++) {
    scene::frame();
    EXPECT_EQ(slot_byte(36), 0) << f;
    counts.push_back(word_of(19, 30));
    for (const u16 code : list_a_codes()) EXPECT_TRUE(code < 0x212 || code > 0x215) << f;
  }
  EXPECT_EQ(counts, (std::vector<u16>{1, 2, 3, 3, 3}));
}

TEST_F(Area2Boss, EachFacingRoutinesOffsetsAndPoses) {
  constexpr u32 plus_up = 0x0BFFF700, plus_down = 0x0C000900, plus_up_far = 0x0EFFFB80,
                plus_down_far = 0x0F000480;
  constexpr u32 minus_up = 0xF5FFF400, minus_down = 0xF6000C00, minus_up_far = 0xF3FFF600,
                minus_down_far = 0xF4000A00;
  struct Case {
    u8 direction;  // its facing routine
    u32 offsets[4];
    u8 shown;  // bits for parts 18-21
    u16 first_step;
  };
  const Case cases[] = {
      {0, {plus_up, plus_down, plus_up_far, plus_down_far}, 0x0, 2},
      {8, {0, plus_down, 0, plus_down_far}, 0x0, 2},
      {16, {plus_up, 0, plus_up_far, 0}, 0x0, 2},
      {24, {minus_up, minus_down, minus_up_far, minus_down_far}, 0xF, 3},
      {32, {0, minus_down, 0, minus_down_far}, 0xF, 3},
      {40, {minus_up, 0, minus_up_far, 0}, 0xF, 3},
      {48, {minus_up, plus_up, minus_up_far, plus_up_far}, 0x5, 2},
      {56, {plus_down, minus_down, plus_down_far, minus_down_far}, 0xA, 2},
  };
  for (const Case& c : cases) {
    start({c.direction, 0x00});
    wr(frame_count, u16{0});
    scene::frame();
    const u32 hull = rd(body_position, body());
    // The four side parts alone move: entry 22 after them stays where the layout put it.
    EXPECT_EQ(rd(body_position, entry(22)), hull + (static_cast<u32>(static_cast<u16>(offset_dx(22))) << 16) +
                                                 static_cast<u16>(offset_dy(22)))
        << int{c.direction};
    std::vector<u16> drawn_side;
    for (u32 i = 0; i < 4; i++) {
      const u32 k = 18 + i;
      const u32 laid = hull + (static_cast<u32>(static_cast<u16>(offset_dx(k))) << 16) +
                       static_cast<u16>(offset_dy(k));
      EXPECT_EQ(rd(body_position, entry(k)), laid + c.offsets[i]) << int{c.direction} << " " << k;
      const bool shown = (c.shown >> i) & 1;
      const u16 step = c.first_step;
      if (shown) {
        EXPECT_EQ(word_of(k, 4), 0x0900 + step) << int{c.direction} << " " << k;
        EXPECT_EQ(word_of(k, 10), 0x0101);
        EXPECT_EQ(word_of(k, 12), 0xFE00);
        EXPECT_EQ(word_of(k, 14), 0xFE00);
        drawn_side.push_back(static_cast<u16>(0x0900 + step));
      } else {
        EXPECT_EQ(word_of(k, 4), 0) << int{c.direction} << " " << k;
        EXPECT_EQ(word_of(k, 10), 0x0300 + step);
        EXPECT_EQ(word_of(k, 12), 0xF000 + step);
        EXPECT_EQ(word_of(k, 14), 0xF000 + step);
      }
    }
    // The side parts with a code first, then the boss in its order, the cannon
    // flashes last.
    for (const u16 k : {4, 5, 10, 11, 1, 2, 12, 13, 0, 6, 7, 14, 15, 8, 9, 16, 17, 3, 22, 23})
      drawn_side.push_back(static_cast<u16>(0x200 + k));
    EXPECT_EQ(list_a_codes(), drawn_side) << int{c.direction};
  }
}

TEST_F(Area2Boss, TheStepRunsByTwoFramesAndRestartsOnAFacingChange) {
  const std::pair<u8, std::vector<u16>> cases[] = {{0, {2, 1, 0, 2}}, {24, {3, 2, 1, 0, 3}}};
  for (const auto& [direction, steps] : cases) {
    start({direction, 0x00});
    wr(frame_count, u16{0});
    std::vector<u16> seen;
    for (u32 f = 0; f < 2 * steps.size(); f++) {
      scene::frame();
      if (f % 2 == 0) seen.push_back(slot_word(28));
      else EXPECT_EQ(list_a_codes().front(), 0x204) << f;  // odd frames: the plain drawing
    }
    EXPECT_EQ(seen, steps) << int{direction};
  }
  // A change of facing: the step starts again.
  start({0, 0x00});
  wr(frame_count, u16{0});
  scene::frames(4);
  EXPECT_EQ(slot_word(28), 1);
  set_slot_byte(37, 5);  // as if the last drawing had another facing
  scene::frame();
  EXPECT_EQ(slot_word(28), 2);
}

TEST_F(Area2Boss, AFrozenBossKeepsItsFacingAndAnUnknownRoutineDrawsNothing) {
  start({0, 0x00});
  wr(objects_frozen, u16{1});
  set_slot_byte(36, 4);
  wr(frame_count, u16{0});
  scene::frame();
  EXPECT_EQ(slot_byte(36), 4);
  EXPECT_EQ(word_of(18, 4), 0x0903);  // facing 4: shown, step 3
  // A table long naming no routine: nothing of the boss is drawn.
  TestRom rom;
  put_boss(rom);
  rom.put32(0x27E2C + 4, 0x00012345);
  scene::start(rom, {.x = x0, .y = y0, .script = {0, 0x00}});
  scene::begin(type);
  wr(frame_count, u16{0});
  scene::frame();
  EXPECT_TRUE(draw_fixture::list_a().empty());
  scene::frame();
  EXPECT_FALSE(draw_fixture::list_a().empty());
}

// A facing byte of 0x7F to 0xFE left in slot byte +36 is cleared after the
// move (here while frozen, when the move leaves the byte alone).
TEST_F(Area2Boss, AFacingByteFrom0x7FTo0xFEIsCleared) {
  const std::pair<u8, u8> cases[] = {{0x7E, 0x7E}, {0x7F, 0x00}, {0xB0, 0x00}, {0xFE, 0x00}, {0xFF, 0xFF}};
  for (const auto& [before, after] : cases) {
    start({0, 0x00});
    wr(objects_frozen, u16{1});
    set_slot_byte(36, before);
    wr(frame_count, u16{1});
    scene::frame();
    EXPECT_EQ(slot_byte(36), after) << int{before};
  }
}

// Each launcher's flash (slot word +50 or +52): its record's sprite at the
// hull moved by the record's offsets, on the first and third frames.
TEST_F(Area2Boss, LauncherFlashesOnTheFirstAndThirdFrames) {
  const struct {
    u32 word;
    u16 attribute;
    u32 table;
  } launchers[] = {{50, 0x3734, 0x283FE}, {52, 0x3730, 0x283E6}};
  for (const auto& l : launchers) {
    SCOPED_TRACE(l.word);
    start({0x40, 0x00});
    set_slot_word(l.word, 1);
    std::vector<draw_fixture::Sprite> shown;
    for (u32 f = 0; f < 6; f++) {
      scene::frame();
      for (const draw_fixture::Sprite& s : draw_fixture::list_a())
        if ((s.attribute & 0xFF00) == 0x3700) shown.push_back(s);
    }
    const u16 x = static_cast<u16>(rd(body_x, body()) + 0x100), y = static_cast<u16>(rd(body_y, body()) + 0x80);
    const u16 code = static_cast<u16>(l.table & 0xFF);
    EXPECT_EQ(shown, (std::vector<draw_fixture::Sprite>{{l.attribute, code, x, y, 0x0202},
                                                          {l.attribute, static_cast<u16>(code + 1), x, y, 0x0202}}));
    EXPECT_EQ(slot_word(l.word), 0);
  }
}

// ---- Weapons ---------------------------------------------------------------------------

class Area2BossWeapons : public Area2Boss {
 protected:
  void SetUp() override {
    start({0x40, 0x00});  // standing
    arrived();
  }
  static void start_weapon(u32 k, u8 reload = 0) {
    set_byte(k, 30, 0);
    set_byte(k, 31, reload);
  }
};

TEST_F(Area2BossWeapons, TheCannonsWaitForThreeStandingFrames) {
  start_weapon(8);
  scene::frame();
  scene::frame();
  EXPECT_EQ(word_of(8, 16), 0);
  scene::frame();
  EXPECT_EQ(word_of(8, 16), 0x100);
}

TEST_F(Area2BossWeapons, CannonCyclesShotsFlashesAndTheCycleCount) {
  const struct {
    u32 cannon, flash;
    u32 muzzle;
    u16 task_word;  // slot word +14 of the 0x5C task
  } cannons[] = {{8, 22, 0xE8FFF880, 1}, {9, 23, 0xE9000780, 0}};
  for (const auto& c : cannons) {
    SCOPED_TRACE(c.cannon);
    SetUp();
    set_word(19, 30, 3);
    start_weapon(c.cannon);
    std::vector<u16> dx;
    for (u32 f = 0; f < 4; f++) {
      sound_requests::clear();
      const size_t before = enemy_rom::bullets().size();
      scene::frame();
      if (enemy_rom::bullets().size() > before) {
        EXPECT_EQ(sound_requests::code(2), 0x6867) << f;  // the shot's
      }
      dx.push_back(word_of(c.cannon, 16));
      if (f == 1) {
        EXPECT_EQ(word_of(c.flash, 16), 7);  // started at 8, one animation step the same frame
      }
    }
    EXPECT_EQ(dx, (std::vector<u16>{0x100, 0x200, 0x100, 0}));
    ASSERT_EQ(enemy_rom::bullets().size(), 1u);
    EXPECT_EQ(enemy_rom::bullets()[0].kind, 0x0D);
    EXPECT_EQ(enemy_rom::bullets()[0].direction, 0x20);
    EXPECT_EQ(enemy_rom::bullets()[0].position, rd(body_position, body()) + c.muzzle);
    EXPECT_EQ(word_of(c.cannon, 18), 1);
    // Shots 1, 3, 5 start the flash and a 0x5C task.
    std::vector<size_t> tasks = {slots_of_type(0x5C).size()};
    for (u32 shot = 2; shot <= 5; shot++) {
      scene::frames(4);
      tasks.push_back(slots_of_type(0x5C).size());
    }
    EXPECT_EQ(tasks, (std::vector<size_t>{1, 1, 2, 2, 3}));
    EXPECT_EQ(ram_read16(slots_of_type(0x5C)[0] + 14), c.task_word);
    // The eleventh cycle counts back to 0 and the cannon goes on.
    scene::frames(6 * 4);
    EXPECT_EQ(word_of(c.cannon, 18), 0);
    EXPECT_EQ(byte_of(c.cannon, 30), 0);
    scene::frames(2);
    EXPECT_EQ(word_of(c.cannon, 16), 0x200);
  }
}

TEST_F(Area2BossWeapons, TheCannonFlashAnimation) {
  set_word(22, 16, 8);
  scene::frame();
  EXPECT_EQ(word_of(22, 16), 7);
  EXPECT_EQ(word_of(22, 4), 0x0707);
  EXPECT_EQ(word_of(22, 10), 0x0101);
  EXPECT_EQ(word_of(22, 12), 0xF007);
  EXPECT_EQ(word_of(22, 14), 0xE007);
  scene::frames(7);
  EXPECT_EQ(word_of(22, 16), 0);
  EXPECT_EQ(word_of(22, 4), 0x0700);
  scene::frame();
  EXPECT_EQ(word_of(22, 4), 0x0700);
}

TEST_F(Area2BossWeapons, AKindZeroBurstStartsThreeTasksFourTimes) {
  start_weapon(14);
  set_byte(14, 20, 8);
  set_byte(14, 21, 0);
  set_word(14, 26, 0);
  scene::frame();
  const u16 offset = static_cast<u16>(body() - 0x103814);
  struct Child {
    u8 type;
    u16 placement;
  };
  const Child children[] = {{0x57, 0x08}, {0x6D, 0x0C}, {0x6E, 0x10}};
  for (const Child& c : children) {
    const std::vector<u32> s = slots_of_type(c.type);
    ASSERT_EQ(s.size(), 1u) << int{c.type};
    EXPECT_EQ(ram_read16(s[0] + 14), c.placement);
    EXPECT_EQ(ram_read16(s[0] + 10), offset);
    EXPECT_EQ(ram_read16(s[0] + 50), 0x0100);
    EXPECT_EQ(ram_read16(s[0] + 52), 0xED00);
  }
  EXPECT_EQ(slot_word(50), 2);  // set to 1, and the same frame's drawing runs it on
  EXPECT_TRUE(scene::sounded(0x6869));
  EXPECT_EQ(byte_of(14, 20), 6);
  scene::frames(15);
  EXPECT_EQ(slots_of_type(0x57).size(), 4u);
  EXPECT_EQ(byte_of(14, 20), 0);
}

// Only a write to work RAM makes a kind word of 4 or more: no type long of the
// program is carried for it, and the board stops.
TEST_F(Area2BossWeapons, AKindWordOfFourOrMoreStops) {
  start_weapon(14);
  set_byte(14, 20, 8);
  set_byte(14, 21, 0);
  set_word(14, 26, 4);
  EXPECT_EXIT(scene::frame(), testing::ExitedWithCode(3), "no code of the program starts at 026FA2");
}

TEST_F(Area2BossWeapons, TheLaunchersMoveOutAndBurstByKind) {
  start({0x10, 0x00});  // moving: a launcher's delay holds
  arrived();
  start_weapon(15, 7);
  set_word(15, 26, 0);
  for (u32 f = 0; f < 16; f++) scene::frame();
  EXPECT_EQ(word_of(15, 16), 0xFE00);
  EXPECT_EQ(word_of(15, 18), 0x0600);
  // Drawn out there: its laid place moved by both words.
  const u32 laid = rd(body_position, body()) + (static_cast<u32>(static_cast<u16>(offset_dx(15))) << 16) +
                   static_cast<u16>(offset_dy(15));
  EXPECT_EQ(rd(body_position, entry(15)), laid + 0xFE000000u + 0x0600);
  EXPECT_EQ(byte_of(15, 20), 8);
  EXPECT_EQ(word_of(15, 26), 1);
  // Kind 1: one task a launch.
  scene::frame();
  EXPECT_EQ(slots_of_type(0x57).size(), 1u);
  EXPECT_EQ(ram_read16(slots_of_type(0x57)[0] + 14), 0x38);
  EXPECT_EQ(ram_read16(slots_of_type(0x57)[0] + 52), 0x1300);
  EXPECT_EQ(slot_word(52), 2);
  scene::frames(5 * 7);  // the rest of the burst
  EXPECT_EQ(slots_of_type(0x57).size(), 8u);
  scene::frames(16);  // back at 0x20 and 0x60 a frame
  EXPECT_EQ(word_of(15, 18), 0);
  EXPECT_EQ(word_of(15, 16), 0);
  EXPECT_EQ(byte_of(15, 30), 7);
  // The delay does not count while the boss moves.
  scene::frames(3);
  EXPECT_EQ(byte_of(15, 30), 1);
}

TEST_F(Area2BossWeapons, AGunVolleyRaisesTheBulletRankForItsShots) {
  wr(bullet_rank, u16{0});
  set_byte(16, 18, 5);
  set_byte(16, 19, 0);
  std::vector<u8> speeds;
  std::vector<u32> positions;
  for (u32 f = 0; f < 15; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    if (enemy_rom::bullets().empty()) continue;
    EXPECT_EQ(enemy_rom::bullets()[0].kind, 0x0C);
    EXPECT_EQ(enemy_rom::bullets()[0].direction, 0x20);
    EXPECT_TRUE(sound_requests::heard(0x6868)) << f;  // each shot's sound
    positions.push_back(enemy_rom::bullets()[0].position);
    speeds.push_back(ram_read8(enemy_bullets.address + 26));
    EXPECT_EQ(rd(bullet_rank), 0) << f;
  }
  ASSERT_EQ(speeds.size(), 5u);
  for (u32 i = 1; i < 5; i++) EXPECT_EQ(speeds[i] - speeds[i - 1], 8) << i;
  const u32 hull = rd(body_position, body());
  for (u32 i = 0; i < 5; i++) EXPECT_EQ(positions[i], hull + 0x01000000u * (4 - i)) << i;
}

// A gun's cycle, one step every third frame: out by 0x40 to 0x400, five shots,
// back to 0 by 0x80 off each step's 0x40 out, then its reload.
TEST_F(Area2BossWeapons, AGunSlidesOutFiresFiveAndSlidesBack) {
  for (const u32 k : {16u, 17u}) {
    SCOPED_TRACE(k);
    SetUp();
    start_weapon(k, 40);
    std::vector<u16> dx;
    u32 shots = 0;
    for (u32 f = 0; f < 3 * (16 + 5 + 16); f++) {
      enemy_rom::clear_bullets();
      const u16 before = word_of(k, 16);
      scene::frame();
      for (const enemy_rom::Bullet& b : enemy_rom::bullets()) shots += b.kind == 0x0C;
      if (word_of(k, 16) != before) dx.push_back(word_of(k, 16));
    }
    std::vector<u16> want;
    for (u16 d = 0x40; d <= 0x400; d = static_cast<u16>(d + 0x40)) want.push_back(d);
    for (u16 d = 0x3C0; d != 0xFFC0; d = static_cast<u16>(d - 0x40)) want.push_back(d);
    EXPECT_EQ(dx, want);
    EXPECT_EQ(shots, 5u);
    EXPECT_EQ(byte_of(k, 30), 40);
  }
}

TEST_F(Area2BossWeapons, WithFireOffNoShotsAndBurstsWithoutTasks) {
  set_word(19, 30, 3);
  start_weapon(8);
  start_weapon(14);
  set_byte(14, 20, 8);
  set_byte(14, 21, 0);
  set_byte(16, 18, 5);
  wr(fire_off_timer, u16{100});
  for (u32 f = 0; f < 40; f++) scene::frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_TRUE(slots_of_type(0x57).empty());
  EXPECT_TRUE(slots_of_type(0x5C).empty());
  EXPECT_EQ(byte_of(14, 20), 0);
  EXPECT_EQ(byte_of(16, 18), 0);
  EXPECT_NE(word_of(8, 18), 0);  // the cannon cycled
}

}  // namespace bosses1_area2_boss_test
