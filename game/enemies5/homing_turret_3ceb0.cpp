// Game program (US): the homing turret 0x3CEB0 that the escort pods launch. It
// unfolds on its pod, drifts out past board x 0x5800, stays away unseen for
// 128 frames, then homes on its target ship, hittable, for 240 frames and ends
// in a burst of bullets. Shot down it dies in a smaller burst; it never
// scores. escort_blowup_signal blows it up at once, late_boss_last_phase makes
// a homing turret burst at once, and boss_gun_open takes the death burst away.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u32> parent_body{16};     // slot: the launching pod's entry
constexpr Field<u16> turret_life{22};     // slot: homing frames left, 240 from the init
constexpr Field<u16> turret_homing{24};   // slot: 1 once past board x 0x5800
constexpr Field<u16> turret_delay{28};    // slot: frames away, 128 from the init
constexpr Field<u8> unfold_timer{28};     // entry 0: not 0 while unfolding
constexpr Field<u8> anim_timer{29};       // entry 0: frames to the next animation picture
constexpr Field<u16> anim_code{30};       // entry 0: the animation's current picture
constexpr Field<u16> heading_word{26};    // entry 0: speed and direction as one word
constexpr Field<u16> overlay_timer{16};   // entry 1: frames to its next picture

constexpr u16 unfolded_code = 0x741B;
constexpr u16 first_anim_code = 0x73FF;
constexpr u16 anim_end = 0x7403;
constexpr u16 first_overlay_code = 0x7407;
constexpr u16 overlay_end = 0x740B;
constexpr u16 away_x = 0x5800;
constexpr u8 normal = 0x39;
constexpr u8 flash = 0x26;
// The blast's sound; its code is still in d0 at destroy_object, so the blast
// clears the attribute word.
constexpr u16 blast = 0x6233;

template <int V>
void blow_up(u32 slot, u32 body) {
  blast_sound<V>(blast);
  charge(cost::jsr_a);
  destroy_object<V>(blast, body, slot);
  charge(cost::rts);
}

template <int V>
u8 aim_at_ship(u32 slot, u32 body) {
  charge(cost::move_w_dr * 2 + cost::jsr_a * 2);
  return static_cast<u8>(direction_to_target_ship<V>(rd(body_x, body), rd(body_y, body), slot).direction);
}

template <int V>
void fire(u32 slot, u32 body, u16 pattern, u8 direction) {
  charge(cost::moveq * 2 + cost::move_l_dr + cost::jsr_a);
  spawn_enemy_bullet<V>(pattern, direction, rd(body_position, body), 0, 0, slot);
}

// The timed burst: pattern 2 at the aim, then two (four in loop 2) at the aim
// plus a random byte other than 0.
template <int V>
void timed_burst(u32 slot, u32 body) {
  const u8 aim = aim_at_ship<V>(slot, body);
  fire<V>(slot, body, 2, aim);
  charge(cost::tst_w_a + cost::bcc_taken + cost::moveq);
  const u32 extra = rd(loop) != 0 ? 4 : 2;
  for (u32 k = 0; k < extra; k++) {
    RandomByte r{};
    do {
      charge(cost::jsr_a + cost::bcc_taken);
      r = random_byte_3c98();
    } while (static_cast<u8>(r.value) == 0);
    charge(cost::alu_w_rr + cost::dbra(k, extra));
    fire<V>(slot, body, 2, static_cast<u8>(aim + r.value));
  }
  blow_up<V>(slot, body);
}

// The death burst: pattern 1 at aim - 3 and + 3 (and + 6, - 6 in loop 2) at
// bullet_rank 0x20, none while boss_gun_open holds the fire.
template <int V>
void death_burst(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(boss_gun_open) == 0) {
    const u8 aim = aim_at_ship<V>(slot, body);
    const u16 kept = rd(bullet_rank);
    wr(bullet_rank, u16{0x20});
    charge(cost::move_w_ar + cost::move_w_ma);
    fire<V>(slot, body, 1, static_cast<u8>(aim - 3));
    fire<V>(slot, body, 1, static_cast<u8>(aim + 3));
    charge(cost::tst_w_a + cost::bcc_taken);
    if (rd(loop) != 0) {
      fire<V>(slot, body, 1, static_cast<u8>(aim + 6));
      fire<V>(slot, body, 1, static_cast<u8>(aim - 6));
    }
    wr(bullet_rank, kept);
    charge(cost::move_w_ra);
  }
  blow_up<V>(slot, body);
}

