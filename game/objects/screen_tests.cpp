// Game program (US): the screen and fire-zone tests on a body entry. Each
// bound is one 16-bit addition on the unsigned circle and one compare.
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

// Outside when (value + shift) mod 0x10000 is at or above the limit.
bool beyond(u16 value, u16 shift, u16 limit) {
  charge(cost::alu_w_mr * 2 + cost::bcc_taken);
  return static_cast<u16>(value + shift) >= limit;
}

// The entry's y as seen on the screen.
u16 screen_y(u32 body) {
  charge(cost::move_w_ar + cost::alu_w_dr);
  return static_cast<u16>(rd(scroll_base) + rd(body_y, body));
}

bool frozen() {
  charge(cost::tst_w_a + cost::bcc_taken);
  return rd(objects_frozen) != 0;
}

// y from 8 to 240 pixels inclusive.
bool y_outside_play(u32 body) {
  charge(cost::move_w_dr);
  return beyond(rd(body_y, body), 0xFE00, 0x3A01);
}

Flags answer(bool outside) {
  charge(cost::rts);
  return Flags{.c = outside};
}

}  // namespace

u16 fire_zone_word(u32 body) { return static_cast<u16>(rd(body_x, body) - 0x5000); }

FireZone is_outside_fire_zone(u32 body) {
  if (frozen() || y_outside_play(body)) return FireZone{.word = fire_zone_word(body), .flags = answer(true)};
  charge(cost::bra);
  return is_outside_fire_zone_x(body);
}

FireZone is_outside_fire_zone_x(u32 body) {
  charge(cost::move_w_dr);
  const bool outside = beyond(rd(body_x, body), 0xE400, 0x3400);
  return FireZone{.word = fire_zone_word(body), .flags = answer(outside)};
}

Flags is_off_screen_exact(u32 body) {
  if (frozen() || y_outside_play(body)) return answer(true);
  charge(cost::move_w_dr);
  return answer(beyond(rd(body_x, body), 0, 0x5000));
}

Flags is_off_screen_near(u32 body) {
  charge(cost::move_w_dr);
  if (beyond(rd(body_x, body), 0, 0x5C00)) return answer(true);
  return answer(beyond(screen_y(body), 0x1E00, 0x7800));
}

Flags is_off_screen_scrolled_wide(u32 body) {
  charge(cost::move_w_dr);
  if (beyond(rd(body_x, body), 0x1E00, 0x8C00)) return answer(true);
  return answer(beyond(screen_y(body), 0x2E00, 0x9800));
}

Flags is_off_screen_scrolled_tall(u32 body) {
  charge(cost::move_w_dr);
  if (beyond(rd(body_x, body), 0x0800, 0x7C00)) return answer(true);
  return answer(beyond(screen_y(body), 0x2E00, 0x9800));
}
