// Game program (US): the opening cannon 0x170BA on the second scroll layer.
// After 112 frames it opens in seven picture steps, its slide coming out from
// step 4; open, it fires volleys of seven bullet pairs eight frames apart, the
// two streams turning apart by two a pair, at the players in turn, whenever the
// ship is not nearer than 0x1000. Only the base takes hits; 3,300 points.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> opening_step{24};  // 0-7, 7 open
constexpr Field<u16> slide_out{26};     // added to the slide's x
constexpr Field<u16> volley_left{34};   // 0: no volley running
constexpr Field<u16> step_countdown{28};
constexpr Field<u8> second_stream{26};  // the base's: the second stream's direction (not a speed here)
constexpr Field<u8> first_stream{27};
constexpr Field<u8> aim_check{30};
constexpr Field<u8> volley_reload{31};

constexpr u16 open_step = 7;
constexpr u16 near_limit = 0x1000;
constexpr FlashPart colours[] = {{0, 0x34, 0x2B}, {1, 0x33, 0x2C}, {2, 0x34, 0x2B}};
constexpr FlashParts parts{colours, 3};
constexpr GroundWreck remains{0x3420, 0x05E5, 0x0707, 0xF400, 0xF200};

u32 e(u32 body, u32 k) { return entry_at(body, k); }

template <int V>
void destroyed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x3300);
  blast_sound<V>(0xA25C);
  leave_wreck<V>(body, remains);
  wr(body_attributes_high, body, u8{0x34});
  charge(cost::move_w_md);
  for (u32 n = 0; n < 3; n++) {
    charge(cost::jsr_a);
    spawn_debris_burst<V>(body);
  }
  spawn_blast_objects(body, blasts_16756, 9);
  blast_object<V>(slot, body, 0);
}

// One opening step every fifth frame, the cover's picture from the ROM table;
// from step 4 on the slide comes out 0x20 a frame.
template <int V>
void opening(u32 slot, u32 body) {
  if (count_was_zero(body, step_countdown)) {
    wr(step_countdown, body, u16{4});
    const u16 step = static_cast<u16>(rd(opening_step, slot) + 1);
    wr(opening_step, slot, step);
    wr(body_sprite_code, e(body, 1), rom_read16(rom_address<V>(0x172F6) + 2 * step));
    // the countdown; addq.w #1 of the step, its read, add.w; lea; move.w (a0,d0.w) to the cover's code
    charge(cost::move_w_md + cost::addq_w_d + cost::move_w_dr + cost::alu_w_rr + cost::lea_a + cost::move_w_xd);
  }
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(opening_step, slot) >= 4) {
    wr(slide_out, slot, static_cast<u16>(rd(slide_out, slot) + 0x20));
    charge(cost::alu_w_md);
  }
}

// The target ship not nearer than 0x1000; with no ship to target, the word
// the fire-zone test left is the distance compared.
bool ship_far_enough(u32 slot, u32 body, u16 zone_word) {
  u16 distance = zone_word;
  charge(cost::move_w_mr + cost::jsr_a);
  const Flags near = is_target_in_range(near_limit, slot, body, distance);
  charge(cost::bcc_taken);
  return !near.c;
}

template <int V>
void fire(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  const u16 left = rd(volley_left, slot);
  if (left == 0) {
    if (!shot_due(body, aim_check)) return;
    charge(cost::jsr_a);
    const FireZone zone = is_outside_fire_zone(body);
    charge(cost::bcc_taken);
    if (zone.flags.c || !ship_far_enough(slot, body, zone.word)) return;
    reload_fire_timer(body, aim_check, volley_reload);
    wr(volley_left, slot, u16{0x38});
    wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
    charge(cost::move_w_md + cost::alu_w_md + cost::jsr_a);
    const u32 ship = get_target_ship(slot).target;
    const u16 x = rd(body_x, body), y = rd(body_y, body);
    charge(cost::move_w_dr * 4 + cost::alu_w_mr + cost::jsr_a);
    const Aim aim = direction_between_points<V>(static_cast<u16>(x + 0x980), y, rd(body_x, ship), rd(body_y, ship));
    wr(first_stream, body, static_cast<u8>(aim.y1));
    charge(cost::move_w_rd + cost::move_rr * 2 + cost::alu_w_mr + cost::jsr_a);
    const u16 second = direction_to_target_ship<V>(static_cast<u16>(x + 0x500), y, slot).direction;
    wr(second_stream, body, static_cast<u8>(second));
    charge(cost::move_w_rd);
    return;
  }
  const u16 n = static_cast<u16>(left - 1);
  wr(volley_left, slot, n);
  charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
  if ((n & 7) != 0) return;
  const u32 at = rd(body_position, body);
  charge(cost::moveq + cost::move_w_dr + cost::move_l_dr + cost::alu_l_mr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(1, rd(first_stream, body), at + 0x09800000u, 0, 0, slot);
  charge(cost::moveq + cost::move_w_dr + cost::move_rr + cost::alu_l_mr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(0, rd(second_stream, body), at + 0x05000000u, 0, 0, slot);
  wr(first_stream, body, static_cast<u8>(rd(first_stream, body) + 2));
  wr(second_stream, body, static_cast<u8>(rd(second_stream, body) - 2));
  charge(cost::addq_w_d * 2);
}

}  // namespace

template <int V>
void large_enemy_update_170ba(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  u32 step = 0;
  charge(cost::jsr_a);
  follow_second_scroll(body, step);
  if (left_view_tall(slot, body)) return;
  const u8 hits = flash_parts<V>(body, parts, 0);
  if (hits != 0 && shot_down(body)) return destroyed<V>(slot, body, hits);
  if (!start_delay_runs(slot)) {
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (rd(opening_step, slot) < open_step) {
      opening<V>(slot, body);
    } else {
      fire<V>(slot, body);
    }
  }
  const u32 at = rd(body_position, body);
  wr(body_position, e(body, 1), at);
  wr(body_position, e(body, 2), at);
  wr(body_x, e(body, 2), static_cast<u16>((at >> 16) + rd(slide_out, slot)));
  charge(cost::move_l_dr + cost::move_l_rd * 2 + cost::alu_w_dr + cost::move_w_rd);
  for (u32 k : {2u, 1u, 0u}) {
    charge(cost::lea_d + cost::jsr_a);
    emit_sprite(e(body, k));
  }
}
KV_US(large_enemy_update_170ba);
KV_JP(large_enemy_update_170ba);
