// What the three laser bombs share: their fields in the bomb pool and task
// 56's slot, the stage bits of bomb_flags, the opening pictures and the full
// column's pieces. Only the laser bomb files include it.
#pragma once
#include "game/draw/draw.h"
#include "game/draw/table_reads.h"
#include "game/weapons/weapons.h"

namespace laser_bomb {

inline constexpr u32 bomb = bomb_pool.address;
inline u32 record(u32 k) { return bomb_pool.at(k); }
inline constexpr u32 last_record = 39;

// Record 0's words after its sprite: the stage counter (frames of a picture,
// piece count, look index), the long after it (the next picture or piece
// list; as bytes the stream's spawn countdown and look offset; as a word the
// full column's row index) and the stream's next piece code.
inline constexpr Field<u16> stage_counter{26};
inline constexpr Field<u32> stage_pointer{28};
inline constexpr Field<u16> row_index{28};
inline constexpr Field<u32> counter_and_row{26};
inline constexpr Field<u8> spawn_countdown{28};
inline constexpr Field<u8> spawn_look{29};
inline constexpr Field<u16> next_piece_code{30};
// A piece's hit extents toward +x and -x, +y and -y, its own code and look offset.
inline constexpr Field<u32> extents_x{18};
inline constexpr Field<u32> extents_y{22};
inline constexpr Field<u16> own_code{26};
inline constexpr Field<u16> look_offset{28};
inline constexpr u16 piece_alive = 0x8001;

// Task 56's slot words of the laser bombs.
inline constexpr Field<u16> row_countdown{50};
inline constexpr Field<u8> group_countdown{50};  // type 2: flare groups
inline constexpr Field<u8> pair_countdown{51};   // type 2: row pairs
inline constexpr Field<u32> look_table{54};
inline constexpr Field<u16> look_table_low{56};
inline constexpr Field<u32> row_table{58};
inline constexpr Field<u16> row_table_low{60};
inline constexpr Field<u16> stream_frames{62};
inline constexpr Field<u8> row_toggle{62};  // type 2's full column: the high byte

// bomb_flags' stage bits: the stage's set-up done, the stages of the low byte.
inline constexpr u16 stage_set_up = 0x4000;
inline constexpr u16 started = 0x0002;
inline constexpr u16 opening_done = 0x0004;
inline constexpr u16 column_grown = 0x0008;
inline constexpr u16 stream_done = 0x0010;
inline constexpr u8 column_stage = 0x07;
inline constexpr u8 stream_stage = 0x0F;
inline constexpr u8 full_column_stage = 0x1F;
// The far edges: a stream or column piece is gone at 0x5800, the growing
// column's head ends it at 0x5E00.
inline constexpr u16 pieces_edge = 0x5800;
inline constexpr u16 head_edge = 0x5E00;
inline constexpr u32 sixteen_pixels = 0x04000000;  // x + 16 pixels in a position long

// A record the bombs read by offset: one that lies in a program table's copy
// (a table of longs, `at` bytes from its start: its big-endian words and longs
// composed from the copy's elements), or one where the game's data points.
struct TableRecord {
  const RomTable& table;
  u32 at;  // even
  u16 word(u32 offset) const { return table_word_at(table, 4, at + offset); }
  u32 lng(u32 offset) const { return table_long_at(table, 4, at + offset); }
};
struct DataRecord {
  u32 at;
  u16 word(u32 offset) const { return mem_read16(at + offset); }
  u32 lng(u32 offset) const { return mem_read32(at + offset); }
};

// Sets bits of a word at an address, the way bset tests them: true when all
// were set before.
bool set_bits(u32 address, u16 mask);
inline bool set_flag(u16 mask) { return set_bits(bomb_flags.address, mask); }
void clear_flag(u16 mask);
// Writes the stage into the low byte of bomb_flags.
void set_stage(u8 stage);

// The opening pictures, every frame until the list's end marker: true when the
// stage dispatch runs in this call. The first call sets the slot's piece
// step to 8; for types 1 and 2 (`type4` 4 and 8) the stream's frames to 90,
// and type 2 record 0's attribute. Type 2's pictures are 18 bytes from the
// code, the others 20 from the attribute.
template <int V>
bool run_opening(u32 slot, u32 laser_position, u32 list, u16 type4);
// A laser bomb's frame (given the slot, the laser position's address and the
// ship step word's address): the opening pictures, then the routine of the
// stage the low byte of bomb_flags names.
using StageRoutine = void (*)(u32 slot, u32 laser_position, u32 ship_step);
struct LaserBombStages {
  u32 pictures;
  u16 type4;
  StageRoutine column, stream, full_column;
};
template <int V>
void run_laser_bomb(u32 slot, u32 laser_position, u32 ship_step, const LaserBombStages& stages);
// A 16-byte look into a record: code, size, offsets and four extents.
template <typename Record>
void load_look(u32 target, const Record& look) {
  wr(draw_code, target, look.word(0));
  wr(draw_size, target, look.word(2));
  wr(draw_offsets, target, look.lng(4));
  wr(extents_x, target, look.lng(8));
  wr(extents_y, target, look.lng(12));
  charge(cost::move_w_id * 2 + cost::move_l_ir * 3 + cost::move_l_rd * 3);
}
inline void load_look(u32 target, u32 at) { load_look(target, DataRecord{at}); }
// The full column's set-up: record 0's look index and row index 0, the
// slot's countdown, its look table and its rows.
void set_up_full_column(u32 slot, u16 countdown, u32 looks, u32 rows);
// The full column's row of the frame (types 0 and 1), 0 at a terminator row;
// the row index steps 0, 1, 2, and each wrap counts the slot's countdown down.
u32 take_column_row(u32 slot);
// A picture's words after its attribute and code into record 0: size,
// offsets, the four extents and, when taken, its frames.
template <typename Record>
void load_picture_body(const Record& body, bool frames) {
  wr(draw_size, bomb, body.word(0));
  wr(draw_offsets, bomb, body.lng(2));
  wr(extents_x, bomb, body.lng(6));
  wr(extents_y, bomb, body.lng(10));
  charge(cost::move_w_ir + cost::move_l_ir * 3 + cost::move_w_ra + cost::move_l_ra * 3);
  if (frames) {
    wr(stage_counter, bomb, body.word(14));
    charge(cost::move_w_ma);
  }
}
// Record 0 from a 20-byte picture of a program table, with or without its
// frame word.
inline void load_picture(const TableRecord& picture, bool frames) {
  wr(draw_attribute, bomb, picture.word(0));
  wr(draw_code, bomb, picture.word(2));
  charge(cost::move_l_ma);
  load_picture_body(TableRecord{picture.table, picture.at + 4}, frames);
}
// The full column's pieces from record `first` to 39, from P 16 pixels apart:
// the three looks of the row repeating; past the edge a piece is freed.
void full_column_pieces(u32 first, u32 row, u32 position);
// A moving piece's frame: the laser's y, the ship's step and the advance; freed
// at the edge.
void move_stream_piece(u32 piece, u16 laser_y, u16 ship_step, u16 advance);
// A stream piece of types 0 and 1 started: attribute 0x0830, its code also
// its own, its size and offsets, the hit extents 0x200 across x and 0xA00
// across y, and its look offset.
void start_stream_piece(u32 piece, u16 code, u32 position, u16 size, u32 offsets, u16 look);
// A piece of the stream or column put alive with its attribute, code and place.
void start_piece(u32 piece, u16 attribute, u16 code, u32 position);

}  // namespace laser_bomb
