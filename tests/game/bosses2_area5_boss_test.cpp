// The area-5 boss through the object runner, frame by frame: the init, the
// arrival glued to the core, the phases by the timer and by the health (with
// their unsigned compares), the low-health blink, the centre volley, the hits
// of the core and the arm's absorber, the kill's points to every ship that can
// be targeted, the timeout, the whole end sequence in both loops, and the
// off-screen end.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/area5_boss_scene.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/sound_requests.h"

namespace bosses2_area5_boss_test {

namespace scene = object_scene;
using namespace area5_scene;
using scene::byte_of;
using scene::hp;
using scene::set_slot_word;
using scene::slot_word;
using scene::slots_of_type;

// The core's health is a 32-bit long at +28 of body entry 0, read here as unsigned. A health below
// zero therefore reads as a huge number: 0x100 less 0x1000 gives 0xFFFFF100, which the phase and
// blink cases count as high health.
u32 health() { return ram_read32(entry(0) + 28); }
void set_health(u32 v) { ram_write32(entry(0) + 28, v); }
// The next health mark, a long at +36 of the slot. When the health falls below it, it drops by
// 21299, for example from 127794 to 106495.
u32 threshold() { return ram_read32(slot() + 36); }

// The fixture holds nothing. What the tests work on lives in the emulated RAM, so start() has to
// come first in a test, and arrive() next where the fight itself is wanted.
class Area5Boss : public testing::Test {};

TEST_F(Area5Boss, InitSetsTheFightWordsAndLeavesThePhase) {
  start({.stale_words = true});
  EXPECT_EQ(rd(tracked_boss), body());
  EXPECT_EQ(rd(boss_flags) & 1, 1);
  const std::vector<u32> offsets = {22, 26, 28, 30, 32, 34, 48, 50, 52, 58};
  // Pairs with offsets by index. Later tests lean on four of these words: +22 is the fight's
  // timer, +28 the count of the destruction, +30 the arm's speed and +32 how far it has swung.
  const std::vector<u16> words = {25200, 300, 0, 64, 2432, 32, 1, 1, 1, 0};
  for (u32 i = 0; i < offsets.size(); i++) EXPECT_EQ(slot_word(offsets[i]), words[i]) << offsets[i];
  // 0x0001F332 is 127794, the starting mark that the phase cases use as their default threshold.
  EXPECT_EQ(threshold(), 0x0001F332u);
  EXPECT_EQ(ram_read32(slot() + 54), damage_list);
  EXPECT_EQ(slot_word(60), 0);
  EXPECT_EQ(health(), start_health);
  // The phase reads 2 right after the init, while the last-phase word reads 0. A test that needs a
  // lower phase has to write it after arrive(), as Area5Phases does.
  EXPECT_EQ(rd(late_boss_phase), 2);
  EXPECT_EQ(rd(escort_blowup_signal), 0);
  EXPECT_EQ(rd(boss_gun_open), 0);
  EXPECT_EQ(rd(late_boss_last_phase), 0);
  // A position is one long with x in the high word and y in the low word, so the offsets further
  // down move both coordinates in a single addition.
  EXPECT_EQ(rd(body_position, body()), u32{x0} << 16 | y0);
}

// The init's records and the frames' placement of the twelve entries stop at
// the body's end: the pool entry past it is untouched.
TEST_F(Area5Boss, NothingIsWrittenPastItsTwelveEntries) {
  start({.fence_past_body = true});
  // The check past the body means something only if the entries are contiguous and entry 12 starts
  // right where the twelve end, so a failure here stops the test.
  ASSERT_EQ(scene::entry(12), scene::first_body + 12 * body_entry_size);
  EXPECT_TRUE(area5_scene::past_body().intact());
  arrive();
  for (u32 f = 0; f < 60; f++) {
    scene::frame();
    ASSERT_TRUE(area5_scene::past_body().intact()) << f;
  }
}

TEST_F(Area5Boss, ArrivalGluesThePartsToTheCoreThenTheyMoveOnlyWithTheGround) {
  start();
  scene::frame();
  const u32 p = rd(body_position, body());
  for (const u32 k : {1u, 2u, 5u, 6u, 9u, 10u}) EXPECT_EQ(rd(body_position, entry(k)), p) << k;
  EXPECT_EQ(rd(body_position, entry(3)), p - 0x07400940u);
  // Adding 0x1280, twice 0x940, turns entry 3's y offset of -0x940 into +0x940. Entries 3 and 4
  // thus sit the same distance on either side of the core, both 0x740 lower in x.
  EXPECT_EQ(rd(body_position, entry(4)), p - 0x07400940u + 0x1280u);
  EXPECT_EQ(rd(body_position, entry(7)), p + 0x0CC00000u);
  EXPECT_EQ(rd(body_position, entry(8)), p + 0x0CC00000u);
  EXPECT_EQ(rd(body_position, entry(11)), p + 0x0CC00000u);
  // Twelve entries give eleven sprites; the loop below shows that the one left out is entry 6, the
  // hidden part.
  EXPECT_EQ(draw_fixture::emitted().size(), 11u);
  for (const draw_fixture::Sprite& s : draw_fixture::emitted()) EXPECT_NE(s.code, part_code(6));
  // In the first frame neither the core (0) nor the arm's absorber (7) can be hit and the pair
  // queue is empty. Both flags come on with the end of the arrival.
  for (const u32 k : {0u, 7u}) EXPECT_EQ(rd(body_flags, entry(k)) & body_hittable, 0) << k;
  EXPECT_EQ(scene::pairs_in_queue(), 0u);
  arrive();
  for (const u32 k : {0u, 7u}) EXPECT_NE(rd(body_flags, entry(k)) & body_hittable, 0) << k;
  EXPECT_EQ(ram_read32(pair_queue.address), body());
  EXPECT_EQ(slot_word(22), 25200 - 2);  // the timer runs through the arrival
  // Afterwards the parts keep their places but for the ground's step.
  wr(scroll_base_step, u16{0x40});
  std::vector<u32> before;
  // Taken after the scroll step is written but before the frame runs, so the differences below are
  // the work of one frame.
  for (u32 k = 0; k < 12; k++) before.push_back(rd(body_position, entry(k)));
  scene::frame();
  for (const u32 k : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u})
    EXPECT_EQ(rd(body_position, entry(k)), before[k] - 0x40) << k;
  EXPECT_EQ(rd(body_position, entry(8)), before[8] - 0x40);
  // Entry 11 is measured from entry 8's old place, not from its own: it follows that part. Both
  // start from the same offset of 0xCC0 in x from the core.
  EXPECT_EQ(rd(body_position, entry(11)), before[8] - 0x40);
  EXPECT_EQ(scene::pairs_in_queue(), 1u);
}

