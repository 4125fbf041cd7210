// Least forms of the ship routine's later steps (shield and hit, dying, exit
// flight, stage-clear return, debug controls, bomb start), of the items and
// bullets task, the ship hit test and the item popups; and the distance
// measure.
#include "game/players/players.h"

#include "game/draw/draw.h"
#include "game/startup/least_forms.h"

// No hit ends a ship yet: play goes on with the movement step.
template <int V>
bool ship_shield_and_hit_test(u32, u32) {
  charge(cost::rts);
  return false;
}
KV_US(ship_shield_and_hit_test);

template <int V>
void ship_dying_step(u32, u32) {
  charge(cost::rts);
}
KV_US(ship_dying_step);

template <int V>
void ship_exit_flight(u32, u32) {
  charge(cost::rts);
}
KV_US(ship_exit_flight);

template <int V>
void ship_stage_clear_return(u32, u32) {
  charge(cost::rts);
}
KV_US(ship_stage_clear_return);

template <int V>
bool ship_debug_controls(u32, u32) {
  charge(cost::rts);
  return false;
}
KV_US(ship_debug_controls);

template <int V>
void ship_bomb_start(u32, u32, u32) {
  charge(cost::rts);
}
KV_US(ship_bomb_start);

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
