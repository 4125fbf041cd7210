#include "board/romset.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/crc32.h"
#include "board/m68k.h"
#include "board/zip_reader.h"
#include "platform/files.h"
#include "support/rom_forge.h"

namespace romset_test {

using forge::Bytes;
using forge::ZipEntry;

// A small description with every placement mode, an odd-length swap, a file
// placed twice, the EEPROM region, a parent and a clone.
Bytes tiny_chip(u32 size, u32 seed) {
  Bytes b(size);
  for (u32 i = 0; i < size; i++) b[i] = static_cast<u8>(seed * 16 + i + 1);
  return b;
}
const Bytes tiny_prog = tiny_chip(5, 1);
const Bytes tiny_lo = tiny_chip(4, 2);
const Bytes tiny_hi = tiny_chip(4, 3);
const Bytes tiny_eeprom = tiny_chip(6, 4);
const Bytes tiny_progj = tiny_chip(5, 5);
u32 crc_of(const Bytes& b) { return crc32_compute(b.data(), static_cast<u32>(b.size())); }

const RomFile tiny_parent_files[4] = {
    {"prog.bin", crc_of(tiny_prog), 5},
    {"gfx.lo", crc_of(tiny_lo), 4},
    {"gfx.hi", crc_of(tiny_hi), 4},
    {"eeprom.bin", crc_of(tiny_eeprom), 6},
};
const RomFile tiny_clone_files[4] = {
    {"progj.bin", crc_of(tiny_progj), 5},
    {"gfx.lo", crc_of(tiny_lo), 4},
    {"gfx.hi", crc_of(tiny_hi), 4},
    {"eeprom.bin", crc_of(tiny_eeprom), 6},
};
const RomSet tiny_sets[2] = {
    {"tparent", "P", -1, tiny_parent_files},
    {"tclone", "C", 0, tiny_clone_files},
};
const FilePlacement tiny_placements[5] = {
    {0, 0, placement_swap, 2}, {1, 1, placement_even, 0}, {2, 1, placement_odd, 0},
    {2, 2, 7 /* unknown: copies */, 4}, {3, 8, placement_copy, 0},
};
const RomSetDescription tiny_description = {
    "TINY", {8, 8, 8, 0, 0, 0, 0, 0, 8}, 4, tiny_sets, 2, tiny_placements, 5,
};
const FilePlacement outside_placements[1] = {{1, 2, placement_even, 2}};  // 8 bytes at 2 of 8
const RomSetDescription outside_description = {
    "TINY", {8, 8, 8, 0, 0, 0, 0, 0, 8}, 4, tiny_sets, 2, outside_placements, 1,
};

BoardDescription test_board;

class RomSetTest : public ::testing::Test {
 protected:
  void SetUp() override { romset_free_regions(&loaded_rom_set); }
  void TearDown() override {
    board_description = &korvalis_board;
    romset_free_regions(&loaded_rom_set);
  }
  void use(const RomSetDescription* d) {
    test_board = korvalis_board;
    test_board.romset = d;
    board_description = &test_board;
  }
  std::string zip_of(const std::vector<ZipEntry>& entries, const std::string& name = "set.zip",
                     const forge::ZipOptions& o = {}) {
    std::string path = dir.file(name);
    EXPECT_TRUE(forge::write_file(path, forge::build_zip(entries, o)));
    return path;
  }
  static ZipEntry entry(const std::string& name, const Bytes& data, u16 method = 8) {
    ZipEntry e;
    e.name = name;
    e.data = data;
    e.method = method;
    return e;
  }
  std::vector<ZipEntry> tiny_entries() {
    return {entry("prog.bin", tiny_prog), entry("gfx.lo", tiny_lo), entry("gfx.hi", tiny_hi, 0),
            entry("eeprom.bin", tiny_eeprom)};
  }
  Bytes region(u32 r) {
    return Bytes(loaded_rom_set.regions[r], loaded_rom_set.regions[r] + loaded_rom_set.region_sizes[r]);
  }
  void expect_us_data(i32 set = 0) {
    ASSERT_NE(loaded_rom_set.regions[0], nullptr);
    EXPECT_EQ(loaded_rom_set.set_index, set);
    for (u32 r = 0; r < 8; r++) {
      EXPECT_EQ(loaded_rom_set.region_sizes[r], korvalis_romset_description.region_sizes[r]) << r;
      if (r == 5) {
        EXPECT_EQ(loaded_rom_set.regions[r], nullptr);
        continue;
      }
      ASSERT_TRUE(region(r) == forge::expected_region(set, r)) << "region " << r;
    }
    std::vector<u16> e = forge::expected_eeprom(set);
    EXPECT_EQ(std::memcmp(loaded_rom_set.default_eeprom, e.data(), 128), 0);
  }
  forge::TempDir dir;
};

// An error text for comparisons; success shows as "(success)".
std::string S(ErrorText e) { return e != nullptr ? e : "(success)"; }

std::string missing_text(const char* path, const char* file, u32 crc) {
  char buf[2000];
  std::snprintf(buf, sizeof buf, "the ROM set in %s has no %s (CRC32 %08x), or a different one", path, file, crc);
  return buf;
}

// ---- the tiny description: placements and error paths ----

// The description is checked against its values written out here, not against
// itself: a wrong CRC-32 or size would refuse every user's real set, a wrong
// placement would give the game wrong data.
TEST(KorvalisDescription, SetsFilesAndPlacementsAsWrittenOut) {
  const RomSetDescription& d = korvalis_romset_description;
  EXPECT_STREQ(d.data_file_magic, "KORVALIS-DATA");
  const u32 sizes[9] = {0x80000, 0x400000, 0x100000, 0x100000, 0x40000, 0, 0x240000, 0x340000, 0x80};
  for (u32 r = 0; r < 9; r++) EXPECT_EQ(d.region_sizes[r], sizes[r]) << r;
  ASSERT_EQ(d.files_per_set, 9u);
  ASSERT_EQ(d.set_count, 2u);
  struct Set {
    const char* name;
    const char* label;
    i32 parent;
  } sets[2] = {{"korvalis", "USA", -1}, {"korvalisj", "JAPAN", 0}};
  struct Row {
    u32 set, file;
    const char* name;
    u32 crc32, size;
  } rows[18] = {
      {0, 0, "prgu.u29", 0x89C36802, 0x80000},
      {0, 1, "atkv.u44", 0x7189E953, 0x200000},
      {0, 2, "atkv.u45", 0x6984173F, 0x200000},
      {0, 3, "atkv.u54", 0x6BDA6B66, 0x100000},
      {0, 4, "atkv.u57", 0x0A0E72B9, 0x100000},
      {0, 5, "text.u58", 0x5DBA06E7, 0x40000},
      {0, 6, "atkv.u32", 0x0D89FCCA, 0x100000},
      {0, 7, "atkv.u33", 0xD749DE00, 0x200000},
      {0, 8, "eeprom-korvalis.u10", 0x315FB546, 0x80},
      {1, 0, "prg.u29", 0x6BE14AF6, 0x80000},
      {1, 1, "atkv.u44", 0x7189E953, 0x200000},
      {1, 2, "atkv.u45", 0x6984173F, 0x200000},
      {1, 3, "atkv.u54", 0x6BDA6B66, 0x100000},
      {1, 4, "atkv.u57", 0x0A0E72B9, 0x100000},
      {1, 5, "u58.bin", 0x285379FF, 0x40000},
      {1, 6, "atkv.u32", 0x0D89FCCA, 0x100000},
      {1, 7, "atkv.u33", 0xD749DE00, 0x200000},
      {1, 8, "eeprom-korvalis.u10", 0x315FB546, 0x80},
  };
  for (u32 k = 0; k < 2; k++) {
    EXPECT_STREQ(d.sets[k].name, sets[k].name);
    EXPECT_STREQ(d.sets[k].label, sets[k].label);
    EXPECT_EQ(d.sets[k].parent, sets[k].parent);
  }
  for (const Row& r : rows) {
    const RomFile& f = d.sets[r.set].files[r.file];
    EXPECT_STREQ(f.name, r.name) << r.set << " " << r.file;
    EXPECT_EQ(f.crc32, r.crc32) << r.name;
    EXPECT_EQ(f.size, r.size) << r.name;
  }
  struct Place {
    u8 file, region, mode;
    u32 offset;
  } places[10] = {{0, 0, placement_swap, 0},       {1, 1, placement_swap, 0},
                  {2, 1, placement_swap, 0x200000}, {3, 2, placement_copy, 0},
                  {4, 3, placement_copy, 0},        {5, 4, placement_copy, 0},
                  {7, 6, placement_copy, 0x40000},  {6, 7, placement_copy, 0x40000},
                  {7, 7, placement_copy, 0x140000}, {8, 8, placement_copy, 0}};
  ASSERT_EQ(d.placement_count, 10u);
  for (u32 k = 0; k < 10; k++) {
    EXPECT_EQ(d.placements[k].file, places[k].file) << k;
    EXPECT_EQ(d.placements[k].region, places[k].region) << k;
    EXPECT_EQ(d.placements[k].mode, places[k].mode) << k;
    EXPECT_EQ(d.placements[k].offset, places[k].offset) << k;
  }
}

TEST_F(RomSetTest, PlacesEveryModeByteExactly) {
  use(&tiny_description);
  std::string zip = zip_of(tiny_entries());
  u64 generation = m68k_state.data_generation;
  ASSERT_EQ(romset_load_set(zip.c_str(), 0), nullptr);
  EXPECT_GT(m68k_state.data_generation, generation);
  EXPECT_EQ(loaded_rom_set.set_index, 0);
  // Odd-length swap at offset 2: pairs exchanged, the fifth byte dropped.
  EXPECT_EQ(region(0), (Bytes{0, 0, tiny_prog[1], tiny_prog[0], tiny_prog[3], tiny_prog[2], 0, 0}));
  Bytes interleaved;
  for (int k = 0; k < 4; k++) interleaved.insert(interleaved.end(), {tiny_lo[k], tiny_hi[k]});
  EXPECT_EQ(region(1), interleaved);
  EXPECT_EQ(region(2), (Bytes{0, 0, 0, 0, tiny_hi[0], tiny_hi[1], tiny_hi[2], tiny_hi[3]}));
  for (u32 r = 3; r < 8; r++) EXPECT_EQ(loaded_rom_set.regions[r], nullptr);
  for (u32 k = 0; k < 3; k++)
    EXPECT_EQ(loaded_rom_set.default_eeprom[k], tiny_eeprom[2 * k] << 8 | tiny_eeprom[2 * k + 1]);
  EXPECT_EQ(loaded_rom_set.default_eeprom[3], 0);
  EXPECT_EQ(romset_count_found_files(), 4u);
}

TEST_F(RomSetTest, DescriptionErrors) {
  use(&tiny_description);
  std::string zip = zip_of(tiny_entries());
  EXPECT_STREQ(romset_load_set(zip.c_str(), 2), "no such version of the game");
  EXPECT_STREQ(romset_load_set(zip.c_str(), -1), "no such version of the game");
  EXPECT_STREQ(romset_load_clone_set(zip.c_str(), 0), "no such clone of the game");
  EXPECT_STREQ(romset_load_clone_set(zip.c_str(), 2), "no such clone of the game");
  use(&outside_description);
  EXPECT_STREQ(romset_load_set(zip.c_str(), 0), "the game's description puts a file outside its region");
  use(nullptr);
  EXPECT_STREQ(romset_load_clone_set(zip.c_str(), 1), "no such clone of the game");
  EXPECT_EQ(romset_region_size(0), 0u);
  use(&tiny_description);
  EXPECT_STREQ(romset_set_name(1), "tclone");
  EXPECT_STREQ(romset_set_label(0), "P");
  EXPECT_STREQ(romset_set_name(2), "");
  EXPECT_STREQ(romset_set_label(-1), "");
  EXPECT_EQ(romset_region_size(8), 8u);
  EXPECT_EQ(romset_region_size(9), 0u);
}

TEST_F(RomSetTest, CloneNeedsItsParentAndReplacesOnlyItsOwnChips) {
  use(&tiny_description);
  std::string clone_zip = zip_of({entry("x/PROGJ.BIN", tiny_progj)}, "tclone.zip");
  EXPECT_STREQ(romset_load_clone_set(clone_zip.c_str(), 1),
               "the tparent set's data is needed first (the tclone set shares its other chips)");
  std::string parent_zip = zip_of(tiny_entries(), "tparent.zip");
  ASSERT_EQ(romset_load_set(parent_zip.c_str(), 0), nullptr);
  Bytes r1 = region(1);
  u64 generation = m68k_state.data_generation;
  ASSERT_EQ(romset_load_clone_set(clone_zip.c_str(), 1), nullptr);
  EXPECT_GT(m68k_state.data_generation, generation);
  EXPECT_EQ(loaded_rom_set.set_index, 1);
  EXPECT_EQ(region(0), (Bytes{0, 0, tiny_progj[1], tiny_progj[0], tiny_progj[3], tiny_progj[2], 0, 0}));
  EXPECT_EQ(region(1), r1);
  EXPECT_EQ(romset_count_found_files(), 4u);
  // Once the clone is loaded, the parent's data is no longer there.
  EXPECT_NE(romset_load_clone_set(clone_zip.c_str(), 1), nullptr);
  // The clone read straight with its parent zip beside it.
  ASSERT_EQ(romset_load_set(clone_zip.c_str(), 1), nullptr);
  EXPECT_EQ(loaded_rom_set.set_index, 1);
  EXPECT_EQ(region(1), r1);
}

TEST_F(RomSetTest, CloneErrorNamesItsPathAndChip) {
  use(&tiny_description);
  ASSERT_EQ(romset_load_set(zip_of(tiny_entries(), "tparent.zip").c_str(), 0), nullptr);
  std::string wrong = zip_of({entry("progj.bin", tiny_prog)}, "other.zip");
  char want[600];
  std::snprintf(want, sizeof want, "%s has no progj.bin (CRC32 %08x), or a different one", wrong.c_str(),
                crc_of(tiny_progj));
  EXPECT_STREQ(romset_load_clone_set(wrong.c_str(), 1), want);
  const char* names[4];
  bool wrong_flag[4];
  EXPECT_EQ(romset_list_missing_files(names, wrong_flag, 4), 1u);
  EXPECT_STREQ(names[0], "progj.bin");
  EXPECT_TRUE(wrong_flag[0]);
  // The failed read left the parent's data in place.
  EXPECT_EQ(loaded_rom_set.set_index, 0);
  EXPECT_NE(loaded_rom_set.regions[0], nullptr);
}

TEST_F(RomSetTest, MissingAndWrongFilesAreListed) {
  use(&tiny_description);
  // gfx.lo present by name with other contents; eeprom.bin absent.
  std::string zip = zip_of({entry("prog.bin", tiny_prog), entry("GFX.LO", tiny_hi), entry("gfx.hi", tiny_hi)});
  EXPECT_EQ(S(romset_load_set(zip.c_str(), 0)), missing_text(zip.c_str(), "gfx.lo", crc_of(tiny_lo)));
  EXPECT_EQ(romset_count_found_files(), 2u);
  const char* names[4];
  bool wrong[4];
  EXPECT_EQ(romset_list_missing_files(names, wrong, 1), 2u);
  EXPECT_STREQ(names[0], "gfx.lo");
  EXPECT_TRUE(wrong[0]);
  EXPECT_EQ(romset_list_missing_files(names, wrong, 4), 2u);
  EXPECT_STREQ(names[1], "eeprom.bin");
  EXPECT_FALSE(wrong[1]);
  EXPECT_EQ(loaded_rom_set.regions[0], nullptr);  // nothing was loaded
}

TEST_F(RomSetTest, EntriesThatMustNotBeTaken) {
  use(&tiny_description);
  struct Case {
    const char* name;
    ZipEntry e;
  };
  ZipEntry stored_sizes = entry("prog.bin", tiny_prog, 0);
  stored_sizes.force_compressed = true;
  stored_sizes.compressed = 4;
  ZipEntry bad_data = entry("prog.bin", tiny_progj, 0);  // claims the wanted CRC, holds other bytes
  bad_data.force_crc = true;
  bad_data.crc = crc_of(tiny_prog);
  std::vector<Case> cases = {{"stored, sizes differ", stored_sizes}, {"data of another CRC", bad_data}};
  for (u16 method : {12, 9, 93, 14}) {  // bzip2, deflate64, zstd, lzma: sizes and CRC right
    ZipEntry e = entry("prog.bin", tiny_prog, method);
    e.raw = true;
    e.force_crc = true;
    e.crc = crc_of(tiny_prog);
    e.force_uncompressed = true;
    e.uncompressed = 5;
    cases.push_back({"other method", e});
  }
  for (const Case& c : cases) {
    std::vector<ZipEntry> entries = tiny_entries();
    entries[0] = c.e;
    std::string zip = zip_of(entries);
    EXPECT_EQ(S(romset_load_set(zip.c_str(), 0)), missing_text(zip.c_str(), "prog.bin", crc_of(tiny_prog))) << c.name;
    // A later good entry still fills the file.
    entries.push_back(entry("again.bin", tiny_prog));
    zip = zip_of(entries);
    EXPECT_EQ(romset_load_set(zip.c_str(), 0), nullptr) << c.name;
  }
}

// A file that is no zip is said to be one; a zip damaged or cut short (it
// begins as a zip, or has its end record) is said to be that, once.
TEST_F(RomSetTest, BrokenZips) {
  use(&tiny_description);
  std::string path = dir.file("x.zip");
  std::string no_zip = path + " is no .zip";
  std::string damaged = "the zip " + path + " is damaged or cut short";
  Bytes good = forge::build_zip(tiny_entries());
  i64 end = zip_find_end_record(good.data(), good.size());
  ASSERT_GT(end, 0);
  u32 cd = good[end + 16] | good[end + 17] << 8;
  struct Case {
    const char* name;
    Bytes bytes;
    const std::string& message;
  };
  Bytes bad_signature = good;
  bad_signature[cd] = 'X';
  Bytes cd_outside = good;
  std::memset(&cd_outside[end + 16], 0xF0, 4);  // offset near 4 GB
  Bytes long_comment = good;                     // an entry comment runs past the end
  long_comment[cd + 32] = 0xFF;
  long_comment[cd + 33] = 0xFF;
  Bytes no_end = good;
  no_end[end] = 'X';
  Bytes cut_short(good.begin(), good.begin() + end / 2);
  std::vector<Case> cases = {
      {"21 bytes", Bytes(21, 'P'), no_zip},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', ' ', 'h', 'e', 'l', 'l',
                     'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, no_zip},
      {"no end record", no_end, damaged},
      {"cut short", cut_short, damaged},
      {"central entry without its signature", bad_signature, damaged},
      {"central directory beyond the file", cd_outside, damaged},
      {"entry past the end", long_comment, damaged},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(forge::write_file(path, c.bytes));
    EXPECT_EQ(S(romset_load_set(path.c_str(), 0)), c.message) << c.name;
    EXPECT_EQ(std::string(romset_damaged_zip()), &c.message == &damaged ? path : "") << c.name;
  }
}

// A folder whose set zip is cut short: the zip is named as damaged, not a chip
// as missing; a path that is not there is said to be missing, as it was looked for.
TEST_F(RomSetTest, ACutZipInAFolderAndAPathThatIsNotThere) {
  use(&tiny_description);
  const std::string folder = dir.file("set");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  Bytes zip = forge::build_zip(tiny_entries());
  zip.resize(zip.size() * 2 / 3);
  ASSERT_TRUE(forge::write_file(folder + "/TPARENT.ZIP", zip));
  EXPECT_EQ(S(romset_load_set(folder.c_str(), 0)), "the zip " + folder + "/TPARENT.ZIP is damaged or cut short");
  EXPECT_EQ(std::string(romset_damaged_zip()), folder + "/TPARENT.ZIP");
  EXPECT_EQ(S(romset_load_set(dir.file("none").c_str(), 0)), "there is no zip or folder " + dir.file("none"));
  EXPECT_EQ(std::string(romset_damaged_zip()), "");
  EXPECT_FALSE(romset_last_read_saw_any());
  // Relative: from the folder the program runs in.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(S(romset_load_set("no-such-rom-folder", 0)),
            std::string("there is no zip or folder ") + cwd + "/no-such-rom-folder");
}

