// The second block's large enemies frame by frame on synthetic bodies: the
// enemy 0x153AA's two forms, its gun, turrets and trail; the enemy 0x147B6's
// volley groups, its sensors and its kill; the enemy 0x14BF4's fan, launcher,
// turrets, its frozen frames, its view margin and its armour.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_frames.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies2_large_enemies_test {


constexpr u32 slot = task_slot_address(5);
// The object's state lives at slot and its parts in consecutive entries of the body pool from
// number 20 on. A Field offset therefore means something different with slot than with an entry:
// +28 is the launcher's step on the slot but part of a turret's long on entries 9 and 10.
constexpr u32 body = body_pool_a + 20 * body_entry_size;
constexpr u32 still_script = 0x031000;  // direction 16 for ever, at speed 0
constexpr u16 x0 = 0x3000, y0 = 0x1800;

u32 entry(u32 k) { return body + k * body_entry_size; }
// A distinct code for each entry lets a draw list be read back as a list of entries, which is how
// the draw order is checked.
u16 code_of(u32 k) { return static_cast<u16>(0x0100 + k); }

class LargeEnemy : public EnemyObject<slot, body> {
 protected:
  void SetUp() override {
    rom.put8(still_script, 0x10);
    // The trail rows: no distance but in phase 1 (0x10: 0x80 along an axis),
    // the code 0x0600 + the phase.
    for (u32 p = 0; p < 3; p++) {
      // Each row is four words, 8 bytes: distance, code, size, offset. The three rows end at
      // 0x15244 + 24 = 0x1525C, exactly where the launcher codes begin, so a fourth row would run
      // into them.
      rom.put16(0x15244 + 8 * p, p == 1 ? 0x10 : 0);
      rom.put16(0x15244 + 8 * p + 2, static_cast<u16>(0x0600 + p));
      rom.put16(0x15244 + 8 * p + 4, 0x0202);
      rom.put16(0x15244 + 8 * p + 6, 0xF800);
    }
    // Sixteen longs, each unlike the others. The one for s = 0x20 lies at 0x159A8 and is replaced
    // below, so that write has to stay after this loop.
    for (u32 s = 0; s < 64; s += 4) rom.put32(0x15988 + s, 0x00400000u + s);
    // The muzzle offsets of the 0x147B6's four shots, x in the high word and y in the low one.
    // Shot 3 gets 0x03000300, so it starts 0x300 further along both axes.
    for (u32 n = 0; n < 4; n++) rom.put32(0x14A82 + 4 * n, 0x01000000u * n + 0x100u * n);
    // Entry 5 of the 0x14BF4 takes its code from here by launcher step: in step 3 it shows 0x0903.
    for (u32 i = 0; i < 10; i++) rom.put16(0x1525C + 2 * i, static_cast<u16>(0x0900 + i));
    for (u32 i = 0; i < 3; i++) rom.put16(0x149F6 + 2 * i, static_cast<u16>(0x0A00 + i));
    rom.put32(0x159A8, 0x00200000);
    enemy_rom::start(rom);
    // Player 1 is on the enemy's own column, 0x3400 - 0x1800 = 0x1C00 further down, so from entry
    // 0 the ship lies exactly in direction 16.
    enemy_rom::place_ship(p1_ship, x0, 0x3400);
  }
  // An object of n + 1 entries: every entry in use, its own code, a plain
  // blast script; entry 0 at (x0, y0) on a still motion script.
  void make(u8 n) {
    enemy_rom::make_object(slot, body, n, 3);
    wr(object_motion_script, slot, still_script);
    for (u32 k = 0; k <= n; k++) {
      wr(body_attributes, entry(k), u16{0x2400});
      wr(body_sprite_code, entry(k), code_of(k));
      wr(body_script_pointer, entry(k), enemy_rom::blast_script);
      // 0x7FFF is the full value of a part. What a part lacks of it is the damage to be charged to
      // entry 0, whose own health each enemy's SetUp lowers afterwards.
      wr(body_health, entry(k), u16{0x7FFF});
    }
    wr(body_x, body, x0);
    wr(body_y, body, y0);
  }
  // Three frames from trail phase 0 (its even frames step it to 2, then 1):
  // entries 7 and 8 at x - dx and y -/+ dy, set the row's 0x80 back against
  // the heading 16 (so further up), with the row's code, size and its offset
  // word in both offsets.
  void expect_trail_of_phase_1(u16 dx, u16 dy) {
    frames_for(3);
    // Heading 16 points towards larger y, so setting back subtracts 0x80 from both entries,
    // whichever side they are on. With dy = 0x600 entry 7 ends at 0x1800 - 0x600 - 0x80 = 0x1180
    // and entry 8 at 0x1D80.
    for (const auto& [k, y] : {std::pair<u32, u16>{7, y0 - dy}, {8, y0 + dy}}) {
      SCOPED_TRACE(k);
      EXPECT_EQ(rd(body_x, entry(k)), static_cast<u16>(x0 - dx));
      EXPECT_EQ(rd(body_y, entry(k)), static_cast<u16>(y - 0x80));
      EXPECT_EQ(rd(body_sprite_code, entry(k)), 0x0601);
      EXPECT_EQ(rd(body_sprite_size, entry(k)), 0x0202);
      EXPECT_EQ(rd(body_x_offset, entry(k)), 0xF800);
      EXPECT_EQ(rd(body_y_offset, entry(k)), 0xF800);
    }
  }
};

