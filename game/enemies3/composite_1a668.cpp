// Game program (US): the composite ground enemy 0x1A668, thirty entries laid
// on layer 1's 32-pixel grid that ride both scrolls: sixteen turrets, four
// armoured parts (one of them the core), two launchers on part 17, four
// animated pieces and plain ones. It has no health of its own: each part is
// hit, scores and blows up by itself, and the object ends only when entry 26
// leaves the view after having been in it.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// The program's tables: rom_01A592 one x:y long an entry, rom_01A60A a turret
// descriptor's address a turret, rom_01A8B0 the launcher's code a phase 0-9,
// rom_01A92A and rom_01A97E the animated pieces' six codes, rom_01AE9A a
// turret's fixed direction (0: at the ship).
constexpr u32 part_records = 0x1A24A;
constexpr u32 remains_codes = 0x1AD90;   // a word a turret
constexpr u32 core_fade = 0x1AC7A;
constexpr u32 entries = 30;

// The slot's fields (words +24 and +26 are object_word_24 and _26).
constexpr Field<u16> placement_word{10};
// Low byte of object_word_24, so the init's clearing of that word also clears this flag.
// out_once_seen works on it for entry 26.
constexpr Field<u8> seen_flag{25};
// The launchers' four state bytes: entry 28's from +32, entry 29's from +36.
constexpr Field<u32> launcher_28_state{32};
constexpr Field<u32> launcher_29_state{36};
// The fire groups' timer bytes, each with its reload after it.
constexpr Field<u8> group_1_timer{48};
// Each reload byte sits directly behind its timer, which lets the init write the pair as one word.
// 0x2030 gives group 1 a first wait of 0x20 and a reload of 0x30.
constexpr Field<u8> group_1_reload{49};
constexpr Field<u8> group_2_timer{50};
constexpr Field<u8> group_2_reload{51};
constexpr Field<u8> group_3_timer{52};
constexpr Field<u8> group_3_reload{53};
constexpr Field<u8> activity_63{63};

// Flag byte +0 bits of a part: flags bits 8, 9 and 13.
constexpr u8 part_destroyed = body_script_running >> 8;
// While this bit is set the part's routine is not run. activate_parts clears it once the part
// comes near the view, and nothing here sets it again.
constexpr u8 part_dormant = body_silent_hit >> 8;
constexpr u8 part_hittable = body_hittable >> 8;
constexpr Field<u8> hide_marker{29};  // bit 7: not drawn
// Drops by one on each run of a living turret until it is 0. The group timer can put it to 0
// early, and a twin gun sets it to 0xFF after its volleys.
constexpr Field<u8> permission{30};   // a turret's fire timer, cleared by its group
constexpr Field<u8> piece_frame{26};

// A turret's fields.
constexpr Field<u8> start_delay{28};
// Shares byte +26 with piece_frame. The two do not clash, because volleys is used for entries 0 to
// 15 and piece_frame for entries 22 to 25.
constexpr Field<u8> volleys{26};
constexpr u16 twin_code = 0x360C;

// A turret descriptor, in ROM: the flash mask, the normal colour, the code base
// (twin_code for a twin gun) and the address of its muzzle table.
constexpr Field<u8> descriptor_flash{1};
constexpr Field<u8> descriptor_normal{3};
constexpr Field<u16> descriptor_code{4};
constexpr Field<u32> descriptor_muzzles{6};

// The fire groups: slot timer byte and its reload, first entry, count, and a
// fourth entry of group 2.
struct FireGroup {
  Field<u8> timer;
  Field<u8> reload;
  u8 first;
  u8 count;
  u8 extra;  // 0: none
};
// The three groups cover entries 0-3, 4-6 with 15, and 7-14, so each of the sixteen turrets
// belongs to exactly one group. An extra of 0 can mean none because entry 0 is already in group 1.
constexpr FireGroup fire_groups[3] = {{group_1_timer, group_1_reload, 0, 4, 0},
                                      {group_2_timer, group_2_reload, 4, 3, 15},
                                      {group_3_timer, group_3_reload, 7, 8, 0}};

