// Least forms of the Japanese object runner (object_runner_jp, the routine of
// task slots 5 to 54) and palette fade machine (run_palette_fade_jp).
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(run_object)

template <>
void run_palette_fade<version_jp>() {
  charge(cost::rts);
}
