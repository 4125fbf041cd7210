// The join and continue helpers: the hold test of a waiting side, play resumed
// in a mode, the first extend thresholds, the title's messages and the busy
// loop before them, the clears of the game variables and the picture layers at
// the ends of their ranges, the group resumption and the division's cycle count.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_join_helpers_test {

using game_rom::text_cell;

class JoinHelpers : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 k = 0; k < 4; k++) rom.put32(0x006C68 + 4 * k, 0x01000000u * (k + 1) + k);
    rom.task_group(1, 3);  // slots 1-4
    // The title's messages print one character each, at their own places.
    for (u32 id = 0x30; id < 0x33; id++) {
      rom.message(id, 0xC100, static_cast<i16>(0x0200 + 0x10 * (id - 0x30)), std::string(1, static_cast<char>('A' + id - 0x30)));
    }
    rom.message(0, 0xC100, 0x0240, "D");
    on_fiber::start(rom);
  }
  GameRom rom;
};

struct Hold {
  u16 pending;
  u16 stage;
  u8 boss;
  u8 mode_flags;
  bool hold;
};

class EntryOnHold : public JoinHelpers, public testing::WithParamInterface<Hold> {};

TEST_P(EntryOnHold, HoldsForTheEntryTheLastBossAndTheStageClear) {
  const Hold h = GetParam();
  bool held = !h.hold;
  on_fiber::run([&] {
    wr(ships_entry_pending, h.pending);
    wr(stage, h.stage);
    wr(boss_flags, h.boss);
    wr(game_mode_flags, h.mode_flags);
    held = player_entry_on_hold();
  });
  EXPECT_EQ(held, h.hold);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryOnHold,
    testing::Values(Hold{1, 0, 0, 0, true}, Hold{0x8000, 2, 0, 0, true},
                    Hold{0, 4, 0x02, 0, true}, Hold{0, 4, 0x02, 0xFC, true},
                    Hold{0, 4, 0xFD, 0, false}, Hold{0, 0, 0x02, 0, false},
                    Hold{0, 3, 0x02, 0, false}, Hold{0, 1, 0, 0x01, true},
                    Hold{0, 1, 0, 0x02, true}, Hold{0, 1, 0, 0xFC, false},
                    Hold{0, 0, 0, 0, false}));

TEST_F(JoinHelpers, ResumePlayInModeSetsTheFlagsTheModeAndResumesTheGroup) {
  const u32 slot = task_slots.at(60);
  on_fiber::run([&] {
    for (u32 k = 1; k <= 5; k++) wr(task_status.of(task_slots.at(k)), u16(0xC000 | k));
    wr(player_flags, u16{0x0401});
    wr(objects_frozen, u16{1});
    wr(game_mode, u16{8});
    ram_write16(slot + 4, 0x1234);
    resume_play_in_mode<version_us>(slot, 7, 0x0030);
  });
  EXPECT_EQ(rd(player_flags), 0x0701);
  EXPECT_EQ(rd(game_mode), 7);
  EXPECT_EQ(ram_read16(slot + 4), 0);
  EXPECT_EQ(rd(objects_frozen), 0);
  for (u32 k = 1; k <= 4; k++) EXPECT_EQ(rd(task_status.of(task_slots.at(k))), 0x8000 | k) << k;
  EXPECT_EQ(rd(task_status.of(task_slots.at(5))), 0xC005);  // past the group
}

TEST_F(JoinHelpers, TheFirstExtendComesFromTheSettingsEntry) {
  for (u16 setting = 0; setting < 4; setting++) {
    on_fiber::run([&] {
      wr(difficulty, static_cast<u16>(0xFFF3 | setting << 2));
      init_p1_extend<version_us>();
      wr(difficulty, static_cast<u16>(setting << 2));
      init_p2_extend<version_us>();
    });
    const u32 expected = 0x01000000u * (setting + 1) + setting;
    EXPECT_EQ(rd(p1_next_extend), expected) << setting;
    EXPECT_EQ(rd(p2_next_extend), expected) << setting;
    EXPECT_EQ(rd(p1_extend_index), 4 * setting);
    EXPECT_EQ(rd(p2_extend_index), 4 * setting);
  }
}

