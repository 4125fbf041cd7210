// The score task (task 0): its defaults after a reset, then once a frame the
// ranking name entry or the points of the last frame moved into the scores,
// with the extends, the top score and the displayed digit lists.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 name_entries = p1_result_due | p2_result_due;  // of player_flags
constexpr u16 players_out_bits = p1_out | p2_out;
constexpr u16 shown_digit = 0x1330;
constexpr u16 digit_font = 0x31C0;
constexpr u16 extend_sound = 0x7E30;

// Four ABCD from the least significant byte up; the carry out of the top byte
// comes back in carry.
u32 add_bcd_long(u32 a, u32 b, bool& carry) {
  u32 sum = 0;
  carry = false;
  for (u32 k = 0; k < 4; k++) {
    const u32 shift = 8 * k;
    sum |= u32{abcd(static_cast<u8>(a >> shift), static_cast<u8>(b >> shift), carry)} << shift;
    charge(cost::abcd_m + cost::dbra(k, 4));  // abcd -(a0),-(a1)
  }
  return sum;
}

// The three lists with a single 0 each; the next list begins 16 pixels after
// the last digit of one, 32 after the top score's.
void first_digit_lists() {
  static constexpr u16 gap[3] = {8, 24, 0};
  u16 y = 8;
  u32 entry = score_digit_lists.address;
  charge(cost::lea_a + cost::moveq * 2);
  for (u32 list = 0; list < 3; list++) {
    for (u32 k = 0; k < 8; k++) {
      wr(digit_picture, entry, k == 7 ? u32{shown_digit} << 16 | digit_font : u32{0});
      wr(digit_x, entry, u16{0x128});
      wr(digit_y, entry, y);
      y = static_cast<u16>(y + 8);
      entry += score_digit_lists.size;
      charge(cost::move_l_ri + cost::move_w_ri * 2 + cost::addq_w_r + cost::dbra(k, 8));
    }
    y = static_cast<u16>(y + gap[list]);
    charge(cost::alu_w_rr + cost::dbra(list, 3));
  }
}

void first_run_defaults() {
  first_digit_lists();
  wr(top_score, u32{0x00800000});
  charge(cost::move_l_ma);
  for (u32 k = 0; k < ranking_scores.count; k++) {
    wr(ranking_scores[k], u32{0x00800000} - u32{0x00100000} * k);
    charge(cost::move_l_ri);
  }
  for (u32 k = 0; k < ranking_names.count; k++) {
    wr(ranking_names[k], rom_read16(ranking_default_names + 2 * k));
    charge(cost::move_w_ir + cost::move_w_ri + cost::dbra(k, ranking_names.count));
  }
  for (u32 k = 0; k < ranking_ship_types.count; k++) {
    wr(ranking_ship_types[k], static_cast<u16>(k));
    wr(ranking_best_chains[k], u16{1});
    charge(cost::move_w_ri + cost::move_w_rd + cost::addq_w_r + cost::dbra(k, ranking_ship_types.count));
  }
  wr(p1_score, u32{0});
  wr(p2_score, u32{0});
  charge(cost::clr_l_a * 2);
  wr(p1_hud_code, u16{0x323D});
  wr(p2_hud_code, u16{0x3885});
  wr(hud_anim_index, u16{26});
  wr(hud_anim_countdown, u16{48});
  wr(hud_word_10126e, u16{0x0D02});
  wr(top_hud_code, u16{0x323B});
  wr(p1_prompt_frame, u16{6});
  wr(p2_prompt_frame, u16{6});
  charge(cost::move_w_ma * 8);
}

u32 final_score(RamLong score, RamLong best) {
  charge(cost::move_l_ar * 2 + cost::cmp_l_rr + cost::bcc_taken);  // two move.l abs, cmp.l
  return rd(score) > rd(best) ? rd(score) : rd(best);
}

