// The classic side panels: "GET POINT" on the left, "SCORE GRAPH" on the
// right and the HELP panel, drawn on the CPU in the game's own font so that
// they look like part of the arcade screen. They keep no state and allocate
// nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "board/romset.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

using Canvas = ClassicCanvas;

// Indexed by player, 0 or 1. The chain widget and panel_classic_inputs both read through it, so
// the record they compare and the picture drawn come from the same addresses.
const u32 chain_records[2] = {p1_chain, p2_chain};

// The areas and area widgets' own snapshots: their rows and status bar only.
PanelSnapshot rows_snapshot;
// Both snapshots are shared by the drawing code and panel_classic_inputs. Each use clears and
// refills its snapshot before reading it, so nothing carries over between calls, but two threads
// must not run these functions at once.
PanelSnapshot bar_snapshot;

// Rows are packed at c.width with no extra stride. Pixels outside the canvas are dropped here,
// which is why lines, dots and glyphs may be placed partly or wholly off the edge without checks
// of their own.
void put(const Canvas& c, i32 x, i32 y, u32 colour) {
  if (x >= 0 && x < c.width && y >= 0 && y < panel_rows) c.pixels[y * c.width + x] = colour;
}

i32 length(const char* text) { return static_cast<i32>(std::strlen(text)); }

// A float made whole within lo..hi before the conversion (a NaN counts lo):
// the conversion of a value beyond int's range is undefined.
i32 whole(double v, i32 lo, i32 hi) {
  // Written as a negated comparison because every comparison with a NaN is false: v <= lo would
  // let a NaN through to the cast.
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<i32>(v);
}

void text_at(const Canvas& c, i32 x, i32 y, const char* text, u32 colour, i32 scale = 1) {
  panel_draw_text(c, x, y, text, colour, scale);
}
void label(const Canvas& c, i32 y, const char* text, u32 colour) { text_at(c, 8, y, text, colour); }
// Leaves an 8-pixel margin on the right: on a canvas 120 wide, "OFF" takes 24 pixels and starts at
// 88. Text too long for the panel gets a negative x and loses its left end to clipping.
i32 right_x(const Canvas& c, const char* text) { return c.width - 8 * length(text) - 8; }
void right(const Canvas& c, i32 y, const char* text, u32 colour) { text_at(c, right_x(c, text), y, text, colour); }
// At scale 1, nine characters on a canvas 120 wide start at (120 - 72) / 2 = 24.
i32 centre_x(const Canvas& c, const char* text, i32 scale = 1) { return (c.width - 8 * scale * length(text)) / 2; }
void centred(const Canvas& c, i32 y, const char* text, u32 colour) { text_at(c, centre_x(c, text), y, text, colour); }

// Text over a bar: ink over the filled part, the colour beyond it.
void text_split(const Canvas& c, i32 x, i32 y, const char* text, u32 a, u32 b, i32 split) {
  // The split is a canvas column, not an offset into the text, so callers pass the bar's own end
  // column. Where the bar's edge falls inside a glyph, that glyph changes colour part way across.
  for (i32 i = 0; text[i] != '\0'; i++) panel_draw_char(c, x + 8 * i, y, text[i], a, b, split, 1);
}

void separator(const Canvas& c, i32 y) { panel_fill_box(c, 8, y, c.width - 8, y + 1, panel_frame_colour); }

// Repaints every pixel of the canvas, so it has to come before any widget; the widgets themselves
// only draw over what is there.
void panel_frame(const Canvas& c, const char* title) {
  panel_fill_box(c, 0, 0, c.width, panel_rows, panel_background);
  panel_draw_box_outline(c, 0, 0, c.width, panel_rows, panel_frame_colour);
  panel_fill_box(c, 1, 1, c.width - 1, 15, panel_strip);
  centred(c, 4, title, panel_gold);
}

bool game_tracked() { return tracker_state.tracked != 0; }
// Stages 0 to 4 and loops 0 to 1 are the range in which the rank and area widgets show figures;
// outside it, or with no tracked game, they fall back to dim dashes.
bool area_shown() { return game_tracked() && rd(stage) < 5 && rd(loop) < 2; }

// x(k) of the score graph.
i32 graph_x(const Canvas& c, i64 k) {
  // Spreads the whole history over the columns from 8 to width - 8: on a canvas 120 wide, the
  // middle point lands at 104 / 2 + 8 = 60. The product is taken in 64 bits so a large k cannot
  // overflow it. An index out of range clamps to -1 or the width, both off the canvas, where put
  // drops it.
  return static_cast<i32>(std::clamp<i64>(i64{c.width - 16} * k / tracker_history_points + 8, -1, c.width));
}

// An integer line walk with both end points drawn. From (0,0) to (2,1), err starts at 1; the first
// pass steps x only and leaves err at 0, the second steps x and y together and arrives at (2,1).
void draw_line(const Canvas& c, i32 x0, i32 y0, i32 x1, i32 y1, u32 colour) {
  const i32 dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const i32 sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  i32 err = dx - dy;
  for (;;) {
    put(c, x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    // Both steps are judged by the error as it stood before either, so that
    // the walk meets its end point.
    const i32 e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Palette words hold green in bits 10 to 14, red in 5 to 9 and blue in 0 to 4; the result is
// 0xRRGGBB.
u32 palette_colour(u32 entry) {
  const u32 w = board_memory.palette_ram[entry];
  const u32 g = (w >> 10) & 31, r = (w >> 5) & 31, b = w & 31;
  // Adding v / 4 stretches five bits over the full eight: 31 gives 248 + 7 = 255 and 0 stays 0.
  const auto eight = [](u32 v) { return v * 8 + v / 4; };
  return eight(r) << 16 | eight(g) << 8 | eight(b);
}

}  // namespace

// ---- Primitives ----

void panel_fill_box(const Canvas& c, i32 x0, i32 y0, i32 x1, i32 y1, u32 colour) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, c.width);
  y1 = std::min(y1, panel_rows);
  // An empty or reversed column range must stop here, since std::fill needs its start no later
  // than its end. A reversed row range needs no test, as the loop below then never runs. x1 and y1
  // are exclusive.
  if (x1 <= x0) return;
  // The canvas read once: a pixel written could otherwise be its width.
  u32* const pixels = c.pixels;
  const i32 width = c.width;
  for (i32 y = y0; y < y1; y++) std::fill(pixels + y * width + x0, pixels + y * width + x1, colour);
}

