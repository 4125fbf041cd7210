// Names in the program's folders opened without blocking, taken only when they
// hold a regular file; the probe and the temporaries made anew, never through
// a link; what else stands at a name left alone and said once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/new_name.h"
#include "platform/stop_signals.h"
#include "support/name_refusals.h"
#include "support/program_run.h"
#include "support/rom_forge.h"
#include "support/unwritable_folder.h"

namespace files_test {

using forge::Bytes;

std::vector<std::string> said;
void keep_line(const char* line) { said.push_back(line); }

// What a name can hold that is no regular file.
enum class Kind { fifo, link_to_zero, folder, link_to_nothing };
const Kind every_kind[] = {Kind::fifo, Kind::link_to_zero, Kind::folder, Kind::link_to_nothing};

void make(const std::string& path, Kind kind) {
  switch (kind) {
    case Kind::fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Kind::link_to_zero: ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); break;
    case Kind::folder: ASSERT_EQ(mkdir(path.c_str(), 0755), 0); break;
    case Kind::link_to_nothing: ASSERT_EQ(symlink((path + ".nowhere").c_str(), path.c_str()), 0); break;
  }
}

const char* kind_said(Kind kind) {
  switch (kind) {
    case Kind::fifo: return "a fifo";
    case Kind::link_to_zero: return "a device";
    case Kind::folder: return "a folder";
    case Kind::link_to_nothing: return "";
  }
  return "";
}

std::string left_alone(const std::string& path, Kind kind) {
  return path + ": " + kind_said(kind) + ", not a regular file: left alone";
}

// The calls run in a child process with an alarm, so that one that blocks
// fails the test instead of hanging it.
#define WITHIN_SECONDS(seconds, ...) \
  EXPECT_EXIT(                       \
      {                              \
        alarm(seconds);              \
        __VA_ARGS__;                 \
        std::exit(0);                \
      },                             \
      testing::ExitedWithCode(0), "")

class Files : public testing::Test {
 protected:
  void SetUp() override {
    platform_set_file_notice(&keep_line);
    said.clear();  // what was said before this test
  }
  void TearDown() override { platform_set_file_notice(nullptr); }
  forge::TempDir dir;
};

// Each kind at a name that is read: refused at once, without blocking (a fifo
// with no writer, /dev/zero's endless bytes), and said once however often the
// name is tried; a link to nothing is simply no file to read, and no name to
// write through.
TEST_F(Files, ANameThatHoldsNoRegularFileIsNotReadAndIsSaidOnce) {
  for (Kind kind : every_kind) {
    const std::string path = dir.file("name" + std::to_string(static_cast<int>(kind)));
    make(path, kind);
    WITHIN_SECONDS(5, {
      std::string bytes;
      for (int k = 0; k < 2; k++) {
        if (platform_read_regular_file(path.c_str(), 1 << 20, bytes)) std::exit(2);
        if (platform_fopen_regular(path.c_str(), "rb") != nullptr) std::exit(3);
      }
      if (kind == Kind::link_to_nothing ? !said.empty() : said != std::vector<std::string>{left_alone(path, kind)})
        std::exit(5);
      // A write never goes through a link, not even one to nothing.
      if (platform_open_regular(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW) >= 0) std::exit(4);
      if (said.size() != 1) std::exit(6);
      if (kind == Kind::link_to_nothing && said[0] != path + ": a link, not a regular file: left alone") std::exit(7);
    });
  }
}

