// The stage clear task frame by frame over synthetic tables: the caption
// phase and the end of the stage's objects, the palette row restored, the
// result sprites' slide, the stage bonus by stage, loop and lost ships, the
// count and its sound, the cash-in of bombs and spare ships, the bombs given
// back, the next stage and the loop's end; the stage skip's stage -1 and
// totals that are not multiples of 10; the tall BCD printer and the shifts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace draw_stage_clear_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;
using game_rom::text_cell;

constexpr u32 slot = 0x100EC2;  // task 59
constexpr u32 untouched = 0x0BADCAFE;
constexpr u32 range_table = 0x050000;     // a harmless fade range table
constexpr u32 wild_range_table = 0x050100;  // rows far past the palette buffer

// The tables the task reads, with made-up entries: the fade of every stage
// through a small range table, stage 2's through the loop-2 swap, music 1-6,
// the base bonus of the bomb maxima 3-7 and area pictures 0x800 + 0x10 i.
struct StageClearRom : GameRom {
  StageClearRom() {
    task_group(59, 0);
    for (u32 k = 0; k < 5; k++) put32(0x035236 + 4 * k, k == 2 ? 0x028BD4 : range_table);
    for (u32 k = 0; k < 6; k++) put16(0x03524A + 2 * k, static_cast<u16>(0x8001 + k));
    const u16 bases[5] = {1000, 1200, 0, 1005, 1006};
    for (u32 k = 0; k < 5; k++) put16(0x035D5A + 2 * k, bases[k]);
    for (u32 k = 0; k < 10; k++) put16(0x035D64 + 2 * k, static_cast<u16>(0x800 + 0x10 * k));
    for (u32 k = 0; k < 4; k++) put32(range_table + 4 * k, 0x00010000);
    // What a stray stage would find, by a word index or a long one.
    put32(0x035232, wild_range_table);
    put32(0x075232, wild_range_table);
    put16(0x035248, 0x800F);
    put16(0x055248, 0x800F);
    for (u32 k = 0; k < 4; k++) put32(wild_range_table + 4 * k, 0x7FFF7000);
    // A ground rule for the stray stage, below the table or far past it.
    put16(0x007950, 1);
    put16(0x027950, 1);
    // The palette row the restore copies.
    for (u32 k = 0; k < 16; k++) put16(0x070320 + 2 * k, static_cast<u16>(0x1111 * (k + 1)));
  }
};

struct Player {
  bool in_play = true;
  u8 slots = 3;  // the bomb maximum: entry slots - 3 of the base table
  u16 bombs = 0;
  u16 give_back = 0;
  u16 lives = 2;
  u16 pickups = 0;
  u16 missed = 0;
};

class StageClear : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    for (u32 a = 0x400000; a < 0x404000; a += 4) bus_write32(a, untouched);
    for (u32 i = 0; i < 61; i++) ram_write16(task_slot_address(i), static_cast<u16>(task_in_use | i));
    ram_write8(slot + 2, 0);
    wr(running_task, u16{59});
    wr(game_mode_flags, u8{0x01});
    wr(game_mode_flags_2, u8{0});
    wr(stage, u16{0});
    wr(loop, u16{0});
    wr(p1_point_counter, u32{0});
    wr(p2_point_counter, u32{0});
    join(0, Player{});
    join(1, Player{});
  }
  static void join(u32 p, const Player& pl) {
    const u32 ship = p == 0 ? p1_ship : p2_ship;
    wr(ship_flags, ship, static_cast<u16>((pl.in_play ? ship_in_play : 0) | 0x0004));
    wr(ship_bombs, ship, pl.bombs);
    wr(ship_bomb_limit, ship, pl.give_back);
    wr(ship_shield, ship, u8{1});
    wr(p == 0 ? p1_bomb_slots : p2_bomb_slots, pl.slots);
    wr(p == 0 ? p1_lives_word : p2_lives_word, pl.lives);
    wr(p == 0 ? p1_pickup_count : p2_pickup_count, pl.pickups);
    wr(p == 0 ? p1_ship_lost : p2_ship_lost, pl.missed);
    wr(p == 0 ? p1_was_out : p2_was_out, u16{0});
  }
  static void frame() {
    draw_fixture::new_frame();
    sound_requests::clear();
    on_fiber::run([] { stage_clear_task<version_us>(slot); });
  }
  static void frames(u32 n) {
    for (u32 k = 0; k < n; k++) frame();
  }
  // Frames until the task ends, at most the limit; gives the frames run.
  static u32 run_to_end(u32 limit = 4000) {
    u32 n = 0;
    while ((ram_read16(slot) & task_in_use) != 0 && n < limit) {
      frame();
      n++;
    }
    return n;
  }
  static bool running(u32 task) { return (ram_read16(task_slot_address(task)) & task_in_use) != 0; }
  StageClearRom rom;
};

