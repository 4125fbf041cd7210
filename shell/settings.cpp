// The settings record's defaults, the settings file's reader and writer, and
// the text forms of bindings.
#include "shell/settings.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/file_writer.h"

// Turns a settings record into an INI-like text file and back. settings_read_file cuts the file
// into lines, follows the current section and hands each key and value to settings_apply_key,
// which picks the section's handler and stores the value through the parsers. write_settings does
// the reverse, printing the whole record with its explanations, and settings_write_file puts that
// text in place of the old file. A key that is absent leaves its field alone, so
// settings_set_defaults has to run on a record before it is read. Apart from the monitor choice at
// the end, the functions work on the record they are given, not on this one.
SettingsRecord settings_current;

// The position here is the action's index in the binding arrays, and the file's key for it. The
// tables of default keys and pad buttons in settings_set_defaults and the key_comments in
// write_settings follow the same order, so an action added or moved here has to be added or moved
// in all of them.
const char* const settings_action_names[settings_action_count] = {
    "up", "down", "left", "right", "shot", "bomb", "button_c", "start", "coin", "service"};
// The order is shared with the default hotkey table and with hotkey_comments in write_settings.
// Each name gives two keys in the file: the name itself for the keyboard, and the name with
// "_gamepad" after it for the pad.
const char* const settings_hotkey_names[settings_hotkey_count] = {
    "reset",     "service_menu",        "fast_forward",   "save_state",
    "load_state", "state_slot_previous", "state_slot_next"};

// In this and the tables below, the stored number is the position of the name. Entry 0 is what a
// zeroed record holds, and for several settings also what an unknown name falls back to, so the
// first name should stay the plainest choice and new names belong at the end.
const char* const settings_scaling_names[3] = {"fit", "integer", "stretch"};
const char* const settings_scanlines_names[4] = {"off", "light", "medium", "heavy"};
const char* const settings_crt_names[3] = {"off", "light", "full"};
// The position is also the filter kind the scalers take: scale2x is 1 and mmpx is 6.
const char* const settings_filter_names[7] = {"off",   "scale2x", "scale3x", "xbr2x",
                                              "xbr3x", "xbr4x",   "mmpx"};
const char* const settings_renderer_names[6] = {"auto",       "direct3d", "direct3d11",
                                                "direct3d12", "opengl",   "software"};
const char* const settings_rotate_names[3] = {"none", "right", "left"};
const char* const settings_side_panels_names[3] = {"off", "classic", "gadgets"};
const char* const settings_fullscreen_type_names[2] = {"borderless", "exclusive"};
const char* const settings_training_place_names[5] = {"start", "midboss", "boss", "true_boss",
                                                      "part_way"};
// The last entry, index 5, is also what the max_power key stores when it is true, so a name added
// at the end does not move it but one added earlier would.
const char* const settings_training_power_names[6] = {"1", "2", "3", "4", "on_pace", "max"};
// Not in order of hardness: normal comes first so that a zeroed record means normal, which makes
// easy 1.
const char* const settings_training_difficulty_names[4] = {"normal", "easy", "hard",
                                                           "very_hard"};

// Clears the record, then sets only the fields whose default is not zero. Every binding slot
// beyond the first therefore stays zero, and so do the fields not named here.
void settings_set_defaults(SettingsRecord& r) {
  // The zeros are defaults in their own right: version 0 is "us", monitor 0 is "main", and
  // scaling, filter and renderer are the first names of their tables. The fill also means the
  // record has to stay plain data; a member such as std::string would be broken by it.
  std::memset(&r, 0, sizeof r);
  r.free_play = true;
  r.fast_forward_speed = 4;
  r.save_high_scores = true;
  r.check_updates = true;
  r.slowdown = true;
  r.main_menu = true;
  r.training_progress = 50;
  r.training_retry_on_miss = true;
  r.training_hitbox = true;
  r.scale = 3;
  // Position 1 in the panel names, "classic"; apply_video stores the same value when it can't read
  // the setting.
  r.side_panels = 1;
  r.sound_enabled = true;
  r.volume = r.music = r.effects = r.voices = 100;
  std::strcpy(r.rom, "rom");
  std::strcpy(r.cheats, "cheats/korvalis.xml");

  // One row a player, the columns in the order of settings_action_names. A 0 is SDL's unknown
  // scancode and stands for no key, so player 2 has no service key.
  static constexpr i32 keys[settings_player_count][settings_action_count] = {
      {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_Z,
       SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_1, SDL_SCANCODE_5, SDL_SCANCODE_F2},
      {SDL_SCANCODE_R, SDL_SCANCODE_F, SDL_SCANCODE_D, SDL_SCANCODE_G, SDL_SCANCODE_A,
       SDL_SCANCODE_S, SDL_SCANCODE_Q, SDL_SCANCODE_2, SDL_SCANCODE_6, 0}};
  // Used for both players alike, since each has a pad of their own. The -1 entries, coin and
  // service, leave the pad binding empty.
  static constexpr i32 pad_buttons[settings_action_count] = {
      SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
      SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_START, -1, -1};
  for (int p = 0; p < settings_player_count; ++p) {
    for (int a = 0; a < settings_action_count; ++a) {
      r.keyboard_bindings[p][a].scancodes[0] = keys[p][a];
      if (pad_buttons[a] >= 0)
        r.gamepad_bindings[p][a][0] = {pad_controller_button, pad_buttons[a], 0};
    }
    r.left_stick[p] = true;
    // A percentage, inside the 5 to 95 that the file's stick_deadzone accepts.
    r.stick_deadzone[p] = 40;
  }
  // Columns in the order of settings_hotkey_names: reset on F3, the service menu on F4, fast
  // forward on Tab, and so on.
  static constexpr i32 hotkeys[settings_hotkey_count] = {
      SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_TAB, SDL_SCANCODE_F5,
      SDL_SCANCODE_F8, SDL_SCANCODE_F6, SDL_SCANCODE_F7};
  for (int h = 0; h < settings_hotkey_count; ++h) r.hotkey_keys[h].scancodes[0] = hotkeys[h];
  // The only hotkey with a pad button by default; the other pad entries keep the zeros of the
  // fill.
  r.hotkey_pad_inputs[hotkey_fast_forward][0] = {pad_controller_button,
                                                 SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0};
}

// ---------------------------------------------------------------------------
// Text helpers and value parsers

