// The shield and hit test of every frame of play, the death start, the dying
// sequence and the end of a lost ship.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

// The cells of one player that the loss of a ship touches.
struct LossCells {
  RamWord ship_lost;
  RamWord lost_since_start;
  RamWord max_power_flag;
  RamWord bees;  // and the bee value behind it, cleared as one long
  RamWord pickup_count;
  RamWord lives;
  RamWord start_flag;
  RamWord loss_drop_count;
  u8 lost_mark;  // in game_mode_flags_2
  u16 death_sounds[2];
  bool player1;
};

constexpr LossCells p1_cells{p1_ship_lost,   p1_lost_since_start, p1_max_power_flag,  p1_bees,          p1_pickup_count,
                             p1_lives_word,  p1_was_out,          p1_loss_drop_count, p1_ship_lost_mark, {0x1099, 0x5032}, true};
constexpr LossCells p2_cells{p2_ship_lost,   p2_lost_since_start, p2_max_power_flag,  p2_bees,          p2_pickup_count,
                             p2_lives_word,  p2_was_out,          p2_loss_drop_count, p2_ship_lost_mark, {0x0098, 0x4031}, false};

const LossCells& cells_of(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(ship_task_player, slot) == 0 ? p1_cells : p2_cells;
}

// The three types' dying pictures lie 152 codes apart.
u16 type_code_offset(u32 ship) {
  charge(cost::move_w_dr + cost::mulu);
  return static_cast<u16>(152 * rd(ship_type, ship));
}

template <int V>
void drop_item(u16 kind, u32 ship) {
  ItemRegisters regs{};
  regs.d0 = kind;
  charge(cost::moveq + cost::jsr_a);
  spawn_item<V>(regs, ship);
}

// The items a lost ship leaves where it was: the full-power item on the last
// ship; otherwise power-up items, with the bomb item first when two ships are
// left. A full pool loses the rest.
template <int V>
void drop_items(u32 ship, const LossCells& c) {
  const u16 lives = rd(c.lives);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_not_taken);
  if (lives == 1) {
    drop_item<V>(item_full_power, ship);
    return;
  }
  charge(cost::alu_w_mr + cost::bcc_not_taken);
  if (lives == 2) drop_item<V>(item_bomb, ship);
  u16 n = 5;
  charge(cost::moveq + cost::tst_w_a + cost::bcc_taken);
  if (rd(c.start_flag) == 0) {
    n = static_cast<u16>(rd(c.loss_drop_count) + 1);
    wr(c.loss_drop_count, n);
    charge(cost::move_w_ar + cost::addq_w_r + cost::move_w_ra);
  }
  // n drops and one more (a dbra on n).
  for (u32 k = 0; k <= n; k++) {
    drop_item<V>(item_power_up, ship);
    charge(cost::dbra(k, n + 1u));
  }
}

// The end of the dying sequence: after 60 frames a life is taken and the record
// cleared but for the stage-clear bit and the half-power word; enemy fire is
// held off and the ship task ends.
void final_countdown(u32 slot, u32 ship) {
  const u16 left = static_cast<u16>(rd(ship_dying_countdown, ship) - 1);
  wr(ship_dying_countdown, ship, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((left & 0x8000) == 0) {
    charge(cost::rts);
    return;
  }
  const LossCells& c = cells_of(slot);
  wr(c.lives, static_cast<u16>(rd(c.lives) - 1));
  wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) | c.lost_mark));
  wr(c.bees, u16{0});
  charge(cost::addq_w_a + cost::bset_a + cost::clr_w_a);
  const u16 kept_flags = rd(ship_flags, ship) & ship_stage_cleared;
  const u16 kept_half_power = rd(ship_half_power, ship);
  charge(cost::move_w_ir + cost::alu_w_mr + cost::move_w_dr + cost::moveq);
  for (u32 o = 0; o < ship_record_size; o += 4) {
    ram_write32(ship_flags.of(ship).address + o, 0);
    charge(cost::move_l_ri + cost::dbra(o / 4, ship_record_size / 4));
  }
  wr(ship_half_power, ship, kept_half_power);
  wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) | kept_flags));
  wr(fire_off_timer, u16{240});
  wr(task_status, slot, u16{0});
  charge(cost::move_w_rd + cost::alu_w_rd + cost::move_w_ma + cost::clr_w_i + cost::rts);
}

}  // namespace

template <int V>
bool ship_shield_and_hit_test(u32 slot, u32 ship) {
  const u16 flags = rd(ship_flags, ship);
  wr(ship_flags, ship, static_cast<u16>(flags & ~ship_hit));
  const u8 shield = rd(ship_shield, ship);
  charge(cost::tst_w_d + cost::bset_d + cost::bcc_not_taken);
  if (shield != 0) {
    wr(ship_shield, ship, static_cast<u8>(shield - 1));
    charge(cost::addq_w_d + cost::rts);
    return false;
  }
  charge(cost::bcc_taken + cost::btst_a + cost::btst_mr);
  if ((flags & ship_hit) == 0 || (rd(debug_flags) & debug_mode_on) != 0 || (flags & ship_unhurtable) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return false;
  }
  charge(cost::bcc_not_taken + cost::bsr);
  ship_death_start<V>(slot, ship);
  charge(cost::rts);
  return true;
}
KV_US(ship_shield_and_hit_test);
KV_JP(ship_shield_and_hit_test);

