// Least forms of the players' routines still to be built: the items' kind
// routines and their popups.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/least_forms.h"

// The kind routines take the item entry's address in the task argument's place.
KV_LEAST_TASK(power_up_item_update)
KV_LEAST_TASK(full_power_item_update)
KV_LEAST_TASK(bomb_item_update)
KV_LEAST_TASK(life_item_update)
KV_LEAST_TASK(draw_item)
