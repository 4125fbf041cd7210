// The fifth block's hatch enemies through the object runner. The seen rule of
// all three types. 0x3C804: its cycle frame by frame, the later firing's first
// volley, the x-band exit, bullet_rank around the volley and the damage list.
// 0x3CA5A: its shots, held while a ship is near, the later firing's first
// shot, the extent word by mode, the flip made once and byte +28 after a
// period. The low-health blink of both.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies5_hatch_enemies_test {

namespace scene = object_scene;
using enemy_rom::Bullet;

constexpr u8 type = 0x42;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 out_x = 0x6800;  // out of view, still a place the placement gives

u16 slot_word(u32 offset) { return ram_read16(scene::slot() + offset); }
u8 slot_byte(u32 offset) { return ram_read8(scene::slot() + offset); }
u8 colour() { return rd(body_attributes_high, scene::body()); }
u16 code() { return rd(body_sprite_code, scene::body()); }

// The frames from first to last: those in which entry watched's sprite code
// changed; those that made bullets, with the bullets made, the gun's of the
// large enemy (pattern 7) apart; and those that requested sound 0x2238.
using Shots = std::vector<std::pair<u32, std::vector<Bullet>>>;
struct HatchRun {
  std::vector<u32> steps;
  Shots shots;
  Shots gun;
  std::vector<u32> volley_sounds;
};
HatchRun run_frames(u32 first, u32 last, u32 watched = 0) {
  HatchRun run;
  for (u32 f = first; f <= last; f++) {
    const u16 before = rd(body_sprite_code, scene::entry(watched));
    enemy_rom::clear_bullets();
    scene::frame();
    if (rd(body_sprite_code, scene::entry(watched)) != before) run.steps.push_back(f);
    std::vector<Bullet> gun, others;
    for (const Bullet& b : enemy_rom::bullets()) (b.kind == 7 ? gun : others).push_back(b);
    if (!others.empty()) run.shots.emplace_back(f, others);
    if (!gun.empty()) run.gun.emplace_back(f, gun);
    if (scene::sounded(0x2238)) run.volley_sounds.push_back(f);
  }
  return run;
}
std::vector<u32> frames_of(const HatchRun& run) {
  std::vector<u32> out;
  for (const auto& s : run.shots) out.push_back(s.first);
  return out;
}
std::vector<u32> every(u32 first, u32 gap, u32 count) {
  std::vector<u32> out;
  for (u32 i = 0; i < count; i++) out.push_back(first + gap * i);
  return out;
}

// Runs of count sprite steps 5 frames apart from each start.
std::vector<u32> step_runs(std::initializer_list<u32> starts, u32 count) {
  std::vector<u32> out;
  for (const u32 start : starts)
    for (const u32 f : every(start, 5, count)) out.push_back(f);
  return out;
}

// ---- The types' scenes ----------------------------------------------------------------

constexpr u16 volley_codes_closed = 0x736B;
constexpr u32 volley_table = 0x3C9AC;
// Volley table entry i: offset (i x 0x100, 0x10 + i), direction i.
u32 volley_offset(u32 i) { return i << 24 | (0x10 + i); }
constexpr u32 damage_list_kinds[] = {3, 4};
constexpr u32 damage_offsets[] = {0x01000200, 0xFF00FE00};

// 0x3C804 at (x, y0): health, rest 20, the first volley 3 frames after the
// opening; a damage list at 2000 and 1000.
void start_volley_enemy(u16 health = 3000, u16 x = x0) {
  TestRom rom;
  const u32 list = scene::put_type(rom, type, 0x3C7B0, 0x3C804, 0x3C7D6,
                                   {{.flags = 0xA000, .attribute = 0x3000, .code = volley_codes_closed,
                                     .health = health, .bytes = {0, 20, 3, 0}}});
  rom.put16(list, 2000);
  rom.put16(list + 2, damage_list_kinds[0]);
  rom.put32(list + 4, damage_offsets[0]);
  rom.put16(list + 8, 1000);
  rom.put16(list + 10, damage_list_kinds[1]);
  rom.put32(list + 12, damage_offsets[1]);
  rom.put16(list + 16, 0x8000);
  for (u32 i = 0; i < 14; i++) {
    rom.put32(volley_table + 6 * i, volley_offset(i));
    rom.put16(volley_table + 6 * i + 4, static_cast<u16>(i));
  }
  scene::start(rom, {.x = x, .y = y0});
  scene::begin(type);
}

