// The menu's behaviour: opening and closing, events and held pad directions,
// choosing, value steps, binding capture, the rename wheel and the per-frame tick.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/uisound.h"
#include "updater/updater.h"

namespace {

// Null until menu_set_pad_direction_source is called; tick_pad_directions then falls back to
// input_pad_menu_direction.
MenuPadDirectionSource pad_direction_source;
MenuDisplayCountSource display_count_source;

constexpr char rename_alphabet[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
// Counts the space, 26 letters, 10 digits and the hyphen but not the string's terminator, so the
// wheel's modulo can never land on the zero byte.
constexpr i32 rename_alphabet_size = 38;
// The longest name in characters. The text buffer needs one more byte for the terminator, and the
// rename cursor stops at index 15.
constexpr i32 rename_max = 16;

MenuState& m = menu_state;

// Gives -1 for an empty list or a cursor outside it, so callers need no range check of their own
// before using the item.
i32 current_item() { return m.cursor >= 0 && m.cursor < m.item_count ? m.items[m.cursor] : -1; }

// Host actions are optional: a null one is skipped here, and counts as false in test below.
void call(void (*f)()) {
  if (f != nullptr) f();
}
bool test(bool (*f)()) { return f != nullptr && f(); }

// The page built with the cursor on the item (on the last row when absent).
void go_to(i32 page, i32 cursor_item) {
  m.page = page;
  m.cursor = 0;
  // The rows are built for m.page, so the page has to be set before this call and the cursor
  // placed after it. A cursor_item of -1 leaves the cursor on the first row.
  menu_build_items();
  if (cursor_item >= 0) menu_cursor_on(cursor_item);
}

void read_replays() {
  m.replay_count = replay_list(m.replay_entries, menu_max_replays);
  // The count is held between 0 and the array size because later code checks a replay index
  // against replay_count alone before reading replay_entries.
  if (m.replay_count < 0) m.replay_count = 0;
  if (m.replay_count > menu_max_replays) m.replay_count = menu_max_replays;
  m.replay_left_out = replay_left_out();
  m.replay_folder_unreadable = replay_folder_unreadable();
}

// The answer is handled in menu_choose: then 1 leaves the game for the main menu, 2 leaves it for
// the training page, and any other value just closes the menu.
void open_save_question(i32 then) {
  m.open = true;
  // A capture still waiting would take every event, so it is dropped before the question is shown.
  m.capture_row = -1;
  // With the last direction cleared, one still held on the pad counts as a new press at the next
  // tick.
  m.pad_nav_last = 0;
  m.page = page_save_replay;
  m.cursor = 0;
  menu_build_items();
  m.save_question_then = then;
}

// Every setting change goes into both records: the live one and the file's.
template <class F>
void change_both(F change) {
  // The live record must exist, while the file's record may be null or the same object. The change
  // can run twice, so it must give the same result each time: callers work out the new value first
  // and only assign it inside.
  change(*m.host.settings);
  if (m.host.saved_settings != nullptr && m.host.saved_settings != m.host.settings)
    change(*m.host.saved_settings);
}
template <class T>
void set_both(T SettingsRecord::*field, T value) {
  // The value is taken as a copy before either record is written, so both end up equal even if
  // they differed before.
  change_both([&](SettingsRecord& s) { s.*field = value; });
}

// Expects a step of -1 or 1 over the values 0 to n - 1. With n = 3, stepping up from 2 gives 0
// when wrapping and stays at 2 otherwise.
i32 step_generic(i32 v, i32 n, i32 dir, bool wrap) {
  v += dir;
  if (v > n - 1) return wrap ? 0 : n - 1;
  if (v < 0) return wrap ? n - 1 : 0;
  return v;
}

// Steps through an order of values: the ends stop left and right, choosing wraps.
i32 step_in_order(const i32* order, i32 n, i32 value, i32 dir, bool wrap) {
  i32 at = 0;
  while (at < n && order[at] != value) at++;
  // A value missing from the order is treated as its first entry, so a step up from it gives the
  // second.
  if (at == n) at = 0;
  return order[step_generic(at, n, dir, wrap)];
}

// Returns a reference into the EEPROM image, so an assignment through it changes the board's
// settings at once.
u16& settings_word() { return board_memory.eeprom[4]; }

// The count is the number of values, not of bits, and must be a power of two for count - 1 to work
// as a mask. With shift 8 and count 4 the mask is 0x0300, and value 2 is stored as 0x0200. The
// value is not masked, so it must be below count or it spills into the neighbouring bits.
void set_field(u32 shift, u32 count, u32 value) {
  u16& w = settings_word();
  w = static_cast<u16>((w & ~((count - 1) << shift)) | (value << shift));
}

u32 field(u32 shift, u32 count) { return (settings_word() >> shift) & (count - 1); }

i32 fast_forward_step(i32 v, i32 dir, bool wrap) {
  static const i32 steps[5] = {2, 3, 4, 8, 16};
  // Finds the first listed speed that is not below v, stopping at the last entry. A speed between
  // two entries moves to its neighbour: 5 goes up to 8 and down to 4.
  i32 at = 0;
  while (at < 4 && steps[at] < v) at++;
  // Stepping down stops at 2 even when wrap is set; only stepping up from the top wraps.
  if (dir < 0) return at > 0 ? steps[at - 1] : 2;
  if (steps[at] > v) return steps[at];
  if (at == 4) return wrap ? 2 : 16;
  return steps[at + 1];
}

i32 volume_step(i32 v, i32 dir, bool wrap) {
  // Only exactly 100 wraps to 0. A value such as 98 first stops at 100 through the clamp below, so
  // full volume is not skipped.
  if (wrap && v == 100) return 0;
  v += 5 * dir;
  return v < 0 ? 0 : v > 100 ? 100 : v;
}

i32 display_count() {
  // SDL reports a failure as a negative count, which the monitor setting raises to 1 before using
  // it.
  return display_count_source != nullptr ? display_count_source() : SDL_GetNumVideoDisplays();
}

// Lays the starting places out as one ring: position 0 is place 0, positions 1 to 19 are place 4
// with progress 5 to 95, and positions 20 to 22 are places 1 to 3. It moves one position and
// translates back.
void start_at_step(SettingsRecord& s, i32 dir) {
  i32 pos = 0;
  switch (s.training_place) {
    // Progress is rounded down to a multiple of 5 before the step: 37 becomes position 7, so the
    // next step up gives 40. The clamp keeps place 4 off the positions of the other places.
    case 4: pos = s.training_progress / 5; pos = pos < 1 ? 1 : pos > 19 ? 19 : pos; break;
    case 1: pos = 20; break;
    case 2: pos = 21; break;
    case 3: pos = 22; break;
    default: pos = 0; break;
  }
  // Position 22, which is place 3, exists only for area 9; the other areas have a ring one
  // shorter.
  const i32 n = s.training_area == 9 ? 23 : 22;
  // The second modulo turns a negative remainder positive: from position 0 a step back gives -1,
  // then 21 with n = 22.
  pos = ((pos + dir) % n + n) % n;
  if (pos == 0) {
    s.training_place = 0;
  } else if (pos <= 19) {
    s.training_place = 4;
    s.training_progress = 5 * pos;
  } else {
    // Progress is left alone for places other than 4, so the last chosen figure stays in the
    // record.
    s.training_place = pos - 19;
  }
}

// The row's key and pad entries in a record.
KeyBinding& row_keys(SettingsRecord& s, i32 row) {
  // Hotkey rows have lower ids than action rows and are shared by both players, while action rows
  // belong to the player shown on the controls page. The index is not checked, so the row must be
  // one that menu_choose accepts for capture.
  if (row < item_action_first) return s.hotkey_keys[row - item_hotkey_first + hotkey_fast_forward];
  return s.keyboard_bindings[m.controls_player][row - item_action_first];
}
// Points at the first of settings_binding_entries entries inside the record, so writing through it
// changes the record itself.
PadBinding* row_pads(SettingsRecord& s, i32 row) {
  if (row < item_action_first)
    return s.hotkey_pad_inputs[row - item_hotkey_first + hotkey_fast_forward];
  return s.gamepad_bindings[m.controls_player][row - item_action_first];
}

// An empty entry also gives false here, so callers must test for pad_none separately.
bool controller_family(i32 kind) { return kind == pad_controller_button || kind == pad_controller_axis; }

void reset_controls_to_defaults() {
  static SettingsRecord defaults;
  // The static record is refilled on each call, so nothing from an earlier reset remains in it.
  settings_set_defaults(defaults);
  // Action bindings, dead zone and stick choice are reset for the shown player only; the other
  // player's stay. The hotkeys from fast forward to next state slot are shared, so they are reset
  // whichever player is shown.
  const i32 p = m.controls_player;
  change_both([&](SettingsRecord& s) {
    std::memcpy(s.keyboard_bindings[p], defaults.keyboard_bindings[p], sizeof s.keyboard_bindings[p]);
    std::memcpy(s.gamepad_bindings[p], defaults.gamepad_bindings[p], sizeof s.gamepad_bindings[p]);
    s.stick_deadzone[p] = defaults.stick_deadzone[p];
    s.left_stick[p] = defaults.left_stick[p];
    for (i32 h = hotkey_fast_forward; h <= hotkey_state_slot_next; h++) {
      s.hotkey_keys[h] = defaults.hotkey_keys[h];
      std::memcpy(s.hotkey_pad_inputs[h], defaults.hotkey_pad_inputs[h],
                  sizeof s.hotkey_pad_inputs[h]);
    }
  });
  menu_save_settings();
}

void back() {
  const i32 p = m.page;
  // Each page returns to its parent with the cursor on the row that leads to it.
  switch (p) {
    case page_update: go_to(page_main, item_update); return;
    case page_replay: menu_open_replays_at(m.selected_replay); return;
    case page_replays: go_to(page_main, item_replays); return;
    // Statistics and achievements can be entered from more than one page, so menu_choose records
    // where to return.
    case page_statistics: go_to(m.statistics_return_page, item_statistics); return;
    case page_achievements: go_to(m.achievements_return_page, item_achievements); return;
    case page_graphics: go_to(page_pause, item_graphics); return;
    case page_game_options: go_to(page_pause, item_game_options); return;
    case page_sound: go_to(page_pause, item_sound); return;
    case page_cheats: go_to(page_game_options, item_cheats); return;
    case page_debug_tools: go_to(page_game_options, item_debug_tools); return;
    case page_arcade_settings: go_to(page_game_options, item_arcade_settings); return;
    default: break;
  }
  // In main menu mode the pause page is reached through the settings row, so it returns there.
  if (m.main_menu_mode && p == page_pause) return go_to(page_main, item_settings);
  if (m.main_menu_mode && p == page_training) return go_to(page_main, item_training);
  // The controls page has no case above and relies on this last line.
  go_to(page_pause, item_controls);
}

// Drops the edited text without touching the replay; choosing rename again copies the stored name
// afresh.
void rename_back() {
  uisound_play(2);
  go_to(page_replay, -1);
  m.cursor = 1;
}

void rename_insert(char c) {
  // The cast matters because toupper is undefined for negative char values, which the bytes of
  // non-ASCII text can be.
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // strchr also finds the terminator, so a zero byte needs its own test.
  if (c == '\0' || std::strchr(rename_alphabet, c) == nullptr) return;
  const i32 len = static_cast<i32>(std::strlen(m.rename_text));
  if (len >= rename_max) return;
  // Moves the tail together with its terminator. Inserting X at cursor 1 of ABC moves three bytes
  // and gives AXBC with the cursor at 2.
  std::memmove(m.rename_text + m.rename_cursor + 1, m.rename_text + m.rename_cursor,
               static_cast<size_t>(len - m.rename_cursor + 1));
  m.rename_text[m.rename_cursor] = c;
  // In a full name the cursor stays on the last character, because index 16 holds the terminator.
  if (m.rename_cursor < rename_max - 1) m.rename_cursor++;
}

// Handles editing keys only; typed characters arrive separately as SDL_TEXTINPUT events and go to
// rename_insert.
void rename_key(SDL_Keycode k) {
  const i32 len = static_cast<i32>(std::strlen(m.rename_text));
  switch (k) {
    // Delete acts like backspace: both remove the character before the cursor.
    case SDLK_BACKSPACE: case SDLK_DELETE: menu_rename_backspace(); break;
    case SDLK_RETURN: case SDLK_KP_ENTER: menu_finish_rename(true); uisound_play(1); break;
    case SDLK_ESCAPE: rename_back(); break;
    case SDLK_LEFT: if (m.rename_cursor > 0) m.rename_cursor--; uisound_play(0); break;
    case SDLK_RIGHT:
      if (m.rename_cursor < len && m.rename_cursor < rename_max - 1) m.rename_cursor++;
      uisound_play(0);
      break;
    case SDLK_UP: menu_rename_input(1); break;
    case SDLK_DOWN: menu_rename_input(2); break;
    default: break;
  }
}

void tick_pad_directions() {
  i32 code = 0;
  // The first pad with a direction wins, so the second is read only while the first is at rest.
  for (i32 slot = 0; slot < 2 && code == 0 && m.host.gamepads != nullptr; slot++)
    code = pad_direction_source != nullptr ? pad_direction_source(&m.host.gamepads[slot], 16000)
                                           : input_pad_menu_direction(&m.host.gamepads[slot], 16000);
  if (code != 0) m.pad_in_use = true;
  // A release is also a change: it clears the hold count, and menu_navigate ignores its code 0.
  if (code != m.pad_nav_last) {
    m.pad_nav_held = 0;
    m.pad_nav_last = code;
    menu_navigate(code);
  } else if (code != 0) {
    m.pad_nav_held++;
    // A held direction repeats on the 17th tick after the press and then on every fifth: 17, 22,
    // 27 and so on.
    if (m.pad_nav_held >= 17 && (m.pad_nav_held - 17) % 5 == 0) menu_navigate(code);
  }
}

}  // namespace

void menu_set_pad_direction_source(MenuPadDirectionSource source) { pad_direction_source = source; }
void menu_set_display_count_source(MenuDisplayCountSource source) { display_count_source = source; }

// Copies the action table, so the caller's table may go away, but the records and strings it
// points to must outlive their use by the menu.
void menu_set_host(const HostActions& actions) { m.host = actions; }

void menu_open() {
  m.open = true;
  m.page = page_pause;
  m.cursor = 0;
  m.pad_nav_last = 0;
  m.main_menu_mode = false;
  m.capture_row = -1;
  menu_build_items();
}

void menu_open_main() {
  // menu_open clears main_menu_mode and builds the pause page, so the flag is set afterwards and
  // the list is built again for the main page.
  menu_open();
  m.main_menu_mode = true;
  m.training_failed_frames = 0;
  go_to(page_main, item_start_game);
}

void menu_open_replays() {
  menu_open_main();
  // The entries and their count are refreshed before the rows are built from them.
  read_replays();
  go_to(page_replays, -1);
}

void menu_open_training() {
  menu_open_main();
  go_to(page_training, item_start_training);
}

void menu_ask_save_replay(int then) {
  m.main_menu_mode = false;
  open_save_question(then);
}

void menu_open_replays_at(i32 row) {
  read_replays();
  m.page = page_replays;
  m.cursor = 0;
  menu_build_items();
  // The row is a position in the list, not an item id. If the list became shorter and the row no
  // longer exists, or -1 was passed, the cursor goes to the first row.
  m.cursor = row >= 0 && row < m.item_count ? row : 0;
}

bool menu_is_open() { return m.open; }

void menu_close() {
  uisound_stop_track();
  m.open = false;
  m.capture_row = -1;
  m.main_menu_mode = false;
  // Remembers the closing until menu_take_closed reads it.
  m.closed_once = true;
}

bool menu_take_closed() {
  const bool closed = m.closed_once;
  // Reading clears the flag, so each closing is reported once, and several closings between two
  // calls count as one.
  m.closed_once = false;
  return closed;
}

void menu_save_settings() {
  // Writes the file's record, not the live one, so a value that differs only in the live record
  // does not reach the file. Without a record or a path nothing is written.
  if (m.host.saved_settings == nullptr || m.host.settings_path == nullptr) return;
  // A failure was said by the write itself.
  settings_write_file(*m.host.saved_settings, m.host.settings_path);
}

// While the menu is open every event is reported as handled, even one that does nothing here; a
// closed menu takes none.
bool menu_handle_event(const SDL_Event& e) {
  if (!m.open) return false;
  if (e.type == SDL_KEYDOWN) m.pad_in_use = false;
  else if (e.type == SDL_CONTROLLERBUTTONDOWN || input_joystick_button_down(e) >= 0) m.pad_in_use = true;
  // A waiting capture comes before everything else, or the key meant for a binding would also move
  // the menu.
  if (m.capture_row >= 0) return menu_capture_binding(e);
  if (m.page == page_rename_replay) {
    if (e.type == SDL_TEXTINPUT) {
      // One text event can carry several characters; each is filtered and inserted on its own.
      for (const char* c = e.text.text; *c != '\0'; c++) rename_insert(*c);
      return true;
    }
    // All key presses stop here on the rename page, so typing Z or X does not also choose or go
    // back.
    if (e.type == SDL_KEYDOWN) {
      rename_key(e.key.keysym.sym);
      return true;
    }
    if (e.type == SDL_KEYUP) return true;
    if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_X) {
      menu_rename_backspace();
      return true;
    }
  }
  if (e.type == SDL_KEYDOWN) {
    i32 code = 0;
    switch (e.key.keysym.sym) {
      case SDLK_UP: code = 1; break;
      case SDLK_DOWN: code = 2; break;
      case SDLK_LEFT: code = 3; break;
      case SDLK_RIGHT: code = 4; break;
      default: break;
    }
    // Arrow keys may repeat while held, but choosing and leaving may not: a held Return would
    // otherwise run on through the pages it opens.
    if (code == 0 && !e.key.repeat) {
      switch (e.key.keysym.sym) {
        case SDLK_z: case SDLK_RETURN: case SDLK_SPACE: case SDLK_KP_ENTER: code = 5; break;
        case SDLK_BACKSPACE: case SDLK_x: code = 6; break;
        case SDLK_ESCAPE: code = 7; break;
        default: break;
      }
    }
    menu_navigate(code);
    return true;
  }
  // Only buttons that choose, go back or leave are taken from events; pad directions are polled in
  // tick_pad_directions.
  if (e.type == SDL_CONTROLLERBUTTONDOWN) {
    const u8 b = e.cbutton.button;
    if (b == SDL_CONTROLLER_BUTTON_A || b == SDL_CONTROLLER_BUTTON_START) {
      if (m.page == page_rename_replay) {
        menu_finish_rename(true);
        uisound_play(1);
      } else {
        menu_navigate(5);
      }
    } else if (b == SDL_CONTROLLER_BUTTON_B) {
      menu_navigate(6);
    } else if (b == SDL_CONTROLLER_BUTTON_BACK) {
      menu_navigate(7);
    }
    return true;
  }
  // Negative when the event is not a joystick button press, so both tests below then fail.
  const int button = input_joystick_button_down(e);
  if (button == 0) menu_navigate(5);
  if (button == 1) menu_navigate(6);
  return true;
}