// Offsets and sizes near 4 GB must be refused by checks that cannot wrap.
TEST_F(RomSetTest, HugeOffsetsAndSizesAreRefusedNotFollowed) {
  use(&tiny_description);
  std::vector<ZipEntry> entries = tiny_entries();
  Bytes zip = forge::build_zip(entries);
  i64 end = zip_find_end_record(zip.data(), zip.size());
  u32 cd = zip[end + 16] | zip[end + 17] << 8;
  for (u32 field : {20u /* compressed size */, 42u /* local offset */}) {
    for (u32 value : {0xFFFFFFFFu, 0xFFFFFFF0u, 0x80000000u}) {
      Bytes m = zip;
      for (int i = 0; i < 4; i++) m[cd + field + i] = static_cast<u8>(value >> (8 * i));
      std::string path = dir.file("huge.zip");
      ASSERT_TRUE(forge::write_file(path, m));
      EXPECT_EQ(S(romset_load_set(path.c_str(), 0)), missing_text(path.c_str(), "prog.bin", crc_of(tiny_prog)))
          << field << " " << value;
    }
  }
  // A local header whose name and extra lengths point past the end.
  Bytes m = zip;
  m[28] = 0xFF;
  m[29] = 0xFF;
  std::string path = dir.file("local.zip");
  ASSERT_TRUE(forge::write_file(path, m));
  EXPECT_EQ(S(romset_load_set(path.c_str(), 0)), missing_text(path.c_str(), "prog.bin", crc_of(tiny_prog)));
}

