// Where the Japanese loop-end and closing sequences and tile text differ from
// the US ones, on synthetic step, line, pause and page tables at each
// version's places: the 2 x 2 characters at their cells with the typing sound,
// their pace and pauses, the first page of two lines, the step-5 block, the
// reads past the step tables, and the ending scene's set-up fade.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/game_rom.h"
#include "support/sound_requests.h"

namespace typing_test {

using action_program::frames;
using action_program::run;
using game_rom::text_cell;

constexpr u32 slot58 = 0x100E82;
constexpr u32 slot60 = 0x100F02;
constexpr u32 tile_text_slot = 0x100182;  // task slot 6
constexpr u32 untouched = 0x0BADCAFE;

u32 cell(u32 row, u32 column) { return text_cell(vram_layer2 + 256 * row + 4 * column); }

bool typing_sound_filed() { return sound_requests::heard(0x3982); }

// Every sound's script a stop, the text layer marked, the slot cleared.
void prepare(GameRom& rom) {
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
}

void start(GameRom& rom, int version) {
  action_program::start_version(rom, version);
  for (u32 a = vram_layer2; a < vram_layer2 + 0x4000; a += 4) bus_write32(a, untouched);
  for (u32 a = slot58; a < slot58 + 64; a += 2) ram_write16(a, 0);
}

// One typed character as seen on its call.
struct Typed {
  u32 call;  // from 1
  u16 line, character, place;  // place: the line's place on its page
  u16 code;
  bool cells_right;  // the four tiles at their cells
  bool alone;        // no other cell of the layer written by the call
  bool sounded;
};

std::vector<Typed> typed;

// The four tiles of a character whose first tile is at (row, column).
bool block_at(u32 row, u32 column, u16 code) {
  return cell(row, column) == (0xC4000000u | code) && cell(row + 1, column) == (0xC4000000u | (code + 1u)) &&
         cell(row, column - 1) == (0xC4000000u | (code + 2u)) &&
         cell(row + 1, column - 1) == (0xC4000000u | (code + 3u));
}

// The text layer's 64 x 64 cells.
std::vector<u32> layer_cells() {
  std::vector<u32> out;
  for (u32 row = 0; row < 64; row++)
    for (u32 column = 0; column < 64; column++) out.push_back(cell(row, column));
  return out;
}

// No cell but the four of the block at (row, column) differs from before.
bool block_alone(const std::vector<u32>& before, u32 row, u32 column) {
  const std::vector<u32> after = layer_cells();
  for (u32 r = 0; r < 64; r++)
    for (u32 c = 0; c < 64; c++) {
      const bool in_block = (r == row || r == row + 1) && (c == column || c + 1 == column);
      if (!in_block && after[64 * r + c] != before[64 * r + c]) return false;
    }
  return true;
}

// calls frames of a sequence in program V after the set-up, the counter
// raised after each; the characters typed are noted.
template <int V>
void type_calls(bool closing, u32 calls) {
  typed.clear();
  reset_sequence_state(slot58);
  draw_stage_change_frame<V>(slot58);
  for (u32 n = 1; n <= calls; n++) {
    const u16 line = rd(sequence_line, slot58);
    const u16 code = rd(sequence_code, slot58);
    const u16 chars = rd(sequence_chars, slot58);
    const std::vector<u32> before = layer_cells();
    sound_requests::clear();
    if (closing) run_stage_change_sequence<V>(slot58);
    else run_loop_end_sequence<V>(slot58);
    wr(sequence_counter, slot58, static_cast<u16>(rd(sequence_counter, slot58) + 1));
    const bool new_char = rd(sequence_chars, slot58) != chars || rd(sequence_code, slot58) != code;
    if (new_char && rd(sequence_pages_on, slot58) != 2) {
      const u16 c = rd(sequence_chars, slot58);
      const u16 first = static_cast<u16>(rd(sequence_code, slot58) - 4);
      // A character that ended its line has moved the line and its place on.
      const u16 ended = rd(sequence_line, slot58) != line ? 1 : 0;
      const u16 place = static_cast<u16>(rd(sequence_lines_done, slot58) - ended);
      typed.push_back({n, static_cast<u16>(rd(sequence_line, slot58) - ended), c, place, first,
                       block_at(2u * c + 1, 17u - 3u * place, first), block_alone(before, 2u * c + 1, 17u - 3u * place),
                       typing_sound_filed()});
    }
    wait_for_vblank<V>();
  }
}

struct SequenceCase {
  const char* name;
  bool closing;
  u32 steps, pages, lengths, pauses;  // US addresses
  u16 lines, first_code, wait;
  std::vector<Typed> pause_points;  // (line, character) after which 10 frames pass
};

class JapaneseTyping : public testing::TestWithParam<bool> {};

// The Japanese typewriters: 2 x 2 characters at column 17 - 3p, rows 2c + 1
// and 2c + 2, code + 4; a character every 3 (loop-end) or 2 (closing) frames,
// 11 after the pause points; the sound on each, but the marked line's first
// (loop-end); a first page of two lines.
TEST_P(JapaneseTyping, CharactersPaceSoundsAndPages) {
  const bool closing = GetParam();
  const SequenceCase c =
      closing ? SequenceCase{"closing", true, 0x3E020, 0x3E068, 0x3E0D8, 0x3E144, 21, 0x1A9A, 2, {{0, 17, 4}}}
              : SequenceCase{"loop-end", false, 0x3E00E, 0x3E030, 0x3E0A2, 0x3E10E, 23, 0x14CA, 3,
                             {{0, 4, 6}, {0, 14, 8}, {0, 16, 4}, {0, 22, 5}}};
  SCOPED_TRACE(c.name);
  GameRom rom(version_jp);
  prepare(rom);
  for (u32 k = 0; k < 9; k++) rom.put16(rom.at(c.steps) + 2 * k, static_cast<u16>(9000 + k));
  for (u32 L = 0; L < 30; L++) {
    rom.put16(rom.at(c.pages) + 2 * L, 3);
    // Line 0 marked: its first character silent (loop-end); nine characters a line.
    rom.put16(rom.at(c.lengths) + 2 * L, L == 0 && !closing ? 0x0089 : 9);
    rom.put16(rom.at(c.pauses) + 2 * L, 5);
  }
  start(rom, version_jp);
  run(closing ? +[] { type_calls<version_jp>(true, 3000); } : +[] { type_calls<version_jp>(false, 3000); });
  frames(3010);
  ASSERT_EQ(typed.size(), 9u * c.lines);  // then nothing more
  EXPECT_EQ(typed.front().call, 81u);
  for (u32 k = 0; k < typed.size(); k++) {
    const Typed& t = typed[k];
    SCOPED_TRACE(testing::Message() << "line " << t.line << " character " << t.character);
    EXPECT_EQ(t.line, k / 9);
    EXPECT_EQ(t.character, k % 9 + 1);
    EXPECT_EQ(t.code, c.first_code + 48 * t.line + 4 * (t.character - 1));
    EXPECT_TRUE(t.cells_right);
    // Its four cells alone, but for a page's first character: the page is cleared first.
    if (t.character != 1 || t.place != 0) {
      EXPECT_TRUE(t.alone);
    }
    // Two lines on the first page, three on every later one.
    EXPECT_EQ(t.place, t.line < 2 ? t.line : (t.line - 2) % 3);
    EXPECT_EQ(t.sounded, closing || t.line != 0 || t.character != 1);
    if (k + 1 == typed.size()) break;
    u32 gap = t.character == 9 ? 6 : c.wait;
    for (const Typed& p : c.pause_points)
      if (p.line == t.line && p.character == t.character) gap = 11;
    EXPECT_EQ(typed[k + 1].call - t.call, gap);
  }
}

INSTANTIATE_TEST_SUITE_P(LoopEndAndClosing, JapaneseTyping, testing::Bool());

// Two lines of two characters on each page.
void short_text(GameRom& rom, u32 pages, u32 lengths) {
  for (u32 L = 0; L < 30; L++) {
    rom.put16(rom.at(pages) + 2 * L, 2);
    rom.put16(rom.at(lengths) + 2 * L, 2);
  }
}

u16 steps_done;

// The step tables read on past their last steps into the tables after them,
// thousands of frames, with no stop; a step whose value has passed holds the
// rest.
TEST(JapaneseSequences, TheStepTablesAreReadOnPastTheirEnds) {
  for (bool closing : {false, true}) {
    SCOPED_TRACE(closing);
    GameRom rom(version_jp);
    prepare(rom);
    short_text(rom, 0x3E030, 0x3E0A2);
    short_text(rom, 0x3E068, 0x3E0D8);
    if (!closing) {
      // The word after the loop-end's nine steps is the closing table's first.
      for (u32 k = 0; k < 9; k++) rom.put16(rom.at(0x3E00E) + 2 * k, static_cast<u16>(5 + 100 * k));
      rom.put16(rom.at(0x3E020), 2000);
      rom.put16(rom.at(0x3E020) + 2, 1000);
    } else {
      // The word after the closing's eight is the loop-end's first page size.
      for (u32 k = 0; k < 8; k++) rom.put16(rom.at(0x3E020) + 2 * k, static_cast<u16>(10 * (k + 1)));
      rom.put16(rom.at(0x3E030), 1500);
      // The text pages that step 6 starts: a title of one letter each.
      for (u32 k = 0; k < 8; k++) rom.put32(rom.at(0x3E1CC) + 4 * k, 0x05A300);
      rom.put16(0x05A300, 0x415B);
    }
    start(rom, version_jp);
    run(closing ? +[] {
      type_calls<version_jp>(true, 2100);
      steps_done = rd(sequence_step, slot58);
    }
                : +[] {
                    type_calls<version_jp>(false, 2100);
                    steps_done = rd(sequence_step, slot58);
                  });
    frames(2150);
    // Loop-end: index 9 passed with no action, index 10 (1000) holds. Closing:
    // index 8 ran as a step 0, index 9 (a page size of 2) holds.
    EXPECT_EQ(steps_done, closing ? 9 : 10);
  }
}

// Step 5's block: 4 runs of 24 cells from column 28, row 3, of each version's tile.
TEST(JapaneseSequences, StepFiveDrawsItsBlockInTheUsShape) {
  for (int v : {version_us, version_jp}) {
    SCOPED_TRACE(v);
    const u16 tile = v == version_us ? 0x0076 : 0x1E8A;
    GameRom rom(v);
    prepare(rom);
    for (u32 k = 0; k < 9; k++) rom.put16(rom.at(0x3E00E) + 2 * k, static_cast<u16>(k < 6 ? k + 1 : 500));
    start(rom, v);
    if (v == version_us) run([] { type_calls<version_us>(false, 8); });
    else run([] { type_calls<version_jp>(false, 8); });
    frames(10);
    const struct {
      u32 row, column, offset;
    } cells[] = {{3, 28, 0}, {26, 28, 23}, {3, 27, 24}, {26, 25, 95}};
    for (const auto& k : cells) EXPECT_EQ(cell(k.row, k.column), 0xC0000000u | (tile + k.offset)) << k.row;
    EXPECT_NE(cell(2, 28) >> 16, 0xC000u);  // the frame around it stays
    EXPECT_NE(cell(27, 28) >> 16, 0xC000u);
    EXPECT_NE(cell(3, 24) >> 16, 0xC000u);
  }
}

u16 frame_lines, mode_lines;
bool first_page_roll;

// The frame routine on a slot whose word +20 is 7, then 90 frames of an
// ending mode.
template <int V>
void first_pages() {
  wr(sequence_page_lines, slot58, u16{7});
  draw_stage_change_frame<V>(slot58);
  frame_lines = rd(sequence_page_lines, slot58);
  start_task(60, 0, 0, 0);
  for (u32 n = 0; n < 90; n++) {
    if (first_page_roll) ending_roll<V>(slot60);
    else ending_sequence<V>(slot60);
    wait_for_vblank<V>();
  }
  mode_lines = rd(sequence_page_lines, slot60);
}

// The frame routine's first page: the Japanese one sets two lines for every
// caller, the US one leaves the word; so the endings' modes start with two
// lines in the Japanese program and with a page break, sized by the table,
// in the US one.
TEST(JapaneseSequences, TheFirstPageOfTheFrameAndOfTheEndingModes) {
  for (int v : {version_us, version_jp}) {
    for (bool roll : {false, true}) {
      SCOPED_TRACE(testing::Message() << v << " " << roll);
      GameRom rom(v);
      prepare(rom);
      for (u32 L = 0; L < 30; L++) {
        rom.put16(rom.at(0x3E030) + 2 * L, 5);
        rom.put16(rom.at(0x3E068) + 2 * L, 5);
        rom.put16(rom.at(0x3E0A2) + 2 * L, 9);
        rom.put16(rom.at(0x3E0D8) + 2 * L, 9);
      }
      for (u32 k = 0; k < 9; k++) rom.put16(rom.at(0x3E00E) + 2 * k, 9000);
      for (u32 k = 0; k < 8; k++) rom.put16(rom.at(0x3E020) + 2 * k, 9000);
      start(rom, v);
      first_page_roll = roll;
      run(v == version_us ? &first_pages<version_us> : &first_pages<version_jp>);
      frames(100);
      EXPECT_EQ(rd(sequence_wait, slot58), 80);
      EXPECT_EQ(frame_lines, v == version_us ? 7 : 2);
      EXPECT_EQ(mode_lines, v == version_us ? 5 : 2);
      EXPECT_NE(rd(sequence_chars, slot60), 0);  // typing has begun
    }
  }
}

// The closing scene's set-up starts fade 0x18 over the Japanese table.
TEST(JapaneseSequences, TheEndingScenesSetUpFadesOverTheJapaneseTable) {
  GameRom rom(version_jp);
  prepare(rom);
  rom.put16(rom.at(0x40A4A), 0x8000);
  start(rom, version_jp);
  run([] {
    wr(ending_scene_state, u8{0});
    wr(fade_state, u16{0x0010});
    run_ending_scene<version_jp>();
  });
  EXPECT_EQ(rd(as<u32>(fade_state)), 0x00180006u);
  EXPECT_EQ(rd(fade_source), 0x028A86u);
  EXPECT_NE(rd(ending_scene_state) & 0x80, 0);
}

// ---- The tile text ---------------------------------------------------------------

struct Row {
  u32 call;
  u16 block, row, place;
  bool cells_right;
  bool alone;  // no other cell of the layer written (a block's first row clears the block first)
  bool sounded;
};
std::vector<Row> rows;
u32 tile_text_calls;

void tile_text_frames() {
  rows.clear();
  const u32 body = body_pool_a;
  ram_write16(tile_text_slot, 0x8006);
  ram_write32(tile_text_slot + 6, body);
  tile_text_init(tile_text_slot, body);
  for (tile_text_calls = 1; tile_text_calls < 3000 && rd(task_status, tile_text_slot) != 0; tile_text_calls++) {
    const u16 code = ram_read16(body + 28);
    const std::vector<u32> before = layer_cells();
    sound_requests::clear();
    tile_text_update<version_jp>(tile_text_slot, body);
    if (ram_read16(body + 28) != code && rd(task_status, tile_text_slot) != 0) {
      const u16 r = ram_read16(body + 30);
      // A row that ended its block has moved the block and its place on.
      const u16 ended = r == ram_read16(body + 22) ? 1 : 0;
      const u16 block = static_cast<u16>(ram_read16(body + 18) - ended);
      const u16 place = static_cast<u16>(ram_read16(tile_text_slot + 32) - ended);
      const u16 first = static_cast<u16>(ram_read16(body + 28) - 4);
      rows.push_back({tile_text_calls, block, r, place,
                      block_at(2u * r + 1, 24u - 4u * place, first) && first == 0x191A + 48 * block + 4 * (r - 1),
                      r == 1 || block_alone(before, 2u * r + 1, 24u - 4u * place), typing_sound_filed()});
    }
    wait_for_vblank<version_jp>();
  }
}

// Eight blocks of 2 x 2 rows at map rows 2r + 1 and 2r + 2, a row every 5
// frames, 21 after row 4 of block 4 and row 6 of block 6, the sound on each
// row but a marked block's first; the area cleared and the object ended on
// the frame the wait after block 7 runs out.
TEST(JapaneseTileText, EightBlocksOfTallRowsWithTheirPausesAndSounds) {
  GameRom rom(version_jp);
  prepare(rom);
  for (u32 b = 0; b < 10; b++) {
    rom.put16(rom.at(0x3E096) + 2 * b, 2);                                  // two blocks a page
    rom.put16(rom.at(0x3E104) + 2 * b, b == 2 ? 0x0087 : 7);                // block 2 marked
    rom.put16(rom.at(0x3E170) + 2 * b, 8);
  }
  start(rom, version_jp);
  run(tile_text_frames);
  frames(800);
  ASSERT_EQ(rows.size(), 8u * 7u);
  EXPECT_EQ(rows.front().call, 1u);
  for (u32 k = 0; k < rows.size(); k++) {
    const Row& r = rows[k];
    SCOPED_TRACE(testing::Message() << "block " << r.block << " row " << r.row);
    EXPECT_EQ(r.block, k / 7);
    EXPECT_EQ(r.row, k % 7 + 1);
    EXPECT_EQ(r.place, r.block % 2);
    EXPECT_TRUE(r.cells_right);
    EXPECT_TRUE(r.alone);
    EXPECT_EQ(r.sounded, r.block != 2 || r.row != 1);
    const u32 next = k + 1 < rows.size() ? rows[k + 1].call : tile_text_calls - 1;
    u32 gap = r.row == 7 ? 9 : 5;
    if ((r.block == 4 && r.row == 4) || (r.block == 6 && r.row == 6)) gap = 21;
    EXPECT_EQ(next - r.call, gap);
  }
  EXPECT_EQ(rd(task_status, tile_text_slot), 0);
  for (u32 row = 3; row <= 26; row++) EXPECT_EQ(cell(row, 24), 0u) << row;
}

}  // namespace typing_test
