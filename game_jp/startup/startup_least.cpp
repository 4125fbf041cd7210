// Least forms of the Japanese palette fade machine (run_palette_fade_jp) and
// of the object routines that the Japanese runner's dispatch lists name until
// their subsystems build them.
#include "game_jp/least_forms.h"

template <>
void run_palette_fade<version_jp>() {
  charge(cost::rts);
}

void object_routine_least_jp(u32, u32) { charge(cost::rts); }
