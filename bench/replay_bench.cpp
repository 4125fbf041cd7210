// Writing and reading a replay of one hour of play (207,000 board frames).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_short.h"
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

// A replay of one frame in the replays folder: its name, or an empty text
// (the benchmark told) when none was written.
std::string write_one_frame_replay(benchmark::State& state) {
  ReplayRecording one{};
  replay_append(one.frames, ReplayFrame{0xFFFE, 0xFFFF, 0});
  const char* written = replay_write_file(one, ReplayGameSummary{}, 1, true);
  replay_drop(one);
  if (written == nullptr) state.SkipWithError("not written");
  return written != nullptr ? written : "";
}

// A crafted file of 229 bytes whose one run declares the most frames a
// recording holds: its load costs what its bytes cost.
void BM_ReplayReadCraftedRun(benchmark::State& state) {
  Hour hour;
  const std::string name = write_one_frame_replay(state);
  if (name.empty()) return;
  // The end frame (offset 62) and the run's frame count (the last 9 bytes' first 4).
  forge::Bytes bytes = forge::read_file(hour.folder + name);
  for (u32 at : {62u, static_cast<u32>(bytes.size() - 9)})
    for (u32 i = 0; i < 4; i++) bytes[at + i] = static_cast<u8>(replay_max_frames >> (8 * i));
  forge::write_file(hour.folder + name, bytes);
  for (auto _ : state) {
    u32 start = 0;
    if (replay_read_file(name.c_str(), &start) != nullptr) state.SkipWithError("not read");
  }
  replay_drop(replay_playback);
}
BENCHMARK(BM_ReplayReadCraftedRun)->Unit(benchmark::kMicrosecond);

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

// The start's settling of whole replays that stops kept from their names:
// state.range(0) leftovers written in one second, as a crash loop could leave
// them, each named at a second of its own. Linear in the leftovers: the folder
// is read once for all of them.
void BM_ReplayLeftoversNamedAtStart(benchmark::State& state) {
  const int count = bench_short_pass() ? 20 : static_cast<int>(state.range(0));
  Hour hour;
  const std::string written = write_one_frame_replay(state);
  if (written.empty()) return;
  const forge::Bytes whole = forge::read_file(hour.folder + written);
  std::remove((hour.folder + written).c_str());
  const std::time_t second = std::time(nullptr) - 86400;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(hour.folder);
    std::filesystem::create_directories(hour.folder);
    std::vector<std::string> temporaries;
    for (int k = 0; k < count; k++) {
      temporaries.push_back(".writing.99999999." + std::to_string(k) + ".tmp");
      const std::string path = hour.folder + temporaries.back();
      forge::write_file(path, whole);
      const struct timespec times[2] = {{second, 0}, {second, 0}};
      utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    state.ResumeTiming();
    ReplayFolderScan scan = replay_scan_folder(hour.folder);
    for (const std::string& temporary : temporaries) {
      std::string name;
      if (replay_finish_left_save(scan, temporary, name) != LeftSave::finished) state.SkipWithError("not named");
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReplayLeftoversNamedAtStart)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
