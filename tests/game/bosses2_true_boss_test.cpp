// The true last boss through the object runner, frame by frame, in area 10
// (loop 1, stage 4): the init's sweep count, the phases by timer and by
// health, damage and colours, the defeat by the timer, the dying sequence and
// its remains, each attack step with its hand-over, the motion step and the
// two drawing routes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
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
#include "support/late_boss_parts.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace bosses2_true_boss_test {

namespace scene = object_scene;
using enemy_rom::Bullet;
using bullet_rom::base_speed;

constexpr u8 type = 0x7C;
// Fifteen part records of 28 bytes start here, one for each body entry, and the damage list comes
// straight after them: 15 * 28 = 420 = 0x1A4, so damage_list is 0x3E5B2. The init test expects
// slot + 54 to hold that address.
constexpr u32 records = 0x3E40E;
constexpr u32 damage_list = records + 15 * 28;
constexpr u32 start_health = 0x00030000;
constexpr u16 bx = 0x6000, by = 0x3000;  // where the attack tests put the core
// A position long keeps x in the high word and y in the low word, so this is 0x60003000. Adding a
// long offset moves both at once, and a carry out of y goes into x.
constexpr u32 core = u32{bx} << 16 | by;

u32 slot() { return scene::slot(); }
u32 body() { return scene::body(); }
u32 entry(u32 k) { return scene::entry(k); }
using scene::byte_of;
using scene::code;
using scene::colour;
using scene::set_byte;
using scene::set_slot_byte;
using scene::set_slot_word;
using scene::set_word;
using scene::slot_byte;
using scene::slot_word;
using scene::slots_of_type;
using scene::word_of;
// The fight's health is one long at offset 28 of entry 0. It is separate from the hit points that
// scene::hp reads per entry, which a frame turns into a loss on this long and then sets back to
// 0x7FFF.
u32 health() { return ram_read32(body() + 28); }
void set_health(u32 v) { ram_write32(body() + 28, v); }

// The tables' values, told apart by index.
u32 stream_offset(u32 i) { return 0x00100000u * (i / 6 + 1) + 0x10u * (i / 6 + 1); }
// The index steps by 6, the size of one record, so i / 6 is the record's number. Index 12 is
// record 2: direction 42 and offset 0x00300030.
u16 stream_direction(u32 i) { return static_cast<u16>(40 + i / 6); }
// Index 78 gives 39 and index 0 gives 0, so a sweep that walks the index down by 2 has a different
// step for each of its forty shots.
u16 sweep_step(u32 i) { return static_cast<u16>(i / 2); }
// Index 28 gives 8 * 0x00200000 = 0x01000000, an offset in x alone. The eight values differ, so a
// shot's position tells which index it was fired from.
u32 final_offset(u32 k) { return 0x00200000u * (k / 4 + 1); }

// The sliding gun's steps: 0 (the gun holds its x) unless a test asks for steps of its own.
u16 slide_step(u32 j) { return static_cast<u16>((j * j) << 4 | j); }

// Writes the tables the boss reads, with values made up so that a test can tell which index was
// used. Several tables touch: the six words at 0x3F47C end where the slide steps at 0x3F488 begin,
// and those sixteen end where the cross's table at 0x3F4A8 begins. A longer loop here would
// overwrite its neighbour.
void put_boss(TestRom& rom, bool sliding) {
  const u32 list = scene::put_type(rom, type, 0x3E358, 0x3E5C8, records, true_boss_part_records(start_health));
  // The damage list: one effect at a health of 0x20000 and below, then its end.
  rom.put32(list, 0x00020000);
  rom.put16(list + 4, 2);
  rom.put32(list + 6, 0);
  rom.put16(list + 10, 0x8000);
  for (u32 i = 0; i < 8; i++) rom.put16(0x28B84 + 2 * i, static_cast<u16>(0x0100 * i));
  for (u32 i = 0; i < 3; i++) rom.put16(0x3A08C + 2 * i, static_cast<u16>(0x2301 + 0x101 * i));
  // Ten records of 6 bytes, a long offset with its direction word at + 4. The long is written at
  // 0x3F424 + i and the word at 0x3F428 + i, so the loop must step by 6.
  for (u32 i = 0; i <= 54; i += 6) {
    rom.put32(0x3F424 + i, stream_offset(i));
    rom.put16(0x3F428 + i, stream_direction(i));
  }
  for (u32 j = 0; j <= 10; j += 2) {
    rom.put16(0x3F470 + j, static_cast<u16>(0x5C00 + j));
    rom.put16(0x3F47C + j, static_cast<u16>(0x5D00 + j));
  }
  for (u32 j = 0; j <= 30; j += 2) rom.put16(0x3F488 + j, sliding ? slide_step(j) : 0);
  // The cross's table: index 4 fires after no wait, index 0 animates for 16 frames.
  rom.put16(0x3F4A8, 0x0203);
  rom.put16(0x3F4AA, 16);
  rom.put16(0x3F4AC, 0x0103);
  rom.put16(0x3F4AE, 0);
  for (u32 i = 0; i <= 78; i += 2) rom.put16(0x3F4C4 + i, sweep_step(i));
  for (u32 k = 0; k <= 28; k += 4) rom.put32(0x3F514 + k, final_offset(k));
}

// Clears the first word of slots 7 to 60 but spares the boss's own. Tests call it between two
// events so that a later count by type holds only the newly started objects, and so that a long
// fight does not run out of slots.
void free_started() {
  for (u32 i = 7; i < 61; i++) {
    const u32 s = task_slots.address + 64 * i;
    if (s != slot()) ram_write16(s, 0);
  }
}

std::vector<Bullet> kind(const std::vector<Bullet>& all, u16 k) {
  std::vector<Bullet> out;
  for (const Bullet& b : all)
    if (b.kind == k) out.push_back(b);
  return out;
}

