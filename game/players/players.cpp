// Least forms of the ships' and shots' tasks, the ship hit test and the item
// popups, and the distance measure.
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

u16 approx_distance(u16 x, u16 y, u32 record) {
  // The record's position words at +6 and +8, as a ship's.
  const u16 rx = rd(ship_x, record);
  const u16 ry = rd(ship_y, record);
  const u16 dx = absolute_difference(rx, x);
  const u16 dy = absolute_difference(ry, y);
  charge(cost::move_w_dr * 2 + (cost::alu_w_rr + cost::bcc_taken) * 2 + cost::alu_w_rr + cost::bcc_taken);
  const u16 larger = dx >= dy ? dx : dy;
  const u16 smaller = dx >= dy ? dy : dx;
  charge(cost::shift_w + cost::alu_w_rr + cost::rts);
  return static_cast<u16>(larger + (smaller >> 1));
}
