// The chain display from hand-filled chain records: the three states and their
// timers, the count in its small and large forms with their colours and the
// slide, the points with the bonus marker, the best chain, the hidden switches,
// and the frame end's copy of the score digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_chain_display_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;
using game_rom::sprite_word;

// Start of the sprite entries, 16 bytes each, that the frame end tests read directly to see words
// which are left unwritten.
constexpr u32 bank1 = 0x504000;
constexpr u16 label[3] = {0x6001, 0x6002, 0x6003};

struct ChainRom : GameRom {
  ChainRom() {
    // The label's three picture codes are read from consecutive words in the ROM, so the synthetic
    // ROM has to supply them before a label can be recognised.
    for (u32 k = 0; k < 3; k++) put16(0x00729C + 2 * k, label[k]);
  }
};

// Groups the four timers of one record so that a single comparison shows both which of them
// stepped and which stood still.
struct Timers {
  u16 chain, display, count, animation;
  bool operator==(const Timers&) const = default;
};
// Lets a failed comparison print the four values by name order instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Timers& t) {
  return os << t.chain << " " << t.display << " " << t.count << " " << t.animation;
}
Timers timers(u32 r) {
  return Timers{rd(chain_timer, r), rd(display_timer, r), rd(count_display_timer, r), rd(count_animation, r)};
}

Sprite small_digit(u16 attribute, u16 d, u16 y) {
  return Sprite{attribute, static_cast<u16>(0x2736 + d), 0xFC, y, 0x0101};
}
// Large digits lie six codes apart, where the small and the points digits follow each other
// directly: a large 3 is 0x336B + 18 = 0x337D.
Sprite large_digit(u16 attribute, u16 d, u16 y) {
  return Sprite{attribute, static_cast<u16>(0x336B + 6 * d), 0xF0, y, 0x0302};
}
Sprite points_digit(u16 attribute, u16 d, u16 y) {
  return Sprite{attribute, static_cast<u16>(0x31C0 + d), 0x11C, y, 0x0101};
}
// The three parts share one x and follow each other eight pixels apart in y, the axis along which
// the digits also advance.
std::vector<Sprite> label_at(u16 attribute, u16 x, u16 y) {
  return {{attribute, label[0], x, y, 0x0101},
          {attribute, label[1], x, static_cast<u16>(y + 8), 0x0101},
          {attribute, label[2], x, static_cast<u16>(y + 16), 0x0101}};
}
// Player 1's best-chain tag, drawn while its large display is on and it shows no points.
const Sprite p1_tag{0x0B30, 0x30C4, 0x11B, 0x28, 0x0102};
std::vector<Sprite> joined(std::vector<Sprite> a, const std::vector<Sprite>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ChainDisplay : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    // One sweep clears both players' records, from the start of player 1's through the first 30
    // bytes of player 2's. An all-zero record is idle with nothing to show, so a test fills in
    // only the fields it needs.
    for (u32 a = p1_chain; a < p2_chain + 30; a += 2) ram_write16(a, 0);
    wr(score_display_enabled, u16{1});
    // Bit 15 puts a player in play. Only player 1 starts that way, so player 2 adds no sprites
    // unless a test turns it on.
    wr(ship_flags, p1_ship, u16{0x8000});
    wr(ship_flags, p2_ship, u16{0});
    wr(big_hit_flags, u8{0});
    wr(game_mode, u16{7});
    // Drawing does not advance the frame count, so its parity, on which the colours depend, stays
    // as a test sets it. The default is an odd frame.
    wr(frame_count, u16{1});
    wr(p1_button_edges, u16{0});
    wr(p2_button_edges, u16{0});
  }
  // An idle record showing a count: no points, no bonus.
  static void counting(u32 r, u16 count, u16 timer = 100, u16 animation = 0) {
    wr(shown_count, r, count);
    wr(count_display_timer, r, timer);
    wr(count_animation, r, animation);
  }
  static std::vector<Sprite> frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { draw_chain_display(); });
    return emitted();
  }
  ChainRom rom;
};