// Codes 1 to 4 are up, down, left and right, 5 chooses, 6 goes back and 7 leaves. Other codes,
// including 0 for no input, do nothing.
void menu_navigate(i32 code) {
  if (code < 1 || code > 7) return;
  if (m.page == page_rename_replay) return menu_rename_input(code);
  // Going back or leaving answers no, so the replay is deleted only by choosing the yes row.
  if (m.page == page_delete_replay && (code == 6 || code == 7)) {
    uisound_play(2);
    return menu_choose(item_no_delete);
  }
  // Leaving a replay's page goes one level up instead of closing the whole menu.
  if (m.page == page_replay && code == 7) {
    uisound_play(2);
    return menu_choose(item_back);
  }
  const i32 item = current_item();
  switch (code) {
    case 1:
      // Adding the count keeps the remainder from going negative on the first row: with 5 items, 0
      // becomes 4. The test avoids a division by zero on an empty list.
      if (m.item_count > 0) m.cursor = (m.cursor - 1 + m.item_count) % m.item_count;
      uisound_play(0);
      return;
    case 2:
      if (m.item_count > 0) m.cursor = (m.cursor + 1) % m.item_count;
      uisound_play(0);
      return;
    case 3:
    case 4:
      // Left and right switch between players 0 and 1 on this page, except on the dead zone row,
      // where they change the value.
      if (m.page == page_controls && item != item_stick_deadzone) {
        m.controls_player ^= 1;
        uisound_play(0);
        return;
      }
      menu_change_value(item, code == 3 ? -1 : 1, false);
      // On the sound page the volume rows start their own preview track, so the click is left out.
      if (m.page != page_sound) uisound_play(0);
      return;
    case 5:
      uisound_play(item == item_back || item == item_resume ? 2 : 1);
      return menu_choose(item);
    case 6:
      // The main page has nothing above it, so back does nothing and makes no sound.
      if (m.page == page_main) return;
      uisound_play(2);
      if (m.page == page_save_replay) return menu_choose(item_no);
      if (m.page == page_pause && !m.main_menu_mode) return menu_close();
      return menu_choose(item_back);
    default:
      if (m.page == page_save_replay) {
        uisound_play(2);
        return menu_choose(item_no);
      }
      // Leaving from any deeper page jumps straight to the main page; during a game it closes the
      // menu instead.
      if (m.main_menu_mode) {
        if (m.page == page_main) return;
        uisound_play(2);
        return menu_open_main();
      }
      uisound_play(2);
      return menu_close();
  }
}

