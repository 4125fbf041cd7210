// Game program (US): the area-5 boss, twelve body entries: a core (entry 0)
// that the motion script moves and that holds the health long, parts drawn at
// the core (1, 2), hatches (3, 4), the turret launcher (5, 6), the swinging
// arm (7) with its hatch (8) and gun (11), and two guns (9, 10). It arrives
// glued to the core for 300 frames, fights for at most 25200 frames through
// the late-boss words that its escorts read, and, shot down or timed out,
// blows up: blast groups and a screen clear, 220 frames of shower, 30 flashes,
// a final count of 128 frames and the cluster. In the first loop the stage is
// cleared and the task stays idle; in the second it hands the area on to the
// true last boss and ends itself.
#include "game/bosses1/bosses1.h"
#include "game/bosses2/area5_boss.h"
#include "game/bosses2/boss_steps.h"
#include "game/bosses2/bosses2.h"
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

using namespace area5;

namespace {

// ---- ROM tables -----------------------------------------------------------------------
constexpr u32 part_records = 0x3AF34;  // twelve records, the damage list right after
constexpr u32 defeat_fade = 0x28B74;
constexpr u32 flash_places = 0x3BE42;  // 30 longs, x high word

constexpr u8 core_colour = 0x10;
constexpr u8 blink_colour = 0x35;
// The shower blasts' debris: on, in palette 0x10.
constexpr u32 shower_debris = 0x01100000;

constexpr u32 kill_points = 0x00500000;  // BCD

u32 entry(u32 body, u32 k) { return entry_at(body, k); }
bool frozen() { return rd(objects_frozen) != 0; }
bool last_phase() { return rd(late_boss_last_phase) != 0; }

void emit(u32 body, u32 k) {
  charge(cost::lea_d + cost::jsr_a);
  emit_sprite(entry(body, k));
}

// late_boss_phase to the value. In the US program only unless it is already
// as high, so that the phases only rise; the Japanese program writes it, so
// that the health's phase 1 follows the timer's 2 within the frame.
template <int V>
void set_phase(u16 value) {
  if constexpr (V == version_us) {
    charge(cost::alu_w_ar + cost::bcc_taken);
    if (rd(late_boss_phase) >= value) return;
  }
  wr(late_boss_phase, value);
  charge(cost::move_w_ma);
}

// ---- The destruction -------------------------------------------------------------------

template <int V>
void start_destruction(u32 slot, u32 body) {
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0xA736);
  wr(escort_blowup_signal, u16{1});
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_beaten));
  wr(body_attributes_high, body, core_colour);
  wr(body_health, body, u16{0xFFFF});
  wr(body_health, entry(body, 7), u16{0xFFFF});
  charge(cost::move_w_ma + cost::bset_a + cost::move_w_md * 3);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(loop) == 0) {
    charge(cost::move_l_ir + cost::jsr_a);
    start_boss_fade(rom_address<V>(defeat_fade));
  }
  const u32 p = rd(body_position, body);
  for (const u32 offset : {0u, 0xF7FFF800u, 0xF8000800u}) {
    wr(body_position, body, p + offset);
    // d0's upper half (the first blast's word +6) is set by nothing before
    // the call; both programs give 0.
    u32 d0 = 0;
    charge(cost::alu_l_rr + cost::move_l_rd + cost::jsr_a);
    spawn_object_group_fixed<V>(body, 0, 0, d0);
    wr(body_position, body, p);
    charge(cost::move_l_rd);
  }
  charge(cost::jsr_a);
  damage_all_bodies();
  wr(shower, slot, u16{220});
  wr(flashes_started, slot, u16{0});
  charge(cost::move_w_md + cost::clr_w_d);
}

template <int V>
void shower_frame(u32 slot, u32 body) {
  shower_blasts<V>(slot, body, group_offset, shower_debris);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(final_count, slot) != 0) return;
  const u16 left = rd(shower, slot);
  wr(shower, slot, static_cast<u16>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 1) return;
  // In use, dying, no longer hittable.
  wr(body_flags_high, body, u8{0x81});
  wr(final_wait, body, u16{10});
  wr(flashes_started, slot, u16{0});
  charge(cost::move_w_md * 2 + cost::clr_w_d);
}

