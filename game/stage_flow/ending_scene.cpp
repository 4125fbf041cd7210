// The closing scene of the final sequence: eleven sprites from ROM templates in
// body_pool_a's entries 0-10, in three phases (six sprites move into a band,
// four more until one reaches a second band, a caption and the fade-out).
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 ending_scene_templates = 0x40A4A;
constexpr u32 ending_bank_codes = 0x40E4E;

// The scene's own words in its entries.
constexpr Field<u16> second_attribute{16};
constexpr Field<u16> second_code{18};
constexpr Field<u16> second_size{20};
constexpr Field<u16> second_x{22};
constexpr Field<u16> second_y{24};
// Its use depends on the entry: the weave timer in 3, the code at which the animation wraps in 1
// and 4, the wait before the caption in 0, and the final count in 2.
constexpr Field<u16> scene_word28{28};
// In entry 1 the wait before anything moves, in entry 3 the offset into the bank codes, in entry 0
// the wait before the fade-out.
constexpr Field<u16> scene_word30{30};
// The fields from here to scene_wait lie over the second sprite's words. Entries 0-5 use those
// words, entry 6 the blink and follow counts, entries 7 and 8 the wait, so one entry must not use
// both sets.
constexpr Field<u8> blink_count{16};
constexpr Field<u8> blink_reload{17};
constexpr Field<u16> follow_frames{18};
constexpr Field<u8> scene_wait{24};
constexpr Field<u32> body_position{6};  // x and y as one long

constexpr u8 scene_set_up = 0x80;
constexpr u8 scene_phase2 = 0x01;
// Same value as scene_phase2 but a bit of another byte, ending_caption_flag.
constexpr u8 caption_phase3 = 0x01;

struct Place {
  u16 x;
  u16 y;
};
// Indexed by entry. Entries 7, 9 and 10 start at one place because phase2 keeps 9 and 10 on entry
// 7.
constexpr Place start_places[11] = {
    {0xFA00, 0x1800}, {0xD000, 0x1000}, {0xE200, 0x0800}, {0xCC00, 0x2400},
    {0xEA00, 0x2C00}, {0xFA00, 0x3400}, {0xFA00, 0x3400}, {0x5E00, 0x1E00},
    {0x7600, 0x1E00}, {0x5E00, 0x1E00}, {0x5E00, 0x1E00},
};

struct Letter {
  u32 address;
  u16 code;
};
constexpr Letter caption_letters[6] = {
    {0x40085C, 0x1E2}, {0x400A5C, 0x1B2}, {0x400C5C, 0x1A6},
    {0x40105C, 0x1A6}, {0x40125C, 0x1CA}, {0x40145C, 0x1A2},
};

bool odd_frame() {
  charge(cost::btst_a);
  return (rd(low_byte(frame_count)) & 1) != 0;
}

void move(u32 entry) {
  u32 d0 = 0;
  u32 d1 = 0;
  Flags flags;
  charge(cost::bsr);
  move_by_heading(entry, d0, d1, flags);
}

// The entry's second sprite, its attribute and code raised as asked.
void emit_second(u32 entry, u16 attribute_raise, u16 code_raise) {
  // The offset is added modulo 0x10000, so 0xFF00 places the second sprite 0x100 to the left.
  const u16 x = static_cast<u16>(rd(body_x, entry) + rd(second_x, entry));
  const u16 y = static_cast<u16>(rd(body_y, entry) + rd(second_y, entry));
  charge(cost::move_w_dr * 5 + cost::alu_w_dr * 2 + cost::bsr);
  // The raises go only into the emitted words; the entry keeps its own, so the flicker does not
  // add up from frame to frame.
  emit_sprite_words(static_cast<u16>(rd(second_attribute, entry) + attribute_raise),
                    static_cast<u16>(rd(second_code, entry) + code_raise), x, y, rd(second_size, entry));
}

