// Raw DEFLATE decoder.
//
// Each code is looked up in a table indexed by the next input bits: a main
// table of 11 bits for the literal/length code, 8 for the distance code and 7
// for the code length code, and a subtable for each prefix of longer
// codewords. An entry holds what the decoder needs at once: a literal, or a
// length or distance base with the number of bits its codeword and extra bits
// take, or the end of the block.
//
// The bit buffer stays in locals for a whole block. While 32 input bytes and
// 290 output bytes remain, the fast loop refills 8 bytes at a time and tests
// nothing but the distance; near either end the careful loop tests every step.
// Past the input's end the careful refill counts zero bytes; a call that takes
// any of their bits fails, exactly as a read beyond the end would.
#include "board/inflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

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

// Table entries. Bits 0-7 of every entry: the input bits it takes (codeword
// and extra bits, at most 28). Bits 8-11: the codeword's length within the
// table, or for a subtable pointer the subtable's index bits. Bits 16-30: the
// literal, the length or distance base, the code length symbol or the
// subtable's start.
constexpr u32 entry_literal = 0x80000000u;
constexpr u32 entry_subtable = 0x1000;
constexpr u32 entry_end = 0x2000;   // end of block
constexpr u32 entry_bad = 0x4000;   // no codeword, or a symbol the block may not hold

constexpr u32 litlen_main_bits = 11;
constexpr u32 distance_main_bits = 8;
constexpr u32 precode_main_bits = 7;
// A main table and, for every symbol, room for a subtable of the largest size.
constexpr u32 litlen_table_size = (1u << litlen_main_bits) + 288 * (1u << (15 - litlen_main_bits));
constexpr u32 distance_table_size = (1u << distance_main_bits) + 32 * (1u << (15 - distance_main_bits));
constexpr u32 precode_table_size = 1u << precode_main_bits;

// How far a match's copy may write past the match: its pieces are whole, and
// it writes at least 40 bytes.
constexpr ptrdiff_t copy_slack = 31;
// While this much room is left, a step writes without testing: three literals,
// or a match of up to 258 bytes and the copy's slack.
constexpr ptrdiff_t fast_output_room = 258 + copy_slack + 1;
constexpr ptrdiff_t fast_input_room = 32;  // up to three 8-byte refills a step

enum class CodeKind { litlen, distance, precode };

constexpr u32 make_entry(CodeKind kind, u32 symbol, u32 len) {
  switch (kind) {
    case CodeKind::litlen:
      if (symbol < 256) return entry_literal | symbol << 16 | len << 8 | len;
      if (symbol == 256) return entry_end | len << 8 | len;
      if (symbol < 286)
        return u32{length_base[symbol - 257]} << 16 | len << 8 | (len + length_extra[symbol - 257]);
      return entry_bad;
    case CodeKind::distance:
      if (symbol < 30) return u32{distance_base[symbol]} << 16 | len << 8 | (len + distance_extra[symbol]);
      return entry_bad;
    case CodeKind::precode: break;
  }
  return symbol << 16 | len << 8 | len;
}

