// The left panel's cards: CHAIN of each player, RANK, AREAS, BEES with the
// bee icon from the game's sprite graphics and palette, INPUT and SESSION.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/romset.h"
#include "board/video.h"
#include "frontend/cards.h"

namespace {

// Draws the left panel's cards from one PanelSnapshot. A card body first gets its content
// rectangle from cards_draw_frame, then returns if cards_state.background_mode is set, so changing
// values stay out of the background that is drawn once per size. What follows is placed in layout
// units relative to that rectangle. The BEES card also samples an icon from the loaded sprite
// graphics, colours it with the live palette and keeps the finished bitmaps between frames. In
// hash mode the icon feeds its inputs to the hash and touches no pixels.
constexpr u32 sprite_region = 1;        // the sprite graphics
// Counted in pixel rows, not bytes: a row is 32 pixels at two per byte, so the picture starts at
// byte 0x6170 * 16 = 0x61700 of the region.
constexpr u32 bee_first_row = 0x6170;   // 32 rows of 32 four-bit pixels
constexpr u32 bee_palette = 944;        // palette row 59
constexpr u32 bee_palette_probe = 946;  // still 0 while the game has not loaded its palette

// One finished bitmap with the two things it was built for, its side n in pixels and the palette
// hash. The slot owns pixels, a malloc block that is freed when the slot is rebuilt.
struct BeeIcon {
  i32 n;
  u32 palette_hash;
  u32* pixels;
};
// A slot holds a single size, so drawing the same state at two sizes in turn would rebuild the
// bitmap on every call.
BeeIcon bee_icons[2];  // not collected, collected

bool in_game(const PanelSnapshot& s) { return s.tracked != 0; }

// FNV-style hash of the 16 colours the icon can use, taken one 16-bit entry at a time. A changed
// entry makes cards_build_bee_icon rebuild its slot.
u32 bee_palette_hash() {
  u32 h = fnv_offset_basis;
  for (u32 i = 0; i < 16; ++i) h = (h ^ board_memory.palette_ram[bee_palette + i]) * fnv_prime;
  return h;
}

// address counts four-bit pixels, and the even one of a pair is in the high half of the byte:
// address 5 reads the low half of byte 2. Past the end it gives 0, which the icon builder treats
// as transparent.
u32 sprite_pixel(const u8* gfx, u32 size, u32 address) {
  if (address / 2 >= size) return 0;
  const u8 b = gfx[address / 2];
  return address % 2 == 0 ? b >> 4 : b & 0xF;
}

}  // namespace

void cards_chain_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h, i32 player) {
  const bool active = in_game(s) && s.player_in[player];
  // An absent player gets zeroed figures, so the code below draws a dimmed card of zeros without
  // further checks.
  const ChainFigures f = active ? s.chain[player] : ChainFigures{};
  const CardRect r = cards_draw_frame(c, x, y, w, h, player == 0 ? "GET POINT \x80 1P" : "GET POINT \x80 2P",
                                      active ? "CHAIN" : nullptr);
  if (cards_state.background_mode) return;
  const bool lit = active && f.count > 0;
  char text[24];
  std::snprintf(text, sizeof text, "%u", f.count);
  // The count shrinks until HIT fits beside it; the 3 spare units cover the gap of 2 that the HIT
  // text is given below.
  const float size = font_fit_size(1, 15, text, r.w - font_text_width(1, 6, "HIT") - 3);
  font_draw_text_outlined(c, 1, size, r.x, r.y + 13, text, lit ? card_white : card_dim,
                          lit ? (player == 0 ? card_orange : card_blue) : card_rim, 0.45f, text_left);
  font_draw_text(c, 1, 6, r.x + font_text_width(1, size, text) + 2, r.y + 13, "HIT", lit ? card_gold : card_dim,
                 text_left);
  // Above 15 is green, 8 to 15 yellow, less than 8 red. The same colour at both stops makes the
  // gauge plain, and its length is the timer out of 30, so a timer of 15 is a yellow half.
  const u32 colour = f.timer > 15 ? card_green : f.timer >= 8 ? card_yellow : card_red;
  const u32 colours[2] = {colour, colour};
  static constexpr float stops[2] = {0, 1};
  cards_draw_gauge(c, r.x, r.y + 17, r.w, 4.0f, static_cast<float>(std::min(f.timer, 30u)) / 30, colours, stops, 2);
  if (f.timer != 0) {
    std::snprintf(text, sizeof text, "%u", f.timer);
    font_draw_text(c, 1, 3.4f, r.x + r.w / 2, font_baseline_y(1, 3.4f, r.y + 17, 4.0f), text, card_face, text_centre);
  }
  char value[32];
  cards_format_number(value, sizeof value, f.bonus, false);
  cards_label_row(c, r, r.y + 23, "PTS", active ? card_label : card_dim, value, active ? card_value : card_dim);
  std::snprintf(value, sizeof value, "%u", f.best);
  cards_label_row(c, r, r.y + 29.2f, "MAX", active ? card_label : card_dim, value, active ? card_gold : card_dim);
}

