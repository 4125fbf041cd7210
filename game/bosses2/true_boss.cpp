// Game program (US): the true last boss of the second loop, fifteen body
// entries: a core (entry 0) that the motion script moves and whose past
// positions (the trail) place the other parts, two animated sprites (1, 2),
// a centre piece (3), four side parts with their companions (5 to 12) and
// two guns (13, 14). After a 180-frame entrance it cycles six attack steps
// through three one-way phases: the side parts released (by health or the
// timer), then the final bursts. Beaten, or timed out with a ship to take
// the kill, it drifts and blasts for 240 frames, clears the stage and leaves
// its remains for 16 frames more.
#include "game/bosses1/bosses1.h"
#include "game/bosses2/boss_steps.h"
#include "game/bosses2/bosses2.h"
#include "game/bosses2/true_boss.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/enemy_steps.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

using namespace true_boss;

namespace {

// ---- ROM data ---------------------------------------------------------------------------
constexpr u32 part_records = 0x3E40E;
constexpr u32 defeat_fade = 0x28B84;

constexpr u8 blink_colour = 0x35;
constexpr u32 health_for_second_phase = 0x26664;  // 157284
constexpr u32 health_for_third_phase = 0xCCCC;    // 52428: at most 52427 enters it
constexpr u32 blink_below = 0x10000;

// The colour bytes: entry, normal value, hit flash (XOR).
struct Colour {
  u8 entry;
  u8 normal;
  u8 flash;
};
constexpr Colour colours[4] = {{1, 0x36, 0x29}, {3, 0x19, 0x06}, {13, 0x34, 0x2B}, {14, 0x1B, 0x04}};
constexpr u8 hittable_entries[5] = {0, 1, 2, 5, 9};

void set_colour(u32 body, u32 k, u8 c) {
  wr(body_attributes_high, entry(body, k), c);
  charge(cost::move_w_md);
}
u8 colour_of(u32 body, u32 k) { return rd(body_attributes_high, entry(body, k)); }

void normal_colours(u32 body) {
  for (const Colour& c : colours) set_colour(body, c.entry, c.normal);
}

// Entry 1's colour into entry 2, entry 3's into entries 4 to 12.
void copy_colours(u32 body) {
  set_colour(body, 2, colour_of(body, 1));
  const u8 c = colour_of(body, 3);
  charge(cost::move_w_dr + cost::moveq);
  for (u32 k = 4; k <= 12; k++) {
    set_colour(body, k, c);
    charge(cost::dbra(k - 4, 9));
  }
}

// ---- Colours, hits and damage ------------------------------------------------------------

// Step 4 of the fight frame. Gives true when the health long turned negative.
template <int V>
bool colours_and_hits(u32 body) {
  charge(cost::cmpi_w_d + cost::bcc_taken);  // cmpi.b #blink_colour,d16(An)
  if (colour_of(body, 1) == blink_colour) normal_colours(body);
  u8 hits = 0;
  for (const u8 k : hittable_entries) {
    hits = static_cast<u8>(rd(body_flags_high, entry(body, k)) & hit_bits_mask);
    charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);  // move.b d16(An),d0; andi.b #$18,d0
    if (hits != 0) break;
  }
  if (hits == 0) {
    normal_colours(body);
    // cmpi.l #imm,28(An); move.w abs,Dn; andi.w #$E,Dn
    charge(cost::cmpi_l_d + cost::bcc_taken + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    if (rd(health, body) < blink_below && (rd(frame_count) & 0x0E) == 0) {
      for (const Colour& c : colours) set_colour(body, c.entry, blink_colour);
    }
    return false;
  }
  for (const u8 k : hittable_entries) {
    const u32 e = entry(body, k);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
    charge(cost::alu_w_md);  // andi.b #imm,d16(An)
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  for (const Colour& c : colours) set_colour(body, c.entry, static_cast<u8>(colour_of(body, c.entry) ^ c.flash));
  // Entry 0 in full, the other four at half of their 16-bit sum.
  auto taken = [&](u32 k) { return static_cast<u16>(0x7FFF - rd(body_health, entry(body, k))); };
  const u16 halves = static_cast<u16>(taken(9) + taken(1) + taken(2) + taken(5));
  const u16 damage = static_cast<u16>(taken(0) + (halves >> 1));
  for (const u8 k : hittable_entries) wr(body_health, entry(body, k), u16{0x7FFF});
  const u32 left = rd(health, body) - damage;
  wr(health, body, left);
  // five move.w #$7FFF to registers and sub.w; three add.w; lsr.w #1; add.w; five move.w; sub.l Dn,28(An); bmi
  charge(cost::move_w_mr * 5 + cost::alu_w_dr * 5 + cost::alu_w_rr * 4 + cost::shift_w_by(1) + cost::move_w_md * 5 +
         cost::alu_l_rd + cost::bcc_taken);
  return static_cast<i32>(left) < 0;
}

// ---- Phases ------------------------------------------------------------------------------

template <int V>
void begin_second_phase(u32 slot, u32 body) {
  u32 d0 = 0;
  for (const u32 k : {5u, 7u, 9u, 11u}) {
    charge(cost::lea_d + cost::jsr_a);
    spawn_object_group<V>(entry(body, k), 0, 0, d0);
    wr(body_sprite_code, entry(body, k), u16{0x5BD1});
    wr(body_flags_high, entry(body, k + 1), u8{0x81});
    wr(body_sprite_code, entry(body, k + 1), u16{0});
    charge(cost::move_w_md * 2 + cost::clr_w_d);
  }
  wr(second_phase, slot, u16{1});
  charge(cost::move_w_md + cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0x6237);
}

template <int V>
void enter_third_phase(u32 slot, u32 body) {
  const u32 e3 = entry(body, 3);
  const u8 high = rd(body_flags_high, e3);
  wr(body_flags_high, e3, static_cast<u8>(high | mark_bit));
  charge(cost::bset_d + cost::bcc_taken);
  if (bit_set(high, mark_bit)) return;
  wr(body_sprite_code, e3, u16{0x59BE});
  wr(body_sprite_code, entry(body, 4), u16{0x5BC1});
  wr(body_sprite_code, entry(body, 14), u16{0});
  wr(attack_step, slot, u16{20});
  wr(attack_delay, slot, u16{32});
  charge(cost::move_w_md * 2 + cost::clr_w_d + cost::move_w_md * 2 + cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6237);
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0xB37A);
  set_colour(body, 3, 0x19);
  u32 d0 = 0;
  charge(cost::lea_d + cost::jsr_a);
  spawn_object_group_fixed<V>(e3, 0, 0, d0);
  wr(escort_blowup_signal, u16{1});
  charge(cost::move_w_ma);
}

template <int V>
void check_phases(u32 slot, u32 body) {
  const u16 t = rd(escape_timer, slot);
  const u32 h = rd(health, body);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken * 2);  // move.w d16(An),Dn; cmpi.w #9000,Dn
  if (t < 9000) return enter_third_phase<V>(slot, body);
  if (t >= 18000) {
    charge(cost::cmp_l_mr + cost::bcc_taken);
    if (h >= health_for_second_phase) return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(second_phase, slot) == 0) return begin_second_phase<V>(slot, body);
  charge(cost::cmp_l_mr + cost::bcc_taken);
  if (h < health_for_third_phase) enter_third_phase<V>(slot, body);
}