namespace {

// Compares characters directly rather than calling isspace, which must not be given a negative
// char: a byte of a UTF-8 path can be one. The carriage return is in the list so that a file with
// Windows line ends reads the same after trimming.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Sections, keys and named values are compared through this, so "Video", "VIDEO" and "video" are
// one section.
bool same(const char* a, const char* b) { return SDL_strcasecmp(a, b) == 0; }

// The index of the value among the names (any case), or -1.
int name_index(const char* value, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (same(value, names[i])) return i;
  return -1;
}

// The name of a stored value; the first name for a value outside the table.
const char* name_of(const char* const* names, int count, i32 value) {
  // The writer relies on the fallback: a stored number out of range is written as a name the
  // reader knows, and never indexes past the table.
  return value >= 0 && value < count ? names[value] : names[0];
}

// Digits after an optional sign; the value saturates far outside any range.
// Gives the text after the digits, or null when there are none.
const char* read_number(const char* p, i64& out) {
  bool negative = false;
  // Steps over the sign and notes whether it was a minus in one go. A lone sign is then refused by
  // the digit test below.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return nullptr;
  i64 v = 0;
  while (*p >= '0' && *p <= '9') {
    // Once the value reaches 2^40 further digits are read but not added, so the result stays below
    // about 1.1e13 and can't overflow 64 bits. It is still far above any 32-bit limit, so the
    // callers' range checks turn it down.
    if (v < (i64{1} << 40)) v = v * 10 + (*p - '0');
    ++p;
  }
  out = negative ? -v : v;
  return p;
}

// A number read from its leading digits, with any text after it ignored.
bool parse_leading_int(const char* value, i32 low, i32 high, i32& out) {
  i64 v;
  // The short circuit matters: v is only set when read_number succeeds. The range test also comes
  // before the cast, so the narrowing loses nothing. "50%" gives 50, where settings_parse_int
  // would refuse it.
  if (!read_number(value, v) || v < low || v > high) return false;
  out = static_cast<i32>(v);
  return true;
}

// A list item as a C string; false when it cannot be any name.
bool item_text(std::string_view item, char (&buffer)[64]) {
  // The longest item accepted is 63 characters, leaving one for the closing zero that the SDL name
  // lookups need. A longer one is refused rather than cut, as a cut name might match something
  // else.
  if (item.size() >= sizeof buffer) return false;
  std::memcpy(buffer, item.data(), item.size());
  buffer[item.size()] = 0;
  return true;
}

// Digits only, no sign; the value saturates.
const char* read_digits(const char* p, i64& out) {
  // The test on the first character is what keeps a sign out, since read_number itself would take
  // it: "joy_button_+3" fails here.
  if (*p < '0' || *p > '9') return nullptr;
  return read_number(p, out);
}

const char* const hat_direction_names[4] = {"up", "down", "left", "right"};
// SDL's hat bits for the names above, pair by pair: up 1, down 4, left 8, right 2. The two tables
// are read with one index and must keep the same order.
constexpr i32 hat_direction_bits[4] = {1, 4, 8, 2};

}  // namespace

// Trims in place: the end is cut by writing zeros into the text, and the start by returning a
// later pointer into the same buffer. The text must be writable, and the result lives only as long
// as it does. Text of nothing but spaces gives an empty string.
char* settings_trim(char* text) {
  while (is_space(*text)) ++text;
  std::size_t n = std::strlen(text);
  while (n > 0 && is_space(text[n - 1])) text[--n] = 0;
  return text;
}

// Takes four spellings each way, in any case. Any other text gives false and leaves out as it was,
// so a bad line in the file keeps the value the record already had.
bool settings_parse_bool(const char* value, bool& out) {
  static const char* const yes[] = {"true", "yes", "on", "1"};
  static const char* const no[] = {"false", "no", "off", "0"};
  if (name_index(value, yes, 4) >= 0) {
    out = true;
    return true;
  }
  if (name_index(value, no, 4) >= 0) {
    out = false;
    return true;
  }
  return false;
}

// The strict reader: after the number only spaces may follow, so "3x" is refused, and out changes
// only on success. Spaces before the number are not skipped; the file reader has trimmed them
// already.
bool settings_parse_int(const char* value, i32 low, i32 high, i32& out) {
  i64 v;
  const char* rest = read_number(value, v);
  if (!rest) return false;
  while (is_space(*rest)) ++rest;
  if (*rest || v < low || v > high) return false;
  out = static_cast<i32>(v);
  return true;
}

// Cuts at commas and trims each piece, so "a , b" gives "a" and "b". The pieces are views into the
// caller's text, not copies, and must not outlive it. Empty text and "none" give 0 items, which
// the callers turn into an empty binding.
int settings_split_list(std::string_view value,
                        std::string_view (&items)[settings_binding_entries]) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
  };
  value = trim(value);
  // The length is compared first because a view has no closing zero, and so that a name merely
  // beginning with "none" is not taken for it.
  if (value.empty() || (value.size() == 4 && SDL_strncasecmp(value.data(), "none", 4) == 0))
    return 0;
  int count = 0;
  // Stops when the array is full, so items beyond settings_binding_entries are dropped without an
  // error.
  while (count < settings_binding_entries) {
    std::size_t comma = value.find(',');
    items[count++] = trim(value.substr(0, comma));
    if (comma == std::string_view::npos) break;
    // Steps past the comma. After a comma at the end the rest is empty and becomes one more, empty
    // item: "a," gives two, and the binding parsers then refuse the list.
    value.remove_prefix(comma + 1);
  }
  return count;
}

bool settings_parse_key_binding(const char* value, KeyBinding& out) {
  std::string_view items[settings_binding_entries];
  int count = settings_split_list(value, items);
  // Filled apart from out and copied only when every item is known, so one bad name keeps the old
  // binding whole. Slots without an item stay 0, no key.
  KeyBinding b{};
  for (int i = 0; i < count; ++i) {
    char name[64];
    if (!item_text(items[i], name)) return false;
    SDL_Scancode code = SDL_GetScancodeFromName(name);
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    b.scancodes[i] = code;
  }
  out = b;
  return true;
}

// Reads the names for devices used without a controller layout. The file counts from 1 and the
// binding from 0, so "joy_axis_2-" becomes index 1 with extra -1, and "joy_hat_1_left" index 0
// with extra 8. On failure out is not touched. The prefixes must be in lower case; only the hat's
// direction may be in any case.
bool input_parse_joystick_name(const char* text, PadBinding& out) {
  i64 n;
  const char* p;
  if (std::strncmp(text, "joy_button_", 11) == 0) {
    p = read_digits(text + 11, n);
    // The character after the digits must be the end of the text, so "joy_button_3x" is refused.
    // The lower limit of 1 keeps the stored index from becoming -1.
    if (!p || *p || n < 1 || n > 128) return false;
    out = {pad_joystick_button, static_cast<i32>(n - 1), 0};
    return true;
  }
  if (std::strncmp(text, "joy_axis_", 9) == 0) {
    p = read_digits(text + 9, n);
    // Exactly one sign must follow the number. p[1] is looked at only once *p is known to be a
    // sign, so the test never reads past the end of the text.
    if (!p || (*p != '+' && *p != '-') || p[1] || n < 1 || n > 32) return false;
    out = {pad_joystick_axis, static_cast<i32>(n - 1), *p == '+' ? 1 : -1};
    return true;
  }
  if (std::strncmp(text, "joy_hat_", 8) == 0) {
    p = read_digits(text + 8, n);
    if (!p || *p != '_' || n < 1 || n > 8) return false;
    int d = name_index(p + 1, hat_direction_names, 4);
    if (d < 0) return false;
    out = {pad_joystick_hat, static_cast<i32>(n - 1), hat_direction_bits[d]};
    return true;
  }
  return false;
}

