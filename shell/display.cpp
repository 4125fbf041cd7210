#include "shell/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/video.h"
#include "frontend/frontend.h"
#include "shell/crt_look.h"
#include "shell/fps_meter.h"
#include "shell/layer_filter.h"
#include "shell/scalers.h"
#include "shell/settings.h"

SDL_Window* display_window = nullptr;
SDL_Renderer* display_renderer = nullptr;
SDL_Texture* display_game_texture = nullptr;
SDL_Texture* display_panel_textures[2] = {nullptr, nullptr};

namespace {

constexpr int panel_height = display_picture_height;
constexpr int panel_pixels = display_panel_texture_width * panel_height;
constexpr int panel_gap = 8;
// The logical width with panels at their start width: 2 x 120 + 256.
constexpr int panels_logical_width = 2 * display_panel_width_min + display_panel_texture_width;

constexpr int scaling_integer = 1;
constexpr int scaling_stretch = 2;
constexpr int rotate_right = 1;
constexpr int rotate_left = 2;
constexpr int side_panels_gadgets = 2;

int panel_width = display_panel_width_min;
u64 last_present_ticks = 0;

// The classic panels' pixels, rows packed at the panel width.
u32 panel_buffers[2][panel_pixels];

struct CardPanels {
  int scale;  // k, 0 until first use
  u32* buffers[2];
  SDL_Texture* textures[2];
};
CardPanels cards;

struct FilteredTexture {
  int factor;  // n, 0 until first use
  u32* buffer;
  SDL_Texture* texture;
};
FilteredTexture filtered;

// Times a step into a part of the FPS meter.
class PartTimer {
 public:
  explicit PartTimer(FpsPart part) : part_(part), start_(SDL_GetPerformanceCounter()) {}
  ~PartTimer() { fps_meter_add(part_, SDL_GetPerformanceCounter() - start_); }
  PartTimer(const PartTimer&) = delete;
  PartTimer& operator=(const PartTimer&) = delete;

 private:
  FpsPart part_;
  u64 start_;
};

SDL_ScaleMode scale_mode(bool linear) { return linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest; }

void drop_cards() {
  for (int i = 0; i < 2; ++i) {
    if (cards.textures[i]) SDL_DestroyTexture(cards.textures[i]);
    std::free(cards.buffers[i]);
    cards.textures[i] = nullptr;
    cards.buffers[i] = nullptr;
  }
  cards.scale = 0;
}

void drop_filtered() {
  if (filtered.texture) SDL_DestroyTexture(filtered.texture);
  std::free(filtered.buffer);
  filtered = FilteredTexture{};
}

// Uploads the changed rectangles of one card panel, held to the panel's size.
void upload_card_rects(SDL_Texture* texture, const u32* buffer, int width, int height,
                       const PanelDirtyRect* rects, int count) {
  count = std::clamp(count, 0, 8);
  for (int i = 0; i < count; ++i) {
    const int x = std::max(rects[i].x, 0);
    const int y = std::max(rects[i].y, 0);
    const int r = std::min(rects[i].x + rects[i].w, width);
    const int b = std::min(rects[i].y + rects[i].h, height);
    if (r <= x || b <= y) continue;
    const SDL_Rect area{x, y, r - x, b - y};
    PartTimer t(fps_part_upload);
    SDL_UpdateTexture(texture, &area, buffer + static_cast<std::size_t>(y) * width + x,
                      width * static_cast<int>(sizeof(u32)));
  }
}

void draw_classic_panels(const DisplayLayout& layout) {
  const int pw = layout.panel_width;
  panel_draw_classic(panel_buffers[0], panel_buffers[1], pw);
  const char* title = nullptr;
  const char* help = nullptr;
  if (menu_get_help(&title, &help) && title && help) {
    panel_draw_classic_help(panel_buffers[1], pw, title, help);
  }
  const SDL_Rect source{0, 0, pw, panel_height};
  const SDL_FRect* places[2] = {&layout.left_panel, &layout.right_panel};
  for (int i = 0; i < 2; ++i) {
    SDL_Texture* texture = display_panel_textures[i];
    if (!texture) continue;
    {
      PartTimer t(fps_part_upload);
      SDL_UpdateTexture(texture, &source, panel_buffers[i], pw * static_cast<int>(sizeof(u32)));
    }
    SDL_SetTextureScaleMode(texture, scale_mode(settings_current.smooth));
    SDL_RenderCopyF(display_renderer, texture, &source, places[i]);
  }
}

}  // namespace

