// The joined units' beam: its origin, length and end in the player's beam
// state, the head part put out when the beam runs free again, and one beam
// part a frame into the player's laser parts, which task 57 flies and draws.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u32 head_entry = 20;      // the head part's place among the player's parts
constexpr u32 beam_part_entries = 23;  // entries 0-22 take the beam parts

// The kind's table by power: the long at the kind's pointer + 4 x power.
template <int V>
u32 by_kind_and_power(u32 table, u16 kind, u16 power) {
  charge(cost::move_w_dr * 2 + cost::shift_w_by(2) * 2 + cost::move_l_ar + cost::move_l_mr);
  return mem_read32(rom_read32(rom_address<V>(table) + 4u * kind) + 4u * power);
}

// The head part from its template into entry 20 at unit 1; true when a part
// had ended before it came, so that a beam part follows in the same frame.
template <int V>
bool put_head_part(u16 player, u32 ship, u32 laser, u32 state, u32 head) {
  const u32 h = by_kind_and_power<V>(beam_head_templates, rd(laser_kind, laser), rd(ship_power, ship));
  const u16 back_off = mem_read16(h + 4);
  wr(laser_part_flags, head, u16{0x8005});
  wr(as<u32>(draw_attribute.of(head)), mem_read32(h));
  const u16 x = static_cast<u16>(rd(draw_x, laser) - back_off);
  wr(draw_x, head, x);
  wr(draw_y, head, rd(draw_y, laser));
  wr(as<u32>(draw_size.of(head)), mem_read32(h + 6));
  wr(as<u32>(draw_offset_y.of(head)), mem_read32(h + 10));
  wr(laser_part_extent_nx, head, mem_read16(h + 14));
  wr(as<u32>(laser_part_extent_py.of(head)), mem_read32(h + 16));
  wr(as<u32>(laser_part_damage.of(head)), mem_read32(h + 20));  // and head_second_damage
  charge(cost::move_w_md + cost::move_l_dr * 2 + cost::move_w_dr + cost::alu_w_dr + cost::move_w_rd +
         cost::move_l_dr * 4 + cost::move_w_dd);
  // Far enough out, the head starts in its second form.
  charge(cost::alu_w_ir + cost::bcc_taken);
  if (x >= 0x1400) {
    wr(head_countdown, head, u8{0});
    wr(laser_part_damage, head, rd(head_second_damage, head));
    charge(cost::clr_w_d + cost::move_w_dd);
  } else {
    wr(head_countdown, head, u8{5});
    charge(cost::move_w_md);
  }
  wr(laser_flier_player, head, static_cast<u8>(player));
  wr(spark_attribute, head, rd(draw_attribute, ship));
  charge(cost::move_w_rd + cost::move_w_dd);

  const u8 low = rd(beam_flags_low, state);
  wr(beam_flags_low, state, static_cast<u8>(low | 0x01));
  charge(cost::bset_d + cost::bcc_taken);
  if ((low & 0x01) == 0) return false;
  // A part had ended already: the head stands at the beam's end.
  wr(laser_part_flags_low, head, static_cast<u8>(rd(laser_part_flags_low, head) | no_sparks));
  wr(laser_part_damage, head, rd(head_second_damage, head));
  wr(head_countdown, head, u8{0});
  wr(draw_x, head, static_cast<u16>(rd(beam_end_x, state) - back_off + 0x200));
  charge(cost::bset_d + cost::move_w_dd + cost::clr_w_d + cost::move_w_dr + cost::alu_w_rr * 2 + cost::move_w_rd);
  return true;
}

