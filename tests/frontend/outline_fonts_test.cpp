/*
 * Checks the two built-in outline fonts and the text drawing built on them: table structure and
 * metrics first, then widths, fitting, drawing and the cache of glyph bitmaps. points_of turns a
 * contour number into a range of point indices, and the geometric helpers walk that range, so the
 * table tests need no geometry from the drawing code. Drawing tests render into small canvases in
 * memory and compare whole pixel buffers. Cache tests hold references to entries that a later
 * request may overwrite, so the order of requests and checks in them matters.
 */
#include "frontend/outline_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace outline_fonts_test {

// Half-open: from is the first point's index and to is one past the last, so to - from is the
// point count.
struct Range {
  i32 from, to;
};

// contour_ends holds running totals, so a contour begins where the one before it ends, and contour
// 0 has to be given its start of 0. With ends 8 and 12, contour 1 is {8, 12}, four points.
Range points_of(const OutlineFont& f, i32 contour) {
  return {contour == 0 ? 0 : f.contour_ends[contour - 1], f.contour_ends[contour]};
}

// Shoelace sum over the edges, the last point joined back to the first. With y upwards the result
// is positive for a counter-clockwise contour: (0,0), (1,0), (1,1), (0,1) gives 1, and the reverse
// order gives -1.
double signed_area(const OutlineFont& f, i32 contour) {
  const Range r = points_of(f, contour);
  double a = 0;
  for (i32 i = r.from; i < r.to; ++i) {
    const i32 j = i + 1 < r.to ? i + 1 : r.from;
    a += static_cast<double>(f.points[i][0]) * f.points[j][1] - static_cast<double>(f.points[j][0]) * f.points[i][1];
  }
  return a / 2;
}

