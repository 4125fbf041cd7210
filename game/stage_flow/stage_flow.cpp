// The least form of the stage change task.
#include "game/stage_flow/stage_flow.h"
#include "game/startup/least_forms.h"

KV_LEAST_TASK(stage_change_task)
