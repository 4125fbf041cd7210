// The menu's drawing: text in the game's 8x8 font, the settings pages' common
// frame, the main page, the toast and the corner text.
#include <cstdio>
#include <cstring>

#include "board/romset.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "shell/options.h"

namespace {

// Paints the menu into a 240 x 320 frame from the shared menu state, text going glyph by glyph
// through menu_draw_char. menu_draw first runs the pending training start, then gives the bare
// picture, the main page, or the dimmed picture with a panel and the current page on it. On a
// settings page the head, rows, notes and hints follow in that order, the rows giving the y at
// which the notes begin. Drawing also counts down the toast and the training timers, so these run
// in drawn frames, and an extra draw shortens them.
MenuState& m = menu_state;

// The toast's own frame, made once: drawing allocates nothing.
u32 toast_frame[menu_frame_pixels];

i32 text_length(const char* text) { return static_cast<i32>(std::strlen(text)); }

// Plain division would round -3 / 2 to -1; this gives -2, so a text of 33 characters starts at
// column -2 and loses characters at both ends.
i32 floor_half(i32 v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// From pixel x, 8 x scale pixels a character, each glyph under its own bounds.
void draw_at(u32* frame, i32 x, i32 y, const char* text, u32 colour, i32 scale) {
  for (i32 i = 0; text[i] != '\0'; i++) menu_draw_char(frame, x + 8 * scale * i, y, text[i], colour, scale);
}

bool gap_item(i32 item) {
  return item == item_window_size || item == item_save_state || item == item_game_options ||
         item == item_start_training || item == item_main_menu || item == item_hotkey_first ||
         item == item_stick_deadzone;
}

// The extra gap before a row of the settings pages.
bool gap_before(i32 row) {
  const i32 item = m.items[row];
  // Item ids start at 0, so -1 for the first row matches none of the tests below.
  const i32 above = row > 0 ? m.items[row - 1] : -1;
  if (gap_item(item)) return true;
  // Quit stands directly under Main menu without a gap, as the pair already has one above it.
  if (item == item_quit) return above != item_main_menu;
  if (item == item_back) return m.page != page_controls;
  return above == item_training_menu;
}

struct RowSpacing {
  i32 height, gap;
};

// Every page's rows end above its hints (y 272), also while a binding is
// captured: the graphics page's 15 rows take 13 pixels each, the controls
// page's 18 rows 11.
RowSpacing row_spacing() {
  switch (m.page) {
    case page_controls: return {11, 6};
    case page_pause:
      // From 14 rows on, a pixel less per row makes room for the longer list.
      if (!m.main_menu_mode) return {m.item_count < 14 ? 15 : 14, 6};
      return {16, 8};
    case page_game_options: return {11, 8};
    case page_graphics: return {13, 8};
    default: return {16, 8};
  }
}

const char* page_title() {
  switch (m.page) {
    case page_pause: return m.main_menu_mode ? "SETTINGS" : "OPTIONS";
    case page_graphics: return "GRAPHICS";
    case page_game_options: return "GAME OPTIONS";
    case page_cheats: return "CHEATS";
    case page_debug_tools: return "DEBUG TOOLS";
    case page_training: return "TRAINING";
    case page_save_replay: return "REPLAY";
    case page_sound: return "SOUND";
    case page_arcade_settings: return "ARCADE SETTINGS";
    default: return "";
  }
}

void draw_panel(u32* out) {
  // The corners are inclusive, so the four yellow fills give a border two pixels thick, laid over
  // the panel's own edge.
  menu_fill(out, 4, 20, 235, 299, menu_panel);
  menu_fill(out, 4, 20, 235, 21, menu_yellow);
  menu_fill(out, 4, 298, 235, 299, menu_yellow);
  menu_fill(out, 4, 20, 5, 299, menu_yellow);
  menu_fill(out, 234, 20, 235, 299, menu_yellow);
}

void draw_head(u32* out) {
  char line[48];
  // The controls page builds its title here, so page_title has no case for it.
  if (m.page == page_controls) {
    std::snprintf(line, sizeof line, "CONTROLS  < PLAYER %d >", m.controls_player + 1);
    menu_draw_centred_text(out, 32, line, menu_yellow);
    // Subtitles at y 43, as on the information pages: clear of the title above.
    menu_draw_centred_text(out, 43, "KEY / GAMEPAD", menu_grey);
    return;
  }
  menu_draw_centred_text(out, 32, page_title(), menu_yellow);
  if (m.page == page_save_replay) {
    menu_draw_centred_text(out, 48, "DO YOU WANT TO SAVE", menu_white);
    menu_draw_centred_text(out, 60, "THE REPLAY?", menu_white);
  } else if (m.page == page_cheats && m.item_count - 1 > 10) {
    // With 21 items and the cursor on row 12, first is 7 and the line reads "8-17 OF 20".
    const i32 first = menu_cheats_first_row(m.cursor, m.item_count);
    std::snprintf(line, sizeof line, "%d-%d OF %d", first + 1, first + 10, m.item_count - 1);
    menu_draw_centred_text(out, 43, line, menu_grey);
  }
}

// The rows of a settings page; gives y under the last row.
i32 draw_rows(u32* out) {
  const RowSpacing spacing = row_spacing();
  // The save question's two lines stand at y 48 and 60, so its rows start lower.
  i32 y = m.page == page_save_replay ? 88 : 56;
  const bool windowed = m.page == page_cheats;
  const i32 first = windowed ? menu_cheats_first_row(m.cursor, m.item_count) : 0;
  for (i32 row = 0; row < m.item_count; row++) {
    const i32 item = m.items[row];
    // A skipped row leaves y as it is, so the window's rows close up; Back is drawn whatever the
    // scroll position.
    if (windowed && item != item_back && (row < first || row >= first + 10)) continue;
    if (gap_before(row)) y += spacing.gap;
    const bool selected = row == m.cursor;
    if (selected) menu_draw_char(out, 16, y, '>', menu_yellow, 1);
    menu_draw_text(out, 4, y, menu_item_label(item), selected ? menu_yellow : menu_white);
    char value[48];
    // capture_row holds an item id, not a row index, and is negative while no binding is captured.
    if (item == m.capture_row)
      std::snprintf(value, sizeof value, "PRESS...");
    else
      menu_item_value(item, value, sizeof value);
    // Values end at column 27: one of 6 characters starts at 27 + 1 - 6 = 22.
    menu_draw_text_ending(out, 27, y, value, selected ? menu_light_blue : menu_grey);
    y += spacing.height;
  }
  return y;
}

void draw_notes(u32* out, i32 y) {
  switch (m.page) {
    case page_game_options:
    case page_arcade_settings:
      menu_draw_column_centred_text(
          out, y + 2, m.page == page_game_options ? "DIFFICULTY CHANGES ON" : "THESE CHANGE ON",
          menu_yellow);
      menu_draw_column_centred_text(out, y + 12, "F3 RESET OR RESTART", menu_yellow);
      break;
    case page_training:
      if (m.training_start_countdown > 0) menu_draw_text(out, 10, y + 2, "LOADING...", menu_yellow);
      if (m.training_failed_frames > 0) {
        // Counted here because the notice should last a number of drawn frames;
        // run_training_countdown sets it to 180.
        m.training_failed_frames--;
        menu_draw_text(out, 4, y + 2, "COULD NOT GET THERE...", menu_red);
      }
      break;
    case page_cheats:
      menu_draw_column_centred_text(out, y + 2, "HIGH SCORES SAVING DISABLED", menu_red);
      menu_draw_column_centred_text(out, y + 12, "WHILE CHEATS ARE ACTIVE", menu_red);
      break;
    default: break;
  }
}

// The second hint line: a pad's words where the page gives them, else the keys'
// centred by columns.
void draw_back_line(u32* out, i32 pad_column, const char* pad, const char* keys) {
  if (m.pad_in_use) menu_draw_text(out, pad_column, 283, pad, menu_grey);
  else menu_draw_column_centred_text(out, 283, keys, menu_grey);
}

// In a game Escape closes the whole menu, in the main menu it leads to the main
// page; Backspace (or X) is one page back.
const char* back_keys() { return m.main_menu_mode ? "BKSP: BACK   ESC: MAIN MENU" : "BKSP: BACK   ESC: CLOSE"; }

void draw_hints(u32* out) {
  // While a binding is captured these two lines replace the page's own hints, whatever the page.
  if (m.capture_row >= 0) {
    char line[40];
    // Counts down from 6 to 1: 345 / 58 + 1 = 6 at the start, and below 58 frames it stays at 1
    // until the capture ends.
    std::snprintf(line, sizeof line, "PRESS A KEY OR BUTTON  %d", m.capture_frames_left / 58 + 1);
    menu_draw_centred_text(out, 272, line, menu_light_blue);
    // On the hints' second line, apart from the first.
    menu_draw_centred_text(out, 283, "(ESC: NO CHANGE)", menu_grey);
    return;
  }
  const char* choose = menu_hint("A: CHOOSE   <>: CHANGE", "ENTER: CHOOSE  <>: CHANGE");
  switch (m.page) {
    case page_pause:
      menu_draw_text(out, 4, 272, choose, menu_grey);
      menu_draw_column_centred_text(
          out, 283, m.main_menu_mode ? menu_hint("B: BACK", "ESC: BACK") : menu_hint("B / VIEW: CLOSE", "ESC: CLOSE"),
          menu_grey);
      break;
    case page_graphics: case page_game_options: case page_cheats: case page_training:
    case page_sound: case page_arcade_settings:
      menu_draw_text(out, 4, 272, choose, menu_grey);
      draw_back_line(out, 11, "B: BACK", back_keys());
      break;
    case page_save_replay:
      menu_draw_text(out, 10, 272, menu_hint("A: CHOOSE", "ENTER: CHOOSE"), menu_grey);
      draw_back_line(out, 12, "B: NO", "ESC: NO");
      break;
    case page_controls:
      if (m.pad_in_use) {
        menu_draw_centred_text(out, 288, "A:CHANGE <>:PLAYER B:BACK", menu_grey);
      } else {
        // The keys' words take the two lines the other pages' hints do.
        menu_draw_text(out, 4, 272, "ENTER: CHANGE  <>: PLAYER", menu_grey);
        menu_draw_column_centred_text(out, 283, back_keys(), menu_grey);
      }
      break;
    default: break;
  }
}

// The training start waits two drawn frames; true when the menu closed into the game.
bool run_training_countdown() {
  // A countdown of 2 drops to 1 on the first draw, which still shows LOADING, and reaches 0 on the
  // second, which starts the training. At 0 or below nothing is pending.
  if (m.training_start_countdown <= 0 || --m.training_start_countdown > 0) return false;
  // A host without the callback counts as a failed start, like one whose callback gives false: the
  // menu stays open and shows the notice.
  if (m.host.start_training != nullptr && m.host.start_training()) {
    menu_close();
    return true;
  }
  m.training_failed_frames = 180;
  return false;
}

}  // namespace

const char* menu_hint(const char* pad, const char* keys) { return m.pad_in_use ? pad : keys; }

u32 menu_pen_shade(u32 colour, u32 pen) {
  static const u32 percent[15] = {100, 92, 84, 76, 68, 60, 60, 60, 60, 60, 60, 60, 60, 60};
  // Pen 15 must leave before the table is read, and pen 0 must not come in at all, since pen - 1
  // would wrap; menu_draw_char skips it.
  if (pen == 15) return menu_pen_15;
  const u32 p = percent[pen - 1];
  // Yellow 0xFFC83C at pen 3 (84 %) gives 214, 168 and 50, that is 0xD6A832.
  const u32 r = ((colour >> 16) & 0xFF) * p / 100, g = ((colour >> 8) & 0xFF) * p / 100,
            b = (colour & 0xFF) * p / 100;
  return (r << 16) | (g << 8) | b;
}

void menu_draw_char(u32* frame, i32 x, i32 y, char c, u32 colour, i32 scale) {
  const u8* font = loaded_rom_set.regions[4];
  if (font == nullptr) return;
  // The unsigned value: a byte of 0x80 or above (a cheat file's label) is no glyph.
  u32 code = static_cast<unsigned char>(c);
  // Small letters are drawn with the capitals' glyphs.
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  // A space draws nothing but still takes its cell, since the callers work out x from the
  // character's index.
  if (code < 33 || code > 127) return;
  // A glyph that would cross an edge is dropped whole, so the writes below need no bounds test of
  // their own.
  if (x < 0 || y < 0 || x + 8 * scale > menu_frame_width || y + 8 * scale > menu_frame_height)
    return;
  // A glyph takes 32 bytes and the first belongs to the space: 'A' (65) starts at 33 x 32 = 1056.
  const u32 offset = (code - 32) * 32;
  if (offset + 32 > loaded_rom_set.region_sizes[4]) return;
  const u8* glyph = font + offset;
  // Turned a quarter turn: tile row r is column x + r, tile column k is row y + 7 - k.
  for (i32 r = 0; r < 8; r++) {
    for (i32 k = 0; k < 8; k++) {
      // Four bits a pixel, the high half first: k = 5 reads the low half of byte 4r + 2.
      const u8 pair = glyph[4 * r + k / 2];
      const u32 pen = (k & 1) == 0 ? pair >> 4 : pair & 0xF;
      // Pen 0 is transparent: what lies beneath shows through.
      if (pen == 0) continue;
      const u32 shade = menu_pen_shade(colour, pen);
      const i32 px = x + r * scale, py = y + (7 - k) * scale;
      for (i32 dy = 0; dy < scale; dy++)
        for (i32 dx = 0; dx < scale; dx++) frame[(py + dy) * menu_frame_width + px + dx] = shade;
    }
  }
}

void menu_draw_text(u32* frame, i32 column, i32 y, const char* text, u32 colour) {
  for (i32 i = 0; text[i] != '\0'; i++) {
    const i32 col = column + i;
    // Columns only grow from here, so nothing further can fit; negative ones are passed over one
    // by one, which lets a text that starts left of the frame show its tail.
    if (col >= menu_columns) break;
    if (col >= 0) menu_draw_char(frame, 8 * col, y, text[i], colour, 1);
  }
}

void menu_draw_centred_text(u32* frame, i32 y, const char* text, u32 colour) {
  // Half a column is possible here: 25 characters start at x = 20, while centring by columns would
  // give column 2, x = 16.
  draw_at(frame, 4 * (menu_columns - text_length(text)), y, text, colour, 1);
}

void menu_draw_column_centred_text(u32* frame, i32 y, const char* text, u32 colour) {
  menu_draw_text(frame, floor_half(menu_columns - text_length(text)), y, text, colour);
}

void menu_draw_text_ending(u32* frame, i32 last_column, i32 y, const char* text, u32 colour) {
  menu_draw_text(frame, last_column + 1 - text_length(text), y, text, colour);
}

void menu_fill(u32* frame, i32 x0, i32 y0, i32 x1, i32 y1, u32 colour) {
  // A rectangle wholly outside ends up with its first edge past its last, and the loops then draw
  // nothing.
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > menu_frame_width - 1) x1 = menu_frame_width - 1;
  if (y1 > menu_frame_height - 1) y1 = menu_frame_height - 1;
  for (i32 y = y0; y <= y1; y++)
    for (i32 x = x0; x <= x1; x++) frame[y * menu_frame_width + x] = colour;
}

