// Game program (US): the target ship of an object with its fall-back, aiming
// and turning, the alternating target, and the distances to the ships.
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// Chooses between the two ships for an object or bullet and works out directions and distances
// from the choice. A stored target word names the preferred ship; pick_targetable_ship falls back
// to the other one and sets the carry if neither qualifies, still returning the preferred record.
// Some callers stop on that carry, while the direction routines for objects aim at the returned
// record regardless. The pick_target routines write the stored word by a weaker test, which asks
// only whether a ship is in play.
constexpr u32 target_range_table = 0x007A4C;  // a word a stage, 0-4

// A ship must be in play and not down. The in_play test below ignores ship_down, so a downed ship
// can pass it and fail this one.
bool targetable(u32 ship) {
  const u16 flags = rd(ship_flags, ship);
  charge(cost::btst_i + cost::bcc_taken + cost::tst_w_i + cost::bcc_taken);
  return (flags & ship_down) == 0 && (flags & ship_in_play) != 0;
}

bool in_play(u32 ship) {
  charge(cost::tst_w_i + cost::bcc_taken);
  return (rd(ship_flags, ship) & ship_in_play) != 0;
}

void set_target(u32 slot, u8 player) {
  wr(object_target, slot, player);
  charge(cost::move_w_rd + cost::rts);
}

}  // namespace

// The fall-back is not stored anywhere: the next call tries the preferred ship first again, so an
// object returns to it once it is targetable.
TargetShips pick_targetable_ship(u32 preferred, u32 other) {
  if (targetable(preferred)) {
    charge(cost::rts);
    return TargetShips{.target = preferred, .other = other, .flags = {}};
  }
  if (targetable(other)) {
    charge(cost::exg + cost::rts);  // exg of the two records
    return TargetShips{.target = other, .other = preferred, .flags = {}};
  }
  charge(cost::ori_ccr + cost::rts);  // ori #1,ccr
  return TargetShips{.target = preferred, .other = other, .flags = Flags{.c = true}};
}

// A nonzero target word means the second ship, whatever its value.
TargetShips get_target_ship(u32 slot) {
  const bool p2 = rd(object_target, slot) != 0;
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a * 2);
  return p2 ? pick_targetable_ship(p2_ship, p1_ship) : pick_targetable_ship(p1_ship, p2_ship);
}

// A ship that is down or out of play adds no bit, so the result is 0 when neither can be targeted.
u8 live_ship_hit_bits() {
  u8 bits = 0;
  charge(cost::moveq);
  if (targetable(p1_ship)) {
    bits |= hit_bits_p1;
    charge(cost::alu_w_mr);
  }
  if (targetable(p2_ship)) {
    bits |= hit_bits_p2;
    charge(cost::alu_w_mr);
  }
  charge(cost::rts);
  return bits;
}

// The carry of get_target_ship is not tested: with no targetable ship the direction is still taken
// to the preferred ship's position. The direction is the low word of the aim's y1.
template <int V>
u16 direction_to_target_entry(u32 slot, u32 body) {
  const TargetShips ships = get_target_ship(slot);
  charge(cost::bsr + cost::jsr_a);
  const Aim aim = direction_to_entry<V>(body, ships.target);
  charge(cost::rts);
  return static_cast<u16>(aim.y1);
}
KV_US(direction_to_target_entry);
KV_JP(direction_to_target_entry);

// Writes the new direction at once, whereas aim_body_at_target passes it through
// turn_toward_target.
template <int V>
void aim_direction_at_target(u32 slot, u32 body) {
  const u16 direction = direction_to_target_entry<V>(slot, body);
  wr(body_direction, body, static_cast<u8>(direction));
  charge(cost::bsr + cost::move_w_rd + cost::rts);
}
KV_US(aim_direction_at_target);
KV_JP(aim_direction_at_target);

template <int V>
void aim_body_at_target(u32 slot, u32 body) {
  const u16 direction = direction_to_target_entry<V>(slot, body);
  charge(cost::bsr + cost::bra);
  turn_toward_target(body, direction);
}
KV_US(aim_body_at_target);
KV_JP(aim_body_at_target);

