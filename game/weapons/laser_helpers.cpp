// Small steps of the laser routine: the ship's speed steps, the units' sprite
// cycles and point sprite, the join animation, the sprites after a joined
// release, the beam's head parts and the kind routines' entries.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"

// Changes the ship's speed and the units' pictures by one small step a call, and starts the parts
// at the beam's head. Slowing is paced by a timer and speeding up is not, and both stop on an
// exact match with their limit. Joining overwrites the first unit's picture through the join list,
// and a release puts back the pictures of its kind from ROM. Each path charges the cost of its own
// instructions, so a changed branch needs its charges changed with it.
void laser_level_down(u32 ship, u32 laser) {
  const u8 speed = rd(ship_speed, ship);
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  // The test is for equality, so the speed must start at or above the mark; from below it would
  // move away from it.
  if (speed == rd(ship_type_mark, ship)) {
    charge(cost::rts);
    return;
  }
  // The timer must not be 0 on entry, or it wraps to 255 and delays the next step.
  const u8 left = static_cast<u8>(rd(slow_timer, laser) - 1);
  wr(slow_timer, laser, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 0) {
    // The wait grows with the ship's type: type 2 loses one speed step every 7 calls.
    wr(slow_timer, laser, static_cast<u8>(rd(ship_type, ship) + 5));
    wr(ship_speed, ship, static_cast<u8>(speed - 1));
    charge(cost::move_w_dr + cost::addq_w_r + cost::move_w_rd + cost::addq_w_d);
  }
  charge(cost::rts);
}

// Gives back one speed step a call with no timer, so a speed 3 below the ship's own is restored in
// 3 calls. The speed must not start above the ship's own, since only equality stops it.
void laser_level_up(u32 ship) {
  const u8 speed = rd(ship_speed, ship);
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (speed != rd(ship_own_speed, ship)) {
    wr(ship_speed, ship, static_cast<u8>(speed + 1));
    charge(cost::addq_w_d);
  }
  charge(cost::rts);
}

void laser_cycle_sprite(u32 work) {
  const u16 left = static_cast<u16>(rd(cycle_counter, work) - 1);
  wr(cycle_counter, work, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 0) {
    // Reloaded with 1, the counter runs out again on the next call, so the picture then changes
    // every call: 0x2C5C, 0x2C60, 0x2C64, 0x2C68 and back. The wrap needs the code to land exactly
    // on 0x2C6C.
    wr(cycle_counter, work, u16{1});
    u16 code = static_cast<u16>(rd(cycle_code, work) + 4);
    if (code == 0x2C6C) code = 0x2C5C;
    wr(cycle_code, work, code);
    charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken + cost::move_w_rd);
  }
  charge(cost::rts);
}

void draw_laser_point_sprite(u16, u32 work, u32 unit) {
  // Drops the fraction of a pixel and goes back 16 pixels on each axis: 0x1234 becomes 0x1200,
  // then 0x0E00.
  const u16 x = static_cast<u16>((rd(draw_x, unit) & 0xFFC0) - 0x400);
  const u16 y = static_cast<u16>((rd(draw_y, unit) & 0xFFC0) - 0x400);
  charge(cost::move_w_dr * 3 + cost::alu_w_rr * 4 + cost::moveq + cost::move_w_mr + cost::jsr_a);
  emit_sprite_words(0x0030, rd(cycle_code, work), x, y, 0x0202);
  charge(cost::rts);
}

void laser_cycle_second_sprite(u32 laser) {
  const u8 left = static_cast<u8>(rd(second_sprite_timer, laser) - 1);
  wr(second_sprite_timer, laser, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 0) {
    // A picture lasts two calls, and the twelve codes from 0x2C90 to 0x2CBC take 24.
    wr(second_sprite_timer, laser, u8{2});
    u16 code = static_cast<u16>(rd(draw_code, laser) + 4);
    if (code == 0x2CC0) code = 0x2C90;
    wr(draw_code, laser, code);
    charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken + cost::move_w_rd);
  }
  // Copied on every call, not just on a change, so the second unit always matches the first.
  wr(draw_code, laser + laser_unit2, rd(draw_code, laser));
  charge(cost::move_w_dd + cost::rts);
}

// Shows the current 6-byte entry of the join list: a step word, an x offset and a code. The caller
// takes the carry as the end of the list and fires the beam.
Flags laser_animation_step(u32 work, u32 laser) {
  const u32 step = rd(join_list, laser);
  const u16 first = mem_read16(step);
  wr(join_step, laser, first);
  wr(join_offset_x, work, mem_read16(step + 2));
  wr(draw_code, laser, mem_read16(step + 4));
  charge(cost::move_l_dr + cost::move_w_ir + cost::move_w_rd + cost::move_w_dr * 2 + cost::move_w_rd * 2);
  charge(cost::tst_w_r + cost::bcc_taken);
  // The last entry is shown before its bit 15 is tested, and join_list stays on it, so a further
  // call shows it and reports the end again.
  if ((first & 0x8000) != 0) {
    // ori #1,sr: the carry set by a write of the status register that keeps its mask.
    m68k_write_sr(m68k_read_sr() | 0x0001);
    charge(cost::ori_ccr);
    m68k_take_interrupts();
    charge(cost::rts);
    return Flags{.c = true};
  }
  wr(join_list, laser, step + 6);
  charge(cost::addq_l_r + cost::move_l_rd + cost::rts);
  return Flags{};
}

