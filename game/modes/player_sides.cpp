// The players' join and continue sides while a game runs: game mode 6 runs
// player 1's, 7 player 2's, 8 both and then the shared countdown or the game's
// end. A side holds, runs the ship re-select and brings its player back into
// play, counts its own offer down, and shows the prompt that takes a start.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// A side's count climbs from its start to this limit. It spans ten picture steps of 120, so a
// press that adds 120 uses up a tenth of the offer.
constexpr u16 offer_end = 1200;

// What differs between the two sides.
struct Side {
  Field<u16> own_count;
  Field<u8> choosing_byte;
  u16 offer_bit;
  u16 other_choosing_bit;
  u16 choosing_bit;
  // Anded into player_flags when the player returns: 0x0AFF clears bits 8, 10 and 12 to 15 for
  // player 1, 0x05FF clears 9, 11 and 12 to 15 for player 2.
  u16 end_mask;
  u16 ship_task;
  u32 player_number;
  RamWord ship_type;
  RamLong score;
  u32 chain;
  RamWord lives;
  u32 score_digits;
  u32 laser_work;
  // The mode to set when this player is back but the other is not: the other side's waiting mode.
  u16 mode_back;
  u32 message;
  RamByte new_presses;
  u16 digit_x, digit_y;
  u16 hold_x, hold_y;
  u16 prompt_x, prompt_y;
  RamWord prompt_frame;
  u32 prompt_codes;
  u16 start_mask;
  u16 flags_mask;
  u32 text_block;
  RamByte bomb_slots;
  u32 panel;
  // Player 1's tail at 0x400E08 directly follows the seven panel blocks, but player 2's at
  // 0x400F08 lies 0x100 before its first block, so the place can't be derived from panel.
  u32 panel_tail_cell;
  u32 panel_tail;
};

// The values are matched to Side by position alone, so a change in the order of its fields must be
// made in both tables; neighbours of one type would otherwise swap silently.
constexpr Side p1_side{p1_offer_count, p1_choosing_ship, p1_offered, p2_choosing, p1_choosing, 0x0AFF, 2, 0,
                       p1_ship_type, p1_score, p1_chain, p1_lives_word, p1_score_digits, p1_laser_work,
                       mode_p2_waiting, 43, low_byte(p1_controls), 0x4200, 0x1800, 0x4800,
                       0x0000, 0x4800, 0x0A00, p1_prompt_frame, 0x033978, 0x0100, 0x0EEF, 0x400088,
                       p1_bomb_slots, 0x400008, 0xFD00071E, 0x400E08};
constexpr Side p2_side{p2_offer_count, p2_choosing_ship, p2_offered, p1_choosing, p2_choosing, 0x05FF, 3, 1,
                       p2_ship_type, p2_score, p2_chain, p2_lives_word, p2_score_digits, p2_laser_work,
                       mode_p1_waiting, 44, low_byte(p2_controls), 0x4200, 0x3800, 0x4800,
                       0x2600, 0x4800, 0x3200, p2_prompt_frame, 0x033980, 0x0800, 0x0DDF, 0x401188,
                       p2_bomb_slots, 0x401008, 0xFD000721, 0x400F08};

// True when at least one of the given bits is set; callers pass several bits to ask for either
// player.
bool flag_set(u16 bits) {
  charge(cost::alu_w_ar + cost::bcc_taken);
  return (rd(player_flags) & bits) != 0;
}

