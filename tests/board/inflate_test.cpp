#include "board/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "support/rom_forge.h"

namespace inflate_test {

using forge::Bytes;

// The length and distance symbols' bases and extra bits (RFC 1951).
const u16 lbase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const u8 lextra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const u16 dbase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const u8 dextra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Writes DEFLATE bits: fields least significant bit first, Huffman codes most
// significant bit first.
struct BitWriter {
  Bytes out;
  u32 bits = 0;
  void put(u32 value, u32 n) {
    for (u32 i = 0; i < n; i++) put_bit((value >> i) & 1);
  }
  void code(u32 code, u32 n) {
    for (u32 i = n; i-- > 0;) put_bit((code >> i) & 1);
  }
  void put_bit(u32 b) {
    if (bits % 8 == 0) out.push_back(0);
    out.back() |= static_cast<u8>(b << (bits % 8));
    bits++;
  }
  // A symbol of the fixed literal/length code.
  void fixed(u32 sym) {
    if (sym < 144) code(0x30 + sym, 8);
    else if (sym < 256) code(0x190 + sym - 144, 9);
    else if (sym < 280) code(sym - 256, 7);
    else code(0xC0 + sym - 280, 8);
  }
  // A match in the fixed codes: its length symbol and extra bits, then its
  // distance symbol and extra bits.
  void fixed_match(u32 length, u32 distance) {
    u32 l = 28;
    while (lbase[l] > length) l--;
    fixed(257 + l);
    put(length - lbase[l], lextra[l]);
    u32 d = 29;
    while (dbase[d] > distance) d--;
    code(d, 5);
    put(distance - dbase[d], dextra[d]);
  }
};

bool inflate_exact(const Bytes& in, u64 size, Bytes* out = nullptr) {
  Bytes input(in);  // exact-size copies, so the sanitizer sees any stray access
  Bytes buffer(size);
  bool ok = inflate_raw(input.data(), input.size(), buffer.data(), size);
  if (out != nullptr) *out = buffer;
  return ok;
}

Bytes text_like(u32 n) {
  std::string words[] = {"korvalis ", "arcade ", "the ", "shot ", "bomb ", "laser ", "area ", "\n"};
  std::mt19937 rng(5);
  Bytes b;
  while (b.size() < n) {
    const std::string& w = words[rng() % 8];
    b.insert(b.end(), w.begin(), w.end());
  }
  b.resize(n);
  return b;
}

Bytes random_bytes(u32 n, u32 seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (u8& x : b) x = static_cast<u8>(rng());
  return b;
}

TEST(Inflate, DecodesZlibStreamsOfEveryLevelAndStrategy) {
  struct Data {
    const char* name;
    Bytes bytes;
  } data[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"zeros", Bytes(100000, 0)},
      {"text", text_like(200000)},
      {"random", random_bytes(70000, 1)},
      {"chip", forge::make_chip(300000, 0x6BDA6B66, 4)},
  };
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  for (const Data& d : data)
    for (int level : {0, 1, 6, 9})
      for (int strategy : strategies) {
        Bytes packed = forge::deflate_raw(d.bytes, level, strategy);
        Bytes out;
        ASSERT_TRUE(inflate_exact(packed, d.bytes.size(), &out))
            << d.name << " level " << level << " strategy " << strategy;
        ASSERT_EQ(out, d.bytes) << d.name << " level " << level << " strategy " << strategy;
      }
}

TEST(Inflate, RefusesAnyOtherSizeThanTheExactOne) {
  Bytes data = text_like(5000);
  for (int level : {0, 6}) {
    Bytes packed = forge::deflate_raw(data, level);
    EXPECT_TRUE(inflate_exact(packed, 5000));
    EXPECT_FALSE(inflate_exact(packed, 4999)) << level;
    EXPECT_FALSE(inflate_exact(packed, 5001)) << level;
  }
}

TEST(Inflate, RefusesEveryTruncation) {
  Bytes data = text_like(3000);
  for (int level : {0, 1, 9}) {
    Bytes packed = forge::deflate_raw(data, level);
    for (size_t n = 0; n < packed.size(); n++)
      ASSERT_FALSE(inflate_exact(Bytes(packed.begin(), packed.begin() + static_cast<long>(n)), 3000))
          << "level " << level << " cut to " << n;
  }
}