// The two timers run side by side. The chain timer reaches 0 on frame 30 and clears the latest
// points and the bonus, while the display timer lasts to frame 80 and only then clears the chain
// count. Frame 80 still draws, since the timer steps down to 0 in that same frame; frame 81 is the
// first empty one.
TEST_F(ChainDisplay, ThePointsStateFlashesTheKillsPointsAndEndsWithItsTimer) {
  wr(shown_kill_points, p1_chain, u32{0x500});
  wr(last_kill_points, p1_chain, u32{0x500});
  wr(chain_bonus, p1_chain, u32{0x300});
  wr(chain_count, p1_chain, u16{4});
  wr(chain_timer, p1_chain, u16{30});
  wr(display_timer, p1_chain, u16{80});
  for (u32 n = 1; n <= 81; n++) {
    SCOPED_TRACE(n);
    wr(frame_count, static_cast<u16>(n));
    const std::vector<Sprite> s = frame();
    if (n == 81) {
      EXPECT_TRUE(s.empty());
      break;
    }
    const u16 attribute = (n & 1) != 0 ? 0x1330 : 0x1730;
    EXPECT_EQ(s, (std::vector<Sprite>{points_digit(attribute, 5, 0x24), points_digit(attribute, 0, 0x2C),
                                      points_digit(attribute, 0, 0x34)}));
    EXPECT_EQ(timers(p1_chain),
              (Timers{static_cast<u16>(n < 30 ? 30 - n : 0), static_cast<u16>(80 - n), 0, 0}));
    // The chain closes with its timer: its latest points and its bonus go.
    EXPECT_EQ(rd(last_kill_points, p1_chain), n < 30 ? 0x500u : 0u);
    EXPECT_EQ(rd(chain_bonus, p1_chain), n < 30 ? 0x300u : 0u);
    EXPECT_EQ(rd(chain_count, p1_chain), n < 80 ? 4 : 0);
  }
  EXPECT_EQ(rd(shown_kill_points, p1_chain), 0u);
}

// Chain points take precedence over the kill's points, so the 0x99 must not appear. The frame
// count is even, where kill points would have the other colour, 0x1730; the bonus keeps 0x1330. A
// display timer of 2 gives two frames, and the third is empty.
TEST_F(ChainDisplay, TheBonusStateShowsTheChainsPointsSteadyWithTheMarker) {
  wr(chain_points, p1_chain, u32{0x500});
  wr(shown_kill_points, p1_chain, u32{0x99});
  wr(display_timer, p1_chain, u16{2});
  wr(frame_count, u16{2});
  const std::vector<Sprite> marker_and_digits = {{0x1330, 0x31E3, 0x11C, 0x1C, 0x0101},
                                                 points_digit(0x1330, 5, 0x24),
                                                 points_digit(0x1330, 0, 0x2C),
                                                 points_digit(0x1330, 0, 0x34)};
  EXPECT_EQ(frame(), marker_and_digits);
  EXPECT_EQ(frame(), marker_and_digits);
  EXPECT_EQ(rd(chain_points, p1_chain), 0u);
  EXPECT_EQ(rd(display_timer, p1_chain), 0);
  EXPECT_TRUE(frame().empty());
}

// The points display's places: the low seven digits, the marker just before
// the first digit of a bonus.
struct PointsCase {
  const char* name;
  u32 value;
  bool bonus;
  std::vector<u16> codes;  // from place 1 on; 0: nothing drawn there
};

class ChainPoints : public ChainDisplay, public testing::WithParamInterface<PointsCase> {};