TEST_F(RomSetTest, LooseFilesInAnyCase) {
  use(&tiny_description);
  ASSERT_TRUE(forge::write_file(dir.file("PROG.BIN"), tiny_prog));
  ASSERT_TRUE(forge::write_file(dir.file("gfx.lo"), tiny_lo));
  ASSERT_TRUE(forge::write_file(dir.file("Gfx.Hi"), tiny_hi));
  ASSERT_TRUE(forge::write_file(dir.file("eeprom.bin"), Bytes(7, 1)));  // wrong size
  EXPECT_EQ(S(romset_load_set(dir.path().c_str(), 0)),
            missing_text(dir.path().c_str(), "eeprom.bin", crc_of(tiny_eeprom)));
  const char* names[4];
  bool wrong[4];
  ASSERT_EQ(romset_list_missing_files(names, wrong, 4), 1u);
  EXPECT_TRUE(wrong[0]);
  // The missing chip from the set's own zip in the folder, named in capitals.
  zip_of({entry("eeprom.bin", tiny_eeprom)}, "TPARENT.ZIP");
  EXPECT_EQ(romset_load_set(dir.path().c_str(), 0), nullptr);
}

TEST_F(RomSetTest, CloneFromAFolderWithItsParentsZip) {
  use(&tiny_description);
  zip_of(tiny_entries(), "tparent.zip");
  ASSERT_TRUE(forge::write_file(dir.file("progj.bin"), tiny_progj));
  ASSERT_EQ(romset_load_set(dir.path().c_str(), 1), nullptr);
  EXPECT_EQ(loaded_rom_set.set_index, 1);
  EXPECT_EQ(region(0)[2], tiny_progj[1]);
}

