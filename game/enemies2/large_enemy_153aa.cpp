// Game program (US): the large enemy 0x153AA, nine entries in two forms. The
// side parts' losses go to the main body on hit frames; the first kill takes
// the two turrets and gives new health, the second blows the whole craft up.
// A main gun fires pairs and triples, the turrets fans of three; a trail on
// even frames, a ground sprite on odd ones.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// Tested by bit 15 only. The first kill sets it, and nothing in this type clears it again after
// the init.
constexpr Field<u16> form{32};          // 0 the first form, 0xFFFF the second
// Written when the main gun aims its pair and read again for the later triple, which therefore
// follows the old aim and not the ship's present place.
constexpr Field<u16> gun_direction{40};
// Offset +20 is also the start of the turret's script pointer, so the turret routine must not run
// once a blast script has been started on the entry. The form test in the update sees to that.
constexpr Field<u16> aim_countdown{20};  // a turret's: 5 .. 0
constexpr Field<u8> volleys_left{28};
constexpr Field<u8> volley_pause{29};
constexpr Field<u8> volley_timer{30};
constexpr Field<u8> volley_reload{31};
constexpr Field<u8> gun_timer{30};  // entry 0's
constexpr Field<u8> gun_reload{31};
constexpr Field<u8> init_mark{48};  // the slot's: 1 from the init, read by no routine of this type

constexpr u8 normal_colour = 0x2E;
// An XOR mask: 0x2E ^ 0x31 gives 0x1F, and a second hit frame in a row turns 0x1F back into 0x2E.
constexpr u8 hit_flash = 0x31;
constexpr u16 second_health = 0x0708;

u32 e(u32 body, u32 k) { return entry_at(body, k); }

// The sprite offsets of entries 3, 4, 5, 6, 0, 1, 2, as the set-up and the
// entry table hold them.
struct Offsets {
  u8 k;
  u16 x;
  u16 y;
};
// The values for entries 3 to 6 are repeated in the init's init_sprite calls. Change both
// together, or the sprites will shift on the first frame that writes this table.
constexpr Offsets offsets[] = {{3, 0xF000, 0xF600}, {4, 0xF001, 0x0200}, {5, 0xFC00, 0xFC00},
                               {6, 0xFC00, 0xFC00}, {0, 0xF800, 0xF800}, {1, 0xFC00, 0xFA00},
                               {2, 0xFC00, 0xFA00}};

void write_offsets(u32 body) {
  for (const Offsets& o : offsets) {
    wr(body_x_offset, e(body, o.k), o.x);
    wr(body_y_offset, e(body, o.k), o.y);
  }
  charge(cost::move_l_md * 7);
}

// A side part's and turret's place from entry 0's, each word on its own.
void place(u32 body, u32 k, u16 dx, u16 dy) {
  // Separate 16-bit sums keep a carry out of y from reaching x, which one long addition of both
  // would let through.
  wr(body_x, e(body, k), static_cast<u16>(rd(body_x, body) + dx));
  wr(body_y, e(body, k), static_cast<u16>(rd(body_y, body) + dy));
  charge(cost::move_w_dr * 2 + cost::alu_w_rr * 2 + cost::move_w_rd * 2);
}

void init_sprite(u32 entry, u16 flags, u16 attribute, u16 code, u16 size, u16 x_offset, u16 y_offset) {
  wr(body_flags, entry, flags);
  wr(body_attributes, entry, attribute);
  wr(body_sprite_code, entry, code);
  wr(body_sprite_size, entry, size);
  wr(body_x_offset, entry, x_offset);
  wr(body_y_offset, entry, y_offset);
  charge(cost::move_w_md * 6);
}

template <int V>
void fire(u32 slot, u32 body, u16 pattern, u16 direction) {
  // The muzzle: the position long + 0xFF800000 (x - 0x80).
  charge(cost::move_l_dr + cost::alu_l_mr + cost::moveq + cost::jsr_a);
  // The low half of the constant is zero, so y is unchanged and no carry reaches x.
  spawn_enemy_bullet<V>(pattern, static_cast<u8>(direction), rd(body_position, body) + 0xFF800000, 0, 0, slot);
}

