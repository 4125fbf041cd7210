// The Japanese game modes on their own: the mode table and task 60, the ship
// select's panel codes and picture tiles (the one real difference from the US
// program), the rank base table's own copy, the attract animation's mode
// flag, and a run from the attract start to play beside the same run of the US
// program.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/game_rom.h"

namespace modes_test {

using action_program::frames;
using action_program::run;

constexpr u32 slot60 = 0x100F02;

TEST(JapaneseModeTable, EachModeReachesItsJapaneseRoutine) {
  const ModeRoutine* table = game_mode_routines<version_jp>();
  const ModeRoutine expected[game_mode_count] = {
      &begin_attract<version_jp>,       &title_screen<version_jp>,     &ranking_screen<version_jp>,
      nullptr,                          &press_start_screen<version_jp>, &demo_play<version_jp>,
      &run_p1_side<version_jp>,         &run_p2_side<version_jp>,      &run_both_sides<version_jp>,
      &notice_screen<version_jp>,       &run_continue_countdown<version_jp>, &ship_select_mode<version_jp>,
      &attract_animation_screen<version_jp>, &attract_caption_screen<version_jp>, &intro_screen<version_jp>,
      &ending_sequence<version_jp>,     &ending_roll<version_jp>,
  };
  for (u32 m = 0; m < game_mode_count; m++) {
    SCOPED_TRACE(m);
    if (m == mode_demo_setup) {
      EXPECT_NE(table[m], nullptr);
      EXPECT_NE(table[m], game_mode_routines<version_us>()[m]);
    } else {
      EXPECT_EQ(table[m], expected[m]);
    }
  }
  EXPECT_EQ(task_table<version_jp>()[60], &game_mode_task<version_jp>);
}

// The title's backdrop in both programs: 20 runs of 15 cells from column 19
// down to column 0 on layer 1's 16x16 map, once from row 1 and once from row
// 0, so that the layer's 20 columns and 16 rows are covered and nothing past
// them is written (the Japanese description's 15 runs of 20 cells would leave
// five columns, 80 pixels, uncovered).
TEST(TitleBackdrop, TwentyRunsOfFifteenCellsCoverTheLayerInBothPrograms) {
  for (int version : {version_us, version_jp}) {
    SCOPED_TRACE(version);
    GameRom rom(version);
    action_program::start_version(rom, version);
    run([version] {
      if (version == version_us)
        draw_title_backdrop<version_us>();
      else
        draw_title_backdrop<version_jp>();
    });
    for (u32 row = 0; row < 18; row++)
      for (u32 column = 0; column < 32; column++) {
        const u32 a = 0x200000 + 0x80 * row + 4 * column;
        const u32 cell = u32{bus_read16(a, lane_word)} << 16 | bus_read16(a + 2, lane_word);
        u32 expected = 0;
        if (column < 20 && row < 16) expected = 0x4C00057A + (19 - column) * 15 + std::min(row, 14u);
        ASSERT_EQ(cell, expected) << "row " << row << " column " << column;
      }
  }
}

class JapaneseTask60 : public testing::Test {
 protected:
  void SetUp() override {
    rom.message(33, 0xC000, 0x0200, "C");
    action_program::start_jp(rom);
    run([] {
      start_task(60, 0, 0, 0);
      wr(credits, u16{0});
    });
  }
  GameRom rom{version_jp};
};

// Values whose low 14 bits are above 16 run nothing; the top two bits drop.
TEST_F(JapaneseTask60, RunsNothingForSeventeenTo3FFFAndModeZeroFor4000) {
  for (u16 mode : {u16{17}, u16{0x3FFF}}) {
    SCOPED_TRACE(mode);
    run([=] {
      wr(game_mode, mode);
      wr(screen_frames, slot60, u16{5});
      wr(score_display_enabled, u16{1});
      game_mode_task<version_jp>(slot60);
      game_mode_task<version_jp>(slot60);
    });
    EXPECT_EQ(rd(game_mode), mode);
    EXPECT_EQ(rd(screen_frames, slot60), 5);
    EXPECT_EQ(rd(score_display_enabled), 1);
  }
  // Mode 0 through 0x4000: the begin-attract run, five frames, then the ranking.
  run([] {
    wr(game_mode, u16{0x4000});
    game_mode_task<version_jp>(slot60);
  });
  frames(6);
  EXPECT_EQ(rd(score_display_enabled), 0);
  EXPECT_EQ(rd(game_mode), mode_ranking);
}

TEST_F(JapaneseTask60, ModeThreeIsInlineAndLeavesForTheDemonstration) {
  run([] {
    wr(game_mode, u16{mode_demo_setup});
    wr(screen_frames, slot60, u16{7});
    wr(demo_frames, slot60, u16{9});
    ram_write16(slot60 + 14, 20);
    game_mode_task<version_jp>(slot60);
  });
  EXPECT_EQ(rd(game_mode), mode_demo_play);
  EXPECT_EQ(rd(screen_frames, slot60), 0);
  EXPECT_EQ(rd(demo_frames, slot60), 0);
  EXPECT_EQ(ram_read16(slot60 + 14), 20);
}

// The game's end (the countdown's or the name entry's): the game-over
// sequence, then the attract cycle in mode 0 with task 60 started again.
TEST_F(JapaneseTask60, TheGamesEndReturnsToTheAttractCycle) {
  rom.put16(rom.at(0x034D4E), 0xFFFF);
  action_program::start_jp(rom);
  run([] {
    start_task(60, 0, 0, 0);
    wr(game_mode, u16{8});
    wr(player_flags, u16{0x00C0});
    ram_write16(0x1018A4, 0x0101);
    end_game_to_attract<version_jp>();
  });
  frames(6);
  EXPECT_EQ(ram_read16(0x1018A4), 0);
  EXPECT_EQ(rd(player_flags), 0x0008);
  EXPECT_EQ(rd(game_mode), mode_begin_attract);
  EXPECT_EQ(rd(game_mode_flags_2), 0x80);
  EXPECT_NE(rd(task_status, slot60) & 0x8000, 0);
}

// The countdown's last frame: the game-over sequence (its timer 1 table ends
// it at once), then word 0x1018A4 and the credit word cleared and the stage
// change's bit tested, which the sequence has just cleared: the play tasks
// and the play RAM go even when a stage change ran.
TEST_F(JapaneseTask60, TheCountdownsGameOverClearsThePlayObjectsAfterTheSequence) {
  rom.put16(0x034C5C, 0xFFFF);
  action_program::start_jp(rom);
  run([] {
    start_task(60, 0, 0, 0);
    wr(game_mode, u16{8});
    wr(shared_count, slot60, u16{1199});
    wr(next_tick, slot60, u16{1320});
    wr(game_mode_flags, u8{0x04});
    wr(credits_shown, u16{1});
    ram_write16(0x1018A4, 0x0101);
    start_task(5, 0, 0, 0);
    ram_write16(0x10225A, 0x1234);
    run_continue_countdown<version_jp>(slot60);
  });
  frames(4);  // the sequence's own frames
  EXPECT_EQ(rd(task_status, slot60), 0);
  EXPECT_EQ(ram_read16(0x1018A4), 0);
  EXPECT_EQ(rd(credits_shown), 0);
  EXPECT_EQ(rd(game_mode_flags) & 0x04, 0);
  EXPECT_EQ(rd(task_status, task_slot_address(5)), 0);
  EXPECT_EQ(ram_read16(0x10225A), 0);
}

// ---- The ship select's panel -------------------------------------------------------

template <int V>
std::vector<u16> panel_codes(bool laser, u16 frame) {
  GameRom rom(V);
  if (V == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
  std::vector<u16> codes;
  run([&] {
    wr(ship_laser_on, p1_ship, u8{laser ? u8{1} : u8{0}});
    wr(frame_count, frame);
    update_p1_select_panel<V>();
    for (u32 k = 6; k <= 11; k++) codes.push_back(rd(draw_code, select_entries.at(k)));
  });
  return codes;
}

bool is_panel_code(u16 code) {
  for (u16 us : {0x2766, 0x276C, 0x2772, 0x2778, 0x277E, 0x2788, 0x2792, 0x279A})
    if (code == us) return true;
  return false;
}

TEST(JapaneseShipSelect, ThePanelsCodesAre1412OnAndTheOthersTheSame) {
  std::vector<u16> seen;
  for (bool laser : {false, true}) {
    for (u16 frame : {u16{0x0000}, u16{0x0001}, u16{0x0004}, u16{0x0005}, u16{0x0020}, u16{0x0021}, u16{0x0024},
                      u16{0x0025}}) {
      SCOPED_TRACE(testing::Message() << laser << " " << frame);
      const std::vector<u16> us = panel_codes<version_us>(laser, frame);
      const std::vector<u16> jp = panel_codes<version_jp>(laser, frame);
      ASSERT_EQ(us.size(), jp.size());
      for (u32 k = 0; k < us.size(); k++) {
        if (is_panel_code(us[k])) {
          EXPECT_EQ(jp[k], us[k] + 0x1412) << k;
          seen.push_back(us[k]);
        } else {
          EXPECT_EQ(jp[k], us[k]) << k;
        }
      }
    }
  }
  for (u16 us : {0x2766, 0x276C, 0x2772, 0x2778, 0x277E, 0x2788, 0x2792, 0x279A})
    EXPECT_NE(std::find(seen.begin(), seen.end(), us), seen.end()) << std::hex << us;
}

// Player 1 in the game and player 2 out: 61 frames of the ship select, which
// open player 1's side.
template <int V>
void open_p1_select_side() {
  run([] {
    wr(player_flags, u16{0x00E0});
    ram_write16(slot60 + 8, 0);
    for (u32 k = 0; k <= 60; k++) {
      ship_select_screen<V>(slot60);
      wait_for_vblank<V>();
    }
  });
  frames(62);
}

// Player 1's side opened: the four larger pictures' first cells on the text layer.
template <int V>
std::vector<u32> picture_cells() {
  GameRom rom(V);
  if (V == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
  open_p1_select_side<V>();
  std::vector<u32> cells;
  for (u32 a : {0x400498u, 0x40047Cu, 0x400B98u, 0x400B7Cu}) cells.push_back(game_rom::text_cell(a));
  return cells;
}

TEST(JapaneseShipSelect, TheLargerPicturesUseTheirVersionsTiles) {
  EXPECT_EQ(picture_cells<version_us>(), (std::vector<u32>{0xBE0002AC, 0xBE0002DD, 0xBF0002F9, 0xBF00032A}));
  EXPECT_EQ(picture_cells<version_jp>(), (std::vector<u32>{0xBE000819, 0xBE00084A, 0xBF000866, 0xBF000897}));
}

// The end of the Japanese ship select clears the flags words of entries 0 to
// 27 (28 words 32 bytes apart) and leaves the rest of the entries.
TEST(JapaneseShipSelect, TheEndClearsTheFlagsWordsOfEntriesZeroTo27) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  bool done = false;
  run([&] {
    for (u32 k = 0; k < 32; k++) ram_write16(select_entries.at(k), 0x8400);
    ram_write16(0x1062C4, 5);  // entry 1's word +16
    wr(select_setup_flags, slot60, u8{0x01});
    wr(select_leave_count, u16{1});
    done = ship_select_screen<version_jp>(slot60);
  });
  EXPECT_TRUE(done);
  for (u32 k = 0; k < 32; k++) EXPECT_EQ(ram_read16(select_entries.at(k)), k < 28 ? 0 : 0x8400) << k;
  EXPECT_EQ(ram_read16(0x1062C4), 5);
  EXPECT_EQ(ram_read16(slot60 + 8), 0);
}

// The Japanese ship select's first frame clears the longs 0x1062CC and
// 0x1062E4 with the screen's other state longs.
TEST(JapaneseShipSelect, TheSetUpClearsTheLongs1062ccAnd1062e4) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  run([] {
    ram_write32(0x1062CC, 0x01020304);
    ram_write32(0x1062E4, 0x05060708);
    wr(select_setup_flags, slot60, u8{0});
    ship_select_screen<version_jp>(slot60);
  });
  EXPECT_EQ(ram_read32(0x1062CC), 0u);
  EXPECT_EQ(ram_read32(0x1062E4), 0u);
  EXPECT_EQ(ram_read32(0x1062C4), 0x00030528u);
}

// Player 1's side open, the cursor frame at its first place (x 0x3000) and
// both up and down requested: the Japanese side moves nothing (the US one
// would move down to the second ship).
TEST(JapaneseShipSelect, UpAndDownAtTheFirstPlaceMoveNothing) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  open_p1_select_side<version_jp>();
  ASSERT_NE(rd(select_side_flags, select_entries.at(0)) & 0x01, 0);  // open
  run([] {
    wr(draw_x, select_entries.at(3), u16{0x3000});
    wr(p1_select_cursor, u16{0});
    wr(p1_select_moves, u8{0x03});
    ship_select_screen<version_jp>(slot60);
  });
  EXPECT_EQ(rd(draw_x, select_entries.at(3)), 0x3000);
  EXPECT_EQ(rd(p1_select_cursor), 0);
}

