// Text-layer printing and the clearing of the tile maps.
#include "game/draw/draw.h"

// Writes a TileCell (attribute word, tile code word) at a video RAM address.
void put_tile(u32 cell, u32 address) {
  bus_write16(address, static_cast<u16>(cell >> 16), lane_word);
  charge(cost::move_w_ri);
  bus_write16(address + 2, static_cast<u16>(cell), lane_word);
  charge(cost::move_w_rd);
  charge(cost::rts);
}

// Prints a message of the ROM table down the text layer, one row a character.
void print_message(u32 id) {
  const u32 entry = message_table + 8 * (id & 0xFF);
  charge(cost::lea_a);
  const u16 attribute = rom_read16(entry);
  charge(cost::move_w_ir);
  u32 address = text_layer + static_cast<u32>(static_cast<i32>(static_cast<i16>(rom_read16(entry + 2))));
  charge(cost::move_w_dr);
  u32 text = rom_read32(entry + 4);
  charge(cost::move_l_dr);
  for (;;) {
    const u8 c = rom_read8(text++);
    charge(cost::move_w_ir);
    if (c == 0x5C) {
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::bcc_not_taken);
    bus_write16(address, attribute, lane_word);
    charge(cost::move_w_ri);
    bus_write16(address + 2, static_cast<u16>(c - 0x20), lane_word);
    charge(cost::move_w_rd);
    address += 0x100;
    charge(cost::lea_d);
    charge(cost::bra);
  }
  charge(cost::rts);
}

namespace {
void clear_longs(u32 start, u32 count) {
  for (u32 k = 0; k < count; k++) {
    bus_write32(start + 4 * k, 0);
    charge(cost::move_l_ri);
    charge(cost::dbra_loop);
  }
  charge(cost::rts);
}
}  // namespace

void clear_layer0_map16() { clear_longs(0x300000, 1024); }
void clear_layer1_map16() { clear_longs(0x200000, 1024); }
void clear_text_layer() { clear_longs(0x404000, 4096); }