void cards_chain_card_p1(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  cards_chain_card(c, s, x, y, w, h, 0);
}

void cards_chain_card_p2(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  cards_chain_card(c, s, x, y, w, h, 1);
}

void cards_rank_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  char right[24];
  if (s.area_valid)
    std::snprintf(right, sizeof right, "%u / 63", s.rank);
  else
    std::snprintf(right, sizeof right, "- / 63");
  const CardRect r = cards_draw_frame(c, x, y, w, h, "RANK", right);
  if (cards_state.background_mode) return;
  static constexpr u32 colours[3] = {card_green, card_yellow, card_red};
  static constexpr float stops[3] = {0, 0.5f, 1};
  // The gauge cuts a full-width gradient instead of squeezing it, so a colour belongs to a rank:
  // 31 of 63 fills 0.49 of the width and stops just short of pure yellow.
  cards_draw_gauge(c, r.x, r.y, r.w, 4.0f, s.area_valid ? static_cast<float>(s.rank) / 63 : 0.0f, colours, stops, 3);
  font_draw_text(c, 0, 3.4f, r.x, r.y + 8.4f, "EASY", card_dim, text_left);
  font_draw_text(c, 0, 3.4f, r.x + r.w, r.y + 8.4f, "HARD", card_dim, text_right);
}

void cards_areas_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  cards_areas_card_body(c, s, x, y, w, h, cards_state.left_narrow);
}

