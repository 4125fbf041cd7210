// Game program (US): the sliding escort 0x3BF68 of the late boss fights. Its
// hull (entry 0) takes the hits (15000 points); a gun (entry 1) plays a
// sequence from ROM and fires volleys of single bullets, a new target player
// each shot; a sliding part (entry 2) runs out along x while late_boss_phase
// is not 0, the hull unhittable at the far end and hittable again at home,
// where alone the gun works. The boss's signal words blow it up unscored.
// Every destruction marks the escort's variant down for the escort pods and
// leaves eight blast objects and two items. It has no leave test.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 part_records = 0x3BF02;
constexpr u32 sequence_table = 0x3C206;  // six records {action and period, countdown, frames}
constexpr u32 slide_offsets = 0x3C21E;   // a signed x offset word per even index 0-0x46

constexpr Field<u16> hull_shown{22};  // slot: 1 once the hull has become hittable
constexpr Field<u8> variant{36};      // slot: from the spawn template

// The gun, entry 1.
constexpr Field<u16> sequence_word_16{16};
constexpr Field<u8> action{18};  // 2 starts a volley; the animation's period
constexpr Field<u8> anim_countdown{19};
constexpr Field<u32> sequence_record{18};  // bytes +18, +19 and word +20 as one long
constexpr Field<u16> record_frames{20};
constexpr Field<u16> sequence_index{22};
constexpr Field<u16> next_shot{24};
constexpr Field<u16> fire_x{26};
constexpr Field<u16> fire_y{28};
constexpr Field<u8> shots_left{30};
constexpr Field<u8> in_volley{31};

// The sliding part, entry 2.
constexpr Field<u16> far_wait{16};
constexpr Field<u16> slide_index{18};
constexpr Field<u8> outwards{20};
constexpr Field<u16> slide_mode{20};  // bytes +20 (outwards) and +21 (stopped) as one word
constexpr Field<u8> stopped{21};
constexpr Field<u8> step_toggle{22};

constexpr u8 normal = 0x10;

// D1-D6: the variant's word, eight blast objects, two items, the sound and the blast.
template <int V>
void blow_up(u32 slot, u32 body) {
  const u8 v = rd(variant, slot);
  charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  if (v == 4) {
    wr(escort_down_a, u16{1});
    charge(cost::move_w_ma);
  } else if (v == 6) {
    wr(escort_down_b, u16{1});
    charge(cost::move_w_ma);
  }
  wr(body_attributes_high, body, normal);
  charge(cost::move_w_md);
  // The first blast's heading is the high word of d0: 0 from the variant's test.
  u32 d0 = 0;
  charge(cost::jsr_a);
  spawn_object_group_fixed<V>(body, 0, 0, d0);
  for (int i = 0; i < 2; i++) {
    ItemRegisters regs{.d0 = 0, .d1 = 0, .descriptor = 0, .loop = 0};
    charge(cost::moveq + cost::jsr_a);
    spawn_item<V>(regs, body);
  }
  sound_and_blast<V>(slot, body, 0xA25C);
  charge(cost::rts);
}

// The gun's sequence: the next record when the frames run out; an action of 2
// starts a volley; past the first record the slide starts out. False when the
// animation is skipped this frame.
template <int V>
bool sequence_step(u32 gun, u32 slider) {
  const u16 frames = static_cast<u16>(rd(record_frames, gun) - 1);
  wr(record_frames, gun, frames);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (frames != 0) return true;
  const u16 i = rd(sequence_index, gun);
  wr(sequence_record, gun, rom_read32(rom_address<V>(sequence_table) + i));
  charge(cost::move_w_dr + cost::lea_a + cost::move_l_xr + cost::move_l_rd + cost::cmpi_w_d + cost::bcc_taken);
  if (rd(action, gun) == 2) {
    wr(in_volley, gun, u8{1});
    charge(cost::move_w_md);
  }
  const u16 next = static_cast<u16>(i - 4);
  wr(sequence_index, gun, next);
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((next & 0x8000) == 0) return true;
  wr(sequence_word_16, gun, u16{0x80});
  wr(sequence_index, gun, u16{20});
  wr(sequence_record, gun, u32{0x05050030});
  wr(slide_index, slider, u16{2});
  wr(stopped, slider, u8{0});
  charge(cost::move_w_md * 3 + cost::move_l_md + cost::clr_w_d);
  return false;
}

// A volley's frame: a shot every 4 frames unless boss_gun_open holds it, each
// at the other player; 16 frames after the last one the sequence goes on.
template <int V>
void volley_step(u32 slot, u32 gun) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(boss_gun_open) != 0) return;
  const u16 t = static_cast<u16>(rd(next_shot, gun) - 1);
  wr(next_shot, gun, t);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t != 0) return;
  wr(next_shot, gun, u16{4});
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  const u16 x = static_cast<u16>(rd(body_x, gun) + 0x100);
  const u16 y = rd(body_y, gun);
  wr(fire_x, gun, x);
  wr(fire_y, gun, y);
  charge(cost::move_w_md + cost::bset_d + cost::move_w_dr * 2 + cost::alu_w_mr + cost::move_w_rd * 2);
  const bool scatter = rd(variant, slot) == 2;
  charge(cost::cmpi_w_d + cost::bcc_taken);
  u16 d = 0;
  if (!scatter) {
    charge(cost::jsr_a);
    d = direction_to_target_ship<V>(x, y, slot).direction;
  }
  charge(cost::jsr_a);
  const RandomByte r = random_byte_3c98();
  const u8 direction = static_cast<u8>(d + r.value);
  charge(cost::alu_w_rr + cost::move_l_dr + cost::moveq * 2 + cost::jsr_a);
  spawn_enemy_bullet<V>(scatter ? 9 : 20, direction, u32{x} << 16 | y, 0, 0, slot);
  const u8 left = static_cast<u8>(rd(shots_left, gun) - 1);
  wr(shots_left, gun, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  wr(next_shot, gun, u16{16});
  wr(shots_left, gun, u8{16});
  wr(in_volley, gun, u8{0});
  charge(cost::move_w_md * 2 + cost::clr_w_d);
}

