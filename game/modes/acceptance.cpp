// A waiting player's start: the prompt or the no-credit sign, the credits
// taken for a join or a continue, the player marked as choosing a ship, and
// for a player who was out or holds an offer the best game entered in the
// ranking and the continue counted in the score's lowest digit.
#include "game/draw/draw.h"
#include "game/modes/mode_steps.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// What differs between the players' acceptance.
struct Player {
  u16 offer_bit;
  u16 choosing_bit;
  Field<u8> choosing_byte;
  Field<u16> own_count;
  u32 text_block;  // 10 x 2 cells blanked
  RamWord was_out;
  RamLong best_score;
  RamLong score;
  u32 ship;
  RamWord ship_type;
  u16 type_base;  // player 2's ship types count from 3
  u32 chain;
};

constexpr Player p1_player{p1_offered, p1_choosing, p1_choosing_ship, p1_offer_count, 0x400088, p1_was_out,
                           p1_best_score, p1_score, p1_ship, p1_ship_type, 0, p1_chain};
constexpr Player p2_player{p2_offered, p2_choosing, p2_choosing_ship, p2_offer_count, 0x401188, p2_was_out,
                           p2_best_score, p2_score, p2_ship, p2_ship_type, 3, p2_chain};

void write_results(const Player& p) {
  wr(result_loop_mark, p.ship, static_cast<u16>(rd(loop) + 1));
  wr(result_stage, p.ship, static_cast<u16>(rd(stage) + 1));
  wr(result_ship_type, p.ship, static_cast<u16>(rd(p.ship_type) + p.type_base));
  wr(result_best_chain, p.ship, rd(best_chain, p.chain));
  // four moves to d16(a0), two with addq.w #1 and one with addq.w #3 for player 2
  charge(cost::move_w_ar * 4 + cost::addq_w_r * 3 + cost::move_w_rd * 4);
}

// The best game into the ranking with an empty name, and the continue counted.
void enter_best_game(const Player& p, u32 slot) {
  const u32 best = rd(p.best_score);
  wr(p.best_score, u32{0});
  wr(p.own_count, slot, u16{0});
  charge(cost::move_l_ar + cost::clr_l_a + cost::clr_w_d);
  write_results(p);
  charge(cost::lea_a + cost::bsr);
  if (!insert_ranking_entry(best, p.ship).not_placed) {
    mem_write16(rd(name_address, p.ship), 0);
    charge(cost::tst_w_r + cost::bcc_not_taken + cost::move_l_dr + cost::clr_w_i);
  } else {
    charge(cost::tst_w_r + cost::bcc_taken);
  }
  // The 1 is added as a plain number: the lowest digit counts up to 9.
  u32 count = (rd(p.score) + 1) & 0xF;
  if (count > 8) count = 9;
  wr(p.score, count);
  charge(cost::move_l_ar + cost::addq_l_r + cost::alu_l_rr + cost::alu_w_mr + cost::bcc_taken + cost::move_l_ra);
}

bool note_best_result(RamLong score, RamLong best, const Player& p) {
  // move.l abs,d0; cmp.l abs,d0; bcs
  charge(cost::move_l_ar + cost::alu_l_ar + cost::bcc_taken);
  if (rd(score) < rd(best)) return false;
  write_results(p);
  return true;
}

}  // namespace

