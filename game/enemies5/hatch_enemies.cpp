// Game program (US): the two hatch enemies of the fifth block, one body entry
// each. Both rest, open by sprite-code steps every 5 frames, fire until their
// firing period ends (body word +30 = 0x1000), close by the same steps and rest
// again; the firing step also runs on every closing step that does not finish
// the closing. 0x3C804 fires seven volleys of two bullets from its volley
// table without the rank's speed bonus and shows a damage list; 0x3CA5A fires
// two aimed shots, holds them while a ship is too near, and keeps one
// collision extent by its opening step and its mode byte. Neither ends at the
// view's edge before it has been in view once.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// ---- The cycle both run -------------------------------------------------------------

constexpr Field<u16> seen_flag{22};     // slot: 1 once the body has been in view
constexpr Field<u16> step_word{24};     // slot: the two bytes below as one word
constexpr Field<u8> hatch_closing{24};  // slot: 0 opening, 1 closing
constexpr Field<u8> step_count{25};     // slot: frames to the next sprite step
constexpr Field<u16> period_word{26};   // slot: volley offset (0x3C804), shots left (0x3CA5A)
constexpr Field<u8> rest_count{28};     // body: frames of rest left
constexpr Field<u8> rest_reload{29};    // body: the rest after each closing
constexpr Field<u8> fire_count{30};     // body: frames to the next volley or shot
constexpr Field<u8> firing{31};         // body: 0 opening or closing, else firing
constexpr Field<u16> fire_word{30};     // body: the two bytes above as one word
constexpr u8 step_frames = 5;
constexpr u8 hatch_colour = 0x30;
constexpr u8 hatch_flash = 0x2F;

// The end of a firing period: closing next, the period word back at its
// start, and body word +30 = 0x1000 (the countdown 16, firing 0).
void end_firing_period(u32 slot, u32 body, u16 period_start) {
  wr(hatch_closing, slot, u8{1});
  wr(period_word, slot, period_start);
  wr(fire_word, body, u16{0x1000});
  // move.b #1; move.w #imm; move.w #$1000
  charge(cost::move_w_md * 3);
}

// The cycle of both over the type's steps, codes, shot and extent step.
constexpr HatchSteps hatch_steps(u16 step, u16 closed, u16 open, void (*shot)(u32, u32),
                                 void (*on_step)(u32, u16)) {
  return {rest_count, rest_reload, firing, fire_count, step_count, hatch_closing, true, step_frames,
          step, closed, open, shot, on_step};
}

// The frame's head for both: the blast, the motion, the leave test once seen,
// the blink's end and the hit test with the low-health blink. Gives the hits
// of a destroying frame (0 otherwise); over when the frame is done.
struct HatchHead {
  bool over;
  u8 kill_hits;
};
template <int V>
HatchHead hatch_head(u32 slot, u32 body, u16 blink_below) {
  if (blast_script_plays<V>(slot, body)) return {true, 0};
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (end_once_seen_out_of_view(slot, body, seen_flag, slot)) return {true, 0};
  end_blink(body, hatch_colour);
  const u8 hits = hit_test<V>(body, HitAward::paid, hatch_flash, hatch_colour);
  if (hits == 0) {
    blink_low_health(body, blink_below);
    return {false, 0};
  }
  return {false, shot_down(body) ? hits : u8{0}};
}

// ---- 0x3C804 ----------------------------------------------------------------------------

constexpr u16 volley_start = 78;  // the table's last entry, used first
constexpr u16 volley_step = 6;
constexpr u8 volley_frames = 4;

// The volley due: outside the x band the period ends at once; else two
// bullets of pattern 0 from the table's entries at the offset and the one
// before, at bullet_rank 0, and the period's end after the fourteenth.
template <int V>
void volley_shot(u32 slot, u32 body) {
  charge(cost::jsr_a);
  if (is_outside_fire_zone_x(body).flags.c) {
    charge(cost::bcc_taken);
    return end_firing_period(slot, body, volley_start);
  }
  wr(fire_count, body, volley_frames);
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{0});
  // move.b #4; move.w bullet_rank to a register; clr.w bullet_rank
  charge(cost::bcc_not_taken + cost::move_w_md + cost::move_w_ar + cost::clr_w_a);
  const u32 table = rom_address<V>(0x3C9AC);
  for (u32 i = 0; i < 2; i++) {
    const u16 k = rd(period_word, slot);
    const u16 direction = rom_read16(table + 4 + k);
    const u32 start = rd(body_position, body) + rom_read32(table + k);
    // the offset into a register; the direction word; the position long plus the table's long
    charge(cost::move_w_dr + cost::move_w_xr + cost::move_l_dr + cost::alu_l_rr + cost::move_l_xr +
           cost::moveq + cost::jsr_a);
    spawn_enemy_bullet<V>(0, static_cast<u8>(direction), start, 0, 0, slot);
    wr(period_word, slot, static_cast<u16>(k - volley_step));
    charge(cost::addq_w_d + cost::dbra(i, 2));
  }
  restore_bullet_rank(kept);
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(period_word, slot) & 0x8000) != 0) end_firing_period(slot, body, volley_start);
}

