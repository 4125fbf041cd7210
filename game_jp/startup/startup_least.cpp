// Least forms of the object routines that the Japanese runner's dispatch
// lists name until their subsystems build them.
#include "game_jp/least_forms.h"

void object_routine_least_jp(u32, u32) { charge(cost::rts); }
