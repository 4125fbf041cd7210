// The developers' controls of a ship in debug mode: player 1's shot, bomb and C
// held together destroy the ship, and a press of C raises its power by half a
// step.
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {
constexpr u16 self_destruct_buttons = 0x0070;  // shot, bomb and C
}  // namespace

template <int V>
bool ship_debug_controls(u32 slot, u32 ship) {
  charge(cost::btst_a);
  if ((rd(debug_flags) & debug_mode_on) == 0) {
    charge(cost::bcc_taken + cost::rts);
    return false;
  }
  // Both ship tasks read player 1's buttons, so both ships go.
  charge(cost::bcc_not_taken + cost::move_w_ar + cost::alu_w_mr * 2 + cost::bcc_not_taken);
  if ((rd(p1_inputs) & self_destruct_buttons) == self_destruct_buttons) {
    charge(cost::bsr);
    ship_death_start<V>(slot, ship);
    return true;
  }
  const bool player2 = rd(ship_task_player, slot) != 0;
  const RamWord controls = player2 ? p2_controls : p1_controls;
  charge(cost::bcc_taken + cost::tst_w_d + cost::bcc_taken + cost::btst_a);
  if ((rd(low_byte(controls)) & controls_c) == 0) {
    charge(cost::bcc_taken + cost::rts);
    return false;
  }
  const RamWord max_power = player2 ? p2_max_power_flag : p1_max_power_flag;
  wr(beam_part_step, player2 ? p2_laser_work : p1_laser_work, u16{0});
  const u16 half = static_cast<u16>(rd(ship_half_power, ship) + 1);
  charge(cost::bcc_not_taken + cost::clr_w_a + cost::addq_w_d + cost::alu_w_dr + cost::bcc_not_taken);
  if (rd(ship_power, ship) == 4) {
    wr(max_power, u16{1});
    charge(cost::move_w_ma);
  }
  wr(ship_half_power, ship, static_cast<u16>(half & 1));
  charge(cost::alu_w_md + cost::bcc_not_taken);
  if ((half & 1) != 0) {
    charge(cost::rts);
    return false;
  }
  u16 power = static_cast<u16>(rd(ship_power, ship) + 1);
  charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_not_taken);
  if (power == 5) {
    power = 0;
    wr(max_power, u16{0});
    charge(cost::clr_w_d + cost::clr_w_a);
  }
  wr(ship_power, ship, power);
  // The level pointers advance up to the entry that holds 9 minus the type.
  const RamLong shot_levels = player2 ? p2_shot_level_pointer : p1_shot_level_pointer;
  const RamLong laser_levels = player2 ? p2_laser_level_pointer : p1_laser_level_pointer;
  charge(cost::move_l_ar + cost::moveq + cost::alu_w_dr + cost::alu_w_ir + cost::bcc_not_taken);
  if (mem_read16(rd(shot_levels)) != static_cast<u16>(9 - rd(ship_type, ship))) {
    wr(low_word(shot_levels), static_cast<u16>(rd(low_word(shot_levels)) + 2));
    wr(low_word(laser_levels), static_cast<u16>(rd(low_word(laser_levels)) + 2));
    charge(cost::addq_w_a * 2);
  }
  charge(cost::rts);
  return false;
}
KV_US(ship_debug_controls);
KV_JP(ship_debug_controls);
