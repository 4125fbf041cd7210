// Events for the program under test, pushed onto SDL's queue from a thread of
// the test's own, and whether the program takes them. A probe of the tests'
// own (a user event, which every reader of the queue passes over: the frame
// loop, a first-run window) pushed and then gone from the queue says that a
// reader polls the queue, and that every event pushed before it was taken.
// Nothing here calls SDL once sdl_ending() was called (run right before the
// program quits SDL), so that no push or look meets SDL half gone.
#pragma once
#include <SDL.h>

#include <chrono>

#include "support/wait_until.h"

namespace forge {

// Whether e was pushed (not once SDL ends, nor before its events run).
bool push_event(const SDL_Event& e);
// Pressed and released.
bool push_key(SDL_Keycode key);

// Whether the program took a probe pushed now, before the deadline (false
// too when SDL ended first).
bool events_taken(std::chrono::milliseconds deadline = hang_deadline);

// SDL is about to quit: from now on nothing here calls it.
void sdl_ending();
// Whether sdl_ending() was called since the last sdl_starting().
bool sdl_ended();
// A run of the program begins: SDL can be called again once it runs.
void sdl_starting();

}  // namespace forge