// The entry must lie in the same run of entries as body, since the index is just the byte distance
// divided by the entry size.
u8 index_of(u32 body, u32 entry) { return static_cast<u8>((entry - body) / body_entry_size); }

// Takes a bit of the high flag byte, so the 16-bit flag constants have to be shifted right by 8
// first, as the part_ constants above are.
bool flag_set(u32 entry, u8 bit) {
  charge(cost::btst_d + cost::bcc_taken);
  return (rd(body_flags_high, entry) & bit) != 0;
}

// Active and drawn: the part's routine runs.
bool part_runs(u32 entry) {
  if (flag_set(entry, part_dormant)) return false;
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(body_attributes, entry) != 0;
}

// Affects the drawing loop only: the part's routine and its hit test go on. Writing 0 to the
// marker shows the entry again.
void hide(u32 entry) {
  wr(hide_marker, entry, u8{0xFF});
  charge(cost::move_w_md);
}

void mark_destroyed(u32 entry) {
  wr(body_flags_high, entry, static_cast<u8>(rd(body_flags_high, entry) | part_destroyed));
  charge(cost::bset_d);
}

// The remains picture of a part: its code, and for some a size and offsets.
void show_remains(u32 entry, u16 code, u16 size, u32 offsets) {
  wr(body_sprite_code, entry, code);
  charge(cost::move_w_md);
  // A size of 0 means that only the picture changes and the part keeps its present size and
  // offsets.
  if (size == 0) return;
  wr(body_sprite_size, entry, size);
  // One long write fills the x offset and the word after it. 0xFC00FC00 therefore puts 0xFC00, or
  // -0x400, in both.
  wr(as<u32>(body_x_offset.of(entry)), offsets);
  charge(cost::move_w_md + cost::move_l_md);
}

// Entry 0 only follows the second scroll layer. Entries 1 to 29 also lose scroll_base_step from
// their y, which continues the scroll_base subtraction that the init makes for those same entries.
void scroll_parts(u32 body) {
  u32 step = 0;
  charge(cost::jsr_a);
  follow_second_scroll(body, step);
  for (u32 k = 1; k < entries; k++) {
    const u32 e = entry_at(body, k);
    charge(cost::jsr_a + cost::move_w_ar + cost::alu_w_rd + cost::dbra(k - 1, entries - 1));
    follow_second_scroll(e, step);
    wr(body_y, e, static_cast<u16>(rd(body_y, e) - rd(scroll_base_step)));
  }
}

void activate_parts(u32 body) {
  for (u32 k = 0; k <= 21; k++) {
    const u32 e = entry_at(body, k);
    charge(cost::dbra(k, 22));
    if (!flag_set(e, part_dormant)) continue;
    charge(cost::move_w_dr + cost::alu_w_mr + cost::alu_w_mr + cost::bcc_taken);
    // The addition wraps in 16 bits, so one unsigned compare checks both ends: x from -0x800 to
    // 0x5BFF passes. For example, 0xF800 becomes 0 and passes, while 0x5C00 becomes 0x6400 and is
    // skipped.
    if (static_cast<u16>(rd(body_x, e) + 0x800) >= 0x6400) continue;
    // Both changes go out in one write, so a part becomes hittable at the moment it stops being
    // dormant.
    wr(body_flags_high, e, static_cast<u8>((rd(body_flags_high, e) | part_hittable) & ~part_dormant));
    charge(cost::bset_d * 2);
  }
}

void clear_permission(u32 body, u32 k) {
  wr(permission, entry_at(body, k), u8{0});
  charge(cost::clr_w_d);
}

// A timer that was 0 is reloaded and its turrets get their permission byte cleared, so the period
// is the reload plus one: 0x30 gives every 49th update. This must run before the turret loop for
// the cleared bytes to count in the same update.
void run_fire_groups(u32 slot, u32 body) {
  for (const FireGroup& g : fire_groups) {
    if (!count_was_zero(slot, g.timer)) continue;
    wr(g.timer, slot, rd(g.reload, slot));
    charge(cost::move_w_dr);
    for (u32 k = g.first; k < u32{g.first} + g.count; k++) clear_permission(body, k);
    if (g.extra != 0) clear_permission(body, g.extra);
  }
}

