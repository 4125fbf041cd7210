// The developers' debug features with scripted ports, one call a frame: the
// editor's area blanked once when debug mode ends, the memory viewer's switch,
// the object spawner, the stage skip, the object type, and the colour
// editor's limits, also past the end of palette RAM.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_debug_features_test {

using game_rom::text_cell;

enum : u8 { up = 0x01, down = 0x02, left = 0x04, right = 0x08, shot = 0x10, bomb = 0x20, button_c = 0x40, start = 0x80 };

class DebugFeatures : public testing::Test {
 protected:
  void SetUp() override {
    rom.task_group(7, 20);
    rom.put16(0x035F3C, 5);   // red
    rom.put16(0x035F3E, 10);  // green
    rom.put16(0x035F40, 0);   // blue
    on_fiber::start(rom);
    on_fiber::run([] {
      wr(debug_flags, u8{0x04});
      wr(frame_count, u16{1});
      wr(sprite_write_pointer, u32{0x504000});
    });
  }
  // One frame: player 2's buttons and player 1's start on the ports.
  static void frame(u8 p2, bool p1_start = false) {
    board_memory.ports[0] = p1_start ? 0xFF7F : 0xFFFF;
    board_memory.ports[1] = static_cast<u16>(~p2);
    on_fiber::run([] {
      run_debug_features<version_us>();
      wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    });
  }
  // A press: its frame, then a frame with nothing held.
  static void press(u8 p2, bool p1_start = false) {
    frame(p2, p1_start);
    frame(0, p1_start);
  }
  static u32 objects_started() {
    u32 n = 0;
    for (u32 k = 7; k <= 27; k++) n += (ram_read16(task_slot_address(k)) & 0x8000) != 0;
    return n;
  }
  GameRom rom;
};

TEST_F(DebugFeatures, DebugModeOffBlanksTheEditorsAreaOnce) {
  frame(0);  // set up and drawn
  EXPECT_EQ(rd(editor_ready) & 0x80, 0x80);
  EXPECT_EQ(text_cell(0x405440), 0xFF000725u);
  EXPECT_EQ(text_cell(0x405540 - 4 * 14), 0xC1000026u);  // F beside the 15th swatch
  on_fiber::run([] { wr(debug_flags, u8{0}); });
  frame(0);
  EXPECT_EQ(text_cell(0x405440), 0u);
  EXPECT_EQ(text_cell(0x40544C - 4 * 16 + 7 * 0x100), 0u);
  EXPECT_EQ(rd(editor_ready) & 0x80, 0);
  on_fiber::run([] { bus_write32(0x405440, 0x12345678); });
  frame(0);
  EXPECT_EQ(text_cell(0x405440), 0x12345678u);
}

// The editor's fifteen lines: a swatch cell each and its digit 1-9, A-F beside
// it, four bytes a line down from 0x405440, and nothing on a sixteenth.
TEST_F(DebugFeatures, TheEditorsScreenHasFifteenSwatchLines) {
  frame(0);
  for (u32 n = 0; n < 15; n++) {
    const u32 line = 0x405440 - 4 * n;
    EXPECT_EQ(text_cell(line), 0xFF000725u + n) << n;
    EXPECT_EQ(text_cell(line + 0x100), 0xC1000000u + (n < 9 ? 0x11 + n : 0x21 + n - 9)) << n;
  }
  EXPECT_EQ(text_cell(0x405440 - 4 * 15), 0u);
  EXPECT_EQ(text_cell(0x405540 - 4 * 15), 0u);
}

TEST_F(DebugFeatures, TheViewerSwitchesOnAllFourDirectionsWithinOneWindow) {
  on_fiber::run([] { bus_write32(0x404120, 0x12345678); });
  frame(0);  // frame 1: the editor's set-up
  // Frames 2-4 and the check at 4: on.
  frame(up | down);
  frame(left);
  frame(right);
  EXPECT_EQ(rd(ram_editor_on) & 1, 1);
  // Split over two windows (frames 7 and 9): nothing.
  frame(0);
  frame(0);
  frame(up | down | left);
  frame(0);
  frame(right);
  EXPECT_EQ(rd(ram_editor_on) & 1, 1);
  // The viewer runs and shows its region's name there (the test ROM's empty record).
  EXPECT_EQ(text_cell(0x404120), 0xC31FFFE0u);
  // The next window with all four: off, and the viewer's area blanked.
  frame(up | down | left | right);
  frame(0);
  frame(0);
  frame(0);
  EXPECT_EQ(rd(ram_editor_on) & 1, 0);
  EXPECT_EQ(text_cell(0x404120), 0u);
}

