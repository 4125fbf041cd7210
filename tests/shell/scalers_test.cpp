// Pixel-art scalers: hand-worked pictures for each filter, the picture's edge,
// and the worker pool giving the same output however many workers it has.
#include "shell/scalers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace scalers_test {

constexpr int kind_off = 0, kind_scale2x = 1, kind_scale3x = 2, kind_xbr2x = 3, kind_xbr3x = 4, kind_xbr4x = 5,
              kind_mmpx = 6;

struct Picture {
  int w = 0, h = 0;
  std::vector<u32> px;
  Picture() = default;
  Picture(int w_, int h_, u32 fill = 0) : w(w_), h(h_), px(std::size_t(w_) * h_, fill) {}
  u32& at(int x, int y) { return px[std::size_t(y) * w + x]; }
  u32 at(int x, int y) const { return px[std::size_t(y) * w + x]; }
  bool operator==(const Picture&) const = default;
};

Picture filter(int kind, const Picture& src, bool layer = false) {
  const int n = scaler_filter_factor(kind);
  Picture out(src.w * n, src.h * n, 0xDEADBEEF);
  if (layer)
    scaler_filter_layer_picture(kind, src.px.data(), src.w, src.h, out.px.data());
  else
    scaler_filter_picture(kind, src.px.data(), src.w, src.h, out.px.data());
  return out;
}

// Every pixel as an n x n block: the output of a filter that changes nothing.
Picture enlarge(const Picture& src, int n) {
  Picture out(src.w * n, src.h * n);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.at(x, y) = src.at(x / n, y / n);
  return out;
}

// The n x n block of source pixel (x, y), rows packed.
std::vector<u32> block(const Picture& out, int n, int x, int y) {
  std::vector<u32> b;
  for (int sy = 0; sy < n; ++sy)
    for (int sx = 0; sx < n; ++sx) b.push_back(out.at(x * n + sx, y * n + sy));
  return b;
}

// Turned a quarter turn clockwise: (x, y) goes to (h - 1 - y, x).
Picture turn(const Picture& src) {
  Picture out(src.h, src.w);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) out.at(src.h - 1 - y, x) = src.at(x, y);
  return out;
}

// A small deterministic picture of a few colours: many edges and equal neighbours.
Picture busy_picture(int w, int h, u32 seed) {
  static const u32 colours[] = {0x000000, 0xFFFFFF, 0x2040C0, 0xC08020};
  Picture p(w, h);
  u32 s = seed;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      // Runs and blobs rather than noise: most pixels copy a neighbour.
      const u32 r = s >> 24;
      if (x > 0 && r < 110)
        p.at(x, y) = p.at(x - 1, y);
      else if (y > 0 && r < 200)
        p.at(x, y) = p.at(x, y - 1);
      else
        p.at(x, y) = colours[(s >> 8) & 3];
    }
  return p;
}

constexpr u32 black = 0xFF000000;  // the alpha byte rides along unchanged
constexpr u32 white = 0x00FFFFFF;
constexpr u32 grey(u32 v) { return 0xFF000000 | v * 0x010101; }  // black's alpha, v in every channel

// Light where x * kx + y * ky >= c, dark elsewhere.
Picture edge_picture(int w, int h, int kx, int ky, int c, u32 dark = black, u32 light = white) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.at(x, y) = x * kx + y * ky >= c ? light : dark;
  return p;
}

class ScalerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    scaler_shutdown();
    scaler_set_pool_size(-1);
  }
};

// ---- The kinds' table ----------------------------------------------------------

