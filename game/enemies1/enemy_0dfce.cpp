// Game program (US): update 0x0DFCE, a five-entry enemy on its motion script
// with two gun parts that turn toward the target and fire spread bursts along
// their sector, each shot down on its own; the main entry becomes hittable once
// both are gone, and its kill blows up the main and the two rear entries.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// The slot's count of gun parts alive; the rear entry's mark that the enemy
// has been in view.
constexpr Field<u16> guns_alive{24};
constexpr Field<u16> seen_mark{30};
// A gun part's bytes: the burst's shots left and their reload, the frames to
// the next shot (fire_timer) and the pause after a burst (fire_interval).
constexpr Field<u8> shots_left{28};
constexpr Field<u8> shots_per_burst{29};

constexpr u8 main_colour = 0x31, main_flash = 0x2E;
constexpr u8 rear_colour = 0x26, rear_flash = 0x39;
constexpr u8 gun_colour = 0x32, gun_flash = 0x2D;
constexpr u16 main_blink_below = 375;
constexpr u16 gun_code_base = 0x3427;
constexpr u16 shot_spacing = 4;
constexpr u16 blast = 0x6234;
// The gun's wreck effect on the main entry, by the gun's side.
constexpr u32 gun_wreck_offset[2] = {0xFF7FFA00, 0xFF7F0400};
// The entries whose blasts run in the update's own pass: the rear pair, then the main one.
constexpr u32 blast_order[] = {4, 3, 0};

void set_colour(u32 entry, u8 colour) {
  wr(body_attributes_high, entry, colour);
  charge(cost::move_w_md);
}

// The parts placed from the main entry: the guns above and below it, the rear
// pair behind it, the lower one of the pair 0xA00 below the other with no
// carry into x.
void place_parts(u32 body) {
  const u16 x = rd(body_x, body), y = rd(body_y, body);
  wr(body_x, entry_at(body, 1), x);
  wr(body_y, entry_at(body, 1), static_cast<u16>(y - 0x600));
  wr(body_x, entry_at(body, 2), x);
  wr(body_y, entry_at(body, 2), static_cast<u16>(y + 0x400));
  const u32 rear = rd(body_position, body) - 0x04000600;
  wr(body_position, entry_at(body, 3), rear);
  wr(body_x, entry_at(body, 4), static_cast<u16>(rear >> 16));
  wr(body_y, entry_at(body, 4), static_cast<u16>(rear + 0x0A00));
  charge(cost::move_w_dr * 2 + cost::move_w_rd * 4 + cost::alu_w_mr * 2 + cost::move_l_dr + cost::alu_l_mr +
         cost::move_l_rd + cost::move_w_rd * 2 + cost::alu_w_mr);
}

// One entry into its blast script (blast mode 0) with the scroll-step selector.
template <int V>
void blast_entry(u32 slot, u32 entry, u16 scroll_step) {
  wr(body_scroll_step_offset, entry, scroll_step);
  charge(cost::move_w_md + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, entry, slot);
}

// The main entry shot down: the points, the event object, the sound and the
// blasts of the main and rear entries.
template <int V>
void main_killed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x4800);
  charge(cost::moveq + cost::jsr_a);
  alloc_pool30<V>(6, body, 0, 0, 0);
  blast_sound<V>(blast);
  blast_entry<V>(slot, body, 0);
  blast_entry<V>(slot, entry_at(body, 3), 0);
  blast_entry<V>(slot, entry_at(body, 4), 2);
}

// The main entry's frame while alive: the view test, the parts placed, the hit
// test with the blink, the damage effects and the drawing. True when the frame
// is over (the object ended, or the main entry was shot down).
template <int V>
bool main_frame(u32 slot, u32 body) {
  const u32 rear = entry_at(body, 3);
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (end_once_seen_out_of_view(slot, body, seen_mark, rear)) return true;
  place_parts(body);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_attributes_high, body) == blink_colour) {
    set_colour(body, main_colour);
    set_colour(rear, rear_colour);
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, main_flash, main_colour);
  if (hits != 0) {
    wr(body_attributes_high, rear, static_cast<u8>(rd(body_attributes_high, rear) ^ rear_flash));
    charge(cost::alu_w_md);
    if (shot_down(body)) {
      main_killed<V>(slot, body, hits);
      return true;
    }
  } else {
    set_colour(rear, rear_colour);
    if (blink_low_health(body, main_blink_below)) set_colour(rear, rd(body_attributes_high, body));
  }
  charge(cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  wr(body_attributes_high, entry_at(body, 4), rd(body_attributes_high, rear));
  charge(cost::move_w_dd + cost::jsr_a);
  animate_two_sprite_body(body, rear);
  charge(cost::jsr_a);
  emit_sprite(body);
  return false;
}

