// The fire step that ends every frame of play: the ship type's shot routine,
// with button-C auto fire.
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"

template <int V>
void ship_fire_step(u32 slot, u32 ship) {
  const RamWord controls = rd(ship_task_player, slot) == 0 ? p1_controls : p2_controls;
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a + cost::tst_w_d);
  if (rd(ship_laser_on, ship) != 0) {
    // No shot while the laser fires; the picture still follows the bank.
    charge(cost::bcc_not_taken + cost::jsr_a);
    update_ship_bank_sprite<V>(ship);
    charge(cost::rts);
    return;
  }
  // The controls word through the lea'd address.
  charge(cost::bcc_taken + cost::btst_a + cost::btst_i + cost::btst_d);
  if ((rd(low_byte(game_options)) & c_auto_fire) != 0 && (rd(high_byte(controls)) & controls_c) != 0 &&
      (rd(ship_flags, ship) & ship_shot_pressed) == 0) {
    // Held C presses the shot on odd frames only; a real press on an even
    // frame is dropped.
    u8 presses = static_cast<u8>(rd(low_byte(controls)) & ~controls_shot);
    if ((rd(low_byte(frame_count)) & 1) != 0) presses |= controls_shot;
    wr(low_byte(controls), presses);
    charge(cost::bset_d + cost::btst_a + cost::bcc_not_taken + cost::bset_d);
  }
  const u16 type = rd(ship_type, ship) & 3;
  charge(cost::move_w_dr + cost::alu_w_rr + cost::shift_w_by(2) + cost::jmp_a);  // lsl.w #2: four-byte entries
  switch (type) {
    case 0:
      ship_type0_shot<V>(controls.address, slot, ship);
      break;
    case 1:
      ship_type1_shot<V>(controls.address, slot, ship);
      break;
    case 2:
      ship_type2_shot<V>(controls.address, slot, ship);
      break;
    default:
      break;
  }
  charge(cost::rts);
}
KV_US(ship_fire_step);
KV_JP(ship_fire_step);
