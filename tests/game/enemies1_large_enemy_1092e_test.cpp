// The large enemy 0x1092E frame by frame on a body laid out as its set-up
// leaves it: the pool drained by the core and entry 3, the colours and the
// flash, the kill and its 48-frame sequence with the final blast, the count;
// its turrets and launchers through the shared weapon counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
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
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies1_large_enemy_1092e_test {

// Runs one frame of the update at a time on an object and a body of seventeen entries written
// straight into emulated RAM, then reads back what the frame changed. The fixture fills ROM tables
// with recognisable values, builds a healthy enemy in view with its turrets held back, and counts
// it as one large enemy. Tests then set up a moment by writing fields or by damaging an entry,
// call the frame helper as often as needed, and compare fields, drawn sprite codes, points,
// bullets and spawned objects. State carries over from frame to frame within a test, so the number
// of calls decides which phase is being looked at.
constexpr u32 slot = task_slot_address(5);
constexpr u32 body = body_pool_a + 20 * body_entry_size;
// Keeps the body where the test puts it, so expected positions can be computed from x0 and y0
// alone.
constexpr u32 still_script = 0x031000;
// The list's first long is 0xFFFFFFFF, which ends it at once, so damage starts no effects that
// would upset the counts of spawned objects.
constexpr u32 no_effects = 0x031010;
constexpr u16 x0 = 0x3000, y0 = 0x1800;

// Offsets repeat because their meaning depends on what they are applied to: 28 is the pool in
// entry 0 but shots_left in a turret, 30 is seen in entry 1 but next_shot in a turret.
constexpr Field<u16> pool{28};
constexpr Field<u16> seen{30};
// Lives in the object's slot, not in a body entry; moving_back has the same offset 26 but is used
// on entries 13 and 15.
constexpr Field<u16> counter{26};
constexpr Field<u8> sequence_left{24};
constexpr Field<u8> sequence_running{25};
constexpr Field<u8> target{5};
// Launcher state in its first door.
constexpr Field<u8> delay{16};
constexpr Field<u8> delay_reload{17};
constexpr Field<u16> door_step{18};
constexpr Field<u16> next_launch{20};
constexpr Field<u16> parameter{22};
constexpr Field<u16> launches_left{24};
constexpr Field<u16> moving_back{26};
// Turret bytes.
constexpr Field<u8> shots_left{28};
constexpr Field<u8> bursts_left{29};
constexpr Field<u8> next_shot{30};

u32 entry(u32 k) { return body + k * body_entry_size; }
// Gives the entries distinct sprite codes, so the draw list shows which entries were drawn and in
// what order: entry 10 appears as 0x010A.
u16 code_of(u32 k) { return static_cast<u16>(0x0100 + k); }

class LargeEnemy1092e : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    rom.put8(still_script, 0x10);
    rom.put32(no_effects, 0xFFFFFFFF);
    for (u32 i = 0; i < 12; i++) {
      // The table values differ by index, so a word found later tells which row was read. Row 11
      // of the table at 0x11078, for example, holds 0x0700000B.
      rom.put16(0x11060 + 2 * i, static_cast<u16>(0x10 * (i + 1)));  // door offsets
      rom.put32(0x11078 + 4 * i, 0x07000000 + i);
      rom.put32(0x110A8 + 4 * i, 0x0A000000 + i);
    }
    for (u32 i = 0; i < 3; i++) rom.put16(0x1105A + 2 * i, static_cast<u16>(0x0500 + i));
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, x0, 0x3400);
    // The 16 counts the entries after the first, which is why the loop below fills 17.
    enemy_rom::make_object(slot, body, 16, 3);
    wr(object_motion_script, slot, still_script);
    wr(object_rom_data, slot, no_effects);
    for (u32 k = 0; k < 17; k++) {
      const u32 e = entry(k);
      // Entries 5 to 10 have 0x32 as their normal colour byte and the others 0x33; the colour
      // tests rely on this split.
      const bool group_b = k >= 5 && k <= 10;
      wr(body_attributes, e, static_cast<u16>(group_b ? 0x3200 : 0x3300));
      wr(body_sprite_code, e, code_of(k));
      wr(body_script_pointer, e, enemy_rom::blast_script);
    }
    wr(body_flags, entry(0), u16{0xA000});
    wr(body_flags, entry(3), u16{0xA000});
    // Entries 0 and 3 act as damage sensors: a frame takes what they have lost from 0x7FFF out of
    // the pool and fills them up again.
    wr(body_health, entry(0), u16{0x7FFF});
    wr(body_health, entry(3), u16{0x7FFF});
    wr(pool, entry(0), u16{10000});
    wr(Field<u16>{28}, entry(11), u16{5});  // no animation step in the first frames
    for (u32 k = 5; k <= 8; k++) {
      wr(shots_left, entry(k), u8{3});
      wr(bursts_left, entry(k), u8{5});
      // Fifty frames of waiting keep the turrets silent unless a test shortens it to 1, which
      // makes a shot due in the next frame.
      wr(next_shot, entry(k), u8{50});
    }
    wr(body_x, body, x0);
    wr(body_y, body, y0);
    wr(large_enemy_count, u16{1});
  }
  // The count is written before it is raised, so setting frames to 16 makes the next call run as
  // frame 16. Draw list and sound requests are emptied first and afterwards describe this frame
  // only.
  void frame() {
    wr(frame_count, frames);
    frames++;
    draw_fixture::new_frame();
    sound_requests::clear();
    on_fiber::run([&] { large_enemy_update_1092e<version_us>(slot, body); });
  }
  // Imitates a hit before the update runs. The bits say who is paid, 0x10 for player 1 and 0x08
  // for player 2. The subtraction wraps in 16 bits: 0x7FFF less 0x8000 gives 0xFFFF, which is
  // negative as a signed word.
  static void hit(u32 k, u16 damage, u8 bits) {
    const u32 e = entry(k);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | bits));
    wr(body_health, e, static_cast<u16>(rd(body_health, e) - damage));
  }
  static std::vector<u16> drawn_codes() {
    std::vector<u16> out;
    for (const auto& s : draw_fixture::list_a()) out.push_back(s.code);
    return out;
  }
  static std::vector<u16> codes(std::vector<u32> ks) {
    std::vector<u16> out;
    for (u32 k : ks) out.push_back(code_of(k));
    return out;
  }
  static u8 colour(u32 k) { return rd(body_attributes_high, entry(k)); }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static bool destroyed() { return rd(sequence_running, slot) != 0; }
  u16 frames = 1;
};

