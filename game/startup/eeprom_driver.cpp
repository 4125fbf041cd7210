// The game's serial EEPROM driver: chip select, clock and data in through the
// control port, data out through bit 11 of input port 2, one bit at a time and
// with interrupts masked for the whole operation.
#include "game/startup/startup.h"

namespace {

constexpr u16 line_data_in = 0x0800;
constexpr u16 line_clock = 0x0400;
constexpr u16 line_select = 0x0200;
constexpr u16 command_write_enable = 0x4C00;
constexpr u16 command_read = 0x6000;
constexpr u16 command_write = 0x5000;
constexpr u32 block_limit = 120;

u16 read_command(u32 word) { return static_cast<u16>(command_read + 0x40 * word); }
u16 write_command(u32 word) { return static_cast<u16>(command_write + 0x40 * word); }

// One bit of a command or a data word: chip select and the bit on data in,
// latched by a clock pulse.
void send_bits(u16 value, u32 count) {
  for (u32 k = 0; k < count; k++) {
    wr(eeprom_lines, static_cast<u16>(((value & 0x8000) != 0 ? line_data_in : 0) | line_select));
    charge(cost::btst_mr + cost::move_w_ma);  // btst #15
    value = static_cast<u16>(value << 1 | value >> 15);
    charge(cost::shift_w_by(1));  // rol.w #1
    eeprom_driver_clock();
    charge(cost::dbra(k, count));
  }
}

// Three clock pulses with chip select low, then every line low.
void end_command() {
  for (u32 k = 0; k < 3; k++) {
    eeprom_driver_clock();
    charge(cost::dbra(k, 3));
  }
  eeprom_driver_set_lines(0);
}

void write_enable() {
  eeprom_driver_send_command(command_write_enable);
  eeprom_driver_clock();
  eeprom_driver_clock();
}

u16 read_word(u32 word) {
  eeprom_driver_send_command(read_command(word));
  return eeprom_driver_receive_word();
}

void write_word(u32 word, u16 value) {
  eeprom_driver_send_command(write_command(word));
  eeprom_driver_send_word(value);
}

void finish(u16 saved_sr) {
  wr(control_port_bits, static_cast<u16>(rd(control_port_bits) | 0xC000));
  charge(cost::alu_w_ra);
  set_sr(saved_sr);
  charge(cost::movem_base + cost::movem_l_reg * 3 + cost::rts);  // movem.l (sp)+,d0-d1/a0
}

template <int V>
void write_block(u32 n, u32 a0) {
  write_enable();
  if (n == 0) {
    charge(cost::bcc_taken);
    return;
  }
  u16 sum = 0;
  const u32 words = (n - 1) / 2 + 1;
  for (u32 j = 0; j < words; j++) {
    const u16 w = mem_read16(a0);
    a0 += 2;
    charge(cost::move_w_ir);
    sum = static_cast<u16>(sum + w);
    charge(cost::alu_w_rr);
    write_word(4 + j, w);
    if (read_word(4 + j) != w) {
      // The game gives up here through its own stack, which the translation
      // does not keep.
      wr(control_port_bits, static_cast<u16>(rd(control_port_bits) | 0xC000));
      charge(cost::alu_w_ra);
      m68k_stack_error(rom_address<V>(0x3839A));
    }
    charge(cost::alu_w_rr);
    charge(cost::dbra(j, words));
  }
  write_word(1, sum);
  write_word(0, static_cast<u16>(n));
  wr(eeprom_status, u8{0});
  charge(cost::clr_w_a);
}

void read_block(u16 n, u32 a0) {
  if (n == 0) {
    charge(cost::bcc_taken);
    n = read_word(0);
  }
  u16 sum = 0;
  for (u32 address = 4;; address++) {
    const u16 w = read_word(address);
    eeprom_driver_set_lines(0);
    sum = static_cast<u16>(sum + w);
    charge(cost::alu_w_rr);
    charge(cost::addq_w_r);
    if (n == 2) {
      mem_write16(a0, w);
      charge(cost::move_w_ri);
      break;
    }
    n = static_cast<u16>(n - 2);
    charge(cost::addq_w_r);
    if (n >= 0x8000) {
      mem_write8(a0, static_cast<u8>(w >> 8));
      charge(cost::move_w_ri);
      break;
    }
    mem_write16(a0, w);
    a0 += 2;
    charge(cost::move_w_ri + cost::bra);
    // A count taken from an unwritten word 0 could walk past the chip; the
    // device's addresses wrap, and the block ends at the chip's last word.
    if (address == 63) break;
  }
  if (read_word(1) == sum) {
    wr(eeprom_status, u8{0});
    charge(cost::clr_w_a);
  }
  charge(cost::alu_w_rr);
}

}  // namespace

