// Reading cheat files of the shapes that cost a searching reader the most,
// written at the size limit: the list built from them, and --list-cheats.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench_short.h"
#include "records/cheats.h"
#include "records/records.h"
#include "support/rom_forge.h"

namespace {

// A file of one piece repeated up to size bytes.
std::string repeated(const std::string& piece, std::size_t size) {
  std::string text;
  text.reserve(size + piece.size());
  while (text.size() + piece.size() <= size) text += piece;
  return text;
}

const char* shapes[] = {
    "<cheat desc=\"a\" ",                             // start tags never closed
    "<cheat ",                                         // bare starts
    "<cheat desc=\"a\"><script state=\"run\"><action>",  // nothing ever closed
    "<script><action>maincpu.pb@100000=1</action>",    // one cheat's nested scripts
};

// Files of 1 MiB at most in the short pass.
std::string file_of(forge::TempDir& dir, i64 shape, i64 mib) {
  if (bench_short_pass() && mib > 1) mib = 1;
  std::string text = shape == 3 ? std::string("<cheat desc=\"b\">") : std::string();
  text += repeated(shapes[shape], static_cast<std::size_t>(mib) << 20);
  const std::string path = dir.path() + "/cheats" + std::to_string(shape) + ".xml";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f != nullptr) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

// The list built from the file (another path in between, so that it is read).
void BM_CheatListBuild(benchmark::State& state) {
  forge::TempDir dir;
  const std::string path = file_of(dir, state.range(0), state.range(1));
  const std::string other = dir.path() + "/none.xml";
  for (auto _ : state) {
    cheat_build_list(other.c_str());
    benchmark::DoNotOptimize(cheat_build_list(path.c_str()));
  }
  state.counters["entries"] = cheat_count();
}
BENCHMARK(BM_CheatListBuild)->ArgsProduct({{0, 1, 2, 3}, {1, 16}})->Unit(benchmark::kMillisecond);

// --list-cheats, its output sent nowhere.
void BM_CheatPrintList(benchmark::State& state) {
  forge::TempDir dir;
  const std::string path = file_of(dir, state.range(0), state.range(1));
  std::fflush(stdout);
  const int saved = dup(1);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) state.SkipWithError("no /dev/null");
  for (auto _ : state) cheat_print_list(path.c_str());
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
}
BENCHMARK(BM_CheatPrintList)->ArgsProduct({{0, 1}, {1, 16}})->Unit(benchmark::kMillisecond);

}  // namespace
