// Game program (US): update 0x0ECEA, the item carrier: a body on its motion
// script with two turrets that aim at the two players in turn and fire
// three-shot bursts, an animated fourth entry and a map sprite. Shot down it
// drops one power-up, or two with both ships in play, and blows up; it holds a
// token of map_cell_flags and gives it back at either end.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// The slot's token; the fourth entry's mark that the carrier has been in view.
constexpr Field<u16> token{22};
constexpr Field<u16> seen_mark{30};
// A turret's bytes: its facing sector, the shots left in the burst, the
// frames to the next shot and the pause after a burst.
constexpr Field<u8> facing{28};
constexpr Field<u8> shots_left{29};
constexpr Field<u8> next_shot{30};
constexpr Field<u8> pause{31};
constexpr u8 shots_per_burst = 3;
constexpr u8 shot_spacing = 10;
constexpr u16 turret_code_base = 0x3180;
constexpr u16 first_fire_x = 0x2800;

constexpr u8 main_colour = 0x28, main_flash = 0x37;
constexpr u8 turret_flash = 0x1F;
constexpr u8 extra_colour = 0x2F, extra_flash = 0x30;
constexpr u16 blink_below = 200;
// Items dropped at x 0x5000 or more start from 0x4E00.
constexpr u16 item_x_limit = 0x5000, item_x = 0x4E00;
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
  const u32 extra = entry_at(body, 3);
  charge(cost::jsr_a);
  const Flags out = is_off_screen_scrolled_tall(body);
  charge(cost::bcc_taken);
  if (!out.c) {
    wr(seen_mark, extra, u16{1});
    charge(cost::move_w_md);
    return false;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(seen_mark, extra) == 0) return false;
  return_token(slot, token);
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

// The turrets one above the other left of the body, the extra entry right of it.
void place_parts(u32 body) {
  const u32 first = entry_at(body, 1), second = entry_at(body, 2), extra = entry_at(body, 3);
  const u32 at = rd(body_position, body);
  wr(body_position, first, at - 0x010006C0);
  wr(body_x, second, rd(body_x, first));
  wr(body_y, second, static_cast<u16>(rd(body_y, first) + 0x0D80));
  wr(body_x, extra, static_cast<u16>((at >> 16) + 0x0200));
  wr(body_y, extra, static_cast<u16>(at));
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd + cost::move_l_dr + cost::alu_w_ri +
         cost::move_l_rd + cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
}

template <int V>
void drop_item(u32 body) {
  ItemRegisters regs{};
  charge(cost::moveq + cost::jsr_a);
  spawn_item<V>(regs, body);
}

// Shot down: the points, the items, the sound, the drift of the blasts, the
// token back, the blast group and the four entries' blasts.
template <int V>
void killed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x1200);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_x, body) >= item_x_limit) {
    wr(body_x, body, item_x);
    charge(cost::move_w_md);
  }
  drop_item<V>(body);
  Flags flags{};
  charge(cost::jsr_a);
  const u32 ships = ships_in_play(flags);
  charge(cost::alu_w_ri + cost::bcc_taken);
  if (ships == 3) drop_item<V>(body);
  blast_sound<V>(0x6263);
  for (u32 k = 0; k < 3; k++) wr(body_word_26, entry_at(body, k), blast_heading[k]);
  charge(cost::move_w_md * 3);
  return_token(slot, token);
  set_colour(body, main_colour);
  // The first blast of the group takes no heading.
  u32 d0 = 0;
  charge(cost::jsr_a);
  spawn_object_group<V>(body, 0, 0, d0);
  for (u32 k = 0; k < 4; k++) {
    charge(cost::lea_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, entry_at(body, k), slot);
  }
}

// A turret's frame: while its burst is full it turns toward its target every
// fourth frame and shows its sector; its shot timer runs, and a shot goes only
// from x 0x2800 on inside the fire zone, so that a skipped one leaves the
// burst's count. Then the other player becomes the target.
template <int V>
void turret_frame(u32 slot, u32 turret) {
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(shots_left, turret) == shots_per_burst) {
    aim_every_fourth_frame<V>(slot, turret);
    wr(facing, turret, show_sector(turret, turret_code_base));
    charge(cost::move_w_rd);
  }
  if (countdown_ends(turret, next_shot)) {
    wr(next_shot, turret, shot_spacing);
    charge(cost::move_w_md + cost::alu_w_dr + cost::bcc_taken);
    if (rd(body_x, turret) >= first_fire_x) {
      charge(cost::jsr_a);
      if (!is_outside_fire_zone_x(turret).flags.c) {
        fire_from_muzzle<V>(slot, turret, 3, rd(facing, turret), rom_address<V>(0xEF6C));
        count_burst_shot<u8>(turret, shots_left, shots_per_burst, next_shot, pause);
      }
    }
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(turret);
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  charge(cost::bset_d);
}

}  // namespace

template <int V>
void item_carrier_update_0ecea(u32 slot, u32 body) {
  const u32 first = entry_at(body, 1), extra = entry_at(body, 3);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    const u16 lock = object_lock_word(slot);
    for (u32 k = 0; k < 4; k++) {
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
    set_colour(body, main_colour);
    set_colour(extra, extra_colour);
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, main_flash, main_colour);
  if (hits != 0) {
    xor_colour(first, turret_flash);
    xor_colour(extra, extra_flash);
    if (shot_down(body)) return killed<V>(slot, body, hits);
  } else {
    set_colour(extra, extra_colour);
    if (blink_low_health(body, blink_below)) set_colour(extra, rd(body_attributes_high, body));
  }
  charge(cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  for (u32 k = 1; k <= 2; k++) wr(body_attributes_high, entry_at(body, k), rd(body_attributes_high, body));
  charge(cost::move_w_dp * 2 + cost::jsr_a);
  queue_draw_entry_b(body);
  for (u32 k = 1; k <= 2; k++) turret_frame<V>(slot, entry_at(body, k));
  charge(cost::jsr_a);
  animate_and_probe_map<V>(slot, entry_at(body, 2));
}
KV_US(item_carrier_update_0ecea);
