// The shared continue countdown while nobody flies, the game over that ends
// it, the return to the attract cycle, and the game-over sequence that both
// play in a frame loop of their own.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 count_end = 1200;
constexpr u16 frames_a_digit = 120;
constexpr u16 skip_from = 240;

// The game-over sequence's step tables, a word a step (A and B step by 2).
constexpr u32 banner_steps = 0x034B08;      // 0: the banner shows this frame
constexpr u32 digit_steps = 0x034B4C;       // 0: the big 0 shows this frame
constexpr u32 path_a_durations = 0x034D4E;  // frames less one; negative ends
constexpr u32 path_b_durations = 0x034E0C;
constexpr u32 path_a_places = 0x034EC6;     // x, y words a step
constexpr u32 path_b_places = 0x035042;
constexpr u16 fade_out_duration = 0x00C0;
// draw_banner_letters finds its words at +14 and +16 of the record.
constexpr u32 game_over_banner = game_over_banner_index.address - 14;


bool showing_countdown_pictures() {
  charge(cost::btst_a * 2 + cost::alu_w_mr + cost::bcc_taken * 3);
  return (rd(game_mode_flags_2) & no_continue_this_time) == 0 && (rd(game_mode_flags) & stage_change_running) == 0 &&
         rd(stage) != 4;
}

template <int V>
void path_sprite(u16 code, u32 places, u16 step) {
  const u32 at = rom_address<V>(places) + 2u * step;
  emit_sprite_words(0x1230, code, static_cast<u16>(rom_read16(at) - 0x0400), static_cast<u16>(rom_read16(at + 2) - 0x0A00),
                    0x0205);
  charge(cost::lea_a + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::move_w_mr * 3 + cost::bsr);
}

// One step timer: true when the step just loaded ends the sequence.
template <int V>
bool step_timer(RamWord timer, u16& step, u32 durations, bool with_fade) {
  const u16 v = rd(timer);
  wr(timer, static_cast<u16>(v - 1));
  charge(cost::move_w_ar + cost::addq_w_a + cost::tst_w_r + cost::bcc_taken);
  if (v != 0) return false;
  const u16 d = rom_read16(rom_address<V>(durations) + step);
  wr(timer, d);
  charge(cost::lea_a + cost::move_w_dr + cost::move_w_ra + cost::bcc_taken);
  if ((d & 0x8000) != 0) return true;
  if (with_fade) {
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (d == fade_out_duration) {
      charge(cost::lea_a + cost::bsr);
      start_palette_fade_out(rom_address<V>(stage_range_table));
    }
  }
  step = static_cast<u16>(step + 2);
  charge(cost::addq_w_r);
  return false;
}

template <int V>
void game_over(u32 slot) {
  wr(task_status, slot, u16{0});
  charge(cost::clr_w_i + cost::bsr);
  note_p1_best_result(slot);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(p1_ship_lost) != 0) {
    wr(player_flags, static_cast<u16>(rd(player_flags) | p1_result_due));
    charge(cost::bset_a);
  }
  charge(cost::bsr);
  note_p2_best_result(slot);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(p2_ship_lost) != 0) {
    wr(player_flags, static_cast<u16>(rd(player_flags) | p2_result_due));
    charge(cost::bset_a);
  }
  wr(name_entry_screen_drawn, u16{0});
  charge(cost::clr_w_a + cost::moveq);
  run_game_over_sequence<V>();
  wr(game_over_word_1018a4, u16{0});
  wr(credits_shown, u16{0});
  wr(task_status, slot, u16{0});
  // The stage change's bit is tested after the sequence, which has cleared
  // it at its end: the play tasks and the play RAM are cleared in any case.
  charge(cost::clr_w_a * 2 + cost::clr_w_i + cost::btst_a + cost::bcc_taken);
  if ((rd(game_mode_flags) & stage_change_running) == 0) clear_play_objects();
  charge(cost::rts);
}

}  // namespace

