// The menu's information pages: achievements, statistics, the replays and one
// replay's pages, and the update page.
#include <cstdio>
#include <cstring>

#include "frontend/menu.h"
#include "shell/options.h"
#include "updater/updater.h"

namespace {

// Shared with the rest of the menu. The pages here only read it, so drawing a frame leaves the
// cursor, the items and the rename text as they were.
MenuState& m = menu_state;

// Fourteen rows from here end with one at y 212, which leaves room for details at 230. Seventeen
// rows end at 248, still above the hints at 272.
constexpr i32 rows_top = 56;
constexpr i32 row_step = 12;

bool on_row(i32 row) { return row == m.cursor; }

// The BACK row, or the cursor mark of a row; both on every scrolled page.
void draw_row_start(u32* frame, i32 row, i32 y) {
  // This x is in pixels, while the text calls take a character column.
  if (on_row(row)) menu_draw_char(frame, 16, y, '>', menu_yellow, 1);
  if (m.items[row] == item_back) menu_draw_text(frame, 4, y, "BACK", on_row(row) ? menu_yellow : menu_white);
}

// The hints in the words of what the player last used, a pad or the keys.
void draw_back_hints(u32* frame, const char* first, i32 first_column) {
  menu_draw_text(frame, first_column, 272, first, menu_grey);
  menu_draw_text(frame, 11, 283, menu_hint("B: BACK", "BKSP: BACK"), menu_grey);
}

// The characters from an index, or an empty text when the text is shorter.
const char* text_from(const char* text, u32 index) {
  // An index equal to the length is allowed: it points at the terminator and so gives an empty
  // text.
  return std::strlen(text) >= index ? text + index : "";
}

// Null when the selected index lies outside the list. The replay page then leaves out the date,
// score and details and still draws its title and choices.
const ReplayListEntry* selected_entry() {
  if (m.selected_replay < 0 || m.selected_replay >= m.replay_count) return nullptr;
  return &m.replay_entries[m.selected_replay];
}

// Whether an achievement is earned is read from its date: a null date means not yet. An earned one
// gets a solid square of 7 by 7 pixels. The others get a dark square whose inside is filled again
// with the panel colour, leaving an outline one pixel wide. The order of the two fills matters.
void draw_achievement_row(u32* frame, i32 index, bool selected, i32 y) {
  const bool earned = achv_earned_date(index) != nullptr;
  if (earned) {
    menu_fill(frame, 32, y, 38, y + 6, menu_yellow);
  } else {
    menu_fill(frame, 32, y, 38, y + 6, menu_dark);
    menu_fill(frame, 33, y + 1, 37, y + 5, menu_panel);
  }
  menu_draw_text(frame, 6, y, achv_title(index),
                 selected ? menu_yellow : earned ? menu_white : menu_grey);
}

void draw_statistic_row(u32* frame, i32 index, bool selected, i32 y) {
  // A row without a value is a heading. It is yellow whether or not the cursor is on it, and
  // nothing is drawn at the right.
  const char* value = stats_row_value(index);
  if (value == nullptr) {
    menu_draw_text(frame, 4, y, stats_row_label(index), menu_yellow);
    return;
  }
  menu_draw_text(frame, 4, y, stats_row_label(index), selected ? menu_yellow : menu_white);
  menu_draw_text_ending(frame, 28, y, value, selected ? menu_yellow : menu_light_blue);
}

void draw_replay_row(u32* frame, i32 index, bool selected, i32 y) {
  const ReplayListEntry& e = m.replay_entries[index];
  char text[48];
  menu_replay_row_text(e, text, sizeof text);
  menu_draw_text(frame, 4, y, text, selected ? menu_yellow : menu_white);
  // The buffer is used again for the score, which is possible because the row's text has already
  // been drawn.
  std::snprintf(text, sizeof text, "%u", e.score);
  menu_draw_text_ending(frame, 28, y, text, selected ? menu_yellow : menu_light_blue);
}

// Rows first.. of a scrolled page, at most shown of them; item ids base..limit - 1
// are drawn by draw_item with their index.
void draw_window(u32* frame, i32 first, i32 shown, i32 base, i32 limit,
                 void (*draw_item)(u32*, i32, bool, i32)) {
  // Stops at the end of the list or of the window, whichever comes first, so a short list leaves
  // the lower rows empty.
  for (i32 row = first; row < m.item_count && row < first + shown; row++) {
    // Places a row by its distance from the first visible one: with first 5, row 7 is drawn at 56
    // + 12 * 2 = 80.
    const i32 y = rows_top + row_step * (row - first);
    draw_row_start(frame, row, y);
    // Items outside the page's id range, such as BACK, get only what draw_row_start drew.
    if (m.items[row] >= base && m.items[row] < limit)
      draw_item(frame, m.items[row] - base, on_row(row), y);
  }
}

// The item id under the cursor, or -1 when the cursor is outside the list, so the items are not
// read out of bounds.
i32 current_item() { return m.cursor >= 0 && m.cursor < m.item_count ? m.items[m.cursor] : -1; }

// Everything hangs from y0, the last line of the page's head, so the box moves down 12 pixels when
// the replay has a given name. It draws its own hints in place of draw_back_hints, because B and
// ESC cancel here.
void draw_rename_box(u32* frame, i32 y0) {
  menu_draw_centred_text(frame, y0 + 60, "ITS NAME", menu_grey);
  menu_fill(frame, 52, y0 + 70, 187, y0 + 85, menu_dark);
  menu_fill(frame, 53, y0 + 71, 186, y0 + 84, menu_panel);
  // Letters stand 8 pixels apart from x 56. The box's inside ends at 186, which holds 16 of them,
  // the last ending at 183.
  for (i32 i = 0; m.rename_text[i] != '\0'; i++)
    menu_draw_char(frame, 56 + 8 * i, y0 + 74, m.rename_text[i], menu_white, 1);
  // Bit 4 of the frame counter makes the underline blink: 16 frames shown, 16 hidden.
  if ((m.frame_counter & 16) == 0) {
    const i32 c = m.rename_cursor;
    // Both corners of a fill are included, so equal y values give a line one pixel high. For
    // cursor 3 it runs from x 80 to 86.
    menu_fill(frame, 56 + 8 * c, y0 + 83, 62 + 8 * c, y0 + 83, menu_yellow);
  }
  menu_draw_centred_text(frame, y0 + 96, "UP / DOWN: A LETTER", menu_grey);
  menu_draw_centred_text(frame, y0 + 107, "OR TYPE IT", menu_grey);
  menu_draw_text(frame, 3, 272, "A/ENTER: OK  X/BKSP: DEL", menu_grey);
  menu_draw_text(frame, 8, 283, "B/ESC: CANCEL", menu_grey);
}

}  // namespace

