// Game program (US): the large enemy 0x2075E, a ground installation of five
// entries on the scrolling ground: a fan gun (entry 0) firing five-bullet fans
// in turn from two sides, a twin gun (entry 1) firing aimed pairs, the core
// (entry 2), a part that only animates (entry 3) and an item pod (entry 4).
// The core's death takes every standing part with it in the same frame. It
// registers as the tracked boss body and ends only when entry 0 leaves the
// wide view. Entry 3 is never drawn: the update emits no sprite for it.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// Entry bytes of this type.
constexpr Field<u8> part_down{28};  // 0xFF once destroyed
constexpr Field<u8> fan_side{30};   // entry 0: bit 0 fan A or B
constexpr Field<u8> gun_count{30};  // entry 1
constexpr Field<u8> gun_reload{31};
// The slot's fields.
constexpr Field<u16> core_destroyed{22};
constexpr Field<u8> double_fan_flag{25};  // bit 0; cleared by the init and set by nothing here
constexpr Field<u16> boss_timer{26};
constexpr Field<u16> gun_timer{28};
constexpr Field<u16> fan_frame{30};
constexpr Field<u16> gun_frame{32};
constexpr Field<u16> entry3_frame{34};
constexpr Field<u16> fan_timer{36};
constexpr Field<u16> shot_x{38};
constexpr Field<u16> shot_y{40};
constexpr Field<u32> shot_origin{38};
constexpr Field<u16> entry3_mark{42};

constexpr u32 part_records = 0x20644;
constexpr u32 fan_codes = 0x20B9E;
constexpr u32 gun_codes = 0x20BB4;
constexpr u32 entry3_codes = 0x20BC2;
constexpr u8 part_colour = 0x32;
constexpr u16 part_sound = 0xA25C;

constexpr PartOffset part_offsets[4] = {{0x0500, 0xF000}, {0x0C00, 0xFE00}, {0x1200, 0xFE00}, {0x0600, 0x1200}};

constexpr BlastObject core_blasts[4] = {
    {0x18014503, 0, 0xFE000400}, {0x18014505, 0, 0x01400100}, {0x18014507, 0, 0x007FFE00}, {0x18014500, 0, 0}};
constexpr BlastObject entry0_blasts[4] = {
    {0x18014702, 0, 0xFFC00400}, {0x18014803, 0, 0x03FFFA00}, {0x18014704, 0, 0xFC000100}, {0x18014500, 0, 0}};
constexpr BlastObject entry1_blasts[4] = {
    {0x18014502, 0, 0xFBC00140}, {0x18014805, 0, 0xFE7FFA00}, {0x18014706, 0, 0x04000500}, {0x18014500, 0, 0}};
constexpr BlastObject entry4_blasts[4] = {
    {0x18014702, 0, 0xFBC00000}, {0x18014803, 0, 0x00400600}, {0x18014704, 0, 0x03FFFB00}, {0x18014500, 0, 0}};

bool standing(u32 entry) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return (rd(part_down, entry) & 0x80) == 0;
}

void set_colour(u32 entry, u8 colour) {
  wr(body_attributes_high, entry, colour);
  charge(cost::move_w_md);
}

template <int V>
void debris_bursts(u32 entry, u32 count) {
  for (u32 i = 0; i < count; i++) {
    charge(cost::move_rr + cost::jsr_a + cost::dbra(i, count));
    spawn_debris_burst<V>(entry);
  }
}

// The wreck's flags: no longer hittable, the blast bit's place set.
void mark_wreck_flags(u32 entry) {
  wr(body_flags_high, entry,
     static_cast<u8>((rd(body_flags_high, entry) & ~(body_hittable >> 8)) | (body_script_running >> 8)));
  charge(cost::alu_w_md * 2);
}

struct Wreck {
  u16 code;
  bool whole;  // size and offsets too
  u16 size;
  u32 offsets;
  u16 lift;    // taken off y
};

