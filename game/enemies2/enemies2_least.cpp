// Game program (US): enemies, second block, in its least form: the template
// load works by its contract; the object routines return at once, so that the
// object runner reaches every type.
#include "game/enemies2/enemies2.h"
#include "game/startup/score.h"

void load_body_template(u32 slot, u32 body, u32 template_address) {
  u16 count = ram_read8(slot + 4);
  charge(cost::move_w_dr);
  u32 source = template_address;
  u32 destination = body;
  load_part_sprites(count, source, destination);
}

void enemy_init_113d4(u32, u32) { charge(cost::rts); }
void enemy_update_1148c(u32, u32) { charge(cost::rts); }
void boss_turret_init_11a8a(u32, u32) { charge(cost::rts); }
void boss_turret_init_11ab8(u32, u32) { charge(cost::rts); }
void boss_turret_update_11b48(u32, u32) { charge(cost::rts); }
void enemy_init_139a2(u32, u32) { charge(cost::rts); }
void enemy_init_139de(u32, u32) { charge(cost::rts); }
void enemy_update_13a66(u32, u32) { charge(cost::rts); }
void enemy_init_13dbe(u32, u32) { charge(cost::rts); }
void enemy_update_13e1e(u32, u32) { charge(cost::rts); }
void enemy_init_13fd2(u32, u32) { charge(cost::rts); }
void enemy_update_14024(u32, u32) { charge(cost::rts); }
void enemy_init_14246(u32, u32) { charge(cost::rts); }
void enemy_update_142b0(u32, u32) { charge(cost::rts); }
void enemy_init_14524(u32, u32) { charge(cost::rts); }
void enemy_update_14574(u32, u32) { charge(cost::rts); }
void large_enemy_init_146fe(u32, u32) { charge(cost::rts); }
void large_enemy_update_147b6(u32, u32) { charge(cost::rts); }
void large_enemy_init_14a94(u32, u32) { charge(cost::rts); }
void large_enemy_update_14bf4(u32, u32) { charge(cost::rts); }
void large_enemy_init_15272(u32, u32) { charge(cost::rts); }
void large_enemy_update_153aa(u32, u32) { charge(cost::rts); }
void enemy_update_16756(u32, u32) { charge(cost::rts); }
void enemy_update_16920(u32, u32) { charge(cost::rts); }
void enemy_update_16a38(u32, u32) { charge(cost::rts); }
void large_enemy_init_16aae(u32, u32) { charge(cost::rts); }
void large_enemy_update_16b90(u32, u32) { charge(cost::rts); }
void large_enemy_init_1702c(u32, u32) { charge(cost::rts); }
void large_enemy_update_170ba(u32, u32) { charge(cost::rts); }
void enemy_update_17394(u32, u32) { charge(cost::rts); }
void enemy_init_1742c(u32, u32) { charge(cost::rts); }
void enemy_init_1744c(u32, u32) { charge(cost::rts); }
void enemy_update_17486(u32, u32) { charge(cost::rts); }
void enemy_update_176e4(u32, u32) { charge(cost::rts); }
void enemy_update_17b3e(u32, u32) { charge(cost::rts); }
void enemy_init_17c50(u32, u32) { charge(cost::rts); }
void enemy_update_17dd0(u32, u32) { charge(cost::rts); }
void gun_enemy_init_181b0(u32, u32) { charge(cost::rts); }
void gun_enemy_update_18216(u32, u32) { charge(cost::rts); }
void gun_enemy_init_184a4(u32, u32) { charge(cost::rts); }
void gun_enemy_update_18590(u32, u32) { charge(cost::rts); }
void enemy_init_18878(u32, u32) { charge(cost::rts); }
void enemy_update_18912(u32, u32) { charge(cost::rts); }
void gun_enemy_init_18b8c(u32, u32) { charge(cost::rts); }
void gun_enemy_update_18bd6(u32, u32) { charge(cost::rts); }
void enemy_init_190d8(u32, u32) { charge(cost::rts); }
void enemy_update_19164(u32, u32) { charge(cost::rts); }
