/*
 * Turns shapes given in layout units into blended pixels, or into a change hash when one is
 * attached to the canvas. An operation that takes a hash step first offers its arguments to
 * canvas_hash_op and returns if they were folded; otherwise it hands them on to a pixel routine.
 * The pixel routines multiply by the canvas scale, hold the bounds within the buffer, work out how
 * much of a pixel the shape covers and scale the alpha by that before blending. Colours come
 * through a paint callback, so the solid and gradient fills share canvas_fill_shape.
 */
#include "frontend/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A float pixel coordinate held within lo..hi before it becomes an integer
// (a NaN counts as lo), so that no conversion overflows.
i32 pixel_index(float v, i32 lo, i32 hi) {
  if (!(v >= static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<i32>(v);
}

// Takes the low byte first by shifting, so the result does not depend on the machine's byte order,
// unlike canvas_hash_bytes, which reads memory as it lies.
u32 fold_word(u32 h, u32 word) {
  for (int i = 0; i < 4; ++i) h = (h ^ (word >> (8 * i) & 0xFF)) * fnv_prime;
  return h;
}

// Hashing the bit pattern makes the smallest change of a coordinate count; 0.0 and -0.0 also fold
// differently.
u32 float_bits(float v) {
  u32 bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// The added half rounds to nearest: coverage 0.5 of alpha 255 is 127.5 + 0.5, so 128.
u32 coverage_alpha(float coverage, u32 alpha) {
  return static_cast<u32>(static_cast<float>(alpha) * coverage + 0.5f);
}

void fill_gradient(const Canvas& c, u32 opcode, float x, float y, float w, float h, float radius,
                   const u32* colours, const float* stops, u32 count) {
  const float args[5] = {x, y, w, h, radius};
  // The count goes in the alpha slot and the colour slot is 0. The colours and stops are folded by
  // content, since the same pointers could hold other values on the next pass.
  if (canvas_hash_op(c, opcode, args, 5, 0, count)) {
    canvas_hash_bytes(c, colours, sizeof(u32) * count);
    canvas_hash_bytes(c, stops, sizeof(float) * count);
    return;
  }
  // canvas_paint_gradient reads stop 0 without a check, so an empty gradient must end here.
  if (count == 0) return;
  const bool horizontal = opcode == canvas_op_gradient_h;
  // Origin and length are scaled here because the painter is given pixel coordinates, not layout
  // units.
  GradientPaint paint{colours, stops, count, (horizontal ? x : y) * c.scale, (horizontal ? w : h) * c.scale,
                      static_cast<u8>(horizontal)};
  canvas_fill_shape(c, x, y, w, h, radius, canvas_paint_gradient, &paint, 255);
}

}  // namespace

u32 canvas_paint_solid(const void* colour, float, float) { return *static_cast<const u32*>(colour); }

// Finds the first stop at or past t and mixes its colour with the one before. With stops 0, 0.55,
// 1 and t = 0.775, i is 2 and f is 0.5, so reds 0x1A and 0x12 give 22.5, stored as 22.
u32 canvas_paint_gradient(const void* data, float px, float py) {
  const GradientPaint& g = *static_cast<const GradientPaint*>(data);
  const float t = ((g.horizontal ? px : py) - g.origin) / g.length;
  if (t <= g.stops[0]) return g.colours[0];
  u32 i = 1;
  while (i < g.count && !(g.stops[i] >= t)) ++i;
  // A NaN position, as from 0 / 0 with a zero length, fails every comparison above and ends here
  // with the last colour.
  if (i >= g.count) return g.colours[g.count - 1];
  // The search leaves stops[i - 1] < t <= stops[i], so the divisor is above zero even when two
  // stops are equal.
  const float f = (t - g.stops[i - 1]) / (g.stops[i] - g.stops[i - 1]);
  u32 out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const float a = static_cast<float>(g.colours[i] >> shift & 0xFF);
    const float b = static_cast<float>(g.colours[i - 1] >> shift & 0xFF);
    const float v = std::clamp(a * f + b * (1.0f - f) + 0.5f, 0.0f, 255.0f);
    out |= static_cast<u32>(v) << shift;
  }
  return out;
}

void canvas_blend_pixel(u32* pixel, u32 colour, u32 alpha) {
  // Also catches alphas over 255, for which 255 - alpha below would wrap round as unsigned.
  if (alpha > 254) {
    *pixel = colour;
    return;
  }
  if (alpha == 0) return;
  const u32 dst = *pixel;
  u32 out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const u32 d = dst >> shift & 0xFF, s = colour >> shift & 0xFF;
    // Adding 127 rounds to nearest: d = 100, s = 200 and alpha 64 give 32027 / 255 = 125.
    out |= ((d * (255 - alpha) + s * alpha + 127) / 255) << shift;
  }
  *pixel = out;
}