// Draws five rows, with narrow passed in so the layout does not depend on cards_state. A row has
// the area number at the left and a value at the right, plus a comparison with the stored best
// where one applies.
void cards_areas_card_body(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h, bool narrow) {
  char title[40];
  std::snprintf(title, sizeof title, "AREAS%sLOOP %d", card_dot, static_cast<int>(s.rows_loop) + 1);
  const CardRect r = cards_draw_frame(c, x, y, w, h, title, narrow ? nullptr : "VS YOUR BEST");
  if (cards_state.background_mode) return;
  const float row = narrow ? 12.4f : 8.4f;
  for (i32 k = 0; k < 5; ++k) {
    const AreaRow& a = s.rows[k];
    const float t = r.y + static_cast<float>(k) * row, b = t + 5.8f;
    if (k > 0) canvas_fill_rounded_rect(c, r.x, t - 0.6f, r.w, 0.25f, 0, 0x16305A, 255);
    char number[16];
    // Numbers run on through the loops: with rows_loop 1 the first row is 1 * 5 + 0 + 1 = 6.
    std::snprintf(number, sizeof number, "%d", static_cast<int>(s.rows_loop) * 5 + k + 1);
    font_draw_text(c, 1, 5, r.x, b, number,
                   a.state == area_row_playing ? card_yellow : a.state == area_row_finished ? card_label : card_dim,
                   text_left);
    char value[40], diff[32], compare[40];
    u32 value_colour = card_value, compare_colour = card_label;
    bool with_compare = false;
    // The values are unsigned, so the smaller is taken from the larger and the sign is written
    // separately: a gain of 900 against a best of 1,000 gives a gap of 100, shown as -100.
    const u32 gap = a.gain >= a.best ? a.gain - a.best : a.best - a.gain;
    cards_format_number(diff, sizeof diff, gap, false);
    cards_format_number(value, sizeof value, a.gain, false);
    if (a.state == area_row_playing) {
      if (!a.counts) {
        std::snprintf(compare, sizeof compare, "UNRANKED");
        with_compare = true;
      } else if (a.best != 0) {
        // Being level reads +0 in the plain label colour; gold needs a gain strictly above the
        // best. With no stored best there is nothing to compare and the text is left out.
        std::snprintf(compare, sizeof compare, "%s%s", a.gain >= a.best ? "+" : "-", diff);
        compare_colour = a.gain > a.best ? card_gold : card_label;
        with_compare = true;
      }
    } else if (a.state == area_row_finished) {
      value_colour = a.new_best ? card_gold : card_value;
      with_compare = true;
      if (!a.counts) {
        std::snprintf(compare, sizeof compare, "UNRANKED");
        compare_colour = card_dim;
      } else if (a.best == 0) {
        // A best of 0 means there is no earlier result, so a difference would only repeat the
        // gain.
        std::snprintf(compare, sizeof compare, "NEW BEST");
        compare_colour = card_gold;
      } else {
        std::snprintf(compare, sizeof compare, "%s%s%s", a.new_best ? "BEST " : "", a.gain >= a.best ? "+" : "-", diff);
        compare_colour = a.new_best ? card_gold : card_red;
      }
    } else {
      // A row neither playing nor finished shows the stored best, or a dash if there is none, and
      // has no comparison.
      char best[32];
      cards_format_number(best, sizeof best, a.best, false);
      if (a.best != 0)
        std::snprintf(value, sizeof value, "BEST %s", best);
      else
        std::snprintf(value, sizeof value, "-");
      value_colour = card_dim;
    }
    if (narrow) {
      // The 10 units taken off the width keep a long value clear of the area number.
      font_draw_text(c, 0, font_fit_size(0, 4.6f, value, r.w - 10), r.x + r.w, b, value, value_colour, text_right);
      if (with_compare) font_draw_text(c, 0, 3.6f, r.x + r.w, b + 5, compare, compare_colour, text_right);
    } else {
      // On one line the comparison holds the right edge and the value moves left by its width plus
      // 3. Without a comparison the shift is 0.
      const float cwid = with_compare ? font_text_width(0, 3.6f, compare) + 3 : 0;
      font_draw_text(c, 0, font_fit_size(0, 4.6f, value, r.w - 10 - cwid), r.x + r.w - cwid, b, value, value_colour,
                     text_right);
      if (with_compare) font_draw_text(c, 0, 3.6f, r.x + r.w, b, compare, compare_colour, text_right);
    }
  }
}

