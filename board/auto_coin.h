// Free play's automatic coin: a player who presses Start without enough credits
// gets coins pulsed in for them, then Start pulsed until the game starts. It
// works on the input port words only, once per live board frame, after the
// players' inputs are written and before the frame runs.
#pragma once
#include "board/types.h"

struct AutoCoinConfig {
  u32 credits_address;   // 68000 address of the credits word
  u32 options_address;   // 68000 address of the options byte
  u32 options_bit;       // bit in that byte; set: a game costs two credits
};

extern const AutoCoinConfig korvalis_auto_coin_config;

enum AutoCoinPhase : u32 {
  auto_coin_idle = 0,
  auto_coin_coin_down = 1,
  auto_coin_coin_up = 2,
  auto_coin_start_pulses = 3,
};

// One player's machine (host memory, not saved with the board).
struct AutoCoinPlayer {
  u32 state;          // AutoCoinPhase
  u32 timer;          // frames
  u32 attempts;       // coin pulses so far
  u32 credits_noted;  // credits when the Start pulses began
  u8 start_held;      // Start was held in the last frame
};

extern AutoCoinPlayer auto_coin_players[2];

// One frame of both players' machines on the port words in board memory. Does
// nothing on a board without an automatic-coin configuration.
void board_auto_coin();
// Both machines idle, their Start held flags cleared.
void board_reset_auto_coin();
