// Installation in a temporary program folder: the moves, the list of ".old"
// files, the roll-back after a failed move, the program's execute bit judged
// before anything moves; the deletion at the next start; the restart.
#include "updater/install.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "support/package_forge.h"
#include "updater/release_check.h"
#include "updater/unpack.h"

namespace install_test {

using forge::Bytes;

std::string read_text(const std::string& path) {
  const Bytes b = forge::read_file(path);
  return std::string(b.begin(), b.end());
}
bool exists(const std::string& path) {
  struct stat st;
  // lstat does not follow a link, so a link counts even when its target is gone; a folder counts
  // too.
  return lstat(path.c_str(), &st) == 0;
}
void put(const std::string& path, const std::string& content, mode_t mode = 0644) {
  // A failed ASSERT leaves only this helper; the test that called it runs on.
  ASSERT_TRUE(forge::write_file(path, forge::bytes_of(content)));
  // Set after the write, so the mode is exactly the one asked for, whatever the umask.
  chmod(path.c_str(), mode);
}
// What the program prints when it is run.
std::string run(const std::string& path) {
  // The shell reads the path as a command line, so it must hold no spaces or other characters
  // special to the shell.
  FILE* p = popen(path.c_str(), "r");
  if (p == nullptr) return "";
  // At most 63 bytes are kept. A program that prints nothing and a popen that fails both give an
  // empty string.
  char out[64] = {};
  const std::size_t n = std::fread(out, 1, sizeof out - 1, p);
  pclose(p);
  return std::string(out, n);
}

// The rename of the tests: the k-th move of a given kind fails.
struct Moves {
  int fail_at = 0;        // 0: none fails
  bool fail_aside = false;  // count the moves aside (to ".old") instead of those in
  // Moves of the chosen kind so far. Only the one numbered fail_at fails, and those after it go
  // through again.
  int counted = 0;
};
Moves moves;
// The kind is judged by the paths: "readme" to "readme.old" is a move aside, and a move from under
// "/update_new/" is a move in. A roll-back from "readme.old" to "readme" is neither, so it is not
// counted and cannot be made to fail.
int failing_rename(const char* from, const char* to) {
  const std::size_t n = std::strlen(to);
  const bool aside = n > 4 && std::strcmp(to + n - 4, ".old") == 0;
  const bool in = std::strstr(from, "/update_new/") != nullptr;
  // The && leaves the counter alone for the other kind. It is raised before the test, so it is at
  // least 1 there and a fail_at of 0 matches nothing.
  if ((moves.fail_aside ? aside : in) && ++moves.counted == moves.fail_at) return -1;
  return std::rename(from, to);
}

// Each test gets a temporary folder with an old release of two files, and the updater's global
// context, state and function pointers set to work on it. unpack adds the new release beside it.
// As these globals outlive a test, SetUp resets what an earlier one may have left and TearDown
// puts back the real rename and program start.
class UpdaterInstall : public testing::Test {
 protected:
  void SetUp() override {
    dir = std::make_unique<forge::TempDir>();
    // Ends with a slash, so names are simply appended.
    folder = dir->path() + "/";
    UpdaterContext& c = updater_context;
    c.program_folder = folder;
    c.program_path = folder + "korvalis";
    c.unpacked_files.clear();
    c.installed = false;
    c.message[0] = 0;
    moves = Moves{};
    updater_rename = &failing_rename;
    put(folder + "korvalis", "#!/bin/sh\necho old\n", 0755);
    put(folder + "readme", "old readme");
  }
  void TearDown() override {
    updater_rename = &std::rename;
    updater_exec = &platform_start_program;
    updater_context.installed = false;
    updater_context.unpacked_files.clear();
    updater_state_value = updater_idle;
  }
  // The new release, unpacked as the download leaves it.
  void unpack(u32 program_mode = 0755) {
    // Three files, of which docs/new.txt has no former version and no folder yet. The leading
    // folder of the package's names is not part of the installed paths.
    std::vector<forge::TarEntry> files = {
        {"korvalis-1.0/korvalis", forge::bytes_of("#!/bin/sh\necho new\n"), '0', program_mode},
        {"korvalis-1.0/readme", forge::bytes_of("new readme")},
        {"korvalis-1.0/docs/new.txt", forge::bytes_of("new file")},
    };
    const Bytes package = forge::gzip(forge::build_tar(files));
    ASSERT_TRUE(updater_unpack(package.data(), package.size()));
    // Set by hand, as no download runs here. If the unpacking fails, the ASSERT above returns
    // first and the state does not become ready.
    updater_state_value = updater_ready_to_install;
  }
  std::unique_ptr<forge::TempDir> dir;
  std::string folder;
};

TEST_F(UpdaterInstall, FilesMovedInTheirFormerVersionsAsideAndListed) {
  unpack();
  ASSERT_TRUE(updater_install());
  // A finished install keeps the ready state; the installed flag is what tells it apart.
  EXPECT_EQ(updater_state(), updater_ready_to_install);
  EXPECT_TRUE(updater_context.installed);
  EXPECT_EQ(run(folder + "korvalis"), "new\n");
  EXPECT_EQ(read_text(folder + "readme"), "new readme");
  EXPECT_EQ(read_text(folder + "docs/new.txt"), "new file");
  EXPECT_EQ(read_text(folder + "korvalis.old"), "#!/bin/sh\necho old\n");
  EXPECT_EQ(read_text(folder + "readme.old"), "old readme");
  // Nothing stood in this file's place, so it has no ".old" file and no line in the list.
  EXPECT_FALSE(exists(folder + "docs/new.txt.old"));
  // The list holds the names without ".old", which the deletion adds again.
  EXPECT_EQ(read_text(folder + "update_old.txt"), "korvalis\nreadme\n");
  EXPECT_FALSE(exists(folder + "update_new"));
  // Asked again before the program closes: nothing moves.
  EXPECT_TRUE(updater_install());
  // Had the second call moved files again, the new program would now stand here in place of the
  // old one.
  EXPECT_EQ(read_text(folder + "korvalis.old"), "#!/bin/sh\necho old\n");
  EXPECT_EQ(read_text(folder + "update_old.txt"), "korvalis\nreadme\n");

  // The next start.
  updater_delete_old_files(folder.c_str());
  EXPECT_FALSE(exists(folder + "korvalis.old"));
  EXPECT_FALSE(exists(folder + "readme.old"));
  EXPECT_FALSE(exists(folder + "update_old.txt"));
  EXPECT_EQ(run(folder + "korvalis"), "new\n");
}

// The package has three files to move in, and two of them replace old ones to move aside, so the
// cases cover each move of both kinds.
TEST_F(UpdaterInstall, AFailedMovePutsTheOldFilesBack) {
  const struct {
    int fail_at;
    bool aside;
  } cases[] = {{1, false}, {2, false}, {3, false}, {1, true}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fail_at) + (c.aside ? " aside" : " in"));
    // Called by hand so that each case has a fresh folder and context. The framework still calls
    // TearDown once after the last case.
    TearDown();
    SetUp();
    unpack();
    // Only after SetUp, which resets moves.
    moves.fail_at = c.fail_at;
    moves.fail_aside = c.aside;
    EXPECT_FALSE(updater_install());
    EXPECT_EQ(updater_state(), updater_failed);
    EXPECT_STREQ(updater_message(), "the new files could not be put in place (is the folder read-only?)");
    EXPECT_FALSE(updater_context.installed);
    EXPECT_EQ(run(folder + "korvalis"), "old\n");
    EXPECT_EQ(read_text(folder + "readme"), "old readme");
    EXPECT_FALSE(exists(folder + "korvalis.old"));
    EXPECT_FALSE(exists(folder + "readme.old"));
    char* argv[] = {const_cast<char*>("korvalis"), nullptr};
    // A failed install must not lead to a restart. updater_exec is the real program start here, so
    // nothing but the refusal keeps the test process from being replaced.
    EXPECT_FALSE(updater_restart_program(argv));
  }
}

