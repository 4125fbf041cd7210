// The players' laser records once a frame: a record's set-up from its kind's
// tables, its reset while the ship is down, the units' deployment out of a ship
// that has entered play, kind 1's steering, and the units' placement and
// drawing around the ship.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// What the two players' passes differ in.
struct LaserPlayer {
  u16 player;  // the value the helpers are handed: 1 player 1, 0 player 2
  u32 laser;
  u32 ship;
  u32 controls;
  u32 work;    // the work area's offset in the task's slot, then its address
  u32 effect;  // the laser impact record
};

constexpr LaserPlayer p1_cells{1, p1_laser, p1_ship, p1_controls.address, 0, p1_laser_impact};
constexpr LaserPlayer p2_cells{0, p2_laser, p2_ship, p2_controls.address, p2_laser_work - p1_laser_work,
                               p2_laser_impact};

u32 unit2_of(u32 laser) { return laser + laser_unit2; }

void emit_unit(u32 unit) {
  charge(cost::lea_d + cost::jsr_a);
  emit_sprite(unit);
}

// Both units at the ship's place (move.l of the ship's x and y into each).
void units_to_ship(const LaserPlayer& p) {
  const u32 position = rd(draw_position, p.ship);
  wr(draw_position, p.laser, position);
  wr(draw_position, unit2_of(p.laser), position);
  charge(cost::move_l_dr + cost::move_l_rd * 2);
}

// The kind's table entry of n bytes: the ROM address of its element.
template <int V>
u32 by_kind(u32 table, u16 kind, u32 bytes) {
  return rom_address<V>(table) + signed_word(static_cast<u16>(kind * bytes));
}

template <int V>
void set_up_laser(const LaserPlayer& p) {
  const u32 units = rom_address<V>(laser_unit_templates);
  const u32 unit1_words = draw_attribute.of(p.laser).address;  // +2 to +29 of each unit
  const u32 unit2_words = draw_attribute.of(unit2_of(p.laser)).address;
  for (u32 k = 0; k < 28; k += 4) {
    ram_write32(unit1_words + k, rom_read32(units + k));
    ram_write32(unit2_words + k, rom_read32(units + 28 + k));
    charge(cost::move_l_mr * 2 + cost::dbra(k / 4, 7));
  }
  const u32 unit2 = unit2_of(p.laser);
  wr(unit_flags, unit2, u16{0x8000});
  const u16 kind = rd(ship_type, p.ship);
  const u8 colour = rd(ship_colour, p.ship);
  wr(draw_colour, p.laser, colour);
  wr(draw_colour, unit2, colour);
  charge(cost::move_w_mi + cost::move_w_dr + cost::move_w_dr + cost::move_w_rd * 2);
  wr(unit_angle, p.laser, rom_read8(by_kind<V>(laser_unit1_angles, kind, 1)));
  wr(unit_angle, unit2, rom_read8(by_kind<V>(laser_unit2_angles, kind, 1)));
  const u16 code = rom_read16(by_kind<V>(laser_unit_codes, kind, 2));
  wr(draw_code, p.laser, code);
  wr(draw_code, unit2, code);
  wr(rest_directions, p.laser, rom_read16(by_kind<V>(laser_rest_directions, kind, 2)));
  wr(unit_direction, p.laser, rd(unit1_rest_direction, p.laser));
  wr(unit_direction, unit2, rd(unit2_rest_direction, p.laser));
  wr(laser_kind, p.laser, kind);
  charge(cost::move_w_dr * 4 + cost::move_w_rd * 8 + cost::alu_w_rr * 2);
  charge(cost::tst_w_r + cost::bcc_taken);
  if (kind != 0) {
    const u32 units[2] = {p.laser, unit2};
    for (u32 unit : units) {
      wr(draw_size, unit, u16{0x0202});
      wr(draw_offsets, unit, u32{0xFC00FC00});
      charge(cost::move_w_md + cost::move_l_md);
    }
  }
  wr(laser_slow_byte, p.laser, static_cast<u8>(rd(laser_slow_byte, p.laser) - 2 * kind));
  wr(join_list, p.laser, rom_read32(by_kind<V>(laser_join_lists, kind, 4)));
  wr(beam_part_step, p.work, u16{0});
  charge(cost::alu_w_rr + cost::alu_w_ri + cost::move_l_dr + cost::move_l_rd + cost::clr_w_d);
  wr(draw_attribute, p.effect, program_tables<V>().rom_0300F2.word(kind));
  wr(impact_linger, p.effect, u16{0});
  wr(impact_animation, p.effect, u16{48});
  charge(cost::move_w_dr + cost::move_w_rd + cost::clr_w_d + cost::move_w_md);
}

