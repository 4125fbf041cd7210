// Game program (US): small objects of the boss fights. The boss line: eight
// sprites that grow out of the tracked body's entry 1 along x, turn a step
// every 9 frames and, once the heading reaches 0x20, take shots for 56 frames
// with their health made whole each frame, then vanish. The homing shot: one
// sprite from a parent entry that turns towards its ship at shrinking
// intervals, scores 10 points a hitter but is never destroyed, and ends on a
// bomb or once it has been in view and left it. The moving flash: the four-
// sprite flash that waits, then drifts while it animates.
#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// ---- The boss line ----------------------------------------------------------------------

constexpr u32 line_record = 0x22D32;  // one part record for all eight entries
constexpr u32 line_entries = 8;
constexpr Field<u16> line_step_timer{22};
constexpr Field<u16> line_end_count{24};
constexpr u8 line_speed = 0xC0;
constexpr u8 line_hittable_heading = 0x20;
constexpr u16 line_hittable_frames = 56;
constexpr u16 line_health = 0x7000;
constexpr u16 line_step_frames = 8;  // reloaded after each step: a step every 9 frames

// The anchor: the tracked body's entry 1. The tracked body may lie anywhere,
// so it is read by address.
u32 tracked_entry(u32 k) { return rd(tracked_boss) + k * body_entry_size; }
u16 tracked_word(u32 k, Field<u16> field) { return mem_read16(tracked_entry(k) + field.offset); }

// ---- The homing shot --------------------------------------------------------------------

constexpr u32 shot_template = 0x26ABC;
constexpr u32 shot_codes = 0x26B60;     // 8 words by the byte offset 14, 12, ..., 0
constexpr u32 sparkle_codes = 0x26BE6;  // 8 words by 2 x (frames left - 1)
constexpr Field<u16> shot_parent{10};   // the parent's offset from body_pool_a
constexpr Field<u16> shot_frame{22};
constexpr Field<u16> shot_word_24{24};
constexpr Field<u16> sparkle_frames{32};  // 8 .. 1 drawn, 0 the gap
constexpr Field<u16> sparkle_gap{34};
constexpr Field<u16> sparkle_dx{36};
constexpr Field<u16> sparkle_dy{38};
constexpr Field<u16> shot_word_46{46};
constexpr Field<u16> shot_view_word{48};
constexpr Field<u8> shot_view{48};      // bit 1: the shot has been in view
constexpr Field<u16> shot_dx{50};
constexpr Field<u16> shot_dy{52};
constexpr Field<u8> shot_heading{54};
constexpr Field<u8> shot_straight{55};  // not 0: never aims, the template's speed
constexpr Field<u8> aim_timer{30};
constexpr Field<u8> aim_interval{31};
constexpr u8 shot_seen = 0x02;
constexpr u8 homing_speed = 0x13;
constexpr u16 sparkle_attribute = 0x0630;
constexpr u16 sparkle_size = 0x0101;
constexpr u16 sparkle_centre = 0x200;

}  // namespace

// ---- The boss line ----------------------------------------------------------------------

template <int V>
void boss_part_init_22c86(u32 slot, u32 body) {
  const u32 record = rom_address<V>(line_record);
  u32 destination = body;
  charge(cost::move_rr + cost::moveq);
  for (u32 k = 0; k < line_entries; k++) {
    u16 count = 0;
    u32 source = record;
    // moveq #0,d0; lea record,a2; jsr; dbra
    charge(cost::moveq + cost::lea_a + cost::jsr_a);
    load_part_sprites(count, source, destination);
    charge(cost::dbra(k, line_entries));
  }
  for (u32 i = 0; i < 8; i++) {  // +22 to +37
    wr(RamWord{line_step_timer.of(slot).address + 2 * i}, u16{0});
    charge(cost::clr_w_d);
  }
  const u32 anchor = mem_read32(tracked_entry(1) + body_position.offset);
  charge(cost::move_l_ar + cost::move_l_dr);  // movea.l abs,a2; move.l 38(a2),d0
  for (u32 k = 0; k < line_entries; k++) {
    const u32 e = entry_at(body, k);
    wr(body_position, e, anchor);
    wr(body_speed, e, line_speed);
    charge(cost::move_l_rd + cost::move_w_md + cost::lea_d + cost::dbra(k, line_entries));
  }
  wr(object_motion_flags, slot, u8{1});
  charge(cost::move_w_md + cost::rts);
}
KV_US(boss_part_init_22c86);
KV_JP(boss_part_init_22c86);

