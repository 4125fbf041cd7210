// Game program (US): the gunship 0x1CDAC. It flies its motion script until
// the script holds, then flies free for good: straight along its direction,
// turning toward the target ship at entry 1's interval while slot word +36
// lasts. It fires pattern 0 at the ship from the muzzle of its own direction
// each time its reload runs out inside the fire zone, and is drawn in sixteen
// directions with a second sprite and a ground sprite. Init 0x1CCDE takes the
// position and direction that its starter gives; init 0x1CD44 is placed by
// the stage and stays away while a large enemy lives.
#include <initializer_list>

#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 records_1cd44 = 0x1CD74;
constexpr u32 second_offsets = 0x1CF14;  // word pairs by 2c
constexpr u32 muzzles = 0x1CF28;         // longs
constexpr Field<u16> flight_mode{48};    // 0 on the script, 0x00FF flying free
// The spawner's position for init 0x1CCDE.
constexpr Field<u16> start_x{52};
constexpr Field<u16> start_y{54};
constexpr u8 normal_colour = 0x2B;
constexpr u8 hit_flash = 0x34;

void start_scripted(u32 slot, u16 homing_frames) {
  set_word(homing_time, slot, homing_frames);
  set_word(flight_mode, slot, 0);
}

template <int V>
void fly(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(flight_mode, slot) == 0) {
    charge(cost::jsr_a);
    run_motion_script(slot, body);
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(object_run_flags, slot) & object_motion_holding) != 0) set_word(flight_mode, slot, 0x00FF);
    return;
  }
  charge(cost::jsr_a);
  move_record_by_heading(body);
  const u32 second = entry_at(body, 1);
  homing_turn<V>(slot, body, second, fire_timer, rd(fire_interval, second));
}

}  // namespace

template <int V>
void enemy_init_1ccde(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(gun_enemy_18590_template));
  claim_token(body);
  wr(body_x, body, rd(start_x, slot));
  wr(body_y, body, rd(start_y, slot));
  wr(body_direction, body, rd(launch_direction, slot));
  charge(cost::move_w_dd * 3);
  start_scripted(slot, 0x0658);  // 1,624 frames of homing
  // The words of the gun enemy 0x18590's phases, which this type does not
  // read: +22 1 plus the ship's height steps, +24 and +50 0, +54 (the
  // starter's y, taken above) 0xFFFF, +40 0x1F.
  for (const Field<u16> word : {object_word_22, object_word_24, gun_enemy_word_50}) set_word(word, slot, 0);
  set_word(start_y, slot, 0xFFFF);
  set_word(object_word_22, slot, 1);
  add_ship_height_steps(slot, body);
  wr(fire_timer, body, u8{0});
  charge(cost::clr_w_d);
  set_word(object_word_40, slot, 0x001F);
  charge(cost::rts);
}
KV_US(enemy_init_1ccde);
KV_JP(enemy_init_1ccde);

template <int V>
void enemy_init_1cd44(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(large_enemy_count) != 0) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  load_type_template(slot, body, rom_address<V>(records_1cd44));
  start_scripted(slot, 0x0230);  // 560 frames of homing
  charge(cost::move_w_ar);
  lower_by(body, 0, fire_interval, rd(rank_effective));
  place_object(slot, body);
}
KV_US(enemy_init_1cd44);
KV_JP(enemy_init_1cd44);

template <int V>
void enemy_update_1cdac(u32 slot, u32 body) {
  if (blast_script_continues<V>(slot, body)) return;
  fly<V>(slot, body);
  if (left_view_near(slot, body)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) return kill<V>(slot, body, hits, 0x70, 0x6233, 0);
  // The reload is taken whether or not the shot follows.
  if (count_was_zero(body, fire_timer)) {
    reload_fire_timer(body);
    charge(cost::jsr_a + cost::bcc_taken);
    if (!is_outside_fire_zone(body).flags.c) {
      const u8 aim = direction_to_ship<V>(slot, body);
      fire_craft16_at<V>(slot, body, aim, program_tables<V>().rom_013F96, rom_address<V>(muzzles));
    }
  }
  draw_craft16<V>(body, Craft16{.body_code = 0x31CA,
                                .second_code = 0x3136,
                                .ground_code = 0x31DE,
                                .second_offsets = rom_address<V>(second_offsets)});
}
KV_US(enemy_update_1cdac);
KV_JP(enemy_update_1cdac);
