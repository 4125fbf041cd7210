// Game program (US): the set-ups of the later fifth-block types, each run once
// at its object's first run, and the part routines that the update handlers of
// the types 0x3F9B6 and 0x3FDC8 call. Every set-up copies its type's body
// template (all but x and y) and writes the slot words its handler reads.
#include <initializer_list>
#include <utility>

#include "game/draw/draw.h"
#include "game/draw/table_reads.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u32> parent_body{16};      // slot: the parent's entry (0x3CE40)
constexpr Field<u16> spawn_x{16};          // slot: the launch point (0x407D6)
constexpr Field<u16> spawn_y{18};
constexpr Field<u16> launch_dx{20};        // slot: offset from the point / from the parent
constexpr Field<u16> launch_dy{22};
constexpr Field<u8> heading_byte{35};      // slot: 0x3F906's first heading
constexpr Field<u32> heading_long{28};     // slot: 0x3F906's record long
constexpr u8 mirrored_heading = 48;

// The static object's five places, (x, y) in 1/64 pixel.
constexpr u16 static_places[5][2] = {
    {0x3200, 0x0800}, {0x2E00, 0x2800}, {0x2A00, 0x2800}, {0x1200, 0x2800}, {0x1200, 0x0C00}};

void set_words(u32 slot, std::initializer_list<std::pair<Field<u16>, u16>> words) {
  for (const auto& [field, value] : words) set_word(field, slot, value);
}

}  // namespace

template <int V>
void enemy_init_3cc0a(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x3CC34));
  set_words(slot, {{object_word_22, 300}, {object_word_24, 5}, {object_word_26, 4}, {object_word_28, 0}});
  place_object(slot, body);
}
KV_US(enemy_init_3cc0a);
KV_JP(enemy_init_3cc0a);

template <int V>
void boss_turret_init_3ce40(u32 slot, u32 body) {
  charge(cost::lea_a + cost::bsr);
  load_body_template(slot, body, rom_address<V>(0x3CE78));
  // The parent is a pointer of game memory: read wherever it leads.
  const u32 parent = rd(parent_body, slot);
  wr(body_position, body, mem_read32(parent + body_position.offset));
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + rd(launch_dx, slot)));
  // movea.l the parent; move.l its position; move.w the offset; add.w to x
  charge(cost::move_l_dr + cost::move_l_dd + cost::move_w_dr + cost::alu_w_rd);
  set_words(slot, {{object_word_22, 240}, {object_word_24, 0}, {object_word_26, 16}, {object_word_28, 128}});
  charge(cost::rts);
}
KV_US(boss_turret_init_3ce40);
KV_JP(boss_turret_init_3ce40);

template <int V>
void enemy_init_43446(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x4345E));
  charge(cost::jsr_a);
  place_enemy(slot, body);
  set_words(slot, {{object_word_22, 0}});
  charge(cost::rts);
}
KV_US(enemy_init_43446);
KV_JP(enemy_init_43446);

template <int V>
void static_object_init_3f812(u32 slot, u32 body) {
  charge(cost::lea_a + cost::bsr);
  load_body_template(slot, body, rom_address<V>(0x3F84A));
  for (u32 k = 0; k < 5; k++) {
    wr(body_x, entry_at(body, k), static_places[k][0]);
    wr(body_y, entry_at(body, k), static_places[k][1]);
    charge(cost::move_w_md * 2);
  }
  charge(cost::rts);
}
KV_US(static_object_init_3f812);
KV_JP(static_object_init_3f812);

template <int V>
void enemy_init_3f906(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(large_enemy_count) != 0) {
    // None of this type while a large enemy is alive.
    charge(cost::jsr_a);
    end_object(slot);
    return;
  }
  charge(cost::lea_a + cost::bsr);
  load_body_template(slot, body, rom_address<V>(0x3F99A));
  claim_into_slot(slot);
  set_words(slot, {{object_word_24, 0}, {object_word_32, 0}, {object_word_34, 0}, {object_word_40, 0}});
  charge(cost::jsr_a);
  place_enemy(slot, body);
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  const u8 heading = rd(body_direction, body);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (heading == mirrored_heading) {
    wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) + attribute_vertical_flip));
    charge(cost::addq_w_d);
  }
  wr(heading_byte, slot, heading);
  // One 8-byte record for each sixteenth of the turn, at the byte offset
  // heading / 2 of three tables: the sprite code, the handler's word +26 and
  // its long +28.
  const u32 o = heading >> 1;
  const auto& tables = program_tables<V>();
  const u16 code = table_word_at(tables.rom_03F97A, 2, o);
  wr(body_sprite_code, body, code);
  wr(object_word_36, slot, code);
  wr(object_word_26, slot, table_word_at(tables.rom_03F97C, 2, o));
  wr(heading_long, slot, table_long_at(tables.rom_03F97E, 4, o));
  // move.b to the slot; lsr.b #1; lea the records; the code into the entry and the
  // slot; the word; the long
  charge(cost::move_w_rd + cost::shift_w_by(1) + cost::lea_a + cost::move_w_xr + cost::move_w_rd * 2 +
         cost::move_w_xr + cost::move_w_rd + cost::move_l_xr + cost::move_l_rd + cost::rts);
}
KV_US(enemy_init_3f906);
KV_JP(enemy_init_3f906);

template <int V>
void enemy_init_3fd72(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x3FD90));
  lower_by_rank(body, 0, body_byte_30);
  place_object(slot, body);
}
KV_US(enemy_init_3fd72);
KV_JP(enemy_init_3fd72);

