// The CRT look: its processor tables (brightening, blur, mask, stripes, mesh)
// against their plain formulas, and the draw through SDL's software renderer.
#include "shell/crt_look.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace crt_look_test {

constexpr int pw = 240, ph = 320;
constexpr int light = 1, full = 2;

std::vector<u32> random_picture(u32 seed) {
  std::mt19937 rng(seed);
  std::vector<u32> p(pw * ph);
  for (u32& c : p) c = rng();  // the top byte too: it must not leak through
  return p;
}

u32 channel(u32 c, int shift) { return c >> shift & 0xFF; }

TEST(CrtLookTables, Presets) {
  struct Case { int crt; float curvature, depth, stripes, vignette; u8 brighten, glow; } cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {light, 0.015f, 0.35f, 0.12f, 0.10f, 60, 32},
      {full, 0.035f, 0.55f, 0.25f, 0.22f, 120, 56},
      {7, 0.015f, 0.35f, 0.12f, 0.10f, 60, 32},  // any other value: light
  };
  for (const Case& c : cases) {
    const CrtPreset& p = crtlook_preset(c.crt);
    EXPECT_EQ(p.curvature, c.curvature) << c.crt;
    EXPECT_EQ(p.scanline_depth, c.depth) << c.crt;
    EXPECT_EQ(p.stripe_strength, c.stripes) << c.crt;
    EXPECT_EQ(p.vignette, c.vignette) << c.crt;
    EXPECT_EQ(p.brighten, c.brighten) << c.crt;
    EXPECT_EQ(p.glow, c.glow) << c.crt;
  }
}

TEST(CrtLookTables, BrightenRaisesEachChannelHeldAt255) {
  const std::vector<u32> picture = random_picture(1);
  std::vector<u32> out(pw * ph);
  for (int b : {60, 120, 0, 60}) {  // the table follows the value asked for
    crtlook_brighten(picture.data(), static_cast<u8>(b), out.data());
    for (int i = 0; i < pw * ph; ++i) {
      ASSERT_EQ(out[i] >> 24, 0xFFu);
      for (int shift : {0, 8, 16}) {
        const u32 c = channel(picture[i], shift);
        ASSERT_EQ(channel(out[i], shift), std::min<u32>(255, c + c * b / 255)) << b << " " << i;
      }
    }
  }
}

// Four box passes of 5 done the plain way, edge pixels repeated.
std::vector<u32> naive_blur(const std::vector<u32>& picture) {
  std::vector<int> plane[3];
  for (int ch = 0; ch < 3; ++ch) {
    plane[ch].resize(pw * ph);
    for (int i = 0; i < pw * ph; ++i) plane[ch][i] = int(channel(picture[i], 16 - 8 * ch));
  }
  auto pass = [](std::vector<int>& v, bool rows) {
    std::vector<int> out(v.size());
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) {
        int s = 0;
        for (int d = -2; d <= 2; ++d) {
          const int xx = rows ? std::clamp(x + d, 0, pw - 1) : x;
          const int yy = rows ? y : std::clamp(y + d, 0, ph - 1);
          s += v[yy * pw + xx];
        }
        out[y * pw + x] = s / 5;
      }
    v = out;
  };
  for (auto& v : plane) {
    pass(v, true);
    pass(v, false);
    pass(v, true);
    pass(v, false);
  }
  std::vector<u32> out(pw * ph);
  for (int i = 0; i < pw * ph; ++i)
    out[i] = 0xFF000000u | u32(plane[0][i]) << 16 | u32(plane[1][i]) << 8 | u32(plane[2][i]);
  return out;
}

TEST(CrtLookTables, BlurEqualsAPlainBoxBlur) {
  for (u32 seed : {2u, 3u}) {
    std::vector<u32> picture = random_picture(seed);
    if (seed == 3) {  // sharp edges: a white square on black
      for (int i = 0; i < pw * ph; ++i) picture[i] = (i % pw < 7 && i / pw > 310) ? 0xFFFFFF : 0;
    }
    const std::vector<u32> expected = naive_blur(picture);
    const u32* got = crtlook_blur(picture.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got)) << seed;
  }
}

