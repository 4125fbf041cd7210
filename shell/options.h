// The command line: options over the settings file's values.
#pragma once
#include "shell/settings.h"

constexpr int shell_max_cheat_options = 16;
constexpr const char* shell_program_version = "0.16.0";

struct CommandLine {
  bool rom_given;
  int cheat_count;
  char cheats[shell_max_cheat_options][128];
  bool list_cheats;
  bool playtest;
  char playtest_ships[32];  // "all", "A", "B" or "C" when valid
  bool help;                // --help: the options are printed, nothing else is done
  bool version;             // --version: the version is printed, nothing else is done
  char notice[160];         // a value held to its range, to be said (empty: none)
  bool scale_given;         // --scale: the window's size was asked for
  char monitor_notice[160];  // the same for --monitor
  bool monitor_given;        // --monitor: the monitor was asked for
};

// The last --settings value, or nullptr (looked for only with two arguments or more).
const char* shell_settings_option(int argc, char** argv);
// Applies the options to the settings record and notes the rest in out. The
// scan stops at the first argument that is no option of the list, or an option
// without its value or with a value it cannot take: that fault is the result
// (null when every argument was taken).
ErrorText shell_apply_command_line(int argc, char** argv, SettingsRecord& settings, CommandLine& out);
// What --help prints.
const char* shell_options_help();
