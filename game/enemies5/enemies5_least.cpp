// Game program (US): enemies, fifth block, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/enemies5/enemies5.h"
#include "game/startup/least_forms.h"

void static_object_update_3f8d6(u32) { charge(cost::rts); }

KV_LEAST_OBJECT_ROUTINE(large_enemy_update_3c68e)
KV_LEAST_OBJECT_ROUTINE(enemy_update_3f9b6)
KV_LEAST_OBJECT_ROUTINE(enemy_update_3fc74)
KV_LEAST_OBJECT_ROUTINE(enemy_update_3fdc8)
void homing_missile_update_40452(u32, u32) { charge(cost::rts); }
KV_LEAST_OBJECT_ROUTINE(enemy_update_4084c)
KV_LEAST_OBJECT_ROUTINE(enemy_init_4254a)
KV_LEAST_OBJECT_ROUTINE(enemy_update_425a6)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_426aa)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_42734)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_42b24)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_42baa)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_42cc0)
KV_LEAST_OBJECT_ROUTINE(enemy_init_43170)
KV_LEAST_OBJECT_ROUTINE(enemy_init_431c8)
KV_LEAST_OBJECT_ROUTINE(enemy_update_43240)
KV_LEAST_OBJECT_ROUTINE(enemy_update_4347a)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_435be)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_43676)
