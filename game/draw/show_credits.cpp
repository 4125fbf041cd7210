// The credit display outside play: the caption and the count at the lower
// place (the attract screens) or two lines higher (the demonstration and the
// waiting sides), and the price while a start costs two credits. Nothing here
// erases the other place.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 caption_lower = 0x400908;
constexpr u32 count_lower = 0x401308;  // the digit; the slash and the price one and two rows on
constexpr u32 raised = 8;              // two columns: two character lines higher

// A tall character: two runs of one cell, the code at the place and code + 1
// one column lower.
void credit_pair(u32 tile, u32 address) {
  charge(cost::moveq * 2 + cost::bsr);
  put_tile_block(0xC1000000u | tile, 1, 0, address);
}

void draw_credits_at(u32 first) {
  charge(cost::move_w_ar + cost::alu_w_rr * 2);
  credit_pair(static_cast<u16>(0x23A + 2u * rd(credits)), first);
  charge(cost::btst_a);
  if ((rd(game_options) & continue_cost) != 0) {
    charge(cost::bcc_not_taken);
    credit_pair(0x238, first + 0x100);
    charge(cost::alu_w_mr);
    credit_pair(rd(game_mode) == 8 ? 0x23C : 0x23E, first + 0x200);
  } else {
    charge(cost::bcc_taken);
  }
  charge(cost::rts);
}

void show_credits_at(u32 caption, void (*draw_count)()) {
  wr(credits_shown, u16{1});
  charge(cost::move_w_ma);
  // Two runs of nine cells: codes 0x29A-0x2A2 over 0x2A3-0x2AB.
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a);
  put_tile_block(0xC100029Au, 1, 8, caption);
  charge(cost::bsr);
  draw_count();
  charge(cost::rts);
}

}  // namespace

void draw_credits_p1() { draw_credits_at(count_lower); }
void draw_credits_p2() { draw_credits_at(count_lower + raised); }
void show_credits_left() { show_credits_at(caption_lower, &draw_credits_p1); }
void show_credits_right() { show_credits_at(caption_lower + raised, &draw_credits_p2); }
