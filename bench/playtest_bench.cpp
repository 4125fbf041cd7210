// The playtest runner's board frames on a synthetic program ROM (the US and
// the Japanese program), with the playtest's own input and judge, against the
// board's 57.55 frames a second. The verdict is forced after a fixed number of
// frames. Counter: times_the_board = board time / real time. The runner's
// report and message box text go to the log (stderr here).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "board/m68k.h"
#include "records/playtest.h"
#include "records/records.h"
#include "shell/playtest_runner.h"
#include "support/game_rom.h"

namespace {

constexpr int frames_a_run = 3000;
int frames_judged;

void begin(const char*, int version) { playtest_begin(nullptr, version); }
int judge() {
  const int verdict = playtest_judge_frame();
  return ++frames_judged >= frames_a_run ? 1 : verdict;
}
const PlaytestHooks bench_hooks = {&begin, &playtest_input, &judge, &playtest_status, &playtest_finish, &playtest_summary};

// Argument: the version (0 US, 1 Japan).
void BM_PlaytestRun(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  GameRom rom(version);
  rom.install_game();
  if (version == 0) game_rom::start_us_program();
  else game_rom::start_jp_program();
  shell_playtest_set_hooks(&bench_hooks);
  for (auto _ : state) {
    frames_judged = 0;
    playtest_forget();
    benchmark::DoNotOptimize(shell_playtest_run());
  }
  state.counters["times_the_board"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * frames_a_run / 57.55, benchmark::Counter::kIsRate);
  shell_playtest_set_hooks(nullptr);
  playtest_forget();
  m68k_set_slowdown(0);
  SDL_Quit();
}
BENCHMARK(BM_PlaytestRun)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
