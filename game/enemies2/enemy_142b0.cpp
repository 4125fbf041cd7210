// Game program (US): the enemy 0x142B0. It flies by its motion script through
// a sixteen-step spin; once the script holds it (or sets the mode byte's bit
// 7) it opens: the second entry plays eleven opening steps, then alternates
// the last two, while the body fires at most ten aimed bullets, 17 frames
// apart. A copy in colour 0x3F is its ground sprite on odd frames.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_14246 = 0x14278;
constexpr u32 spin_rates = 0x14386;     // a word a phase: frames per spin step
constexpr u32 step_lengths = 0x14492;   // a word a step
constexpr u32 step_x_offsets = 0x144AA; // a word a step: the second entry's x from the body's
constexpr u32 step_frames = 0x144C2;    // 8 bytes a step: code, x offset, y offset, size

constexpr Field<u16> spin_step{22};
constexpr Field<u16> spin_timer{24};
constexpr Field<u16> shots_fired{46};
constexpr Field<u16> fire_word{48};
constexpr Field<u8> shot_timer{48};
constexpr Field<u8> shot_reload{49};
constexpr Field<u16> opening{30};      // the body's: 0 closed, 1 opening, 2 open
constexpr Field<u16> open_step{28};    // the second entry's step k
constexpr Field<u16> step_timer{30};   // the second entry's frames left in the step
constexpr u8 normal_colour = 0x1B;
constexpr u8 hit_flash = 0x04;

// A word counted down; true when it was 0.
template <typename T>
bool count_down(Field<T> field, u32 record) {
  const T v = rd(field, record);
  wr(field, record, static_cast<T>(v - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  return v == 0;
}

template <int V>
void spin(u32 slot, u32 body) {
  if (!count_down(spin_timer, slot)) return;
  wr(spin_timer, slot, rom_read16(rom_address<V>(spin_rates) + 2u * rd(opening, body)));
  const u16 step = static_cast<u16>((rd(spin_step, slot) + 1) & 15);
  wr(spin_step, slot, step);
  u16 v = step;
  u8 attribute = 0x30;
  // the phase, add.w; move.w (a2,d0.w) of the rate to the timer; addq and
  // andi of the step, the attribute byte, the compare
  charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_xd + cost::addq_w_d + cost::alu_w_md + cost::move_w_md +
         cost::cmpi_w_d + cost::bcc_taken);
  if (v >= 9) {
    attribute = 0x34;
    v = static_cast<u16>(16 - v);
    charge(cost::addq_w_d + cost::alu_w_rr * 2);
  }
  wr(body_attributes_low, body, attribute);
  wr(body_sprite_code, body, static_cast<u16>(0x30F0 + 4 * v));
  charge(cost::shift_w_by(2) + cost::alu_w_mr + cost::move_w_rd);
}

template <int V>
void fire(u32 slot, u32 body) {
  if (!count_down(shot_timer, slot)) return;
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(shots_fired, slot) == 10) return;
  wr(shot_timer, slot, u8{0});
  charge(cost::clr_w_d);
  if (!may_fire_in_zone(slot, body)) return;
  wr(shots_fired, slot, static_cast<u16>(rd(shots_fired, slot) + 1));
  wr(shot_timer, slot, rd(shot_reload, slot));
  charge(cost::addq_w_d + cost::move_w_dd);
  const u8 direction = direction_to_ship<V>(slot, body);
  charge(cost::moveq * 2 + cost::move_l_dr + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, rd(body_position, body), 0, 0, slot);
}

template <int V>
void opening_sprite(u32 body) {
  const u32 second = body + body_entry_size;
  if (count_down(step_timer, second)) {
    u16 k = 0;
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (rd(opening, body) == 1) {
      k = static_cast<u16>(rd(open_step, second) + 1);
      charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr + cost::bcc_taken);
      if (k == 11) {
        wr(opening, body, u16{2});
        charge(cost::move_w_md);
      }
    } else {
      k = (rd(open_step, second) & 1) != 0 ? 10 : 11;
      charge(cost::btst_d + cost::bcc_taken + cost::moveq);
    }
    wr(open_step, second, k);
    wr(step_timer, second, rom_read16(rom_address<V>(step_lengths) + 2u * k));
    const u32 frame = rom_address<V>(step_frames) + 8u * k;
    wr(body_sprite_code, second, rom_read16(frame));
    wr(body_x_offset, second, rom_read16(frame + 2));
    wr(body_y_offset, second, rom_read16(frame + 4));
    wr(body_sprite_size, second, rom_read16(frame + 6));
    // the step stored, its length (move.w (a1,d0.w) to the timer), the row's
    // address and four words by move.w (a1)+,d16(a2)
    charge(cost::move_w_rd + cost::alu_w_rr + cost::move_w_xd + cost::lea_a + cost::shift_w_by(3) +
           cost::move_w_id * 4);
  }
  wr(body_position, second, rd(body_position, body));
  wr(body_x, second,
     static_cast<u16>(rd(body_x, second) + rom_read16(rom_address<V>(step_x_offsets) + 2u * rd(open_step, second))));
  charge(cost::move_l_dd + cost::alu_w_rr + cost::move_w_xr + cost::alu_w_rd + cost::jsr_a);
  queue_draw_entry_b(second);
}

}  // namespace

template <int V>
void enemy_init_14246(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_14246));
  set_word(spin_step, slot, 0);
  set_word(spin_timer, slot, 0);
  wr(object_mode, slot, u8{0});
  charge(cost::clr_w_d);
  set_word(fire_word, slot, 0x0410);
  set_word(shots_fired, slot, 0);
  claim_token(body);
  place_object(slot, body);
}
KV_US(enemy_init_14246);
KV_JP(enemy_init_14246);

template <int V>
void enemy_update_142b0(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(object_run_flags, slot) & object_motion_holding) != 0) {
    wr(object_mode, slot, u8{0xFF});
    charge(cost::move_w_md);
  }
  if (left_view_with_token(slot, body)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) return kill_with_token<V>(slot, body, hits, 0x100, 0x6233);
  const u32 second = body + body_entry_size;
  charge(cost::tst_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
  if (rd(opening, body) == 0 && (rd(object_mode, slot) & 0x80) != 0) {
    wr(opening, body, u16{1});
    wr(open_step, second, u16{0});
    wr(step_timer, second, program_tables<V>().rom_01438E.word(0));  // opening step 0's length
    charge(cost::move_w_md + cost::clr_w_d + cost::move_w_md);
  }
  spin<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(opening, body) != 0) {
    fire<V>(slot, body);
    opening_sprite<V>(body);
  }
  charge(cost::bsr);
  enemy_142b0_ground_sprite<V>(body);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
}
KV_US(enemy_update_142b0);
KV_JP(enemy_update_142b0);

template <int V>
void enemy_142b0_ground_sprite(u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(body_token, body) & 0x8000) != 0) return claim_token(body);
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) == 0) return;
  const u16 attribute = static_cast<u16>(0x3F00 + rd(body_attributes_low, body));
  // the attribute, code, x, y and size into their registers
  charge(cost::move_w_dr + cost::alu_w_mr + cost::move_w_dr * 4 + cost::jsr_a);
  probe_stage_map<V>(rd(body_x, body), rd(body_y, body), attribute, rd(body_sprite_code, body),
                     rd(body_sprite_size, body));
}
KV_US(enemy_142b0_ground_sprite);
KV_JP(enemy_142b0_ground_sprite);