// Destroyed parts still get through to the armour routine as long as their attribute word is not
// 0. That routine does its own check for the destroyed bit.
template <int V>
void run_armour_if_active(u32 slot, u32 body, u32 k) {
  const u32 e = entry_at(body, k);
  if (part_runs(e)) enemy_1a668_armour<V>(slot, body, e);
}

// Handles two neighbouring entries, first and first + 1, each with its own frame counter. The
// counter is raised before the lookup and wraps from 5 to 0, so the table index stays within its
// six codes.
template <int V>
void animate_pieces(u32 body, u32 first, const RomTable& codes) {
  for (u32 k = first; k < first + 2; k++) {
    const u32 e = entry_at(body, k);
    u8 frame = static_cast<u8>(rd(piece_frame, e) + 1);
    charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
    if (frame == 6) frame = 0;
    wr(piece_frame, e, frame);
    wr(body_sprite_code, e, codes.word(frame));
    charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_xr + cost::move_w_rd);
  }
}

// ---- The core's blast ------------------------------------------------------------------

constexpr BlastObject core_blasts[17] = {
    {0x18010600, 0, 0x00000000}, {0x18010503, 0, 0x06000000}, {0x18010503, 0, 0x04C00400},
    {0x18010503, 0, 0x00000600}, {0x18010503, 0, 0xFB400400}, {0x18010503, 0, 0xFA000000},
    {0x18010503, 0, 0xFB3FFC00}, {0x18010503, 0, 0xFFFFFA00}, {0x18010503, 0, 0x04BFFC00},
    {0x1801070C, 0, 0x0A000000}, {0x1801080C, 0, 0x07C00680}, {0x1801070C, 0, 0x00000A00},
    {0x1801080C, 0, 0xF8400680}, {0x1801070C, 0, 0xF6000000}, {0x1801080C, 0, 0xF83FF980},
    {0x1801070C, 0, 0xFFFFF600}, {0x1801080C, 0, 0x07BFF980}};
constexpr EffectCall core_effects[14] = {
    {1, 0x07E00000}, {0, 0x01E00240}, {1, 0xFA0001E0}, {0, 0xF9A006C0}, {1, 0xF7000720},
    {0, 0xF4600540}, {0, 0xF2E00300}, {1, 0xF1BFFFA0}, {1, 0xF2DFFCA0}, {1, 0xF4BFFA60},
    {0, 0xF57FF8E0}, {1, 0xF87FF7C0}, {0, 0xFCFFFA00}, {1, 0x05FFFD00}};
constexpr BlastObject turret_blast[1] = {{0x18010200, 0, 0}};
constexpr BlastObject armour_blast[1] = {{0x18010500, 0, 0}};

// Called from the armour routine after the part has been scored, marked destroyed and hidden. It
// finishes the kill alone, because the caller returns straight after it.
template <int V>
void core_falls(u32 part) {
  show_remains(part, 0x0DE1, 0, 0);
  // The armour routine has just hidden the part, so the marker has to be cleared or the remains
  // picture would not be drawn.
  wr(hide_marker, part, u8{0});
  charge(cost::clr_w_d);
  spawn_blast_objects(part, core_blasts, 17);
  blast_sound<V>(0xA25C);
  // entry_at counts from the address it is given, so this is the entry eleven places after the
  // core, not entry 11 of the object.
  attach_effects<V>(entry_at(part, 11), core_effects, 14);
  charge(cost::move_l_ri + cost::jsr_a);
  start_palette_fade(rom_address<V>(core_fade));
}

// The launcher's state bytes.
constexpr Field<u8> state_timer{0};
constexpr Field<u8> state_phase{1};
constexpr Field<u8> state_shots{2};
// Direction kept from the first shot of a three-shot volley, so the later shots do not follow the
// ship's movement.
constexpr Field<u8> state_aim{3};

}  // namespace

