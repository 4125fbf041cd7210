// The rank: the game's running difficulty, 0-63, worked out afresh on each
// 8-pixel step of the stage (in the Japanese program every running frame of
// the stage task) from the stage's base, the play time, the loop and what the
// players hold; and the two bytes the enemies scale by.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

// A player's part: twice the power word, the bombs, and an eighth of the best
// chain beyond 20.
u16 holdings(u32 ship, u32 chain) {
  u16 s = static_cast<u16>(2 * rd(ship_power, ship) + rd(ship_bombs, ship));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::alu_w_dr);
  const u16 best = rd(best_chain, chain);
  charge(cost::move_w_dr + cost::alu_w_mr);
  if (best >= 20) {
    s = static_cast<u16>(s + (static_cast<u16>(best - 20) >> 3));
    charge(cost::alu_w_mr + cost::alu_w_rr);
    charge_variable(cost::shift_w, 6, 2);
  }
  return s;
}

u8 low(RamWord w) {
  const u8 v = rd(low_byte(w));
  charge(cost::alu_w_ar);
  return v;
}

}  // namespace

template <int V>
void update_rank() {
  Flags flags;
  charge(cost::bsr);
  const u32 ships = ships_in_play(flags);
  u16 s = 0;
  // moveq; btst #0 of the ships
  charge(cost::moveq + cost::btst_mr);
  if ((ships & 1) != 0) s = static_cast<u16>(s + holdings(p1_ship, p1_chain));
  // btst #1
  charge(cost::btst_mr);
  if ((ships & 2) != 0) s = static_cast<u16>(s + holdings(p2_ship, p2_chain));
  charge(cost::alu_w_mr);
  if (ships == 3) {
    s = static_cast<u16>(s >> 1);
    // asr.w #1
    charge(cost::shift_w_by(1));
  }
  const u16 st = rd(stage);
  u8 r = mem_read8(rd(rank_base_table) + signed_word(st));
  charge(cost::move_l_ar + cost::move_w_ar + cost::move_w_dr);
  const u8 t = static_cast<u8>(rd(rank_time_counter) >> 11);
  charge(cost::move_l_ar);
  charge_variable(cost::shift_w, 22, 2);
  u8 a = static_cast<u8>(s + st + rd(loop) * 16);
  charge(cost::alu_w_ar * 2);
  charge_variable(cost::shift_w, 8, 2);
  a = static_cast<u8>(a + rd(p1_lives) + rd(p2_lives));
  charge(cost::alu_w_ar * 2);
  a = static_cast<u8>(a + low(p1_bees) + low(p2_bees));
  a = static_cast<u8>(t + a);
  r = static_cast<u8>(r + a);
  charge(cost::alu_w_rr * 2 + cost::alu_w_mr);
  if (r > 63) {
    r = 63;
    charge(cost::moveq);
  }
  wr(rank, r);
  if constexpr (V == version_jp) {
    // The Japanese program takes both bytes from the rank alone, whatever the
    // difficulty.
    charge(cost::move_w_ra);
    wr(rank_effective, static_cast<u8>(r >> 1));
    charge_variable(cost::shift_w, 2, 2);
    wr(low_byte(bullet_rank), static_cast<u8>(r >> 2));
    // the second lsr.b #1
    charge(cost::move_w_ra * 2 + cost::shift_w_by(1) + cost::rts);
  } else {
    // At the two lower difficulties a quarter of the rank's share.
    charge(cost::move_w_ra + cost::btst_a);
    const bool hard = (rd(difficulty) & 0x0002) != 0;
    const u8 effective = hard ? static_cast<u8>(r >> 1) : static_cast<u8>(r >> 3);
    charge_variable(cost::shift_w, hard ? 2 : 6, 2);  // lsr.b #1 or #3
    wr(rank_effective, effective);
    wr(low_byte(bullet_rank), static_cast<u8>(effective >> 1));
    // lsr.b #1 for the bullets' byte
    charge(cost::move_w_ra * 2 + cost::shift_w_by(1) + cost::rts);
  }
}
KV_US(update_rank);
KV_JP(update_rank);
