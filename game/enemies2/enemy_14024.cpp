// Game program (US): the enemy 0x14024. It comes in braking along direction
// 32, hovers while it fires stage + 1 aimed shots, turns to direction 0 the
// short way while it speeds up and leaves accelerating, with one more shot on
// the way out; one aimed shot comes 24 frames after its start whatever the
// phase. Sixteen sprite sectors and a shadow through the stage map.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

// Runs a phase machine over one slot and its body entry. Each frame the update deals with the
// blast script, the view, the opening shot and hits, then hands over to the routine picked by the
// phase offset, which moves or fires and draws last. The phases pass state on through the slot's
// words and the body's speed and direction, so each relies on what the one before left: a speed of
// zero, a shot count, then a turn target and step.
constexpr u32 template_13fd2 = 0x14008;
constexpr u32 phase_table = 0x140B8;  // longs: the phase routines' addresses
constexpr Field<u16> phase_offset{22};
constexpr Field<u16> shots_left{24};
// Shares its word with shots_left: this is the high byte and turn_step the low one, so the count
// is dead once the turn begins.
constexpr Field<u8> turn_target{24};
constexpr Field<u8> turn_step{25};
constexpr Field<u16> first_shot{38};
constexpr u8 normal_colour = 0x1A;
constexpr u8 hit_flash = 0x05;

// The offset counts bytes in a table of longs, hence 4 a phase. Braking, hovering and turning each
// advance it once, 0 to 4, 8 and 12; leaving never does, so it stays within the four routines.
void next_phase(u32 slot) {
  wr(phase_offset, slot, static_cast<u16>(rd(phase_offset, slot) + 4));
  // addq.w #4,22(a5)
  charge(cost::addq_w_d);
}

// An aimed shot of pattern 0 from the body, no parent.
template <int V>
void aimed_shot(u32 slot, u32 body, u8 direction) {
  charge(cost::moveq + cost::move_l_dr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, rd(body_position, body), 0, 0, slot);
}

// Every call also charges its cost, so callers ask only on the branch that needs the answer.
bool even_frame() {
  // btst #0,frame_count+1
  charge(cost::btst_a + cost::bcc_taken);
  return (rd(frame_count) & 1) == 0;
}

}  // namespace

template <int V>
void enemy_init_13fd2(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_13fd2));
  claim_token(body);
  set_word(phase_offset, slot, 0);
  set_word(shots_left, slot, 0);
  lower_by(body, 0, body_byte_31, static_cast<u8>(rd(bullet_rank) >> 1));
  place_object(slot, body);
  // Counted down by the update, not by a phase: the value is 1 on the 24th counted frame, which
  // fires, and then rests at 0.
  set_word(first_shot, slot, 24);
}
KV_US(enemy_init_13fd2);
KV_JP(enemy_init_13fd2);

