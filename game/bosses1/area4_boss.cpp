// Game program (US): the area-4 boss, 39 body entries of which 27 are drawn:
// entry 0 travels the waypoints and sways, the outer parts trail it through a
// six-frame history; it waits at waypoint 4 for the companion in
// tracked_companion to go, then becomes active. Four health pools (entry 0's
// own, slot words +50 and +54, entry 1's word +26) fed by the collectors 4, 5,
// 20 and 21; a 304-frame wreck ends the stage. Its weapons are in
// area4_boss_weapons.cpp.
#include "game/bosses1/area4_boss.h"

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace area4 {

u32 entry(u32 body, u32 k) { return entry_at(body, k); }
bool state_has(u32 slot, u8 bit) { return (rd(boss_state, slot) & bit) != 0; }
bool destroyed(u32 e) { return (rd(part_off, e) & 0x80) != 0; }
// The three words have two bases: +50 and +54 are in the slot, +26 is in entry 1, and the slot's
// own +26 is the boss timer. Three tests are charged even when an earlier pool ends the search.
bool reserves_left(u32 slot, u32 body) {
  // tst.w +50; tst.w +54; tst.w entry 1's +26
  charge((cost::tst_w_d + cost::bcc_taken) * 3);
  return rd(second_pool, slot) != 0 || rd(third_pool, slot) != 0 || rd(fourth_pool, entry(body, 1)) != 0;
}

}  // namespace area4

using namespace area4;

