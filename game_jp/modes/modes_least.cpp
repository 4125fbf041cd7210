// Least forms of the Japanese game modes' routines: the game-mode task
// (game_mode_task_jp), the developers' tools, the test menu's three items,
// the memory viewer and the end of a game.
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(game_mode_task)

template <>
void run_debug_features<version_jp>() {
  charge(cost::rts);
}

// Each item ends in the reset.
template <>
void select_input_test<version_jp>() {
  m68k_jump(&reset_handler<version_jp>);
}

template <>
void select_settings_screen<version_jp>() {
  m68k_jump(&reset_handler<version_jp>);
}

template <>
void select_sound_test<version_jp>() {
  m68k_jump(&reset_handler<version_jp>);
}

template <>
void debug_memory_viewer<version_jp>() {
  charge(cost::rts);
}

template <>
void end_game_to_attract<version_jp>() {
  charge(cost::rts);
}
