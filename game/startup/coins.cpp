// Coins and credits (counted in the vblank), the coin counters and the jam
// check, and the frame-end routine that moves the game between the attract
// cycle, the press-start screen and play as credits come and ships are lost.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// Slot 60's word +12: the game-mode task's parameter kept over its restart.
inline constexpr RamWord mode_task_kept_word = high_word(task_param3.of(task_slot_address(60)));
inline constexpr RamByte no_continue = low_byte(difficulty);      // bit 7

void write_control_port() { write_register(control_port, rd(control_port_copy)); }

void clear_coin_counter_enables() {
  wr(control_port_copy, static_cast<u16>(rd(control_port_copy) & 0x3FFF));
  charge(cost::alu_w_ra);
  write_control_port();
}

void add_credits(u16 amount) {
  wr(credits_seen, rd(credits));
  charge(cost::move_w_ma);
  wr(credits, static_cast<u16>(rd(credits) + amount));
  charge(cost::alu_w_ra);
}

void increment(RamWord v) {
  wr(v, static_cast<u16>(rd(v) + 1));
  charge(cost::addq_w_a);
}

// One slot's coin under the normal rule: a counter pulse, and the slot's
// credits once its coin count is reached.
template <int V>
void count_normal_coin(RamWord held, RamWord pulses, RamWord count, RamWord coins, RamWord gives) {
  wr(held, u16{0});
  charge(cost::clr_w_a);
  sound_request<V>(coin_sound);
  increment(pulses);
  increment(coins_inserted);
  increment(count);
  charge(cost::alu_w_ar);
  if (rd(count) == rd(coins)) {
    wr(count, u16{0});
    charge(cost::clr_w_a);
    add_credits(rd(gives));
  }
}

template <int V>
void count_discount_coin(RamWord held, u16 bit) {
  wr(held, u16{0});
  charge(cost::clr_w_a);
  sound_request<V>(coin_sound);
  wr(control_port_bits, static_cast<u16>(rd(control_port_bits) | bit));
  charge(cost::alu_w_ra);
  add_credits(1);
}

// One coin counter: a pulse is one frame of its bit set, then 70 frames clear.
// Gives whether either branch acted.
bool step_coin_counter(RamWord timer, RamWord pulses, u16 bit) {
  charge(cost::tst_w_a);
  if (rd(timer) != 0) {
    wr(timer, static_cast<u16>(rd(timer) - 1));
    charge(cost::addq_w_a);
    wr(control_port_copy, static_cast<u16>(rd(control_port_copy) & ~bit));
    charge(cost::alu_w_ra);
    write_control_port();
    return true;
  }
  charge(cost::tst_w_a);
  if (rd(pulses) != 0) {
    wr(control_port_copy, static_cast<u16>(rd(control_port_copy) | bit));
    charge(cost::alu_w_ra);
    write_control_port();
    wr(pulses, static_cast<u16>(rd(pulses) - 1));
    charge(cost::addq_w_a);
    wr(timer, u16{70});
    charge(cost::move_w_ma);
    return true;
  }
  return false;
}

bool bit_set(RamByte v, u8 mask) {
  charge(cost::btst_a);
  return (rd(v) & mask) != 0;
}

void clear_both_chains() {
  clear_chain_words(p1_chain);
  clear_chain_words(p2_chain);
}

// The two flag bytes and the game mode, as one long.
void set_flags_long(u32 value) {
  wr(as<u32>(game_mode_flags), value);
  charge(cost::move_l_ma);  // move.l #,abs
}

void restart_mode_task_zero() {
  end_task(60);
  start_task(60, 0, 0, 0);
}

// The game-mode task begins its new mode afresh; slot 60's word +12 survives.
void restart_mode_task_keeping_word() {
  const u16 kept = rd(mode_task_kept_word);
  charge(cost::move_w_ar);
  end_task(60);
  start_task(60, 0, 0, u32{kept} << 16);
}

