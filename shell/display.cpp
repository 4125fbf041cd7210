#include "shell/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/video.h"
#include "frontend/frontend.h"
#include "platform/text.h"
#include "shell/crt_look.h"
#include "shell/fps_meter.h"
#include "shell/layer_filter.h"
#include "shell/scalers.h"
#include "shell/settings.h"

SDL_Window* display_window = nullptr;
SDL_Renderer* display_renderer = nullptr;
SDL_Texture* display_game_texture = nullptr;
SDL_Texture* display_panel_textures[2] = {nullptr, nullptr};
bool display_software_shortcuts = true;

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

// The classic panels' pixels, rows packed at the panel width: drawn into one
// generation while the other holds what the panel textures hold, so that only
// the rows that changed are uploaded.
u32 panel_buffers[2][2][panel_pixels];  // generation, side
int panel_generation = 0;               // the one drawn last
int panel_known_width[2] = {0, 0};      // the width the textures hold; 0 nothing known
SDL_Texture* panel_known_texture[2] = {nullptr, nullptr};
// What the panel textures were last drawn from; size 0: nothing known.
u8 panel_inputs[2][panel_classic_inputs_max];
std::size_t panel_inputs_size[2] = {0, 0};
int panel_inputs_generation = 0;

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

// ---- The software renderer's shortcuts ----
//
// SDL's software renderer draws into the window's surface, every pixel by the
// CPU. Two shortcuts there leave each pixel of the window as the general way
// draws it: a side panel is scaled into a texture of its size on the screen
// only when it changed, and copied from there unscaled; and when the copies
// leave little of the output uncovered (the gaps beside the panels), only that
// is cleared, after them. SDL fills part-rows several times slower a pixel
// than a whole output, so a larger uncovered share is cleared whole, first.
// The renderer cuts a rectangle's position and size to whole pixels, and so
// do the shortcuts.

// A side panel as last scaled: from which texture and source rectangle, at
// which size and scale mode; current until its texture is uploaded again.
struct ScaledPanel {
  SDL_Texture* target;
  SDL_Texture* texture;
  SDL_Rect source;
  SDL_ScaleMode mode;
  bool current;
};
ScaledPanel scaled_panels[2];

// The present being drawn: whether the shortcuts apply and the uncovered part
// is cleared after the copies, the output's size and the rectangles the
// copies covered.
struct SoftwareFrame {
  bool on;
  bool clear_after;
  int w, h;
  int covered_count;
  SDL_Rect covered[3];
};
SoftwareFrame software;

void drop_scaled_panels() {
  for (ScaledPanel& p : scaled_panels) {
    if (p.target) SDL_DestroyTexture(p.target);
    p = ScaledPanel{};
  }
}

