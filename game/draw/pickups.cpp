// The pickups that enemies leave: moved with the scroll, animated, drawn by
// kind and freed or handed on when off screen; a pickup that a ship has
// touched is counted, paid and sounded. A bee's worth doubles with each one a
// player takes, from 100 up to 100,000; the small pickups pay 300.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u8> pickup_marks{0};  // bit 4 / bit 3: taken by player 1 / player 2
constexpr Field<u8> pickup_state{1};  // kind, first-run bits, handed on
constexpr u8 state_point_set_up = 0x08;
constexpr u8 state_bee_set_up = 0x10;
constexpr u8 state_handed_on = 0x20;  // the low byte of a bee given to draw_item
constexpr u16 taken_by_p1 = 0x1000;
constexpr u16 taken_by_p2 = 0x0800;
constexpr Field<u16> bee_step_x{26};  // stage 1's motion
constexpr Field<u16> bee_step_y{28};
constexpr Field<u32> bee_steps{26};
constexpr Field<u16> bee_motion{30};  // offset of the next entry, frames left
constexpr Field<u8> bee_next_entry{30};
constexpr Field<u8> bee_frames_left{31};
constexpr Field<u8> point_countdown{28};  // frames to the next animation step
constexpr Field<u8> point_colour_step{29};
constexpr u32 bee_motion_table = 0x008288;  // {next offset, frames, x step, y step}
constexpr u16 bee_worth_top = 0x1000;
constexpr u16 bee_sound = 0x3B86;
constexpr u16 point_sound = 0x3D2F;

bool boss_beaten() {
  charge(cost::btst_a);
  return (rd(boss_flags) & boss_flag_beaten) != 0;
}

// A bee of kind 3 or any kind 4 goes on list A, kind 0 straight out.
void draw_bee(u32 bee, bool on_list_a) {
  charge(cost::btst_mr + cost::jmp_a);  // btst #1 of the kind
  if (on_list_a)
    queue_draw_entry_a(bee);
  else
    emit_sprite(bee);
}

// One player's bee: counted, its worth taken and the next one doubled up to the top.
u16 count_bee(RamWord bees, RamWord value) {
  wr(bees, static_cast<u16>(rd(bees) + 1));
  const u16 v = rd(value);
  charge(cost::addq_w_a + cost::move_w_ar + cost::alu_w_mr + cost::bcc_not_taken);
  if (v != bee_worth_top) {
    wr(value, static_cast<u16>(v + v));
    charge(cost::alu_w_rr + cost::move_w_ra);
  }
  return v;
}

}  // namespace

template <int V>
void run_bee_pickup(u32 bee) {
  const u16 status = rd(pickup_status, bee);
  charge(cost::btst_d);
  if ((status & state_handed_on) != 0) {
    charge(cost::bcc_taken + cost::jmp_a);
    draw_item<V>(bee);
    return;
  }
  if (boss_beaten()) {
    wr(pickup_status, bee, u16{0});
    charge(cost::bcc_taken + cost::clr_w_i + cost::rts);
    return;
  }
  wr(pickup_status, bee, static_cast<u16>(status | state_bee_set_up));
  charge(cost::bcc_not_taken + cost::bset_d);
  if ((status & state_bee_set_up) == 0) {
    // The first motion entry is loaded on this very frame.
    wr(bee_next_entry, bee, u8{0x96});
    wr(bee_frames_left, bee, u8{0x01});
    charge(cost::move_w_md);
  }
  charge(cost::btst_d * 2);
  if ((status & (taken_by_p1 | taken_by_p2)) != 0) {
    // Player 1's mark wins for the count; the award pays each marked player.
    const u16 worth =
        (status & taken_by_p1) != 0 ? count_bee(p1_bees, p1_bee_value) : count_bee(p2_bees, p2_bee_value);
    wr(pickup_worth, bee, worth);
    u32 points = u32{worth} << 8;
    charge(cost::move_w_rd + cost::move_rr + cost::shift_l_by(8) + cost::move_w_rd + cost::bsr);  // lsl.l #8
    award_points_to_hitters(points, static_cast<u16>(rd(pickup_marks, bee)));
    charge(cost::bsr);
    sound_request<V>(bee_sound);
    wr(pickup_state, bee, state_handed_on);
    charge(cost::move_w_rd + cost::rts);
    return;
  }
  const bool stage_1 = rd(stage) == 1;
  const u16 kind = status & 7;
  charge(cost::alu_w_ar + cost::btst_mr + cost::bcc_not_taken);  // btst #2 of the kind
  if ((kind & 4) != 0 || !stage_1) {
    u32 step = 0;
    charge(cost::bsr);
    follow_second_scroll(bee, step);
  }
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::bsr);
  if (is_off_screen_scrolled(bee, scratch1, scratch2).c) {
    // Handed on without being counted or paid.
    wr(pickup_state, bee, state_handed_on);
    charge(cost::bcc_taken + cost::move_w_rd + cost::rts);
    return;
  }
  u16 code = static_cast<u16>(rd(draw_code, bee) + 4);
  if (code == 0x0C3A) code = 0x0C2E;
  wr(draw_code, bee, code);
  charge(cost::bcc_not_taken + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken + cost::btst_mr);
  if ((kind & 4) != 0) {
    charge(cost::bcc_taken + cost::jmp_a);
    queue_draw_entry_a(bee);
    return;
  }
  const bool on_list_a = (kind & 2) != 0;
  if (!stage_1) {
    draw_bee(bee, on_list_a);
    return;
  }
  wr(draw_x, bee, static_cast<u16>(rd(draw_x, bee) - 0x40));
  const u8 frames = rd(bee_frames_left, bee);
  wr(bee_frames_left, bee, static_cast<u8>(frames - 1));
  charge(cost::alu_w_md + cost::addq_w_d + cost::bcc_not_taken);
  if (frames == 1) {
    const u32 entry = rom_address<V>(bee_motion_table) + rd(bee_next_entry, bee);
    wr(bee_motion, bee, rom_read16(entry));
    wr(bee_steps, bee, rom_read32(entry + 2));
    // the motion word and the steps' long read from the table by the entry offset
    charge(cost::moveq + cost::move_w_rd + cost::lea_a + cost::move_w_xd + cost::move_l_xr + cost::move_l_rd);
  }
  wr(draw_x, bee, static_cast<u16>(rd(draw_x, bee) + rd(bee_step_x, bee)));
  wr(draw_y, bee, static_cast<u16>(rd(draw_y, bee) + rd(bee_step_y, bee)));
  charge(cost::move_w_rd * 2 + cost::alu_w_rd * 2);
  draw_bee(bee, on_list_a);
}
KV_US(run_bee_pickup);
KV_JP(run_bee_pickup);

