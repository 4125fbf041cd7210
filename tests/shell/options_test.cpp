// The command line over the settings, and the board frames a host frame runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options.h"
#include "shell/pacing.h"

namespace options_test {

// One command line's outcome, held by value so that a test can read it after the argument strings
// are gone: the settings as changed, the switches that are not settings, and the fault.
struct Parsed {
  SettingsRecord s;
  CommandLine cl;
  std::string fault;  // empty: every argument taken
};

// Runs the arguments through the real parser as main would. The list is taken by value because the
// strings are handed on as writable char pointers.
Parsed parse(std::vector<std::string> args) {
  // The program's name fills argv[0], so the tests list only what follows it.
  args.insert(args.begin(), "korvalis");
  // These pointers look into the strings of args, so args must not grow or change once they are
  // gathered.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is in argv but not in the count, which comes from args, as with main's own
  // arguments.
  argv.push_back(nullptr);
  Parsed p;
  // The defaults must go in first: the command line only overwrites what it names, and the tests
  // read the rest as defaults.
  settings_set_defaults(p.s);
  ErrorText e = shell_apply_command_line(static_cast<int>(args.size()), argv.data(), p.s, p.cl);
  // A null means no fault. It has to be turned into an empty text here, since a std::string cannot
  // be built from a null pointer.
  p.fault = e != nullptr ? e : "";
  return p;
}

TEST(CommandLine, ValuesAndClamps) {
  EXPECT_EQ(parse({"--monitor", "12"}).s.monitor, 8);
  EXPECT_EQ(parse({"--monitor", "-3"}).s.monitor, 0);
  // The stray 5 is a fault, yet the 2 taken before it stays in the settings.
  EXPECT_EQ(parse({"--monitor", "2", "5"}).s.monitor, 2);  // exactly one value
  EXPECT_EQ(parse({"--scale", "0"}).s.scale, 1);
  // This number does not fit in 32 bits; it must still end at the upper limit and not wrap round
  // or be refused.
  EXPECT_EQ(parse({"--scale", "99999999999"}).s.scale, 16);
  EXPECT_EQ(parse({"--scale", "3"}).s.scale, 3);
  Parsed p = parse({"--rom", "/games/korvalis.zip", "--cheats", "my.xml", "--eeprom", "e.bin",
                    "--japan", "--no-sound", "--no-free-play", "--arcade-timing"});
  EXPECT_EQ(p.fault, "");
  EXPECT_STREQ(p.s.rom, "/games/korvalis.zip");
  EXPECT_TRUE(p.cl.rom_given);
  EXPECT_STREQ(p.s.cheats, "my.xml");
  EXPECT_STREQ(p.s.eeprom, "e.bin");
  EXPECT_EQ(p.s.version, 1);
  EXPECT_FALSE(p.s.sound_enabled);
  EXPECT_FALSE(p.s.free_play);
  EXPECT_TRUE(p.s.arcade_timing);
  // The two switches write the same field, so the later one counts.
  EXPECT_EQ(parse({"--japan", "--usa"}).s.version, 0);
  EXPECT_FALSE(parse({"--rom"}).cl.rom_given);  // no value to take
}

// A scale out of the settings' 1 to 16 is held to it and said; the last
// --scale counts. A monitor out of 0 to 8 likewise, in a notice of its own.
TEST(CommandLine, AScaleOutOfRangeIsHeldAndSaid) {
  const std::string why = " (the window's size is 1 to 16 times the game's)";
  struct Case {
    std::vector<std::string> args;
    // The scale expected after the parse; the monitor table below reuses the struct and keeps the
    // expected monitor here.
    i32 scale;
    std::string notice;
  } cases[] = {
      {{"--scale", "99"}, 16, "--scale 99: held to 16" + why},
      {{"--scale", "99999999999"}, 16, "--scale 99999999999: held to 16" + why},
      {{"--scale", "0"}, 1, "--scale 0: held to 1" + why},
      {{"--scale", "-4"}, 1, "--scale -4: held to 1" + why},
      {{"--scale", "16"}, 16, ""},
      {{"--scale", "1"}, 1, ""},
      {{"--scale", "99", "--scale", "3"}, 3, ""},
      {{"--scale", "3", "--scale", "17"}, 16, "--scale 17: held to 16" + why},
      {{"--monitor", "12"}, 3, ""},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.fault, "") << c.args[1];
    EXPECT_EQ(p.s.scale, c.scale) << c.args[1];
    // An empty notice is also expected where a bad value is followed by a good one: 99 then 3
    // leaves scale 3 and nothing to say. The --monitor 12 row shows that a held monitor does not
    // write here and leaves the scale at its default of 3.
    EXPECT_EQ(p.cl.notice, c.notice) << c.args[1];
  }
  const std::string monitors = " (the monitor is 0, the main one, or 1 to 8)";
  const Case monitor_cases[] = {
      {{"--monitor", "9"}, 8, "--monitor 9: held to 8" + monitors},
      {{"--monitor", "12"}, 8, "--monitor 12: held to 8" + monitors},
      {{"--monitor", "-3"}, 0, "--monitor -3: held to 0" + monitors},
      {{"--monitor", "8"}, 8, ""},
      {{"--monitor", "0"}, 0, ""},
      {{"--monitor", "9", "--monitor", "2"}, 2, ""},
      {{"--scale", "99", "--monitor", "9"}, 8, "--monitor 9: held to 8" + monitors},
  };
  for (const Case& c : monitor_cases) {
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.fault, "") << c.args[1];
    EXPECT_EQ(p.s.monitor, c.scale) << c.args[1];
    EXPECT_EQ(p.cl.monitor_notice, c.notice) << c.args[1];
    // True in each row, also for monitor 0 and for values that were held: it tells that the option
    // was there, not what it held.
    EXPECT_TRUE(p.cl.monitor_given) << c.args[1];
  }
  // The other half of the last row above: with both options out of range, neither notice displaces
  // the other.
  EXPECT_STREQ(parse({"--scale", "99", "--monitor", "9"}).cl.notice, ("--scale 99: held to 16" + why).c_str());
  EXPECT_FALSE(parse({"--scale", "3"}).cl.monitor_given);
}

