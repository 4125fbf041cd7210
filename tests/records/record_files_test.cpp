// The record files' loaders and the replay list on a name that holds no
// regular file: a fifo, a link to /dev/zero, a folder, a link to nothing. Each
// returns at once with nothing loaded and says what it left alone; a link to
// nothing is simply no file. Each case runs in a child with an alarm, so that a
// loader that blocks or reads without end fails instead of hanging the test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "records/records.h"
#include "support/rom_forge.h"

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

}  // namespace record_files_test
