// Least forms of the ships' and shots' tasks, the ship hit test and the item
// popups.
#include "game/players/players.h"

#include "game/draw/draw.h"
#include "game/startup/least_forms.h"

KV_LEAST_TASK(p1_ship_task)
KV_LEAST_TASK(p2_ship_task)

// Its items come after the draw task's list walks: from here on they and the
// ground sprites are emitted at once.
template <int V>
void items_and_bullets_task(u32) {
  wr(draw_lists_done, u16{1});
  charge(cost::move_w_ma + cost::rts);
}
KV_US(items_and_bullets_task);

template <int V>
void ship_hit_test(u32) {
  charge(cost::rts);
}
KV_US(ship_hit_test);

template <int V>
void draw_item(u32) {
  charge(cost::rts);
}
KV_US(draw_item);
