// The vblank interrupt: shows the frame the main loop finished (sprite bank,
// scroll registers, palette rows), gathers the inputs and coins for the next
// one, and every frame ticks the sound driver, runs the attract screens'
// effects and counts the vblank.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// At least 32 words must be readable here: cycle_mode5_colours takes 14 words starting at step 0
// to 18, so the last one read is word 31.
constexpr u32 mode5_colour_run = 0x000A0C;
constexpr u32 title_wave_bytes = 0x04239E;
constexpr u32 layer1_line_scroll = 0x201002;

// Each step word is fixed point with six fraction bits. The whole part moves the position and the
// fraction stays behind for the next call. For example, 0x00D0 moves the position by 3 and leaves
// 0x10. The mask wraps positions at 512, which also makes negative steps work: 0xFFC0 adds 0x3FF,
// and 10 becomes 9.
void step_scroll() {
  for (u32 i = 0; i < 6; i++) {
    const RamWord step = scroll_steps[scroll_accumulators + i];
    const RamWord position = scroll_steps[i];
    const u16 s = rd(step);
    wr(step, static_cast<u16>(s & 0x3F));
    charge(cost::move_w_ir + cost::alu_w_ri);
    charge(cost::shift_w_by(6));  // lsr.w #6
    wr(position, static_cast<u16>((rd(position) + (s >> 6)) & 0x1FF));
    charge(cost::alu_w_ri + cost::alu_w_mr + cost::dbra(i, 6));
  }
}

// The registers get the values latched on the previous finished frame, plus the table's offsets.
// The positions that step_scroll has just computed wait in next_scroll until the next one.
void write_scroll_registers() {
  static constexpr u32 registers[6] = {0x700000, 0x700002, 0x600000, 0x600002, 0x800000, 0x800002};
  const u32 table = rd(scroll_offset_table_ptr);
  charge(cost::move_l_ar);
  for (u32 k = 0; k < 6; k++) {
    const u16 value = static_cast<u16>(rd(next_scroll[k]) + mem_read16(table + 2 * k));
    bus_write16(registers[k], value, lane_word);
    charge(cost::move_w_ar + cost::alu_w_ir + cost::move_w_ra);
  }
  // This must follow the register writes, or the latched values would be lost. It replaces whole
  // words, so flag bits set in next_scroll have to be set again afterwards.
  for (u32 k = 0; k < 6; k++) wr(next_scroll[k], rd(scroll_steps[k]));
  charge(cost::move_w_ir * 6);
}

// Copies the marked palette rows of the image into palette RAM and clears the marks.
void upload_palette_rows() {
  // Bit b of mask k marks row 32 * k + b, and a row is 16 words. For example, bit 2 of mask 1
  // copies 32 bytes at offset 0x440.
  for (u32 k = 0; k < 4; k++) {
    const RamLong mask = palette_dirty_mask[k];
    const u32 bits = rd(mask);
    charge(cost::move_l_ar);
    if (bits == 0) {
      charge(cost::bcc_taken);
      continue;
    }
    charge(cost::bcc_not_taken);
    for (int b = 31; b >= 0; b--) {
      charge(cost::btst_rr);  // btst d1,d0: the bit number counts down in a register
      if ((bits >> b & 1) == 0) {
        charge(cost::bcc_taken);
        continue;
      }
      charge(cost::bcc_not_taken);
      const u32 offset = 0x400 * k + 0x20 * static_cast<u32>(b);
      for (u32 w = 0; w < 16; w++) {
        bus_write16(0xA08000 + offset + 2 * w, ram_read16(palette_image.at(offset + 2 * w)), lane_word);
      }
      charge(cost::move_w_ii * 16);  // move.w (a0)+,(a1)+
    }
    wr(mask, u32{0});
    charge(cost::clr_l_a);
  }
}