// Each item is tried as a controller button, then as a trigger, then as a raw joystick input; the
// first that fits decides its kind, and an item that fits none fails the whole list.
bool settings_parse_pad_binding(const char* value,
                                PadBinding (&out)[settings_binding_entries]) {
  std::string_view items[settings_binding_entries];
  int count = settings_split_list(value, items);
  // As with keys, the result is collected here first, so out keeps its old entries unless every
  // item is good. The zeroed rest clears slots that the new list does not use.
  PadBinding b[settings_binding_entries]{};
  for (int i = 0; i < count; ++i) {
    char name[64];
    if (!item_text(items[i], name)) return false;
    SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
    if (button != SDL_CONTROLLER_BUTTON_INVALID) {
      b[i] = {pad_controller_button, button, 0};
      continue;
    }
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
    // Of the controller's axes only the triggers can be bound. A stick axis falls through to the
    // joystick names, which don't know it, and so is refused.
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
      b[i] = {pad_controller_axis, axis, 0};
      continue;
    }
    if (!input_parse_joystick_name(name, b[i])) return false;
  }
  std::memcpy(out, b, sizeof b);
  return true;
}

// The reverse of input_parse_joystick_name, adding back the 1 it took off: index 1 with extra -1
// is written "joy_axis_2-". Controller buttons and axes give "none" here;
// settings_write_pad_binding names those through SDL instead.
void input_pad_binding_ini_text(const PadBinding& b, char* buffer, std::size_t size) {
  if (size == 0) return;
  switch (b.kind) {
    case pad_joystick_button:
      std::snprintf(buffer, size, "joy_button_%d", b.index + 1);
      break;
    case pad_joystick_axis:
      std::snprintf(buffer, size, "joy_axis_%d%c", b.index + 1, b.extra > 0 ? '+' : '-');
      break;
    case pad_joystick_hat: {
      // A value that is not up, down or left is written as "right", so combined hat bits have no
      // name of their own.
      const char* d = b.extra == 1 ? "up" : b.extra == 4 ? "down" : b.extra == 8 ? "left" : "right";
      std::snprintf(buffer, size, "joy_hat_%d_%s", b.index + 1, d);
      break;
    }
    default:
      std::snprintf(buffer, size, "none");
  }
}

// ---------------------------------------------------------------------------
// Binding writers

void settings_write_key_binding(std::FILE* file, const KeyBinding& binding) {
  // Tells whether a name has been written yet, which decides the comma. Empty slots leave no gap:
  // a binding with only its second slot set is written as one name, and comes back in the first
  // slot.
  bool any = false;
  for (i32 code : binding.scancodes) {
    if (code == 0) continue;
    // A scancode SDL has no name for cannot be read back; it is left out.
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    if (!name || !*name) continue;
    std::fprintf(file, "%s%s", any ? ", " : "", name);
    any = true;
  }
  if (!any) std::fputs("none", file);
}

void settings_write_pad_binding(std::FILE* file,
                                const PadBinding (&bindings)[settings_binding_entries]) {
  bool any = false;
  for (const PadBinding& b : bindings) {
    // Outside the switch because name may point into it until the fprintf below.
    char text[64];
    const char* name = nullptr;
    switch (b.kind) {
      case pad_controller_button:
        name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b.index));
        break;
      case pad_controller_axis:
        name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(b.index));
        break;
      case pad_joystick_button:
      case pad_joystick_axis:
      case pad_joystick_hat:
        input_pad_binding_ini_text(b, text, sizeof text);
        name = text;
        break;
      default:
        break;
    }
    // Still null for an empty slot, and for an index SDL has no string for; both are passed over
    // without a comma.
    if (!name) continue;
    std::fprintf(file, "%s%s", any ? ", " : "", name);
    any = true;
  }
  if (!any) std::fputs("none", file);
}

// ---------------------------------------------------------------------------
// One line of the file

