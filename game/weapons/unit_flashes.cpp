// The muzzle flashes and shots of the kind-1 and kind-2 laser units in the
// player's shot block: a flash is drawn from the free entry that then becomes
// the shot. Kind 2's two units are mirror images: unit 1 takes the y offsets
// negated and its shot's direction mirrored, unit 2 the mirrored attribute.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// A flash record: code, x and y offset, size, sprite offsets; three of them,
// for the flash steps 0, 12 and 24.
struct FlashRecord {
  u16 code, dx, dy, size, offset_x, offset_y;
};

FlashRecord flash_record(u32 r) {
  return FlashRecord{mem_read16(r),     mem_read16(r + 2), mem_read16(r + 4),
                     mem_read16(r + 6), mem_read16(r + 8), mem_read16(r + 10)};
}

void advance_flash_step(u32 work) {
  u16 step = static_cast<u16>(rd(flash_step, work) + 12);
  if (step == 36) step = 0;
  wr(flash_step, work, step);
  charge(cost::alu_w_md + cost::alu_w_dr + cost::bcc_taken + cost::clr_w_d);
}

// A position plus an offset as one long (x high, y low): a carry out of y adds 1 to x.
u32 offset_position(u32 position, u16 dx, u16 dy) {
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
  return position + (u32{dx} << 16 | dy);
}

void put_picture(u32 entry, const FlashRecord& r) {
  wr(draw_size, entry, r.size);
  wr(draw_offset_x, entry, r.offset_x);
  wr(draw_offset_y, entry, r.offset_y);
  charge(cost::move_w_id * 3 + cost::jsr_a);
  emit_sprite(entry);
}

// The shot pool entry's place: its player's block and its index in it.
struct ShotPlace {
  u32 block;
  u32 index;
};

ShotPlace shot_place(u32 entry) {
  const u32 k = (entry - player_shot_pool.address) / player_shot_pool.size;
  return k < shots_per_player ? ShotPlace{player_shot_pool.at(0), k}
                              : ShotPlace{player_shot_pool.at(shots_per_player), k - shots_per_player};
}

// The first free entry from the start entry down, 3 entries apart, over
// count + 1 entries of its player's block; 0 for none.
u32 free_kind2_entry(u32 start, u16 count) {
  const ShotPlace place = shot_place(start);
  const u32 entry = find_free_block_shot(place.block, place.index, -3, count).entry;
  if (entry == 0) charge(cost::rts);
  return entry;
}

// A kind-2 shot (kind 5) from the template at its flash's place; the second
// attribute while the ship's word +60 is set.
void put_kind2_shot(u32 entry, u32 ship, u32 shot_template, u16 dy) {
  wr(shot_status, entry, u16{0x8005});
  wr(draw_attribute, entry, rd(ship_half_power, ship) != 0 ? u16{0x1534} : u16{0x0A34});
  wr(draw_code, entry, mem_read16(shot_template));
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::move_w_rd + cost::move_w_id);
  wr(draw_position, entry, offset_position(rd(draw_position, entry), mem_read16(shot_template + 2), dy));
  wr(draw_size, entry, mem_read16(shot_template + 6));
  wr(draw_offset_x, entry, mem_read16(shot_template + 8));
  wr(draw_offset_y, entry, mem_read16(shot_template + 10));
  const u32 motion = shot_burst_index.of(entry).address;  // +16 to +27
  for (u32 k = 0; k < 12; k += 2) ram_write16(motion + k, mem_read16(shot_template + 12 + k));
  wr(shot_level_word, entry, rd(ship_power, ship));
  // the size and offsets from 6(a1) to 10(a1); six copies into (a0)+
  charge(cost::move_w_dd * 3 + cost::move_w_dp * 6 + cost::move_w_rd);
}

}  // namespace

template <int V>
Kind1Flash kind1_unit_flash(u16 first, u32 entry, u32 ship, u32 work, u32 unit) {
  const u16 power = rd(ship_power, ship);
  const u32 records = rom_read32(rom_address<V>(kind1_flash_records) + 4u * power);
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr + cost::tst_w_r + cost::bcc_taken);
  if (first != 0) advance_flash_step(work);
  u8 angle = rd(unit_angle, unit);
  u16 attribute = 0x0734;
  charge(cost::move_w_dr + cost::move_w_ri + cost::alu_w_rr + cost::bcc_taken);
  if (angle >= 33) {
    angle = static_cast<u8>(-angle);
    attribute = 0x0730;
    charge(cost::alu_w_rr + cost::move_w_ri);
  }
  // One record per two angles.
  const u16 offset = angle & 0x3E;
  const u32 at = records + signed_word(rd(flash_step, work)) +
                 signed_word(program_tables<V>().rom_02F6EC.word(offset / 2));
  const FlashRecord r = flash_record(at);
  const u16 dy = first != 0 ? static_cast<u16>(-r.dy) : r.dy;
  wr(draw_attribute, entry, attribute);
  wr(draw_code, entry, r.code);
  wr(draw_x, entry, static_cast<u16>(rd(draw_x, unit) + r.dx));
  wr(draw_y, entry, static_cast<u16>(rd(draw_y, unit) + dy));
  charge(cost::alu_w_rr + cost::move_w_dr * 2 + cost::lea_d * 2 + cost::move_w_rd * 2 + cost::move_w_dr * 2 +
         cost::alu_w_ir * 2 + cost::tst_w_r + cost::bcc_taken + cost::alu_w_rr + cost::move_w_rd * 2);
  put_picture(entry, r);
  charge(cost::rts);
  return Kind1Flash{offset, dy};
}
KV_US(kind1_unit_flash);
KV_JP(kind1_unit_flash);