// Fills table (a main table of main_bits index bits and its subtables) from
// the code lengths (each at most 15) of n symbols; false when they are
// over-subscribed. An incomplete code leaves bad entries where no codeword
// reaches.
template <u32 main_bits>
constexpr bool build_table(u32* table, const u8* lengths, u32 n, CodeKind kind) {
  // Four counts a length, so that runs of equal lengths (mostly zeros) do not
  // wait on one counter.
  u16 counts[4][16] = {};
  u32 i = 0;
  for (; i + 4 <= n; i += 4) {
    counts[0][lengths[i]]++;
    counts[1][lengths[i + 1]]++;
    counts[2][lengths[i + 2]]++;
    counts[3][lengths[i + 3]]++;
  }
  for (; i < n; i++) counts[0][lengths[i]]++;
  u16 count[16] = {};
  for (u32 len = 1; len < 16; len++)
    count[len] = static_cast<u16>(counts[0][len] + counts[1][len] + counts[2][len] + counts[3][len]);
  int left = 1;
  for (u32 len = 1; len < 16; len++) {
    left = 2 * left - count[len];
    if (left < 0) return false;
  }
  // Symbols in code order, and each one's codeword bit-reversed, as the bits
  // arrive. Going one length up keeps the reversed value of the next codeword.
  u16 next[16] = {};
  for (u32 len = 1; len < 15; len++) next[len + 1] = static_cast<u16>(next[len] + count[len]);
  u16 sorted[288];
  u8 sorted_len[288];
  for (u32 symbol = 0; symbol < n; symbol++)
    if (lengths[symbol] != 0) {
      sorted_len[next[lengths[symbol]]] = lengths[symbol];
      sorted[next[lengths[symbol]]++] = static_cast<u16>(symbol);
    }
  const u32 total = next[15];
  u16 reversed[288];
  u32 rev = 0;
  for (u32 k = 0; k < total; k++) {
    reversed[k] = static_cast<u16>(rev);
    u32 bit = 1u << (sorted_len[k] - 1);
    while ((rev & bit) != 0) {
      rev ^= bit;
      bit >>= 1;
    }
    rev |= bit;
  }

  // The main table grows by doubling: after length len, the first 2^len
  // entries hold every codeword of up to len bits, and a copy repeats them for
  // the next bit.
  u32 size = 1;
  table[0] = entry_bad;
  u32 k = 0;
  for (u32 len = 1; len <= main_bits; len++) {
    std::copy(table, table + size, table + size);
    size *= 2;
    for (; k < total && sorted_len[k] == len; k++) table[reversed[k]] = make_entry(kind, sorted[k], len);
  }
  // Longer codewords: one subtable for each run of them that shares its first
  // main_bits bits (a run, because codewords in code order share prefixes in
  // order), indexed by the bits after those.
  const u32 prefix_mask = size - 1;
  u32 next_free = size;
  while (k < total) {
    const u32 prefix = reversed[k] & prefix_mask;
    u32 end = k;
    while (end < total && (reversed[end] & prefix_mask) == prefix) end++;
    const u32 sub_bits = sorted_len[end - 1] - main_bits;
    table[prefix] = next_free << 16 | entry_subtable | sub_bits << 8 | main_bits;
    u32* sub = table + next_free;
    std::fill(sub, sub + (1u << sub_bits), entry_bad);
    for (; k < end; k++) {
      const u32 len = sorted_len[k] - main_bits;
      const u32 e = make_entry(kind, sorted[k], len);
      for (u32 x = reversed[k] >> main_bits; x < (1u << sub_bits); x += 1u << len) sub[x] = e;
    }
    next_free += 1u << sub_bits;
  }
  return true;
}

// The fixed codes' codewords are at most 9 bits long: no subtables.
struct FixedTables {
  u32 litlen[1u << litlen_main_bits];
  u32 distance[1u << distance_main_bits];
};

constexpr FixedTables make_fixed_tables() {
  FixedTables f{};
  u8 l[288] = {};
  for (int i = 0; i < 144; i++) l[i] = 8;
  for (int i = 144; i < 256; i++) l[i] = 9;
  for (int i = 256; i < 280; i++) l[i] = 7;
  for (int i = 280; i < 288; i++) l[i] = 8;
  build_table<litlen_main_bits>(f.litlen, l, 288, CodeKind::litlen);
  u8 d[32] = {};
  for (u8& x : d) x = 5;
  build_table<distance_main_bits>(f.distance, d, 32, CodeKind::distance);
  return f;
}

// Constant data, built by the compiler: no thread ever sees them half made.
constexpr FixedTables fixed_tables = make_fixed_tables();

// The tables of one dynamic block.
struct DynamicTables {
  u32 litlen[litlen_table_size];
  u32 distance[distance_table_size];
  u32 precode[precode_table_size];
};

// The decoder's input, bit buffer and output for one call.
struct Bits {
  const u8* in;
  const u8* in_end;
  u64 buffer;     // the next count bits, least significant first; bits above
  u32 count;      // count are zero or the input's own next bits
  u32 overread;   // zero bytes counted in past the input's end
  u8* out_start;
  u8* out;
  u8* out_end;
  // A stream decoded a window at a time: the codes stop between two steps,
  // with paused set, once less room than this is left (0: never).
  ptrdiff_t pause_room;
  bool paused;
};