// Only regular files of a sane size are read: a FIFO, a folder or a huge file
// is not, and gives the reader's own message instead of a hang or no memory.
TEST_F(RomSetTest, OnlyRegularFilesOfSaneSizeAreRead) {
  use(&tiny_description);
  std::string fifo = dir.file("fifo.zip");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  u64 size = 1;
  EXPECT_EQ(romset_read_whole_file(fifo.c_str(), &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(S(romset_load_set(fifo.c_str(), 0)), missing_text(fifo.c_str(), "prog.bin", crc_of(tiny_prog)));
  std::string huge = dir.file("huge.zip");
  ASSERT_TRUE(forge::write_file(huge, {}));
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(romset_max_file_bytes + 1)), 0);  // sparse
  EXPECT_EQ(romset_read_whole_file(huge.c_str(), &size), nullptr);
  EXPECT_EQ(S(romset_load_set(huge.c_str(), 0)), missing_text(huge.c_str(), "prog.bin", crc_of(tiny_prog)));
  EXPECT_EQ(romset_read_whole_file(dir.path().c_str(), &size), nullptr);
  std::string empty = dir.file("empty");
  ASSERT_TRUE(forge::write_file(empty, {}));
  EXPECT_EQ(romset_read_whole_file(empty.c_str(), &size), nullptr);
  EXPECT_EQ(romset_read_whole_file(dir.file("nothing").c_str(), &size), nullptr);
}

