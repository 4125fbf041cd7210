// Game program (US): enemies, fifth block, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/enemies5/enemies5.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(enemy_update_3cc62)
KV_LEAST_OBJECT_ROUTINE(boss_turret_update_3ceb0)
KV_LEAST_OBJECT_ROUTINE(enemy_update_40568)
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
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_435be)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_43676)
