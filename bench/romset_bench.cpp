// Game data reading: DEFLATE and CRC-32 beside zlib's and libdeflate's on the
// same bytes, and the whole road from a (synthetic) korvalis.zip to a written
// data file.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_short.h"
#include "board/crc32.h"
#include "board/data_file.h"
#include "board/inflate.h"
#include "board/romset.h"
#include "support/rom_forge.h"

namespace {

using forge::Bytes;

// The data the streams are made from, each 8 MB.
enum DataKind { chip_data, text, skewed, runs, tiles, zeros };

// How a stream is made from its data.
enum Encoder { zlib_1, zlib_6, zlib_9, zlib_fixed, zlib_rle, zlib_stored, zlib_flushed, libdeflate_12, zopfli };

struct Stream {
  const char* label;
  DataKind data;
  Encoder encoder;
};

// The matches' share of the output decides how a decoder fares: the first
// kinds are mostly literals, runs, tiles and zeros are mostly matches of short
// distances, each made by the common encoders.
const Stream streams[] = {
    {"chip data", chip_data, zlib_6},
    {"text", text, zlib_6},
    {"literal-heavy", skewed, zlib_6},
    {"small blocks", text, zlib_flushed},
    {"stored", chip_data, zlib_stored},
#define KV_MATCH_HEAVY(name, data)                                                                    \
  {name ", fixed", data, zlib_fixed}, {name ", zlib 1", data, zlib_1}, {name ", zlib 6", data, zlib_6}, \
      {name ", zlib 9", data, zlib_9}, {name ", rle", data, zlib_rle},                                  \
      {name ", libdeflate 12", data, libdeflate_12}, {name ", zopfli", data, zopfli}
    KV_MATCH_HEAVY("runs", runs),
    KV_MATCH_HEAVY("tiles", tiles),
    KV_MATCH_HEAVY("zeros", zeros),
#undef KV_MATCH_HEAVY
};
constexpr int stream_count = static_cast<int>(std::size(streams));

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

// Runs of one byte, 2 to 17 long or 2 to 201 long: matches of distance 1.
Bytes byte_runs(u32 size) {
  std::mt19937 rng(7);
  Bytes d;
  while (d.size() < size) {
    const u32 length = 2 + rng() % ((rng() & 1) != 0 ? 16 : 200);
    d.insert(d.end(), length, static_cast<u8>(rng()));
  }
  d.resize(size);
  return d;
}

// Patterns of 2 to 16 bytes, each repeated 2 to 39 times, most of them seen
// before: matches of short distances, and long ones to earlier tiles.
Bytes repeated_tiles(u32 size) {
  std::mt19937 rng(9);
  std::vector<Bytes> seen;
  Bytes d;
  while (d.size() < size) {
    if (seen.empty() || rng() % 5 >= 3) {
      Bytes tile(2 + rng() % 15);
      for (u8& b : tile) b = static_cast<u8>(rng());
      seen.push_back(tile);
    }
    const Bytes& tile = seen[rng() % seen.size()];
    for (u32 n = 2 + rng() % 38; n > 0; n--) d.insert(d.end(), tile.begin(), tile.end());
  }
  d.resize(size);
  return d;
}

// Whether a program is on PATH.
bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string file = dirs.substr(at, end - at) + "/" + program;
    if (end > at && access(file.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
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

Bytes deflate_libdeflate(const Bytes& data, int level) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_deflate_compress_bound(c, data.size()));
  out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(c);
  if (out.empty()) std::abort();
  return out;
}

// Raw DEFLATE by the zopfli command, with one pass of its optimiser: seconds
// rather than minutes for 8 MB.
Bytes deflate_zopfli(const Bytes& data) {
  forge::TempDir dir;
  const std::string file = dir.file("data");
  if (!forge::write_file(file, data)) std::abort();
  FILE* p = popen(("zopfli --deflate --i1 -c '" + file + "'").c_str(), "r");
  if (p == nullptr) std::abort();
  Bytes out;
  u8 chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) != 0;) out.insert(out.end(), chunk, chunk + n);
  if (pclose(p) != 0 || out.empty()) std::abort();
  return out;
}

const Bytes& sample(DataKind kind) {
  static Bytes data[zeros + 1];
  Bytes& d = data[kind];
  if (d.empty()) {
    const u32 size = bench_short_pass() ? 512 << 10 : 8 << 20;  // 512 KiB in the short pass
    switch (kind) {
      case chip_data: d = forge::make_chip(size, 0x12345678, 3); break;
      case text: d = english_like(size); break;
      case skewed: d = skewed_bytes(size); break;
      case runs: d = byte_runs(size); break;
      case tiles: d = repeated_tiles(size); break;
      case zeros: d = Bytes(size, 0); break;
    }
  }
  return d;
}

const Bytes& packed(int index) {
  static Bytes p[stream_count];
  if (p[index].empty()) {
    const Bytes& d = sample(streams[index].data);
    switch (streams[index].encoder) {
      case zlib_1: p[index] = forge::deflate_raw(d, 1); break;
      case zlib_6: p[index] = forge::deflate_raw(d, 6); break;
      case zlib_9: p[index] = forge::deflate_raw(d, 9); break;
      case zlib_fixed: p[index] = forge::deflate_raw(d, 6, Z_FIXED); break;
      case zlib_rle: p[index] = forge::deflate_raw(d, 6, Z_RLE); break;
      case zlib_stored: p[index] = forge::deflate_raw(d, 0); break;
      case zlib_flushed: p[index] = deflate_flushed(d, 4096); break;
      case libdeflate_12: p[index] = deflate_libdeflate(d, 12); break;
      case zopfli: p[index] = deflate_zopfli(d); break;
    }
  }
  return p[index];
}

// Every stream, less zopfli's where the command is not installed.
void every_stream(benchmark::internal::Benchmark* b) {
  const bool have_zopfli = on_path("zopfli");
  for (int i = 0; i < stream_count; i++)
    if (streams[i].encoder != zopfli || have_zopfli) b->Arg(i);
}

// One decoder over every stream kind, each checked once against its data.
template <typename Decode>
void run_inflate(benchmark::State& state, Decode decode) {
  const int index = static_cast<int>(state.range(0));
  const Bytes& in = packed(index);
  const Bytes& data = sample(streams[index].data);
  Bytes out(data.size());
  if (!decode(in, out) || out != data) state.SkipWithError("the stream does not decode");
  for (auto _ : state) {
    bool ok = decode(in, out);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("inflate failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.SetLabel(streams[index].label);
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

BENCHMARK(BM_Inflate)->Apply(every_stream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateZlib)->Apply(every_stream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateLibdeflate)->Apply(every_stream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Libdeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipToDataFile)->Unit(benchmark::kMillisecond);