// The number shown in the tall font with its units at the place, -1 when a
// position holds anything but a digit or a blank.
i64 shown(u32 place) {
  i64 value = 0;
  i64 scale = 1;
  for (u32 k = 0; k < 8; k++) {
    const u32 upper = text_cell(place - 0x100 * k);
    const u32 lower = text_cell(place - 0x100 * k - 4);
    if (upper == 0xC000021A && lower == 0xC000021B) continue;
    const u32 digit = ((upper & 0xFFFF) - 0x1DA) / 2 - 0x30;
    if (digit > 9 || upper >> 16 != 0xC000 || lower != upper + 1) return -1;
    value += digit * scale;
    scale *= 10;
  }
  return value;
}
u32 bcd(u32 v) {
  u32 r = 0;
  for (u32 shift = 0; v != 0; v /= 10, shift += 4) r |= (v % 10) << shift;
  return r;
}
bool zero_glyph_at(u32 place) { return text_cell(place) == 0xC000023A && text_cell(place - 4) == 0xC000023B; }

// Each area clears to its own music (1-5), the second loop's last to the sixth.
TEST_F(StageClear, EachAreaClearsToItsOwnMusic) {
  const struct {
    u16 stage, loop, music;
  } cases[] = {{0, 0, 1}, {3, 0, 4}, {4, 0, 5}, {4, 1, 6}, {3, 1, 4}};
  for (const auto& c : cases) {
    SetUp();
    wr(stage, c.stage);
    wr(loop, c.loop);
    frame();
    EXPECT_EQ(ram_read16(music_record + 4), c.music) << c.stage << " " << c.loop;
  }
}

