// Game mode 2 in its least form: the ranking screen drawn on the mode's first
// frame, the jitter of layer 0 on every frame. Its timing, background, credit
// display and the fades that end it come with the game-mode task.
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {
constexpr Field<u16> screen_frames{2};  // the game-mode task's frame counter
}  // namespace

template <int V>
void mode_ranking(u32 slot) {
  charge(cost::tst_w_d);
  if (rd(screen_frames, slot) == 0) {
    charge(cost::bcc_not_taken + cost::bsr);
    clear_screen();
    charge(cost::bsr);
    clear_all_palettes<V>();
    wr(stage, u16{0});
    charge(cost::clr_w_a + cost::bsr);
    start_palette_fade_18<V>();
    charge(cost::bsr);
    draw_ranking_screen<V>();
  }
  charge(cost::bsr);
  add_noise_to_layer0();
  wr(screen_frames, slot, static_cast<u16>(rd(screen_frames, slot) + 1));
  charge(cost::addq_w_a + cost::rts);
}
KV_US(mode_ranking);
