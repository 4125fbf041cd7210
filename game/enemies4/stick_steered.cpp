// Game program (US): the objects that player 2's stick steers, the enemy
// 0x1DB16 and the developers' marker, and the two-entry inits 0x1FDBE and
// 0x1FDCE that lie beside the marker. The stick's four bits pick a direction
// from a 16-byte table; the body then moves by its own speed.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// While player 2's stick is pushed (the low nibble of p2_inputs: up, down,
// left, right), the entry faces the table's direction for that value and
// moves by its speed. The table is a program table of 16 bytes.
void steer_by_p2_stick(u32 body, const RomTable& directions) {
  const u8 s = static_cast<u8>(rd(low_byte(p2_inputs)) & 0x0F);
  // move.w; andi.w #0x0F; beq
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if (s == 0) return;
  wr(body_direction, body, directions.byte(s));
  // lea table; move.b (a0,d0.w),d16(a1); jsr
  charge(cost::lea_a + cost::move_w_xd + cost::jsr_a);
  move_record_by_heading(body);
}

// The text layer's cells of the marker's three numbers (the layer's second
// mirror): the least significant digit in map row 8 at columns 4, 10 and 8.
constexpr u32 hex_value_cell = vram_layer2 + 0x4810;
constexpr u32 hex_x_cell = vram_layer2 + 0x4828;
constexpr u32 hex_y_cell = vram_layer2 + 0x4820;

// ---- 0x1DB16 --------------------------------------------------------------------------------

constexpr Field<u16> anim_running{34};
constexpr Field<u16> anim_timer{36};
constexpr Field<u16> anim_step{38};
constexpr Field<u16> anim_countdown{48};
constexpr u8 hull_colour = 0x23;
constexpr u8 hull_flash = 0x3C;
constexpr u8 top_colour = 0x38;
constexpr u8 top_flash = 0x27;
constexpr u32 top_offset = 0x03FFFE00;  // x + 0x400, y - 0x200
constexpr GroundWreck hull_wreck{0x2310, 0x1017, 0x0304, 0xFA00, 0xF800};

// The countdown to the next animation: a random byte (0-255) halved.
void new_anim_countdown(u32 slot) {
  charge(cost::jsr_a);
  const u8 r = static_cast<u8>(random_byte_3daa().value);
  wr(anim_countdown, slot, static_cast<u16>(r >> 1));
  // andi.w #0xFF; lsr.w #1; move.w
  charge(cost::alu_w_mr + cost::shift_w_by(1) + cost::move_w_rd);
}

void both_colours(u32 body) {
  wr(body_attributes_high, body, hull_colour);
  wr(body_attributes_high, entry_at(body, 1), top_colour);
  charge(cost::move_w_md * 2);
}

// The kill: 330 points, the wreck half a tile along x, both entries' debris
// and blasts.
template <int V>
void destroy_stick_enemy(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x330);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x200));
  charge(cost::alu_w_md);
  leave_wreck<V>(body, hull_wreck);
  both_colours(body);
  charge(cost::jsr_a);
  spawn_debris_burst<V>(body);
  blast_sound<V>(0x6234);
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, body, slot);
  const u32 top = entry_at(body, 1);
  charge(cost::lea_d + cost::jsr_a);
  spawn_debris_burst<V>(top);
  charge(cost::jsr_a);
  stop_and_blast<V>(top, slot);
}