void menu_draw_item_list(u32* frame, i32 y) {
  for (i32 row = 0; row < m.item_count; row++, y += 12) {
    const bool selected = row == m.cursor;
    if (selected) menu_draw_char(frame, 16, y, '>', menu_yellow, 1);
    menu_draw_text(frame, 4, y, menu_item_label(m.items[row]), selected ? menu_yellow : menu_white);
  }
}

void menu_dim_picture(const u32* picture, u32* out) {
  // c x 30 / 100 = (c x 19661) >> 16 for every c of 0..255; the loop has no
  // branch, so the compiler takes it several pixels at a time.
  for (i32 i = 0; i < menu_frame_pixels; i++) {
    const u32 p = picture[i];
    // 19661 lies just above 0.3 x 65536, so exact products do not fall one short: 10 gives 3,
    // where 19660 would give 2.
    const u32 r = (((p >> 16) & 0xFF) * 19661) >> 16, g = (((p >> 8) & 0xFF) * 19661) >> 16,
              b = ((p & 0xFF) * 19661) >> 16;
    out[i] = (r << 16) | (g << 8) | b;
  }
}

i32 menu_cheats_first_row(i32 cursor, i32 item_count) {
  // On Back the window stays where the last cheat puts it.
  const i32 c = cursor == item_count - 1 ? item_count - 2 : cursor;
  // Five rows are kept above the cursor until the list's end stops the scroll: with 21 items and
  // the cursor on 19, 14 is cut to 10, showing rows 10..19. Lists of ten cheats or fewer give 0.
  i32 first = c - 5;
  if (first > item_count - 11) first = item_count - 11;
  return first < 0 ? 0 : first;
}

