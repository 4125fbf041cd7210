// The main program end to end on a synthetic data file, headless (SDL's dummy
// drivers): exit codes, the start, the frame loop until closed, the fast boot.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "board/data_file.h"
#include "board/eeprom.h"
#include "board/m68k.h"
#include "board/sound.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "records/records.h"
#include "platform/files.h"
#include "platform/stop_signals.h"
#include "shell/data_folder.h"
#include "shell/file_writer.h"
#include "shell/frame_hooks.h"
#include "shell/host_actions.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/main_program.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "shell/state_slots.h"
#include "updater/release_check.h"
#include "support/game_rom.h"
#include "support/program_run.h"
#include "support/rom_forge.h"
#include "support/sdl_events.h"
#include "support/unwritable_folder.h"
#include "support/wait_until.h"

using namespace forge;
#include "support/test_program.h"

namespace main_program_test {

std::string data_folder;
std::string base_folder;
std::string pref_folder;

std::string text_of(const std::string& path) {
  Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

class MainProgram : public testing::Test {
 protected:
  // The synthetic program: interrupts on, then the wait for the vblank forever.
  void SetUp() override {
    data_folder = dir.path() + "/";
    base_folder = data_folder;
    pref_folder = "";
    // No write failure of an earlier test is left to be told.
    std::string path, reason;
    u32 more = 0;
    while (filewriter_take_failure(path, reason, &more)) {
    }
    test_program::use_idle_program();
  }
  void TearDown() override { m68k_program_descriptors[0] = game_program_descriptor(0); }
  // A data file whose program ROM holds `rom` (the vector at 0x64 included).
  void write_data(const TestRom& rom) {
    install_rom_set(Bytes(rom.bytes.begin(), rom.bytes.end()), 0);
    ASSERT_EQ(romset_write_data_file((data_folder + "korvalis_usa.dat").c_str()), nullptr);
  }
  // The settings without the main menu, which holds the game: board frames run at once.
  void write_no_menu_settings() {
    const std::string no_menu = "[game]\nmain_menu = 0\n";
    ASSERT_TRUE(write_file(data_folder + "korvalis.ini", Bytes(no_menu.begin(), no_menu.end())));
  }
  // quit_later: SDL's quit comes once the program has taken events for a
  // while, as often as quits says (a first-run window takes one of its own;
  // support/program_run.h).
  static int run(std::vector<std::string> args, bool quit_later, int quits = 1) {
    return run_program({base_folder, pref_folder, std::move(args), {}, quit_later ? quits : 0});
  }
  std::string log() const { return text_of(data_folder + "korvalis.log"); }
  TempDir dir;
};

TEST_F(MainProgram, RunsHeadlessUntilClosed) {
  write_data(TestRom());
  // A cut write's leftover, of a process that no longer runs.
  ASSERT_TRUE(write_file(data_folder + "korvalis.eeprom.99999999.0.tmp", Bytes{1}));
  EXPECT_EXIT(std::exit(run({"--no-sound"}, true)), testing::ExitedWithCode(0), "") << log();
  std::string l = log();
  EXPECT_NE(l.find("Korvalis log, "), std::string::npos);
  EXPECT_NE(l.find("monitor 1 of "), std::string::npos) << l;
  EXPECT_NE(l.find("renderer "), std::string::npos) << l;
  // The start's order: the log first, the game data, the window, then the renderer.
  EXPECT_EQ(l.find("Korvalis log, "), 0u);
  EXPECT_LT(l.find("monitor 1 of "), l.find("renderer "));
  EXPECT_EQ(l.find("stopped"), std::string::npos) << l;  // a clean exit writes no report
  EXPECT_EQ(l.find("textures: "), std::string::npos) << l;  // remade after the lost device
  // The shut-down wrote the EEPROM file from the game data's default image.
  EXPECT_EQ(read_file(data_folder + "korvalis.eeprom").size(), 128u);
  // The settings file was written from the defaults on the first run.
  EXPECT_TRUE(file_exists(data_folder + "korvalis.ini"));
  EXPECT_NE(l.find("korvalis.eeprom.99999999.0.tmp: left by a write that was cut short, removed\n"), std::string::npos);
  EXPECT_FALSE(file_exists(data_folder + "korvalis.eeprom.99999999.0.tmp"));
}

// A program folder whose path is longer than 1,024 characters, and one near
// the system's 4,096: the start extracts the set's data there, and every file
// it writes (the log, the data file, the settings, the EEPROM) is there, none
// in a folder above it.
TEST_F(MainProgram, ALongProgramFolderKeepsEveryFileInIt) {
  const std::string top = data_folder;
  // 4,085: the files' own paths pass the system's limit, the folder's does not.
  ASSERT_TRUE(std::filesystem::create_directories(top + "set"));
  write_us_set(top + "set");
  for (const std::size_t length : {std::size_t{1028}, std::size_t{4000}, std::size_t{4085}}) {
    std::string folder = top + "long" + std::to_string(length);
    std::vector<std::string> above = {folder};
    // A folder's name ends at the 1,023rd character, where a cut would end.
    for (const std::size_t end : {std::size_t{1023}, length - 1}) {
      while (folder.size() < end) {
        std::size_t part = std::min<std::size_t>(200, end - folder.size() - 1);
        if (end - folder.size() - 1 - part == 1) part--;  // no empty name after it
        folder += "/" + std::string(part, 'd');
        above.push_back(folder);
      }
    }
    above.pop_back();
    folder += "/";
    ASSERT_EQ(folder.size(), length);
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    data_folder = base_folder = folder;
    EXPECT_EXIT(std::exit(run({"--no-sound", "--rom", top + "set"}, true)), testing::ExitedWithCode(0), "") << length;
    // Looked at by their names in the folder: a path may pass the limit.
    const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    for (const char* name : {"korvalis.log", "korvalis_usa.dat", "korvalis.ini", "korvalis.eeprom", "korvalis.stats"}) {
      struct stat st;
      EXPECT_EQ(fstatat(held, name, &st, 0), 0) << length << " " << name;
    }
    const auto log_text = [held] {
      std::string l;
      if (const int fd = openat(held, "korvalis.log", O_RDONLY | O_CLOEXEC); fd >= 0) {
        char chunk[4096];
        for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) l.append(chunk, static_cast<std::size_t>(n));
        close(fd);
      }
      return l;
    };
    std::string l = log_text();
    EXPECT_NE(l.find("the game's data extracted from "), std::string::npos) << l;
    EXPECT_EQ(l.find("File name too long"), std::string::npos) << l;
    // A later start without --rom takes the data extracted there: no set is
    // asked for (the window's stand-in would end the start with 1).
    EXPECT_EXIT(std::exit(run({"--no-sound"}, true)), testing::ExitedWithCode(0), "") << length;
    l = log_text();
    close(held);
    EXPECT_EQ(l.find("the ROM set is asked for"), std::string::npos) << length << "\n" << l;
    EXPECT_EQ(l.find("File name too long"), std::string::npos) << l;
    // Each folder above holds the next one and nothing else.
    for (std::size_t k = 0; k + 1 < above.size(); k++) {
      const std::string next = above[k + 1].substr(above[k].size() + 1);
      EXPECT_EQ(folder_entries(above[k]), std::vector<std::string>{next}) << length << " " << k;
    }
    EXPECT_EQ(folder_entries(above.back()).size(), 1u) << length;
  }
  data_folder = base_folder = top;
}

// The data folder moved while the game runs (renamed, and a new install put
// at its old name): the run's files go with the folder it locked, the shut-
// down's EEPROM and statistics too, and nothing reaches the new folder.
TEST_F(MainProgram, TheDataFoldersFilesGoWithItWhenItIsMoved) {
  const std::string top = data_folder;
  const std::string program = top + "prog/", moved = top + "prog.old/";
  ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
  data_folder = base_folder = program;
  write_data(TestRom());
  static std::atomic<bool> moved_there;
  moved_there = false;
  EXPECT_EXIT(
      {
        end_after(60);
        std::thread([&] {
          // Once the window is there, the folder is moved and another put in its place.
          while (text_of(program + "korvalis.log").find("renderer ") == std::string::npos) SDL_Delay(10);
          if (rename(program.c_str(), moved.c_str()) != 0 || mkdir(program.c_str(), 0755) != 0) std::_Exit(9);
          for (const char* name : {"korvalis.eeprom", "korvalis.stats"})
            if (!write_file(program + name, Bytes{'t', 'h', 'e', 'i', 'r', 's'})) std::_Exit(9);
          moved_there = true;
        }).detach();
        // The quit comes once the folder is moved: the shut-down's files come after it.
        std::exit(run_program({base_folder, pref_folder, {"--no-sound"}, {}, 1, &moved_there}));
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(folder_entries(program), (std::vector<std::string>{"korvalis.eeprom", "korvalis.stats"}));
  for (const char* name : {"korvalis.eeprom", "korvalis.stats"})
    EXPECT_EQ(text_of(program + name), "theirs") << name;
  EXPECT_EQ(read_file(moved + "korvalis.eeprom").size(), 128u);
  EXPECT_TRUE(file_exists(moved + "korvalis.stats"));
  const std::string l = text_of(moved + "korvalis.log");
  EXPECT_EQ(l.find("could not be written"), std::string::npos) << l;
  data_folder = base_folder = top;
}

TEST_F(MainProgram, TheDataFoldersLineReachesTheLog) {
  // The program's folder cannot be written.
  const std::string program = data_folder + "program/";
  ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
  base_folder = program;
  pref_folder = data_folder;
  write_data(TestRom());
  UnwritableFolder unwritable(program);
  EXPECT_EXIT(std::exit(run({"--no-sound"}, true)), testing::ExitedWithCode(0), "");
  std::string l = log();
  const std::string line =
      "the program's folder can't be written: the game's files are kept in " + data_folder + "\n";
  EXPECT_EQ(l.find("Korvalis log, "), 0u) << l;
  EXPECT_NE(l.find(line), std::string::npos) << l;
  EXPECT_FALSE(file_exists(program + "korvalis.log"));
}

// No folder can be written: the program runs, the log stays on standard error,
// and the terminal is told that nothing is saved.
TEST_F(MainProgram, NoWritableFolderIsSaidOnTheTerminal) {
  write_data(TestRom());
  const std::string program = data_folder + "program/";
  ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
  base_folder = program;
  pref_folder = data_folder;
  UnwritableFolder program_unwritable(program), data_unwritable(data_folder);
  EXPECT_EXIT(std::exit(run({"--no-sound"}, true)), testing::ExitedWithCode(0),
              "^Korvalis log, .*\n" + data_folder +
                  "korvalis.log: cannot be opened \\(Permission denied\\): the log stays on the terminal\n"
                  "no folder can be written, neither the program's \\(" + program +
                  "\\) nor the per-user one \\(" + data_folder + "\\): nothing is saved in this run");
}

// The Japanese version chosen by the option or by the settings file, on a
// fresh data folder whose ROM folder holds a forged korvalisj.zip with
// korvalis.zip beside it: its data extracted, its program run (the main menu
// off, so that board frames run) and its EEPROM file written at the end.
TEST_F(MainProgram, TheJapaneseVersionStartsFromItsSet) {
  ASSERT_EQ(mkdir((data_folder + "rom").c_str(), 0755), 0);
  GameRom image(version_jp);
  write_jp_program_set(data_folder + "rom", image.bytes, image.at(0x034256));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string settings;
  } cases[] = {
      {"--japan", {"--no-sound", "--japan"}, "[game]\nmain_menu = 0\n"},
      {"version = japan", {"--no-sound"}, "[game]\nversion = japan\nmain_menu = 0\n"},
  };
  for (const Case& c : cases) {
    for (const char* name : {"korvalis_jpn.dat", "korvalis_usa.dat", "korvalis_jpn.eeprom", "korvalis.eeprom"})
      std::remove((data_folder + name).c_str());
    ASSERT_TRUE(write_file(data_folder + "korvalis.ini", Bytes(c.settings.begin(), c.settings.end())));
    m68k_program_descriptors[0] = game_program_descriptor(0);
    EXPECT_EXIT(std::exit(run(c.args, true)), testing::ExitedWithCode(0), "") << c.what;
    const std::string l = log();
    EXPECT_TRUE(file_exists(data_folder + "korvalis_jpn.dat")) << c.what;
    EXPECT_NE(l.find("toast: ROM DATA EXTRACTED\n"), std::string::npos) << c.what << l;
    EXPECT_EQ(l.find("the Japanese version: "), std::string::npos) << c.what << l;
    EXPECT_EQ(l.find("68000 stopped"), std::string::npos) << c.what << l;
    EXPECT_EQ(read_file(data_folder + "korvalis_jpn.eeprom").size(), 128u) << c.what;
    EXPECT_FALSE(file_exists(data_folder + "korvalis.eeprom")) << c.what;
  }
}

// A build without the Japanese program: --japan with a Japanese set at hand
// starts the US version with the fallback's line and toast, every time, and
// leaves the Japanese set unread.
TEST_F(MainProgram, JapanWithoutItsProgramFallsBackToTheUsVersion) {
  write_data(TestRom());
  ASSERT_EQ(mkdir((data_folder + "rom").c_str(), 0755), 0);
  write_jp_set(data_folder + "rom");
  for (int run_number = 0; run_number < 2; run_number++) {
    EXPECT_EXIT(
        {
          m68k_program_descriptors[1] = nullptr;
          std::exit(run({"--no-sound", "--japan"}, true));
        },
        testing::ExitedWithCode(0), "");
    const std::string l = log();
    EXPECT_NE(l.find("the Japanese version: this build has no program for it: the US version\n"),
              std::string::npos)
        << l;
    EXPECT_NE(l.find("toast: NO JAPANESE ROM SET: THE US VERSION\n"), std::string::npos) << l;
    EXPECT_FALSE(file_exists(data_folder + "korvalis_jpn.dat"));
  }
}

// Without the Japanese set the first-run window asks for it; closed, the US
// version starts with the fallback's line and toast.
TEST_F(MainProgram, JapanWithoutItsSetFallsBackToTheUsVersion) {
  write_data(TestRom());
  EXPECT_EXIT(std::exit(run({"--no-sound", "--japan"}, true, 2)), testing::ExitedWithCode(0), "");
  const std::string l = log();
  EXPECT_NE(l.find("the Japanese version: no ROM set: the US version\n"), std::string::npos) << l;
  EXPECT_NE(l.find("toast: NO JAPANESE ROM SET: THE US VERSION\n"), std::string::npos) << l;
  EXPECT_FALSE(file_exists(data_folder + "korvalis_jpn.dat"));
  EXPECT_EQ(read_file(data_folder + "korvalis.eeprom").size(), 128u);
  EXPECT_FALSE(file_exists(data_folder + "korvalis_jpn.eeprom"));
}

// A Japanese start whose --rom names nothing there. With no data, the one
// window asks for the US set that the Japanese one needs, and Escape ends the
// start as its way out says, with the terminal's line for what --rom named.
// With the US data extracted before, the one window asks for the Japanese set,
// and Escape goes on with the US version, from that data.
TEST_F(MainProgram, AJapaneseStartWithoutAUsableRomAsksForEachSetOnce) {
  write_no_menu_settings();
  const std::vector<std::string> args = {"--no-sound", "--japan", "--rom", "/nowhere/missing.zip"};
  const auto asked = [this] {
    const std::string l = log();
    size_t n = 0;
    for (size_t at = l.find("the ROM set is asked for"); at != std::string::npos;
         at = l.find("the ROM set is asked for", at + 1))
      n++;
    return n;
  };
  EXPECT_EXIT(
      {
        end_after(60);
        std::exit(run_program({base_folder, pref_folder, args, {SDLK_ESCAPE}, 0}));
      },
      testing::ExitedWithCode(1), "the ROM set named by --rom, /nowhere/missing.zip, is not there");
  EXPECT_EQ(asked(), 1u) << log();
  EXPECT_EQ(log().find("the Japanese version: "), std::string::npos) << log();

  write_data(TestRom());
  EXPECT_EXIT(
      {
        end_after(60);
        std::exit(run_program({base_folder, pref_folder, args, {SDLK_ESCAPE}, 1}));
      },
      testing::ExitedWithCode(0), "");
  const std::string l = log();
  EXPECT_EQ(asked(), 1u) << l;
  EXPECT_NE(l.find("the Japanese version: no ROM set: the US version\n"), std::string::npos) << l;
  EXPECT_NE(l.find("toast: NO JAPANESE ROM SET: THE US VERSION\n"), std::string::npos) << l;
  EXPECT_EQ(l.find("extracted"), std::string::npos) << l;
}

// The first-run window closed without a set: exit code 1, and the terminal
// is told where the set is looked for, by the folder's full path.
TEST_F(MainProgram, AWindowClosedWithoutASetSaysWhereTheSetIsLookedFor) {
  ASSERT_EQ(mkdir((data_folder + "rom").c_str(), 0755), 0);
  char* real = realpath((data_folder + "rom").c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  std::string pattern = "no ROM set was given: the game looks for korvalis.zip in the folder ";
  for (const char* c = real; *c != 0; c++) {
    if (std::strchr(".+*?()|[]{}^$\\", *c) != nullptr) pattern += '\\';
    pattern += *c;
  }
  pattern += " \\(put it there";
  std::free(real);
  EXPECT_EXIT(
      {
        if (chdir(data_folder.c_str()) != 0) std::exit(9);
        std::exit(run({"--no-sound"}, true));
      },
      testing::ExitedWithCode(1), pattern);
}

// A scale the display cannot hold: after the scale held to the settings'
// range, the terminal is told the size the window opens at.
TEST_F(MainProgram, AScaleTheDisplayCannotHoldIsSaidWithTheSizeTheWindowOpensAt) {
  write_data(TestRom());
  EXPECT_EXIT(std::exit(run({"--no-sound", "--scale", "99"}, true)), testing::ExitedWithCode(0),
              "--scale 99: held to 16 (.|\n)*korvalis: the window opens at 2 times the game's size \\(992x640\\), "
              "the largest that fits the display's 1024x768\n");
}

// A monitor out of range: held to it, said, and the monitor the window opens
// on told after it, on the terminal and in the log.
TEST_F(MainProgram, AMonitorOutOfRangeIsSaidWithTheMonitorTheWindowOpensOn) {
  write_data(TestRom());
  const std::string said = "korvalis: --monitor 9: held to 8 \\(the monitor is 0, the main one, or 1 to 8\\)\n(.|\n)*"
                           "korvalis: the window opens on monitor 1 of 1 \\([^\n]*, 1024x768\\): there is no monitor 8\n";
  EXPECT_EXIT(std::exit(run({"--no-sound", "--monitor", "9"}, true)), testing::ExitedWithCode(0), said);
  EXPECT_NE(log().find("the window opens on monitor 1 of 1 ("), std::string::npos) << log();
  EXPECT_NE(log().find("monitor 1 of 1 (setting 8)"), std::string::npos) << log();
}

// No display and no driver asked for: SDL would fall back to a window nobody
// sees; the program says so and ends instead: that no display is named, or,
// where one is named and cannot be had, the driver SDL fell back to.
TEST_F(MainProgram, NoDisplayIsSaidAndEndsTheStart) {
  write_data(TestRom());
  EXPECT_EXIT(
      {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::exit(run({"--no-sound"}, true));
      },
      testing::ExitedWithCode(1),
      "no display: the game needs a desktop \\(neither DISPLAY nor WAYLAND_DISPLAY is set\\); start it from a "
      "desktop session, or over ssh with X forwarding \\(ssh -X\\)\n");
  EXPECT_NE(log().find("no display: the game needs a desktop"), std::string::npos) << log();
  EXPECT_EXIT(
      {
        unsetenv("SDL_VIDEODRIVER");
        setenv("DISPLAY", ":9876", 1);  // no X server there
        unsetenv("WAYLAND_DISPLAY");
        std::exit(run({"--no-sound"}, true));
      },
      testing::ExitedWithCode(1), "no display to show the game on: SDL's video driver is \"offscreen\"");
}

// --list-cheats only prints: without a display, and without the game data, it
// lists the program's own cheats and ends with 0.
TEST_F(MainProgram, ListingTheCheatsNeedsNoDisplay) {
  EXPECT_EXIT(
      {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::exit(run({"--list-cheats"}, false) == 0 && std::fflush(stdout) == 0 ? 7 : 8);
      },
      testing::ExitedWithCode(7), "");
}

// Every entry under a folder, with its kind, size and change times.
std::string folder_state(const std::string& folder) {
  std::string out;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return out;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    struct stat st;
    if (lstat((folder + name).c_str(), &st) != 0) continue;
    char line[1200];
    std::snprintf(line, sizeof line, "%s %o %lld %lld.%09ld %lld.%09ld\n", name.c_str(), st.st_mode,
                  static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    out += line;
    if (S_ISDIR(st.st_mode)) out += folder_state(folder + name + "/");
  }
  return out;
}

// --list-cheats only reads: while another copy holds the data folder's lock it
// still lists the cheats, with exit code 0, and leaves every file of the folder
// as it was (no settings file made, no log moved, the running copy's temporary
// files left where they are).
TEST_F(MainProgram, ListingTheCheatsBesideARunningCopyWritesNothing) {
  ASSERT_EQ(mkdir((data_folder + "cheats").c_str(), 0755), 0);
  const std::string xml = "<mamecheat><cheat desc=\"Lives Forever\"><script state=\"run\">"
                          "<action>maincpu.pb@101A10=5</action></script></cheat></mamecheat>\n";
  ASSERT_TRUE(write_file(data_folder + "cheats/korvalis.xml", Bytes(xml.begin(), xml.end())));
  for (const char* name : {"korvalis.log", "korvalis.ini.99999999.0.tmp", "korvalis_usa.dat.99999999.1.tmp"})
    ASSERT_TRUE(write_file(data_folder + name, Bytes{'r', 'u', 'n', 's'}));
  const int running = open(data_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(running, 0);
  ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
  const std::string before = folder_state(data_folder);
  TempDir elsewhere;
  const std::string out = elsewhere.file("out.txt");
  EXPECT_EXIT(
      {
        std::freopen(out.c_str(), "w", stdout);
        std::exit(run({"--list-cheats"}, false) == 0 && std::fflush(stdout) == 0 ? 7 : 8);
      },
      testing::ExitedWithCode(7), "");
  close(running);
  const std::string listed = text_of(out);
  EXPECT_NE(listed.find("the cheats of " + data_folder + "cheats/korvalis.xml:\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("  Lives Forever\n"), std::string::npos) << listed;
  EXPECT_EQ(folder_state(data_folder), before);
  EXPECT_FALSE(file_exists(data_folder + "korvalis.ini"));
}

std::string box_pid_file;
// A message box that waits for ever for its user, in its own process.
bool box_waiting_for_ever(Uint32, const char*, const char*) {
  if (std::FILE* f = std::fopen(box_pid_file.c_str(), "w")) {
    std::fprintf(f, "%d\n", getpid());
    std::fclose(f);
  }
  for (;;) pause();
}

pid_t box_pid() {
  Bytes b = read_file(box_pid_file);
  return b.empty() ? 0 : std::atoi(std::string(b.begin(), b.end()).c_str());
}

bool process_runs(pid_t pid) {
  const std::string stat = text_of("/proc/" + std::to_string(pid) + "/stat");
  const size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

std::string box_text_file;
bool box_keeping_its_text(Uint32, const char*, const char* text) {
  return write_file(box_text_file, Bytes(text, text + std::strlen(text)));
}

// A garbage settings file: the log has every bad line, the warning box as many
// wrapped lines as a screen holds.
TEST_F(MainProgram, TheSettingsWarningBoxFitsAScreen) {
  write_data(TestRom());
  std::string garbage;
  for (int k = 0; k < 300; k++) garbage += "?? not a setting at all, line after line after line\n";
  ASSERT_TRUE(write_file(data_folder + "korvalis.ini", Bytes(garbage.begin(), garbage.end())));
  box_text_file = data_folder + "box.txt";
  EXPECT_EXIT(
      {
        shell_box_shower = &box_keeping_its_text;
        std::exit(run({"--no-sound"}, true));
      },
      testing::ExitedWithCode(0), "");
  const std::string box = text_of(box_text_file);
  int lines = 1;
  size_t longest = 0, at = 0;
  for (size_t nl; (nl = box.find('\n', at)) != std::string::npos; at = nl + 1, lines++)
    longest = std::max(longest, nl - at);
  longest = std::max(longest, box.size() - at);
  EXPECT_LE(lines, 16) << box;
  EXPECT_LE(longest, 80u) << box;
  EXPECT_NE(box.find("(and more: korvalis.log has all of it)"), std::string::npos) << box;
  EXPECT_NE(log().find("line 14 is not a setting this version knows, or its value is wrong"), std::string::npos);
}

// SIGTERM while the start shows a message box (a settings file that is not
// one): the program ends at once, and the box's process with it.
TEST_F(MainProgram, SigtermEndsAStartThatShowsAMessageBox) {
  write_data(TestRom());
  ASSERT_TRUE(write_file(data_folder + "korvalis.ini", Bytes(50, '!')));
  box_pid_file = data_folder + "box.pid";
  EXPECT_EXIT(
      {
        shell_box_shower = &box_waiting_for_ever;
        std::thread([] {
          while (box_pid() == 0) SDL_Delay(10);
          kill(getpid(), SIGTERM);
        }).detach();
        std::exit(run({"--no-sound"}, false));
      },
      testing::KilledBySignal(SIGTERM), "");
  const pid_t box = box_pid();
  ASSERT_GT(box, 0);
  EXPECT_TRUE(wait_until([box] { return !process_runs(box); }));
}

// SIGTERM while the playtest's verdict box waits (SDL runs by then): the box is
// ended and the program goes on to its normal end.
TEST_F(MainProgram, SigtermEndsThePlaytestsWaitingBox) {
  write_data(TestRom());
  box_pid_file = data_folder + "box.pid";
  EXPECT_EXIT(
      {
        shell_box_shower = &box_waiting_for_ever;
        std::thread([] {
          while (box_pid() == 0) SDL_Delay(10);
          kill(getpid(), SIGTERM);
        }).detach();
        std::exit(run({"--playtest", "--no-sound"}, false));
      },
      testing::ExitedWithCode(1), "");
  const pid_t box = box_pid();
  ASSERT_GT(box, 0);
  EXPECT_TRUE(wait_until([box] { return !process_runs(box); }));
}

// A stop signal in the frame loop (SIGTERM, a closed terminal's SIGHUP, Ctrl+\'s
// SIGQUIT): the normal shut-down, which writes the EEPROM file and the
// statistics and reports nothing; the log says which signal ended the run. The
// signals the program never uses end nothing, nor do the stop signals it was
// started with ignored (nohup's SIGHUP; a script's job started with & has
// SIGINT and SIGQUIT ignored).
TEST_F(MainProgram, AStopSignalInTheFrameLoopShutsDownNormally) {
  write_data(TestRom());
  const struct {
    const char* what;
    std::vector<int> ignored;  // at the start
    std::vector<int> signals;
    const char* ended_by;
  } cases[] = {
      {"SIGTERM", {}, {SIGTERM}, "SIGTERM"},
      {"SIGHUP", {}, {SIGHUP}, "SIGHUP"},
      {"SIGQUIT", {}, {SIGQUIT}, "SIGQUIT"},
      {"the unused ones, then SIGTERM", {}, {SIGUSR1, SIGUSR2, SIGALRM, SIGTERM}, "SIGTERM"},
      {"under nohup: SIGHUP, then SIGTERM", {SIGHUP}, {SIGHUP, SIGTERM}, "SIGTERM"},
      {"a script's job: SIGINT and SIGQUIT, then SIGHUP", {SIGINT, SIGQUIT}, {SIGINT, SIGQUIT, SIGHUP}, "SIGHUP"},
  };
  const std::string top = data_folder;
  for (const auto& c : cases) {
    data_folder = top + std::to_string(&c - cases) + "/";
    base_folder = data_folder;
    ASSERT_EQ(mkdir(data_folder.c_str(), 0755), 0);
    write_data(TestRom());
    write_no_menu_settings();
    EXPECT_EXIT(
        {
          end_after(60);
          default_stop_signals();
          for (int sig : c.ignored) signal(sig, SIG_IGN);
          // Board frames run only in the frame loop; none of an earlier test counts.
          board_memory.frame_counter = 0;
          std::thread([&c] {
            while (static_cast<volatile u64&>(board_memory.frame_counter) < 5) SDL_Delay(10);
            for (int sig : c.signals) kill(getpid(), sig);
          }).detach();
          std::exit(run({"--no-sound"}, false));
        },
        testing::ExitedWithCode(0), "")
        << c.what;
    EXPECT_EQ(read_file(data_folder + "korvalis.eeprom").size(), 128u) << c.what;
    EXPECT_TRUE(file_exists(data_folder + "korvalis.stats")) << c.what;
    const std::string l = log();
    EXPECT_EQ(l.find("stopped"), std::string::npos) << c.what << "\n" << l;
    EXPECT_NE(l.find(std::string("\n") + c.ended_by + ": the run ends (the normal shut-down)\n"), std::string::npos)
        << c.what << "\n" << l;
    for (int sig : c.ignored) EXPECT_EQ(l.find(std::string("SIG") + sigabbrev_np(sig)), std::string::npos) << c.what;
  }
  data_folder = top;
}

// The second stop of a run whose log is at log_path was taken (its line is in
// the log): a third one sent now is one more, not one with it.
void second_stop_taken(const std::string& log_path) {
  wait_until([&log_path] {
    return text_of(log_path).find("\nSIGTERM again: the run ends as soon as the session's records are written\n") !=
           std::string::npos;
  });
}

std::atomic<bool> eeprom_write_held;
// From the moment it is set, the creation of the EEPROM file's temporary
// never ends, as on a file system that stopped answering.
std::atomic<bool> eeprom_creation_holds;
std::string eeprom_held_name = "korvalis.eeprom.";  // the start of the temporary's name
int hold_eeprom_creation(int dir, const char* name, int flags, unsigned mode) {
  if (!eeprom_creation_holds || std::strncmp(name, eeprom_held_name.c_str(), eeprom_held_name.size()) != 0)
    return openat(dir, name, flags, static_cast<mode_t>(mode));
  eeprom_write_held = true;
  for (;;) pause();
}

// An EEPROM write that hangs (a file system that stopped answering), the
// shut-down's or the frame loop's autosave: a stop after the records' time
// ends the run at once, and its line names the EEPROM file once, in its
// write, and the statistics as not come to.
TEST_F(MainProgram, AnEndAtOnceInAHungEepromWriteNamesEachRecordOnce) {
  write_data(TestRom());
  write_no_menu_settings();
  for (const bool autosave : {false, true}) {
    EXPECT_EXIT(
        {
          end_after(60);
          default_stop_signals();
          platform_records_time_ms = 300;
          board_memory.frame_counter = 0;
          eeprom_write_held = false;
          eeprom_creation_holds = false;
          // Only the shut-down's write, which a stop asked for, hangs.
          if (!autosave) {
            shell_eeprom_write_function = [](const char* path) -> ErrorText {
              if (!platform_stop_requested()) return eeprom_write_file(path);
              eeprom_write_held = true;
              for (;;) pause();
            };
          }
          platform_create_at = &hold_eeprom_creation;
          std::thread([autosave, log_path = data_folder + "korvalis.log"] {
            while (static_cast<volatile u64&>(board_memory.frame_counter) < 5) SDL_Delay(10);
            if (autosave) {
              eeprom_creation_holds = true;
              board_memory.eeprom[0] ^= 1;  // a change for the next autosave
            } else {
              kill(getpid(), SIGTERM);  // the normal shut-down
            }
            while (!eeprom_write_held) SDL_Delay(1);
            if (autosave) {
              kill(getpid(), SIGTERM);
              while (!platform_stop_requested()) SDL_Delay(1);  // taken: a second one pending with it would be one
            }
            kill(getpid(), SIGTERM);
            second_stop_taken(log_path);
            // Past the records' time (300 ms of the program's running from
            // the first stop), which the third stop's end at once is about.
            wait_until(&platform_records_time_over);
            kill(getpid(), SIGTERM);
          }).detach();
          std::exit(run({"--no-sound"}, false));
        },
        testing::KilledBySignal(SIGTERM), "")
        << autosave;
    const std::string l = log();
    const std::string line = "\nSIGTERM again: the run ends at once, and these are not written: " + data_folder +
                             "korvalis.eeprom (in its write), the session's statistics (the shut-down had not come to "
                             "them)\n";
    EXPECT_NE(l.find(line), std::string::npos) << autosave << "\n" << l;
  }
}

// After a switch to the Japanese version in the main menu, the autosave of its
// EEPROM file hangs: the end at once names that file once, in its write, and
// the statistics as not come to.
TEST_F(MainProgram, AnEndAtOnceAfterAVersionSwitchNamesItsEepromFileOnce) {
  write_data(TestRom());
  GameRom japanese(version_jp);
  japanese.install_game();
  ASSERT_EQ(romset_write_data_file((data_folder + "korvalis_jpn.dat").c_str()), nullptr);
  EXPECT_EXIT(
      {
        end_after(60);
        default_stop_signals();
        platform_records_time_ms = 300;
        eeprom_write_held = false;
        eeprom_creation_holds = false;
        eeprom_held_name = "korvalis_jpn.eeprom.";
        platform_create_at = &hold_eeprom_creation;
        // Board frames run only once the menu has started the game, after the
        // switch; none of an earlier test counts.
        board_memory.frame_counter = 0;
        std::thread([log_path = data_folder + "korvalis.log"] {
          // The game started again in the Japanese version (its EEPROM file
          // loaded and the session's note taken anew), its frames run.
          while (static_cast<volatile i32&>(loaded_rom_set.set_index) != 1 ||
                 static_cast<volatile u64&>(board_memory.frame_counter) < 5)
            SDL_Delay(10);
          eeprom_creation_holds = true;
          board_memory.eeprom[0] ^= 1;  // a change for the next autosave
          while (!eeprom_write_held) SDL_Delay(1);
          kill(getpid(), SIGTERM);
          while (!platform_stop_requested()) SDL_Delay(1);
          kill(getpid(), SIGTERM);
          second_stop_taken(log_path);
          wait_until(&platform_records_time_over);  // as above
          kill(getpid(), SIGTERM);
        }).detach();
        // The main menu: up to VERSION and switched, then down to START GAME.
        std::exit(run_program({base_folder, pref_folder, {"--no-sound"}, {SDLK_UP, SDLK_RETURN, SDLK_DOWN, SDLK_RETURN}, 0}));
      },
      testing::KilledBySignal(SIGTERM), "");
  const std::string l = log();
  const std::string line = "\nSIGTERM again: the run ends at once, and these are not written: " + data_folder +
                           "korvalis_jpn.eeprom (in its write), the session's statistics (the shut-down had not come "
                           "to them)\n";
  EXPECT_NE(l.find(line), std::string::npos) << l;
}

// Standard error a pipe that nobody reads (a pager not scrolled, a launcher
// that stopped reading), full before the program starts: the frames go on, and
// a SIGTERM ends the program at once by its normal shut-down.
TEST_F(MainProgram, AnUnreadTerminalHoldsUpNeitherTheGameNorAStop) {
  write_data(TestRom());
  write_no_menu_settings();
  EXPECT_EXIT(
      {
        end_after(60);
        default_stop_signals();
        int ends[2];
        if (pipe(ends) != 0) std::exit(9);
        fill_until_full(ends[1]);
        dup2(ends[1], STDERR_FILENO);
        close(ends[1]);
        board_memory.frame_counter = 0;
        std::thread([] {
          while (static_cast<volatile u64&>(board_memory.frame_counter) < 120) SDL_Delay(10);
          kill(getpid(), SIGTERM);
          // The stop ends the program at once, by its normal shut-down: that
          // it comes within this time is what is tested.
          SDL_Delay(5000);
          _exit(7);  // the stop did not end the program
        }).detach();
        std::exit(run({"--no-sound"}, false));
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(data_folder + "korvalis.eeprom").size(), 128u);
  EXPECT_TRUE(file_exists(data_folder + "korvalis.stats"));
  EXPECT_NE(log().find("\nSIGTERM: the run ends (the normal shut-down)\n"), std::string::npos) << log();
}

// A burst of stops in the frame loop (an impatient user, a service manager's
// and a terminal's signals at once): the session's EEPROM file and statistics
// are written, and the program then ends as the second stop taken ends it
// (the system may hand pending signals over in another order than they were
// sent), without a core file where core files are on.
TEST_F(MainProgram, ABurstOfStopsLosesNoRecordAndLeavesNoCore) {
  write_data(TestRom());
  write_no_menu_settings();
  int ended_by = 0;
  EXPECT_EXIT(
      {
        end_after(60);
        allow_core_files();
        default_stop_signals();
        board_memory.frame_counter = 0;
        std::thread([] {
          while (static_cast<volatile u64&>(board_memory.frame_counter) < 5) SDL_Delay(10);
          // A burst: a few milliseconds apart, well inside the records' time.
          for (int sig : {SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGTERM}) {
            kill(getpid(), sig);
            SDL_Delay(5);
          }
        }).detach();
        std::exit(run({"--no-sound"}, false));
      },
      [&ended_by](int status) {
        ended_by = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return ended_by != 0 && !WCOREDUMP(status);
      },
      "");
  EXPECT_EQ(read_file(data_folder + "korvalis.eeprom").size(), 128u);
  EXPECT_TRUE(file_exists(data_folder + "korvalis.stats"));
  const std::string l = log();
  const char* name = ended_by != 0 ? sigabbrev_np(ended_by) : "?";
  EXPECT_NE(l.find(std::string("\nthe session's records are written: SIG") + name + " ends the run\n"), std::string::npos)
      << l;
  EXPECT_EQ(l.find(" at once"), std::string::npos) << l;
}

// Standard output and error a pipe whose reader is gone, as a `head` that has
// ended leaves them: the lines for the terminal are dropped, and the run goes
// on to its normal end.
TEST_F(MainProgram, AGoneReaderOfTheTerminalEndsNothing) {
  write_data(TestRom());
  EXPECT_EXIT(
      {
        end_after(60);
        int ends[2];
        if (pipe(ends) != 0) std::exit(9);
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        close(ends[1]);
        std::exit(run({"--no-sound"}, true));
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(data_folder + "korvalis.eeprom").size(), 128u);
  EXPECT_NE(log().find("renderer "), std::string::npos) << log();
}

// Started with standard streams closed, as some launchers and service managers
// start programs: no file the program opens takes their place. The log keeps
// the run's lines, and the data folder stays locked while the program runs.
TEST_F(MainProgram, ClosedStandardStreamsTakeNoFilesPlace) {
  write_data(TestRom());
  TempDir elsewhere;
  const std::string unlocked = elsewhere.file("unlocked");
  const struct {
    const char* what;
    std::vector<int> closed;
  } cases[] = {{"2>&-", {2}}, {">&- 2>&-", {1, 2}}, {"<&- 2>&-", {0, 2}}};
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          end_after(60);
          std::thread([unlocked] {
            while (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_Delay(10);
            const int fd = open(data_folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) close(open(unlocked.c_str(), O_WRONLY | O_CREAT, 0644));
            close(fd);
          }).detach();
          for (int fd : c.closed) close(fd);
          std::exit(run({"--no-sound"}, true));
        },
        testing::ExitedWithCode(0), "")
        << c.what;
    const std::string l = log();
    EXPECT_EQ(l.find("Korvalis log, "), 0u) << c.what << "\n" << l;
    EXPECT_NE(l.find("renderer "), std::string::npos) << c.what << "\n" << l;
    EXPECT_FALSE(file_exists(unlocked)) << c.what;
  }
}

// SIGTERM while the first-run window waits for a ROM set: at the start,
// before anything of the game runs, the program ends at once as the signal
// ends it; in a running session (the main menu's VERSION without the Japanese
// set) the window closes and the program shuts down as from its frame loop,
// writing the session's statistics and reporting nothing. A watchdog ends a
// program that does not hear the stop.
TEST_F(MainProgram, SigtermEndsTheFirstRunWindowsWait) {
  const struct {
    const char* what;
    bool in_session;
    std::vector<SDL_Keycode> keys;
  } cases[] = {{"at the start", false, {}}, {"from the menu's VERSION", true, {SDLK_UP, SDLK_RIGHT}}};
  const std::string top = data_folder;
  for (const auto& c : cases) {
    data_folder = top + (c.in_session ? "session/" : "start/");
    base_folder = data_folder;
    ASSERT_EQ(mkdir(data_folder.c_str(), 0755), 0);
    if (c.in_session) write_data(TestRom());
    const std::function<bool(int)> ended = [&c](int status) {
      return c.in_session ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                          : WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    };
    EXPECT_EXIT(
        {
          end_after(30);
          std::thread([log_path = data_folder + "korvalis.log"] {
            while (text_of(log_path).find(": the ROM set is asked for\n") == std::string::npos) SDL_Delay(10);
            events_taken();  // the window is open and waits: it took a probe
            kill(getpid(), SIGTERM);
          }).detach();
          std::exit(run_program({base_folder, "", {"--no-sound"}, c.keys, 0}));
        },
        ended, "")
        << c.what;
    if (c.in_session) {
      const std::string l = log();
      EXPECT_EQ(l.find("stopped"), std::string::npos) << l;
      // With the menu open no board frame runs: only the shut-down writes them.
      EXPECT_TRUE(file_exists(data_folder + "korvalis.stats")) << l;
      EXPECT_EQ(read_file(data_folder + "korvalis.eeprom").size(), 128u);
    }
  }
  data_folder = top;
}

TEST_F(MainProgram, TranslatedProgramStopGivesExitCode3AndAReport) {
  TestRom rom;
  rom.put32(0x64, 0x001234);  // the vblank vector names no code
  write_data(rom);
  write_no_menu_settings();  // the game runs at once
  // The stop's line reaches the terminal too.
  EXPECT_EXIT(std::exit(run({"--no-sound"}, false)), testing::ExitedWithCode(3),
              "68000 stopped: no code of the program starts at 001234 \\(frame ");
  std::string l = log();
  // The stop comes at the first vblank the program lets through.
  EXPECT_NE(l.find("68000 stopped: no code of the program starts at 001234 (frame "),
            std::string::npos)
      << l;
  EXPECT_NE(l.find("stopped\n  board frame "), std::string::npos) << l;
  EXPECT_NE(l.find("  the inputs since the reset: korvalis_crash_"), std::string::npos) << l;
}

std::string look_up_ended_at;

TEST_F(MainProgram, StartFailuresGiveExitCode1) {
  write_data(TestRom());
  // The release look-up the start began is ended before the exit, which would
  // free what a real look-up's TLS connection still uses.
  look_up_ended_at = data_folder + "look-up ended";
  EXPECT_EXIT(
      {
        updater_http_get = [](const char*, std::size_t*, bool) -> unsigned char* {
          if (wait_until([] { return updater_cancel.load(); })) write_file(look_up_ended_at, Bytes{1});
          return nullptr;
        };
        std::exit(run({"--cheat", "NOTHING"}, false));
      },
      testing::ExitedWithCode(1),
      "The game does not start: no own cheat named like \"NOTHING\" \\(and no cheat file .*\\)\n");
  EXPECT_TRUE(file_exists(look_up_ended_at));
  EXPECT_NE(log().find("The game does not start: no own cheat named like \"NOTHING\" (and no cheat file "),
            std::string::npos)
      << log();
  // The playtest's way out is the whole shut-down; the test program never
  // reaches a ship select, so the judge fails it at its limit.
  EXPECT_EXIT(std::exit(run({"--playtest", "--no-sound"}, false)), testing::ExitedWithCode(1), "");
  EXPECT_NE(log().find("  FAILED: no game began (the ship select never came)"), std::string::npos) << log();
  EXPECT_NE(log().find("NOT PASSED: 0:20:09 of the game's time"), std::string::npos) << log();
}

// Every name of the data folder holding something other than a regular file,
// a kind at a time over all the names: a fifo, a link to /dev/zero, a folder, a
// link to nothing. The start neither hangs (a watchdog ends a child that does)
// nor writes through any of them, says what it left alone, each name once in
// one form, in the log and on the terminal, and runs to its normal end (no
// write at the shut-down names one again); what a link to nothing stood for is
// written as a file of its own where it stood.
TEST_F(MainProgram, NoNameOfTheDataFolderHangsTheStart) {
  // The names the US version's start reads or replaces, and those that stand
  // by in the folder all the same (a leftover the start tidies, the Japanese
  // version's files).
  static const char* const read_names[] = {"korvalis.ini",        "korvalis.eeprom",      "korvalis.hiscore",
                                           "korvalis.stages",     "korvalis.achievements", "korvalis.stats",
                                           "korvalis_usa.dat",    "korvalis_jpn.dat",      "gamecontrollerdb.txt",
                                           "korvalis.eeprom.99999999.0.tmp", "korvalis.ini.99999999.1.tmp",
                                           "korvalis_usa.dat.99999999.2.tmp", "cheats/korvalis.xml"};
  static const char* const other_names[] = {"korvalis_jpn.eeprom", "korvalis_jpn.hiscore",
                                            "korvalis_jpn.dat.99999999.3.tmp"};
  enum Kind { fifo, link_to_zero, folder, link_to_nothing };
  const struct {
    Kind kind;
    const char* said;  // the kind in the log's line
  } kinds[] = {{fifo, "a fifo"}, {link_to_zero, "a device"}, {folder, "a folder"}, {link_to_nothing, nullptr}};
  const std::string top = data_folder;
  for (const auto& k : kinds) {
    data_folder = top + "kind" + std::to_string(static_cast<int>(k.kind)) + "/";
    base_folder = data_folder;
    ASSERT_EQ(mkdir(data_folder.c_str(), 0755), 0);
    // No data file can be read: the game's data comes from the ROM set.
    ASSERT_EQ(mkdir((data_folder + "rom").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((data_folder + "cheats").c_str(), 0755), 0);
    write_us_set(data_folder + "rom");
    std::vector<std::string> names(std::begin(read_names), std::end(read_names));
    names.insert(names.end(), std::begin(other_names), std::end(other_names));
    for (const std::string& name : names) {
      const std::string path = data_folder + name;
      const int made = k.kind == fifo           ? mkfifo(path.c_str(), 0644)
                       : k.kind == link_to_zero ? symlink("/dev/zero", path.c_str())
                       : k.kind == folder       ? mkdir(path.c_str(), 0755)
                                                : symlink((path + ".nowhere").c_str(), path.c_str());
      ASSERT_EQ(made, 0) << name;
    }
    // The settings and the EEPROM, said on the terminal too.
    const std::string terminal =
        k.said == nullptr ? ""
                          : data_folder + "korvalis.ini: " + k.said + ", not a regular file: left alone\n.*" +
                                data_folder + "korvalis.eeprom: " + k.said + ", not a regular file: left alone\n";
    EXPECT_EXIT(
        {
          end_after(60);
          std::exit(run({"--no-sound"}, true));
        },
        testing::ExitedWithCode(0), terminal)
        << k.said;
    const std::string l = log();
    EXPECT_NE(l.find("renderer "), std::string::npos) << l;  // the start ran to the frame loop
    for (const char* name : read_names) {
      const std::string path = data_folder + name;
      if (k.said != nullptr) {
        // Said in the one form, and the name in no other line.
        EXPECT_NE(l.find(path + ": " + k.said + ", not a regular file: left alone\n"), std::string::npos)
            << name << "\n" << l;
        EXPECT_EQ(l.find(path + ": "), l.rfind(path + ": ")) << name << "\n" << l;
      }
      // Nothing was written through a link, nor made where one pointed; what
      // is left alone is there as it was.
      EXPECT_FALSE(file_exists(path + ".nowhere")) << name;
      struct stat st {};
      lstat(path.c_str(), &st);
      EXPECT_TRUE(k.kind != fifo || S_ISFIFO(st.st_mode)) << name;
      EXPECT_TRUE(k.kind != folder || S_ISDIR(st.st_mode)) << name;
      EXPECT_TRUE(k.kind != link_to_zero || S_ISLNK(st.st_mode)) << name;
    }
    if (k.kind == link_to_nothing) {
      // The EEPROM, the statistics and the game data are written in their places.
      for (const char* name : {"korvalis.eeprom", "korvalis.stats", "korvalis_usa.dat"}) {
        struct stat st {};
        EXPECT_EQ(lstat((data_folder + name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
      }
      // The settings file, which a link may keep elsewhere on purpose, is
      // never put in the link's place: the link stays, and the log says so.
      struct stat st {};
      EXPECT_EQ(lstat((data_folder + "korvalis.ini").c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      EXPECT_NE(l.find(data_folder + "korvalis.ini: a link to nothing, not a regular file: left alone\n"),
                std::string::npos)
          << l;
    }
    // The leftovers' names hold no file the program made: nothing there is removed.
    EXPECT_EQ(l.find("left by a write that was cut short"), std::string::npos) << l;
  }
  data_folder = top;
}

// A settings file that is there but cannot be read (mode 000, with root's
// override of file modes given up in the child) is said once, in the one form,
// on the terminal and in the log; the settings keep their defaults, and the
// file is never written over in the run, not even by the menu's save.
TEST_F(MainProgram, ASettingsFileThatCannotBeReadIsSaidOnceAndKept) {
  write_data(TestRom());
  const std::string ini = data_folder + "korvalis.ini";
  ASSERT_TRUE(write_file(ini, Bytes{'[', 'v', 'i', 'd', 'e', 'o', ']', '\n'}));
  ASSERT_EQ(chmod(ini.c_str(), 0), 0);
  struct stat before {};
  ASSERT_EQ(lstat(ini.c_str(), &before), 0);
  EXPECT_EXIT(
      {
        end_after(60);
        if (!lose_file_mode_override(ini)) std::exit(2);
        const int code = run({"--no-sound"}, true);
        menu_save_settings();
        std::exit(code);
      },
      testing::ExitedWithCode(0), "^Korvalis writes its log to .*" + ini + ": cannot be read \\(Permission denied\\): left alone\n");
  const std::string l = log();
  EXPECT_NE(l.find(ini + ": cannot be read (Permission denied): left alone\n"), std::string::npos) << l;
  EXPECT_EQ(l.find(ini + ": "), l.rfind(ini + ": ")) << l;
  EXPECT_EQ(l.find("keep their defaults"), std::string::npos) << l;
  struct stat after {};
  ASSERT_EQ(lstat(ini.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_FALSE(file_exists(ini + ".tmp"));
}

// The log's two names holding something other than a regular file: a fifo, a
// folder, a link to /dev/zero or a file that cannot be read (mode 000, with
// root's override of file modes given up in the child) is left alone and said,
// once, on the terminal and (where there is one) in the log. At korvalis.log the log stays on the
// terminal; at korvalis_previous.log the log opens all the same, as a file of
// its own, and the last log is not kept. A link to nothing is no file: at
// korvalis.log it is moved aside as the last log (the link itself), at
// korvalis_previous.log the last log takes its place. No start hangs (a watchdog
// ends one).
TEST_F(MainProgram, TheLogsNamesNeverHangTheStart) {
  write_data(TestRom());
  const std::string log_path = data_folder + "korvalis.log";
  const std::string previous = data_folder + "korvalis_previous.log";
  const struct {
    const char* what;
    int (*make)(const char* path);
    const char* said;  // why, in the line said, or null: nothing said
  } kinds[] = {
      {"a fifo", [](const char* p) { return mkfifo(p, 0644); }, "a fifo, not a regular file"},
      {"a link to /dev/zero", [](const char* p) { return symlink("/dev/zero", p); }, "a device, not a regular file"},
      {"a folder", [](const char* p) { return mkdir(p, 0755); }, "a folder, not a regular file"},
      {"a file that cannot be read",
       [](const char* p) { return write_file(p, Bytes{'k', 'e', 'p', 't'}) ? chmod(p, 0) : -1; },
       "cannot be read (Permission denied)"},
      {"a link to nothing", [](const char* p) { return symlink("/nowhere/korvalis.log", p); }, nullptr},
  };
  auto clear = [](const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) rmdir(path.c_str());
    else std::remove(path.c_str());
  };
  for (const bool at_previous : {false, true}) {
    const std::string& name = at_previous ? previous : log_path;
    for (const auto& k : kinds) {
      clear(log_path);
      clear(previous);
      if (at_previous) {
        ASSERT_TRUE(write_file(log_path, Bytes{'l', 'a', 's', 't'}));
      }
      ASSERT_EQ(k.make(name.c_str()), 0) << k.what;
      struct stat before {};
      ASSERT_EQ(lstat(name.c_str(), &before), 0);
      const std::string line =
          k.said == nullptr
              ? ""
              : name + ": " + std::regex_replace(k.said, std::regex("[()]"), "\\$&") + ": left alone" +
                    (at_previous ? "\n" : " \\(the log stays on the terminal\\)\n");
      const bool unreadable = std::strcmp(k.what, "a file that cannot be read") == 0;
      EXPECT_EXIT(
          {
            end_after(60);
            if (unreadable && !lose_file_mode_override(name)) std::exit(2);
            std::exit(run({"--no-sound"}, true));
          },
          testing::ExitedWithCode(0),
          k.said != nullptr && !at_previous ? "^Korvalis log, .*\n" + line : "^Korvalis writes its log to .*" + line)
          << k.what << (at_previous ? " at korvalis_previous.log" : " at korvalis.log");
      struct stat after {};
      ASSERT_EQ(lstat(name.c_str(), &after), 0) << k.what;
      if (k.said != nullptr) {
        // Left alone: what was there is there as it was.
        EXPECT_EQ(after.st_ino, before.st_ino) << k.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << k.what;
      }
      if (at_previous || k.said == nullptr) {
        // The log opened, a file of its own, naming what it left alone once.
        const std::string l = log();
        EXPECT_EQ(l.find("Korvalis log, "), 0u) << k.what;
        EXPECT_EQ(l.find(name + ": "), l.rfind(name + ": ")) << k.what;
        if (k.said != nullptr) {
          EXPECT_NE(l.find(name + ": " + k.said), std::string::npos) << l;
        }
        ASSERT_EQ(lstat(log_path.c_str(), &after), 0);
        EXPECT_TRUE(S_ISREG(after.st_mode)) << k.what;
      } else {
        EXPECT_FALSE(file_exists(previous)) << k.what;
      }
      // What the last log was, where it went.
      if (at_previous && k.said == nullptr) {
        EXPECT_EQ(text_of(previous), "last") << k.what;
      }
      if (!at_previous && k.said == nullptr) {
        ASSERT_EQ(lstat(previous.c_str(), &after), 0);
        EXPECT_TRUE(S_ISLNK(after.st_mode)) << k.what;
      }
    }
  }
  clear(log_path);
  clear(previous);
}

// --help, --version, --list-cheats and a command line with a fault print and
// end, and leave both logs as they are: two mistyped starts keep the log of the
// last real run. A fault (anything not in the options' list, an option without
// its value or with a value it cannot take) is named on the terminal, with exit
// code 2 (1 for the playtest's ship).
TEST_F(MainProgram, PrintingOrFaultyStartsLeaveTheLogsAsTheyAre) {
  write_data(TestRom());
  ASSERT_TRUE(write_file(data_folder + "korvalis.log", Bytes{'l', 'a', 's', 't'}));
  ASSERT_TRUE(write_file(data_folder + "korvalis_previous.log", Bytes{'o', 'l', 'd'}));
  const std::string out = data_folder + "out.txt";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string printed;  // on standard output
    std::string said;     // on the terminal (a pattern)
  } cases[] = {
      {{"--help"}, 0, "Usage: korvalis [option ...]\n", ""},
      {{"--version"}, 0, "Korvalis 0.16.0\n", ""},
      {{"--scael", "2"}, 2, "", "^korvalis: --scael is not an option of this program \\(--help lists the options\\)\n$"},
      {{"--bogus", "--help"}, 2, "", "^korvalis: --bogus is not an option"},
      {{"--rom"}, 2, "", "^korvalis: --rom"},
      {{"--monitor", "two"}, 2, "", "^korvalis: --monitor two: not a whole number"},
      {{"--playtest", "D"}, 1, "", "^--playtest D: all, or a ship \\(A, B or C\\)\n$"},
      {{"--list-cheats"}, 0, "the cheats of ", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--no-sound"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EXIT(
        {
          std::freopen(out.c_str(), "w", stdout);
          std::exit(run(args, false));
        },
        testing::ExitedWithCode(c.code), c.said)
        << c.args[0];
    EXPECT_NE(text_of(out).find(c.printed), std::string::npos) << c.args[0] << ": " << text_of(out);
    EXPECT_EQ(log(), "last") << c.args[0];
    EXPECT_EQ(text_of(data_folder + "korvalis_previous.log"), "old") << c.args[0];
    EXPECT_FALSE(file_exists(data_folder + "korvalis.ini")) << c.args[0];
  }
}

// A second copy on a data folder whose lock another copy holds: the message on
// the terminal and in a box, exit code 1, and no file of the folder touched
// (the running copy's log stays where it is). Once the other copy has ended,
// the next start runs.
TEST_F(MainProgram, ASecondCopyOnTheSameDataFolderEndsBeforeTouchingIt) {
  write_data(TestRom());
  ASSERT_TRUE(write_file(data_folder + "korvalis.log", Bytes{'r', 'u', 'n', 's'}));
  const int running = open(data_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(running, 0);
  ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
  TempDir elsewhere;
  box_text_file = elsewhere.file("box.txt");
  const std::string message = "Korvalis is already running with the data folder " + data_folder;
  EXPECT_EXIT(
      {
        shell_box_shower = &box_keeping_its_text;
        std::exit(run({"--no-sound"}, false));
      },
      testing::ExitedWithCode(1), "^" + message + "\n$");
  EXPECT_EQ(text_of(box_text_file), message);
  EXPECT_EQ(log(), "runs");
  for (const char* name : {"korvalis_previous.log", "korvalis.ini", "korvalis.eeprom"})
    EXPECT_FALSE(file_exists(data_folder + name)) << name;
  close(running);
  EXPECT_EXIT(std::exit(run({"--no-sound"}, true)), testing::ExitedWithCode(0), "");
  EXPECT_EQ(log().find("Korvalis log, "), 0u) << log();
  EXPECT_EQ(text_of(data_folder + "korvalis_previous.log"), "runs");
}

// Two copies started at the same moment on one data folder, twenty times over:
// each time one ends at once, with the words "already running" and exit code 1,
// while the other runs on (until it is stopped). Each copy is a child process
// with a watchdog, and every wait has a deadline, so that a copy that hangs
// fails the test instead of holding it up.
TEST_F(MainProgram, TwoCopiesStartedAtOnceLeaveOneRunning) {
  write_data(TestRom());
  TempDir elsewhere;
  // Whether the child ended (its status in status) before the deadline.
  auto wait_for = [](pid_t pid, int* status) {
    return wait_until([pid, status] { return waitpid(pid, status, WNOHANG) == pid; });
  };
  for (int pair = 0; pair < 20; pair++) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    std::string terminals[2];
    for (int c = 0; c < 2; c++) {
      terminals[c] = elsewhere.file("pair" + std::to_string(pair) + "_copy" + std::to_string(c) + ".txt");
      pids[c] = fork();
      ASSERT_GE(pids[c], 0);
      if (pids[c] == 0) {
        end_after(60);
        close(go[1]);
        std::freopen(terminals[c].c_str(), "w", stderr);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        char released;
        while (read(go[0], &released, 1) < 0) {
        }  // both are let go together: the write end closes
        std::exit(run({"--no-sound"}, false));
      }
    }
    close(go[0]);
    close(go[1]);
    int status = 0;
    int ended = -1;
    wait_until([&] {
      for (int c = 0; c < 2 && ended < 0; c++)
        if (waitpid(pids[c], &status, WNOHANG) == pids[c]) ended = c;
      return ended >= 0;
    });
    if (ended < 0) {
      for (pid_t pid : pids) kill(pid, SIGKILL);
      for (pid_t pid : pids) waitpid(pid, nullptr, 0);
      FAIL() << "pair " << pair << ": neither copy ended";
    }
    const int other = 1 - ended;
    int other_status = 0;
    const bool other_ended = waitpid(pids[other], &other_status, WNOHANG) == pids[other];
    EXPECT_FALSE(other_ended) << "pair " << pair << ": both ended";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "pair " << pair << ": " << status;
    EXPECT_NE(text_of(terminals[ended]).find("Korvalis is already running with the data folder " + data_folder),
              std::string::npos)
        << "pair " << pair << ": " << text_of(terminals[ended]);
    if (!other_ended) {
      // The other goes on past the lock into its start (its log opens).
      const bool started = wait_until([&] {
        return text_of(terminals[other]).find("Korvalis writes its log to ") != std::string::npos;
      });
      EXPECT_TRUE(started) << "pair " << pair << ": " << text_of(terminals[other]);
      kill(pids[other], SIGTERM);
      if (!wait_for(pids[other], &other_status)) {
        kill(pids[other], SIGKILL);
        waitpid(pids[other], nullptr, 0);
        ADD_FAILURE() << "pair " << pair << ": the running copy did not stop";
      }
    }
  }
}

// A disk that fills up (a file size limit of 2 KiB stands in for it): the
// settings written at the first start cannot be, and the terminal says so,
// naming the file, though the log cannot hold the line.
TEST_F(MainProgram, AFileThatCannotBeWrittenIsToldOnTheTerminal) {
  write_data(TestRom());
  EXPECT_EXIT(
      {
        limit_file_size(2048);
        std::exit(run({"--no-sound"}, true));
      },
      testing::ExitedWithCode(0), "korvalis\\.ini: could not be written \\(File too large\\)");
  EXPECT_FALSE(file_exists(data_folder + "korvalis.ini"));
}

// A first start whose settings file cannot be made: the failure is said once,
// in its one form, on the terminal and in the log, and the box at the start
// says what was said. A link to nothing is left alone, and the settings keep
// their defaults; a write cut by a file size limit (8 KiB, where the settings
// do not fit) is told as any file that cannot be written is, and no box adds
// another reason.
TEST_F(MainProgram, ASettingsFileThatCannotBeMadeAtTheFirstStartIsSaidOnce) {
  write_data(TestRom());
  const std::string ini = data_folder + "korvalis.ini";
  TempDir elsewhere;
  box_text_file = elsewhere.file("box.txt");
  const std::string terminal = elsewhere.file("terminal.txt");
  const struct {
    const char* what;
    rlim_t limit;  // 0: none
    std::string line, box;
  } cases[] = {
      {"a link to nothing", 0, ini + ": a link to nothing, not a regular file: left alone",
       ini + ": a link to nothing, not a regular file: left alone.\nThose settings keep their defaults."},
      {"a file size limit", 8192, ini + ": could not be written (File too large)", ""},
  };
  for (const auto& c : cases) {
    std::remove(ini.c_str());
    std::remove(box_text_file.c_str());
    if (c.limit == 0) {
      ASSERT_EQ(symlink("gone.ini", ini.c_str()), 0);
    }
    EXPECT_EXIT(
        {
          end_after(60);
          shell_box_shower = &box_keeping_its_text;
          terminal_into(terminal);
          if (c.limit != 0) limit_file_size(c.limit);
          std::exit(run({"--no-sound"}, true));
        },
        testing::ExitedWithCode(0), "")
        << c.what;
    for (const std::string& said : {log(), told(terminal)}) {
      EXPECT_NE(said.find(c.line + "\n"), std::string::npos) << c.what << "\n" << said;
      EXPECT_EQ(said.find(ini + ": "), said.rfind(ini + ": ")) << c.what << "\n" << said;
    }
    EXPECT_EQ(text_of(box_text_file), c.box.empty() ? "" : shell_box_text(c.box)) << c.what;
    struct stat st {};
    if (c.limit == 0) {
      EXPECT_TRUE(lstat(ini.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << c.what;
    } else {
      EXPECT_NE(lstat(ini.c_str(), &st), 0) << c.what;
    }
  }
}

// A log that cannot be written (a full disk: a file size limit stands in for
// it, of 0 bytes, where not even its first line fits, and of 100, where the
// lines after the first few do not): the run goes on, and the terminal is told
// once that the log cannot be written.
TEST_F(MainProgram, ALogThatCannotBeWrittenIsToldOnceOnTheTerminal) {
  write_data(TestRom());
  TempDir elsewhere;
  const std::string terminal = elsewhere.file("terminal.txt");
  for (rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
    std::remove((data_folder + "korvalis.log").c_str());
    std::remove((data_folder + "korvalis_previous.log").c_str());
    EXPECT_EXIT(
        {
          end_after(60);
          terminal_into(terminal);
          limit_file_size(limit);
          std::exit(run({"--no-sound"}, true));
        },
        testing::ExitedWithCode(0), "")
        << limit;
    const std::string said = told(terminal);
    const std::string line =
        data_folder + "korvalis.log cannot be written (File too large): the log of this run is not whole\n";
    EXPECT_NE(said.find(line), std::string::npos) << limit << ": " << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << limit << ": " << said;
    EXPECT_LE(read_file(data_folder + "korvalis.log").size(), limit);
  }
}

TEST(FastBoot, EndsAt400FramesOrAtTheFirstVblank) {
  test_program::start([] {
    m68k_write_sr(0x2000);
    for (;;) test_program::wait_vblank_idle();
  });
  EXPECT_TRUE(shell_in_fast_boot());
  for (int k = 0; k < 399; k++) m68k_run_frame();
  EXPECT_TRUE(shell_in_fast_boot());
  m68k_run_frame();
  EXPECT_FALSE(shell_in_fast_boot());
  m68k_request_reset();
  m68k_run_frame();
  EXPECT_TRUE(shell_in_fast_boot());
  wr(vblank_count, u16{1});
  EXPECT_FALSE(shell_in_fast_boot());
}

TEST(WindowTitle, FollowsVersionAndFastForward) {
  EXPECT_STREQ(shell_window_title(0, false), "Korvalis");
  EXPECT_STREQ(shell_window_title(0, true), "Korvalis (fast forward)");
  EXPECT_STREQ(shell_window_title(1, false), "Korvalis (Japan)");
  EXPECT_STREQ(shell_window_title(1, true), "Korvalis (Japan, fast forward)");
}

// ---- One live board frame ----

Uint8 keys[SDL_NUM_SCANCODES];
const Uint8* fake_keyboard(int* count) {
  *count = SDL_NUM_SCANCODES;
  return keys;
}

u64 queued_bytes;
Uint32 fake_queued_size(SDL_AudioDeviceID) { return 0; }
int fake_queue(SDL_AudioDeviceID, const void*, Uint32 bytes) {
  queued_bytes += bytes;
  return 0;
}
void fake_clear(SDL_AudioDeviceID) {}

std::vector<std::string> toasts;
void record_toast(const char* text) { toasts.push_back(text); }
int training_restarts;
void count_training_restart() { training_restarts++; }

class LiveFrame : public testing::Test {
 protected:
  void SetUp() override {
    settings_set_defaults(settings_current);
    settings_current.free_play = false;
    std::memset(keys, 0, sizeof keys);
    input_set_keyboard_source(&fake_keyboard);
    real_queue = shell_audio_queue;
    shell_audio_queue = {fake_queued_size, fake_queue, fake_clear};
    shell_slots_toast = record_toast;
    shell_restart_training_recording = count_training_restart;
    toasts.clear();
    training_restarts = 0;
    queued_bytes = 0;
    shell_service_hold = 0;
    shell_training = false;
    shell_tainted = false;
    shell_big_hit = false;
    shell_current_slot = 0;
    shell_free_slots();
    shell_note_menu_closed();  // nothing held: no masks
    test_program::start([] {
      m68k_write_sr(0x2000);
      for (;;) test_program::wait_vblank_idle();
    });
    m68k_run_frame();
    wr(vblank_count, u16{1});  // the boot is over
  }
  void TearDown() override {
    shell_free_slots();
    shell_training = false;
    shell_tainted = false;
    shell_audio_device = 0;
    shell_audio_queue = real_queue;
    shell_slots_toast = menu_show_toast;
    shell_restart_training_recording = replay_restart_training_recording;
    input_set_keyboard_source(nullptr);
    settings_set_defaults(settings_current);
  }
  static void press(SDL_Scancode k, bool down) { keys[k] = down ? 1 : 0; }
  ShellAudioQueue real_queue{};
};

TEST_F(LiveFrame, ThePlayersWordsReachThePortsInverted) {
  press(SDL_SCANCODE_UP, true);     // player 1 up, bit 0
  press(SDL_SCANCODE_Z, true);      // player 1 shot, bit 4
  press(SDL_SCANCODE_6, true);      // player 2 coin, bit 8
  EXPECT_TRUE(shell_live_board_frame(false));
  EXPECT_EQ(board_memory.ports[0], static_cast<u16>(~0x0011));
  EXPECT_EQ(board_memory.ports[1], static_cast<u16>(~0x0100));
}

// A key pressed and let go between two board frames is held for the next one,
// so that the game sees it at its next read; then it is gone.
TEST_F(LiveFrame, AQuickTapIsHeldForOneFrame) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_Z;  // player 1 shot, bit 4
  input_note_event(e);
  e.type = SDL_KEYUP;
  input_note_event(e);
  shell_live_board_frame(false);
  EXPECT_EQ(board_memory.ports[0], static_cast<u16>(~0x0010));
  shell_live_board_frame(false);
  EXPECT_EQ(board_memory.ports[0], 0xFFFF);
}

TEST_F(LiveFrame, TheServiceHoldPressesServiceFor240CountedFrames) {
  shell_service_hold = 240;
  wr(vblank_count, u16{0});  // during the fast boot the hold does not count down
  for (int k = 0; k < 10; k++) shell_live_board_frame(false);
  EXPECT_EQ(shell_service_hold, 240);
  EXPECT_EQ(board_memory.ports[0] & 0x200, 0);
  wr(vblank_count, u16{1});
  for (int k = 0; k < 240; k++) {
    shell_live_board_frame(false);
    ASSERT_EQ(board_memory.ports[0] & 0x200, 0) << k;
  }
  EXPECT_EQ(shell_service_hold, 0);
  shell_live_board_frame(false);
  EXPECT_EQ(board_memory.ports[0], 0xFFFF);
}

TEST_F(LiveFrame, AButtonHeldAsTheMenuClosesWaitsForItsRelease) {
  press(SDL_SCANCODE_X, true);  // player 1 bomb, bit 5
  press(SDL_SCANCODE_A, true);  // player 2 shot, bit 4
  shell_note_menu_closed();
  press(SDL_SCANCODE_LEFT, true);  // pressed after the close: it counts
  shell_live_board_frame(false);
  EXPECT_EQ(board_memory.ports[0], static_cast<u16>(~0x0004));
  EXPECT_EQ(board_memory.ports[1], 0xFFFF);
  press(SDL_SCANCODE_X, false);
  press(SDL_SCANCODE_A, false);
  shell_live_board_frame(false);
  press(SDL_SCANCODE_X, true);  // a new press reaches the game
  press(SDL_SCANCODE_A, true);
  shell_live_board_frame(false);
  EXPECT_EQ(board_memory.ports[0], static_cast<u16>(~0x0024));
  EXPECT_EQ(board_memory.ports[1], static_cast<u16>(~0x0010));
}

TEST_F(LiveFrame, TheBigHitFlagsFollowTheSettingInAGame) {
  wr(big_hit_flags, u8{0x40});
  settings_current.big_hit_display = true;
  wr(game_mode, u16{6});
  shell_live_board_frame(false);
  EXPECT_EQ(rd(big_hit_flags), 0x40);  // not in a game
  EXPECT_FALSE(shell_big_hit);
  wr(game_mode, u16{7});
  shell_live_board_frame(false);
  EXPECT_EQ(rd(big_hit_flags), 0x43);
  EXPECT_TRUE(shell_big_hit);
  settings_current.big_hit_display = false;
  shell_live_board_frame(false);
  EXPECT_EQ(rd(big_hit_flags), 0x40);
  EXPECT_FALSE(shell_big_hit);
}

TEST_F(LiveFrame, AudioIsDroppedUnderFastForwardAndDuringTheBoot) {
  shell_audio_device = 1;
  struct Case {
    bool fast_forward, booting, heard;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    wr(vblank_count, static_cast<u16>(c.booting ? 0 : 1));
    for (int k = 0; k < 100; k++)
      sound_audio_ring.samples[sound_audio_ring.write++ & (audio_ring_size - 1)] = 1000;
    queued_bytes = 0;
    shell_live_board_frame(c.fast_forward);
    EXPECT_EQ(sound_audio_ring.read, sound_audio_ring.write);
    EXPECT_EQ(queued_bytes >= 200, c.heard) << c.fast_forward << c.booting;
  }
}

TEST_F(LiveFrame, TheAutobombTaintsTheGameUntilTheShipSelect) {
  settings_current.autobomb = true;
  wr(game_mode, u16{11});
  shell_live_board_frame(false);
  EXPECT_TRUE(shell_tainted);  // the ship select does not clear it while the autobomb is on
  settings_current.autobomb = false;
  wr(game_mode, u16{7});
  shell_live_board_frame(false);
  EXPECT_TRUE(shell_tainted);
  wr(game_mode, u16{11});
  shell_live_board_frame(false);
  EXPECT_FALSE(shell_tainted);
}

class LiveTraining : public LiveFrame {
 protected:
  void SetUp() override {
    LiveFrame::SetUp();
    wr(game_mode, u16{7});
    wr(stage, u16{3});
    ram_write16(p1_ship, 0x8000);
    shell_training_stage = 3;
    shell_training = true;
    shell_training_ship_in_play = true;
    shell_training_countdown = 0;
  }
};

TEST_F(LiveTraining, ALeftStageEndsTheTrainingGame) {
  EXPECT_TRUE(shell_live_board_frame(false));
  EXPECT_FALSE(m68k_reset_or_state_pending());
  wr(stage, u16{4});
  EXPECT_FALSE(shell_live_board_frame(false));
  EXPECT_FALSE(shell_training);
  EXPECT_TRUE(m68k_reset_or_state_pending());  // the game is reset for the training page
}

TEST_F(LiveTraining, AMissStartsA45FrameCountdownThenTheTrainingStartIsPutBack) {
  ASSERT_TRUE(shell_take_state(&shell_training_state, &shell_training_trackers));  // the training's start
  ram_write16(p1_ship, 0x0000);  // the ship is lost
  shell_live_board_frame(false);
  EXPECT_EQ(shell_training_countdown, 45);
  for (int k = 0; k < 44; k++) shell_live_board_frame(false);
  EXPECT_EQ(training_restarts, 0);
  testing::internal::CaptureStderr();
  shell_live_board_frame(false);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shell_training_countdown, 0);
  EXPECT_TRUE(m68k_reset_or_state_pending());  // the state waits for the next frame
  EXPECT_EQ(training_restarts, 1);
  EXPECT_TRUE(toasts.empty());  // no slot was put back
  EXPECT_NE(log.find("toast: RETRY\n"), std::string::npos) << log;
}

// A retry on a miss goes back to what the player saved in the current slot
// during this training, else to the training's own start, which alone starts
// the training recording again; a slot saved before the training (or in
// another one) is the player's and is neither used nor written.
TEST_F(LiveTraining, TheRetryGoesToThePlayersPointOfThisTrainingElseItsStart) {
  struct Case {
    const char* name;
    bool filled;
    u32 saved_in_run;  // 0: outside a training
    int restarts;
    const char* slot_toast;  // nullptr: none
    const char* toast;
  } cases[] = {{"saved in this training", true, 7, 0, "STATE LOADED (SLOT 1)", "toast: RETRY (SLOT 1)\n"},
               {"saved before it", true, 0, 1, nullptr, "toast: RETRY\n"},
               {"saved in an earlier one", true, 6, 1, nullptr, "toast: RETRY\n"},
               {"empty", false, 0, 1, nullptr, "toast: RETRY\n"}};
  for (const Case& c : cases) {
    shell_free_slots();
    ASSERT_TRUE(shell_take_state(&shell_training_state, &shell_training_trackers));
    shell_training_run = c.saved_in_run == 0 ? 7 : c.saved_in_run;
    shell_training = c.saved_in_run != 0;
    if (c.filled) {
      ASSERT_TRUE(shell_store_slot(0));
    }
    const SavedBoardState* players = shell_slots[0].state;
    shell_training_run = 7;
    shell_training = true;
    training_restarts = 0;
    toasts.clear();
    testing::internal::CaptureStderr();
    shell_training_countdown = 1;
    shell_live_board_frame(false);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(training_restarts, c.restarts) << c.name;
    EXPECT_EQ(toasts.size(), c.slot_toast != nullptr ? 1u : 0u) << c.name;
    if (c.slot_toast != nullptr && !toasts.empty()) {
      EXPECT_EQ(toasts[0], c.slot_toast) << c.name;
    }
    EXPECT_NE(log.find(c.toast), std::string::npos) << c.name << ": " << log;
    EXPECT_EQ(shell_slots[0].state, players) << c.name;  // the slot kept as it was
    m68k_run_frame();
  }
}

// ---- The shut-down ----

std::atomic<bool> writer_release;
std::atomic<bool> writer_held;
// Holds the writer thread on one file until the test lets it go.
bool held_write(const char* path, const void* bytes, u64 size) {
  if (std::strstr(path, "held.rec") != nullptr) {
    writer_held = true;
    while (!writer_release) SDL_Delay(1);
  }
  return filewriter_write_file_whole(path, bytes, size);
}

// The order seen from outside: the file writer is held in its drain; meanwhile
// the EEPROM file is already written, and the clean exit, the audio device's
// close and SDL's quit are still to come.
TEST(ShutDown, TheEepromFileFirstThenTheWriterDrainedThenTheCleanExitAndSdl) {
  TempDir dir;
  const std::string eeprom = dir.file("k.eeprom");
  const std::string held = dir.file("held.rec");
  const std::string after = dir.file("after.rec");
  test_program::start([] {
    for (;;) test_program::wait_vblank_idle();
  });
  shell_load_eeprom_file(eeprom.c_str());
  ASSERT_TRUE(file_exists(eeprom));
  std::remove(eeprom.c_str());
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0);
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  want.samples = 512;
  shell_audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  ASSERT_NE(shell_audio_device, 0u);
  crash_record.clean_exit = 0;
  writer_release = false;
  filewriter_write_function = held_write;
  filewriter_queue_file(held.c_str(), "held", 4);
  filewriter_queue_file(after.c_str(), "after", 5);

  struct Seen {
    bool eeprom = false, clean_exit = true, audio = false, sdl = false, after = true;
  } seen;
  std::thread watcher([&] {
    wait_until([&] { return file_exists(eeprom); });
    seen.eeprom = file_exists(eeprom);
    seen.clean_exit = static_cast<volatile u8&>(crash_record.clean_exit) != 0;
    seen.audio = static_cast<volatile SDL_AudioDeviceID&>(shell_audio_device) != 0;
    seen.sdl = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    seen.after = file_exists(after);
    writer_release = true;
  });
  shell_shut_down(true);
  watcher.join();
  filewriter_write_function = filewriter_write_file_whole;
  EXPECT_TRUE(seen.eeprom);
  EXPECT_FALSE(seen.clean_exit);
  EXPECT_TRUE(seen.audio);
  EXPECT_TRUE(seen.sdl);
  EXPECT_FALSE(seen.after);  // queued behind the held file
  EXPECT_EQ(read_file(eeprom).size(), 128u);
  EXPECT_TRUE(file_exists(held));
  EXPECT_TRUE(file_exists(after));
  EXPECT_EQ(crash_record.clean_exit, 1);
  EXPECT_EQ(shell_audio_device, 0u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// A second stop signal while the shut-down's records are written: they are
// all written, the ones queued behind too, and the program then ends as that
// signal ends it, without the rest of the shut-down.
TEST(ShutDownDeathTest, ASecondStopSignalEndsItOnceTheRecordsAreWritten) {
  TempDir dir;
  const std::string eeprom = dir.file("k.eeprom");
  const std::string held = dir.file("held.rec");
  const std::string after = dir.file("after.rec");
  EXPECT_EXIT(
      {
        test_program::start([] {
          for (;;) test_program::wait_vblank_idle();
        });
        shell_load_eeprom_file(eeprom.c_str());
        std::remove(eeprom.c_str());
        default_stop_signals();
        platform_install_stop_signals();
        take_stop_signals_here();
        platform_allow_graceful_stop();
        raise(SIGTERM);  // the stop the shut-down follows
        writer_release = false;
        writer_held = false;
        filewriter_write_function = held_write;
        filewriter_queue_file(held.c_str(), "held", 4);
        filewriter_queue_file(after.c_str(), "after", 5);
        std::thread([] {
          while (!writer_held) SDL_Delay(1);
          // Taken here, at once (this thread takes the stops as the one that
          // started it does): the write is still held when it is.
          raise(SIGINT);
          writer_release = true;
        }).detach();
        shell_shut_down(true);
        std::exit(0);
      },
      testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(read_file(eeprom).size(), 128u);
  EXPECT_TRUE(file_exists(held));
  EXPECT_TRUE(file_exists(after));
}

// A record's write that hangs in the shut-down: a stop after the records'
// time still ends the program, at once, and the log names what is not
// written.
TEST(ShutDownDeathTest, AHungWriteStillEndsByALaterStopThatNamesIt) {
  TempDir dir;
  const std::string eeprom = dir.file("k.eeprom");
  const std::string held = dir.file("held.rec");
  EXPECT_EXIT(
      {
        end_after(30);
        test_program::start([] {
          for (;;) test_program::wait_vblank_idle();
        });
        shell_load_eeprom_file(eeprom.c_str());
        default_stop_signals();
        platform_install_stop_signals();
        take_stop_signals_here();
        platform_allow_graceful_stop();
        platform_records_time_ms = 300;
        raise(SIGTERM);
        writer_release = false;
        writer_held = false;
        filewriter_write_function = held_write;  // held for ever
        filewriter_queue_file(held.c_str(), "held", 4);
        std::thread([] {
          while (!writer_held) SDL_Delay(1);
          kill(getpid(), SIGINT);
          wait_until(&platform_records_time_over);  // what a later stop is about
          kill(getpid(), SIGQUIT);
        }).detach();
        shell_shut_down(true);
        std::exit(0);
      },
      testing::KilledBySignal(SIGQUIT),
      "\nSIGQUIT again: the run ends at once, and these are not written: " + held + " \\(in its write\\)\n$");
  EXPECT_FALSE(file_exists(held));
}

// In playtest mode the user's files are left alone.
TEST(ShutDown, APlaytestWritesNoEepromFile) {
  TempDir dir;
  const std::string eeprom = dir.file("k.eeprom");
  test_program::start([] {
    for (;;) test_program::wait_vblank_idle();
  });
  shell_load_eeprom_file(eeprom.c_str());
  std::remove(eeprom.c_str());
  crash_record.clean_exit = 0;
  shell_shut_down(false);
  EXPECT_FALSE(file_exists(eeprom));
  EXPECT_EQ(crash_record.clean_exit, 1);
}

}  // namespace main_program_test
