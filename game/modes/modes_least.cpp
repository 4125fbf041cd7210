// Least forms of the game modes' own routines: each mode's frame returns at
// once until its screen is built.
#include "game/modes/modes.h"
#include "game/startup/least_forms.h"

KV_LEAST_TASK(ending_sequence)
KV_LEAST_TASK(ending_roll)
