// The run time's costs: the cycle charge, bus accesses by region kind, save
// states and whole board frames of a synthetic program.
#include <benchmark/benchmark.h>

#include "board/m68k.h"
#include "support/test_program.h"

namespace {

void wait_forever() {
  m68k_write_sr(0x2000);
  for (;;) test_program::wait_vblank();
}

// A full frame of work in steps of 4 to 20 cycles, as translated code charges it.
void full_frame_program() {
  m68k_write_sr(0x2000);
  for (;;) {
    for (u32 k = 0; k < 23000; k++) {
      m68k_add_cycles(4, 0);
      m68k_add_cycles(8, 4);
    }
    u32 before = test_program::vblank_count;
    while (test_program::vblank_count == before) test_program::wait_vblank();
  }
}

void BM_AddCyclesFastPath(benchmark::State& state) {
  test_program::start(&wait_forever);
  u64 saved_deadline = m68k_deadline;
  m68k_deadline = ~u64{0};
  // Translated code charges instruction after instruction: 16 in a row.
  for (auto _ : state) {
    for (int k = 0; k < 16; k++) m68k_add_cycles(4, 0);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_charge"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 16 / 1e9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  m68k_deadline = saved_deadline;
}
BENCHMARK(BM_AddCyclesFastPath);

void BM_BusRead(benchmark::State& state, u32 address) {
  test_program::start(&wait_forever);
  u32 a = address;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bus_read16(a, lane_word));
  }
}
BENCHMARK_CAPTURE(BM_BusRead, rom, 0x001000u);
BENCHMARK_CAPTURE(BM_BusRead, work_ram, 0x100100u);
BENCHMARK_CAPTURE(BM_BusRead, video_ram_direct, 0x300100u);
BENCHMARK_CAPTURE(BM_BusRead, layer_control_list, 0x700002u);
BENCHMARK_CAPTURE(BM_BusRead, video_registers_list, 0x900000u);
BENCHMARK_CAPTURE(BM_BusRead, input_port_list, 0xC00002u);

void BM_BusWrite(benchmark::State& state, u32 address) {
  test_program::start(&wait_forever);
  u32 a = address;
  for (auto _ : state) {
    bus_write16(a, 0x1234, lane_word);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_BusWrite, work_ram, 0x100100u);
BENCHMARK_CAPTURE(BM_BusWrite, sprite_ram_direct, 0x500100u);
BENCHMARK_CAPTURE(BM_BusWrite, palette_direct, 0xA08010u);
BENCHMARK_CAPTURE(BM_BusWrite, video_registers_list, 0x900008u);

void BM_SaveAndLoadState(benchmark::State& state) {
  test_program::start(&wait_forever);
  m68k_run_frame();
  u64 size = 0;
  for (auto _ : state) {
    SavedBoardState* s = m68k_save_state();
    m68k_load_state(s);
    m68k_free_state(s);
    m68k_restore_pending_state();
    size = m68k_state_size(s);
  }
  state.counters["state_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveAndLoadState);

void BM_BoardFrame(benchmark::State& state) {
  test_program::start(&full_frame_program);
  for (auto _ : state) m68k_run_frame();
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardFrame);

}  // namespace