// x1 and y1 are exclusive as in panel_fill_box, so the right and bottom edges lie on x1 - 1 and y1
// - 1, and a fill of the interior runs from x0 + 1 up to x1 - 1.
void panel_draw_box_outline(const Canvas& c, i32 x0, i32 y0, i32 x1, i32 y1, u32 colour) {
  panel_fill_box(c, x0, y0, x1, y0 + 1, colour);
  panel_fill_box(c, x0, y1 - 1, x1, y1, colour);
  panel_fill_box(c, x0, y0, x0 + 1, y1, colour);
  panel_fill_box(c, x1 - 1, y0, x1, y1, colour);
}

// Columns left of split are drawn flat in a; the others take b shaded by each pixel's pen. A
// negative split turns the flat part off, leaving a unused. At larger scales a glyph column is
// judged whole by its left edge.
void panel_draw_char(const Canvas& c, i32 x, i32 y, char ch, u32 a, u32 b, i32 split, i32 scale) {
  const u8* font = loaded_rom_set.regions[4];
  if (font == nullptr) return;
  // The byte as unsigned: one of 0x80 or above is no glyph.
  u32 code = static_cast<unsigned char>(ch);
  // Lower case is folded to upper case before the lookup, so both print the same glyph.
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  // A space (32) stops here and draws nothing, though the callers still advance past it.
  if (code < 33 || code > 127) return;
  // Glyphs take 32 bytes each and start at character 32: 'A' is 65, so its offset is 33 * 32 =
  // 1056. The test below keeps the whole glyph inside the loaded region.
  const u32 offset = (code - 32) * 32;
  if (offset + 32 > loaded_rom_set.region_sizes[4]) return;
  const u8* glyph = font + offset;
  // Each pen's shade of b worked out once a glyph, when the glyph uses it.
  u32 shades[16];
  u32 shaded = 0;  // bit n: shades[n] is known
  // Tile row i is panel column i; the row's pixel p is panel row 7 - p.
  for (i32 i = 0; i < 8; i++) {
    const i32 bx = x + scale * i;
    for (i32 p = 0; p < 8; p++) {
      // Four bytes make a tile row, two pixels to a byte with the high half first. For p = 5 this
      // reads byte 4 * i + 2, takes its low half and lands on panel row 2. Pen 0 is transparent,
      // so the background shows through.
      const u8 pair = glyph[4 * i + p / 2];
      const u32 pen = (p & 1) == 0 ? pair >> 4 : pair & 0xF;
      if (pen == 0) continue;
      u32 colour = a;
      if (!(split >= 0 && bx < split)) {
        if ((shaded & 1u << pen) == 0) {
          shades[pen] = menu_pen_shade(b, pen);
          shaded |= 1u << pen;
        }
        colour = shades[pen];
      }
      const i32 by = y + scale * (7 - p);
      if (scale == 1) put(c, bx, by, colour);
      else panel_fill_box(c, bx, by, bx + scale, by + scale, colour);
    }
  }
}

void panel_draw_text(const Canvas& c, i32 x, i32 y, const char* text, u32 colour, i32 scale) {
  // Passing -1 as the split shades the whole string. There is no wrapping: characters past the
  // right edge are clipped away.
  for (i32 i = 0; text[i] != '\0'; i++) panel_draw_char(c, x + 8 * scale * i, y, text[i], colour, colour, -1, scale);
}

// Breaks text at spaces and returns the row after the last line drawn, so that callers can stack
// more below it. Empty text draws nothing and returns first_row. Text that would start at row 308
// or lower is left out.
i32 panel_draw_wrapped_text(const Canvas& c, i32 first_row, const char* text, u32 colour) {
  const i32 per_line = (c.width - 12) / 8;
  i32 row = first_row;
  const char* rest = text;
  while (row < 308 && *rest != '\0') {
    i32 n = length(rest);
    if (n > per_line) {
      // The search starts at rest[per_line], so a word that exactly fills the line is kept whole.
      // With 13 per line, "GET THE MEDALS NOW" finds its space at index 7 and draws "GET THE". A
      // word longer than the line has no space to find and is cut at per_line. The search stops at
      // 1, so each pass consumes at least one character and the loop ends.
      i32 cut = per_line;
      for (i32 i = per_line; i >= 1; i--)
        if (rest[i] == ' ') {
          cut = i;
          break;
        }
      n = cut;
    }
    for (i32 i = 0; i < n; i++) panel_draw_char(c, 6 + 8 * i, row, rest[i], colour, colour, -1, 1);
    // The spaces at the break are skipped as well, otherwise the next line would begin indented.
    rest += n;
    while (*rest == ' ') rest++;
    row += 11;
  }
  return row;
}

