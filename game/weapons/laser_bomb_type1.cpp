// Ship type 1's laser bomb: the stages of type 0's, with a muzzle piece in
// record 1 on the laser point, a column that waits for the muzzle's countdown
// before it grows from 90 pixels ahead, a stream spawned three pieces at a
// time far ahead, and a full column whose rows advance a group at a time. The
// pieces are records 2 to 39 and are written only there.
#include "game/weapons/laser_bomb_steps.h"

using namespace laser_bomb;

namespace {

// The first two lie in the high byte and survive set_stage; head_offset_taken lies in the low
// byte, so the change to the stream stage clears it.
constexpr u16 picture_toggle = 0x0200;
constexpr u16 column_set_up = 0x0400;
constexpr u16 head_offset_taken = 0x0040;
// The codes 0x4FD7, 0x4FD1, 0x4FCB pair with look offsets 4, 2, 0; where 0x4FC5 would follow, both
// restart.
constexpr u16 first_code = 0x4FD7;
constexpr u16 code_step = 6;
constexpr u16 code_wrap = 0x4FC5;
constexpr u32 ninety_pixels = 0x16800000;
constexpr Field<u16> muzzle_countdown{26};

u32 muzzle() { return record(1); }

// While the muzzle counts, the head stands alone in record 2; afterwards the pieces are rebuilt
// from record 2 on each call, with the head in the record behind them. This stage marks its set-up
// with column_set_up, not stage_set_up, so it has no such bit to clear when it hands over.
template <int V>
void grow_column(u32 slot, u32 laser_position, u32) {
  charge(cost::bset_a + cost::bcc_taken);
  // Read before the flip, so pictures A and B alternate from call to call.
  const bool b_next = (rd(bomb_flags) & picture_toggle) != 0;
  wr(bomb_flags, static_cast<u16>(rd(bomb_flags) ^ picture_toggle));
  // Picture B lies 20 bytes after picture A, inside A's table copy.
  const RomTable& pictures = program_tables<V>().rom_00A32E;
  const TableRecord picture{pictures, b_next ? rom_address<V>(laser_bomb1_picture_b) - pictures.address : 0};
  load_picture(picture, false);
  const u32 m = muzzle();
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_flag(column_set_up)) {
    // Word 18 is the count that load_picture was told to skip. It is taken once: the column adds 3
    // to it as it grows, and a reload would undo that.
    wr(stage_counter, bomb, picture.word(18));
    wr(shot_status, m, piece_alive);
    charge(cost::move_w_ma + cost::move_w_ri);
  }
  const TableRecord look{program_tables<V>().rom_00A354, 0};
  wr(draw_attribute, m, look.word(0));
  wr(draw_position, m, rd(draw_position, bomb));
  charge(cost::move_l_ma + cost::move_l_ra);
  load_look(m, TableRecord{look.table, 2});
  charge(cost::bset_a + cost::bcc_taken);
  // Bit 2 of record 1's first word marks the countdown as loaded; without it the wait would start
  // over on each call.
  if (!set_bits(m, 0x0004)) {
    wr(muzzle_countdown, m, look.word(18));
    charge(cost::move_w_ma);
  }

