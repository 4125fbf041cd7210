// Game program (US): the area-3 boss, nine body entries: a core (entry 0) that
// the motion script moves and that carries two overlays (1, 2), two mirrored
// arms (3/4 and 5/6), an overlay at the core (7) and the gun (8). After a
// 300-frame arrival it alternates an arms phase (each arm swings out, fires a
// fan of 13 shots, swings back) and a gun phase (escorts in pairs, a turret
// while none is counted, the gun's aimed volleys, the escape timer) through
// late_boss_phase. Beaten or timed out, it blasts for 160 frames, collapses
// with a screen clear each frame, flashes, blasts 20 frames more and clears
// the stage; its task lives on until the stage change ends it.
#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/bosses2/boss_steps.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// ---- The boss's slot fields -----------------------------------------------------------
constexpr Field<u16> escape_timer{22};
constexpr Field<u16> blast_frames{24};  // 0 in the fight, 160 once beaten
constexpr Field<u16> arrival{34};
constexpr Field<u32> group_offset{38};
constexpr Field<u16> collapse_stage{40};
constexpr Field<u16> escort_word{42};
constexpr Field<u8> escort_count{42};
constexpr Field<u8> escort_index{43};
constexpr Field<u16> escort_half{44};
constexpr Field<u8> escort_half_byte{44};
constexpr Field<u16> final_count{46};
constexpr Field<u16> beaten{48};
constexpr Field<u16> slot_word_50{50};
// The slot words of an escort (object type 0x64) that the boss writes.
constexpr Field<u16> escort_word_52{52};
constexpr Field<u16> escort_parameter{54};  // from the table at escort_words

// ---- Fields of the body record -------------------------------------------------------
// Entry 1 holds the boss-wide words: the health long, the turret respawn
// countdown and period, and the mark that the damage list has ended.
constexpr Field<u32> boss_health{16};
constexpr Field<u16> boss_health_low{18};
constexpr Field<u8> turret_count{20};
constexpr Field<u8> turret_period{21};
constexpr Field<u16> damage_list_done{22};
constexpr Field<u16> collapse_count{16};  // entry 0's
// An arm's inner piece.
constexpr Field<u8> arm_rest{26};
constexpr Field<u8> arm_rest_length{27};
constexpr Field<u16> arm_rest_word{26};
constexpr Field<u16> arm_shot_word{30};
constexpr Field<u8> arm_shot_count{30};
constexpr u8 arm_returning = 0x01;  // bit 0 of the flags' low byte
// The gun (entry 8).
constexpr Field<u8> gun_step_count{24};
constexpr Field<u16> gun_step_word{24};
constexpr Field<u8> gun_closing{25};
constexpr Field<u8> volley_index{28};
constexpr Field<u8> next_volley_index{29};
constexpr Field<u8> volley_wait{30};
constexpr Field<u8> volley_period{31};
constexpr u16 gun_shut = 0x574;
constexpr u16 gun_open = 0x579;

// ---- ROM tables -----------------------------------------------------------------------
constexpr u32 part_records = 0x396B8;
constexpr u32 escort_words = 0x3A21C;
constexpr u32 flash_places = 0x3984C;
constexpr u32 defeat_fade = 0x28B64;
constexpr u32 swing_table = 0x3A094;
constexpr u32 shot_directions = 0x39E9A;
constexpr u32 shot_longs[2] = {0x3A224, 0x3A258};
constexpr u32 volley_lists = 0x3A0D8;
constexpr u32 volley_lists_period4 = 0x3A108;

constexpr u8 core_colour = 0x25;
constexpr u8 arm_colour = 0x29;
constexpr u8 blink_colour = 0x35;
// The shower blasts' debris: on, in palette 0x25.
constexpr u32 shower_debris = 0x01250000;

u32 entry(u32 body, u32 k) { return entry_at(body, k); }
u32 health_record(u32 body) { return entry(body, 1); }
bool frozen() { return rd(objects_frozen) != 0; }
bool no_fire() { return rd(fire_off_timer) != 0 || frozen(); }

