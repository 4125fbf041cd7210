// Game program (US): the large two-pod gun enemy 0x16B90. A main body with two
// pods whose losses count against its one health, a centre piece stepping
// through a ten-state cycle (a stream of seven aimed bullets on entering state
// 4) and two side pieces that slide out, after which the pods take turns with
// bursts of six spread shots. Damage effects at three health levels and a blink
// below the last; 4,500 points.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/random.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> cycle_state{24};
constexpr Field<u16> state_timer{26};
constexpr Field<u16> side_travel{28};
constexpr Field<u16> pod_picture_timer{30};
constexpr Field<u16> pod_burst{34};
constexpr Field<u8> pod_flags{47};  // bit 0 the side pieces out; bit 1 pod 1 fires the burst
constexpr Field<u8> stream_direction{28};
constexpr Field<u8> stream_left{29};
constexpr Field<u8> pod_countdown{30};
constexpr Field<u8> pod_interval{31};

constexpr u8 normal_colour = 0x2E;
constexpr u8 hit_flash = 0x31;
constexpr u16 side_out = 0x400;
constexpr u32 damage_offsets[3] = {0x00000800, 0xFFBFF680, 0xFB3FFEC0};
constexpr DamageThresholds damage_levels{0x3C00, 0x2800, 0x1400, damage_offsets};

u32 e(u32 body, u32 k) { return entry_at(body, k); }

// A pod's health as a damage sensor: its term (health - 0x7FFF) of the sum.
u16 sensor_term(u32 pod) {
  charge(cost::move_w_dr + cost::alu_w_mr + cost::alu_w_rr);
  return static_cast<u16>(rd(body_health, pod) - sensor_rest);
}

// The pods' loss into the main body's health, both sensors left at 1 (not at
// their rest value), so that every later hit frame gives the body 4 back
// beyond the pods' new damage.
void transfer_pod_damage(u32 body) {
  u16 health = rd(body_health, body);
  health = static_cast<u16>(health + sensor_term(e(body, 1)));
  health = static_cast<u16>(health + sensor_term(e(body, 2)));
  wr(body_health, body, health);
  wr(body_health, e(body, 1), u16{1});
  wr(body_health, e(body, 2), u16{1});
  charge(cost::move_w_rd + cost::move_w_md * 2);
}

template <int V>
void pod_remains(u32 pod, u16 y_move, u16 code) {
  wr(body_x, pod, static_cast<u16>(rd(body_x, pod) + 0x180));
  wr(body_y, pod, static_cast<u16>(rd(body_y, pod) + y_move));
  charge(cost::alu_w_md + cost::alu_w_rd);
  leave_wreck<V>(pod, GroundWreck{0x2E20, code, 0x0405, 0xF800, 0xF600}, 4);
  charge(cost::moveq + cost::jsr_a);
  alloc_pool30<V>(1, pod, 0, 0, 0);
}

template <int V>
void part_blast(u32 slot, u32 part) {
  wr(body_attributes_high, part, normal_colour);
  charge(cost::move_w_md);
  burst_and_blast<V>(slot, part);
}

template <int V>
void destroyed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x4500);
  blast_sound<V>(0xA25C);
  charge(cost::moveq + cost::jsr_a);
  alloc_pool30<V>(1, body, 0, 0, 0);
  pod_remains<V>(e(body, 1), 0xFE00, 0x0EF0);
  pod_remains<V>(e(body, 2), 0x0200, 0x0F04);
  wr(body_attributes_high, body, normal_colour);
  for (u32 n = 0; n < 4; n++) {
    charge(cost::jsr_a + cost::dbra(n, 4));
    spawn_debris_burst<V>(body);
  }
  part_blast<V>(slot, body);
  part_blast<V>(slot, e(body, 1));
  part_blast<V>(slot, e(body, 2));
}

