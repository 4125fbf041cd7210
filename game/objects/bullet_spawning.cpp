// Game program (US): enemy bullets made from their ROM patterns: the common
// spawner, the area-1 boss's two banks, the kinds' set-ups and the front ends
// that work out the start position first or fire only inside the fire zone.
#include "game/objects/bullet_steps.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 mirrored_half = 0x20;  // direction bit 5: the other half turn

// The owner player of the firing object: its slot byte +5.
void take_owner(u32 bullet, u32 slot) {
  wr(bullet_owner, bullet, mem_read8(slot + object_target.offset));
  charge(cost::move_w_dr + cost::move_w_rd);
}

// The set-up of the kind, by the spawner's index. Gives the direction
// register as the set-up leaves it: only pattern 26's changes it.
u16 run_setup(u32 index, u8 direction, u32 bullet, u32 slot) {
  // the routine's long read from the set-up table by the index, and the call
  charge(cost::alu_w_rr + cost::move_l_xr + cost::jsr_a);
  switch (index) {
    case 9: setup_bullet_kind9(bullet, slot); break;
    case 12: setup_bullet_kind12(bullet); break;
    case 13: setup_bullet_kind13(bullet); break;
    case 17: setup_bullet_kind17(bullet); break;
    case 18: setup_bullet_kind18(bullet); break;
    case 20: setup_bullet_kind20(bullet); break;
    case 21:
    case 25: setup_bullet_kind21(bullet); break;
    case 23: setup_bullet_kind23(bullet, slot); break;
    case 24: setup_bullet_kind24(bullet, slot); break;
    case 26: return set_bullet_velocity(bullet);
    default:
      if (index < 27) bullet_setup_none();
      break;
  }
  return direction;
}

// The offset and picture of the direction-dependent start, and the sprite
// phase that bullet_counter gives: steps +4, +0, +4, +8 for its low two bits 0-3.
void apply_direction_start(u32 bullet, u8 direction) {
  const u32 start = bullet_start_table + (direction & 0x1E) * 4u;
  wr(bullet_sprite_code, bullet, rom_read16(start));
  const u16 dx = rom_read16(start + 2);
  const u16 dy = rom_read16(start + 4);
  const u16 bits = rom_read16(start + 6);
  // the sprite code copied with move.w (a1)+,4(a0)
  charge(cost::moveq + cost::alu_w_rr + cost::shift_w_by(2) + cost::lea_d + cost::move_w_id + cost::btst_mr +
         cost::bcc_taken);
  if ((direction & mirrored_half) != 0) {
    wr(bullet_x, bullet, static_cast<u16>(rd(bullet_x, bullet) - dx));
    wr(bullet_y, bullet, static_cast<u16>(rd(bullet_y, bullet) - dy));
    wr(bullet_attributes, bullet, static_cast<u16>(rd(bullet_attributes, bullet) | bits));
    wr(bullet_attributes_low, bullet, static_cast<u8>(rd(bullet_attributes_low, bullet) ^ attribute_flips));
    // sub.w, sub.w and or.w to the fields; eori.b #$0C to the flips
    charge(cost::alu_w_rd * 3 + cost::alu_w_md);
  } else {
    wr(bullet_x, bullet, static_cast<u16>(rd(bullet_x, bullet) + dx));
    wr(bullet_y, bullet, static_cast<u16>(rd(bullet_y, bullet) + dy));
    wr(bullet_attributes, bullet, static_cast<u16>(rd(bullet_attributes, bullet) | bits));
    charge(cost::alu_w_rd * 3);
  }
  const u16 count = static_cast<u16>(rd(bullet_counter) + 1);
  wr(bullet_counter, count);
  charge(cost::addq_w_a + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  const u16 phase = count & 3;
  const u16 step = phase == 1 ? 0 : phase == 3 ? 8 : 4;
  if (step != 0) {
    wr(bullet_sprite_code, bullet, static_cast<u16>(rd(bullet_sprite_code, bullet) + step));
    charge(cost::addq_w_d);
  }
}

// The common body of the three spawners, from the slot search on.
template <int V>
BulletShot fill_bullet(RamRecords range, u32 index, u8 direction, u32 position, u32 parent, u32 offset,
                       u32 slot) {
  const PoolEntry free = first_free_entry(range);
  if (free.flags.c) {
    charge(cost::rts);
    return {free.flags, direction};
  }
  const u32 bullet = free.entry;
  const u32 pattern = program_tables<V>().rom_00BEE8.lng(index);
  // the pattern's long read by the index
  charge(cost::alu_w_rr + cost::shift_w_by(2) + cost::move_l_xr);
  wr(bullet_control, bullet, mem_read16(pattern));
  wr(bullet_attributes, bullet, mem_read16(pattern + 2));
  wr(bullet_sprite_code, bullet, mem_read16(pattern + 4));
  wr(bullet_size, bullet, mem_read16(pattern + 6));
  wr(bullet_x_offset, bullet, mem_read16(pattern + 8));
  wr(bullet_y_offset, bullet, mem_read16(pattern + 10));
  wr(bullet_position, bullet, position);
  wr(bullet_direction, bullet, direction);
  // move.w (a1)+ six times, to (a0) and five fields; the position long and the direction byte
  charge(cost::move_w_ii + cost::move_w_id * 5 + cost::move_l_rd + cost::move_w_rd);
  const u16 speed = static_cast<u16>(mem_read16(pattern + 12) + (rd(bullet_rank) >> 1));
  wr(bullet_speed, bullet, static_cast<u8>(speed));
  // btst #2,(a0): the control word's high byte
  charge(cost::move_w_ir + cost::move_w_ar + cost::shift_w_by(1) + cost::alu_w_rr + cost::move_w_rd + cost::btst_i +
         cost::bcc_taken);
  if ((rd(bullet_control, bullet) & bullet_direction_start) != 0) apply_direction_start(bullet, direction);
  wr(bullet_parent, bullet, parent);
  charge(cost::move_l_rd + cost::tst_w_r + cost::bcc_taken);
  if (parent != 0) {
    // One 32-bit addition: a carry out of y reaches x.
    wr(bullet_parent_offset, bullet, offset);
    charge(cost::move_l_rd);
    place_bullet_on_parent(bullet);
  }
  const u16 d1 = run_setup(index, direction, bullet, slot);
  charge(cost::rts);
  return {Flags{}, d1};
}

bool fire_off() { return rd(fire_off_timer) != 0 || rd(objects_frozen) != 0; }

}  // namespace

