// Game program (US): bosses of areas 3 and 5 and the true last boss, in its least form: the object
// routines return at once, so that the object runner reaches every type; the full routines replace
// them.
#include "game/bosses2/bosses2.h"

void boss_part_init_22c86(u32, u32) { charge(cost::rts); }
void boss_part_update_22d4e(u32, u32) { charge(cost::rts); }
void boss_part_init_22ed2(u32, u32) { charge(cost::rts); }
void boss_part_update_23046(u32, u32) { charge(cost::rts); }
void boss_part_update_2333e(u32, u32) { charge(cost::rts); }
void boss_part_init_23358(u32, u32) { charge(cost::rts); }
void boss_part_init_2341e(u32, u32) { charge(cost::rts); }
void boss_part_update_23556(u32, u32) { charge(cost::rts); }
void boss_blast_init(u32, u32) { charge(cost::rts); }
void boss_blast_sequence_23806(u32, u32) { charge(cost::rts); }
void boss_part_init_23ad0(u32, u32) { charge(cost::rts); }
void boss_part_update_23c32(u32, u32) { charge(cost::rts); }
void boss_blast_sequence_23d50(u32, u32) { charge(cost::rts); }
void effect_init_267ca(u32, u32) { charge(cost::rts); }
void effect_update_26886(u32, u32) { charge(cost::rts); }
void effect_update_2697e(u32, u32) { charge(cost::rts); }
void boss_part_init_269de(u32, u32) { charge(cost::rts); }
void boss_part_init_26a52(u32, u32) { charge(cost::rts); }
void boss_part_update_26ad8(u32, u32) { charge(cost::rts); }
void effect_init_28420(u32, u32) { charge(cost::rts); }
void effect_update_284e8(u32, u32) { charge(cost::rts); }
void boss_blast_sequence_2868a(u32, u32) { charge(cost::rts); }
void area3_boss_init(u32, u32) { charge(cost::rts); }
void area3_boss_update(u32, u32) { charge(cost::rts); }
void area5_boss_init(u32, u32) { charge(cost::rts); }
void area5_boss_update(u32, u32) { charge(cost::rts); }
void true_boss_init(u32, u32) { charge(cost::rts); }
void true_boss_update(u32, u32) { charge(cost::rts); }
