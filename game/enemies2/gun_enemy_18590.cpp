// Game program (US): the gun enemy 0x18590. It enters along direction 32,
// brakes while its course turns toward the ship, backs off for 57 frames and
// charges along its course with rising speed; its gun always points at the
// ship and fires from the muzzle of its sector.
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// While no blast plays and objects are not frozen, an update runs one of four phase routines
// picked by the phase word, and each of them ends in one shared step for leaving view, hits,
// firing and animation. Two directions are kept apart: the body's direction byte is where the gun
// points, the course byte is where the enemy travels. The phases share one countdown word,
// reloaded whenever it runs out, and the speed left by one phase is the starting speed of the
// next. The last phase repeats until the object ends.
constexpr u32 stage_colours = 0x18546;  // a word a stage: the colour, the hit mask
constexpr u32 phase_table = 0x185B0;    // the phase routines' addresses by slot word +24

constexpr Field<u16> countdown{22};
constexpr Field<u16> phase{24};
constexpr Field<u16> word_32{32};
constexpr Field<u16> word_34{34};
constexpr Field<u8> early_shot{34};
constexpr Field<u16> word_36{36};
constexpr Field<u16> colours{40};
// These two bytes are the high and low halves of the colours word, so the single word write at
// init sets both.
constexpr Field<u8> normal_colour{40};
constexpr Field<u8> hit_flash{41};
constexpr Field<u16> word_48{48};
constexpr Field<u16> no_points{54};  // set only by the third block's variants
// The course: the second entry's direction byte, 59 bytes past the first entry.
constexpr Field<u8> course{59};

// A countdown runs out when a 0 is counted down.
bool ran_out(u32 slot) {
  // A count of n lasts n + 1 calls: from 4, four calls return false and the fifth true. The word
  // has then wrapped to 0xFFFF, so the caller must reload it at once.
  const u16 w = rd(countdown, slot);
  wr(countdown, slot, static_cast<u16>(w - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  return w == 0;
}

void next_phase(u32 slot, u16 frames) {
  // Phases only step up by one. The fourth routine never calls this, which keeps the phase word
  // within 0 to 3.
  wr(phase, slot, static_cast<u16>(rd(phase, slot) + 1));
  wr(countdown, slot, frames);
  charge(cost::addq_w_d + cost::move_w_md);
}

}  // namespace

// Adds one frame for each 0x200 of vertical distance to the target ship, above or below. A
// difference of 0xEC00 is negative, becomes 0x1400 and adds 10. It adds to the countdown, so that
// must be set beforehand.
void add_ship_height_steps(u32 slot, u32 body) {
  charge(cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  const u16 dy = static_cast<u16>(rd(ship_y, ships.target) - rd(body_y, body));
  const u16 magnitude = (dy & 0x8000) != 0 ? static_cast<u16>(-dy) : dy;
  wr(countdown, slot, static_cast<u16>(rd(countdown, slot) + (magnitude >> 9)));
  // move.w of the ship's y; sub.w 8(a0); bpl; neg; lsr #9; add.w to the countdown word
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken + cost::alu_w_rr + cost::alu_w_rd);
  charge(cost::shift_w_by(9));
}

template <int V>
void gun_enemy_init_184a4(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(gun_enemy_18590_template));
  claim_token(body);
  place_object(slot, body);
  set_word(word_36, slot, 0x0658);
  set_word(countdown, slot, 0);
  set_word(phase, slot, 0);
  set_word(word_48, slot, 0);
  set_word(gun_enemy_word_50, slot, 0);
  set_word(word_32, slot, 0);
  set_word(word_34, slot, 0);
  set_word(no_points, slot, 0);
  // The base of the entry time: with 10 height steps added it is 11, and the entry phase lasts 12
  // calls.
  set_word(countdown, slot, 1);
  add_ship_height_steps(slot, body);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(stage) != 0) {
    charge(cost::jsr_a);
    const RandomByte r = random_byte_3c98();
    charge(cost::bcc_taken);
    // Past stage value 0, random bytes of 0x80 and above start with the fire timer at zero.
    if ((r.value & 0x80) != 0) {
      wr(fire_timer, body, u8{0});
      wr(early_shot, slot, u8{1});
      charge(cost::clr_w_d + cost::move_w_md);
    }
  }
  wr(colours, slot, rom_read16(rom_address<V>(stage_colours) + 2u * rd(stage)));
  // the stage, add.w; move.w (a0,d0.w) into the slot; cmpi.w #1 of the stage
  charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_xd);
  charge(cost::cmpi_w_a + cost::bcc_taken);
  if (rd(stage) == 1) {
    charge(cost::tst_w_a + cost::bcc_taken);
    if (rd(large_enemy_count) != 0) {
      charge(cost::jmp_a);
      end_object(slot);
    }
  }
}
KV_US(gun_enemy_init_184a4);
KV_JP(gun_enemy_init_184a4);