// ---- 0x153AA -----------------------------------------------------------------------------

constexpr Field<u16> form{32};
constexpr Field<u8> gun_timer{30};

// Nine entries: the body 0, the side parts 1 and 2 that take hits with it, parts 3 and 4, the
// turrets 5 and 6, and the trail 7 and 8. The base SetUp must run first, as it fills the tables
// the update reads.
class Enemy153aa : public LargeEnemy {
 protected:
  void SetUp() override {
    LargeEnemy::SetUp();
    update = &large_enemy_update_153aa<version_us>;
    make(8);
    wr(body_flags, body, u16{0xA000});
    // The high byte 0x2E is the normal colour; a hit frame shows 0x1F in its place.
    wr(body_attributes, body, u16{0x2E00});
    wr(body_health, body, u16{100});
    // High enough that a test of a few frames sees no shot from the main gun. Tests of the gun
    // write the timer value they need.
    wr(gun_timer, body, u8{0x70});
    wr(Field<u8>{31}, body, u8{0x70});
    for (u32 k : {5u, 6u}) {
      wr(body_direction, entry(k), u8{0x20});
      wr(Field<u16>{20}, entry(k), u16{3});  // not aiming yet
      // This long covers bytes 28 to 31, and so also the turret timer at +30 that the main gun
      // clears.
      wr(Field<u32>{28}, entry(k), u32{0x00802003});
    }
  }
};

// The loss of 60 on entry 1 stays in place until a hit opens the hit step. The hit on entry 2 then
// charges both parts at once, 100 - 60 - 40 = 0, and refills them to 0x7FFF. Only a health below 0
// kills, so the form stays 0.
TEST_F(Enemy153aa, HealthExactly0StandsAndSidePartsCountOnlyOnHitFrames) {
  wr(body_health, entry(1), u16{0x7FFF - 60});  // no hit bits
  frame();
  EXPECT_EQ(rd(body_health, body), 100);
  EXPECT_EQ(rd(body_health, entry(1)), 0x7FFF - 60);
  hit(2, 40);
  frame();
  EXPECT_EQ(rd(body_health, body), 0);
  EXPECT_EQ(rd(form, slot), 0);
  EXPECT_EQ(rd(body_health, entry(1)), 0x7FFF);
  EXPECT_EQ(rd(body_health, entry(2)), 0x7FFF);
}

TEST_F(Enemy153aa, OffsetsAreRewrittenOnlyOnThe2EFrame) {
  const u32 e3 = entry(3);
  // A hit on every frame alternates the colour: 0x1F, back to 0x2E, then 0x1F again. The last
  // frame has no hit and returns to 0x2E. The offsets are written on the 0x2E frames alone.
  for (const auto& [hits, colour, rewritten] : {std::tuple{true, 0x1F, false}, std::tuple{true, 0x2E, true},
                                                 std::tuple{true, 0x1F, false}, std::tuple{false, 0x2E, true}}) {
    // The marker is put back before each frame, so a rewrite in an earlier pass cannot pass for
    // one in this pass.
    wr(body_x_offset, e3, u16{0x1234});
    if (hits) hit(0, 0);
    frame();
    EXPECT_EQ(rd(body_attributes_high, body), colour);
    EXPECT_EQ(rd(body_x_offset, e3), rewritten ? 0xF000 : 0x1234);
  }
  EXPECT_EQ(rd(body_x_offset, entry(4)), 0xF001);
}

