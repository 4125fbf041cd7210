// The ground installation 0x2075E through the object runner: the set-up of
// its five entries, the twin gun's window and the fans' cycle, bullet_rank
// during a fan, the core's damage effects, the core's death taking every
// standing part, the pickup of entry 4 and the end by entry 0's wide view.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace bosses1_large_enemy_2075e_test {

namespace scene = object_scene;

constexpr u8 type = 0x51;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 fan_x = x0 + 0x1C0;

class LargeEnemy2075e : public testing::Test {
 protected:
  void SetUp() override { start(); }
  // The scene begun with scroll_base at base and the pool entry past the body at
  // past_y, on a slot a former object left the byte leftover in from +22 on.
  static void start(u16 base = 0, u16 past_y = 0, u8 leftover = 0) {
    TestRom rom;
    scene::put_debris_records(rom);
    scene::put_type(rom, type, 0x206D2, 0x2075E, 0x20644,
                    {{.flags = 0xA080, .attribute = 0x3230, .health = 0x100},
                     {.flags = 0xA080, .attribute = 0x3230, .health = 0x100, .bytes = {0, 0, 0, 3}},
                     {.flags = 0xA080, .attribute = 0x3230, .health = 0x1000},
                     {.flags = 0x8080, .attribute = 0x3430},
                     {.flags = 0xA080, .attribute = 0x3230, .health = 0x100}});
    for (u32 i = 0; i < 11; i++) rom.put16(0x20B9E + 2 * i, static_cast<u16>(0x0A00 + i));
    for (u32 i = 0; i < 7; i++) rom.put16(0x20BB4 + 2 * i, static_cast<u16>(0x0B00 + i));
    for (u32 i = 0; i < 8; i++) rom.put16(0x20BC2 + 2 * i, static_cast<u16>(0x0C00 + i));
    scene::start(rom, {.x = x0, .y = y0}, fan_x, y0 - 0x240 + 0x2000);
    wr(scroll_base, base);
    wr(body_y, scene::first_body + 5 * body_entry_size, past_y);
    scene::begin_over(type, leftover, 0x01);
  }
  static u32 e(u32 k) { return scene::entry(k); }
  static void hit(u32 k, u16 health, u8 bits = 0x10) {
    wr(body_flags_high, e(k), static_cast<u8>(rd(body_flags_high, e(k)) | bits));
    wr(body_health, e(k), health);
  }
  static bool down(u32 k) { return ram_read8(e(k) + 28) == 0xFF; }
  static std::vector<enemy_rom::Spawned> blasts() {
    std::vector<enemy_rom::Spawned> out;
    for (const auto& s : scene::started())
      if (s.start_long >> 24 == 0x18) out.push_back(s);
    return out;
  }
};

TEST_F(LargeEnemy2075e, TheInitPlacesTheFiveEntriesAndRegistersTheBody) {
  EXPECT_EQ(rd(tracked_boss), scene::body());
  EXPECT_EQ(scene::slot_word(26), 6720);
  const u32 places[5] = {u32{x0} << 16 | y0, u32{x0 + 0x500} << 16 | (y0 - 0x1000),
                         u32{x0 + 0xC00} << 16 | (y0 - 0x200), u32{x0 + 0x1200} << 16 | (y0 - 0x200),
                         u32{x0 + 0x600} << 16 | (y0 + 0x1200)};
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(rd(body_position, e(k)), places[k]) << k;
}

// The init's clear of the slot ends at +57: bytes +58 to +61 stay as it found them.
TEST_F(LargeEnemy2075e, TheInitLeavesTheSlotsLastBytes) {
  start(0, 0, 0xA5);
  for (u32 o = 58; o < 62; o++) EXPECT_EQ(ram_read8(scene::slot() + o), 0xA5) << o;
}

// The init takes scroll_base off the y of entries 1 to 4, the runner off entry 0's; the entry past the body keeps its y.
TEST_F(LargeEnemy2075e, TheInitTakesScrollBaseOffItsOwnEntries) {
  start(0x100, 0x1234);
  const u16 ys[5] = {y0, y0 - 0x1000, y0 - 0x200, y0 - 0x200, y0 + 0x1200};
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(rd(body_y, e(k)), static_cast<u16>(ys[k] - 0x100)) << k;
  EXPECT_EQ(rd(body_y, e(5)), 0x1234);
}

