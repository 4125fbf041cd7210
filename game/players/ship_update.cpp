// The ship routine: which frames it acts on, its branches, and the movement
// step that reads the controls and flies, bounds and banks the ship.
#include "game/bosses1/bosses1.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

// Flag bit 7 (pushed back by a laser bomb) forces the down bit, so that the
// lower x bound then holds on every frame.
constexpr u8 held_up = 0x01;
constexpr u8 held_down = 0x02;
constexpr u8 held_left = 0x04;
constexpr u8 held_right = 0x08;
constexpr u16 push_step = 0x48;
constexpr i16 bank_limit = 8;

// At a side bound the ship is held there, and a side scroll held by its clamp
// this frame ends the stage clear's hold.
void hold_at_side(u32 ship, u16 bound) {
  wr(ship_y, ship, bound);
  charge(cost::move_w_rd + cost::tst_w_a);
  if (rd(side_scroll_clamped, stage_task_slot) != 0) {
    wr(stage_clear_flag, u16{0});
    charge(cost::bcc_not_taken + cost::clr_w_a);
  } else {
    charge(cost::bcc_taken);
  }
}

// The demonstration of the ship select screen: generated controls, the
// player's type moves and, once the ship may fire, the fire step.
template <int V>
void ship_select_demonstration(u32 slot, u32 ship) {
  charge(cost::jsr_a);
  auto_pilot_controls(ship);
  charge(cost::jsr_a);
  ship_select_demo_step<V>(slot, ship);
  charge(cost::tst_w_d);
  if (rd(ship_attribute_low, ship) == 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken);
  ship_fire_step<V>(slot, ship);
}

}  // namespace

template <int V>
void ship_update(u32 slot, u32 ship, u32, u32 bomb_slots) {
  charge(cost::btst_a);
  if ((rd(game_mode_flags) & stage_change_running) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::tst_w_a);
  if (rd(ships_entry_pending) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::alu_w_ar);
  if (rd(game_mode) == mode_ship_select) {
    charge(cost::bcc_not_taken);
    ship_select_demonstration<V>(slot, ship);
    return;
  }
  charge(cost::bcc_taken + cost::tst_w_a);
  if ((rd(curtain_control) & 0x8000) != 0) {
    // Idle while the curtain is laid out, until it moves off with fewer than
    // 54 of its sprites left.
    charge(cost::bcc_not_taken + cost::btst_a + cost::alu_w_ar);
    if ((rd(high_byte(curtain_control)) & 0x02) == 0 || rd(curtain_count) >= 54) {
      charge(cost::bcc_taken + cost::rts);
      return;
    }
  }
  charge(cost::bcc_taken + cost::btst_d);
  if ((rd(ship_flags, ship) & ship_down) != 0) {
    charge(cost::bcc_not_taken);
    ship_dying_step<V>(slot, ship);
    return;
  }
  charge(cost::bcc_taken + cost::btst_a);
  if ((rd(game_mode_flags) & stage_clear_request) != 0) {
    charge(cost::bcc_not_taken);
    ship_exit_flight<V>(slot, ship);
    return;
  }
  const u16 flags = rd(ship_flags, ship);
  wr(ship_flags, ship, static_cast<u16>(flags & ~ship_stage_cleared));
  charge(cost::bcc_taken + cost::bset_d);
  if ((flags & ship_stage_cleared) != 0) {
    charge(cost::bcc_not_taken + cost::bsr);
    ship_stage_clear_return<V>(slot, ship);
  } else {
    charge(cost::bcc_taken + cost::bsr);
    if (ship_shield_and_hit_test<V>(slot, ship)) return;
  }
  charge(cost::bsr);
  ship_movement_step<V>(slot, ship);
  charge(cost::bsr);
  request_side_scroll(ship);
  charge(cost::bsr);
  if (ship_debug_controls<V>(slot, ship)) return;
  charge(cost::bsr);
  ship_bomb_start<V>(slot, ship, bomb_slots);
  charge(cost::bsr);
  ship_fire_step<V>(slot, ship);
  charge(cost::rts);
}
KV_US(ship_update);
KV_JP(ship_update);

