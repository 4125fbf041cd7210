// Game program (US): the gunship 0x1B4E6. It comes in braking along
// direction 32 while it faces the target ship, stands and fires stage + 1
// ready frames of aimed shots, turns to direction 0 the short way while it
// speeds up and leaves faster on every even frame. One aimed shot comes at
// the first chance whatever the phase. Drawn as the turning two-sprite body;
// its token goes back when it leaves the view or is destroyed. Its set-up is
// the one the type table names; its first update sets speed, direction,
// fire timer and phase.
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 phase_table = 0x1B5C4;  // longs: the phase routines' addresses
constexpr Field<u16> phase_offset{22};
constexpr Field<u16> shots_left{24};
constexpr Field<u16> fire_word{30};  // the fire timer +30 and its reload +31
constexpr Field<u8> slot_fire_timer{30};
constexpr Field<u8> slot_fire_reload{31};
constexpr Field<u8> first_shot{34};  // 0 while the first shot is still to come
constexpr Field<u8> normal_colour{40};
constexpr Field<u8> hit_flash{41};
constexpr Field<u8> set_up_flags{48};  // bit 7: the first update's set-up done
constexpr Field<u16> speed_and_direction{26};

bool even_frame() {
  charge(cost::btst_d + cost::bcc_taken);
  return (rd(frame_count) & 1) == 0;
}

// An aimed bullet of pattern 0 from the body's position, no parent.
template <int V>
void shot(u32 slot, u32 body, u8 direction) {
  charge(cost::moveq + cost::move_l_dr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, rd(body_position, body), 0, 0, slot);
}

// Bit 7 of byte +48 tested and set; on the first update speed 34, direction
// 32, fire timer 0 with reload 12, and the arrive phase.
void first_update_set_up(u32 slot, u32 body) {
  const u8 flags = rd(set_up_flags, slot);
  wr(set_up_flags, slot, static_cast<u8>(flags | 0x80));
  charge(cost::bset_d + cost::bcc_taken);
  if ((flags & 0x80) != 0) return;
  wr(speed_and_direction, body, u16{0x2220});
  wr(fire_word, slot, u16{12});
  wr(phase_offset, slot, u16{0});
  charge(cost::move_w_md * 2 + cost::clr_w_d);
}

}  // namespace

template <int V>
void enemy_update_1b4e6(u32 slot, u32 body) {
  first_update_set_up(slot, body);
  if (blast_script_plays<V>(slot, body)) return;
  if (left_view_with_token(slot, body)) return;
  const u8 flash = entry_colour(slot, hit_flash);
  const u8 hits = hit_test<V>(body, HitAward::paid, flash, entry_colour(slot, normal_colour), ColourSource::registers);
  if (hits != 0 && shot_down(body)) return kill_with_token<V>(slot, body, hits, 0x130, 0x6233);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) != 0) return enemy_1b4e6_draw<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(first_shot, slot) == 0 && may_fire_in_zone(slot, body)) {
    wr(first_shot, slot, u8{0xFF});
    charge(cost::move_w_md);
    shot<V>(slot, body, direction_to_ship<V>(slot, body));
  }
  static constexpr PhaseRoutine phases[] = {
      {0x1B5D4, &enemy_1b4e6_phase_arrive<V>},
      {0x1B60C, &enemy_1b4e6_phase_fire<V>},
      {0x1B6A4, &enemy_1b4e6_phase_turn<V>},
      {0x1B6D6, &enemy_1b4e6_phase_leave<V>},
  };
  run_phase_routine<V>(slot, body, rom_address<V>(phase_table), rd(phase_offset, slot), phases);
}
KV_US(enemy_update_1b4e6);
KV_JP(enemy_update_1b4e6);

template <int V>
void enemy_1b4e6_phase_arrive(u32 slot, u32 body) {
  gunship_decelerate<V>(slot, body, &enemy_1b4e6_draw<V>);
}
KV_US(enemy_1b4e6_phase_arrive);
KV_JP(enemy_1b4e6_phase_arrive);

template <int V>
void enemy_1b4e6_phase_fire(u32 slot, u32 body) {
  const u8 t = rd(slot_fire_timer, slot);
  wr(slot_fire_timer, slot, static_cast<u8>(t - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t == 0) {
    wr(slot_fire_timer, slot, u8{0});
    wr(body_direction, body, direction_to_ship<V>(slot, body));
    charge(cost::clr_w_d + cost::move_w_rd);
    if (may_fire_in_zone(slot, body)) {
      wr(slot_fire_timer, slot, rd(slot_fire_reload, slot));
      charge(cost::move_w_dd);
      shot<V>(slot, body, rd(body_direction, body));
    }
    const u16 left = rd(shots_left, slot);
    wr(shots_left, slot, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) gunship_hover_ends(slot, body);
  }
  enemy_1b4e6_draw<V>(slot, body);
}
KV_US(enemy_1b4e6_phase_fire);
KV_JP(enemy_1b4e6_phase_fire);

template <int V>
void enemy_1b4e6_phase_turn(u32 slot, u32 body) {
  gunship_turn<V>(slot, body, &enemy_1b4e6_draw<V>);
}
KV_US(enemy_1b4e6_phase_turn);
KV_JP(enemy_1b4e6_phase_turn);

template <int V>
void enemy_1b4e6_phase_leave(u32 slot, u32 body) {
  if (even_frame()) {
    wr(body_speed, body, static_cast<u8>(rd(body_speed, body) + 1));
    charge(cost::addq_w_d);
  }
  charge(cost::jsr_a);
  move_record_by_heading(body);
  enemy_1b4e6_draw<V>(slot, body);
}
KV_US(enemy_1b4e6_phase_leave);
KV_JP(enemy_1b4e6_phase_leave);

template <int V>
void enemy_1b4e6_draw(u32, u32 body) {
  charge(cost::jsr_a);
  enemy_part_animate_187f0<V>(body);
}
KV_US(enemy_1b4e6_draw);
KV_JP(enemy_1b4e6_draw);
