// Game program (US): the large enemy 0x1EE20, two parts that join: part A
// (entries 0-2) enters on its motion script, waits until the target ship is
// level, then part B (entries 3 and 4) closes in from 0x5000 behind it. Joined,
// both share one health and fire more; part A destroyed sends part B off along
// x. Each part pays 900 points with four blast objects.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// Runs a two-part enemy as a machine of four phases kept in the slot: wait, approach, joined,
// depart. Each update first runs any blast scripts, then places the entries from part A, collects
// hits, and calls the routine for the current phase. Those routines change the offsets and end in
// one shared fire-and-draw step, unless the object ends. The x offset added to part A early in the
// update is taken off again in that last step, so the two must stay paired.
constexpr u32 core_b = 3;
// The slot's words and bytes.
constexpr Field<u16> phase{22};
constexpr Field<u16> b_offset{32};    // part B's extra x, 0 to 0xF00
constexpr Field<u8> side_shots_1{40};
constexpr Field<u8> side_shots_2{41};
constexpr Field<u16> start_delay{42};
constexpr Field<u16> join_flash{44};  // 0 off, steps 1-5
// Starts at 0x5000 and falls to 0 by the time the parts join.
constexpr Field<u16> b_distance{56};  // how far part B lies behind its joined place
// A core's byte +28: bit 7 once destroyed.
constexpr Field<u8> destroyed_mark{28};
constexpr Field<u16> volley_count{26};  // on entry 1
// Entry 4's side guns: the first by fire_timer/fire_interval (+30/+31), the
// second by the countdown and reload bytes before them.
constexpr Field<u8> second_side_timer{28};
constexpr Field<u8> second_side_reload{29};
// The slot words that the set-up clears, in runs: +22 to +28, +32 and +34, +40 to +54.
constexpr Field<u16> side_shots{40};  // side_shots_1 and side_shots_2 as one word
constexpr u32 phase_table = 0x1F0C6;
// A volley table is one pattern word and six records of six bytes, 38 bytes in all, which is why
// the joined table starts 0x26 further on.
constexpr u32 volleys_apart = 0x1F208;
constexpr u32 volleys_joined = 0x1F22E;
constexpr u32 flash_codes = 0x1F4A4;

// The mark outlasts the blast. A core can be marked and still have its script running, so callers
// ask this and blasting separately.
bool destroyed(u32 core) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return (rd(destroyed_mark, core) & 0x80) != 0;
}
bool blasting(u32 entry) {
  charge(cost::btst_d + cost::bcc_taken);
  return (rd(body_flags, entry) & body_script_running) != 0;
}
// Running a body script can end the whole object, and the slot must not be used after that.
bool object_over(u32 slot) { return (rd(task_status, slot) & task_in_use) == 0; }

// A core shot down: its mark, the points, the sound, its blast and the four
// blast objects on it.
template <int V>
void core_down(u32 slot, u32 core, u8 hits) {
  award_kill_points(hits, 0x900);
  wr(destroyed_mark, core, u8{0xFF});
  charge(cost::move_w_md);
  blast_sound<V>(0xA865);
  wr(body_scroll_step_offset, core, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, core, slot);
  start_blast_table(core, large_part_blasts);
}

// Joined, one health for both cores and a hit anywhere or-ed into both.
void share_health(u32 body) {
  const u32 b = entry_at(body, core_b), side = entry_at(body, 2);
  const u16 ha = rd(body_health, body), hb = rd(body_health, b);
  charge(cost::move_w_dr * 2 + cost::bcc_taken * 2);
  // The mean is written to both: 0x300 and 0x100 become 0x200 each. If either has bit 15 set, its
  // health has passed below zero, and both get 0xFFFF so that both count as shot down instead of
  // being averaged back to life.
  const u16 shared =
      ((ha | hb) & 0x8000) != 0 ? u16{0xFFFF} : static_cast<u16>((static_cast<u32>(ha) + hb) >> 1);
  charge(cost::alu_l_rr + cost::shift_l_by(1));
  wr(body_health, body, shared);
  wr(body_health, b, shared);
  charge(cost::move_w_rd * 2);
  const u8 hits =
      (rd(body_flags_high, body) | rd(body_flags_high, side) | rd(body_flags_high, b)) & hit_bits_mask;
  charge(cost::move_w_ir * 3 + cost::alu_w_rr * 3 + cost::bcc_taken);
  if (hits == 0) return;
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | hits));
  wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) | hits));
  charge(cost::alu_w_ri * 2);
}