void read_inputs() {
  wr(game_options_copy, rd(game_options));
  charge(cost::move_w_ma);
  // Taken before the new levels overwrite debug_flags, because the edge test below compares the
  // two.
  const u8 old = rd(debug_flags);
  charge(cost::move_w_ar);
  const u16 p1 = static_cast<u16>(~bus_read16(in0_port, lane_word));
  wr(p1_inputs, p1);
  charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_ra);
  const u16 p2 = static_cast<u16>(~bus_read16(in1_port, lane_word));
  wr(p2_inputs, p2);
  charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_ra);

  // Bits 7 to 9 of player 1 land in bits 0 to 2, those of player 2 in bits 3 to 5. With p1 =
  // 0x0100 and p2 = 0x0080 the result is 0x0A.
  const u8 levels = static_cast<u8>((p1 >> 7 & 7) | (p2 >> 7 & 7) << 3);
  // lsr.w #7 of each port word, lsl.w #3 of player 2's bits
  charge(cost::shift_w_by(7) * 2 + cost::shift_w_by(3));
  wr(switch_edges, u8{0});
  charge(cost::clr_w_a);
  wr(debug_flags, levels);
  charge(cost::move_w_ra);
  // Bits 1 and 4 come out set when the level drops from 1 to 0, bit 5 when it rises from 0 to 1.
  // Bits 0, 2 and 3 simply pass the current level. For example, old 0x02 with levels 0x00 gives
  // 0xEF & 0x12 = 0x02.
  wr(switch_edges, static_cast<u8>(((old ^ 0xED) | 0xCD) & (levels ^ 0x12)));
  charge(cost::alu_w_rr, 3);
  charge(cost::move_w_ra);
  wr(difficulty, rd(difficulty_setting));
  charge(cost::move_w_ma);
  wr(debug_flags, static_cast<u8>(rd(debug_flags) & ~debug_mode_on));
  charge(cost::alu_w_ra);

  // The service input, active low: bit 9 of in0, or else bit 11 of a full read.
  const u8 high = bus_read8(in0_port);
  charge(cost::btst_a);
  bool held = (high & 0x02) == 0;
  if (!held) {
    charge(cost::bcc_not_taken);
    held = (bus_read16(in0_port, lane_word) & 0x0800) == 0;
    charge(cost::move_w_ar + cost::btst_mr);  // btst #11
  }
  if (held) {
    charge(cost::bcc_taken);
    const u16 count = rd(service_hold_count);
    charge(cost::alu_w_mr);
    // The count stops at 120 however long the input is held, and letting go restarts it from zero.
    // It advances per finished frame, not per vblank.
    if (count < 120) {
      wr(service_hold_count, static_cast<u16>(count + 1));
      charge(cost::addq_w_a);
    }
  } else {
    wr(service_hold_count, u16{0});
    charge(cost::clr_w_a);
  }
}

}  // namespace

template <int V>
void vblank_interrupt() {
  wr(vblank_flag, static_cast<u16>(rd(vblank_flag) | 0xFF00));
  charge(cost::alu_w_ra);
  kick_watchdog();

  // Testing and clearing the bit together uses each finished frame once. When the main loop is
  // late, the bank, scroll, palette and inputs all stay as they were, and coins are not counted.
  const u8 ready = rd(low_byte(frame_ready));
  wr(low_byte(frame_ready), static_cast<u8>(ready & ~1));
  charge(cost::bset_a);
  if ((ready & 1) != 0) {
    charge(cost::bcc_not_taken);
    flip_sprite_bank();
    step_scroll();
    write_scroll_registers();
    upload_palette_rows();
    read_inputs();
    if (rd(coin_handling_off) == 0 && (rd(game_mode_flags) & frame_end_requests_off) == 0) {
      charge(cost::tst_w_a + cost::btst_a);
      count_coins<V>();
    } else {
      charge(cost::tst_w_a + cost::bcc_taken);
    }
  } else {
    charge(cost::bcc_taken);
  }

  sound_driver_tick<V>();
  const u16 mode = rd(game_mode);
  charge(cost::alu_w_mr);
  if (mode == 5) cycle_mode5_colours();
  charge(cost::alu_w_mr * 2);
  if ((mode == 1 || mode == 4) && (rd(title_glow_pending) & 0x8000) != 0) {
    charge(cost::btst_a);
    title_wave_effect<V>();
  }

  bus_read16(0x900004, lane_word);
  charge(cost::move_w_ar);
  write_register(0x900004, 0x01F0);
  wr(vblank_spare, u16{0});
  wr(vblank_count, static_cast<u16>(rd(vblank_count) + 1));
  const u16 r = rd(random_state);
  // Only the low byte counts, without a carry into the high byte: 0x12FF becomes 0x1200.
  wr(random_state, static_cast<u16>((r & 0xFF00) | ((r + 1) & 0xFF)));
  charge(cost::dbra_exit + cost::clr_w_a + cost::addq_w_a * 2);
  m68k_restore_sr();
  charge(cost::rte);
}
KV_US(vblank_interrupt);
KV_JP(vblank_interrupt);

