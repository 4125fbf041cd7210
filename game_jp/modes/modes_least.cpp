// Least forms of the Japanese game modes' routines: the developers' tools,
// the test menu's three items, the memory viewer and the modes of the attract
// cycle and the endings.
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

// ---- The modes of the attract cycle and the endings ----
KV_LEAST_TASK_JP(ranking_screen)            // mode_ranking_jp
KV_LEAST_TASK_JP(demo_play)                 // mode_demo_play_jp
KV_LEAST_TASK_JP(notice_screen)             // mode_notice_jp
KV_LEAST_TASK_JP(attract_animation_screen)  // mode_attract_animation_jp
KV_LEAST_TASK_JP(attract_caption_screen)    // mode_attract_caption_jp
KV_LEAST_TASK_JP(intro_screen)              // mode_intro_jp
KV_LEAST_TASK_JP(ending_sequence)           // mode_ending_jp
KV_LEAST_TASK_JP(ending_roll)               // mode_ending_roll_jp
