// Game program (US): bosses of areas 1, 2 and 4, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/bosses1/bosses1.h"
#include "game/startup/least_forms.h"

