// The bomb start of a frame of play: a new press of bomb with a bomb in stock
// while no bomb goes off takes the bomb, grows the slots every third bomb,
// marks the used slot, sets the bomb's record and flags at the ship, requests
// its sounds and makes every ship in play unhurtable until the bomb is over.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u8 most_slots = 7;
constexpr u8 bombs_a_slot = 3;
// The first sound of each ship type and player (player 2's 3 words on), and
// 12 bytes on the second; 0 is none.
constexpr u32 plain_bomb_sounds = 0x02CB52;
constexpr u32 laser_bomb_sounds = 0x02CB6A;
constexpr u32 second_sound = 12;
constexpr u16 ship_barrier_frames = 6;

// Before the stock is on screen in a loop's first stage nothing is marked.
bool stock_shown() {
  charge(cost::tst_w_a + cost::bcc_taken + cost::alu_w_ar + cost::bcc_taken);
  return rd(stage) != 0 || rd(stage_progress) >= 253;
}

}  // namespace

void mark_bomb_used_tiles(u16 grown, u32 slot, u32 ship) {
  const bool player2 = rd(ship_task_player, slot) != 0;
  u16 row = rd(ship_bombs, ship);
  u16 second = 0;
  u32 base = 0x400008;
  charge(cost::move_w_dr + cost::moveq + cost::lea_a + cost::tst_w_d + cost::bcc_taken);
  if (player2) {
    base = 0x401C08;
    row = static_cast<u16>(-row);
    charge(cost::lea_a + cost::alu_w_rr);
  }
  charge(cost::tst_w_r + cost::bcc_taken);
  if (grown != 0) {
    second = static_cast<u16>(rd(ship_bomb_limit, ship) - 1);
    if (player2) second = static_cast<u16>(-second);
    charge(cost::move_w_dr + cost::addq_w_r + cost::tst_w_d + cost::bcc_taken + cost::alu_w_rr);
  }
  // Three runs of two cells, tiles 0x712 to 0x717: an empty slot. A row is
  // 512 bytes of the layer, the product a signed word.
  constexpr u32 empty_slot = 0xFD000712u;
  charge(cost::shift_w_by(9) + cost::lea_d + cost::moveq * 2 + cost::bsr);
  put_tile_block(empty_slot, 2, 1, base + signed_word(static_cast<u16>(row << 9)));
  charge(cost::tst_w_r + cost::bcc_taken);
  if (second != 0) {
    charge(cost::shift_w_by(9) + cost::lea_d + cost::moveq * 2 + cost::bsr);
    put_tile_block(empty_slot, 2, 1, base + signed_word(static_cast<u16>(second << 9)));
  }
  charge(cost::rts);
}

// The two bytes from a player's bomb_slots address (p1_bomb_slots,
// p2_bomb_slots), as the bomb start reaches them: the maximum, then the bombs
// used toward the next slot.
constexpr Field<u8> bomb_slot_count{0};
constexpr Field<u8> bomb_slot_progress{1};

