// Game program (US): the large enemy 0x0E6E0: a hull on its motion script that
// sways when the script holds it, a turret that turns and fires bursts along
// its sector and, once shot off, lets the hull be hit, two gun hatches that
// fire aimed fans halfway through their animation, and a two-sprite unit.
#include "game/draw/draw.h"
#include "game/draw/table_reads.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// The hull and the turret take their frames in turn, then the two hatches step through the shared
// cycle and are drawn. Damage has two stages: the turret's fall rewrites the hull's flags so that
// it can be hit, and the hull's own kill starts the remaining blast scripts. The turret's script
// is run by its own frame, so the hull's list leaves entry 1 out. Both hatches and the turret work
// from the one target in the slot. The hull's x is swayed for placing, hit test and drawing, with
// its own x kept in the slot.
constexpr u32 hatch_a_codes = 0x0EBA0;
constexpr u32 hatch_b_codes = 0x0EBB4;
constexpr u32 turret_muzzles = 0x0EBC8;
constexpr Field<u16> seen_mark{30};        // the unit's first entry's
constexpr Field<u16> unswayed_x{24};       // the slot's: the hull's own x
constexpr Field<u16> four_way_fans{32};    // the slot's: not 0 outside stage 0
constexpr Field<u8> sway_index{29};        // the hull's; bit 7: the sway is over
constexpr Field<u8> burst_left{28};        // the turret's shots left
constexpr Field<u8> burst_size{29};
constexpr Field<u8> phase_mark{22};        // a hatch's: a volley of the phase went
constexpr Field<u8> hatch_volleys_byte{18};
constexpr Field<u8> hatch_volleys_reload{19};
constexpr u8 hull_colour = 0x21;
constexpr u8 hull_flash = 0x3E;
constexpr u8 unit_colour = 0x26;
constexpr u8 unit_flash = 0x39;
constexpr u16 turret_code = 0x3775;
constexpr u16 low_health = 425;
constexpr u16 early_stretch = 532;

// The mark is cleared once a phase, not after each volley. With both ships in play the first
// volley therefore makes two passes, and later ones find the mark set and make one, at the ship
// the target was left on. The target is toggled here, at the start, in place of the cycle's toggle
// at the end.
void start_firing(u32 slot, u32 hatch) {
  wr(hatch_volleys_byte, hatch, rd(hatch_volleys_reload, hatch));
  wr(as<u16>(phase_mark.of(hatch)), u16{0});
  charge(cost::move_w_dd + cost::clr_w_d);
  toggle_target(slot);
}

template <int V>
void fire_fan(u32 slot, u32 hatch) {
  const u8 aim = direction_to_ship<V>(slot, hatch);
  u32 start = rd(body_position, hatch) + 0x01400040;
  charge(cost::move_l_dr + cost::alu_l_mr + cost::alu_w_rr + cost::bcc_taken);
  // Entry 3 fires from the other side in y: its own y less 0x0240, where entry 2 adds 0x0040. With
  // the places set in hull_frame, that is 0x01C0 above the hull's y value for entry 3 and 0x05C0
  // below it for entry 2.
  if (hatch == entry_at(rd(object_body, slot), 3)) {
    start = (start & 0xFFFF0000) | static_cast<u16>(rd(body_y, hatch) - 0x0240);
    charge(cost::move_w_dr + cost::alu_w_mr);
  }
  const bool four = rd(four_way_fans, slot) != 0;
  // Two bullets go 4 steps to either side of the aim, and the second pair goes 8, with none on the
  // aim itself. The sum wraps in 8 bits: aim 2 with -4 gives 0xFE.
  const i8 spread[] = {-4, 4, 8, -8};
  for (u32 k = 0; k < (four ? 4u : 2u); k++) {
    charge(cost::moveq * 2 + cost::alu_w_rr + cost::jsr_a);
    spawn_enemy_bullet<V>(0, static_cast<u8>(aim + spread[k]), start, 0, 0, slot);
    if (k == 1) charge(cost::tst_w_d + cost::bcc_taken);
  }
}

