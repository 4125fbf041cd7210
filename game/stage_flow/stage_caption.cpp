// The stage caption: 24 pieces in two sets spiral in from opposite sides to
// build the caption, hold while its animation plays five cycles and the
// palette pulses, and fly off; then the stage's own sound. The pieces lie in
// body_pool_c, drawn by the pool's draw routine in task 57.
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 stage_sound_table = 0x3867C;
// Eight words, read at byte offsets 14 down to 0; each is the number of updates until the
// animation's next step.
constexpr u32 animation_frames_table = 0x3870C;
constexpr u32 caption_fade_table = 0x38778;
constexpr u16 alert_sound = 0xB351;
constexpr u16 alert_interval = 49;
constexpr u16 pulse_interval = 48;
constexpr u32 pieces = 24;

// Entry 0 is also the first piece, so its flags word can hold this bit and piece_gone together;
// change either by OR or mask, not by a plain write.
constexpr u16 pool_drawn = 0x0200;  // entry 0: the pool is drawn; entry 24: the hold has begun
constexpr u16 piece_gone = 0x0100;
constexpr u16 animation_hidden = 0x0400;

// The pieces' words.
constexpr Field<u8> piece_delay{16};
constexpr Field<u16> piece_delays{16};   // the delay in both bytes; the second is read by nothing
constexpr Field<u16> piece_word_18{18};  // cleared at the set-up, read by nothing
constexpr Field<u16> piece_home_x{20};
constexpr Field<u16> piece_home_y{22};
constexpr Field<u16> piece_leave_speed{24};
// The animation entry's words.
constexpr Field<u16> animation_timer{16};
constexpr Field<u16> animation_step{18};
constexpr Field<u16> animation_cycles{20};
// The slot's words.
constexpr Field<u16> pieces_moving{22};  // 0: the hold
constexpr Field<u16> leaving{24};
constexpr Field<u16> pulse_frames{26};
constexpr Field<u16> alerts_left{28};
constexpr Field<u16> alert_frames{30};

// Entries are 32 bytes apart. An index of 24 is valid too: it gives the animation entry that
// follows the last piece.
u32 piece(u32 body, u32 k) { return body + 32 * k; }

// Restarts the caption's palette fade. The last piece to land calls it first, then the hold
// repeats it after each 48 updates.
template <int V>
void pulse() {
  charge(cost::lea_a + cost::bsr);
  start_palette_fade_14(rom_address<V>(caption_fade_table));
}

// A piece on its circle, spiralling in once its delay has run out.
template <int V>
void arrive(u32 slot, u32 e) {
  // The speed doubles as the radius of the circle. Zero marks a landed piece, and leaving here
  // keeps it from being counted twice or wrapping from 0 to 254.
  u8 speed = rd(body_speed, e);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (speed == 0) return;
  // The place is rebuilt from the home on each pass, not moved on from the last one, so the offset
  // added below doesn't accumulate.
  wr(body_x, e, rd(piece_home_x, e));
  wr(body_y, e, rd(piece_home_y, e));
  const u8 delay = rd(piece_delay, e);
  charge(cost::move_l_dr + cost::tst_w_d + cost::bcc_taken);
  if (delay == 0) {
    // The speed must start even for the test against zero to hit. From 0xFC (252) it takes 126
    // passes, so a piece with the longest delay, 22, lands on its 148th.
    speed = static_cast<u8>(speed - 2);
    wr(body_speed, e, speed);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (speed == 0) {
      const u16 left = static_cast<u16>(rd(pieces_moving, slot) - 1);
      wr(pieces_moving, slot, left);
      charge(cost::addq_w_d + cost::bcc_taken);
      if (left == 0) {
        pulse<V>();
        // The hold counts this down before testing it, so it has to be set before the first hold
        // pass. The set-up leaves it alone.
        wr(pulse_frames, slot, pulse_interval);
        charge(cost::move_w_md);
      }
    }
    wr(body_direction, e, static_cast<u8>(rd(body_direction, e) + 1));
    // addq.b #1,d16(a0)
    charge(cost::addq_w_d);
  } else {
    // While the delay runs, neither radius nor direction changes, and the piece waits at its
    // starting point on the circle.
    wr(piece_delay, e, static_cast<u8>(delay - 1));
    charge(cost::addq_w_d);
  }
  // The stored byte runs on freely and the mask folds it into 64 directions; 126 steps make just
  // under two turns.
  u32 direction = rd(body_direction, e) & 0x3F;
  charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::bsr);
  const Velocity v = velocity_from_direction(speed, direction);
  wr(body_x, e, static_cast<u16>(rd(body_x, e) + v.x * 8));
  wr(body_y, e, static_cast<u16>(rd(body_y, e) + v.y * 8));
  // asl.w #3 of each velocity word; the adds to the place
  charge(cost::shift_w_by(3) * 2 + cost::alu_w_rd * 2);
}