// The init's placement of entries 1 to 4, and a frame's scroll of them, stop
// at the body's end: the pool entry past its five entries is untouched.
TEST(LargeEnemy2075eBody, NothingIsWrittenPastItsFiveEntries) {
  TestRom rom;
  scene::put_type(rom, type, 0x206D2, 0x2075E, 0x20644, std::vector<enemy_rom::TemplateRecord>(5));
  scene::expect_nothing_past_body(rom, {.x = x0, .y = y0}, type, 5, 0x01);
}

TEST_F(LargeEnemy2075e, TheTwinGunsWindowAndTheFansCycle) {
  std::vector<u32> window, pairs;
  std::vector<std::pair<u32, u16>> fans;  // frame, origin y
  for (u32 f = 0; f < 205; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    if (scene::slot_word(32) == 6) window.push_back(f);
    u32 fan_bullets = 0, pair_bullets = 0;
    u16 fan_y = 0;
    for (const auto& b : enemy_rom::bullets()) {
      if (b.position >> 16 == fan_x) {
        fan_bullets++;
        fan_y = static_cast<u16>(b.position);
      } else if (b.position >> 16 == x0 + 0x500 - 0x40) {
        EXPECT_EQ(b.kind, 1) << f;
        // The pair from 0x3C0 above and 0x1C0 below entry 1.
        EXPECT_EQ(static_cast<u16>(b.position), static_cast<u16>(y0 - 0x1000 + (pair_bullets == 0 ? -0x3C0 : 0x1C0))) << f;
        pair_bullets++;
      }
    }
    if (fan_bullets != 0) {
      EXPECT_EQ(fan_bullets, 5u) << f;
      EXPECT_EQ(rd(body_sprite_code, e(0)), 0x0A05) << f;  // the fan's code at step 10
      fans.push_back({f, fan_y});
    }
    if (pair_bullets != 0) {
      EXPECT_EQ(pair_bullets, 2u) << f;
      pairs.push_back(f);
    }
  }
  std::vector<u32> expected_window;
  for (const u32 from : {41u, 111u, 181u})
    for (u32 f = from; f <= from + 16; f++) expected_window.push_back(f);
  EXPECT_EQ(window, expected_window);
  // A pair when the count reads 0 (reload 3); the count carries over to the next window.
  EXPECT_EQ(std::vector<u32>(pairs.begin(), pairs.begin() + 5), (std::vector<u32>{41, 45, 49, 53, 57}));
  EXPECT_EQ(pairs[5], 114u);
  EXPECT_EQ(fans, (std::vector<std::pair<u32, u16>>{{54, y0 - 0x240}, {127, y0 + 0x240}, {200, y0 - 0x240}}));
  // Unhit, the parts and the core rest at 0x32 and entry 3 at 0x34.
  for (const u32 k : {0u, 1u, 2u, 4u}) EXPECT_EQ(rd(body_attributes_high, e(k)), 0x32) << k;
  EXPECT_EQ(rd(body_attributes_high, e(3)), 0x34);
}

// Each animated entry's sprite code at every step over one cycle and the
// first step of the next: (frame, code of the ROM table at that step's offset).
TEST_F(LargeEnemy2075e, TheThreeAnimationsStepThroughTheirWholeTables) {
  using Steps = std::vector<std::pair<u32, u16>>;
  auto steps = [](u16 table, std::initializer_list<std::pair<u32, u32>> frame_offset) {
    Steps out;
    for (const auto& [f, o] : frame_offset) out.push_back({f, static_cast<u16>(table + o / 2)});
    return out;
  };
  const struct {
    u32 k;
    Steps want;
  } rows[] = {
      {1, steps(0x0B00, {{0, 12}, {33, 10}, {37, 8}, {41, 6}, {58, 4}, {62, 2}, {66, 0}, {70, 12}})},
      {0, steps(0x0A00, {{0, 20}, {41, 18}, {45, 16}, {48, 14}, {51, 12}, {54, 10}, {57, 8}, {60, 6}, {63, 4},
                         {66, 2}, {69, 0}, {73, 20}})},
  };
  std::array<Steps, 5> got;
  std::vector<std::pair<u32, u16>> entry3;
  std::vector<u16> entry3_marks;
  const u16 first_count = rd(frame_count);
  for (u32 f = 0; f < 75; f++) {
    std::array<u16, 5> before{};
    for (u32 k = 0; k < 5; k++) before[k] = rd(body_sprite_code, e(k));
    scene::set_slot_word(42, 0);
    const u16 count = rd(frame_count);
    scene::frame();
    for (const auto& r : rows)
      if (rd(body_sprite_code, e(r.k)) != before[r.k] || f == 0) got[r.k].push_back({f, rd(body_sprite_code, e(r.k))});
    if ((count & 3) == 0) entry3.push_back({f, rd(body_sprite_code, e(3))});
    entry3_marks.push_back(scene::slot_word(42));
  }
  for (const auto& r : rows) EXPECT_EQ(got[r.k], r.want) << r.k;
  // Entry 3 steps on frames with frame_count & 3 = 0, from 14 down to 0 and back to 14.
  ASSERT_GE(entry3.size(), 9u);
  for (u32 i = 0; i < entry3.size(); i++)
    EXPECT_EQ(entry3[i].second, 0x0C00 + (7 - i % 8)) << entry3[i].first;
  for (u32 f = 0; f < entry3_marks.size(); f++)
    EXPECT_EQ(entry3_marks[f], ((first_count + f) & 3) == 0 ? 3 : 0) << f;
}

