// Least forms of the palette image's loads and the fade machine.
#include "game/startup/startup.h"

void load_base_palettes() { charge(cost::rts); }
void run_palette_fade() { charge(cost::rts); }
