// CRC-32 by carry-less multiplication where the processor has it, else by
// slicing-by-16 tables. The tables and the folding constants are constant data
// built by the compiler, so any thread may use them from the first call on.
#include "board/crc32.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr u32 crc_polynomial = 0xEDB88320u;  // reflected; x^32 + ... as 0x104C11DB7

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

// One 16-byte step: the register c advanced over 16 bytes.
inline u32 step16(u32 c, const u8* bytes) {
  u32 w[4];
  std::memcpy(w, bytes, 16);
  w[0] ^= c;  // little-endian host: byte 0 of the step meets the low byte of the CRC
  return crc_tables[15][w[0] & 0xFF] ^ crc_tables[14][(w[0] >> 8) & 0xFF] ^
         crc_tables[13][(w[0] >> 16) & 0xFF] ^ crc_tables[12][w[0] >> 24] ^
         crc_tables[11][w[1] & 0xFF] ^ crc_tables[10][(w[1] >> 8) & 0xFF] ^
         crc_tables[9][(w[1] >> 16) & 0xFF] ^ crc_tables[8][w[1] >> 24] ^
         crc_tables[7][w[2] & 0xFF] ^ crc_tables[6][(w[2] >> 8) & 0xFF] ^
         crc_tables[5][(w[2] >> 16) & 0xFF] ^ crc_tables[4][w[2] >> 24] ^
         crc_tables[3][w[3] & 0xFF] ^ crc_tables[2][(w[3] >> 8) & 0xFF] ^
         crc_tables[1][(w[3] >> 16) & 0xFF] ^ crc_tables[0][w[3] >> 24];
}

// The register (not complemented) advanced over length bytes.
u32 advance_tables(u32 c, const u8* bytes, u64 length) {
  for (; length >= 16; bytes += 16, length -= 16) c = step16(c, bytes);
  while (length-- > 0) c = (c >> 8) ^ crc_tables[0][(c ^ *bytes++) & 0xFF];
  return c;
}

#if defined(__x86_64__)
// Folding. In the reflected order bit k of a 16-byte block is the coefficient
// of x^(127-k) at its place in the message, so its low half holds the
// high-degree half. A block moves n bits further on when its halves are
// multiplied by x^(n+64) and x^n modulo the polynomial. A carry-less product
// of reflected operands comes out multiplied by x, and a remainder r held
// reflected and shifted left by one in a 64-bit operand stands for x^31 r: so
// the constants are the remainders of x^(n+64-32) and x^(n-32), in that form.
constexpr u64 folding_constant(u32 exponent) {
  u64 r = 1;  // x^exponent modulo x^32 + ..., in the normal order
  for (u32 k = 0; k < exponent; k++) {
    r <<= 1;
    if (r & (u64{1} << 32)) r ^= 0x104C11DB7ull;
  }
  u32 reflected = 0;
  for (int b = 0; b < 32; b++) reflected |= static_cast<u32>((r >> b) & 1) << (31 - b);
  return u64{reflected} << 1;
}

// Four blocks apart (512 bits) and one block apart (128 bits).
constexpr u64 fold4_low = folding_constant(512 + 64 - 32), fold4_high = folding_constant(512 - 32);
constexpr u64 fold1_low = folding_constant(128 + 64 - 32), fold1_high = folding_constant(128 - 32);

[[gnu::target("pclmul,sse4.1")]] inline __m128i fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

[[gnu::target("pclmul,sse4.1")]] inline __m128i load(const u8* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Four running blocks take 64 bytes a step; folded into one, and that one
// over the remaining whole blocks, it is congruent to everything read so far,
// and its own CRC (one table step from a zero register) is the register.
[[gnu::target("pclmul,sse4.1")]] u32 advance_clmul(u32 c, const u8* bytes, u64 length) {
  if (length < 64) return advance_tables(c, bytes, length);
  __m128i x0 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x1 = load(bytes + 16), x2 = load(bytes + 32), x3 = load(bytes + 48);
  bytes += 64;
  length -= 64;
  const __m128i k4 = _mm_set_epi64x(static_cast<long long>(fold4_high), static_cast<long long>(fold4_low));
  for (; length >= 64; bytes += 64, length -= 64) {
    x0 = _mm_xor_si128(fold(x0, k4), load(bytes));
    x1 = _mm_xor_si128(fold(x1, k4), load(bytes + 16));
    x2 = _mm_xor_si128(fold(x2, k4), load(bytes + 32));
    x3 = _mm_xor_si128(fold(x3, k4), load(bytes + 48));
  }
  const __m128i k1 = _mm_set_epi64x(static_cast<long long>(fold1_high), static_cast<long long>(fold1_low));
  __m128i x = _mm_xor_si128(fold(x0, k1), x1);
  x = _mm_xor_si128(fold(x, k1), x2);
  x = _mm_xor_si128(fold(x, k1), x3);
  for (; length >= 16; bytes += 16, length -= 16) x = _mm_xor_si128(fold(x, k1), load(bytes));
  u8 block[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block), x);
  return advance_tables(step16(0, block), bytes, length);
}
#endif

using Advance = u32 (*)(u32, const u8*, u64);

Advance choose_advance() {
#if defined(__x86_64__)
  if (crc32_have_clmul()) return &advance_clmul;
#endif
  return &advance_tables;
}

}  // namespace

bool crc32_have_clmul() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#else
  return false;
#endif
}

u32 crc32_update_tables(u32 crc, const u8* bytes, u64 length) { return ~advance_tables(~crc, bytes, length); }

u32 crc32_update_clmul(u32 crc, const u8* bytes, u64 length) {
#if defined(__x86_64__)
  return ~advance_clmul(~crc, bytes, length);
#else
  return crc32_update_tables(crc, bytes, length);
#endif
}

u32 crc32_update(u32 crc, const u8* bytes, u64 length) {
  static const Advance advance = choose_advance();
  return ~advance(~crc, bytes, length);
}

u32 crc32_compute(const u8* bytes, u32 length) { return crc32_update(0, bytes, length); }
