// Game program (US): the large enemy 0x147B6, a core and two side parts whose
// losses go to the core on hit frames, and two extra sprites. It fires volleys
// of four aimed bullets at one player and then the other, in groups that grow
// by two volleys, with pauses of 32 and 64 frames by turns.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> sprite_phase{24};
constexpr Field<u16> group_volleys{32};  // fired in this group
constexpr Field<u16> group_length{40};
constexpr Field<u16> group_counter{48};  // 2, 1, 2 ...
constexpr Field<u8> target_player{5};
constexpr Field<u8> volley_timer{30};
constexpr Field<u8> volley_reload{31};

constexpr u8 normal_colour = 0x25;
constexpr u8 hit_flash = 0x3A;
constexpr u16 volley_sound = 0x286A;
constexpr u16 volley_rank_bonus = 10;

u32 e(u32 body, u32 k) { return entry_at(body, k); }

void colour_parts(u32 body, u8 colour) {
  for (u32 k = 0; k < 3; k++) wr(body_attributes_high, e(body, k), colour);
  charge(cost::move_w_md * 3);
}

template <int V>
void destroyed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x510);
  colour_parts(body, normal_colour);
  spawn_debris_burst<V>(body);
  sound_request<V>(0xA25C);
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, body, slot);
  const u32 list_50[] = {1u, 2u};
  for (u32 k : list_50) {
    const u32 part = e(body, k);
    spawn_debris_burst<V>(part);
    wr(body_scroll_step_offset, part, u16{0});
    // The side parts wait 7 frames before their blast.
    charge(cost::clr_w_d + cost::move_l_mr + cost::jsr_a);
    start_blast_script<V>(0x0007FFFB, part, slot);
  }
  const u32 list_58[] = {0xF4000300u, 0xF3FFFD00u};
  for (u32 offset : list_58) {
    charge(cost::move_l_mr * 2 + cost::moveq + cost::jsr_a);
    spawn_with_template(0x18000300, body, 0, offset);
  }
}