// The hit step over the three hittable entries; true when the enemy was destroyed.
template <int V>
bool hits_and_damage(u32 slot, u32 body) {
  u8 hits = 0;
  for (u32 k = 0; k < 3; k++) hits = static_cast<u8>(hits | rd(body_flags_high, e(body, k)));
  hits &= hit_bits_mask;
  charge(cost::move_w_dr * 3 + cost::alu_w_rr * 2 + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    wr(body_attributes_high, body, normal_colour);
    charge(cost::move_w_md);
    blink_low_health(body, 0x1400);
    return false;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  for (u32 k = 0; k < 3; k++) wr(body_flags_high, e(body, k), static_cast<u8>(rd(body_flags_high, e(body, k)) & ~hit_bits_mask));
  charge(cost::alu_w_md * 3);
  end_blink(body, normal_colour);
  wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ hit_flash));
  charge(cost::alu_w_md);
  transfer_pod_damage(body);
  show_damage<V>(slot, body, damage_levels);
  if (!shot_down(body)) return false;
  destroyed<V>(slot, body, hits);
  return true;
}

// The state cycle and the main body's stream: the stream's bullets hold the
// state timer; a state's end steps to the next, from 0 to 9 only inside the
// fire zone.
template <int V>
void state_cycle(u32 slot, u32 body) {
  charge(cost::cmpi_w_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  if (rd(cycle_state, slot) == 4 && rd(stream_left, body) != 0) {
    const u8 left = static_cast<u8>(rd(stream_left, body) - 1);
    wr(stream_left, body, left);
    charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    if ((left & 3) == 0) {
      charge(cost::moveq + cost::move_w_dr + cost::move_l_dr + cost::alu_l_mr + cost::moveq + cost::jsr_a);
      spawn_enemy_bullet<V>(1, rd(stream_direction, body), rd(body_position, body) - 0x00C00000u, 0, 0, slot);
      wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
      charge(cost::alu_w_md);
    }
    return;
  }
  if (!count_was_zero(slot, state_timer)) return;
  u16 state = rd(cycle_state, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (state == 0) {
    state = inside_fire_zone(body) ? 9 : 0;
  } else {
    state = static_cast<u16>(state - 1);
    charge(cost::addq_w_r);
  }
  wr(cycle_state, slot, state);
  wr(body_sprite_code, e(body, 3), rom_read16(rom_address<V>(0x16E0A) + 2 * state));
  wr(state_timer, slot, rom_read16(rom_address<V>(0x16DF6) + 2 * state));
  charge(cost::move_w_rd + cost::alu_w_rr + cost::lea_a * 2 + cost::move_w_xd * 2 + cost::alu_w_mr + cost::bcc_taken);
  if (state != 4) return;
  charge(cost::jsr_a);
  const u32 ship = get_target_ship(slot).target;
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(body_x, ship), rd(body_y, ship));
  wr(stream_direction, body, static_cast<u8>(aim.y1));
  wr(stream_left, body, u8{28});
  charge(cost::move_w_rd + cost::move_w_md);
}

// The pods' turn: the aim of the pod whose turn comes, then a burst of 24 frames.
template <int V>
void pod_aim(u32 slot, u32 body) {
  if (!shot_due(body, pod_countdown)) return;
  wr(pod_countdown, body, u8{0});
  charge(cost::clr_w_d);
  if (!may_fire_in_zone(slot, body)) return;
  reload_fire_timer(body, pod_countdown, pod_interval);
  const u8 before = rd(pod_flags, slot);
  wr(pod_flags, slot, static_cast<u8>(before ^ 2));
  charge(cost::alu_w_md + cost::btst_d + cost::bcc_taken);
  // Both pods aim from the main body's y: pod 1 from 0xA00 above it, pod 2
  // from 0x9C0 below it.
  const bool pod_1 = (before & 2) == 0;
  const u16 x = static_cast<u16>(rd(body_x, body) + 0x580);
  const u16 y = static_cast<u16>(rd(body_y, body) + (pod_1 ? 0xF600 : 0x09C0));
  charge(cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::jsr_a);
  const u16 direction = direction_to_target_ship<V>(x, y, slot).direction;
  wr(body_direction, e(body, pod_1 ? 1 : 2), static_cast<u8>(direction));
  wr(pod_burst, slot, u16{24});
  charge(cost::move_w_rd + cost::move_w_md);
}

template <int V>
void pod_burst_shot(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  const u16 left = rd(pod_burst, slot);
  if (left == 0) return;
  const u16 n = static_cast<u16>(left - 1);
  wr(pod_burst, slot, n);
  charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
  if ((n & 3) != 0) return;
  const bool pod_1 = (rd(pod_flags, slot) & 2) != 0;
  const u32 pod = e(body, pod_1 ? 1 : 2);
  const u32 muzzles = rom_address<V>(pod_1 ? 0x16FFA : 0x17012);
  const u8 spread = program_tables<V>().rom_016F64.byte(n >> 2);
  const u8 direction = static_cast<u8>(rd(body_direction, pod) + spread);
  charge(cost::btst_d + cost::bcc_taken + cost::lea_a * 2 + cost::move_w_xr + cost::move_w_dr + cost::alu_w_rr +
         cost::move_l_xr + cost::alu_l_rr + cost::moveq * 2 + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, rd(body_position, body) + rom_read32(muzzles + n), 0, 0, slot);
}

// The pieces around the main body, its colour (flash and blink) on every
// piece, then the sprites.
void draw(u32 slot, u32 body) {
  const u16 x = rd(body_x, body), y = rd(body_y, body);
  const u16 side_x = static_cast<u16>(x + rd(side_travel, slot));
  constexpr struct {
    u8 k;
    u16 dx, dy;
  } places[] = {{1, 0xFC00, 0xF800}, {2, 0xFC00, 0x0800}, {3, 0, 0}};
  for (const auto& p : places) {
    wr(body_x, e(body, p.k), static_cast<u16>(x + p.dx));
    wr(body_y, e(body, p.k), static_cast<u16>(y + p.dy));
  }
  for (u32 k : {4u, 5u}) {
    wr(body_x, e(body, k), side_x);
    wr(body_y, e(body, k), y);
  }
  const u8 colour = rd(body_attributes_high, body);
  for (u32 k = 1; k <= 5; k++) wr(body_attributes_high, e(body, k), colour);
  charge(cost::move_w_dr * 2 + cost::move_w_rd * 10 + cost::alu_w_rr * 4 + cost::move_w_rd * 5);
  for (u32 k : {4u, 5u, 1u, 2u, 0u, 3u}) {
    charge(cost::lea_d + cost::jsr_a);
    emit_sprite(e(body, k));
  }
}

}  // namespace

