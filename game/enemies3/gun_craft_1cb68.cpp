// Game program (US): the turning gun craft 0x1CB68. Its motion script steers
// only its flight direction (kept in entry 1's byte +28 between frames); its
// facing, entry 0's direction byte, turns a step toward the target ship every
// frame and aims its pattern-3 shots from the facing's muzzle. It lives at
// most 1,681 updates, also while it blows up, and out of view it ends only
// once it has been seen.
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 records = 0x1CB30;
constexpr Field<u16> seen{48};           // byte +48 = 0xFF once in view
constexpr Field<u8> seen_byte{48};
constexpr Field<u16> life{50};
// Entry 1 keeps the flight direction and, during the motion step, the facing.
constexpr Field<u8> flight_direction{28};
constexpr Field<u8> facing_store{29};
constexpr u8 normal_colour = 0x1C;
constexpr u8 hit_flash = 0x03;

// The motion script's step on the flight direction, the facing set aside.
void fly(u32 slot, u32 body) {
  const u32 second = entry_at(body, 1);
  wr(facing_store, second, rd(body_direction, body));
  wr(body_direction, body, rd(flight_direction, second));
  charge(cost::move_w_dd * 2 + cost::jsr_a);
  run_motion_script(slot, body);
  wr(flight_direction, second, rd(body_direction, body));
  wr(body_direction, body, rd(facing_store, second));
  charge(cost::move_w_dd * 2);
}

// Out of view after having been seen (slot word +48 not 0): true, the object
// is to end.
bool left_view_seen_word(u32 slot, u32 body) {
  charge(cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen_near(body).c) {
    wr(seen_byte, slot, u8{0xFF});
    charge(cost::move_w_md);
    return false;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(seen, slot) != 0;
}

}  // namespace

template <int V>
void enemy_init_1cb14(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(records));
  set_word(seen, slot, 0);
  set_word(life, slot, 0x0690);  // 1,680
  place_object(slot, body);
}
KV_US(enemy_init_1cb14);
KV_JP(enemy_init_1cb14);

template <int V>
void enemy_update_1cb68(u32 slot, u32 body) {
  if (count_was_zero(slot, life)) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  if (blast_script_continues<V>(slot, body)) return;
  fly(slot, body);
  if (left_view_seen_word(slot, body)) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x70);
    // The blast drifts along the flight direction.
    wr(body_direction, body, rd(flight_direction, entry_at(body, 1)));
    charge(cost::move_w_dd);
    blast_sound<V>(0x6233);
    blast_object<V>(slot, body, 0);
    return;
  }
  const u8 target = direction_to_ship<V>(slot, body);
  charge(cost::jsr_a);
  turn_toward_target(body, target);
  if (shot_due(body)) {
    charge(cost::jsr_a + cost::bcc_taken);
    if (!is_outside_fire_zone(body).flags.c) {
      reload_fire_timer(body);
      fire_craft16<V>(slot, body, program_tables<V>().rom_013F96, rom_address<V>(craft16_muzzles), 3);
    }
  }
  draw_craft16<V>(body, Craft16{.body_code = 0x31CA,
                                .second_code = 0x3136,
                                .ground_code = 0x31DE,
                                .second_offsets = rom_address<V>(craft16_second_offsets)});
}
KV_US(enemy_update_1cb68);
KV_JP(enemy_update_1cb68);
