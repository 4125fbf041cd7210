// The intro's 30 scripted objects: their sprite helpers, their own motion
// script interpreter and velocity routine, and their state machine of
// signals, final poses and voice phrases. An object's record is a task slot
// used as a plain record (the scheduler does not run slots 7-36 meanwhile)
// and its sprite a body entry; coordinates are raw, in 1/128 pixel.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 intro_velocity_table = 0x041E6A;  // nine pairs of signed words
constexpr u8 hold_bit = 0x40;                    // record byte +2
constexpr u8 intro_motion_commands = 7;
constexpr u16 intro_phrase = 39;

// The common effect of a decoded entry: the pointer on, a fresh velocity due
// at the next movement, the hold bit cleared.
void next_intro_entry(u32 record, u32 next) {
  wr(intro_script, record, next);
  wr(intro_new_step, record, u8{1});
  wr(intro_hold_flags, record, static_cast<u8>(rd(intro_hold_flags, record) & ~hold_bit));
  charge(cost::move_l_rd + cost::move_w_md + cost::bset_d);
}

// A command's packed word: bits 4-11 of the first word in the high byte and
// bits 4-11 of the second in the low byte.
u16 packed_word(u32 command) {
  const u16 w1 = mem_read16(command + 2);
  const u16 w2 = mem_read16(command + 4);
  // two move.w d16; andi.w #$FFF0 and #$FF0; lsl.w #4, lsr.w #4; add.w
  charge(cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::shift_w_by(4) * 2 + cost::alu_w_rr);
  return static_cast<u16>(((w1 & 0xFFF0) << 4) + ((w2 >> 4) & 0xFF));
}

// One command from the byte at p; gives the address of the next entry.
u32 run_intro_motion_command(u32 record, u32 body, u32 p) {
  const u8 number = mem_read8(p) & 0x0F;
  // andi.w #$F; add.w; move.w d(pc,d0); jmp
  charge(cost::alu_w_mr + cost::alu_w_rr + cost::move_w_dr + cost::jmp_a);
  // The table has seven entries and no bound: a higher number would lead
  // into no code of the program.
  if (number >= intro_motion_commands) m68k_no_code(p);
  switch (number) {
    case 0: {  // intro_motion_cmd_loop: back n two-byte units from the command's end
      const u8 n = mem_read8(p + 1);
      charge(cost::move_w_dr + cost::alu_w_rr * 2 + cost::alu_l_rr);
      return p + 2 - 2u * n;
    }
    case 1:  // intro_motion_cmd_set_tag
      wr(body_tag, body, mem_read8(p + 1));
      charge(cost::move_w_dd);
      return p + 2;
    case 2: {  // intro_motion_cmd_set_hittable
      const u16 flags = rd(body_flags, body);
      wr(body_flags, body, mem_read8(p + 1) == 1 ? static_cast<u16>(flags & ~body_hittable) : static_cast<u16>(flags | body_hittable));
      charge(cost::alu_w_mr + cost::bcc_taken + cost::bset_d);
      return p + 2;
    }
    case 3:  // intro_motion_cmd_refresh
      return p + 1;
    case 4:  // intro_motion_cmd_signal
      wr(intro_signal_byte, record, mem_read8(p + 1));
      charge(cost::move_w_dd);
      return p + 2;
    case 5: {  // intro_motion_cmd_set_slot_word
      const u8 o = mem_read8(p + 1);
      mem_write16(record + o, packed_word(p));  // an offset of the script's data
      charge(cost::move_w_dr + cost::move_w_ri);
      return p + 6;
    }
    default: {  // 6, intro_motion_cmd_set_body_word
      const u8 o = mem_read8(p + 1);
      mem_write16(body + o, packed_word(p));
      charge(cost::move_w_dr + cost::move_w_ri);
      return p + 6;
    }
  }
}

