// The ships' entry sequence: a group of sprites flies in under its motion
// script, counts nine launch steps at the script's halt while the players'
// sides animate, then steers both ships out along its move list with the ship
// records following. At the script's later halt it lays a page of tiles on the
// text layer each frame while that layer scrolls back, and at the end shows
// lives, bombs and the score display and ends.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 part_records = 0x38BAE;
constexpr u32 launch_frames_table = 0x39244;
constexpr u32 move_list = 0x39256;
// Read at the table + the launch step index, -2 to 16.
constexpr u32 shadow_code_table = 0x393E2;
constexpr u32 shadow_x_table = 0x393F6;
constexpr u32 shadow_size_table = 0x3940A;

constexpr u8 at_halt = 0x40;     // the motion script's step value while the group waits
constexpr u8 final_step = 0x60;  // the step value of the final phase
constexpr u16 mark_record = 0xFFFE;
constexpr u16 release_played = 0x0200;  // in slot word +56

// The slot's words.
constexpr Field<u16> step_value_word{22};  // entry 0's word +26; byte +23 its step value
constexpr Field<u8> step_value{23};
constexpr Field<u16> step_word_30{24};
constexpr Field<u16> overlay_selector{26};
constexpr Field<u16> launch_index{28};   // 16, 14 .. 0, then -2
constexpr Field<u16> launch_frames{30};
constexpr Field<u16> released{32};
constexpr Field<u16> launched{34};
constexpr Field<u16> move_frames{36};
constexpr Field<u32> next_move{38};
constexpr Field<u16> moves_ended{42};
constexpr Field<u16> slider_step{44};
constexpr Field<u32> move_steps{44};
constexpr Field<u16> ship_step{46};
constexpr Field<u16> shadow_reference{48};
constexpr Field<u32> shadow_ship{50};
constexpr Field<u16> at_halt_seen{56};
constexpr Field<u16> slot_word_6{6};
constexpr Field<u8> player_index{7};

// Entry 0's words of the final phase.
constexpr Field<u16> final_countdown{16};
constexpr Field<u32> tile_list{22};
constexpr Field<u16> entry_word_26{26};
constexpr Field<u16> entry_word_30{30};
constexpr Field<u32> sprite_words{2};  // attribute and code
// A slider's extra sprite.
constexpr Field<u16> extra_code{18};
constexpr Field<u32> extra_offsets{20};
constexpr Field<u16> extra_x{20};
constexpr Field<u16> extra_y{22};
constexpr Field<u16> extra_size{24};

constexpr u16 ship_moved = 0x0100;  // a ship entry's flags: placed beside its slider

u32 entry(u32 body, u32 k) { return body + body_entry_size * k; }

bool in_play(u32 ship) {
  charge(cost::tst_w_a + cost::bcc_taken);
  return (rd(ship_flags, ship) & ship_in_play) != 0;
}

bool odd_frame() {
  charge(cost::btst_a + cost::bcc_taken);
  return (rd(frame_count) & 1) != 0;
}

u16 half(u16 difference) { return static_cast<u16>(signed_word(difference) >> 1); }

// A player's shadow on odd frames, halfway between the shadow reference and x.
template <int V>
void emit_ship_shadow(u16 attribute, u32 slot, u16 x, u16 y) {
  if (!odd_frame()) return;
  u16 reference = rd(shadow_reference, slot);
  charge(cost::move_w_dr + cost::tst_w_d + cost::bcc_taken);
  if (rd(released, slot) != 0) reference = static_cast<u16>(reference + 0x20);
  const u16 shadow_x = static_cast<u16>(reference + half(static_cast<u16>(x - reference)));
  const u32 i = static_cast<u32>(signed_word(rd(launch_index, slot)));
  const u16 shadow_y = static_cast<u16>(y - 0x600);
  // the difference halved by asr.w #1
  charge(cost::alu_w_rr * 3 + cost::shift_w_by(1) + cost::move_w_dr + cost::move_l_dr + cost::tst_w_i +
         cost::bcc_taken);
  if ((mem_read16(rd(shadow_ship, slot)) & ship_in_play) != 0) {
    const u16 code = rom_read16(rom_address<V>(shadow_code_table) + i);
    const u16 dx = rom_read16(rom_address<V>(shadow_x_table) + i);
    const u16 size = rom_read16(rom_address<V>(shadow_size_table) + i);
    // add.w of the table's x; subi.w #$10C0
    charge(cost::move_w_xr * 3 + cost::alu_w_rr + cost::alu_w_mr + cost::bsr);
    emit_sprite_words(attribute, code, static_cast<u16>(shadow_x + dx - 0x10C0), shadow_y, size);
  } else {
    // move.w #$5933 and #$0103 to registers; subi.w #$12C0
    charge(cost::move_w_mr * 2 + cost::alu_w_mr + cost::bsr);
    emit_sprite_words(attribute, 0x5933, static_cast<u16>(shadow_x - 0x12C0), shadow_y, 0x0103);
  }
  charge(cost::rts);
}

