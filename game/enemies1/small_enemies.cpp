// Game program (US): the first block's small enemies, one frame shape with
// per-type values: the blast script, the movement, the view test with a seen
// flag, the hit flash, the kill with the type's extras, and for some an aimed
// gun firing bursts by sectors.
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"

namespace {

// 0x11974: the gun's direction kept in the slot across the motion script; the
// burst's shots left (word +28), frames to the next shot (+30), the pause (+31).
constexpr Field<u8> kept_direction_11974{22};
constexpr Field<u16> seen_in_slot{24};
constexpr Field<u16> shots_left_11974{28};
constexpr Field<u8> next_shot{30};
constexpr Field<u8> pause{31};
// 0x117EE: the facing sector (+28) and the shots left (+29).
constexpr Field<u8> facing_sector{28};
constexpr Field<u8> shots_left_117ee{29};
// 0x0DBF6: the frames until the turret becomes hittable (+28), the seen mark (+30).
constexpr Field<u16> turret_wait{28};
constexpr Field<u16> seen_in_shell{30};

constexpr u8 gun_colour = 0x32;
constexpr u8 gun_flash = 0x2D;
constexpr u16 small_blast_sound = 0x6234;

void emit(u32 entry) {
  charge(cost::jsr_a);
  emit_sprite(entry);
  charge(cost::rts);
}

// The blast of a kill with the type's extras done: the sound, word +18 = 0
// and destroy_object with the mode.
template <int V>
void finish_kill(u32 slot, u32 body, u16 sound, u16 mode) {
  blast_sound<V>(sound);
  blast_object<V>(slot, body, mode);
}

}  // namespace

template <int V>
void enemy_update_11974(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  move_keeping_gun(slot, body, kept_direction_11974);
  if (end_once_seen_out_of_view(slot, body, seen_in_slot, slot)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, gun_flash, gun_colour);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x360);
    drop_pickup(1, body);
    charge(cost::cmpi_w_d + cost::bcc_taken);
    const bool high = rd(body_y, body) < 0x1E00;
    leave_wreck<V>(body, {0x2510, static_cast<u16>(high ? 0x0E0B : 0x0E17), 0x0202, 0xFB00,
                          static_cast<u16>(high ? 0xFB80 : 0xFC80)});
    return finish_kill<V>(slot, body, small_blast_sound, 0);
  }
  const u8 s = aim_sector_gun<V>(slot, body, 0x3427, 4);
  if (countdown_ends(body, next_shot)) {
    wr(next_shot, body, u8{4});
    charge(cost::move_w_md);
    count_burst_shot<u16>(body, shots_left_11974, 5, next_shot, pause);
    if (may_fire_in_zone(slot, body)) fire_from_muzzle<V>(slot, body, 0, s, rom_address<V>(0xE23A));
  }
  emit(body);
}
KV_US(enemy_update_11974);
KV_JP(enemy_update_11974);

template <int V>
void enemy_update_117ee(u32 slot, u32 body) {
  if (blast_playing_or_ended_second<V>(slot, body, seen_in_slot, slot)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, gun_flash, gun_colour);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x480);
    charge(cost::cmpi_w_a + cost::bcc_taken);
    if (rd(stage) == 3) {
      const u16 index = rd(next_wreck_picture);
      const u16 code = rom_read16(rom_address<V>(0x1189E) + index);
      charge(cost::move_w_ar + cost::lea_a + cost::move_w_xr);
      leave_wreck<V>(body, {0x3210, code, 0x0202, 0xFC00, 0xFC00});
      wr(next_wreck_picture, static_cast<u16>((index + 2) & 7));
      charge(cost::addq_w_r + cost::alu_w_mr + cost::move_w_ra);
    }
    return finish_kill<V>(slot, body, small_blast_sound, 0);
  }
  const u8 s = aim_sector_gun<V>(slot, body, 0x3180, 4);
  wr(facing_sector, body, s);
  charge(cost::move_w_rd);
  if (countdown_ends(body, next_shot)) {
    wr(next_shot, body, u8{10});
    charge(cost::move_w_md + cost::cmpi_w_d + cost::bcc_taken);
    if (rd(body_x, body) >= 0x2800 && may_fire_in_zone_x(slot, body)) {
      fire_from_muzzle<V>(slot, body, 3, s, rom_address<V>(0xEF6C));
      count_burst_shot<u8>(body, shots_left_117ee, 3, next_shot, pause);
    }
  }
  emit(body);
}
KV_US(enemy_update_117ee);
KV_JP(enemy_update_117ee);

