// Game program (US): the enemy frame's shared steps.
#include "game/enemies2/enemy_skeleton.h"

#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "game/startup/objects_runner.h"
#include "game/startup/object_helpers.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/draw/draw.h"
#include "game/startup/score.h"
#include "game/players/players.h"

template <int V>
u8 hit_test(u32 body, HitAward award, u8 mask, u8 normal, ColourSource colours) {
  const bool held = colours == ColourSource::registers;
  const u8 hits = rd(body_flags_high, body) & hit_bits_mask;
  // move.b (a0),d1; andi.b #$18,d1; beq
  charge(cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    wr(body_attributes_high, body, normal);
    charge(held ? cost::move_w_rd : cost::move_w_md);
    return 0;
  }
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
  // andi.b #$E7,(a0)
  charge(cost::alu_w_mi);
  if (award != HitAward::none) {
    charge(cost::jsr_a);
    award_hit<V>(award == HitAward::paid ? hits : u8{0}, body);
  }
  wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ mask));
  // eori.b #mask,2(a0), or eor.b Dn,2(a0)
  charge(held ? cost::alu_w_rd : cost::alu_w_md);
  return hits;
}
KV_US(hit_test);
KV_JP(hit_test);

u8 entry_colour(u32 body, Field<u8> byte) {
  charge(cost::move_w_dr);
  return rd(byte, body);
}

bool blink_low_health(u32 body, u16 threshold) {
  // cmpi.w #threshold,24(a0); bcc
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_health, body) >= threshold) return false;
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 0x0E) != 0) return false;
  wr(body_attributes_high, body, blink_colour);
  charge(cost::move_w_md);
  return true;
}

void end_blink(u32 body, u8 normal, ColourSource colour) {
  // cmpi.b #$35,2(a0); bne
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_attributes_high, body) == blink_colour) {
    wr(body_attributes_high, body, normal);
    charge(colour == ColourSource::registers ? cost::move_w_rd : cost::move_w_md);
  }
}

bool shot_down(u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return (rd(body_health, body) & 0x8000) != 0;
}

void award_kill_points(u8 hits, u32 points) {
  charge(cost::move_l_dr + cost::jsr_a);
  award_kill(hits, points);
}

template <int V>
void blast_sound(u16 code) {
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(code);
}
KV_US(blast_sound);
KV_JP(blast_sound);

template <int V>
void blast_object(u32 slot, u32 body, u16 mode) {
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::move_l_mr + cost::jsr_a);
  destroy_object<V>(mode, body, slot);
}
KV_US(blast_object);
KV_JP(blast_object);

template <int V>
void sound_and_blast(u32 slot, u32 body, u16 sound) {
  blast_sound<V>(sound);
  if constexpr (V == version_jp) {
    charge(cost::move_l_mr + cost::jsr_a);
    destroy_object<V>(sound, body, slot);
  } else {
    blast_object<V>(slot, body, 0);
  }
}
KV_US(sound_and_blast);
KV_JP(sound_and_blast);

template <int V>
void kill(u32 slot, u32 body, u8 hits, u32 points, u16 sound, u16 mode) {
  award_kill_points(hits, points);
  blast_sound<V>(sound);
  blast_object<V>(slot, body, mode);
}
KV_US(kill);
KV_JP(kill);

template <int V>
void kill_with_token(u32 slot, u32 body, u8 hits, u32 points, u16 sound) {
  award_kill_points(hits, points);
  return_token(body);
  blast_sound<V>(sound);
  blast_object<V>(slot, body, 0);
}
KV_US(kill_with_token);
KV_JP(kill_with_token);

bool target_too_near(u32 slot, u32 body, u16 zone_word) {
  u16 distance = zone_word;
  charge(cost::jsr_a);
  const bool near = is_target_in_stage_range(slot, body, distance).flags.c;
  charge(cost::bcc_taken);
  return near;
}

namespace {
// The zone's answer, then the range step with the word the zone test left.
bool may_fire_after(u32 slot, u32 body, FireZone zone) {
  if (zone.flags.c) {
    charge(cost::bcc_taken);
    return false;
  }
  charge(cost::bcc_not_taken);
  return !target_too_near(slot, body, zone.word);
}
}  // namespace

bool may_fire_in_zone_x(u32 slot, u32 body) {
  charge(cost::jsr_a);
  return may_fire_after(slot, body, is_outside_fire_zone_x(body));
}

bool may_fire_in_zone(u32 slot, u32 body) {
  charge(cost::jsr_a);
  return may_fire_after(slot, body, is_outside_fire_zone(body));
}

u8 sector_of(u32 body) {
  // move.b 27(a0),d0; addq.b #2; andi.b #$3C
  charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr);
  return gun_sector(rd(body_direction, body));
}

template <int V>
u8 direction_to_ship(u32 slot, u32 body) {
  // move.w 6(a0) and 8(a0) into registers
  charge(cost::move_w_dr * 2 + cost::jsr_a);
  return static_cast<u8>(direction_to_target_ship<V>(rd(body_x, body), rd(body_y, body), slot).direction);
}
KV_US(direction_to_ship);
KV_JP(direction_to_ship);