// ---- The start of play's rank base ------------------------------------------------

TEST(JapaneseStartOfPlay, TheRankBaseComesFromTheJapaneseCopy) {
  GameRom rom(version_jp);
  rom.put32(rom.at(0x033EDA), 0x058100);
  rom.put32(0x058100 + 4 * 2, 0x058240);
  // What lies at the US place in the Japanese ROM is not read.
  rom.put32(0x033EDA, 0x058300);
  rom.put32(0x058300 + 4 * 2, 0x058340);
  action_program::start_jp(rom);
  run([] {
    start_task(60, 0, 0, 0);
    wr(game_mode, u16{mode_ship_select});
    wr(player_flags, u16{0x00E0});
    wr(difficulty, u16{0x0002});
    wr(select_setup_flags, slot60, u8{0x01});
    wr(select_leave_count, u16{1});
    game_mode_task<version_jp>(slot60);
  });
  EXPECT_EQ(rd(rank_base_table), 0x058240u);
  EXPECT_EQ(rd(game_mode), mode_p2_waiting);
}

// A join during the Japanese ship select: player 2's ship task from slot 3
// with the start longs 1, 10 and 16, one credit taken.
TEST(JapaneseShipSelect, AJoinStartsTheShipTaskWithThePicturesCounts) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  run([] {
    start_task(60, 0, 0, 0);
    wr(game_mode, u16{mode_ship_select});
    wr(select_setup, slot60, u16{0x0100});
    wr(player_flags, u16{0x00E0});
    wr(credits, u16{2});
    wr(switch_edges, u8{0x08});
    wr(ship_flags, p1_ship, ship_in_play);
    game_mode_task<version_jp>(slot60);
  });
  const u32 slot3 = task_slot_address(3);
  EXPECT_EQ(rd(task_status, slot3), 0x8003);
  EXPECT_EQ(rd(task_param1, slot3), 1u);
  EXPECT_EQ(rd(task_param2, slot3), 10u);
  EXPECT_EQ(rd(task_param3, slot3), 16u);
  EXPECT_EQ(rd(credits), 1);
}

