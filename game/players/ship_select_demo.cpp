// The demonstration ships of the ship select screen: generated controls, and
// the players' up and down presses changing the ship's type.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

// Feeds a demonstration ship with made-up controls and lets up and down presses swap its type. The
// first function builds a controls word, held bits in the high byte and new presses in the low
// byte, from two live input bits and the frame count. The second turns button edges into a type
// change within 0 to 2, then clears the weapon state left by the old type. Both work on the
// player's controls word, which the second zeroes once a ship is chosen.
void auto_pilot_controls(u32 ship) {
  const bool player1 = ship == p1_ship;
  const RamWord controls = player1 ? p1_controls : p2_controls;
  const RamWord inputs = player1 ? p1_inputs : p2_inputs;
  charge(cost::cmp_l_rr + cost::bcc_taken + cost::lea_a * 2);
  // Last frame's held bits must be read before the new ones overwrite them, or no press could be
  // found.
  const u8 old = rd(high_byte(controls));
  u8 held = static_cast<u8>((rd(low_byte(inputs)) & 0x03) | 0x08);
  wr(high_byte(controls), held);
  // A press is a bit held now but not last frame: old 0x08 and held 0x09 give 0x01.
  u8 presses = static_cast<u8>(~old & held & 0x0F);
  charge(cost::move_w_ir + cost::move_w_ir + cost::alu_w_rr * 2 + cost::move_w_ri + cost::alu_w_rr * 3);
  const u16 frame = rd(frame_count);
  if ((frame & 3) == 0) presses |= controls_shot;  // a shot press every fourth frame
  wr(low_byte(controls), presses);
  charge(cost::move_w_ar + cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd + cost::btst_mr);
  // Bit 8 of the frame count picks the half; here a held 0x09 is rewritten as 0x15.
  if ((frame & 0x0100) == 0) {
    // The first 256 frames of every 512: left and the shot held, no press.
    wr(high_byte(controls), static_cast<u8>((held & 0xF7) | 0x14));
    wr(low_byte(controls), static_cast<u8>(presses & ~controls_shot));
    charge(cost::bcc_not_taken + cost::alu_w_ri * 3);
  }
  charge(cost::rts);
}

// The move cell is cleared first, so every early return up to the edge test leaves it at zero.
template <int V>
void ship_select_demo_step(u32 slot, u32 ship) {
  const bool player2 = rd(ship_task_player, slot) != 0;
  const RamByte moves = player2 ? p2_select_moves : p1_select_moves;
  wr(moves, u8{0});
  charge(cost::tst_w_d + cost::bcc_taken + cost::clr_w_a + cost::alu_w_ar);
  if (rd(player2 ? p2_select_cursor : p1_select_cursor) == 3) {
    charge(cost::bcc_not_taken + cost::rts);
    return;
  }
  charge(cost::bcc_taken + cost::tst_w_a);
  if (rd(player2 ? p2_ship_chosen : p1_ship_chosen) != 0) {
    // Chosen: the ship goes quiet.
    wr(player2 ? p2_controls : p1_controls, u16{0});
    wr(ship_burst_count, ship, u16{0});
    wr(ship_burst_timer, ship, u16{0});
    wr(ship_side_counts, ship, u16{0});
    wr(ship_side_timers, ship, u16{0});
    charge(cost::bcc_not_taken + cost::clr_w_a + cost::clr_w_d * 4 + cost::rts);
    return;
  }
  const u8 edges = rd(low_byte(player2 ? p2_button_edges : p1_button_edges));
  const u8 m = edges & 0x03;
  charge(cost::bcc_taken + cost::move_w_ar + cost::alu_w_rr + cost::bcc_taken);
  if (m == 0) {
    charge(cost::rts);
    return;
  }
  wr(flash_step, player2 ? p2_laser_work : p1_laser_work, u16{0});
  // Stored before the range checks, so a press against either end still shows here though the type
  // stays.
  wr(moves, m);
  charge(cost::clr_w_a + cost::move_w_ra + cost::btst_mr + cost::bcc_taken);
  const u16 type = rd(ship_type, ship);
  // Down wins over up; a move against either end writes the type back alone.
  if ((edges & 0x02) != 0) {
    const u16 t = static_cast<u16>(type + 1);
    charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_rr + cost::bcc_taken);
    if (t == 3) {
      wr(ship_type, ship, u16{2});
      charge(cost::move_w_md + cost::rts);
      return;
    }
    wr(ship_type, ship, t);
  } else {
    const u16 t = static_cast<u16>(type - 1);
    charge(cost::move_w_dr + cost::addq_w_r + cost::bcc_taken);
    // Type 0 less 1 wraps to 0xFFFF, so the top bit marks the step below the first type.
    if ((t & 0x8000) != 0) {
      wr(ship_type, ship, u16{0});
      charge(cost::clr_w_d + cost::rts);
      return;
    }
    wr(ship_type, ship, t);
  }
  charge(cost::move_w_rd);
  // Reached only when the type really changed.
  wr(ship_laser_on, ship, u8{0});
  wr(ship_burst_timer, ship, u16{0});
  wr(ship_side_counts, ship, u16{0});
  const u16 t = rd(ship_type, ship);
  wr(ship_colour, ship,
     rom_read8(rom_address<V>(player2 ? p2_ship_colours : p1_ship_colours) + t));
  charge(cost::clr_w_d * 3 + cost::move_w_dr + cost::lea_a + cost::move_w_dr + cost::move_w_rd);
  // The pool is split by player: player 2's shots start right after player 1's shots_per_player
  // records.
  const u32 block = player_shot_pool.at(player2 ? shots_per_player : 0);
  for (u32 k = 0; k < shots_per_player; k++) {
    wr(shot_status, block + k * player_shot_pool.size, u16{0});
    charge(cost::clr_w_d + cost::lea_d + cost::dbra(k, shots_per_player));
  }
  wr(laser_word, player2 ? p2_laser : p1_laser, u16{0x8000});
  charge(cost::move_w_ma + cost::jsr_a);
  if (player2) stop_p2_laser<V>();
  else stop_p1_laser<V>();
  charge(cost::rts);
}
KV_US(ship_select_demo_step);
KV_JP(ship_select_demo_step);