TEST_F(Enemy153aa, TheFirstKillStillRunsTheGunAndTheTurretsBlastScripts) {
  // 100 - 101 = -1 is the smallest loss that kills. The enemy then takes its second form with a
  // health of 1800 instead of ending.
  hit(1, 101);
  frame();
  EXPECT_EQ(rd(form, slot), 0xFFFF);
  EXPECT_EQ(rd(body_health, body), 1800);
  EXPECT_EQ(enemy_rom::points(0), 0x210u);
  EXPECT_TRUE(sounded(0x6233));
  EXPECT_EQ(rd(gun_timer, body), 0x6F);
  for (u32 k : {5u, 6u}) {
    EXPECT_TRUE(blasting(k)) << k;
    // The blast's first step at its start, a second frame of it in step 10.
    EXPECT_EQ(rd(body_script_timer, entry(k)), enemy_rom::blast_frames - 1) << k;
  }
  // Two effects of kind 0, their offsets from the body in +20.
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
            (std::vector<u16>{0x8000, 0x8000}));
  // Both longs are 0xF6800000 with 0x600 added or subtracted as a whole. The subtraction borrows
  // from the high word, which is why the second reads 0xF67F and not 0xF680.
  EXPECT_EQ(ram_read32(effect_pool.at(0) + 20), 0xF6800600u);
  EXPECT_EQ(ram_read32(effect_pool.at(1) + 20), 0xF67FFA00u);
  // The trail, then the body without the turrets.
  const std::vector<u16> drawn = {0x0602, 0x0602, code_of(1), code_of(2), code_of(3), code_of(4), code_of(0)};
  EXPECT_EQ(codes(draw_fixture::list_b()), drawn);
}

TEST_F(Enemy153aa, TheFinalKillEndsTheFrameAfterTheHitStep) {
  // Starting in the second form makes the next kill the final one. The health is still the 100 of
  // SetUp, so a loss of 101 is enough.
  wr(form, slot, u16{0xFFFF});
  hit(0, 101);
  frame();
  EXPECT_TRUE(blasting(0));
  EXPECT_TRUE(blasting(1));
  EXPECT_TRUE(blasting(2));
  // The gun timer has not moved and list B is empty: once the hit step kills, neither the gun nor
  // the drawing runs in that frame.
  EXPECT_EQ(rd(gun_timer, body), 0x70);
  EXPECT_EQ(enemy_rom::points(0), 0x3010u);
  EXPECT_TRUE(sounded(0xA865));
  EXPECT_TRUE(draw_fixture::list_b().empty());
  const auto blasts = enemy_rom::spawned();
  ASSERT_EQ(blasts.size(), 6u);
  const u32 longs[] = {0x18000305, 0x18000305, 0x18000905, 0x18000905, 0x18000500, 0x18000500};
  // Three pairs, each a long with a y distance added and then subtracted: 0xFE000000 + 0x400, then
  // - 0x400, which borrows and gives 0xFDFFFC00.
  const u32 offsets[] = {0xFE000400, 0xFDFFFC00, 0xFA000800, 0xF9FFF800, 0xEE000600, 0xEDFFFA00};
  for (u32 i = 0; i < 6; i++) {
    EXPECT_EQ(blasts[i].start_long, longs[i]) << i;
    EXPECT_EQ(blasts[i].offset, offsets[i]) << i;
    EXPECT_EQ(blasts[i].parent, body) << i;
    EXPECT_EQ(blasts[i].mode, i < 4 ? 0 : 0xFFFE) << i;
    // The spawned blasts fill the task slots from 7 on in order, so blast i is read at slot 7 + i.
    // Only the last pair carries 0x0030 at +26, together with the mode 0xFFFE.
    EXPECT_EQ(ram_read16(task_slot_address(7 + i) + 26), i < 4 ? 0 : 0x0030) << i;
  }
}

// The body's colour goes to its parts 1 to 4, and to the turrets 5 and 6
// only in the first form.
TEST_F(Enemy153aa, TheTurretsTakeTheBodysColourOnlyInTheFirstForm) {
  for (const u16 f : {u16{0}, u16{0xFFFF}}) {
    // SetUp runs again for each form, so the second pass does not inherit colours or timers from
    // the first.
    SetUp();
    wr(form, slot, f);
    // 0x11 is neither the normal colour nor the flash, so it survives only if the update leaves
    // the turret's colour alone.
    wr(body_attributes_high, entry(5), u8{0x11});
    frame();
    for (u32 k = 1; k <= 4; k++) EXPECT_EQ(rd(body_attributes_high, entry(k)), 0x2E) << f << " " << k;
    EXPECT_EQ(rd(body_attributes_high, entry(5)), f == 0 ? 0x2E : 0x11) << f;
  }
}

TEST_F(Enemy153aa, TheFinalKillsDebrisBurstsOnTheFirstThreeEntries) {
  wr(form, slot, u16{0xFFFF});
  wr(body_attributes_high, entry(3), u8{0x11});
  hit(0, 101);
  // Read before the kill frame, so that the reference bursts can be made from the same random
  // state and compared piece by piece.
  const u16 random = rd(random_state);
  frame();
  EXPECT_EQ(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, debris_pool.size).size(), 15u);
  // A burst of five on each, in its normal colour.
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [] {
                                          for (u32 k = 0; k < 3; k++) spawn_debris_burst<version_us>(entry(k));
                                        },
                                        random));
}

