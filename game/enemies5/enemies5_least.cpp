// Game program (US): enemies, fifth block, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/enemies5/enemies5.h"

void static_object_update_3f8d6(u32) { charge(cost::rts); }

void enemy_init_3a2f4(u32, u32) { charge(cost::rts); }
void enemy_update_3a39e(u32, u32) { charge(cost::rts); }
void enemy_init_3a744(u32, u32) { charge(cost::rts); }
void enemy_update_3a7c0(u32, u32) { charge(cost::rts); }
void large_enemy_init_3bedc(u32, u32) { charge(cost::rts); }
void large_enemy_update_3bf68(u32, u32) { charge(cost::rts); }
void large_enemy_init_3c268(u32, u32) { charge(cost::rts); }
void large_enemy_update_3c2f0(u32, u32) { charge(cost::rts); }
void large_enemy_init_3c63e(u32, u32) { charge(cost::rts); }
void large_enemy_update_3c68e(u32, u32) { charge(cost::rts); }
void large_enemy_init_3c7b0(u32, u32) { charge(cost::rts); }
void large_enemy_update_3c804(u32, u32) { charge(cost::rts); }
void enemy_init_3ca02(u32, u32) { charge(cost::rts); }
void enemy_update_3ca5a(u32, u32) { charge(cost::rts); }
void enemy_init_3cc0a(u32, u32) { charge(cost::rts); }
void enemy_update_3cc62(u32, u32) { charge(cost::rts); }
void boss_turret_init_3ce40(u32, u32) { charge(cost::rts); }
void boss_turret_update_3ceb0(u32, u32) { charge(cost::rts); }
void static_object_init_3f812(u32, u32) { charge(cost::rts); }
void enemy_init_3f906(u32, u32) { charge(cost::rts); }
void enemy_update_3f9b6(u32, u32) { charge(cost::rts); }
void enemy_init_3fc26(u32, u32) { charge(cost::rts); }
void enemy_update_3fc74(u32, u32) { charge(cost::rts); }
void enemy_init_3fd72(u32, u32) { charge(cost::rts); }
void enemy_update_3fdc8(u32, u32) { charge(cost::rts); }
void boss_turret_init_3ff44(u32, u32) { charge(cost::rts); }
void boss_turret_update_4000c(u32, u32) { charge(cost::rts); }
void homing_missile_update_40452(u32, u32) { charge(cost::rts); }
void enemy_init_404f8(u32, u32) { charge(cost::rts); }
void enemy_update_40568(u32, u32) { charge(cost::rts); }
void enemy_init_407d6(u32, u32) { charge(cost::rts); }
void enemy_update_4084c(u32, u32) { charge(cost::rts); }
void enemy_init_4254a(u32, u32) { charge(cost::rts); }
void enemy_update_425a6(u32, u32) { charge(cost::rts); }
void large_enemy_init_426aa(u32, u32) { charge(cost::rts); }
void large_enemy_update_42734(u32, u32) { charge(cost::rts); }
void large_enemy_init_42b24(u32, u32) { charge(cost::rts); }
void large_enemy_init_42baa(u32, u32) { charge(cost::rts); }
void large_enemy_update_42cc0(u32, u32) { charge(cost::rts); }
void enemy_init_43170(u32, u32) { charge(cost::rts); }
void enemy_init_431c8(u32, u32) { charge(cost::rts); }
void enemy_update_43240(u32, u32) { charge(cost::rts); }
void enemy_init_43446(u32, u32) { charge(cost::rts); }
void enemy_update_4347a(u32, u32) { charge(cost::rts); }
void large_enemy_init_435be(u32, u32) { charge(cost::rts); }
void large_enemy_update_43676(u32, u32) { charge(cost::rts); }