void emit(u32 body, u32 k) {
  charge(cost::lea_d + cost::jsr_a);
  emit_sprite(entry(body, k));
}

void set_colour(u32 body, u32 k, u8 c) {
  wr(body_attributes_high, entry(body, k), c);
  charge(cost::move_w_md);
}

// ---- The layout ------------------------------------------------------------------------

void lay_out(u32 body) {
  const u32 p = rd(body_position, body);
  for (const u32 k : {1u, 2u, 7u, 8u}) wr(body_position, entry(body, k), p);
  wr(body_position, entry(body, 5), p - 0x08000A00);
  wr(body_position, entry(body, 6), p - 0x06000C00);
  wr(body_position, entry(body, 3), rd(body_position, entry(body, 5)));
  wr(body_y, entry(body, 3), static_cast<u16>(rd(body_y, entry(body, 3)) + 0x1400));
  wr(body_position, entry(body, 4), rd(body_position, entry(body, 6)));
  wr(body_y, entry(body, 4), static_cast<u16>(rd(body_y, entry(body, 4)) + 0x1800));
  wr(body_x, entry(body, 8), static_cast<u16>(rd(body_x, entry(body, 8)) - 0x200));
  // move.l (a1),d0; four move.l d0,d16(a1); two sub.l/move.l; four moves; three addi.w #imm,d16(a1)
  charge(cost::move_l_ir + cost::move_l_rd * 6 + cost::alu_l_rr * 2 + cost::move_l_dr * 2 +
         cost::alu_w_md * 3);
}

// Entries 1 and 2 on entry 0's y, then drawn.
void follow_core_and_draw(u32 body) {
  wr(body_y, entry(body, 1), rd(body_y, body));
  wr(body_y, entry(body, 2), rd(body_y, body));
  charge(cost::move_w_dr * 2);
  emit(body, 1);
  emit(body, 2);
}

// ---- The end ---------------------------------------------------------------------------

template <int V>
void end_fight(u32 slot, u32 body) {
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_beaten));
  wr(large_enemy_count, u16{0});
  wr(beaten, slot, u16{1});
  charge(cost::bset_a + cost::clr_w_a + cost::move_w_md);
  for (const u32 k : {0u, 4u, 6u}) wr(body_health, entry(body, k), u16{0xFFFF});
  charge(cost::move_w_md * 3);
  set_colour(body, 0, core_colour);
  wr(body_attributes, entry(body, 1), u16{0x2510});
  wr(body_attributes, entry(body, 2), u16{0x2510});
  wr(body_attributes, entry(body, 3), u16{0x2910});
  wr(body_attributes, entry(body, 5), u16{0x2910});
  set_colour(body, 6, core_colour);
  wr(body_sprite_code, entry(body, 1), u16{0x0DA3});
  wr(body_sprite_code, entry(body, 2), u16{0x0D85});
  charge(cost::move_w_md * 6);
  charge(cost::move_l_ir + cost::jsr_a);
  start_boss_fade(rom_address<V>(defeat_fade));
  for (const u32 k : {0u, 3u, 6u}) {
    u32 d0 = 0;
    charge(cost::lea_d + cost::jsr_a);
    spawn_object_group_fixed<V>(entry(body, k), 0, 0, d0);
  }
  charge(cost::jsr_a);
  damage_all_bodies();
  wr(blast_frames, slot, u16{160});
  wr(slot_word_50, slot, u16{0});
  wr(arm_rest_word, entry(body, 3), u16{0});
  wr(arm_rest_word, entry(body, 5), u16{0});
  charge(cost::move_w_md + cost::clr_w_d * 3);
  emit(body, 1);
  emit(body, 2);
}

// ---- The hit -----------------------------------------------------------------------------

