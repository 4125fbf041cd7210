// The players' controls: the buttons of each read and the new presses, live
// from the inputs or, in attract play, played back from the demo recordings.
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// The read's buttons into the controls bytes and d0's low byte; the new
// presses against the buttons byte as the previous read left it.
void store_buttons(u32& d0, u32 new_press, u8 buttons) {
  const u32 buttons_at = new_press - 1;
  const u8 before = ram_read8(buttons_at);
  ram_write8(buttons_at, buttons);
  ram_write8(new_press, static_cast<u8>(buttons & ~before));
  d0 = (d0 & ~0xFFu) | buttons;
  // move.b to -1(a0); move.b -1(a0),d1 before it; not.b, and.b, move.b to (a0); rts
  charge(cost::move_w_dr + cost::move_w_rd * 2 + cost::alu_w_rr * 2 + cost::rts);
}

}  // namespace

u32 read_player_controls(u32& d0, u32 new_press, u32 demo_pointer, u32 hold, u32 live) {
  charge(cost::btst_a);
  if ((rd(game_mode_flags_2) & attract_play) == 0) {
    charge(cost::bcc_taken);
    const u8 buttons = ram_read8(live);
    charge(cost::move_w_ir);
    store_buttons(d0, new_press, buttons);
    return demo_pointer;
  }
  charge(cost::bcc_not_taken);
  u32 p = ram_read32(demo_pointer);
  u8 h = ram_read8(hold);
  charge(cost::move_l_ir + cost::move_w_ir + cost::tst_w_r);
  if (h == 0) {
    p += 2;
    ram_write32(demo_pointer, p);
    h = mem_read8(p);
    charge(cost::bcc_not_taken + cost::addq_l_r + cost::move_l_ri + cost::move_w_ir);
  } else {
    charge(cost::bcc_taken);
  }
  ram_write8(hold, static_cast<u8>(h - 1));
  const u8 buttons = mem_read8(p + 1);
  charge(cost::addq_w_r + cost::move_w_ri + cost::move_w_dr + cost::alu_w_mr);
  if (buttons == 0xFF) {
    // The recording's end: the frame's credits routine ends the demonstration.
    wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) | p1_ship_lost_mark | p2_ship_lost_mark));
    charge(cost::bcc_taken + cost::alu_w_ra + cost::rts);
    return p;
  }
  charge(cost::bcc_not_taken);
  store_buttons(d0, new_press, buttons);
  return p;
}

void read_p1_controls(u32& d0) {
  wr(p1_button_edges_copy, rd(p1_button_edges));
  // move.w abs to abs; the four lea abs of the places handed on
  charge(cost::move_w_aa + cost::lea_a * 4 + cost::bsr);
  read_player_controls(d0, low_byte(p1_controls).address, p1_demo_input.address, p1_demo_hold.address,
                       low_byte(p1_inputs).address);
}

void read_p2_controls(u32& d0) {
  wr(p2_button_edges_copy, rd(p2_button_edges));
  // move.w abs to abs; the four lea abs of the places handed on
  charge(cost::move_w_aa + cost::lea_a * 4 + cost::bsr);
  read_player_controls(d0, low_byte(p2_controls).address, p2_demo_input.address, p2_demo_hold.address,
                       low_byte(p2_inputs).address);
}
