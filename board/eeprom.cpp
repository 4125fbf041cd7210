// The serial EEPROM device.
#include "board/eeprom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/board.h"
#include "platform/files.h"

namespace {

// Emulates a serial EEPROM of 16-bit words, driven by single control-byte writes, and loads and
// saves its contents. eeprom_control_write splits each byte into data, clock and select lines;
// rising clock edges move a state machine through start bit, command and data, and dropping select
// commits a pending write or erase. The words live in board_memory.eeprom, which the file
// functions read and replace directly.
void clock_rising_edge(EepromSerialState& s) {
  u16* image = board_memory.eeprom;
  switch (s.state) {
    case eeprom_wait_start:
      if (s.data_in) {
        s.state = eeprom_command;
        s.shift = 0;
        s.bit_count = 0;
      }
      break;
    case eeprom_command:
      // Bits arrive highest first: two of opcode, then six of address. The bits 10000101 make
      // 0x85, which is opcode 2 (read) at address 5.
      s.shift = s.shift * 2 + s.data_in;
      if (++s.bit_count < 8) break;
      s.address = s.shift & 63;
      {
        const u32 opcode = s.shift >> 6 & 3;
        // Cleared so that a following data phase collects exactly its own 16 bits.
        s.shift = 0;
        s.bit_count = 0;
        switch (opcode) {
          case 2:  // READ: a dummy 0 bit, then the words from the address on
            s.data_out = 0;
            s.read_word = image[s.address];
            s.state = eeprom_reading;
            break;
          case 1:  // WRITE
            s.pending_op = eeprom_op_write;
            s.state = eeprom_write_data;
            break;
          case 3:  // ERASE
            s.pending_op = eeprom_op_erase;
            s.state = eeprom_wait_deselect;
            break;
          default:  // address bits 4-5 choose
            // Address 0x00 disables writing, 0x10 writes all words, 0x20 erases all and 0x30
            // enables writing.
            switch (s.address >> 4 & 3) {
              case 0: s.write_enabled = 0; s.state = eeprom_idle; break;  // EWDS
              case 1: s.pending_op = eeprom_op_write_all; s.state = eeprom_write_data; break;
              case 2: s.pending_op = eeprom_op_erase_all; s.state = eeprom_wait_deselect; break;
              default: s.write_enabled = 1; s.state = eeprom_idle; break;  // EWEN
            }
            break;
        }
      }
      break;
    case eeprom_reading:
      // Each rising edge puts out the next bit, bit 15 first, after the 0 already set by the
      // command.
      s.data_out = s.read_word >> 15 & 1;
      s.read_word = static_cast<u16>(s.read_word << 1);
      if (++s.bit_count == 16) {
        // Reads run on through the whole chip.
        s.address = (s.address + 1) % eeprom_words;
        s.bit_count = 0;
        s.read_word = image[s.address];
      }
      break;
    case eeprom_write_data:
      s.shift = s.shift * 2 + s.data_in;
      // Nothing is stored yet. Further clocks are ignored, and a deselect before the sixteenth bit
      // drops the write.
      if (++s.bit_count == 16) s.state = eeprom_wait_deselect;
      break;
    default:
      break;
  }
}

// Commits the pending operation only if the command was complete and writing is enabled. The
// enable itself outlasts the deselect, until a disable command or eeprom_reset_serial clears it.
void chip_deselected(EepromSerialState& s) {
  u16* image = board_memory.eeprom;
  if (s.state == eeprom_wait_deselect && s.write_enabled) {
    const u16 data = static_cast<u16>(s.shift);
    switch (s.pending_op) {
      case eeprom_op_write: image[s.address] = data; break;
      case eeprom_op_erase: image[s.address] = 0xFFFF; break;
      case eeprom_op_erase_all:
        for (u32 i = 0; i < eeprom_words; i++) image[i] = 0xFFFF;
        break;
      case eeprom_op_write_all:
        for (u32 i = 0; i < eeprom_words; i++) image[i] = data;
        break;
      default: break;
    }
  }
  s.data_out = 1;  // ready at once
  s.pending_op = eeprom_op_none;
  s.state = eeprom_idle;
}

// Gives 0, 1 or 2: 0x1234 against 0x1299 differs in one byte.
u32 differing_bytes(u16 a, u16 b) { return ((a ^ b) & 0xFF00 ? 1u : 0u) + ((a ^ b) & 0x00FF ? 1u : 0u); }

const char write_error[] = "cannot write the EEPROM's file";

}  // namespace

