// The end of a game without a continue, in its least form: the attract cycle
// starts at once. The game-over sequence that plays first comes with the
// game-mode task.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

template <int V>
void end_game_to_attract() {
  wr(score_display_enabled, u16{0});
  wr(player_flags, u16{0x0008});
  charge(cost::clr_w_a + cost::move_w_ma + cost::bsr);
  clear_play_objects();
  wr(objects_frozen, u16{0});
  wr(credits_shown, u16{0});
  wr(as<u32>(game_mode_flags), u32{0x00800000});
  charge(cost::clr_w_a * 2 + cost::move_l_ma + cost::moveq + cost::bsr);
  start_task_without_params(60);
  charge(cost::rts);
}
KV_US(end_game_to_attract);