// Phase 0 steps to 2 on the first frame, so frames 0, 2, 4 and 6 show 2, 1, 0 and 2 again. On the
// odd frames the trail is not drawn, which leaves entries 0 to 6.
TEST_F(Enemy153aa, TheTrailStepsThroughPhases210OnEvenFrames) {
  std::vector<u16> trail;
  for (int f = 0; f < 8; f++) {
    frame();
    const auto list = draw_fixture::list_b();
    if (f % 2 == 0) {
      ASSERT_GE(list.size(), 2u);
      trail.push_back(list[0].code);
      EXPECT_EQ(list[1].code, list[0].code);
    } else {
      EXPECT_EQ(list.size(), 7u);  // the body and both turrets only
    }
  }
  EXPECT_EQ(trail, (std::vector<u16>{0x0602, 0x0601, 0x0600, 0x0602}));
  // The last step, on frame 6, came back to phase 2, whose distance is 0, so the trail entries
  // stand at their plain offsets from the body.
  EXPECT_EQ(rd(body_y, entry(7)), static_cast<u16>(y0 - 0x600));
  EXPECT_EQ(rd(body_x, entry(8)), static_cast<u16>(x0 - 0x200));
}

TEST_F(Enemy153aa, TheTrailIsSetBackAgainstTheHeading) { expect_trail_of_phase_1(0x200, 0x600); }

// Entry 3 is the first one past the side parts 1 and 2.
TEST_F(Enemy153aa, TheHitStepEndsAtTheSideParts) { expect_no_hit_step_on(3, false); }

// Over its first 100 frames: the main gun's triple of kind 6, then the
// turrets' triples of kind 0.
TEST_F(Enemy153aa, TheGunsAndTheTurretsBulletKinds) {
  std::vector<u16> kinds;
  for (int f = 0; f < 100; f++) {
    frame();
    for (const enemy_rom::Bullet& b : enemy_rom::bullets()) kinds.push_back(b.kind);
  }
  EXPECT_EQ(kinds, (std::vector<u16>{6, 6, 6, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Enemy153aa, TheMainGunPairAndTripleAndTheTurretTimersCleared) {
  wr(gun_timer, body, u8{0});
  frame();
  const auto pair = enemy_rom::bullets();
  ASSERT_EQ(pair.size(), 2u);
  // The pair straddles the aimed direction at d - 1 and d + 1, so d is recovered from the first
  // shot. The update keeps the same d in the slot at +40, and the triple spreads 6 steps to either
  // side of it.
  const u8 d = static_cast<u8>(pair[0].direction + 1);
  EXPECT_EQ(pair[1].direction, static_cast<u8>(d + 1));
  EXPECT_EQ(pair[0].position, static_cast<u32>(x0 - 0x80) << 16 | y0);
  EXPECT_EQ(rd(Field<u16>{40}, slot), d);
  wr(gun_timer, body, u8{0x5C});
  frame();
  const auto triple = enemy_rom::bullets();
  ASSERT_EQ(triple.size(), 3u);
  EXPECT_EQ(triple[1].direction, static_cast<u8>(d + 6));
  EXPECT_EQ(triple[2].direction, static_cast<u8>(d - 6));
  wr(Field<u8>{30}, entry(5), u8{9});
  // At 0x36 the main gun clears the turrets' timers. The 9 written above would only have counted
  // down to 8, so a 0 shows the clearing.
  wr(gun_timer, body, u8{0x36});
  frame();
  EXPECT_EQ(rd(Field<u8>{30}, entry(5)), 0);
}

TEST_F(Enemy153aa, TurretsPreferPlayer1AndPlayer2AndAimFromTheMainBody) {
  enemy_rom::place_ship(p1_ship, x0, static_cast<u16>(y0 + 0x1000));  // direction 16 from entry 0
  enemy_rom::place_ship(p2_ship, x0, static_cast<u16>(y0 - 0x1000));  // direction 48
  // With the countdown at 0 the turrets aim in this very frame and reload it with 5. Each turns a
  // single step from 0x20: entry 5 towards player 1 at 16, to 0x1F, and entry 6 towards player 2
  // at 48, to 0x21.
  for (u32 k : {5u, 6u}) wr(Field<u16>{20}, entry(k), u16{0});
  frame();
  EXPECT_EQ(rd(body_direction, entry(5)), 0x1F);
  EXPECT_EQ(rd(body_direction, entry(6)), 0x21);
  EXPECT_EQ(rd(body_sprite_code, entry(5)), 0x3775 + 0x20);
  EXPECT_EQ(rd(Field<u16>{20}, entry(5)), 5);
}

// ---- 0x147B6 ------------------------------------------------------------------------------

constexpr Field<u8> volley_timer{30};
constexpr Field<u8> volley_reload{31};

// Five entries, of which the core 0 and the side parts 1 and 2 share colour, hits and debris. The
// volley timer of 200 keeps the guns quiet in tests that do not clear it.
class Enemy147b6 : public LargeEnemy {
 protected:
  void SetUp() override {
    LargeEnemy::SetUp();
    update = &large_enemy_update_147b6<version_us>;
    make(4);
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, u16{0x2500});
    wr(body_health, body, u16{100});
    wr(volley_timer, body, u8{200});
    wr(Field<u16>{40}, slot, u16{6});
    wr(Field<u16>{48}, slot, u16{2});
  }
};

TEST_F(Enemy147b6, TheThreePartsColourAndTheirFlash) {
  frame();
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rd(body_attributes_high, entry(k)), 0x25) << k;
  hit(0, 0, 0x10);
  frame();
  // 0x25 ^ 0x3A = 0x1F, the same flash colour as on the other two enemies.
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rd(body_attributes_high, entry(k)), 0x25 ^ 0x3A) << k;
}

