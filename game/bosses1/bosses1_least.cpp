// Game program (US): bosses of areas 1, 2 and 4, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/bosses1/bosses1.h"

void area1_boss_attachment_update(u32, u32) { charge(cost::rts); }
void area1_boss_part_init_20e52(u32, u32) { charge(cost::rts); }

void large_enemy_init_159ca(u32, u32) { charge(cost::rts); }
void large_enemy_update_15ba2(u32, u32) { charge(cost::rts); }
void large_enemy_init_206d2(u32, u32) { charge(cost::rts); }
void large_enemy_update_2075e(u32, u32) { charge(cost::rts); }
void area1_boss_part_init_20eb8(u32, u32) { charge(cost::rts); }
void area1_boss_part_init_20f12(u32, u32) { charge(cost::rts); }
void area1_boss_init(u32, u32) { charge(cost::rts); }
void area1_boss_update(u32, u32) { charge(cost::rts); }
void area1_boss_attachment_init(u32, u32) { charge(cost::rts); }
void area4_boss_init(u32, u32) { charge(cost::rts); }
void area4_boss_update(u32, u32) { charge(cost::rts); }
void large_enemy_init_25862(u32, u32) { charge(cost::rts); }
void large_enemy_update_258d4(u32, u32) { charge(cost::rts); }
void area2_boss_init(u32, u32) { charge(cost::rts); }
void area2_boss_update(u32, u32) { charge(cost::rts); }