// The frame's damage folded into the health long; true when the boss is
// destroyed (the end has run then). d2_high: the high word that
// run_motion_script left in d2 this frame (0xFFFF while the core moves to
// lower x). The damage is built in d2's low word only, so the long subtracted
// takes that high word with it: while the core moves to lower x a hit raises
// the health by 0x10000 - d. The fight as players know it rests on this; it is
// kept as the game does it.
template <int V>
bool take_hit(u32 slot, u32 body, u8 hits, u16 d2_high) {
  for (const u32 k : {0u, 4u, 6u}) {
    const u32 e = entry(body, k);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
  }
  charge(cost::alu_w_md * 3 + cost::jsr_a);  // three andi.b #imm,d16(a1)
  award_hit<V>(hits, body);
  set_colour(body, 0, static_cast<u8>(rd(body_attributes_high, body) ^ 0x3A));
  set_colour(body, 3, static_cast<u8>(rd(body_attributes_high, entry(body, 3)) ^ 0x36));
  const u16 d4 = static_cast<u16>(0x7FFF - rd(body_health, body));
  const u16 d3 = static_cast<u16>(0x7FFF - rd(body_health, entry(body, 4)));
  u16 d2 = static_cast<u16>(0x7FFF - rd(body_health, entry(body, 6)));
  d2 = static_cast<u16>(static_cast<u16>(d2 + d3) >> 1);
  d2 = static_cast<u16>(d2 + d4);
  for (const u32 k : {0u, 4u, 6u}) wr(body_health, entry(body, k), u16{0x7FFF});
  const u32 health = rd(boss_health, health_record(body)) - (u32{d2_high} << 16 | d2);
  wr(boss_health, health_record(body), health);
  // three move.w #$7FFF to registers, three sub.w; add.w; lsr.w #1; add.w; three move.w; sub.l d2,16(a2)
  charge(cost::move_w_mr * 3 + cost::alu_w_dr * 3 + cost::alu_w_rr * 2 + cost::shift_w_by(1) + cost::move_w_md * 3 +
         cost::alu_l_rd + cost::bcc_taken);
  if (static_cast<i32>(health) >= 0) return false;
  charge(cost::jsr_a + cost::tst_w_r + cost::bcc_taken);
  const u8 ships = live_ship_hit_bits();
  if (ships == 0) {
    // The health stays negative: the next hit with a ship in play destroys it.
    wr(boss_health_low, health_record(body), u16{30});
    charge(cost::move_w_md);
    return false;
  }
  charge(cost::move_l_mr + cost::jsr_a);  // move.l #$300000,d1
  award_kill(ships, 0x00300000);
  end_fight<V>(slot, body);
  return true;
}

// ---- Escorts, turret and the escape timer -----------------------------------------------

template <int V>
void send_escorts(u32 slot) {
  if (!count_reaches_zero(slot, escort_count)) return;
  wr(escort_count, slot, u8{48});
  charge(cost::move_w_md + cost::moveq * 3 + cost::move_l_mr + cost::jsr_a);  // move.l #$64000020,d3
  const StartedTask t = start_task(spawn_first_slot, 0, 0, 0x64000020);
  charge(cost::bcc_taken);
  if (!t.flags.c) {
    const u32 half = rd(escort_half, slot) == 0 ? 4 : 0;
    const u16 word = rom_read16(rom_address<V>(escort_words) + half + rd(escort_index, slot));
    const u32 escort = t.work_area - task_work_area;
    wr(escort_word_52, escort, u16{0x5800});
    wr(escort_parameter, escort, word);
    // the word at escort_words by the half and the index: move.w d8(a2,d0.w),d1
    charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::move_w_dr + cost::alu_w_rr +
           cost::move_w_xr + cost::move_w_rd);
  }
  const u8 index = static_cast<u8>(rd(escort_index, slot) - 2);
  wr(escort_index, slot, index);
  charge(cost::addq_w_d + cost::bcc_taken);  // subq.b #2,43(a0)
  if ((index & 0x80) != 0) {
    wr(escort_half_byte, slot, static_cast<u8>(rd(escort_half_byte, slot) ^ 0x01));
    wr(escort_word, slot, u16{0xF002});
    charge(cost::bset_d + cost::move_w_md);
  }
}