void eeprom_driver_set_lines(u16 d0) {
  bus_write16(control_port, static_cast<u16>(d0 | rd(control_port_bits)), lane_word);
  charge(cost::alu_w_ar + cost::move_w_ra + cost::rts);
}

void eeprom_driver_delay() {
  for (u32 k = 0; k < 801; k++) charge(cost::dbra(k, 801));
  kick_watchdog();
  charge(cost::rts);
}

void eeprom_driver_clock() {
  const u16 lines = rd(eeprom_lines);
  charge(cost::move_w_ar);
  eeprom_driver_set_lines(lines);
  eeprom_driver_delay();
  eeprom_driver_set_lines(static_cast<u16>(lines | line_clock));
  eeprom_driver_delay();
  wr(eeprom_lines, u16{0});
  charge(cost::clr_w_a);
  charge(cost::rts);
}

u16 eeprom_driver_read_bit() {
  eeprom_driver_set_lines(line_select);
  eeprom_driver_delay();
  const u16 bit = (bus_read16(in1_port, lane_word) >> 11) & 1;
  charge(cost::move_w_ar + cost::btst_mr);  // btst #11
  eeprom_driver_set_lines(line_select | line_clock);
  eeprom_driver_delay();
  charge(cost::rts);
  return bit;
}

void eeprom_driver_send_command(u16 d0) {
  eeprom_driver_set_lines(line_select);
  send_bits(d0, 10);
  charge(cost::rts);
}

void eeprom_driver_send_word(u16 d0) {
  send_bits(d0, 16);
  end_command();
  charge(cost::rts);
}

u16 eeprom_driver_receive_word() {
  eeprom_driver_read_bit();  // the device's leading zero
  u16 w = 0;
  for (u32 k = 0; k < 16; k++) {
    w = static_cast<u16>(w << 1 | eeprom_driver_read_bit());
    charge(cost::alu_w_rr, 2);
    charge(cost::dbra(k, 16));
  }
  end_command();
  charge(cost::rts);
  return w;
}

template <int V>
u32 eeprom_driver(u32 d0, u32 d1, u32 a0) {
  // movem.l d0-d1/a0,-(sp): the registers the operations change come back as they came
  charge(cost::movem_store_base + cost::movem_l_reg * 3);
  const u16 saved_sr = m68k_read_sr();
  charge(cost::move_from_sr);  // move sr,d?
  wr(eeprom_lines, u16{0});
  charge(cost::clr_w_a);
  set_sr(0x2700);
  wr(control_port_bits, static_cast<u16>(rd(control_port_bits) & 0x3FFF));
  charge(cost::alu_w_ra);
  wr(eeprom_status, u8{0xFF});
  charge(cost::move_w_ma);

  const u8 operation = static_cast<u8>(d0);
  charge(cost::alu_w_mr, 3);
  switch (operation) {
    case 2: {
      write_enable();
      wr(eeprom_counter, static_cast<u16>(read_word(2) + 1));
      charge(cost::addq_w_a);
      write_word(2, rd(eeprom_counter));
      if (read_word(2) == rd(eeprom_counter)) {
        wr(eeprom_status, u8{0});
        charge(cost::clr_w_a);
      } else {
        write_word(2, 0);
      }
      break;
    }
    case 3: {
      // Only word addresses 0-63 exist; a larger one would turn the command into
      // an erase, so the address is kept to its six bits.
      eeprom_driver_send_command(static_cast<u16>(((d1 & 0x3F) | 0x0180) << 6));
      const u16 w = eeprom_driver_receive_word();
      wr(eeprom_lines, w);
      charge(cost::move_w_ra);
      wr(eeprom_status, u8{0});
      charge(cost::clr_w_a);
      set_sr(saved_sr);
      charge(cost::movem_base + cost::movem_l_reg * 3 + cost::rts);
      return set_low_word(d1, w);
    }
    case 0:
    case 1: {
      const i16 count = static_cast<i16>(d1);
      charge(cost::alu_w_mr);
      // A count of 0x8000 or more is negative as a 16-bit number and would pass
      // the limit; no block that large fits the chip, so it is refused as well.
      if (count > static_cast<i16>(block_limit) || count < 0) {
        charge(cost::bcc_taken);
        break;
      }
      charge(cost::bcc_not_taken);
      if (operation == 0) {
        write_block<V>(static_cast<u32>(count), a0);
      } else {
        read_block(static_cast<u16>(count), a0);
      }
      break;
    }
    default:
      break;
  }
  finish(saved_sr);
  return d1;
}
KV_US(eeprom_driver);
KV_JP(eeprom_driver);
