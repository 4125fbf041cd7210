// Game program (US): update 0x1025C, a three-entry ground enemy whose hits on
// any entry drain one pool of hit points, read through damage sensors. Its
// kill sets off seventeen delayed blasts and a 28-frame flashing countdown
// without hits, then a wreck on the ground and the three entries' blasts.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// Entry 0: the pool of hit points and the countdown after the kill; entry 1:
// the mark that the enemy has been in view.
constexpr Field<u16> hit_points{28};
constexpr Field<u16> countdown{30};
constexpr Field<u16> seen_mark{30};

constexpr u32 entries = 3;
constexpr u8 normal_colour[entries] = {0x20, 0x2A, 0x29};
constexpr u8 flash[entries] = {0x3F, 0x35, 0x36};
// The frame's damage: twice entry 0's loss and entry 1's; entry 2 takes none.
constexpr Sensor sensors[] = {{0, 2}, {1, 1}};
constexpr u16 blink_below = 1050;
constexpr u16 countdown_frames = 28;
constexpr u32 blast_count = 17;
constexpr GroundWreck wreck{0x2010, 0x0658, 0x0605, 0xF200, 0xF600};

void colours(u32 body, const u8 (&values)[entries]) {
  for (u32 k = 0; k < entries; k++) wr(body_attributes_high, entry_at(body, k), values[k]);
  charge(cost::move_w_md * entries);
}

void flash_all(u32 body) {
  for (u32 k = 0; k < entries; k++) {
    const u32 e = entry_at(body, k);
    wr(body_attributes_high, e, static_cast<u8>(rd(body_attributes_high, e) ^ flash[k]));
  }
  charge(cost::alu_w_md * entries);
}

void draw_all(u32 body) {
  for (u32 k = 0; k < entries; k++) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_a(entry_at(body, k));
  }
  charge(cost::rts);
}

// The entries 1 and 2 from entry 0's position long, each one 32-bit addition.
void place_parts(u32 body) {
  const u32 at = rd(body_position, body);
  wr(body_position, entry_at(body, 1), at + 0x05FFF000);
  wr(body_position, entry_at(body, 2), at + 0x07FFF400);
  // move.l 6(a0),d0; two pairs of move.l d0,d1; addi.l; move.l d1,d16(An)
  charge(cost::move_l_dr + (cost::move_rr + cost::alu_l_mr + cost::move_l_rd) * 2);
}

// The hit bits of entry 0 if any, else entry 1's, else entry 2's.
u8 first_hits(u32 body) {
  for (u32 k = 0; k < entries; k++) {
    const u8 hits = rd(body_flags_high, entry_at(body, k)) & hit_bits_mask;
    charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
    if (hits != 0) return hits;
  }
  return 0;
}

// The damage effects by the pool, and the drawing.
template <int V>
void effects_and_draw(u32 slot, u32 body) {
  charge(cost::move_w_dr + cost::jsr_a);
  spawn_damage_effect_long<V>(slot, rd(hit_points, body));
  draw_all(body);
}

// The kill: the points, the sound, the entries no longer hittable, the
// countdown and the seventeen blasts, 2 frames apart from the last offset
// to the first, their colours from the table; each a blast effect on the
// ground scroll that scatters debris.
template <int V>
void killed(u32 body, u8 hits) {
  award_kill_points(hits, 0x1900);
  blast_sound<V>(0x6257);
  for (u32 k = 0; k < entries; k++) wr(body_flags_high, entry_at(body, k), u8{0x80});
  charge(cost::move_w_md * entries);
  colours(body, normal_colour);
  wr(countdown, body, countdown_frames);
  charge(cost::move_w_md);
  const u32 offsets = rom_address<V>(0x104D0);
  const u32 colour_bytes = rom_address<V>(0x10514);
  u32 start_long = 0x18010D00;
  charge(cost::lea_a * 2 + cost::move_l_mr + cost::moveq);
  for (u32 k = 0; k < blast_count; k++) {
    const u32 i = blast_count - 1 - k;
    BlastFields fields{};
    fields.offset = rom_read32(offsets + 4 * i);
    fields.debris = static_cast<u16>(0x0100 | rom_read8(colour_bytes + i));
    charge(cost::move_l_ir + cost::move_w_ri + cost::move_w_ir);
    spawn_blast_effect(start_long, body, fields);
    // The attribute 0x0D and 0x05 by turns; the delay 2 frames more each time.
    start_long = ((start_long ^ 0x0800) & 0xFFFFFF00u) | ((start_long + 2) & 0xFF);
    charge(cost::alu_w_mr + cost::addq_w_r + cost::dbra(k, blast_count));
  }
  wr(body_attributes_high, body, normal_colour[0]);
  charge(cost::move_w_md);
  draw_all(body);
}

// The countdown's frame: the flash, and at its end the wreck and the blasts.
template <int V>
void count_down(u32 slot, u32 body) {
  flash_all(body);
  const u16 left = rd(countdown, body);
  wr(countdown, body, static_cast<u16>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 1) return draw_all(body);
  leave_wreck<V>(body, wreck);
  colours(body, normal_colour);
  for (u32 k = 0; k < entries; k++) wr(body_attributes_low, entry_at(body, k), u8{0x20});
  charge(cost::move_w_md * entries);
  for (u32 k = 0; k < entries; k++) {
    const u32 e = entry_at(body, k);
    wr(body_scroll_step_offset, e, u16{0});
    charge(cost::clr_w_d + cost::move_l_mr + cost::jsr_a);
    start_blast_script<V>(0xFFFE, e, slot);
  }
}

}  // namespace

template <int V>
void enemy_update_1025c(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    const u16 lock = object_lock_word(slot);
    for (u32 k = 0; k < entries; k++) {
      charge(cost::lea_d + cost::jsr_a);
      run_body_script<V>(slot, entry_at(body, k), lock);
    }
    return;
  }
  charge(cost::jsr_a);
  follow_ground_scroll(body);
  if (end_once_seen_out_of_view(slot, body, seen_mark, entry_at(body, 1))) return;
  place_parts(body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(countdown, body) != 0) return count_down<V>(slot, body);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_attributes_high, body) == blink_colour) colours(body, normal_colour);
  const u8 hits = first_hits(body);
  if (hits == 0) {
    colours(body, normal_colour);
    for (u32 k = 0; k < entries; k++) reset_sensor(entry_at(body, k));
    if (blink_low_pool(body, hit_points, blink_below)) {
      for (u32 k = 1; k < entries; k++) wr(body_attributes_high, entry_at(body, k), blink_colour);
      // move.b #$35 to each further entry's byte +2
      charge(cost::move_w_md * 2);
    }
    return effects_and_draw<V>(slot, body);
  }
  for (u32 k = 0; k < entries; k++) {
    const u32 e = entry_at(body, k);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
  }
  charge(cost::alu_w_md * entries + cost::jsr_a);
  award_hit<V>(hits, body);
  flash_all(body);
  if (shot_down(body)) return killed<V>(body, hits);
  // The sensors are reset only on frames without hits, so a run of hit frames
  // takes the whole loss since the last such frame again each frame.
  const u16 damage = sensor_damage(body, sensors, sizeof(sensors) / sizeof(sensors[0]));
  if (drain_pool(body, hit_points, damage)) return killed<V>(body, hits);
  effects_and_draw<V>(slot, body);
}
KV_US(enemy_update_1025c);
KV_JP(enemy_update_1025c);
