// Game program (US): the escort pod 0x3CC62 of the late boss fights. It waits,
// without hit handling, for its group's word (escort_down_a for group 4, else
// escort_down_b) or late_boss_phase 2, then runs its cycle: it opens in three
// steps (hittable), launches four homing turrets 16 frames apart, closes
// (unhittable) and waits 512 frames. boss_gun_open freezes the cycle,
// late_boss_last_phase stops its waits, escort_blowup_signal blows it up. Shot
// down it pays 800 points; every end leaves an item of kind 0.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> awaiting_release{22};  // slot: not 0 while the pod waits for its group
constexpr Field<u8> pod_closing{24};        // slot: the next steps close the pod
constexpr Field<u8> step_timer{25};         // slot: frames to the next opening or closing step
constexpr Field<u8> launch_side{26};        // slot: bit 0 picks the next turret's offset
constexpr Field<u16> volley_word{26};       // slot: launch_side and launches_left as one word
constexpr Field<u8> launches_left{27};      // slot: turrets left in the volley
constexpr Field<u16> marker_pushed{28};     // slot: 1 once the pair effect has been queued
// Slot byte +36: 4 for the group of escort_down_a. The spawner writes it; a pod
// that the stage script starts has what the slot's last object left there.
constexpr Field<u8> release_group{36};
constexpr Field<u16> cycle_wait{28};        // entry 0: frames to the next opening or closing
constexpr Field<u8> launch_timer{30};       // entry 0: frames to the next launch
constexpr Field<u16> launch_word{30};       // entry 0: launch_timer and pod_open as one word
constexpr Field<u8> pod_open{31};           // entry 0: 1 while open and launching

constexpr u8 normal = 0x19;
constexpr u8 flash = 0x06;
constexpr u16 closed_code = 0x7FFE;
constexpr u16 open_code = 0x7FF8;
constexpr u32 turret_start = 0x7B000000;  // object type 0x7B, flags 0, placement 0

void draw(u32 body) {
  charge(cost::jsr_a);
  emit_sprite(body);
  charge(cost::rts);
}

// Shot down or blown up: the sound, an item of kind 0, the blast in mode 0
// with the attribute word kept.
template <int V>
void end_pod(u32 slot, u32 body) {
  blast_sound<V>(0x6234);
  drop_item_of_kind<V>(0, body);
  blast_object<V>(slot, body, 0);
  charge(cost::rts);
}

// The release wait: true while the pod still waits (it is drawn then).
bool waiting(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  if (rd(awaiting_release, slot) == 0 || rd(late_boss_last_phase) != 0) return false;
  charge(cost::cmpi_w_d + cost::bcc_taken);
  const bool group4 = rd(release_group, slot) == 4;
  charge(cost::cmpi_w_a + cost::bcc_taken);
  if (rd(late_boss_phase) == 2) {
    wr(awaiting_release, slot, u16{0});
    charge(cost::clr_w_d);
    if (!group4) {
      wr(cycle_wait, body, u16{32});
      charge(cost::move_w_md);
    }
    return false;
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(group4 ? escort_down_a : escort_down_b) == 0) {
    draw(body);
    return true;
  }
  wr(awaiting_release, slot, u16{0});
  charge(cost::clr_w_d);
  return false;
}

void end_volley(u32 slot, u32 body) {
  wr(pod_closing, slot, u8{1});
  wr(volley_word, slot, u16{4});
  wr(cycle_wait, body, u16{0x10});
  wr(launch_word, body, u16{0x1000});
  charge(cost::move_w_md * 4);
}

// A turret from the spawn template: the pod as its parent, its x offset by
// the side, which then flips.
void launch_turret(u32 slot, u32 body) {
  const u8 side = rd(launch_side, slot);
  wr(template_parent, spawn_template.address, body);
  wr(template_word_4, spawn_template.address, u16{(side & 1) != 0 ? u16{0x580} : u16{0x940}});
  wr(launch_side, slot, static_cast<u8>(side ^ 1));
  charge(cost::move_l_ra + cost::btst_d + cost::bcc_taken + cost::move_w_ma + cost::bset_d);
  spawn_template_object(turret_start);
}

// The launch step of an open pod (and of each closing step short of closed).
template <int V>
void launch_step(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(late_boss_last_phase) != 0) {
    end_volley(slot, body);
    return draw(body);
  }
  if (!countdown_ends(body, launch_timer)) return draw(body);
  wr(launch_timer, body, u8{0x10});
  charge(cost::move_w_md);
  launch_turret(slot, body);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6866);
  const u8 left = static_cast<u8>(rd(launches_left, slot) - 1);
  wr(launches_left, slot, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 0) end_volley(slot, body);
  draw(body);
}

// The first opening queues the pod in the pair queue; a full queue takes
// nothing, and the pod counts it as done all the same.
void push_marker(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(marker_pushed, slot) != 0) return;
  charge(cost::jsr_a + cost::bcc_taken);
  const PoolEntry free = find_free_pair_entry();
  if (!free.flags.c) {
    wr(pair_target, free.entry, body);
    charge(cost::move_l_ri);
  }
  wr(marker_pushed, slot, u16{1});
  charge(cost::move_w_md);
}

template <int V>
void cycle(u32 slot, u32 body) {
  const u16 wait = rd(cycle_wait, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (wait != 0) {
    charge(cost::tst_w_a + cost::bcc_taken);
    if (rd(late_boss_last_phase) == 0) {
      wr(cycle_wait, body, static_cast<u16>(wait - 1));
      charge(cost::addq_w_d);
    }
    return draw(body);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(pod_open, body) != 0) return launch_step<V>(slot, body);
  const u8 t = static_cast<u8>(rd(step_timer, slot) - 1);
  wr(step_timer, slot, t);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t != 0) return draw(body);
  wr(step_timer, slot, u8{5});
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
  if (rd(pod_closing, slot) == 0) {
    const u16 code = static_cast<u16>(rd(body_sprite_code, body) - 2);
    wr(body_sprite_code, body, code);
    charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    if (code == open_code) {
      wr(pod_open, body, u8{1});
      wr(body_flags_high, body, u8{0xA0});
      charge(cost::move_w_md * 2);
      push_marker(slot, body);
    }
    return draw(body);
  }
  const u16 code = static_cast<u16>(rd(body_sprite_code, body) + 2);
  wr(body_sprite_code, body, code);
  charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
  if (code != closed_code) return launch_step<V>(slot, body);
  wr(pod_closing, slot, u8{0});
  wr(cycle_wait, body, u16{0x200});
  wr(body_flags_high, body, u8{0x80});
  charge(cost::clr_w_d + cost::move_w_md * 2);
  draw(body);
}

}  // namespace

template <int V>
void enemy_update_3cc62(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  end_blink(body, normal);
  if (waiting(slot, body)) return;
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(escort_blowup_signal) != 0) return end_pod<V>(slot, body);
  const u8 hits = hit_test<V>(body, HitAward::paid, flash, normal);
  if (hits == 0) {
    blink_low_health(body, 0x600);
  } else if (shot_down(body)) {
    award_kill_points(hits, 0x800);
    return end_pod<V>(slot, body);
  }
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  if (rd(objects_frozen) != 0 || rd(boss_gun_open) != 0) return draw(body);
  cycle<V>(slot, body);
}
KV_US(enemy_update_3cc62);
KV_JP(enemy_update_3cc62);
