// Game program (US): enemies, second block: the set-ups of the types whose
// update handlers come later. Each fills the body from the type's template,
// writes what its update reads, shortens its countdowns by the rank and places
// the object.
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"

namespace {

// The templates in the US program; the Japanese program's lie elsewhere.
constexpr u32 template_16aae = 0x16B3C;  // three records
constexpr u32 template_1702c = 0x1709E;  // one record
constexpr u32 template_1742c = 0x1746A;  // shared by 0x1742C and 0x1744C
constexpr u32 template_113d4 = 0x1140A;  // followed by the damage-effect list
constexpr u32 template_17c50 = 0x17C70;
constexpr u32 template_18878 = 0x188A2;
constexpr u32 template_190d8 = 0x1912C;

// An entry that the template does not fill, written word by word: in use, not
// hittable, blast class 0.
struct EntryPicture {
  u16 attribute;
  u16 code;
  u16 size;
  u16 x_offset;
  u16 y_offset;
};
void write_picture(u32 entry, const EntryPicture& p) {
  wr(body_flags, entry, body_in_use);
  wr(body_attributes, entry, p.attribute);
  wr(body_sprite_code, entry, p.code);
  wr(body_sprite_size, entry, p.size);
  wr(body_x_offset, entry, p.x_offset);
  wr(body_y_offset, entry, p.y_offset);
  charge(cost::move_w_md * 6);
}

// The template with a fixed count, whatever the type's header says.
template <int V>
void load_fixed_template(u32 body, u32 records, u32 count) {
  charge(cost::moveq + cost::lea_a);
  load_body_template_count(count, body, records);
}

void lower_by_rank_effective(u32 body, u32 k, Field<u8> byte) {
  charge(cost::move_w_ar);
  lower_by(body, k, byte, rd(rank_effective));
}

void place(u32 slot, u32 body) {
  charge(cost::jsr_a);
  place_enemy(slot, body);
}

// The type's n + 1 template records, then the placement.
void template_and_place(u32 slot, u32 body, u32 records) {
  charge(cost::lea_a + cost::jsr_a);
  load_body_template(slot, body, records);
  place(slot, body);
}

// The colour byte and the word +28 (hit-flash mask high, normal colour low)
// of the twins 0x1742C and 0x1744C.
template <int V>
void init_17486_type(u32 slot, u32 body, u8 colour, u16 mask_and_colour) {
  charge(cost::lea_a + cost::jsr_a);
  load_body_template(slot, body, rom_address<V>(template_1742c));
  wr(body_attributes_high, body, colour);
  wr(body_word_28, body, mask_and_colour);
  charge(cost::move_w_md * 2);
  place(slot, body);
  charge(cost::rts);
}

}  // namespace

template <int V>
void large_enemy_init_16aae(u32 slot, u32 body) {
  load_fixed_template<V>(body, rom_address<V>(template_16aae), 2);
  write_picture(entry_at(body, 3), {0x2E10, 0x006C, 0x0301, 0xFA00, 0xFE00});
  write_picture(entry_at(body, 4), {0x2E10, 0x00AE, 0x0202, 0xFC00, 0xF200});
  write_picture(entry_at(body, 5), {0x2E10, 0x00B2, 0x0203, 0xFC00, 0x0600});
  static constexpr Field<u16> cleared[] = {object_word_24, object_word_26, object_word_28, object_word_30};
  for (const Field<u16> w : cleared) set_word(w, slot, 0);
  set_word(object_word_32, slot, 144);
  static constexpr Field<u16> cleared_after[] = {object_word_34, object_word_46, object_word_56};
  for (const Field<u16> w : cleared_after) set_word(w, slot, 0);
  lower_by_rank_effective(body, 0, body_byte_31);
  place(slot, body);
  charge(cost::rts);
}
KV_US(large_enemy_init_16aae);
KV_JP(large_enemy_init_16aae);

template <int V>
void large_enemy_init_1702c(u32 slot, u32 body) {
  load_fixed_template<V>(body, rom_address<V>(template_1702c), 0);
  write_picture(entry_at(body, 1), {0x3320, 0x03C1, 0x0302, 0x0000, 0xFC00});
  write_picture(entry_at(body, 2), {0x3420, 0x03F1, 0x0302, 0x0000, 0xFC00});
  static constexpr Field<u16> cleared[] = {object_word_24, object_word_26, object_word_28, object_word_30,
                                           object_word_34};
  for (const Field<u16> w : cleared) set_word(w, slot, 0);
  set_word(body_word_28, body, 41);
  set_word(object_word_32, slot, 112);
  lower_by_rank_effective(body, 0, body_byte_31);
  place(slot, body);
  charge(cost::rts);
}
KV_US(large_enemy_init_1702c);
KV_JP(large_enemy_init_1702c);

template <int V>
void enemy_init_1742c(u32 slot, u32 body) {
  init_17486_type<V>(slot, body, 0x2B, 0x342B);  // 0x2B ^ 0x34 flashes 0x1F
}
KV_US(enemy_init_1742c);
KV_JP(enemy_init_1742c);

template <int V>
void enemy_init_1744c(u32 slot, u32 body) {
  init_17486_type<V>(slot, body, 0x30, 0x2F30);  // 0x30 ^ 0x2F flashes 0x1F
}
KV_US(enemy_init_1744c);
KV_JP(enemy_init_1744c);

template <int V>
void enemy_init_113d4(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(template_113d4));
  for (u32 k = 1; k <= 2; k++) {
    lower_by_rank(body, k, body_byte_30);
    lower_by_rank(body, k, body_byte_31);
  }
  claim_into_slot(slot);
  place(slot, body);
  charge(cost::rts);
}
KV_US(enemy_init_113d4);
KV_JP(enemy_init_113d4);

template <int V>
void enemy_init_17c50(u32 slot, u32 body) {
  template_and_place(slot, body, rom_address<V>(template_17c50));
  set_word(object_word_32, slot, 168);
  set_word(object_word_22, slot, 0);
  set_word(object_word_24, slot, 0);
  charge(cost::rts);
}
KV_US(enemy_init_17c50);
KV_JP(enemy_init_17c50);

template <int V>
void enemy_init_18878(u32 slot, u32 body) {
  template_and_place(slot, body, rom_address<V>(template_18878));
  set_word(object_word_32, slot, 112);
  set_word(object_word_22, slot, 0);
  set_word(object_word_24, slot, 0xFFFF);
  set_word(object_word_26, slot, 0);
  set_word(object_word_28, slot, 0);
  charge(cost::rts);
}
KV_US(enemy_init_18878);
KV_JP(enemy_init_18878);

template <int V>
void enemy_init_190d8(u32 slot, u32 body) {
  template_and_place(slot, body, rom_address<V>(template_190d8));
  set_word(object_word_32, slot, 15);
  static constexpr Field<u16> cleared[] = {object_word_22, object_word_24, object_word_26, object_word_28,
                                           object_word_40};
  for (const Field<u16> w : cleared) set_word(w, slot, 0);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_y, body) >= 0x1E00) {
    // Placed in the lower part of the stage: it faces the other way.
    set_word(object_word_40, slot, 1);
    for (u32 k = 0; k <= 1; k++) {
      const u32 e = entry_at(body, k);
      wr(body_attributes_low, e, static_cast<u8>(rd(body_attributes_low, e) | attribute_vertical_flip));
      charge(cost::bset_d);
    }
  }
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(stage_progress) & 7) == 0) set_word(object_word_32, slot, 79);
  charge(cost::rts);
}
KV_US(enemy_init_190d8);
KV_JP(enemy_init_190d8);