template <int V>
void gun_enemy_18590_enter(u32 slot, u32 body) {
  move_entry(body, rd(body_speed, body), 32);
  charge(cost::jsr_a);
  aim_body_at_target<V>(slot, body);
  if (ran_out(slot)) {
    next_phase(slot, 4);
    // The next phase turns the course step by step, so it has to start from the direction just
    // travelled.
    wr(course, body, u8{32});
    charge(cost::move_w_md);
  }
  gun_enemy_step_18590<V>(slot, body);
}
KV_US(gun_enemy_18590_enter);
KV_JP(gun_enemy_18590_enter);

template <int V>
void gun_enemy_18590_brake(u32 slot, u32 body) {
  // The move along the course through the direction byte, which keeps its value.
  const u8 gun = rd(body_direction, body);
  // move_by_heading takes its direction from the body, so the course is lent to that byte for the
  // call and the gun direction put back after it.
  wr(body_direction, body, rd(course, body));
  u32 d0 = 0, d1 = 0;
  Flags flags{};
  charge(cost::move_w_dr + cost::move_w_dd + cost::jsr_a);
  move_by_heading(body, d0, d1, flags);
  wr(body_direction, body, gun);
  charge(cost::move_w_rd);
  if (ran_out(slot)) {
    // The turn also works on the direction byte: the course goes in, is turned toward the ship and
    // is saved again before the gun takes the full aim. Between these steps the gun direction
    // stays as it was.
    wr(body_direction, body, rd(course, body));
    charge(cost::move_w_dd);
    const u8 t = direction_to_ship<V>(slot, body);
    charge(cost::jsr_a);
    turn_toward_target(body, t);
    wr(course, body, rd(body_direction, body));
    wr(body_direction, body, t);
    // From here a turn and a slowdown come every third call; the first came after five.
    wr(countdown, slot, u16{2});
    charge(cost::move_w_dd + cost::move_w_rd + cost::move_w_md);
    const u8 speed = static_cast<u8>(rd(body_speed, body) - 1);
    wr(body_speed, body, speed);
    charge(cost::addq_w_d + cost::bcc_taken);
    // This replaces the count of 2 just written. Speed must be above 0 when braking starts, as the
    // test for 0 follows the subtraction.
    if (speed == 0) next_phase(slot, 56);
  }
  gun_enemy_step_18590<V>(slot, body);
}
KV_US(gun_enemy_18590_brake);
KV_JP(gun_enemy_18590_brake);

template <int V>
void gun_enemy_18590_back_off(u32 slot, u32 body) {
  if (ran_out(slot)) {
    // From 56, the first 56 calls back away and the 57th comes here, where the move still has the
    // speed of 0 left by braking.
    next_phase(slot, 4);
    charge(cost::bra);
    return gun_enemy_18590_move<V>(slot, body);
  }
  const u8 t = direction_to_ship<V>(slot, body);
  wr(body_direction, body, t);
  charge(cost::move_w_rd + cost::alu_w_mr * 2);
  // Directions run 0 to 63, so adding 32 gives the opposite one: 40 becomes 72, masked to 8. The
  // step of 1 is passed directly and leaves the stored speed alone for the charge.
  move_entry(body, 1, static_cast<u8>((t + 32) & 63));
  gun_enemy_step_18590<V>(slot, body);
}
KV_US(gun_enemy_18590_back_off);
KV_JP(gun_enemy_18590_back_off);