// ---- the real description with synthetic chips ----

TEST_F(RomSetTest, SyntheticUsZipEndToEnd) {
  std::string zip = forge::write_us_set(dir.path());
  ASSERT_EQ(romset_load_set(zip.c_str(), 0), nullptr);
  expect_us_data();
  EXPECT_EQ(romset_count_found_files(), 9u);
  // Regions 6 and 7 start with 0x40000 zero bytes; region 7 holds atkv.u32 then atkv.u33.
  const Bytes& u32chip = forge::synthetic_chip(0, 6);
  const Bytes& u33chip = forge::synthetic_chip(0, 7);
  for (u32 r : {6u, 7u})
    for (u32 i = 0; i < 0x40000; i += 0x1000) ASSERT_EQ(loaded_rom_set.regions[r][i], 0);
  EXPECT_EQ(std::memcmp(loaded_rom_set.regions[7] + 0x40000, u32chip.data(), u32chip.size()), 0);
  EXPECT_EQ(std::memcmp(loaded_rom_set.regions[7] + 0x140000, u33chip.data(), u33chip.size()), 0);
  const Bytes& prg = forge::synthetic_chip(0, 0);
  EXPECT_EQ(loaded_rom_set.regions[0][0], prg[1]);
  EXPECT_EQ(loaded_rom_set.regions[0][1], prg[0]);
}

