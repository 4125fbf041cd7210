// One board frame with a whole-image fade step, and with the sound driver
// working all eight channel records, against a frame that only waits.
#include <benchmark/benchmark.h>

#include "game/startup/startup.h"
#include "support/action_program.h"

namespace {

void start_program() {
  static GameRom rom;
  for (u32 k = 0; k < 8; k++) {
    rom.put32(sound_script_table + 4 * (0x20 + k), 0x055000);
  }
  // A script that waits no frame and loops: 4, 3, 7 back.
  const u16 script[6] = {4, 3, 7, 0x0005, 0x5000, 9};
  for (u32 k = 0; k < 6; k++) rom.put16(0x055000 + 2 * k, script[k]);
  rom.put16(0x052000, 0);
  rom.put16(0x052002, 128);
  rom.put16(0x052004, 0);
  rom.put32(0x052006, 0x070000);
  action_program::start(rom);
}

void BM_FrameOnlyWaiting(benchmark::State& state) {
  start_program();
  for (auto _ : state) action_program::frames(1);
}
BENCHMARK(BM_FrameOnlyWaiting);

void BM_FrameWithWholeImageFadeStep(benchmark::State& state) {
  start_program();
  for (auto _ : state) {
    action_program::run([] {
      ram_write16(0x101698, 0x10);
      ram_write8(0x10169B, 0x40);
      wr(fade_source, u32{0x052000});
      run_palette_fade<version_us>();
    });
  }
}
BENCHMARK(BM_FrameWithWholeImageFadeStep);

void BM_FrameWithEightBusySoundRecords(benchmark::State& state) {
  start_program();
  action_program::run([] {
    for (u32 k = 0; k < 8; k++) {
      const u32 r = sound_channel_table.at(k);
      ram_write16(r, 0x8000);
      ram_write32(r + 16, 0x055000);
    }
  });
  for (auto _ : state) action_program::frames(1);
}
BENCHMARK(BM_FrameWithEightBusySoundRecords);

}  // namespace
