// The picture path: the layout as pure functions, and the software renderer
// read back at marker pixels for rotation, scaling, panels, filters and
// scanlines.
#include "shell/display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/romset.h"
#include "board/video.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "shell/fps_meter.h"
#include "shell/host_actions.h"
#include "shell/main_program.h"
#include "shell/settings.h"
#include "support/fps_report.h"
#include "support/menu_font.h"
#include "support/video_fixture.h"

namespace display_test {

constexpr int fit = 0, integer = 1, stretch = 2;
constexpr int none = 0, right = 1, left = 2;
constexpr int panels_off = 0, classic = 1, gadgets = 2;

SettingsRecord settings_with(int scaling, int rotate, int side_panels) {
  SettingsRecord s;
  settings_set_defaults(s);
  s.scaling = scaling;
  s.rotate = rotate;
  s.side_panels = side_panels;
  s.scanlines = 0;
  s.crt = 0;
  s.filter = 0;
  s.filter_layers = false;
  s.smooth = false;
  return s;
}

TEST(DisplayLayout, LogicalSizeFollowsRotationAndPanels) {
  struct Case { int rotate, panels, w, h; } cases[] = {
      {none, panels_off, 240, 320}, {none, classic, 496, 320}, {none, gadgets, 496, 320},
      {right, classic, 320, 240},   {left, panels_off, 320, 240},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    display_logical_size(settings_with(fit, c.rotate, c.panels), &w, &h);
    EXPECT_EQ(w, c.w) << c.rotate << " " << c.panels;
    EXPECT_EQ(h, c.h) << c.rotate << " " << c.panels;
  }
}

TEST(DisplayLayout, PanelWidth) {
  struct Case { int scaling, rotate, panels, w, h, stored, expected; } cases[] = {
      {fit, none, classic, 496, 320, 200, 120},     // narrow: the least width
      {fit, none, classic, 3840, 400, 120, 256},    // very wide: the most
      {fit, none, classic, 0, 0, 200, 120},         // no output at all
      {fit, none, classic, 1920, 1080, 120, 156},   // s = 3.375, 1920 / s = 568
      {integer, none, classic, 1920, 1080, 120, 192},  // s cut to 3
      {integer, none, classic, 450, 280, 120, 129},    // s = 0.875 stays fractional
      {stretch, none, classic, 1920, 1080, 200, 120},
      {fit, right, classic, 1920, 1080, 200, 200},  // rotated: the stored width stands
      {fit, none, panels_off, 1920, 1080, 170, 170},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_compute_panel_width(settings_with(c.scaling, c.rotate, c.panels), c.w, c.h, c.stored),
              c.expected)
        << c.scaling << " " << c.w << "x" << c.h;
  }
}

void expect_rect(const SDL_FRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3);
  EXPECT_NEAR(r.y, y, 1e-3);
  EXPECT_NEAR(r.w, w, 1e-3);
  EXPECT_NEAR(r.h, h, 1e-3);
}

TEST(DisplayLayout, PictureRectangles) {
  {  // integer scaling: whole scale, whole offsets
    const DisplayLayout l = display_layout(settings_with(integer, none, panels_off), 1001, 701, 120);
    EXPECT_FALSE(l.panels);
    EXPECT_EQ(l.sx, 2.0f);
    expect_rect(l.picture, 260, 30, 480, 640);
    EXPECT_EQ(l.angle, 0.0);
  }
  {  // integer scaling smaller than the picture: the scale stays below 1
    const DisplayLayout l = display_layout(settings_with(integer, none, panels_off), 200, 160, 120);
    EXPECT_EQ(l.sx, 0.5f);
    expect_rect(l.picture, 40, 0, 120, 160);
  }
  {  // fit: fractional
    const DisplayLayout l = display_layout(settings_with(fit, none, panels_off), 1000, 1000, 120);
    expect_rect(l.picture, 500 - 240 * 3.125f / 2, 0, 750, 1000);
  }
  {  // rotate right: logical 320 x 240, the upright rectangle's sides swapped
    const DisplayLayout l = display_layout(settings_with(fit, right, classic), 1000, 800, 120);
    EXPECT_FALSE(l.panels);
    EXPECT_EQ(l.angle, 90.0);
    EXPECT_NEAR(l.cx, 500, 1e-3);
    EXPECT_NEAR(l.cy, 400, 1e-3);
    expect_rect(l.picture, 500 - 375, 400 - 500, 750, 1000);
  }
  {
    const DisplayLayout l = display_layout(settings_with(fit, left, panels_off), 640, 480, 120);
    EXPECT_EQ(l.angle, 270.0);
    expect_rect(l.picture, 320 - 240, 240 - 320, 480, 640);
  }
  {  // stretch with panels: out of shape, the panels at either edge
    const DisplayLayout l = display_layout(settings_with(stretch, none, classic), 992, 480, 120);
    EXPECT_TRUE(l.panels);
    EXPECT_EQ(l.sx, 2.0f);
    EXPECT_EQ(l.sy, 1.5f);
    expect_rect(l.left_panel, 0, 0, 240, 480);
    expect_rect(l.right_panel, 752, 0, 240, 480);
    expect_rect(l.picture, 256, 0, 480, 480);
  }
  {  // fit with panels: centred with the gap of 8 panel pixels
    const DisplayLayout l = display_layout(settings_with(fit, none, gadgets), 1000, 320, 256);
    expect_rect(l.left_panel, 116, 0, 256, 320);
    expect_rect(l.right_panel, 628, 0, 256, 320);
    expect_rect(l.picture, 380, 0, 240, 320);
  }
}