// Part A is hit through entries 0 and 2, but the flash shows on entries 0 and 1. A destroyed part
// A sets phase 3 whatever the phase was, and as the phase routine is chosen later in the same
// update, departure starts at once.
template <int V>
void part_a_hits(u32 slot, u32 body) {
  const u32 e1 = entry_at(body, 1), side = entry_at(body, 2);
  const u8 hits = (rd(body_flags_high, body) | rd(body_flags_high, side)) & hit_bits_mask;
  charge(cost::move_w_ir * 2 + cost::alu_w_rr * 2 + cost::bcc_taken);
  if (hits == 0) {
    wr(body_attributes_high, body, u8{3});
    wr(body_attributes_high, e1, u8{3});
    charge(cost::move_w_md * 2);
    return;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  const u32 hit_entries[] = {body, side};
  // The bits are cleared here so that the next frame sees only new hits.
  for (const u32 e : hit_entries)
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
  const u32 flashed[] = {body, e1};
  // From the resting value 3, xor 0x1C gives 0x1F, and a hit on the next frame turns it back to 3,
  // so steady fire makes the part flicker.
  for (const u32 e : flashed) wr(body_attributes_high, e, static_cast<u8>(rd(body_attributes_high, e) ^ 0x1C));
  // andi.b to both flags bytes (a0), eori.b to both colour bytes 2(a0)
  charge(cost::alu_w_mi * 2 + cost::alu_w_md * 2);
  collect_sensor_loss(body, side);
  if (!shot_down(body)) return;
  wr(body_flags, side, u16{0x8084});
  wr(phase, slot, u16{3});
  charge(cost::move_w_md * 2);
  core_down<V>(slot, body, hits);
}

// Uses the same flash values as part A, 0x1C and 3, but leaves award and colour to hit_test.
template <int V>
void part_b_hits(u32 slot, u32 body) {
  const u32 b = entry_at(body, core_b);
  const u8 hits = hit_test<V>(b, HitAward::paid, 0x1C, 3);
  if (hits != 0 && shot_down(b)) core_down<V>(slot, b, hits);
}

// Lets part A slide forward to its full place after the join. The offset comes in at 0xF00 and
// drops by 0x100, so it lands exactly on 0 after 15 frames.
template <int V>
void joined_step(u32 slot, u32 body) {
  const u16 offset = rd(b_offset, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (offset != 0) {
    wr(b_offset, slot, static_cast<u16>(offset - 0x100));
    charge(cost::alu_w_md);
  }
  large_enemy_1ee20_fire_and_draw<V>(slot, body);
}

// Fires six volleys 4 counts apart, then waits for the normal interval. Before the join the volley
// points in the fixed direction 0x20; joined, it is aimed at the ship and fired at a bullet rank 8
// higher.
template <int V>
void main_gun(u32 slot, u32 body) {
  if (!count_was_zero(body, fire_timer)) return;
  wr(fire_timer, body, u8{4});
  charge(cost::move_w_md);
  const u32 e1 = entry_at(body, 1);
  // The sixth volley only changes the wait that follows; it is still fired below.
  if (raise_reaches<u16>(e1, volley_count, 1, 6)) {
    wr(volley_count, e1, u16{0});
    wr(fire_timer, body, rd(fire_interval, body));
    charge(cost::clr_w_d + cost::move_w_dd);
  }
  if (!inside_fire_zone(body)) return;
  // The rank is shared by the whole game, so it is saved here and put back after the last bullet.
  // No return may be added in between.
  const u16 kept = rd(bullet_rank);
  const bool joined = rd(phase, slot) == 2;
  charge(cost::move_w_ar + cost::alu_w_dr + cost::bcc_taken);
  u32 table = rom_address<V>(volleys_apart);
  u16 base = 0x20;
  if (joined) {
    table = rom_address<V>(volleys_joined);
    wr(bullet_rank, static_cast<u16>(kept + 8));
    charge(cost::lea_a + cost::addq_w_a);
    base = direction_to_ship<V>(slot, body);
  }
  const u16 pattern = rom_read16(table);
  charge(cost::move_w_ir + cost::moveq);
  for (u32 i = 0; i < 6; i++) {
    // Skips the pattern word, then takes six bytes a record: record 2 is at table + 14, its
    // direction at +14 and its position long at +16.
    const u32 at = table + 2 + 6 * i;
    const u16 d = static_cast<u16>(base + rom_read16(at));
    const u32 start = rd(body_position, body) + rom_read32(at + 2);
    charge(cost::move_rr + cost::alu_w_ir + cost::move_l_dr + cost::alu_l_rr + cost::moveq + cost::jsr_a +
           cost::dbra(i, 6));
    spawn_enemy_bullet<V>(pattern, static_cast<u8>(d), start, 0, 0, slot);
  }
  restore_bullet_rank(kept);
}

// Describes one side gun. The countdown and reload are bytes on entry 4, the shot count is a byte
// in the slot, and the offset is a packed x and y from part B. Added as one long, 0xEEFFFE00 means
// x -0x1100, y -0x200 through the carry, and 0xEF000200 means x -0x1100, y +0x200.
struct SideGun {
  Field<u8> countdown;
  Field<u8> reload;
  Field<u8> shots;
  u32 offset;
};
constexpr SideGun side_guns[] = {
    {fire_timer, fire_interval, side_shots_1, 0xEEFFFE00},
    {second_side_timer, second_side_reload, side_shots_2, 0xEF000200},
};

// Shots are counted and the countdown reloaded before the fire zone is tested, so the rhythm goes
// on outside the zone. The test uses part A's body although the bullet starts from part B.
template <int V>
void side_gun(u32 slot, u32 body, const SideGun& g) {
  const u32 e4 = entry_at(body, 4);
  if (!count_was_zero(e4, g.countdown)) return;
  wr(g.countdown, e4, rd(g.reload, e4));
  charge(cost::move_w_dd);
  if (raise_reaches<u8>(slot, g.shots, 1, 7)) {
    wr(g.shots, slot, u8{0});
    // After seven shots the pause is the normal reload plus 0x20, added on top of the value just
    // written.
    wr(g.countdown, e4, static_cast<u8>(rd(g.countdown, e4) + 0x20));
    charge(cost::clr_w_d + cost::alu_w_md);
  }
  if (!inside_fire_zone(body)) return;
  charge(cost::moveq * 2 + cost::lea_d + cost::move_l_ri + cost::jsr_a);
  spawn_enemy_bullet<V>(0x15, 0x20, 0, entry_at(body, core_b), g.offset, slot);
}

// Has no countdown of its own: it asks for a shot on each call while a ship is in play and the
// target lies within 0x1400. The rank is held at 0x40 for this bullet alone, then restored.
template <int V>
void close_shot(u32 slot, u32 body) {
  Flags f{};
  charge(cost::jsr_a + cost::bcc_taken);
  if (ships_in_play(f) == 0) return;
  u16 distance = 0;
  charge(cost::move_w_mr + cost::jsr_a + cost::bcc_taken);
  if (!is_target_in_range(0x1400, slot, body, distance).c) return;
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{0x40});
  charge(cost::move_w_ar + cost::move_w_ma);
  const u8 d = direction_to_ship<V>(slot, body);
  charge(cost::move_l_dr + cost::moveq * 2 + cost::jsr_a);
  spawn_enemy_bullet<V>(8, d, rd(body_position, body), 0, 0, slot);
  restore_bullet_rank(kept);
}

// The mask 0xFFF3 clears bits 2 and 3 of the attribute. Entry 2 takes the turn value there, while
// entry 4 keeps them at zero; both codes come from the same tick.
template <int V>
void animate(u32 slot, u32 body) {
  const u8 tick = step_anim_counters(slot);
  const auto& tables = program_tables<V>();
  const u32 e2 = entry_at(body, 2), e4 = entry_at(body, 4);
  wr(body_attributes, e2, static_cast<u16>((rd(body_attributes, e2) & 0xFFF3) | (rd(anim_turn, slot) << 2)));
  wr(body_sprite_code, e2, tables.rom_01F37E.word(tick));
  wr(body_attributes, e4, static_cast<u16>(rd(body_attributes, e4) & 0xFFF3));
  wr(body_sprite_code, e4, tables.rom_01F39C.word(tick));
  // andi.w and or.w to entry 2's attribute, andi.w to entry 4's; the two codes by the tick
  charge(cost::alu_w_md * 2 + cost::alu_w_rd + cost::shift_w_by(2) + cost::move_w_xr * 2 + cost::move_w_rd * 2);
}

template <int V>
void draw_flash(u32 slot, u32 body) {
  // A step of 0 means no effect is running. Steps count from 1, so step 1 reads the second word of
  // the code table.
  const u16 step = step_five_step_effect(join_flash.of(slot).address);
  if (step == 0) return;
  const u32 e1 = entry_at(body, 1);
  charge(cost::move_w_mr + cost::move_w_xr + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::jsr_a);
  const u16 code = rom_read16(rom_address<V>(flash_codes) + 2 * step);
  queue_draw_words_b(0x3C30, code, static_cast<u16>(rd(body_x, e1) - 0x400), static_cast<u16>(rd(body_y, e1) - 0x400),
                     0x0202);
}

}  // namespace

