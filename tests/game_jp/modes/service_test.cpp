// The Japanese program's service mode and developers' tools on their own: the
// main loop's menu reaches each Japanese screen, which reads its table at the
// Japanese place and leaves through the Japanese reset (the settings read back
// from the EEPROM); the coin lines' option word read from the running
// program's ROM; the error screen's one call of the memory viewer and the
// region walk's end; a spawned type without routines in the Japanese runner;
// the colour editor's blank of 18 lines.
#include <gtest/gtest.h>

#include <string>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/game_rom.h"

namespace service_test {

using action_program::frames;
using action_program::run;
using game_rom::run_until;
using game_rom::text_cell;

constexpr u16 service = 0x0200;  // in0 bit 9, active low
constexpr u16 down = 0x02, shot = 0x10;

bool in_main_loop() {
  return ram_read16(task_slot_address(0)) == 0x8000 && ram_read16(task_slot_address(60)) == 0x803C;
}

// The layer offset table that only the Japanese reset points at.
bool japanese_reset_ran() { return (rd(scroll_offset_table_ptr) & 0xFFFFFFEFu) == 0x034548u; }

void ports(u16 p1) {
  board_memory.ports[0] = static_cast<u16>(~p1);
  board_memory.ports[1] = 0xFFFF;
}

void press(u16 p1, u16 held = service) {
  ports(held | p1);
  frames(2);
  ports(held);
  frames(2);
}

// The Japanese ROM's tables, and at the US places values that would show.
struct ServiceRom : GameRom {
  ServiceRom() : GameRom(version_jp) {
    for (u32 k = 0; k < 19; k++) {
      put16(0x03799E + 4 * k, static_cast<u16>(0x0C00 + 8 * k));
      put16(0x0379A0 + 4 * k, 0);
      put16(0x037A78 + 4 * k, 0x0C04);
    }
    for (u32 k = 0; k < 10; k++) {
      put16(0x03774E + 2 * k, static_cast<u16>(k));
      put16(0x037762 + 2 * k, static_cast<u16>(0x0400 + 4 * k));
      put16(0x03783C + 2 * k, 0x0600);
    }
    const char title[] = "JP";
    for (u32 k = 0; k < 3; k++) put8(0x038076 + k, static_cast<u8>(title[k]));
  }
};

struct Item {
  u32 downs;  // cursor 0, 4 or 8
  u32 held_frames;
  u32 cell;  // a cell that the Japanese screen writes from its own table or text
  u32 shown;
};

class JapaneseServiceMenu : public testing::TestWithParam<Item> {};

TEST_P(JapaneseServiceMenu, ReachesTheJapaneseScreenAndLeavesThroughTheJapaneseReset) {
  const Item item = GetParam();
  ServiceRom rom;
  rom.install_game();
  game_rom::start_jp_program();
  ASSERT_LT(run_until(in_main_loop, 2000), 2000u);
  ports(service);
  frames(122);
  ASSERT_EQ(rd(coin_handling_off), 0xFF00);  // the menu
  for (u32 k = 0; k < item.downs; k++) press(down);
  const u16 word_before = rd(settings_word);
  press(shot);
  frames(3);
  EXPECT_EQ(text_cell(item.cell), item.shown);
  if (item.downs == 1) press(shot);  // the settings: item 0, bit 0
  ports(0);
  frames(2);
  ports(service);
  frames(item.held_frames + 61 + 10);
  ports(0);
  ASSERT_LT(run_until(in_main_loop, 2000), 2000u);
  EXPECT_TRUE(japanese_reset_ran());
  EXPECT_EQ(rd(coin_handling_off), 0);
  // What the settings screen saved, read back by the reset.
  const u16 saved = item.downs == 1 ? word_before ^ 0x0001 : word_before;
  EXPECT_EQ(rd(settings_word), saved);
  EXPECT_EQ(board_memory.eeprom[4], saved);
}

INSTANTIATE_TEST_SUITE_P(Items, JapaneseServiceMenu,
                         testing::Values(Item{0, 60, 0x404C00, 0xC0000026u},  // the input test's first mark
                                         Item{1, 60, 0x404600, 0xC000001Eu},  // the settings' cursor mark
                                         Item{2, 120, 0x404090, 0x0000002Au}));  // the sound test's title

struct OptionCase {
  u16 option_word;  // at 0xCD24, option_set_index 0
  u32 coin_a, coin_b;  // the message ids printed for the coin fields
};

// The coin lines' texts by the option word, read from the Japanese program's
// own ROM (its copy of the US table is not there); coin A = 1, coin B = 2.
TEST(JapaneseSettingsScreen, PrintsTheCoinLinesByTheOptionWord) {
  for (const OptionCase c : {OptionCase{0x0010, 86 + 1, 96 + 2}, OptionCase{0x0011, 82 + 1, 92 + 2}}) {
    SCOPED_TRACE(c.option_word);
    GameRom rom(version_jp);
    rom.put16(0x00CD24, c.option_word);
    for (u32 id = 82; id <= 99; id++) rom.message(id, 0xC000, static_cast<i16>(0x0C00 + 8 * (id - 82)), "X");
    ports(0);
    action_program::start_jp(rom);
    run([] {
      wr(settings_word, u16{0x0090});
      settings_screen<version_jp>();
    });
    frames(2);
    for (u32 id = 82; id <= 99; id++) {
      if (id == 90 || id == 91) continue;  // the bits' own lines
      EXPECT_EQ(text_cell(0x404C00 + 8 * (id - 82)) != 0, id == c.coin_a || id == c.coin_b) << id;
    }
  }
}

// The start writes the word at player 2's ship record +4 with 3: its byte +4
// cleared beside the latches; the first frame without buttons frees the shot
// latch of item 0.
TEST(JapaneseSettingsScreen, TheStartClearsByteFourOfTheRecordWithTheLatches) {
  GameRom rom(version_jp);
  ports(0);
  action_program::start_jp(rom);
  run([] {
    ram_write16(0x10219C, 0xABCD);
    settings_screen<version_jp>();
  });
  frames(2);
  EXPECT_EQ(ram_read8(0x10219C), 0x00);
  EXPECT_EQ(ram_read8(0x10219D), 0x02);
}

// The error screen sets the viewer up on the saved a7 and runs it once: the
// address and its region's name from the Japanese region table.
TEST(JapaneseErrorScreen, RunsTheMemoryViewerOnceOnTheSavedAddress) {
  GameRom rom(version_jp);
  const std::string names[2] = {"LOW PART", "HIGH PART"};
  for (u32 k = 0; k < 2; k++) {
    for (u32 c = 0; c < 10; c++) {
      rom.put8(0x040ED8 + 14 * k + c, static_cast<u8>(c < names[k].size() ? names[k][c] : ' '));
      rom.put8(0x040E60 + 14 * k + c, static_cast<u8>('W'));
    }
    rom.put32(0x040ED8 + 14 * k + 10, k == 0 ? 0x10A000 : 0xFFFFFFFF);
    rom.put32(0x040E60 + 14 * k + 10, k == 0 ? 0x200000 : 0xFFFFFFFF);
  }
  ports(0);
  action_program::start_jp(rom);
  run([] {
    wr(memory_viewer_state, u16{0x8000});
    wr(memory_viewer_column, u16{5});
    wr(saved_registers[15], u32{0x10A000});
    error_screen<version_jp>();
  });
  EXPECT_EQ(rd(memory_viewer_state), 0x8000);
  EXPECT_EQ(rd(memory_viewer_address), 0x10A000u);
  EXPECT_EQ(rd(memory_viewer_column), 0);
  EXPECT_EQ(rd(memory_viewer_hold), 1);  // one call: the unchanged buttons counted once
  EXPECT_EQ(rd(memory_viewer_region), 1);
  const char shown[] = "HIGH PART ";
  for (u32 c = 0; c < 10; c++) EXPECT_EQ(text_cell(0x404120 + 0x100 * c), 0xC31FFFE0u + shown[c]) << c;
  const u32 digits[4] = {0x00, 0x10, 0xA0, 0x00};
  for (u32 b = 0; b < 4; b++) {
    const u32 cell = 0x40411C + 0x200 * b;
    for (u32 d = 0; d < 2; d++) {
      const u32 digit = (d == 0 ? digits[b] >> 4 : digits[b]) & 15;
      EXPECT_EQ(text_cell(cell + 0x100 * d), 0xC3000000u + (digit < 10 ? 0x10 + digit : 0x17 + digit)) << b;
    }
  }
}

// The table has no end mark: above every limit the walk stops at the last
// record that lies wholly in the program ROM, counted from the Japanese table.
TEST(JapaneseMemoryViewer, AnAddressAboveEveryLimitShowsTheLastRecordWhollyInRom) {
  GameRom rom(version_jp);
  const u32 last = (0x80000 - 0x040ED8) / 14 - 1;  // the test ROM's 512 KB
  const char name[] = "LAST      ";
  for (u32 c = 0; c < 10; c++) rom.put8(0x040ED8 + 14 * last + c, static_cast<u8>(name[c]));
  ports(0);
  action_program::start_jp(rom);
  run([] {
    wr(memory_viewer_address, u32{0xFFFFFF00});
    debug_memory_viewer<version_jp>();
  });
  EXPECT_EQ(rd(memory_viewer_region), last);
  for (u32 c = 0; c < 10; c++) EXPECT_EQ(text_cell(0x404120 + 0x100 * c), 0xC31FFFE0u + name[c]) << c;
}

// The spawner hands the Japanese runner a type that the type tables do not
// define: its count is read through the bus and the program goes on.
TEST(JapaneseSpawner, ATypeWithoutRoutinesStopsNothing) {
  GameRom rom(version_jp);
  rom.put32(rom.at(0x012756) + 8 * 0xC8, 0x00F00000);
  rom.put32(rom.at(0x01275A) + 8 * 0xC8, 0x00F00010);
  ports(0);
  action_program::start_jp(rom);
  const u32 slot = task_slot_address(7);
  for (u16 p2 : {u16{0}, u16{0x60}}) {  // set up, then bomb and C
    board_memory.ports[1] = static_cast<u16>(~p2);
    run([] {
      wr(debug_object_type, u16{0xC8});
      wr(debug_flags, static_cast<u8>(rd(debug_flags) | 0x04));
      run_debug_features<version_jp>();
    });
  }
  ASSERT_EQ(ram_read32(slot + 12), 0xC8010001u);
  run([=] { run_object<version_jp>(slot); });
  EXPECT_EQ(board_memory.last_unmapped_read, 0x00F00000u);
  run([=] { run_object<version_jp>(slot); });  // its update, if it lives, runs nothing
}

// The Japanese tools' set-up frame draws the cursor after the editor's screen
// (the US set-up does not): one sprite on a frame that shows it (frame_count &
// 15 below 4), at colour 1 and component 0.
TEST(JapaneseDebugTools, TheSetUpDrawsTheCursor) {
  GameRom rom(version_jp);
  ports(0);
  action_program::start_jp(rom);
  board_memory.ports[1] = 0xFFFF;
  run([] {
    wr(frame_count, u16{0});
    wr(sprite_write_pointer, rd(sprite_bank_start));
    wr(debug_flags, static_cast<u8>(rd(debug_flags) | 0x04));
    run_debug_features<version_jp>();
  });
  EXPECT_EQ(rd(sprite_write_pointer) - rd(sprite_bank_start), 16u);
}

// The Japanese stage select with bomb and shot held and an object type outside
// 1 to 5 does nothing and returns without the cursor (the US step ends with
// the cursor); on a frame that shows the cursor, no sprite is written.
TEST(JapaneseDebugTools, TheStageSelectOutsideTypes1To5DrawsNoCursor) {
  GameRom rom(version_jp);
  ports(0);
  action_program::start_jp(rom);
  for (u16 p2 : {u16{0}, u16{0x30}}) {  // set up, then bomb and shot
    board_memory.ports[1] = static_cast<u16>(~p2);
    run([] {
      wr(debug_object_type, u16{6});
      wr(stage, u16{0x77});
      wr(frame_count, u16{0});
      wr(sprite_write_pointer, rd(sprite_bank_start));
      wr(debug_flags, static_cast<u8>(rd(debug_flags) | 0x04));
      run_debug_features<version_jp>();
    });
  }
  EXPECT_EQ(rd(sprite_write_pointer), rd(sprite_bank_start));
  EXPECT_EQ(rd(stage), 0x77);
}

// The Japanese editor's block is 8 cells on 18 lines, from 0x40544C down to
// the line of colour 15 (0x405408), blanked when debug mode ends and by right
// after left; the line below it is left as it was.
TEST(JapaneseDebugTools, TheBlankReachesTheLineOfColour15) {
  for (const bool by_buttons : {false, true}) {
    GameRom rom(version_jp);
    ports(0);
    action_program::start_jp(rom);
    static bool debug_on;
    const auto frame = [](u16 p2, bool on) {
      board_memory.ports[1] = static_cast<u16>(~p2);
      debug_on = on;
      run([] {
        wr(debug_flags, static_cast<u8>(debug_on ? rd(debug_flags) | 0x04 : rd(debug_flags) & ~0x04));
        run_debug_features<version_jp>();
      });
    };
    frame(0, true);  // set up and drawn
    ASSERT_EQ(text_cell(0x405408), 0xFF000725u + 14);
    run([] { bus_write32(0x405404, 0x12345678); });
    if (by_buttons) {
      frame(0x04, true);  // left
      frame(0x08, true);  // then right
    } else {
      frame(0, false);
    }
    for (u32 c = 0; c < 8; c++) {
      EXPECT_EQ(text_cell(0x405408 + 0x100 * c), 0u) << by_buttons << " cell " << c;
      EXPECT_EQ(text_cell(0x40544C + 0x100 * c), 0u) << by_buttons << " cell " << c;
    }
    EXPECT_EQ(text_cell(0x405404), 0x12345678u) << by_buttons;
  }
}

}  // namespace service_test