  u32 position = rd(draw_position, bomb);
  u32 distance = 0x1F000000;  // x + 124 pixels while the muzzle counts
  u32 r = 2;
  charge(cost::move_l_ar + cost::tst_w_d + cost::bcc_taken);
  const u16 wait = rd(muzzle_countdown, m);
  if (wait != 0) {
    wr(muzzle_countdown, m, static_cast<u16>(wait - 1));
    charge(cost::addq_w_d + cost::move_l_dr);
  } else {
    // With a count of 2, pieces stand 90, 106 and 122 pixels ahead in records 2 to 4; the loop
    // leaves position at 138, and the 26 more put the head, record 5, at 164. The next call finds
    // 5 and builds six pieces.
    const u16 n = rd(stage_counter, bomb);
    wr(stage_counter, bomb, static_cast<u16>(n + 3));
    u16 code = first_code;
    u16 look_offset_now = 4;
    position += ninety_pixels;
    const u32 l = rom_address<V>(laser_bomb1_piece);
    charge(cost::move_w_ar + cost::addq_w_a + cost::move_w_ir * 2 + cost::alu_l_rr + cost::lea_a);
    for (u32 k = 0; k <= n; k++, r++) {
      if (r <= last_record) {
        const u32 p = record(r);
        start_piece(p, rom_read16(l), code, position);
        wr(draw_size, p, rom_read16(l + 2));
        wr(draw_offsets, p, rom_read32(l + 4));
        wr(extents_x, p, rom_read32(l + 8));
        wr(extents_y, p, rom_read32(l + 12));
        wr(own_code, p, code);
        wr(look_offset, p, look_offset_now);
        charge(cost::move_w_id + cost::move_l_ir * 3 + cost::move_l_rd * 3 + cost::move_w_rd * 2);
      }
      code = static_cast<u16>(code - code_step);
      look_offset_now = static_cast<u16>(look_offset_now - 2);
      charge(cost::addq_w_r * 2 + cost::alu_w_rr + cost::bcc_taken);
      if (code == code_wrap) {
        code = first_code;
        look_offset_now = 4;
        charge(cost::move_w_ir * 2);
      }
      position += sixteen_pixels;
      charge(cost::alu_l_rr + cost::lea_d + cost::dbra(k, n + 1u));
    }
    distance = 0x06800000;  // x + 26 pixels after the last piece
    charge(cost::move_l_dr);
  }
  const TableRecord h{program_tables<V>().rom_00A378, 0};
  // 0 means the pieces have used up the records; the edge test must still run, as it is what ends
  // the stage.
  const u32 head = r <= last_record ? record(r) : 0;
  if (head != 0) {
    wr(shot_status, head, piece_alive);
    wr(draw_attribute, head, h.word(0));
    wr(draw_code, head, h.word(2));
    charge(cost::move_w_ri + cost::move_l_id);  // the attribute and code long from (a1)
  }
  charge(cost::bset_a + cost::bcc_taken);
  // On the first call the table's own distance replaces the one chosen above; later calls keep 124
  // or 26 pixels.
  if (!set_flag(head_offset_taken)) {
    distance = h.lng(4);
    charge(cost::move_l_ar);
  }
  position += distance;
  charge(cost::alu_l_rr + cost::alu_w_rr + cost::bcc_taken);
  if ((position >> 16) >= head_edge) {
    set_stage(stream_stage);
    // Freed so that the stream does not carry the head along; the column's pieces stay alive and
    // become its first pieces.
    if (head != 0) wr(shot_status, head, u16{0});
    charge(cost::clr_w_i + cost::jsr_a);
    bomb_piece_update<V>(laser_position, slot);
    return;
  }
  if (head != 0) {
    wr(draw_position, head, position);
    wr(draw_size, head, h.word(8));
    wr(draw_offsets, head, h.lng(10));
    wr(extents_x, head, h.lng(14));
    wr(extents_y, head, h.lng(18));
    wr(as<u32>(own_code.of(head)), h.lng(22));  // its own code and look offset
    charge(cost::move_l_rd + cost::move_w_id + cost::move_l_ir * 4 + cost::move_l_rd * 4);
  }
  charge(cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
}

template <int V>
void full_column(u32 slot, u32 laser_position, u32) {
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_flag(stage_set_up))
    set_up_full_column(slot, 2, rom_address<V>(laser_bomb1_column_flares), rom_address<V>(laser_bomb1_column_rows));
  wr(draw_position, muzzle(), rd(draw_position, bomb));
  // Looks lie in pairs, 16 bytes for record 0 and 16 for the muzzle, so the offset steps 0, 32, 64
  // and wraps at 96.
  const u32 p = rd(look_table, slot) + signed_word(rd(stage_counter, bomb));
  load_look(bomb, p);
  load_look(muzzle(), p + 16);
  u16 index = static_cast<u16>(rd(stage_counter, bomb) + 32);
  if (index == 96) index = 0;
  wr(stage_counter, bomb, index);
  const u32 position = rd(draw_position, bomb) + ninety_pixels;
  charge(cost::move_l_ra + cost::move_l_ar + cost::move_w_ar + cost::lea_d + cost::alu_w_ri + cost::bcc_taken +
         cost::move_l_ar + cost::alu_l_rr);
  const u32 row = take_column_row(slot);
  if (row == 0) {
    charge(cost::jsr_a);
    stop_bomber_laser<V>(slot, bomb);
    return;
  }
  // Starting at 2 spares the muzzle's record; pieces the stream left in the others are rebuilt or
  // freed.
  full_column_pieces(2, row, position);
  charge(cost::tst_w_d + cost::bcc_taken);
  // A countdown of 2 shows the group twice, over six calls, before the step of 3 * 32 and 3 * 48
  // bytes.
  if (rd(row_countdown, slot) == 0) {
    // A whole group of three looks and three rows; a group start of 0x8000 is
    // stepped over, and the next advance comes a row cycle sooner.
    wr(look_table_low, slot, static_cast<u16>(rd(look_table_low, slot) + 96));
    wr(row_table_low, slot, static_cast<u16>(rd(row_table_low, slot) + 144));
    wr(row_countdown, slot, u16{2});
    charge(cost::alu_w_md * 2 + cost::move_w_md + cost::move_l_dr + cost::alu_w_ri + cost::bcc_taken);
    // take_column_row takes a first word with bit 15 set as the end, so this marker has to be
    // skipped now or the next call would stop the bomb. The group behind it shows for three calls,
    // not six; if it starts with bit 15 too, the bomb does end there.
    if (mem_read16(rd(row_table, slot)) == 0x8000) {
      wr(row_table, slot, rd(row_table, slot) + 2);
      wr(row_countdown, slot, u16{1});
      charge(cost::addq_l_r + cost::move_w_md);
    }
  }
  charge(cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
}

template <int V>
void run_stream(u32 slot, u32 laser_position, u32 ship_step) {
  charge(cost::bset_a + cost::bcc_taken);
  if (!set_flag(stage_set_up)) {
    // Puts record 0 back on picture A, whichever picture the column ended on, so the code cycle
    // below has a fixed start.
    load_picture(TableRecord{program_tables<V>().rom_00A32E, 0}, false);
    wr(stage_counter, bomb, u16{0});
    wr(spawn_countdown, bomb, u8{3});
    wr(spawn_look, bomb, u8{0});
    wr(next_piece_code, bomb, u16{0x4FCB});
    wr(row_table, slot, rom_address<V>(laser_bomb1_stream_codes));
    charge(cost::move_l_ma + cost::move_w_ma + cost::move_l_md);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  // run_opening set this to 90, as type4 is 4. The test for 0 comes before the decrement, so 90
  // stream calls run and the next goes straight to the full column.
  const u16 frames = rd(stream_frames, slot);
  if (frames == 0) {
    set_stage(full_column_stage);
    clear_flag(stage_set_up);
    full_column<V>(slot, laser_position, ship_step);
    return;
  }
  wr(stream_frames, slot, static_cast<u16>(frames - 1));
  // Steps of 0x1E give the codes 0x4ECD, 0x4EEB, 0x4F09 for record 0 and 0x4F71, 0x4F8F, 0x4FAD
  // for the muzzle. The wraps test for equality, so a code that entered off its sequence would run
  // on past them.
  u16 code = static_cast<u16>(rd(draw_code, bomb) + 0x1E);
  if (code == 0x4F27) code = 0x4ECD;
  wr(draw_code, bomb, code);
  const u32 m = muzzle();
  wr(draw_position, m, rd(draw_position, bomb));
  code = static_cast<u16>(rd(draw_code, m) + 0x1E);
  if (code == 0x4FCB) code = 0x4F71;
  wr(draw_code, m, code);
  charge(cost::alu_w_ri + cost::alu_w_ra * 2 + cost::alu_w_ri * 2 + cost::bcc_taken * 2 + cost::move_l_ra);

  const u8 b = rd(spawn_countdown, bomb);
  // A row is three code words, picked by look offset 0, 2 or 4. A countdown of 3 takes the row at
  // +6 and 2 the row at +0; the -6 that 1 gives is not used.
  const u32 row = rd(row_table, slot) + signed_word(static_cast<u16>(6 * static_cast<i16>(b - 2)));
  wr(spawn_countdown, bomb, static_cast<u8>(b - 1));
  const u16 laser_y = rd(low_word(RamLong{laser_position}));
  const u16 step = ram_read16(ship_step);
  charge(cost::move_w_ar + cost::addq_w_r + cost::muls + cost::move_l_dr + cost::lea_d + cost::alu_w_ri +
         cost::bcc_taken);
  if (b != 1) {
    for (u32 r = 2; r <= last_record; r++) {
      const u32 piece = record(r);
      charge(cost::tst_w_i + cost::bcc_taken + cost::lea_d + cost::dbra(r - 2, last_record - 1));
      if ((rd(shot_status, piece) & 0x8000) == 0) continue;
      wr(draw_code, piece, mem_read16(row + signed_word(rd(look_offset, piece))));
      charge(cost::move_w_dr + cost::move_w_xd);  // the code copied from the row by the look offset
      move_stream_piece(piece, laser_y, step, 0);
    }
  } else {
    // A spawn frame: three pieces at 122, 106 and 90 pixels ahead.
    wr(spawn_countdown, bomb, u8{3});
    u16 c = 0x4FCB;
    u16 o = 0;
    u16 s = 0x1E80;
    u32 spawned = 0;
    charge(cost::move_w_ma + cost::move_w_ir * 3 + cost::moveq);
    for (u32 r = 2; r <= last_record; r++) {
      const u32 piece = record(r);
      charge(cost::tst_w_i + cost::bcc_taken + cost::lea_d + cost::dbra(r - 2, last_record - 1));
      if ((rd(shot_status, piece) & 0x8000) != 0) {
        wr(draw_code, piece, rd(own_code, piece));
        charge(cost::move_w_dd);
        // 0xC00 is 48 pixels, room for three new pieces: apart from the ship's step, the piece
        // last started at 90 moves to 138, 16 past the new one at 122.
        move_stream_piece(piece, laser_y, step, 0xC00);
      } else if (spawned < 3) {
        // With fewer than three free records the nearest pieces are left out, since s starts at
        // the farthest. A record freed at the edge in this pass is not refilled before a later
        // spawn frame.
        spawned++;
        const u32 at = u32{static_cast<u16>(ram_read16(laser_position) + s)} << 16 | laser_y;
        start_stream_piece(piece, c, at, 0x0106, 0xFE00F400, o);
        c = static_cast<u16>(c + 6);
        o = static_cast<u16>(o + 2);
        s = static_cast<u16>(s - 0x400);
        charge(cost::addq_w_r * 2 + cost::alu_w_ri + cost::addq_w_r);
      }
    }
  }
  charge(cost::jsr_a);
  bomb_piece_update<V>(laser_position, slot);
}

}  // namespace

template <int V>
void laser_bomb_type1_update(u32 slot, u32 laser_position, u32 ship_step, u32) {
  const LaserBombStages stages{rom_address<V>(laser_bomb1_pictures), 4, &grow_column<V>, &run_stream<V>,
                               &full_column<V>};
  run_laser_bomb<V>(slot, laser_position, ship_step, stages);
}
KV_US(laser_bomb_type1_update);
KV_JP(laser_bomb_type1_update);
