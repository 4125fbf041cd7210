// Game program (US): the large enemy 0x258D4, the area-4 boss's companion, 13
// body entries: a core (entry 0) with its cap (1), side parts 2 and 3, arms 4
// and 5 with their extra sprites (6, 7 and 9, 10) and work entries (8, 11), and
// a gun (12). It registers its body in tracked_companion, which the area-4 boss
// waits on, enters by its motion script, then travels between five waypoints
// swaying and holds at each while a side part stands, until an arm lets it go.
// The core has two health stages, the second kept in the gun entry.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// ---- The slot's fields ------------------------------------------------------------------
constexpr Field<u8> arm_flags{25};  // bit 0 arm 4 extended, bit 1 arm 5
constexpr Field<u16> boss_timer{26};
constexpr Field<u16> sway_phase{32};

// ---- Entry fields -----------------------------------------------------------------------
constexpr Field<u8> part_down{28};  // 0xFF once down: negative skips the entry
constexpr Field<u16> part_down_word{28};
// Entry 0's.
constexpr Field<u8> entry_motion_done{30};  // 0xFF once the motion script holds
constexpr Field<u8> waypoint_hold{31};      // bit 7: holding at the waypoint
// Entry 1's.
constexpr Field<u16> waypoint_index{22};
// The side parts'.
constexpr Field<u8> blast_done{29};
// The gun's.
constexpr Field<u16> gun_pause{16};
constexpr Field<u16> gun_extension{18};
constexpr Field<u16> reserve_health{20};  // the second stage's health, 0 once taken
constexpr Field<u8> burst_count{30};
constexpr Field<u8> shot_timer{31};
// Entry 11's.
constexpr Field<u16> gun_cycle{16};
constexpr Field<u16> gun_pattern{18};
// The arms'.
constexpr Field<u16> arm_contact_word{18};
constexpr Field<u16> windup_word{26};
constexpr Field<u8> windup_step{26};
constexpr Field<u8> windup_timer{27};
constexpr Field<u16> extra_word{28};
constexpr Field<u8> extra_step{28};
constexpr Field<u8> extra_timer{29};
constexpr Field<u8> rest_count{30};
constexpr Field<u8> rest_length{31};
// The work entries'.
constexpr Field<u16> reach_word{26};
constexpr Field<u8> reach_count{26};
constexpr Field<u16> reach_step_word{28};
constexpr Field<u8> reach_step{28};
constexpr Field<u8> reach_timer{29};

constexpr u8 holding = 0x80;
constexpr u16 wreck_code = 0x08B8;
constexpr u8 colour_normal = 0x29;
constexpr u8 colour_cap = 0x26;
constexpr u8 colour_warning = 0x35;

// ROM tables.
constexpr u32 part_records = 0x256F4;
constexpr u32 part_offsets = 0x258A4;
constexpr u32 waypoints = 0x259DE;
constexpr u32 windup_records = 0x26578;
constexpr u32 extra_records = 0x26678;
constexpr u32 reach_records = 0x26750;

constexpr u32 cap_entry = 1, gun_entry = 12, cycle_entry = 11;

u32 entry(u32 body, u32 k) { return entry_at(body, k); }
bool negative(u8 b) { return (b & 0x80) != 0; }
bool down(u32 e) { return negative(rd(part_down, e)); }
bool gun_down(u32 e) { return (rd(part_down_word, e) & 0x8000) != 0; }
bool flag_set(u32 e, u16 bit) { return (rd(body_flags, e) & bit) != 0; }
void set_flag(u32 e, u16 bit) { wr(body_flags, e, static_cast<u16>(rd(body_flags, e) | bit)); }
void clear_flag(u32 e, u16 bit) { wr(body_flags, e, static_cast<u16>(rd(body_flags, e) & ~bit)); }
bool hittable(u32 e) { return flag_set(e, body_hittable); }
bool wreck(u32 e) { return rd(body_sprite_code, e) == wreck_code; }
void colour(u32 e, u8 c) { wr(body_attributes_high, e, c); }
u8 colour_of(u32 e) { return rd(body_attributes_high, e); }
bool holds(u32 body) { return (rd(waypoint_hold, body) & holding) != 0; }
void release_hold(u32 body) {
  wr(waypoint_hold, body, static_cast<u8>(rd(waypoint_hold, body) & ~holding));
  charge(cost::bset_d);
}
bool entering(u32 body) { return !negative(rd(entry_motion_done, body)); }
void queue_if_drawn(u32 e) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_sprite_code, e) == 0) return;
  charge(cost::lea_d + cost::jsr_a);
  queue_draw_entry_b(e);
}
void queue(u32 e) {
  charge(cost::lea_d + cost::jsr_a);
  queue_draw_entry_b(e);
}
void free_companion(u32 slot) {
  wr(tracked_companion, u32{0});
  charge(cost::clr_l_a + cost::jmp_a);
  end_object(slot);
}