// A set that is there and cannot be read (mode 000 for the zip or its folder,
// with root's override of file modes given up in a child; no descriptor
// left) is said once by the name that could not be read, with the reason, and
// the read says that it could not be read, not that chips are missing.
TEST_F(RomSetTest, ASetThatCannotBeReadIsSaidOnceWithTheReason) {
  const struct {
    const char* what;
    const char* chmod_name;  // made mode 000; null: no descriptor is left
    const char* given;       // the path the read is given
    const char* said_name;   // the name said
    const char* why;
  } cases[] = {
      {"the zip given", "korvalis.zip", "korvalis.zip", "korvalis.zip", "Permission denied"},
      {"the zip in the folder given", "korvalis.zip", "", "korvalis.zip", "Permission denied"},
      {"the folder given", "", "", "", "Permission denied"},
      {"no descriptor left", nullptr, "korvalis.zip", "korvalis.zip", "Too many open files"},
  };
  for (const auto& c : cases) {
    const forge::TempDir set_dir;
    forge::write_us_set(set_dir.path());
    const auto at = [&](const char* name) { return name[0] != 0 ? set_dir.file(name) : set_dir.path(); };
    EXPECT_EXIT(
        {
          static std::vector<std::string> said;
          platform_set_file_notice([](const char* line) { said.push_back(line); });
          rlimit kept{};
          ::getrlimit(RLIMIT_NOFILE, &kept);
          if (c.chmod_name != nullptr) {
            if (::chmod(at(c.chmod_name).c_str(), 0) != 0 || !forge::lose_file_mode_override(at(c.chmod_name)))
              std::exit(2);
          } else {
            const int lowest = ::dup(0);
            ::close(lowest);
            rlimit none = kept;
            none.rlim_cur = static_cast<rlim_t>(lowest);
            if (::setrlimit(RLIMIT_NOFILE, &none) != 0) std::exit(2);
          }
          int code = 0;
          for (int k = 0; k < 2; k++)
            if (S(romset_load_set(at(c.given).c_str(), 0)) != "the ROM set cannot be read") code = 3;
          if (std::string(romset_unreadable_seen()) != at(c.said_name)) code = 4;
          const std::string line = at(c.said_name) + ": cannot be read (" + c.why + "): left alone";
          if (said != std::vector<std::string>{line}) code = 5;
          // The descriptors back for the exit's own needs (a sanitizer's report).
          ::setrlimit(RLIMIT_NOFILE, &kept);
          std::exit(code);
        },
        testing::ExitedWithCode(0), "")
        << c.what;
    if (c.chmod_name != nullptr) ::chmod(at(c.chmod_name).c_str(), c.chmod_name[0] != 0 ? 0644 : 0755);
  }
  // Read again, the set is whole and nothing is said to be unreadable.
  const forge::TempDir set_dir;
  ASSERT_EQ(romset_load_set(forge::write_us_set(set_dir.path()).c_str(), 0), nullptr);
  EXPECT_STREQ(romset_unreadable_seen(), "");
}

