// Least forms of the sound requests and the sound driver.
#include "game/startup/startup.h"

void reset_sound_requests() { charge(cost::rts); }
void sound_driver_tick() { charge(cost::rts); }
