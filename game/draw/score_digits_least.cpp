// Least forms of the score display lists' builders: the lists stay as they
// are until the score display is built.
#include "game/draw/draw.h"

void build_score_digits(u32, u32) { charge(cost::rts); }
void build_p2_score_digits() { charge(cost::rts); }
void show_top_score() { charge(cost::rts); }
