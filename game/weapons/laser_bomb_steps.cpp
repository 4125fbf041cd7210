// The steps the three laser bombs share.
#include "game/weapons/laser_bomb_steps.h"

namespace laser_bomb {

bool set_bits(u32 address, u16 mask) {
  const u16 w = ram_read16(address);
  ram_write16(address, static_cast<u16>(w | mask));
  charge(cost::bset_a);
  return (w & mask) == mask;
}

void clear_flag(u16 mask) {
  wr(bomb_flags, static_cast<u16>(rd(bomb_flags) & ~mask));
  charge(cost::bset_a);
}

// Replaces the low byte whole, so a stage's value carries the bits of the stages before it: 0x07,
// 0x0F, then 0x1F. The high byte is untouched, so a stage that used stage_set_up clears it
// separately.
void set_stage(u8 stage) {
  wr(low_byte(bomb_flags), stage);
  charge(cost::move_w_ra);
}

template <int V>
bool run_opening(u32 slot, u32 laser_position, u32 list, u16 type4) {
  u32 picture = list;
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_flag(started)) {
    wr(bomb_piece_step, slot, u16{8});
    charge(cost::move_w_md);
    if (type4 != 0) {
      wr(stream_frames, slot, u16{90});
      charge(cost::move_w_md);
    }
    if (type4 == 8) {
      wr(draw_attribute, bomb, u16{0x0A30});
      charge(cost::move_w_ma);
    }
  } else {
    charge(cost::btst_a + cost::bcc_taken);
    if ((rd(bomb_flags) & opening_done) != 0) return true;
    // The old count is compared with 1: a picture of 3 frames shows on its loading call and on the
    // calls that find 3 and 2, and the call that finds 1 loads the next. A count of 0 would wrap
    // to 0xFFFF and hold for 65536 frames.
    const u16 left = rd(stage_counter, bomb);
    wr(stage_counter, bomb, static_cast<u16>(left - 1));
    charge(cost::alu_w_ra + cost::bcc_taken);
    if (left != 1) {
      charge(cost::jsr_a);
      bomb_piece_update<V>(laser_position, slot);
      return false;
    }
    picture = rd(stage_pointer, bomb);
    charge(cost::move_l_ar);
  }
  // Bit 15 of the first word ends the list; it is written all the same.
  u16 first;
  u32 words;
  if (type4 == 8) {
    first = mem_read16(picture);
    wr(draw_code, bomb, first);
    words = picture + 2;
    charge(cost::move_w_ma + cost::bcc_taken);
  } else {
    first = mem_read16(picture);
    wr(draw_attribute, bomb, first);
    wr(draw_code, bomb, mem_read16(picture + 2));
    words = picture + 4;
    charge(cost::move_l_ma + cost::bcc_taken);
  }
  if ((first & 0x8000) != 0) {
    // Returning true lets run_laser_bomb run the column stage in this same call, so
    // bomb_piece_update is left to that stage.
    set_stage(column_stage);
    return true;
  }
  load_picture_body(DataRecord{words}, true);
  // Both layouts end in the same 16 bytes, size to frame count, so the next picture starts here.
  wr(stage_pointer, bomb, words + 16);
  charge(cost::lea_d + cost::move_l_ra + cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
  return false;
}
KV_US(run_opening);
KV_JP(run_opening);

template <int V>
void run_laser_bomb(u32 slot, u32 laser_position, u32 ship_step, const LaserBombStages& stages) {
  if (!run_opening<V>(slot, laser_position, stages.pictures, stages.type4)) {
    charge(cost::rts);
    return;
  }
  // Read after run_opening, which may just have written the column stage. The first missing bit
  // picks the routine: 0x07 lacks column_grown and gives the column, 0x0F lacks stream_done and
  // gives the stream, 0x1F gives the full column.
  const u16 flags = rd(bomb_flags);
  charge(cost::btst_a * 2 + cost::bcc_taken);
  StageRoutine stage = stages.full_column;
  if ((flags & column_grown) == 0) stage = stages.column;
  else if ((flags & stream_done) == 0) stage = stages.stream;
  stage(slot, laser_position, ship_step);
  charge(cost::rts);
}
KV_US(run_laser_bomb);
KV_JP(run_laser_bomb);

void set_up_full_column(u32 slot, u16 countdown, u32 looks, u32 rows) {
  // One long write clears two words, the look index at 26 and the row index at 28.
  wr(counter_and_row, bomb, u32{0});
  wr(row_countdown, slot, countdown);
  wr(look_table, slot, looks);
  wr(row_table, slot, rows);
  charge(cost::clr_l_a + cost::move_w_md + cost::move_l_md * 2);
}

u32 take_column_row(u32 slot) {
  // A row is three looks of 16 bytes, hence 48 per index.
  const u32 row = rd(row_table, slot) + signed_word(static_cast<u16>(48 * rd(row_index, bomb)));
  charge(cost::move_l_dr + cost::mulu + cost::lea_d + cost::tst_w_i + cost::bcc_taken);
  if ((mem_read16(row) & 0x8000) != 0) return 0;
  u16 next = static_cast<u16>(rd(row_index, bomb) + 1);
  charge(cost::addq_w_a + cost::alu_w_ri + cost::bcc_taken);
  // From a countdown of 2, the indices 0, 1, 2 run twice and the sixth call brings it to 0, which
  // the callers test right after.
  if (next == 3) {
    next = 0;
    wr(row_countdown, slot, static_cast<u16>(rd(row_countdown, slot) - 1));
    charge(cost::clr_w_a + cost::addq_w_d);
  }
  wr(row_index, bomb, next);
  return row;
}

void full_column_pieces(u32 first, u32 row, u32 position) {
  u32 e = row;
  i32 k = 2;
  charge(cost::move_l_dr + cost::moveq);
  // Runs on past the edge to last_record, so that records still alive from the stream are freed
  // too. The edge compare is unsigned: an x that fell below zero also counts as past it.
  for (u32 r = first; r <= last_record; r++) {
    const u32 piece = record(r);
    wr(shot_status, piece, piece_alive);
    wr(draw_attribute, piece, u16{0x0830});
    wr(draw_position, piece, position);
    charge(cost::move_w_mi + cost::move_w_md + cost::move_l_rd + cost::alu_w_rr + cost::bcc_taken);
    if ((position >> 16) < pieces_edge) {
      load_look(piece, e);
      e += 16;
      charge(cost::lea_d + cost::addq_w_r + cost::bcc_taken);
      if (--k < 0) {
        k = 2;
        e = row;
        charge(cost::moveq + cost::move_l_dr);
      }
    } else {
      wr(shot_status, piece, u16{0});
      charge(cost::clr_w_i);
    }
    position += sixteen_pixels;
    charge(cost::alu_l_rr + cost::lea_d + cost::dbra(r - first, last_record + 1 - first));
  }
}

void move_stream_piece(u32 piece, u16 laser_y, u16 ship_step, u16 advance) {
  wr(draw_y, piece, laser_y);
  // The sum wraps at 16 bits, so a piece pushed below x 0 is freed as well.
  const u16 x = static_cast<u16>(rd(draw_x, piece) + ship_step + advance);
  wr(draw_x, piece, x);
  charge(cost::move_w_rd + cost::alu_w_ra * 2 + cost::alu_w_ri + cost::bcc_taken);
  if (x >= pieces_edge) {
    wr(shot_status, piece, u16{0});
    charge(cost::clr_w_i);
  }
}

void start_piece(u32 piece, u16 attribute, u16 code, u32 position) {
  wr(shot_status, piece, piece_alive);
  wr(draw_attribute, piece, attribute);
  wr(draw_code, piece, code);
  wr(draw_position, piece, position);
  charge(cost::move_w_ri + cost::move_w_rd * 2 + cost::move_l_rd);
}

void start_stream_piece(u32 piece, u16 code, u32 position, u16 size, u32 offsets, u16 look) {
  start_piece(piece, 0x0830, code, position);
  // Kept apart from draw_code, which the frames between spawns overwrite; a spawn frame restores
  // it from here.
  wr(own_code, piece, code);
  wr(draw_size, piece, size);
  wr(draw_offsets, piece, offsets);
  wr(extents_x, piece, u32{0x02000200});
  wr(extents_y, piece, u32{0x0A000A00});
  wr(look_offset, piece, look);
  charge(cost::move_w_rd * 3 + cost::move_l_rd + cost::move_l_md * 2);
}

}  // namespace laser_bomb
