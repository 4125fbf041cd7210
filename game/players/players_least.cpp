// Least forms of the players' routines still to be built: the ship overlay,
// the items' kind routines and their popups, and task 57, which so far only
// turns on direct drawing and runs the items.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/least_forms.h"

void draw_ship_overlay(u32, u32, u32) { charge(cost::rts); }

// Its items come after the draw task's list walks: from here on they and the
// ground sprites are emitted at once.
template <int V>
void items_and_bullets_task(u32 slot) {
  wr(draw_lists_done, u16{1});
  charge(cost::move_w_ma + cost::jsr_a);
  run_items<V>(slot);
  charge(cost::rts);
}
KV_US(items_and_bullets_task);

// The kind routines take the item entry's address in the task argument's place.
KV_LEAST_TASK(power_up_item_update)
KV_LEAST_TASK(full_power_item_update)
KV_LEAST_TASK(bomb_item_update)
KV_LEAST_TASK(life_item_update)
KV_LEAST_TASK(draw_item)