// Entry 3's bank word and direction from a random byte, every third frame.
template <int V>
void weave(u32 entry) {
  const u16 timer = rd(scene_word28, entry);
  wr(scene_word28, entry, static_cast<u16>(timer - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  // The timer acts when it is found at 1: 3, 2, then 1 gives one change in three frames.
  if (timer != 1) return;
  wr(scene_word28, entry, u16{3});
  const u8 v = static_cast<u8>(random_byte_3c98().value);
  u16 bank = rd(scene_word30, entry);
  charge(cost::move_w_md + cost::bsr + cost::move_w_dr + cost::bcc_taken * 2);
  // The bank is a byte offset into a table of words, from 0 to 8 in steps of 2. Zero brings it a
  // step nearer the middle, 4; 0x01-0x7F a step nearer 0; 0x80-0xFF a step nearer 8. The limits
  // are tested by equality, so it must start even and in range.
  if (v == 0) {
    wr(body_direction, entry, u8{0});
    if (bank < 4) bank = static_cast<u16>(bank + 2);
    else if (bank > 4) bank = static_cast<u16>(bank - 2);
  } else if (v < 0x80) {
    wr(body_direction, entry, u8{0x3C});
    if (bank != 0) bank = static_cast<u16>(bank - 2);
  } else {
    wr(body_direction, entry, u8{0x04});
    if (bank != 8) bank = static_cast<u16>(bank + 2);
  }
  wr(scene_word30, entry, bank);
  wr(body_sprite_code, entry, rom_read16(rom_address<V>(ending_bank_codes) + bank));
  charge(cost::move_w_md + cost::alu_w_rr + cost::move_w_rd * 2 + cost::move_w_dr);
}

// One group of three: (0, 1, 2) or (3, 4, 5).
template <int V>
void run_group(u32 first) {
  const bool even = !odd_frame();
  move(first);
  // Comes after the move, so a new direction first counts in the next frame.
  if (first == ending_entry(3)) weave<V>(first);
  emit_sprite(first);
  emit_second(first, even ? 0x600 : 0, even ? 2 : 0);

  const u32 second = first + 32;
  move(second);
  emit_sprite(second);
  emit_second(second, 0, 0);
  u16 code = static_cast<u16>(rd(second_code, second) + 4);
  // The wrap is tested by equality after a step of 4, so the limit must lie a multiple of 4 above
  // 0x24F6. The new code is stored after the sprite went out and shows in the next frame.
  if (code == rd(scene_word28, second)) code = 0x24F6;
  wr(second_code, second, code);
  charge(cost::addq_w_r + cost::alu_w_dr + cost::move_w_rd + cost::bcc_taken);

  const u32 third = first + 64;
  move(third);
  emit_sprite(third);
  emit_second(third, 0, even ? 2 : 0);
}

// Entry 6 rides with entry 3, blinking; it stops following at 0x4400 and slides.
void ride_with_entry3() {
  const u32 e3 = ending_entry(3);
  const u32 e6 = ending_entry(6);
  wr(body_x, e6, rd(body_x, e3));
  const u8 count = rd(blink_count, e6);
  wr(blink_count, e6, static_cast<u8>(count - 1));
  charge(cost::move_w_dd + cost::addq_w_d + cost::bcc_taken);
  if (count == 1) {
    wr(blink_count, e6, rd(blink_reload, e6));
    // Bits 2 and 3 flip at each reload, so the sprite alternates between two codes: 0x20, 0x2C,
    // 0x20.
    wr(body_sprite_code, e6, static_cast<u16>(rd(body_sprite_code, e6) ^ 0x0C));
    charge(cost::move_w_dd + cost::alu_w_md);
  }
  const u16 follow = rd(follow_frames, e6);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (follow != 0) {
    wr(follow_frames, e6, static_cast<u16>(follow - 1));
    wr(body_y, e6, rd(body_y, e3));
    charge(cost::addq_w_d + cost::move_w_dd);
  } else if (rd(body_x, e6) >= 0x4400) {
    // x is copied from entry 3 every frame, so the slide has to be made in the offset; a change to
    // x itself would be lost. Only y stops following.
    wr(body_x_offset, e6, static_cast<u16>(rd(body_x_offset, e6) - 0x40));
    charge(cost::alu_w_md);
  } else {
    wr(body_y, e6, rd(body_y, e3));
    charge(cost::move_w_dd);
  }
  charge(cost::bsr);
  emit_sprite(e6);
}

// Entry 7 waits first, and until then nothing is drawn. Afterwards it carries entries 9 and 10
// along, while entry 8 moves by itself and decides when the caption phase begins.
template <int V>
EndingScene phase2() {
  const u32 e7 = ending_entry(7);
  const u32 e8 = ending_entry(8);
  const u8 wait = rd(scene_wait, e7);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (wait != 0) {
    wr(scene_wait, e7, static_cast<u8>(wait - 1));
    charge(cost::addq_w_d + cost::rts);
    return {ending_entry(0), {}};
  }
  move(e7);
  const u32 place = rd(body_position, e7);
  wr(body_position, ending_entry(9), place);
  wr(body_position, ending_entry(10), place);
  charge(cost::move_l_dr + cost::move_l_rd * 2 + cost::bsr);
  emit_sprite(e7);

  const u8 countdown = rd(scene_wait, e8);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (countdown != 0) {
    wr(scene_wait, e8, static_cast<u8>(countdown - 1));
    charge(cost::addq_w_d);
    // The count that reaches 0 sets the speed before the move below, so entry 8 already moves with
    // it in this frame.
    if (countdown == 1) {
      wr(body_speed, e8, u8{0x1E});
      charge(cost::move_w_md);
    }
  }
  move(e8);
  const u16 x = rd(body_x, e8);
  charge(cost::tst_w_d + cost::move_w_dr + cost::alu_w_rr * 2 + cost::bcc_taken * 2);
  // The band counts only once entry 8's wait is over: 0xE400 is inside, 0xF000 outside. In the
  // frame that reaches it, entries 8-10 are no longer emitted.
  if (rd(scene_wait, e8) != 0 || x < 0xE400 || x >= 0xF000) {
    for (u32 k = 8; k <= 10; k++) {
      charge(cost::lea_d + cost::bsr);
      emit_sprite(ending_entry(k));
    }
    charge(cost::rts);
    return {ending_entry(10), {}};
  }
  wr(ending_caption_flag, static_cast<u8>(rd(ending_caption_flag) | caption_phase3));
  charge(cost::bset_a + cost::rts);
  return {e8, {}};
}

// Three counts run one after the other: to the caption, to the fade-out, then to the end, which
// the carry reports. No sprite is emitted in this phase.
template <int V>
EndingScene phase3() {
  const u32 e0 = ending_entry(0);
  EndingScene result{e0, {}};
  const u16 caption_wait = rd(scene_word28, e0);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (caption_wait != 0) {
    wr(scene_word28, e0, static_cast<u16>(caption_wait - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    // The caption is written once, as the wait runs out; the earlier frames of the wait only set
    // bit 0 of entry 0's low flags.
    if (caption_wait == 1) {
      for (const Letter& l : caption_letters) {
        charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
        put_tile_block(u32{0xC000} << 16 | l.code, 1, 1, l.address);
      }
    } else {
      wr(body_flags_low, e0, static_cast<u8>(rd(body_flags_low, e0) | 1));
      charge(cost::bset_d);
    }
    charge(cost::rts);
    return result;
  }
  const u16 fade_wait = rd(scene_word30, e0);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (fade_wait != 0) {
    wr(scene_word30, e0, static_cast<u16>(fade_wait - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (fade_wait == 1) {
      charge(cost::lea_a + cost::bsr);
      start_palette_fade_out(rom_address<V>(stage_range_table));
    }
    charge(cost::rts);
    return result;
  }
  const u32 e2 = ending_entry(2);
  const u16 last = rd(scene_word28, e2);
  wr(scene_word28, e2, static_cast<u16>(last - 1));
  // The carry is the borrow of the decrement. From 2 the calls leave 1, 0 and 0xFFFF, and only the
  // third sets it; the next call finds 0xFFFF and clears it again, so the caller has to act on
  // that one call.
  result.flags.c = last == 0;
  charge(cost::addq_w_d + cost::rts);
  return result;
}

}  // namespace

// Called once a frame. The first call only sets the scene up; later ones run the phase the two
// state bytes select. The returned entry is the one addressed last, which debug_display_update
// reads for its printout.
template <int V>
EndingScene run_ending_scene() {
  const u8 state = rd(ending_scene_state);
  wr(ending_scene_state, static_cast<u8>(state | scene_set_up));
  charge(cost::bset_a + cost::bcc_taken);
  if ((state & scene_set_up) == 0) {
    u16 count = 10;
    u32 source = rom_address<V>(ending_scene_templates);
    u32 destination = ending_entry(0);
    charge(cost::moveq + cost::lea_a * 2 + cost::bsr);
    load_part_sprites(count, source, destination);
    for (u32 k = 0; k < 11; k++) {
      // Written after the templates are loaded, so these places replace whatever position the
      // templates hold.
      wr(body_x, ending_entry(k), start_places[k].x);
      wr(body_y, ending_entry(k), start_places[k].y);
      charge(cost::move_w_md * 2);
    }
    charge(cost::bsr * 3);
    clear_text_layer();
    clear_scroll_values();
    start_palette_fade_18<V>();
    charge(cost::rts);
    return {ending_entry(0), {}};
  }

  charge(cost::btst_a * 2 + cost::bcc_taken * 2);
  // Tested before the phase 2 bit, because the state byte still holds that bit during phase 3.
  if ((rd(ending_caption_flag) & caption_phase3) != 0) return phase3<V>();
  if ((rd(ending_scene_state) & scene_phase2) != 0) return phase2<V>();

  const u32 e1 = ending_entry(1);
  const u16 wait = rd(scene_word30, e1);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (wait != 0) {
    wr(scene_word30, e1, static_cast<u16>(wait - 1));
    charge(cost::addq_w_d + cost::rts);
    return {ending_entry(0), {}};
  }
  u32 in_band = 0;
  for (u32 k = 0; k < 6; k++) {
    const u32 e = ending_entry(k);
    const u16 x = rd(body_x, e);
    charge(cost::move_w_dr + cost::alu_w_rr * 2 + cost::bcc_taken * 2 + cost::dbra(k, 6));
    // A sprite stops at its first x from 0x6C00 to 0x77FF and is counted again each frame, so the
    // total grows until all six stand. A step must be shorter than the band's 0xC00, or a sprite
    // could jump over it.
    if (x >= 0x6C00 && x < 0x7800) {
      wr(body_speed, e, u8{0});
      in_band++;
      charge(cost::clr_w_d + cost::addq_w_r);
    }
  }
  charge(cost::alu_w_rr + cost::bcc_taken);
  if (in_band == 6) {
    // 0x81 is scene_set_up with scene_phase2; without the high bit the next call would set the
    // scene up again. Phase 2 starts in this same call, in place of the groups.
    wr(ending_scene_state, u8{0x81});
    charge(cost::move_w_ma);
    return phase2<V>();
  }
  run_group<V>(ending_entry(0));
  run_group<V>(ending_entry(3));
  // Has to follow the second group, so that entry 6 copies the place entry 3 has just moved to.
  ride_with_entry3();
  charge(cost::rts);
  return {ending_entry(6), {}};
}
KV_US(run_ending_scene);
KV_JP(run_ending_scene);