// ---- The pool ---------------------------------------------------------------------------------

struct HitCase {
  std::string name;
  u8 bits0, bits3;
  u16 damage0, damage3;
  u16 pool_before;
  bool destroyed;
  u16 pool_after;  // when not destroyed
  // Points are compared as hexadecimal values: 0x2510 is the 0x10 paid for the hit plus 0x2500 for
  // the kill.
  u32 p1_points, p2_points;
};

class PoolHits : public LargeEnemy1092e, public testing::WithParamInterface<HitCase> {};

// Both losses come out of one pool, and zero still counts as alive: 100 less 100 leaves 0 and
// stands, while 100 less 60 and 41 gives -1 and kills. When both entries are hit, only entry 0's
// bits are paid; entry 3's count when entry 0 has none.
TEST_P(PoolHits, DrainTheOnePoolAndPayEntry0sHittersFirst) {
  const HitCase& c = GetParam();
  wr(pool, entry(0), c.pool_before);
  if (c.bits0 != 0 || c.damage0 != 0) hit(0, c.damage0, c.bits0);
  if (c.bits3 != 0 || c.damage3 != 0) hit(3, c.damage3, c.bits3);
  frame();
  EXPECT_EQ(destroyed(), c.destroyed);
  if (!c.destroyed) {
    EXPECT_EQ(rd(pool, entry(0)), c.pool_after);
    EXPECT_EQ(rd(body_health, entry(0)), 0x7FFF);
    EXPECT_EQ(rd(body_health, entry(3)), 0x7FFF);
    EXPECT_EQ(rd(large_enemy_count), 1);
  } else {
    EXPECT_EQ(rd(sequence_left, slot), 0x30);
    EXPECT_EQ(rd(large_enemy_count), 0);
    // Only the parts of the wreck are drawn in the kill's frame.
    EXPECT_EQ(drawn_codes(), codes({10, 9, 2, 1, 0, 3, 4}));
  }
  EXPECT_EQ(enemy_rom::points(0), c.p1_points);
  EXPECT_EQ(enemy_rom::points(1), c.p2_points);
  // Both players' hit bits, 0x10 and 0x08, must be gone after the frame, or the same hit would
  // still be marked in the next one.
  EXPECT_EQ(rd(body_flags_high, entry(0)) & 0x18, 0);
  EXPECT_EQ(rd(body_flags_high, entry(3)) & 0x18, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoolHits,
    testing::Values(HitCase{"Entry3Alone", 0, 0x08, 0, 100, 1000, false, 900, 0, 0x10},
                    HitCase{"BothEntriesPayEntry0sBitsOnly", 0x10, 0x08, 100, 50, 1000, false, 850, 0x10, 0},
                    HitCase{"PoolExactlyZeroStands", 0x10, 0, 100, 0, 100, false, 0, 0x10, 0},
                    HitCase{"PoolNegativeKills", 0x10, 0x08, 60, 41, 100, true, 0, 0x2510, 0},
                    HitCase{"CoresOwnNegativeHealthKills", 0x08, 0, 0x8000, 0, 30000, true, 0, 0, 0x2510}),
    [](const auto& i) { return i.param.name; });

// The pool stays far above 4000 here, so the low-pool flash cannot mix with the hit colours. Entry
// 0 stands for the 0x33 group and entry 9 for the 0x32 group.
TEST_F(LargeEnemy1092e, ColoursAlternateUnderConstantHitsAndComeBackAtOnce) {
  std::vector<std::pair<u8, u8>> seen_colours;
  for (int f = 0; f < 3; f++) {
    hit(3, 1, 0x10);
    frame();
    seen_colours.push_back({colour(0), colour(9)});
  }
  // No hit before this frame: the normal colours must return straight after the third hit frame,
  // which showed 0x1F.
  frame();
  seen_colours.push_back({colour(0), colour(9)});
  const std::vector<std::pair<u8, u8>> expected = {{0x1F, 0x1F}, {0x33, 0x32}, {0x1F, 0x1F}, {0x33, 0x32}};
  EXPECT_EQ(seen_colours, expected);
  // The groups follow entries 0 and 9.
  EXPECT_EQ(colour(16), 0x33);
  EXPECT_EQ(colour(7), 0x32);
}

TEST_F(LargeEnemy1092e, FlashesBelow4000OnTwoFramesInSixteenAndUndoesItNextFrame) {
  for (const u16 left : {u16{4000}, u16{3999}}) {
    wr(pool, entry(0), left);
    // Restarting at 16 for both pool values gives the frame counts 16, 17 and 18: the first two
    // flash when the pool is 3999, the third is back to normal.
    frames = 16;
    frame();
    const u8 expected = left < 4000 ? 0x35 : 0x33;
    EXPECT_EQ(colour(0), expected) << left;
    EXPECT_EQ(colour(9), left < 4000 ? 0x35 : 0x32) << left;
    EXPECT_EQ(colour(14), expected) << left;
    frame();  // frame 17 flashes as well
    EXPECT_EQ(colour(0), expected) << left;
    frame();
    EXPECT_EQ(colour(0), 0x33) << left;
    EXPECT_EQ(colour(9), 0x32) << left;
  }
}

TEST_F(LargeEnemy1092e, AliveFrameDrawsTheBodyThenTheTurrets) {
  frame();
  // The turrets show their sector's picture (sector 0).
  std::vector<u16> expected = codes({11, 12, 10, 9, 2, 1, 0, 3, 4, 13, 14, 15, 16});
  // The turrets, entries 5 to 8, come last and show the sector picture 0x3775 instead of their own
  // codes, hence four equal values.
  expected.insert(expected.end(), 4, 0x3775);
  EXPECT_EQ(drawn_codes(), expected);
  // A frame in view leaves this mark, without which leaving the view does not end the object.
  EXPECT_EQ(rd(seen, entry(1)), 1);
}

TEST_F(LargeEnemy1092e, FortyEightSequenceFramesThenTheFinalBlastAndTheCountLoweredOnce) {
  // Takes entry 0's health to 0xFFFF, so the next frame is the kill itself; the 48 sequence frames
  // are counted after it.
  hit(0, 0x8000, 0x10);
  frame();
  ASSERT_TRUE(destroyed());
  for (int f = 0; f < 48; f++) {
    frame();
    ASSERT_EQ(drawn_codes(), codes({10, 9, 2, 1, 0, 3, 4})) << f;
    ASSERT_EQ(rd(body_flags, entry(0)) & body_script_running, 0) << f;
  }
  const u16 x1 = rd(body_x, entry(1));
  // 0xFC00 is -0x400 as a signed word. The final blast must leave the entry 0xA00 to the left,
  // which is twice the offset and 0x200 more.
  wr(body_x_offset, entry(1), u16{0xFC00});
  frame();
  EXPECT_EQ(sound_requests::code(2), 0xA25C);
  // Nothing queued by the update; the blast scripts' first steps show.
  EXPECT_TRUE(draw_fixture::list_a().empty());
  for (u32 k = 0; k < 17; k++) EXPECT_NE(rd(body_flags, entry(k)) & body_script_running, 0) << k;
  EXPECT_EQ(rd(body_x, entry(1)), static_cast<u16>(x1 - 0x800 - 0x200));
  frame();  // blowing up: the scripts only
  // The kill already brought the count from 1 to 0; a second plain decrement would wrap it to
  // 0xFFFF.
  EXPECT_EQ(rd(large_enemy_count), 0);
}

TEST_F(LargeEnemy1092e, BlowingUpRunsTheScriptOfEveryEntryTheCoreToo) {
  hit(0, 0x8000, 0x10);
  // Fifty frames are the kill, the 48 of the sequence and the final blast, so the loop below sees
  // only blowing-up frames.
  for (int f = 0; f < 50; f++) frame();
  for (int f = 0; f < 6; f++) {
    frame();
    for (u32 k = 1; k < 17; k++) {
      // All entries started the same script in the same frame, so a core whose script was skipped
      // or run twice would fall out of step in flags or timer.
      ASSERT_EQ(rd(body_flags, entry(0)), rd(body_flags, entry(k))) << f << " " << k;
      ASSERT_EQ(rd(body_script_timer, entry(0)), rd(body_script_timer, entry(k))) << f << " " << k;
    }
  }
}

TEST_F(LargeEnemy1092e, EndsOutOfViewOnlyAfterBeingSeen) {
  // At 0x6000 the body is out of view but not yet seen, so it must survive, as an enemy still on
  // its way in would. Only the second trip there, after a frame at x0, ends it and lowers the
  // count.
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_FALSE(ended());
  EXPECT_EQ(rd(large_enemy_count), 1);
  wr(body_x, body, x0);
  frame();
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
}

// ---- The weapons -----------------------------------------------------------------------------

struct CounterCase {
  std::string name;
  u16 counter;
  bool turrets_fire;
  bool launchers_run;
};

class WeaponCounter : public LargeEnemy1092e, public testing::WithParamInterface<CounterCase> {};

// One counter steers both weapons: at 0 only the turrets act, at 2 both do, and at 4 the launchers
// run while the turrets hold fire. A launcher that runs shows it by taking its delay from 5 to 4.
TEST_P(WeaponCounter, SaysWhoFiresAndWhoRuns) {
  const CounterCase& c = GetParam();
  wr(counter, slot, c.counter);
  for (u32 k = 5; k <= 8; k++) wr(next_shot, entry(k), u8{1});
  wr(delay, entry(13), u8{5});
  wr(delay, entry(15), u8{5});
  frame();
  EXPECT_EQ(enemy_rom::bullets().size(), c.turrets_fire ? 4u : 0u);
  EXPECT_EQ(rd(delay, entry(13)), c.launchers_run ? 4 : 5);
  EXPECT_EQ(rd(delay, entry(15)), c.launchers_run ? 4 : 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeaponCounter,
                         testing::Values(CounterCase{"Zero", 0, true, false}, CounterCase{"Two", 2, true, true},
                                         CounterCase{"FourHoldsFire", 4, false, true}),
                         [](const auto& i) { return i.param.name; });

class Launchers : public LargeEnemy1092e {
 protected:
  // Launcher l (0 or 1) in its launching phase.
  static void launching(u32 l, u16 wait, u16 left) {
    const u32 s = entry(l == 0 ? 13 : 15);
    wr(delay, s, u8{0});
    // An arbitrary value that is easy to recognise when the end of the cycle copies it into delay.
    wr(delay_reload, s, u8{77});
    wr(door_step, s, u16{0});
    wr(next_launch, s, wait);
    wr(parameter, s, u16{44});
    wr(launches_left, s, left);
    wr(moving_back, s, u16{0});
  }
};

TEST_F(Launchers, ACutOffLauncherKeepsItsStateAndResumes) {
  wr(counter, slot, u16{1});
  launching(0, 3, 12);
  frame();
  EXPECT_EQ(rd(next_launch, entry(13)), 2);
  wr(counter, slot, u16{0});
  frame();
  frame();
  EXPECT_EQ(rd(next_launch, entry(13)), 2);
  // The doors stand at their rest places.
  EXPECT_EQ(rd(body_y, entry(13)), static_cast<u16>(y0 + 0xC00 - 0x600));
  wr(counter, slot, u16{1});
  frame();
  frame();
  // The wait resumes from 2: the first frame makes it 1, the second launches, reloads 4 and takes
  // one from the 12 launches.
  EXPECT_EQ(rd(next_launch, entry(13)), 4);
  EXPECT_EQ(rd(launches_left, entry(13)), 11);
}

TEST_F(Launchers, TheFirstToFinishClearsTheCounterForBoth) {
  wr(counter, slot, u16{2});
  launching(0, 9, 12);
  wr(moving_back, entry(13), u16{1});
  // Moving back with the step at 22, the launcher finishes its cycle within the single frame that
  // follows.
  wr(door_step, entry(13), u16{22});
  launching(1, 9, 12);
  const u8 target_before = rd(target, slot);
  frame();
  EXPECT_EQ(rd(counter, slot), 0);
  EXPECT_EQ(rd(delay, entry(13)), 77);
  // Launcher 0 is handled first and has already cleared the counter, so launcher 1's wait stays at
  // 9.
  EXPECT_EQ(rd(next_launch, entry(15)), 9);  // launcher 1 did not run
  // The launcher's toggle and the four turrets' toggles.
  EXPECT_EQ(rd(target, slot), static_cast<u8>(target_before ^ 1));
}

TEST_F(Launchers, LaunchesWriteTheChildsWordsAndRefusedOnesStillCount) {
  wr(counter, slot, u16{1});
  launching(0, 1, 2);
  frame();
  const u32 child = task_slot_address(7);
  EXPECT_EQ(rd(task_param3, child), 0x55000000u);
  // The parameter 44 is a byte offset into the table at 0x11078: row 11 holds 0x0700000B, stored
  // as the words 0x0700 and 0x000B. It then drops by 4 for the next launch.
  EXPECT_EQ(ram_read16(child + 50), 0x0700);
  EXPECT_EQ(ram_read16(child + 52), 0x000B);
  EXPECT_EQ(rd(parameter, entry(13)), 40);
  // No slot free: the launch is counted all the same, and the cycle turns back.
  for (u32 i = 7; i <= 54; i++) wr(task_status, task_slot_address(i), u16{0x8000});
  // The first launch reloaded the wait to 4, so the second and last falls due on the fourth frame.
  // Launches left go from 1 to 0 and the parameter from 40 to 36 although no child could be made.
  for (int f = 0; f < 4; f++) frame();
  EXPECT_EQ(rd(launches_left, entry(13)), 0);
  EXPECT_EQ(rd(parameter, entry(13)), 36);
  EXPECT_EQ(rd(moving_back, entry(13)), 1);
  EXPECT_EQ(rd(door_step, entry(13)), 4);
}

TEST_F(LargeEnemy1092e, TurretsOutsideTheZoneKeepTheirBurstCounts) {
  wr(body_x, body, u16{0x4C00});  // the turrets at x 0x5400 and 0x5C00
  for (u32 k = 5; k <= 8; k++) {
    wr(next_shot, entry(k), u8{1});
    wr(shots_left, entry(k), u8{1});
  }
  frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  for (u32 k = 5; k <= 8; k++) {
    // The due shot is skipped yet its timer reloads from 1 to 4, while the burst keeps its one
    // shot for when the turret is back in the zone.
    EXPECT_EQ(rd(next_shot, entry(k)), 4) << k;
    EXPECT_EQ(rd(shots_left, entry(k)), 1) << k;
  }
}

TEST_F(LargeEnemy1092e, AtAPoolOf4799AllTurretsBlowUpAndTheSmokeStartsOnce) {
  // 4800 is the last value that leaves the turrets alone; one less sets them off.
  wr(pool, entry(0), u16{4800});
  frame();
  EXPECT_TRUE(enemy_rom::spawned().empty());
  wr(pool, entry(0), u16{4799});
  frame();
  const auto blasts = enemy_rom::spawned();
  ASSERT_EQ(blasts.size(), 12u);
  for (u32 i = 0; i < 12; i++) {
    // Three blasts for each of the four turrets, in order: number 7 belongs to entry 7 and starts
    // with 0x18000304.
    EXPECT_EQ(blasts[i].start_long, 0x18000300u + 4 * (i % 3)) << i;
    EXPECT_EQ(blasts[i].parent, entry(5 + i / 3)) << i;
    EXPECT_EQ(blasts[i].debris, 0x0133) << i;
  }
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size).size(), 12u);
  frame();
  // Another frame at the same low pool must add nothing, so both totals stay at 12.
  EXPECT_EQ(enemy_rom::spawned().size(), 12u);
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size).size(), 12u);
  EXPECT_EQ(rd(counter, slot), 4);
  // The turrets are no longer drawn.
  EXPECT_EQ(drawn_codes(), codes({11, 12, 10, 9, 2, 1, 0, 3, 4, 13, 14, 15, 16}));
}

