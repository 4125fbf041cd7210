// The picture path per host frame at 1920 x 1080 through SDL's software
// renderer: the game texture's upload, the layout, and a whole present in the
// common set-ups (plain fit, integer with scanlines, side panels, scale2x).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "shell/display.h"
#include "shell/settings.h"

namespace {

// Sets up a 1920 x 1080 software renderer with the game and panel textures in the display code's
// own globals, which the upload and present benchmarks then use. One Screen serves both, built at
// the first call of screen(). The layout benchmark works on settings of its own and needs no
// renderer.
struct Screen {
  SDL_Surface* surface = nullptr;
  std::vector<u32> picture = std::vector<u32>(240 * 320);
  Screen() {
    // The 0 keeps a driver already chosen in the environment; it has to come before the video
    // start, which reads it.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    display_renderer = SDL_CreateSoftwareRenderer(surface);
    display_game_texture = SDL_CreateTexture(display_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, 240, 320);
    for (SDL_Texture*& t : display_panel_textures)
      t = SDL_CreateTexture(display_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 320);
    // Multiplying scatters the index so that neighbouring pixels differ, and the mask clears the
    // top byte: pixel 1 becomes 0x3779B1.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = u32(i * 2654435761u) & 0xFFFFFF;
    settings_set_defaults(settings_current);
  }
};

Screen& screen() {
  static Screen s;
  return s;
}

void BM_Upload(benchmark::State& state) {
  Screen& s = screen();
  for (auto _ : state) {
    // The pitch is in bytes: 240 pixels of 4 bytes, 960 a row.
    SDL_UpdateTexture(display_game_texture, nullptr, s.picture.data(), 240 * 4);
  }
}
BENCHMARK(BM_Upload);

void BM_Layout(benchmark::State& state) {
  SettingsRecord settings;
  settings_set_defaults(settings);
  settings.side_panels = 1;
  settings.scanlines = 2;
  SDL_FRect bars[240];
  int width = 120;
  for (auto _ : state) {
    // Each pass feeds its width into the next, so only the first starts from 120.
    width = display_compute_panel_width(settings, 1920, 1080, width);
    const DisplayLayout layout = display_layout(settings, 1920, 1080, width);
    benchmark::DoNotOptimize(display_scanline_bars(layout, bars));
    benchmark::DoNotOptimize(bars[239]);
  }
}
BENCHMARK(BM_Layout);

// arg: 0 fit, 1 integer + medium scanlines, 2 fit + classic panels, 3 integer + scale2x
void BM_Present(benchmark::State& state) {
  Screen& s = screen();
  // settings_current outlives a run, so it is reset here or the previous argument's choices would
  // carry over. The five fields are then zeroed by hand, so that argument 0 does not depend on
  // what the defaults hold.
  settings_set_defaults(settings_current);
  settings_current.scaling = 0;
  settings_current.scanlines = 0;
  settings_current.side_panels = 0;
  settings_current.filter = 0;
  settings_current.crt = 0;
  switch (state.range(0)) {
    case 1: settings_current.scaling = 1; settings_current.scanlines = 2; break;
    case 2: settings_current.side_panels = 1; break;
    case 3: settings_current.scaling = 1; settings_current.filter = 1; break;
    default: break;
  }
  for (auto _ : state) display_present(s.picture.data());
  display_shutdown();
}
BENCHMARK(BM_Present)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
