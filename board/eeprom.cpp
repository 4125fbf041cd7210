// The serial EEPROM device.
#include "board/eeprom.h"

#include <cstring>

#include "board/board.h"

void eeprom_reset_serial() {
  std::memset(&board_memory.eeprom_serial, 0, sizeof board_memory.eeprom_serial);
  board_memory.eeprom_serial.data_out = 1;
}

void eeprom_control_write(u8 /*value*/) {}