void menu_choose(i32 item) {
  const HostActions& h = m.host;
  switch (item) {
    case item_resume: return menu_close();
    case item_reset:
    case item_service_menu:
      if (h.reset_board != nullptr) h.reset_board(item == item_service_menu);
      return menu_close();
    case item_controls: return go_to(page_controls, -1);
    case item_graphics: return go_to(page_graphics, -1);
    case item_game_options: return go_to(page_game_options, -1);
    case item_cheats: return go_to(page_cheats, -1);
    case item_training: return go_to(page_training, -1);
    case item_sound: return go_to(page_sound, -1);
    case item_arcade_settings: return go_to(page_arcade_settings, -1);
    case item_update: return go_to(page_update, -1);
    case item_debug_tools: return go_to(page_debug_tools, -1);
    case item_settings: return go_to(page_pause, -1);
    case item_achievements:
      // The page is noted before go_to overwrites it; back reads it later.
      m.achievements_return_page = m.page;
      return go_to(page_achievements, -1);
    case item_statistics:
      m.statistics_return_page = m.page;
      return go_to(page_statistics, -1);
    case item_replays:
      read_replays();
      return go_to(page_replays, -1);
    case item_quit:
      call(h.quit);
      return menu_close();
    case item_reset_to_defaults: return reset_controls_to_defaults();
    case item_save_state:
    case item_load_state:
      // The menu is already closed when the host saves or loads the state.
      menu_close();
      if (h.save_or_load_state != nullptr) h.save_or_load_state(item == item_save_state);
      return;
    case item_start_game:
      m.main_menu_mode = false;
      return menu_close();
    case item_main_menu:
      // During a game with a replay worth keeping, the replay is kept and the question asked
      // first. The game is left only after the answer.
      if (!m.main_menu_mode && test(h.can_keep_replay)) {
        call(h.keep_replay);
        return open_save_question(1);
      }
      call(h.leave_game);
      return menu_open_main();
    case item_training_menu:
      call(h.leave_game);
      return menu_open_training();
    case item_start_training:
      // This only sets the countdown; the menu stays open.
      m.training_start_countdown = 2;
      m.training_failed_frames = 0;
      return;
    case item_retry_training:
      call(h.retry_training);
      return menu_close();
    case item_save_replay:
      call(h.save_replay_now);
      return menu_close();
    case item_stop_replay:
      call(h.leave_game);
      return menu_open_replays();
    case item_yes:
    case item_no:
      // The kept replay is saved or dropped before leave_game runs in either branch below.
      if (h.save_kept_replay != nullptr) h.save_kept_replay(item == item_yes);
      if (m.save_question_then == 1) {
        call(h.leave_game);
        return menu_open_main();
      }
      if (m.save_question_then == 2) {
        call(h.leave_game);
        return menu_open_training();
      }
      return menu_close();
    case item_watch: {
      // The list may have been read again since the replay was selected, so the index is checked
      // before each use.
      if (m.selected_replay < 0 || m.selected_replay >= m.replay_count) return;
      // The menu closes only if the host could start the replay; otherwise the page stays.
      if (h.watch_replay != nullptr && h.watch_replay(m.replay_entries[m.selected_replay].file_name)) {
        m.main_menu_mode = false;
        menu_close();
      }
      return;
    }
    case item_rename: {
      if (m.selected_replay < 0 || m.selected_replay >= m.replay_count) return;
      // The precision limits the copy to 16 characters, the same as rename_max.
      std::snprintf(m.rename_text, sizeof m.rename_text, "%.16s",
                    m.replay_entries[m.selected_replay].given_name);
      const i32 len = static_cast<i32>(std::strlen(m.rename_text));
      // Starts behind the last character: 3 for ABC. A full name of 16 starts on its last
      // character, 15.
      m.rename_cursor = len < rename_max ? len : rename_max - 1;
      return go_to(page_rename_replay, -1);
    }
    case item_delete: return go_to(page_delete_replay, -1);
    case item_yes_delete:
      if (m.selected_replay >= 0 && m.selected_replay < m.replay_count &&
          replay_delete(m.replay_entries[m.selected_replay].file_name))
        menu_show_toast("REPLAY DELETED");
      else
        menu_show_toast("COULD NOT DELETE IT");
      // The list is read again whether or not the deletion worked, and the cursor starts at the
      // top because the old index may now mean another replay.
      return menu_open_replays_at(-1);
    case item_no_delete: return menu_open_replays_at(m.selected_replay);
    case item_yes_update:
      updater_start_download();
      return go_to(page_update, -1);
    case item_back:
    case item_not_now: return back();
    default: break;
  }
  if ((item >= item_hotkey_first && item < item_hotkey_first + 5) ||
      (item >= item_action_first && item < item_action_first + 10)) {
    // Only arms the capture: the following events go to menu_capture_binding, and menu_tick counts
    // the frames down and gives up at zero.
    m.capture_row = item;
    m.capture_frames_left = menu_capture_frames;
    return;
  }
  if (item >= item_replay_first && item < item_replay_first + m.replay_count) {
    m.selected_replay = item - item_replay_first;
    return go_to(page_replay, -1);
  }
  // Ids from the first statistic up to the first replay are rows for reading only, so choosing
  // them does nothing.
  if (item >= item_statistic_first && item < item_replay_first) return;
  // Choosing a setting steps it forward and wraps, so a single button reaches all of its values.
  menu_change_value(item, 1, true);
}