template <int V>
void kind2_unit1_flash(u32 entry, u32 ship, u32 work, u32 laser, u16& flash_flag) {
  flash_flag = 1;
  const u16 power = rd(ship_power, ship);
  const u32 records = rom_read32(rom_address<V>(kind2_flash_records) + 4u * power);
  charge(cost::moveq + cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr);
  advance_flash_step(work);
  const FlashRecord r = flash_record(records + signed_word(rd(flash_step, work)));
  wr(draw_attribute, entry, u16{0x0634});
  wr(draw_code, entry, r.code);
  wr(draw_position, entry, offset_position(rd(draw_position, laser), r.dx, static_cast<u16>(-r.dy)));
  charge(cost::move_w_dr + cost::lea_d + cost::move_w_md + cost::move_w_id + cost::move_w_dr * 2 + cost::alu_w_rr);
  put_picture(entry, r);
  charge(cost::rts);
}
KV_US(kind2_unit1_flash);
KV_JP(kind2_unit1_flash);

template <int V>
void kind2_unit2_flash(u16 flash_flag, u32 entry, u32 ship, u32 work, u32 laser) {
  const u32 unit2 = laser + laser_unit2;
  const u16 power = rd(ship_power, ship);
  const u32 records = rom_read32(rom_address<V>(kind2_flash_records) + 4u * power);
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr + cost::tst_w_r + cost::bcc_taken);
  // Unit 1's flash of the same frame has stepped the flash already.
  if (flash_flag == 0) advance_flash_step(work);
  const FlashRecord r = flash_record(records + signed_word(rd(flash_step, work)));
  wr(draw_attribute, entry, u16{0x0630});
  wr(draw_code, entry, r.code);
  charge(cost::move_w_dr + cost::lea_d + cost::move_w_md + cost::move_w_id);
  // The unit's move of the frame, on the frames it fires.
  move_laser_unit(unit2);
  wr(draw_position, entry, offset_position(rd(draw_position, unit2), r.dx, r.dy));
  charge(cost::move_w_dr * 2);
  put_picture(entry, r);
  charge(cost::rts);
}
KV_US(kind2_unit2_flash);
KV_JP(kind2_unit2_flash);

template <int V>
Flags spawn_kind2_unit1_shot(u32 start, u32 ship, u32 work, u32 laser, u16 count, u32 shot_template,
                             u16& flash_flag) {
  const u32 entry = free_kind2_entry(start, count);
  if (entry == 0) return Flags{.c = true};
  charge(cost::jsr_a);
  kind2_unit1_flash<V>(entry, ship, work, laser, flash_flag);
  put_kind2_shot(entry, ship, shot_template, static_cast<u16>(-mem_read16(shot_template + 4)));
  // Unit 1's shot flies the mirrored direction.
  const u32 direction = entry + 27;
  ram_write8(direction, static_cast<u8>(-ram_read8(direction) & 0x3F));
  charge(cost::move_w_dr + cost::alu_w_rr * 2 + cost::move_w_rd + cost::rts);
  return Flags{};
}
KV_US(spawn_kind2_unit1_shot);
KV_JP(spawn_kind2_unit1_shot);

template <int V>
Flags spawn_kind2_unit2_shot(u16 flash_flag, u32 start, u32 ship, u32 work, u32 laser, u16 count,
                             u32 shot_template) {
  const u32 entry = free_kind2_entry(start, count);
  if (entry == 0) return Flags{.c = true};
  charge(cost::jsr_a);
  kind2_unit2_flash<V>(flash_flag, entry, ship, work, laser);
  put_kind2_shot(entry, ship, shot_template, mem_read16(shot_template + 4));
  // Unit 2's shot shows the mirrored picture.
  wr(draw_attribute_low, entry, static_cast<u8>(rd(draw_attribute_low, entry) - 4));
  charge(cost::addq_w_d + cost::rts);
  return Flags{};
}
KV_US(spawn_kind2_unit2_shot);
KV_JP(spawn_kind2_unit2_shot);

template <int V>
void kind2_unit1_shot(u16 player, u32 ship, u32 work, u32 laser, u16& flash_flag) {
  const bool player1 = player != 0;
  u16 count = mem_read16(rd(player1 ? p1_laser_level_pointer : p2_laser_level_pointer));
  charge(cost::move_l_ar + cost::move_w_ir + cost::tst_w_a + cost::bcc_taken);
  if (rd(players_out) == 0 && count >= 4) {
    count = 4;
    charge(cost::alu_w_rr + cost::bcc_taken + cost::moveq);
  }
  const u32 shot_template = rom_read32(rom_address<V>(kind2_shot_templates) + 4u * rd(ship_power, ship));
  const u32 start = player_shot_pool.at(player1 ? 31 : shots_per_player + 31);
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr + cost::lea_a + cost::jsr_a);
  if (spawn_kind2_unit1_shot<V>(start, ship, work, laser, count, shot_template, flash_flag).c) {
    // No room: unit 1's volley ends.
    wr(ship_unit1_volley, ship, u8{0});
    charge(cost::bcc_not_taken + cost::clr_w_d);
  }
  charge(cost::rts);
}
KV_US(kind2_unit1_shot);
KV_JP(kind2_unit1_shot);