// Anything not in the list, an option without its value, or a value it cannot
// take is named, and the scan ends there.
TEST(CommandLine, FaultsAreNamed) {
  // 600 characters pass the path's limit of 511, as the 200 of the cheat's name pass its 127.
  const std::string long_path(600, 'x');
  struct Case {
    std::vector<std::string> args;
    const char* fault;
  } cases[] = {
      {{"--bogus"}, "--bogus is not an option of this program"},
      {{"game.zip"}, "game.zip is not an option of this program"},
      {{"--monitor", "2", "5"}, "5 is not an option of this program"},  // exactly one value
      {{"--rom"}, "--rom needs a value"},
      {{"--no-sound", "--scale"}, "--scale needs a value"},
      {{"--scale", "big"}, "--scale big: not a whole number"},
      {{"--monitor", "3x"}, "--monitor 3x: not a whole number"},
      {{"--scale", ""}, "--scale : not a whole number"},
      {{"--rom", long_path}, "--rom: the path is longer than 511 characters"},
      {{"--cheat", std::string(200, 'c')}, "--cheat: the name is longer than 127 characters"},
  };
  // The label is the first argument, because some rows have no second one.
  for (const Case& c : cases) EXPECT_EQ(parse(c.args).fault, c.fault) << c.args[0];
  // A fault does not undo what came before it: the version set by --japan remains.
  Parsed p = parse({"--japan", "--bogus", "--no-sound"});
  EXPECT_EQ(p.s.version, 1);
  EXPECT_TRUE(p.s.sound_enabled);  // not reached
  EXPECT_TRUE(parse({"--help"}).cl.help);
  EXPECT_TRUE(parse({"--version"}).cl.version);
  EXPECT_EQ(parse({"--rom", "--help"}).cl.help, false);  // the path "--help"
}

