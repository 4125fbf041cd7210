// The fixed-place sprites over synthetic animation and banner tables: the
// score row's animation and what holds it, the player places of players out
// of the game, the banner's letter groups, the countdown digit and the logo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_hud_sprites_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;

// Checks which sprites the HUD drawing routines emit for given RAM words, mostly by comparing
// whole sprite lists in drawing order. The synthetic ROM fills its tables with codes computed from
// table and index, so a read from the wrong table or entry shows up as a different code. The
// fixture leaves the score row running, a few frames before its next step; tests then change the
// words that matter, draw on a fiber, and read back both the sprites and the animation words. The
// banner, digit and logo routines are called directly.
constexpr u16 p1_code(u32 index) { return static_cast<u16>(0x4100 + index); }
constexpr u16 frames_of(u32 index) { return static_cast<u16>(10 + index); }
constexpr u16 middle_code(u32 index) { return static_cast<u16>(0x4200 + index); }
constexpr u16 p2_code(u32 index) { return static_cast<u16>(0x4300 + index); }
constexpr u16 banner_code(u32 group, u32 letter) { return static_cast<u16>(0x5000 + 0x10 * group + letter); }
constexpr u32 banner = 0x10E000;

struct HudRom : GameRom {
  HudRom() {
    // The index is a byte offset into tables of words, so it goes up by 2 and ends at 26, the
    // fourteenth word. One more entry would spill into the next table: 0x004E64 + 28 is 0x004E80,
    // and 0x004FE8 + 28 is 0x005004.
    for (u32 i = 0; i <= 26; i += 2) {
      put16(0x004E64 + i, p1_code(i));
      put16(0x004E80 + i, frames_of(i));
      put16(0x004FE8 + i, middle_code(i));
      put16(0x005004 + i, p2_code(i));
    }
    // A group is eight words, 16 bytes: group 1, letter 2 lies at 0x004CC4 + 20 and holds 0x5012.
    // Groups 24 and 25 lie beyond the wrap the banner test expects, so running on into them would
    // give codes of their own.
    for (u32 g = 0; g < 26; g++)
      for (u32 k = 0; k < 8; k++) put16(0x004CC4 + 16 * g + 2 * k, banner_code(g, k));
  }
};

Sprite row_place(u16 code, u16 y) { return Sprite{0x1530, code, 0x130, y, 0x0104}; }
Sprite middle(u16 code) { return Sprite{0x1630, code, 0x130, 0x68, 0x0102}; }

class HudSprites : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    wr(stage_start_hold, u16{0});
    wr(game_mode, u16{7});
    wr(game_mode_flags_2, u8{0});
    wr(player_flags, u16{0});
    wr(top_score_held, u16{0});
    wr(hud_anim_index, u16{10});
    // High enough that two calls in one test pass without a step.
    wr(hud_anim_countdown, u16{5});
    // A code found in no table, so drawing it proves that player 1's picture comes from this
    // stored word.
    wr(p1_hud_code, u16{0x4444});
  }
  static std::vector<Sprite> animate() {
    draw_fixture::new_frame();
    on_fiber::run([] { animate_hud_sprites(); });
    return emitted();
  }
  HudRom rom;
};

// No player 2 code is set up, yet 0x430A must appear both on screen and in p2_hud_code, looked up
// by the index even on a call that does not step.
TEST_F(HudSprites, BetweenStepsOnlyTheCountdownMovesAndPlayer2sCodeIsReadAnew) {
  EXPECT_EQ(animate(),
            (std::vector<Sprite>{row_place(0x4444, 0x08), row_place(p2_code(10), 0xA8), middle(0x322D)}));
  EXPECT_EQ(rd(hud_anim_countdown), 4);
  EXPECT_EQ(rd(hud_anim_index), 10);
  EXPECT_EQ(rd(p2_hud_code), p2_code(10));
}

// The index runs backwards by one word, and from 0 it wraps to 26, the last entry.
struct StepCase {
  u16 index, next;
};

class HudStep : public HudSprites, public testing::WithParamInterface<StepCase> {};

// From index 10 the call steps to 8, draws 0x4108, 0x4308 and 0x4208, and reloads the countdown
// with 18. The reloaded count is not lowered in the same call.
TEST_P(HudStep, AtTheCountdownsEndTheNextEntryGivesCodeAndFrames) {
  wr(hud_anim_index, GetParam().index);
  wr(hud_anim_countdown, u16{1});
  // With this word at 1 the middle place is expected from its table; the tests that leave it 0
  // expect the fixed 0x322D.
  wr(top_score_held, u16{1});
  const u16 n = GetParam().next;
  EXPECT_EQ(animate(), (std::vector<Sprite>{row_place(p1_code(n), 0x08), row_place(p2_code(n), 0xA8),
                                            middle(middle_code(n))}));
  EXPECT_EQ(rd(hud_anim_index), n);
  EXPECT_EQ(rd(hud_anim_countdown), frames_of(n));
  EXPECT_EQ(rd(top_hud_code), middle_code(n));
}

