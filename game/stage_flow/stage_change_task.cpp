// Task 58: the end of a loop. After the first loop the loop-end sequence on the
// stage change screen and the start of the second loop; after the second the
// final sequence over a scrolling background, and the end of the game.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u16 loop_end_frames = 1680;
// Above the stretches that moved: the same address in both programs.
constexpr u32 final_background_stream = 0x6C2E8;
constexpr Field<u32> background_stream{4};  // the StripRecord at slot +2 has its stream here

template <int V>
void set_up(u32 slot) {
  wr(stage_start_hold, u16{1});
  wr(score_display_enabled, u16{0});
  charge(cost::move_w_ma + cost::clr_w_a + cost::bsr * 2);
  clear_screen();
  wait_for_vblank<V>();
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (rd(loop) == 2) {
    for (u32 k = 0; k < curtain_records.count; k++) {
      wr(curtain_flags, curtain_records.at(k), u16{0});
      charge(cost::clr_w_i + cost::lea_d + cost::dbra(k, curtain_records.count));
    }
    wr(background_stream, slot, final_background_stream);
    charge(cost::move_l_md);
    for (u32 k = 0; k < 64; k++) {
      charge(cost::lea_a + cost::lea_d + cost::bsr + cost::dbra(k, 64));
      draw_background_strip(vram_layer0, slot + 2);
    }
  }
  charge(cost::bsr * 2 + cost::lea_a);
  clear_all_palettes<V>();
  start_palette_fade_in(rom_address<V>(stage_change_fade_in));
  reset_sequence_state(slot);
  // The US task sizes the first text page itself; the Japanese frame routine
  // does it for every caller.
  if constexpr (V == version_us) {
    wr(sequence_page_lines, slot, static_cast<u16>(rd(loop) == 1 ? 1 : 2));
    charge(cost::move_w_md + cost::alu_w_ar + cost::bcc_taken + cost::bsr);
  } else {
    charge(cost::bsr);
  }
  draw_stage_change_frame<V>(slot);
}

// The second loop starts: the play words reset and the play tasks restarted.
template <int V>
void start_second_loop(u32 slot) {
  wr(stage, u16{0});
  wr(ships_entry_pending, u16{1});
  constexpr u32 lasers[] = {p1_laser, p2_laser};
  for (u32 laser : lasers) {
    wr(laser_flags, laser, static_cast<u8>(rd(laser_flags, laser) & 0x80));
    wr(laser_state, laser, u8{0});
    charge(cost::alu_w_ra + cost::clr_w_a);
  }
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~stage_change_running));
  charge(cost::clr_w_a + cost::move_w_ma + cost::bset_a + cost::bsr * 3);
  clear_screen();
  clear_all_palettes<V>();
  start_palette_fade_18<V>();
  wr(curtain_control, static_cast<u16>(rd(curtain_control) | curtain_send_off));
  wr(curtain_count, u16{107});
  wr(task_status, slot, u16{0});
  wr(bullets_off, u16{0x80});
  wr(large_enemy_count, u16{0});
  wr(side_scroll_request, u16{0});
  wr(stage_clear_flag, u16{1});
  charge(cost::bset_a + cost::move_w_ma * 3 + cost::clr_w_i + cost::clr_w_a * 2);
  start_task_without_params(55);
  start_task_without_params(57);
  Flags flags;
  charge(cost::moveq * 2 + cost::bsr * 3 + cost::alu_w_rr + cost::bcc_taken);
  if (ships_in_play(flags) != 3) start_task_without_params(60);
  charge(cost::moveq + cost::bsr);
  start_task_without_params(1);
}

struct EndingPlayer {
  u32 ship;
  u16 ranking_bit;
  u32 (*note_best)(u32);
  u16 task;
  u16 game_over;
};
constexpr EndingPlayer ending_players[2] = {
    {p1_ship, 0x0002, &note_p1_best_result, 2, 0x4019},
    {p2_ship, 0x0004, &note_p2_best_result, 3, 0x501B},
};

// The game ends after the final sequence: the results due for the ranking,
// the ships and their tasks gone, the play objects cleared.
void end_game(u32 slot) {
  wr(name_entry_screen_drawn, u16{0});
  charge(cost::clr_w_a);
  for (const EndingPlayer& p : ending_players) {
    charge(cost::btst_a + cost::bcc_taken);
    if ((rd(ship_flags, p.ship) & ship_in_play) == 0) continue;
    clear_ship_record(p.ship);
    wr(player_flags, static_cast<u16>(rd(player_flags) | p.ranking_bit));
    // lea of the record; the two calls; bset; cmpa.l of the record given back;
    // bne
    charge(cost::lea_a + cost::bsr * 2 + cost::bset_a + cost::cmp_l_rr + cost::bcc_taken);
    if (p.note_best(slot) == p.ship) {
      wr(result_loop_mark, p.ship, u16{0xFE});
      // move.w # to d16 of the record
      charge(cost::move_w_md);
    }
    charge(cost::moveq + cost::bsr + cost::move_w_ma);
    end_task(p.task);
    wr(game_over_sound, p.game_over);
  }
  charge(cost::bsr);
  clear_screen();
  wr(stage_start_hold, u16{1});
  wr(score_display_enabled, u16{0});
  wr(task_status, slot, u16{0});
  charge(cost::move_w_ma + cost::clr_w_a + cost::clr_w_i + cost::bsr);
  clear_play_objects();
}

}  // namespace

void clear_ship_record(u32 record) {
  for (u32 k = 0; k < 16; k++) {
    ram_write32(record + 4 * k, 0);
    // clr.l (a0)+; dbra
    charge(cost::clr_l_i + cost::dbra(k, 16));
  }
  charge(cost::rts);
}

void reset_sequence_state(u32 slot) {
  for (u32 k = 0; k < 12; k++) {
    ram_write32(sequence_step.of(slot).address + 4 * k, 0);
    // clr.l (a0)+; dbra
    charge(cost::clr_l_i + cost::dbra(k, 12));
  }
  charge(cost::rts);
}

template <int V>
void stage_change_task(u32 slot) {
  const u8 flags = rd(game_mode_flags);
  wr(game_mode_flags, static_cast<u8>(flags | stage_change_running));
  charge(cost::bset_a + cost::bcc_taken);
  if ((flags & stage_change_running) == 0) {
    set_up<V>(slot);
    charge(cost::rts);
    return;
  }
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (rd(loop) == 1) {
    charge(cost::bsr);
    run_loop_end_sequence<V>(slot);
    const u16 counter = static_cast<u16>(rd(sequence_counter, slot) + 1);
    wr(sequence_counter, slot, counter);
    // addq.w #1,d16(a0); the count's compare
    charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
    if (counter == loop_end_frames) start_second_loop<V>(slot);
    charge(cost::rts);
    return;
  }
  // move.w #, moveq, bsr; addq.w #1,d16(a0) of the counter; bsr
  charge(cost::move_w_mr + cost::moveq + cost::bsr * 2 + cost::addq_w_d);
  add_to_scroll_step(0x200, 0);
  wr(sequence_counter, slot, static_cast<u16>(rd(sequence_counter, slot) + 1));
  if (run_stage_change_sequence<V>(slot).c) end_game(slot);
  charge(cost::rts);
}
KV_US(stage_change_task);
KV_JP(stage_change_task);