TEST_F(UpdaterInstall, AFolderOfTheUsersInAFilesPlaceIsNotMovedAside) {
  unpack();
  mkdir((folder + "docs").c_str(), 0755);
  // A folder with the name of a file that the package brings, with content of the user's own. The
  // install must fail over it, not rename it to ".old", and must undo the moves of the other
  // files.
  mkdir((folder + "docs/new.txt").c_str(), 0755);
  put(folder + "docs/new.txt/mine", "mine");
  EXPECT_FALSE(updater_install());
  EXPECT_STREQ(updater_message(), "the new files could not be put in place (is the folder read-only?)");
  EXPECT_EQ(read_text(folder + "docs/new.txt/mine"), "mine");
  EXPECT_FALSE(exists(folder + "docs/new.txt.old"));
  EXPECT_EQ(run(folder + "korvalis"), "old\n");
  EXPECT_EQ(read_text(folder + "readme"), "old readme");
}

TEST_F(UpdaterInstall, AProgramFileWithoutItsExecuteBitIsRefusedBeforeAnyMove) {
  // The mode is the one recorded in the package's entry for the program file.
  unpack(0644);
  EXPECT_FALSE(updater_install());
  EXPECT_EQ(updater_state(), updater_failed);
  EXPECT_STREQ(updater_message(), "the package's program file is not a program that can be run");
  EXPECT_EQ(run(folder + "korvalis"), "old\n");
  EXPECT_EQ(read_text(folder + "readme"), "old readme");
  EXPECT_FALSE(exists(folder + "korvalis.old"));
  EXPECT_FALSE(exists(folder + "update_old.txt"));
  // The folder would exist if docs/new.txt had been moved in.
  EXPECT_FALSE(exists(folder + "docs"));
}

