// Game program (US): enemies, second block, in its least form: the template
// load works by its contract; the object routines return at once, so that the
// object runner reaches every type.
#include "game/enemies2/enemies2.h"
#include "game/startup/least_forms.h"
#include "game/startup/score.h"

void load_body_template(u32 slot, u32 body, u32 template_address) {
  u16 count = ram_read8(slot + 4);
  charge(cost::move_w_dr);
  u32 source = template_address;
  u32 destination = body;
  load_part_sprites(count, source, destination);
}

KV_LEAST_OBJECT_ROUTINE(enemy_init_113d4)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1148c)
KV_LEAST_OBJECT_ROUTINE(boss_turret_init_11a8a)
KV_LEAST_OBJECT_ROUTINE(boss_turret_init_11ab8)
KV_LEAST_OBJECT_ROUTINE(boss_turret_update_11b48)
KV_LEAST_OBJECT_ROUTINE(enemy_init_139a2)
KV_LEAST_OBJECT_ROUTINE(enemy_init_139de)
KV_LEAST_OBJECT_ROUTINE(enemy_update_13a66)
KV_LEAST_OBJECT_ROUTINE(enemy_init_13dbe)
KV_LEAST_OBJECT_ROUTINE(enemy_update_13e1e)
KV_LEAST_OBJECT_ROUTINE(enemy_init_13fd2)
KV_LEAST_OBJECT_ROUTINE(enemy_update_14024)
KV_LEAST_OBJECT_ROUTINE(enemy_init_14246)
KV_LEAST_OBJECT_ROUTINE(enemy_update_142b0)
KV_LEAST_OBJECT_ROUTINE(enemy_init_14524)
KV_LEAST_OBJECT_ROUTINE(enemy_update_14574)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_146fe)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_147b6)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_14a94)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_14bf4)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_15272)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_153aa)
KV_LEAST_OBJECT_ROUTINE(enemy_update_16756)
KV_LEAST_OBJECT_ROUTINE(enemy_update_16920)
KV_LEAST_OBJECT_ROUTINE(enemy_update_16a38)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_16aae)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_16b90)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_1702c)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_170ba)
KV_LEAST_OBJECT_ROUTINE(enemy_update_17394)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1742c)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1744c)
KV_LEAST_OBJECT_ROUTINE(enemy_update_17486)
KV_LEAST_OBJECT_ROUTINE(enemy_update_176e4)
KV_LEAST_OBJECT_ROUTINE(enemy_update_17b3e)
KV_LEAST_OBJECT_ROUTINE(enemy_init_17c50)
KV_LEAST_OBJECT_ROUTINE(enemy_update_17dd0)
KV_LEAST_OBJECT_ROUTINE(gun_enemy_init_181b0)
KV_LEAST_OBJECT_ROUTINE(gun_enemy_update_18216)
KV_LEAST_OBJECT_ROUTINE(gun_enemy_init_184a4)
KV_LEAST_OBJECT_ROUTINE(gun_enemy_update_18590)
KV_LEAST_OBJECT_ROUTINE(enemy_init_18878)
KV_LEAST_OBJECT_ROUTINE(enemy_update_18912)
KV_LEAST_OBJECT_ROUTINE(gun_enemy_init_18b8c)
KV_LEAST_OBJECT_ROUTINE(gun_enemy_update_18bd6)
KV_LEAST_OBJECT_ROUTINE(enemy_init_190d8)
KV_LEAST_OBJECT_ROUTINE(enemy_update_19164)