// The part handling of entries 0, 1 and 4.
template <int V>
void part_frame(u32 slot, u32 body, u32 k) {
  const u32 e = entry_at(body, k);
  const u8 hits = rd(body_flags_high, e) & hit_bits_mask;
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) return set_colour(e, part_colour);
  charge(cost::jsr_a);
  award_hit<V>(hits, e);
  wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
  wr(body_attributes_high, e, static_cast<u8>(rd(body_attributes_high, e) ^ 0x2D));
  charge(cost::alu_w_md * 2);
  if (!shot_down(e)) return;
  wr(part_down, e, u8{0xFF});
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
  if (rd(core_destroyed, slot) == 0) {
    award_kill_points(hits, 0x500);
    if (k == 4) {
      wr(body_y, e, static_cast<u16>(rd(body_y, e) + 0x200));
      charge(cost::alu_w_md);
      drop_pickup(0, e);
      wr(body_y, e, static_cast<u16>(rd(body_y, e) - 0x200));
      charge(cost::alu_w_md);
    }
  }
  set_colour(e, part_colour);
  debris_bursts<V>(e, 5);
  const BlastObject* blasts = k == 0 ? entry0_blasts : k == 1 ? entry1_blasts : entry4_blasts;
  spawn_blast_objects(e, blasts, 4);
  blast_sound<V>(part_sound);
  mark_wreck_flags(e);
  const Wreck wreck = k == 0   ? Wreck{0x0C19, true, 0x0304, 0xFA00F800, 0}
                      : k == 1 ? Wreck{0x0C09, true, 0x0404, 0xF800F800, 0x200}
                               : Wreck{0x0BF0, false, 0, 0, 0};
  wr(body_sprite_code, e, wreck.code);
  charge(cost::move_w_md);
  if (!wreck.whole) return;
  wr(body_sprite_size, e, wreck.size);
  wr(body_x_offset, e, static_cast<u16>(wreck.offsets >> 16));
  wr(body_y_offset, e, static_cast<u16>(wreck.offsets));
  charge(cost::move_w_md + cost::move_l_md);
  if (wreck.lift == 0) return;
  wr(body_y, e, static_cast<u16>(rd(body_y, e) - wreck.lift));
  charge(cost::alu_w_md);
}

// The core's frame, while it is hittable.
template <int V>
void core_frame(u32 slot, u32 body) {
  const u32 core = entry_at(body, 2), e3 = entry_at(body, 3);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags_high, core) & (body_hittable >> 8)) == 0) return;
  const u8 hits = rd(body_flags_high, core) & hit_bits_mask;
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    set_colour(core, part_colour);
    set_colour(e3, 0x34);
    blink_low_health(core, 0x400);
    return;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, core);
  wr(body_flags_high, core, static_cast<u8>(rd(body_flags_high, core) & ~hit_bits_mask));
  wr(body_attributes_high, core, static_cast<u8>(rd(body_attributes_high, core) ^ 0x2D));
  wr(body_attributes_high, e3, static_cast<u8>(rd(body_attributes_high, e3) ^ 0x2B));
  charge(cost::alu_w_md * 3);
  show_damage<V>(slot, core, DamageThresholds{0xC00, 0x800, 0x400});
  if (!shot_down(core)) return;
  wr(part_down, core, u8{0xFF});
  wr(core_destroyed, slot, u16{1});
  charge(cost::move_w_md * 2 + cost::jsr_a);
  const u8 takers = live_ship_hit_bits();
  for (const u32 k : {0u, 1u, 4u}) {
    const u32 e = entry_at(body, k);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | takers));
    wr(body_health, e, u16{0xFFFF});
    charge(cost::alu_w_rd + cost::move_w_md);
  }
  award_kill_points(hits, 0x1500);
  set_colour(core, part_colour);
  debris_bursts<V>(core, 8);
  spawn_blast_objects(core, core_blasts, 4);
  blast_sound<V>(part_sound);
  mark_wreck_flags(core);
  wr(body_sprite_code, core, u16{0x0BE0});
  charge(cost::move_w_md);
}

template <int V>
void animate_entry3(u32 slot, u32 body) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 3) != 0) return;
  wr(entry3_mark, slot, u16{3});
  const u16 frame = rd(entry3_frame, slot);
  const u16 next = frame == 0 ? u16{14} : static_cast<u16>(frame - 2);
  wr(entry3_frame, slot, next);
  charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken + cost::move_w_md);
  const u32 e3 = entry_at(body, 3);
  if (!standing(e3)) return;
  wr(body_sprite_code, e3, rom_read16(rom_address<V>(entry3_codes) + next));
  charge(cost::lea_a + cost::move_w_xr + cost::move_w_rd);
}

