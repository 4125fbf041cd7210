// The shared maths and the object runner as the game calls them many times a
// frame: random bytes, velocities, aims, movement and a pass over 50 objects.
#include <benchmark/benchmark.h>

#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace {

void start() {
  TestRom rom;
  for (u32 k = 0; k <= 8; k++) {
    rom.put16(0x7448 + 4 * k, static_cast<u16>(64 - k));
    rom.put16(0x744A + 4 * k, static_cast<u16>(6 * k));
  }
  const u16 bases[8] = {16, 32, 16, 0, 48, 32, 48, 64};
  for (u32 k = 0; k < 8; k++) rom.put16(0x753C + 2 * k, bases[k]);
  // Type 1: one body entry, no init routine, the health-setting update.
  rom.put32(0x12756 + 8, 0x50000);
  rom.put32(0x1275A + 8, 0x117A0);
  on_fiber::start(rom);
}

void BM_RandomByte(benchmark::State& state) {
  start();
  on_fiber::run([&] {
    for (auto _ : state) benchmark::DoNotOptimize(random_byte_3c98());
  });
}
BENCHMARK(BM_RandomByte);

void BM_VelocityFromDirection(benchmark::State& state) {
  start();
  u32 d = 0;
  on_fiber::run([&] {
    for (auto _ : state) {
      u32 direction = d++ & 63;
      benchmark::DoNotOptimize(velocity_from_direction(0x30, direction));
    }
  });
}
BENCHMARK(BM_VelocityFromDirection);

void BM_DirectionBetweenPoints(benchmark::State& state) {
  start();
  u32 k = 0;
  on_fiber::run([&] {
    for (auto _ : state) {
      k++;
      benchmark::DoNotOptimize(
          direction_between_points<version_us>(k * 37 & 0x3FFF, k * 91 & 0x3FFF, 0x2000, 0x3000));
    }
  });
}
BENCHMARK(BM_DirectionBetweenPoints);

void BM_MoveByHeading(benchmark::State& state) {
  start();
  ram_write8(0x103814 + 26, 0x20);
  ram_write8(0x103814 + 27, 0x13);
  on_fiber::run([&] {
    for (auto _ : state) {
      u32 d0 = 0, d1 = 0;
      Flags f{};
      benchmark::DoNotOptimize(move_by_heading(0x103814, d0, d1, f));
    }
  });
}
BENCHMARK(BM_MoveByHeading);

// Later runs of the fifty object slots: scroll step and update dispatch.
void BM_RunFiftyObjects(benchmark::State& state) {
  start();
  on_fiber::run([&] {
    for (u32 i = 5; i < 55; i++) {
      u32 slot = task_slot_address(i);
      ram_write16(slot, static_cast<u16>(0x8000 | i));
      ram_write32(slot + 12, 0x01000000);
      run_object<version_us>(slot);
    }
    for (auto _ : state) {
      for (u32 i = 5; i < 55; i++) run_object<version_us>(task_slot_address(i));
      benchmark::ClobberMemory();
    }
  });
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 50 / 1e9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunFiftyObjects);

}  // namespace