class TrueBoss : public testing::Test {
 protected:
  // The boss begun in area 10 with player 1's ship in play (unless set up otherwise).
  void start(const std::function<void()>& before_init = {}) {
    // The order matters: the tables must be in the ROM before the scene starts, loop and stage are
    // written once it is up, and before_init runs last, so whatever it places or dirties is what
    // the init finds.
    TestRom rom;
    put_boss(rom, sliding);
    scene::put_debris_records(rom);
    scene::start(rom, {.x = 0x3000, .y = 0x2000});
    wr(loop, u16{1});
    wr(stage, u16{4});
    if (before_init) before_init();
    scene::begin(type);
  }
  // The core and its whole trail at the point.
  static void move_core(u32 p) {
    // The position is at offset 6 of entry 0 with a copy at offset 2. The slot's trail points are
    // the longs at 34, 38 and 46. There is no point at 42: those four bytes hold the sweep index
    // (word 42) and the second phase word (word 44), which a long written there would destroy.
    ram_write32(body() + 6, p);
    ram_write32(body() + 2, p);
    for (const u32 o : {34u, 38u, 46u}) ram_write32(slot() + o, p);
  }
  // The entrance over, the entries hittable, the core at (bx, by), the step due.
  void fight(u16 step) {
    start();
    move_core(core);
    set_slot_word(22, 0);
    for (const u32 k : {0u, 1u, 2u, 5u, 9u}) set_byte(k, 0, 0xE0);
    set_slot_word(32, step);
    set_slot_word(50, 0);
  }
  // Does what a bullet's hit leaves behind: a bit for the player who hit, 0x10 for player 1 and
  // 0x08 for player 2, and hit points taken off. The next frame collects both, so one call counts
  // for one frame only.
  static void hit(u32 k, u8 bits, u16 damage) {
    set_byte(k, 0, static_cast<u8>(byte_of(k, 0) | bits));
    scene::set_hp(k, static_cast<u16>(scene::hp(k) - damage));
  }
  // Read by start() when it writes the ROM, so a test must set it before start() or fight(); later
  // it has no effect.
  bool sliding = false;
};

// ---- Init ---------------------------------------------------------------------------------------

// The init's records and trail, and the frames' placement of the fifteen
// entries, stop at the body's end: the pool entry past it is untouched.
TEST_F(TrueBoss, NothingIsWrittenPastItsFifteenEntries) {
  std::optional<fence::Fence> past;
  start([&] { past = scene::fence_past_body(15); });
  ASSERT_EQ(scene::entry(15), scene::first_body + 15 * body_entry_size);
  EXPECT_TRUE(past->intact());
  for (u32 f = 0; f < 60; f++) {
    scene::frame();
    ASSERT_TRUE(past->intact()) << f;
  }
}

TEST_F(TrueBoss, InitSetsTheFightWordsAndStartsTheTrailAtTheCore) {
  start([] {
    // Bits other than 0x0100 are set beforehand, so the 0x0100 expected below shows that the word
    // is written whole and not merely added to.
    ram_write16(0x108848, 0x0280);  // the whole boss flags word is cleared
    wr(late_boss_phase, u16{1});
    wr(escort_blowup_signal, u16{1});
  });
  EXPECT_EQ(rd(tracked_boss), body());
  EXPECT_EQ(ram_read16(0x108848), 0x0100);
  EXPECT_EQ(rd(late_boss_phase), 0);
  EXPECT_EQ(rd(escort_blowup_signal), 0);
  EXPECT_EQ(ram_read32(slot() + 54), damage_list);
  EXPECT_EQ(slot_word(22), 180);
  EXPECT_EQ(slot_word(26), 36000);
  // 78 is the last index of the sweep table's forty words, so the first sweep starts from the
  // table's end.
  EXPECT_EQ(slot_word(42), 78);
  EXPECT_EQ(health(), start_health);
  EXPECT_EQ(rd(body_x, body()), 0xEE00);
  const u32 p = rd(body_position, body());
  EXPECT_EQ(p & 0xFFFF, 0x2000u);
  EXPECT_EQ(ram_read32(body() + 2), p);
  for (const u32 o : {34u, 38u, 46u}) EXPECT_EQ(ram_read32(slot() + o), p) << o;
  EXPECT_TRUE(scene::sounded(0x688A));
}

struct SweepCase {
  u16 p1_flags, p1_lost, p2_flags, p2_lost;
  u16 word;
};
// Slot word 52 is two bytes, the sweeps left and the value they are reloaded from, hence 0x0808 or
// 0x0404. Both halves of the condition must hold for the same player: with player 1 out of play
// and player 2 in play having lost a ship, player 1's clean count does not help and the word is
// 0x0404.
class TrueBossSweeps : public TrueBoss, public testing::WithParamInterface<SweepCase> {};

TEST_P(TrueBossSweeps, EightSweepsWhileAShipInPlayBelongsToAPlayerWhoLostNone) {
  const SweepCase c = GetParam();
  start([&] {
    enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, c.p1_flags);
    enemy_rom::place_ship(p2_ship, 0x4000, 0x3800, c.p2_flags);
    wr(p1_ship_lost, c.p1_lost);
    wr(p2_ship_lost, c.p2_lost);
  });
  EXPECT_EQ(slot_word(52), c.word);
}

INSTANTIATE_TEST_SUITE_P(Ships, TrueBossSweeps,
                         testing::Values(SweepCase{0x8000, 0, 0, 0, 0x0808}, SweepCase{0x8000, 1, 0, 0, 0x0404},
                                         SweepCase{0, 1, 0x8000, 0, 0x0808}, SweepCase{0x8000, 1, 0x8000, 1, 0x0404},
                                         SweepCase{0x8000, 1, 0x8000, 0, 0x0808}, SweepCase{0, 0, 0, 0, 0x0404},
                                         SweepCase{0, 0, 0x8000, 1, 0x0404}));

// ---- Entrance and phases -------------------------------------------------------------------------

TEST_F(TrueBoss, EntranceEndsAfter180FramesWithTwoPairsAndTheFirstAttack128FramesLater) {
  start();
  scene::frames(179);
  EXPECT_EQ(scene::pairs_in_queue(), 0u);
  EXPECT_EQ(byte_of(0, 0) & 0x20, 0);
  scene::frame();
  EXPECT_EQ(slot_word(22), 0);
  // The queue holds pairs of two longs, so the second pair starts 8 bytes on. The first points
  // 0x80 into the body and the second 0x60.
  EXPECT_EQ(ram_read32(pair_queue.address), body() + 0x80);
  EXPECT_EQ(ram_read32(pair_queue.address + 8), body() + 0x60);
  for (const u32 k : {0u, 1u, 2u, 5u, 9u}) EXPECT_EQ(byte_of(k, 0), 0xE0) << k;
  // The delay is counted down to 0 over 128 frames and the step runs on the frame after that, the
  // 129th. The same rule gives a delay of 3 one run every fourth frame.
  EXPECT_EQ(slot_word(50), 0x80);
  EXPECT_EQ(slot_word(26), 36000 - 180);  // the timer counts in the entrance
  wr(fire_off_timer, u16{0});
  scene::frames(128);
  EXPECT_EQ(slot_word(50), 0);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  scene::frame();
  EXPECT_EQ(slot_word(50), 3);  // step 0 ran
  EXPECT_FALSE(enemy_rom::bullets().empty());
}

// The two phases leave different marks: the second sets slot word 44 to 1, the third sets bit 0 in
// the first byte of entry 3. That bit is also what sends step 0 on to step 20.
bool second_phase() { return slot_word(44) == 1; }
bool third_phase() { return (byte_of(3, 0) & 1) != 0; }