template <int V>
GunHatch hatch_cycle(u32 codes) {
  // Built afresh for each hatch, the two differing in their sprite codes alone. The two reloads
  // are equal, so a volley refused outside the zone waits 6 frames for its next try and is not
  // counted.
  return GunHatch{.codes = rom_address<V>(codes),
                  .wait = 120,
                  .due_reload = 6,
                  .interval = 6,
                  .zone_x = false,
                  .counts_outside = false,
                  .frozen_stops = false,
                  .count_byte = true,
                  .mark = phase_mark,
                  .mark_test = 0x01,
                  .mark_each_volley = false,
                  .end_toggles = false,
                  .start = &start_firing,
                  .fire = &fire_fan<V>,
                  .after = nullptr};
}

// Drawn moved by the sway table on the first two frames of a hold: 64-95 one
// way, 96-127 the other; the stored x is put back after the drawing.
template <int V>
void sway(u32 slot, u32 hull) {
  // Stored before any return, since hull_frame places the unit from it and puts it back even when
  // there is no sway.
  wr(unswayed_x, slot, rd(body_x, hull));
  const u8 direction = rd(body_direction, hull);
  charge(cost::move_w_dd + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  // Below 64 the index is armed at 2. A hold then uses byte offsets 2 and 0, and the next
  // decrement gives 0xFE, whose bit 7 stops the sway until the direction drops below 64 again.
  if (direction < 64) {
    wr(sway_index, hull, u8{2});
    charge(cost::move_w_md);
    return;
  }
  const u8 index = rd(sway_index, hull);
  charge(cost::move_w_dr + cost::bcc_taken);
  if ((index & 0x80) != 0) return;
  // rom_00E6DC: signed words by the sway index, a byte offset
  u16 step = table_word_at(program_tables<V>().rom_00E6DC, 2, index);
  charge(cost::lea_a + cost::move_w_xr + cost::alu_w_mr + cost::bcc_taken);
  if (direction >= 96) {
    step = static_cast<u16>(-step);
    charge(cost::alu_w_rr);
  }
  wr(body_x, hull, static_cast<u16>(rd(body_x, hull) + step));
  wr(sway_index, hull, static_cast<u8>(index - 2));
  charge(cost::alu_w_rd + cost::addq_w_d);
}

template <int V>
void hull_destroyed(u32 slot, u32 hull, u8 hits) {
  award_kill_points(hits, 0x4400);
  blast_sound<V>(0xA25C);
  leave_wreck<V>(hull, GroundWreck{0x2110, 0x0F30, 0x0604, 0xF400, 0xF600}, 4);
  const u32 position = rd(body_position, hull);
  // These effects are given a zero offset, so the hull itself is moved for each: first 0x0500 on
  // in x and 0x0200 back in y, then 0x0300 back in both. The true position returns before the
  // steps below use it.
  wr(body_position, hull, position + 0x0500FE00);
  charge(cost::move_l_dr + cost::alu_l_mr + cost::move_l_rd + cost::moveq + cost::jsr_a);
  alloc_pool30<V>(1, hull, 0, 0, 0);
  wr(body_position, hull, position + 0x0500FE00 - 0x08000100);
  charge(cost::alu_l_mr + cost::move_l_rd + cost::moveq + cost::jsr_a);
  alloc_pool30<V>(1, hull, 0, 0, 0);
  wr(body_position, hull, position);
  charge(cost::move_l_rd);
  charge(cost::tst_w_a + cost::bcc_taken + cost::cmpi_w_a + cost::bcc_taken);
  if (rd(stage) == 0 && rd(stage_progress) < early_stretch) {
    // Eight headings, 0x1000, 0x1008 and so on to 0x1038. The result is not looked at, so with no
    // free task slot an effect is left out.
    for (u16 i = 0; i < 8; i++) {
      spawn_blast_effect(0x18012D00, hull,
                         BlastFields{.heading = static_cast<u16>(0x1000 + 8 * i), .offset = 0x0600FE00,
                                     .debris = 0x0121});
      charge(cost::addq_w_r + cost::dbra(i, 8));
    }
  }
  wr(body_scroll_step_offset, hull, u16{0});
  charge(cost::clr_w_d);
  start_blasts<V>(slot, hull, {5});
  // Each part's scroll step offset is cleared before its own script starts. The turret is not in
  // the list because turret_falls has already started its script.
  for (const u8 k : {4, 3, 2}) {
    wr(body_scroll_step_offset, entry_at(hull, k), u16{0});
    charge(cost::clr_w_d);
    start_blasts<V>(slot, hull, {k});
  }
  wr(body_scroll_step_offset, hull, u16{0});
  charge(cost::clr_w_d);
  start_blasts<V>(slot, hull, {0});
}

// The hull's frame, steps up to its drawing; true when the frame is over
// (the object ended or the hull was destroyed).
template <int V>
bool hull_frame(u32 slot, u32 hull) {
  const u32 turret = entry_at(hull, 1);
  const u32 unit = entry_at(hull, 4);
  charge(cost::jsr_a);
  run_motion_script(slot, hull);
  charge(cost::jsr_a);
  // The seen mark lies in the unit's first entry. Until it is set, being off screen does not end
  // the object, so it can start outside the view.
  if (out_once_seen(is_off_screen_scrolled_tall(hull), seen_mark, unit)) {
    charge(cost::jmp_a);
    end_object(slot);
    return true;
  }
  sway<V>(slot, hull);
  charge(cost::btst_d + cost::bcc_taken);
  // Once its blast script runs, the turret is no longer tied to the hull. Until then it is placed
  // from the swayed x and moves with the sway.
  if ((rd(body_flags, turret) & body_script_running) == 0) place_from(turret, hull, 0u - 0x02000200);
  const u32 hatch_b = entry_at(hull, 3);
  // Hatch b is placed first because hatch a takes its position from it, with y less 0x0A00.
  place_from(hatch_b, hull, 0x08000400);
  place_from(entry_at(hull, 2), hatch_b, 0, static_cast<u16>(-0x0A00));
  // Built from the unswayed x, so the unit stays still while hull and hatches sway. The low half
  // is the hull's y.
  wr(body_position, unit, ((u32{rd(unswayed_x, slot)} << 16) | rd(body_y, hull)) - 0x08000600);
  charge(cost::move_w_dr * 2 + cost::alu_l_mr + cost::move_l_rd);
  place_from(entry_at(hull, 5), unit, 0, 0x0800);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  // The blink colour is taken off before the hit test so that a hit's XOR starts from the normal
  // colours: 0x21 with 0x3E and 0x26 with 0x39 both give 0x1F.
  if (rd(body_attributes_high, hull) == blink_colour) {
    wr(body_attributes_high, hull, hull_colour);
    wr(body_attributes_high, unit, unit_colour);
    charge(cost::move_w_md * 2);
  }
  const u8 hits = hit_test<V>(hull, HitAward::paid, hull_flash, hull_colour);
  if (hits != 0) {
    wr(body_attributes_high, unit, static_cast<u8>(rd(body_attributes_high, unit) ^ unit_flash));
    charge(cost::alu_w_md);
    if (shot_down(hull)) {
      hull_destroyed<V>(slot, hull, hits);
      return true;
    }
  } else {
    wr(body_attributes_high, unit, unit_colour);
    charge(cost::move_w_md);
    if (blink_low_health(hull, low_health)) {
      wr(body_attributes_high, unit, blink_colour);
      charge(cost::move_w_md);
    }
  }
  // Hatches share the hull's colour, flash and blink included. The turret is left out, as its own
  // hit test colours it.
  const u8 colour = rd(body_attributes_high, hull);
  wr(body_attributes_high, entry_at(hull, 2), colour);
  wr(body_attributes_high, hatch_b, colour);
  charge(cost::move_w_dr + cost::move_w_rd * 2 + cost::jsr_a);
  spawn_damage_effect<V>(slot, hull);
  wr(body_attributes_high, entry_at(hull, 5), rd(body_attributes_high, unit));
  charge(cost::move_w_dd + cost::jsr_a);
  animate_two_sprite_body(hull, unit);
  charge(cost::jsr_a);
  emit_sprite(hull);
  // Put back so that the next motion script pass moves the hull from its own x and the sway does
  // not add up.
  wr(body_x, hull, rd(unswayed_x, slot));
  charge(cost::move_w_dd);
  return false;
}

template <int V>
void turret_falls(u32 slot, u32 hull, u32 turret, u8 hits) {
  award_kill_points(hits, 0x330);
  blast_sound<V>(0x6234);
  // The whole byte is replaced, which also drops any hit bits waiting on the hull. hull_frame has
  // already run, so the hull is first hit-tested with these flags on the next frame.
  wr(body_flags_high, hull, u8{0xA0});
  charge(cost::move_w_md + cost::move_l_mr);
  // Negative x and y pairs in one long: 0xFBFFFC40 is minus 0x040003C0, so 0x0400 back in x and
  // 0x03C0 back in y.
  for (const u32 offset : {0xFBFFFC40u, 0xFE3FFEC0u, 0xFC7FFF40u}) {
    charge(cost::moveq + cost::move_l_mr + cost::jsr_a);
    alloc_pool40<V>(2, hull, offset);
  }
  // Back to the normal colour before debris and blast begin, so they do not start from the flash
  // of the killing hit.
  wr(body_attributes_high, turret, hull_colour);
  charge(cost::move_w_md);
  for (u32 k = 0; k < 3; k++) {
    charge(cost::moveq + cost::jsr_a + cost::dbra(k, 3));
    spawn_debris<V>(0, turret);
  }
  wr(body_scroll_step_offset, turret, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, turret, slot);
}

// The turret's frame: hits, turning while two shots of its burst remain, and
// a shot every 8 frames along its sector. False once the turret is down and
// the hull is blowing up (the frame is over).
template <int V>
bool turret_frame(u32 slot, u32 hull) {
  const u32 turret = entry_at(hull, 1);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, turret) & body_script_running) != 0) {
    charge(cost::jsr_a);
    run_body_script<V>(slot, turret, object_lock_word(slot));
    charge(cost::btst_d + cost::bcc_taken);
    // Read after the script has run. While the hull is whole this gives true, so the hatches go on
    // firing without the turret.
    return (rd(body_flags, hull) & body_script_running) == 0;
  }
  const u8 hits = hit_test<V>(turret, HitAward::paid, hull_flash, hull_colour);
  if (hits != 0 && shot_down(turret)) {
    turret_falls<V>(slot, hull, turret, hits);
    return true;
  }
  charge(cost::cmpi_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
  // Turning needs a frame count divisible by 4, and eight successive counts hold two of those. At
  // other burst counts the direction is held, so those shots go along one line.
  if (rd(burst_left, turret) == 2 && (rd(frame_count) & 3) == 0) {
    charge(cost::jsr_a);
    aim_body_at_target<V>(slot, turret);
  }
  // Taken after the turn, so the sprite shown and the muzzle used below belong to the same sector.
  const u8 sector = show_sector(turret, turret_code);
  if (countdown_ends(turret, fire_timer)) {
    // A shot due outside the zone is tried again on the next frame and does not use up the burst.
    wr(fire_timer, turret, u8{1});
    charge(cost::move_w_md + cost::jsr_a + cost::bcc_taken);
    if (!is_outside_fire_zone(turret).flags.c) {
      fire_from_muzzle<V>(slot, turret, 5, sector, rom_address<V>(turret_muzzles));
      wr(fire_timer, turret, u8{8});
      charge(cost::move_w_md);
      // Comes after the 8 is written, because at the end of a burst it puts the longer pause into
      // the same timer and reloads the shots.
      count_burst_shot(turret, burst_left, rd(burst_size, turret), fire_timer, fire_interval);
    }
  }
  charge(cost::jsr_a);
  emit_sprite(turret);
  return true;
}

}  // namespace

template <int V>
void large_enemy_update_0e6e0(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    run_blast_scripts<V>(slot, body, {5, 4, 3, 2, 0});
    charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
    // The object has to last until both hull and turret have a zero attribute word, since the
    // turret's blast started earlier and runs apart from this list.
    if ((rd(body_attributes, body) | rd(body_attributes, entry_at(body, 1))) == 0) {
      charge(cost::jmp_a);
      end_object(slot);
      return;
    }
  } else if (hull_frame<V>(slot, body)) {
    return;
  }
  // With hull and turret both blowing up the frame stops here, so the hatches neither fire nor get
  // drawn by the loop below.
  if (!turret_frame<V>(slot, body)) return;
  for (const u32 k : {2u, 3u}) {
    const u32 hatch = entry_at(body, k);
    // Stepped before drawing, so a new sprite code shows in the same frame. The hatches were
    // placed in hull_frame, and their bullets start from those places.
    gun_hatch_step(slot, hatch, hatch_cycle<V>(k == 2 ? hatch_a_codes : hatch_b_codes));
    charge(cost::jsr_a);
    emit_sprite(hatch);
  }
  charge(cost::rts);
}
KV_US(large_enemy_update_0e6e0);
KV_JP(large_enemy_update_0e6e0);
