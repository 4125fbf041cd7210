// Drawing the items: the bonus popup that an item (or a taken bee) becomes,
// played from its ROM script; the item's sprite with its flickering shadow;
// and the full-power item's picture step.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// A popup's fields once it is set up: the frames left of its picture, the
// second picture's code (0 none), the y step of its first moving phase and,
// in byte +28, the mark of the step right after the start of the movement.
constexpr Field<u16> popup_frames{20};
constexpr Field<u16> popup_second_code{22};
constexpr Field<u16> popup_step_y{24};
constexpr Field<u8> popup_flash_mask{27};
constexpr Field<u8> popup_after_start{28};

bool odd_frame() {
  charge(cost::btst_a);
  return (rd(frame_count) & 1) != 0;
}

// Once the draw task's list walk is over at once, else on list B.
bool drawing_direct() {
  charge(cost::tst_w_a + cost::bcc_taken);
  return rd(draw_lists_done) != 0;
}

void draw_popup_record(u32 record) {
  charge(cost::bsr);
  if (drawing_direct())
    emit_sprite(record);
  else
    queue_draw_entry_b(record);
}

// The second picture below the popup's, and its shadow on odd frames.
template <int V>
void draw_second_picture(u32 record) {
  const u16 attribute = rd(draw_attribute, record);
  const u16 code = rd(popup_second_code, record);
  const u16 x = rd(draw_x, record);
  const u16 y = rd(draw_y, record);
  // move.w of the attribute, code, x - 0x200, y + 0x380 and the size
  charge(cost::move_w_dr * 4 + cost::alu_w_mr * 2 + cost::move_w_mr + cost::bsr);
  if (drawing_direct())
    emit_sprite_words(attribute, code, static_cast<u16>(x - 0x0200), static_cast<u16>(y + 0x0380), 0x0101);
  else
    queue_draw_words_b(attribute, code, static_cast<u16>(x - 0x0200), static_cast<u16>(y + 0x0380), 0x0101);
  charge(cost::bcc_taken);
  if (!odd_frame()) return;
  charge(cost::move_w_mr * 2 + cost::move_w_dr * 2 + cost::alu_w_mr + cost::bsr);
  draw_sprite_ground_priority<V>(0x3F30, rd(popup_second_code, record), rd(draw_x, record),
                                 static_cast<u16>(rd(draw_y, record) + 0x0800), 0x0101);
}

// The picture of a step frame (or the set-up's), drawn at once whatever the
// list walk; then a second picture given right here by the script.
template <int V>
void draw_and_read_on(u32 record, u32 p) {
  charge(cost::bsr);
  draw_flicker_sprite<V>(record);
  charge(cost::bsr);
  emit_sprite(record);
  const u16 word = mem_read16(p);
  charge(cost::tst_w_i + cost::bcc_not_taken);
  if ((word & 0x8000) != 0) {
    wr(popup_second_code, record, mem_read16(p + 2));
    wr(item_popup_script, record, p + 4);
    charge(cost::move_w_dr + cost::lea_d + cost::move_l_rd + cost::bsr);
    draw_second_picture<V>(record);
  } else {
    wr(item_popup_script, record, p);
    charge(cost::move_l_rd);
  }
  charge(cost::rts);
}

}  // namespace

