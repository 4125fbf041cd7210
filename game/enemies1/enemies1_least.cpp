// Game program (US): enemies, first block, the object routines not built yet:
// they return at once, so that the object runner reaches every type.
#include "game/enemies1/enemies1.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(large_enemy_update_0e322)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_0e6e0)
KV_LEAST_OBJECT_ROUTINE(enemy_update_0f156)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_0f592)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_0fb78)