bool shot_due(u32 body, Field<u8> timer) {
  charge(cost::tst_w_d + cost::bcc_taken);
  const u8 t = rd(timer, body);
  if (t == 0) return true;
  wr(timer, body, static_cast<u8>(t - 1));
  // subq.b #1
  charge(cost::addq_w_d);
  return false;
}

void reload_fire_timer(u32 body, Field<u8> timer, Field<u8> interval) {
  wr(timer, body, rd(interval, body));
  // move.b from the interval byte to the timer byte
  charge(cost::move_w_dd);
}

bool countdown_ends(u32 body, Field<u8> countdown) {
  const u8 left = static_cast<u8>(rd(countdown, body) - 1);
  wr(countdown, body, left);
  // subq.b #1, bne
  charge(cost::addq_w_d + cost::bcc_taken);
  return left == 0;
}

bool between_bursts(u32 gun, Field<u8> shots_left, Field<u8> per_burst) {
  // move.b of the shots left; cmp.b of the shots per burst; bne
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  return rd(shots_left, gun) == rd(per_burst, gun);
}

template <typename T>
bool count_burst_shot(u32 gun, Field<T> shots_left, T reload, Field<u8> next_shot, Field<u8> pause) {
  const T left = static_cast<T>(rd(shots_left, gun) - 1);
  wr(shots_left, gun, left);
  // subq #1 of the shots left; bne
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return false;
  wr(next_shot, gun, rd(pause, gun));
  wr(shots_left, gun, reload);
  // the pause byte to the countdown; move #reload to the shots left
  charge(cost::move_w_dd + cost::move_w_md);
  return true;
}
template bool count_burst_shot<u8>(u32, Field<u8>, u8, Field<u8>, Field<u8>);
template bool count_burst_shot<u16>(u32, Field<u16>, u16, Field<u8>, Field<u8>);

template <int V>
u8 aim_sector_gun(u32 slot, u32 gun, u16 base, u8 scale) {
  charge(cost::jsr_a);
  aim_body_at_target<V>(slot, gun);
  const u8 s = sector_of(gun);
  wr(body_sprite_code, gun, static_cast<u16>(base + scale * (s >> 2)));
  // move.w #base,d1; the code into the entry
  charge(cost::move_w_mr + cost::move_w_rd);
  if (scale == 9) {
    // a multiply by 9 of the sector in shifts and adds (lsl #3); add
    charge(cost::alu_w_rr * 3);
    charge(cost::shift_w_by(3));
  } else {
    charge(cost::alu_w_rr);
  }
  return s;
}
KV_US(aim_sector_gun);
KV_JP(aim_sector_gun);

template <int V>
void fire_from_muzzle(u32 slot, u32 gun, u16 pattern, u8 sector, u32 muzzles) {
  // the pattern, the sector, the position long (move.l 6(a0)), the table, no parent
  charge(cost::moveq * 2 + cost::move_w_mr + cost::move_l_dr + cost::lea_a + cost::jsr_a);
  spawn_enemy_bullet_from_part<V>(pattern, sector, rd(body_position, gun), muzzles, 0, 0, slot);
}
KV_US(fire_from_muzzle);
KV_JP(fire_from_muzzle);

void claim_token(u32 record, Field<u16> token) {
  charge(cost::jsr_a);
  const MapClaim claim = claim_free_entry();
  wr(token, record, claim.value);
  charge(cost::move_w_rd);
}

void return_token(u32 record, Field<u16> token) {
  // move.w of the token into d0
  charge(cost::move_w_dr + cost::jsr_a);
  take_map_cell_flag(rd(token, record));
}

template <int V>
void token_map_sprite(u32 body, u32 record, Field<u16> token, u16 attribute, u16 code) {
  // btst #0,frame_count+1
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) == 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(token, record) & 0x8000) != 0) return claim_token(record, token);
  // the attribute, code and size into their registers (move.w #imm), x and y (move.w from the entry)
  charge(cost::move_w_mr * 3 + cost::move_w_dr * 2 + cost::jsr_a);
  probe_stage_map<V>(rd(body_x, body), rd(body_y, body), attribute, code, 0x0101);
}
KV_US(token_map_sprite);
KV_JP(token_map_sprite);

bool left_view_with_token(u32 slot, u32 body) {
  charge(cost::jsr_a);
  const Flags out = is_off_screen_near(body);
  charge(cost::bcc_taken);
  if (!out.c) return false;
  return_token(body);
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

bool left_view_near(u32 slot, u32 body) {
  charge(cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen_near(body).c) return false;
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

bool left_view_once_seen(u32 slot, u32 body, Field<u8> seen, u8 bit) {
  charge(cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen_near(body).c) {
    wr(seen, slot, static_cast<u8>(rd(seen, slot) | bit));
    charge(cost::bset_d);
    return false;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(seen, slot) & bit) == 0) return false;
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

namespace {
// The blast test by either entry of the body-script interpreter.
template <int V>
bool blast_test(u32 slot, u32 body, bool second_entry) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) == 0) return false;
  charge(cost::jmp_a);
  if (second_entry) {
    continue_body_script<V>(slot, body, object_lock_word(slot));
  } else {
    run_body_script<V>(slot, body, object_lock_word(slot));
  }
  return true;
}
}  // namespace

