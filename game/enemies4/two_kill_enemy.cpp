// Game program (US): the two-kill enemy 0x1FFCE and its children 0x9D, 0x9E
// and 0x9F. The parent waits on the second scroll layer; its first kill sets
// it moving and releases four 0x9E, its second releases two 0x9D and blasts.
// 0x9E takes two kills as well and its second releases a list of 0x9F. All of
// them, once moving, fly the same turning step: toward direction 32 every few
// frames, untouchable (health held) while a countdown runs, 10 points a kill.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u8> kills_taken{32};     // bit 0: the first kill has been taken (word +32 bit 8)
constexpr Field<u16> kills_word{32};     // not 0: the parent moves
constexpr Field<u8> child_heading{40};   // the heading handed to the children
constexpr Field<u8> child_list{42};      // 0x9E: the list of rom_020480 its second kill releases
constexpr Field<u8> turn_timer{44};
constexpr Field<u16> parent_offset{10};  // the parent's first entry less body_pool_a
constexpr Field<u16> parent_dx{50};
constexpr Field<u16> parent_dy{52};
constexpr Field<u8> start_direction{54};
constexpr Field<u8> start_variant{55};
constexpr Field<u16> untouchable{28};    // body word +28: frames left with the health held
constexpr Field<u16> slot_word_28{28};

constexpr u8 flyer_colour = 0x10;
constexpr u8 flyer_flash = 0x0F;
constexpr u32 flyer_points = 0x10;
constexpr u16 turning_target = 32;
constexpr u32 child_9d = 0x9D000020;
constexpr u32 child_9e = 0x9E000020;
constexpr u32 child_9f = 0x9F000020;
constexpr u16 parent_second_code = 0x74A3;

// ---- The turning flyer ---------------------------------------------------------------------

struct TurningFlyer {
  u8 turn_reload;
  bool masks_direction;  // the turned direction kept to 0-63
  u16 held_health;
  bool list_b;
  bool shielded;         // hits ignored while the countdown runs
};
constexpr TurningFlyer parent_flyer{8, false, 0x80, false, false};
constexpr TurningFlyer flyer_9d{6, true, 0x60, true, false};
constexpr TurningFlyer flyer_9e{4, true, 0x60, true, false};
constexpr TurningFlyer flyer_9f{3, true, 0x40, true, true};

void draw_flyer(u32 body, const TurningFlyer& t) {
  charge(cost::jsr_a);
  if (t.list_b)
    queue_draw_entry_b(body);
  else
    queue_draw_entry_a(body);
}

// One frame after the blast test: the second scroll, the turn and the move
// (when moving), the leave test, the held health, the hits and their flash.
// Gives the hits when the frame's damage shot it down, its 10 points paid;
// otherwise 0, the frame done (ended, or drawn).
template <int V>
u8 turning_flyer_frame(u32 slot, u32 body, const TurningFlyer& t, bool moving) {
  u32 step = 0;
  charge(cost::jsr_a);
  follow_second_scroll(body, step);
  if (moving) {
    if (count_was_zero(slot, turn_timer)) {
      wr(turn_timer, slot, t.turn_reload);
      const u8 d = rd(body_direction, body);
      u8 turned = static_cast<u8>(d < turning_target ? d + 1 : d - 1);
      // move.b #reload; move.b d16(a1),d0; cmpi.b #32; bcs; addq/subq; move.b
      charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken + cost::addq_w_r +
             cost::move_w_rd);
      if (t.masks_direction) {
        turned &= 0x3F;
        charge(cost::alu_w_mr);
      }
      wr(body_direction, body, turned);
    }
    charge(cost::jsr_a);
    move_record_by_heading(body);
  }
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a);
  const Flags out = is_off_screen_scrolled(body, scratch1, scratch2);
  charge(cost::bcc_taken);
  if (out.c) {
    charge(cost::jmp_a);
    end_object(slot);
    return 0;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(untouchable, body) != 0) {
    wr(untouchable, body, static_cast<u16>(rd(untouchable, body) - 1));
    wr(body_health, body, t.held_health);
    charge(cost::addq_w_d + cost::move_w_md);
    if (t.shielded) {
      wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
      wr(body_attributes_high, body, flyer_colour);
      charge(cost::alu_w_mi + cost::move_w_md);
      draw_flyer(body, t);
      return 0;
    }
  }
  const u8 hits = hit_test<V>(body, HitAward::none, flyer_flash, flyer_colour);
  if (hits == 0 || !shot_down(body)) {
    draw_flyer(body, t);
    return 0;
  }
  award_kill_points(hits, flyer_points);
  return hits;
}

// Slot words +22 to +46 cleared.
void clear_flyer_words(u32 slot) {
  for (u32 i = 0; i < 13; i++) wr(RamWord{object_word_22.of(slot).address + 2 * i}, u16{0});
  // lea 22(a5),a0; moveq #12; 13 passes of clr.w (a0)+ and dbra
  charge(cost::lea_d + cost::moveq + cost::dbra_run(cost::clr_w_i, 13));
}