// A window resized on the screen (turned, panels on or off) keeps its centre,
// inside the display's usable area.
TEST(DisplayLayout, AResizedWindowKeepsItsCentre) {
  struct Case {
    SDL_Rect old;
    int w, h;
    SDL_Rect usable;
    SDL_Point at;
  } cases[] = {
      {{340, 80, 720, 960}, 960, 720, {0, 0, 1920, 1080}, {220, 200}},      // turned: about its centre
      {{100, 100, 240, 320}, 496, 320, {0, 0, 1920, 1080}, {0, 100}},  // kept inside on the left
      {{1600, 700, 240, 320}, 496, 320, {0, 0, 1920, 1080}, {1424, 700}},     // and on the right
      {{0, 0, 720, 960}, 960, 720, {0, 0, 0, 0}, {-120, 120}},                 // no usable area known
  };
  for (const Case& c : cases) {
    const SDL_Point p = display_place_about_centre(c.old.x, c.old.y, c.old.w, c.old.h, c.w, c.h, c.usable);
    EXPECT_EQ(p.x, c.at.x) << c.old.x;
    EXPECT_EQ(p.y, c.at.y) << c.old.x;
  }
}

TEST(DisplayLayout, ScanlineBars) {
  SDL_FRect bars[240];
  // 1.5 output pixels a column: none.
  EXPECT_EQ(display_scanline_bars(display_layout(settings_with(fit, none, panels_off), 360, 480, 120), bars), 0);

  const DisplayLayout upright = display_layout(settings_with(integer, none, panels_off), 480, 640, 120);
  ASSERT_EQ(display_scanline_bars(upright, bars), 240);
  expect_rect(bars[0], 1, 0, 1, 640);
  expect_rect(bars[239], 479, 0, 1, 640);

  // Turned right, the game's columns run down the screen: column 0 at the top.
  const DisplayLayout turned = display_layout(settings_with(integer, right, panels_off), 640, 480, 120);
  ASSERT_EQ(display_scanline_bars(turned, bars), 240);
  expect_rect(bars[0], 0, 1, 640, 1);
  expect_rect(bars[239], 0, 479, 640, 1);
  // Turned left, column 0 is at the bottom.
  const DisplayLayout turned_left = display_layout(settings_with(integer, left, panels_off), 640, 480, 120);
  ASSERT_EQ(display_scanline_bars(turned_left, bars), 240);
  expect_rect(bars[0], 0, 478, 640, 1);

  EXPECT_EQ(display_scanline_alpha(0), 0);
  EXPECT_EQ(display_scanline_alpha(1), 70);
  EXPECT_EQ(display_scanline_alpha(2), 120);
  EXPECT_EQ(display_scanline_alpha(3), 170);
}

// ---- The window on SDL's dummy display (1024 x 768) ----

