// Game program (US): bosses of areas 1, 2 and 4, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/bosses1/bosses1.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(large_enemy_init_159ca)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_15ba2)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_206d2)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_2075e)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_25862)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_258d4)
