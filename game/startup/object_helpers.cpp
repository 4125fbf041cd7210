#include "game/startup/object_helpers.h"

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

u32 low_word(u32 reg, u32 value) { return (reg & 0xFFFF0000u) | (value & 0xFFFFu); }

}  // namespace

void init_item_entry(u32 entry, u32 record, ItemRegisters& regs) {
  u16 kind = static_cast<u16>(regs.d0);
  u16 offset = static_cast<u16>(kind * 4);
  regs.d1 = low_word(regs.d1, offset);
  charge(cost::move_rr);
  charge_variable(cost::shift_w, 4, 2);
  u32 descriptor =
      bus_read32(item_descriptors + static_cast<u32>(static_cast<i32>(static_cast<i16>(offset))));
  charge(cost::move_l_dr);
  u16 status = static_cast<u16>(0x8000 + kind);
  regs.d0 = low_word(regs.d0, status);
  ram_write16(entry, status);
  charge(cost::move_w_ri);
  ram_write16(entry + 2, bus_read16(descriptor, lane_word));
  ram_write16(entry + 4, bus_read16(descriptor + 2, lane_word));
  charge(cost::move_l_ir);
  ram_write16(entry + 6, ram_read16(record + 6));
  ram_write16(entry + 8, ram_read16(record + 8));
  charge(cost::move_l_dr);
  for (u32 w = 2; w < 9; w++) {
    ram_write16(entry + 10 + 2 * (w - 2), bus_read16(descriptor + 2 * w, lane_word));
    charge(cost::move_w_ir);
  }
  regs.descriptor = descriptor + 18;
  charge(cost::rts);
}

Flags spawn_item(ItemRegisters& regs, u32 record) {
  u16 loop = 9;
  charge(cost::lea_a);
  charge(cost::moveq);
  for (u32 i = 0; i < item_pool_entries; i++) {
    u32 entry = item_pool + 32 * i;
    charge(cost::tst_w_a);
    if (ram_read16(entry) == 0) {
      charge(cost::bcc_taken);
      regs.loop = low_word(regs.loop, loop);
      init_item_entry(entry, record, regs);
      charge(cost::rts);
      return Flags{};
    }
    charge(cost::bcc_not_taken);
    charge(loop != 0 ? cost::dbra_loop : cost::dbra_exit);
    loop = static_cast<u16>(loop - 1);
  }
  regs.loop = low_word(regs.loop, loop);
  // ori #1,sr: the carry reports the full pool; the write lets pending interrupts in.
  m68k_write_sr(m68k_read_sr() | 1u);
  charge(cost::move_sr);
  m68k_take_interrupts();
  charge(cost::rts);
  return Flags{.c = true};
}

u32 ships_in_play(Flags& flags) {
  u32 d0 = 0;
  charge(cost::moveq);
  u16 p1 = ram_read16(p1_ship);
  charge(cost::tst_w_a);
  if ((p1 & 0x8000) != 0 && (p1 & 0x0100) == 0) d0 = 1;
  charge(cost::btst_a);
  u16 p2 = ram_read16(p2_ship);
  charge(cost::tst_w_a);
  charge(cost::btst_a);
  if ((p2 & 0x8000) != 0 && (p2 & 0x0100) == 0) {
    d0 += 2;
    flags.x = false;
    charge(cost::addq_w_r);
  }
  charge(cost::rts);
  return d0;
}

void set_stage_clear() {
  ram_write16(p1_ship, static_cast<u16>(ram_read16(p1_ship) | 0x2000));
  charge(cost::bset_a);
  ram_write16(p2_ship, static_cast<u16>(ram_read16(p2_ship) | 0x2000));
  charge(cost::bset_a);
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) | 0x01));
  charge(cost::bset_a);
  wr(stage_clear_flag, u16{1});
  charge(cost::move_w_ma);
  charge(cost::rts);
}

Velocity move_in_direction(u32 speed, u32& direction, u32 record, Flags& flags) {
  charge(cost::tst_w_r);
  charge(cost::tst_w_a);
  if ((speed & 0xFFFF) == 0 || rd(objects_frozen) != 0) {
    charge(cost::moveq, 2);
    charge(cost::rts);
    return Velocity{0, 0};
  }
  Velocity v = velocity_from_direction(static_cast<u16>(speed), direction);
  charge(cost::bsr);
  u16 x = ram_read16(record + 6);
  ram_write16(record + 6, static_cast<u16>(x + v.x));
  charge(cost::alu_w_ri);
  u16 y = ram_read16(record + 8);
  u32 sum = u32{y} + v.y;
  ram_write16(record + 8, static_cast<u16>(sum));
  charge(cost::alu_w_ri);
  flags.x = sum > 0xFFFF;
  charge(cost::rts);
  return v;
}

Velocity move_by_heading(u32 record, u32& d0, u32& d1, Flags& flags) {
  d0 = low_word(d0, ram_read8(record + 26));
  d1 = low_word(d1, ram_read8(record + 27) & 0x3F);
  charge(cost::moveq, 2);
  charge(cost::move_w_dr, 2);
  charge(cost::alu_w_rr);
  return move_in_direction(d0, d1, record, flags);
}

Flags follow_second_scroll(u32 record, u32& step) {
  u16 s = static_cast<u16>(ram_read16(scroll_step_words + 4) & 0xFFC0);
  charge(cost::move_w_ar);
  charge(cost::alu_w_rr);
  step = low_word(step, s);
  u16 x = ram_read16(record + 6);
  ram_write16(record + 6, static_cast<u16>(x - s));
  charge(cost::alu_w_ri);
  bool borrow = x < s;
  charge(cost::rts);
  return Flags{.c = borrow, .x = borrow};
}

Flags is_off_screen(u32 record) {
  u16 x = ram_read16(record + 6);
  charge(cost::move_w_dr);
  charge(cost::alu_w_rr, 2);
  bool outside = static_cast<u16>(x - 0x5C00) < 0x9C00;
  if (!outside) {
    u16 y = ram_read16(record + 8);
    charge(cost::move_w_dr);
    charge(cost::alu_w_rr, 2);
    outside = static_cast<u16>(y - 0x4400) < 0xB400;
  }
  charge(cost::rts);
  return Flags{.c = outside};
}

Flags is_off_screen_scrolled(u32 record, u32& scratch1, u32& scratch2) {
  u16 x = ram_read16(record + 6);
  u16 shifted = static_cast<u16>(x - 0x6000);
  scratch1 = low_word(scratch1, shifted);
  charge(cost::move_w_dr);
  charge(cost::alu_w_mr);
  charge(cost::alu_w_mr);
  if (shifted < 0x9800) {
    charge(cost::rts);
    return Flags{.c = true, .x = true};
  }
  u16 base = rd(scroll_base);
  scratch1 = low_word(scratch1, static_cast<u16>(base + 0x0A00));
  charge(cost::move_w_ar);
  charge(cost::alu_w_mr);
  u16 y = static_cast<u16>(ram_read16(record + 8) + base);
  u16 in_band = static_cast<u16>(y - 0x5A00);
  scratch2 = low_word(scratch2, in_band);
  charge(cost::move_w_dr);
  charge(cost::alu_w_rr);
  charge(cost::alu_w_mr, 2);
  bool outside = in_band < 0x8800;
  charge(cost::rts);
  return Flags{.c = outside, .x = outside};
}