// Zips as the tools write them: data descriptors, Info-ZIP's streamed Zip64
// form, folders, capitals, other entry names, the longest archive comment.
TEST_F(RomSetTest, ZipsAsToolsWriteThem) {
  struct Case {
    const char* name;
    forge::SetOptions options;
    bool rename = false;
    bool stored = false;
  };
  forge::SetOptions descriptor, stream, folders, caps, comment, level9;
  descriptor.style = forge::ZipStyle::descriptor;
  stream.style = forge::ZipStyle::infozip_stream;
  stream.level = 6;
  folders.folder_in_zip = "roms/korvalis/";
  caps.capitals = true;
  caps.folder_in_zip = "KORVALIS\\";
  comment.comment = std::string(65535, 'c');
  level9.level = 9;
  Case cases[] = {
      {"data descriptors", descriptor}, {"info-zip stream", stream}, {"folders", folders},
      {"capitals", caps},  {"longest comment", comment}, {"level 9", level9},
      {"other names", {}, true},
      {"info-zip stream, stored", stream, false, true},
  };
  for (const Case& c : cases) {
    std::vector<ZipEntry> entries = forge::set_entries(0, c.options);
    if (c.rename)
      for (size_t i = 0; i < entries.size(); i++) entries[i].name = "chip" + std::to_string(i) + ".bin";
    if (c.stored)
      for (ZipEntry& e : entries) e.method = 0;
    forge::ZipOptions zo;
    zo.style = c.options.style;
    zo.comment = c.options.comment;
    std::string zip = zip_of(entries, "korvalis.zip", zo);
    ASSERT_EQ(romset_load_set(zip.c_str(), 0), nullptr) << c.name;
    ASSERT_EQ(romset_count_found_files(), 9u) << c.name;
    ASSERT_EQ(std::memcmp(loaded_rom_set.regions[1], forge::expected_region(0, 1).data(), 0x400000), 0) << c.name;
  }
  // Two bytes after the longest comment put the record beyond the search's reach.
  std::vector<ZipEntry> entries = forge::set_entries(0);
  forge::ZipOptions zo;
  zo.comment = std::string(65535, 'c');
  Bytes z = forge::build_zip(entries, zo);
  z.push_back('!');
  ASSERT_TRUE(forge::write_file(dir.file("k2.zip"), z));
  EXPECT_EQ(romset_load_set(dir.file("k2.zip").c_str(), 0), nullptr);
  z.push_back('!');
  ASSERT_TRUE(forge::write_file(dir.file("k2.zip"), z));
  EXPECT_EQ(S(romset_load_set(dir.file("k2.zip").c_str(), 0)),
            "the zip " + dir.file("k2.zip") + " is damaged or cut short");
}

