// The two ship tasks and the ship record's set-up.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// The cells of one player that the task hands on.
struct ShipTaskCells {
  u32 ship;
  u32 laser;
  u32 chain;
  // The chosen type, held outside the ship record; the task copies it into the record on its first
  // run only.
  RamWord type;
  RamWord bee_value;
  RamByte bomb_slots;
  // Resolved for the program version by the caller, so init_ship_record reads it as it stands.
  u32 start_template;
};

// A new ship starts its chain afresh but keeps the count shown (+22) and the
// best chain of the game (+26). The cells are cleared through the chain's
// address in a register.
void clear_ship_chain(u32 chain) {
  wr(last_kill_points, chain, u32{0});
  wr(shown_kill_points, chain, u32{0});
  charge(cost::clr_l_i + cost::clr_l_d);
  static constexpr Field<u16> timer_words[4] = {chain_timer, display_timer, count_display_timer, count_animation};
  for (const Field<u16> timer : timer_words) {
    wr(timer, chain, u16{0});
    charge(cost::clr_w_d);
  }
  wr(chain_bonus, chain, u32{0});
  wr(chain_points, chain, u32{0});
  wr(chain_count, chain, u16{0});
  charge(cost::clr_l_d * 2 + cost::clr_w_d);
}

// Splits the task's life in two: the first run builds the chain cells and the ship record, and
// each later run goes to ship_update. The set-up run returns without calling ship_update, so the
// ship neither reads its controls nor fires in that run.
template <int V>
void run_ship_task(u32 slot, const ShipTaskCells& cells) {
  // bset #0,3(a6): the first-run bit that start_task clears.
  const u8 run_flags = rd(ship_task_first_run_done, slot);
  // The bit is set at once, while the branch below tests the copy read before; testing the cell
  // again would skip the set-up.
  wr(ship_task_first_run_done, slot, static_cast<u8>(run_flags | 1));
  charge(cost::bset_d);
  if ((run_flags & 1) != 0) {
    charge(cost::bcc_taken + cost::lea_a * 3 + cost::jsr_a);
    ship_update<V>(slot, cells.ship, cells.laser, cells.bomb_slots.address);
    charge(cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::lea_a);
  clear_ship_chain(cells.chain);
  // Must come before init_ship_record, which reads the type back from the record, carries it over
  // the template copy and indexes its tables with it.
  wr(ship_type, cells.ship, rd(cells.type));
  wr(cells.bee_value, u16{1});
  charge(cost::move_w_ar + cost::move_w_ma + cost::lea_a * 4 + cost::jsr_a);
  init_ship_record<V>(cells.start_template, cells.bomb_slots.address, slot, cells.ship, cells.laser);
  charge(cost::rts);
}

// The set-up's values by ship type t, for both modes.
template <int V>
void set_ship_type_values(u32 slot, u32 ship) {
  // The type indexes tables of different widths: for type 2 the colour and speed are the bytes at
  // +2, the code is the word at +4 and the extents are the long at +8.
  const u16 t = rd(ship_type, ship);
  const u32 colours = rd(ship_task_player, slot) == 0 ? p1_ship_colours : p2_ship_colours;
  charge(cost::move_w_dr + cost::tst_w_d + cost::bcc_taken + cost::lea_a);
  wr(ship_colour, ship, rom_read8(rom_address<V>(colours) + t));
  wr(ship_speed, ship, rom_read8(rom_address<V>(ship_speeds) + t));
  charge(cost::move_w_dr * 2 + cost::lea_a);
  wr(ship_code, ship, rom_read16(rom_address<V>(ship_codes) + 2u * t));
  // One long holds both extents, the px word in its high half and the nx word in its low half.
  const u32 extents = rom_read32(rom_address<V>(ship_x_extents) + 4u * t);
  wr(ship_extent_px, ship, static_cast<u16>(extents >> 16));
  wr(ship_extent_nx, ship, static_cast<u16>(extents));
  charge(cost::alu_w_rr * 2 + cost::move_w_dr + cost::move_l_dr + cost::lea_a * 2);
  wr(ship_own_speed, ship, rd(ship_speed, ship));
  // Types 0, 1 and 2 give 12, 11 and 10.
  wr(ship_type_mark, ship, static_cast<u8>(12 - t));
  charge(cost::move_w_dd + cost::moveq + cost::alu_w_rr + cost::move_w_rd);
}

}  // namespace

template <int V>
void p1_ship_task(u32 slot) {
  run_ship_task<V>(slot, ShipTaskCells{p1_ship, p1_laser, p1_chain, p1_ship_type, p1_bee_value, p1_bomb_slots,
                                       rom_address<V>(p1_ship_start_template)});
}
KV_US(p1_ship_task);
KV_JP(p1_ship_task);

template <int V>
void p2_ship_task(u32 slot) {
  run_ship_task<V>(slot, ShipTaskCells{p2_ship, p2_laser, p2_chain, p2_ship_type, p2_bee_value, p2_bomb_slots,
                                       rom_address<V>(p2_ship_start_template)});
}
KV_US(p2_ship_task);
KV_JP(p2_ship_task);

