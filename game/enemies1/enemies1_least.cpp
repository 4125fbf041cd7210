// Game program (US): enemies, first block, in its least form: the choice of
// target works by its contract; the object routines return at once, so that
// the object runner reaches every type.
#include "game/enemies1/enemies1.h"
#include "game/startup/least_forms.h"
#include "game/objects/objects.h"
#include "game/players/players.h"

u8 assign_target_player(u32 slot) {
  u16 index = static_cast<u16>(ram_read16(slot) & 0x3FFF);
  charge(cost::move_w_ir);
  u8 target = static_cast<u8>(index & 1);
  // The other ship when the chosen one is out of play and the other is in it.
  u32 ship = target != 0 ? p2_ship : p1_ship;
  u32 other = target != 0 ? p1_ship : p2_ship;
  charge(cost::btst_a);
  if ((ram_read16(ship) & 0x8000) == 0 && (ram_read16(other) & 0x8000) != 0) target ^= 1;
  charge(cost::rts);
  return target;
}

void place_enemy(u32, u32) { charge(cost::rts); }

KV_LEAST_OBJECT_ROUTINE(blast_effect_init_0d128)
KV_LEAST_OBJECT_ROUTINE(blast_effect_update_0d1ce)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0d24e)
KV_LEAST_OBJECT_ROUTINE(enemy_update_0d2b4)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0d504)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0d53c)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0d57c)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0d5bc)
KV_LEAST_OBJECT_ROUTINE(enemy_update_0d61c)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0d7fe)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0d85c)
KV_LEAST_OBJECT_ROUTINE(enemy_update_0d902)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0db34)
KV_LEAST_OBJECT_ROUTINE(enemy_update_0dbf6)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0dcb4)
KV_LEAST_OBJECT_ROUTINE(enemy_update_0dd0c)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0df0c)
KV_LEAST_OBJECT_ROUTINE(enemy_update_0dfce)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_0e27c)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_0e322)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_0e5d6)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_0e6e0)
KV_LEAST_OBJECT_ROUTINE(item_carrier_init_0ec0a)
KV_LEAST_OBJECT_ROUTINE(item_carrier_update_0ecea)
KV_LEAST_OBJECT_ROUTINE(enemy_init_0efae)
KV_LEAST_OBJECT_ROUTINE(enemy_update_0f156)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_0f47a)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_0f592)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_0fa72)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_0fb78)
KV_LEAST_OBJECT_ROUTINE(enemy_init_101c8)
KV_LEAST_OBJECT_ROUTINE(enemy_update_1025c)
KV_LEAST_OBJECT_ROUTINE(enemy_init_10526)
KV_LEAST_OBJECT_ROUTINE(enemy_update_10580)
KV_LEAST_OBJECT_ROUTINE(large_enemy_init_1068e)
KV_LEAST_OBJECT_ROUTINE(large_enemy_update_1092e)
KV_LEAST_OBJECT_ROUTINE(enemy_init_11682)
KV_LEAST_OBJECT_ROUTINE(enemy_update_116b4)
KV_LEAST_OBJECT_ROUTINE(enemy_init_117b0)
KV_LEAST_OBJECT_ROUTINE(enemy_update_117ee)
KV_LEAST_OBJECT_ROUTINE(enemy_init_11920)
KV_LEAST_OBJECT_ROUTINE(enemy_update_11974)
KV_LEAST_OBJECT_ROUTINE(boss_turret_update_11b82)
KV_LEAST_OBJECT_ROUTINE(enemy_init_11d54)
KV_LEAST_OBJECT_ROUTINE(enemy_update_11d8c)
KV_LEAST_OBJECT_ROUTINE(late_boss_object_init_11e74)
KV_LEAST_OBJECT_ROUTINE(late_boss_object_update_11ecc)
KV_LEAST_OBJECT_ROUTINE(enemy_init_12000)
KV_LEAST_OBJECT_ROUTINE(enemy_update_12056)
KV_LEAST_OBJECT_ROUTINE(enemy_init_1219c)
KV_LEAST_OBJECT_ROUTINE(enemy_update_121dc)
KV_LEAST_OBJECT_ROUTINE(object_init_12308)
void object_update_12338(u32, u32) { charge(cost::rts); }
KV_LEAST_OBJECT_ROUTINE(enemy_init_1237e)
KV_LEAST_OBJECT_ROUTINE(enemy_update_123be)
