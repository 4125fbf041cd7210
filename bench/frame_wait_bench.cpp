// The frame loop's wait alone, against deadlines it is given, after 2.7 ms of
// work a host frame (a busy loop standing for the frame's own work): how late
// each wait ends against its deadline, and the wait's own CPU time a second
// (this thread's, the work left out). Side by side with the wait it replaced:
// a sleep in whole milliseconds to 2 ms before the deadline, then a spin.
//
//   taskset -c 2-7 build/h/bench/frame_wait_bench
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "bench_short.h"
#include "shell/pacing.h"

namespace {

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The wait it replaced.
u64 sleep_then_spin(u64 deadline, u64 frequency) {
  const u64 now = SDL_GetPerformanceCounter();
  const u64 margin = frequency * 2 / 1000;
  if (deadline > now && deadline - now > margin)
    SDL_Delay(static_cast<u32>((deadline - now - margin) * 1000 / frequency));
  u64 t = SDL_GetPerformanceCounter();
  while (t < deadline) t = SDL_GetPerformanceCounter();
  return t;
}

double at(const std::vector<double>& sorted, double p) {
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

// Argument: 0 the former wait, 1 the wait, 2 the wait as with vsync (no spin).
void BM_FrameWait(benchmark::State& state) {
  SDL_Init(SDL_INIT_TIMER);
  const u64 frequency = SDL_GetPerformanceFrequency();
  const u64 period = pacing_period(frequency);
  const u64 work = frequency * 2700 / 1000000;
  const int frames = bench_short_pass() ? 58 : 20 * 58;  // about 20 seconds (1 in the short pass)
  std::vector<double> late;
  late.reserve(frames);
  double wait_cpu = 0;
  u32 late_frames = 0;
  PacingWait wait{frequency, 0, false};
  u64 first = 0, last = 0;
  for (auto _ : state) {
    u64 deadline = SDL_GetPerformanceCounter() + period;
    first = SDL_GetPerformanceCounter();
    for (int k = 0; k < frames; k++) {
      const u64 start = SDL_GetPerformanceCounter();
      while (SDL_GetPerformanceCounter() - start < work) {
      }
      const double cpu = thread_cpu_seconds();
      const u64 now = state.range(0) == 0 ? sleep_then_spin(deadline, frequency)
                                          : pacing_wait(wait, deadline, state.range(0) == 2);
      wait_cpu += thread_cpu_seconds() - cpu;
      late.push_back(static_cast<double>(now - deadline) / static_cast<double>(frequency));
      if (pacing_started_late(now, deadline, period)) late_frames++;
      deadline = pacing_next_deadline(now, deadline, period);
    }
    last = SDL_GetPerformanceCounter();
  }
  const double seconds = static_cast<double>(last - first) / static_cast<double>(frequency);
  std::sort(late.begin(), late.end());
  state.counters["wait_cpu_of_a_core_pct"] = 100.0 * wait_cpu / seconds;
  state.counters["late_p50_us"] = at(late, 0.50) * 1e6;
  state.counters["late_p90_us"] = at(late, 0.90) * 1e6;
  state.counters["late_p99_us"] = at(late, 0.99) * 1e6;
  state.counters["late_max_us"] = late.back() * 1e6;
  state.counters["late_frames"] = late_frames;
  state.counters["frames_a_second"] = static_cast<double>(frames) / seconds;
  SDL_QuitSubSystem(SDL_INIT_TIMER);
}
BENCHMARK(BM_FrameWait)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