template <int V>
void main_gun(u32 slot, u32 body) {
  const u8 t = rd(gun_timer, body);
  charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  // Ends whatever wait the turrets still have, so each may fire at its next aiming frame if it is
  // already in line. This comes 0x5C - 0x36 = 38 frames after the triple and 54 before the next
  // pair.
  if (t == 0x36) {
    wr(volley_timer, e(body, 5), u8{0});
    wr(volley_timer, e(body, 6), u8{0});
    charge(cost::clr_w_d * 2);
  }
  if (t == 0x5C) {
    // The direction saved by the last pair, or the init's zero if no pair has been fired yet. The
    // three shots go to d, d + 6 and d - 6.
    const u16 d = rd(gun_direction, slot);
    fire<V>(slot, body, 6, d);
    fire<V>(slot, body, 6, static_cast<u16>(d + 6));
    fire<V>(slot, body, 6, static_cast<u16>(d - 6));
  }
  wr(gun_timer, body, static_cast<u8>(t - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  // All the cases above compare the value read at the start, so the decrement does not disturb
  // them. Only at 0 does the gun take a new target and aim.
  if (t != 0) return;
  wr(gun_timer, body, rd(gun_reload, body));
  charge(cost::move_w_dd + cost::jsr_a * 3);
  pick_target_alternating(slot);
  const u32 ship = get_target_ship(slot).target;
  const u16 d = static_cast<u16>(
      direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(body_x, ship), rd(body_y, ship)).y1);
  wr(gun_direction, slot, d);
  charge(cost::move_w_rd);
  // The pair straddles the aim by one step on each side. The cut to a byte in the helper makes d =
  // 0 give 0xFF and 1.
  fire<V>(slot, body, 6, static_cast<u16>(d - 1));
  fire<V>(slot, body, 6, static_cast<u16>(d + 1));
}

// A turret aims every sixth frame from the main body's place and fires a fan
// of three, spread by the side.
template <int V>
void turret(u32 slot, u32 body, u32 k, i8 spread) {
  const u32 t = e(body, k);
  charge(cost::tst_w_d + cost::bcc_taken);
  // Lowered on every frame, also on those that return before aiming, so the wait is counted in
  // frames and not in aiming steps.
  if (rd(volley_timer, t) != 0) {
    wr(volley_timer, t, static_cast<u8>(rd(volley_timer, t) - 1));
    charge(cost::addq_w_d);
  }
  const u16 wait = rd(aim_countdown, t);
  wr(aim_countdown, t, static_cast<u16>(wait - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (wait != 0) return;
  wr(aim_countdown, t, u16{5});
  charge(cost::move_w_md + cost::jsr_a * 2);
  const u32 ship = get_target_ship(slot).target;
  const u8 target =
      static_cast<u8>(direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(body_x, ship),
                                                  rd(body_y, ship))
                          .y1);
  charge(cost::jsr_a);
  // turn_toward_target gives the turret's own new direction, which may still be short of the
  // target. Only the sector is used for the shots, the muzzle and the picture.
  const u8 s = gun_sector(turn_toward_target(t, target));
  charge(cost::alu_w_mr * 2 + cost::alu_w_rr + cost::bcc_taken * 2);
  // Fires only when turret and target lie in the same sector and the wait is over. A turret still
  // turning just updates its picture.
  if (s == gun_sector(target) && rd(volley_timer, t) == 0) {
    wr(volley_timer, t, rd(volley_reload, t));
    const u8 left = rd(volleys_left, t);
    wr(volleys_left, t, static_cast<u8>(left - 1));
    charge(cost::move_w_dd + cost::addq_w_d + cost::bcc_taken);
    // volleys_left is 0 from the init and is put back to 0 here, so each volley is followed by the
    // long pause: 0x80 frames, unless the main gun clears the timer sooner.
    if (left == 0) {
      wr(volleys_left, t, u8{0});
      wr(volley_timer, t, rd(volley_pause, t));
      charge(cost::clr_w_d + cost::move_w_dd);
    }
    // One long offset for every four direction values: sector 0x20 takes entry 8. It is added to
    // the turret's own position, although the aim was taken from the main body.
    const u32 at = rd(body_position, t) + program_tables<V>().rom_015988.lng(s >> 2);
    charge(cost::lea_a + cost::move_l_xr + cost::alu_l_rr);
    for (i8 n = 0; n < 3; n++) {
      charge(cost::moveq + cost::jsr_a);
      // The fan opens to one side only. From sector 0x20 a spread of 4 gives 0x20, 0x24 and 0x28,
      // and a spread of -4 gives 0x20, 0x1C and 0x18.
      spawn_enemy_bullet<V>(0, static_cast<u8>(s + spread * n), at, 0, 0, slot);
    }
  }
  wr(body_sprite_code, t, static_cast<u16>(0x3775 + s));
  charge(cost::move_w_rd);
}

void turn_colour(u32 body, u8 colour) {
  wr(body_attributes_high, body, colour);
  charge(cost::move_w_md);
}

template <int V>
void first_kill(u32 slot, u32 body, u8 hits) {
  wr(form, slot, u16{0xFFFF});
  // Replaces the used-up health outright, so damage beyond what the first form had left is not
  // carried over.
  wr(body_health, body, second_health);
  charge(cost::move_w_md * 2);
  award_kill_points(hits, 0x200);
  sound_request<V>(0x6233);
  const u32 list_166[] = {5u, 6u};
  for (u32 k : list_166) {
    // The turrets' blasts are not in the list the update checks on entry. The craft flies on while
    // the loop at the end of the update runs these scripts.
    wr(body_scroll_step_offset, e(body, k), u16{0});
    charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, e(body, k), slot);
  }
  charge((cost::moveq + cost::move_l_mr + cost::jsr_a) * 2);
  alloc_pool40<V>(0, body, 0xF6800600);
  // A long offset with y = -0x600 borrows one from the x half: 0xF6800000 - 0x600 is 0xF67FFA00.
  // Both effects thus share x = -0x980, at y +0x600 and -0x600. The blast offsets of the final
  // kill are written the same way.
  alloc_pool40<V>(0, body, 0xF67FFA00);
}

template <int V>
void final_kill(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x3000);
  sound_request<V>(0xA865);
  // Entries 0 to 2 are exactly those the update hands to parts_blast_playing, so from the next
  // frame on the blasts take over the object.
  for (u32 k = 0; k < 3; k++) {
    const u32 part = e(body, k);
    turn_colour(part, normal_colour);
    spawn_debris_burst<V>(part);
    wr(body_scroll_step_offset, part, u16{0});
    charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, part, slot);
  }
  constexpr struct {
    u32 start_long;
    u32 offset;
  } blasts[] = {{0x18000305, 0xFE000400}, {0x18000305, 0xFDFFFC00}, {0x18000905, 0xFA000800},
                {0x18000905, 0xF9FFF800}};
  for (const auto& b : blasts) {
    charge(cost::move_l_mr * 2 + cost::moveq + cost::jsr_a);
    spawn_with_template(b.start_long, body, 0, b.offset);
  }
  charge((cost::move_l_mr * 2 + cost::moveq + cost::jsr_a) * 2);
  // The results are ignored: if a blast cannot be started, it is simply left out.
  large_enemy_153aa_spawn_blast(0x18000500, 0, 0xEE000600, body);
  large_enemy_153aa_spawn_blast(0x18000500, 0, 0xEDFFFA00, body);
}

