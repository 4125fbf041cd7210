// Game program (US): the two carriers with two turrets. 0x1B2BE rides the
// second scroll layer; 0x1BF3C flies its motion script and carries a part
// that loops sixteen pictures and a part that loops four until the script's
// mode word is set, then opens in seven steps and stays open. Both flash their
// hull and turrets together, and their blast ends the object once none of the
// hull and the turrets blasts any more.
#include <initializer_list>

#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 turret_code_base = 0x3427;

// The frame of a carrier's blast: entries 0 to 2 still showing (attribute
// word not 0) run their blast scripts; with none of them left the object
// ends. True while the blast plays.
template <int V>
bool carrier_blast_plays(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) == 0) return false;
  const u16 lock = object_lock_word(slot);
  u32 blasting = 0;
  charge(cost::moveq);
  for (u32 k = 0; k < 3; k++) {
    const u32 e = entry_at(body, k);
    charge(cost::lea_d + cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, e) == 0) continue;
    charge(cost::jsr_a + cost::addq_w_r);
    run_body_script<V>(slot, e, lock);
    blasting++;
  }
  charge(cost::tst_w_r + cost::bcc_taken);
  if (blasting == 0) {
    charge(cost::jmp_a);
    end_object(slot);
  }
  return true;
}

// The end of a carrier's kill: two debris bursts at the hull, then the hull
// blasts with the small sound, turret 1 and turret 2 after it.
template <int V>
void carrier_blasts(u32 slot, u32 body) {
  for (int k = 0; k < 2; k++) {
    charge(cost::jsr_a);
    spawn_debris_burst<V>(body);
  }
  charge(cost::jsr_a);
  stop_and_blast_small<V>(body, slot);
  const u32 first = entry_at(body, 1);
  wr(body_scroll_step_offset, first, u16{0});
  charge(cost::lea_d + cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, first, slot);
  charge(cost::lea_d + cost::jsr_a);
  stop_and_blast<V>(entry_at(body, 2), slot);
}

// Turrets 1 and 2 that still show (attribute word not 0) aim and fire.
template <int V>
void carrier_turrets(u32 slot, u32 body) {
  for (u32 k = 1; k <= 2; k++) {
    const u32 t = entry_at(body, k);
    charge(cost::lea_d + cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, t) != 0) turret_1b2be_aim_fire<V>(slot, t);
  }
}

// The entries in the order given, each only while it shows.
void emit_showing(u32 body, std::initializer_list<u8> order) {
  for (const u8 k : order) {
    const u32 e = entry_at(body, k);
    charge(cost::lea_d + cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, e) == 0) continue;
    charge(cost::jsr_a);
    emit_sprite(e);
  }
}

// ---- 0x1B2BE ------------------------------------------------------------------------------

constexpr FlashPart parts_1b2be[] = {{0, 0x24, 0x3B}, {1, 0x24, 0x3B}, {2, 0x24, 0x3B}};
constexpr FlashParts flash_1b2be{parts_1b2be, 3};

// ---- 0x1BF3C ------------------------------------------------------------------------------

constexpr u32 template_1be96 = 0x1BEB0;
constexpr u32 opening_delays = 0x1C154;  // words by the opening frame (2, 4 ... 14)
constexpr FlashPart parts_1bf3c[] = {{0, 0x22, 0x3D}, {1, 0x22, 0x3D}, {2, 0x22, 0x3D}, {3, 0x22, 0x3D}};
constexpr FlashParts flash_1bf3c{parts_1bf3c, 4};
constexpr u32 part_offsets_1bf3c[4] = {0x007FFA80, 0x008000C0, 0x05000A00, 0xFEC00200};
constexpr GroundWreck remains_1bf3c[2] = {{0x2210, 0x5D10, 0x0307, 0xFA00, 0xF200},
                                          {0x3D10, 0x5D25, 0x0308, 0xF8C0, 0xF240}};
constexpr BlastObject blasts_1bf3c[] = {{0x18016500, 0x0A06, 0xFDFFF600}, {0x18016500, 0x0A3A, 0xFE000A00}};
constexpr Field<u16> mode_word{36};
// The animated parts' words: the frame +16, its timer +18, entry 4's state byte +20.
constexpr Field<u16> part_frame{16};
constexpr Field<u16> part_timer{18};
constexpr Field<u8> opener_state{20};
constexpr u8 opener_opening = 0x01;
constexpr u8 opener_open = 0x02;

// Entry 3: a new picture every third frame, sixteen in a loop.
void step_looping_part(u32 body) {
  const u32 part = entry_at(body, 3);
  if (!count_was_zero(part, part_timer)) return;
  u16 frame = static_cast<u16>(rd(part_frame, part) + 1);
  if (frame == 16) frame = 0;
  wr(part_timer, part, u16{2});
  wr(part_frame, part, frame);
  wr(body_sprite_code, part, static_cast<u16>(0x6E69 + frame));
  // the timer, addq, cmpi #16 and its clear, the code's sum
  charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken + cost::move_w_mr + cost::alu_w_rr +
         cost::move_w_rd);
}