double mask_level(int w, int h, bool turned, const CrtPreset& p, int j, int k) {
  const int n = turned ? h : w;
  const double m = double(n) / 240;
  const double c = m < 2 ? 0 : m < 3 ? p.scanline_depth * (m - 2) : p.scanline_depth;
  const int pos = turned ? j : k;
  const double t = (pos + 0.5) / m;
  const double f = t - std::floor(t);
  const double factor = 1 - (1 - std::cos((f - 0.5) * 2 * M_PI)) * c / 2;
  const double dx = (k + 0.5) / w * 2 - 1, dy = (j + 0.5) / h * 2 - 1;
  return (1 - (dx * dx + dy * dy) * p.vignette / 2) * factor * 255 + 0.5;
}

TEST(CrtLookTables, MaskFollowsScanlinesAndVignette) {
  struct Case { int w, h; bool turned; int crt; } cases[] = {
      {400, 533, false, full},   // below 2 pixels a column: only the vignette
      {600, 800, false, full},   // 2.5: half the depth
      {720, 960, false, light},  // 3: the full depth
      {1000, 750, true, full},   // turned: the columns run down the height
      {16, 16, false, full},
  };
  for (const Case& c : cases) {
    const CrtPreset& p = crtlook_preset(c.crt);
    std::vector<u32> mask(std::size_t(c.w) * c.h);
    ASSERT_TRUE(crtlook_mask_pixels(c.w, c.h, c.turned, p, mask.data()));
    for (int j = 0; j < c.h; ++j)
      for (int k = 0; k < c.w; ++k) {
        const u32 px = mask[std::size_t(j) * c.w + k];
        const u32 level = px & 0xFF;
        ASSERT_EQ(px, 0xFF000000u | level * 0x010101u);
        const double want = mask_level(c.w, c.h, c.turned, p, j, k);
        ASSERT_NEAR(double(level), std::floor(want), 1.0) << c.w << "x" << c.h << " " << k << "," << j;
      }
  }
  // The full depth at 3 pixels a column; the middle pixel of a column is
  // the column's middle, where the factor is 1.
  std::vector<u32> mask(720 * 960);
  const CrtPreset& p = crtlook_preset(full);
  crtlook_mask_pixels(720, 960, false, p, mask.data());
  const double middle = mask[480 * 720 + 361] & 0xFF, edge = mask[480 * 720 + 360] & 0xFF;
  EXPECT_NEAR(middle, 255, 1);
  // 1/3 of a column from its middle: cos(2 pi / 3) = -1/2, so 1 - 3/4 depth.
  EXPECT_NEAR(edge / middle, 1 - p.scanline_depth * 0.75, 0.01);
  // Below 2 pixels a column the mask has no scanlines: a row's middle is flat.
  std::vector<u32> small(400 * 533);
  crtlook_mask_pixels(400, 533, false, p, small.data());
  EXPECT_EQ(small[266 * 400 + 199] & 0xFF, small[266 * 400 + 200] & 0xFF);
}

TEST(CrtLookTables, StripesAlongRowsOrColumns) {
  struct Case { int w, h; bool turned; int crt; u32 l; int thickness; } cases[] = {
      {300, 400, false, light, 224, 1},
      {300, 400, true, full, 191, 1},
      {1081, 1441, false, full, 191, 2},  // 1,440 stripe lines or more: 2 thick
      {1441, 1081, true, light, 224, 2},
      {1439, 1080, true, light, 224, 1},
  };
  for (const Case& c : cases) {
    std::vector<u32> px(std::size_t(c.w) * c.h);
    crtlook_stripe_pixels(c.w, c.h, c.turned, crtlook_preset(c.crt), px.data());
    const u32 l = c.l;
    const u32 colours[3] = {0xFFFF0000u | l << 8 | l, 0xFF00FF00u | l << 16 | l, 0xFF0000FFu | l << 16 | l << 8};
    for (int y = 0; y < c.h; y += 7)
      for (int x = 0; x < c.w; x += 5) {
        const int line = c.turned ? x : y;
        ASSERT_EQ(px[std::size_t(y) * c.w + x], colours[(line / c.thickness) % 3]) << c.w << " " << x << "," << y;
      }
  }
}

