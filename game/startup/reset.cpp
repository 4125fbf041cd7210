// The game's reset: RAM and ROM checks, video set-up, the settings from the
// EEPROM, the coin tables and the boot screen, then the main loop. Also the
// small set-up and screen helpers that the rest of the game calls.
#include "game/draw/draw.h"
#include "game/startup/startup.h"

namespace {

// These five addresses are not used raw: each passes through rom_address<V>, which gives the place
// for the program being run.
constexpr u32 rom_sum_address = 0x034256;
constexpr u32 layer_offsets_normal = 0x03464A;
constexpr u32 layer_offsets_flipped = 0x03465A;
constexpr u32 coin_a_table = 0x00CD44;
constexpr u32 coin_b_table = 0x00CD64;
// The boot screen's last fixed line: a message of the message table, one a program.
template <int V>
constexpr u32 boot_last_line = V == version_us ? 16 : 17;

// One tall character: code 2c + 0x1DA at the address, 2c + 0x1DB in the cell
// before it in the same row.
void put_tall_char(u16 attribute, u8 c, u32 address) {
  // For c = 0x41 the two tile codes are 0x25C and 0x25D.
  const u16 code = static_cast<u16>(2 * c);
  charge(cost::alu_w_rr);
  put_tile(u32{attribute} << 16 | static_cast<u16>(code + 0x1DA), address);
  // Only the low byte moves back, so 0x404700 leads to 0x4047FC and not to 0x4046FC in the row
  // before.
  const u32 before = (address & ~0xFFu) | ((address - 4) & 0xFF);
  charge(cost::alu_w_mr * 2);
  put_tile(u32{attribute} << 16 | static_cast<u16>(code + 0x1DB), before);
}

// The ROM sum of every byte but the stored sum word itself.
template <int V>
u16 rom_sum() {
  constexpr u32 skipped = rom_address<V>(rom_sum_address);
  // The sum wraps at 16 bits, the width of the stored word it is compared with.
  u16 sum = 0;
  constexpr u32 bytes = 0x80000;
  for (u32 a = 0; a < bytes; a++) {
    kick_watchdog();
    charge(cost::cmp_l_rr);  // cmpa.l with the sum word's address
    // Both bytes of the stored word are left out, so the stored value cannot influence its own
    // check.
    if (a == skipped || a == skipped + 1) {
      charge(cost::bcc_taken);
      continue;
    }
    sum = static_cast<u16>(sum + bus_read8(a));
    // two bne not taken; move.b (a0),d1; add.w d1,d0; dbra
    charge(cost::bcc_not_taken * 2 + cost::move_w_ir + cost::alu_w_rr + cost::dbra(a, bytes));
  }
  return sum;
}

// The work-RAM clear and check: one pass a long.
constexpr u32 work_ram_longs = work_ram_area.bytes / 4;
// Turns an address back into the pass number that cost::dbra takes beside the pass count: the
// first long is 0, the next 1.
constexpr u32 work_ram_long(u32 address) { return (address - work_ram_area.address) / 4; }

// Holds an error message on the screen for 113 vertical blanks before reset_handler starts over.
template <int V>
void wait_frames_of_error() {
  for (u32 k = 0; k < 113; k++) {
    wait_for_vblank<V>();
    charge(cost::dbra(k, 113));
  }
}

}  // namespace

