// The first-run window: asks the user to drop the ROM set onto it, shows what
// is missing, and extracts the game data. Draws with SDL's renderer only, in a
// 5 x 7 pixel font of its own.
#pragma once
#include <SDL.h>

#include "board/game_data.h"
#include "board/types.h"

// The window's services for romset_configure_game_data.
RomSetWindow romset_first_run_window();

bool romset_window_one_set(const char* data_path, const char* reason, bool* saved, i32 version);
bool romset_window_us_then_japanese(const char* us_data_path, const char* jp_data_path, const char* reason,
                                    bool* us_saved, bool* jp_saved);
// True once a set was read (the data loaded); false when the window was
// closed or could not be opened. The dropped path is copied into dropped
// (when given) on success.
bool romset_window_run(const char* data_path, const char* reason, bool* saved, i32 version, char* dropped,
                       u64 dropped_size);

// True for a file that begins as a zip but has lost its end (a download or copy
// cut short).
bool romset_zip_cut_short(const char* path);
// The window's message after a read of path failed with error (null: at the
// window's start, only a cut zip there is worth a message): the missing-chips
// text, a damaged or incomplete zip (logged), or that it is no set. False
// when there is nothing to say.
bool romset_window_read_failure_text(const char* path, ErrorText error, char* out, u64 size, i32 version);

// Colours of the window, 0xRRGGBB.
inline constexpr u32 romset_window_white = 0xF0F0F0;
inline constexpr u32 romset_window_grey = 0x9090A8;
inline constexpr u32 romset_window_green = 0x60E070;
inline constexpr u32 romset_window_red = 0xFF4848;

// What the window shows: the version asked for and whether it is offering
// the Japanese set after the US one.
void romset_window_set_stage(i32 version, bool japanese_stage);
// Draws and presents one picture; message and reason may be null.
void romset_window_draw(SDL_Renderer* renderer, const char* message, u32 colour, const char* reason);
// Draws the text centred in 640 pixels at y, with pixels of side scale.
void romset_window_draw_text(SDL_Renderer* renderer, int y, const char* text, int scale, u32 colour);
// The same, cut with "..." to fit 608 pixels.
void romset_window_draw_text_fitted(SDL_Renderer* renderer, int y, const char* text, int scale, u32 colour);
void romset_window_set_icon(SDL_Window* window);
// True when the font has a glyph for c (lower case drawn as upper case).
bool romset_window_has_glyph(char c);