inline u64 load64(const u8* p) {
  u64 v;
  std::memcpy(&v, p, 8);
  return v;
}

// Tops the buffer up to 56-63 bits from 8 readable bytes. Only the low byte
// of count matters here, so that the decoder may subtract whole entries.
inline void refill_fast(const u8*& in, u64& buffer, u32& count) {
  buffer |= load64(in) << static_cast<u8>(count);
  in += 7 - ((count >> 3) & 7);
  count |= 56;
}

// Tops the buffer up to 56-63 bits, with zero bytes past the input's end;
// false once a bit of those has been taken.
inline bool refill_careful(const u8*& in, const u8* in_end, u64& buffer, u32& count, u32& overread) {
  if (overread * 8 > count) return false;
  if (in_end - in >= 8) {
    refill_fast(in, buffer, count);
    return true;
  }
  while (count < 56) {
    if (in != in_end) buffer |= u64{*in++} << count;
    else overread++;
    count += 8;
  }
  return true;
}

// n bits (at most 32) into v; false past the input's end.
inline bool get_bits(Bits& s, u32 n, u32& v) {
  if (s.count < n && !refill_careful(s.in, s.in_end, s.buffer, s.count, s.overread)) return false;
  v = static_cast<u32>(s.buffer & ((u64{1} << n) - 1));
  s.buffer >>= n;
  s.count -= n;
  return true;
}

// The extra bits of a length or distance entry, from the buffer as it was
// before the entry's bits were taken. With BMI2 the low bits are cut in one
// instruction, which takes its count from the entry's low byte.
template <bool bmi2>
inline u32 extra_bits(u64 before, u32 e) {
  u64 low;
#if defined(__x86_64__)
  if constexpr (bmi2) {
    asm("bzhi %2, %1, %0" : "=r"(low) : "r"(before), "r"(u64{e}));
  } else
#endif
  {
    low = before & ((u64{1} << static_cast<u8>(e)) - 1);
  }
  // Bits 12-13 of a length or distance entry are clear: a count of bits 8-13.
  return static_cast<u32>(low >> ((e >> 8) & 63));
}

// The index, in its table, of the subtable entry that a subtable pointer e and
// the bits after the main table's lead to.
inline u32 subtable_index(u32 e, u64 buffer) {
  return (e >> 16) + static_cast<u32>(buffer & ((u64{1} << ((e >> 8) & 15)) - 1));
}

// For a distance d below 8: the number whose product with d bytes repeats
// them across a word, the shift (in bits) from a word of the pattern to the
// next word's first byte, and the largest multiple of d in 16 bytes.
struct PatternStep {
  u64 multiplier;
  u32 shift;
  u32 step;
};

constexpr std::array<PatternStep, 8> make_pattern_steps() {
  std::array<PatternStep, 8> steps{};
  for (u32 d = 1; d < 8; d++) {
    for (u32 at = 0; at < 64; at += 8 * d) steps[d].multiplier |= u64{1} << at;
    steps[d].shift = 8 * (8 % d);
    steps[d].step = 16 - 16 % d;
  }
  return steps;
}

constexpr std::array<PatternStep, 8> pattern_steps = make_pattern_steps();

using u64x2 = u64 __attribute__((vector_size(16)));