TEST_F(TrueBoss, AtFullHealthTheTimerForcesBothPhasesOnTheFramesItReads17999And8999) {
  start();
  // The timer is lowered before it is compared, and the mark itself does not count: 18001 becomes
  // 18000 and nothing happens, then 17999 starts the second phase. The same holds for 9001, 9000
  // and 8999 below.
  set_slot_word(26, 18001);
  scene::frame();
  EXPECT_FALSE(second_phase());
  scene::frame();
  EXPECT_EQ(slot_word(26), 17999);
  EXPECT_TRUE(second_phase());
  EXPECT_TRUE(scene::sounded(0x6237));
  // The side parts come in pairs: entry k gets the wreck's code, while k + 1 has its code cleared
  // and its first byte set to 0x81. Step 16 reads that byte in entry 6 to learn that the sides are
  // gone.
  for (const u32 k : {5u, 7u, 9u, 11u}) {
    EXPECT_EQ(code(k), 0x5BD1) << k;
    EXPECT_EQ(byte_of(k + 1, 0), 0x81) << k;
    EXPECT_EQ(code(k + 1), 0) << k;
  }
  EXPECT_EQ(slots_of_type(0x18).size(), 16u);  // four blasts at each side part
  // The sixteen blasts of the second phase are removed here; otherwise the count of 8 for the
  // third phase would include them.
  free_started();
  set_slot_word(26, 9001);
  scene::frame();
  EXPECT_FALSE(third_phase());
  // Both phases sound 0x6237, so the earlier request must be cleared for the check below to prove
  // anything.
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(slot_word(26), 8999);
  EXPECT_TRUE(third_phase());
  EXPECT_TRUE(scene::sounded(0x6237));
  EXPECT_EQ(rd(escort_blowup_signal), 1);
  EXPECT_EQ(slot_word(32), 20);
  EXPECT_EQ(slot_word(50), 32);
  EXPECT_EQ(code(3), 0x59BE);
  EXPECT_EQ(code(4), 0x5BC1);
  EXPECT_EQ(code(14), 0);
  EXPECT_EQ(slots_of_type(0x18).size(), 8u);
  EXPECT_TRUE(scene::sounded(0xB37A));
}

// The timer is far from its marks here, so health alone decides. Both marks are strict: 157284 and
// 52428 change nothing, and one point less starts the phase. The third phase is also reached here
// only after the second.
TEST_F(TrueBoss, HealthBelowTheMarksReleasesTheSidesThenEntersTheThirdPhase) {
  start();
  set_health(157284);
  scene::frame();
  EXPECT_FALSE(second_phase());
  set_health(157283);
  scene::frame();
  EXPECT_TRUE(second_phase());
  EXPECT_FALSE(third_phase());
  set_health(52428);
  scene::frame();
  EXPECT_FALSE(third_phase());
  set_health(52427);
  scene::frame();
  EXPECT_TRUE(third_phase());
  EXPECT_EQ(rd(escort_blowup_signal), 1);
}

// ---- Damage and colours --------------------------------------------------------------------------

struct Hit {
  u32 k;
  u8 bits;
  u16 damage;
};
// For the combined case, entry 0 loses 0x100 in full and entry 5 loses 0x300, which counts half:
// 0x100 + 0x180 = 0x280. The last case loses 1, and half of 1 rounds down to 0, yet the hit still
// pays its player 0x10 points.
struct DamageCase {
  std::vector<Hit> hits;
  u32 lost;     // taken off the health long
  u32 p1, p2;   // the hit's points
};
class TrueBossDamage : public TrueBoss, public testing::WithParamInterface<DamageCase> {};

TEST_P(TrueBossDamage, EntryZeroInFullTheOthersAtHalfTheirWrappedSum) {
  fight(0);
  wr(objects_frozen, u16{1});  // no attacks
  enemy_rom::place_ship(p2_ship, 0x4000, 0x3800);
  for (const Hit& h : GetParam().hits) hit(h.k, h.bits, h.damage);
  scene::frame();
  EXPECT_EQ(health(), start_health - GetParam().lost);
  // The frame restores the hit points and drops the hitters' bits. Without that the same hit would
  // be counted and paid again on the next frame.
  for (const u32 k : {0u, 1u, 2u, 5u, 9u}) {
    EXPECT_EQ(scene::hp(k), 0x7FFF) << k;
    EXPECT_EQ(byte_of(k, 0), 0xE0) << k;
  }
  EXPECT_EQ(enemy_rom::points(0), GetParam().p1);
  EXPECT_EQ(enemy_rom::points(1), GetParam().p2);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, TrueBossDamage,
    testing::Values(DamageCase{{{0, 0x10, 0x100}}, 0x100, 0x10, 0},
                    DamageCase{{{5, 0x10, 0x100}}, 0x80, 0x10, 0},
                    // Entries 0 and 5 together: entry 0's hitters alone are paid.
                    DamageCase{{{0, 0x08, 0x100}, {5, 0x10, 0x300}}, 0x280, 0, 0x10},
                    // 4 x 0x6000 = 0x18000 wraps to 0x8000 before the halving.
                    DamageCase{{{1, 0x10, 0x6000}, {2, 0x10, 0x6000}, {5, 0x10, 0x6000}, {9, 0x10, 0x6000}},
                               0x4000, 0x10, 0},
                    DamageCase{{{9, 0x08, 1}}, 0, 0, 0x10}));

// Hits on consecutive frames do not hold the flash: the first frame shows 0x1F, the second the
// normal colours, the third 0x1F again. The boss therefore still flickers under steady fire.
TEST_F(TrueBoss, HitFramesAlternateTheColoursAndCopyThemToTheOtherParts) {
  fight(0);
  wr(objects_frozen, u16{1});
  set_health(0x00100000);
  hit(0, 0x10, 1);
  scene::frame();
  for (const u32 k : {1u, 2u, 3u, 4u, 8u, 12u, 13u, 14u}) EXPECT_EQ(colour(k), 0x1F) << k;
  hit(0, 0x10, 1);
  scene::frame();
  const std::vector<u8> normal = {colour(1), colour(3), colour(13), colour(14), colour(2), colour(12)};
  EXPECT_EQ(normal, (std::vector<u8>{0x36, 0x19, 0x34, 0x1B, 0x36, 0x19}));
  hit(0, 0x10, 1);
  scene::frame();
  EXPECT_EQ(colour(13), 0x1F);
}

struct BlinkCase {
  u32 health;
  u16 frame_count;
  u8 entry1;
};
class TrueBossBlink : public TrueBoss, public testing::WithParamInterface<BlinkCase> {};

