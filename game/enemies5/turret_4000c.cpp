// Game program (US): the turret 0x4000C of the late boss fights, started from
// the spawn template (colours, travel, fire programme). Counted in
// boss_turret_count while it lives, it travels in, then opens its hatch,
// fires its programme, closes, waits and opens again. It never scores: it
// blows up at negative health, at the end of its 900-frame life, or on the
// boss's signal words. Below 1227 health the hatch breaks off and it fires
// no more.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// ROM address of the body template that the init copies; the records are 32 bytes each, with the
// hull at entry 0, the animated part at entry 1 and the hatch at entry 2.
constexpr u32 body_records = 0x3FFA6;

// The slot's words from the spawn template.
constexpr Field<u8> normal_colour{16};
constexpr Field<u8> flash_mask{17};
constexpr Field<u8> travel_direction{18};
// Counts down to 0, one per unfrozen frame. While it is non-zero the turret moves and the hatch
// cycle is held back.
constexpr Field<u8> travel_frames{19};
constexpr Field<u16> start_y{20};
constexpr Field<u16> programme{22};  // 0 side stream, 4 aimed spread, 8 ring
// Unfrozen frames left to live, set to 900 by the init.
constexpr Field<u16> life{24};

// Entry 0 and the travel animation of entry 1.
constexpr Field<u16> flicker_timer{28};
constexpr Field<u16> hull_word_30{30};
constexpr Field<u16> anim_timer{16};
constexpr Field<u16> anim_step{18};
// The animation code at which the part jumps to anim_wrap_to. It is tested right after the step,
// so this code itself is not drawn.
constexpr Field<u16> anim_wrap_at{20};
constexpr Field<u16> anim_wrap_to{22};

// The hatch, entry 2.
constexpr Field<u16> step_timer{16};
// Direction of the next hatch step: 0 adds 4 to the code, non-zero takes 4 off.
constexpr Field<u16> closing{18};
// Has priority over firing and stepping: until it reaches 0, run_hatch does nothing else.
constexpr Field<u16> wait_counter{20};
constexpr Field<u16> shot_timer{22};
constexpr Field<u16> volleys_left{24};
// Set when the hatch is fully open, cleared by count_volley after the last volley.
constexpr Field<u16> firing{26};
constexpr Field<u16> muzzle_x{28};
constexpr Field<u16> muzzle_y{30};
// Shut and open lie 12 apart and a step is 4, so opening goes 0x735B, 0x735F, 0x7363, 0x7367:
// three steps. Both ends are tested for equality, so the code must stay on this grid of four.
constexpr u16 hatch_shut = 0x735B;
constexpr u16 hatch_open = 0x7367;

constexpr u16 blink_below = 1024;
// Higher than blink_below, so the hatch comes off at a health where the hull does not blink yet.
constexpr u16 hatch_breaks_below = 1227;

// Sound, the count, the parts pushed apart and their blasts 8, 4 and 0 frames late.
template <int V>
void blow_up(u32 slot, u32 body) {
  blast_sound<V>(0x6234);
  // Pairs with the increment in the init. The update returns right after blow_up, and its first
  // test keeps a body with body_script_running set from being counted down twice.
  wr(boss_turret_count, static_cast<u16>(rd(boss_turret_count) - 1));
  const u32 hatch = entry_at(body, 2);
  // The hatch goes 1280 one way and the hull 768 the other, 2048 further apart in all; entry 1
  // stays where it is.
  wr(body_x, hatch, static_cast<u16>(rd(body_x, hatch) - 1280));
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + 768));
  charge(cost::addq_w_a + cost::alu_w_md * 2);
  // Indexed by entry, with the delay in the high word: the hatch blows first, the part 4 frames
  // later and the hull last at 8.
  static constexpr u32 modes[3] = {0x0008FFFB, 0x0004FFFB, 0};
  for (u32 k = 0; k < 3; k++) {
    const u32 e = entry_at(body, k);
    wr(body_scroll_step_offset, e, u16{0});
    charge(cost::clr_w_d + cost::move_l_mr + cost::jsr_a);
    start_blast_script<V>(modes[k], e, slot);
  }
  charge(cost::rts);
}

