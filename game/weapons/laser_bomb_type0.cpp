// Ship type 0's laser bomb: the opening pictures at the laser's point, a
// column of pieces growing three a frame toward the far edge, a stream of
// pieces that follows the ship, then the full column standing to the edge
// until a terminator row. The pieces are records 1 to 39 and are written only
// there, whatever count the lists ask for.
#include "game/weapons/laser_bomb_steps.h"

using namespace laser_bomb;

namespace {

// The codes run 0x4D71, 0x4D6C, 0x4D67 and restart where 0x4D62 would follow. The look offsets 16,
// 8, 0 step with them, so a code keeps its offset.
constexpr u16 first_code = 0x4D71;
constexpr u16 code_step = 5;
constexpr u16 code_wrap = 0x4D62;

// Rebuilds the column from record 1 on each call: n + 1 pieces, then a head in the next record.
// With a count of 2, pieces fill records 1 to 3 and the head takes 4; with 5, pieces fill 1 to 6,
// over the old head, and the head takes 7.
template <int V>
void grow_column(u32 slot, u32 laser_position, u32) {
  charge(cost::btst_a + cost::bcc_taken);
  // Tested but not set here: the flag is set at the end of the first call, where the second call's
  // count is loaded.
  if ((rd(bomb_flags) & stage_set_up) == 0) {
    load_picture(TableRecord{program_tables<V>().rom_009C6C, 0}, true);
    wr(stage_pointer, bomb, rom_address<V>(laser_bomb0_piece_list));
    charge(cost::move_l_ma);
  }
  const u16 n = rd(stage_counter, bomb);
  wr(stage_counter, bomb, static_cast<u16>(n + 3));
  const u32 list = rd(stage_pointer, bomb);
  u16 code = first_code;
  u16 look = 16;
  // x is the high word and 0x40 is one pixel, so the first piece stands 16 pixels behind record 0.
  u32 position = rd(draw_position, bomb) - sixteen_pixels;
  charge(cost::move_w_ar + cost::addq_w_a + cost::move_l_ar + cost::move_w_ir * 2 + cost::move_l_ar +
         cost::alu_l_rr);
  u32 r = 1;
  for (u32 k = 0; k <= n; k++, r++) {
    // Past the last record nothing is written, but position keeps stepping, so the edge test below
    // still sees the column's full length.
    if (r <= last_record) {
      const u32 piece = record(r);
      start_piece(piece, mem_read16(list), code, position);
      wr(draw_size, piece, mem_read16(list + 2));
      wr(draw_offsets, piece, mem_read32(list + 4));
      wr(extents_x, piece, mem_read32(list + 8));
      wr(extents_y, piece, mem_read32(list + 12));
      // The stream takes these records over as they stand and reads both fields, so they must be
      // filled here.
      wr(own_code, piece, code);
      wr(look_offset, piece, look);
      charge(cost::move_w_id + cost::move_l_ir * 3 + cost::move_l_rd * 3 + cost::move_w_rd * 2);
    }
    look = static_cast<u16>(look - 8);
    code = static_cast<u16>(code - code_step);
    charge(cost::addq_w_r * 2 + cost::alu_w_rr + cost::bcc_taken);
    if (code == code_wrap) {
      code = first_code;
      look = 16;
      charge(cost::move_w_ir * 2);
    }
    position += sixteen_pixels;
    charge(cost::alu_l_rr + cost::lea_d + cost::dbra(k, n + 1u));
  }
  const u32 head = r <= last_record ? record(r) : 0;
  if (head != 0) {
    wr(shot_status, head, piece_alive);
    wr(draw_attribute, head, mem_read16(list + 16));
    wr(draw_code, head, mem_read16(list + 18));
  }
  position += mem_read32(list + 20);
  charge(cost::move_w_ri + cost::move_w_id * 2 + cost::alu_l_rr + cost::alu_w_rr + cost::bcc_taken);
  // The head is already alive, so this path has to free it. stage_set_up is cleared because the
  // stream uses the same bit for its own set-up on the next call.
  if ((position >> 16) >= head_edge) {
    set_stage(stream_stage);
    clear_flag(stage_set_up);
    if (head != 0) wr(shot_status, head, u16{0});
    charge(cost::clr_w_i + cost::jsr_a);
    bomb_piece_update<V>(laser_position, slot);
    return;
  }
  if (head != 0) {
    wr(draw_position, head, position);
    wr(draw_size, head, mem_read16(list + 24));
    wr(draw_offsets, head, mem_read32(list + 26));
    wr(extents_x, head, mem_read32(list + 30));
    wr(extents_y, head, mem_read32(list + 34));
    wr(own_code, head, mem_read16(list + 38));
    wr(look_offset, head, mem_read16(list + 40));
    charge(cost::move_l_rd + cost::move_w_id * 3 + cost::move_l_ir * 3 + cost::move_l_rd * 3);
  }
  charge(cost::bset_a + cost::bcc_taken);
  // On the first call this replaces the count just raised by 3, so the list's word sizes the
  // second call's column and the steps of three go on from there.
  if (!set_flag(stage_set_up)) {
    wr(stage_counter, bomb, mem_read16(list + 42));
    charge(cost::move_w_ma);
  }
  charge(cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
}

// The full column, rebuilt every frame; a terminator row ends the bomb.
template <int V>
void full_column(u32 slot, u32 laser_position, u32) {
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_flag(stage_set_up))
    set_up_full_column(slot, 2, rom_address<V>(laser_bomb0_column_flares), rom_address<V>(laser_bomb0_column_rows));
  // The counter is a byte offset, 0, 16 or 32, into three looks for record 0.
  const u32 look = rd(look_table, slot) + signed_word(rd(stage_counter, bomb));
  load_look(bomb, look);
  u16 index = static_cast<u16>(rd(stage_counter, bomb) + 16);
  if (index == 48) index = 0;
  wr(stage_counter, bomb, index);
  charge(cost::move_l_dr + cost::move_w_ar + cost::lea_d + cost::alu_w_ma + cost::alu_w_ri + cost::bcc_taken);
  const u32 position = rd(draw_position, bomb) - sixteen_pixels;
  charge(cost::move_l_ar + cost::alu_l_rr);
  const u32 row = take_column_row(slot);
  if (row == 0) {
    charge(cost::jsr_a);
    stop_bomber_laser<V>(slot, bomb);
    return;
  }
  full_column_pieces(1, row, position);
  charge(cost::tst_w_d + cost::bcc_taken);
  // After six calls the window of three looks and three rows slides on by one: rows 0, 1, 2 twice,
  // then 1, 2, 3 twice. The sums change the low word alone, without a carry, so a table has to lie
  // within one 64 KB block.
  if (rd(row_countdown, slot) == 0) {
    wr(look_table_low, slot, static_cast<u16>(rd(look_table_low, slot) + 16));
    wr(row_table_low, slot, static_cast<u16>(rd(row_table_low, slot) + 48));
    wr(row_countdown, slot, u16{2});
    charge(cost::alu_w_md * 2 + cost::move_w_md);
  }
  charge(cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
}

// Runs in cycles of three calls: two swap the looks of the live pieces, the third moves them on 16
// pixels and starts a new one behind them.
template <int V>
void run_stream(u32 slot, u32 laser_position, u32 ship_step) {
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_flag(stage_set_up)) {
    wr(stage_counter, bomb, u16{16});
    // These fields lie over stage_pointer, so the column's list pointer is gone from here on.
    wr(spawn_countdown, bomb, u8{3});
    wr(spawn_look, bomb, u8{0});
    wr(next_piece_code, bomb, u16{0x4D67});
    wr(stream_frames, slot, u16{90});
    wr(row_table, slot, rom_address<V>(laser_bomb0_stream_rows));
    charge(cost::move_l_ma + cost::move_w_ma + cost::move_w_md + cost::move_l_md);
  }
  const u16 frames = rd(stream_frames, slot);
  wr(stream_frames, slot, static_cast<u16>(frames - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  // The old value is tested: 90 gives 89 stream calls, and the ninetieth goes straight to the full
  // column. The flag must be cleared before that call, or full_column would skip its set-up and
  // read the stream's row table.
  if (frames == 1) {
    set_stage(full_column_stage);
    clear_flag(stage_set_up);
    full_column<V>(slot, laser_position, ship_step);
    return;
  }
  // The flare's looks at +16, +8, +0.
  const u32 flare = rom_address<V>(laser_bomb0_stream_flares) + signed_word(rd(stage_counter, bomb));
  wr(draw_code, bomb, rom_read16(flare));
  wr(draw_size, bomb, rom_read16(flare + 2));
  wr(draw_offsets, bomb, rom_read32(flare + 4));
  u16 index = static_cast<u16>(rd(stage_counter, bomb) - 8);
  if ((index & 0x8000) != 0) index = 16;
  wr(stage_counter, bomb, index);
  charge(cost::move_w_ar + cost::lea_a + cost::move_w_id * 2 + cost::move_l_ir + cost::move_l_ra +
         cost::addq_w_a + cost::bcc_taken);

  const u8 b = rd(spawn_countdown, bomb);
  // A row is three looks of 8 bytes, picked by look_offset. A countdown of 3 takes the row at +24
  // and 2 the row at +0; the -24 that 1 gives is not used.
  const u32 row = rd(row_table, slot) + signed_word(static_cast<u16>(24 * static_cast<i16>(b - 2)));
  wr(spawn_countdown, bomb, static_cast<u8>(b - 1));
  const u16 laser_y = rd(low_word(RamLong{laser_position}));
  const u16 step = ram_read16(ship_step);
  charge(cost::move_w_ar + cost::addq_w_r + cost::muls + cost::move_l_dr + cost::lea_d + cost::alu_w_ri +
         cost::bcc_taken);
  if (b != 1) {
    for (u32 r = 1; r <= last_record; r++) {
      const u32 piece = record(r);
      charge(cost::tst_w_i + cost::bcc_taken + cost::lea_d + cost::dbra(r - 1, last_record));
      if ((rd(shot_status, piece) & 0x8000) == 0) continue;
      const u32 p = row + signed_word(rd(look_offset, piece));
      wr(draw_code, piece, mem_read16(p));
      wr(draw_size, piece, mem_read16(p + 2));
      wr(draw_offset_x, piece, mem_read16(p + 4));
      wr(draw_offset_y, piece, mem_read16(p + 6));
      charge(cost::move_w_dr + cost::lea_d + cost::move_w_id * 4);
      move_stream_piece(piece, laser_y, step, 0);
    }
  } else {
    // A spawn frame: the next code and look offset go round three values.
    wr(spawn_countdown, bomb, u8{3});
    const u16 code = rd(next_piece_code, bomb);
    const u8 look = rd(spawn_look, bomb);
    u16 next = static_cast<u16>(code + 5);
    u8 next_look = static_cast<u8>(look + 8);
    if (next == 0x4D76) {
      next = 0x4D67;
      next_look = 0;
    }
    wr(next_piece_code, bomb, next);
    wr(spawn_look, bomb, next_look);
    charge(cost::move_w_ma + cost::move_w_ar + cost::move_w_ar + cost::addq_w_a * 2 + cost::alu_w_ri +
           cost::bcc_taken);
    bool spawned = false;
    for (u32 r = 1; r <= last_record; r++) {
      const u32 piece = record(r);
      charge(cost::tst_w_i + cost::bcc_taken + cost::lea_d + cost::dbra(r - 1, last_record));
      if ((rd(shot_status, piece) & 0x8000) != 0) {
        wr(draw_code, piece, rd(own_code, piece));
        wr(draw_size, piece, u16{0x0105});
        wr(draw_offsets, piece, u32{0xFE00F600});
        charge(cost::move_w_dd + cost::move_w_md + cost::move_l_md);
        // 0x400 is 16 pixels, the spacing of the pieces, which opens the gap that the new piece
        // fills.
        move_stream_piece(piece, laser_y, step, 0x400);
      } else if (!spawned) {
        // One piece is started, but the loop goes on because live pieces in later records still
        // have to move. With no free record none starts, though the next code and look have
        // already stepped.
        spawned = true;
        const u32 at = u32{static_cast<u16>(ram_read16(laser_position) - 0x400)} << 16 | laser_y;
        charge(cost::alu_w_ri);
        start_stream_piece(piece, code, at, 0x0105, 0xFE00F600, look);
      }
    }
  }
  charge(cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
}

}  // namespace

template <int V>
void laser_bomb_type0_update(u32 slot, u32 laser_position, u32 ship_step, u32) {
  // With a type4 of 0 run_opening leaves stream_frames alone, so run_stream loads the 90 itself.
  const LaserBombStages stages{rom_address<V>(laser_bomb0_pictures), 0, &grow_column<V>, &run_stream<V>,
                               &full_column<V>};
  run_laser_bomb<V>(slot, laser_position, ship_step, stages);
}
KV_US(laser_bomb_type0_update);
KV_JP(laser_bomb_type0_update);
