// Least forms of the stage tasks.
#include "game/stage_flow/stage_flow.h"
#include "game/startup/least_forms.h"

KV_LEAST_TASK(stage_event_task)
KV_LEAST_TASK(stage_change_task)
