// Game program (US): the large enemy 0x0F592, destroyed twice: first its
// turret, which turns and fires single bullets with a random spread, is shot
// off and the hull's health refilled; then the hull fires fans of five (seven
// in the second loop) until its second destruction. It counts itself among
// the large enemies, holds a token and draws a map sprite on odd frames.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> seen_mark{30};         // entry 1's
constexpr Field<u8> normal_colour{24};      // the slot's colour byte of the hull
constexpr Field<u8> flash_mask{25};
constexpr Field<u16> second_health{26};
constexpr Field<u16> flash_threshold{28};   // phase 2 flashes above it
constexpr Field<u16> turret_pattern{30};
constexpr Field<u32> second_points{32};
constexpr Field<u16> no_bomb_item{36};
constexpr Field<u8> shots_left{28};         // the hull's fan volleys, the turret's shots
constexpr Field<u8> shots_per_burst{29};
constexpr u16 part_code_first = 1109;
constexpr u16 part_code_end = 1113;
constexpr u16 turret_code = 0x3427;
constexpr u8 fan_volleys = 5;

bool phase_two(u32 turret) {
  charge(cost::btst_d + cost::bcc_taken);
  return (rd(body_flags, turret) & body_script_running) != 0;
}

// The countdowns stand while fire is off or objects are frozen.
bool guns_stand() {
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  return rd(fire_off_timer) != 0 || rd(objects_frozen) != 0;
}

// Due at 0: the timer waits at 1 and the shot goes when the entry is at or
// right of the x and inside the fire zone's x range.
bool due_in_range(u32 entry, u16 x_from) {
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_x, entry) < x_from) return false;
  charge(cost::jsr_a + cost::bcc_taken);
  return !is_outside_fire_zone_x(entry).flags.c;
}

template <int V>
void second_destruction(u32 slot, u32 hull, u8 hits) {
  const u32 turret = entry_at(hull, 3);
  award_kill_points(hits, rd(second_points, slot));
  blast_sound<V>(0xA865);
  const u32 blasts[][2] = {{0x18002304, 0xFB7FFA80}, {0x18002308, 0xFD7FFAC0}, {0x1800230C, 0x02BFFB00},
                           {0x18002310, 0xFA000040}, {0x18002314, 0x03800380}};
  for (const auto& b : blasts) spawn_blast_effect(b[0], hull, BlastFields{.heading = 0x1820, .offset = b[1]});
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) - 1));
  wr(body_word_26, hull, u16{0x0C00});
  wr(body_word_26, turret, u16{0x0C20});
  charge(cost::addq_w_a + cost::move_w_md * 2);
  return_token(slot, object_word_22);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(no_bomb_item, slot) == 0) {
    charge(cost::jsr_a);
    spawn_loop2_item<V>(hull);
  }
  wr(body_scroll_step_offset, hull, u16{0});
  charge(cost::clr_w_d);
  start_blasts<V>(slot, hull, {0, 1, 2, 3});
}

template <int V>
void first_destruction(u32 slot, u32 hull, u8 hits) {
  const u32 turret = entry_at(hull, 3);
  award_kill_points(hits, 0x420);
  wr(body_health, hull, rd(second_health, slot));
  wr(body_flags_high, turret, static_cast<u8>(rd(body_flags_high, turret) | 1));
  charge(cost::move_w_dd + cost::bset_d);
  const u16 debris = static_cast<u16>(0x0100 | entry_colour(slot, normal_colour));
  for (const u32 type : {0x18002300u, 0x18002306u, 0x1800230Cu})
    spawn_blast_effect(type, hull, BlastFields{.heading = 0x1820, .offset = 0x02000000, .debris = debris});
  const u32 effects[][2] = {{7, 0x01800000}, {6, 0x02000180}, {7, 0x013FFF00}};
  for (const auto& e : effects) {
    charge(cost::moveq + cost::move_l_mr + cost::jsr_a);
    alloc_pool40<V>(static_cast<u16>(e[0]), hull, e[1]);
  }
}

// A fan from the hull at the pattern's speed + 4, whatever the rank.
template <int V>
void fire_fan(u32 slot, u32 hull) {
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(shots_left, hull) == fan_volleys) {
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(0x625E);
  }
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{8});
  charge(cost::move_w_ar + cost::move_w_ma);
  const u8 directions[] = {0x18, 0x1C, 0x20, 0x24, 0x28, 0x2C, 0x14};
  charge(cost::tst_w_a + cost::bcc_taken);
  const u32 count = rd(loop) != 0 ? 7 : 5;
  for (u32 k = 0; k < count; k++) {
    charge(cost::moveq * 2 + cost::move_l_dr + cost::jsr_a);
    spawn_enemy_bullet<V>(6, directions[k], rd(body_position, hull), 0, 0, slot);
  }
  wr(bullet_rank, kept);
  charge(cost::move_w_ra);
  count_burst_shot(hull, shots_left, fan_volleys, fire_timer, fire_interval);
}