void unused_interrupt_loop() {
  for (;;) charge(cost::bra);
}

void cycle_mode5_colours() {
  const u16 s = rd(mode5_colour_step);
  charge(cost::move_w_ar);
  wr(mode5_colour_step, static_cast<u16>(s + 1 == 19 ? 0 : s + 1));
  charge(cost::addq_w_a);
  charge(cost::alu_w_mr);
  // These writes go straight to palette RAM, entries 1 to 15 of one row. Running after
  // upload_palette_rows, they override that row if it was uploaded in the same vblank.
  bus_write16(0xA08842, 0, lane_word);
  charge(cost::clr_w_a);
  const u32 from = mode5_colour_run + 2u * s;
  for (u32 k = 0; k < 14; k++) bus_write16(0xA08844 + 2 * k, rom_read16(from + 2 * k), lane_word);
  charge(cost::move_w_ir * 14 + cost::rts);
}

template <int V>
void title_wave_effect() {
  const RamByte line_scroll_on = high_byte(next_scroll[3]);  // bit 14 of the word for 0x600002
  // Set on every call, because write_scroll_registers overwrites the word with a plain position
  // after each use.
  wr(line_scroll_on, static_cast<u8>(rd(line_scroll_on) | 0x40));
  charge(cost::bset_a + cost::alu_w_mr);
  if ((rd(frame_count) & 3) == 0) {
    fill_title_wave_line_scroll<V>(static_cast<u16>(rd(next_scroll[1]) & 0x8000));
    wr(title_wave_phase, static_cast<u16>((rd(title_wave_phase) + 1) & 0xFF));
    charge(cost::addq_w_a + cost::alu_w_ra);
  }
  charge(cost::rts);
}
KV_US(title_wave_effect);
KV_JP(title_wave_effect);

template <int V>
void fill_title_wave_line_scroll(u16 d0) {
  // A fresh ramp is laid first, since the passes below add to what they read back; without it the
  // wave would pile up from call to call.
  for (u32 n = 0; n < 256; n++) {
    bus_write16(layer1_line_scroll + 4 * n, static_cast<u16>(d0 + n), lane_word);
    charge(cost::move_w_rd + cost::dbra(n, 256));
  }
  u32 h = (rd(title_wave_phase) & 0xFFu) * 4;
  charge(cost::shift_w_by(2));  // lsl.w #2
  constexpr u32 wave = rom_address<V>(title_wave_bytes);
  for (u32 pass = 0; pass < 4; pass++) {
    charge(cost::moveq);  // the inner count, 63
    for (u32 k = 0; k < 64; k++) {
      const u8 b = rom_read8(wave + k);
      const u16 w = bus_read16(layer1_line_scroll + h, lane_word);
      // The sum wraps within the low byte and bit 15 is kept: 0x80F0 plus 0x20 gives 0x8010.
      bus_write16(layer1_line_scroll + h, static_cast<u16>(((w + b) & 0xFF) | (w & 0x8000)), lane_word);
      // The wave walks backwards from the phase entry, wrapping within the 256 lines.
      h = (h - 4) & 0x3FC;
      // two move.w; add.b, and.w, or.w; subq with the mask; dbra
      charge(cost::move_w_ir * 2 + cost::alu_w_rr * 3 + cost::alu_w_mr + cost::dbra(k, 64));
    }
    charge(cost::dbra(pass, 4));
  }
  charge(cost::rts);
}
KV_US(fill_title_wave_line_scroll);
KV_JP(fill_title_wave_line_scroll);
