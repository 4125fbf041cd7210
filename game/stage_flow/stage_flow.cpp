// Least forms of the stage tasks.
#include "game/stage_flow/stage_flow.h"
#include "game/startup/least_forms.h"

void stage_task(u32 slot) { least_form_task_ran(slot); }
void stage_event_task(u32 slot) { least_form_task_ran(slot); }
void stage_change_task(u32 slot) { least_form_task_ran(slot); }
