// Game program (US): the turning shooter 0x1CF9E. It flies its placement's
// motion script until a step holds it, then its own heading, turning toward
// its target ship for a limited time; it fires single aimed bullets and is
// drawn by its folded direction, with a second sprite beside it on even frames
// and a map sprite on odd ones.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> turning_left{36};
constexpr Field<u16> flight_phase{48};  // 0 on the script, 0x00FF on its own heading
constexpr u16 turning_frames = 0x0658;
constexpr u8 shooter_colour = 0x30;
constexpr u8 shooter_flash = 0x2F;

// Phase 1: the own heading, and a turn toward the target every interval + 1
// frames (entry 1's bytes +30/+31) while turning time is left.
template <int V>
void fly_own_heading(u32 slot, u32 body) {
  charge(cost::jsr_a);
  move_record_by_heading(body);
  const u16 left = rd(turning_left, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (left == 0) return;
  wr(turning_left, slot, static_cast<u16>(left - 1));
  charge(cost::addq_w_d);
  const u32 tail = entry_at(body, 1);
  if (!count_was_zero(tail, fire_timer)) return;
  reload_fire_timer(tail);
  charge(cost::jsr_a);
  aim_body_at_target<V>(slot, body);
}

template <int V>
void aimed_shot(u32 slot, u32 body) {
  if (!count_was_zero(body, fire_timer)) return;
  reload_fire_timer(body);
  charge(cost::jsr_a);
  if (is_outside_fire_zone(body).flags.c) return;
  const u8 direction = direction_to_ship<V>(slot, body);
  const u8 s = sector_of(body);
  const u32 start = rd(body_position, body) + program_tables<V>().rom_01D138.lng(s >> 2);
  charge(cost::lea_a + cost::move_l_xr + cost::alu_l_rr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, start, 0, 0, slot);
}

template <int V>
void draw_shooter(u32 body) {
  const u32 tail = entry_at(body, 1);
  u8 head_low = static_cast<u8>(rd(body_attributes_low, body) & ~attribute_vertical_flip);
  u8 tail_low = static_cast<u8>(rd(body_attributes_low, tail) & ~attribute_flips);
  const u8 unfolded = sector_of(body);
  u8 h = unfolded;
  charge(cost::bset_d * 3 + cost::alu_w_mr + cost::bcc_taken);
  if (h >= 33) {
    head_low |= attribute_vertical_flip;
    tail_low |= attribute_vertical_flip;
    h = static_cast<u8>(64 - h);
    charge(cost::bset_d * 2 + cost::alu_w_rr * 2);
  }
  wr(body_attributes_low, body, head_low);
  wr(body_attributes_low, tail, tail_low);
  // the word at byte offset h / 2 of each table (h is a multiple of 4)
  const u32 k = h >> 2;
  const auto& tables = program_tables<V>();
  wr(body_sprite_code, body, tables.rom_01D178.word(k));
  wr(body_sprite_code, tail, tables.rom_01D19C.word(k));
  charge(cost::shift_w_by(1) + cost::lea_a * 2 + cost::move_w_xr * 2 + cost::move_w_rd * 2 + cost::jsr_a);
  queue_draw_entry_b(body);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(frame_count) & 1) != 0) {
    const u16 attribute = static_cast<u16>(0x3F20 + (rd(body_attributes_low, body) & attribute_vertical_flip));
    // the attribute, the code, x, y and the size into their registers
    charge(cost::move_w_dr + cost::move_w_mr + cost::alu_w_mr + cost::move_w_xr + cost::move_w_dr * 2 + cost::jsr_a);
    probe_stage_map<V>(rd(body_x, body), rd(body_y, body), attribute, tables.rom_01D18A.word(k), 0x0101);
    return;
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (h > 16) {
    wr(body_attributes_low, tail, static_cast<u8>(rd(body_attributes_low, tail) | attribute_horizontal_flip));
    charge(cost::bset_d);
  }
  const u32 record = rom_address<V>(0x1D1AE) + unfolded;
  wr(body_x, tail, static_cast<u16>(rd(body_x, body) + rom_read16(record)));
  wr(body_y, tail, static_cast<u16>(rd(body_y, body) + rom_read16(record + 2)));
  charge(cost::lea_a + cost::move_w_dr * 2 + cost::alu_w_ir * 2 + cost::move_w_rd * 2 + cost::jsr_a);
  queue_draw_entry_b(tail);
}

}  // namespace

template <int V>
void enemy_init_1cf3e(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1CF66));
  set_word(turning_left, slot, turning_frames);
  set_word(flight_phase, slot, 0);
  charge(cost::move_w_ar);
  lower_by(body, 0, body_byte_31, rd(rank_effective));
  place_object(slot, body);
}
KV_US(enemy_init_1cf3e);
KV_JP(enemy_init_1cf3e);

template <int V>
void enemy_update_1cf9e(u32 slot, u32 body) {
  if (blast_script_continues<V>(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(flight_phase, slot) == 0) {
    charge(cost::jsr_a);
    run_motion_script(slot, body);
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(object_run_flags, slot) & object_motion_holding) != 0) set_word(flight_phase, slot, 0x00FF);
  } else {
    fly_own_heading<V>(slot, body);
  }
  charge(cost::jsr_a);
  const Flags out = is_off_screen_near(body);
  charge(cost::bcc_taken);
  if (out.c) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, shooter_flash, shooter_colour);
  if (hits != 0 && shot_down(body)) return kill<V>(slot, body, hits, 0x130, 0x6233, 0);
  aimed_shot<V>(slot, body);
  draw_shooter<V>(body);
}
KV_US(enemy_update_1cf9e);
KV_JP(enemy_update_1cf9e);