// Every expiry forces a hit on the core by the ships in play.
constexpr BossTimeLimit time_limit{boss_timer, arm_flags, 0, 0, 0, 0, 3360};

// ---- Blast tables -----------------------------------------------------------------------
constexpr BlastObject stage_change_starts[4] = {
    {0x18002400, 0x1439, 0xF8000000},
    {0x18002400, 0x1601, 0xF8000000},
    {0x18002400, 0x1208, 0xF8000000},
    {0x18002400, 0x0500, 0xF8000000},
};
constexpr BlastObject defeat_starts[7] = {
    {0x18002B00, 0x050D, 0xFC000400}, {0x18002B00, 0x0533, 0xFBFFFC00}, {0x18002A00, 0x1508, 0x04000400},
    {0x18002A00, 0x1538, 0x03FFFC00}, {0x1800091C, 0x1508, 0x02000600}, {0x1800091C, 0x1538, 0x01FFFA00},
    {0x1800041C, 0x1538, 0x00000000},
};
constexpr BlastObject side_starts[2][4] = {
    {{0x18002400, 0x1433, 0}, {0x18002400, 0x163C, 0}, {0x18002400, 0x1204, 0}, {0x18002400, 0x053C, 0x00400000}},
    {{0x18002400, 0x140D, 0}, {0x18002400, 0x1604, 0}, {0x18002400, 0x123C, 0}, {0x18002400, 0x0505, 0x00400000}},
};

// ---- The side parts and their arms -------------------------------------------------------
struct Side {
  u8 part;
  u8 other_part;
  u8 arm;
  u8 other_arm;
  u8 work;
  u8 extra1;
  u8 extra2;
  u8 arm_bit;
  u32 y_offsets;  // ROM: the extra sprites' y offsets by extra_step
  u32 points;
  const BlastObject* blasts;
};
constexpr Side sides[2] = {
    {2, 3, 4, 5, 8, 6, 7, 0x01, 0x26708, 0x00000650, side_starts[0]},
    {3, 2, 5, 4, 11, 9, 10, 0x02, 0x2672C, 0x00000660, side_starts[1]},
};

}  // namespace

namespace {

// ---- Movement -----------------------------------------------------------------------------

// The entry motion, the waypoint travel, the sway, the placement and the view
// test; true when the object has left the view and ended.
template <int V>
bool movement(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (entering(body)) {
    charge(cost::jsr_a);
    run_motion_script(slot, body);
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(object_run_flags, slot) & object_motion_holding) != 0) {
      wr(entry_motion_done, body, u8{0xFF});
      charge(cost::move_w_md);
    }
  }
  // tst.b the motion mark; btst #7 the hold; btst #0 the flags
  charge(cost::tst_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
  if (rd(entry_motion_done, body) != 0 && !holds(body) && !flag_set(body, body_script_running)) {
    wr(body_speed, body, u8{10});
    const u32 cap = entry(body, cap_entry);
    const u16 index = rd(waypoint_index, cap);
    const u16 target = rom_read16(rom_address<V>(waypoints) + 2u * index);
    const u16 x = rd(body_x, body);
    const u16 y = static_cast<u16>(rd(body_y, body) + rd(scroll_base) + 0x0A00);
    // move.b #10; move.w the index; add.w; lea; move.w the target; move.w x twice; move.w y; add.w; addi.w; jsr
    charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_dr * 2 +
           cost::move_w_dr + cost::alu_w_ar + cost::alu_w_mr + cost::jsr_a);
    const Aim aim = direction_between_points<V>(x, y, x, target);
    wr(body_direction, body, static_cast<u8>(aim.y1));
    u32 d0 = 0, d1 = 0;
    Flags f{};
    charge(cost::move_w_rd + cost::jsr_a);
    move_by_heading(body, d0, d1, f);
    const u16 window = static_cast<u16>(rd(body_y, body) + rd(scroll_base) - target + 0x0E00);
    // move.w y; add.w scroll_base; sub.w the target; addi.w; cmpi.w; bcc
    charge(cost::move_w_dr + cost::alu_w_ar + cost::alu_w_rr + cost::alu_w_mr * 2 + cost::bcc_taken);
    if (window < 0x0800) {
      wr(waypoint_hold, body, static_cast<u8>(rd(waypoint_hold, body) | holding));
      u16 next = static_cast<u16>(index + 1);
      charge(cost::bset_d + cost::addq_w_r + cost::alu_w_mr + cost::bcc_taken);
      if (next == 5) {
        next = 0;
        charge(cost::moveq);
      }
      wr(waypoint_index, cap, next);
      charge(cost::move_w_rd);
    }
  }
  sway_body(slot, body, sway_phase, 64);
  place_entries_by_table(body, 12, rom_address<V>(part_offsets));
  charge(cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen_scrolled_wide(body).c) return false;
  free_companion(slot);
  return true;
}

