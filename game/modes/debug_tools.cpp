// Hexadecimal printing for the developers' tools and the error screen, and the
// memory viewer: 32 bytes from any address with the name of its region, a
// cursor over the address and data digits moved by player 2, and bytes or the
// address changed with button C held.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// ROM (US address): 14-byte records {name[10], u32 end}, in ascending order of end.
constexpr u32 memory_region_table = 0x040E60;
constexpr u32 region_record_bytes = 14;
constexpr u32 region_name_cells = 0x404120;

constexpr u16 repeat_after = 30;  // calls of an unchanged button word

enum : u8 { up = 0x01, down = 0x02, left = 0x04, right = 0x08, button_c = 0x40 };

constexpr u32 address_cells[4] = {0x40411C, 0x40431C, 0x40451C, 0x40471C};
constexpr u32 line_label_cells[3] = {0x404718, 0x404714, 0x404710};
constexpr u32 first_data_cell = 0x404A1C;

// A byte through the bus (work RAM directly): any address may be viewed.
u8 view_byte(u32 address) {
  const u8 v = mem_read8(address);
  charge(cost::move_w_ir);
  return v;
}

// The cursor's data byte changed by the step, up or down, with the byte's lane.
void change_byte(u32 address, u8 step, bool add) {
  const u8 v = mem_read8(address);
  mem_write8(address, static_cast<u8>(add ? v + step : v - step));
  charge(cost::alu_w_ri);
}

void show_view() {
  const u32 address = rd(memory_viewer_address);
  charge(cost::move_l_ar);
  for (u32 k = 0; k < 4; k++) {
    // rol.l #8 brings the next byte down, high first; lea; bsr
    charge(cost::shift_l_by(8) + cost::lea_a + cost::bsr);
    print_hex_byte(static_cast<u8>(address >> (24 - 8 * k)), address_cells[k]);
  }
  for (u32 line = 0; line < 4; line++) {
    u32 cell = first_data_cell - 4 * line;
    for (u32 k = 0; k < 8; k++) {
      charge(cost::bsr);
      print_hex_byte(view_byte(address + 8 * line + k), cell);
      cell += k == 3 ? 0x300 : 0x200;  // one blank cell between the two groups of four
      charge(cost::lea_d + cost::dbra(k, 8));
    }
    charge(cost::dbra(line, 4));
  }
  for (u32 line = 1; line < 4; line++) {
    charge(cost::move_l_ar + cost::addq_l_r + cost::lea_a + cost::bsr);
    print_hex_byte(static_cast<u8>(address + 8 * line), line_label_cells[line - 1]);
  }
}

void draw_cursor() {
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 0x08) != 0) return;
  const u16 line = rd(memory_viewer_line);
  const u16 column = rd(memory_viewer_column);
  const u16 gap = column < 8 ? 0 : column < 16 ? 1 : 2;  // past the address, past the first four bytes
  const u16 x = static_cast<u16>((0x34 - 8 * line) * 64);
  const u16 y = static_cast<u16>((column + gap) * 0x200 + 0x100);
  // the line: asl.w #3, sub, asl.w #6; the column with its gap: add, asl.w #8
  // and #1 (times 0x200), add; the gap's two branches
  charge(cost::move_w_ar * 2 + cost::shift_w_by(3) + cost::shift_w_by(6) + cost::shift_w_by(8) + cost::shift_w_by(1) +
         cost::alu_w_rr * 4 + cost::bcc_taken * 2 + cost::bsr);
  emit_sprite_words(0x0030, 0x0400, x, y, 0x0101);
}

}  // namespace

void print_hex_digit(u16 digit, u32 a1) {
  u16 n = digit;
  charge(cost::alu_w_rr + cost::bcc_taken);
  if (n >= 10) {
    n = static_cast<u16>(n + 7);
    charge(cost::addq_w_r);
  }
  const u32 cell = 0xC3000010u + (n & 0xFF);
  bus_write16(a1, static_cast<u16>(cell >> 16), lane_word);
  bus_write16(a1 + 2, static_cast<u16>(cell), lane_word);
  charge(cost::move_l_ri + cost::alu_w_rr + cost::rts);
}