TEST(Inflate, IgnoresBytesAfterTheFinalBlock) {
  Bytes data = text_like(1000);
  Bytes packed = forge::deflate_raw(data, 6);
  packed.insert(packed.end(), {0xFF, 0x00, 0x13, 0x37});
  Bytes out;
  EXPECT_TRUE(inflate_exact(packed, 1000, &out));
  EXPECT_EQ(out, data);
}

TEST(Inflate, StoredBlocks) {
  // Final stored block "abc" with a bad NLEN.
  Bytes bad = {0x01, 0x03, 0x00, 0xFC, 0xFE, 'a', 'b', 'c'};
  EXPECT_FALSE(inflate_exact(bad, 3));
  Bytes good = {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'};
  EXPECT_TRUE(inflate_exact(good, 3));
  // LEN beyond the input, and beyond the output.
  EXPECT_FALSE(inflate_exact({0x01, 0x04, 0x00, 0xFB, 0xFF, 'a', 'b', 'c'}, 4));
  EXPECT_FALSE(inflate_exact(good, 2));
  // Three bytes left where LEN and NLEN need four.
  EXPECT_FALSE(inflate_exact({0x01, 0x00, 0x00, 0xFF}, 0));

  // A stored block of length 0, then a final fixed block with 'x'.
  BitWriter w;
  w.put(0, 1);
  w.put(0, 2);
  w.bits = static_cast<u32>(w.out.size()) * 8;
  w.out.insert(w.out.end(), {0x00, 0x00, 0xFF, 0xFF});
  w.bits += 32;
  w.put(1, 1);
  w.put(1, 2);
  w.fixed('x');
  w.fixed(256);
  Bytes out;
  EXPECT_TRUE(inflate_exact(w.out, 1, &out));
  EXPECT_EQ(out, Bytes{'x'});
}

TEST(Inflate, DistanceOneRepeatsTheLastByte) {
  BitWriter w;
  w.put(1, 1);
  w.put(1, 2);
  w.fixed('A');
  w.fixed(285);    // length 258
  w.code(0, 5);    // distance 1
  w.fixed(256);
  Bytes out;
  ASSERT_TRUE(inflate_exact(w.out, 259, &out));
  EXPECT_EQ(out, Bytes(259, 'A'));
}

// A match repeats the bytes from its distance back one at a time, so that a
// distance shorter than the length repeats them: at every distance up to 16
// and lengths around the pieces a copy may take, in the middle of a long
// block, as the output's last bytes, and near the input's end with long
// matches still to come.
TEST(Inflate, MatchesOfShortDistancesRepeatTheirBytes) {
  const u32 lengths[] = {3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 39, 40, 41, 47, 48, 49, 63, 64, 65, 100, 257, 258};
  enum Place { middle, output_end, input_end };
  const char* const place_names[] = {"in the middle of a long block", "at the output's end",
                                     "near the input's end"};
  for (Place place : {middle, output_end, input_end})
    for (u32 distance = 1; distance <= 16; distance++)
      for (u32 length : lengths) {
        BitWriter w;
        w.put(1, 1);
        w.put(1, 2);
        Bytes expected;
        auto literal = [&](u8 b) {
          w.fixed(b);
          expected.push_back(b);
        };
        auto match = [&](u32 len, u32 dist) {
          w.fixed_match(len, dist);
          for (u32 i = 0; i < len; i++) expected.push_back(expected[expected.size() - dist]);
        };
        if (place == middle)
          for (u32 i = 0; i < 600; i++) literal(static_cast<u8>(i * 7 % 128));
        for (u32 i = 0; i < distance; i++) literal(static_cast<u8>(i * 37 % 128 + 1));
        match(length, distance);
        if (place == middle)
          for (u32 i = 0; i < 600; i++) literal(static_cast<u8>(i * 11 % 128));
        if (place == input_end)
          for (int i = 0; i < 6; i++) match(258, 1);
        w.fixed(256);
        Bytes out;
        ASSERT_TRUE(inflate_exact(w.out, expected.size(), &out))
            << place_names[place] << " distance " << distance << " length " << length;
        ASSERT_EQ(out, expected) << place_names[place] << " distance " << distance << " length " << length;
      }
}

TEST(Inflate, FixedBlockFaults) {
  struct Case {
    const char* name;
    void (*write)(BitWriter&);
  } cases[] = {
      {"length symbol 286", [](BitWriter& w) { w.fixed('A'); w.fixed(286); w.code(0, 5); }},
      {"length symbol 287", [](BitWriter& w) { w.fixed('A'); w.fixed(287); w.code(0, 5); }},
      {"distance symbol 30", [](BitWriter& w) { w.fixed('A'); w.fixed(257); w.code(30, 5); }},
      {"distance symbol 31", [](BitWriter& w) { w.fixed('A'); w.fixed(257); w.code(31, 5); }},
      {"distance before the start", [](BitWriter& w) { w.fixed('A'); w.fixed(257); w.code(1, 5); }},
      {"match at the very start", [](BitWriter& w) { w.fixed(257); w.code(0, 5); }},
      {"block type 3", [](BitWriter& w) { w.out.clear(); w.bits = 0; w.put(1, 1); w.put(3, 2); }},
  };
  for (const Case& c : cases) {
    BitWriter w;
    w.put(1, 1);
    w.put(1, 2);
    c.write(w);
    w.fixed(256);
    EXPECT_FALSE(inflate_exact(w.out, 4)) << c.name;
  }
  // A match that runs past the output's room.
  BitWriter w;
  w.put(1, 1);
  w.put(1, 2);
  w.fixed('A');
  w.fixed(260);  // length 6
  w.code(0, 5);
  w.fixed(256);
  EXPECT_TRUE(inflate_exact(w.out, 7));
  EXPECT_FALSE(inflate_exact(w.out, 6));
}

TEST(Inflate, DynamicHeaderFaults) {
  {  // HLIT 287
    BitWriter w;
    w.put(1, 1);
    w.put(2, 2);
    w.put(30, 5);
    w.put(0, 5);
    w.put(0, 4);
    for (int i = 0; i < 4; i++) w.put(1, 3);
    EXPECT_FALSE(inflate_exact(w.out, 0));
  }
  {  // HDIST 31
    BitWriter w;
    w.put(1, 1);
    w.put(2, 2);
    w.put(0, 5);
    w.put(30, 5);
    w.put(0, 4);
    for (int i = 0; i < 4; i++) w.put(1, 3);
    EXPECT_FALSE(inflate_exact(w.out, 0));
  }
  // Code length code: symbols 16 and 0, one bit each (0 -> "0", 16 -> "1").
  auto header = [](BitWriter& w) {
    w.put(1, 1);
    w.put(2, 2);
    w.put(0, 5);  // 257 literal/length codes
    w.put(0, 5);  // 1 distance code
    w.put(0, 4);  // 4 code length code lengths: for 16, 17, 18, 0
    w.put(1, 3);
    w.put(0, 3);
    w.put(0, 3);
    w.put(1, 3);
  };
  {  // a repeat (16) as the very first length
    BitWriter w;
    header(w);
    w.code(1, 1);
    w.put(0, 2);
    EXPECT_FALSE(inflate_exact(w.out, 0));
  }
  {  // all lengths 0: the end-of-block symbol has no code
    BitWriter w;
    header(w);
    for (int i = 0; i < 258; i++) w.code(0, 1);
    EXPECT_FALSE(inflate_exact(w.out, 0));
  }
  {  // over-subscribed code length code: three codes of one bit
    BitWriter w;
    w.put(1, 1);
    w.put(2, 2);
    w.put(0, 5);
    w.put(0, 5);
    w.put(0, 4);
    w.put(1, 3);
    w.put(1, 3);
    w.put(1, 3);
    w.put(0, 3);
    w.put(0, 32);
    EXPECT_FALSE(inflate_exact(w.out, 0));
  }
}

TEST(Inflate, BuildCodeRefusesOnlyOverSubscribedLengths) {
  InflateCode code;
  const u8 complete[] = {1, 2, 3, 3};
  const u8 incomplete[] = {2, 2, 3};
  const u8 over[] = {1, 1, 2};
  const u8 none[] = {0, 0, 0};
  EXPECT_TRUE(inflate_build_code(code, complete, 4));
  EXPECT_TRUE(inflate_build_code(code, incomplete, 3));
  EXPECT_FALSE(inflate_build_code(code, over, 3));
  EXPECT_TRUE(inflate_build_code(code, none, 3));
  // The incomplete code's unused bit string "111" decodes to nothing.
  InflateCode inc;
  ASSERT_TRUE(inflate_build_code(inc, incomplete, 3));
  u8 bits[1] = {0x07};  // three 1 bits first
  InflateState s{bits, 1, 0, 0, 0, nullptr, 0, 0};
  EXPECT_EQ(inflate_decode_symbol(s, inc), -1);
  u8 zero[1] = {0x00};  // "00" is symbol 0
  InflateState z{zero, 1, 0, 0, 0, nullptr, 0, 0};
  EXPECT_EQ(inflate_decode_symbol(z, inc), 0);
}

// Long codes (beyond the table look-up) and many blocks decode like zlib.
TEST(Inflate, SkewedDataWithLongCodes) {
  std::mt19937 rng(11);
  Bytes data(400000);
  // Geometric byte frequencies force code lengths up to 15 bits.
  for (u8& b : data) {
    u32 r = rng() | 1u;
    b = static_cast<u8>(__builtin_ctz(r) * 13 + (rng() % 3));
  }
  for (int level : {1, 9}) {
    Bytes out;
    ASSERT_TRUE(inflate_exact(forge::deflate_raw(data, level, Z_HUFFMAN_ONLY), data.size(), &out));
    EXPECT_EQ(out, data);
  }
}

// Damaged streams may decode or fail, but never read or write out of bounds
// (run under the sanitizer build).
TEST(Inflate, MutatedStreamsNeverCrash) {
  std::vector<Bytes> streams;
  Bytes text = text_like(20000);
  streams.push_back(forge::deflate_raw(text, 9));
  streams.push_back(forge::deflate_raw(text, 6, Z_FIXED));
  streams.push_back(forge::deflate_raw(random_bytes(3000, 2), 6));
  streams.push_back(forge::deflate_raw(text, 0));
  std::mt19937 rng(1234);
  u32 successes = 0;
  for (int round = 0; round < 4000; round++) {
    Bytes m = streams[round % streams.size()];
    int kind = round % 4;
    if (kind == 0 || kind == 3) {
      for (int k = 0; k < 1 + static_cast<int>(rng() % 4); k++) m[rng() % m.size()] ^= static_cast<u8>(1u << (rng() % 8));
    } else if (kind == 1) {
      m[rng() % m.size()] = static_cast<u8>(rng());
      m.resize(rng() % m.size());
    } else {
      m.insert(m.begin() + static_cast<long>(rng() % m.size()), static_cast<u8>(rng()));
    }
    u64 size = kind == 3 ? rng() % 30000 : 20000;
    successes += inflate_exact(m, size);
  }
  EXPECT_LT(successes, 4000u);
}

// The canonical codewords of a set of code lengths.
std::vector<u32> canonical_codes(const std::vector<u8>& lengths) {
  u32 count[16] = {}, next[16] = {};
  for (u8 l : lengths) count[l]++;
  count[0] = 0;
  for (u32 len = 1, code = 0; len < 16; len++) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  std::vector<u32> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); s++)
    if (lengths[s] != 0) codes[s] = next[lengths[s]]++;
  return codes;
}

