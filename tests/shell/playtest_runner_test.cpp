// The playtest runner's verdicts and its stop, with a stand-in judge.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "board/m68k.h"
#include "board/sound.h"
#include "shell/data_folder.h"
#include "shell/playtest_runner.h"
#include "support/test_program.h"

namespace playtest_runner_test {

int frames_judged;
int verdict_after;  // frames until the verdict; 0: never
int verdict;
bool finished_stopped;
std::string report_path;
bool sound_ever_left;

void begin(const char* path, int) { report_path = path; }
u16 input() { return 0x0010; }  // shot held
// Gives 0, undecided, until the chosen frame: with verdict_after at 100, calls 1 to 99 return 0
// and the 100th the verdict. It also looks each time for sound left in the ring.
int judge() {
  frames_judged++;
  if (sound_audio_ring.write != sound_audio_ring.read) sound_ever_left = true;
  if (verdict_after == 0 || frames_judged < verdict_after) return 0;
  return verdict;
}
const char* status() { return "AREA 1"; }
const char* finish(double, bool stopped) {
  finished_stopped = stopped;
  return "finished";
}
const char* summary() { return "summary"; }
const PlaytestHooks stand_in = {&begin, &input, &judge, &status, &finish, &summary};

class Playtest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    shell_playtest_set_hooks(&stand_in);
    // The verdict and its frame are not reset here; each test sets its own before the run.
    frames_judged = 0;
    finished_stopped = false;
    sound_ever_left = false;
    test_program::start([] {
      // Supervisor mode with the interrupt mask at 0, so that the vertical blank's interrupt is
      // let in.
      m68k_write_sr(0x2000);
      for (;;) test_program::wait_vblank_idle();
    });
  }
  void TearDown() override {
    shell_playtest_set_hooks(nullptr);
    // A run leaves the slowdown on, so it is cleared for the tests that follow.
    m68k_set_slowdown(0);
    SDL_Quit();
  }
};

TEST_F(Playtest, VerdictIsTheExitCode) {
  verdict_after = 100;
  verdict = 1;
  EXPECT_EQ(shell_playtest_run(), 0);
  EXPECT_EQ(frames_judged, 100);
  // A pressed button is a 0 bit: 0xFFFF less the held 0x0010 is 0xFFEF.
  EXPECT_EQ(board_memory.ports[0], 0xFFEF);  // player 1 from the playtest, player 2 idle
  EXPECT_EQ(board_memory.ports[1], 0xFFFF);
  EXPECT_TRUE(m68k_slowdown());
  EXPECT_FALSE(finished_stopped);
  EXPECT_FALSE(sound_ever_left);
  EXPECT_EQ(report_path, std::string(paths_data_folder()) + "korvalis_playtest.txt");
  // Without this the count would stand at 100 and the second run would get its verdict on its
  // first frame.
  frames_judged = 0;
  verdict_after = 3;
  verdict = 2;
  EXPECT_EQ(shell_playtest_run(), 1);
  EXPECT_EQ(frames_judged, 3);
}

TEST_F(Playtest, EscapeStopsAfterThePass) {
  verdict_after = 0;  // the judge never decides
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  // Queued before the run, as the call returns only when the run is over.
  SDL_PushEvent(&e);
  EXPECT_EQ(shell_playtest_run(), 1);
  EXPECT_TRUE(finished_stopped);
  EXPECT_EQ(frames_judged, 64);  // the pass that saw the key ran out
}

}  // namespace playtest_runner_test