// A gun part shot down: its points, its wreck effect on the main entry at the
// part's side, one gun fewer (the last makes the main entry hittable) and its
// blast.
template <int V>
void gun_killed(u32 slot, u32 body, u32 k, u8 hits) {
  const u32 gun = entry_at(body, k);
  award_kill_with_sound<V>(hits, 0x420);
  charge(cost::moveq + cost::move_l_mr + cost::jsr_a);
  alloc_pool40<V>(2, body, gun_wreck_offset[k - 1]);
  const u16 left = static_cast<u16>(rd(guns_alive, slot) - 1);
  wr(guns_alive, slot, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 0) {
    // In use and hittable, whatever the byte held.
    wr(body_flags_high, body, u8{0xA0});
    charge(cost::move_w_md);
  }
  blast_entry<V>(slot, gun, 0);
}

// A gun part's frame: its blast, or its hit test, its turn every fourth frame,
// its picture by sector and its burst, fired only inside the fire zone with a
// random spread; the timers run on outside it.
template <int V>
void gun_frame(u32 slot, u32 body, u32 k) {
  const u32 gun = entry_at(body, k);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, gun) & body_script_running) != 0) {
    charge(cost::jsr_a);
    run_body_script<V>(slot, gun, object_lock_word(slot));
    return;
  }
  const u8 hits = hit_test<V>(gun, HitAward::paid, gun_flash, gun_colour);
  if (hits != 0 && shot_down(gun)) return gun_killed<V>(slot, body, k, hits);
  aim_every_fourth_frame<V>(slot, gun);
  const u8 s = show_sector(gun, gun_code_base);
  if (countdown_ends(gun, fire_timer)) {
    wr(fire_timer, gun, static_cast<u8>(shot_spacing));
    charge(cost::move_w_md);
    if (countdown_ends(gun, shots_left)) {
      wr(shots_left, gun, rd(shots_per_burst, gun));
      reload_fire_timer(gun);
      charge(cost::move_w_dd);
    }
    charge(cost::jsr_a);
    if (!is_outside_fire_zone(gun).flags.c) {
      const u32 position = muzzle_start(gun, program_tables<V>().rom_00E23A, s);
      charge(cost::jsr_a);
      const u8 spread = static_cast<u8>(static_cast<i8>(random_byte_3c98().value) >> 1);
      // asr.b #1,d0; add.b d1,d0; moveq #0 (the pattern); jsr
      charge(cost::shift_w_by(1) + cost::alu_w_rr + cost::moveq + cost::jsr_a);
      spawn_enemy_bullet<V>(0, static_cast<u8>(s + spread), position, 0, 0, slot);
    }
  }
  charge(cost::jsr_a);
  emit_sprite(gun);
}

}  // namespace

template <int V>
void enemy_update_0dfce(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    const u16 lock = object_lock_word(slot);
    for (const u32 k : blast_order) {
      charge(cost::lea_d + cost::jsr_a);
      run_body_script<V>(slot, entry_at(body, k), lock);
    }
    charge(cost::move_w_dr + cost::alu_w_dr * 2 + cost::bcc_taken);
    if ((rd(body_attributes, body) | rd(body_attributes, entry_at(body, 1)) |
         rd(body_attributes, entry_at(body, 2))) == 0) {
      charge(cost::jmp_a);
      end_object(slot);
      return;
    }
  } else if (main_frame<V>(slot, body)) {
    return;
  }
  for (u32 k = 1; k <= 2; k++) gun_frame<V>(slot, body, k);
  charge(cost::rts);
}
KV_US(enemy_update_0dfce);
KV_JP(enemy_update_0dfce);