// Draws a 13 by 13 icon from 26 by 26 graphics pixels, averaging each 2 by 2 block. The source is
// turned on its side: moving right by one pixel advances 32 bytes, and moving down by one steps
// back one byte.
void panel_draw_bee_icon(const Canvas& c, i32 x, i32 y, bool collected) {
  const u8* gfx = loaded_rom_set.regions[1];
  constexpr u32 base = 0x6173D;
  // The highest byte read is base + 16 * 25 + 1, inside this bound. If the graphics are absent or
  // too short, the icon is simply not drawn.
  if (gfx == nullptr || loaded_rom_set.region_sizes[1] < base + 16 * 26 + 1) return;
  u32 colours[16];
  // Entry 0 stays unset because pen 0 is skipped before any lookup. These are palette entries 945
  // to 959, the same ones panel_classic_inputs records; change one range and the other must
  // follow.
  for (u32 v = 1; v < 16; v++) colours[v] = palette_colour(944 + v);
  for (i32 i = 0; i < 13; i++) {
    for (i32 j = 0; j < 13; j++) {
      u32 r = 0, g = 0, b = 0, n = 0;
      for (i32 k = 0; k < 2; k++) {
        const u32 at = base + 16 * static_cast<u32>(2 * j + k) - static_cast<u32>(i);
        // The two pixels of a pair straddle a byte boundary: the low half of one byte and the high
        // half of the next.
        const u32 pens[2] = {gfx[at] & 0xFu, static_cast<u32>(gfx[at + 1] >> 4)};
        for (u32 v : pens) {
          if (v == 0) continue;
          const u32 colour = colours[v];
          r += colour >> 16;
          g += (colour >> 8) & 0xFF;
          b += colour & 0xFF;
          n++;
        }
      }
      // A block with fewer than two opaque pixels stays transparent. The average above counts
      // opaque pixels only, so the edge does not darken towards black.
      if (n < 2) continue;
      r /= n;
      g /= n;
      b /= n;
      // An uncollected bee becomes a dark grey: weighted brightness, cut to 45 percent and lifted
      // by 18 so that black parts stay visible. White gives 255 * 45 / 100 + 18 = 132.
      if (!collected) r = g = b = (11 * b + 59 * g + 30 * r) / 100 * 45 / 100 + 18;
      put(c, x + j, y + i, r << 16 | g << 8 | b);
    }
  }
}

// ---- The left panel ----

void panel_draw_chain_widget(const Canvas& c, i32 p, i32 y) {
  const bool present = tracker_player_in_game(p);
  const u32 l = present ? panel_label : panel_dim;
  const u32 v = present ? panel_value : panel_dim;
  const u32 rec = chain_records[p];
  // An absent player's figures are taken as zero rather than read, so leftovers in board memory do
  // not show.
  const u32 count = present ? rd(chain_count, rec) : 0;
  const u32 timer = present ? rd(chain_timer, rec) : 0;
  char text[24];
  std::snprintf(text, sizeof text, "%dP", p + 1);
  label(c, y, text, present ? (p == 0 ? panel_orange : panel_sky) : panel_dim);
  text_at(c, c.width - 48, y, "CHAIN", l);
  if (present && count != 0) {
    std::snprintf(text, sizeof text, "%u", count);
    // The count is gold while the chain timer runs and falls back to the label colour once the
    // timer is at zero.
    text_at(c, 8, y + 14, text, timer != 0 ? panel_gold : panel_label, 3);
  } else {
    // The zero goes into text rather than being drawn directly, because the position of "HIT"
    // below is measured from text.
    std::snprintf(text, sizeof text, "0");
    text_at(c, 8, y + 14, text, panel_dim, 3);
  }
  // Digits at scale 3 are 24 pixels wide, so "127" puts "HIT" at 3 * 24 + 12 = 84.
  text_at(c, 24 * length(text) + 12, y + 30, "HIT", present && count != 0 ? v : panel_dim);
  panel_draw_box_outline(c, 8, y + 44, c.width - 8, y + 56, l);
  if (present && timer != 0) {
    // The bar fills the box's interior, columns 9 to width - 9, at a timer of 30. On a canvas 120
    // wide, 15 ends at 15 * 102 / 30 + 9 = 60. Larger timers are capped before the multiplication,
    // while the number printed over the bar is not.
    const i32 e = static_cast<i32>(std::min<u32>(timer, 30)) * (c.width - 18) / 30 + 9;
    panel_fill_box(c, 9, y + 45, e, y + 55, timer < 8 ? panel_red : timer < 16 ? panel_yellow : panel_green);
    std::snprintf(text, sizeof text, "%u", timer);
    text_split(c, centre_x(c, text), y + 46, text, panel_ink, panel_value, e);
  }
  label(c, y + 62, "PTS", l);
  // The points are stored as BCD and need converting; the best chain read further down is a plain
  // number.
  std::snprintf(text, sizeof text, "%lu",
                static_cast<unsigned long>(present ? tracker_read_bcd(chain_points.of(rec).address) : 0));
  right(c, y + 62, text, v);
  label(c, y + 74, "MAX", l);
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(present ? rd(best_chain, rec) : 0));
  right(c, y + 74, text, v);
}

void panel_draw_rank_widget(const Canvas& c, i32 y) {
  const bool valid = area_shown();
  const u32 b = valid ? panel_label : panel_dim;
  separator(c, y);
  label(c, y + 6, "RANK", b);
  const u32 r = rd(rank);
  char text[16];
  if (valid) {
    std::snprintf(text, sizeof text, "%u/%u", r, 63u);
    right(c, y + 6, text, panel_value);
  } else {
    right(c, y + 6, "-", panel_dim);
  }
  panel_draw_box_outline(c, 8, y + 18, c.width - 8, y + 26, b);
  if (valid) {
    // Only the bar is capped at 63; the text above prints the rank as read. On a canvas 120 wide,
    // rank 21 ends at 21 * 102 / 63 + 9 = 43. The colours change after each third of the range, at
    // 21 and 42.
    const i32 end = static_cast<i32>(std::min<u32>(r, 63)) * (c.width - 18) / 63 + 9;
    panel_fill_box(c, 9, y + 19, end, y + 25, r <= 21 ? panel_green : r <= 42 ? panel_yellow : panel_red);
  }
}

