// Game program (US): bosses of areas 3 and 5 and the true last boss, in its least form: the object
// routines return at once, so that the object runner reaches every type; the full routines replace
// them.
#include "game/bosses2/bosses2.h"
#include "game/startup/least_forms.h"

KV_LEAST_OBJECT_ROUTINE(boss_part_init_22c86)
void boss_part_update_22d4e(u32, u32) { charge(cost::rts); }
KV_LEAST_OBJECT_ROUTINE(boss_part_update_2333e)
void boss_blast_init(u32, u32) { charge(cost::rts); }
void boss_blast_sequence_23806(u32, u32) { charge(cost::rts); }
void boss_blast_sequence_23d50(u32, u32) { charge(cost::rts); }
KV_LEAST_OBJECT_ROUTINE(effect_init_267ca)
KV_LEAST_OBJECT_ROUTINE(effect_update_26886)
KV_LEAST_OBJECT_ROUTINE(effect_update_2697e)
KV_LEAST_OBJECT_ROUTINE(boss_part_init_269de)
KV_LEAST_OBJECT_ROUTINE(boss_part_init_26a52)
KV_LEAST_OBJECT_ROUTINE(boss_part_update_26ad8)
KV_LEAST_OBJECT_ROUTINE(effect_init_28420)
KV_LEAST_OBJECT_ROUTINE(effect_update_284e8)
KV_LEAST_OBJECT_ROUTINE(boss_blast_sequence_2868a)
KV_LEAST_OBJECT_ROUTINE(true_boss_init)
KV_LEAST_OBJECT_ROUTINE(true_boss_update)