// Repeats the whole set-up until both the ROM and the RAM check pass, then leaves by a jump to
// main_loop and does not return. Besides the first start, reset_sequence also jumps here, so
// nothing may be assumed about the contents of work RAM.
template <int V>
void reset_handler() {
  for (;;) {
    // Masks interrupts during the clear and the checks. A retry needs this again, because
    // wait_for_vblank leaves the status register at 0x2000.
    set_sr(0x2700);
    // A pure delay of 400 x 100 inner passes; it only spends cycles.
    for (u32 outer = 0; outer < 400; outer++) {
      for (u32 inner = 0; inner < 100; inner++) charge(cost::dbra(inner, 100));
      charge(cost::moveq);
      charge(cost::dbra(outer, 400));
    }
    for (u32 k = 0; k < 3; k++) {
      write_register(0x900020, 0x0000);
      write_register(0x90007A, 0x0069);
    }
    kick_watchdog();

    // The two check results tested further down are not zeroed anywhere else here, so each attempt
    // relies on this clear to forget an earlier failure.
    for (u32 a = work_ram_area.address; a < work_ram_area.end(); a += 4) {
      kick_watchdog();
      bus_write32(a, 0);
      charge(cost::move_l_ri);
      charge(cost::dbra(work_ram_long(a), work_ram_longs));
    }
    // Stops at the first long that does not read back as 0 and keeps its address; the report waits
    // until the video is set up.
    for (u32 a = work_ram_area.address; a < work_ram_area.end(); a += 4) {
      kick_watchdog();
      const u32 v = bus_read32(a);
      charge(cost::move_l_ir);
      if (v != 0) {
        wr(ram_check_address, a);
        charge(cost::bcc_taken + cost::move_l_ra);
        break;
      }
      charge(cost::bcc_not_taken + cost::dbra(work_ram_long(a), work_ram_longs));
    }

    // Four banks of 0x4000 bytes each, the last one at 0x50C000.
    for (u32 bank = 0x500000; bank <= 0x50C000; bank += 0x4000) clear_sprite_bank(bank);
    clear_layer_maps();
    // Must come before the next two calls, which both read the screen_not_flipped value it sets.
    load_settings<V>();
    init_layer_control<V>();
    init_video_registers();
    // With both pointers at the bank's start the sprite list is empty. They must be set before the
    // first wait_for_vblank, whose close_sprite_list fills from the write pointer up to the end of
    // the bank.
    wr(sprite_bank_start, u32{0x504000});
    wr(sprite_write_pointer, u32{0x504000});
    charge(cost::move_l_ma * 2);  // two move.l #,abs

    const u16 sum = rom_sum<V>();
    charge(cost::alu_w_ar);
    if (sum != program_tables<V>().rom_034256.word(0)) {
      wr(rom_check_failed, u16{1});
      charge(cost::move_w_ma);
    }
    charge(cost::tst_w_a);
    // A ROM failure restarts the loop before the RAM result is looked at, so only the ROM message
    // appears when both fail.
    if (rd(rom_check_failed) != 0) {
      print_message(134);
      wait_frames_of_error<V>();
      continue;
    }
    charge(cost::tst_w_a);
    if (rd(ram_check_address) != 0) {
      print_message(127);
      print_hex_long<V>(0x404788, rd(ram_check_address));
      wait_frames_of_error<V>();
      continue;
    }
    break;
  }

  // Interrupts stay masked while the control registers are written, and are let in again by the
  // 0x2000 below.
  set_sr(0x2700);
  wr(control_port_copy, u16{0xCF00});
  charge(cost::move_w_ma);
  write_register(control_port, 0xCF00);
  bus_read16(0x900004, lane_word);
  charge(cost::move_w_ar);
  write_register(0x900004, 0x01F0);
  bus_read16(0x900006, lane_word);
  charge(cost::move_w_ar);
  write_register(0x900006, 0x0000);
  set_sr(0x2000);

  clear_screen();
  load_base_palettes();
  reset_sound_requests();
  // Needs the options from load_settings, and replaces the 0xCF00 just put in the control port
  // with 0xC000.
  init_coin_slots<V>();

  for (u32 id = 0; id <= 10; id++) print_message_tall_boot(id);
  print_message_tall_boot(boot_last_line<V>);
  print_boot_notice();

  // Shows the boot screen for at most 601 vertical blanks.
  for (u32 pass = 0; pass < 601; pass++) {
    wait_for_vblank<V>();
    const u8 pressed = static_cast<u8>(rd(switch_edges) | rd(low_byte(p1_inputs)) | rd(low_byte(p2_inputs)));
    charge(cost::move_w_ar * 3);
    // Bit 7 is ignored: a merged value of 0x80 keeps waiting, while 0x81 ends the wait.
    if ((pressed & 0x7F) != 0) {
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::bcc_not_taken + cost::dbra(pass, 601));
  }
  m68k_jump(&main_loop<V>);
}
KV_US(reset_handler);
KV_JP(reset_handler);

// Depends on screen_not_flipped, so load_settings has to run first; the flip state alone decides
// the values of the first two video registers.
void init_video_registers() {
  const bool not_flipped = rd(screen_not_flipped) != 0;
  charge(cost::tst_w_a);
  write_register(watchdog_register, 0x0000);
  write_register(0x900000, not_flipped ? 0x0185 : 0x81BD);
  write_register(0x900002, not_flipped ? 0x0001 : 0x80F0);
  for (u32 a = 0x900004; a <= 0x900008; a += 2) write_register(a, 0);
  write_register(0x90000A, 0x0F00);
  for (u32 a = 0x90000C; a <= 0x900024; a += 2) write_register(a, 0);
  for (u32 a = 0x900070; a <= 0x900078; a += 2) write_register(a, 0);
  write_register(0x90007A, 0x0069);
  static constexpr u16 sequence[10] = {0x0019, 0x001A, 0x0011, 0x001B, 0x0001,
                                       0x0008, 0x0010, 0x0019, 0x0015, 0x001A};
  // All ten values go to the same register one after another, so their order matters and repeated
  // values must stay.
  for (u16 v : sequence) write_register(0x90007C, v);
  charge(cost::rts);
}

