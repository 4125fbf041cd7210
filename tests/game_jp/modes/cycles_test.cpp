// The cycles of the Japanese notice screen, frame by frame: a counting frame,
// the fade-out's and the hand-over's, and the set-up frame from the end of its
// wait for the vblank.
#include <gtest/gtest.h>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/cycle_count.h"
#include "support/game_rom.h"

namespace cycles_test {

constexpr u32 slot60 = 0x100F02;

u64 after_vblank, ended;
void note_vblank() { after_vblank = m68k_cycles; }

// The cycles of the screen's run after `frames` counted frames; for the
// set-up (0), whose wait ends the frame, those after that wait's vblank
// interrupt.
u64 run(u16 frames) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  static u16 counted;
  counted = frames;
  u64 cycles = cycle_count::in_action([] {
    wr(game_mode, u16{mode_notice});
    wr(screen_frames, slot60, counted);
    if (counted == 0) m68k_set_frame_hook(&note_vblank);
    notice_screen<version_jp>(slot60);
    ended = m68k_cycles;
    m68k_set_frame_hook(nullptr);
  });
  if (frames != 0) return cycles;
  action_program::frames(1);  // the set-up's own wait ends the frame
  return ended - after_vblank;
}

struct Row {
  const char* name;
  u16 frames;
  u64 cycles;
};

// A counting frame: the set-up test tst.w + bne 22, the count's addq.w
// #1,d16(An) 16 + move.w d16(An),Dn 12, the two frame tests cmp.w + bne 18
// each, rts 16.
constexpr u64 counting = 22 + 16 + 12 + 18 + 18 + 16;

// A busy loop's walk_tile_block of (cells, runs): the counts' moveq x2 8; a
// run's moveq 4, the cells' (cells + 1) x (move.l Dn,Dn x2 8 + dbra 10) with
// the last dbra's fall-through 14, the step's move.l, andi.l, subq.w, andi.w,
// add.l, move.l 44 + dbra 10; the last run's dbra 14; rts 16.
constexpr u64 walk(u64 cells, u64 runs) {
  return 8 + (runs + 1) * (4 + (cells + 1) * (8 + 10) - 10 + 14 + 44 + 10) - 10 + 14 + 16;
}

const Row rows[] = {
    // From the wait's vblank interrupt on: the wait's end (its last tst.w +
    // beq 26, move to sr 12, the flag tests btst x4 80, rts 16) 134; the six
    // busy loops' moveq x2 + bsr 26 each and their walks; the credits' bsr 18
    // and show_credits_left's 2230 (each of its blocks' loops left by dbra's
    // fall-through); then a counting frame but its set-up test.
    {"the set-up after its wait", 0,
     134 + 6 * 26 + walk(3, 3) + walk(4, 4) + walk(3, 3) + walk(4, 3) + walk(14, 0) + walk(10, 0) + 18 + 2230 +
         (counting - 22)},
    {"a counting frame", 5, counting},
    // The fade-out's lea + bsr 30 and start_palette_fade_out's 790.
    {"frame 192 starts the fade-out", 191, counting + 30 + 790},
    // leave_screen's clr.w d16(An) + move.w to memory 36.
    {"frame 320 hands over to the caption", 319, counting + 36},
};

class JapaneseNoticeCycles : public testing::TestWithParam<Row> {};

TEST_P(JapaneseNoticeCycles, TheFrameChargesItsCase) {
  const Row& r = GetParam();
  EXPECT_EQ(run(r.frames), r.cycles) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, JapaneseNoticeCycles, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) {
                           return cycle_count::row_name(info.index, info.param.name);
                         });

}  // namespace cycles_test