// Lengths of a random prefix code of n codewords, complete unless one of its
// deepest codewords is taken away, with codewords up to 15 bits: leaves split
// at random, the deepest most often.
std::vector<u8> random_code_shape(std::mt19937& rng, u32 n) {
  std::vector<u8> leaves{0};
  while (leaves.size() < n) {
    u32 pick = rng() % leaves.size();
    if (rng() % 3 != 0) pick = static_cast<u32>(std::max_element(leaves.begin(), leaves.end()) - leaves.begin());
    if (leaves[pick] >= 15) pick = static_cast<u32>(std::min_element(leaves.begin(), leaves.end()) - leaves.begin());
    u8 depth = ++leaves[pick];
    leaves.push_back(depth);
  }
  return leaves;
}

// A dynamic block: every length given by a code length code of 16 four-bit
// codewords (0 to 15), so any lengths can be written.
void write_dynamic_header(BitWriter& w, const std::vector<u8>& lit, const std::vector<u8>& dist) {
  w.put(static_cast<u32>(lit.size()) - 257, 5);
  w.put(static_cast<u32>(dist.size()) - 1, 5);
  w.put(19 - 4, 4);
  const u8 order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  for (u8 s : order) w.put(s < 16 ? 4 : 0, 3);
  for (u8 l : lit) w.code(l, 4);
  for (u8 l : dist) w.code(l, 4);
}