TEST(CommandLine, TheHelpListsEveryOption) {
  const std::string help = shell_options_help();
  // NAME is part of the search because a bare --cheat would also be found inside --cheats.
  for (const char* o : {"--rom", "--settings", "--eeprom", "--cheats", "--cheat NAME", "--list-cheats",
                        "--playtest", "--japan", "--usa", "--no-sound", "--no-free-play",
                        "--arcade-timing", "--scale", "--monitor", "--help", "--version"})
    EXPECT_NE(help.find(o), std::string::npos) << o;
  // And the keys as they come, by their names.
  for (const char* k : {"move Up/Down/Left/Right, shot Z, bomb X,\n  button C (rapid fire) C, start 1, coin 5, service F2\n",
                        "player 2: move R/F/D/G, shot, bomb, C, start, coin A/S/Q/2/6\n",
                        "Escape the menu (the game pauses); F5/F8 save/load state, F6/F7 the slot\n",
                        "Tab fast forward; F3 reset, F4 the test mode; F9 the FPS meter;\n",
                        "F11 or Alt+Enter full screen\n",
                        "the menu's CONTROLS page",
                        "--list-cheats         list the cheats, the program's own and the cheat file's, then end\n"})
    EXPECT_NE(help.find(k), std::string::npos) << k << help;
  // Each key is named once, after its action's name.
  EXPECT_EQ(help.find("button C"), help.rfind("button C")) << help;
}

TEST(CommandLine, PlaytestAndCheats) {
  // The ships' value is optional: --no-sound is not swallowed as one but still works as an option,
  // and the ships fall back to all.
  Parsed p = parse({"--playtest", "--no-sound"});
  EXPECT_TRUE(p.cl.playtest);
  EXPECT_STREQ(p.cl.playtest_ships, "all");
  EXPECT_FALSE(p.s.sound_enabled);
  EXPECT_STREQ(parse({"--playtest", "B"}).cl.playtest_ships, "B");
  EXPECT_STREQ(parse({"--playtest", "D"}).cl.playtest_ships, "D");  // refused by the main program
  EXPECT_STREQ(parse({"--playtest"}).cl.playtest_ships, "all");
  std::vector<std::string> args;
  for (int k = 0; k < 20; k++) {
    args.push_back("--cheat");
    std::string name = "c";
    name += std::to_string(k);  // (a literal + a temporary string trips GCC 12's -Wrestrict at -O3)
    args.push_back(name);
  }
  Parsed c = parse(args);
  // Twenty names are given and sixteen kept, the first ones in order, so the last slot holds c15.
  EXPECT_EQ(c.cl.cheat_count, 16);
  EXPECT_STREQ(c.cl.cheats[15], "c15");
  EXPECT_TRUE(parse({"--list-cheats"}).cl.list_cheats);
}

TEST(CommandLine, SettingsOptionIsScannedFirst) {
  // Writable arrays, since argv's elements are not const and a string literal could not stand
  // there.
  char a0[] = "korvalis", a1[] = "--settings", a2[] = "one.ini", a3[] = "--settings",
       a4[] = "two.ini";
  char* argv[] = {a0, a1, a2, a3, a4, nullptr};
  EXPECT_STREQ(shell_settings_option(5, argv), "two.ini");
  // The count cuts the list right after --settings, so one.ini must not be read although it is in
  // the array.
  EXPECT_EQ(shell_settings_option(2, argv), nullptr);  // needs two arguments
  // Its value is not taken as an option.
  EXPECT_EQ(parse({"--settings", "--japan"}).s.version, 0);
}

// With the first flag set the answer is 400 whatever the other two arguments are; otherwise the
// second flag chooses between the given number and 1.
TEST(Pacing, BoardFramesPerHostFrame) {
  EXPECT_EQ(shell_board_frames_wanted(false, false, 8), 1u);
  EXPECT_EQ(shell_board_frames_wanted(false, true, 16), 16u);
  EXPECT_EQ(shell_board_frames_wanted(false, true, 2), 2u);
  EXPECT_EQ(shell_board_frames_wanted(true, true, 16), 400u);
  EXPECT_EQ(shell_board_frames_wanted(true, false, 16), 400u);
}

}  // namespace options_test
