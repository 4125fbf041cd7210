// The video chip per board frame: sprites at the pixel budget over three
// scrolling tile layers (two of them 16 x 16, one with line scroll).
#include <benchmark/benchmark.h>

#include <vector>

#include "board/board.h"
#include "board/video.h"
#include "support/video_fixture.h"

namespace {

// The board's region sizes, with synthetic graphics.
constexpr VideoRegionSizes board_sizes = {4u << 20, {1u << 20, 1u << 20, 256u << 10}};

struct Scene {
  VideoTestRoms roms{board_sizes};
  Scene() {
    video_test_clear_state();
    video_test_random_layers(7);
    for (auto& c : board_memory.layer_ctrl) c[2] &= 3;  // all on
    board_memory.layer_ctrl[0][1] |= 0x2000;
    board_memory.layer_ctrl[1][1] |= 0x2000;
    board_memory.layer_ctrl[0][0] |= 0x4000;
    video_test_budget_sprites(7);
    video_draw_sprites();
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_draw_sprites(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    video_draw_sprites();
    benchmark::DoNotOptimize(video_buffers.sprites[0]);
  }
}
BENCHMARK(BM_draw_sprites);

void BM_compose_frame(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    video_compose_frame(video_buffers.frame);
    benchmark::DoNotOptimize(video_buffers.frame[0]);
  }
}
BENCHMARK(BM_compose_frame);

void BM_rotate_frame(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    video_rotate_frame(video_buffers.frame, video_buffers.picture);
    benchmark::DoNotOptimize(video_buffers.picture[0]);
  }
}
BENCHMARK(BM_rotate_frame);

// The three layers' lines alone, without composing them.
void BM_tile_layer_lines(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    video_render_tile_layers(nullptr, nullptr);
    benchmark::DoNotOptimize(video_buffers.lines[0].pixel[0]);
  }
}
BENCHMARK(BM_tile_layer_lines);

// Sprites, layers and composition, and the turn: one board frame's picture.
void BM_whole_picture(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    video_draw_sprites();
    video_compose_frame(video_buffers.frame);
    video_rotate_frame(video_buffers.frame, video_buffers.picture);
    benchmark::DoNotOptimize(video_buffers.picture[0]);
  }
}
BENCHMARK(BM_whole_picture);

// The same with the turn done while the picture is composed.
void BM_whole_picture_turned_while_composed(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    video_draw_sprites();
    video_compose_picture(video_buffers.frame, video_buffers.picture);
    benchmark::DoNotOptimize(video_buffers.picture[0]);
  }
}
BENCHMARK(BM_whole_picture_turned_while_composed);

std::vector<u32> layer_storage(4 * video_pixels);
u32* layer_buffers[4] = {&layer_storage[0], &layer_storage[video_pixels], &layer_storage[2 * video_pixels],
                         &layer_storage[3 * video_pixels]};

void BM_render_layers_apart(benchmark::State& state) {
  scene();
  u32 background = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(video_render_layers_apart(layer_buffers, &background));
  }
}
BENCHMARK(BM_render_layers_apart);

void BM_merge_layers(benchmark::State& state) {
  scene();
  u32 background = 0;
  video_render_layers_apart(layer_buffers, &background);
  for (auto _ : state) {
    video_merge_layers(layer_buffers, 4, background, video_pixels, video_buffers.frame);
    benchmark::DoNotOptimize(video_buffers.frame[0]);
  }
}
BENCHMARK(BM_merge_layers);

}  // namespace
