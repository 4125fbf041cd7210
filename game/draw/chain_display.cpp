// The frame end's last sprites, over everything else: each player's hit-chain
// display with the timers that close the chain and clear the display, then the
// 24 digits of the three scores.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// The hidden switches of the large display, button bytes: held up, bomb,
// button C and start turn it on, held down, bomb, button C and start turn it
// off; in demo play shot, bomb and button C pressed in one frame turn it on,
// and the off buttons are looked for among the new presses.
constexpr u8 large_on_held = 0xE1;
constexpr u8 large_off = 0xE2;
constexpr u8 large_on_demo = 0x70;

constexpr u32 chain_label_codes = 0x00729C;  // three big-endian words
constexpr u16 score_font = 0x31C0;
constexpr u16 steady = 0x1330;
constexpr u16 small_cell = 0x0101;
constexpr u16 slide_frames = 36;

bool odd_frame() {
  charge(cost::btst_a);
  return (rd(frame_count) & 1) != 0;
}

// The attribute of the count digits and the label by the BCD count.
u16 chain_colour(u16 count, u16 highlight) {
  const bool odd = odd_frame();
  charge(cost::tst_w_r + cost::alu_w_rr * 2 + cost::bcc_taken * 3);
  if (highlight != 0) return odd ? 0x0B30 : 0x1830;
  if (count >= 0x100) return odd ? 0x3530 : 0x1930;
  if (count >= 0x50) return odd ? 0x1F30 : 0x0230;
  return odd ? 0x3D30 : 0x0130;
}

struct DigitRow {
  u16 x;
  u16 step;   // y from place to place
  u16 code;   // the code of digit 0
  u16 scale;  // codes a digit
  u16 size;
};

// The places of a BCD number from its most significant used digit down; a
// leading zero is not drawn, and with marker the marker stands just before
// the first digit drawn.
void draw_digit_places(const DigitRow& row, u32 value, u32 places, u16 y, u16 attribute, bool marker) {
  bool started = false;
  for (u32 k = 0; k < places; k++) {
    const u32 shift = 4 * (places - 1 - k);
    const u16 digit = static_cast<u16>((value >> shift) & 0xF);
    charge(cost::shift_l_by(4) + cost::move_rr + cost::alu_w_rr);  // rol.l #4, move.w, and.w: the next digit
    started = started || digit != 0;
    if (started) {
      charge(cost::bcc_not_taken + cost::mulu + cost::move_w_mr * 2 + cost::bsr);
      emit_sprite_words(attribute, static_cast<u16>(row.code + row.scale * digit), row.x, y, row.size);
    } else if (marker && k + 1 < places && ((value >> (shift - 4)) & 0xF) != 0) {
      charge(cost::bcc_not_taken + cost::move_w_mr * 3 + cost::bsr);
      emit_sprite_words(steady, 0x31E3, row.x, y, small_cell);
    } else {
      charge(cost::bcc_taken);
    }
    y = static_cast<u16>(y + row.step);
    charge(cost::alu_w_rr + cost::dbra(k, places));
  }
  charge(cost::rts);
}

constexpr DigitRow points_row{0x4700, 0x0200, score_font, 1, small_cell};
constexpr DigitRow small_count_row{0x3F00, 0x0200, 0x2736, 1, small_cell};
constexpr DigitRow large_count_row{0x3C00, 0x0580, 0x336B, 6, 0x0302};

// A place of the count display moved 2 pixels a frame towards the player's
// nearer short edge over the display's last 36 frames.
u16 slid(u16 y, u32 record, bool player2) {
  const u16 t = rd(count_display_timer, record);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::bcc_taken);
  if (t >= slide_frames) return y;
  const u16 offset = static_cast<u16>((slide_frames - t) * 0x80);
  charge(cost::alu_w_rr * 2);
  charge(cost::shift_w_by(7));  // asl.w #7
  return player2 ? static_cast<u16>(y + offset) : static_cast<u16>(y - offset);
}

void draw_label_of(u32 record, bool player2, u16 x, u16 y, u16 count) {
  const u16 at = slid(y, record, player2);
  charge(cost::move_w_dr + cost::bsr);
  draw_chain_label(x, at, count, rd(count_animation, record));
  charge(cost::rts);
}

struct ChainSide {
  u32 record;
  u32 ship;
  RamWord edges;
  u8 large_bit;
  bool player2;
  u16 small_y;
  u16 large_y;
  void (*small_label)(u16);
  void (*large_label)(u16);
  u16 points_y;
  u16 best_y;
  u16 tag_y;
};

