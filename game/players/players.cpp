// Least forms of the ships' and shots' tasks and the ship hit test.
#include "game/players/players.h"
#include "game/startup/least_forms.h"

void p1_ship_task(u32 slot) { least_form_task_ran(slot); }
void p2_ship_task(u32 slot) { least_form_task_ran(slot); }
void items_and_bullets_task(u32 slot) { least_form_task_ran(slot); }
void ship_hit_test(u32) { charge(cost::rts); }