// The mark is strict, so 0x10000 does not blink and 0xFFFF does. Below it the low four bits of
// frame_count decide: 0x10 and 0x11 give 0 and 1 and show 0x35, while 0x12 gives 2 and shows the
// normal colour.
TEST_P(TrueBossBlink, BelowTheMarkTheColoursBlinkTwoFramesInSixteen) {
  fight(0);
  wr(objects_frozen, u16{1});
  set_health(GetParam().health);
  wr(frame_count, GetParam().frame_count);
  scene::frame();
  EXPECT_EQ(colour(1), GetParam().entry1);
  EXPECT_EQ(colour(2), GetParam().entry1);
  EXPECT_EQ(colour(3), GetParam().entry1 == 0x35 ? 0x35 : 0x19);
  EXPECT_EQ(colour(7), colour(3));
}

INSTANTIATE_TEST_SUITE_P(Health, TrueBossBlink,
                         testing::Values(BlinkCase{0x10000, 0x10, 0x36}, BlinkCase{0xFFFF, 0x10, 0x35},
                                         BlinkCase{0xFFFF, 0x11, 0x35}, BlinkCase{0xFFFF, 0x12, 0x36}));

// ---- The defeat ------------------------------------------------------------------------------------

struct TimeoutCase {
  u16 p1_flags, p2_flags;
  u32 p1_points, p2_points;
  u32 p1_extend, p2_extend;
};
// In these cases 0x8000 is a ship in play, 0x8100 one in play that cannot be targeted, and 0 one
// that is not in play. Points need the first; the next extend drops to 0xFFFF for either of the
// first two and keeps its 0x00200000 for a ship out of play.
class TrueBossTimeout : public TrueBoss, public testing::WithParamInterface<TimeoutCase> {};

TEST_P(TrueBossTimeout, TheTimerRunningOutDefeatsTheBossForEveryShipThatCanTakeIt) {
  const TimeoutCase c = GetParam();
  fight(0);
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, c.p1_flags);
  enemy_rom::place_ship(p2_ship, 0x4000, 0x3800, c.p2_flags);
  wr(p1_next_extend, u32{0x00200000});
  wr(p2_next_extend, u32{0x00200000});
  set_slot_word(26, 1);
  // Zeroed so that the address read after the frame can only have been written during it.
  wr(fade_source, u32{0});
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), c.p1_points);
  EXPECT_EQ(enemy_rom::points(1), c.p2_points);
  EXPECT_EQ(rd(p1_next_extend), c.p1_extend);
  EXPECT_EQ(rd(p2_next_extend), c.p2_extend);
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(rd(fade_source), 0x28B84u);  // the defeat's fade
  EXPECT_EQ(slot_word(28), 240);
  EXPECT_EQ(byte_of(0, 0), 0x81);
  EXPECT_EQ(code(3), 0x59D7);
  // Byte 30 controls an entry's wobble in the motion step, where 0 means none. The defeat gives 2
  // to entry 3, entry 4 and the side parts among others.
  for (const u32 k : {3u, 13u, 4u, 12u, 5u, 7u, 9u, 11u}) EXPECT_EQ(byte_of(k, 30), 2) << k;
  EXPECT_FALSE(draw_fixture::list_a().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ships, TrueBossTimeout,
    testing::Values(TimeoutCase{0x8000, 0x8000, 0x01000000, 0x01000000, 0xFFFF, 0xFFFF},
                    // A ship in play that cannot be targeted loses its extend but scores nothing.
                    TimeoutCase{0x8000, 0x8100, 0x01000000, 0, 0xFFFF, 0xFFFF},
                    TimeoutCase{0, 0x8000, 0, 0x01000000, 0x00200000, 0xFFFF}));

TEST_F(TrueBoss, WithNoShipToTakeTheKillTheHealthsLowWordIs30AndTheTimerWraps) {
  fight(0);
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, 0);
  set_slot_word(26, 1);
  scene::frame();
  // Only the low word is replaced: 0x00030000 becomes 0x0003001E. The high word keeps the long
  // positive, so the next frame does not take the boss for beaten.
  EXPECT_EQ(health(), (start_health & 0xFFFF0000) | 30);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
  EXPECT_TRUE(third_phase());  // the timer reads 0
  scene::frame();
  // The timer is an unsigned word, so lowering 0 gives 65535 and the fight goes on with a long
  // timer.
  EXPECT_EQ(slot_word(26), 65535);
  EXPECT_EQ(byte_of(0, 0), 0xE0);
  // A hit that leaves the long negative tries the defeat again.
  set_health(0x10);
  hit(0, 0x10, 0x20);
  scene::frame();
  // 0x10 - 0x20 is 0xFFFFFFF0, and putting 30 in its low word gives 0xFFFF001E, still negative.
  // Once a ship is there to take the kill, a further hit of 1 finds the long below 0 and the
  // defeat goes through.
  EXPECT_EQ(health(), 0xFFFF001Eu);
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3800);
  wr(fade_source, u32{0});
  hit(0, 0x10, 1);
  scene::frame();
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(rd(fade_source), 0x28B84u);  // the defeat's fade
}

// A hit that brings the health long to 0 exactly leaves the boss standing.
TEST_F(TrueBoss, AHealthOfZeroStands) {
  fight(0);
  // The defeat needs a health below 0: 0x20 - 0x20 is exactly 0, so neither the defeat's flag nor
  // the dying count is set.
  set_health(0x20);
  hit(0, 0x10, 0x20);
  scene::frame();
  EXPECT_EQ(health(), 0u);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
  EXPECT_EQ(slot_word(28), 0);
}