constexpr u16 aimed_closed = 0x73BB;
constexpr u32 extent_table = 0x3CBFE;
u16 extent(u32 offset) { return static_cast<u16>(0x0100 * (offset / 2 + 1)); }

// 0x3CA5A at (x, y0): health, rest 20, the first shot 2 frames after the
// opening; the motion script, the ship below the muzzle.
void start_aimed_enemy(u16 health = 3000, u16 x = x0, std::vector<u8> script = {0x10, 0x00}) {
  TestRom rom;
  scene::put_type(rom, type, 0x3CA02, 0x3CA5A, 0x3CA3E,
                  {{.flags = 0xE000, .attribute = 0x3000, .code = aimed_closed, .health = health,
                    .bytes = {0, 20, 2, 0}}});
  for (u32 i = 0; i < 5; i++) rom.put16(extent_table + 2 * i, extent(2 * i));
  scene::start(rom, {.x = x, .y = y0, .script = script}, x - 0x40, 0x3800);
  scene::begin(type);
}

constexpr u32 muzzle_table = 0x3C596;
constexpr u32 list_pointers = 0x3C5DE;
constexpr u32 lists = 0x070000;
// Muzzle record at byte offset m: (m x 0x10, 0x100 + m).
u32 muzzle_offset(u32 m) { return (m * 0x10) << 16 | (0x100 + m); }
// Direction list i: three bullets, steps i, 1 and 1.
constexpr u16 list_steps(u32 i, u32 k) { return static_cast<u16>(k == 0 ? i : 1); }

// 0x3C2F0 at (x, y0), the hull at health. The gun: a first shot at the first
// update, bursts of 3 shots and pauses of 16 frames, from muzzle 32 on. The
// turret: hatch steps every 4 frames, its first volley 2 frames after the
// opening, a rest of 20 frames after closing, base direction 0.
void start_large_enemy(u16 health = 3000, u16 x = x0) {
  TestRom rom;
  scene::put_type(rom, type, 0x3C268, 0x3C2F0, 0x3C28A,
                  {{.flags = 0xA000, .attribute = 0x3000, .health = health},
                   {.flags = 0x8000, .attribute = 0x3000, .timer = 32, .scroll_step = 0x0103, .health = 0x1003},
                   {.flags = 0x8000,
                    .attribute = 0x3000,
                    .code = 0x73EB,
                    .timer = 0x0400,
                    .scroll_step = 0x0014,
                    .script = 40u << 16,
                    .bytes = {0, 0, 2, 0}}});
  for (u32 m = 0; m <= 32; m += 4) {
    rom.put16(muzzle_table + m, static_cast<u16>(muzzle_offset(m) >> 16));
    rom.put16(muzzle_table + m + 2, static_cast<u16>(muzzle_offset(m)));
  }
  for (u32 i = 0; i < 11; i++) {
    const u32 list = lists + 0x20 * i;
    rom.put32(list_pointers + 4 * i, list);
    rom.put16(list, 2);
    for (u32 k = 0; k < 3; k++) rom.put16(list + 2 + 2 * k, list_steps(i, k));
  }
  scene::start(rom, {.x = x, .y = y0});
  scene::begin(type);
}

// ---- The seen rule --------------------------------------------------------------------

struct SeenCase {
  const char* name;
  std::function<void(u16 x)> start;
};
class SeenRule : public testing::TestWithParam<SeenCase> {};

TEST_P(SeenRule, OutOfViewItStaysUntilSeenThenLeavingEndsItWithoutPoints) {
  scene::expect_seen_rule(GetParam().start, x0, out_x);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SeenRule,
    testing::Values(SeenCase{"volleys_3c804", [](u16 x) { start_volley_enemy(3000, x); }},
                    SeenCase{"aimed_3ca5a", [](u16 x) { start_aimed_enemy(3000, x); }},
                    SeenCase{"large_3c2f0", [](u16 x) { start_large_enemy(3000, x); }}),
    [](const testing::TestParamInfo<SeenCase>& info) { return std::string(info.param.name); });

// ---- 0x3C804 ----------------------------------------------------------------------------

