// Message boxes; where no display can show one, the text goes to the log only.
#pragma once
#include <SDL.h>

// True for SDL's video drivers that show nothing (offscreen, dummy, evdev).
bool shell_driver_shows_nothing(const char* driver);
// flags: SDL_MESSAGEBOX_ERROR, _WARNING or _INFORMATION.
void shell_message_box(Uint32 flags, const char* title, const char* text);
// The box only: true when it was shown; nothing goes to the log.
bool shell_show_message_box(Uint32 flags, const char* title, const char* text);