template <int V>
void ship_shadow(u32 slot, u32 e, u32 ship, u16 attribute, u16 lift) {
  wr(shadow_ship, slot, ship);
  const u16 y = static_cast<u16>(half(static_cast<u16>(rd(body_y, e) - 0x1E00)) + lift);
  // subi.w #$1E00, the difference halved by asr.w #1, addi.w of the lift
  charge(cost::move_l_md + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::shift_w_by(1) + cost::bsr);
  emit_ship_shadow<V>(attribute, slot, rd(body_x, e), y);
  charge(cost::rts);
}

template <int V>
void ship_shadow_p1(u32 slot, u32 e) {
  ship_shadow<V>(slot, e, p1_ship, 0x30, 0x1000);
}

template <int V>
void ship_shadow_p2(u32 slot, u32 e) {
  ship_shadow<V>(slot, e, p2_ship, 0x34, 0x2C00);
}

template <int V>
void draw_side_entry_b_p1(u32 slot, u32 e) {
  charge(cost::bsr * 2);
  queue_draw_entry_b(e);
  ship_shadow_p1<V>(slot, e);
  charge(cost::rts);
}

// On list A while the player is in play, else on list B; then its shadow.
template <int V>
void draw_side_entry(u32 slot, u32 e, u32 ship, void (*shadow)(u32, u32)) {
  charge(cost::tst_w_a + cost::bcc_taken + cost::bsr);
  if ((rd(ship_flags, ship) & ship_in_play) != 0) {
    queue_draw_entry_a(e);
  } else {
    queue_draw_entry_b(e);
  }
  charge(cost::bsr);
  shadow(slot, e);
  charge(cost::rts);
}

template <int V>
void draw_side_entry_p1(u32 slot, u32 e) {
  draw_side_entry<V>(slot, e, p1_ship, &ship_shadow_p1<V>);
}

template <int V>
void draw_side_entry_p2(u32 slot, u32 e) {
  draw_side_entry<V>(slot, e, p2_ship, &ship_shadow_p2<V>);
}

template <int V>
void draw_sides(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(launched, slot) == 0) {
    draw_side_entry_b_p1<V>(slot, entry(body, 4));
    charge(cost::bsr * 2);
    queue_draw_entry_b(entry(body, 5));
    ship_shadow_p2<V>(slot, entry(body, 5));
  } else {
    charge(cost::bsr * 2);
    draw_side_entry_p1<V>(slot, entry(body, 4));
    draw_side_entry_p2<V>(slot, entry(body, 5));
  }
}

// A player's side one launch step on: 16 up the code, the x offset back at 0x5861.
template <int V>
void launch_side(u32 slot, u32 side, u32 ship, u16 last_sound) {
  if (!in_play(ship)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(launch_index, slot) & 0x8000) != 0) {
    charge(cost::move_w_mr + cost::bsr);
    sound_request<V>(last_sound);
  }
  const u16 code = static_cast<u16>(rd(body_sprite_code, side) + 16);
  wr(body_sprite_code, side, code);
  // addi.w #16 to the code; cmpi.w #$5861 with it
  charge(cost::alu_w_md + cost::cmpi_w_d + cost::bcc_taken);
  if (code == 0x5861) {
    wr(body_x_offset, side, static_cast<u16>(rd(body_x_offset, side) - 0x600));
    charge(cost::alu_w_md);  // subi.w #$600
  }
}

