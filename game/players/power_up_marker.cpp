// What a taken power-up item becomes. A first half step: the half-power marker
// flies along y to the player's gauge row, then along x to x = 0x200, with a
// trail of five afterimages, and prints the half-step tiles into the gauge
// when its trail has caught up. A power step: the power-up caption plays its
// 19 ROM frames while drifting along y.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// The marker's fields: the picture countdown and the player, the first leg's
// target row and the trail (the leg's last five places, +20 newest).
constexpr Field<u16> marker_countdown_word{16};
constexpr Field<u8> marker_countdown{16};
constexpr Field<u8> marker_player{17};
constexpr Field<u16> marker_target{18};
constexpr Field<u16> trail_newest{20};
constexpr Field<u16> trail_newer{22};
constexpr Field<u16> trail_middle{24};
constexpr Field<u16> trail_older{28};
constexpr Field<u16> trail_oldest{30};
constexpr Field<u16> trail[5] = {trail_oldest, trail_older, trail_middle, trail_newer, trail_newest};
constexpr u16 marker_picture_done = 0x0010;  // the first leg's picture has reached 0x3849
constexpr u16 second_leg = 0x0040;
constexpr u16 marker_end_x = 0x0200;
// The caption's next frame record (an offset, negative after the last) and
// the frames left of its current one.
constexpr Field<u16> caption_next{16};
constexpr Field<u16> caption_frames{18};

void set_trail(u32 item, u16 value) {
  for (const Field<u16> place : trail) wr(place, item, value);
  charge(cost::move_w_rd * 5);
}

void free_item(u32 item) {
  wr(item_flags, item, u16{0});
  charge(cost::clr_w_i + cost::rts);
}

}  // namespace

template <int V>
void start_half_power_marker(u32 item, u8 player, u16 target_y) {
  wr(marker_countdown_word, item, static_cast<u16>(0x0300 + player));
  wr(marker_target, item, target_y);
  wr(item_heading, item, u16{0x3010});
  charge(cost::alu_w_rr + cost::move_w_rd * 2 + cost::move_w_md);
  const u16 y = rd(draw_y, item);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::bcc_taken);
  if (y == target_y) {
    wr(item_speed, item, u8{0});
    charge(cost::clr_w_d);
  } else if (y > target_y) {
    wr(item_direction, item, u8{0x30});
    charge(cost::bcc_taken + cost::move_w_md);
  }
  set_trail(item, y);
  wr(draw_colour, item, u8{0x3B});
  wr(draw_code, item, u16{0x3839});
  wr(item_state, item, u8{0x20});
  charge(cost::move_w_md * 3 + cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x332E);
  charge(cost::bsr);
  emit_sprite(item);
  charge(cost::rts);
}
KV_US(start_half_power_marker);
KV_JP(start_half_power_marker);

