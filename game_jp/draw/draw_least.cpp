// Least forms of the Japanese draw subsystem's task routines (score_task_jp,
// draw_task_jp, stage_clear_task_jp).
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(score_task)
KV_LEAST_TASK_JP(draw_task)
KV_LEAST_TASK_JP(stage_clear_task)