// ---- Entrance and attacks ------------------------------------------------------------------

void end_entrance(u32 slot, u32 body) {
  queue_entry(body, 4);
  queue_entry(body, 3);
  for (const u8 k : hittable_entries) wr(body_flags_high, entry(body, k), u8{0xE0});
  wr(attack_delay, slot, u16{0x80});
  charge(cost::move_w_md * 6);
}

template <int V>
void run_attack_step(u32 slot, u32 body) {
  // move.w 32(a0),d0; move.w table(pc,d0.w),d0; jsr
  charge(cost::move_w_dr + cost::move_w_xr + cost::jsr_a);
  switch (rd(attack_step, slot)) {
    case 0: return true_boss_stream_attack<V>(slot, body);
    case 4: return true_boss_cross_attack<V>(slot, body);
    case 8: return true_boss_spawn_attack<V>(slot, body);
    case 12: return true_boss_sweep_attack<V>(slot, body);
    case 16: return true_boss_side_attack<V>(slot, body);
    case 20: return true_boss_final_attack<V>(slot, body);
    default: m68k_no_code(rd(attack_step, slot));
  }
}

template <int V>
void entrance_and_attacks(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(entrance, slot) != 0) {
    if (count_down(slot, entrance)) end_entrance(slot, body);
    charge(cost::bsr);
    true_boss_draw_body(body);
    return;
  }
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  if (rd(objects_frozen) == 0 && rd(fire_off_timer) == 0) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(attack_delay, slot) == 0) return run_attack_step<V>(slot, body);
    wr(attack_delay, slot, static_cast<u16>(rd(attack_delay, slot) - 1));
    charge(cost::addq_w_d);
  }
  charge(cost::bsr);
  true_boss_draw_body(body);
}

// ---- The defeat ----------------------------------------------------------------------------

