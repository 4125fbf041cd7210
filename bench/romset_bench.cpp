// Game data reading: DEFLATE and CRC-32 beside zlib's and libdeflate's on the
// same bytes, and the whole road from a (synthetic) korvalis.zip to a written
// data file.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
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

// The stream kinds: each 8 MB of data, deflated by zlib.
enum StreamKind { chip_data, text, literal_heavy, small_blocks, stored, stream_kinds };
const char* const kind_names[stream_kinds] = {"chip data", "text", "literal-heavy",
                                              "small blocks", "stored"};

Bytes english_like(u32 size) {
  const char* words[] = {"korvalis ", "arcade ", "the ", "shot ", "bomb ", "laser ", "area ", "boss\n"};
  std::mt19937 rng(5);
  Bytes d;
  while (d.size() < size) {
    const char* w = words[rng() % 8];
    d.insert(d.end(), w, w + std::strlen(w));
  }
  d.resize(size);
  return d;
}

// Bytes of a steep distribution: long literal codes, few and short matches.
Bytes skewed_bytes(u32 size) {
  std::mt19937 rng(11);
  Bytes d(size);
  for (u8& b : d) {
    u32 r = rng() | 0x80000000u;
    b = static_cast<u8>(__builtin_ctz(r) * 13 + rng() % 5);
  }
  return d;
}

// zlib's output with a full flush after every piece: a block (dynamic or
// fixed, as zlib judges) per piece, each with its own codes.
Bytes deflate_flushed(const Bytes& data, u32 piece) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  Bytes out(deflateBound(&z, data.size()) + data.size() / piece * 16 + 64);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  for (size_t at = 0; at < data.size(); at += piece) {
    z.next_in = const_cast<Bytef*>(data.data() + at);
    z.avail_in = static_cast<uInt>(std::min<size_t>(piece, data.size() - at));
    const bool last = at + piece >= data.size();
    if (deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH) != (last ? Z_STREAM_END : Z_OK)) std::abort();
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

const Bytes& sample(int kind) {
  static Bytes data[stream_kinds];
  Bytes& d = data[kind];
  if (d.empty()) {
    const u32 size = 8 << 20;
    switch (kind) {
      case chip_data:
      case stored: d = forge::make_chip(size, 0x12345678, 3); break;
      case text:
      case small_blocks: d = english_like(size); break;
      default: d = skewed_bytes(size); break;
    }
  }
  return d;
}

const Bytes& packed(int kind) {
  static Bytes p[stream_kinds];
  if (p[kind].empty()) {
    if (kind == small_blocks) p[kind] = deflate_flushed(sample(kind), 4096);
    else p[kind] = forge::deflate_raw(sample(kind), kind == stored ? 0 : 6);
  }
  return p[kind];
}

// One decoder over every stream kind, each checked once against its data.
template <typename Decode>
void run_inflate(benchmark::State& state, Decode decode) {
  const int kind = static_cast<int>(state.range(0));
  const Bytes& in = packed(kind);
  Bytes out(sample(kind).size());
  if (!decode(in, out) || out != sample(kind)) state.SkipWithError("the stream does not decode");
  for (auto _ : state) {
    bool ok = decode(in, out);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("inflate failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.SetLabel(kind_names[kind]);
}

void BM_Inflate(benchmark::State& state) {
  run_inflate(state, [](const Bytes& in, Bytes& out) {
    return inflate_raw(in.data(), in.size(), out.data(), out.size());
  });
}

void BM_InflateZlib(benchmark::State& state) {
  run_inflate(state, [](const Bytes& in, Bytes& out) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return r == Z_STREAM_END;
  });
}

void BM_InflateLibdeflate(benchmark::State& state) {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  run_inflate(state, [d](const Bytes& in, Bytes& out) {
    return libdeflate_deflate_decompress(d, in.data(), in.size(), out.data(), out.size(), nullptr) ==
           LIBDEFLATE_SUCCESS;
  });
  libdeflate_free_decompressor(d);
}

void BM_Crc32(benchmark::State& state) {
  const Bytes& d = sample(chip_data);
  for (auto _ : state) benchmark::DoNotOptimize(crc32_update(0, d.data(), d.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

void BM_Crc32Zlib(benchmark::State& state) {
  const Bytes& d = sample(chip_data);
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, d.data(), static_cast<uInt>(d.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}

void BM_Crc32Libdeflate(benchmark::State& state) {
  const Bytes& d = sample(chip_data);
  for (auto _ : state) benchmark::DoNotOptimize(libdeflate_crc32(0, d.data(), d.size()));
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

BENCHMARK(BM_Inflate)->DenseRange(0, stream_kinds - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateZlib)->DenseRange(0, stream_kinds - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateLibdeflate)->DenseRange(0, stream_kinds - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Libdeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipToDataFile)->Unit(benchmark::kMillisecond);