u32 canvas_fnv_bytes(u32 h, const void* bytes, std::size_t length) {
  const u8* p = static_cast<const u8*>(bytes);
  for (std::size_t i = 0; i < length; ++i) h = (h ^ p[i]) * fnv_prime;
  return h;
}

void canvas_hash_bytes(const Canvas& c, const void* bytes, std::size_t length) {
  if (c.hash != nullptr) *c.hash = canvas_fnv_bytes(*c.hash, bytes, length);
}

// The canvas is const, but the accumulator behind its pointer moves on, so successive operations
// chain into one hash that depends on their order.
bool canvas_hash_op(const Canvas& c, u32 opcode, const float* args, u32 n, u32 colour, u32 alpha) {
  if (c.hash == nullptr) return false;
  u32 h = *c.hash;
  h = fold_word(h, opcode);
  h = fold_word(h, float_bits(c.scale));
  h = fold_word(h, float_bits(static_cast<float>(c.clip_right)));
  for (u32 i = 0; i < n; ++i) h = fold_word(h, float_bits(args[i]));
  h = fold_word(h, colour);
  h = fold_word(h, alpha);
  *c.hash = h;
  return true;
}

// Treats the shape as a signed distance from a rounded outline. Each row is cut into a left run of
// edge pixels, a middle span with one alpha and a right run of edge pixels, so the square root is
// needed only near the sides and once for a middle span of a partly covered row.
void canvas_fill_shape(const Canvas& c, float x, float y, float w, float h, float radius, CanvasPaint paint,
                       const void* paint_data, u32 alpha) {
  if (c.pixels == nullptr || alpha == 0) return;
  const float s = c.scale;
  const float left = x * s, top = y * s, right = (x + w) * s, bottom = (y + h) * s;
  const float hw = (right - left) / 2, hh = (bottom - top) / 2;
  const float cx = left + hw, cy = top + hh;
  // Capping at half of each side keeps the corner arcs from crossing; when r equals both halves
  // the shape is a disc.
  const float r = std::min({radius * s, hw, hh});
  const i32 row0 = pixel_index(std::floor(top), 0, c.height);
  const i32 row1 = pixel_index(std::ceil(bottom), 0, c.height);
  const i32 col0 = pixel_index(std::floor(left), 0, c.width);
  i32 col1 = pixel_index(std::ceil(right), 0, c.width);
  if (c.clip_right > 0 && c.clip_right < col1) col1 = c.clip_right;
  if (row0 >= row1 || col0 >= col1) return;
  // Only a horizontal gradient is sampled for each column of the span. Another paint that varies
  // along x would get one colour across the whole span.
  const bool per_pixel =
      paint == canvas_paint_gradient && static_cast<const GradientPaint*>(paint_data)->horizontal != 0;
  // d is negative inside the outline, and coverage falls from 1 to 0 between half a pixel inside
  // and half a pixel outside. With a left side at 10.25, the centre at 10.5 has d = -0.25 and
  // coverage 0.75.
  const auto coverage = [&](float px, float py) {
    const float dx = std::fabs(px - cx) - (hw - r), dy = std::fabs(py - cy) - (hh - r);
    const float mx = std::max(dx, 0.0f), my = std::max(dy, 0.0f);
    const float d = std::sqrt(mx * mx + my * my) + std::min(std::max(dx, dy), 0.0f) - r;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
  };
  const auto edge_pixel = [&](u32* row, i32 col, float py) {
    const float px = static_cast<float>(col) + 0.5f;
    const float cov = coverage(px, py);
    if (cov > 0) canvas_blend_pixel(row + col, paint(paint_data, px, py), coverage_alpha(cov, alpha));
  };
  // A span of one alpha: one paint call unless the paint changes along the row.
  const auto span = [&](u32* row, i32 from, i32 to, float py, u32 a) {
    if (from >= to) return;
    u32 colour = paint(paint_data, static_cast<float>(from) + 0.5f, py);
    for (i32 col = from; col < to; ++col) {
      if (per_pixel) colour = paint(paint_data, static_cast<float>(col) + 0.5f, py);
      if (a >= 255)
        row[col] = colour;
      else
        canvas_blend_pixel(row + col, colour, a);
    }
  };
  // The inner columns lie wholly between the straight sides. The flat columns also keep clear of
  // the corner arcs by a pixel, so their coverage within a row does not vary with x.
  const i32 inner0 = std::max(col0, pixel_index(std::ceil(left), 0, c.width));
  const i32 inner1 = std::min(col1, pixel_index(std::floor(right), 0, c.width));
  const i32 flat0 = std::max(col0, pixel_index(std::ceil(left + r + 1), 0, c.width));
  const i32 flat1 = std::min(col1, pixel_index(std::floor(right - r - 1), 0, c.width));
  for (i32 rowi = row0; rowi < row1; ++rowi) {
    u32* row = c.pixels + static_cast<std::size_t>(rowi) * static_cast<std::size_t>(c.width);
    const float py = static_cast<float>(rowi) + 0.5f;
    // A full row touches neither the arcs nor a partly covered top or bottom, so its inner columns
    // take the plain alpha.
    const bool full = static_cast<float>(rowi) >= top + r && static_cast<float>(rowi + 1) <= bottom - r &&
                      inner0 < inner1;
    i32 from, to;
    u32 a;
    if (full) {
      from = inner0;
      to = inner1;
      a = alpha;
    } else {
      from = flat0;
      // When the corners leave no flat columns, to equals from and the two edge runs meet there.
      // With flat0 = 12 and flat1 = 9, column 12 starts the right run; no column is blended twice.
      to = std::max(flat0, flat1);
      a = from < to ? coverage_alpha(coverage(static_cast<float>(from) + 0.5f, py), alpha) : 0;
    }
    for (i32 col = col0; col < std::min(from, col1); ++col) edge_pixel(row, col, py);
    if (from < to && a > 0) span(row, from, to, py, a);
    for (i32 col = std::max(to, col0); col < col1; ++col) edge_pixel(row, col, py);
  }
}

