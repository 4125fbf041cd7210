#include "board/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/romset.h"
#include "platform/files.h"
#include "support/program_run.h"
#include "support/rom_forge.h"
#include "support/test_program.h"

namespace data_file_test {

using forge::Bytes;

constexpr u64 data_file_bytes = 12845216;

std::string S(ErrorText e) { return e != nullptr ? e : "(success)"; }

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override { romset_free_regions(&loaded_rom_set); }
  void TearDown() override { romset_free_regions(&loaded_rom_set); }
  // The synthetic set s loaded through the reader.
  void load(i32 set) {
    forge::write_us_set(dir.path());
    if (set == 1) forge::write_jp_set(dir.path());
    ASSERT_EQ(romset_load_set(dir.path().c_str(), set), nullptr);
  }
  forge::TempDir dir;
};

// No temporary of a write is left in the folder of path.
bool no_temporary_beside(const std::string& path) {
  for (const std::string& name : forge::folder_entries(path.substr(0, path.rfind('/'))))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return false;
  return true;
}

// A forged set run through the reader gives a byte-exact data file, and
// reading it back gives the same regions and EEPROM image.
TEST_F(DataFileTest, ForgedSetsGiveByteExactFiles) {
  for (i32 set : {0, 1}) {
    load(set);
    std::string path = dir.file(set == 0 ? "korvalis_usa.dat" : "korvalis_jpn.dat");
    ASSERT_EQ(romset_write_data_file(path.c_str()), nullptr);
    EXPECT_TRUE(no_temporary_beside(path));
    Bytes file = forge::read_file(path);
    ASSERT_EQ(file.size(), data_file_bytes);
    ASSERT_TRUE(file == forge::expected_data_file(set)) << set;

    LoadedRomSet before = loaded_rom_set;
    Bytes regions[8];
    for (u32 r = 0; r < 8; r++)
      if (before.regions[r] != nullptr) regions[r].assign(before.regions[r], before.regions[r] + before.region_sizes[r]);
    u64 generation = m68k_state.data_generation;
    ASSERT_EQ(romset_read_data_file(path.c_str(), set), nullptr);
    EXPECT_GT(m68k_state.data_generation, generation);
    EXPECT_EQ(loaded_rom_set.set_index, set);
    for (u32 r = 0; r < 8; r++) {
      EXPECT_EQ(loaded_rom_set.region_sizes[r], before.region_sizes[r]);
      if (r == 5) EXPECT_EQ(loaded_rom_set.regions[r], nullptr);
      else ASSERT_TRUE(Bytes(loaded_rom_set.regions[r], loaded_rom_set.regions[r] + loaded_rom_set.region_sizes[r]) == regions[r]) << r;
    }
    EXPECT_EQ(std::memcmp(loaded_rom_set.default_eeprom, before.default_eeprom, 128), 0);
  }
}

TEST_F(DataFileTest, RefusesDamagedOrForeignFiles) {
  Bytes good = forge::expected_data_file(0);
  struct Case {
    const char* name;
    Bytes bytes;
    i32 read_as;
  };
  Bytes longer = good;
  longer.push_back(0);
  Bytes shorter(good.begin(), good.end() - 1);
  Bytes payload_changed = good;
  payload_changed[32 + 0x123456] ^= 1;
  Bytes magic = good;
  magic[15] = 'X';
  Bytes version = good;
  version[16] = 2;
  Bytes payload_field = good;
  payload_field[24] ^= 1;
  Bytes crc_field = good;
  crc_field[28] ^= 1;
  Case cases[] = {
      {"the US file read as the Japanese one", good, 1},
      {"one byte longer", longer, 0},
      {"one byte shorter", shorter, 0},
      {"a payload byte changed", payload_changed, 0},
      {"magic padding", magic, 0},
      {"format version", version, 0},
      {"payload size field", payload_field, 0},
      {"CRC field", crc_field, 0},
  };
  std::string path = dir.file("korvalis_jpn.dat");
  for (const Case& c : cases) {
    ASSERT_TRUE(forge::write_file(path, c.bytes));
    EXPECT_EQ(S(romset_read_data_file(path.c_str(), c.read_as)), path + " is damaged, or from another version") << c.name;
    EXPECT_EQ(loaded_rom_set.regions[0], nullptr) << c.name;
  }
  ASSERT_TRUE(forge::write_file(path, good));
  EXPECT_EQ(romset_read_data_file(path.c_str(), 0), nullptr);
  EXPECT_STREQ(romset_read_data_file(path.c_str(), 2), "no such version of the game");
  EXPECT_EQ(S(romset_read_data_file(dir.file("none.dat").c_str(), 0)), "no " + dir.file("none.dat"));
  EXPECT_EQ(S(romset_read_data_file(dir.path().c_str(), 0)), "the data file is left alone");  // a folder
  // A failed read kept the data loaded by the good one.
  EXPECT_NE(loaded_rom_set.regions[0], nullptr);
}