template <int V>
void freeze_for_continue() {
  wr(objects_frozen, u16{1});
  charge(cost::move_w_ma);
  suspend_task_group<V>(1);
  wr(game_mode, u16{8});
  charge(cost::move_w_ma);
}

// What differs between the two players' lost last ship.
struct Side {
  u16 other_out_bits;   // any set: the other player does not play
  u16 out_no_continue;  // 0x12 / 0x24
  u16 out_offered;      // 0x110 / 0x220
  u16 offer_bit;        // 0x100 / 0x200
  u32 message;          // 43 / 44
  u16 sound;            // 0x4018 / 0x501A
  u16 other_join_bit;   // bit 11 / bit 10
  u16 mode;             // 6 / 7
};

constexpr Side p1_side{0x0260, 0x12, 0x110, 0x100, 43, 0x4018, 0x0800, 6};
constexpr Side p2_side{0x0150, 0x24, 0x220, 0x200, 44, 0x501A, 0x0400, 7};

void or_player_flags(u16 bits) {
  wr(player_flags, static_cast<u16>(rd(player_flags) | bits));
  charge(cost::alu_w_ra);
}

// Gives true when the routine is done; false when player 1's loss goes on to
// look at player 2 in the same call.
template <int V>
bool last_ship_rule(const Side& side, bool player1) {
  charge(cost::alu_w_ar);
  if ((rd(player_flags) & side.other_out_bits) != 0) {
    or_player_flags(static_cast<u16>(0xB0 | side.offer_bit));
    if (!bit_set(game_mode_flags, stage_change_running)) {
      // Both flag bytes: the first cleared, the second no_continue_this_time or 0.
      wr(as<u16>(game_mode_flags), bit_set(no_continue, 0x80) ? u16{no_continue_this_time} : u16{0});
      charge(cost::move_w_ma);
      fill_tile_block(0, 1, 29, 0x400088);
      freeze_for_continue<V>();
    }
    restart_mode_task_keeping_word();
    return true;
  }
  if (bit_set(no_continue, 0x80)) {
    or_player_flags(side.out_no_continue);
  } else {
    print_message_tall(side.message);
    sound_request<V>(side.sound);
    or_player_flags(side.out_offered);
  }
  charge(cost::alu_w_ar);
  if ((rd(player_flags) & side.other_join_bit) != 0) {
    freeze_for_continue<V>();
    restart_mode_task_keeping_word();
    return true;
  }
  wr(game_mode, side.mode);
  charge(cost::move_w_ma);
  if (player1) {
    restart_mode_task_zero();
    return false;
  }
  restart_mode_task_keeping_word();
  return true;
}

void keep_best_score(RamLong score, RamLong best) {
  charge(cost::cmp_l_rr);
  if (rd(score) >= rd(best)) {
    wr(best, rd(score));
    charge(cost::move_l_ra);
  }
}

// A lost ship of one player: the ship again while lives are left, else the
// game-over words and the last-ship rule. Gives true when the routine is done.
template <int V>
bool lost_ship(bool player1) {
  const RamWord lives = player1 ? p1_lives_word : p2_lives_word;
  charge(cost::tst_w_a);
  if (rd(lives) != 0) {
    draw_lives();
    start_task(player1 ? 2 : 3, player1 ? 0 : 1, 0, 0);
    if (!player1) return true;
    charge(cost::btst_a);
    return (rd(player_flags) & p2_out) != 0;
  }
  fill_tile_block(0, 1, 8, player1 ? 0x400094 : 0x401594);
  wr(player1 ? p1_lost_since_start : p2_lost_since_start, u16{0});
  wr(player1 ? p1_was_out : p2_was_out, u16{1});
  wr(player1 ? p1_loss_drop_count : p2_loss_drop_count, u16{0});
  charge(cost::move_w_ma * 3);
  wr(game_over_sound, player1 ? u16{0x4019} : u16{0x501B});
  charge(cost::move_w_ma);
  if (player1) keep_best_score(p1_score, p1_best_score);
  else keep_best_score(p2_score, p2_best_score);
  return last_ship_rule<V>(player1 ? p1_side : p2_side, player1);
}

