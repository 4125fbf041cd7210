// A live frame with the automatic bomb at each trial depth: trial A alone (4
// extra frames), A and B (10), and A, B and C (17), on a scripted program body
// with real save states.
#include <benchmark/benchmark.h>

#include "board/m68k.h"
#include "records/records.h"
#include "support/bomb_scene.h"

namespace {

using namespace bomb_scene;

// depth 0: the ship is not lost; 1: a bomb saves it; 2: only a released shot then a bomb.
void BM_AutobombFrame(benchmark::State& state) {
  GameRom rom;
  start(rom);
  const i64 depth = state.range(0);
  rules = Rules{};
  rules.bomb_needs_shot_released = depth == 2;
  for (auto _ : state) {
    set_up(depth == 0 ? 0 : depth == 1 ? 2 : 3, depth == 2 ? shot_held : none);
    autobomb_clear_pending();
    benchmark::DoNotOptimize(autobomb_frame(true));
    m68k_run_frame();
  }
  state.counters["trial_frames"] = trial_frames;
}
BENCHMARK(BM_AutobombFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same frame without the automatic bomb, for comparison.
void BM_PlainFrame(benchmark::State& state) {
  GameRom rom;
  start(rom);
  for (auto _ : state) {
    set_up(0, none);
    m68k_run_frame();
  }
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
