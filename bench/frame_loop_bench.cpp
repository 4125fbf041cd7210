// The whole program at 1x, headless (SDL's dummy video driver, no sound), on a
// synthetic program that only waits for the vblank: what a second of idle play
// costs the process in CPU time, and how evenly the host frames start. Every
// board frame notes the counter in the vblank handler, shortly after its host
// frame began; the run lasts the benchmark's argument in seconds after one
// second of warm-up, then SDL's quit ends it.
//
//   SDL_VIDEODRIVER=dummy taskset -c 2-7 build/h/bench/frame_loop_bench
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench_short.h"
#include "board/data_file.h"
#include "board/m68k.h"
#include "board/program.h"
#include "shell/data_folder.h"
#include "shell/main_program.h"
#include "support/rom_forge.h"
#include "support/test_program.h"

namespace {

using forge::Bytes;

std::string data_folder;
char* copy_of(const std::string& s) {
  char* p = static_cast<char*>(SDL_malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}
char* fake_base() { return copy_of(data_folder); }
char* fake_pref(const char*, const char*) { return copy_of(data_folder); }
const PathsSource source = {&fake_base, &fake_pref};

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// What the vblank handler notes.
struct Run {
  u64 frequency = 1;
  u64 first = 0;       // the first board frame
  u64 window_end = 0;  // when the measured seconds end (0 before they start)
  double seconds = 0;
  double cpu_start = 0;
  double cpu_end = 0;
  std::vector<u64> starts;  // board frames in the measured seconds
  bool done = false;
};
Run run;

void note_frame() {
  if (run.done) return;
  const u64 now = SDL_GetPerformanceCounter();
  if (run.first == 0) run.first = now;
  if (run.window_end == 0) {
    if (now - run.first < run.frequency) return;  // the warm-up second
    run.window_end = now + static_cast<u64>(run.seconds * static_cast<double>(run.frequency));
    run.cpu_start = cpu_seconds();
  }
  if (run.starts.size() < run.starts.capacity()) run.starts.push_back(now);
  if (now >= run.window_end) {
    run.cpu_end = cpu_seconds();
    run.done = true;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
}

// The p-th fraction of sorted values.
double at(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

// The figures of one run, as its process sends them back.
constexpr int figure_count = 10;
const char* const figure_names[figure_count] = {
    "cpu_of_a_core_pct",       "frames_a_second",         "gap_off_period_p50_us",   "gap_off_period_p90_us",
    "gap_off_period_p99_us",   "gap_off_period_max_us",   "late_vs_earliest_p50_us", "late_vs_earliest_p90_us",
    "late_vs_earliest_p99_us", "late_vs_earliest_max_us"};
struct Figures {
  bool ok = false;
  double value[figure_count] = {};
};

// One run of the program in this process (it can start once a process).
Figures run_program(double seconds) {
  Figures out;
  m68k_program_descriptors[0] = &test_program::descriptor;
  test_program::body = [] {
    m68k_write_sr(0x2000);
    for (;;) test_program::wait_vblank_idle();
  };
  test_program::vblank_extra = &note_frame;
  run = Run{};
  run.frequency = SDL_GetPerformanceFrequency();
  run.seconds = seconds;
  run.starts.reserve(static_cast<std::size_t>(run.seconds * 70) + 16);

  char a0[] = "korvalis", a1[] = "--no-sound";
  char* argv[] = {a0, a1, nullptr};
  benchmark::DoNotOptimize(shell_main(2, argv));
  if (!run.done || run.starts.size() < 2) return out;

  // The frame start against its deadline, worked out by the schedule's rule
  // (a late start made up by at most a tenth of a period; past four periods
  // a new schedule) from the first start, and moved to any start earlier than
  // it: the deadlines are not seen, so the lateness is against the earliest
  // starts, 0 for them.
  const double f = static_cast<double>(run.frequency);
  const double period = 17376e-6;
  std::vector<double> late, gap;
  double deadline = 0;
  for (std::size_t k = 0; k < run.starts.size(); k++) {
    const double t = static_cast<double>(run.starts[k] - run.starts[0]) / f;
    if (t < deadline) deadline = t;
    const double l = t - deadline;
    late.push_back(l);
    deadline = l > 4 * period ? t + period : t - std::min(l, period / 10) + period;
    if (k > 0) gap.push_back(std::fabs(static_cast<double>(run.starts[k] - run.starts[k - 1]) / f - period));
  }
  std::sort(late.begin(), late.end());
  std::sort(gap.begin(), gap.end());
  const double measured = static_cast<double>(run.starts.back() - run.starts.front()) / f;
  const double values[figure_count] = {100.0 * (run.cpu_end - run.cpu_start) / measured,
                                       static_cast<double>(run.starts.size() - 1) / measured,
                                       at(gap, 0.50) * 1e6,
                                       at(gap, 0.90) * 1e6,
                                       at(gap, 0.99) * 1e6,
                                       gap.back() * 1e6,
                                       at(late, 0.50) * 1e6,
                                       at(late, 0.90) * 1e6,
                                       at(late, 0.99) * 1e6,
                                       late.back() * 1e6};
  std::copy(values, values + figure_count, out.value);
  out.ok = true;
  return out;
}

// Each iteration runs the program in a child process of its own, so that the
// benchmark runs as often as its options ask (repetitions included).
void BM_IdlePlayAt1x(benchmark::State& state) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  forge::TempDir dir;
  data_folder = dir.path() + "/";
  TestRom rom;
  forge::install_rom_set(Bytes(rom.bytes.begin(), rom.bytes.end()), 0);
  if (romset_write_data_file((data_folder + "korvalis_usa.dat").c_str()) != nullptr) {
    state.SkipWithError("the data file");
    return;
  }
  const std::string ini = "[game]\nmain_menu = 0\ncheck_updates = 0\n";
  forge::write_file(data_folder + "korvalis.ini", Bytes(ini.begin(), ini.end()));
  const double seconds = bench_short_pass() ? 1 : static_cast<double>(state.range(0));
  Figures figures;
  for (auto _ : state) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(pipe_ends[0]);
      paths_set_source(&source);
      paths_forget();
      const Figures mine = run_program(seconds);
      const bool sent = write(pipe_ends[1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine);
      _exit(sent ? 0 : 1);
    }
    close(pipe_ends[1]);
    figures = Figures{};
    if (child < 0 || read(pipe_ends[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures))
      figures.ok = false;
    close(pipe_ends[0]);
    if (child > 0) waitpid(child, nullptr, 0);
  }
  if (!figures.ok) {
    state.SkipWithError("the run did not reach its end");
    return;
  }
  for (int k = 0; k < figure_count; k++) state.counters[figure_names[k]] = figures.value[k];
}
// One run of 20 seconds an iteration (1 in the short pass).
BENCHMARK(BM_IdlePlayAt1x)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
