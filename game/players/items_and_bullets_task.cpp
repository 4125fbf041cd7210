// Task 57: everything that moves with the players' lasers and the playfield's
// small objects, run after the draw task has put out its lists, so that all of
// it is emitted straight into the sprite bank.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u8 laser_part_attribute_bit5 = 0x20;
constexpr RamRecords pool_c{body_pool_c, body_pool_c_entries, body_entry_size};

// Both players' laser parts in index order; a kind routine may write the step
// words of this task's slot that a later part of the same pass reads.
template <int V>
void run_laser_parts(u32 slot) {
  charge(cost::lea_a + cost::moveq);
  for (u32 i = 0; i < laser_part_pool.count; i++) {
    const u32 part = laser_part_pool.at(i);
    const u16 n = static_cast<u16>(laser_part_pool.count - 1 - i);
    const u16 flags = ram_read16(part);
    charge(cost::move_w_ir + cost::bcc_not_taken);
    if (flags == 0) {
      charge(cost::lea_d + cost::dbra(i, laser_part_pool.count));
      continue;
    }
    charge(cost::alu_w_ar + cost::bcc_not_taken);
    if (rd(game_mode) == mode_ship_select) {
      wr(draw_attribute_low, part, static_cast<u8>(rd(draw_attribute_low, part) & ~laser_part_attribute_bit5));
      charge(cost::bset_d);
    }
    charge(cost::alu_w_rr + cost::shift_w_by(2) + cost::jsr_a);  // lsl.w #2: a table of longs
    switch (flags & laser_part_kind_bits) {
      case 0:
        laser_part_kind0_update<V>(part, n, slot);
        break;
      case 1:
        laser_part_kind1_update<V>(part, n, slot);
        break;
      case 2:
        laser_part_kind2_update<V>(part, n, slot);
        break;
      case 3:
        laser_part_kind3_update(part, n, slot);
        break;
      case 4:
        laser_part_kind4_update<V>(part, n, slot);
        break;
      case 5:
        laser_part_kind5_update<V>(part, n, slot);
        break;
      default:
        break;  // kinds 6 and 7: the part stays, undrawn
    }
    charge(cost::lea_d + cost::dbra(i, laser_part_pool.count));
  }
}

// A ship in play or dying gets its sprite and overlays.
void ship_pass(u32 controls, u32 ship_slot, u32 ship) {
  const u16 flags = rd(ship_flags, ship);
  charge(cost::move_w_ar + cost::bcc_not_taken * 2);
  if ((flags & (ship_in_play | ship_down)) == 0) return;
  charge(cost::lea_a * 3 + cost::jsr_a);
  ship_overlay_update(controls, ship_slot, ship);
}

}  // namespace

template <int V>
void items_and_bullets_task(u32 slot) {
  run_laser_parts<V>(slot);
  charge(cost::jsr_a * 2);
  run_laser_impacts<V>();
  run_debris<V>();
  // From the items on, the shared sprite routines emit at once.
  wr(draw_lists_done, u16{1});
  charge(cost::move_w_ma + cost::jsr_a);
  run_items<V>(slot);
  ship_pass(p1_controls.address, task_slots.at(2), p1_ship);  // the ships' tasks
  ship_pass(p2_controls.address, task_slots.at(3), p2_ship);
  charge(cost::jsr_a * 4);
  run_particles<V>();
  run_enemy_bullets<V>();
  draw_body_pool_c();
  animate_hud_sprites();
  charge(cost::tst_w_a + cost::bcc_not_taken);
  if (rd(ships_entry_pending) != 0) {
    charge(cost::jsr_a);
    run_stage_curtain<V>();
  }
  charge(cost::rts);
}
KV_US(items_and_bullets_task);
KV_JP(items_and_bullets_task);

void draw_body_pool_c() {
  const u16 flags = rd(body_flags, pool_c.at(0));
  charge(cost::btst_a * 2 + cost::bcc_not_taken * 2);
  if ((flags & body_in_use) == 0 || (flags & body_silent_hit) == 0) {
    charge(cost::rts);
    return;
  }
  // The pool's first 24 entries go out whatever their own flags.
  charge(cost::lea_a + cost::moveq);
  for (u32 i = 0; i < pool_c.count - 1; i++) {
    charge(cost::bsr + cost::lea_d + cost::dbra(i, pool_c.count - 1));
    emit_sprite(pool_c.at(i));
  }
  const u32 last = pool_c.at(pool_c.count - 1);
  charge(cost::btst_d + cost::bcc_not_taken);
  if ((rd(body_flags, last) & body_shielded) != 0) {
    charge(cost::rts);
    return;
  }
  wr(body_attributes_low, last, u8{0});
  charge(cost::clr_w_d + cost::bsr + cost::rts);
  emit_sprite(last);
}