// The player is back: the ship task with the chosen type, the score from the
// continue count, lives, extends, then the mode that the other player gives.
template <int V>
void return_into_play(const Side& s, u32 slot) {
  wr(s.choosing_byte, slot, u8{0});
  // The side's own bits must go before the choice of mode below, which reads player_flags again.
  wr(player_flags, static_cast<u16>(rd(player_flags) & s.end_mask));
  charge(cost::clr_w_d + cost::alu_w_ra + cost::moveq * 4 + cost::bsr);
  const StartedTask t = start_task(s.ship_task, s.player_number, 0, 0);
  charge(cost::bcc_taken);
  // When start_task comes back with carry, the ship type is not written, yet the rest of the
  // return still runs.
  if (!t.flags.c) {
    // The ship task finds its type in word +4, the player in word +6.
    const u32 ship_slot = t.work_area - task_work_area;
    wr(high_word(task_param1.of(ship_slot)), rd(s.ship_type));
    charge(cost::move_w_ar + cost::move_w_rd);
  }
  // The low four bits of the score carry the continue count, and the new score is that count
  // alone: 0x123453 becomes 3, and a low nibble of 0xC is capped to 9.
  u32 count = rd(s.score) & 0xF;
  if (count > 9) count = 9;
  wr(s.score, count);
  wr(best_chain, s.chain, u16{0});
  charge(cost::move_l_ar + cost::alu_l_rr + cost::alu_w_mr + cost::bcc_taken + cost::move_l_ra + cost::clr_w_a +
         cost::bsr);
  wr(s.lives, starting_lives<V>());
  charge(cost::move_w_ra + cost::bsr);
  if (s.player_number == 0) init_p1_extend<V>();
  else init_p2_extend<V>();
  charge(cost::lea_a + cost::move_l_ar + cost::bsr);
  build_score_digits(s.score_digits, rd(s.score));
  wr(flash_step, s.laser_work, u16{0});
  wr(beam_part_step, s.laser_work, u16{0});
  charge(cost::clr_w_a * 2);

  // An out bit that survived end_mask resumes play with the other side waiting. Otherwise, if the
  // other player is still choosing a ship, the waiting mode is set by hand and the shared count
  // starts again from 0. With neither, play resumes in full.
  if (flag_set(p1_out | p2_out)) {
    charge(cost::move_w_ar + cost::alu_w_mr + cost::moveq + cost::bsr);
    resume_play_in_mode<V>(slot, s.mode_back, rd(player_flags) & (p1_out | p2_out));
  } else if (flag_set(s.other_choosing_bit)) {
    wr(game_mode, s.mode_back);
    wr(shared_count, slot, u16{0});
    wr(objects_frozen, u16{0});
    charge(cost::move_w_ma + cost::clr_w_d + cost::clr_w_a + cost::moveq + cost::bsr);
    resume_task_range<V>(1);
    charge(cost::lea_a + cost::move_l_ar + cost::bsr);
    build_score_digits(top_score_digits, rd(top_score));
  } else {
    charge(cost::bsr);
    resume_play<V>();
    wr(game_mode, u16{mode_begin_attract});
    charge(cost::clr_w_a + cost::moveq + cost::bsr);
    end_task(60);
  }
}

// The offer has run out: the result noted, the score gone, the side's text
// blanked and the bomb panel drawn.
void end_offer(const Side& s) {
  charge(cost::bsr);
  // The result is noted while the score is still in place; the next step clears it.
  if (s.player_number == 0) note_p1_best_result(0);
  else note_p2_best_result(0);
  wr(s.score, u32{0});
  // In modes 6 and 7 this bit is what makes run_side call own_countdown, so the offer ends once
  // there.
  wr(player_flags, static_cast<u16>(rd(player_flags) & ~s.offer_bit));
  charge(cost::clr_l_a + cost::bset_a + cost::moveq * 3 + cost::lea_a + cost::bsr);
  fill_tile_block(0, 1, 9, s.text_block);
  // A word write over a byte variable: bomb_slots gets 3 and the byte after it 0.
  wr(as<u16>(s.bomb_slots), u16{0x0300});
  charge(cost::move_w_ma);
  u32 at = s.panel;
  for (u32 k = 0; k < 7; k++) {
    put_tile_block(0xFD000718u, 2, 1, at);
    at += 0x200;
    charge(cost::move_l_mr + cost::moveq * 2 + cost::bsr + cost::lea_d + cost::dbra(k, 7));
  }
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block(s.panel_tail_cell, 2, 0, s.panel_tail);
}

