// Game data reading: DEFLATE and CRC-32 beside zlib's on the same bytes, and
// the whole road from a (synthetic) korvalis.zip to a written data file.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

#include "board/crc32.h"
#include "board/data_file.h"
#include "board/inflate.h"
#include "board/romset.h"
#include "support/rom_forge.h"

namespace {

using forge::Bytes;

// Graphics-like chip bytes and English-like text, 8 MB each.
const Bytes& sample(int kind) {
  static Bytes data[2];
  Bytes& d = data[kind];
  if (d.empty()) {
    if (kind == 0) {
      d = forge::make_chip(8 << 20, 0x12345678, 3);
    } else {
      const char* words[] = {"korvalis ", "arcade ", "the ", "shot ", "bomb ", "laser ", "area ", "boss\n"};
      std::mt19937 rng(5);
      while (d.size() < (8u << 20)) {
        const char* w = words[rng() % 8];
        d.insert(d.end(), w, w + std::strlen(w));
      }
      d.resize(8 << 20);
    }
  }
  return d;
}

const Bytes& packed(int kind) {
  static Bytes p[2];
  if (p[kind].empty()) p[kind] = forge::deflate_raw(sample(kind), 6);
  return p[kind];
}

void BM_Inflate(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  const Bytes& in = packed(kind);
  Bytes out(sample(kind).size());
  for (auto _ : state) {
    bool ok = inflate_raw(in.data(), in.size(), out.data(), out.size());
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("inflate failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.SetLabel(kind == 0 ? "chip data" : "text");
}

void BM_InflateZlib(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  const Bytes& in = packed(kind);
  Bytes out(sample(kind).size());
  for (auto _ : state) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (r != Z_STREAM_END) state.SkipWithError("zlib inflate failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.SetLabel(kind == 0 ? "chip data" : "text");
}

void BM_Crc32(benchmark::State& state) {
  const Bytes& d = sample(0);
  for (auto _ : state) benchmark::DoNotOptimize(crc32_update(0, d.data(), d.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

void BM_Crc32Zlib(benchmark::State& state) {
  const Bytes& d = sample(0);
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, d.data(), static_cast<uInt>(d.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

// A synthetic korvalis.zip (deflated at level 6) read, checked, placed and
// written out as korvalis_usa.dat.
void BM_ZipToDataFile(benchmark::State& state) {
  forge::TempDir dir;
  forge::SetOptions o;
  o.level = 6;
  std::string zip = forge::write_set_zip(dir.path(), 0, o);
  std::string dat = dir.file("korvalis_usa.dat");
  for (auto _ : state) {
    if (romset_load_set(zip.c_str(), 0) != nullptr || romset_write_data_file(dat.c_str()) != nullptr)
      state.SkipWithError("reading the set failed");
  }
  romset_free_regions(&loaded_rom_set);
}

}  // namespace

BENCHMARK(BM_Inflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipToDataFile)->Unit(benchmark::kMillisecond);
