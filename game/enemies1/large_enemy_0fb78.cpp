// Game program (US): the large enemy 0x0FB78: a hull on its motion script with
// two front guns that fire fans halfway through their animation, two side guns
// that slide out and fire pairs until the hull's damage blows them off, and a
// hatch whose full opening before the kill drops a bomb item.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 front_gun_codes = 0x101B2;
constexpr u32 opening_delays = 0x0FC66;  // a word by the hatch's step index
constexpr Field<u16> seen_mark{24};      // entry 1's
constexpr Field<u16> trigger{36};        // the slot's hatch trigger: written by no routine of this type
constexpr Field<u8> front_gun_mark{22};  // the front gun's: a volley's first pass went
constexpr u8 hull_colour = 0x25;
constexpr u8 hull_flash = 0x3A;
constexpr u8 gun_colour = 0x26;
constexpr u8 gun_flash = 0x39;
constexpr u16 low_health = 2500;
constexpr u16 side_guns_hold = 3333;
constexpr u16 blown_off = body_silent_hit;  // a side gun's flags bit 9

// The side guns' words.
constexpr Field<u8> side_countdown{16};  // 0: the gun slides
constexpr Field<u8> side_reload{17};
constexpr Field<u16> side_phase{16};
constexpr Field<u16> side_shots{18};
constexpr Field<u16> side_start{20};
constexpr Field<u16> slide{22};          // 0 to 0x340
constexpr Field<u16> slide_step{24};
constexpr Field<u16> slide_timer{28};
constexpr Field<u8> side_mark{30};
constexpr u16 slide_out = 0x340;
constexpr u16 slide_back = 0x2C0;

// The hatch's words.
constexpr Field<u16> hatch_step{16};
constexpr Field<u16> idle_timer{18};
constexpr Field<u16> opening_timer{20};
constexpr Field<u8> opening{22};
constexpr Field<u8> open{23};
constexpr u16 idle_last = 0x6D93;
constexpr u16 idle_past = 0x6DBD;
constexpr u16 idle_first = 0x6D15;
constexpr u16 open_code = 0x5CDD;

bool frozen() {
  charge(cost::tst_w_a + cost::bcc_taken);
  return rd(objects_frozen) != 0;
}

// The mark of a pass that may run once more: true when it shows an earlier
// pass. The US program sets the byte to 1 and looks at the whole byte; the
// Japanese one sets bit 0 alone and looks at that bit, so that other bits a
// part record gives the byte stay and do not count.
template <int V>
bool mark_pass(u32 entry, Field<u8> mark) {
  const u8 was = rd(mark, entry);
  charge(cost::tst_w_d + cost::move_w_md + cost::bcc_taken);
  if constexpr (V == version_jp) {
    wr(mark, entry, static_cast<u8>(was | 1));
    return (was & 1) != 0;
  } else {
    wr(mark, entry, u8{1});
    return was != 0;
  }
}

void open_picture(u32 hatch, u16 code) {
  wr(body_sprite_code, hatch, code);
  wr(body_sprite_size, hatch, u16{0x0705});
  wr(body_x_offset, hatch, u16{0xF200});
  wr(body_y_offset, hatch, u16{0xF400});
  charge(cost::move_w_md * 4);
}