void respawn_turret(u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(boss_turret_count) != 0) return;
  const u32 e1 = health_record(body);
  if (!count_reaches_zero(e1, turret_count)) return;
  wr(turret_count, e1, rd(turret_period, e1));
  wr(template_parent, spawn_template.address, body);
  charge(cost::move_w_dd + cost::move_l_ra);  // move.b 21(a2),20(a2); move.l a1,abs.l
  spawn_template_object(0x1F000000);
}

// ---- The arms --------------------------------------------------------------------------

struct Arm {
  u8 inner;
  Field<u16> swing;  // W1
  Field<u16> shot;   // W2
  bool mirrored;
};
constexpr Field<u16> arm3_swing{26};
constexpr Field<u16> arm3_shot{28};
constexpr Field<u16> arm5_swing{30};
constexpr Field<u16> arm5_shot{32};
constexpr Arm arms[2] = {{3, arm3_swing, arm3_shot, false}, {5, arm5_swing, arm5_shot, true}};

template <int V>
void fire_arm_shot(u32 slot, const Arm& arm) {
  const u16 w2 = rd(arm.shot, slot);
  const u32 t = spawn_template.address;
  u16 direction = rom_read16(rom_address<V>(shot_directions) + w2);
  if (arm.mirrored)
    direction = static_cast<u16>((direction & 0xFF00) | (static_cast<u8>(-static_cast<u8>(direction)) & 0x3F));
  wr(template_parent, t, rd(object_body, slot));
  wr(template_word_4, t, u16{0x0800});
  wr(template_heading, t, u16{arm.mirrored ? u16{0x0900} : u16{0xF700}});
  wr(template_blast_mode, t, u16{arm.mirrored ? u16{1} : u16{0}});
  wr(template_word_10, t, direction);
  wr(template_offset, t, rom_read32(rom_address<V>(shot_longs[arm.mirrored ? 1 : 0]) + 2u * w2));
  wr(template_pickup, t, static_cast<u16>(arm.mirrored ? 50 - w2 : w2));
  // lea spawn_template,a0; the words and longs stored through (a0)+; the direction and the long read from
  // their tables by the shot word (move.w and move.l d8(a2,d0.w))
  charge(cost::lea_a + cost::move_l_ri + cost::move_w_mi * 3 + cost::move_w_xr + cost::move_w_ri +
         cost::lea_a + cost::move_l_xr + cost::move_l_ri + cost::move_w_ri);
  if (arm.mirrored) charge(cost::alu_w_rr * 3);
  spawn_template_object(0x5A000000);
}

