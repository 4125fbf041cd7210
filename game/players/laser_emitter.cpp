// The laser parts with fixed places: the emitter flash (kind 3) and glow
// (kind 4) at the laser's point, and the spark head (kind 5) that flies ahead
// throwing sparks until the beam is blocked.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// The glow's look by the ship's power: 14 bytes a power, the code, size,
// offsets, and the code cycle's end, restart and step.
constexpr u32 glow_looks = 0x02F1A2;

constexpr u16 first_flash_code = 0x262E;
constexpr u16 past_last_flash_code = 0x2676;
constexpr u16 spark_kind = 3;

void to_emitter_point(u32 part, bool player1) {
  const LaserSide s = laser_side(player1);
  wr(draw_position, part, rd(draw_position, s.laser));
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a + cost::move_l_dd);
}

// The head vanishes once the flare burns where the beam is blocked.
bool gone_at_impact(u32 part, const LaserSide& s) {
  charge(cost::tst_w_i + cost::bcc_taken);
  if ((rd(laser_part_flags, s.impact) & 0x8000) == 0) return false;
  wr(laser_part_flags, part, u16{0});
  charge(cost::clr_w_i + cost::rts);
  return true;
}

}  // namespace

void laser_part_kind3_update(u32 part, u16 n, u32) {
  to_emitter_point(part, rd(laser_script_player, part) != 0);
  wr(draw_x, part, static_cast<u16>(rd(draw_x, part) - 0x400));
  charge(cost::alu_w_md + cost::btst_a + cost::bcc_taken);
  // Shown on odd frames only, stepping through six codes.
  if ((rd(frame_count) & 1) == 0) {
    charge(cost::rts);
    return;
  }
  u16 code = static_cast<u16>(rd(draw_code, part) + 12);
  if (code == past_last_flash_code) code = first_flash_code;
  wr(draw_code, part, code);
  charge(cost::alu_w_ri + cost::alu_w_ir + cost::bcc_taken + cost::move_w_rd + cost::bsr);
  draw_laser_part(n, part);
  charge(cost::rts);
}

template <int V>
void laser_part_kind4_update(u32 part, u16 n, u32) {
  const bool player1 = rd(glow_player, part) != 0;
  to_emitter_point(part, player1);
  const u16 power = rd(ship_power, laser_side(player1).ship);
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(glow_power, part) != power) {
    // The look of the new power: code, size, offsets and the code cycle.
    wr(glow_power, part, power);
    const u32 look = rom_address<V>(glow_looks) + signed_word(static_cast<u16>(14 * power));
    const Field<u16> fields[] = {draw_code,     draw_size,         draw_offset_x, draw_offset_y,
                                 glow_end_code, glow_restart_code, glow_code_step};
    for (u32 k = 0; k < 7; k++) wr(fields[k], part, rom_read16(look + 2 * k));
    charge(cost::move_w_rd + cost::mulu + cost::lea_a + cost::move_w_id * 7);  // move.w (a1)+ to each field
  }
  u16 code = static_cast<u16>(rd(draw_code, part) + rd(glow_code_step, part));
  if (code == rd(glow_end_code, part)) code = rd(glow_restart_code, part);
  wr(draw_code, part, code);
  charge(cost::move_w_dr + cost::alu_w_dr + cost::alu_w_dr + cost::bcc_taken + cost::move_w_rd + cost::bsr);
  draw_laser_part(n, part);
  charge(cost::rts);
}
KV_US(laser_part_kind4_update);
KV_JP(laser_part_kind4_update);

template <int V>
void laser_part_kind5_update(u32 part, u16 n, u32) {
  const LaserSide s = laser_side(rd(laser_flier_player, part) != 0);
  wr(draw_x, part, static_cast<u16>(rd(draw_x, part) + 0x400 + rd(s.step_x)));
  wr(draw_y, part, rd(ship_y, s.ship));
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a * 4 + cost::move_w_ar + cost::alu_w_md + cost::alu_w_rd +
         cost::move_w_dd + cost::btst_d + cost::bcc_taken);
  if ((rd(laser_part_flags, part) & spark_phase_over) != 0) {
    // Past the spark phase it waits by the blocked beam's end for the flare.
    if (gone_at_impact(part, s)) return;
  } else {
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(laser_part_flags_low, part) & no_sparks) == 0) {
      const u16 kept = rd(head_second_damage, part);
      charge(cost::move_w_dr);
      const u8 directions[] = {0x18, 0x28};
      for (u8 d : directions) {
        wr(laser_spark_direction, part, d);
        charge(cost::move_w_md + cost::moveq * 2 + cost::jsr_a);
        spawn_laser_sparks<V>(1, n, part, spark_kind);
      }
      wr(head_second_damage, part, kept);
      charge(cost::move_w_rd);
    }
    charge(cost::bsr);
    if (is_beyond_far_edge(part)) {
      charge(cost::bcc_taken + cost::bsr);
      end_laser_part(part);
      charge(cost::rts);
      return;
    }
    charge(cost::bcc_not_taken + cost::btst_d + cost::bcc_taken);
    if ((rd(beam_flags, s.state) & beam_blocked_flag) != 0) {
      if (gone_at_impact(part, s)) return;
      wr(laser_part_flags, part, static_cast<u16>(rd(laser_part_flags, part) | spark_phase_over));
      charge(cost::bset_d);
    }
  }
  // The countdown's end switches to the second damage.
  const u8 count = rd(head_countdown, part);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (count != 0) {
    wr(head_countdown, part, static_cast<u8>(count - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (count == 1) {
      wr(laser_part_damage, part, rd(head_second_damage, part));
      charge(cost::move_w_dd);
    }
  }
  charge(cost::bsr);
  draw_laser_part(n, part);
  charge(cost::rts);
}
KV_US(laser_part_kind5_update);
KV_JP(laser_part_kind5_update);
