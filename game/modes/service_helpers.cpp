// The service menu's printers of the settings screen and the input test's marks.
#include "game/draw/draw.h"
#include "game/modes/modes.h"

namespace {

// Below the moved stretches of the ROM: the same in both programs.
constexpr u32 setting_option_table = 0x00CD24;

}  // namespace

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
  const u16 entry = rom_read16(setting_option_table + 2u * rd(option_set_index));
  // move.w, add.w, move.w (a0,d), cmpi.w
  charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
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
    const u16 bit = rom_read16(p + 2) & 31;
    p += 4;
    charge(cost::move_w_ir * 2 + cost::btst_r + cost::bcc_taken);
    if ((value >> bit) & 1) {
      put_tile(0xC000002E, place);
      put_tile(0xC0000000, place + 0x100);
    } else {
      put_tile(0xC0000026, place);
      put_tile(0xC0000026, place + 0x100);
    }
    charge(cost::bsr * 2 + cost::dbra_loop);
  }
  charge(cost::rts);
  return p;
}
