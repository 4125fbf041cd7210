// The power-up and full-power items: they wander and bounce inside the play
// area for 0x700 frames, then fly on until they leave the screen; a ship that
// touches one takes it on its next run. A power-up item is half a power step,
// a full-power item the top at once; taken at the top they are bonus popups.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u16 wander_frames = 0x0700;
constexpr u16 item_sound = 0x332E;
constexpr u16 power_sound = 0x7C13;
constexpr u16 top_power = 4;
// The power-up item's after-pickup states: the half-power marker in flight,
// and the caption (or the marker's second leg, with the first).
constexpr u16 marker_flying = item_keeps_y;
constexpr u16 caption_shown = 0x0040;

// A player's cells that a power change touches.
struct PowerSide {
  u8 player;  // 0 player 1, 1 player 2
  u32 ship;
  RamWord max_flag;
  RamWord ship_type;
  RamLong shot_level;
  RamLong laser_level;
  RamWord marker_cancel;
  u32 laser;
  u32 laser_work;   // the player's words in task 56's slot
  u32 gauge_cell;   // the gauge's first tile at a power step
  u32 gauge_place;  // its text-layer address
  u16 marker_target;
};

constexpr PowerSide power_side(bool player2) {
  return player2 ? PowerSide{1, p2_ship, p2_max_power_flag, p2_ship_type, p2_shot_level_pointer,
                             p2_laser_level_pointer, p2_half_marker_cancel, p2_laser, p2_laser_work,
                             0xFD000721u, 0x400F08, 0x1F40}
                 : PowerSide{0, p1_ship, p1_max_power_flag, p1_ship_type, p1_shot_level_pointer,
                             p1_laser_level_pointer, p1_half_marker_cancel, p1_laser, p1_laser_work,
                             0xFD00071Eu, 0x400E08, 0x1CC0};
}

// The laser stopped for the power change, with its beam bits.
template <int V>
void stop_laser_for_power(const PowerSide& side) {
  charge(cost::jsr_a);
  if (side.player == 0)
    stop_p1_laser<V>();
  else
    stop_p2_laser<V>();
  wr(laser_state, side.laser, static_cast<u8>(rd(laser_state, side.laser) & ~laser_fires));
  wr(laser_flags, side.laser, static_cast<u8>(rd(laser_flags, side.laser) & ~laser_beam_on));
  charge(cost::bset_a * 2);
}

// The reflections: off the top or bottom, and off the sides, each turned by one
// random byte.
u8 reflect_vertically(u8 direction) {
  charge(cost::bsr);
  const u8 r = static_cast<u8>(random_byte_3c98().value);
  charge(cost::alu_w_rr * 2 + cost::alu_w_mr + cost::move_w_rd);
  return static_cast<u8>((static_cast<u8>(0 - direction) + r) & 0x3F);
}

u8 reflect_horizontally(u8 direction) {
  charge(cost::alu_w_rr + cost::bsr);
  const u8 r = static_cast<u8>(random_byte_3c98().value);
  charge(cost::alu_w_rr * 2 + cost::alu_w_mr + cost::move_w_rd);
  return static_cast<u8>((static_cast<u8>(0 - static_cast<u8>(direction + 32)) + r) & 0x3F);
}

