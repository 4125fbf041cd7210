// Game program (US): the opening gun hatch 0x19164, a ground target on both
// scroll layers. Closed, it waits; it opens in eight steps of four frames, is
// hittable only while fully open, fires at 32 and 16 of its 48 open frames
// (from mirrored muzzles when it was placed at y 0x1E00 or more) and closes
// again. Shot down: 320 points, three pickups while the scroll stands still,
// and its remains keep scrolling. Once the boss is beaten it destroys itself
// without points while a ship is live.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> picture_frame{22};  // 0 closed .. 8 open
constexpr Field<u8> step_countdown{24};
constexpr Field<u8> closing{25};  // bit 0
constexpr Field<u16> open_timer{26};
constexpr Field<u16> destroyed_mark{28};  // entry 0's: negative once destroyed

constexpr u16 open_frame = 8;
constexpr u16 open_frames = 48;
constexpr FlashPart colour_list[] = {{0, 0x26, 0x39}, {1, 0x34, 0x2B}};
constexpr FlashParts colours{colour_list, 2};
// The two shots' offset longs at open timer 32 and 16, plain and mirrored.
constexpr u32 muzzles[2][2] = {{0x01800080, 0x017FFD40}, {0x017FFF80, 0x018002C0}};

u32 e(u32 body, u32 k) { return entry_at(body, k); }

void set_hittable(u32 body, bool on) {
  const u8 flags = rd(body_flags_high, body);
  constexpr u8 hittable = body_hittable >> 8;
  wr(body_flags_high, body, static_cast<u8>(on ? flags | hittable : flags & ~hittable));
  charge(cost::bset_d);
}

// Entry 0 blown up, entry 1 left as the remains.
template <int V>
void destruction(u32 slot, u32 body) {
  const u32 remains = e(body, 1);
  wr(destroyed_mark, body, u16{0xFFFF});
  wr(body_attributes_high, remains, u8{0x25});
  wr(body_sprite_size, remains, u16{0x0304});
  wr(body_sprite_code, remains, u16{0x0ADB});
  wr(body_x_offset, remains, u16{0xFA00});
  wr(body_y_offset, remains, u16{0xF800});
  charge(cost::move_w_md * 6 + cost::jsr_a);
  const RandomByte r = random_byte_3c98();
  charge(cost::btst_d + cost::bcc_taken);
  if ((r.value & 1) == 0) {
    wr(body_sprite_code, remains, u16{0x0AE7});
    charge(cost::move_w_md);
  }
  blast_sound<V>(0x6234);
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, body, slot);
}

// Three pickups of kind 1 beside entry 0, only while the ground scroll stands.
template <int V>
void drop_pickups(u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(ground_scroll_speed) != 0) return;
  const u32 kept = rd(body_position, body);
  for (u16 dy : {u16{0xFC00}, u16{0}, u16{0x0400}}) {
    wr(body_x, body, static_cast<u16>((kept >> 16) + 0x100));
    wr(body_y, body, static_cast<u16>(kept + dy));
    u32 kind = 1;
    charge(cost::move_w_rd * 2 + cost::alu_w_mr + cost::alu_w_rr + cost::moveq + cost::jsr_a);
    spawn_pickup(kind, body);
  }
  wr(body_position, body, kept);
  charge(cost::move_l_rd);
}

