// A scripted program body for the automatic bomb: each frame it counts the
// frames in work RAM and loses each player's ship at a chosen frame unless it
// sees a bomb that saves it. Everything it keeps lies in work RAM, so that a
// save state holds it.
#pragma once
#include "board/types.h"
#include "support/game_rom.h"

namespace bomb_scene {

constexpr u16 port_shot = 0x10, port_bomb = 0x20;
constexpr u16 none = 0xFFFF, shot_held = static_cast<u16>(~port_shot), bombing = static_cast<u16>(~port_bomb);

// Fixed for a scenario.
struct Rules {
  bool bomb_needs_shot_released = false;  // a bomb saves only after a frame without shot
  u16 bomb_flags_after = 0;               // what a saving bomb leaves in bomb_flags
};
extern Rules rules;
// What the host saw of the trial frames since the last set_up.
extern u32 trial_frames;
extern bool trials_silent;

// Installs the ROM and starts the body.
void start(GameRom& rom);
// A game in play: each player's ship with its bombs, lost at that frame from
// now (0: never), and the port words of this frame.
void set_up(i32 loss_1, u16 port_1, i32 loss_2 = 0, u16 port_2 = none, u16 bombs_1 = 3, u16 bombs_2 = 0);

}  // namespace bomb_scene
