// Game program (US): the homing enemy 0x4084C, launched by another object. It
// flies its heading and turns one step toward its target ship every other
// frame for a limited number of steps; a hit that does not destroy it makes
// it charge straight at its target for 8 frames. Near a ship it bursts into
// three bullets without points; shot down it pays 10 points and throws three
// bullets at its target. Its own four-picture blast ends it; it never leaves
// by the view.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> charge_timer{24};  // slot: frames of the charge left
constexpr Field<u16> homing_steps{26};  // slot: one-step turns left
constexpr Field<u8> anim_timer{28};     // body: frames to the next picture
constexpr u8 anim_frames = 3;
constexpr u16 first_flying = 0x5A5A, past_flying = 0x5A5E;
constexpr u16 first_blast = 0x5A7E, past_blast = 0x5A82;
constexpr u8 flyer_colour = 0x36;
constexpr u8 flyer_flash = 0x29;
constexpr u16 blink_below = 0x20;
constexpr u16 burst_reach = 0xC00;
constexpr u8 charge_frames = 8;
constexpr u8 charge_speed = 0x20, after_charge_speed = 0x10;

// The picture one up every 3 frames; gives the new code when it stepped, else 0.
u16 step_picture(u32 body) {
  if (!countdown_ends(body, anim_timer)) return 0;
  wr(anim_timer, body, anim_frames);
  const u16 code = static_cast<u16>(rd(body_sprite_code, body) + 1);
  wr(body_sprite_code, body, code);
  charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
  return code;
}

// Three bullets of the pattern from the body, the first in the direction,
// the second 4 below and the third 4 above, each turned from the direction
// register that the spawner hands back.
template <int V>
void three_bullets(u32 slot, u32 body, u16 pattern, u16 direction) {
  const u32 position = rd(body_position, body);
  charge(cost::moveq + cost::move_l_dr + cost::moveq + cost::jsr_a);
  u16 d1 = spawn_enemy_bullet<V>(pattern, static_cast<u8>(direction), position, 0, 0, slot).d1;
  d1 = static_cast<u16>((d1 - 4) & 0x3F);
  charge(cost::addq_w_r + cost::alu_w_mr + cost::jsr_a);
  d1 = spawn_enemy_bullet<V>(pattern, static_cast<u8>(d1), position, 0, 0, slot).d1;
  d1 = static_cast<u16>((d1 + 8) & 0x3F);
  charge(cost::addq_w_r + cost::alu_w_mr + cost::jsr_a);
  spawn_enemy_bullet<V>(pattern, static_cast<u8>(d1), position, 0, 0, slot);
}

// The direction from the body to the target ship (get_target_ship's record).
template <int V>
u16 direction_to_target(u32 slot, u32 body) {
  charge(cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  return static_cast<u16>(direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, ships.target),
                                                      rd(ship_y, ships.target))
                              .y1);
}

// The blast's start: flags byte 0x81, the normal colour, the first blast picture.
void start_blast(u32 body) {
  wr(body_flags_high, body, u8{0x81});
  wr(body_attributes_high, body, flyer_colour);
  wr(body_sprite_code, body, first_blast);
  charge(cost::move_w_md * 2 + cost::move_w_md + cost::jsr_a);
  queue_draw_entry_b(body);
}

// The kill: 10 points, three bullets of pattern 0x14 at the target ship.
template <int V>
void kill_4084c(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x10);
  three_bullets<V>(slot, body, 0x14, direction_to_target<V>(slot, body));
  blast_sound<V>(0x6233);
  start_blast(body);
}

// The burst near a ship: no points, three bullets of pattern 9 away from the
// target ship.
template <int V>
void burst_4084c(u32 slot, u32 body) {
  const u16 away = static_cast<u16>((direction_to_target<V>(slot, body) + 0x20) & 0x3F);
  charge(cost::alu_w_mr * 2);
  three_bullets<V>(slot, body, 9, away);
  blast_sound<V>(0x6233);
  start_blast(body);
}

template <int V>
void steer(u32 slot, u32 body) {
  const u16 charging = rd(charge_timer, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (charging != 0) {
    charge(cost::jsr_a);
    aim_direction_at_target<V>(slot, body);
    wr(charge_timer, slot, static_cast<u16>(charging - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (charging == 1) {
      wr(body_speed, body, after_charge_speed);
      charge(cost::move_w_md);
    }
    return;
  }
  const u16 left = rd(homing_steps, slot);
  charge(cost::tst_w_d + cost::bcc_taken + cost::btst_a + cost::bcc_taken);
  if (left == 0 || (rd(frame_count) & 1) != 0) return;
  charge(cost::jsr_a);
  aim_body_at_target<V>(slot, body);
  wr(homing_steps, slot, static_cast<u16>(left - 1));
  charge(cost::addq_w_d);
}

}  // namespace

template <int V>
void enemy_update_4084c(u32 slot, u32 body) {
  charge(cost::btst_i + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    if (step_picture(body) == past_blast) {
      charge(cost::jmp_a);
      end_object(slot);
      return;
    }
    charge(cost::jsr_a);
    queue_draw_entry_b(body);
    return;
  }
  charge(cost::jsr_a);
  move_record_by_heading(body);
  end_blink(body, flyer_colour);
  const u8 hits = hit_test<V>(body, HitAward::none, flyer_flash, flyer_colour);
  if (hits == 0) {
    blink_low_health(body, blink_below);
  } else {
    wr(charge_timer, slot, u16{charge_frames});
    wr(body_speed, body, charge_speed);
    charge(cost::move_w_md * 2);
    if (shot_down(body)) return kill_4084c<V>(slot, body, hits);
  }
  if (step_picture(body) == past_flying) {
    wr(body_sprite_code, body, first_flying);
    charge(cost::move_w_md);
  }
  charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
  if (nearest_ship(body).distance < burst_reach) return burst_4084c<V>(slot, body);
  steer<V>(slot, body);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
}
KV_US(enemy_update_4084c);
KV_JP(enemy_update_4084c);