template <int V>
void defeat(u32 slot, u32 body, u8 hits) {
  // Every ship in play, player 1 first: no further extra ship.
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(ship_flags, p1_ship) & ship_in_play) != 0) {
    wr(p1_next_extend, u32{0x0000FFFF});
    charge(cost::move_l_ma);
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(ship_flags, p2_ship) & ship_in_play) != 0) {
    wr(p2_next_extend, u32{0x0000FFFF});
    charge(cost::move_l_ma);
  }
  charge(cost::move_l_mr + cost::jsr_a);  // move.l #$01000000,d1
  award_kill(hits, 0x01000000);
  normal_colours(body);
  for (const u8 k : hittable_entries) wr(body_health, entry(body, k), u16{0xFFFF});
  charge(cost::move_w_md * 5);
  wr(dying, slot, u16{240});
  charge(cost::move_w_md + cost::jsr_a);
  damage_all_bodies();
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_beaten));
  wr(body_sprite_code, entry(body, 3), u16{0x59D7});
  charge(cost::bset_a + cost::move_w_md + cost::move_l_ir + cost::jsr_a);
  start_boss_fade(rom_address<V>(defeat_fade));
  wr(body_flags_high, body, u8{0x81});
  charge(cost::move_w_md);
  normal_colours(body);
  copy_colours(body);
  for (const u32 k : {3u, 13u, 4u, 12u, 5u, 7u, 9u, 11u}) wr(wobble_speed, entry(body, k), u8{2});
  charge(cost::move_w_md * 8 + cost::bsr * 2);
  true_boss_motion_step(slot, body);
  true_boss_draw_parts(body);
}

// The defeat check. True when the boss is beaten (the frame ends); else the
// health's low word is 30 and the fight frame goes on.
template <int V>
bool try_defeat(u32 slot, u32 body) {
  charge(cost::jsr_a + cost::tst_w_r + cost::bcc_taken);
  const u8 hits = live_ship_hit_bits();
  if (hits != 0) {
    defeat<V>(slot, body, hits);
    return true;
  }
  wr(health_low, body, u16{30});
  charge(cost::move_w_md);
  return false;
}

// ---- The fight frame -------------------------------------------------------------------------

template <int V>
void fight_continuation(u32 slot, u32 body) {
  copy_colours(body);
  damage_effects_until_list_end<V>(slot, rd(health, body), slot, damage_list_done);
  check_phases<V>(slot, body);
  charge(cost::bsr);
  true_boss_motion_step(slot, body);
  entrance_and_attacks<V>(slot, body);
}

template <int V>
void fight_frame(u32 slot, u32 body) {
  // 1. The trail moves on by one point.
  wr(trail_3, slot, rd(trail_2, slot));
  wr(trail_2, slot, rd(trail_1, slot));
  wr(trail_1, slot, rd(trail_0, body));
  wr(trail_0, body, rd(body_position, body));
  charge(cost::move_l_dr * 4 + cost::move_l_rd * 4);
  // 2. The escape timer; at its run-out the defeat check alone.
  const bool ran_out = count_down(slot, escape_timer);
  if (!ran_out) {
    // 3-4. Motion, colours, hits and damage.
    charge(cost::jsr_a);
    run_motion_script(slot, body);
    if (!colours_and_hits<V>(body)) return fight_continuation<V>(slot, body);
  }
  if (try_defeat<V>(slot, body)) return;
  fight_continuation<V>(slot, body);
}

// ---- The dying sequence ----------------------------------------------------------------------

// A pair of random words, each shifted right (signed) by the count: x high, y low.
template <int V>
u32 random_pair(u32 shift) {
  const u16 x = static_cast<u16>(static_cast<i16>(random_word<V>()) >> shift);
  const u16 y = static_cast<u16>(static_cast<i16>(random_word<V>()) >> shift);
  // jsr, asr.w #shift, twice; the words packed
  charge(cost::jsr_a * 2 + cost::shift_w_by(shift) * 2 + cost::move_rr * 2);
  return u32{x} << 16 | y;
}

// Debris on, in palette 0x19.
constexpr u32 blast_debris = 0x01190000;

template <int V>
void blast_burst(u32 slot, u32 body) {
  charge(cost::jsr_a);
  const u16 heading = static_cast<u16>(0x4000 + random_byte_3ebe<V>());
  wr(burst_offset, slot, random_pair<V>(2));
  charge(cost::alu_w_mr + cost::move_l_rd);  // addi.w #$4000,Dn
  shower_blast_group<V>(body, heading, rd(burst_offset, slot), blast_debris);
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0xA25C);
}

// Every trail x that follows the core: the core's and trail points 2 and 3.
void move_trail_x(u32 slot, u32 body, u16 by) {
  wr(body_x, body, static_cast<u16>(rd(body_x, body) - by));
  wr(trail_2_x, slot, static_cast<u16>(rd(trail_2_x, slot) - by));
  wr(trail_3_x, slot, static_cast<u16>(rd(trail_3_x, slot) - by));
  charge(cost::alu_w_rd * 3);  // sub.w Dn,d16(An) three times
}

