// A scripted stand-in for the game, run by the action program's script body:
// frame by frame it plays the game memory that the records and play modes read
// (game mode, stage, loop, stage_progress, lives, the ship) from the port words
// it is given, as the game would: a coin and start begin the ship select, a
// shot ends it, then play, where holding right moves the ship. A stage clear
// begins the next area a few frames later. It notes what it saw; a test adds
// the rest of a scenario (objects, bodies, the stage clear, a game over)
// through on_play.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "board/types.h"
#include "support/game_rom.h"

struct ScriptedGame {
  // The scenario.
  u32 select_frames = 0;  // how long the ship select lasts; 0: until the first shot
  bool ignores_start = false;
  u16 start_progress = 0;  // stage_progress when play begins
  // Each play frame after the script's own steps, with the play frames so far.
  std::function<void(ScriptedGame& game, u32 play_frame)> on_play;

  // What it saw since the body last began (a reset begins it again).
  std::vector<u16> ports;  // player 1's port word of each frame
  std::vector<u32> downs, shots;  // ship-select frames (from 1) with down / shot
  u32 play_frames = 0;            // frames that began in play
  std::vector<std::pair<u16, u16>> moves;  // stage and loop the host moved the game to

  // Installs the ROM and starts the body on this game.
  void start(GameRom& rom);
  void frame(u32 n);
  // The area's boss is beaten: the next area begins a few frames later.
  void clear_stage();
  static bool pressed(u16 port, u32 bit) { return (port & (1u << bit)) == 0; }

 private:
  bool coined_ = false;
  u32 select_frame_ = 0;
  u16 stage_ = 0, loop_ = 0;  // as the script last left them
  i32 next_area_in_ = -1;
};
