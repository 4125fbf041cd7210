// Game program (US): the large enemy 0x1F620, ten entries: a core on its
// motion script (the one piece that can be destroyed, 600 points), five
// decorations around it, three parts that break away at three health
// thresholds and speed off along x, and a sprite drawn beside each part that
// breaks away. The core fires mirrored pairs, aimed one way while a part hangs
// on it and another once none does. Four finished pieces end the object.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// Counts 0 to 3 and wraps, stepping once per update; it picks the word of part_codes that every
// part not blasting shows.
constexpr Field<u16> part_phase{26};
// Goes up once for each piece that is done, either when its script empties the entry or when a
// released part leaves the screen. Four means the core and all three parts, and ends the object.
constexpr Field<u16> finished{28};
// A part's slot words: its state (0 hanging, 1 released, negative gone), its
// speed the word after it (part_speed, from the state word's address, as
// step_parts_1f620 is handed it); its release effect's step.
constexpr Field<u16> part6_state{32};
// The states lie four bytes apart because each is followed by its speed word: part 7 has its state
// at +36 and its speed at +38.
constexpr Field<u16> part7_state{36};
constexpr Field<u16> part8_state{40};
constexpr Field<u16> part_speed{2};
constexpr Field<u16> part6_effect{44};
constexpr Field<u16> part7_effect{46};
constexpr Field<u16> part8_effect{48};
struct Part {
  u32 entry;
  Field<u16> state;
  Field<u16> effect;
  // A long with x in the high word and y in the low one, so a negative y borrows from x:
  // 0x073FFCC0 is 0x07400000 - 0x340, which puts part 7 at x - 0x740, y + 0x340.
  u32 hang;           // the part's place on the core, subtracted from its long
  u16 map_dx;         // its map sprite from the base point
  u16 map_dy;
  u16 effect_dx;      // its release effect from the core
  u16 effect_dy;
};
constexpr Part parts[] = {
    {6, part6_state, part6_effect, 0x07400340, 0x4C0, 0x3C0, 0x800, 0x740},
    {7, part7_state, part7_effect, 0x073FFCC0, 0x4C0, 0x040, 0x800, 0x0C0},
    {8, part8_state, part8_effect, 0x0A000000, 0x600, 0x200, 0xB00, 0x400},
};
// Offsets of entries 1 to 5 from the core, in entry order, packed like the hang values but added:
// 0xF9400780 is x - 0x6C0, y + 0x780.
constexpr u32 decorations[] = {0x08000000, 0x06BFF980, 0x06C00680, static_cast<u32>(-0x06C00780), 0xF9400780};
// Entry 4's bytes: the core's fire state.
constexpr Field<u8> volley_count{28};
// Signed offset from direction 32; one bullet of the pair adds it and the other subtracts it.
constexpr Field<u8> aim{29};
constexpr Field<u8> volley_timer{30};
constexpr Field<u8> volley_reload{31};
constexpr Field<u16> release_below{26};  // a part's own threshold against its 0x7FFF
constexpr u32 part_codes = 0x1F8D2;
constexpr u32 effect_codes = 0x1FCFC;

bool blasting(u32 entry) {
  charge(cost::btst_d + cost::bcc_taken);
  return (rd(body_flags, entry) & body_script_running) != 0;
}
u16 state_of(u32 slot, const Part& p) { return rd(p.state, slot); }
// Tests only the sign bit, so it covers both 0xFFFF, written when the part's script has finished,
// and 0x8000, written when it flew off the screen.
bool gone(u32 slot, const Part& p) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return (state_of(slot, p) & 0x8000) != 0;
}
// A script run can free the object, so the update asks this after each one and touches nothing
// more if the slot is no longer in use.
bool object_over(u32 slot) { return (rd(task_status, slot) & task_in_use) == 0; }

// The effect word has to start at 1, because draw_all draws nothing for a step of 0.
void release(u32 slot, const Part& p) {
  wr(p.state, slot, u16{1});
  wr(p.effect, slot, u16{1});
  charge(cost::move_w_md * 2);
}

