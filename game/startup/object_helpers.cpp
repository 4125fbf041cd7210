/*
 * Gives object routines their shared building blocks: claiming an item entry, moving a record and
 * testing whether it has left the view. Records are RAM addresses, and the register and
 * condition-flag results of the 68000 routines come back through reference parameters and Flags,
 * while charge() books the instruction cost alongside. An item spawn scans the pool for a free
 * entry and has init_item_entry fill it. Movement narrows from the record's heading to a speed and
 * direction, then to a velocity added to the position. A handler scrolls or moves its record
 * before the view test, so that the test sees the new position.
 */
#include "game/startup/object_helpers.h"

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

template <int V>
void init_item_entry(u32 entry, u32 record, ItemRegisters& regs) {
  // Kind 3 gives list offset 12 and status 0x8003. The offset is cut to 16 bits and then taken as
  // signed, as a 68000 word index is.
  u16 kind = static_cast<u16>(regs.d0);
  u16 offset = static_cast<u16>(kind * 4);
  regs.d1 = set_low_word(regs.d1, offset);
  charge(cost::move_rr);
  charge(cost::shift_w_by(2));  // the kind x 4: lsl.w #2
  u32 descriptor = rom_read32(rom_address<V>(item_descriptors) + signed_word(offset));
  charge(cost::move_l_xr);  // the descriptor pointer read from the list by the kind x 4
  u16 status = static_cast<u16>(0x8000 + kind);
  regs.d0 = set_low_word(regs.d0, status);
  // The nonzero status is also what marks the entry as taken for spawn_item's scan.
  wr(body_flags, entry, status);
  charge(cost::move_w_ri);
  wr(body_attributes, entry, mem_read16(descriptor));
  wr(body_sprite_code, entry, mem_read16(descriptor + 2));
  charge(cost::move_l_ii);  // move.l (a0)+,(a1)+
  wr(body_x, entry, rd(body_x, record));
  wr(body_y, entry, rd(body_y, record));
  charge(cost::move_l_dr);
  // Words 2 to 8 of the descriptor fill seven consecutive words from body_sprite_size on, so those
  // fields must stay adjacent and in descriptor order. With the two words above, that makes the 18
  // bytes skipped below.
  for (u32 w = 2; w < 9; w++) ram_write16(body_sprite_size.of(entry).address + 2 * (w - 2), mem_read16(descriptor + 2 * w));
  charge(cost::move_w_ii * 7);  // move.w (a0)+,(a1)+ seven times
  regs.descriptor = descriptor + 18;
  charge(cost::rts);
}
KV_US(init_item_entry);
KV_JP(init_item_entry);

template <int V>
Flags spawn_item(ItemRegisters& regs, u32 record) {
  // Counts down beside i as a dbra counter: with the first two entries taken, the third is claimed
  // and 7 is handed back. It starts at the pool's size less one, so the two must change together.
  u16 loop = 9;
  charge(cost::lea_a);
  charge(cost::moveq);
  for (u32 i = 0; i < item_pool.count; i++) {
    u32 entry = item_pool.at(i);
    charge(cost::tst_w_i);  // tst.w (a0)
    if (rd(body_flags, entry) == 0) {
      charge(cost::bcc_taken);
      regs.loop = set_low_word(regs.loop, loop);
      init_item_entry<V>(entry, record, regs);
      charge(cost::rts);
      return Flags{};
    }
    charge(cost::bcc_not_taken);
    charge(loop != 0 ? cost::dbra_loop : cost::dbra_exit);
    loop = static_cast<u16>(loop - 1);
  }
  regs.loop = set_low_word(regs.loop, loop);
  // ori #1,sr: the carry reports the full pool; the write lets pending interrupts in.
  m68k_write_sr(m68k_read_sr() | 1u);
  charge(cost::ori_ccr);
  m68k_take_interrupts();
  charge(cost::rts);
  return Flags{.c = true};
}
KV_US(spawn_item);
KV_JP(spawn_item);

u32 ships_in_play(Flags& flags) {
  u32 d0 = 0;
  charge(cost::moveq);
  u16 p1 = rd(ship_flags, p1_ship);
  charge(cost::tst_w_a);
  // A ship counts when bit 15 of its flags is set and bit 8 is clear.
  if ((p1 & 0x8000) != 0 && (p1 & 0x0100) == 0) d0 = 1;
  charge(cost::btst_a);
  u16 p2 = rd(ship_flags, p2_ship);
  charge(cost::tst_w_a);
  charge(cost::btst_a);
  if ((p2 & 0x8000) != 0 && (p2 & 0x0100) == 0) {
    d0 += 2;
    // Adding 2 to 0 or 1 cannot carry, so the addition leaves extend clear; without player 2 the
    // caller's flag stays.
    flags.x = false;
    charge(cost::addq_w_r);
  }
  charge(cost::rts);
  return d0;
}

