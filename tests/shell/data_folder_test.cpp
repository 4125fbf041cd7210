// The data folder and the resolution of file settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/new_name.h"
#include "records/records.h"
#include "records/replay_file.h"
#include "shell/data_folder.h"
#include "support/name_refusals.h"
#include "support/rom_forge.h"
#include "support/unwritable_folder.h"

using namespace forge;

namespace data_folder_test {

std::string base_folder;
std::string pref_folder;
int base_calls;
int pref_calls;

char* dup(const std::string& s) {
  if (s.empty()) return nullptr;
  char* p = static_cast<char*>(SDL_malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}
char* fake_base() {
  base_calls++;
  return dup(base_folder);
}
char* fake_pref(const char*, const char* app) {
  pref_calls++;
  EXPECT_STREQ(app, "Korvalis");
  return dup(pref_folder);
}
const PathsSource fake = {&fake_base, &fake_pref};

class DataFolder : public testing::Test {
 protected:
  void SetUp() override {
    paths_set_source(&fake);
    paths_forget();
    base_calls = pref_calls = 0;
  }
  void TearDown() override {
    paths_set_source(nullptr);
    paths_forget();
  }
  TempDir dir;
};

// A program folder that cannot be written but holds the player's files, the
// extracted game data and replays: the per-user folder starts from them, copied
// once (the data file, so that the next start does not ask for the ROM set
// again; the replays, so that they stay in the list); what it has already is
// kept, and the program's folder is left as it was. What is no regular file
// there is said once as such, and no line says it was not copied.
TEST_F(DataFolder, ThePerUserFolderStartsFromTheProgramFoldersFiles) {
  base_folder = dir.path() + "/program/";
  pref_folder = dir.path() + "/user/";
  ASSERT_EQ(mkdir(base_folder.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(pref_folder.c_str(), 0755), 0);
  const struct {
    const char* name;
    const char* in_program;  // null: none there
    const char* in_user;
    const char* after;       // the per-user folder's file afterwards
  } files[] = {
      {"korvalis.ini", "[video]\n", nullptr, "[video]\n"},
      {"korvalis.eeprom", "eeprom", nullptr, "eeprom"},
      {"korvalis.stats", "old stats", "newer stats", "newer stats"},
      {"korvalis.hiscore", nullptr, nullptr, nullptr},
      {"korvalis.log", "a log", nullptr, nullptr},  // not one of the player's files
      {"korvalis_usa.dat", "the US data", nullptr, "the US data"},
      {"korvalis_jpn.dat", nullptr, nullptr, nullptr},
      {"replays/2026-01-02_030405.kvreplay", "first", nullptr, "first"},
      {"replays/2026-01-03_030405_best.kvreplay", "second", nullptr, "second"},
      {"replays/notes.txt", "not a replay", nullptr, nullptr},
  };
  ASSERT_EQ(mkdir((base_folder + "replays").c_str(), 0755), 0);
  auto put = [](const std::string& path, const char* text) {
    ASSERT_TRUE(write_file(path, Bytes(text, text + std::strlen(text))));
  };
  for (const auto& f : files) {
    if (f.in_program != nullptr) put(base_folder + f.name, f.in_program);
    if (f.in_user != nullptr) put(pref_folder + f.name, f.in_user);
  }
  const std::string fifos[] = {base_folder + "korvalis_jpn.dat", base_folder + "replays/2026-01-04_030405.kvreplay"};
  for (const std::string& fifo : fifos) ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  static std::vector<std::string> said;
  platform_set_file_notice([](const char* l) { said.push_back(l); });
  UnwritableFolder unwritable(base_folder);
  EXPECT_EQ(std::string(paths_data_folder()), pref_folder);
  EXPECT_TRUE(paths_moved_to_user_folder());
  said.clear();  // the probe's, and what earlier tests left unsaid
  const std::vector<std::string> lines = paths_copy_from_program_folder();
  platform_set_file_notice(nullptr);
  EXPECT_EQ(said, (std::vector<std::string>{fifos[0] + ": a fifo, not a regular file: left alone",
                                            fifos[1] + ": a fifo, not a regular file: left alone"}));
  const std::string kept = " (the copy in the program's folder stays as it is)";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       base_folder + "korvalis.ini: copied to " + pref_folder + "korvalis.ini" + kept,
                       base_folder + "korvalis.eeprom: copied to " + pref_folder + "korvalis.eeprom" + kept,
                       base_folder + "korvalis_usa.dat: copied to " + pref_folder + "korvalis_usa.dat" + kept,
                       base_folder + "replays/: 2 replays copied to " + pref_folder + "replays/" + kept}));
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    if (f.after == nullptr) {
      EXPECT_FALSE(file_exists(pref_folder + f.name));
    } else {
      const Bytes b = read_file(pref_folder + f.name);
      EXPECT_EQ(std::string(b.begin(), b.end()), f.after);
    }
    if (f.in_program != nullptr) {
      const Bytes b = read_file(base_folder + f.name);
      EXPECT_EQ(std::string(b.begin(), b.end()), f.in_program);
    }
  }
  // Once: a replay deleted in the per-user folder does not come back.
  ASSERT_EQ(unlink((pref_folder + "replays/2026-01-02_030405.kvreplay").c_str()), 0);
  EXPECT_EQ(paths_copy_from_program_folder(), std::vector<std::string>{});
  EXPECT_FALSE(file_exists(pref_folder + "replays/2026-01-02_030405.kvreplay"));
}