// Keeps the cursor on the eighth of 14 visible rows, except near the ends. With 40 items, cursor
// 20 gives 13, and cursor 38 gives 26, so rows 26 to 39 show. With 10 items the second limit is
// -4, which becomes 0. The 14 must match the count the achievements page gives draw_window.
i32 menu_achievements_first_row(i32 cursor, i32 item_count) {
  if (cursor < 7) return 0;
  const i32 first = cursor - 7 < item_count - 14 ? cursor - 7 : item_count - 14;
  return first < 0 ? 0 : first;
}

// For a window of 17 rows; a list of up to 17 does not scroll. With 30 items, cursor 12 gives 4
// and cursor 25 gives 13, which shows rows 13 to 29.
i32 menu_statistics_first_row(i32 cursor, i32 item_count) {
  if (item_count < 18 || cursor < 8) return 0;
  return cursor > item_count - 8 ? item_count - 17 : cursor - 8;
}

// For a window of 14 rows. With 20 items, cursor 10 gives 3; cursors 13 to 19 all give 6, so the
// last 14 rows stay in place while the cursor moves down them.
i32 menu_replays_first_row(i32 cursor, i32 item_count) {
  if (item_count < 15 || cursor < 7) return 0;
  return cursor > item_count - 7 ? item_count - 14 : cursor - 7;
}

