// The card panels' two built-in outline fonts (0 regular, 1 bold), their
// rasteriser and glyph cache, and the text operations the cards use. Sizes and
// positions are layout units of the canvas; glyph outlines are in font units,
// y upwards, baseline at 0.
#pragma once
#include "board/types.h"
#include "frontend/canvas.h"

struct OutlineFontHeader {
  i16 units_per_em;  // 1000
  i16 ascender;
  i16 descender;
  i16 zero;
};

struct OutlineGlyph {
  u16 first_contour;
  u16 contour_count;
  i16 advance;
};

// Contour c runs from contour_ends[c - 1] (0 for c = 0) to contour_ends[c],
// each a closed polygon of straight edges: outer contours clockwise, holes
// counter-clockwise.
struct OutlineFont {
  OutlineFontHeader header;
  const i16 (*points)[2];
  const i32* contour_ends;
  const OutlineGlyph* glyphs;  // 97: character codes 32 to 128
};

inline constexpr i32 font_glyph_count = 97;
inline constexpr i32 font_point_count = 1486;
inline constexpr i32 font_contour_count = 135;
inline constexpr i32 glyph_cache_size = 2048;
inline constexpr i32 glyph_bitmap_max = 4096;  // pixels across or down

extern const OutlineFont outline_fonts[2];

struct GlyphBitmap {
  u8 valid;
  i32 font;
  i32 glyph;
  i32 size_q;    // pixel size x 4, rounded
  i32 weight_q;  // dilation radius in pixels x 4, rounded; 0 plain
  i32 phase_q;   // the pen's place within its pixel, in quarters (0 to 3)
  i32 width, height;
  i32 x_offset, y_offset;  // top-left corner from the pen on the baseline
  u8* bitmap;    // width x height coverage, or null: draws nothing; owned
};

enum TextAlign : i32 { text_left = 0, text_centre = 1, text_right = 2 };

// Glyph index of a text byte: codes 32 to 128, any other byte the question mark.
i32 font_glyph_index(u8 byte);
float font_text_width(i32 font, float size, const char* text);
// size when the text fits max_width (or measures 0), else shrunk in proportion.
float font_fit_size(i32 font, float size, const char* text, float max_width);
// The baseline that centres capitals and digits in a row from y of that height.
float font_baseline_y(i32 font, float size, float y, float height);
void font_draw_text(const Canvas& c, i32 font, float size, float x, float y, const char* text, u32 colour,
                    i32 align);
// An outline width of 0 or less draws no outline.
void font_draw_text_outlined(const Canvas& c, i32 font, float size, float x, float y, const char* text, u32 colour,
                             u32 outline_colour, float outline_width, i32 align);
bool font_hash_text(const Canvas& c, i32 font, float size, float x, float y, const char* text, u32 colour,
                    u32 outline_colour, float outline_width, i32 align);
void font_draw_glyphs(const Canvas& c, i32 font, float size, float x, float y, const char* text, u32 colour,
                      u32 outline_colour, float outline_width, i32 align);
// The cache entry for a glyph at a pixel size and dilation weight, drawn from a
// pen that stands phase pixels (0 to 1, held to quarters) right of a pixel's
// left edge, found or built. The text operations place every glyph so, to a
// fraction of a pixel: a pen put on a whole pixel would widen or narrow each
// gap between two letters by up to a pixel, which at a small size makes a
// word read as two.
const GlyphBitmap& font_glyph_bitmap(i32 font, i32 glyph, float pixel_size, float weight, float phase = 0);
// Adds one edge's exact signed-area coverage to a stride x height accumulator.
void font_add_edge(float* acc, i32 stride, i32 height, float x0, float y0, float x1, float y1);
// The cache slot a key falls in.
i32 font_cache_slot(i32 glyph, i32 size_q, i32 weight_q, i32 phase_q = 0);

// Called with every text the text operations are given, drawn or hashed (tests
// read the cards' texts, their fonts and sizes through it); null: none.
using FontTextObserver = void (*)(i32 font, float size, const char* text, float x, float y, u32 colour, i32 align);
void font_set_text_observer(FontTextObserver observer);
