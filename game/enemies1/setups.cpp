// Game program (US): enemies, first block: the set-up routines that fill their
// type's template, shorten its countdowns by the rank, prepare the slot words
// that the update handler reads, make the type tougher after the first stage
// of a loop, and place the object on the stage.
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

bool stage_not_0() {
  charge(cost::tst_w_a + cost::bcc_taken);
  return rd(stage) != 0;
}

// The sum is cut to 16 bits, so 0xFFFF wraps to 0. Only large_enemy_init_0f47a and
// large_enemy_init_1068e add themselves here; the other set-ups named large_ do not.
void count_large_enemy() {
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) + 1));
  charge(cost::addq_w_a);
}

}  // namespace

template <int V>
void enemy_init_0df0c(u32 slot, u32 body) {
  // The constant is the US program's address, which rom_address turns into the one for program V.
  // The copy must come before the lowering below: it fills the countdown bytes of each entry and
  // would undo it.
  template_with_data(slot, body, rom_address<V>(0x0DF38));
  // The middle argument is the entry index, counted from 0. Entries 1 and 2 are shortened, entry 0
  // keeps its template value.
  lower_by_rank(body, 1, body_byte_31);
  lower_by_rank(body, 2, body_byte_31);
  set_word(object_word_24, slot, 2);
  set_word(object_word_26, slot, 3);
  place_object(slot, body);
}
KV_US(enemy_init_0df0c);
KV_JP(enemy_init_0df0c);

template <int V>
void large_enemy_init_0e27c(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x0E2A0));
  lower_by_rank(body, 0, body_byte_30);
  lower_by_rank(body, 0, body_byte_31);
  place_object(slot, body);
}
KV_US(large_enemy_init_0e27c);
KV_JP(large_enemy_init_0e27c);

template <int V>
void large_enemy_init_0e5d6(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x0E622));
  lower_by_rank(body, 1, body_byte_30);
  lower_by_rank(body, 1, body_byte_31);
  set_word(object_word_32, slot, rd(stage));
  // Stage 0 keeps the template's values. Every other stage gets the same fixed increase, however
  // high its number.
  if (stage_not_0()) {
    add_health(body, 0, 800);
    add_health(body, 1, 400);
    // Bytes +28 and +29 both become 4. The rank lowering above worked on +30 and +31, so these two
    // stay the same at every rank.
    set_word(body_word_28, entry_at(body, 1), 0x0404);
    set_word(body_scroll_step_offset, entry_at(body, 2), 0x0606);
    set_word(body_scroll_step_offset, entry_at(body, 3), 0x0606);
  }
  place_object(slot, body);
}
KV_US(large_enemy_init_0e5d6);
KV_JP(large_enemy_init_0e5d6);

template <int V>
void item_carrier_init_0ec0a(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x0EC40));
  // Entry 0 is left out and keeps both of its countdowns from the template.
  for (u32 k = 1; k <= 2; k++) {
    lower_by_rank(body, k, body_byte_30);
    lower_by_rank(body, k, body_byte_31);
  }
  claim_into_slot(slot);
  place_object(slot, body);
}
KV_US(item_carrier_init_0ec0a);
KV_JP(item_carrier_init_0ec0a);

template <int V>
void enemy_init_0efae(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x0EFF4));
  charge(cost::cmpi_w_a + cost::bcc_taken);
  // The word covers bytes +30 and +31, which become 0x40 and 0x80. It has to be written before the
  // rank lowering, which then shortens the new 0x80 in byte +31; in the other order the rank would
  // have no effect on it.
  if (rd(stage_progress) >= 0x180) set_word(body_word_30, body, 0x4080);
  lower_by_rank(body, 0, body_byte_31);
  claim_into_slot(slot);
  set_word(object_word_24, slot, 0xFFFF);
  set_word(object_word_26, slot, 6);
  place_object(slot, body);
}
KV_US(enemy_init_0efae);
KV_JP(enemy_init_0efae);