TEST_F(RomSetTest, WrongVersionChipByNameInCapitals) {
  std::vector<ZipEntry> entries = forge::set_entries(0);
  entries[0].name = "some/folder/PRGU.U29";
  entries[0].data = forge::make_chip(0x80000, 0x11111111, 77);
  std::string zip = zip_of(entries, "korvalis.zip");
  EXPECT_EQ(S(romset_load_set(zip.c_str(), 0)), missing_text(zip.c_str(), "prgu.u29", 0x89C36802));
  EXPECT_EQ(romset_file_state[0], romset_file_wrong);
  EXPECT_EQ(romset_count_found_files(), 8u);
}

TEST_F(RomSetTest, FolderWithAWrongSizeChip) {
  forge::write_set_loose(dir.path(), 0);
  ASSERT_TRUE(forge::write_file(dir.file("prgu.u29"), Bytes(0x40000, 1)));
  EXPECT_EQ(S(romset_load_set(dir.path().c_str(), 0)), missing_text(dir.path().c_str(), "prgu.u29", 0x89C36802));
  EXPECT_NE(std::string(romset_load_set(dir.path().c_str(), 0)).find("89c36802"), std::string::npos);
  // Loose chips of the right contents, whatever their case.
  ASSERT_EQ(::unlink(dir.file("prgu.u29").c_str()), 0);
  ASSERT_TRUE(forge::write_file(dir.file("PRGU.U29"), forge::synthetic_chip(0, 0)));
  ASSERT_EQ(romset_load_set(dir.path().c_str(), 0), nullptr);
  expect_us_data();
}

TEST_F(RomSetTest, JapaneseSetByTheCloneRule) {
  forge::write_jp_set(dir.path());
  std::string jp = dir.file("korvalisj.zip");
  // Alone, without the US data.
  EXPECT_STREQ(romset_load_clone_set(jp.c_str(), 1),
               "the korvalis set's data is needed first (the korvalisj set shares its other chips)");
  EXPECT_EQ(S(romset_load_set(jp.c_str(), 1)), missing_text(jp.c_str(), "atkv.u44", 0x7189E953));
  // Beside korvalis.zip: read through romset_load_set, by the folder or the zip.
  std::string us = forge::write_us_set(dir.path());
  ASSERT_EQ(romset_load_set(dir.path().c_str(), 1), nullptr);
  expect_us_data(1);
  romset_free_regions(&loaded_rom_set);
  ASSERT_EQ(romset_load_set(jp.c_str(), 1), nullptr);
  expect_us_data(1);
  // korvalisj.zip alone once the US data is loaded.
  forge::TempDir other;
  std::string alone = forge::write_jp_set(other.path());
  ASSERT_EQ(romset_load_set(us.c_str(), 0), nullptr);
  ASSERT_EQ(romset_load_japanese_set(alone.c_str()), nullptr);
  expect_us_data(1);
}

TEST_F(RomSetTest, FailedLoadKeepsTheLoadedData) {
  std::string zip = forge::write_us_set(dir.path());
  ASSERT_EQ(romset_load_set(zip.c_str(), 0), nullptr);
  u8* before = loaded_rom_set.regions[0];
  u64 generation = m68k_state.data_generation;
  EXPECT_NE(romset_load_set(dir.file("nothing.zip").c_str(), 0), nullptr);
  EXPECT_EQ(loaded_rom_set.regions[0], before);
  EXPECT_EQ(m68k_state.data_generation, generation);
  expect_us_data();
}

// Damaged zips may be refused or read, but are never read out of bounds
// (run under the sanitizer build).
TEST_F(RomSetTest, MutatedZipsNeverCrash) {
  use(&tiny_description);
  forge::ZipOptions stream;
  stream.style = forge::ZipStyle::infozip_stream;
  std::vector<Bytes> zips = {forge::build_zip(tiny_entries()), forge::build_zip(tiny_entries(), stream)};
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; round++) {
    Bytes m = zips[round % 2];
    for (int k = 0; k < 1 + static_cast<int>(rng() % 6); k++) m[rng() % m.size()] = static_cast<u8>(rng());
    if (round % 5 == 0) m.resize(rng() % m.size());
    RomSetFiles files{};
    files.set = &tiny_sets[0];
    files.count = 4;
    for (bool& w : files.wanted) w = true;
    zip_fill_set_files(m.data(), m.size(), &files);
    for (u32 f = 0; f < 4; f++) {
      if (files.buffers[f] != nullptr) {
        ASSERT_EQ(crc32_compute(files.buffers[f], tiny_parent_files[f].size), tiny_parent_files[f].crc32);
      }
    }
    romset_free_files(&files);
  }
}

}  // namespace romset_test