template <int V>
void ship_death_start(u32 slot, u32 ship) {
  wr(stage_clear_flag, u16{1});
  charge(cost::move_w_ma + cost::btst_a);
  if ((rd(player_flags) & 0x0040) != 0) {
    wr(side_scroll_request, u16{0});
    charge(cost::bcc_not_taken + cost::clr_w_a);
  } else {
    charge(cost::bcc_taken);
  }
  wr(rank_time_counter, u32{0});
  charge(cost::clr_l_a);
  const LossCells& c = cells_of(slot);
  charge(cost::jsr_a);
  if (c.player1) stop_p1_laser<V>();
  else stop_p2_laser<V>();
  wr(c.ship_lost, u16{1});
  wr(c.lost_since_start, u16{1});
  charge(cost::move_w_ma * 2);
  const u32 deaths = spawn_template.address;
  wr(template_debris_kind, deaths, static_cast<u16>(rd(template_debris_kind, deaths) + 1));
  charge(cost::addq_w_a);
  for (u16 sound : c.death_sounds) {
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(sound);
  }
  wr(c.max_power_flag, u16{0});
  wr(as<u32>(c.bees), u32{0});
  wr(c.pickup_count, u16{0});
  charge(cost::clr_w_a * 2 + cost::clr_l_a + cost::btst_d);
  if ((rd(ship_flags, ship) & ship_full_power) != 0) {
    wr(ship_half_power, ship, u16{1});
    charge(cost::bcc_not_taken + cost::move_w_md);
  } else {
    charge(cost::bcc_taken);
  }
  wr(ship_flags, ship, ship_down);
  wr(ship_code, ship, static_cast<u16>(0x77D3 + type_code_offset(ship)));
  wr(ship_dying_script, ship, rom_address<V>(ship_dying_script_start));
  wr(ship_dying_countdown, ship, u16{1});
  wr(ship_blast_code, ship, u16{0x722A});
  wr(ship_blast_size, ship, u16{0x0404});
  wr(ship_blast_offsets, ship, u32{0xF400F800});  // x offset -0x0C00, y offset -0x0800
  wr(ship_blast_countdown, ship, u16{3});
  wr(ship_blast_script, ship, rom_address<V>(ship_blast_script_start));
  charge(cost::move_w_mi + cost::move_w_rd + cost::alu_w_rr + cost::move_w_md * 4 + cost::move_l_md * 3);
  drop_items<V>(ship, c);
  ship_dying_step<V>(slot, ship);
}
KV_US(ship_death_start);
KV_JP(ship_death_start);

template <int V>
void ship_dying_step(u32 slot, u32 ship) {
  charge(cost::btst_d);
  if ((rd(ship_flags, ship) & ship_full_power) != 0) {
    charge(cost::bcc_not_taken);
    final_countdown(slot, ship);
    return;
  }
  const u16 frames = rd(ship_dying_countdown, ship);
  wr(ship_dying_countdown, ship, static_cast<u16>(frames - 1));
  charge(cost::bcc_taken + cost::addq_w_d + cost::bcc_not_taken);
  if (frames == 1) {
    // The next dying picture and how long it shows; a picture of code 0 shows
    // nothing, whatever the type.
    const u32 frame = rd(ship_dying_script, ship);
    wr(ship_dying_countdown, ship, mem_read16(frame));
    const u16 code = mem_read16(frame + 2);
    wr(ship_code, ship, code);
    wr(ship_size, ship, mem_read16(frame + 4));
    wr(ship_offsets, ship, mem_read32(frame + 6));
    wr(ship_dying_script, ship, frame + 10);
    charge(cost::move_l_dr + cost::move_w_ir * 3 + cost::move_l_ir + cost::move_l_rd + cost::tst_w_r);
    if (code != 0) {
      wr(ship_code, ship, static_cast<u16>(code + type_code_offset(ship)));
      charge(cost::bcc_not_taken + cost::alu_w_rd);
    } else {
      charge(cost::bcc_taken);
    }
  }
  const u16 blast = rd(ship_blast_countdown, ship);
  wr(ship_blast_countdown, ship, static_cast<u16>(blast - 1));
  charge(cost::addq_w_d + cost::bcc_not_taken);
  if (blast != 1) {
    charge(cost::rts);
    return;
  }
  wr(ship_blast_countdown, ship, u16{3});
  const u32 step = rd(ship_blast_script, ship);
  const u16 code = mem_read16(step);
  wr(ship_blast_code, ship, code);
  charge(cost::move_w_md + cost::move_l_dr + cost::move_w_ir + cost::bcc_not_taken);
  if ((code & 0x8000) != 0) {
    // The blast is over: the final countdown from 60, its first frame now.
    wr(ship_dying_countdown, ship, u16{60});
    wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) | ship_full_power));
    charge(cost::move_w_md + cost::bset_d);
    final_countdown(slot, ship);
    return;
  }
  wr(ship_blast_size, ship, mem_read16(step + 2));
  wr(ship_blast_offsets, ship, mem_read32(step + 4));
  wr(ship_blast_script, ship, step + 8);
  charge(cost::move_w_ir + cost::move_l_ir + cost::alu_w_ri + cost::rts);
}
KV_US(ship_dying_step);
KV_JP(ship_dying_step);
