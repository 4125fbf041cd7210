// Game program (US): bosses of areas 3 and 5 and the true last boss, in its least form: the object
// routines return at once, so that the object runner reaches every type; the full routines replace
// them.
#include "game/bosses2/bosses2.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(area5_boss_init)
KV_LEAST_OBJECT_ROUTINE(area5_boss_update)
KV_LEAST_OBJECT_ROUTINE(true_boss_init)
KV_LEAST_OBJECT_ROUTINE(true_boss_update)