template <int V>
void run_continue_countdown(u32 slot) {
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(game_mode_flags_2) & no_continue_this_time) != 0) {
    game_over<V>(slot);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(shared_count, slot) == 0) {
    wr(select_setup, slot, u16{0});
    wr(progress_at_countdown, slot, rd(stage_progress));
    charge(cost::clr_w_d + cost::move_w_ar + cost::move_w_rd);
    show_credits_right();
    wr(banner_index, slot, u16{400});
    wr(banner_frames, slot, u16{3});
    wr(next_tick, slot, frames_a_digit);
    charge(cost::move_w_md * 3);
    sound_request<V>(0x4018);
  }
  draw_banner_letters(slot);

  charge(cost::move_w_ar + cost::alu_w_ar + cost::bcc_taken);
  if (rd(credits) != rd(credits_seen)) {
    // A coin: the count starts again at its first digit.
    wr(credits_seen, rd(credits));
    wr(shared_count, slot, u16{0});
    wr(next_tick, slot, frames_a_digit);
    charge(cost::move_w_ma + cost::clr_w_d + cost::move_w_rd);
  }
  const u16 q = rd(shared_count, slot) / frames_a_digit;
  charge(cost::moveq + cost::move_w_dr + cost::divu + cost::move_rr + cost::alu_w_rr * 2);
  draw_countdown_digit(static_cast<u16>(6 * q));

  u16 count = static_cast<u16>(rd(shared_count, slot) + 1);
  wr(shared_count, slot, count);
  // addq.w #1,d16(a0); cmp.w d16; bcs
  charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  if (count >= skip_from) {
    u32 d0 = 0;
    read_p1_controls(d0);
    read_p2_controls(d0);
    charge(cost::btst_a * 2 + cost::bcc_taken);
    if (((rd(low_byte(p1_controls)) | rd(low_byte(p2_controls))) & 0x10) != 0) {
      count = static_cast<u16>(count + frames_a_digit);
      wr(shared_count, slot, count);
      charge(cost::alu_w_md);
    }
  }
  // One tick a frame at most: after a skip the ticks catch up frame by frame.
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(next_tick, slot) <= count) {
    wr(next_tick, slot, static_cast<u16>(rd(next_tick, slot) + frames_a_digit));
    charge(cost::alu_w_md);
    sound_request<V>(0x003A);
  }
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (count < count_end) {
    charge(cost::rts);
    return;
  }
  reset_sound_requests();
  clear_text_block_400868();
  game_over<V>(slot);
}
KV_US(run_continue_countdown);
KV_JP(run_continue_countdown);

template <int V>
void end_game_to_attract() {
  run_game_over_sequence<V>();
  wr(game_over_word_1018a4, u16{0});
  wr(credits_shown, u16{0});
  wr(player_flags, return_to_attract);
  charge(cost::clr_w_a * 2 + cost::move_w_ma);
  clear_play_objects();
  wr(objects_frozen, u16{0});
  wr(as<u32>(game_mode_flags), u32{0x00800000});  // attract play, game mode 0
  charge(cost::clr_w_a + cost::move_l_ma);
  // From task 60 itself the slot is still in use and the task simply goes on.
  start_task_without_params(60);
  charge(cost::rts);
}
KV_US(end_game_to_attract);
KV_JP(end_game_to_attract);

template <int V>
void run_game_over_sequence() {
  copy_palette_rows_now(0x240, 0, base_palette, palette_image.address);
  clear_palette_rows(0x680300, 0x67, palette_image.at(0x300));
  reset_sound_requests();
  sound_request<V>(rd(game_over_sound));
  wr(score_display_enabled, u16{0});
  wr(as<u32>(game_over_banner_index), u32{0x01900003});  // banner index 400, 3 frames
  wr(as<u32>(game_over_banner_done), u32{0x00000001});    // both done bytes 0, timer A 1
  wr(game_over_timer_b, u16{0x20});
  charge(cost::move_w_ar + cost::clr_w_a + cost::move_l_ma * 2 + cost::move_w_ma + cost::moveq * 2);
  u16 a = 0;
  u16 b = 0;
  for (;;) {
    if (showing_countdown_pictures()) {
      charge(cost::tst_w_a + cost::bcc_taken);
      if (rd(game_over_banner_done) == 0) {
        charge(cost::lea_a + cost::tst_w_r + cost::bcc_taken);
        if (rom_read16(rom_address<V>(banner_steps) + a) == 0) {
          charge(cost::lea_a + cost::bsr);
          draw_banner_letters(game_over_banner);
        } else {
          wr(game_over_banner_done, u8{1});
          charge(cost::move_w_ma);
        }
      }
      charge(cost::tst_w_a + cost::bcc_taken);
      if (rd(game_over_digit_done) == 0) {
        charge(cost::lea_a + cost::tst_w_r + cost::bcc_taken);
        if (rom_read16(rom_address<V>(digit_steps) + a) == 0) {
          charge(cost::moveq + cost::bsr);
          draw_countdown_digit(0x36);
        } else {
          wr(game_over_digit_done, u8{1});
          charge(cost::move_w_ma);
        }
      }
    }
    path_sprite<V>(0x331B, path_a_places, a);
    path_sprite<V>(0x3325, path_b_places, b);
    reset_draw_lists();
    delay_400();
    wait_for_vblank<V>();
    run_palette_fade<V>();
    if (step_timer<V>(game_over_timer_a, a, path_a_durations, true)) break;
    if (step_timer<V>(game_over_timer_b, b, path_b_durations, false)) break;
    charge(cost::bra);
  }
  reset_draw_lists();
  delay_400();
  wait_for_vblank<V>();
  clear_screen();
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~stage_change_running));
  charge(cost::bset_a);
  clear_credits_right();
  charge(cost::rts);
}
KV_US(run_game_over_sequence);
KV_JP(run_game_over_sequence);  // game_over_sequence_jp

void delay_400() {
  constexpr u32 passes = 400;
  charge(cost::move_w_mr);  // move.w #passes - 1: beyond a moveq's byte
  for (u32 k = 0; k < passes; k++) charge(cost::dbra(k, passes));
  charge(cost::rts);
}