template <int V>
void enemy_update_14024(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  if (left_view_with_token(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  const u16 timer = rd(first_shot, slot);
  if (timer != 0) {
    wr(first_shot, slot, static_cast<u16>(timer - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (timer == 1) aimed_shot<V>(slot, body, direction_to_ship<V>(slot, body));
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) return kill_with_token<V>(slot, body, hits, 0x90, 0x6233);
  charge(cost::tst_w_a + cost::bcc_taken);
  // While objects are frozen the body is still drawn and can still be hit, but no phase runs, so
  // movement, the fire timer and the phase stand still.
  if (rd(objects_frozen) != 0) return enemy_14024_draw<V>(slot, body);
  static constexpr PhaseRoutine phases[] = {
      {0x140C8, &enemy_14024_decelerate<V>},
      {0x14100, &enemy_14024_fire<V>},
      {0x14176, &enemy_14024_turn<V>},
      {0x141A8, &enemy_14024_leave<V>},
  };
  run_phase_routine<V>(slot, body, rom_address<V>(phase_table), rd(phase_offset, slot), phases);
}
KV_US(enemy_update_14024);
KV_JP(enemy_update_14024);

template <int V>
void gunship_decelerate(u32 slot, u32 body, EnemyStep draw) {
  // Movement takes the fixed direction 32 because the body's own direction is turned to face the
  // ship below.
  move_entry(body, rd(body_speed, body), 32);
  if (even_frame()) {
    const u8 speed = static_cast<u8>(rd(body_speed, body) - 1);
    wr(body_speed, body, speed);
    // subq.b #1,26(a0); bne
    charge(cost::addq_w_d + cost::bcc_taken);
    if (speed == 0) {
      // The hover tests the count before lowering it, so stage 2 gives rounds at 2, 1 and 0: three
      // in all.
      wr(shots_left, slot, rd(stage));
      charge(cost::move_w_md);
      next_phase(slot);
    }
  }
  wr(body_direction, body, direction_to_ship<V>(slot, body));
  charge(cost::move_w_rd);
  draw(slot, body);
}
KV_US(gunship_decelerate);
KV_JP(gunship_decelerate);

// The word must be cleared before the step is written, since the clear covers both bytes; it also
// leaves 0 as the turn's target. Direction 40 then steps up 24 times through 63 to 0, and
// direction 20 steps down 20 times.
void gunship_hover_ends(u32 slot, u32 body) {
  wr(shots_left, slot, u16{0});
  next_phase(slot);
  const bool up = rd(body_direction, body) > 31;
  wr(turn_step, slot, up ? u8{1} : u8{0xFF});
  // clr.w of the shots; move.b 27(a0); cmpi.b #31; bhi; move.b #1 or #$FF to the step
  charge(cost::clr_w_d + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken + cost::move_w_md);
}

template <int V>
void gunship_turn(u32 slot, u32 body, EnemyStep draw) {
  if (even_frame()) {
    wr(body_speed, body, static_cast<u8>(rd(body_speed, body) + 1));
    // A step of 0xFF acts as minus one, and the mask wraps the sum into 0 to 63: 63 plus 1 gives
    // 0.
    const u8 d = static_cast<u8>((rd(body_direction, body) + rd(turn_step, slot)) & 0x3F);
    wr(body_direction, body, d);
    // addq.b #1,26(a0); move.b 27(a0); add.b of the step byte, andi; the direction back;
    // cmp.b of the target byte
    charge(cost::addq_w_d + cost::move_w_dr + cost::alu_w_dr + cost::alu_w_mr + cost::move_w_rd +
           cost::alu_w_dr + cost::bcc_taken);
    if (d == rd(turn_target, slot)) next_phase(slot);
  }
  charge(cost::jsr_a);
  move_record_by_heading(body);
  draw(slot, body);
}
KV_US(gunship_turn);
KV_JP(gunship_turn);

template <int V>
void gunship_leave(u32 slot, u32 body, EnemyStep draw) {
  const u8 speed = static_cast<u8>(rd(body_speed, body) + 1);
  wr(body_speed, body, speed);
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  // Equality makes this a single shot as the speed passes 51. A turn of 20 steps from rest leaves
  // speed 20, so it falls on the 31st frame of this phase. The aim is not stored, so the heading
  // stays as it was.
  if (speed == 0x33) {
    charge(cost::jsr_a);
    if (!is_outside_fire_zone(body).flags.c) aimed_shot<V>(slot, body, direction_to_ship<V>(slot, body));
  }
  charge(cost::jsr_a);
  move_record_by_heading(body);
  draw(slot, body);
}
KV_US(gunship_leave);
KV_JP(gunship_leave);

template <int V>
void enemy_14024_decelerate(u32 slot, u32 body) {
  gunship_decelerate<V>(slot, body, &enemy_14024_draw<V>);
}
KV_US(enemy_14024_decelerate);
KV_JP(enemy_14024_decelerate);

template <int V>
void enemy_14024_fire(u32 slot, u32 body) {
  const u8 t = rd(fire_timer, body);
  wr(fire_timer, body, static_cast<u8>(t - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  // The old value is tested, so a timer of n lets n frames pass before the next round; the reload
  // replaces the wrapped 0xFF.
  if (t == 0) {
    reload_fire_timer(body);
    wr(body_direction, body, direction_to_ship<V>(slot, body));
    charge(cost::move_w_rd);
    if (may_fire_in_zone(slot, body)) aimed_shot<V>(slot, body, rd(body_direction, body));
    const u16 left = rd(shots_left, slot);
    // A round is used up even when the zone check holds back its shot, so the hover ends on time.
    wr(shots_left, slot, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) gunship_hover_ends(slot, body);
  }
  enemy_14024_draw<V>(slot, body);
}
KV_US(enemy_14024_fire);
KV_JP(enemy_14024_fire);

template <int V>
void enemy_14024_turn(u32 slot, u32 body) {
  gunship_turn<V>(slot, body, &enemy_14024_draw<V>);
}
KV_US(enemy_14024_turn);
KV_JP(enemy_14024_turn);

template <int V>
void enemy_14024_leave(u32 slot, u32 body) {
  gunship_leave<V>(slot, body, &enemy_14024_draw<V>);
}
KV_US(enemy_14024_leave);
KV_JP(enemy_14024_leave);

template <int V>
void enemy_14024_draw(u32, u32 body) {
  charge(cost::move_w_dr * 2 + cost::jsr_a);
  const DirectionSprite look = sprite_for_direction16<V>(rd(body_attributes_low, body), rd(body_direction, body));
  wr(body_attributes_low, body, look.attribute);
  // Body sprites lie two codes apart: a look code of 5 gives 0x30D2.
  wr(body_sprite_code, body, static_cast<u16>(2 * look.code + 0x30C8));
  charge(cost::move_w_rd + cost::alu_w_rr + cost::alu_w_mr + cost::move_w_rd);
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(body_token, body) & 0x8000) != 0) {
    claim_token(body);
  } else if (!even_frame()) {
    charge(cost::move_w_mr + cost::move_w_dr + cost::jsr_a);
    const DirectionSprite shadow = sprite_for_direction16<V>(0x20, rd(body_direction, body));
    // Two neighbouring look codes share one shadow: 4 and 5 both give 0x3419.
    const u16 code = static_cast<u16>((shadow.code >> 1) + 0x3417);
    // lsr #1; addi; the position and the size into their registers
    charge(cost::shift_w_by(1) + cost::alu_w_mr + cost::move_w_dr * 2 + cost::move_w_mr + cost::jsr_a);
    probe_stage_map<V>(rd(body_x, body), rd(body_y, body), static_cast<u16>(0x3F00 | shadow.attribute), code,
                       0x0101);
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
}
KV_US(enemy_14024_draw);
KV_JP(enemy_14024_draw);