// The cases fill this by position, so the order of the fields matters. speed_after stands before
// speed: the ending 0xFFA0, 0xFFC0 means that -64 before the frame becomes -96 after it.
struct PhaseCase {
  const char* name;
  u16 timer;  // slot +22 after the frame
  bool frozen;
  u32 health;
  u32 threshold = 127794;
  u16 phase;
  u16 last;
  u32 health_after;
  u32 threshold_after;
  u16 speed_after = 64;
  u16 speed = 64;
  u16 phase_before = 0;
};
// GoogleTest prints a parameter through this operator; without it a failing case would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const PhaseCase& c) { return os << c.name; }
class Area5Phases : public Area5Boss, public testing::WithParamInterface<PhaseCase> {};

TEST_P(Area5Phases, RiseByTheTimerAndByTheHealthWithUnsignedCompares) {
  const PhaseCase c = GetParam();
  start();
  arrive();
  wr(late_boss_phase, c.phase_before);
  // The frame takes one off the timer before the phases look at it, so the case's value plus one
  // goes in. While objects are frozen the timer stands still, and the value goes in as it is.
  set_slot_word(22, c.frozen ? c.timer : static_cast<u16>(c.timer + 1));
  wr(objects_frozen, u16{c.frozen ? u16{1} : u16{0}});
  set_health(c.health);
  ram_write32(slot() + 36, c.threshold);
  set_slot_word(30, c.speed);
  // 0xF680 is -2432, the mirror of the init's 2432.
  const u16 reach = (c.speed & 0x8000) != 0 ? u16{0xF680} : u16{2432};  // on the speed's side
  set_slot_word(32, reach);
  scene::frame();
  EXPECT_EQ(slot_word(22), c.timer);
  // A timer under 20160 or a health of at most 149092 gives phase 1, and a timer under 15120 gives
  // phase 2. By health, phase 2 shows up below 85196 in a frame that also lowers the threshold:
  // 50000 against 127794 gives 2, but 42596 against 21299 stays at 1. A phase already reached is
  // kept.
  EXPECT_EQ(rd(late_boss_phase), c.phase);
  EXPECT_EQ(rd(late_boss_last_phase), c.last);
  // The timer can lower the health too: under 10080 it is cut to 149091 if it was higher. The copy
  // at slot +40 is compared with the value after that cut.
  EXPECT_EQ(health(), c.health_after);
  EXPECT_EQ(ram_read32(slot() + 40), c.health_after);
  EXPECT_EQ(threshold(), c.threshold_after);
  // Lowering the threshold also makes the arm faster by 32 in the direction it already moves: 64
  // becomes 96 and -64 becomes -96. A speed of 0 counts as forward and becomes 32.
  EXPECT_EQ(slot_word(30), c.speed_after);
  EXPECT_EQ(slot_word(32), reach);  // the arm swings on, far from its turning point
  // The last phase by the health alone sounds and delays the arm's gun.
  const bool by_health = c.last != 0 && c.health_after < 0xA664;
  // 0xA664 is 42596. The last phase can also come from a timer under 5040 with a health below
  // 0x19FFF (106495); TimerLastPhase takes that way with 0x19FFE and must stay silent.
  EXPECT_EQ(scene::sounded(0xB37A), by_health);
  if (by_health) {
    EXPECT_EQ(byte_of(11, 28), 0x5F);  // 0x60, and the gun's first count in the same frame
  }
}