template <int V>
void hull_guns(u32 slot, u32 hull) {
  charge(cost::jsr_a);
  spawn_damage_effect<V>(slot, hull);
  if (guns_stand()) return;
  if (!countdown_ends(hull, fire_timer)) return;
  wr(fire_timer, hull, fan_volleys);
  charge(cost::move_w_md);
  if (due_in_range(hull, 0x2C00)) fire_fan<V>(slot, hull);
}

// Bytes of the random table until one is not 0; every pass is charged, so a
// table of zeros still lets the board's frames end.
i8 random_spread() {
  for (;;) {
    charge(cost::jsr_a + cost::bcc_taken);
    const RandomByte r = random_byte_3c98();
    if (static_cast<u8>(r.value) != 0) return static_cast<i8>(r.value);
  }
}

template <int V>
void turret(u32 slot, u32 hull) {
  const u32 gun = entry_at(hull, 3);
  if constexpr (V == version_jp) {
    // The Japanese turret turns only toward a ship that can be targeted; with
    // none it keeps its direction.
    const ShipHeading aim = heading_to_ship<V>(slot, gun, 0);
    if (aim.found) {
      charge(cost::jsr_a);
      turn_toward_target(gun, static_cast<u8>(aim.d1));
    }
  } else {
    turn_turret_to_ship<V>(slot, gun);
  }
  const u8 sector = show_sector(gun, turret_code);
  if (!guns_stand() && countdown_ends(gun, fire_timer)) {
    wr(fire_timer, gun, u8{1});
    charge(cost::move_w_md);
    if (due_in_range(gun, 0x2800)) {
      const u32 start = muzzle_start(gun, program_tables<V>().rom_00E23A, sector);
      const i8 r = random_spread();
      const u8 direction = static_cast<u8>(sector + (r >> 1));
      charge(cost::shift_w_by(1) + cost::alu_w_rr + cost::move_w_dr + cost::jsr_a);
      spawn_enemy_bullet<V>(rd(turret_pattern, slot), direction, start, 0, 0, slot);
      charge(cost::move_w_mr + cost::jsr_a);
      sound_request<V>(0x675F);
      wr(fire_timer, gun, u8{8});
      charge(cost::move_w_md);
      count_burst_shot(gun, shots_left, rd(shots_per_burst, gun), fire_timer, fire_interval);
    }
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(gun);
}

}  // namespace

template <int V>
void large_enemy_update_0f592(u32 slot, u32 body) {
  const u32 part = entry_at(body, 1);
  const u32 gun = entry_at(body, 3);
  if (blasting_else_moved<V>(slot, body, {3, 2, 1, 0})) return;
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a);
  if (out_once_seen(is_off_screen_scrolled(body, scratch1, scratch2), seen_mark, part)) {
    return_token(slot, object_word_22);
    wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) - 1));
    charge(cost::addq_w_a + cost::jmp_a);
    end_object(slot);
    return;
  }
  place_from(part, body, 0u - 0x02000400);
  place_from(entry_at(body, 2), part, 0, 0x0800);
  wr(body_position, gun, rd(body_position, body));
  wr(body_x, gun, static_cast<u16>(rd(body_x, gun) + 0x0200));
  charge(cost::move_l_dd + cost::alu_w_md);
  const u8 normal = entry_colour(slot, normal_colour);
  end_blink(body, normal, ColourSource::registers);
  const u8 hits = hit_test<V>(body, HitAward::paid, entry_colour(slot, flash_mask), normal, ColourSource::registers);
  if (hits != 0) {
    if (shot_down(body)) {
      if (phase_two(gun)) return second_destruction<V>(slot, body, hits);
      first_destruction<V>(slot, body, hits);
    }
  } else if (phase_two(gun)) {
    charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
    if (rd(flash_threshold, slot) < rd(body_health, body)) {
      charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
      if ((rd(frame_count) & 0x0E) == 0) {
        wr(body_attributes_high, body, blink_colour);
        charge(cost::move_w_md);
      }
    }
  }
  wr(body_attributes_high, gun, rd(body_attributes_high, body));
  charge(cost::move_w_dd);
  if (phase_two(gun)) hull_guns<V>(slot, body);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  step_pair_code(part, part_code_first, part_code_end);
  charge(cost::jsr_a * 2);
  queue_draw_entry_b(part);
  queue_draw_entry_b(entry_at(body, 2));
  if (!phase_two(gun)) turret<V>(slot, body);
  // The hull's offsets go along in registers the probe does not read.
  token_gated_map_sprite<V>(slot, body, 0x2A30, 0x0459, 0x0203);
}
KV_US(large_enemy_update_0f592);
KV_JP(large_enemy_update_0f592);