template <int V>
void arm_step(u32 slot, u32 body, const Arm& arm) {
  const u32 e = entry(body, arm.inner);
  const u32 e2 = entry(body, arm.inner + 1u);
  charge(cost::tst_w_d * 2 + cost::tst_w_a + cost::bcc_taken * 3);
  if (rd(arrival, slot) != 0 || rd(beaten, slot) != 0 || rd(late_boss_phase) != 0) {
    emit(body, arm.inner);
    emit(body, arm.inner + 1u);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(arm_rest, e) != 0) {
    if (count_reaches_zero(e, arm_rest)) {
      wr(arm_shot_word, e, u16{0x1005});
      wr(arm.swing, slot, u16{0x42});
      wr(arm.shot, slot, u16{0x18});
      wr(body_flags_low, e, static_cast<u8>(rd(body_flags_low, e) & ~arm_returning));
      wr(large_enemy_count, u16{0});
      charge(cost::move_w_md * 3 + cost::bset_d + cost::clr_w_a);
    }
    emit(body, arm.inner);
    emit(body, arm.inner + 1u);
    return;
  }
  // The swing: the inner piece by 3/4 of the offset, the outer by all of it.
  const u16 w1 = rd(arm.swing, slot);
  u16 d = rom_read16(rom_address<V>(swing_table) + static_cast<u32>(static_cast<i32>(static_cast<i16>(w1))));
  if (arm.mirrored) d = static_cast<u16>(-d);
  const i16 sd = static_cast<i16>(d);
  wr(body_y, e, static_cast<u16>(rd(body_y, e) + static_cast<u16>((sd >> 1) + (sd >> 2))));
  wr(body_y, e2, static_cast<u16>(rd(body_y, e2) + d));
  // move.w (a2,d0.w),d1; move.w d1,d2; asr.w #1 and asr.w #2; add.w; two add.w Dn,d16(An)
  charge(cost::move_w_dr + cost::move_w_xr + cost::move_rr * 2 + cost::shift_w_by(1) + cost::shift_w_by(2) +
         cost::alu_w_rr + cost::alu_w_rd * 2 + cost::btst_d + cost::bcc_taken);
  if (arm.mirrored) charge(cost::alu_w_rr);
  if ((rd(body_flags_low, e) & arm_returning) != 0) {
    const u16 next = static_cast<u16>(w1 + 2);
    wr(arm.swing, slot, next);
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);  // addq.w #2,d16(An); cmpi.w #$44,d16(An)
    if (next == 0x44) {
      wr(arm_rest, e, rd(arm_rest_length, e));
      charge(cost::move_w_dd);  // move.b 27(a1),26(a1)
      if (arm.mirrored) {
        wr(late_boss_phase, u16{1});
        wr(homing_bullet_speed, static_cast<u16>(rd(homing_bullet_speed) + 2));
        charge(cost::move_w_ma + cost::addq_w_a);
      }
    }
  } else if (w1 != 0) {
    wr(arm.swing, slot, static_cast<u16>(w1 - 2));
    charge(cost::addq_w_d);
  } else {
    charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
    if (!no_fire() && count_reaches_zero(e, arm_shot_count)) {
      wr(arm_shot_count, e, u8{2});
      charge(cost::move_w_md);
      fire_arm_shot<V>(slot, arm);
      charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
      sound_request<V>(0x6866);
      const u16 w2 = static_cast<u16>(rd(arm.shot, slot) - 2);
      wr(arm.shot, slot, w2);
      charge(cost::addq_w_d + cost::bcc_taken);
      if ((w2 & 0x8000) != 0) {
        wr(body_flags_low, e, static_cast<u8>(rd(body_flags_low, e) | arm_returning));
        wr(arm.swing, slot, u16{4});
        charge(cost::bset_d + cost::move_w_md);
      }
    }
  }
  emit(body, arm.inner);
  emit(body, arm.inner + 1u);
}

// ---- The gun -----------------------------------------------------------------------------

template <int V>
void fire_volley(u32 slot, u32 gun) {
  wr(volley_wait, gun, rd(volley_period, gun));
  charge(cost::move_w_dd + cost::move_w_dr * 2 + cost::jsr_a);  // move.b 31(a1),30(a1)
  const u32 position = rd(body_position, gun);
  u8 direction = static_cast<u8>(direction_to_target_ship<V>(rd(body_x, gun), rd(body_y, gun), slot).direction);
  const u32 table = rd(volley_period, gun) == 4 ? volley_lists_period4 : volley_lists;
  const u32 list = rom_read32(rom_address<V>(table) + rd(volley_index, gun));
  const u16 n = mem_read16(list);
  // cmpi.b #4,31(a1); the list's long by the index: move.l d8(a2,d0.w)
  charge(cost::cmpi_w_d + cost::bcc_taken + cost::lea_a + cost::move_w_dr + cost::move_l_xr + cost::move_w_ir);
  for (u32 i = 0; i <= n; i++) {
    direction = static_cast<u8>((direction + mem_read16(list + 2 + 2 * i)) & 0x3F);
    // add.w (a2)+,d1; andi.w #$3F,d1; moveq #9,d0; jsr; dbra
    charge(cost::alu_w_ir + cost::alu_w_mr + cost::moveq + cost::jsr_a + cost::dbra(i, u32{n} + 1));
    spawn_enemy_bullet<V>(9, direction, position, 0, 0, slot);
  }
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0x2238);
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  const u8 index = static_cast<u8>(rd(volley_index, gun) - 4);
  wr(volley_index, gun, index);
  charge(cost::bset_d + cost::addq_w_d + cost::bcc_taken);  // bchg #0,d16(a0); subq.b #4,28(a1)
  if ((index & 0x80) != 0) {
    wr(gun_closing, gun, u8{1});
    wr(volley_period, gun, static_cast<u8>(rd(volley_period, gun) ^ 0x18));
    charge(cost::move_w_md + cost::alu_w_md);  // eori.b #$18,31(a1)
  }
}

