// The vblank interrupt: scroll, palette upload, inputs and their switch bytes,
// the service count and the counters, with a program that only waits.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace startup_vblank_test {

void waiting_body() {
  for (;;) wait_for_vblank<version_us>();
}

class Vblank : public testing::Test {
 protected:
  void SetUp() override {
    rom.install_game();
    game_rom::start_body(&waiting_body);
    m68k_run_frame();
  }
  GameRom rom;
};

// One scroll position and its step, before and after a vblank.
struct ScrollCase {
  u16 step, position, step_after, position_after;
};

class VblankScroll : public Vblank, public testing::WithParamInterface<ScrollCase> {};

TEST_P(VblankScroll, TheStepsWholePixelsMoveThePositionWithinNineBits) {
  const ScrollCase c = GetParam();
  ram_write16(0x1013C0, c.step);
  ram_write16(0x1013B4, c.position);
  m68k_run_frame();
  EXPECT_EQ(ram_read16(0x1013C0), c.step_after);
  EXPECT_EQ(ram_read16(0x1013B4), c.position_after);
}

INSTANTIATE_TEST_SUITE_P(Steps, VblankScroll,
                         testing::Values(ScrollCase{0x0050, 0x01FF, 0x0010, 0x0000},
                                         ScrollCase{0xFFC0, 5, 0, 4}, ScrollCase{0x0003, 7, 3, 7}));

// The six positions each take their own step, and the word after the steps is
// none of them.
TEST_F(Vblank, EachOfTheSixPositionsTakesItsOwnStep) {
  for (u32 k = 0; k < 6; k++) {
    ram_write16(0x1013B4 + 2 * k, 0);
    ram_write16(0x1013C0 + 2 * k, static_cast<u16>(0x40 * (k + 1)));
  }
  ram_write16(0x1013CC, 0x0FC0);
  m68k_run_frame();
  for (u32 k = 0; k < 6; k++) {
    EXPECT_EQ(ram_read16(0x1013B4 + 2 * k), k + 1) << k;
    EXPECT_EQ(ram_read16(0x1013C0 + 2 * k), 0) << k;
  }
  EXPECT_EQ(ram_read16(0x1013CC), 0x0FC0);
}

TEST_F(Vblank, TheScrollRegistersGetThePositionsOfTheFrameBeforePlusTheOffsets) {
  wr(scroll_offset_table_ptr, u32{0x03464A});
  ram_write16(0x1013B4, 0x0040);  // layer 0 x
  ram_write16(0x1013BC, 0x0007);  // layer 2 x
  m68k_run_frame();
  EXPECT_EQ(board_memory.layer_ctrl[0][0], 0x0010);  // latch still 0
  m68k_run_frame();
  EXPECT_EQ(board_memory.layer_ctrl[0][0], 0x0050);
  EXPECT_EQ(board_memory.layer_ctrl[0][1], 0x0011);
  EXPECT_EQ(board_memory.layer_ctrl[2][0], 0x0007 + 0x14);
}

TEST_F(Vblank, MarkedPaletteRowsAreUploadedAndTheirMarksCleared) {
  for (u32 w = 0; w < 0x800; w++) ram_write16(palette_image.at(2 * w), static_cast<u16>(w + 1));
  ram_write32(0x101728, 0x80000001);  // rows 63 and 32
  ram_write32(0x101734, 0x00000001);  // the long after the four masks
  m68k_run_frame();
  EXPECT_EQ(ram_read32(0x101728), 0u);
  EXPECT_EQ(ram_read32(0x101734), 1u);
  for (u32 w = 0; w < 0x800; w++) {
    const u32 row = w / 16;
    ASSERT_EQ(board_memory.palette_ram[w], row == 32 || row == 63 ? w + 1 : 0) << w;
  }
}

TEST_F(Vblank, NothingPressedLeavesTheSwitchBytesClear) {
  m68k_run_frame();
  EXPECT_EQ(rd(p1_inputs), 0);
  EXPECT_EQ(rd(p2_inputs) & ~0x0800, 0);  // bit 11 is the EEPROM's data out, inverted
  EXPECT_EQ(rd(debug_flags), 0);
  EXPECT_EQ(rd(switch_edges), 0);
}

TEST_F(Vblank, AHeldStartIsALevelAndAReleasedCoinAnEdgeOfOneFrame) {
  board_memory.ports[0] = static_cast<u16>(~0x0080);
  for (int k = 0; k < 3; k++) {
    m68k_run_frame();
    ASSERT_EQ(rd(debug_flags), 0x01);
    ASSERT_EQ(rd(switch_edges), 0x01);
  }
  board_memory.ports[0] = static_cast<u16>(~0x0100);  // coin 1 active
  m68k_run_frame();
  EXPECT_EQ(rd(switch_edges), 0);
  board_memory.ports[0] = 0xFFFF;
  m68k_run_frame();
  EXPECT_EQ(rd(switch_edges), 0x02);
  m68k_run_frame();
  EXPECT_EQ(rd(switch_edges), 0);
}

TEST_F(Vblank, PlayerTwosServiceInputIsAnEdgeOnPress) {
  board_memory.ports[1] = static_cast<u16>(~0x0200);
  m68k_run_frame();
  EXPECT_EQ(rd(switch_edges), 0x20);
  EXPECT_EQ(rd(debug_flags), 0x20);
  m68k_run_frame();
  EXPECT_EQ(rd(switch_edges), 0);
}