// One frame at the halt: the launch countdown, and at its end a launch step.
template <int V>
void launch(u32 slot, u32 body) {
  wr(at_halt_seen, slot, u16{1});
  const u16 left = static_cast<u16>(rd(launch_frames, slot) - 1);
  wr(launch_frames, slot, left);
  charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken);  // subq.w #1
  if (left != 0) return;
  const u16 i = rd(launch_index, slot);
  wr(launch_frames, slot, rom_read16(rom_address<V>(launch_frames_table) + i));
  // the frames copied from the table by the index to the field; cmpi.w #4 on the index
  charge(cost::move_w_dr + cost::lea_a + cost::move_w_xd + cost::alu_w_mr + cost::bcc_taken);
  if (i == 4) {
    charge(cost::move_w_mr + cost::bsr);
    sound_request<V>(0x625A);
  }
  const u16 next = static_cast<u16>(i - 2);
  wr(launch_index, slot, next);
  charge(cost::addq_w_d + cost::bcc_taken);  // subq.w #2
  if ((next & 0x8000) != 0) {
    wr(launched, slot, u16{1});
    charge(cost::move_w_md);
  }
  launch_side<V>(slot, entry(body, 4), p1_ship, 0x464F);
  launch_side<V>(slot, entry(body, 5), p2_ship, 0x5650);
}

// Away from the halt after the launch: the release sound once, the shadows drifting.
template <int V>
void release(u32 slot) {
  // cmpi.b #$40 with the step value
  charge(cost::tst_w_d + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);
  if (rd(at_halt_seen, slot) == 0 || rd(step_value, slot) == at_halt) return;
  const u16 seen = rd(at_halt_seen, slot);
  wr(at_halt_seen, slot, static_cast<u16>(seen | release_played));
  charge(cost::bset_d + cost::bcc_taken);
  if ((seen & release_played) == 0) {
    charge(cost::move_w_mr + cost::bsr);
    sound_request<V>(0xA855);
  }
  wr(released, slot, u16{1});
  wr(shadow_reference, slot, static_cast<u16>(rd(shadow_reference, slot) - 0x20));
  charge(cost::move_w_md + cost::alu_w_md);
}

void set_sliders(u32 body, Field<u16> field, u16 value) {
  wr(field, entry(body, 10), value);
  wr(field, entry(body, 12), value);
  charge(cost::move_w_rd * 2);
}

void set_slider_offsets(u32 body, u32 offsets, u16 size) {
  wr(extra_offsets, entry(body, 10), offsets);
  wr(extra_offsets, entry(body, 12), offsets);
  set_sliders(body, extra_size, size);
  charge(cost::move_l_rd * 2);
}

