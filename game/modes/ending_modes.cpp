// Game modes 15 and 16: the loop-end sequence and the final sequence shown
// outside play on task 60's own slot, each for a fixed number of frames or
// until player 1 presses shot; then the caption screen of the attract cycle.
// Nothing in the program enters mode 15; it is set from outside.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 ending_frames = 1620;
constexpr u16 ending_roll_frames = 3360;
constexpr u8 shot_button = 0x10;

template <int V>
void set_up_ending(u32 slot) {
  clear_screen();
  load_base_palettes();
  charge(cost::bsr * 2);
  clear_all_palettes<V>();
  reset_sound_requests();
  charge(cost::bsr + cost::lea_a + cost::bsr);
  start_palette_fade_in(rom_address<V>(stage_change_fade_in));
  charge(cost::bsr);
  reset_sequence_state(slot);
  charge(cost::bsr);
  draw_stage_change_frame<V>(slot);
}

// The frame counted; at its last frame or player 1's new shot press the mode
// ends, its sounds cut.
bool ending_over(u32 slot, u16 last) {
  const u16 n = static_cast<u16>(rd(screen_frames, slot) + 1);
  wr(screen_frames, slot, n);
  // addq.w #1,d16(a0); move.w; btst #4 of the new presses; bne; cmpi.w; bne
  charge(cost::addq_w_d + cost::move_w_dr + cost::btst_a + cost::bcc_taken + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(low_byte(p1_button_edges)) & shot_button) == 0 && n != last) return false;
  clear_screen();
  wr(screen_frames, slot, u16{0});
  charge(cost::clr_w_d + cost::bsr);
  reset_sound_requests();
  return true;
}

}  // namespace

template <int V>
void ending_sequence(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(screen_frames, slot) == 0) set_up_ending<V>(slot);
  charge(cost::bsr);
  run_loop_end_sequence<V>(slot);
  if (ending_over(slot, ending_frames)) {
    wr(game_mode, u16{mode_ending_roll});
    charge(cost::move_w_ma);
  }
  charge(cost::rts);
}
KV_US(ending_sequence);
KV_JP(ending_sequence);  // mode_ending_jp

template <int V>
void ending_roll(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(screen_frames, slot) == 0) set_up_ending<V>(slot);
  // The closing scene's end is not looked at: the frame count decides.
  charge(cost::bsr);
  run_stage_change_sequence<V>(slot);
  if (ending_over(slot, ending_roll_frames)) {
    wr(game_mode, u16{mode_attract_caption});
    charge(cost::move_w_ma);
  }
  charge(cost::rts);
}
KV_US(ending_roll);
KV_JP(ending_roll);  // mode_ending_roll_jp