// A regular file is read up to its limit and no further; one opened for
// writing is emptied only as it is taken, and a link at such a name is never
// written through.
TEST_F(Files, ARegularFileIsReadUpToItsLimit) {
  const std::string path = dir.file("file");
  ASSERT_TRUE(forge::write_file(path, Bytes(100, 'x')));
  std::string bytes;
  EXPECT_TRUE(platform_read_regular_file(path.c_str(), 64, bytes));
  EXPECT_EQ(bytes, std::string(64, 'x'));
  EXPECT_TRUE(platform_read_regular_file(path.c_str(), 1000, bytes));
  EXPECT_EQ(bytes.size(), 100u);
  EXPECT_FALSE(platform_read_regular_file(dir.file("missing").c_str(), 10, bytes));
  EXPECT_EQ(errno, ENOENT);
  const std::string link = dir.file("link");
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  EXPECT_EQ(platform_fopen_regular(link.c_str(), "w"), nullptr);
  EXPECT_EQ(forge::read_file(path).size(), 100u);
  std::FILE* f = platform_fopen_regular(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(forge::read_file(path).size(), 0u);
  EXPECT_EQ(said, std::vector<std::string>{link + ": a link, not a regular file: left alone"});
}

std::string link_text(const std::string& path) {
  char text[1024];
  const ssize_t n = readlink(path.c_str(), text, sizeof text);
  return n < 0 ? "" : std::string(text, static_cast<std::size_t>(n));
}

// A name made anew: whatever stands there already (a file of the user's, a
// link, a fifo, a folder) stays as it was, what is no regular file nor link is
// said, and nothing blocks.
TEST_F(Files, ANameMadeAnewLeavesWhatStandsThereAlone) {
  const std::string target = dir.file("target");
  ASSERT_TRUE(forge::write_file(target, Bytes{'k', 'e', 'p', 't'}));
  for (Kind kind : every_kind) {
    said.clear();
    const std::string path = dir.file("new" + std::to_string(static_cast<int>(kind)));
    make(path, kind);
    WITHIN_SECONDS(5, {
      errno = 0;
      if (platform_create_new(path.c_str()) >= 0 || errno != EEXIST) std::exit(2);
      const bool a_link = kind == Kind::link_to_zero || kind == Kind::link_to_nothing;
      if (said != (a_link ? std::vector<std::string>{} : std::vector<std::string>{left_alone(path, kind)}))
        std::exit(3);
    });
    EXPECT_EQ(platform_file_kind(path.c_str()), std::string(kind == Kind::fifo           ? "a fifo"
                                                            : kind == Kind::folder       ? "a folder"
                                                            : kind == Kind::link_to_zero ? "a device"
                                                                                         : "a link to nothing"));
  }
  const std::string linked = dir.file("linked");
  ASSERT_EQ(symlink(target.c_str(), linked.c_str()), 0);
  EXPECT_LT(platform_create_new(linked.c_str()), 0);
  EXPECT_LT(platform_create_new(target.c_str()), 0);
  EXPECT_EQ(forge::read_file(target), (Bytes{'k', 'e', 'p', 't'}));
  EXPECT_EQ(link_text(linked), target);
}

// A file replaced whole goes through a temporary of the process's own name:
// files of the user's at the names it would take next, and at the fixed names
// of other programs' temporaries, stay as they were, and nothing else is left.
TEST_F(Files, AReplacedFilesTemporaryIsANameOfItsOwn) {
  const std::string path = dir.file("korvalis.ini");
  std::string probe;
  const int fd = platform_create_temporary(path.c_str(), probe, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  std::remove(probe.c_str());
  const std::string stem = path + "." + std::to_string(getpid()) + ".";
  ASSERT_EQ(probe.compare(0, stem.size(), stem), 0) << probe;
  const unsigned long next = std::stoul(probe.substr(stem.size())) + 1;
  std::vector<std::string> users = {path + ".tmp", path + ".part", path + "~"};
  for (unsigned long k = next; k < next + 3; k++) users.push_back(stem + std::to_string(k) + ".tmp");
  for (const std::string& user : users) ASSERT_TRUE(forge::write_file(user, Bytes{'u'}));
  ASSERT_TRUE(platform_replace_file(path.c_str(), "new", 3));
  EXPECT_EQ(forge::read_file(path), (Bytes{'n', 'e', 'w'}));
  for (const std::string& user : users) EXPECT_EQ(forge::read_file(user), Bytes{'u'}) << user;
  EXPECT_EQ(forge::folder_entries(dir.path()).size(), users.size() + 1);
  EXPECT_TRUE(said.empty());
}

// In a folder whose path leaves room for the file's name but not for its
// temporary's longer one, the file is replaced all the same: the temporary is
// made by its name in the folder. Nothing else is left there. A file whose own
// path passes the limit is not written (it could not be read).
TEST_F(Files, AFileIsReplacedWhereItsTemporarysPathWouldPassTheLimit) {
  const std::string name = "korvalis.eeprom";
  // The file's path 5 bytes short of the limit; its temporary's ("<path>.<pid>.0.tmp") past it.
  const std::size_t length = PATH_MAX - 5 - name.size() - 1;
  std::string folder = dir.path();
  while (folder.size() < length) {
    std::size_t part = std::min<std::size_t>(200, length - folder.size() - 1);
    if (length - folder.size() - 1 - part == 1) part--;  // no empty name after it
    folder += "/" + std::string(part, 'd');
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder.size();
  }
  const std::string path = folder + "/" + name;
  ASSERT_EQ(path.size(), std::size_t{PATH_MAX} - 5);
  for (const char* bytes : {"first", "second"}) {
    ASSERT_TRUE(platform_replace_file(path.c_str(), bytes, std::strlen(bytes))) << std::strerror(errno);
    EXPECT_EQ(forge::read_text_file(path), bytes);
  }
  const std::string past = path + ".older.";
  EXPECT_FALSE(platform_replace_file(past.c_str(), "x", 1));
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_EQ(forge::folder_entries(folder), std::vector<std::string>{name});
  // Held open, the folder reaches it all the same: by its name there.
  const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  platform_hold_folder((folder + "/").c_str(), held);
  EXPECT_TRUE(platform_replace_file(past.c_str(), "x", 1)) << std::strerror(errno);
  std::string bytes;
  EXPECT_EQ(platform_read_own_file(past.c_str(), 8, bytes), FileFound::file);
  EXPECT_EQ(bytes, "x");
  platform_hold_folder(nullptr, -1);
  close(held);
  EXPECT_EQ(forge::folder_entries(folder), (std::vector<std::string>{name, name + ".older."}));
}

// The data folder held open: every way a file of it is reached goes through
// the folder, so that its files go with it when it is moved, and nothing
// reaches another folder made at its old name. Let go, a path is a path again.
TEST_F(Files, TheHeldFoldersFilesGoWithItWhereverItIsMoved) {
  const std::string top = dir.path() + "/";
  const std::string folder = top + "prog/", moved = top + "prog.old/";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "conf").c_str(), 0755), 0);
  ASSERT_TRUE(forge::write_file(folder + "conf/settings.ini", Bytes{'o', 'l', 'd'}));
  ASSERT_EQ(symlink("conf/settings.ini", (folder + "korvalis.ini").c_str()), 0);
  const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  platform_hold_folder(folder.c_str(), held);
  ASSERT_TRUE(platform_replace_file((folder + "korvalis.stats").c_str(), "one", 3));
  ASSERT_EQ(rename(folder.c_str(), moved.c_str()), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const auto at = [&](const char* name) { return folder + name; };

  EXPECT_TRUE(platform_replace_file(at("/korvalis.stats").c_str(), "two", 3));
  std::string bytes;
  EXPECT_EQ(platform_read_own_file(at("korvalis.stats").c_str(), 16, bytes), FileFound::file);
  EXPECT_EQ(bytes, "two");
  EXPECT_TRUE(platform_replace_link_target(at("korvalis.ini").c_str(), "new", 3));
  const int made = platform_create_new(at("b.kvreplay").c_str());
  EXPECT_GE(made, 0);
  close(made);
  struct stat st;
  EXPECT_EQ(platform_lstat(at("b.kvreplay").c_str(), &st), 0);
  EXPECT_EQ(platform_mkdir(at("replays").c_str(), 0755), 0);
  EXPECT_TRUE(platform_give_new_name(at("b.kvreplay").c_str(), at("replays/c.kvreplay").c_str()));
  EXPECT_EQ(platform_rename(at("b.kvreplay").c_str(), at("d.kvreplay").c_str()), 0);
  EXPECT_EQ(platform_unlink(at("d.kvreplay").c_str()), 0);
  std::vector<std::string> listed;
  if (DIR* d = platform_opendir(at("replays/").c_str())) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') listed.emplace_back(e->d_name);
    closedir(d);
  }
  EXPECT_EQ(listed, std::vector<std::string>{"c.kvreplay"});
  EXPECT_TRUE(platform_folder_writable(folder.c_str()));

  EXPECT_EQ(forge::folder_entries(moved),
            (std::vector<std::string>{"conf", "korvalis.ini", "korvalis.stats", "replays"}));
  EXPECT_EQ(forge::read_text_file(moved + "korvalis.stats"), "two");
  EXPECT_EQ(forge::read_text_file(moved + "conf/settings.ini"), "new");
  EXPECT_TRUE(forge::folder_entries(folder).empty());
  platform_hold_folder(nullptr, -1);
  close(held);
  EXPECT_TRUE(platform_replace_file(at("korvalis.stats").c_str(), "three", 5));
  EXPECT_EQ(forge::folder_entries(folder), std::vector<std::string>{"korvalis.stats"});
  EXPECT_TRUE(said.empty());
}