// The unfolding on the parent's y: true while it goes on (entry 0 drawn).
bool unfolding(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(unfold_timer, body) == 0) return false;
  wr(body_y, body, mem_read16(rd(parent_body, slot) + body_y.offset));  // wherever the pointer leads
  charge(cost::move_l_dr + cost::move_w_dr + cost::move_w_rd);
  bool goes_on = !countdown_ends(body, unfold_timer);
  if (!goes_on) {
    wr(unfold_timer, body, u8{2});
    const u16 code = static_cast<u16>(rd(body_sprite_code, body) + 4);
    wr(body_sprite_code, body, code);
    charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    goes_on = code != unfolded_code;
  }
  if (goes_on) {
    charge(cost::jsr_a);
    queue_draw_entry_b(body);
    charge(cost::rts);
    return true;
  }
  wr(body_sprite_code, body, first_anim_code);
  wr(anim_code, body, first_anim_code);
  wr(body_sprite_size, body, u16{0x0101});
  wr(body_offsets, body, u32{0xFE00FE00});
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x800));
  wr(unfold_timer, body, u8{0});
  charge(cost::move_w_md * 3 + cost::move_l_md + cost::alu_w_md + cost::clr_w_d);
  return false;
}

// The entry's next picture: its code one up, the first again at the end.
void next_picture(u32 entry, u16 first, u16 end) {
  u16 code = static_cast<u16>(rd(body_sprite_code, entry) + 1);
  charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
  if (code == end) {
    code = first;
    charge(cost::move_w_md);
  }
  wr(body_sprite_code, entry, code);
}

// The animation picture stepped every 2 frames, 0x73FF to 0x7402.
void animate(u32 body) {
  if (countdown_ends(body, anim_timer)) {
    wr(anim_timer, body, u8{2});
    next_picture(body, first_anim_code, anim_end);
  }
  wr(anim_code, body, rd(body_sprite_code, body));
  charge(cost::move_w_dr + cost::move_w_rd);
}

// The second look when worn down or near the end; health compared unsigned.
bool second_look(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) != 0) return false;
  const u16 health = rd(body_health, body);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (health < 0x66) return true;
  const bool fourth_frame = (rd(frame_count) & 3) == 0;
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (health < 0xCC) {
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    return fourth_frame;
  }
  const u16 life = rd(turret_life, slot);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (life < 30) return true;
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (life >= 90) return false;
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  return fourth_frame;
}

// Both entries on draw list B, the overlay's picture stepped every 2 frames.
void draw(u32 body) {
  const u32 overlay = body + body_entry_size;
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  const u16 t = static_cast<u16>(rd(overlay_timer, overlay) - 1);
  wr(overlay_timer, overlay, t);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t == 0) {
    wr(overlay_timer, overlay, u16{2});
    next_picture(overlay, first_overlay_code, overlay_end);
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(overlay);
  charge(cost::rts);
}

}  // namespace

template <int V>
void boss_turret_update_3ceb0(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(escort_blowup_signal) != 0) return blow_up<V>(slot, body);
  if (unfolding(slot, body)) return;
  wr(body_position, body + body_entry_size, rd(body_position, body));
  charge(cost::move_l_dr + cost::move_l_rd);

  bool homing = rd(turret_homing, slot) != 0;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (!homing) {
    charge(cost::jsr_a);
    move_record_by_heading(body);
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (rd(body_x, body) >= away_x) {
      wr(turret_homing, slot, u16{1});
      wr(body_flags_high, body, u8{0xE0});
      wr(heading_word, body, u16{0x0820});
      charge(cost::move_w_md * 3);
      homing = true;
    }
  }
  if (homing) {
    const u16 delay = rd(turret_delay, slot);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (delay != 0) {
      wr(turret_delay, slot, static_cast<u16>(delay - 1));
      charge(cost::addq_w_d + cost::rts);
      return;
    }
    charge(cost::jsr_a * 2);
    move_record_by_heading(body);
    aim_body_at_target<V>(slot, body);
    charge(cost::tst_w_a + cost::bcc_taken);
    if (rd(late_boss_last_phase) != 0) return timed_burst<V>(slot, body);
    const u16 life = static_cast<u16>(rd(turret_life, slot) - 1);
    wr(turret_life, slot, life);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (life == 0) return timed_burst<V>(slot, body);
    wr(body_sprite_code, body, rd(anim_code, body));
    charge(cost::move_w_dr + cost::move_w_rd);
    const u8 hits = hit_test<V>(body, HitAward::none, flash, normal);
    if (hits != 0) {
      if (shot_down(body)) return death_burst<V>(slot, body);
      wr(body_sprite_code, body, static_cast<u16>(rd(body_sprite_code, body) + 4));
      charge(cost::addq_w_d);
      return draw(body);
    }
  }
  animate(body);
  if (second_look(slot, body)) {
    wr(body_sprite_code, body, static_cast<u16>(rd(body_sprite_code, body) + 4));
    charge(cost::addq_w_d);
  }
  draw(body);
}
KV_US(boss_turret_update_3ceb0);
KV_JP(boss_turret_update_3ceb0);