// Clears a bit of the second flag byte; gives whether it was set.
bool take_flag_2(u8 mask) {
  const u8 v = rd(game_mode_flags_2);
  wr(game_mode_flags_2, static_cast<u8>(v & ~mask));
  charge(cost::bset_a);
  return (v & mask) != 0;
}

}  // namespace

void clear_chain_words(u32 chain) {
  wr(chain_timer, chain, u16{0});
  wr(display_timer, chain, u16{0});
  wr(chain_points, chain, u32{0});
  wr(count_display_timer, chain, u16{0});
  wr(count_animation, chain, u16{0});
  charge(cost::clr_w_d * 4 + cost::clr_l_d);  // through the record's register: clr.w x4, clr.l d16(a0)
}

template <int V>
void count_coins() {
  if (bit_set(switch_edges, p2_service_input)) {
    sound_request<V>(coin_sound);
    add_credits(1);
  }
  if (check_coin_jam<V>().c) {
    clear_coin_counter_enables();
  } else {
    if (bit_set(options_low, continue_cost)) {
      if (bit_set(switch_edges, p1_coin_input)) count_discount_coin<V>(coin_a_held, 1);
      if (bit_set(switch_edges, p2_coin_input)) count_discount_coin<V>(coin_b_held, 2);
    } else {
      if (bit_set(switch_edges, p1_coin_input))
        count_normal_coin<V>(coin_a_held, coin_a_pulses, coin_a_count, coin_a_coins, coin_a_credits);
      if (bit_set(switch_edges, p2_coin_input))
        count_normal_coin<V>(coin_b_held, coin_b_pulses, coin_b_count, coin_b_coins, coin_b_credits);
    }
    charge(cost::alu_w_mr);
    if (rd(credits) >= 9) {
      wr(credits, u16{9});
      charge(cost::move_w_ma);
      clear_coin_counter_enables();
    }
  }
  step_coin_counter(coin_a_pulse_timer, coin_a_pulses, 0x1000);
  if (step_coin_counter(coin_b_pulse_timer, coin_b_pulses, 0x2000)) {
    charge(cost::alu_w_mr);
    if (rd(credits) == 9) clear_coin_counter_enables();
  }
  charge(cost::rts);
}
KV_US(count_coins);
KV_JP(count_coins);

template <int V>
Flags check_coin_jam() {
  u8 jam_bit = 0;
  if (bit_set(debug_flags, p1_coin_input)) {
    increment(coin_a_held);
    charge(cost::alu_w_mr);
    if (rd(coin_a_held) > 31) jam_bit = coin_a_jammed;
  }
  if (jam_bit == 0 && bit_set(debug_flags, p2_coin_input)) {
    increment(coin_b_held);
    charge(cost::alu_w_mr);
    if (rd(coin_b_held) > 31) jam_bit = coin_b_jammed;
  }
  if (jam_bit == 0) {
    charge(cost::rts);
    return Flags{};
  }
  // Bit 5 keeps the nested vblank of the wait below out of the coin routine.
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) | frame_end_requests_off));
  charge(cost::bset_a);
  load_base_palettes();
  clear_screen();
  wait_for_vblank<V>();
  print_message(137);
  wr(game_mode_flags, static_cast<u8>((rd(game_mode_flags) & ~frame_end_requests_off) | jam_bit));
  charge(cost::bset_a * 2 + cost::rts);
  return Flags{.c = true};
}
KV_US(check_coin_jam);
KV_JP(check_coin_jam);

