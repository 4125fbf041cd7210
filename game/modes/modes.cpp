// Least forms of the game-mode task and the developers' debug features.
#include "game/modes/modes.h"
#include "game/startup/least_forms.h"

void game_mode_task(u32 slot) { least_form_task_ran(slot); }
void run_debug_features() { charge(cost::rts); }