// The 30 final flashes: start delays 0, 7, ..., 147, then 150, 153, ..., 171;
// the places advance only for a flash that started.
template <int V>
void start_final_flashes(u32 slot) {
  u32 place = rom_address<V>(flash_places);
  u16 delay = 0;
  charge(cost::lea_a + cost::moveq * 2);
  for (u32 k = 0; k < 30; k++) {
    // moveq #7,d0; move.l #$800,d2; move.l #$5B010001,d3
    charge(cost::moveq + cost::move_l_mr * 2 + cost::jsr_a + cost::bcc_taken);
    const StartedTask t = start_task(spawn_first_slot, 0, 0x800, 0x5B010001);
    if (!t.flags.c) {
      const u32 flash = t.work_area - task_work_area;
      wr(object_count_down, flash, delay);
      wr(as<u32>(flash_x.of(flash)), rom_read32(place));
      place += 4;
      charge(cost::move_w_rd + cost::move_l_ir + cost::move_l_rd);
    }
    delay = static_cast<u16>(delay + (k < 21 ? 7 : 3));
    charge(cost::alu_w_mr + cost::bcc_taken + cost::addq_w_r + cost::dbra(k, 30));  // cmpi.w #21,Dn
  }
  wr(final_count, slot, u16{128});
  wr(flashes_started, slot, u16{1});
  charge(cost::move_w_md * 2);
}

template <int V>
void the_end(u32 slot, u32 body) {
  start_final_cluster<V>(body);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(loop) == 0) {
    // The task stays, idle, until the stage change ends it.
    charge(cost::jsr_a);
    set_stage_clear();
    return;
  }
  charge(cost::move_w_mr * 2 + cost::jsr_a * 2);  // move.w #code,d0 twice
  sound_request<V>(0x800E);
  sound_request<V>(0x7D73);
  wr(ground_scroll_speed, u16{16});
  wr(second_scroll_speed, u16{32});
  charge(cost::move_w_ma * 2);
  clear_boss_flags_word();
  wr(ship_shield, p1_ship, u8{0});
  wr(ship_shield, p2_ship, u8{0});
  charge(cost::clr_w_a * 2 + cost::jsr_a);
  end_object(slot);
}

template <int V>
void dying_steps(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(flashes_started, slot) != 0) {
    const u16 left = rd(final_count, slot);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (left == 0) return;
    wr(final_count, slot, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 1) return the_end<V>(slot, body);
  }
  charge(cost::jsr_a);
  damage_all_bodies();
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(final_count, slot) == 0) {
    const u16 left = rd(final_wait, body);
    wr(final_wait, body, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 1) start_final_flashes<V>(slot);
    return;
  }
  shower_blasts<V>(slot, body, group_offset, shower_debris);
}

// ---- The fight ------------------------------------------------------------------------

// Entries 1 to 7, 9 and 10 down by the ground's step (the runner moves entry
// 0; 8 and 11 are placed from the arm).
void follow_ground(u32 body) {
  const u16 step = rd(scroll_base_step);
  charge(cost::move_w_ar);
  for (const u32 k : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u}) {
    const u32 e = entry(body, k);
    wr(body_y, e, static_cast<u16>(rd(body_y, e) - step));
    charge(cost::alu_w_rd);  // sub.w Dn,d16(An)
  }
}