struct RandomBlock {
  Bytes stream;
  Bytes expected;
};

// A final dynamic block of random codes and random literals and matches; with
// `missing`, the literal/length code lacks one of its longest codewords, and
// with `meet_missing` the stream ends by meeting that bit string.
RandomBlock random_dynamic_block(u32 seed, bool missing, bool meet_missing = false) {
  std::mt19937 rng(seed);
  std::vector<u8> lit(286, 0), dist(30, 0);
  std::vector<u32> lit_symbols(286), dist_symbols(30);
  for (u32 i = 0; i < 286; i++) lit_symbols[i] = i;
  for (u32 i = 0; i < 30; i++) dist_symbols[i] = i;
  std::shuffle(lit_symbols.begin(), lit_symbols.end(), rng);
  std::shuffle(dist_symbols.begin(), dist_symbols.end(), rng);
  // Symbol 256 first, so that the block can end.
  std::iter_swap(lit_symbols.begin(), std::find(lit_symbols.begin(), lit_symbols.end(), 256u));
  std::vector<u8> lshape = random_code_shape(rng, 60 + rng() % 200);
  std::vector<u8> dshape = random_code_shape(rng, 8 + rng() % 22);
  // The symbol whose codeword is taken away: one of the longest, not 256.
  const u32 lost =
      lit_symbols[static_cast<size_t>(std::max_element(lshape.begin() + 1, lshape.end()) - lshape.begin())];
  for (size_t k = 0; k < lshape.size(); k++) lit[lit_symbols[k]] = lshape[k];
  for (size_t k = 0; k < dshape.size(); k++) dist[dist_symbols[k]] = dshape[k];
  // Without one of its longest codewords, the code leaves the all-ones string
  // of that length unused.
  const u8 lost_len = *std::max_element(lit.begin(), lit.end());
  const u32 lost_code = (1u << lost_len) - 1;
  if (missing) lit[lost] = 0;
  const std::vector<u32> lcode = canonical_codes(lit), dcode = canonical_codes(dist);

  BitWriter w;
  w.put(1, 1);
  w.put(2, 2);
  write_dynamic_header(w, lit, dist);
  RandomBlock b;
  std::vector<u32> coded_lit, coded_dist;
  for (u32 s = 0; s < 286; s++)
    if (lit[s] != 0 && s != 256) coded_lit.push_back(s);
  for (u32 s = 0; s < 30; s++)
    if (dist[s] != 0) coded_dist.push_back(s);
  const u32 steps = 3000 + rng() % 3000;
  for (u32 k = 0; k < steps; k++) {
    const u32 s = coded_lit[rng() % coded_lit.size()];
    if (s < 256) {
      w.code(lcode[s], lit[s]);
      b.expected.push_back(static_cast<u8>(s));
      continue;
    }
    // A match whose distance reaches back no further than the output's start.
    std::vector<u32> fits;
    for (u32 d : coded_dist)
      if (dbase[d] <= b.expected.size()) fits.push_back(d);
    if (fits.empty()) continue;
    const u32 d = fits[rng() % fits.size()];
    const u32 dmax = std::min<u32>(dbase[d] + (1u << dextra[d]) - 1, static_cast<u32>(b.expected.size()));
    const u32 distance = dbase[d] + rng() % (dmax - dbase[d] + 1);
    const u32 length = lbase[s - 257] + (rng() & ((1u << lextra[s - 257]) - 1));
    w.code(lcode[s], lit[s]);
    w.put(length - lbase[s - 257], lextra[s - 257]);
    w.code(dcode[d], dist[d]);
    w.put(distance - dbase[d], dextra[d]);
    for (u32 i = 0; i < length; i++) b.expected.push_back(b.expected[b.expected.size() - distance]);
  }
  if (meet_missing) w.code(lost_code, lost_len);
  else w.code(lcode[256], lit[256]);
  for (int i = 0; i < 8; i++) w.put(0, 8);  // input enough for the fast loop up to the end
  b.stream = w.out;
  return b;
}