// A new window stays inside the display's usable bounds: the largest whole
// scale up to the setting that fits, at least 1; the logical size is its
// minimum. What is said of a window lowered so, and of the monitor it opens on.
TEST(DisplayWindow, ANewWindowFitsTheDisplayWithAMinimumSize) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  ASSERT_EQ(usable.w, 1024);
  ASSERT_EQ(usable.h, 768);
  // A window lowered so says the size it opens at.
  const std::string fits = "the largest that fits the display's 1024x768";
  struct Case {
    int rotate, panels, scale, w, h;
    std::string told;
  } cases[] = {
      {none, classic, 3, 992, 640, "the window opens at 2 times the game's size (992x640), " + fits},
      {none, panels_off, 3, 480, 640, "the window opens at 2 times the game's size (480x640), " + fits},
      {right, classic, 3, 960, 720, ""},  // fits as asked
      {none, classic, 1, 496, 320, ""},
      {none, panels_off, 16, 480, 640, "the window opens at 2 times the game's size (480x640), " + fits},
  };
  for (const Case& c : cases) {
    SettingsRecord s = settings_with(fit, c.rotate, c.panels);
    s.scale = c.scale;
    int w = 0, h = 0;
    display_window_size(s, 0, &w, &h);
    EXPECT_EQ(w, c.w) << c.rotate << c.panels << c.scale;
    EXPECT_EQ(h, c.h) << c.rotate << c.panels << c.scale;
    EXPECT_EQ(display_window_size_notice(s, 0), c.told) << c.rotate << c.panels << c.scale;
  }
  // The monitor it opens on, said with the one asked for when that is not it.
  const char* name = SDL_GetDisplayName(0);
  ASSERT_NE(name, nullptr);
  const std::string on = "the window opens on monitor 1 of 1 (" + std::string(name) + ", 1024x768)";
  EXPECT_EQ(display_monitor_notice(0, 0), on + ", the main one");
  EXPECT_EQ(display_monitor_notice(1, 0), on + ", the main one");
  EXPECT_EQ(display_monitor_notice(8, 0), on + ": there is no monitor 8");
  EXPECT_EQ(display_monitor_notice(2, 0), on + ": there is no monitor 2");
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 100, 100, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SettingsRecord s = settings_with(fit, none, classic);
  display_size_window(window, s, 0);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 992);
  EXPECT_EQ(h, 640);
  SDL_GetWindowMinimumSize(window, &w, &h);
  EXPECT_EQ(w, 496);
  EXPECT_EQ(h, 320);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The window settings applied: a size its user gave the window stays when the
// side panels come or go (grown to the new minimum only); a new scale or
// rotation sizes it anew, and a window of the program's size follows the panels.
TEST(DisplayWindow, TheUsersSizeStaysWhenTheSidePanelsChange) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const SettingsRecord saved = settings_current;
  settings_current = settings_with(fit, none, classic);
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 100, 100, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  display_window = window;
  display_size_window(window, settings_current, 0);
  struct Step {
    const char* what;
    int user_w, user_h;  // the user's resize first (0: none)
    int panels, scale, rotate;
    int w, h;
  } steps[] = {
      {"the program's size, panels off", 0, 0, panels_off, 3, none, 480, 640},
      {"the program's size, panels on", 0, 0, classic, 3, none, 992, 640},
      {"the user's size, panels off", 700, 500, panels_off, 3, none, 700, 500},
      {"the user's size, panels on", 0, 0, classic, 3, none, 700, 500},
      {"the user's size, panels off again", 0, 0, panels_off, 3, none, 700, 500},
      {"narrower than the panels, panels off", 300, 400, panels_off, 3, none, 300, 400},
      {"narrower than the panels, panels on", 0, 0, classic, 3, none, 496, 400},
      {"a new scale", 0, 0, classic, 1, none, 496, 320},
      {"the user's size, rotated", 900, 700, classic, 1, right, 320, 240},
  };
  for (const Step& step : steps) {
    if (step.user_w != 0) SDL_SetWindowSize(window, step.user_w, step.user_h);
    settings_current.side_panels = step.panels;
    settings_current.scale = step.scale;
    settings_current.rotate = step.rotate;
    shell_action_apply_window();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, step.w) << step.what;
    EXPECT_EQ(h, step.h) << step.what;
  }
  display_window = nullptr;
  SDL_DestroyWindow(window);
  settings_current = saved;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- Through SDL's software renderer ----

constexpr u32 red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, grey = 0x808080, white = 0xFFFFFF;

class DisplayRender : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    saved_ = settings_current;
    settings_current = settings_with(integer, none, panels_off);
    picture_.assign(240 * 320, grey);
    // 4 x 4 markers in three corners.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        at(x, y) = red;
        at(239 - x, y) = green;
        at(x, 319 - y) = blue;
      }
  }
  void TearDown() override {
    release();
    settings_current = saved_;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  u32& at(int x, int y) { return picture_[std::size_t(y) * 240 + x]; }

  void open(int w, int h) {
    release();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    display_renderer = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(display_renderer, nullptr) << SDL_GetError();
    display_game_texture = SDL_CreateTexture(display_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, 240, 320);
    for (SDL_Texture*& t : display_panel_textures)
      t = SDL_CreateTexture(display_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 256, 320);
  }
  void release() {
    display_shutdown();
    if (display_renderer) SDL_DestroyRenderer(display_renderer);  // its textures go with it
    display_renderer = nullptr;
    display_game_texture = nullptr;
    display_panel_textures[0] = display_panel_textures[1] = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }

  u32 pixel(int x, int y) const {
    const u8* row = static_cast<const u8*>(surface_->pixels) + std::size_t(y) * surface_->pitch;
    return reinterpret_cast<const u32*>(row)[x] & 0xFFFFFF;
  }

  void present() { display_present(picture_.data()); }

  SettingsRecord saved_{};
  std::vector<u32> picture_;
  SDL_Surface* surface_ = nullptr;
};