// A move by a hard link, on a file system that has no rename that refuses to
// replace, and what another program may do to the old name between the link
// and its removal (only to the file named "first"): nothing, removed it, or
// put a folder there.
int plain_link(const char* from, const char* to) { return link(from, to); }
int link_then_old_name_removed(const char* from, const char* to) {
  if (link(from, to) != 0) return -1;
  if (std::strstr(from, "first") != nullptr) unlink(from);
  return 0;
}
int link_then_folder_at_old_name(const char* from, const char* to) {
  if (link(from, to) != 0) return -1;
  if (std::strstr(from, "first") != nullptr && (unlink(from) != 0 || mkdir(from, 0755) != 0)) return -1;
  return 0;
}

// A file moved by a link keeps one name and is never lost: its old name is
// removed after the link; an old name already gone leaves it at its new one;
// one that holds something else now (which cannot be removed) is left alone,
// the move fails and the file keeps the new name. A taken name is refused
// with EEXIST, and what stands there stays as it was.
TEST_F(Files, AFileMovedByALinkKeepsOneNameAndIsNeverLost) {
  const struct {
    const char* what;
    int (*link_to)(const char*, const char*);
    bool moved;
    std::vector<std::string> left;
  } cases[] = {
      {"the old name removed", &plain_link, true, {"new", "second", "taken"}},
      {"the old name removed by another program", &link_then_old_name_removed, true, {"new", "second", "taken"}},
      {"a folder put at the old name", &link_then_folder_at_old_name, false, {"first", "new", "second", "taken"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir.file(std::to_string(&c - cases)) + "/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(forge::write_file(folder + "first", Bytes{'1'}));
    ASSERT_TRUE(forge::write_file(folder + "second", Bytes{'2'}));
    ASSERT_TRUE(forge::write_file(folder + "taken", Bytes{'t'}));
    {
      const NameRefusals refused(c.link_to, &refuse_rename_noreplace);
      EXPECT_EQ(platform_move_to_new_name((folder + "first").c_str(), (folder + "new").c_str()), c.moved);
      errno = 0;
      EXPECT_FALSE(platform_move_to_new_name((folder + "second").c_str(), (folder + "taken").c_str()));
      EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(forge::folder_entries(folder), c.left);
    EXPECT_EQ(forge::read_file(folder + "new"), Bytes{'1'});
    EXPECT_EQ(forge::read_file(folder + "second"), Bytes{'2'});
    EXPECT_EQ(forge::read_file(folder + "taken"), Bytes{'t'});
  }
  EXPECT_TRUE(said.empty());
}

// A name not taken is said on one line that cannot steer the terminal: its
// control characters and bytes that are no UTF-8 escaped.
TEST_F(Files, ANameNotTakenIsSaidEscaped) {
  const std::string path = dir.file("a\x1b]0;X\x07\x1b[2J\nforged line \xff.kvreplay");
  platform_tell_not_taken(path.c_str(), "cannot be read (Permission denied)");
  EXPECT_EQ(said, std::vector<std::string>{dir.path() + "/a\\x1b]0;X\\x07\\x1b[2J\\nforged line \\xff.kvreplay: "
                                           "cannot be read (Permission denied): left alone"});
}

// The parts of a temporary's name, and no parts for any other name.
TEST_F(Files, ATemporarysNameIsKnownByItsForm) {
  const struct {
    const char* name;
    const char* stem;  // null: not one
    long pid;
  } cases[] = {
      {"korvalis.ini.4242.7.tmp", "korvalis.ini", 4242},
      {".writing.12.0.tmp", ".writing", 12},
      {"korvalis.ini.tmp", nullptr, 0},
      {"korvalis.ini.42.tmp", nullptr, 0},
      {"korvalis.ini.x.7.tmp", nullptr, 0},
      {".1.2.tmp", nullptr, 0},
      {"korvalis.ini.4242.7.tmpx", nullptr, 0},
      {"a.12345678901.1.tmp", nullptr, 0},
  };
  for (const auto& c : cases) {
    std::string stem;
    long pid = 0;
    EXPECT_EQ(platform_temporary_parts(c.name, stem, pid), c.stem != nullptr) << c.name;
    if (c.stem != nullptr) {
      EXPECT_EQ(stem, c.stem) << c.name;
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

// A file replaced whole: a fifo, a device or a folder at its name is not
// replaced (and said); nothing blocks.
TEST_F(Files, AReplacedFileLeavesAloneWhatIsNoRegularFile) {
  for (Kind kind : every_kind) {
    const std::string path = dir.file("kept" + std::to_string(static_cast<int>(kind)));
    make(path, kind);
    WITHIN_SECONDS(5, {
      const bool replaced = platform_replace_file(path.c_str(), "data", 4);
      if (replaced != (kind == Kind::link_to_nothing)) std::exit(2);
      if (!replaced && said != std::vector<std::string>{left_alone(path, kind)}) std::exit(3);
    });
  }
}

// A file kept elsewhere through a link (an absolute or a relative one, a chain
// of two, one through a linked folder): the file the links finally name is
// replaced, its temporary made and renamed in that file's folder, and every
// link stays as it was. Written the way of every other file, the same link is
// replaced by a file of its own and what it named is left as it was.
TEST_F(Files, TheLinkTargetsWriteReplacesWhatALinkNamesAndKeepsTheLink) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name in "home", what it holds
  } forms[] = {
      {"an absolute link", {{"settings", "@/dotfiles/settings"}}},
      {"a relative link", {{"settings", "../dotfiles/settings"}}},
      {"a chain of links", {{"settings", "middle"}, {"middle", "../dotfiles/settings"}}},
      {"a linked folder", {{"settings", "folder/settings"}, {"folder", "@/dotfiles"}}},
  };
  int n = 0;
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    const std::string top = dir.file("case" + std::to_string(n++));
    ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top + "/home").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top + "/dotfiles").c_str(), 0755), 0);
    const std::string target = top + "/dotfiles/settings";
    ASSERT_TRUE(forge::write_file(target, Bytes{'o', 'l', 'd'}));
    std::vector<std::pair<std::string, std::string>> links;
    for (const auto& [name, held] : form.links) {
      const std::string text = held[0] == '@' ? top + held.substr(1) : held;
      ASSERT_EQ(symlink(text.c_str(), (top + "/home/" + name).c_str()), 0);
      links.emplace_back(top + "/home/" + name, text);
    }
    const std::string path = top + "/home/settings";
    const std::vector<std::string> home = forge::folder_entries(top + "/home");
    ASSERT_TRUE(platform_replace_link_target(path.c_str(), "new", 3));
    EXPECT_EQ(forge::read_file(target), (Bytes{'n', 'e', 'w'}));
    for (const auto& [link, text] : links) EXPECT_EQ(link_text(link), text) << link;
    EXPECT_EQ(forge::folder_entries(top + "/home"), home);
    EXPECT_EQ(forge::folder_entries(top + "/dotfiles"), std::vector<std::string>{"settings"});
    ASSERT_TRUE(platform_replace_file(path.c_str(), "own", 3));
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(forge::read_file(path), (Bytes{'o', 'w', 'n'}));
    EXPECT_EQ(forge::read_file(target), (Bytes{'n', 'e', 'w'}));
  }
  EXPECT_TRUE(said.empty());
}