// The hit step; true when the object was destroyed.
template <int V>
bool hits_and_damage(u32 slot, u32 body) {
  const u32 e1 = e(body, 1), e2 = e(body, 2);
  const u8 hits = (rd(body_flags_high, body) | rd(body_flags_high, e1) | rd(body_flags_high, e2)) & hit_bits_mask;
  charge(cost::move_w_dr * 3 + cost::alu_w_rr * 2 + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    colour_parts(body, normal_colour);
    return false;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  for (u32 k = 0; k < 3; k++) {
    const u32 part = e(body, k);
    wr(body_flags_high, part, static_cast<u8>(rd(body_flags_high, part) & ~hit_bits_mask));
    wr(body_attributes_high, part, static_cast<u8>(rd(body_attributes_high, part) ^ hit_flash));
  }
  charge((cost::alu_w_md * 2) * 3);
  // Entry 1 is tested by itself first; entry 2 only through the sum.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (shot_down(e1)) return destroyed<V>(slot, body, hits), true;
  constexpr Sensor side_1[] = {{1, 1}};
  constexpr Sensor side_2[] = {{2, 1}};
  if (drain_pool(body, body_health, sensor_damage(body, side_1, 1))) return destroyed<V>(slot, body, hits), true;
  if (drain_pool(body, body_health, sensor_damage(body, side_2, 1))) return destroyed<V>(slot, body, hits), true;
  return false;
}

// A volley of four from the muzzles of the table, each aimed on its own, with
// the rank's speed bonus raised by 10 for it alone; the target switches after.
template <int V>
void volley(u32 slot, u32 body) {
  wr(volley_timer, body, rd(volley_reload, body));
  const u16 fired = static_cast<u16>(rd(group_volleys, slot) + 1);
  wr(group_volleys, slot, fired);
  charge(cost::move_w_dd + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  if (fired == rd(group_length, slot)) {
    wr(group_length, slot, static_cast<u16>(rd(group_length, slot) + 2));
    wr(group_volleys, slot, u16{0});
    wr(volley_timer, body, u8{32});
    const u16 count = rd(group_counter, slot);
    wr(group_counter, slot, static_cast<u16>(count - 1));
    charge(cost::addq_w_d * 2 + cost::clr_w_d + cost::move_w_md + cost::bcc_taken);
    if (count == 1) {
      wr(volley_timer, body, u8{64});
      wr(group_counter, slot, u16{2});
      charge(cost::move_w_md * 2);
    }
  }
  // The sound follows the group counter as it stands after the change.
  charge(cost::btst_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  if ((rd(group_counter, slot) & 1) == 0 && rd(fire_off_timer) == 0) sound_request<V>(volley_sound);
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, static_cast<u16>(kept + volley_rank_bonus));
  // move.w of bullet_rank kept, addi.w #10 to it (more than addq can add)
  charge(cost::move_w_ar + cost::alu_w_ma + cost::lea_a + cost::moveq);
  const u32 muzzles = rom_address<V>(0x14A82);
  for (u32 n = 0; n < 4; n++) {
    const u32 offset = rom_read32(muzzles + 4 * n);
    const u16 x = static_cast<u16>(rd(body_x, body) + (offset >> 16));
    const u16 y = static_cast<u16>(rd(body_y, body) + (offset & 0xFFFF));
    charge(cost::move_l_ir + cost::move_w_dr * 2 + cost::alu_w_rr * 2 + cost::jsr_a * 2);
    const u32 ship = get_target_ship(slot).target;
    const u8 direction = static_cast<u8>(direction_between_points<V>(x, y, rd(body_x, ship), rd(body_y, ship)).y1);
    charge(cost::move_l_dr + cost::alu_l_rr + cost::moveq + cost::jsr_a + cost::dbra(n, 4));
    spawn_enemy_bullet<V>(4, direction, rd(body_position, body) + offset, 0, 0, slot);
  }
  wr(bullet_rank, kept);
  wr(target_player, slot, static_cast<u8>(rd(target_player, slot) ^ 1));
  charge(cost::move_w_ra + cost::alu_w_md);
}

}  // namespace

template <int V>
void large_enemy_init_146fe(u32 slot, u32 body) {
  load_parts(2, rom_address<V>(0x14762), body);
  constexpr struct {
    u8 k;
    u16 attribute;
    u16 y_offset;
  } extras[] = {{3, 0x3730, 0xFA00}, {4, 0x3734, 0x0200}};
  for (const auto& x : extras) {
    const u32 entry = e(body, x.k);
    wr(body_flags, entry, body_in_use);
    wr(body_attributes, entry, x.attribute);
    wr(body_sprite_size, entry, u16{0x0201});
    wr(body_x_offset, entry, u16{0x0400});
    wr(body_y_offset, entry, x.y_offset);
    charge(cost::move_w_md * 5);
  }
  set_word(sprite_phase, slot, 0);
  set_word(group_volleys, slot, 0);
  set_word(group_length, slot, 6);
  set_word(group_counter, slot, 2);
  place_object(slot, body);
}
KV_US(large_enemy_init_146fe);
KV_JP(large_enemy_init_146fe);

template <int V>
void large_enemy_update_147b6(u32 slot, u32 body) {
  // Entries 3 and 4 are no longer drawn while the parts blow up.
  constexpr u8 parts[] = {0, 1, 2};
  if (parts_blast_playing<V>(slot, body, parts, 3)) return;
  if (moved_out_of_tall_view(slot, body)) return;
  if (hits_and_damage<V>(slot, body)) return;
  // A loss of the side parts on a frame without hit bits is dropped here.
  reset_sensor(e(body, 1));
  reset_sensor(e(body, 2));
  const u8 timer = rd(volley_timer, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (timer != 0) {
    wr(volley_timer, body, static_cast<u8>(timer - 1));
    charge(cost::addq_w_d);
  } else {
    charge(cost::jsr_a + cost::bcc_taken);
    if (!is_outside_fire_zone(body).flags.c) volley<V>(slot, body);
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) != 0) {
    charge(cost::move_w_mr * 3 + cost::move_w_dr * 2 + cost::jsr_a);
    probe_stage_map<V>(rd(body_x, body), rd(body_y, body), 0x3F20, 0x04A0, 0x0203);
  } else {
    const u16 phase = rd(sprite_phase, slot);
    const u16 next = phase == 0 ? u16{2} : static_cast<u16>(phase - 1);
    wr(sprite_phase, slot, next);
    const u32 e3 = e(body, 3), e4 = e(body, 4);
    wr(body_position, e3, rd(body_position, body));
    wr(body_position, e4, rd(body_position, body));
    wr(body_sprite_code, e3, rom_read16(rom_address<V>(0x149F6) + 2u * next));
    wr(body_sprite_code, e4, rd(body_sprite_code, e3));
    charge(cost::addq_w_d + cost::bcc_taken + cost::move_w_md + cost::move_l_dd * 2 + cost::lea_a +
           cost::shift_w_by(1) + cost::move_w_xr + cost::move_w_rd * 2 + (cost::lea_d + cost::jsr_a) * 2);
    queue_draw_entry_b(e3);
    queue_draw_entry_b(e4);
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  constexpr struct {
    u8 k;
    u16 dy;
  } sides[] = {{1, static_cast<u16>(-0xA00)}, {2, 0xA00}};
  for (const auto& s : sides) {
    const u32 part = e(body, s.k);
    wr(body_x, part, static_cast<u16>(rd(body_x, body) - 0x400));
    wr(body_y, part, static_cast<u16>(rd(body_y, body) + s.dy));
    charge(cost::move_w_dr * 2 + cost::alu_w_mr + cost::alu_w_rr + cost::move_w_rd * 2 + cost::jsr_a);
    queue_draw_entry_b(part);
  }
}
KV_US(large_enemy_update_147b6);
KV_JP(large_enemy_update_147b6);