template <int V>
bool blast_script_plays(u32 slot, u32 body) {
  return blast_test<V>(slot, body, false);
}
KV_US(blast_script_plays);
KV_JP(blast_script_plays);

void move_keeping_gun(u32 slot, u32 body, Field<u8> gun_store) {
  wr(gun_store, slot, rd(body_direction, body));
  // move.b 27(a0) into the slot's byte, and back after the pass
  charge(cost::move_w_dd + cost::jsr_a);
  run_motion_script(slot, body);
  wr(body_direction, body, rd(gun_store, slot));
  charge(cost::move_w_dd);
}

template <int V>
void leave_wreck(u32 body, const GroundWreck& wreck, u16 kind) {
  // the kind, the picture long, the size, the offsets long (move #imm to registers)
  charge(cost::moveq + cost::move_l_mr * 2 + cost::move_w_mr + cost::jsr_a);
  alloc_pool30<V>(kind, body, (u32{wreck.attribute} << 16) | wreck.code, wreck.size,
                  (u32{wreck.x_offset} << 16) | wreck.y_offset);
}
KV_US(leave_wreck);
KV_JP(leave_wreck);

u32 muzzle_start(u32 body, const RomTable& muzzles, u8 sector) {
  // the position long, lea of the muzzles, move.l (a1,d0.w) of the muzzle and add.l
  charge(cost::move_l_dr + cost::lea_a + cost::move_l_xr + cost::alu_l_rr);
  // The sector is a byte offset into the longs: 0, 4 ... 60.
  return rd(body_position, body) + muzzles.lng(sector >> 2);
}

void move_entry(u32 body, u8 speed, u8 direction) {
  u32 d = direction;
  Flags flags{};
  charge(cost::moveq * 2 + cost::jsr_a);
  move_in_direction(speed, d, body, flags);
}

// ---- Guns that turn every fourth frame ----------------------------------------------------

template <int V>
void aim_every_fourth_frame(u32 slot, u32 gun) {
  // move.w frame_count,d0; andi.w #3,d0; bne
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 3) != 0) return;
  charge(cost::jsr_a);
  aim_body_at_target<V>(slot, gun);
}
KV_US(aim_every_fourth_frame);
KV_JP(aim_every_fourth_frame);

u8 show_sector(u32 gun, u16 base) {
  const u8 s = sector_of(gun);
  wr(body_sprite_code, gun, static_cast<u16>(base + s));
  // move.w #base,d1; add.w d0,d1; move.w d1,4(a0)
  charge(cost::move_w_mr + cost::alu_w_rr + cost::move_w_rd);
  return s;
}

// ---- Damage sensors -----------------------------------------------------------------------

void reset_sensor(u32 entry) {
  wr(body_health, entry, sensor_rest);
  charge(cost::move_w_md);
}

u16 sensor_damage(u32 body, const Sensor* sensors, u32 count) {
  u16 damage = 0;
  charge(cost::moveq);
  for (u32 k = 0; k < count; k++) {
    const u16 loss = static_cast<u16>(sensor_rest - rd(body_health, body + sensors[k].entry * body_entry_size));
    damage = static_cast<u16>(damage + loss * sensors[k].weight);
    // move.w #$7FFF,d1; sub.w 24(a),d1; add.w d1,d0 for each time it counts
    charge(cost::move_w_mr + cost::alu_w_dr);
    for (u32 w = 0; w < sensors[k].weight; w++) charge(cost::alu_w_rr);
  }
  return damage;
}

bool drain_pool(u32 record, Field<u16> pool, u16 damage) {
  const u16 left = static_cast<u16>(rd(pool, record) - damage);
  wr(pool, record, left);
  // sub.w d0,d16(An); bmi
  charge(cost::alu_w_rd + cost::bcc_taken);
  return (left & 0x8000) != 0;
}

bool blink_low_pool(u32 body, Field<u16> pool, u16 threshold) {
  // cmpi.w #threshold of the pool word; bcc
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(pool, body) >= threshold) return false;
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 0x0E) != 0) return false;
  wr(body_attributes_high, body, blink_colour);
  charge(cost::move_w_md);
  return true;
}

// ---- Phase tables, turrets and sixteen-direction craft -----------------------------------

template <int V>
void run_phase_routine(u32 slot, u32 body, u32 table, u16 offset, const PhaseRoutine* phases, u32 count) {
  // move.w the offset from its slot word, d16(a5); lea the table; movea.l (a0,d0.w); jmp (a0)
  charge(cost::move_w_dr + cost::lea_a + cost::move_l_xr + cost::jmp_i);
  const u32 address = rom_read32(table + offset);
  for (u32 k = 0; k < count; k++) {
    if (rom_address<V>(phases[k].address) == address) return phases[k].routine(slot, body);
  }
}
template void run_phase_routine<version_us>(u32, u32, u32, u16, const PhaseRoutine*, u32);
template void run_phase_routine<version_jp>(u32, u32, u32, u16, const PhaseRoutine*, u32);

