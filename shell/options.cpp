/*
 * Turns the command line into settings and one-run choices, and builds the help text. The path of
 * the settings file is looked up first, by a scan of its own, because the options proper are laid
 * over a settings record that the file has already filled. That second pass writes lasting values
 * to the record and the rest to the CommandLine, and stops at the first argument it can't accept.
 * Its error text sits in one shared string, while the help text is put together once from fixed
 * lines and the default key bindings.
 */
#include "shell/options.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/text.h"
#include "shell/settings.h"

namespace {

// Holds the latest message so that the pointer fault returns outlives the call; the next fault
// overwrites it, so a caller that wants to keep the text must copy it.
std::string error_text;

// The texts come from the command line: escaped for the terminal and the log.
ErrorText fault(const char* format, const char* a, const char* b = "") {
  // Both values go in as text, which is why callers pass limits such as "511" as strings. The
  // escaped temporaries live until the end of this statement, long enough for their c_str
  // pointers.
  error_text = platform_format(format, platform_printable(a).c_str(), platform_printable(b).c_str());
  return error_text.c_str();
}

// A whole decimal number (a sign, then digits only); values beyond an int are
// held to it. False for any other text.
bool decimal(const char* text, long long* out) {
  const char* p = text;
  if (*p == '+' || *p == '-') p++;
  // A lone sign or an empty text stops here. The digits are checked by hand because strtoll alone
  // would accept leading blanks and read "3x" as 3.
  if (*p < '0' || *p > '9') return false;
  for (const char* q = p; *q != 0; q++)
    if (*q < '0' || *q > '9') return false;
  // strtoll itself stops at the long long limits, so 99999999999999999999 still arrives as a huge
  // positive number and ends up as INT_MAX.
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  *out = v;
  return true;
}

// A path that does not fit would name another file: refused rather than cut.
bool copy_path(char (&dst)[settings_path_size], const char* src) {
  // The >= keeps room for the closing zero; on refusal dst keeps its old path.
  if (std::strlen(src) >= sizeof dst) return false;
  std::snprintf(dst, sizeof dst, "%s", src);
  return true;
}

}  // namespace

// Gives the value of the last --settings, or null without one. A --settings with nothing after it
// is passed over here, and shell_apply_command_line then reports the lacking value.
const char* shell_settings_option(int argc, char** argv) {
  const char* found = nullptr;
  if (argc < 3) return nullptr;
  for (int k = 1; k + 1 < argc; k++) {
    if (std::strcmp(argv[k], "--settings") == 0) {
      found = argv[k + 1];
      // Steps over the value, so a path that itself reads "--settings" isn't taken for the option.
      k++;
    }
  }
  return found;
}

// Returns null on success, else the message from fault. out starts afresh, but s changes only
// where an option names a field. After an error, what the earlier options wrote to both stays in
// place.
ErrorText shell_apply_command_line(int argc, char** argv, SettingsRecord& s, CommandLine& out) {
  out = CommandLine{};
  for (int k = 1; k < argc; k++) {
    const char* opt = argv[k];
    const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
    // The options that take a value.
    static const char* const with_value[] = {"--settings", "--rom",   "--cheat",  "--cheats",
                                             "--eeprom",   "--scale", "--monitor"};
    bool takes_value = false;
    for (const char* name : with_value) takes_value |= std::strcmp(opt, name) == 0;
    if (takes_value) {
      if (value == nullptr) return fault("%s needs a value", opt);
      // value still points at the argument stepped over here. It may begin with a dash: "--monitor
      // -1" reaches the number check instead of being read as an option.
      k++;
    }
    if (std::strcmp(opt, "--settings") == 0) {
      // Read before the settings file (shell_settings_option).
    } else if (std::strcmp(opt, "--rom") == 0) {
      if (!copy_path(s.rom, value)) return fault("%s: the path is longer than %s characters", opt, "511");
      out.rom_given = true;
    } else if (std::strcmp(opt, "--cheat") == 0) {
      if (std::strlen(value) >= sizeof out.cheats[0])
        return fault("%s: the name is longer than %s characters", opt, "127");
      if (out.cheat_count < shell_max_cheat_options)
        std::snprintf(out.cheats[out.cheat_count++], sizeof out.cheats[0], "%s", value);
    } else if (std::strcmp(opt, "--cheats") == 0) {
      if (!copy_path(s.cheats, value)) return fault("%s: the path is longer than %s characters", opt, "511");
    } else if (std::strcmp(opt, "--list-cheats") == 0) {
      out.list_cheats = true;
    } else if (std::strcmp(opt, "--playtest") == 0) {
      out.playtest = true;
      // The value is optional: the next argument is taken unless it begins with a dash.
      // "--playtest A" gives "A", while "--playtest --usa" keeps "all" and leaves --usa for the
      // next round.
      const char* ships = "all";
      if (value != nullptr && value[0] != '-') {
        ships = value;
        k++;
      }
      std::snprintf(out.playtest_ships, sizeof out.playtest_ships, "%s", ships);
    } else if (std::strcmp(opt, "--japan") == 0) {
      s.version = 1;
    } else if (std::strcmp(opt, "--usa") == 0) {
      s.version = 0;
    } else if (std::strcmp(opt, "--no-sound") == 0) {
      s.sound_enabled = false;
    } else if (std::strcmp(opt, "--no-free-play") == 0) {
      s.free_play = false;
    } else if (std::strcmp(opt, "--arcade-timing") == 0) {
      s.arcade_timing = true;
    } else if (std::strcmp(opt, "--eeprom") == 0) {
      if (!copy_path(s.eeprom, value)) return fault("%s: the path is longer than %s characters", opt, "511");
    } else if (std::strcmp(opt, "--scale") == 0 || std::strcmp(opt, "--monitor") == 0) {
      long long n = 0;
      if (!decimal(value, &n)) return fault("%s %s: not a whole number", opt, value);
      // Held to the range the settings file allows; a value out of it is said.
      if (opt[2] == 's') {
        out.notice[0] = 0;  // the last --scale counts
        out.scale_given = true;
        s.scale = static_cast<i32>(n < 1 ? 1 : n > 16 ? 16 : n);
        // A difference means the value was held: "--scale 40" stores 16 and leaves a notice,
        // "--scale 3" leaves none. A held value isn't an error, so parsing goes on.
        if (s.scale != n)
          std::snprintf(out.notice, sizeof out.notice,
                        "%s %s: held to %d (the window's size is 1 to 16 times the game's)", opt, value, s.scale);
      } else {
        out.monitor_notice[0] = 0;  // the last --monitor counts
        out.monitor_given = true;
        s.monitor = static_cast<i32>(n < 0 ? 0 : n > 8 ? 8 : n);
        if (s.monitor != n)
          std::snprintf(out.monitor_notice, sizeof out.monitor_notice,
                        "%s %s: held to %d (the monitor is 0, the main one, or 1 to 8)", opt, value, s.monitor);
      }
    } else if (std::strcmp(opt, "--help") == 0) {
      // Only noted, as with --version: the loop runs on, so a bad option further along still
      // returns an error.
      out.help = true;
    } else if (std::strcmp(opt, "--version") == 0) {
      out.version = true;
    } else {
      return fault("%s is not an option of this program", opt);
    }
  }
  return nullptr;
}

