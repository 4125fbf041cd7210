// The laser in the collision pass: the spark head and the emitter flash hurt
// the bodies they touch, and the beam hurts the bodies in its box, stopping at
// the nearest one that blocks it, so that the laser routine can cut it there.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u16 part_tested = 0x1000;   // cleared at each test of a part in use
constexpr u16 weapon_x_limit = 0x5000;
constexpr Field<u16> body_extent_behind{18};  // toward -x

constexpr RamRecords first_pool{body_pool_a, body_pool_a_entries, body_entry_size};
constexpr RamRecords second_pool{body_pool_b, body_pool_b_entries, body_entry_size};

// In use, not destroyed, hittable and on this side of the weapons' limit;
// charged as pass `pass` of a walk of `passes` bodies.
bool body_open(u32 body, u32 pass, u32 passes) {
  const u16 flags = rd(body_flags, body);
  // cmpi.w #$5000 with the body's x
  charge(walk_pass(pass, passes) + cost::tst_w_d + cost::bcc_taken + cost::btst_mr + cost::cmpi_w_d + cost::bcc_taken);
  return (flags & body_in_use) != 0 && (rd(body_health, body) & 0x8000) == 0 && (flags & body_hittable) != 0 &&
         rd(body_x, body) < weapon_x_limit;
}

void mark_body(u32 body, u16 mark) {
  wr(body_flags, body, static_cast<u16>(rd(body_flags, body) | mark));
  charge(cost::alu_w_ri);
}

// Health less the damage; true when it went below 0.
bool hurt_body(u32 body, u16 damage) {
  const u16 left = static_cast<u16>(rd(body_health, body) - damage);
  wr(body_health, body, left);
  charge(cost::alu_w_rd + cost::bcc_taken);
  return (left & 0x8000) != 0;
}

// One part against the 150 bodies; the flash passes body_pool_a's shielded ones.
void part_against_bodies(u32 part, bool flash, u16 mark, bool both_players) {
  charge(cost::tst_w_i + cost::bcc_taken);
  if ((rd(laser_part_flags, part) & 0x8000) == 0) return;
  wr(laser_part_flags, part, static_cast<u16>(rd(laser_part_flags, part) & ~part_tested));
  // bclr #4,(a0); cmpi.w #$5000 with the part's x
  charge(cost::bset_i + cost::cmpi_w_d + cost::bcc_taken);
  if (rd(draw_x, part) >= weapon_x_limit) return;
  const HitBox box = hit_box(part, weapon_hit_bias);
  const u32 bodies = body_pool_a_entries + body_pool_b_entries;
  for (u32 i = 0; i < bodies; i++) {
    const u32 body = body_pool_a + i * body_entry_size;
    if (!body_open(body, i, bodies)) continue;
    if (!boxes_touch(box, hit_box(body, weapon_hit_bias))) continue;
    charge(cost::alu_w_ir + cost::bcc_taken);
    if (flash && i < body_pool_a_entries && (rd(body_flags, body) & body_shielded) != 0) continue;
    u16 damage = rd(laser_part_damage, part);
    charge(cost::move_w_dr + cost::tst_w_a + cost::bcc_taken);
    if (both_players) {
      damage = static_cast<u16>(damage - (damage >> 1));
      charge(cost::move_rr + cost::shift_w_by(1) + cost::alu_w_rr);
    }
    mark_body(body, mark);
    hurt_body(body, damage);
  }
}

struct BeamPass {
  u32 state;
  u16 mark;
  u16 damage;
  HitBox box;  // its right edge falls to each new stop
};