bool turret_acts(u32 turret) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(fire_timer, turret) != 0) {
    wr(fire_timer, turret, static_cast<u8>(rd(fire_timer, turret) - 1));
    // subq.b #1 of the timer
    charge(cost::addq_w_d);
  }
  const u8 divider = rd(turret_divider, turret);
  wr(turret_divider, turret, static_cast<u8>(divider - 1));
  // subq.b #1 of the divider, bcc
  charge(cost::addq_w_d + cost::bcc_taken);
  if (divider != 0) return false;
  wr(turret_divider, turret, u8{5});
  charge(cost::move_w_md);
  return true;
}

template <int V>
TurretAim turn_turret_to_ship(u32 slot, u32 turret) {
  const u8 target = direction_to_ship<V>(slot, turret);
  charge(cost::jsr_a);
  const u8 heading = turn_toward_target(turret, target);
  // addq; andi twice, for the heading and the target
  charge(cost::addq_w_r * 2 + cost::alu_w_mr * 2);
  return TurretAim{.sector = gun_sector(heading), .target_sector = gun_sector(target)};
}
KV_US(turn_turret_to_ship);
KV_JP(turn_turret_to_ship);

bool turret_may_fire(u32 slot, u32 turret, const TurretAim& aim) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(fire_timer, turret) != 0) return false;
  charge(cost::alu_w_rr + cost::bcc_taken);
  if (aim.sector != aim.target_sector) return false;
  if (!may_fire_in_zone(slot, turret)) return false;
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(fire_timer, turret) == 0;
}

template <int V>
void turret_aim_fire(u32 slot, u32 turret, u16 code_base, const RomTable& muzzles, u16 pattern) {
  if (!turret_acts(turret)) return;
  const TurretAim aim = turn_turret_to_ship<V>(slot, turret);
  if (turret_may_fire(slot, turret, aim)) {
    reload_fire_timer(turret);
    const u32 start = muzzle_start(turret, muzzles, aim.sector);
    charge(cost::moveq * 2 + cost::jsr_a);
    spawn_enemy_bullet<V>(pattern, aim.sector, start, 0, 0, slot);
  }
  wr(body_sprite_code, turret, static_cast<u16>(code_base + aim.sector));
  charge(cost::move_rr + cost::alu_w_rr + cost::move_w_rd);
}
KV_US(turret_aim_fire);
KV_JP(turret_aim_fire);

bool turret_stands(u32 turret) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(turret_reserve, turret) != 0;
}

template <int V>
void turret_falls(u32 slot, u32 body, u32 turret, u8 hits, u32 effect_offset) {
  award_kill_points(hits, 0x60);
  blast_sound<V>(0x6256);
  // the kind, the body, the offset (move.l #imm)
  charge(cost::moveq + cost::move_rr + cost::move_l_mr + cost::jsr_a);
  alloc_pool40<V>(6, body, effect_offset);
  wr(body_health, body, rd(turret_reserve, turret));
  wr(turret_reserve, turret, u16{0});
  wr(body_scroll_step_offset, turret, u16{0});
  // the turret's reserve word to the health word; two clr.w
  charge(cost::move_w_dd + cost::clr_w_d * 2 + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, turret, slot);
}
KV_US(turret_falls);
KV_JP(turret_falls);

template <int V>
void draw_craft16(u32 body, const Craft16& craft) {
  const u32 second = body + body_entry_size;
  // move.b of the low attribute and of the direction from the entry; jsr
  charge(cost::move_w_dr * 2 + cost::jsr_a);
  const DirectionSprite look = sprite_for_direction16<V>(rd(body_attributes_low, body), rd(body_direction, body));
  wr(body_attributes_low, body, look.attribute);
  wr(body_attributes_low, second, look.attribute);
  wr(body_position, second, rd(body_position, body));
  wr(body_sprite_code, body, static_cast<u16>(2 * look.code + craft.body_code));
  // two byte moves of the attribute from d0, the position long entry to entry, add.w d0,d0; addi.w; move.w
  charge(cost::move_w_rd * 2 + cost::move_l_dd + cost::alu_w_rr + cost::alu_w_mr + cost::move_w_rd + cost::jsr_a);
  queue_draw_entry_b(body);
  // btst #0,frame_count+1
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) != 0) {
    // move.w #$20; move.b of the direction; jsr
    charge(cost::move_w_mr + cost::move_w_dr + cost::jsr_a);
    const DirectionSprite ground = sprite_for_direction16<V>(0x20, rd(body_direction, body));
    const u16 attribute = static_cast<u16>(0x3F00 | ground.attribute);
    const u16 code = static_cast<u16>((ground.code >> 1) + craft.ground_code);
    // lsr #1; addi; the position (move.w from the entry twice) and the size (move.w #imm) into their registers
    charge(cost::shift_w_by(1) + cost::alu_w_mr + cost::move_w_dr * 2 + cost::move_w_mr + cost::jsr_a);
    probe_stage_map<V>(rd(body_x, body), rd(body_y, body), attribute, code, 0x0101);
    return;
  }
  const u32 pair = craft.second_offsets + 2u * look.code;
  // lea of the pairs; the two words at the code's index, move.w d8(a1,d1.w)
  charge(cost::lea_a + cost::move_w_xr * 2 + cost::jsr_a);
  move_back_by_offset(second, rom_read16(pair), rom_read16(pair + 2));
  wr(body_sprite_code, second, static_cast<u16>((look.code >> 1) + craft.second_code));
  // lsr #1; addi; the code into the entry
  charge(cost::shift_w_by(1) + cost::alu_w_mr + cost::move_w_rd + cost::jsr_a);
  queue_draw_entry_b(second);
}
KV_US(draw_craft16);
KV_JP(draw_craft16);