// While the ship is down both units follow the template: words +0 to +4 and
// +10 to +28, the position kept (unit 1's word +0 is the record's flags).
template <int V>
void reset_units_while_down(const LaserPlayer& p) {
  const u32 down = rom_address<V>(laser_down_template);
  const u32 units[2] = {p.laser, unit2_of(p.laser)};
  for (u32 unit : units) {
    const u32 head = unit_flags.of(unit).address;  // +0 to +4
    for (u32 k = 0; k < 6; k += 2) ram_write16(head + k, rom_read16(down + k));
    const u32 rest = draw_size.of(unit).address;  // +10 to +28
    for (u32 k = 0; k < 20; k += 2) ram_write16(rest + k, rom_read16(down + 6 + k));
    charge(cost::move_w_dp * 13 + cost::lea_d);
  }
}

u8 deployed_distance(u16 kind) {
  charge(cost::tst_w_r + cost::bcc_taken);
  return kind == 0 ? 224 : kind == 1 ? 208 : 240;
}

void draw_point_at(const LaserPlayer& p, u32 unit) {
  charge(cost::lea_d + cost::jsr_a);
  draw_laser_point_sprite(p.player, p.work, unit);
}

// The units slide out of the ship 8 a frame to the kind's distance.
void deploy_units(const LaserPlayer& p) {
  const u32 unit2 = unit2_of(p.laser);
  const u8 state = rd(laser_state, p.laser);
  wr(laser_state, p.laser, static_cast<u8>(state | laser_deploying));
  charge(cost::bset_d + cost::bcc_taken);
  if ((state & laser_deploying) == 0) {
    wr(unit_distance, p.laser, u8{0});
    wr(unit_distance, unit2, u8{0});
    charge(cost::clr_w_d * 2);
  }
  const u16 kind = rd(laser_kind, p.laser);
  const u8 distance = static_cast<u8>(rd(unit_distance, p.laser) + 8);
  wr(unit_distance, p.laser, distance);
  charge(cost::move_w_dr + cost::addq_w_d + cost::alu_w_rr);
  if (distance == deployed_distance(kind)) {
    wr(laser_state, p.laser, u8{laser_set_up | laser_deployed});
    charge(cost::move_w_md);
  }
  wr(unit_distance, unit2, distance);
  charge(cost::move_w_rd);
  if (kind == 1) {
    charge(cost::jsr_a);
    laser_cycle_sprite(p.work);
    draw_point_at(p, p.laser);
  } else if (kind == 2) {
    charge(cost::jsr_a);
    laser_cycle_second_sprite(p.laser);
  }
  units_to_ship(p);
  move_laser_unit(p.laser);
  emit_unit(p.laser);
  move_laser_unit(unit2);
  emit_unit(unit2);
  if (kind == 1) draw_point_at(p, unit2);
}

// Kind 1: right and left turn the units' angles, up and down pick the speed
// and the limits; the codes follow the angles.
template <int V>
void steer_units(const LaserPlayer& p) {
  const u32 unit2 = unit2_of(p.laser);
  const u8 c = ram_read8(p.controls);
  const u8 u = c & 3;
  const RomTable& steps = program_tables<V>().rom_030188;
  charge(cost::move_w_ir + cost::alu_w_rr + cost::btst_mr + cost::bcc_taken);
  auto lower_unit1 = [&] {
    const u8 a = rd(unit_angle, p.laser);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (a != 0) {
      wr(unit_angle, p.laser, static_cast<u8>(a - 1));
      charge(cost::alu_w_ri);
    }
  };
  auto return_unit2 = [&] {
    wr(steer_timer_left, p.work, u8{25});
    const u8 a = rd(unit_angle, unit2);
    charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
    if (a != 0) {
      wr(unit_angle, unit2, static_cast<u8>((a + 1) & 63));
      charge(cost::addq_w_r + cost::alu_w_rr + cost::move_w_rd);
    }
  };
  // The timer less the step; true when it expired (then reloaded).
  auto timer_expires = [&](Field<u8> timer) {
    const u8 left = static_cast<u8>(rd(timer, p.work) - steps.byte(u));
    wr(timer, p.work, left);
    charge(cost::move_w_dr + cost::alu_w_rd + cost::bcc_taken);
    if ((left & 0x80) == 0) return false;
    wr(timer, p.work, u8{25});
    charge(cost::move_w_md);
    return true;
  };
  if ((c & 0x08) != 0) {
    if (timer_expires(steer_timer_right)) {
      const u8 t = program_tables<V>().rom_03018C.byte(u);
      const u8 a = rd(unit_angle, p.laser);
      wr(unit_angle, p.laser, a < t ? static_cast<u8>(a + 1) : t);
      charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd);
    }
    return_unit2();
  } else {
    wr(steer_timer_right, p.work, u8{25});
    charge(cost::move_w_md);
    lower_unit1();
    charge(cost::btst_mr + cost::bcc_taken);
    if ((c & 0x04) != 0) {
      if (timer_expires(steer_timer_left)) {
        const u8 t = program_tables<V>().rom_030190.byte(u);
        const u8 a = rd(unit_angle, unit2);
        wr(unit_angle, unit2, a != 0 && t >= a ? t : static_cast<u8>((a - 1) & 63));
        charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::bcc_taken * 2 + cost::move_w_rd);
      }
      lower_unit1();
    } else {
      return_unit2();
    }
  }
  const RomTable& codes = program_tables<V>().rom_0308D4;
  wr(draw_code, p.laser, codes.word((rd(unit_angle, p.laser) >> 1) & 31));
  wr(draw_code, unit2, codes.word((static_cast<u8>(-rd(unit_angle, unit2)) >> 1) & 31));
  charge((cost::move_w_dr + cost::shift_w_by(1) + cost::alu_w_rr + cost::move_w_dr + cost::move_w_rd) * 2);
}

