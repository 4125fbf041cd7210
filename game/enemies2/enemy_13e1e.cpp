// Game program (US): the enemy 0x13E1E. Its motion script is stepped once at
// the start; then it flies its heading, turning toward its target at a fixed
// interval for its first 1,624 frames, fires along its heading from the
// muzzle of its direction and is drawn in sixteen directions with a second
// sprite and a ground sprite.
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_13dbe = 0x13DE6;
constexpr Field<u16> homing_frames{36};
constexpr u8 normal_colour = 0x2B;
constexpr u8 hit_flash = 0x34;

template <int V>
void home(u32 slot, u32 body) {
  const u32 second = body + body_entry_size;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(homing_frames, slot) == 0) return;
  wr(homing_frames, slot, static_cast<u16>(rd(homing_frames, slot) - 1));
  // subq.w #1 of the homing time
  charge(cost::addq_w_d);
  const u8 left = rd(fire_timer, second);
  wr(fire_timer, second, static_cast<u8>(left - 1));
  // subq.b #1 of the second entry's timer, bcc
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  reload_fire_timer(second);
  charge(cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, ships.target),
                                              rd(ship_y, ships.target));
  // The US enemy turns only toward a ship in play; the Japanese one turns
  // toward the record handed back whether or not a ship could be targeted.
  if constexpr (V == version_us) {
    charge(cost::bcc_taken);
    if (ships.flags.c) return;
  }
  charge(cost::jsr_a);
  turn_toward_target(body, aim.y1 & 0x3F);
}

}  // namespace

template <int V>
void enemy_init_13dbe(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_13dbe));
  set_word(homing_frames, slot, 0x0658);
  lower_by(body, 0, body_byte_31, rd(low_byte(bullet_rank)));
  place_object(slot, body);
  charge(cost::jsr_a);
  run_motion_script(slot, body);
}
KV_US(enemy_init_13dbe);
KV_JP(enemy_init_13dbe);

template <int V>
void enemy_update_13e1e(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  if (left_view_near(slot, body)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) return kill<V>(slot, body, hits, 0x70, 0x6233, 0);
  charge(cost::jsr_a);
  move_record_by_heading(body);
  home<V>(slot, body);
  const u8 left = rd(fire_timer, body);
  wr(fire_timer, body, static_cast<u8>(left - 1));
  // subq.b #1 of the fire timer, bcc
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 0) {
    reload_fire_timer(body);
    charge(cost::jsr_a + cost::bcc_taken);
    if (!is_outside_fire_zone(body).flags.c) {
      direction_to_ship<V>(slot, body);  // worked out and not used
      fire_craft16<V>(slot, body, program_tables<V>().rom_013F96, rom_address<V>(craft16_muzzles));
    }
  }
  draw_craft16<V>(body, Craft16{.body_code = 0x31CA,
                                .second_code = 0x3136,
                                .ground_code = 0x31DE,
                                .second_offsets = rom_address<V>(craft16_second_offsets)});
}
KV_US(enemy_update_13e1e);
KV_JP(enemy_update_13e1e);