// Even-odd test: counts the edges that a ray from (x, y) towards larger x crosses, and an odd
// count means inside.
bool inside(const OutlineFont& f, i32 contour, double x, double y) {
  const Range r = points_of(f, contour);
  bool in = false;
  for (i32 i = r.from; i < r.to; ++i) {
    const i32 j = i + 1 < r.to ? i + 1 : r.from;
    const double xi = f.points[i][0], yi = f.points[i][1], xj = f.points[j][0], yj = f.points[j][1];
    // The first condition is false for a horizontal edge, so the division by yj - yi that follows
    // has no zero divisor. Comparing both ends with the same > also makes a vertex level with y
    // count consistently for the two edges that meet there.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// The tables begin at the space, code 32, so code must be at least 32; code 128 is index 96.
const OutlineGlyph& glyph(i32 font, int code) { return outline_fonts[font].glyphs[code - 32]; }

TEST(OutlineFonts, CountsAndSharedStructure) {
  for (const OutlineFont& f : outline_fonts) {
    EXPECT_EQ(f.header.units_per_em, 1000);
    EXPECT_EQ(f.header.ascender, 992);
    EXPECT_EQ(f.header.descender, -308);
    // The running total must equal each glyph's first_contour, which proves that the glyphs'
    // contours lie one after another without gaps or overlaps.
    i32 contours = 0;
    for (i32 g = 0; g < font_glyph_count; ++g) {
      EXPECT_EQ(f.glyphs[g].first_contour, contours) << g;
      contours += f.glyphs[g].contour_count;
    }
    EXPECT_EQ(contours, font_contour_count);
    EXPECT_EQ(f.contour_ends[font_contour_count - 1], font_point_count);
  }
  // Equal ends mean that each contour has the same number of points in both fonts; only
  // coordinates and advances may differ.
  for (i32 c = 0; c < font_contour_count; ++c) EXPECT_EQ(outline_fonts[0].contour_ends[c], outline_fonts[1].contour_ends[c]);
  for (i32 g = 0; g < font_glyph_count; ++g)
    EXPECT_EQ(outline_fonts[0].glyphs[g].contour_count, outline_fonts[1].glyphs[g].contour_count);
}

TEST(OutlineFonts, TellingRows) {
  struct Row {
    int code;
    std::vector<i32> points;  // per contour
    // Indexed by font: for "A", 637 in font 0 and 646 in font 1.
    i16 advance[2];
  } rows[] = {
      {' ', {}, {263, 272}},       {'A', {8, 4}, {637, 646}}, {'0', {8, 8}, {644, 652}},
      {'?', {16, 8}, {552, 562}}, {128, {8}, {227, 238}},
  };
  for (const Row& row : rows)
    for (i32 font = 0; font < 2; ++font) {
      const OutlineGlyph& g = glyph(font, row.code);
      EXPECT_EQ(g.advance, row.advance[font]) << row.code;
      // Stops the test on a mismatch, since the loop below would otherwise measure contours
      // belonging to a neighbouring glyph.
      ASSERT_EQ(g.contour_count, row.points.size()) << row.code;
      for (std::size_t k = 0; k < row.points.size(); ++k) {
        const Range r = points_of(outline_fonts[font], g.first_contour + static_cast<i32>(k));
        EXPECT_EQ(r.to - r.from, row.points[k]) << row.code;
      }
    }
  // Digits share one advance, so a number keeps its width while its digits change.
  for (int d = '0'; d <= '9'; ++d) {
    EXPECT_EQ(glyph(0, d).advance, 644);
    EXPECT_EQ(glyph(1, d).advance, 652);
  }
}

TEST(OutlineFonts, Extents) {
  const i32 xmin[2] = {-60, -65}, xmax[2] = {844, 854}, ymin[2] = {-220, -221};
  const i16 amin[2] = {223, 232}, amax[2] = {874, 879};
  for (i32 font = 0; font < 2; ++font) {
    const OutlineFont& f = outline_fonts[font];
    // The starting values lie far outside the expected extents, so the first point replaces them.
    i32 lo = 1 << 20, hi = -(1 << 20), bottom = 1 << 20;
    for (i32 i = 0; i < font_point_count; ++i) {
      lo = std::min<i32>(lo, f.points[i][0]);
      hi = std::max<i32>(hi, f.points[i][0]);
      bottom = std::min<i32>(bottom, f.points[i][1]);
    }
    EXPECT_EQ(lo, xmin[font]);
    EXPECT_EQ(hi, xmax[font]);
    EXPECT_EQ(bottom, ymin[font]);
    i16 alo = 10000, ahi = 0;
    for (i32 g = 0; g < font_glyph_count; ++g) {
      alo = std::min(alo, f.glyphs[g].advance);
      ahi = std::max(ahi, f.glyphs[g].advance);
    }
    EXPECT_EQ(alo, amin[font]);
    EXPECT_EQ(ahi, amax[font]);
    // Highest y over all contours of a glyph. A glyph without contours would return the starting
    // value, so it is used only for codes that have an outline.
    const auto top_of = [&](int code) {
      const OutlineGlyph& g = glyph(font, code);
      i32 top = -(1 << 20);
      for (i32 c = g.first_contour; c < g.first_contour + g.contour_count; ++c) {
        const Range r = points_of(f, c);
        for (i32 i = r.from; i < r.to; ++i) top = std::max<i32>(top, f.points[i][1]);
      }
      return top;
    };
    for (int code = 'A'; code <= 'Z'; ++code) EXPECT_EQ(top_of(code), 700) << static_cast<char>(code);
    for (int code = '0'; code <= '9'; ++code) EXPECT_EQ(top_of(code), 700) << static_cast<char>(code);
    // Round and flat letters must reach exactly the same height: "o" gets no overshoot over "x".
    for (const char* p = "acemnorsuvwxz"; *p; ++p) EXPECT_EQ(top_of(*p), 498) << *p;
  }
  // The stroke of "!": 116 and 136 units.
  for (i32 font = 0; font < 2; ++font) {
    const OutlineFont& f = outline_fonts[font];
    // The contour measured is the second of the glyph; its width in x is the stroke.
    const Range r = points_of(f, glyph(font, '!').first_contour + 1);
    i32 lo = 1 << 20, hi = -(1 << 20);
    for (i32 i = r.from; i < r.to; ++i) {
      lo = std::min<i32>(lo, f.points[i][0]);
      hi = std::max<i32>(hi, f.points[i][0]);
    }
    EXPECT_EQ(hi - lo, font == 0 ? 116 : 136);
  }
}

// A contour is a hole when an odd number of the glyph's other contours surround it, and its signed
// area must then be positive. An outer contour has a negative area, and so has an island inside a
// hole, since two contours surround it.
TEST(OutlineFonts, ContoursAreClosedWithHolesCounterClockwise) {
  for (i32 font = 0; font < 2; ++font) {
    const OutlineFont& f = outline_fonts[font];
    for (i32 g = 0; g < font_glyph_count; ++g) {
      const OutlineGlyph& gl = f.glyphs[g];
      for (i32 c = gl.first_contour; c < gl.first_contour + gl.contour_count; ++c) {
        const Range r = points_of(f, c);
        ASSERT_GE(r.to - r.from, 3);
        const double a = signed_area(f, c);
        EXPECT_NE(a, 0.0) << g;
        bool hole = false;
        // The probe is the contour's first point moved by a small fraction of a unit, so that it
        // does not lie level with vertices on whole units, where a crossing would be ambiguous.
        const double x = f.points[r.from][0] + 0.01, y = f.points[r.from][1] + 0.013;
        for (i32 o = gl.first_contour; o < gl.first_contour + gl.contour_count; ++o)
          if (o != c && inside(f, o, x, y)) hole = !hole;
        EXPECT_EQ(a > 0, hole) << "font " << font << " glyph " << g + 32 << " contour " << c - gl.first_contour;
      }
    }
  }
}

TEST(OutlineText, WidthsAndBytes) {
  // Width is the sum of advances times size over units per em: 637 * 10 / 1000 = 6.37.
  EXPECT_FLOAT_EQ(font_text_width(0, 10, "A"), 6.37f);
  EXPECT_FLOAT_EQ(font_text_width(1, 10, "A0"), 6.46f + 6.52f);
  EXPECT_EQ(font_text_width(0, 10, ""), 0.0f);
  EXPECT_FLOAT_EQ(font_text_width(0, 10, "\x80"), 2.27f);      // the dot, a byte above 127
  EXPECT_FLOAT_EQ(font_text_width(0, 10, "\x81"), 5.52f);      // as "?"
  // Both bytes lie outside the glyph range and each counts as "?", so the width is 2 * 5.52.
  EXPECT_FLOAT_EQ(font_text_width(0, 10, "\x1F\xFF"), 11.04f);
  EXPECT_EQ(font_glyph_index(0x80), 96);
  // The expected value agrees with centring capitals in a box from 20 to 28: they are 700 units, 7
  // at this size, so the baseline is 24 + 3.5.
  EXPECT_FLOAT_EQ(font_baseline_y(1, 10, 20, 8), 27.5f);
}

// Width grows in proportion to size, so half the room gives half the size, and a text that just
// fits keeps the size asked for.
TEST(OutlineText, FitSize) {
  const float w = font_text_width(0, 5, "SCORE");
  EXPECT_EQ(font_fit_size(0, 5, "SCORE", w), 5.0f);
  // An empty text has no width to scale by; the size asked for must come back, not the quotient of
  // two zeros.
  EXPECT_EQ(font_fit_size(0, 5, "", 0.0f), 5.0f);
  EXPECT_FLOAT_EQ(font_fit_size(0, 5, "SCORE", w / 2), 2.5f);
}

// The canvas points into px, so the Pixels object must outlive each use of it. The vector's length
// must stay equal to w * h. It starts all zero, which the tests for blank output rely on.
struct Pixels {
  i32 w = 60, h = 30;
  std::vector<u32> px = std::vector<u32>(60 * 30, 0);
  Canvas canvas() { return Canvas{px.data(), w, h, 2.0f, 0, nullptr}; }
};

TEST(OutlineText, OutlineOfWidthZeroIsPlainText) {
  Pixels a, b;
  font_draw_text(a.canvas(), 1, 6, 2, 10, "AB?0", 0xFFFFFF, text_left);
  font_draw_text_outlined(b.canvas(), 1, 6, 2, 10, "AB?0", 0xFFFFFF, 0xFF0000, 0, text_left);
  EXPECT_EQ(a.px, b.px);
  Pixels c;
  font_draw_text_outlined(c.canvas(), 1, 6, 2, 10, "AB?0", 0xFFFFFF, 0xFF0000, 0.5f, text_left);
  EXPECT_NE(a.px, c.px);
  bool red = false;
  // White on black leaves the three channels equal, so red more than 40 above green can only come
  // from the outline colour.
  for (u32 v : c.px) red |= (v >> 16 & 0xFF) > (v >> 8 & 0xFF) + 40;
  EXPECT_TRUE(red);
}

// Each letter of a text stands where its pen is, to a fraction of a pixel,
// whatever the size and the start: a pen put on a whole pixel moved each
// letter by up to half a pixel, so that the gap between two letters (two
// pixels at a card title's size) grew or shrank by up to a pixel, and a word
// such as AREAS read as two. Here the ink's middle of every H of "H H H H H H",
// less its pen's place, is the same for all six.
TEST(OutlineText, EveryLetterStandsWhereItsPenIs) {
  constexpr i32 width = 220, height = 50;
  for (const i32 font : {0, 1}) {
    for (const float size : {9.7f, 13.7f, 20.0f, 31.3f}) {
      for (const float x : {3.0f, 3.3f, 3.61f}) {
        std::vector<u32> px(static_cast<std::size_t>(width) * height, 0);
        font_draw_text(Canvas{px.data(), width, height, 1.0f, 0, nullptr}, font, size, x, 40, "H H H H H H",
                       0xFFFFFF, text_left);
        const OutlineFont& f = outline_fonts[font];
        // From one H to the next the pen moves by the advances of "H" and the space, scaled from
        // font units to pixels.
        const float step = static_cast<float>(glyph(font, 'H').advance + glyph(font, ' ').advance) * size /
                           static_cast<float>(f.header.units_per_em);
        float lowest = 1e9f, highest = -1e9f;
        for (i32 k = 0; k < 6; ++k) {
          const float pen = x + static_cast<float>(k) * step;
          double ink = 0, moment = 0;
          // Each window runs from two pixels left of its pen to two pixels left of the next, so
          // neighbouring windows share no column and an H that starts slightly left of its pen is
          // still caught whole.
          for (i32 col = static_cast<i32>(pen) - 2; col < static_cast<i32>(pen + step) - 2; ++col)
            for (i32 row = 0; row < height; ++row) {
              const double v = px[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(col)] & 0xFF;
              ink += v;
              // Weights each column's centre, hence the half, by its ink; moment / ink is then the
              // horizontal centre of the letter.
              moment += v * (col + 0.5);
            }
          ASSERT_GT(ink, 0) << font << " " << size << " " << x << " " << k;
          const float off = static_cast<float>(moment / ink) - pen;
          lowest = std::min(lowest, off);
          highest = std::max(highest, off);
        }
        // The spread is tested, not the offset itself, because the side bearing and half the
        // letter's width add the same amount to all six.
        EXPECT_LE(highest - lowest, 0.3f) << "font " << font << ", size " << size << ", from " << x;
      }
    }
  }
}

TEST(OutlineText, HighBytesAndAlignment) {
  Pixels q, high, dot, right, space;
  font_draw_text(q.canvas(), 0, 8, 1, 12, "?", 0xFFFFFF, text_left);
  font_draw_text(high.canvas(), 0, 8, 1, 12, "\x81", 0xFFFFFF, text_left);
  font_draw_text(dot.canvas(), 0, 8, 1, 12, "\x80", 0xFFFFFF, text_left);
  EXPECT_EQ(q.px, high.px);
  EXPECT_NE(q.px, dot.px);
  // Right alignment takes x as the text's end, so start plus width must reproduce the left-aligned
  // pixels exactly.
  font_draw_text(right.canvas(), 0, 8, 1 + font_text_width(0, 8, "?"), 12, "?", 0xFFFFFF, text_right);
  EXPECT_EQ(right.px, q.px);
  // Centred: the text's middle at x, with and without an outline.
  Pixels ab, ab_centre, ab_outlined, ab_outlined_centre;
  const float ab_width = font_text_width(1, 8, "AB");
  font_draw_text(ab.canvas(), 1, 8, 3, 12, "AB", 0xFFFFFF, text_left);
  font_draw_text(ab_centre.canvas(), 1, 8, 3 + ab_width / 2, 12, "AB", 0xFFFFFF, text_centre);
  EXPECT_EQ(ab_centre.px, ab.px);
  font_draw_text_outlined(ab_outlined.canvas(), 1, 8, 3, 12, "AB", 0xFFFFFF, 0xFF0000, 0.5f, text_left);
  font_draw_text_outlined(ab_outlined_centre.canvas(), 1, 8, 3 + ab_width / 2, 12, "AB", 0xFFFFFF, 0xFF0000, 0.5f,
                          text_centre);
  EXPECT_EQ(ab_outlined_centre.px, ab_outlined.px);
  // Without this, an outline that was ignored in both calls would pass the comparison above.
  EXPECT_NE(ab_outlined_centre.px, ab_centre.px);
  font_draw_text(space.canvas(), 0, 8, 1, 12, " ", 0xFFFFFF, text_left);
  font_draw_text(space.canvas(), 0, 8, 1, 12, "", 0xFFFFFF, text_centre);
  for (u32 v : space.px) EXPECT_EQ(v, 0u);
  // Partly outside: only the visible part, no write outside the buffer.
  Pixels edge;
  font_draw_text(edge.canvas(), 1, 20, -8, 5, "W@W", 0xFFFFFF, text_left);
  font_draw_text(edge.canvas(), 1, 20, 25, 40, "Wg", 0xFFFFFF, text_left);
}

// With hash set, a draw call folds its arguments into the number and leaves the pixels alone. Each
// call of the lambda starts again from the offset basis, so results depend on that one call only.
TEST(OutlineText, HashModeFoldsTheTextAndDrawsNothing) {
  Pixels p;
  const auto hash = [&](const char* text, float outline) {
    u32 h = fnv_offset_basis;
    Canvas c = p.canvas();
    c.hash = &h;
    font_draw_text_outlined(c, 0, 5, 1, 2, text, 0xFFFFFF, 0x123456, outline, text_left);
    return h;
  };
  EXPECT_EQ(hash("AB", 0), hash("AB", 0));
  EXPECT_NE(hash("AB", 0), hash("AC", 0));
  EXPECT_NE(hash("AB", 0), hash("AB", 0.5f));
  for (u32 v : p.px) EXPECT_EQ(v, 0u);
}

TEST(GlyphCache, SquareCoverageSumsToItsArea) {
  const i32 g = '.' - 32;
  const OutlineFont& f = outline_fonts[0];
  ASSERT_EQ(f.glyphs[g].contour_count, 1);
  const Range r = points_of(f, f.glyphs[g].first_contour);
  ASSERT_EQ(r.to - r.from, 4);
  // The outer contour runs clockwise, so its signed area is negative.
  const double area = std::abs(signed_area(f, f.glyphs[g].first_contour));
  for (float size : {100.0f, 37.25f}) {
    const GlyphBitmap& e = font_glyph_bitmap(0, g, size, 0);
    ASSERT_NE(e.bitmap, nullptr);
    double sum = 0;
    for (i32 i = 0; i < e.width * e.height; ++i) sum += e.bitmap[i] / 255.0;
    // Square units scale with the square of the size: at size 100, 10000 square units would cover
    // 100 pixels. The tolerance below adds half a pixel for the rounding of coverage to bytes.
    const double want = area * (size / 1000.0) * (size / 1000.0);
    EXPECT_NEAR(sum, want, 0.01 * want + 0.5) << size;
  }
}

TEST(GlyphCache, QuarterPixelSizesShareAnEntry) {
  const GlyphBitmap& a = font_glyph_bitmap(0, 'A' - 32, 20.01f, 0);
  // The pointer is copied before the second request: a and b are the same entry, so comparing
  // a.bitmap with b.bitmap could not show a rebuild.
  const u8* bitmap = a.bitmap;
  const GlyphBitmap& b = font_glyph_bitmap(0, 'A' - 32, 20.1f, 0);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.bitmap, bitmap);
  // size_q is the size in quarter pixels: 20.01 and 20.1 are 80.04 and 80.4 quarters, and both
  // become 80.
  EXPECT_EQ(b.size_q, 80);
  const GlyphBitmap& bold = font_glyph_bitmap(1, 'A' - 32, 20.0f, 0);
  EXPECT_EQ(&bold, &a);  // same key, other font: the slot now holds the bold glyph
  EXPECT_EQ(bold.font, 1);
}

TEST(GlyphCache, CollidingKeyEvicts) {
  const i32 g = 'B' - 32, slot = font_cache_slot(g, 40, 0);
  i32 other = -1;
  // Looks for another size of the same glyph that falls into the same slot; size 10 is 40
  // quarters, so the search starts at 41.
  for (i32 size_q = 41; size_q < 4000 && other < 0; ++size_q)
    if (font_cache_slot(g, size_q, 0) == slot) other = size_q;
  ASSERT_GE(other, 0);
  const GlyphBitmap& a = font_glyph_bitmap(0, g, 10.0f, 0);
  // Must be checked before the next request, which overwrites the entry a refers to.
  EXPECT_EQ(a.size_q, 40);
  const GlyphBitmap& b = font_glyph_bitmap(0, g, static_cast<float>(other) / 4, 0);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.size_q, other);
  // The evicted size is built again when asked for.
  EXPECT_EQ(font_glyph_bitmap(0, g, 10.0f, 0).size_q, 40);
}