// Bit 0 of slot byte +32 set; true when it was set before (the second kill).
bool take_kill(u32 slot) {
  const u8 before = rd(kills_taken, slot);
  wr(kills_taken, slot, static_cast<u8>(before | 1));
  charge(cost::bset_d + cost::bcc_taken);
  return (before & 1) != 0;
}

// The heading plus half a signed random byte, 8-bit, as the high byte of a
// direction word.
u16 scattered_heading(u8 heading) {
  charge(cost::jsr_a);
  const i8 r = static_cast<i8>(random_byte_3c98().value);
  // asr.b #1; add.b; lsl.w #8
  charge(cost::shift_w_by(1) + cost::alu_w_rr + cost::shift_w_by(8));
  return static_cast<u16>(static_cast<u8>(heading + (r >> 1)) << 8);
}

// The last kill's end: sound 0x6233, word +18 = 0 and destroy_object in mode 0.
template <int V>
void final_blast(u32 slot, u32 body) {
  blast_sound<V>(0x6233);
  blast_object<V>(slot, body, 0);
}

// ---- The children's set-up -----------------------------------------------------------------

// The body template, the position on the parent's first entry plus the
// slot's offsets, the direction from the parent's word.
template <int V>
void start_on_parent(u32 slot, u32 body, u32 records) {
  charge(cost::lea_a);
  load_body_template(slot, body, rom_address<V>(records));
  const u32 parent = body_pool_a + static_cast<u32>(static_cast<i32>(static_cast<i16>(rd(parent_offset, slot))));
  wr(body_x, body, static_cast<u16>(mem_read16(parent + body_x.offset) + rd(parent_dx, slot)));
  wr(body_y, body, static_cast<u16>(mem_read16(parent + body_y.offset) + rd(parent_dy, slot)));
  wr(body_direction, body, rd(start_direction, slot));
  // lea pool,a0; adda.w d16(a2),a0; two move.w, add.w from the slot, move.w; move.b
  charge(cost::lea_a + cost::adda_w_d + cost::move_w_dr * 2 + cost::alu_w_dr * 2 + cost::move_w_rd * 2 +
         cost::move_w_dd);
}

}  // namespace

// ---- 0x1FFCE -----------------------------------------------------------------------------

template <int V>
void enemy_init_1ff60(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1FFB2));
  clear_flyer_words(slot);
  place_object(slot, body);
  wr(child_heading, slot, u8{4});
  charge(cost::move_w_md + cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_y, body) >= 0x1E00) {
    wr(child_heading, slot, u8{60});
    wr(body_direction, body, u8{60});
    wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) | attribute_vertical_flip));
    charge(cost::move_w_md * 2 + cost::bset_d);
  }
}
KV_US(enemy_init_1ff60);
KV_JP(enemy_init_1ff60);

template <int V>
void enemy_update_1ffce(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  const u8 hits = turning_flyer_frame<V>(slot, body, parent_flyer, rd(kills_word, slot) != 0);
  if (hits == 0) return;
  if (!take_kill(slot)) {
    wr(untouchable, body, u16{56});
    wr(body_health, body, u16{0x80});
    charge(cost::move_w_md * 2);
    blast_sound<V>(0x6257);
    wr(body_sprite_code, body, u16{0x7493});
    charge(cost::move_w_md + cost::jsr_a);
    const u8 pick = static_cast<u8>(random_byte_3c98().value);
    charge(cost::btst_mr + cost::bcc_taken);
    if ((pick & 1) != 0) {
      wr(body_sprite_code, body, parent_second_code);
      charge(cost::move_w_md);
    }
    const u16 direction = scattered_heading(rd(child_heading, slot));
    for (u32 k = 0; k < 4; k++) {
      start_child(body, child_9e, direction);
      charge(cost::dbra(k, 4));
    }
    wr(body_attributes_high, body, flyer_colour);
    charge(cost::move_w_md);
    draw_flyer(body, parent_flyer);
    return;
  }
  u16 direction = static_cast<u16>(rd(child_heading, slot) << 8);
  charge(cost::move_w_dr + cost::shift_w_by(8) + cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_sprite_code, body) == parent_second_code) {
    direction = static_cast<u16>(direction + 1);
    charge(cost::addq_w_r);
  }
  for (u32 k = 0; k < 2; k++) {
    start_child(body, child_9d, direction);
    charge(cost::dbra(k, 2));
  }
  final_blast<V>(slot, body);
}
KV_US(enemy_update_1ffce);
KV_JP(enemy_update_1ffce);

// ---- 0x9D -------------------------------------------------------------------------------------