// In the data folder held open, the data files are read through it: the
// folder's own files after it is moved (another folder made at the old path),
// and past the system's path limit, where a read by the path would fail.
TEST_F(DataFileTest, TheDataFilesAreReadThroughTheHeldFolder) {
  const std::string folder = dir.file("prog") + "/";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  load(1);
  ASSERT_EQ(romset_write_data_file((folder + "korvalis_jpn.dat").c_str()), nullptr);
  load(0);
  ASSERT_EQ(romset_write_data_file((folder + "korvalis_usa.dat").c_str()), nullptr);
  romset_free_regions(&loaded_rom_set);
  const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  platform_hold_folder(folder.c_str(), held);
  ASSERT_EQ(::rename(dir.file("prog").c_str(), dir.file("prog.old").c_str()), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_TRUE(forge::write_file(folder + "korvalis_usa.dat", {1, 2, 3}));
  for (i32 set : {1, 0}) {
    const std::string path = folder + (set == 0 ? "korvalis_usa.dat" : "korvalis_jpn.dat");
    EXPECT_TRUE(romset_data_file_usable(path.c_str(), set)) << set;
    EXPECT_EQ(romset_read_data_file(path.c_str(), set), nullptr) << set;
    EXPECT_TRUE(romset_loaded_is(set)) << set;
  }
  platform_hold_folder(nullptr, -1);
  ::close(held);
  EXPECT_EQ(S(romset_read_data_file((folder + "korvalis_usa.dat").c_str(), 0)),
            folder + "korvalis_usa.dat is damaged, or from another version");

  // A folder whose files' paths pass PATH_MAX (the folder's own does not).
  std::string deep = dir.path();
  while (deep.size() < 4084) deep += "/" + std::string(std::min<std::size_t>(200, 4083 - deep.size()), 'd');
  ASSERT_TRUE(std::filesystem::create_directories(deep));
  deep += "/";
  const int long_held = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(long_held, 0) << std::strerror(errno);
  platform_hold_folder(deep.c_str(), long_held);
  load(0);
  const std::string long_path = deep + "korvalis_usa.dat";
  ASSERT_GE(long_path.size(), static_cast<std::size_t>(PATH_MAX));
  ASSERT_EQ(romset_write_data_file(long_path.c_str()), nullptr);
  romset_free_regions(&loaded_rom_set);
  EXPECT_EQ(romset_read_data_file(long_path.c_str(), 0), nullptr);
  EXPECT_TRUE(romset_loaded_is(0));
  platform_hold_folder(nullptr, -1);
  ::close(long_held);
}

TEST_F(DataFileTest, WriteFailures) {
  EXPECT_STREQ(romset_write_data_file(dir.file("a.dat").c_str()), "no ROM set read");
  forge::install_rom_set(Bytes(16, 0xAB));
  std::string nowhere = dir.file("missing/folder/korvalis_usa.dat");
  EXPECT_EQ(S(romset_write_data_file(nowhere.c_str())), "cannot write " + nowhere + " (No such file or directory)");

  // The target is a folder with something in it: it is left alone and said,
  // the empty text tells the caller to add nothing, and what was there stays.
  std::string folder = dir.file("korvalis_usa.dat");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_TRUE(forge::write_file(folder + "/keep", {1}));
  EXPECT_EQ(S(romset_write_data_file(folder.c_str())), "");
  EXPECT_EQ(platform_line_told(folder.c_str()), folder + ": a folder, not a regular file: left alone");
  // Read, it is not named again: the reason says what became of it.
  EXPECT_EQ(S(romset_read_data_file(folder.c_str(), 0)), "the data file is left alone");
  EXPECT_TRUE(no_temporary_beside(folder));
  EXPECT_TRUE(forge::file_exists(folder + "/keep"));
}

// A data file that is there but cannot be read (mode 000, with root's
// override of file modes given up in the child) is no missing file: it is
// said once, by its name, and a set read in that run is not written over it.
TEST_F(DataFileTest, ADataFileThatCannotBeReadIsSaidOnceAndKept) {
  const std::string path = dir.file("korvalis_usa.dat");
  ASSERT_TRUE(forge::write_file(path, {1, 2, 3}));
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);
  static std::vector<std::string> said;
  EXPECT_EXIT(
      {
        alarm(10);
        if (!forge::lose_file_mode_override(path)) std::exit(2);
        platform_set_file_notice([](const char* line) { said.push_back(line); });
        said.clear();  // what earlier tests left unsaid
        for (int k = 0; k < 2; k++) {
          if (S(romset_read_data_file(path.c_str(), 0)) != "the data file is left alone") std::exit(3);
        }
        forge::install_rom_set(Bytes(16, 0xAB));
        if (S(romset_write_data_file(path.c_str())) != "") std::exit(4);
        const std::vector<std::string> want = {path + ": cannot be read (Permission denied): left alone"};
        std::exit(said == want ? 0 : 5);
      },
      testing::ExitedWithCode(0), "");
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, 3);
  EXPECT_TRUE(no_temporary_beside(path));
}

