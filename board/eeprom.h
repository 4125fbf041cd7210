// The 64-word serial EEPROM and its file image.
#pragma once
#include "board/types.h"

struct EepromSerialState {
  u8 chip_select;
  u8 clock;
  u8 data_in;
  u8 data_out;        // read by the game as bit 11 of input port 2
  u8 write_enabled;
  u32 shift;
  u32 bit_count;
  u32 state;          // 0 idle .. 5 waiting for chip select to fall
  u32 address;
  u32 pending_op;
  u16 read_word;
};

// Resets the serial state: data out 1, everything else 0.
void eeprom_reset_serial();
// The control port byte: bit 1 chip select, bit 2 clock, bit 3 data in.
void eeprom_control_write(u8 value);