void eeprom_reset_serial() {
  std::memset(&board_memory.eeprom_serial, 0, sizeof board_memory.eeprom_serial);
  board_memory.eeprom_serial.data_out = 1;
}

void eeprom_control_write(u8 value) {
  EepromSerialState& s = board_memory.eeprom_serial;
  // Bit 3 is data, bit 2 clock and bit 1 select. Data is set before the edge is handled, so one
  // write may change both; 0x0E after all lines were low selects the chip and gives the start bit
  // at once.
  s.data_in = value >> 3 & 1;
  const u8 clock = value >> 2 & 1;
  if (value & 2) {
    if (!s.chip_select) {
      s.bit_count = 0;
      s.state = eeprom_wait_start;
    }
    s.chip_select = 1;
    if (clock && !s.clock) clock_rising_edge(s);
  } else {
    if (s.chip_select) chip_deselected(s);
    s.chip_select = 0;
  }
  // Recorded even while deselected, so that a clock already high at selection is not taken for an
  // edge.
  s.clock = clock;
}

// Returns 1 when the image was taken, 0 when no regular file could be opened, and -1 when the size
// is wrong, which includes a read that failed part way.
int eeprom_read_file(const char* path) {
  // Non-blocking, so that a FIFO never stalls the open; only a regular file is read.
  const int fd = platform_open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 0;
  }
  // The spare byte lets a file that is too long show up as a wrong size without being read whole.
  u8 bytes[eeprom_file_bytes + 1];
  size_t n = 0;
  while (n < sizeof bytes) {
    const ssize_t got = read(fd, bytes + n, sizeof bytes - n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    n += static_cast<size_t>(got);
  }
  close(fd);
  return eeprom_take_image(bytes, n);
}

// Accepts either byte order and keeps the one with fewer bytes differing from the present
// contents, so a meaningful image should be in place beforehand. If the present word is 0x1234,
// file bytes 12 34 differ in two bytes as little-endian and in none as big-endian. A tie goes to
// little-endian, the order eeprom_write_file uses.
int eeprom_take_image(const u8* bytes, u64 size) {
  if (size != eeprom_file_bytes) return -1;
  u16 little[eeprom_words], big[eeprom_words];
  u32 little_diff = 0, big_diff = 0;
  for (u32 i = 0; i < eeprom_words; i++) {
    little[i] = static_cast<u16>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    big[i] = static_cast<u16>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    little_diff += differing_bytes(little[i], board_memory.eeprom[i]);
    big_diff += differing_bytes(big[i], board_memory.eeprom[i]);
  }
  std::memcpy(board_memory.eeprom, big_diff < little_diff ? big : little, sizeof board_memory.eeprom);
  return 1;
}

// Stores each word low byte first, 0x1234 as 34 12. Returns null on success.
ErrorText eeprom_write_file(const char* path) {
  u8 bytes[eeprom_file_bytes];
  for (u32 i = 0; i < eeprom_words; i++) {
    bytes[2 * i] = static_cast<u8>(board_memory.eeprom[i]);
    bytes[2 * i + 1] = static_cast<u8>(board_memory.eeprom[i] >> 8);
  }
  // Replacing the old file only once the new one is whole and on the disk
  // keeps the settings if the program or the machine stops half way.
  if (!platform_replace_file(path, bytes, sizeof bytes)) return write_error;
  return nullptr;
}