// The third signal: the final sprite and place, then phrase 39 on the next voice.
template <int V>
void take_final_pose(u32 record, u32 body) {
  wr(body_sprite_code, body, rd(intro_final_code, record) != 0 ? rd(intro_last_code, record) : rd(intro_first_code, record));
  wr(body_x, body, rd(intro_final_x, record));
  wr(body_y, body, rd(intro_final_y, record));
  charge(cost::tst_w_d + cost::bcc_taken + cost::move_w_dd * 3);
  const u16 counter = rd(intro_voice_counter);
  const u32 voice = counter & 3;
  wr(intro_voice_counter, static_cast<u16>(counter + 1));
  charge(cost::move_w_ar + cost::alu_w_mr + cost::addq_w_a);
  // The register that carries the voice keeps its upper half (0 here), which
  // the stop writes to the chip first.
  play_voice_now<V>(voice);
  charge(cost::moveq * 2 + cost::bsr);
  play_voice<V>(static_cast<u16>(voice), 4, intro_phrase);
}

// A signal after this frame's script: cleared, and true when there was one.
bool take_signal(u32 record) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(intro_signal, record) == 0) return false;
  wr(intro_signal, record, u16{0});
  charge(cost::clr_w_d);
  return true;
}

// A frame of states 4, 8 and 12: the script, the animated sprite, then the
// signal that the script may have raised in this frame.
template <int V>
bool script_and_slide(u32 record, u32 body) {
  run_intro_motion_script<V>(record, body);
  intro_slide_sprite(record, body);
  return take_signal(record);
}

}  // namespace

void draw_intro_sprite(u32 body) {
  const u16 raw_x = rd(body_x, body);
  const u16 raw_y = rd(body_y, body);
  u16 x = static_cast<u16>(raw_x >> 1);
  u16 y = static_cast<u16>(raw_y >> 1);
  // From raw x 0xEA00 and raw y 0xC000 up the sprite stands above or left of
  // the screen: the chip's sign bit.
  if ((raw_x >> 9) >= 0x75) x |= 0x8000;
  if ((raw_y >> 9) >= 0x60) y |= 0x8000;
  // two coordinates: move, lsr #1, move, lsr #9, cmpi, bcs, ori
  charge((cost::move_w_dr + cost::shift_w_by(1) + cost::shift_w_by(9) + cost::move_rr + cost::alu_w_mr + cost::bcc_taken +
          cost::alu_w_mr) * 2 + cost::move_w_dr * 4 + cost::alu_w_dr * 2 + cost::bsr);
  emit_sprite_words(rd(body_attributes, body), rd(body_sprite_code, body), static_cast<u16>(x + rd(body_x_offset, body)),
                    static_cast<u16>(y + rd(body_y_offset, body)), rd(body_sprite_size, body));
  charge(cost::rts);
}

void intro_slide_sprite(u32 record, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(intro_stopped, record) == 0) {
    const u16 t = rd(intro_anim_count, record);
    wr(intro_anim_count, record, static_cast<u16>(t + 1));
    charge(cost::move_w_dr + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
    if (t == rd(intro_anim_interval, record)) {
      wr(intro_anim_count, record, u16{0});
      const u16 code = static_cast<u16>(rd(body_sprite_code, body) + rd(intro_anim_step, record));
      wr(body_sprite_code, body, code);
      charge(cost::clr_w_d + cost::move_w_dr + cost::alu_w_rd + cost::alu_w_dr + cost::bcc_taken);
      if (code == rd(intro_last_code, record)) {
        wr(body_sprite_code, body, rd(intro_first_code, record));
        charge(cost::move_w_dd + cost::tst_w_d + cost::bcc_taken);
        if (rd(intro_stop_at_first, record) != 0) {
          wr(intro_stopped_byte, record, u8{0xFF});
          charge(cost::move_w_md);
        }
      }
    }
  }
  charge(cost::bsr);
  draw_intro_sprite(body);
  charge(cost::rts);
}

