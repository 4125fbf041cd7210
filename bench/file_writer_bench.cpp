// What the main thread pays to hand a record file to the background writer, the
// writer's whole-file write itself, and building a text file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "shell/file_writer.h"
#include "support/rom_forge.h"

namespace {

// The caller's cost of queuing one file of the given size; the same path every
// time, as a record file that changes each frame is.
void BM_QueueSamePath(benchmark::State& state) {
  forge::TempDir dir;
  const std::string path = dir.file("korvalis.stats");
  const std::vector<u8> bytes(static_cast<size_t>(state.range(0)), 0x5A);
  for (auto _ : state) filewriter_queue_file(path.c_str(), bytes.data(), bytes.size());
  filewriter_shutdown();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_QueueSamePath)->Arg(1024)->Arg(64 * 1024);

// One whole-file write: temporary file, flush to disk, rename over the old one.
void BM_WriteWhole(benchmark::State& state) {
  forge::TempDir dir;
  const std::string path = dir.file("korvalis.hiscore");
  const std::vector<u8> bytes(static_cast<size_t>(state.range(0)), 0x33);
  for (auto _ : state) filewriter_write_now(path.c_str(), bytes.data(), bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WriteWhole)->Arg(1024)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

// A text record of 1,000 lines built up in a text buffer.
void BM_TextThousandLines(benchmark::State& state) {
  for (auto _ : state) {
    TextBuffer buffer;
    for (int i = 0; i < 1000; i++)
      filewriter_text_printf(&buffer, "area %d = %d ; best chain %d\n", i % 10, i * 1337, i % 97);
    benchmark::DoNotOptimize(buffer.bytes);
    std::free(buffer.bytes);
  }
}
BENCHMARK(BM_TextThousandLines)->Unit(benchmark::kMicrosecond);

}  // namespace