template <int V>
void enemy_init_3fc26(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x3FC58));
  charge(cost::move_w_ar);
  lower_by(body, 0, body_byte_31, rd(rank_effective));
  claim_into_slot(slot);
  set_words(slot, {{object_word_24, 0}, {object_word_26, 960}});
  place_object(slot, body);
}
KV_US(enemy_init_3fc26);
KV_JP(enemy_init_3fc26);

template <int V>
void large_enemy_init_3c63e(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x3C672));
  lower_by_rank(body, 0, body_byte_30);
  set_words(slot,
            {{object_word_22, 32}, {object_word_24, 0x7012}, {object_word_30, 0x7012}, {object_word_32, 0}});
  place_object(slot, body);
}
KV_US(large_enemy_init_3c63e);
KV_JP(large_enemy_init_3c63e);

template <int V>
void enemy_init_407d6(u32 slot, u32 body) {
  charge(cost::lea_a + cost::bsr);
  load_body_template(slot, body, rom_address<V>(0x40830));
  set_words(slot, {{object_word_26, 600}, {object_word_24, 0}});
  const u16 x = static_cast<u16>(rd(spawn_x, slot) + rd(launch_dx, slot));
  const u16 y = static_cast<u16>(rd(spawn_y, slot) + rd(launch_dy, slot));
  wr(body_x, body, x);
  wr(body_y, body, y);
  // two words, two sums, two writes
  charge(cost::move_w_dr * 2 + cost::alu_w_dr * 2 + cost::move_w_rd * 2 + cost::jsr_a);
  // Half a signed random byte (-64 to +63) turns the launch heading.
  const i8 turn = static_cast<i8>(static_cast<i8>(random_byte_3c98().value & 0xFF) >> 1);
  wr(body_direction, body, static_cast<u8>(rd(body_direction, body) + turn));
  charge(cost::shift_w_by(1) + cost::alu_w_rd);
  // The launch picture for one frame, at the start point's 16-pixel cell.
  charge(cost::move_w_mr * 3 + cost::move_rr * 2 + cost::alu_w_mr * 4 + cost::jsr_a);
  queue_draw_words_b(0x3630, 0x5B22, static_cast<u16>((x & 0xFFC0) - 0x400), static_cast<u16>((y & 0xFFC0) - 0x400),
                     0x0202);
  charge(cost::rts);
}
KV_US(enemy_init_407d6);
KV_JP(enemy_init_407d6);

// ---- Part routines ---------------------------------------------------------------------

ShipXDistance enemy_3f9b6_ship_x_distance(u32 ship, u32 body) {
  const u16 ship_x_word = rd(ship_x, ship);
  const u16 d0 = static_cast<u16>(absolute_difference(ship_x_word, rd(body_x, body)) >> 1);
  // move.w ship x; move.w entry x; sub.w; bpl/neg; lsr.w #1
  charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::bcc_taken + cost::alu_w_rr + cost::shift_w_by(1) +
         cost::rts);
  return {d0, ship_x_word};
}

NearestShipX enemy_3f9b6_nearest_ship(u32 body, u16 d2, u32 a0) {
  NearestShipX r{.d0 = 0x7FFF, .d1 = 0x7FFF, .d2 = d2, .a0 = a0};
  charge(cost::move_w_mr * 2 + cost::tst_w_a + cost::bcc_taken);
  if ((rd(ship_flags, p1_ship) & 0x8000) != 0) {
    charge(cost::lea_a + cost::bsr);
    const ShipXDistance p1 = enemy_3f9b6_ship_x_distance(p1_ship, body);
    r.d0 = p1.d0;
    r.d2 = p1.d2;
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(ship_flags, p2_ship) & 0x8000) != 0) {
    r.a0 = p2_ship;
    r.d1 = r.d0;
    charge(cost::lea_a + cost::move_rr + cost::bsr);
    const ShipXDistance p2 = enemy_3f9b6_ship_x_distance(p2_ship, body);
    r.d2 = p2.d2;
    // cmp.w d1,d0; bls: player 2 keeps the tie
    charge(cost::alu_w_rr + cost::bcc_taken);
    r.d0 = p2.d0 <= r.d1 ? p2.d0 : r.d1;
  }
  charge(cost::rts);
  return r;
}

u16 enemy_3fdc8_pattern_from_direction(u8 direction, u32 table, u32 body) {
  wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) & ~attribute_vertical_flip));
  u16 s = static_cast<u8>(direction + 2) & 0x3C;
  // bclr of the flip; addq.b #2; andi.b #$3C; cmpi.b #$20; bls
  charge(cost::bset_d + cost::addq_w_r + cost::alu_w_mr + cost::alu_w_mr + cost::bcc_taken);
  if (s > 0x20) {
    // The other half turn: the mirror image of 16 - k.
    wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) | attribute_vertical_flip));
    s = static_cast<u16>((0 - s) & 0x3C);
    // bset of the flip; neg.b; andi.b #$3C
    charge(cost::bset_d + cost::alu_w_rr + cost::alu_w_mr);
  }
  const u16 offset = static_cast<u16>(s >> 1);
  wr(body_sprite_code, body, mem_read16(table + offset));
  // lsr.b #1; move.w (a0,d0.w) of the table's word; its move into the entry
  charge(cost::shift_w_by(1) + cost::move_w_xr + cost::move_w_rd + cost::rts);
  return offset;
}
