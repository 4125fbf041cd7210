// Game program (US): the large item carrier 0x1D2E2, five entries: the body
// on its motion script, three entries trailing its x by one, two and three
// frames, and a small sprite drawn three times and animated by the x motion.
// It fires an aimed shot from the start and, once its gun has slid out,
// spreads of eight bullets in fours; destroyed it drops two items.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// Runs one carrier object through a set-up routine and an update that is called each frame. The
// update moves the body first, because the trailing entries, the guns and the wheel all work from
// the position and x step that this leaves. The slot holds the x history and the wheel's timer,
// while the guns' timers sit on entries 2 and 3. A body that is blasting, out of view or just
// destroyed ends the update early, before any firing or drawing. Drawing comes last because it
// rewrites entry positions.
constexpr Field<u16> wheel_timer{30};
// Entry 0's x one, two and three frames ago.
constexpr Field<u16> history_1{48};
constexpr Field<u16> history_2{50};
constexpr Field<u16> history_3{52};
constexpr Field<u16> history[] = {history_1, history_2, history_3};
constexpr Field<u16> spread_count{28};  // entry 3: spreads of the four so far
constexpr u32 spread_table = 0x1D5FC;
// Each row is an entry index and two colour values that differ in their five low bits: 0x2A xor
// 0x1F is 0x35, and 0x26 xor 0x1F is 0x39.
constexpr FlashPart carrier_parts[] = {
    {0, 0x2A, 0x35}, {1, 0x2A, 0x35}, {2, 0x2A, 0x35}, {3, 0x2A, 0x35}, {4, 0x26, 0x39}};
constexpr FlashParts carrier_flash{carrier_parts, 5};
constexpr DamageThresholds carrier_damage{0x2400, 0x1800, 0x0C00};

// Sets entries 1 to 3 from the body's past x and present y, then ages the history. Both
// coordinates are written afresh on each call, so the offsets added to them do not pile up from
// frame to frame.
void trail(u32 slot, u32 body) {
  const u16 s = static_cast<u16>(rd(second_scroll_step) & 0xFFC0);
  // The remembered x values would otherwise stay put while the scroll goes on, so its step is
  // taken off all three before use. The mask keeps multiples of 0x40: a step of 0x00FF counts as
  // 0x00C0.
  for (const Field<u16> h : history) wr(h, slot, static_cast<u16>(rd(h, slot) - s));
  charge(cost::move_w_ar + cost::alu_w_mr + cost::alu_w_rd * 3);
  const u32 e1 = entry_at(body, 1), e2 = entry_at(body, 2), e3 = entry_at(body, 3);
  wr(body_x, e3, rd(history_3, slot));
  // Bit 1 of the frame count swaps the one-frame and two-frame delays between entries 1 and 2, two
  // frames each way.
  const bool swapped = (rd(low_byte(frame_count)) & 2) != 0;
  wr(body_x, e1, rd(swapped ? history_2 : history_1, slot));
  wr(body_x, e2, rd(swapped ? history_1 : history_2, slot));
  charge(cost::move_w_dd * 3 + cost::btst_a + cost::bcc_taken);
  const u16 y = rd(body_y, body);
  // These longs hold x above y and rely on the carry. With y at 0x3000, adding 0xFE00 leaves
  // 0x2E00 and carries one into x, so 0x01FF acts as +0x200 while y falls by 0x200. The others
  // give x +0x400 and +0x600.
  const u32 offsets[] = {0x01FFFE00, 0x03FFFE00, 0x05FFFE00};
  for (u32 k = 1; k <= 3; k++) {
    const u32 e = entry_at(body, k);
    wr(body_y, e, y);
    wr(body_position, e, rd(body_position, e) + offsets[k - 1]);
    charge(cost::move_w_rd + cost::alu_l_rr + cost::move_l_dr + cost::move_l_rd);
  }
  // The oldest goes first; in the opposite order the newest x would run through all three words.
  wr(history_3, slot, rd(history_2, slot));
  wr(history_2, slot, rd(history_1, slot));
  wr(history_1, slot, rd(body_x, body));
  charge(cost::move_w_dd * 3);
}