// Runs in a fixed order: hit test and kill, fire timer, start delay, turn, shot, picture. A kill
// returns before the rest, so a turret cannot fire in the call that destroys it.
template <int V>
void enemy_1a668_turret(u32 slot, u32 body, u32 turret, u32 descriptor) {
  // A wreck keeps a nonzero attribute word so that it is still drawn, and thus still reaches this
  // routine. This return keeps it from being hit, turning or firing.
  if (flag_set(turret, part_destroyed)) return;
  const u8 k = index_of(body, turret);
  const u8 normal = mem_read8(descriptor + descriptor_normal.offset);
  const u8 hits = hit_test<V>(turret, HitAward::paid, mem_read8(descriptor + descriptor_flash.offset), normal);
  if (hits != 0 && shot_down(turret)) {
    award_kill_points(hits, 0x800);
    mark_destroyed(turret);
    drop_pickup(1, turret);
    blast_sound<V>(0x6234);
    // The kill may come while the flash colour is showing. The normal colour is restored before
    // the burst and the blast are spawned from this entry, and the wreck's 0x28 follows once they
    // are out.
    wr(body_attributes_high, turret, normal);
    charge(cost::move_w_md + cost::jsr_a);
    spawn_debris_burst<V>(turret);
    spawn_blast_objects(turret, turret_blast, 1);
    // The table holds one word for each turret, hence the doubled index: turret 5 reads at byte
    // 10.
    const u16 code = rom_read16(rom_address<V>(remains_codes) + 2u * k);
    charge(cost::move_w_xr + cost::alu_w_mr + cost::bcc_taken);
    if (code == 0x0E13) {
      show_remains(turret, code, 0x0202, 0xFC00FC00);
    } else {
      show_remains(turret, code, 0, 0);
    }
    wr(body_attributes_high, turret, u8{0x28});
    charge(cost::move_w_md);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  // This stands before the start delay check, so the fire timer already runs down while the turret
  // is still waiting to begin.
  if (rd(permission, turret) != 0) {
    wr(permission, turret, static_cast<u8>(rd(permission, turret) - 1));
    charge(cost::addq_w_d);
  }
  if (!count_was_zero(turret, start_delay)) return;
  // Writing 0 back keeps the delay expired, so every later call passes the check above.
  wr(start_delay, turret, u8{0});
  charge(cost::clr_w_d);

  // A table value other than 0 fixes the turret's target direction. Since 0 selects the ship,
  // direction 0 itself cannot be given as a fixed one.
  u8 target = static_cast<u8>(program_tables<V>().rom_01AE9A.word(k));
  charge(cost::move_w_xr + cost::bcc_taken);
  if (target == 0) target = direction_to_ship<V>(slot, turret);
  charge(cost::jsr_a);
  const u8 heading = turn_toward_target(turret, target);
  charge(cost::addq_w_r * 2 + cost::alu_w_mr * 2);
  const TurretAim aim{.sector = gun_sector(heading), .target_sector = gun_sector(target)};

  const bool twin = mem_read16(descriptor + descriptor_code.offset) == twin_code;
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (turret_may_fire(slot, turret, aim)) {
    reload_fire_timer(turret);
    u16 pattern = 0;
    u32 x = aim.sector;
    if (twin) {
      // A twin gun counts its volleys. When raise_reaches reports the limit, the count restarts
      // and the fire timer becomes 0xFF, a long pause that the fire group can cut short. This has
      // to follow reload_fire_timer so that the long pause is the value that stays.
      pattern = 7;
      if (raise_reaches(turret, volleys, u8{1}, u8{2})) {
        wr(volleys, turret, u8{0});
        wr(permission, turret, u8{0xFF});
        charge(cost::clr_w_d + cost::move_w_md);
      }
      // The sector serves directly as a byte offset to one long for a single gun. A twin gun has
      // two longs a row, so the offset doubles: sector 4 gives byte 4 for a single gun and bytes 8
      // and 12 for a twin.
      x = 2u * aim.sector;
    }
    const u32 muzzles = mem_read32(descriptor + descriptor_muzzles.offset);
    charge(cost::move_l_dr);
    for (u32 n = 0; n < (twin ? 2u : 1u); n++) {
      // the pattern, the sector, the position long plus the muzzle; jsr
      charge(cost::moveq * 2 + cost::move_l_dr + cost::alu_l_rr + cost::jsr_a);
      spawn_enemy_bullet<V>(pattern, aim.sector, rd(body_position, turret) + mem_read32(muzzles + x + 4 * n), 0, 0,
                            slot);
    }
  }
  // The picture is set on every call that gets this far, fired or not, so it keeps up with the
  // turning. Twin pictures lie 9 codes apart for each 4 of sector: sector 8 gives 0x360C + 2 * 9 =
  // 0x361E. A single gun simply adds the sector.
  const u16 base = mem_read16(descriptor + descriptor_code.offset);
  const u16 code = twin ? static_cast<u16>(base + (aim.sector >> 2) * 9) : static_cast<u16>(base + aim.sector);
  wr(body_sprite_code, turret, code);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd);
}
KV_US(enemy_1a668_turret);
KV_JP(enemy_1a668_turret);