template <int V>
void large_enemy_update_16b90(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return blast_parts_frame<V>(slot, body, 3, false);
  move_keeping_step(slot, body);
  if (left_view_tall(slot, body)) return;
  if (hits_and_damage<V>(slot, body)) return;
  if (!start_delay_runs(slot)) {
    state_cycle<V>(slot, body);
    if (moved_this_frame(slot) && count_was_zero(slot, pod_picture_timer)) {
      wr(pod_picture_timer, slot, u16{4});
      wr(body_sprite_code, e(body, 1), static_cast<u16>(rd(body_sprite_code, e(body, 1)) ^ 0xF4));
      wr(body_sprite_code, e(body, 2), static_cast<u16>(rd(body_sprite_code, e(body, 2)) ^ 0x34));
      charge(cost::move_w_md + cost::alu_w_md * 2);
    }
    bool pods_work = true;
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(pod_flags, slot) & 1) == 0) {
      charge(cost::cmpi_w_d + cost::bcc_taken);
      if (rd(side_travel, slot) != side_out) {
        wr(side_travel, slot, static_cast<u16>(rd(side_travel, slot) + 8));
        charge(cost::addq_w_d);
        pods_work = false;
      } else {
        wr(pod_flags, slot, static_cast<u8>(rd(pod_flags, slot) | 1));
        charge(cost::bset_d);
      }
    }
    if (pods_work) {
      pod_aim<V>(slot, body);
      pod_burst_shot<V>(slot, body);
    }
  }
  draw(slot, body);
}
KV_US(large_enemy_update_16b90);
KV_JP(large_enemy_update_16b90);
