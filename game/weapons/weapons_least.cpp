// Least forms of the laser bombs and the kind-1 and kind-2 unit shots: no
// laser bomb and no unit shots yet; the units keep their places.
#include "game/players/players.h"
#include "game/weapons/weapons.h"

// The laser bombs run nothing yet: a laser bomb never ends, as no second
// bomb can start meanwhile.
#define KV_LEAST_LASER_BOMB(routine)     \
  template <int V>                       \
  void routine(u32, u32, u32, u32) {     \
    charge(cost::rts);                   \
  }                                      \
  KV_US(routine);

KV_LEAST_LASER_BOMB(laser_bomb_type0_update)
KV_LEAST_LASER_BOMB(laser_bomb_type1_update)
KV_LEAST_LASER_BOMB(laser_bomb_type2_update)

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
