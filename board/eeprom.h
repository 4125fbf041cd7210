// The 64-word serial EEPROM and its file image.
#pragma once
#include "board/types.h"

// The device's serial state, inside board memory. Field order is fixed.
struct EepromSerialState {
  u8 chip_select;     // last level of the chip-select line
  u8 clock;           // last level of the clock line
  u8 data_in;         // last level of the data-in line
  u8 data_out;        // read by the game as bit 11 of input port 2; 1 when ready
  u8 write_enabled;   // set by EWEN, cleared by EWDS
  u32 shift;          // bits shifted in from data in
  u32 bit_count;      // bits counted in the current phase
  u32 state;          // EepromPhase
  u32 address;        // word address 0..63
  u32 pending_op;     // EepromOperation
  u16 read_word;      // the word being shifted out
};

enum EepromPhase : u32 {
  eeprom_idle = 0,
  eeprom_wait_start = 1,
  eeprom_command = 2,
  eeprom_reading = 3,
  eeprom_write_data = 4,
  eeprom_wait_deselect = 5,  // the pending operation runs when chip select falls
};

enum EepromOperation : u32 {
  eeprom_op_none = 0,
  eeprom_op_write = 1,
  eeprom_op_erase = 3,
  eeprom_op_erase_all = 4,
  eeprom_op_write_all = 5,
};

constexpr u32 eeprom_words = 64;
constexpr u32 eeprom_file_bytes = eeprom_words * 2;

// Resets the serial state: data out 1, everything else 0.
void eeprom_reset_serial();
// The control port byte: bit 1 chip select, bit 2 clock, bit 3 data in.
void eeprom_control_write(u8 value);
// Reads a 128-byte image into board memory, in whichever byte order matches the
// image already there (the version's default) more closely. 1 when read, 0 when
// the file cannot be opened or is no regular file (a FIFO is never waited on),
// -1 when it does not hold exactly 128 bytes (the image is then unchanged).
int eeprom_read_file(const char* path);
// The same for a file's bytes already read: 1 when they are 128, else -1.
int eeprom_take_image(const u8* bytes, u64 size);
// Writes the image as 128 bytes of little-endian words. The bytes go to a
// temporary file beside the target that then replaces it, so the old file stays
// whole if the write fails or is cut short.
ErrorText eeprom_write_file(const char* path);