template <int V>
void core_down(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x600);
  for (const Part& p : parts) {
    const u32 e = entry_at(body, p.entry);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | hits));
    wr(body_health, e, u16{0xFFFF});
    charge(cost::alu_w_ri + cost::move_w_md);
  }
  blast_sound<V>(0xA865);
  // Takes back the 0x800 that release_by_health sets when part 6 goes.
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, body, slot);
  start_blast_table(body, large_part_blasts);
}

// Health is read once, before the loop. At 0x1AFF only part 8 is released and the core drops to
// 0x0F00; the next call finds that below both other limits and releases parts 6 and 7. The
// comparison is unsigned, so a health of 0x8000 or more releases nothing.
void release_by_health(u32 slot, u32 body) {
  const u16 health = rd(body_health, body);
  constexpr u16 below[] = {0x1500, 0x1800, 0x1B00};
  for (u32 i = 0; i < 3; i++) {
    charge(cost::alu_w_dr + cost::tst_w_d + cost::bcc_taken * 2);
    // Only a hanging part can be released, so a threshold acts once and a finished part is never
    // brought back.
    if (health >= below[i] || state_of(slot, parts[i]) != 0) continue;
    release(slot, parts[i]);
    if (i == 0) {
      wr(body_scroll_step_offset, body, u16{0x800});
      charge(cost::move_w_md);
    }
    if (i == 2) {
      wr(body_health, body, u16{0x0F00});
      charge(cost::move_w_md);
    }
  }
}

template <int V>
void fire(u32 slot, u32 body) {
  const u32 e4 = entry_at(body, 4);
  // The timer lives in entry 4, not in the slot. A reload of 2 gives a volley every third frame.
  if (!count_was_zero(e4, volley_timer)) return;
  wr(volley_timer, e4, u8{2});
  const i8 a = static_cast<i8>(rd(aim, e4));
  const u8 count = static_cast<u8>(rd(volley_count, e4) + 1);
  wr(volley_count, e4, count);
  charge(cost::move_w_md + cost::move_w_dr + cost::addq_w_d);
  bool hanging = false;
  // Only state 0 counts as hanging; a released part still in flight no longer holds the core to
  // the first pattern.
  for (const Part& p : parts) hanging = hanging || state_of(slot, p) == 0;
  charge(cost::tst_w_d * 3 + cost::bcc_taken * 3);
  if (hanging) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    // The eighth volley still fires with the old aim read above; the new aim and the longer pause
    // from volley_reload apply from the next one.
    if (count == 8) {
      wr(volley_count, e4, u8{0});
      if (a != 0) wr(aim, e4, static_cast<u8>(a - 1));
      wr(volley_timer, e4, rd(volley_reload, e4));
      charge(cost::clr_w_d + cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::move_w_dd);
    }
  } else {
    charge(cost::alu_w_dr + cost::bcc_taken);
    // The timer and count are already written here, so they keep running while the core is below
    // this x although nothing is fired.
    if (rd(body_x, body) < 0x1A00) return;
    charge(cost::alu_w_dr + cost::bcc_taken);
    // At least 3, not exactly 3: the count may be higher already, left over from the eight-volley
    // pattern or from frames that returned just above.
    if (count >= 3) {
      wr(volley_timer, e4, u8{4});
      wr(volley_count, e4, u8{0});
      i8 next = static_cast<i8>(a - 2);
      // Keeps the aim in a cycle of 32: from -14 the step gives -16, which becomes 16, and the
      // sweep starts down again.
      if (next <= -16) next = static_cast<i8>(next + 32);
      wr(aim, e4, static_cast<u8>(next));
      charge(cost::move_w_md + cost::clr_w_d + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
    }
  }
  // Leaving here skips the bullets only; count and aim have already moved on.
  if (!inside_fire_zone(body)) return;
  // The changed rank must cover both bullets and be put back after them, so no return may come
  // between.
  const u16 kept = change_bullet_rank(16);
  const u32 at = rd(body_position, body);
  // The US pair's directions are kept to 0-63; the Japanese pair hands the
  // whole byte on (they differ only for an aim byte beyond +-32).
  const u8 mask = V == version_jp ? 0xFF : 0x3F;
  charge(cost::move_l_dr + cost::move_l_mr + cost::alu_l_rr + cost::moveq * 2 + cost::jsr_a);
  // With an aim of 5 this bullet takes direction 37 and the other 27. They start at x + 0x180,
  // this one at y - 0x680 and the other at y + 0x680.
  spawn_enemy_bullet<V>(8, static_cast<u8>((32 + a) & mask), at + 0x017FF980, 0, 0, slot);
  charge(cost::move_l_dr + cost::move_l_mr + cost::alu_l_rr + cost::moveq * 2 + cost::jsr_a);
  spawn_enemy_bullet<V>(8, static_cast<u8>((32 - a) & mask), at + 0x01800680, 0, 0, slot);
  restore_bullet_rank(kept);
}