// ---- The layout ----

bool display_panels_show(const SettingsRecord& s) { return s.side_panels != 0 && s.rotate == 0; }

void display_logical_size(const SettingsRecord& s, int* width, int* height) {
  int w = display_picture_width, h = display_picture_height;
  if (s.rotate != 0) {
    w = display_picture_height;
    h = display_picture_width;
  } else if (s.side_panels != 0) {
    w = panels_logical_width;
  }
  if (width) *width = w;
  if (height) *height = h;
}

void display_window_size(const SettingsRecord& s, int display_index, int* width, int* height) {
  int w = 0, h = 0;
  display_logical_size(s, &w, &h);
  int scale = std::max(s.scale, 1);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display_index, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    while (scale > 1 && (w * scale > usable.w || h * scale > usable.h)) scale--;
  }
  *width = w * scale;
  *height = h * scale;
}

void display_size_window(SDL_Window* window, const SettingsRecord& s, int display_index) {
  int w = 0, h = 0;
  display_logical_size(s, &w, &h);
  SDL_SetWindowMinimumSize(window, w, h);
  display_window_size(s, display_index, &w, &h);
  SDL_SetWindowSize(window, w, h);
}

int display_compute_panel_width(const SettingsRecord& s, int w, int h, int stored) {
  if (!display_panels_show(s)) return stored;
  if (s.scaling == scaling_stretch) return display_panel_width_min;
  float scale = std::min(static_cast<float>(w) / panels_logical_width,
                         static_cast<float>(h) / display_picture_height);
  if (s.scaling == scaling_integer && scale >= 1.0f) scale = std::floor(scale);
  if (scale <= 0.0f) return display_panel_width_min;
  int t = static_cast<int>(static_cast<float>(w) / scale);
  t = (t - display_picture_width) / 2;
  return std::clamp(t - panel_gap, display_panel_width_min, display_panel_width_max);
}

DisplayLayout display_layout(const SettingsRecord& s, int w, int h, int pw) {
  DisplayLayout l{};
  l.panels = display_panels_show(s);
  l.panel_width = pw;
  const bool rotated = s.rotate != 0;
  const int lw = l.panels ? 2 * pw + display_panel_texture_width
                          : (rotated ? display_picture_height : display_picture_width);
  const int lh = rotated ? display_picture_width : display_picture_height;
  float sx = static_cast<float>(w) / lw;
  float sy = static_cast<float>(h) / lh;
  if (s.scaling != scaling_stretch) {
    float m = std::min(sx, sy);
    if (s.scaling == scaling_integer && m >= 1.0f) m = std::floor(m);
    sx = sy = m;
  }
  float x0 = (w - lw * sx) / 2;
  float y0 = (h - lh * sy) / 2;
  if (s.scaling == scaling_integer) {
    x0 = std::trunc(x0);
    y0 = std::trunc(y0);
  }
  l.sx = sx;
  l.sy = sy;
  float cw = lw * sx, ch = lh * sy;
  if (l.panels) {
    const float panel_w = pw * sx;
    l.left_panel = SDL_FRect{x0, y0, panel_w, panel_height * sy};
    l.right_panel = SDL_FRect{x0 + lw * sx - panel_w, y0, panel_w, panel_height * sy};
    x0 += (pw + panel_gap) * sx;
    cw = display_picture_width * sx;
    ch = display_picture_height * sy;
  }
  l.cx = x0 + cw / 2;
  l.cy = y0 + ch / 2;
  // The rectangle is in the texture's upright orientation; turned, its sides swap.
  const float rw = rotated ? ch : cw;
  const float rh = rotated ? cw : ch;
  l.picture = SDL_FRect{l.cx - rw / 2, l.cy - rh / 2, rw, rh};
  l.angle = s.rotate == rotate_right ? 90.0 : s.rotate == rotate_left ? 270.0 : 0.0;
  return l;
}