// The hatch's blast object at entry 2, x + 0x400.
void spawn_hatch_blast(u32 hatch) {
  const u32 t = spawn_template.address;
  // The offset below is relative to this parent. All fields are filled before the spawn call,
  // zeros included, since the template is one shared record that can still hold an earlier spawn's
  // values.
  wr(template_parent, t, hatch);
  wr(as<u32>(template_word_4.of(t)), u32{0});
  wr(as<u32>(template_blast_mode.of(t)), u32{0});
  // Position long: x 0x0400 in the high word, y 0 in the low word, the same point that muzzle()
  // gives.
  wr(template_offset, t, u32{0x04000000});
  wr(template_pickup, t, u16{0});
  wr(as<u32>(template_debris.of(t)), u32{0});
  // lea; move.l a2,(a0)+; clr.l x 2; move.l #imm; clr.w; clr.l
  charge(cost::lea_a + cost::move_l_ri + cost::clr_l_i * 2 + cost::move_l_mi + cost::clr_w_i + cost::clr_l_i);
  spawn_template_object(0x18014D00);
}

// The muzzle point, entry 2's x + 1024 and its y, as a position long.
u32 muzzle(u32 hatch) {
  charge(cost::move_l_dr + cost::alu_l_rr);
  // x is the high word, so the addition leaves y alone: 0x20003000 becomes 0x24003000.
  return rd(body_position, hatch) + (u32{1024} << 16);
}

// The muzzle point saved and the direction from it to the target ship.
template <int V>
u16 aim_from_muzzle(u32 slot, u32 hatch, u32 from) {
  wr(muzzle_x, hatch, static_cast<u16>(from >> 16));
  wr(muzzle_y, hatch, static_cast<u16>(from));
  charge(cost::move_w_rd * 2 + cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(muzzle_x, hatch), rd(muzzle_y, hatch),
                                              rd(ship_x, ships.target),
                                              rd(ship_y, ships.target));
  // The angle is returned unmasked; the callers reduce it to 0..63 with & 0x3F.
  return static_cast<u16>(aim.y1);
}

void flip_target(u32 slot) {
  // Toggles between 0 and 1, so the next aimed volley is directed by the other target number.
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  charge(cost::bset_d);
}