template <int V>
void map_sprites(u32 slot, u32 body) {
  const u16 x = rd(body_x, body), y = rd(body_y, body);
  charge(cost::move_w_dr * 2 + cost::move_w_mr + cost::jsr_a);
  // Both branches yield the base point for the parts' map sprites, so parts still standing keep
  // theirs while the core blasts.
  const MapPoint point = blasting(body) ? compute_part_offsets_1f620(0x0302, x, y)
                                        : probe_stage_map<V>(x, y, 0x3F20, 0x5B79, 0x0302);
  const u16 bx = static_cast<u16>(point.column + 0x600), by = static_cast<u16>(point.row + 0x400);
  charge(cost::alu_w_mr * 2);
  for (const Part& p : parts) {
    const u32 e = entry_at(body, p.entry);
    if (blasting(e) || gone(slot, p)) continue;
    // The speed is read relative to the state word's address, not the slot: for part 6 that is 32
    // + 2, slot word +34. It stays 0 until the part is released.
    const u16 speed = rd(part_speed, p.state.of(slot).address);
    charge(cost::move_rr + cost::alu_w_dr + cost::alu_w_mr * 2 + cost::move_w_mr * 3 + cost::jsr_a);
    check_map_cell_and_draw<V>(static_cast<u16>(bx - speed - p.map_dx), static_cast<u16>(by - p.map_dy), 0x3F20,
                               0x5B7F, 0x0101);
  }
}

template <int V>
void draw_all(u32 slot, u32 body) {
  auto draw = [](u32 e) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_b(e);
  };
  const bool core_stands = !blasting(body);
  if (core_stands) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    // Decorations 2 and 3 appear only while the core's direction is exactly 32.
    if (rd(body_direction, body) == 32) {
      draw(entry_at(body, 2));
      draw(entry_at(body, 3));
    }
    draw(entry_at(body, 4));
    draw(entry_at(body, 5));
    draw(body);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_sprite_code, entry_at(body, 1)) != 0) draw(entry_at(body, 1));
  }
  const u32 e9 = entry_at(body, 9);
  // Entry 9 serves every released part in turn: it is moved to x + 0x400 from the part and queued
  // before the next part takes it over.
  for (int i = 2; i >= 0; i--) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (state_of(slot, parts[i]) != 1) continue;
    wr(body_position, e9, rd(body_position, entry_at(body, parts[i].entry)) + 0x04000000);
    charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
    draw(e9);
  }
  for (int i = 2; i >= 0; i--) {
    const u32 e = entry_at(body, parts[i].entry);
    if (blasting(e) || gone(slot, parts[i])) continue;
    draw(e);
  }
  // The release effects hang on the core's position and are stepped only below, so they stop with
  // the core's blast.
  if (!core_stands) return;
  for (int i = 2; i >= 0; i--) {
    const Part& p = parts[i];
    const u16 step = step_five_step_effect(p.effect.of(slot).address);
    if (step == 0) continue;
    charge(cost::move_w_xr + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::jsr_a);
    const u16 code = rom_read16(rom_address<V>(effect_codes) + 2 * step);
    queue_draw_words_b(0x3C30, code, static_cast<u16>(rd(body_x, body) - p.effect_dx),
                       static_cast<u16>(rd(body_y, body) - p.effect_dy), 0x0202);
  }
}

}  // namespace