// Entry 4: four pictures in a loop, one every fifth frame; a loop that ends
// with the mode word set starts the opening: seven pictures, each for its
// delay + 1 frames, then open for good.
template <int V>
void step_opening_part(u32 slot, u32 body) {
  const u32 part = entry_at(body, 4);
  const u8 state = rd(opener_state, part);
  charge(cost::move_w_dr + cost::btst_mr + cost::bcc_taken);
  if ((state & opener_open) != 0) return;
  charge(cost::btst_mr + cost::bcc_taken);
  if ((state & opener_opening) == 0) {
    if (!count_was_zero(part, part_timer)) return;
    wr(part_timer, part, u16{4});
    u16 frame = static_cast<u16>(rd(part_frame, part) + 24);
    charge(cost::move_w_md + cost::alu_w_mr + cost::alu_w_mr + cost::bcc_taken);
    if (frame == 96) {
      frame = 0;
      charge(cost::clr_w_r + cost::tst_w_d + cost::bcc_taken);
      if (rd(mode_word, slot) != 0) {
        wr(opener_state, part, static_cast<u8>(state | opener_opening));
        charge(cost::bset_d);
      }
    }
    wr(part_frame, part, frame);
    wr(body_sprite_code, part, static_cast<u16>(0x6C55 + frame));
    charge(cost::move_w_rd + cost::move_w_mr + cost::alu_w_rr + cost::move_w_rd);
    return;
  }
  if (!count_was_zero(part, part_timer)) return;
  const u16 frame = static_cast<u16>(rd(part_frame, part) + 2);
  wr(part_frame, part, frame);
  charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
  if (frame == 16) {
    wr(opener_state, part, static_cast<u8>(state | opener_open));
    wr(body_sprite_code, part, u16{0x5CC5});
    wr(body_attributes_high, part, u8{0x3D});
    charge(cost::bset_d + cost::move_w_md * 2);
    return;
  }
  wr(part_timer, part, rom_read16(rom_address<V>(opening_delays) + frame));
  wr(body_sprite_code, part, static_cast<u16>(0x6C55 + 12 * frame));
  // the delay table, its word; the frame times 12 in shifts and adds (times 3, lsl #2)
  charge(cost::lea_a + cost::move_w_xd + cost::alu_w_rr * 3 + cost::alu_w_mr + cost::move_w_rd);
  charge(cost::shift_w_by(2));
}

}  // namespace

template <int V>
void turret_1b2be_aim_fire(u32 slot, u32 turret) {
  turret_aim_fire<V>(slot, turret, turret_code_base, program_tables<V>().rom_00E23A);
}
KV_US(turret_1b2be_aim_fire);
KV_JP(turret_1b2be_aim_fire);

template <int V>
void enemy_update_1b2be(u32 slot, u32 body) {
  if (carrier_blast_plays<V>(slot, body)) return;
  u32 step = 0;
  charge(cost::jsr_a);
  follow_second_scroll(body, step);
  place_entry_at(body, 1, 0x04FFFF00);
  place_from(entry_at(body, 2), body, 0, 0xFF00);
  if (left_view_tall(slot, body)) return;
  const u8 hits = flash_parts<V>(body, flash_1b2be, 0);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x210);
    rest_colours(body, flash_1b2be);
    carrier_blasts<V>(slot, body);
    return;
  }
  carrier_turrets<V>(slot, body);
  charge(cost::jsr_a);
  emit_sprite(body);
  emit_showing(body, {1, 2});
}
KV_US(enemy_update_1b2be);
KV_JP(enemy_update_1b2be);

template <int V>
void enemy_init_1be96(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_1be96));
  set_word(mode_word, slot, 0);
  place_object(slot, body);
}
KV_US(enemy_init_1be96);
KV_JP(enemy_init_1be96);

template <int V>
void enemy_update_1bf3c(u32 slot, u32 body) {
  if (carrier_blast_plays<V>(slot, body)) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  for (u32 k = 1; k <= 4; k++) place_entry_at(body, k, part_offsets_1bf3c[k - 1]);
  if (left_view_tall(slot, body)) return;
  const u8 hits = flash_parts<V>(body, flash_1bf3c, 0);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x220);
    for (const GroundWreck& w : remains_1bf3c) leave_wreck<V>(body, w);
    spawn_blast_objects(body, blasts_1bf3c, 2);
    rest_colours(body, flash_1bf3c);
    carrier_blasts<V>(slot, body);
    return;
  }
  carrier_turrets<V>(slot, body);
  step_looping_part(body);
  step_opening_part<V>(slot, body);
  // A hull whose attribute word is 0 draws nothing, nor do its parts.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_attributes, body) == 0) return;
  charge(cost::jsr_a);
  emit_sprite(body);
  emit_showing(body, {4, 3, 2, 1});
}
KV_US(enemy_update_1bf3c);
KV_JP(enemy_update_1bf3c);
