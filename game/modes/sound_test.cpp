// The sound test's own steps: the chips' busy voices and the frame counter,
// the automatic run through numbers 15 to 112, player 1's choice of a number,
// and the fixed captions. They talk to the screen through sound_test_record.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// ROM (US addresses): the run's hold time of each number from 15 on, and the captions.
constexpr u32 sound_test_durations = 0x038050;
constexpr u32 caption_chip0 = 0x038114;
constexpr u32 caption_chip1 = 0x03811C;
constexpr u32 caption_number = 0x038124;
constexpr u32 caption_frames = 0x038132;
constexpr u32 caption_auto = 0x03813A;
constexpr u32 caption_title = 0x038150;
constexpr u32 caption_help1 = 0x038170;
constexpr u32 caption_help2 = 0x038186;
constexpr u32 caption_help3 = 0x03819A;

constexpr u16 last_number = 112;
constexpr u16 first_auto_index = 14;  // the number before the run's first
constexpr u16 hold_off_frames = 30;

// Button words: high byte held, low byte new presses.
enum : u16 {
  new_left = 0x0004,
  new_right = 0x0008,
  new_shot = 0x0010,
  new_bomb = 0x0020,
  held_up = 0x0100,
  held_down = 0x0200,
  held_right = 0x0800,
  held_shot = 0x1000,
};

// The chip's voices as a word, one hexadecimal digit a voice (voice 4 first):
// four status reads, bit 3 of the first, bit 2 of the second and so on.
u16 busy_voices(u32 port) {
  u16 word = 0;
  for (u32 k = 0; k < 4; k++) {
    const u8 status = static_cast<u8>(bus_read16(port, lane_word));
    const u32 bit = 3 - k;
    word = static_cast<u16>(word | ((status >> bit) & 1u) << (4 * bit));
    charge(cost::move_w_ar + cost::btst_mr + cost::bcc_taken + cost::alu_w_rr);
  }
  return word;
}

template <int V>
void caption(u32 text, u32 a1) {
  charge(cost::moveq + cost::lea_a * 2 + cost::bsr);
  print_ascii_text(0, a1, rom_address<V>(text));
}

// Ends the run: the record's run words cleared, the requests reset and the screen cleared.
void end_auto_run(u32 record) {
  wr(sound_run_timer, record, u16{0});
  wr(sound_run, record, u16{0});
  wr(sound_number, record, u16{0});
  wr(sound_command, record, u16{0});
  charge(cost::clr_w_d * 4 + cost::bsr * 2);
  reset_sound_requests();
  clear_screen();
}

}  // namespace

template <int V>
u32 sound_test_show_status() {
  charge(cost::lea_a * 2 + cost::bsr);
  test_menu_print_hex_word(busy_voices(adpcm0), 0x404B10);
  caption<V>(caption_chip0, 0x404510);
  charge(cost::lea_a * 2 + cost::bsr);
  test_menu_print_hex_word(busy_voices(adpcm1), 0x404B08);
  caption<V>(caption_chip1, 0x404508);
  charge(cost::move_w_ar + cost::lea_a + cost::bsr);
  test_menu_print_hex_word(rd(frame_count), 0x404B18);
  caption<V>(caption_frames, 0x404518);
  charge(cost::lea_a + cost::rts);
  return sound_test_record.address;
}
KV_US(sound_test_show_status);
KV_JP(sound_test_show_status);

