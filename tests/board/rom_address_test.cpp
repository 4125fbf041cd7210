// The relation between the two programs' ROM addresses.
#include <gtest/gtest.h>

#include "board/program_tables.def.h"
#include "board/rom_address.h"

namespace rom_address_test {

struct Moved {
  u32 us;
  u32 jp;
};

// Addresses the two programs name, one or more from each stretch and each of
// the changed routines' tables.
constexpr Moved moved[] = {
    {0x000434, 0x000434}, {0x000622, 0x000622}, {0x0028BC, 0x0028BC}, {0x00CD24, 0x00CD24},
    {0x00CD66, 0x00CD66}, {0x00D128, 0x00D122}, {0x00D1CE, 0x00D1C8}, {0x012756, 0x012750},
    {0x01275A, 0x012754}, {0x0213B8, 0x0213B2}, {0x0221CC, 0x0221AE}, {0x024582, 0x024564},
    {0x027E2C, 0x027E0E}, {0x028AA4, 0x028A86}, {0x029296, 0x029278}, {0x02A796, 0x02A778},
    {0x02BBBC, 0x02BB9E}, {0x02CDCA, 0x02CDAC}, {0x02D9A2, 0x02D984}, {0x02E2A0, 0x02E270},
    {0x032C82, 0x032C52}, {0x032FD8, 0x032FB4}, {0x03300E, 0x032FEA}, {0x033980, 0x03395C},
    {0x033EDA, 0x033E36}, {0x033F22, 0x033E7A}, {0x033F54, 0x033EAC}, {0x034058, 0x033FB0},
    {0x034256, 0x034164}, {0x03425A, 0x034168}, {0x03464A, 0x034558}, {0x03465A, 0x034568},
    {0x03524A, 0x035158}, {0x035D5A, 0x035C80}, {0x0364AE, 0x0363D4}, {0x036516, 0x03643C},
    {0x03839A, 0x0382C0}, {0x03985C, 0x039782}, {0x03D64E, 0x03D574}, {0x03DEE2, 0x03DF26},
    {0x03DEE8, 0x03DF2C}, {0x03E00E, 0x03E092}, {0x03E020, 0x03E0A4}, {0x03E030, 0x03E0B4},
    {0x03E068, 0x03E0E4}, {0x03E096, 0x03E110}, {0x03E0A2, 0x03E122}, {0x03E0D8, 0x03E150},
    {0x03E104, 0x03E17A}, {0x03E10E, 0x03E18A}, {0x03E144, 0x03E1B8}, {0x03E170, 0x03E1E2},
    {0x03E17A, 0x03E1F2}, {0x03E5C8, 0x03E640}, {0x040436, 0x0404AE}, {0x04239E, 0x042416},
    {0x043080, 0x0430F8}, {0x043676, 0x0436EE},
};

TEST(RomAddress, TheUsProgramKeepsEveryAddress) {
  for (const Moved& m : moved) EXPECT_EQ(rom_address<0>(m.us), m.us);
}

TEST(RomAddress, TheJapaneseProgramMovesEachStretchByItsShift) {
  for (const Moved& m : moved) EXPECT_EQ(rom_address<1>(m.us), m.jp) << std::hex << m.us;
  // Compile-time use, as the routines write it.
  static_assert(rom_address<1>(0x0364AE) == 0x0363D4);
  static_assert(rom_address<1>(0x03E096) == 0x03E110);
}

TEST(RomAddressDeath, AnAddressInAGapStopsTheProgram) {
  EXPECT_EXIT(rom_address<1>(0x00D000), testing::ExitedWithCode(3), "68000 stopped: .* 00D000");
  EXPECT_EXIT(rom_address<1>(0x03E050), testing::ExitedWithCode(3), "68000 stopped");
}

// Each table of the Japanese list lies where the relation puts its US table.
TEST(RomAddress, TheJapaneseTablesLieWhereTheRelationPutsThem) {
#define KV_CHECK_TABLE(name, us_address, jp_name, jp_address, size) \
  EXPECT_EQ(rom_address<1>(us_address), u32{jp_address}) << #name;
  KV_PROGRAM_TABLES(KV_CHECK_TABLE)
#undef KV_CHECK_TABLE
}

}  // namespace rom_address_test
