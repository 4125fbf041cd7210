// Drawing services of the credit display and the continue offer: the credit
// digit in its full form.
#include "game/draw/draw_least_palsound.h"

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// Two runs of one cell: the tile over the next, one line lower.
void credit_pair(u32 tile, u32 address) { put_tile_block(0xC1000000u | tile, 1, 0, address); }

void draw_credits_at(u32 first) {
  credit_pair(0x23A + 2u * rd(credits), first);
  charge(cost::alu_w_ar, 2);
  if ((rd(game_options) & 0x0001) != 0) {
    charge(cost::btst_a);
    credit_pair(0x238, first + 0x100);
    charge(cost::alu_w_mr);
    credit_pair(rd(game_mode) == 8 ? 0x23C : 0x23E, first + 0x200);
  }
  charge(cost::rts);
}

}  // namespace

void draw_credits_p1() { draw_credits_at(0x401308); }
void draw_credits_p2() { draw_credits_at(0x401310); }