TEST_F(Enemy147b6, TheHitStepEndsAtEntry2) { expect_no_hit_step_on(3, true); }

TEST_F(Enemy147b6, GroupsOfSixEightAndTenWithPausesOf32And64AndTheSoundByTheCounter) {
  wr(volley_timer, body, u8{0});
  // With a reload of 0 the volleys of a group come on consecutive frames, so longer gaps can only
  // be the pauses between groups.
  wr(volley_reload, body, u8{0});
  std::vector<bool> sounds;
  std::vector<int> gaps;
  int since = 0;
  while (sounds.size() < 24) {
    frame();
    since++;
    if (enemy_rom::bullets().size() == 4) {
      sounds.push_back(sounded(0x286A));
      // since counts the firing frame too: it is 1 inside a group, and a pause of 32 frames gives
      // 33. The loop ends at 6 + 8 + 10 = 24 volleys, so two pauses are recorded.
      if (since > 1) gaps.push_back(since);
      since = 0;
    }
  }
  const std::vector<bool> expected = {true,  true,  true,  true,  true,  false,                     // 6
                                      false, false, false, false, false, false, false, true,        // 8
                                      true,  true,  true,  true,  true,  true,  true,  true,  true, false};  // 10
  EXPECT_EQ(sounds, expected);
  EXPECT_EQ(gaps, (std::vector<int>{33, 65}));
}

// The rank is raised by 10 for the volley alone: (8 + 10) / 2 = 9 goes onto the base speed, and
// the rank reads 8 again afterwards. The low bit of slot +5 flips, which changes the target for
// later shots.
TEST_F(Enemy147b6, AVolleyAimsEachShotAndLeavesTheRankAsItWas) {
  wr(volley_timer, body, u8{0});
  wr(bullet_rank, u16{8});
  const u8 target_before = rd(Field<u8>{5}, slot);
  frame();
  const auto shots = enemy_rom::bullets();
  ASSERT_EQ(shots.size(), 4u);
  for (u32 n = 0; n < 4; n++) {
    EXPECT_EQ(shots[n].kind, 4) << n;
    EXPECT_EQ(shots[n].position, ((u32{x0} << 16) | y0) + 0x01000000u * n + 0x100u * n) << n;
  }
  EXPECT_EQ(enemy_rom::bullet_speeds(), std::vector<u8>(4, bullet_rom::base_speed + 9));
  EXPECT_EQ(rd(bullet_rank), 8);
  EXPECT_EQ(rd(Field<u8>{5}, slot), static_cast<u8>(target_before ^ 1));
}

// An odd rank shows the bonus of 10 whole: (7 + 10) / 2 = 8 onto the base speed.
TEST_F(Enemy147b6, AVolleyOnAnOddRankIsRaisedByHalfOfRankPlus10) {
  wr(volley_timer, body, u8{0});
  wr(bullet_rank, u16{7});
  frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 4u);
  // Together with the test at rank 8 this pins the bonus: 9 would give (8 + 9) / 2 = 8 there, and
  // 11 would give (7 + 11) / 2 = 9 here.
  EXPECT_EQ(enemy_rom::bullet_speeds(), std::vector<u8>(4, bullet_rom::base_speed + 8));
  EXPECT_EQ(rd(bullet_rank), 7);
}

// One damaged side part, the health it is left with, and whether the next hit frame destroys the
// enemy.
struct SensorCase {
  std::string name;
  u32 part;
  u16 health;
  bool destroyed;
};

class Sensors147b6 : public Enemy147b6, public testing::WithParamInterface<SensorCase> {};