// The part's current picture code tells which kind of part was destroyed, and so which blast,
// pickup and remains follow. Changing the picture of a living part would therefore change how it
// dies.
template <int V>
void enemy_1a668_armour(u32 slot, u32 body, u32 part) {
  (void)slot;
  (void)body;
  if (flag_set(part, part_destroyed)) return;
  const u8 hits = hit_test<V>(part, HitAward::paid, 0x37, 0x28);
  if (hits == 0 || !shot_down(part)) return;
  award_kill_points(hits, 0x800);
  mark_destroyed(part);
  // Hidden by default. Only the branches that have a remains picture clear the marker again, and a
  // part with another code stays invisible.
  hide(part);
  wr(body_attributes_high, part, u8{0x28});
  charge(cost::move_w_md + cost::jsr_a);
  spawn_debris_burst<V>(part);
  // Must be read before show_remains overwrites the code in the entry.
  const u16 code = rd(body_sprite_code, part);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (code == 0x0B06) return core_falls<V>(part);
  spawn_blast_objects(part, armour_blast, 1);
  blast_sound<V>(0xA25C);
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  if (code == 0x0AFD) {
    show_remains(part, 0x0DD1, 0x0404, 0xF800F800);
  } else if (code == 0x0B54) {
    drop_pickup(4, part);
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(body_attributes_low, part) & attribute_vertical_flip) != 0) {
      // The flipped part has a remains picture of its own, 0x0E1F, which is drawn without the
      // vertical flip.
      wr(body_attributes_low, part, static_cast<u8>(rd(body_attributes_low, part) & ~attribute_vertical_flip));
      charge(cost::bset_d);
      show_remains(part, 0x0E1F, 0, 0);
    } else {
      show_remains(part, 0x0E2F, 0, 0);
    }
  } else {
    return;
  }
  wr(hide_marker, part, u8{0});
  charge(cost::clr_w_d);
}
KV_US(enemy_1a668_armour);
KV_JP(enemy_1a668_armour);

