// Least forms of the Japanese stage flow's task routines (stage_task_jp,
// stage_event_task_jp).
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(stage_task)
KV_LEAST_TASK_JP(stage_event_task)