void cards_bees_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  char title[32], right[16];
  if (s.bees_area == -1)
    std::snprintf(title, sizeof title, "BEES");
  else
    std::snprintf(title, sizeof title, "BEES%sAREA %d", card_dot, s.bees_area + 1);
  // right is written only in a game; the call below passes null under the same condition, so the
  // unset buffer is not read.
  if (in_game(s)) std::snprintf(right, sizeof right, "%u / 13", s.bees);
  const CardRect r = cards_draw_frame(c, x, y, w, h, title, in_game(s) ? right : nullptr);
  if (cards_state.background_mode) return;
  // Seven cells and six gaps of 1.6 fill the width, unless two rows and their gap would be too
  // high. A content area 79.6 wide gives 10, but at a height of 20 the size drops to (20 - 1.6) /
  // 2 = 9.2.
  float size = (r.w - 9.6f) / 7;
  if (2 * size + 1.6f > r.h) size = (r.h - 1.6f) / 2;
  for (i32 i = 0; i < 13; ++i) {
    const i32 row = i / 7, column = i % 7;
    // The 13 cells split into rows of 7 and 6, and each row is centred by its own width.
    const float gaps = row == 0 ? 6 : 5, bees = row == 0 ? 7 : 6;
    const float bx = r.x + (r.w - (gaps * 1.6f + bees * size)) / 2 + static_cast<float>(column) * (size + 1.6f);
    const float by = r.y + static_cast<float>(row) * (size + 1.6f);
    // The snapshot gives a number of bees, not which ones, so the cells fill from the first.
    const bool collected = static_cast<u32>(i) < s.bees;
    const bool missed = !collected && s.bees_area_left;
    canvas_fill_rounded_rect(c, bx, by, size, size, 1.2f, collected ? card_gold : missed ? card_red : card_rim, 255);
    canvas_fill_rounded_rect(c, bx + 0.45f, by + 0.45f, size - 0.9f, size - 0.9f, 0.9f,
                             collected ? 0x2A2208u : missed ? 0x2A0C14u : card_well, 255);
    cards_draw_bee_icon(c, bx + 0.08f * size, by + 0.08f * size, 0.84f * size, collected);
    // The cross comes after the icon so that it lies on top of it.
    if (missed) {
      const float q = size / 4;
      canvas_draw_line(c, bx + q, by + q, bx + 3 * q, by + 3 * q, 0.1f * size, card_red, 255);
      canvas_draw_line(c, bx + 3 * q, by + q, bx + q, by + 3 * q, 0.1f * size, card_red, 255);
    }
  }
}

// Draws the icon at a place given in layout units, or in hash mode adds to the hash what its look
// depends on. Anything new that changes the pixels has to be hashed too, or the card would not be
// redrawn.
void cards_draw_bee_icon(const Canvas& c, float x, float y, float size, bool collected) {
  if (c.hash != nullptr) {
    const float place[4] = {x, y, size, c.scale};
    const u8 flag = collected ? 1 : 0;
    canvas_hash_bytes(c, place, sizeof place);
    canvas_hash_bytes(c, &flag, 1);
    // The palette can change while the snapshot stays the same, for example when the game loads
    // its colours.
    canvas_hash_bytes(c, &board_memory.palette_ram[bee_palette], 16 * sizeof(u16));
    return;
  }
  // Rounds to a pixel and limits the result, since converting a float outside the int range is
  // undefined. The negated test also catches NaN and gives -1000000, which as a size ends the
  // drawing below.
  const auto whole = [](float v) {
    const float r = v + 0.5f;
    return !(r > -1e6f) ? -1000000 : r > 1e6f ? 1000000 : static_cast<i32>(r);
  };
  const i32 px = whole(c.scale * x), py = whole(c.scale * y), n = whole(c.scale * size);
  if (c.pixels == nullptr || loaded_rom_set.regions[sprite_region] == nullptr || n <= 0) return;
  // The bitmap stays owned by its cache slot: it must not be freed here, nor kept past the next
  // build for the same state.
  const u32* icon = cards_build_bee_icon(n, collected);
  if (icon == nullptr) return;
  for (i32 i = 0; i < n; ++i) {
    const i32 row = py + i;
    if (row < 0 || row >= c.height) continue;
    for (i32 j = 0; j < n; ++j) {
      const i32 col = px + j;
      if (col < 0 || col >= c.width) continue;
      const u32 v = icon[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)];
      const u32 k = v & 0xFF;
      if (k < 2) continue;
      // Two, three or four opaque samples give an opacity of 127, 191 or 255; pixels with fewer
      // were skipped above.
      const u32 a = 64 * k - 1;
      u32& dst = c.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(col)];
      u32 out = 0;
      for (int ch = 0; ch < 3; ++ch) {
        // The icon has red in its top byte and the canvas has it one byte lower, hence the two
        // different shifts.
        const u32 ic = v >> (24 - 8 * ch) & 0xFF, pc = dst >> (16 - 8 * ch) & 0xFF;
        out |= ((ic * a + pc * (255 - a)) / 255) << (16 - 8 * ch);
      }
      dst = out;
    }
  }
}

