// Task 60: the game-mode state machine. Each frame it runs the routine of the
// mode in game_mode; the demonstration's one-frame preparation is its own.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// Mode 3: the demonstration starts from a clear screen with the credits shown
// at the raised place.
template <int V>
void prepare_demo(u32 slot) {
  wr(screen_frames, slot, u16{0});
  wr(demo_frames, slot, u16{0});
  charge(cost::clr_w_d * 2);
  clear_screen();
  show_credits_right();
  wr(game_mode, u16{mode_demo_play});
  charge(cost::move_w_ma + cost::rts);
}

}  // namespace

template <int V>
const ModeRoutine* game_mode_routines() {
  static constexpr ModeRoutine table[game_mode_count] = {
      &begin_attract<V>,          &title_screen<V>,     &ranking_screen<V>,
      &prepare_demo<V>,           &press_start_screen<V>, &demo_play<V>,
      &run_p1_side<V>,            &run_p2_side<V>,      &run_both_sides<V>,
      &notice_screen<V>,          &run_continue_countdown<V>, &ship_select_mode<V>,
      &attract_animation_screen<V>, &attract_caption_screen<V>, &intro_screen<V>,
      &ending_sequence<V>,        &ending_roll<V>,
  };
  return table;
}
KV_US(game_mode_routines);
KV_JP(game_mode_routines);

void run_game_mode(u32 slot, const ModeRoutine* routines) {
  const u16 offset = static_cast<u16>(rd(game_mode) << 2);
  // move.w; asl.w #2; cmpi.w #64
  charge(cost::move_w_ar + cost::alu_w_mr);
  charge_variable(cost::shift_w, 4, 2);
  if (offset > 64) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  // The mode routine's return is the task's: a jump through the table (lea
  // abs,a1; move.l (a1,d0.w),a1; jmp (a1)).
  charge(cost::bcc_not_taken + cost::lea_a + cost::move_l_xr + cost::jmp_i);
  routines[offset / 4](slot);
}

template <int V>
void game_mode_task(u32 slot) {
  run_game_mode(slot, game_mode_routines<V>());
}
KV_US(game_mode_task);
KV_JP(game_mode_task);