// The order matters because the body's own position is shifted between the calls. The items are
// spawned at the unshifted place, the pool object with y 0x200 lower, and the wreck with y put
// back and x 0x200 lower.
template <int V>
void carrier_kill(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x1100);
  for (int i = 0; i < 2; i++) {
    ItemRegisters regs{.d0 = 0, .d1 = 0, .descriptor = 0, .loop = 0};
    charge(cost::moveq + cost::jsr_a);
    spawn_item<V>(regs, body);
  }
  wr(body_y, body, static_cast<u16>(rd(body_y, body) - 0x200));
  charge(cost::alu_w_md + cost::moveq + cost::jsr_a);
  alloc_pool30<V>(6, body, 0, 0, 0);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) - 0x200));
  wr(body_y, body, static_cast<u16>(rd(body_y, body) + 0x200));
  charge(cost::alu_w_md * 2);
  leave_wreck<V>(body, {0x2A10, 0x1043, 0x0505, 0xF600, 0xF600});
  rest_colours(body, carrier_flash);
  blast_sound<V>(0xA25C);
  for (u32 k = 0; k < 3; k++) burst_and_blast<V>(slot, entry_at(body, k));
}

// The timer is reloaded before the fire zone is tested, so a shot that falls due outside the zone
// is dropped, not held back. The aim is taken from entry 2, but the bullet starts from the body,
// at x - 0x80 and y - 0x200.
template <int V>
void aimed_shot(u32 slot, u32 body) {
  const u32 gun = entry_at(body, 2);
  if (!count_was_zero(gun, fire_timer)) return;
  reload_fire_timer(gun);
  if (!inside_fire_zone(gun)) return;
  const u8 d = direction_to_ship<V>(slot, gun);
  charge(cost::move_l_dr + cost::alu_l_rr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(19, d, rd(body_position, body) - 0x00800200, 0, 0, slot);
}

// Timer and count live on entry 3, while aim and start points come from entry 2. The aim is taken
// once, so all eight bullets keep the table's shape around it.
template <int V>
void spread(u32 slot, u32 body) {
  const u32 gun = entry_at(body, 2), rear = entry_at(body, 3);
  if (!count_was_zero(rear, fire_timer)) return;
  wr(fire_timer, rear, u8{16});
  charge(cost::move_w_md);
  // The fourth spread clears the count and replaces the 16 just written with the entry's normal
  // reload. It still fires below.
  if (raise_reaches<u16>(rear, spread_count, 1, 4)) {
    wr(spread_count, rear, u16{0});
    reload_fire_timer(rear);
    charge(cost::clr_w_d);
  }
  if (!inside_fire_zone(rear)) return;
  const u16 a = direction_to_ship<V>(slot, gun);
  const u32 table = rom_address<V>(spread_table);
  charge(cost::lea_a + cost::moveq);
  for (u32 i = 0; i < 8; i++) {
    // A record is six bytes, a direction word and a packed position long, so record 3 starts at
    // table + 18. The direction sum is cut to a byte and wraps at 256.
    const u32 at = table + 6 * i;
    const u16 d = static_cast<u16>(a + rom_read16(at));
    const u32 start = rd(body_position, gun) + rom_read32(at + 2);
    charge(cost::move_rr + cost::alu_w_ir + cost::move_l_dr + cost::alu_l_rr + cost::moveq +
           cost::jsr_a + cost::dbra(i, 8));
    spawn_enemy_bullet<V>(1, static_cast<u8>(d), start, 0, 0, slot);
  }
}

// Cycles the sprite codes 33 to 35, upward when the x step is negative and downward otherwise, a
// zero step included. Going up, 35 becomes 36 and wraps to 33; going down, 33 becomes 32 and wraps
// to 35.
template <int V>
void animate_wheel(u32 slot, u32 body) {
  // Movement is asked first, so the timer stands still on frames without any.
  if (!moved_this_frame(slot) || !count_was_zero(slot, wheel_timer)) return;
  wr(wheel_timer, slot, u16{4});
  const u32 wheel = entry_at(body, 4);
  u16 code = rd(body_sprite_code, wheel);
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::move_w_dr);
  if (static_cast<i16>(rd(motion_step_x, slot)) < 0) {
    code = static_cast<u16>(code + 1);
    if (code == 36) code = 33;
  } else {
    code = static_cast<u16>(code - 1);
    if (code == 32) code = 35;
  }
  wr(body_sprite_code, wheel, code);
  charge(cost::addq_w_r + cost::alu_w_mr + cost::bcc_taken + cost::move_w_rd);
}

