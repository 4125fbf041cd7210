// The stage task on a synthetic stage: its per-stage tables, a restart table,
// two map streams and two scripts. The phases frame by frame, the restart
// choice, the side scroll and the ships it carries, the object scroll words,
// stage 4's colours, the forward scroll with the screens, loops and rank, the
// set-up's own frames with the curtain, the line-scroll effect and the stop.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"
#include "support/stage_rom.h"

namespace stage_flow_stage_task_test {

constexpr u32 slot = stage_task_slot;
using stage_rom::restart_table;
using stage_rom::script0;
using stage_rom::script1;
using stage_rom::stream0;
using stage_rom::stream1;
constexpr u32 rank_bases = 0x059400;
constexpr u16 start_progress = 100;

u16 step_word(u32 index) { return rd(scroll_steps[scroll_accumulators + index]); }
u32 layer_cell(u32 base, u32 row, u32 column) { return bus_read32(base + 128 * row + 4 * column); }

class StageTask : public testing::Test {
 protected:
  void SetUp() override {
    stage_rom::put_stage(rom, start_progress);
    for (u32 s = 0; s < 5; s++) rom.put8(rank_bases + s, 9);
    // Scripts: one entry the fill scroll passes, one at its end, one never reached.
    const u16 p = start_progress;
    const u16 s0[] = {static_cast<u16>(p + 40), 32, 0x7777, 0, static_cast<u16>(p + 41), 32, 0x1111, 0, 0xFFFF};
    const u16 s1[] = {static_cast<u16>(p + 41), 32, 0x2222, 0, 0xFFFF};
    for (u32 k = 0; k < 9; k++) rom.put16(script0 + 2 * k, s0[k]);
    for (u32 k = 0; k < 5; k++) rom.put16(script1 + 2 * k, s1[k]);
    on_fiber::start(rom, true);
    on_fiber::run([] { wr(rank_base_table, rank_bases); });
  }
  static void frame() {
    on_fiber::run([] { stage_task<version_us>(slot); });
  }
  // The set-up, then straight to the running frames.
  static void start_running() {
    frame();
    on_fiber::run([] { wr(stage_task_flags, u8{0x0F}); });
  }
  GameRom rom;
};

TEST_F(StageTask, SetUpSecondFrameFillScrollSwitchOnAndTheFirstRunningFrame) {
  frame();
  EXPECT_EQ(rd(stage_task_flags), 0x01);
  EXPECT_EQ(rd(stage_progress), start_progress);
  EXPECT_EQ(rd(strip_stream, layer0_strip_record), stream0);
  EXPECT_EQ(rd(strip_stream, layer1_strip_record), stream1);
  EXPECT_EQ(rd(layer_speed(0), slot), 32);
  EXPECT_EQ(rd(layer_speed(1), slot), 32);
  EXPECT_EQ(rd(stage_map_offset), 0x1E00);
  EXPECT_EQ(rd(stage_music_code), 0x8003);
  EXPECT_EQ(step_word(0), 0xAE00);
  EXPECT_EQ(step_word(1), 0x0A00);
  EXPECT_EQ(step_word(2), 0xAE00);
  EXPECT_EQ(step_word(3), 0x0A00);
  EXPECT_EQ(ram_read16(task_slot_address(4)), 0x8004);
  EXPECT_EQ(ram_read16(task_slot_address(56)), 0x8038);
  // Both scripts start at the first entry the fill scroll does not pass.
  EXPECT_EQ(rd(script_position, display_script_record), start_progress + 41);
  EXPECT_EQ(rd(script_command, display_script_record), script0 + 10);
  EXPECT_EQ(rd(script_next, display_script_record), script0 + 18);
  EXPECT_EQ(rd(script_command, display_script_record_layer1), script1 + 2);
  // The third script's record too, though nothing runs it.
  EXPECT_EQ(rd(script_position, display_script_record_3), 0x7000);
  EXPECT_EQ(rd(script_command, display_script_record_3), stage_rom::script2 + 2);
  EXPECT_EQ(rd(script_next, display_script_record_3), stage_rom::script2 + 10);

  frame();
  EXPECT_EQ(rd(stage_task_flags), 0x03);
  EXPECT_EQ(rd(stage_progress), start_progress);
  for (u32 n = 1; n <= 40; n++) frame();
  EXPECT_EQ(rd(stage_task_flags), 0x03);
  frame();  // the 41st: the strip step was 40
  EXPECT_EQ(rd(stage_task_flags), 0x07);
  EXPECT_EQ(rd(switch_on_frames, slot), 1);
  EXPECT_EQ(rd(stage_progress), start_progress + 41);
  EXPECT_EQ(step_word(0), static_cast<u16>(0xAE00 + 41 * 0x200));
  for (u32 record : {layer0_strip_record, layer1_strip_record}) {
    EXPECT_EQ(rd(strip_step, record), 41);
    EXPECT_EQ(rd(strip_stream, record), (record == layer0_strip_record ? stream0 : stream1) + 11 * 40);
  }
  // Eleven strips a layer: cells 0-21 of row 0, strip 10 last.
  EXPECT_EQ(layer_cell(vram_layer0, 0, 21), 0x010A0000u | 0x280);
  EXPECT_EQ(layer_cell(vram_layer0, 0, 22), 0u);
  EXPECT_EQ(layer_cell(vram_layer1, 0, 1), 0x11000000u);
  EXPECT_EQ(layer_cell(vram_layer1, 18, 21), 0x110A0000u | (0x280 + 4 * 9));

  u16 music = 0, music_status = 0, sound = 0;
  on_fiber::run([&] {
    wr(stage, u16{1});
    stage_task<version_us>(slot);
    music = sound_requests::code(4);
    music_status = ram_read16(music_record);
    sound = sound_requests::code(2);
  });
  EXPECT_EQ(rd(stage_task_flags), 0x0F);
  EXPECT_EQ(music, 0x8003);
  EXPECT_EQ(music_status, 0x9000);
  EXPECT_EQ(sound, 0x2042);
  EXPECT_EQ(rd(curtain_control) & curtain_send_off, curtain_send_off);
  EXPECT_EQ(rd(curtain_count), 107);
  EXPECT_EQ(rd(stage_progress), start_progress + 41);

  frame();
  EXPECT_EQ(rd(display_layer_words[0]), 0x1111);
  EXPECT_EQ(rd(display_layer_words[1]), 0x2222);
  EXPECT_EQ(rd(rank_time_counter), 1u);
}

TEST_F(StageTask, InAttractPlayTheFillFadesInAndTheCurtainAndStartSoundStay) {
  on_fiber::run([] {
    wr(game_mode_flags_2, attract_play);
    wr(stage, u16{1});
  });
  for (u32 n = 0; n < 43; n++) frame();
  EXPECT_EQ(rd(fade_state), 0x18);
  u16 sound = 0;
  on_fiber::run([&] {
    stage_task<version_us>(slot);
    sound = sound_requests::code(2);
  });
  EXPECT_EQ(rd(stage_task_flags), 0x0F);
  EXPECT_EQ(sound, 0);
  EXPECT_EQ(rd(curtain_control), 0);
}

TEST_F(StageTask, AfterADebugMoveTheCurtainIsNotSentOffAndTheMarkIsCleared) {
  for (u32 n = 0; n < 43; n++) frame();
  on_fiber::run([] { wr(restart_jump_flag, u16{1}); });
  frame();
  EXPECT_EQ(rd(curtain_control), 0);
  EXPECT_EQ(rd(restart_jump_flag), 0);
}

struct Restart {
  u16 count, chosen;
};

class StageRestart : public StageTask, public testing::WithParamInterface<Restart> {};

TEST_P(StageRestart, TheScreenCountChoosesTheRestartEntry) {
  const Restart c = GetParam();
  on_fiber::run([&] { wr(stage_screen_count, c.count); });
  frame();
  EXPECT_EQ(rd(stage_screen_count), c.chosen);
  EXPECT_EQ(rd(stage_screen_count_copy), c.chosen);
  EXPECT_EQ(rd(strip_stream, layer0_strip_record), stream0 + 640u * c.chosen);
  EXPECT_EQ(rd(strip_stream, layer1_strip_record), stream1 + (c.chosen == 8 ? 0x100u : 0));
  EXPECT_EQ(rd(stage_progress), start_progress + 64 * c.chosen);
  EXPECT_EQ(rd(stage_progress_start), start_progress + 64 * c.chosen);
  // The third stream, set up beside the layers' with the entry's third word.
  EXPECT_EQ(rd(strip_step, layer2_strip_record), 0);
  EXPECT_EQ(rd(strip_stream, layer2_strip_record), stage_rom::stream2 - (c.chosen == 8 ? 0x40u : 0));
  // From screen 8 every entry of layer 0's script lies behind: the last one is pending.
  EXPECT_EQ(rd(script_position, display_script_record), c.chosen == 8 ? 0xFFFF : start_progress + 41);
}

INSTANTIATE_TEST_SUITE_P(Counts, StageRestart,
                         testing::Values(Restart{0, 0}, Restart{3, 0}, Restart{4, 8}, Restart{5, 8}, Restart{8, 8},
                                         Restart{200, 8}));

TEST_F(StageTask, TheSideScrollIsHeldAtFortyPixelsEachWay) {
  start_running();
  struct Step {
    i16 request, position;
    u16 clamped;
  };
  i16 before = 0;
  for (const Step s : {Step{0x0B00, 0x0A00, 1}, Step{0, 0x0A00, 0}, Step{-0x0A00, 0, 0}, Step{-0x0A00, -0x0A00, 0},
                       Step{-1, -0x0A00, 1}, Step{0x0A7F, 0x007F, 0}}) {
    const u16 step_before = step_word(1);
    const u16 layer1_before = step_word(3);
    on_fiber::run([&] {
      wr(side_scroll_request, static_cast<u16>(s.request));
      stage_task<version_us>(slot);
    });
    EXPECT_EQ(static_cast<i16>(rd(side_scroll_position, slot)), s.position) << s.request;
    EXPECT_EQ(rd(side_scroll_clamped, slot), s.clamped) << s.request;
    EXPECT_EQ(rd(side_scroll_pixels, slot), static_cast<u16>(s.position) & 0xFFC0) << s.request;
    EXPECT_EQ(rd(side_scroll_request), 0) << s.request;
    const u16 d = static_cast<u16>((static_cast<u16>(s.position) & 0xFFC0) - (static_cast<u16>(before) & 0xFFC0));
    EXPECT_EQ(static_cast<u16>(step_word(1) - step_before), d) << s.request;
    EXPECT_EQ(static_cast<u16>(step_word(3) - layer1_before), d) << s.request;
    before = s.position;
  }
  // Layer 1 freed from the side scroll by its display command.
  const u16 layer1_before = step_word(3);
  on_fiber::run([] {
    wr(stage_flow_flags, u8{0x20});
    wr(side_scroll_request, u16{0x0200});
    stage_task<version_us>(slot);
  });
  EXPECT_EQ(step_word(3), layer1_before);
}

TEST_F(StageTask, TheObjectScrollStepIsSixteenBitsAcrossTheWrap) {
  start_running();
  on_fiber::run([] {
    wr(side_scroll_request, static_cast<u16>(-0x40));
    stage_task<version_us>(slot);
  });
  EXPECT_EQ(rd(scroll_pixel), 0x3FF);
  EXPECT_EQ(rd(scroll_base), 0xFFC0);
  EXPECT_EQ(static_cast<i16>(rd(scroll_base_step)), -64);
  EXPECT_EQ(rd(stage_map_offset), 0x1E40);
  on_fiber::run([] {
    wr(side_scroll_request, u16{0x80});
    stage_task<version_us>(slot);
  });
  EXPECT_EQ(rd(scroll_pixel), 1);
  EXPECT_EQ(rd(scroll_base_step), 0x80);
  EXPECT_EQ(rd(stage_map_offset), 0x1DC0);
}

TEST_F(StageTask, TheShipsAndTrailsMoveWithTheSideScrollAndAnIdlePlayerOneEndsTheWalk) {
  start_running();
  on_fiber::run([] {
    wr(ship_flags, p2_ship, u16{0x8000});
    wr(ship_y, p2_ship, u16{0x0100});
    wr(side_scroll_request, u16{0x0100});
    stage_task<version_us>(slot);
  });
  EXPECT_EQ(rd(ship_y, p2_ship), 0x0100);
  EXPECT_EQ(rd(side_edge_flags), 0);

  on_fiber::run([] {
    wr(ship_flags, p1_ship, u16{0x8000});
    wr(ship_y, p1_ship, u16{0x2000});
    for (u32 i = 0; i < p1_trail_positions.count; i++) wr(low_word(p1_trail_positions[i]), static_cast<u16>(0x3000 + i));
    // Player 2 looked at though out of play (bit 8), not carried (bit 5).
    wr(ship_flags, p2_ship, u16{0x0120});
    wr(ship_y, p2_ship, u16{0x3880});
    wr(side_edge_flags, u8{0xBF});
    wr(side_scroll_request, u16{0x0100});
    stage_task<version_us>(slot);
  });
  const u16 k = step_word(1) & 0xFFC0;
  EXPECT_EQ(rd(ship_y, p1_ship), static_cast<u16>(0x2000 - k));
  for (u32 i = 0; i < p1_trail_positions.count; i++)
    ASSERT_EQ(rd(low_word(p1_trail_positions[i])), static_cast<u16>(0x3000 + i - k)) << i;
  EXPECT_EQ(ram_read16(p1_trail_positions.end() + 2), 0);
  EXPECT_EQ(rd(ship_y, p2_ship), 0x3880);
  EXPECT_EQ(rd(side_edge_flags), 0x3F | 0x40);

  on_fiber::run([] {
    wr(ship_flags, p1_ship, u16{0x8020});
    wr(ship_y, p1_ship, u16{0x0380});
    stage_task<version_us>(slot);
  });
  EXPECT_EQ(rd(side_edge_flags), 0x3F | 0xC0);

  // The edges are unsigned: a y with bit 15 set is at the far one.
  on_fiber::run([] {
    wr(ship_y, p1_ship, u16{0x8000});
    wr(ship_flags, p2_ship, u16{0});
    wr(side_edge_flags, u8{0});
    stage_task<version_us>(slot);
  });
  EXPECT_EQ(rd(side_edge_flags), 0x40);
}

TEST_F(StageTask, StageFoursColoursAlternateOutsideTheirPause) {
  start_running();
  struct Case {
    u16 progress;
    u8 boss;
    u16 fade;
    u32 table;  // 0: no fade starts
  };
  for (const Case c : {Case{0x1ED, 0, 0, 0x02E2A0}, Case{0x1ED, 0, 0, 0x02E2AA}, Case{0x1EE, 0, 0, 0},
                       Case{0x224, 0, 0, 0}, Case{0x225, 0, 0, 0x02E2D4}, Case{0x300, 0, 0, 0x02E2DE},
                       Case{0x100, 0x02, 0, 0}, Case{0x100, 0, 0x0C, 0}}) {
    const u8 phase = rd(stage_palette_phase);
    on_fiber::run([&] {
      wr(stage, u16{4});
      wr(layer_speed(0), slot, u16{0});
      wr(stage_progress, c.progress);
      wr(boss_flags, c.boss);
      wr(fade_state, c.fade);
      wr(fade_source, u32{0});
      stage_task<version_us>(slot);
    });
    if (c.table != 0) {
      EXPECT_EQ(rd(fade_state), 4) << c.progress;
      EXPECT_EQ(rd(fade_source), c.table) << c.progress;
      EXPECT_EQ(rd(stage_palette_phase), phase ^ 1) << c.progress;
    } else {
      EXPECT_EQ(rd(fade_state), c.fade) << c.progress;
      EXPECT_EQ(rd(stage_palette_phase), phase) << c.progress;
    }
  }
}

TEST_F(StageTask, SpeedZeroHoldsProgressStripsAndRankWhileTheTimeCounts) {
  start_running();
  on_fiber::run([] {
    wr(layer_speed(0), slot, u16{0});
    wr(rank, u8{0x33});
  });
  for (u32 n = 0; n < 40; n++) frame();
  EXPECT_EQ(rd(stage_progress), start_progress);
  EXPECT_EQ(rd(strip_step, layer0_strip_record), 0);
  EXPECT_EQ(rd(rank), 0x33);
  EXPECT_EQ(rd(rank_time_counter), 40u);
  // A step every frame: progress, strips, screens and the rank.
  on_fiber::run([] { wr(layer_speed(0), slot, u16{0x200}); });
  frame();
  EXPECT_EQ(rd(stage_progress), start_progress + 1);
  EXPECT_EQ(rd(rank), 9);
  for (u32 n = 1; n < 64; n++) frame();
  EXPECT_EQ(rd(stage_progress), start_progress + 64);
  EXPECT_EQ(rd(stage_screen_count), 1);
  EXPECT_EQ(rd(stage_screen_count_copy), 1);
  EXPECT_EQ(rd(strip_stream, layer0_strip_record), stream0 + 640);
  // Layer 1 at its own speed, 32 for 104 frames: 6 steps.
  EXPECT_EQ(rd(strip_step, layer1_strip_record), 6);
}

// The step sum gathers the speed; its bit 9 alone makes a step and is taken
// away, the speed's low bits stay.
TEST_F(StageTask, OnlyBitNineOfTheStepSumMakesAStep) {
  start_running();
  on_fiber::run([] {
    wr(layer_speed(0), slot, u16{0x0101});
    wr(layer_step_sum(0), slot, u16{0});
  });
  frame();
  EXPECT_EQ(rd(stage_progress), start_progress);
  EXPECT_EQ(rd(layer_step_sum(0), slot), 0x0101);
  frame();
  EXPECT_EQ(rd(stage_progress), start_progress + 1);
  EXPECT_EQ(rd(layer_step_sum(0), slot), 0x0002);
}

TEST_F(StageTask, AnArmedLoopSetsTheStreamBackWhenItsStepComesRound) {
  start_running();
  on_fiber::run([] {
    wr(layer_speed(0), slot, u16{0x200});
    wr(layer_speed(1), slot, u16{0x200});
    wr(stage_flow_flags, u8{0x44});
    wr(layer_loop_step(0), slot, u16{8});
    wr(layer_loop_stream(0), slot, u32{stream0 + 40});
    wr(layer_loop_step(1), slot, u16{4});
    wr(layer_loop_stream(1), slot, u32{stream1});
  });
  for (u32 n = 0; n < 4; n++) frame();
  EXPECT_EQ(rd(strip_stream, layer1_strip_record), stream1);
  EXPECT_EQ(rd(strip_stream, layer0_strip_record), stream0 + 40);
  for (u32 n = 0; n < 4; n++) frame();
  EXPECT_EQ(rd(strip_stream, layer0_strip_record), stream0 + 40);
  frame();
  EXPECT_EQ(layer_cell(vram_layer0, 0, 5), 0x01010000u | 0x40);  // strip 1 again at step 8
  EXPECT_EQ(layer_cell(vram_layer1, 0, 3), 0x11000000u);        // strip 0 again at step 4
}

TEST_F(StageTask, TheFireOffTimerCountsDownToZero) {
  start_running();
  on_fiber::run([] { wr(fire_off_timer, u16{2}); });
  for (u32 n = 0; n < 3; n++) frame();
  EXPECT_EQ(rd(fire_off_timer), 0);
}

// The scheduler's pass as the main loop makes it: slot 1 the stage task, slot 2
// a stand-in ship task that notes the board frame it runs in.
std::vector<u64> task2_frames;
void stand_in(u32) {}
void task2(u32) { task2_frames.push_back(m68k_board_frame_count()); }

TEST_F(StageTask, WhileTheShipsEntryIsPendingTheSetUpTakesTwoFramesOfItsOwnWithTheCurtain) {
  static TaskRoutine table[61];
  for (TaskRoutine& r : table) r = &stand_in;
  table[1] = &stage_task<version_us>;
  table[2] = &task2;
  task2_frames.clear();
  u64 first = 0;
  const u32 frames = on_fiber::run([&] {
    first = m68k_board_frame_count();
    wr(ships_entry_pending, u16{1});
    wr(curtain_control, curtain_start);
    ram_write16(task_slot_address(1), 0x8001);
    ram_write16(task_slot_address(2), 0x8002);
    wr(running_task, u16{0});
    task_pass(61, table);
  });
  EXPECT_EQ(frames, 2u);
  ASSERT_EQ(task2_frames.size(), 1u);
  EXPECT_EQ(task2_frames[0], first + 2);
  EXPECT_EQ(rd(curtain_count), 108);
  EXPECT_EQ(rd(curtain_path, curtain_records.at(0)), 0x03AC46u + 4);  // laid out, then one step
  EXPECT_EQ(step_word(4) & 0x3F, 0x3C0 & 0x3F);
  EXPECT_EQ(rd(stage_task_flags), 0x01);
}

TEST_F(StageTask, TheLineScrollEffectsThatOnlyAnOutsideWriteStarts) {
  start_running();
  // State 2: one frame of per-line side scroll over tables of {0, 0x186}.
  on_fiber::run([] {
    for (u32 table : {layer0_line_scroll, layer1_line_scroll}) bus_write32(table + 4 * 320, 0x12345678);
    wr(line_effect_state, u16{2});
    stage_task<version_us>(slot);
  });
  EXPECT_EQ(bus_read32(layer0_line_scroll + 4 * 7), 0x00000186u);
  EXPECT_EQ(bus_read32(layer1_line_scroll + 4 * 319), 0x00000186u);
  // 320 lines: the long after each table's last is left alone.
  for (u32 table : {layer0_line_scroll, layer1_line_scroll}) EXPECT_EQ(bus_read32(table + 4 * 320), 0x12345678u);
  EXPECT_EQ(layer_cell(vram_layer0, 24, 0), 0xF5000243u);
  EXPECT_EQ(layer_cell(vram_layer0, 24, 31), 0xF5000243u);
  EXPECT_EQ(rd(high_byte(next_scroll[1])) & 0x40, 0x40);
  EXPECT_EQ(rd(high_byte(next_scroll[3])) & 0x40, 0x40);
  EXPECT_EQ(rd(line_effect_state), 0);
  // Any other state: a band that grows over five frames, then the tables reset.
  on_fiber::run([] {
    wr(screen_not_flipped, u8{0});
    wr(line_effect_state, u16{1});
  });
  frame();
  EXPECT_EQ(bus_read16(layer0_line_scroll + 4 * 129 + 2, lane_word), 390);
  EXPECT_EQ(bus_read16(layer0_line_scroll + 4 * 128 + 2, lane_word), 127);
  EXPECT_EQ(rd(line_effect_step), 0x20);
  for (u32 n = 0; n < 3; n++) frame();
  EXPECT_EQ(bus_read16(layer1_line_scroll + 4 * 33 + 2, lane_word), 390);
  EXPECT_EQ(rd(line_effect_step), 0x80);
  frame();
  EXPECT_EQ(rd(line_effect_state), 0);
  EXPECT_EQ(rd(line_effect_step), 0);
  EXPECT_EQ(bus_read16(layer0_line_scroll + 4 * 160 + 2, lane_word), 159);
  // State 3: the distortion grows every frame.
  on_fiber::run([] {
    init_line_scroll();
    wr(line_effect_state, u16{3});
  });
  frame();
  // Each frame moves the low bytes of words 0 to 240 by 1 + 3 x their line, no further.
  const u8 last = bus_read8(layer0_line_scroll + 1 + 2 * 240);
  const u8 past = bus_read8(layer0_line_scroll + 1 + 2 * 241);
  frame();
  EXPECT_EQ(rd(line_effect_step), 1);
  EXPECT_EQ(bus_read8(layer0_line_scroll + 1 + 2 * 10), static_cast<u8>(0xFF + 2 * 31));
  EXPECT_EQ(bus_read8(layer0_line_scroll + 1 + 2 * 240), static_cast<u8>(last + 1 + 3 * 240));
  EXPECT_EQ(bus_read8(layer0_line_scroll + 1 + 2 * 241), past);
  EXPECT_EQ(rd(high_byte(next_scroll[0])) & 0x40, 0x40);
}

TEST_F(StageTask, BitSevenCutsTheFrameShortAndWithAJumpAddressStops) {
  start_running();
  on_fiber::run([] {
    wr(layer_speed(0), slot, u16{0x200});
    wr(stage_flow_flags, u8{0x80});
  });
  frame();
  EXPECT_EQ(rd(stage_progress), start_progress);
  EXPECT_EQ(rd(rank_time_counter), 1u);
  on_fiber::run([] { wr(display_jump_address, u32{0x123456}); });
  EXPECT_EXIT(frame(), testing::ExitedWithCode(3), "^68000 stopped: .*stack.* 02D9A2 \\(frame [0-9]+\\)\n$");
}

// The first stage's set-up draws the bomb panels of a player out of play from
// progress 0xFD on, the progress an unsigned word.
TEST(StageTaskSetUp, TheFirstStagesPanelsWaitForAProgressOf0xFD) {
  const std::pair<u16, bool> cases[] = {{0x00FC, false}, {0x00FD, true}, {0x8000, true}, {0xFFFF, true}};
  for (const auto& [progress, drawn] : cases) {
    SCOPED_TRACE(progress);
    GameRom rom;
    stage_rom::put_stage(rom, progress);
    on_fiber::start(rom);
    bus_write32(0x400E08, 0);
    on_fiber::run([] {
      wr(stage, u16{0});
      wr(stage_screen_count, u16{0});
      wr(ship_flags, p1_ship, u16{0});
      stage_task<version_us>(slot);
    });
    EXPECT_EQ(rd(stage_progress), progress);
    EXPECT_EQ(game_rom::text_cell(0x400E08) == 0xFD00071E, drawn);
  }
}

}  // namespace stage_flow_stage_task_test
