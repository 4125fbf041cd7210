// The ranking screen over a synthetic message, glyph and icon table: the
// framed picture, the five entries' names, scores, icons, loop and stage and
// best chains, and the jitter of layer 0's lines.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_ranking_screen_test {

using game_rom::text_cell;

// A text cell is one 32-bit value, with the attribute in the high word and the tile code in the
// low word: cell_of(0xC100, 0x394) is 0xC1000394.
constexpr u32 cell_of(u16 attribute, u16 code) { return u32{attribute} << 16 | code; }
// One line down is 4 bytes back, and the step wraps within the low byte: 0x401000 leads to
// 0x4010FC, not to the column before it. The mask also clears bits 14 and 15, so 0x404010 leads to
// 0x40000C.
constexpr u32 line_below(u32 place) { return (place & 0xFFFF3F00u) | ((place - 4) & 0xFC); }
// GameRom's glyph table holds the digits' ASCII codes.
constexpr u16 digit_tile(char c) { return static_cast<u16>(0x312 + 2 * static_cast<u8>(c)); }
// Types are 0x10 codes apart so that the four codes of one icon can't be taken for another's: type
// 2 has 0x620 to 0x623.
constexpr u16 icon_code(u32 type) { return static_cast<u16>(0x600 + 0x10 * type); }

// Entries 1-5: the places of their first lines (name, score) and second lines.
constexpr u32 name_places[5] = {0x400A84, 0x400A64, 0x400A4C, 0x400A34, 0x400A1C};
// The cell of the last digit. Numbers are aligned on it and grow towards lower addresses, 0x100 a
// digit.
constexpr u32 score_ends[5] = {0x401984, 0x401964, 0x40194C, 0x401934, 0x40191C};
constexpr u32 right_places[5] = {0x40107C, 0x40105C, 0x401044, 0x40102C, 0x401014};
// One column before the right place. It holds the last digit of the loop count and is empty when
// only a stage is shown.
constexpr u32 left_places[5] = {0x400F7C, 0x400F5C, 0x400F44, 0x400F2C, 0x400F14};
constexpr u32 chain_ends[5] = {0x40177C, 0x40175C, 0x401744, 0x40172C, 0x401714};
// Two lines below the name's first line, just under its two-line letters and level with the loop,
// stage and chain.
constexpr u32 icon_places[5] = {0x400A7C, 0x400A5C, 0x400A44, 0x400A2C, 0x400A14};

// A large character is two cells high: the given code on top and the next code on the line below.
void expect_large(u32 place, u16 attribute, u16 top) {
  EXPECT_EQ(text_cell(place), cell_of(attribute, top)) << std::hex << place;
  EXPECT_EQ(text_cell(line_below(place)), cell_of(attribute, static_cast<u16>(top + 1))) << std::hex << place;
}

// A number in large digits ending at the place, nothing in the cell before it.
void expect_number(u32 end, u16 attribute, const std::string& digits) {
  // Goes from the last digit back to the first. "800000" ending at 0x401984 fills six columns down
  // to 0x401484, and 0x401384 must then be empty, which is what catches a leading zero.
  u32 place = end;
  for (auto c = digits.rbegin(); c != digits.rend(); ++c) {
    expect_large(place, attribute, digit_tile(*c));
    place -= 0x100;
  }
  EXPECT_EQ(text_cell(place), 0u) << std::hex << place;
}

struct RankingRom : GameRom {
  RankingRom() {
    message(139, 0xC100, 0x0010, "AB");
    // The place is a signed offset from 0x404000, so 0x1020 - 0x4000 puts the letter at 0x401020,
    // in the lower half of the text map.
    message(148, 0xC200, static_cast<i16>(0x1020 - 0x4000), "Z");
    message(149, 0xC300, 0x0030, "Q");  // past the screen's messages
    // One long for each ship type, already a whole cell: the attribute above the icon's first
    // code.
    for (u32 k = 0; k < 5; k++) put32(0x004332 + 4 * k, cell_of(0xE100, icon_code(k)));
  }
};