// The arrival's placement on the core and its drawing (entry 6 not drawn).
void place_on_core(u32 body) {
  const u32 p = rd(body_position, body);
  for (const u32 k : {1u, 2u, 5u, 6u, 9u, 10u}) wr(body_position, entry(body, k), p);
  const u32 e3 = entry(body, 3), e4 = entry(body, 4), e7 = entry(body, 7);
  wr(body_position, e3, p - 0x07400940);
  wr(body_position, e4, rd(body_position, e3));
  wr(body_y, e4, static_cast<u16>(rd(body_y, e4) + 0x1280));
  wr(body_position, e7, p);
  wr(body_x, e7, static_cast<u16>(rd(body_x, e7) + 0xCC0));
  wr(body_position, entry(body, 8), rd(body_position, e7));
  wr(body_position, entry(body, 11), rd(body_position, e7));
  // move.l (a1),d0; six move.l d0,d16(a1); sub.l; three move.l; two addi.w #imm,d16(An); two move.l
  charge(cost::move_l_ir + cost::move_l_rd * 6 + cost::alu_l_rr + cost::move_l_rd * 3 + cost::alu_w_md * 2 +
         cost::move_l_rd * 2);
  for (const u32 k : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 10u, 11u}) emit(body, k);
}

template <int V>
void centre_volley(u32 slot, u32 body) {
  u16 x_max = 0;
  for (const u32 ship : {p1_ship, p2_ship}) {
    const u16 x = (rd(ship_flags, ship) & ship_in_play) != 0 ? rd(ship_x, ship) : u16{0};
    if (x > x_max) x_max = x;
    charge(cost::moveq + cost::tst_w_a + cost::bcc_taken + cost::move_w_ar + cost::alu_w_rr + cost::bcc_taken);
  }
  // tst.w abs.l twice; cmpi.w #$29C0,Dn; btst of frame_count
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2 + cost::alu_w_mr + cost::bcc_taken + cost::btst_a + cost::bcc_taken);
  if (last_phase() || rd(boss_gun_open) != 0 || x_max < 0x29C0 || (rd(frame_count) & 3) != 0) return;
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{36});
  charge(cost::move_w_ar + cost::move_w_ma + cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::move_w_dr * 4 + cost::jsr_a);  // the body's and the target ship's x and y: move.w d16(An),Dn
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, ships.target),
                                              rd(ship_y, ships.target));
  const u8 direction = static_cast<u8>(aim.y1);
  const u32 p = rd(body_position, body);
  for (const u32 offset : {0u, 0x02000000u, 0xFE000000u}) {
    charge(cost::moveq + cost::move_l_dr + cost::alu_l_rr + cost::jsr_a);
    spawn_enemy_bullet<V>(8, direction, p + offset, 0, 0, slot);
  }
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  wr(bullet_rank, kept);
  charge(cost::bset_d + cost::move_w_ra);
}

// The frame's hits and colours; true when the boss was destroyed (the
// destruction has started then).
template <int V>
bool hits_and_colour(u32 slot, u32 body) {
  charge(cost::cmpi_w_d + cost::bcc_taken);  // cmpi.b #blink_colour,d16(An)
  if (rd(body_attributes_high, body) == blink_colour) {
    wr(body_attributes_high, body, core_colour);
    charge(cost::move_w_md);
  }
  const u8 hits = static_cast<u8>(rd(body_flags_high, body) & hit_bits_mask);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);  // move.b, andi.b #$18,Dn
  if (hits == 0) {
    wr(body_attributes_high, body, core_colour);
    // Unsigned: a health shot below zero does not blink. cmpi.l #$D000,28(An); andi.w #$E,Dn
    charge(cost::move_w_md + cost::cmpi_l_d + cost::bcc_taken + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    if (rd(health, body) < 0xD000 && (rd(frame_count) & 0x0E) == 0) {
      wr(body_attributes_high, body, blink_colour);
      charge(cost::move_w_md);
    }
  } else {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
    charge(cost::alu_w_md + cost::jsr_a);  // andi.b #imm,d16(An)
    award_hit<V>(hits, body);
    wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ 0x0F));
    // Entry 7's loss counts here too, whether or not it was hit this frame.
    const u32 e7 = entry(body, 7);
    const u32 damage = u32{static_cast<u16>(0x7FFF - rd(body_health, body))} +
                       u32{static_cast<u16>(0x7FFF - rd(body_health, e7))};
    wr(body_health, body, u16{0x7FFF});
    wr(body_health, e7, u16{0x7FFF});
    const u32 left = rd(health, body) - damage;
    wr(health, body, left);
    // eori.b #$0F,d16(An); two move.w #$7FFF to registers, two sub.w, add.l; two move.w; sub.l Dn,28(An)
    charge(cost::alu_w_md + cost::move_w_mr * 2 + cost::alu_w_dr * 2 + cost::alu_l_rr + cost::move_w_md * 2 +
           cost::alu_l_rd + cost::bcc_taken);
    if (static_cast<i32>(left) < 0) {
      if (award_kill_to_live_ships(kill_points) != 0) {
        start_destruction<V>(slot, body);
        return true;
      }
      // Nobody can take the kill: the boss lives on below zero until a hit
      // with a ship in play.
      wr(no_kill_mark, entry(body, 1), u16{30});
      charge(cost::move_w_md);
    }
  }
  const u8 colour = rd(body_attributes_high, body);
  for (const u32 k : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 10u, 11u}) wr(body_attributes_high, entry(body, k), colour);
  charge(cost::move_w_dr + cost::move_w_md * 10);
  return false;
}