u32 print_hex_byte(u16 value, u32 a1) {
  // The first digit is the whole word shifted: from 0x100 on it is a tile past F.
  // move.w d0,d1; lsr.w #4,d1; bsr
  charge(cost::move_rr + cost::shift_w_by(4) + cost::bsr);
  print_hex_digit(static_cast<u16>(value >> 4), a1);
  a1 += 0x100;
  charge(cost::move_rr + cost::alu_w_rr + cost::lea_d + cost::bsr);
  print_hex_digit(static_cast<u16>(value & 15), a1);
  charge(cost::rts);
  return a1;
}

void memory_viewer_move_cursor(u8 buttons, u8 before) {
  const u8 pressed = static_cast<u8>(buttons & ~before);
  charge(cost::move_rr + cost::alu_w_rr * 2);
  const u16 line = rd(memory_viewer_line);
  const u16 column = rd(memory_viewer_column);
  u16 l = line;
  u16 c = column;
  if ((pressed & up) != 0) l = static_cast<u16>(l - 1);
  if ((pressed & down) != 0) l = static_cast<u16>(l + 1);
  if ((pressed & left) != 0) c = static_cast<u16>(c - 1);
  if ((pressed & right) != 0) c = static_cast<u16>(c + 1);
  wr(memory_viewer_line, l);
  wr(memory_viewer_column, c);
  // each direction: btst #n,d0; beq; addq or subq to the absolute word
  charge((cost::btst_mr + cost::bcc_taken + cost::addq_w_a) * 4 + cost::rts);
}

// The walk stops at the first record whose end lies above the address, and
// never past the last record that lies wholly in the program ROM: there the
// table's own order would run on into the following data, and reads past the
// ROM give 0, so an address above every end would never be found.
template <int V>
void memory_viewer_show_region() {
  const u32 address = rd(memory_viewer_address);
  u32 record = rom_address<V>(memory_region_table);
  u16 index = 0;
  charge(cost::move_l_ar + cost::lea_a + cost::moveq);
  for (;;) {
    const u32 end = rom_read32(record + 10);
    // move.l 10(a0); cmp.l; bhi out of the walk
    charge(cost::move_l_dr + cost::cmp_l_rr + (end > address ? cost::bcc_taken : cost::bcc_not_taken));
    if (end > address) break;
    if (record + 2 * region_record_bytes > board_rom_size) break;
    record += region_record_bytes;
    index = static_cast<u16>(index + 1);
    charge(cost::lea_d + cost::addq_w_r + cost::bra);
  }
  wr(memory_viewer_region, index);
  charge(cost::move_w_ra);
  u32 cell = region_name_cells;
  for (u32 k = 0; k < 10; k++) {
    const u32 c = 0xC31FFFE0u + rom_read8(record + k);
    bus_write16(cell, static_cast<u16>(c >> 16), lane_word);
    bus_write16(cell + 2, static_cast<u16>(c), lane_word);
    cell += 0x100;
    charge(cost::move_l_ir + cost::move_w_ir + cost::alu_l_rr + cost::move_l_ri + cost::lea_d + cost::dbra(k, 10));
  }
  charge(cost::rts);
}
KV_US(memory_viewer_show_region);
KV_JP(memory_viewer_show_region);

