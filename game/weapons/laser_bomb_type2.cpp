// Ship type 2's laser bomb: the stages of type 0's, nearly everything read
// frame by frame from ROM lists. The column stage takes one description a
// frame (record 0, the muzzle in record 1, records 2 and 3, groups of column
// pieces from record 4 and a head); the stream spawns two pieces a frame that
// fly 32 pixels a frame; the full column keeps its pieces moving, gives each
// its look from the current row and continues the looks behind the nearest
// piece. Pieces are written only into the records the stage owns.
#include "game/weapons/laser_bomb_steps.h"

using namespace laser_bomb;

namespace {

// Takes one laser bomb through a column described frame by frame, a stream of flying pieces, and a
// full column repainted until its flare list ends. Each call plays one frame of one stage, but a
// stage that finds itself over runs the next in the same call, so bomb_piece_update still runs
// only once. The stages share the records: 1 is the muzzle, later ones are pieces, and a status
// word without bit 15 marks a free record. stage_pointer and row_table change meaning with the
// stage, so each stage's set-up must run before they are used.
constexpr u16 column_set_up = 0x0200;
constexpr u16 piece_attribute = 0x0A30;
// The same word as spawn_look_word: record 1 counts the column stage's remaining frames in it,
// while pieces from record 2 up keep a look index there. The two must never be used on one record.
constexpr Field<u16> muzzle_frames{26};
constexpr Field<u16> spawn_look_word{26};  // a stream or column piece's look index

u32 muzzle() { return record(1); }

// Records 2 and 3's 18-byte pictures: attribute and code, size, offsets and
// four extents.
void load_picture_record(u32 target, u32 at) {
  wr(as<u32>(draw_attribute.of(target)), mem_read32(at));
  // The record stands exactly on the bomb; only the offsets from the list shift its picture.
  wr(draw_position, target, rd(draw_position, bomb));
  wr(draw_size, target, mem_read16(at + 4));
  wr(draw_offsets, target, mem_read32(at + 6));
  wr(extents_x, target, mem_read32(at + 10));
  wr(extents_y, target, mem_read32(at + 14));
  charge(cost::move_l_ir + cost::move_l_rd * 2 + cost::move_w_id + cost::move_l_ir * 3 + cost::move_l_rd * 3);
}

// A record that is already alive keeps its status word, so other bits held there last from frame
// to frame. Writing piece_alive every time would wipe them.
void set_alive(u32 target) {
  charge(cost::tst_w_i + cost::bcc_taken);
  if ((rd(shot_status, target) & 0x8000) == 0) {
    wr(shot_status, target, piece_alive);
    charge(cost::move_w_ri);
  }
}

// The column stage; false when it has ended and the stream runs in this call.
template <int V>
bool column_stage_frame(u32 slot, u32 laser_position) {
  const u32 m = muzzle();
  u32 d = rom_address<V>(laser_bomb2_descriptions);
  charge(cost::bset_a + cost::bcc_taken);
  // set_flag gives the flag's old state, so the first call starts at the head of the list and
  // later ones resume at stage_pointer. This flag is separate from stage_set_up, which the stream
  // must still find clear when it runs in this same call.
  if (set_flag(column_set_up)) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(muzzle_frames, m) == 0) {
      set_stage(stream_stage);
      return false;
    }
    d = rd(stage_pointer, bomb);
    charge(cost::move_l_ar);
  }
  // The part common to every description: the bomb's look in 16 bytes, the muzzle's attribute at
  // +16 and its look from +18 to +33.
  load_look(bomb, d);
  set_alive(m);
  wr(draw_attribute, m, mem_read16(d + 16));
  wr(draw_position, m, rd(draw_position, bomb));
  charge(cost::move_w_id + cost::move_l_ra);
  load_look(m, d + 18);
  charge(cost::bset_a + cost::bcc_taken);
  // Only the first description has the frame count at +34, which makes it 36 bytes long. The first
  // call also stops at the next test, with just the bomb and the muzzle shown.
  if (!set_bits(m, 0x0002)) {
    wr(muzzle_frames, m, mem_read16(d + 34));
    wr(stage_pointer, bomb, d + 36);
    charge(cost::move_w_id + cost::lea_d + cost::move_l_ra);
  }
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_bits(m, 0x0004)) {
    charge(cost::jsr_a);
    bomb_piece_update<V>(laser_position, slot);
    return true;
  }
  const u32 r2 = record(2);
  const u32 r3 = record(3);
  set_alive(r2);
  // From the second call on, two 18-byte pictures follow at +34 and +52. The second description
  // ends after them at +70, so that call returns before any groups are read.
  load_picture_record(r2, d + 34);
  wr(shot_status, r3, piece_alive);
  load_picture_record(r3, d + 52);
  wr(stage_pointer, bomb, d + 70);
  charge(cost::move_w_ri + cost::lea_d + cost::move_l_ra);
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_bits(r2, 0x0004)) {
    charge(cost::jsr_a);
    bomb_piece_update<V>(laser_position, slot);
    return true;
  }

  // The groups of column pieces from 24 pixels ahead, then the head.
  u32 g = d + 70;
  // Positions hold x in the high word, in 64ths of a pixel: 0x0600 is 24 pixels.
  u32 position = rd(draw_position, bomb) + 0x06000000;
  u32 r = 4;
  charge(cost::lea_d + cost::move_l_ar + cost::alu_l_rr + cost::moveq);
  while (true) {
    // A group is 20 bytes and its count is one less than its pieces; a count with bit 15 set ends
    // the groups. Count 2, code 0x0100 and step 4 give three pieces with codes 0x0100, 0x00FC and
    // 0x00F8.
    const u16 count = mem_read16(g);
    charge(cost::move_w_ir + cost::bcc_taken);
    if ((count & 0x8000) != 0) break;
    u16 code = mem_read16(g + 2);
    const u16 step = mem_read16(g + 4);
    charge(cost::move_w_ir * 2);
    for (u32 k = 0; k <= count; k++, r++) {
      // Past the last record nothing is written, but r, position, code and g still move on, so the
      // reading stays in step with the list.
      if (r <= last_record) {
        const u32 p = record(r);
        start_piece(p, piece_attribute, code, position);
        wr(draw_size, p, mem_read16(g + 6));
        wr(draw_offsets, p, mem_read32(g + 8));
        wr(extents_x, p, mem_read32(g + 12));
        wr(extents_y, p, mem_read32(g + 16));
        charge(cost::move_w_id + cost::move_l_ir * 3 + cost::move_l_rd * 3);
      }
      position += sixteen_pixels;
      code = static_cast<u16>(code - step);
      charge(cost::alu_l_rr + cost::alu_w_rr + cost::lea_d + cost::dbra(k, count + 1u));
    }
    g += 20;
    charge(cost::lea_d + cost::bra);
  }
  // The head's 20 bytes start right after the end word, and it takes the record following the last
  // piece, so its record number changes with the size of the column.
  const u32 h = g + 2;
  if (r <= last_record) {
    const u32 head = record(r);
    wr(shot_status, head, piece_alive);
    ram_write32(head + draw_attribute.offset, mem_read32(h));
    wr(draw_position, head, rd(draw_position, bomb));
    // Only the x word is added to, so an overflow cannot carry into y.
    wr(draw_x, head, static_cast<u16>(rd(draw_x, head) + mem_read16(h + 4)));
    wr(draw_size, head, mem_read16(h + 6));
    wr(draw_offsets, head, mem_read32(h + 8));
    wr(extents_x, head, mem_read32(h + 12));
    wr(extents_y, head, mem_read32(h + 16));
    charge(cost::move_w_ri + cost::move_l_ir + cost::move_l_rd * 2 + cost::alu_w_ra + cost::move_w_id +
           cost::move_l_ir * 3 + cost::move_l_rd * 3);
  }
  // Descriptions vary in length, so the next one can be found only from where this one ended.
  wr(stage_pointer, bomb, h + 20);
  // Only frames with groups are counted, not the first two. A count of 3 gives calls 3 to 5 to the
  // column, and call 6 finds 0 and starts the stream.
  wr(muzzle_frames, m, static_cast<u16>(rd(muzzle_frames, m) - 1));
  charge(cost::lea_d + cost::move_l_ra + cost::addq_w_d + cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
  return true;
}