// A link to no regular file (a fifo, a device, a folder, nothing) is left as
// it was by the link target's write, said once, and nothing is made where it
// points; nothing blocks.
TEST_F(Files, TheLinkTargetsWriteLeavesALinkToNoRegularFileAlone) {
  const struct {
    const char* what;
    int (*make)(const std::string& path);  // what the link is to name
    const char* link_text;                  // null: that path
    const char* said;
    int error;
  } kinds[] = {
      {"a fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0644); }, nullptr, "a fifo", EINVAL},
      {"a device", [](const std::string&) { return 0; }, "/dev/zero", "a device", EINVAL},
      {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); }, nullptr, "a folder", EISDIR},
      {"nothing", [](const std::string&) { return 0; }, nullptr, "a link to nothing", EINVAL},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    const std::string named = dir.file(std::string("named ") + k.what);
    const std::string path = dir.file(std::string("link to ") + k.what);
    ASSERT_EQ(k.make(named), 0);
    const std::string text = k.link_text != nullptr ? k.link_text : named;
    ASSERT_EQ(symlink(text.c_str(), path.c_str()), 0);
    const std::vector<std::string> before = forge::folder_entries(dir.path());
    WITHIN_SECONDS(5, {
      for (int k2 = 0; k2 < 2; k2++) {
        errno = 0;
        if (platform_replace_link_target(path.c_str(), "data", 4)) std::exit(2);
        if (errno != k.error) std::exit(3);
      }
      if (said != std::vector<std::string>{path + ": " + k.said + ", not a regular file: left alone"}) std::exit(4);
    });
    EXPECT_EQ(link_text(path), text);
    EXPECT_EQ(forge::folder_entries(dir.path()), before);
  }
}