TEST_F(StageClear, PhaseFramesOfTheCaptionTheRestoreAndTheSlide) {
  wr(stage, u16{1});
  ram_write16(0x10380A, 0x1234);  // first word of the object memory
  ram_write16(0x1088EE, 0x1234);  // its last
  ram_write16(0x1088F0, 0x5678);  // the palette buffer, kept
  frame();
  EXPECT_EQ(rd(game_mode_flags) & 0x03, 0x03);
  EXPECT_FALSE(running(4));
  EXPECT_EQ(sound_requests::code(4), 0x8002);  // stage 1's clear music
  EXPECT_EQ(text_cell(0x400478), 0xCC000788u);
  EXPECT_EQ(text_cell(0x401078 - 12), 0xCC0007A8u + 30);
  EXPECT_EQ(text_cell(0x400C78), 0xC1000810u);
  EXPECT_EQ(rd(fade_source), range_table);
  std::vector<u16> words;
  for (u32 off = 4; off <= 44; off += 2) words.push_back(ram_read16(slot + off));
  const std::vector<u16> at_frame_1 = {0x8F,   0x80, 0x28, 0x6A00, 0x6F00, 0x1308, 0x1308, 0,    0,    0, 0,
                                       0,      0,    0,    0x80,   0,      0x44,   0x2020, 0x1010, 0, 0};
  words[13] = 0;  // +30 is not the task's
  EXPECT_EQ(words, at_frame_1);

  frames(142);  // frame 143
  EXPECT_TRUE(running(1));
  EXPECT_TRUE(running(30));
  frame();  // 144
  EXPECT_FALSE(running(1));
  for (u32 t = 5; t <= 54; t++) EXPECT_FALSE(running(t)) << t;
  EXPECT_TRUE(running(55));
  EXPECT_TRUE(running(60));
  EXPECT_EQ(ram_read16(0x10380A), 0);
  EXPECT_EQ(ram_read16(0x1088EE), 0);
  EXPECT_EQ(ram_read16(0x1088F0), 0x5678);
  EXPECT_EQ(rd(curtain_control), 0x8000);
  EXPECT_EQ(text_cell(0x400478), 0x8C000788u);
  EXPECT_EQ(text_cell(0x400C78), 0x81000810u);

  frames(127);  // 271
  EXPECT_EQ(ram_read16(0x108C10), 0);
  EXPECT_EQ(rd(ship_shield, p1_ship), 1);
  wr(ship_laser_on, p1_ship, u8{1});
  frame();  // 272
  EXPECT_EQ(ram_read16(0x108C10), 0x1111);
  EXPECT_EQ(ram_read16(0x108C2E), 0x1110);
  EXPECT_EQ(rd(ship_shield, p1_ship), 0);
  EXPECT_EQ(rd(ship_shield, p2_ship), 0);
  EXPECT_EQ(rd(ship_laser_on, p1_ship), 1);  // the shield's byte only, not its word
  EXPECT_TRUE(emitted().empty());

  frames(27);  // 299: group A's back run ends
  EXPECT_EQ(sound_requests::code(1), 0x1583);
  frames(19);  // 318: group B's fast run ends
  EXPECT_EQ(sound_requests::code(0), 0x444C);
  frames(8);  // 326: the slide-in's last frame, no bonus yet
  EXPECT_EQ(text_cell(0x400968), untouched);
  frame();  // 327: at rest, the bonus lines
  const std::vector<Sprite> at_rest = {
      {0x1930, 0x3B0F, 116, 12, 0x0D01},  {0x1930, 0x3B0F, 116, 104, 0x0D01}, {0x0430, 0x3B1C, 120, 16, 0x0A06},
      {0x1930, 0x3B0F, 116, 124, 0x0D01}, {0x1930, 0x3B0F, 116, 216, 0x0D01}, {0x0430, 0x3B1C, 120, 128, 0x0A06},
  };
  EXPECT_EQ(emitted(), at_rest);
  EXPECT_EQ(shown(0x400968), 2000);  // then "00": 200,000 points
  EXPECT_TRUE(zero_glyph_at(0x400A68));
  EXPECT_EQ(shown(0x401768), 2000);
  frames(60);  // 387: the pause's end
  EXPECT_EQ(rd(p1_point_counter), 0u);
  frame();  // 388
  EXPECT_EQ(rd(p1_point_counter), 0x1000u);
  EXPECT_EQ(rd(p2_point_counter), 0x1000u);
}

TEST_F(StageClear, APlayerNotInPlayHasItsSideBlankedAndNoResults) {
  Player out;
  out.in_play = false;
  join(1, out);
  frame();
  for (u32 r = 17; r <= 46; r++) {
    EXPECT_EQ(text_cell(0x400088 + 0x100 * r), 0u) << r;
    EXPECT_EQ(text_cell(0x400084 + 0x100 * r), 0u) << r;
  }
  EXPECT_EQ(text_cell(0x400088), untouched);  // player 1's side kept
  frames(326);  // 327
  EXPECT_EQ(emitted().size(), 3u);
  EXPECT_EQ(shown(0x400968), 1000);
  EXPECT_EQ(text_cell(0x401768), untouched);
  run_to_end();
  EXPECT_EQ(rd(p2_point_counter), 0u);
  EXPECT_EQ(rd(p1_point_counter), 0x100000u);

  // Player 1 out: ten rows of its side.
  SetUp();
  join(0, out);
  frame();
  for (u32 r = 0; r <= 9; r++) EXPECT_EQ(text_cell(0x400088 + 0x100 * r), 0u) << r;
  EXPECT_EQ(text_cell(0x400088 + 0x100 * 10), untouched);
}

