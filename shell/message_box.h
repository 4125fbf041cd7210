// Message boxes; where no display can show one, the text goes to the log only.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <string>

// True for SDL's video drivers that show nothing (offscreen, dummy, evdev).
bool shell_driver_shows_nothing(const char* driver);
// flags: SDL_MESSAGEBOX_ERROR, _WARNING or _INFORMATION.
void shell_message_box(Uint32 flags, const char* title, const char* text);
// The box only: true when it was shown; nothing goes to the log. The box runs
// in a child process, which a stop signal ends with the program.
bool shell_show_message_box(Uint32 flags, const char* title, const char* text);
// What shows the box, inside that child process: SDL's message box; tests put
// their own in (which is then run even without a display).
using ShellBoxShower = bool (*)(Uint32 flags, const char* title, const char* text);
extern ShellBoxShower shell_box_shower;
// The program whose fresh copy shows SDL's box in the child, so that the child
// never uses the display connection it inherits (set by the program's entry to
// its own file); null: SDL's box runs in the child itself.
extern const char* shell_box_program;
// The arguments the fresh copy is started with; the entry hands them to
// shell_box_call, which shows the box and gives the exit code (0: shown).
bool shell_is_box_call(int argc, char** argv);
int shell_box_call(int argc, char** argv);

// A long text made fit for a box on any screen: lines of at most width
// characters (an item a line for a list of "a; b; c"), at most max_lines of them,
// the last saying that the log has the rest.
std::string shell_box_text(const std::string& text, size_t width = 80, size_t max_lines = 16);

// A box is as wide as its longest line: every box's text is wrapped at blanks
// to the screen it shows on. SDL's box font takes some 7 pixels a character
// (8 allowed for, wide letters and all) and the box a margin around the text;
// a line never holds more than 80 characters, which reads well on any screen.
inline constexpr int shell_box_character_pixels = 8;
inline constexpr int shell_box_margin_pixels = 64;
inline constexpr size_t shell_box_widest_line = 80;
// The characters a line holds on a screen of that width in pixels (0 or
// less: not known, 80); at least 20.
size_t shell_box_columns(int screen_width);
// The text with each of its lines wrapped to shell_box_columns(screen_width).
std::string shell_box_fit_screen(const std::string& text, int screen_width);