// 196608, above 149092 and above the thresholds used here, so in the cases that start from it any
// change comes from the timer.
constexpr u32 full = 0x30000;
// Most cases come in pairs on the two sides of a limit, which pins down whether the limit itself
// counts: 149092 already gives phase 1, while a health equal to the threshold does not lower it.
// OneThresholdAFrame shows that a big loss is not caught up at once: 50000 is below several marks,
// yet 127794 goes down by a single step to 106495.
INSTANTIATE_TEST_SUITE_P(
    Phases, Area5Phases,
    testing::Values(
        PhaseCase{"FullHealthEarly", 25000, false, full, 127794, 0, 0, full, 127794},
        PhaseCase{"AtPhaseHealth", 25000, false, 149092, 127794, 1, 0, 149092, 127794},
        PhaseCase{"AbovePhaseHealth", 25000, false, 149093, 127794, 0, 0, 149093, 127794},
        PhaseCase{"AtTheThreshold", 25000, false, 127794, 127794, 1, 0, 127794, 127794},
        PhaseCase{"BelowTheThreshold", 25000, false, 127793, 127794, 1, 0, 127793, 106495, 96},
        PhaseCase{"NegativeSpeedGrowsAway", 25000, false, 127793, 127794, 1, 0, 127793, 106495, 0xFFA0, 0xFFC0},
        PhaseCase{"StandingSpeedGrowsForward", 25000, false, 127793, 127794, 1, 0, 127793, 106495, 32, 0},
        PhaseCase{"OneThresholdAFrame", 25000, false, 50000, 127794, 2, 0, 50000, 106495, 96},
        PhaseCase{"PhaseTwoBelow85196", 25000, false, 85195, 85196, 2, 0, 85195, 63897, 96},
        PhaseCase{"Phase85196IsNotTwo", 25000, false, 85196, 106495, 1, 0, 85196, 85196, 96},
        PhaseCase{"TimerPhaseOne", 20159, false, full, 127794, 1, 0, full, 127794},
        PhaseCase{"TimerNotYet", 20160, false, full, 127794, 0, 0, full, 127794},
        PhaseCase{"FrozenTimerStandsPhaseStillComes", 20159, true, full, 127794, 1, 0, full, 127794},
        PhaseCase{"TimerPhaseTwo", 15119, false, full, 127794, 2, 0, full, 127794},
        PhaseCase{"TimerNotYetTwo", 15120, false, full, 127794, 1, 0, full, 127794},
        PhaseCase{"PhasesDoNotFall", 20000, false, full, 127794, 2, 0, full, 127794, 64, 64, 2},
        PhaseCase{"TimerCapsTheHealth", 10079, false, full, 127794, 2, 0, 149091, 127794},
        PhaseCase{"TimerNotYetCapping", 10080, false, full, 127794, 2, 0, full, 127794},
        PhaseCase{"TimerLastPhase", 5039, false, 0x19FFE, 127794, 2, 1, 0x19FFE, 106495, 96},
        PhaseCase{"TimerNotYetLast", 5040, false, 0x19FFE, 127794, 2, 0, 0x19FFE, 106495, 96},
        PhaseCase{"TimerLastPhaseNeedsLowHealth", 5039, false, 0x19FFF, 127794, 2, 0, 0x19FFF, 106495, 96},
        PhaseCase{"HealthLastPhase", 25000, false, 42595, 127794, 2, 1, 42595, 106495, 96},
        PhaseCase{"Health42596IsNotLast", 25000, false, 42596, 21299, 1, 0, 42596, 21299},
        PhaseCase{"NegativeHealthStartsNothing", 25000, false, 0xFFFF0000u, 127794, 0, 0, 0xFFFF0000u, 127794}),
    [](const testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

struct BlinkCase {
  u32 health;
  u16 frame;
  u8 colour;
};
class Area5Blink : public Area5Boss, public testing::WithParamInterface<BlinkCase> {};

// 0xCFFF is 53247, just under the blink's limit but still above the 42596 of the last phase, so
// the blink is seen without it. At that health, frames 0 and 16 show colour 0x35 and frame 2 shows
// 0x10. 0xFFFFF000 is negative but compares as large, so it does not blink.
TEST_P(Area5Blink, BlinksBelow0xD000UnsignedAndColoursTheParts) {
  start();
  arrive();
  set_health(GetParam().health);
  wr(frame_count, GetParam().frame);
  scene::frame();
  EXPECT_EQ(scene::colour(0), GetParam().colour);
  for (const u32 k : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 10u, 11u}) EXPECT_EQ(scene::colour(k), GetParam().colour) << k;
  EXPECT_EQ(scene::colour(6), 0);  // its own, hidden
}

INSTANTIATE_TEST_SUITE_P(Health, Area5Blink,
                         testing::Values(BlinkCase{0xD000, 0, 0x10}, BlinkCase{0xCFFF, 0, 0x35},
                                         BlinkCase{0xCFFF, 2, 0x10}, BlinkCase{0xCFFF, 0x10, 0x35},
                                         BlinkCase{0xFFFFF000u, 0, 0x10}));

// 0x8000 in a ship's flags puts it in play. A ship with flags 0 does not count, even if its x is
// past the line at 0x29C0.
struct VolleyCase {
  const char* name;
  u16 p1_flags, p1_x, p2_flags, p2_x;
  bool gun_open, last;
  u16 frame;
  bool fires;
};
std::ostream& operator<<(std::ostream& os, const VolleyCase& c) { return os << c.name; }
class Area5Volley : public Area5Boss, public testing::WithParamInterface<VolleyCase> {};

TEST_P(Area5Volley, ThreeBulletsAtRank36WhileAShipStandsRightAndNoGunIsOpen) {
  const VolleyCase c = GetParam();
  start();
  arrive();
  // Done after the arrival, so that the shots counted below come from the single frame under test.
  enemy_rom::clear_bullets();
  enemy_rom::place_ship(p1_ship, c.p1_x, 0x3800, c.p1_flags);
  enemy_rom::place_ship(p2_ship, c.p2_x, 0x3800, c.p2_flags);
  wr(boss_gun_open, u16{c.gun_open ? u16{1} : u16{0}});
  wr(late_boss_last_phase, u16{c.last ? u16{1} : u16{0}});
  wr(bullet_rank, u16{4});
  wr(frame_count, c.frame);
  const u8 target = scene::slot_byte(5);
  scene::frame();
  const std::vector<Shot> shots = take_shots();
  // The volley uses its own rank for its bullets and must leave the shared one as it found it:
  // bullet_rank is 4 before and after, yet the shots below carry 18 over the base speed.
  EXPECT_EQ(rd(bullet_rank), 4);
  if (!c.fires) {
    EXPECT_TRUE(shots.empty());
    // Byte 5 of the slot picks the ship to aim at. It flips between 0 and 1 with a volley and
    // stays put in a frame that does not fire.
    EXPECT_EQ(scene::slot_byte(5), target);
    return;
  }
  const u32 p = rd(body_position, body());
  ASSERT_EQ(shots.size(), 3u);
  // One bullet leaves from the core's place and the others from 0x200 to either side of it in x.
  const std::vector<u32> at = {p, p + 0x02000000u, p - 0x02000000u};
  for (u32 i = 0; i < 3; i++) {
    EXPECT_EQ(shots[i].kind, 8);
    EXPECT_EQ(shots[i].position, at[i]);
    EXPECT_EQ(shots[i].speed, bullet_rom::base_speed + 18);
  }
  EXPECT_EQ(scene::slot_byte(5), target ^ 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ships, Area5Volley,
    testing::Values(VolleyCase{"NoShipInPlay", 0, 0x3000, 0, 0x3000, false, false, 0, false},
                    VolleyCase{"AtTheLine", 0x8000, 0x29C0, 0, 0, false, false, 0, true},
                    VolleyCase{"LeftOfTheLine", 0x8000, 0x29BF, 0, 0, false, false, 0, false},
                    VolleyCase{"OnlyTheShipInPlayCounts", 0, 0x3000, 0x8000, 0x2000, false, false, 0, false},
                    VolleyCase{"PlayerTwoAlone", 0, 0, 0x8000, 0x3000, false, false, 0, true},
                    VolleyCase{"GunOpen", 0x8000, 0x3000, 0, 0, true, false, 0, false},
                    VolleyCase{"LastPhase", 0x8000, 0x3000, 0, 0, false, true, 0, false},
                    VolleyCase{"OffFrame", 0x8000, 0x3000, 0, 0, false, false, 2, false}),
    [](const testing::TestParamInfo<VolleyCase>& info) { return std::string(info.param.name); });

TEST_F(Area5Boss, TheArmsLossCountsOnTheNextHitOfTheCore) {
  start();
  arrive();
  const u32 before = health();
  hit(7, body_hit_by_p1, 0x100);
  scene::frame();
  EXPECT_EQ(health(), before);
  // The arm's entry starts from 0x7FFF and merely stores the loss: 0x7FFF - 0x100 is 0x7EFF. The
  // core's health does not change yet, and no points are paid.
  EXPECT_EQ(hp(7), 0x7EFF);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_NE(rd(body_flags, entry(7)) & body_hit_by_p1, 0);  // neither tested nor cleared
  hit(0, body_hit_by_p1, 0x200);
  scene::frame();
  // The hit on the core collects both losses, 0x200 of its own and 0x100 stored in the arm. Both
  // entries are then filled up to 0x7FFF again, so the arm's loss cannot be counted twice.
  EXPECT_EQ(health(), before - 0x300);
  EXPECT_EQ(hp(0), 0x7FFF);
  EXPECT_EQ(hp(7), 0x7FFF);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_EQ(rd(body_flags, entry(0)) & (body_hit_by_p1 | body_hit_by_p2), 0);
  // A hit inverts the low four bits of the colour for this frame: 0x10 becomes 0x1F.
  EXPECT_EQ(scene::colour(0), 0x10 ^ 0x0F);
}

TEST_F(Area5Boss, KillPaysEveryTargetableShipAndStartsTheDestruction) {
  start();
  enemy_rom::place_ship(p2_ship, 0x2000, 0x3800);
  arrive();
  set_health(0x100);
  hit(0, body_hit_by_p1, 0x1000);
  scene::frame();
  // Scores are BCD, so 0x500000 stands for 500000 points. Player one also gets 0x10 for the hit
  // itself; player two hit nothing and gets the kill's points alone.
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, 0x500000));
  EXPECT_EQ(enemy_rom::points(1), 0x500000u);
  EXPECT_EQ(rd(escort_blowup_signal), 1);
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_TRUE(scene::sounded(0xA736));
  EXPECT_EQ(rd(fade_source), 0x28B74u);  // the first loop's fade
  EXPECT_EQ(slot_word(28), 220);
  EXPECT_EQ(slot_word(30), 0);
  // The plain colour, not the 0x1F of a hit: the frame that kills leaves no flash behind.
  EXPECT_EQ(scene::colour(0), 0x10);
  EXPECT_EQ(slots_of_type(0x18).size(), 24u);  // three groups of eight
  EXPECT_EQ(rd(body_position, body()), u32{x0} << 16 | y0);
}

