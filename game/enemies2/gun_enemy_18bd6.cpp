// Game program (US): the gun enemy 0x18BD6. One of 16 pictures from one of
// two tables by its heading state, two bullets a shot from the picture's
// muzzles (mirrored by its flip bits), a map sprite on odd frames; out of view
// it ends only once it has been in view.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_18b8c = 0x18BBA;
// Ten-byte picture records by sector / 4: with the heading state clear, set.
constexpr u32 pictures_clear = 0x18C72;
constexpr u32 pictures_set = 0x18D12;
// Eight-byte muzzle records (y, x of the first; y, x of the second) by the code.
constexpr u32 muzzles_large = 0x1900A;  // size 0x0202, from code 0x70A9
constexpr u32 muzzles_small = 0x18EC6;  // from code 0x70B9
constexpr u32 map_sprites = 0x19082;    // four bytes by the sector: code, attribute

constexpr Field<u8> heading_flags{22};  // bit 0: the sector was last 32 rather than 0
constexpr Field<u16> word_36{36};
constexpr Field<u16> word_38{38};
constexpr Field<u16> aim_at_ship{40};
constexpr Field<u16> seen_word{48};
constexpr Field<u8> seen_flags{48};  // bit 1: has been in view
constexpr u8 normal_colour = 0x2A;
constexpr u8 hit_flash = 0x35;

void keep_heading_state(u32 slot, u32 body) {
  const u8 s = sector_of(body);
  const u8 flags = rd(heading_flags, slot);
  // andi.b #$FE or ori.b #1 of the flags byte
  charge(cost::bcc_taken * 2 + cost::alu_w_md);
  if (s == 0) wr(heading_flags, slot, static_cast<u8>(flags & 0xFE));
  if (s == 32) wr(heading_flags, slot, static_cast<u8>(flags | 0x01));
}

// True when the object ended.
bool ended_once_seen(u32 slot, u32 body) {
  charge(cost::jsr_a);
  const Flags out = is_off_screen_near(body);
  charge(cost::bcc_taken);
  if (!out.c) {
    wr(seen_flags, slot, static_cast<u8>(rd(seen_flags, slot) | 0x02));
    charge(cost::bset_d);
    return false;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(seen_flags, slot) & 0x02) == 0) return false;
  return_token(body);
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

template <int V>
void take_picture(u32 slot, u32 body) {
  wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) & ~attribute_vertical_flip));
  // andi.b #$FB,3(a0); move.b 27(a0); tst.w of the aim switch
  charge(cost::alu_w_md + cost::move_w_dr + cost::tst_w_d + cost::bcc_taken);
  u8 d = rd(body_direction, body);
  if (rd(aim_at_ship, slot) != 0) d = direction_to_ship<V>(slot, body);
  const u8 s = gun_sector(d);
  const u32 table = rom_address<V>((rd(heading_flags, slot) & 1) != 0 ? pictures_set : pictures_clear);
  const u32 record = table + 10u * (s / 4);
  wr(body_sprite_code, body, rom_read16(record));
  wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) | rom_read8(record + 3)));
  wr(body_x_offset, body, rom_read16(record + 4));
  wr(body_y_offset, body, rom_read16(record + 6));
  wr(body_sprite_size, body, rom_read16(record + 8));
  // the sector (addq, andi), the table by the state, the record's offset (mulu); the
  // record's four words by that index into the entry; its byte +3 ORed in
  charge(cost::addq_w_r + cost::alu_w_mr + cost::btst_d + cost::bcc_taken + cost::lea_a + cost::mulu +
         cost::move_w_xd * 4 + cost::alu_w_mr);
}

// Two bullets at the ship from the picture's muzzles.
template <int V>
void fire_pair(u32 slot, u32 body) {
  const u8 direction = direction_to_ship<V>(slot, body);
  const u16 code = rd(body_sprite_code, body);
  const bool large = rd(body_sprite_size, body) == 0x0202;
  const u32 table = rom_address<V>(large ? muzzles_large : muzzles_small);
  const u32 record = table + 2 * signed_word(static_cast<u16>(code - (large ? 0x70A9 : 0x70B9)));
  // the code; cmpi.w #$0202 of the size; lea; subi of the first code; add.w, add.w
  charge(cost::move_w_dr + cost::cmpi_w_d + cost::bcc_taken + cost::lea_a + cost::alu_w_mr + cost::alu_w_rr * 2);
  const u8 flips = rd(body_attributes_low, body);
  for (u32 k = 0; k < 2; k++) {
    u16 y = rom_read16(record + 4 * k);
    u16 x = rom_read16(record + 4 * k + 2);
    charge(cost::move_w_ir * 2 + cost::btst_d * 2 + cost::bcc_taken * 2);
    if ((flips & 0x08) != 0) x = static_cast<u16>(-x);
    if ((flips & 0x04) != 0) y = static_cast<u16>(-y);
    const u32 start = rd(body_position, body) + (u32{x} << 16) + y;
    // swap; move.w; add.l
    charge(cost::swap + cost::move_w_dr + cost::alu_l_rr + cost::jsr_a);
    spawn_enemy_bullet<V>(0, direction, start, 0, 0, slot);
  }
}

}  // namespace

template <int V>
void gun_enemy_init_18b8c(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_18b8c));
  claim_token(body);
  set_word(word_36, slot, 0x0188);
  set_word(word_38, slot, 0);
  set_word(aim_at_ship, slot, 0);
  set_word(seen_word, slot, 0);
  place_object(slot, body);
}
KV_US(gun_enemy_init_18b8c);
KV_JP(gun_enemy_init_18b8c);

template <int V>
void gun_enemy_18bd6_map_sprite(u32 body) {
  const u32 record = rom_address<V>(map_sprites) + sector_of(body);
  // lea; the record's two words by the sector (d8(An,Xn)); addi of each base
  charge(cost::lea_a + cost::move_w_xr * 2 + cost::alu_w_mr * 2);
  token_map_sprite<V>(body, body, body_token, static_cast<u16>(0x3F20 + rom_read16(record + 2)),
                      static_cast<u16>(0x71FC + rom_read16(record)));
}
KV_US(gun_enemy_18bd6_map_sprite);
KV_JP(gun_enemy_18bd6_map_sprite);

template <int V>
void gun_enemy_step_18bd6(u32 slot, u32 body) {
  keep_heading_state(slot, body);
  if (ended_once_seen(slot, body)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) return kill_with_token<V>(slot, body, hits, 0x140, 0x6233);
  take_picture<V>(slot, body);
  charge(cost::bsr);
  gun_enemy_18bd6_map_sprite<V>(body);
  if (shot_due(body) && may_fire_in_zone(slot, body)) {
    reload_fire_timer(body);
    fire_pair<V>(slot, body);
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
}
KV_US(gun_enemy_step_18bd6);
KV_JP(gun_enemy_step_18bd6);

template <int V>
void gun_enemy_update_18bd6(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  // move.b +27 into d6, which the frame after does not read
  charge(cost::move_w_dr + cost::jsr_a);
  run_motion_script(slot, body);
  gun_enemy_step_18bd6<V>(slot, body);
  charge(cost::rts);
}
KV_US(gun_enemy_update_18bd6);
KV_JP(gun_enemy_update_18bd6);
