// The loop-end and final sequences on the stage change screen: a step table of
// counter values for the pictures, sounds and fades, a typewriter of prepared
// text lines and, in the final sequence, the scrolling text pages and the
// closing scene. Every bit of their state lies in the caller's slot.
#include "game/draw/draw.h"
#include "game/stage_flow/sequence_steps.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"


namespace {

constexpr u32 picture_fade_ranges = 0x3E184;
constexpr u32 fade_0c_table = 0x3E1B2;
constexpr u32 loop_end_fade_table = 0x3E198;
constexpr u32 page_fade_table = 0x3E1C2;
constexpr u32 ending_text_list = 0x3E1CC;
constexpr u32 ending_page_lines = 0x3E240;
constexpr u16 text_layer_step = 8;  // byte offset of layer 2's scroll step

constexpr u16 text_attribute = 0xC400;
constexpr u8 page_turn = 0x80;
constexpr u16 text_pages_on = 2;

// A word of a table by a 16-bit index; the tables are read in the program ROM
// wherever the index leads, also past their ends.
u16 table_word(u32 table, u16 index) {
  return rom_read16(table + signed_word(static_cast<u16>(index * 2)));
}

// The step part: the step at the slot's index runs when its counter value has
// come; at most one a call. Gives the step that ran, or -1.
template <int V>
int due_step(u32 slot, u32 steps) {
  const u16 s = rd(sequence_step, slot);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::alu_w_dr + cost::bcc_taken);
  if (table_word(rom_address<V>(steps), s) != rd(sequence_counter, slot)) return -1;
  wr(sequence_step, slot, static_cast<u16>(s + 1));
  // addq.w #1,d16(a0)
  charge(cost::addq_w_d);
  return s;
}

// The first tile of the loop-end's step-5 block.
template <int V>
constexpr u16 step5_block_code = V == version_us ? 0x0076 : 0x1E8A;

// The gold block of the loop-end's steps 5 and 7 with its fade in.
template <int V>
void loop_end_block(u16 first_code) {
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr * 2);
  put_tile_block(u32{0xC000} << 16 | first_code, 3, 23, 0x400370);
  start_palette_fade_in(rom_address<V>(loop_end_fade_table));
}

template <int V>
void fade_out_step() {
  charge(cost::lea_a + cost::bsr);
  start_palette_fade_out(rom_address<V>(stage_range_table));
}

template <int V>
void fade_0c_step() {
  charge(cost::lea_a + cost::bsr);
  start_palette_fade_0c(rom_address<V>(fade_0c_table));
}

// One text of the ending's list: 2 x 2-tile characters two rows apart, 0x40 a
// gap of one row, 0x5B the end.
void print_text(u16 attribute, u8 row, u16 column, u32 text) {
  u32 address = vram_layer2 + 256 * u32{row} + static_cast<u16>(column << 2);
  // move.w; lsl.w #8 of the row and lsl.w #2 of the column; lea
  charge(cost::move_rr + cost::shift_w_by(8) + cost::shift_w_by(2) + cost::lea_a);
  for (;;) {
    const u8 b = mem_read8(text++);
    charge(cost::move_w_ir + cost::alu_w_rr * 2 + cost::bcc_taken * 2);
    if (b == 0x5B) break;
    if (b == 0x40) {
      address += 256;
      charge(cost::lea_d + cost::bra);
      continue;
    }
    // lsl.w #2 of the byte; add.w; moveq x2; bsr
    charge(cost::shift_w_by(2) + cost::alu_w_rr + cost::moveq * 2 + cost::bsr);
    put_tile_block(u32{attribute} << 16 | static_cast<u16>(4 * b + 0x92), 1, 1, address);
    address += 512;
    charge(cost::lea_d + cost::bra);
  }
  charge(cost::rts);
}

}  // namespace

template <int V>
void draw_sequence_picture(u16 first_code) {
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr * 2);
  put_tile_block(u32{0xF100} << 16 | first_code, 13, 21, 0x400484);
  start_palette_fade_04(rom_address<V>(picture_fade_ranges));
}
KV_US(draw_sequence_picture);
KV_JP(draw_sequence_picture);

void print_stage_change_text(u8 row, u16 column, u32 text) { print_text(0x4000, row, column, text); }
void print_stage_change_text_alt(u8 row, u16 column, u32 text) {
  print_text(0x4100, row, column, text);
}

