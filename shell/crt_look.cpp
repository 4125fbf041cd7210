/*
 * Draws a 240 x 320 picture as a curved CRT screen through an SDL renderer. crtlook_draw runs the
 * chain: the brightened picture, a blurred copy added as glow and a darkening mask go into an
 * offscreen target, which is then drawn as a bent mesh with colour stripes multiplied over it. The
 * textures are kept in one shared Look and remade when the size, angle or look number they depend
 * on changes, while the pixel steps work in static buffers. Nothing is locked, so calls must not
 * overlap, and crtlook_release has to run before the renderer is destroyed or replaced.
 */
#include "shell/crt_look.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Input pictures must hold exactly this many pixels with no padding between rows; a row is 240 * 4
// = 960 bytes.
constexpr int picture_w = 240, picture_h = 320;
constexpr int picture_pixels = picture_w * picture_h;
constexpr int picture_pitch = picture_w * static_cast<int>(sizeof(u32));
// The game's pixel columns, across which the scanlines run.
constexpr int game_columns = 240;
// From this many stripe lines on, each stripe is 2 pixels thick.
constexpr int thick_stripe_lines = 1440;

// All zeros is neutral in each step: no brightening or bend, glow scaled to black, and mask and
// stripes of plain 255, which multiply to no change.
constexpr CrtPreset preset_off{0.0f, 0.0f, 0.0f, 0.0f, 0, 0};
constexpr CrtPreset preset_light{0.015f, 0.35f, 0.12f, 0.10f, 60, 32};
constexpr CrtPreset preset_full{0.035f, 0.55f, 0.25f, 0.22f, 120, 56};

// The look's textures and what they were made for.
struct Look {
  SDL_Texture* target = nullptr;
  SDL_Texture* base = nullptr;
  SDL_Texture* glow = nullptr;
  SDL_Texture* mask = nullptr;
  SDL_Texture* stripes = nullptr;
  // The on-screen size after the turn, in whole pixels; target and mask share it.
  int w = 0, h = 0;
  double angle = 0;
  int mask_crt = -1;  // none
  // The stripes keep their own key because they are drawn straight to the output, at a size
  // rounded differently from the target's.
  int stripe_w = 0, stripe_h = 0;
  double stripe_angle = 0;
  int stripe_crt = -1;
};
Look look;

// Working pictures: the brightened picture and the blur result.
u32 brightened[picture_pixels];
u32 blurred[picture_pixels];
// The blur's channel planes, two sets so that each pass reads one and writes
// the other.
u16 planes[2][3][picture_pixels];

u8 brighten_table[256];
// Starts at a value no u8 can equal, so the first call to crtlook_brighten fills the table.
int brighten_table_value = -1;  // none

void destroy(SDL_Texture*& t) {
  if (t) SDL_DestroyTexture(t);
  t = nullptr;
}

// The comparison is exact: -90 or 450 would count as not turned.
bool is_turned(double angle) { return angle == 90.0 || angle == 270.0; }

// One horizontal box pass of 5 over every row, edge pixels repeated. The
// three channels of a row run side by side, which hides the running sums'
// chain of additions.
void blur_rows(const u16* const in[3], u16* const out[3]) {
  constexpr int last = picture_w - 1;
  for (int y = 0; y < picture_h; ++y) {
    const u16* __restrict a = in[0] + y * picture_w;
    const u16* __restrict b = in[1] + y * picture_w;
    const u16* __restrict c = in[2] + y * picture_w;
    u16* __restrict oa = out[0] + y * picture_w;
    u16* __restrict ob = out[1] + y * picture_w;
    u16* __restrict oc = out[2] + y * picture_w;
    // The window around x = 0 covers positions -2 to 2; the two left of the edge repeat pixel 0,
    // hence its weight of 3.
    u32 sa = 3u * a[0] + a[1] + a[2], sb = 3u * b[0] + b[1] + b[2], sc = 3u * c[0] + c[1] + c[2];
    // Writes the mean for x, then slides the window on to x + 1. A negative difference wraps in
    // u32 and comes out right, since the true sum is never below zero.
    auto step = [&](int x, int enter, int leave) {
      oa[x] = static_cast<u16>(sa / 5);
      ob[x] = static_cast<u16>(sb / 5);
      oc[x] = static_cast<u16>(sc / 5);
      sa += a[enter] - a[leave];
      sb += b[enter] - b[leave];
      sc += c[enter] - c[leave];
    };
    // The first two and last three positions are split off so that the main loop needs no
    // clamping: up to x = 236 the entering pixel x + 3 is at most 239.
    step(0, 3, 0);
    step(1, 4, 0);
    for (int x = 2; x < picture_w - 3; ++x) step(x, x + 3, x - 2);
    for (int x = picture_w - 3; x < picture_w; ++x) step(x, last, x - 2);
  }
}