// Returns the cached bitmap if size and palette still match, otherwise builds it by averaging four
// samples per pixel. The result is null for a side outside 1 to 4096 or when memory runs out.
const u32* cards_build_bee_icon(i32 n, bool collected) {
  if (n <= 0 || n > 4096) return nullptr;
  BeeIcon& slot = bee_icons[collected ? 1 : 0];
  const u32 hash = bee_palette_hash();
  if (slot.pixels != nullptr && slot.n == n && slot.palette_hash == hash) return slot.pixels;
  std::free(slot.pixels);
  // A failed allocation leaves pixels null, so the next call does not take the slot for a match
  // and tries again.
  slot = BeeIcon{n, hash,
                 static_cast<u32*>(std::malloc(sizeof(u32) * static_cast<std::size_t>(n) * static_cast<std::size_t>(n)))};
  if (slot.pixels == nullptr) return nullptr;
  const u8* gfx = loaded_rom_set.regions[sprite_region];
  const u32 gfx_size = gfx != nullptr ? loaded_rom_set.region_sizes[sprite_region] : 0;
  const u16* palette = board_memory.palette_ram;
  const bool loaded = palette[bee_palette_probe] != 0;
  const float fn = static_cast<float>(n);
  for (i32 i = 0; i < n; ++i)
    for (i32 j = 0; j < n; ++j) {
      u32 r = 0, g = 0, b = 0, k = 0;
      for (u32 l = 0; l < 4; ++l) {
        // The picture is turned by a quarter: icon rows walk the source columns from right to
        // left, and icon columns walk the source rows. Only the middle 26 pixels are used, so at n
        // = 26 row 0 reads column 28 and row 25 reads column 3.
        const i32 sx = std::clamp(
            28 - static_cast<i32>((static_cast<float>(i) + 0.25f + static_cast<float>(l >> 1) * 0.5f) / fn * 26), 0, 31);
        const i32 sy = std::clamp(
            3 + static_cast<i32>((static_cast<float>(j) + 0.25f + static_cast<float>(l & 1) * 0.5f) / fn * 26), 0, 31);
        const u32 v = gfx == nullptr ? 0 : sprite_pixel(gfx, gfx_size, (static_cast<u32>(sy) + bee_first_row) * 32 + static_cast<u32>(sx));
        // Transparent samples are left out of the average, so edges do not darken; k counts the
        // opaque ones.
        if (v == 0) continue;
        const u32 colour = loaded ? video_palette_colour(palette[bee_palette + v]) : v < 12 ? 0xFFC83Cu : 0xC0E000u;
        r += colour >> 16 & 0xFF;
        g += colour >> 8 & 0xFF;
        b += colour & 0xFF;
        ++k;
      }
      if (k > 0) {
        r /= k;
        g /= k;
        b /= k;
      }
      // Turns the colour into a weighted grey, dimmed to 45 percent and raised by 20: white
      // becomes 114 + 20 = 134 and black 20.
      if (!collected) r = g = b = ((g * 59 + b * 11 + r * 30) / 100) * 45 / 100 + 20;
      slot.pixels[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)] =
          r << 24 | g << 16 | b << 8 | k;
    }
  return slot.pixels;
}