template <int V>
void draw_item(u32 record) {
  const u16 flags = rd(item_flags, record);
  if (mark_item_run(record)) {
    // The script by the popup word's highest bit.
    u32 k = 0;
    u16 w = rd(item_popup_word, record);
    charge(cost::moveq + cost::move_w_dr);
    while (w >= 2) {
      k += 4;
      w = static_cast<u16>(w >> 1);
      charge(cost::alu_w_rr + cost::bcc_not_taken + cost::addq_w_r + cost::shift_w_by(1) + cost::bra);
    }
    charge(cost::alu_w_rr + cost::bcc_taken);
    wr(item_flags, record, static_cast<u16>(rd(item_flags, record) & ~(item_moving | item_drifting)));
    u32 p = rom_read32(rom_address<V>(popup_script_pointers) + k);
    charge(cost::alu_w_ri + cost::move_l_dr);
    // The head: the y offset, attribute, speed and direction, picture and frames.
    const u16 y = static_cast<u16>(rd(draw_y, record) + mem_read16(p));
    wr(draw_y, record, y);
    wr(draw_attribute, record, mem_read16(p + 2));
    wr(item_heading, record, mem_read16(p + 4));
    wr(draw_code, record, mem_read16(p + 6));
    wr(popup_frames, record, mem_read16(p + 8));
    wr(draw_size, record, u16{0x0102});
    wr(draw_offset_x, record, u16{0xFE00});
    wr(draw_offset_y, record, u16{0xFC00});
    wr(popup_second_code, record, u16{0});
    wr(popup_after_start, record, u8{0});
    charge(cost::alu_w_ri + cost::move_w_id * 4 + cost::move_w_md * 3 + cost::clr_w_d * 2);
    // Upward on the far half of the screen.
    wr(popup_step_y, record, u16{0x0060});
    charge(cost::move_w_md + cost::alu_w_dr + cost::bcc_taken);
    if (y >= 0x1E00) {
      wr(popup_step_y, record, u16{0xFFA0});
      charge(cost::move_w_md);
    }
    charge(cost::lea_d);
    draw_and_read_on<V>(record, p + 10);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((flags & item_moving) != 0) {
    charge(cost::btst_d + cost::bcc_taken);
    if ((flags & item_drifting) != 0) {
      wr(draw_x, record, static_cast<u16>(rd(draw_x, record) + 0x40));
      wr(draw_y, record, static_cast<u16>(rd(draw_y, record) - 0x40));
      charge(cost::alu_w_md * 2);
    } else {
      wr(draw_y, record, static_cast<u16>(rd(draw_y, record) + rd(popup_step_y, record)));
      charge(cost::move_w_dr + cost::alu_w_rd);
      if (!odd_frame()) {
        wr(draw_colour, record, static_cast<u8>(rd(draw_colour, record) ^ rd(popup_flash_mask, record)));
        charge(cost::move_w_dr + cost::alu_w_rd);
      }
    }
  }
  const u16 frames = rd(popup_frames, record);
  wr(popup_frames, record, static_cast<u16>(frames - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (frames != 1) {
    draw_popup_record(record);
    charge(cost::bsr);
    draw_flicker_sprite<V>(record);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(popup_second_code, record) != 0) {
      charge(cost::bsr);
      draw_second_picture<V>(record);
    }
    charge(cost::rts);
    return;
  }
  // The next step of the script.
  u32 p = rd(item_popup_script, record);
  const u16 code = mem_read16(p);
  wr(draw_code, record, code);
  charge(cost::move_l_dr + cost::move_w_id + cost::bcc_not_taken);
  if (code == 0) {
    wr(item_flags, record, u16{0});
    charge(cost::clr_w_i + cost::rts);
    return;
  }
  const u16 count = mem_read16(p + 2);
  wr(popup_frames, record, count);
  charge(cost::move_w_id + cost::bcc_not_taken);
  if (count == 0) {
    // The start of the movement: its real count follows.
    wr(popup_frames, record, mem_read16(p + 4));
    wr(item_flags, record, static_cast<u16>(rd(item_flags, record) | item_moving));
    wr(popup_after_start, record, u8{1});
    charge(cost::move_w_id + cost::bset_d + cost::move_w_md + cost::lea_d);
    p += 6;
  } else {
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(item_flags, record) & item_moving) != 0) {
      // Drifting from the second step after the start of the movement.
      wr(item_flags, record, static_cast<u16>(rd(item_flags, record) | item_drifting));
      charge(cost::bset_d + cost::btst_d + cost::bcc_taken);
      if ((rd(popup_after_start, record) & 1) != 0) {
        wr(popup_after_start, record, static_cast<u8>(rd(popup_after_start, record) & ~1));
        wr(item_flags, record, static_cast<u16>(rd(item_flags, record) & ~item_drifting));
        charge(cost::bset_d * 2);
      }
    }
    charge(cost::lea_d);
    p += 4;
  }
  draw_and_read_on<V>(record, p);
}
KV_US(draw_item);
KV_JP(draw_item);

template <int V>
void draw_item_with_flicker(u32 item, u16 code) {
  if (odd_frame()) {
    charge(cost::move_w_mr * 2 + cost::move_w_dr * 2 + cost::bsr);
    draw_sprite_ground_priority<V>(0x3F30, code, rd(draw_x, item), rd(draw_y, item), 0x0101);
  }
  charge(cost::bsr);
  emit_sprite(item);
  charge(cost::rts);
}
KV_US(draw_item_with_flicker);
KV_JP(draw_item_with_flicker);

namespace {

// The picture code by 4, from end back to first.
void next_item_code(u32 item, u16 end, u16 first) {
  u16 code = static_cast<u16>(rd(draw_code, item) + 4);
  if (code == end) code = first;
  wr(draw_code, item, code);
  charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_not_taken + cost::move_w_md);
}

// The picture countdown byte: true on every second frame, reloaded with 2.
bool item_picture_due(u32 item) {
  const u8 countdown = static_cast<u8>(rd(item_picture_countdown, item) - 1);
  wr(item_picture_countdown, item, countdown);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (countdown != 0) return false;
  wr(item_picture_countdown, item, u8{2});
  charge(cost::move_w_md);
  return true;
}

}  // namespace

void step_item_colour_picture(u32 item, u16 end, u16 first) {
  if (!item_picture_due(item)) return;
  wr(draw_colour, item, u8{0x3B});
  const u8 phase = static_cast<u8>(rd(item_colour_phase, item) - 1);
  wr(item_colour_phase, item, phase);
  charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken);
  if (phase == 0) {
    wr(draw_colour, item, u8{0x38});
    charge(cost::move_w_md + cost::bra);
  } else if ((phase & 0x80) != 0) {
    wr(item_colour_phase, item, u8{2});
    charge(cost::bcc_not_taken + cost::move_w_md);
  }
  next_item_code(item, end, first);
}

void step_item_picture(u32 item, u16 end, u16 first) {
  if (item_picture_due(item)) next_item_code(item, end, first);
}

template <int V>
void animate_full_power_item(u32 item) {
  step_item_colour_picture(item, 0x0379, 0x036D);
  draw_item_with_flicker<V>(item, 0x0407);
}
KV_US(animate_full_power_item);
KV_JP(animate_full_power_item);

void award_item_points(u32 item, u32 points) {
  charge(cost::move_l_mr + cost::move_w_dr + cost::bsr);
  award_points_to_hitters(points, rd(item_marks, item));
}

void turn_into_popup(u32 item, u16 popup_word) {
  wr(item_popup_word, item, popup_word);
  wr(item_flags, item, static_cast<u16>((rd(item_flags, item) | item_popup) & ~item_first_run_done));
  charge(cost::move_w_md + cost::bset_d * 2 + cost::rts);
}