void boss_part_update_22d4e(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(line_end_count, slot) != 0) {
    for (u32 k = 0; k < line_entries; k++) {
      wr(body_health, entry_at(body, k), line_health);
      // move.w #$7000,24(a1); lea 32(a1),a1; dbra
      charge(cost::move_w_md + cost::lea_d + cost::dbra(k, line_entries));
    }
    const u16 left = static_cast<u16>(rd(line_end_count, slot) - 1);
    wr(line_end_count, slot, left);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) {
      charge(cost::jmp_a);
      end_object(slot);
      return;
    }
  }
  const u16 timer = rd(line_step_timer, slot);
  wr(line_step_timer, slot, static_cast<u16>(timer - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (timer == 0) {
    wr(line_step_timer, slot, line_step_frames);
    const u8 heading = static_cast<u8>(rd(body_direction, body) + 1);
    wr(body_direction, body, heading);
    // move.w #8,d16(An); addq.b #1,d16(An); cmpi.b #$20,d16(An)
    charge(cost::move_w_md + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (heading == line_hittable_heading) {
      wr(line_end_count, slot, line_hittable_frames);
      charge(cost::move_w_md);
      for (u32 k = 0; k < line_entries; k++) {
        const u32 e = entry_at(body, k);
        wr(body_flags, e, static_cast<u16>(rd(body_flags, e) | body_hittable));
        // bset #5,(a1); lea 32(a1),a1; dbra
        charge(cost::bset_i + cost::lea_d + cost::dbra(k, line_entries));
      }
    }
  }
  wr(body_x, body, tracked_word(1, body_x));
  const u16 y = tracked_word(1, body_y);
  wr(body_y, body, y);
  // movea.l; move.w 38(a2),6(a1); move.w 40(a2),d7; move.w d7,8(a1); jsr
  charge(cost::move_l_ar + cost::move_w_dd + cost::move_w_dr + cost::move_w_rd + cost::jsr_a);
  move_record_by_heading(body);
  wr(body_y, body, y);
  charge(cost::move_w_rd);
  const u8 heading = rd(body_direction, body);
  for (u32 k = 1; k < line_entries; k++) {
    const u32 previous = entry_at(body, k - 1);
    const u32 e = entry_at(body, k);
    wr(body_position, e, rd(body_position, previous));
    wr(body_direction, e, heading);
    charge(cost::move_l_dd + cost::move_w_rd + cost::jsr_a);  // move.l d16(An),d16(An): the previous entry's place
    move_record_by_heading(e);
    wr(body_y, e, y);
    charge(cost::move_w_rd + cost::lea_d + cost::dbra(k - 1, line_entries - 1));
  }
  for (u32 k = 0; k < line_entries; k++) {
    // lea; jsr; dbra
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_a(entry_at(body, k));
    charge(cost::dbra(k, line_entries));
  }
  charge(cost::rts);
}

// ---- The homing shot --------------------------------------------------------------------

template <int V>
void boss_part_init_26a52(u32 slot, u32 body) {
  charge(cost::lea_a + cost::jsr_a);
  load_body_template(slot, body, rom_address<V>(shot_template));
  charge(cost::jsr_a);
  pick_target_p1_first(slot);
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(low_byte(frame_count)) & 0x02) == 0) {
    charge(cost::jsr_a);
    pick_target_p2_first(slot);
  }
  // The owner's offset from body_pool_a is a signed word.
  const u32 parent = body_pool_a + signed_word(rd(shot_parent, slot));
  wr(body_x, body, static_cast<u16>(rd(body_x, parent) + rd(shot_dx, slot)));
  wr(body_y, body, static_cast<u16>(rd(body_y, parent) + rd(shot_dy, slot)));
  wr(body_direction, body, rd(shot_heading, slot));
  // lea body_pool_a; adda.w 10(a0); two move.w d16(An),Dn/add.w d16(An),Dn/move.w Dn,d16(An); move.b
  // 54(a0),d16(a1)
  charge(cost::lea_a + cost::adda_w_d + (cost::move_w_dr + cost::alu_w_dr + cost::move_w_rd) * 2 +
         cost::move_w_dd);
  wr(shot_word_46, slot, u16{0x180});
  wr(shot_view_word, slot, u16{0});
  wr(shot_frame, slot, u16{0});
  wr(shot_word_24, slot, u16{0});
  wr(sparkle_frames, slot, u16{0});
  wr(sparkle_gap, slot, u16{0});
  wr(sparkle_dx, slot, u16{0});
  wr(sparkle_dy, slot, u16{0});
  charge(cost::move_w_md + cost::clr_w_d * 7 + cost::tst_w_d + cost::bcc_taken);
  if (rd(shot_straight, slot) == 0) {
    wr(body_speed, body, homing_speed);
    charge(cost::move_w_md);
  }
  charge(cost::rts);
}
KV_US(boss_part_init_26a52);
KV_JP(boss_part_init_26a52);