int display_scanline_bars(const DisplayLayout& l, SDL_FRect bars[display_picture_width]) {
  const SDL_FRect& r = l.picture;
  const float m = r.w / display_picture_width;
  if (!(m >= 2.0f)) return 0;
  for (int i = 0; i < display_picture_width; ++i) {
    float x1 = r.x + i * m + m / 2, y1 = r.y;
    float x2 = r.x + (i + 1) * m, y2 = r.y + r.h;
    if (l.angle == 90.0 || l.angle == 270.0) {
      const float sign = l.angle == 90.0 ? 1.0f : -1.0f;
      const float ax = l.cx - sign * (y1 - l.cy), ay = l.cy + sign * (x1 - l.cx);
      const float bx = l.cx - sign * (y2 - l.cy), by = l.cy + sign * (x2 - l.cx);
      x1 = ax;
      y1 = ay;
      x2 = bx;
      y2 = by;
    }
    bars[i] = SDL_FRect{std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
  }
  return display_picture_width;
}

u8 display_scanline_alpha(int scanlines) {
  switch (scanlines) {
    case 1: return 70;
    case 2: return 120;
    case 3: return 170;
    default: return 0;
  }
}

int display_panel_width() { return panel_width; }

// ---- The board picture ----

void display_render_board_picture() {
  PartTimer t(fps_part_draw);
  const SettingsRecord& s = settings_current;
  if (s.filter_layers && scaler_filter_works_by_layer(s.filter) && s.crt == 0) {
    display_render_board_layers(video_buffers.frame, video_buffers.picture);
  } else {
    video_compose_frame(video_buffers.frame);
    video_rotate_frame(video_buffers.frame, video_buffers.picture);
    display_forget_layers();
  }
}

// ---- Textures ----

Uint32 display_texture_format() {
  SDL_RendererInfo info;
  if (display_renderer != nullptr && SDL_GetRendererInfo(display_renderer, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    SDL_Window* window = SDL_RenderGetWindow(display_renderer);
    const SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface != nullptr && surface->format->format == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_RGB888;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

bool display_make_textures() {
  const Uint32 format = display_texture_format();
  if (display_game_texture != nullptr) SDL_DestroyTexture(display_game_texture);
  display_game_texture = SDL_CreateTexture(display_renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                           display_picture_width, display_picture_height);
  for (SDL_Texture*& t : display_panel_textures) {
    if (t != nullptr) SDL_DestroyTexture(t);
    t = SDL_CreateTexture(display_renderer, format, SDL_TEXTUREACCESS_STREAMING,
                          display_panel_texture_width, panel_height);
  }
  return display_game_texture != nullptr && display_panel_textures[0] != nullptr &&
         display_panel_textures[1] != nullptr;
}

SDL_Texture* display_filtered_texture(const u32* picture, float drawn_width) {
  SettingsRecord& s = settings_current;
  const int n = scaler_filter_factor(s.filter);
  if (n <= 1) return nullptr;
  const int fw = display_picture_width * n, fh = display_picture_height * n;
  if (n != filtered.factor) {
    drop_filtered();
    filtered.buffer = static_cast<u32*>(std::malloc(sizeof(u32) * fw * fh));
    const char* error = nullptr;
    if (!filtered.buffer) {
      error = "no memory";
    } else {
      filtered.texture = SDL_CreateTexture(display_renderer, display_texture_format(),
                                           SDL_TEXTUREACCESS_STREAMING, fw, fh);
      if (!filtered.texture) error = SDL_GetError();
    }
    if (error) {
      std::fprintf(stderr, "filter %s: %s\n", scaler_filter_ini_name(s.filter), error);
      drop_filtered();
      s.filter = 0;
      return nullptr;
    }
    filtered.factor = n;
  }
  {
    PartTimer t(fps_part_filter);
    if (!(s.filter_layers &&
          scaler_filter_by_layers(s.filter, picture, video_buffers.picture, filtered.buffer))) {
      scaler_filter_picture(s.filter, picture, display_picture_width, display_picture_height,
                            filtered.buffer);
    }
  }
  {
    PartTimer t(fps_part_upload);
    SDL_UpdateTexture(filtered.texture, nullptr, filtered.buffer, fw * static_cast<int>(sizeof(u32)));
  }
  const bool linear = s.smooth || drawn_width < fw - 0.5f;
  SDL_SetTextureScaleMode(filtered.texture, scale_mode(linear));
  return filtered.texture;
}

bool display_draw_card_panels(const SDL_FRect& left, const SDL_FRect& right, float scale) {
  const int k = std::clamp(static_cast<int>(scale + 0.5f), 2, 5);
  const int full_w = display_panel_texture_width * k, full_h = panel_height * k;
  if (k != cards.scale || !cards.buffers[0] || !cards.buffers[1] || !cards.textures[0] ||
      !cards.textures[1]) {
    drop_cards();
    for (int i = 0; i < 2; ++i) {
      cards.buffers[i] = static_cast<u32*>(std::calloc(static_cast<std::size_t>(full_w) * full_h, sizeof(u32)));
      cards.textures[i] = SDL_CreateTexture(display_renderer, display_texture_format(),
                                            SDL_TEXTUREACCESS_STREAMING, full_w, full_h);
      if (!cards.buffers[i] || !cards.textures[i]) {
        drop_cards();
        return false;
      }
    }
    cards.scale = k;
    cards_force_redraw();
  }
  const int pw = panel_width;
  const int w = pw * k, h = full_h;
  PanelDirtyRects changed{};
  cards_draw_panels(cards.buffers[0], cards.buffers[1], pw, k, &changed);
  const char* title = nullptr;
  const char* help = nullptr;
  if (menu_get_help(&title, &help) && title && help) {
    cards_draw_help(cards.buffers[1], pw, k, title, help);
    changed.count[1] = 1;
    changed.rects[1][0] = PanelDirtyRect{0, 0, w, h};
  }
  upload_card_rects(cards.textures[0], cards.buffers[0], w, h, changed.rects[0], changed.count[0]);
  upload_card_rects(cards.textures[1], cards.buffers[1], w, h, changed.rects[1], changed.count[1]);
  const SDL_Rect source{0, 0, w, h};
  const SDL_FRect* places[2] = {&left, &right};
  for (int i = 0; i < 2; ++i) {
    SDL_SetTextureScaleMode(cards.textures[i], SDL_ScaleModeLinear);
    SDL_RenderCopyF(display_renderer, cards.textures[i], &source, places[i]);
  }
  return true;
}

// ---- Presentation ----

namespace {

// Where the picture that display_open_picture gave out lives.
enum class OpenPicture { none, in_texture, in_buffer };
OpenPicture open_picture = OpenPicture::none;
u32 open_buffer[display_picture_width * display_picture_height];

// Everything of a present after the game texture holds the picture. picture is
// what the filter and the CRT look read; null when the game texture alone is drawn.
void present_uploaded(const u32* picture) {
  const SettingsRecord& s = settings_current;
  SDL_Renderer* r = display_renderer;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0) w = h = 0;

  panel_width = display_compute_panel_width(s, w, h, panel_width);
  const DisplayLayout layout = display_layout(s, w, h, panel_width);

  if (layout.panels) {
    const bool cards_drawn = s.side_panels == side_panels_gadgets &&
                             display_draw_card_panels(layout.left_panel, layout.right_panel, layout.sy);
    if (!cards_drawn) draw_classic_panels(layout);
  }

  const bool crt_drawn =
      picture != nullptr && s.crt != 0 && crtlook_draw(r, picture, layout.picture, layout.angle, s.crt);
  if (!crt_drawn) {
    SDL_Texture* texture = picture != nullptr ? display_filtered_texture(picture, layout.picture.w) : nullptr;
    if (!texture) texture = display_game_texture;
    if (texture) SDL_RenderCopyExF(r, texture, nullptr, &layout.picture, layout.angle, nullptr, SDL_FLIP_NONE);
    SDL_FRect bars[display_picture_width];
    const u8 alpha = display_scanline_alpha(s.scanlines);
    if (alpha != 0 && display_scanline_bars(layout, bars) == display_picture_width) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, 0, 0, 0, alpha);
      SDL_RenderFillRectsF(r, bars, display_picture_width);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    }
  }
  const u64 start = SDL_GetPerformanceCounter();
  SDL_RenderPresent(r);
  last_present_ticks = SDL_GetPerformanceCounter() - start;
  fps_meter_add(fps_part_present, last_present_ticks);
}

}  // namespace

void display_present(const u32* picture) {
  if (!display_renderer) return;
  PartTimer whole(fps_part_show);
  if (display_game_texture) {
    PartTimer t(fps_part_upload);
    SDL_UpdateTexture(display_game_texture, nullptr, picture,
                      display_picture_width * static_cast<int>(sizeof(u32)));
  }
  present_uploaded(picture);
}

u32* display_open_picture(const u32* picture) {
  PartTimer whole(fps_part_show);
  PartTimer t(fps_part_upload);
  const SettingsRecord& s = settings_current;
  const int row_bytes = display_picture_width * static_cast<int>(sizeof(u32));
  // The filter and the CRT look read the picture from memory: it is kept there for them.
  const bool read_back = s.crt != 0 || scaler_filter_factor(s.filter) > 1;
  void* pixels = nullptr;
  int pitch = 0;
  if (!read_back && display_renderer && display_game_texture &&
      SDL_LockTexture(display_game_texture, nullptr, &pixels, &pitch) == 0) {
    if (pitch == row_bytes) {
      std::memcpy(pixels, picture, sizeof open_buffer);
      open_picture = OpenPicture::in_texture;
      return static_cast<u32*>(pixels);
    }
    SDL_UnlockTexture(display_game_texture);  // rows of another length: the buffer serves
  }
  std::memcpy(open_buffer, picture, sizeof open_buffer);
  open_picture = OpenPicture::in_buffer;
  return open_buffer;
}

void display_present_open_picture() {
  const OpenPicture open = open_picture;
  open_picture = OpenPicture::none;
  if (open == OpenPicture::in_buffer) {
    display_present(open_buffer);
  } else if (open == OpenPicture::in_texture && display_renderer) {
    PartTimer whole(fps_part_show);
    {
      PartTimer t(fps_part_upload);
      SDL_UnlockTexture(display_game_texture);
    }
    present_uploaded(nullptr);
  }
}

u64 display_last_present_ticks() { return last_present_ticks; }

void display_apply_fullscreen() {
  SDL_Window* window = display_window;
  if (!window) return;
  const bool exclusive = settings_current.fullscreen_type == 1;
  const Uint32 wanted = exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
  const Uint32 kind = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (kind == wanted) return;
  if (kind != 0) SDL_SetWindowFullscreen(window, 0);
  if (exclusive) {
    const int index = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode;
    if (index >= 0 && SDL_GetDesktopDisplayMode(index, &mode) == 0) SDL_SetWindowDisplayMode(window, &mode);
  }
  SDL_SetWindowFullscreen(window, wanted);
}

void display_forget_textures() {
  drop_filtered();
  drop_cards();
}

void display_shutdown() {
  drop_filtered();
  drop_cards();
  crtlook_release();  // its textures belong to the renderer that goes next
}