// state is the address of four bytes in the task slot, not of a body entry, which is how the two
// launchers keep separate timers, phases and shots. Each step either fires in phase 5 or moves to
// the next phase.
template <int V>
void enemy_1a668_launcher(u32 slot, u32 body, u32 launcher, u32 state) {
  (void)body;
  if (!count_was_zero(state, state_timer)) return;
  // Default wait until the next step. The branches below replace it where a longer pause is
  // needed, so it has to be written before them.
  wr(state_timer, state, u8{2});
  charge(cost::move_w_md);
  const u8 phase = rd(state_phase, state);
  charge(cost::tst_w_d + cost::bcc_taken);
  // A launcher in phase 0 stays there until it may fire. The timer is already reloaded, so the
  // test is repeated every third call. Once past phase 0 the cycle runs on without this test.
  if (phase == 0 && !may_fire_in_zone(slot, launcher)) return;
  charge(cost::alu_w_mr + cost::bcc_taken);
  // With three shots loaded, the first step leaves 2, takes the aim and fires one bullet. The
  // second leaves 1 and fires a pair at aim + 1 and aim - 1. The third leaves 0, fires one bullet
  // and waits longer, and the next step goes on to phase 6.
  if (phase == 5) {
    const u8 shots = rd(state_shots, state);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (shots != 0) {
      wr(state_shots, state, static_cast<u8>(shots - 1));
      charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
      if (shots == 1) {
        wr(state_timer, state, u8{8});
        charge(cost::move_w_md);
      }
      charge(cost::alu_w_mr + cost::bcc_taken);
      if (shots - 1 == 2) {
        wr(state_aim, state, direction_to_ship<V>(slot, launcher));
        charge(cost::move_w_rd);
      }
      const u8 aim = rd(state_aim, state);
      const u32 at = rd(body_position, launcher);
      charge(cost::alu_w_mr + cost::bcc_taken);
      if (shots - 1 == 1) {
        for (const int side : {1, -1}) {
          charge(cost::moveq + cost::move_w_dr + cost::addq_w_r + cost::move_l_dr + cost::jsr_a);
          spawn_enemy_bullet<V>(1, static_cast<u8>(aim + side), at, 0, 0, slot);
        }
      } else {
        charge(cost::moveq + cost::move_w_dr + cost::move_l_dr + cost::jsr_a);
        spawn_enemy_bullet<V>(1, aim, at, 0, 0, slot);
      }
    } else {
      wr(state_phase, state, u8{6});
      charge(cost::move_w_md);
    }
  } else {
    const u8 next = static_cast<u8>(phase + 1);
    wr(state_phase, state, next);
    charge(cost::addq_w_d + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
    // On entering the firing phase the timer is set to 9, so the first shot comes on the tenth
    // call after this one.
    if (next == 5) {
      wr(state_timer, state, u8{9});
      charge(cost::move_w_md);
    } else if (next == 10) {
      // Phase 10 is turned into 0 before the picture lookup below, so the table index stays within
      // 0 to 9.
      wr(state_phase, state, u8{0});
      wr(state_shots, state, u8{1});
      wr(state_timer, state, u8{0x10});
      charge(cost::clr_w_d + cost::move_w_md * 2);
    }
  }
  // Uses the phase as just changed, so the new picture shows in the same call. Calls that return
  // early keep the old picture.
  wr(body_sprite_code, launcher, program_tables<V>().rom_01A8B0.word(rd(state_phase, state)));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_xr + cost::move_w_rd);
}
KV_US(enemy_1a668_launcher);
KV_JP(enemy_1a668_launcher);

template <int V>
void enemy_init_1a1b8(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(part_records));
  const u32 state_28 = launcher_28_state.of(slot).address, state_29 = launcher_29_state.of(slot).address;
  // The four state bytes of each launcher are cleared as two words. This has to come before the
  // writes below, which set single bytes inside them.
  const RamWord cleared[] = {object_word_24.of(slot),   object_word_26.of(slot),   high_word(launcher_28_state.of(slot)),
                             low_word(launcher_28_state.of(slot)), high_word(launcher_29_state.of(slot)),
                             low_word(launcher_29_state.of(slot))};
  for (const RamWord word : cleared) {
    wr(word, u16{0});
    charge(cost::move_w_md);
  }
  wr(state_shots, state_28, u8{3});
  // Launcher 28 keeps its cleared timer and can act on its first call. This one waits 16 calls
  // first, which puts the two out of step.
  wr(state_timer, state_29, u8{0x10});
  wr(state_shots, state_29, u8{3});
  charge(cost::move_w_md * 3);
  // each group's timer and reload as one word
  const RamWord group_timers[] = {as<u16>(group_1_timer.of(slot)), as<u16>(group_2_timer.of(slot)),
                                  as<u16>(group_3_timer.of(slot))};
  const u16 group_values[] = {0x2030, 0x1860, 0x1030};
  for (u32 g = 0; g < 3; g++) {
    wr(group_timers[g], group_values[g]);
    charge(cost::move_w_md);
  }
  wr(activity_63, slot, u8{1});
  charge(cost::move_w_md);

  // Shifts the whole object down: each unit of the placement word adds 0x200 to every entry's y,
  // which is 8 pixels at 64 units a pixel.
  const u16 p = static_cast<u16>(rd(placement_word, slot) * 0x200);
  const RomTable& positions = program_tables<V>().rom_01A592;
  charge(cost::move_w_dr + cost::shift_w_by(9) + cost::lea_a);
  const u32 first = positions.lng(0);
  wr(body_x, body, static_cast<u16>(first >> 16));
  wr(body_y, body, static_cast<u16>(first + p));
  charge(cost::move_w_ir * 2 + cost::alu_w_rr + cost::move_w_rd * 2);
  // Layer 1's x scroll position, whole pixels, fixes the grid for the parts.
  const u16 grid = static_cast<u16>((rd(scroll_steps[2]) & 0x1F) << 6);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::shift_w_by(6));
  for (u32 k = 1; k < entries; k++) {
    const u32 e = entry_at(body, k);
    const u32 at = positions.lng(k);
    wr(body_x, e, static_cast<u16>((at >> 16) - grid));
    // Entry 0 is placed above without this scroll_base term, and scroll_parts makes the same
    // distinction. The two must agree or the parts would drift apart from it.
    wr(body_y, e, static_cast<u16>(at + p - rd(scroll_base)));
    // two words, the grid off x, the placement on y, scroll_base off y; the loop
    charge(cost::move_w_ir * 2 + cost::alu_w_rr * 2 + cost::alu_w_ar + cost::move_w_rd * 2 + cost::dbra(k - 1, entries - 1));
  }
}
KV_US(enemy_init_1a1b8);
KV_JP(enemy_init_1a1b8);