template <int V>
void run_loop_end_steps(u32 slot) {
  switch (due_step<V>(slot, loop_end_tables<V>.steps) & 15) {
    case 0:
      draw_sequence_picture<V>(0x0EAC);
      break;
    case 1:
      charge(cost::move_w_mr + cost::bsr);
      sound_request<V>(0x800D);
      break;
    case 2:
      fade_0c_step<V>();
      break;
    case 3:
      draw_sequence_picture<V>(0x0FE0);
      break;
    case 4:
      fade_out_step<V>();
      break;
    case 5:
      loop_end_block<V>(step5_block_code<V>);
      break;
    case 6:
    case 8:
      charge(cost::lea_a + cost::bsr);
      start_palette_fade(rom_address<V>(loop_end_fade_table));
      break;
    case 7:
      loop_end_block<V>(0x1EEA);
      break;
    default:  // steps 9 to 15 and no step
      break;
  }
}
KV_US(run_loop_end_steps);
KV_JP(run_loop_end_steps);

template <int V>
void run_closing_steps(u32 slot) {
  const int s = due_step<V>(slot, closing_tables<V>.steps);
  if (s < 0) return;
  switch (s & 7) {
    case 0:
      draw_sequence_picture<V>(0x1114);
      charge(cost::move_w_mr + cost::bsr);
      sound_request<V>(0x800B);
      break;
    case 1:
    case 3:
      fade_0c_step<V>();
      break;
    case 2:
      draw_sequence_picture<V>(0x1248);
      break;
    case 4:
      draw_sequence_picture<V>(0x137C);
      break;
    case 6:
      charge(cost::bsr * 3 + cost::move_w_md + cost::move_l_md);
      clear_text_layer();
      clear_scroll_values();
      add_to_scroll_step(0x780, text_layer_step);
      wr(sequence_pages_on, slot, text_pages_on);
      wr(sequence_text, slot, rom_address<V>(ending_text_list));
      break;
    default:  // 5 and 7
      fade_out_step<V>();
      break;
  }
}
KV_US(run_closing_steps);
KV_JP(run_closing_steps);

bool closing_pages_on(u32 slot) {
  charge(cost::alu_w_dr + cost::bcc_taken);
  return rd(sequence_pages_on, slot) == text_pages_on;
}

// The text pages: each 143 frames in three phases, eight of them, then the
// closing scene on every call.
template <int V>
Flags run_text_pages(u32 slot) {
  const u16 left = static_cast<u16>(rd(sequence_phase_frames, slot) - 1);
  wr(sequence_phase_frames, slot, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((left & 0x8000) != 0) {
    wr(sequence_page_turn, slot, static_cast<u8>(rd(sequence_page_turn, slot) | page_turn));
    u16 phase = static_cast<u16>(rd(sequence_phase, slot) + 1);
    // bset #7,d16(a0); addq.w #1,d16(a0); the phase's compare
    charge(cost::bset_d + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
    if (phase == 4) {
      phase = 1;
      wr(sequence_page, slot, static_cast<u16>(rd(sequence_page, slot) + 1));
      // move.w #1 and addq.w #1 to d16(a0)
      charge(cost::move_w_md + cost::addq_w_d);
    }
    wr(sequence_phase, slot, phase);
  }
  const u8 turned = rd(sequence_page_turn, slot) & page_turn;
  wr(sequence_page_turn, slot, static_cast<u8>(rd(sequence_page_turn, slot) & ~page_turn));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::bcc_taken + cost::bset_d);
  if (static_cast<i8>(rd(sequence_page_low, slot) - 8) >= 0) {
    wr(sequence_phase_frames, slot, u16{0xFFFF});
    wr(sequence_phase, slot, u16{2});
    charge(cost::move_w_md * 2 + cost::bsr + cost::rts);
    return run_ending_scene<V>().flags;
  }
  const u16 phase = rd(sequence_phase, slot) & 3;
  charge(cost::move_w_dr + cost::alu_w_rr + cost::bcc_taken * 2);
  if (phase <= 1) {
    if (turned != 0) {
      clear_text_layer();
      clear_scroll_values();
      wr(sequence_phase_frames, slot, u16{25});
      add_to_scroll_step(0x640, text_layer_step);
      const u16 n = rom_read16(rom_address<V>(ending_page_lines) + signed_word(static_cast<u16>(rd(sequence_page, slot) * 2)));
      u16 column = static_cast<u16>(2 * n + 21);
      u32 list = rd(sequence_text, slot);
      charge(cost::bsr * 3 + cost::move_w_md + cost::move_w_dr * 2 + cost::alu_w_rr * 2);
      print_stage_change_text(2, column, mem_read32(list));
      list += 4;
      for (u16 line = 0; line < n; line++) {
        column = static_cast<u16>(column - 4);
        charge(cost::move_l_ir + cost::alu_w_rr + cost::moveq + cost::bsr + cost::dbra(line, n));
        print_stage_change_text_alt(6, column, mem_read32(list));
        list += 4;
      }
      wr(sequence_column, slot, column);
      wr(sequence_text, slot, list);
      charge(cost::move_w_rd + cost::move_l_rd + cost::lea_a + cost::bsr);
      start_palette_fade_in(rom_address<V>(page_fade_table));
    }
    charge(cost::bsr);
    add_to_scroll_step(0xFFC0, text_layer_step);
  } else if (phase == 2) {
    if (turned != 0) {
      wr(sequence_phase_frames, slot, u16{70});
      charge(cost::move_w_md);
    }
  } else {
    if (turned != 0) {
      wr(sequence_phase_frames, slot, u16{45});
      charge(cost::move_w_md + cost::lea_a + cost::bsr);
      start_palette_fade(rom_address<V>(page_fade_table));
    }
    charge(cost::bsr);
    add_to_scroll_step(0xFFC0, text_layer_step);
  }
  charge(cost::rts);
  return {};
}

KV_US(run_text_pages);
KV_JP(run_text_pages);

template <int V>
TextTurn typewriter_turn(u32 slot, const SequenceTables& t) {
  TextTurn turn{};
  const u16 wait = static_cast<u16>(rd(sequence_wait, slot) - 1);
  wr(sequence_wait, slot, wait);
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((wait & 0x8000) == 0) return turn;
  const u16 i = rd(sequence_line, slot);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::bcc_taken);
  if (i == t.last_line) return turn;
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(sequence_page_lines, slot) == rd(sequence_lines_done, slot)) {
    charge(cost::bsr);
    draw_stripe_band();
    wr(sequence_page_lines, slot, table_word(rom_address<V>(t.page_sizes), i));
    wr(sequence_lines_done, slot, u16{0});
    charge(cost::move_w_rd + cost::clr_w_d);
  }
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(sequence_line_length, slot) == rd(sequence_chars, slot)) {
    turn.new_line = true;
    turn.count_word = table_word(rom_address<V>(t.line_lengths), i);
    wr(sequence_code, slot, static_cast<u16>(t.first_code + 0x30 * i));
    wr(sequence_line_pause, slot, table_word(rom_address<V>(t.line_pauses), i));
    wr(sequence_line_length, slot, static_cast<u16>(turn.count_word & t.length_mask));
    wr(sequence_chars, slot, u16{0});
    charge(cost::mulu + cost::move_w_rd * 3 + cost::clr_w_d);
  }
  turn.due = true;
  return turn;
}
KV_US(typewriter_turn);
KV_JP(typewriter_turn);

