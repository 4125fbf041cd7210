// Game program (US): the body-script interpreter that animates, moves and draws
// every body entry, and the end of an object.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// The next script word, through the bus: scripts lie in ROM or in RAM.
u16 script_word(u32& script) {
  const u16 w = mem_read16(script);
  script += 2;
  charge(cost::move_w_ir);
  return w;
}

// A lock word below 4 with this bit set keeps its attribute byte.
bool locked(u16 lock, u16 bit) { return lock < 4 && (lock & bit) != 0; }

// The command words of a step with their operands, then its length and sprite code.
void run_body_step(u32 body, u16 lock) {
  u32 script = rd(body_script_pointer, body);
  charge(cost::move_l_dr);
  u16 word = 0;
  for (;;) {
    word = script_word(script);
    charge(cost::bcc_not_taken);
    if ((word & 0x8000) == 0) break;
    // andi.w #$1E; the opcode table's word read by the opcode, and the jump.
    charge(cost::alu_w_mr + cost::move_w_xr + cost::jmp_a);
    switch (word & 0x1E) {
      case 0:  // body_op_end: andi.b #$FE,(a0)
        wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & 0xFE));
        charge(cost::alu_w_mi + cost::bra);
        break;
      case 2:  // body_op_drift
        wr(body_flags_low, body, static_cast<u8>(rd(body_flags_low, body) ^ 0x20));
        charge(cost::bset_d + cost::bra);
        break;
      case 4:  // body_op_attr_high
        body_script_set_attr_high(body, script, lock);
        break;
      case 6:  // body_op_attr_low
        body_script_set_attr_low(body, script, lock);
        break;
      case 8:  // body_op_set_word10
        wr(body_sprite_size, body, script_word(script));
        charge(cost::move_w_rd + cost::bra);
        break;
      case 10: {  // body_op_set_words12
        const u16 x_offset = script_word(script);
        const u16 y_offset = script_word(script);
        wr(body_x_offset, body, x_offset);
        wr(body_y_offset, body, y_offset);
        charge(cost::move_w_rd * 2 + cost::bra);
        break;
      }
      case 12:  // body_op_shift_y
        body_script_shift_y(body, script);
        break;
      case 14:  // body_op_shift_x
        wr(body_x, body, static_cast<u16>(rd(body_x, body) + script_word(script)));
        charge(cost::alu_w_rd + cost::bra);
        break;
      case 16: {  // body_op_poke_word: a word at a signed offset from the entry
        const u16 offset = script_word(script);
        const u16 value = script_word(script);
        mem_write16(body + signed_word(offset), value);
        charge(cost::move_w_ri + cost::bra);
        break;
      }
      case 18: {  // body_op_poke_byte
        const u16 offset = script_word(script);
        const u16 value = script_word(script);
        mem_write8(body + signed_word(offset), static_cast<u8>(value));
        charge(cost::move_w_ri + cost::bra);
        break;
      }
      default:  // 20-30: nothing; the next word is read
        charge(cost::bra);
        break;
    }
  }
  wr(body_script_timer, body, word);
  wr(body_sprite_code, body, script_word(script));
  wr(body_script_pointer, body, script);
  charge(cost::move_w_rd * 2 + cost::move_l_rd);
}

// Drift: a move on odd frames; on even frames the speed first drops by one
// (class 3 gains two before, so it speeds up), and at speed 0 the drift ends.
void drift_step(u32 body, u16 flags) {
  u32 direction = rd(body_direction, body) & 0x3Fu;
  charge(cost::move_w_dr + cost::alu_w_mr);
  Flags extend{};
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) != 0) {
    move_in_direction(rd(body_speed, body), direction, body, extend);
    charge(cost::move_w_dr + cost::bsr);
    return;
  }
  // andi.w #$F; cmpi.w #3
  charge(cost::alu_w_mr * 2);
  if ((flags & body_blast_class) == 3) {
    wr(body_speed, body, static_cast<u8>(rd(body_speed, body) + 2));
    charge(cost::addq_w_d);
  }
  const u8 s = rd(body_speed, body);
  wr(body_speed, body, static_cast<u8>(s - 1));
  charge(cost::move_w_dr + cost::addq_w_r + cost::move_w_rd + cost::bcc_taken);
  if (s == 0) {
    wr(body_flags_low, body, static_cast<u8>(rd(body_flags_low, body) & ~body_drift));
    charge(cost::bset_d);
    return;
  }
  move_in_direction(static_cast<u8>(s - 1), direction, body, extend);
  charge(cost::bsr);
}

// Bit 7 of the direction byte kept equal to bit 15 of bomb_flags; gives the byte.
u8 mirror_bomb_blink(u32 body) {
  u8 direction = rd(body_direction, body);
  const bool bomb = (rd(bomb_flags) & 0x8000) != 0;
  charge(cost::tst_w_a + cost::btst_d + cost::bcc_taken * 2);
  if (((direction & body_bomb_blink) != 0) != bomb) {
    direction = static_cast<u8>(direction ^ body_bomb_blink);
    wr(body_direction, body, direction);
    charge(cost::bset_d);
  }
  return direction;
}

// Whether the entry shows this frame: under a bomb on odd frames only, else
// hidden one frame in every blink_reload + 1 while word +24 is not 0.
bool shows_this_frame(u32 body, u8 direction) {
  if ((direction & body_bomb_blink) != 0) {
    charge(cost::btst_a + cost::bcc_taken);
    return (rd(frame_count) & 1) != 0;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_health, body) == 0) return true;
  const u8 count = rd(body_blink_count, body);
  wr(body_blink_count, body, static_cast<u8>(count - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (count != 0) return true;
  wr(body_blink_count, body, rd(body_blink_reload, body));
  charge(cost::move_w_dd);
  return false;
}

}  // namespace

