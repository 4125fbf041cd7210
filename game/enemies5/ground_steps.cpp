// Game program (US): the steps that the fifth block's ground enemies on the
// second scroll share.
#include "game/enemies5/ground_steps.h"

#include "game/enemies1/enemy_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

bool follow_and_leave(u32 slot, u32 body, bool large) {
  u32 step = 0;
  charge(cost::jsr_a);
  // The move comes first so that the leave test below judges the position after this call's
  // scroll.
  follow_second_scroll(body, step);
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen_scrolled(body, scratch1, scratch2).c) return false;
  if (large) {
    wr(large_enemy_count, u16{0});
    charge(cost::clr_w_a);
  }
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

bool wait_then_advance(u32 slot, u32 body, WaitTests tests) {
  const u8 count = rd(wait_count, body);
  // Stored before the test, so a count of 0 wraps to 255 and the wait runs on: reads of 0, 255 and
  // down to 1 make 256 calls.
  wr(wait_count, body, static_cast<u8>(count - 1));
  // subq.b #1; the count read compared with 1
  charge(cost::addq_w_d + cost::alu_w_rr + cost::bcc_taken);
  if (count != 1) return false;
  // Replaces the 0 just stored, so when a test below fails the next call reads 1 again and retries
  // at once.
  wr(wait_count, body, u8{1});
  charge(cost::move_w_md + cost::jsr_a);
  const FireZone zone = is_outside_fire_zone(body);
  charge(cost::bcc_taken);
  if (zone.flags.c) return false;
  u16 distance = zone.word;
  if (tests == WaitTests::stage_range) {
    charge(cost::jsr_a + cost::bcc_taken);
    if (is_target_in_stage_range(slot, body, distance).flags.c) return false;
  }
  wr(wait_count, body, rd(wait_reload, body));
  wr(ground_phase, slot, static_cast<u16>(rd(ground_phase, slot) + 4));
  charge(cost::move_w_dd + cost::addq_w_d);
  return true;
}

template <int V>
void blast_in_place(u32 slot, u32 entry) {
  wr(body_scroll_step_offset, entry, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, entry, slot);
}
KV_US(blast_in_place);
KV_JP(blast_in_place);

void flip_entries(u32 body, u32 count) {
  for (u32 k = 0; k < count; k++) {
    const u32 e = entry_at(body, k);
    // OR leaves a bit that is already set alone, so a repeated call does not turn the entry back.
    wr(body_attributes, e, static_cast<u16>(rd(body_attributes, e) | 4));
    charge(cost::alu_w_md + cost::lea_d + cost::dbra(k, count));
  }
}

void trade_words_20_22(u32 body) {
  const u32 l = rd(body_script_pointer, body);
  // The halves change places: 0x12345678 becomes 0x56781234. A second call would undo the trade.
  wr(body_script_pointer, body, (l << 16) | (l >> 16));
  // move.l; swap; move.l
  charge(cost::move_l_dr + cost::swap + cost::move_l_rd);
}

bool upside_down(u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  // The same bit that flip_entries sets through the whole word, read here from its low byte.
  return (rd(body_attributes_low, body) & 4) != 0;
}
