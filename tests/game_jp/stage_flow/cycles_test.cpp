// The cycles of the Japanese program's own typing bodies, case by case: the
// loop-end and closing sequences and the tile text, each call of a run from
// the set-up measured on the program fiber, and the call a case names pinned.
#include <gtest/gtest.h>

#include <functional>

#include "game/draw/draw.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/cycle_count.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace cycles_test {

constexpr u32 slot58 = 0x100E82;
constexpr u32 tile_text_slot = 0x100182;  // task slot 6

// Every sound's script a stop.
void put_sounds(GameRom& rom) {
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
}
// A sequence's text: lines of nine characters, three a page, the loop-end
// text's line 0 marked; its steps waiting 80 frames.
template <bool Closing>
void put_sequence(GameRom& rom) {
  put_sounds(rom);
  const u32 steps = Closing ? 0x3E020 : 0x3E00E, pages = Closing ? 0x3E068 : 0x3E030;
  const u32 lengths = Closing ? 0x3E0D8 : 0x3E0A2, pauses = Closing ? 0x3E144 : 0x3E10E;
  for (u32 k = 0; k < 9; k++) rom.put16(rom.at(steps) + 2 * k, static_cast<u16>(9000 + k));
  for (u32 L = 0; L < 30; L++) {
    rom.put16(rom.at(pages) + 2 * L, 3);
    rom.put16(rom.at(lengths) + 2 * L, L == 0 && !Closing ? 0x0089 : 9);
    rom.put16(rom.at(pauses) + 2 * L, 5);
  }
}
// The tile text: two blocks a page, block 2 marked, eight rows a block.
void put_tile_text(GameRom& rom) {
  put_sounds(rom);
  for (u32 b = 0; b < 10; b++) {
    rom.put16(rom.at(0x3E096) + 2 * b, 2);
    rom.put16(rom.at(0x3E104) + 2 * b, b == 2 ? 0x0087 : 7);
    rom.put16(rom.at(0x3E170) + 2 * b, 8);
  }
}

// Where a call stands: the line (or block) and the characters (or rows) done
// after it, and whether it typed one.
struct After {
  u16 line;
  u16 count;
  bool typed;
};
using Stop = bool (*)(const After& a, u32 call);

u64 measured;

// The calls of a run from its set-up, each measured; the cycles of the first
// call after which stop holds.
template <bool Closing>
void sequence_run(Stop stop) {
  reset_sequence_state(slot58);
  draw_stage_change_frame<version_jp>(slot58);
  for (u32 call = 1; call < 4000; call++) {
    const u16 chars = rd(sequence_chars, slot58);
    measured = on_fiber::clock_across([] {
      if (Closing) run_stage_change_sequence<version_jp>(slot58);
      else run_loop_end_sequence<version_jp>(slot58);
    });
    wr(sequence_counter, slot58, static_cast<u16>(rd(sequence_counter, slot58) + 1));
    if (stop({rd(sequence_line, slot58), rd(sequence_chars, slot58), rd(sequence_chars, slot58) != chars}, call))
      return;
  }
  measured = 0;
}

void tile_text_run(Stop stop) {
  const u32 body = body_pool_a;
  ram_write16(tile_text_slot, 0x8006);
  ram_write32(tile_text_slot + 6, body);
  tile_text_init(tile_text_slot, body);
  for (u32 call = 1; call < 4000; call++) {
    const u16 code = ram_read16(body + 28);
    measured = on_fiber::clock_across([&] { tile_text_update<version_jp>(tile_text_slot, body); });
    if (stop({ram_read16(body + 18), ram_read16(body + 30), ram_read16(body + 28) != code}, call)) return;
  }
  measured = 0;
}

struct Row {
  const char* routine;
  const char* name;
  void (*put)(GameRom& rom);
  void (*run)(Stop stop);
  Stop stop;
  u64 cycles;
};

// Shared by the rows: the steps' due test 38 and the typing turn (its countdown
// subq.w #1,d16(An) 16 and bcc 10: 26 counting down, 26 + 94 due, 26 + 216 due
// on a new line, the tile text's block start 26 + 244); a character's 2 x 2 block 424 (280 the
// block, its two runs' last cells and its last run leaving by dbra's
// fall-through, 4 more each; 144 its four tiles), the cursor's line_down 48 and
// the count's done 66;
// the typing sound's request 84 (movem.l of three registers to -(sp) 8 + 3 x 8
// and back 12 + 3 x 8, rts 16), queue 110 (btst abs 20, two cmp # 16, lea abs
// 12, bset #7,(a0) 16, three btst #n,Dn 30, rts 16), 126 with its channel free
// (one bset (a0) 16 more), and the filing 96. The body's own: the cell's run (move.w d16(An) x3
// 36, addq.w #1,d16(An) x2 32, mulu 70, four word ops 16, moveq x2 8, bsr 18)
// 180, the tile text's cell with lsl.w #8 (6 + 2 x 8) and lsl.b #2, lsl.w #2
// (6 + 2 x 2 each) in place of the mulu 152; a pause test cmp.w d16(An) + bcc
// 22 each.
constexpr u64 countdown = 16 + 10, due = countdown + 94, new_line = countdown + 216,
              block_start = countdown + 244;
constexpr u64 request = (8 + 3 * 8) + (12 + 3 * 8) + 16;
constexpr u64 queue_busy = 20 + 16 + 12 + 16 + 30 + 16, queue_free = queue_busy + 16;

