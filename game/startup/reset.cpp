// The game's reset: RAM and ROM checks, video set-up, the settings from the
// EEPROM, the coin tables and the boot screen, then the main loop. Also the
// small set-up and screen helpers that the rest of the game calls.
#include "game/draw/draw.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 watchdog = 0x900078;
constexpr u32 rom_sum_address = 0x034256;
constexpr u32 boot_notice_ids = 0x0033DA;
constexpr u32 layer_offsets_normal = 0x03464A;
constexpr u32 layer_offsets_flipped = 0x03465A;
constexpr u32 coin_a_table = 0x00CD44;
constexpr u32 coin_b_table = 0x00CD64;

void kick_watchdog() {
  bus_write16(watchdog, 0, lane_word);
  charge(cost::move_w_ma);
}

void write_reg(u32 address, u16 value) {
  bus_write16(address, value, lane_word);
  charge(cost::move_w_ma);
}

void set_sr(u32 value) {
  m68k_write_sr(value);
  charge(cost::move_sr);
  m68k_take_interrupts();
}

// One tall character: code 2c + 0x1DA at the address, 2c + 0x1DB in the cell
// before it in the same row.
void put_tall_char(u16 attribute, u8 c, u32 address) {
  const u16 code = static_cast<u16>(2 * c);
  charge(cost::alu_w_rr);
  put_tile(u32{attribute} << 16 | static_cast<u16>(code + 0x1DA), address);
  const u32 before = (address & ~0xFFu) | ((address - 4) & 0xFF);
  charge(cost::alu_w_mr, 2);
  put_tile(u32{attribute} << 16 | static_cast<u16>(code + 0x1DB), before);
}

// The ROM sum of every byte but the stored sum word itself.
u16 rom_sum() {
  u16 sum = 0;
  for (u32 a = 0; a < 0x80000; a++) {
    kick_watchdog();
    charge(cost::alu_l_rr);
    if (a == rom_sum_address || a == rom_sum_address + 1) {
      charge(cost::bcc_taken);
      continue;
    }
    charge(cost::bcc_not_taken, 2);
    sum = static_cast<u16>(sum + bus_read8(a));
    charge(cost::move_w_ir);
    charge(cost::alu_w_rr);
    charge(cost::dbra_loop);
  }
  return sum;
}

void wait_frames_of_error() {
  for (u32 k = 0; k < 113; k++) {
    wait_for_vblank();
    charge(cost::dbra_loop);
  }
}

}  // namespace

void reset_handler() {
  for (;;) {
    set_sr(0x2700);
    for (u32 outer = 0; outer < 400; outer++) {
      for (u32 inner = 0; inner < 100; inner++) charge(cost::dbra_loop);
      charge(cost::moveq);
      charge(cost::dbra_loop);
    }
    for (u32 k = 0; k < 3; k++) {
      write_reg(0x900020, 0x0000);
      write_reg(0x90007A, 0x0069);
    }
    kick_watchdog();

    for (u32 a = 0x100000; a < 0x110000; a += 4) {
      kick_watchdog();
      bus_write32(a, 0);
      charge(cost::move_l_ri);
      charge(cost::dbra_loop);
    }
    for (u32 a = 0x100000; a < 0x110000; a += 4) {
      kick_watchdog();
      const u32 v = bus_read32(a);
      charge(cost::move_l_ir);
      if (v != 0) {
        charge(cost::bcc_taken);
        wr(ram_check_address, a);
        charge(cost::move_l_ra);
        break;
      }
      charge(cost::bcc_not_taken);
      charge(cost::dbra_loop);
    }

    for (u32 bank = 0x500000; bank <= 0x50C000; bank += 0x4000) clear_sprite_bank(bank);
    clear_layer_maps();
    load_settings();
    init_layer_control();
    init_video_registers();
    wr(sprite_bank_base, u32{0x504000});
    charge(cost::move_l_ra);
    wr(sprite_write_pointer, u32{0x504000});
    charge(cost::move_l_ra);

    if (rom_sum() != program_tables<version_us>().rom_034256.word(0)) {
      charge(cost::alu_w_ar);
      wr(rom_check_failed, u16{1});
      charge(cost::move_w_ma);
    }
    if (rd(rom_check_failed) != 0) {
      charge(cost::tst_w_a);
      print_message(134);
      wait_frames_of_error();
      continue;
    }
    if (rd(ram_check_address) != 0) {
      charge(cost::tst_w_a, 2);
      print_message(127);
      print_hex_long(0x404788, rd(ram_check_address));
      wait_frames_of_error();
      continue;
    }
    charge(cost::tst_w_a, 2);
    break;
  }

  set_sr(0x2700);
  wr(control_port_copy, u16{0xCF00});
  charge(cost::move_w_ma);
  write_reg(0xD00000, 0xCF00);
  bus_read16(0x900004, lane_word);
  charge(cost::move_w_ar);
  write_reg(0x900004, 0x01F0);
  bus_read16(0x900006, lane_word);
  charge(cost::move_w_ar);
  write_reg(0x900006, 0x0000);
  set_sr(0x2000);

  clear_screen();
  load_base_palettes();
  reset_sound_requests();
  init_coin_slots();

  for (u32 id = 0; id <= 10; id++) print_message_tall_boot(id);
  print_message_tall_boot(16);
  print_boot_notice();

  for (u32 pass = 0; pass < 601; pass++) {
    wait_for_vblank();
    const u8 pressed = static_cast<u8>(rd(switch_edges) | ram_read8(0x10127F) | ram_read8(0x101281));
    charge(cost::move_w_ar, 3);
    if ((pressed & 0x7F) != 0) {
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::bcc_not_taken);
    charge(cost::dbra_loop);
  }
  main_loop();
}