// One vertical box pass of 5 over every column, a row at a time so that the
// column sums stay in the cache.
void blur_columns(const u16* __restrict in, u16* __restrict out) {
  // 16 bits are enough: five values of at most 255 add up to 1275. The input and output planes
  // must not overlap, because rows that leave the window are read again after their output row is
  // written.
  u16 sums[picture_w];
  for (int x = 0; x < picture_w; ++x)
    sums[x] = static_cast<u16>(3 * in[x] + in[picture_w + x] + in[2 * picture_w + x]);
  for (int y = 0; y < picture_h; ++y) {
    const u16* __restrict enter = in + std::min(y + 3, picture_h - 1) * picture_w;
    const u16* __restrict leave = in + std::max(y - 2, 0) * picture_w;
    u16* __restrict o = out + y * picture_w;
    for (int x = 0; x < picture_w; ++x) {
      o[x] = static_cast<u16>(sums[x] / 5);
      sums[x] = static_cast<u16>(sums[x] + enter[x] - leave[x]);
    }
  }
}

// The scanline factor of each position along the game's columns.
void scanline_factors(int n, float depth, double* factor) {
  // Output pixels per game column. Below 2 there is no room for a dark gap and the factor stays 1;
  // from 2 to 3 the depth fades in, so 600 pixels (2.5 per column) give half of it.
  const double m = static_cast<double>(n) / game_columns;
  double c = 0;
  if (m >= 3)
    c = depth;
  else if (m >= 2)
    c = depth * (m - 2);
  constexpr double two_pi = 6.283185307179586;
  for (int p = 0; p < n; ++p) {
    const double t = (p + 0.5) / m;
    const double f = t - std::floor(t);
    // A cosine over each column: 1 at its centre, 1 - c at its borders. With n = 720 the three
    // pixels of a column get 1 - 0.75c, 1 and 1 - 0.75c.
    factor[p] = 1 - (1 - std::cos((f - 0.5) * two_pi)) * c / 2;
  }
}

// Makes the stripe texture for the rectangle and copies it; left out
// quietly when it cannot be made.
void draw_new_stripes(SDL_Renderer* r, const SDL_Rect& rect, double angle, int crt, const CrtPreset& p) {
  // The old texture and its key go first, so after a failure nothing stale matches and the next
  // draw tries again.
  destroy(look.stripes);
  look.stripe_w = look.stripe_h = 0;
  look.stripe_crt = -1;
  u32* pixels = static_cast<u32*>(std::malloc(std::size_t(rect.w) * rect.h * sizeof(u32)));
  if (!pixels) return;
  crtlook_stripe_pixels(rect.w, rect.h, is_turned(angle), p, pixels);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, rect.w, rect.h);
  if (t) {
    SDL_UpdateTexture(t, nullptr, pixels, rect.w * static_cast<int>(sizeof(u32)));
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_MOD);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    look.stripes = t;
    look.stripe_w = rect.w;
    look.stripe_h = rect.h;
    look.stripe_angle = angle;
    look.stripe_crt = crt;
    SDL_RenderCopy(r, t, nullptr, &rect);
  }
  std::free(pixels);
}