// Joining changed only the first unit's size and offsets, so only those are restored. Sizes take 2
// bytes a kind and offsets 4: kind 2 reads at +4 and +8.
template <int V>
void restore_laser_unit_sprites(u32 laser) {
  const u16 kind = rd(laser_kind, laser);
  const u32 offsets = rom_address<V>(laser_released_offsets) + 4u * kind;
  wr(draw_size, laser, rom_read16(rom_address<V>(laser_released_sizes) + 2u * kind));
  wr(draw_offset_x, laser, rom_read16(offsets));
  wr(draw_offset_y, laser, rom_read16(offsets + 2));
  charge(cost::move_w_dr + cost::alu_w_rr * 2 + cost::move_w_dr * 3 + cost::move_w_rd * 3 + cost::tst_w_r);
  if (kind == 0) {
    wr(draw_code, laser, u16{0x2C50});
    charge(cost::bcc_taken + cost::move_w_md + cost::rts);
    return;
  }
  // 0x2C90 is the first code of laser_cycle_second_sprite's cycle, so that cycle can go on from
  // here.
  wr(draw_code, laser, u16{0x2C90});
  wr(draw_code, laser + laser_unit2, u16{0x2C90});
  charge(cost::bcc_not_taken + cost::move_w_md * 2 + cost::rts);
}
KV_US(restore_laser_unit_sprites);
KV_JP(restore_laser_unit_sprites);

template <int V>
void spawn_laser_head_parts(u16 player, u32 ship, u32 work, u32 laser) {
  const bool player2 = player == 0;
  // Each player's head parts start at part 21 of that player's share of the pool; player 0 is the
  // second player.
  u32 part = laser_part_pool.at(player2 ? laser_parts_per_player + 21 : 21);
  u32 word = player2 ? p2_head_part_words : p1_head_part_words;
  const u16 kind = rd(laser_kind, laser);
  const u16 n = rom_read16(rom_address<V>(laser_head_part_counts) + 2u * kind);
  const u32 list = rom_address<V>(laser_head_part_lists) + signed_word(rd(laser_rom_index, work));
  u32 t = kind == 1 ? rom_address<V>(kind1_first_head_part) : rom_read32(list);
  const u8 power = static_cast<u8>(rd(ship_power, ship) * 4);
  charge(cost::lea_a * 2 + cost::move_w_dr * 3 + cost::move_l_xr + cost::alu_w_rr * 2 + cost::bcc_taken);
  // The ROM count is one less than the number of parts.
  for (u32 k = 0; k <= n; k++) {
    // The template's words: +0 to +4, the head word, +10 to +24 and +28.
    const u32 head = laser_part_flags.of(part).address;
    for (u32 o = 0; o < 6; o += 2) ram_write16(head + o, mem_read16(t + o));
    ram_write16(word, mem_read16(t + 6));
    const u32 box = draw_size.of(part).address;
    for (u32 o = 0; o < 16; o += 2) ram_write16(box + o, mem_read16(t + 8 + o));
    wr(laser_script_bytes, part, mem_read16(t + 26));
    wr(laser_script_player, part, static_cast<u8>(player));
    wr(laser_script_table, part, power);
    // twelve copies into (a0)+; the script bytes' word to its field
    charge(cost::move_w_dp * 12 + cost::move_w_dd + cost::move_w_rd * 2);
    // Kind 1 uses its own template once and then the list's first one for every other part; the
    // other kinds read 28-byte templates in a row.
    t = kind == 1 ? rom_read32(list) : t + 28;
    part += laser_part_pool.size;
    word += 2;
    charge(cost::move_l_ar + cost::lea_d * 2 + cost::dbra(k, n + 1u));
  }
  charge(cost::rts);
}
KV_US(spawn_laser_head_parts);
KV_JP(spawn_laser_head_parts);

// Adds only the entry's cost around the sweep.
template <int V>
void kind0_units_step(u32 ship, u32 work, u32 laser) {
  // movem.w of the one word register that survives the call, pushed and popped.
  charge(cost::movem_store_base + cost::movem_w_reg + cost::jsr_a);
  laser_type0_sweep<V>(ship, work, laser);
  charge(cost::movem_base + cost::movem_w_reg + cost::rts);
}
KV_US(kind0_units_step);
KV_JP(kind0_units_step);

template <int V>
void kind2_units_step(u16 player, u32 controls, u32 ship, u32 work, u32 laser) {
  // movem.w of the one word register that survives the call, pushed and popped.
  charge(cost::movem_store_base + cost::movem_w_reg + cost::jsr_a);
  laser_type2_side_shots<V>(player, controls, ship, work, laser);
  charge(cost::movem_base + cost::movem_w_reg + cost::rts);
}
KV_US(kind2_units_step);
KV_JP(kind2_units_step);

template <int V>
void place_second_kind0_unit(u32 ship, u32 unit2) {
  charge(cost::btst_d + cost::bcc_taken);
  // The flags belong to the laser, so unit2 must be exactly laser_unit2 past its start. While bit
  // 0x04 is set, the second unit is left where it is.
  if ((rd(laser_flags, unit2 - laser_unit2) & 0x04) == 0) {
    charge(cost::jsr_a);
    place_kind0_unit<V>(ship, unit2);
  }
  charge(cost::rts);
}
KV_US(place_second_kind0_unit);
KV_JP(place_second_kind0_unit);