// One frame of wandering inside the play area.
void wander(u32 item) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) == 0) {
    wr(item_wander_time, item, static_cast<u16>(rd(item_wander_time, item) - 1));
    charge(cost::addq_w_d);
  }
  const u16 x = rd(draw_x, item);
  const u16 t = static_cast<u16>(rd(draw_y, item) + 0x0A00);
  charge(cost::move_w_dr * 2 + cost::alu_w_mr + cost::alu_w_rr + cost::bcc_taken);
  if (t <= 0x0D00) {
    wr(draw_y, item, u16{0x0300});
    u8 d = rd(item_direction, item);
    charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
    if (d >= 32) {
      charge(cost::alu_w_mr + cost::bcc_taken);
      if (x >= 0x3500) {
        d = 40;
        charge(cost::moveq);
      }
      wr(item_direction, item, reflect_vertically(d));
    }
  } else {
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (t >= 0x4300) {
      wr(draw_y, item, u16{0x3900});
      u8 d = rd(item_direction, item);
      charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
      if (d <= 32) {
        charge(cost::alu_w_mr + cost::bcc_taken);
        if (x >= 0x2B00) {
          d = 24;
          charge(cost::moveq);
        }
        wr(item_direction, item, reflect_vertically(d));
      }
    }
  }
  const u8 d = rd(item_direction, item);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (x <= 0x0700) {
    charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
    if (d >= 17 && d <= 48) wr(item_direction, item, reflect_horizontally(d));
  } else {
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (x >= 0x4D00) {
      charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
      if (d <= 15 || d >= 49) wr(item_direction, item, reflect_horizontally(d));
    }
  }
}

// The first run of either item: wander time, speed 12 and a random direction
// with bit 3 set, the picture countdown 2 and the colour phase 1.
void set_up_power_item(u32 item) {
  if (!mark_item_run(item)) return;
  wr(item_wander_time, item, wander_frames);
  wr(item_heading, item, u16{0x0C00});
  charge(cost::move_w_md * 2 + cost::bsr);
  wr(item_direction, item, static_cast<u8>(random_byte_3daa().value & 0x3F));
  wr(item_picture_word, item, u16{0x0201});
  wr(item_direction, item, static_cast<u8>(rd(item_direction, item) | 8));
  charge(cost::alu_w_rr + cost::move_w_rd + cost::move_w_md + cost::bset_d);
}

// A touch bit set: player 1's wins.
int touching_player(u32 item) {
  const u16 flags = rd(item_flags, item);
  charge(cost::btst_d + cost::bcc_taken);
  if ((flags & item_touched_p1) != 0) return 0;
  charge(cost::btst_d + cost::bcc_taken);
  if ((flags & item_touched_p2) != 0) return 1;
  return -1;
}

template <int V>
void take_power_up_item(u32 item, const PowerSide& side) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(side.max_flag) != 0) {
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(item_sound);
    award_item_points(item, 0x00010000);
    turn_into_popup(item, 0x0100);
    return;
  }
  const u16 half = static_cast<u16>((rd(ship_half_power, side.ship) + 1) & 1);
  wr(ship_half_power, side.ship, half);
  charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_rr + cost::move_w_rd + cost::bcc_taken);
  if (half != 0) {
    // The first half: at the top it is the last, and sets the max-power flag.
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (rd(ship_power, side.ship) == top_power) {
      wr(side.max_flag, u16{1});
      wr(ship_flags, side.ship, static_cast<u16>(rd(ship_flags, side.ship) | ship_full_power));
      wr(ship_half_power, side.ship, u16{0});
      charge(cost::move_w_ma + cost::bset_d + cost::clr_w_d);
    }
    wr(side.marker_cancel, u16{0});
    charge(cost::clr_w_a + cost::move_w_mr * 2 + cost::bsr);
    start_half_power_marker<V>(item, side.player, side.marker_target);
    charge(cost::rts);
    return;
  }
  // The second half: a power step.
  stop_laser_for_power<V>(side);
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::jsr_a);
  put_tile_block(side.gauge_cell, 2, 0, side.gauge_place);
  wr(beam_part_step, side.laser_work, u16{0});
  charge(cost::clr_w_a);
  // The level pointers stay at the table's last level.
  const u16 sum = static_cast<u16>(rd(side.ship_type) + mem_read16(rd(side.shot_level)));
  charge(cost::move_w_ar + cost::move_l_ar + cost::alu_w_ir + cost::alu_w_ri + cost::bcc_taken);
  if (sum != 9) {
    wr(low_word(side.shot_level), static_cast<u16>(rd(low_word(side.shot_level)) + 2));
    wr(low_word(side.laser_level), static_cast<u16>(rd(low_word(side.laser_level)) + 2));
    charge(cost::addq_w_a * 2);
  }
  wr(side.marker_cancel, u16{1});
  wr(ship_power, side.ship, static_cast<u16>(rd(ship_power, side.ship) + 1));
  charge(cost::move_w_ma + cost::addq_w_d + cost::bsr);
  start_power_up_caption<V>(item);
  charge(cost::rts);
}

