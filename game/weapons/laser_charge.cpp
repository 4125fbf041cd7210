// A player's laser between its input step and its units' placement: the shot
// held for 10 frames charges it, the units close in front of the ship (kind 0
// first stops its orbit at a side), join and play the join list, and the beam
// fires; the ship slows meanwhile. Releasing the shot stops it all and brings
// the units back, unless this ship's own bomb is going off.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u8 charge_frames = 10;

struct LaserSounds {
  u16 join;
  u16 beam;
};

// Player 1's join and beam sounds, and player 2's in the US program; the
// Japanese program gives player 2 player 1's.
template <int V>
LaserSounds sounds_of(u16 player) {
  charge(cost::tst_w_r + cost::bcc_taken);
  if constexpr (V == version_jp) return LaserSounds{0x0039, 0x0026};
  return player != 0 ? LaserSounds{0x0039, 0x0026} : LaserSounds{0x103B, 0x102D};
}

// slow_timer = 4 with byte +20 at 8 less 2 x kind.
void restart_slow_steps(u32 laser) {
  const u16 kind = rd(laser_kind, laser);
  wr(laser_slow_word, laser, u16{0x0804});
  wr(laser_slow_byte, laser, static_cast<u8>(rd(laser_slow_byte, laser) - 2 * kind));
  charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_rr + cost::alu_w_rd);
}

// The units head back to their rest directions 4 a frame; once there the
// laser is no longer charged and kind 0's orbit runs again.
void return_units(u32 laser) {
  const u32 unit2 = laser + laser_unit2;
  const u8 direction = rd(unit_direction, laser);
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (direction < rd(unit1_rest_direction, laser)) {
    wr(unit_direction, laser, static_cast<u8>(direction + 4));
    wr(unit_direction, unit2, static_cast<u8>(rd(unit_direction, unit2) - 4));
    charge(cost::addq_w_d * 2);
    return;
  }
  wr(laser_flags, laser, static_cast<u8>(rd(laser_flags, laser) & ~laser_charged));
  wr(unit_direction, laser, rd(unit1_rest_direction, laser));
  wr(unit_direction, unit2, rd(unit2_rest_direction, laser));
  wr(laser_flags, laser, static_cast<u8>(rd(laser_flags, laser) & ~(laser_aligning | laser_aligned)));
  charge(cost::bset_d * 3 + cost::move_w_dd * 2);
}

// The shot up while charged: everything the laser spawned stops, the ship's
// speed steps restart and the joined units take their own sprites again.
template <int V>
void release_laser(u16 player, u32 ship, u32 work, u32 laser) {
  wr(ship_burst_count, ship, u16{0});
  wr(ship_side_counts, ship, u16{0});
  charge(cost::clr_w_d * 2 + cost::alu_w_dr + cost::bcc_taken);
  if (rd(laser_kind, laser) == 1) {
    wr(steer_timers, work, u16{0x1919});
    wr(unit_angle, laser, u8{0});
    wr(unit_angle, laser + laser_unit2, u8{0});
    charge(cost::move_w_md + cost::clr_w_d * 2);
  }
  wr(charge_timer, laser, charge_frames);
  charge(cost::move_w_md + cost::tst_w_r + cost::bcc_taken + cost::jsr_a);
  if (player != 0) stop_p1_laser<V>();
  else stop_p2_laser<V>();
  restart_slow_steps(laser);
  wr(laser_word, laser, static_cast<u16>(rd(laser_word, laser) & ~laser_word_beam_bits));
  const u8 flags = rd(laser_flags, laser);
  wr(laser_flags, laser, static_cast<u8>(flags & ~laser_joined));
  charge(cost::alu_w_ri + cost::bset_d + cost::bcc_taken);
  if ((flags & laser_joined) != 0) {
    charge(cost::jsr_a);
    restore_laser_unit_sprites<V>(laser);
  }
  wr(laser_released, laser, u8{1});
  wr(ship_laser_on, ship, u8{0});
  charge(cost::move_w_md + cost::clr_w_d);
}

// The units have joined: the slow steps restart, the join list from its
// start, unit 1 as the joined sprite, the join sound, and the ship's trail
// at the ship.
template <int V>
void join_units(u16 player, u32 ship, u32 work, u32 laser) {
  wr(unit_direction, laser, u8{0});
  wr(unit_direction, laser + laser_unit2, u8{0});
  wr(laser_flags, laser, static_cast<u8>(rd(laser_flags, laser) | laser_joined));
  charge(cost::clr_w_d * 2 + cost::bset_d);
  restart_slow_steps(laser);
  const u16 kind = rd(laser_kind, laser);
  wr(join_list, laser, rom_read32(rom_address<V>(laser_join_lists) + 4u * kind));
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr + cost::move_l_rd + cost::jsr_a);
  laser_animation_step(work, laser);
  wr(draw_size, laser, u16{0x0202});
  wr(draw_offsets, laser, u32{0xFC00FC00});
  wr(ship_laser_on, ship, u8{1});
  charge(cost::move_w_md + cost::move_l_md + cost::move_w_md + cost::jsr_a);
  sound_request<V>(sounds_of<V>(player).join);
  const bool player1 = player != 0;
  const auto positions = player1 ? p1_trail_positions : p2_trail_positions;
  const auto codes = player1 ? p1_trail_codes : p2_trail_codes;
  const u32 position = rd(draw_position, ship);
  const u16 code = rd(ship_code, ship);
  charge(cost::lea_a * 2 + cost::move_l_dr + cost::move_w_dr + cost::moveq);
  for (u32 k = 0; k < positions.count; k++) {
    wr(positions[k], position);
    wr(codes[k], code);
    charge(cost::move_l_ri + cost::move_w_ri + cost::dbra(k, positions.count));
  }
}

