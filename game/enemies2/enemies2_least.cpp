// Game program (US): enemies, second block, the object routines not built yet:
// they return at once, so that the object runner reaches every type.
#include "game/enemies2/enemies2.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(enemy_update_1148c)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_16b90)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_170ba)
KV_LEAST_OBJECT_ROUTINE(enemy_update_176e4)
KV_LEAST_OBJECT_ROUTINE(enemy_update_17dd0)
KV_LEAST_OBJECT_ROUTINE(enemy_update_18912)
KV_LEAST_OBJECT_ROUTINE(enemy_update_19164)