template <int V>
void large_enemy_init_0f47a(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x0F510));
  // Index 3 is the fourth entry, 96 bytes past the body, as entries are 32 bytes long.
  const u32 third = entry_at(body, 3);
  lower_by_rank(body, 0, body_byte_31);
  charge(cost::move_w_ar);
  // For this entry the amount is passed in directly as rank_effective, while entry 0 goes through
  // the helper that picks its own.
  lower_by(body, 3, body_byte_31, rd(rank_effective));
  count_large_enemy();
  claim_into_slot(slot);
  set_word(object_word_24, slot, 0x2A35);
  set_word(object_word_26, slot, 7000);
  set_word(object_word_28, slot, 0x060E);
  set_word(object_word_30, slot, 2);
  set_word(object_word_32, slot, 0);
  set_word(object_word_34, slot, 0x6400);
  set_word(object_word_36, slot, 0);
  charge(cost::cmpi_w_a + cost::bcc_taken);
  // The slot words above are the defaults for all stages; stage 3 writes its own values over them,
  // so this block has to come after them.
  if (rd(stage) == 3) {
    set_word(object_word_24, slot, 0x1B04);
    set_word(object_word_26, slot, 0x0300);
    // The palette of the body and of its fourth entry: the high byte of slot word +24.
    const u8 palette = static_cast<u8>(rd(object_word_24, slot) >> 8);
    // The value is read back from the slot, so word +24 must already hold the stage 3 value:
    // 0x1B04 >> 8 gives 0x1B, where the default 0x2A35 would give 0x2A.
    wr(body_attributes_high, body, palette);
    wr(body_attributes_high, third, palette);
    charge(cost::move_w_dr + cost::move_w_rd * 2);
    // Health is replaced here, not added to: 0x0400 is 1,024 whatever the template held.
    set_word(body_health, body, 0x0400);
    set_word(object_word_28, slot, 0x0183);
    set_word(object_word_30, slot, 0);
    wr(body_byte_30, body, u8{1});
    charge(cost::move_w_md);
    set_word(object_word_32, slot, 0);
    set_word(object_word_34, slot, 0x3400);
    set_word(object_word_36, slot, 1);
  }
  place_object(slot, body);
}
KV_US(large_enemy_init_0f47a);
KV_JP(large_enemy_init_0f47a);

template <int V>
void large_enemy_init_0fa72(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x0FAA6));
  // Entries 1 to 4 are touched, so the object needs at least five entries, which means a slot byte
  // +4 of 4 or more.
  for (u32 k = 1; k <= 4; k++) lower_by_rank(body, k, body_byte_21);
  set_word(object_word_22, slot, 0);
  set_word(object_word_36, slot, 0);
  place_object(slot, body);
}
KV_US(large_enemy_init_0fa72);
KV_JP(large_enemy_init_0fa72);

template <int V>
void enemy_init_101c8(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x101DE));
  place_object(slot, body);
}
KV_US(enemy_init_101c8);
KV_JP(enemy_init_101c8);

template <int V>
void enemy_init_10526(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x10564));
  charge(cost::jsr_a);
  // Here the placement is not the last call, as it is in the other set-ups: the motion script's
  // first step must find the object already placed.
  place_enemy(slot, body);
  // The first step of its motion script already in the set-up frame.
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  // Cleared after the script step, so nothing that step may leave in these two words reaches the
  // update handler.
  set_word(object_word_22, slot, 0);
  set_word(object_word_24, slot, 0);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_byte_30, body) != 0) {
    // The OR adds bit 10 and keeps the other flags. The write to the low byte further down
    // replaces all eight of its bits but leaves this one alone.
    wr(body_flags, body, static_cast<u16>(rd(body_flags, body) | 0x0400));
    charge(cost::bset_d);
    set_word(object_word_24, slot, 0);
    wr(body_flags_low, body, u8{body_follow_layer_scroll | 5});
    charge(cost::move_w_md);
    set_word(body_sprite_code, body, 0x0C2E);
    set_word(body_word_28, body, 0);
  }
  charge(cost::rts);
}
KV_US(enemy_init_10526);
KV_JP(enemy_init_10526);

template <int V>
void large_enemy_init_1068e(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x106BA));
  lower_by_rank(body, 0, body_byte_30);
  set_word(object_word_24, slot, 0);
  set_word(object_word_26, slot, 0);
  count_large_enemy();
  place_object(slot, body);
}
KV_US(large_enemy_init_1068e);
KV_JP(large_enemy_init_1068e);