TEST_F(ScalerTest, NamesFactorsAndLayerWork) {
  struct Row {
    int kind;
    const char* ini;
    const char* menu;
    int factor;
    bool by_layer;
  };
  const Row rows[] = {
      {-1, "off", "OFF", 1, false},       {0, "off", "OFF", 1, false},
      {1, "scale2x", "SCALE2X", 2, true}, {2, "scale3x", "SCALE3X", 3, true},
      {3, "xbr2x", "XBR 2X", 2, false},   {4, "xbr3x", "XBR 3X", 3, false},
      {5, "xbr4x", "XBR 4X", 4, false},   {6, "mmpx", "MMPX 2X", 2, true},
      {7, "off", "OFF", 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    EXPECT_STREQ(scaler_filter_ini_name(r.kind), r.ini);
    EXPECT_STREQ(scaler_filter_menu_name(r.kind), r.menu);
    EXPECT_EQ(scaler_filter_factor(r.kind), r.factor);
    EXPECT_EQ(scaler_filter_works_by_layer(r.kind), r.by_layer);
  }
}

TEST_F(ScalerTest, OffAndUnknownKindsCopyThePicture) {
  const Picture src = busy_picture(9, 7, 5);
  for (int kind : {kind_off, -1, 7, 1000}) {
    SCOPED_TRACE(kind);
    std::vector<u32> out(src.px.size() + 4, 0xDEADBEEF);
    scaler_filter_picture(kind, src.px.data(), src.w, src.h, out.data());
    EXPECT_TRUE(std::equal(src.px.begin(), src.px.end(), out.begin()));
    EXPECT_EQ(out.back(), 0xDEADBEEFu);  // nothing past w x h
  }
}

// ---- Hand-worked pictures ------------------------------------------------------

TEST_F(ScalerTest, FlatPictureGivesCopiesInEveryFilter) {
  const Picture src(11, 6, 0x5A3C7E91);
  for (int kind = 1; kind <= 6; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(filter(kind, src), enlarge(src, scaler_filter_factor(kind)));
  }
  EXPECT_EQ(filter(kind_mmpx, src, true), enlarge(src, 2));
}

struct Change {
  int x, y;    // source pixel
  int sx, sy;  // sub-pixel in its block
  u32 colour;
};

struct HandCase {
  const char* name;
  int kind;
  Picture src;
  std::vector<Change> changes;  // against the plain enlargement
};

constexpr u32 bg = 0x00101820, fg = 0x00E0C040;

Picture square_picture() {  // a 3 x 3 square in a 7 x 7 field
  Picture p(7, 7, bg);
  for (int y = 2; y <= 4; ++y)
    for (int x = 2; x <= 4; ++x) p.at(x, y) = fg;
  return p;
}

Picture dot_picture() {
  Picture p(5, 5, bg);
  p.at(2, 2) = fg;
  return p;
}

// Black where x + y <= 5, white beyond, 6 x 6: a 45-degree edge reaching the picture's sides.
Picture diagonal_picture() { return edge_picture(6, 6, 1, 1, 6); }

TEST_F(ScalerTest, Scale2xAndScale3xFollowTheirRules) {
  const HandCase cases[] = {
      // Straight edges stay; each corner of the square loses its outer sub-pixel.
      {"scale2x square", kind_scale2x, square_picture(),
       {{2, 2, 0, 0, bg}, {4, 2, 1, 0, bg}, {2, 4, 0, 1, bg}, {4, 4, 1, 1, bg}}},
      {"scale3x square",
       kind_scale3x,
       square_picture(),
       {{2, 2, 0, 0, bg}, {2, 2, 1, 0, bg}, {2, 2, 0, 1, bg},
        {4, 2, 2, 0, bg}, {4, 2, 1, 0, bg}, {4, 2, 2, 1, bg},
        {2, 4, 0, 2, bg}, {2, 4, 1, 2, bg}, {2, 4, 0, 1, bg},
        {4, 4, 2, 2, bg}, {4, 4, 1, 2, bg}, {4, 4, 2, 1, bg}}},
      {"scale2x single pixel", kind_scale2x, dot_picture(), {}},
      {"scale3x single pixel", kind_scale3x, dot_picture(), {}},
      // Along the diagonal the white side takes black in its top-left corner,
      // the black side white in its bottom-right; the ends at the picture's
      // sides see their own copies and stay.
      {"scale2x diagonal",
       kind_scale2x,
       diagonal_picture(),
       {{1, 5, 0, 0, black}, {2, 4, 0, 0, black}, {3, 3, 0, 0, black}, {4, 2, 0, 0, black}, {5, 1, 0, 0, black},
        {1, 4, 1, 1, white}, {2, 3, 1, 1, white}, {3, 2, 1, 1, white}, {4, 1, 1, 1, white}}},
      // scale3x likewise; at the sides the padded copies make the white end
      // pixels take a second black sub-pixel.
      {"scale3x diagonal",
       kind_scale3x,
       diagonal_picture(),
       {{1, 5, 0, 0, black}, {2, 4, 0, 0, black}, {3, 3, 0, 0, black}, {4, 2, 0, 0, black}, {5, 1, 0, 0, black},
        {1, 5, 0, 1, black}, {5, 1, 1, 0, black},
        {1, 4, 2, 2, white}, {2, 3, 2, 2, white}, {3, 2, 2, 2, white}, {4, 1, 2, 2, white}}},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = scaler_filter_factor(c.kind);
    Picture want = enlarge(c.src, n);
    for (const Change& ch : c.changes) want.at(ch.x * n + ch.sx, ch.y * n + ch.sy) = ch.colour;
    EXPECT_EQ(filter(c.kind, c.src), want);
  }
}

TEST_F(ScalerTest, MmpxKeepsSinglePixelsAndFlatEdges) {
  EXPECT_EQ(filter(kind_mmpx, dot_picture()), enlarge(dot_picture(), 2));
  // A straight edge gives nothing to smooth.
  const Picture straight = edge_picture(8, 6, 1, 0, 4);
  EXPECT_EQ(filter(kind_mmpx, straight), enlarge(straight, 2));
}

// Compares the blocks of source pixels x0..x1, y0..y1 (far enough from the
// sides that only the picture itself is seen) with the plain enlargement and
// the listed changes.
void expect_region(const Picture& out, const Picture& src, int n, int x0, int x1, int y0, int y1,
                   const std::vector<Change>& changes) {
  Picture want = enlarge(src, n);
  for (const Change& ch : changes) want.at(ch.x * n + ch.sx, ch.y * n + ch.sy) = ch.colour;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) EXPECT_EQ(block(out, n, x, y), block(want, n, x, y)) << "pixel " << x << ", " << y;
}