// Codes of every shape, with codewords of up to 15 bits in both codes, decode
// as zlib decodes them.
TEST(Inflate, RandomDynamicCodesDecodeLikeZlib) {
  for (u32 seed = 1; seed <= 60; seed++) {
    RandomBlock b = random_dynamic_block(seed, false);
    Bytes out;
    ASSERT_TRUE(inflate_exact(b.stream, b.expected.size(), &out)) << seed;
    ASSERT_EQ(out, b.expected) << seed;
    Bytes z(b.expected.size());
    z_stream zs{};
    inflateInit2(&zs, -15);
    zs.next_in = b.stream.data();
    zs.avail_in = static_cast<uInt>(b.stream.size());
    zs.next_out = z.data();
    zs.avail_out = static_cast<uInt>(z.size());
    ASSERT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END) << seed;
    inflateEnd(&zs);
    ASSERT_EQ(z, b.expected) << seed;
  }
}

// An incomplete literal/length code decodes, and fails only at the bit string
// that reaches no codeword.
TEST(Inflate, IncompleteCodeFailsWhereNoCodewordReaches) {
  for (u32 seed = 1; seed <= 30; seed++) {
    RandomBlock good = random_dynamic_block(seed, true);
    Bytes out;
    ASSERT_TRUE(inflate_exact(good.stream, good.expected.size(), &out)) << seed;
    ASSERT_EQ(out, good.expected) << seed;
    RandomBlock bad = random_dynamic_block(seed, true, true);
    EXPECT_FALSE(inflate_exact(bad.stream, bad.expected.size())) << seed;
  }
}