template <int V>
void run_credits_and_start() {
  charge(cost::tst_w_a);
  if (rd(credits_shown) != 0) {
    const u16 mode = rd(game_mode);
    charge(cost::alu_w_mr, 2);
    if (mode == 5 || mode == 8) draw_credits_p2();
    else draw_credits_p1();
  }

  if (bit_set(game_mode_flags_2, attract_play)) {
    const u16 need = bit_set(options_low, continue_cost) ? 2 : 1;
    charge(cost::alu_w_mr);
    const bool enough = rd(credits) >= need;
    const bool news = rd(credits_seen) != rd(credits) || (rd(switch_edges) & 0x09) != 0;
    charge(cost::alu_w_ar + cost::btst_a * 2);
    if (enough && news) {
      wr(credits_seen, rd(credits));
      charge(cost::move_w_ma);
      wr(p1_point_counter, u32{0});
      charge(cost::clr_l_a);
      const u16 mode = rd(game_mode);
      charge(cost::alu_w_mr, 2);
      if (mode >= 5 && mode <= 11) clear_play_objects();
      clear_screen();
      wait_for_vblank<V>();
      clear_both_chains();
      set_flags_long(0x00000004);
      restart_mode_task_zero();
      wr(fade_state, u16{0});
      charge(cost::clr_w_a);
      load_base_palettes();
      charge(cost::rts);
      return;
    }
  }

  const u16 flags = rd(player_flags);
  wr(player_flags, static_cast<u16>(flags & ~0x0008));
  charge(cost::bset_a);
  if ((flags & 0x0008) != 0) {
    wr(objects_frozen, u16{0});
    charge(cost::clr_w_a);
    set_flags_long(0x00800000);
    start_task(60, 0, 0, 0);
    charge(cost::rts);
    return;
  }

  if (!bit_set(game_mode_flags_2, p1_ship_lost_mark | p2_ship_lost_mark)) {
    if (bit_set(game_mode_flags, stage_clear_request)) start_task(59, 0, 0, 0);
    charge(cost::rts);
    return;
  }

  if (bit_set(game_mode_flags_2, attract_play)) {
    load_colour_run(rom_address<V>(demo_end_colour_run));
    clear_all_palettes<V>();
    wr(score_display_enabled, u16{0});
    charge(cost::clr_w_a);
    clear_play_objects();
    reset_sound_requests();
    set_flags_long(0x00800002);  // game mode 2
    clear_both_chains();
    wr(as<u16>(big_hit_flags), u16{0});
    charge(cost::clr_w_a + cost::rts);
    return;
  }

  if (take_flag_2(0x20) && lost_ship<V>(true)) {
    charge(cost::rts);
    return;
  }
  if (take_flag_2(0x40)) lost_ship<V>(false);
  charge(cost::rts);
}
KV_US(run_credits_and_start);
KV_JP(run_credits_and_start);

template <int V>
void mark_task_group(u16 index, bool skip) {
  const u32 further = program_tables<V>().rom_000440.word(4u * index) & 0xFF;
  charge(cost::move_w_dr);
  for (u32 k = 0; k <= further; k++) {
    const RamByte status_high = high_byte(task_status.of(task_slot_address(index + k)));
    wr(status_high, static_cast<u8>(skip ? rd(status_high) | 0x40 : rd(status_high) & ~0x40));
    charge(cost::bset_a + cost::dbra(k, further + 1));
  }
  charge(cost::rts);
}
KV_US(mark_task_group);
KV_JP(mark_task_group);

template <int V>
void suspend_task_group(u16 index) {
  mark_task_group<V>(index, true);
}
KV_US(suspend_task_group);
KV_JP(suspend_task_group);

ButtonRegisters track_button_presses() {
  u8 now = 0;
  for (u32 p = 0; p < 2; p++) {
    const RamWord edges = p == 0 ? p1_button_edges : p2_button_edges;
    now = rd(low_byte(p == 0 ? p1_inputs : p2_inputs));
    const u8 before = static_cast<u8>(rd(edges) >> 8);
    wr(edges, static_cast<u16>(now << 8 | (now & ~before & 0xFF)));
    charge(cost::move_w_ar * 2 + cost::alu_w_rr * 3 + cost::move_w_ra);
  }
  charge(cost::rts);
  return ButtonRegisters{now, low_byte(p1_inputs).address};
}
