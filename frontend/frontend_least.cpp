// Least forms of the records' achievement queries the GOALS card reads, until
// the achievements are kept: no achievement is known, none applies.
#include "frontend/cards.h"

i32 achv_index_of_key(const char*) { return -1; }
bool achv_progress(i32, AchievementProgress*) { return false; }