namespace {

bool set_bool(const char* value, bool& field) { return settings_parse_bool(value, field); }

// A named value; an unknown name puts the field back to its first value.
bool set_named_or_first(const char* value, const char* const* names, int count, i32& field) {
  int i = name_index(value, names, count);
  // Writes the field even when it returns false, so the line is reported as bad and the setting
  // also changes to entry 0. set_named below differs exactly in this.
  field = i < 0 ? 0 : i;
  return i >= 0;
}

// A named value; an unknown name leaves the field as it was.
bool set_named(const char* value, const char* const* names, int count, i32& field) {
  int i = name_index(value, names, count);
  if (i < 0) return false;
  field = i;
  return true;
}

// Refuses a path that would not fit with its closing zero, rather than cutting it to one that
// names another file. An empty value is accepted and empties the field.
bool set_path(const char* value, char (&field)[settings_path_size]) {
  std::size_t n = std::strlen(value);
  if (n >= settings_path_size) return false;
  // Clears the whole field first: this supplies the closing zero that the memcpy leaves out, and
  // removes the tail of a longer earlier path.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, value, n);
  return true;
}

int action_index(const char* key) { return name_index(key, settings_action_names, settings_action_count); }

// The plain switches go through a table of names and members. A new one needs a row here and a
// key_bool under the same name in write_settings, otherwise a save loses it.
bool apply_game(SettingsRecord& r, const char* key, const char* value) {
  struct Flag {
    const char* name;
    bool SettingsRecord::*field;
  };
  static constexpr Flag flags[] = {
      {"free_play", &SettingsRecord::free_play},
      {"arcade_timing", &SettingsRecord::arcade_timing},
      {"hitbox", &SettingsRecord::hitbox},
      {"bullets", &SettingsRecord::bullets},
      {"save_high_scores", &SettingsRecord::save_high_scores},
      {"big_hit_display", &SettingsRecord::big_hit_display},
      {"check_updates", &SettingsRecord::check_updates},
      {"slowdown", &SettingsRecord::slowdown},
      {"autobomb", &SettingsRecord::autobomb},
      {"main_menu", &SettingsRecord::main_menu},
  };
  for (const Flag& f : flags)
    if (same(key, f.name)) return set_bool(value, r.*f.field);
  if (same(key, "version")) {
    // Two spellings are read, but the writer uses only "us".
    if (same(value, "us") || same(value, "usa")) {
      r.version = 0;
      return true;
    }
    if (same(value, "japan")) {
      r.version = 1;
      return true;
    }
    return false;
  }
  if (same(key, "fast_forward_speed")) return settings_parse_int(value, 2, 16, r.fast_forward_speed);
  return false;
}

bool apply_window(SettingsRecord& r, const char* key, const char* value) {
  if (same(key, "scale")) return settings_parse_int(value, 1, 16, r.scale);
  if (same(key, "fullscreen")) return set_bool(value, r.fullscreen);
  // "main" is stored as 0 and a display as its number from 1, so a 0 in the file is refused; the
  // writer turns values below 1 back into "main".
  if (same(key, "monitor")) {
    if (same(value, "main")) {
      r.monitor = 0;
      return true;
    }
    return settings_parse_int(value, 1, 8, r.monitor);
  }
  if (same(key, "fullscreen_type")) {
    // Done by hand rather than with set_named because the field is a u8, which can't be bound to
    // that function's i32 reference.
    int i = name_index(value, settings_fullscreen_type_names, 2);
    if (i < 0) return false;
    r.fullscreen_type = static_cast<u8>(i);
    return true;
  }
  return false;
}

bool apply_video(SettingsRecord& r, const char* key, const char* value) {
  if (same(key, "smooth")) return set_bool(value, r.smooth);
  if (same(key, "filter_layers")) return set_bool(value, r.filter_layers);
  if (same(key, "show_fps")) return set_bool(value, r.show_fps);
  if (same(key, "vsync")) return set_bool(value, r.vsync);
  if (same(key, "scaling")) return set_named_or_first(value, settings_scaling_names, 3, r.scaling);
  if (same(key, "scanlines"))
    return set_named_or_first(value, settings_scanlines_names, 4, r.scanlines);
  if (same(key, "crt")) return set_named_or_first(value, settings_crt_names, 3, r.crt);
  if (same(key, "renderer"))
    return set_named_or_first(value, settings_renderer_names, 6, r.renderer);
  if (same(key, "rotate")) return set_named_or_first(value, settings_rotate_names, 3, r.rotate);
  if (same(key, "filter")) return set_named_or_first(value, settings_filter_names, 7, r.filter);
  if (same(key, "side_panels")) {
    // The names are tried before the switch words. "off" is position 0; "true", "on" or "1" then
    // give 1, the classic panels, and "false" or "0" give 0.
    int i = name_index(value, settings_side_panels_names, 3);
    bool on;
    if (i >= 0) {
      r.side_panels = i;
      return true;
    }
    if (settings_parse_bool(value, on)) {
      r.side_panels = on ? 1 : 0;
      return true;
    }
    // An unreadable value goes to the default panels, not to the first name as in the other video
    // settings, and the line is still reported.
    r.side_panels = 1;
    return false;
  }
  return false;
}

bool apply_sound(SettingsRecord& r, const char* key, const char* value) {
  if (same(key, "enabled")) return set_bool(value, r.sound_enabled);
  if (same(key, "volume")) return settings_parse_int(value, 0, 100, r.volume);
  if (same(key, "music")) return settings_parse_int(value, 0, 100, r.music);
  if (same(key, "effects")) return settings_parse_int(value, 0, 100, r.effects);
  if (same(key, "voices")) return settings_parse_int(value, 0, 100, r.voices);
  return false;
}

// Compares the key with each hotkey's name, and then with that name followed by the suffix. For
// "save_state_gamepad" the name has 10 characters and the suffix 8, so only a key of 18 characters
// gets as far as the comparisons.
bool apply_hotkeys(SettingsRecord& r, const char* key, const char* value) {
  static constexpr char suffix[] = "_gamepad";
  std::size_t key_length = std::strlen(key);
  for (int h = 0; h < settings_hotkey_count; ++h) {
    const char* name = settings_hotkey_names[h];
    std::size_t n = std::strlen(name);
    if (same(key, name)) return settings_parse_key_binding(value, r.hotkey_keys[h]);
    // sizeof counts the suffix's closing zero, hence the 1 taken off. The length test comes first,
    // so key + n is known to lie inside the key.
    if (key_length == n + sizeof suffix - 1 && SDL_strncasecmp(key, name, n) == 0 &&
        same(key + n, suffix))
      return settings_parse_pad_binding(value, r.hotkey_pad_inputs[h]);
  }
  return false;
}

// A bad value here leaves its field alone instead of resetting it, as set_named and the early
// returns show.
bool apply_training(SettingsRecord& r, const char* key, const char* value) {
  if (same(key, "area")) {
    i32 area;
    if (!parse_leading_int(value, 1, 10, area)) return false;
    // The file says 1 to 10, the record holds 0 to 9; write_settings adds the 1 back.
    r.training_area = area - 1;
    return true;
  }
  if (same(key, "progress")) {
    i32 progress;
    // Only steps of 5 are taken: "50" and "50%" store 50, while "52" is refused and the old value
    // stays.
    if (!parse_leading_int(value, 5, 95, progress) || progress % 5 != 0) return false;
    r.training_progress = progress;
    return true;
  }
  if (same(key, "place")) return set_named(value, settings_training_place_names, 5, r.training_place);
  if (same(key, "ship")) {
    static const char* const ships[3] = {"a", "b", "c"};
    return set_named(value, ships, 3, r.training_ship);
  }
  if (same(key, "power")) return set_named(value, settings_training_power_names, 6, r.training_power);
  if (same(key, "difficulty"))
    return set_named(value, settings_training_difficulty_names, 4, r.training_difficulty);
  if (same(key, "max_bombs")) return set_bool(value, r.training_max_bombs);
  if (same(key, "retry_on_miss")) return set_bool(value, r.training_retry_on_miss);
  if (same(key, "hitbox")) return set_bool(value, r.training_hitbox);
  // A second key for the power field: true is "max" (5), false is "1" (0). The writer never writes
  // it, so a save turns it into the power key; in a file with both, the later line wins.
  if (same(key, "max_power")) {
    bool on;
    if (!settings_parse_bool(value, on)) return false;
    r.training_power = on ? 5 : 0;
    return true;
  }
  return false;
}

bool apply_files(SettingsRecord& r, const char* key, const char* value) {
  if (same(key, "rom")) return set_path(value, r.rom);
  if (same(key, "eeprom")) return set_path(value, r.eeprom);
  if (same(key, "cheats")) return set_path(value, r.cheats);
  return false;
}

// "playerN.keyboard" or "playerN.gamepad", N 1 or 2: the player index and
// whether it is the gamepad section; false for any other name.
bool player_section(const char* section, int& player, bool& gamepad) {
  // A match of the first six characters means section[6] can be read, if only as the closing zero,
  // and section[7] is read only after a digit was found there. "player2.gamepad" gives player 1
  // and true.
  if (SDL_strncasecmp(section, "player", 6) != 0) return false;
  if ((section[6] != '1' && section[6] != '2') || section[7] != '.') return false;
  player = section[6] - '1';
  if (same(section + 8, "keyboard")) {
    gamepad = false;
    return true;
  }
  if (same(section + 8, "gamepad")) {
    gamepad = true;
    return true;
  }
  return false;
}

bool apply_player(SettingsRecord& r, int p, bool gamepad, const char* key, const char* value) {
  int a = action_index(key);
  // A keyboard section holds actions only, so left_stick and stick_deadzone there count as unknown
  // keys.
  if (!gamepad) return a >= 0 && settings_parse_key_binding(value, r.keyboard_bindings[p][a]);
  if (a >= 0) return settings_parse_pad_binding(value, r.gamepad_bindings[p][a]);
  if (same(key, "left_stick")) return set_bool(value, r.left_stick[p]);
  if (same(key, "stick_deadzone")) return settings_parse_int(value, 5, 95, r.stick_deadzone[p]);
  return false;
}

}  // namespace

