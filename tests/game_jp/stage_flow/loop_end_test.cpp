// A Japanese loop end under the Japanese main loop: task 58 runs the
// Japanese loop-end sequence for its 1680 frames, then starts the second
// loop's tasks and ends itself.
#include <gtest/gtest.h>

#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"

namespace loop_end_test {

constexpr u32 slot58 = 0x100E82;

void main_loop_body() { main_loop<version_jp>(); }

bool typed_on_layer() {
  for (u32 a = vram_layer2; a < vram_layer2 + 0x4000; a += 4)
    if (game_rom::text_cell(a) >> 16 == 0xC400) return true;
  return false;
}

TEST(JapaneseLoopEnd, TheLoopEndSequenceRunsItsFramesThenTheSecondLoopStarts) {
  for (bool both : {false, true}) {
    SCOPED_TRACE(both);
    GameRom rom(version_jp);
    for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
    rom.put16(0x05F000, 0x0009);
    for (u32 L = 0; L < 30; L++) {
      rom.put16(rom.at(0x3E030) + 2 * L, 2);
      rom.put16(rom.at(0x3E0A2) + 2 * L, 3);
    }
    for (u32 k = 0; k < 9; k++) rom.put16(rom.at(0x3E00E) + 2 * k, static_cast<u16>(100 + 150 * k));
    rom.install_game();
    game_rom::start_jp_body(&main_loop_body);
    for (u32 k = 0; k < 30; k++) m68k_run_frame();  // the main loop's own start
    // The fifth stage's end: the stage start task has started task 58 alone.
    for (u32 t = 1; t < 61; t++) ram_write16(task_slot_address(t), 0);
    for (u32 a = slot58; a < slot58 + 64; a += 2) ram_write16(a, 0);
    ram_write16(slot58, 0x803A);
    wr(loop, u16{1});
    wr(stage, u16{4});
    wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~0x04));
    wr(ship_flags, p1_ship, u16{0x8000});
    wr(ship_flags, p2_ship, both ? u16{0x8000} : u16{0});
    u32 frames = 0;
    bool typed = false;
    while (rd(task_status, slot58) != 0 && frames < 2000) {
      m68k_run_frame();
      frames++;
      if (frames == 400) typed = typed_on_layer();
    }
    EXPECT_TRUE(typed);
    // 1680 calls of the sequence, after the set-up's four frame waits and
    // before the end's three.
    EXPECT_EQ(ram_read16(slot58 + 2), 1680);
    EXPECT_GE(frames, 1680u + 4 + 3);
    EXPECT_LT(frames, 1680u + 12);
    EXPECT_EQ(rd(stage), 0);
    EXPECT_EQ(rd(loop), 1);
    EXPECT_EQ(rd(ships_entry_pending), 1);
    for (u32 t : {1u, 55u, 57u}) EXPECT_NE(ram_read16(task_slot_address(t)) & task_in_use, 0) << t;
    EXPECT_EQ((ram_read16(task_slot_address(60)) & task_in_use) != 0, !both);
  }
}

}  // namespace loop_end_test
