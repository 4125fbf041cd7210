// The lives and the bomb stock on the text layer: the icons by the lives
// words, the blanked place of a ship just lost, the bomb pictures and empty
// slots against the stock's slots, and the two label forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_lives_bombs_test {

using game_rom::text_cell;

// Checks the text layer cells written for spare ships and bombs, and for the label between the two
// bomb stocks. The layer is first filled with a marker value, the lives, ship and slot words are
// set, the drawing runs on a fiber, and the cells are compared place by place. Player 1's places
// run up in address and player 2's run down from the far end, so the expected strings read from
// each player's own first place. The lives tests also rely on cells surviving from one draw to the
// next.
constexpr u32 untouched = 0x0BADCAFE;
constexpr u32 p1_slot = 0x100082;  // task 2
constexpr u32 p2_slot = 0x1000C2;  // task 3

// Attribute in the high half, code in the low: 0xE200 and 0x704 make 0xE2000704, so adding a small
// number to a cell moves its code alone.
constexpr u32 cell_of(u16 attribute, u16 code) { return u32{attribute} << 16 | code; }

struct LivesRom : GameRom {
  LivesRom() {
    // Six different words, so the attribute of an icon tells which was read: type 1 for player 1
    // expects word 1, 0xE200, and type 2 for player 2 expects word 5, 0xE600.
    for (u32 k = 0; k < 6; k++) put16(0x0034F2 + 2 * k, static_cast<u16>(0xE100 + 0x100 * k));
  }
};

// A picture of runs runs of 2 cells at a place: code, code + 1 along the row,
// each next run one line down.
bool picture_at(u32 place, u32 runs, u32 cell) {
  for (u32 r = 0; r < runs; r++) {
    // Adding 0x100 moves one cell along the row and subtracting 4 moves one line down. An icon at
    // 0x40008C has codes 0x704 and 0x705 at 0x40008C and 0x40018C, then 0x706 and 0x707 at
    // 0x400088 and 0x400188.
    const u32 first = place - 4 * r;
    if (text_cell(first) != cell + 2 * r || text_cell(first + 0x100) != cell + 2 * r + 1) return false;
  }
  return true;
}
// True only if both cells of every run match, so a half-written place passes neither as blanked
// nor as untouched.
bool filled_at(u32 place, u32 runs, u32 value) {
  for (u32 r = 0; r < runs; r++) {
    if (text_cell(place - 4 * r) != value || text_cell(place - 4 * r + 0x100) != value) return false;
  }
  return true;
}

class LivesAndBombs : public testing::Test {
 protected:
  void SetUp() override {
    on_fiber::start(rom);
    // Blanking writes 0, so the layer must start with something else or '0' and '.' could not be
    // told apart.
    for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, untouched);
    wr(p1_ship_type, u16{1});
    wr(p2_ship_type, u16{2});
    // With 8 lives nothing is drawn, which keeps a player's places untouched until a test sets its
    // word; draw_lives takes no player and may draw for both.
    wr(p1_lives_word, u16{8});
    wr(p2_lives_word, u16{8});
    ram_write8(p1_slot + 7, 0);
    ram_write8(p2_slot + 7, 1);
  }
  LivesRom rom;
};

// The icon places of a player after the lives words drawn in turn: 'I' an
// icon, '0' blanked, '.' untouched.
struct LivesCase {
  const char* name;
  bool player2;
  std::vector<u16> lives;
  const char* places;
};

class Lives : public LivesAndBombs, public testing::WithParamInterface<LivesCase> {};

TEST_P(Lives, IconsForTheSpareShipsAndTheNextPlaceBlanked) {
  const LivesCase& c = GetParam();
  // The layer is not cleared between draws, so what an earlier count left behind is part of the
  // expected result.
  for (u16 n : c.lives) {
    wr(c.player2 ? p2_lives_word : p1_lives_word, n);
    on_fiber::run([] { draw_lives(); });
  }
  const u32 icon = c.player2 ? cell_of(0xE600, 0x708) : cell_of(0xE200, 0x704);
  for (u32 k = 0; k < 7; k++) {
    // Places are two cells wide, hence the step of 0x200.
    const u32 place = c.player2 ? 0x401C8C - 0x200 * k : 0x40008C + 0x200 * k;
    SCOPED_TRACE(k);
    switch (c.places[k]) {
      case 'I':
        EXPECT_TRUE(picture_at(place, 2, icon));
        break;
      case '0':
        EXPECT_TRUE(filled_at(place, 2, 0));
        break;
      default:
        EXPECT_TRUE(filled_at(place, 2, untouched));
        break;
    }
  }
  // The other player's places keep their cells (its lives word is 8).
  const u32 other = c.player2 ? 0x40008C : 0x401C8C;
  EXPECT_TRUE(filled_at(other, 2, untouched));
}

// A count n from 1 to 7 gives n - 1 icons and blanks the place after them. Four gives III0, and
// three then blanks the third place, leaving II00. At 0 the players differ: player 1's cells stay
// as they were, while player 2's first place is blanked. From 8 up nothing is written, so the
// icons drawn for six remain.
INSTANTIATE_TEST_SUITE_P(
    Counts, Lives,
    testing::Values(LivesCase{"P1None", false, {0}, "......."},
                    LivesCase{"P2NoneBlanksItsFirstPlace", true, {0}, "0......"},
                    LivesCase{"P1One", false, {1}, "0......"}, LivesCase{"P2One", true, {1}, "0......"},
                    LivesCase{"P1FourThenThree", false, {4, 3}, "II00..."},
                    LivesCase{"P2FourThenThree", true, {4, 3}, "II00..."},
                    LivesCase{"P1Seven", false, {7}, "IIIIII0"}, LivesCase{"P2Seven", true, {7}, "IIIIII0"},
                    LivesCase{"P1Eight", false, {8}, "......."}, LivesCase{"P2Nine", true, {9}, "......."},
                    LivesCase{"P1SixThenEightLeavesThem", false, {6, 8}, "IIIII0."}),
    [](const testing::TestParamInfo<LivesCase>& i) { return std::string(i.param.name); });

