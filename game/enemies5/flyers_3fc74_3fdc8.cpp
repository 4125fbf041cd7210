// Game program (US): two small flyers with a ground shadow, 200 points each.
// 0x3FC74 flies its heading and, for its first 960 frames, turns toward its
// target ship every frame and fires along its heading at a fixed bullet speed.
// 0x3FDC8 follows its motion script and draws a trailing picture behind it on
// two frames in four. Both end at the view's edge once they have been in view.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> seen_on_screen{24};  // 0x3FC74's slot: 1 once in view
constexpr Field<u16> homing_frames{26};   // 0x3FC74's slot: frames of steering and fire left
constexpr Field<u16> trail_seen{30};      // 0x3FDC8's entry 1: 1 once in view
constexpr u16 fixed_bullet_rank = 0x30;

// 0x3FC74's steering and fire while its homing frames last: one turn step, the
// heading's picture, and when the fire timer runs out a bullet of pattern 1
// along the heading at bullet_rank 0x30, the stage's value put back after it.
template <int V>
void home_and_fire(u32 slot, u32 body) {
  const u16 left = rd(homing_frames, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (left == 0) return;
  wr(homing_frames, slot, static_cast<u16>(left - 1));
  charge(cost::addq_w_d + cost::jsr_a);
  aim_body_at_target<V>(slot, body);
  charge(cost::move_w_dr + cost::lea_a + cost::jsr_a);
  set_sprite_by_direction(rd(body_direction, body), rom_address<V>(0x3FBF0), body);
  if (!countdown_ends(body, fire_timer)) return;
  reload_fire_timer(body);
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, fixed_bullet_rank);
  // move.w bullet_rank to a register; move.w #$30; the pattern, heading and position
  charge(cost::move_w_ar + cost::move_w_ma + cost::moveq + cost::move_w_dr + cost::move_l_dr + cost::moveq +
         cost::jsr_a);
  spawn_enemy_bullet<V>(1, rd(body_direction, body), rd(body_position, body), 0, 0, slot);
  restore_bullet_rank(kept);
}

// 0x3FDC8's trailing picture (entry 1): refreshed and drawn only when
// frame_count & 2 is 0, at entry 0's place plus the offset of its sector, y
// mirrored with the picture.
template <int V>
void draw_trail(u32 body) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 2) != 0) return;
  const u32 trail = entry_at(body, 1);
  wr(body_position, trail, rd(body_position, body));
  charge(cost::move_l_dr + cost::move_l_rd + cost::move_w_dr + cost::lea_a + cost::jsr_a);
  const u16 w = enemy_3fdc8_pattern_from_direction(rd(body_direction, trail), rom_address<V>(0x3FEE4), trail);
  const u32 record = rom_address<V>(0x3FEF6) + 2u * w;
  u16 dy = rom_read16(record + 2);
  charge(cost::lea_a + cost::alu_w_rr + cost::move_w_xr * 2 + cost::btst_d + cost::bcc_taken);
  if ((rd(body_attributes_low, trail) & attribute_vertical_flip) != 0) {
    dy = static_cast<u16>(-dy);
    charge(cost::alu_w_rr);
  }
  wr(body_x, trail, static_cast<u16>(rd(body_x, trail) + rom_read16(record)));
  wr(body_y, trail, static_cast<u16>(rd(body_y, trail) + dy));
  charge(cost::alu_w_rd * 2 + cost::jsr_a);
  queue_draw_entry_b(trail);
}

}  // namespace

template <int V>
void enemy_update_3fc74(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::jsr_a);
  move_record_by_heading(body);
  if (end_once_seen_out_of_view(slot, body, seen_on_screen, slot)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, 0x2B, 0x34);
  if (hits != 0 && shot_down(body)) return flyer_kill<V>(slot, body, hits, 0x200);
  home_and_fire<V>(slot, body);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  heading_shadow<V>(body);
}
KV_US(enemy_update_3fc74);
KV_JP(enemy_update_3fc74);

template <int V>
void enemy_update_3fdc8(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  const u32 trail = entry_at(body, 1);
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (end_once_seen_out_of_view(slot, body, trail_seen, trail)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, 0x04, 0x1B);
  if (hits != 0 && shot_down(body)) return flyer_kill<V>(slot, body, hits, 0x200);
  const u8 heading = rd(body_direction, body);
  wr(body_direction, trail, heading);
  charge(cost::move_w_dr + cost::move_w_rd + cost::lea_a + cost::jsr_a);
  enemy_3fdc8_pattern_from_direction(heading, rom_address<V>(0x3FED2), body);
  if (shadow_frame()) {
    u16 attribute = 0x3F30;
    charge(cost::move_w_mr + cost::btst_d + cost::bcc_taken);
    if ((rd(body_attributes_low, body) & attribute_vertical_flip) != 0) {
      attribute += 4;
      charge(cost::addq_w_r);
    }
    const u16 code = program_tables<V>().rom_03FF1A.word((heading >> 1) & 0x1F);
    // lsr.b #1; andi.w #$1F; add.w; the word
    charge(cost::shift_w_by(1) + cost::alu_w_mr + cost::alu_w_rr + cost::move_w_xr);
    drop_shadow<V>(body, attribute, code);
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  draw_trail<V>(body);
}
KV_US(enemy_update_3fdc8);
KV_JP(enemy_update_3fdc8);
