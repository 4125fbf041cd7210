// Game program (US): the target player of a new object and the placement of a
// new enemy from the stage's placement records.
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"

namespace {

// A record's coordinate word in half units: shifted right once, and a result
// at or above the limit gets bit 15 too (positions just below 0).
u16 decode_coordinate(u16 word, u16 limit) {
  u16 v = static_cast<u16>(word >> 1);
  // move.w (a1)+; lsr #1; cmpi.w #limit; bcs
  charge(cost::move_w_ir + cost::shift_w_by(1) + cost::alu_w_mr + cost::bcc_taken);
  if (v >= limit) {
    v = static_cast<u16>(v | 0x8000);
    // ori.w #$8000
    charge(cost::alu_w_mr);
  }
  return v;
}

// The stage's long of a per-stage table, read through the bus by address: a
// stage value outside the tables reads whatever program bytes lie there.
u32 stage_long(u32 table) {
  const u16 index = static_cast<u16>(rd(stage) << 2);
  // move.w stage; lsl #2; move.l of the table's long by the index
  charge(cost::move_w_ar + cost::shift_w_by(2) + cost::move_l_xr);
  return bus_read32(table + signed_word(index));
}

}  // namespace

u8 assign_target_player(u32 slot) {
  const u8 index = static_cast<u8>(rd(object_status, slot));
  u8 target = index & 1;
  const u32 ship = target != 0 ? p2_ship : p1_ship;
  const u16 flags = rd(ship_flags, ship);
  charge(cost::move_w_ir + cost::btst_mr + cost::bcc_taken + cost::lea_a + cost::move_w_ir);
  if ((flags & ship_in_play) == 0 && (flags & ship_down) == 0) {
    target ^= 1;
    // eori.b #1
    charge(cost::alu_w_mr);
  }
  wr(object_target, slot, target);
  charge(cost::move_w_rd + cost::rts);
  return target;
}

u32 place_enemy(u32 slot, u32 body) {
  const u16 index = rd(object_placement, slot) & 0x3FF;
  u32 offsets = override_offset_table;
  u32 base = override_base;
  // the placement word; andi.w #$3FF; tst.w placement_override
  charge(cost::move_w_dr + cost::alu_w_mr + cost::tst_w_a + cost::bcc_taken);
  if (rd(placement_override) == 0) {
    offsets = stage_long(placement_offset_table);
    base = stage_long(placement_base_table);
  }
  const u32 record = base + signed_word(bus_read16(offsets + 2u * index, lane_word));
  // add.w of the index; the record's offset word by the index; lea of the record by it
  charge(cost::alu_w_rr + cost::move_w_xr + cost::lea_x);
  const u16 x = decode_coordinate(bus_read16(record, lane_word), 0x7500);
  u16 y = decode_coordinate(bus_read16(record + 2, lane_word), 0x6000);
  u32 script = record + 4;
  const u8 prefix = bus_read8(script);
  // the prefix byte; cmpi.b #$83 and #$82
  charge(cost::move_w_ir + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  if (prefix == 0x83) {
    y = static_cast<u16>(y - rd(scroll_base));
    script = record + 6;
    charge(cost::alu_w_ar + cost::addq_l_r);
  } else if (prefix == 0x82) {
    u16 flags = rd(body_flags, body);
    flags = bus_read8(record + 5) == 1 ? static_cast<u16>(flags & ~body_hittable) : static_cast<u16>(flags | body_hittable);
    wr(body_flags, body, flags);
    script = record + 6;
    // move.b 5(a1); cmpi.b #1; bclr or bset #5,(a0); addq.l #2
    charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken + cost::bset_i + cost::addq_l_r);
  }
  wr(object_motion_script, slot, script);
  y = static_cast<u16>(y + ((rd(object_start_parameter, slot) & 0x7F) << 9) - 0x0A00);
  wr(body_x, body, x);
  wr(body_y, body, y);
  wr(object_motion_step, slot, u16{0});
  // move.l a1,18(a0); move.w 10(a0); andi.w #$7F; lsl #9; add; subi.w #$A00; two moves; clr.w
  charge(cost::move_l_rd + cost::move_w_dr + cost::alu_w_mr * 2 + cost::alu_w_rr + cost::move_w_rd * 2 + cost::clr_w_d);
  charge_variable(cost::shift_w, 18, 2);
  const u32 position = u32{x} << 16 | y;
  const u8 n = rd(object_count, slot);
  charge(cost::move_w_dr + cost::tst_w_r + cost::bcc_taken);
  for (u32 k = 1; k <= n; k++) {
    wr(body_position, body + k * body_entry_size, position);
    charge(cost::lea_d + cost::move_l_rd + cost::dbra(k - 1, n));
  }
  wr(object_motion_flags, slot, u8{1});
  // move.b #1 to the slot's byte
  charge(cost::move_w_md + cost::rts);
  return position;
}