// The bomb slots from the player's first place on: 'B' a bomb, 'E' an empty
// slot, 'F' the bare frame.
struct BombCase {
  const char* name;
  bool player2;
  u16 bombs, slots;
  const char* places;
};

class Bombs : public LivesAndBombs, public testing::WithParamInterface<BombCase> {};

TEST_P(Bombs, BombsThenEmptySlotsUpToTheStocksSlotsOverTheSevenFrames) {
  const BombCase& c = GetParam();
  const u32 ship = c.player2 ? p2_ship : p1_ship;
  // These flags with a half power of 0 select the label's first form, which is checked at the end.
  wr(ship_flags, ship, u16{0x8000});
  wr(ship_half_power, ship, u16{0});
  wr(ship_bombs, ship, c.bombs);
  wr(ship_bomb_limit, ship, c.slots);
  on_fiber::run([&] { draw_bomb_stock(c.player2 ? p2_slot : p1_slot, ship); });
  for (u32 k = 0; k < 7; k++) {
    SCOPED_TRACE(k);
    const u32 place = c.player2 ? 0x401C08 - 0x200 * k : 0x400008 + 0x200 * k;
    // Each picture takes six codes, three lines of two cells, so the bomb ends at 0x711, the empty
    // slot at 0x717 and the bare frame at 0x71D.
    const u16 code = c.places[k] == 'B' ? 0x70C : c.places[k] == 'E' ? 0x712 : 0x718;
    EXPECT_TRUE(picture_at(place, 3, cell_of(0xFD00, code)));
  }
  // The labels are one cell wide and three lines high, side by side between player 1's last place,
  // which ends at column 0x400D08, and player 2's last, which starts at 0x401008.
  const u32 label = c.player2 ? 0x400F08 : 0x400E08;
  const u16 first = c.player2 ? 0x721 : 0x71E;
  for (u32 k = 0; k < 3; k++)
    EXPECT_EQ(text_cell(label - 4 * k), cell_of(0xFD00, static_cast<u16>(first + k)));
}

// Bombs are not cut off at the slot count: four bombs with two slots still show four, and no empty
// slot follows.
INSTANTIATE_TEST_SUITE_P(Stocks, Bombs,
                         testing::Values(BombCase{"ThreeOfThree", false, 3, 3, "BBBFFFF"},
                                         BombCase{"NoneOfSeven", false, 0, 7, "EEEEEEE"},
                                         BombCase{"TwoOfFive", false, 2, 5, "BBEEEFF"},
                                         BombCase{"SevenOfSeven", false, 7, 7, "BBBBBBB"},
                                         BombCase{"MoreBombsThanSlots", false, 4, 2, "BBBBFFF"},
                                         BombCase{"NoneOfNone", false, 0, 0, "FFFFFFF"},
                                         BombCase{"P2TwoOfFourFromItsOuterEdge", true, 2, 4, "BBEEFFF"},
                                         BombCase{"P2SevenOfSeven", true, 7, 7, "BBBBBBB"}),
                         [](const testing::TestParamInfo<BombCase>& i) { return std::string(i.param.name); });

// The label's second form at maximum power or on an odd power level.
struct LabelCase {
  // first is the whole top cell, attribute included, because the second form changes both
  // attribute and code; the two cells below count up from it.
  bool player2;
  u16 flags, half_power;
  u32 first;
};

class BombLabel : public LivesAndBombs, public testing::WithParamInterface<LabelCase> {};

TEST_P(BombLabel, TheSecondFormShowsAtMaximumOrOddPower) {
  const LabelCase& c = GetParam();
  const u32 ship = c.player2 ? p2_ship : p1_ship;
  wr(ship_flags, ship, c.flags);
  wr(ship_half_power, ship, c.half_power);
  wr(ship_bombs, ship, u16{1});
  wr(ship_bomb_limit, ship, u16{3});
  on_fiber::run([&] { draw_bomb_stock(c.player2 ? p2_slot : p1_slot, ship); });
  const u32 label = c.player2 ? 0x400F08 : 0x400E08;
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(text_cell(label - 4 * k), c.first + k);
}

// Either flag bit 0x0400 or a half power other than 0 is enough for the second form. The value
// 0x100 has an empty low byte, so a test of that byte alone would miss it.
INSTANTIATE_TEST_SUITE_P(Forms, BombLabel,
                         testing::Values(LabelCase{false, 0x8000, 0, cell_of(0xFD00, 0x71E)},
                                         LabelCase{false, 0x8400, 0, cell_of(0xC000, 0x734)},
                                         LabelCase{false, 0x8000, 1, cell_of(0xC000, 0x734)},
                                         LabelCase{true, 0x8000, 0, cell_of(0xFD00, 0x721)},
                                         LabelCase{true, 0x8400, 0, cell_of(0xC000, 0x737)},
                                         LabelCase{true, 0x8000, 0x100, cell_of(0xC000, 0x737)}));

}  // namespace draw_lives_bombs_test
