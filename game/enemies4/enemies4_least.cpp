// Game program (US): enemies, fourth block, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/enemies4/enemies4.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(enemy_init_1da94)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1db16)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1fdbe)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1fdce)
KV_LEAST_OBJECT_ROUTINE(boss_offset_tool_init)
KV_LEAST_OBJECT_ROUTINE(boss_offset_tool_update)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1ff60)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1ffce)
KV_LEAST_OBJECT_ROUTINE(enemy_init_201ca)
KV_LEAST_OBJECT_ROUTINE(enemy_update_20276)
KV_LEAST_OBJECT_ROUTINE(enemy_init_2030a)
KV_LEAST_OBJECT_ROUTINE(enemy_update_203a8)
KV_LEAST_OBJECT_ROUTINE(enemy_init_20514)
KV_LEAST_OBJECT_ROUTINE(enemy_update_205b0)