void cards_input_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  const CardRect r = cards_draw_frame(c, x, y, w, h, "INPUT", nullptr);
  if (cards_state.background_mode) return;
  const u32 bits = in_game(s) ? s.input_bits : 0;
  // Bits 0 to 3 are up, down, left and right, and up and left win if opposites are set. Bits of 9
  // give dy -1 and dx 1, the top right cell.
  const i32 dy = bits & 1 ? -1 : bits & 2 ? 1 : 0;
  const i32 dx = bits & 4 ? -1 : bits & 8 ? 1 : 0;
  // Centres a block 56.6 wide, where the last circle ends (51 + 5.6), and 14.2 high, three cells
  // at a pitch of 5.
  const float x0 = r.x + (r.w - 56.6f) / 2, y0 = r.y + (r.h - 14.2f) / 2;
  for (i32 gy = -1; gy <= 1; ++gy)
    for (i32 gx = -1; gx <= 1; ++gx) {
      const bool centre = gx == 0 && gy == 0;
      const bool lit = gy == dy && gx == dx && !centre;
      const float cx = x0 + static_cast<float>(gx + 1) * 5, cy = y0 + static_cast<float>(gy + 1) * 5;
      canvas_fill_rounded_rect(c, cx, cy, 4.2f, 4.2f, 0.7f, lit ? 0xFFE08Au : card_rim, 255);
      canvas_fill_rounded_rect(c, cx + 0.3f, cy + 0.3f, 3.6f, 3.6f, 0.5f,
                               lit ? card_gold : centre ? 0x1C3A6Bu : card_well, 255);
    }
  static constexpr const char* letters[3] = {"S", "B", "C"};
  static constexpr float centres[3] = {23.8f, 37.4f, 51.0f};
  for (i32 k = 0; k < 3; ++k) {
    // Bits 4, 5 and 6 belong to the circles from left to right, so 0x50 lights the first and the
    // third.
    const bool pressed = (bits >> (4 + k) & 1) != 0;
    const float bx = x0 + centres[k], by = y0 + 7.1f;
    canvas_fill_circle(c, bx, by, 5.6f, pressed ? 0xFFE08Au : card_rim, 255);
    canvas_fill_circle(c, bx, by, 5.1f, pressed ? card_gold : card_well, 255);
    font_draw_text(c, 1, 5, bx, font_baseline_y(1, 5, by - 2.5f, 5), letters[k],
                   pressed ? 0x1A1206u : in_game(s) ? card_label : card_dim, text_centre);
  }
}

void cards_session_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  const CardRect r = cards_draw_frame(c, x, y, w, h, "SESSION", nullptr);
  if (cards_state.background_mode) return;
  // Play time is counted in frames at 57.55 a second and cut to whole seconds: 214,374 frames are
  // 3,725 seconds, shown as 1:02:05.
  const unsigned long seconds = static_cast<unsigned long>(static_cast<double>(s.run_play_frames) / 57.55);
  char played[32], games[16], credits[16], best[32];
  if (seconds < 3600)
    std::snprintf(played, sizeof played, "%lu:%02lu", seconds / 60, seconds % 60);
  else
    std::snprintf(played, sizeof played, "%lu:%02lu:%02lu", seconds / 3600, seconds / 60 % 60, seconds % 60);
  std::snprintf(games, sizeof games, "%u", s.run_games);
  std::snprintf(credits, sizeof credits, "%u", s.run_credits);
  cards_format_number(best, sizeof best, s.run_best, false);
  const char* labels[4] = {"PLAYED", "GAMES", "CREDITS", "BEST"};
  const char* values[4] = {played, games, credits, best};
  const float half = (r.w - 4) / 2;
  for (i32 i = 0; i < 4; ++i) {
    const float py = r.y + static_cast<float>(i / 2) * 5.8f;
    const float px = r.x + static_cast<float>(i % 2) * (half + 4);
    font_draw_text(c, 0, 3.9f, px, font_baseline_y(0, 3.9f, py, 4.6f), labels[i], card_label, text_left);
    // The value gets what its label leaves of the half column, less a gap of 1.5, and shrinks to
    // fit.
    const float room = half - (font_text_width(0, 3.9f, labels[i]) + 1.5f);
    font_draw_text(c, 0, font_fit_size(0, 4.6f, values[i], room), px + half, font_baseline_y(0, 4.6f, py, 4.6f),
                   values[i], i == 3 && s.run_best != 0 ? card_gold : card_value, text_right);
  }
}