const Row rows[] = {
    // Steps 38 and the turn's countdown 26; nothing typed.
    {"run_loop_end_sequence_jp", "waiting", put_sequence<false>, sequence_run<false>,
     [](const After&, u32 call) { return call == 2; }, 38 + countdown},
    // Steps 38, new-line turn 242; the mark's btst + bcc 26 and its move.w #1
    // 16, the cell 180, the silence test tst.w + bcc 22 and its clr.w 16, the
    // wait's moveq 4, four pause lines tested 88; block 424, line_down 48, done 66.
    {"run_loop_end_sequence_jp", "the marked line's first character, silent", put_sequence<false>,
     sequence_run<false>, [](const After& a, u32) { return a.typed; },
     38 + new_line + (26 + 16 + 180 + 22 + 16 + 4 + 88) + 424 + 48 + 66},
    // Steps 38, turn 120; cell 180, silence test 22, the sound's move.w + bsr
    // 26, clr.w 16, moveq 4, four pause lines 88; block 424, line_down 48, the
    // sound 84 + 126 + 96 (its channel free), done 66.
    {"run_loop_end_sequence_jp", "a character with its sound", put_sequence<false>, sequence_run<false>,
     [](const After& a, u32) { return a.typed && a.count == 2; },
     38 + due + (180 + 22 + 26 + 16 + 4 + 88) + 424 + 48 + (request + queue_free + 96) + 66},
    // As a character with its sound, its line matched: the character's cmp.w +
    // bcc 22 and the long wait's moveq 4 more, the channel now busy (110).
    {"run_loop_end_sequence_jp", "the character before a long pause", put_sequence<false>, sequence_run<false>,
     [](const After& a, u32) { return a.typed && a.line == 4 && a.count == 6; },
     38 + due + (180 + 22 + 26 + 16 + 4 + 88 + 22 + 4) + 424 + 48 + (request + queue_busy + 96) + 66},
    // Steps 38 and the turn's countdown 26.
    {"run_loop_end_sequence_jp", "between two characters", put_sequence<false>, sequence_run<false>,
     [](const After& a, u32) { return !a.typed && a.count == 2; }, 38 + countdown},
    // Steps 38, the page mode's test 22, turn 120; cell 180, the sound's
    // move.w + bsr 26 (no mark, no silence test), moveq 4, one pause line 22;
    // block 424, line_down 48, sound 84 + 110 + 96, done 66.
    {"run_stage_change_sequence_jp", "a character", put_sequence<true>, sequence_run<true>,
     [](const After& a, u32) { return a.typed && a.count == 2; },
     38 + 22 + due + (180 + 26 + 4 + 22) + 424 + 48 + (request + queue_busy + 96) + 66},
    // As a character, its line matched: cmp.w + bcc 22 and moveq 4 more.
    {"run_stage_change_sequence_jp", "the character before its long pause", put_sequence<true>,
     sequence_run<true>, [](const After& a, u32) { return a.typed && a.line == 17 && a.count == 4; },
     38 + 22 + due + (180 + 26 + 4 + 22 + 22 + 4) + 424 + 48 + (request + queue_busy + 96) + 66},
    // A block's first row clears the block: the turn 270, its clear 58 and the
    // cleared tiles 10544 (six runs of 24 cells at 72, each run's move 4,
    // addq.l 8 and dbra 10, its last cell's dbra through 4 more; the last run's
    // dbra through 4 more; rts 16); then the mark's btst + bcc 26, the cell
    // 152, the silence test 22, the sound's move.w + bsr 26, clr.w 16, moveq 4,
    // two pause blocks 44; block 424, line_down 48, sound 84 + 126 + 96, done 66.
    {"tile_text_update_jp", "the first row", put_tile_text, tile_text_run, [](const After& a, u32) { return a.typed; },
     block_start + 58 + 10544 + (26 + 152 + 22 + 26 + 16 + 4 + 44) + 424 + 48 + (request + queue_free + 96) + 66},
    // As the first row, the mark's move.w #1 16 instead of the sound's call
    // and the sound.
    {"tile_text_update_jp", "a marked block's first row, silent", put_tile_text, tile_text_run,
     [](const After& a, u32) { return a.typed && a.line == 2 && a.count == 1; },
     block_start + 58 + 10544 + (26 + 16 + 152 + 22 + 16 + 4 + 44) + 424 + 48 + 66},
    // Turn 120; cell 152, silence test 22, the sound's call 26, clr.w 16,
    // moveq 4, two pause blocks 44, the row matched 22 + moveq 4; block 424,
    // line_down 48, sound 84 + 110 + 96, done 66.
    {"tile_text_update_jp", "the row before a long pause", put_tile_text, tile_text_run,
     [](const After& a, u32) { return a.typed && a.line == 4 && a.count == 4; },
     due + (152 + 22 + 26 + 16 + 4 + 44 + 22 + 4) + 424 + 48 + (request + queue_busy + 96) + 66},
    // The turn's countdown 26.
    {"tile_text_update_jp", "between two rows", put_tile_text, tile_text_run,
     [](const After& a, u32) { return !a.typed && a.count == 2; }, countdown},
};

class JapaneseTypingCycles : public testing::TestWithParam<Row> {};

TEST_P(JapaneseTypingCycles, TheCallChargesItsCase) {
  const Row& r = GetParam();
  GameRom rom(version_jp);
  r.put(rom);
  action_program::start_jp(rom);
  for (u32 a = slot58; a < slot58 + 64; a += 2) ram_write16(a, 0);
  action_program::run([&] { r.run(r.stop); });
  EXPECT_EQ(measured, r.cycles) << r.routine << ": " << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, JapaneseTypingCycles, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) {
                           return cycle_count::row_name(info.index, info.param.name);
                         });

}  // namespace cycles_test
