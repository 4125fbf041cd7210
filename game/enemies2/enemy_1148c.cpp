// Game program (US): the twin-gun enemy 0x1148C. A hull on its motion script
// takes the hits; two sixteen-sector guns, one at each player, fire bursts of
// six four frames apart and re-aim every fourth frame between bursts; a fourth
// entry is animated every other frame. It blinks below 200 health, shows its
// damage effects, and holds a token from its set-up to either end. Shot down:
// 1,200 points, an item of kind 2, four blast scripts and the blast group.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// A gun's bytes: its fire direction (sector), the shots left in the burst,
// the frames to the next shot and the pause after a burst.
constexpr Field<u8> facing{28};
constexpr Field<u8> shots_left{29};
constexpr Field<u8> next_shot{30};
constexpr Field<u8> pause{31};
constexpr Field<u16> seen_mark{30};  // the animated entry's: 1 once the object was in view
constexpr Field<u16> token{22};      // the slot's
constexpr u8 shots_per_burst = 6;
constexpr u8 shot_spacing = 4;
constexpr u16 gun_code_base = 0x3180;

constexpr u8 hull_colour = 0x27, hull_flash = 0x38;
constexpr u8 animated_colour = 0x2F, animated_flash = 0x30;
constexpr u16 blink_below = 200;
// The speed and direction words of the drifting blasts, entries 0 to 2.
constexpr u16 blast_heading[3] = {0x0C20, 0x0C30, 0x0C10};

void set_colour(u32 entry, u8 colour) {
  wr(body_attributes_high, entry, colour);
  charge(cost::move_w_md);
}

void xor_colour(u32 entry, u8 mask) {
  wr(body_attributes_high, entry, static_cast<u8>(rd(body_attributes_high, entry) ^ mask));
  charge(cost::alu_w_ri);
}

// The view test: out of view once seen, the token back and the object ended
// (true then); in view the mark set.
bool left_view(u32 slot, u32 body) {
  const u32 animated = entry_at(body, 3);
  charge(cost::jsr_a);
  const Flags out = is_off_screen_scrolled_tall(body);
  charge(cost::bcc_taken);
  if (!out.c) {
    wr(seen_mark, animated, u16{1});
    charge(cost::move_w_md);
    return false;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(seen_mark, animated) == 0) return false;
  return_token(slot, token);
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

// Gun 1 above the hull and behind it, gun 2 below, the animated entry ahead.
void place_parts(u32 body) {
  const u32 gun_1 = entry_at(body, 1), gun_2 = entry_at(body, 2), animated = entry_at(body, 3);
  const u32 at = rd(body_position, body);
  wr(body_position, gun_1, at + 0xFEFFF940u);
  wr(body_x, gun_2, rd(body_x, gun_1));
  wr(body_y, gun_2, static_cast<u16>(rd(body_y, gun_1) + 0x0D80));
  wr(body_x, animated, static_cast<u16>((at >> 16) + 0x0200));
  wr(body_y, animated, static_cast<u16>(at));
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd + cost::move_l_dr + cost::alu_w_ri + cost::move_l_rd +
         cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
}

template <int V>
void killed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x1200);
  ItemRegisters regs{};
  regs.d0 = 2;
  charge(cost::moveq + cost::jsr_a);
  spawn_item<V>(regs, body);
  blast_sound<V>(0x6263);
  for (u32 k = 0; k < 3; k++) wr(body_word_26, entry_at(body, k), blast_heading[k]);
  charge(cost::move_w_md * 3);
  return_token(slot, token);
  // The group's first blast takes the high word of d0 as its heading: 0 here.
  u32 d0 = 0;
  charge(cost::jsr_a);
  spawn_object_group<V>(body, 0, 0, d0);
  for (u32 k = 0; k < 4; k++) {
    charge(cost::lea_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, entry_at(body, k), slot);
  }
}

// A gun's frame: between bursts its turn every fourth frame and its picture;
// its shot timer, and inside the fire zone a shot counted in the burst (a
// shot skipped outside keeps the count). Then the other player is the target.
template <int V>
void gun_frame(u32 slot, u32 gun) {
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(shots_left, gun) == shots_per_burst) {
    aim_every_fourth_frame<V>(slot, gun);
    wr(facing, gun, show_sector(gun, gun_code_base));
    charge(cost::move_w_rd);
  }
  if (countdown_ends(gun, next_shot)) {
    wr(next_shot, gun, shot_spacing);
    charge(cost::move_w_md + cost::jsr_a);
    if (!is_outside_fire_zone(gun).flags.c) {
      fire_from_muzzle<V>(slot, gun, 4, rd(facing, gun), rom_address<V>(0xEF6C));
      count_burst_shot<u8>(gun, shots_left, shots_per_burst, next_shot, pause);
    }
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(gun);
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  charge(cost::bset_d);
}

}  // namespace

template <int V>
void enemy_update_1148c(u32 slot, u32 body) {
  const u32 animated = entry_at(body, 3);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    const u16 lock = object_lock_word(slot);
    for (u32 k = 4; k-- > 0;) {
      charge(cost::lea_d + cost::jsr_a);
      run_body_script<V>(slot, entry_at(body, k), lock);
    }
    return;
  }
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (left_view(slot, body)) return;
  place_parts(body);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_attributes_high, body) == blink_colour) {
    set_colour(body, hull_colour);
    set_colour(animated, animated_colour);
  }
  const u8 hits = rd(body_flags_high, body) & 0x18;
  charge(cost::move_w_ir + cost::alu_w_rr + cost::bcc_taken);
  if (hits != 0) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & 0xE7));
    charge(cost::alu_w_ri + cost::jsr_a);
    award_hit<V>(hits, body);
    xor_colour(body, hull_flash);
    xor_colour(animated, animated_flash);
    if (shot_down(body)) return killed<V>(slot, body, hits);
  } else {
    set_colour(body, hull_colour);
    set_colour(animated, animated_colour);
    if (blink_low_health(body, blink_below)) set_colour(animated, blink_colour);
  }
  charge(cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  const u8 colour = rd(body_attributes_high, body);
  set_colour(entry_at(body, 1), colour);
  set_colour(entry_at(body, 2), colour);
  for (u32 k = 1; k <= 2; k++) gun_frame<V>(slot, entry_at(body, k));
  charge(cost::lea_d + cost::jsr_a);
  animate_and_probe_map<V>(slot, entry_at(body, 2));
}
KV_US(enemy_update_1148c);