// The compact form keeps just the five area rows, without the heading, the comparison and the best
// run. panel_draw_classic uses it when two chain widgets take up the space.
void panel_draw_areas_widget(const Canvas& c, i32 y, bool compact) {
  PanelSnapshot& s = rows_snapshot;
  std::memset(&s, 0, sizeof s);
  tracker_fill_area_rows(s);
  const u32 g = game_tracked() ? panel_label : panel_dim;
  char text[32];
  separator(c, y);
  i32 start = y + 6;
  if (!compact) {
    label(c, y + 6, "AREAS", g);
    std::snprintf(text, sizeof text, "LOOP %d", static_cast<i32>(s.rows_loop) + 1);
    right(c, y + 6, text, g);
    start = y + 17;
  }
  // Picks the row for "VS BEST": the area being played if there is one, otherwise the last
  // finished one. compared_playing keeps a finished row further down from replacing the area in
  // play. With neither, compared stays -1 and a dash is shown.
  i32 compared = -1;
  bool compared_playing = false;
  for (i32 k = 0; k < 5; k++) {
    const AreaRow& row = s.rows[k];
    const i32 ry = start + 11 * k;
    // Areas are numbered on through the loops: in the second loop (rows_loop 1) the row k = 2
    // reads 1 * 5 + 2 + 1 = 8.
    std::snprintf(text, sizeof text, "%d", static_cast<i32>(s.rows_loop) * 5 + k + 1);
    char value[24];
    std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(row.gain));
    if (row.state == area_row_playing) {
      label(c, ry, text, panel_yellow);
      right(c, ry, value, panel_value);
      compared = k;
      compared_playing = true;
    } else if (row.state == area_row_finished) {
      label(c, ry, text, g);
      // new_best is tested first. A row below its best turns red only if it counts; one that does
      // not count keeps the ordinary colour.
      const u32 colour = row.new_best                       ? panel_gold
                         : row.counts && row.gain < row.best ? panel_red
                                                            : panel_value;
      right(c, ry, value, colour);
      if (!compared_playing) compared = k;
    } else {
      label(c, ry, text, panel_dim);
      // A row neither playing nor finished shows its stored best, dimmed, as the mark to beat, or
      // a dash if there is none.
      if (row.best == 0)
        std::snprintf(value, sizeof value, "-");
      else
        std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(row.best));
      right(c, ry, value, panel_dim);
    }
  }
  if (compact) return;
  label(c, start + 56, "VS BEST", g);
  if (compared < 0) {
    right(c, start + 56, "-", panel_dim);
  } else {
    const AreaRow& row = s.rows[compared];
    if (!row.counts) {
      right(c, start + 56, "OFF", panel_dim);
    } else if (row.best == 0) {
      right(c, start + 56, "NEW", panel_gold);
    } else {
      // The smaller value is taken from the larger and the sign printed separately, because the
      // figure is printed as unsigned. A gain of 900 against a best of 1200 gives "-300".
      const bool below = row.gain < row.best;
      std::snprintf(text, sizeof text, "%s%lu", below ? "-" : "+",
                    static_cast<unsigned long>(below ? row.best - row.gain : row.gain - row.best));
      // Trailing the best while the area is still in play is not shown in red, since the gain can
      // yet catch up.
      const u32 colour = row.gain > row.best ? panel_gold : row.state == area_row_playing ? panel_value : panel_red;
      right(c, start + 56, text, colour);
    }
  }
  label(c, start + 68, "BEST", g);
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(area_scores.run_best));
  right(c, start + 68, text, panel_gold);
}

void panel_draw_bees_row(const Canvas& c) {
  const TrackedGame& g = tracker_state.game;
  // last_area is checked before it is used as an index; without a valid area all the bees appear
  // uncollected.
  const bool valid = game_tracked() && g.last_area >= 0 && g.last_area < tracker_area_count;
  const u32 n = valid ? g.area_bees[g.last_area] : 0;
  separator(c, 248);
  const i32 step = c.width - 29;
  for (i32 i = 0; i < 13; i++) {
    // Seven bees above six, the lower row shifted by half a pitch. Dividing before multiplying
    // keeps the gaps equal: on a canvas 120 wide the pitch is 91 / 6 = 15, so the upper row runs
    // from 8 to 98 and its last icon ends just inside the margin.
    const i32 x = step / 12 * (i / 7) + step / 6 * (i % 7) + 8;
    panel_draw_bee_icon(c, x, 253 + 14 * (i / 7), static_cast<u32>(i) < n);
  }
}

void panel_draw_input_widget(const Canvas& c, i32 y, bool player_2) {
  const bool t = game_tracked();
  const u16 port = board_memory.ports[player_2 ? 1 : 0];
  // The port bits are active low: a 0 means held. Bits 0 to 3 drive the direction boxes and bits 4
  // to 6 the three buttons.
  const auto pressed = [port](u32 bit) { return (port >> bit & 1) == 0; };
  const u32 d = t ? panel_label : panel_dim;
  const i32 o = (c.width - 120) / 2;
  separator(c, y);
  // Each axis collapses to -1, 0 or 1, with bit 0 winning over bit 1 and bit 2 over bit 3. Bits 0
  // and 3 held give row -1 and column 1, the upper right box; with nothing held the centre box is
  // lit.
  const i32 lit_r = pressed(0) ? -1 : pressed(1) ? 1 : 0;
  const i32 lit_c = pressed(2) ? -1 : pressed(3) ? 1 : 0;
  for (i32 r = -1; r <= 1; r++) {
    for (i32 col = -1; col <= 1; col++) {
      const i32 x = o + 17 + 9 * col, cy = y + 15 + 9 * r;
      const bool centre = r == 0 && col == 0;
      if (t && r == lit_r && col == lit_c)
        panel_fill_box(c, x, cy, x + 8, cy + 8, centre ? panel_label : panel_gold);
      else
        panel_draw_box_outline(c, x, cy, x + 8, cy + 8, centre ? panel_dim : d);
    }
  }
  const char* letters[3] = {"S", "B", "C"};
  for (i32 k = 0; k < 3; k++) {
    const i32 r = o + 64 + 24 * k;
    if (t && pressed(4 + static_cast<u32>(k))) {
      panel_fill_box(c, r - 20, y + 9, r, y + 23, panel_gold);
      text_at(c, r - 14, y + 12, letters[k], panel_ink);
    } else {
      panel_draw_box_outline(c, r - 20, y + 9, r, y + 23, d);
      text_at(c, r - 14, y + 12, letters[k], d);
    }
  }
}