template <int V>
void ship_bomb_start(u32 slot, u32 ship, u32 bomb_slots) {
  const u8 player = rd(ship_task_player, slot);
  const RamWord controls = player == 0 ? p1_controls : p2_controls;
  charge(cost::tst_w_d + cost::bcc_taken + cost::btst_a + cost::bcc_taken);
  if ((rd(low_byte(controls)) & controls_bomb) == 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(ship_bombs, ship) == 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(bomb_flags) & bomb_flag_going_off) != 0) return;

  wr(ship_bombs, ship, static_cast<u16>(rd(ship_bombs, ship) - 1));
  u16 grown = 0;
  charge(cost::addq_w_d + cost::moveq + cost::alu_w_ir + cost::bcc_taken);
  bool marked = false;
  if (rd(bomb_slot_count, bomb_slots) != most_slots) {
    const u8 used = static_cast<u8>(rd(bomb_slot_progress, bomb_slots) + 1);
    wr(bomb_slot_progress, bomb_slots, used);
    charge(cost::addq_w_d + cost::alu_w_ir + cost::bcc_taken);
    if (used == bombs_a_slot) {
      const u8 slots = static_cast<u8>(rd(bomb_slot_count, bomb_slots) + 1);
      wr(bomb_slot_count, bomb_slots, slots);
      wr(bomb_slot_progress, bomb_slots, u8{0});
      wr(ship_bomb_limit_low, ship, slots);
      grown = 1;
      charge(cost::addq_w_i + cost::clr_w_d + cost::move_w_id + cost::moveq);  // move.b (a1) to the field
    } else if constexpr (V == version_us) {
      // Only a step toward the next slot: the bomb is marked used, never
      // refilled. The Japanese program goes on to the refill test, so that
      // debug mode refills the stock at every bomb.
      if (stock_shown()) {
        charge(cost::bsr);
        mark_bomb_used_tiles(0, slot, ship);
      }
      marked = true;
    }
  }
  if (!marked) {
    charge(cost::btst_a + cost::bcc_taken);
    if ((rd(debug_flags) & debug_mode_on) != 0) {  // every bomb refills the stock
      wr(ship_bombs, ship, rd(ship_bomb_limit, ship));
      charge(cost::move_w_dd + cost::jsr_a);
      draw_bomb_stock(slot, ship);
    } else if (stock_shown()) {
      charge(cost::bsr);
      mark_bomb_used_tiles(grown, slot, ship);
    }
  }

  wr(bomb_countdown, laser_and_bomb_slot, u16{0});
  wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) | ship_bombing));
  wr(bomb_flags, u16{0x8000});
  wr(draw_code, bomb_pool.address, u16{0});
  wr(draw_position, bomb_pool.address, rd(as<u32>(ship_x.of(ship))));
  const u16 type = rd(ship_type, ship);
  wr(bomb_ship_type, static_cast<u16>(type << 2));
  const u8 laser_on = rd(ship_laser_on, ship);
  wr(low_byte(bomb_flags), laser_on);
  charge(cost::clr_w_a + cost::bset_d + cost::move_w_ma + cost::clr_w_a + cost::move_l_ar + cost::move_w_dr +
         cost::shift_w_by(2) + cost::move_w_ra + cost::move_w_dr + cost::move_w_ra + cost::tst_w_r + cost::bcc_taken);
  u32 sounds = rom_address<V>(plain_bomb_sounds);
  if (laser_on == 0) {
    if (player != 0) {
      wr(bomb_flags, static_cast<u16>(rd(bomb_flags) | bomb_flag_plain_p2));
      charge(cost::bset_a);
    }
    charge(cost::lea_a + cost::tst_w_d + cost::bcc_taken);
  } else {
    // The laser bomb pushes its ship back and clears every enemy bullet at once.
    wr(ship_flags_low, ship, static_cast<u8>(rd(ship_flags_low, ship) | 0x80));
    wr(high_byte(bomb_flags), static_cast<u8>(rd(high_byte(bomb_flags)) | player));
    wr(laser_bomb_draw_offset, u16{0});
    wr(bomb_flash_step, u16{0});
    charge(cost::bset_d + cost::move_w_dr + cost::alu_w_ra + cost::clr_w_a * 2 + cost::lea_a + cost::moveq);
    for (u32 k = 0; k < enemy_bullets.count; k++) {
      wr(bullet_control, enemy_bullets.at(k), u16{0});
      charge(cost::clr_w_i + cost::lea_d + cost::dbra(k, enemy_bullets.count));
    }
    sounds = rom_address<V>(laser_bomb_sounds);
    charge(cost::lea_a);
  }
  const u32 offset = 2u * type + (player != 0 ? 6u : 0u);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::tst_w_d + cost::bcc_taken + cost::addq_w_r);
  const u16 first = rom_read16(sounds + offset);
  charge(cost::move_w_ir + cost::bcc_taken);
  if (first != 0) {
    charge(cost::jsr_a);
    sound_request<V>(first);
  }
  const u16 then = rom_read16(sounds + offset + second_sound);
  charge(cost::move_w_dr + cost::bcc_taken);
  if (then != 0) {
    charge(cost::jsr_a);
    sound_request<V>(then);
  }
  // Every ship in play, whichever fired, shows its barrier and is unhurtable.
  const u32 both[2] = {p1_ship, p2_ship};
  for (u32 s : both) {
    charge(cost::tst_w_a + cost::bcc_taken);
    if ((rd(ship_flags, s) & 0x8000) == 0) continue;
    wr(ship_flags, s, static_cast<u16>(rd(ship_flags, s) | ship_unhurtable));
    wr(ship_overlay_step, s, ship_barrier_frames);
    charge(cost::bset_d + cost::move_w_md);
  }
  charge(cost::rts);
}
KV_US(ship_bomb_start);
KV_JP(ship_bomb_start);