TEST_F(DisplayRender, CornersLandWhereTheTurnPutsThem) {
  struct Case {
    int rotate, w, h;
    int red_x, red_y, green_x, green_y, blue_x, blue_y;
  } cases[] = {
      // upright at scale 2: markers are 8 x 8 output pixels
      {none, 480, 640, 3, 3, 476, 3, 3, 636},
      // turned clockwise: top-left goes to top-right, top-right to bottom-right
      {right, 640, 480, 636, 3, 636, 476, 3, 3},
      // turned the other way: top-left to bottom-left
      {left, 640, 480, 3, 476, 3, 3, 636, 476},
  };
  for (const Case& c : cases) {
    settings_current.rotate = c.rotate;
    open(c.w, c.h);
    present();
    EXPECT_EQ(pixel(c.red_x, c.red_y), red) << c.rotate;
    EXPECT_EQ(pixel(c.green_x, c.green_y), green) << c.rotate;
    EXPECT_EQ(pixel(c.blue_x, c.blue_y), blue) << c.rotate;
    EXPECT_EQ(pixel(c.w / 2, c.h / 2), grey) << c.rotate;
  }
}

TEST_F(DisplayRender, IntegerScalingCentresWithBlackBorders) {
  open(500, 660);  // scale 2, 10 pixels left over each way
  present();
  EXPECT_EQ(pixel(9, 100), 0u);
  EXPECT_EQ(pixel(10, 10), red);
  EXPECT_EQ(pixel(489, 10), green);
  EXPECT_EQ(pixel(490, 10), 0u);
  EXPECT_EQ(pixel(10, 649), blue);
  EXPECT_EQ(pixel(10, 650), 0u);
}

TEST_F(DisplayRender, SidePanelsMoveThePictureToTheMiddle) {
  settings_current.scaling = fit;
  settings_current.side_panels = classic;
  open(1000, 320);
  present();
  EXPECT_EQ(display_panel_width(), 256);
  // Panels 116..372 and 628..884 (their stand-ins draw nothing), picture 380..620.
  EXPECT_EQ(pixel(379, 100), 0u);
  EXPECT_EQ(pixel(380, 0), red);
  EXPECT_EQ(pixel(619, 0), green);
  EXPECT_EQ(pixel(620, 100), 0u);
  EXPECT_EQ(pixel(380, 319), blue);

  settings_current.side_panels = gadgets;  // card panels made, same layout
  present();
  EXPECT_EQ(pixel(380, 0), red);
  EXPECT_EQ(pixel(619, 0), green);
}

TEST_F(DisplayRender, ScanlinesDarkenTheRightHalfOfEachColumn) {
  picture_.assign(240 * 320, white);
  struct Case { int scanlines, w, h; u32 left, right; } cases[] = {
      {3, 480, 640, white, 0x555555},  // 255 x (255 - 170) / 255
      {1, 480, 640, white, 0xB9B9B9},  // 255 x (255 - 70) / 255
      {0, 480, 640, white, white},
      {3, 240, 320, white, white},     // one pixel a column: no bars
  };
  for (const Case& c : cases) {
    settings_current.scanlines = c.scanlines;
    open(c.w, c.h);
    present();
    for (int x : {0, 2, 200}) {
      EXPECT_EQ(pixel(x, 5), c.left) << c.scanlines << " x " << x;
    }
    if (c.w >= 480) {
      for (int x : {1, 3, 201, 479}) {
        const u32 p = pixel(x, 5);
        EXPECT_NEAR(int(p & 0xFF), int(c.right & 0xFF), 1) << c.scanlines << " x " << x;
        EXPECT_EQ(p >> 16, p & 0xFF) << "grey";
      }
    }
  }
}