TEST_F(DebugFeatures, TheSpawnerStartsTheTypeOncePerPressAndRepeatsAfter40Frames) {
  frame(0);
  on_fiber::run([] { wr(debug_object_type, u16{0x33}); });
  frame(bomb | button_c);
  EXPECT_EQ(objects_started(), 1u);
  const u32 slot = task_slot_address(7);
  EXPECT_EQ(ram_read32(slot + 4), 0u);
  EXPECT_EQ(ram_read32(slot + 8), 0x00000800u);
  EXPECT_EQ(ram_read32(slot + 12), 0x33010001u);
  for (u32 k = 0; k < 50; k++) frame(bomb | button_c);
  EXPECT_EQ(objects_started(), 1u);  // held without a direction
  frame(bomb | button_c | up);       // a change: one more
  EXPECT_EQ(objects_started(), 2u);
  for (u32 k = 0; k < 40; k++) frame(bomb | button_c | up);
  EXPECT_EQ(objects_started(), 2u);
  for (u32 k = 0; k < 3; k++) frame(bomb | button_c | up);
  EXPECT_EQ(objects_started(), 5u);
  // Type 0 starts nothing.
  on_fiber::run([] { wr(debug_object_type, u16{0}); });
  press(bomb | button_c);
  EXPECT_EQ(objects_started(), 5u);
}

TEST_F(DebugFeatures, TheStageSkipSetsTheStageBeforeTheClearAndOnlyForTypes1To5) {
  frame(0);
  for (u16 type : {u16{0}, u16{1}, u16{2}, u16{3}, u16{5}, u16{6}, u16{0xFF}}) {
    on_fiber::run([type] {
      wr(debug_object_type, type);
      wr(stage, u16{0x77});
      wr(game_mode_flags, u8{0});
      wr(score_display_enabled, u16{0});
      wr(stage_start_hold, u16{1});
    });
    press(bomb | shot);
    const bool skip = type >= 1 && type <= 5;
    EXPECT_EQ(rd(stage), skip ? static_cast<u16>(type - 2) : 0x77) << type;
    EXPECT_EQ(rd(game_mode_flags) & 0x01, skip ? 1 : 0) << type;
    EXPECT_EQ(rd(score_display_enabled), skip ? 1 : 0) << type;
    EXPECT_EQ(rd(stage_start_hold), skip ? 0 : 1) << type;
  }
}

TEST_F(DebugFeatures, TheObjectTypeWrapsAndBothDirectionsChangeNothing) {
  frame(0);
  on_fiber::run([] { wr(debug_object_type, u16{0xFF}); });
  press(up, true);
  EXPECT_EQ(rd(debug_object_type), 0);
  EXPECT_EQ(text_cell(0x405A4C), 0xC3000010u);
  press(down, true);
  EXPECT_EQ(rd(debug_object_type), 0xFF);
  EXPECT_EQ(text_cell(0x405B4C), 0xC3000026u);
  on_fiber::run([] { bus_write32(0x405A4C, 0x12345678); });
  press(up | down, true);
  EXPECT_EQ(rd(debug_object_type), 0xFF);
  EXPECT_EQ(text_cell(0x405A4C), 0x12345678u);
}

TEST_F(DebugFeatures, TheEditorStopsAtEachLimit) {
  frame(0);
  press(button_c | left);  // palette 0
  EXPECT_EQ(rd(editor_palette), 0);
  on_fiber::run([] { wr(editor_palette, u16{0xFF}); });
  press(button_c | right);
  EXPECT_EQ(rd(editor_palette), 0xFF);
  press(button_c | left);
  EXPECT_EQ(rd(editor_palette), 0xFE);
  on_fiber::run([] { wr(editor_palette, u16{3}); });
  press(up);  // index 1
  EXPECT_EQ(rd(editor_colour_index), 1);
  for (u32 k = 0; k < 16; k++) press(down);
  EXPECT_EQ(rd(editor_colour_index), 15);
  press(left);  // component 0
  EXPECT_EQ(rd(editor_component), 0);
  for (u32 k = 0; k < 3; k++) press(right);
  EXPECT_EQ(rd(editor_component), 2);
  // Blue (shift 0): 0 and 31 are the ends; bomb with down at 0 tries up next.
  const u32 entry = 3 * 16 + 15;
  on_fiber::run([] { wr(editor_colour_value, u16{0x7C00}); });
  press(bomb | down);
  EXPECT_EQ(rd(editor_colour_value), 0x7C00);
  press(bomb | down | up);
  EXPECT_EQ(rd(editor_colour_value), 0x7C01);
  EXPECT_EQ(board_memory.palette_ram[entry], 0x7C01);
  EXPECT_EQ(board_memory.palette_ram[127 * 16 + 15], 0x7C01);
  on_fiber::run([] { wr(editor_colour_value, u16{0x001F}); });
  press(bomb | up);
  EXPECT_EQ(rd(editor_colour_value), 0x001F);
  press(bomb | down);
  EXPECT_EQ(rd(editor_colour_value), 0x001E);
  // Green (shift 10) at 31.
  press(left);
  on_fiber::run([] { wr(editor_colour_value, u16{0x7C00}); });
  press(bomb | up);
  EXPECT_EQ(rd(editor_colour_value), 0x7C00);
}