void typewriter_character_done(u32 slot, u16 wait) {
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(sequence_line_length, slot) == rd(sequence_chars, slot)) {
    wr(sequence_wait, slot, rd(sequence_line_pause, slot));
    wr(sequence_lines_done, slot, static_cast<u16>(rd(sequence_lines_done, slot) + 1));
    wr(sequence_line, slot, static_cast<u16>(rd(sequence_line, slot) + 1));
    // the pause copied d16 to d16; addq.w #1,d16(a0) x2
    charge(cost::move_w_dd + cost::addq_w_d * 2 + cost::rts);
  } else {
    wr(sequence_wait, slot, wait);
    charge((wait == 0 ? cost::clr_w_d : cost::move_w_md) + cost::rts);
  }
}

namespace {

// The US typewriter: a character of two tiles side by side a frame.
void type_us(u32 slot, const SequenceTables& t) {
  if (!typewriter_turn<version_us>(slot, t).due) return;
  const u16 c = rd(sequence_code, slot);
  wr(sequence_code, slot, static_cast<u16>(c + 2));
  const u16 k = static_cast<u16>(rd(sequence_chars, slot) + 1);
  wr(sequence_chars, slot, k);
  const u16 d = rd(sequence_lines_done, slot);
  const u32 column = static_cast<u8>(0x11 - 3 * d);
  const u32 address = vram_layer2 + 256 * (k + 2u) + 4 * column;
  // the two addq to d16(a0) are the code's and the count's
  charge(cost::move_w_dr * 3 + cost::addq_w_d * 2 + cost::mulu + cost::alu_w_rr * 4 + cost::bsr);
  put_tile_block(u32{text_attribute} << 16 | c, 1, 0, address);
  typewriter_character_done(slot, 0);
}

}  // namespace

template <int V>
void run_loop_end_sequence(u32 slot) {
  run_loop_end_steps<V>(slot);
  type_us(slot, loop_end_tables<V>);
}
KV_US(run_loop_end_sequence);

template <int V>
Flags run_stage_change_sequence(u32 slot) {
  run_closing_steps<V>(slot);
  if (closing_pages_on(slot)) return run_text_pages<V>(slot);
  type_us(slot, closing_tables<V>);
  return {};
}
KV_US(run_stage_change_sequence);
