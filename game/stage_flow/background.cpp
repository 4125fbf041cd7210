// The background layers' maps and line-scroll tables: strips from the stage's
// map stream, 2 x 2 tile groups, the line-scroll reset and bands, a block fill
// of a 16x16 map, and the empty bomb slot frames on the text layer.
#include "game/draw/draw.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 groups_a_strip = 10;
constexpr u32 line_scroll_entries = 320;

void put_cell(u32 address, u16 attribute, u16 code) {
  bus_write16(address, attribute, lane_word);
  bus_write16(address + 2, code, lane_word);
  charge(cost::move_w_rd * 2);
}

}  // namespace

Flags draw_background_strip(u32 layer_base, u32 strip_record) {
  const u16 k = rd(strip_step, strip_record);
  charge(cost::move_w_ir + cost::alu_w_rr);
  if ((k & 3) != 0) {
    charge(cost::bcc_taken);
  } else {
    u32 cell = layer_base + static_cast<u16>((k + 2) * 2);
    u32 stream = rd(strip_stream, strip_record);
    // The strip's set-up: its first cell, the stream and the group count.
    charge(cost::bcc_not_taken + cost::addq_w_r + cost::alu_w_rr + cost::lea_d + cost::move_l_dr + cost::moveq);
    for (u32 g = 0; g < groups_a_strip; g++) {
      const u32 group = mem_read32(stream);
      stream += 4;
      // move.l (a1)+; lsr.w #2 of the code word
      charge(cost::move_l_ir);
      charge_variable(cost::shift_w, 4, 2);
      charge(cost::bsr);
      cell = put_tile_group_16x16((group & 0xFFFF0000u) | static_cast<u16>(group) >> 2, cell);
      charge(cost::dbra(g, groups_a_strip));
    }
    wr(strip_stream, strip_record, stream);
    charge(cost::move_l_rd);
  }
  u16 next = static_cast<u16>(k + 1);
  next = static_cast<u16>((next & 0xFF00) | (next & 0x3F));
  wr(strip_step, strip_record, next);
  // addq.w #1,(a0); andi.w #$FF3F,(a0)
  charge(cost::addq_w_i + cost::alu_w_mi + cost::rts);
  return Flags{.z = next == 0};
}

u32 put_tile_group_16x16(u32 tile, u32 cell) {
  const u16 a = static_cast<u16>(tile >> 16);
  const u16 c = static_cast<u16>(tile);
  put_cell(cell, a, c);
  put_cell(cell - 4, a, static_cast<u16>(c + 2));
  put_cell(cell + 124, a, static_cast<u16>(c + 3));
  put_cell(cell + 128, a, static_cast<u16>(c + 1));
  charge(cost::addq_w_r * 3 + cost::lea_d + cost::rts);
  return cell + 256;
}

void init_line_scroll() {
  u32 v = 0xFFFFFFFFu;
  charge(cost::moveq + cost::tst_w_a);
  if (rd(screen_not_flipped) != 0) {
    v = 1;
    charge(cost::bcc_not_taken + cost::moveq);
  } else {
    charge(cost::bcc_taken);
  }
  // The two tables' lea and the entry count's move.w #.
  charge(cost::lea_a * 2 + cost::move_w_mr);
  for (u32 i = 0; i < line_scroll_entries; i++) {
    bus_write32(layer0_line_scroll + 4 * i, v);
    bus_write32(layer1_line_scroll + 4 * i, v);
    v = set_low_word(v, v + 1);
    charge(cost::move_l_ri * 2 + cost::addq_w_r + cost::dbra(i, line_scroll_entries));
  }
  charge(cost::rts);
}

u16 set_line_scroll_band(u16 offset, u32 centre) {
  const u32 d = signed_word(offset);
  for (u32 j = 0; j < 32; j++) {
    bus_write16(centre + d + 4 * j, 390, lane_word);
    charge(cost::move_w_ri + cost::addq_l_r + cost::dbra(j, 32));
  }
  for (u32 j = 0; j < 32; j++) {
    bus_write16(centre - d - 4 * j, 390, lane_word);
    charge(cost::move_w_ri + cost::addq_l_r + cost::dbra(j, 32));
  }
  charge(cost::rts);
  return offset;
}

void fill_tile_block_16x16(u32 tile, u16 rows_minus_one, u16 columns_minus_one, u32 first) {
  u32 column = first;
  for (u32 n = 0; n <= columns_minus_one; n++) {
    // The column's first cell and its row count.
    u32 cell = column;
    charge(cost::move_rr * 2);
    for (u32 r = 0; r <= rows_minus_one; r++) {
      bus_write32(cell, tile);
      cell += 128;
      charge(cost::move_l_ri + cost::lea_d + cost::dbra(r, rows_minus_one + 1u));
    }
    column -= 4;
    charge(cost::addq_l_r + cost::dbra(n, columns_minus_one + 1u));
  }
  charge(cost::rts);
}

void draw_bomb_slot_frames(u32 first) {
  u32 p = first;
  for (u32 k = 0; k < 7; k++) {
    // Three runs of two cells: tiles 0x718-0x71D.
    charge(cost::move_l_mr + cost::moveq * 2 + cost::bsr);
    put_tile_block(0xFD000718u, 2, 1, p);
    p += 512;
    charge(cost::lea_d + cost::dbra(k, 7));
  }
  charge(cost::rts);
}