void accept_continue_or_join(u16 sprite, u16 x, u16 y, u16 start_mask, u16 flags_mask, u32 slot) {
  const Player& p = start_mask == 0x0800 ? p2_player : p1_player;
  charge(cost::alu_w_mr + cost::bcc_taken);
  // A join costs more with the discount setting; a continue and every start
  // while nobody flies cost 1.
  u16 price = 1;
  charge(cost::moveq + cost::btst_a + cost::bcc_taken);
  if ((rd(low_byte(game_options)) & continue_cost) != 0) {
    // cmpi.w #8 of the game mode
    charge(cost::cmpi_w_a + cost::bcc_taken);
    if (rd(game_mode) != mode_both_waiting) {
      charge(cost::alu_w_ar + cost::bcc_taken);
      if ((rd(player_flags) & p.offer_bit) == 0) {
        price = 2;
        charge(cost::moveq);
      }
    }
  }
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (rd(credits) < price) {
    emit_sprite_words(0x1730, rd(waiting_sprite_a), static_cast<u16>(x - 0x200), static_cast<u16>(y - 0x800),
                      0x0104);
    charge(cost::move_w_mr * 2 + cost::move_w_ar + cost::alu_w_mr * 2 + cost::bsr + cost::rts);
    return;
  }
  emit_sprite_words(0x1730, sprite, static_cast<u16>(x - 0x200), static_cast<u16>(y - 0x0A00), 0x0105);
  charge(cost::move_w_mr * 2 + cost::alu_w_mr * 2 + cost::bsr);
  // debug_flags and the byte after it as one word: the held start buttons.
  charge(cost::alu_w_ar + cost::bcc_taken);
  if ((start_mask & rd(as<u16>(debug_flags))) == 0) {
    charge(cost::rts);
    return;
  }
  wr(low_byte(credits_seen), rd(low_byte(credits)));
  wr(low_byte(credits), static_cast<u8>(rd(low_byte(credits)) - price));
  charge(cost::move_w_ma + cost::alu_w_ra);
  pulse_coin_counters();
  wr(side_scroll_request, u16{0});
  charge(cost::clr_w_a);

  wr(p.choosing_byte, slot, u8{1});
  wr(player_flags, static_cast<u16>(rd(player_flags) | p.choosing_bit));
  charge(cost::move_w_rd + cost::alu_w_ra + cost::moveq * 3 + cost::lea_a + cost::bsr);
  fill_tile_block(0, 1, 9, p.text_block);

  charge(cost::tst_w_a + cost::bcc_taken + cost::alu_w_ar + cost::bcc_taken);
  if (rd(p.was_out) != 0 || (rd(player_flags) & p.offer_bit) != 0) enter_best_game(p, slot);

  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(shared_count, slot) != 0) {
    // The shared countdown's screen goes; the prompts of those not choosing return.
    clear_text_block_400868();
    clear_credits_right();
    wr(credits_shown, u16{0});
    charge(cost::clr_w_a + cost::tst_w_d + cost::bcc_taken);
    if (rd(p1_choosing_ship, slot) == 0) print_message_tall(43);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(p2_choosing_ship, slot) == 0) print_message_tall(44);
  }

  u16 flags = static_cast<u16>((rd(player_flags) & flags_mask) | game_played);
  if ((flags & (p1_out | p2_out)) == 0) flags = static_cast<u16>(flags & ~one_player_only);
  wr(player_flags, flags);
  charge(cost::alu_w_ra * 2 + cost::alu_w_ar + cost::bcc_taken + cost::bset_a + cost::rts);
}

void restart_prompt_on_coin(u32 slot) {
  charge(cost::move_w_ar + cost::alu_w_ar + cost::bcc_taken);
  if (rd(credits) == rd(credits_seen)) {
    charge(cost::rts);
    return;
  }
  wr(p1_offer_count, slot, u16{0});
  wr(p2_offer_count, slot, u16{0});
  wr(credits_seen, rd(credits));
  charge(cost::clr_w_d * 2 + cost::move_w_ma + cost::rts);
}

u32 note_p1_best_result(u32 value) {
  const bool noted = note_best_result(p1_score, p1_best_score, p1_player);
  charge(cost::rts);
  return noted ? p1_ship : value;
}

u32 note_p2_best_result(u32 value) {
  const bool noted = note_best_result(p2_score, p2_best_score, p2_player);
  charge(cost::rts);
  return noted ? p2_ship : value;
}