// One animation counter: the timer read and lowered; on the frame it reads 0
// the timer = 3 (or the given step frames) and the frame offset 2 lower, from
// below 2 back to the top with the top's timer. Gives the new offset, or -1
// on a frame without a step.
struct AnimationCounter {
  Field<u16> timer;
  Field<u16> frame;
  u16 step_timer;
  u16 top;
  u16 top_timer;
};
int step_animation(u32 slot, const AnimationCounter& a) {
  if (!count_was_zero<u16>(slot, a.timer)) return -1;
  wr(a.timer, slot, a.step_timer);
  const u16 frame = rd(a.frame, slot);
  charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken);
  u16 next = static_cast<u16>(frame - 2);
  if (frame < 2) {
    next = a.top;
    wr(a.timer, slot, a.top_timer);
    charge(cost::move_w_md * 2);
  }
  wr(a.frame, slot, next);
  return next;
}

template <int V>
void animate_gun(u32 slot, u32 body) {
  const int stepped = step_animation(slot, AnimationCounter{gun_timer, gun_frame, 3, 12, 32});
  if (stepped < 0) return;
  const u16 next = static_cast<u16>(stepped);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (next == 6) {
    wr(gun_timer, slot, u16{16});
    charge(cost::move_w_md);
  }
  const u32 e1 = entry_at(body, 1);
  if (!standing(e1)) return;
  wr(body_sprite_code, e1, rom_read16(rom_address<V>(gun_codes) + next));
  charge(cost::lea_a + cost::move_w_xr + cost::move_w_rd);
}

// The shot origin: the entry's x:y long moved by the offsets (word sums).
void set_shot_origin(u32 slot, u32 entry, u16 dx, u16 dy) {
  wr(shot_origin, slot, rd(body_position, entry));
  wr(shot_x, slot, static_cast<u16>(rd(shot_x, slot) + dx));
  wr(shot_y, slot, static_cast<u16>(rd(shot_y, slot) + dy));
  charge(cost::move_l_dd + cost::alu_w_md * 2);
}

template <int V>
void zone_shot(u32 slot, u32 body, u8 direction) {
  charge(cost::moveq + cost::move_l_dr + cost::move_rr + cost::jsr_a);
  spawn_enemy_bullet_in_zone<V>(1, direction, rd(shot_origin, slot), body, 0, 0, slot);
}

template <int V>
void twin_gun(u32 slot, u32 body) {
  const u32 e1 = entry_at(body, 1);
  if (!standing(e1)) return;
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(gun_frame, slot) != 6) return;
  if (!count_was_zero<u8>(e1, gun_count)) return;
  wr(gun_count, e1, rd(gun_reload, e1));
  charge(cost::move_w_dd);
  set_shot_origin(slot, e1, 0xFFC0, 0xFC40);
  charge(cost::jsr_a);
  const u32 ship = get_target_ship(slot).target;
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const u16 first = static_cast<u16>(
      direction_between_points<V>(rd(shot_x, slot), rd(shot_y, slot), rd(ship_x, ship), rd(ship_y, ship)).y1);
  zone_shot<V>(slot, body, static_cast<u8>(first));
  set_shot_origin(slot, e1, 0xFFC0, 0x01C0);
  charge(cost::move_w_dr * 2 + cost::jsr_a);
  const u16 second = direction_to_target_ship<V>(rd(shot_x, slot), rd(shot_y, slot), slot).direction;
  zone_shot<V>(slot, body, static_cast<u8>(second));
}

// One fan from muzzle A (y - 0x240, direction step +3) or B (y + 0x240,
// step -3): five bullets, or eight from bullet_rank 15 for a double fan,
// bullet_rank one less after each and put back at the end.
template <int V>
void fan_from(u32 slot, u32 body, bool fan_a, bool double_fan) {
  set_shot_origin(slot, body, 0x01C0, fan_a ? u16{0xFDC0} : u16{0x0240});
  charge(cost::move_w_dr * 2 + cost::jsr_a);
  u16 direction = direction_to_target_ship<V>(rd(shot_x, slot), rd(shot_y, slot), slot).direction;
  const u16 step = fan_a ? u16{3} : u16{0xFFFD};
  const u16 kept = rd(bullet_rank);
  charge(cost::move_w_ar + cost::moveq);
  u32 count = 5;
  if (double_fan) {
    wr(bullet_rank, u16{15});
    count = 8;
    charge(cost::move_w_ma + cost::moveq);
  }
  for (u32 i = 0; i < count; i++) {
    zone_shot<V>(slot, body, static_cast<u8>(direction));
    direction = static_cast<u16>(direction + step);
    wr(bullet_rank, static_cast<u16>(rd(bullet_rank) - 1));
    charge(cost::alu_w_rr + cost::addq_w_a + cost::dbra(i, count));
  }
  restore_bullet_rank(kept);
}