template <int V>
Velocity intro_velocity_from_direction(u16 speed, u16 direction) {
  const u32 octant = (direction >> 3) & 7;
  const u32 j = direction & 7;
  const u32 k = (octant & 1) == 0 ? j : 8 - j;
  const u32 pair = rom_address<V>(intro_velocity_table) + 4 * k;
  const i32 s = static_cast<i16>(speed);
  const u16 a = static_cast<u16>((s * static_cast<i16>(rom_read16(pair))) >> 3);
  const u16 b = static_cast<u16>((s * static_cast<i16>(rom_read16(pair + 2))) >> 3);
  // the octant (lsr.w #3) and position; the pair (lsl.w #2); two muls and
  // asr.l #3 of their long products; the octant's jump
  charge(cost::move_rr * 2 + cost::shift_w_by(3) + cost::shift_w_by(2) + cost::alu_w_mr * 2 + cost::lea_a +
         cost::move_w_dr * 2 + (cost::muls + cost::shift_l_by(3)) * 2 + cost::move_w_dr + cost::jmp_a);
  const u16 na = static_cast<u16>(-a);
  const u16 nb = static_cast<u16>(-b);
  Velocity v{};
  switch (octant) {
    case 0: v = {a, b}; break;
    case 1: v = {b, a}; break;
    case 2: v = {nb, a}; break;
    case 3: v = {na, b}; break;
    case 4: v = {na, nb}; break;
    case 5: v = {nb, na}; break;
    case 6: v = {b, na}; break;
    default: v = {a, nb}; break;
  }
  charge(cost::alu_w_rr * 2 + cost::rts);
  return v;
}
KV_US(intro_velocity_from_direction);
KV_JP(intro_velocity_from_direction);

template <int V>
Velocity intro_move_by_heading(u32 body) {
  const u8 speed = rd(body_speed, body);
  charge(cost::move_w_dr + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  if (speed == 0 || rd(objects_frozen) != 0) {
    charge(cost::moveq * 2 + cost::rts);
    return Velocity{0, 0};
  }
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bsr);
  const Velocity v = intro_velocity_from_direction<V>(speed, rd(body_direction, body) & 0x3F);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + v.x));
  wr(body_y, body, static_cast<u16>(rd(body_y, body) + v.y));
  charge(cost::alu_w_rd * 2 + cost::rts);
  return v;
}
KV_US(intro_move_by_heading);
KV_JP(intro_move_by_heading);  // intro_move_by_speed_jp

template <int V>
void run_intro_motion_script(u32 record, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) != 0) {
    charge(cost::rts);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(intro_scroll_flags, record) & 0x01) != 0) {
    u32 step = 0;
    charge(cost::bsr);
    follow_second_scroll(body, step);
  }
  // Decode up to the timed step that acts this frame. The decoding is not
  // bounded: a loop that reaches back over no timed step goes round for ever,
  // each pass charging its cycles, so that the board's frame bound still ends
  // frames and a reset from the host recovers the game.
  u32 p = rd(intro_script, record);
  charge(cost::move_l_dr);
  for (;;) {
    const u8 first = mem_read8(p);
    charge(cost::move_w_ir + cost::bcc_taken);
    if (first < 0x80) {
      const u8 n = mem_read8(p + 1);
      charge(cost::move_w_dr + cost::bcc_taken);
      if (n == 0) break;  // held for ever
      const u8 count = rd(intro_step_count, record);
      charge(cost::alu_w_dr + cost::bcc_taken);
      if (count != n) {
        wr(intro_step_count, record, static_cast<u8>(count + 1));
        charge(cost::addq_w_d);
        break;
      }
      wr(intro_step_count, record, u8{0});
      charge(cost::clr_w_d);
      p += 2;
    } else if (first >= 0xC0) {
      wr(body_speed, body, mem_read8(p + 1));
      charge(cost::move_w_dd);
      p += 2;
    } else {
      p = run_intro_motion_command(record, body, p);
    }
    next_intro_entry(record, p);
    charge(cost::bra);
  }
  // The step that acts: a move, or a stand with the hold bit.
  const u8 direction = mem_read8(p);
  wr(body_direction, body, direction);
  charge(cost::move_w_id + cost::alu_w_mr + cost::bcc_taken);  // move.b (a1) to the field
  if (direction >= 64) {
    wr(intro_hold_flags, record, static_cast<u8>(rd(intro_hold_flags, record) | hold_bit));
    charge(cost::bset_d + cost::rts);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(intro_new_step, record) != 0) {
    wr(intro_new_step, record, u8{0});
    charge(cost::clr_w_d + cost::bsr);
    const Velocity v = intro_move_by_heading<V>(body);
    wr(intro_vx, record, v.x);
    wr(intro_vy, record, v.y);
    charge(cost::move_w_rd * 2);
  } else {
    wr(body_x, body, static_cast<u16>(rd(body_x, body) + rd(intro_vx, record)));
    wr(body_y, body, static_cast<u16>(rd(body_y, body) + rd(intro_vy, record)));
    charge(cost::move_w_dr * 2 + cost::alu_w_rd * 2);
  }
  charge(cost::rts);
}
KV_US(run_intro_motion_script);
KV_JP(run_intro_motion_script);

