// Game program (US): stage flow and stage display objects, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/stage_flow/stage_flow.h"

void debug_display_init(u32, u32) { charge(cost::rts); }
void debug_display_update(u32, u32) { charge(cost::rts); }
void stage_caption_init(u32, u32) { charge(cost::rts); }
void stage_caption_update(u32, u32) { charge(cost::rts); }
void ships_sequence_init(u32, u32) { charge(cost::rts); }
void ships_sequence_update(u32, u32) { charge(cost::rts); }
void tile_text_init(u32, u32) { charge(cost::rts); }
void tile_text_update(u32, u32) { charge(cost::rts); }