template <int V>
void fire_craft16_at(u32 slot, u32 body, u8 direction, const RomTable& muzzle_index, u32 muzzles, u16 pattern) {
  // The sector's byte offset into the index words (0, 2 ... 30).
  const u32 index = (static_cast<u8>(rd(body_direction, body) + 2) >> 1) & 0x1E;
  u32 offset = rom_read32(muzzles + signed_word(muzzle_index.word(index >> 1)));
  // the direction, addq, lsr #1, andi; the index word and the muzzle long by their
  // indices (d8(An,Xn)); the position long from the entry
  charge(cost::move_w_dr + cost::addq_w_r + cost::shift_w_by(1) + cost::alu_w_mr + cost::move_w_xr + cost::move_l_xr +
         cost::move_l_dr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet_offset<V>(pattern, direction, rd(body_position, body), offset, body, 0, slot);
}
KV_US(fire_craft16_at);
KV_JP(fire_craft16_at);

template <int V>
void fire_craft16(u32 slot, u32 body, const RomTable& muzzle_index, u32 muzzles, u16 pattern) {
  fire_craft16_at<V>(slot, body, rd(body_direction, body), muzzle_index, muzzles, pattern);
}
KV_US(fire_craft16);
KV_JP(fire_craft16);

// ---- Trails behind the heading -----------------------------------------------------------

template <int V>
void draw_trail(u32 slot, u32 body, u16 dx, u16 dy, bool list_b) {
  const u16 phase = rd(trail_phase, slot);
  const u16 next = phase == 0 ? u16{2} : static_cast<u16>(phase - 1);
  wr(trail_phase, slot, next);
  // subq.w #1; bpl; move.w #2
  charge(cost::addq_w_d + cost::bcc_taken + cost::move_w_md);
  const u32 first = body + 7 * body_entry_size, second = body + 8 * body_entry_size;
  const u16 x = static_cast<u16>(rd(body_x, body) - dx), y = rd(body_y, body);
  wr(body_x, first, x);
  wr(body_y, first, static_cast<u16>(y - dy));
  wr(body_x, second, x);
  wr(body_y, second, static_cast<u16>(y + dy));
  // x and y; subi #dx, subi and addi #dy; the four stores
  charge(cost::move_w_dr * 2 + cost::alu_w_mr * 3 + cost::move_w_rd * 4);
  const u32 row = rom_address<V>(0x15244) + 8u * next;
  u32 direction = static_cast<u8>(rd(body_direction, body) + 0x20) & 0x3F;
  // lea, lsl #3; the direction, addi.b #$20, andi.b #$3F; the row's distance word by its index
  charge(cost::lea_a + cost::shift_w_by(3) + cost::move_w_dr + cost::alu_w_mr * 2 + cost::move_w_xr + cost::jsr_a);
  const Velocity v = velocity_from_direction(rom_read16(row), direction);
  const u32 list_486[] = {first, second};
  for (const u32 e : list_486) {
    wr(body_x, e, static_cast<u16>(rd(body_x, e) + v.x));
    wr(body_y, e, static_cast<u16>(rd(body_y, e) + v.y));
    wr(body_sprite_code, e, rom_read16(row + 2));
    wr(body_sprite_size, e, rom_read16(row + 4));
    wr(body_x_offset, e, rom_read16(row + 6));
    wr(body_y_offset, e, rom_read16(row + 6));
    // add.w of the velocity's x and y; four of the row's words by its index into the entry
    charge(cost::alu_w_rd * 2 + cost::move_w_xd * 4);
  }
  const u32 list_495[] = {first, second};
  for (const u32 e : list_495) {
    charge(cost::lea_d + cost::jsr_a);
    if (list_b) {
      queue_draw_entry_b(e);
    } else {
      queue_draw_entry_a(e);
    }
  }
}
KV_US(draw_trail);
KV_JP(draw_trail);

// ---- Large craft of several parts ------------------------------------------------------------

void load_parts(u16 count, u32 records, u32 body) {
  u16 n = count;
  u32 source = records;
  u32 destination = body;
  // moveq #n,d0; lea records,a1; movea.l a0,a2; bsr load_part_sprites
  charge(cost::moveq + cost::lea_a + cost::move_rr + cost::bsr);
  load_part_sprites(n, source, destination);
}

template <int V>
bool parts_blast_playing(u32 slot, u32 body, const u8* parts, u32 count) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) == 0) return false;
  const u16 lock = object_lock_word(slot);
  for (u32 k = 0; k < count; k++) {
    charge(cost::lea_d + cost::jsr_a);
    run_body_script<V>(slot, body + parts[k] * body_entry_size, lock);
  }
  u16 attributes = 0;
  for (u32 k = 0; k < count; k++) attributes |= rd(body_attributes, body + parts[k] * body_entry_size);
  // move.w 2(a0),d0; or.w of each further part; bne
  charge(cost::move_w_dr + cost::alu_w_dr * (count - 1) + cost::bcc_taken);
  if (attributes == 0) {
    charge(cost::jmp_a);
    end_object(slot);
  }
  return true;
}
KV_US(parts_blast_playing);
KV_JP(parts_blast_playing);

