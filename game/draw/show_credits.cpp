// The credit display's set-up at the raised place (the demonstration's and the
// waiting sides'): the caption, then the count.
#include "game/draw/draw.h"
#include "game/draw/draw_least_palsound.h"
#include "game/startup/startup.h"

void show_credits_right() {
  wr(credits_shown, u16{1});
  charge(cost::move_w_ma);
  // Two runs of nine cells: codes 0x29A-0x2A2 over 0x2A3-0x2AB.
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a);
  put_tile_block(0xC100029Au, 1, 8, 0x400910);
  draw_credits_p2();
  charge(cost::rts);
}
