// The kind-1 and kind-2 laser units' side shots: a shot press starts a burst
// of four firings, one at once and three more four frames apart. Kind 1 fires
// a pair each time, one from each unit; kind 2 runs two bursts side by side,
// one a unit.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// The burst of a frame over its count and timer fields (words for kind 1,
// bytes for kind 2): true when it fires. A press restarts it with 3 firings
// left and fires at once; every firing sets the timer to 4.
template <typename T>
bool burst_fires(bool pressed, u32 ship, Field<T> count, Field<T> timer) {
  charge(cost::btst_d + cost::bcc_taken);
  if (pressed) {
    wr(count, ship, T{3});
    charge(cost::move_w_rd);
  } else {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(count, ship) == 0) return false;
    const T left = rd(timer, ship);
    wr(timer, ship, static_cast<T>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left != 1) return false;
    wr(count, ship, static_cast<T>(rd(count, ship) - 1));
    charge(cost::addq_w_d);
  }
  wr(timer, ship, T{4});
  charge(cost::move_w_rd);
  return true;
}

bool shot_pressed(u32 controls) { return (rd(low_byte(RamWord{controls})) & controls_shot) != 0; }

// The count word of the player's laser level (entries a search looks at, less
// one), capped while both players are in the game.
u16 side_shot_count(u16 player, u16 cap) {
  u16 n = mem_read16(rd(player != 0 ? p1_laser_level_pointer : p2_laser_level_pointer));
  charge(cost::move_l_ar + cost::move_w_ir + cost::tst_w_a + cost::bcc_taken);
  if (rd(players_out) == 0 && n >= cap) {
    n = cap;
    charge(cost::alu_w_rr + cost::bcc_taken + cost::moveq);
  }
  return n;
}

u32 player_block(u16 player) { return player_shot_pool.at(player != 0 ? 0 : shots_per_player); }

// Kind 1's shot from a unit into its entry: kind 4 with the description's 12
// bytes of motion, the unit's angle as its direction, and the picture of the
// flash's folded angle, placed by the picture's offset (its y part negated
// and the picture mirrored for the first shot).
void put_kind1_shot(u32 entry, u32 ship, u32 unit, u32 pictures, u32 motion, u16 angle_offset, bool first) {
  wr(shot_status, entry, u16{0x8004});
  wr(draw_attribute, entry, rd(ship_half_power, ship) != 0 ? u16{0x0D30} : u16{0x0730});
  wr(draw_position, entry, rd(draw_position, unit));
  charge(cost::move_w_mi + cost::tst_w_d + cost::bcc_taken + cost::move_w_md + cost::move_l_dd);
  const u32 words = shot_burst_index.of(entry).address;  // +16 to +27
  for (u32 k = 0; k < 12; k += 2) ram_write16(words + k, mem_read16(motion + k));
  wr(shot_direction, entry, rd(unit_angle, unit));
  wr(shot_level_word, entry, rd(ship_power, ship));
  charge(cost::move_w_dp * 6 + cost::move_w_rd * 2);
  const u32 picture = pictures + 6u * angle_offset;
  wr(draw_code, entry, mem_read16(picture));
  u32 offset = mem_read32(picture + 2);
  wr(draw_size, entry, mem_read16(picture + 6));
  wr(draw_offset_x, entry, mem_read16(picture + 8));
  wr(draw_offset_y, entry, mem_read16(picture + 10));
  charge(cost::mulu + cost::lea_d + cost::move_w_id + cost::move_l_ir + cost::move_w_id * 3);
  if (first) {
    wr(draw_attribute_low, entry, static_cast<u8>(rd(draw_attribute_low, entry) + 4));
    offset = (offset & 0xFFFF0000u) | static_cast<u16>(-static_cast<u16>(offset));
    charge(cost::addq_w_d + cost::alu_w_rr);
  }
  // One 32-bit add: a carry out of y adds 1 to x.
  wr(draw_position, entry, rd(draw_position, entry) + offset);
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
}

}  // namespace

template <int V>
void laser_type1_side_shots(u16 player, u32 controls, u32 ship, u32 work, u32 laser) {
  const u32 unit2 = laser + laser_unit2;
  if (!burst_fires(shot_pressed(controls), ship, ship_side_counts, ship_side_timers)) {
    charge(cost::jsr_a);
    move_laser_unit(unit2);
    charge(cost::rts);
    return;
  }
  const u32 description = rom_read32(rom_address<V>(kind1_shot_descriptions) + 4u * rd(ship_power, ship));
  const u32 pictures = mem_read32(description);
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr + cost::move_l_ir + cost::addq_l_r);
  const u32 block = player_block(player);
  const u32 starts[2] = {9, 21};
  const u32 units[2] = {laser, unit2};
  for (u32 k = 0; k < 2; k++) {
    const u16 n = side_shot_count(player, 5);
    const FreeShot free = find_free_block_shot(block, starts[k], 1, n);
    charge(cost::bcc_taken);
    if (free.entry != 0) {
      charge(cost::jsr_a);
      const Kind1Flash flash = kind1_unit_flash<V>(k == 0 ? 1 : 0, free.entry, ship, work, units[k]);
      put_kind1_shot(free.entry, ship, units[k], pictures, description + 4, flash.angle_offset, k == 0);
    }
    // Unit 2's move of the frame, before its own shot starts from it.
    if (k == 0) {
      charge(cost::jsr_a);
      move_laser_unit(unit2);
    }
  }
  charge(cost::rts);
}
KV_US(laser_type1_side_shots);
KV_JP(laser_type1_side_shots);

template <int V>
void laser_type2_side_shots(u16 player, u32 controls, u32 ship, u32 work, u32 laser) {
  const u32 unit2 = laser + laser_unit2;
  const bool pressed = shot_pressed(controls);
  // Set by unit 1's flash of this frame, so that unit 2's does not step the
  // flash again.
  u16 flash_flag = 0;
  charge(cost::moveq);
  if (burst_fires(pressed, ship, ship_unit1_volley, ship_unit1_timer)) {
    charge(cost::jsr_a);
    kind2_unit1_shot<V>(player, ship, work, laser, flash_flag);
  }
  if (!burst_fires(pressed, ship, ship_unit2_volley, ship_unit2_timer)) {
    charge(cost::jsr_a);
    move_laser_unit(unit2);
    charge(cost::rts);
    return;
  }
  const u16 n = side_shot_count(player, 4);
  const u32 shot_template = rom_read32(rom_address<V>(kind2_shot_templates) + 4u * rd(ship_power, ship));
  const u32 start = player_block(player) + 30 * player_shot_pool.size;
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr + cost::lea_a + cost::jsr_a);
  // A placed shot has moved unit 2 with its flash; without one it moves here.
  if (spawn_kind2_unit2_shot<V>(flash_flag, start, ship, work, laser, n, shot_template).c) {
    charge(cost::jsr_a);
    move_laser_unit(unit2);
    wr(ship_unit2_volley, ship, u8{0});
    charge(cost::clr_w_d);
  }
  charge(cost::rts);
}
KV_US(laser_type2_side_shots);
KV_JP(laser_type2_side_shots);
