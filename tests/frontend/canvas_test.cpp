/*
 * Draws shapes into small in-memory pixel buffers and compares the outcome with expected colours,
 * mostly pixel by pixel. A test fills a Buffer with one background colour, takes a Canvas that
 * points into it, calls the drawing functions and reads the pixels back. When the Canvas carries a
 * hash pointer, the same calls leave the pixels alone and fold their operations into that hash
 * instead. Shape coordinates are in units, which the canvas scale turns into pixels.
 */
#include "frontend/canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace canvas_test {

// Untouched pixels are recognised by this value, so a colour drawn in a test must differ from it,
// or a missed pixel would go unnoticed.
constexpr u32 fill = 0x123456;

struct Buffer {
  i32 w, h;
  std::vector<u32> px;
  Buffer(i32 w_, i32 h_, u32 v = fill) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, v) {}
  // The Canvas borrows px, so the Buffer must outlive it and px must not be resized meanwhile. The
  // 0 is clip_right, which leaves the full width open.
  Canvas canvas(float scale = 1.0f, u32* hash = nullptr) { return Canvas{px.data(), w, h, scale, 0, hash}; }
  u32 at(i32 x, i32 y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// Alpha 0 keeps dst, and 255 or more stores src. In between, each channel becomes (src x alpha +
// dst x (255 - alpha) + 127) / 255, rounded down: in the row with alpha 1, green gives (255 + 127)
// / 255 = 1.
TEST(Canvas, BlendTable) {
  struct Case {
    u32 dst, src, alpha, out;
  } cases[] = {
      {0x000000, 0xFFFFFF, 0, 0x000000},
      {0xFF000000, 0x01FFFFFF, 255, 0x01FFFFFF},  // stored unchanged, top byte too
      {0x000000, 0xFFFFFF, 300, 0xFFFFFF},
      {0x000000, 0xFFFFFF, 128, 0x808080},        // (255 x 128 + 127) / 255 = 128
      {0xFF00FF, 0x00FF00, 1, 0xFE01FE},          // (255 x 254 + 127) / 255 = 254
      {0xFF102030, 0x000000, 254, 0x000000},      // blends write a zero top byte
      // The rounding is +127 exactly: 254 / 255 stays 0, 255 / 255 makes 1.
      {0x010101, 0x000000, 128, 0x000000},  // 1 x 127 + 127 = 254
      {0x808080, 0x000000, 254, 0x010101},  // 128 x 1 + 127 = 255
  };
  for (const Case& k : cases) {
    u32 p = k.dst;
    canvas_blend_pixel(&p, k.src, k.alpha);
    EXPECT_EQ(p, k.out) << std::hex << k.dst << " " << k.src << " " << std::dec << k.alpha;
  }
}

TEST(Canvas, AlignedRectangleIsExactlyItsColour) {
  Buffer b(16, 12);
  // At scale 2, x runs from 1 x 2 = 2 to (1 + 4) x 2 = 10 and y from 3 to 9, ends excluded. The
  // edges fall on pixel borders, so no pixel is partly covered.
  canvas_fill_rounded_rect(b.canvas(2.0f), 1, 1.5f, 4, 3, 0, 0xA0B0C0, 255);
  for (i32 y = 0; y < b.h; ++y)
    for (i32 x = 0; x < b.w; ++x) {
      const bool in = x >= 2 && x < 10 && y >= 3 && y < 9;
      EXPECT_EQ(b.at(x, y), in ? 0xA0B0C0u : fill) << x << "," << y;
    }
}

TEST(Canvas, AlphaZeroChangesNothing) {
  Buffer b(10, 10);
  canvas_fill_rounded_rect(b.canvas(), 0, 0, 10, 10, 2, 0xFFFFFF, 0);
  canvas_fill_circle(b.canvas(), 5, 5, 4, 0xFFFFFF, 0);
  canvas_draw_line(b.canvas(), 0, 0, 9, 9, 2, 0xFFFFFF, 0);
  for (u32 v : b.px) EXPECT_EQ(v, fill);
}

TEST(Canvas, LargeRadiusMakesADisc) {
  Buffer a(20, 20), b(20, 20);
  // A radius of 50 cannot fit a side of 16 and acts as half the side, 8, hence the same pixels as
  // the circle around (10, 10).
  canvas_fill_rounded_rect(a.canvas(), 2, 2, 16, 16, 50, 0xFFFFFF, 255);
  canvas_fill_circle(b.canvas(), 10, 10, 8, 0xFFFFFF, 255);
  EXPECT_EQ(a.px, b.px);
  EXPECT_EQ(a.at(10, 10), 0xFFFFFFu);
  EXPECT_EQ(a.at(2, 2), fill);    // the corner is outside the disc
  EXPECT_NE(a.at(10, 2), fill);   // the top of the disc
  EXPECT_EQ(a.at(10, 1), fill);
}

TEST(Canvas, ShapesOutsideTheBufferDrawOnlyTheirVisiblePart) {
  Buffer b(8, 8);
  const Canvas c = b.canvas(3.0f);
  canvas_fill_rounded_rect(c, -100, -100, 50, 50, 2, 0xFF0000, 255);
  canvas_fill_rounded_rect(c, 100, 100, 50, 50, 2, 0xFF0000, 255);
  // These coordinates are far beyond the i32 range, where converting a float is undefined, so the
  // bounds have to be limited before they become pixel indices.
  canvas_fill_circle(c, -1e30f, 1e30f, 1e30f, 0xFF0000, 255);
  canvas_draw_line(c, -50, -50, -40, -40, 3, 0xFF0000, 255);
  canvas_fill_stripes(c, -20, -20, 10, 10, 1, 0xFF0000, 255);
  for (u32 v : b.px) EXPECT_EQ(v, fill);
  canvas_fill_rounded_rect(c, -1, -1, 2, 2, 0, 0xFF0000, 255);  // pixels 0..2 of 8
  // At scale 3 the line is centred on x = 3 and three pixels wide, from 1.5 to 4.5, so pixel 3 is
  // fully inside; both ends lie outside the buffer.
  canvas_draw_line(c, 1, -3, 1, 30, 1, 0x00FF00, 255);
  // x = 2 puts the first stripe on pixel 6 and leaves pixel 7 as a gap.
  canvas_fill_stripes(c, 2, -5, 100, 100, 1, 0x0000FF, 255);
  EXPECT_EQ(b.at(0, 0), 0xFF0000u);
  EXPECT_EQ(b.at(0, 3), fill);
  EXPECT_EQ(b.at(3, 7), 0x00FF00u);
  EXPECT_EQ(b.at(6, 7), 0x0000FFu);
  EXPECT_EQ(b.at(7, 0), fill);
}

TEST(Canvas, ZeroLengthLineDrawsNothing) {
  Buffer b(10, 10);
  // Coinciding ends give no direction, so even the square ends that lengthen other lines are left
  // out.
  canvas_draw_line(b.canvas(), 5, 5, 5, 5, 3, 0xFFFFFF, 255);
  for (u32 v : b.px) EXPECT_EQ(v, fill);
}

TEST(Canvas, HorizontalLineOfOneUnitCoversItsRow) {
  Buffer b(12, 7);
  // Half the width on either side of y = 3.5 spans 3 to 4, which is row 3 alone.
  canvas_draw_line(b.canvas(), 2, 3.5f, 9, 3.5f, 1, 0xFFFFFF, 255);
  for (i32 y = 0; y < b.h; ++y)
    for (i32 x = 0; x < b.w; ++x) {
      const bool in = y == 3 && x >= 1 && x <= 9;  // square ends half a pixel out
      EXPECT_EQ(b.at(x, y), in ? 0xFFFFFFu : fill) << x << "," << y;
    }
}

TEST(Canvas, GradientStops) {
  Buffer one(6, 6);
  const u32 gold = 0x336699;
  const float at0 = 0.3f;
  // With a single stop there is nothing to interpolate, so its position has no effect.
  canvas_fill_gradient_v(one.canvas(), 0, 0, 6, 6, 0, &gold, &at0, 1);
  for (u32 v : one.px) EXPECT_EQ(v, gold);
  const u32 colours[2] = {0x000000, 0xFF00FF};
  const float stops[2] = {0.25f, 0.75f};
  GradientPaint g{colours, stops, 2, 0.0f, 100.0f, 0};
  EXPECT_EQ(canvas_paint_gradient(&g, 0, 10), 0x000000u);   // before the first stop
  EXPECT_EQ(canvas_paint_gradient(&g, 0, 90), 0xFF00FFu);   // after the last
  // (0.5 - 0.25) / (0.75 - 0.25) = 0.5 puts red and blue at 127.5, which rounds to 128 = 0x80.
  EXPECT_EQ(canvas_paint_gradient(&g, 0, 50), 0x800080u);   // 127.5 + 0.5
  Buffer h(8, 2);
  canvas_fill_gradient_h(h.canvas(), 0, 0, 8, 2, 0, colours, stops, 2);
  EXPECT_EQ(h.at(0, 0), 0x000000u);
  EXPECT_EQ(h.at(7, 1), 0xFF00FFu);
  EXPECT_GT(h.at(4, 0) & 0xFF, 0u);
  EXPECT_LT(h.at(4, 0) & 0xFF, 0xFFu);
}

TEST(Canvas, StripesOfPitchZeroStepTwoPixels) {
  Buffer b(9, 3);
  canvas_fill_stripes(b.canvas(), 0, 0, 9, 2, 0, 0xFFFFFF, 255);
  for (i32 x = 0; x < 9; ++x) {
    EXPECT_EQ(b.at(x, 0), x % 2 == 0 ? 0xFFFFFFu : fill) << x;
    EXPECT_EQ(b.at(x, 1), b.at(x, 0));
    EXPECT_EQ(b.at(x, 2), fill);
  }
}

TEST(Canvas, ClipRightCutsTheFill) {
  Buffer b(10, 2);
  Canvas c = b.canvas();
  // This is the first column left out: columns 0 to 3 are painted.
  c.clip_right = 4;
  canvas_fill_rounded_rect(c, 0, 0, 10, 2, 0, 0xFFFFFF, 255);
  for (i32 x = 0; x < 10; ++x) EXPECT_EQ(b.at(x, 1), x < 4 ? 0xFFFFFFu : fill) << x;
}

TEST(Canvas, HashModeDrawsNothingAndTellsEveryChange) {
  // Variant 0 is the reference; 1 to 5 each alter one argument of one call: radius, circle colour,
  // alpha, pitch or a gradient colour.
  const auto run = [](float scale, int variant) {
    Buffer b(20, 20);
    u32 h = fnv_offset_basis;
    const Canvas c = b.canvas(scale, &h);
    const u32 colours[2] = {1, variant == 5 ? 3u : 2u};
    const float stops[2] = {0, 1};
    // Variant 6 makes the reference calls with the same arguments but draws the circle before the
    // rectangle, so the hash must depend on order too.
    if (variant == 6) canvas_fill_circle(c, 5, 5, 3, 0xFF, 255);
    canvas_fill_rounded_rect(c, 1, 2, 3, 4, variant == 1 ? 0.5f : 0.0f, 0xFF, 255);
    if (variant != 6) canvas_fill_circle(c, 5, 5, 3, variant == 2 ? 0xFE : 0xFF, 255);
    canvas_draw_line(c, 0, 0, 1, 1, 1, 0xFF, variant == 3 ? 254 : 255);
    canvas_fill_stripes(c, 0, 0, 5, 5, variant == 4 ? 1.0f : 0.75f, 0xFF, 14);
    canvas_fill_gradient_v(c, 0, 0, 5, 5, 1, colours, stops, 2);
    for (u32 v : b.px) EXPECT_EQ(v, fill);
    return h;
  };
  const u32 base = run(2.0f, 0);
  EXPECT_NE(base, fnv_offset_basis);
  EXPECT_EQ(run(2.0f, 0), base);
  EXPECT_NE(run(3.0f, 0), base);
  for (int v = 1; v <= 6; ++v) EXPECT_NE(run(2.0f, v), base) << v;
}

TEST(Canvas, HashOfOneOperationFollowsItsOrder) {
  // opcode, scale, clip_right, arguments, colour, alpha: each a little-endian word.
  u32 h = fnv_offset_basis;
  // Hash mode needs no pixels: a null pointer and a zero size still record the call.
  Canvas c{nullptr, 0, 0, 2.0f, 0, &h};
  canvas_fill_circle(c, 1, 2, 3, 0x00ABCDEF, 77);
  u32 want = fnv_offset_basis;
  // 0.0f stands in for clip_right, because a float zero and an integer zero have the same four
  // bytes.
  const float words[] = {2.0f, 0.0f, 1.0f, 2.0f, 3.0f};
  const u32 op = canvas_op_circle, colour = 0x00ABCDEF, alpha = 77;
  want = canvas_fnv_bytes(want, &op, 4);
  want = canvas_fnv_bytes(want, words, sizeof words);
  want = canvas_fnv_bytes(want, &colour, 4);
  want = canvas_fnv_bytes(want, &alpha, 4);
  EXPECT_EQ(h, want);
}

}  // namespace canvas_test