// The stored direction is a byte, so the result is cut to eight bits both in the body and in the
// return value.
u8 turn_toward_target(u32 body, u32 target_direction) {
  u32 direction = rd(body_direction, body);
  charge(cost::move_w_dr + cost::bsr);
  turn_toward_direction(direction, target_direction);
  wr(body_direction, body, static_cast<u8>(direction));
  charge(cost::move_w_rd + cost::rts);
  return static_cast<u8>(direction);
}

template <int V>
ShipAim direction_to_target_ship(u16 x, u16 y, u32 slot) {
  const TargetShips ships = get_target_ship(slot);
  // The position is read once, so the coordinates returned are the same ones the direction was
  // computed from.
  const u16 ship_x_word = rd(ship_x, ships.target);
  const u16 ship_y_word = rd(ship_y, ships.target);
  charge(cost::bsr + cost::move_w_dr * 2 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(x, y, ship_x_word, ship_y_word);
  charge(cost::rts);
  return ShipAim{.direction = static_cast<u16>(aim.y1), .ship_x = ship_x_word, .ship_y = ship_y_word};
}
KV_US(direction_to_target_ship);
KV_JP(direction_to_target_ship);

template <int V>
BulletAim aim_bullet_at_target(u32 bullet) {
  const bool p2 = rd(bullet_target, bullet) != 0;
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a * 2 + cost::bsr);
  const TargetShips ships = p2 ? pick_targetable_ship(p2_ship, p1_ship) : pick_targetable_ship(p1_ship, p2_ship);
  charge(cost::bcc_taken);
  // Direction 0 is only a filler here and could also be a real direction, so callers must go by
  // the carry.
  if (ships.flags.c) {
    charge(cost::rts);
    return BulletAim{.direction = 0, .flags = Flags{.c = true}};
  }
  const Aim aim = direction_to_entry<V>(bullet, ships.target);
  charge(cost::jsr_a + cost::rts);
  return BulletAim{.direction = static_cast<u16>(aim.y1), .flags = {}};
}
KV_US(aim_bullet_at_target);
KV_JP(aim_bullet_at_target);

template <int V>
SectorComparison compare_target_sector(u32 slot, u32 body) {
  // Rounds the direction to the nearest multiple of 4 on a circle of 64. For example, 13 gives 12,
  // 14 gives 16, and 63 wraps to 0.
  const u16 own = static_cast<u16>((((rd(body_direction, body) + 2) >> 2) & 15) * 4);
  charge(cost::move_w_dr + cost::addq_w_r + cost::shift_w_by(2) * 2 + cost::alu_w_mr);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::bsr + cost::move_w_dr * 4 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, ships.target),
                                              rd(ship_y, ships.target));
  // Adding 2 and masking does the same rounding in one step: 14 gives 16 and 62 gives 0, so both
  // values can be compared directly.
  const u16 target = static_cast<u16>((aim.y1 + 2) & 0x3C);
  const u16 difference = static_cast<u16>(target - own);
  charge(cost::addq_w_r + cost::alu_w_mr + cost::alu_w_rr + cost::bcc_taken);
  SectorComparison result{.target_sector = target, .own_sector = own, .flags = {}};
  // Carry means the sectors differ. The n flag is the sign of the plain difference, not the
  // shorter way round: target 0 with own 60 gives -60 and sets it.
  if (difference != 0) result.flags = Flags{.c = true, .n = (difference & 0x8000) != 0};
  charge(cost::rts);
  return result;
}
KV_US(compare_target_sector);
KV_JP(compare_target_sector);

// The second ship is chosen without a test of its own, so with neither in play the target is 1;
// the next routine gives 0 in that case.
void pick_target_p1_first(u32 slot) { set_target(slot, in_play(p1_ship) ? 0 : 1); }

void pick_target_p2_first(u32 slot) { set_target(slot, in_play(p2_ship) ? 1 : 0); }