// Runs one piece's blast script, for the core and the parts alike. An entry with zero attributes
// is left at once, which keeps a finished piece from being counted again on later frames.
template <int V>
void large_enemy_1f620_run_part_script(u32 slot, u32 entry) {
  charge(cost::tst_w_d + cost::btst_d + cost::bcc_taken * 2);
  if (rd(body_attributes, entry) == 0 || (rd(body_flags, entry) & body_script_running) == 0) return;
  charge(cost::jsr_a);
  run_body_script<V>(slot, entry, object_lock_word(slot));
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_attributes, entry) != 0) return;
  wr(finished, slot, static_cast<u16>(rd(finished, slot) + 1));
  charge(cost::addq_w_d);
}
KV_US(large_enemy_1f620_run_part_script);
KV_JP(large_enemy_1f620_run_part_script);

// State and effect come as addresses, with the speed expected two bytes after the state. The
// result is d0 with this frame's hit bits in its low word, or d0 unchanged for a part that is
// gone.
u32 step_parts_1f620(u32 slot, u32 part, u32 state, u32 effect, u32 d0) {
  const u16 s = ram_read16(state);
  charge(cost::tst_w_i + cost::bcc_taken);
  if ((s & 0x8000) != 0) return d0;
  wr(body_health, part, sensor_rest);
  // The hits must be read before the next line clears them, since they decide below how much speed
  // the part gains.
  const u8 hits = rd(body_flags_high, part) & hit_bits_mask;
  wr(body_flags_high, part, static_cast<u8>(rd(body_flags_high, part) & ~hit_bits_mask));
  d0 = (d0 & 0xFFFF0000) | hits;
  charge(cost::move_w_md + cost::move_w_ir + cost::alu_w_rr + cost::alu_w_mi + cost::alu_w_dr + cost::bcc_taken);
  if (s != 1) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    // The health was reset to sensor_rest just above, so this weighs the resting value against the
    // threshold, not damage taken.
    if (rd(body_health, part) < rd(release_below, part)) {
      ram_write16(state, 1);
      ram_write16(effect, 1);
      // move.w #1 to the state and the effect words through their registers
      charge(cost::move_w_mi * 2);
    }
    return d0;
  }
  // Without hits the speed runs 6, 12, 18, moving the part 36 toward lower x in three frames; a
  // frame with hits adds 3 instead of 6.
  u16 speed = static_cast<u16>(rd(part_speed, state) + 6);
  charge(cost::addq_w_d + cost::tst_w_r + cost::bcc_taken);
  if (hits != 0) {
    // A part that carries hits gains 3 less: subq #3 of the speed.
    speed = static_cast<u16>(speed - 3);
    charge(cost::addq_w_d);
  }
  wr(part_speed, state, speed);
  wr(body_x, part, static_cast<u16>(rd(body_x, part) - speed));
  charge(cost::move_w_dr + cost::alu_w_rd + cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen(part).c) return d0;
  charge(cost::btst_d + cost::bcc_taken);
  // A part still blasting is left to its script, which counts it on finishing; counting it here
  // too would end the object a piece early.
  if ((rd(body_flags, part) & body_script_running) != 0) return d0;
  wr(finished, slot, static_cast<u16>(rd(finished, slot) + 1));
  ram_write16(state, 0x8000);
  charge(cost::addq_w_d + cost::move_w_mi);
  // The last part to fly off halves the core's health, for instance 0x0F00 to 0x0780. Its state is
  // negative by now, so later calls return at the top and the halving is not repeated.
  for (const Part& p : parts) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (!gone(slot, p)) return d0;
  }
  const u32 core = rd(object_body, slot);
  wr(body_health, core, static_cast<u16>(rd(body_health, core) >> 1));
  charge(cost::move_l_dr + cost::shift_w_by(1) + cost::alu_w_ri);
  return d0;
}

MapPoint compute_part_offsets_1f620(u16 size, u16 x, u16 y) { return stage_map_point(x, y, size); }

// The cleared words make every part start hanging, with no speed, no effect and nothing finished.
template <int V>
void large_enemy_init_1f4b8(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1F4EA));
  for (u32 i = 0; i < 14; i++) wr(RamWord{object_word_22.of(slot).address + 2 * i}, u16{0});  // +22 to +48
  charge(cost::clr_w_d * 14);
  place_object(slot, body);
}
KV_US(large_enemy_init_1f4b8);
KV_JP(large_enemy_init_1f4b8);