class RankingScreen : public testing::Test {
 protected:
  void SetUp() override {
    // As 7 is odd, the 256 bytes are all different, so a jitter step read from the wrong index
    // can't give the right value by chance.
    for (u32 k = 0; k < 256; k++) rom.put8(0x003DAA + k, static_cast<u8>(7 * k + 3));
    on_fiber::start(rom, true);                  // the jitter shows through the game's vblank
    wr(scroll_offset_table_ptr, u32{0x070000});  // zero offsets
    for (u32 k = 0; k < 6; k++) wr(scroll_steps[k], u16{0});
    // The tests take a cell of 0 as one that was not drawn, so the maps have to start at 0.
    for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, 0);
    for (u32 a = 0x200000; a < 0x208000; a += 4) bus_write32(a, 0);
    // The table as the score task leaves it after a reset.
    for (u32 k = 0; k < 5; k++) {
      // Scores are packed decimal: 0x00800000 reads as 800000. Taking off 0x00100000 up to four
      // times borrows from no other digit, so the values stay decimal.
      wr(ranking_scores[k], u32{0x00800000} - 0x00100000 * k);
      wr(ranking_loop_marks[k], u16{0});
      wr(ranking_stages[k], u16{0});
      wr(ranking_ship_types[k], static_cast<u16>(k));
      wr(ranking_best_chains[k], u16{1});
    }
    for (u32 w = 0; w < 15; w++) wr(ranking_names[w], name_letter(w));
  }
  // A name word is itself the tile code of the letter's top half. Letters are two codes apart
  // because each also uses the next code for its lower half; word 0 is 0x394, the same tile as
  // digit_tile('A').
  static u16 name_letter(u32 w) { return static_cast<u16>(0x394 + 2 * w); }
  static void draw() {
    on_fiber::run([] { draw_ranking_screen<version_us>(); });
  }
  RankingRom rom;
};

TEST_F(RankingScreen, TheDefaultTableShowsNamesScoresIconsStageOneAndChainOne) {
  draw();
  static const char* scores[5] = {"800000", "700000", "600000", "500000", "400000"};
  for (u32 e = 0; e < 5; e++) {
    SCOPED_TRACE(e);
    // Letters stand two columns apart, and entry e takes words 3e to 3e + 2 of the name table.
    for (u32 l = 0; l < 3; l++) expect_large(name_places[e] + 0x200 * l, 0xD600, name_letter(3 * e + l));
    expect_number(score_ends[e], 0xD600, scores[e]);
    // The stored stage is 0 here, yet the screen shows 1.
    expect_number(right_places[e], 0xD600, "1");
    EXPECT_EQ(text_cell(left_places[e]), 0u);
    expect_number(chain_ends[e], 0xD600, "1");
    // The icon: code and code + 1 side by side, code + 2 and code + 3 below.
    EXPECT_EQ(text_cell(icon_places[e]), cell_of(0xE100, icon_code(e)));
    EXPECT_EQ(text_cell(icon_places[e] + 0x100), cell_of(0xE100, icon_code(e) + 1));
    EXPECT_EQ(text_cell(icon_places[e] - 4), cell_of(0xE100, icon_code(e) + 2));
    EXPECT_EQ(text_cell(icon_places[e] + 0xFC), cell_of(0xE100, icon_code(e) + 3));
  }
  // Messages 139 to 148 in the large font at their places.
  expect_large(0x404010, 0xC100, digit_tile('A'));
  expect_large(0x404110, 0xC100, digit_tile('B'));
  expect_large(0x401020, 0xC200, digit_tile('Z'));
  EXPECT_EQ(text_cell(0x404030), 0u);  // 149 is not one of them
}