struct BonusCase {
  const char* name;
  u16 stage;
  u16 loop;
  u8 slots;
  u16 missed;
  i64 base;  // units of 100 points; 0: line 1 not written
  u32 next_extend;
};

class StageBonus : public StageClear, public testing::WithParamInterface<BonusCase> {};

TEST_P(StageBonus, BaseByStageLoopAndLostShips) {
  const BonusCase& c = GetParam();
  wr(stage, c.stage);
  wr(loop, c.loop);
  Player p;
  p.slots = c.slots;
  p.missed = c.missed;
  join(0, p);
  wr(p1_next_extend, u32{0x00200000});
  frames(327);
  if (c.base != 0) EXPECT_EQ(shown(0x400968), c.base);
  else EXPECT_EQ(text_cell(0x400968), untouched);
  EXPECT_EQ(rd(p1_next_extend), c.next_extend);
  EXPECT_EQ(shown(0x400948), c.base);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StageBonus,
    testing::Values(BonusCase{"first_stage", 0, 0, 3, 0, 1000, 0x00200000},
                    BonusCase{"stage_2", 1, 0, 3, 0, 2000, 0x00200000},
                    BonusCase{"stage_3", 2, 0, 3, 0, 4000, 0x00200000},
                    BonusCase{"stage_4", 3, 0, 3, 0, 8000, 0x00200000},
                    BonusCase{"stage_5", 4, 0, 3, 0, 20000, 0x00200000},
                    BonusCase{"loop_2_first", 0, 1, 3, 0, 50000, 0x0000FFFF},
                    BonusCase{"loop_2_fourth", 3, 1, 3, 0, 50000, 0x0000FFFF},
                    BonusCase{"lost_ship_keeps_1000", 2, 0, 3, 1, 1000, 0x00200000},
                    BonusCase{"other_base_unchanged", 3, 0, 4, 0, 1200, 0x00200000},
                    BonusCase{"other_base_in_loop_2", 3, 1, 4, 0, 1200, 0x00200000},
                    BonusCase{"no_base", 3, 0, 5, 0, 0, 0x00200000}),
    [](const testing::TestParamInfo<BonusCase>& i) { return i.param.name; });

struct FadeCase {
  u16 stage;
  u16 loop;
  u32 table;
};

class CaptionFade : public StageClear, public testing::WithParamInterface<FadeCase> {};

TEST_P(CaptionFade, RangeTableOfTheStageWithTheLoop2Swap) {
  wr(stage, GetParam().stage);
  wr(loop, GetParam().loop);
  frame();
  EXPECT_EQ(rd(fade_source), GetParam().table);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionFade,
                         testing::Values(FadeCase{2, 0, 0x028BD4}, FadeCase{2, 1, 0x028BE4},
                                         FadeCase{1, 1, range_table}, FadeCase{0xFFFF, 0, range_table}));

TEST_F(StageClear, PickupsAddTenUnitsEach) {
  Player p;
  p.pickups = 7;
  join(0, p);
  frames(327);
  EXPECT_EQ(shown(0x40095C), 70);
  EXPECT_TRUE(zero_glyph_at(0x400A5C));
  EXPECT_EQ(shown(0x400948), 1070);
  EXPECT_EQ(text_cell(0x40175C), untouched);  // player 2 took none
}

TEST_F(StageClear, TheCountPaysAThousandAFrameOrAllWhileAButtonIsHeld) {
  frames(387 + 99);
  EXPECT_EQ(rd(p1_point_counter), 0x99000u);
  EXPECT_EQ(shown(0x400948), 10);
  frame();
  EXPECT_EQ(rd(p1_point_counter), 0x100000u);
  EXPECT_EQ(shown(0x400948), 0);
  EXPECT_EQ(text_cell(0x400A48), 0u);  // the "0" after the total goes with it
  EXPECT_TRUE(zero_glyph_at(0x400B48));

  SetUp();
  frames(387);
  wr(p2_inputs, u16{0x0040});  // player 2 holds C
  frame();
  EXPECT_EQ(rd(p1_point_counter), 0x1000u);
  EXPECT_EQ(rd(p2_point_counter), 0x100000u);
  EXPECT_EQ(shown(0x401748), 0);
  EXPECT_EQ(text_cell(0x401848), 0u);
  EXPECT_TRUE(zero_glyph_at(0x401948));  // a single "0" left
}