// ---- The core's hits, its stages and the defeat ---------------------------------------------

template <int V>
void stage_change(u32 body) {
  const u32 cap = entry(body, cap_entry);
  const u32 gun = entry(body, gun_entry);
  charge(cost::lea_d + cost::moveq + cost::jsr_a);
  push_pair(cap, 0);
  wr(part_down, cap, u8{0xFF});
  wr(body_health, body, rd(reserve_health, gun));
  wr(reserve_health, gun, u16{0});
  wr(body_sprite_code, cap, u16{0x089D});
  charge(cost::move_w_md + cost::move_w_dd + cost::clr_w_d + cost::move_w_md);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0xA865);
  start_blast_table(cap, BlastTable{stage_change_starts, 4});
}

// The sixteen bullets of the defeat: a fan from the core, its base the
// in-octant step of the aim at the target ship plus 16.
template <int V>
void defeat_fan(u32 slot, u32 body) {
  charge(cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, ships.target),
                                              rd(ship_y, ships.target));
  const u16 base = static_cast<u16>((aim.x1 & 0xFFFF) + 16);
  const u32 x = u32{rd(body_x, body)} << 16;
  u16 y = static_cast<u16>(rd(body_y, body) - 0x0800);
  // addi.w #16; moveq #15; move.w x; swap; move.w y; subi.w
  charge(cost::alu_w_mr + cost::moveq + cost::move_w_dr + cost::swap + cost::move_w_dr + cost::alu_w_mr);
  for (int n = 15; n >= 0; n--) {
    const bool nine = n == 2 || n == 3 || n == 7 || n == 8 || n == 12 || n == 13;
    const u8 direction = static_cast<u8>((base + 2 * n) & 63);
    // the pattern by n; move.w n; add.w twice; add.w the base; andi.w #63; moveq #0 d3; jsr
    charge(cost::alu_w_mr + cost::bcc_taken * 2 + cost::move_rr + cost::alu_w_rr * 3 + cost::alu_w_mr +
           cost::moveq + cost::jsr_a);
    spawn_enemy_bullet_in_zone<V>(nine ? 9 : 20, direction, x | y, body, 0, 0, slot);
    y = static_cast<u16>(y + 0x100);
    charge(cost::alu_w_mr + cost::dbra(static_cast<u32>(15 - n), 16));
  }
}

template <int V>
void defeat(u32 slot, u32 body, u8 hits) {
  wr(part_down, body, u8{0xFF});
  wr(part_down, entry(body, gun_entry), u8{0xFF});
  for (const u32 k : {4u, 5u}) clear_flag(entry(body, k), body_touch_box);
  charge(cost::move_w_md * 2 + cost::bset_d * 2);
  charge(cost::move_l_mr + cost::jsr_a);
  award_kill(hits, 0x00001250);
  colour(entry(body, cap_entry), colour_cap);
  for (const u32 k : {12u, 2u, 3u}) colour(entry(body, k), colour_normal);
  charge(cost::move_w_md * 4);
  defeat_fan<V>(slot, body);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0xA736);
  start_blast_table(body, BlastTable{defeat_starts, 7});
  charge(cost::jsr_a);
  stop_and_blast<V>(body, slot);
}

