// Game program (US): the motion-script interpreter and its command routines.
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

u8 script_byte(u32& position) {
  const u8 b = mem_read8(position);
  position++;
  charge(cost::move_w_ir);
  return b;
}

// The operand words of 0x85 and 0x86, read as 68000 words.
u16 script_word(u32& position) {
  const u16 w = mem_read16(position);
  position += 2;
  charge(cost::move_w_ir);
  return w;
}

// The script has moved on: its pointer, the stale velocity mark, no holding.
void commit(u32 slot, u32 position) {
  wr(object_motion_script, slot, position);
  wr(object_motion_flags, slot, u8{1});
  wr(object_run_flags, slot, static_cast<u8>(rd(object_run_flags, slot) & ~object_motion_holding));
  // move.l of the pointer; move.b #1 to the flag; bclr of the holding bit
  charge(cost::move_l_rd + cost::move_w_md + cost::bset_d);
}

// Bits 4-11 of w1, then bits 4-11 of w2, in 16 bits.
u32 set_packed_word(u32 record, u32 position) {
  const u8 offset = script_byte(position);
  const u16 w1 = script_word(position);
  const u16 w2 = script_word(position);
  const u16 value = static_cast<u16>(((w1 & 0xFFF0) << 4) + ((w2 & 0x0FF0) >> 4));
  mem_write16(record + offset, value);
  // andi.w, lsl.w #4; andi.w, lsr.w #4; add.w; the store
  charge((cost::alu_w_mr + cost::shift_w_by(4)) * 2 + cost::alu_w_rr + cost::move_w_rd);
  return position;
}

using MotionCommand = u32 (*)(u32 slot, u32 body, u32 position);
constexpr MotionCommand motion_commands[7] = {
    &motion_cmd_loop,     &motion_cmd_set_tag,      &motion_cmd_set_hittable,  &motion_cmd_refresh,
    &motion_cmd_set_mode, &motion_cmd_set_slot_word, &motion_cmd_set_body_word,
};

// The step whose first byte is b: its direction byte, then a hold or a move.
MotionPass apply_step(u32 slot, u32 body, u8 b, u32 position) {
  wr(body_direction, body, b);
  charge(cost::move_w_rd + cost::btst_mr + cost::bcc_taken);
  MotionPass pass{.velocity = {0, 0}, .position = position, .element = b, .flags = {}};
  if ((b & body_holding) != 0) {
    wr(object_run_flags, slot, static_cast<u8>(rd(object_run_flags, slot) | object_motion_holding));
    charge(cost::bset_d + cost::moveq * 2 + cost::rts);
    return pass;
  }
  const u8 motion_flags = rd(object_motion_flags, slot);
  wr(object_motion_flags, slot, static_cast<u8>(motion_flags & ~object_velocity_stale));
  charge(cost::bset_d + cost::bcc_taken);
  if ((motion_flags & object_velocity_stale) != 0) {
    u32 d0 = 0, d1 = 0;
    pass.velocity = move_by_heading(body, d0, d1, pass.flags);
    wr(object_velocity_x, slot, pass.velocity.x);
    wr(object_velocity_y, slot, pass.velocity.y);
    charge(cost::bsr + cost::move_w_rd * 2 + cost::rts);
    return pass;
  }
  pass.velocity = Velocity{rd(object_velocity_x, slot), rd(object_velocity_y, slot)};
  charge(cost::move_w_dr * 2);
  pass.flags = add_velocity(body, pass.velocity);
  charge(cost::rts);
  return pass;
}

}  // namespace

u32 motion_cmd_loop(u32, u32, u32 position) {
  const u8 n = script_byte(position);
  charge(cost::alu_w_rr * 2 + cost::alu_l_rr);
  return position - 2u * n;
}

u32 motion_cmd_set_tag(u32, u32 body, u32 position) {
  wr(body_tag, body, script_byte(position));
  charge(cost::move_w_rd);
  return position;
}

u32 motion_cmd_set_hittable(u32, u32 body, u32 position) {
  const u8 v = script_byte(position);
  const u16 flags = rd(body_flags, body);
  wr(body_flags, body, static_cast<u16>(v == 1 ? flags & ~body_hittable : flags | body_hittable));
  // bclr or bset #5,(a0)
  charge(cost::alu_w_rr + cost::bcc_taken + cost::bset_i);
  return position;
}

u32 motion_cmd_refresh(u32, u32, u32 position) { return position; }

u32 motion_cmd_set_mode(u32 slot, u32, u32 position) {
  wr(object_mode, slot, script_byte(position));
  charge(cost::move_w_rd);
  return position;
}

u32 motion_cmd_set_slot_word(u32 slot, u32, u32 position) { return set_packed_word(slot, position); }

u32 motion_cmd_set_body_word(u32, u32 body, u32 position) { return set_packed_word(body, position); }

MotionPass run_motion_script(u32 slot, u32 body, Velocity velocity) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) != 0) {
    charge(cost::moveq * 2 + cost::rts);
    return MotionPass{.velocity = {0, 0}, .position = 0, .element = 0, .flags = {}};
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(object_flags, slot) & object_on_ground) != 0) {
    u32 step = 0;
    follow_second_scroll(body, step);
    charge(cost::bsr);
  }
  u32 position = rd(object_motion_script, slot);
  charge(cost::move_l_dr);
  bool command_ran = false;
  // One element a pass of this loop, each charged as it is decoded.
  for (;;) {
    const u8 b = script_byte(position);
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (b < 0x80) {
      const u8 n = script_byte(position);
      charge(cost::tst_w_r + cost::bcc_taken);
      if (n == 0) return apply_step(slot, body, b, position);
      const u8 counter = rd(object_motion_counter, slot);
      charge(cost::alu_w_dr + cost::bcc_taken);
      if (n != counter) {
        wr(object_motion_counter, slot, static_cast<u8>(counter + 1));
        charge(cost::addq_w_d);
        return apply_step(slot, body, b, position);
      }
      // The step is over: the next element runs in this same pass.
      wr(object_motion_counter, slot, u8{0});
      charge(cost::clr_w_d);
      commit(slot, position);
      continue;
    }
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (b >= 0xC0) {
      wr(body_speed, body, script_byte(position));
      charge(cost::move_w_rd);
      commit(slot, position);
      continue;
    }
    const u32 k = b & 0x0Fu;
    charge(cost::alu_w_mr * 2 + cost::bcc_taken);
    if (k <= 6) {
      // the command's word read from its table by k, and the call
      charge(cost::move_w_xr + cost::jsr_a + cost::rts);
      position = motion_commands[k](slot, body, position);
      command_ran = true;
      commit(slot, position);
      continue;
    }
    // A halt code stops the script unless a command ran before it in this pass.
    charge(cost::tst_w_r + cost::bcc_taken);
    if (!command_ran) {
      charge(cost::rts);
      return MotionPass{.velocity = velocity, .position = position, .element = b, .flags = {}};
    }
    commit(slot, position);
  }
}