void menu_draw_achievements_page(u32* frame) {
  char line[48];
  menu_draw_centred_text(frame, 32, "ACHIEVEMENTS", menu_yellow);
  std::snprintf(line, sizeof line, "UNLOCKED %d / %d", achv_earned_count(), achv_count());
  menu_draw_column_centred_text(frame, 43, line, menu_grey);
  // An item id less item_achievement_first is the achievement's index. The range ends where the
  // statistic ids begin, so the order of these id blocks must be kept.
  draw_window(frame, menu_achievements_first_row(m.cursor, m.item_count), 14,
              item_achievement_first, item_statistic_first, draw_achievement_row);
  const i32 item = current_item();
  // The description and date follow the cursor; on BACK both lines stay empty.
  if (item >= item_achievement_first && item < item_statistic_first) {
    const i32 index = item - item_achievement_first;
    menu_draw_column_centred_text(frame, 230, achv_description(index), menu_light_blue);
    if (const char* date = achv_earned_date(index)) {
      std::snprintf(line, sizeof line, "EARNED %s", date);
      menu_draw_column_centred_text(frame, 242, line, menu_green);
    } else {
      menu_draw_column_centred_text(frame, 242, "NOT YET", menu_grey);
    }
  }
  draw_back_hints(frame, "UP / DOWN: SCROLL", 6);
}

void menu_draw_statistics_page(u32* frame) {
  menu_draw_centred_text(frame, 32, "STATISTICS", menu_yellow);
  menu_draw_centred_text(frame, 43, "ARCADE GAMES ONLY", menu_grey);
  // No details are drawn under this list, which is why it can show 17 rows where the other two
  // lists show 14.
  draw_window(frame, menu_statistics_first_row(m.cursor, m.item_count), 17, item_statistic_first,
              item_replay_first, draw_statistic_row);
  draw_back_hints(frame, "UP / DOWN: SCROLL", 6);
}

void menu_draw_replays_page(u32* frame) {
  char line[32];
  menu_draw_centred_text(frame, 32, "REPLAYS", menu_yellow);
  // Files of the folder that were left out are counted where they show: in the
  // head when nothing is listed, else under the details.
  char left_out[32];
  std::snprintf(left_out, sizeof left_out, "%d LEFT OUT: SEE THE LOG", m.replay_left_out);
  // The unreadable folder is tested first, so that a count of 0 is not then reported as no replays
  // yet.
  if (m.replay_folder_unreadable)
    std::snprintf(line, sizeof line, "%s", "CANNOT BE READ: SEE THE LOG");
  else if (m.replay_count == 0)
    std::snprintf(line, sizeof line, "%s", m.replay_left_out > 0 ? left_out : "NONE YET: PLAY A GAME");
  else
    std::snprintf(line, sizeof line, "%d SAVED", m.replay_count);
  menu_draw_centred_text(frame, 43, line, menu_grey);
  // With an empty list this count is already in the head, so it is drawn here only when something
  // is listed.
  if (m.replay_count > 0 && m.replay_left_out > 0) menu_draw_centred_text(frame, 256, left_out, menu_grey);
  draw_window(frame, menu_replays_first_row(m.cursor, m.item_count), 14, item_replay_first,
              item_replay_first + m.replay_count, draw_replay_row);
  const i32 item = current_item();
  // The upper limit follows the replay count, so the index taken from the item stays within the
  // listed entries.
  if (item >= item_replay_first && item < item_replay_first + m.replay_count)
    menu_draw_replay_details(frame, &m.replay_entries[item - item_replay_first], 230);
  draw_back_hints(frame, menu_hint("A: CHOOSE", "ENTER: CHOOSE"), 10);
}