template <int V>
void gun_frame(u32 slot, u32 gun, u32 slider) {
  charge(cost::tst_w_a + cost::tst_w_d + cost::bcc_taken * 2);
  if (rd(objects_frozen) == 0 && rd(slide_index, slider) == 0) {
    bool animate = true;
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(in_volley, gun) == 0) {
      animate = sequence_step<V>(gun, slider);
    } else {
      volley_step<V>(slot, gun);
    }
    if (animate && countdown_ends(gun, anim_countdown)) {
      wr(anim_countdown, gun, rd(action, gun));
      u16 code = static_cast<u16>(rd(body_sprite_code, gun) + 4);
      charge(cost::move_w_dd + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
      if (code == 0x7FA8) {
        code = 0x7F98;
        charge(cost::move_w_md);
      }
      wr(body_sprite_code, gun, code);
    }
  }
  emit_entries(gun, 1);
}

// The slide's frame while late_boss_phase is not 0: the wait at the far end,
// or the offset added and a step every other frame.
template <int V>
void slide_frame(u32 slot, u32 body, u32 slider) {
  const u16 wait = rd(far_wait, slider);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (wait != 0) {
    wr(far_wait, slider, static_cast<u16>(wait - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (wait == 1) {
      wr(slide_index, slider, u16{0x46});
      charge(cost::move_w_md);
    }
    return;
  }
  const u16 index = rd(slide_index, slider);
  wr(body_x, slider, static_cast<u16>(rd(body_x, slider) + rom_read16(rom_address<V>(slide_offsets) + index)));
  charge(cost::move_w_dr + cost::lea_a + cost::move_w_xr + cost::alu_w_rd);
  charge(cost::tst_w_a + cost::tst_w_d + cost::bcc_taken * 2);
  if (rd(objects_frozen) != 0 || rd(stopped, slider) != 0) return;
  const u8 toggle = rd(step_toggle, slider);
  wr(step_toggle, slider, static_cast<u8>(toggle ^ 1));
  charge(cost::bset_d + cost::bcc_taken);
  if ((toggle & 1) == 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(outwards, slider) != 0) {
    const u16 next = static_cast<u16>(index + 2);
    wr(slide_index, slider, next);
    // addq.w #2 of the index, cmpi.w #$48 of it, bne
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (next != 0x48) return;
    wr(slide_index, slider, u16{0x44});
    wr(slide_mode, slider, u16{0});
    wr(far_wait, slider, u16{240});
    wr(body_flags_high, body, u8{0x80});
    charge(cost::move_w_md * 3 + cost::clr_w_d);
    return;
  }
  const u16 next = static_cast<u16>(index - 2);
  wr(slide_index, slider, next);
  // subq.w #2 of the index, bne
  charge(cost::addq_w_d + cost::bcc_taken);
  if (next != 0) return;
  wr(slide_mode, slider, u16{0x0101});
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
  if (rd(hull_shown, slot) == 0) {
    wr(hull_shown, slot, u16{1});
    charge(cost::move_w_md);
    queue_pair(body, 0x02800000);
  }
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | (body_hittable >> 8)));
  charge(cost::bset_i);
}

}  // namespace

template <int V>
void large_enemy_init_3bedc(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(part_records));
  lower_by_rank(body, 0, body_byte_30);
  wr(hull_shown, slot, u16{0});
  charge(cost::clr_w_d);
  place_object(slot, body);
}
KV_US(large_enemy_init_3bedc);
KV_JP(large_enemy_init_3bedc);

template <int V>
void large_enemy_update_3bf68(u32 slot, u32 body) {
  const u32 gun = entry_at(body, 1);
  const u32 slider = entry_at(body, 2);
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  end_blink(body, normal);
  place_entry_at(body, 1, 0);
  place_entry_at(body, 2, 0);
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  if (rd(late_boss_last_phase) != 0 || rd(escort_blowup_signal) != 0) return blow_up<V>(slot, body);

  const u8 hits = hit_test<V>(body, HitAward::paid, 0x0F, normal);
  if (hits == 0) {
    blink_low_health(body, 0x0A00);
  } else if (shot_down(body)) {
    award_kill_points(hits, 0x15000);
    return blow_up<V>(slot, body);
  }
  const u8 colour = rd(body_attributes_high, body);
  wr(body_attributes_high, gun, colour);
  wr(body_attributes_high, slider, colour);
  charge(cost::move_w_dr + cost::move_w_rd * 2 + cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  emit_entries(body, 1);
  gun_frame<V>(slot, gun, slider);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(late_boss_phase) != 0) slide_frame<V>(slot, body, slider);
  charge(cost::jsr_a);
  queue_draw_entry_a(slider);
  charge(cost::rts);
}
KV_US(large_enemy_update_3bf68);
KV_JP(large_enemy_update_3bf68);