// The one way into the record by name. The section is needed as well as the key, since "hitbox"
// exists under both game and training. Gives false for an unknown section, an unknown key or a bad
// value alike; the caller can't tell which.
bool settings_apply_key(SettingsRecord& r, const char* section, const char* key,
                        const char* value) {
  if (same(section, "game")) return apply_game(r, key, value);
  if (same(section, "window")) return apply_window(r, key, value);
  if (same(section, "video")) return apply_video(r, key, value);
  if (same(section, "sound")) return apply_sound(r, key, value);
  if (same(section, "hotkeys")) return apply_hotkeys(r, key, value);
  if (same(section, "training")) return apply_training(r, key, value);
  if (same(section, "files")) return apply_files(r, key, value);
  int player;
  bool gamepad;
  if (player_section(section, player, gamepad)) return apply_player(r, player, gamepad, key, value);
  return false;
}

// ---------------------------------------------------------------------------
// Reading the file

namespace {

// A line keeps at most 1023 characters, the last place being for the closing zero.
constexpr std::size_t line_size = 1024;
constexpr std::size_t error_size = 1024;
// Messages are added only while the text is shorter than this. One message takes at most 76
// characters, with its separator and a ten-digit line number, so the longest result is 943 + 76 =
// 1019, which still fits in error_size.
constexpr std::size_t error_limit = 944;
constexpr std::size_t section_size = 64;

// One line into the buffer, without its line feed. Gives false at the end
// of the file; a line longer than the buffer is cut, and the rest of it is
// read past so that it stays one line.
bool read_line(std::FILE* file, char (&buffer)[line_size], bool& too_long) {
  std::size_t n = 0;
  too_long = false;
  // An int, not a char, so that a byte of 0xFF in the file isn't taken for EOF.
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n') {
    if (n < line_size - 1)
      buffer[n++] = static_cast<char>(c);
    else
      too_long = true;
  }
  buffer[n] = 0;
  // A last line without a line feed still counts, because n is above 0; after a final line feed
  // nothing is left and the reading ends. A read error also looks like the end here, so the caller
  // asks ferror afterwards.
  return c != EOF || n > 0 || too_long;
}

}  // namespace