// One step of the opening sequence; true when the hatch opened in it (not drawn then).
template <int V>
bool opening_step(u32 hatch) {
  for (;;) {
    const u16 timer = rd(opening_timer, hatch);
    wr(opening_timer, hatch, static_cast<u16>(timer - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (timer != 1) return false;
    wr(opening_timer, hatch, rom_read16(rom_address<V>(opening_delays) + rd(hatch_step, hatch)));
    charge(cost::lea_a + cost::move_w_dr + cost::move_w_xd);
    const u16 code = rd(body_sprite_code, hatch);
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (code == idle_last) {
      charge(cost::tst_w_d + cost::bcc_taken);
      if (rd(opening, hatch) == 0) {
        wr(body_sprite_code, hatch, idle_first);
        charge(cost::move_w_md);
      } else {
        open_picture(hatch, idle_past);
      }
    } else {
      wr(body_sprite_code, hatch, static_cast<u16>(code + (code < idle_last ? 0x2A : 0x23)));
      charge(cost::bcc_taken + cost::alu_w_md);
    }
    const u16 step = static_cast<u16>(rd(hatch_step, hatch) + 2);
    wr(hatch_step, hatch, step);
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (step == 18) {
      open_picture(hatch, open_code);
      wr(open, hatch, u8{1});
      charge(cost::move_w_md);
      return true;
    }
    if (mark_pass<V>(hatch, opening)) return false;
  }
}

template <int V>
void hatch_frame(u32 slot, u32 hatch) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(open, hatch) != 0) return emit_sprite(hatch);
  charge(cost::tst_w_d + cost::bcc_taken);
  bool open_now = false;
  if (rd(opening, hatch) != 0) {
    open_now = opening_step<V>(hatch);
  } else {
    const u16 timer = rd(idle_timer, hatch);
    wr(idle_timer, hatch, static_cast<u16>(timer - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (timer == 1) {
      charge(cost::tst_w_d + cost::bcc_taken);
      if (rd(trigger, slot) != 0) {
        open_now = opening_step<V>(hatch);
      } else {
        wr(idle_timer, hatch, u16{3});
        wr(hatch_step, hatch, static_cast<u16>(rd(hatch_step, hatch) + 2));
        u16 code = static_cast<u16>(rd(body_sprite_code, hatch) + 0x2A);
        charge(cost::move_w_md + cost::addq_w_d + cost::move_w_dr + cost::alu_w_mr * 3 + cost::bcc_taken * 2);
        if (code == idle_last) {
          wr(hatch_step, hatch, u16{0});
          charge(cost::clr_w_d);
        } else if (code == idle_past) {
          code = idle_first;
          charge(cost::move_w_mr);
        }
        wr(body_sprite_code, hatch, code);
        charge(cost::move_w_rd);
      }
    }
  }
  if (open_now) return;
  charge(cost::jsr_a);
  emit_sprite(hatch);
}

// A fan of three from the front gun at spread s.
template <int V>
void fire_fan(u32 slot, u32 gun) {
  const u8 s = gun == entry_at(rd(object_body, slot), 1) ? 8 : 4;
  const u8 aim = direction_to_ship<V>(slot, gun);
  const u32 start = rd(body_position, gun) + 0x00400000;
  charge(cost::move_l_dr + cost::alu_l_mr);
  for (const u8 d : {aim, static_cast<u8>(aim - s), static_cast<u8>(aim + s)}) {
    charge(cost::moveq * 2 + cost::alu_w_rr + cost::jsr_a);
    spawn_enemy_bullet<V>(8, d, start, 0, 0, slot);
  }
}

void arm_burst(u32, u32 gun) {
  wr(gun_hatch_volleys, gun, u16{6});
  charge(cost::move_w_md);
}

// A gun's sound, unless fire is off.
template <int V>
void gun_sound(u16 code) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(fire_off_timer) != 0) return;
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(code);
}

template <int V>
void burst_sound(u32, u32) {
  gun_sound<V>(0x625E);
}

template <int V>
GunHatch front_gun() {
  return GunHatch{.codes = rom_address<V>(front_gun_codes),
                  .wait = 112,
                  .due_reload = 2,
                  .interval = 2,
                  .zone_x = true,
                  .counts_outside = true,
                  .frozen_stops = true,
                  .count_byte = false,
                  .mark = front_gun_mark,
                  .mark_test = V == version_jp ? u8{0x01} : u8{0xFF},  // see mark_pass
                  .mark_each_volley = true,
                  .end_toggles = true,
                  .start = &arm_burst,
                  .fire = &fire_fan<V>,
                  .after = &burst_sound<V>};
}

// The side gun's pair from its muzzle: entry 3 up the screen, entry 4 down.
template <int V>
void fire_pair(u32 slot, u32 gun, bool lower) {
  const u8 aim = direction_to_ship<V>(slot, gun);
  u32 start;
  if (!lower) {
    start = rd(body_position, gun) + 0x020002C0;
    charge(cost::move_l_dr + cost::alu_l_mr);
  } else if constexpr (V == version_jp) {
    // One long sum, then y less 0x840 alone: a y of 0xFD40 or more carries
    // into x (the US gun adds the words apart).
    const u32 sum = rd(body_position, gun) + 0x020002C0;
    start = (sum & 0xFFFF0000) | static_cast<u16>(sum - 0x0840);
    charge(cost::move_l_dr + cost::alu_l_mr + cost::alu_w_mr);
  } else {
    start = (u32{static_cast<u16>(rd(body_x, gun) + 0x200)} << 16) | static_cast<u16>(rd(body_y, gun) - 0x580);
    charge(cost::move_w_dr * 2 + cost::alu_w_mr * 2);
  }
  const i8 first = lower ? -4 : 4;
  charge(cost::moveq * 2 + cost::alu_w_rr + cost::jsr_a);
  spawn_enemy_bullet<V>(5, static_cast<u8>(aim + first), start, 0, 0, slot);
  charge(cost::alu_l_mr + cost::alu_w_rr + cost::jsr_a);
  spawn_enemy_bullet<V>(5, static_cast<u8>(aim + 2 * first), start + 0xFEC00000, 0, 0, slot);
}