TEST_F(StageClear, OneCountSoundAFrame) {
  Player more;
  more.pickups = 2;  // player 2: 20 units more, two frames longer
  join(1, more);
  frames(388);
  EXPECT_EQ(sound_requests::code(0), 0x003D);
  EXPECT_EQ(sound_requests::code(1), 0);
  frames(99);  // 487: player 1's last step
  EXPECT_EQ(sound_requests::code(1), 0);
  frame();
  EXPECT_EQ(sound_requests::code(0), 0);
  EXPECT_EQ(sound_requests::code(1), 0x103E);
}

// Player 2's bombs come back with its own sound, 0x103E.
TEST_F(StageClear, PlayerTwosBombsComeBackWithItsOwnSound) {
  Player out;
  out.in_play = false;
  join(0, out);
  Player p;
  p.slots = 5;
  p.bombs = 2;
  p.give_back = 3;
  join(1, p);
  frames(580);  // as player 1's: cashed in at 358 and 390, given back from 581
  EXPECT_EQ(rd(ship_bombs, p2_ship), 0);
  frame();
  EXPECT_EQ(rd(ship_bombs, p2_ship), 1);
  EXPECT_EQ(sound_requests::code(1), 0x103E);
}

TEST_F(StageClear, BombsAreCashedInEveryThirtyTwoFramesThenGivenBack) {
  Player p;
  p.slots = 5;  // no base bonus: the closing steps start at frame 327
  p.bombs = 2;
  p.give_back = 3;
  join(0, p);
  Player q;
  q.in_play = false;
  join(1, q);
  frames(326 + 31);
  EXPECT_EQ(rd(ship_bombs, p1_ship), 2);
  frame();
  EXPECT_EQ(rd(ship_bombs, p1_ship), 1);
  EXPECT_EQ(rd(p1_point_counter), 0x10000u);
  EXPECT_EQ(sound_requests::code(1), 0x1685);
  frames(31);
  EXPECT_EQ(rd(ship_bombs, p1_ship), 1);
  frame();
  EXPECT_EQ(rd(ship_bombs, p1_ship), 0);
  EXPECT_EQ(rd(p1_point_counter), 0x20000u);
  // 120 frames (the total was zero), 26 of slide-out, 30 of wait, then the refill.
  frames(120 + 26 + 30 + 14);
  EXPECT_EQ(rd(ship_bombs, p1_ship), 0);
  frame();
  EXPECT_EQ(rd(ship_bombs, p1_ship), 1);
  EXPECT_EQ(sound_requests::code(0), 0x003D);
  frames(3);
  EXPECT_EQ(rd(ship_bombs, p1_ship), 1);
  frame();
  EXPECT_EQ(rd(ship_bombs, p1_ship), 2);
  frames(4);
  EXPECT_EQ(rd(ship_bombs, p1_ship), 3);
  EXPECT_TRUE((ram_read16(slot) & task_in_use) != 0);
  frame();  // the allowance is spent: the stage advances
  EXPECT_EQ(rd(ship_bombs, p1_ship), 3);
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_EQ(rd(p1_point_counter), 0x20000u);
}

TEST_F(StageClear, SpareShipsAreCashedInAfterTheSecondLoopsLastStage) {
  wr(stage, u16{4});
  wr(loop, u16{1});
  Player p;
  p.slots = 5;
  p.bombs = 1;
  p.give_back = 3;
  p.lives = 3;
  join(0, p);
  Player q = p;
  join(1, q);
  wr(p2_was_out, u16{1});  // player 2 took a new credit
  frames(326 + 32);
  EXPECT_EQ(rd(ship_bombs, p1_ship), 0);
  EXPECT_EQ(rd(p1_lives_word), 3);
  frames(32);
  EXPECT_EQ(rd(p1_lives_word), 2);
  EXPECT_EQ(rd(p1_point_counter), 0x01010000u);
  frames(32);
  EXPECT_EQ(rd(p1_lives_word), 1);
  frames(64);
  EXPECT_EQ(rd(p1_lives_word), 1);
  EXPECT_EQ(rd(p2_lives_word), 3);
  EXPECT_EQ(rd(p2_point_counter), 0x10000u);
  run_to_end();
  EXPECT_EQ(rd(ship_bombs, p1_ship), 0);  // none given back
  EXPECT_EQ(rd(ship_flags, p1_ship) & 0x0004, 0);
}

