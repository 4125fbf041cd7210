// The host's own work around one board frame (input, port words, records, hooks,
// sprite buffer) with a trivial program, against the 17.376 ms host frame; and
// a host frame of fast forward over frames full of sprites and sound.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "board/m68k.h"
#include "board/romset.h"
#include "shell/frame_hooks.h"
#include "shell/main_program.h"
#include "shell/settings.h"
#include "support/test_program.h"
#include "support/video_fixture.h"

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

// Every frame: sprites at the pixel budget, and all eight voices playing.
void busy_program() {
  m68k_write_sr(0x2000);
  for (u32 f = 0;; f++) {
    ram_write16(0x101260, 1);  // vblank_count: past the fast boot
    video_test_budget_sprites(f);
    for (u32 chip = 0; chip < 2; chip++) {
      bus_write8(0xB00001 + chip * 0x10, 0x80);
      bus_write8(0xB00001 + chip * 0x10, 0xF0);
    }
    test_program::wait_vblank();
  }
}

// A host frame of 16 board frames with fast forward: with every board frame's
// sprites drawn and audio mixed (0), or with what no one sees or hears left out (1).
void BM_FastForwardHostFrame(benchmark::State& state) {
  shell_skip_unseen = state.range(0) != 0;
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  settings_set_defaults(settings_current);
  VideoTestRoms roms;
  u8* saved[2];
  for (u32 c = 0; c < 2; c++) {
    saved[c] = loaded_rom_set.regions[6 + c];
    const u32 size = 0x40000 + 0x10000;
    u8* r = static_cast<u8*>(std::calloc(size, 1));
    const u8 phrase[6] = {0, 0x01, 0x00, 0x00, 0xFF, 0xFF};  // one long phrase
    std::copy(phrase, phrase + 6, r + 0x40000);
    for (u32 i = 0x100; i < 0x10000; i++) r[0x40000 + i] = static_cast<u8>(i * 2654435761u >> 24);
    loaded_rom_set.regions[6 + c] = r;
    loaded_rom_set.region_sizes[6 + c] = size;
  }
  test_program::start(&busy_program);
  for (auto _ : state) {
    for (int k = 0; k < 16; k++) shell_live_board_frame(true);
    shell_draw_pending_sprites();
  }
  for (u32 c = 0; c < 2; c++) {
    std::free(loaded_rom_set.regions[6 + c]);
    loaded_rom_set.regions[6 + c] = saved[c];
  }
  shell_skip_unseen = true;
  SDL_Quit();
}
BENCHMARK(BM_FastForwardHostFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
