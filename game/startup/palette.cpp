// The palette image in work RAM and its dirty marks: the game writes colours
// only into the image and marks the 16-colour rows it changed; the vblank
// uploads the marked rows. Loads, fills, copies and clears of rows.
#include "game/startup/startup.h"

namespace {

u16 read_word(u32 address) {
  const u16 v = mem_read16(address);
  charge(cost::move_w_ir);
  return v;
}

void write_word(u32 address, u16 value) {
  mem_write16(address, value);
  charge(cost::move_w_ri);
}

void copy_long(u32 from, u32 to) {
  mem_write32(to, mem_read32(from));
  charge(cost::move_l_ir + cost::move_l_ri);
}

// Loads during the whole-screen fades are refused, not queued.
bool blocked_by_fade() {
  // States 0x18 and up redraw whole ranges of the image step by step, so a load made then would be
  // drawn over or mixed in. The record fades, states 4 to 0x14, do not block loads.
  const bool blocked = rd(fade_state) >= 0x18;
  charge(cost::alu_w_mr);
  charge(blocked ? cost::bcc_taken : cost::bcc_not_taken);
  return blocked;
}

// With state and step cleared as one long, run_palette_fade goes to no_action. A zero colour_cycle
// makes turn_colour_cycle return early, so neither rewrites colours stored afterwards.
void stop_fades() {
  wr(as<u32>(fade_state), u32{0});  // fade_state and fade_step
  wr(colour_cycle, u32{0});
  charge(cost::clr_l_a * 2);
}

// Writes 0 into offsets `from` to `from` + 0x7FF of the image: four stripes of
// 128 longs, filled side by side.
void clear_half(u32 from) {
  for (u32 k = 0; k < 128; k++) {
    for (u32 s = 0; s < 4; s++) ram_write32(palette_image.at(from + 0x200 * s + 4 * k), 0);
    charge(cost::move_l_rd * 4 + cost::dbra(k, 128));
  }
}

}  // namespace

// The mark holds a row count in its high word and a byte offset into the image in its low word. A
// row is 32 bytes, so offset 0x4A0 is row 37: bit 5 of the second long. Only the start row is
// wrapped into the four longs; the caller must keep the run's end within the 128 rows.
void mark_palette_blocks_dirty(u32 mark) {
  const u16 rows = static_cast<u16>(mark >> 16);
  const u16 offset = static_cast<u16>(mark);
  const u16 row = static_cast<u16>(offset >> 5);
  charge(cost::shift_w_by(5));  // lsr.w #5
  u32 bit = row & 31;
  u32 address = palette_dirty_mask.address + ((row >> 3) & 0x0C);
  charge(cost::alu_w_rr * 3);
  u32 bits = ram_read32(address);
  charge(cost::move_l_ir);
  // A count of 0, or one above 0x8000, marks nothing and clears the whole long, including marks
  // already waiting there for other rows.
  if (static_cast<i16>(rows - 1) < 0) {
    charge(cost::bcc_taken);
    ram_write32(address, 0);
    charge(cost::move_l_ri);
    charge(cost::rts);
    return;
  }
  charge(cost::bcc_not_taken);
  for (u32 n = rows; n != 0; n--) {
    bits |= 1u << bit;
    charge(cost::alu_l_rr);
    bit++;
    charge(cost::addq_w_r);
    if (bit == 32) {
      // The run goes on at bit 0 of the next long.
      ram_write32(address, bits);
      charge(cost::move_l_ri);
      address += 4;
      charge(cost::addq_l_r);
      bit = 0;
      // The next long is read only while rows are left. A run of 32 rows from offset 0x400 fills
      // the second long exactly and returns without touching the third.
      bits = n > 1 ? ram_read32(address) : 0;
      if (n == 1) {
        charge(cost::rts);
        return;
      }
      charge(cost::move_l_ir);
    }
    charge(cost::dbra(rows - n, rows));
  }
  ram_write32(address, bits);
  charge(cost::move_l_ri);
  charge(cost::rts);
}

void mark_colour_range_dirty(u32 run) {
  const u16 count = static_cast<u16>(run >> 16);
  const u16 offset = static_cast<u16>(run);
  const u16 place = static_cast<u16>((offset >> 1) & 15);
  // This rounds up the rows that the run touches, counting its place in the first row. Four
  // colours at offset 0x1C start at place 14 and give (4 + 15 + 14) >> 4 = 2 rows.
  const u16 rows = static_cast<u16>((count >> 4) + (((count & 15) + 15 + place) >> 4));
  charge(cost::alu_w_rr * 8);
  mark_palette_blocks_dirty(u32{rows} << 16 | offset);
  charge(cost::rts);
}

// The record is a row count, a byte offset into the image and a long with the source address. The
// offset is sign-extended, so it must stay below 0x8000 to point into the image.
void copy_palette_rows(u32 record) {
  if (blocked_by_fade()) {
    charge(cost::rts);
    return;
  }
  const u16 rows = read_word(record);
  const u16 offset = read_word(record + 2);
  u32 source = mem_read32(record + 4);
  charge(cost::move_l_dr);
  // A count of 0 would run the count-down loop 65,536 times past the image.
  if (rows == 0) {
    charge(cost::rts);
    return;
  }
  u32 destination = palette_image.address + signed_word(offset);
  charge(cost::lea_d);
  for (u32 r = 0; r < rows; r++) {
    for (u32 k = 0; k < 8; k++) copy_long(source + 4 * k, destination + 4 * k);
    source += 32;
    destination += 32;
    charge(cost::dbra(r, rows));
  }
  mark_palette_blocks_dirty(u32{rows} << 16 | offset);
  charge(cost::rts);
}