// ---- The right panel ----

void panel_draw_score_graph(const Canvas& c) {
  // History values are fractions of the top score, with 1.0 as 100 percent. The plot occupies rows
  // 44 to 131, and everything in it is scaled by s, the largest value either player reached while
  // in the game. s starts at 1.0, so the 100 percent line is always within the plot and no
  // division by zero can occur.
  const ScoreHistory& h = tracker_state.history;
  const i32 points = std::clamp(h.point_count, 0, tracker_history_points);
  const i32 w = c.width;
  float s = 1.0f;
  for (i32 i = 0; i < 2; i++)
    for (i32 k = 0; k < points; k++)
      if (h.in_game[i][k] && h.history[i][k] > s) s = h.history[i][k];
  panel_fill_box(c, 8, 44, w - 8, 132, 0x000000);
  for (i32 k = 0; k < points; k++) {
    if (!h.in_game[0][k]) continue;
    // Bar k runs up to the next point's column, so neighbouring bars touch. Where several points
    // share a column the range is empty and panel_fill_box draws nothing.
    const i32 bar = whole(h.history[0][k] / s * 88, 0, 88);
    if (bar > 0) panel_fill_box(c, graph_x(c, k), 132 - bar, graph_x(c, k + 1), 132, panel_orange);
  }
  // Maps a value to a row inside the plot: 0 gives 131, the lowest row, and s gives 44, the
  // highest.
  const auto row_of = [s](float v) { return 131 - whole(v / s * 87, 0, 87); };
  // A segment needs both of its ends in the game; otherwise a line would bridge the time player 2
  // was away.
  for (i32 k = 1; k < points; k++)
    if (h.in_game[1][k - 1] && h.in_game[1][k])
      draw_line(c, graph_x(c, k - 1), row_of(h.history[1][k - 1]), graph_x(c, k), row_of(h.history[1][k]), panel_sky);
  // The dotted rows for 100 and 50 percent. At s = 1 they are 44 and 88; when a score reaches
  // twice the top, s = 2 moves them down to 88 and 110.
  const i32 full = 132 - whole(88 / s, 0, 88), half = 132 - whole(88 / s * 0.5, 0, 88);
  for (i32 x = 8; x < w - 8; x += 2) {
    put(c, x, full, panel_value);
    put(c, x, half, panel_label);
  }
  // The count is clamped to the array's size before it bounds the loop.
  for (i32 m = 0; m < std::clamp(h.stage_mark_count, 0, tracker_stage_mark_max); m++)
    for (i32 y = 44; y <= 131; y += 3) put(c, graph_x(c, h.stage_marks[m]), y, panel_dim);

  i32 next = -1;
  char text[48];
  if (h.ranking_noted) {
    // Searches from rank 5 towards rank 1 for the first score not yet passed. Only an exact -1
    // qualifies; next stays -1 when there is none.
    for (i32 k = 4; k >= 0; k--)
      if (h.passed_at[k] == -1) {
        next = k;
        break;
      }
    for (i32 k = 4; k >= 0; k--) {
      // A score far above the noted #1 has no row: it is judged before it becomes an int.
      const double q = static_cast<double>(static_cast<float>(h.ranking_scores[k]) /
                                           static_cast<float>(std::max<u32>(h.top_score, 1)) / s * 88);
      // Rejects a NaN as well as a value above the plot, since both fail the comparison. Anything
      // under 89 truncates to at most 88 and so to row 44 or lower. A score half the top at s = 1
      // gives q = 44 and row 88.
      if (!(q < 89.0) || h.ranking_scores[k] == 0) continue;
      const i32 row = 132 - static_cast<i32>(q);
      const u32 colour = panel_ranking_colours[k];
      if (h.passed_at[k] < 0) {
        // Of the ranks not yet passed, only the next target gets a line, dashed three pixels on
        // and three off. Passed ranks get a dotted row and a column at the moment of passing.
        if (k != next) continue;
        for (i32 x = 8; x < w - 8; x += 6)
          for (i32 d = 0; d < 3 && x + d < w - 8; d++) put(c, x + d, row, colour);
      } else {
        for (i32 x = 8; x < w - 8; x += 4) put(c, x, row, colour);
        // At the full history's last point the line is the plot's last
        // column, not the outline's, which would hide it.
        const i32 px = std::min(graph_x(c, h.passed_at[k]), w - 9);
        for (i32 y = 44; y <= 131; y++) put(c, px, y, colour);
        std::snprintf(text, sizeof text, "%d", k + 1);
        // The rank number stands to the right of its column, or to the left when it would run into
        // the margin. Ranks are staggered by 9 rows, from 45 for #5 to 81 for #1, so marks close
        // together stay readable.
        text_at(c, px + 2 <= w - 16 ? px + 2 : px - 9, 45 + 9 * (4 - k), text, colour);
      }
    }
  }
  // Drawn after the plot so that the frame stays unbroken where lines or bars touch its edge.
  panel_draw_box_outline(c, 7, 43, w - 7, 133, panel_label);
  std::snprintf(text, sizeof text, "%d%%", whole(static_cast<double>(s) * 100 + 0.5, 0, std::numeric_limits<i32>::max()));
  text_at(c, w - 8 * length(text) - 2, 34, text, panel_label);
  text_at(c, 8, 135, "ST", panel_label);
  text_at(c, w - 32, 135, "NOW", panel_label);

  // Taken as at least 1 to keep the percentages finite, and as a double so that the divisions
  // below are not integer ones.
  const double top = std::max<u32>(h.top_score, 1);
  if (h.ranking_noted) {
    std::snprintf(text, sizeof text, "%.1f%%", h.score_now[0] / top * 100);
    text_at(c, centre_x(c, text, 2), 146, text, panel_orange, 2);
    if (h.score_now[1] != 0) {
      std::snprintf(text, sizeof text, "2P %.1f%%", h.score_now[1] / top * 100);
      centred(c, 164, text, panel_sky);
    }
  }
  char value[24];
  if (h.ranking_noted && next >= 0) {
    const u32 colour = panel_ranking_colours[next];
    std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(h.ranking_scores[next]));
    std::snprintf(text, sizeof text, "NEXT #%d", next + 1);
    // On a narrow panel the label gives way to the number. With a width of 120 there are 104
    // pixels: "NEXT #4" and a seven-digit score need 14 * 8 + 8 = 120, so only "#4" is kept.
    if (w - 16 < 8 * (length(text) + length(value)) + 8) std::snprintf(text, sizeof text, "#%d", next + 1);
    label(c, 176, text, colour);
    right(c, 176, value, colour);
  } else if (h.ranking_noted) {
    std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(h.top_score));
    // Reached when no rank is left to pass. The 64 is "PAST #1" at 56 pixels plus a gap of 8.
    label(c, 176, w - 16 < 8 * length(value) + 64 ? "PAST" : "PAST #1", panel_gold);
    right(c, 176, value, panel_value);
  } else {
    // Until the ranking is noted, the top score comes straight from the board's table, where it is
    // BCD.
    std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(tracker_read_bcd(ranking_table.address)));
    label(c, 176, "TOP", panel_label);
    right(c, 176, value, panel_value);
  }
  label(c, 188, "NOW", panel_label);
  std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(h.score_now[0]));
  right(c, 188, value, panel_value);
}

