// The drawing tasks. The draw task puts the frame's central sprites into the
// bank in their stacking order: pickups, list A, effects, the ships' shadows,
// list B, target markers, trails, the bomb, the stage curtain and last the
// player shots, which it also moves with the scroll and runs.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u8> shot_attribute_low{3};  // bit 5: the upper bit of the priority field

}  // namespace

template <int V>
void draw_task(u32) {
  wr(draw_lists_done, u16{0});
  charge(cost::clr_w_a + cost::bsr);
  run_pickup_pool<V>();
  charge(cost::bsr);
  emit_draw_list_a();
  charge(cost::bsr);
  run_effect_pool<V>();
  charge(cost::bsr);
  draw_player_shadows<V>();
  charge(cost::bsr);
  emit_draw_list_b();
  charge(cost::bsr);
  run_target_markers<V>();
  const u32 ships[2] = {p1_ship, p2_ship};
  for (u32 k = 0; k < 2; k++) {
    charge(cost::tst_w_a);
    if ((rd(ship_flags, ships[k]) & ship_in_play) != 0) {
      charge(cost::bcc_not_taken + cost::lea_a * 2 + cost::bsr);
      draw_ship_trail(task_slot_address(2 + k), ships[k]);
    } else {
      charge(cost::bcc_taken);
    }
  }
  charge(cost::bsr);
  draw_bomb_sprites<V>();
  charge(cost::alu_w_ar + cost::bcc_not_taken + cost::tst_w_a + cost::bcc_not_taken);
  if (rd(game_mode) != mode_ship_select && rd(ships_entry_pending) == 0) {
    charge(cost::bsr);
    run_stage_curtain<V>();
  }

  using ShotRoutine = void (*)(u32, u16);
  static constexpr ShotRoutine kinds[6] = {
      &player_shot_kind0_update<V>, &player_shot_kind1_update<V>, &player_shot_kind2_update<V>,
      &player_shot_kind3_update<V>, &player_shot_kind4_update<V>, &player_shot_kind5_update<V>,
  };
  const u16 step = rd(scroll_base_step);
  charge(cost::move_w_ar + cost::lea_a + cost::moveq);
  for (u32 k = 0; k < player_shot_pool.count; k++) {
    const u32 shot = player_shot_pool.at(k);
    const u16 walk = static_cast<u16>(player_shot_pool.count - 1 - k);
    const u16 status = rd(shot_status, shot);
    charge(cost::tst_w_i);
    if (status != 0) {
      charge(cost::bcc_not_taken + cost::alu_w_ar);
      if (rd(game_mode) == mode_ship_select) {
        wr(shot_attribute_low, shot, static_cast<u8>(rd(shot_attribute_low, shot) & ~0x20));
        charge(cost::bset_d);
      }
      wr(draw_y, shot, static_cast<u16>(rd(draw_y, shot) - step));
      const u32 kind = status & 7;
      charge(cost::bcc_not_taken + cost::alu_w_rd + cost::move_w_ir + cost::alu_w_rr * 2);
      if (kind < 6) {
        charge(cost::bcc_not_taken + cost::move_l_dr + cost::jsr_a);
        kinds[kind](shot, walk);
      }
    } else {
      charge(cost::bcc_taken);
    }
    charge(cost::lea_d + cost::dbra(k, player_shot_pool.count));
  }
  charge(cost::rts);
}
KV_US(draw_task);
KV_JP(draw_task);