TEST_F(LargeEnemy2075e, AFanSlowsItsLaterBulletsAndPutsBulletRankBack) {
  wr(bullet_rank, u16{8});
  scene::frames(54);
  enemy_rom::clear_bullets();
  scene::frame();
  EXPECT_EQ(rd(bullet_rank), 8);
  std::vector<u8> directions, speeds;
  for (u32 i = 0; i < enemy_bullets.count; i++) {
    const u32 b = enemy_bullets.address + i * enemy_bullets.size;
    if (rd(bullet_control, b) == 0) continue;
    directions.push_back(rd(bullet_direction, b));
    speeds.push_back(rd(bullet_speed, b));
  }
  EXPECT_EQ(directions, (std::vector<u8>{16, 19, 22, 25, 28}));
  ASSERT_EQ(speeds.size(), 5u);
  const std::vector<int> slower = {0, speeds[1] - speeds[0], speeds[2] - speeds[0], speeds[3] - speeds[0],
                                   speeds[4] - speeds[0]};
  EXPECT_EQ(slower, (std::vector<int>{0, -1, -1, -2, -2}));
}

// With the double fan flag (slot byte +25 bit 0) the fan comes from both
// muzzles, A then B, eight bullets each from bullet_rank 15, and the muzzle
// turn stays.
TEST_F(LargeEnemy2075e, ADoubleFanFiresEightFromEachMuzzle) {
  wr(bullet_rank, u16{3});
  ram_write8(scene::slot() + 25, 1);
  const u8 side = ram_read8(e(0) + 30);
  scene::frames(54);
  enemy_rom::clear_bullets();
  scene::frame();
  EXPECT_EQ(rd(bullet_rank), 3);
  EXPECT_EQ(ram_read8(e(0) + 30), side);
  std::vector<u16> ys;
  std::vector<u8> speeds, directions;
  for (u32 i = 0; i < enemy_bullets.count; i++) {
    const u32 b = enemy_bullets.address + i * enemy_bullets.size;
    if (rd(bullet_control, b) == 0 || rd(bullet_position, b) >> 16 != fan_x) continue;
    ys.push_back(static_cast<u16>(rd(bullet_position, b)));
    speeds.push_back(rd(bullet_speed, b));
    directions.push_back(rd(bullet_direction, b));
  }
  std::vector<u16> expected(8, static_cast<u16>(y0 - 0x240));
  expected.resize(16, static_cast<u16>(y0 + 0x240));
  EXPECT_EQ(ys, expected);
  // Ranks 15 to 8 in each fan (a pattern's speed takes half the rank): both fans alike.
  ASSERT_EQ(speeds.size(), 16u);
  for (u32 i = 0; i < 8; i++) {
    EXPECT_EQ(speeds[i], bullet_rom::base_speed + (15 - i) / 2) << i;
    EXPECT_EQ(speeds[8 + i], speeds[i]) << i;
  }
  // Both muzzles aim straight down at the ship (16): A steps +3, B -3.
  std::vector<u8> turns;
  for (u32 i = 0; i < 8; i++) turns.push_back(static_cast<u8>(16 + 3 * i));
  for (u32 i = 0; i < 8; i++) turns.push_back(static_cast<u8>(16 - 3 * i));  // the byte as it falls below 0
  EXPECT_EQ(directions, turns);
}