// The side parts' colours as the core's: each wreck takes the colour.
void wrecks_take(u32 body, u8 c) {
  for (const u32 k : {2u, 3u}) {
    const u32 e = entry(body, k);
    // cmpi.w #$08B8 the code; bne
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (!wreck(e)) continue;
    colour(e, c);
    charge(cost::move_w_md);
  }
}

template <int V>
void core_hits(u32 slot, u32 body) {
  const u32 cap = entry(body, cap_entry);
  const u32 gun = entry(body, gun_entry);
  const u8 hits = static_cast<u8>(rd(body_flags_high, body) & hit_bits_mask);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    wr(body_x_offset, cap, u16{0xFA00});
    colour(body, colour_normal);
    colour(cap, colour_cap);
    colour(gun, colour_normal);
    charge(cost::move_w_md * 4);
    wrecks_take(body, colour_normal);
    return;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
  charge(cost::alu_w_md + cost::cmpi_w_d + cost::bcc_taken);
  if (colour_of(cap) == colour_warning) {
    colour(cap, colour_cap);
    colour(body, colour_normal);
    colour(gun, colour_normal);
    charge(cost::move_w_md * 3);
    wrecks_take(body, colour_normal);
  }
  colour(cap, static_cast<u8>(colour_of(cap) ^ 0x39));
  colour(gun, static_cast<u8>(colour_of(gun) ^ 0x36));
  colour(body, colour_of(gun));
  wr(body_x_offset, cap, u16{0xFA40});
  // eori.b twice; move.b; move.w #$FA40
  charge(cost::alu_w_md * 2 + cost::move_w_dd + cost::move_w_md);
  wrecks_take(body, colour_of(cap));
  charge(cost::tst_w_d + cost::bcc_taken);
  if (entering(body)) {
    wr(body_health, body, u16{0x7FFF});
    charge(cost::move_w_md);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (static_cast<i16>(rd(body_health, body)) >= 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(reserve_health, gun) != 0) return stage_change<V>(body);
  defeat<V>(slot, body, hits);
}

// ---- The side parts ------------------------------------------------------------------------

template <int V>
void side_destroyed(u32 body, const Side& s, u8 hits) {
  const u32 part = entry(body, s.part);
  release_hold(body);
  const u32 arm = entry(body, s.arm);
  clear_flag(arm, body_hittable);
  clear_flag(arm, body_touch_box);
  const u8 others[3] = {s.extra1, s.extra2, s.work};
  for (const u8 k : others) clear_flag(entry(body, k), body_hittable);
  for (const u8 k : others) clear_flag(entry(body, k), body_touch_box);
  charge(cost::bset_d * 8);
  charge(cost::move_l_mr + cost::jsr_a);
  award_kill(hits, s.points);
  colour(part, colour_normal);
  charge(cost::move_w_md + cost::moveq);
  for (u32 i = 0; i < 5; i++) {
    charge(cost::jsr_a + cost::dbra(i, 5));
    spawn_debris_burst<V>(part);
  }
  wr(body_sprite_code, part, wreck_code);
  clear_flag(part, body_hittable);
  clear_flag(part, body_touch_box);
  charge(cost::move_w_md + cost::bset_d * 2);
  start_blast_table(part, BlastTable{s.blasts, 4});
}

template <int V>
void side_part(u32 slot, u32 body, const Side& s) {
  const u32 part = entry(body, s.part);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (negative(rd(blast_done, part))) return;
  charge(cost::btst_d + cost::bcc_taken);
  if (flag_set(part, body_script_running)) {
    charge(cost::lea_d + cost::jsr_a);
    run_body_script<V>(slot, part, object_lock_word(slot));
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, part) == 0) {
      wr(blast_done, part, u8{0xFF});
      charge(cost::move_w_md);
    }
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (down(body)) {
    wr(part_down, part, u8{0xFF});
    charge(cost::move_w_md + cost::jsr_a);
    stop_and_blast<V>(part, slot);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if (!hittable(part)) return;
  const u8 hits = static_cast<u8>(rd(body_flags_high, part) & hit_bits_mask);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    colour(part, colour_normal);
    charge(cost::move_w_md);
    return;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, part);
  wr(body_flags_high, part, static_cast<u8>(rd(body_flags_high, part) & ~hit_bits_mask));
  charge(cost::alu_w_md + cost::cmpi_w_d + cost::bcc_taken);
  if (colour_of(part) == colour_warning) {
    colour(part, colour_normal);
    charge(cost::move_w_md);
  }
  colour(part, static_cast<u8>(colour_of(part) ^ 0x36));
  charge(cost::alu_w_md + cost::tst_w_d + cost::bcc_taken);
  if (entering(body)) {
    wr(body_health, part, u16{0x0FFF});
    charge(cost::move_w_md);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (static_cast<i16>(rd(body_health, part)) < 0) side_destroyed<V>(body, s, hits);
}

// The second stage's warning below 0x1FFF: 2 frames in 16.
void low_health_warning(u32 body) {
  // tst.w the reserve; tst.b part_down; cmpi.w #$1FFF; move.w frame_count; andi.w #$E
  charge(cost::tst_w_d + cost::bcc_taken * 4 + cost::tst_w_d + cost::cmpi_w_d + cost::move_w_ar + cost::alu_w_mr);
  if (rd(reserve_health, entry(body, gun_entry)) != 0 || down(body) || rd(body_health, body) >= 0x1FFF ||
      (rd(frame_count) & 0x0E) != 0)
    return;
  for (const u32 k : {0u, 1u, 2u, 3u, 12u}) colour(entry(body, k), colour_warning);
  charge(cost::move_w_md * 5);
}

}  // namespace