// An unnamed replay shows characters 5 to 9 and 11 to 15 of its date. With the space between them
// that makes 11 characters, the same width to which a given name is cut or padded, so the kind
// letter and area line up in both forms.
void menu_replay_row_text(const ReplayListEntry& e, char* out, u32 size) {
  const char kind = e.training ? 'T' : 'A';
  if (e.given_name[0] == '\0')
    std::snprintf(out, size, "%.5s %.5s %c%d", text_from(e.date, 5), text_from(e.date, 11), kind,
                  e.area);
  else
    std::snprintf(out, size, "%-11.11s %c%d", e.given_name, kind, e.area);
}

// The size holds for both lines, so the two buffers must be equally long.
void menu_replay_details_text(const ReplayListEntry& e, char* line1, char* line2, u32 size) {
  static const char* const difficulties[4] = {"NORMAL", "EASY", "HARD", "V.HARD"};
  // A frame is 17,376 microseconds; the product leaves 32 bits past about 72 minutes.
  const u64 seconds = u64{e.length} * 17376 / 1000000;
  // The remainder by 3 keeps the letter within A to C, and the mask keeps the difficulty within
  // the table. A length of 10,000 frames is 173 whole seconds and prints as 2:53.
  std::snprintf(line1, size, "TYPE %c  %s  %lu:%02lu", 'A' + e.ship % 3, difficulties[e.difficulty & 3],
                static_cast<unsigned long>(seconds / 60), static_cast<unsigned long>(seconds % 60));
  const bool japan = e.game_version == 1;
  if (e.training)
    std::snprintf(line2, size, "%sTRAINING: %s", japan ? "JPN " : "", e.place);
  else
    std::snprintf(line2, size, "%s%s", japan ? "JAPAN: " : "",
                  e.cleared ? "ALL CLEAR" : e.ended ? "GAME OVER" : "QUIT");
}

// The entry must not be null; both callers here check that first. The second line stands 12 pixels
// under the first.
void menu_draw_replay_details(u32* frame, const ReplayListEntry* entry, i32 y) {
  char line1[64], line2[64];
  menu_replay_details_text(*entry, line1, line2, sizeof line1);
  menu_draw_centred_text(frame, y, line1, menu_light_blue);
  menu_draw_centred_text(frame, y + 12, line2, menu_grey);
}

// Serves three pages, told apart by m.page: the replay's choices, renaming and deleting. They
// share the head with date, name, score and details.
void menu_draw_replay_page(u32* frame) {
  const char* title = m.page == page_rename_replay   ? "RENAME REPLAY"
                      : m.page == page_delete_replay ? "DELETE REPLAY"
                                                     : "REPLAY";
  menu_draw_centred_text(frame, 32, title, menu_yellow);
  const ReplayListEntry* e = selected_entry();
  // y0 is the last line of the head, and what follows is placed from it. Without a name the score
  // is at 60 and the choices at 114; with one they move to 72 and 126.
  i32 y0 = 48;
  if (e != nullptr) {
    menu_draw_centred_text(frame, 48, e->date, menu_white);
    if (e->given_name[0] != '\0') {
      menu_draw_centred_text(frame, 60, e->given_name, menu_yellow);
      y0 = 60;
    }
    char line[32];
    std::snprintf(line, sizeof line, "SCORE %u", e->score);
    menu_draw_centred_text(frame, y0 + 12, line, menu_light_blue);
    menu_draw_replay_details(frame, e, y0 + 24);
  }
  // Returns early because the rename box has its own hints and no item list.
  if (m.page == page_rename_replay) return draw_rename_box(frame, y0);
  if (m.page == page_delete_replay) {
    menu_draw_centred_text(frame, y0 + 60, "DELETE THIS REPLAY?", menu_red);
    menu_draw_centred_text(frame, y0 + 72, "(ITS FILE IS REMOVED)", menu_grey);
    menu_draw_item_list(frame, y0 + 90);
  } else {
    menu_draw_item_list(frame, y0 + 66);
  }
  draw_back_hints(frame, menu_hint("A: CHOOSE", "ENTER: CHOOSE"), 10);
}