// Copies a match whose room, and copy_slack bytes more (at least 40 in all),
// lie in the output. A load that a store still in flight only partly covers
// waits until that store is done, and with short distances nearly every piece
// would: so only from 16 bytes back are pieces copied, reading bytes that are
// already final (the first five, of 8 bytes, whatever the length, as most
// matches are that short; the rest 16 bytes at a time). From 8 to 15 bytes
// back, the distance's bytes (and what follows them) are loaded once and
// stored a distance apart, each store putting the first bytes of the next in
// place. Below 8, a pattern of whole repeats, built once in two words, is
// stored a whole number of repeats apart.
inline void copy_match_fast(u8* d, u32 distance, u32 length) {
  const u8* from = d - distance;
  if (distance >= 16) {
    u8* const end = d + length;
    std::memcpy(d, from, 8);
    std::memcpy(d + 8, from + 8, 8);
    std::memcpy(d + 16, from + 16, 8);
    std::memcpy(d + 24, from + 24, 8);
    std::memcpy(d + 32, from + 32, 8);
    d += 40;
    from += 40;
    while (d < end) {
      std::memcpy(d, from, 16);
      std::memcpy(d + 16, from + 16, 16);
      d += 32;
      from += 32;
    }
  } else if (distance >= 8) {
    u64x2 v;
    std::memcpy(&v, from, 16);
    for (u32 i = 0; i < length; i += 2 * distance) {
      std::memcpy(d + i, &v, 16);
      std::memcpy(d + i + distance, &v, 16);
    }
  } else if (distance == 1) {
    // A byte load: the byte was often just written alone, and a wider load
    // would wait until that store is done.
    const u64 b = *from * 0x0101010101010101ull;
    const u64x2 v = {b, b};
    for (u32 i = 0; i < length; i += 32) {
      std::memcpy(d + i, &v, 16);
      std::memcpy(d + i + 16, &v, 16);
    }
  } else {
    const PatternStep& p = pattern_steps[distance];
    const u64 mask = (u64{1} << (8 * distance)) - 1;
    // Only the first distance bytes read are final; the mask drops the rest.
    const u64 first = (load64(from) & mask) * p.multiplier;
    const u64x2 v = {first, ((first >> p.shift) & mask) * p.multiplier};
    for (u32 i = 0; i < length; i += 2 * p.step) {
      std::memcpy(d + i, &v, 16);
      std::memcpy(d + i + p.step, &v, 16);
    }
  }
}