template <int V>
void sound_test_auto_play(u32 record) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(sound_run_flags, record) & 0x80) == 0) {
    // The start: player 2 holds right, and both players press bomb in this frame.
    const bool start = (rd(p2_button_edges) & held_right) != 0 && (rd(low_byte(p1_button_edges)) & new_bomb) != 0 &&
                       (rd(low_byte(p2_button_edges)) & new_bomb) != 0;
    charge(cost::btst_a * 3 + cost::bcc_taken);
    if (!start) {
      charge(cost::rts);
      return;
    }
    caption<V>(caption_auto, 0x404554);
    wr(sound_run_timer, record, u16{0});
    wr(sound_run, record, u16{0});
    wr(sound_run_index, record, static_cast<u8>(first_auto_index));
    charge(cost::clr_w_d * 2 + cost::move_w_md + cost::bsr);
    reset_sound_requests();
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(p2_button_edges) & held_shot) != 0) {
    end_auto_run(record);  // player 2's cancel
    charge(cost::rts);
    return;
  }
  const u16 timer = static_cast<u16>(rd(sound_run_timer, record) - 1);
  wr(sound_run_timer, record, timer);
  // subq.w #1,d16(a0); bpl
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((timer & 0x8000) == 0) {
    charge(cost::rts);
    return;
  }
  charge(cost::bsr);
  reset_sound_requests();
  const u8 index = rd(sound_run_index, record);
  const u16 hold = rom_read16(rom_address<V>(sound_test_durations) + 2u * static_cast<u16>(index - first_auto_index));
  wr(sound_run_timer, record, hold);
  const u8 next = static_cast<u8>(index + 1);
  wr(sound_run_index, record, next);
  wr(sound_number_low, record, next);
  // move.b d16 of the index; sub.w; asl.w #1 to its word; the hold's moves;
  // addq.b #1,d16(a0); the number's low byte
  charge(cost::move_w_dr + cost::alu_w_rr + cost::shift_w_by(1) + cost::move_w_dr + cost::move_w_rd + cost::addq_w_d +
         cost::move_w_dd);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (next == last_number + 1) {
    end_auto_run(record);
    charge(cost::rts);
    return;
  }
  wr(sound_command_low, record, next);
  // The run is on from its first number until the cancel or the end.
  wr(sound_run_flags, record, static_cast<u8>(rd(sound_run_flags, record) | 0x80));
  charge(cost::move_w_dd + cost::bset_d + cost::rts);
}
KV_US(sound_test_auto_play);
KV_JP(sound_test_auto_play);

void sound_test_step(u32 record) {
  const u16 b = rd(p1_button_edges);
  charge(cost::move_w_ar + cost::btst_mr + cost::bcc_taken);
  if ((b & new_shot) != 0) {
    wr(sound_command, record, rd(sound_number, record));
    wr(sound_hold_off, record, u16{0});
    charge(cost::move_w_dd + cost::clr_w_d + cost::bsr);
    reset_sound_requests();
  } else if ((b & new_bomb) != 0) {
    wr(sound_command, record, u16{0xFFFF});
    wr(sound_hold_off, record, u16{0});
    charge(cost::btst_mr + cost::bcc_taken + cost::move_w_md + cost::clr_w_d);
  } else {
    const u16 hold_off = rd(sound_hold_off, record);
    charge(cost::btst_mr + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
    if (hold_off != 0) {
      wr(sound_hold_off, record, static_cast<u16>(b == 0 ? 0 : hold_off - 1));
      wr(sound_buttons, record, b);
      charge(cost::addq_w_d + cost::tst_w_r + cost::bcc_taken + cost::move_w_rd + cost::rts);
      return;
    }
    const i16 n = static_cast<i16>(rd(sound_number, record));
    i16 m = n;
    charge(cost::move_w_dr + cost::btst_mr * 4 + cost::bcc_taken);
    if ((b & new_left) != 0) {
      m = static_cast<i16>(n - 8);
      if (m < 0) m = 0;
    } else if ((b & new_right) != 0) {
      m = static_cast<i16>(n + 8);
      if (m >= static_cast<i16>(last_number)) m = last_number;
    } else if ((b & held_down) != 0) {
      m = static_cast<i16>(n - 1);
      if (m < 0) m = last_number;
    } else if ((b & held_up) != 0) {
      m = static_cast<i16>(n + 1);
      if (m > static_cast<i16>(last_number)) m = 0;
    }
    if (m != n) {
      wr(sound_number, record, static_cast<u16>(m));
      charge(cost::alu_w_rr + cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd);
    }
  }
  // A change of the buttons, a press or a release, starts the hold-off again.
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (b != rd(sound_buttons, record)) {
    wr(sound_changed, record, static_cast<u8>(rd(sound_changed, record) | 0x80));
    charge(cost::bset_d);
  }
  const u8 changed = rd(sound_changed, record);
  wr(sound_changed, record, static_cast<u8>(changed & 0x7F));
  wr(sound_hold_off, record, (changed & 0x80) != 0 ? hold_off_frames : u16{0});
  wr(sound_buttons, record, b);
  charge(cost::bset_d + cost::bcc_taken + cost::move_w_md + cost::move_w_rd + cost::rts);
}

template <int V>
void sound_test_show_labels(u32 record) {
  caption<V>(caption_title, 0x404090);
  caption<V>(caption_help1, 0x404540);
  caption<V>(caption_help2, 0x40453C);
  caption<V>(caption_help3, 0x404538);
  charge(cost::move_w_dr + cost::lea_a + cost::bsr);
  test_menu_print_hex_byte(rd(sound_number, record), 0x404E68);
  caption<V>(caption_number, 0x404970);
  charge(cost::rts);
}
KV_US(sound_test_show_labels);
KV_JP(sound_test_show_labels);