// Slot word 28 counts the 240 dying frames. The first 239 throw debris and blasts and draw through
// list A; the last raises the stage clear and starts the cluster. Slot word 52, the sweep counts
// during the fight, then serves as the countdown of the remains.
TEST_F(TrueBoss, Dying240FramesThenTheStageClearThen16FramesOfRemains) {
  fight(0);
  set_health(0x10);
  hit(0, 0x10, 0x20);
  scene::frame();
  ASSERT_EQ(slot_word(28), 240);
  u32 bursts = 0;
  for (u32 f = 1; f <= 240; f++) {
    if (f % 32 == 0) free_started();
    // Read before the frame runs, because this is the count the boss's code goes by; the expected
    // bursts and debris are worked out from it.
    const u16 fc = rd(frame_count);
    // The pool is emptied before every frame, so what it holds afterwards is that frame's debris
    // alone and can be compared in order.
    for (u32 i = 0; i < debris_pool.count; i++) ram_write16(debris_pool.at(i), 0);
    scene::frame();
    if (f < 240) {
      ASSERT_EQ(rd(stage_clear_flag), 0) << f;
      ASSERT_FALSE(draw_fixture::list_a().empty()) << f;
      if ((fc & 0xF) == 0) {
        bursts++;
        ASSERT_TRUE(scene::sounded(0xA25C)) << f;
      }
      // Debris of kind 5 every frame, of kinds 0, 1 and 2 every fourth; the
      // blasts throw debris in palette 0x19.
      std::vector<u16> kinds, expected{5};
      for (u32 i = 0; i < debris_pool.count; i++)
        if (ram_read16(debris_pool.at(i)) != 0) kinds.push_back(rd(debris_kind, debris_pool.at(i)));
      if ((fc & 3) == 0) expected.insert(expected.end(), {0, 1, 2});
      ASSERT_EQ(kinds, expected) << f;
      // Each piece whole: from entry 0 (the random words are 0: at its place)
      // in the dying colour 0x19.
      std::vector<scene::DebrisFrom> debris;
      for (const u16 kind : expected) debris.push_back({kind, 0x19, rd(body_x, body()), rd(body_y, body())});
      ASSERT_TRUE(scene::debris_are(debris)) << f;
      for (const enemy_rom::Spawned& b : enemy_rom::spawned()) {
        if (b.start_long >> 24 != 0x18) continue;
        ASSERT_EQ(b.debris, 0x0119) << f;
        ASSERT_EQ(b.debris_kind, 0) << f;
      }
    }
  }
  // The count was 0 for the frame of the defeat, so frame f of the dying sees a count of f. Its
  // multiples of 16 from 1 to 239 are 16 to 224, which makes 14.
  EXPECT_EQ(bursts, 14u);
  EXPECT_EQ(rd(stage_clear_flag), 1);
  EXPECT_TRUE(scene::sounded(0xA736));
  const std::vector<u32> cluster = slots_of_type(0x50);
  ASSERT_EQ(cluster.size(), 1u);
  EXPECT_EQ(ram_read32(cluster[0] + 32), rd(body_position, body()));
  EXPECT_TRUE(draw_fixture::list_a().empty());  // the stage-clear frame draws at once
  EXPECT_EQ(slot_word(52), 16);
  scene::frames(15);
  EXPECT_FALSE(scene::ended());
  scene::frame();
  EXPECT_TRUE(scene::ended());
}

// ---- The attack steps -------------------------------------------------------------------------------

TEST_F(TrueBoss, StreamFiresEveryFourthFrameWithTheFanOnEachGroupsFirstShotAimedInTurn) {
  fight(0);
  // With the whole trail at one point, gun positions can be worked out from the core alone.
  const u32 e3 = core;  // entry 3 sits on the core's trail
  // Player 1 below the first side point, player 2 left of the second.
  enemy_rom::place_ship(p1_ship, bx + 0x0C00, by + 0x0540 + 0x1000);
  enemy_rom::place_ship(p2_ship, bx + 0x0C01 - 0x1000, by - 0x0540);
  // Entry 3 holds the table index (word 16), the groups left (word 18) and the shots left in the
  // group (word 20). Four shots come four frames apart, at 1, 5, 9 and 13; then the index falls by
  // 6 and the second group opens at frame 30 after a longer pause.
  set_word(3, 16, 12);
  set_word(3, 18, 2);
  set_word(3, 20, 4);
  // A bullet's speed is the base plus half of bullet_rank: 6 gives + 3, and 0xFFFC, which is -4,
  // gives - 2. The steps put their own value in for some shots and must restore this one, which
  // the loop checks on every frame.
  wr(bullet_rank, u16{6});
  std::vector<u32> shot_frames;
  std::vector<std::vector<Bullet>> fans;
  for (u32 f = 1; f <= 30; f++) {
    scene::frame();
    const std::vector<Bullet> all = enemy_rom::bullets();
    const std::vector<u8> speeds = enemy_rom::bullet_speeds();
    enemy_rom::clear_bullets();
    ASSERT_EQ(rd(bullet_rank), 6) << f;
    if (all.empty()) continue;
    // The stream and the straight shot at bullet_rank 6; the fan at 0xFFFC,
    // its speed byte 2 below the speed word's.
    for (u32 n = 0; n < all.size(); n++) {
      const bool fan = all[n].kind == 2 || all[n].kind == 14;
      EXPECT_EQ(speeds[n], fan ? base_speed - 2 : base_speed + 3) << f << " " << n;
    }
    shot_frames.push_back(f);
    const std::vector<Bullet> stream = kind(all, 0x18);
    ASSERT_EQ(stream.size(), 1u) << f;
    const u32 i = f < 14 ? 12 : 6;
    EXPECT_EQ(stream[0], (Bullet{0x18, static_cast<u8>(stream_direction(i)), e3 + stream_offset(i)})) << f;
    if (all.size() > 1) fans.push_back(all);
  }
  EXPECT_EQ(shot_frames, (std::vector<u32>{1, 5, 9, 13, 30}));
  ASSERT_EQ(fans.size(), 2u);
  // Subtracting these constants is adding their negatives. The first adds 0x0C000540, giving
  // 0x6C003540. The second adds 0x0C00FAC0: y becomes 0x3000 - 0x0540 = 0x2AC0 and the carry adds
  // one to x, giving 0x6C012AC0. That carry is why player 2 is placed from bx + 0x0C01.
  const u32 sides[2] = {e3 - 0xF3FFFAC0u, e3 - 0xF3FF0540u};
  const u8 centres[2] = {16, 32};
  for (u32 g = 0; g < 2; g++) {
    EXPECT_EQ(kind(fans[g], 0x19), (std::vector<Bullet>{{0x19, 32, sides[g]}})) << g;
    std::vector<Bullet> fan;
    for (const Bullet& b : fans[g])
      if (b.kind == 2 || b.kind == 14) fan.push_back(b);
    ASSERT_EQ(fan.size(), 7u) << g;
    // Seven shots three directions apart, centred on the aim: for 16 they run from 7 to 25. The
    // kinds alternate and both ends are of kind 2.
    for (u32 k = 0; k < 7; k++) {
      EXPECT_EQ(fan[k], (Bullet{static_cast<u16>(k % 2 ? 14 : 2), static_cast<u8>(centres[g] - 9 + 3 * k), sides[g]}))
          << g << " " << k;
    }
  }
  EXPECT_EQ(slot_byte(5), 0);  // toggled twice
  EXPECT_TRUE(scene::sounded(0x6887));
}

