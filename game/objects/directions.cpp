// Game program (US): sprites that follow a direction, offsets undone with the
// entry's flips, and the position copies of a boss attachment.
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"

namespace {

constexpr u32 attachment_entries = 10;

// The sector's flip bits added to the attribute byte without its own (an
// addition, as the program does it), and the sector's code.
DirectionSprite sector_sprite(u8 attribute, u32 sector, const RomTable& flips, const RomTable& codes) {
  const u8 a = static_cast<u8>((attribute & 0xF3) + flips.byte(sector));
  const u16 code = codes.word(sector);
  // andi.b; add.w of the sector to itself; two indexed reads; add.b
  charge(cost::alu_w_mr + cost::alu_w_rr + cost::move_w_xr * 2 + cost::alu_w_rr + cost::rts);
  return DirectionSprite{.attribute = a, .code = code, .sector2 = static_cast<u16>(2 * sector)};
}

}  // namespace

template <int V>
DirectionSprite sprite_for_direction16(u8 attribute, u8 direction) {
  const u32 sector = (static_cast<u8>(direction + 2) >> 2) & 15;
  charge(cost::addq_w_r + cost::shift_w_by(2) + cost::alu_w_mr);
  return sector_sprite(attribute, sector, program_tables<V>().rom_007CB8, program_tables<V>().rom_007CC8);
}
KV_US(sprite_for_direction16);
KV_JP(sprite_for_direction16);

template <int V>
DirectionSprite sprite_for_direction32(u8 attribute, u8 direction) {
  const u32 sector = (static_cast<u8>(direction + 1) & 0x3E) >> 1;
  charge(cost::addq_w_r + cost::alu_w_mr + cost::shift_w_by(1));
  return sector_sprite(attribute, sector, program_tables<V>().rom_007D04, program_tables<V>().rom_007D24);
}
KV_US(sprite_for_direction32);
KV_JP(sprite_for_direction32);

u16 set_sprite_by_direction(u8 direction, u32 table, u32 body) {
  wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) & ~attribute_vertical_flip));
  u16 i = static_cast<u8>(direction + 2) & 0x3E;
  charge(cost::bset_d + cost::addq_w_r + cost::alu_w_mr + cost::alu_w_mr + cost::bcc_taken);
  if (i > 32) {
    // The other half turn: the mirror image of 64 - i.
    wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) | attribute_vertical_flip));
    i = static_cast<u16>((0 - i) & 0x3E);
    charge(cost::bset_d + cost::alu_w_rr * 2);
  }
  wr(body_sprite_code, body, mem_read16(table + i));
  // the code read from the table by the index
  charge(cost::move_w_xr + cost::move_w_rd + cost::rts);
  return i;
}

AppliedOffset move_back_by_offset(u32 body, u16 dx, u16 dy) {
  const u8 flips = rd(body_attributes_low, body);
  charge(cost::btst_d + cost::bcc_taken);
  if ((flips & attribute_horizontal_flip) != 0) {
    dx = static_cast<u16>(-dx);
    charge(cost::alu_w_rr);
  }
  wr(body_x, body, static_cast<u16>(rd(body_x, body) - dx));
  charge(cost::alu_w_rd + cost::btst_d + cost::bcc_taken);
  if ((flips & attribute_vertical_flip) != 0) {
    dy = static_cast<u16>(-dy);
    charge(cost::alu_w_rr);
  }
  wr(body_y, body, static_cast<u16>(rd(body_y, body) - dy));
  charge(cost::alu_w_rd + cost::rts);
  return AppliedOffset{.dx = dx, .dy = dy};
}

u32 sync_body_positions(u32 slot, u32 body) {
  wr(object_motion_flags, slot, u8{1});
  const u16 x = rd(attachment_x, slot);
  const u16 y = static_cast<u16>(rd(attachment_y, slot) - rd(scroll_base_step));
  const u32 position = u32{x} << 16 | y;
  // move.b #1 to the cache flag
  charge(cost::move_w_md + cost::move_w_dr * 2 + cost::alu_w_ar + cost::moveq);
  // Always ten entries, whatever the slot's count.
  u32 entry = body;
  for (u32 k = 0; k < attachment_entries; k++, entry += body_entry_size) {
    wr(as<u32>(body_x.of(entry)), position);
    charge(cost::move_l_rd + cost::lea_d);
    charge(cost::dbra(k, attachment_entries));
  }
  wr(attachment_word_30, slot, u16{0});
  charge(cost::clr_w_d + cost::rts);
  return position;
}

void clear_slot_word_22(u32 slot) {
  wr(object_word_22, slot, u16{0});
  charge(cost::clr_w_d + cost::rts);
}