void menu_draw_main_page(u32* out) {
  for (i32 y = 0; y < menu_frame_height; y++) {
    // The products wrap in 32 bits, which is why the coordinates are made unsigned first. The
    // stars depend on x and y alone, so they stand still from frame to frame.
    const u32 a = static_cast<u32>(y) * 0x127409Fu;
    // The blue falls from 48 at the top to 48 - 39 = 9 at the bottom, with red and green at a
    // third of it.
    const u32 v = static_cast<u32>(48 - y / 8);
    const u32 gradient = ((v / 3) << 16) | ((v / 3) << 8) | v;
    for (i32 x = 0; x < menu_frame_width; x++) {
      const u32 b = static_cast<u32>(x) * 0x466F45Du;
      out[y * menu_frame_width + x] = (a ^ b) % 997 == 0 ? menu_star : gradient;
    }
  }
  // The shadow goes first, three pixels right and down: one font pixel at this scale. Eight
  // letters are 192 pixels wide, so x = 24 centres the title.
  draw_at(out, 27, 63, "KORVALIS", menu_title_shadow, 3);
  draw_at(out, 24, 60, "KORVALIS", menu_yellow, 3);
  // Without the host's callback, or with a version other than 1, the US line is shown.
  const bool japan = m.host.game_version != nullptr && m.host.game_version() == 1;
  menu_draw_centred_text(out, 96, japan ? "ARCADE  JAPANESE VERSION" : "ARCADE  US VERSION",
                         menu_grey);
  // Eight rows 19 apart put the last at y 261, clear of the message line at 272; a ninth would
  // land on 280, so longer lists close up to 16.
  const i32 step = m.item_count > 8 ? 16 : 19;
  for (i32 row = 0; row < m.item_count; row++) {
    const char* label = menu_item_label(m.items[row]);
    const i32 length = text_length(label), x0 = 4 * (menu_columns - length), y = 128 + step * row;
    u32 colour = m.items[row] == item_update ? menu_light_blue : menu_white;
    if (row == m.cursor) {
      colour = menu_yellow;
      // One blank cell is left between the label and the mark on either side.
      menu_draw_char(out, x0 - 16, y, '>', menu_yellow, 1);
      menu_draw_char(out, x0 + 8 * (length + 1), y, '<', menu_yellow, 1);
    }
    draw_at(out, x0, y, label, colour, 1);
  }
  // The notice itself belongs to the training page; counting here lets it run out while the main
  // page is up.
  if (m.training_failed_frames > 0) m.training_failed_frames--;
  if (m.toast.frames_left > 0) {
    menu_draw_centred_text(out, 272, m.toast.text, menu_light_blue);
    // This is the same counter menu_draw_toast_over lowers: drawing the toast both ways in one
    // frame would halve its time.
    m.toast.frames_left--;
  }
  menu_draw_centred_text(out, 296, menu_hint("A: CHOOSE", "ENTER: CHOOSE"), menu_grey);
  char version[24];
  std::snprintf(version, sizeof version, "V%s", shell_program_version);
  menu_draw_text_ending(out, 28, 308, version, menu_version_grey);
}