TEST(CrtLookTables, MeshBendsTheGridIntoTheTube) {
  SDL_Vertex v[crtlook_mesh_vertices];
  int idx[crtlook_mesh_indices];
  const float cx = 500, cy = 400, w = 600, h = 800;
  // Without bend: a flat grid over the whole picture.
  crtlook_build_mesh(cx, cy, w, h, 0, v, idx);
  EXPECT_FLOAT_EQ(v[0].position.x, 200);
  EXPECT_FLOAT_EQ(v[0].position.y, 0);
  EXPECT_FLOAT_EQ(v[crtlook_mesh_vertices - 1].position.x, 800);
  EXPECT_FLOAT_EQ(v[crtlook_mesh_vertices - 1].position.y, 800);
  EXPECT_FLOAT_EQ(v[25 * 16 + 12].position.x, cx);  // row 16, column 12: the centre
  EXPECT_FLOAT_EQ(v[25 * 16 + 12].position.y, cy);
  // Bent: each vertex is the screen point the bend takes to its texture point.
  const float k = 4 * 0.035f;
  crtlook_build_mesh(cx, cy, w, h, 0.035f, v, idx);
  for (int i = 0; i < crtlook_mesh_rows; ++i)
    for (int j = 0; j < crtlook_mesh_columns; ++j) {
      const SDL_Vertex& p = v[i * 25 + j];
      ASSERT_FLOAT_EQ(p.tex_coord.x, j / 24.0f);
      ASSERT_FLOAT_EQ(p.tex_coord.y, i / 32.0f);
      ASSERT_EQ(p.color.r & p.color.g & p.color.b & p.color.a, 255);
      const float x = (p.position.x - cx) / (w / 2), y = (p.position.y - cy) / (h / 2);
      ASSERT_NEAR(x * (1 + k * y * y), 2 * p.tex_coord.x - 1, 2e-3) << i << "," << j;
      ASSERT_NEAR(y * (1 + k * x * x), 2 * p.tex_coord.y - 1, 2e-3) << i << "," << j;
    }
  EXPECT_GT(v[0].position.x, 200);  // the corners pulled in
  EXPECT_GT(v[0].position.y, 0);
  EXPECT_FLOAT_EQ(v[25 * 16].position.y, cy);  // the middle row stays straight
  // Two triangles a cell, row by row.
  const int first[6] = {0, 1, 25, 1, 26, 25};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(idx[i], first[i]);
  const int p = 25 * 31 + 23;  // the last cell
  const int last[6] = {p, p + 1, p + 25, p + 1, p + 26, p + 25};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(idx[crtlook_mesh_indices - 6 + i], last[i]);
}

// ---- Through SDL's software renderer ----

class CrtLookDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    picture_.assign(pw * ph, 0);
    // Left half red, right half blue, as the game's upright picture.
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) picture_[y * pw + x] = x < pw / 2 ? 0xC00000 : 0x0000C0;
  }
  void TearDown() override {
    close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void open(int w, int h) {
    close();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  }
  void close() {
    crtlook_release();  // before the renderer takes its textures with it
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
  }
  bool draw(const SDL_FRect& rect, double angle, int crt) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return crtlook_draw(renderer_, picture_.data(), rect, angle, crt);
  }
  u32 pixel(int x, int y) const {
    const u8* row = static_cast<const u8*>(surface_->pixels) + std::size_t(y) * surface_->pitch;
    return reinterpret_cast<const u32*>(row)[x] & 0xFFFFFF;
  }
  std::vector<u32> screen() const {
    std::vector<u32> s;
    for (int y = 0; y < surface_->h; ++y)
      for (int x = 0; x < surface_->w; ++x) s.push_back(pixel(x, y));
    return s;
  }

  std::vector<u32> picture_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(CrtLookDraw, DrawsTheBentBrightenedPicture) {
  open(720, 960);
  ASSERT_TRUE(draw(SDL_FRect{0, 0, 720, 960}, 0, full));
  // Red on the left, blue on the right, brighter than the picture (0xC0) in
  // a game column's middle (3 pixels a column: x = 3i + 1) on a stripe of
  // their own colour (row 480 red, 482 blue); the curved corners stay black.
  const u32 left = pixel(181, 480), right = pixel(541, 482);
  EXPECT_GT(channel(left, 16), 0xC0u);
  EXPECT_LT(channel(left, 0), 0x40u);
  EXPECT_GT(channel(right, 0), 0xC0u);
  EXPECT_LT(channel(right, 16), 0x40u);
  EXPECT_EQ(pixel(0, 0), 0u);
  EXPECT_EQ(pixel(719, 959), 0u);
  // The rim is darker than the middle (vignette).
  EXPECT_LT(channel(pixel(4, 480), 16), channel(left, 16));
  // A column's edge is darker than its middle (scanlines).
  EXPECT_LT(channel(pixel(180, 480), 16) * 10, channel(left, 16) * 8);
}

TEST_F(CrtLookDraw, TurnedPictureShowsItsLeftAtTheTop) {
  open(960, 720);
  // Rotate right: the upright rectangle 720 x 960 about the screen's centre.
  ASSERT_TRUE(draw(SDL_FRect{120, -120, 720, 960}, 90, light));
  EXPECT_GT(channel(pixel(480, 180), 16), 0x80u);  // the picture's left half
  EXPECT_GT(channel(pixel(480, 540), 0), 0x80u);   // its right half
  EXPECT_LT(channel(pixel(480, 180), 0), 0x40u);
}

TEST_F(CrtLookDraw, ReleaseMakesTheSameLookAgain) {
  open(600, 800);
  const SDL_FRect rect{0, 0, 600, 800};
  ASSERT_TRUE(draw(rect, 0, full));
  const std::vector<u32> first = screen();
  ASSERT_TRUE(draw(rect, 0, full));  // from the kept textures
  EXPECT_TRUE(screen() == first);
  crtlook_release();  // as after a render device reset
  ASSERT_TRUE(draw(rect, 0, full));
  EXPECT_TRUE(screen() == first);
  ASSERT_TRUE(draw(rect, 0, light));  // another preset: a new mask and stripes
  EXPECT_FALSE(screen() == first);
  ASSERT_TRUE(draw(rect, 0, full));
  EXPECT_TRUE(screen() == first);
}

TEST_F(CrtLookDraw, DeclinesWhenThePictureIsTooSmall) {
  open(64, 64);
  struct Case { SDL_FRect rect; double angle; bool drawn; } cases[] = {
      {{0, 0, 15.4f, 40}, 0, false},   // 15 wide
      {{0, 0, 40, 15.4f}, 90, false},  // turned: 15 wide on the screen
      {{0, 0, 15.5f, 16}, 0, true},    // rounds to 16 x 16
  };
  for (const Case& c : cases) {
    EXPECT_EQ(draw(c.rect, c.angle, light), c.drawn) << c.rect.w << "x" << c.rect.h;
    if (!c.drawn) {
      for (u32 p : screen()) ASSERT_EQ(p, 0u) << "nothing reaches the screen";
    }
  }
}

TEST_F(CrtLookDraw, DeclinesWithoutARenderer) {
  EXPECT_FALSE(crtlook_draw(nullptr, picture_.data(), SDL_FRect{0, 0, 240, 320}, 0, light));
}

}  // namespace crt_look_test
