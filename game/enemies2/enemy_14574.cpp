// Game program (US): the enemy 0x14574. It moves by its motion script through
// an eleven-step cycle of sprite frames; entering steps 6 and 7 fires one
// bullet each, in the fixed directions 0x1E and 0x22.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_14524 = 0x14558;
constexpr u32 frame_rows = 0x145C4;  // 8 bytes a step: code, size, offsets long
constexpr u16 steps = 11;

constexpr Field<u16> shot_word{22};
constexpr Field<u8> shot_requests{22};  // bit 0 the first shot, bit 1 the second
constexpr Field<u16> word_24{24};
constexpr Field<u16> skip_word{30};
constexpr Field<u16> step{32};
constexpr Field<u16> step_frames{28};  // the body's frames left in the step
constexpr u8 normal_colour = 0x2E;
constexpr u8 hit_flash = 0x31;

template <int V>
void next_step(u32 slot, u32 body) {
  u16 k = static_cast<u16>(rd(step, slot) + 1);
  // addq.w #1 of the step, cmpi.w of its count, bne
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  if (k == steps) {
    k = 0;
    charge(cost::clr_w_d);
  }
  wr(step, slot, k);
  wr(step_frames, body, program_tables<V>().rom_01461C.word(k));  // a duration word a step
  // move.w of the step to d0, add.w d0,d0, the duration word by
  // move.w (a1,d0.w), move.w into the entry; cmpi.w #6,d0 and cmpi.w #7,d0,
  // bne each
  charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_xr + cost::move_w_rd + cost::alu_w_mr * 2 +
         cost::bcc_taken * 2);
  if (k == 6) wr(shot_requests, slot, static_cast<u8>(rd(shot_requests, slot) | 0x01));
  if (k == 7) wr(shot_requests, slot, static_cast<u8>(rd(shot_requests, slot) | 0x02));
  const u32 row = rom_address<V>(frame_rows) + 8u * k;
  wr(body_sprite_code, body, rom_read16(row));
  wr(body_sprite_size, body, rom_read16(row + 2));
  wr(body_offsets, body, rom_read32(row + 4));
  // bset of the request; lea of the row, lsl #3; move.w (a1)+ twice and move.l (a1)+ into the entry
  charge(cost::bset_d + cost::lea_a + cost::shift_w_by(3) + cost::move_w_id * 2 + cost::move_l_id);
}

// A requested shot taken: the bit cleared, and the bullet when it may go.
template <int V>
void requested_shot(u32 slot, u32 body, u8 bit, u8 direction, u32 x_shift) {
  const u8 requests = rd(shot_requests, slot);
  wr(shot_requests, slot, static_cast<u8>(requests & ~bit));
  charge(cost::bset_d + cost::bcc_taken);
  if ((requests & bit) == 0) return;
  if (!may_fire_in_zone(slot, body)) return;
  charge(cost::moveq * 2 + cost::move_l_dr + cost::alu_l_rr + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, rd(body_position, body) + x_shift, 0, 0, slot);
}

}  // namespace

template <int V>
void enemy_init_14524(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_14524));
  set_word(shot_word, slot, 0);
  set_word(word_24, slot, 0);
  wr(step_frames, body, program_tables<V>().rom_01461C.word(0));
  charge(cost::move_w_md);
  set_word(skip_word, slot, 20);
  charge(cost::jsr_a);
  const RandomByte r = random_byte_3daa();
  wr(skip_word, slot, static_cast<u16>(rd(skip_word, slot) + r.value));
  charge(cost::alu_w_rd);
  set_word(step, slot, 0);
  place_object(slot, body);
}
KV_US(enemy_init_14524);
KV_JP(enemy_init_14524);

template <int V>
void enemy_update_14574(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a + cost::bcc_taken);
  if (is_off_screen_scrolled(body, scratch1, scratch2).c) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) return kill<V>(slot, body, hits, 0x260, 0x6234, 0);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(skip_word, slot) == 0) {
    wr(skip_word, slot, u16{0xFFFF});
    // subq.w #1 of the skip word
    charge(cost::addq_w_d);
  } else {
    const u16 left = rd(step_frames, body);
    wr(step_frames, body, static_cast<u16>(left - 1));
    // subq.w #1 of the step's frames, bcc
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) next_step<V>(slot, body);
    requested_shot<V>(slot, body, 0x01, 0x1E, 0x01000000);
    requested_shot<V>(slot, body, 0x02, 0x22, 0x02800000);
  }
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(enemy_update_14574);
KV_JP(enemy_update_14574);
