// Game program (US): the large enemy 0x3C68E, a craft on its motion script
// that fires bursts of aimed single bullets from a ring of nine gun points on
// its hull, 2 frames apart, with a pause after each burst. Shot down it pays
// 11000 points and goes up in four blast objects; it ends without points at
// the view's edge once it has been in view.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> gun_index{22};     // slot: byte offset of the next gun point, 32 down to 0
constexpr Field<u16> burst_word{24};    // slot: the two bytes below as one word
constexpr Field<u8> burst_pause{24};    // slot: frames to the next shot
constexpr Field<u8> burst_shots{25};    // slot: shots left in the burst
constexpr Field<u16> shot_x{26};        // slot: the gun point that fired last
constexpr Field<u16> shot_y{28};
constexpr Field<u16> burst_reload{30};  // slot: the pause (high byte) and shots (low byte) after a burst
constexpr Field<u16> seen_on_screen{32};  // slot: 1 once the craft has been in view
constexpr u16 last_gun_point = 32;
constexpr u8 shot_spacing = 2;
constexpr u8 hull_colour = 0x30;
constexpr u8 hull_flash = 0x2F;
constexpr u16 hull_blink_below = 0x5DC;

// One frame of the gun ring: nothing while objects are frozen or fire is off;
// else the pause counted down and, when it runs out, a shot of pattern 7 at
// the target ship from the next gun point, or outside the x band a retry in
// the next frame.
template <int V>
void gun_ring_step(u32 slot, u32 body) {
  charge(cost::tst_w_a * 2 + cost::bcc_not_taken * 2);
  if (rd(objects_frozen) != 0 || rd(fire_off_timer) != 0) return;
  if (!countdown_ends(slot, burst_pause)) return;
  wr(burst_pause, slot, u8{1});
  charge(cost::move_w_md + cost::jsr_a);
  if (is_outside_fire_zone_x(body).flags.c) {
    charge(cost::bcc_taken);
    return;
  }
  wr(burst_pause, slot, shot_spacing);
  const u16 index = rd(gun_index, slot);
  const u32 record = rom_address<V>(0x3C5BA) + index;
  const u16 x = static_cast<u16>(rd(body_x, body) + rom_read16(record));
  const u16 y = static_cast<u16>(rd(body_y, body) + rom_read16(record + 2));
  wr(shot_x, slot, x);
  wr(shot_y, slot, y);
  // move.b #2; lea; the index; x and y plus the record's words; both stored
  charge(cost::bcc_not_taken + cost::move_w_md + cost::lea_a + cost::move_w_dr * 3 + cost::alu_w_ir * 2 +
         cost::move_w_rd * 2 + cost::jsr_a);
  const u16 direction = direction_to_target_ship<V>(x, y, slot).direction;
  charge(cost::moveq * 2 + cost::move_l_mr + cost::jsr_a);
  spawn_enemy_bullet<V>(7, static_cast<u8>(direction), u32{x} << 16 | y, 0, 0, slot);
  const u16 next = static_cast<u16>(index - 4);
  wr(gun_index, slot, (next & 0x8000) != 0 ? last_gun_point : next);
  charge(cost::addq_w_a + cost::bcc_taken + cost::move_w_md);
  if (!countdown_ends(slot, burst_shots)) return;
  wr(burst_word, slot, rd(burst_reload, slot));
  charge(cost::move_w_mr + cost::move_w_rd);
}

template <int V>
void shot_down_3c68e(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x11000);
  wr(body_attributes_high, body, hull_colour);
  // The blast group takes its first heading from d0's high word: the points'
  // long, 1 there.
  u32 d0 = 0x11000;
  charge(cost::move_w_md + cost::jsr_a);
  spawn_object_group<V>(body, 0, 0, d0);
  blast_sound<V>(0xA25C);
  blast_object<V>(slot, body, 0);
}

}  // namespace

template <int V>
void large_enemy_update_3c68e(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (end_once_seen_out_of_view(slot, body, seen_on_screen, slot)) return;
  end_blink(body, hull_colour);
  const u8 hits = hit_test<V>(body, HitAward::paid, hull_flash, hull_colour);
  if (hits == 0) {
    blink_low_health(body, hull_blink_below);
  } else if (shot_down(body)) {
    return shot_down_3c68e<V>(slot, body, hits);
  }
  gun_ring_step<V>(slot, body);
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(large_enemy_update_3c68e);
