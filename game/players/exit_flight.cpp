// After a beaten boss: the exit flight to the player's fixed point (off the
// board in stage 4), and the stage-clear return on the first frame back in
// play.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u8 exit_speed = 0x10;
constexpr u16 stage4_heading = 0x3000;  // speed 0x30, direction 0
constexpr u16 stage4_exit_x = 0x5C00;   // past the far edge
constexpr u16 hover_distance = 192;

// The flight's first frame: any bomb ends, the bomb and laser-bomb bits go, a
// fresh shield, the shot and side-shot timers cleared, the player's colour
// back, and the laser stopped when the start template asks for it.
template <int V>
void begin_exit_flight(u32 ship, bool player2) {
  for (u32 k = 0; k < bomb_pool.count; k++) {
    ram_write16(bomb_pool.at(k), 0);
    charge(cost::clr_w_i + cost::lea_d + cost::dbra(k, bomb_pool.count));
  }
  charge(cost::btst_a);
  if ((rd(player_flags) & 0x0040) != 0) {
    wr(side_scroll_request, u16{0});
    charge(cost::bcc_not_taken + cost::clr_w_a);
  } else {
    charge(cost::bcc_taken);
  }
  wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) & 0xFD3F));
  wr(ship_shield, ship, u8{180});
  wr(as<u32>(ship_burst_timer.of(ship)), u32{0});
  wr(as<u32>(ship_side_timers.of(ship)), u32{0});
  charge(cost::alu_w_md + cost::move_w_md + cost::clr_l_d * 2);
  const u32 colours = player2 ? p2_ship_colours : p1_ship_colours;
  wr(ship_colour, ship, rom_read8(rom_address<V>(colours) + rd(ship_type, ship)));
  // the colour copied from its table by the type
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a + cost::move_w_dr + cost::move_w_xd + cost::btst_d);
  if ((rd(ship_flags, ship) & ship_stops_laser_on_exit) == 0) {
    charge(cost::bcc_taken);
    return;
  }
  charge(cost::bcc_not_taken + cost::jsr_a);
  if (player2) stop_p2_laser<V>();
  else stop_p1_laser<V>();
}

}  // namespace

template <int V>
void ship_exit_flight(u32 slot, u32 ship) {
  const bool player2 = rd(ship_task_player, slot) != 0;
  const u16 flags = rd(ship_flags, ship);
  wr(ship_flags, ship, static_cast<u16>(flags | ship_exit_begun));
  charge(cost::tst_w_d + cost::bset_d + cost::bcc_taken);
  if ((flags & ship_exit_begun) == 0) begin_exit_flight<V>(ship, player2);
  // Hits are forgotten on the way; the bank levels out.
  wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) & ~ship_hit));
  const i16 bank = static_cast<i16>(rd(ship_bank, ship));
  wr(ship_bank, ship, static_cast<u16>(bank > 0 ? bank - 1 : bank < 0 ? bank + 1 : 0));
  wr(ship_speed, ship, exit_speed);
  charge(cost::bset_d + cost::tst_w_d + cost::bcc_taken * 2 + cost::addq_w_d + cost::move_w_rd + cost::alu_w_ar);
  if (rd(stage) == 4) {
    charge(cost::bcc_not_taken + cost::alu_w_dr + cost::bcc_not_taken);
    if (rd(ship_x, ship) < stage4_exit_x) {
      wr(ship_heading, ship, stage4_heading);
      charge(cost::move_w_rd);
      move_record_by_heading(ship);
    } else {
      charge(cost::jsr_a);
      update_ship_bank_sprite<V>(ship);
    }
    charge(cost::rts);
    return;
  }
  const u16 exit_y = player2 ? p2_exit_y : p1_exit_y;
  charge(cost::bcc_taken + cost::move_w_mr * 2 + cost::jsr_a);
  const Distance d = approx_distance(ship_exit_x, exit_y, ship);
  charge(cost::alu_w_mr + cost::bcc_not_taken);
  if (d.distance >= hover_distance) {
    charge(cost::jsr_a);
    const Aim aim = direction_to_point<V>(ship, ship_exit_x, exit_y);
    wr(ship_direction, ship, static_cast<u8>(aim.y1));
    charge(cost::move_w_rd);
    move_record_by_heading(ship);
  }
  charge(cost::jsr_a);
  update_ship_bank_sprite<V>(ship);
  charge(cost::rts);
}
KV_US(ship_exit_flight);
KV_JP(ship_exit_flight);

template <int V>
void ship_stage_clear_return(u32 slot, u32 ship) {
  wr(ship_speed, ship, rd(ship_own_speed, ship));
  charge(cost::move_w_dd + cost::tst_w_a + cost::bcc_taken + cost::tst_w_a + cost::bcc_not_taken);
  // Not in a later loop's first stage before its progress reaches 253.
  if (rd(loop) == 0 || rd(stage) != 0 || static_cast<i16>(rd(stage_progress)) >= 253) {
    charge(cost::alu_w_ar + cost::bcc_not_taken + cost::jsr_a);
    draw_bomb_stock(slot, ship);
    wr(stage_clear_flag, u16{1});
    charge(cost::move_w_ma);
  }
  charge(cost::rts);
}
KV_US(ship_stage_clear_return);
KV_JP(ship_stage_clear_return);
