// The game program's start: the whole boot from the reset vector to the main
// loop, one main-loop frame with its vblank interrupt, and an idle frame with
// slowdown.
#include <benchmark/benchmark.h>

#include "game/startup/startup.h"
#include "support/game_rom.h"

namespace {

bool in_main_loop() { return ram_read16(task_slot_address(60)) == 0x803C; }

void start_game() {
  static bool installed = false;
  if (!installed) {
    GameRom rom;
    rom.install_game();
    installed = true;
  }
  game_rom::start_us_program();
}

void BM_BootToMainLoop(benchmark::State& state) {
  u32 frames = 0;
  for (auto _ : state) {
    start_game();
    frames = game_rom::run_until(in_main_loop, 2000);
  }
  state.counters["board_frames"] = frames;
}
BENCHMARK(BM_BootToMainLoop)->Unit(benchmark::kMillisecond);

void BM_MainLoopFrame(benchmark::State& state) {
  start_game();
  game_rom::run_until(in_main_loop, 2000);
  for (auto _ : state) m68k_run_frame();
}
BENCHMARK(BM_MainLoopFrame)->Unit(benchmark::kMicrosecond);

// An idle board frame with slowdown: the main loop's frame, then the wait's
// passes up to the frame end (some 6,000), one by one (0) or taken at once (1).
void BM_IdleFrameWithSlowdown(benchmark::State& state) {
  m68k_idle_passes_shortcut = state.range(0) != 0;
  start_game();
  m68k_set_slowdown(1);
  game_rom::run_until(in_main_loop, 3000);
  for (auto _ : state) m68k_run_frame();
  m68k_idle_passes_shortcut = true;
}
BENCHMARK(BM_IdleFrameWithSlowdown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
