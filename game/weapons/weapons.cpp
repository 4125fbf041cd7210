// Least form of the laser and bomb task.
#include "game/weapons/weapons.h"
#include "game/startup/least_forms.h"

KV_LEAST_TASK(laser_and_bomb_task)
