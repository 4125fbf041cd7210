// Slicing-by-16 CRC-32. The tables are constant data built by the compiler, so
// any thread may use them from the first call on.
#include "board/crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr u32 crc_polynomial = 0xEDB88320u;

using CrcTables = std::array<std::array<u32, 256>, 16>;

constexpr CrcTables make_tables() {
  CrcTables t{};
  for (u32 i = 0; i < 256; i++) {
    u32 c = i;
    for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ crc_polynomial : c >> 1;
    t[0][i] = c;
  }
  // Table k advances a byte that lies k bytes before the end of a 16-byte step.
  for (u32 i = 0; i < 256; i++)
    for (int k = 1; k < 16; k++) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

constexpr CrcTables crc_tables = make_tables();
static_assert(crc_tables[0][1] == 0x77073096u);
// The 16-byte step loads the bytes as little-endian words.
static_assert(std::endian::native == std::endian::little);

}  // namespace

u32 crc32_update(u32 crc, const u8* bytes, u64 length) {
  u32 c = ~crc;
  while (length >= 16) {
    u32 w[4];
    std::memcpy(w, bytes, 16);
    w[0] ^= c;  // little-endian host: byte 0 of the step meets the low byte of the CRC
    c = crc_tables[15][w[0] & 0xFF] ^ crc_tables[14][(w[0] >> 8) & 0xFF] ^
        crc_tables[13][(w[0] >> 16) & 0xFF] ^ crc_tables[12][w[0] >> 24] ^
        crc_tables[11][w[1] & 0xFF] ^ crc_tables[10][(w[1] >> 8) & 0xFF] ^
        crc_tables[9][(w[1] >> 16) & 0xFF] ^ crc_tables[8][w[1] >> 24] ^
        crc_tables[7][w[2] & 0xFF] ^ crc_tables[6][(w[2] >> 8) & 0xFF] ^
        crc_tables[5][(w[2] >> 16) & 0xFF] ^ crc_tables[4][w[2] >> 24] ^
        crc_tables[3][w[3] & 0xFF] ^ crc_tables[2][(w[3] >> 8) & 0xFF] ^
        crc_tables[1][(w[3] >> 16) & 0xFF] ^ crc_tables[0][w[3] >> 24];
    bytes += 16;
    length -= 16;
  }
  while (length-- > 0) c = (c >> 8) ^ crc_tables[0][(c ^ *bytes++) & 0xFF];
  return ~c;
}

u32 crc32_compute(const u8* bytes, u32 length) { return crc32_update(0, bytes, length); }