// Decodes literals and matches up to the end-of-block symbol; true when it is met.
template <bool bmi2>
[[gnu::always_inline]] inline bool decode_codes_body(Bits& s, const u32* lt, const u32* dt) {
  const u8* in = s.in;
  const u8* const in_end = s.in_end;
  u64 buffer = s.buffer;
  u32 count = s.count;
  u32 overread = s.overread;
  u8* out = s.out;
  u8* const out_start = s.out_start;
  u8* const out_end = s.out_end;
  constexpr u64 lmask = (u64{1} << litlen_main_bits) - 1, dmask = (u64{1} << distance_main_bits) - 1;
  bool ok = false;

  // Enough input for the refills and enough room for any step. Refilled to 56
  // bits, the buffer holds a whole match: 15 + 5 length and 15 + 13 distance
  // bits. Each step starts refilled, with the entry of its first codeword read;
  // an entry's bits are taken before its kind is tested, and the next entry is
  // read before the refill or the copy that the step ends with.
  const u8* const in_stop = in_end - std::min(in_end - in, fast_input_room - 1);
  const u8* const out_stop = out_end - std::min(out_end - out, fast_output_room - 1);
  if (in < in_stop && out < out_stop) {
    refill_fast(in, buffer, count);
    u32 e = lt[buffer & lmask];
    do {
      u64 before = buffer;
      buffer >>= static_cast<u8>(e);
      count -= e;
      if (e & entry_literal) {
        // Up to three literals of the main table (at most 33 bits) a refill.
        u8 literal = static_cast<u8>(e >> 16);
        e = lt[buffer & lmask];
        before = buffer;
        buffer >>= static_cast<u8>(e);
        count -= e;
        *out++ = literal;
        if (e & entry_literal) {
          literal = static_cast<u8>(e >> 16);
          e = lt[buffer & lmask];
          before = buffer;
          buffer >>= static_cast<u8>(e);
          count -= e;
          *out++ = literal;
          if (e & entry_literal) {
            literal = static_cast<u8>(e >> 16);
            e = lt[buffer & lmask];
            refill_fast(in, buffer, count);
            *out++ = literal;
            continue;
          }
          // Two literals and a length (up to 42 bits) are gone: refilled.
          refill_fast(in, buffer, count);
        }
        // After one literal and a length (at most 11 + 20 bits) the distance's
        // entry still fits, and the refill before the distance comes when it
        // is needed: most often it is not.
      }
      if (e & (entry_subtable | entry_end | entry_bad)) {
        if ((e & entry_subtable) == 0) {
          ok = (e & entry_end) != 0;
          goto done;
        }
        e = lt[subtable_index(e, buffer)];
        before = buffer;
        buffer >>= static_cast<u8>(e);
        count -= e;
        if (e & entry_literal) {
          const u8 literal = static_cast<u8>(e >> 16);
          e = lt[buffer & lmask];
          refill_fast(in, buffer, count);
          *out++ = literal;
          continue;
        }
        if (e & (entry_end | entry_bad)) {
          ok = (e & entry_end) != 0;
          goto done;
        }
      }
      // At least 36 bits are left. Past the distance, 10 must remain: with the
      // bit above the count that a refill always leaves, they make the next
      // entry's index, read before the refill.
      const u32 length = (e >> 16) + extra_bits<bmi2>(before, e);
      e = dt[buffer & dmask];
      if (static_cast<u8>(count) < 15 + 13 + 10) refill_fast(in, buffer, count);
      before = buffer;
      buffer >>= static_cast<u8>(e);
      count -= e;
      if (e & (entry_subtable | entry_bad)) {
        if (e & entry_bad) goto done;
        e = dt[subtable_index(e, buffer)];
        before = buffer;
        buffer >>= static_cast<u8>(e);
        count -= e;
        if (e & entry_bad) goto done;
      }
      const u32 dist = (e >> 16) + extra_bits<bmi2>(before, e);
      if (dist > static_cast<u64>(out - out_start)) goto done;
      e = lt[buffer & lmask];
      refill_fast(in, buffer, count);
      copy_match_fast(out, dist, length);
      out += length;
    } while (in < in_stop && out < out_stop);
  }

  // Near the end of the input or of the output: every step tested.
  for (;;) {
    if (out_end - out < s.pause_room) {
      s.paused = true;
      goto done;
    }
    count &= 0xFF;
    if (!refill_careful(in, in_end, buffer, count, overread)) goto done;
    u32 e = lt[buffer & lmask];
    if (e & entry_subtable) {
      buffer >>= litlen_main_bits;
      count -= litlen_main_bits;
      e = lt[subtable_index(e, buffer)];
    }
    u64 before = buffer;
    buffer >>= static_cast<u8>(e);
    count -= e;
    if (e & entry_literal) {
      if (out == out_end) goto done;
      *out++ = static_cast<u8>(e >> 16);
      continue;
    }
    if (e & (entry_end | entry_bad)) {
      ok = (e & entry_end) != 0;
      goto done;
    }
    const u32 length = (e >> 16) + extra_bits<bmi2>(before, e);
    e = dt[buffer & dmask];
    if (e & entry_subtable) {
      buffer >>= distance_main_bits;
      count -= distance_main_bits;
      e = dt[subtable_index(e, buffer)];
    }
    if (e & entry_bad) goto done;
    before = buffer;
    buffer >>= static_cast<u8>(e);
    count -= e;
    const u32 dist = (e >> 16) + extra_bits<bmi2>(before, e);
    if (dist > static_cast<u64>(out - out_start) || length > static_cast<u64>(out_end - out)) goto done;
    // Near the input's end the room may still take the fast copy.
    if (out_end - out >= fast_output_room) {
      copy_match_fast(out, dist, length);
    } else {
      const u8* from = out - dist;
      for (u32 i = 0; i < length; i++) out[i] = from[i];
    }
    out += length;
  }

done:
  s.in = in;
  s.buffer = buffer;
  s.count = count & 0xFF;
  s.overread = overread;
  s.out = out;
  return ok;
}

bool decode_codes_generic(Bits& s, const u32* litlen, const u32* distance) {
  return decode_codes_body<false>(s, litlen, distance);
}

#if defined(__x86_64__)
// The same loop with BMI2's shifts and bit fields, where the processor has them.
[[gnu::target("bmi2")]] bool decode_codes_bmi2(Bits& s, const u32* litlen, const u32* distance) {
  return decode_codes_body<true>(s, litlen, distance);
}
#endif