namespace {

constexpr u32 part_records = 0x24118;
constexpr u32 part_offsets = 0x24476;
constexpr u32 defeat_fade = 0x24D1C;

// 7572 is a quarter of 30288, and damage_steps uses the same quarters: 22716, 15144 and 7572. A
// new pool size has to be carried into all of them.
constexpr u16 pool_health = 30288;
constexpr u16 warning_below = 7572;
constexpr u8 warning_colour = 0x35;
constexpr u8 companion_seen = 0x02;
constexpr u8 active_marks = boss_active | 0x10;  // active, and bit 4 beside it
constexpr u8 reached = 0x20;
constexpr u8 leg_started = 0x80;
constexpr u8 warning_sounded = 0x02;

constexpr Field<u8> waypoint{22};
constexpr Field<u8> travel_phase{24};
constexpr Field<u16> sway_phase{30};
constexpr Field<u16> leg_spread{40};  // the Japanese program's
constexpr Field<u16> wreck_frames{52};
constexpr Field<u8> boss_marks{62};
constexpr Field<u32> history_a{16};
constexpr Field<u32> history_b{20};

// The normal colours of entries 0-26, each with its hit flash XOR.
constexpr FlashPart colour_table[27] = {
    {0, 0x30, 0x2F},  {1, 0x29, 0x36},  {2, 0x32, 0x2D},  {3, 0x29, 0x36},  {4, 0x32, 0x2D},  {5, 0x32, 0x2D},
    {6, 0x29, 0x36},  {7, 0x29, 0x36},  {8, 0x29, 0x36},  {9, 0x29, 0x36},  {10, 0x29, 0x36}, {11, 0x29, 0x36},
    {12, 0x29, 0x36}, {13, 0x29, 0x36}, {14, 0x34, 0x2B}, {15, 0x34, 0x2B}, {16, 0x32, 0x2D}, {17, 0x32, 0x2D},
    {18, 0x29, 0x36}, {19, 0x29, 0x36}, {20, 0x29, 0x36}, {21, 0x29, 0x36}, {22, 0x32, 0x2D}, {23, 0x32, 0x2D},
    {24, 0x29, 0x36}, {25, 0x29, 0x36}, {26, 0x29, 0x36},
};
// The two values of a row XOR to 0x1F throughout: 0x30 ^ 0x2F, 0x29 ^ 0x36, 0x32 ^ 0x2D and 0x34 ^
// 0x2B. Hit entries thus flash in one common colour, provided they start from their resting
// colours; a new row must keep the pairing.
constexpr FlashParts colour_parts{colour_table, 27};

constexpr u8 collectors[4] = {4, 5, 20, 21};
constexpr u8 hit_entries[5] = {0, 4, 5, 20, 21};

constexpr BossTimeLimit time_limit{boss_timer, boss_state, 0x01, 0, 3360, 0, 0, true};

bool frozen() { return rd(objects_frozen) != 0; }
bool defeated(u32 body) { return destroyed(body); }
bool clearing_screen(u32 body) { return (rd(body_flags, body) & body_script_running) != 0; }


// ---- Timer ---------------------------------------------------------------------------

template <int V>
void timer_step(u32 slot, u32 body) {
  // tst.w objects_frozen; btst #2,+25
  charge(cost::tst_w_a + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
  // The limit does not run during a freeze or before watch_companion sets the active bit, so the
  // wait at waypoint 4 takes nothing off the fight.
  if (!frozen() && state_has(slot, boss_active)) run_boss_time_limit<V>(slot, body, time_limit);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(boss_timer, slot) == 10070) {
    charge(cost::moveq + cost::move_rr + cost::jsr_a);
    push_pair(body, 0);
  }
}

// ---- Travel, sway and the trailing parts -----------------------------------------------

// One frame of travel; gives this frame's displacement of entry 0.
template <int V>
Velocity travel(u32 slot, u32 body) {
  Velocity moved{0, 0};
  const u8 state = rd(boss_state, slot);
  const u8 i = rd(waypoint, slot);
  const bool companion = rd(tracked_companion) != 0;
  charge(cost::tst_w_d + cost::bcc_taken);
  // One frame is spent here to clear the leg's marks and pick the next waypoint, another below to
  // set leg_started, and only then does the boss move again. Both frames return a zero
  // displacement. The mask 0x4F drops bits 7, 5 and 4 but keeps the companion latch and the active
  // bit.
  if (rd(travel_phase, slot) != 0) {
    wr(travel_phase, slot, u8{0});
    wr(boss_state, slot, static_cast<u8>(state & 0x4F));
    // clr.b; andi.b; cmpi.b #4; tst.l tracked_companion
    charge(cost::clr_w_d + cost::alu_w_md + cost::cmpi_w_d + cost::bcc_taken + cost::tst_l_a + cost::bcc_taken);
    if (i != 4 || !companion) {
      // From the starting value 3 the route is 3, 4, 0, 1, 2, 1, 2 and so on: 4 + 1 = 5 becomes 0,
      // and 2 + 1 = 3 is turned back to 1. If the companion is back at waypoint 4, this is skipped
      // and the next leg heads for 4 again.
      u8 next = static_cast<u8>(i + 1);
      if (next == 5) next = 0;
      if (next == 3) next = 1;
      wr(waypoint, slot, next);
      charge(cost::addq_w_d + (cost::cmpi_w_d + cost::bcc_taken) * 2);
    }
    return moved;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((state & leg_started) == 0) {
    wr(boss_state, slot, static_cast<u8>(state | leg_started));
    charge(cost::bset_d + cost::jsr_a);
    const RandomByte r = random_byte_3c98();
    // The Japanese program keeps the draw, spread about 0x2A00, in slot word
    // +40, which nothing reads; the US program drops it.
    if constexpr (V == version_jp) {
      // ext.w; asl.w #7; addi.w #$2A00; move.w d0,+40
      charge(cost::ext + cost::shift_w_by(7) + cost::alu_w_mr + cost::move_w_rd);
      // The low byte counts as signed: 0xFF is -1 and stores 0x2980, 0x7F stores 0x6980, and 0x80
      // wraps below zero to 0xEA00.
      wr(leg_spread, slot, static_cast<u16>(0x2A00 + 128 * static_cast<i8>(r.value & 0xFF)));
    }
    return moved;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((state & reached) == 0) {
    const u16 tx = program_tables<V>().rom_02473E.word(2 * i);
    const u16 ty = program_tables<V>().rom_024740.word(2 * i);
    // The aim starts 0xA00 past the boss's scrolled y, and the arrival test below accepts a
    // remaining y of 0x800 to 0xBFF, a window around that same 0xA00. Change both together, or the
    // boss steers for a point outside its window.
    const u16 from_y = static_cast<u16>(rd(body_y, body) + rd(scroll_base) + 0x0A00);
    // the waypoint's words; y + scroll_base + 0x0A00; jsr direction_between_points
    charge(cost::lea_a + cost::move_w_xr * 2 + cost::move_w_dr * 2 + cost::alu_w_ar + cost::alu_w_mr + cost::jsr_a);
    const Aim aim = direction_between_points<V>(rd(body_x, body), from_y, tx, ty);
    wr(body_direction, body, static_cast<u8>(aim.y1));
    u32 d0 = 0, d1 = 0;
    Flags f{};
    charge(cost::move_w_rd + cost::jsr_a);
    moved = move_by_heading(body, d0, d1, f);
    const i16 ex = static_cast<i16>(tx - rd(body_x, body));
    const i16 ey = static_cast<i16>(ty - rd(body_y, body) - rd(scroll_base));
    // sub.w twice; cmpi.w twice each axis
    charge(cost::alu_w_dr * 2 + cost::alu_w_ar + (cost::alu_w_mr + cost::bcc_taken) * 4);
    if (ex >= -0x200 && ex <= 0x1FF && ey >= 0x800 && ey <= 0xBFF) {
      wr(boss_state, slot, static_cast<u8>(rd(boss_state, slot) | reached));
      charge(cost::bset_d);
    }
  }
  charge(cost::btst_d + cost::bcc_taken);
  // Read afresh, because the copy in state predates an arrival in this frame; travel_phase can
  // then be set at once. At waypoint 4 with the companion present the phase stays 0 while reached
  // stays set, so steering is skipped and the boss holds its place.
  if (state_has(slot, reached)) {
    charge(cost::cmpi_w_d + cost::bcc_taken + cost::tst_l_a + cost::bcc_taken);  // cmpi.b #4; tst.l tracked_companion
    if (i != 4 || !companion) {
      wr(travel_phase, slot, u8{1});
      charge(cost::move_w_md);
    }
  }
  return moved;
}

struct Trail {
  u8 entry;  // 0: the sprite offsets of entry 0
  u8 k_clear, k_set;
};
// The two numbers are ages in frames, indexes into h: the first applies while bit 2 of frame_count
// is clear, the second while it is set. Mirrored rows such as 20 {0, 1} and 21 {1, 0} swap ages
// when the bit changes. Entries 22 and 23 have no row and get no trailing displacement.
constexpr Trail trails[] = {
    {14, 0, 0}, {15, 0, 0}, {16, 0, 0}, {17, 0, 0}, {20, 0, 1}, {21, 1, 0}, {10, 1, 2}, {18, 1, 2},
    {11, 2, 1}, {19, 2, 1}, {0, 2, 3},  {3, 3, 2},  {1, 3, 4},  {2, 4, 3},  {26, 3, 3}, {25, 4, 4},
    {24, 5, 5}, {8, 4, 5},  {12, 4, 5}, {9, 5, 4},  {13, 5, 4}, {4, 5, 6},  {6, 5, 6},  {5, 6, 5},
    {7, 6, 5},
};

template <int V>
void sway_and_trail(u32 slot, u32 body, Velocity moved) {
  const i16 s = static_cast<i16>(sway_body(slot, body, sway_phase, 128));
  u32 h[7];
  h[0] = (static_cast<u32>(static_cast<u16>(moved.x + s)) << 16) | moved.y;
  for (u32 j = 0; j < 3; j++) {
    // h[k] is the displacement of k frames ago. The six stored longs must be read before the loop
    // below writes, since it moves them on one place: h[0] goes to entry 1's +16, h[1] to its +20,
    // up to h[5] in entry 3's +20, and h[6] drops out.
    h[1 + 2 * j] = rd(history_a, entry(body, 1 + j));
    h[2 + 2 * j] = rd(history_b, entry(body, 1 + j));
  }
  for (u32 j = 0; j < 3; j++) {
    wr(history_a, entry(body, 1 + j), h[2 * j]);
    wr(history_b, entry(body, 1 + j), h[2 * j + 1]);
  }
  // the packed long: add.w, lsl.l #8 twice, move.w; the six history longs read, then written
  charge(cost::alu_w_rr + cost::shift_l_by(8) * 2 + cost::move_rr + cost::move_l_dr * 6 + cost::move_l_rd * 6);
  place_entries_by_table(body, 38, rom_address<V>(part_offsets));
  const bool set = (rd(frame_count) & 4) != 0;
  charge(cost::btst_a + cost::bcc_taken);
  for (const Trail& t : trails) {
    const u32 d = h[set ? t.k_set : t.k_clear];
    if (t.entry == 0) {
      // 0xFE00FE00 is -0x200 in both halves. Entry 0 was already moved by travel, so its trail
      // goes into the sprite offsets, rebuilt from the constant each frame, and not a second time
      // into its position.
      wr(body_offsets, body, 0xFE00FE00u + d);
      charge(cost::move_l_mr + cost::alu_l_rr + cost::move_l_rd);
    } else {
      const u32 e = entry(body, t.entry);
      // One long add covers both axes, so a carry out of y enters x: y 0x1000 plus 0xFFF0 (-16)
      // gives 0x0FF0 and raises x by 1. Separate word adds would place parts differently. The
      // table placement has to come before this, which adds to the positions it finds.
      wr(body_position, e, rd(body_position, e) + d);
      charge(cost::alu_l_rr + cost::move_l_dr + cost::move_l_rd);
    }
  }
}

template <int V>
void watch_companion(u32 slot) {
  charge(cost::tst_l_a + cost::bcc_taken);
  if (rd(tracked_companion) != 0) {
    wr(boss_state, slot, static_cast<u8>(rd(boss_state, slot) | companion_seen));
    charge(cost::bset_d);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  // An absent companion counts only after one has been seen, otherwise the boss would become
  // active before the companion arrived. The marks are set again in later frames too, which
  // restores bit 4 after travel has cleared it at the end of a leg.
  if (state_has(slot, companion_seen)) {
    wr(boss_state, slot, static_cast<u8>(rd(boss_state, slot) | active_marks));
    charge(cost::bset_d * 2);
  }
}

// ---- Pools and the kill ------------------------------------------------------------------

template <int V>
void kill(u32 slot, u32 body, u8 hits) {
  // Guns 20 and 21 are not listed because change_pool marked them when the second pool was taken.
  // Marking entry 0 makes defeated() true: the later steps of this update see it at once, and
  // wreck_step replaces travel from the next one.
  for (const u8 k : {0, 4, 5}) wr(part_off, entry(body, k), u8{0xFF});
  for (const u8 k : hit_entries) {
    const u32 e = entry(body, k);
    wr(body_flags, e, static_cast<u16>(rd(body_flags, e) & ~(body_touch_box | body_hittable)));
  }
  charge(cost::move_w_md * 3 + cost::alu_w_md * 5 + cost::move_l_mr + cost::jsr_a);
  award_kill(hits, 0x00440000);
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_beaten));
  charge(cost::bset_a + cost::jsr_a);
  area4_boss_restore_colours(body);
  for (u32 n = 0; n < 8; n++) {
    charge(cost::lea_d + cost::jsr_a + cost::dbra(n, 8));
    spawn_debris_burst<V>(entry(body, 1));
  }
  wr(body_flags, body, static_cast<u16>(rd(body_flags, body) | body_script_running));
  wr(body_attributes, body, u16{0});
  charge(cost::bset_d + cost::clr_w_d);
  start_boss_blast_sequence(rd(body_position, body));
  charge(cost::jsr_a);
  reset_sound_requests();
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0xA235);
  charge(cost::move_l_mr + cost::jsr_a);
  start_palette_fade_0c(rom_address<V>(defeat_fade));
  (void)slot;
}

constexpr BlastObject gun_blast{0x18000500, 0, 0};

template <int V>
void change_pool(u32 slot, u32 body, u8 hits) {
  if (take_health_reserve(body, slot, second_pool)) {
    // 0x6C is 108 frames of wait, and launcher_step launches when 24 are left, so the next launch
    // is 84 steps away unless the mode timer lengthens the wait. Both guns go together here, which
    // lets area4_boss_launcher test entry 20 for the pair.
    wr(launcher_wait, entry(body, 26), u8{0x6C});
    const u32 g20 = entry(body, 20), g21 = entry(body, 21);
    wr(part_off, g20, u8{0xFF});
    wr(part_off, g21, u8{0xFF});
    wr(body_sprite_code, g20, u16{0x0E0B});
    wr(body_sprite_code, g21, u16{0x0E0F});
    charge(cost::move_w_md * 5);
    for (const u32 g : {g20, g21}) {
      charge(cost::moveq + cost::lea_d + cost::moveq + cost::jsr_a);
      alloc_pool40<V>(0, g, 0);
    }
    spawn_blast_objects(g20, &gun_blast, 1);
    spawn_blast_objects(g21, &gun_blast, 1);
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(0x6256);
    return;
  }
  // The order of the reserves is fixed, and || stops at the first one taken, so one emptied pool
  // does not use up two.
  if (take_health_reserve(body, slot, third_pool) || take_health_reserve(body, entry(body, 1), fourth_pool)) return;
  Flags f{};
  charge(cost::jsr_a + cost::tst_w_r + cost::bcc_taken);
  // Without a ship in play the kill is put off: health goes back to 1, and later damage that
  // empties it comes through here again with the reserves already spent.
  if (ships_in_play(f) == 0) {
    wr(body_health, body, u16{1});
    charge(cost::move_w_md);
    return;
  }
  kill<V>(slot, body, hits);
}

template <int V>
void warning(u32 slot, u32 body) {
  if (reserves_left(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);
  if (defeated(body) || rd(body_health, body) >= warning_below) return;
  if (warn_once<V>(slot, boss_marks, warning_sounded, 0xBB7B)) {
    wr(body_sprite_code, body, u16{0x0831});
    charge(cost::move_w_md);
  }
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  // The mask looks at bits 1 to 3, so the test holds for two counts in sixteen: 0 and 1, then 16
  // and 17. hit_step restores the resting colours just before this call, which ends the blink on
  // the other frames.
  if ((rd(frame_count) & 0x0E) == 0) set_part_colours(body, colour_parts, warning_colour);
}

template <int V>
void hit_step(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if (clearing_screen(body)) {
    charge(cost::jsr_a);
    damage_all_bodies();
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if (!state_has(slot, boss_active)) {
    // Rewritten every frame until the boss is active, so hits during the approach leave no damage
    // behind and the fight opens with a full pool and full collectors.
    wr(body_health, body, pool_health);
    for (const u8 k : collectors) wr(body_health, entry(body, k), u16{0x7FFF});
    charge(cost::move_w_md * 5);
    // The Japanese boss neither restores its colours nor warns before its fight.
    if constexpr (V == version_jp) return;
  } else {
    const u8 hits = collect_part_hits(body, hit_entries, 5);
    if (hits != 0) {
      charge(cost::jsr_a);
      award_hit<V>(hits, body);
      clear_part_hits(body, hit_entries, 5);
      charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
      // The flash values fit the resting colours alone: 0x30 ^ 0x2F is 0x1F, but the warning's
      // 0x35 ^ 0x2F would be 0x1A. The warning colour is therefore taken off before the flash.
      if (rd(body_attributes_high, body) == warning_colour) {
        charge(cost::jsr_a);
        area4_boss_restore_colours(body);
      }
      flash_part_colours(body, colour_parts);
      if (transfer_collector_damage(body, collectors, 4)) change_pool<V>(slot, body, hits);
      // Returning here keeps the restore below from wiping the flash in the frame that set it; the
      // next frame without a hit puts the colours back.
      return;
    }
  }
  charge(cost::jsr_a);
  area4_boss_restore_colours(body);
  warning<V>(slot, body);
}

struct DamageShown {
  u16 below;
  u8 bit;
  EffectCall effects[2];
};
constexpr DamageShown damage_steps[3] = {
    {22716, 0x01, {{2, 0x00000800}, {2, 0xFB3FFEC0}}},
    {15144, 0x02, {{2, 0xFFBFF680}, {2, 0xFB3FFEC0}}},
    {7572, 0x04, {{2, 0xFB3FFEC0}, {2, 0xFB3FFEC0}}},
};

// The Japanese program starts the effects on entry 0 and holds them while slot
// word +58 is set, where the US one starts them on entry 1 and holds them while
// entry 1's fourth pool is left; both hold them while +50 or +54 is left.
constexpr Field<u16> effects_hold{58};

template <int V>
void damage_effects(u32 slot, u32 body) {
  if constexpr (V == version_jp) {
    // tst.w +50; tst.w +54; tst.w +58
    charge((cost::tst_w_d + cost::bcc_taken) * 3);
    if (rd(second_pool, slot) != 0 || rd(third_pool, slot) != 0 || rd(effects_hold, slot) != 0) return;
  } else if (reserves_left(slot, body)) {
    return;
  }
  const u32 source = V == version_jp ? body : entry(body, 1);
  const u16 h = rd(body_health, body);
  for (const DamageShown& d : damage_steps) {
    // cmpi.w; bcc; bset; bne
    charge(cost::cmpi_w_d + cost::bcc_taken + cost::bset_d + cost::bcc_taken);
    // The bit makes a step fire once, and several can fire in one frame: a fall from 23000 to
    // 15000 passes both 22716 and 15144. The check for reserves above is needed because entry 0's
    // health sinks past these marks in the earlier pools as well.
    if (h >= d.below || (rd(damage_shown, slot) & d.bit) != 0) continue;
    wr(damage_shown, slot, static_cast<u8>(rd(damage_shown, slot) | d.bit));
    attach_effects<V>(source, d.effects, 2);
  }
}

// ---- The wreck ---------------------------------------------------------------------------

// Called with the scale 8 alone.
i16 random_step(u16 scale) {
  // jsr; ext.w; asl.w #3; add.w to the entry's word
  charge(cost::jsr_a + cost::ext + cost::shift_w_by(3) + cost::alu_w_rd);
  return static_cast<i16>(static_cast<i8>(random_byte_3c98().value & 0xFF) * scale);
}
void jitter(u32 e) {
  wr(body_x, e, static_cast<u16>(rd(body_x, e) + random_step(8)));
  wr(body_y, e, static_cast<u16>(rd(body_y, e) + random_step(8)));
}

// The wreck's frame; true on the frame of the stage clear.
template <int V>
bool wreck_step(u32 slot, u32 body) {
  charge(cost::move_w_dr * 2 + cost::move_w_mr * 2 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), 0x2800, 0x1E00);
  wr(body_direction, body, static_cast<u8>(aim.y1));
  wr(body_speed, body, u8{2});
  u32 d0 = 0, d1 = 0;
  Flags f{};
  charge(cost::move_w_rd + cost::move_w_md + cost::jsr_a);
  move_by_heading(body, d0, d1, f);
  place_entries_by_table(body, 38, rom_address<V>(part_offsets));
  const bool shaking = rd(wreck_frames, slot) < 304;
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (shaking) {
    for (u32 k = 1; k <= 38; k++) {
      jitter(entry(body, k));
      charge(cost::lea_d + cost::dbra(k - 1, 38));
    }
    // Entry 0 goes last, after the parts were placed, so its own shake first affects them in the
    // next frame's placement.
    jitter(body);
  }
  const u16 n = static_cast<u16>(rd(wreck_frames, slot) + 1);
  wr(wreck_frames, slot, n);
  charge(cost::addq_w_d + (cost::cmpi_w_d + cost::bcc_taken) * 2);
  if (n == 256) {
    wr(fade_state, u16{0});
    charge(cost::clr_w_a);
  }
  if (n == 304) {
    charge(cost::jsr_a);
    set_stage_clear();
    // Tells the update to skip hit_step, which could otherwise call damage_all_bodies in the very
    // frame of the stage clear.
    return true;
  }
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (n < 214) shake_dying_entry<V>(body, 0x29);
  return false;
}

// Emission order, which is not entry order; the 27 entries 0 to 26 appear once each. Entries 22
// and 23 are drawn on odd frames, the same frames on which area4_boss_launcher steps their
// animation.
constexpr u8 draw_order[] = {16, 17, 1, 6, 7, 22, 23, 8, 9, 14, 15, 2, 4, 5, 10, 11, 3,
                             18, 19, 24, 25, 26, 0, 12, 13, 20, 21};

void draw(u32 body) {
  const bool odd = (rd(frame_count) & 1) != 0;
  for (const u8 k : draw_order) {
    if (k == 22) {
      charge(cost::btst_a + cost::bcc_taken);
      if (!odd) continue;
    }
    if (k == 23 && !odd) continue;
    if (k == 0) {
      charge(cost::tst_w_d + cost::bcc_taken);
      if (defeated(body)) continue;
    }
    charge(cost::lea_d + cost::jsr_a);
    emit_sprite(entry(body, k));
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (defeated(body)) {
    const u16 x = static_cast<u16>(rd(body_x, body) - 0x800);
    const u16 y = static_cast<u16>(rd(body_y, body) - 0x800);
    charge(cost::move_w_mr * 3 + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::jsr_a);
    emit_sprite_words(0x2930, 0x116D, x, y, 0x0404);
  }
}

}  // namespace

void area4_boss_restore_colours(u32 body) {
  rest_colours(body, colour_parts);
  charge(cost::rts);
}

template <int V>
void area4_boss_init(u32 slot, u32 body) {
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_present));
  charge(cost::bset_a + cost::lea_a + cost::jsr_a);
  load_type_template(slot, body, rom_address<V>(part_records));
  place_object(slot, body);
  // Eighteen words from +22 cover the state byte, the timer, the weapon state and both slot pools,
  // so the writes of starting values further down must stay after this loop.
  for (u32 i = 0; i < 18; i++) wr(RamWord{waypoint.of(slot).address + 2 * i}, u16{0});  // +22 to +57
  charge(cost::lea_d + cost::clr_w_i * 18);
  wr(tracked_boss, body);
  const u32 position = rd(body_position, body);
  for (u32 k = 1; k <= 26; k++) wr(body_position, entry(body, k), position);
  // move.l a6,tracked_boss; the position; move.l d0,6(a0); lea 32(a0),a0; dbra
  charge(cost::move_l_ra + cost::move_l_dr + cost::dbra_run(cost::move_l_rd + cost::lea_d, 26));
  wr(boss_timer, slot, u16{10080});
  // state_count is offset 1 from a weapon's first state byte, so cannon 4 is written at +45 and
  // cannon 5 at +39. Starting at 12 makes the first volley longer than later ones, which reload 8.
  wr(state_count, cannon_state(4).of(slot).address, u8{12});
  wr(state_count, cannon_state(5).of(slot).address, u8{12});
  wr(waypoint, slot, u8{3});
  wr(second_pool, slot, pool_health);
  wr(third_pool, slot, pool_health);
  charge(cost::move_w_md * 6 + cost::rts);
}
KV_US(area4_boss_init);
KV_JP(area4_boss_init);

// Steps depend on their order: hit_step may destroy parts, which the weapon steps then see in the
// same frame, and those steps choose sprite codes before draw reads them.
template <int V>
void area4_boss_update(u32 slot, u32 body) {
  // 1. The time limit and the pair at 10070.
  timer_step<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  bool skip_hits = false;
  if (defeated(body)) {
    // 2. The wreck; step 5 is left out in the frame of the stage clear.
    skip_hits = wreck_step<V>(slot, body);
  } else {
    // 3, 4. Movement and the companion watch.
    sway_and_trail<V>(slot, body, travel<V>(slot, body));
    watch_companion<V>(slot);
  }
  // 5. Hits, health and colours.
  if (!skip_hits) hit_step<V>(slot, body);
  // 6. The cannons and guns.
  area4_boss_parts<V>(slot, body);
  // 7. The damage effects of the last pool.
  damage_effects<V>(slot, body);
  // 8. The launcher's mode, entries 22 and 23, the launcher.
  area4_boss_launcher<V>(slot, body);
  // 9. Drawing.
  draw(body);
  // 10. The launcher's glow and flash.
  area4_boss_overlays<V>(slot, body);
  charge(cost::rts);
}
KV_US(area4_boss_update);
KV_JP(area4_boss_update);