namespace {

// The keys as the settings' defaults give them, by SDL's names. Appended piece
// by piece: "text" + std::string is what GCC 12 at -O3 takes for an
// overlapping copy (-Wrestrict).
std::string default_keys_text() {
  // A fresh record, not the user's settings, so the help shows the default keys even where the
  // user has changed them.
  SettingsRecord d;
  settings_set_defaults(d);
  std::string t;
  auto key = [&](const KeyBinding& b) { t += SDL_GetScancodeName(static_cast<SDL_Scancode>(b.scancodes[0])); };
  // Joins the keys of actions from to to, both included, with slashes. It counts through the
  // action numbers, so the actions in a range must stay consecutive.
  auto keys = [&](int p, int from, int to) {
    for (int a = from; a <= to; a++) {
      if (a > from) t += "/";
      key(d.keyboard_bindings[p][a]);
    }
  };
  // Each text, then the key of its binding.
  auto labelled = [&](const KeyBinding* bindings, std::initializer_list<std::pair<const char*, int>> items) {
    for (const auto& [label, binding] : items) {
      t += label;
      key(bindings[binding]);
    }
  };
  t += "Keys as they come (the menu's CONTROLS page, and korvalis.ini's\n"
       "[player1.keyboard] and [hotkeys], change them):\n"
       "  move ";
  keys(0, action_up, action_right);
  labelled(d.keyboard_bindings[0], {{", shot ", action_shot},
                                    {", bomb ", action_bomb},
                                    {",\n  button C (rapid fire) ", action_button_c},
                                    {", start ", action_start},
                                    {", coin ", action_coin},
                                    {", service ", action_service}});
  t += "\n  player 2: move ";
  keys(1, action_up, action_right);
  // These words must follow the order of the actions from action_shot to action_coin, since the
  // keys come after them as one slashed list.
  t += ", shot, bomb, C, start, coin ";
  keys(1, action_shot, action_coin);
  labelled(d.hotkey_keys, {{"\n  Escape the menu (the game pauses); ", hotkey_save_state},
                           {"/", hotkey_load_state},
                           {" save/load state, ", hotkey_state_slot_previous},
                           {"/", hotkey_state_slot_next},
                           {" the slot\n  ", hotkey_fast_forward},
                           {" fast forward; ", hotkey_reset},
                           {" reset, ", hotkey_service_menu}});
  // F9 and F11 are written out here rather than read from the bindings, so a change to those keys
  // needs this text changed too.
  t += " the test mode; F9 the FPS meter;\n"
       "  F11 or Alt+Enter full screen\n";
  return t;
}

}  // namespace

const char* shell_options_help() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid,
  // unlike an error message's.
  static const std::string text = [] {
    std::string t(
        "Usage: korvalis [option ...]\n"
        "  --rom PATH            the ROM set: MAME's korvalis.zip, or the folder that holds it\n"
        "                        (default: the folder rom); its data is then extracted again\n"
        "  --settings PATH       the settings file, instead of korvalis.ini in the data folder\n"
        "  --eeprom PATH         the US version's EEPROM file (the test mode's settings)\n"
        "  --cheats PATH         the cheat file\n"
        "  --cheat NAME[=VALUE]  a cheat switched on (up to 16)\n"
        "  --list-cheats         list the cheats, the program's own and the cheat file's, then end\n"
        "  --playtest [all|A|B|C]  the automatic playtest instead of the game\n"
        "  --japan, --usa        the game's version\n"
        "  --no-sound            no sound\n"
        "  --no-free-play        Start drops in no coin\n"
        "  --arcade-timing       each picture shown when the board shows it\n"
        "  --scale N             the window's size, N times the game's 240 x 320 (1 to 16)\n"
        "  --monitor N           the monitor: 0 the main one, 1 to 8\n"
        "  --help, --version     this text, the program's version\n");
    t += default_keys_text();
    return t;
  }();
  return text.c_str();
}