// The target, base and glow textures for a W x H look; false (all
// released) when any cannot be made.
bool make_textures(SDL_Renderer* r, int w, int h, double angle) {
  // Also drops the mask and resets mask_crt to -1, which makes crtlook_draw rebuild the mask for
  // the new size.
  crtlook_release();
  look.target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  look.glow = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture_w, picture_h);
  look.base = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture_w, picture_h);
  if (!look.target || !look.glow || !look.base) {
    crtlook_release();
    return false;
  }
  SDL_SetTextureBlendMode(look.target, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(look.target, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(look.base, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(look.base, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(look.glow, SDL_BLENDMODE_ADD);
  SDL_SetTextureScaleMode(look.glow, SDL_ScaleModeLinear);
  look.w = w;
  look.h = h;
  look.angle = angle;
  return true;
}

}  // namespace

// Any number other than 0 and 2 gets the light preset.
const CrtPreset& crtlook_preset(int crt) {
  if (crt == 0) return preset_off;
  if (crt == 2) return preset_full;
  return preset_light;
}

void crtlook_release() {
  destroy(look.target);
  destroy(look.base);
  destroy(look.glow);
  destroy(look.mask);
  destroy(look.stripes);
  // Clears the sizes and keys along with the pointers, so the next draw builds everything anew.
  // The brighten table stays, as it doesn't depend on the renderer.
  look = Look{};
}

void crtlook_brighten(const u32* picture, u8 brighten, u32* out) {
  if (brighten_table_value != brighten) {
    // Adds a share of the value itself, so black stays black and bright values saturate: with
    // brighten 120, 100 becomes 147 and 200 would be 294 but stops at 255.
    for (int i = 0; i < 256; ++i) brighten_table[i] = static_cast<u8>(std::min(255, i + i * brighten / 255));
    brighten_table_value = brighten;
  }
  const u8* t = brighten_table;
  for (int i = 0; i < picture_pixels; ++i) {
    const u32 c = picture[i];
    out[i] = 0xFF000000u | u32(t[c >> 16 & 0xFF]) << 16 | u32(t[c >> 8 & 0xFF]) << 8 | t[c & 0xFF];
  }
}

// The result is a static buffer that the next call overwrites. The input's alpha is ignored and
// the output is opaque.
const u32* crtlook_blur(const u32* picture) {
  u16* r = planes[0][0];
  u16* g = planes[0][1];
  u16* b = planes[0][2];
  for (int i = 0; i < picture_pixels; ++i) {
    const u32 c = picture[i];
    r[i] = static_cast<u16>(c >> 16 & 0xFF);
    g[i] = static_cast<u16>(c >> 8 & 0xFF);
    b[i] = static_cast<u16>(c & 0xFF);
  }
  const u16* const first[3] = {planes[0][0], planes[0][1], planes[0][2]};
  const u16* const second_in[3] = {planes[1][0], planes[1][1], planes[1][2]};
  u16* const to_first[3] = {planes[0][0], planes[0][1], planes[0][2]};
  u16* const to_second[3] = {planes[1][0], planes[1][1], planes[1][2]};
  // Each round goes from set 0 to set 1 by rows and back by columns, so the result ends in set 0,
  // where r, g and b point. Two rounds spread a pixel 4 pixels each way. Divisions round down: a
  // lone 255 becomes 51, then 10, while flat areas keep their value.
  for (int round = 0; round < 2; ++round) {
    blur_rows(first, to_second);
    for (int ch = 0; ch < 3; ++ch) blur_columns(second_in[ch], to_first[ch]);
  }
  for (int i = 0; i < picture_pixels; ++i)
    blurred[i] = 0xFF000000u | u32(r[i]) << 16 | u32(g[i]) << 8 | b[i];
  return blurred;
}

bool crtlook_mask_pixels(int w, int h, bool turned, const CrtPreset& p, u32* out) {
  // The scanline factors follow the game's columns, which run down the output when the picture is
  // turned. One allocation holds these n factors and then w vignette terms; when it fails, out is
  // left untouched.
  const int n = turned ? h : w;
  double* factor = static_cast<double*>(std::malloc(sizeof(double) * (std::size_t(n) + w)));
  if (!factor) return false;
  double* across = factor + n;  // the vignette's horizontal term of each column
  scanline_factors(n, p.scanline_depth, factor);
  for (int k = 0; k < w; ++k) {
    const double dx = (k + 0.5) / w * 2 - 1;
    across[k] = dx * dx;
  }
  for (int j = 0; j < h; ++j) {
    const double dy = (j + 0.5) / h * 2 - 1;
    const double down = dy * dy;
    u32* row = out + std::size_t(j) * w;
    for (int k = 0; k < w; ++k) {
      // The vignette takes nothing at the centre, about half its strength at the middle of an edge
      // and nearly all of it in the corners: 0.2 leaves about 0.8 there, or 204 of 255. The 0.5
      // rounds to nearest.
      const double level = (1 - (across[k] + down) * p.vignette / 2) * factor[turned ? j : k] * 255 + 0.5;
      const u32 v = static_cast<u32>(std::clamp(level, 0.0, 255.0));
      row[k] = 0xFF000000u | v * 0x010101u;
    }
  }
  std::free(factor);
  return true;
}

bool crtlook_build_mask(SDL_Renderer* r, int w, int h, bool turned, const CrtPreset& p) {
  u32* pixels = static_cast<u32*>(std::malloc(std::size_t(w) * h * sizeof(u32)));
  SDL_Texture* t = nullptr;
  if (pixels && crtlook_mask_pixels(w, h, turned, p, pixels))
    t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t) {
    SDL_UpdateTexture(t, nullptr, pixels, w * static_cast<int>(sizeof(u32)));
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_MOD);
    // The old mask is replaced only once the new one exists. The caller records which look it
    // belongs to in mask_crt.
    destroy(look.mask);
    look.mask = t;
  }
  std::free(pixels);
  return t != nullptr;
}

