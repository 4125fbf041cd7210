// Game program (US): the opening three-shot turret 0x18912 on the second
// scroll layer. Its cycle: a wait (112 frames at first), the outer parts spread
// apart (hittable from spread 0x280 on), the middle part slides out, three
// aimed shots from y - 5, y and y + 5 pixels (the third waits until it can
// go), then the slide back, the spread closing and a wait of 16. 190 points.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> spread{22};       // 0 closed .. 0x300
constexpr Field<u16> slide{24};        // 0xFFFF in, 0 .. 0x200 out
constexpr Field<u8> sliding_back{26};  // negative while the slide comes back
constexpr Field<u8> closing{28};       // negative while the spread closes
constexpr Field<u8> countdown{30};     // the middle part's shot countdown, +31 its reload
constexpr Field<u8> middle_mark{28};   // the middle part's: its byte +29 once the second shot went
constexpr Field<u8> middle_mark_value{29};

constexpr u16 outer_offset = 0x300;
constexpr u16 spread_open = 0x300, spread_hittable = 0x280;
constexpr u16 slide_out = 0x200, slide_closing = 0x140;
constexpr u16 shot_y = 0x140;
constexpr FlashPart colour_list[] = {{0, 0x34, 0x2B}, {1, 0x34, 0x2B}, {2, 0x2A, 0x35}, {3, 0x2A, 0x35}};
constexpr FlashParts colours{colour_list, 4};

u32 e(u32 body, u32 k) { return entry_at(body, k); }

// The outer parts moved apart by the spread.
void spread_outer(u32 slot, u32 body) {
  const u16 s = rd(spread, slot);
  wr(body_y, e(body, 2), static_cast<u16>(rd(body_y, e(body, 2)) - s));
  wr(body_y, e(body, 3), static_cast<u16>(rd(body_y, e(body, 3)) + s));
  charge(cost::move_w_dr + cost::alu_w_rd * 2);
}

template <int V>
void destroyed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x190);
  charge(cost::moveq + cost::jsr_a);
  alloc_pool30<V>(0, body, 0, 0, 0);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x100));
  charge(cost::alu_w_md);
  spread_outer(slot, body);
  blast_sound<V>(0x6234);
  for (u32 k : {0u, 2u}) {
    wr(body_scroll_step_offset, e(body, k), u16{0});
    charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, e(body, k), slot);
  }
  charge(cost::lea_d + cost::jsr_a);
  stop_and_blast<V>(e(body, 3), slot);
}

// One aimed shot from entry 0's place moved on y (a word sum).
template <int V>
void fire_aimed(u32 slot, u32 body, u16 dy) {
  const u8 direction = direction_to_ship<V>(slot, body);
  const u32 at = rd(body_position, body);
  const u32 start = (at & 0xFFFF0000u) | static_cast<u16>(at + dy);
  charge(cost::moveq * 2 + cost::move_l_dr + cost::alu_w_rr + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, start, 0, 0, slot);
}

// With the slide out: the countdown to 0, shots at 10, 5 and 0; the third one
// is tried every frame until it goes, and then the slide comes back.
template <int V>
void firing(u32 slot, u32 body) {
  const u32 middle = e(body, 1);
  u8 c = rd(countdown, middle);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (c != 0) {
    c = static_cast<u8>(c - 1);
    wr(countdown, middle, c);
    charge(cost::addq_w_d);
  }
  charge(cost::cmpi_w_d * 3 + cost::bcc_taken * 3);
  if (c == 10) {
    if (may_fire_in_zone(slot, body)) fire_aimed<V>(slot, body, static_cast<u16>(0u - shot_y));
  } else if (c == 5) {
    wr(middle_mark, middle, u8{0});
    charge(cost::clr_w_d);
    if (may_fire_in_zone(slot, body)) {
      wr(middle_mark, middle, rd(middle_mark_value, middle));
      charge(cost::move_w_dd);
      fire_aimed<V>(slot, body, 0);
    }
  } else if (c == 0) {
    wr(countdown, middle, u8{0});
    charge(cost::clr_w_d);
    if (!may_fire_in_zone(slot, body)) return;
    reload_fire_timer(middle, countdown);
    wr(sliding_back, slot, u8{0xFF});
    charge(cost::move_w_md);
    fire_aimed<V>(slot, body, shot_y);
  }
}

template <int V>
void cycle(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(closing, slot) & 0x80) == 0) {
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (rd(spread, slot) != spread_open && raise_reaches(slot, spread, u16{0x20}, spread_hittable)) {
      wr(slide, slot, u16{0});
      wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | (body_hittable >> 8)));
      charge(cost::clr_w_d + cost::bset_d);
    }
  } else if (raise_reaches(slot, spread, u16{0xFFE0}, u16{0})) {
    wr(closing, slot, u8{0});
    wr(gun_delay, slot, u16{16});
    charge(cost::clr_w_d + cost::move_w_md);
  }
  const u16 sl = rd(slide, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(sliding_back, slot) & 0x80) == 0) {
    charge(cost::tst_w_d + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);
    if ((sl & 0x8000) != 0) return;
    if (sl == slide_out) return firing<V>(slot, body);
    wr(slide, slot, static_cast<u16>(sl + 0x10));
    charge(cost::alu_w_md);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);
  if (sl == 0) return;
  if (sl == slide_closing) {
    wr(closing, slot, u8{0xFF});
    charge(cost::move_w_md);
  }
  const u16 now = static_cast<u16>(sl - 0x10);
  wr(slide, slot, now);
  charge(cost::alu_w_md + cost::bcc_taken);
  if (now == 0) {
    wr(sliding_back, slot, u8{0});
    wr(slide, slot, u16{0xFFFF});
    charge(cost::clr_w_d + cost::move_w_md);
  }
}

}  // namespace

template <int V>
void enemy_update_18912(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    bool any = false;
    const u16 lock = object_lock_word(slot);
    for (u32 k : {0u, 2u, 3u}) {
      charge(cost::tst_w_d + cost::bcc_taken);
      if (rd(body_attributes, e(body, k)) == 0) continue;
      any = true;
      charge(cost::jsr_a);
      run_body_script<V>(slot, e(body, k), lock);
    }
    if (!any) {
      charge(cost::jmp_a);
      end_object(slot);
    }
    return;
  }
  u32 step = 0;
  charge(cost::jsr_a);
  follow_second_scroll(body, step);
  const u32 at = rd(body_position, body);
  for (u32 k = 1; k <= 3; k++) wr(body_position, e(body, k), at);
  wr(body_y, e(body, 2), static_cast<u16>(rd(body_y, e(body, 2)) - outer_offset));
  wr(body_y, e(body, 3), static_cast<u16>(rd(body_y, e(body, 3)) + outer_offset));
  charge(cost::move_l_dr + cost::move_l_rd * 3 + cost::alu_w_md * 2);
  if (left_view_scrolled(slot, body)) return;
  const u8 hits = flash_parts<V>(body, colours, 0);
  if (hits != 0 && shot_down(body)) return destroyed<V>(slot, body, hits);
  if (!start_delay_runs(slot)) cycle<V>(slot, body);
  spread_outer(slot, body);
  const u16 sl = rd(slide, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((sl & 0x8000) == 0) {
    wr(body_x, e(body, 1), static_cast<u16>(rd(body_x, e(body, 1)) + sl));
    charge(cost::alu_w_rd);
  }
  emit_entries(body, 4);
}
KV_US(enemy_update_18912);
KV_JP(enemy_update_18912);