TEST_F(LargeEnemy2075e, TheCoresDamageEffectsStartOnTheHitThatPassesTheirThreshold) {
  struct Case {
    u16 to;
    std::vector<u32> offsets;
  };
  for (const Case& c : {Case{0x8000, {}}, Case{0x100, {0x00000400, 0xFFBFFA80, 0xFB3FFEC0}}}) {
    SetUp();
    wr(body_health, e(2), u16{0xC00});
    hit(2, c.to);
    scene::frame();
    std::vector<scene::Effect> expected;
    for (const u32 o : c.offsets) expected.push_back({0x8002, e(2), o});
    EXPECT_EQ(scene::effects(), expected) << std::hex << c.to;
  }
}

TEST_F(LargeEnemy2075e, TheCoresDeathTakesEveryStandingPartInTheSameFrame) {
  hit(2, 0x8000);
  wr(random_state, u16{0});
  scene::frame();
  // The core's eight debris bursts and five for each of the three parts, each
  // drawing five kinds, and three bytes for each of the 20 pieces the pool takes.
  EXPECT_EQ(rd(random_state), (8 + 3 * 5) * 5 + 20 * 3);
  EXPECT_EQ(scene::slot_word(22), 1);
  for (const u32 k : {0u, 1u, 2u, 4u}) EXPECT_TRUE(down(k)) << k;
  // The core's kill and four hits; the parts pay no kill and drop nothing.
  EXPECT_EQ(enemy_rom::points(0), 0x1540u);
  EXPECT_TRUE(scene::pickups().empty());
  // Each entry's four blasts, the core's first: type long, the entry, offset long.
  const struct {
    u32 k;
    u32 blasts[4][2];
  } parts[] = {
      {2, {{0x18014503, 0xFE000400}, {0x18014505, 0x01400100}, {0x18014507, 0x007FFE00}, {0x18014500, 0}}},
      {0, {{0x18014702, 0xFFC00400}, {0x18014803, 0x03FFFA00}, {0x18014704, 0xFC000100}, {0x18014500, 0}}},
      {1, {{0x18014502, 0xFBC00140}, {0x18014805, 0xFE7FFA00}, {0x18014706, 0x04000500}, {0x18014500, 0}}},
      {4, {{0x18014702, 0xFBC00000}, {0x18014803, 0x00400600}, {0x18014704, 0x03FFFB00}, {0x18014500, 0}}},
  };
  std::vector<std::array<u32, 3>> want, got;
  for (const auto& p : parts)
    for (const auto& b : p.blasts) want.push_back({b[0], e(p.k), b[1]});
  for (const enemy_rom::Spawned& b : blasts()) got.push_back({b.start_long, b.parent, b.offset});
  EXPECT_EQ(got, want);
  // The wrecks in the parts' colour: the two guns' with sizes and offsets of
  // their own (entry 1 raised 0x200), the core's and entry 4's the code alone.
  EXPECT_EQ(scene::picture(e(0)), (scene::Picture{0x3230, 0x0C19, 0x0304, 0xFA00, 0xF800}));
  EXPECT_EQ(scene::picture(e(1)), (scene::Picture{0x3230, 0x0C09, 0x0404, 0xF800, 0xF800}));
  EXPECT_EQ(rd(body_y, e(1)), static_cast<u16>(y0 - 0x1000 - 0x200));
  EXPECT_EQ(scene::picture(e(2)), (scene::Picture{0x3230, 0x0BE0, 0x0101, 0, 0}));
  EXPECT_EQ(scene::picture(e(4)), (scene::Picture{0x3230, 0x0BF0, 0x0101, 0, 0}));
  // The pool's 20 pieces, all the core's.
  EXPECT_TRUE(scene::debris_are(scene::debris_of(20, {0, 0x32, rd(body_x, e(2)), rd(body_y, e(2))})));
  EXPECT_EQ(rd(body_flags_high, e(2)) & 0x21, 0x01);
}

TEST_F(LargeEnemy2075e, APartDestroyedAfterTheCorePaysNoKill) {
  wr(ship_flags, p1_ship, u16{0});  // no ship to hand the parts to
  hit(2, 0x8000);
  scene::frame();
  EXPECT_FALSE(down(4));
  EXPECT_EQ(rd(body_health, e(4)), 0xFFFF);
  const u32 points = enemy_rom::points(0);
  hit(4, 0xFFFF);
  scene::frame();
  EXPECT_TRUE(down(4));
  EXPECT_EQ(sound_requests::code(2), 0xA25C);  // the part's blast
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(points, 0x10));
  EXPECT_TRUE(scene::pickups().empty());
}