// Whatever stands in a program folder that can be written at the name it was
// once probed by (a fifo, a link to /dev/zero, a folder, a link to nothing or
// to a file, a regular file), that folder is taken: the probe has a name no
// entry can hold, so nothing blocks, nothing is said, and the folder holds
// what it held, each entry as it was. In a child with an alarm, so that a
// probe that blocks fails the test.
TEST_F(DataFolder, NoEntryInAWritableFolderMovesTheDataFolder) {
  const std::string kept = dir.file("kept");
  ASSERT_TRUE(write_file(kept, Bytes{'k', 'e', 'p', 't'}));
  const struct {
    const char* what;
    int (*make)(const std::string& path, const std::string& kept);
  } kinds[] = {
      {"a fifo", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0644); }},
      {"a link to a device", [](const std::string& p, const std::string&) { return symlink("/dev/zero", p.c_str()); }},
      {"a folder", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0755); }},
      {"a link to nothing", [](const std::string& p, const std::string&) { return symlink((p + "x").c_str(), p.c_str()); }},
      {"a link to a file", [](const std::string& p, const std::string& k) { return symlink(k.c_str(), p.c_str()); }},
      {"a regular file", [](const std::string& p, const std::string&) { return write_file(p, Bytes{1}) ? 0 : -1; }},
  };
  int n = 0;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    base_folder = dir.path() + "/program" + std::to_string(n) + "/";
    pref_folder = dir.path() + "/user" + std::to_string(n++) + "/";
    ASSERT_EQ(mkdir(base_folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(pref_folder.c_str(), 0755), 0);
    const std::string stray = base_folder + ".korvalis_write_test";
    ASSERT_EQ(k.make(stray, kept), 0);
    struct stat before, after;
    ASSERT_EQ(lstat(stray.c_str(), &before), 0);
    EXPECT_EXIT(
        {
          alarm(10);
          static std::vector<std::string> said;
          platform_set_file_notice([](const char* l) { said.push_back(l); });
          said.clear();  // what earlier tests left unsaid
          paths_forget();
          const bool program_folder_taken = std::string(paths_data_folder()) == base_folder;
          std::exit(program_folder_taken && !paths_moved_to_user_folder() && pref_calls == 0 && said.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    ASSERT_EQ(lstat(stray.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(folder_entries(base_folder), std::vector<std::string>{".korvalis_write_test"});
  }
  EXPECT_EQ(read_file(kept), (Bytes{'k', 'e', 'p', 't'}));
}

TEST_F(DataFolder, WritableProgramFolderIsTaken) {
  base_folder = dir.path() + "/";
  pref_folder = "/nowhere/";
  EXPECT_EQ(std::string(paths_data_folder()), base_folder);
  EXPECT_EQ(pref_calls, 0);
  EXPECT_EQ(folder_entries(base_folder), std::vector<std::string>{});  // the probe left nothing
}

TEST_F(DataFolder, UnwritableProgramFolderGivesThePerUserFolderOnce) {
  base_folder = dir.path() + "/missing/";  // nothing can be created there
  pref_folder = dir.path() + "/user/";
  mkdir(pref_folder.c_str(), 0755);  // SDL makes it
  testing::internal::CaptureStderr();
  EXPECT_EQ(std::string(paths_data_folder()), pref_folder);
  EXPECT_EQ(std::string(paths_data_folder()), pref_folder);
  // The folder is found before the log opens: the line is kept for the log.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(std::string(paths_data_folder_notice()),
            "the program's folder can't be written: the game's files are kept in " + pref_folder + "\n");
  EXPECT_EQ(base_calls, 1);  // no second probe
  EXPECT_EQ(pref_calls, 1);
  EXPECT_FALSE(paths_no_folder_writable());
}

TEST_F(DataFolder, NeitherFolderWritableIsSaid) {
  base_folder = dir.path() + "/program/";
  pref_folder = dir.path() + "/user/";
  for (const std::string& f : {base_folder, pref_folder}) mkdir(f.c_str(), 0755);
  UnwritableFolder base_unwritable(base_folder), pref_unwritable(pref_folder);
  EXPECT_EQ(std::string(paths_data_folder()), pref_folder);
  EXPECT_TRUE(paths_no_folder_writable());
  EXPECT_EQ(std::string(paths_data_folder_notice()),
            "no folder can be written, neither the program's (" + base_folder + ") nor the per-user one (" +
                pref_folder + "): nothing is saved in this run (settings, the game's data, its EEPROM), "
                              "and the log stays on the terminal\n");
}

// A per-user folder that SDL could not make is named by the path it was to have.
TEST_F(DataFolder, APerUserFolderThatCouldNotBeMadeIsNamed) {
  base_folder = dir.path() + "/program/";
  pref_folder = "";
  mkdir(base_folder.c_str(), 0755);
  UnwritableFolder unwritable(base_folder);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string kept = xdg != nullptr ? xdg : "";
  setenv("XDG_DATA_HOME", "/nowhere/share", 1);
  EXPECT_EQ(std::string(paths_data_folder()), base_folder);
  EXPECT_TRUE(paths_no_folder_writable());
  EXPECT_NE(std::string(paths_data_folder_notice())
                .find("nor the per-user one (/nowhere/share/Korvalis/, which could not be made): nothing is saved"),
            std::string::npos)
      << paths_data_folder_notice();
  if (xdg != nullptr) setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

// An environment variable set for a test, as it was afterwards.
class EnvironmentSet {
 public:
  EnvironmentSet(const char* name, const char* value) : name_(name) {
    const char* was = std::getenv(name);
    had_ = was != nullptr;
    if (had_) was_ = was;
    set(value);
  }
  ~EnvironmentSet() { set(had_ ? was_.c_str() : nullptr); }
  void set(const char* value) const {
    if (value != nullptr) setenv(name_, value, 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string was_;
};

// XDG_DATA_HOME set but empty, or not an absolute path, is taken as unset, as
// the XDG base directory rule says: the per-user folder is the one under
// HOME, made as with the variable unset; one that cannot be made is named by
// the path that was tried.
TEST_F(DataFolder, AnEmptyOrRelativeXdgDataHomeIsTakenAsUnset) {
  base_folder = dir.path() + "/program/";
  mkdir(base_folder.c_str(), 0755);
  const std::string home = dir.path() + "/home";
  mkdir(home.c_str(), 0755);
  const EnvironmentSet home_set("HOME", home.c_str());
  const EnvironmentSet xdg("XDG_DATA_HOME", nullptr);
  static const PathsSource with_user_folder = {&fake_base, &paths_user_folder};
  paths_set_source(&with_user_folder);
  UnwritableFolder unwritable(base_folder);
  const std::string user = home + "/.local/share/Korvalis/";
  // Empty, relative, and unset: the same folder under HOME.
  for (const char* value : {"", "share", "./share", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(value != nullptr ? std::string("\"") + value + "\"" : "unset");
    xdg.set(value);
    paths_forget();
    EXPECT_EQ(std::string(paths_data_folder()), user);
    EXPECT_FALSE(paths_no_folder_writable());
    EXPECT_EQ(std::string(paths_data_folder_notice()),
              "the program's folder can't be written: the game's files are kept in " + user + "\n");
    struct stat st;
    EXPECT_TRUE(stat(user.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  }
  // An absolute one is the folder's place, as SDL takes it.
  const std::string own = dir.path() + "/xdg";
  xdg.set(own.c_str());
  paths_forget();
  EXPECT_EQ(std::string(paths_data_folder()), own + "/Korvalis/");
  // A HOME under which nothing can be made: the folder named is the one tried.
  const std::string file = dir.path() + "/a-file";
  ASSERT_TRUE(write_file(file, Bytes{1}));
  home_set.set(file.c_str());
  xdg.set("");
  paths_forget();
  EXPECT_TRUE(paths_no_folder_writable());
  EXPECT_NE(std::string(paths_data_folder_notice())
                .find("nor the per-user one (" + file + "/.local/share/Korvalis/, which could not be made)"),
            std::string::npos)
      << paths_data_folder_notice();
}

TEST_F(DataFolder, NoFolderAtAllIsTheCurrentFolder) {
  base_folder = "";
  pref_folder = "";
  EXPECT_STREQ(paths_data_folder(), "");
  EXPECT_STREQ(paths_data_folder_notice(),
               "the program's folder is not known, nor the per-user one: the game's files are kept in the current "
               "folder\n");
}

// SDL knows no program folder (as for a program whose path is longer than the
// system takes): the per-user folder, and the log is to say why.
TEST_F(DataFolder, AProgramFolderThatIsNotKnownIsSaid) {
  base_folder = "";
  pref_folder = dir.path() + "/";
  EXPECT_EQ(std::string(paths_data_folder()), pref_folder);
  EXPECT_FALSE(paths_moved_to_user_folder());  // nothing to copy from
  EXPECT_EQ(std::string(paths_data_folder_notice()),
            "the program's folder is not known: the game's files are kept in " + pref_folder + "\n");
}

TEST_F(DataFolder, ResolvingFileSettings) {
  // The program's folder cannot be written, so data folder and program folder differ.
  base_folder = dir.path() + "/program/";
  pref_folder = dir.path() + "/user/";
  mkdir((dir.path() + "/program").c_str(), 0755);
  mkdir((dir.path() + "/user").c_str(), 0755);
  mkdir((base_folder + "rom").c_str(), 0755);
  write_file(pref_folder + "cheats.xml", Bytes{1});
  UnwritableFolder unwritable(base_folder);
  ASSERT_EQ(std::string(paths_data_folder()), pref_folder);
  struct Case {
    const char* setting;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"/abs/korvalis.zip", "/abs/korvalis.zip"},
      {"\\\\server\\rom", "\\\\server\\rom"},
      {"C:games", "C:games"},            // a drive and a folder without a separator
      {"rom", base_folder + "rom"},      // beside the program, started from elsewhere
      {"cheats.xml", pref_folder + "cheats.xml"},
      {"nothing.zip", "nothing.zip"},    // stays, and is reported missing when used
  };
  for (const Case& c : cases) EXPECT_EQ(paths_resolve(c.setting), c.expected) << c.setting;
}

// Only the program's own temporaries of processes that no longer run are
// removed: its files' in the data folder, the replays' in replays/, and those
// beside a file kept elsewhere through a link (beside the file it names).
// Names of the user's, the fixed names other programs use among them and
// those that merely begin as the program's files do, stay; and so does
// another user's file at one of the program's own temporary names.
TEST_F(DataFolder, LeftoversOfCutWritesAreRemovedAndOnlyThose) {
  base_folder = dir.path() + "/";
  ASSERT_EQ(std::string(paths_data_folder()), base_folder);
  const std::string elsewhere = dir.path() + "/dotfiles/";
  ASSERT_EQ(mkdir((base_folder + "replays").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
  ASSERT_TRUE(write_file(elsewhere + "my.ini", Bytes{1}));
  ASSERT_EQ(symlink((elsewhere + "my.ini").c_str(), (base_folder + "korvalis.ini").c_str()), 0);
  const std::string running = std::to_string(getppid()), own = std::to_string(getpid());
  const std::string removed[] = {"korvalis.stats.99999999.3.tmp", "korvalis.hiscore.99999998.12.tmp",
                                 "korvalis_usa.dat." + own + ".0.tmp", "replays/.writing.99999999.0.tmp",
                                 "dotfiles/my.ini.99999999.4.tmp"};
  const std::string kept[] = {"korvalis.ini.tmp", "korvalis.eeprom.tmp", "korvalis_usa.dat.part", "notes.tmp",
                              "mine.99999999.3.tmp", "korvalis.stats." + running + ".1.tmp",
                              "korvalis.stats.x.1.tmp", "korvalis.stats.99999999.tmp",
                              "replays/.writing." + running + ".0.tmp", "replays/2026-01-01_000000.kvreplay",
                              "replays/korvalis.stats.99999999.3.tmp", "dotfiles/my.ini.tmp",
                              "dotfiles/other.ini.99999999.4.tmp", "korvalis notes.99999999.6.tmp",
                              "korvalis.stats.old.99999999.2.tmp", "korvalis.99999999.1.tmp"};
  for (const std::string& n : removed) ASSERT_TRUE(write_file(dir.path() + "/" + n, Bytes{1}));
  for (const std::string& n : kept) ASSERT_TRUE(write_file(dir.path() + "/" + n, Bytes{1}));
  // Another user's, where this process may give a file away (as root does).
  std::vector<std::string> others = {"korvalis.hiscore.99999997.1.tmp", "replays/.writing.99999997.1.tmp",
                                     "dotfiles/my.ini.99999997.1.tmp"};
  for (const std::string& n : others) ASSERT_TRUE(write_file(dir.path() + "/" + n, Bytes{1}));
  if (chown((dir.path() + "/" + others[0]).c_str(), geteuid() + 4242, getegid()) != 0) others.clear();
  for (const std::string& n : others) ASSERT_EQ(chown((dir.path() + "/" + n).c_str(), geteuid() + 4242, getegid()), 0);
  const std::string folder_there = base_folder + "korvalis_jpn.dat.99999999.1.tmp";
  mkdir(folder_there.c_str(), 0755);  // no regular file: left alone
  static std::vector<std::string> said;
  said.clear();
  platform_set_file_notice([](const char* l) { said.push_back(l); });
  testing::internal::CaptureStderr();
  paths_remove_leftovers({base_folder + "korvalis.ini", ""});
  const std::string log = testing::internal::GetCapturedStderr();
  platform_set_file_notice(nullptr);
  for (const std::string& n : removed) {
    EXPECT_FALSE(file_exists(dir.path() + "/" + n)) << n;
    EXPECT_NE(log.find(dir.path() + "/" + n + ": left by a write that was cut short, removed\n"), std::string::npos)
        << log;
  }
  for (const std::string& n : kept) EXPECT_TRUE(file_exists(dir.path() + "/" + n)) << n;
  for (const std::string& n : others) EXPECT_TRUE(file_exists(dir.path() + "/" + n)) << n;
  EXPECT_TRUE(file_exists(folder_there));
  EXPECT_EQ(said, std::vector<std::string>{folder_there + ": a folder, not a regular file: left alone"});
  rmdir(folder_there.c_str());
}

// Where the file system has neither hard links nor a rename that refuses to
// replace, a replay's save claims its name and then renames the whole file
// over the claim. A stop between the two (here a kill, in a copy of this
// process) leaves the empty claim beside the whole temporary: the next start
// saves the replay at its name, and removes nothing of it.
int data_folder_claim_then_die(const char* path) {
  if (open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) >= 0) kill(getpid(), SIGKILL);
  return -1;
}

TEST_F(DataFolder, TheStartFinishesAReplaySaveThatAStopCutShort) {
  base_folder = dir.path() + "/";
  ASSERT_EQ(std::string(paths_data_folder()), base_folder);
  const std::string replays = base_folder + "replays/";
  const pid_t saver = fork();
  ASSERT_GE(saver, 0);
  if (saver == 0) {
    replay_set_folder(replays.c_str());
    platform_link = &refuse_link;
    platform_rename_noreplace = &refuse_rename_noreplace;
    platform_claim_name = &data_folder_claim_then_die;
    ReplayRecording empty{};
    replay_write_file(empty, ReplayGameSummary{}, 0, false);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(saver, &status, 0), saver);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const std::vector<std::string> left = folder_entries(replays);
  ASSERT_EQ(left.size(), 2u);
  const std::string temporary = left[0], claim = left[1];
  std::string stem;
  long pid = 0;
  ASSERT_TRUE(platform_temporary_parts(temporary.c_str(), stem, pid)) << temporary;
  ASSERT_EQ(stem, ".writing");
  ASSERT_EQ(pid, saver);
  ASSERT_TRUE(read_file(replays + claim).empty());
  const Bytes whole = read_file(replays + temporary);

  testing::internal::CaptureStderr();
  paths_remove_leftovers({});
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, replays + temporary + ": a whole replay whose save a stop cut short: saved as " + replays + claim + "\n");
  EXPECT_EQ(folder_entries(replays), std::vector<std::string>{claim});
  EXPECT_EQ(read_file(replays + claim), whole);
  replay_set_folder(replays.c_str());
  u32 start = 0;
  EXPECT_EQ(replay_read_file(claim.c_str(), &start), nullptr);
  replay_drop(replay_playback);
}

// The same stop in a rename of the REPLAYS page, which moves its replay to a
// free name as a save names one, leaves the empty claim at the new name beside
// the replay, whole at its old one. The next start takes a claim of a save's
// form (the date alone) for a save's: the whole replay that a save's stop left
// in those minutes fills it; the renamed replay stays as it was, and nothing of
// either is removed.
TEST_F(DataFolder, AStopInARenameLeavesTheReplayWholeAtItsOldName) {
  base_folder = dir.path() + "/";
  ASSERT_EQ(std::string(paths_data_folder()), base_folder);
  const std::string replays = base_folder + "replays/";
  replay_set_folder(replays.c_str());
  ReplayRecording empty{};
  ReplayGameSummary summary{};
  const char* written = replay_write_file(empty, summary, 0, false);
  ASSERT_NE(written, nullptr);
  const std::string old_name = "2026-05-06_070809_OLD.kvreplay", claim = "2026-05-06_070809.kvreplay";
  ASSERT_EQ(std::rename((replays + written).c_str(), (replays + old_name).c_str()), 0);
  summary.best_score = 4321;
  written = replay_write_file(empty, summary, 0, false);
  ASSERT_NE(written, nullptr);
  const std::string save_left = replays + written;
  const Bytes renamed = read_file(replays + old_name), saved = read_file(save_left);
  ASSERT_NE(renamed, saved);
  const pid_t renamer = fork();
  ASSERT_GE(renamer, 0);
  if (renamer == 0) {
    platform_link = &refuse_link;
    platform_rename_noreplace = &refuse_rename_noreplace;
    platform_claim_name = &data_folder_claim_then_die;
    replay_rename(old_name.c_str(), "");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(renamer, &status, 0), renamer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // The other replay as the whole temporary of a save that a stop cut short.
  const std::string temporary = ".writing." + std::to_string(renamer) + ".0.tmp";
  ASSERT_EQ(std::rename(save_left.c_str(), (replays + temporary).c_str()), 0);
  ASSERT_EQ(folder_entries(replays), (std::vector<std::string>{temporary, claim, old_name}));
  ASSERT_TRUE(read_file(replays + claim).empty());

  testing::internal::CaptureStderr();
  paths_remove_leftovers({});
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, replays + temporary + ": a whole replay whose save a stop cut short: saved as " + replays + claim + "\n");
  EXPECT_EQ(folder_entries(replays), (std::vector<std::string>{claim, old_name}));
  EXPECT_EQ(read_file(replays + old_name), renamed);
  EXPECT_EQ(read_file(replays + claim), saved);
}

// A descriptor of its own on the folder, locked as another copy would.
int data_folder_lock_as_another(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The lock as two descriptors see it: whoever holds it first keeps it, the
// other is told; let go, it can be taken again.
TEST_F(DataFolder, TheLockIsHeldByOneDescriptorAtATime) {
  base_folder = dir.path() + "/";
  ASSERT_EQ(std::string(paths_data_folder()), base_folder);
  const int other = data_folder_lock_as_another(base_folder);
  ASSERT_GE(other, 0);
  EXPECT_EQ(paths_lock_data_folder(), FolderLock::held_by_another);
  close(other);
  EXPECT_EQ(paths_lock_data_folder(), FolderLock::taken);
  EXPECT_EQ(paths_lock_data_folder(), FolderLock::taken);  // held already
  EXPECT_EQ(data_folder_lock_as_another(base_folder), -1);
  paths_unlock_data_folder();
  const int again = data_folder_lock_as_another(base_folder);
  EXPECT_GE(again, 0);
  close(again);
}

// Another process holds the lock until it ends, however it ends: a copy that
// was killed leaves nothing that blocks the next start.
TEST_F(DataFolder, TheLockEndsWithTheProcessThatHeldIt) {
  base_folder = dir.path() + "/";
  ASSERT_EQ(std::string(paths_data_folder()), base_folder);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const char taken = paths_lock_data_folder() == FolderLock::taken ? 1 : 0;
    if (write(ready[1], &taken, 1) != 1) _exit(2);
    for (;;) pause();
  }
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(paths_lock_data_folder(), FolderLock::held_by_another);
  kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_EQ(paths_lock_data_folder(), FolderLock::taken);
  paths_unlock_data_folder();
}

// Nothing that stands in the folder under the old lock file's name, nor any
// other file, keeps the lock from being taken or from keeping a second holder out.
TEST_F(DataFolder, NoStrayFileDefeatsTheLock) {
  base_folder = dir.path() + "/";
  ASSERT_EQ(std::string(paths_data_folder()), base_folder);
  const std::string stray = base_folder + "korvalis.lock";
  const struct {
    const char* what;
    int (*make)(const std::string& path);
  } kinds[] = {
      {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); }},
      {"a link to nowhere", [](const std::string& p) { return symlink("/no/such/place", p.c_str()); }},
      {"a link to a folder", [](const std::string& p) { return symlink("/", p.c_str()); }},
      {"a file no one may open", [](const std::string& p) {
         const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0);
         return fd >= 0 ? close(fd) : -1;
       }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(k.make(stray), 0);
    EXPECT_EQ(paths_lock_data_folder(), FolderLock::taken);
    EXPECT_EQ(data_folder_lock_as_another(base_folder), -1);
    paths_unlock_data_folder();
    const int other = data_folder_lock_as_another(base_folder);
    ASSERT_GE(other, 0);
    EXPECT_EQ(paths_lock_data_folder(), FolderLock::held_by_another);
    close(other);
    ASSERT_EQ(remove(stray.c_str()), 0);
  }
}

}  // namespace data_folder_test