template <int V>
void fight_frame(u32 slot, u32 body) {
  // 1-2. Motion and the view.
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a + cost::bcc_taken);
  const u32 e1 = entry(body, 1);
  if (is_off_screen_scrolled(body, scratch1, scratch2).c) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(seen, e1) != 0) {
      charge(cost::jsr_a);
      end_object(slot);
      return;
    }
  } else {
    wr(seen, e1, u16{1});
    charge(cost::move_w_md);
  }
  // 3. The fight timer. At 0 the US program starts the destruction at once;
  // the Japanese program first works out the timer's phases and moves the
  // parts with the ground, as in every fight frame.
  [[maybe_unused]] bool timed_out = false;
  charge(cost::tst_w_a + cost::bcc_taken);
  if (!frozen()) {
    const u16 left = static_cast<u16>(rd(fight_timer, slot) - 1);
    wr(fight_timer, slot, left);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) {
      wr(escort_blowup_signal, u16{1});
      charge(cost::move_w_ma);
      if constexpr (V == version_us) return start_destruction<V>(slot, body);
      timed_out = true;
    }
  }
  // 4. The timer's phases, frozen or not.
  const u16 timer = rd(fight_timer, slot);
  // move.w d16(An),Dn; each bound a cmpi.w #n,Dn
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (timer < 20160) set_phase<V>(1);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (timer < 15120) set_phase<V>(2);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (timer < 10080) {
    const u32 h = rd(health, body);
    charge(cost::move_l_dr + cost::cmp_l_mr + cost::bcc_taken);
    if (h < 0x19FFF) {
      charge(cost::alu_w_mr + cost::bcc_taken);
      if (timer < 5040) {
        wr(late_boss_last_phase, u16{1});
        charge(cost::move_w_ma);
      }
    } else {
      charge(cost::cmp_l_mr + cost::bcc_taken);
      if (h > 149091) {
        wr(health, body, u32{149091});
        charge(cost::move_l_md);  // move.l #149091,28(An)
      }
    }
  }
  // 5-6. The ground, and the arrival.
  follow_ground(body);
  if constexpr (V == version_jp) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (timed_out) return start_destruction<V>(slot, body);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(arrival, slot) != 0) {
    const u16 left = static_cast<u16>(rd(arrival, slot) - 1);
    wr(arrival, slot, left);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left != 0) return place_on_core(body);
    charge(cost::jsr_a + cost::bcc_taken);
    const PoolEntry pair = find_free_pair_entry();
    if (!pair.flags.c) {
      wr(pair_target, pair.entry, body);
      charge(cost::move_l_ri);
    }
    for (const u32 k : {0u, 7u}) {
      const u32 e = entry(body, k);
      wr(body_flags, e, static_cast<u16>(rd(body_flags, e) | body_hittable));
    }
    charge(cost::bset_d * 2);
  }
  // 7-8. The centre volley, the hits.
  centre_volley<V>(slot, body);
  if (hits_and_colour<V>(slot, body)) return;
  // 9. Damage effects until the list's end.
  damage_effects_until_list_end<V>(slot, rd(health, body), e1, damage_list_done);
  // 10. The health copy and the last phase by the health (unsigned).
  const u32 h = rd(health, body);
  wr(health_copy, slot, h);
  charge(cost::move_l_rd + cost::tst_w_a + cost::bcc_taken);  // move.l Dn,40(An): the copy from the register
  if (!last_phase()) {
    charge(cost::cmp_l_mr + cost::bcc_taken);
    if (h < 0xA664) {
      wr(late_boss_last_phase, u16{1});
      charge(cost::move_w_ma + cost::move_w_mr + cost::jsr_a);  // move.w #1,abs.l; move.w #code,d0
      sound_request<V>(0xB37A);
      // The arm's gun starts 96 frames later.
      wr(gun_wait, entry(body, 11), u8{0x60});
      charge(cost::move_w_md);
    }
  }
  // 11-12. The core's parts, then the weapons.
  emit(body, 0);
  emit(body, 1);
  emit(body, 2);
  run_weapons<V>(slot, body);
}

}  // namespace

