// Target markers: a body's request becomes a three-part crosshair that closes
// in on the body, shrinks, and ends as a flashing box with a second sprite
// beside it. Every part stays snapped to its moving body; three markers run at
// a time, and a beaten boss drops them all with the waiting requests.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> marker_status{0};  // 0 free, bit 15 in use
constexpr Field<u8> marker_stage{0};    // bit 0 closing-in done, bit 1 the box
constexpr u8 stage_closed_in = 0x01;
constexpr u8 stage_box = 0x02;
constexpr Field<u8> marker_part{1};  // 0 the line along y, 1 and 2 the half-lines
constexpr Field<u32> marker_body{16};
constexpr Field<u16> marker_budget{20};
constexpr Field<u16> marker_count{22};
constexpr Field<u16> marker_index{24};
constexpr Field<u8> marker_speed{26};
constexpr Field<u8> marker_direction{27};
constexpr Field<u16> marker_heading{26};  // speed and direction as one word
constexpr Field<u16> marker_flicker{26};  // in the box
constexpr Field<u32> marker_offset{28};

constexpr u32 requests_read = 10;
constexpr u32 groups = 3;
constexpr u32 parts_per_group = 3;

constexpr u32 shrink_codes = 0x0389CC;  // part 1's shrinking line, a word a step
constexpr u32 box_frames = 0x038ACC;    // {code, size, x offset, y offset, frames}

struct PartStart {
  u16 status;
  u16 code;
  u16 size;
  u32 offsets;
};
constexpr PartStart part_starts[parts_per_group] = {
    {0x8000, 0x3D2A, 0x010F, 0xFE00E200},
    {0x8001, 0x3D39, 0x0901, 0x0000FE00},
    {0x8002, 0x3D42, 0x0901, 0xDC00FE00},
};

bool odd_frame() {
  charge(cost::btst_a);
  return (rd(frame_count) & 1) != 0;
}

void free_part(u32 part) {
  wr(marker_status, part, u16{0});
  charge(cost::clr_w_i + cost::rts);
}

// The part at its body's place plus the request's offset, one 32-bit sum.
void snap(u32 part) {
  const u32 body = rd(marker_body, part);
  wr(draw_position, part, mem_read32(body + draw_position.offset) + rd(marker_offset, part));
  charge(cost::move_l_dr + cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
}

void draw_on_odd_frames(u32 part) {
  if (odd_frame()) {
    charge(cost::bcc_not_taken + cost::bsr);
    emit_sprite(part);
  } else {
    charge(cost::bcc_taken);
  }
}

// The box's second sprite, 33 pixels towards smaller x.
void box_companion(u32 part, u16 flash_attribute) {
  charge(cost::move_w_ar + cost::alu_w_rr + cost::bcc_not_taken);
  const u16 attribute = (rd(frame_count) & 3) == 0 ? flash_attribute : u16{0x0130};
  charge(cost::move_w_rd * 2 + cost::alu_w_rr + cost::bsr);
  emit_sprite_words(attribute, 0x39D5, static_cast<u16>(rd(draw_x, part) - 0x840), rd(draw_y, part), 0x0202);
}

void fill_group(u32 first, u32 body, u32 offset) {
  const u16 body_x = mem_read16(body + draw_x.offset);
  const u16 body_y = mem_read16(body + draw_y.offset);
  // Parts 1 and 2 start in direction 0x30, or 0x10 for a body at y 0x1E00 or more.
  const u16 side = body_y >= 0x1E00 ? u16{0xF810} : u16{0xF830};
  charge(cost::move_l_dr + cost::alu_w_rr + cost::bcc_not_taken + cost::move_w_mr);
  for (u32 p = 0; p < parts_per_group; p++) {
    const u32 part = first + p * target_marker_pool.size;
    const PartStart& s = part_starts[p];
    wr(marker_status, part, s.status);
    wr(draw_attribute, part, u16{0x1230});
    wr(draw_code, part, s.code);
    wr(draw_x, part, body_x);
    wr(draw_y, part, body_y);
    wr(draw_size, part, s.size);
    wr(draw_offsets, part, s.offsets + offset);
    wr(marker_body, part, body);
    wr(marker_budget, part, u16{16});
    wr(marker_count, part, u16{3});
    wr(marker_heading, part, p == 0 ? u16{0xF800} : side);
    wr(marker_offset, part, offset);
    charge(cost::move_w_mr * 3 + cost::move_l_rd * 4 + cost::alu_l_rr + cost::move_w_ri * 5);
  }
}

}  // namespace