// Faults met in the middle of a long block, where the decoder runs its fast
// loop, fail as they do near the end.
TEST(Inflate, FaultsInTheMiddleOfALongBlock) {
  struct Case {
    const char* name;
    void (*write)(BitWriter&);
    bool ok;
  } cases[] = {
      {"a good match", [](BitWriter& w) { w.fixed(257); w.code(0, 5); }, true},
      {"length symbol 286", [](BitWriter& w) { w.fixed(286); w.code(0, 5); }, false},
      {"length symbol 287", [](BitWriter& w) { w.fixed(287); w.code(0, 5); }, false},
      {"distance symbol 30", [](BitWriter& w) { w.fixed(257); w.code(30, 5); }, false},
      {"distance symbol 31", [](BitWriter& w) { w.fixed(257); w.code(31, 5); }, false},
      {"distance before the start", [](BitWriter& w) { w.fixed(257); w.code(23, 5); w.put(1023, 10); }, false},
      {"distance to the start", [](BitWriter& w) { w.fixed(257); w.code(21, 5); w.put(463, 9); }, true},
  };
  for (const Case& c : cases) {
    BitWriter w;
    w.put(1, 1);
    w.put(1, 2);
    for (int i = 0; i < 2000; i++) w.fixed('a' + i % 26);
    c.write(w);
    for (int i = 0; i < 2000; i++) w.fixed('A' + i % 26);
    w.fixed(256);
    EXPECT_EQ(inflate_exact(w.out, 2000 + 3 + 2000), c.ok) << c.name;
  }
}

// The pieces of a stream decoded a window at a time, joined; whole() at the end.
struct Pieces {
  Bytes joined;
  bool whole = false;
  u64 span = 0;  // from the lowest byte of any piece to the highest
};

Pieces inflate_in_pieces(const Bytes& in, u64 size) {
  Bytes input(in);
  InflateStream stream(input.data(), input.size(), size);
  Pieces p;
  const u8* piece;
  u64 n;
  const u8* low = nullptr;
  const u8* high = nullptr;
  while (stream.next(piece, n)) {
    p.joined.insert(p.joined.end(), piece, piece + n);
    if (low == nullptr || piece < low) low = piece;
    if (high == nullptr || piece + n > high) high = piece + n;
  }
  p.whole = stream.whole();
  p.span = static_cast<u64>(high - low);
  return p;
}