TEST(VolleyEnemy, TheInit) {
  start_volley_enemy();
  EXPECT_EQ(slot_word(22), 0);
  EXPECT_EQ(slot_word(24), 0x0005);
  EXPECT_EQ(slot_word(26), 78);
  EXPECT_EQ(ram_read32(scene::slot() + 54), 0x3C7D6u + 28);
}

TEST(VolleyEnemy, OneCycleFrameByFrame) {
  start_volley_enemy();
  const HatchRun run = run_frames(1, 162);
  // Seven opening steps 5 frames apart, seven closing ones, a rest of 20
  // frames, and the next opening.
  EXPECT_EQ(run.steps, step_runs({5, 67, 122}, 7));
  // Seven volleys 4 frames apart from the countdown left at the opening, and
  // the next firing's first volley 10 frames after its opening.
  std::vector<u32> volleys = every(38, 4, 7);
  volleys.push_back(162);
  EXPECT_EQ(frames_of(run), volleys);
  for (u32 v = 0; v < 7; v++) {
    const u32 a = 13 - 2 * v, b = a - 1;  // the table used from its last entry down
    const u32 at = u32{x0} << 16 | y0;
    EXPECT_EQ(run.shots[v].second, (std::vector<Bullet>{{0, static_cast<u8>(a), at + volley_offset(a)},
                                                        {0, static_cast<u8>(b), at + volley_offset(b)}}))
        << v;
  }
  EXPECT_EQ(run.shots[7].second[0].direction, 13);
  EXPECT_EQ(code(), 0x73B1);
}

TEST(VolleyEnemy, LeavingTheXBandWhenAVolleyIsDueClosesAndStartsAgainFromTheTop) {
  start_volley_enemy();
  run_frames(1, 42);  // two volleys
  wr(body_x, scene::body(), u16{0x5200});
  HatchRun run = run_frames(43, 46);
  EXPECT_TRUE(run.shots.empty());
  EXPECT_EQ(slot_byte(24), 1);
  EXPECT_EQ(slot_word(26), 78);
  EXPECT_EQ(ram_read16(scene::body() + 30), 0x1000);
  wr(body_x, scene::body(), x0);
  run = run_frames(47, 150);
  ASSERT_FALSE(run.shots.empty());
  EXPECT_EQ(run.shots[0].second[0].direction, 13);
  EXPECT_EQ(run.shots[0].second[1].direction, 12);
}

TEST(VolleyEnemy, TheVolleyFliesAtRankZeroAndOthersKeepTheStagesRank) {
  start_volley_enemy();
  run_frames(1, 37);
  wr(bullet_rank, u16{20});
  enemy_rom::clear_bullets();
  scene::frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 2u);
  for (u32 k = 0; k < 2; k++) EXPECT_EQ(rd(bullet_speed, common_bullets.at(k)), bullet_rom::base_speed) << k;
  EXPECT_EQ(rd(bullet_rank), 20);
  on_fiber::run([] { spawn_enemy_bullet<version_us>(0, 0, 0x20002000, 0, 0, scene::slot()); });
  EXPECT_EQ(rd(bullet_speed, common_bullets.at(2)), bullet_rom::base_speed + 10);
}

TEST(VolleyEnemy, TheDamageListOneEffectAFrame) {
  start_volley_enemy();
  scene::hit(0x10, 2500);  // past both thresholds at once
  scene::frame();
  using scene::Effect;
  const u32 body = scene::body();
  EXPECT_EQ(scene::effects(), (std::vector<Effect>{{0x8003, body, damage_offsets[0]}}));
  scene::frame();
  EXPECT_EQ(scene::effects(),
            (std::vector<Effect>{{0x8003, body, damage_offsets[0]}, {0x8004, body, damage_offsets[1]}}));
  scene::frame();
  EXPECT_EQ(scene::effects().size(), 2u);
}

TEST(VolleyEnemy, TheKillMakesNoDamageEffect) {
  start_volley_enemy(500);
  scene::hit(0x18, 600);
  scene::frame();
  EXPECT_TRUE(scene::effects().empty());
  EXPECT_EQ(enemy_rom::points(0), 0x6210u);
  EXPECT_EQ(enemy_rom::points(1), 0x6210u);
  EXPECT_TRUE(scene::sounded(0xA25C));
  EXPECT_EQ(enemy_rom::spawned().size(), 4u + 1);  // the four fragments and the object itself
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(colour(), 0x30);
}