using DecodeCodes = bool (*)(Bits&, const u32*, const u32*);

DecodeCodes choose_decode_codes() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("bmi2")) return &decode_codes_bmi2;
#endif
  return &decode_codes_generic;
}

inline bool decode_codes(Bits& s, const u32* litlen, const u32* distance) {
  static const DecodeCodes decode = choose_decode_codes();
  return decode(s, litlen, distance);
}

// Reads a dynamic block's header and builds its tables.
bool read_dynamic_tables(Bits& s, DynamicTables& t) {
  u32 header;
  if (!get_bits(s, 14, header)) return false;
  const u32 nlen = (header & 31) + 257, ndist = ((header >> 5) & 31) + 1, ncode = (header >> 10) + 4;
  if (nlen > 286 || ndist > 30) return false;
  u8 code_lengths[19] = {};
  for (u32 i = 0; i < ncode; i++) {
    u32 v;
    if (!get_bits(s, 3, v)) return false;
    code_lengths[code_length_order[i]] = static_cast<u8>(v);
  }
  if (!build_table<precode_main_bits>(t.precode, code_lengths, 19, CodeKind::precode)) return false;

  u8 lengths[286 + 30];
  const u32 n = nlen + ndist;
  u32 index = 0;
  while (index < n) {
    // A code length codeword and its extra bits take at most 7 + 7 bits.
    if (s.count < 14 && !refill_careful(s.in, s.in_end, s.buffer, s.count, s.overread)) return false;
    const u32 e = t.precode[s.buffer & (precode_table_size - 1)];
    if (e & entry_bad) return false;
    s.buffer >>= e & 31;
    s.count -= e & 31;
    const u32 symbol = e >> 16;
    if (symbol < 16) {
      lengths[index++] = static_cast<u8>(symbol);
      continue;
    }
    u8 len = 0;
    u32 repeat;
    if (symbol == 16) {
      if (index == 0) return false;
      len = lengths[index - 1];
      repeat = 3 + static_cast<u32>(s.buffer & 3);
      s.buffer >>= 2;
      s.count -= 2;
    } else if (symbol == 17) {
      repeat = 3 + static_cast<u32>(s.buffer & 7);
      s.buffer >>= 3;
      s.count -= 3;
    } else {
      repeat = 11 + static_cast<u32>(s.buffer & 127);
      s.buffer >>= 7;
      s.count -= 7;
    }
    if (index + repeat > n) return false;
    std::memset(lengths + index, len, repeat);
    index += repeat;
  }
  if (lengths[256] == 0) return false;
  return build_table<litlen_main_bits>(t.litlen, lengths, nlen, CodeKind::litlen) &&
         build_table<distance_main_bits>(t.distance, lengths + nlen, ndist, CodeKind::distance);
}

bool fixed_block(Bits& s) {
  return decode_codes(s, fixed_tables.litlen, fixed_tables.distance);
}

bool dynamic_block(Bits& s, DynamicTables& t) {
  return read_dynamic_tables(s, t) &&
         decode_codes(s, t.litlen, t.distance);
}

// Stored: the rest of the current byte is dropped, and the whole bytes still in
// the bit buffer go back to the input.
bool stored_block(Bits& s) {
  s.buffer >>= s.count & 7;
  s.count -= s.count & 7;
  u32 back = s.count >> 3;
  const u32 zeros = std::min(back, s.overread);
  s.overread -= zeros;
  back -= zeros;
  if (s.overread != 0) return false;  // bits past the input's end were taken
  s.in -= back;
  s.buffer = 0;
  s.count = 0;
  if (s.in_end - s.in < 4) return false;
  const u8* p = s.in;
  const u32 len = p[0] | u32{p[1]} << 8;
  const u32 nlen = p[2] | u32{p[3]} << 8;
  if ((len ^ nlen) != 0xFFFF) return false;
  s.in += 4;
  if (static_cast<u64>(s.in_end - s.in) < len || static_cast<u64>(s.out_end - s.out) < len) return false;
  if (len != 0) std::memcpy(s.out, s.in, len);
  s.in += len;
  s.out += len;
  return true;
}

