// The card panels' layout and redraw: cached backgrounds, a hash pass per card
// and the changed rectangles handed to the shell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/cards.h"
#include "frontend/frontend.h"

// Carries the drawing mode, current panel, cached backgrounds and card hashes between calls. The
// card code and the layouts read it as a global, so current_panel and background_mode must be set
// before a layout runs.
CardsState cards_state;

namespace {

CardsSnapshotSource snapshot_source = tracker_fill_snapshot;
// free_backgrounds releases these buffers with std::free, so a replacement must return memory that
// std::free accepts.
CardsAllocator allocate_buffer = std::malloc;

// Each colour table pairs with the stop table after it, and the count passed at the call must
// match both lengths.
constexpr u32 background_colours[2] = {0x0B1A36, 0x02060F};
constexpr float background_stops[2] = {0, 1};
constexpr u32 bezel_colours[4] = {0xE3E9F1, 0x9AA7B9, 0x6F7D91, 0xC7D0DC};
constexpr float bezel_stops[4] = {0, 0.38f, 0.52f, 1};
constexpr u32 title_colours[3] = {0x3B7CF0, 0x1A4BB0, 0x123A8E};
constexpr float title_stops[3] = {0, 0.55f, 1};
constexpr u32 title_strip = 0x123A8E;
constexpr u32 title_line = 0x061230;
constexpr u32 right_text_colour = 0xBFD6FF;

i32 pixel_bound(float v, i32 lo, i32 hi) {
  if (!(v >= static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<i32>(v);
}

// Takes the rectangles when the caller passes no list, so the code below can write to
// cards_state.dirty without a null test.
PanelDirtyRects own_dirty;

// Replaces whatever the current panel had collected, since one full rectangle covers it.
void whole_panel(const Canvas& c) {
  PanelDirtyRects& d = *cards_state.dirty;
  const i32 p = cards_state.current_panel;
  d.count[p] = 1;
  d.rects[p][0] = PanelDirtyRect{0, 0, c.width, c.height};
}

void add_dirty(const Canvas& c, const PanelDirtyRect& r) {
  PanelDirtyRects& d = *cards_state.dirty;
  const i32 p = cards_state.current_panel;
  // A ninth rectangle turns the list into one for the whole panel.
  if (d.count[p] >= 8) {
    whole_panel(c);
    return;
  }
  d.rects[p][d.count[p]++] = r;
}

// Clearing the width and scale along with the pointers makes the next cards_draw_panels build the
// backgrounds afresh.
void free_backgrounds() {
  for (u32*& b : cards_state.background) {
    std::free(b);
    b = nullptr;
  }
  cards_state.background_width = 0;
  cards_state.background_scale = 0;
}

// Only the scale changes; the buffer and its pixel size stay. Layout code using the result must
// therefore divide the panel width and height by z.
Canvas zoomed(const Canvas& c, float z) {
  Canvas out = c;
  out.scale = c.scale * z;
  return out;
}

// Stacks the cards downwards using the heights already stored in l.cards. The index i doubles as
// the hash slot, so a card moved to another index is compared with the hash of whatever stood
// there before.
void place_all(const Canvas& c, const PanelSnapshot& snap, CardsLayout& l, CardFunction const* cards) {
  float y = 3;
  for (i32 i = 0; i < l.count; ++i) {
    CardRect& r = l.cards[i];
    r.x = 3;
    r.y = y;
    r.w = l.width - 6;
    cards_place_card(c, i, cards[i], snap, r.x, r.y, r.w, r.h);
    y += r.h + l.gap;
  }
}

void draw_popup(const Canvas& c, const PanelSnapshot& s, float cw) {
  const i32 f = s.toast_frames;
  const i32 e = 230 - f;
  // The border blinks for the first 30 counts, changing every 5: toast_frames 228 gives e = 2 and
  // gold, 223 gives e = 7 and white.
  const u32 border = e < 30 && (e / 5) % 2 != 0 ? 0xFFFFFF : card_gold;
  canvas_fill_rounded_rect(c, 2.7f, 3.6f, cw + 0.6f, 40.6f, 3.0f, 0x000000, 140);
  canvas_fill_rounded_rect(c, 3, 3, cw, 40.0f, 3.0f, border, 255);
  canvas_fill_rounded_rect(c, 3.9f, 3.9f, cw - 1.8f, 38.2f, 2.4f, 0x14142A, 255);
  const float mid = 3 + cw / 2;
  font_draw_text(c, 1, 4.4f, mid, 11.0f, "ACHIEVEMENT UNLOCKED", card_gold, text_centre);
  font_draw_text(c, 1, font_fit_size(1, 8.0f, s.toast_title, cw - 6), mid, 24.0f, s.toast_title, card_white,
                 text_centre);
  if (s.toast_more > 0) {
    char more[24];
    std::snprintf(more, sizeof more, "+%d MORE", s.toast_more);
    font_draw_text(c, 0, 3.6f, mid, 34.0f, more, card_label, text_centre);
  }
}

bool two_player_game(const PanelSnapshot& s) { return s.tracked && s.player_in[0] && s.player_in[1]; }

}  // namespace

// A null argument restores the default for that source.
void cards_set_sources(CardsSnapshotSource source, CardsAllocator allocate) {
  snapshot_source = source != nullptr ? source : tracker_fill_snapshot;
  allocate_buffer = allocate != nullptr ? allocate : std::malloc;
}

void cards_reset() {
  // Must come before the state is overwritten, or the pointers to the buffers would be lost.
  free_backgrounds();
  cards_state = CardsState{};
  cards_goal_picks = GoalPicks{};
}

// Keeps the cached backgrounds; the next cards_draw_panels copies them in again and draws all
// cards over them.
void cards_force_redraw() {
  cards_state.valid[0] = false;
  cards_state.valid[1] = false;
}

void cards_fill_background(const Canvas& c, float width) {
  canvas_fill_gradient_v(c, 0, 0, width, static_cast<float>(panel_rows), 0, background_colours, background_stops, 2);
}

CardRect cards_draw_frame(const Canvas& c, float x, float y, float w, float h, const char* title, const char* right) {
  const float ix = x + 1.1f, iy = y + 1.1f, iw = w - 2.2f, ih = h - 2.2f;
  if (cards_state.background_mode) {
    canvas_fill_rounded_rect(c, x - 0.3f, y + 0.6f, w + 0.6f, h + 0.6f, 3.3f, 0x000000, 120);
    canvas_fill_gradient_v(c, x, y, w, h, 3.0f, bezel_colours, bezel_stops, 4);
    canvas_fill_rounded_rect(c, ix, iy, iw, ih, 2.34f, card_face, 255);
    canvas_fill_gradient_v(c, ix, iy, iw, 8.5f, 2.34f, title_colours, title_stops, 3);
    // Squares off the title bar's rounded lower corners, in the colour the gradient ends with.
    canvas_fill_rounded_rect(c, ix, iy + 7.0f, iw, 1.5f, 0, title_strip, 255);
    canvas_fill_stripes(c, ix, iy, iw, 8.5f, 0.75f, 0xFFFFFF, 14);
    canvas_fill_rounded_rect(c, ix, iy + 8.5f, iw, 0.5f, 0, title_line, 255);
  } else {
    // The right text is measured first, and the title is fitted to what remains beside it.
    const float rw = right != nullptr ? font_text_width(0, 3.6f, right) + 2 : 0;
    const float size = font_fit_size(1, 5.0f, title, iw - 6 - rw);
    font_draw_text(c, 1, size, ix + 3, font_baseline_y(1, size, iy, 8.5f), title, card_white, text_left);
    if (right != nullptr)
      font_draw_text(c, 0, 3.6f, ix + iw - 3, font_baseline_y(0, 3.6f, iy, 8.5f), right, right_text_colour,
                     text_right);
  }
  return CardRect{ix + 2.6f, iy + 11.08f, iw - 5.2f, ih - 13.16f};
}

// Runs the card once against a hash and again with pixels only if the hash differs from the stored
// one. A card must therefore issue the same operations in both runs, or its changes go unnoticed.
void cards_place_card(const Canvas& c, i32 slot, CardFunction card, const PanelSnapshot& snap, float x, float y,
                      float w, float h) {
  if (cards_state.background_mode) {
    card(c, snap, x, y, w, h);
    return;
  }
  u32 hash = fnv_offset_basis;
  Canvas probe = c;
  probe.hash = &hash;
  const float place[4] = {x, y, w, h};
  // The place is folded too, so a card that moved or was resized is redrawn even with the same
  // content.
  canvas_hash_bytes(probe, place, sizeof place);
  card(probe, snap, x, y, w, h);
  const i32 p = cards_state.current_panel;
  if (cards_state.valid[p] && cards_state.card_hash[p][slot] == hash) return;
  cards_state.card_hash[p][slot] = hash;
  const u32* background = cards_state.background[p];
  // Without a valid panel, cards_draw_panels has just laid the background and reported the whole
  // panel, so neither a restore nor a rectangle is needed here.
  if (!cards_state.valid[p] || background == nullptr) {
    card(c, snap, x, y, w, h);
    return;
  }
  const float s = c.scale;
  // One pixel more on each side takes in anti-aliased edges: x = 3 at scale 2 starts at column 5.
  // The bounds reach past the canvas so that a card wholly outside gives an empty range.
  const i32 x0 = std::max(0, pixel_bound(std::floor(x * s), -1, c.width + 1) - 1);
  const i32 x1 = std::min(c.width, pixel_bound(std::ceil((x + w) * s), -1, c.width) + 1);
  const i32 y0 = std::max(0, pixel_bound(std::floor(y * s), -1, c.height + 1) - 1);
  const i32 y1 = std::min(c.height, pixel_bound(std::ceil((y + h) * s), -1, c.height) + 1);
  if (x0 >= x1 || y0 >= y1) return;
  for (i32 row = y0; row < y1; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x0);
    // Wipes the old text by copying the background back; blending new text over the old would
    // leave both visible.
    std::memcpy(c.pixels + at, background + at, sizeof(u32) * static_cast<std::size_t>(x1 - x0));
  }
  card(c, snap, x, y, w, h);
  add_dirty(c, PanelDirtyRect{x0, y0, x1 - x0, y1 - y0});
}

void cards_layout_left(const Canvas& c, const PanelSnapshot& snap, float width) {
  if (cards_state.background_mode) cards_fill_background(c, width);
  const bool two = two_player_game(snap);
  CardsLayout& l = cards_state.layout[0];
  CardFunction cards[cards_slots];
  float heights[cards_slots];
  i32 n = 0, areas = -1, bees = -1;
  cards[n] = cards_chain_card_p1;
  heights[n++] = 50.26f;
  if (two) {
    cards[n] = cards_chain_card_p2;
    heights[n++] = 50.26f;
  }
  cards[n] = cards_rank_card;
  heights[n++] = 23.86f;
  // The areas card gives way to the second chain card, so either game has six cards and five gaps.
  if (!two) {
    areas = n;
    cards[n] = cards_areas_card;
    heights[n++] = 5 * (width >= 150 ? 8.4f : 12.4f) + 14.86f;
  }
  bees = n;
  cards[n] = cards_bees_card;
  // Left at 0 until the other heights, the zoom and the gap are settled; this card takes the
  // remaining height.
  heights[n++] = 0;
  cards[n] = cards_input_card;
  heights[n++] = 28.86f;
  cards[n] = cards_session_card;
  heights[n++] = 26.46f;
  // The 2.2 and 5.2 are the side insets cards_draw_frame takes off. For cw = 112 the least height
  // is 2 x 95 / 7 + 16.46, about 43.6.
  const auto bees_min = [](float cw) { return 2 * ((cw - 2.2f - 5.2f - 9.6f) / 7) + 14.86f + 1.6f; };
  const auto others = [&] {
    float t = 0;
    for (i32 i = 0; i < n; ++i)
      if (i != bees) t += heights[i];
    return t;
  };
  const auto zoom = [&] {
    const float t = others() + bees_min(width - 6) + 15;
    // Zoom only enlarges: up to 1.3, and not at all for panels of width 118 or less.
    return std::max(1.0f, std::min({314 / t, 1.3f, width / 118}));
  };
  float z = zoom();
  float wz = width / z;
  bool narrow = wz < 150;
  // Zooming shrinks the width in layout units and can call for taller rows, which in turn lowers
  // the zoom. A width of 160 first gives z = 1.22 and wz = 131; with the areas card at 76.86 it
  // settles at z = 1.13 and wz = 141.
  if (!two && width >= 150 && wz < 150) {
    heights[areas] = 76.86f;
    z = zoom();
    wz = width / z;
    narrow = wz < 150;
  }
  const float row = narrow ? 12.4f : 8.4f;
  // Set again from the final row height, as the second zoom may have brought the width back to 150
  // or more.
  if (areas >= 0) heights[areas] = 5 * row + 14.86f;
  const float hz = panel_rows / z, cw = wz - 6;
  const float gap = std::clamp(((hz - 6) - (others() + bees_min(cw))) / 5, 1.5f, 12.0f);
  // What the clamped gaps do not use goes to this card, so the cards and gaps add up to hz - 6.
  heights[bees] = (hz - 6) - others() - 5 * gap;
  cards_state.left_narrow = narrow;
  l = CardsLayout{z, wz, hz, gap, row, n, {}};
  for (i32 i = 0; i < n; ++i) l.cards[i].h = heights[i];
  place_all(zoomed(c, z), snap, l, cards);
}

void cards_layout_right(const Canvas& c, const PanelSnapshot& snap, float width) {
  if (cards_state.background_mode) cards_fill_background(c, width);
  const float z = std::max(1.0f, std::min(width / 118, 1.2369022f));
  const float wz = width / z, hz = panel_rows / z, cw = wz - 6;
  cards_state.right_narrow = wz < 140;
  // 238.86 is the sum of the six heights below with the graph at its base of 59.86.
  const float free = hz - 6 - 238.86f;
  const float gap = std::clamp(free / 5, 1.5f, 12.0f);
  static constexpr CardFunction cards[cards_slots] = {cards_score_card, cards_last_scored_card,
                                                      cards_score_graph_card, cards_area_card,
                                                      cards_speed_card, cards_goals_card};
  CardsLayout& l = cards_state.layout[1];
  l = CardsLayout{z, wz, hz, gap, 0, cards_slots, {}};
  // The graph card absorbs the space the gaps leave: free = 80 clamps the gap from 16 to 12 and
  // makes the graph 80 - 60 + 59.86 = 79.86 high.
  const float heights[cards_slots] = {44.26f, 22.86f, free - 5 * gap + 59.86f, 20.86f, 43.16f, 47.86f};
  for (i32 i = 0; i < cards_slots; ++i) l.cards[i].h = heights[i];
  const Canvas zc = zoomed(c, z);
  place_all(zc, snap, l, cards);
  // Drawn last to lie over the cards, and outside their hashes, so cards_draw_panels has to
  // invalidate this panel while it shows.
  if (snap.toast_frames > 0 && !cards_state.background_mode) draw_popup(zc, snap, cw);
}

// Takes a snapshot, rebuilds the cached backgrounds if their key changed, then brings each panel
// up to date. A panel with nothing changed ends with a dirty count of 0.
void cards_draw_panels(u32* left, u32* right, int panel_width, int scale, PanelDirtyRects* dirty) {
  CardsState& st = cards_state;
  const i32 w = std::clamp(panel_width, panel_min_width, panel_max_width);
  static PanelSnapshot snap;
  snap = PanelSnapshot{};
  snapshot_source(snap);
  st.dirty = dirty != nullptr ? dirty : &own_dirty;
  st.dirty->count[0] = st.dirty->count[1] = 0;
  const i32 pw = w * scale, ph = panel_rows * scale;
  const std::size_t bytes = sizeof(u32) * static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph);
  const bool two = two_player_game(snap);
  // The number of players is part of the key because it decides which cards the left background
  // shows.
  if (st.background_width != w || st.background_scale != scale || two != st.background_two_player ||
      st.background[0] == nullptr) {
    free_backgrounds();
    st.valid[0] = st.valid[1] = false;
    st.background[0] = static_cast<u32*>(allocate_buffer(bytes));
    st.background[1] = static_cast<u32*>(allocate_buffer(bytes));
    // Both buffers or neither: if one allocation fails, the other is freed, drawing goes on
    // uncached and the next call tries again.
    if (st.background[0] != nullptr && st.background[1] != nullptr) {
      st.background_mode = true;
      for (i32 p = 0; p < 2; ++p) {
        st.current_panel = p;
        const Canvas bc{st.background[p], pw, ph, static_cast<float>(scale), 0, nullptr};
        if (p == 0)
          cards_layout_left(bc, snap, static_cast<float>(w));
        else
          cards_layout_right(bc, snap, static_cast<float>(w));
      }
      st.background_mode = false;
      st.background_width = w;
      st.background_scale = scale;
      st.background_two_player = two;
    } else {
      free_backgrounds();
    }
  }
  cards_pick_goals(snap);
  const bool popup = snap.toast_frames > 0;
  // The popup and the help page cover cards without touching their hashes. The panel is redrawn
  // while the popup shows and once after it ends, which is what removes it.
  if (popup || st.popup_was_showing || st.help_drawn) st.valid[1] = false;
  st.help_drawn = false;
  st.popup_was_showing = popup;
  u32* buffers[2] = {left, right};
  for (i32 p = 0; p < 2; ++p) {
    st.current_panel = p;
    const Canvas c{buffers[p], pw, ph, static_cast<float>(scale), 0, nullptr};
    const auto layout = [&] {
      if (p == 0)
        cards_layout_left(c, snap, static_cast<float>(w));
      else
        cards_layout_right(c, snap, static_cast<float>(w));
    };
    // Another buffer does not hold the pixels the stored hashes describe, so it cannot be updated
    // in part.
    if (buffers[p] != st.last_buffer[p]) st.valid[p] = false;
    if (!st.valid[p]) {
      if (st.background[p] != nullptr) {
        std::memcpy(buffers[p], st.background[p], bytes);
      } else {
        // With no cached copy, the fixed artwork is drawn straight into the caller's buffer before
        // the texts.
        st.background_mode = true;
        layout();
        st.background_mode = false;
      }
      whole_panel(c);
    }
    layout();
    // Without a background a single card cannot be wiped, so the panel stays invalid and is drawn
    // whole on each call.
    st.valid[p] = st.background[p] != nullptr;
    st.last_buffer[p] = buffers[p];
    PanelDirtyRects& d = *st.dirty;
    const PanelDirtyRect& first = d.rects[p][0];
    // Drops any rectangles appended after one that already covers the panel.
    if (d.count[p] > 1 && first.x == 0 && first.y == 0 && first.w == pw && first.h == ph) d.count[p] = 1;
  }
}

