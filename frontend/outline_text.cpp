/*
 * Draws text from polygon outlines. Each text operation first offers itself to the canvas for
 * hashing, and only when that is declined are the glyphs drawn one by one. A glyph comes as a
 * coverage bitmap from a cache keyed by font, glyph and quarter-pixel size, weight and phase; on a
 * miss it is built by adding up signed edge areas and, for outlines, growing the result. The cache
 * and the text observer are plain globals without a lock, so calls must not overlap between
 * threads.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "frontend/outline_fonts.h"

namespace {

// Each slot holds one glyph, and a new key evicts the old one. The array starts zeroed, so an
// unused slot is not valid and has a null bitmap, which free accepts.
GlyphBitmap glyph_cache[glyph_cache_size];
FontTextObserver text_observer = nullptr;

// Rounded quarter units, held within a range no conversion overflows.
i32 quarter(float v) {
  // 12.3 becomes 49, that is 12.25 pixels. The negated test below also catches NaN and turns it
  // into 0.
  const float q = v * 4 + 0.5f;
  if (!(q >= 0)) return 0;
  if (q >= 1 << 24) return 1 << 24;
  return static_cast<i32>(q);
}

// Cuts towards zero, so callers that need floor or ceil apply it first. NaN and values out of
// range are pinned, because converting them to an integer is undefined.
i32 to_pixel(double v) {
  if (!(v >= -1e9)) return -1000000000;
  if (v >= 1e9) return 1000000000;
  return static_cast<i32>(v);
}

// Expects the key fields set and the rest zero. Each early return leaves the bitmap null in an
// entry already marked valid, so an empty glyph or a failed build is remembered and draws nothing.
void build_glyph(GlyphBitmap& e) {
  const OutlineFont& f = outline_fonts[e.font];
  const OutlineGlyph& g = f.glyphs[e.glyph];
  if (g.contour_count == 0) return;
  // Pixels per font unit, with 1000 units to the em. At 20 pixels size_q is 80 and k is 0.02, so a
  // point 700 units up lies 14 pixels above the baseline.
  const double k = e.size_q / 4.0 / 1000.0;
  const double shift = e.phase_q / 4.0;
  const double wpx = e.weight_q / 4.0;
  const double pad = wpx + 1;
  const i32 first_point = g.first_contour == 0 ? 0 : f.contour_ends[g.first_contour - 1];
  const i32 end_point = f.contour_ends[g.first_contour + g.contour_count - 1];
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (i32 i = first_point; i < end_point; ++i) {
    // The outline's y runs upwards and the bitmap's downwards, hence the minus sign.
    const double px = f.points[i][0] * k + shift, py = -f.points[i][1] * k;
    xmin = std::min(xmin, px);
    xmax = std::max(xmax, px);
    ymin = std::min(ymin, py);
    ymax = std::max(ymax, py);
  }
  // The corner is rounded down to a whole pixel, so the fraction of the pen's place stays in the
  // shape itself. The margin holds the grown outline, and the extra columns take the cell that
  // font_add_edge writes to the right of an edge.
  const double xo = std::floor(xmin - pad), yo = std::floor(ymin - pad);
  const double wd = std::ceil(xmax + pad) - xo + 2, hd = std::ceil(ymax + pad) - yo + 1;
  // Written so that NaN fails too. The limit also bounds the buffers, at 4096 x 4096 cells.
  if (!(wd > 0 && hd > 0 && wd <= glyph_bitmap_max && hd <= glyph_bitmap_max)) return;
  const i32 w = static_cast<i32>(wd), h = static_cast<i32>(hd);
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // Must start at zero, since edges add to it. The 2 spare cells match the bound that
  // font_add_edge allows.
  float* acc = static_cast<float*>(std::calloc(n + 2, sizeof(float)));
  u8* bitmap = static_cast<u8*>(std::malloc(n));
  if (acc == nullptr || bitmap == nullptr) {
    std::free(acc);
    std::free(bitmap);
    return;
  }
  // Set only after both allocations succeeded, so a failed entry keeps its size of 0.
  e.x_offset = static_cast<i32>(xo);
  e.y_offset = static_cast<i32>(yo);
  e.width = w;
  e.height = h;
  const auto at = [&](i32 i, float& x, float& y) {
    x = static_cast<float>(f.points[i][0] * k + shift - xo);
    y = static_cast<float>(-f.points[i][1] * k - yo);
  };
  for (i32 c = g.first_contour; c < g.first_contour + g.contour_count; ++c) {
    const i32 from = c == 0 ? 0 : f.contour_ends[c - 1], to = f.contour_ends[c];
    for (i32 i = from; i < to; ++i) {
      float x0, y0, x1, y1;
      at(i, x0, y0);
      // The last point of a contour joins its first. An open contour would leave a remainder that
      // runs on through the cells after it.
      at(i + 1 < to ? i + 1 : from, x1, y1);
      font_add_edge(acc, w, h, x0, y0, x1, y1);
    }
  }
  // Turns the accumulated changes into coverage. Closed contours cancel out within each row, so
  // the sum is back near zero at the row's end and needs no reset. The absolute value accepts
  // either winding, while holes, wound the other way, subtract.
  float sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += acc[i];
    bitmap[i] = static_cast<u8>(std::min(1.0f, std::fabs(sum)) * 255 + 0.5f);
  }
  std::free(acc);
  // Grows the shape for an outline: each pixel takes the strongest coverage within reach, fading
  // over the last pixel. For a weight of 1.5 the reach is 2, so a full pixel at distance 1 gives
  // 255, one at 1.41 gives 149 and one at 2 gives 0. A second buffer is needed because neighbours
  // are still read from the first. Without memory for it the plain shape is kept.
  if (e.weight_q > 0) {
    u8* grown = static_cast<u8*>(std::malloc(n));
    if (grown != nullptr) {
      const i32 R = static_cast<i32>(std::ceil(wpx));
      const double reach = wpx + 0.5;
      for (i32 y = 0; y < h; ++y)
        for (i32 x = 0; x < w; ++x) {
          u32 best = 0;
          for (i32 dy = -R; dy <= R; ++dy) {
            if (y + dy < 0 || y + dy >= h) continue;
            for (i32 dx = -R; dx <= R; ++dx) {
              if (x + dx < 0 || x + dx >= w) continue;
              const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
              if (d > reach) continue;
              const u8 src = bitmap[static_cast<std::size_t>(y + dy) * w + (x + dx)];
              const u32 v = static_cast<u32>(std::min(1.0, reach - d) * src);
              best = std::max(best, v);
            }
          }
          grown[static_cast<std::size_t>(y) * w + x] = static_cast<u8>(best);
        }
      std::free(bitmap);
      bitmap = grown;
    }
  }
  e.bitmap = bitmap;
}

}  // namespace

void font_set_text_observer(FontTextObserver observer) { text_observer = observer; }

i32 font_glyph_index(u8 byte) { return byte < 32 || byte > 128 ? '?' - 32 : byte - 32; }

float font_text_width(i32 font, float size, const char* text) {
  const OutlineFont& f = outline_fonts[font];
  i32 units = 0;
  // Read as unsigned bytes, since codes above 127 could be negative as plain char. The advances
  // are summed as integers and scaled once.
  for (const u8* p = reinterpret_cast<const u8*>(text); *p != 0; ++p) units += f.glyphs[font_glyph_index(*p)].advance;
  return static_cast<float>(units) * size / static_cast<float>(f.header.units_per_em);
}

// Width grows in proportion to size, so one division is enough: a text 150 wide at size 20 with a
// limit of 120 gets size 16.
float font_fit_size(i32 font, float size, const char* text, float max_width) {
  const float w = font_text_width(font, size, text);
  if (w <= max_width || w <= 0) return size;
  return size * max_width / w;
}

// The same for both fonts. For y 10, height 20 and size 10 the baseline is 10 + 10 + 3.5 = 23.5.
float font_baseline_y(i32, float size, float y, float height) { return y + height / 2 + size * 0.35f; }

// The mask gives 0 to 2047 and must change together with glyph_cache_size. The font is not part of
// the key, and large sizes run into the glyph's bits; both only make keys share a slot, as the
// lookup compares every field.
i32 font_cache_slot(i32 glyph, i32 size_q, i32 weight_q, i32 phase_q) {
  const u32 key = ((static_cast<u32>(glyph) << 12 | static_cast<u32>(size_q)) << 8) | static_cast<u32>(weight_q);
  const u32 h = (key ^ static_cast<u32>(phase_q) << 30) * 0x9E3779B1u;
  return static_cast<i32>(((h >> 15) ^ h) & 0x7FF);
}

const GlyphBitmap& font_glyph_bitmap(i32 font, i32 glyph, float pixel_size, float weight, float phase) {
  // A phase close to 1 would round to 4 quarters, so it is held at 3.
  const i32 size_q = quarter(pixel_size), weight_q = quarter(weight), phase_q = std::min(quarter(phase), 3);
  GlyphBitmap& e = glyph_cache[font_cache_slot(glyph, size_q, weight_q, phase_q)];
  if (e.valid && e.font == font && e.glyph == glyph && e.size_q == size_q && e.weight_q == weight_q &&
      e.phase_q == phase_q)
    return e;
  // The evicted bitmap is freed here, so a reference from an earlier call may change with the next
  // one. Use each glyph before asking for another.
  std::free(e.bitmap);
  e = GlyphBitmap{1, font, glyph, size_q, weight_q, phase_q, 0, 0, 0, 0, nullptr};
  build_glyph(e);
  return e;
}

void font_add_edge(float* acc, i32 stride, i32 height, float x0, float y0, float x1, float y1) {
  // A level edge changes no coverage, and the slope below would divide by zero.
  if (y0 == y1) return;
  // The sign tells which way the edge runs. The ends are then swapped so that the walk always goes
  // down the rows.
  const float dir = y0 < y1 ? 1.0f : -1.0f;
  const float xa = y0 < y1 ? x0 : x1, ya = y0 < y1 ? y0 : y1;
  const float xb = y0 < y1 ? x1 : x0, yb = y0 < y1 ? y1 : y0;
  const float dxdy = (xb - xa) / (yb - ya);
  // An edge that starts above the bitmap is moved along its slope to row 0.
  float x = ya < 0 ? xa - ya * dxdy : xa;
  const std::size_t total = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) + 2;
  const auto add = [&](i32 row, i32 cell, float v) {
    if (cell < 0) return;
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(cell);
    if (i < total) acc[i] += v;
  };
  const i32 r0 = std::max(0, to_pixel(ya)), r1 = std::min(height, to_pixel(std::ceil(yb)));
  for (i32 r = r0; r < r1; ++r) {
    const float dy = std::min(static_cast<float>(r + 1), yb) - std::max(static_cast<float>(r), ya);
    const float xn = x + dxdy * dy;
    const float d = dy * dir;
    const float lo = std::min(x, xn), hi = std::max(x, xn);
    const i32 i0 = to_pixel(std::floor(lo)), i1 = to_pixel(std::ceil(hi));
    // The edge stays within one pixel column in this row. A vertical edge at x 2.25 over a full
    // row adds 0.75 to cell 2 and 0.25 to cell 3, so the running sum is 0.75 and then 1.
    if (i1 <= i0 + 1) {
      const float m = (x + xn) / 2 - static_cast<float>(i0);
      add(r, i0, d - d * m);
      add(r, i0 + 1, d * m);
    } else {
      // The edge crosses several columns, and each cell gets its share of the area, the shares
      // adding up to d. From x 0.5 to 2.5 over a full row, cells 0 to 3 get 0.0625, 0.4375, 0.4375
      // and 0.0625.
      const float q = 1 / (hi - lo), f0 = lo - static_cast<float>(i0);
      const float a0 = q / 2 * (1 - f0) * (1 - f0);
      const float e = hi - static_cast<float>(i1) + 1;
      const float am = q / 2 * e * e;
      add(r, i0, d * a0);
      if (i1 == i0 + 2) {
        add(r, i0 + 1, d * (1 - a0 - am));
      } else {
        const float a1 = q * (1.5f - f0);
        add(r, i0 + 1, d * (a1 - a0));
        for (i32 i = i0 + 2; i <= i1 - 2; ++i) add(r, i, d * q);
        add(r, i1 - 1, d * (1 - (a1 + static_cast<float>(i1 - i0 - 3) * q) - am));
      }
      add(r, i1, d * am);
    }
    x = xn;
  }
}

bool font_hash_text(const Canvas& c, i32 font, float size, float x, float y, const char* text, u32 colour,
                    u32 outline_colour, float outline_width, i32 align) {
  // Called before the canvas decides, so the observer sees a text whether it is hashed or drawn.
  if (text_observer != nullptr) text_observer(font, size, text, x, y, colour, align);
  const float args[6] = {static_cast<float>(font), size, x, y, outline_width, static_cast<float>(align)};
  if (!canvas_hash_op(c, canvas_op_text, args, 6, colour, outline_colour)) return false;
  // The terminator is hashed too, so AB followed by C differs from A followed by BC.
  canvas_hash_bytes(c, text, std::strlen(text) + 1);
  return true;
}

void font_draw_text(const Canvas& c, i32 font, float size, float x, float y, const char* text, u32 colour,
                    i32 align) {
  font_draw_text_outlined(c, font, size, x, y, text, colour, 0, 0, align);
}

void font_draw_text_outlined(const Canvas& c, i32 font, float size, float x, float y, const char* text, u32 colour,
                             u32 outline_colour, float outline_width, i32 align) {
  if (font_hash_text(c, font, size, x, y, text, colour, outline_colour, outline_width, align)) return;
  font_draw_glyphs(c, font, size, x, y, text, colour, outline_colour, outline_width, align);
}

void font_draw_glyphs(const Canvas& c, i32 font, float size, float x, float y, const char* text, u32 colour,
                      u32 outline_colour, float outline_width, i32 align) {
  if (c.pixels == nullptr) return;
  const OutlineFont& f = outline_fonts[font];
  const float w = font_text_width(font, size, text);
  // The pen always runs from the left, so the alignment only moves the start, before scaling.
  if (align == text_right) x -= w;
  if (align == text_centre) x -= w / 2;
  const float s = c.scale;
  const i32 baseline = to_pixel(y * s + 0.5f);
  const float pixel_size = size * s;
  // The whole text's outline is drawn before its fill, so the outline of one letter cannot cover
  // the letter beside it. Without an outline the first pass is skipped.
  for (int pass = outline_width > 0 ? 0 : 1; pass < 2; ++pass) {
    const float weight = pass == 0 ? outline_width * s : 0.0f;
    const u32 ink = pass == 0 ? outline_colour : colour;
    float pen = x * s;
    for (const u8* p = reinterpret_cast<const u8*>(text); *p != 0; ++p) {
      const i32 glyph = font_glyph_index(*p);
      // The pen's pixel and its place in it to the nearest quarter (the last
      // quarter rounds up to the next pixel).
      const double whole = std::floor(static_cast<double>(pen) + 0.125);
      // A pen at 10.3 gives pixel 10 and phase 0.3, held as one quarter. A pen at 10.9 gives pixel
      // 11 and phase -0.1, which is raised to 0 below.
      const float phase = static_cast<float>(static_cast<double>(pen) - whole);
      const GlyphBitmap& g = font_glyph_bitmap(font, glyph, pixel_size, weight, std::max(phase, 0.0f));
      if (g.bitmap != nullptr) {
        const i64 left = static_cast<i64>(g.x_offset) + to_pixel(whole);
        const i64 top = static_cast<i64>(baseline) + g.y_offset;
        for (i32 j = 0; j < g.height; ++j) {
          const i64 row = top + j;
          if (row < 0 || row >= c.height) continue;
          u32* line = c.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(c.width);
          const u8* src = g.bitmap + static_cast<std::size_t>(j) * static_cast<std::size_t>(g.width);
          for (i32 k = 0; k < g.width; ++k) {
            const i64 col = left + k;
            if (src[k] == 0 || col < 0 || col >= c.width) continue;
            canvas_blend_pixel(line + col, ink, src[k]);
          }
        }
      }
      // The pen keeps its fraction, so rounding does not build up along the text. It also moves on
      // for glyphs without a bitmap, such as a space.
      pen += static_cast<float>(f.glyphs[glyph].advance) * pixel_size / static_cast<float>(f.header.units_per_em);
    }
  }
}