// Charged: the units close in (kind 0 once its orbit stands at 16 or 48) and
// join; joined, the join list plays a step a frame and at its end the beam
// fires; the ship slows while joined.
template <int V>
void charged_step(u16 player, u32 ship, u32 work, u32 laser) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_state, laser) & laser_fires) != 0) {
    charge(cost::jsr_a);
    laser_level_down(ship, laser);
    return;
  }
  const u32 unit2 = laser + laser_unit2;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(unit_direction, laser) != 0) {
    charge(cost::tst_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
    if (rd(laser_kind, laser) == 0 && (rd(laser_flags, laser) & laser_aligned) == 0) {
      wr(laser_flags, laser, static_cast<u8>(rd(laser_flags, laser) | laser_aligning));
      const u8 angle = rd(unit_angle, laser);
      charge(cost::bset_d + cost::move_w_dr + cost::alu_w_rr * 2 + cost::bcc_taken * 2);
      if (angle != 16 && angle != 48) return;
      if (angle == 48) {
        // At 48 the units stand on the other side: their pictures mirrored.
        wr(draw_attribute_low, laser, static_cast<u8>(rd(draw_attribute_low, laser) ^ 0x04));
        wr(draw_attribute_low, unit2, static_cast<u8>(rd(draw_attribute_low, unit2) ^ 0x04));
        charge(cost::bset_d * 2);
      }
      wr(laser_flags, laser, static_cast<u8>((rd(laser_flags, laser) & ~laser_aligning) | laser_aligned));
      charge(cost::bset_d * 2);
    }
    wr(unit_direction, laser, static_cast<u8>(rd(unit_direction, laser) - 8));
    const u8 closing = static_cast<u8>(rd(unit_direction, unit2) + 8);
    wr(unit_direction, unit2, closing);
    charge(cost::addq_w_d * 2 + cost::alu_w_rr + cost::bcc_taken);
    if (closing < 64) return;
    join_units<V>(player, ship, work, laser);
    return;
  }
  charge(cost::jsr_a * 2);
  laser_level_down(ship, laser);
  if (!laser_animation_step(work, laser).c) return;
  wr(laser_state, laser, static_cast<u8>(rd(laser_state, laser) | laser_fires));
  charge(cost::bset_d + cost::jsr_a * 2);
  sound_request<V>(sounds_of<V>(player).beam);
  spawn_laser_head_parts<V>(player, ship, work, laser);
}

}  // namespace

template <int V>
void laser_charge_step(u16 player, u32 controls, u32 ship, u32 work, u32 laser) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(high_byte(RamWord{controls})) & controls_shot) != 0) {
    const u8 timer = rd(charge_timer, laser);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (timer != 0) {
      wr(charge_timer, laser, static_cast<u8>(timer - 1));
      charge(cost::addq_w_d + cost::bcc_taken);
      if (timer != 1) {
        return_units(laser);
        charge(cost::rts);
        return;
      }
      // Held for the tenth frame: charged.
      wr(laser_flags, laser, static_cast<u8>(rd(laser_flags, laser) | laser_charged));
      wr(laser_charge_word, laser, u16{0x0302});
      wr(laser_charge_byte, laser, u8{0});
      wr(laser_state, laser, static_cast<u8>(rd(laser_state, laser) & 0x8F));
      charge(cost::bset_d + cost::move_w_md + cost::clr_w_d + cost::alu_w_md);
    }
    charged_step<V>(player, ship, work, laser);
    charge(cost::rts);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(ship_flags, ship) & ship_pushed_back) != 0) {
    // This ship's bomb holds the release: the ship keeps slowing.
    charge(cost::jsr_a);
    laser_level_down(ship, laser);
    charge(cost::rts);
    return;
  }
  charge(cost::jsr_a);
  laser_level_up(ship);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_flags, laser) & laser_charged) == 0) {
    wr(charge_timer, laser, charge_frames);
    charge(cost::move_w_md + cost::rts);
    return;
  }
  release_laser<V>(player, ship, work, laser);
  return_units(laser);
  charge(cost::rts);
}
KV_US(laser_charge_step);
KV_JP(laser_charge_step);