template <int V>
void dying_frame(u32 slot, u32 body) {
  const u16 ground = rd(scroll_base_step);
  wr(trail_2_y, slot, static_cast<u16>(rd(trail_2_y, slot) - ground));
  wr(trail_3_y, slot, static_cast<u16>(rd(trail_3_y, slot) - ground));
  charge(cost::move_w_ar + cost::alu_w_rd * 2 + cost::tst_w_d + cost::bcc_taken);  // sub.w Dn,d16(An) twice
  if (rd(dying, slot) == 0) {
    // The remains go with the second scroll.
    const u16 s = static_cast<u16>(rd(second_scroll_step) & 0xFFC0);
    charge(cost::move_w_ar + cost::alu_w_mr);  // andi.w #$FFC0,Dn
    move_trail_x(slot, body, s);
    if (count_down(slot, final_count)) {
      charge(cost::jmp_a);
      end_object(slot);
      return;
    }
    charge(cost::bsr);
    true_boss_motion_step(slot, body);
  } else {
    move_trail_x(slot, body, 16);
    if (count_down(slot, dying)) {
      start_final_cluster<V>(body);
      charge(cost::jsr_a);
      set_stage_clear();
      wr(final_count, slot, u16{16});
      charge(cost::move_w_md + cost::bsr);
      true_boss_draw_body(body);
      return;
    }
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);  // andi.w #$F,Dn
    if ((rd(frame_count) & 0x0F) == 0) blast_burst<V>(slot, body);
    set_colour(body, 0, 0x19);
    debris_near<V>(body, 5, 1);
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);  // andi.w #3,Dn
    if ((rd(frame_count) & 3) == 0) {
      fill_shower_template(body, 0, random_pair<V>(1), blast_debris);
      spawn_template_object(0x18014500);
      for (const u16 kind : {u16{0}, u16{1}, u16{2}}) debris_near<V>(body, kind, 1);
    }
    charge(cost::bsr);
    true_boss_motion_step(slot, body);
  }
  charge(cost::bsr);
  true_boss_draw_parts(body);
}

}  // namespace

template <int V>
void true_boss_init(u32 slot, u32 body) {
  u16 count = rd(object_count, slot);
  u32 source = rom_address<V>(part_records);
  u32 destination = body;
  charge(cost::moveq + cost::move_w_dr + cost::lea_a + cost::move_rr + cost::jsr_a);
  load_part_sprites(count, source, destination);
  wr(tracked_boss, body);
  // The whole flags word cleared, then bit 0 (present).
  clear_boss_flags_word();
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_present));
  wr(object_rom_data, slot, source);
  wr(late_boss_phase, u16{0});
  wr(escort_blowup_signal, u16{0});
  charge(cost::move_l_ra + cost::bset_a + cost::move_l_rd + cost::clr_w_a * 2);
  wr(entrance, slot, u16{180});
  wr(escape_timer, slot, u16{36000});
  for (const Field<u16> f : {damage_list_done, dying, object_word_30, attack_step, trail_1_x})
    wr(f, slot, u16{0});
  wr(sweep_word, slot, u16{0x0404});
  charge(cost::move_w_md * 3 + cost::clr_w_d * 5);
  // Eight sweeps while a ship in play belongs to a player who has lost none.
  auto keeps_all = [](u32 ship, RamWord lost) { return (rd(ship_flags, ship) & ship_in_play) != 0 && rd(lost) == 0; };
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  if (keeps_all(p1_ship, p1_ship_lost) || keeps_all(p2_ship, p2_ship_lost)) {
    wr(sweep_word, slot, u16{0x0808});
    charge(cost::move_w_md);
  }
  wr(sweep_index, slot, u16{78});
  wr(second_phase, slot, u16{0});
  charge(cost::move_w_md + cost::clr_w_d + cost::jsr_a);
  place_enemy(slot, body);
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0x688A);
  wr(body_x, body, u16{0xEE00});
  const u32 p = rd(body_position, body);
  wr(trail_0, body, p);
  wr(trail_1, slot, p);
  wr(trail_2, slot, p);
  wr(trail_3, slot, p);
  charge(cost::move_w_md + cost::move_l_dr + cost::move_l_rd * 4 + cost::rts);
}
KV_US(true_boss_init);
KV_JP(true_boss_init);

template <int V>
void true_boss_update(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if (bit_set(rd(body_flags_high, body), mark_bit)) return dying_frame<V>(slot, body);
  fight_frame<V>(slot, body);
}
KV_US(true_boss_update);
KV_JP(true_boss_update);