TEST_F(ScalerTest, MmpxDiagonalFollowsTheOneToOneRule) {
  // Black where x + y <= 9. The brighter side gives way: each white pixel on
  // the edge takes black in its top-left sub-pixel, the black side stays.
  const Picture src = edge_picture(10, 10, 1, 1, 10);
  expect_region(filter(kind_mmpx, src), src, 2, 3, 6, 3, 6,
                {{4, 6, 0, 0, black}, {5, 5, 0, 0, black}, {6, 4, 0, 0, black}});
}

TEST_F(ScalerTest, MmpxShallowEdgeFollowsTheTwoToOneRule) {
  // White where x + 2y >= 14: the boundary steps two pixels a row. The first
  // white pixel of each row takes black in its whole top half (its top-left
  // sub-pixel by the 1:1 rule, its top-right by the 2:1 rule).
  const Picture src = edge_picture(16, 10, 1, 2, 14);
  std::vector<Change> changes;
  for (int y = 3; y <= 6; ++y) {
    const int x = 14 - 2 * y;
    if (x < 3 || x > 12) continue;
    changes.push_back({x, y, 0, 0, black});
    changes.push_back({x, y, 1, 0, black});
  }
  ASSERT_FALSE(changes.empty());
  expect_region(filter(kind_mmpx, src), src, 2, 3, 12, 3, 6, changes);
}

TEST_F(ScalerTest, MmpxTriangleTipLosesItsTopHalf) {
  // One white pixel standing on a white ground under black: the darker pixel
  // above takes the tip's top half; nothing else changes.
  Picture src = edge_picture(9, 9, 0, 1, 5);
  src.at(4, 4) = white;
  Picture want = enlarge(src, 2);
  want.at(8, 8) = want.at(9, 8) = black;
  EXPECT_EQ(filter(kind_mmpx, src), want);
}

TEST_F(ScalerTest, MmpxIntersectionFillsTheInsideOfAChevron) {
  // Black E inside a white ">" of B, F and H: its right half takes the
  // chevron's colour.
  Picture src(9, 9, black);
  src.at(4, 3) = src.at(5, 4) = src.at(4, 5) = white;
  EXPECT_EQ(block(filter(kind_mmpx, src), 2, 4, 4), (std::vector<u32>{black, white, black, white}));
}

TEST_F(ScalerTest, MmpxLayerKeepsTransparentPixelsBrightest) {
  // The diagonal with transparent pixels (all bits 0) for black.
  const Picture src = edge_picture(10, 10, 1, 1, 10, 0, white);
  // As a whole picture, 0 is the darkest colour and eats into the white.
  const std::vector<Change> plain = {{4, 6, 0, 0, 0}, {5, 5, 0, 0, 0}, {6, 4, 0, 0, 0}};
  // In a layer it counts as brighter than white: the white side stays and
  // grows into the transparent pixels' bottom-right sub-pixels instead.
  const std::vector<Change> layer = {
      {3, 6, 1, 1, white}, {4, 5, 1, 1, white}, {5, 4, 1, 1, white}, {6, 3, 1, 1, white}};
  expect_region(filter(kind_mmpx, src), src, 2, 3, 6, 3, 6, plain);
  expect_region(filter(kind_mmpx, src, true), src, 2, 3, 6, 3, 6, layer);
  // The layer flag lasts only for its call.
  expect_region(filter(kind_mmpx, src), src, 2, 3, 6, 3, 6, plain);
}