TEST_P(Sensors147b6, Entry1NegativeKillsEntry2NegativeDoesNot) {
  const SensorCase& c = GetParam();
  // The large core health separates the two ways to die. A part at 0x8000 changes the sum, in 16
  // bits, to 0x7000 + 0x8000 - 0x7FFF = 0x7001, still positive, so a kill there comes from the
  // part's own sign.
  wr(body_health, body, u16{0x7000});
  wr(body_health, entry(c.part), c.health);
  // A hit without loss opens the hit step, so the outcome rests on the part's health alone.
  hit(0, 0);
  frame();
  EXPECT_EQ(blasting(0), c.destroyed);
  if (c.destroyed) {
    EXPECT_EQ(enemy_rom::points(0), 0x520u);
    EXPECT_TRUE(sounded(0xA25C));
    // Two blast effects on the core, 0xC00 behind it and 0x300 to either side.
    EXPECT_EQ(enemy_rom::spawned(), (std::vector<enemy_rom::Spawned>{{0x18000300, body, 0, 0, 0xF4000300, 0, 0, 0},
                                                                     {0x18000300, body, 0, 0, 0xF3FFFD00, 0, 0, 0}}));
    // The side parts' delayed blast shows the waiting sprite.
    EXPECT_EQ(rd(body_sprite_code, entry(1)), delayed_blast_sprite);
  }
}

// For the sum, 0x7FFF - 0x0FFF = 0x7000 uses up the core exactly and it stands; at 0x0FFE the loss
// is 0x7001 and the core falls to -1.
INSTANTIATE_TEST_SUITE_P(Cases, Sensors147b6,
                         testing::Values(SensorCase{"Entry1Negative", 1, 0x8000, true},
                                         SensorCase{"Entry2Negative", 2, 0x8000, false},
                                         SensorCase{"SumReachingExactly0", 1, 0x0FFF, false},
                                         SensorCase{"OneMorePoint", 1, 0x0FFE, true}),
                         [](const auto& i) { return i.param.name; });

TEST_F(Enemy147b6, TheKillsDebrisBurstsOnTheCoreThenEachSidePartInTheNormalColour) {
  frame();  // the side parts placed beside the core
  hit(0, 101);
  const u16 random = rd(random_state);
  frame();
  ASSERT_TRUE(blasting(0));
  // The colours are checked first because the reference bursts below are made from these entries
  // as the kill frame left them.
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rd(body_attributes_high, entry(k)), 0x25) << k;
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [] {
                                          for (u32 k = 0; k < 3; k++) spawn_debris_burst<version_us>(entry(k));
                                        },
                                        random));
}

// Unlike the 0x153AA, this enemy refills its side parts on every frame, hit or not, so a loss
// without a hit bit is gone by the next one. Either 500 would have killed a core of 100 had it
// been charged.
TEST_F(Enemy147b6, ALossOnAFrameWithoutHitBitsIsDropped) {
  wr(body_health, entry(1), u16{0x7FFF - 500});
  wr(body_health, entry(2), u16{0x7FFF - 500});
  frame();
  EXPECT_EQ(rd(body_health, body), 100);
  EXPECT_EQ(rd(body_health, entry(1)), 0x7FFF);
  EXPECT_EQ(rd(body_health, entry(2)), 0x7FFF);
}

// ---- 0x14BF4 ------------------------------------------------------------------------------

constexpr Field<u16> launcher_countdown{26};
constexpr Field<u16> launcher_step{28};

// Eleven entries: the core 0, its armour 1 to 4, entry 5 with the launcher's sprite, entry 6, the
// exhaust 7 and 8, and the turrets 9 and 10. The fan timer at +30 starts at 200, so the fan stays
// out of tests that do not clear it.
class Enemy14bf4 : public LargeEnemy {
 protected:
  void SetUp() override {
    LargeEnemy::SetUp();
    update = &large_enemy_update_14bf4<version_us>;
    make(10);
    wr(body_flags, body, u16{0xA000});
    wr(body_health, body, u16{400});
    wr(Field<u8>{30}, body, u8{200});
    wr(Field<u8>{31}, body, u8{200});
    for (u32 k : {9u, 10u}) {
      wr(Field<u16>{20}, entry(k), u16{3});
      wr(Field<u32>{28}, entry(k), u32{0x00802002});
    }
    // The enemy counts as one large enemy in play and gives that up when it is killed or leaves
    // the view.
    wr(large_enemy_count, u16{1});
  }
};