// Only a negative health long kills: a hit that leaves exactly 0 does not.
TEST_F(Area5Boss, AHitToZeroLeavesItStandingOneMoreKills) {
  for (const auto& [damage, killed] : {std::pair{u16{0x100}, false}, std::pair{u16{0x101}, true}}) {
    start();
    arrive();
    set_health(0x100);
    hit(0, body_hit_by_p1, damage);
    scene::frame();
    // The subtraction is unsigned and wraps: 0x100 - 0x101 gives 0xFFFFFFFF, the negative long
    // that kills, while 0x100 - 0x100 gives 0 and the fight goes on.
    EXPECT_EQ(health(), u32{0x100} - damage) << damage;
    EXPECT_EQ(rd(boss_flags) & 2, killed ? 2 : 0) << damage;
    EXPECT_EQ(slot_word(28), killed ? 220 : 0) << damage;
    EXPECT_EQ(enemy_rom::points(0), killed ? enemy_rom::bcd_add(0x10, 0x500000) : 0x10u) << damage;
  }
}

TEST_F(Area5Boss, KillWithNoTargetableShipLeavesTheHealthNegativeUntilTheNextHit) {
  start();
  arrive();
  enemy_rom::place_ship(p1_ship, 0x2000, 0x3800, 0);
  set_health(0x100);
  hit(0, body_hit_by_p1, 0x1000);
  scene::frame();
  EXPECT_EQ(health(), 0xFFFFF100u);
  EXPECT_EQ(scene::word_of(1, 18), 30);
  EXPECT_EQ(slot_word(28), 0);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
  EXPECT_EQ(rd(late_boss_last_phase), 0);  // unsigned: far above 42596
  // A frame without a hit shows that negative health alone starts nothing: the kill is decided
  // while a hit is being handled, and it needs a ship that can be targeted. Once such a ship is
  // back, a hit of 1 is enough.
  scene::frame();
  EXPECT_EQ(slot_word(28), 0);
  enemy_rom::place_ship(p1_ship, 0x2000, 0x3800);
  hit(0, body_hit_by_p1, 1);
  scene::frame();
  EXPECT_EQ(slot_word(28), 220);
  // 0x20 is two hits at 0x10 each, the first of them from the frame in which no ship could be
  // targeted.
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x20, 0x500000));
}