// Button C with start picks colours 15 down to 1 of the palette from the ROM's
// base palettes; colour 0 is not one of them.
TEST_F(DebugFeatures, ButtonCWithStartPicksColoursFifteenToOne) {
  for (u32 i = 0; i < 16; i++) rom.put16(0x070000 + 32 * 3 + 2 * i, static_cast<u16>(0x0100 + i));
  on_fiber::start(rom);
  on_fiber::run([] {
    wr(debug_flags, u8{0x04});
    wr(frame_count, u16{1});
    wr(sprite_write_pointer, u32{0x504000});
  });
  frame(0);
  on_fiber::run([] { wr(editor_palette, u16{3}); });
  for (u32 i = 0; i < 16; i++) board_memory.palette_ram[3 * 16 + i] = 0x1111;
  press(button_c | start);
  EXPECT_EQ(board_memory.palette_ram[3 * 16], 0x1111);
  for (u32 i = 1; i < 16; i++) EXPECT_EQ(board_memory.palette_ram[3 * 16 + i], 0x0100 + i) << i;
  EXPECT_EQ(rd(editor_colour_index), 1);
}

TEST_F(DebugFeatures, PalettesPastPaletteRamReachNoEntry) {
  frame(0);
  for (u32 k = 0; k < 0x800; k++) board_memory.palette_ram[k] = 0x1111;
  on_fiber::run([] {
    wr(editor_palette, u16{200});
    wr(editor_colour_value, u16{0x0000});
  });
  const u32 writes = board_memory.unmapped_writes;
  frame(bomb | up);  // red, the first component
  EXPECT_EQ(rd(editor_colour_value), 0x0020);
  EXPECT_EQ(board_memory.unmapped_writes - writes, 1u);
  EXPECT_EQ(board_memory.last_unmapped_write, 0xA08000u + 200 * 32 + 2);
  for (u32 k = 0; k < 0x800; k++) {
    if (k == 127 * 16 + 1) continue;  // the swatch palette still shows it
    ASSERT_EQ(board_memory.palette_ram[k], 0x1111) << k;
  }
  EXPECT_EQ(board_memory.palette_ram[127 * 16 + 1], 0x0020);
}

// From the debug buttons through the frame's credits routine and the stage
// clear task to the next stage: type k continues at area k of the loop, type
// 1 from the stage -1 the skip leaves before the sequence.
class StageSkipEndToEnd : public DebugFeatures, public testing::WithParamInterface<u16> {};

TEST_P(StageSkipEndToEnd, ContinuesAtTheChosenArea) {
  const u16 type = GetParam();
  constexpr u32 range_table = 0x050000;  // a fade over one harmless row
  rom.task_group(59, 0);
  for (u32 k = 0; k < 5; k++) rom.put32(0x035236 + 4 * k, range_table);
  for (u32 k = 0; k < 4; k++) rom.put32(range_table + 4 * k, 0x00010000);
  on_fiber::start(rom);
  on_fiber::run([] {
    wr(debug_flags, u8{0x04});
    wr(sprite_write_pointer, u32{0x504000});
    wr(player_flags, u16{0});
    wr(game_mode_flags, u8{0});
    wr(game_mode_flags_2, u8{0});
    wr(stage, u16{3});
    wr(loop, u16{0});
    wr(ship_flags, p1_ship, ship_in_play);
    wr(ship_flags, p2_ship, ship_in_play);
  });
  frame(0);
  on_fiber::run([type] { wr(debug_object_type, type); });
  frame(bomb | shot);
  EXPECT_EQ(rd(stage), static_cast<u16>(type - 2));
  const u32 task59 = task_slot_address(59);
  on_fiber::run([] { run_credits_and_start<version_us>(); });
  ASSERT_NE(ram_read16(task59) & task_in_use, 0);
  u32 n = 0;
  for (; (ram_read16(task59) & task_in_use) != 0 && n < 4000; n++) {
    on_fiber::run([=] {
      wr(sprite_write_pointer, u32{0x504000});
      stage_clear_task<version_us>(task59);
    });
  }
  EXPECT_LT(n, 4000u);
  EXPECT_EQ(rd(stage), type - 1);
  EXPECT_EQ(rd(loop), 0);
  EXPECT_EQ(rd(game_mode_flags) & 0x03, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, StageSkipEndToEnd, testing::Values(u16{1}, u16{3}, u16{5}));

}  // namespace modes_debug_features_test
