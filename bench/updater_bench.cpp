// The updater's SHA-256 and the unpacking of a 64 MiB package into update_new/.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_short.h"
#include "support/package_forge.h"
#include "updater/release_check.h"
#include "updater/sha256.h"
#include "updater/unpack.h"

namespace {

// 4 MiB in the short pass.
const std::size_t package_bytes = bench_short_pass() ? 4u << 20 : 64u << 20;

// Bytes that compress about as a program and its data do.
forge::Bytes content(std::size_t size, u32 seed) {
  forge::Bytes b(size);
  u32 x = seed;
  for (std::size_t k = 0; k < size; k++) {
    x = x * 1103515245u + 12345u;
    b[k] = static_cast<u8>(k % 64 < 40 ? (x >> 16) : (k / 64) & 0x3F);
  }
  return b;
}

void BM_UpdaterSha256(benchmark::State& state) {
  const forge::Bytes data = content(package_bytes, 1);
  char hex[65];
  for (auto _ : state) {
    updater_sha256_hex(data.data(), data.size(), hex);
    benchmark::DoNotOptimize(hex);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_UpdaterSha256)->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

// How far one unpack (whether it succeeds or refuses) raises the process's resident size above what it held
// before, in MiB, or -1. Measured in a child process whose freed heap went back
// to the system first, so that every byte the unpack takes is counted, and the
// timed loop's allocator is left as it was.
double unpack_peak_mib(const forge::Bytes& package) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    malloc_trim(0);
    long rise = -1;
    // "5" starts the peak resident size again from the present one.
    if (std::ofstream("/proc/self/clear_refs") << "5") {
      const long before = status_kib("VmRSS");
      updater_unpack(package.data(), package.size());
      const long peak = status_kib("VmHWM");
      if (before >= 0 && peak >= 0) rise = peak - before;
    }
    updater_clear_unpacked();
    const ssize_t written = write(pipe_ends[1], &rise, sizeof rise);
    _exit(written == sizeof rise ? 0 : 1);
  }
  close(pipe_ends[1]);
  long rise = -1;
  if (child < 0 || read(pipe_ends[0], &rise, sizeof rise) != sizeof rise) rise = -1;
  close(pipe_ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return rise < 0 ? -1 : static_cast<double>(rise) / 1024;
}

// 16 files of 4 MiB in a top folder; arg 0 a gzip-compressed tar, 1 a zip.
// CPU time counts the kernel's part of the writes too; peak_mib is the
// resident memory that one unpack adds at its height.
void BM_UpdaterUnpack64MiB(benchmark::State& state) {
  forge::TempDir dir;
  updater_context.program_folder = dir.path() + "/";
  std::vector<forge::TarEntry> tar;
  std::vector<forge::ZipEntry> zip;
  for (u32 k = 0; k < 16; k++) {
    const std::string name = "korvalis-1.0.0/file" + std::to_string(k);
    forge::Bytes data = content(package_bytes / 16, k + 2);
    forge::ZipEntry z;
    z.name = name;
    z.data = data;
    zip.push_back(z);
    tar.push_back(forge::TarEntry{name, std::move(data)});
  }
  const forge::Bytes package = state.range(0) == 0 ? forge::gzip(forge::build_tar(tar)) : forge::build_zip(zip);
  state.counters["peak_mib"] = unpack_peak_mib(package);
  for (auto _ : state) {
    if (!updater_unpack(package.data(), package.size())) state.SkipWithError("the package did not unpack");
  }
  updater_clear_unpacked();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(package_bytes));
  state.counters["package_mib"] = static_cast<double>(package.size()) / (1 << 20);
}
BENCHMARK(BM_UpdaterUnpack64MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A small package whose pax header's body is just under 256 MiB (one comment record),
// then a file: what one unpack of it holds at its height, and how long it
// takes to be done with it.
void BM_UpdaterUnpackLargePaxHeader(benchmark::State& state) {
  forge::TempDir dir;
  updater_context.program_folder = dir.path() + "/";
  const std::string value(bench_short_pass() ? 1u << 20 : (256u << 20) - 4096, 'a');
  const std::string body = " comment=" + value + "\n";
  std::string record = std::to_string(body.size()) + body;
  record = std::to_string(body.size() + std::to_string(record.size()).size()) + body;
  forge::TarEntry pax{"PaxHeader", forge::bytes_of(record)};
  pax.type = 'x';
  const forge::Bytes package =
      forge::gzip(forge::build_tar({pax, forge::TarEntry{"korvalis", forge::bytes_of("a file")}}), 1);
  state.counters["peak_mib"] = unpack_peak_mib(package);
  for (auto _ : state) benchmark::DoNotOptimize(updater_unpack(package.data(), package.size()));
  updater_clear_unpacked();
  state.counters["package_kib"] = static_cast<double>(package.size()) / 1024;
}
BENCHMARK(BM_UpdaterUnpackLargePaxHeader)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