INSTANTIATE_TEST_SUITE_P(Indexes, HudStep,
                         testing::Values(StepCase{10, 8}, StepCase{2, 0}, StepCase{0, 26}, StepCase{26, 24}));

// What holds the score row: nothing drawn, nothing stepped.
struct HoldCase {
  const char* name;
  u16 hold;
  u16 mode;
  u8 attract;
  bool runs;
};

class HudHold : public HudSprites, public testing::WithParamInterface<HoldCase> {};

TEST_P(HudHold, TheRowRunsOnlyOutsideItsHolds) {
  const HoldCase& c = GetParam();
  wr(stage_start_hold, c.hold);
  wr(game_mode, c.mode);
  wr(game_mode_flags_2, c.attract);
  EXPECT_EQ(animate().size(), c.runs ? 3u : 0u);
  // The countdown tells a stopped row from one that is merely not drawn: it must still be 5 when
  // held.
  EXPECT_EQ(rd(hud_anim_countdown), c.runs ? 4 : 5);
}

// The attract flag alone does not hold the row: mode 13 with it is held, mode 5 with it runs.
INSTANTIATE_TEST_SUITE_P(Holds, HudHold,
                         testing::Values(HoldCase{"Play", 0, 7, 0, true},
                                         HoldCase{"StageStartHold", 1, 7, 0, false},
                                         HoldCase{"PressStartScreen", 0, 4, 0, false},
                                         HoldCase{"ShipSelect", 0, 11, 0, false},
                                         HoldCase{"AttractCaption", 0, 13, attract_play, false},
                                         HoldCase{"DemoPlay", 0, 5, attract_play, true}),
                         [](const testing::TestParamInfo<HoldCase>& i) { return std::string(i.param.name); });

TEST_F(HudSprites, APlayerOutOfTheGameShowsItsStillPicture) {
  wr(player_flags, u16{0x0020});
  EXPECT_EQ(animate(),
            (std::vector<Sprite>{row_place(0x4444, 0x08), row_place(0x3885, 0xA8), middle(0x322D)}));
  wr(player_flags, u16{0x0010});
  EXPECT_EQ(animate()[0], row_place(0x323D, 0x08));
}

// Offset 16 with one frame left draws group 1, then steps to offset 0 with a count of 3. Group 0
// shows for three frames, the next step goes to 368 = 16 * 23, and drawing group 23 once leaves a
// count of 2.
TEST_F(HudSprites, TheBannerShowsEachGroupThreeFramesAndWrapsTo368) {
  ram_write16(banner + 14, 16);
  ram_write16(banner + 16, 1);
  std::vector<u32> groups;
  for (u32 f = 0; f < 5; f++) {
    draw_fixture::new_frame();
    on_fiber::run([] { draw_banner_letters(banner); });
    const std::vector<Sprite> s = emitted();
    ASSERT_EQ(s.size(), 8u);
    for (u32 k = 0; k < 8; k++)
      EXPECT_EQ(s[k], (Sprite{0x1730, static_cast<u16>(s[0].code + k), 0xB0, static_cast<u16>(0x38 + 16 * k),
                              0x0201}));
    groups.push_back((s[0].code - 0x5000u) / 0x10);
  }
  EXPECT_EQ(groups, (std::vector<u32>{1, 0, 0, 0, 23}));
  EXPECT_EQ(ram_read16(banner + 14), 368);
  EXPECT_EQ(ram_read16(banner + 16), 2);
}

// The argument is six times the digit and is subtracted from 0x33A1: 54 for a nine gives 0x336B,
// 18 for a three gives 0x338F. The logo is three sprites.
TEST_F(HudSprites, TheCountdownDigitAndTheLogo) {
  on_fiber::run([] {
    draw_countdown_digit(0);
    draw_countdown_digit(54);
    draw_countdown_digit(6 * 3);
    draw_title_logo();
    draw_hud_sprite(0x1234);
  });
  EXPECT_EQ(emitted(), (std::vector<Sprite>{{0x1130, 0x33A1, 0x78, 0x6C, 0x0302},
                                            {0x1130, 0x336B, 0x78, 0x6C, 0x0302},
                                            {0x1130, 0x336B + 6 * 6, 0x78, 0x6C, 0x0302},
                                            {0x1430, 0x3937, 0xC8, 0x08, 0x070E},
                                            {0x1130, 0x3CBE, 0xD0, 0x10, 0x060D},
                                            {0x1E30, 0x3B58, 0xA8, 0x38, 0x0408},
                                            middle(0x1234)}));
}

}  // namespace draw_hud_sprites_test