void crtlook_stripe_pixels(int w, int h, bool turned, const CrtPreset& p, u32* out) {
  // Each stripe passes its own channel in full and dims the other two to this level; strength 0.2
  // gives 204.
  const u32 l = static_cast<u32>((1 - p.stripe_strength) * 255 + 0.5f);
  const u32 colours[3] = {0xFF000000u | 0xFFu << 16 | l << 8 | l, 0xFF000000u | l << 16 | 0xFFu << 8 | l,
                          0xFF000000u | l << 16 | l << 8 | 0xFFu};
  const int s = (turned ? w : h) >= thick_stripe_lines ? 2 : 1;
  for (int y = 0; y < h; ++y) {
    u32* row = out + std::size_t(y) * w;
    // The stripes cross the scanlines at right angles, so they switch axis with the turn.
    if (!turned) {
      std::fill_n(row, w, colours[(y / s) % 3]);
    } else {
      for (int x = 0; x < w; ++x) row[x] = colours[(x / s) % 3];
    }
  }
}

void crtlook_build_mesh(float cx, float cy, float w, float h, float curvature,
                        SDL_Vertex vertices[crtlook_mesh_vertices], int indices[crtlook_mesh_indices]) {
  const float k = 4 * curvature;
  const int cols = crtlook_mesh_columns;
  for (int i = 0; i < crtlook_mesh_rows; ++i) {
    const float v = static_cast<float>(i) / (crtlook_mesh_rows - 1);
    for (int j = 0; j < cols; ++j) {
      const float u = static_cast<float>(j) / (cols - 1);
      const float a = 2 * u - 1, b = 2 * v - 1;
      // The screen point that the bend a = X (1 + k Y^2), b = Y (1 + k X^2)
      // takes to the texture point (a, b).
      float x = a, y = b;
      // The bend has no simple inverse, so x and y are refined in turn, y using the new x. Where a
      // or b is 0 the point stays put, so edge middles touch the rectangle while corners move in:
      // curvature 0.035 (k = 0.14) puts corner (1, 1) at about (0.898, 0.898).
      for (int round = 0; round < 6; ++round) {
        x = a / (1 + k * y * y);
        y = b / (1 + k * x * x);
      }
      SDL_Vertex& vx = vertices[i * cols + j];
      vx.position = SDL_FPoint{cx + x * w / 2, cy + y * h / 2};
      vx.color = SDL_Color{255, 255, 255, 255};
      vx.tex_coord = SDL_FPoint{u, v};
    }
  }
  int* out = indices;
  for (int row = 0; row < crtlook_mesh_rows - 1; ++row)
    for (int col = 0; col < cols - 1; ++col) {
      // The cell's top left vertex; each cell becomes two triangles sharing the diagonal from top
      // right to bottom left.
      const int p = cols * row + col;
      *out++ = p;
      *out++ = p + 1;
      *out++ = p + cols;
      *out++ = p + 1;
      *out++ = p + cols + 1;
      *out++ = p + cols;
    }
}

