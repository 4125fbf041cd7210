// Game program (US): the seven-turret carrier 0x176E4. The main body moves and
// takes its view test before anything else, so that it still moves and can
// leave while it blows up; it fires bursts of eight bullets, each aimed anew,
// from the points of its muzzle table. Seven turrets of their own ride at fixed
// offsets, and an overlay of six sprites is written on even frames in three
// pictures. The object ends with the main body's blast script.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/random.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> overlay_picture{24};
constexpr Field<u8> burst_step{28};
constexpr Field<u8> standing{29};  // below 0x80 while standing, 0xFF once destroyed
constexpr Field<u8> burst_pause{30};
constexpr Field<u8> pause_length{31};

constexpr u8 normal_colour = 0x19;
constexpr u8 hit_flash = 0x06;
constexpr u32 turret_count = 7;
constexpr u32 first_overlay = 8, overlay_count = 6;
// The sprite code of heading 0 of each turret.
constexpr u16 turret_base[turret_count] = {0x3427, 0x3427, 0x3775, 0x3775, 0x3775, 0x3775, 0x3427};

u32 e(u32 body, u32 k) { return entry_at(body, k); }

template <int V>
void place_turrets(u32 body) {
  const u16 x = rd(body_x, body), y = rd(body_y, body);
  const u32 offsets = rom_address<V>(0x176C8);
  for (u32 k = 1; k <= turret_count; k++) {
    const u32 at = offsets + 4 * (k - 1);
    wr(body_x, e(body, k), static_cast<u16>(x + rom_read16(at)));
    wr(body_y, e(body, k), static_cast<u16>(y + rom_read16(at + 2)));
    charge(cost::move_w_mr * 2 + cost::alu_w_mr * 2 + cost::move_w_rd * 2 + cost::dbra(k - 1, turret_count));
  }
}

// The main body's hit step; true when it was destroyed in this frame.
template <int V>
bool main_body_hit(u32 slot, u32 body) {
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits == 0 || !shot_down(body)) return false;
  award_kill_points(hits, 0x110);
  wr(standing, body, u8{0xFF});
  wr(body_attributes_high, body, normal_colour);
  charge(cost::move_w_md * 2 + cost::jsr_a);
  spawn_debris_burst<V>(body);
  blast_sound<V>(0x6233);
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, body, slot);
  return true;
}

// The burst: 29 frames of it, a shot every fourth from muzzle n / 4, each aimed
// anew; then the pause.
template <int V>
void burst_fire(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  const u8 pause = rd(burst_pause, body);
  if (pause != 0) {
    wr(burst_pause, body, static_cast<u8>(pause - 1));
    charge(cost::addq_w_d);
    return;
  }
  const u8 step = rd(burst_step, body);
  const u8 n = static_cast<u8>(step - 1);
  wr(burst_step, body, n);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (step == 0) {
    wr(burst_step, body, u8{29});
    wr(burst_pause, body, rd(pause_length, body));
    charge(cost::move_w_md + cost::move_w_dd);
    return;
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if ((n & 3) != 0) return;
  if (!may_fire_in_zone(slot, body)) return;
  charge(cost::jsr_a);
  const u32 ship = get_target_ship(slot).target;
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(body_x, ship), rd(body_y, ship));
  const u32 start = rd(body_position, body) + program_tables<V>().rom_01771E.lng(n >> 2);
  // the position, lea of the muzzles, move.l (a1,d0.w) of the muzzle and add.l
  charge(cost::moveq + cost::move_l_dr + cost::lea_a + cost::move_l_xr + cost::alu_l_rr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(0, static_cast<u8>(aim.y1), start, 0, 0, slot);
}

template <int V>
void overlay(u32 slot, u32 body) {
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) != 0) return;
  if (count_was_zero(slot, overlay_picture)) {
    wr(overlay_picture, slot, u16{2});
    charge(cost::move_w_md);
  }
  const u16 code = rom_read16(rom_address<V>(0x149F6) + 2 * rd(overlay_picture, slot));
  const u32 position = rd(body_position, body);
  for (u32 k = first_overlay; k < first_overlay + overlay_count; k++) {
    wr(body_position, e(body, k), position);
    wr(body_sprite_code, e(body, k), code);
  }
  charge(cost::move_l_dr + cost::lea_a + cost::move_w_xr + (cost::move_l_rd + cost::move_w_rd) * overlay_count);
  for (u32 k = first_overlay; k < first_overlay + overlay_count; k++) {
    charge(cost::lea_d + cost::jsr_a);
    emit_sprite(e(body, k));
  }
}

}  // namespace

template <int V>
void enemy_update_176e4(u32 slot, u32 body) {
  place_turrets<V>(body);
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (left_view_tall(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_attributes, body) != 0) {
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(body_flags, body) & body_script_running) != 0) {
      charge(cost::jsr_a);
      run_body_script<V>(slot, body, object_lock_word(slot));
      charge(cost::tst_w_d + cost::bcc_taken);
      if (rd(body_attributes, body) == 0) {
        charge(cost::jmp_a);
        end_object(slot);
        return;
      }
    } else if (!main_body_hit<V>(slot, body)) {
      burst_fire<V>(slot, body);
    }
  }
  // Every turret starts its shots from the one muzzle table of the program,
  // whatever an earlier turret's blast did in this frame.
  const RomTable& muzzles = program_tables<V>().rom_00E23A;
  for (u32 k = 1; k <= turret_count; k++) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, e(body, k)) == 0) continue;
    charge(cost::lea_d + cost::move_w_mr + cost::jsr_a);
    enemy_176e4_turret_step<V>(e(body, k), slot, body, turret_base[k - 1], muzzles);
  }
  overlay<V>(slot, body);
  for (u32 k = 0; k <= turret_count; k++) {
    charge(cost::cmpi_w_d + cost::bcc_taken + cost::dbra(k, turret_count + 1));
    if (rd(standing, e(body, k)) >= 0x80) continue;
    charge(cost::jsr_a);
    queue_draw_entry_a(e(body, k));
  }
}
KV_US(enemy_update_176e4);
KV_JP(enemy_update_176e4);
