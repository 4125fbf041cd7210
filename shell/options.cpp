#include "shell/options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A decimal number; text that is not one gives 0, and values beyond an int are held to it.
long long decimal(const char* text) {
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (end == text) return 0;
  return v;
}

void copy_path(char (&dst)[settings_path_size], const char* src) {
  std::snprintf(dst, sizeof dst, "%s", src);
}

}  // namespace

const char* shell_settings_option(int argc, char** argv) {
  const char* found = nullptr;
  if (argc < 3) return nullptr;
  for (int k = 1; k + 1 < argc; k++) {
    if (std::strcmp(argv[k], "--settings") == 0) {
      found = argv[k + 1];
      k++;
    }
  }
  return found;
}

void shell_apply_command_line(int argc, char** argv, SettingsRecord& s, CommandLine& out) {
  out = CommandLine{};
  for (int k = 1; k < argc; k++) {
    const char* opt = argv[k];
    const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
    auto take = [&]() -> const char* {
      if (value != nullptr) k++;
      return value;
    };
    if (std::strcmp(opt, "--settings") == 0) {
      take();
    } else if (std::strcmp(opt, "--rom") == 0) {
      if (const char* v = take()) {
        copy_path(s.rom, v);
        out.rom_given = true;
      }
    } else if (std::strcmp(opt, "--cheat") == 0) {
      if (const char* v = take()) {
        if (out.cheat_count < shell_max_cheat_options)
          std::snprintf(out.cheats[out.cheat_count++], sizeof out.cheats[0], "%s", v);
      }
    } else if (std::strcmp(opt, "--cheats") == 0) {
      if (const char* v = take()) copy_path(s.cheats, v);
    } else if (std::strcmp(opt, "--list-cheats") == 0) {
      out.list_cheats = true;
    } else if (std::strcmp(opt, "--playtest") == 0) {
      out.playtest = true;
      const char* ships = "all";
      if (value != nullptr && value[0] != '-') ships = take();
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
      if (const char* v = take()) copy_path(s.eeprom, v);
    } else if (std::strcmp(opt, "--scale") == 0) {
      if (const char* v = take()) {
        // Held to the range the settings file allows.
        long long n = decimal(v);
        s.scale = static_cast<i32>(n < 1 ? 1 : n > 16 ? 16 : n);
      }
    } else if (std::strcmp(opt, "--monitor") == 0) {
      if (const char* v = take()) {
        long long n = decimal(v);
        s.monitor = static_cast<i32>(n < 0 ? 0 : n > 8 ? 8 : n);
      }
    }
  }
}
