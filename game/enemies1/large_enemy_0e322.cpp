// Game program (US): the large enemy 0x0E322: a hull on its motion script with
// a gun hatch that fires six aimed volleys, bent by a table, halfway through
// its animation, and a two-sprite unit beside it.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// One pass a frame: the motion script moves the hull, entries 1 to 3 are placed from it, and
// damage, colours and drawing follow, before the shared hatch cycle steps entry 1. The cycle calls
// back here to set up a firing phase, fire each pass and move the bend on. A kill starts blast
// scripts on the four entries, and from then on the frame does nothing but run them.
constexpr u32 hatch_codes = 0x0E5BA;  // ten words by the hatch's index
constexpr u32 aim_bends = 0x0E5CE;    // signed bytes by the hatch's bend index
constexpr Field<u16> seen_mark{30};   // the unit's first entry's
constexpr Field<u16> bend_index{22};  // the hatch's: 5 down to 0
constexpr Field<u8> both_ships_mark{24};
constexpr u8 hull_colour = 0x22;
// 0x22 XOR 0x3D is 0x1F, and the unit's 0x26 XOR 0x39 is 0x1F too, so both halves flash in the
// same colour.
constexpr u8 hull_flash = 0x3D;
constexpr u8 unit_colour = 0x26;
constexpr u8 unit_flash = 0x39;
constexpr u16 low_health = 950;

template <int V>
void fire_volley(u32 slot, u32 hatch) {
  // Aim and bend add in 8 bits and wrap: a bend byte of 0xFC turns an aim of 2 into 0xFE, four
  // steps back.
  const u8 aim = direction_to_ship<V>(slot, hatch);
  const u8 bend = rom_read8(rom_address<V>(aim_bends) + signed_word(rd(bend_index, hatch)));
  // lea the table; the index; add.b (a0,d1.w)
  charge(cost::lea_a + cost::move_w_dr + cost::alu_w_xr);
  const u32 start = rd(body_position, hatch) + 0x02000000;
  charge(cost::moveq * 2 + cost::move_l_dr + cost::alu_l_mr + cost::jsr_a);
  spawn_enemy_bullet<V>(1, static_cast<u8>(aim + bend), start, 0, 0, slot);
}

void start_firing(u32, u32 hatch) {
  wr(gun_hatch_volleys, hatch, u16{6});
  wr(bend_index, hatch, u16{5});
  charge(cost::move_w_md * 2);
}

// Runs after a volley's last pass, so both ships get the same bend. The sixth volley uses index 0
// and leaves 0xFFFF, which start_firing replaces with 5 before the next read.
void bend_on(u32, u32 hatch) {
  wr(bend_index, hatch, static_cast<u16>(rd(bend_index, hatch) - 1));
  charge(cost::addq_w_d);
}

template <int V>
void destroyed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x3400);
  blast_sound<V>(0xA25C);
  leave_wreck<V>(body, GroundWreck{0x2210, 0x078D, 0x0404, 0xF800, 0xF800}, 4);
  charge(cost::moveq + cost::jsr_a);
  alloc_pool30<V>(1, body, 0, 0, 0);
  // Debris word 0x0122 is debris on with palette 0x22, the hull's normal colour. Fields not named
  // here are zero.
  spawn_blast_effect(0x18012500, body, BlastFields{.heading = 0x1008, .offset = 0x037FFE80, .debris = 0x0122});
  spawn_blast_effect(0x18012500, body, BlastFields{.heading = 0x1028, .offset = 0x04000280, .debris = 0x0122});
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d);
  start_blasts<V>(slot, body, {0, 1, 2, 3});
}

}  // namespace

template <int V>
void large_enemy_update_0e322(u32 slot, u32 body) {
  const u32 hatch = entry_at(body, 1);
  const u32 unit = entry_at(body, 2);
  if (blasting_else_moved<V>(slot, body, {3, 2, 1, 0})) return;
  if (end_once_seen_out_of_view(slot, body, seen_mark, unit)) return;
  place_from(hatch, body, 0x04000000);
  // A 32-bit subtraction, x less 0x0600 and y less 0x0400: 0x20001000 becomes 0x1A000C00. A y
  // below 0x0400 borrows one from x. Entry 3 copies this place, so the unit comes first.
  place_from(unit, body, 0u - 0x06000400);
  place_from(entry_at(body, 3), unit, 0, 0x0800);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  // Last frame's blink is undone before the hit test, because a hit XORs the colour and would
  // otherwise start from the blink colour.
  if (rd(body_attributes_high, body) == blink_colour) {
    wr(body_attributes_high, body, hull_colour);
    wr(body_attributes_high, unit, unit_colour);
    charge(cost::move_w_md * 2);
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, hull_flash, hull_colour);
  if (hits != 0) {
    wr(body_attributes_high, unit, static_cast<u8>(rd(body_attributes_high, unit) ^ unit_flash));
    charge(cost::alu_w_md);
    if (shot_down(body)) return destroyed<V>(slot, body, hits);
  } else {
    wr(body_attributes_high, unit, unit_colour);
    charge(cost::move_w_md);
    if (blink_low_health(body, low_health)) {
      wr(body_attributes_high, unit, blink_colour);
      charge(cost::move_w_md);
    }
  }
  // Copied once hits and blink have settled the hull's colour, so the hatch is drawn in this
  // frame's colour.
  wr(body_attributes_high, hatch, rd(body_attributes_high, body));
  charge(cost::move_w_dd + cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  wr(body_attributes_high, entry_at(body, 3), rd(body_attributes_high, unit));
  charge(cost::move_w_dd + cost::jsr_a);
  animate_two_sprite_body(body, unit);
  charge(cost::jsr_a);
  emit_sprite(body);
  // A volley due outside the x zone is not counted and is tried again on the next frame; one fired
  // inside sets 4 frames. Clearing the mark each volley lets all six go to both ships.
  const GunHatch cycle{.codes = rom_address<V>(hatch_codes),
                       .wait = 64,
                       .due_reload = 1,
                       .interval = 4,
                       .zone_x = true,
                       .counts_outside = false,
                       .frozen_stops = false,
                       .count_byte = false,
                       .mark = both_ships_mark,
                       .mark_test = 0x01,
                       .mark_each_volley = true,
                       .end_toggles = true,
                       .start = &start_firing,
                       .fire = &fire_volley<V>,
                       .after = &bend_on};
  gun_hatch_step(slot, hatch, cycle);
  charge(cost::jsr_a + cost::rts);
  emit_sprite(hatch);
}
KV_US(large_enemy_update_0e322);
KV_JP(large_enemy_update_0e322);