// One step of the picture every fourth frame, opening or closing.
template <int V>
void animate(u32 slot, u32 body) {
  set_hittable(body, false);
  if (!count_was_zero(slot, step_countdown)) return;
  wr(step_countdown, slot, u8{3});
  charge(cost::move_w_md + cost::btst_d + cost::bcc_taken);
  if ((rd(closing, slot) & 1) == 0) {
    if (raise_reaches(slot, picture_frame, u16{1}, open_frame)) {
      wr(open_timer, slot, open_frames);
      set_hittable(body, true);
      wr(closing, slot, static_cast<u8>(rd(closing, slot) | 1));
      charge(cost::move_w_md + cost::bset_d);
    }
  } else if (raise_reaches(slot, picture_frame, u16{0xFFFF}, u16{0})) {
    wr(gun_delay, slot, u16{16});
    wr(closing, slot, static_cast<u8>(rd(closing, slot) & ~1));
    charge(cost::move_w_md + cost::bset_d);
  }
  const u16 frame = rd(picture_frame, slot);
  const u32 record = rom_address<V>(0x1933E) + 8 * frame;
  wr(body_sprite_code, body, rom_read16(record));
  wr(body_sprite_size, body, rom_read16(record + 2));
  wr(body_y_offset, body, rom_read16(record + 4));
  wr(body_sprite_code, e(body, 1), rom_read16(record + 6));
  wr(body_y_offset, e(body, 1), u16{0xFC00});
  // the frame, lsl #3, lea of its row; four words by move.w (a2)+,d16(An), and
  // the second entry's y offset
  charge(cost::move_w_dr + cost::shift_w_by(3) + cost::lea_a + cost::move_w_id * 4 + cost::move_w_md);
}

template <int V>
void open_frame_step(u32 slot, u32 body) {
  const u16 t = static_cast<u16>(rd(open_timer, slot) - 1);
  wr(open_timer, slot, t);
  charge(cost::addq_w_d + cost::cmpi_w_d * 2 + cost::bcc_taken * 2);
  if (t != 32 && t != 16) return;
  if (!may_fire_in_zone(slot, body)) return;
  const u32 mirrored = rd(object_word_40, slot) != 0 ? 1 : 0;
  const u32 offset = muzzles[mirrored][t == 32 ? 0 : 1];
  const u8 direction = direction_to_ship<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken + cost::move_l_mr + cost::move_l_dr + cost::alu_l_rr + cost::moveq * 2 +
         cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, rd(body_position, body) + offset, 0, 0, slot);
}

}  // namespace

template <int V>
void enemy_update_19164(u32 slot, u32 body) {
  const u32 second = e(body, 1);
  u32 step = 0;
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(destroyed_mark, body) & 0x8000) != 0) {
    wr(body_y, second, static_cast<u16>(rd(body_y, second) - rd(scroll_base_step)));
    charge(cost::move_w_ar + cost::alu_w_rd + cost::jsr_a);
    follow_second_scroll(second, step);
    charge(cost::jsr_a);
    emit_sprite(second);
  } else {
    charge(cost::jsr_a);
    follow_second_scroll(body, step);
    const u32 at = rd(body_position, body);
    wr(body_position, second, at);
    wr(body_x, second, static_cast<u16>((at >> 16) + 0x80));
    charge(cost::move_l_dr + cost::move_l_rd + cost::alu_w_md);
  }
  charge(cost::btst_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0 && rd(body_attributes, body) != 0) {
    charge(cost::jsr_a);
    run_body_script<V>(slot, body, object_lock_word(slot));
  }
  if (left_view_scrolled(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(destroyed_mark, body) & 0x8000) != 0) return;
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(boss_flags) & boss_flag_beaten) != 0) {
    charge(cost::jsr_a);
    const u8 live = live_ship_hit_bits();
    charge(cost::tst_w_d + cost::bcc_taken);
    if (live != 0) {
      wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | live));
      wr(body_health, body, u16{0xFFFF});
      charge(cost::alu_w_rd + cost::move_w_md);
      return destruction<V>(slot, body);
    }
  }
  const u8 hits = flash_parts<V>(body, colours, 0);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x320);
    drop_pickups<V>(body);
    return destruction<V>(slot, body);
  }
  if (!start_delay_runs(slot)) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(open_timer, slot) == 0) {
      animate<V>(slot, body);
    } else {
      open_frame_step<V>(slot, body);
    }
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_sprite_code, second) != 0) {
    charge(cost::jsr_a);
    emit_sprite(second);
  }
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(enemy_update_19164);
KV_JP(enemy_update_19164);