void canvas_fill_rounded_rect(const Canvas& c, float x, float y, float w, float h, float radius, u32 colour,
                              u32 alpha) {
  const float args[5] = {x, y, w, h, radius};
  if (canvas_hash_op(c, canvas_op_rounded_rect, args, 5, colour, alpha)) return;
  canvas_fill_shape(c, x, y, w, h, radius, canvas_paint_solid, &colour, alpha);
}

void canvas_fill_gradient_v(const Canvas& c, float x, float y, float w, float h, float radius, const u32* colours,
                            const float* stops, u32 count) {
  fill_gradient(c, canvas_op_gradient_v, x, y, w, h, radius, colours, stops, count);
}

void canvas_fill_gradient_h(const Canvas& c, float x, float y, float w, float h, float radius, const u32* colours,
                            const float* stops, u32 count) {
  fill_gradient(c, canvas_op_gradient_h, x, y, w, h, radius, colours, stops, count);
}

void canvas_fill_circle(const Canvas& c, float cx, float cy, float r, u32 colour, u32 alpha) {
  const float args[3] = {cx, cy, r};
  if (canvas_hash_op(c, canvas_op_circle, args, 3, colour, alpha)) return;
  // A square with radius r has no straight sides left, so the distance becomes that from the
  // centre.
  canvas_fill_shape(c, cx - r, cy - r, 2 * r, 2 * r, r, canvas_paint_solid, &colour, alpha);
}

