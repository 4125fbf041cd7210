// The picture path: the board picture, the textures, the layout of the
// picture and the side panels in the renderer's output, and the presentation.
//
// Pictures are 240 x 320 ARGB8888 words, rows top to bottom (the board's
// 320 x 240 frame turned). Main thread only.
#pragma once
#include <SDL.h>

#include <string>

#include "board/types.h"

struct SettingsRecord;

inline constexpr int display_picture_width = 240;
inline constexpr int display_picture_height = 320;
inline constexpr int display_panel_texture_width = 256;
inline constexpr int display_panel_width_min = 120;
inline constexpr int display_panel_width_max = 256;

// The window, renderer and textures the picture path draws with; made by the
// main program at start-up (game texture 240 x 320 and the two panel textures
// 256 x 320, all streaming, in display_texture_format()) and set here. The
// picture path never destroys them.
extern SDL_Window* display_window;
extern SDL_Renderer* display_renderer;
extern SDL_Texture* display_game_texture;
extern SDL_Texture* display_panel_textures[2];  // left, right

// The pixel format of the picture path's streaming textures for the renderer
// in use. Our pixels are 0x00RRGGBB words, which read alike as ARGB8888 and as
// RGB888 (the top byte unused). SDL's software renderer draws into the window's
// surface and copies a texture of the surface's own format row by row, but one
// of any other format pixel by pixel at several times the cost: when it draws
// into an RGB888 surface the textures are RGB888, everywhere else ARGB8888.
Uint32 display_texture_format();

// The renderer as the program makes it: an accelerated one (SDL's choice, under
// the SDL_RENDER_DRIVER hint), or SDL's software renderer when software is
// asked or the accelerated one cannot be made; null when neither can.
SDL_Renderer* display_create_renderer(SDL_Window* window, bool software);

// Makes the game texture and the two panel textures anew for display_renderer
// (any former ones destroyed); false when one cannot be made.
bool display_make_textures();

// On SDL's software renderer, a side panel is scaled only when it changed and
// only what no copy covers is cleared; the window's pixels are those of the
// general way. False draws every present the general way (for tests).
extern bool display_software_shortcuts;

// Renders the board picture for this moment into video_buffers.frame (the
// composed 320 x 240 frame) and video_buffers.picture (the plain 240 x 320
// board picture), layer by layer when the per-layer filter can use it.
// The time goes to the FPS meter's "draw".
void display_render_board_picture();

// Draws one 240 x 320 picture with the side panels, filter or CRT look and
// scanlines around it, and presents it. The whole call goes to the FPS
// meter's "show", its parts to "upload", "filter" and "present".
void display_present(const u32* picture);

// A copy of the picture for the frame loop to draw its overlays on, presented
// by display_present_open_picture: rows of 240 pixels, in the game texture
// itself when the present draws the picture from that texture alone (no
// filter, no CRT look) and the texture's rows are 240 pixels long, else in a
// buffer of the picture path, which the filter and the CRT look read. Valid
// until that present; one picture is open at a time.
u32* display_open_picture(const u32* picture);
// Presents the open picture as display_present presents a picture.
void display_present_open_picture();
// The performance-counter ticks that the last present's SDL_RenderPresent took:
// the driver's share of a host frame.
u64 display_last_present_ticks();

// Puts the window into the full-screen kind that fullscreen_type names
// (exclusive or borderless); nothing when it is already in that kind.
void display_apply_fullscreen();
// Takes the window out of full screen, back to the place and size it had
// before (the settings' size when it started in full screen).
void display_leave_fullscreen();

// The filtered texture for this present (the picture enlarged by the chosen
// filter), or null when no filter is chosen or it failed. drawn_width is the
// width the picture is drawn at, in output pixels.
SDL_Texture* display_filtered_texture(const u32* picture, float drawn_width);

// Draws the card-style side panels at the screen's resolution; false when
// they cannot be made (the classic panels are drawn instead).
bool display_draw_card_panels(const SDL_FRect& left, const SDL_FRect& right, float scale);

// The panel width in panel pixels (120 to 256), as the last present worked it
// out; 120 at start. The side panels draw at this width.
int display_panel_width();

// Drops the filtered and card textures and their buffers, so that the next
// present makes them again (after the render device was reset).
void display_forget_textures();

// Frees the filtered and card buffers and textures. At shut-down, before the
// renderer is destroyed.
void display_shutdown();

// ---- The layout, as pure functions of the output size and the settings ----

// The logical size the window is sized by (times [window] scale), with the
// panel width at its start value: 496 x 320 with side panels and no rotation,
// 320 x 240 rotated, 240 x 320 otherwise.
void display_logical_size(const SettingsRecord& settings, int* width, int* height);

// A window's size for the settings on a display: the logical size times the
// scale setting, lowered to the largest whole scale (at least 1) at which it
// fits the display's usable bounds. The logical size is the window's minimum.
void display_window_size(const SettingsRecord& settings, int display_index, int* width, int* height);
// What a window lowered so is to be told: the scale and size it opens at and
// the display's usable size; empty when it opens at the scale setting.
std::string display_window_size_notice(const SettingsRecord& settings, int display_index);
// The monitor a window opens on (shown, from 0), as it is told: its number of
// the monitors connected, its name and size, and, when the monitor setting
// (0 the main one, else its number from 1) asked for another, that there is
// none such (or, where there is, that the window is not on it).
std::string display_monitor_notice(i32 monitor_setting, int shown);
// Sizes the window so, with the logical size as its minimum.
void display_size_window(SDL_Window* window, const SettingsRecord& settings, int display_index);
// The same for a window on the screen (rotation, panels, scale changed): its
// centre stays where it was, the window kept inside the display's usable area.
// A size its user gave the window stays while the scale and the rotation do,
// grown only to the logical size.
void display_resize_window_about_centre(SDL_Window* window, const SettingsRecord& settings, int display_index);
// Where a window of size w x h goes so that its centre is the old one's
// (x, y, old_w, old_h), inside the usable area (when it fits).
SDL_Point display_place_about_centre(int x, int y, int old_w, int old_h, int w, int h, const SDL_Rect& usable);

// True when the side panels show: side_panels not off and rotate none.
bool display_panels_show(const SettingsRecord& settings);

// The panel width for an output of w x h pixels; `stored` stands when the
// panels do not show.
int display_compute_panel_width(const SettingsRecord& settings, int w, int h, int stored);

struct DisplayLayout {
  bool panels;             // the side panels show
  int panel_width;         // panel pixels
  float sx, sy;            // output pixels per logical pixel
  SDL_FRect left_panel;    // the panels' rectangles (when they show)
  SDL_FRect right_panel;
  SDL_FRect picture;       // the picture's rectangle, upright, turned about its centre
  float cx, cy;            // the picture's centre
  double angle;            // 0, 90 (rotate right) or 270 (rotate left), clockwise
};

// Lays out an output of w x h pixels with the given panel width.
DisplayLayout display_layout(const SettingsRecord& settings, int w, int h, int panel_width);

// The scanline bars of a layout: one a game column, covering its right half,
// turned with the picture. Gives 240, or 0 when a game column is drawn fewer
// than 2 output pixels wide.
int display_scanline_bars(const DisplayLayout& layout, SDL_FRect bars[display_picture_width]);

// The bars' alpha for a scanlines setting (70, 120, 170; 0 when off).
u8 display_scanline_alpha(int scanlines);