template <int V>
constexpr HatchSteps volley_cycle = hatch_steps(10, 0x736B, 0x73B1, &volley_shot<V>, nullptr);

// ---- 0x3CA5A ----------------------------------------------------------------------------

constexpr Field<u32> muzzle_point{28};  // slot: the last shot's muzzle, x in the high word
constexpr Field<u16> muzzle_x{28};
constexpr Field<u16> muzzle_y{30};
constexpr Field<u8> muzzle_x_high{28};
constexpr Field<u16> extent_offset{32};  // slot: byte offset into the extent table, 0-8
constexpr Field<u16> extent_down{20};    // body: the collision extent toward +y
constexpr Field<u16> extent_up{22};      // body: the collision extent toward -y
constexpr u16 shots_per_period = 2;
constexpr u8 shot_frames = 12;

void step_extent(u32 slot, u16 change) {
  wr(extent_offset, slot, static_cast<u16>(rd(extent_offset, slot) + change));
  charge(cost::addq_w_d);
}

// The shot due: tried again next frame while outside the fire zone or while a
// ship is nearer than the stage's limit; else an aimed bullet of pattern 0
// from the muzzle 0x40 left of the centre, 0x140 below it (above it while
// mirrored), and the period's end after the second.
template <int V>
void aimed_shot(u32 slot, u32 body) {
  wr(fire_count, body, u8{1});
  charge(cost::move_w_md);
  if (!may_fire_in_zone(slot, body)) return;
  wr(fire_count, body, shot_frames);
  const u16 x = static_cast<u16>(rd(body_x, body) - 0x40);
  const bool mirrored = rd(object_mode, slot) != 0;
  const u16 y = static_cast<u16>(rd(body_y, body) + (mirrored ? -0x140 : 0x140));
  wr(muzzle_x, slot, x);
  wr(muzzle_y, slot, y);
  // move.b #12; x less 0x40; the mode byte's test; y plus or less 0x140; both words stored
  charge(cost::move_w_md + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::tst_w_d + cost::bcc_taken +
         cost::move_w_rd * 2 + cost::jsr_a);
  const u16 direction = direction_to_target_ship<V>(x, y, slot).direction;
  charge(cost::move_l_dr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(0, static_cast<u8>(direction), rd(muzzle_point, slot), 0, 0, slot);
  const u16 left = static_cast<u16>(rd(period_word, slot) - 1);
  wr(period_word, slot, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  end_firing_period(slot, body, shots_per_period);
  // The byte of the muzzle word that the period's end writes over; the next
  // shot writes the whole word again.
  wr(muzzle_x_high, slot, u8{0x10});
  charge(cost::move_w_md);
}

template <int V>
constexpr HatchSteps aimed_cycle = hatch_steps(4, 0x73BB, 0x73CB, &aimed_shot<V>, &step_extent);

// The collision extent of this opening step, on the side the mode byte picks.
template <int V>
void update_extent(u32 slot, u32 body) {
  const u32 at = rom_address<V>(0x3CBFE) + rd(extent_offset, slot);
  const u16 e = rom_read16(at);
  charge(cost::lea_a + cost::move_w_dr + cost::move_w_xr + cost::tst_w_d + cost::bcc_taken + cost::move_w_rd);
  wr(rd(object_mode, slot) != 0 ? extent_down : extent_up, body, e);
}

}  // namespace

template <int V>
void large_enemy_init_3c7b0(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x3C7D6));
  set_word(seen_flag, slot, 0);
  set_word(step_word, slot, step_frames);
  set_word(period_word, slot, volley_start);
  place_object(slot, body);
}
KV_US(large_enemy_init_3c7b0);
KV_JP(large_enemy_init_3c7b0);

template <int V>
void large_enemy_update_3c804(u32 slot, u32 body) {
  const HatchHead head = hatch_head<V>(slot, body, 750);
  if (head.over) return;
  if (head.kill_hits != 0) return group_kill<V>(slot, body, head.kill_hits, 0x6200, hatch_colour);
  charge(cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  run_hatch_steps(slot, body, volley_cycle<V>);
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(large_enemy_update_3c804);
KV_JP(large_enemy_update_3c804);

template <int V>
void enemy_init_3ca02(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x3CA3E));
  set_word(seen_flag, slot, 0);
  set_word(step_word, slot, 4);
  set_word(period_word, slot, shots_per_period);
  set_word(extent_offset, slot, 0);
  set_word(object_word_36, slot, 0);
  place_object(slot, body);
  // The first motion step may set the mode byte, which flips the picture once.
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(object_mode, slot) != 0) {
    wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) + 4));
    charge(cost::addq_w_d);
  }
}
KV_US(enemy_init_3ca02);
KV_JP(enemy_init_3ca02);

template <int V>
void enemy_update_3ca5a(u32 slot, u32 body) {
  const HatchHead head = hatch_head<V>(slot, body, 100);
  if (head.over) return;
  if (head.kill_hits != 0) return kill<V>(slot, body, head.kill_hits, 0x320, 0x6234, 0);
  run_hatch_steps(slot, body, aimed_cycle<V>);
  update_extent<V>(slot, body);
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(enemy_update_3ca5a);
KV_JP(enemy_update_3ca5a);
