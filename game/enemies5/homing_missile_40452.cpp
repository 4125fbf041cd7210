// Game program (US): the homing missile 0x40452, launched at a point by
// another object. It flies the straight course of its body list; while it
// has dive frames it waits until its target ship comes near, then dives at a
// fixed vertical step toward the ship's side until they run out. Its picture
// flips every 2 frames. Shot down it makes the hit sound and pays nothing; it
// ends past the right edge, below x 0, and while a bomb is going off.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr Field<u16> dive_step{22};    // slot: 0x0200 or 0xFE00, the y step of a dive frame
constexpr Field<u8> blink_timer{28};   // body: frames to the next flip
constexpr Field<u8> locked{29};        // body: 1 once the target ship has come near
constexpr Field<u16> dive_frames{30};  // body: dive frames left
constexpr u16 edge_x = 0xE400;
constexpr u16 lock_reach = 0xE00;

void end_missile(u32 slot) {
  charge(cost::jmp_a);
  end_object(slot);
}

// Seeking: with a target ship within reach, the dive's sign by the direction
// to it and the lock; the first step comes in the next frame. Locked: one
// dive frame unless objects are frozen.
template <int V>
void dive(u32 slot, u32 body) {
  const u16 left = rd(dive_frames, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (left == 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(locked, body) == 0) {
    charge(cost::jsr_a + cost::bcc_taken);
    const TargetShips ships = get_target_ship(slot);
    if (ships.flags.c) return;
    charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
    if (ship_distance(ships.target, body) >= lock_reach) return;
    charge(cost::jsr_a);
    const u16 d = direction_to_target_entry<V>(slot, body);
    wr(dive_step, slot, d < 0x20 ? u16{0x0200} : u16{0xFE00});
    wr(locked, body, u8{1});
    charge(cost::alu_w_mr + cost::bcc_taken + cost::move_w_md * 2);
    return;
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) != 0) return;
  wr(dive_frames, body, static_cast<u16>(left - 1));
  wr(body_y, body, static_cast<u16>(rd(body_y, body) + rd(dive_step, slot)));
  charge(cost::addq_w_d + cost::move_w_dr + cost::alu_w_rd);
}

}  // namespace

template <int V>
void homing_missile_update_40452(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(bomb_flags) & bomb_flag_going_off) != 0) return end_missile(slot);
  u32 d0 = 0, d1 = 0;
  Flags flags{};
  charge(cost::jsr_a);
  move_by_speed(body, d0, d1, flags);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_x, body) >= edge_x) return end_missile(slot);
  const u8 hits = rd(body_flags_high, body) & hit_bits_mask;
  charge(cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  if (hits != 0) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
    charge(cost::alu_w_mi);
    if (shot_down(body)) {
      charge(cost::move_w_mr + cost::jsr_a);
      sound_request<V>(hit_sound);
      return end_missile(slot);
    }
  }
  dive<V>(slot, body);
  if (countdown_ends(body, blink_timer)) {
    wr(blink_timer, body, u8{2});
    wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) ^ attribute_vertical_flip));
    charge(cost::move_w_md + cost::bset_d);
  }
  charge(cost::jsr_a);
  queue_draw_entry_a(body);
}
KV_US(homing_missile_update_40452);
KV_JP(homing_missile_update_40452);
