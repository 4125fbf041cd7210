// Writing and reading a replay of one hour of play (207,000 board frames).
#include <benchmark/benchmark.h>

#include <string>

#include "records/replay_file.h"
#include "support/rom_forge.h"

namespace {

constexpr u32 hour_frames = 207000;

// Inputs that change every few frames, as a player's do, and a hash check
// every 600 frames.
void record_hour(ReplayRecording& r) {
  for (u32 i = 0; i < hour_frames; i++) {
    const u16 held = static_cast<u16>(0xFFFF ^ ((i / 7) % 16) ^ ((i / 53) % 4) << 4);
    replay_append(r.frames, ReplayFrame{held, 0xFFFF, 0});
    if (i > 0 && i % 600 == 0) replay_append(r.hashes, ReplayHashCheck{i, i * 0x9E3779B97F4A7C15ull});
  }
}

// A replays folder of its own and an hour's recording.
struct Hour {
  forge::TempDir dir;
  std::string folder = dir.path() + "/";
  ReplayRecording recording{};
  Hour() {
    replay_set_folder(folder.c_str());
    record_hour(recording);
  }
  ~Hour() { replay_drop(recording); }
};

void BM_ReplayWriteHour(benchmark::State& state) {
  Hour hour;
  for (auto _ : state) {
    const char* name = replay_write_file(hour.recording, ReplayGameSummary{}, hour_frames, true);
    state.PauseTiming();
    if (name != nullptr) std::remove((hour.folder + name).c_str());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplayWriteHour)->Unit(benchmark::kMillisecond);

void BM_ReplayReadHour(benchmark::State& state) {
  Hour hour;
  const char* written = replay_write_file(hour.recording, ReplayGameSummary{}, hour_frames, true);
  if (written == nullptr) {
    state.SkipWithError("not written");
    return;
  }
  const std::string name = written;
  for (auto _ : state) {
    u32 start = 0;
    if (replay_read_file(name.c_str(), &start) != nullptr) state.SkipWithError("not read");
  }
  replay_drop(replay_playback);
}
BENCHMARK(BM_ReplayReadHour)->Unit(benchmark::kMillisecond);

// Recording itself: one appended frame a board frame.
void BM_ReplayRecordHour(benchmark::State& state) {
  for (auto _ : state) {
    ReplayRecording r{};
    record_hour(r);
    benchmark::DoNotOptimize(r.frames.count);
    replay_drop(r);
  }
}
BENCHMARK(BM_ReplayRecordHour)->Unit(benchmark::kMillisecond);

}  // namespace
