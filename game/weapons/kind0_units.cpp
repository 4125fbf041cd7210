// The kind-0 laser units: their orbit around the ship, their place on it by
// angle (mirrored above 32), and their volleys of shot pairs with a muzzle
// flash at each unit.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// An angle above 32 is shown by its mirror image: the table index is 64 less it.
struct FoldedAngle {
  u8 index;
  bool mirrored;
};

FoldedAngle fold_angle(u8 angle) {
  charge(cost::alu_w_rr + cost::bcc_taken);
  if (angle > 32) {
    charge(cost::alu_w_rr * 2);
    return FoldedAngle{static_cast<u8>(-angle & 0x3F), true};
  }
  return FoldedAngle{angle, false};
}

// Unit 1's entry is the second group's, unit 2's the first group's, the other
// way round while unit 1's angle lies in 16-47.
UnitEntries entries_by_angle(u8 angle, u32 second, u32 first) {
  charge(cost::move_w_dr + cost::alu_w_rr * 2 + cost::bcc_taken);
  if (((angle + 16) & 0x20) != 0) return UnitEntries{first, second};
  return UnitEntries{second, first};
}

// A flash record (code, x offset, size, sprite offsets) at the unit into the
// entry, and out as a sprite.
void put_flash(u32 entry, u32 unit, u32 flash, u16 attribute) {
  wr(draw_attribute, entry, attribute);
  wr(draw_code, entry, mem_read16(flash));
  wr(draw_x, entry, static_cast<u16>(rd(draw_x, unit) + mem_read16(flash + 2)));
  wr(draw_y, entry, rd(draw_y, unit));
  wr(draw_size, entry, mem_read16(flash + 4));
  wr(draw_offset_x, entry, mem_read16(flash + 6));
  wr(draw_offset_y, entry, mem_read16(flash + 8));
  // the code from (a1); the y copied; the size and offsets from 4(a1) to 8(a1)
  charge(cost::move_w_rd + cost::move_w_id + cost::move_w_dr + cost::alu_w_dr + cost::move_w_rd +
         cost::move_w_dd * 4 + cost::jsr_a);
  emit_sprite(entry);
}

// A unit's shot in its entry: the template's offset and motion words, and
// the picture of the unit's angle (mirrored by 4 off the attribute's low byte).
void put_unit_shot(u32 entry, u32 unit, u32 shot_template, u16 power) {
  wr(draw_x, entry, static_cast<u16>(rd(draw_x, unit) + mem_read16(shot_template + 4)));
  wr(draw_y, entry, rd(draw_y, unit));
  const u32 motion = shot_burst_index.of(entry).address;  // +16 to +27
  for (u32 k = 0; k < 12; k += 2) ram_write16(motion + k, mem_read16(shot_template + 6 + k));
  wr(shot_level_word, entry, power);
  charge(cost::move_w_dr + cost::alu_w_dr + cost::move_w_rd * 2 + cost::move_w_dp * 6 + cost::move_w_rd);
  const FoldedAngle a = fold_angle(rd(unit_angle, unit));
  if (a.mirrored) {
    wr(draw_attribute_low, entry, static_cast<u8>(rd(draw_attribute_low, entry) - 4));
    charge(cost::addq_w_d);
  }
  const u32 picture = mem_read32(mem_read32(shot_template) + 4u * a.index);
  wr(draw_code, entry, mem_read16(picture));
  wr(draw_size, entry, mem_read16(picture + 2));
  wr(draw_offset_x, entry, mem_read16(picture + 4));
  wr(draw_offset_y, entry, mem_read16(picture + 6));
  charge(cost::move_l_ir + cost::shift_w_by(2) + cost::move_l_mr + cost::move_w_id * 4);
}

}  // namespace