template <int V>
BulletShot spawn_enemy_bullet(u16 kind, u8 direction, u32 position, u32 parent, u32 offset, u32 slot) {
  charge(cost::tst_w_a * 3 + cost::bcc_not_taken * 3);
  if (fire_off() || rd(bullets_off) != 0) {
    charge(cost::rts);
    return {Flags{}, direction};
  }
  return fill_bullet<V>(common_bullets, kind & bullet_kind_mask, direction, position, parent, offset, slot);
}
KV_US(spawn_enemy_bullet);
KV_JP(spawn_enemy_bullet);

template <int V>
Flags spawn_boss_bullet_bank1(u16 kind, u8 direction, u32 position, u32 parent, u32 offset, u32 slot) {
  charge(cost::tst_w_a * 2 + cost::bcc_not_taken * 2);
  if (fire_off()) {
    charge(cost::rts);
    return Flags{};
  }
  return fill_bullet<V>(boss_bullets_1, kind, direction, position, parent, offset, slot);
}
KV_US(spawn_boss_bullet_bank1);
KV_JP(spawn_boss_bullet_bank1);

template <int V>
Flags spawn_boss_bullet_bank2(u16 kind, u8 direction, u32 position, u32 parent, u32 offset, u32 slot) {
  charge(cost::tst_w_a + cost::bcc_not_taken);
  if (rd(objects_frozen) != 0) {
    charge(cost::rts);
    return Flags{};
  }
  return fill_bullet<V>(boss_bullets_2, kind, direction, position, parent, offset, slot);
}
KV_US(spawn_boss_bullet_bank2);
KV_JP(spawn_boss_bullet_bank2);

template <int V>
void spawn_enemy_bullet_offset(u16 kind, u8 direction, u32 position, u32& offset, u32 flip_body, u32 parent,
                               u32 slot) {
  const u8 flips = mem_read8(flip_body + body_attributes_low.offset);
  u16 dy = static_cast<u16>(offset);
  u16 dx = static_cast<u16>(offset >> 16);
  charge(cost::btst_d + cost::bcc_taken);
  if ((flips & 0x04) != 0) {
    dy = static_cast<u16>(-dy);
    charge(cost::alu_w_rr);
  }
  // swap, then the x half
  charge(cost::alu_w_rr + cost::btst_d + cost::bcc_taken);
  if ((flips & 0x08) != 0) {
    dx = static_cast<u16>(-dx);
    charge(cost::alu_w_rr);
  }
  // Each half its own 16-bit addition: no carry from y into x.
  const u16 x = static_cast<u16>((position >> 16) + dx);
  const u16 y = static_cast<u16>(position + dy);
  offset = u32{dy} << 16 | dx;
  charge(cost::alu_w_rr * 2 + cost::bsr);
  spawn_enemy_bullet<V>(kind, direction, u32{x} << 16 | y, parent, offset, slot);
  charge(cost::rts);
}
KV_US(spawn_enemy_bullet_offset);
KV_JP(spawn_enemy_bullet_offset);