template <int V>
void gun_step(u32 slot, u32 body) {
  const u32 gun = entry(body, 8);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(late_boss_phase) == 0) {
    wr(gun_step_count, gun, u8{0x70});
    charge(cost::move_w_md);
    return emit(body, 8);
  }
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  if (no_fire()) return emit(body, 8);
  charge(cost::tst_w_d + cost::bcc_taken);
  bool volley = rd(gun_step_count, gun) == 0;
  if (!volley) {
    if (!count_reaches_zero(gun, gun_step_count)) return emit(body, 8);
    wr(gun_step_count, gun, u8{2});
    charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
    const u16 code = rd(body_sprite_code, gun);
    if (rd(gun_closing, gun) == 0) {
      charge(cost::cmpi_w_d + cost::bcc_taken);  // cmpi.w #gun_open,4(An)
      if (code != gun_open) {
        wr(body_sprite_code, gun, static_cast<u16>(code + 1));
        charge(cost::addq_w_d);
        return emit(body, 8);
      }
      volley = true;
    } else {
      wr(body_sprite_code, gun, static_cast<u16>(code - 1));
      charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);  // subq.w #1,4(An); cmpi.w #gun_shut,4(An)
      if (code - 1 == gun_shut) {
        wr(gun_step_word, gun, u16{0x3000});
        wr(volley_index, gun, rd(next_volley_index, gun));
        wr(next_volley_index, gun, static_cast<u8>(rd(next_volley_index, gun) ^ 0x78));
        wr(late_boss_phase, u16{0});
        wr(volley_wait, gun, u8{16});
        // move.w #,d16; move.b 29(a1),28(a1); eori.b #$78,29(a1); clr.w abs.l; move.b #16,d16
        charge(cost::move_w_md + cost::move_w_dd + cost::alu_w_md + cost::clr_w_a + cost::move_w_md);
      }
      return emit(body, 8);
    }
  }
  if (count_reaches_zero(gun, volley_wait)) fire_volley<V>(slot, gun);
  emit(body, 8);
}

// ---- The blast sequence and the collapse ------------------------------------------------

template <int V>
void blast_sequence_frame(u32 slot, u32 body) {
  shower_blasts<V>(slot, body, group_offset, shower_debris);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(final_count, slot) == 0) {
    const u16 left = rd(blast_frames, slot);
    wr(blast_frames, slot, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 1) {
      wr(collapse_count, body, u16{10});
      wr(body_flags_high, body, u8{0x81});
      wr(body_flags_low, entry(body, 3), u8{0x81});
      wr(collapse_stage, slot, u16{0});
      charge(cost::move_w_md * 3 + cost::clr_w_d);
    }
  }
  follow_core_and_draw(body);
}