// ---- 0x3CA5A ----------------------------------------------------------------------------

TEST(AimedEnemy, TwoAimedShots12FramesApartAndTheNextFiringsFirst13FramesAfterItsOpening) {
  start_aimed_enemy();
  const HatchRun run = run_frames(1, 110);
  EXPECT_EQ(run.steps, step_runs({4, 38, 78}, 4));
  EXPECT_EQ(frames_of(run), (std::vector<u32>{21, 33, 106}));
  const u32 muzzle = u32{x0 - 0x40} << 16 | (y0 + 0x140);
  for (const auto& s : run.shots) EXPECT_EQ(s.second, (std::vector<Bullet>{{0, 16, muzzle}})) << s.first;
}

TEST(AimedEnemy, AShipWithinTheStagesLimitHoldsTheShot) {
  start_aimed_enemy();
  run_frames(1, 20);
  enemy_rom::place_ship(p1_ship, x0 + 0x80, y0);  // 0x80 away, the limit 0x100
  HatchRun run = run_frames(21, 30);
  EXPECT_TRUE(run.shots.empty());
  EXPECT_EQ(ram_read8(scene::body() + 30), 1);
  enemy_rom::place_ship(p1_ship, x0 - 0x40, 0x3800);
  run = run_frames(31, 31);
  EXPECT_EQ(frames_of(run), (std::vector<u32>{31}));
}

TEST(AimedEnemy, ThePeriodsEndWritesByte28) {
  start_aimed_enemy();
  run_frames(1, 33);
  EXPECT_EQ(slot_byte(28), 0x10);
  EXPECT_EQ(slot_word(30), y0 + 0x140);
  EXPECT_EQ(slot_byte(24), 1);
  EXPECT_EQ(slot_word(26), 2);
  EXPECT_EQ(ram_read16(scene::body() + 30), 0x1000);
}

TEST(AimedEnemy, TheExtentWordByModeEveryFrame) {
  start_aimed_enemy();
  const u32 body = scene::body();
  for (u32 f = 1; f <= 80; f++) {  // opening, firing, closing and rest
    ram_write16(body + 22, 0xDEAD);
    scene::frame();
    ASSERT_EQ(ram_read16(body + 22), extent(slot_word(32))) << f;
  }
  ram_write8(scene::slot() + 36, 1);
  ram_write16(body + 20, 0xDEAD);
  scene::frame();
  EXPECT_EQ(ram_read16(body + 20), extent(slot_word(32)));
}

struct FlipCase {
  std::vector<u8> script;
  u8 low_byte;  // the attribute's low byte after the init
};
class AimedEnemyFlip : public testing::TestWithParam<FlipCase> {};

TEST_P(AimedEnemyFlip, TheFlipIsSetOnlyByTheInit) {
  start_aimed_enemy(3000, x0, GetParam().script);
  EXPECT_EQ(rd(body_attributes_low, scene::body()), GetParam().low_byte);
  ram_write8(scene::slot() + 36, slot_byte(36) ^ 1);
  scene::frames(3);
  EXPECT_EQ(rd(body_attributes_low, scene::body()), GetParam().low_byte);
}

INSTANTIATE_TEST_SUITE_P(Modes, AimedEnemyFlip,
                         testing::Values(FlipCase{{0x10, 0x00}, 0x00}, FlipCase{{0x84, 0x01, 0x10, 0x00}, 0x04}));

TEST(AimedEnemy, TheMirroredMuzzle) {
  start_aimed_enemy(3000, x0, {0x84, 0x01, 0x10, 0x00});
  enemy_rom::place_ship(p1_ship, x0 - 0x40, 0x0200);
  const HatchRun run = run_frames(1, 21);
  ASSERT_EQ(frames_of(run), (std::vector<u32>{21}));
  EXPECT_EQ(run.shots[0].second[0].position, u32{x0 - 0x40} << 16 | (y0 - 0x140));
  EXPECT_EQ(run.shots[0].second[0].direction, 48);
}

TEST(AimedEnemy, TheKill) {
  start_aimed_enemy(50);
  scene::hit(0x10, 60);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x330u);
  EXPECT_TRUE(scene::sounded(0x6234));
  EXPECT_TRUE(scene::blasting());
}

