// Tile printing: single cells, blocks of consecutive tiles, blocks of one
// cell, the map clears, and the ROM's messages in the normal and tall fonts.
#include "game/draw/draw.h"

namespace {

// One cell on along a block's run: a row further on, within the 16 KB window
// of the start address's 64 KB page.
u32 next_in_window(u32 address, u32 step) {
  return (address & 0xFFFF0000u) | ((address + step) & 0x3FFF);
}

// One cell line down: the column before in the same row, column 63 after column 0.
u32 line_down(u32 address) {
  charge(cost::alu_l_rr * 3);
  return (address & 0xFFFF3F00u) | ((address - 4) & 0xFC);
}

u32 next_code(u32 cell) { return (cell & 0xFFFF0000u) | static_cast<u16>(cell + 1); }

// The block walk: runs + 1 runs of cells + 1 cells. A block of consecutive
// tiles counts the code on and keeps within its window, its runs stepping back
// a column within the row; a block of one cell steps by plain arithmetic.
void put_block(u32 cell, u16 runs, u16 cells, u32 start, u32 step, bool consecutive) {
  u32 v = cell;
  u32 run_start = start;
  for (u32 r = 0; r <= runs; r++) {
    u32 a = run_start;
    charge(cost::move_rr);
    for (u32 k = 0; k <= cells; k++) {
      charge(cost::bsr);
      put_tile(v, a);
      if (consecutive) {
        v = next_code(v);
        a = next_in_window(a, step);
        // addq.w #1,d0; add.w with the window's and/or; dbra
        charge(cost::addq_w_r + cost::alu_l_rr * 3 + cost::dbra(k, cells + 1u));
      } else {
        a += step;
        charge(cost::lea_d + cost::dbra(k, cells + 1u));
      }
    }
    if (consecutive) {
      run_start = line_down(run_start);
    } else {
      run_start -= 4;
      charge(cost::addq_l_r);
    }
    charge(cost::dbra(r, runs + 1u));
  }
  charge(cost::rts);
}

struct MessageEntry {
  u16 attribute;
  u32 address;
  u32 text;
};

MessageEntry message_entry(u32 id) {
  const u32 entry = message_table + 8 * (id & 0xFF);
  charge(cost::lea_a);
  const u16 attribute = rom_read16(entry);
  charge(cost::move_w_ir);
  const u32 address = text_layer + signed_word(rom_read16(entry + 2));
  charge(cost::move_w_dr);
  const u32 text = rom_read32(entry + 4);
  charge(cost::move_l_dr);
  return MessageEntry{attribute, address, text};
}

// The text's next character; false at the closing backslash.
bool next_char(u32& text, u8& c) {
  c = mem_read8(text++);
  charge(cost::move_w_ir);
  if (c == 0x5C) {
    charge(cost::bcc_taken);
    return false;
  }
  charge(cost::bcc_not_taken);
  return true;
}

void clear_longs(u32 start, u32 count) {
  for (u32 k = 0; k < count; k++) {
    bus_write32(start + 4 * k, 0);
    charge(cost::move_l_ri);
    charge(cost::dbra(k, count));
  }
  charge(cost::rts);
}

}  // namespace

// Writes a TileCell (attribute word, tile code word) at a video RAM address.
void put_tile(u32 cell, u32 address) {
  bus_write16(address, static_cast<u16>(cell >> 16), lane_word);
  charge(cost::move_w_ri);
  bus_write16(address + 2, static_cast<u16>(cell), lane_word);
  charge(cost::move_w_rd);
  charge(cost::rts);
}

void put_tile_block(u32 cell, u16 runs, u16 cells, u32 start) {
  put_block(cell, runs, cells, start, 0x100, true);
}

void put_tile_block_16x16(u32 cell, u16 runs, u16 cells, u32 start) {
  put_block(cell, runs, cells, start, 0x80, true);
}

void fill_tile_block(u32 cell, u16 runs, u16 cells, u32 start) {
  put_block(cell, runs, cells, start, 0x100, false);
}

void clear_tile_block(u16 runs, u16 cells, u32 start) {
  charge(cost::moveq);
  fill_tile_block(0, runs, cells, start);
}

// Prints a message of the ROM table down the text layer, one row a character.
void print_message(u32 id) {
  MessageEntry e = message_entry(id);
  u8 c = 0;
  while (next_char(e.text, c)) {
    bus_write16(e.address, e.attribute, lane_word);
    charge(cost::move_w_ri);
    bus_write16(e.address + 2, static_cast<u16>(c - 0x20), lane_word);
    charge(cost::move_w_rd);
    e.address += 0x100;
    charge(cost::lea_d + cost::bra);
  }
  charge(cost::rts);
}

void print_message_tall(u32 id) { print_message_two_cells(id, 0x1DA); }

void print_message_two_cells(u32 id, u16 font) {
  MessageEntry e = message_entry(id);
  u8 c = 0;
  while (next_char(e.text, c)) {
    const u32 top = u32{e.attribute} << 16 | static_cast<u16>(font + 2 * c);
    charge(cost::alu_w_rr * 2 + cost::bsr);
    put_tile(top, e.address);
    charge(cost::bsr);
    put_tile(top + 1, line_down(e.address));
    e.address += 0x100;
    charge(cost::lea_d + cost::bra);
  }
  charge(cost::rts);
}

void clear_layer0_map16() { clear_longs(0x300000, 1024); }
void clear_layer1_map16() { clear_longs(0x200000, 1024); }
void clear_text_layer() { clear_longs(0x404000, 4096); }
