// The first-run window: asks the user to drop the ROM set onto it, shows what
// is missing, and extracts the game data. Draws with SDL's renderer only, in a
// 5 x 7 pixel font of its own.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "board/game_data.h"
#include "board/types.h"

// The window's services for romset_configure_game_data.
RomSetWindow romset_first_run_window();

bool romset_window_one_set(const char* data_path, const char* reason, bool* saved, i32 version);
bool romset_window_us_then_japanese(const char* us_data_path, const char* jp_data_path, const char* reason,
                                    bool* us_saved, bool* jp_saved);
// True once a set was read (the data loaded); false when the window was
// closed or could not be opened. The path read is put in read_from (when
// given) on success.
bool romset_window_run(const char* data_path, const char* reason, bool* saved, i32 version,
                       std::string* read_from = nullptr);

// The window's message after the last read failed with error (null: the read
// before the window, worth a message only when it met a damaged zip or found
// some chips): a zip damaged or cut short, the missing-chips text, or that it is
// no set. False when there is nothing to say.
bool romset_window_read_failure_text(ErrorText error, char* out, u64 size, i32 version);

// A set named by --rom that cannot be used beside the data extracted before
// (romset_data_beside_rom; not where something could not be read): the
// message with its last line, its advice, given over to the reason, which
// says that a start without --rom takes that data. Else the message.
std::string romset_window_with_data_beside(const char* message, const char* reason);

// A message line holds 50 characters at scale 2 (608 pixels), and the window
// has room for 4 of them 24 pixels apart between its own texts and the way out
// at its foot, or for 5 at 20 pixels.
inline constexpr u32 romset_window_line_characters = 50;
inline constexpr u32 romset_window_message_rows = 5;
// A text wrapped at blanks to the window's width (a word longer than a line broken).
std::vector<std::string> romset_window_wrap(const std::string& text);
// A text cut to a line's width at its start, where a path's least telling
// part is ("..." and its end).
std::string romset_window_fit_keeping_end(const std::string& text);
struct RomSetWindowLine {
  std::string text;
  int y;
  u32 colour;
};
// A message as the window lays it out: its lines wrapped to the window's width,
// each with its place and colour, so that every message shows whole.
std::vector<RomSetWindowLine> romset_window_message_lines(const char* message, u32 colour);

// Colours of the window, 0xRRGGBB.
inline constexpr u32 romset_window_white = 0xF0F0F0;
inline constexpr u32 romset_window_grey = 0x9090A8;
inline constexpr u32 romset_window_green = 0x60E070;
inline constexpr u32 romset_window_red = 0xFF4848;

// What the window shows: the version asked for and whether it is offering
// the Japanese set after the US one, with the folder, in full, where that
// offer looks for it.
void romset_window_set_stage(i32 version, bool japanese_stage, const std::string& folder = "");
// Draws and presents one picture; message and reason may be null.
void romset_window_draw(SDL_Renderer* renderer, const char* message, u32 colour, const char* reason);
// Draws the text centred in 640 pixels at y, with pixels of side scale.
void romset_window_draw_text(SDL_Renderer* renderer, int y, const char* text, int scale, u32 colour);
// The same, cut with "..." to fit 608 pixels.
void romset_window_draw_text_fitted(SDL_Renderer* renderer, int y, const char* text, int scale, u32 colour);
void romset_window_set_icon(SDL_Window* window);
// True when the font has a glyph for c (lower case drawn as upper case).
bool romset_window_has_glyph(char c);