void set_stage_clear() {
  // The bits are ORed in, so the ships' other flags survive.
  wr(ship_flags, p1_ship, static_cast<u16>(rd(ship_flags, p1_ship) | ship_stage_cleared));
  wr(ship_flags, p2_ship, static_cast<u16>(rd(ship_flags, p2_ship) | ship_stage_cleared));
  charge(cost::bset_a * 2);
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) | stage_clear_request));
  charge(cost::bset_a);
  wr(stage_clear_flag, u16{1});
  charge(cost::move_w_ma);
  charge(cost::rts);
}

Velocity move_in_direction(u32 speed, u32& direction, u32 record, Flags& flags) {
  charge(cost::tst_w_r);
  charge(cost::tst_w_a);
  // Only the low word of speed decides, and this exit comes before flags is touched.
  if ((speed & 0xFFFF) == 0 || rd(objects_frozen) != 0) {
    charge(cost::moveq * 2);
    charge(cost::rts);
    return Velocity{0, 0};
  }
  Velocity v = velocity_from_direction(static_cast<u16>(speed), direction);
  charge(cost::bsr);
  flags.x = add_velocity(record, v).x;
  charge(cost::rts);
  return v;
}

Velocity move_by_heading(u32 record, u32& d0, u32& d1, Flags& flags) {
  d0 = set_low_word(d0, rd(body_speed, record));
  // The mask keeps directions within 0 to 63: a stored 0x47 becomes 7. The upper halves of d0 and
  // d1 are kept.
  d1 = set_low_word(d1, rd(body_direction, record) & 0x3F);
  charge(cost::moveq * 2);
  charge(cost::move_w_dr * 2);
  charge(cost::alu_w_mr);  // andi.b #$3F
  return move_in_direction(d0, d1, record, flags);
}

void move_record_by_heading(u32 record) {
  u32 d0 = 0, d1 = 0;
  Flags flags{};
  charge(cost::jsr_a);
  move_by_heading(record, d0, d1, flags);
}

Flags follow_second_scroll(u32 record, u32& step) {
  // The second scroll layer's accumulator (layer 1's x).
  u16 s = static_cast<u16>(rd(scroll_steps[scroll_accumulators + 2]) & 0xFFC0);
  charge(cost::move_w_ar);
  charge(cost::alu_w_mr);  // andi.w #$FFC0
  step = set_low_word(step, s);
  u16 x = rd(body_x, record);
  // Clearing the low six bits leaves whole pixels: an accumulator of 0x01A5 gives a step of
  // 0x0180, 6 pixels. The subtraction wraps, so x 0x0100 becomes 0xFF80 and reports a borrow.
  wr(body_x, record, static_cast<u16>(x - s));
  charge(cost::alu_w_rd);
  bool borrow = x < s;
  charge(cost::rts);
  return Flags{.c = borrow, .x = borrow};
}

Flags is_off_screen(u32 record) {
  u16 x = rd(body_x, record);
  // subi.w and cmpi.w of the band's limits
  charge(cost::move_w_dr + cost::alu_w_mr * 2);
  // One unsigned comparison covers both edges: x from 0x5C00 to 0xF7FF is outside, which leaves
  // -32 up to just under 368 pixels inside. At -1 pixel, 0xFFC0 less 0x5C00 is 0xA3C0, not below
  // 0x9C00, so it is inside.
  bool outside = static_cast<u16>(x - 0x5C00) < 0x9C00;
  if (!outside) {
    u16 y = rd(body_y, record);
    charge(cost::move_w_dr + cost::alu_w_mr * 2);
    // The same wraparound test for y: inside runs from -32 up to just under 272 pixels.
    outside = static_cast<u16>(y - 0x4400) < 0xB400;
  }
  charge(cost::rts);
  return Flags{.c = outside};
}

Flags is_off_screen_scrolled(u32 record, u32& scratch1, u32& scratch2) {
  u16 x = rd(body_x, record);
  u16 shifted = static_cast<u16>(x - 0x6000);
  scratch1 = set_low_word(scratch1, shifted);
  charge(cost::move_w_dr);
  charge(cost::alu_w_mr);
  charge(cost::alu_w_mr);
  // Outside here is x from 0x6000 to 0xF7FF. This exit leaves scratch2 untouched and the shifted x
  // in scratch1.
  if (shifted < 0x9800) {
    charge(cost::rts);
    return Flags{.c = true, .x = true};
  }
  u16 base = rd(scroll_base);
  scratch1 = set_low_word(scratch1, static_cast<u16>(base + 0x0A00));
  charge(cost::move_w_ar);
  charge(cost::alu_w_mr);
  // run_object subtracts the scroll base from a ground object's y, so adding it back gives the
  // screen position.
  u16 y = static_cast<u16>(rd(body_y, record) + base);
  u16 in_band = static_cast<u16>(y - 0x5A00);
  scratch2 = set_low_word(scratch2, in_band);
  charge(cost::move_w_dr);
  charge(cost::alu_w_rr);
  charge(cost::alu_w_mr * 2);
  // Outside is a screen y from 0x5A00 to 0xE1FF, so a record may be up to 120 pixels above the top
  // and still count as inside.
  bool outside = in_band < 0x8800;
  charge(cost::rts);
  return Flags{.c = outside, .x = outside};
}