namespace {

// ---- The gun --------------------------------------------------------------------------------

// The gun's aimed shot from entry 0 at x + 0xB00, aimed from entry 12's place
// 0x200 to the right.
template <int V>
void gun_shot(u32 slot, u32 body, u16 pattern) {
  const u32 gun = entry(body, gun_entry);
  charge(cost::jsr_a);
  pick_target_alternating(slot);
  wr(body_x, gun, static_cast<u16>(rd(body_x, gun) + 0x200));
  charge(cost::alu_w_md + cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, gun), rd(body_y, gun), rd(ship_x, ships.target),
                                              rd(ship_y, ships.target));
  wr(body_x, gun, static_cast<u16>(rd(body_x, gun) - 0x200));
  charge(cost::alu_w_md);
  // cmpi.w twice; moveq the kind
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2 + cost::moveq);
  const u16 kind = pattern == 0 ? 0x00 : pattern == 1 ? 0x13 : 0x16;
  const u32 position = rd(body_position, body) + 0x0B000000u;
  charge(cost::move_l_mr + cost::alu_l_rr + cost::moveq);
  const u16 kept = rd(bullet_rank);
  wr(low_byte(bullet_rank), u8{0x18});
  charge(cost::move_w_ar + cost::move_w_ma + cost::alu_w_mr + cost::bcc_taken);
  if (pattern == 3) {
    charge(cost::jsr_a);
    const RandomByte r = random_byte_3daa();
    wr(low_byte(bullet_rank), static_cast<u8>(r.value >> 3));
    charge(cost::shift_w_by(3) + cost::move_w_rd);  // lsr.w #3
  }
  charge(cost::jsr_a);
  spawn_enemy_bullet_in_zone<V>(kind, static_cast<u8>(aim.y1), position, body, 0, 0, slot);
  restore_bullet_rank(kept);
}