TEST_F(DisplayRender, ScanlinesFollowTheTurnedColumns) {
  picture_.assign(240 * 320, white);
  settings_current.scanlines = 3;
  settings_current.rotate = right;
  open(640, 480);
  present();
  EXPECT_EQ(pixel(100, 0), white);
  EXPECT_NEAR(int(pixel(100, 1) & 0xFF), 0x55, 1);
  EXPECT_EQ(pixel(100, 2), white);
  EXPECT_NEAR(int(pixel(5, 479) & 0xFF), 0x55, 1);
}

// A picture where scale2x and plain enlarging differ: white above and left of a
// black pixel makes scale2x paint that pixel's top-left quarter white.
TEST_F(DisplayRender, FilterDrawsTheEnlargedPicture) {
  picture_.assign(240 * 320, 0);
  at(1, 0) = white;
  at(0, 1) = white;
  struct Case { int filter, crt; u32 expected; } cases[] = {
      {0, 0, 0},
      {1, 0, white},  // scale2x (the CRT look, when on, draws instead: its own tests)
  };
  for (const Case& c : cases) {
    settings_current.filter = c.filter;
    settings_current.crt = c.crt;
    open(480, 640);
    present();
    EXPECT_EQ(pixel(2, 2), c.expected) << c.filter;
    EXPECT_EQ(pixel(3, 3), 0u);
    EXPECT_EQ(pixel(2, 0), white);
  }
}

TEST_F(DisplayRender, FilteredTextureFollowsTheDrawnSize) {
  settings_current.filter = 1;  // factor 2: 480 x 640
  open(480, 640);
  SDL_ScaleMode mode;
  SDL_Texture* t = display_filtered_texture(picture_.data(), 480);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(SDL_GetTextureScaleMode(t, &mode), 0);
  EXPECT_EQ(mode, SDL_ScaleModeNearest);
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 640);
  display_filtered_texture(picture_.data(), 479);  // shown smaller than its size
  SDL_GetTextureScaleMode(t, &mode);
  EXPECT_EQ(mode, SDL_ScaleModeLinear);
  settings_current.filter = 0;
  EXPECT_EQ(display_filtered_texture(picture_.data(), 480), nullptr);
}