template <int V>
void side_gun(u32 slot, u32 hull, u32 gun, bool lower) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, gun) & blown_off) != 0) return;
  const u16 offset = rd(slide, gun);
  wr(body_y, gun, static_cast<u16>(lower ? rd(body_y, gun) + offset : rd(body_y, gun) - offset));
  charge(cost::move_w_dr + cost::alu_w_rd);
  const bool stands = frozen();
  if (!stands) {
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (rd(body_health, hull) < side_guns_hold) {
      wr(body_flags, gun, static_cast<u16>(rd(body_flags, gun) | blown_off));
      wr(body_attributes_low, gun, u8{0x20});
      charge(cost::bset_d + cost::move_w_md);
      spawn_blast_effect(0x18016500, gun,
                         BlastFields{.heading = static_cast<u16>(lower ? 0x0C10 : 0x0C30), .mode = 0xFFFE,
                                     .debris = 0x0125});
      charge(cost::moveq + cost::move_l_mr + cost::jsr_a);
      alloc_pool40<V>(2, hull, lower ? 0xF9FF0400 : 0xF9FFFA00);
      return;
    }
  }
  // While objects are frozen a gun still slides (the slide does not look at
  // the switch); it fires only unfrozen.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(side_countdown, gun) == 0) {
    charge(cost::jsr_a + cost::bcc_taken);
    if (!is_outside_fire_zone_x(gun).flags.c) {
      const u16 timer = rd(slide_timer, gun);
      wr(slide_timer, gun, static_cast<u16>(timer - 1));
      charge(cost::addq_w_d + cost::bcc_taken);
      if (timer == 1) {
        wr(slide_timer, gun, u16{1});
        const u16 moved = static_cast<u16>(rd(slide, gun) + rd(slide_step, gun));
        wr(slide, gun, moved);
        charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_rd + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
        if (moved == slide_out) {
          wr(slide, gun, slide_back);
          wr(side_phase, gun, rd(side_start, gun));
          wr(side_shots, gun, u16{1});
          wr(slide_step, gun, static_cast<u16>(-rd(slide_step, gun)));
          // neg.w of the step, a read-modify-write of its d16(An) word
          charge(cost::move_w_md * 2 + cost::move_w_dd + cost::alu_w_rd);
        } else if (moved == 0) {
          wr(slide_step, gun, static_cast<u16>(-rd(slide_step, gun)));
          wr(slide_timer, gun, u16{96});
          wr(as<u16>(side_mark.of(gun)), u16{0x0040});
          charge(cost::alu_w_rd + cost::move_w_md * 2);
        }
      }
    }
  } else if (!stands && countdown_ends(gun, side_countdown)) {
    wr(side_countdown, gun, rd(side_reload, gun));
    charge(cost::move_w_dd);
    for (;;) {
      fire_pair<V>(slot, gun, lower);
      if (mark_pass<V>(gun, side_mark)) break;
      Flags flags{};
      charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
      if (ships_in_play(flags) != 3) break;
      toggle_target(slot);
    }
    gun_sound<V>(0x675F);
    const u16 left = rd(side_shots, gun);
    wr(side_shots, gun, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 1) {
      wr(side_phase, gun, u16{0});
      wr(slide_timer, gun, u16{16});
      wr(as<u16>(side_mark.of(gun)), u16{0});
      charge(cost::clr_w_d * 2 + cost::move_w_md);
    }
  }
  charge(cost::jsr_a);
  emit_sprite(gun);
}