// A folder that can be written is found so, and the probe leaves nothing in
// it; one that cannot be (its write bits off, even for root; one that is not
// there) is not.
TEST_F(Files, AFolderCanBeWrittenOrNot) {
  EXPECT_TRUE(platform_folder_writable((dir.path() + "/").c_str()));
  EXPECT_TRUE(platform_folder_writable(dir.path().c_str()));
  EXPECT_EQ(forge::folder_entries(dir.path()), std::vector<std::string>{});
  EXPECT_FALSE(platform_folder_writable(dir.file("missing/").c_str()));
  const std::string folder = dir.file("read-only/");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  {
    forge::UnwritableFolder unwritable(folder);
    EXPECT_FALSE(platform_folder_writable(folder.c_str()));
  }
  EXPECT_TRUE(platform_folder_writable(folder.c_str()));
  EXPECT_EQ(forge::folder_entries(folder), std::vector<std::string>{});
}

// Lines said before anyone listens are kept for the first notice set.
TEST_F(Files, LinesSaidBeforeANoticeIsSetReachTheFirstOne) {
  platform_set_file_notice(nullptr);
  const std::string path = dir.file("fifo");
  make(path, Kind::fifo);
  std::string bytes;
  EXPECT_FALSE(platform_read_regular_file(path.c_str(), 10, bytes));
  EXPECT_TRUE(said.empty());
  platform_set_file_notice(&keep_line);
  EXPECT_EQ(said, std::vector<std::string>{left_alone(path, Kind::fifo)});
}