TEST_F(DisplayRender, FailingFilterTextureTurnsTheFilterOffOnce) {
  settings_current.filter = 4;  // xbr3x
  ASSERT_EQ(display_renderer, nullptr);  // no renderer: the texture cannot be made
  testing::internal::CaptureStderr();
  EXPECT_EQ(display_filtered_texture(picture_.data(), 720), nullptr);
  EXPECT_EQ(display_filtered_texture(picture_.data(), 720), nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(settings_current.filter, 0);
  EXPECT_EQ(log.rfind("filter xbr3x: ", 0), 0u) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(DisplayRender, CardPanelsThatCannotBeMadeGiveWayToTheClassicOnes) {
  const SDL_FRect l{0, 0, 240, 640}, r{500, 0, 240, 640};
  EXPECT_FALSE(display_draw_card_panels(l, r, 2.0f));  // no renderer
  open(1000, 640);
  EXPECT_TRUE(display_draw_card_panels(l, r, 2.0f));
  EXPECT_TRUE(display_draw_card_panels(l, r, 9.0f));  // held to 5
}

TEST_F(DisplayRender, ExclusiveFullScreenAndBack) {
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 240, 320, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  display_window = window;
  const Uint32 kind_mask = SDL_WINDOW_FULLSCREEN_DESKTOP;
  settings_current.fullscreen_type = 1;
  display_apply_fullscreen();
  EXPECT_EQ(SDL_GetWindowFlags(window) & kind_mask, Uint32(SDL_WINDOW_FULLSCREEN));
  display_apply_fullscreen();  // already exclusive: left as it is
  EXPECT_EQ(SDL_GetWindowFlags(window) & kind_mask, Uint32(SDL_WINDOW_FULLSCREEN));
  settings_current.fullscreen_type = 0;
  display_apply_fullscreen();
  EXPECT_EQ(SDL_GetWindowFlags(window) & kind_mask, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
  display_window = nullptr;
  SDL_DestroyWindow(window);
}

// Full screen and back by F11: the window, the renderer's output and its
// viewport have the display's size in full screen and the window's own again
// after it, and the picture is laid out for that. SDL's dummy driver, like X
// without a window manager, gives the window no size of its own on leaving.
TEST_F(DisplayRender, FullScreenAndBackLayOutForTheSizeTheWindowHas) {
  SDL_Window* window = SDL_CreateWindow("t", 40, 30, 496, 320, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  display_window = window;
  display_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(display_renderer, nullptr) << SDL_GetError();
  ASSERT_TRUE(display_make_textures());
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  auto expect_size = [&](int w, int h, const char* when) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    ASSERT_EQ(SDL_GetRendererOutputSize(display_renderer, &ow, &oh), 0);
    SDL_Rect viewport;
    SDL_RenderGetViewport(display_renderer, &viewport);
    EXPECT_EQ(ww, w) << when;
    EXPECT_EQ(wh, h) << when;
    EXPECT_EQ(ow, w) << when;
    EXPECT_EQ(oh, h) << when;
    EXPECT_EQ(viewport.w, w) << when;
    EXPECT_EQ(viewport.h, h) << when;
  };
  settings_current.fullscreen_type = 0;
  for (int round = 0; round < 2; round++) {
    display_apply_fullscreen();
    expect_size(bounds.w, bounds.h, "in full screen");
    display_leave_fullscreen();
    expect_size(496, 320, "after it");
  }
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  // Laid out in 496 x 320 (no panels, whole scale 1): the picture's top left
  // corner, red, at x 128.
  display_present(picture_.data());
  u32 px[2] = {};
  const SDL_Rect corner{127, 0, 2, 1};
  ASSERT_EQ(SDL_RenderReadPixels(display_renderer, &corner, SDL_PIXELFORMAT_ARGB8888, px, 8), 0) << SDL_GetError();
  EXPECT_EQ(px[0] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[1] & 0xFFFFFF, red & 0xFFFFFF);
  release();
  display_window = nullptr;
  SDL_DestroyWindow(window);
}

// The made-up font in region 4 for a test's lifetime; the region it stands in
// for (a ROM set an earlier test left) is put back afterwards.
class MenuFont {
 public:
  MenuFont() : region_(loaded_rom_set.regions[4]), size_(loaded_rom_set.region_sizes[4]) { menu_font_install(); }
  ~MenuFont() {
      loaded_rom_set.regions[4] = region_;
    loaded_rom_set.region_sizes[4] = size_;
  }
  MenuFont(const MenuFont&) = delete;
  MenuFont& operator=(const MenuFont&) = delete;

 private:
  u8* region_;
  u32 size_;
};

// The frame loop draws its overlays on the picture as it goes to the screen
// (the game texture, or the picture path's buffer when a filter reads the
// picture): the window shows what a present of a copy with the overlays shows.
TEST_F(DisplayRender, OverlaysOnTheShownPictureShowAsOnACopy) {
  const MenuFont font;
  fps_test_report();
  // Every capture: player 1's hitbox shown, and two bullets.
  overlay_reset();
  for (HitboxCapture& c : overlay_state.ring) {
    c.ship[0] = ShipBox{1, 100, 110, 50, 62};
    c.bullet_count = 2;
    c.bullet_x[0] = 200, c.bullet_y[0] = 120;
    c.bullet_x[1] = 30, c.bullet_y[1] = 230;
  }
  overlay_state.capture_count = overlay_ring_size;
  for (int x = 0; x < 240; ++x)
    for (int y = 0; y < 320; ++y) at(x, y) = u32(x * 3 + y * 5) * 0x010101u & 0xFFFFFF;
  struct Case { int side_panels, filter, w, h; } cases[] = {
      {panels_off, 0, 480, 640},  // the corner lines in the picture, drawn in the game texture
      {classic, 0, 992, 640},     // the FPS figures in the panel
      {panels_off, 1, 480, 640},  // scale2x reads the picture: drawn in the buffer
  };
  const int shown = 240 * 320;
  for (const Case& c : cases) {
    settings_current.side_panels = c.side_panels;
    settings_current.filter = c.filter;
    settings_current.hitbox = settings_current.bullets = settings_current.show_fps = true;
    open(c.w, c.h);
    auto window = [&] {
      std::vector<u32> v(std::size_t(c.w) * c.h);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) v[std::size_t(y) * c.w + x] = pixel(x, y);
      return v;
    };
    present();
    const std::vector<u32> plain = window();

    // As the frame loop drew them before: each overlay on a copy.
    menu_show_toast("SAVED");
    std::vector<u32> copy = picture_;
    overlay_draw_hitboxes(copy.data(), 1, true, true);
    const u32* toasted = menu_draw_toast(copy.data());
    std::vector<u32> with_all(toasted, toasted + shown);
    const bool corner = c.side_panels == panels_off;
    if (corner) {
      const char* lines[3] = {fps_meter_text(0), fps_meter_text(1), fps_meter_text(2)};
      menu_draw_corner_lines(with_all.data(), lines, 3);
    }
    panel_set_fps_figures(fps_figures, !corner);
    display_present(with_all.data());
    const std::vector<u32> expected = window();

    menu_show_toast("SAVED");
    std::copy(picture_.begin(), picture_.end(), video_buffers.picture);
    shell_show_picture();
    EXPECT_TRUE(window() == expected) << c.side_panels << " " << c.filter;
    EXPECT_FALSE(window() == plain) << "the overlays show";
    EXPECT_EQ(menu_state.toast.frames_left, 99) << "one frame of the toast counted";
  }
  menu_state.toast.frames_left = 0;
  overlay_reset();
  fps_meter_reset();
}

// The classic panels upload only the rows that changed: after every present
// each panel texture holds the whole panel as drawn for that frame.
TEST_F(DisplayRender, PanelTexturesHoldTheWholePanelsDrawn) {
  const MenuFont font;
  fps_test_report();
  settings_current.side_panels = classic;
  open(1300, 640);
  // Panels are drawn again only when what they show changes: each change
  // below must reach the textures.
  const u16 saved_colour = board_memory.palette_ram[950];
  const PanelStatus saved_status = panel_status;
  const u32 saved_bullets = tracker_enemy_bullet_count;
  struct Step { int scaling; bool fps; void (*change)(); } steps[] = {
      {fit, false, nullptr}, {fit, true, nullptr},  // the FPS widget's rows change
      {fit, true, nullptr},  {fit, false, nullptr},
      {stretch, false, nullptr},  // panels 120 wide instead of 197
      {fit, true, nullptr},
      {fit, true, [] { tracker_enemy_bullet_count = 61; }},
      {fit, true, [] { board_memory.palette_ram[950] = 0x7C1F; }},  // a bee icon's colour
      {fit, true, [] {
         std::snprintf(achievement_toast.title, sizeof achievement_toast.title, "FIRST BLOOD");
         achievement_toast.frames_left = 100;
       }},
      {fit, true, [] { achievement_toast.frames_left = 99; }},
      {fit, true, [] { panel_set_status(PanelStatus{false, true, true, 4, true, false}); }},
      {fit, true, nullptr},
  };
  for (const Step& step : steps) {
    settings_current.scaling = step.scaling;
    panel_set_fps_figures(fps_figures, step.fps);
    if (step.change != nullptr) step.change();
    present();
    const int pw = display_panel_width();
    std::vector<u32> drawn[2] = {std::vector<u32>(std::size_t(pw) * 320), std::vector<u32>(std::size_t(pw) * 320)};
    panel_draw_classic(drawn[0].data(), drawn[1].data(), pw);
    const char* title = nullptr;
    const char* help = nullptr;
    if (menu_get_help(&title, &help) && title && help) panel_draw_classic_help(drawn[1].data(), pw, title, help);
    for (int side = 0; side < 2; ++side) {
      void* pixels = nullptr;
      int pitch = 0;
      ASSERT_EQ(SDL_LockTexture(display_panel_textures[side], nullptr, &pixels, &pitch), 0);
      bool same = true;
      for (int y = 0; y < 320; ++y)
        same = same && std::memcmp(static_cast<const u8*>(pixels) + std::size_t(y) * pitch,
                                   drawn[side].data() + std::size_t(y) * pw, std::size_t(pw) * 4) == 0;
      SDL_UnlockTexture(display_panel_textures[side]);
      EXPECT_TRUE(same) << "width " << pw << " fps " << step.fps << " side " << side;
    }
  }
  panel_set_fps_figures(fps_figures, false);
  panel_set_status(saved_status);
  achievement_toast = AchievementToast{};
  tracker_enemy_bullet_count = saved_bullets;
  board_memory.palette_ram[950] = saved_colour;
  fps_meter_reset();
}

// SDL's software renderer on a window: textures in the window surface's RGB888
// format, side panels scaled only when they change, only the uncovered parts
// cleared. Over a run of frames (one that leaves other pixels behind, then the
// case's with a new picture, the same panels, a changed panel) the window shows
// what ARGB8888 textures drawn the general way show on a surface of its format.
TEST(DisplayWindowRender, TheSoftwareRenderersShortcutsShowTheSamePixels) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const SettingsRecord saved = settings_current;
  const MenuFont font;
  std::vector<u32> pictures[2] = {std::vector<u32>(240 * 320), std::vector<u32>(240 * 320)};
  for (std::size_t i = 0; i < 240 * 320; ++i) {
    pictures[0][i] = u32(i * 2654435761u) & 0xFFFFFF;
    pictures[1][i] = u32(i * 40503u + 77) & 0xFFFFFF;
  }
  const std::vector<u32> blank(240 * 320, white);
  struct Case { int w, h, scaling, rotate, side_panels, smooth, scanlines, filter; } cases[] = {
      {992, 640, fit, none, classic, 0, 0, 0},       // the default window
      {992, 640, integer, none, classic, 1, 0, 0},   // smooth
      {1001, 701, fit, none, classic, 0, 2, 0},      // a fractional scale, scanlines
      {1280, 720, fit, none, gadgets, 0, 0, 0},      // card panels
      {777, 555, stretch, none, classic, 1, 0, 0},
      {450, 280, integer, none, classic, 0, 0, 0},   // smaller than the logical size
      {640, 480, integer, right, classic, 0, 0, 0},  // turned
      {500, 660, integer, none, panels_off, 0, 0, 1},  // scale2x
  };
  for (const Case& c : cases) {
    const SettingsRecord settings = [&] {
      SettingsRecord s = settings_with(c.scaling, c.rotate, c.side_panels);
      s.smooth = c.smooth != 0;
      s.scanlines = c.scanlines;
      s.filter = c.filter;
      return s;
    }();
    auto read = [&](const SDL_Surface* s) {
      std::vector<u32> v(std::size_t(c.w) * c.h);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          v[std::size_t(y) * c.w + x] =
              reinterpret_cast<const u32*>(static_cast<const u8*>(s->pixels) + std::size_t(y) * s->pitch)[x] & 0xFFFFFF;
      return v;
    };
    // The frames on a renderer, each as the surface shows it after the present.
    auto frames = [&](SDL_Renderer* r, Uint32 format, SDL_Surface* (*surface)(void*), void* owner) {
      display_renderer = r;
      EXPECT_TRUE(display_make_textures());
      Uint32 made = 0;
      SDL_QueryTexture(display_game_texture, &made, nullptr, nullptr, nullptr);
      EXPECT_EQ(made, format) << c.w << "x" << c.h;
      std::vector<std::vector<u32>> shown;
      for (int f = 0; f < 4; ++f) {
        settings_current = settings;
        if (f == 0) {  // the picture alone over the whole output first
          settings_current.scaling = stretch;
          settings_current.rotate = none;
          settings_current.side_panels = panels_off;
          settings_current.scanlines = 3;
        }
        panel_set_fps_figures(fps_figures, f == 3);  // the right panel changes
        SDL_SetTextureScaleMode(display_game_texture, settings_current.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        display_present(f == 0 ? blank.data() : pictures[f == 1 ? 0 : 1].data());
        if (f > 0) shown.push_back(read(surface(owner)));
      }
      display_shutdown();
      SDL_DestroyRenderer(r);
      display_renderer = nullptr;
      display_game_texture = display_panel_textures[0] = display_panel_textures[1] = nullptr;
      return shown;
    };
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, c.w, c.h, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const auto on_window = frames(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE), SDL_PIXELFORMAT_RGB888,
                                  [](void* w) { return SDL_GetWindowSurface(static_cast<SDL_Window*>(w)); }, window);
    ASSERT_EQ(SDL_GetWindowSurface(window)->format->format, Uint32(SDL_PIXELFORMAT_RGB888));
    SDL_DestroyWindow(window);

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
    display_software_shortcuts = false;
    const auto general = frames(SDL_CreateSoftwareRenderer(target), SDL_PIXELFORMAT_ARGB8888,
                                [](void* s) { return static_cast<SDL_Surface*>(s); }, target);
    display_software_shortcuts = true;
    SDL_FreeSurface(target);
    for (std::size_t f = 0; f < general.size(); ++f)
      EXPECT_TRUE(on_window[f] == general[f]) << c.w << "x" << c.h << " panels " << c.side_panels << " frame " << f + 1;
  }
  panel_set_fps_figures(fps_figures, false);
  settings_current = saved;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The board picture moment: the composed frame and its turn, whole or by layers.
TEST(DisplayBoardPicture, RendersTheComposedFrameTurned) {
  VideoTestRoms roms;
  video_test_clear_state();
  video_test_random_layers(7);
  video_setup();
  std::vector<u32> frame(video_pixels), expected(video_pixels);
  video_compose_frame(frame.data());
  video_rotate_frame(frame.data(), expected.data());
  SettingsRecord saved = settings_current;
  settings_set_defaults(settings_current);
  for (bool by_layers : {false, true}) {
    settings_current.filter_layers = by_layers;
    settings_current.filter = 1;
    std::fill(std::begin(video_buffers.picture), std::end(video_buffers.picture), 0xDEADBEEF);
    display_render_board_picture();
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), video_buffers.frame)) << by_layers;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), video_buffers.picture)) << by_layers;
  }
  settings_current = saved;
}

}  // namespace display_test