// A short write (a file size limit of 12 KiB, as a full disk would, on the
// real program in a process of its own): a start that reads the ROM set and
// cannot save its data says so once, with the true reason, in the log and on
// the terminal, leaves no temporary behind and the old data file as it was, and
// runs on with the data it read.
TEST_F(DataFileTest, ShortWriteKeepsTheOldFile) {
  const std::string folder = dir.path() + "/";
  const std::string path = folder + "korvalis_usa.dat";
  ASSERT_EQ(::mkdir((folder + "rom").c_str(), 0755), 0);
  forge::write_us_set(folder + "rom");
  const struct {
    const char* what;
    bool old_file;  // there, and --rom given to read the set all the same
  } cases[] = {{"a first start", false}, {"--rom over an old data file", true}};
  for (const auto& c : cases) {
    std::remove(path.c_str());
    if (c.old_file) {
      ASSERT_TRUE(forge::write_file(path, {1, 2, 3}));
    }
    std::vector<std::string> args = {"--no-sound"};
    if (c.old_file) args.insert(args.end(), {"--rom", folder + "rom"});
    const forge::TempDir elsewhere;
    const std::string terminal = elsewhere.file("terminal.txt");
    EXPECT_EXIT(
        {
          forge::end_after(60);
          test_program::use_idle_program();
          forge::terminal_into(terminal);
          forge::limit_file_size(12 * 1024);
          std::exit(forge::run_program({folder, "", args, {}, 1}));
        },
        testing::ExitedWithCode(0), "")
        << c.what;
    const std::string line = "the game's data was not saved: cannot write " + path +
                             " (File too large) (the ROM set is read again next time)\n";
    for (const std::string& said : {forge::read_text_file(folder + "korvalis.log"), forge::told(terminal)}) {
      EXPECT_NE(said.find(line), std::string::npos) << c.what << "\n" << said;
      EXPECT_EQ(said.find(line), said.rfind(line)) << c.what << "\n" << said;
    }
    EXPECT_TRUE(no_temporary_beside(path)) << c.what;
    if (c.old_file) {
      EXPECT_EQ(forge::read_file(path), (Bytes{1, 2, 3}));
    } else {
      EXPECT_FALSE(forge::file_exists(path));
    }
  }
  // Without the limit the same write replaces it.
  forge::install_rom_set(Bytes(16, 0xAB));
  ASSERT_EQ(romset_write_data_file(path.c_str()), nullptr);
  EXPECT_EQ(forge::read_file(path).size(), data_file_bytes);
}

}  // namespace data_file_test