bool moved_out_of_tall_view(u32 slot, u32 body) {
  charge(cost::jsr_a * 2 + cost::bcc_taken);
  run_motion_script(slot, body);
  if (!is_off_screen_scrolled_tall(body).c) return false;
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}
// ==== The plain frame over a type's values ==============================================

template <int V>
bool blast_script_continues(u32 slot, u32 body) {
  return blast_test<V>(slot, body, true);
}
KV_US(blast_script_continues);
KV_JP(blast_script_continues);

namespace {

constexpr Field<u16> speed_and_direction{26};  // the speed byte +26 and the direction +27

void move_by(u32 slot, u32 body, EnemyMove move) {
  if (move == EnemyMove::motion_keeping_step) return move_keeping_step(slot, body);
  charge(cost::jsr_a);
  if (move == EnemyMove::motion_script) {
    run_motion_script(slot, body);
    return;
  }
  u32 step = 0;
  follow_second_scroll(body, step);
}

bool out_of_view(u32 body, EnemyView view) {
  charge(cost::jsr_a + cost::bcc_taken);
  if (view == EnemyView::scrolled_tall) return is_off_screen_scrolled_tall(body).c;
  u32 scratch1 = 0, scratch2 = 0;
  return is_off_screen_scrolled(body, scratch1, scratch2).c;
}

template <int V>
void kill_step(u32 slot, u32 body, const EnemyType& type, KillStep step, u8 hits, u8 normal, ColourSource colours) {
  switch (step) {
    case KillStep::points:
      return award_kill_points(hits, type.points);
    case KillStep::wreck:
      return leave_wreck<V>(body, type.wreck);
    case KillStep::pickup:
      return drop_pickup(type.pickup, body);
    case KillStep::normal_colour:
      wr(body_attributes_high, body, normal);
      charge(colours == ColourSource::registers ? cost::move_w_rd : cost::move_w_md);
      return;
    case KillStep::debris:
      charge(cost::jsr_a);
      return spawn_debris_burst<V>(body);
    case KillStep::sound:
      return blast_sound<V>(type.sound);
    case KillStep::blasts:
      return spawn_blast_objects(body, type.blasts, type.blast_count);
    case KillStep::drift:
      wr(speed_and_direction, body, type.drift);
      charge(cost::move_w_md);
      return;
    case KillStep::destroy:
      return blast_object<V>(slot, body, 0);
    case KillStep::stop:
      charge(cost::jsr_a);
      stop_and_blast<V>(body, slot);
      return;
    case KillStep::lift:
      wr(body_y, body, static_cast<u16>(rd(body_y, body) - 0x200));
      // subi.w #$200,8(a0)
      charge(cost::alu_w_md);
      return;
    case KillStep::remains:
      charge(cost::moveq + cost::jsr_a);
      alloc_pool30<V>(type.remains, body, 0, 0, 0);
      return;
  }
}

void draw_entry(u32 body, EnemyDraw draw) {
  charge(cost::jsr_a);
  if (draw == EnemyDraw::emit_sprite) return emit_sprite(body);
  if (draw == EnemyDraw::list_a) {
    queue_draw_entry_a(body);
    return;
  }
  queue_draw_entry_b(body);
}

}  // namespace

template <int V>
void enemy_frame(u32 slot, u32 body, const EnemyType& type) {
  if (blast_script_plays<V>(slot, body)) return;
  enemy_frame_alive<V>(slot, body, type);
}
KV_US(enemy_frame);
KV_JP(enemy_frame);