TEST_F(StageClear, TheNextStageStartsItsTasksAndTheTaskEnds) {
  for (u32 t : {1u, 55u, 57u}) ram_write16(task_slot_address(t), 0);
  wr(stage, u16{2});
  wr(bullets_off, u16{0});
  wr(large_enemy_count, u16{3});
  wr(stage_screen_count, u16{9});
  wr(p1_bees, u16{4});
  wr(p1_bee_value, u16{5});
  wr(p1_pickup_count, u16{6});
  run_to_end();
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_EQ(rd(stage), 3);
  EXPECT_EQ(rd(loop), 0);
  EXPECT_EQ(rd(game_mode_flags) & 0x03, 0);
  for (u32 t : {1u, 55u, 57u}) EXPECT_TRUE(running(t)) << t;
  EXPECT_EQ(rd(bullets_off), 0x80);
  EXPECT_EQ(rd(large_enemy_count), 0);
  EXPECT_EQ(rd(stage_screen_count), 0);
  EXPECT_EQ(rd(ship_flags, p1_ship), ship_in_play);
  EXPECT_EQ(rd(p1_bees), 0);
  EXPECT_EQ(rd(p1_bee_value), 1);
  EXPECT_EQ(rd(p1_pickup_count), 0);
}

TEST_F(StageClear, TheLoopEndHandsOverToTheStageChangeTask) {
  wr(stage, u16{4});
  ram_write16(task_slot_address(58), 0);
  u32 n = 0;
  while (rd(stage) != 5 && n++ < 3000) frame();
  EXPECT_EQ(rd(loop), 1);
  EXPECT_FALSE(running(1));
  frames(126);  // the 127th frame counting the one where the stage reached 5
  EXPECT_TRUE(running(60));
  EXPECT_FALSE(running(58));
  EXPECT_EQ(rd(game_mode_flags) & 0x03, 0x03);
  EXPECT_TRUE(emitted().empty());
  frame();
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_FALSE(running(60));
  EXPECT_TRUE(running(58));
  EXPECT_EQ(rd(game_mode_flags) & 0x03, 0);
  EXPECT_EQ(rd(stage), 5);
}

TEST_F(StageClear, AStartRequestWhileTheTaskRunsStartsNothing) {
  ram_write16(task_slot_address(60), 0);
  frames(3);
  std::vector<u16> before;
  for (u32 off = 0; off < 64; off += 2) before.push_back(ram_read16(slot + off));
  on_fiber::run([] { run_credits_and_start<version_us>(); });
  std::vector<u16> after;
  for (u32 off = 0; off < 64; off += 2) after.push_back(ram_read16(slot + off));
  EXPECT_EQ(after, before);
  EXPECT_EQ(ram_read16(task_slot_address(60)), 0);
}

// The stage skip starts the sequence at stage -1, and a base that is not a
// multiple of 10 leaves a remainder: the sequence still ends at stage 0, the
// fade stays in the palette buffer and nothing stops, while the items' shadows
// run in the frames before the clear.
class StrayTotals : public StageClear, public testing::WithParamInterface<u8> {};