Bits bits_of(const InflateState& s) {
  return Bits{s.input + s.input_pos, s.input + s.input_length, s.bit_buffer, s.bit_count, s.overread,
              s.output,              s.output + s.output_pos,  s.output + s.output_size};
}

void keep_bits(const Bits& b, InflateState& s) {
  s.input_pos = static_cast<u64>(b.in - s.input);
  s.bit_buffer = b.buffer;
  s.bit_count = b.count;
  s.overread = b.overread;
  s.output_pos = static_cast<u64>(b.out - s.output);
}

// Canonical decoding, one bit at a time, takes real bytes only.
void state_refill(InflateState& s) {
  while (s.bit_count < 56 && s.input_pos < s.input_length) {
    s.bit_buffer |= u64{s.input[s.input_pos++]} << s.bit_count;
    s.bit_count += 8;
  }
}

}  // namespace

bool inflate_build_code(InflateCode& code, const u8* lengths, int n) {
  if (n < 0 || n > 288) return false;
  for (int i = 0; i < n; i++)
    if (lengths[i] > 15) return false;
  for (u16& c : code.count) c = 0;
  for (int i = 0; i < n; i++) code.count[lengths[i]]++;
  code.count[0] = 0;
  int left = 1;
  for (int len = 1; len < 16; len++) {
    left = 2 * left - code.count[len];
    if (left < 0) return false;  // over-subscribed
  }
  u16 offsets[16] = {};
  for (int len = 1; len < 15; len++) offsets[len + 1] = static_cast<u16>(offsets[len] + code.count[len]);
  for (int i = 0; i < n; i++)
    if (lengths[i] != 0) code.symbol[offsets[lengths[i]]++] = static_cast<u16>(i);
  return true;
}

