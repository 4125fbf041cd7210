// Least forms of the drawing tasks: they run and return.
#include "game/draw/draw.h"
#include "game/startup/least_forms.h"

KV_LEAST_TASK(score_task)
KV_LEAST_TASK(draw_task)
KV_LEAST_TASK(stage_start_task)
void draw_chain_and_scores() { charge(cost::rts); }
