// The bomb going off: the dispatch of a frame to the bomber's routine, by the
// bomb's kind and ship type, and the ending that every plain bomb shares.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

template <int V>
void bomb_dispatch(u32 slot) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(bomb_flags) & bomb_flag_going_off) == 0) {
    charge(cost::rts);
    return;
  }
  // An ending on an earlier frame armed the countdown: the bomb is over now,
  // and its routine does not run again.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(bomb_countdown, slot) != 0) {
    wr(bomb_flags, u16{0});
    charge(cost::clr_w_a + cost::rts);
    return;
  }
  const u16 type = rd(bomb_ship_type);
  charge(cost::lea_a + cost::btst_a + cost::bcc_taken + cost::move_w_ar);
  if ((rd(bomb_flags) & bomb_flag_laser) == 0) {
    charge(cost::alu_w_rr + cost::bcc_taken);
    switch (type) {
      case 0:
        charge(cost::jsr_a);
        bomb_type0_update<V>(slot);
        charge(cost::rts);
        return;
      case 4:
        charge(cost::alu_w_rr + cost::bcc_taken + cost::jsr_a);
        bomb_type1_update<V>(slot);
        charge(cost::rts);
        return;
      case 8:
        charge(cost::alu_w_rr * 2 + cost::bcc_taken + cost::jsr_a);
        bomb_type2_update<V>(slot);
        charge(cost::rts);
        return;
      default:
        // Any other type goes on as the laser bomb does.
        charge(cost::alu_w_rr * 2 + cost::bcc_not_taken * 2);
        break;
    }
  }
  // The laser bomb stands at the bomber's laser point, taken anew each frame.
  const bool player2 = (rd(bomb_flags) & bomb_flag_laser_p2) != 0;
  const u32 laser_position = (player2 ? p2_laser : p1_laser) + draw_position.offset;
  const u32 ship_step = player2 ? p2_ship_step_x.address : p1_ship_step_x.address;
  wr(draw_position, bomb_pool.address, ram_read32(laser_position));
  charge(cost::btst_a + cost::bcc_taken + cost::lea_a * 2 + cost::move_l_ir + cost::move_l_ra + cost::lea_a);
  charge(cost::alu_w_rr + cost::bcc_taken);
  switch (type) {
    case 0:
      charge(cost::jsr_a);
      laser_bomb_type0_update<V>(slot, laser_position, ship_step, bomb_flags.address);
      break;
    case 4:
      charge(cost::alu_w_rr + cost::bcc_taken + cost::jsr_a);
      laser_bomb_type1_update<V>(slot, laser_position, ship_step, bomb_flags.address);
      break;
    case 8:
      charge(cost::alu_w_rr * 2 + cost::bcc_taken + cost::jsr_a);
      laser_bomb_type2_update<V>(slot, laser_position, ship_step, bomb_flags.address);
      break;
    default:
      charge(cost::alu_w_rr * 2 + cost::bcc_not_taken * 2);
      break;
  }
  charge(cost::rts);
}
KV_US(bomb_dispatch);
KV_JP(bomb_dispatch);

template <int V>
void end_bomb(u32 slot, u32 pool) {
  const bool player2 = (rd(bomb_flags) & bomb_flag_plain_p2) != 0;
  const u32 bomber = player2 ? p2_ship : p1_ship;
  const u32 offset = player2 ? 2u : 0u;
  charge(cost::moveq + cost::lea_a + cost::btst_a + cost::bcc_taken + cost::lea_a + cost::moveq);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(ship_laser_on, bomber) != 0) {
    const u16 sound = rom_read16(rom_address<V>(bomb_end_laser_sounds) + rd(bomb_ship_type) + offset);
    charge(cost::move_w_ar + cost::alu_w_rr + cost::lea_a + cost::move_w_ir + cost::jsr_a);
    sound_request<V>(sound);
  }
  charge(cost::bsr);
  fill_bomb_block(slot, pool);
  charge(cost::rts);
}
KV_US(end_bomb);
KV_JP(end_bomb);

void fill_bomb_block(u32 slot, u32 pool) {
  wr(draw_code, bomb_pool.address, u16{0});
  charge(cost::moveq + cost::clr_w_a + cost::moveq);
  u32 piece = pool;
  for (u32 k = 1; k < bomb_pool.count; k++) {
    piece += bomb_pool.size;
    ram_write16(piece, 0);
    charge(cost::lea_d + cost::move_w_ri + cost::dbra(k - 1, bomb_pool.count - 1));
  }
  wr(bomb_countdown, slot, after_bomb_frames);
  charge(cost::move_w_md + cost::rts);
}