TEST_F(Enemy14bf4, TheFanOfEightWithItsRanksAndTheWrapBelowDirection0) {
  enemy_rom::place_ship(p1_ship, static_cast<u16>(x0 + 0x2000), static_cast<u16>(y0 + 0x300));
  // Both ships share one spot, so the aim is the same whichever player is the target.
  enemy_rom::place_ship(p2_ship, static_cast<u16>(x0 + 0x2000), static_cast<u16>(y0 + 0x300));
  wr(Field<u8>{30}, body, u8{0});
  frame();
  const auto shots = enemy_rom::bullets();
  ASSERT_EQ(shots.size(), 8u);
  const u8 d = shots[0].direction;
  ASSERT_EQ(d, 1);
  // Around d = 1 the offsets are 0, 0, +2, +2, -2, -2, -3 and +3. Directions below 0 wrap as whole
  // bytes, 1 - 2 = 0xFF and 1 - 3 = 0xFE, and are not reduced to a 64-step circle.
  const std::vector<u8> directions = {1, 1, 3, 3, 0xFF, 0xFF, 0xFE, 4};
  for (u32 n = 0; n < 8; n++) EXPECT_EQ(shots[n].direction, directions[n]) << n;
  const u8 b = bullet_rom::base_speed;
  EXPECT_EQ(enemy_rom::bullet_speeds(), (std::vector<u8>{static_cast<u8>(b + 10), static_cast<u8>(b + 3),
                                              static_cast<u8>(b + 7), static_cast<u8>(b + 5),
                                              static_cast<u8>(b + 7), static_cast<u8>(b + 5),
                                              static_cast<u8>(b + 6), static_cast<u8>(b + 6)}));
  // By the halving seen in the 0x147B6 volleys, a rank of 13 gives 13 / 2 = 6, the raise of the
  // last two shots.
  EXPECT_EQ(rd(bullet_rank), 13);
}

TEST_F(Enemy14bf4, TheLauncherTimelineAndAFailedLaunch) {
  std::vector<std::pair<u16, int>> steps;  // each step and its frames
  std::vector<u16> launch_countdowns;
  u32 children = 0;
  // The sum is step 9 for 97 frames, steps 8 to 5 for 3 each, step 4 for 65, and one frame of step
  // 3 to show the change.
  for (int f = 0; f < 97 + 4 * 3 + 65 + 1; f++) {
    // Outside the fire zone for the first launch of the pair values.
    wr(body_y, body, (rd(launcher_step, slot) == 4 && rd(launcher_countdown, slot) == 41) ? u16{0x100} : y0);
    frame();
    const u16 s = rd(launcher_step, slot);
    if (steps.empty() || steps.back().first != s) {
      steps.push_back({s, 1});
    } else {
      steps.back().second++;
    }
    u32 now = 0;
    // Children are counted by scanning the task slots for use, and a countdown is noted only when
    // the number changes. Two launches of a pair each leave 4.
    for (u32 i = 7; i <= 54; i++)
      if ((rd(task_status, task_slot_address(i)) & task_in_use) != 0) now++;
    if (now != children) launch_countdowns.push_back(rd(launcher_countdown, slot));
    children = now;
  }
  const std::vector<std::pair<u16, int>> expected = {{9, 97}, {8, 3}, {7, 3}, {6, 3}, {5, 3}, {4, 65}, {3, 1}};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(launch_countdowns, (std::vector<u16>{32, 24}));
  EXPECT_EQ(children, 4u);
  const u32 first = task_slot_address(7);
  EXPECT_EQ(rd(task_param3, first), 0x55000000u);
  EXPECT_EQ(ram_read16(first + 50), 0x08C0);
  EXPECT_EQ(ram_read16(first + 52), 0x0280);
  // The two children of a launch differ in the sign of their offset at +52: 0x0280 and 0xFD80,
  // which is -0x280.
  EXPECT_EQ(ram_read16(task_slot_address(8) + 52), 0xFD80);
  EXPECT_EQ(rd(body_sprite_code, entry(5)), 0x0903);
}

TEST_F(Enemy14bf4, FrozenObjectsStopTheFanAndLauncherWhileTheRestGoesOn) {
  wr(objects_frozen, u16{1});
  // A fan timer of 0 would fire on an unfrozen frame, so the timer still at 0 and the unchanged
  // target show that the fan was skipped.
  wr(Field<u8>{30}, body, u8{0});
  const u8 target_before = rd(Field<u8>{5}, slot);
  frame();
  EXPECT_EQ(rd(Field<u8>{30}, body), 0);
  EXPECT_EQ(rd(launcher_step, slot), 0);
  EXPECT_EQ(rd(Field<u8>{5}, slot), target_before);
  // The exhaust, the parts and the turrets, all on list A.
  const std::vector<u16> drawn = {0x0602,     0x0602,     code_of(3), code_of(4), code_of(1), code_of(2),
                                  code_of(0), code_of(5), code_of(6), code_of(9), code_of(10)};
  EXPECT_EQ(codes(draw_fixture::list_a()), drawn);
  // The turrets are not frozen: their countdown went from 3 to 2.
  EXPECT_EQ(rd(Field<u16>{20}, entry(9)), 2);
}

struct MarginCase {
  std::string name;
  u16 x;
  bool kept;
};

class Margin14bf4 : public Enemy14bf4, public testing::WithParamInterface<MarginCase> {};