// Positions are moved first because both the activation and the view test read them. The view test
// comes before any part runs, so an object that ends neither fires nor draws in that update.
template <int V>
void enemy_update_1a668(u32 slot, u32 body) {
  scroll_parts(body);
  activate_parts(body);
  run_fire_groups(slot, body);
  charge(cost::lea_d + cost::jsr_a);
  const Flags out = is_off_screen_scrolled_tall(entry_at(body, 26));
  if (out_once_seen(out, seen_flag, slot)) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }

  // The turret number picks both the entry and its descriptor, so the order of the descriptor
  // table must match the order of the entries.
  for (u32 k = 0; k < 16; k++) {
    const u32 e = entry_at(body, k);
    charge(cost::dbra(k, 16));
    if (!part_runs(e)) continue;
    charge(cost::move_l_xr + cost::jsr_a);
    enemy_1a668_turret<V>(slot, body, e, program_tables<V>().rom_01A60A.lng(k));
  }
  run_armour_if_active<V>(slot, body, 16);
  charge(cost::jsr_a);
  // Runs once an update, even when parts are destroyed. The turrets above have already used the
  // earlier target, while the launchers below aim with the new one.
  pick_target_alternating(slot);
  run_armour_if_active<V>(slot, body, 17);
  // Tested after part 17 has run, so both launchers stop and disappear in the same update in which
  // it is destroyed.
  if (flag_set(entry_at(body, 17), part_destroyed)) {
    hide(entry_at(body, 28));
    hide(entry_at(body, 29));
  } else {
    charge(cost::lea_d * 2 + cost::jsr_a);
    enemy_1a668_launcher<V>(slot, body, entry_at(body, 28), launcher_28_state.of(slot).address);
    charge(cost::lea_d * 2 + cost::jsr_a);
    enemy_1a668_launcher<V>(slot, body, entry_at(body, 29), launcher_29_state.of(slot).address);
  }
  // Entries 18 and 19 are hidden on every update, so the drawing loop below always skips them.
  hide(entry_at(body, 18));
  hide(entry_at(body, 19));
  run_armour_if_active<V>(slot, body, 20);
  run_armour_if_active<V>(slot, body, 21);
  animate_pieces<V>(body, 22, program_tables<V>().rom_01A92A);
  animate_pieces<V>(body, 24, program_tables<V>().rom_01A97E);

  // Draws from entry 29 down to entry 0. k-- > 0 tests before it lowers the unsigned counter, so
  // the loop ends after entry 0 without using a wrapped index.
  for (u32 k = entries; k-- > 0;) {
    const u32 e = entry_at(body, k);
    charge(cost::tst_w_d + cost::bcc_taken + cost::dbra(entries - 1 - k, entries));
    if ((rd(hide_marker, e) & 0x80) != 0) continue;
    charge(cost::jsr_a);
    emit_sprite(e);
  }
}
KV_US(enemy_update_1a668);
KV_JP(enemy_update_1a668);