TEST_P(ChainPoints, DrawTheLowSevenDigitsWithoutLeadingZeros) {
  const PointsCase& c = GetParam();
  // Bit 31 of the second argument asks for the bonus marker, and its low word is the place of the
  // first of the seven digits. Each place is 0x200 further, which is eight pixels: the 5 of 0x500
  // is in the fifth place, at (0x2B00 + 0x800) >> 6 = 0xCC.
  on_fiber::run([&] { draw_chain_points(c.value, (c.bonus ? 0x80000000u : 0) | 0x2B00); });
  std::vector<Sprite> expected;
  for (u32 k = 0; k < 7; k++) {
    if (c.codes[k] != 0)
      expected.push_back(
          Sprite{0x1330, c.codes[k], 0x11C, static_cast<u16>((0x2B00 + 0x200 * k) >> 6), 0x0101});
  }
  EXPECT_EQ(emitted(), expected);
}

// The marker needs a free place before the first drawn digit, so a bonus that fills all seven
// places has none. The eighth digit of 0x10000020 does not even count as a leading digit: the
// zeros after it stay blank and the marker goes right before the 2.
INSTANTIATE_TEST_SUITE_P(
    Values, ChainPoints,
    testing::Values(
        PointsCase{"Plain500", 0x500, false, {0, 0, 0, 0, 0x31C5, 0x31C0, 0x31C0}},
        PointsCase{"Bonus500MarkerInPlaceFour", 0x500, true, {0, 0, 0, 0x31E3, 0x31C5, 0x31C0, 0x31C0}},
        PointsCase{"BonusOfSevenDigitsHasNoMarker",
                   0x1234567,
                   true,
                   {0x31C1, 0x31C2, 0x31C3, 0x31C4, 0x31C5, 0x31C6, 0x31C7}},
        PointsCase{"TheEighthDigitIsNeverDrawn", 0x10000020, true, {0, 0, 0, 0, 0x31E3, 0x31C2, 0x31C0}},
        PointsCase{"ZeroDrawsNothing", 0, false, {0, 0, 0, 0, 0, 0, 0}},
        PointsCase{"ABonusOfZeroDrawsNoMarker", 0, true, {0, 0, 0, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<PointsCase>& i) { return std::string(i.param.name); });

// An idle record has a display timer of 0. The chain timer then holds at 5 and the animation at
// 10, and only the count's timer goes from 50 to 49.
TEST_F(ChainDisplay, IdleOnlyTheCountTimerStepsWhetherOrNotTheLargeDisplayIsOn) {
  for (u8 large : {u8{0}, u8{1}}) {
    SCOPED_TRACE(large);
    wr(big_hit_flags, large);
    wr(chain_timer, p1_chain, u16{5});
    counting(p1_chain, 12, 50, 10);
    frame();
    EXPECT_EQ(timers(p1_chain), (Timers{5, 0, 49, 10}));
  }
}

// Bit 0 of `big_hit_flags` turns the large display on for player 1 and bit 1 for player 2. A best
// chain of 0 draws the tag alone, and digits come before the tag in the emitted order.
TEST_F(ChainDisplay, IdleWithTheLargeDisplayOnShowsTheBestChainAndItsTag) {
  wr(big_hit_flags, u8{1});
  wr(best_chain, p1_chain, u16{0});
  const Sprite tag = p1_tag;
  EXPECT_EQ(frame(), (std::vector<Sprite>{tag}));
  wr(best_chain, p1_chain, u16{123});
  EXPECT_EQ(frame(), (std::vector<Sprite>{points_digit(0x1330, 1, 0x0E), points_digit(0x1330, 2, 0x16),
                                          points_digit(0x1330, 3, 0x1E), tag}));
  // On even frames the colour tells the best chain's size.
  const std::pair<u16, u16> colours[] = {
      {123, 0x0330}, {100, 0x0330}, {99, 0x0230}, {75, 0x0230}, {50, 0x0230}, {49, 0x0130}, {1001, 0x0330}};
  // Odd frames give one colour whatever the value, so the size can only be told on even ones. The
  // pairs sit on both sides of the limits: 49 and 50, then 99 and 100.
  wr(frame_count, u16{2});
  for (const auto& [best, attribute] : colours) {
    wr(best_chain, p1_chain, best);
    EXPECT_EQ(frame()[0].attribute, attribute) << best;
  }
  // Player 2's places.
  wr(ship_flags, p2_ship, u16{0x8000});
  wr(big_hit_flags, u8{2});
  wr(best_chain, p2_chain, u16{7});
  wr(frame_count, u16{1});
  EXPECT_EQ(frame(),
            (std::vector<Sprite>{points_digit(0x1330, 7, 0xC6), {0x0B30, 0x30C4, 0x11B, 0xD0, 0x0102}}));
}

// Counts and their forms: the digits and the label of each.
struct CountCase {
  const char* name;
  bool player2;
  u16 count;
  u8 large_flag;
  std::vector<Sprite> sprites;
};

class ChainCount : public ChainDisplay, public testing::WithParamInterface<CountCase> {};

TEST_P(ChainCount, TheCountShowsSmallOrLargeWithItsLabel) {
  const CountCase& c = GetParam();
  // Player 2 is in play in every case, but its record is zero unless the case fills it, and a
  // count of 0 draws nothing.
  wr(ship_flags, p2_ship, u16{0x8000});
  wr(big_hit_flags, c.large_flag);
  counting(c.player2 ? p2_chain : p1_chain, c.count);
  EXPECT_EQ(frame(), c.sprites);
}

// The large form starts at 30, or at any count shown here while the player's own large display is
// on. The thousands digit is not drawn and does not end the leading zeros: 1005 leaves only its 5,
// yet it has the colour of counts from 100 up. Player 1's sprites come before player 2's.
INSTANTIATE_TEST_SUITE_P(
    Counts, ChainCount,
    testing::Values(CountCase{"TwentyNineSmall", false, 29, 0,
                              joined({small_digit(0x3D30, 2, 0x10), small_digit(0x3D30, 9, 0x18)},
                                     label_at(0x3D30, 0xFC, 0x24))},
                    CountCase{"ThirtyLarge", false, 30, 0,
                              joined({large_digit(0x3D30, 3, 0x14), large_digit(0x3D30, 0, 0x2A)},
                                     label_at(0x3D30, 0xF8, 0x4A))},
                    CountCase{"TwelveWithTheLargeDisplayOn", false, 12, 1,
                              joined(joined({large_digit(0x3D30, 1, 0x14), large_digit(0x3D30, 2, 0x2A)},
                                            label_at(0x3D30, 0xF8, 0x4A)),
                                     {p1_tag})},
                    CountCase{"ThousandShowsNoDigit", false, 1000, 0, label_at(0x3530, 0xF8, 0x4A)},
                    CountCase{"ThousandAndFiveShowsTheFiveAlone", false, 1005, 0,
                              joined({large_digit(0x3530, 5, 0x2A)}, label_at(0x3530, 0xF8, 0x4A))},
                    CountCase{"P2TwentyNineSmall", true, 29, 0,
                              joined({small_digit(0x3D30, 2, 0xB8), small_digit(0x3D30, 9, 0xC0)},
                                     label_at(0x3D30, 0xFC, 0xCC))},
                    CountCase{"P2HundredAndTwoLarge", true, 102, 0,
                              joined({large_digit(0x3530, 1, 0x80), large_digit(0x3530, 0, 0x96),
                                      large_digit(0x3530, 2, 0xAC)},
                                     label_at(0x3530, 0xF8, 0xCC))},
                    CountCase{"P2TwelveNeedsItsOwnFlag", true, 12, 1,
                              joined({p1_tag, small_digit(0x3D30, 1, 0xB8), small_digit(0x3D30, 2, 0xC0)},
                                     label_at(0x3D30, 0xFC, 0xCC))}),
    [](const testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

// The chain colour rule by the BCD count, the highlight and the frame.
struct ColourCase {
  u16 count, highlight, frame;
  u16 attribute;
};

// The digits and the label must agree in colour, so each sprite of the frame is held to the same
// attribute.
class ChainColour : public ChainDisplay, public testing::WithParamInterface<ColourCase> {};

TEST_P(ChainColour, TheCountAndLabelTakeTheColourOfTheirThreshold) {
  const ColourCase& c = GetParam();
  wr(frame_count, c.frame);
  counting(p1_chain, c.count, 100, c.highlight);
  for (const Sprite& s : frame()) EXPECT_EQ(s.attribute, c.attribute) << s;
}

// The colour steps up at 50 and at 100, with one shade for odd frames and another for even ones. A
// running highlight takes the place of the threshold colour: 10 becomes 0x0B30 on an odd frame and
// 200 becomes 0x1830 on an even one.
INSTANTIATE_TEST_SUITE_P(Thresholds, ChainColour,
                         testing::Values(ColourCase{49, 0, 1, 0x3D30}, ColourCase{49, 0, 2, 0x0130},
                                         ColourCase{50, 0, 1, 0x1F30}, ColourCase{50, 0, 2, 0x0230},
                                         ColourCase{99, 0, 1, 0x1F30}, ColourCase{100, 0, 1, 0x3530},
                                         ColourCase{100, 0, 2, 0x1930}, ColourCase{10, 1, 1, 0x0B30},
                                         ColourCase{200, 30, 2, 0x1830}));

// Each player emits five sprites, two digits and then three label parts. Indexes 1 and 2 are
// therefore player 1's units and first label part, and 6 and 7 are the same for player 2.
TEST_F(ChainDisplay, TheCountShows280FramesAndSlidesOutTwoPixelsAFrameFrom35Left) {
  counting(p1_chain, 12, 280);
  counting(p2_chain, 12, 280);
  wr(ship_flags, p2_ship, u16{0x8000});
  u32 shown = 0;
  for (u32 n = 1; n <= 281; n++) {
    const std::vector<Sprite> s = frame();
    if (s.empty()) continue;
    shown++;
    ASSERT_EQ(s.size(), 10u);
    // The timer steps before the drawing, so frame n sees 280 - n left and the last shown frame
    // sees 0.
    const u16 t = static_cast<u16>(280 - n);
    // 0x80 is two pixels in units of 1/64. With 35 left the offset is 0x80 and player 1's units
    // move from 0x18 to 0x16; with 0 left it is 0x1200, and 0x0600 minus that wraps to 0xF400,
    // which is y 0x3D0.
    const u16 slide = t < 36 ? static_cast<u16>((36 - t) * 0x80) : 0;
    // Player 1 towards y 0 (wrapping below it), player 2 the other way; the label with them.
    EXPECT_EQ(s[1].y, static_cast<u16>(0x0600 - slide) >> 6) << n;
    EXPECT_EQ(s[2].y, static_cast<u16>(0x0900 - slide) >> 6) << n;
    EXPECT_EQ(s[6].y, static_cast<u16>(0x3000 + slide) >> 6) << n;
    EXPECT_EQ(s[7].y, static_cast<u16>(0x3300 + slide) >> 6) << n;
  }
  EXPECT_EQ(shown, 280u);
}

// The slide's offset is worked out only once fewer than 36 frames of the
// display are left: at 36 the place is taken as it is, at the cost of 37's.
TEST_F(ChainDisplay, TheSlidesOffsetIsWorkedOutOnlyBelow36FramesLeft) {
  const u16 timers[3] = {38, 37, 36};  // 37, 36 and 35 left in the frame
  u64 cycles[3] = {};
  for (u32 k = 0; k < 3; k++) {
    counting(p1_chain, 12, timers[k]);
    draw_fixture::new_frame();
    cycles[k] = on_fiber::cycles([] { draw_chain_display(); });
  }
  // The position cannot tell the cases apart, because with 36 left the offset would be (36 - 36) *
  // 0x80 = 0. The cycle count is what shows whether it was worked out.
  EXPECT_EQ(cycles[1], cycles[0]);
  EXPECT_GT(cycles[2], cycles[1]);
}

// A timer of 30 leaves 29, so the slide is 7 * 0x80 = 0x380. The large label rests at y 0x4A, or
// 0x1280 before the shift, and 0x1280 - 0x380 = 0x0F00 is the same as 30 * 0x80.
TEST_F(ChainDisplay, TheLargeLabelSlidesFromItsOwnPlace) {
  counting(p1_chain, 40, 30);
  const std::vector<Sprite> s = frame();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[2].y, ((29 + 1) * 0x80) >> 6);
  EXPECT_EQ(s[0].y, static_cast<u16>(0x0500 - 7 * 0x80) >> 6);
}

TEST_F(ChainDisplay, APlayerOutOfPlayShowsNothingAndItsTimersStand) {
  for (u32 r : {p1_chain, p2_chain}) {
    wr(display_timer, r, u16{40});
    wr(chain_timer, r, u16{20});
    wr(shown_kill_points, r, u32{0x100});
    counting(r, 15, 90, 5);
  }
  // Every bit but the top one is set, which shows that bit 15 alone decides whether a player is in
  // play. Player 2 has just that bit, and all four of its timers step, the animation included,
  // because its points are on display.
  wr(ship_flags, p1_ship, u16{0x7FFF});
  wr(ship_flags, p2_ship, u16{0x8000});
  const std::vector<Sprite> s = frame();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0].y, 0xB8);  // player 2's tens
  EXPECT_EQ(timers(p1_chain), (Timers{20, 40, 90, 5}));
  EXPECT_EQ(timers(p2_chain), (Timers{19, 39, 89, 4}));
}

// The hidden switches of the large display, in and outside demo play.
struct SwitchCase {
  const char* name;
  u16 mode;
  u16 edges;  // held in the high byte, new presses in the low byte
  u8 before, after;
};

class ChainSwitch : public ChainDisplay, public testing::WithParamInterface<SwitchCase> {};

// Player 2's buttons may change only bit 1, so cases that start with bit 0 set also check that
// player 1's switch survives.
TEST_P(ChainSwitch, SetsOrClearsThePlayersBit) {
  const SwitchCase& c = GetParam();
  wr(ship_flags, p2_ship, u16{0x8000});
  wr(game_mode, c.mode);
  wr(big_hit_flags, c.before);
  wr(p2_button_edges, c.edges);
  frame();
  EXPECT_EQ(rd(big_hit_flags), c.after);
}

// Outside demo play the high byte is tested and in mode 5 the low byte. The buttons of 0xE1 must
// all be present, though extra ones do no harm: 0xF5 contains them, 0x61 lacks one. 0xE2 clears
// the bit, and 0x70 is a further combination that sets it in demo play.
INSTANTIATE_TEST_SUITE_P(
    Combinations, ChainSwitch,
    testing::Values(SwitchCase{"HeldUpBombCStartSets", 7, 0xE100, 0x01, 0x03},
                    SwitchCase{"MoreButtonsHeldAlsoSet", 7, 0xF500, 0x00, 0x02},
                    SwitchCase{"ThreeOfTheFourDoNot", 7, 0x6100, 0x00, 0x00},
                    SwitchCase{"HeldDownBombCStartClears", 7, 0xE200, 0x03, 0x01},
                    SwitchCase{"NewPressesDoNotCountOutsideDemoPlay", 7, 0x00E1, 0x00, 0x00},
                    SwitchCase{"DemoShotBombCPressedSets", 5, 0x0070, 0x00, 0x02},
                    SwitchCase{"DemoHeldDoesNotCount", 5, 0xE100, 0x00, 0x00},
                    SwitchCase{"DemoTheClearingButtonsPressedClear", 5, 0x00E2, 0x02, 0x00}),
    [](const testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

class FrameEnd : public ChainDisplay {
 protected:
  void SetUp() override {
    ChainDisplay::SetUp();
    for (u32 k = 0; k < 24; k++) {
      const u32 e = score_digit_lists.at(k);
      // Every third digit has a zero picture, which means blank. The others hold the attribute in
      // the high word and the code in the low word, so digit 1 is 0x1330 with 0x31C1.
      wr(digit_picture, e, k % 3 == 0 ? u32{0} : 0x13300000u | (0x31C0 + k % 10));
      wr(digit_x, e, u16{0x128});
      wr(digit_y, e, static_cast<u16>(8 + 8 * k));
    }
    // The whole bank gets a marker value, so a word still reading 0x5555 is known not to have been
    // written.
    for (u32 a = bank1; a < bank1 + 0x4000; a += 2) bus_write16(a, 0x5555, lane_word);
  }
  static void end_frame() {
    on_fiber::run([] { draw_chain_and_scores(); });
  }
  static std::vector<u16> entry(u32 at) {
    std::vector<u16> w;
    for (u32 k = 0; k < 8; k++) w.push_back(sprite_word(at + 2 * k));
    return w;
  }
};

TEST_F(FrameEnd, TheChainDisplaysThenAll24DigitsWithBlankOnesParked) {
  counting(p1_chain, 29);
  wr(display_timer, p1_chain, u16{10});
  wr(shown_kill_points, p1_chain, u32{0x7});
  end_frame();
  const std::vector<Sprite> s = emitted();
  // Six sprites come from the chain display: two count digits, three label parts and one points
  // digit. The score digits must follow them directly, which is why their entries are looked up
  // from index 6.
  ASSERT_EQ(s.size(), 6u + 24u);
  EXPECT_EQ(s[0].code, 0x2738);                    // the count's tens
  EXPECT_EQ(s[2].code, label[0]);                  // its label
  EXPECT_EQ(s[5], points_digit(0x1330, 7, 0x34));  // the points
  for (u32 k = 0; k < 24; k++) {
    const u32 at = bank1 + 16 * (6 + k);
    if (k % 3 == 0) {
      // A blank digit still uses up an entry, but only its x and size words are written: x 0x02A0
      // parks it, while the attribute, code and y keep what the bank held.
      EXPECT_EQ(entry(at), (std::vector<u16>{0x5555, 0x5555, 0x02A0, 0x5555, 0x0101, 0x5555, 0x5555, 0x5555}))
          << k;
    } else {
      EXPECT_EQ(entry(at), (std::vector<u16>{0x1330, static_cast<u16>(0x31C0 + k % 10), 0x128,
                                             static_cast<u16>(8 + 8 * k), 0x0101, 0x5555, 0x5555, 0x5555}))
          << k;
    }
  }
}

// The switch covers the chain display and the score digits together, so the pointer, the bank and
// the timers must all be as they were before the call.
TEST_F(FrameEnd, SwitchedOffNothingIsDrawnNoTimerMovesAndThePointerStays) {
  wr(score_display_enabled, u16{0});
  counting(p1_chain, 29, 100, 3);
  wr(display_timer, p1_chain, u16{10});
  wr(chain_timer, p1_chain, u16{10});
  end_frame();
  EXPECT_EQ(rd(sprite_write_pointer), bank1);
  EXPECT_EQ(entry(bank1), std::vector<u16>(8, 0x5555));
  EXPECT_EQ(timers(p1_chain), (Timers{10, 10, 100, 3}));
}

TEST_F(FrameEnd, TheDigitsKeepToTheBanksBound) {
  constexpr u32 last = bank1 + 0x3FF0;  // the frame end's own entry
  on_fiber::run([] {
    // Room is left for exactly three entries. The idle chain records draw nothing, so digits 0 to
    // 2 take them: the first is blank and parked, the third has code 0x31C2. The remaining 21 are
    // dropped and the pointer stops at the last entry without touching it.
    wr(sprite_write_pointer, last - 3 * 16);
    draw_chain_and_scores();
  });
  EXPECT_EQ(rd(sprite_write_pointer), last);
  EXPECT_EQ(entry(last - 3 * 16)[2], 0x02A0);
  EXPECT_EQ(entry(last - 16)[1], 0x31C2);
  EXPECT_EQ(entry(last), std::vector<u16>(8, 0x5555));
}

}  // namespace draw_chain_display_test
