// The ship re-select of a join or continue in its least working form: the
// choice is made on its first frame and keeps the player's ship type.
#include "game/modes/modes.h"

namespace {

void end_reselect(u32 slot) {
  wr(select_setup, slot, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::rts);
}

}  // namespace

template <int V>
bool reselect_p1_ship(u32 slot) {
  end_reselect(slot);
  return false;
}
KV_US(reselect_p1_ship);

template <int V>
bool reselect_p2_ship(u32 slot) {
  end_reselect(slot);
  return false;
}
KV_US(reselect_p2_ship);