template <int V>
void run_point_pickup(u32 pickup) {
  const u16 status = rd(pickup_status, pickup);
  wr(pickup_status, pickup, static_cast<u16>(status | state_point_set_up));
  charge(cost::bset_d);
  if ((status & state_point_set_up) == 0) {
    wr(point_countdown, pickup, u8{0x02});
    wr(point_colour_step, pickup, u8{0x01});
    charge(cost::bcc_not_taken + cost::move_w_md);
  }
  charge(cost::btst_d * 2);
  if ((status & (taken_by_p1 | taken_by_p2)) != 0) {
    if ((status & taken_by_p1) != 0) {
      wr(p1_pickup_count, static_cast<u16>(rd(p1_pickup_count) + 1));
    } else {
      wr(p2_pickup_count, static_cast<u16>(rd(p2_pickup_count) + 1));
    }
    u32 points = 0x300;
    charge(cost::addq_w_a + cost::move_l_mr + cost::move_w_rd + cost::bsr);
    award_points_to_hitters(points, static_cast<u16>(rd(pickup_marks, pickup)));
    charge(cost::bsr);
    sound_request<V>(point_sound);
    wr(pickup_status, pickup, u16{0});
    charge(cost::clr_w_i + cost::rts);
    return;
  }
  u32 step = 0, scratch1 = 0, scratch2 = 0;
  charge(cost::bcc_not_taken + cost::bsr);
  follow_second_scroll(pickup, step);
  charge(cost::bsr);
  if (is_off_screen_scrolled(pickup, scratch1, scratch2).c) {
    wr(pickup_status, pickup, u16{0});
    charge(cost::bcc_taken + cost::clr_w_i + cost::rts);
    return;
  }
  const u8 countdown = rd(point_countdown, pickup);
  wr(point_countdown, pickup, static_cast<u8>(countdown - 1));
  charge(cost::bcc_not_taken + cost::addq_w_d + cost::bcc_not_taken);
  if (countdown == 1) {
    // Colour steps 1, 0, 2 and codes 0x385, 0x389, 0x38D, each for two frames.
    wr(point_countdown, pickup, u8{0x02});
    const u8 colour = rd(point_colour_step, pickup);
    wr(draw_colour, pickup, program_tables<V>().rom_0089B2.byte(colour));
    const u8 next = static_cast<u8>(colour - 1);
    wr(point_colour_step, pickup, (next & 0x80) != 0 ? u8{2} : next);
    u16 code = static_cast<u16>(rd(draw_code, pickup) + 4);
    if (code == 0x391) code = 0x385;
    wr(draw_code, pickup, code);
    charge(cost::move_w_rd * 3 + cost::alu_w_ri + cost::bcc_not_taken + cost::addq_w_d + cost::alu_w_dr +
           cost::bcc_taken);
  }
  charge(cost::btst_mr + cost::jmp_a);  // btst #1
  if ((status & 2) != 0)
    queue_draw_entry_a(pickup);
  else
    emit_sprite(pickup);
}
KV_US(run_point_pickup);
KV_JP(run_point_pickup);

template <int V>
void run_pickup_pool() {
  const u16 step = rd(scroll_base_step);
  charge(cost::lea_a + cost::moveq + cost::move_w_ar);
  for (u32 k = 0; k < pickup_pool.count; k++) {
    const u32 pickup = pickup_pool.at(k);
    const u16 status = rd(pickup_status, pickup);
    charge(cost::tst_w_i);
    if (status != 0) {
      wr(draw_y, pickup, static_cast<u16>(rd(draw_y, pickup) - step));
      charge(cost::bcc_not_taken + cost::alu_w_rd + cost::move_w_ir + cost::alu_w_rr + cost::jmp_a);
      switch (status & 7) {
        case 0:
        case 3:
        case 4:
          run_bee_pickup<V>(pickup);
          break;
        case 1:
        case 2:
          run_point_pickup<V>(pickup);
          break;
        default:
          break;
      }
    } else {
      charge(cost::bcc_taken);
    }
    charge(cost::lea_d + cost::dbra(k, pickup_pool.count));
  }
  charge(cost::rts);
}
KV_US(run_pickup_pool);
KV_JP(run_pickup_pool);