// Cases that leave the switch by break end in a settings file write. Those that return change the
// EEPROM image, the host or a cheat instead and skip the file.
void menu_change_value(i32 item, i32 dir, bool wrap) {
  const HostActions& h = m.host;
  if (h.settings == nullptr) return;
  SettingsRecord& s = *h.settings;
  // Takes the opposite of the live value and ignores the direction, so left and right both toggle.
  auto flip = [&](bool SettingsRecord::*f) { set_both(f, !(s.*f)); };
  switch (item) {
    case item_free_play: flip(&SettingsRecord::free_play); break;
    case item_hitbox: flip(&SettingsRecord::hitbox); break;
    case item_save_high_scores: flip(&SettingsRecord::save_high_scores); break;
    case item_big_hit_display: flip(&SettingsRecord::big_hit_display); break;
    case item_slowdown: flip(&SettingsRecord::slowdown); break;
    case item_autobomb: flip(&SettingsRecord::autobomb); break;
    case item_check_updates: flip(&SettingsRecord::check_updates); break;
    case item_bullets_hitbox: flip(&SettingsRecord::bullets); break;
    case item_by_layer: flip(&SettingsRecord::filter_layers); break;
    case item_fps_meter: flip(&SettingsRecord::show_fps); break;
    case item_retry_on_miss: flip(&SettingsRecord::training_retry_on_miss); break;
    case item_bombs: flip(&SettingsRecord::training_max_bombs); break;
    case item_training_hitbox: flip(&SettingsRecord::training_hitbox); break;
    case item_input_timing:
      flip(&SettingsRecord::arcade_timing);
      // The host is called after both records hold the new value, as with the other apply actions
      // below.
      call(h.apply_input_timing);
      break;
    case item_smoothing:
    case item_vsync:
      flip(item == item_smoothing ? &SettingsRecord::smooth : &SettingsRecord::vsync);
      call(h.apply_picture_settings);
      break;
    case item_fast_forward_speed:
      set_both(&SettingsRecord::fast_forward_speed, fast_forward_step(s.fast_forward_speed, dir, wrap));
      break;
    case item_volume: case item_music: case item_effects: case item_voices: {
      i32 SettingsRecord::*f = item == item_volume ? &SettingsRecord::volume
                               : item == item_music ? &SettingsRecord::music
                               : item == item_effects ? &SettingsRecord::effects
                                                      : &SettingsRecord::voices;
      set_both(f, volume_step(s.*f, dir, wrap));
      // Volume and music preview track 0, effects 1 and voices 2. menu_tick stops the track once
      // the cursor leaves the row.
      uisound_start_track(item == item_volume || item == item_music ? 0 : item == item_effects ? 1 : 2);
      break;
    }
    case item_window_size: {
      i32 v = (wrap && s.scale >= 8) ? 1 : s.scale + dir;
      set_both(&SettingsRecord::scale, v > 8 ? 8 : v < 1 ? 1 : v);
      call(h.apply_window_settings);
      break;
    }
    case item_full_screen: {
      // Joins two fields into one step: 0 is a window, 1 is full screen with a type other than 1,
      // and 2 is full screen with type 1.
      const i32 state = !s.fullscreen ? 0 : s.fullscreen_type == 1 ? 2 : 1;
      const i32 next = step_generic(state, 3, dir, wrap);
      change_both([&](SettingsRecord& r) {
        r.fullscreen = next != 0;
        // The type is kept when going back to a window.
        if (next != 0) r.fullscreen_type = static_cast<u8>(next == 2 ? 1 : 0);
      });
      call(h.apply_window_settings);
      break;
    }
    case item_scaling: set_both(&SettingsRecord::scaling, step_generic(s.scaling, 3, dir, wrap)); break;
    case item_scanlines: set_both(&SettingsRecord::scanlines, step_generic(s.scanlines, 4, dir, wrap)); break;
    case item_crt: set_both(&SettingsRecord::crt, step_generic(s.crt, 3, dir, wrap)); break;
    case item_filter:
      set_both(&SettingsRecord::filter, step_generic(s.filter, 7, dir, wrap));
      call(h.apply_picture_settings);
      break;
    case item_renderer:
      set_both(&SettingsRecord::renderer, step_generic(s.renderer, 6, dir, wrap));
      menu_show_toast("USED FROM THE NEXT START");
      break;
    case item_rotate:
    case item_side_panels: {
      i32 SettingsRecord::*f = item == item_rotate ? &SettingsRecord::rotate : &SettingsRecord::side_panels;
      set_both(f, step_generic(s.*f, 3, dir, wrap));
      call(h.apply_window_settings);
      break;
    }
    case item_stick_deadzone: {
      const i32 p = m.controls_player;
      // The dead zone moves in fives between 5 and 95; choosing at 95 starts again at 5.
      i32 v = (wrap && s.stick_deadzone[p] >= 95) ? 5 : s.stick_deadzone[p] + 5 * dir;
      v = v > 95 ? 95 : v < 5 ? 5 : v;
      change_both([&](SettingsRecord& r) { r.stick_deadzone[p] = v; });
      break;
    }
    case item_monitor: {
      // The top is never below the stored monitor, up to 8, so a choice for a display that is now
      // absent is not lost by a step. With two displays and monitor 2 stored, choosing gives 3 % 3
      // = 0.
      i32 top = s.monitor > display_count() ? s.monitor : display_count();
      top = top < 1 ? 1 : top > 8 ? 8 : top;
      i32 v = wrap ? (s.monitor + 1) % (top + 1) : s.monitor + dir;
      set_both(&SettingsRecord::monitor, v < 0 ? 0 : v > top ? top : v);
      call(h.apply_window_settings);
      break;
    }
    case item_area: {
      const i32 area = (s.training_area + dir + 10) % 10;
      // Place 3 belongs to area 9 alone, so moving to another area falls back to place 2. This
      // keeps the position inside the shorter ring of start_at_step.
      const i32 place = area != 9 && s.training_place == 3 ? 2 : s.training_place;
      change_both([&](SettingsRecord& r) {
        r.training_area = area;
        r.training_place = place;
      });
      break;
    }
    case item_start_at: {
      // The step is worked out once on a copy, then only its two fields are written to both
      // records, leaving their other settings untouched.
      SettingsRecord next = s;
      start_at_step(next, dir);
      change_both([&](SettingsRecord& r) {
        r.training_place = next.training_place;
        r.training_progress = next.training_progress;
      });
      break;
    }
    // Ship and power always wrap, even with left and right; adding the count keeps a step down
    // from 0 positive.
    case item_ship: set_both(&SettingsRecord::training_ship, (s.training_ship + dir + 3) % 3); break;
    case item_power: set_both(&SettingsRecord::training_power, (s.training_power + dir + 6) % 6); break;
    case item_training_difficulty: {
      static const i32 order[4] = {1, 0, 2, 3};
      set_both(&SettingsRecord::training_difficulty,
               step_in_order(order, 4, s.training_difficulty, dir, wrap));
      break;
    }
    // The game's own settings live in the EEPROM image; no settings file.
    case item_difficulty: {
      static const i32 order[4] = {1, 0, 2, 3};
      // Always wraps, whatever the caller asked for. The order puts value 1 before 0, so a step up
      // from 0 gives 2.
      set_field(8, 4, static_cast<u32>(step_in_order(order, 4, static_cast<i32>(field(8, 4)), dir, true)));
      return;
    }
    case item_continue: case item_continue_cost: case item_demo_sound: {
      // The table is indexed by distance from item_continue, so its entries must stay in the same
      // order as the item ids.
      const ArcadeField& f = menu_arcade_fields[item - item_continue];
      // Flips only the lowest bit of the field, so 0 and 1 swap.
      set_field(f.shift, 2, field(f.shift, 2) ^ 1);
      return;
    }
    case item_lives: {
      static const i32 order[4] = {3, 2, 0, 1};  // 1, 2, 3 and 5 ships
      // Stored value 0 means 3 ships, so a step up gives 1, which is 5 ships, and choosing once
      // more wraps to 3, a single ship.
      set_field(12, 4, static_cast<u32>(step_in_order(order, 4, static_cast<i32>(field(12, 4)), dir, wrap)));
      return;
    }
    case item_extend: case item_coin_a: case item_coin_b: {
      const ArcadeField& f = menu_arcade_fields[item - item_continue];
      set_field(f.shift, 4, static_cast<u32>(step_generic(static_cast<i32>(field(f.shift, 4)), 4, dir, wrap)));
      return;
    }
    case item_c_auto_fire:
      // Asks the host for the opposite of bit 2 in the settings word; the word itself is not
      // changed here.
      if (h.set_c_auto_fire != nullptr) h.set_c_auto_fire((settings_word() & 4) == 0);
      return;
    case item_state_slot:
      if (h.step_state_slot != nullptr) h.step_state_slot(dir);
      return;
    case item_version:
      // Without a way to ask for the current version it is taken as 0, so version 1 is requested.
      if (h.switch_version != nullptr)
        h.switch_version(h.game_version != nullptr && h.game_version() != 0 ? 0 : 1);
      return;
    default:
      // Cheats are toggled by their offset from the first cheat id; ids outside the range are
      // ignored.
      if (item >= item_cheat_first && item < item_achievement_first) {
        const i32 i = item - item_cheat_first;
        cheat_set_on(i, !cheat_is_on(i));
      }
      return;
  }
  menu_save_settings();
}

