#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/new_name.h"
#include "records/records.h"
#include "records/replay_file.h"
#include "support/name_refusals.h"
#include "support/rom_forge.h"

namespace replay_list_test {

using forge::TempDir;

class ReplayList : public testing::Test {
 protected:
  void SetUp() override {
    folder = dir.path() + "/replays/";
    std::filesystem::create_directories(folder);
    replay_set_folder(folder.c_str());
    // One real replay file, copied to every name a test wants.
    ReplayRecording r{};
    ReplayGameSummary s{};
    s.best_score = 4321;
    const char* name = replay_write_file(r, s, 0, true);
    ASSERT_NE(name, nullptr);
    std::ifstream in(folder + name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(folder + name);
    // And one of 400 frames whose input changes every frame: 400 runs.
    for (u32 f = 0; f < 400; f++) ASSERT_TRUE(replay_append(r.frames, ReplayFrame{static_cast<u16>(f), 0xFFFF, 0}));
    name = replay_write_file(r, s, 400, true);
    replay_drop(r);
    ASSERT_NE(name, nullptr);
    std::ifstream in400(folder + name, std::ios::binary);
    long_bytes.assign(std::istreambuf_iterator<char>(in400), std::istreambuf_iterator<char>());
    in400.close();
    std::filesystem::remove(folder + name);
  }
  void put(const std::string& name, bool replay = true) {
    std::ofstream out(folder + name, std::ios::binary);
    if (replay) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    else out << "not a replay at all, but long enough to be read as one's header ...............";
  }
  bool exists(const std::string& name) { return std::filesystem::exists(folder + name); }
  static std::string dated(u32 i) {
    char name[64];
    std::snprintf(name, sizeof name, "2026-%02u-%02u_%06u.kvreplay", 1 + i / 28, 1 + i % 28, i * 7);
    return name;
  }
  TempDir dir;
  std::string folder;
  std::vector<char> bytes;
  std::vector<char> long_bytes;
  ReplayListEntry rows[100];
};

TEST_F(ReplayList, AnEmptyFolderGivesNone) {
  EXPECT_EQ(replay_list(rows, 100), 0);
  EXPECT_EQ(replay_left_out(), 0);
}

// A replays folder that is there and cannot be read (mode 000, with root's
// override of file modes given up in a child; a file at its name) lists
// nothing, is named once with its reason, and is told apart from an empty one.
TEST_F(ReplayList, AFolderThatCannotBeReadIsSaidOnce) {
  put(dated(1));
  const std::string named = folder.substr(0, folder.size() - 1);
  EXPECT_EXIT(
      {
        static std::vector<std::string> said;
        platform_set_file_notice([](const char* line) { said.push_back(line); });
        if (chmod(named.c_str(), 0) != 0 || !forge::lose_file_mode_override(named + "/")) std::exit(2);
        for (int k = 0; k < 2; k++)
          if (replay_list(rows, 100) != 0 || !replay_folder_unreadable()) std::exit(3);
        std::exit(said == std::vector<std::string>{named + ": cannot be read (Permission denied): left alone"} ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
  chmod(named.c_str(), 0755);
  EXPECT_EQ(replay_list(rows, 100), 1);
  EXPECT_FALSE(replay_folder_unreadable());

  std::filesystem::remove_all(folder);
  ASSERT_TRUE(forge::write_file(named, forge::Bytes{1}));
  static std::vector<std::string> said;
  platform_set_file_notice([](const char* line) { said.push_back(line); });
  EXPECT_EQ(replay_list(rows, 100), 0);
  EXPECT_TRUE(replay_folder_unreadable());
  platform_set_file_notice(nullptr);
  EXPECT_EQ(said, std::vector<std::string>{named + ": a regular file, not a folder: left alone"});
  std::filesystem::remove(named);
  EXPECT_EQ(replay_list(rows, 100), 0);
  EXPECT_FALSE(replay_folder_unreadable());
}

TEST_F(ReplayList, TheNewestHundredNewestFirstRefusedOnesSkipped) {
  for (u32 i = 0; i < 120; i++) put(dated(i));
  put("2027-01-01_000000.kvreplay", false);  // newer than all, but refused
  put("2027-01-02_000000.txt");               // not a replay's name
  put("2026-12-31_000000_MY RUN.kvreplay");
  ASSERT_EQ(replay_list(rows, 100), 100);
  EXPECT_STREQ(rows[0].file_name, "2026-12-31_000000_MY RUN.kvreplay");
  EXPECT_STREQ(rows[0].given_name, "MY RUN");
  EXPECT_EQ(rows[0].score, 4321u);
  for (i32 k = 1; k < 100; k++) {
    EXPECT_EQ(rows[k].file_name, dated(120 - k)) << k;
    EXPECT_STREQ(rows[k].given_name, "");
  }
}

std::vector<std::string> said;

// Every replay file left out of the list is named, by its path, with the
// reason, in the one form of every file not taken (what is no regular file as
// such, a link to nothing not at all: it is no file); once, however often the
// list is read again. The list counts them.
TEST_F(ReplayList, FilesLeftOutAreNamedInTheLogWithTheReason) {
  put("2026-01-01_000001.kvreplay");
  put("2026-01-01_000002.kvreplay", false);
  struct Spoilt {
    const char* name;
    u32 at;  // the byte changed, or the length kept when value is negative
    int value;
    const char* why;
  };
  const Spoilt spoilt[] = {
      {"2026-01-01_000003.kvreplay", 5, -1, "it ends before its header does"},
      {"2026-01-01_000004.kvreplay", 40, -1, "it ends before its header does"},
      {"2026-01-01_000005.kvreplay", 8, 99, "its format is not one this version of the program reads"},
      {"2026-01-01_000006.kvreplay", 10, 'x', "it is a replay of another game"},
      {"2026-01-01_000007.kvreplay", 78, 2, "it names a version of the game that there is not"},
      // A whole header and a body that WATCH could not play.
      {"2026-01-01_000009.kvreplay", 150, -1, "it is cut short: it ends before the input its header promises"},
      {"2026-01-01_000010.kvreplay", 64, 0x1A, "it is longer than any game: more than 8 hours from its reset"},
  };
  for (const Spoilt& c : spoilt) {
    std::vector<char> b = bytes;
    if (c.value < 0) b.resize(c.at);
    else b[c.at] = static_cast<char>(c.value);
    std::ofstream(folder + c.name, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  // The first 300 bytes of a longer replay, whose header promises 400 frames.
  std::ofstream(folder + "2026-01-01_000011.kvreplay", std::ios::binary).write(long_bytes.data(), 300);
  // Input runs of more frames than its header's end frame.
  {
    std::vector<char> b = bytes;
    b[216] = 1;
    const char run[9] = {5, 0, 0, 0, -1, -1, -1, -1, 0};
    b.insert(b.end(), run, run + 9);
    std::ofstream(folder + "2026-01-01_000012.kvreplay", std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  // The longer one whole is listed with its length.
  std::ofstream(folder + "2026-01-01_000013.kvreplay", std::ios::binary)
      .write(long_bytes.data(), static_cast<std::streamsize>(long_bytes.size()));
  std::filesystem::create_symlink(folder + "gone", folder + "2026-01-01_000008.kvreplay");
  ASSERT_EQ(mkfifo((folder + "2026-01-01_000014.kvreplay").c_str(), 0644), 0);
  // (Lines that other tests left for a notice come first.)
  platform_set_file_notice([](const char* l) { said.push_back(std::string(l) + "\n"); });
  said.clear();
  ASSERT_EQ(replay_list(rows, 100), 2);
  EXPECT_EQ(replay_left_out(), 11);
  EXPECT_STREQ(rows[0].file_name, "2026-01-01_000013.kvreplay");
  EXPECT_EQ(rows[0].length, 400u);
  std::string log;
  for (const std::string& l : said) log += l;
  auto line = [&](const std::string& name, const std::string& why) {
    return folder + name + ": " + why + ": left out of the REPLAYS list\n";
  };
  EXPECT_NE(log.find(line("2026-01-01_000002.kvreplay", "it is not a Korvalis replay file")), std::string::npos)
      << log;
  for (const Spoilt& c : spoilt) EXPECT_NE(log.find(line(c.name, c.why)), std::string::npos) << log;
  EXPECT_EQ(log.find("000008"), std::string::npos) << log;
  EXPECT_NE(log.find(folder + "2026-01-01_000014.kvreplay: a fifo, not a regular file: left alone\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(line("2026-01-01_000011.kvreplay",
                           "it is cut short: it ends before the input its header promises")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(line("2026-01-01_000012.kvreplay", "it is damaged")), std::string::npos) << log;
  EXPECT_EQ(log.find("000001"), std::string::npos) << log;  // the readable ones are listed
  EXPECT_EQ(log.find("000013"), std::string::npos) << log;
  EXPECT_EQ(said.size(), 11u) << log;
  // What the list leaves out, WATCH refuses too.
  u32 start = 0;
  for (const char* name : {"2026-01-01_000009.kvreplay", "2026-01-01_000011.kvreplay", "2026-01-01_000012.kvreplay"})
    EXPECT_STREQ(replay_read_file(name, &start), "it is damaged") << name;
  EXPECT_EQ(replay_read_file("2026-01-01_000013.kvreplay", &start), nullptr);
  replay_drop(replay_playback);
  EXPECT_EQ(replay_list(rows, 100), 2);
  EXPECT_EQ(replay_left_out(), 11);
  EXPECT_EQ(said.size(), 11u);
  platform_set_file_notice(nullptr);
}

struct RenameCase {
  const char* name;
  const char* given;
  const char* expected;  // the file's new name
};

class Rename : public ReplayList, public testing::WithParamInterface<RenameCase> {};

TEST_P(Rename, KeepsCapitalsDigitsBlanksAndMinus) {
  const RenameCase& c = GetParam();
  put("2026-05-06_070809_OLD NAME.kvreplay");
  ASSERT_TRUE(replay_rename("2026-05-06_070809_OLD NAME.kvreplay", c.given));
  EXPECT_TRUE(exists(c.expected));
  ASSERT_EQ(replay_list(rows, 100), 1);
  EXPECT_STREQ(rows[0].file_name, c.expected);
}

const RenameCase rename_cases[] = {
    {"small_letters_blank_mark", "boss run!", "2026-05-06_070809_BOSS RUN.kvreplay"},
    {"blanks_only", "   ", "2026-05-06_070809.kvreplay"},
    {"the_same_name", "old name", "2026-05-06_070809_OLD NAME.kvreplay"},
    {"sixteen_kept_trailing_blanks_dropped", "a-b 0123456789xyz  ", "2026-05-06_070809_A-B 0123456789XY.kvreplay"},
};

INSTANTIATE_TEST_SUITE_P(Table, Rename, testing::ValuesIn(rename_cases),
                         [](const testing::TestParamInfo<RenameCase>& info) { return info.param.name; });

TEST_F(ReplayList, RenamingOntoAnotherReplayIsRefused) {
  put("2026-05-06_070809_A.kvreplay");
  put("2026-05-06_070809.kvreplay", false);  // another file of the date-only name
  const auto other_size = std::filesystem::file_size(folder + "2026-05-06_070809.kvreplay");
  EXPECT_FALSE(replay_rename("2026-05-06_070809_A.kvreplay", ""));
  EXPECT_EQ(std::filesystem::file_size(folder + "2026-05-06_070809_A.kvreplay"), bytes.size());
  EXPECT_EQ(std::filesystem::file_size(folder + "2026-05-06_070809.kvreplay"), other_size);
  EXPECT_FALSE(replay_rename("short.kvreplay", "X"));
}

// The file systems a replay is saved on: every way of naming (a hard link, a
// rename that refuses to replace); no hard links (FAT, exFAT refuse link());
// no such rename (it refuses the flag); neither (a FUSE mount, some network
// shares: a name claimed with an empty file and the replay renamed over it).

// On each of them a rename gives the replay its new name with its bytes and
// leaves no other name of it, nor a claim; onto the name of another replay it
// is refused, and both stay as they were.
TEST_F(ReplayList, ARenameNeverReplacesAReplayOnEveryFileSystem) {
  const struct {
    const char* what;
    int (*link_to)(const char*, const char*);
    int (*rename_to)(const char*, const char*);
  } file_systems[] = {
      {"every way", platform_link, platform_rename_noreplace},
      {"no hard links", &refuse_link, platform_rename_noreplace},
      {"no rename that refuses to replace", platform_link, &refuse_rename_noreplace},
      {"neither", &refuse_link_unsupported, &refuse_rename_noreplace},
  };
  const forge::Bytes replay(bytes.begin(), bytes.end()), other(long_bytes.begin(), long_bytes.end());
  const std::string old_name = "2026-05-06_070809_OLD.kvreplay", new_name = "2026-05-06_070809_NEW.kvreplay",
                    taken = "2026-05-06_070809_TAKEN.kvreplay";
  for (const auto& fs : file_systems) {
    SCOPED_TRACE(fs.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(forge::write_file(folder + old_name, replay));
    ASSERT_TRUE(forge::write_file(folder + taken, other));
    const NameRefusals refused(fs.link_to, fs.rename_to);
    EXPECT_TRUE(replay_rename(old_name.c_str(), "new"));
    EXPECT_FALSE(replay_rename(new_name.c_str(), "taken"));
    EXPECT_EQ(forge::folder_entries(folder), (std::vector<std::string>{new_name, taken}));
    EXPECT_EQ(forge::read_file(folder + new_name), replay);
    EXPECT_EQ(forge::read_file(folder + taken), other);
  }
}

TEST_F(ReplayList, Delete) {
  put("2026-05-06_070809.kvreplay");
  EXPECT_TRUE(replay_delete("2026-05-06_070809.kvreplay"));
  EXPECT_FALSE(exists("2026-05-06_070809.kvreplay"));
  EXPECT_FALSE(replay_delete("2026-05-06_070809.kvreplay"));
  EXPECT_EQ(replay_list(rows, 100), 0);
}

}  // namespace replay_list_test