// The next move record when its countdown runs out.
void read_move_record(u32 slot, u32 body) {
  const u16 left = static_cast<u16>(rd(move_frames, slot) - 1);
  wr(move_frames, slot, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  u32 p = rd(next_move, slot);
  wr(move_frames, slot, mem_read16(p));
  wr(slider_step, slot, mem_read16(p + 2));
  wr(ship_step, slot, mem_read16(p + 4));
  wr(overlay_selector, slot, mem_read16(p + 6));
  const u16 v = mem_read16(p + 8);
  // four words copied with move.w (a1)+ to the fields, the fifth read
  charge(cost::move_l_dr + cost::move_w_id * 4 + cost::move_w_ir);
  set_sliders(body, extra_code, v);
  charge(cost::tst_w_r + cost::bcc_taken);
  if (v == 0) {
    p += 10;
  } else if ((v & 0x8000) == 0) {
    set_slider_offsets(body, mem_read32(p + 10), mem_read16(p + 14));
    p += 16;
  } else if (v == mark_record) {
    wr(low_byte(ships_entry_pending), static_cast<u8>(rd(low_byte(ships_entry_pending)) | 0x02));
    set_sliders(body, extra_code, mem_read16(p + 10));
    set_slider_offsets(body, mem_read32(p + 12), mem_read16(p + 16));
    p += 18;
    charge(cost::bset_a + cost::move_w_ir);
  } else {
    wr(moves_ended, slot, u16{1});
    set_sliders(body, extra_code, 0);
    wr(move_steps, slot, u32{0});
    wr(ships_entry_pending, u16{0});
    // move.w # and clr.l to d16(a0); clr.w abs
    charge(cost::move_w_md + cost::clr_l_d + cost::clr_w_a + cost::rts);
    return;
  }
  wr(next_move, slot, p);
  charge(cost::alu_w_rr * 2 + cost::move_l_rd + cost::rts);
}

struct Player {
  u32 slider, ship_entry, ship;
  u8 index;
  u16 extra_lift;  // the extra sprite's y below its slider's
  u16 ship_y;      // the ship entry's y beside its slider
};

// A player's slider, and while the moves run its extra sprite, its ship
// entry with the ship record following, and the ship's overlay.
void move_player(u32 slot, const Player& p, u16 dx, u16 dy) {
  if (!in_play(p.ship)) return;
  u16 offset = static_cast<u16>(rd(body_x_offset, p.slider) + dx);
  // add.w of the x offset; cmpi.b #$40 with the step value
  charge(cost::alu_w_dr + cost::cmpi_w_d + cost::bcc_taken);
  if (rd(step_value, slot) != at_halt) {
    offset = static_cast<u16>(offset & 0xFFC0);
    charge(cost::alu_w_mr);
  }
  wr(body_x_offset, p.slider, offset);
  charge(cost::bsr);
  queue_draw_entry_a(p.slider);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(moves_ended, slot) != 0) return;
  const u16 code = rd(extra_code, p.slider);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (code != 0) {
    const u16 x = static_cast<u16>(rd(body_x, p.slider) + rd(extra_x, p.slider));
    const u16 y = static_cast<u16>(rd(body_y, p.slider) + rd(extra_y, p.slider) + p.extra_lift);
    charge(cost::move_w_ri + cost::move_w_dr * 5 + cost::alu_w_rr * 3 + cost::bsr);
    queue_draw_words_a(0x0A30, code, x, y, rd(extra_size, p.slider));
  }
  const u16 flags = rd(body_flags, p.ship_entry);
  wr(body_flags, p.ship_entry, static_cast<u16>(flags | ship_moved));
  charge(cost::bset_i + cost::bcc_taken);  // bset #0,(a2)
  if ((flags & ship_moved) == 0) {
    wr(body_x, p.ship_entry, static_cast<u16>(rd(body_x, p.slider) - 0xA40));
    wr(body_y, p.ship_entry, static_cast<u16>(rd(body_y, p.slider) + p.ship_y));
    // subi.w #$A40 and addi.w of the ship's y on the registers
    charge(cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::move_w_rd * 2);
  }
  wr(body_x, p.ship_entry, static_cast<u16>(rd(body_x, p.ship_entry) - dy));
  charge(cost::alu_w_rd + cost::bsr);
  const u32 selector = queue_draw_entry_a(p.ship_entry);
  wr(ship_x, p.ship, rd(body_x, p.ship_entry));
  wr(ship_y, p.ship, rd(body_y, p.ship_entry));
  charge(cost::move_l_dr + cost::move_l_ra);
  // The overlay's own request takes the place that the selector holds.
  bus_write16(selector, rd(overlay_selector, slot), lane_word);
  const u16 saved = rd(slot_word_6, slot);
  wr(player_index, slot, p.index);
  charge(cost::move_w_dr * 2 + cost::move_w_rd + cost::bsr);
  draw_ship_overlay(selector, slot, p.ship);
  wr(slot_word_6, slot, saved);
  charge(cost::move_w_rd);
}

void run_moves(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(moves_ended, slot) == 0) read_move_record(slot, body);
  const u16 dx = rd(slider_step, slot);
  const u16 dy = rd(ship_step, slot);
  charge(cost::move_w_dr * 2);
  move_player(slot, Player{entry(body, 10), entry(body, 11), p1_ship, 0, 0, 0xEDC0}, dx, dy);
  move_player(slot, Player{entry(body, 12), entry(body, 13), p2_ship, 1, 0x2480, 0x1240}, dx, dy);
}