template <int V>
void take_full_power_item(u32 item, const PowerSide& side) {
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(ship_power, side.ship) == top_power) {
    award_item_points(item, 0x00100000);
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(item_sound);
    turn_into_popup(item, 0x1000);
    return;
  }
  wr(beam_part_step, side.laser_work, u16{0});
  wr(ship_power, side.ship, top_power);
  charge(cost::clr_w_a + cost::move_w_md);
  stop_laser_for_power<V>(side);
  // The level-4 entries of the ship type's tables.
  const u32 type4 = 4u * rd(side.ship_type);
  const u32 shot = rom_read32(rom_address<V>(ship_shot_level_tables) + type4);
  const u32 laser = rom_read32(rom_address<V>(ship_laser_level_tables) + type4);
  wr(side.shot_level, (shot & 0xFFFF0000u) | static_cast<u16>(shot + 8));
  wr(side.laser_level, (laser & 0xFFFF0000u) | static_cast<u16>(laser + 8));
  charge(cost::move_w_ar + cost::shift_w_by(2) + cost::lea_a * 2 + cost::move_l_ra * 2 + cost::addq_w_a * 2);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(ship_half_power, side.ship) != 0) {
    wr(side.max_flag, u16{1});
    wr(ship_flags, side.ship, static_cast<u16>(rd(ship_flags, side.ship) | ship_full_power));
    wr(ship_half_power, side.ship, u16{0});
    charge(cost::move_w_ma + cost::bset_d + cost::clr_w_d);
  }
  award_item_points(item, 0x00000100);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(item_sound);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(power_sound);
  wr(item_flags, item, u16{0});
  charge(cost::clr_w_i + cost::rts);
}

}  // namespace

template <int V>
void power_up_item_update(u32 item) {
  const u16 flags = rd(item_flags, item);
  charge(cost::btst_d + cost::bcc_taken);
  if ((flags & item_popup) != 0) {
    charge(cost::jmp_a);
    draw_item<V>(item);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((flags & marker_flying) != 0) {
    charge(cost::jmp_a);
    half_power_marker_step<V>(item);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((flags & caption_shown) != 0) {
    charge(cost::jmp_a);
    power_up_caption_step<V>(item);
    return;
  }
  set_up_power_item(item);
  const int player = touching_player(item);
  if (player >= 0) {
    take_power_up_item<V>(item, power_side(player != 0));
    return;
  }
  // No more bouncing once the boss is beaten.
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(boss_flags) & boss_flag_beaten) == 0) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(item_wander_time, item) != 0) wander(item);
  }
  move_record_by_heading(item);
  if (item_left_view(item)) return;
  step_item_colour_picture(item, 0x036D, 0x0361);
  charge(cost::move_w_mr + cost::jmp_a);
  draw_item_with_flicker<V>(item, 0x0406);
}
KV_US(power_up_item_update);
KV_JP(power_up_item_update);

template <int V>
void full_power_item_update(u32 item) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(item_flags, item) & item_popup) != 0) {
    charge(cost::jmp_a);
    draw_item<V>(item);
    return;
  }
  set_up_power_item(item);
  const int player = touching_player(item);
  if (player >= 0) {
    take_full_power_item<V>(item, power_side(player != 0));
    return;
  }
  // It bounces after the boss too: only its wander time ends it.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(item_wander_time, item) != 0) wander(item);
  move_record_by_heading(item);
  charge(cost::bsr);
  if (is_off_screen(item).c) {
    wr(item_flags, item, u16{0});
    charge(cost::bcc_taken + cost::clr_w_i + cost::rts);
    return;
  }
  charge(cost::jmp_a);
  animate_full_power_item<V>(item);
}
KV_US(full_power_item_update);
KV_JP(full_power_item_update);