template <int V>
void place_kind0_unit(u32 ship, u32 unit) {
  wr(draw_position, unit, rd(draw_position, ship));
  charge(cost::move_l_dd + cost::moveq + cost::move_w_dr + cost::bset_d);  // the ship's position copied
  wr(draw_attribute_low, unit, static_cast<u8>(rd(draw_attribute_low, unit) | 0x04));
  const FoldedAngle a = fold_angle(rd(unit_angle, unit));
  if (a.mirrored) {
    wr(draw_attribute_low, unit, static_cast<u8>(rd(draw_attribute_low, unit) & ~0x04));
    charge(cost::bset_d);
  }
  const bool wide = rom_read8(rom_address<V>(kind0_unit_wide) + a.index) != 0;
  wr(draw_size, unit, wide ? u16{0x0201} : u16{0x0101});
  wr(draw_offsets, unit, wide ? u32{0xFC00FE00} : u32{0xFE00FE00});
  charge(cost::lea_a * 2 + cost::move_w_rd + cost::move_l_rd + cost::tst_w_d + cost::bcc_taken);
  wr(draw_code, unit, rom_read16(rom_address<V>(kind0_unit_codes) + 2u * a.index));
  u32 offset = rom_read32(rom_address<V>(kind0_unit_offsets) + 4u * a.index);
  if (!a.mirrored) offset = (offset & 0xFFFF0000u) | static_cast<u16>(-static_cast<u16>(offset));
  // One 32-bit add: a carry out of y adds 1 to x. The index is doubled for
  // the code words and shifted by lsl.w #2 for the offset longs.
  wr(draw_position, unit, rd(draw_position, unit) + offset);
  charge(cost::alu_w_rr + cost::shift_w_by(2) + cost::move_w_dr + cost::move_w_rd + cost::move_l_dr + cost::alu_w_rr +
         cost::alu_l_rr + cost::move_l_rd + cost::rts);
}
KV_US(place_kind0_unit);
KV_JP(place_kind0_unit);

template <int V>
void laser_type0_sweep(u32 ship, u32 work, u32 laser) {
  const u8 flags = rd(laser_flags, laser);
  charge(cost::btst_d + cost::bcc_taken);
  if ((flags & 0x04) != 0) {
    charge(cost::rts);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(kind0_rotation_on, work) != 0) {
    // Up to four steps while aligning, each stopping on 16 or 48.
    const u32 steps = (flags & 0x08) != 0 ? 4 : 1;
    u8 angle = rd(unit_angle, laser);
    charge(cost::moveq + cost::btst_d + cost::bcc_taken + cost::move_w_dr);
    for (u32 k = 0; k < steps; k++) {
      angle = static_cast<u8>((angle + 1) & 0x3F);
      // A step that lands on 16 or 48 leaves the loop by its branch, before the dbra.
      const bool stop = angle == 16 || angle == 48;
      const Cost step = cost::addq_w_r + cost::alu_w_rr + cost::alu_w_rr * 2 + cost::bcc_taken * 2;
      charge(stop ? step : step + cost::dbra(k, steps));
      if (stop) break;
    }
    wr(unit_angle, laser, angle);
    wr(unit_angle, laser + laser_unit2, static_cast<u8>((angle + 32) & 0x3F));
    charge(cost::move_w_rd + cost::alu_w_rr * 2 + cost::move_w_rd);
  }
  charge(cost::jsr_a);
  place_kind0_unit<V>(ship, laser);
  charge(cost::rts);
}
KV_US(laser_type0_sweep);
KV_JP(laser_type0_sweep);

ShotPair find_free_shot_entries(u16 player, u32 count_word, u32 pool) {
  // The second group lies in the block of the player that the counter names.
  const u32 block = player_shot_pool.at(player != 0 ? 0 : shots_per_player);
  const u32 group_block[2] = {pool, block};
  const u32 group_start[2] = {0, 22};
  ShotPair pair{0, 0, 0xFFFF, Flags{.c = true}};
  bool one_found = false;
  charge(cost::lea_a * 2 + cost::moveq);
  for (u32 pass = 0; pass < 2; pass++) {
    u16 count = mem_read16(count_word);
    charge(cost::move_w_ir + cost::tst_w_a + cost::bcc_taken);
    if (rd(players_out) == 0 && count >= 5) {
      count = 5;
      charge(cost::alu_w_rr + cost::bcc_taken + cost::moveq);
    }
    const FreeShot free = find_free_block_shot(group_block[pass], group_start[pass], 1, count);
    charge(cost::bcc_taken);
    if (free.entry == 0) continue;
    if (!one_found) {
      // Without a find in the first group the second group's find is only the first.
      pair.first = free.entry;
      one_found = true;
    } else {
      pair = ShotPair{pair.first, free.entry, free.left, Flags{}};
    }
  }
  charge(cost::rts);
  return pair;
}