template <int V>
void target_marker_step(u32 part) {
  const bool line_y = rd(marker_part, part) == 0;
  const u8 speed = rd(marker_speed, part);
  charge(cost::tst_w_d);
  if (speed != 0) {
    // Closing in: five times the velocity of a falling speed, 240 down to 0.
    const u8 slower = static_cast<u8>(speed - 8);
    wr(marker_speed, part, slower);
    if (slower == 0) wr(marker_stage, part, static_cast<u8>(rd(marker_stage, part) | stage_closed_in));
    u32 direction = rd(marker_direction, part) & 0x3F;
    charge(cost::bcc_not_taken + cost::addq_w_d + cost::bcc_not_taken + cost::move_w_rd + cost::alu_w_rr +
           cost::bsr);
    const Velocity v = velocity_from_direction(slower, direction);
    wr(draw_x, part, static_cast<u16>(rd(draw_x, part) + 5 * v.x));
    wr(draw_y, part, static_cast<u16>(rd(draw_y, part) + 5 * v.y));
    // five times each: move.w, asl.w #2, add.w, add.w into the entry
    charge((cost::move_rr + cost::shift_w_by(2) + cost::alu_w_rr + cost::alu_w_rd) * 2);
    draw_on_odd_frames(part);
    charge(cost::btst_d);
    if ((rd(marker_stage, part) & stage_closed_in) != 0) {
      charge(cost::bcc_taken);
      snap(part);
      charge(cost::rts);
      return;
    }
    const u16 count = static_cast<u16>(rd(marker_count, part) - 1);
    wr(marker_count, part, count);
    charge(cost::bcc_not_taken + cost::addq_w_d + cost::bcc_not_taken);
    if (count != 0) {
      snap(part);
      charge(cost::rts);
      return;
    }
    wr(marker_count, part, u16{3});
    charge(cost::move_w_md + cost::tst_w_d);
    if (line_y) {
      const u16 code = static_cast<u16>(rd(draw_code, part) - 15);
      wr(draw_code, part, code);
      if (code == 0x3D0C) wr(marker_stage, part, static_cast<u8>(rd(marker_stage, part) | stage_closed_in));
      charge(cost::alu_w_md + cost::alu_w_dr + cost::bcc_not_taken);
    } else {
      const u16 code = static_cast<u16>(rd(draw_code, part) + 18);
      wr(draw_code, part, code);
      charge(cost::alu_w_md + cost::alu_w_dr + cost::bcc_not_taken);
      if (code == 0x3D66) {
        free_part(part);
        return;
      }
      if (code == 0x3D5D) {
        // Part 1 becomes a 240 x 16 line centred on the body.
        wr(draw_size, part, u16{0x0F01});
        wr(draw_offsets, part, u32{0xE200FE00});
        wr(marker_stage, part, static_cast<u8>(rd(marker_stage, part) | stage_closed_in));
        wr(marker_index, part, u16{10});
        charge(cost::move_w_md + cost::move_l_md + cost::bset_d + cost::move_w_md);
      }
    }
    snap(part);
    charge(cost::rts);
    return;
  }
  snap(part);
  charge(cost::bcc_taken + cost::btst_d);
  if ((rd(marker_stage, part) & stage_box) == 0) {
    bool shrank = false;
    if (line_y) {
      if (rd(draw_height, part) != 3) {
        wr(draw_code, part, static_cast<u16>(rd(draw_code, part) + 1));
        wr(draw_height, part, static_cast<u8>(rd(draw_height, part) - 2));
        wr(draw_offset_y, part, static_cast<u16>(rd(draw_offset_y, part) + 0x400));
        shrank = true;
        charge(cost::addq_w_d * 2 + cost::alu_w_md);
      }
    } else if (rd(draw_width, part) != 3) {
      wr(draw_width, part, static_cast<u8>(rd(draw_width, part) - 2));
      wr(draw_offset_x, part, static_cast<u16>(rd(draw_offset_x, part) + 0x400));
      const u16 index = rd(marker_index, part);
      wr(draw_code, part, rom_read16(rom_address<V>(shrink_codes) + signed_word(index)));
      wr(marker_index, part, static_cast<u16>(index - 2));
      shrank = true;
      // the code copied from the table by the index
      charge(cost::addq_w_d + cost::alu_w_md + cost::move_w_rd + cost::move_w_xd + cost::addq_w_d);
    }
    charge(cost::tst_w_d + cost::alu_w_dr + cost::bcc_not_taken);  // the part's own words: d16(a0)
    if (shrank) {
      const u16 budget = static_cast<u16>(rd(marker_budget, part) - 1);
      wr(marker_budget, part, budget);
      charge(cost::addq_w_d + cost::bcc_not_taken);
      if (budget != 0) {
        draw_on_odd_frames(part);
        charge(cost::rts);
        return;
      }
    }
    charge(cost::tst_w_d);  // tst.b 1(a0)
    if (!line_y) {
      free_part(part);
      return;
    }
    // The line is down to 48 pixels: part 0 becomes the 48 x 48 box.
    wr(marker_stage, part, static_cast<u8>(rd(marker_stage, part) | stage_box));
    wr(draw_code, part, u16{0x38E7});
    wr(draw_size, part, u16{0x0303});
    wr(draw_offsets, part, u32{0xFA00FA00});
    wr(marker_count, part, u16{3});
    wr(marker_index, part, u16{100});
    wr(marker_flicker, part, u16{32});
    charge(cost::bset_d + cost::move_w_md * 5 + cost::move_l_md);
  }
  const u16 index = rd(marker_index, part);
  charge(cost::tst_w_d);
  if ((index & 0x8000) == 0) {
    const u16 count = static_cast<u16>(rd(marker_count, part) - 1);
    wr(marker_count, part, count);
    charge(cost::bcc_not_taken + cost::addq_w_d + cost::bcc_not_taken);
    if (count == 0) {
      const u32 frame = rom_address<V>(box_frames) + signed_word(index);
      wr(draw_code, part, rom_read16(frame));
      wr(draw_size, part, rom_read16(frame + 2));
      wr(draw_offset_x, part, rom_read16(frame + 4));
      wr(draw_offset_y, part, rom_read16(frame + 6));
      wr(marker_count, part, rom_read16(frame + 8));
      wr(marker_index, part, static_cast<u16>(index - 10));
      charge(cost::lea_a + cost::move_w_id * 5 + cost::alu_w_md);
    }
    box_companion(part, 0x0E30);
    draw_on_odd_frames(part);
    charge(cost::rts);
    return;
  }
  const u16 flicker = static_cast<u16>(rd(marker_flicker, part) - 1);
  wr(marker_flicker, part, flicker);
  charge(cost::bcc_taken + cost::addq_w_d + cost::bcc_not_taken);
  if (flicker == 0) {
    free_part(part);
    return;
  }
  if (odd_frame()) {
    wr(draw_colour, part, static_cast<u8>(rd(draw_colour, part) ^ 0x2B));
    charge(cost::bcc_not_taken + cost::alu_w_md);
  } else {
    charge(cost::bcc_taken);
  }
  charge(cost::bsr);
  emit_sprite(part);
  box_companion(part, 0x1730);
  charge(cost::rts);
}
KV_US(target_marker_step);
KV_JP(target_marker_step);