// The hit step; true when the frame ends here (the final kill).
template <int V>
bool hits_and_damage(u32 slot, u32 body) {
  const u32 e1 = e(body, 1), e2 = e(body, 2);
  // Only the main body and the two side parts can be hit. Bits on the turret entries are not
  // looked at.
  const u8 hits = (rd(body_flags_high, body) | rd(body_flags_high, e1) | rd(body_flags_high, e2)) & hit_bits_mask;
  charge(cost::move_w_dr * 3 + cost::alu_w_rr * 2 + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    turn_colour(body, normal_colour);
    write_offsets(body);
    return false;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  for (u32 k = 0; k < 3; k++)
    wr(body_flags_high, e(body, k), static_cast<u8>(rd(body_flags_high, e(body, k)) & ~hit_bits_mask));
  charge(cost::alu_w_md * 3);
  const u8 colour = static_cast<u8>(rd(body_attributes_high, body) ^ hit_flash);
  turn_colour(body, colour);
  charge(cost::alu_w_mr + cost::bcc_taken);
  // On a frame that shows the flash colour the offsets are left as they are; they are written
  // again once the colour is back to 0x2E.
  if (colour == normal_colour) write_offsets(body);
  // The side parts' losses into entry 0's health, on hit frames only.
  constexpr Sensor sides[] = {{1, 1}, {2, 1}};
  const bool negative = drain_pool(body, body_health, sensor_damage(body, sides, 2));
  // Reset before the kill test, so losses already counted cannot be charged a second time against
  // the second form's health.
  reset_sensor(e1);
  reset_sensor(e2);
  if (!negative) return false;
  charge(cost::tst_w_d + cost::bcc_taken);
  // A kill in the first form returns false, and the rest of the frame runs with the new form: the
  // turrets already stop aiming and being drawn.
  if ((rd(form, slot) & 0x8000) == 0) {
    first_kill<V>(slot, body, hits);
    return false;
  }
  final_kill<V>(slot, body, hits);
  return true;
}

}  // namespace

