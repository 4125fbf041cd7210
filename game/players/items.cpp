// The item runner: every item in use moves with the ground and runs its kind's
// routine.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"

// Walks the item pool once per call, taking a zero flags word as an empty slot. Each live item is
// first shifted by the scroll step, then handed to the update routine chosen by its kind bits. The
// two helpers below work on the same flags word: one records an item's first run, the other frees
// the slot.
template <int V>
void run_items(u32) {
  charge(cost::lea_a + cost::moveq);
  for (u32 i = 0; i < item_pool.count; i++) {
    const u32 item = item_pool.at(i);
    const u16 flags = rd(item_flags, item);
    charge(cost::move_w_ir + cost::bcc_not_taken);
    if (flags == 0) {
      charge(cost::lea_d + cost::dbra(i, item_pool.count));
      continue;
    }
    // A half-power marker in flight keeps its place on the screen.
    charge(cost::btst_mr + cost::bcc_taken);
    if ((flags & item_keeps_y) == 0) {
      // Done before the dispatch, so the kind's routine sees the shifted position; the u16 wraps,
      // 0x0010 less 0x0020 giving 0xFFF0.
      wr(draw_y, item, static_cast<u16>(rd(draw_y, item) - rd(scroll_base_step)));
      charge(cost::move_w_ar + cost::alu_w_rd);
    }
    charge(cost::alu_w_mr + cost::shift_w_by(2) + cost::jsr_a);  // lsl.w #2: a table of longs
    switch (flags & item_kind_bits) {
      case item_power_up:
        power_up_item_update<V>(item);
        break;
      case item_full_power:
        full_power_item_update<V>(item);
        break;
      case item_bomb:
        bomb_item_update<V>(item);
        break;
      case item_life:
        life_item_update<V>(item);
        break;
      default:
        break;
    }
    charge(cost::lea_d + cost::dbra(i, item_pool.count));
  }
  charge(cost::rts);
}
KV_US(run_items);
KV_JP(run_items);

// True only if the bit was still clear, as the test uses the flags read before the write.
bool mark_item_run(u32 item) {
  const u16 flags = rd(item_flags, item);
  wr(item_flags, item, static_cast<u16>(flags | item_first_run_done));
  charge(cost::bset_d + cost::bcc_taken);
  return (flags & item_first_run_done) == 0;
}

bool item_left_view(u32 item) {
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::bsr);
  if (!is_off_screen_scrolled(item, scratch1, scratch2).c) return false;
  // The whole word must go to zero, since run_items skips a slot only then.
  wr(item_flags, item, u16{0});
  charge(cost::bcc_taken + cost::clr_w_i + cost::rts);
  return true;
}