template <int V>
void init_layer_control() {
  kick_watchdog();
  const bool not_flipped = rd(screen_not_flipped) != 0;
  charge(cost::tst_w_a);
  wr(scroll_offset_table_ptr, not_flipped ? rom_address<V>(layer_offsets_normal)
                                          : rom_address<V>(layer_offsets_flipped));
  charge(cost::move_l_ma);  // move.l #table,abs
  const u32 registers[3] = {0x700004, 0x600004, 0x800004};
  for (u32 k = 0; k < 3; k++) {
    // The RAM copy and the register get the same value, so the two agree from the start.
    wr(layer_control_copy[k], u16{1});
    charge(cost::move_w_ma);
    write_register(registers[k], 1);
  }
  charge(cost::rts);
}
KV_US(init_layer_control);
KV_JP(init_layer_control);

// Fills 1024 entries of 16 bytes, 0x4000 in all, from a0. The words at +4 to +9 match those
// close_sprite_list writes into unused entries.
void clear_sprite_bank(u32 a0) {
  static constexpr u16 blank[8] = {0x0000, 0x0000, 0x02A0, 0x02A0, 0x0101, 0x0000, 0x0000, 0x0000};
  for (u32 entry = 0; entry < 1024; entry++) {
    kick_watchdog();
    for (u32 w = 0; w < 8; w++) {
      bus_write16(a0, blank[w], lane_word);
      a0 += 2;
    }
    charge(cost::move_w_ri * 8 + cost::dbra(entry, 1024));
  }
  charge(cost::rts);
}

void clear_layer_maps() {
  static constexpr u32 maps[3] = {0x304000, 0x204000, 0x404000};
  for (u32 map : maps) {
    // 4096 longs clear 0x4000 bytes of each map.
    for (u32 k = 0; k < 4096; k++) {
      kick_watchdog();
      bus_write32(map + 4 * k, 0);
      charge(cost::move_l_ri + cost::dbra(k, 4096));
    }
  }
  charge(cost::rts);
}

template <int V>
void load_settings() {
  // Only spends time before the EEPROM is accessed.
  for (u32 k = 0; k < 61441; k++) charge(cost::dbra(k, 61441));
  eeprom_driver<V>(1, settings_block_bytes, settings_word.address);
  // One word holds both settings: 0x0340 would give options 0x40 and difficulty 0x03.
  wr(low_byte(game_options), rd(low_byte(settings_word)));
  wr(low_byte(difficulty_setting), rd(high_byte(settings_word)));
  wr(as<u16>(screen_not_flipped), u16{0});
  charge(cost::move_w_ar * 2 + cost::clr_w_a + cost::btst_a);
  // The word was cleared above, so the byte ends as the inverse of the flip_screen option: 0xFF
  // when the option is off, 0 when it is on.
  if ((rd(low_byte(game_options)) & flip_screen) == 0) {
    wr(screen_not_flipped, u8{0xFF});
    charge(cost::move_w_ma);
  }
  charge(cost::rts);
}
KV_US(load_settings);
KV_JP(load_settings);

template <int V>
void init_coin_slots() {
  write_register(control_port, 0xC000);
  wr(control_port_copy, u16{0xC000});
  wr(credits, u16{0});
  wr(credits_seen, u16{0});
  charge(cost::move_w_ma + cost::clr_w_a * 2);
  const u16 s = program_tables<V>().rom_00CD24.word(0);
  const u8 options = rd(low_byte(game_options));
  charge(cost::move_w_ar * 2);

  // The base word s shifts the lookups in both coin tables; the sum wraps at 16 bits and is then
  // sign-extended, so the offset may be negative.
  const auto offset = [&](u32 index) { return signed_word(static_cast<u16>(s + index)); };
  wr(coin_a_count, u16{0});
  // Option bits 4 and 5 choose a four-byte entry of coins and credits. Options 0x90 give offset 4
  // here and, through bits 6 and 7, offset 8 for coin B.
  u32 i = (options >> 2) & 0x0C;
  wr(coin_a_coins, rom_read16(rom_address<V>(coin_a_table) + offset(i)));
  wr(coin_a_credits, rom_read16(rom_address<V>(coin_a_table) + 2 + offset(i)));
  charge(cost::clr_w_a + cost::shift_w_by(2) + cost::move_w_ra * 2);  // lsr.w #2
  wr(coin_b_count, u16{0});
  i = (options >> 4) & 0x0C;
  wr(coin_b_coins, rom_read16(rom_address<V>(coin_b_table) + offset(i)));
  wr(coin_b_credits, rom_read16(rom_address<V>(coin_b_table) + 2 + offset(i)));
  charge(cost::clr_w_a + cost::shift_w_by(4) + cost::move_w_ra * 2 + cost::rts);  // lsr.w #4
}
KV_US(init_coin_slots);
KV_JP(init_coin_slots);