// The rectangle is the one before the turn about its centre. On success the renderer is left with
// its default target and a black draw colour.
bool crtlook_draw(SDL_Renderer* r, const u32* picture, const SDL_FRect& rect, double angle, int crt) {
  if (!r || !picture) return false;
  const CrtPreset& p = crtlook_preset(crt);
  const bool turned = is_turned(angle);
  // The on-screen size after the turn, and in whole pixels.
  const float sw = turned ? rect.h : rect.w;
  const float sh = turned ? rect.w : rect.h;
  const int w = static_cast<int>(sw + 0.5f), h = static_cast<int>(sh + 0.5f);
  const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
  if (w < 16 || h < 16) return false;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return false;

  if (!look.target || w != look.w || h != look.h || angle != look.angle) {
    if (!make_textures(r, w, h, angle)) return false;
  }
  if (look.mask_crt != crt) {
    if (!crtlook_build_mask(r, w, h, turned, p)) {
      // Releasing everything keeps a mask of another look from being used and makes the next call
      // start over.
      crtlook_release();
      return false;
    }
    look.mask_crt = crt;
  }

  // The picture, its glow and the mask into the target.
  if (SDL_SetRenderTarget(r, look.target) != 0) return false;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  // The copy is turned about the centre of its rectangle, so that rectangle has the unturned size.
  // For a 960 x 720 target at 90 degrees it is 720 x 960 at (120, -120), which covers the target
  // exactly once turned.
  const float u = static_cast<float>(turned ? h : w), v = static_cast<float>(turned ? w : h);
  const SDL_FRect inside{(w - u) / 2, (h - v) / 2, u, v};
  crtlook_brighten(picture, p.brighten, brightened);
  SDL_UpdateTexture(look.base, nullptr, brightened, picture_pitch);
  SDL_RenderCopyExF(r, look.base, nullptr, &inside, angle, nullptr, SDL_FLIP_NONE);
  SDL_UpdateTexture(look.glow, nullptr, crtlook_blur(picture), picture_pitch);
  SDL_SetTextureColorMod(look.glow, p.glow, p.glow, p.glow);
  SDL_RenderCopyExF(r, look.glow, nullptr, &inside, angle, nullptr, SDL_FLIP_NONE);
  // The mask comes last so that it darkens the glow as well as the picture.
  SDL_RenderCopy(r, look.mask, nullptr, nullptr);
  SDL_SetRenderTarget(r, nullptr);

  // The target bent over the tube.
  SDL_Vertex vertices[crtlook_mesh_vertices];
  int indices[crtlook_mesh_indices];
  crtlook_build_mesh(cx, cy, sw, sh, p.curvature, vertices, indices);
  SDL_SetTextureBlendMode(look.target, SDL_BLENDMODE_NONE);
  // Nothing is cleared here, so the gaps between the bent edge and the rectangle keep what was
  // drawn there before.
  if (SDL_RenderGeometry(r, look.target, vertices, crtlook_mesh_vertices, indices, crtlook_mesh_indices) != 0)
    return false;

  // The phosphor stripes over it.
  const SDL_Rect stripes{static_cast<int>(std::floor(cx - sw / 2)), static_cast<int>(std::floor(cy - sh / 2)),
                         static_cast<int>(std::ceil(sw)) + 1, static_cast<int>(std::ceil(sh)) + 1};
  // Position is not compared, since the pattern starts at the texture's own corner. The
  // rounded-out rectangle covers partial pixels: a left edge of 10.5 and a width of 100 give 10
  // and 101.
  if (look.stripes && stripes.w == look.stripe_w && stripes.h == look.stripe_h && angle == look.stripe_angle &&
      crt == look.stripe_crt) {
    SDL_RenderCopy(r, look.stripes, nullptr, &stripes);
  } else {
    draw_new_stripes(r, stripes, angle, crt, p);
  }
  return true;
}
