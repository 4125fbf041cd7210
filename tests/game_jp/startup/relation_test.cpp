// Where the Japanese program has what the US program names, its table list
// and its vectors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/startup/startup.h"
#include "game_jp/startup/startup_jp.h"

namespace relation_test {

struct Image {
  u32 us;
  u32 jp;
};

TEST(AddressRelation, TakesEachNamedAddressToItsJapaneseImage) {
  static constexpr Image cases[] = {
      {0x000000, 0x000000}, {0x000434, 0x000434}, {0x000622, 0x000622}, {0x0028BC, 0x0028BC},
      {0x00CD24, 0x00CD24}, {0x00CD66, 0x00CD66}, {0x03425A, 0x034168}, {0x034256, 0x034164},
      {0x0364AE, 0x0363D4}, {0x036516, 0x03643C}, {0x012756, 0x012750}, {0x01275A, 0x012754},
      {0x03DEE2, 0x03DF26}, {0x03DEE8, 0x03DF2C}, {0x03E096, 0x03E110}, {0x03E104, 0x03E17A},
      {0x03E170, 0x03E1E2}, {0x043676, 0x0436EE}, {0x02CDCA, 0x02CDAC}, {0x0213B8, 0x0213B2},
      {0x033EDA, 0x033E36}, {0x03300E, 0x032FEA}, {0x03839A, 0x0382C0}, {0x04239E, 0x042416},
  };
  for (const Image& c : cases) {
    EXPECT_EQ(rom_address<version_jp>(c.us), c.jp) << std::hex << c.us;
    EXPECT_EQ(rom_address<version_us>(c.us), c.us);
  }
  // The relation is a constant expression wherever a routine names an address.
  static_assert(rom_address<version_jp>(0x03425A) == 0x034168);
}

TEST(AddressRelation, AnAddressInAGapHasNoImage) {
  // Between two stretches: the code there grew or shrank, and no Japanese
  // routine names it (the notice screen's data among them).
  for (u32 gap : {0x00CD68u, 0x034062u, 0x03DF00u, 0x043678u}) {
    EXPECT_EXIT(rom_address<version_jp>(gap), testing::ExitedWithCode(3), "68000 stopped: .*")
        << std::hex << gap;
  }
}

TEST(JapaneseTableList, EveryTableLiesAtTheImageOfItsUsTable) {
  for (u32 i = 0; i < program_table_count; i++) {
    const ProgramTable& us = program_table_list_us[i];
    const ProgramTable& jp = program_table_list_jp[i];
    SCOPED_TRACE(us.name);
    EXPECT_EQ(jp.element_size, us.element_size);
    // The Japanese copy of the same table.
    const auto offset = [](const RomTable* t, const ProgramTables& all) {
      return reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(&all);
    };
    EXPECT_EQ(offset(jp.table, program_tables_jp), offset(us.table, program_tables_us));
    if (i <= 70) {
      EXPECT_EQ(jp.address, us.address);
    }
    if (us.address == 0x027E2C) {
      EXPECT_EQ(jp.address, 0x027E0Eu);
      EXPECT_STREQ(jp.name, "jump_table_027E2C");
      continue;
    }
    EXPECT_EQ(jp.address, rom_address<version_jp>(us.address));
    char name[16];
    std::snprintf(name, sizeof name, "rom_%06X", jp.address);
    EXPECT_EQ(std::string(jp.name), name);
  }
  EXPECT_EQ(program_table_list_us[70].address, 0x00CD24u);
  EXPECT_NE(program_table_list_jp[71].address, program_table_list_us[71].address);
}

TEST(JapaneseDescriptor, HasItsEntryAndEightSortedVectors) {
  const ProgramDescriptor& d = japanese_program_descriptor();
  EXPECT_EQ(d.tables, program_table_list_jp);
  EXPECT_EQ(d.table_count, program_table_count);
  EXPECT_EQ(d.entry, &program_entry<version_jp>);
  const VectorEntry expected[] = {
      {0x000434, &unused_interrupt_loop},
      {0x000622, &vblank_interrupt<version_jp>},
      {0x034168, &reset_handler<version_jp>},
      {0x0363D4, &exception_handler_364ae<version_jp>},
      {0x0363EE, &exception_handler_364c8<version_jp>},
      {0x036408, &exception_handler_364e2<version_jp>},
      {0x036422, &exception_handler_364fc<version_jp>},
      {0x03643C, &exception_handler_36516<version_jp>},
  };
  ASSERT_EQ(d.vector_count, 8u);
  for (u32 k = 0; k < 8; k++) {
    EXPECT_EQ(d.vectors[k].address, expected[k].address);
    EXPECT_EQ(d.vectors[k].routine, expected[k].routine) << k;
  }
  // It is the one the host starts for the Japanese version.
  EXPECT_EQ(game_program_descriptor(version_jp), &d);
}

}  // namespace relation_test