template <int V>
bool area5::health_phases(u32 slot) {
  const u32 h = rd(health_copy, slot);
  charge(cost::move_l_dr + cost::cmp_l_mr + cost::bcc_taken);
  if (h > phase_health) return false;
  set_phase<V>(1);
  charge(cost::cmp_l_dr + cost::bcc_taken);
  if (h >= rd(next_threshold, slot)) return true;
  // One threshold a frame.
  wr(next_threshold, slot, rd(next_threshold, slot) - 0x5333);
  charge(cost::alu_l_rr + cost::cmp_l_mr + cost::bcc_taken);
  if (h < 85196) set_phase<V>(2);
  const i16 speed = static_cast<i16>(rd(swing_speed, slot));
  wr(swing_speed, slot, static_cast<u16>(speed >= 0 ? speed + 32 : speed - 32));
  charge(cost::tst_w_d + cost::bcc_taken + cost::alu_w_md);  // addi.w or subi.w #32,d16(An)
  return true;
}
KV_US(area5::health_phases);
KV_JP(area5::health_phases);

template <int V>
void area5_boss_init(u32 slot, u32 body) {
  u16 count = rd(object_count, slot);
  u32 source = rom_address<V>(part_records);
  u32 destination = body;
  charge(cost::moveq + cost::move_w_dr + cost::lea_a + cost::move_rr + cost::jsr_a);
  load_part_sprites(count, source, destination);
  wr(object_rom_data, slot, source);
  charge(cost::move_l_rd);
  wr(fight_timer, slot, u16{25200});
  wr(object_word_24, slot, u16{0});
  wr(arrival, slot, u16{300});
  wr(shower, slot, u16{0});
  wr(swing_speed, slot, u16{64});
  wr(swing_reach, slot, u16{2432});
  wr(hold_count, slot, u16{32});
  wr(next_threshold, slot, u32{0x0001F332});
  for (const Field<u16> t : turn_words) wr(t, slot, u16{1});
  wr(final_count, slot, u16{0});
  wr(group_offset, slot, u32{0});
  charge(cost::move_w_md * 2 + cost::clr_w_d * 2 + cost::move_w_md * 3 + cost::move_l_md + cost::move_w_md * 3 +
         cost::clr_w_d + cost::clr_l_d);
  wr(tracked_boss, body);
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_present));
  wr(escort_blowup_signal, u16{0});
  wr(boss_gun_open, u16{0});
  wr(late_boss_last_phase, u16{0});
  charge(cost::move_l_ra + cost::bset_a + cost::clr_w_a * 3 + cost::jsr_a);
  place_enemy(slot, body);
  charge(cost::rts);
}
KV_US(area5_boss_init);
KV_JP(area5_boss_init);

template <int V>
void area5_boss_update(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return dying_steps<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(shower, slot) != 0) return shower_frame<V>(slot, body);
  fight_frame<V>(slot, body);
}
KV_US(area5_boss_update);
KV_JP(area5_boss_update);
