// Game program (US): the second loop's extra aimed bullets, a chance at each
// body-script step of a body far enough right and from the ships.
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u16 extra_bullet_min_x = 0x2C00;
constexpr u16 extra_bullet_min_distance = 0x2000;
constexpr u16 aimed_kind = 26;
constexpr u16 phase2_kind = 1;
constexpr u32 extra_bullet_points = 0x110;  // BCD

struct PhaseShot {
  u16 kind;
  u8 direction;
};

// The phase's kind and direction for an aim, and phase 2's advance of the counter.
PhaseShot phase_shot(u16 phase, u8 aim, u32 target, u16 step) {
  charge(cost::alu_w_rr * 3 + cost::bcc_taken * 3);
  switch (phase) {
    case 1: {
      const i8 s = static_cast<i8>(random_byte_3c98().value);
      charge(cost::jsr_a + cost::shift_w_by(1) + cost::alu_w_rr);
      return PhaseShot{aimed_kind, static_cast<u8>(aim + (s >> 1))};
    }
    case 2:
      wr(extra_bullet_counter, static_cast<u16>(rd(extra_bullet_counter) + step));
      charge(cost::alu_w_ar);
      return PhaseShot{phase2_kind, aim};
    case 3: {
      // Turned 6 steps by the sense of the target ship's sideways movement.
      const u8 movement = rd(ship_direction, target);
      charge(cost::move_w_dr + cost::btst_mr * 2 + cost::bcc_taken * 2);
      if ((movement & 0x80) == 0 && (movement & 0x10) != 0) {
        charge(cost::btst_mr + cost::bcc_taken + cost::addq_w_r);
        return PhaseShot{aimed_kind, static_cast<u8>((movement & 0x20) != 0 ? aim + 6 : aim - 6)};
      }
      return PhaseShot{aimed_kind, aim};
    }
    default:
      return PhaseShot{aimed_kind, aim};
  }
}

}  // namespace

template <int V>
void fire_loop2_extra_bullet(u32 body, u32 slot) {
  charge(cost::tst_w_a + cost::bcc_taken + cost::btst_a + cost::bcc_taken);
  if (rd(loop) == 0 || (rd(game_mode_flags) & stage_clear_active) != 0) {
    charge(cost::rts);
    return;
  }
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_x, body) < extra_bullet_min_x) {
    charge(cost::rts);
    return;
  }
  // With no ship in play the distance is 0x7FFF: the routine goes on.
  const NearestShip near = nearest_ship(body);
  charge(cost::bsr + cost::alu_w_rr + cost::bcc_taken);
  if (near.distance < extra_bullet_min_distance) {
    charge(cost::rts);
    return;
  }
  // Every second step: bit 0 of x as the toggle.
  const u8 x_low = rd(body_x_low, body);
  wr(body_x_low, body, static_cast<u8>(x_low ^ 1));
  charge(cost::bset_d + cost::bcc_taken);
  if ((x_low & 1) != 0) {
    charge(cost::rts);
    return;
  }
  const TargetShips ships = get_target_ship(slot);
  charge(cost::bsr + cost::bcc_taken);
  if (ships.flags.c) {
    charge(cost::rts);
    return;
  }
  const u32 target = ships.target;
  const u16 kept_rank = rd(bullet_rank);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, target),
                                              rd(ship_y, target));
  const u8 aimed = static_cast<u8>(aim.y1);
  const bool hidden_command = rd(started_in_loop_2) != 0;
  const u16 lost = target == p1_ship ? rd(p1_ship_lost) : rd(p2_ship_lost);
  charge(cost::move_w_ar + cost::move_w_dr * 4 + cost::jsr_a + cost::tst_w_a * 2 + cost::bcc_taken * 2);
  PhaseShot shot{aimed_kind, aimed};
  if (!hidden_command && lost != 0) {
    // A player who has lost a ship: plain aimed bullets without the rank.
    wr(bullet_rank, u16{0});
    charge(cost::clr_w_a);
  } else {
    const u8 r = static_cast<u8>(random_byte_3c98().value + 4);
    wr(bullet_rank, static_cast<u16>(rd(bullet_rank) + static_cast<i16>(static_cast<i8>(r))));
    charge(cost::jsr_a + cost::addq_w_r + cost::alu_w_rr + cost::alu_w_ar);
    u16 mask = 3;
    u16 step = 0;
    const u16 s = rd(stage);
    charge(cost::tst_w_a + cost::bcc_taken + cost::move_w_ar + cost::alu_w_rr * 2 + cost::bcc_taken * 2);
    if (hidden_command) {
      // Not set here: the register that carried the ship's x, as the aim left
      // it (the division's remainder; x + 0x1800 only when the points coincide).
      step = static_cast<u16>(aim.x2);
    } else if (s == 2) {
      step = 1;
    } else if (s < 2) {
      mask = s;
    }
    const u16 phase = static_cast<u16>((rd(extra_bullet_counter) + 1) & mask);
    wr(extra_bullet_counter, phase);
    charge(cost::move_w_ar + cost::addq_w_r + cost::alu_w_rr + cost::move_w_ra);
    shot = phase_shot(phase, aimed, target, step);
  }
  // Rounded to an even direction, odd ones upward (63 to 0).
  const u8 direction = static_cast<u8>((shot.direction + 1) & 0x3E);
  charge(cost::addq_w_r + cost::alu_w_ir + cost::move_l_dr + cost::bsr);
  spawn_enemy_bullet<V>(shot.kind, direction, mem_read32(body + body_x.offset), 0, 0, slot);
  wr(bullet_rank, kept_rank);
  charge(cost::move_w_ra + cost::tst_w_a + cost::bcc_taken);
  // Paid also when no bullet was made.
  if (rd(bomb_flags) == 0) {
    u32 points = extra_bullet_points;
    award_points_to_hitters(points, target == p1_ship ? hit_bits_p1 : hit_bits_p2);
    charge(cost::move_l_ir + cost::moveq + cost::jsr_a);
  }
  charge(cost::rts);
}
KV_US(fire_loop2_extra_bullet);
KV_JP(fire_loop2_extra_bullet);
