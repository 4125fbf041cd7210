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
constexpr u8 shot_spacing = 2;
constexpr u8 hull_colour = 0x30;
constexpr u8 hull_flash = 0x2F;
constexpr u16 hull_blink_below = 0x5DC;

constexpr NinePointGun gun_ring{gun_index, burst_word, burst_pause, burst_shots, shot_x, shot_y, burst_reload,
                               shot_spacing};

}  // namespace

// ---- The steps of the large enemies with nine gun points ----------------------------------

template <int V>
void nine_point_gun_step(u32 slot, u32 record, u32 body, u32 points, const NinePointGun& gun) {
  if (!countdown_ends(record, gun.countdown)) return;
  wr(gun.countdown, record, u8{1});
  charge(cost::move_w_md + cost::jsr_a);
  if (is_outside_fire_zone_x(body).flags.c) {
    charge(cost::bcc_taken);
    return;
  }
  wr(gun.countdown, record, gun.spacing);
  const u16 index = rd(gun.index, record);
  const u32 pair = points + index;
  const u16 x = static_cast<u16>(rd(body_x, body) + rom_read16(pair));
  const u16 y = static_cast<u16>(rd(body_y, body) + rom_read16(pair + 2));
  wr(gun.point_x, record, x);
  wr(gun.point_y, record, y);
  // move.b #spacing; lea; the index; x and y plus the record's words; both stored
  charge(cost::bcc_not_taken + cost::move_w_md + cost::lea_a + cost::move_w_dr * 3 + cost::alu_w_ir * 2 +
         cost::move_w_rd * 2 + cost::jsr_a);
  const u16 direction = direction_to_target_ship<V>(x, y, slot).direction;
  charge(cost::moveq * 2 + cost::jsr_a);
  spawn_enemy_bullet<V>(7, static_cast<u8>(direction), u32{x} << 16 | y, 0, 0, slot);
  const u16 next = static_cast<u16>(index - 4);
  wr(gun.index, record, (next & 0x8000) != 0 ? u16{32} : next);
  charge(cost::addq_w_d + cost::bcc_taken + cost::move_w_md);
  if (!countdown_ends(record, gun.shots_left)) return;
  wr(gun.burst_word, record, rd(gun.reload, record));
  charge(cost::move_w_dr + cost::move_w_rd);
}
KV_US(nine_point_gun_step);
KV_JP(nine_point_gun_step);

template <int V>
void group_kill(u32 slot, u32 body, u8 hits, u32 points, u8 colour) {
  award_kill_points(hits, points);
  wr(body_attributes_high, body, colour);
  u32 d0 = points;
  charge(cost::move_w_md + cost::jsr_a);
  spawn_object_group<V>(body, 0, 0, d0);
  blast_sound<V>(0xA25C);
  blast_object<V>(slot, body, 0);
}
KV_US(group_kill);
KV_JP(group_kill);

// ---- 0x3C68E ------------------------------------------------------------------------------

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
    return group_kill<V>(slot, body, hits, 0x11000, hull_colour);
  }
  // Nothing counts while objects are frozen or fire is off.
  charge(cost::tst_w_a * 2 + cost::bcc_not_taken * 2);
  if (rd(objects_frozen) == 0 && rd(fire_off_timer) == 0) {
    nine_point_gun_step<V>(slot, slot, body, rom_address<V>(0x3C5BA), gun_ring);
  }
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(large_enemy_update_3c68e);
KV_JP(large_enemy_update_3c68e);