template <int V>
void collapse(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(collapse_stage, slot) == 0) {
    charge(cost::jsr_a);
    damage_all_bodies();
    const u16 left = rd(collapse_count, body);
    wr(collapse_count, body, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 1) {
      u32 place = rom_address<V>(flash_places);
      charge(cost::lea_a + cost::moveq);
      for (u16 k = 0; k < 3; k++) {
        // moveq #7,d0; move.l #$800,d2; move.l #$5B010001,d3
        charge(cost::moveq + cost::move_l_mr * 2 + cost::jsr_a + cost::bcc_taken);
        const StartedTask t = start_task(spawn_first_slot, 0, 0x800, 0x5B010001);
        if (!t.flags.c) {
          const u32 flash = t.work_area - task_work_area;
          wr(object_count_down, flash, static_cast<u16>(7 * k));
          wr(as<u32>(flash_x.of(flash)), rom_read32(place));
          place += 4;
          charge(cost::move_w_rd + cost::move_l_ir + cost::move_l_rd);
        }
        charge(cost::addq_w_r + cost::dbra(k, 3));
      }
      wr(final_count, slot, u16{21});
      wr(collapse_stage, slot, u16{1});
      charge(cost::move_w_md * 2);
    }
    return follow_core_and_draw(body);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  const u16 left = rd(final_count, slot);
  if (left == 0) return follow_core_and_draw(body);
  wr(final_count, slot, static_cast<u16>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 1) {
    charge(cost::jsr_a);
    damage_all_bodies();
    blast_sequence_frame<V>(slot, body);
    // The blast group's offset long +38 covers the stage word +40 with its y.
    // A y of 0 would send the collapse back to its first stage with its
    // countdown run out, that is 65536 more frames of screen clears before the
    // stage clear; the collapse keeps its second stage instead.
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(collapse_stage, slot) == 0) {
      wr(collapse_stage, slot, u16{1});
      charge(cost::move_w_md);
    }
    return;
  }
  start_final_cluster<V>(body, 0xF4000000);
  charge(cost::jsr_a);
  set_stage_clear();
  follow_core_and_draw(body);
}

// ---- The fight frame ----------------------------------------------------------------------

template <int V>
void fight_frame(u32 slot, u32 body) {
  // 1-5. The arrival, escorts, the turret and the escape timer.
  charge(cost::tst_w_d + cost::bcc_taken);
  bool arriving = false;
  if (rd(arrival, slot) != 0) {
    const u16 left = static_cast<u16>(rd(arrival, slot) - 1);
    wr(arrival, slot, left);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) {
      charge(cost::jsr_a + cost::bcc_taken);
      const PoolEntry pair = find_free_pair_entry();
      if (!pair.flags.c) {
        wr(pair_target, pair.entry, body);
        charge(cost::move_l_ri);
      }
      for (const u32 k : {0u, 4u, 6u}) {
        const u32 e = entry(body, k);
        wr(body_flags, e, static_cast<u16>(rd(body_flags, e) | body_hittable));
      }
      charge(cost::bset_d * 3);
    }
    arriving = left != 0;
  }
  // The escape timer runs in the arrival and, unfrozen, in the gun phase.
  bool timer_runs = arriving;
  if (!arriving) {
    charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
    if (!frozen() && rd(late_boss_phase) != 0) {
      send_escorts<V>(slot);
      respawn_turret(body);
      timer_runs = true;
    }
  }
  if (timer_runs) {
    const u16 before = rd(escape_timer, slot);
    wr(escape_timer, slot, static_cast<u16>(before - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (before == 1) {
      charge(cost::jsr_a + cost::tst_w_r + cost::bcc_taken);
      if (live_ship_hit_bits() != 0) return end_fight<V>(slot, body);
      wr(escape_timer, slot, u16{4});
      charge(cost::move_w_md);
    }
  }
  // 6-7. Motion and layout.
  charge(cost::jsr_a);
  const MotionPass motion = run_motion_script(slot, body);
  const u16 d2_high = (motion.velocity.x & 0x8000) != 0 ? u16{0xFFFF} : u16{0};
  lay_out(body);
  // 8. A collapsing arm: only the overlays.
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, entry(body, 3)) & body_script_running) != 0) {
    emit(body, 1);
    emit(body, 2);
  } else {
    // 9-10. Colours and hits.
    charge(cost::cmpi_w_d + cost::bcc_taken);  // cmpi.b #blink_colour,d16(a1)
    if (rd(body_attributes_high, body) == blink_colour) {
      set_colour(body, 0, core_colour);
      set_colour(body, 3, arm_colour);
    }
    u8 hits = 0;
    for (const u32 k : {0u, 4u, 6u}) {
      hits = static_cast<u8>(rd(body_flags_high, entry(body, k)) & hit_bits_mask);
      charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);  // move.b d16(a1),d0; andi.b #$18,d0
      if (hits != 0) break;
    }
    if (hits == 0) {
      set_colour(body, 0, core_colour);
      set_colour(body, 3, arm_colour);
      // cmpi.w #$4800,d16(a1); move.w abs,d0; andi.w #$E,d0
      charge(cost::cmpi_w_d + cost::bcc_taken + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
      if (rd(body_health, body) < 0x4800 && (rd(frame_count) & 0xE) == 0) {
        set_colour(body, 0, blink_colour);
        set_colour(body, 3, blink_colour);
      }
    } else if (take_hit<V>(slot, body, hits, d2_high)) {
      return;
    }
    // 11. The colours of the other pieces.
    const u8 core = rd(body_attributes_high, body);
    for (const u32 k : {1u, 2u, 4u, 6u, 7u, 8u}) set_colour(body, k, core);
    set_colour(body, 5, rd(body_attributes_high, entry(body, 3)));
    // 12. Damage effects until the list's end.
    const u32 e1 = health_record(body);
    damage_effects_until_list_end<V>(slot, rd(boss_health, e1), e1, damage_list_done);
    // 13. Overlays, arms, core.
    emit(body, 1);
    emit(body, 2);
    arm_step<V>(slot, body, arms[0]);
    arm_step<V>(slot, body, arms[1]);
    emit(body, 0);
  }
  // 14. Entry 7, and the gun once the arrival is over.
  emit(body, 7);
  charge(cost::tst_w_d * 2 + cost::bcc_taken * 2);
  if (rd(arrival, slot) != 0 || rd(blast_frames, slot) != 0) return emit(body, 7);
  gun_step<V>(slot, body);
}

}  // namespace