void fill_palette_rows(u32 record) {
  if (blocked_by_fade()) {
    charge(cost::rts);
    return;
  }
  const u16 rows = read_word(record);
  const u16 offset = read_word(record + 2);
  const u16 colour = read_word(record + 4);
  // Returning here also avoids the mark call, which would clear a long of dirty marks for a count
  // of 0.
  if (rows == 0) {
    charge(cost::rts);
    return;
  }
  // Two copies of the colour fill a long, so eight longs write the 16 colours of a row.
  const u32 both = u32{colour} << 16 | colour;
  charge(cost::alu_l_rr * 2);
  u32 destination = palette_image.address + signed_word(offset);
  charge(cost::lea_d);
  for (u32 r = 0; r < rows; r++) {
    for (u32 k = 0; k < 8; k++) mem_write32(destination + 4 * k, both);
    charge(cost::move_l_ri * 8);
    destination += 32;
    charge(cost::dbra(r, rows));
  }
  mark_palette_blocks_dirty(u32{rows} << 16 | offset);
  charge(cost::rts);
}

// Unlike the row loaders, this counts single colours and may start in the middle of a row, so
// mark_colour_range_dirty has to work out the rows.
void load_colour_run(u32 record) {
  if (blocked_by_fade()) {
    charge(cost::rts);
    return;
  }
  const u16 count = read_word(record);
  const u16 offset = read_word(record + 2);
  const u32 source = mem_read32(record + 4);
  charge(cost::move_l_dr);
  if (count == 0) {
    charge(cost::rts);
    return;
  }
  const u32 destination = palette_image.address + signed_word(offset);
  charge(cost::lea_d);
  for (u32 k = 0; k < count; k++) {
    write_word(destination + 2 * k, read_word(source + 2 * k));
    charge(cost::dbra(k, count));
  }
  mark_colour_range_dirty(u32{count} << 16 | offset);
  charge(cost::rts);
}

// There is no fade check here: the load goes through at any time and ends a running fade instead.
void load_base_palettes() {
  for (u32 r = 0; r < 64; r++) {
    for (u32 k = 0; k < 8; k++) {
      copy_long(base_palette + 32 * r + 4 * k, palette_image.at(32 * r + 4 * k));
      copy_long(base_palette + 0x800 + 32 * r + 4 * k, palette_image.at(0x800 + 32 * r + 4 * k));
    }
    charge(cost::dbra(r, 64));
  }
  stop_fades();
  // Each mark covers 32 rows, 0x400 bytes, and so sets one full long of the mask; the four
  // together cover all 128 rows.
  mark_palette_blocks_dirty(0x00200000);
  mark_palette_blocks_dirty(0x00200400);
  mark_palette_blocks_dirty(0x00200800);
  mark_palette_blocks_dirty(0x00200C00);
  charge(cost::rts);
}

// Source and destination are full addresses, and the mark is passed separately, so the caller must
// make its rows and offset agree with them. A rows_minus_one of 3 goes with a row count of 4 in
// the mark.
void copy_palette_rows_now(u32 mark, u16 rows_minus_one, u32 source, u32 destination) {
  // 0xFFFF would run the count-down loop 65,536 times past the image.
  if (rows_minus_one == 0xFFFF) {
    charge(cost::rts);
    return;
  }
  for (u32 r = 0; r <= rows_minus_one; r++) {
    for (u32 k = 0; k < 8; k++) copy_long(source + 4 * k, destination + 4 * k);
    source += 32;
    destination += 32;
    charge(cost::dbra(r, rows_minus_one + 1u));
  }
  stop_fades();
  mark_palette_blocks_dirty(mark);
  charge(cost::rts);
}

// Neither checks for a fade nor stops one, so a fade still running can write colours into the
// cleared rows again.
void clear_palette_rows(u32 mark, u16 rows_minus_one, u32 destination) {
  if (rows_minus_one == 0xFFFF) {
    charge(cost::rts);
    return;
  }
  for (u32 r = 0; r <= rows_minus_one; r++) {
    for (u32 k = 0; k < 8; k++) mem_write32(destination + 4 * k, 0);
    charge(cost::move_l_ri * 8);
    destination += 32;
    charge(cost::dbra(r, rows_minus_one + 1u));
  }
  mark_palette_blocks_dirty(mark);
  charge(cost::rts);
}

// Four frames: one quarter of palette RAM is uploaded at each of their vblanks.
template <int V>
void clear_all_palettes() {
  stop_fades();
  clear_half(0x000);
  mark_palette_blocks_dirty(0x00200000);
  wait_for_vblank<V>();
  mark_palette_blocks_dirty(0x00200400);
  wait_for_vblank<V>();
  // The second half keeps its colours in the image until the first two waits are over; it must be
  // cleared before its rows are marked.
  clear_half(0x800);
  mark_palette_blocks_dirty(0x00200800);
  wait_for_vblank<V>();
  mark_palette_blocks_dirty(0x00200C00);
  wait_for_vblank<V>();
  charge(cost::rts);
}
KV_US(clear_all_palettes);
KV_JP(clear_all_palettes);