// A glyph too large for a bitmap still gets a valid entry, with a null bitmap, and drawing has to
// cope with that. Glyph 0, the space, has no bitmap because it has no contours.
TEST(GlyphCache, HugeGlyphHasNoBitmapAndSpaceNone) {
  const GlyphBitmap& e = font_glyph_bitmap(0, '_' - 32, 6000.0f, 0);
  EXPECT_EQ(e.valid, 1);
  EXPECT_EQ(e.bitmap, nullptr);
  EXPECT_EQ(font_glyph_bitmap(0, 0, 20.0f, 0).bitmap, nullptr);
  Pixels p;
  font_draw_text(p.canvas(), 0, 3000, 0, 10, "_", 0xFFFFFF, text_left);
  for (u32 v : p.px) EXPECT_EQ(v, 0u);
}

TEST(GlyphCache, DilatedGlyphCoversMore) {
  const GlyphBitmap& plain = font_glyph_bitmap(0, 'I' - 32, 30.0f, 0);
  // Summed before the dilated glyph is requested, since that request might reuse the slot plain
  // refers to.
  u64 a = 0;
  for (i32 i = 0; i < plain.width * plain.height; ++i) a += plain.bitmap[i];
  const GlyphBitmap& bold = font_glyph_bitmap(0, 'I' - 32, 30.0f, 1.5f);
  ASSERT_NE(bold.bitmap, nullptr);
  u64 b = 0;
  for (i32 i = 0; i < bold.width * bold.height; ++i) b += bold.bitmap[i];
  EXPECT_GT(b, a);
}

}  // namespace outline_fonts_test