void canvas_fill_stripes(const Canvas& c, float x, float y, float w, float h, float pitch, u32 colour, u32 alpha) {
  const float args[5] = {x, y, w, h, pitch};
  if (canvas_hash_op(c, canvas_op_stripes, args, 5, colour, alpha)) return;
  canvas_stripe_pixels(c, x, y, w, h, pitch, colour, alpha);
}

// Coordinates are truncated rather than covered by fractions, so each stripe is a whole column
// with hard ends.
void canvas_stripe_pixels(const Canvas& c, float x, float y, float w, float h, float pitch, u32 colour, u32 alpha) {
  if (c.pixels == nullptr) return;
  const float s = c.scale;
  const i32 right = pixel_index(std::trunc((x + w) * s), 0, c.width);
  const i32 row0 = pixel_index(std::trunc(y * s), 0, c.height);
  const i32 row1 = pixel_index(std::trunc((y + h) * s), 0, c.height);
  // The lower bound also keeps the loop advancing when the pitch is zero or negative.
  const float step = std::max(2.0f, pitch * s);
  // The column stays a float so that fractions add up: a step of 2.25 from 0 draws columns 0, 2,
  // 4, 6 and 9.
  for (float col = static_cast<float>(pixel_index(std::trunc(x * s), 0, c.width)); col < static_cast<float>(right);
       col += step) {
    const i32 ci = static_cast<i32>(col);
    for (i32 row = row0; row < row1; ++row)
      canvas_blend_pixel(c.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(c.width) + ci, colour,
                         alpha);
  }
}

void canvas_draw_line(const Canvas& c, float x0, float y0, float x1, float y1, float thickness, u32 colour,
                      u32 alpha) {
  const float args[5] = {x0, y0, x1, y1, thickness};
  if (canvas_hash_op(c, canvas_op_line, args, 5, colour, alpha)) return;
  canvas_line_pixels(c, x0, y0, x1, y1, thickness, colour, alpha);
}

void canvas_line_pixels(const Canvas& c, float x0, float y0, float x1, float y1, float thickness, u32 colour,
                        u32 alpha) {
  if (c.pixels == nullptr) return;
  const float s = c.scale;
  const float ax = x0 * s, ay = y0 * s, bx = x1 * s, by = y1 * s;
  const float hw = thickness * s / 2;
  const float dx = bx - ax, dy = by - ay;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Skips zero-length and NaN lines, which would make the divisions by len below meaningless.
  if (!(len > 0)) return;
  // The box is widened by half the thickness and one more pixel to take in the soft edges.
  const i32 col0 = pixel_index(std::floor(std::min(ax, bx) - hw - 1), 0, c.width);
  const i32 col1 = pixel_index(std::ceil(std::max(ax, bx) + hw + 1), 0, c.width);
  const i32 row0 = pixel_index(std::floor(std::min(ay, by) - hw - 1), 0, c.height);
  const i32 row1 = pixel_index(std::ceil(std::max(ay, by) + hw + 1), 0, c.height);
  for (i32 row = row0; row < row1; ++row) {
    const float qy = static_cast<float>(row) + 0.5f;
    for (i32 col = col0; col < col1; ++col) {
      const float qx = static_cast<float>(col) + 0.5f;
      const float along = ((qx - ax) * dx + (qy - ay) * dy) / len;
      // The ends are cut square half a pixel past each end point, without fading; only the long
      // sides are softened.
      if (along < -0.5f || along > len + 0.5f) continue;
      const float across = std::fabs((qx - ax) * dy - (qy - ay) * dx) / len;
      // With hw = 1.5, a centre 1.75 pixels from the axis gets coverage 0.25; one within 1 pixel
      // gets the full alpha.
      const float cov = hw + 0.5f - across;
      if (cov > 0)
        canvas_blend_pixel(c.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(c.width) + col,
                           colour, coverage_alpha(std::min(1.0f, cov), alpha));
    }
  }
}