void init_video_registers() {
  const bool not_flipped = rd(screen_not_flipped) != 0;
  charge(cost::tst_w_a);
  write_reg(0x900078, 0x0000);
  write_reg(0x900000, not_flipped ? 0x0185 : 0x81BD);
  write_reg(0x900002, not_flipped ? 0x0001 : 0x80F0);
  for (u32 a = 0x900004; a <= 0x900008; a += 2) write_reg(a, 0);
  write_reg(0x90000A, 0x0F00);
  for (u32 a = 0x90000C; a <= 0x900024; a += 2) write_reg(a, 0);
  for (u32 a = 0x900070; a <= 0x900078; a += 2) write_reg(a, 0);
  write_reg(0x90007A, 0x0069);
  static constexpr u16 sequence[10] = {0x0019, 0x001A, 0x0011, 0x001B, 0x0001,
                                       0x0008, 0x0010, 0x0019, 0x0015, 0x001A};
  for (u16 v : sequence) write_reg(0x90007C, v);
  charge(cost::rts);
}

void init_layer_control() {
  kick_watchdog();
  const bool not_flipped = rd(screen_not_flipped) != 0;
  charge(cost::tst_w_a);
  wr(scroll_offset_table_ptr, not_flipped ? layer_offsets_normal : layer_offsets_flipped);
  charge(cost::move_l_ra);
  const u32 registers[3] = {0x700004, 0x600004, 0x800004};
  for (u32 k = 0; k < 3; k++) {
    wr(layer_control_copy + 2 * k, u16{1});
    charge(cost::move_w_ma);
    write_reg(registers[k], 1);
  }
  charge(cost::rts);
}

void clear_sprite_bank(u32 a0) {
  static constexpr u16 blank[8] = {0x0000, 0x0000, 0x02A0, 0x02A0, 0x0101, 0x0000, 0x0000, 0x0000};
  for (u32 entry = 0; entry < 1024; entry++) {
    kick_watchdog();
    for (u32 w = 0; w < 8; w++) {
      bus_write16(a0, blank[w], lane_word);
      a0 += 2;
      charge(cost::move_w_ri);
    }
    charge(cost::dbra_loop);
  }
  charge(cost::rts);
}

void clear_layer_maps() {
  static constexpr u32 maps[3] = {0x304000, 0x204000, 0x404000};
  for (u32 map : maps) {
    for (u32 k = 0; k < 4096; k++) {
      kick_watchdog();
      bus_write32(map + 4 * k, 0);
      charge(cost::move_l_ri);
      charge(cost::dbra_loop);
    }
  }
  charge(cost::rts);
}

void load_settings() {
  for (u32 k = 0; k < 61441; k++) charge(cost::dbra_loop);
  eeprom_driver(1, settings_block_bytes, settings_word.address);
  ram_write8(0x101287, ram_read8(0x10128F));
  charge(cost::move_w_ar);
  ram_write8(0x101289, ram_read8(0x10128E));
  charge(cost::move_w_ar);
  ram_write16(0x10124E, 0);
  charge(cost::clr_w_a);
  if ((ram_read8(0x101287) & flip_screen) == 0) {
    charge(cost::btst_a);
    wr(screen_not_flipped, u8{0xFF});
    charge(cost::move_w_ma);
  }
  charge(cost::rts);
}