// The top entry's six-step animation, a step every second frame, then its
// first picture again.
template <int V>
void animate_top(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(anim_running, slot) == 0) return;
  const u16 t = rd(anim_timer, slot);
  wr(anim_timer, slot, static_cast<u16>(t - 1));
  // move.w of the timer to d0; subq.w #1 of it in the slot, bcc
  charge(cost::move_w_dr + cost::addq_w_d + cost::bcc_taken);
  if (t == 0) {
    wr(anim_timer, slot, u16{1});
    charge(cost::move_w_md);
    if (raise_reaches(slot, anim_step, u16{1}, u16{7})) {
      wr(anim_step, slot, u16{0});
      wr(anim_running, slot, u16{0});
      charge(cost::clr_w_d * 2);
    }
  }
  wr(body_sprite_code, entry_at(body, 1), rom_read16(rom_address<V>(0x1DC7E) + 2 * rd(anim_step, slot)));
  // lea table; move.w d16(a2),d0; add.w d0,d0; move.w (a0,d0.w),d16(a1)
  charge(cost::lea_a + cost::move_w_dr + cost::alu_w_rr + cost::move_w_xd);
}

}  // namespace

template <int V>
void enemy_init_1da94(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, rom_address<V>(0x1DADE));
  clear_type_words(slot, TypeWords{.word_32 = 0x0100, .clear_36_38 = true, .own_word = {}});
  new_anim_countdown(slot);
  wr(body_x, body, u16{0x1900});
  wr(body_y, body, u16{0x1900});
  charge(cost::move_w_md * 2);
}
KV_US(enemy_init_1da94);
KV_JP(enemy_init_1da94);

template <int V>
void enemy_update_1db16(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return blast_parts_frame<V>(slot, body, 2, false);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(anim_countdown, slot) != 0) {
    wr(anim_countdown, slot, static_cast<u16>(rd(anim_countdown, slot) - 1));
    // subq.w #1 of the countdown, bne
    charge(cost::addq_w_d + cost::bcc_taken);
    if (rd(anim_countdown, slot) == 0) {
      wr(anim_running, slot, u16{1});
      charge(cost::move_w_md);
      new_anim_countdown(slot);
    }
  }
  steer_by_p2_stick(body, program_tables<V>().rom_01DB88);
  if (left_view_tall(slot, body)) return;
  place_entry_at(body, 1, top_offset);
  const u8 hits = rd(body_flags_high, body) & hit_bits_mask;
  charge(cost::move_w_ir + cost::alu_w_rr + cost::bcc_taken);
  if (hits == 0) {
    both_colours(body);
  } else {
    charge(cost::btst_a + cost::bcc_taken);
    if ((rd(frame_count) & 7) != 0) {
      charge(cost::jsr_a);
      award_hit<V>(hits, body);
    } else {
      // Every eighth frame the hit is paid as a kill: it counts in the chain.
      award_kill_points(hits, 0x10);
    }
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
    wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ hull_flash));
    const u32 top = entry_at(body, 1);
    wr(body_attributes_high, top, static_cast<u8>(rd(body_attributes_high, top) ^ top_flash));
    // andi.b to the flags byte (a6), eori.b to both colour bytes
    charge(cost::alu_w_mi + cost::alu_w_md * 2 + cost::btst_d + cost::bcc_taken);
    if (shot_down(body)) return destroy_stick_enemy<V>(slot, body, hits);
  }
  animate_top<V>(slot, body);
  emit_entries(body, 2);
}
KV_US(enemy_update_1db16);
KV_JP(enemy_update_1db16);

// ---- The developers' marker ------------------------------------------------------------------

namespace {
constexpr Field<u32> marker_drift{32};  // word +32 the buttons' value, word +34 0
constexpr Field<u16> marker_value{32};
constexpr u8 edge_shot = 0x10;
constexpr u8 edge_bomb = 0x20;
constexpr u8 edge_third = 0x40;

// The marker's offset from the reference body along one axis, as the low word
// of a long. The reference may lie in ROM (tracked_boss 0 before any boss) or
// work RAM, so it is read by address.
u32 offset_from(u32 body, u32 reference, Field<u16> axis) {
  charge(cost::moveq + cost::move_w_dr + cost::alu_w_dr);
  return static_cast<u16>(rd(axis, body) - mem_read16(reference + axis.offset));
}
}  // namespace

