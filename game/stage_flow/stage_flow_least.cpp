// Game program (US): stage flow and stage display objects, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/stage_flow/stage_flow.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(debug_display_init)
KV_LEAST_OBJECT_ROUTINE(debug_display_update)
