// Game program (US): the enemy 0x0F156 with a closing twin gun: a hull on its
// motion script with four animated parts around it, firing pairs whose spread
// closes from 6 to 0 along one aim, then aiming at the other ship. Destroyed,
// it sinks and flickers for 8 frames, then blows apart. While it holds a token
// it draws a ground sprite on odd frames.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 kill_effects = 0x0F0CA;  // {kind word, parameter long}, a word with bit 15 set ends it
constexpr u32 part_codes = 0x0F46C;    // six words by entry 3's index
constexpr Field<u16> seen_mark{30};    // entry 1's
constexpr Field<u16> aim{24};          // the slot's aim direction; negative: aim anew
constexpr Field<u16> spread{26};       // the slot's spread of the pair
constexpr Field<u16> shots_at_spread{28};
constexpr Field<u16> part_index{30};   // entry 3's byte offset into part_codes
constexpr u16 sinking = body_silent_hit;  // the hull's flags bit 9
constexpr u8 hull_colour = 0x2B;
constexpr u8 hull_flash = 0x34;
constexpr u8 part_colour = 0x24;
constexpr u8 part_flash = 0x3B;
constexpr u16 low_health = 200;
constexpr u16 first_part_code = 0x1E0;
constexpr u16 part_code_end = 0x1E4;

void colours(u32 body, u8 hull, u8 part) {
  wr(body_attributes_high, body, hull);
  wr(body_attributes_high, entry_at(body, 1), part);
  charge(cost::move_w_md * 2);
}

// The last sinking frame: the token back, eight blasts, four pieces of debris
// and the five entries' blast scripts drifting apart.
template <int V>
void blow_apart(u32 slot, u32 body) {
  return_token(slot, object_word_22);
  wr(body_attributes_high, body, hull_colour);
  charge(cost::move_w_md);
  // The first blast's heading is the high word of d0 as the token's return
  // leaves it: 0 here.
  u32 d0 = 0;
  charge(cost::moveq * 2 + cost::jsr_a);
  spawn_object_group_fixed<V>(body, 0, 0, d0);
  for (u32 k = 0; k < 4; k++) {
    charge(cost::moveq + cost::jsr_a + cost::dbra(k, 4));
    const DebrisPiece piece = spawn_debris<V>(5, body);
    if (!piece.flags.c) d0 = (d0 & 0xFFFF0000) | piece.value;
  }
  // No mode word is loaded for the blasts: entry 0 takes d0 as the debris
  // leaves it (the sprite-code offset of the last piece). What the blast
  // routines leave in d0 for the other entries is no value they promise, so
  // entries 1 to 4 take mode 0, as the block's other kills do.
  const u16 headings[] = {0x1000, 0x1038, 0x1008, 0x1028, 0x1018};
  for (u32 k = 0; k < 5; k++) {
    const u32 e = entry_at(body, k);
    wr(body_word_26, e, headings[k]);
    charge(cost::move_w_md + cost::lea_d + cost::jsr_a);
    start_blast_script<V>(k == 0 ? d0 : 0, e, slot);
  }
}

// The kill: the hull sinks for 8 frames, no longer hittable.
template <int V>
void shot_down_now(u32 body, u8 hits) {
  award_kill_points(hits, 0x3100);
  blast_sound<V>(0x6263);
  wr(body_flags, body, u16{0x8224});
  wr(body_script_timer, body, u16{8});
  wr(body_scroll_step_offset, body, u16{0x20});
  charge(cost::move_w_md * 3);
  colours(body, hull_colour, part_colour);
  for (u32 record = rom_address<V>(kill_effects);; record += 6) {
    const u16 kind = rom_read16(record);
    charge(cost::move_w_ir + cost::bcc_taken);
    if ((kind & 0x8000) != 0) break;
    charge(cost::move_l_ir + cost::jsr_a + cost::bra);
    alloc_pool40<V>(kind, body, rom_read32(record + 2));
  }
}

template <int V>
void fire_pair(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(aim, slot) & 0x8000) != 0) {
    wr(aim, slot, u16{direction_to_ship<V>(slot, body)});
    charge(cost::move_w_rd);
  }
  const u16 s = rd(spread, slot);
  const u16 d = static_cast<u16>((rd(aim, slot) - s) & 0x3F);
  charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::alu_w_mr + cost::moveq + cost::move_l_dr + cost::jsr_a);
  spawn_enemy_bullet<V>(3, static_cast<u8>(d), rd(body_position, body), 0, 0, slot);
  charge(cost::tst_w_r + cost::bcc_taken);
  if (s != 0) {
    charge(cost::alu_w_rr * 2 + cost::moveq + cost::jsr_a);
    spawn_enemy_bullet<V>(3, static_cast<u8>(d + 2 * s), rd(body_position, body), 0, 0, slot);
  }
  const u16 left = rd(shots_at_spread, body);
  wr(shots_at_spread, body, static_cast<u16>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 1) return;
  wr(shots_at_spread, body, u16{5});
  const u16 closer = static_cast<u16>(s - 2);
  wr(spread, slot, closer);
  charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken);
  if ((closer & 0x8000) == 0) return;
  wr(spread, slot, u16{6});
  wr(aim, slot, u16{0xFFFF});
  wr(fire_timer, body, rd(fire_interval, body));
  charge(cost::move_w_md * 2 + cost::move_w_dd);
  toggle_target(slot);
}