TEST_F(Area5Boss, TimeoutPaysNothingAndRunsTheEndOnItsFrames) {
  start();
  arrive();
  set_slot_word(22, 1);
  scene::frame();  // the timeout frame
  EXPECT_EQ(rd(escort_blowup_signal), 1);
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(slot_word(28), 220);
  u32 group_frames = 0;
  // f counts the frames after the timeout. The shower takes 220, a wait of 10 leads to the flashes
  // at 230, and a count of 128 leads to the final blast at 358. Three more frames show that
  // nothing follows.
  for (u32 f = 1; f <= 361; f++) {
    // These two frames start the objects that are counted below, and an object that finds no slot
    // would not appear.
    if (f == 230 || f == 358) free_started();
    // Read before the frame runs, because the every-second and every-sixteenth checks below must
    // use the counter value this frame worked with.
    const u16 fc = rd(frame_count);
    // Emptying the debris pool before the frame means that whatever is in it afterwards was thrown
    // by this frame.
    for (u32 i = 0; i < debris_pool.count; i++) ram_write16(debris_pool.at(i), 0);
    scene::frame();
    if (f <= 220 && (fc & 0xF) == 0) {
      group_frames++;
      ASSERT_TRUE(scene::sounded(0xA25C)) << f;
    }
    // The shower's blasts (type longs 0x1801....) throw debris of kind 0 in
    // palette 0x10 when they end.
    if (f <= 220) {
      u32 shower = 0;
      for (const enemy_rom::Spawned& b : enemy_rom::spawned()) {
        if (b.start_long >> 16 != 0x1801) continue;
        shower++;
        ASSERT_EQ(b.debris, 0x0110) << f;
        ASSERT_EQ(b.debris_kind, 0) << f;
      }
      ASSERT_NE(shower, 0u) << f;
    }
    if (f <= 220) {
      // The shower's debris from entry 0 (the random words are 0 here: at its
      // place) in its colour 0x10: kinds 4 and 5 with each group, 0, 1 and 2
      // every second frame.
      std::vector<u16> kinds;
      // The order counts: a group's 4 and 5 come before 0, 1 and 2. A counter of 32 gives five
      // pieces, 34 gives three, and an odd one gives none, so the pool must then be empty.
      if ((fc & 0xF) == 0) kinds = {4, 5};
      if ((fc & 1) == 0) kinds.insert(kinds.end(), {0, 1, 2});
      std::vector<scene::DebrisFrom> expected;
      for (const u16 kind : kinds) expected.push_back({kind, 0x10, rd(body_x, body()), rd(body_y, body())});
      ASSERT_TRUE(scene::debris_are(expected)) << f;
    }
    if (f == 219) {
      ASSERT_EQ(rd(body_flags, body()) & body_script_running, 0);
    }
    if (f == 220) {
      // The shower ends by putting the core into state 0x81 with a wait of 10. The two tests after
      // this one write that state themselves to skip the shower.
      ASSERT_EQ(byte_of(0, 0), 0x81);
      ASSERT_EQ(scene::word_of(0, 16), 10);
    }
    if (f == 229) {
      ASSERT_TRUE(slots_of_type(0x5B).empty());
    }
    if (f == 230) {
      const std::vector<u32> flashes = slots_of_type(0x5B);
      ASSERT_EQ(flashes.size(), 30u);
      for (u32 i = 0; i < 30; i++) {
        // The first 22 delays are 7 apart, from 0 to 147, and the rest 3 apart, so the last flash
        // (i = 29) has 147 + 24 = 171.
        EXPECT_EQ(ram_read16(flashes[i] + 48), i <= 21 ? 7 * i : 147 + 3 * (i - 21)) << i;
        EXPECT_EQ(ram_read32(flashes[i] + 50), flash_place(i)) << i;
        EXPECT_EQ(ram_read32(flashes[i] + 8), 0x800u) << i;  // the flash's task words
        EXPECT_EQ(ram_read32(flashes[i] + 12), 0x5B010001u) << i;
      }
      // The count to the final blast, started in the frame that makes the flashes; 230 + 128 is
      // frame 358. The 1 in slot +30 marks the flashes as made.
      EXPECT_EQ(slot_word(58), 128);
      EXPECT_EQ(slot_word(30), 1);
    }
    if (f == 357) {
      ASSERT_TRUE(slots_of_type(0x50).empty());
      ASSERT_EQ(rd(stage_clear_flag), 0);
    }
    if (f == 358) {
      const std::vector<u32> cluster = slots_of_type(0x50);
      ASSERT_EQ(cluster.size(), 1u);
      EXPECT_EQ(ram_read32(cluster[0] + 32), rd(body_position, body()));
      EXPECT_TRUE(scene::sounded(0xA736));
      EXPECT_EQ(rd(stage_clear_flag), 1);
    }
  }
  EXPECT_EQ(group_frames, 13u);  // frame_count 16 to 208
  EXPECT_EQ(enemy_rom::points(0), 0u);
  // Idle in the first loop: still there, nothing more started.
  EXPECT_FALSE(scene::ended());
  EXPECT_EQ(slots_of_type(0x50).size(), 1u);
}

