// A program body for tests of single game routines: between its frames it runs
// the action a test queued, then waits for the vblank as the main loop does,
// so that the vblank uploads what the action marked.
#pragma once
#include <functional>

#include "support/game_rom.h"

namespace action_program {
// Installs the ROM and starts the body; runs its first frame.
void start(GameRom& rom);
// The same in the Japanese program (a GameRom of version 1): the body waits
// through the Japanese wait for the vblank.
void start_jp(GameRom& rom);
// Queues the action and runs one board frame: the action runs inside the
// program, then the body waits for the next vblank.
void run(std::function<void()> action);
// Installs the ROM and starts a body that calls script once a board frame,
// after the frame's vblank interrupt, with the frames since the body last began
// (a board reset begins it again): a scripted game that plays the game's
// memory and reads the port words as the game would. Runs its first frame.
void start_script(GameRom& rom, std::function<void(u32 frame)> script);
// Runs n board frames with no action.
void frames(u32 n);
// One main-loop frame end of the palette fade machine: its step, then the
// frame counter, as an action.
void palette_fade_frame();

// start or start_jp by the ROM's version (version_us or version_jp).
void start_version(GameRom& rom, int version);
}  // namespace action_program