TEST_F(Vblank, TheServiceCountStopsAt120AndDropsToZeroWhenLetGo) {
  board_memory.ports[0] = static_cast<u16>(~0x0200);
  for (int k = 0; k < 130; k++) m68k_run_frame();
  EXPECT_EQ(rd(service_hold_count), 120);
  board_memory.ports[0] = 0xFFFF;
  m68k_run_frame();
  EXPECT_EQ(rd(service_hold_count), 0);
}

TEST_F(Vblank, AFrameNotReadyKeepsThePictureButStillCounts) {
  // A program that never finishes a frame: its vblanks only count.
  on_fiber::start(true);
  const u32 bank = 0x504000;
  wr(sprite_bank_start, bank);
  const u16 count = rd(vblank_count);
  ram_write16(0x1013C0, 0x0040);
  on_fiber::frames(1);
  EXPECT_EQ(rd(sprite_bank_start), bank);
  EXPECT_EQ(ram_read16(0x1013C0), 0x0040);
  EXPECT_EQ(rd(vblank_count), count + 1);
  EXPECT_EQ(rd(vblank_flag) & 0xFF00, 0xFF00);
}

// The title's wave: every line of layer 1 gets one wave byte, walking back
// from the phase's line and wrapping round the 256 lines.
TEST_F(Vblank, TheTitleWaveWalksBackwardsFromItsPhaseLine) {
  for (u32 k = 0; k < 64; k++) rom.put8(0x04239E + k, static_cast<u8>(k + 1));
  rom.install_game();
  game_rom::start_body(&waiting_body);
  m68k_run_frame();
  wr(game_mode, u16{1});
  wr(title_glow_pending, u16{0x8000});
  wr(title_wave_phase, u16{10});
  wr(frame_count, u16{0});
  auto line = [](u32 n) -> u16& { return board_memory.vram[1][(0x1002 + 4 * n) / 2]; };
  line(256) = 0x5555;  // the word after the 256 lines
  m68k_run_frame();
  EXPECT_EQ(line(256), 0x5555);
  EXPECT_EQ(line(10), 10 + 1);
  EXPECT_EQ(line(9), 9 + 2);
  EXPECT_EQ(line(0), 0 + 11);
  EXPECT_EQ(line(255), (255 + 12) & 0xFF);
  EXPECT_EQ(line(11), 11 + 64);  // the last of the 256 steps
  EXPECT_EQ(rd(title_wave_phase), 11);
  EXPECT_NE(rd(next_scroll[3]) & 0x4000, 0);  // layer 1's per-line scroll turned on
}

// The wave fills only in frames whose count has its low two bits clear, from the
// base that latch word 1's bit 15 gives, which every wave step keeps.
TEST_F(Vblank, TheTitleWaveFillsEveryFourthFrameFromItsBase) {
  struct WaveCase {
    u16 frame, base;
    bool fills;
  };
  for (u32 k = 0; k < 64; k++) rom.put8(0x04239E + k, static_cast<u8>(k + 1));
  rom.install_game();
  game_rom::start_body(&waiting_body);
  m68k_run_frame();
  auto line = [](u32 n) -> u16& { return board_memory.vram[1][(0x1002 + 4 * n) / 2]; };
  for (const WaveCase c : {WaveCase{0, 0x8000, true}, WaveCase{4, 0x0000, true}, WaveCase{2, 0x0000, false},
                           WaveCase{7, 0x8000, false}}) {
    wr(game_mode, u16{4});
    wr(title_glow_pending, u16{0x8000});
    wr(title_wave_phase, u16{10});
    wr(frame_count, c.frame);
    wr(next_scroll[1], c.base);
    wr(next_scroll[3], u16{0});
    wr(frame_ready, u16{0});  // no frame finished: the latches stay as written
    line(10) = 0x1234;
    line(11) = 0x4321;
    m68k_run_frame();
    EXPECT_EQ(line(10), c.fills ? c.base | (10 + 1) : 0x1234) << c.frame;
    EXPECT_EQ(line(11), c.fills ? c.base | (11 + 64) : 0x4321) << c.frame;
    EXPECT_EQ(rd(title_wave_phase), c.fills ? 11 : 10) << c.frame;
    EXPECT_EQ(rd(next_scroll[3]), 0x4000) << c.frame;  // turned on in every frame
  }
}

TEST_F(Vblank, ModeFiveCyclesItsColoursFromTheRom) {
  for (u16 k = 0; k < 40; k++) rom.put16(0x0A0C + 2 * k, static_cast<u16>(0x100 + k));
  rom.install_game();
  game_rom::start_body(&waiting_body);
  m68k_run_frame();
  wr(game_mode, u16{5});
  wr(mode5_colour_step, u16{18});
  m68k_run_frame();
  EXPECT_EQ(rd(mode5_colour_step), 0);
  EXPECT_EQ(board_memory.palette_ram[0x421], 0);
  for (u32 k = 0; k < 14; k++) ASSERT_EQ(board_memory.palette_ram[0x422 + k], 0x100 + 18 + k);
  EXPECT_EQ(board_memory.palette_ram[0x422 + 14], 0);  // fourteen colours alone
}

}  // namespace startup_vblank_test