template <int V>
void boss_offset_tool_init(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, rom_address<V>(0x1FE90));
  wr(body_x, body, u16{0x1900});
  wr(body_y, body, u16{0x1900});
  wr(high_word(marker_drift.of(slot)), u16{0});
  wr(low_word(marker_drift.of(slot)), u16{0});
  charge(cost::move_w_md * 2 + cost::clr_w_d * 2);
}
KV_US(boss_offset_tool_init);
KV_JP(boss_offset_tool_init);

template <int V>
void boss_offset_tool_update(u32 slot, u32 body) {
  steer_by_p2_stick(body, program_tables<V>().rom_01FECA);
  const u8 edges = rd(low_byte(p2_button_edges));
  charge(cost::move_w_ar + cost::btst_mr + cost::bcc_taken);
  if ((edges & edge_bomb) != 0) {
    wr(marker_value, slot, static_cast<u16>(rd(marker_value, slot) + 1));
    charge(cost::addq_w_d);
  }
  charge(cost::btst_mr + cost::bcc_taken);
  if ((edges & edge_third) != 0) {
    wr(marker_value, slot, static_cast<u16>(rd(marker_value, slot) - 1));
    charge(cost::addq_w_d);
  }
  charge(cost::btst_mr + cost::bcc_taken);
  if ((edges & edge_shot) != 0) {
    // moveq #0; move.w d16(a2),d0; move.l a1,d1; moveq #0,d2; jsr
    charge(cost::moveq * 2 + cost::move_w_dr + cost::move_rr + cost::jsr_a);
    alloc_pool40<V>(rd(marker_value, slot), body, 0);
  }
  wr(body_position, body, rd(body_position, body) + rd(marker_drift, slot));
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
  charge(cost::move_l_ir + cost::move_l_dr + cost::jsr_a);
  print_hex_long<V>(hex_value_cell, rd(marker_drift, slot));
  const u32 reference = rd(tracked_boss);
  charge(cost::move_l_ar + cost::move_l_ir + cost::jsr_a);
  print_hex_long<V>(hex_x_cell, offset_from(body, reference, body_x));
  charge(cost::move_l_ar + cost::move_l_ir + cost::jsr_a);
  print_hex_long<V>(hex_y_cell, offset_from(body, reference, body_y));
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a);
  const Flags out = is_off_screen_scrolled(body, scratch1, scratch2);
  charge(cost::bcc_taken + cost::jmp_a);
  if (out.c) {
    end_object(slot);
    return;
  }
  queue_draw_entry_b(body);
}
KV_US(boss_offset_tool_update);
KV_JP(boss_offset_tool_update);

// ---- The two-entry inits ---------------------------------------------------------------------

namespace {
constexpr Field<u16> init_word_48{48};
constexpr Field<u8> entry_health_high{24};
constexpr Field<u8> entry_health_low{25};

template <int V>
void two_entry_init(u32 slot, u32 body, u32 records) {
  load_type_template(slot, body, rom_address<V>(records));
  charge(cost::move_w_ar);
  lower_by(body, 1, entry_health_low, rd(rank_effective));
  set_word(init_word_48, slot, 0);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if (rd(stage) > 2) {
    wr(entry_health_high, entry_at(body, 1), u8{0});
    charge(cost::clr_w_d);
  }
  place_object(slot, body);
}
}  // namespace

template <int V>
void enemy_init_1fdce(u32 slot, u32 body) {
  charge(cost::lea_a + cost::bra);
  two_entry_init<V>(slot, body, 0x1FDFC);
}
KV_US(enemy_init_1fdce);
KV_JP(enemy_init_1fdce);

template <int V>
void enemy_init_1fdbe(u32 slot, u32 body) {
  charge(cost::lea_a + cost::bra);
  two_entry_init<V>(slot, body, 0x1FE34);
}
KV_US(enemy_init_1fdbe);
KV_JP(enemy_init_1fdbe);