void panel_draw_area_widget(const Canvas& c, i32 y) {
  const bool valid = area_shown();
  const u32 e = valid ? panel_label : panel_dim;
  text_at(c, 8, y + 6, "AREA", e);
  text_at(c, c.width - 40, y + 6, "LOOP", e);
  char text[24];
  if (valid) {
    std::snprintf(text, sizeof text, "%u", static_cast<u32>(tracker_area_index() + 1));
    text_at(c, 8, y + 16, text, panel_gold, 2);
    std::snprintf(text, sizeof text, "%u", static_cast<u32>(rd(loop) + 1));
    text_at(c, c.width - 16 * length(text) - 8, y + 16, text, panel_value, 2);
  } else {
    text_at(c, 8, y + 16, "-", panel_dim, 2);
    text_at(c, c.width - 16 - 8, y + 16, "-", panel_dim, 2);
  }
  panel_draw_box_outline(c, 8, y + 40, c.width - 8, y + 52, e);
  if (valid) {
    PanelSnapshot& s = bar_snapshot;
    std::memset(&s, 0, sizeof s);
    tracker_fill_status_bar(s);
    // The percentage is clamped for the bar's width only. On a canvas 120 wide, 50 percent ends at
    // 50 * 102 / 100 + 9 = 60, which is also where text_split changes the text's colour.
    const i32 end = static_cast<i32>(i64{std::clamp(s.status_percent, 0, 100)} * (c.width - 18) / 100 + 9);
    u32 bar = s.status_percent < 100 ? panel_sky : panel_red;
    const char* caption = nullptr;
    // The boss kinds override the colour chosen from the percentage and supply a caption, which
    // takes the place of "STAGE PROGRESS"; hence the early return below.
    if (s.status_kind == status_boss || s.status_kind == status_true_boss) {
      bar = s.status_kind == status_true_boss ? panel_gold : panel_red;
      caption = s.status_kind == status_true_boss ? "TRUE BOSS" : "BOSS HEALTH";
    } else if (s.status_kind == status_midboss) {
      bar = panel_orange;
      caption = "MID-BOSS";
    }
    panel_fill_box(c, 9, y + 41, end, y + 51, bar);
    text_split(c, centre_x(c, s.status_text), y + 42, s.status_text, panel_ink, panel_value, end);
    if (caption != nullptr) {
      centred(c, y + 58, caption, panel_label);
      return;
    }
  }
  centred(c, y + 58, "STAGE PROGRESS", e);
}

void panel_draw_status_widget(const Canvas& c, i32 y) {
  const PanelStatus& st = panel_status;
  char text[24];
  separator(c, y);
  // Fast forward replaces the timing line while its speed is 1 or more, since both share one row.
  if (st.fast_forward_speed < 1) {
    label(c, y + 5, "TIMING", panel_label);
    right(c, y + 5, st.arcade_timing ? "ARCADE" : "FAST", panel_value);
  } else {
    label(c, y + 5, "SPEED", panel_label);
    std::snprintf(text, sizeof text, ">>%dX", st.fast_forward_speed);
    right(c, y + 5, text, panel_yellow);
  }
  label(c, y + 13, "FREE PLAY", panel_label);
  right(c, y + 13, st.free_play ? "ON" : "OFF", panel_value);
  label(c, y + 21, "CHEATS", panel_label);
  right(c, y + 21, st.cheat_on ? "ON" : "OFF", st.cheat_on ? panel_red : panel_value);
  if (st.slowdown) {
    label(c, y + 29, "FPS", panel_label);
    std::snprintf(text, sizeof text, "%.1f", tracker_game_fps());
    // Yellow marks lag within the tracker's window, whatever the rate shown beside it.
    right(c, y + 29, text, tracker_lag_window.sum > 0 ? panel_yellow : panel_value);
  } else {
    label(c, y + 29, "SLOWDOWN", panel_label);
    text_at(c, c.width - 32, y + 29, "OFF", panel_value);
  }
  label(c, y + 37, "BULLETS", panel_label);
  std::snprintf(text, sizeof text, "%u", tracker_enemy_bullet_count);
  right(c, y + 37, text, tracker_enemy_bullet_count < 50 ? panel_value : panel_yellow);
  label(c, y + 45, "AUTOBOMB", panel_label);
  right(c, y + 45, st.autobomb ? "ON" : "OFF", st.autobomb ? panel_yellow : panel_value);
}

