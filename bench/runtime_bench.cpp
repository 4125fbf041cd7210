// The run time's costs: the cycle charge, bus accesses by region kind, save
// states and whole board frames of synthetic programs.
#include <benchmark/benchmark.h>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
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

// A charge-heavy routine: a loop over work-RAM tables whose pass is eight
// instructions, charged one by one or, as the translation charges it, as one
// straight run with the loop's branch; some 230,000 cycles of it, then the wait.
constexpr u32 heavy_passes = 5000;

template <bool one_charge_a_run>
void charge_heavy_program() {
  m68k_write_sr(0x2000);
  for (;;) {
    u16 d1 = 0;
    for (u32 k = 0; k < heavy_passes; k++) {
      const u32 i = 2 * (k & 0x7FF);
      const u16 d0 = ram_read16(0x100000 + i);         // move.w (a0)+,d0
      d1 = static_cast<u16>(d1 + d0);                  // add.w d0,d1
      u16 d2 = d1;                                     // move.w d1,d2
      d2 = static_cast<u16>(d2 ^ k);                   // eor.w d3,d2
      ram_write16(0x104000 + i, d2);                   // move.w d2,(a1)+
      if constexpr (one_charge_a_run) {
        // addq.w #1,d3; and.w d4,d3; dbra
        charge(cost::move_w_ir + cost::alu_w_rr + cost::move_rr + cost::alu_w_rr + cost::move_w_ri +
               cost::addq_w_r + cost::alu_w_rr + cost::dbra_loop);
      } else {
        charge(cost::move_w_ir);
        charge(cost::alu_w_rr);
        charge(cost::move_rr);
        charge(cost::alu_w_rr);
        charge(cost::move_w_ri);
        charge(cost::addq_w_r);
        charge(cost::alu_w_rr);
        charge(cost::dbra_loop);
      }
    }
    const u32 before = test_program::vblank_count;
    while (test_program::vblank_count == before) test_program::wait_vblank();
  }
}

// The board frame of the charge-heavy routine: one charge an instruction (0) or
// one a straight run (1).
void BM_ChargeHeavyFrame(benchmark::State& state) {
  test_program::start(state.range(0) != 0 ? &charge_heavy_program<true> : &charge_heavy_program<false>);
  for (auto _ : state) m68k_run_frame();
  state.counters["ns_per_pass"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * heavy_passes / 1e9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChargeHeavyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

// Each access goes to the next word of a run of 32 from the address (a
// register stays on its address), as a routine walks a table or a sprite list.
u32 next_address(u32 address, u32& k, bool walk) {
  k = (k + 1) & 31;
  return walk ? address + 2 * k : address;
}

// Accesses in a loop, through the inline fast path or, as the reference for
// memory, through the checked out-of-line path that the registers take.
template <typename Access>
void bus_loop(benchmark::State& state, u32 address, bool walk, Access access) {
  test_program::start(&wait_forever);
  bus_read16(address, lane_word);  // the tables built
  u32 k = 0;
  for (auto _ : state) access(next_address(address, k, walk));
}

void BM_BusRead(benchmark::State& state, u32 address, bool walk) {
  bus_loop(state, address, walk, [](u32 a) { benchmark::DoNotOptimize(bus_read16(a, lane_word)); });
}
BENCHMARK_CAPTURE(BM_BusRead, rom, 0x001000u, true);
BENCHMARK_CAPTURE(BM_BusRead, work_ram, 0x100100u, true);
BENCHMARK_CAPTURE(BM_BusRead, video_ram_direct, 0x300100u, true);
BENCHMARK_CAPTURE(BM_BusRead, layer_control_list, 0x700002u, false);
BENCHMARK_CAPTURE(BM_BusRead, video_registers_list, 0x900000u, false);
BENCHMARK_CAPTURE(BM_BusRead, input_port_list, 0xC00002u, false);

void BM_BusReadChecked(benchmark::State& state, u32 address) {
  bus_loop(state, address, true, [](u32 a) { benchmark::DoNotOptimize(bus_read16_devices(a)); });
}
BENCHMARK_CAPTURE(BM_BusReadChecked, work_ram, 0x100100u);
BENCHMARK_CAPTURE(BM_BusReadChecked, video_ram_direct, 0x300100u);

void BM_BusWrite(benchmark::State& state, u32 address, bool walk) {
  bus_loop(state, address, walk, [](u32 a) {
    bus_write16(a, 0x1234, lane_word);
    benchmark::ClobberMemory();
  });
}
BENCHMARK_CAPTURE(BM_BusWrite, work_ram, 0x100100u, true);
BENCHMARK_CAPTURE(BM_BusWrite, sprite_ram_direct, 0x500100u, true);
BENCHMARK_CAPTURE(BM_BusWrite, palette_direct, 0xA08010u, true);
BENCHMARK_CAPTURE(BM_BusWrite, video_registers_list, 0x900008u, false);

void BM_BusWriteChecked(benchmark::State& state, u32 address) {
  bus_loop(state, address, true, [](u32 a) {
    bus_write16_devices(a, 0x1234, lane_word);
    benchmark::ClobberMemory();
  });
}
BENCHMARK_CAPTURE(BM_BusWriteChecked, work_ram, 0x100100u);
BENCHMARK_CAPTURE(BM_BusWriteChecked, sprite_ram_direct, 0x500100u);
BENCHMARK_CAPTURE(BM_BusWriteChecked, palette_direct, 0xA08010u);

// Longs: two words, the page looked up once where both lie in it.
void BM_BusReadLong(benchmark::State& state, u32 address, bool walk) {
  bus_loop(state, address, walk, [](u32 a) { benchmark::DoNotOptimize(bus_read32(a & ~3u)); });
}
BENCHMARK_CAPTURE(BM_BusReadLong, work_ram, 0x100100u, true);
BENCHMARK_CAPTURE(BM_BusReadLong, sprite_ram_direct, 0x500100u, true);
BENCHMARK_CAPTURE(BM_BusReadLong, layer_control_list, 0x700000u, false);

void BM_BusWriteLong(benchmark::State& state, u32 address, bool walk) {
  bus_loop(state, address, walk, [](u32 a) {
    bus_write32(a & ~3u, 0x12345678);
    benchmark::ClobberMemory();
  });
}
BENCHMARK_CAPTURE(BM_BusWriteLong, work_ram, 0x100100u, true);
BENCHMARK_CAPTURE(BM_BusWriteLong, sprite_ram_direct, 0x500100u, true);
BENCHMARK_CAPTURE(BM_BusWriteLong, palette_direct, 0xA08010u, true);

// Work RAM through the direct accessors, as the routines reach a record's
// fields: a word and a long read and written in each of 64 records of 64
// bytes, the record's address computed.
void BM_RamFieldAccess(benchmark::State& state) {
  test_program::start(&wait_forever);
  constexpr Field<u16> word{0x12};
  constexpr Field<u32> lng{0x14};
  u32 k = 0;
  for (auto _ : state) {
    const u32 record = 0x103000 + 64 * (k++ & 63);
    wr(word, record, static_cast<u16>(rd(word, record) + 1));
    wr(lng, record, rd(lng, record) + 3);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RamFieldAccess);

void BM_SaveAndLoadState(benchmark::State& state) {
  test_program::start(&wait_forever);
  m68k_run_frame();
  u64 size = 0;
  for (auto _ : state) {
    SavedBoardState* s = m68k_save_state();
    size = m68k_state_size(s);
    m68k_load_state(s);
    m68k_free_state(s);
    m68k_restore_pending_state();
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