template <int V>
void draw(u32 body) {
  const u32 e1 = entry_at(body, 1);
  const u32 e2 = entry_at(body, 2);
  const u32 e3 = entry_at(body, 3);
  const u32 e4 = entry_at(body, 4);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  step_pair_code(e1, first_part_code, part_code_end);
  wr(body_attributes_high, e2, rd(body_attributes_high, e1));
  charge(cost::move_w_dd + cost::jsr_a * 2);
  queue_draw_entry_b(e1);
  queue_draw_entry_b(e2);
  const u16 index = rd(part_index, e3);
  wr(body_sprite_code, e3, rom_read16(rom_address<V>(part_codes) + index));
  u16 next = static_cast<u16>(index - 2);
  charge(cost::lea_a + cost::move_w_dr + cost::move_w_xd + cost::addq_w_r + cost::bcc_taken);
  if ((next & 0x8000) != 0) {
    next = 10;
    charge(cost::move_w_mr);
  }
  wr(part_index, e3, next);
  wr(body_sprite_code, e4, rd(body_sprite_code, e3));
  charge(cost::move_w_rd + cost::move_w_dd + cost::jsr_a * 2);
  queue_draw_entry_b(e3);
  queue_draw_entry_b(e4);
}

}  // namespace

template <int V>
void enemy_update_0f156(u32 slot, u32 body) {
  const u32 e1 = entry_at(body, 1);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return run_blast_scripts<V>(slot, body, {4, 3, 2, 1, 0});
  charge(cost::btst_d + cost::bcc_taken);
  const bool sinks = (rd(body_flags, body) & sinking) != 0;
  if (sinks) {
    wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ 0x11));
    wr(body_attributes_high, e1, static_cast<u8>(rd(body_attributes_high, e1) ^ 0x1E));
    wr(body_x, body, static_cast<u16>(rd(body_x, body) - 32));
    const u16 left = rd(body_script_timer, body);
    wr(body_script_timer, body, static_cast<u16>(left - 1));
    charge(cost::alu_w_md * 3 + cost::addq_w_d + cost::bcc_taken);
    if (left == 1) return blow_apart<V>(slot, body);
  } else {
    charge(cost::jsr_a);
    run_motion_script(slot, body);
  }
  charge(cost::jsr_a);
  if (out_once_seen(is_off_screen_scrolled_tall(body), seen_mark, e1)) {
    return_token(slot, object_word_22);
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  const u32 e2 = entry_at(body, 2);
  const u32 e3 = entry_at(body, 3);
  place_from(e2, body, 0x06000600);
  place_from(e1, e2, 0, static_cast<u16>(-0x0C00));
  place_from(e3, body, 0u - 0x02000400);
  place_from(entry_at(body, 4), e3, 0, 0x0800);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (!sinks && rd(body_attributes_high, body) == blink_colour) colours(body, hull_colour, part_colour);
  charge(cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  const bool hit = (rd(body_flags_high, body) & hit_bits_mask) != 0;
  bool fires = !sinks;
  if (hit) {
    const u8 hits = hit_test<V>(body, HitAward::paid, hull_flash, hull_colour);
    wr(body_attributes_high, e1, static_cast<u8>(rd(body_attributes_high, e1) ^ part_flash));
    charge(cost::alu_w_md);
    if (shot_down(body)) {
      shot_down_now<V>(body, hits);
      fires = false;
    } else {
      fires = true;
    }
  } else if (!sinks) {
    colours(body, hull_colour, part_colour);
    if (blink_low_health(body, low_health)) {
      wr(body_attributes_high, e1, blink_colour);
      charge(cost::move_w_md);
    }
  }
  // The Japanese program goes on to the damage effects and the gun also on
  // the frame of the kill and while the hull sinks.
  if constexpr (V == version_jp) fires = true;
  if (fires) {
    charge(cost::jsr_a);
    spawn_damage_effect<V>(slot, body);
    if (countdown_ends(body, fire_timer)) {
      wr(fire_timer, body, u8{4});
      charge(cost::move_w_md + cost::jsr_a + cost::bcc_taken);
      if (!is_outside_fire_zone_x(body).flags.c) fire_pair<V>(slot, body);
    }
  }
  draw<V>(body);
  token_gated_map_sprite<V>(slot, body, 0x3F30, 0x01E8, 0x0304);
}
KV_US(enemy_update_0f156);
KV_JP(enemy_update_0f156);