void body_script_shift_y(u32 body, u32& script) {
  const u16 w = script_word(script);
  charge(cost::btst_d + cost::bcc_taken);
  // Vertically flipped entries move the other way.
  const bool flipped = (rd(body_attributes_low, body) & attribute_vertical_flip) != 0;
  const u16 y = rd(body_y, body);
  wr(body_y, body, static_cast<u16>(flipped ? y - w : y + w));
  charge(cost::alu_w_rd + cost::bra);
}

void body_script_set_attr_high(u32 body, u32& script, u16 lock) {
  const u16 w = script_word(script);
  charge(cost::alu_w_mr + cost::bcc_taken * 2);
  if (!locked(lock, 0x02)) {
    wr(body_attributes_high, body, static_cast<u8>(w >> 8));
    charge(cost::move_w_rd);
  }
  charge(cost::bra);
}

void body_script_set_attr_low(u32 body, u32& script, u16 lock) {
  const u16 w = script_word(script);
  charge(cost::alu_w_mr + cost::bcc_taken * 2);
  if (!locked(lock, 0x01)) {
    wr(body_attributes_low, body, static_cast<u8>(w));
    charge(cost::move_w_rd);
  }
  charge(cost::bra);
}

u16 object_lock_word(u32 slot) { return static_cast<u16>(rd(object_type, slot) << 3); }

template <int V>
u32 run_body_script(u32 slot, u32 body, u16 lock) {
  const u16 timer = rd(body_script_timer, body);
  wr(body_script_timer, body, static_cast<u16>(timer - 1));
  // A compare of the old timer with 1, then subq.w #1 on it.
  charge(cost::move_w_dr + cost::alu_w_mr + cost::addq_w_d + cost::bcc_taken);
  if (timer == 1) {
    fire_loop2_extra_bullet<V>(body, slot);
    charge(cost::jsr_a);
    run_body_step(body, lock);
  }
  const u8 high = rd(body_flags_high, body);
  charge(cost::btst_i + cost::bcc_taken);
  if ((high & 0x01) == 0) {
    const u8 low = rd(body_flags_low, body);
    charge(cost::btst_d + cost::bcc_taken);
    if ((low & body_rest_at_end) == 0) {
      charge(cost::jmp_a);
      return end_object(slot);
    }
    // Rest: hidden, no longer hit, and the script goes on 32767 frames later.
    // clr.w 2(a0); andi.b #$E7,(a0); move.w #$7FFF,16(a0); bset #0,(a0)
    wr(body_attributes, body, u16{0});
    wr(body_flags_high, body, static_cast<u8>(high & ~hit_bits_mask));
    wr(body_script_timer, body, u16{0x7FFF});
    wr(body_flags_high, body, static_cast<u8>((high & ~hit_bits_mask) | 0x01));
    charge(cost::clr_w_d + cost::alu_w_mi + cost::move_w_md + cost::bset_i + cost::rts);
    return body;
  }
  const u16 attributes = rd(body_attributes, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (attributes == 0) {
    charge(cost::rts);
    return body;
  }
  // The flags are read once for the drift and the layer scroll.
  const u16 flags = rd(body_flags, body);
  charge(cost::move_w_ir + cost::btst_mr + cost::bcc_taken);
  if ((flags & body_drift) != 0) drift_step(body, flags);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags_low, body) & body_follow_scroll_base) != 0) {
    wr(body_y, body, static_cast<u16>(rd(body_y, body) - rd(scroll_base_step)));
    charge(cost::move_w_ar + cost::alu_w_rd);
  }
  charge(cost::btst_mr + cost::bcc_taken);
  if ((flags & body_follow_layer_scroll) != 0) {
    const u16 offset = rd(body_scroll_step_offset, body);
    const u16 step = mem_read16(ground_scroll_step.address + signed_word(offset));
    wr(body_x, body, static_cast<u16>(rd(body_x, body) - step));
    // the step word read at the offset from the first step word
    charge(cost::move_w_dr + cost::lea_a + cost::move_w_xr + cost::alu_w_rd);
  }
  const u8 direction = mirror_bomb_blink(body);
  if (!shows_this_frame(body, direction)) {
    charge(cost::rts);
    return body;
  }
  // The drawing path by the priority bits 4-5 of the attribute word.
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken * 2 + cost::jmp_a);
  switch ((attributes >> 4) & 3) {
    case 2:
      queue_draw_entry_a(body);
      break;
    case 3:
      queue_draw_entry_b(body);
      break;
    default:
      emit_sprite(body);
      break;
  }
  return body;
}
KV_US(run_body_script);
KV_JP(run_body_script);

template <int V>
u32 continue_body_script(u32 slot, u32 body, u16 lock) {
  charge(cost::jmp_a);
  return run_body_script<V>(slot, body, lock);
}
KV_US(continue_body_script);
KV_JP(continue_body_script);

u32 end_object(u32 slot) {
  const u8 n = rd(object_count, slot);
  u32 entry = rd(object_body, slot);
  charge(cost::moveq + cost::move_w_dr + cost::move_l_dr);
  for (u32 k = 0; k <= n; k++) {
    wr(body_flags, entry, u16{0});
    entry += body_entry_size;
    charge(cost::clr_w_i + cost::lea_d);
    charge(cost::dbra(k, n + 1u));
  }
  wr(object_status, slot, u16{0});
  charge(cost::clr_w_i + cost::rts);
  return entry;
}
