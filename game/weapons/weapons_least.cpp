// Least forms of the laser's charge step and beam, the laser bombs and the
// kind-1 and kind-2 unit shots: no charge, no beam, no laser bomb, no unit
// shots yet; the units keep their places.
#include "game/players/players.h"
#include "game/weapons/weapons.h"

// A held shot does not charge yet. Without it (and without this ship's bomb)
// the ship's speed comes back a step and the charge timer is reloaded.
template <int V>
void laser_charge_step(u16, u32 controls, u32 ship, u32, u32 laser) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((ram_read8(controls) & 0x10) == 0) {
    charge(cost::btst_d + cost::bcc_taken + cost::jsr_a);
    if ((rd(ship_flags, ship) & ship_pushed_back) != 0) {
      laser_level_down(ship, laser);
    } else {
      laser_level_up(ship);
      wr(charge_timer, laser, u8{10});
      charge(cost::move_w_rd);
    }
  }
  charge(cost::rts);
}
KV_US(laser_charge_step);

template <int V>
void update_laser_beam(u16, u32, u32, u32) {
  charge(cost::rts);
}
KV_US(update_laser_beam);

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
