// Game program (US): stage flow and stage display objects, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/stage_flow/stage_flow.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(debug_display_init)
KV_LEAST_OBJECT_ROUTINE(debug_display_update)
void stage_caption_init(u32, u32) { charge(cost::rts); }
KV_LEAST_OBJECT_ROUTINE(stage_caption_update)
KV_LEAST_OBJECT_ROUTINE(ships_sequence_init)
KV_LEAST_OBJECT_ROUTINE(ships_sequence_update)
void tile_text_init(u32, u32) { charge(cost::rts); }
KV_LEAST_OBJECT_ROUTINE(tile_text_update)
