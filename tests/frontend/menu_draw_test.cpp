/*
 * Draws the menu into a frame of 240 by 320 pixels and reads the result back as pixels and as rows
 * of text. A test opens a page through the menu's own functions, or fills menu_state by hand and
 * calls menu_build_items to make the rows follow, then calls menu_draw and checks the output
 * frame. Smaller tests call the text, toast, scrolling and message helpers directly. The fixture
 * gives each test default settings, a fresh menu state and the test font; sources and lists that a
 * test replaces for the whole program are put back by that test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "records/cheats.h"
#include "records/records.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support/menu_font.h"
#include "support/cheat_list.h"
#include "updater/updater.h"

namespace menu_draw_test {

// The host's settings pointer leads here, so it has to live as long as the menu may use it.
SettingsRecord live;
// The first stands for the game's picture, which the menu draws over; the second receives the
// drawn frame. Both are shared by all tests and blanked in SetUp.
u32 picture[menu_frame_pixels], out[menu_frame_pixels];

u32 at(const u32* frame, i32 x, i32 y) { return frame[y * menu_frame_width + x]; }

class MenuDraw : public testing::Test {
 protected:
  // Also called directly by the test that walks through the pages, to start each case from a fresh
  // state. The host is zeroed apart from its settings, so its callbacks are null unless a case
  // supplies them.
  void SetUp() override {
    menu_font_install();
    settings_set_defaults(live);
    menu_reset_state();
    HostActions h{};
    h.settings = &live;
    menu_set_host(h);
    std::memset(picture, 0, sizeof picture);
    std::memset(out, 0, sizeof out);
  }
  void TearDown() override { menu_font_remove(); }
};

// The text whose glyphs have their top on row y of the output frame; a row without glyphs gives an
// empty string.
std::string seen(i32 y) { return menu_font_read(out, y).text; }

TEST_F(MenuDraw, GlyphsTurnAQuarterInTheirPensShades) {
  // Pens 1..8 of tile row 2, then 9..15 of tile row 3, in yellow.
  const u32 row2[8] = {0xFFC83C, 0xEAB837, 0xD6A832, 0xC1982D, 0xAD8828, 0x997824, 0x997824, 0x997824};
  const u32 row3[7] = {0x997824, 0x997824, 0x997824, 0x997824, 0x997824, 0x997824, 0x101018};
  for (i32 scale : {1, 3}) {
    std::memset(out, 0, sizeof out);
    const i32 x = 40, y = 50;
    menu_draw_char(out, x, y, 'A', menu_yellow, scale);
    // Tile row 2 becomes glyph column 2, read from the bottom up: pen k = 0 lands on the glyph's
    // row 7 and k = 7 on its row 0.
    for (i32 k = 0; k < 8; k++) {
      // Walks the block of scale by scale pixels that one tile pixel becomes; at scale 3, d = 5 is
      // the pixel at (2, 1).
      for (i32 d = 0; d < scale * scale; d++) {
        const i32 dx = d % scale, dy = d / scale;
        EXPECT_EQ(at(out, x + 2 * scale + dx, y + (7 - k) * scale + dy), row2[k]) << scale << " " << k;
        // Tile row 3 has seven pens to compare, 9 to 15.
        if (k < 7) {
          EXPECT_EQ(at(out, x + 3 * scale + dx, y + (7 - k) * scale + dy), row3[k]);
        }
      }
    }
    EXPECT_EQ(at(out, x, y), menu_pen_15);
    EXPECT_EQ(at(out, x + 8 * scale, y), 0u);  // nothing past the glyph
  }
  // Pen 15 is the same near-black in every colour.
  for (u32 colour : {menu_yellow, menu_white, menu_grey, menu_light_blue, menu_red, 0xFFFFFFu, 0u}) {
    menu_draw_char(out, 0, 0, 'Q', colour, 1);
    // The last pen of tile row 3, on glyph row 1. glyphs_in relies on this pixel and the top-left
    // one having this colour in any text.
    EXPECT_EQ(at(out, 3, 1), menu_pen_15) << std::hex << colour;
  }
}

TEST_F(MenuDraw, SmallLettersAreCapitalsAndOtherBytesOnlyAdvance) {
  // The column counts in glyphs of 8 pixels and the row in pixels, so the line starts at x = 16.
  // The byte 0xC9 leaves one empty cell, read back as a blank.
  menu_draw_text(out, 2, 100, "fit\xC9x~", menu_white);
  const SeenText line = menu_font_read(out, 100);
  EXPECT_EQ(line.x, 16);
  EXPECT_EQ(line.text, "FIT X~");
  std::memset(out, 0, sizeof out);
  menu_draw_char(out, 8, 8, '\xC9', menu_white, 1);
  menu_draw_char(out, 16, 8, ' ', menu_white, 1);
  for (u32 p : out) ASSERT_EQ(p, 0u);
}

TEST_F(MenuDraw, NothingIsDrawnWithoutTheFont) {
  // TearDown removes the font a second time, so removing it has to work when none is installed.
  menu_font_remove();
  menu_open();
  menu_draw(picture, out);
  for (i32 y = 24; y < 296; y++)
    for (i32 x = 8; x < 232; x++) ASSERT_EQ(at(out, x, y), menu_panel) << x << "," << y;
}

TEST_F(MenuDraw, TextPlacements) {
  // Thirty glyphs of 8 pixels fill the frame's 240 columns exactly.
  const char* const thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  struct Case {
    void (*draw)(const char*);
    const char* text;
    i32 x;
    std::string seen;
  };
  // Text is cut at the frame's edges by whole glyphs. From column 4 there is room for 26, so the
  // final 0 is lost; thirty glyphs ending at column 27 start at -2 and lose A and B. Centring by
  // pixels puts ABC at (240 - 24) / 2 = 108, while centring by columns gives (30 - 3) / 2 = 13, so
  // 104. With an even count such as ABCD the two agree.
  const std::vector<Case> cases = {
      {[](const char* t) { menu_draw_text(out, 4, 80, t, menu_white); }, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0",
       32, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {[](const char* t) { menu_draw_text_ending(out, 27, 80, t, menu_grey); }, thirty, 0,
       "CDEFGHIJKLMNOPQRSTUVWXYZ0123"},
      {[](const char* t) { menu_draw_centred_text(out, 80, t, menu_grey); }, "ABC", 108, "ABC"},
      {[](const char* t) { menu_draw_column_centred_text(out, 80, t, menu_grey); }, "ABC", 104, "ABC"},
      {[](const char* t) { menu_draw_centred_text(out, 80, t, menu_grey); }, "ABCD", 104, "ABCD"},
      {[](const char* t) { menu_draw_column_centred_text(out, 80, t, menu_grey); }, thirty, 0, thirty},
  };
  for (const Case& c : cases) {
    std::memset(out, 0, sizeof out);
    c.draw(c.text);
    const SeenText line = menu_font_read(out, 80);
    EXPECT_EQ(line.x, c.x) << c.text;
    EXPECT_EQ(line.text, c.seen) << c.text;
  }
}

TEST_F(MenuDraw, SettingsRowsAndTheirValuesOnTheGraphicsPage) {
  menu_open();
  menu_choose(item_graphics);
  menu_state.cursor = 1;
  // Makes the hints at the foot name the pad's buttons instead of keys.
  menu_state.pad_in_use = true;
  menu_draw(picture, out);
  EXPECT_EQ(seen(32), "GRAPHICS");
  // 13 pixels a row; values end at column 27; the gap comes before WINDOW SIZE.
  const SeenText first = menu_font_read(out, 56);
  EXPECT_EQ(first.x, 32);
  // 7 letters, 14 blanks and 3 letters are 24 glyphs from column 4, so the value ends at column
  // 27.
  EXPECT_EQ(first.text, "SCALING" + std::string(14, ' ') + "FIT");
  EXPECT_EQ(first.colours.back(), menu_grey);
  const SeenText selected = menu_font_read(out, 69);
  // The selected row starts two columns earlier for its marker, and its value still ends at column
  // 27: 2 + 11 + 12 + 3 = 28 columns used.
  EXPECT_EQ(selected.text, "> SMOOTHING" + std::string(12, ' ') + "OFF");
  EXPECT_EQ(selected.colours[2], menu_yellow);
  EXPECT_EQ(selected.colours.back(), menu_light_blue);
  // Eleven rows of 13 pixels below the first, plus a gap of 8.
  EXPECT_EQ(seen(56 + 13 * 11 + 8).substr(0, 11), "WINDOW SIZE");
  EXPECT_EQ(seen(272), "A: CHOOSE   <>: CHANGE");
  EXPECT_EQ(seen(283), "B: BACK");
}

TEST_F(MenuDraw, CheatsPageShowsTenRowsAroundTheCursor) {
  ASSERT_EQ(build_cheat_list_from(cheat_file_of(numbered_cheat_names(25))), nullptr);
  menu_open();
  menu_choose(item_game_options);
  menu_choose(item_cheats);
  // The 25 cheats and the BACK row.
  ASSERT_EQ(menu_state.item_count, 26);
  menu_state.cursor = 20;
  menu_draw(picture, out);
  // Row 20 lies in the window that starts at 15. The heading counts from 1, while the cheats'
  // names count from 0.
  EXPECT_EQ(seen(43), "16-25 OF 25");
  // Each row shows whether its cheat is on, ending at column 27 as other values do.
  const std::string off(18, ' ');
  EXPECT_EQ(seen(56), "C15" + off + "OFF");
  // Choosing a cheat's row switches it on; the sixth row of the window then shows ON.
  menu_choose(menu_state.items[20]);
  menu_draw(picture, out);
  const SeenText on = menu_font_read(out, 56 + 16 * 5);
  EXPECT_EQ(on.text, "> C20" + std::string(19, ' ') + "ON");
  EXPECT_EQ(on.colours.back(), menu_light_blue);
  EXPECT_EQ(seen(56 + 16 * 9), "C24" + off + "OFF");
  // BACK keeps its place under the ten rows, with a gap of 8, and does not scroll with them.
  EXPECT_EQ(seen(56 + 16 * 10 + 8), "BACK");
  EXPECT_EQ(seen(56 + 16 * 11 + 8 + 2), "HIGH SCORES SAVING DISABLED");
  // The cheat list outlives the fixture, so an empty one is put back for the tests that follow.
  build_cheat_list_from(cheat_file_of({}));
}

TEST_F(MenuDraw, CaptureCountsDownTheSecondsLeft) {
  // The digits are those of frames / 58 + 1 with the division cut: 290 / 58 is 5 and shows 6, 289
  // shows 5, and the last 57 frames show 1. A countdown that is still running therefore does not
  // show 0.
  const std::vector<std::pair<i32, char>> cases = {{345, '6'}, {290, '6'}, {289, '5'}, {59, '2'},
                                                   {58, '2'},  {57, '1'}, {1, '1'}};
  menu_open();
  menu_choose(item_controls);
  // Choosing a binding's row starts the capture, and the row itself then reads PRESS... in place
  // of its value.
  menu_choose(item_action_first);
  ASSERT_EQ(menu_state.capture_row, item_action_first);
  for (const auto& [frames, digit] : cases) {
    menu_state.capture_frames_left = frames;
    menu_draw(picture, out);
    EXPECT_EQ(seen(272), std::string("PRESS A KEY OR BUTTON  ") + digit) << frames;
  }
  EXPECT_EQ(seen(283), "(ESC: NO CHANGE)");
  EXPECT_EQ(seen(56).substr(seen(56).size() - 8), "PRESS...");
}

TEST_F(MenuDraw, DimmingSeveralPixelsAtATimeKeepsThePerPixelRule) {
  // A fixed seed gives the same picture on each run, so a failing pixel can be found again.
  std::mt19937 random(7);
  for (u32& p : picture) p = random() & 0xFFFFFF;
  picture[0] = 0xFFFFFF;
  menu_dim_picture(picture, out);
  for (i32 i = 0; i < menu_frame_pixels; i++) {
    const u32 p = picture[i];
    // Each channel is cut to 30 percent by itself. With random neighbours, a carry from one
    // channel or pixel into the next would show up as a wrong value.
    const u32 expected = ((((p >> 16) & 0xFF) * 30 / 100) << 16) | ((((p >> 8) & 0xFF) * 30 / 100) << 8) |
                         ((p & 0xFF) * 30 / 100);
    ASSERT_EQ(out[i], expected) << i;
  }
  // 255 * 30 / 100 is 76, which is 0x4C.
  EXPECT_EQ(out[0], 0x4C4C4Cu);
}

TEST_F(MenuDraw, MainPageStarsGradientAndRowLayouts) {
  menu_open_main();
  menu_draw(picture, out);
  i32 stars = 0;
  for (i32 y = 0; y < 50; y++) {
    for (i32 x = 0; x < 240; x++) {
      // The star pattern is a hash of the position in 32-bit arithmetic, with a star wherever it
      // divides by 997. At (0, 0) the hash is 0, which makes that pixel a star, so the plain
      // corner colour below is read at (1, 0).
      const bool star = ((static_cast<u32>(y) * 0x127409Fu) ^ (static_cast<u32>(x) * 0x466F45Du)) % 997 == 0;
      // The blue falls by one every 8 rows, from 48 at the top to 42 at row 49; red and green are
      // a third of it.
      const u32 v = 48 - y / 8;
      ASSERT_EQ(at(out, x, y), star ? menu_star : ((v / 3) << 16) | ((v / 3) << 8) | v) << x << "," << y;
      stars += star;
    }
  }
  // Makes sure the comparison above met stars as well as plain ground.
  EXPECT_GT(stars, 0);
  EXPECT_EQ(at(out, 1, 0), 0x101030u);
  EXPECT_EQ(seen(96), "ARCADE  US VERSION");
  EXPECT_EQ(seen(128), "VERSION: USA");
  const SeenText chosen = menu_font_read(out, 147);
  EXPECT_EQ(chosen.text, "> START GAME <");
  // START GAME is 10 glyphs, centred from column 10, which is x = 80; the marker and its blank
  // begin 16 pixels before it.
  EXPECT_EQ(chosen.x, 4 * 20 - 16);
  EXPECT_EQ(seen(128 + 19 * 7), "QUIT TO DESKTOP");
  const SeenText version = menu_font_read(out, 308);
  EXPECT_EQ(version.text, std::string("V") + shell_program_version);
  // The version ends at column 29, or x = 232, whatever its length.
  EXPECT_EQ(version.x + 8 * static_cast<i32>(version.text.size()), 8 * 29);
  EXPECT_EQ(version.colours[0], menu_version_grey);

  menu_state.update_offered = true;
  // Setting the flag does not add the row; the items have to be built again. Nine rows are then 16
  // pixels apart instead of 19.
  menu_build_items();
  menu_state.cursor = 8;
  std::memset(out, 0, sizeof out);
  menu_draw(picture, out);
  ASSERT_EQ(menu_state.item_count, 9);
  EXPECT_EQ(menu_font_read(out, 128).colours[0], menu_light_blue);  // UPDATE TO V...
  EXPECT_EQ(seen(144), "VERSION: USA");
  EXPECT_EQ(seen(128 + 16 * 8), "> QUIT TO DESKTOP <");
}

TEST_F(MenuDraw, ToastsCountOnlyWhenDrawn) {
  menu_show_toast("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  // 31 characters were given; what is kept is what fits the frame's 30 columns.
  EXPECT_EQ(std::strlen(menu_state.toast.text), 30u);
  // Returns the picture it was given when there is nothing to show, and otherwise another frame
  // holding the picture with the toast on it. The pointer alone tells the two apart.
  const u32* shown = menu_draw_toast(picture);
  ASSERT_NE(shown, picture);
  const SeenText line = menu_font_read(shown, 40);
  EXPECT_EQ(line.x, 0);
  EXPECT_EQ(line.text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  // The call above was frame 1, so the toast lasts for exactly 100 drawn frames and the 101st call
  // gives the picture back.
  for (i32 frame = 2; frame <= 100; frame++) ASSERT_NE(menu_draw_toast(picture), picture) << frame;
  EXPECT_EQ(menu_draw_toast(picture), picture);

  // A short toast's strip: rows 37..50, six pixels past its text on each side.
  menu_show_toast("SAVED");
  for (u32& p : picture) p = 0xFFFFFF;
  shown = menu_draw_toast(picture);
  // Five letters are centred from column (30 - 5) / 2 = 12, x = 96 to 135, so the strip covers 90
  // to 141.
  const i32 col = 12;
  EXPECT_EQ(at(shown, 8 * col - 6, 37), 0u);
  EXPECT_EQ(at(shown, 8 * col - 7, 37), 0xFFFFFFu);
  EXPECT_EQ(at(shown, 8 * (col + 5) + 5, 50), 0u);
  EXPECT_EQ(at(shown, 8 * (col + 5) + 6, 50), 0xFFFFFFu);
  EXPECT_EQ(at(shown, 100, 36), 0xFFFFFFu);
  EXPECT_EQ(at(shown, 100, 51), 0xFFFFFFu);
  EXPECT_EQ(picture[40 * 240 + 100], 0xFFFFFFu);  // the picture itself is left alone

  // The main page counts it and shows it; a settings page keeps it waiting.
  menu_show_toast("REPLAY SAVED");
  menu_open_main();
  menu_draw(picture, out);
  // Drawing the main page used up one of the 100 frames. The ten settings pages below use none, so
  // the message is still there to be read on return.
  EXPECT_EQ(menu_state.toast.frames_left, 99);
  EXPECT_EQ(seen(272), "REPLAY SAVED");
  menu_choose(item_settings);
  for (i32 i = 0; i < 10; i++) menu_draw(picture, out);
  EXPECT_EQ(menu_state.toast.frames_left, 99);
}

TEST_F(MenuDraw, CornerBoxFitsItsLines) {
  struct Case {
    std::vector<const char*> lines;
    i32 left, top;
  };
  // The box is as wide as its longest line and starts that far left of column 236: 11 glyphs give
  // 236 - 88 = 148. Each line takes 10 rows, so one line starts at 306 and three at 286.
  const std::vector<Case> cases = {{{"57.6 FPS"}, 236 - 64, 306},
                                   {{"57 FPS", "BOARD 57", "WORK 1.2 MS"}, 236 - 88, 286}};
  for (const Case& c : cases) {
    for (u32& p : out) p = 0xFFFFFF;
    menu_draw_corner_lines(out, c.lines.data(), static_cast<int>(c.lines.size()));
    EXPECT_EQ(at(out, c.left, c.top), 0u);
    EXPECT_EQ(at(out, 239, 319), 0u);
    EXPECT_EQ(at(out, c.left - 1, c.top), 0xFFFFFFu);
    EXPECT_EQ(at(out, c.left, c.top - 1), 0xFFFFFFu);
    const SeenText first = menu_font_read(out, c.top + 2);
    EXPECT_EQ(first.x, c.left + 2);
    EXPECT_EQ(first.text, c.lines[0]);
    EXPECT_EQ(first.colours[0], menu_yellow);
  }
  // The frame still holds the three-line case. Its second line, at 286 + 2 + 10, is white where
  // the first is yellow.
  EXPECT_EQ(menu_font_read(out, 298).colours[0], menu_white);
}

TEST_F(MenuDraw, ScrolledPagesWindows) {
  struct Case {
    i32 (*first_row)(i32, i32);
    i32 cursor, count, first;
  };
  // In the middle of a long list the window follows the cursor at a fixed distance, as in 10 to 3
  // for achievements or 30 to 22 for statistics. Near the top it stays at 0, and at the end it
  // stops: cheats start at 15 for row 20 and for the last row, 25, alike. A list that fits whole
  // starts at 0 wherever the cursor is.
  const std::vector<Case> cases = {
      {menu_achievements_first_row, 26, 27, 13}, {menu_achievements_first_row, 6, 27, 0},
      {menu_achievements_first_row, 10, 27, 3},  {menu_achievements_first_row, 8, 10, 0},
      {menu_replays_first_row, 99, 101, 87},
      {menu_replays_first_row, 100, 101, 87},    {menu_replays_first_row, 20, 101, 13},
      {menu_replays_first_row, 13, 14, 0},       {menu_statistics_first_row, 66, 68, 51},
      {menu_statistics_first_row, 30, 68, 22},   {menu_statistics_first_row, 16, 17, 0},
      {menu_cheats_first_row, 20, 26, 15},       {menu_cheats_first_row, 25, 26, 15},
      {menu_cheats_first_row, 3, 26, 0},         {menu_cheats_first_row, 4, 6, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.first_row(c.cursor, c.count), c.first) << c.cursor << " of " << c.count;
}

// A listed replay with the fields that the texts use; the rest, such as its names and flags, stays
// zero for the caller to set.
ReplayListEntry entry(u32 length) {
  ReplayListEntry e{};
  std::snprintf(e.date, sizeof e.date, "2026-12-15 16:05");
  e.length = length;
  e.area = 3;
  e.score = 1234560;
  return e;
}

TEST_F(MenuDraw, ReplayDetailsAndRows) {
  struct Case {
    u32 length;
    i32 ship, difficulty, version;
    bool training, ended, cleared;
    const char* line1;
    const char* line2;
  };
  // 3453 and 3454 frames lie on either side of a full minute, as the board shows slightly more
  // than 57.55 frames a second and seconds are cut, not rounded. Ship 5 reads as the same type as
  // ship 2. The training text takes the place of how the game ended, and the version prefix is
  // shorter there.
  const std::vector<Case> cases = {
      {3453, 0, 0, 0, false, true, false, "TYPE A  NORMAL  0:59", "GAME OVER"},
      {3454, 1, 3, 1, false, true, true, "TYPE B  V.HARD  1:00", "JAPAN: ALL CLEAR"},
      {10000000, 5, 6, 0, false, false, false, "TYPE C  HARD  2896:00", "QUIT"},
      {0, 2, 1, 1, true, false, false, "TYPE C  EASY  0:00", "JPN TRAINING: AREA 3 BOSS"},
  };
  for (const Case& c : cases) {
    ReplayListEntry e = entry(c.length);
    e.ship = c.ship;
    e.difficulty = c.difficulty;
    e.game_version = c.version;
    e.training = c.training;
    e.ended = c.ended;
    e.cleared = c.cleared;
    std::snprintf(e.place, sizeof e.place, "AREA 3 BOSS");
    char line1[64], line2[64];
    // One size is passed for both lines, so the two buffers must be equally long.
    menu_replay_details_text(e, line1, line2, sizeof line1);
    EXPECT_STREQ(line1, c.line1);
    EXPECT_STREQ(line2, c.line2);
  }
  char row[48];
  ReplayListEntry e = entry(100);
  menu_replay_row_text(e, row, sizeof row);
  // Without a given name the row shows the date less its year, which is 11 characters long.
  EXPECT_STREQ(row, "12-15 16:05 A3");
  e.training = true;
  // All 16 characters fit the field, but a row shows the first 11, the same room as the date
  // takes. The letter before the area becomes T for training.
  std::snprintf(e.given_name, sizeof e.given_name, "ABCDEFGHIJKLMNOP");
  menu_replay_row_text(e, row, sizeof row);
  EXPECT_STREQ(row, "ABCDEFGHIJK T3");

  // On its own page the whole name shows.
  menu_open_main();
  menu_state.replay_entries[0] = e;
  menu_state.replay_count = 1;
  menu_state.page = page_replays;
  // The rows are made from replay_count and the page, so this has to come after both are set.
  menu_build_items();
  menu_state.cursor = 0;
  menu_draw(picture, out);
  EXPECT_EQ(seen(43), "1 SAVED");
  EXPECT_EQ(seen(56), "> ABCDEFGHIJK T3    1234560");
  // The line under the list stays empty as long as no file was left out.
  EXPECT_EQ(seen(256), "");
  // Files the list left out are counted, and the log named: beside the list,
  // or in the head where nothing is listed.
  menu_state.replay_left_out = 2;
  menu_draw(picture, out);
  EXPECT_EQ(seen(43), "1 SAVED");
  EXPECT_EQ(seen(256), "2 LEFT OUT: SEE THE LOG");
  menu_state.replay_count = 0;
  // With nothing listed the heading is free, so the count of files left out moves up there and row
  // 256 is empty again.
  menu_build_items();
  menu_draw(picture, out);
  EXPECT_EQ(seen(43), "2 LEFT OUT: SEE THE LOG");
  EXPECT_EQ(seen(256), "");
  menu_state.replay_left_out = 0;
  menu_draw(picture, out);
  EXPECT_EQ(seen(43), "NONE YET: PLAY A GAME");
  // A folder that could not be read is not an empty one.
  menu_state.replay_folder_unreadable = true;
  // Here the list is empty and nothing is counted as left out; the flag alone changes the heading.
  menu_draw(picture, out);
  EXPECT_EQ(seen(43), "CANNOT BE READ: SEE THE LOG");
  menu_state.replay_folder_unreadable = false;
  menu_state.replay_entries[0] = e;
  menu_state.replay_count = 1;
  menu_build_items();
  menu_choose(item_replay_first);
  ASSERT_EQ(menu_state.page, page_replay);
  menu_draw(picture, out);
  EXPECT_EQ(seen(60), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(seen(72), "SCORE 1234560");
  EXPECT_EQ(seen(60 + 66), "> WATCH");
}

TEST_F(MenuDraw, RenameCursorBlinksEveryThirtyTwoFrames) {
  menu_open_main();
  ReplayListEntry e = entry(100);
  menu_state.replay_entries[0] = e;
  menu_state.replay_count = 1;
  menu_state.selected_replay = 0;
  menu_state.page = page_rename_replay;
  menu_build_items();
  std::snprintf(menu_state.rename_text, sizeof menu_state.rename_text, "ABCDEFGHIJKLMNOP");
  menu_state.rename_cursor = 15;
  // The cursor shows while bit 4 of the counter is clear: frames 0 to 15, hidden from 16 to 31,
  // and back at 32.
  for (i32 frame : {0, 15, 16, 31, 32}) {
    menu_state.frame_counter = frame;
    menu_draw(picture, out);
    const bool shown = (frame & 16) == 0;
    // Sixteen letters are centred from x = 56, so the last, index 15, starts at 176. The cursor is
    // a line beneath it, nine rows below the letters' top.
    EXPECT_EQ(at(out, 56 + 8 * 15, 48 + 83), shown ? menu_yellow : menu_panel) << frame;
    EXPECT_EQ(at(out, 62 + 8 * 15, 48 + 83), shown ? menu_yellow : menu_panel) << frame;
  }
  EXPECT_EQ(menu_font_read(out, 48 + 74).text, "ABCDEFGHIJKLMNOP");
}

TEST_F(MenuDraw, FailureMessageLines) {
  struct Case {
    const char* message;
    std::vector<std::string> lines;
  };
  // A line holds 26 characters. A word longer than that is cut at 26; otherwise the break comes at
  // a blank: adding BEFORE to the first line of the second message would make 31. The helper
  // itself turns the text into capitals.
  const std::vector<Case> cases = {
      {"abcdefghijklmnopqrstuvwxyz0123", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123"}},
      {"the download was cut off before its end", {"THE DOWNLOAD WAS CUT OFF", "BEFORE ITS END"}},
      {"short", {"SHORT"}},
  };
  for (size_t i = 0; i < cases.size(); i++) {
    char lines[6][27];
    const i32 count = menu_message_lines(cases[i].message, lines);
    ASSERT_EQ(count, static_cast<i32>(cases[i].lines.size())) << cases[i].message;
    for (i32 l = 0; l < count; l++) EXPECT_EQ(lines[l], cases[i].lines[static_cast<size_t>(l)]);
  }
  char lines[6][27];
  const std::string long_text(200, 'x');
  // 200 characters would need eight lines of 26; the count stops at the six that the array holds.
  EXPECT_EQ(menu_message_lines(long_text.c_str(), lines), 6);
}

TEST_F(MenuDraw, UpdatePageNamesTheProgramsVersionAndItsRows) {
  // Replaces where the page reads the updater's state, so that a failed update can be shown
  // without running one.
  menu_set_updater_state_source([] { return static_cast<i32>(updater_failed); });
  menu_open_main();
  menu_state.page = page_update;
  menu_build_items();
  menu_state.cursor = 0;
  menu_draw(picture, out);
  // Put back straight after drawing, before the checks, so the false state does not reach other
  // tests.
  menu_set_updater_state_source(nullptr);
  EXPECT_EQ(seen(48), std::string("V") + shell_program_version + "  >  V" + updater_latest_version());
  EXPECT_EQ(seen(72), "IT DID NOT WORK:");
  EXPECT_EQ(menu_font_read(out, 72).colours[0], menu_red);
  EXPECT_EQ(seen(168), "> TRY AGAIN");
  EXPECT_EQ(seen(180), "NOT NOW");
}

// Every glyph a page drew, found by its font's two pen-15 pixels (the top-left
// one and the one three columns on and a row down), which a glyph drawn over
// part of it leaves in place.
struct Glyph {
  i32 x, y;
};
// The bounds keep a whole glyph inside the frame, so the second pixel read is inside it too.
// Glyphs come out from top to bottom, and from left to right within a row.
std::vector<Glyph> glyphs_in(const u32* frame) {
  std::vector<Glyph> found;
  for (i32 y = 0; y + 8 <= menu_frame_height; y++)
    for (i32 x = 0; x + 8 <= menu_frame_width; x++)
      if (at(frame, x, y) == menu_pen_15 && at(frame, x + 3, y + 1) == menu_pen_15) found.push_back({x, y});
  return found;
}

// The lines of text of one drawn page, each glyph against every glyph of
// another line: none overlaps another or touches it from above or below.
std::string touching_lines(const u32* frame, bool in_panel) {
  const std::vector<Glyph> g = glyphs_in(frame);
  // Inside the panel's yellow border (columns 4, 5 and 234, 235).
  for (const Glyph& a : g)
    if (in_panel && (a.x < 6 || a.x + 8 > 234))
      return "line " + std::to_string(a.y) + " (\"" + menu_font_read(frame, a.y).text + "\") on the border";
  for (const Glyph& a : g)
    for (const Glyph& b : g) {
      // Skips glyphs of the same line, pairs taken the other way round, glyphs that share no
      // column, and those with at least one free row between them. Lines at rows 128 and 136 are
      // reported because they touch, while 128 and 137 pass.
      if (a.y >= b.y || std::abs(a.x - b.x) >= 8 || b.y - a.y > 8) continue;
      return "line " + std::to_string(a.y) + " (\"" + menu_font_read(frame, a.y).text + "\") and line " +
             std::to_string(b.y) + " (\"" + menu_font_read(frame, b.y).text + "\")";
    }
  return "";
}

// Serves as a host callback for the cases in which training or a replay is running.
bool yes() { return true; }

struct PageCase {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture; what they use has to be static
  // or at file scope.
  void (*set_up)();
};

// Every page as it can be shown: each kind of pause page, the settings pages
// with their notes, a binding being captured, the scrolled pages long and
// short, the questions and the update page's states; with either hint words.
TEST_F(MenuDraw, EveryPagesRowsAndHintsStandApart) {
  // Static so that those lambdas can copy it without a capture.
  static ReplayListEntry replay = entry(5000);
  std::snprintf(replay.given_name, sizeof replay.given_name, "A NAME");
  const std::vector<PageCase> cases = {
      {"pause in a game", [] { menu_open(); }},
      {"pause in training", [] { HostActions h{}; h.settings = &live; h.training_running = &yes; menu_set_host(h); menu_open(); }},
      {"pause in a replay", [] { HostActions h{}; h.settings = &live; h.replay_playing = &yes; menu_set_host(h); menu_open(); }},
      {"settings", [] { menu_open_main(); menu_choose(item_settings); }},
      {"main", [] { menu_open_main(); menu_show_toast("A TOAST"); }},
      {"main with an update", [] { menu_open_main(); menu_state.update_offered = true; menu_build_items(); }},
      {"graphics", [] { menu_open(); menu_choose(item_graphics); }},
      {"game options", [] { menu_open(); menu_choose(item_game_options); }},
      {"controls", [] { menu_open(); menu_choose(item_controls); }},
      {"controls capturing", [] { menu_open(); menu_choose(item_controls); menu_state.capture_row = item_action_first; }},
      {"sound", [] { menu_open(); menu_choose(item_sound); }},
      {"arcade settings", [] { menu_open(); menu_choose(item_game_options); menu_choose(item_arcade_settings); }},
      {"cheats", [] { menu_open(); menu_choose(item_game_options); menu_choose(item_cheats); }},
      {"many cheats", [] {
         build_cheat_list_from(cheat_file_of(numbered_cheat_names(40)));
         menu_open(); menu_choose(item_game_options); menu_choose(item_cheats); }},
      {"training loading", [] { menu_open_training(); menu_state.training_start_countdown = 2; menu_state.training_failed_frames = 100; }},
      {"achievements", [] { menu_open_main(); menu_choose(item_achievements); }},
      {"statistics", [] { menu_open_main(); menu_choose(item_statistics); }},
      {"no replays", [] { menu_open_main(); menu_state.page = page_replays; menu_build_items(); }},
      {"no replays, some left out", [] {
         menu_open_main(); menu_state.replay_left_out = 3; menu_state.page = page_replays; menu_build_items(); }},
      {"100 replays", [] {
         menu_open_main();
         for (ReplayListEntry& e : menu_state.replay_entries) e = replay;
         menu_state.replay_count = menu_max_replays;
         // A number of four digits makes the line about files left out as long as it gets in these
         // cases.
         menu_state.replay_left_out = 1000;
         menu_state.page = page_replays; menu_build_items(); }},
      {"one replay's page", [] {
         menu_open_main(); menu_state.replay_entries[0] = replay; menu_state.replay_count = 1;
         menu_state.selected_replay = 0; menu_state.page = page_replay; menu_build_items(); }},
      {"delete", [] {
         menu_open_main(); menu_state.replay_entries[0] = replay; menu_state.replay_count = 1;
         menu_state.selected_replay = 0; menu_state.page = page_delete_replay; menu_build_items(); }},
      {"rename", [] {
         menu_open_main(); menu_state.replay_entries[0] = replay; menu_state.replay_count = 1;
         menu_state.selected_replay = 0; menu_state.page = page_rename_replay; menu_build_items(); }},
      {"save the replay", [] { menu_ask_save_replay(0); }},
      {"update failed", [] {
         menu_set_updater_state_source([] { return static_cast<i32>(updater_failed); });
         menu_open_main(); menu_state.page = page_update; menu_build_items(); }},
      {"update downloading", [] {
         menu_set_updater_state_source([] { return static_cast<i32>(updater_downloading); });
         menu_open_main(); menu_state.page = page_update; menu_build_items(); }},
  };
  for (const bool pad : {false, true}) {
    for (const PageCase& c : cases) {
      // A case may replace the host and leave its page and cursor behind, so each one starts from
      // a fresh menu.
      SetUp();
      c.set_up();
      const i32 count = menu_state.item_count;
      std::vector<i32> cursors;
      // Short pages are drawn with the cursor on each row. Long ones are sampled at the first nine
      // rows, the last eight and every tenth between: for 101 rows that is 0 to 8, 10, 20 and so
      // on to 90, then 93 to 100. This covers both ends of the scrolling.
      for (i32 row = 0; row < count; row++)
        if (count <= 20 || row < 9 || row > count - 9 || row % 10 == 0) cursors.push_back(row);
      // A page without rows is still drawn once.
      if (cursors.empty()) cursors.push_back(0);
      for (i32 cursor : cursors) {
        menu_state.cursor = cursor;
        menu_state.pad_in_use = pad;
        std::memset(out, 0, sizeof out);
        menu_draw(picture, out);
        // The main page is left out of the border check, as it has no panel around its text.
        ASSERT_EQ(touching_lines(out, menu_state.page != page_main), "") << c.name << ", row " << cursor << (pad ? ", pad" : ", keys");
      }
      // The updater's source and the cheat list are not part of the menu's state, so they are put
      // back here for the next case.
      menu_set_updater_state_source(nullptr);
      build_cheat_list_from(cheat_file_of({}));
    }
  }
}

// The hints name the keys until a pad is used in the menu, then its buttons.
TEST_F(MenuDraw, HintsNameWhatThePlayerLastUsed) {
  menu_open();
  menu_choose(item_graphics);
  menu_draw(picture, out);
  EXPECT_EQ(seen(272), "ENTER: CHOOSE  <>: CHANGE");
  EXPECT_EQ(seen(283), "BKSP: BACK   ESC: CLOSE");
  SDL_Event e{};
  // Any button will do to change the hints; this one moves the cursor and so stays on the page.
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
  menu_handle_event(e);
  menu_draw(picture, out);
  EXPECT_EQ(seen(272), "A: CHOOSE   <>: CHANGE");
  EXPECT_EQ(seen(283), "B: BACK");
  // The event is a union, so it is cleared before its keyboard part is filled in.
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_DOWN;
  menu_handle_event(e);
  // The page is set by hand, so its items must be rebuilt. The pause page has nothing to go back
  // to, and its hint names closing alone.
  menu_state.page = page_pause;
  menu_build_items();
  menu_draw(picture, out);
  EXPECT_EQ(seen(283), "ESC: CLOSE");
  menu_open_main();
  menu_draw(picture, out);
  EXPECT_EQ(seen(296), "ENTER: CHOOSE");
}

TEST_F(MenuDraw, ProgressBar) {
  // The bar is 176 pixels wide from column 32, so 50 percent ends at 32 + 88 = 120 and 100 percent
  // at 208. The pixels on either side must still be blank from SetUp.
  const std::vector<std::pair<i32, i32>> cases = {{0, 32}, {50, 120}, {100, 208}};
  for (const auto& [progress, end] : cases) {
    menu_draw_progress_bar(out, progress);
    for (i32 x = 32; x <= 207; x++)
      ASSERT_EQ(at(out, x, 95), x < end ? menu_yellow : menu_dark) << progress << " " << x;
    EXPECT_EQ(at(out, 31, 95), 0u);
    EXPECT_EQ(at(out, 208, 95), 0u);
  }
}

}  // namespace menu_draw_test