template <int V>
void large_enemy_init_1ed50(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1ED94));
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) + 1));
  charge(cost::addq_w_a);
  struct Run {
    Field<u16> first;
    u32 words;
  };
  // The runs cover 4, 2 and 8 words, 14 in all. The last one also covers start_delay, so the delay
  // has to be written after the loop.
  constexpr Run cleared[] = {{phase, 4}, {b_offset, 2}, {side_shots, 8}};
  for (const Run& run : cleared)
    for (u32 i = 0; i < run.words; i++) wr(RamWord{run.first.of(slot).address + 2 * i}, u16{0});
  charge(cost::clr_w_d * 14);
  wr(b_distance, slot, u16{0x5000});
  wr(start_delay, slot, u16{0x70});
  charge(cost::move_w_md * 2);
  place_object(slot, body);
}
KV_US(large_enemy_init_1ed50);
KV_JP(large_enemy_init_1ed50);

template <int V>
void large_enemy_update_1ee20(u32 slot, u32 body) {
  const u32 b = entry_at(body, core_b);
  const u16 lock = object_lock_word(slot);
  bool ran = false;
  const u32 cores[] = {body, b};
  // Lets each blasting core advance its script while its attribute word is not yet zero. Having
  // run one keeps the object for this frame, even if both cores are already marked.
  for (const u32 e : cores) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (blasting(e) && rd(body_attributes, e) != 0) {
      charge(cost::jsr_a);
      run_body_script<V>(slot, e, lock);
      if (object_over(slot)) return;  // a part record without flags bit 7
      ran = true;
    }
  }
  if (!ran && destroyed(body) && destroyed(b)) return end_large_enemy(slot);
  // Undoes the subtraction made at the end of the last frame, so the motion script and part B's
  // placing work from the full x. The phase routine may change the offset before it is taken off
  // again, and that change is what moves part A.
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + rd(b_offset, slot)));
  charge(cost::move_w_dr + cost::alu_w_rd + cost::alu_w_dr + cost::bcc_taken);
  // During the approach the script is held, so part A waits on its path while part B closes in.
  if (rd(phase, slot) != 1) {
    charge(cost::jsr_a);
    run_motion_script(slot, body);
  }
  if (!blasting(body)) {
    for (u32 k = 1; k <= 4; k++) place_entry_at(body, k, 0);
    const u32 e1 = entry_at(body, 1), e2 = entry_at(body, 2), e4 = entry_at(body, 4);
    wr(body_x, e1, static_cast<u16>(rd(body_x, e1) - 0x600));
    wr(body_x, e2, static_cast<u16>(rd(body_x, e2) + 0x600));
    // At the start part B lies 0xD40 + 0x5000 = 0x5D40 behind the body's x; once joined the
    // distance is 0 and 0xD40 remains.
    wr(body_x, b, static_cast<u16>(rd(body_x, b) - 0xD40 - rd(b_distance, slot)));
    wr(body_position, e4, rd(body_position, b));
    wr(body_x, e4, static_cast<u16>(rd(body_x, e4) + 0xC0));
    // addi or subi to three x words, sub.w of the distance and its 0xD40 to part B's
    charge(cost::alu_w_md * 3 + cost::alu_w_rd + cost::move_w_dr + cost::move_l_dr + cost::move_l_rd);
  } else {
    // With part A blasting, part B is no longer placed from it. Only the scroll step is taken off
    // its y, and the depart routine moves its x.
    const u16 step = rd(scroll_base_step);
    const u32 part_b[] = {3u, 4u};
    for (const u32 k : part_b) {
      const u32 e = entry_at(body, k);
      wr(body_y, e, static_cast<u16>(rd(body_y, e) - step));
    }
    charge(cost::move_w_ar + cost::alu_w_rd * 2);
  }
  if (left_view_tall(slot, body, true)) return;
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(phase, slot) == 2) share_health(body);
  if (!blasting(body) && !destroyed(body)) part_a_hits<V>(slot, body);
  if (!blasting(b) && !destroyed(b)) part_b_hits<V>(slot, body);
  // The ROM table holds four-byte entries, so the phase times 4 is the byte offset: phase 2 gives
  // 8. The phase must stay within 0 to 3.
  static constexpr PhaseRoutine phases[] = {
      {0x1F0D6, &large_enemy_1ee20_wait_and_align<V>},
      {0x1F108, &large_enemy_1ee20_approach<V>},
      {0x1F12E, &joined_step<V>},
      {0x1F13E, &large_enemy_1ee20_depart<V>},
  };
  run_phase_routine<V>(slot, body, rom_address<V>(phase_table), static_cast<u16>(rd(phase, slot) * 4), phases);
}
KV_US(large_enemy_update_1ee20);
KV_JP(large_enemy_update_1ee20);