TEST_F(UpdaterInstall, OnlyWhenReadyAndOnlyIntoAFolderThatCanBeWritten) {
  unpack();
  updater_state_value = updater_update_available;
  EXPECT_FALSE(updater_install());
  // A call in the wrong state is refused without a change of state, unlike an install that fails.
  EXPECT_EQ(updater_state(), updater_update_available);
  EXPECT_EQ(read_text(folder + "readme"), "old readme");
  // A folder where the list belongs: it cannot be opened for appending.
  updater_state_value = updater_ready_to_install;
  // Opening a folder for writing fails for root as well, which missing write bits would not
  // ensure.
  mkdir((folder + "update_old.txt").c_str(), 0755);
  EXPECT_FALSE(updater_install());
  EXPECT_STREQ(updater_message(), "the program's folder can't be written");
  EXPECT_EQ(read_text(folder + "readme"), "old readme");
}

TEST_F(UpdaterInstall, TheOldFilesGoAtTheNextStartAndOnlyTheListedOnes) {
  // 604 characters in one line. A reader that took it in pieces could end with "tail" as a name of
  // its own and delete tail.old.
  const std::string long_line = std::string(600, 'x') + "tail";
  for (const char* name : {"a.old", "sub/b.old", "gone", "tail.old", "kept"}) {
    if (std::strchr(name, '/') != nullptr) mkdir((folder + "sub").c_str(), 0755);
    put(folder + name, "x");
  }
  // A folder cannot be deleted as a file: it stays listed for another try.
  mkdir((folder + "locked.old").c_str(), 0755);
  put(folder + "locked.old/inside", "x");
  // In order: a line with a carriage return, a name in a subfolder, an empty line, four names that
  // could lead out of the folder, a name without an ".old" file, one whose deletion fails, and the
  // long line.
  put(folder + "update_old.txt", "a\r\nsub/b\n\n../kept\nc:kept\n/kept\nsub/../kept\ngone\nlocked\n" + long_line + "\n");
  updater_delete_old_files(folder.c_str());
  EXPECT_FALSE(exists(folder + "a.old"));
  EXPECT_FALSE(exists(folder + "sub/b.old"));
  EXPECT_TRUE(exists(folder + "kept"));
  EXPECT_TRUE(exists(folder + "tail.old"));  // a long line is not read in pieces
  // Only the deletion that failed stays listed. Names with no file left and lines that are not
  // accepted drop out, so they are not tried at each start.
  EXPECT_EQ(read_text(folder + "update_old.txt"), "locked\n");
  // Starting again: still there.
  updater_delete_old_files(folder.c_str());
  EXPECT_EQ(read_text(folder + "update_old.txt"), "locked\n");
  // Once it can go, it goes, and the list with it.
  std::remove((folder + "locked.old/inside").c_str());
  // rmdir takes only an empty folder, so the file inside goes first. A plain file then takes its
  // place, which can be deleted.
  rmdir((folder + "locked.old").c_str());
  put(folder + "locked.old", "x");
  updater_delete_old_files(folder.c_str());
  EXPECT_FALSE(exists(folder + "locked.old"));
  EXPECT_FALSE(exists(folder + "update_old.txt"));
  updater_delete_old_files(folder.c_str());  // no list: nothing to do
}