// Returns how many bytes of text fit the width and sets next past the spaces that follow. If
// "HELLO WORLD" overflows at the R, the line is the 5 bytes of HELLO and next points at WORLD.
i32 cards_wrap_line(i32 font, float size, const char* text, float width, const char** next) {
  const u8* t = reinterpret_cast<const u8*>(text);
  const OutlineFont& f = outline_fonts[font];
  float units = 0;
  i32 taken = 0, last_space = -1;
  // The limit of 95 keeps a line within the 100-byte buffer of cards_draw_help.
  while (taken < 95 && t[taken] != 0) {
    const float grown = units + f.glyphs[font_glyph_index(t[taken])].advance;
    // Advances are summed in font units and scaled only for the comparison.
    if (grown * size / static_cast<float>(f.header.units_per_em) > width) break;
    units = grown;
    if (t[taken] == ' ') last_space = taken;
    ++taken;
  }
  i32 length;
  if (t[taken] == 0)
    length = taken;
  else if (last_space > 0)
    length = last_space;
  else
    length = std::max(taken, 1);
  i32 after = length;
  while (t[after] == ' ') ++after;
  *next = text + after;
  return length;
}

void cards_draw_help(u32* right, int panel_width, int scale, const char* title, const char* help) {
  CardsState& st = cards_state;
  const i32 w = std::clamp(panel_width, panel_min_width, panel_max_width);
  const Canvas c{right, w * scale, panel_rows * scale, static_cast<float>(scale), 0, nullptr};
  const float fw = static_cast<float>(w);
  // Makes the next cards_draw_panels restore the right panel in full.
  st.help_drawn = true;
  const bool was = st.background_mode;
  // Without a cached background, both halves of the frame are drawn in turn, artwork first; the
  // earlier mode is put back afterwards.
  st.background_mode = true;
  cards_fill_background(c, fw);
  cards_draw_frame(c, 3, 3, fw - 6, 314, "HELP", nullptr);
  st.background_mode = false;
  const CardRect r = cards_draw_frame(c, 3, 3, fw - 6, 314, "HELP", nullptr);
  st.background_mode = was;
  float baseline = r.y + 5;
  const auto block = [&](const char* text, i32 font, float size, float step, u32 colour) {
    // Text still left when the baseline reaches the bottom of the content area is dropped.
    while (*text != 0 && baseline < r.y + r.h) {
      const char* next;
      const i32 n = cards_wrap_line(font, size, text, r.w, &next);
      char line[100];
      std::snprintf(line, sizeof line, "%.*s", n, text);
      font_draw_text(c, font, size, r.x, baseline, line, colour, text_left);
      baseline += step;
      text = next;
    }
  };
  block(title, 1, 5.4f, 7.2f, card_gold);
  canvas_fill_rounded_rect(c, r.x, baseline - 3, r.w, 0.3f, 0, card_rim, 255);
  baseline += 3;
  block(help, 0, 4.2f, 6.0f, card_value);
}