template <int V>
u32 spawn_enemy_bullet_from_part(u16 kind, u16 direction, u32 position, u32 table, u32 parent, u32 offset,
                                 u32 slot) {
  const u32 shift = mem_read32(table + signed_word(direction));
  // the table's long read by the direction
  charge(cost::move_l_xr + cost::alu_l_rr + cost::bsr);
  spawn_enemy_bullet<V>(kind, static_cast<u8>(direction), position + shift, parent, offset, slot);
  charge(cost::rts);
  return shift;
}
KV_US(spawn_enemy_bullet_from_part);
KV_JP(spawn_enemy_bullet_from_part);

template <int V>
void spawn_enemy_bullet_in_zone(u16 kind, u8 direction, u32 position, u32 zone_body, u32 parent, u32 offset,
                                u32 slot) {
  const Flags outside = is_outside_fire_zone(zone_body).flags;
  charge(cost::bsr + cost::bcc_taken);
  if (!outside.c) {
    spawn_enemy_bullet<V>(kind, direction, position, parent, offset, slot);
    charge(cost::bsr);
  }
  charge(cost::rts);
}
KV_US(spawn_enemy_bullet_in_zone);
KV_JP(spawn_enemy_bullet_in_zone);

void bullet_setup_none() { charge(cost::rts); }

void setup_bullet_kind9(u32 bullet, u32 slot) {
  take_owner(bullet, slot);
  charge(cost::rts);
}

void setup_bullet_kind12(u32 bullet) {
  charge(cost::bra);
  prepare_bullet_kind12(bullet);
}

void prepare_bullet_kind12(u32 bullet) {
  wr(bullet_attributes_low, bullet, static_cast<u8>(rd(bullet_attributes_low, bullet) & ~attribute_flips));
  charge(cost::alu_w_md);
  // Direction 32 whatever the bullet was given.
  set_bullet_velocity_words(bullet, rd(bullet_speed, bullet), 32);
  charge(cost::rts);
}

void setup_bullet_kind13(u32 bullet) {
  charge(cost::bra);
  prepare_bullet_kind13(bullet);
}

void prepare_bullet_kind13(u32 bullet) {
  wr(bullet_word_48, bullet, u16{0});
  wr(bullet_word_50, bullet, u16{12});
  wr(bullet_word_52, bullet, u16{0});
  charge(cost::clr_w_d * 2 + cost::move_w_md);
  set_bullet_velocity_words(bullet, rd(bullet_speed, bullet), 32);
  charge(cost::rts);
}

void setup_bullet_kind17(u32 bullet) {
  wr(bullet_word_48, bullet, u16{2});
  charge(cost::move_w_md + cost::rts);
}

void setup_bullet_kind18(u32 bullet) {
  wr(bullet_word_48, bullet, u16{0});
  wr(bullet_word_50, bullet, u16{0});
  charge(cost::clr_w_d * 2 + cost::rts);
}

void setup_bullet_kind20(u32 bullet) {
  wr(bullet_word_48, bullet, u16{0x2010});
  charge(cost::move_w_md + cost::rts);
}

void setup_bullet_kind21(u32 bullet) {
  wr(bullet_code_step, bullet, u16{3});
  wr(bullet_word_48, bullet, u16{0x0303});
  wr(bullet_word_50, bullet, u16{0x5BBE});
  charge(cost::move_w_md * 3 + cost::rts);
}

void setup_bullet_kind23(u32 bullet, u32 slot) {
  wr(bullet_word_48, bullet, u16{0x0202});
  wr(bullet_word_52, bullet, u16{0x60});
  charge(cost::move_w_md * 2);
  take_owner(bullet, slot);
  charge(cost::rts);
}

void setup_bullet_kind24(u32 bullet, u32 slot) {
  charge(cost::bra);
  prepare_bullet_kind24(bullet, slot);
}

void prepare_bullet_kind24(u32 bullet, u32 slot) {
  wr(bullet_word_48, bullet, u16{0x0202});
  const bool other_half = rd(bullet_direction, bullet) >= 32;
  wr(bullet_word_50, bullet, other_half ? u16{0xFFFE} : u16{2});
  wr(bullet_word_52, bullet, u16{10});
  // move.w #imm to the fields; cmpi.b #32 on the direction
  charge(cost::move_w_md + cost::cmpi_w_d + cost::bcc_taken + cost::move_w_md * 2);
  take_owner(bullet, slot);
  charge(cost::rts);
}

u16 set_bullet_velocity(u32 bullet) {
  const u16 d1 = set_bullet_velocity_words(bullet, rd(bullet_speed, bullet), rd(bullet_direction, bullet));
  charge(cost::rts);
  return d1;
}