// Entry 4 is one record emitted at three places in turn, and it keeps the last place afterwards.
void draw_carrier(u32 slot, u32 body) {
  const u32 wheel = entry_at(body, 4);
  const u16 x0 = rd(body_x, body), y0 = rd(body_y, body);
  const u16 places[3][2] = {{0x800, static_cast<u16>(-0x800)}, {0x600, static_cast<u16>(-0x200)}, {0x800, 0x400}};
  for (const auto& p : places) {
    wr(body_x, wheel, static_cast<u16>(x0 - p[0]));
    wr(body_y, wheel, static_cast<u16>(y0 + p[1]));
    charge(cost::move_rr * 2 + cost::alu_w_mr * 2 + cost::move_w_rd * 2 + cost::jsr_a);
    emit_sprite(wheel);
  }
  const u32 rear = entry_at(body, 3);
  // The slide is added for drawing only. The next trail call writes this x again from the history,
  // so the offset does not build up.
  wr(body_x, rear, static_cast<u16>(rd(body_x, rear) + rd(gun_offset, slot)));
  charge(cost::move_w_dr + cost::alu_w_rd);
  emit_entries(body, 4);
}

}  // namespace

template <int V>
void large_item_carrier_init_1d1f0(u32 slot, u32 body) {
  charge(cost::moveq + cost::lea_a);
  load_body_template_count(4, body, rom_address<V>(0x1D256));
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) + 1));
  charge(cost::addq_w_a);
  clear_type_words(slot, {.word_32 = 224, .clear_36_38 = false, .own_word = {}});
  place_object(slot, body);
  for (u32 k = 1; k <= 4; k++) place_entry_at(body, k, 0);
  const u16 x = rd(body_x, body);
  // Filling the history with the starting x keeps the trailing entries at the body until real past
  // positions exist.
  for (const Field<u16> h : history) wr(h, slot, x);
  charge(cost::move_w_dr + cost::move_w_rd * 3);
  charge(cost::move_w_ar);
  lower_by(body, 0, body_byte_31, rd(low_byte(bullet_rank)));
}
KV_US(large_item_carrier_init_1d1f0);
KV_JP(large_item_carrier_init_1d1f0);

template <int V>
void large_item_carrier_update_1d2e2(u32 slot, u32 body) {
  charge(cost::jsr_a);
  pick_target_alternating(slot);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return blast_parts_frame<V>(slot, body, 3, true);
  move_keeping_step(slot, body);
  // Nothing below may touch the object once this reports that it has left the view.
  if (left_view_tall(slot, body, true)) return;
  trail(slot, body);
  const u8 hits = flash_parts<V>(body, carrier_flash, 0x0C00);
  if (hits != 0) {
    show_damage<V>(slot, body, carrier_damage);
    if (shot_down(body)) return carrier_kill<V>(slot, body, hits);
  }
  aimed_shot<V>(slot, body);
  if (slide_gun_fires(slot)) spread<V>(slot, body);
  animate_wheel<V>(slot, body);
  draw_carrier(slot, body);
}
KV_US(large_item_carrier_update_1d2e2);
KV_JP(large_item_carrier_update_1d2e2);