template <int V>
UnitEntries kind0_unit_flashes(u32 ship, u32 work, u32 second, u32 first, u32 laser) {
  const u32 unit2 = laser + laser_unit2;
  const u16 power = rd(ship_power, ship);
  const u32 records = rom_read32(rom_address<V>(kind0_flash_records) + 4u * power);
  u16 step = static_cast<u16>(rd(flash_step, work) + 10);
  if (step == 30) step = 0;
  wr(flash_step, work, step);
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_mr + cost::alu_w_md + cost::alu_w_dr + cost::bcc_taken);
  const u8 angle1 = rd(unit_angle, laser);
  const UnitEntries e = entries_by_angle(angle1, second, first);
  const FoldedAngle a = fold_angle(angle1);
  const u16 attribute = a.mirrored ? 0x0830 : 0x0834;
  const RomTable& facing = program_tables<V>().rom_02F6AA;
  const u32 base = records + signed_word(step);
  charge(cost::move_w_mr + cost::move_w_dr + cost::alu_w_rr + cost::move_w_dr + cost::lea_d);
  put_flash(e.unit1, laser, base + signed_word(facing.word(a.index)), attribute);
  const FoldedAngle b = fold_angle(rd(unit_angle, unit2));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_dr + cost::lea_d);
  put_flash(e.unit2, unit2, base + signed_word(facing.word(b.index)), attribute);
  charge(cost::rts);
  return e;
}
KV_US(kind0_unit_flashes);
KV_JP(kind0_unit_flashes);

template <int V>
void kind0_unit_shots(u16 player, u32 controls, u32 ship, u32 work, u32 unit2) {
  const u32 laser = unit2 - laser_unit2;
  const u16 power = rd(ship_power, ship);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(low_byte(RamWord{controls})) & controls_shot) == 0) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(ship_side_counts, ship) == 0) {
      charge(cost::rts);
      return;
    }
    const u16 interval = rd(ship_side_timers, ship);
    wr(ship_side_timers, ship, static_cast<u16>(interval - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (interval != 1) {
      charge(cost::rts);
      return;
    }
    wr(ship_side_counts, ship, static_cast<u16>(rd(ship_side_counts, ship) - 1));
    charge(cost::addq_w_d);
  } else {
    wr(ship_side_counts, ship, static_cast<u16>(power * 2 + 3));
    charge(cost::move_w_dr + cost::alu_w_rr + cost::addq_w_r + cost::move_w_rd);
  }
  wr(ship_side_timers, ship, power == 4 ? u16{2} : u16{3});
  charge(cost::moveq + cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd);

  const bool player2 = player == 0;
  const u32 pool = player_shot_pool.at(player2 ? shots_per_player : 0);
  const RamLong count_word = player2 ? p2_laser_level_pointer : p1_laser_level_pointer;
  charge(cost::lea_a + cost::move_l_ar + cost::jsr_a);
  const ShotPair pair = find_free_shot_entries(player, rd(count_word), pool);
  charge(cost::bcc_taken);
  if (pair.flags.c) {
    charge(cost::rts);
    return;
  }
  charge(cost::jsr_a);
  const UnitEntries e = kind0_unit_flashes<V>(ship, work, pair.second, pair.first, laser);

  const u32 shot_template = rom_read32(rom_address<V>(kind0_shot_templates) + 4u * power);
  const u16 attribute = rd(ship_half_power, ship) != 0 ? 0x0934 : 0x0834;
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_mr + cost::tst_w_d + cost::bcc_taken);
  const u32 entries[2] = {e.unit1, e.unit2};
  for (u32 entry : entries) {
    wr(shot_status, entry, u16{0x8003});
    wr(draw_attribute, entry, attribute);
    charge(cost::move_w_mi + cost::move_w_rd);
  }
  put_unit_shot(e.unit1, laser, shot_template, power);
  put_unit_shot(e.unit2, unit2, shot_template, power);
  charge(cost::rts);
}
KV_US(kind0_unit_shots);
KV_JP(kind0_unit_shots);