template <int V>
void boss_part_update_26ad8(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(high_byte(bomb_flags)) & (bomb_flag_going_off >> 8)) != 0) {
    charge(cost::jmp_a);
    end_object_now(slot, body);
    return;
  }
  charge(cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen_near(body).c) {
    wr(shot_view, slot, static_cast<u8>(rd(shot_view, slot) | shot_seen));
    charge(cost::bset_d);  // bset #1,48(a0)
  } else {
    charge(cost::btst_d + cost::bcc_taken);  // btst #1,48(a0)
    if ((rd(shot_view, slot) & shot_seen) != 0) {
      charge(cost::jmp_a);
      end_object(slot);
      return;
    }
  }
  const u8 hits = static_cast<u8>(rd(body_flags_high, body) & hit_bits_mask);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);  // move.b d16(An),d0; andi.b #$18,d0
  if (hits != 0) {
    charge(cost::jsr_a);
    award_hit<V>(hits, body);
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
    wr(body_health, body, u16{0});
    charge(cost::alu_w_md + cost::clr_w_d);  // andi.b #imm,d16(An); clr.w d16(An)
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(shot_straight, slot) == 0) {
    const u8 interval = rd(aim_interval, body);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (interval != 0) {
      const u8 timer = rd(aim_timer, body);
      wr(aim_timer, body, static_cast<u8>(timer - 1));
      charge(cost::addq_w_d + cost::bcc_taken);
      if (timer == 0) {
        wr(aim_timer, body, interval);
        charge(cost::move_w_dd + cost::jsr_a);  // move.b 31(a1),30(a1)
        const u32 ship = get_target_ship(slot).target;
        // move.w 6(a1),d0; move.w 8(a1),d1; move.w 6(a2),d2; move.w 8(a2),d3; jsr
        charge(cost::move_w_dr * 4 + cost::jsr_a);
        const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, ship),
                                                    rd(ship_y, ship));
        wr(body_direction, body, static_cast<u8>(aim.y1));
        wr(aim_interval, body, static_cast<u8>(interval - 2));
        charge(cost::move_w_rd + cost::addq_w_d);  // subq.b #2,31(a1)
      }
    }
  }
  charge(cost::jsr_a);
  move_record_by_heading(body);
  const u16 frame = rd(shot_frame, slot);
  const u16 next_frame = frame < 2 ? u16{14} : static_cast<u16>(frame - 2);
  wr(shot_frame, slot, next_frame);
  wr(body_sprite_code, body, rom_read16(rom_address<V>(shot_codes) + next_frame));
  // subq.w #2,22(a0); bcc; move.w #14; lea; move.w (a2,d0.w),4(a1); jsr
  charge(cost::addq_w_d + cost::bcc_taken + cost::move_w_md + cost::lea_a + cost::move_w_xd + cost::jsr_a);
  queue_draw_entry_b(body);
  charge(cost::tst_w_d + cost::bcc_taken);
  const u16 left = rd(sparkle_frames, slot);
  if (left == 0) {
    const u16 gap = rd(sparkle_gap, slot);
    wr(sparkle_gap, slot, static_cast<u16>(gap - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (gap != 0) return charge(cost::rts);
    wr(sparkle_frames, slot, u16{8});
    charge(cost::move_w_md + cost::jsr_a);
    const u16 dx = static_cast<u16>(static_cast<i8>(random_byte_3c98().value) * 128);
    wr(sparkle_dx, slot, dx);
    // asl.w #7: times 128
    charge(cost::move_w_dr + cost::shift_w_by(7) + cost::move_w_rd + cost::jsr_a);
    const u16 dy = static_cast<u16>(static_cast<i8>(random_byte_3c98().value) * 128);
    wr(sparkle_dy, slot, dy);
    charge(cost::move_w_dr + cost::shift_w_by(7) + cost::move_w_rd + cost::jsr_a);
    wr(sparkle_gap, slot, static_cast<u16>(random_byte_3daa().value >> 3));
    // lsr.w #3
    charge(cost::shift_w_by(3) + cost::move_w_rd + cost::rts);
    return;
  }
  const u16 d = static_cast<u16>(left - 1);
  wr(sparkle_frames, slot, d);
  const u16 code = rom_read16(rom_address<V>(sparkle_codes) + 2u * d);
  const u16 x = static_cast<u16>(rd(body_x, body) + rd(sparkle_dx, slot) - sparkle_centre);
  const u16 y = static_cast<u16>(rd(body_y, body) + rd(sparkle_dy, slot) - sparkle_centre);
  // subq.w #1,32(a0); move.w #attr,Dn; lea; add.w; move.w (a2,d1.w); two move.w d16(An),Dn/add.w
  // d16(An),Dn/subi.w #$200,Dn; move.w #size,Dn; jsr
  charge(cost::addq_w_d + cost::move_w_mr + cost::lea_a + cost::alu_w_rr + cost::move_w_xr +
         (cost::move_w_dr + cost::alu_w_dr + cost::alu_w_mr) * 2 + cost::move_w_mr + cost::jsr_a);
  queue_draw_words_b(sparkle_attribute, code, x, y, sparkle_size);
  charge(cost::rts);
}
KV_US(boss_part_update_26ad8);
KV_JP(boss_part_update_26ad8);

// ---- The moving flash -------------------------------------------------------------------

template <int V>
void boss_part_update_2333e(u32 slot, u32 body) {
  const u16 wait = rd(object_count_down, slot);  // the moving flash's wait
  charge(cost::tst_w_d + cost::bcc_taken);
  if (wait != 0) {
    wr(object_count_down, slot, static_cast<u16>(wait - 1));
    charge(cost::addq_w_d + cost::rts);
    return;
  }
  charge(cost::jsr_a);
  move_record_by_heading(body);
  charge(cost::bra);
  area1_boss_attachment_update<V>(slot, body);
}
KV_US(boss_part_update_2333e);
KV_JP(boss_part_update_2333e);