template <int V>
void half_power_marker_step(u32 item) {
  const RamWord cancel = rd(marker_player, item) == 0 ? p1_half_marker_cancel : p2_half_marker_cancel;
  charge(cost::tst_w_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  if (rd(cancel) != 0) {
    free_item(item);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(item_flags, item) & second_leg) != 0) {
    move_record_by_heading(item);
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (rd(draw_x, item) <= marker_end_x) {
      wr(draw_x, item, marker_end_x);
      wr(item_speed, item, u8{0});
      charge(cost::move_w_md + cost::clr_w_d + cost::alu_w_dr + cost::bcc_taken);
      if (rd(trail_oldest, item) == marker_end_x) {
        // Arrived with its trail: the half-step tiles into the gauge.
        const u32 place = rd(marker_player, item) == 0 ? 0x400E08 : 0x400F08;
        charge(cost::move_l_mr + cost::moveq * 2 + cost::tst_w_d + cost::bcc_taken + cost::lea_a + cost::jsr_a);
        put_tile_block(0xC0000734u, 2, 0, place);
        free_item(item);
        return;
      }
    }
  } else {
    // The picture runs up to 0x3849 by 4, then toggles with 0x3845.
    const u8 countdown = static_cast<u8>(rd(marker_countdown, item) - 1);
    wr(marker_countdown, item, countdown);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (countdown == 0) {
      wr(marker_countdown, item, u8{3});
      charge(cost::move_w_md + cost::btst_d + cost::bcc_taken);
      if ((rd(item_flags, item) & marker_picture_done) == 0) {
        const u16 code = static_cast<u16>(rd(draw_code, item) + 4);
        wr(draw_code, item, code);
        charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_not_taken);
        if (code == 0x3849) {
          wr(item_flags, item, static_cast<u16>(rd(item_flags, item) | marker_picture_done));
          charge(cost::bset_d);
        }
      } else {
        wr(draw_code, item, static_cast<u16>(rd(draw_code, item) ^ 0x000C));
        charge(cost::alu_w_md);
      }
    }
    const u16 y = rd(draw_y, item);
    const u16 target = rd(marker_target, item);
    const u16 apart = y >= target ? static_cast<u16>(y - target) : static_cast<u16>(target - y);
    charge(cost::move_w_dr * 2 + cost::alu_w_rr * 2 + cost::bcc_taken * 2);
    if (apart >= 0x0100) {
      move_record_by_heading(item);
    } else {
      wr(draw_y, item, target);
      charge(cost::move_w_rd + cost::btst_d + cost::bcc_taken);
      if ((rd(item_flags, item) & marker_picture_done) != 0 && rd(trail_oldest, item) == target) {
        // Arrived with its trail: on along x.
        set_trail(item, rd(draw_x, item));
        wr(draw_code, item, u16{0x384D});
        wr(item_heading, item, u16{0x3020});
        wr(item_flags, item, static_cast<u16>(rd(item_flags, item) | second_leg));
        charge(cost::alu_w_dr + cost::bcc_taken + cost::move_w_dr + cost::move_w_md * 2 + cost::bset_d);
      } else {
        wr(item_speed, item, u8{0});
        charge(cost::clr_w_d);
      }
    }
  }
  // The trail moves on odd frames only.
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) != 0) {
    for (u32 k = 0; k + 1 < 5; k++) wr(trail[k], item, rd(trail[k + 1], item));
    const bool along_x = (rd(item_flags, item) & second_leg) != 0;
    wr(trail_newest, item, along_x ? rd(draw_x, item) : rd(draw_y, item));
    charge(cost::move_w_dd * 4 + cost::btst_d + cost::bcc_taken + cost::move_w_dd);
    const u16 code = rd(draw_code, item);
    const u16 x = rd(draw_x, item);
    const u16 y = rd(draw_y, item);
    for (const Field<u16> place : trail) {
      const u16 v = rd(place, item);
      charge(cost::move_w_mr * 2 + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::bsr);
      if (along_x)
        emit_sprite_words(0x3830, code, static_cast<u16>(v - 0x0400), static_cast<u16>(y - 0x0400), 0x0202);
      else
        emit_sprite_words(0x3830, code, static_cast<u16>(x - 0x0400), static_cast<u16>(v - 0x0400), 0x0202);
    }
  }
  charge(cost::bsr);
  draw_flicker_sprite<V>(item);
  charge(cost::bsr);
  emit_sprite(item);
  charge(cost::rts);
}
KV_US(half_power_marker_step);
KV_JP(half_power_marker_step);

template <int V>
void start_power_up_caption(u32 item) {
  wr(item_state, item, u8{0x40});
  wr(draw_colour, item, u8{0x11});
  wr(draw_code, item, u16{0x3A93});
  wr(draw_size, item, u16{0x0103});
  wr(draw_offset_x, item, u16{0xFD40});
  wr(draw_offset_y, item, u16{0xF740});
  wr(caption_next, item, u16{180});
  wr(caption_frames, item, u16{3});
  wr(item_heading, item, u16{0x1410});
  charge(cost::move_w_md * 9 + cost::alu_w_dr + cost::bcc_taken);
  // Toward the middle: the far half drifts the other way.
  if (rd(draw_y, item) >= 0x1E00) {
    wr(item_heading, item, u16{0x1430});
    charge(cost::move_w_md);
  }
  award_item_points(item, 0x00000100);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x7C13);
  charge(cost::bsr);
  draw_flicker_sprite<V>(item);
  charge(cost::bsr);
  emit_sprite(item);
  charge(cost::rts);
}
KV_US(start_power_up_caption);
KV_JP(start_power_up_caption);

template <int V>
void power_up_caption_step(u32 item) {
  const u16 frames = rd(caption_frames, item);
  wr(caption_frames, item, static_cast<u16>(frames - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (frames == 1) {
    const u16 k = rd(caption_next, item);
    charge(cost::move_w_dr + cost::bcc_taken);
    if ((k & 0x8000) != 0) {
      free_item(item);
      return;
    }
    const u32 frame = rom_address<V>(power_up_caption_frames) + k;
    wr(draw_code, item, rom_read16(frame));
    wr(draw_size, item, rom_read16(frame + 2));
    wr(draw_offset_x, item, rom_read16(frame + 4));
    wr(draw_offset_y, item, rom_read16(frame + 6));
    wr(caption_frames, item, rom_read16(frame + 8));
    wr(caption_next, item, static_cast<u16>(k - 10));
    charge(cost::lea_a + cost::lea_d + cost::move_w_id * 5 + cost::alu_w_ri);  // move.w (a1)+ to the fields
  }
  // The last frames stand still.
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(draw_code, item) < 0x3AAB) move_record_by_heading(item);
  charge(cost::bsr);
  emit_sprite(item);
  charge(cost::rts);
}
KV_US(power_up_caption_step);
KV_JP(power_up_caption_step);