template <int V>
void enemy_frame_alive(u32 slot, u32 body, const EnemyType& type) {
  move_by(slot, body, type.move);
  if (out_of_view(body, type.view)) {
    // Hits of this frame go with the object.
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  const u8 flash = type.colours_in_entry ? entry_colour(body, entry_flash) : type.flash;
  const u8 normal = type.colours_in_entry ? entry_colour(body, entry_normal) : type.normal;
  const ColourSource colours = type.colours_in_entry ? ColourSource::registers : ColourSource::immediate;
  const u8 hits = hit_test<V>(body, type.award, flash, normal, colours);
  if (hits != 0 && shot_down(body)) {
    for (u32 k = 0; k < type.kill_count; k++) kill_step<V>(slot, body, type, type.kill[k], hits, normal, colours);
    charge(cost::rts);
    return;
  }
  if (type.before_draw != nullptr) type.before_draw(slot, body);
  draw_entry(body, type.draw);
  charge(cost::rts);
}
KV_US(enemy_frame_alive);
KV_JP(enemy_frame_alive);

// ---- Carriers of two sixteen-sector guns ----------------------------------------------

namespace {

constexpr Field<u16> carrier_token{22};
constexpr Field<u16> carrier_seen{30};
// A gun's bytes: its facing sector, the shots left in the burst, the frames to
// the next shot and the pause after a burst.
constexpr Field<u8> gun_facing{28};
constexpr Field<u8> gun_shots_left{29};
constexpr Field<u8> gun_next_shot{30};
constexpr Field<u8> gun_pause{31};
constexpr u16 carrier_gun_code = 0x3180;
constexpr u8 carrier_extra_colour = 0x2F, carrier_extra_flash = 0x30;
constexpr u16 carrier_blink_below = 200;
// The speed and direction words of the drifting blasts, entries 0 to 2.
constexpr u16 carrier_blast_heading[3] = {0x0C20, 0x0C30, 0x0C10};

void set_colour(u32 entry, u8 colour) {
  wr(body_attributes_high, entry, colour);
  charge(cost::move_w_md);
}

void xor_colour(u32 entry, u8 mask) {
  wr(body_attributes_high, entry, static_cast<u8>(rd(body_attributes_high, entry) ^ mask));
  // eori.b #mask,2(a)
  charge(cost::alu_w_md);
}

// The view test: out of view once seen, the token back and the object ended
// (true then); in view the mark set.
bool carrier_left_view(u32 slot, u32 body) {
  const u32 extra = entry_at(body, 3);
  charge(cost::jsr_a);
  const Flags out = is_off_screen_scrolled_tall(body);
  charge(cost::bcc_taken);
  if (!out.c) {
    wr(carrier_seen, extra, u16{1});
    charge(cost::move_w_md);
    return false;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(carrier_seen, extra) == 0) return false;
  return_token(slot, carrier_token);
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

// The guns one above the other behind the body, the extra entry ahead of it.
void carrier_place_parts(u32 body) {
  const u32 first = entry_at(body, 1), second = entry_at(body, 2), extra = entry_at(body, 3);
  const u32 at = rd(body_position, body);
  wr(body_position, first, at - 0x010006C0);
  wr(body_x, second, rd(body_x, first));
  wr(body_y, second, static_cast<u16>(rd(body_y, first) + 0x0D80));
  wr(body_x, extra, static_cast<u16>((at >> 16) + 0x0200));
  wr(body_y, extra, static_cast<u16>(at));
  // each part: move.l of a position, subi.l, addi.w or addi.l of its offset, move.l into the part
  charge(cost::move_l_dr + cost::alu_l_mr + cost::move_l_rd + cost::move_l_dr + cost::alu_w_mr +
         cost::move_l_rd + cost::move_l_dr + cost::alu_l_mr + cost::move_l_rd);
}

// Shot down: the points, the type's items, the sound, the drift of the blasts,
// the token back, the blast group and the four entries' blasts.
template <int V>
void carrier_killed(u32 slot, u32 body, u8 hits, const TwinGunCarrier& c) {
  award_kill_points(hits, 0x1200);
  c.items(slot, body);
  blast_sound<V>(0x6263);
  for (u32 k = 0; k < 3; k++) wr(body_word_26, entry_at(body, k), carrier_blast_heading[k]);
  charge(cost::move_w_md * 3);
  return_token(slot, carrier_token);
  if (c.colour_before_group) set_colour(body, c.colour);
  // The group's first blast takes the high word of d0 as its heading: 0 here.
  u32 d0 = 0;
  charge(cost::jsr_a);
  spawn_object_group<V>(body, 0, 0, d0);
  for (u32 k = 0; k < 4; k++) {
    charge(cost::lea_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, entry_at(body, k), slot);
  }
}

// A gun's frame: while its burst is full it turns toward its target every
// fourth frame and shows its sector; its shot timer runs, and a shot goes only
// inside the fire zone (from the type's first x on, by the zone's x test), so
// that a skipped one leaves the burst's count. Then the other player is the target.
template <int V>
void carrier_gun_frame(u32 slot, u32 gun, const TwinGunCarrier& c) {
  // cmpi.b #shots,29(a); bne
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(gun_shots_left, gun) == c.shots_per_burst) {
    aim_every_fourth_frame<V>(slot, gun);
    wr(gun_facing, gun, show_sector(gun, carrier_gun_code));
    charge(cost::move_w_rd);
  }
  if (countdown_ends(gun, gun_next_shot)) {
    wr(gun_next_shot, gun, c.shot_spacing);
    charge(cost::move_w_md);
    bool inside = false;
    if (c.first_fire_x != 0) {
      // cmpi.w #x,6(a); bcs
      charge(cost::cmpi_w_d + cost::bcc_taken);
      if (rd(body_x, gun) >= c.first_fire_x) {
        charge(cost::jsr_a);
        inside = !is_outside_fire_zone_x(gun).flags.c;
      }
    } else {
      charge(cost::jsr_a);
      inside = !is_outside_fire_zone(gun).flags.c;
    }
    if (inside) {
      fire_from_muzzle<V>(slot, gun, c.pattern, rd(gun_facing, gun), rom_address<V>(0xEF6C));
      count_burst_shot<u8>(gun, gun_shots_left, c.shots_per_burst, gun_next_shot, gun_pause);
    }
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(gun);
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  charge(cost::bset_d);
}

}  // namespace

template <int V>
void twin_gun_carrier_frame(u32 slot, u32 body, const TwinGunCarrier& c) {
  const u32 first = entry_at(body, 1), extra = entry_at(body, 3);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    const u16 lock = object_lock_word(slot);
    for (u32 n = 0; n < 4; n++) {
      charge(cost::lea_d + cost::jsr_a);
      run_body_script<V>(slot, entry_at(body, c.blasts_from_last ? 3 - n : n), lock);
    }
    return;
  }
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (carrier_left_view(slot, body)) return;
  carrier_place_parts(body);
  // cmpi.b #$35,2(a0); bne
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_attributes_high, body) == blink_colour) {
    set_colour(body, c.colour);
    set_colour(extra, carrier_extra_colour);
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, c.flash, c.colour);
  if (hits != 0) {
    if (c.gun_1_flash != 0) xor_colour(first, c.gun_1_flash);
    xor_colour(extra, carrier_extra_flash);
    if (shot_down(body)) return carrier_killed<V>(slot, body, hits, c);
  } else {
    set_colour(extra, carrier_extra_colour);
    if (blink_low_health(body, carrier_blink_below)) {
      // The blink colour from entry 0's byte to the extra entry's.
      wr(body_attributes_high, extra, rd(body_attributes_high, body));
      charge(cost::move_w_dd);
    }
  }
  charge(cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  for (u32 k = 1; k <= 2; k++) wr(body_attributes_high, entry_at(body, k), rd(body_attributes_high, body));
  // move.b 2(a0) to each gun's byte +2
  charge(cost::move_w_dd * 2 + cost::jsr_a);
  queue_draw_entry_b(body);
  for (u32 k = 1; k <= 2; k++) carrier_gun_frame<V>(slot, entry_at(body, k), c);
  charge(cost::jsr_a);
  animate_and_probe_map<V>(slot, entry_at(body, 2));
}
KV_US(twin_gun_carrier_frame);
KV_JP(twin_gun_carrier_frame);