template <int V>
void gun_enemy_18590_charge(u32 slot, u32 body) {
  charge(cost::jsr_a);
  aim_body_at_target<V>(slot, body);
  if (ran_out(slot)) {
    // Speed rises on the fifth call of the charge and then on every fourth. The course is no
    // longer turned, only the gun.
    wr(countdown, slot, u16{3});
    wr(body_speed, body, static_cast<u8>(rd(body_speed, body) + 1));
    charge(cost::move_w_md + cost::addq_w_d);
  }
  gun_enemy_18590_move<V>(slot, body);
}
KV_US(gun_enemy_18590_charge);
KV_JP(gun_enemy_18590_charge);

template <int V>
void gun_enemy_18590_move(u32 slot, u32 body) {
  move_entry(body, rd(body_speed, body), rd(course, body));
  gun_enemy_step_18590<V>(slot, body);
}
KV_US(gun_enemy_18590_move);
KV_JP(gun_enemy_18590_move);

template <int V>
void gun_enemy_step_18590(u32 slot, u32 body) {
  if (left_view_with_token(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  // A nonzero word makes hits sound only, passes no hit bits to the kill award and changes the
  // bullet's first argument from 0 to 11.
  const bool paid = rd(no_points, slot) == 0;
  const u8 hits = hit_test<V>(body, paid ? HitAward::paid : HitAward::sound_only, entry_colour(slot, hit_flash),
                              entry_colour(slot, normal_colour), ColourSource::registers);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(paid ? hits : u8{0}, 0x130);
    return_token(body);
    // The direction byte held the gun's aim until now; the blast takes over with the direction of
    // travel instead.
    wr(body_direction, body, rd(course, body));
    // move.b 59(a0),27(a0)
    charge(cost::move_w_dd);
    blast_sound<V>(0x6233);
    return blast_object<V>(slot, body, 0);
  }
  if (shot_due(body)) {
    charge(cost::jsr_a);
    // Carry set means outside the zone; the fire timer is then not reloaded here.
    if (!is_outside_fire_zone(body).flags.c) {
      reload_fire_timer(body);
      const u8 direction = direction_to_ship<V>(slot, body);
      const u32 start = muzzle_start(body, program_tables<V>().rom_01880A, sector_of(body));
      charge(cost::moveq + cost::tst_w_d + cost::bcc_taken + cost::jsr_a);
      spawn_enemy_bullet<V>(paid ? 0 : 11, direction, start, 0, 0, slot);
    }
  }
  charge(cost::jsr_a);
  enemy_part_animate_187f0<V>(body);
}
KV_US(gun_enemy_step_18590);
KV_JP(gun_enemy_step_18590);

template <int V>
const PhaseRoutine* gun_enemy_18590_phases() {
  // Rows follow the phase values 0 to 3, and each address must agree with the entry in the phase
  // table.
  static constexpr PhaseRoutine phases[gun_enemy_18590_phase_count] = {
      {0x185C0, &gun_enemy_18590_enter<V>},
      {0x185F0, &gun_enemy_18590_brake<V>},
      {0x18648, &gun_enemy_18590_back_off<V>},
      {0x18676, &gun_enemy_18590_charge<V>},
  };
  return phases;
}
KV_US(gun_enemy_18590_phases);
KV_JP(gun_enemy_18590_phases);

template <int V>
void gun_enemy_update_18590(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::tst_w_a + cost::bcc_taken);
  // Frozen objects skip movement, countdown and phase changes but can still be hit, fire and
  // animate.
  if (rd(objects_frozen) != 0) return gun_enemy_step_18590<V>(slot, body);
  // add.w twice: the phase x 4 (its move.w from +24 goes with the dispatch)
  const u16 d0 = static_cast<u16>(rd(phase, slot) * 4);
  // Table entries are four-byte addresses, so phase 2 gives offset 8.
  charge(cost::alu_w_rr * 2);
  run_phase_routine<V>(slot, body, rom_address<V>(phase_table), d0, gun_enemy_18590_phases<V>(),
                       gun_enemy_18590_phase_count);
}
KV_US(gun_enemy_update_18590);
KV_JP(gun_enemy_update_18590);