// The animation beside the caption while the pieces hold; gives whether the
// departure begins.
template <int V>
void hold(u32 slot, u32 body) {
  // Runs once per update while pieces_moving is 0. It starts the departure through the slot's
  // words, which the next update reads.
  const u32 a = piece(body, pieces);
  const u16 flags = rd(body_flags, a);
  wr(body_flags, a, static_cast<u16>(flags | pool_drawn));
  charge(cost::bset_d + cost::bcc_taken);
  // True on the first hold pass alone, since the set-up leaves this bit clear in entry 24. That
  // pass uncovers the animation, hidden while the pieces flew in.
  if ((flags & pool_drawn) == 0) {
    wr(body_flags, a, static_cast<u16>(rd(body_flags, a) & ~animation_hidden));
    charge(cost::bset_d);
  }
  const u16 pulse_left = static_cast<u16>(rd(pulse_frames, slot) - 1);
  wr(pulse_frames, slot, pulse_left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (pulse_left == 0) {
    pulse<V>();
    wr(pulse_frames, slot, pulse_interval);
    charge(cost::move_w_md);
  }
  const u16 timer = static_cast<u16>(rd(animation_timer, a) - 1);
  wr(animation_timer, a, timer);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (timer != 0) return;
  const u16 i = rd(animation_step, a);
  const u16 next = static_cast<u16>(i - 2);
  // The offset steps back by one word and wraps by its sign bit: 2 gives 0, then 0 gives 0xFFFE,
  // which becomes 14. The timer below still uses the old offset.
  wr(animation_step, a, (next & 0x8000) != 0 ? u16{14} : next);
  wr(animation_timer, a, rom_read16(rom_address<V>(animation_frames_table) + i));
  const u16 before = rd(body_flags, a);
  wr(body_flags, a, static_cast<u16>(before & ~animation_hidden));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd * 2 + cost::bset_d +
         cost::bcc_taken);
  // A step that ends the hidden phase shows the picture already stored, 0x39DB. Advancing here as
  // well would skip the cycle's first picture.
  if ((before & animation_hidden) != 0) return;
  u16 code = static_cast<u16>(rd(body_sprite_code, a) + 16);
  charge(cost::alu_w_md + cost::alu_w_dr + cost::bcc_taken);
  // Seven pictures lie 16 codes apart, 0x39DB to 0x3A3B. The next sum, 0x3A4B, is the first
  // piece's code, so it is replaced by a hidden step; with it a cycle has eight steps, one for
  // each table word.
  if (code == 0x3A4B) {
    code = 0x39DB;
    wr(body_flags, a, static_cast<u16>(rd(body_flags, a) | animation_hidden));
    const u16 cycles = static_cast<u16>(rd(animation_cycles, a) - 1);
    wr(animation_cycles, a, cycles);
    charge(cost::move_w_md + cost::bset_d + cost::addq_w_d + cost::bcc_taken);
    if (cycles == 0) {
      // The counter is reused for the departure. Leaving the hold takes a nonzero count, and the
      // leaving word keeps the next update from running the arrival again. The animation was
      // hidden just above and stays so.
      wr(pieces_moving, slot, static_cast<u16>(pieces));
      wr(leaving, slot, u16{1});
      charge(cost::move_w_md * 2);
    }
  }
  wr(body_sprite_code, a, code);
}

}  // namespace