template <int V>
void destroyed(u32 slot, u32 hull, u8 hits) {
  award_kill_points(hits, 0x4900);
  blast_sound<V>(0xA25C);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(open, entry_at(hull, 5)) != 0) {
    ItemRegisters regs{.d0 = 2, .d1 = 0, .descriptor = 0, .loop = 0};
    charge(cost::moveq + cost::jsr_a);
    spawn_item<V>(regs, hull);
  }
  const u32 blasts[][2] = {{0x18014500, 0x087FFEC0}, {0x18014502, 0xFC7FF700}, {0x18014504, 0xF8000500},
                           {0x18014506, 0x0A800600}, {0x18014208, 0xF57FF8C0}, {0x1801420A, 0xFDBFFE40}};
  for (const auto& b : blasts) spawn_blast_effect(b[0], hull, BlastFields{.offset = b[1]});
  leave_wreck<V>(hull, GroundWreck{0x2510, 0x04AF, 0x0604, 0xF400, 0xF800});
  leave_wreck<V>(hull, GroundWreck{0x3D10, 0x0F18, 0x0604, 0xF400, 0xF800});
  wr(body_x, hull, static_cast<u16>(rd(body_x, hull) - 0x800));
  charge(cost::alu_w_md);
  for (u8 k = 0; k < 5; k++) {
    wr(body_scroll_step_offset, entry_at(hull, k), u16{0});
    charge(cost::clr_w_d);
    start_blasts<V>(slot, hull, {k});
  }
}

}  // namespace

template <int V>
void large_enemy_update_0fb78(u32 slot, u32 body) {
  const u32 gun1 = entry_at(body, 1);
  const u32 gun2 = entry_at(body, 2);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return run_blast_scripts<V>(slot, body, {4, 3, 2, 1, 0});
  if (!frozen()) {
    charge(cost::jsr_a);
    run_motion_script(slot, body);
    if (end_once_seen_out_of_view(slot, body, seen_mark, gun1)) return;
  }
  place_from(gun2, body, 0, static_cast<u16>(-0x200));
  wr(body_position, gun1, rd(body_position, gun2));
  wr(body_x, gun1, static_cast<u16>(rd(body_x, gun1) + 0x400));
  charge(cost::move_l_dd + cost::alu_w_md);
  const u32 side1 = entry_at(body, 3);
  const u32 side2 = entry_at(body, 4);
  place_from(side1, body, 0u - 0x06000600);
  place_from(side2, side1, 0, 0x0A00);
  place_from(entry_at(body, 5), body, 0u - 0x01400040);
  hatch_frame<V>(slot, entry_at(body, 5));
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_attributes_high, body) == blink_colour) {
    wr(body_attributes_high, body, hull_colour);
    wr(body_attributes_high, gun1, gun_colour);
    charge(cost::move_w_md * 2);
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, hull_flash, hull_colour);
  bool effects = true;
  if (hits != 0) {
    wr(body_attributes_high, gun1, static_cast<u8>(rd(body_attributes_high, gun1) ^ gun_flash));
    charge(cost::alu_w_md);
    if (shot_down(body)) return destroyed<V>(slot, body, hits);
  } else {
    wr(body_attributes_high, gun1, gun_colour);
    charge(cost::move_w_md);
    if (frozen()) {
      // A frozen frame without a hit: the US hull skips its colour copies and
      // damage effects, the Japanese one does them.
      effects = V == version_jp;
    } else if (blink_low_health(body, low_health)) {
      wr(body_attributes_high, gun1, blink_colour);
      charge(cost::move_w_md);
    }
  }
  if (effects) {
    wr(body_attributes_high, side1, rd(body_attributes_high, body));
    wr(body_attributes_high, side2, rd(body_attributes_high, body));
    wr(body_attributes_high, gun2, rd(body_attributes_high, gun1));
    charge(cost::move_w_dd * 3 + cost::jsr_a);
    spawn_damage_effect<V>(slot, body);
  }
  const GunHatch cycle = front_gun<V>();
  for (const u32 gun : {gun1, gun2}) {
    gun_hatch_step(slot, gun, cycle);
    charge(cost::jsr_a);
    emit_sprite(gun);
  }
  charge(cost::jsr_a);
  emit_sprite(body);
  side_gun<V>(slot, body, side1, false);
  side_gun<V>(slot, body, side2, true);
  charge(cost::rts);
}
KV_US(large_enemy_update_0fb78);
KV_JP(large_enemy_update_0fb78);