// Muzzles A and B by turns; with the double fan flag both, A first, and the
// turn left as it was.
template <int V>
void fire_fan(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(double_fan_flag, slot) & 1) != 0) {
    fan_from<V>(slot, body, true, true);
    fan_from<V>(slot, body, false, true);
    return;
  }
  const u8 side = rd(fan_side, body);
  wr(fan_side, body, static_cast<u8>(side ^ 1));
  charge(cost::bset_d + cost::bcc_taken);
  fan_from<V>(slot, body, (side & 1) == 0, false);
}

template <int V>
void animate_fan(u32 slot, u32 body) {
  const int stepped = step_animation(slot, AnimationCounter{fan_timer, fan_frame, 2, 20, 40});
  if (stepped < 0) return;
  const u16 next = static_cast<u16>(stepped);
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  if (next == 18 || next == 0) {
    wr(fan_timer, slot, u16{3});
    charge(cost::move_w_md);
  }
  if (!standing(body)) return;
  wr(body_sprite_code, body, rom_read16(rom_address<V>(fan_codes) + next));
  charge(cost::lea_a + cost::move_w_xr + cost::move_w_rd + cost::alu_w_mr + cost::bcc_taken);
  if (next == 10) fire_fan<V>(slot, body);
}

void follow_layer(u32 entry) {
  u32 step = 0;
  charge(cost::lea_d + cost::jsr_a);
  follow_second_scroll(entry, step);
}

}  // namespace

template <int V>
void large_enemy_init_206d2(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(part_records));
  charge(cost::jsr_a);
  place_enemy(slot, body);
  for (u32 i = 0; i < 9; i++) wr(RamLong{core_destroyed.of(slot).address + 4 * i}, u32{0});  // +22 to +57
  charge(cost::lea_d + cost::moveq + cost::clr_l_i * 9);  // lea 22(a5),a0; clr.l (a0)+ nine times
  wr(tracked_boss, body);
  charge(cost::move_l_ra);
  place_entries_by_offsets(body, part_offsets, 4);
  const u16 base = rd(scroll_base);
  charge(cost::move_w_ar);
  for (u32 k = 1; k < 5; k++) {
    const u32 e = entry_at(body, k);
    wr(body_y, e, static_cast<u16>(rd(body_y, e) - base));
    charge(cost::alu_w_rd);
  }
  wr(boss_timer, slot, u16{6720});
  charge(cost::move_w_md + cost::rts);
}
KV_US(large_enemy_init_206d2);
KV_JP(large_enemy_init_206d2);

template <int V>
void large_enemy_update_2075e(u32 slot, u32 body) {
  const u16 step = rd(scroll_base_step);
  charge(cost::move_w_ar);
  for (u32 k = 1; k < 5; k++) {
    const u32 e = entry_at(body, k);
    wr(body_y, e, static_cast<u16>(rd(body_y, e) - step));
    charge(cost::alu_w_rd);
  }
  charge(cost::jsr_a + cost::bcc_taken);
  if (is_off_screen_scrolled_wide(body).c) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  follow_layer(entry_at(body, 3));
  follow_layer(entry_at(body, 2));
  core_frame<V>(slot, body);
  for (const u32 k : {0u, 1u, 4u}) {
    const u32 e = entry_at(body, k);
    follow_layer(e);
    if (standing(e)) part_frame<V>(slot, body, k);
  }
  animate_entry3<V>(slot, body);
  animate_gun<V>(slot, body);
  twin_gun<V>(slot, body);
  animate_fan<V>(slot, body);
  for (const u32 k : {2u, 0u, 1u}) {
    charge(cost::lea_d + cost::jsr_a);
    emit_sprite(entry_at(body, k));
  }
  const u32 e4 = entry_at(body, 4);
  charge(cost::lea_d + cost::jsr_a);
  if (standing(e4)) {
    queue_draw_entry_a(e4);
  } else {
    emit_sprite(e4);
  }
  charge(cost::rts);
}
KV_US(large_enemy_update_2075e);
KV_JP(large_enemy_update_2075e);