// 32 KiB of literals, then only matches that reach back the whole 32 KiB, of
// lengths 258, 3 and 10 in turn, to about 1.2 MB.
Bytes farthest_matches(Bytes* expected) {
  BitWriter w;
  w.put(1, 1);
  w.put(1, 2);
  *expected = random_bytes(32768, 7);
  for (u8 b : *expected) w.fixed(b);
  const u32 symbols[] = {285, 257, 264}, lengths[] = {258, 3, 10};
  for (u32 k = 0; expected->size() < 1200000; k++) {
    w.fixed(symbols[k % 3]);
    w.code(29, 5);       // distance 24577 + 13 extra bits
    w.put(32768 - 24577, 13);
    for (u32 i = 0; i < lengths[k % 3]; i++) expected->push_back((*expected)[expected->size() - 32768]);
  }
  w.fixed(256);
  return w.out;
}

// Streams far longer than a window, of every block kind, come out whole and
// exactly, through a window of less than 1 MiB, and only at their exact size.
TEST(InflateStream, LongStreamsComeOutWholeThroughOneWindow) {
  struct Case {
    const char* name;
    Bytes data;
    Bytes packed;
  };
  std::vector<Case> cases;
  const Bytes text = text_like(1100000), noise = random_bytes(1100000, 3), zeros(2000000, 0);
  cases.push_back({"text, level 1", text, forge::deflate_raw(text, 1)});
  cases.push_back({"text, level 9", text, forge::deflate_raw(text, 9)});
  cases.push_back({"text, fixed codes", text, forge::deflate_raw(text, 6, Z_FIXED)});
  cases.push_back({"text, stored blocks", text, forge::deflate_raw(text, 0)});
  cases.push_back({"random bytes", noise, forge::deflate_raw(noise, 6)});
  cases.push_back({"zeros", zeros, forge::deflate_raw(zeros, 9)});
  Bytes far;
  const Bytes far_packed = farthest_matches(&far);
  cases.push_back({"matches 32768 back", far, far_packed});
  cases.push_back({"one byte", {0x42}, forge::deflate_raw({0x42}, 6)});
  cases.push_back({"empty", {}, forge::deflate_raw({}, 6)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pieces p = inflate_in_pieces(c.packed, c.data.size());
    EXPECT_TRUE(p.whole);
    EXPECT_TRUE(p.joined == c.data);
    EXPECT_LT(p.span, 1u << 20);
    EXPECT_FALSE(inflate_in_pieces(c.packed, c.data.size() + 1).whole);
    if (!c.data.empty()) {
      EXPECT_FALSE(inflate_in_pieces(c.packed, c.data.size() - 1).whole);
    }
  }
}

// Cut or damaged, a long stream is judged as inflate_raw judges it, and what
// both decode is the same.
TEST(InflateStream, DamagedStreamsAreJudgedAsWholeOnes) {
  const Bytes text = text_like(700000);
  const Bytes packed[] = {forge::deflate_raw(text, 6), forge::deflate_raw(text, 0), forge::deflate_raw(text, 6, Z_FIXED)};
  for (const Bytes& p : packed)
    for (size_t cut : {size_t{0}, size_t{1}, p.size() / 3, p.size() / 2, p.size() - 9, p.size() - 1})
      EXPECT_FALSE(inflate_in_pieces(Bytes(p.begin(), p.begin() + static_cast<long>(cut)), text.size()).whole) << cut;
  std::mt19937 rng(99);
  for (int round = 0; round < 60; round++) {
    Bytes m = packed[round % 3];
    for (int k = 0; k < 3; k++) m[rng() % m.size()] ^= static_cast<u8>(1u << (rng() % 8));
    Bytes whole;
    const bool raw_ok = inflate_exact(m, text.size(), &whole);
    const Pieces p = inflate_in_pieces(m, text.size());
    ASSERT_EQ(p.whole, raw_ok) << round;
    if (raw_ok) {
      ASSERT_TRUE(p.joined == whole) << round;
    }
  }
}

}  // namespace inflate_test