int inflate_decode_symbol(InflateState& s, const InflateCode& code) {
  // Zero bytes counted past the input's end are the buffer's top bits.
  if (s.overread != 0) {
    if (s.overread * 8 > s.bit_count) return -1;
    s.bit_count -= s.overread * 8;
    s.overread = 0;
  }
  int value = 0, first = 0, index = 0;
  for (int len = 1; len < 16; len++) {
    if (s.bit_count == 0) state_refill(s);
    if (s.bit_count == 0) return -1;
    value |= static_cast<int>(s.bit_buffer & 1);
    s.bit_buffer >>= 1;
    s.bit_count--;
    const int count = code.count[len];
    if (value - count < first) return code.symbol[index + (value - first)];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

bool inflate_codes(InflateState& s, const InflateCode& lengths, const InflateCode& distances) {
  // The codes' lengths again, from their counts and symbols.
  auto lengths_of = [](const InflateCode& code, u8* out, u32 max) {
    u32 n = 0, index = 0;
    for (u32 len = 1; len < 16; len++)
      for (u32 k = 0; k < code.count[len]; k++) {
        const u32 symbol = code.symbol[index++];
        if (symbol < max) {
          out[symbol] = static_cast<u8>(len);
          n = std::max(n, symbol + 1);
        }
      }
    return n;
  };
  u8 ll[288] = {}, dl[32] = {};
  const u32 nl = lengths_of(lengths, ll, 288), nd = lengths_of(distances, dl, 32);
  DynamicTables t;
  if (!build_table<litlen_main_bits>(t.litlen, ll, nl, CodeKind::litlen) ||
      !build_table<distance_main_bits>(t.distance, dl, nd, CodeKind::distance))
    return false;
  Bits b = bits_of(s);
  const bool ok = decode_codes(b, t.litlen, t.distance);
  keep_bits(b, s);
  return ok;
}

bool inflate_fixed_block(InflateState& s) {
  Bits b = bits_of(s);
  const bool ok = fixed_block(b);
  keep_bits(b, s);
  return ok;
}

bool inflate_dynamic_block(InflateState& s) {
  Bits b = bits_of(s);
  DynamicTables t;
  const bool ok = dynamic_block(b, t);
  keep_bits(b, s);
  return ok;
}

bool inflate_raw(const u8* input, u64 input_length, u8* output, u64 expected_size) {
  Bits s{input, input + input_length, 0, 0, 0, output, output, output + expected_size};
  DynamicTables t;
  for (;;) {
    u32 header;
    if (!get_bits(s, 3, header)) return false;
    const u32 type = header >> 1;
    bool ok = false;
    if (type == 0) ok = stored_block(s);
    else if (type == 1) ok = fixed_block(s);
    else if (type == 2) ok = dynamic_block(s, t);
    if (!ok) return false;
    if (header & 1) break;
  }
  // No bit past the input's end was taken, and the output is exactly full.
  return s.overread * 8 <= s.count && s.out == s.out_end;
}

namespace {

// The window: the 32 KiB that a match may reach back into, then the piece
// being decoded.
constexpr u64 window_history = 32768;
constexpr u64 window_size = 256 * 1024;
constexpr ptrdiff_t longest_match = 258;
constexpr ptrdiff_t longest_stored = 65535;

}  // namespace

struct InflateStream::Window {
  Bits bits;
  u64 expected;
  u64 base = 0;  // the stream's offset of buffer[0]
  // The codes of the block being decoded; none between blocks.
  const u32* litlen = nullptr;
  const u32* distance = nullptr;
  bool final_block = false;
  enum { decoding, whole, faulty } end = decoding;
  DynamicTables tables;
  u8 buffer[window_size];
};

InflateStream::InflateStream(const u8* input, u64 input_length, u64 expected_size)
    : w_(new (std::nothrow) Window) {
  if (w_ == nullptr) return;
  w_->bits = Bits{input, input + input_length, 0, 0, 0, w_->buffer, w_->buffer, w_->buffer};
  w_->expected = expected_size;
}

InflateStream::~InflateStream() = default;

bool InflateStream::whole() const { return w_ != nullptr && w_->end == Window::whole; }

bool InflateStream::next(const u8*& data, u64& size) {
  if (w_ == nullptr || w_->end != Window::decoding) return false;
  Window& w = *w_;
  Bits& s = w.bits;
  auto fault = [&w] {
    w.end = Window::faulty;
    return false;
  };
  const u64 filled = static_cast<u64>(s.out - w.buffer);
  const u64 keep = std::min(filled, window_history);
  std::memmove(w.buffer, s.out - keep, keep);
  w.base += filled - keep;
  s.out = w.buffer + keep;
  // Short of the stream's end, the window stops where a step could overrun it;
  // at the end, every bound is the one inflate_raw keeps.
  const u64 to_end = w.expected - w.base;
  const bool last = to_end <= window_size;
  s.out_end = w.buffer + (last ? to_end : window_size);
  s.pause_room = last ? 0 : longest_match;
  u8* const piece = s.out;
  for (;;) {
    if (w.litlen != nullptr) {
      const bool ok = decode_codes(s, w.litlen, w.distance);
      if (s.paused) {
        s.paused = false;
        break;
      }
      if (!ok) return fault();
      w.litlen = nullptr;
      continue;
    }
    if (w.final_block) {
      // No bit past the input's end was taken, and the output is exactly full.
      if (!last || s.overread * 8 > s.count || s.out != s.out_end) return fault();
      w.end = Window::whole;
      break;
    }
    // A stored block is copied whole: it starts only where the largest fits.
    if (!last && s.out_end - s.out < longest_stored) break;
    u32 header;
    if (!get_bits(s, 3, header)) return fault();
    w.final_block = (header & 1) != 0;
    const u32 type = header >> 1;
    if (type == 0) {
      if (!stored_block(s)) return fault();
    } else if (type == 1) {
      w.litlen = fixed_tables.litlen;
      w.distance = fixed_tables.distance;
    } else if (type == 2 && read_dynamic_tables(s, w.tables)) {
      w.litlen = w.tables.litlen;
      w.distance = w.tables.distance;
    } else {
      return fault();
    }
  }
  data = piece;
  size = static_cast<u64>(s.out - piece);
  return size != 0 || w.end == Window::decoding;
}
