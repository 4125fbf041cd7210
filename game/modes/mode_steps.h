// Steps that several game-mode routines write alike.
#pragma once
#include "game/modes/modes.h"
#include "game/startup/startup.h"

// A start, a join or a continue costs 2 credits with the discount setting
// (bit 0 of game_options' low byte), else 1.
inline u16 start_cost() {
  charge(cost::btst_a + cost::moveq + cost::bcc_taken);
  return (rd(low_byte(game_options)) & continue_cost) != 0 ? 2 : 1;
}

// Bits 14-15 of the control port: a pulse on the coin counters, which the
// coin routine of the vblank ends.
inline void pulse_coin_counters() {
  wr(control_port_copy, static_cast<u16>(rd(control_port_copy) | 0xC000));
  charge(cost::alu_w_ra);
  write_register(control_port, rd(control_port_copy));
}

// A picture block of consecutive tiles: its first TileCell, runs - 1,
// cells - 1 and first cell address, as the block writers take them.
struct TileBlock {
  u32 cell;
  u16 runs;
  u16 cells;
  u32 start;
};

// ---- The timed screens' frame counter (task 60's screen counter) ----

// The screen counter after this frame's step.
inline u16 count_screen_frame(u32 slot) {
  const u16 n = static_cast<u16>(rd(screen_frames, slot) + 1);
  wr(screen_frames, slot, n);
  // addq.w #1,d16(a0); move.w d16(a0)
  charge(cost::addq_w_d + cost::move_w_dr);
  return n;
}

// Leaves the screen: its counter 0 for the next screen's set-up, then the mode.
inline void leave_screen(u32 slot, u16 mode) {
  wr(screen_frames, slot, u16{0});
  wr(game_mode, mode);
  charge(cost::clr_w_d + cost::move_w_ma);
}
