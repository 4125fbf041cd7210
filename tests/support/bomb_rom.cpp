/*
 * Fills a GameRom with made-up tables for bomb types 0, 1 and 2, and resets the RAM words a bomb
 * test begins from. The constructor writes a complete default set; the put_ methods then replace
 * single blocks, scripts or pieces in place. Many values are computed from their index, so a read
 * from the wrong row gives a recognisably different value. start() takes the finished ROM and
 * clears the bomb pool, and start_plain_bomb() writes one bomb over the cleared words, so it comes
 * last.
 */
#include "support/bomb_rom.h"

#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/on_fiber.h"

namespace bomb_rom {

namespace {
// The two start sound tables are adjacent, 24 bytes each. They are mapped through GameRom::at for
// the version, while the type 0, 1 and 2 tables are used at these addresses directly.
constexpr u32 plain_start_sounds = 0x02CB52;
constexpr u32 laser_start_sounds = 0x02CB6A;
constexpr u32 random_table = 0x003C98;
constexpr u32 type0_codes = 0x008E5C;
constexpr u32 type0_block = 0x008E6C;
constexpr u32 type0_points = 0x008E86;
constexpr u32 type1_block = 0x009030;
constexpr u32 type1_pieces = 0x00904C;
constexpr u32 type1_rows = 0x009314;
constexpr u32 type2_block = 0x0096DA;
constexpr u32 type2_template = 0x0096F6;
constexpr u32 type2_points = 0x009712;
constexpr u32 type2_directions = 0x009752;
constexpr u32 type2_frames = 0x009762;
}  // namespace

u32 spawn_offset(u32 j, u32 ab) {
  // Point 3's first offset carries from y into x.
  if (j == 3 && ab == 0) return 0x0000F000;
  // x goes in the high word and y in the low one: j 2 with ab 1 gives 0x02400120.
  return (0x0100u * j + 0x40 * ab) << 16 | (0x0080u * j + 0x20 * ab);
}

u16 step_word(u32 step, u32 record, u32 w) {
  // Step, record and word each get their own hex digit: step 1, record 2, word 3 is 0x3123.
  return static_cast<u16>(0x3000 + 0x100 * step + 0x10 * record + w);
}

PieceRow piece_row(u32 k) {
  return PieceRow{static_cast<u16>(0x1000 + 0x100 * k), static_cast<u16>(0x2000 + 0x80 * k), piece_script(k),
                  static_cast<u16>(3 + k), 2};
}

std::vector<PieceEntry> piece_entries(u32 k) {
  return {{0x0002, static_cast<u16>(0x2400 + k), 0x0202, 0xF800, 0xF900},
          {0x0001, 0, 0, 0, 0},
          {0x8000, 0, 0, 0, 0}};
}

Rom::Rom(int version) : GameRom(version) {
  for (u32 table = 0; table < 2; table++) {
    const u32 at = GameRom::at(table == 0 ? plain_start_sounds : laser_start_sounds);
    for (u32 player = 0; player < 2; player++) {
      for (u32 type = 0; type < 3; type++) {
        // Three type words per player, and the second sounds 12 bytes after the first: player 1
        // with type 2 uses offsets 10 and 22.
        put16(at + 2 * type + 6 * player, first_start_sound(table, player, type));
        put16(at + 12 + 2 * type + 6 * player, second_start_sound(table, player, type));
      }
    }
  }
  for (u32 o = 0; o < 12; o += 2) put16(GameRom::at(bomb_end_laser_sounds) + o, end_laser_sound(o));
  for (u32 i = 0; i < 256; i++) put8(random_table + i, random_byte(i));

  for (u32 o = 0; o < 16; o += 2) put16(type0_codes + o, flash_code(o));
  put_type0(Type0Block{});
  for (u32 j = 0; j < 8; j++) {
    // A table of eight pointers, each to a 12-byte record holding two pairs of a long offset and a
    // direction word.
    put32(type0_points + 4 * j, spawn_point(j));
    put32(spawn_point(j), spawn_offset(j, 0));
    put16(spawn_point(j) + 4, spawn_direction(j, 0));
    put32(spawn_point(j) + 6, spawn_offset(j, 1));
    put16(spawn_point(j) + 10, spawn_direction(j, 1));
  }

  put_type1(Type1Block{});
  put_type1_script({{2, 0}, {1, 2}, {0, 0, true}});
  put32(type1_pieces, type1_pieces_word << 16 | type1_pieces_attribute);
  put16(type1_pieces + 4, type1_pieces_code);
  for (u32 k = 1; k <= 14; k++) put_piece(k, piece_row(k), piece_entries(k));

  put_type2(Type2Block{});
  // The type 2 tables follow one another without gaps: these 28 bytes end at type2_points, whose
  // 64 bytes end at type2_directions.
  for (u32 i = 0; i < 14; i++) put16(type2_template + 2 * i, spark_template[i]);
  for (u32 row = 0; row < 16; row++) {
    put16(type2_points + 4 * row, spark_x(row));
    put16(type2_points + 4 * row + 2, spark_y(row));
    put8(type2_directions + row, spark_direction(row));
  }
  // Four records of eight bytes; the helpers take the byte offset, not the record number.
  for (u32 o = 0; o < 32; o += 8) {
    put16(type2_frames + o, frame_code(o));
    put16(type2_frames + o + 2, frame_size(o));
    put32(type2_frames + o + 4, frame_offsets(o));
  }
  game_rom::put_aim_tables(*this);
}

void Rom::put_type0(const Type0Block& b) {
  const u32 a = type0_block;
  put32(a, b.picture);
  put16(a + 4, b.x);
  put16(a + 6, b.size);
  put32(a + 8, b.offsets);
  put16(a + 12, b.flash_index);
  put16(a + 14, b.frames);
  put16(a + 16, b.threshold);
  put8(a + 18, b.countdown);
  put8(a + 19, b.period);
  put16(a + 20, b.spawn_index);
  put16(a + 22, b.damage_delay);
  put16(a + 24, b.damage_switch);  // the next word is the spawn-point table's
}

void Rom::put_type1(const Type1Block& b) {
  const u32 a = type1_block;
  put32(a, b.picture);
  put32(a + 4, b.position);
  put16(a + 8, b.size);
  put32(a + 10, b.offsets);
  // The script address is fixed, so put_type1_script() can replace the script without rewriting
  // this block.
  put32(a + 14, type1_script);
  put32(a + 18, b.words22);
  put16(a + 22, b.first_delay);
  put16(a + 24, b.word28);
  put16(a + 26, b.phase);
}

void Rom::put_type1_script(const std::vector<ScriptStep>& steps) {
  u32 at = type1_script;
  for (u32 s = 0; s < steps.size(); s++) {
    const ScriptStep& step = steps[s];
    if (step.end) {
      // The end marker is one word with bit 15 set, with no count or records after it. An ordinary
      // delay must stay below 0x8000 or it would look the same.
      put16(at, static_cast<u16>(0x8000 | step.delay));
      at += 2;
      continue;
    }
    put16(at, step.delay);
    put16(at + 2, step.n);
    at += 4;
    // n is the record count less one: a step with n 2 takes 4 + 3 * 12 = 40 bytes.
    for (u32 r = 0; r <= step.n; r++) {
      for (u32 w = 0; w < 6; w++) put16(at + 2 * w, step_word(s, r, w));
      at += 12;
    }
  }
}

void Rom::put_piece(u32 k, const PieceRow& row, const std::vector<PieceEntry>& entries) {
  // Pieces count from 1, so k 1 fills the first 12-byte row and k 0 would land in front of the
  // table.
  const u32 r = type1_rows + 12 * (k - 1);
  put16(r, row.x);
  put16(r + 2, row.y);
  put32(r + 4, row.script);
  put16(r + 8, row.delay);
  put16(r + 10, row.plays);
  u32 at = row.script;
  for (const PieceEntry& e : entries) {
    put16(at, e.duration);
    // Bit 15 in the duration ends the script: only that word is written, and later entries are
    // dropped.
    if ((e.duration & 0x8000) != 0) break;
    put16(at + 2, e.code);
    at += 4;
    // An entry with code 0 has no size or offsets and takes four bytes instead of ten. The default
    // entries thus take 10 + 4 + 2 = 16 bytes.
    if (e.code == 0) continue;
    put16(at, e.size);
    put16(at + 2, e.dx);
    put16(at + 4, e.dy);
    at += 6;
  }
}

void Rom::put_type2(const Type2Block& b) {
  const u32 a = type2_block;
  put32(a, b.picture);
  put32(a + 4, b.position);
  put16(a + 8, b.size);
  put32(a + 10, b.offsets);
  put16(a + 14, b.frame_index);
  put16(a + 16, b.frames);
  put16(a + 18, b.word22);
  put8(a + 20, b.countdown);
  put8(a + 21, b.period);
  put16(a + 22, b.word26);
  put16(a + 24, b.damage_delay);
  put16(a + 26, b.damage_switch);
}

void start(const Rom& rom) {
  on_fiber::start(rom);
  // Clears every record word by word, so nothing from an earlier test remains in the pool.
  for (u32 k = 0; k < bomb_pool.count; k++)
    for (u32 o = 0; o < bomb_pool.size; o += 2) ram_write16(bomb_pool.at(k) + o, 0);
  wr(bomb_countdown, laser_and_bomb_slot, u16{0});
  wr(frame_count, u16{0});
  // A fixed random state makes each test draw from the same starting point.
  wr(random_state, u16{0});
  wr(objects_frozen, u16{0});
}

void start_plain_bomb(u16 flags, u16 ship_type4, u32 place) {
  wr(bomb_flags, flags);
  // Goes to the pool's first record; a start() after this would zero it again.
  ram_write16(bomb_pool.address + 4, 0);
  ram_write32(bomb_pool.address + 6, place);
  wr(bomb_ship_type, ship_type4);
}

}  // namespace bomb_rom