template <int V>
void enemy_init_0db34(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x0DB86));
  lower_by_rank(body, 2, body_byte_28);
  lower_by_rank(body, 2, body_byte_29);
  // A random start phase for the fourth entry's wreck animation: the byte's
  // magnitude as a signed byte (0x80 stays 128).
  charge(cost::jsr_a);
  const u8 r = static_cast<u8>(random_byte_3c98().value);
  // The cast back to eight bits matters, because -r is computed as an int: 0xF0 gives -240, cut to
  // 0x10, so the phase is 16. Uncut it would become 0xFF10. The result runs from 0 to 128.
  const u16 a = (r & 0x80) != 0 ? static_cast<u8>(-r) : r;
  charge(cost::tst_w_r + cost::bcc_taken + cost::alu_w_rr * 2);  // tst.b; bpl; neg.b; ext.w
  apply_start_phase(entry_at(body, 3), a);
  set_word(object_word_26, slot, rd(stage));
  if (stage_not_0()) {
    // Entry 1 is the turret base that enemy_update_0dbf6 passes to the turret routine; the shell
    // in entry 0 gets no extra health.
    add_health(body, 1, 4000);
    // Bytes +30 and +31 become 6. The rank-lowered +28 and +29 of the same entry are not
    // disturbed.
    set_word(body_word_30, entry_at(body, 2), 0x0606);
  }
  place_object(slot, body);
}
KV_US(enemy_init_0db34);
KV_JP(enemy_init_0db34);

template <int V>
void enemy_init_11682(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x11698));
  set_word(object_word_22, slot, 0);
  place_object(slot, body);
}
KV_US(enemy_init_11682);
KV_JP(enemy_init_11682);

template <int V>
void enemy_init_117b0(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x117D2));
  // Byte +30 is the wait for the next shot in enemy_update_117ee. That handler reloads it itself,
  // so the rank shortens only the first wait.
  lower_by_rank(body, 0, body_byte_30);
  // The handler's seen mark. It must start at 0, or the enemy could be ended as out of view before
  // it has ever come into view.
  set_word(object_word_24, slot, 0);
  place_object(slot, body);
}
KV_US(enemy_init_117b0);
KV_JP(enemy_init_117b0);

template <int V>
void enemy_init_11920(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x11958));
  set_word(object_word_24, slot, 0);
  charge(cost::cmpi_w_a + cost::bcc_taken);
  if (rd(stage) == 4) {
    // Stage 4 overwrites the template's health and the burst counter in word +28, which
    // enemy_update_11974 uses for the shots left. The first burst there starts from 3.
    set_word(body_health, body, 400);
    set_word(body_word_28, body, 3);
  }
  lower_by_rank(body, 0, body_byte_30);
  place_object(slot, body);
}
KV_US(enemy_init_11920);
KV_JP(enemy_init_11920);

template <int V>
void enemy_init_11d54(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x11D70));
  // The seen mark that enemy_update_11d8c tests; 0 means not yet seen.
  set_word(object_word_24, slot, 0);
  place_object(slot, body);
}
KV_US(enemy_init_11d54);
KV_JP(enemy_init_11d54);

template <int V>
void enemy_init_12000(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1203A));
  lower_by_rank(body, 0, body_byte_28);
  lower_by_rank(body, 0, body_byte_29);
  set_word(object_word_28, slot, 0);
  // The stage is stored even when it is 0, so the slot records which variant was set up.
  set_word(object_word_26, slot, rd(stage));
  if (stage_not_0()) {
    add_health(body, 0, 300);
    // Sets +30 and +31 to 4 each, apart from the two bytes that the rank has just shortened.
    set_word(body_word_30, body, 0x0404);
  }
  place_object(slot, body);
}
KV_US(enemy_init_12000);
KV_JP(enemy_init_12000);

template <int V>
void enemy_init_1219c(u32 slot, u32 body) {
  // The same steps as enemy_init_12000 without the stage: no word +26 is written, and health stays
  // as the template gives it.
  load_type_template(slot, body, rom_address<V>(0x121C0));
  lower_by_rank(body, 0, body_byte_28);
  lower_by_rank(body, 0, body_byte_29);
  set_word(object_word_28, slot, 0);
  place_object(slot, body);
}
KV_US(enemy_init_1219c);
KV_JP(enemy_init_1219c);

template <int V>
void object_init_12308(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1231C));
  place_object(slot, body);
}
KV_US(object_init_12308);
KV_JP(object_init_12308);

template <int V>
void enemy_init_1237e(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x123A2));
  lower_by_rank(body, 0, body_byte_28);
  lower_by_rank(body, 0, body_byte_29);
  set_word(object_word_22, slot, 0);
  place_object(slot, body);
}
KV_US(enemy_init_1237e);
KV_JP(enemy_init_1237e);
