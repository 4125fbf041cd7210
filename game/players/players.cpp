// Least forms of the ships' and shots' tasks and the ship hit test.
#include "game/players/players.h"
#include "game/startup/least_forms.h"

KV_LEAST_TASK(p1_ship_task)
KV_LEAST_TASK(p2_ship_task)
KV_LEAST_TASK(items_and_bullets_task)

template <int V>
void ship_hit_test(u32) {
  charge(cost::rts);
}
KV_US(ship_hit_test);
