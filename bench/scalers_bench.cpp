// Each pixel-art filter on a 240 x 320 picture, with 1 and with 7 workers.
#include "shell/scalers.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times a single filter call on a synthetic picture that is built once and shared by the runs. For
// each filter and worker count, the pool size is set first, one untimed call warms up, the timed
// calls follow, and the pool is shut down at the end. The random numbers start from a fixed seed,
// so the picture is the same in each run and timings can be compared.
constexpr int picture_w = 240, picture_h = 320;

// A picture shaped like the game's: tiled backgrounds of flat areas, stripes,
// checks and dithered patches, with round sprites and small bullets over them.
std::vector<u32> game_like_picture() {
  std::vector<u32> p(std::size_t(picture_w) * picture_h);
  u32 s = 12345;
  auto next = [&s] { return s = s * 1664525u + 1013904223u; };
  static const u32 palette[] = {0x102040, 0x183050, 0x204060, 0x306080, 0x805020,
                                0xC0A040, 0xE0E0E0, 0x20A040, 0xA02030, 0x000000};
  for (int ty = 0; ty < picture_h; ty += 16) {
    for (int tx = 0; tx < picture_w; tx += 16) {
      // The top three bits give 0 to 7; kinds 0, 5, 6 and 7 match no pattern below, so those tiles
      // stay flat.
      const u32 kind = next() >> 29;
      const u32 a = palette[(next() >> 24) % 4], b = palette[(next() >> 24) % 10];
      for (int y = ty; y < ty + 16; ++y)
        for (int x = tx; x < tx + 16; ++x) {
          u32 c = a;
          if (kind == 1) c = ((x + y) / 3) % 2 ? a : b;                 // diagonal stripes
          if (kind == 2) c = ((x / 2) + (y / 2)) % 2 ? a : b;           // checks
          if (kind == 3) c = (next() >> 30) == 0 ? b : a;               // dithered
          // Measured from the tile's top left corner, so it is a quarter disc: offset (7, 3) gives
          // 58 and takes b, (8, 0) gives 64 and keeps a.
          if (kind == 4) c = (x - tx) * (x - tx) + (y - ty) * (y - ty) < 64 ? b : a;  // round
          p[std::size_t(y) * picture_w + x] = c;
        }
    }
  }
  for (int i = 0; i < 40; ++i) {  // sprites
    const int cx = int(next() % picture_w), cy = int(next() % picture_h), r = 3 + int(next() % 18);
    const u32 c = palette[4 + (next() >> 24) % 6];
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if (x >= 0 && y >= 0 && x < picture_w && y < picture_h && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          p[std::size_t(y) * picture_w + x] = ((x + y) & 7) == 0 ? 0xFFFFFF : c;
  }
  for (int i = 0; i < 120; ++i) {  // bullets
    // The margin of 3 keeps the 3 x 3 block inside the picture without a clip test: x is at most
    // 236, its last column 238.
    const int x = int(next() % (picture_w - 3)), y = int(next() % (picture_h - 3));
    for (int k = 0; k < 9; ++k) p[std::size_t(y + k / 3) * picture_w + x + k % 3] = k == 4 ? 0xFFFFFF : 0xFF4080;
  }
  return p;
}

void BM_filter(benchmark::State& state) {
  const int kind = int(state.range(0));
  const int workers = int(state.range(1));
  static const std::vector<u32> picture = game_like_picture();
  const int n = scaler_filter_factor(kind);
  std::vector<u32> out(std::size_t(picture_w) * n * picture_h * n);
  scaler_set_pool_size(workers);
  scaler_filter_picture(kind, picture.data(), picture_w, picture_h, out.data());  // makes the pool and buffers
  for (auto _ : state) {
    scaler_filter_picture(kind, picture.data(), picture_w, picture_h, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const int made = scaler_worker_count();  // -1: the filter runs on the calling thread alone
  state.SetLabel(std::string(scaler_filter_ini_name(kind)) +
                 (made < 0 ? ", calling thread" : ", " + std::to_string(made) + " workers"));
  scaler_shutdown();
}

}  // namespace

// Real time, because work done on the pool's threads is not in the calling thread's CPU time.
BENCHMARK(BM_filter)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {1, 7}})
    ->ArgNames({"kind", "workers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