StartedTask large_enemy_153aa_spawn_blast(u32 start_long, u16 word, u32 offset, u32 parent) {
  // The template is one shared block, so each field used here is written before the start, the
  // zeros too, or values from an earlier use would remain.
  const u32 t = spawn_template.address;
  wr(template_parent, t, parent);
  wr(template_word_4, t, u16{0});
  wr(template_heading, t, word);
  // The blast's mode word 0xFFFE and the word 0x0030 after it.
  wr(as<u32>(template_blast_mode.of(t)), u32{0xFFFE0030});
  wr(template_offset, t, offset);
  wr(template_pickup, t, u16{0});
  wr(as<u32>(template_debris.of(t)), u32{0});
  // lea; move.l; clr.w; move.w; move.l #imm; move.l; clr.w; clr.l; moveq #7; two moveq #0
  charge(cost::lea_a + cost::move_l_ri + cost::clr_w_i + cost::move_w_ri + cost::move_l_mi + cost::move_l_ri +
         cost::clr_w_i + cost::clr_l_i + cost::moveq * 3 + cost::bra);
  return spawn_from_template(spawn_first_slot, 0, 0, start_long);
}

template <int V>
void large_enemy_init_15272(u32 slot, u32 body) {
  load_parts(2, rom_address<V>(0x15356), body);
  init_sprite(e(body, 3), 0x8000, 0x2E34, 0x046F, 0x0402, 0xF000, 0xF600);
  init_sprite(e(body, 4), 0x8000, 0x2E30, 0x046F, 0x0402, 0xF001, 0x0200);
  const u32 list_264[] = {5u, 6u};
  for (u32 k : list_264) {
    const u32 t = e(body, k);
    init_sprite(t, 0x8083, 0x2E30, 0x3775, 0x0202, 0xFC00, 0xFC00);
    wr(body_script_pointer, t, u32{0});
    wr(body_word_26, t, u16{0x0020});
    // High byte first, this long is volleys_left 0, volley_pause 0x80, volley_timer 0x20 and
    // volley_reload 3.
    wr(body_long_28, t, u32{0x00802003});
    charge(cost::clr_l_d + cost::move_w_md + cost::move_l_md);
  }
  const u32 list_272[] = {7u, 8u};
  for (u32 k : list_272) {
    wr(body_flags, e(body, k), body_in_use);
    wr(body_attributes, e(body, k), u16{0x3730});
    charge(cost::move_w_md * 2);
  }
  // Zero longs over the slot's words +24, +26, +32, +40 and +48, in that order.
  const RamLong cleared[] = {as<u32>(trail_phase.of(slot)), as<u32>(object_word_26.of(slot)), as<u32>(form.of(slot)),
                             as<u32>(gun_direction.of(slot)), as<u32>(init_mark.of(slot))};
  for (const RamLong at : cleared) wr(at, u32{0});
  // Has to follow the loop, whose last long covers +48 to +51 and would wipe the mark.
  wr(init_mark, slot, u8{1});
  charge(cost::clr_l_d * 5 + cost::move_w_md);
  place_object(slot, body);
}
KV_US(large_enemy_init_15272);
KV_JP(large_enemy_init_15272);