bool menu_capture_binding(const SDL_Event& e) {
  PadBinding joystick{};
  if (input_binding_from_joystick_event(e, joystick)) {
    menu_store_binding(joystick);
  } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    // Escape cancels and leaves the old binding, so it cannot be bound itself.
    if (e.key.keysym.sym == SDLK_ESCAPE) {
      m.capture_row = -1;
    } else {
      const i32 row = m.capture_row;
      const i32 code = e.key.keysym.scancode;
      // The scancode names the key's place on the keyboard, whatever the layout. The new key
      // replaces all four entries of the row, while its pad bindings stay.
      change_both([&](SettingsRecord& s) { row_keys(s, row) = KeyBinding{{code, 0, 0, 0}}; });
      m.capture_row = -1;
      menu_save_settings();
    }
  } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
    menu_store_binding({pad_controller_button, e.cbutton.button, 0});
  } else if (e.type == SDL_CONTROLLERAXISMOTION &&
             (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
              e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) &&
             e.caxis.value > 16384) {
    // Only the triggers are taken as axes, and only past about half their travel, so a light touch
    // or a moved stick binds nothing.
    menu_store_binding({pad_controller_axis, e.caxis.axis, 0});
  }
  return true;
}

// Puts the new binding first and keeps old ones of the other family only. A new controller button
// replaces an old controller button or axis, while a joystick binding in the row survives behind
// it.
void menu_store_binding(const PadBinding& binding) {
  const i32 row = m.capture_row;
  if (row < 0 || m.host.settings == nullptr) return;
  PadBinding next[settings_binding_entries] = {};
  next[0] = binding;
  i32 n = 1;
  const PadBinding* old = row_pads(*m.host.settings, row);
  // Stops when the new list is full, so the last old entries can drop out; unused places stay
  // zeroed.
  for (i32 i = 0; i < settings_binding_entries && n < settings_binding_entries; i++)
    if (old[i].kind != pad_none && controller_family(old[i].kind) != controller_family(binding.kind))
      next[n++] = old[i];
  // The list is built apart from the record because old points into the live one, which this copy
  // overwrites.
  change_both([&](SettingsRecord& s) { std::memcpy(row_pads(s, row), next, sizeof next); });
  m.capture_row = -1;
  menu_save_settings();
}