// One beam part into the first free entry of 0-22, its code stepped.
template <int V>
void put_beam_part(u16 player, u32 ship, u32 work, u32 laser, u32 pool) {
  const u16 kind = rd(laser_kind, laser);
  const u16 power = rd(ship_power, ship);
  const u32 t = by_kind_and_power<V>(beam_part_templates, kind, power);
  const u32 steps = rom_read32(rom_address<V>(beam_part_steps) + 4u * kind) + 4u * power;
  charge(cost::move_l_xr + cost::lea_d + cost::moveq);
  u32 part = 0;
  for (u32 k = 0; k < beam_part_entries; k++) {
    const u32 e = pool + k * laser_part_pool.size;
    charge(cost::tst_w_i + cost::bcc_taken);
    if ((rd(laser_part_flags, e) & 0x8000) == 0) {
      part = e;
      break;
    }
    charge(cost::lea_d + cost::dbra(k, beam_part_entries));
  }
  if (part == 0) {
    charge(cost::rts);
    return;
  }
  const u16 step = rd(beam_part_step, work);
  wr(laser_part_flags, part, mem_read16(t));
  wr(draw_attribute, part, mem_read16(t + 2));
  wr(draw_code, part, static_cast<u16>(mem_read16(t + 4) + step));
  const RamWord ship_dx = player != 0 ? p1_ship_step_x : p2_ship_step_x;
  wr(draw_x, part, static_cast<u16>(rd(draw_x, laser) - rd(ship_dx)));
  wr(draw_y, part, rd(draw_y, laser));
  const u32 words = draw_size.of(part).address;  // +10 to +29
  for (u32 o = 0; o < 20; o += 2) ram_write16(words + o, mem_read16(t + 6 + o));
  wr(flier_power_offset, part, static_cast<u8>(power * 4));
  wr(laser_flier_player, part, static_cast<u8>(player));
  wr(flier_code_step, part, step);
  // the flags from (a1), the attribute from 2(a1); the y copied; ten copies into (a0)+
  charge(cost::move_w_id + cost::move_w_dd + cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd + cost::move_w_dr +
         cost::alu_w_ar + cost::move_w_rd + cost::move_w_dd + cost::move_w_dp * 10 + cost::shift_w_by(2) +
         cost::move_w_rd * 3);
  u16 next = static_cast<u16>(step + mem_read16(steps + 2));
  if (next == mem_read16(steps)) next = 0;
  wr(beam_part_step, work, next);
  charge(cost::alu_w_dr + cost::alu_w_ir + cost::bcc_taken + cost::move_w_rd + cost::rts);
}

}  // namespace

template <int V>
void update_laser_beam(u16 player, u32 ship, u32 work, u32 laser) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_flags, laser) & laser_beam_on) == 0) {
    charge(cost::rts);
    return;
  }
  const bool player1 = player != 0;
  const u32 state = player1 ? p1_laser_state : p2_laser_state;
  const u32 effect = player1 ? p1_laser_impact : p2_laser_impact;
  const u32 pool = laser_part_pool.at(player1 ? 0 : laser_parts_per_player);
  wr(beam_origin_x, state, static_cast<u16>(rd(ship_x, ship) + 0x800));
  wr(beam_origin_y, state, rd(ship_y, ship));
  charge(cost::lea_a * 3 + cost::move_w_dr + cost::alu_w_mr + cost::move_w_rd + cost::move_w_dd);

  charge(cost::btst_d + cost::bcc_taken);
  const bool hitting = (rd(beam_flags, state) & beam_blocked_flag) != 0;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hitting || rd(beam_ended, state) != 0) {
    // The beam stands at its end; the head comes again once it runs free.
    if (hitting) {
      wr(beam_ended, state, u16{0});
      charge(cost::clr_w_d);
    }
    wr(laser_state, laser, static_cast<u8>(rd(laser_state, laser) & ~laser_head_out));
    const u16 end = rd(beam_hit_x, state);
    wr(player1 ? p1_beam_end_x : p2_beam_end_x, end);
    wr(beam_end_x, state, end);
    const u16 origin = rd(beam_origin_x, state);
    // The end less the origin (0 for an end at the origin), 1 for an end below it.
    wr(beam_length, state, end >= origin ? static_cast<u16>(end - origin) : u16{1});
    charge(cost::bset_d + cost::move_w_dr + cost::move_w_ra + cost::move_w_rd + cost::alu_w_dr + cost::bcc_taken +
           cost::move_w_rd);
    put_beam_part<V>(player, ship, work, laser, pool);
    charge(cost::rts);
    return;
  }

  // Runs free: it grows, and its head part comes out.
  wr(beam_length, state, static_cast<u16>(rd(beam_length, state) + 0x400));
  charge(cost::alu_w_md + cost::tst_w_d + cost::bcc_taken);
  const u16 delay = rd(impact_linger, effect);
  bool head_due = true;
  if (delay != 0) {
    wr(impact_linger, effect, static_cast<u16>(delay - 1));
    head_due = delay == 1;
    charge(cost::addq_w_d + cost::bcc_taken);
  }
  if (head_due) {
    const u8 s = rd(laser_state, laser);
    wr(laser_state, laser, static_cast<u8>(s | laser_head_out));
    charge(cost::bset_d + cost::bcc_taken);
    if ((s & laser_head_out) == 0 &&
        !put_head_part<V>(player, ship, laser, state, pool + head_entry * laser_part_pool.size)) {
      charge(cost::rts);
      return;
    }
  }
  put_beam_part<V>(player, ship, work, laser, pool);
  charge(cost::rts);
}
KV_US(update_laser_beam);
KV_JP(update_laser_beam);
