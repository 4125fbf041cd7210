// The CRT look's processor work and its whole draw through SDL's software
// renderer, and the per-layer filter paths beside the whole-picture filter,
// all on a 240 x 320 picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board/video.h"
#include "shell/crt_look.h"
#include "shell/layer_filter.h"
#include "shell/scalers.h"
#include "support/video_fixture.h"

namespace {

constexpr int pw = 240, ph = 320;

std::vector<u32> random_picture() {
  std::mt19937 rng(5);
  std::vector<u32> p(pw * ph);
  for (u32& c : p) c = rng() & 0xFFFFFF;
  return p;
}

// What the look does on the processor every frame: the brightening, the
// four blur passes and the mesh.
void BM_crt_cpu_work(benchmark::State& state) {
  static const std::vector<u32> picture = random_picture();
  std::vector<u32> bright(pw * ph);
  SDL_Vertex vertices[crtlook_mesh_vertices];
  int indices[crtlook_mesh_indices];
  for (auto _ : state) {
    crtlook_brighten(picture.data(), 120, bright.data());
    benchmark::DoNotOptimize(crtlook_blur(picture.data()));
    crtlook_build_mesh(960, 540, 810, 1080, 0.035f, vertices, indices);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_crt_cpu_work)->Unit(benchmark::kMicrosecond);

void BM_crt_blur(benchmark::State& state) {
  static const std::vector<u32> picture = random_picture();
  for (auto _ : state) benchmark::DoNotOptimize(crtlook_blur(picture.data()));
}
BENCHMARK(BM_crt_blur)->Unit(benchmark::kMicrosecond);

void BM_crt_brighten(benchmark::State& state) {
  static const std::vector<u32> picture = random_picture();
  std::vector<u32> bright(pw * ph);
  for (auto _ : state) {
    crtlook_brighten(picture.data(), 60, bright.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_crt_brighten)->Unit(benchmark::kMicrosecond);

// The mask is built only when the size or preset changes; here at 1080p.
void BM_crt_mask_pixels(benchmark::State& state) {
  std::vector<u32> mask(810 * 1080);
  for (auto _ : state) {
    crtlook_mask_pixels(810, 1080, false, crtlook_preset(2), mask.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_crt_mask_pixels)->Unit(benchmark::kMillisecond);

// The whole draw through the software renderer (a lower bound for nothing:
// the GPU renderers do the texture work elsewhere), picture 810 x 1080.
void BM_crt_draw_software(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  static const std::vector<u32> picture = random_picture();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  const SDL_FRect rect{555, 0, 810, 1080};
  if (!crtlook_draw(r, picture.data(), rect, 0, 2)) state.SkipWithError("the look declined");
  for (auto _ : state) benchmark::DoNotOptimize(crtlook_draw(r, picture.data(), rect, 0, 2));
  crtlook_release();
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_crt_draw_software)->Unit(benchmark::kMillisecond);

// ---- Per-layer filtering ----

struct LayerScene {
  VideoTestRoms roms;
  std::vector<u32> frame = std::vector<u32>(video_pixels);
  std::vector<u32> board_picture = std::vector<u32>(video_pixels);
  LayerScene() {
    video_test_clear_state();
    video_test_random_layers(21);
    video_test_random_sprites(22, 200);
    video_setup();
    video_draw_sprites();
    display_render_board_layers(frame.data(), board_picture.data());
  }
};

LayerScene& scene() {
  static LayerScene s;
  return s;
}

void BM_render_board_layers(benchmark::State& state) {
  LayerScene& s = scene();
  for (auto _ : state) display_render_board_layers(s.frame.data(), s.board_picture.data());
}
BENCHMARK(BM_render_board_layers)->Unit(benchmark::kMicrosecond);

void BM_render_board_whole(benchmark::State& state) {
  LayerScene& s = scene();
  for (auto _ : state) {
    video_compose_frame(s.frame.data());
    video_rotate_frame(s.frame.data(), s.board_picture.data());
  }
  display_render_board_layers(s.frame.data(), s.board_picture.data());
}
BENCHMARK(BM_render_board_whole)->Unit(benchmark::kMicrosecond);

// Filter kind, and 1 for the per-layer path or 0 for the whole picture; the
// per-layer path with a toast-sized overlay of 2,000 pixels.
void BM_filter_path(benchmark::State& state) {
  LayerScene& s = scene();
  const int kind = int(state.range(0));
  const bool by_layers = state.range(1) != 0;
  const int n = scaler_filter_factor(kind);
  std::vector<u32> picture = s.board_picture;
  for (int y = 300; y < 310; ++y)
    for (int x = 20; x < 220; ++x) picture[std::size_t(y) * pw + x] = 0xFFFFFF;
  std::vector<u32> out(std::size_t(pw) * n * ph * n);
  if (by_layers && !scaler_filter_by_layers(kind, picture.data(), s.board_picture.data(), out.data()))
    state.SkipWithError("the per-layer filter declined");
  for (auto _ : state) {
    if (by_layers)
      benchmark::DoNotOptimize(scaler_filter_by_layers(kind, picture.data(), s.board_picture.data(), out.data()));
    else
      scaler_filter_picture(kind, picture.data(), pw, ph, out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_filter_path)
    ->ArgNames({"kind", "by_layers"})
    ->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})->Args({6, 0})->Args({6, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_count_changed(benchmark::State& state) {
  LayerScene& s = scene();
  std::vector<u32> picture = s.board_picture;
  for (std::size_t i = 0; i < picture.size(); i += 37) picture[i] ^= 1;
  for (auto _ : state) benchmark::DoNotOptimize(layer_filter_count_changed(picture.data(), s.board_picture.data()));
}
BENCHMARK(BM_count_changed)->Unit(benchmark::kMicrosecond);

}  // namespace
