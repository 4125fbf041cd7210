// The card panels' drawing canvas: anti-aliased rounded rectangles, discs,
// gradients, stripes and lines in float layout units over a caller's u32
// buffer, multiplied by the canvas scale to reach pixels. The canvas owns and
// allocates nothing. With a hash accumulator set, every operation folds its
// opcode and arguments into a 32-bit FNV-1a hash instead of drawing, so that a
// caller can tell whether a drawing would change.
#pragma once
#include <cstddef>

#include "board/types.h"

inline constexpr u32 fnv_offset_basis = 2166136261u;
inline constexpr u32 fnv_prime = 16777619u;

struct Canvas {
  u32* pixels;     // width x height, row-major; not owned
  i32 width;
  i32 height;
  float scale;     // pixels per layout unit
  i32 clip_right;  // > 0: shape fills draw no column at or right of it
  u32* hash;       // null: draw; set: fold into it and draw nothing
};

struct GradientPaint {
  const u32* colours;
  const float* stops;  // ascending, one per colour
  u32 count;           // at least 1
  float origin;        // pixel coordinate of position 0
  float length;        // pixels from position 0 to position 1
  u8 horizontal;       // 0: the position follows y, 1: x
};

// Gives the colour at a pixel centre (pixels).
using CanvasPaint = u32 (*)(const void* data, float px, float py);

enum CanvasOpcode : u32 {
  canvas_op_rounded_rect = 1,
  canvas_op_gradient_v = 2,
  canvas_op_gradient_h = 3,
  canvas_op_stripes = 4,
  canvas_op_circle = 5,
  canvas_op_line = 6,
  canvas_op_text = 7,
};

u32 canvas_paint_solid(const void* colour, float px, float py);
u32 canvas_paint_gradient(const void* gradient, float px, float py);

// Alpha > 254 stores the colour word; 0 leaves the pixel; else each channel
// becomes (dst x (255 - a) + src x a + 127) / 255 with a zero top byte.
void canvas_blend_pixel(u32* pixel, u32 colour, u32 alpha);

void canvas_fill_rounded_rect(const Canvas& c, float x, float y, float w, float h, float radius, u32 colour,
                              u32 alpha);
void canvas_fill_gradient_v(const Canvas& c, float x, float y, float w, float h, float radius, const u32* colours,
                            const float* stops, u32 count);
void canvas_fill_gradient_h(const Canvas& c, float x, float y, float w, float h, float radius, const u32* colours,
                            const float* stops, u32 count);
// One-pixel vertical lines every pitch units (at least 2 pixels apart).
void canvas_fill_stripes(const Canvas& c, float x, float y, float w, float h, float pitch, u32 colour, u32 alpha);
void canvas_fill_circle(const Canvas& c, float cx, float cy, float r, u32 colour, u32 alpha);
void canvas_draw_line(const Canvas& c, float x0, float y0, float x1, float y1, float thickness, u32 colour,
                      u32 alpha);

// The pixel work of the operations above (no hash step).
void canvas_fill_shape(const Canvas& c, float x, float y, float w, float h, float radius, CanvasPaint paint,
                       const void* paint_data, u32 alpha);
void canvas_stripe_pixels(const Canvas& c, float x, float y, float w, float h, float pitch, u32 colour, u32 alpha);
void canvas_line_pixels(const Canvas& c, float x0, float y0, float x1, float y1, float thickness, u32 colour,
                        u32 alpha);

// True in hash mode: the operation was folded (opcode, scale, clip_right as a
// float, the n floats, colour, alpha) and must not draw.
bool canvas_hash_op(const Canvas& c, u32 opcode, const float* args, u32 n, u32 colour, u32 alpha);
void canvas_hash_bytes(const Canvas& c, const void* bytes, std::size_t length);
// FNV-1a over raw bytes, from h.
u32 canvas_fnv_bytes(u32 h, const void* bytes, std::size_t length);
