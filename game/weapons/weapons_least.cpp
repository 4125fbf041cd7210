// Least forms of the bomb dispatch, the bombs' common end and the kind-1 and
// kind-2 unit shots: no bomb routine, no end and no unit shots yet; the units
// keep their places.
#include "game/players/players.h"
#include "game/startup/least_forms.h"
#include "game/weapons/weapons.h"

KV_LEAST_TASK(bomb_dispatch)

void fill_bomb_block(u32, u32) { charge(cost::rts); }

template <int V>
void laser_type1_side_shots(u16, u32, u32, u32, u32 laser) {
  move_laser_unit(laser + laser_unit2);
  charge(cost::rts);
}
KV_US(laser_type1_side_shots);

template <int V>
void laser_type2_side_shots(u16, u32, u32, u32, u32 laser) {
  move_laser_unit(laser + laser_unit2);
  charge(cost::rts);
}
KV_US(laser_type2_side_shots);