// Each unsigned compare covers both edges, as a negative place wraps to a large value. A piece
// counts as on screen for x from -0x600 to 0x55FF and y from -0x200 to 0x3DFF.
bool caption_piece_off_screen(u32 entry) {
  charge(cost::move_w_dr * 2 + cost::alu_w_rr * 4 + cost::bcc_taken * 2 + cost::rts);
  if (static_cast<u16>(rd(body_x, entry) + 0x600) >= 0x5C00) return true;
  return static_cast<u16>(rd(body_y, entry) + 0x200) >= 0x4000;
}

void silence_adpcm0() {
  write_register(adpcm0, 0x78);
  // Clears the first 20 bytes of the record, as five longs.
  for (u32 k = 0; k < 5; k++) {
    ram_write32(music_record + 4 * k, 0);
    charge(cost::clr_l_a);
  }
  charge(cost::rts);
}

// Sets up the 24 pieces, the animation entry and the slot's counters. It must run before the first
// update, which relies on a nonzero pieces_moving to begin with the arrival.
template <int V>
void stage_caption_init(u32 slot, u32 body) {
  for (u32 k = 0; k < pieces; k++) {
    const u32 e = piece(body, k);
    const bool set_a = k < 12;
    const u32 j = k % 12;
    // Pieces j and j + 12 share a home, so the two sets come to rest on the same column of twelve
    // places.
    const u16 y = static_cast<u16>(0x0800 + 0x400 * j);
    wr(body_flags, e, body_in_use);
    wr(body_attributes, e, u16{0x1230});
    wr(body_sprite_code, e, static_cast<u16>(0x3A4B + 3 * k));
    wr(body_x, e, u16{0x3200});
    wr(body_y, e, y);
    wr(body_sprite_size, e, u16{0x0301});
    wr(body_x_offset, e, u16{0xFA00});
    wr(body_y_offset, e, u16{0xFE00});
    // The first set starts from the top, with delays 0, 2, up to 22; the second starts from the
    // bottom, with 22 down to 0.
    const u16 delay = static_cast<u16>(set_a ? 2 * j : 22 - 2 * j);
    wr(piece_delays, e, static_cast<u16>(delay << 8 | delay));
    wr(piece_word_18, e, u16{0});
    wr(piece_home_x, e, u16{0x3200});
    wr(piece_home_y, e, y);
    // The first set leaves downward at 240 to 64, the second upward at -64 to -240. The pieces
    // with farthest to go are fastest: from y 0x0800 at 240 a piece is off after 58 updates, from
    // 0x3400 at 64 after 40.
    wr(piece_leave_speed, e, static_cast<u16>(set_a ? 240 - 16 * j : 0xFFC0 - 16 * j));
    wr(body_speed, e, u8{0xFC});
    // 0x10 and 0x30 are 32 steps apart, half of the 64 directions, which puts the sets on opposite
    // sides.
    wr(body_direction, e, u8{set_a ? u8{0x10} : u8{0x30}});
    charge(cost::move_w_ri * 13 + cost::alu_w_rr * 4 + cost::dbra(k, pieces));
  }
  const u32 a = piece(body, pieces);
  wr(body_flags, a, u16{0x8400});
  wr(body_attributes, a, u16{0});
  wr(body_sprite_code, a, u16{0x3A1B});
  wr(body_x, a, u16{0x3200});
  wr(body_y, a, u16{0x1E00});
  wr(body_sprite_size, a, u16{0x0208});
  wr(body_x_offset, a, u16{0xFC00});
  wr(body_y_offset, a, u16{0xF000});
  // The animation starts inside a cycle: code 0x3A1B is the fifth picture, and offset 4 holds the
  // time of the sixth. Code and offset must stay in step. The first of the five cycles therefore
  // ends after three steps, not eight.
  wr(animation_timer, a, u16{13});
  wr(animation_step, a, u16{4});
  wr(animation_cycles, a, u16{5});
  wr(pieces_moving, slot, static_cast<u16>(pieces));
  wr(leaving, slot, u16{0});
  // The request below is the first alert; the update adds up to seven more, 49 updates apart.
  wr(alerts_left, slot, u16{7});
  wr(alert_frames, slot, alert_interval);
  charge(cost::move_w_md * 15 + cost::bsr);
  silence_adpcm0();
  charge(cost::move_w_mr + cost::bsr);
  sound_request<V>(alert_sound);
  wr(large_enemy_count, u16{0});
  charge(cost::clr_w_a + cost::alu_w_ar + cost::bcc_taken);
  if (rd(stage) == 3) {
    charge(cost::move_w_mr + cost::bsr);
    sound_request<V>(0xA753);
  }
  charge(cost::rts);
}
KV_US(stage_caption_init);
KV_JP(stage_caption_init);