TEST_F(Area5Boss, AFlashThatFindsNoSlotLeavesItsPlaceToTheNext) {
  start();
  arrive();
  ram_write8(entry(0), 0x81);
  set_slot_word(30, 0);  // as the shower leaves it
  // A wait of 1 runs out in the next frame, so the flashes are due at once, with five free slots
  // for thirty of them.
  scene::set_word(0, 16, 1);
  fill_slots_but(5);
  scene::frame();
  const std::vector<u32> flashes = slots_of_type(0x5B);
  ASSERT_EQ(flashes.size(), 5u);
  for (u32 i = 0; i < 5; i++) {
    EXPECT_EQ(ram_read16(flashes[i] + 48), 7 * i);
    EXPECT_EQ(ram_read32(flashes[i] + 50), flash_place(i));
  }
  // The count and the mark are set even though most flashes found no slot, so a full object table
  // does not hold up the end.
  EXPECT_EQ(slot_word(58), 128);
  EXPECT_EQ(slot_word(30), 1);
}

class Area5End : public Area5Boss, public testing::WithParamInterface<u16> {};

TEST_P(Area5End, FirstLoopClearsTheStageSecondHandsOverAndEndsInTheSameFrame) {
  const u16 the_loop = GetParam();
  start();
  arrive();
  wr(loop, the_loop);
  // Written as a whole word, so that the second loop can be seen to clear both bytes and the first
  // loop to leave both alone.
  wr(as<u16>(boss_flags), u16{0x0301});
  wr(ground_scroll_speed, u16{0x20});
  wr(second_scroll_speed, u16{0x20});
  wr(ship_shield, p1_ship, u8{5});
  wr(ship_shield, p2_ship, u8{5});
  ram_write8(entry(0), 0x81);
  set_slot_word(30, 1);
  // With the flashes marked as made and the count at its last step, the next frame is the one with
  // the final blast.
  set_slot_word(58, 1);
  // The requests are checked by their index in the queue, so older ones have to go first.
  sound_requests::clear();
  scene::frame();
  ASSERT_EQ(slots_of_type(0x50).size(), 1u);
  EXPECT_EQ(sound_requests::code(2), 0xA736);
  if (the_loop == 0) {
    EXPECT_EQ(rd(stage_clear_flag), 1);
    EXPECT_FALSE(scene::ended());
    EXPECT_EQ(rd(as<u16>(boss_flags)), 0x0301);
    EXPECT_EQ(rd(ship_shield, p1_ship), 5);
    scene::frames(3);
    EXPECT_FALSE(scene::ended());
    EXPECT_EQ(slots_of_type(0x50).size(), 1u);
    return;
  }
  EXPECT_EQ(rd(stage_clear_flag), 0);
  EXPECT_EQ(sound_requests::code(4), 0x800E);  // the music
  EXPECT_EQ(sound_requests::code(3), 0x7D73);
  // The second loop brings the ground's speed from 32 down to 16 and leaves the second layer at
  // 32. The stage clear flag stays 0 here, unlike in the first loop.
  EXPECT_EQ(rd(ground_scroll_speed), 16);
  EXPECT_EQ(rd(second_scroll_speed), 32);
  EXPECT_EQ(rd(as<u16>(boss_flags)), 0);
  EXPECT_EQ(rd(ship_shield, p1_ship), 0);
  EXPECT_EQ(rd(ship_shield, p2_ship), 0);
  // The object is gone within the frame that made the blast, whereas in the first loop it stays on
  // and idles.
  EXPECT_TRUE(scene::ended());
}

INSTANTIATE_TEST_SUITE_P(Loops, Area5End, testing::Values(u16{0}, u16{1}));

TEST_F(Area5Boss, LeavesOnlyOnceItHasBeenOnScreen) {
  // The helper gets the boss's start as a function of x, so it can place the core where its check
  // needs it; x0 is the place the other tests start from.
  scene::expect_seen_rule([](u16 x) { start({}, x); }, x0, 0x6800);
}

}  // namespace bosses2_area5_boss_test