template <int V>
void drop_item_of_kind(u16 kind, u32 body) {
  ItemRegisters regs{};
  regs.d0 = kind;
  charge(cost::moveq + cost::jsr_a);
  spawn_item<V>(regs, body);
}
KV_US(drop_item_of_kind);
KV_JP(drop_item_of_kind);

template <int V>
void run_turret_blast(u32 slot, u32 turret) {
  charge(cost::btst_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  if ((rd(body_flags, turret) & body_script_running) == 0 || rd(body_attributes, turret) == 0) return;
  charge(cost::jsr_a);
  run_body_script<V>(slot, turret, object_lock_word(slot));
}
KV_US(run_turret_blast);
KV_JP(run_turret_blast);

void turreted_normal_colours(u32 body, u32 turret) {
  wr(body_attributes_high, body, rd(entry_normal, body));
  // move.b 29(a0) to the attribute byte of the body, then of the standing turret
  charge(cost::move_w_dd);
  if (!turret_stands(turret)) return;
  wr(body_attributes_high, turret, rd(entry_normal, body));
  charge(cost::move_w_dd);
}

template <int V>
u8 turreted_hit_test(u32 body, u32 turret) {
  const u8 hits = rd(body_flags_high, body) & hit_bits_mask;
  // move.b (a0),d1; andi.b #$18,d1; beq
  charge(cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    turreted_normal_colours(body, turret);
    return 0;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
  const u32 flashing = turret_stands(turret) ? turret : body;
  wr(body_attributes_high, flashing, static_cast<u8>(rd(body_attributes_high, flashing) ^ rd(entry_flash, body)));
  // andi.b #$E7,(a0); move.b 28(a0),d0; eor.b d0,2(a)
  charge(cost::alu_w_mi + cost::move_w_dr + cost::alu_w_rd);
  return hits;
}
KV_US(turreted_hit_test);
KV_JP(turreted_hit_test);

template <int V>
TurretTurn turn_turret_from_body(u32 slot, u32 body, u32 turret) {
  charge(cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  // the body's x and y, the ship's x and y (move.w d16(An))
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, ships.target),
                                              rd(ship_y, ships.target));
  u32 target = aim.y1 & 0xFFFF;
  const u8 target_direction = static_cast<u8>(target);
  u32 direction = rd(body_direction, turret);
  // move.b 27 of the turret into d0
  charge(cost::move_w_dr + cost::jsr_a);
  turn_toward_direction(direction, target);
  wr(body_direction, turret, static_cast<u8>(direction));
  // the turned direction back from d0
  charge(cost::move_w_rd);
  return TurretTurn{.target = target_direction, .direction = static_cast<u8>(direction)};
}
KV_US(turn_turret_from_body);
KV_JP(turn_turret_from_body);
