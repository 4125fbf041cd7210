// The host's own work around one board frame (input, port words, records, hooks,
// sprite buffer) with a trivial program, against the 17.376 ms host frame; a
// host frame of fast forward over frames full of sprites and sound; and a whole
// host frame at the default window on the software renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_short.h"
#include "board/m68k.h"
#include "board/romset.h"
#include "board/video.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "shell/display.h"
#include "shell/fps_meter.h"
#include "shell/frame_hooks.h"
#include "shell/main_program.h"
#include "shell/settings.h"
#include "support/fps_report.h"
#include "support/test_program.h"
#include "support/video_fixture.h"

namespace {

void BM_LiveBoardFrameOverhead(benchmark::State& state) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  settings_set_defaults(settings_current);
  test_program::start([] {
    m68k_write_sr(0x2000);
    for (;;) test_program::wait_vblank();
  });
  for (int k = 0; k < 500; k++) m68k_run_frame();  // past the fast boot
  for (auto _ : state) shell_live_board_frame(false);
  double per_frame = 17.376e-3;
  state.counters["fraction_of_host_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * per_frame,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SDL_Quit();
}
BENCHMARK(BM_LiveBoardFrameOverhead);

// Every frame: sprites at the pixel budget, and all eight voices playing.
void busy_program() {
  m68k_write_sr(0x2000);
  for (u32 f = 0;; f++) {
    ram_write16(0x101260, 1);  // vblank_count: past the fast boot
    video_test_budget_sprites(f);
    for (u32 chip = 0; chip < 2; chip++) {
      bus_write8(0xB00001 + chip * 0x10, 0x80);
      bus_write8(0xB00001 + chip * 0x10, 0xF0);
    }
    test_program::wait_vblank();
  }
}

// Sound phrases for both ADPCM chips for the object's lifetime: one long phrase
// each, which busy_program starts on every voice.
class BusySoundRoms {
 public:
  BusySoundRoms() {
    for (u32 c = 0; c < 2; c++) {
      saved_[c] = loaded_rom_set.regions[6 + c];
      saved_sizes_[c] = loaded_rom_set.region_sizes[6 + c];
      const u32 size = 0x40000 + 0x10000;
      u8* r = static_cast<u8*>(std::calloc(size, 1));
      const u8 phrase[6] = {0, 0x01, 0x00, 0x00, 0xFF, 0xFF};  // one long phrase
      std::copy(phrase, phrase + 6, r + 0x40000);
      for (u32 i = 0x100; i < 0x10000; i++) r[0x40000 + i] = static_cast<u8>(i * 2654435761u >> 24);
      loaded_rom_set.regions[6 + c] = r;
      loaded_rom_set.region_sizes[6 + c] = size;
    }
  }
  ~BusySoundRoms() {
    for (u32 c = 0; c < 2; c++) {
      std::free(loaded_rom_set.regions[6 + c]);
      loaded_rom_set.regions[6 + c] = saved_[c];
      loaded_rom_set.region_sizes[6 + c] = saved_sizes_[c];
    }
  }
  BusySoundRoms(const BusySoundRoms&) = delete;
  BusySoundRoms& operator=(const BusySoundRoms&) = delete;

 private:
  u8* saved_[2];
  u32 saved_sizes_[2];
};

// A host frame of 16 board frames with fast forward: with every board frame's
// sprites drawn and audio mixed (0), or with what no one sees or hears left out (1).
void BM_FastForwardHostFrame(benchmark::State& state) {
  shell_skip_unseen = state.range(0) != 0;
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  settings_set_defaults(settings_current);
  VideoTestRoms roms;
  BusySoundRoms sound_roms;
  test_program::start(&busy_program);
  for (auto _ : state) {
    for (int k = 0; k < 16; k++) shell_live_board_frame(true);
    shell_draw_pending_sprites();
  }
  shell_skip_unseen = true;
  SDL_Quit();
}
BENCHMARK(BM_FastForwardHostFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The value below which the given share of the samples lies.
double percentile(std::vector<double> v, double share) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[static_cast<std::size_t>(share * static_cast<double>(v.size() - 1) + 0.5)];
}

// One host frame as the frame loop runs it at 1x, from the board frame to the
// present: sprites at the pixel budget, every voice playing, random tile layers.
// The window is the default one: the settings' defaults (scale 3, classic side
// panels) on the dummy display of 1024 x 768 give 992 x 640; with side panels
// off it is 480 x 640. The renderer is SDL's software renderer on that window;
// SDL_VIDEODRIVER chooses the display (dummy unless set, where the driver's
// present does almost nothing; x11 under a display server).
// Arguments: side panels (1 classic, 0 off); overlays (0 none; 1 the hitboxes
// and bullet points, a toast and the FPS text, which goes into the panels when
// they show and into the picture's corner when not); the renderer (0 SDL's
// software renderer, named as the "software" setting names it, which turns
// SDL's batching off; 1 the default setting's as users get it: a driver name
// that Linux lacks, so SDL's own choice of an accelerated renderer, with
// batching, or its software one where it has none). The label names the
// renderer made.
// Counters: own = everything but SDL_RenderPresent, whole = the frame with it,
// in ms at the 10th, 50th and 90th percentile.
void BM_HostFrameDefaultWindow(benchmark::State& state) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  settings_set_defaults(settings_current);
  settings_current.side_panels = static_cast<i32>(state.range(0));
  const bool overlays = state.range(1) != 0;
  settings_current.hitbox = settings_current.bullets = settings_current.show_fps = overlays;
  const bool as_users_get_it = state.range(2) != 0;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, as_users_get_it ? "direct3d12" : "software");
  display_window = SDL_CreateWindow("bench", 0, 0, 240, 320, 0);
  display_size_window(display_window, settings_current, 0);
  display_renderer = display_create_renderer(display_window, !as_users_get_it);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(display_renderer, &info) == 0) state.SetLabel(info.name);
  display_make_textures();
  SDL_SetTextureScaleMode(display_game_texture, settings_current.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  fps_test_report();

  VideoTestRoms roms;
  BusySoundRoms sound_roms;
  test_program::start(&busy_program);
  video_test_clear_state();
  video_test_random_layers(3);
  for (int k = 0; k < 10; k++) shell_live_board_frame(false);
  std::vector<double> own, whole;
  const double ms_a_tick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  for (auto _ : state) {
    if (overlays) menu_state.toast.frames_left = menu_toast_frames;
    const u64 start = SDL_GetPerformanceCounter();
    shell_live_board_frame(false);
    shell_draw_pending_sprites();
    display_render_board_picture();
    shell_show_picture();
    const u64 ticks = SDL_GetPerformanceCounter() - start;
    whole.push_back(static_cast<double>(ticks) * ms_a_tick);
    own.push_back(static_cast<double>(ticks - display_last_present_ticks()) * ms_a_tick);
  }
  for (double share : {0.1, 0.5, 0.9}) {
    const std::string p = std::to_string(static_cast<int>(share * 100));
    state.counters["own_p" + p] = percentile(own, share);
    state.counters["whole_p" + p] = percentile(whole, share);
  }
  menu_state.toast.frames_left = 0;
  display_shutdown();
  SDL_DestroyRenderer(display_renderer);
  SDL_DestroyWindow(display_window);
  display_renderer = nullptr;
  display_window = nullptr;
  display_game_texture = nullptr;
  display_panel_textures[0] = display_panel_textures[1] = nullptr;
  fps_meter_reset();
  SDL_Quit();
}
BENCHMARK(BM_HostFrameDefaultWindow)
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->MinTime(bench_short_pass() ? 0.001 : 2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