void hidden_switch(const ChainSide& side) {
  const bool demo = rd(game_mode) == mode_demo_play;
  charge(cost::alu_w_mr + cost::bcc_taken);
  const u8 buttons = demo ? rd(low_byte(side.edges)) : rd(high_byte(side.edges));
  const u8 on = demo ? large_on_demo : large_on_held;
  charge(cost::move_w_ar + cost::alu_w_rr * 2 + cost::bcc_taken);
  if ((buttons & on) == on) {
    wr(big_hit_flags, static_cast<u8>(rd(big_hit_flags) | side.large_bit));
    charge(cost::bset_a);
  }
  charge(cost::alu_w_rr * 2 + cost::bcc_taken);
  if ((buttons & large_off) == large_off) {
    wr(big_hit_flags, static_cast<u8>(rd(big_hit_flags) & ~side.large_bit));
    charge(cost::bset_a);
  }
}

void count_display(const ChainSide& side) {
  const u32 r = side.record;
  charge(cost::tst_w_d);
  if (rd(count_display_timer, r) == 0) {
    charge(cost::bcc_taken);
    return;
  }
  wr(count_display_timer, r, static_cast<u16>(rd(count_display_timer, r) - 1));
  charge(cost::bcc_not_taken + cost::addq_w_d + cost::move_w_dr + cost::bsr);
  const u16 count = static_cast<u16>(binary_to_bcd(rd(shown_count, r)).bcd);
  const bool large = count >= 0x30 || (rd(big_hit_flags) & side.large_bit) != 0;
  charge(cost::alu_w_rr + cost::bcc_taken + cost::btst_a + cost::bcc_taken);
  const u16 y = slid(large ? side.large_y : side.small_y, r, side.player2);
  const u16 highlight = rd(count_animation, r);
  charge(cost::move_w_dr + cost::bsr);
  if (large) {
    draw_chain_count_large(y, count, highlight);
    charge(cost::bsr);
    side.large_label(count);
  } else {
    draw_chain_count_small(y, count, highlight);
    charge(cost::bsr);
    side.small_label(count);
  }
}

// The points of the last kill, the chain's points or, when idle, the best
// chain; false when the record is idle, whose other timers then stand.
bool points_display(const ChainSide& side) {
  const u32 r = side.record;
  charge(cost::move_l_dr + cost::bcc_taken);
  if (rd(chain_points, r) != 0) {
    charge(cost::move_l_mr + cost::bsr);
    draw_chain_points(rd(chain_points, r), 0x80000000u | side.points_y);
    return true;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(display_timer, r) != 0) {
    charge(cost::move_l_dr + cost::moveq + cost::bsr);
    draw_chain_points(rd(shown_kill_points, r), side.points_y);
    return true;
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(big_hit_flags) & side.large_bit) != 0) {
    charge(cost::move_w_ar + cost::bsr * 2);
    draw_best_chain(side.best_y, static_cast<u16>(binary_to_bcd(rd(best_chain, r)).bcd));
    charge(cost::move_w_mr * 4);
    emit_sprite_words(0x0B30, 0x30C4, 0x46C0, side.tag_y, 0x0102);
  }
  return false;
}

// The record's fields through its address register: d16(a0) forms.
void step_timers(u32 r) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(count_animation, r) != 0) {
    wr(count_animation, r, static_cast<u16>(rd(count_animation, r) - 1));
    charge(cost::addq_w_d);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(chain_timer, r) != 0) {
    const u16 t = static_cast<u16>(rd(chain_timer, r) - 1);
    wr(chain_timer, r, t);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (t == 0) {
      // The chain is closed: the next kill starts a new one.
      wr(last_kill_points, r, u32{0});
      wr(chain_bonus, r, u32{0});
      charge(cost::clr_l_i + cost::clr_l_d);  // clr.l (a0), clr.l 12(a0)
    }
  }
  const u16 t = static_cast<u16>(rd(display_timer, r) - 1);
  wr(display_timer, r, t);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t == 0) {
    wr(shown_kill_points, r, u32{0});
    wr(chain_points, r, u32{0});
    wr(chain_count, r, u16{0});
    charge(cost::clr_l_d * 2 + cost::clr_w_d);
  }
}

void run_side(const ChainSide& side) {
  charge(cost::tst_w_a);
  if ((rd(ship_flags, side.ship) & ship_in_play) == 0) {
    charge(cost::bcc_taken);
    return;
  }
  charge(cost::bcc_not_taken);
  hidden_switch(side);
  count_display(side);
  if (points_display(side)) step_timers(side.record);
}