// ---- 0x3C2F0 ----------------------------------------------------------------------------

u16 turret_code() { return rd(body_sprite_code, scene::entry(2)); }
TEST(LargeEnemy, TheInitLowersTheHullsByte30ByRank) {
  TestRom rom;
  scene::put_type(rom, type, 0x3C268, 0x3C2F0, 0x3C28A,
                  {{.flags = 0xA000, .health = 3000, .bytes = {0, 0, 9, 0}}, {}, {}});
  scene::start(rom, {.x = x0, .y = y0});
  wr(rank, u8{4});
  scene::begin(type);
  EXPECT_EQ(ram_read8(scene::body() + 30), 5);
  EXPECT_EQ(ram_read32(scene::slot() + 54), 0x3C28Au + 3 * 28);
}

TEST(LargeEnemy, TheHatchStepsEvery4FramesAndTheVolleySeries) {
  start_large_enemy();
  const HatchRun run = run_frames(1, 160, 2);
  // Open at 12; after the eleventh volley a pause of 16 frames, closing shut
  // at 122, a rest of 20, and the next opening.
  EXPECT_EQ(run.steps, (std::vector<u32>{4, 8, 12, 114, 118, 122, 146, 150, 154}));
  const std::vector<u32> volleys = every(14, 8, 11);
  EXPECT_EQ(frames_of(run), volleys);
  EXPECT_EQ(run.volley_sounds, volleys);
  const u32 at = u32{x0} << 16 | y0;
  u16 base = 0;
  for (u32 v = 0; v < run.shots.size(); v++) {
    const u32 index = 40 - 4 * v;
    if (index == 16) base = 16 - 8;  // re-aimed at the ship below
    const u32 list = index / 4;
    std::vector<Bullet> expected;
    u16 d = base;
    for (u32 k = 0; k < 3; k++) {
      d = static_cast<u16>((d + list_steps(list, k)) & 0x3F);
      expected.push_back({static_cast<u16>(k % 2 == 0 ? 1 : 0), static_cast<u8>(d), at});
    }
    EXPECT_EQ(run.shots[v].second, expected) << v;
    base = static_cast<u16>(base + 4);
  }
}

// After the series the volley count is 0x60: it counts on the two closing
// steps before the shut one and then from the next opening on, so the next
// series begins 94 frames after the hatch is wide open again (at 154).
TEST(LargeEnemy, TheNextSeriesWaitsOutTheCountOf0x60) {
  start_large_enemy();
  const HatchRun run = run_frames(1, 250, 2);
  std::vector<u32> volleys = every(14, 8, 11);
  volleys.push_back(154 + 94);
  EXPECT_EQ(frames_of(run), volleys);
}

TEST(LargeEnemy, TheGunsMuzzleCycleInBursts) {
  start_large_enemy();
  const HatchRun run = run_frames(1, 70, 2);
  std::vector<u32> frames;
  std::vector<u32> positions;
  for (const auto& s : run.gun) {
    frames.push_back(s.first);
    ASSERT_EQ(s.second.size(), 1u);
    positions.push_back(s.second[0].position);
  }
  EXPECT_EQ(frames, (std::vector<u32>{1, 4, 7, 23, 26, 29, 45, 48, 51, 67, 70}));
  const u32 at = u32{x0} << 16 | y0;
  std::vector<u32> expected;
  for (const u32 m : {32, 28, 24, 20, 16, 12, 8, 4, 0, 32, 28}) expected.push_back(at + muzzle_offset(m));
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(ram_read32(scene::entry(1) + 20), expected.back());
}

TEST(LargeEnemy, OutsideTheXBandBothRetryEveryFrame) {
  start_large_enemy(3000, 0x5400);
  HatchRun run = run_frames(1, 29, 2);
  EXPECT_TRUE(run.gun.empty());
  EXPECT_TRUE(run.shots.empty());
  EXPECT_EQ(ram_read8(scene::entry(1) + 18), 1);
  EXPECT_EQ(ram_read16(scene::entry(1) + 16), 32);
  EXPECT_EQ(ram_read8(scene::entry(2) + 30), 1);
  wr(body_x, scene::body(), x0);
  run = run_frames(30, 30, 2);
  ASSERT_EQ(run.gun.size(), 1u);
  EXPECT_EQ(run.gun[0].second[0].position, (u32{x0} << 16 | y0) + muzzle_offset(32));
  ASSERT_EQ(run.shots.size(), 1u);
  EXPECT_EQ(run.shots[0].second[0].direction, 10);
}