// The frame belongs to the name entries: the higher final score's first,
// player 2's on a tie.
template <int V>
void run_name_entries(u16 flags) {
  charge(cost::alu_w_rr + cost::bcc_not_taken);
  if ((flags & name_entries) == name_entries) {
    if (final_score(p1_score, p1_best_score) > final_score(p2_score, p2_best_score)) {
      charge(cost::bcc_not_taken + cost::bsr * 2);
      p1_name_entry<V>();
      p2_name_entry<V>();
    } else {
      charge(cost::bcc_taken + cost::bsr * 2);
      p2_name_entry<V>();
      p1_name_entry<V>();
    }
    charge(cost::rts);
    return;
  }
  charge(cost::btst_mr);  // btst #1,d0
  if ((flags & p1_result_due) != 0) {
    charge(cost::bsr);
    p1_name_entry<V>();
  }
  charge(cost::btst_a);
  if ((rd(player_flags) & p2_result_due) != 0) {
    charge(cost::bsr);
    p2_name_entry<V>();
  }
  charge(cost::rts);
}

// top_score_held by the players in the game; with nobody in it the middle
// place shows its still picture.
void hold_top_score() {
  const u16 out = rd(player_flags) & players_out_bits;
  charge(cost::move_w_ar + cost::alu_w_rr);
  if (out == players_out_bits) {
    charge(cost::bcc_taken + cost::bsr);
    draw_hud_sprite(0x322D);
    return;
  }
  u32 best = 0;
  if (out == 0) {
    best = rd(p1_score) > rd(p2_score) ? rd(p1_score) : rd(p2_score);
    charge(cost::move_l_ar * 2 + cost::cmp_l_rr + cost::bcc_taken);
  } else {
    best = out == 0x0020 ? rd(p1_score) : rd(p2_score);
    charge(cost::alu_w_rr + cost::bcc_taken + cost::move_l_ar);
  }
  wr(top_score_held, u16{best >= rd(top_score) ? u16{1} : u16{0}});
  charge(cost::cmp_l_rr + cost::bcc_taken + cost::move_w_ma);
}

// The list of a score from its long; gives the score.
u32 build_digits_of(u32 list, RamLong score) {
  charge(cost::lea_a + cost::move_l_ar + cost::bsr);
  build_score_digits(list, rd(score));
  charge(cost::rts);
  return rd(score);
}

}  // namespace

template <int V>
void score_task(u32 slot) {
  const u8 own = rd(task_flags, slot);
  charge(cost::btst_d);
  if ((own & 0x01) == 0) {
    wr(task_flags, slot, static_cast<u8>(own | 0x01));
    charge(cost::bcc_not_taken + cost::bset_d);
    first_run_defaults();
    charge(cost::rts);
    return;
  }
  charge(cost::bcc_taken);
  const u16 flags = rd(player_flags);
  charge(cost::move_w_ar + cost::alu_w_rr);
  if ((flags & name_entries) != 0) {
    // The counters keep their points until the entries are over.
    charge(cost::bcc_not_taken);
    run_name_entries<V>(flags);
    charge(cost::rts);
    return;
  }
  charge(cost::bcc_taken + cost::alu_w_mr);
  const u16 mode = rd(game_mode);
  if (mode == mode_press_start) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::btst_a);
  if ((rd(game_mode_flags_2) & attract_play) != 0) {
    charge(cost::bcc_not_taken + cost::alu_w_mr + cost::btst_a);
    if (mode != mode_demo_play || (flags & game_played) == 0) {
      charge(cost::bcc_taken + cost::rts);
      return;
    }
  }
  charge(cost::bsr);
  hold_top_score();
  charge(cost::lea_a * 5 + cost::moveq + cost::bsr);
  const u32 next =
      add_score_with_extend<V>(p1_score.address + 4, p1_point_counter.address, p1_next_extend.address,
                               p1_lives_word.address, p1_extend_index.address, 5);
  charge(cost::lea_a * 4 + cost::moveq + cost::bsr);
  add_score_with_extend<V>(p2_score.address + 4, next, p2_next_extend.address, p2_lives_word.address,
                           p2_extend_index.address, 6);
  charge(cost::rts);
}
KV_US(score_task);
KV_JP(score_task);

