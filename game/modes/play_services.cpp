// A small service of the players' sides and the ship select: the lives a
// player starts with.
#include "game/modes/modes.h"
#include "game/startup/startup.h"

template <int V>
u16 starting_lives() {
  const u16 offset = static_cast<u16>((rd(difficulty) & 0x30) >> 3);
  // move.w; andi.w #$30; lsr.w #3; lea; the table's word; rts
  charge(cost::move_w_ar + cost::alu_w_mr + cost::shift_w_by(3) + cost::lea_a + cost::move_w_dr + cost::rts);
  return program_tables<V>().rom_033F54.word(offset / 2u);
}
KV_US(starting_lives);
KV_JP(starting_lives);