// Applies the lines one by one to the record as it stands. A bad line doesn't stop the reading:
// the good ones before and after it are still stored, and the bad ones are collected in the
// returned text. Null means that nothing was wrong. When the read itself fails, the lines before
// the failure have already changed the record.
ErrorText settings_read_file(SettingsRecord& record, const char* path) {
  // Static because the pointer is handed back to the caller. The next call writes over it, so text
  // that is needed longer has to be copied.
  static char error[error_size];
  error[0] = 0;
  // Non-blocking, so that a FIFO never stalls the start; only a regular file is read.
  FileFound found;
  const int fd = platform_open_own_file(path, found);
  // Only a file that is not there is created: one that is there but is not
  // taken is the user's, left alone and said; the text is what was said of it,
  // also for what the write then finds there and leaves alone (a link to
  // nothing).
  if (found == FileFound::nothing) {
    // Writes the record just as it was passed in, so a first start saves whatever defaults the
    // caller has set.
    ErrorText written = settings_write_file(record, path);
    if (written == nullptr || platform_line_told(path).empty()) return written;
    found = FileFound::not_taken;
  }
  if (found == FileFound::not_taken) {
    const std::string told = platform_line_told(path);
    const std::string head = platform_printable(path) + ": ";
    // The message told begins with the path and a colon. That head is taken off, leaving only the
    // reason; a message of another shape is replaced by "left alone".
    std::snprintf(error, sizeof error, "%s",
                  told.compare(0, head.size(), head) == 0 ? told.c_str() + head.size() : "left alone");
    return error;
  }
  // From here the stream owns the descriptor and fclose closes both. Only when fdopen fails does
  // it have to be closed by hand.
  std::FILE* file = fdopen(fd, "r");
  if (!file) {
    close(fd);
    return "cannot read the settings file";
  }
  // Empty until the first section line, so a setting written above it matches no section and is
  // reported.
  char section[section_size] = "";
  char buffer[line_size];
  bool too_long;
  int number = 0;
  while (read_line(file, buffer, too_long)) {
    // Counts comments, blank lines and cut lines too, so the number in a message is the one an
    // editor shows.
    ++number;
    char* text = buffer;
    // An editor's UTF-8 byte-order mark before the first line.
    if (number == 1 && std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
    char* line = settings_trim(text);
    // Comes before the length checks, so a comment of any length is passed over without a message.
    if (*line == ';' || *line == '#') continue;
    // A cut line of which only spaces were kept is not taken for blank, since the part read past
    // may have held something; it is reported instead.
    if (*line == 0 && !too_long) continue;
    bool good = false;
    if (too_long) {
      // A cut line is never applied, as its value may be incomplete. If it began a section, the
      // old section must end too, or the lines below would be stored under the wrong one.
      if (*line == '[') section[0] = 0;
    } else if (*line == '[') {
      char* close = std::strchr(line + 1, ']');
      if (close && static_cast<std::size_t>(close - line - 1) < section_size) {
        *close = 0;
        // The test above limits the name to 63 characters, so it fits with its closing zero;
        // trimming can only shorten it. An unknown section name passes here, and each setting
        // under it is reported instead.
        std::strcpy(section, settings_trim(line + 1));
        good = true;
      } else {
        // Lines after a broken section name belong to no section, rather
        // than to the one before it.
        section[0] = 0;
      }
    } else if (char* equals = std::strchr(line, '=')) {
      *equals = 0;
      // The line was split at its first equals sign, so a path may contain others. Both halves are
      // trimmed, which makes "scale=3" and "scale = 3" the same.
      good = settings_apply_key(record, section, settings_trim(line), settings_trim(equals + 1));
    }
    if (!good) {
      // Measured anew each time, as the text grows message by message; 0 means this is the first
      // and needs no separator. When the text is near full, further bad lines go unmentioned but
      // are still not applied.
      std::size_t used = std::strlen(error);
      if (used < error_limit)
        std::snprintf(error + used, sizeof error - used,
                      "%sline %d is not a setting this version knows, or its value is wrong",
                      used ? "; " : "", number);
    }
  }
  // Asked before fclose, after which the stream can no longer be used.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return "cannot read the settings file";
  return error[0] ? error : nullptr;
}

// ---------------------------------------------------------------------------
// Writing the file

namespace {

// Each text becomes one line of the file, so a lone empty string makes a blank line and an empty
// list writes nothing.
void lines(std::FILE* f, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    std::fputs(t, f);
    std::fputc('\n', f);
  }
}

// An empty value is written as "key = " and read back as empty after trimming, which is how an
// unset eeprom path survives a save.
void key_text(std::FILE* f, const char* key, const char* value) {
  std::fprintf(f, "%s = %s\n", key, value);
}
void key_bool(std::FILE* f, const char* key, bool value) {
  key_text(f, key, value ? "true" : "false");
}
void key_int(std::FILE* f, const char* key, i32 value) { std::fprintf(f, "%s = %d\n", key, value); }

// Prints every section from the record alone; nothing is carried over from the old file, so
// comments and unknown lines a user added are gone after a save. The section and key names must be
// the ones the apply functions compare with, and each value must be in a form they accept.
void write_settings(std::FILE* f, const SettingsRecord& r) {
  lines(f, {"; Korvalis's settings. Edit with any text editor while the game is closed; a line taken out goes back to",
            "; its default, and deleting the file writes it again with all the defaults. The command line's options",
            "; (--rom, --scale, --no-sound, --no-free-play, --arcade-timing, --eeprom, --cheats) go over these.",
            ""});

  lines(f, {"[game]",
            "; Start drops in a coin first when there is no credit (Korvalis has no free play setting of its own)"});
  key_bool(f, "free_play", r.free_play);
  lines(f, {"; the game's version: us, or japan (MAME's korvalisj: its own data, korvalis_jpn.dat, high scores and",
            "; settings; korvalisj.zip beside korvalis.zip in the rom folder, or dropped on the window, the first time)"});
  // Any stored value but 1 is written as "us".
  key_text(f, "version", r.version == 1 ? "japan" : "us");
  lines(f, {"; false: each picture shown as soon as the game's frame is done (the fastest response: movement and shots",
            "; on the 2nd picture). true: when the board shows it (as MAME: the 3rd). The game runs the same either way"});
  key_bool(f, "arcade_timing", r.arcade_timing);
  lines(f, {"; while the fast forward key or button is held ([hotkeys]): the game's frames a frame, 2 to 16"});
  key_int(f, "fast_forward_speed", r.fast_forward_speed);
  lines(f, {"; a white dot over each ship: its hitbox, the box the game tests bullets and enemies against"});
  key_bool(f, "hitbox", r.hitbox);
  lines(f, {"; the enemies' bullets' points shown (a white pixel in a green cross): a bullet hits a ship as its point comes",
            "; inside the ship's hitbox, so what is outside the white box can't hit; only drawn over the picture"});
  key_bool(f, "bullets", r.bullets);
  lines(f, {"; the high score table kept in korvalis.hiscore beside the program (the arcade board forgets it when it is",
            "; switched off). Not saved while cheats are on"});
  key_bool(f, "save_high_scores", r.save_high_scores);
  lines(f, {"; the game's own hidden display (Up + Left, then A + Start in a game): the GP window's HIT count in the",
            "; large font all the time, and the best chain shown between chains. Cosmetic only; set without any input"});
  key_bool(f, "big_hit_display", r.big_hit_display);
  lines(f, {"; true (the default): the newest release looked up on GitHub as the program starts; a newer one is offered",
            "; on the main menu (UPDATE TO ...), downloaded and installed only when it is chosen (this file, the scores,",
            "; the replays and the ROM are kept); false: never looked up"});
  key_bool(f, "check_updates", r.check_updates);
  lines(f, {"; the arcade's slowdown: when the screen is busy the board's 68000 can't finish a frame in time and the game",
            "; runs slower, as on the real board (true); false: always full speed"});
  key_bool(f, "slowdown", r.slowdown);
  lines(f, {"; true: a bomb goes off by itself when a ship is about to be hit, if one is left and it will save the ship (an",
            "; assist: games with it on don't count for high scores, achievements or statistics)"});
  key_bool(f, "autobomb", r.autobomb);
  lines(f, {"; the main menu (START GAME, TRAINING, SETTINGS) as the game starts; false: straight into the arcade game"});
  key_bool(f, "main_menu", r.main_menu);
  lines(f, {""});

  lines(f, {"[window]", "; the window's size, in times the game's 240 x 320"});
  key_int(f, "scale", r.scale);
  lines(f, {"; start in full screen (F11 or Alt+Enter switches while playing)"});
  key_bool(f, "fullscreen", r.fullscreen);
  lines(f, {"; borderless (a window over the whole screen, at the desktop's resolution: quick to switch away from)",
            "; or exclusive (the display the game's alone, at the desktop's resolution: may lag a little less)"});
  key_text(f, "fullscreen_type", name_of(settings_fullscreen_type_names, 2, r.fullscreen_type));
  lines(f, {"; the monitor the game opens on: main (the desktop's main display) or 1 to 8, as SETTINGS > GRAPHICS > MONITOR",
            "; numbers them (shown with its resolution); one not connected: the main one"});
  // The reverse of apply_window: 0 and below become the word, because the reader refuses 0 as a
  // number.
  if (r.monitor < 1)
    key_text(f, "monitor", "main");
  else
    key_int(f, "monitor", r.monitor);
  lines(f, {""});

  lines(f, {"[video]",
            "; fit: as large as the window allows; integer: whole times the game's pixels only (all the same size);",
            "; stretch: the whole window, out of shape"});
  key_text(f, "scaling", name_of(settings_scaling_names, 3, r.scaling));
  lines(f, {"; a soft filter instead of sharp pixels"});
  key_bool(f, "smooth", r.smooth);
  lines(f, {"; off, light, medium or heavy: the arcade monitor's lines (it stands on its side in the cabinet, so they run",
            "; up and down the picture)"});
  key_text(f, "scanlines", name_of(settings_scanlines_names, 4, r.scanlines));
  lines(f, {"; off, light or full: the arcade monitor's look, a curved tube with its lines, phosphor stripes and glow (it",
            "; has its own lines: the scanlines setting is left aside while it is on)"});
  key_text(f, "crt", name_of(settings_crt_names, 3, r.crt));
  lines(f, {"; off, scale2x, scale3x, xbr2x, xbr3x, xbr4x or mmpx: a pixel-art scaler, smoothing the picture's edges while",
            "; keeping it sharp (not with the CRT look)"});
  key_text(f, "filter", name_of(settings_filter_names, 7, r.filter));
  lines(f, {"; true: the filter on each of the game's layers and its sprites apart, then put together as the board does",
            "; (sharper sprite edges, nothing smeared into the background); scale2x, scale3x and mmpx only (xbr: false)"});
  key_bool(f, "filter_layers", r.filter_layers);
  lines(f, {"; true: no tearing, the picture waits for the monitor (a little more delay); false: the least delay"});
  key_bool(f, "vsync", r.vsync);
  lines(f, {"; auto, direct3d (Direct3D 9), direct3d11, direct3d12, opengl or software: how the picture reaches the",
            "; screen (korvalis.log names the one in use; one the PC lacks falls back to another). auto: SDL's own",
            "; choice, opengl where the desktop has it; software: no graphics driver needed, steadier on a slow opengl;",
            "; the direct3d choices are Windows' and work as auto here. Used from the next start"});
  key_text(f, "renderer", name_of(settings_renderer_names, 6, r.renderer));
  lines(f, {"; the FPS meter (F9 too): GAME the game's own frames a second (fewer in the arcade's slowdown), BOARD the",
            "; board's frames run a second (57.55), WINDOW the pictures shown, LATE the frames the PC ran late in that",
            "; second, WORK the milliseconds a frame takes the PC; while it is on, each second in korvalis_fps.log"});
  key_bool(f, "show_fps", r.show_fps);
  lines(f, {"; none, right or left: the picture turned for a monitor on its side (TATE)"});
  key_text(f, "rotate", name_of(settings_rotate_names, 3, r.rotate));
  lines(f, {"; the panels beside the picture on a wide screen: off, classic (the chain's gauge, the rank, the bees, the",
            "; score against the #1 high score, the area and its boss) or gadgets (the same and more as blue gadgets, sharp",
            "; at the screen's resolution: the areas against their best scores, the last points scored, the achievements",
            "; nearest); not with the picture rotated"});
  key_text(f, "side_panels", name_of(settings_side_panels_names, 3, r.side_panels));
  lines(f, {""});

  lines(f, {"[sound]"});
  key_bool(f, "enabled", r.sound_enabled);
  lines(f, {"; 0 to 100: all of the sound"});
  key_int(f, "volume", r.volume);
  lines(f, {"; 0 to 100 each, under the volume: the music, the sound effects (shots, explosions, items) and the voices"});
  key_int(f, "music", r.music);
  key_int(f, "effects", r.effects);
  key_int(f, "voices", r.voices);
  lines(f, {""});

  lines(f, {"[hotkeys]"});
  // One list a hotkey, in the order of settings_hotkey_names. The last is empty because the line
  // before it describes both slot keys.
  static const std::initializer_list<const char*> hotkey_comments[settings_hotkey_count] = {
      {"; the board's reset (keys, then the gamepad's buttons, either player's)"},
      {"; the test mode (the service menu): the reset, with the service switch held for you until it comes up"},
      {"; held: fast forward ([game] fast_forward_speed), no sound meanwhile"},
      {"; a save state: the game as it is now, kept in the chosen slot until the program closes (5 slots; saving",
       "; again replaces the slot's)"},
      {"; back to the chosen slot's save state"},
      {"; the save states' slot: the one before, the one after"},
      {}};
  for (int h = 0; h < settings_hotkey_count; ++h) {
    lines(f, hotkey_comments[h]);
    // The binding writers print only the names, so the key, the equals sign and the line feeds are
    // written around them here. The pad line's key is the name plus the suffix apply_hotkeys looks
    // for.
    std::fprintf(f, "%s = ", settings_hotkey_names[h]);
    settings_write_key_binding(f, r.hotkey_keys[h]);
    std::fprintf(f, "\n%s_gamepad = ", settings_hotkey_names[h]);
    settings_write_pad_binding(f, r.hotkey_pad_inputs[h]);
    std::fputc('\n', f);
  }
  lines(f, {""});

  lines(f, {"[training]",
            "; the main menu's TRAINING: the area (1-10), the place in it (start, part_way, midboss, boss, true_boss:",
            "; area 10's last; part_way: progress's percentage of the way to the boss, 5-95 in steps of 5, as the side",
            "; panel's STAGE PROGRESS), the ship (a, b, c), and a miss going straight back to the place. A training game",
            "; ends at the area's BONUS screen (or a game over), back to the training page"});
  key_int(f, "area", r.training_area + 1);
  key_text(f, "place", r.training_place > 4 || r.training_place < 0
                           ? "start"
                           : settings_training_place_names[r.training_place]);
  key_int(f, "progress", r.training_progress);
  // A one-letter string: 0 gives "a", 2 gives "c", and a value out of range gives "a".
  char ship[2] = {static_cast<char>('a' + (r.training_ship > 2 || r.training_ship < 0 ? 0 : r.training_ship)), 0};
  key_text(f, "ship", ship);
  lines(f, {"; the power to start with: 1-4, on_pace (the power-ups on the way there), max"});
  key_text(f, "power", r.training_power > 5 || r.training_power < 0
                           ? "1"
                           : settings_training_power_names[r.training_power]);
  lines(f, {"; 7 bombs in 7 slots (the game's most) instead of 3"});
  key_bool(f, "max_bombs", r.training_max_bombs);
  key_bool(f, "retry_on_miss", r.training_retry_on_miss);
  lines(f, {"; the ship's hitbox shown in a training game ([game] hitbox is the normal game's)"});
  key_bool(f, "hitbox", r.training_hitbox);
  lines(f, {"; the training game's difficulty (easy, normal, hard, very_hard); the normal game keeps its own"});
  // The mask keeps the index inside the four names whatever the record holds.
  key_text(f, "difficulty", settings_training_difficulty_names[r.training_difficulty & 3]);
  lines(f, {""});

  lines(f, {"[files]",
            "; the ROM set: MAME's korvalis.zip, or the folder that holds it (from the folder the game is started in).",
            "; Read on the first run only: the game's data is kept in korvalis_usa.dat beside the program from then on"});
  key_text(f, "rom", r.rom);
  lines(f, {"; the test mode's settings (empty: korvalis.eeprom beside the program)"});
  key_text(f, "eeprom", r.eeprom);
  lines(f, {"; MAME's cheat file, for --cheat"});
  key_text(f, "cheats", r.cheats);

  // In the order of settings_action_names. The four directions need no explanation and have null,
  // which the loop below tests before printing.
  static const char* const key_comments[settings_action_count] = {
      nullptr, nullptr, nullptr, nullptr,
      "; shot; held, the laser",
      "; bomb",
      "; button C: the board's rapid fire, with the test mode's \"C BUTTON FULL-AUTO\" (the home default)",
      "; start; with free play it drops in a coin first",
      "; coin",
      "; the test mode: held while the game starts"};
  // Writes "player1" for index 0, which player_section turns back into 0. The explanations are
  // given under player 1 only; player 2's sections have the same keys without them.
  for (int p = 0; p < settings_player_count; ++p) {
    std::fprintf(f, "\n[player%d.keyboard]\n", p + 1);
    if (p == 0)
      lines(f, {"; SDL's key names: Up, Down, Left, Right, A-Z, 0-9, F1-F12, Space, Return, Left Shift, Right Ctrl,",
                "; Keypad 8 ... Up to 4 keys an action, with commas; none for no key"});
    for (int a = 0; a < settings_action_count; ++a) {
      if (p == 0 && key_comments[a]) lines(f, {key_comments[a]});
      std::fprintf(f, "%s = ", settings_action_names[a]);
      settings_write_key_binding(f, r.keyboard_bindings[p][a]);
      std::fputc('\n', f);
    }
    std::fprintf(f, "\n[player%d.gamepad]\n", p + 1);
    if (p == 0)
      lines(f, {"; The first gamepad plugged in is player 1's, the second player 2's. Buttons as on an Xbox pad:",
                "; a, b, x, y, back (View), start, guide, leftshoulder, rightshoulder, lefttrigger, righttrigger,",
                "; leftstick, rightstick, dpup, dpdown, dpleft, dpright. Up to 4 an action, with commas; none for none.",
                "; (back opens the options menu; leftshoulder is fast forward, in [hotkeys])",
                "; A gamepad or joystick the game has no layout for (an arcade stick, an older pad: korvalis.log names",
                "; it) is read as it is: joy_button_1, joy_axis_2+ or joy_axis_2-, joy_hat_1_up (_down, _left, _right),",
                "; numbered from 1 as SDL numbers the device's; best set on the CONTROLS page. Until then its d-pad",
                "; and stick move, buttons 1, 2, 3 are shot, bomb and C, its last button start, the one before coin.",
                "; gamecontrollerdb.txt beside the program gives the game the layouts of many more devices."});
    for (int a = 0; a < settings_action_count; ++a) {
      std::fprintf(f, "%s = ", settings_action_names[a]);
      settings_write_pad_binding(f, r.gamepad_bindings[p][a]);
      std::fputc('\n', f);
    }
    if (p == 0)
      lines(f, {"; the left stick moves as well as the d-pad, past stick_deadzone % of its travel"});
    key_bool(f, "left_stick", r.left_stick[p]);
    key_int(f, "stick_deadzone", r.stick_deadzone[p]);
  }
}

// A settings file of more than one name (a hard link) is split by a save:
// the file written takes this name alone, and the other names keep the
// settings as they were. Said in the log, once a run for a file.
void tell_if_more_names(const char* path) {
  static std::set<std::string> told;
  std::string file;
  struct stat st;
  // insert stands last on purpose: a file is remembered only once it is known to be a regular file
  // with at least two names. One that gains a second name later in the run is therefore still told
  // of, and a file already told of ends here.
  if (!platform_final_path(path, file) || platform_lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_nlink < 2 || !told.insert(file).second)
    return;
  std::fprintf(stderr,
               "%s: a file of %llu names (hard links): the settings are saved under this name alone, and the other "
               "names keep them as they were\n",
               platform_printable(file).c_str(), static_cast<unsigned long long>(st.st_nlink));
}

}  // namespace