// Builds the record in layers: the player's template fills +0 to +15, the common one +16 to +63,
// then the values that must survive are put back and those of the mode and type are written over
// the copies. The order matters, since a value written before its copy would be lost.
template <int V>
void init_ship_record(u32 start_template, u32 bomb_slots, u32 slot, u32 ship, u32 laser) {
  const bool player2 = rd(ship_task_player, slot) != 0;
  // Read before the head is overwritten and ORed back in afterwards, so a flag set in either the
  // old record or the template ends up set.
  const u16 kept_flags = rd(ship_flags, ship);
  charge(cost::move_w_ir);
  const u32 head = ship_flags.of(ship).address;  // +0 to +15
  for (u32 k = 0; k < 16; k += 4) ram_write32(head + k, mem_read32(start_template + k));
  wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) | kept_flags));
  charge(cost::move_l_ar * 4 + cost::alu_w_ri);
  wr(laser_word, laser, u16{0x8000});
  // These three are saved ahead of the common copy but not restored alike: the type in both modes,
  // the half power outside ship select, and the power only in attract play.
  const u16 kept_type = rd(ship_type, ship);
  const u16 kept_power = rd(ship_power, ship);
  const u16 kept_half_power = rd(ship_half_power, ship);
  charge(cost::move_w_mr + cost::move_w_ri + cost::move_w_dr * 3);
  const u32 common = rom_address<V>(ship_common_template);
  const u32 rest = ship_extent_px.of(ship).address;  // +16 to +63
  for (u32 k = 0; k < 48; k += 4) {
    ram_write32(rest + k, mem_read32(common + k));
    charge(cost::move_l_ar + cost::dbra(k / 4, 12));
  }
  wr(ship_type, ship, kept_type);
  charge(cost::move_w_rd + cost::alu_w_ar);
  // Ship select uses a fixed power and a fixed place for each player, and skips the bombs, the
  // level pointers and the shield.
  if (rd(game_mode) == mode_ship_select) {
    charge(cost::bcc_not_taken);
    wr(ship_power, ship, u16{4});
    wr(ship_x, ship, player2 ? u16{0x2700} : u16{0x0D00});
    wr(ship_y, ship, player2 ? u16{0x3100} : u16{0x0B00});
    charge(cost::move_w_md * 3 + cost::tst_w_d + cost::bcc_taken);
  } else {
    charge(cost::bcc_taken);
    const u8 slots = ram_read8(bomb_slots);
    wr(ship_bomb_limit_low, ship, slots);
    charge(cost::move_w_id + cost::tst_w_a);  // move.b (a1) to the field
    const RamWord lost = player2 ? p2_lost_since_start : p1_lost_since_start;
    // With no ship lost since the start, the bombs are filled to the limit and the level pointers
    // are set from the type's tables, where type 2 reads the long at +8. After a loss the pointers
    // stay as they were; fire_ship_shot takes its shot count through the shot one.
    if (rd(lost) == 0) {
      const u16 t = kept_type;
      wr(ship_bombs_low, ship, slots);
      wr(player2 ? p2_shot_level_pointer : p1_shot_level_pointer,
         rom_read32(rom_address<V>(ship_shot_level_tables) + 4u * t));
      wr(player2 ? p2_laser_level_pointer : p1_laser_level_pointer,
         rom_read32(rom_address<V>(ship_laser_level_tables) + 4u * t));
      charge(cost::bcc_not_taken + cost::move_w_id + cost::alu_w_rr * 2 + cost::move_l_dr * 2 + cost::move_l_ra * 2);
    } else {
      charge(cost::bcc_taken);
    }
    wr(ship_half_power, ship, kept_half_power);
    charge(cost::move_w_rd + cost::tst_w_a + cost::alu_w_ar);
    // The stock shows from stage 2 on, or from progress 253 of the first stage
    // (a negative progress has not reached it).
    if (rd(stage) != 0 || static_cast<i16>(rd(stage_progress)) >= 253) {
      charge(cost::bcc_taken + cost::jsr_a);
      draw_bomb_stock(slot, ship);
    } else {
      charge(cost::bcc_not_taken * 2);
    }
    charge(cost::btst_a);
    // Attract play carries the old power over; in other play the set-up leaves the power as the
    // templates gave it.
    if ((rd(game_mode_flags_2) & attract_play) != 0) {
      wr(ship_power, ship, kept_power);
      charge(cost::bcc_not_taken + cost::move_w_rd);
    } else {
      charge(cost::bcc_taken);
    }
    charge(cost::btst_a);
    if ((rd(player_flags) & 0x0040) != 0) {
      wr(side_scroll_request, u16{0});
      // hold_at_side clears this flag again once the ship is held at a side bound while the side
      // scroll is clamped.
      wr(stage_clear_flag, u16{1});
      charge(cost::bcc_not_taken + cost::clr_w_a + cost::move_w_ma);
    } else {
      charge(cost::bcc_taken);
    }
    wr(ship_setup_word, u16{0});
    charge(cost::clr_w_a);
    charge(cost::tst_w_a);
    // While the entry is pending ship_update returns early, and no starting shield is given here.
    if (rd(ships_entry_pending) == 0) {
      wr(ship_shield, ship, u8{180});
      charge(cost::bcc_not_taken + cost::move_w_md);
    } else {
      charge(cost::bcc_taken);
    }
  }
  // Has to follow both the restored type, which it indexes with, and the common copy, whose first
  // two words are the extents it replaces.
  set_ship_type_values<V>(slot, ship);
  charge(cost::tst_w_a);
  // With the entry pending the record is complete, but neither the tile block nor the lives are
  // drawn by this call.
  if (rd(ships_entry_pending) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::alu_w_ar);
  if (rd(game_mode) != mode_ship_select) {
    charge(cost::bcc_taken + cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::jsr_a);
    put_tile_block(0xC00009BCu, 1, 8, player2 ? 0x401594 : 0x400094);
  } else {
    charge(cost::bcc_not_taken);
  }
  charge(cost::jsr_a);
  draw_lives();
  charge(cost::rts);
}
KV_US(init_ship_record);
KV_JP(init_ship_record);
