// The credit display: the caption and the count at the lower and the raised
// place, the digit's two cells one column apart, the slash and price only
// while a start costs two credits, the price of the both-waiting mode, and
// the two places left side by side.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_credits_test {

using game_rom::text_cell;

constexpr u32 untouched = 0x0BADCAFE;
constexpr u32 raised = 8;

class CreditDisplay : public testing::Test {
 protected:
  void SetUp() override {
    on_fiber::start(rom);
    for (u32 a = 0x400000; a < 0x404000; a += 4) bus_write32(a, untouched);
    wr(credits_shown, u16{0});
  }
  // The upper and the lower cell of a tall character whose upper cell is at place.
  static std::vector<u32> pair(u32 place) { return {text_cell(place), text_cell(place - 4)}; }
  static std::vector<u32> tall(u32 code) { return {0xC1000000u | code, 0xC1000000u | (code + 1)}; }
  static std::vector<u32> nothing() { return {untouched, untouched}; }
  GameRom rom;
};

struct CountCase {
  const char* name;
  u16 credits;
  bool two_credit_start;
  u16 mode;
  bool raised_place;
  u32 digit;  // upper code of the digit
  u32 price;  // upper code of the price, 0: slash and price not written
};

class CreditCount : public CreditDisplay, public testing::WithParamInterface<CountCase> {};

TEST_P(CreditCount, DigitSlashAndPrice) {
  const CountCase& c = GetParam();
  wr(credits, c.credits);
  wr(game_options, u16{c.two_credit_start ? u16{0x0001} : u16{0}});
  wr(game_mode, c.mode);
  if (c.raised_place) on_fiber::run([] { draw_credits_p2(); });
  else on_fiber::run([] { draw_credits_p1(); });
  const u32 at = c.raised_place ? raised : 0;
  EXPECT_EQ(pair(0x401308 + at), tall(c.digit));
  EXPECT_EQ(pair(0x401408 + at), c.price != 0 ? tall(0x238) : nothing());
  EXPECT_EQ(pair(0x401508 + at), c.price != 0 ? tall(c.price) : nothing());
  // The row between caption and digit, and the other place, stay as they were.
  EXPECT_EQ(pair(0x401208 + at), nothing());
  EXPECT_EQ(pair(0x401308 + (raised - at)), nothing());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreditCount,
    testing::Values(CountCase{"zero_lower", 0, false, 4, false, 0x23A, 0},
                    CountCase{"nine_lower", 9, false, 4, false, 0x24C, 0},
                    CountCase{"nine_raised", 9, false, 5, true, 0x24C, 0},
                    CountCase{"two_credits_lower", 3, true, 4, false, 0x240, 0x23E},
                    CountCase{"two_credits_raised", 3, true, 5, true, 0x240, 0x23E},
                    CountCase{"price_one_in_mode_8", 1, true, 8, true, 0x23C, 0x23C},
                    CountCase{"price_two_in_mode_7", 1, true, 7, false, 0x23C, 0x23E}),
    [](const testing::TestParamInfo<CountCase>& i) { return i.param.name; });

TEST_F(CreditDisplay, BothCaptionsStayAfterTheLeftThenTheRightSetUp) {
  wr(credits, u16{2});
  on_fiber::run([] { show_credits_left(); });
  EXPECT_EQ(rd(credits_shown), 1);
  wr(credits_shown, u16{0});
  on_fiber::run([] { show_credits_right(); });
  EXPECT_EQ(rd(credits_shown), 1);
  for (u32 i = 0; i < 9; i++) {
    for (u32 at : {0u, raised}) {
      EXPECT_EQ(text_cell(0x400908 + at + 0x100 * i), 0xC100029Au + i) << i;
      EXPECT_EQ(text_cell(0x400904 + at + 0x100 * i), 0xC10002A3u + i) << i;
    }
  }
  EXPECT_EQ(pair(0x401308), tall(0x23E));
  EXPECT_EQ(pair(0x401308 + raised), tall(0x23E));
}

}  // namespace draw_credits_test