template <int V>
void area3_boss_init(u32 slot, u32 body) {
  u16 count = rd(object_count, slot);
  u32 source = rom_address<V>(part_records);
  u32 destination = body;
  charge(cost::moveq + cost::move_w_dr + cost::lea_a + cost::move_rr + cost::jsr_a);
  load_part_sprites(count, source, destination);
  wr(object_rom_data, slot, source);
  wr(body_tag, body, static_cast<u8>(rd(body_tag, body) - rd(rank)));
  wr(tracked_boss, body);
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_present));
  // move.l a0,d16(a0); move.w abs,d0; sub.b d0,d16(a1); move.l a1,abs.l; bset #n,abs.l
  charge(cost::move_l_rd + cost::move_w_ar + cost::alu_w_rd + cost::move_l_ra + cost::bset_a);
  wr(escape_timer, slot, u16{10800});
  wr(blast_frames, slot, u16{0});
  wr(arrival, slot, u16{300});
  wr(collapse_stage, slot, u16{0});
  wr(late_boss_phase, u16{0});
  wr(escort_blowup_signal, u16{0});
  wr(homing_bullet_speed, u16{0xFFFE});
  wr(escort_word, slot, u16{0xF002});
  wr(escort_half, slot, u16{0});
  wr(final_count, slot, u16{0});
  wr(beaten, slot, u16{0});
  // The stores in their order: +22, +24, +34, +40, the two flags, the speed,
  // +42 and +44 to +48.
  charge(cost::move_w_md * 2 + cost::clr_w_d * 2 + cost::clr_w_a * 2 + cost::move_w_ma + cost::move_w_md +
         cost::clr_w_d * 3 + cost::jsr_a);
  place_enemy(slot, body);
  charge(cost::rts);
}
KV_US(area3_boss_init);
KV_JP(area3_boss_init);

template <int V>
void area3_boss_update(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return collapse<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(blast_frames, slot) != 0) return blast_sequence_frame<V>(slot, body);
  fight_frame<V>(slot, body);
}
KV_US(area3_boss_update);
KV_JP(area3_boss_update);
