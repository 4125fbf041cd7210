// How far a record is from a point, by a cheap octagonal estimate, and the
// direction from a record to a point.
#include "game/players/players.h"

Distance approx_distance(u16 x, u16 y, u32 record) {
  // The record's position words at +6 and +8, as a ship's.
  const u16 dx = absolute_difference(rd(ship_x, record), x);
  const u16 dy = absolute_difference(rd(ship_y, record), y);
  charge(cost::move_w_dr * 2 + (cost::alu_w_rr + cost::bcc_taken) * 2 + cost::alu_w_rr + cost::bcc_taken);
  // On a tie the x difference counts as the larger.
  const u16 larger = dx >= dy ? dx : dy;
  const u16 half = static_cast<u16>((dx >= dy ? dy : dx) >> 1);
  charge(cost::shift_w_by(1) + cost::alu_w_rr + cost::rts);
  return Distance{static_cast<u16>(larger + half), half};
}

template <int V>
Aim direction_to_point(u32 record, u16 x, u16 y) {
  charge(cost::move_w_dr * 2);
  return direction_between_points<V>(rd(ship_x, record), rd(ship_y, record), x, y);
}
KV_US(direction_to_point);
KV_JP(direction_to_point);
