// The play field's state wiped in one call: the play tasks ended and the
// object pools and play words cleared.
#include "game/draw/draw.h"
#include "game/startup/startup.h"

void clear_play_objects() {
  charge(cost::moveq + cost::bsr);
  end_task(1);
  // While the stage clear sequence runs the ships' tasks go on and the
  // game-mode task ends with the others.
  const bool stage_clear = (rd(game_mode_flags) & stage_clear_active) != 0;
  charge(cost::btst_a + cost::moveq * 2);
  const u16 first = stage_clear ? 4 : 2;
  const u16 last = stage_clear ? 60 : 59;
  for (u16 task = first; task <= last; task++) {
    charge(cost::bsr);
    end_task(task);
    charge(cost::addq_w_r + cost::dbra(task - first, last - first + 1u));
  }
  charge(cost::lea_a + cost::move_w_mr);
  for (u32 a = play_object_ram.address; a < play_object_ram.end(); a += 2) {
    ram_write16(a, 0);
    charge(cost::clr_w_i + cost::dbra((a - play_object_ram.address) / 2, play_object_ram.bytes / 2));
  }
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~stage_clear_active));
  charge(cost::bset_a + cost::rts);
}
