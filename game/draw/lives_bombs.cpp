// The spare ships and the bomb stock as tile pictures on the text layer,
// redrawn from the counts whenever a routine changes them.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

// The life icon's attribute by player (3 words a player) and ship type.
constexpr u32 life_icon_attributes = 0x0034F2;
constexpr u32 bomb_cell_attribute = 0xFD000000u;
constexpr u16 lives_not_shown = 8;

struct LivesSide {
  RamWord lives;
  RamWord ship_type;
  u32 first;
  u32 step;
  u32 attributes;
  bool blank_when_none;  // player 2's first place is blanked at 0 lives
};

void draw_side_lives(const LivesSide& side) {
  const u16 n = rd(side.lives);
  charge(cost::move_w_ar + cost::tst_w_r);
  if (n == 0) {
    charge(cost::bcc_taken);
    if (side.blank_when_none) {
      charge(cost::moveq * 3 + cost::bsr);
      fill_tile_block(0, 1, 1, side.first);
    }
    return;
  }
  charge(cost::bcc_not_taken + cost::alu_w_rr);
  if (n >= lives_not_shown) {
    charge(cost::bcc_taken);
    return;
  }
  const u16 type = rd(side.ship_type);
  const u32 cell = u32{rom_read16(side.attributes + 2u * type)} << 16 | static_cast<u16>(0x700 + 4 * type);
  charge(cost::move_w_ar + cost::alu_w_rr * 2 + cost::move_w_dr + cost::alu_l_rr);
  u32 place = side.first;
  for (u16 k = 1; k < n; k++) {
    charge(cost::moveq * 2 + cost::bsr);
    put_tile_block(cell, 1, 1, place);
    place += side.step;
    charge(cost::lea_d + cost::dbra(k - 1u, n - 1u));
  }
  // The place after the last icon: the icon of a ship just lost.
  charge(cost::moveq * 3 + cost::bsr);
  fill_tile_block(0, 1, 1, place);
}

void bomb_pictures(u16 code, u16 count, u32& place, u32 step) {
  for (u16 k = 0; k < count; k++) {
    charge(cost::moveq * 2 + cost::bsr);
    put_tile_block(bomb_cell_attribute | code, 2, 1, place);
    place += step;
    charge(cost::lea_d + cost::dbra(k, count));
  }
}

}  // namespace

void draw_lives() {
  charge(cost::lea_a * 2);
  draw_side_lives(LivesSide{p1_lives_word, p1_ship_type, 0x40008C, 0x200, life_icon_attributes, false});
  draw_side_lives(LivesSide{p2_lives_word, p2_ship_type, 0x401C8C, static_cast<u32>(-0x200),
                            life_icon_attributes + 6, true});
  charge(cost::rts);
}

void draw_bomb_stock(u32 slot, u32 ship) {
  const bool player2 = rd(ship_task_player, slot) != 0;
  charge(cost::tst_w_i + cost::bcc_taken);
  charge(cost::lea_a + cost::bsr);
  draw_bomb_slot_frames(player2 ? 0x401008 : 0x400008);
  // The label's second form at maximum power or on an odd power level.
  const bool powered = (rd(ship_flags, ship) & ship_full_power) != 0 || rd(ship_half_power, ship) != 0;
  charge(cost::btst_d + cost::tst_w_i + cost::bcc_taken);
  const u32 label = powered ? 0xC0000734u : bomb_cell_attribute | 0x71E;
  charge(cost::moveq * 2 + cost::bsr);
  put_tile_block(label + (player2 ? 3 : 0), 2, 0, player2 ? 0x400F08 : 0x400E08);
  const u16 bombs = rd(ship_bombs, ship);
  const u16 maximum = rd(ship_bomb_limit, ship);
  charge(cost::move_w_dr * 2);
  u32 place = player2 ? 0x401C08 : 0x400008;
  const u32 step = player2 ? static_cast<u32>(-0x200) : 0x200;
  bomb_pictures(0x70C, bombs, place, step);
  const i16 empty = static_cast<i16>(maximum - bombs);
  charge(cost::alu_w_rr + cost::bcc_taken);
  if (empty > 0) bomb_pictures(0x712, static_cast<u16>(empty), place, step);
  charge(cost::rts);
}
