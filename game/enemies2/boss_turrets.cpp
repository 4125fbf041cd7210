// Game program (US): the boss turrets: the attached turret (its update handler
// comes with the late bosses) and the placed turret share one template, one
// frame step and one blow-up. A base (entry 0) takes the hits; a hatch
// (entry 1) drawn 8 pixels further along x opens, fires aimed volleys at the
// target ship, closes, waits and opens again for the other player. Neither
// scores. Each counts itself in boss_turret_count while it lives.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// The template in the US program (base, then hatch), the damage-effect list behind it.
constexpr u32 turret_template = 0x11AFE;

constexpr u8 normal = 0x32;
constexpr u8 flash_mask = 0x2D;  // 0x32 flashes 0x1F
constexpr u16 blink_below = 1000;
constexpr u16 hatch_shut = 0x72BA;
constexpr u16 hatch_open = 0x72C4;
constexpr u16 hatch_step_frames = 2;
constexpr u8 volley_steps = 16;
constexpr u16 blast_sound_code = 0xA25C;
constexpr u16 wreck_blast_mode = 0xFFFE;  // the attribute word kept

bool boss_beaten() {
  charge(cost::btst_a + cost::bcc_taken);
  return (rd(boss_flags) & boss_flag_beaten) != 0;
}

// One bullet of a volley from the position, no parent: the direction is the
// low byte of the 16-bit sum.
template <int V>
void volley_bullet(u32 slot, u16 pattern, u16 aim, u16 turn, u32 position) {
  const u8 direction = static_cast<u8>(aim + turn);
  charge(cost::move_rr + cost::addq_w_r + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(pattern, direction, position, 0, 0, slot);
}

// One volley from the hatch at the target ship, unless that ship is nearer
// than the stage's limit; counted whether or not it fired. After the last one
// the hatch closes and the other player becomes the target.
template <int V>
void fire_volley(u32 slot, u32 hatch) {
  // No fire-zone test here: the range step's word for no target is the one
  // that test would leave.
  charge(cost::move_w_dr + cost::alu_w_mr);
  if (!target_too_near(slot, hatch, fire_zone_word(hatch))) {
    charge(cost::jsr_a);
    const u16 aim = direction_to_target_ship<V>(rd(body_x, hatch), rd(body_y, hatch), slot).direction;
    const u32 position = rd(body_position, hatch);
    const bool second_loop = rd(loop) != 0;
    charge(cost::move_l_dr + cost::tst_w_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
    if (rd(hatch_volleys, hatch) == 0) {
      // The last volley: a pair of pattern 14 from 4 pixels further along x.
      const u32 from = position + 0x01000000u;
      charge(cost::alu_l_mr);
      volley_bullet<V>(slot, 14, aim, static_cast<u16>(-3), from);
      volley_bullet<V>(slot, 14, aim, 3, from);
      if (second_loop) {
        static constexpr u16 turns[] = {6, 9, static_cast<u16>(-6), static_cast<u16>(-9)};
        for (const u16 turn : turns) volley_bullet<V>(slot, 14, aim, turn, from);
      }
    } else {
      // One bullet of pattern 1 from 4 pixels back.
      const u32 from = position - 0x01000000u;
      charge(cost::alu_l_mr);
      volley_bullet<V>(slot, 1, aim, 0, from);
      if (second_loop) {
        volley_bullet<V>(slot, 1, aim, 4, from);
        volley_bullet<V>(slot, 1, aim, static_cast<u16>(-4), from);
      }
    }
  }
  const u16 left = static_cast<u16>(rd(hatch_volleys, hatch) - 1);
  wr(hatch_volleys, hatch, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((left & 0x8000) != 0) {
    wr(hatch_closing, hatch, u8{1});
    wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
    charge(cost::move_w_md + cost::bset_d);
  }
}

// The hatch's cycle of a frame: while its timer runs, a step every 2 frames
// (opening, or closing until shut); once open, or with a timer of 0, the volley
// timer, and a volley each time it runs out.
template <int V>
void run_hatch(u32 slot, u32 hatch) {
  const u8 timer = rd(hatch_timer, hatch);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (timer != 0) {
    wr(hatch_timer, hatch, static_cast<u8>(timer - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (timer != 1) return;
    wr(hatch_timer, hatch, static_cast<u8>(hatch_step_frames));
    const u16 code = rd(body_sprite_code, hatch);
    charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
    if (rd(hatch_closing, hatch) == 0) {
      charge(cost::cmpi_w_d + cost::bcc_taken);
      if (code != hatch_open) {
        wr(body_sprite_code, hatch, static_cast<u16>(code + 2));
        charge(cost::addq_w_d);
        return;
      }
    } else {
      wr(body_sprite_code, hatch, static_cast<u16>(code - 2));
      charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
      if (static_cast<u16>(code - 2) == hatch_shut) {
        // Shut: 192 frames, then two volleys next time, the first after 16
        // volley steps (the Japanese close writes 0x20 into the byte after
        // the volley timer too).
        wr(hatch_timer_word, hatch, u16{0xC000});
        wr(hatch_volleys, hatch, u16{1});
        if constexpr (V == version_jp) {
          wr(hatch_volley_word, hatch, static_cast<u16>(volley_steps << 8 | 0x20));
        } else {
          wr(hatch_volley_timer, hatch, volley_steps);
        }
        charge(cost::move_w_md * 3);
      }
      return;
    }
  }
  const u8 volley_timer = rd(hatch_volley_timer, hatch);
  wr(hatch_volley_timer, hatch, static_cast<u8>(volley_timer - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (volley_timer != 1) return;
  wr(hatch_volley_timer, hatch, volley_steps);
  charge(cost::move_w_md);
  fire_volley<V>(slot, hatch);
}

}  // namespace

template <int V>
void boss_turret_init_11ab8(u32 slot, u32 body) {
  charge(cost::lea_a + cost::jsr_a);
  const TemplateCopy copy = load_body_template(slot, body, rom_address<V>(turret_template));
  lower_by_rank(body, 0, body_byte_30);
  wr(object_rom_data, slot, copy.source);
  wr(boss_turret_count, static_cast<u16>(rd(boss_turret_count) + 1));
  wr(turret_attached, slot, u16{1});
  charge(cost::move_l_rd + cost::addq_w_a + cost::move_w_md);
  const u32 parent = rd(turret_parent, slot);
  wr(body_x, body, u16{0xEC00});
  wr(body_y, body, mem_read16(parent + body_y.offset));
  wr(turret_move_in, body, u16{320});
  wr(hatch_timer_word, entry_at(body, 1), u16{0x2000});  // 32 frames shut, then opening
  charge(cost::move_w_md + cost::move_l_dr + cost::move_w_dr + cost::move_w_md * 2 + cost::rts);
}
KV_US(boss_turret_init_11ab8);
KV_JP(boss_turret_init_11ab8);

template <int V>
void boss_turret_init_11a8a(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(turret_template));
  lower_by_rank(body, 0, body_byte_30);
  wr(boss_turret_count, static_cast<u16>(rd(boss_turret_count) + 1));
  wr(turret_attached, slot, u16{0});
  charge(cost::addq_w_a + cost::clr_w_d);
  place_object(slot, body);
}
KV_US(boss_turret_init_11a8a);
KV_JP(boss_turret_init_11a8a);

template <int V>
void boss_turret_update_11b82(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    charge(cost::jmp_a);
    run_body_script<V>(slot, body, object_lock_word(slot));
    return;
  }
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  charge(cost::bsr);
  boss_turret_step<V>(slot, body);
  charge(cost::rts);
}
KV_US(boss_turret_update_11b82);
KV_JP(boss_turret_update_11b82);

template <int V>
void boss_turret_step(u32 slot, u32 body) {
  if (boss_beaten()) {
    boss_turret_blow_up<V>(slot, body);
    return;
  }
  end_blink(body, normal);
  if (hit_test<V>(body, HitAward::none, flash_mask, normal) != 0) {
    if (shot_down(body)) {
      boss_turret_blow_up<V>(slot, body);
      return;
    }
  } else {
    blink_low_health(body, blink_below);
  }
  charge(cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  charge(cost::jsr_a);
  queue_draw_entry_a(body);
  const u32 hatch = entry_at(body, 1);
  wr(body_attributes_high, hatch, rd(body_attributes_high, body));
  wr(body_x, hatch, static_cast<u16>(rd(body_x, body) + 0x200));
  wr(body_y, hatch, rd(body_y, body));
  charge(cost::lea_d + cost::move_w_dd + cost::move_w_dr + cost::alu_w_mr + cost::move_w_rd + cost::move_w_dd);
  charge(cost::tst_w_d + cost::bcc_taken);
  bool moving_in = false;
  if (rd(turret_attached, slot) != 0) {
    charge(cost::tst_w_d + cost::bcc_taken);
    moving_in = rd(turret_move_in, body) != 0;
  }
  // The attached turret keeps its hatch shut while it moves in.
  if (!moving_in) run_hatch<V>(slot, hatch);
  charge(cost::jsr_a);
  queue_draw_entry_a(hatch);
  charge(cost::rts);
}
KV_US(boss_turret_step);
KV_JP(boss_turret_step);

template <int V>
void boss_turret_blow_up(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(turret_attached, slot) == 0) {
    // The placed turret leaves its wreck on the ground; a full pool leaves none.
    charge(cost::moveq + cost::move_l_mr + cost::move_w_mr + cost::move_l_mr + cost::jsr_a);
    alloc_pool30<V>(2, body, 0x32100F82, 0x0303, 0xFA00FA00);
  }
  blast_sound<V>(blast_sound_code);
  wr(boss_turret_count, static_cast<u16>(rd(boss_turret_count) - 1));
  wr(body_attributes_low, body, u8{0x30});  // drawn from draw list B, unflipped
  charge(cost::addq_w_a + cost::move_w_md);
  blast_object<V>(slot, body, wreck_blast_mode);
  charge(cost::rts);
}
KV_US(boss_turret_blow_up);
KV_JP(boss_turret_blow_up);

template <int V>
void boss_turret_update_11b48(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  if (boss_beaten()) return boss_turret_blow_up<V>(slot, body);
  // The parent's y every frame; the slide moves x while it lasts.
  const u32 parent = rd(turret_parent, slot);
  wr(body_y, body, mem_read16(parent + body_y.offset));
  charge(cost::move_l_dr + cost::move_w_dr + cost::tst_w_d + cost::bcc_taken);
  const u16 slide = rd(turret_move_in, body);
  if (slide != 0) {
    charge(cost::tst_w_a + cost::bcc_taken);
    if (rd(objects_frozen) == 0) {
      wr(turret_move_in, body, static_cast<u16>(slide - 1));
      charge(cost::addq_w_d + cost::jsr_a);
      move_record_by_heading(body);
    }
  }
  charge(cost::jmp_a);
  boss_turret_step<V>(slot, body);
}
KV_US(boss_turret_update_11b48);
KV_JP(boss_turret_update_11b48);