void beam_against_pool(BeamPass& b, const RamRecords& pool, bool shielded_pass) {
  for (u32 i = 0; i < pool.count; i++) {
    const u32 body = pool.at(i);
    if (!body_open(body, i, pool.count)) continue;
    charge(cost::btst_mr + cost::bcc_taken);
    if (shielded_pass && (rd(body_flags, body) & body_shielded) != 0) continue;
    if (!boxes_touch(b.box, hit_box(body, weapon_hit_bias))) continue;
    mark_body(body, b.mark);
    charge(cost::tst_w_d + cost::bcc_taken + cost::btst_mr + cost::bcc_taken);
    if (rd(beam_pierce_mode, b.state) == 0 && (rd(body_flags, body) & body_silent_hit) != 0) {
      if (hurt_body(body, b.damage)) {
        wr(beam_flags, b.state, static_cast<u16>(rd(beam_flags, b.state) | beam_destroyed_flag));
        charge(cost::bset_i);
      }
      continue;
    }
    const u16 extent = rd(body_extent_behind, body);
    const u16 near = static_cast<u16>(rd(body_x, body) - extent);
    charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::alu_w_dr + cost::bcc_taken);
    if (near >= rd(beam_hit_x, b.state)) continue;
    // The nearest blocker so far: the beam stops at its near edge.
    wr(beam_flags, b.state, static_cast<u16>(rd(beam_flags, b.state) | beam_blocked_flag | 0x0001));
    wr(beam_ended, b.state, u16{0});
    u16 stop = near;
    const u16 origin = rd(beam_origin_x, b.state);
    // ori.w #$1001,(a2)
    charge(cost::alu_w_mi + cost::clr_w_d + cost::move_rr + cost::alu_w_dr + cost::bcc_taken);
    if (stop < origin) {
      stop = static_cast<u16>(origin + 0x400);
      charge(cost::move_w_dr + cost::alu_w_mr);  // addi.w #$400
    }
    wr(beam_blocker_extent, b.state, extent);
    wr(beam_hit_x, b.state, stop);
    charge(cost::move_w_rd * 2);
    const bool destroyed = hurt_body(body, b.damage);
    b.box.right = static_cast<u16>(near + weapon_hit_bias);
    charge(cost::move_rr + cost::alu_w_mr);  // addi.w #$1000
    if (destroyed) {
      wr(beam_flags, b.state, static_cast<u16>(rd(beam_flags, b.state) | beam_destroyed_flag));
      charge(cost::bset_i);
    }
  }
}

bool player1_under_test() {
  charge(cost::cmpi_w_a + cost::bcc_taken);
  return rd(hit_test_ship_bits) == player1_mark;
}

}  // namespace

void laser_parts_hit_test(u32) {
  const u16 mark = rd(hit_test_ship_bits);
  const u32 parts = laser_side(player1_under_test()).parts;
  const bool both_players = rd(players_out) == 0;
  charge(cost::lea_a + cost::move_w_ar);
  part_against_bodies(parts + spark_head_entry * laser_part_pool.size, false, mark, both_players);
  part_against_bodies(parts + emitter_flash_entry * laser_part_pool.size, true, mark, both_players);
  charge(cost::rts);
}

void laser_beam_hit_test(u32) {
  const u32 state = laser_side(player1_under_test()).state;
  const u16 flags = rd(beam_flags, state);
  charge(cost::lea_a + cost::tst_w_i + cost::bcc_taken);
  if ((flags & beam_on_flag) == 0) {
    charge(cost::rts);
    return;
  }
  // A beam just switched on is armed now and hits from the player's next test.
  wr(beam_flags, state, static_cast<u16>(flags | beam_armed_flag));
  charge(cost::bset_i + cost::bcc_taken);  // bset #1,(a0)
  if ((flags & beam_armed_flag) == 0) {
    charge(cost::rts);
    return;
  }
  wr(beam_flags, state, static_cast<u16>(rd(beam_flags, state) & ~beam_blocked_flag));
  wr(beam_hit_x, state, beam_no_stop_x);
  u16 damage = rd(beam_damage, state);
  // bclr #4,(a0)
  charge(cost::bset_i + cost::move_w_md + cost::move_w_dr + cost::tst_w_a + cost::bcc_taken);
  if (rd(players_out) == 0) {
    damage = static_cast<u16>(damage - (damage >> 2));
    charge(cost::move_rr + cost::shift_w_by(2) + cost::alu_w_rr);
  }
  const u16 left = static_cast<u16>(rd(beam_origin_x, state) + weapon_hit_bias);
  const u16 y = rd(beam_origin_y, state);
  BeamPass b{state, rd(hit_test_ship_bits), damage,
             HitBox{static_cast<u16>(left + rd(beam_length, state)), left,
                    static_cast<u16>(y + rd(beam_extent_py, state) + weapon_hit_bias),
                    static_cast<u16>(y - rd(beam_extent_ny, state) + weapon_hit_bias)}};
  // the reads, the extents added from the record and the bias added with addi.w #$1000
  charge(cost::move_w_dr * 4 + cost::alu_w_mr * 2 + cost::alu_w_dr * 3 + cost::move_w_ar);
  beam_against_pool(b, first_pool, true);
  beam_against_pool(b, second_pool, false);
  charge(cost::rts);
}