template <int V>
u32 add_score_with_extend(u32 score_end, u32 counter, u32 threshold, u32 lives, u32 index, u16 bit) {
  const u32 points = ram_read32(counter);
  charge(cost::move_l_ir + cost::tst_w_r);
  if (points == 0) {
    charge(cost::bcc_taken + cost::addq_l_r + cost::rts);
    return counter + 4;
  }
  charge(cost::bcc_not_taken + cost::btst_ra);  // btst d?,abs: the bit number in a register
  if ((rd(game_mode_flags_2) & (1u << bit)) != 0) {
    // The ship is lost: the points die with it.
    ram_write32(counter, 0);
    charge(cost::bcc_not_taken + cost::clr_w_i * 2 + cost::addq_l_r + cost::rts);
    return counter + 4;
  }
  charge(cost::bcc_taken);
  const u32 score_at = score_end - 4;
  bool carry = false;
  u32 score = add_bcd_long(ram_read32(score_at), points, carry);
  if (carry) {
    // Past 99,999,999 the score stops: every digit 9 but the wrapped units.
    score = 0x99999990u | (score & 0xF);
    charge(cost::bcc_not_taken + cost::alu_l_rr * 2);
    ram_write32(score_at, score);
    charge(cost::move_l_ri);
  } else {
    ram_write32(score_at, score);
    const u32 next = ram_read32(threshold);
    charge(cost::bcc_taken + cost::move_l_ir + cost::cmp_l_rr + cost::bcc_not_taken);
    if (next != no_further_extend && score >= next) {
      ram_write16(lives, static_cast<u16>(ram_read16(lives) + 1));
      charge(cost::bcc_not_taken + cost::cmp_l_rr + cost::addq_w_i + cost::bsr);  // cmp.l, addq.w #1,(a3)
      advance_extend_threshold(threshold, index);
      charge(cost::bsr);
      draw_lives();
      charge(cost::move_w_mr + cost::jsr_a);
      sound_request<V>(extend_sound);
    } else {
      charge(cost::bcc_taken);
    }
  }
  ram_write32(counter, 0);
  charge(cost::clr_w_i * 2 + cost::btst_mr + cost::bsr);
  const u32 shown = bit == 5 ? build_p1_score_digits() : build_p2_score_digits();
  charge(cost::bsr);
  update_top_score(shown);
  charge(cost::addq_l_r + cost::rts);
  return counter + 4;
}
KV_US(add_score_with_extend);
KV_JP(add_score_with_extend);

void advance_extend_threshold(u32 threshold, u32 index) {
  const u32 entry = rom_read32(extend_increment_table + ram_read16(index));
  charge(cost::lea_a + cost::move_w_ir + cost::move_l_dr + cost::cmp_l_rr);
  if (entry == no_further_extend) {
    ram_write32(threshold, no_further_extend);
    charge(cost::bcc_not_taken + cost::move_l_ri + cost::rts);
    return;
  }
  charge(cost::bcc_taken + cost::btst_mr);  // btst #31
  if ((entry & 0x80000000u) == 0) {
    // A single increment: the end entry comes next.
    ram_write16(index, 12);
    charge(cost::bcc_not_taken + cost::move_w_mr + cost::move_w_ri);
  }
  bool carry = false;
  ram_write32(threshold, add_bcd_long(ram_read32(threshold), entry & 0x7FFFFFFFu, carry));
  charge(cost::alu_l_rr + cost::rts);
}

void build_score_digits(u32 list, u32 score) {
  bool shown = false;
  charge(cost::moveq * 2);
  for (u32 k = 0; k < 8; k++) {
    const u32 entry = list + k * score_digit_lists.size;
    const u16 digit = static_cast<u16>((score >> (28 - 4 * k)) & 0xF);
    charge(cost::shift_l_by(4) + cost::alu_w_rr);  // rol.l #4: the next digit low; and.w
    shown = shown || digit != 0 || k == 7;
    if (shown) {
      wr(digit_attribute, entry, shown_digit);
      wr(digit_code, entry, static_cast<u16>(digit_font + digit));
      charge(cost::move_w_ri + cost::alu_w_rr + cost::move_w_rd);
    } else {
      wr(digit_picture, entry, u32{0});
      charge(cost::move_l_ri);
    }
    charge(cost::lea_d + cost::dbra(k, 8));
  }
  charge(cost::rts);
}

u32 build_p1_score_digits() { return build_digits_of(p1_score_digits, p1_score); }
u32 build_p2_score_digits() { return build_digits_of(p2_score_digits, p2_score); }
u32 show_top_score() { return build_digits_of(top_score_digits, top_score); }

void update_top_score(u32 score) {
  charge(cost::cmp_l_rr + cost::move_l_ar);
  if (rd(top_score) < score) {
    wr(top_score, score);
    charge(cost::bcc_not_taken + cost::move_l_ra + cost::bsr);
    show_top_score();
  } else {
    charge(cost::bcc_taken);
  }
  charge(cost::rts);
}