template <int V>
void ship_movement_step(u32 slot, u32 ship) {
  const bool player2 = rd(ship_task_player, slot) != 0;
  const RamWord controls = player2 ? p2_controls : p1_controls;
  const RamWord step_word = player2 ? p2_ship_step_x : p1_ship_step_x;
  charge(cost::tst_w_d + cost::bcc_taken + cost::jsr_a);
  u32 d0 = 0;
  if (player2) read_p2_controls(d0);
  else read_p1_controls(d0);
  wr(step_word, u16{0});
  charge(cost::lea_a * 2 + cost::clr_w_i + cost::btst_a);
  if ((rd(boss_flags) & boss_flag_beaten) != 0) {
    // A beaten boss: the stick alone, and the ship cannot be destroyed.
    wr(controls, static_cast<u16>(rd(controls) & 0x0F0F));
    wr(ship_shield, ship, u8{255});
    charge(cost::bcc_not_taken + cost::alu_w_ri + cost::move_w_md);
  } else {
    charge(cost::bcc_taken);
  }
  u8 held = rd(high_byte(controls));
  const u8 direction = program_tables<V>().rom_02BD2C.byte(held & 0x0F);
  wr(ship_direction, ship, direction);
  charge(cost::move_w_ir + cost::alu_w_rr + cost::lea_a + cost::move_w_dr + cost::move_w_rd);
  const bool pushed = (rd(ship_flags, ship) & ship_pushed_back) != 0;
  u16 step = 0;
  charge(cost::alu_w_rr + cost::bcc_not_taken);
  if (direction < 0x80) {
    u32 d1 = 0;
    Flags f{};
    charge(cost::jsr_a);
    const Velocity v = move_by_heading(ship, d0, d1, f);
    step = v.x;
    wr(step_word, step);
    wr(ship_step_y, ship, v.y);
    charge(cost::move_w_ri + cost::move_w_rd + cost::alu_w_rr + cost::bcc_taken);
    if ((held & (held_up | held_down)) == 0 && pushed) held |= held_down;
  } else if (pushed) {
    held |= held_down;
  }
  charge(cost::btst_d + cost::bcc_taken);
  u16 x = rd(ship_x, ship);
  if (pushed && rd(high_word(bomb_stop_body)) != 0) {
    x = static_cast<u16>(x - push_step);
    step = static_cast<u16>(step - push_step);
    wr(ship_x, ship, x);
    wr(step_word, step);
    charge(cost::tst_w_a + cost::bcc_not_taken + cost::alu_w_ri * 2);
  }
  // The x bounds follow the held bits: the far bound while up is held, the
  // near one while down is held (or with up while pushed back).
  charge(cost::btst_mr + cost::bcc_taken);
  bool near_bound = false;
  if ((held & held_up) != 0) {
    near_bound = pushed;
    charge(cost::btst_d + cost::bcc_taken);
  } else if ((held & held_down) != 0) {
    near_bound = true;
    charge(cost::btst_mr + cost::bcc_not_taken);
  }
  if (near_bound && x < ship_x_min) {
    step = static_cast<u16>(step + (ship_x_min - x));
    x = ship_x_min;
    charge(cost::alu_w_rr * 3 + cost::move_w_rd + cost::alu_w_ri);
  }
  if ((held & held_up) != 0 && x > ship_x_max) {
    step = static_cast<u16>(step - (x - ship_x_max));
    x = ship_x_max;
    charge(cost::alu_w_rr * 3 + cost::move_w_rd + cost::alu_w_ri);
  }
  wr(ship_x, ship, x);
  wr(step_word, step);
  // The y bounds are inclusive; the bank steps toward the side held, or back
  // toward 0.
  i16 bank = static_cast<i16>(rd(ship_bank, ship));
  const u16 y = rd(ship_y, ship);
  charge(cost::move_w_dr * 2 + cost::btst_mr + cost::bcc_taken);
  if ((held & held_left) != 0) {
    if (y <= ship_y_min) hold_at_side(ship, ship_y_min);
    if (bank != -bank_limit) bank--;
    charge(cost::alu_w_rr * 2 + cost::bcc_taken * 2);
  } else if ((held & held_right) != 0) {
    if (y >= ship_y_max) hold_at_side(ship, ship_y_max);
    if (bank != bank_limit) bank++;
    charge(cost::btst_mr + cost::alu_w_rr * 2 + cost::bcc_taken * 2);
  } else {
    if (bank > 0) bank--;
    else if (bank < 0) bank++;
    charge(cost::btst_mr + cost::tst_w_r + cost::bcc_taken * 2 + cost::addq_w_r);
  }
  wr(ship_bank, ship, static_cast<u16>(bank));
  charge(cost::move_w_rd + cost::rts);
}
KV_US(ship_movement_step);
KV_JP(ship_movement_step);