struct Exec {
  int calls = 0;
  std::string path;
  std::vector<std::string> args;
};
Exec exec;
// Stands in for the program start, which does not return when it succeeds, and keeps the path and
// arguments in the global exec, as a plain function pointer carries no state.
bool record_exec(const char* path, char** argv) {
  exec.calls++;
  exec.path = path;
  exec.args.clear();
  for (char** a = argv; *a != nullptr; a++) exec.args.push_back(*a);
  return true;
}
unsigned char* no_release(const char*, std::size_t* size, bool) {
  *size = 0;
  return nullptr;
}

TEST_F(UpdaterInstall, TheRestartRunsTheStartUpPathWithTheSameArguments) {
  // The path is the one the check's start found, whatever the link says later.
  updater_http_get = &no_release;
  updater_state_value = updater_idle;
  // Run for the program path that it records in the context, in place of the one from SetUp; the
  // get function above answers with nothing, so no network is needed.
  updater_start_check(folder.c_str(), "owner/name", "-linux-x86_64.tar.gz", "0.16.0");
  // The check is ended before the real get function is put back.
  ASSERT_TRUE(updater_shut_down());
  // A cancel left set would carry over to later checks in this process.
  updater_cancel = false;
  updater_http_get = &updater_http_get_over_https;
  const std::string start_up_path = platform_program_path();
  ASSERT_FALSE(start_up_path.empty());
  EXPECT_EQ(updater_context.program_path, start_up_path);

  exec = Exec{};
  updater_exec = &record_exec;
  // The space and the quotes show that arguments are handed on one by one and not joined into a
  // command line.
  char* argv[] = {const_cast<char*>("korvalis"), const_cast<char*>("--rom"), const_cast<char*>("my roms/k.zip"),
                  const_cast<char*>("say \"hi\""), nullptr};
  EXPECT_FALSE(updater_restart_program(argv));  // nothing installed
  EXPECT_EQ(exec.calls, 0);
  updater_context.installed = true;
  EXPECT_TRUE(updater_restart_program(argv));
  EXPECT_EQ(exec.calls, 1);
  EXPECT_EQ(exec.path, start_up_path);
  EXPECT_EQ(exec.args, (std::vector<std::string>{"korvalis", "--rom", "my roms/k.zip", "say \"hi\""}));
  updater_context.program_path.clear();  // no path known: no restart
  EXPECT_FALSE(updater_restart_program(argv));
  EXPECT_EQ(exec.calls, 1);
}

