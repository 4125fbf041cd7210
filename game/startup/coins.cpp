// Least forms of the coin, credit and game-start routines.
#include "game/startup/startup.h"

void count_coins() { charge(cost::rts); }
void run_credits_and_start() { charge(cost::rts); }
void track_button_presses() { charge(cost::rts); }
