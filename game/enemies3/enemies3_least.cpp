// Game program (US): enemies, third block, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/enemies3/enemies3.h"
#include "game/startup/least_forms.h"

void enemy_init_1c91e_common(u32, u32) { charge(cost::rts); }

KV_LEAST_OBJECT_ROUTINE(enemy_init_1c268)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1c31c)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1c91e)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1cb14)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1cb68)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1ccde)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1cd44)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1cdac)