template <int V>
void large_enemy_update_153aa(u32 slot, u32 body) {
  constexpr u8 parts[] = {0, 1, 2};
  if (parts_blast_playing<V>(slot, body, parts, 3)) return;
  if (moved_out_of_tall_view(slot, body)) return;
  // True only after the final kill. Returning here keeps the main gun, the trail and the drawing
  // from running over the blasts just started.
  if (hits_and_damage<V>(slot, body)) return;
  main_gun<V>(slot, body);
  charge(cost::btst_a + cost::bcc_taken);
  // The two effects take turns by the frame counter's low bit, so each appears on every second
  // frame.
  if ((rd(frame_count) & 1) != 0) {
    charge(cost::move_w_mr * 3 + cost::move_w_dr * 2 + cost::jsr_a);
    probe_stage_map<V>(rd(body_x, body), rd(body_y, body), 0x3F20, 0x047D, 0x0305);
  } else {
    draw_trail<V>(slot, body, 0x200, 0x600, true);
  }
  // The parts are placed before the turrets run, because a turret's shots start from its entry's
  // position.
  place(body, 1, static_cast<u16>(-0xA00), static_cast<u16>(-0xE00));
  place(body, 2, static_cast<u16>(-0xA00), 0xE00);
  place(body, 3, 0, 0);
  place(body, 4, 0, 0);
  place(body, 5, static_cast<u16>(-0x800), static_cast<u16>(-0x600));
  place(body, 6, static_cast<u16>(-0x800), 0x600);
  // Read after the hit step, so a first kill on this very frame already counts.
  const bool first_form = (rd(form, slot) & 0x8000) == 0;
  const u8 colour = rd(body_attributes_high, body);
  for (u32 k = 1; k <= 4; k++) turn_colour(e(body, k), colour);
  charge(cost::tst_w_d + cost::bcc_taken);
  // In the second form entries 5 and 6 belong to their blast scripts. Writing a colour there would
  // make a cleared attribute word nonzero, and the last loop would go on running the script.
  if (first_form) {
    turn_colour(e(body, 5), colour);
    turn_colour(e(body, 6), colour);
    charge(cost::jsr_a);
    // Both turrets read their target through the slot, so each choice must stand directly before
    // its own turret call. Entry 5 tries player 1 first, entry 6 player 2.
    pick_target_p1_first(slot);
    turret<V>(slot, body, 5, 4);
    charge(cost::jsr_a);
    pick_target_p2_first(slot);
    turret<V>(slot, body, 6, -4);
  }
  const u32 list_333[] = {1u, 2u, 3u, 4u, 0u};
  for (u32 k : list_333) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_b(e(body, k));
  }
  if (first_form) {
    const u32 list_338[] = {5u, 6u};
    for (u32 k : list_338) {
      charge(cost::lea_d + cost::jsr_a);
      queue_draw_entry_b(e(body, k));
    }
  }
  const u16 lock = object_lock_word(slot);
  const u32 list_344[] = {5u, 6u};
  for (u32 k : list_344) {
    const u32 t = e(body, k);
    charge(cost::btst_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
    // While the turrets live and no script is running, the loop does nothing. After the first kill
    // it runs each blast until the running flag or the attribute word is cleared.
    if ((rd(body_flags, t) & body_script_running) != 0 && rd(body_attributes, t) != 0) {
      charge(cost::jsr_a);
      run_body_script<V>(slot, t, lock);
    }
  }
}
KV_US(large_enemy_update_153aa);
KV_JP(large_enemy_update_153aa);