void panel_draw_fps_widget(const Canvas& c) {
  const FpsFigures& f = panel_fps_figures;
  // Covers the score graph's plot completely, so it has to be drawn after it.
  panel_fill_box(c, 4, 41, c.width - 4, 135, panel_strip);
  panel_draw_box_outline(c, 4, 41, c.width - 4, 135, panel_frame_colour);
  centred(c, 49, "FPS METER", panel_gold);
  struct Row {
    const char* label;
    const char* format;
    double value;
    u32 colour;
  };
  // All values are held as doubles because one snprintf call serves every row and each format
  // expects a double; that is why the late frame count is converted and printed with "%.0f".
  const Row rows[6] = {
      {"GAME", "%.1f", f.game_fps, f.game_fps < f.board_fps - 0.5 ? panel_yellow : panel_green},
      {"BOARD", "%.1f", f.board_fps, f.board_fps < 57 ? panel_red : panel_value},
      {"WINDOW", "%.1f", f.window_fps, panel_value},
      {"LATE", "%.0f", static_cast<double>(f.late_frames), f.late_frames != 0 ? panel_red : panel_value},
      {"WORK MS", "%.1f", f.work_average_ms, panel_value},
      {"MOST MS", "%.1f", f.work_max_ms, f.work_max_ms > 17.4 ? panel_yellow : panel_value},
  };
  for (i32 r = 0; r < 6; r++) {
    char text[40];
    std::snprintf(text, sizeof text, rows[r].format, rows[r].value);
    text_at(c, 10, 65 + 11 * r, rows[r].label, panel_label);
    right(c, 65 + 11 * r, text, rows[r].colour);
  }
}

void panel_draw_achievement_toast(const Canvas& c) {
  const AchievementToast& t = achievement_toast;
  const i32 w = c.width;
  // Frames elapsed, counted from a start at 230. For the first 30, the border flashes in steps of
  // 5: frames_left 225 to 221 gives e = 5 to 9 and the bright colour. A larger frames_left makes e
  // negative and leaves the border gold.
  const i32 e = 230 - t.frames_left;
  panel_fill_box(c, 4, 18, w - 4, 102, panel_strip);
  panel_draw_box_outline(c, 4, 18, w - 4, 102, e >= 0 && e < 30 && (e / 5) % 2 == 1 ? panel_value : panel_gold);
  panel_draw_box_outline(c, 6, 20, w - 6, 100, panel_frame_colour);
  const i32 cx = w / 2;
  // Takes rows before columns and includes both ends, unlike panel_fill_box, hence the + 1 on
  // each. The calls below build a trophy cup around the centre column.
  const auto span = [&c](i32 y0, i32 y1, i32 x0, i32 x1, u32 colour) {
    panel_fill_box(c, x0, y0, x1 + 1, y1 + 1, colour);
  };
  span(24, 29, cx - 5, cx + 5, panel_gold);
  span(30, 30, cx - 4, cx + 4, panel_gold);
  span(31, 31, cx - 3, cx + 3, panel_gold);
  for (i32 y : {25, 27}) {
    span(y, y, cx - 8, cx - 6, panel_gold);
    span(y, y, cx + 6, cx + 8, panel_gold);
  }
  span(25, 27, cx - 8, cx - 8, panel_gold);
  span(25, 27, cx + 8, cx + 8, panel_gold);
  span(32, 34, cx, cx, panel_gold);
  span(35, 36, cx - 3, cx + 3, panel_gold);
  span(25, 28, cx - 3, cx - 2, panel_shine);
  centred(c, 43, "ACHIEVEMENT", panel_gold);
  centred(c, 53, "UNLOCKED", panel_gold);

  // A local copy, because the line break is made by writing a terminator into it. strnlen keeps
  // the copy within bounds even if the title fills its array without one.
  char title[sizeof t.title];
  const std::size_t kept = strnlen(t.title, sizeof title - 1);
  std::memcpy(title, t.title, kept);
  title[kept] = '\0';
  const i32 n = length(title);
  i32 cut = -1;
  // Breaks at the last space that lets the first line fit. With 104 pixels of room, "FIRST LOOP
  // CLEARED" has spaces at 5 and 10 and splits at 10. Without a usable space the title stays on
  // one line and is clipped at both ends.
  if (8 * n > w - 16)
    for (i32 i = n - 1; i >= 0; i--)
      if (title[i] == ' ' && 8 * i <= w - 16) {
        cut = i;
        break;
      }
  if (cut < 0) {
    centred(c, 72, title, panel_value);
  } else {
    title[cut] = '\0';
    centred(c, 67, title, panel_value);
    centred(c, 77, title + cut + 1, panel_value);
  }
  if (t.more > 0) {
    char more[24];
    std::snprintf(more, sizeof more, "+%d MORE", t.more);
    centred(c, 90, more, panel_label);
  }
}

// ---- The panels ----