TEST_F(RankingScreen, TheFrameCoversTheScreenWithEachCodeOnceInItsBlocksAttribute) {
  draw();
  std::set<u16> codes;
  for (u32 row = 0; row < 15; row++) {
    for (u32 column = 0; column < 20; column++) {
      const u32 cell = bus_read32(0x200000 + 0x80 * row + 4 * column);
      const u16 code = static_cast<u16>(cell);
      // The codes below 0x48C belong to the blocks with attribute 0x0300, the rest to those with
      // 0x0200.
      const bool band_or_edge = code < 0x48C;
      EXPECT_EQ(cell >> 16, band_or_edge ? 0x0300u : 0x0200u) << row << " " << column;
      codes.insert(code);
    }
  }
  // 0x44E to 0x579 is exactly 300 values, as many as the 15 x 20 cells, so 300 different codes
  // with these two ends leave no gap and no repeat.
  EXPECT_EQ(codes.size(), 300u);
  EXPECT_EQ(*codes.begin(), 0x44E);
  EXPECT_EQ(*codes.rbegin(), 0x579);
  // Each block across first, then downwards.
  EXPECT_EQ(bus_read32(0x2000CC), cell_of(0x0300, 0x472));
  // Across the screen is down the map's rows, 0x80 bytes a step. This block starts at row 1,
  // column 19 and runs 13 cells, then goes on one column lower at 0x2000C8, hence the 13 added
  // there.
  EXPECT_EQ(bus_read32(0x20014C), cell_of(0x0300, 0x473));
  EXPECT_EQ(bus_read32(0x2000C8), cell_of(0x0300, 0x472 + 13));
  EXPECT_EQ(bus_read32(0x200048), cell_of(0x0300, 0x44F));
  EXPECT_EQ(bus_read32(0x200004), cell_of(0x0200, 0x55C));
  EXPECT_EQ(bus_read32(0x200000), cell_of(0x0200, 0x55C + 15));
}

TEST_F(RankingScreen, AnEntryWithoutANameShowsTheBlankPictureAndTheNextNamesFollow) {
  // Only the first of the three words is cleared, so that letter alone decides. The other two must
  // still be passed over: entry 3 has to start at word 6, code 0x3A0.
  wr(ranking_names[3], u16{0});  // entry 2's first letter
  draw();
  // The blank picture is five columns wide, as wide as three spaced letters, with codes 0x3D2 to
  // 0x3D6 above and 0x3D7 to 0x3DB below.
  for (u32 k = 0; k < 5; k++) {
    EXPECT_EQ(text_cell(name_places[1] + 0x100 * k), cell_of(0xD600, static_cast<u16>(0x3D2 + k)));
    EXPECT_EQ(text_cell(line_below(name_places[1]) + 0x100 * k),
              cell_of(0xD600, static_cast<u16>(0x3D7 + k)));
  }
  for (u32 e : {2u, 3u, 4u}) {
    for (u32 l = 0; l < 3; l++) expect_large(name_places[e] + 0x200 * l, 0xD600, name_letter(3 * e + l));
  }
  expect_large(name_places[0], 0xD600, name_letter(0));
}

// One loop mark and stage, as entry 2 shows them at its three places.
struct LoopMarkCase {
  const char* name;
  u16 mark;
  u16 stage;
  u16 left_attribute;
  u16 left;  // 0: nothing
  u16 right_attribute;
  u16 right;
  u16 far_right;  // right place + 0x100; 0: nothing
};

class RankingLoopMarks : public RankingScreen, public testing::WithParamInterface<LoopMarkCase> {};

TEST_P(RankingLoopMarks, PrintTheStageTheLoopOrTheCompletedMark) {
  const LoopMarkCase& c = GetParam();
  wr(ranking_loop_marks[1], c.mark);
  wr(ranking_stages[1], c.stage);
  draw();
  if (c.left != 0) {
    expect_large(left_places[1], c.left_attribute, c.left);
  } else {
    EXPECT_EQ(text_cell(left_places[1]), 0u);
  }
  expect_large(right_places[1], c.right_attribute, c.right);
  if (c.far_right != 0) {
    expect_large(right_places[1] + 0x100, c.right_attribute, c.far_right);
  } else {
    EXPECT_EQ(text_cell(right_places[1] + 0x100), 0u);
  }
  // The entries below keep their own column.
  expect_number(right_places[2], 0xD600, "1");
}