TEST_F(ScalerTest, XbrSinglePixelBlendsItsCornersByFactor) {
  // A white dot on black: every corner's edge test finds the small corner kind
  // (line X + Y = 1.75), which covers no sub-pixel centre at 2x, a quarter of
  // the corner sub-pixel at 3x and half of it at 4x. Alpha stays the dot's.
  Picture src(5, 5, 0);
  src.at(2, 2) = 0x80FFFFFF;
  struct Row {
    int kind;
    u32 corner;
  };
  for (const Row& r : {Row{kind_xbr2x, 0x80FFFFFF}, Row{kind_xbr3x, 0x80BFBFBF}, Row{kind_xbr4x, 0x807F7F7F}}) {
    SCOPED_TRACE(r.kind);
    const int n = scaler_filter_factor(r.kind);
    Picture want = enlarge(src, n);
    for (int cy : {0, n - 1})
      for (int cx : {0, n - 1}) want.at(2 * n + cx, 2 * n + cy) = r.corner;
    EXPECT_EQ(filter(r.kind, src), want);
  }
}

TEST_F(ScalerTest, XbrCheckerboardTakesOnlyTheSmallCornerKind) {
  // Both sides of every corner weigh the same (e = i = 0): the small corner
  // kind alone, which blends nothing at 2x and half of each corner sub-pixel
  // at 4x.
  Picture src(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src.at(x, y) = (x + y) % 2 ? white : black;
  const Picture out2 = filter(kind_xbr2x, src), out4 = filter(kind_xbr4x, src);
  const Picture plain2 = enlarge(src, 2);
  for (int y = 2; y <= 5; ++y)
    for (int x = 2; x <= 5; ++x) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      EXPECT_EQ(block(out2, 2, x, y), block(plain2, 2, x, y));
      const u32 e = src.at(x, y), corner = (e & 0xFF000000) | 0x7F7F7F;
      const std::vector<u32> want4 = {corner, e, e, corner, e, e, e, e, e, e, e, e, corner, e, e, corner};
      EXPECT_EQ(block(out4, 4, x, y), want4);
    }
}

TEST_F(ScalerTest, XbrComparesPixelsByLuma) {
  // A green dot of the grey field's luma (128) is no edge to xBR, though
  // scale2x-like exact tests would see one.
  Picture src(5, 5, 0x808080);
  src.at(2, 2) = 0x00C85A;
  EXPECT_EQ(filter(kind_xbr4x, src), enlarge(src, 4));
}

// One black pixel E at the corner of a white region, seen by one corner's edge
// test only; its block, in every quarter turn of the picture.
struct XbrEdgeCase {
  const char* name;
  int kind;
  Picture src;
  int ex, ey;
  std::vector<u32> levels;  // towards white, 0..255, rows packed
};