// Plays the flares on the bomb and muzzle while the whole column is repainted from one row of
// looks a frame. Flares and rows run on separate counters: the pieces can be gone while the flares
// play on, and only the end of the flare list stops the laser.
template <int V>
void full_column(u32 slot, u32 laser_position, u32 ship_step) {
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_flag(stage_set_up)) {
    set_up_full_column(slot, 0x0303, rom_address<V>(laser_bomb2_column_flares), rom_address<V>(laser_bomb2_column_rows));
    wr(stream_frames, slot, u16{0});
    charge(cost::clr_w_d);
  }
  const u32 m = muzzle();
  wr(draw_position, m, rd(draw_position, bomb));
  // look_table is the start of the current flare group and stage_counter the byte offset in it, 32
  // bytes a frame: 16 for the bomb and 16 for the muzzle.
  const u32 p = rd(look_table, slot) + signed_word(rd(stage_counter, bomb));
  charge(cost::move_l_ra + cost::move_l_ar + cost::move_w_ar + cost::lea_d + cost::alu_w_ri + cost::bcc_taken);
  if (mem_read16(p) == 0xFFFF) {
    charge(cost::jsr_a);
    stop_bomber_laser<V>(slot, bomb);
    return;
  }
  load_look(bomb, p);
  load_look(m, p + 16);
  const bool last_group = rd(look_table, slot) == rom_address<V>(laser_bomb2_last_flares);
  const u16 group = last_group ? 64 : 96;
  u16 index = static_cast<u16>(rd(stage_counter, bomb) + 32);
  charge(cost::alu_w_ri + cost::cmp_l_rr + cost::bcc_taken + cost::alu_w_rr + cost::bcc_taken);
  // A group plays through 0, 32 and 64 and then restarts, and each restart uses up one of its
  // passes. With 2 passes a three-look group lasts 6 frames and the two-look last group 4.
  if (index == group) {
    index = 0;
    wr(group_countdown, slot, static_cast<u8>(rd(group_countdown, slot) - 1));
    charge(cost::clr_w_a + cost::addq_w_d);
  }
  wr(stage_counter, bomb, index);

  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(row_table_low, slot) != 0) {
    const u32 rows = rd(row_table, slot);
    charge(cost::move_l_dr + cost::alu_w_ri + cost::bcc_taken);
    if (mem_read16(rows) == 0xFFFF) {
      // The last row: the pieces go and no more come.
      for (u32 r = 2; r <= last_record; r++) {
        wr(shot_status, record(r), u16{0});
        charge(cost::clr_w_i + cost::lea_d + cost::dbra(r - 2, last_record - 1));
      }
      // A zero low word means that the rows are over; both this block and the row stepping below
      // test it. No row may therefore start at an address whose low word is 0.
      wr(row_table_low, slot, u16{0});
      charge(cost::clr_w_d);
    } else {
      // The search starts at 320 pixels; if no piece is nearer than that, the look index stays 0
      // and the first new piece gets 16.
      u16 nearest_x = 0x5000;
      u16 nearest_look = 0;
      u32 free_records[2] = {0, 0};
      u32 noted = 0;
      u32 position = rd(draw_position, bomb) + 0x0A000000;
      const u16 y = rd(draw_y, bomb);
      const u16 step = ram_read16(ship_step);
      charge(cost::move_w_ir * 2 + cost::moveq * 2 + cost::move_l_ar + cost::alu_l_rr + cost::move_w_ar * 2);
      for (u32 r = 2; r <= last_record; r++) {
        const u32 piece = record(r);
        charge(cost::tst_w_i + cost::bcc_taken + cost::lea_d + cost::dbra(r - 2, last_record - 1));
        // Only records free before this frame's move are noted. One whose piece leaves during the
        // move is skipped below and can be refilled next frame at the earliest.
        if ((rd(shot_status, piece) & 0x8000) == 0) {
          if (noted < 2) free_records[noted++] = piece;
          charge(cost::move_l_rd);
          continue;
        }
        move_stream_piece(piece, y, step, 0x800);
        if ((rd(shot_status, piece) & 0x8000) == 0) continue;
        const u16 x = rd(draw_x, piece);
        charge(cost::alu_w_rr + cost::bcc_taken);
        if (x < nearest_x) {
          nearest_x = x;
          nearest_look = rd(spawn_look_word, piece);
          charge(cost::move_w_dr * 2);
        }
        // Every piece reads the same row at its own index, so changing the row repaints the column
        // while each piece keeps its place in the pattern.
        load_look(piece, rows + signed_word(rd(spawn_look_word, piece)));
      }
      for (u32 j = 0; j < 2; j++) {
        // A row is 192 bytes, twelve looks of 16. If the nearest piece has 160, the new ones get
        // 176 and then 0, the farther one first. Index and position move on even without a free
        // record.
        u16 k = static_cast<u16>(nearest_look + 16);
        if (k == 192) k = 0;
        nearest_look = k;
        charge(cost::alu_w_ri * 2 + cost::bcc_taken + cost::move_l_ar + cost::bcc_taken);
        if (free_records[j] != 0) {
          const u32 piece = free_records[j];
          wr(shot_status, piece, piece_alive);
          wr(draw_attribute, piece, piece_attribute);
          wr(draw_position, piece, position);
          wr(spawn_look_word, piece, k);
          charge(cost::move_w_ri + cost::move_w_rd + cost::move_l_rd + cost::move_w_rd);
          load_look(piece, rows + signed_word(k));
        }
        position -= sixteen_pixels;
        charge(cost::alu_l_rr + cost::dbra(j, 2));
      }
    }
  }
  // The rows: two neighbouring rows on alternate frames, the pair moving on two
  // rows after three pairs the first time and after two later, one once the
  // rows reach the late ones. Once the last row was met they stay.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(row_table_low, slot) != 0) {
    // With the toggle at 0 the row offset goes from 0 to 192; the next frame adds 192 and takes
    // off 384, which is 0 again and ends a pair. If that was the last pair, 384 more is added in
    // the same frame. The sums are 16-bit, so the rows must not cross a 64K boundary.
    wr(row_table_low, slot, static_cast<u16>(rd(row_table_low, slot) + 192));
    const u8 toggle = rd(row_toggle, slot);
    wr(row_toggle, slot, static_cast<u8>(toggle ^ 1));
    charge(cost::alu_w_md + cost::bset_d + cost::bcc_taken);
    if ((toggle & 1) != 0) {
      wr(row_table_low, slot, static_cast<u16>(rd(row_table_low, slot) - 384));
      wr(pair_countdown, slot, static_cast<u8>(rd(pair_countdown, slot) - 1));
      charge(cost::alu_w_md + cost::addq_w_d);
    }
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(pair_countdown, slot) == 0) {
      wr(row_table_low, slot, static_cast<u16>(rd(row_table_low, slot) + 384));
      wr(pair_countdown, slot, u8{2});
      charge(cost::alu_w_md + cost::move_w_md + cost::cmp_l_rr + cost::bcc_taken);
      if (rd(row_table, slot) >= rom_address<V>(laser_bomb2_late_rows)) {
        wr(pair_countdown, slot, u8{1});
        charge(cost::move_w_md);
      }
    }
  }
  // The flare groups: three looks each, the last group two.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(group_countdown, slot) == 0) {
    charge(cost::cmp_l_rr + cost::bcc_taken);
    if (rd(look_table, slot) == rom_address<V>(laser_bomb2_last_flares)) {
      // Steps past the last group's two looks. stage_counter is 0 here, so the next call tests
      // exactly this address for the end word.
      wr(look_table_low, slot, static_cast<u16>(rd(look_table_low, slot) + 64));
      charge(cost::alu_w_md);
    } else {
      wr(look_table_low, slot, static_cast<u16>(rd(look_table_low, slot) + 96));
      wr(group_countdown, slot, u8{2});
      charge(cost::alu_w_md + cost::move_w_md);
    }
  }
  charge(cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
}