// The Japanese re-select's end clears byte +8 of the slot and leaves byte +9:
// shot held from the start ends it in its first call.
TEST(JapaneseReselect, TheEndClearsTheSlotsBytePlusEightAlone) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  bool on = true;
  run([&] {
    wr(p1_ship_type, u16{1});
    ram_write16(slot60 + 8, 0x0107);
    wr(low_byte(p1_inputs), u8{0x10});
    on = reselect_p1_ship<version_jp>(slot60);
  });
  EXPECT_FALSE(on);
  EXPECT_EQ(ram_read8(slot60 + 8), 0);
  EXPECT_EQ(ram_read8(slot60 + 9), 0x07);
  EXPECT_EQ(rd(p1_ship_type), 1);
}

// ---- A run from the attract start to play -----------------------------------------

// Task 60 each frame from mode 0 with two credits: player 1 starts on the
// press-start screen's third frame, player 2 joins in the ship select, both
// choose; the modes frame by frame until task 60 ends.
template <int V>
std::vector<u16> attract_to_play() {
  GameRom rom(V);
  if (V == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
  std::vector<u16> modes;
  run([&] {
    start_task(60, 0, 0, 0);
    wr(as<u32>(game_mode_flags), u32{0x00800000});
    wr(credits, u16{2});
    wr(credits_seen, u16{2});
    u32 in_select = 0;
    for (u32 f = 0; f < 2000 && (rd(task_status, slot60) & 0x8000) != 0; f++) {
      const u16 mode = rd(game_mode);
      if (mode == mode_ship_select) in_select++;
      wr(switch_edges, u8{mode == mode_press_start && rd(screen_frames, slot60) == 2 ? u8{0x01}
                          : in_select == 30                                          ? u8{0x08}
                                                                                     : u8{0}});
      wr(low_byte(p1_inputs), u8{in_select == 100 ? u8{0x10} : u8{0}});
      wr(low_byte(p2_inputs), u8{in_select == 110 ? u8{0x10} : u8{0}});
      modes.push_back(mode);
      game_mode_task<V>(slot60);
      wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
      wait_for_vblank<V>();
    }
    modes.push_back(rd(game_mode));
  });
  frames(2100);
  return modes;
}

// The attract animation's set-up and step with the mode flag not 0 (the
// screen itself passes 0): the set-up keeps the given start place and leaves
// the motion's words as they were; each step then cycles the frame offset by
// itself (its low byte + 2, within 0-62) without the script, copies the frame
// tables' words there, works no velocity out and moves by the velocity words
// as they stand.
TEST(JapaneseAttractAnimation, AModeFlagCyclesTheFrameOffsetAndKeepsTheVelocity) {
  constexpr u32 script = 0x03D574;
  constexpr u32 tables = 0x03D3B4;
  const auto table_word = [](u32 k, u32 o) { return static_cast<u16>(0x1000 * (k + 1) + o); };
  GameRom rom(version_jp);
  rom.put8(script, 0x80);  // a script that would hold the frame offset
  for (u32 k = 0; k < 7; k++)
    for (u32 o = 0; o < 64; o += 2) rom.put16(tables + 64 * k + o, table_word(k, o));
  action_program::start_jp(rom);
  run([] {
    start_task(60, 0, 0, 0);
    wr(figure_phase, slot60, u16{7});
    wr(figure_phase_timer, slot60, u16{1});
    wr(figure_direction, slot60, u8{0x55});
    wr(figure_speed, slot60, u8{9});
    attract_animation_setup<version_jp>(slot60, 0x2A00, 0x1E00, 1);
  });
  EXPECT_EQ(rd(figure_x, slot60), 0x2A00);
  EXPECT_EQ(rd(figure_b_x, slot60), 0x2A00);
  EXPECT_EQ(rd(figure_y, slot60), 0x1E00);
  EXPECT_EQ(rd(figure_start_x, slot60), 0x2A00);
  EXPECT_EQ(rd(figure_mode_flag, slot60), 1);
  EXPECT_EQ(rd(figure_phase, slot60), 7);
  EXPECT_EQ(rd(figure_phase_timer, slot60), 1);
  run([] {
    wr(figure_frame, slot60, u16{0xFF3A});
    wr(figure_vx, slot60, u16{0x0123});
    wr(figure_vy, slot60, u16{0xFFF0});
  });
  const u16 offsets[] = {0x3C, 0x3E, 0, 2};
  for (u32 n = 1; n <= 4; n++) {
    static u32 sprites;
    run([] {
      const u32 before = rd(sprite_write_pointer);
      attract_animation_step<version_jp>(slot60);
      sprites = (rd(sprite_write_pointer) - before) / sprite_entry_size;
    });
    const u16 offset = offsets[n - 1];
    ASSERT_EQ(rd(figure_frame, slot60), offset) << n;
    EXPECT_EQ(rd(figure_a_code, slot60), table_word(0, offset)) << n;
    EXPECT_EQ(rd(figure_b_size, slot60), table_word(6, offset)) << n;
    EXPECT_EQ(rd(figure_x, slot60), static_cast<u16>(0x2A00 + 0x123 * n)) << n;
    EXPECT_EQ(rd(figure_b_y, slot60), static_cast<u16>(0x1E00 - 0x10 * n)) << n;
    EXPECT_EQ(sprites, 3u) << n;
  }
  EXPECT_EQ(rd(figure_script_pointer, slot60), script);
  EXPECT_EQ(rd(figure_vx, slot60), 0x0123);
  EXPECT_EQ(rd(figure_phase, slot60), 7);
  EXPECT_EQ(rd(figure_phase_timer, slot60), 1);
  EXPECT_EQ(rd(figure_direction, slot60), 0x55);
  EXPECT_EQ(rd(figure_speed, slot60), 9);
}

TEST(JapaneseRun, FromTheAttractStartToPlayAsTheUsProgram) {
  const std::vector<u16> jp = attract_to_play<version_jp>();
  EXPECT_EQ(jp, attract_to_play<version_us>());
  ASSERT_FALSE(jp.empty());
  EXPECT_EQ(jp.front(), mode_begin_attract);
  EXPECT_EQ(jp.back(), mode_begin_attract);
  EXPECT_NE(std::find(jp.begin(), jp.end(), mode_press_start), jp.end());
  EXPECT_NE(std::find(jp.begin(), jp.end(), mode_ship_select), jp.end());
  EXPECT_LT(jp.size(), 2000u);
  EXPECT_EQ(rd(task_status, slot60) & 0x8000, 0);
  EXPECT_EQ(rd(player_flags) & 0x0030, 0);  // both in the game
}

}  // namespace modes_test