void menu_draw(const u32* picture, u32* out) {
  // The countdown runs before the open test, so a start that closes the menu gives the bare game
  // picture in this same frame.
  if (run_training_countdown() || !m.open) {
    std::memcpy(out, picture, sizeof(u32) * menu_frame_pixels);
    return;
  }
  // The main page fills the whole frame itself, so the picture is neither dimmed nor copied.
  if (m.page == page_main) return menu_draw_main_page(out);
  menu_dim_picture(picture, out);
  draw_panel(out);
  switch (m.page) {
    case page_achievements: return menu_draw_achievements_page(out);
    case page_statistics: return menu_draw_statistics_page(out);
    case page_replays: return menu_draw_replays_page(out);
    case page_replay: case page_rename_replay: case page_delete_replay:
      return menu_draw_replay_page(out);
    case page_update: return menu_draw_update_page(out);
    default: break;
  }
  draw_head(out);
  draw_notes(out, draw_rows(out));
  draw_hints(out);
}

void menu_show_toast(const char* text) {
  std::fprintf(stderr, "toast: %s\n", text != nullptr ? text : "");
  // Cut to 30 characters, the width of one text line; null counts as an empty text. A new toast
  // replaces the one showing and starts its 100 frames afresh.
  std::snprintf(m.toast.text, sizeof m.toast.text, "%s", text != nullptr ? text : "");
  m.toast.frames_left = menu_toast_frames;
}