// A deployed frame's inputs: none in a stage-cleared frame; the ROM index by
// power and kind; kind 1 steers and kind 2 cycles its code until the join.
template <int V>
void deployed_inputs(const LaserPlayer& p) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(ship_flags, p.ship) & ship_stage_cleared) != 0) {
    ram_write16(p.controls, 0);
    charge(cost::clr_w_i);
  }
  const u16 kind = rd(laser_kind, p.laser);
  wr(laser_rom_index, p.work, static_cast<u16>(12 * rd(ship_power, p.ship) + 4 * kind));
  charge(cost::move_w_dr * 2 + cost::mulu + cost::shift_w_by(2) + cost::alu_w_rr + cost::move_w_rd);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(unit_direction, p.laser) == 0) return;
  if (kind == 1) {
    steer_units<V>(p);
  } else if (kind == 2) {
    charge(cost::jsr_a);
    laser_cycle_second_sprite(p.laser);
  }
}

// The units at the ship by their distance and direction (kind 0 on its orbit),
// the kind's unit routine or, once joined, the beam; then drawn.
template <int V>
void place_and_draw_units(const LaserPlayer& p) {
  const u32 unit2 = unit2_of(p.laser);
  const u16 kind = rd(laser_kind, p.laser);
  units_to_ship(p);
  move_laser_unit(p.laser);
  charge(cost::tst_w_d + cost::bcc_taken + cost::move_w_dr);
  if (rd(unit_direction, p.laser) != 0) {
    charge(cost::jsr_a);
    if (kind == 0) kind0_units_step<V>(p.ship, p.work, p.laser);
    else if (kind == 1) laser_type1_side_shots<V>(p.player, p.controls, p.ship, p.work, p.laser);
    else if (kind == 2) kind2_units_step<V>(p.player, p.controls, p.ship, p.work, p.laser);
  } else {
    wr(draw_x, p.laser, static_cast<u16>(rd(draw_x, p.laser) + rd(join_offset_x, p.work)));
    charge(cost::move_w_dr + cost::alu_w_ri + cost::jsr_a);
    update_laser_beam<V>(p.player, p.ship, p.work, p.laser);
  }
  emit_unit(p.laser);
  if (kind == 1) {
    charge(cost::jsr_a);
    laser_cycle_sprite(p.work);
    draw_point_at(p, p.laser);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(unit_direction, unit2) == 0) return;
  if (kind == 0) {
    move_laser_unit(unit2);
    charge(cost::jsr_a);
    place_second_kind0_unit<V>(p.ship, unit2);
    charge(cost::jsr_a);
    kind0_unit_shots<V>(p.player, p.controls, p.ship, p.work, unit2);
  }
  emit_unit(unit2);
  if (kind == 1) draw_point_at(p, unit2);
}

template <int V>
void laser_pass(u32 slot, LaserPlayer p) {
  p.work += slot;
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_flags, p.laser) & laser_in_use) == 0) return;
  const u8 state = rd(laser_state, p.laser);
  wr(laser_state, p.laser, static_cast<u8>(state | laser_set_up));
  charge(cost::bset_d + cost::bcc_taken);
  if ((state & laser_set_up) == 0) set_up_laser<V>(p);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_flags, p.laser) & laser_suspended) != 0) return;
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(ship_flags, p.ship) & ship_down) != 0) {
    reset_units_while_down<V>(p);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_state, p.laser) & laser_deployed) == 0) {
    deploy_units(p);
    return;
  }
  deployed_inputs<V>(p);
  charge(cost::jsr_a);
  laser_charge_step<V>(p.player, p.controls, p.ship, p.work, p.laser);
  place_and_draw_units<V>(p);
}

}  // namespace

void move_laser_unit(u32 unit) {
  u32 d0 = 0;
  u32 d1 = 0;
  Flags flags;
  charge(cost::lea_d + cost::jsr_a);
  move_by_heading(unit, d0, d1, flags);
}

template <int V>
void run_player_lasers(u32 slot) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(ships_entry_pending) != 0) {
    charge(cost::rts);
    return;
  }
  laser_pass<V>(slot, p1_cells);
  laser_pass<V>(slot, p2_cells);
  charge(cost::rts);
}
KV_US(run_player_lasers);
KV_JP(run_player_lasers);