// While stage_start_hold is nonzero the count stands still and neither message nor digit is drawn,
// but a count already at the limit still ends the offer.
template <int V>
void own_countdown(const Side& s, u32 slot) {
  const bool counting = rd(stage_start_hold) == 0;
  charge(cost::tst_w_a + cost::bcc_taken);
  if (counting) {
    print_message_tall(s.message);
    wr(s.own_count, slot, static_cast<u16>(rd(s.own_count, slot) + 1));
    charge(cost::addq_w_d);
    u32 d0 = 0;
    if (s.player_number == 0) read_p1_controls(d0);
    else read_p2_controls(d0);
    charge(cost::btst_a + cost::bcc_taken);
    // The press byte is tested after the controls have been read for this frame. The press comes
    // on top of the frame's own step, so 500 becomes 621.
    if ((rd(s.new_presses) & 0x10) != 0) {
      wr(s.own_count, slot, static_cast<u16>(rd(s.own_count, slot) + 120));
      charge(cost::alu_w_md);
    }
  }
  // Read back after both additions, so a press can end the offer at once: 1100 becomes 1221, and
  // no digit is drawn in that frame.
  const u16 t = rd(s.own_count, slot);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (t >= offer_end) {
    end_offer(s);
    return;
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if (counting) {
    // The picture code drops by one every 120 counts: 0 to 119 give 0x331A, 359 gives 0x3318 and
    // 1199 gives 0x3311.
    emit_sprite_words(0x1330, static_cast<u16>(0x331A - t / 120), s.digit_x, s.digit_y, 0x0101);
    charge(cost::divu + cost::alu_w_rr * 2 + cost::move_w_mr * 4 + cost::bsr * 2);
    restart_prompt_on_coin(slot);
  }
}

// One frame of a side takes one of three paths: the hold picture, the ship re-select, or the
// countdown with the prompt. The first two return early, so no start is accepted during them.
template <int V>
void run_side(const Side& s, u32 slot) {
  charge(cost::bsr);
  if (player_entry_on_hold()) {
    // The attribute changes on every frame, which makes the hold picture flicker.
    const u16 attribute = (rd(frame_count) & 1) == 0 ? 0x1130 : 0x3F30;
    emit_sprite_words(attribute, rd(waiting_sprite_b), s.hold_x, s.hold_y, 0x0105);
    charge(cost::btst_a + cost::bcc_taken + cost::move_w_mr * 4 + cost::move_w_ar + cost::bsr + cost::rts);
    return;
  }
  if (flag_set(s.choosing_bit)) {
    charge(cost::bsr);
    // The re-select is called once a frame and returns false when it ends; the player is brought
    // back within that same frame.
    const bool open = s.player_number == 0 ? reselect_p1_ship<V>(slot) : reselect_p2_ship<V>(slot);
    charge(cost::tst_w_r + cost::bcc_taken);
    if (!open) return_into_play<V>(s, slot);
    charge(cost::rts);
    return;
  }
  // cmpi.w #8 of the game mode
  charge(cost::cmpi_w_a + cost::bcc_taken);
  // With both sides waiting, run_both_sides counts for the two together, so a side counts alone
  // just while the other player chooses a ship.
  const bool own = rd(game_mode) == mode_both_waiting ? flag_set(s.other_choosing_bit) : flag_set(s.offer_bit);
  if (own) own_countdown<V>(s, slot);

  // The prompt's picture as the frame found it, then its step every fourth frame.
  const u16 frame = rd(s.prompt_frame);
  // The frame is a byte offset into four code words, so it must stay even and within 0 to 6.
  const u16 sprite = rom_read16(rom_address<V>(s.prompt_codes) + frame);
  charge(cost::move_w_ar + cost::lea_a + cost::move_w_dr + cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 3) == 0) {
    // The offset runs 6, 4, 2, 0 and then wraps, as 0 - 2 is negative when signed; a full round
    // takes 16 frames.
    const i16 next = static_cast<i16>(frame - 2);
    wr(s.prompt_frame, next < 0 ? u16{6} : static_cast<u16>(next));
    charge(cost::addq_w_a + cost::bcc_taken + cost::move_w_ma);
  }
  charge(cost::move_w_mr * 4 + cost::bsr);
  accept_continue_or_join(sprite, s.prompt_x, s.prompt_y, s.start_mask, s.flags_mask, slot);
  charge(cost::rts);
}

}  // namespace

template <int V>
void run_p1_side(u32 slot) {
  run_side<V>(p1_side, slot);
}
KV_US(run_p1_side);
KV_JP(run_p1_side);  // mode_p1_waiting_jp

template <int V>
void run_p2_side(u32 slot) {
  run_side<V>(p2_side, slot);
}
KV_US(run_p2_side);
KV_JP(run_p2_side);  // mode_p2_waiting_jp

template <int V>
void run_both_sides(u32 slot) {
  charge(cost::bsr);
  run_p1_side<V>(slot);
  charge(cost::bsr);
  run_p2_side<V>(slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(either_choosing, slot) != 0) {
    charge(cost::rts);
    return;
  }
  // cmpi.w #8 of the game mode
  charge(cost::cmpi_w_a + cost::bcc_taken);
  // The mode is read again because a side that has just returned to play changes it; counting down
  // or ending the game would then be wrong.
  if (rd(game_mode) != mode_both_waiting) {
    charge(cost::rts);
    return;
  }
  if (flag_set(one_player_only | p1_offered | p2_offered)) run_continue_countdown<V>(slot);
  else end_game_to_attract<V>();
  charge(cost::rts);
}
KV_US(run_both_sides);
KV_JP(run_both_sides);  // mode_both_waiting_jp
