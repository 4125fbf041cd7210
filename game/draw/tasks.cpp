// Least forms of the drawing tasks: they run and return.
#include "game/draw/draw.h"
#include "game/startup/least_forms.h"

void score_task(u32 slot) { least_form_task_ran(slot); }
void draw_task(u32 slot) { least_form_task_ran(slot); }
void stage_start_task(u32 slot) { least_form_task_ran(slot); }
void draw_chain_and_scores() { charge(cost::rts); }
void queue_draw_entry_a(u32) { charge(cost::rts); }
