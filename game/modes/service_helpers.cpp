// The service menu's shared routines: the release latch of the service input,
// the three items, the settings screen's printers, the input test's marks and
// the sound test's hexadecimal and caption printers.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// Below the moved stretches of the ROM: the same in both programs.
constexpr u32 setting_option_table = 0x00CD24;

constexpr u16 test_digit_attribute = 0x4000;

// One digit of the test screens: the attribute word, then the tile code.
void put_test_digit(u32 nibble, u32 a1) {
  const u16 tile = static_cast<u16>(nibble + (nibble < 10 ? 0x10 : 0x17));
  charge(cost::alu_w_rr * 2 + cost::bcc_taken);
  bus_write16(a1, test_digit_attribute, lane_word);
  charge(cost::move_w_ri);
  bus_write16(a1 + 2, tile, lane_word);
  charge(cost::move_w_rd + cost::lea_d);
}

}  // namespace

bool service_switch_held() {
  // btst #1 of in0's even byte: bit 9 of the word, the service input (active low).
  const u8 high = static_cast<u8>(bus_read16(in0_port, lane_even) >> 8);
  charge(cost::btst_a + cost::bcc_taken);
  if ((high & 0x02) != 0) {
    // Released; the whole word's bit 11 must read 1 as well.
    const u16 port = bus_read16(in0_port, lane_word);
    charge(cost::move_w_ar + cost::btst_mr + cost::bcc_taken);
    if ((port & 0x0800) != 0) {
      wr(service_latch, static_cast<u16>(rd(service_latch) | 0xFF00));
      charge(cost::alu_w_ra);
    }
  }
  charge(cost::tst_w_a + cost::rts);
  return rd(service_latch) == 0;
}

// Each item jumps into its screen, which ends in a restart of the program.
template <int V>
void select_input_test() {
  m68k_jump(&input_test_screen<V>);
}
KV_US(select_input_test);
KV_JP(select_input_test);
template <int V>
void select_settings_screen() {
  m68k_jump(&settings_screen<V>);
}
KV_US(select_settings_screen);
KV_JP(select_settings_screen);
template <int V>
void select_sound_test() {
  m68k_jump(&sound_test_screen<V>);
}
KV_US(select_sound_test);
KV_JP(select_sound_test);

u32 print_setting_choice2(u32 id, u32 value) {
  charge(cost::alu_w_rr * 2 + cost::bsr);
  print_message((id + (value & 1)) & 0xFF);
  charge(cost::addq_w_r + cost::rts);
  return id + 2;
}

u32 print_setting_choice4(u32 id, u32 value) {
  charge(cost::alu_w_rr * 2 + cost::bsr);
  print_message((id + (value & 3)) & 0xFF);
  charge(cost::addq_w_r + cost::rts);
  return id + 4;
}

u32 test_menu_print_option(u32 id, u32 value) {
  // The entry's two bytes as one word: {0x00, 0x10} and nothing else picks the second set.
  const u16 entry = rom_read16(setting_option_table + 2u * rd(option_set_index));
  // move.w, add.w, move.w (a0,d), cmpi.w
  charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_xr + cost::alu_w_mr + cost::bcc_taken);
  const u32 first = entry == 0x0010 ? id + 4 : id;
  charge(cost::alu_w_rr * 2 + cost::bsr);
  print_message((first + (value & 3)) & 0xFF);
  charge(cost::addq_w_r + cost::rts);
  return id + 8;
}

u32 draw_input_test_marks(u16 count, u32 value, u32 table) {
  u32 p = table;
  for (u32 k = 0; k <= count; k++) {
    const u32 place = text_layer + signed_word(rom_read16(p));
    const u16 bit = rom_read16(p + 2) & 31;  // btst on a data register: modulo 32
    p += 4;
    charge(cost::move_w_ir * 2 + cost::btst_rr + cost::bcc_taken);
    if ((value >> bit) & 1) {
      put_tile(0xC000002E, place);
      put_tile(0xC0000000, place + 0x100);
    } else {
      put_tile(0xC0000026, place);
      put_tile(0xC0000026, place + 0x100);
    }
    charge(cost::bsr * 2 + cost::dbra(k, count + 1u));
  }
  charge(cost::rts);
  return p;
}

void test_menu_print_hex_word(u16 value, u32 a1) {
  charge(cost::moveq);  // the digits' count
  for (u32 k = 0; k < 4; k++) {
    // rol.w #4 brings the next digit down, top first; move.w d0,d1; and.w
    charge(cost::shift_w_by(4) + cost::move_rr + cost::alu_w_rr);
    put_test_digit((value >> (12 - 4 * k)) & 0xF, a1 + 0x100 * k);
    charge(cost::dbra(k, 4));
  }
  charge(cost::rts);
}

void test_menu_print_hex_byte(u16 value, u32 a1) {
  // move.w d0,d1; lsr.w #4,d1; and.w
  charge(cost::move_rr + cost::shift_w_by(4) + cost::alu_w_rr);
  put_test_digit((value >> 4) & 0xF, a1);
  charge(cost::alu_w_rr);
  put_test_digit(value & 0xF, a1 + 0x100);
  charge(cost::rts);
}

void print_ascii_text(u32 attribute, u32 a1, u32 text) {
  for (;;) {
    const u8 c = mem_read8(text++);
    // move.b (a0)+; beq out of the loop, taken only at the end
    charge(cost::move_w_ir + (c == 0 ? cost::bcc_taken : cost::bcc_not_taken));
    if (c == 0) break;
    charge(cost::alu_w_rr + cost::bcc_taken);
    if (c != 0x20) {
      bus_write16(a1, static_cast<u16>(attribute >> 16), lane_word);
      bus_write16(a1 + 2, static_cast<u16>(c - 0x20), lane_word);
      charge(cost::move_w_ri + cost::alu_w_rr + cost::move_w_rd);
    }
    a1 += 0x100;
    charge(cost::lea_d + cost::bra);
  }
  charge(cost::rts);
}
