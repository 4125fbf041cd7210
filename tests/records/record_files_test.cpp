// The record files' loaders and the replay list on a name that holds no
// regular file: a fifo, a link to /dev/zero, a folder, a link to nothing. Each
// returns at once with nothing loaded and says what it left alone; a link to
// nothing is simply no file. Each case runs in a child with an alarm, so that a
// loader that blocks or reads without end fails instead of hanging the test.
// And a record file that is there but cannot be read: said once, never
// written over.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "platform/files.h"
#include "records/achievements.h"
#include "records/records.h"
#include "shell/file_writer.h"
#include "support/rom_forge.h"
#include "support/tracker_fixture.h"

namespace record_files_test {

std::vector<std::string> said;

struct Loader {
  const char* name;  // the file's name in the data folder
  void (*load)(const std::string& path);
};
const Loader loaders[] = {
    {"korvalis.hiscore", [](const std::string& p) { EXPECT_EQ(hiscore_read_file(p.c_str()), nullptr); }},
    {"korvalis_jpn.hiscore", [](const std::string& p) { EXPECT_EQ(hiscore_read_file(p.c_str()), nullptr); }},
    {"korvalis.stages", [](const std::string& p) { EXPECT_EQ(areascore_load(p.c_str()), nullptr); }},
    {"korvalis.achievements", [](const std::string& p) { achv_load(p.c_str()); }},
    {"korvalis.stats", [](const std::string& p) { stats_load(p.c_str()); }},
    {"replays/2026-01-02_030405.kvreplay",
     [](const std::string& p) {
       replay_set_folder(p.substr(0, p.rfind('/') + 1).c_str());
       ReplayListEntry rows[4];
       EXPECT_EQ(replay_list(rows, 4), 0);
     }},
};

const struct {
  const char* what;
  const char* said;  // the kind in the line said, or null: nothing said
  int (*make)(const std::string& path);
} kinds[] = {
    {"a fifo", "a fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0644); }},
    {"a link to /dev/zero", "a device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()); }},
    {"a folder", "a folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); }},
    {"a link to nothing", nullptr, [](const std::string& p) { return symlink((p + ".x").c_str(), p.c_str()); }},
};

TEST(RecordFiles, ALoaderLeavesAloneWhatIsNoRegularFileAndSaysIt) {
  forge::TempDir dir;
  int n = 0;
  for (const auto& kind : kinds) {
    for (const Loader& loader : loaders) {
      const std::string folder = dir.path() + "/case" + std::to_string(n++) + "/";
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
      ASSERT_EQ(mkdir((folder + "replays").c_str(), 0755), 0);
      const std::string path = folder + loader.name;
      ASSERT_EQ(kind.make(path), 0) << kind.what << " " << loader.name;
      EXPECT_EXIT(
          {
            alarm(10);
            platform_set_file_notice([](const char* line) { said.push_back(line); });
            said.clear();
            loader.load(path);
            const std::vector<std::string> want =
                kind.said == nullptr ? std::vector<std::string>{}
                                     : std::vector<std::string>{path + ": " + kind.said +
                                                                ", not a regular file: left alone"};
            std::exit(said == want && !testing::Test::HasFailure() ? 0 : 1);
          },
          testing::ExitedWithCode(0), "")
          << kind.what << " at " << loader.name;
    }
  }
}

// Each record file, read and then changed as the game changes it: a new high
// score (the defaults seen, then a table of its own), a new best of area 1, an
// unlock, the statistics' save (as every area clear and the shut-down make).
const struct {
  const char* name;
  void (*load)(const std::string& path);
  void (*change)();
} records[] = {
    {"korvalis.hiscore", [](const std::string& p) { EXPECT_EQ(hiscore_read_file(p.c_str()), nullptr); },
     [] {
       hiscore_wait_for_defaults();
       for (u32 i = 0; i < 5; i++) ram_write32(ranking_table.at(4 * i), 0x800000u - i * 0x100000u);
       wr(top_score, 0x800000u);
       hiscore_update(true, true);
       ram_write32(ranking_table.at(0), 0x990000u);
       hiscore_update(true, true);
     }},
    {"korvalis.stages", [](const std::string& p) { EXPECT_EQ(areascore_load(p.c_str()), nullptr); },
     [] {
       trackfix::clear();
       trackfix::start_game();
       trackfix::set_score(0, 5000);
       trackfix::set_area(1, 0);
       trackfix::frame();
     }},
    {"korvalis.achievements", [](const std::string& p) { achv_load(p.c_str()); }, [] { achv_unlock(0); }},
    {"korvalis.stats", [](const std::string& p) { stats_load(p.c_str()); }, [] { stats_save(); }},
};

// The refusal is the system's own: a file of mode 000, which the child, once it
// has given up root's override of file modes, cannot open.
TEST(RecordFiles, ARecordFileThatCannotBeReadIsSaidOnceAndNeverWrittenOver) {
  forge::TempDir dir;
  for (const auto& record : records) {
    const std::string path = dir.file(record.name);
    ASSERT_TRUE(forge::write_file(path, forge::Bytes(200, 'k'))) << record.name;
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    EXPECT_EXIT(
        {
          alarm(10);
          if (!forge::lose_file_mode_override(path)) std::exit(2);
          platform_set_file_notice([](const char* line) { said.push_back(line); });
          said.clear();
          // Read twice, as a version switch reads the high scores again;
          // changed, and the writer drained as the shut-down drains it.
          for (int k = 0; k < 2; k++) {
            record.load(path);
            record.change();
          }
          filewriter_shutdown();
          const std::vector<std::string> want = {path + ": cannot be read (Permission denied): left alone"};
          std::exit(said == want && !testing::Test::HasFailure() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << record.name;
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << record.name;
    EXPECT_EQ(after.st_size, before.st_size) << record.name;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << record.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << record.name;
  }
  // Nothing else was made beside them (no temporary left).
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names.size(), std::size(records));
}

}  // namespace record_files_test
