// Least form of the laser and bomb task.
#include "game/weapons/weapons.h"
#include "game/startup/least_forms.h"

void laser_and_bomb_task(u32 slot) { least_form_task_ran(slot); }
