/*
 * Checks which parts of the two side panels are redrawn and reported as dirty from one frame to
 * the next, then how cards are laid out and help text is wrapped. The fixture feeds the card code
 * a global snapshot through fake_source; a test edits that snapshot between calls to frame() and
 * inspects the dirty rectangles, the pixels or cards_state. A first frame reports whole panels, so
 * tests of smaller changes draw at least one frame beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/cards.h"

namespace card_panels_test {

// Being global, this outlives each fixture object, so SetUp has to restore it or one test's
// figures would leak into the next.
PanelSnapshot fake;
void fake_source(PanelSnapshot& s) { s = fake; }
// Plays an allocator that fails on every request.
void* no_memory(std::size_t) { return nullptr; }

struct Panels : ::testing::Test {
  i32 width = 150, scale = 2;
  std::vector<u32> left, right;
  PanelDirtyRects dirty{};
  void SetUp() override {
    cards_reset();
    cards_set_sources(fake_source, nullptr);
    fake = PanelSnapshot{};
    fake.bees_area = -1;
    size(150, 2);
  }
  void TearDown() override {
    cards_set_sources(nullptr, nullptr);
    cards_reset();
  }
  // The buffers hold width x scale by 320 x scale pixels: 150 at scale 2 gives 300 x 640. Call
  // this rather than setting width or scale alone, since frame() passes both on and the drawing
  // relies on buffers of that size.
  void size(i32 w, i32 s) {
    width = w;
    scale = s;
    left.assign(static_cast<std::size_t>(w * s) * 320 * s, 0);
    right.assign(left.size(), 0);
  }
  void frame() { cards_draw_panels(left.data(), right.data(), width, scale, &dirty); }
  // True only if panel p has exactly one rectangle and it covers the full panel; several
  // rectangles that add up to the panel do not count.
  bool whole(i32 p) const {
    const PanelDirtyRect& r = dirty.rects[p][0];
    return dirty.count[p] == 1 && r.x == 0 && r.y == 0 && r.w == width * scale && r.h == 320 * scale;
  }
};

TEST_F(Panels, SecondIdenticalFrameReportsNothing) {
  frame();
  EXPECT_TRUE(whole(0));
  EXPECT_TRUE(whole(1));
  frame();
  EXPECT_EQ(dirty.count[0], 0);
  EXPECT_EQ(dirty.count[1], 0);
}

TEST_F(Panels, OneChangedFigureReportsItsCardOnePixelLarger) {
  frame();
  frame();
  const std::vector<u32> before = left;
  fake.area_valid = 1;
  fake.rank = 12;  // RANK's right text
  frame();
  ASSERT_EQ(dirty.count[0], 1);
  EXPECT_EQ(dirty.count[1], 0);
  const CardsLayout& l = cards_state.layout[0];
  const CardRect& r = l.cards[1];
  const float s = static_cast<float>(scale) * l.zoom;
  const PanelDirtyRect& d = dirty.rects[0][0];
  // The card's edges are rounded outwards to whole pixels and then moved one further. With s =
  // 2.29, a left edge at 3 units is 6.87, which floors to 6 and is reported as 5.
  EXPECT_EQ(d.x, static_cast<i32>(std::floor(r.x * s)) - 1);
  EXPECT_EQ(d.y, static_cast<i32>(std::floor(r.y * s)) - 1);
  EXPECT_EQ(d.x + d.w, static_cast<i32>(std::ceil((r.x + r.w) * s)) + 1);
  EXPECT_EQ(d.y + d.h, static_cast<i32>(std::ceil((r.y + r.h) * s)) + 1);
  // Nothing outside the rectangle changed.
  const i32 pw = width * scale;
  for (i32 y = 0; y < 320 * scale; ++y)
    for (i32 x = 0; x < pw; ++x) {
      // Pixels inside the reported rectangle may change; any other difference would be a change
      // that the caller is never told about.
      if (x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h) continue;
      ASSERT_EQ(left[static_cast<std::size_t>(y) * pw + x], before[static_cast<std::size_t>(y) * pw + x]);
    }
  EXPECT_NE(left, before);
}

u32 counter = 0;
// Paints its whole area in the colour held by counter, so raising counter before a call makes the
// card differ from the last one drawn.
void changing_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h) {
  canvas_fill_rounded_rect(c, x, y, w, h, 0, counter, 255);
}

TEST_F(Panels, NinthRectangleTurnsTheListIntoTheWholePanel) {
  frame();
  const Canvas c{left.data(), width * scale, 320 * scale, static_cast<float>(scale), 0, nullptr};
  dirty = PanelDirtyRects{};
  // cards_place_card is called directly here, so the panel has to be chosen by hand. It takes no
  // dirty list and goes on writing to the one passed by the earlier frame(), which must therefore
  // come first.
  cards_state.current_panel = 0;
  for (i32 i = 0; i < 9; ++i) {
    counter = static_cast<u32>(i + 1);
    cards_place_card(c, 0, changing_card, fake, 3, 3 + 10.0f * static_cast<float>(i), 20, 8);
    // Calls 1 to 8 raise the count to 8; the ninth collapses the list to a single rectangle.
    EXPECT_EQ(dirty.count[0], i < 8 ? i + 1 : 1) << i;
  }
  EXPECT_TRUE(whole(0));
}

TEST_F(Panels, SizeAndTwoPlayerChangesRebuildTheBackgrounds) {
  frame();
  size(200, 2);
  frame();
  EXPECT_TRUE(whole(0) && whole(1));
  frame();
  EXPECT_EQ(dirty.count[0] + dirty.count[1], 0);
  size(200, 3);
  frame();
  EXPECT_TRUE(whole(0) && whole(1));
  frame();
  fake.tracked = 1;
  // Two-player mode starts once both players are in, and falls back below when one leaves; each
  // switch redraws both panels.
  fake.player_in[0] = fake.player_in[1] = 1;
  frame();
  EXPECT_TRUE(whole(0) && whole(1));
  EXPECT_TRUE(cards_state.background_two_player);
  EXPECT_EQ(cards_state.layout[0].count, 6);
  fake.player_in[1] = 0;
  frame();
  EXPECT_TRUE(whole(0) && whole(1));
  EXPECT_FALSE(cards_state.background_two_player);
}

TEST_F(Panels, PopupAndHelpRedrawTheRightPanelAndOnceAfter) {
  frame();
  frame();
  // While the popup is up the right panel is redrawn whole on every frame. The first frame after
  // it ends does so once more, which wipes the popup away, and only then does the panel settle.
  fake.toast_frames = 200;
  std::strcpy(fake.toast_title, "FIRST BLOOD");
  frame();
  EXPECT_TRUE(whole(1));
  EXPECT_EQ(dirty.count[0], 0);
  fake.toast_frames = 199;
  frame();
  EXPECT_TRUE(whole(1));
  fake.toast_frames = 0;
  frame();
  EXPECT_TRUE(whole(1));
  frame();
  EXPECT_EQ(dirty.count[1], 0);
  const std::vector<u32> before = right;
  // Help is painted over the panel outside the normal frame, so the next frame must redraw
  // everything to bring back the earlier pixels.
  cards_draw_help(right.data(), width, scale, "SIDE PANELS", "CARDS SHOW THE GAME'S FIGURES BESIDE THE PICTURE.");
  EXPECT_NE(right, before);
  frame();
  EXPECT_TRUE(whole(1));
  EXPECT_EQ(right, before);
  frame();
  EXPECT_EQ(dirty.count[1], 0);
}

TEST_F(Panels, ForceRedrawAndNewBuffers) {
  frame();
  frame();
  cards_force_redraw();
  frame();
  EXPECT_TRUE(whole(0) && whole(1));
  std::vector<u32> other(left.size(), 0);
  // Only the left pointer is new. That buffer holds none of the earlier drawing and needs a full
  // redraw, while the right panel stays quiet.
  cards_draw_panels(other.data(), right.data(), width, scale, &dirty);
  EXPECT_TRUE(whole(0));
  EXPECT_EQ(dirty.count[1], 0);
}

TEST_F(Panels, FailedBackgroundAllocationDrawsWholePanels) {
  frame();
  const std::vector<u32> drawn = left;
  cards_reset();
  cards_set_sources(fake_source, no_memory);
  // Clearing the panel ensures that the comparison below sees fresh drawing and not leftovers.
  std::fill(left.begin(), left.end(), 0u);
  // Without stored backgrounds no frame can be skipped, so the second identical one reports whole
  // panels as well.
  for (int i = 0; i < 2; ++i) {
    frame();
    EXPECT_TRUE(whole(0) && whole(1));
  }
  EXPECT_EQ(left, drawn);  // the frames drawn straight into the panel
  // Restoring the allocator is enough to recover, with no cards_reset: one whole frame, then
  // nothing to report.
  cards_set_sources(fake_source, nullptr);
  frame();
  EXPECT_TRUE(whole(0) && whole(1));
  frame();
  EXPECT_EQ(dirty.count[0] + dirty.count[1], 0);
}

TEST_F(Panels, WidthIsClamped) {
  size(256, 2);
  // The buffers are only 256 x 2 = 512 pixels wide, so drawing at the requested 400 would run past
  // their end.
  cards_draw_panels(left.data(), right.data(), 400, 2, &dirty);
  EXPECT_EQ(cards_state.background_width, 256);
  EXPECT_EQ(dirty.rects[0][0].w, 512);
}

TEST_F(Panels, LayoutTable) {
  struct Row {
    i32 w;
    float zoom_left;
    bool left_narrow;
    float area_row;
    float gap_left;
    float zoom_right;
    bool right_narrow;
    float gap_right;
  } rows[] = {
      {120, 1.01695f, true, 12.4f, 11.7528f, 1.01695f, true, 12.0f},
      {149, 1.14699f, true, 12.4f, 3.9373f, 1.2369f, true, 2.7702f},
      {150, 1.14579f, true, 12.4f, 3.9380f, 1.2369f, true, 2.7702f},
      {200, 1.17019f, false, 8.4f, 4.4877f, 1.2369f, false, 2.7702f},
      {256, 1.10435f, false, 8.4f, 4.2688f, 1.2369f, false, 2.7702f},
  };
  for (const Row& row : rows) {
    size(row.w, 2);
    frame();
    const CardsLayout& l = cards_state.layout[0];
    const CardsLayout& r = cards_state.layout[1];
    EXPECT_NEAR(l.zoom, row.zoom_left, 1e-4) << row.w;
    EXPECT_EQ(cards_state.left_narrow, row.left_narrow) << row.w;
    EXPECT_FLOAT_EQ(l.area_row, row.area_row) << row.w;
    // Five rows plus a fixed 14.86: 5 x 12.4 + 14.86 = 76.86 when narrow, 5 x 8.4 + 14.86 = 56.86
    // otherwise.
    EXPECT_NEAR(l.cards[2].h, 5 * row.area_row + 14.86f, 1e-4) << row.w;
    EXPECT_NEAR(l.gap, row.gap_left, 1e-3) << row.w;
    EXPECT_NEAR(r.zoom, row.zoom_right, 1e-4) << row.w;
    EXPECT_EQ(cards_state.right_narrow, row.right_narrow) << row.w;
    EXPECT_NEAR(r.gap, row.gap_right, 1e-3) << row.w;
    for (const CardsLayout* p : {&l, &r}) {
      EXPECT_GE(p->gap, 1.5f);
      EXPECT_LE(p->gap, 12.0f);
      const CardRect& last = p->cards[p->count - 1];
      // The last card ends 3 units above the bottom whatever the width, with the gap kept between
      // 1.5 and 12.
      EXPECT_NEAR(last.y + last.h, p->height - 3, 1e-3) << row.w;
      EXPECT_NEAR(p->width - 6, last.w, 1e-4);
    }
  }
}

TEST(HelpWrap, WithoutBlanksAndWithOneWideCharacter) {
  const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const char* next = nullptr;
  const float w = font_text_width(0, 4.2f, "ABCDEFG");
  // A text exactly as wide as the limit still fits, and a word without blanks is split where the
  // width runs out.
  EXPECT_EQ(cards_wrap_line(0, 4.2f, text, w, &next), 7);
  EXPECT_EQ(next, text + 7);
  // At least one character is taken even if it is too wide, so a caller that loops on next keeps
  // advancing.
  EXPECT_EQ(cards_wrap_line(0, 4.2f, "WWW", 0.5f, &next), 1);
  EXPECT_STREQ(next, "WW");
  // The line breaks at the last blank that fits, and next skips that blank.
  EXPECT_EQ(cards_wrap_line(0, 4.2f, "AB CD EF", font_text_width(0, 4.2f, "AB CD E"), &next), 5);
  EXPECT_STREQ(next, "EF");
  EXPECT_EQ(cards_wrap_line(0, 4.2f, "AB CD", 1000, &next), 5);
  EXPECT_STREQ(next, "");
  std::string long_text(200, 'I');
  // A line also ends after 95 characters, however much width is left.
  EXPECT_EQ(cards_wrap_line(0, 1.0f, long_text.c_str(), 1000, &next), 95);
}

}  // namespace card_panels_test
