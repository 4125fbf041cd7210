// What the laser bombs share: the flight of the bomber's first laser unit as
// the bomb's piece, and the bomb's end, which stops the bomber's laser.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

template <int V>
u32 bomb_piece_update(u32 piece_x, u32 slot) {
  // The move of the step before the change: 8, 4, 0, 8 ...
  const u16 step = rd(bomb_piece_step, slot);
  const u16 next = static_cast<u16>(step - 4);
  wr(bomb_piece_step, slot, (next & 0x8000) != 0 ? u16{8} : next);
  charge(cost::move_w_dr + cost::addq_w_r * 2 + cost::bcc_taken + cost::move_w_rd);
  const u32 move = rom_address<V>(bomb_piece_steps) + signed_word(step);
  const u16 speed = rom_read16(move);
  u32 direction = rom_read16(move + 2);
  const u32 piece = piece_x - draw_x.offset;
  Flags flags;
  charge(cost::lea_a + cost::move_w_dr * 2 + cost::lea_d + cost::jsr_a);
  move_in_direction(speed, direction, piece, flags);
  charge(cost::jsr_a);
  emit_sprite(piece);
  charge(cost::rts);
  return piece;
}
KV_US(bomb_piece_update);
KV_JP(bomb_piece_update);

template <int V>
void stop_bomber_laser(u32 slot, u32 block) {
  // Bit 8 tells a laser bomb of player 2.
  const bool player2 = (rd(bomb_flags) & bomb_flag_laser_p2) != 0;
  const u32 laser = player2 ? p2_laser : p1_laser;
  const u32 ship = player2 ? p2_ship : p1_ship;
  charge(cost::btst_a + cost::bcc_taken + cost::jsr_a);
  if (player2) stop_p2_laser<V>();
  else stop_p1_laser<V>();
  // The beam off and no longer firing.
  wr(laser_word, laser, static_cast<u16>(rd(laser_word, laser) & ~laser_word_beam_bits));
  charge(cost::alu_w_md + cost::move_w_ri + cost::jsr_a);
  sound_request<V>(player2 ? u16{0x509B} : u16{0x409A});
  wr(ship_flags_low, ship, static_cast<u8>(rd(ship_flags_low, ship) & ~ship_pushed_back));
  wr(bomb_stop_body, u32{0});
  charge(cost::lea_a + cost::alu_w_md + cost::clr_l_a + cost::jsr_a);
  fill_bomb_block(slot, block);
  charge(cost::rts);
}
KV_US(stop_bomber_laser);
KV_JP(stop_bomber_laser);
