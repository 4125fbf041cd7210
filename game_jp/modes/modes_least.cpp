// Least forms of the Japanese game modes' routines: the developers' tools,
// the test menu's three items and the memory viewer.
#include "game_jp/least_forms.h"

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