// Directions are taken modulo 64. With the aim at 16, the kind 1 arms are 16 + 4 and every 16 on
// from there: 20, 36, 52 and 68, which wraps to 4. The second volley adds 4 to each arm and
// ignores the ship's move. The third is aimed afresh at 32 and starts from 36.
TEST_F(TrueBoss, CrossIsAimedOnTheFirstVolleyOnlyAndAgainAfterTheNextTableWalk) {
  fight(4);
  const u32 gun = core;  // entry 14 sits on the core's trail
  enemy_rom::place_ship(p1_ship, bx, by + 0x1000);  // direction 16 from the gun
  set_word(4, 24, 1);  // firing
  set_word(4, 18, 0);
  set_word(4, 20, 4);
  set_byte(4, 26, 100);
  set_byte(4, 27, 6);
  set_word(4, 16, 0x0101);
  std::vector<std::vector<u8>> volleys;
  for (u32 f = 1; f <= 10; f++) {
    const u16 fc = rd(frame_count);
    scene::frame();
    const std::vector<Bullet> all = enemy_rom::bullets();
    const std::vector<u8> speeds = enemy_rom::bullet_speeds();
    enemy_rom::clear_bullets();
    EXPECT_EQ(scene::sounded(0x2862), !all.empty()) << f;  // each volley's sound
    // Kind 1 at bullet_rank 0x40, kind 0 at 10.
    for (u32 n = 0; n < all.size(); n++) EXPECT_EQ(speeds[n], base_speed + (all[n].kind == 1 ? 0x20 : 5)) << f << n;
    if (all.empty()) continue;
    ASSERT_EQ((fc & 3), 0) << f;
    std::vector<u8> d;
    // Kind 1 is collected before kind 0, so a volley in the lists below is four directions of kind
    // 1 followed by four of kind 0.
    for (const Bullet& b : kind(all, 1)) d.push_back(b.direction);
    for (const Bullet& b : kind(all, 0)) d.push_back(b.direction);
    for (const Bullet& b : all) EXPECT_EQ(b.position, gun);
    volleys.push_back(d);
    // The ship moves to direction 32: only a new firing mode aims at it.
    enemy_rom::place_ship(p1_ship, bx - 0x1000, by);
  }
  // Frames 1 and 5 fire; frame 6 ends the mode; the walk reads index 4's
  // firing entry on frame 7, and the next volley frame (9) aims again.
  ASSERT_EQ(volleys.size(), 3u);
  EXPECT_EQ(volleys[0], (std::vector<u8>{20, 36, 52, 4, 6, 22, 38, 54}));
  EXPECT_EQ(volleys[1], (std::vector<u8>{24, 40, 56, 8, 10, 26, 42, 58}));
  EXPECT_EQ(volleys[2], (std::vector<u8>{36, 52, 4, 20, 22, 38, 54, 6}));
}

struct SpawnCase {
  bool both;
  u32 objects;
};
class TrueBossSpawns : public TrueBoss, public testing::WithParamInterface<SpawnCase> {};

TEST_P(TrueBossSpawns, TwoObjectsASpawnWithBothShipsInPlay) {
  fight(8);
  enemy_rom::place_ships_from(core, GetParam().both);
  // Entry 14's bytes: 16 is the spawns left, 18 the countdown to the next and 19 what the
  // countdown is reloaded from. Two spawns left with a countdown of 1 means one in this frame and
  // one five frames later, after which the step waits 0x200 frames.
  set_byte(14, 16, 2);
  set_byte(14, 17, 3);
  set_byte(14, 18, 1);
  set_byte(14, 19, 5);
  scene::frame();
  const std::vector<u32> spawned = slots_of_type(0x9A);
  ASSERT_EQ(spawned.size(), GetParam().objects);
  // The objects appear 0x0600 to the right of entry 4 in x, although the counters that time them
  // belong to entry 14.
  for (const u32 s : spawned) EXPECT_EQ(ram_read32(s + 16), rd(body_position, entry(4)) + 0x06000000);
  EXPECT_EQ(byte_of(14, 18), 5);
  EXPECT_TRUE(scene::sounded(0x6888));
  EXPECT_FALSE(draw_fixture::list_a().empty());
  scene::frames(5);
  EXPECT_EQ(slots_of_type(0x9A).size(), 2 * GetParam().objects);
  EXPECT_EQ(byte_of(14, 16), 0);
  EXPECT_EQ(byte_of(14, 18), 0x10);
  EXPECT_EQ(slot_word(50), 0x200);
}

INSTANTIATE_TEST_SUITE_P(Ships, TrueBossSpawns, testing::Values(SpawnCase{true, 2}, SpawnCase{false, 1}));

struct SweepShotCase {
  bool ship;
};
class TrueBossSweepShots : public TrueBoss, public testing::WithParamInterface<SweepShotCase> {};

TEST_P(TrueBossSweepShots, FortyShotsASweepWithAPattern7BulletOnEverySecond) {
  fight(12);
  const u32 gun = core - 0x03800000;  // entry 13 sits on the core's trail
  // With no ship in play the shots fall back to direction 32; otherwise they go by the ship below,
  // which is direction 16.
  u8 aim = 32;
  if (GetParam().ship) {
    enemy_rom::place_ship(p1_ship, bx, by + 0x1000);
    aim = 16;
  } else {
    enemy_rom::place_ship(p1_ship, bx, by + 0x1000, 0);
  }
  set_word(13, 22, 1);
  set_slot_word(42, 78);
  // Byte 52 is the sweeps left and byte 53 its reload. Starting from 2 gives two sweeps, and the 4
  // expected at the end shows the reload.
  set_slot_byte(52, 2);
  set_slot_byte(53, 4);
  std::vector<u32> frames5, frames7;
  std::vector<u8> directions;
  // Word 22 of entry 13 is set while the gun fires. The limit of 200 ends the loop should that
  // word never clear; two sweeps need about 160 frames.
  for (u32 f = 1; f <= 200 && word_of(13, 22) != 0; f++) {
    scene::frame();
    const std::vector<u8> speeds = enemy_rom::bullet_speeds();
    u32 n = 0;
    for (const Bullet& b : enemy_rom::bullets()) {
      EXPECT_EQ(speeds[n++], base_speed + (b.kind == 7 ? 2 : 4)) << f;  // at bullet_rank 4 and 8
      EXPECT_EQ(b.position, gun);
      if (b.kind == 5) {
        frames5.push_back(f);
        directions.push_back(b.direction);
      }
      if (b.kind == 7) {
        frames7.push_back(f);
        EXPECT_EQ(b.direction, aim);
        EXPECT_TRUE(scene::sounded(0x686B)) << f;
      }
    }
    enemy_rom::clear_bullets();
  }
  // Two sweeps of 40, a shot every second frame.
  ASSERT_EQ(frames5.size(), 80u);
  EXPECT_EQ(frames7.size(), 40u);
  for (u32 n = 0; n < 80; n++) {
    EXPECT_EQ(frames5[n], 1 + 2 * n);
    // The index walks from 78 down to 0, so with an aim of 16 the first shot goes to 16 + 39 = 55
    // and the fortieth to 16. With an aim of 32 the first is 71, which wraps to 7. The second
    // sweep begins again from 78.
    EXPECT_EQ(directions[n], static_cast<u8>((aim + sweep_step(78 - 2 * (n % 40))) & 0x3F)) << n;
  }
  EXPECT_EQ(frames7.front(), 3u);
  EXPECT_EQ(slot_byte(52), 4);  // reloaded
  EXPECT_EQ(slot_word(42), 78);
}

INSTANTIATE_TEST_SUITE_P(Target, TrueBossSweepShots, testing::Values(SweepShotCase{true}, SweepShotCase{false}));