template <int V>
void enemy_update_116b4(u32 slot, u32 body) {
  if (blast_playing_or_ended<V>(slot, body, body_byte_31, body)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, 0x3E, 0x21);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x340);
    wr(body_attributes_high, body, u8{0x21});
    charge(cost::move_w_md + cost::moveq + cost::jsr_a);
    spawn_debris<V>(1, body);
    // Drawn on list B while the blast plays.
    wr(body_attributes_low, body, u8{0x30});
    charge(cost::move_w_md);
    return finish_kill<V>(slot, body, small_blast_sound, 0xFFFE);
  }
  emit(body);
}
KV_US(enemy_update_116b4);
KV_JP(enemy_update_116b4);

template <int V>
void enemy_update_11d8c(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (end_once_seen_out_of_view(slot, body, seen_in_slot, slot)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, 0x3D, 0x22);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x820);
    // The pickup 8 pixels up and left of the enemy, which is put back after.
    constexpr u32 pickup_offset = 0x02000200;
    wr(body_position, body, rd(body_position, body) - pickup_offset);
    charge(cost::alu_l_md);
    drop_pickup(3, body);
    wr(body_position, body, rd(body_position, body) + pickup_offset);
    charge(cost::alu_l_md);
    leave_wreck<V>(body, {0x2220, 0x0F9B, 0x0404, 0xF800, 0xF800}, 4);
    // Four blasts flying off 4 frames apart, each faster and a quarter turn on.
    for (u16 k = 0; k < 4; k++) {
      BlastFields fields{};
      fields.heading = static_cast<u16>(0x1008 + 0x0210 * k);
      fields.debris = 0x0122;
      spawn_blast_effect(0x18014500u + 4u * k, body, fields);
      charge(cost::addq_w_r * 2 + cost::dbra(k, 4));
    }
    return finish_kill<V>(slot, body, 0x6237, 0);
  }
  emit(body);
}
KV_US(enemy_update_11d8c);
KV_JP(enemy_update_11d8c);

template <int V>
void enemy_update_0dbf6(u32 slot, u32 body) {
  const u32 base = entry_at(body, 1);
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  // The turret body's base follows the shell: in the US program before the
  // view test, in the Japanese one after it (an ending frame leaves it).
  if constexpr (V == version_us) {
    wr(body_position, base, rd(body_position, body));
    charge(cost::move_l_dd);
  }
  if (end_once_seen_out_of_view(slot, body, seen_in_shell, body)) return;
  if constexpr (V == version_jp) {
    wr(body_position, base, rd(body_position, body));
    charge(cost::move_l_dd);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_attributes, body) != 0) {
    const u8 hits = hit_test<V>(body, HitAward::paid, 0x35, 0x2A);
    if (hits == 0 || !shot_down(body)) return emit(body);
    award_kill_points(hits, 0x800);
    // The shell vanishes; the turret under it becomes hittable 32 frames on.
    wr(body_attributes, body, u16{0});
    wr(turret_wait, body, u16{32});
    charge(cost::clr_w_d + cost::move_w_md);
    spawn_blast_effect(0x18014500, body, BlastFields{});
    blast_sound<V>(small_blast_sound);
  } else {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(turret_wait, body) != 0) {
      const u16 left = static_cast<u16>(rd(turret_wait, body) - 1);
      wr(turret_wait, body, left);
      charge(cost::addq_w_d + cost::bcc_taken);
      if (left == 0) {
        wr(body_flags_high, entry_at(body, 2), u8{0xA0});
        charge(cost::move_w_md);
      }
    }
  }
  charge(cost::bsr);
  enemy_0d902_turret<V>(slot, base);
}
KV_US(enemy_update_0dbf6);
KV_JP(enemy_update_0dbf6);