// Moves the flying pieces and adds up to two a frame until stream_frames runs out. Here row_table
// is the cursor in the spawn list, not a row of the full column.
template <int V>
void run_stream(u32 slot, u32 laser_position, u32 ship_step) {
  u32 d = rd(stage_pointer, bomb);
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_flag(stage_set_up)) {
    wr(row_table, slot, rom_address<V>(laser_bomb2_spawn_looks));
    // The column's two extra pictures end here, and their records are free for this frame's first
    // two spawns. Column pieces from record 4 on stay alive and fly off with the stream.
    wr(shot_status, record(2), u16{0});
    wr(shot_status, record(3), u16{0});
    d = rom_address<V>(laser_bomb2_stream_flares);
    charge(cost::move_l_md + cost::clr_w_i * 2 + cost::lea_a);
  }
  load_look(bomb, d);
  load_look(muzzle(), d + 16);
  d += 32;
  charge(cost::lea_d + cost::alu_w_ri + cost::bcc_taken);
  if (mem_read16(d) == 0xFFFF) d = rom_address<V>(laser_bomb2_stream_flares);
  wr(stage_pointer, bomb, d);
  charge(cost::move_l_ra + cost::tst_w_d + cost::bcc_taken);
  const u16 frames = rd(stream_frames, slot);
  if (frames == 0) {
    set_stage(full_column_stage);
    // The full column tests the same flag for its own set-up, so it must be cleared before the
    // call. Returning afterwards keeps bomb_piece_update from running twice.
    clear_flag(stage_set_up);
    full_column<V>(slot, laser_position, ship_step);
    return;
  }
  wr(stream_frames, slot, static_cast<u16>(frames - 1));
  wr(draw_position, muzzle(), rd(draw_position, bomb));
  // New pieces start 40 and 24 pixels ahead. A frame later they are 32 pixels further, at 72 and
  // 56 relative to a bomb at rest, and the next two fill 40 and 24, so the 16-pixel spacing has no
  // gap.
  u32 position = rd(draw_position, bomb) + 0x0A000000;
  u32 looks = rd(row_table, slot);
  const u16 y = rd(draw_y, bomb);
  const u16 step = ram_read16(ship_step);
  u32 spawned = 0;
  charge(cost::alu_w_ri + cost::move_l_ra + cost::move_l_ar + cost::alu_l_rr + cost::moveq + cost::move_l_dr +
         cost::move_w_ar * 2);
  for (u32 r = 2; r <= last_record; r++) {
    const u32 piece = record(r);
    charge(cost::tst_w_i + cost::bcc_taken + cost::lea_d + cost::dbra(r - 2, last_record - 1));
    // A record is either moved or filled in one pass, so a new piece is first shown at its
    // starting point.
    if ((rd(shot_status, piece) & 0x8000) != 0) {
      move_stream_piece(piece, y, step, 0x800);
    } else if (spawned < 2) {
      spawned++;
      start_piece(piece, piece_attribute, mem_read16(looks), position);
      wr(draw_size, piece, mem_read16(looks + 2));
      wr(draw_offset_x, piece, mem_read16(looks + 4));
      wr(draw_offset_y, piece, mem_read16(looks + 6));
      wr(extents_x, piece, u32{0x02000200});
      wr(extents_y, piece, u32{0x0C000C00});
      // The tenth byte pair of an entry is the look index from which the full column later paints
      // this piece.
      wr(spawn_look_word, piece, mem_read16(looks + 8));
      looks += 10;
      charge(cost::move_w_id * 4 + cost::move_l_md * 2 + cost::lea_d + cost::alu_w_ri + cost::bcc_taken);
      if (mem_read16(looks) == 0xFFFF) looks = rom_address<V>(laser_bomb2_spawn_looks);
      wr(row_table, slot, looks);
      position -= sixteen_pixels;
      charge(cost::move_l_md + cost::alu_l_rr);
    }
  }
  charge(cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
}

// The column stage's frame; once it has ended, the stream in the same call.
template <int V>
void run_column_stage(u32 slot, u32 laser_position, u32 ship_step) {
  // The stream is called only after the column stage has drawn nothing this frame.
  if (!column_stage_frame<V>(slot, laser_position)) run_stream<V>(slot, laser_position, ship_step);
}

}  // namespace

// Hands the three stages to run_laser_bomb, which gets them as functions with the same parameters;
// that is why the column stage is wrapped in run_column_stage.
template <int V>
void laser_bomb_type2_update(u32 slot, u32 laser_position, u32 ship_step, u32) {
  const LaserBombStages stages{rom_address<V>(laser_bomb2_pictures), 8, &run_column_stage<V>, &run_stream<V>,
                               &full_column<V>};
  run_laser_bomb<V>(slot, laser_position, ship_step, stages);
}
KV_US(laser_bomb_type2_update);
KV_JP(laser_bomb_type2_update);