SDL_Rect whole_pixels(const SDL_FRect& r) {
  return SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

void note_covered(const SDL_Rect& r) {
  const SDL_Rect output{0, 0, software.w, software.h};
  SDL_Rect inside;
  if (software.covered_count < 3 && SDL_IntersectRect(&r, &output, &inside))
    software.covered[software.covered_count++] = inside;
}

// A copy of texture (whole when source is null) to place, noted as covered.
void copy_covering(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& place) {
  if (SDL_RenderCopyF(display_renderer, texture, source, &place) == 0 && software.on)
    note_covered(whole_pixels(place));
}

// A side panel's copy: with the shortcuts, through its scaled texture.
void copy_panel(int side, SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& place) {
  const SDL_Rect at = whole_pixels(place);
  const bool inside = at.x >= 0 && at.y >= 0 && at.w > 0 && at.h > 0 && at.x + at.w <= software.w &&
                      at.y + at.h <= software.h;
  if (!software.on || !inside) {
    copy_covering(texture, &source, place);
    return;
  }
  SDL_Renderer* r = display_renderer;
  ScaledPanel& p = scaled_panels[side];
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(texture, &mode);
  int tw = 0, th = 0;
  if (p.target) SDL_QueryTexture(p.target, nullptr, nullptr, &tw, &th);
  if (!p.target || tw != at.w || th != at.h) {
    if (p.target) SDL_DestroyTexture(p.target);
    p = ScaledPanel{};
    p.target = SDL_CreateTexture(r, display_texture_format(), SDL_TEXTUREACCESS_TARGET, at.w, at.h);
    if (!p.target) {
      copy_covering(texture, &source, place);
      return;
    }
  }
  if (!p.current || p.texture != texture || !SDL_RectEquals(&p.source, &source) || p.mode != mode) {
    p.current = false;
    if (SDL_SetRenderTarget(r, p.target) != 0) {
      copy_covering(texture, &source, place);
      return;
    }
    const bool scaled = SDL_RenderCopy(r, texture, &source, nullptr) == 0;
    SDL_SetRenderTarget(r, nullptr);
    if (!scaled) {
      copy_covering(texture, &source, place);
      return;
    }
    p.texture = texture;
    p.source = source;
    p.mode = mode;
    p.current = true;
  }
  if (SDL_RenderCopy(r, p.target, nullptr, &at) == 0) note_covered(at);
}

// Fills black what no copy covered: each band of rows between the covered
// rectangles' edges, between the covered spans.
void clear_uncovered() {
  const int n = software.covered_count;
  int ys[2 + 2 * 3] = {0, software.h};
  int ny = 2;
  for (int i = 0; i < n; ++i) {
    ys[ny++] = software.covered[i].y;
    ys[ny++] = software.covered[i].y + software.covered[i].h;
  }
  std::sort(ys, ys + ny);
  ny = static_cast<int>(std::unique(ys, ys + ny) - ys);
  SDL_Rect fills[(2 + 2 * 3) * 4];
  int nf = 0;
  for (int b = 0; b + 1 < ny; ++b) {
    const int y0 = ys[b], y1 = ys[b + 1];
    SDL_Rect spans[3];
    int ns = 0;
    for (int i = 0; i < n; ++i) {
      const SDL_Rect& c = software.covered[i];
      if (c.y > y0 || c.y + c.h < y1) continue;
      int k = ns++;  // kept in order of x
      for (; k > 0 && spans[k - 1].x > c.x; --k) spans[k] = spans[k - 1];
      spans[k] = c;
    }
    int x = 0;
    for (int i = 0; i <= ns; ++i) {
      const int end = i < ns ? spans[i].x : software.w;
      if (end > x) fills[nf++] = SDL_Rect{x, y0, end - x, y1 - y0};
      if (i < ns) x = std::max(x, spans[i].x + spans[i].w);
    }
  }
  SDL_SetRenderDrawColor(display_renderer, 0, 0, 0, 255);
  if (nf > 0) SDL_RenderFillRects(display_renderer, fills, nf);
}

// Whether the layout's copies leave at most a sixteenth of the output uncovered.
bool little_uncovered(const DisplayLayout& layout, int w, int h) {
  const SDL_Rect output{0, 0, w, h};
  const SDL_Rect places[3] = {whole_pixels(layout.picture), whole_pixels(layout.left_panel),
                              whole_pixels(layout.right_panel)};
  i64 covered = 0;
  for (int i = 0; i < (layout.panels ? 3 : 1); ++i) {
    SDL_Rect inside;
    if (SDL_IntersectRect(&places[i], &output, &inside)) covered += i64{inside.w} * inside.h;
  }
  const i64 all = i64{w} * h;
  return 16 * (all - covered) <= all;
}

// Forgets what the panel textures hold and their scaled copies.
void forget_panels() {
  panel_known_width[0] = panel_known_width[1] = 0;
  panel_inputs_size[0] = panel_inputs_size[1] = 0;
  drop_scaled_panels();
}

void drop_cards() {
  drop_scaled_panels();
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

// The rows first..last (inclusive) in which two panels of width pw differ;
// false when none does.
bool changed_rows(const u32* now, const u32* before, int pw, int* first, int* last) {
  const std::size_t row = static_cast<std::size_t>(pw) * sizeof(u32);
  int a = 0, b = panel_height - 1;
  while (a <= b && std::memcmp(now + a * pw, before + a * pw, row) == 0) ++a;
  if (a > b) return false;
  while (std::memcmp(now + b * pw, before + b * pw, row) == 0) --b;
  *first = a;
  *last = b;
  return true;
}

void draw_classic_panels(const DisplayLayout& layout) {
  const int pw = layout.panel_width;
  const char* title = nullptr;
  const char* help = nullptr;
  const bool with_help = menu_get_help(&title, &help) && title && help;
  // The panels are drawn again only when what they show has changed.
  const int ig = panel_inputs_generation ^ 1;
  panel_inputs_size[ig] = panel_classic_inputs(panel_inputs[ig], sizeof panel_inputs[ig], pw,
                                               with_help ? title : nullptr, with_help ? help : nullptr);
  bool unchanged = panel_inputs_size[ig] != 0 && panel_inputs_size[ig] == panel_inputs_size[ig ^ 1] &&
                   std::memcmp(panel_inputs[ig], panel_inputs[ig ^ 1], panel_inputs_size[ig]) == 0;
  for (int i = 0; i < 2; ++i)
    unchanged = unchanged && panel_known_width[i] == pw && panel_known_texture[i] == display_panel_textures[i];
  panel_inputs_generation = ig;
  const int g = unchanged ? panel_generation : panel_generation ^ 1;
  u32* const drawn[2] = {panel_buffers[g][0], panel_buffers[g][1]};
  if (!unchanged) {
    panel_draw_classic(drawn[0], drawn[1], pw);
    if (with_help) panel_draw_classic_help(drawn[1], pw, title, help);
  }
  panel_generation = g;
  const SDL_Rect source{0, 0, pw, panel_height};
  const SDL_FRect* places[2] = {&layout.left_panel, &layout.right_panel};
  for (int i = 0; i < 2; ++i) {
    SDL_Texture* texture = display_panel_textures[i];
    if (!texture) continue;
    if (unchanged) {
      SDL_SetTextureScaleMode(texture, scale_mode(settings_current.smooth));
      copy_panel(i, texture, source, *places[i]);
      continue;
    }
    // Only the rows that differ from what the texture holds are uploaded.
    int first = 0, last = panel_height - 1;
    const bool known = panel_known_width[i] == pw && panel_known_texture[i] == texture;
    if (!known || changed_rows(drawn[i], panel_buffers[g ^ 1][i], pw, &first, &last)) {
      PartTimer t(fps_part_upload);
      const SDL_Rect rows{0, first, pw, last - first + 1};
      SDL_UpdateTexture(texture, &rows, drawn[i] + first * pw, pw * static_cast<int>(sizeof(u32)));
      scaled_panels[i].current = false;
    }
    panel_known_width[i] = pw;
    panel_known_texture[i] = texture;
    SDL_SetTextureScaleMode(texture, scale_mode(settings_current.smooth));
    copy_panel(i, texture, source, *places[i]);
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

namespace {

// The scale a window opens at on a display, and the display's usable size
// (0 x 0 when SDL does not give it).
int fitting_scale(const SettingsRecord& s, int display_index, SDL_Rect* usable) {
  int w = 0, h = 0;
  display_logical_size(s, &w, &h);
  int scale = std::max(s.scale, 1);
  *usable = SDL_Rect{};
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(display_index, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    while (scale > 1 && (w * scale > bounds.w || h * scale > bounds.h)) scale--;
    *usable = bounds;
  }
  return scale;
}

}  // namespace

void display_window_size(const SettingsRecord& s, int display_index, int* width, int* height) {
  int w = 0, h = 0;
  display_logical_size(s, &w, &h);
  SDL_Rect usable;
  const int scale = fitting_scale(s, display_index, &usable);
  *width = w * scale;
  *height = h * scale;
}

std::string display_window_size_notice(const SettingsRecord& s, int display_index) {
  SDL_Rect usable;
  const int scale = fitting_scale(s, display_index, &usable);
  if (scale >= s.scale) return "";
  int w = 0, h = 0;
  display_logical_size(s, &w, &h);
  return platform_format("the window opens at %d times the game's size (%dx%d), the largest that fits the display's %dx%d",
                         scale, w * scale, h * scale, usable.w, usable.h);
}

std::string display_monitor_notice(i32 monitor_setting, int shown) {
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(shown, &bounds);
  const char* name = SDL_GetDisplayName(shown);
  std::string told = platform_format("the window opens on monitor %d of %d (%s, %dx%d)", shown + 1,
                                     SDL_GetNumVideoDisplays(), name != nullptr ? platform_printable(name).c_str() : "?",
                                     bounds.w, bounds.h);
  if (monitor_setting > SDL_GetNumVideoDisplays())
    told += platform_format(": there is no monitor %d", monitor_setting);
  else if (monitor_setting > 0 && monitor_setting != shown + 1)
    told += platform_format(", not %d", monitor_setting);
  else if (shown == 0)
    told += ", the main one";
  return told;
}

namespace {

// The size the program last gave the window, and the scale and rotation it
// was worked out for: a window of another size was sized by its user.
struct SizedFor {
  int w = 0, h = 0, scale = 0, rotate = -1;
};
SizedFor sized_for;

}  // namespace

void display_size_window(SDL_Window* window, const SettingsRecord& s, int display_index) {
  int w = 0, h = 0;
  display_logical_size(s, &w, &h);
  SDL_SetWindowMinimumSize(window, w, h);
  display_window_size(s, display_index, &w, &h);
  SDL_SetWindowSize(window, w, h);
  sized_for = SizedFor{w, h, s.scale, s.rotate};
}

SDL_Point display_place_about_centre(int x, int y, int old_w, int old_h, int w, int h, const SDL_Rect& usable) {
  SDL_Point p{x + (old_w - w) / 2, y + (old_h - h) / 2};
  if (usable.w > 0 && usable.h > 0) {
    p.x = std::max(usable.x, std::min(p.x, usable.x + usable.w - w));
    p.y = std::max(usable.y, std::min(p.y, usable.y + usable.h - h));
  }
  return p;
}

void display_resize_window_about_centre(SDL_Window* window, const SettingsRecord& s, int display_index) {
  int x = 0, y = 0, old_w = 0, old_h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &old_w, &old_h);
  int w = 0, h = 0;
  if (sized_for.scale == s.scale && sized_for.rotate == s.rotate && (old_w != sized_for.w || old_h != sized_for.h)) {
    // The user's size stands while the scale and the rotation do (side panels
    // on or off), grown only to the new minimum.
    display_logical_size(s, &w, &h);
    SDL_SetWindowMinimumSize(window, w, h);
    w = std::max(w, old_w);
    h = std::max(h, old_h);
    if (w != old_w || h != old_h) SDL_SetWindowSize(window, w, h);
  } else {
    display_size_window(window, s, display_index);
    display_window_size(s, display_index, &w, &h);
  }
  if (w == old_w && h == old_h) return;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display_index, &usable) != 0) usable = SDL_Rect{};
  const SDL_Point p = display_place_about_centre(x, y, old_w, old_h, w, h, usable);
  SDL_SetWindowPosition(window, p.x, p.y);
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
    video_compose_picture(video_buffers.frame, video_buffers.picture);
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

SDL_Renderer* display_create_renderer(SDL_Window* window, bool software) {
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
  return r != nullptr ? r : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool display_make_textures() {
  forget_panels();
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
  const SDL_Rect source{0, 0, w, h};
  const SDL_FRect* places[2] = {&left, &right};
  for (int i = 0; i < 2; ++i) {
    upload_card_rects(cards.textures[i], cards.buffers[i], w, h, changed.rects[i], changed.count[i]);
    if (changed.count[i] > 0) scaled_panels[i].current = false;
    SDL_SetTextureScaleMode(cards.textures[i], SDL_ScaleModeLinear);
    copy_panel(i, cards.textures[i], source, *places[i]);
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
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0) w = h = 0;

  panel_width = display_compute_panel_width(s, w, h, panel_width);
  const DisplayLayout layout = display_layout(s, w, h, panel_width);

  // The shortcuts need copies that cover whole pixel rectangles: no turn, no CRT look.
  SDL_RendererInfo info;
  software = SoftwareFrame{};
  software.on = display_software_shortcuts && layout.angle == 0.0 && s.crt == 0 &&
                SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  software.clear_after = software.on && little_uncovered(layout, w, h);
  software.w = w;
  software.h = h;
  if (!software.clear_after) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }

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
    if (texture && software.on) copy_covering(texture, nullptr, layout.picture);
    else if (texture) SDL_RenderCopyExF(r, texture, nullptr, &layout.picture, layout.angle, nullptr, SDL_FLIP_NONE);
    if (software.clear_after) clear_uncovered();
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

namespace {

// The window's place and size before it entered full screen, given back when it leaves.
struct WindowedPlace {
  bool kept = false;
  int x = 0, y = 0, w = 0, h = 0;
};
WindowedPlace windowed_place;

}  // namespace

void display_apply_fullscreen() {
  SDL_Window* window = display_window;
  if (!window) return;
  const bool exclusive = settings_current.fullscreen_type == 1;
  const Uint32 wanted = exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
  const Uint32 kind = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (kind == wanted) return;
  if (kind != 0) {
    SDL_SetWindowFullscreen(window, 0);
  } else {
    // SDL takes the window to have the display's size as soon as it asks for
    // full screen, and leaves the change to the window manager; without one
    // the window keeps its size and the picture is laid out for a larger one,
    // cut at the window's edges. So the window is first made the display's
    // size itself (SDL reads back the size it then has).
    windowed_place.kept = true;
    SDL_GetWindowPosition(window, &windowed_place.x, &windowed_place.y);
    SDL_GetWindowSize(window, &windowed_place.w, &windowed_place.h);
    SDL_Rect bounds;
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index >= 0 && SDL_GetDisplayBounds(index, &bounds) == 0) {
      SDL_SetWindowPosition(window, bounds.x, bounds.y);
      SDL_SetWindowSize(window, bounds.w, bounds.h);
    }
  }
  if (exclusive) {
    const int index = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode;
    if (index >= 0 && SDL_GetDesktopDisplayMode(index, &mode) == 0) SDL_SetWindowDisplayMode(window, &mode);
  }
  SDL_SetWindowFullscreen(window, wanted);
}

void display_leave_fullscreen() {
  SDL_Window* window = display_window;
  if (!window) return;
  const bool was_full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, 0);
  if (!was_full) return;
  // SDL keeps the full screen's size until the window manager tells it of
  // another; set here, the window's size is its own again, with or without one.
  if (windowed_place.kept) {
    SDL_SetWindowSize(window, windowed_place.w, windowed_place.h);
    SDL_SetWindowPosition(window, windowed_place.x, windowed_place.y);
  } else {
    const int shown = SDL_GetWindowDisplayIndex(window);
    display_size_window(window, settings_current, shown < 0 ? 0 : shown);
  }
  windowed_place.kept = false;
}

void display_forget_textures() {
  drop_filtered();
  drop_cards();
  forget_panels();
}

void display_shutdown() {
  drop_filtered();
  drop_cards();
  forget_panels();
  crtlook_release();  // its textures belong to the renderer that goes next
}