TEST_F(LargeEnemy2075e, EntryFourDropsAPickupBelowItself) {
  hit(4, 0x8000);
  wr(random_state, u16{0});
  scene::frame();
  EXPECT_EQ(rd(random_state), 5 * 5 + 20 * 3);  // five debris bursts, as at the core's death
  EXPECT_TRUE(down(4));
  EXPECT_TRUE(scene::debris_are(scene::debris_of(20, {0, 0x32, rd(body_x, e(4)), rd(body_y, e(4))})));
  EXPECT_EQ(scene::picture(e(4)), (scene::Picture{0x3230, 0x0BF0, 0x0101, 0, 0}));
  EXPECT_EQ(enemy_rom::points(0), 0x510u);
  const auto pickups = scene::pickups();
  ASSERT_EQ(pickups.size(), 1u);
  EXPECT_EQ(pickups[0][4], y0 + 0x1200 + 0x200);
  EXPECT_EQ(rd(body_y, e(4)), y0 + 0x1200);
  EXPECT_EQ(scene::slot_word(22), 0);
  // From then on its wreck is emitted at once, not through draw list A.
  scene::frame();
  // Entry 4's wreck: its place less the record's offsets, in pixels.
  const draw_fixture::Sprite wreck{0x3230, 0x0BF0, static_cast<u16>(rd(body_x, e(4)) >> 6),
                                   static_cast<u16>(rd(body_y, e(4)) >> 6), 0x0101};
  const auto has_wreck = [&](const std::vector<draw_fixture::Sprite>& sprites) {
    for (const draw_fixture::Sprite& s : sprites)
      if (s == wreck) return true;
    return false;
  };
  EXPECT_TRUE(has_wreck(draw_fixture::emitted()));
  EXPECT_FALSE(has_wreck(draw_fixture::list_a()));
}

// A hit frame flips the hit entry's attribute byte (the core's and entry 3's
// with it); unhit below 0x400 the core blinks 0x35 on 2 frames in 16.
TEST_F(LargeEnemy2075e, HitFlashesAndTheCoresLowHealthBlink) {
  hit(2, 0x1000);
  hit(0, 0x100);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, e(2)), 0x32 ^ 0x2D);
  EXPECT_EQ(rd(body_attributes_high, e(3)), 0x34 ^ 0x2B);
  EXPECT_EQ(rd(body_attributes_high, e(0)), 0x32 ^ 0x2D);
  const struct {
    u16 health, count;
    u8 colour;
  } blinks[] = {{0x3FF, 0x10, 0x35}, {0x3FF, 0x12, 0x32}, {0x400, 0x10, 0x32}};
  for (const auto& b : blinks) {
    wr(body_health, e(2), b.health);
    wr(frame_count, b.count);
    scene::frame();
    EXPECT_EQ(rd(body_attributes_high, e(2)), b.colour) << std::hex << b.health << ' ' << b.count;
    EXPECT_EQ(rd(body_attributes_high, e(3)), 0x34);
  }
}

// Entries 1-4 follow the ground scroll; the entry after them is not its own.
TEST_F(LargeEnemy2075e, ItsEntriesFollowTheGroundScroll) {
  wr(body_y, e(5), u16{0x1234});
  std::vector<u16> before;
  for (u32 k = 1; k < 5; k++) before.push_back(rd(body_y, e(k)));
  wr(scroll_base_step, u16{0x40});
  scene::frame();
  for (u32 k = 1; k < 5; k++) EXPECT_EQ(rd(body_y, e(k)), static_cast<u16>(before[k - 1] - 0x40)) << k;
  EXPECT_EQ(rd(body_y, e(5)), 0x1234);
}

TEST_F(LargeEnemy2075e, ItEndsOnlyByEntryZerosWideView) {
  for (u32 k = 1; k < 5; k++) wr(body_x, e(k), u16{0x7000});
  scene::frame();
  EXPECT_FALSE(scene::ended());
  wr(body_x, e(0), u16{0x7000});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(tracked_boss), scene::body());
}

}  // namespace bosses1_large_enemy_2075e_test
