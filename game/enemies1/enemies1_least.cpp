// Game program (US): enemies, first block, the object routines not built yet:
// they return at once, so that the object runner reaches every type.
#include "game/enemies1/enemies1.h"
#include "game/startup/least_forms.h"