TEST_F(ScalerTest, XbrEdgeBlocksFollowTheEdgeKinds) {
  // Shallow edge, white where x + 2y >= 12; E = (5, 3): edge kinds 0, 1 and 2
  // (lines X + Y = 1.75 and 1.5, X / 2 + Y = 1) towards the bottom-right.
  const Picture shallow = edge_picture(12, 8, 1, 2, 12);
  // Steep edge, the same transposed: kinds 0, 1 and 3 (2X + Y = 2).
  const Picture steep = edge_picture(8, 12, 2, 1, 12);
  // The shallow edge with H (below E) a shade darker: nearer E than F is, so
  // H is the colour blended in.
  Picture shaded = shallow;
  shaded.at(5, 4) = 0x00F0F0F0;
  const XbrEdgeCase cases[] = {
      {"shallow 2x", kind_xbr2x, shallow, 5, 3, {0, 0, 63, 191}},
      {"shallow 3x", kind_xbr3x, shallow, 5, 3, {0, 0, 0, 0, 0, 63, 63, 191, 255}},
      {"shallow 4x", kind_xbr4x, shallow, 5, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63, 191, 63, 191, 255, 255}},
      {"shaded 4x", kind_xbr4x, shaded, 5, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 180, 60, 180, 240, 240}},
      {"steep 2x", kind_xbr2x, steep, 3, 5, {0, 0, 0, 255}},
      {"steep 4x", kind_xbr4x, steep, 3, 5, {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255}},
  };
  for (const XbrEdgeCase& c : cases) {
    const int n = scaler_filter_factor(c.kind);
    std::vector<u32> want;
    for (u32 v : c.levels) want.push_back(grey(v));
    Picture src = c.src;
    int ex = c.ex, ey = c.ey;
    for (int quarter = 0; quarter < 4; ++quarter) {
      SCOPED_TRACE(std::string(c.name) + ", quarter turns " + std::to_string(quarter));
      EXPECT_EQ(block(filter(c.kind, src), n, ex, ey), want);
      // Turn the picture, E's place and the expected block.
      const int h = src.h;
      src = turn(src);
      const int nx = h - 1 - ey;
      ey = ex;
      ex = nx;
      std::vector<u32> turned(want.size());
      for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) turned[std::size_t(sx) * n + (n - 1 - sy)] = want[std::size_t(sy) * n + sx];
      want = turned;
    }
  }
}

// ---- The picture's edge ----------------------------------------------------------

// A picture seen with 3 copied pixels on every side filters as the middle of
// the picture that really has them.
TEST_F(ScalerTest, EdgePixelsSeeCopiesOfTheEdge) {
  for (u32 seed : {1u, 2u, 3u}) {
    const Picture src = busy_picture(11, 9, seed);
    Picture wide(src.w + 6, src.h + 6);
    for (int y = 0; y < wide.h; ++y)
      for (int x = 0; x < wide.w; ++x)
        wide.at(x, y) = src.at(std::clamp(x - 3, 0, src.w - 1), std::clamp(y - 3, 0, src.h - 1));
    for (int kind = 1; kind <= 6; ++kind) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", kind " + std::to_string(kind));
      const int n = scaler_filter_factor(kind);
      const Picture small = filter(kind, src);
      const Picture big = filter(kind, wide);
      Picture middle(src.w * n, src.h * n);
      for (int y = 0; y < middle.h; ++y)
        for (int x = 0; x < middle.w; ++x) middle.at(x, y) = big.at(x + 3 * n, y + 3 * n);
      EXPECT_EQ(small, middle);
    }
  }
}

// ---- The worker pool -------------------------------------------------------------

TEST_F(ScalerTest, SameOutputWithZeroOneAndSevenWorkers) {
  struct Size {
    int w, h;
  };
  // Fewer rows than threads too.
  const Size sizes[] = {{240, 320}, {37, 29}, {13, 3}, {5, 1}};
  for (const Size& s : sizes) {
    const Picture src = busy_picture(s.w, s.h, u32(s.w * 31 + s.h));
    for (int kind = 3; kind <= 6; ++kind) {
      for (bool layer : {false, true}) {
        if (layer && kind != kind_mmpx) continue;
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h) + ", kind " + std::to_string(kind) +
                     (layer ? ", layer" : ""));
        scaler_set_pool_size(0);
        const Picture alone = filter(kind, src, layer);
        EXPECT_EQ(scaler_worker_count(), 0);
        for (int workers : {1, 7}) {
          scaler_set_pool_size(workers);
          EXPECT_EQ(filter(kind, src, layer), alone) << workers << " workers";
          EXPECT_EQ(scaler_worker_count(), workers);
        }
      }
    }
  }
}

TEST_F(ScalerTest, PoolFollowsTheProcessorCountAndRestartsAfterShutdown) {
  EXPECT_EQ(scaler_worker_count(), -1);
  const Picture src = busy_picture(64, 48, 9);
  const Picture first = filter(kind_xbr3x, src);
  EXPECT_EQ(scaler_worker_count(), std::clamp(SDL_GetCPUCount() - 1, 0, 7));
  scaler_shutdown();
  EXPECT_EQ(scaler_worker_count(), -1);
  EXPECT_EQ(filter(kind_xbr3x, src), first);
  EXPECT_EQ(scaler_worker_count(), std::clamp(SDL_GetCPUCount() - 1, 0, 7));
}

}  // namespace scalers_test