template <int V>
void gun_step(u32 slot, u32 body) {
  const u32 gun = entry(body, gun_entry);
  const bool sides_down = !hittable(entry(body, 2)) && !hittable(entry(body, 3));
  // btst #5 twice; tst.w the reserve; tst.w part_down
  charge(cost::btst_d * 2 + cost::bcc_taken * 2 + cost::tst_w_d + cost::bcc_taken);
  if (!sides_down && rd(reserve_health, gun) != 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (gun_down(gun)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (const u16 pause = rd(gun_pause, gun); pause != 0) {
    wr(gun_pause, gun, static_cast<u16>(pause - 1));
    charge(cost::addq_w_d);
    return;
  }
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (const u16 out = rd(gun_extension, gun); out != 0x600) {
    wr(gun_extension, gun, static_cast<u16>(out + 0x40));
    charge(cost::alu_w_md);
    return;
  }
  const u32 counters = entry(body, cycle_entry);
  const u16 cycle = static_cast<u16>(rd(gun_cycle, counters) + 1);
  wr(gun_cycle, counters, cycle);
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  if (cycle == 224) {
    wr(gun_pause, gun, u16{32});
    wr(gun_cycle, counters, u16{0});
    const u16 next = static_cast<u16>(rd(gun_pattern, counters) + 1);
    charge(cost::move_w_md + cost::clr_w_d + cost::addq_w_d + cost::btst_d * 2 + cost::bcc_taken * 2);
    if (sides_down) {
      wr(gun_pattern, counters, static_cast<u16>(next & 3));
      charge(cost::alu_w_md);
    } else {
      wr(gun_pattern, counters, static_cast<u16>(next & 1));
      charge(cost::alu_w_md + cost::btst_d + cost::bcc_taken);
      if (!holds(body)) {
        wr(burst_count, gun, u8{32});
        charge(cost::move_w_md);
        return;
      }
      charge(cost::tst_w_d + cost::bcc_taken);
      if (rd(burst_count, gun) == 0) return;
    }
  }
  const u8 t = rd(shot_timer, gun);
  wr(shot_timer, gun, static_cast<u8>(t - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t != 0) return;
  wr(shot_timer, gun, u8{4});
  wr(burst_count, gun, static_cast<u8>(rd(burst_count, gun) - 1));
  charge(cost::move_w_md + cost::addq_w_d + cost::move_w_dr);
  gun_shot<V>(slot, body, rd(gun_pattern, counters));
}

// ---- Drawing ----------------------------------------------------------------------------------

void draw(u32 body) {
  const u32 gun = entry(body, gun_entry);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (!gun_down(gun)) {
    wr(body_x, gun, static_cast<u16>(rd(body_x, gun) + rd(gun_extension, gun)));
    charge(cost::alu_w_rd);
    queue(gun);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  const bool core_stands = !down(body);
  if (core_stands) {
    queue(body);
    queue(entry(body, cap_entry));
  }
  for (const u32 k : {2u, 3u}) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (!down(entry(body, k))) queue(entry(body, k));
  }
  charge(cost::tst_w_d + cost::bcc_taken * 2 + cost::tst_w_d);
  if (core_stands && gun_down(gun)) queue(gun);
}

// ---- The arms ---------------------------------------------------------------------------------

// The extension's end: the rest starts and the arm folds back.
void end_extension(u32 slot, u32 arm, const Side& s) {
  wr(rest_count, arm, rd(rest_length, arm));
  wr(arm_flags, slot, static_cast<u8>(rd(arm_flags, slot) & ~s.arm_bit));
  wr(windup_word, arm, u16{0});
  wr(body_offsets, arm, u32{0xFB00FE00});
  clear_flag(arm, body_touch_box);
  // move.b; bclr; clr.w; move.l #imm; bclr
  charge(cost::move_w_dd + cost::bset_d + cost::clr_w_d + cost::move_l_md + cost::bset_d);
}

// The entry's countdown byte less one; when it was 0, the record of its step
// byte in the table (size bytes a record) is due: the countdown takes the
// record's frames (the low byte of its first word). Gives the record's
// address, 0 while the countdown runs.
template <int V>
u32 record_due(u32 e, Field<u8> timer, Field<u8> step, u32 table, u32 size) {
  const u8 t = rd(timer, e);
  wr(timer, e, static_cast<u8>(t - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t != 0) return 0;
  const u32 r = rom_address<V>(table) + size * rd(step, e);
  wr(timer, e, static_cast<u8>(rom_read16(r)));
  // move.b the step; mulu the size; lea the table; move.w the frames from (table,d0.w)
  charge(cost::move_w_dr + cost::mulu + cost::lea_a + cost::move_w_xd);
  return r;
}

// One frame of an extended arm; at its 89th record the extension ends.
template <int V>
void extended(u32 slot, u32 body, const Side& s) {
  const u32 arm = entry(body, s.arm);
  const u32 work = entry(body, s.work);
  set_flag(arm, body_touch_box);
  charge(cost::bset_d);
  if (const u32 r = record_due<V>(work, reach_timer, reach_step, reach_records, 12); r != 0) {
    const u8 step = rd(reach_step, work);
    wr(body_sprite_code, arm, rom_read16(r + 2));
    wr(body_sprite_code, work, rom_read16(r + 4));
    wr(body_x_offset, arm, rom_read16(r + 6));
    wr(body_x_offset, work, rom_read16(r + 6));
    wr(body_sprite_size, arm, rom_read16(r + 8));
    wr(body_sprite_size, work, rom_read16(r + 8));
    wr(arm_contact_word, arm, rom_read16(r + 10));
    const u8 count = static_cast<u8>(rd(reach_count, work) + 1);
    wr(reach_count, work, count);
    // eight moves from the record; addq.b; cmpi.b #89
    charge(cost::move_w_dd * 8 + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (count == 89) return end_extension(slot, arm, s);
    u8 next = static_cast<u8>(step + 1);
    charge(cost::addq_w_r + cost::alu_w_mr + cost::bcc_taken);
    if (next == 10) {
      next = 2;
      charge(cost::moveq);
    }
    wr(reach_step, work, next);
    charge(cost::move_w_rd);
  }
  queue_if_drawn(arm);
  queue_if_drawn(work);
  const u32 x1 = entry(body, s.extra1);
  const u32 x2 = entry(body, s.extra2);
  if (const u32 r = record_due<V>(arm, extra_timer, extra_step, extra_records, 16); r != 0) {
    const u8 step = rd(extra_step, arm);
    const u32 y = rom_address<V>(s.y_offsets) + 4u * step;
    wr(body_sprite_code, x1, rom_read16(r + 2));
    wr(body_x_offset, x1, rom_read16(r + 4));
    wr(body_sprite_size, x1, rom_read16(r + 6));
    wr(body_sprite_code, x2, rom_read16(r + 10));
    wr(body_x_offset, x2, rom_read16(r + 12));
    wr(body_sprite_size, x2, rom_read16(r + 14));
    wr(body_y_offset, x1, rom_read16(y));
    wr(body_y_offset, x2, rom_read16(y + 2));
    wr(extra_step, arm, static_cast<u8>(step + 1));
    // the index shifted, asl.w #2; lea the y offsets; six moves from the record, two from (table,d0.w); addq.b
    charge(cost::shift_w_by(2) + cost::lea_a + cost::move_w_dd * 6 + cost::move_w_xd * 2 + cost::addq_w_d);
  }
  queue_if_drawn(x1);
  queue_if_drawn(x2);
}

template <int V>
void winding_up(u32 slot, u32 body, const Side& s) {
  const u32 arm = entry(body, s.arm);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(windup_word, arm) == 0) {
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(0xA758);
  }
  if (const u32 r = record_due<V>(arm, windup_timer, windup_step, windup_records, 8); r != 0) {
    const u8 step = rd(windup_step, arm);
    wr(body_sprite_code, arm, rom_read16(r + 2));
    wr(body_x_offset, arm, rom_read16(r + 4));
    wr(body_y_offset, arm, rom_read16(r + 4));
    wr(body_sprite_size, arm, rom_read16(r + 6));
    const u8 next = static_cast<u8>(step + 1);
    wr(windup_step, arm, next);
    // four moves from the record; addq.b; cmpi.b #32
    charge(cost::move_w_dd * 4 + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (next == 32) {
      const u32 work = entry(body, s.work);
      wr(arm_flags, slot, static_cast<u8>(rd(arm_flags, slot) | s.arm_bit));
      wr(extra_word, arm, u16{0});
      wr(reach_word, work, u16{0});
      wr(reach_step_word, work, u16{0});
      wr(body_y_offset, arm, u16{0xFC00});
      charge(cost::bset_d + cost::clr_w_d * 3 + cost::move_w_md + cost::move_w_mr + cost::jsr_a);
      sound_request<V>(0xA759);
    }
  }
  wr(body_x, arm, static_cast<u16>(rd(body_x, arm) - 0x300));
  charge(cost::alu_w_md);
  queue_if_drawn(arm);
}

void resting(u32 body, const Side& s) {
  const u32 arm = entry(body, s.arm);
  const u8 r = rd(rest_count, arm);
  wr(rest_count, arm, static_cast<u8>(r - 1));
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  if (r != 1) return;
  // btst #5 the other part; tst.b the other arm's rest
  charge(cost::btst_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  if (!hittable(entry(body, s.other_part)) || rd(rest_count, entry(body, s.other_arm)) != 0) release_hold(body);
  wr(windup_word, arm, u16{0});
  charge(cost::clr_w_d);
}

template <int V>
void arm_step(u32 slot, u32 body, const Side& s) {
  const u32 part = entry(body, s.part);
  // tst.b part_down; btst #5; btst #7 the hold
  charge(cost::tst_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
  if (down(part) || !hittable(part) || !holds(body)) return;
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(arm_flags, slot) & s.arm_bit) != 0) return extended<V>(slot, body, s);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(rest_count, entry(body, s.arm)) == 0) return winding_up<V>(slot, body, s);
  resting(body, s);
}

}  // namespace

// ---- The object routines ------------------------------------------------------------------

template <int V>
void large_enemy_init_25862(u32 slot, u32 body) {
  charge(cost::lea_a + cost::jsr_a);
  load_type_template(slot, body, rom_address<V>(part_records));
  place_object(slot, body);
  for (u32 i = 0; i < 9; i++) wr(RamLong{waypoint_index.of(slot).address + 4 * i}, u32{0});  // +22 to +57
  charge(cost::lea_d + cost::clr_l_i * 9);  // lea 22(a5),a0; clr.l (a0)+ nine times
  wr(tracked_companion, body);
  const u32 position = rd(body_position, body);
  for (u32 k = 1; k <= 12; k++) wr(body_position, entry(body, k), position);
  // move.l a6,tracked_companion; the position; move.l d0,6(a0); lea 32(a0),a0; dbra
  charge(cost::move_l_ra + cost::move_l_dr + cost::dbra_run(cost::move_l_rd + cost::lea_d, 12));
  wr(boss_timer, slot, u16{3500});
  charge(cost::move_w_md + cost::rts);
}
KV_US(large_enemy_init_25862);
KV_JP(large_enemy_init_25862);

template <int V>
void large_enemy_update_258d4(u32 slot, u32 body) {
  // 1. The time limit, counted while objects move.
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) == 0) run_boss_time_limit<V>(slot, body, time_limit);
  // 2. The pairs at fixed times, frozen or not.
  const u16 timer = rd(boss_timer, slot);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (timer == 3400) {
    charge(cost::lea_d + cost::moveq + cost::jsr_a);
    push_pair(entry(body, cap_entry), 0);
  }
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (timer == 3380) {
    charge((cost::lea_d + cost::moveq + cost::jsr_a) * 2);
    push_pair(entry(body, 4), 0);
    push_pair(entry(body, 5), 0);
  }
  // 3. Movement while the core stands.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (!down(body) && movement<V>(slot, body)) return;
  // 4. The core's blast after the defeat, else 5. its hits.
  charge(cost::btst_d + cost::bcc_taken);
  if (flag_set(body, body_script_running)) {
    charge(cost::jsr_a);
    run_body_script<V>(slot, body, object_lock_word(slot));
    charge(cost::jsr_a);
    damage_all_bodies();
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, body) == 0) return free_companion(slot);
  } else {
    core_hits<V>(slot, body);
  }
  // 6. The side parts.
  for (const Side& s : sides) side_part<V>(slot, body, s);
  // 7. The arms' health, then the warning.
  wr(body_health, entry(body, 4), u16{0});
  wr(body_health, entry(body, 5), u16{0});
  charge(cost::clr_w_d * 2);
  low_health_warning(body);
  // 8. to 10. The gun, the drawing, the arms.
  gun_step<V>(slot, body);
  draw(body);
  for (const Side& s : sides) arm_step<V>(slot, body, s);
  // 11. With both side parts down the core never holds.
  charge(cost::btst_d * 2 + cost::bcc_taken * 2);
  if (!hittable(entry(body, 2)) && !hittable(entry(body, 3))) release_hold(body);
  charge(cost::rts);
}
KV_US(large_enemy_update_258d4);
KV_JP(large_enemy_update_258d4);