// The one text settings_write_file returns for each of its failures; the particular reason is
// reported separately, not in the return value.
const char settings_write_failure[] = "cannot write the settings file";

// Gives null when the file is in place, otherwise the fixed failure text. The record is only read,
// so a failed save leaves the settings in memory as they are.
ErrorText settings_write_file(const SettingsRecord& record, const char* path) {
  const char* const failure = settings_write_failure;
  // Made in memory, then written beside the file and moved over it as every
  // replaced file is, so that a failed write or a power cut leaves the old file
  // as it was. Where nothing can be made beside it, the old file stays, the
  // settings are not saved and the player is told.
  if (path[0] == '\0') return failure;
  char* text = nullptr;
  size_t size = 0;
  // open_memstream allocates the text itself and grows it as needed. text and size are dependable
  // only after the stream is flushed or closed, and the buffer is then the caller's to free.
  std::FILE* file = open_memstream(&text, &size);
  if (!file) {
    filewriter_note_failure(path, std::strerror(errno));
    return failure;
  }
  write_settings(file, record);
  // ferror has to come before fclose, which ends the stream. The result is kept with |= on the
  // next line so that fclose runs in either case; without it text and size would not be final.
  bool failed = std::ferror(file) != 0;
  failed |= std::fclose(file) != 0;
  if (failed) filewriter_note_failure(path, "no memory for its text");
  // A settings file kept elsewhere through a link keeps its link: the file it
  // names is the one replaced.
  if (!failed) tell_if_more_names(path);
  // Reached only with a complete text, so a run out of memory never replaces a good file with half
  // of one.
  if (!failed && !platform_replace_link_target(path, text, size)) {
    // What stands at the name and was left alone has been said once already.
    if (platform_line_told(path).empty()) filewriter_note_failure(path, std::strerror(errno));
    failed = true;
  }
  // Needed on the failure paths too, since the stream may have allocated the buffer before it
  // failed.
  std::free(text);
  return failed ? failure : nullptr;
}

// ---------------------------------------------------------------------------
// Monitor

namespace {
// Held apart from the settings record: changing the record's monitor has no effect on
// settings_monitor_display_index until settings_set_monitor is called.
i32 monitor_setting = 0;
}

void settings_set_monitor(i32 m) { monitor_setting = m; }

// Turns the setting, counted from 1, into SDL's display index, counted from 0. With two displays a
// setting of 2 gives 1; with only one connected it gives 0, the main display. SDL's negative count
// on an error also ends in 0.
int settings_monitor_display_index() {
  if (monitor_setting <= 0) return 0;
  return SDL_GetNumVideoDisplays() >= monitor_setting ? monitor_setting - 1 : 0;
}