template <int V>
void intro_object_wait_signal(u32 record, u32 body) {
  if (script_and_slide<V>(record, body)) {
    wr(intro_object_state, record, u16{8});
    charge(cost::move_w_md);
  }
  charge(cost::rts);
}
KV_US(intro_object_wait_signal);
KV_JP(intro_object_wait_signal);  // intro_sprite_wait_signal_jp

template <int V>
void intro_object_speed_up(u32 record, u32 body) {
  if (script_and_slide<V>(record, body)) {
    wr(intro_object_state, record, u16{12});
    wr(intro_anim_interval, record, u16{0});
    wr(intro_anim_count, record, u16{0});
    // The high byte counts these signals; the low byte steps at the first of
    // every four.
    const u16 counter = rd(intro_voice_counter);
    const u8 h = static_cast<u8>(counter >> 8);
    u8 low = static_cast<u8>(counter);
    if ((h & 3) == 0) low = static_cast<u8>(low + 1);
    wr(intro_voice_counter, static_cast<u16>(static_cast<u8>(h + 1) << 8 | low));
    charge(cost::move_w_md + cost::clr_w_d * 2 + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken +
           cost::addq_w_a * 2);
  }
  charge(cost::rts);
}
KV_US(intro_object_speed_up);
KV_JP(intro_object_speed_up);  // intro_sprite_fast_anim_jp

template <int V>
void intro_object_final_pose(u32 record, u32 body) {
  if (script_and_slide<V>(record, body)) {
    wr(intro_object_state, record, u16{16});
    charge(cost::move_w_md);
    take_final_pose<V>(record, body);
  }
  charge(cost::rts);
}
KV_US(intro_object_final_pose);
KV_JP(intro_object_final_pose);  // intro_sprite_place_voice_jp

template <int V>
void intro_object_hold(u32 record, u32 body) {
  run_intro_motion_script<V>(record, body);
  charge(cost::bsr);
  draw_intro_sprite(body);
  charge(cost::rts);
}
KV_US(intro_object_hold);
KV_JP(intro_object_hold);  // intro_sprite_script_only_jp

template <int V>
void intro_object_step(u32 record, u32 body) {
  const u16 state = rd(intro_object_state, record);
  // move.w; bmi; cmpi.w #20; bhi; btst/andi for the step of 4; jmp
  charge(cost::move_w_dr + cost::bcc_taken + cost::alu_w_mr + cost::bcc_taken + cost::alu_w_mr + cost::bcc_taken);
  if ((state & 0x8000) != 0 || state > 20 || (state & 3) != 0) {
    charge(cost::rts);
    return;
  }
  charge(cost::move_w_dr + cost::jmp_a);
  switch (state) {
    case 0:
      wr(intro_object_state, record, u16{4});
      charge(cost::move_w_md);
      run_intro_motion_script<V>(record, body);
      intro_slide_sprite(record, body);
      charge(cost::rts);
      break;
    case 4: intro_object_wait_signal<V>(record, body); break;
    case 8: intro_object_speed_up<V>(record, body); break;
    case 12: intro_object_final_pose<V>(record, body); break;
    default: intro_object_hold<V>(record, body); break;
  }
}
KV_US(intro_object_step);
KV_JP(intro_object_step);  // intro_sprite_step_jp