// A programme's frame: the volley counter set on the first call, the shot
// timer down; true when a volley is due. The caller fires it and counts it.
struct Programme {
  u16 volleys;
  // Frames from one volley to the next; the first volley of an opening waits for the 8 frames set
  // by run_hatch instead.
  u16 spacing;
};
bool volley_due(u32 hatch, const Programme& p) {
  charge(cost::btst_d + cost::bcc_taken);
  // The flag is the hatch entry's own, used here as "programme started". The update tests the same
  // bit in entry 0, so setting it here does not start the blast scripts. It stays set; later
  // openings rely on count_volley having reloaded the counter.
  if ((rd(body_flags, hatch) & body_script_running) == 0) {
    wr(body_flags, hatch, static_cast<u16>(rd(body_flags, hatch) | body_script_running));
    wr(volleys_left, hatch, p.volleys);
    charge(cost::bset_d + cost::move_w_md);
  }
  // The timer must not be 0 on entry, or it would wrap to 0xFFFF and hold fire for 65535 more
  // frames.
  const u16 t = static_cast<u16>(rd(shot_timer, hatch) - 1);
  wr(shot_timer, hatch, t);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t != 0) return false;
  wr(shot_timer, hatch, p.spacing);
  charge(cost::move_w_md);
  return true;
}
// The volley counted; after the last one the counter back at its start, the
// hatch waits 16 frames and then closes.
void count_volley(u32 hatch, const Programme& p) {
  // Call it once per volley, after volley_due has returned true; otherwise the opening ends after
  // the wrong number of volleys.
  const u16 left = static_cast<u16>(rd(volleys_left, hatch) - 1);
  wr(volleys_left, hatch, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  wr(volleys_left, hatch, p.volleys);
  wr(wait_counter, hatch, u16{16});
  // closing is already 1 from the moment the hatch opened, so when the 16 frames are over
  // run_hatch steps downwards.
  wr(firing, hatch, u16{0});
  charge(cost::move_w_md * 2 + cost::clr_w_d);
}

// Twelve volleys 4 frames apart: the first on firing frame 8, the last on 8 + 11 * 4 = 52. By the
// same sum the spread ends on frame 200 and the ring on 24.
constexpr Programme side_stream{12, 4};
constexpr Programme aimed_spread{4, 64};
constexpr Programme ring{2, 16};

template <int V>
void fire_bullet(u32 slot, u16 pattern, u16 direction, u32 from) {
  charge(cost::moveq + cost::move_rr + cost::jsr_a);
  // The mask wraps sums outside the 64 directions: 2 - 8 is 0xFFFA as a word and becomes 58.
  spawn_enemy_bullet<V>(pattern, static_cast<u8>(direction & 0x3F), from, 0, 0, slot);
}

// One frame of the hatch: the wait, the programme while firing, else a step
// of opening or closing every 3 frames.
template <int V>
void run_hatch(u32 slot, u32 hatch) {
  const u16 wait = rd(wait_counter, hatch);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (wait != 0) {
    wr(wait_counter, hatch, static_cast<u16>(wait - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    // The wait's last frame loads the step timer, so the first step follows three frames later.
    if (wait == 1) {
      wr(step_timer, hatch, u16{3});
      charge(cost::move_w_md);
    }
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(firing, hatch) != 0) {
    // Order matters: the programme words 0, 4 and 8 select the entries first to last.
    static constexpr void (*const programmes[3])(u32, u32) = {&boss_turret_4000c_fire_side_stream<V>,
                                                              &boss_turret_4000c_fire_aimed_spread<V>,
                                                              &boss_turret_4000c_fire_ring<V>};
    charge(cost::move_w_dr);
    run_by_phase_word(rd(programme, slot), programmes, slot, hatch);
    return;
  }
  const u16 t = static_cast<u16>(rd(step_timer, hatch) - 1);
  wr(step_timer, hatch, t);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t != 0) return;
  wr(step_timer, hatch, u16{3});
  const u16 code = rd(body_sprite_code, hatch);
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
  if (rd(closing, hatch) == 0) {
    wr(body_sprite_code, hatch, static_cast<u16>(code + 4));
    charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    if (static_cast<u16>(code + 4) != hatch_open) return;
    // Set already on opening, so that the next step after the volleys closes the hatch.
    wr(closing, hatch, u16{1});
    wr(shot_timer, hatch, u16{8});
    wr(firing, hatch, u16{1});
    charge(cost::move_w_md * 3);
  } else {
    wr(body_sprite_code, hatch, static_cast<u16>(code - 4));
    charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    if (static_cast<u16>(code - 4) != hatch_shut) return;
    // Shut again: the next step opens, after a wait of 128 frames.
    wr(closing, hatch, u16{0});
    wr(wait_counter, hatch, u16{128});
    charge(cost::clr_w_d + cost::move_w_md);
  }
}

}  // namespace

template <int V>
void boss_turret_4000c_fire_side_stream(u32 slot, u32 hatch) {
  if (volley_due(hatch, side_stream)) {
    const u32 from = muzzle(hatch);
    const u16 a = aim_from_muzzle<V>(slot, hatch, from);
    charge(cost::alu_w_mr + cost::bcc_taken);
    // The aim picks just a side: directions 0..31 fire along 16, 32..63 along 48. An aim of 5
    // gives 16, one of 40 gives 48.
    const u16 d = (a & 0x3F) < 32 ? 16 : 48;
    fire_bullet<V>(slot, 16, d, from);
    flip_target(slot);
    count_volley(hatch, side_stream);
  }
  charge(cost::rts);
}
KV_US(boss_turret_4000c_fire_side_stream);
KV_JP(boss_turret_4000c_fire_side_stream);

template <int V>
void boss_turret_4000c_fire_aimed_spread(u32 slot, u32 hatch) {
  if (volley_due(hatch, aimed_spread)) {
    const u32 from = muzzle(hatch);
    const u16 a = aim_from_muzzle<V>(slot, hatch, from);
    // The first three turns are used when loop is 0, all five otherwise. An aim of 2 gives 2, 62
    // and 6, then 10 and 58.
    static constexpr i8 turns[] = {0, -4, 4, 8, -8};
    charge(cost::tst_w_a + cost::bcc_taken);
    const u32 n = rd(loop) != 0 ? 5 : 3;
    for (u32 i = 0; i < n; i++) fire_bullet<V>(slot, 14, static_cast<u16>(a + turns[i]), from);
    flip_target(slot);
    count_volley(hatch, aimed_spread);
  }
  charge(cost::rts);
}
KV_US(boss_turret_4000c_fire_aimed_spread);
KV_JP(boss_turret_4000c_fire_aimed_spread);

template <int V>
void boss_turret_4000c_fire_ring(u32 slot, u32 hatch) {
  if (volley_due(hatch, ring)) {
    const u32 from = muzzle(hatch);
    const u16 kept = rd(bullet_rank);
    // The rank is global and is zeroed just for the spawns of this ring. It must be restored
    // before leaving, or bullets fired later by others would see rank 0 too.
    wr(bullet_rank, u16{0});
    charge(cost::move_w_ar + cost::clr_w_a);
    // Pairs one step either side of 8, 24, 40 and 56; a non-zero loop adds the four axes 0, 16, 32
    // and 48. Nothing is aimed, so the target is not flipped.
    static constexpr u8 directions[] = {7, 9, 23, 25, 39, 41, 55, 57, 0, 16, 32, 48};
    charge(cost::tst_w_a + cost::bcc_taken);
    const u32 n = rd(loop) != 0 ? 12 : 8;
    for (u32 i = 0; i < n; i++) fire_bullet<V>(slot, 1, directions[i], from);
    restore_bullet_rank(kept);
    count_volley(hatch, ring);
  }
  charge(cost::rts);
}
KV_US(boss_turret_4000c_fire_ring);
KV_JP(boss_turret_4000c_fire_ring);

template <int V>
void boss_turret_init_3ff44(u32 slot, u32 body) {
  charge(cost::lea_a + cost::jsr_a);
  const TemplateCopy copy = load_body_template(slot, body, rom_address<V>(body_records));
  wr(object_rom_data, slot, copy.source);
  charge(cost::move_l_rd);
  const u8 colour = rd(normal_colour, slot);
  // Done after the template copy, so that the spawner's colour replaces the one from ROM in all
  // three entries.
  for (u32 k = 0; k < 3; k++) wr(body_attributes_high, entry_at(body, k), colour);
  wr(body_x, body, u16{0x2000});
  wr(body_y, body, rd(start_y, slot));
  charge(cost::move_w_dr + cost::move_w_rd * 3 + cost::move_w_md + cost::move_w_dd);
  const u8 direction = rd(travel_direction, slot);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  // Direction 16 keeps the template's animation words. Other directions count up by one through
  // 0x7357..0x735A, and 0x735B wraps to 0x7357.
  if (direction != 16) {
    const u32 part = entry_at(body, 1);
    wr(hull_word_30, body, u16{1});
    wr(anim_step, part, u16{1});
    wr(anim_wrap_at, part, u16{0x735B});
    wr(anim_wrap_to, part, u16{0x7357});
    charge(cost::move_w_md * 4);
  }
  wr(body_direction, body, direction);
  wr(life, slot, u16{900});
  wr(boss_turret_count, static_cast<u16>(rd(boss_turret_count) + 1));
  charge(cost::move_w_rd + cost::move_w_md + cost::addq_w_a + cost::rts);
}
KV_US(boss_turret_init_3ff44);
KV_JP(boss_turret_init_3ff44);

template <int V>
void boss_turret_update_4000c(u32 slot, u32 body) {
  const u32 part = entry_at(body, 1);
  const u32 hatch = entry_at(body, 2);
  charge(cost::btst_d + cost::bcc_taken);
  // Must come first: a turret that is blowing up no longer moves, takes hits or fires.
  if ((rd(body_flags, body) & body_script_running) != 0) return run_blast_scripts<V>(slot, body, {2, 1, 0});
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  // Tested before the freeze, so the boss's signals work while objects are frozen.
  if (rd(late_boss_last_phase) != 0 || rd(escort_blowup_signal) != 0) return blow_up<V>(slot, body);

  charge(cost::tst_w_a + cost::bcc_taken);
  // A freeze stops the life and the travel; hits, colours and drawing below go on.
  if (rd(objects_frozen) == 0) {
    const u16 left = rd(life, slot);
    wr(life, slot, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    // left is the value before the decrement, so the end comes on the 900th unfrozen frame.
    if (left == 1) return blow_up<V>(slot, body);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(travel_frames, slot) != 0) {
      charge(cost::jsr_a);
      move_record_by_heading(body);
      wr(travel_frames, slot, static_cast<u8>(rd(travel_frames, slot) - 1));
      charge(cost::addq_w_d);
    }
  }
  // After the move and before the hit test and the drawing, so that part and hatch sit on the
  // hull's new position.
  place_entry_at(body, 1, 0);
  place_entry_at(body, 2, 0);

  // The hit flash by the template's colours; no points.
  const u8 normal = rd(normal_colour, slot);
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  // Undoes last frame's blink first, so the blink colour does not stick; blink_low_health may set
  // it again below.
  if (rd(body_attributes_high, body) == blink_colour) {
    wr(body_attributes_high, body, normal);
    charge(cost::move_w_rd);
  }
  if (hit_test<V>(body, HitAward::none, entry_colour(slot, flash_mask), normal, ColourSource::registers) != 0) {
    if (shot_down(body)) return blow_up<V>(slot, body);
  } else {
    blink_low_health(body, blink_below);
  }
  // Read after the hit test and the blink, so the other entries flash together with the hull.
  const u8 colour = rd(body_attributes_high, body);
  wr(body_attributes_high, part, colour);
  charge(cost::move_w_dr + cost::move_w_rd + cost::tst_w_d + cost::bcc_taken);
  // A hatch that has broken off has zero attributes. Colouring it would make them non-zero and
  // bring it back at the test further down.
  if (rd(body_attributes_high, hatch) != 0) {
    wr(body_attributes_high, hatch, colour);
    charge(cost::move_w_rd);
  }
  charge(cost::jsr_a);
  spawn_damage_effect<V>(slot, body);

  // The travel: the hull flickers, the part animates.
  const bool travelling = rd(travel_frames, slot) != 0;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (travelling) {
    const u16 t = static_cast<u16>(rd(flicker_timer, body) - 1);
    wr(flicker_timer, body, t);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (t == 0) {
      wr(flicker_timer, body, u16{5});
      // XOR with the same mask swaps two pictures: the second flicker restores the first code.
      wr(body_sprite_code, body, static_cast<u16>(rd(body_sprite_code, body) ^ 0x71));
      charge(cost::move_w_md + cost::alu_w_md);
    }
  }
  emit_entries(body, 1);
  charge(cost::tst_w_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  // Unlike the hull's flicker above, the part's animation stops during a freeze.
  if (travelling && rd(objects_frozen) == 0) {
    const u16 t = static_cast<u16>(rd(anim_timer, part) - 1);
    wr(anim_timer, part, t);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (t == 0) {
      wr(anim_timer, part, u16{3});
      const u16 code = static_cast<u16>(rd(body_sprite_code, part) + rd(anim_step, part));
      wr(body_sprite_code, part, code);
      charge(cost::move_w_md + cost::alu_w_dr + cost::move_w_rd + cost::alu_w_dr + cost::bcc_taken);
      if (code == rd(anim_wrap_at, part)) {
        wr(body_sprite_code, part, rd(anim_wrap_to, part));
        charge(cost::move_w_dd);
      }
    }
  }
  emit_entries(part, 1);

  // The hatch: gone, breaking off, or its cycle.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_attributes, hatch) == 0) return charge(cost::rts);
  charge(cost::alu_w_dr + cost::bcc_taken);
  // On the frame it breaks off, the hatch is neither run nor drawn; the zeroed attributes make
  // later frames leave at the test above.
  if (rd(body_health, body) < hatch_breaks_below) {
    spawn_hatch_blast(hatch);
    wr(body_attributes, hatch, u16{0});
    charge(cost::clr_w_d + cost::rts);
    return;
  }
  charge(cost::tst_w_a * 2 + cost::tst_w_d + cost::bcc_taken * 3);
  // While any of these holds the cycle back, its timers stand still and the hatch is drawn as it
  // was. travelling was read after the countdown, so the hatch can start on the frame of the last
  // move.
  if (rd(objects_frozen) == 0 && !travelling && rd(boss_gun_open) == 0) run_hatch<V>(slot, hatch);
  emit_entries(hatch, 1);
  charge(cost::rts);
}
KV_US(boss_turret_update_4000c);
KV_JP(boss_turret_update_4000c);