TEST_P(StrayTotals, StageMinusOneAndARemainderEndTheSequence) {
  wr(stage, u16{0xFFFF});
  Player p;
  p.slots = GetParam();
  join(0, p);
  Player q;
  q.in_play = false;
  join(1, q);
  for (u32 a = palette_image.end(); a < 0x10F000; a += 2) ram_write16(a, 0xA55A);
  constexpr u32 item = 0x10F000;
  draw_fixture::put_words(item, {0x8000, 0x0030, 0x1234, 0x2000, 0x2000, 0x0101, 0, 0});
  wr(frame_count, u16{1});
  for (u32 k = 0; k < 143; k++) {
    draw_fixture::new_frame();
    on_fiber::run([] {
      draw_flicker_sprite<version_us>(item);
      stage_clear_task<version_us>(slot);
      run_palette_fade<version_us>();
    });
  }
  EXPECT_EQ(sound_requests::code(4), 0x8001);  // stage 0's music
  EXPECT_EQ(text_cell(0x400C78), 0xC1000800u);  // and its area number
  u32 n = 0;
  while ((ram_read16(slot) & task_in_use) != 0 && n++ < 4000) {
    draw_fixture::new_frame();
    on_fiber::run([] {
      stage_clear_task<version_us>(slot);
      run_palette_fade<version_us>();
    });
  }
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_EQ(rd(stage), 0);
  // Stage 0's base times 100 points: the remainder paid with the last step.
  const u32 units = GetParam() == 6 ? 1005 : 1006;
  EXPECT_EQ(rd(p1_point_counter), bcd(units) << 8);
  bool kept = true;
  for (u32 a = palette_image.end(); a < 0x10F000; a += 2) kept = kept && ram_read16(a) == 0xA55A;
  EXPECT_TRUE(kept);
}

INSTANTIATE_TEST_SUITE_P(OddAndEven, StrayTotals, testing::Values(u8{6}, u8{7}));

struct TallCase {
  const char* name;
  u32 bcd;
  u32 place;
  std::vector<u32> places;  // the eight upper cells
  std::vector<u16> codes;   // their codes; the lower cells hold code + 1 one column lower
};

class PrintBcdTall : public testing::Test, public testing::WithParamInterface<TallCase> {
 protected:
  void SetUp() override {
    on_fiber::start(rom);
    for (u32 a = 0x400000; a < 0x404000; a += 4) bus_write32(a, untouched);
  }
  GameRom rom;
};

TEST_P(PrintBcdTall, DigitsUpTheRowsAndBlanksAfterThem) {
  const TallCase& c = GetParam();
  const u32 bcd = c.bcd;
  const u32 place = c.place;
  on_fiber::run([bcd, place] { print_bcd_tall<version_us>(place, bcd); });
  for (u32 k = 0; k < 8; k++) {
    const u32 upper = c.places[k];
    const u32 lower = (upper & ~0xFFu) | ((upper - 4) & 0xFF);
    EXPECT_EQ(text_cell(upper), 0xC0000000u | c.codes[k]) << k;
    EXPECT_EQ(text_cell(lower), 0xC0000000u | (c.codes[k] + 1)) << k;
  }
  EXPECT_EQ(text_cell(0x400000 | ((place - 0x800) & 0x3FFF)), untouched);  // eight places alone
}

constexpr u16 sp = 0x21A;
constexpr u16 digit(u32 d) { return static_cast<u16>(0x1DA + 2 * (0x30 + d)); }
std::vector<u32> rows_down(u32 place) {
  std::vector<u32> v;
  for (u32 k = 0; k < 8; k++) v.push_back(0x400000 | ((place - 0x100 * k) & 0x3FFF));
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintBcdTall,
    testing::Values(TallCase{"zero_all_blank", 0, 0x400968, rows_down(0x400968), {sp, sp, sp, sp, sp, sp, sp, sp}},
                    TallCase{"leading_zeros_blank", 0x1020, 0x400968, rows_down(0x400968),
                             {digit(0), digit(2), digit(0), digit(1), sp, sp, sp, sp}},
                    TallCase{"eight_digits", 0x98765432, 0x400968, rows_down(0x400968),
                             {digit(2), digit(3), digit(4), digit(5), digit(6), digit(7), digit(8), digit(9)}},
                    TallCase{"rows_wrap_in_the_map", 0x4321, 0x400168, rows_down(0x400168),
                             {digit(1), digit(2), digit(3), digit(4), sp, sp, sp, sp}},
                    TallCase{"lower_cell_wraps_to_column_63", 0x7, 0x400900, rows_down(0x400900),
                             {digit(7), sp, sp, sp, sp, sp, sp, sp}}),
    [](const testing::TestParamInfo<TallCase>& i) { return i.param.name; });

