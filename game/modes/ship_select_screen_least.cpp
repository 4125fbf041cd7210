// The ship select screen in its least working form: the selection ends on its
// first frame with the ship types as they are, its records cleared.
#include "game/modes/modes.h"

template <int V>
bool ship_select_screen(u32 slot) {
  for (u32 a = select_entries.address; a < select_entries.end(); a += 4) {
    ram_write32(a, 0);
    charge(cost::move_l_ri + cost::dbra_loop);
  }
  wr(select_setup, slot, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::rts);
  return true;
}
KV_US(ship_select_screen);
