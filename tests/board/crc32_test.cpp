#include "board/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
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
