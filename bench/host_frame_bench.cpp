// The host's own work around one board frame (input, port words, records, hooks,
// sprite buffer) with a trivial program, against the 17.376 ms host frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "board/m68k.h"
#include "shell/main_program.h"
#include "shell/settings.h"
#include "support/test_program.h"

namespace {

void BM_LiveBoardFrameOverhead(benchmark::State& state) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  settings_set_defaults(settings_current);
  test_program::start([] {
    m68k_write_sr(0x2000);
    for (;;) test_program::wait_vblank();
  });
  for (int k = 0; k < 500; k++) m68k_run_frame();  // past the fast boot
  for (auto _ : state) shell_live_board_frame(false);
  double per_frame = 17.376e-3;
  state.counters["fraction_of_host_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * per_frame,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SDL_Quit();
}
BENCHMARK(BM_LiveBoardFrameOverhead);

}  // namespace
