// Raw DEFLATE decoder. Codes of up to inflate_fast_bits bits are found by one
// table look-up; longer ones, and every code near the end of the input, are
// decoded bit by bit through the canonical counts, so both give the same
// symbols and the same faults.
#include "board/inflate.h"

#include <cstring>

namespace {

constexpr u16 length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr u8 length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr u16 distance_base[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                   33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr u8 distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr u8 code_length_order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr bool build_code(InflateCode& code, const u8* lengths, int n) {
  for (u16& c : code.count) c = 0;
  for (u16& f : code.fast) f = 0;
  for (int i = 0; i < n; i++) code.count[lengths[i]]++;
  int left = 1;
  for (int len = 1; len < 16; len++) {
    left = 2 * left - code.count[len];
    if (left < 0) return false;  // over-subscribed
  }
  u16 offsets[16] = {};
  for (int len = 1; len < 15; len++) offsets[len + 1] = static_cast<u16>(offsets[len] + code.count[len]);
  for (int i = 0; i < n; i++)
    if (lengths[i] != 0) code.symbol[offsets[lengths[i]]++] = static_cast<u16>(i);
  // Canonical codes in symbol order; the table is indexed by the code's bits as
  // they arrive, that is bit-reversed.
  u32 next = 0;
  int index = 0;
  for (int len = 1; len <= inflate_fast_bits; len++) {
    for (int k = 0; k < code.count[len]; k++, next++, index++) {
      u32 reversed = 0;
      for (int b = 0; b < len; b++) reversed |= ((next >> b) & 1u) << (len - 1 - b);
      u16 entry = static_cast<u16>(code.symbol[index] << 4 | len);
      for (u32 r = reversed; r < (1u << inflate_fast_bits); r += 1u << len) code.fast[r] = entry;
    }
    next <<= 1;
  }
  return true;
}

struct FixedCodes {
  InflateCode lengths;
  InflateCode distances;
};

constexpr FixedCodes make_fixed_codes() {
  FixedCodes f{};
  u8 l[288] = {};
  for (int i = 0; i < 144; i++) l[i] = 8;
  for (int i = 144; i < 256; i++) l[i] = 9;
  for (int i = 256; i < 280; i++) l[i] = 7;
  for (int i = 280; i < 288; i++) l[i] = 8;
  build_code(f.lengths, l, 288);
  u8 d[32] = {};
  for (u8& x : d) x = 5;
  build_code(f.distances, d, 32);
  return f;
}

// Constant data, built by the compiler: no thread ever sees them half made.
constexpr FixedCodes fixed_codes = make_fixed_codes();

// Tops the bit buffer up to at least 56 bits while 8 input bytes remain, else
// byte by byte with what is left. Bits above bit_count are either zero or the
// input's own next bits, so filling them again changes nothing.
inline void refill(InflateState& s) {
  if (s.input_length - s.input_pos >= 8) {
    u64 v;
    std::memcpy(&v, s.input + s.input_pos, 8);
    s.bit_buffer |= v << s.bit_count;
    s.input_pos += (63 - s.bit_count) >> 3;
    s.bit_count |= 56;
  } else {
    while (s.bit_count <= 56 && s.input_pos < s.input_length) {
      s.bit_buffer |= u64{s.input[s.input_pos++]} << s.bit_count;
      s.bit_count += 8;
    }
  }
}

// n bits (n at most 16), or -1 past the input's end.
inline i32 get_bits(InflateState& s, u32 n) {
  if (s.bit_count < n) {
    refill(s);
    if (s.bit_count < n) return -1;
  }
  i32 v = static_cast<i32>(s.bit_buffer & ((u64{1} << n) - 1));
  s.bit_buffer >>= n;
  s.bit_count -= n;
  return v;
}

int decode_slow(InflateState& s, const InflateCode& code) {
  int value = 0, first = 0, index = 0;
  for (int len = 1; len < 16; len++) {
    if (s.bit_count == 0) {
      refill(s);
      if (s.bit_count == 0) return -1;
    }
    value |= static_cast<int>(s.bit_buffer & 1);
    s.bit_buffer >>= 1;
    s.bit_count--;
    int count = code.count[len];
    if (value - count < first) return code.symbol[index + (value - first)];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

inline int decode(InflateState& s, const InflateCode& code) {
  if (s.bit_count < 15) refill(s);
  u16 entry = code.fast[s.bit_buffer & ((1u << inflate_fast_bits) - 1)];
  u32 len = entry & 15u;
  if (len != 0 && len <= s.bit_count) {
    s.bit_buffer >>= len;
    s.bit_count -= len;
    return entry >> 4;
  }
  return decode_slow(s, code);
}

}  // namespace

bool inflate_build_code(InflateCode& code, const u8* lengths, int n) {
  if (n < 0 || n > 288) return false;
  for (int i = 0; i < n; i++)
    if (lengths[i] > 15) return false;
  return build_code(code, lengths, n);
}

int inflate_decode_symbol(InflateState& s, const InflateCode& code) { return decode(s, code); }

bool inflate_codes(InflateState& s, const InflateCode& lengths, const InflateCode& distances) {
  u8* const out = s.output;
  const u64 out_size = s.output_size;
  for (;;) {
    int symbol = decode(s, lengths);
    if (symbol < 256) {
      if (symbol < 0 || s.output_pos >= out_size) return false;
      out[s.output_pos++] = static_cast<u8>(symbol);
      continue;
    }
    if (symbol == 256) return true;
    symbol -= 257;
    if (symbol >= 29) return false;
    i32 extra = get_bits(s, length_extra[symbol]);
    if (extra < 0) return false;
    u64 len = length_base[symbol] + static_cast<u32>(extra);
    int dsym = decode(s, distances);
    if (dsym < 0 || dsym >= 30) return false;
    extra = get_bits(s, distance_extra[dsym]);
    if (extra < 0) return false;
    u64 dist = distance_base[dsym] + static_cast<u32>(extra);
    if (dist > s.output_pos || len > out_size - s.output_pos) return false;
    u8* d = out + s.output_pos;
    const u8* from = d - dist;
    s.output_pos += len;
    if (dist >= 8 && out_size - s.output_pos >= 8) {
      // Whole 8-byte steps; each reads only bytes already final, and the last
      // may run past the match into room the output still has.
      for (u64 i = 0; i < len; i += 8) std::memcpy(d + i, from + i, 8);
    } else if (dist == 1) {
      std::memset(d, *from, len);
    } else {
      for (u64 i = 0; i < len; i++) d[i] = from[i];
    }
  }
}

bool inflate_fixed_block(InflateState& s) {
  return inflate_codes(s, fixed_codes.lengths, fixed_codes.distances);
}

bool inflate_dynamic_block(InflateState& s) {
  i32 hlit = get_bits(s, 5), hdist = get_bits(s, 5), hclen = get_bits(s, 4);
  if (hlit < 0 || hdist < 0 || hclen < 0) return false;
  int nlen = hlit + 257, ndist = hdist + 1, ncode = hclen + 4;
  if (nlen > 286 || ndist > 30) return false;
  u8 lengths[286 + 30] = {};
  for (int i = 0; i < ncode; i++) {
    i32 v = get_bits(s, 3);
    if (v < 0) return false;
    lengths[code_length_order[i]] = static_cast<u8>(v);
  }
  InflateCode lencode, distcode;
  if (!build_code(lencode, lengths, 19)) return false;
  int index = 0;
  while (index < nlen + ndist) {
    int symbol = decode(s, lencode);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[index++] = static_cast<u8>(symbol);
      continue;
    }
    u8 len = 0;
    i32 repeat;
    if (symbol == 16) {
      if (index == 0) return false;
      len = lengths[index - 1];
      repeat = get_bits(s, 2);
      if (repeat >= 0) repeat += 3;
    } else if (symbol == 17) {
      repeat = get_bits(s, 3);
      if (repeat >= 0) repeat += 3;
    } else {
      repeat = get_bits(s, 7);
      if (repeat >= 0) repeat += 11;
    }
    if (repeat < 0 || index + repeat > nlen + ndist) return false;
    while (repeat-- > 0) lengths[index++] = len;
  }
  if (lengths[256] == 0) return false;
  if (!build_code(lencode, lengths, nlen)) return false;
  if (!build_code(distcode, lengths + nlen, ndist)) return false;
  return inflate_codes(s, lencode, distcode);
}

bool inflate_raw(const u8* input, u64 input_length, u8* output, u64 expected_size) {
  InflateState s{input, input_length, 0, 0, 0, output, expected_size, 0};
  for (;;) {
    i32 final_block = get_bits(s, 1);
    i32 type = get_bits(s, 2);
    if (final_block < 0 || type < 0) return false;
    if (type == 0) {
      // Stored: the rest of the current byte is dropped, and the whole bytes
      // still in the bit buffer go back to the input.
      s.bit_buffer >>= s.bit_count & 7;
      s.bit_count -= s.bit_count & 7;
      s.input_pos -= s.bit_count >> 3;
      s.bit_buffer = 0;
      s.bit_count = 0;
      if (s.input_length - s.input_pos < 4) return false;
      const u8* p = s.input + s.input_pos;
      u32 len = p[0] | u32{p[1]} << 8;
      u32 nlen = p[2] | u32{p[3]} << 8;
      if ((len ^ nlen) != 0xFFFF) return false;
      s.input_pos += 4;
      if (s.input_length - s.input_pos < len || s.output_size - s.output_pos < len) return false;
      if (len != 0) std::memcpy(s.output + s.output_pos, s.input + s.input_pos, len);
      s.input_pos += len;
      s.output_pos += len;
    } else if (type == 1) {
      if (!inflate_fixed_block(s)) return false;
    } else if (type == 2) {
      if (!inflate_dynamic_block(s)) return false;
    } else {
      return false;
    }
    if (final_block) break;
  }
  return s.output_pos == s.output_size;
}