template <int V>
void enemy_init_201ca(u32 slot, u32 body) {
  start_on_parent<V>(slot, body, 0x2025A);
  charge(cost::jsr_a);
  const u8 r1 = static_cast<u8>(random_byte_3c98().value);
  wr(body_direction, body, static_cast<u8>(rd(body_direction, body) + r1));
  charge(cost::alu_w_rr + cost::move_w_rd + cost::jsr_a);
  const u16 r2 = random_byte_3c98().value;
  const u32 codes = rom_address<V>(rd(start_variant, slot) == 0 ? 0x2024A : 0x20252);
  wr(body_sprite_code, body, rom_read16(codes + 2 * (r2 & 3)));
  // tst.b; beq; lea; andi.w #3; add.w; move.w (a0,d0.w)
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a + cost::alu_w_mr + cost::alu_w_rr + cost::move_w_xr +
         cost::move_w_rd);
  clear_flyer_words(slot);
}
KV_US(enemy_init_201ca);
KV_JP(enemy_init_201ca);

template <int V>
void enemy_update_20276(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  if (turning_flyer_frame<V>(slot, body, flyer_9d, true) == 0) return;
  blast_sound<V>(0x6257);
  final_blast<V>(slot, body);
}
KV_US(enemy_update_20276);
KV_JP(enemy_update_20276);

// ---- 0x9E -------------------------------------------------------------------------------------

template <int V>
void enemy_init_2030a(u32 slot, u32 body) {
  start_on_parent<V>(slot, body, 0x2038C);
  bool carry = false;
  const u16 state = step_random_state(carry);
  const u8 v = program_tables<V>().rom_0040BC.byte(state & 0x3F);
  wr(body_sprite_code, body, program_tables<V>().rom_020374.word(v));
  // andi.w #0x3F; lea; move.b (a0,d0.w); add.w; lea; move.w (a0,d0.w)
  charge(cost::alu_w_mr + cost::lea_a * 2 + cost::move_w_xr * 2 + cost::alu_w_rr + cost::move_w_rd);
  if constexpr (V == version_jp) {
    // The pick is written to the list index first; the clear below takes it
    // back to 0, so only the write's cycles differ.
    wr(child_list, slot, v);
    charge(cost::move_w_rd);
  }
  clear_flyer_words(slot);
  wr(untouchable, body, u16{36});
  charge(cost::move_w_md);
}
KV_US(enemy_init_2030a);
KV_JP(enemy_init_2030a);

template <int V>
void enemy_update_203a8(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  if (turning_flyer_frame<V>(slot, body, flyer_9e, true) == 0) return;
  if (!take_kill(slot)) {
    charge(cost::jsr_a);
    const u8 r = static_cast<u8>(random_byte_3c98().value);
    wr(body_direction, body, static_cast<u8>(rd(start_direction, slot) + r));
    wr(untouchable, body, u16{46});
    wr(body_health, body, u16{0x60});
    charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd + cost::move_w_md * 2);
    blast_sound<V>(0x6233);
    wr(body_attributes_high, body, flyer_colour);
    charge(cost::move_w_md);
    draw_flyer(body, flyer_9e);
    return;
  }
  u32 at = program_tables<V>().rom_020480.lng(rd(child_list, slot));
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::lea_a + cost::move_l_xr);
  for (;;) {
    const u16 w = mem_read16(at);
    charge(cost::move_w_ir + cost::bcc_taken);
    if ((w & 0x8000) != 0) break;
    const u16 direction = static_cast<u16>(scattered_heading(rd(child_heading, slot)) | (w & 0xFF));
    charge(cost::alu_w_rr);
    if (!start_child(body, child_9f, direction)) break;
    at += 2;
    charge(cost::bra);
  }
  final_blast<V>(slot, body);
}
KV_US(enemy_update_203a8);
KV_JP(enemy_update_203a8);

// ---- 0x9F -------------------------------------------------------------------------------------

template <int V>
void enemy_init_20514(u32 slot, u32 body) {
  start_on_parent<V>(slot, body, 0x20594);
  clear_flyer_words(slot);
  wr(slot_word_28, slot, u16{16});
  wr(body_sprite_code, body, program_tables<V>().rom_020584.word(rd(start_variant, slot)));
  charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_rr + cost::lea_a + cost::move_w_rd + cost::jsr_a);
  const i8 r = static_cast<i8>(random_byte_3c98().value);
  wr(body_speed, body, static_cast<u8>(rd(body_speed, body) + (r >> 1)));
  charge(cost::shift_w_by(1) + cost::alu_w_rr + cost::move_w_rd);
}
KV_US(enemy_init_20514);
KV_JP(enemy_init_20514);

template <int V>
void enemy_update_205b0(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  if (turning_flyer_frame<V>(slot, body, flyer_9f, true) == 0) return;
  final_blast<V>(slot, body);
}
KV_US(enemy_update_205b0);
KV_JP(enemy_update_205b0);