// The program folder held open (the data folder's lock) is moved while the
// update is fetched, and another install made at the old path: the update is
// put in the moved folder, and the restart starts the program it put there.
TEST(UpdaterRestart, TheProgramStartedIsTheOneTheUpdatePutInTheHeldFolder) {
  forge::TempDir dir;
  // Two names for one folder: the one before the rename below and the one after it.
  const std::string folder = dir.file("prog") + "/", moved = dir.file("prog.old") + "/";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  put(folder + "korvalis", "#!/bin/sh\necho old\n", 0755);
  // An open descriptor stays with the folder itself, so it still leads there after the folder is
  // renamed.
  const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  platform_hold_folder(folder.c_str(), held);
  UpdaterContext& c = updater_context;
  c.program_folder = folder;
  c.program_path = folder + "korvalis";
  c.unpacked_files.clear();
  c.installed = false;
  // std::rename goes by the path alone and would reach the other install, so the platform's
  // rename, which knows the held folder, is needed here.
  updater_rename = &platform_rename;
  updater_exec = &platform_start_program;
  // The new program is a real one (a shell), as the kernel starts a program
  // through a folder's descriptor.
  const std::vector<forge::TarEntry> files = {{"korvalis-1.0/korvalis", forge::read_file("/bin/sh"), '0', 0755}};
  const Bytes package = forge::gzip(forge::build_tar(files));
  ASSERT_TRUE(updater_unpack(package.data(), package.size()));
  updater_state_value = updater_ready_to_install;
  ASSERT_EQ(rename(dir.file("prog").c_str(), dir.file("prog.old").c_str()), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // This program writes its mark to the file named by its first argument, so the output tells
  // which of the two programs ran.
  put(folder + "korvalis", "#!/bin/sh\nprintf 'the other install' > \"$1\"\n", 0755);
  ASSERT_TRUE(updater_install());
  EXPECT_EQ(read_text(moved + "korvalis.old"), "#!/bin/sh\necho old\n");
  EXPECT_EQ(read_text(moved + "update_old.txt"), "korvalis\n");

  const std::string out = dir.file("out");
  // A start that succeeds replaces the process, so it is made in a child and the test goes on in
  // the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // After -c and its script, a shell takes the next argument as $0, so the output path arrives
    // there.
    char* argv[] = {const_cast<char*>("korvalis"), const_cast<char*>("-c"),
                    const_cast<char*>("printf 'the update' > \"$0\""), const_cast<char*>(out.c_str()), nullptr};
    updater_restart_program(argv);
    // Reached only when the start failed. _exit keeps the child from running on through the test
    // framework, and status 99 fails the check in the parent.
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_text(out), "the update");
  // Let go, a path is a path again: the old path's program is started.
  platform_hold_folder(nullptr, -1);
  close(held);
  const pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    // A script started by its path has that path as $0, so here the output file is $1.
    char* argv[] = {const_cast<char*>("korvalis"), const_cast<char*>(out.c_str()), nullptr};
    updater_restart_program(argv);
    _exit(99);
  }
  ASSERT_EQ(waitpid(second, &status, 0), second);
  // The same file as before, so the new text shows that the second program ran and wrote over the
  // first one's mark.
  EXPECT_EQ(read_text(out), "the other install");
  // This test has no fixture to put the globals back, so it does so itself.
  c.installed = false;
  c.unpacked_files.clear();
  updater_state_value = updater_idle;
  updater_rename = &std::rename;
}

TEST(PlatformStartProgram, TheNewProgramGetsItsArgumentsUnchanged) {
  forge::TempDir dir;
  const std::string out = dir.file("out");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // printf repeats its format for each argument, so "a b" and "q" with its quotes each end in a
    // bar; an argument split at its space would show as an extra bar. The output path is $0 and so
    // is not part of "$@".
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                    const_cast<char*>("printf '%s|' \"$@\" > \"$0\""), const_cast<char*>(out.c_str()),
                    const_cast<char*>("a b"), const_cast<char*>("\"q\""), nullptr};
    platform_start_program("/bin/sh", argv);
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_text(out), "a b|\"q\"|");
}

}  // namespace install_test