// Wraps a message to at most 6 lines of 26 characters and returns how many were filled. Text
// beyond the sixth line is dropped, lines past the count are not written, and an empty message
// gives 0.
i32 menu_message_lines(const char* message, char lines[6][27]) {
  i32 count = 0;
  const char* rest = message;
  while (*rest != '\0' && count < 6) {
    const i32 length = static_cast<i32>(std::strlen(rest));
    i32 take = length;
    if (length > 26) {
      take = 26;
      // Looks back from index 26, not 25, because a space just after 26 letters still allows a
      // full line: COULD NOT REACH THE SERVER TODAY breaks before TODAY. Index 0 is left out so
      // that a line is never empty. A word with no space in reach is cut at 26.
      for (i32 j = 26; j >= 1; j--) {
        if (rest[j] == ' ') {
          take = j;
          break;
        }
      }
    }
    for (i32 i = 0; i < take; i++) {
      const unsigned char c = static_cast<unsigned char>(rest[i]);
      lines[count][i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    lines[count++][take] = '\0';
    rest += take;
    // The spaces at a break are skipped, so the next line does not start with one.
    if (take < length)
      while (*rest == ' ') rest++;
  }
  return count;
}

void menu_draw_progress_bar(u32* frame, i32 progress) {
  menu_fill(frame, 32, 92, 207, 99, menu_dark);
  // The bar is 176 pixels wide, from 32 to 207, and progress is expected within 0 to 100. At 50
  // the end is 120 and pixels 32 to 119 are filled. At 0 the end is 32 and there is nothing to
  // fill.
  const i32 end = 32 + progress * 176 / 100;
  if (end > 32) menu_fill(frame, 32, 92, end - 1, 99, menu_yellow);
}

void menu_draw_update_page(u32* frame) {
  char line[48];
  menu_draw_centred_text(frame, 32, "UPDATE", menu_yellow);
  std::snprintf(line, sizeof line, "V%s  >  V%s", shell_program_version, updater_latest_version());
  menu_draw_centred_text(frame, 48, line, menu_white);
  // Read once, so that all the branches below judge the same state.
  const i32 state = menu_updater_state();
  if (state == updater_update_available) {
    menu_draw_centred_text(frame, 72, "DOWNLOAD AND INSTALL IT?", menu_white);
    menu_draw_centred_text(frame, 88, "THE GAME STARTS AGAIN", menu_grey);
    menu_draw_centred_text(frame, 104, "SETTINGS, SCORES, REPLAYS", menu_grey);
    menu_draw_centred_text(frame, 116, "AND THE ROM ARE KEPT", menu_grey);
    menu_draw_centred_text(frame, 132, "(NOTES: GITHUB RELEASES)", menu_grey);
  } else if (state == updater_downloading || state == updater_ready_to_install) {
    // While installing there is no figure to ask for, so the bar is shown full.
    const i32 progress = state == updater_downloading ? updater_progress() : 100;
    if (state == updater_downloading)
      std::snprintf(line, sizeof line, "DOWNLOADING  %d%%", progress);
    else
      std::snprintf(line, sizeof line, "INSTALLING...");
    menu_draw_centred_text(frame, 72, line, menu_light_blue);
    menu_draw_progress_bar(frame, progress);
  } else if (state == updater_failed) {
    menu_draw_centred_text(frame, 72, "IT DID NOT WORK:", menu_red);
    char lines[6][27];
    const i32 count = menu_message_lines(updater_message(), lines);
    // Six lines end at y 148, above the item list at 168.
    for (i32 i = 0; i < count; i++) menu_draw_centred_text(frame, 88 + 12 * i, lines[i], menu_white);
  }
  menu_draw_item_list(frame, 168);
  draw_back_hints(frame, menu_hint("A: CHOOSE", "ENTER: CHOOSE"), 10);
}
