// Least forms of the main loop's test menu and debug pause.
#include "game/startup/startup.h"

// The menu's only way out is a reset.
void test_menu() { reset_handler(); }

void debug_pause() { charge(cost::rts); }