// Every frame of the sweep step places the gun on the trail and takes the ROM
// word at 0x3F488 + e13.w20 off its x; sliding in, the index falls by 2 a
// frame to 0: x plus that step stays the trail's place.
TEST_F(TrueBoss, TheSlidingGunStandsOffTheTrailByTheStepOfItsIndex) {
  // Must come before fight(), which writes the slide table into the ROM.
  sliding = true;
  fight(12);
  set_word(13, 20, 6);
  std::vector<u16> places;
  // The index used by each frame in turn: 6, 4, 2, then 0 twice, as it stops there. Adding back
  // slide_step, for example 0x246 at index 6, must give one and the same x every time.
  for (const u32 j : {6u, 4u, 2u, 0u, 0u}) {
    scene::frame();
    places.push_back(static_cast<u16>(rd(body_x, entry(13)) + slide_step(j)));
  }
  EXPECT_EQ(places, std::vector<u16>(5, places[0]));
  EXPECT_EQ(word_of(13, 20), 0);
}

TEST_F(TrueBoss, SideVolleysStartFourObjectsAndTheStepOnlyHandsOverOnceTheSidesAreGone) {
  fight(16);
  // Entry 6 times the volleys of all the side guns: byte 20 is the volleys left, 22 the countdown
  // and 23 its reload, which is why byte 22 reads 8 after the shot.
  set_byte(6, 20, 1);
  set_byte(6, 21, 2);
  set_byte(6, 22, 1);
  set_byte(6, 23, 8);
  scene::frame();
  const std::vector<u32> objects = slots_of_type(0x9B);
  ASSERT_EQ(objects.size(), 4u);
  const u32 ks[4] = {6, 8, 10, 12};
  for (u32 i = 0; i < 4; i++) {
    EXPECT_EQ(ram_read32(objects[i] + 16), rd(body_position, entry(ks[i]))) << i;
    EXPECT_EQ(ram_read16(objects[i] + 20), 0x0180) << i;
    // 0xFE80 is -0x0180, so the objects from entries 10 and 12 mirror those from 6 and 8 in this
    // word.
    EXPECT_EQ(ram_read16(objects[i] + 22), i < 2 ? 0x0180 : 0xFE80) << i;
  }
  EXPECT_TRUE(scene::sounded(0x6866));
  EXPECT_EQ(byte_of(6, 22), 8);
  free_started();
  set_byte(6, 0, 0x81);
  // Kept to show that once the sides are gone the step no longer touches their sprite codes; it
  // only moves on to step 0.
  const u16 codes = code(8);
  scene::frame();
  EXPECT_EQ(slot_word(32), 0);
  EXPECT_EQ(slot_word(50), 0x80);
  EXPECT_TRUE(slots_of_type(0x9B).empty());
  EXPECT_EQ(code(8), codes);
}

TEST_F(TrueBoss, FinalBurstsFireSixteenFramesOnAndSixteenOff) {
  fight(20);
  enemy_rom::place_ship(p1_ship, bx, by + 0x1000);
  // More than the 32 shots that 64 frames allow, so the burst's own count cannot run out during
  // the loop and only the on and off pattern shows.
  set_byte(3, 22, 40);
  set_word(3, 24, 28);
  std::vector<u32> shot_frames;
  std::vector<u32> positions;
  for (u32 f = 0; f < 64; f++) {
    const u16 fc = rd(frame_count);
    sound_requests::clear();
    scene::frame();
    EXPECT_EQ(scene::sounded(0x6866), !enemy_rom::bullets().empty()) << f;  // each shot's sound
    for (const u8 speed : enemy_rom::bullet_speeds()) EXPECT_EQ(speed, base_speed + 1);  // at bullet_rank 2
    for (const Bullet& b : enemy_rom::bullets()) {
      EXPECT_EQ(b.kind, 0x17);
      EXPECT_EQ(b.direction, 16);  // the test ROM's random bytes are 0
      shot_frames.push_back(fc);
      positions.push_back(b.position);
    }
    enemy_rom::clear_bullets();
  }
  std::vector<u32> expected;
  for (u32 fc = 0; fc < 64; fc++)
    if ((fc & 0x10) == 0) expected.push_back(fc);
  EXPECT_EQ(shot_frames, expected);
  // The index starts at 28 and falls by 4 per shot, so the eight positions run from the farthest
  // to the nearest and then repeat from 28. The frames without a shot do not move it.
  for (u32 n = 0; n < positions.size(); n++)
    EXPECT_EQ(positions[n], core + final_offset(28 - 4 * (n % 8))) << n;
  EXPECT_EQ(ram_read32(pair_queue.address), entry(3));
  EXPECT_EQ(scene::pairs_in_queue(), 1u);
  // The burst's count runs out: a pause of 128 frames.
  set_byte(3, 22, 1);
  // A count of 0 is in the firing half, so the last shot of the burst is fired in this very frame.
  // The count in byte 22 is then reloaded from byte 23.
  wr(frame_count, u16{0});
  scene::frame();
  EXPECT_EQ(slot_word(50), 0x80);
  EXPECT_EQ(byte_of(3, 22), byte_of(3, 23));
}

// Each step on its last run: the step and the delay it hands over to.
struct HandOverCase {
  u16 step;
  std::function<void()> set_up;
  u16 next;
  u16 delay;
};
class TrueBossHandOver : public TrueBoss, public testing::WithParamInterface<HandOverCase> {};

TEST_P(TrueBossHandOver, EachStepHandsOverWithItsDelay) {
  fight(GetParam().step);
  GetParam().set_up();
  scene::frame();
  EXPECT_EQ(slot_word(32), GetParam().next);
  EXPECT_EQ(slot_word(50), GetParam().delay);
}

// The steps go round 0, 4, 8, 12, 16 and back to 0. Two cases leave the usual path on a first byte
// of 0x81: in entry 3 it sends step 0 to step 20, and in entry 6 it makes step 16 return to step 0
// after 0x80 frames instead of 0xC0.
INSTANTIATE_TEST_SUITE_P(
    Steps, TrueBossHandOver,
    testing::Values(HandOverCase{0, [] { set_word(3, 16, 0); set_word(3, 18, 1); set_word(3, 20, 1); }, 4, 0x80},
                    HandOverCase{0, [] { set_byte(3, 0, 0x81); }, 20, 32},
                    HandOverCase{4, [] { set_word(4, 24, 0); set_word(4, 18, 1); set_word(4, 20, 0); }, 8, 0xC0},
                    HandOverCase{8, [] { set_byte(14, 16, 0); }, 12, 0x80},
                    HandOverCase{12, [] { set_word(13, 22, 0); set_word(13, 24, 1); set_word(13, 20, 30); }, 16,
                                 0x80},
                    HandOverCase{16, [] { set_byte(6, 20, 0); set_byte(6, 18, 1); set_word(6, 16, 0); }, 0, 0xC0},
                    HandOverCase{16, [] { set_byte(6, 0, 0x81); }, 0, 0x80}));