// As signed positions, 0xF7FF is the first value past a limit of -0x800, 0xF000 lies exactly 0x800
// beyond it and still counts as inside, and 0xEFFF is one further and ends the object.
TEST_P(Margin14bf4, StaysInPlayUpTo0x800BeyondTheTallViewsLimit) {
  wr(body_x, body, GetParam().x);
  frame();
  EXPECT_EQ(!ended(), GetParam().kept);
  EXPECT_EQ(rd(large_enemy_count), GetParam().kept ? 1 : 0);
  if (GetParam().kept) {
    EXPECT_EQ(rd(body_x, body), GetParam().x);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Margin14bf4,
                         testing::Values(MarginCase{"F000", 0xF000, true}, MarginCase{"F7FF", 0xF7FF, true},
                                         MarginCase{"EFFF", 0xEFFF, false}),
                         [](const auto& i) { return i.param.name; });

TEST_F(Enemy14bf4, FourArmourLossesAreSummedAndTestedOnce) {
  wr(body_health, entry(5), u16{0x1234});  // past the armour: not reset
  // Four losses of 100 bring 400 to exactly 0, which the core survives. Only entry 4 is given the
  // 0x10 bit, yet the losses of all four parts are charged.
  for (u32 k = 1; k <= 4; k++) hit(k, 100, k == 4 ? 0x10 : 0);
  frame();
  EXPECT_EQ(rd(body_health, entry(5)), 0x1234);
  EXPECT_FALSE(blasting(0));
  EXPECT_EQ(rd(body_health, body), 0);
  EXPECT_EQ(rd(body_attributes_high, body), 0x1F);
  // The armour was refilled on the previous frame, so this single point is the whole loss and
  // takes the core from 0 to -1.
  hit(3, 1);
  frame();
  EXPECT_TRUE(blasting(0));
  for (u32 k : {1u, 2u, 3u, 4u, 9u, 10u}) EXPECT_TRUE(blasting(k)) << k;
  EXPECT_EQ(enemy_rom::points(0), 0x2420u);
  EXPECT_TRUE(sounded(0xA865));
  EXPECT_EQ(rd(large_enemy_count), 0);
  // A further frame of the blast must not give up the count a second time, since an unsigned 0
  // would wrap to 0xFFFF.
  frame();
  EXPECT_EQ(rd(large_enemy_count), 0);
}

// The kill colours the core and its four armour parts, not the entry after them.
TEST_F(Enemy14bf4, TheKillColoursTheCoreAndItsArmourOnly) {
  wr(body_attributes_high, entry(5), u8{0x11});
  hit(0, 401);
  frame();
  ASSERT_TRUE(blasting(0));
  EXPECT_EQ(rd(body_attributes_high, entry(5)), 0x11);
}

TEST_F(Enemy14bf4, TheTurretsSweepsAreOfKind0) {
  std::vector<u16> kinds;
  for (int f = 0; f < 40; f++) {
    frame();
    for (const enemy_rom::Bullet& b : enemy_rom::bullets()) kinds.push_back(b.kind);
  }
  // An empty list would satisfy the comparison below, so the turrets must have fired. Within 40
  // frames the fan timer is still far from 0, which leaves the turrets as the source.
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds, std::vector<u16>(kinds.size(), 0));
}

TEST_F(Enemy14bf4, TheFanIsEightBulletsOfKind1) {
  wr(Field<u8>{30}, body, u8{0});
  frame();
  const auto shots = enemy_rom::bullets();
  ASSERT_EQ(shots.size(), 8u);
  for (const enemy_rom::Bullet& b : shots) EXPECT_EQ(b.kind, 1);
}

// Only the core and its four armour parts take hits: a hit bit on the entry
// after them is not the enemy's.
TEST_F(Enemy14bf4, AHitBitOnTheEntryAfterTheArmourIsNotAHit) {
  // Clearing the colour first makes the 0x24 below proof that the update wrote the normal colour,
  // where a hit would have given the flash 0x1F.
  wr(body_attributes_high, body, u8{0x00});
  hit(5, 0, 0x10);
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(rd(body_attributes_high, body), 0x24);
  // The bit is still set because the hit step stopped before entry 5 and did not clear it.
  EXPECT_NE(rd(body_flags_high, entry(5)) & 0x10, 0);
}

// The exhaust has no x offset and a y distance of 0x800, so entry 7 is expected at 0x1800 - 0x800
// - 0x80 = 0x0F80 and entry 8 at 0x1F80.
TEST_F(Enemy14bf4, TheExhaustIsSetBackAgainstTheHeading) { expect_trail_of_phase_1(0, 0x800); }

// Nor does the hit step beside a hit on the core read or clear that entry's bits.
TEST_F(Enemy14bf4, TheHitStepEndsAtTheArmour) { expect_no_hit_step_on(5, false); }

}  // namespace enemies2_large_enemies_test
