// The main program end to end on a synthetic data file, headless (SDL's dummy
// drivers): exit codes, the start, the frame loop until closed, the fast boot.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/data_file.h"
#include "board/m68k.h"
#include "game/startup/startup.h"
#include "shell/data_folder.h"
#include "shell/main_program.h"
#include "support/rom_forge.h"

using namespace forge;
#include "support/test_program.h"

namespace {

std::string data_folder;
char* fake_base() {
  char* p = static_cast<char*>(SDL_malloc(data_folder.size() + 1));
  std::memcpy(p, data_folder.c_str(), data_folder.size() + 1);
  return p;
}
char* no_pref(const char*, const char*) { return nullptr; }
const PathsSource source = {&fake_base, &no_pref};

std::string text_of(const std::string& path) {
  Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

class MainProgram : public testing::Test {
 protected:
  // The synthetic program: interrupts on, then the wait for the vblank forever.
  void SetUp() override {
    data_folder = dir.path() + "/";
    m68k_program_descriptors[0] = &test_program::descriptor;
    test_program::body = [] {
      m68k_write_sr(0x2000);
      for (;;) test_program::wait_vblank();
    };
  }
  void TearDown() override { m68k_program_descriptors[0] = game_program_descriptor(0); }
  // A data file whose program ROM holds `rom` (the vector at 0x64 included).
  void write_data(const TestRom& rom) {
    install_rom_set(Bytes(rom.bytes.begin(), rom.bytes.end()), 0);
    ASSERT_EQ(romset_write_data_file((data_folder + "korvalis_usa.dat").c_str()), nullptr);
  }
  static int run(std::vector<std::string> args, bool quit_later) {
    paths_set_source(&source);
    paths_forget();
    args.insert(args.begin(), "korvalis");
    static std::vector<std::string> kept;  // the arguments live as long as the program
    kept = args;
    std::vector<char*> argv;
    for (std::string& a : kept) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (quit_later) {
      std::thread([] {
        while (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_Delay(10);
        SDL_Delay(700);
        SDL_Event lost{};
        lost.type = SDL_RENDER_DEVICE_RESET;  // every texture is made again
        SDL_PushEvent(&lost);
        SDL_Delay(800);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
      }).detach();
    }
    return shell_main(static_cast<int>(argv.size()) - 1, argv.data());
  }
  std::string log() const { return text_of(data_folder + "korvalis.log"); }
  TempDir dir;
};

TEST_F(MainProgram, RunsHeadlessUntilClosed) {
  write_data(TestRom());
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
}

TEST_F(MainProgram, TranslatedProgramStopGivesExitCode3AndAReport) {
  TestRom rom;
  rom.put32(0x64, 0x001234);  // the vblank vector names no code
  write_data(rom);
  EXPECT_EXIT(std::exit(run({"--no-sound"}, false)), testing::ExitedWithCode(3), "");
  std::string l = log();
  // The stop comes at the first vblank the program lets through.
  EXPECT_NE(l.find("68000 stopped: no code of the program starts at 001234 (frame "),
            std::string::npos)
      << l;
  EXPECT_NE(l.find("stopped\n  board frame "), std::string::npos) << l;
  EXPECT_NE(l.find("  the inputs since the reset: korvalis_crash_"), std::string::npos) << l;
}

TEST_F(MainProgram, StartFailuresGiveExitCode1) {
  write_data(TestRom());
  EXPECT_EXIT(std::exit(run({"--cheat", "NOTHING"}, false)), testing::ExitedWithCode(1), "");
  EXPECT_NE(log().find("The game does not start: no cheat is called NOTHING\n"), std::string::npos)
      << log();
  EXPECT_EXIT(std::exit(run({"--playtest", "D"}, false)), testing::ExitedWithCode(1), "");
  EXPECT_NE(log().find("--playtest D: all, or a ship (A, B or C)\n"), std::string::npos) << log();
  // The playtest's way out is the whole shut-down; this build has no judge, so it fails.
  EXPECT_EXIT(std::exit(run({"--playtest", "--no-sound"}, false)), testing::ExitedWithCode(1), "");
  EXPECT_NE(log().find("the playtest is not part of this build\n"), std::string::npos) << log();
}

TEST(FastBoot, EndsAt400FramesOrAtTheFirstVblank) {
  test_program::start([] {
    m68k_write_sr(0x2000);
    for (;;) test_program::wait_vblank();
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

}  // namespace
