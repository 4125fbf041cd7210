// The ship's picture and across-axis hit box from its bank, and the side
// scroll the ship asks the stage task for.
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"

template <int V>
void update_ship_bank_sprite(u32 ship) {
  // Five bank steps: -8/-7, -6..-3, -2..+3, +4..+7, +8 (a word offset from the middle).
  i16 u = static_cast<i16>(static_cast<i16>(rd(ship_bank, ship)) >> 1);
  charge(cost::move_w_dr + cost::shift_w_by(1) + cost::bcc_taken);
  if (u < 0) u = static_cast<i16>(u + 1);
  u = static_cast<i16>(u & ~1);
  const u32 offset = signed_word(static_cast<u16>(u));
  // The three types' pictures lie 20 codes apart.
  const u16 code = static_cast<u16>(rom_read16(rom_address<V>(ship_bank_codes) + offset) + 20 * rd(ship_type, ship));
  wr(ship_code, ship, code);
  charge(cost::alu_w_rr + cost::lea_a + cost::move_w_dr + cost::mulu + cost::alu_w_rr + cost::move_w_rd);
  const u32 extents = rom_address<V>(ship_bank_extents) + 2 * offset;
  wr(ship_extent_py, ship, rom_read16(extents));
  wr(ship_extent_ny, ship, rom_read16(extents + 2));
  charge(cost::lea_a + cost::alu_w_rr + cost::move_l_dr + cost::move_l_rd + cost::rts);
}
KV_US(update_ship_bank_sprite);
KV_JP(update_ship_bank_sprite);

void request_side_scroll(u32 ship) {
  charge(cost::tst_w_a + cost::move_w_ar + cost::alu_w_ar + cost::bcc_not_taken);
  const u16 lone = static_cast<u16>(rd(ship_flags, p1_ship) ^ rd(ship_flags, p2_ship));
  if (rd(stage_clear_flag) == 0 && (lone & 0x8000) != 0) {
    // One ship alone: the scroll aims at -40..+40 pixels by its y, 0 at 0x1E00.
    const i32 d = static_cast<i32>(rd(ship_y, ship)) - 0x1E00;
    const i32 q = d / 169;
    wr(side_scroll_request, static_cast<u16>(q * 64 - rd(side_scroll_pixels, stage_task_slot)));
    charge(cost::bcc_not_taken + cost::move_w_dr + cost::alu_l_rr + cost::divu + cost::shift_w_by(6) +
           cost::alu_w_ar + cost::move_w_ra + cost::rts);
    return;
  }
  charge(cost::bcc_taken);
  const u16 m = rd(ship_step_y, ship);
  u16 flags = static_cast<u16>(rd(ship_flags, ship) & ~ship_moved_sideways);
  if (m != 0) flags |= ship_moved_sideways;
  wr(ship_flags, ship, flags);
  wr(ship_step_y, ship, u16{0});
  charge(cost::bset_d + cost::move_w_dr + cost::bcc_taken + cost::bset_d + cost::clr_w_d + cost::alu_w_rr);
  // Positive moves of 1 to 3 are too small; every negative move goes on.
  if (m < 4) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  const i16 sm = static_cast<i16>(m);
  const u16 j = static_cast<u16>((sm >> 2) + (sm >> 3));
  const bool toward_negative = (j & 0x8000) != 0;
  charge(cost::bcc_not_taken + cost::move_rr + cost::shift_w_by(2) + cost::shift_w_by(3) + cost::alu_w_rr + cost::btst_a);
  // No request toward a side while a ship is held at the other edge.
  if ((rd(side_edge_flags) & (toward_negative ? 0x40 : 0x80)) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  const u16 l = rd(side_scroll_request);
  charge(cost::bcc_not_taken + cost::move_w_ar + cost::bcc_not_taken);
  u16 request = l;
  if (l == 0) {
    request = j;
  } else if (((l ^ j) & 0x8000) == 0) {
    // Of the same sign the larger stays.
    const bool larger = (l & 0x8000) == 0 ? j > l : j < l;
    if (larger) request = j;
    charge(cost::alu_w_rr + cost::bcc_taken * 2);
  } else {
    request = static_cast<u16>(l + j);
    charge(cost::alu_w_rr + cost::bcc_not_taken * 2);
  }
  wr(side_scroll_request, request);
  charge(cost::move_w_ra + cost::rts);
}