constexpr ChainSide sides[2] = {
    {p1_chain, p1_ship, p1_button_edges, 0x01, false, 0x0200, 0xFF80, &draw_p1_chain_label_small,
     &draw_p1_chain_label_large, 0x0100, 0x0380, 0x0A00},
    {p2_chain, p2_ship, p2_button_edges, 0x02, true, 0x2C00, 0x2000, &draw_p2_chain_label_small,
     &draw_p2_chain_label_large, 0x2B00, 0x2D80, 0x3400},
};

}  // namespace

void draw_chain_and_scores() {
  charge(cost::bsr);
  draw_chain_display();
  charge(cost::tst_w_a);
  if (rd(score_display_enabled) == 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  u32 p = rd(sprite_write_pointer);
  charge(cost::bcc_not_taken + cost::move_l_ar + cost::lea_a + cost::moveq);
  // All 24 entries, within the bank's bound: what lies beyond it is dropped.
  for (u32 k = 0; k < score_digit_lists.count; k++) {
    if (!sprite_entry_free(p)) break;
    const u32 digit = score_digit_lists.at(k);
    charge(cost::move_l_ir + cost::bcc_taken);
    if (rd(digit_picture, digit) != 0) {
      bus_write16(p, rd(digit_attribute, digit), lane_word);
      bus_write16(p + 2, rd(digit_code, digit), lane_word);
      bus_write16(p + 4, rd(digit_x, digit), lane_word);
      bus_write16(p + 6, rd(digit_y, digit), lane_word);
      charge(cost::move_l_ri * 2);
    } else {
      // A blank leading digit: the entry is parked off the screen.
      bus_write16(p + 4, 0x02A0, lane_word);
      charge(cost::move_w_rd + cost::addq_l_r);
    }
    bus_write16(p + 8, small_cell, lane_word);
    p += sprite_entry_size;
    charge(cost::move_w_rd + cost::lea_d + cost::dbra(k, score_digit_lists.count));
  }
  wr(sprite_write_pointer, p);
  charge(cost::move_l_ra + cost::rts);
}

void draw_chain_display() {
  charge(cost::tst_w_a);
  if (rd(score_display_enabled) == 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken);
  for (const ChainSide& side : sides) run_side(side);
  charge(cost::rts);
}

void draw_chain_points(u32 value, u32 position) {
  const bool bonus = (position & 0x80000000u) != 0;
  charge(cost::tst_w_r + cost::bcc_taken);
  const u16 attribute = bonus || odd_frame() ? steady : 0x1730;
  draw_digit_places(points_row, value & 0x0FFFFFFF, 7, static_cast<u16>(position), attribute, bonus);
  charge(cost::rts);
}

void draw_chain_count_small(u16 y, u16 count, u16 highlight) {
  draw_digit_places(small_count_row, count & 0xFFF, 3, y, chain_colour(count, highlight), false);
  charge(cost::rts);
}

void draw_chain_count_large(u16 y, u16 count, u16 highlight) {
  draw_digit_places(large_count_row, count & 0xFFF, 3, y, chain_colour(count, highlight), false);
  charge(cost::rts);
}

void draw_chain_label(u16 x, u16 y, u16 count, u16 highlight) {
  const u16 attribute = chain_colour(count, highlight);
  for (u32 k = 0; k < 3; k++) {
    // The label's codes are read a byte at a time at every draw.
    const u32 at = chain_label_codes + 2 * k;
    const u16 code = static_cast<u16>(rom_read8(at) << 8 | rom_read8(at + 1));
    // move.b (a0)+, lsl.w #8, move.b (a0)+
    charge(cost::move_w_ir * 2 + cost::shift_w_by(8) + cost::move_w_mr * 2 + cost::bsr);
    emit_sprite_words(attribute, code, x, static_cast<u16>(y + 0x0200 * k), small_cell);
    charge(cost::alu_w_rr + cost::dbra(k, 3));
  }
  charge(cost::rts);
}

void draw_p1_chain_label_small(u16 count) { draw_label_of(p1_chain, false, 0x3F00, 0x0900, count); }
void draw_p2_chain_label_small(u16 count) { draw_label_of(p2_chain, true, 0x3F00, 0x3300, count); }
void draw_p1_chain_label_large(u16 count) { draw_label_of(p1_chain, false, 0x3E00, 0x1280, count); }
void draw_p2_chain_label_large(u16 count) { draw_label_of(p2_chain, true, 0x3E00, 0x3300, count); }

void draw_best_chain(u16 y, u16 best) {
  u16 attribute = steady;
  if (!odd_frame()) {
    attribute = best >= 0x100 ? 0x0330 : best >= 0x50 ? 0x0230 : 0x0130;
    charge(cost::alu_w_rr * 2 + cost::bcc_taken * 2);
  }
  draw_digit_places(points_row, best & 0xFFF, 3, y, attribute, false);
  charge(cost::rts);
}