void menu_rename_input(i32 code) {
  const i32 len = static_cast<i32>(std::strlen(m.rename_text));
  switch (code) {
    case 1:
    case 2:
      if (m.rename_cursor < len) {
        const char* at = std::strchr(rename_alphabet, m.rename_text[m.rename_cursor]);
        // A character outside the alphabet counts as the space at index 0, so up turns it into A.
        i32 index = at != nullptr ? static_cast<i32>(at - rename_alphabet) : 0;
        // Adding the size keeps a step down from the space positive: 0 - 1 + 38 = 37, the hyphen.
        index = (index + (code == 1 ? 1 : -1) + rename_alphabet_size) % rename_alphabet_size;
        m.rename_text[m.rename_cursor] = rename_alphabet[index];
      } else if (m.rename_cursor == len && len < rename_max) {
        // Behind the last character both up and down append an A. The cursor stays on it, so the
        // next press turns that letter.
        m.rename_text[len] = 'A';
        m.rename_text[len + 1] = '\0';
      }
      uisound_play(0);
      return;
    case 3:
      if (m.rename_cursor > 0) m.rename_cursor--;
      uisound_play(0);
      return;
    case 4:
      // The cursor may stand one place behind the text to append there, but not beyond index 15.
      if (m.rename_cursor < len && m.rename_cursor < rename_max - 1) m.rename_cursor++;
      uisound_play(0);
      return;
    case 5:
      menu_finish_rename(true);
      uisound_play(1);
      return;
    case 6:
    case 7: return rename_back();
    default: return;
  }
}