// Counts down 0x70 frames, then waits for the target ship to be level. Part A fires and is drawn
// throughout.
template <int V>
void large_enemy_1ee20_wait_and_align(u32 slot, u32 body) {
  const u16 delay = rd(start_delay, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (delay != 0) {
    wr(start_delay, slot, static_cast<u16>(delay - 1));
    charge(cost::addq_w_d);
  } else {
    charge(cost::jsr_a);
    const u32 ship = get_target_ship(slot).target;
    // Adding 0x200 turns a two-sided test into one unsigned compare: differences from -0x200 to
    // 0x1FF pass. A difference of 0x100 gives 0x300 and passes, while -0x201 wraps to 0xFFFF and
    // fails.
    const u16 dy = static_cast<u16>(rd(body_y, body) - rd(ship_y, ship) + 0x200);
    charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::alu_w_mr * 2 + cost::bcc_taken);
    if (dy < 0x400) {
      wr(phase, slot, u16{1});
      charge(cost::move_w_md);
    }
  }
  large_enemy_1ee20_fire_and_draw<V>(slot, body);
}
KV_US(large_enemy_1ee20_wait_and_align);
KV_JP(large_enemy_1ee20_wait_and_align);

// Two movements run side by side. The offset grows by 0x40 to 0xF00 in 60 frames, drawing part A
// back, while the distance shrinks by 0x100 from 0x5000 in 80, so part A is fully back before the
// join.
template <int V>
void large_enemy_1ee20_approach(u32 slot, u32 body) {
  const u16 offset = rd(b_offset, slot);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (offset != 0xF00) {
    wr(b_offset, slot, static_cast<u16>(offset + 0x40));
    charge(cost::alu_w_md);
  }
  const u16 distance = rd(b_distance, slot);
  wr(b_distance, slot, static_cast<u16>(distance - 0x100));
  charge(cost::alu_w_md + cost::bcc_taken);
  // Tests the value from before the subtraction, so 0x100 here means that the stored distance is
  // now 0.
  if (distance == 0x100) {
    wr(phase, slot, u16{2});
    wr(join_flash, slot, u16{1});
    charge(cost::move_w_md * 2);
  }
  large_enemy_1ee20_fire_and_draw<V>(slot, body);
}
KV_US(large_enemy_1ee20_approach);
KV_JP(large_enemy_1ee20_approach);