TEST_F(TrueBoss, LateBossPhaseIsOneFromTheEndOfStep8ToTheEndOfStep4) {
  fight(8);
  set_byte(14, 16, 0);
  scene::frame();
  EXPECT_EQ(rd(late_boss_phase), 1);
  EXPECT_EQ(ram_read32(pair_queue.address), entry(13));
  set_slot_word(32, 4);
  set_slot_word(50, 0);
  set_word(4, 24, 0);
  set_word(4, 18, 1);
  set_word(4, 20, 0);
  scene::frame();
  EXPECT_EQ(rd(late_boss_phase), 0);
  EXPECT_EQ(ram_read32(pair_queue.address + 8), entry(4));
  EXPECT_EQ(ram_read32(pair_queue.address + 12), 0x09000000u);
  // Each step queues its entry once.
  set_slot_word(32, 8);
  // Step 8 ends a second time here. Its entry was queued at the first end, so the queue must stay
  // at the two pairs it already has.
  set_slot_word(50, 0);
  scene::frame();
  EXPECT_EQ(scene::pairs_in_queue(), 2u);
}

// ---- Motion and drawing -------------------------------------------------------------------------------

TEST_F(TrueBoss, MotionTakesPointThreesXFromEntryFourBeforeTheSideParts) {
  start();
  set_slot_word(38, 0x5000);  // point 2
  set_slot_word(40, 0x2000);
  set_slot_word(46, 0x7000);  // point 3
  set_slot_word(48, 0x3000);
  // Each entry gets its own offset at + 26, so a part placed from another part's offset would
  // show. Entry 4 has one as well, yet is expected exactly on point 2.
  for (u32 k = 1; k <= 14; k++) ram_write32(entry(k) + 26, 0x00100020u * k);
  for (u32 k = 1; k <= 14; k++) set_byte(k, 30, 0);  // no wobble
  on_fiber::run([] { true_boss_motion_step(slot(), body()); });
  // Point 3 takes its x, 0x5000 in place of 0x7000, from entry 4 before the side parts are placed,
  // and keeps its own y. Entry 5 therefore lands at 0x50003000 + 0x005000A0 = 0x505030A0; in the
  // other order its x would come from 0x7000.
  EXPECT_EQ(slot_word(46), 0x5000);
  EXPECT_EQ(rd(body_position, entry(4)), 0x50002000u);
  for (const u32 k : {1u, 2u, 3u, 13u, 14u})
    EXPECT_EQ(rd(body_position, entry(k)), 0x50002000u + 0x00100020u * k) << k;
  for (u32 k = 5; k <= 12; k++) EXPECT_EQ(rd(body_position, entry(k)), 0x50003000u + 0x00100020u * k) << k;
}

enum class Route { body, parts };
struct RouteCase {
  u16 step;
  bool attack_runs;
  Route route;
};
class TrueBossRoutes : public TrueBoss, public testing::WithParamInterface<RouteCase> {};

TEST_P(TrueBossRoutes, DrawingGoesThroughListAInSteps8And16) {
  fight(GetParam().step);
  // A delay still running keeps the attack from being run in this frame. Step 8 then draws by the
  // ordinary route, so it is the attack's run and not the step number alone that picks list A.
  if (!GetParam().attack_runs) set_slot_word(50, 5);
  set_byte(14, 16, 3);  // step 8 keeps spawning
  set_byte(14, 18, 9);
  wr(body_sprite_code, entry(15), u16{0x1234});  // the pool entry past the body is never its own
  // From entry 3 on a part without a sprite code is left out; entries 1 and 2 are drawn all the same.
  for (const u32 k : {2u, 3u}) wr(body_sprite_code, entry(k), u16{0});
  scene::frame();
  const size_t a = draw_fixture::list_a().size(), emitted = draw_fixture::emitted().size();
  if (GetParam().route == Route::parts) {
    // Both routes draw thirteen parts, entries 1 to 14 without entry 3: all on list A here, or
    // twelve emitted directly and one on list B on the other route.
    EXPECT_EQ(a, 13u);
    EXPECT_EQ(emitted, 0u);
    EXPECT_TRUE(draw_fixture::list_b().empty());
  } else {
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(emitted, 12u);
    EXPECT_EQ(draw_fixture::list_b().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, TrueBossRoutes,
                         testing::Values(RouteCase{0, true, Route::body}, RouteCase{8, true, Route::parts},
                                         RouteCase{8, false, Route::body}, RouteCase{12, true, Route::body},
                                         RouteCase{16, true, Route::parts}, RouteCase{20, true, Route::body}));

struct GunDrawCase {
  bool frozen;
  bool flag;
  draw_fixture::Sprite queued;
};
class TrueBossGunDraw : public TrueBoss, public testing::WithParamInterface<GunDrawCase> {};

// Entry 14 is replaced by another sprite only when its flag is set and the objects are not frozen;
// with either condition missing it is queued as it stands. The call returns entry 14's address,
// and repeated calls move entry 1's code on, so the number of calls matters to the last check.
TEST_P(TrueBossGunDraw, EntryFourteenIsQueuedAsItselfWhileFrozen) {
  start();
  const u32 e14 = entry(14);
  wr(body_position, e14, 0x5A7F3C41u);
  wr(body_flags_low, e14, GetParam().flag ? u8{1} : u8{0});
  wr(objects_frozen, u16{GetParam().frozen ? u16{1} : u16{0}});
  draw_fixture::new_frame();
  u32 after = 0;
  on_fiber::run([&] { after = true_boss_draw_body(body()); });
  EXPECT_EQ(after, e14);
  EXPECT_EQ(draw_fixture::list_b(), (std::vector<draw_fixture::Sprite>{GetParam().queued}));
  EXPECT_EQ(code(1), 0x596D);
  on_fiber::run([] { true_boss_draw_body(body()); });
  on_fiber::run([] { true_boss_draw_body(body()); });
  EXPECT_EQ(code(1), 0x5959);
}

constexpr draw_fixture::Sprite itself{0x1B00, 0x5A06, 0x5A7F, 0x3C41, 0x0101};
// For the replacement the low six bits of each coordinate are dropped before 0x0600 is taken off:
// 0x5A7F becomes 0x5A40 and then 0x5440, and 0x3C41 becomes 0x3C40 and then 0x3640. The odd
// position set in the test is there to make this rounding visible.
INSTANTIATE_TEST_SUITE_P(
    Frozen, TrueBossGunDraw,
    testing::Values(GunDrawCase{false, false, itself}, GunDrawCase{true, true, itself},
                    GunDrawCase{false, true, {0x0C30, 0x5A48, 0x5A40 - 0x0600, 0x3C40 - 0x0600, 0x0303}}));

}  // namespace bosses2_true_boss_test