void menu_rename_backspace() {
  if (m.rename_cursor <= 0) return;
  const i32 len = static_cast<i32>(std::strlen(m.rename_text));
  if (m.rename_cursor > len) m.rename_cursor = len;
  // Closes the gap by moving the tail and its terminator one place left: ABC with the cursor at 2
  // becomes AC with the cursor at 1.
  std::memmove(m.rename_text + m.rename_cursor - 1, m.rename_text + m.rename_cursor,
               static_cast<size_t>(len - m.rename_cursor + 1));
  m.rename_cursor--;
}

void menu_finish_rename(bool confirm) {
  if (!confirm) {
    go_to(page_replay, -1);
    m.cursor = 1;
    return;
  }
  if (m.selected_replay >= 0 && m.selected_replay < m.replay_count &&
      replay_rename(m.replay_entries[m.selected_replay].file_name, m.rename_text))
    menu_show_toast("REPLAY RENAMED");
  else
    menu_show_toast("COULD NOT RENAME IT");
  // The replays are read again after success or failure, so the list shows the name actually
  // stored.
  menu_open_replays_at(m.selected_replay);
}

void menu_tick() {
  if (!m.open) return;
  m.frame_counter++;
  const i32 preview = m.page == page_sound ? current_item() : -1;
  // Moving to another row or leaving the sound page stops the preview; staying on the row lets it
  // play.
  if (preview != m.sound_preview_row) uisound_stop_track();
  m.sound_preview_row = preview;
  const i32 state = menu_updater_state();
  // Once set here the offer stays, even when the updater moves on to another state.
  if (state == updater_update_available) m.update_offered = true;
  // On the main page list_built_with is compared with 0 or 1 for the update offer, on the update
  // page with the updater's state. A difference means the rows are out of date.
  if (m.page == page_main && m.list_built_with != (m.update_offered ? 1 : 0)) {
    const i32 item = current_item();
    menu_build_items();
    // A rebuild can shift the rows, so the cursor is put back on the same item rather than the
    // same position.
    menu_cursor_on(item);
  } else if (m.page == page_update) {
    if (state == updater_ready_to_install && m.host.install_update != nullptr) m.host.install_update();
    if (m.list_built_with != state) go_to(page_update, -1);
  }
  // Pad directions are not polled during a capture, so the cursor cannot move off the row being
  // bound.
  if (m.capture_row < 0) {
    tick_pad_directions();
  } else if (--m.capture_frames_left <= 0) {
    // The time ran out: the capture ends and the old binding stays.
    m.capture_row = -1;
  }
}