// Occupies slot 0, run by score_task, and slot 60, run by game_mode_task. Their routines do not
// run here but in the next task_pass that reaches them.
void start_game_tasks() {
  start_task(0, 0, 0, 0);
  wr(objects_frozen, u16{0});
  wr(as<u32>(game_mode_flags), u32{0x00800000});  // flag bytes 0x00, 0x80; game mode 0
  charge(cost::clr_w_a + cost::move_l_ma);
  start_task_without_params(60);
  charge(cost::rts);
}

// main_loop calls this before each task_pass, so the tasks add to lists that start again at their
// base, where a 0 stands until something is written.
void reset_draw_lists() {
  wr(draw_list_a_pointer, draw_list_a_base);
  charge(cost::move_l_ma);  // move.l #,abs
  write_register(draw_list_a_base, 0);
  wr(draw_list_b_pointer, draw_list_b_base);
  charge(cost::move_l_ma);
  write_register(draw_list_b_base, 0);
  charge(cost::rts);
}

// main_loop calls this again on entry, which removes the boot messages.
void clear_screen() {
  clear_layer0_map16();
  clear_layer1_map16();
  clear_text_layer();
  clear_scroll_values();
  charge(cost::rts);
}

ClearedScroll clear_scroll_values() {
  for (u32 k = 0; k < scroll_steps.count; k++) wr(scroll_steps[k], u16{0});
  // lea; six move.l d0,(a0)+
  charge(cost::lea_a + cost::move_l_ri * 6 + cost::rts);
  // Hands back the address just past the array and the 0 that was written.
  return ClearedScroll{scroll_steps.end(), 0};
}

template <int V>
void print_hex_long(u32 address, u32 value) {
  // Works from the lowest digit up, so the position steps back by 0x100, against the direction of
  // print_message_tall_boot. All eight digits are drawn, leading zeros included.
  for (u32 k = 0; k < 8; k++) {
    const u8 c = program_tables<V>().rom_003B26.byte(value & 0xF);
    charge(cost::move_w_dr);
    put_tall_char(0xFA00, c, address);
    value >>= 4;
    address = (address & 0xFFFF0000u) | ((address - 0x100) & 0x3FFF);
    charge(cost::shift_l_by(4) + cost::alu_w_mr * 2 + cost::dbra(k, 8));  // lsr.l #4
  }
  charge(cost::rts);
}
KV_US(print_hex_long);
KV_JP(print_hex_long);

void print_message_tall_boot(u32 id) {
  // Only the low byte of id counts. An entry is 8 bytes: attribute word, signed position offset,
  // then the text's address; id 2 starts at +16.
  const u32 entry = message_table + 8 * (id & 0xFF);
  charge(cost::lea_a);
  const u16 attribute = rom_read16(entry);
  charge(cost::move_w_ir);
  u32 address = 0x403FF8 + signed_word(rom_read16(entry + 2));
  charge(cost::move_w_dr);
  u32 text = rom_read32(entry + 4);
  charge(cost::move_l_dr);
  for (;;) {
    const u8 c = mem_read8(text++);
    charge(cost::move_w_ir);
    // 0x5C ends the text and is not drawn. There is no length limit, so each text must contain it.
    if (c == 0x5C) {
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::bcc_not_taken);
    put_tall_char(attribute, c, address);
    address += 0x100;
    charge(cost::lea_d + cost::bra);
  }
  charge(cost::rts);
}

void print_boot_notice() {
  print_message_tall_boot(rom_read8(boot_notice_ids));
  charge(cost::move_w_ar);
  print_message_tall_boot(rom_read8(boot_notice_ids + 1));
  charge(cost::move_w_ar);
  const u8 third = rom_read8(boot_notice_ids + 2);
  charge(cost::move_w_ar);
  // A zero means there is no third line, so message 0 cannot be used in this place.
  if (third != 0) print_message_tall_boot(third);
  charge(cost::rts);
}
