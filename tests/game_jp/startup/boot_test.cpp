// The Japanese program's boot from its reset vector to its main loop, against
// a synthetic Japanese program ROM.
#include <gtest/gtest.h>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "game_jp/startup/startup_jp.h"
#include "board/romset.h"
#include "support/game_rom.h"
#include "support/rom_forge.h"

namespace boot_test {

using game_rom::run_until;

bool in_main_loop() {
  return ram_read16(task_slot_address(0)) == 0x8000 && ram_read16(task_slot_address(60)) == 0x803C;
}

// A tall character's lower cell: code 2c + 0x1DA under the message's attribute.
u32 tall(u16 attribute, char c) { return u32{attribute} << 16 | static_cast<u16>(2 * c + 0x1DA); }

class JapaneseBoot : public testing::Test {
 protected:
  void SetUp() override {
    rom.message(134, 0xC200, 0x0010, "SUM");
    rom.message(16, 0xC300, 0x0020, "P");
    rom.message(17, 0xC300, 0x0030, "Q");
  }
  void start(bool good_sum = true) {
    if (good_sum) {
      rom.install_game();
    } else {
      rom.put16(0x034164, static_cast<u16>(rom.sum() + 1));
      rom.install_as_is();
    }
    game_rom::start_jp_program();
  }
  GameRom rom{version_jp};
};

TEST_F(JapaneseBoot, ShowsMessageSeventeenAndEntersItsMainLoopAfter601Frames) {
  start();
  bool shown = false, us_line_shown = false;
  const u32 frames = run_until(
      [&] {
        shown = shown || game_rom::text_cell(0x403FF8 + 0x30) == tall(0xC300, 'Q');
        us_line_shown = us_line_shown || game_rom::text_cell(0x403FF8 + 0x20) == tall(0xC300, 'P');
        return in_main_loop();
      },
      2000);
  ASSERT_TRUE(in_main_loop());
  EXPECT_TRUE(shown);
  EXPECT_FALSE(us_line_shown);
  EXPECT_EQ(rd(vblank_count), 601);
  EXPECT_EQ(rd(frame_count), 0);
  EXPECT_GT(frames, 601u);
  // Task 60 begins the attract cycle: mode 0's one run ends five frames (its
  // own wait and the four of clearing the palettes) before the pass ends.
  for (u16 k = 1; k <= 5; k++) {
    m68k_run_frame();
    EXPECT_EQ(rd(frame_count), 0);
  }
  // The ranking's first run clears the palettes too: its pass spans five frames.
  for (u16 k = 1; k <= 5; k++) {
    m68k_run_frame();
    EXPECT_EQ(rd(frame_count), 1);
  }
  // Then the main loop goes on a frame at a time through the Japanese task table.
  for (u16 k = 1; k <= 5; k++) {
    m68k_run_frame();
    EXPECT_EQ(rd(frame_count), k + 1);
  }
  EXPECT_EQ(rd(game_mode), mode_ranking);
}

TEST_F(JapaneseBoot, AWrongSumRestartsEvery113Frames) {
  start(false);
  u32 restarts = 0;
  u16 peak = 0, last = 0;
  for (u32 frame = 0; frame < 700; frame++) {
    m68k_run_frame();
    ASSERT_FALSE(in_main_loop());
    const u16 count = rd(vblank_count);
    if (count < last) restarts++;
    if (count > peak) peak = count;
    last = count;
  }
  EXPECT_GE(restarts, 2u);
  EXPECT_EQ(peak, 112);  // 113 waits, the first taking the boot's own frame end
  EXPECT_EQ(game_rom::text_cell(0x404010), 0xC2000033u);  // 'S' of message 134
}

TEST_F(JapaneseBoot, ASumWordAtTheUsPlaceCountsInTheSum) {
  rom.install_game();
  rom.put16(0x034256, 0x1234);  // a byte of the program like any other
  start(false);
  rom.store_sum();
  rom.install_as_is();
  game_rom::start_jp_program();
  run_until(in_main_loop, 2000);
  EXPECT_TRUE(in_main_loop());
}

// Bit 1 of the settings word (flip) picks the second of the two scroll offset tables.
TEST_F(JapaneseBoot, TheFlipBitPicksTheScrollOffsetTable) {
  for (const bool flip : {false, true}) {
    start();
    // The settings block as the EEPROM holds it: count, sum, counter, then the words.
    const u16 settings = flip ? 0x0002 : 0x0000;
    board_memory.eeprom[0] = 12;
    board_memory.eeprom[1] = settings;
    board_memory.eeprom[4] = settings;
    for (u32 w = 5; w < 10; w++) board_memory.eeprom[w] = 0;
    m68k_run_frame();
    EXPECT_EQ(rd(scroll_offset_table_ptr), flip ? 0x034568u : 0x034558u) << flip;
    EXPECT_EQ(rd(screen_not_flipped), flip ? 0x00 : 0xFF);
  }
}

TEST_F(JapaneseBoot, TheCoinageComesFromTheJapaneseCopyOfTheOptionTable) {
  rom.put16(0x00CD24, 4);  // the second coinage pair of each slot
  start();
  // A US copy with another first word plays no part.
  static const u8 us_options[8] = {0, 8, 0, 0, 0, 0, 0, 0};
  const RomTable kept = program_tables_us.rom_00CD24;
  program_tables_us.rom_00CD24 = RomTable{us_options, sizeof us_options, 0x00CD24};
  m68k_run_frame();
  program_tables_us.rom_00CD24 = kept;
  // Slot A's setting k takes k + 1 coins for k + 2 credits, slot B's k + 2 for
  // 1; the first word moves both one setting on.
  const u32 a = ((rd(options_low) >> 4) & 3) + 1;
  const u32 b = ((rd(options_low) >> 6) & 3) + 1;
  ASSERT_LT(a, 4u);
  ASSERT_LT(b, 4u);
  EXPECT_EQ(rd(coin_a_coins), a + 1);
  EXPECT_EQ(rd(coin_a_credits), a + 2);
  EXPECT_EQ(rd(coin_b_coins), b + 2);
  EXPECT_EQ(rd(coin_b_credits), 1);
}

// The same ROM data at the US places and at their Japanese images boot alike:
// the boot screen (messages 16 and 17 with one text) up to the main loop.
TEST(JapaneseBootTwin, BootsAsTheUsProgramDoesUpToTheMainLoop) {
  struct Run {
    std::vector<u16> ram;
    u64 hash;
    u64 clock;
    u32 frames;
  } runs[2];
  for (const int v : {version_us, version_jp}) {
    GameRom rom(v);
    rom.message(0, 0xC500, 0x0100, "AB");
    rom.message(16, 0xC300, 0x0020, "LINE");
    rom.message(17, 0xC300, 0x0020, "LINE");
    rom.install_game();
    if (v == version_us) game_rom::start_us_program();
    else game_rom::start_jp_program();
    Run& r = runs[v];
    r.frames = 0;
    for (; r.frames < 2000; r.frames++) {
      if (rd(vblank_count) == 600) break;  // the boot screen's last wait
      m68k_run_frame();
    }
    // The one work-RAM cell that holds a ROM address: the scroll offset table's.
    if (v == version_us) wr(scroll_offset_table_ptr, rom_address<version_jp>(rd(scroll_offset_table_ptr)));
    for (u32 a = 0x100000; a < 0x110000; a += 2) r.ram.push_back(ram_read16(a));
    r.hash = board_hash_state();
    r.clock = m68k_clock();
  }
  EXPECT_EQ(runs[0].frames, runs[1].frames);
  EXPECT_EQ(runs[0].clock, runs[1].clock);
  EXPECT_EQ(runs[0].hash, runs[1].hash);
  for (u32 k = 0; k < runs[0].ram.size(); k++)
    EXPECT_EQ(runs[0].ram[k], runs[1].ram[k]) << std::hex << 0x100000 + 2 * k;
}

// The US boot is what it was before the frame routines took their version.
TEST(UsBoot, TheBoardStateAfter700FramesIsUnchanged) {
  GameRom rom;
  rom.message(134, 0xC200, 0x0010, "SUM");
  rom.message(16, 0xC200, 0x0010, "LINE");
  rom.message(17, 0xC200, 0x0010, "LINE");
  rom.install_game();
  game_rom::start_us_program();
  for (u32 k = 0; k < 700; k++) m68k_run_frame();
  EXPECT_EQ(board_hash_state(), 0x366080ea7e502df0ull);
}

// The Japanese program as the host starts it: its data read from a forged
// set, the US copies never made (a read of one would stop it), through its boot
// and the thousands of frames of its attract cycle, the demonstration game
// among them, and of a game played.
TEST(JapaneseProgram, RunsFromItsSetWithoutTheUsCopies) {
  forge::TempDir dir;
  GameRom rom(version_jp);
  game_rom::put_aim_tables(rom);
  rom.message(17, 0xC300, 0x0030, "Q");
  forge::write_jp_program_set(dir.path(), rom.bytes, rom.at(0x034256));
  ASSERT_EQ(romset_load_set(dir.path().c_str(), version_jp), nullptr);
  m68k_program_descriptors[version_jp] = game_program_descriptor(version_jp);
  m68k_set_slowdown(0);
  m68k_set_frame_phase(0);
  m68k_set_frame_hook(nullptr);
  ASSERT_EQ(m68k_start_program(), nullptr);
  auto us_copies_empty = [] {
    for (u32 k = 0; k < program_table_count; k++)
      if (program_table_list_us[k].table->data != nullptr) return false;
    return true;
  };
  ASSERT_TRUE(us_copies_empty());
  run_until(in_main_loop, 2000);
  ASSERT_TRUE(in_main_loop());
  EXPECT_EQ(rd(vblank_count), 601);
  // Round the cycle: the demonstration game, then the ranking again.
  bool demo = false, round = false;
  for (u32 k = 0; k < 8000 && !round; k++) {
    m68k_run_frame();
    demo = demo || rd(game_mode) == mode_demo_play;
    round = demo && rd(game_mode) == mode_ranking;
  }
  EXPECT_TRUE(round);

  // Then a game: coins (at most five make a credit), player 1's start, a shot
  // to choose the ship, and thousands of frames of play with the shot held
  // and let go.
  auto press = [](u16 bits, u32 frames) {
    for (u32 k = 0; k < 2 * frames; k++) {
      board_memory.ports[0] = static_cast<u16>(k < frames ? ~bits : 0xFFFF);
      m68k_run_frame();
    }
  };
  for (int k = 0; k < 6; k++) press(0x0100, 1);
  press(0x0080, 10);
  run_until([] { return rd(game_mode) == mode_ship_select; }, 100);
  ASSERT_EQ(rd(game_mode), mode_ship_select);
  u32 play_frames = 0;
  for (u32 k = 0; k < 1000; k++) {
    press(0x0010, 4);
    const u16 mode = rd(game_mode);
    play_frames += mode == mode_p1_waiting || mode == mode_p2_waiting ? 8 : 0;
  }
  EXPECT_GT(play_frames, 6000u);
  EXPECT_TRUE(us_copies_empty());
}

}  // namespace boot_test