TEST_F(LargeEnemy1092e, TurretShotsGoWithoutTheRankBonusAndTheRankIsPutBack) {
  wr(next_shot, entry(5), u8{1});
  wr(bullet_rank, u16{40});
  frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  // Even with the rank at 40 the bullet has the base speed, and the rank must read 40 again
  // afterwards because it is shared with whatever else fires.
  EXPECT_EQ(rd(bullet_speed, common_bullets.at(0)), bullet_rom::base_speed);
  EXPECT_EQ(rd(bullet_rank), 40);
  EXPECT_EQ(rd(shots_left, entry(5)), 2);
}

TEST_F(LargeEnemy1092e, ATurretsShotIsKind0) {
  wr(next_shot, entry(5), u8{1});
  frame();
  const auto shot = enemy_rom::bullets();
  ASSERT_EQ(shot.size(), 1u);
  EXPECT_EQ(shot[0].kind, 0);
}

// The entry after the seventeen is another object's: the blast leaves it alone.
TEST_F(LargeEnemy1092e, BlowingUpRunsNoScriptPastTheSeventeenEntries) {
  const u32 next = entry(17);
  wr(body_flags, next, static_cast<u16>(body_in_use | body_script_running));
  wr(body_script_pointer, next, enemy_rom::blast_script);
  wr(body_script_timer, next, u16{3});
  hit(0, 0x8000, 0x10);
  // The kill, 48 sequence frames, the final blast and three blowing-up frames. A script wrongly
  // run on entry 17 would have counted its timer down from 3.
  for (int f = 0; f < 53; f++) frame();
  EXPECT_EQ(rd(body_script_timer, next), 3);
  EXPECT_EQ(rd(body_flags, next), body_in_use | body_script_running);
}

}  // namespace enemies1_large_enemy_1092e_test