// One pass per update. The alert countdown runs in all phases; then pieces_moving and leaving
// choose between arrival, hold and departure.
template <int V>
void stage_caption_update(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(alerts_left, slot) != 0) {
    const u16 left = static_cast<u16>(rd(alert_frames, slot) - 1);
    wr(alert_frames, slot, left);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) {
      charge(cost::move_w_mr + cost::bsr);
      sound_request<V>(alert_sound);
      wr(alert_frames, slot, alert_interval);
      wr(alerts_left, slot, static_cast<u16>(rd(alerts_left, slot) - 1));
      charge(cost::move_w_md + cost::addq_w_d);
    }
  }
  wr(body_flags, body, static_cast<u16>(rd(body_flags, body) | pool_drawn));
  charge(cost::bset_d + cost::tst_w_d + cost::bcc_taken);
  if (rd(pieces_moving, slot) == 0) {
    hold<V>(slot, body);
    charge(cost::rts);
    return;
  }
  const bool departing = rd(leaving, slot) != 0;
  for (u32 k = 0; k < pieces; k++) {
    const u32 e = piece(body, k);
    // The dbra ends each pass but one that ends the object.
    const Cost pass_end = cost::dbra(k, pieces);
    charge(cost::tst_w_d + cost::bcc_taken + cost::lea_d);
    if (!departing) {
      arrive<V>(slot, e);
      charge(pass_end);
      continue;
    }
    // A piece that has left is skipped, so it is counted down once.
    if ((rd(body_flags, e) & piece_gone) != 0) {
      charge(pass_end);
      continue;
    }
    wr(body_y, e, static_cast<u16>(rd(body_y, e) + rd(piece_leave_speed, e)));
    charge(cost::btst_d + cost::alu_w_dr + cost::bsr);
    if (!caption_piece_off_screen(e)) {
      charge(pass_end);
      continue;
    }
    wr(body_flags, e, static_cast<u16>(rd(body_flags, e) | piece_gone));
    const u16 left = static_cast<u16>(rd(pieces_moving, slot) - 1);
    wr(pieces_moving, slot, left);
    charge(cost::bset_d + cost::addq_w_d + cost::bcc_taken);
    // At zero all the other pieces are already gone, so returning in mid-loop skips no work. The
    // sound word is picked by stage, two bytes each, before the object ends.
    if (left == 0) {
      const u16 code = rom_read16(rom_address<V>(stage_sound_table) + signed_word(static_cast<u16>(rd(stage) * 2)));
      charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_dr + cost::bsr * 2);
      sound_request<V>(code);
      end_object(slot);
      return;
    }
    charge(pass_end);
  }
  charge(cost::rts);
}
KV_US(stage_caption_update);
KV_JP(stage_caption_update);