TEST(LargeEnemy, FrozenFramesStopTheTurretOnly) {
  start_large_enemy();
  wr(objects_frozen, u16{1});
  HatchRun run = run_frames(1, 30, 2);
  EXPECT_TRUE(run.gun.empty() && run.shots.empty());
  EXPECT_EQ(ram_read16(scene::entry(1) + 16), 8);  // six shots' turns of the muzzle
  EXPECT_EQ(turret_code(), 0x73EE);                // the hatch opened all the same
  EXPECT_EQ(ram_read8(scene::entry(2) + 30), 2);   // its volley countdown stopped
  EXPECT_TRUE(run.volley_sounds.empty());
  wr(objects_frozen, u16{0});
  run = run_frames(31, 32, 2);
  EXPECT_EQ(frames_of(run), (std::vector<u32>{32}));
}

TEST(LargeEnemy, TheHullTakesBackItsColour) {
  start_large_enemy();
  wr(body_attributes_high, scene::body(), u8{0x00});
  scene::frame();
  EXPECT_EQ(colour(), 0x30);
}

TEST(LargeEnemy, ShotDown) {
  start_large_enemy();
  scene::frame();
  wr(body_x, scene::body(), u16{x0 + 0x100});  // entries 1 and 2 stay where the last frame put them
  scene::hit(0x18, 0x4000);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x38010u);
  EXPECT_EQ(enemy_rom::points(1), 0x38010u);
  ASSERT_EQ(scene::items().size(), 1u);
  EXPECT_EQ(scene::items()[0][0], 0x8000);  // kind 0
  EXPECT_TRUE(scene::sounded(0xA736));
  const std::vector<enemy_rom::Spawned> spawned = enemy_rom::spawned();
  std::vector<u32> parents;
  for (const enemy_rom::Spawned& s : spawned)
    if ((s.start_long >> 24) == 0x18) parents.push_back(s.parent);
  std::vector<u32> expected;
  for (u32 k = 0; k < 3; k++)
    for (u32 i = 0; i < 8; i++) expected.push_back(scene::entry(k));
  EXPECT_EQ(parents, expected);
  EXPECT_EQ(rd(body_x, scene::entry(0)), x0 + 0x100);
  EXPECT_EQ(rd(body_position, scene::entry(1)), (u32{x0 - 0xC00} << 16) | (y0 - 0xC00));
  EXPECT_EQ(rd(body_position, scene::entry(2)), (u32{x0 - 0x1000} << 16) | (y0 + 0x1000));
  for (u32 k = 0; k < 3; k++) EXPECT_TRUE(scene::blasting(k)) << k;
  scene::frames(enemy_rom::blast_frames + 1);
  EXPECT_TRUE(scene::ended());
}

// ---- The blink of both ------------------------------------------------------------------

struct BlinkCase {
  const char* name;
  std::function<void(u16 health)> start;
  u16 health;
  u8 colour;  // at frame 0
};
class HatchBlink : public testing::TestWithParam<BlinkCase> {};

TEST_P(HatchBlink, AtTheThresholdAndAHitOnTheBlink) {
  GetParam().start(GetParam().health);
  scene::frame();
  EXPECT_EQ(colour(), GetParam().colour);
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(colour(), 0x1F);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, HatchBlink,
    testing::Values(BlinkCase{"volleys_749", [](u16 h) { start_volley_enemy(h); }, 749, 0x35},
                    BlinkCase{"volleys_750", [](u16 h) { start_volley_enemy(h); }, 750, 0x30},
                    BlinkCase{"aimed_99", [](u16 h) { start_aimed_enemy(h); }, 99, 0x35},
                    BlinkCase{"aimed_100", [](u16 h) { start_aimed_enemy(h); }, 100, 0x30},
                    BlinkCase{"large_1999", [](u16 h) { start_large_enemy(h); }, 1999, 0x35},
                    BlinkCase{"large_2000", [](u16 h) { start_large_enemy(h); }, 2000, 0x30}),
    [](const testing::TestParamInfo<BlinkCase>& info) { return std::string(info.param.name); });

}  // namespace enemies5_hatch_enemies_test