struct ShiftCase {
  const char* name;
  u16 kind;
  u32 operand;
  u16 count;
  bool x;
  u16 width;
  u32 value;
  bool carry;
  bool overflow;
};

class ShiftRotate : public testing::Test, public testing::WithParamInterface<ShiftCase> {
 protected:
  void SetUp() override { on_fiber::start(rom); }
  GameRom rom;
};

TEST_P(ShiftRotate, ValueCarryAndOverflow) {
  const ShiftCase& c = GetParam();
  ShiftResult r{};
  u32 plain = 0;
  on_fiber::run([&] {
    r = shift_rotate_with_flags(c.kind, c.operand, c.count, c.x, c.width);
    plain = shift_rotate(c.kind, c.operand, c.count, c.x, c.width);
  });
  EXPECT_EQ(r.value, c.value) << std::hex << r.value;
  EXPECT_EQ(plain, c.value);
  EXPECT_EQ(r.flags.c, c.carry);
  EXPECT_EQ(r.flags.v, c.overflow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftRotate,
    testing::Values(
        // Count 0: the operand unchanged, the carry 0, or X for the rotates through X.
        ShiftCase{"asl_count_0", 0, 0x81, 0, true, 8, 0x81, false, false},
        ShiftCase{"roxl_count_0", 6, 0x81, 0, true, 8, 0x81, true, false},
        ShiftCase{"roxr_count_0_x_clear", 7, 0x81, 0, false, 16, 0x81, false, false},
        // ASL: the overflow when the top bit changes in any step.
        ShiftCase{"asl_8_one", 0, 0x40, 1, false, 8, 0x80, false, true},
        ShiftCase{"asl_8_top_out", 0, 0xC0, 1, false, 8, 0x80, true, false},
        ShiftCase{"asl_16_changed_earlier", 0, 0x6000, 2, false, 16, 0x8000, true, true},
        ShiftCase{"asl_32", 0, 0x80000001, 1, false, 32, 0x00000002, true, true},
        ShiftCase{"asr_8_keeps_sign", 1, 0x81, 1, false, 8, 0xC0, true, false},
        ShiftCase{"asr_16_more", 1, 0x8004, 3, false, 16, 0xF000, true, false},
        ShiftCase{"lsl_16_stage_shift", 2, 1000, 3, false, 16, 8000, false, false},
        ShiftCase{"lsl_16_all_out", 2, 1000, 63, false, 16, 0, false, false},
        ShiftCase{"lsl_32_top_out", 2, 0x80000000, 1, false, 32, 0, true, false},
        ShiftCase{"lsr_8", 3, 0x81, 1, false, 8, 0x40, true, false},
        ShiftCase{"lsr_32_more", 3, 0x80000000, 31, false, 32, 1, false, false},
        ShiftCase{"rol_8", 4, 0x81, 1, false, 8, 0x03, true, false},
        ShiftCase{"rol_16_more", 4, 0xC001, 2, false, 16, 0x0007, true, false},
        ShiftCase{"ror_32", 5, 0x00000003, 1, false, 32, 0x80000001, true, false},
        ShiftCase{"ror_8_more", 5, 0x01, 2, false, 8, 0x40, false, false},
        ShiftCase{"roxl_8_x_in_and_out", 6, 0x80, 1, true, 8, 0x01, true, false},
        ShiftCase{"roxl_16_x_through_two", 6, 0x8000, 2, false, 16, 0x0001, false, false},
        ShiftCase{"roxr_8_x_in", 7, 0x02, 1, true, 8, 0x81, false, false},
        ShiftCase{"roxr_32_x_through_two", 7, 0x00000001, 2, false, 32, 0x80000000, false, false},
        ShiftCase{"kind_above_7_shifts_right", 9, 0x80, 1, true, 8, 0x40, false, false}),
    [](const testing::TestParamInfo<ShiftCase>& i) { return i.param.name; });

}  // namespace draw_stage_clear_test
