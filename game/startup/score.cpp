/*
 * Adds award points to the players' BCD counters and holds separate helpers for number conversion,
 * scroll steps, sprite records and colour ramps. An award enters at award_points_to_hitters, which
 * calls add_bcd_points for each player whose hit bit is set; that stores the addend in RAM and
 * hands its end address to add_bcd_score. The other routines share no state with this path. All of
 * them charge instruction costs as they work.
 */
#include "game/startup/score.h"

#include "game/bosses1/bosses1.h"
#include "game/startup/startup.h"

BcdAddition add_bcd_points(u32& points, u32 destination_end) {
  wr(score_addend, points);
  charge(cost::move_l_ra);
  charge(cost::lea_a);
  // Both operands are given by the address just past their last byte, hence the addend's address +
  // 4.
  BcdAddition r = add_bcd_score(score_addend.address + 4, destination_end, points);
  charge(cost::rts);
  return r;
}

void award_points_to_hitters(u32& points, u16 hit_bits) {
  charge(cost::btst_a);
  if ((rd(boss_flags) & boss_flag_beaten) != 0) {
    charge(cost::rts);
    return;
  }
  // Both players' shots may have hit: each gets the full points.
  u32 given = points;
  charge(cost::btst_mr);  // btst #4
  // points is passed by reference and may come back changed, so each branch reloads it from given.
  if ((hit_bits & 0x10) != 0) {
    points = given;
    add_bcd_points(points, p1_point_counter.address + 4);
  }
  charge(cost::btst_mr);  // btst #3
  if ((hit_bits & 0x08) != 0) {
    points = given;
    add_bcd_points(points, p2_point_counter.address + 4);
  }
  charge(cost::rts);
}

void add_to_scroll_step(u16 amount, u16 offset) {
  u32 address = scroll_steps[scroll_accumulators].address + signed_word(offset);
  ram_write16(address, static_cast<u16>(ram_read16(address) + amount));
  charge(cost::alu_w_ri);
  charge(cost::rts);
}

BcdNumber binary_to_bcd(u32 value) {
  u16 v = static_cast<u16>(value);
  u8 units = 0, hundreds = 0, tens_of_thousands = 0;
  charge(cost::moveq * 3);
  for (u32 k = 0; k < 16; k++) {
    bool extend = (v & 0x8000) != 0;
    v = static_cast<u16>(v << 1);
    // Adding each BCD byte to itself plus the extend shifts in one binary bit, the carry running
    // from units upwards. With 75 held and a 0 bit next, units 0x75 becomes 0x50 and hundreds 0x00
    // becomes 0x01.
    units = abcd(units, units, extend);
    hundreds = abcd(hundreds, hundreds, extend);
    tens_of_thousands = abcd(tens_of_thousands, tens_of_thousands, extend);
    charge(cost::shift_w_by(1));  // lsl.w #1: bit 15 into the extend
    charge(cost::abcd_r * 3);     // three abcd Dy,Dx
    charge(cost::dbra(k, 16));
  }
  u32 bcd = u32{tens_of_thousands} << 16 | u32{hundreds} << 8 | units;
  charge(cost::rts);
  return BcdNumber{.bcd = bcd, .low_digits = units, .count = 0xFFFF};
}

void load_part_sprites(u16& count, u32& source, u32& destination) {
  // The record's words go to the entry's words but its x and y: three from
  // body_flags, eleven from body_sprite_size.
  for (;;) {
    for (u32 w = 0; w < 3; w++) ram_write16(body_flags.of(destination).address + 2 * w, mem_read16(source + 2 * w));
    for (u32 w = 0; w < 11; w++)
      ram_write16(body_sprite_size.of(destination).address + 2 * w, mem_read16(source + 6 + 2 * w));
    charge(cost::move_l_ir * 7);  // seven long moves
    source += 28;
    destination += 32;
    charge(cost::lea_d);
    if (count-- == 0) {
      charge(cost::dbra_exit);
      break;
    }
    charge(cost::dbra_loop);
  }
  charge(cost::rts);
}

u32 fill_word_ramp(u16 step, u32 address) {
  u16 level = 0;
  for (u32 k = 0; k < 16; k++) {
    mem_write16(address + 2 * k, level);
    level = static_cast<u16>(level + step);
    charge(cost::move_w_ri);
    charge(cost::alu_w_rr);
  }
  // With step 1 the rows hold 0 to 15, then 0 and 16 to 30, then 0 and 31; the rest of the third
  // row is not written.
  mem_write16(address + 32, 0);
  for (u32 k = 0; k < 15; k++) {
    mem_write16(address + 34 + 2 * k, level);
    level = static_cast<u16>(level + step);
    charge(cost::move_w_ri);
    charge(cost::alu_w_rr);
  }
  mem_write16(address + 64, 0);
  mem_write16(address + 66, level);
  charge(cost::move_w_rd * 2);
  charge(cost::rts);
  return address + 96;
}