void init_coin_slots() {
  write_reg(0xD00000, 0xC000);
  wr(control_port_copy, u16{0xC000});
  charge(cost::move_w_ma);
  wr(credits, u16{0});
  wr(credits_seen, u16{0});
  charge(cost::clr_w_a, 2);
  const u16 s = program_tables<version_us>().rom_00CD24.word(0);
  charge(cost::move_w_ar);
  const u8 options = ram_read8(0x101287);
  charge(cost::move_w_ar);

  const auto offset = [&](u32 index) {
    return static_cast<u32>(static_cast<i32>(static_cast<i16>(static_cast<u16>(s + index))));
  };
  wr(coin_a_count, u16{0});
  charge(cost::clr_w_a);
  u32 i = (options >> 2) & 0x0C;
  charge(cost::shift_w);
  wr(coin_a_coins, rom_read16(coin_a_table + offset(i)));
  wr(coin_a_credits, rom_read16(coin_a_table + 2 + offset(i)));
  charge(cost::move_w_ra, 2);
  wr(coin_b_count, u16{0});
  charge(cost::clr_w_a);
  i = (options >> 4) & 0x0C;
  charge(cost::shift_w);
  wr(coin_b_coins, rom_read16(coin_b_table + offset(i)));
  wr(coin_b_credits, rom_read16(coin_b_table + 2 + offset(i)));
  charge(cost::move_w_ra, 2);
  charge(cost::rts);
}

void start_game_tasks() {
  start_task(0, 0, 0, 0);
  wr(objects_frozen, u16{0});
  charge(cost::clr_w_a);
  ram_write32(game_mode_flags.address, 0x00800000);
  charge(cost::move_l_ra);
  start_task_without_params(60);
  charge(cost::rts);
}

void reset_draw_lists() {
  wr(draw_list_a_pointer, u32{0x50C000});
  charge(cost::move_l_ra);
  write_reg(0x50C000, 0);
  wr(draw_list_b_pointer, u32{0x50E000});
  charge(cost::move_l_ra);
  write_reg(0x50E000, 0);
  charge(cost::rts);
}

void clear_screen() {
  clear_layer0_map16();
  clear_layer1_map16();
  clear_text_layer();
  clear_scroll_values();
  charge(cost::rts);
}

ClearedScroll clear_scroll_values() {
  u32 a0 = scroll_steps.address;
  charge(cost::lea_a);
  for (u32 k = 0; k < 6; k++) {
    ram_write32(a0, 0);
    a0 += 4;
    charge(cost::move_l_ri);
  }
  charge(cost::rts);
  return ClearedScroll{a0, 0};
}

void print_hex_long(u32 address, u32 value) {
  for (u32 k = 0; k < 8; k++) {
    const u8 c = program_tables<version_us>().rom_003B26.byte(value & 0xF);
    charge(cost::move_w_dr);
    put_tall_char(0xFA00, c, address);
    value >>= 4;
    charge(cost::shift_w);
    address = (address & 0xFFFF0000u) | ((address - 0x100) & 0x3FFF);
    charge(cost::alu_w_mr, 2);
    charge(cost::dbra_loop);
  }
  charge(cost::rts);
}

void print_message_tall_boot(u32 id) {
  const u32 entry = message_table + 8 * (id & 0xFF);
  charge(cost::lea_a);
  const u16 attribute = rom_read16(entry);
  charge(cost::move_w_ir);
  u32 address = 0x403FF8 + static_cast<u32>(static_cast<i32>(static_cast<i16>(rom_read16(entry + 2))));
  charge(cost::move_w_dr);
  u32 text = rom_read32(entry + 4);
  charge(cost::move_l_dr);
  for (;;) {
    const u8 c = rom_read8(text++);
    charge(cost::move_w_ir);
    if (c == 0x5C) {
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::bcc_not_taken);
    put_tall_char(attribute, c, address);
    address += 0x100;
    charge(cost::lea_d);
    charge(cost::bra);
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
  if (third != 0) print_message_tall_boot(third);
  charge(cost::rts);
}