// The group's sprites, the launch or the release, and after the launch the moves.
template <int V>
void main_phase(u32 slot, u32 body) {
  const u32 e0 = entry(body, 0);
  if (odd_frame()) {
    const u16 r = rd(shadow_reference, slot);
    const u16 x = static_cast<u16>(half(static_cast<u16>(rd(body_x, e0) - r)) + r - 0x1200);
    const u16 y = static_cast<u16>(half(static_cast<u16>(rd(body_y, e0) - 0x1E00)) - 0x200);
    // the two differences halved by asr.w #1
    charge(cost::move_w_dr * 3 + cost::alu_w_rr * 4 + cost::shift_w_by(1) * 2 + cost::bsr * 2);
    emit_sprite_words(0x30, 0x58EB, x, y, 0x0908);
    emit_sprite_words(0x34, 0x58EB, x, static_cast<u16>(y + 0x2000), 0x0908);
  }
  wr(step_value_word, slot, rd(entry_word_26, e0));
  wr(step_word_30, slot, rd(entry_word_30, e0));
  charge(cost::move_w_dd * 2 + cost::bsr);
  emit_sprite(e0);
  const u32 position = rd(draw_position, e0);
  for (u32 k = 1; k <= 12; k++) {
    if (k == 11) continue;
    wr(draw_position, entry(body, k), position);
    charge(cost::move_l_rd);
  }
  if (odd_frame()) {
    const u32 e1 = entry(body, 1);
    wr(body_sprite_code, e1, static_cast<u16>(rd(body_sprite_code, e1) ^ 0x11));
    wr(body_sprite_size, e1, static_cast<u16>(rd(body_sprite_size, e1) ^ 0x306));
    wr(body_x_offset, e1, static_cast<u16>(rd(body_x_offset, e1) ^ 0x0F00));
    wr(body_y_offset, e1, static_cast<u16>(rd(body_y_offset, e1) ^ 0x0C00));
    charge(cost::alu_w_md * 4 + cost::bsr);
    emit_sprite(e1);
  }
  charge(cost::bsr * 2);
  queue_draw_entry_b(entry(body, 2));
  queue_draw_entry_b(entry(body, 3));
  // cmpi.b #$40 with the step value
  charge(cost::tst_w_d + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);
  if ((rd(launch_index, slot) & 0x8000) == 0 && rd(step_value, slot) == at_halt) {
    launch<V>(slot, body);
  } else {
    release<V>(slot);
  }
  draw_sides<V>(slot, body);
  charge(cost::bsr * 2);
  emit_sprite(entry(body, 6));
  emit_sprite(entry(body, 7));
  if (odd_frame()) {
    const u32 e8 = entry(body, 8);
    const u32 e9 = entry(body, 9);
    wr(body_sprite_code, e8, static_cast<u16>(rd(body_sprite_code, e8) ^ 4));
    wr(body_sprite_size, e8, static_cast<u16>(rd(body_sprite_size, e8) ^ 0x100));
    wr(body_x_offset, e8, static_cast<u16>(rd(body_x_offset, e8) ^ 0x3C0));
    charge(cost::alu_w_md * 3 + cost::bsr);
    queue_draw_entry_a(e8);
    wr(body_sprite_code, e9, rd(body_sprite_code, e8));
    wr(body_sprite_size, e9, rd(body_sprite_size, e8));
    wr(body_x_offset, e9, rd(body_x_offset, e8));
    charge(cost::move_w_dd * 3 + cost::bsr);
    queue_draw_entry_a(e9);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(launch_index, slot) & 0x8000) != 0) run_moves(slot, body);
  charge(cost::rts);
}

// One page of the tile list onto the text layer, 30 counts from row 0, column 2.
void draw_tile_page(u32 e0) {
  u32 list = rd(tile_list, e0);
  u32 address = vram_layer2 + 8;
  i32 counts = 30;
  charge(cost::move_l_dr + cost::lea_a + cost::moveq);
  // The dbra on the counts: it falls through once they are used up.
  const auto pass_end = [&] { return counts > 0 ? cost::dbra_loop : cost::dbra_exit; };
  while (counts > 0) {
    const u16 w = mem_read16(list);
    list += 2;
    charge(cost::move_w_ir + cost::bcc_taken);
    if (w == 0) {
      const u16 n = mem_read16(list);
      const u16 offset = mem_read16(list + 2);
      list += 4;
      counts -= static_cast<i32>(n) + 1;
      address += static_cast<u32>(signed_word(offset));
      charge(cost::move_w_ir * 2 + cost::alu_w_rr + cost::alu_l_rr + pass_end());
      continue;
    }
    const u16 rows = w == 0x718 ? 1 : 0;
    charge(cost::alu_w_mr + cost::bcc_taken + cost::moveq * 2 + cost::bsr);
    put_tile_block(u32{0xFD00} << 16 | w, 2, rows, address);
    address += 256;
    counts--;
    charge(cost::lea_d + pass_end());
  }
  wr(tile_list, e0, list);
  charge(cost::move_l_rd);
}