void pick_target_alternating(u32 slot) {
  charge(cost::btst_a + cost::bcc_taken + cost::bra);
  // Bit 7 swaps the preference: low count bytes 0 to 127 try the first ship first, 128 to 255 the
  // second.
  if ((rd(frame_count) & 0x80) != 0)
    pick_target_p2_first(slot);
  else
    pick_target_p1_first(slot);
}

u16 ship_distance(u32 ship, u32 body) {
  if (!in_play(ship)) {
    charge(cost::move_w_ir + cost::rts);
    // The large value makes a ship out of play lose the comparison in nearest_ship.
    return 0x7FFF;
  }
  charge(cost::move_w_dr * 2 + cost::jmp_a);
  return approx_distance(rd(ship_x, ship), rd(ship_y, ship), body).distance;
}

// The first ship's distance is returned too, so a caller can tell whether it was the nearest. With
// neither in play both are 0x7FFF.
NearestShip nearest_ship(u32 body) {
  const u16 d1 = ship_distance(p1_ship, body);
  charge(cost::lea_a + cost::bsr + cost::move_rr);
  const u16 d2 = ship_distance(p2_ship, body);
  charge(cost::lea_a + cost::bsr + cost::alu_w_rr + cost::bcc_taken + cost::rts);
  return NearestShip{.distance = d1 < d2 ? d1 : d2, .p1_distance = d1};
}

Flags is_target_in_range(u16 limit, u32 slot, u32 body, u16& distance) {
  const TargetShips ships = get_target_ship(slot);
  charge(cost::bsr + cost::bcc_taken);
  // Without a targetable ship the distance keeps the value passed in and is compared as it stands,
  // so callers must set it beforehand. Otherwise it becomes the distance of the nearest ship in
  // play, which need not be the target.
  if (!ships.flags.c) {
    distance = nearest_ship(body).distance;
    charge(cost::bsr);
  }
  charge(cost::alu_w_rr + cost::rts);
  // The comparison is strict and unsigned: a distance equal to the limit is out of range.
  return Flags{.c = distance < limit};
}

StageRange is_target_in_stage_range(u32 slot, u32 body, u16& distance) {
  // add.w of the stage to itself, then a word indexed by it: a stage value
  // outside the table reads the word its index names.
  const u16 index = static_cast<u16>(rd(stage) * 2);
  // Stage 3 gives index 6 and reads the word at 0x007A52.
  const u16 limit = rom_read16(target_range_table + signed_word(index));
  charge(cost::move_w_ar + cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::bra);
  return StageRange{.limit = limit, .flags = is_target_in_range(limit, slot, body, distance)};
}

HalfYDistance half_y_distance(u32 ship, u32 body) {
  const u16 ship_y_word = rd(ship_y, ship);
  const u16 d = absolute_difference(rd(body_y, body), ship_y_word);
  charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::bcc_taken + cost::alu_w_rr + cost::shift_w_by(1) + cost::rts);
  // The difference is made absolute before the shift, so the half is never negative: 0x300 apart
  // gives 0x180 in either direction.
  return HalfYDistance{.distance = static_cast<u16>(d >> 1), .ship_y = ship_y_word};
}

ShipAcross nearest_ship_across(u32 body) {
  // Both start at the out-of-play distance, so a ship that is not in play cannot be the nearer,
  // and 0x7FFF is returned when neither plays.
  u16 a = 0x7FFF;
  u16 b = 0x7FFF;
  charge(cost::move_w_mr * 2);
  const bool p1 = in_play(p1_ship);
  if (p1) {
    a = half_y_distance(p1_ship, body).distance;
    charge(cost::lea_a + cost::bsr + cost::move_rr);
  }
  const bool p2 = in_play(p2_ship);
  if (p2) {
    b = half_y_distance(p2_ship, body).distance;
    charge(cost::lea_a + cost::bsr + cost::move_rr);
  }
  charge(cost::lea_a + cost::alu_w_rr + cost::bcc_taken + cost::rts);
  // The record is the second ship only where both play and the first is nearer.
  const u32 ship = p1 && p2 && a < b ? p2_ship : p1_ship;
  return ShipAcross{.distance = a < b ? a : b, .ship = ship};
}