// A part B that is blasting stays where it is. Otherwise it moves 0x100 a frame toward +x, and the
// object ends without a last draw once it is off the screen.
template <int V>
void large_enemy_1ee20_depart(u32 slot, u32 body) {
  const u32 b = entry_at(body, core_b);
  if (!blasting(b)) {
    wr(b_distance, slot, static_cast<u16>(rd(b_distance, slot) + 0x100));
    const u32 leaving[] = {3u, 4u};
    for (const u32 k : leaving) {
      const u32 e = entry_at(body, k);
      wr(body_x, e, static_cast<u16>(rd(body_x, e) + 0x100));
    }
    charge(cost::alu_w_md * 3 + cost::jsr_a + cost::bcc_taken);
    if (is_off_screen(b).c) return end_large_enemy(slot);
  }
  large_enemy_1ee20_fire_and_draw<V>(slot, body);
}
KV_US(large_enemy_1ee20_depart);
KV_JP(large_enemy_1ee20_depart);

// Closing step shared by the phase routines. The offset is read again here because the phase
// routine may just have changed it, and it must come off before any gun uses the body's position.
template <int V>
void large_enemy_1ee20_fire_and_draw(u32 slot, u32 body) {
  const u16 offset = rd(b_offset, slot);
  for (u32 k = 0; k < 3; k++) {
    const u32 e = entry_at(body, k);
    wr(body_x, e, static_cast<u16>(rd(body_x, e) - offset));
  }
  charge(cost::move_w_dr + cost::alu_w_rd * 3);
  const u32 b = entry_at(body, core_b);
  const bool a_stands = !destroyed(body);
  if (a_stands) main_gun<V>(slot, body);
  charge(cost::alu_w_dr * 2 + cost::bcc_taken * 2);
  const u16 ph = rd(phase, slot);
  if ((ph == 2 || ph == 3) && a_stands)
    for (const SideGun& g : side_guns) side_gun<V>(slot, body, g);
  if (!blasting(body)) close_shot<V>(slot, body);
  animate<V>(slot, body);
  const bool b_stands = !destroyed(b);
  charge(cost::btst_a + cost::bcc_taken);
  // The stage map is probed on odd frames only, once for each core still standing.
  if ((rd(frame_count) & 1) != 0) {
    if (a_stands) {
      charge(cost::move_w_dr * 2 + cost::move_w_mr * 3 + cost::jsr_a);
      probe_stage_map<V>(rd(body_x, body), rd(body_y, body), 0x3F20, 0x5B4E, 0x0204);
    }
    if (b_stands) {
      charge(cost::move_w_dr * 2 + cost::move_w_mr * 3 + cost::jsr_a);
      probe_stage_map<V>(rd(body_x, b), rd(body_y, b), 0x3F20, 0x5B56, 0x0302);
    }
  }
  auto draw = [body](u32 k) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_b(entry_at(body, k));
  };
  if (a_stands) {
    draw(1);
    draw(2);
  }
  if (b_stands) {
    draw(3);
    draw(4);
  }
  // The body is queued after the other entries of both parts.
  if (a_stands) draw(0);
  draw_flash<V>(slot, body);
}
KV_US(large_enemy_1ee20_fire_and_draw);
KV_JP(large_enemy_1ee20_fire_and_draw);