// Tile 0x36C is digit_tile('-'), so mark 2 with stage 3 reads "2-3". 0x394 and 0x3AA are the tiles
// of A and L, so marks 0xFE and 0xFF read "ALL". Marks 3 and 0xFF differ from the others in
// attribute, 0xCC00. Stage 0 prints as 1 under mark 0 but as 0 under mark 2.
INSTANTIATE_TEST_SUITE_P(
    Marks, RankingLoopMarks,
    testing::Values(LoopMarkCase{"FirstLoop", 1, 4, 0, 0, 0xD600, digit_tile('4'), 0},
                    LoopMarkCase{"ZeroMarkStageZero", 0, 0, 0, 0, 0xD600, digit_tile('1'), 0},
                    LoopMarkCase{"BegunInTheSecondLoop", 3, 2, 0, 0, 0xCC00, digit_tile('2'), 0},
                    LoopMarkCase{"SecondLoop", 2, 3, 0xD600, digit_tile('2'), 0xD600, 0x36C, digit_tile('3')},
                    LoopMarkCase{"SecondLoopStageZeroPrintsZero", 2, 0, 0xD600, digit_tile('2'), 0xD600,
                                 0x36C, digit_tile('0')},
                    LoopMarkCase{"Completed", 0xFE, 5, 0xD600, 0x394, 0xD600, 0x3AA, 0x3AA},
                    LoopMarkCase{"CompletedFromTheSecondLoop", 0xFF, 0, 0xCC00, 0x394, 0xCC00, 0x3AA, 0x3AA}),
    [](const testing::TestParamInfo<LoopMarkCase>& i) { return std::string(i.param.name); });

TEST_F(RankingScreen, ScoresAndChainsPrintWithoutLeadingZeros) {
  // All eight packed digits in use, the widest score.
  wr(ranking_scores[0], u32{0x12345678});
  wr(ranking_scores[4], u32{0});
  wr(ranking_scores[1], u32{0x10});  // a value of 16 after the first digit still shows its 1
  // Chains and loop marks, unlike scores, are plain binary and are converted for printing: 12345
  // here is the decimal value.
  wr(ranking_best_chains[2], u16{12345});
  wr(ranking_loop_marks[3], u16{12});
  draw();
  expect_number(score_ends[0], 0xD600, "12345678");
  expect_number(score_ends[4], 0xD600, "0");
  expect_number(score_ends[1], 0xD600, "10");
  expect_number(chain_ends[2], 0xD600, "12345");
  expect_number(left_places[3], 0xD600, "12");
}

TEST_F(RankingScreen, TheJitterMovesOnlyTheLowBytesOfTheFirst241LinesAndShowsForOneFrame) {
  // Two words for each of 256 lines, the horizontal one first, all different so that a write to
  // the wrong word shows.
  for (u32 w = 0; w < 0x200; w++)
    bus_write16(layer0_line_scroll + 2 * w, static_cast<u16>(0x1234 + w), lane_word);
  on_fiber::run([] {
    wr(random_state, u16{0x0010});
    add_noise_to_layer0();
    wait_for_vblank<version_us>();  // the frame's end: its vblank writes the layer word
  });
  EXPECT_EQ(board_memory.layer_ctrl[0][0] & 0x4000, 0x4000);
  for (u32 line = 0; line < 256; line++) {
    const u16 horizontal = bus_read16(layer0_line_scroll + 4 * line, lane_word);
    const u16 before = static_cast<u16>(0x1234 + 2 * line);
    const u8 step = line <= 240 ? static_cast<u8>(7 * ((0x11 + line) & 0xFF) + 3) : 0;
    EXPECT_EQ(horizontal >> 8, before >> 8) << line;
    EXPECT_EQ(horizontal & 0xFF, static_cast<u8>(before + step)) << line;
    EXPECT_EQ(bus_read16(layer0_line_scroll + 4 * line + 2, lane_word), before + 1) << line;
  }
  // With no new jitter in this frame, its vblank has to write the layer word with bit 14 clear
  // again.
  on_fiber::run([] { wait_for_vblank<version_us>(); });
  EXPECT_EQ(board_memory.layer_ctrl[0][0] & 0x4000, 0);
}

}  // namespace modes_ranking_screen_test
