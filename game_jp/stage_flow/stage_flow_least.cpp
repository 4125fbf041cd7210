// Least forms of the Japanese stage flow's stage change task
// (stage_change_task_jp) and of the stage change's
// picture routines that the endings call.
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(stage_change_task)

// ---- The endings' callees ----
template <>
void draw_stage_change_frame<version_jp>(u32) {
  charge(cost::rts);
}

template <>
void run_loop_end_sequence<version_jp>(u32) {
  charge(cost::rts);
}

template <>
Flags run_stage_change_sequence<version_jp>(u32) {
  charge(cost::rts);
  return {};
}
