// The credit display's set-up: the caption, then the count, at the lower place
// (the attract screens') or the raised place (the demonstration's and the
// waiting sides').
#include "game/draw/draw.h"
#include "game/draw/draw_least_palsound.h"
#include "game/startup/startup.h"

namespace {

// Two runs of nine cells: codes 0x29A-0x2A2 over 0x2A3-0x2AB.
void show_credits_caption(u32 first) {
  wr(credits_shown, u16{1});
  charge(cost::move_w_ma);
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a);
  put_tile_block(0xC100029Au, 1, 8, first);
}

}  // namespace

void show_credits_left() {
  show_credits_caption(0x400908);
  draw_credits_p1();
  charge(cost::rts);
}

void show_credits_right() {
  show_credits_caption(0x400910);
  draw_credits_p2();
  charge(cost::rts);
}
