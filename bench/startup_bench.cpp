// The game program's start: the whole boot from the reset vector to the main
// loop, and one main-loop frame with its vblank interrupt.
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

}  // namespace