template <int V>
void run_target_markers() {
  charge(cost::btst_a);
  if ((rd(boss_flags) & boss_flag_beaten) != 0) {
    for (u32 k = 0; k < requests_read; k++) {
      wr(pair_target, pair_queue.at(k), u32{0});
      wr(pair_offset, pair_queue.at(k), u32{0});
      charge(cost::clr_l_i * 2 + cost::dbra(k, requests_read));  // clr.l (a0)+ twice
    }
    for (u32 k = 0; k < target_marker_pool.count; k++) {
      wr(marker_status, target_marker_pool.at(k), u16{0});
      charge(cost::clr_w_i + cost::lea_d + cost::dbra(k, target_marker_pool.count));
    }
    charge(cost::rts);
    return;
  }
  u32 group = 0;
  charge(cost::bcc_not_taken + cost::lea_a * 2 + cost::moveq * 2);
  for (u32 k = 0; k < requests_read; k++) {
    const u32 request = pair_queue.at(k);
    charge(cost::tst_w_i);
    if (rd(high_word(pair_target.of(request))) == 0) {
      charge(cost::bcc_taken);
      break;
    }
    // Groups in use are passed over; each is looked at once a frame. The
    // search's dbra falls through after the last group; a search that finds
    // the groups spent by the fills before it leaves by that dbra at once.
    bool searched_out = false;
    while (group < groups &&
           (rd(marker_status, target_marker_pool.at(group * parts_per_group)) & 0x8000) != 0) {
      charge(cost::tst_w_i + cost::bcc_taken + cost::lea_d + cost::dbra(group, groups));
      group++;
      searched_out = group == groups;
    }
    if (group == groups) {
      if (!searched_out) charge(cost::dbra_exit);
      break;
    }
    charge(cost::tst_w_i + cost::bcc_not_taken + cost::bsr);
    fill_group(target_marker_pool.at(group * parts_per_group), rd(pair_target, request),
               rd(pair_offset, request));
    group++;
    wr(pair_target, request, u32{0});
    wr(pair_offset, request, u32{0});
    charge(cost::lea_d + cost::clr_l_i * 2 + cost::dbra(k, requests_read));  // clr.l (a0)+ twice
  }
  for (u32 k = 0; k < target_marker_pool.count; k++) {
    const u32 part = target_marker_pool.at(k);
    charge(cost::tst_w_i);
    if ((rd(marker_status, part) & 0x8000) != 0) {
      charge(cost::bcc_not_taken + cost::bsr);
      target_marker_step<V>(part);
    } else {
      charge(cost::bcc_taken);
    }
    charge(cost::lea_d + cost::dbra(k, target_marker_pool.count));
  }
  charge(cost::rts);
}
KV_US(run_target_markers);
KV_JP(run_target_markers);
