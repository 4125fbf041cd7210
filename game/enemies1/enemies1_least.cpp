// Game program (US): enemies, first block, the object routines not built yet:
// they return at once, so that the object runner reaches every type.
#include "game/enemies1/enemies1.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(enemy_update_0dfce)
KV_LEAST_OBJECT_ROUTINE(item_carrier_update_0ecea)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1025c)
KV_LEAST_OBJECT_ROUTINE(enemy_update_10580)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_1092e)
KV_LEAST_OBJECT_ROUTINE(late_boss_object_update_11ecc)
void object_update_12338(u32, u32) { charge(cost::rts); }
