// The command line: options over the settings file's values.
#pragma once
#include "shell/settings.h"

constexpr int shell_max_cheat_options = 16;

struct CommandLine {
  bool rom_given;
  int cheat_count;
  char cheats[shell_max_cheat_options][128];
  bool list_cheats;
  bool playtest;
  char playtest_ships[32];  // "all", "A", "B" or "C" when valid
};

// The last --settings value, or nullptr (looked for only with two arguments or more).
const char* shell_settings_option(int argc, char** argv);
// Applies the options to the settings record and notes the rest in out.
void shell_apply_command_line(int argc, char** argv, SettingsRecord& settings, CommandLine& out);