template <int V>
void debug_memory_viewer() {
  // Set-up: on the first use after a reset, and each time the error screen calls.
  const u8 state = rd(high_byte(memory_viewer_state));
  charge(cost::btst_a + cost::bcc_taken);
  if ((state & 0x80) == 0) {
    wr(memory_viewer_state, u16{0});
    wr(high_byte(memory_viewer_state), u8{0x80});
    static constexpr RamWord cleared[6] = {memory_viewer_column, memory_viewer_line, memory_viewer_buttons,
                                           memory_viewer_last_buttons, memory_viewer_hold, memory_viewer_region};
    for (RamWord w : cleared) wr(w, u16{0});
    charge(cost::clr_w_a + cost::bset_a + cost::clr_l_a * 3 + cost::tst_w_a + cost::bcc_taken);
    if ((rd(memory_viewer_address) >> 16) == 0) {
      wr(memory_viewer_address, frame_count.address);
      charge(cost::move_l_ma);
    }
    charge(cost::bsr);
    memory_viewer_show_region<V>();
  }

  // Player 2's buttons; an unchanged word repeats every second frame after 30 calls.
  const u16 before = rd(memory_viewer_buttons);
  const u16 now = static_cast<u16>(~bus_read16(in1_port, lane_word));
  wr(memory_viewer_last_buttons, before);
  wr(memory_viewer_buttons, now);
  // the kept buttons copied abs.l to abs.l
  charge(cost::move_w_aa + cost::move_w_ar + cost::alu_w_rr + cost::move_w_ra + cost::alu_w_ar + cost::bcc_taken);
  if (now != before) {
    wr(memory_viewer_hold, u16{0});
    charge(cost::clr_w_a);
  } else {
    const u16 hold = rd(memory_viewer_hold);
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (hold < repeat_after) {
      wr(memory_viewer_hold, static_cast<u16>(hold + 1));
      charge(cost::addq_w_a);
    } else {
      charge(cost::btst_a + cost::bcc_taken);
      if ((rd(frame_count) & 1) == 0) {
        wr(memory_viewer_last_buttons, u16{0});
        charge(cost::clr_w_a);
      }
    }
  }
  const u8 b = static_cast<u8>(now);
  const u8 prev = static_cast<u8>(rd(memory_viewer_last_buttons));
  const u8 pressed = static_cast<u8>(b & ~prev);
  const u16 column = rd(memory_viewer_column);
  charge(cost::move_w_ar * 2 + cost::btst_mr + cost::bcc_taken);
  if ((b & button_c) == 0) {
    charge(cost::bsr);
    memory_viewer_move_cursor(b, prev);
    wr(memory_viewer_line, static_cast<u16>(rd(memory_viewer_line) & 3));
    const i16 c = static_cast<i16>(rd(memory_viewer_column));
    if (c < 0) wr(memory_viewer_column, u16{23});
    if (c == 24) wr(memory_viewer_column, u16{0});
    if (rd(memory_viewer_column) < 8) wr(memory_viewer_line, u16{0});
    charge(cost::alu_w_ra + (cost::tst_w_a + cost::bcc_taken) * 3 + cost::move_w_ma);
  } else if (column >= 8) {
    const u16 digit = static_cast<u16>(column - 8);
    const u32 at = rd(memory_viewer_address) + 8u * rd(memory_viewer_line) + digit / 2u;
    const u8 step = (digit & 1) == 0 ? 0x10 : 0x01;
    // the address, the line asl.w #3, the digit lsr.w #1; two add.l; btst #0 of the digit
    charge(cost::move_l_ar + cost::move_w_ar + cost::shift_w_by(3) + cost::shift_w_by(1) + cost::alu_l_rr * 2 +
           cost::btst_mr + cost::bcc_taken);
    charge(cost::btst_mr * 2 + cost::bcc_taken * 2);
    if ((pressed & up) != 0) change_byte(at, step, true);
    if ((pressed & down) != 0) change_byte(at, step, false);
  } else {
    const u32 step = 0x10000000u >> (4 * column);
    const u32 times = column == 7 ? 2 : 1;  // the last digit keeps the address's parity
    // the step's long; the column asl.w #2; cmp, bne; lsr.l by the column's bits
    charge(cost::move_l_ir + cost::shift_w_by(2) + cost::alu_w_rr + cost::bcc_taken);
    charge_variable(cost::shift_l, 8 * column, 4);
    u32 address = rd(memory_viewer_address);
    if ((pressed & up) != 0) address += step * times;
    if ((pressed & down) != 0) address -= step * times;
    wr(memory_viewer_address, address);
    charge((cost::btst_mr + cost::bcc_taken + cost::alu_l_rr) * 2 + cost::move_l_ra + cost::bsr);
    memory_viewer_show_region<V>();
  }

  show_view();
  draw_cursor();
  charge(cost::rts);
}
KV_US(debug_memory_viewer);
KV_JP(debug_memory_viewer);