struct TitleIds {
  u8 ids[3];
  std::vector<bool> printed;  // messages 0x30, 0x31, 0x32
  bool message0 = false;      // message 0 printed
};

class TitleMessages : public JoinHelpers, public testing::WithParamInterface<TitleIds> {};

TEST_P(TitleMessages, PrintsOneTwoOrThreeMessages) {
  const TitleIds t = GetParam();
  for (u32 k = 0; k < 3; k++) rom.put8(0x0033DA + k, t.ids[k]);
  rom.put8(0x0033DA + 3, 0x33);  // a fourth id is not read
  rom.message(0x33, 0xC100, 0x0250, "E");
  on_fiber::start(rom);
  on_fiber::run([] { print_title_messages(0x404800); });
  EXPECT_EQ(text_cell(0x404250), 0u);
  for (u32 k = 0; k < 3; k++) {
    const u32 place = 0x404200 + 0x10 * k;
    const u32 tall = 0xC1000000u | (0x1DA + 2 * ('A' + k));
    EXPECT_EQ(text_cell(place), t.printed[k] ? tall : 0u) << k;
  }
  EXPECT_EQ(text_cell(0x404240), t.message0 ? 0xC1000000u | (0x1DA + 2 * 'D') : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleMessages,
                         testing::Values(TitleIds{{0x30, 0, 0x32}, {true, false, false}},
                                         TitleIds{{0x30, 0x31, 0}, {true, true, false}},
                                         TitleIds{{0x30, 0x31, 0x32}, {true, true, true}},
                                         TitleIds{{0x31, 0x32, 0}, {false, true, true}},
                                         // A first id of 0 does not end the list: message 0 is printed.
                                         TitleIds{{0, 0x31, 0x32}, {false, true, true}, true},
                                         TitleIds{{0, 0, 0x32}, {false, false, false}, true}));

// The busy loop: moveq x2 8; N + 1 runs of moveq 4, P + 1 passes of move.l
// Dn,Dn x2 8 + dbra 10 with the last dbra's fall-through 14, the step's move.l
// 4, andi.l 16, subq.w 4, andi.w 8, add.l 8, move.l 4 = 44 + dbra 10; the last
// run's dbra 14; rts 16. So 28 + (N + 1) x (62 + 18 x (P + 1)) cycles, and the cell value
// stepped N + 1 times, one cell back within its row's first 64 bytes.
struct Walk {
  u16 inner;  // P
  u16 outer;  // N
  u32 value;
  u64 cycles;
  u32 stepped;
};

class WalkTileBlock : public JoinHelpers, public testing::WithParamInterface<Walk> {};

TEST_P(WalkTileBlock, TakesItsFixedTimeAndStepsTheCellValue) {
  const Walk w = GetParam();
  u64 cycles = 0;
  u32 stepped = 0;
  on_fiber::run([&] {
    const u64 start = m68k_clock();
    stepped = walk_tile_block(w.inner, w.outer, w.value);
    cycles = m68k_clock() - start;
  });
  EXPECT_EQ(cycles, w.cycles);
  EXPECT_EQ(stepped, w.stepped);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkTileBlock,
                         testing::Values(Walk{6, 1, 0x00000008, 404, 0x00000000},   // the title's call
                                         Walk{0, 0, 0x00000008, 108, 0x00000004},
                                         Walk{14, 0, 0x00000000, 360, 0x0000003C},  // wraps to the sixteenth cell
                                         Walk{0, 0, 0x00004148, 108, 0x00004104},   // bit 6 lost
                                         Walk{0, 0, 0x00010008, 108, 0x00020004})); // the high word doubled

TEST_F(JoinHelpers, ClearGameVariablesKeepsTheModeAndThePaletteBuffers) {
  on_fiber::run([] {
    for (u32 a = 0x1018E8; a < 0x108900; a += 2) ram_write16(a, 0xA5A5);
    clear_game_variables();
  });
  EXPECT_EQ(rd(game_mode), 0xA5A5);
  EXPECT_EQ(rd(as<u16>(game_mode_flags)), 0xA5A5);
  EXPECT_EQ(rd(player_flags), 0);
  EXPECT_EQ(ram_read16(palette_image.address - 2), 0);
  EXPECT_EQ(ram_read16(palette_image.address), 0xA5A5);
  for (u32 a = player_flags.address; a < palette_image.address; a += 2) {
    ASSERT_EQ(ram_read16(a), 0) << std::hex << a;
  }
}

TEST_F(JoinHelpers, ClearPictureLayersClearsTheBlockButLosesTheCellPastTheLayer) {
  const u32 unmapped_before = board_memory.unmapped_writes;
  on_fiber::run([] {
    for (u32 k = 0; k < 0x4000; k++) board_memory.vram[2][k] = 0x7777;
    for (u32 k = 0; k < 0x4000; k++) board_memory.vram[0][k] = board_memory.vram[1][k] = 0x5555;
    wr(scroll_steps[0], u16{0x1234});
    clear_picture_layers();
  });
  // Run 0 from 0x404100 to 0x407F00 (and the lost cell), run 1 from 0x4040FC to
  // 0x407FFC, run 60 from 0x404010: column 0 below row 0 and columns 4-63.
  for (u32 a : {0x404100u, 0x407F00u, 0x4040FCu, 0x407FFCu, 0x404010u, 0x407F10u}) {
    EXPECT_EQ(text_cell(a), 0u) << std::hex << a;
  }
  // Columns 1-3 and the first cell of column 0 (where the lost cell would wrap to).
  for (u32 a : {0x404000u, 0x40400Cu, 0x404104u, 0x407F0Cu}) {
    EXPECT_EQ(text_cell(a), 0x77777777u) << std::hex << a;
  }
  EXPECT_EQ(board_memory.unmapped_writes - unmapped_before, 2u);  // the lost cell's two words
  for (u32 map : {0x200000u, 0x300000u}) {
    EXPECT_EQ(bus_read32(map), 0u);
    EXPECT_EQ(bus_read32(map + 4092), 0u);
  }
  EXPECT_EQ(rd(scroll_steps[0]), 0);
}

TEST_F(JoinHelpers, BlanksTheRaisedCreditsAndTheTextBlock) {
  on_fiber::run([] {
    for (u32 k = 0; k < 0x4000; k++) board_memory.vram[2][k] = 0x7777;
    clear_credits_right();
    clear_text_block_400868();
  });
  // 2 runs of 13 cells from 0x400910; 10 runs of 15 from 0x400868.
  for (u32 a : {0x400910u, 0x40090Cu, 0x400910u + 12 * 0x100, 0x400868u, 0x400868u - 36 + 14 * 0x100}) {
    EXPECT_EQ(text_cell(a), 0u) << std::hex << a;
  }
  for (u32 a : {0x400908u, 0x400910u + 13 * 0x100, 0x400868u - 40, 0x400868u + 15 * 0x100}) {
    EXPECT_EQ(text_cell(a), 0x77777777u) << std::hex << a;
  }
}

struct Division {
  u32 dividend;
  u32 divisor;
  u32 cycles;
};

TEST(DivuCycles, CountsTheDivisionsSteps) {
  const Division cases[] = {{100, 0, 0},        {0x20000, 2, 10},          {0, 1, 136},
                            {0xFFFF, 1, 106},   {1000, 132, 132},          {0x10000, 2, 134},
                            {0xFFFEFFFF, 0xFFFF, 76}, {0xFFFF, 0xFFFF, 136}, {1000, 0x10084, 132}};
  for (const Division& d : cases) EXPECT_EQ(divu_cycles(d.dividend, d.divisor), d.cycles) << d.dividend;
}

}  // namespace modes_join_helpers_test
