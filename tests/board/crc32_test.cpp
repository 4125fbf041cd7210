/*
 * Checks the CRC-32 routines against zlib, a published check value and chips forged to carry a
 * chosen CRC. One-shot results are tested first, then results continued from an earlier CRC, and
 * last the table and clmul routines, each compared with zlib on the same input.
 */
#include "board/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "support/rom_forge.h"

TEST(Crc32, CheckValue) {
  const char* text = "123456789";
  EXPECT_EQ(crc32_compute(reinterpret_cast<const u8*>(text), 9), 0xCBF43926u);
  EXPECT_EQ(crc32_compute(nullptr, 0), 0u);
}

// Every length around the 16-byte steps and every alignment agrees with zlib.
TEST(Crc32, MatchesZlibAtEveryLengthAndAlignment) {
  std::vector<u8> data = forge::make_chip(4096, 0x12345678, 7);
  for (u32 offset = 0; offset < 8; offset++)
    for (u32 len = 0; len < 80; len++)
      ASSERT_EQ(crc32_compute(data.data() + offset, len),
                static_cast<u32>(crc32(0, data.data() + offset, len)))
          << offset << " " << len;
  EXPECT_EQ(crc32_compute(data.data(), 4096), static_cast<u32>(crc32(0, data.data(), 4096)));
}

TEST(Crc32, UpdateContinuesAResult) {
  std::vector<u8> data = forge::make_chip(1000, 0xCAFEBABE, 3);
  u32 whole = crc32_compute(data.data(), 1000);
  // Splits 0 and 1000 leave one part empty: the CRC of no bytes is 0, which is also the starting
  // value for a fresh run.
  for (u32 split : {0u, 1u, 7u, 8u, 333u, 1000u})
    EXPECT_EQ(crc32_update(crc32_compute(data.data(), split), data.data() + split, 1000 - split), whole);
}

// The forger's back-calculation gives any wanted CRC-32.
TEST(Crc32, ForgedChipsCarryTheWantedCrc) {
  for (u32 want : {0u, 0xFFFFFFFFu, 0x89C36802u, 0x315FB546u}) {
    std::vector<u8> chip = forge::make_chip(0x80, want, 9);
    EXPECT_EQ(crc32_compute(chip.data(), static_cast<u32>(chip.size())), want);
  }
}

// Both ways agree with zlib on random lengths, alignments and starting CRCs.
TEST(Crc32, BothWaysMatchZlibOnRandomLengthsAndAlignments) {
  std::vector<u8> data = forge::make_chip(300000, 0x0BADF00D, 5);
  // The fixed seed gives the same 400 cases in each run, so a failure can be repeated.
  std::mt19937 rng(77);
  for (int round = 0; round < 400; round++) {
    const u32 offset = rng() % 64;
    u32 len = rng() % (round < 200 ? 600 : 200000);
    // The furthest end is 63 + 199,999 = 200,062, inside the 300,000 bytes; the clamp only matters
    // if those limits change.
    len = std::min<u32>(len, static_cast<u32>(data.size()) - offset);
    const u32 start = round % 3 == 0 ? 0 : static_cast<u32>(rng());
    const u8* p = data.data() + offset;
    const u32 want = static_cast<u32>(crc32(start, p, len));
    ASSERT_EQ(crc32_update_tables(start, p, len), want) << offset << " " << len;
    ASSERT_EQ(crc32_update(start, p, len), want) << offset << " " << len;
    // Where this is false, the clmul routine is not called and the other two are still compared.
    if (crc32_have_clmul()) {
      ASSERT_EQ(crc32_update_clmul(start, p, len), want) << offset << " " << len;
    }
  }
}
