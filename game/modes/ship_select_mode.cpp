// Game mode 11: the ship select screen each frame, a join of the player who
// is out while the selection runs, and the start of play when it ends.
#include "game/draw/draw.h"
#include "game/modes/mode_steps.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 join_picture = 0x8C0008EF;  // 11 columns of 17 cells

// Play begins with the ships of the players in the game.
template <int V>
void start_play(u32 slot) {
  clear_screen();
  clear_play_objects();
  run_stage_curtain<V>();
  load_base_palettes();
  wr(games_started, static_cast<u16>(rd(games_started) + 1));
  charge(cost::addq_w_a + cost::bsr);
  const u16 lives = starting_lives<V>();
  u16 mode = mode_p2_waiting;
  charge(cost::moveq + cost::btst_a + cost::bcc_taken);
  if ((rd(player_flags) & p2_out) == 0) {
    end_task(3);
    start_task(3, 1, 0, 0);
    wr(p2_lives_word, lives);
    mode = mode_p1_waiting;
    charge(cost::moveq * 4 + cost::bsr * 2 + cost::move_w_ra + cost::moveq);
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(player_flags) & p1_out) == 0) {
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (mode != mode_p2_waiting) mode = mode_begin_attract;
    end_task(2);
    start_task(2, 0, 0, 0);
    wr(p1_lives_word, lives);
    charge(cost::moveq * 4 + cost::bsr * 2 + cost::move_w_ra);
  }
  wr(bullets_off, u16{0x100});
  wr(p1_score, u32{0});
  wr(p2_score, u32{0});
  wr(best_chain, p1_chain, u16{0});
  wr(best_chain, p2_chain, u16{0});
  wr(game_mode, mode);
  charge(cost::move_w_ma + cost::clr_l_a * 2 + cost::clr_w_a * 2 + cost::move_w_ra);
  init_p1_extend<V>();
  init_p2_extend<V>();
  charge(cost::lea_a + cost::move_l_ar + cost::bsr);
  build_score_digits(p1_score_digits, rd(p1_score));
  build_p2_score_digits();
  charge(cost::lea_a + cost::move_l_ar + cost::bsr);
  build_score_digits(top_score_digits, rd(top_score));
  // The rank table of the difficulty (the low two bits of its low byte).
  const u32 tables = program_tables<V>().rom_033EDA.lng(0);
  wr(rank_base_table, mem_read32(tables + 4u * (rd(low_byte(difficulty)) & 3)));
  // the tables' long; the difficulty, andi.w #3, lsl.w #2; move.l d16; move.l to abs
  charge(cost::move_l_ar + cost::move_w_ar + cost::alu_w_mr + cost::shift_w_by(2) + cost::move_l_dr + cost::move_l_ra);
  wr(ships_entry_pending, u16{1});
  charge(cost::move_w_ma);
  animate_hud_sprites();
  wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) & ~no_restart_jump));
  charge(cost::bset_a);
  start_task(55, 0, 0, 0);
  start_task(57, 0, 0, 0);
  start_task(1, 0, 0, 0);
  charge((cost::moveq * 4 + cost::bsr) * 3);
  wr(credits_shown, u16{0});
  charge(cost::clr_w_a + cost::tst_w_a + cost::bcc_taken);
  // Both players fly: the game-mode task ends until a last ship restarts it.
  if (rd(game_mode) == mode_begin_attract) {
    wr(task_status, slot, u16{0});
    charge(cost::clr_w_i);
  }
}

// The player who is out joins with a held start, before the leave countdown.
void take_join() {
  const u16 out = rd(player_flags) & (p1_out | p2_out);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if (out == 0) return;
  const u16 price = start_cost();
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (rd(credits) < price) return;
  const u8 button = out == p1_out ? 0x01 : 0x08;
  charge(cost::alu_w_mr + cost::bcc_taken + cost::btst_a + cost::bcc_taken);
  if ((rd(switch_edges) & button) == 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(select_leave_count) != 0) return;
  wr(player_flags, game_played);
  charge(cost::move_w_ma + cost::tst_w_a + cost::bcc_taken);
  const bool player1 = (rd(ship_flags, p1_ship) & ship_in_play) == 0;
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block(join_picture, 10, 16, player1 ? 0x400198 : 0x400C2C);
  wr(as<u16>(player1 ? p1_bomb_slots : p2_bomb_slots), u16{0x0300});
  charge(cost::move_w_ma + cost::moveq * 4 + cost::bsr);
  // The two other start longs are the picture's counts, still in d2 and d3.
  start_task(player1 ? 2 : 3, player1 ? 0 : 1, 10, 16);
  wr(credits, static_cast<u16>(rd(credits) - price));
  charge(cost::alu_w_ra);
  pulse_coin_counters();
}

}  // namespace

template <int V>
void ship_select_mode(u32 slot) {
  wr(credits_seen, rd(credits));
  charge(cost::move_w_ma + cost::bsr);
  const bool done = ship_select_screen<V>(slot);
  charge(cost::tst_w_r + cost::bcc_taken);
  if (done) {
    start_play<V>(slot);
  } else {
    run_stage_curtain<V>();
    take_join();
  }
  charge(cost::rts);
}
KV_US(ship_select_mode);
KV_JP(ship_select_mode);  // mode_ship_select_jp