// The creations of files whose names hold "held" never end, as on a file
// system that stopped answering; the others are made as ever.
std::atomic<int> creations_held;
int hold_creation(int dir, const char* name, int flags, unsigned mode) {
  if (std::strstr(name, "held") == nullptr) return openat(dir, name, flags, static_cast<mode_t>(mode));
  creations_held++;
  for (;;) pause();
}

// Every write of the layer that hangs is named by an end at once, once, as
// what it writes: a file replaced, one replaced through its link (by the name
// it is saved under), a file made anew (as its maker names it) until it has
// its name; a note in its own words that speaks for a record named so gives
// its other words. A write that ended, whatever its end, names nothing.
// The child's part: done writes, then three held ones and a note that speaks
// for the first, then three stops, the last of which ends the run at once.
void hold_writes_and_stop(const std::string& d) {
  forge::stops_end_at_once_here(20);
  // Done: replaced, replaced through a link, made and named, made and given up.
  if (!platform_replace_file((d + "done.rec").c_str(), "1", 1)) std::exit(3);
  if (platform_replace_file((d + "store").c_str(), "1", 1)) std::exit(3);  // a folder: left alone
  if (!platform_replace_link_target((d + "settings.ini").c_str(), "1", 1)) std::exit(3);
  // Made and named by each way: a link, a rename that refuses to replace, a
  // claim. Nothing else gives a note back (a link's first name stays).
  const std::pair<int (*)(const char*, const char*), int (*)(const char*, const char*)> ways[] = {
      {platform_link, platform_rename_noreplace},
      {&refuse_link, platform_rename_noreplace},
      {&refuse_link, &refuse_rename_noreplace}};
  for (std::size_t k = 0; k < std::size(ways); k++) {
    const NameRefusals refused(ways[k].first, ways[k].second);
    const std::string made = d + "made" + std::to_string(k);
    const int fd = platform_create_new((made + ".tmp").c_str(), 0644, "a made file");
    if (fd < 0 || close(fd) != 0 || !platform_give_new_name((made + ".tmp").c_str(), made.c_str())) std::exit(3);
  }
  int fd = platform_create_new((d + "dropped.tmp").c_str(), 0644, "a dropped file");
  if (fd < 0 || close(fd) != 0 || platform_unlink((d + "dropped.tmp").c_str()) != 0) std::exit(3);
  // Held, one after the other.
  platform_create_at = &hold_creation;
  static const std::string held[3] = {d + "k.held", d + "settings.ini", d + "new.held"};
  for (int k = 0; k < 3; k++) {
    std::thread([k] {
      if (k == 0) platform_replace_file(held[0].c_str(), "2", 1);
      if (k == 1) platform_replace_link_target(held[1].c_str(), "2", 1);
      if (k == 2) platform_create_new(held[2].c_str(), 0644, "a new file in the folder");
    }).detach();
    while (creations_held < k + 1) usleep(1000);
  }
  platform_note_unwritten("the session's records (the shut-down had not come to them)", UnwrittenAs::own_words,
                          held[0].c_str(), "the session's statistics (the shut-down had not come to them)");
  for (int sig : {SIGTERM, SIGTERM, SIGINT}) raise(sig);
  std::exit(0);
}

// Every write of the layer that hangs is named by an end at once, once, as
// what it writes: a file replaced, one replaced through its link (by the name
// it is saved under), a file made anew (as its maker names it) until it has
// its name; a note in its own words that speaks for a record named so gives
// its other words. A write that ended, whatever its end, names nothing.
TEST(FilesDeathTest, EveryWriteUnderWayIsNamedByAnEndAtOnce) {
  forge::TempDir dir;
  const std::string d = dir.path() + "/";
  ASSERT_EQ(mkdir((d + "store").c_str(), 0755), 0);
  ASSERT_TRUE(forge::write_file(d + "store/settings.held", Bytes{'0'}));
  ASSERT_EQ(symlink("store/settings.held", (d + "settings.ini").c_str()), 0);
  const std::string line = "\nSIGINT again: the run ends at once, and these are not written: " + d +
                           "k.held \\(in its write\\), " + d +
                           "settings.ini \\(in its write\\), a new file in the folder \\(in its write\\), "
                           "the session's statistics \\(the shut-down had not come to them\\)\n$";
  EXPECT_EXIT(hold_writes_and_stop(d), testing::KilledBySignal(SIGINT), line);
}

}  // namespace files_test