template <int V>
void large_enemy_update_1f620(u32 slot, u32 body) {
  large_enemy_1f620_run_part_script<V>(slot, body);
  if (object_over(slot)) return;  // a core record without flags bit 7
  for (const Part& p : parts) {
    const u32 e = entry_at(body, p.entry);
    large_enemy_1f620_run_part_script<V>(slot, e);
    if (object_over(slot)) return;
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, e) == 0) {
      // Written again each frame while the entry stays empty, which keeps the part out of placing,
      // drawing and stepping.
      wr(p.state, slot, u16{0xFFFF});
      charge(cost::move_w_md);
    }
  }
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(finished, slot) >= 4) return end_object_now(slot, body);
  charge(cost::jsr_a);
  // The core has to move first: decorations and hanging parts are placed from its new position.
  run_motion_script(slot, body);
  for (u32 k = 1; k <= 5; k++) place_entry_at(body, k, decorations[k - 1]);
  const u16 step = rd(scroll_base_step);
  for (const Part& p : parts) {
    const u32 e = entry_at(body, p.entry);
    if (gone(slot, p) || blasting(e)) continue;
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (state_of(slot, p) == 1) {
      // A released part no longer follows the core; it takes only the scroll step in y here, while
      // step_parts_1f620 moves it in x.
      wr(body_y, e, static_cast<u16>(rd(body_y, e) - step));
      charge(cost::alu_w_rd);
    } else {
      place_entry_at(body, p.entry, 0u - p.hang);
    }
  }
  if (left_view_tall(slot, body)) return;
  // A core already blasting takes no hit test, so the kill and its points come once.
  if (!blasting(body)) {
    const u8 hits = hit_test<V>(body, HitAward::paid, 0x1A, 5);
    if (hits != 0 && shot_down(body)) core_down<V>(slot, body, hits);
  }
  release_by_health(slot, body);
  for (const Part& p : parts)
    step_parts_1f620(slot, entry_at(body, p.entry), p.state.of(slot).address, p.effect.of(slot).address, 0);
  charge(cost::btst_a + cost::bcc_taken + cost::move_w_md);
  // Two frames with the picture, two with 0; draw_all skips entry 1 when the code is 0, so it
  // blinks.
  wr(body_sprite_code, entry_at(body, 1), (rd(frame_count) & 2) == 0 ? u16{0x5B20} : u16{0});
  const u16 ph = static_cast<u16>((rd(part_phase, slot) + 1) & 3);
  wr(part_phase, slot, ph);
  charge(cost::addq_w_d + cost::alu_w_md);
  const u16 code = rom_read16(rom_address<V>(part_codes) + 2 * ph);
  for (const Part& p : parts) {
    const u32 e = entry_at(body, p.entry);
    // Blasting parts keep the picture their script gave them.
    if (blasting(e)) continue;
    wr(body_sprite_code, e, code);
    charge(cost::move_w_rd);
  }
  if (!blasting(body)) fire<V>(slot, body);
  const u8 fast = step_anim_counters(slot);
  const auto& tables = program_tables<V>();
  const u32 e9 = entry_at(body, 9);
  // Replaces bits 2 and 3 of the attributes with the turn; a turn above 3 would spill into the
  // bits above.
  wr(body_attributes, e9, static_cast<u16>((rd(body_attributes, e9) & 0xFFF3) | (rd(anim_turn, slot) << 2)));
  wr(body_sprite_code, e9, tables.rom_01F9DA.word(fast));
  for (u32 k = 2; k <= 5; k++) wr(body_sprite_code, entry_at(body, k), tables.rom_01FA04.word(fast));
  charge(cost::alu_w_md + cost::shift_w_by(2) + cost::move_w_xr * 2 + cost::move_w_rd * 5);
  charge(cost::btst_a + cost::bcc_taken);
  // The map sprites come on odd frames only.
  if ((rd(frame_count) & 1) != 0) map_sprites<V>(slot, body);
  draw_all<V>(slot, body);
}
KV_US(large_enemy_update_1f620);
KV_JP(large_enemy_update_1f620);