bool menu_toast_shows() { return m.toast.frames_left > 0; }

void menu_draw_toast_over(u32* picture) {
  if (m.toast.frames_left <= 0) return;
  m.toast.frames_left--;
  const i32 length = text_length(m.toast.text), col = floor_half(menu_columns - length);
  // Ten characters start at column 10 and take x 80..159; the black box spans 74..165, six pixels
  // more on both sides. At full width the box passes the frame's edges and menu_fill clips it.
  menu_fill(picture, 8 * col - 6, 37, 8 * (col + length) + 5, 50, 0);
  menu_draw_text(picture, col, 40, m.toast.text, menu_yellow);
}

const u32* menu_draw_toast(const u32* picture) {
  if (!menu_toast_shows()) return picture;
  // The caller's picture stays unchanged. The result is a shared buffer that the next toast
  // overwrites, so it must be used before then and not freed.
  std::memcpy(toast_frame, picture, sizeof toast_frame);
  menu_draw_toast_over(toast_frame);
  return toast_frame;
}

void menu_draw_corner_lines(u32* picture, const char* const* lines, int count) {
  if (count <= 0) return;
  // The widest line sets the box, and the lines share its left edge.
  i32 width = 0;
  for (i32 i = 0; i < count; i++) {
    const i32 length = text_length(lines[i]);
    if (length > width) width = length;
  }
  if (width > menu_columns) width = menu_columns;
  // The box sits in the bottom right corner: two lines, the wider of 10 characters, fill x
  // 156..239 and y 296..319, with text from x 158 at y 298 and 308.
  menu_fill(picture, 236 - 8 * width, 316 - 10 * count, 239, 319, 0);
  for (i32 i = 0; i < count; i++) {
    const i32 x = 238 - 8 * width, y = 318 - 10 * (count - i);
    // The first line stands out as the heading.
    const u32 colour = i == 0 ? menu_yellow : menu_white;
    for (i32 c = 0; c < width && lines[i][c] != '\0'; c++)
      menu_draw_char(picture, x + 8 * c, y, lines[i][c], colour, 1);
  }
}