void panel_draw_classic(u32* left_pixels, u32* right_pixels, int panel_width) {
  // Both buffers must hold this clamped width times panel_rows pixels, packed at that width, since
  // panel_frame writes them in full.
  const i32 w = std::clamp(panel_width, panel_min_width, panel_max_width);
  const Canvas left{left_pixels, w};
  const Canvas right_panel{right_pixels, w};

  const bool t = game_tracked();
  const bool p1 = tracker_player_in_game(0), p2 = tracker_player_in_game(1);
  panel_frame(left, "GET POINT");
  // next is the row below the last chain widget. Player 1's is drawn even with nobody playing;
  // player 2 alone moves up to row 26. One widget leaves next at 122, two leave it at 218.
  i32 next = 26;
  if (!(t && p2 && !p1)) {
    panel_draw_chain_widget(left, 0, 26);
    next = 122;
  }
  if (t && p2) {
    panel_draw_chain_widget(left, 1, next);
    next += 96;
  }
  // With two players the area rows begin below row 250 and would run into the bees at 248 and the
  // input display at 281, so those two are dropped.
  const bool both = t && p1 && p2;
  panel_draw_rank_widget(left, next - 2);
  panel_draw_areas_widget(left, next + 32, both);
  if (!both) {
    panel_draw_bees_row(left);
    panel_draw_input_widget(left, 281, t && p2 && !p1);
  }

  panel_frame(right_panel, "SCORE GRAPH");
  centred(right_panel, 22, "VS #1 SCORE", panel_label);
  panel_draw_score_graph(right_panel);
  panel_draw_area_widget(right_panel, 200);
  panel_draw_status_widget(right_panel, 266);
  // The order matters: the meter covers the graph, and the toast, drawn last, covers part of both.
  if (panel_fps_figures.shown) panel_draw_fps_widget(right_panel);
  if (achievement_toast.frames_left > 0) panel_draw_achievement_toast(right_panel);
}

namespace {

// Appends values to the inputs record; what does not fit is dropped and the
// record counts as full (never equal to another).
struct InputsWriter {
  u8* out;
  std::size_t capacity;
  std::size_t size = 0;
  bool full = false;
  void bytes(const void* p, std::size_t n) {
    // full is never cleared. A smaller value may still be appended after one was dropped, so size
    // alone does not tell whether the record is complete.
    if (size + n > capacity) {
      full = true;
      return;
    }
    std::memcpy(out + size, p, n);
    size += n;
  }
  // Copies each value's raw bytes, so arrays go in whole but a pointer contributes only its
  // address. Strings reached through a pointer must go through text instead.
  template <typename... T>
  void value(const T&... v) {
    (bytes(&v, sizeof v), ...);
  }
  void text(const char* t) {
    // The length goes in first, terminator included, so that adjacent texts cannot blur together:
    // "AB" and "C" differ from "A" and "BC". Null records 0 and an empty text 1.
    const std::size_t n = t != nullptr ? std::strlen(t) + 1 : 0;
    value(n);
    if (n > 0) bytes(t, n);
  }
};

}  // namespace

// Collects what the panels are drawn from, so that equal records mean equal pictures. A widget
// that starts to read something new needs it added here, or its changes go unnoticed. A result of
// 0 means the record did not fit and must not be compared.
std::size_t panel_classic_inputs(u8* out, std::size_t capacity, int panel_width, const char* help_title,
                                 const char* help_text) {
  InputsWriter w{out, capacity};
  // The clamped width is recorded, so two requests that end up at the same width count as equal.
  w.value(std::clamp(panel_width, panel_min_width, panel_max_width));
  // The font and the bee icons' graphics.
  for (u32 region : {1u, 4u}) {
    // Address and size stand for the graphics; the bytes themselves are not recorded.
    w.value(loaded_rom_set.regions[region]);
    w.value(loaded_rom_set.region_sizes[region]);
  }
  w.value(m68k_state.data_generation);
  w.value(tracker_state.tracked);
  for (i32 p = 0; p < 2; p++) {
    const u32 rec = chain_records[p];
    w.value(tracker_player_in_game(p), rd(chain_count, rec), rd(chain_timer, rec),
            tracker_read_bcd(chain_points.of(rec).address), rd(best_chain, rec));
  }
  w.value(rd(rank), rd(stage), rd(loop));
  PanelSnapshot& rows = rows_snapshot;
  // The clearing matters more here than when drawing: the rows are recorded as raw bytes, and
  // whatever the fill leaves untouched has to be the same each time.
  std::memset(&rows, 0, sizeof rows);
  tracker_fill_area_rows(rows);
  w.value(rows.rows_loop, rows.rows, area_scores.run_best);
  const TrackedGame& g = tracker_state.game;
  w.value(g.last_area);
  // Guarded by the same range check as the bees row. last_area is written before it, so records
  // with and without a count already differ there.
  if (g.last_area >= 0 && g.last_area < tracker_area_count) w.value(g.area_bees[g.last_area]);
  for (u32 v = 945; v < 960; v++) w.value(board_memory.palette_ram[v]);
  w.value(board_memory.ports);
  // The score history as the graph shows it (not its own counters).
  const ScoreHistory& h = tracker_state.history;
  w.value(h.ranking_noted, h.top_score, h.history, h.in_game, h.point_count, h.stage_marks, h.stage_mark_count,
          h.score_now, h.ranking_scores, h.passed_at);
  w.value(tracker_read_bcd(ranking_table.address), tracker_area_index());
  PanelSnapshot& bar = bar_snapshot;
  std::memset(&bar, 0, sizeof bar);
  tracker_fill_status_bar(bar);
  w.value(bar.status_shown, bar.status_area, bar.status_loop, bar.status_kind, bar.status_percent, bar.status_text);
  w.value(panel_status, tracker_game_fps(), tracker_lag_window.sum, tracker_enemy_bullet_count, panel_fps_figures,
          achievement_toast);
  w.text(help_title);
  w.text(help_text);
  return w.full ? 0 : w.size;
}

// Fills the right panel with the help text in place of the graph. A null title or text is treated
// as empty. The return value is the row after the last line, and text too long for the panel is
// cut off at the bottom.
i32 panel_draw_classic_help(u32* right_pixels, int panel_width, const char* title, const char* help) {
  const Canvas c{right_pixels, std::clamp(panel_width, panel_min_width, panel_max_width)};
  panel_frame(c, "HELP");
  const i32 r = panel_draw_wrapped_text(c, 26, title != nullptr ? title : "", panel_gold);
  // The rule follows the wrapped title: a single line returns 37, putting the rule at 39 and the
  // text at 47, and each further title line moves both down by 11.
  panel_fill_box(c, 6, r + 2, c.width - 6, r + 3, panel_frame_colour);
  return panel_draw_wrapped_text(c, r + 10, help != nullptr ? help : "", panel_value);
}