// The lives, the bomb stock frame and stock of a player in play.
void show_stock(u32 ship, u32 frame_place, u32 ship_task) {
  if (!in_play(ship)) return;
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block(0xC00009BC, 1, 8, frame_place);
  charge(cost::lea_a * 2 + cost::bsr);
  draw_bomb_stock(ship_task, ship);
}

template <int V>
void final_phase(u32 slot, u32 e0) {
  const u16 count = rd(final_countdown, e0);
  wr(final_countdown, e0, static_cast<u16>(count - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (count != 1) {
    draw_tile_page(e0);
    charge(cost::move_w_mr + cost::moveq + cost::bsr);
    add_to_scroll_step(0xFFC0, 8);
    charge(cost::rts);
    return;
  }
  charge(cost::bsr);
  draw_lives();
  wr(stage_start_hold, u16{0});
  wr(score_display_enabled, u16{1});
  charge(cost::clr_w_a + cost::move_w_ma);
  show_stock(p1_ship, 0x400094, task_slot_address(2));
  show_stock(p2_ship, 0x401594, task_slot_address(3));
  charge(cost::move_w_mr + cost::bsr);
  sound_request<V>(0x7B6E);
  charge(cost::bsr);
  end_object(slot);
  charge(cost::rts);
}

}  // namespace

template <int V>
void ships_sequence_init(u32 slot, u32 body) {
  u16 count = rd(object_count, slot);
  u32 source = rom_address<V>(part_records);
  u32 destination = body;
  charge(cost::moveq + cost::move_w_dr + cost::lea_a + cost::bsr);
  load_part_sprites(count, source, destination);
  // The ships' entries take their ships' attribute and code.
  for (u32 k = 11; k <= 13; k += 2) {
    const u32 ship = k == 11 ? p1_ship : p2_ship;
    if (!in_play(ship)) continue;
    wr(sprite_words, entry(body, k), rd(sprite_words, ship));
    charge(cost::move_l_dd);
  }
  wr(launch_index, slot, u16{16});
  wr(launch_frames, slot, u16{1});
  wr(launched, slot, u16{0});
  wr(move_frames, slot, u16{9});
  wr(next_move, slot, rom_address<V>(move_list));
  wr(released, slot, u16{0});
  wr(moves_ended, slot, u16{0});
  wr(slider_step, slot, u16{0});
  wr(ship_step, slot, u16{0});
  wr(shadow_ship, slot, u32{0});
  wr(shadow_reference, slot, u16{0x1400});
  charge(cost::move_w_md * 6 + cost::clr_w_d * 6);
  charge(cost::move_w_mr + cost::bsr);
  sound_request<V>(0x5654);
  charge(cost::bsr);
  place_enemy(slot, body);
  charge(cost::rts);
}
KV_US(ships_sequence_init);
KV_JP(ships_sequence_init);

template <int V>
void ships_sequence_update(u32 slot, u32 body) {
  const u32 e0 = entry(body, 0);
  const u16 step = static_cast<u16>(signed_word(rd(scroll_base_step)) >> 3);
  wr(body_y, e0, static_cast<u16>(rd(body_y, e0) - step));
  // move.w abs; asr.w #3; sub.w from the y; bsr
  charge(cost::move_w_ar + cost::shift_w_by(3) + cost::alu_w_rd + cost::bsr);
  run_motion_script(slot, e0);
  charge(cost::cmpi_w_d + cost::bcc_taken);  // cmpi.b #$60 with the direction
  if (rd(body_direction, e0) == final_step) {
    final_phase<V>(slot, e0);
    return;
  }
  main_phase<V>(slot, body);
}
KV_US(ships_sequence_update);
KV_JP(ships_sequence_update);
