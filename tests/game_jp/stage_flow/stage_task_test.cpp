// The Japanese program's stage task on a Japanese ROM: what its running frame
// does in every frame, not only at layer 0's 8-pixel steps.
#include <gtest/gtest.h>

#include <utility>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/stage_rom.h"

namespace jp_stage_task_test {

using action_program::run;

constexpr u32 slot = stage_task_slot;
constexpr u32 rank_bases = 0x059400;

class JapaneseStageTask : public testing::Test {
 protected:
  void SetUp() override {
    stage_rom::put_stage(rom, 100);
    for (u32 s = 0; s < 5; s++) rom.put8(rank_bases + s, 40);
    for (u32 k = 0; k < 2; k++) rom.put16((k == 0 ? stage_rom::script0 : stage_rom::script1), 0xFFFF);
    action_program::start_jp(rom);
    // The set-up, then straight to the running frames, layer 0 far from its
    // next 8-pixel step.
    run([] {
      wr(rank_base_table, rank_bases);
      wr(stage, u16{3});
      stage_task<version_jp>(slot);
      wr(stage_task_flags, u8{0x0F});
      wr(layer_step_sum(0), slot, u16{0});
    });
  }
  static void frame() {
    run([] { stage_task<version_jp>(slot); });
  }
  GameRom rom{version_jp};
};

// Base 40, stage 3, loop 1, both players (power 4 and 2, bombs 3 and 1, best
// chains 36 and 10: 9), lives 2 and 2, no bees, the play time 0x2800 (5):
// 77, held at 63.
TEST_F(JapaneseStageTask, TheRankIsWorkedOutInAFrameWithoutAnEightPixelStep) {
  run([] {
    wr(loop, u16{1});
    const u16 power[2] = {4, 2}, bombs[2] = {3, 1}, best[2] = {36, 10};
    const u32 ships[2] = {p1_ship, p2_ship}, chains[2] = {p1_chain, p2_chain};
    for (u32 p = 0; p < 2; p++) {
      wr(ship_flags, ships[p], u16{0x8000});
      wr(ship_power, ships[p], power[p]);
      wr(ship_bombs, ships[p], bombs[p]);
      wr(best_chain, chains[p], best[p]);
    }
    wr(p1_lives, u8{2});
    wr(p2_lives, u8{2});
    wr(p1_bees, u16{0});
    wr(p2_bees, u16{0});
    wr(rank_time_counter, u32{0x2800});
    wr(rank, u8{0});
    wr(rank_effective, u8{0});
    wr(bullet_rank, u16{0});
  });
  const u16 progress = rd(stage_progress);
  frame();
  EXPECT_EQ(rd(stage_progress), progress);  // no 8-pixel step
  EXPECT_EQ(rd(rank), 63);
  EXPECT_EQ(rd(rank_effective), 31);
  EXPECT_EQ(rd(bullet_rank), 15);
}

// An armed loop of layer 0 whose step is the strip's step now sets the
// stream back at once.
TEST_F(JapaneseStageTask, LayerZerosLoopIsTestedInAFrameWithoutAnEightPixelStep) {
  run([] {
    wr(stage_flow_flags, u8{0x40});
    wr(layer_loop_step(0), slot, rd(strip_step, layer0_strip_record));
    wr(layer_loop_stream(0), slot, u32{0x061234});
  });
  const u16 progress = rd(stage_progress);
  frame();
  EXPECT_EQ(rd(stage_progress), progress);
  EXPECT_EQ(rd(strip_stream, layer0_strip_record), 0x061234u);
}

// On a frame with layer 0's 8-pixel step, display record 2 runs against the
// progress from before the step: its entry at that progress runs (a music
// change to 0x8005), where the US program, which sees the progress after the
// step, passes it over.
TEST_F(JapaneseStageTask, RecordTwoRunsAgainstTheProgressFromBeforeTheStep) {
  // The entry in work RAM, read as a script from there.
  constexpr u32 entry = 0x10F000;
  run([] {
    const u16 progress = rd(stage_progress);
    ram_write16(entry, progress);
    ram_write16(entry + 2, 8);  // change the music
    ram_write32(entry + 4, 0x80050000);
    ram_write16(entry + 8, 0xFFFF);
    wr(script_position, display_script_record_layer1, progress);
    wr(script_command, display_script_record_layer1, entry + 2);
    wr(script_next, display_script_record_layer1, entry + 10);
    wr(game_mode_flags_2, u8{0});
    wr(stage_music_code, u16{0x8001});
    wr(layer_step_sum(0), slot, static_cast<u16>(0x200 - rd(layer_speed(0), slot)));
  });
  const u16 progress = rd(stage_progress);
  frame();
  EXPECT_EQ(rd(stage_progress), progress + 1);  // the 8-pixel step
  EXPECT_EQ(rd(stage_music_code), 0x8005);
  EXPECT_EQ(rd(script_command, display_script_record_layer1), entry + 10);
}

// A ship's y is taken as an unsigned word for the edge bits: 0x380 and below
// bit 7, 0x3880 and above bit 6.
TEST_F(JapaneseStageTask, TheEdgeBitsTakeTheShipsYUnsigned) {
  const std::pair<u16, u8> cases[] = {{0x0380, 0x80}, {0x0381, 0}, {0x387F, 0}, {0x3880, 0x40}, {0x8000, 0x40}, {0xFFFF, 0x40}};
  for (const auto& [ship_y_word, bits] : cases) {
    SCOPED_TRACE(ship_y_word);
    const u16 y = ship_y_word;
    run([y] {
      wr(ship_flags, p1_ship, u16{0x8020});  // in play, not carried by the side scroll
      wr(ship_y, p1_ship, y);
      wr(ship_flags, p2_ship, u16{0});
      wr(side_edge_flags, u8{0});
    });
    frame();
    EXPECT_EQ(rd(side_edge_flags), bits);
  }
}

// Restart keys 0, 2 and the end; start section 2 with a start progress of
// 100: progress 228 from row 2 x 64, layer 0's stream 1,280 bytes on, the
// third stream moved by the entry's third word, and each of the stage's three
// scripts from its first entry at or past 228 + 41.
TEST(JapaneseStageTaskSetUp, SectionTwoSetsTheStripsTheProgressAndThreeScriptRecords) {
  constexpr u32 restarts = 0x05A000, scripts = 0x05A100, script = 0x05A200;
  constexpr u32 l0 = 0x060000, l1 = 0x064000, l2 = 0x06C000;
  GameRom rom{version_jp};
  for (u32 s = 0; s < 5; s++) {
    rom.put16(0x02CC38 + 2 * s, 100);
    rom.put32(0x02CC42 + 4 * s, l0);
    rom.put32(0x02CC56 + 4 * s, l1);
    rom.put32(0x02CC6A + 4 * s, l2);
    rom.put32(0x02CDAC + 4 * s, restarts);
    rom.put32(0x02D3D8 + 4 * s, scripts);
  }
  const u16 keys[] = {0, 0, 0, 2, 0x0010, 0xFFE0, 0x00FF, 0, 0};
  for (u32 k = 0; k < 9; k++) rom.put16(restarts + 2 * k, keys[k]);
  // Three scripts of one list: entries at 268 (passed) and 269 from 0x40 apart.
  for (u32 j = 0; j < 3; j++) {
    rom.put32(scripts + 4 * j, script + 0x40 * j);
    const u16 entries[] = {268, 0, 0, 0, 269, 0, 0, 0, 0xFFFF};
    for (u32 k = 0; k < 9; k++) rom.put16(script + 0x40 * j + 2 * k, entries[k]);
  }
  action_program::start_jp(rom);
  run([] {
    wr(stage, u16{1});
    wr(stage_screen_count, u16{2});
    stage_task<version_jp>(slot);
  });
  EXPECT_EQ(rd(stage_screen_count), 2);
  EXPECT_EQ(rd(stage_progress), 228);
  EXPECT_EQ(rd(stage_progress_start), 228);
  EXPECT_EQ(rd(strip_stream, layer0_strip_record), l0 + 1280);
  EXPECT_EQ(rd(strip_stream, layer1_strip_record), l1 + 0x10);
  EXPECT_EQ(rd(strip_step, layer2_strip_record), 0);
  EXPECT_EQ(rd(strip_stream, layer2_strip_record), l2 - 0x20);
  const u32 records[] = {display_script_record, display_script_record_layer1, display_script_record_3};
  for (u32 j = 0; j < 3; j++) {
    EXPECT_EQ(rd(script_position, records[j]), 269) << j;
    EXPECT_EQ(rd(script_command, records[j]), script + 0x40 * j + 10) << j;
    EXPECT_EQ(rd(script_next, records[j]), script + 0x40 * j + 18) << j;
  }
}

// The first stage's set-up draws the bomb panels of a player out of play from
// progress 0xFD on, the progress a signed word: a negative one draws none.
TEST(JapaneseStageTaskSetUp, TheFirstStagesPanelsWaitForAPositiveProgressOf0xFD) {
  const std::pair<u16, bool> cases[] = {{0x00FC, false}, {0x00FD, true}, {0x7FFF, true}, {0x8000, false}, {0xFFFF, false}};
  for (const auto& [progress, drawn] : cases) {
    SCOPED_TRACE(progress);
    GameRom rom{version_jp};
    stage_rom::put_stage(rom, progress);
    action_program::start_jp(rom);
    bus_write32(0x400E08, 0);
    run([] {
      wr(stage, u16{0});
      wr(stage_screen_count, u16{0});
      wr(ship_flags, p1_ship, u16{0});
      stage_task<version_jp>(slot);
    });
    EXPECT_EQ(rd(stage_progress), progress);
    EXPECT_EQ(game_rom::text_cell(0x400E08) == 0xFD00071E, drawn);
  }
}

}  // namespace jp_stage_task_test
