#include "shell/file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "support/program_run.h"
#include "support/rom_forge.h"
#include "support/test_program.h"

namespace file_writer_test {

// A write that records what it was given and can hold the writer thread inside a
// write until the test lets it go.
struct WriteRecord {
  std::string path;
  std::string bytes;
  std::thread::id thread;
};

std::mutex gate_mutex;
std::condition_variable gate_changed;
bool gate_closed = false;
int writes_inside = 0;  // writes waiting at the closed gate
std::vector<WriteRecord> writes;
std::thread::id test_thread;  // its writes never wait at the gate

bool recording_write(const char* path, const void* bytes, u64 size) {
  std::unique_lock<std::mutex> lock(gate_mutex);
  if (std::this_thread::get_id() != test_thread) {
    writes_inside++;
    gate_changed.notify_all();
    gate_changed.wait(lock, [] { return !gate_closed; });
    writes_inside--;
  }
  writes.push_back({path, std::string(static_cast<const char*>(bytes), size),
                    std::this_thread::get_id()});
  return true;
}

class FileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    filewriter_write_function = recording_write;
    test_thread = std::this_thread::get_id();
    writes.clear();
    gate_closed = false;
  }
  void TearDown() override {
    open_gate();
    filewriter_shutdown();
    filewriter_write_function = filewriter_write_file_whole;
  }
  static void close_gate() {
    std::lock_guard<std::mutex> lock(gate_mutex);
    gate_closed = true;
  }
  static void open_gate() {
    std::lock_guard<std::mutex> lock(gate_mutex);
    gate_closed = false;
    gate_changed.notify_all();
  }
  // Queues a file and waits until the thread is held inside its write.
  static void hold_thread_in_write(const char* path) {
    close_gate();
    filewriter_queue_file(path, "x", 1);
    std::unique_lock<std::mutex> lock(gate_mutex);
    gate_changed.wait(lock, [] { return writes_inside == 1; });
  }
  static void queue_text(const std::string& path, const std::string& text) {
    filewriter_queue_file(path.c_str(), text.data(), text.size());
  }
};

TEST_F(FileWriterTest, NewerCopiesOfAWaitingFileReplaceItInPlace) {
  hold_thread_in_write("busy");
  queue_text("scores", "first");
  queue_text("stats", "s");
  queue_text("scores", "second");
  queue_text("scores", "third");
  EXPECT_EQ(filewriter_waiting(), 2u);
  open_gate();
  filewriter_shutdown();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].path, "busy");
  EXPECT_EQ(writes[1].path, "scores");  // keeps the place of its first version
  EXPECT_EQ(writes[1].bytes, "third");
  EXPECT_EQ(writes[2].path, "stats");
}

TEST_F(FileWriterTest, ANewCopyOfTheFileBeingWrittenIsWrittenAfterIt) {
  hold_thread_in_write("scores");
  queue_text("scores", "newer");
  EXPECT_EQ(filewriter_waiting(), 1u);
  open_gate();
  filewriter_shutdown();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].bytes, "x");
  EXPECT_EQ(writes[1].bytes, "newer");
}

TEST_F(FileWriterTest, TheNinthFileIsWrittenAtOnceByTheCaller) {
  hold_thread_in_write("busy");
  for (int i = 0; i < 8; i++) queue_text("file" + std::to_string(i), "q");
  EXPECT_EQ(filewriter_waiting(), 8u);
  queue_text("ninth", "now");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].path, "ninth");
  EXPECT_EQ(writes[0].thread, std::this_thread::get_id());
  EXPECT_EQ(filewriter_waiting(), 8u);
  open_gate();
  filewriter_shutdown();
  ASSERT_EQ(writes.size(), 10u);
  for (int i = 0; i < 8; i++) EXPECT_EQ(writes[2 + i].path, "file" + std::to_string(i));
}

TEST_F(FileWriterTest, ShutDownWritesEverythingStillWaiting) {
  hold_thread_in_write("busy");
  for (int i = 0; i < 5; i++) queue_text("file" + std::to_string(i), std::to_string(i));
  std::thread closer([] { filewriter_shutdown(); });
  open_gate();
  closer.join();
  ASSERT_EQ(writes.size(), 6u);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(writes[1 + i].path, "file" + std::to_string(i));
    EXPECT_EQ(writes[1 + i].bytes, std::to_string(i));
  }
  EXPECT_NE(writes[0].thread, std::this_thread::get_id());
}

TEST_F(FileWriterTest, AnEmptyFileCanBeQueuedAndTheWriterStartsAgainAfterShutDown) {
  filewriter_queue_file("empty", nullptr, 0);
  filewriter_shutdown();
  queue_text("later", "y");
  filewriter_shutdown();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].bytes, "");
  EXPECT_EQ(writes[1].path, "later");
}

// A queued path is kept whole, however long: a cut one would name another file.
TEST_F(FileWriterTest, APathIsKeptWhole) {
  const std::string long_path(4095, 'p');
  queue_text(long_path, "z");
  filewriter_shutdown();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].path, long_path);
}

TEST_F(FileWriterTest, TextBufferGrowsByDoublingAndSaveEmptiesIt) {
  TextBuffer buffer;
  const std::string line(3000, 'a');
  EXPECT_EQ(filewriter_text_printf(&buffer, "%s", line.c_str()), 3000);
  EXPECT_EQ(buffer.capacity, 4096u);
  EXPECT_EQ(filewriter_text_printf(&buffer, "%d;", 42), 3);
  EXPECT_EQ(buffer.length, 3003u);
  EXPECT_EQ(buffer.capacity, 4096u);
  EXPECT_EQ(std::strcmp(buffer.bytes + 3000, "42;"), 0);
  EXPECT_EQ(filewriter_text_printf(&buffer, "%s", line.c_str()), 3000);
  EXPECT_EQ(buffer.capacity, 8192u);
  filewriter_text_save(&buffer, "text");
  EXPECT_EQ(buffer.bytes, nullptr);
  EXPECT_EQ(buffer.length, 0u);
  EXPECT_EQ(buffer.capacity, 0u);
  filewriter_shutdown();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].bytes, line + "42;" + line);
}

TEST_F(FileWriterTest, ABufferThatNeverReceivedTextWritesNoFile) {
  TextBuffer buffer;
  filewriter_text_save(&buffer, "nothing");
  filewriter_shutdown();
  EXPECT_TRUE(writes.empty());
}

// ---- The real write ----

TEST(FileWriterWholeTest, ReplacesTheFileWithoutTouchingTheOldOne) {
  forge::TempDir dir;
  const std::string path = dir.file("korvalis.stats");
  ASSERT_TRUE(forge::write_file(path, {'o', 'l', 'd'}));
  // A second name of the old file shows whether it was rewritten in place.
  ASSERT_EQ(link(path.c_str(), dir.file("old_link").c_str()), 0);
  ASSERT_TRUE(filewriter_write_now(path.c_str(), "brand new", 9));
  const forge::Bytes now = forge::read_file(path);
  EXPECT_EQ(std::string(now.begin(), now.end()), "brand new");
  const forge::Bytes old = forge::read_file(dir.file("old_link"));
  EXPECT_EQ(std::string(old.begin(), old.end()), "old");
  EXPECT_EQ(forge::folder_entries(dir.path()).size(), 2u);  // no temporary file left
}

// A record file is never written through a link: a link to a regular file at
// its name is replaced by the file itself, and what it named keeps its bytes.
TEST(FileWriterWholeTest, ALinkAtARecordFilesNameIsReplacedNotWrittenThrough) {
  forge::TempDir dir;
  const std::string elsewhere = dir.file("elsewhere");
  ASSERT_TRUE(forge::write_file(elsewhere, {'o', 'l', 'd'}));
  const std::string path = dir.file("korvalis.hiscore");
  ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
  ASSERT_TRUE(filewriter_write_now(path.c_str(), "new", 3));
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(forge::read_file(path), (forge::Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(forge::read_file(elsewhere), (forge::Bytes{'o', 'l', 'd'}));
}

TEST(FileWriterWholeTest, AFailedWriteIsLoggedAndLeavesNothingBehind) {
  forge::TempDir dir;
  // A folder that is not there: nothing can be made beside the file.
  const std::string path = dir.file("no/such/folder");
  std::string told, reason;
  u32 more = 7;
  while (filewriter_take_failure(told, reason, &more)) {
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(filewriter_write_now(path.c_str(), "data", 4));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, path + ": could not be written (No such file or directory)\n");
  // A folder by the file's name is left alone: said once as what it is, with
  // no line of the writer's and nothing kept to tell.
  const std::string taken = dir.file("taken");
  ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
  ASSERT_TRUE(forge::write_file(taken + "/inside", {'k'}));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(filewriter_write_now(taken.c_str(), "data", 4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(platform_line_told(taken.c_str()), taken + ": a folder, not a regular file: left alone");
  EXPECT_EQ(forge::folder_entries(dir.path()).size(), 1u);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(filewriter_write_now(dir.file("no/other").c_str(), "data", 4));
  testing::internal::GetCapturedStderr();
  // Kept for the main thread to tell: the first failure, and that one more came.
  ASSERT_TRUE(filewriter_take_failure(told, reason, &more));
  EXPECT_EQ(std::string(told), path);
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_EQ(more, 1u);
  EXPECT_FALSE(filewriter_take_failure(told, reason, &more));
}

// A disk that fills up as the program ends: the statistics, which its
// shut-down hands to the writer thread, outgrow a file size limit of 512 bytes
// (the real program, in a process of its own; its EEPROM fits). The write
// fails, the old file stays whole (the same file, never replaced), no
// temporary is left, and the terminal names the file.
TEST(FileWriterWholeTest, AFullDiskLeavesTheOldFileAndIsNoted) {
  forge::TempDir dir;
  const std::string folder = dir.path() + "/";
  const std::string stats = folder + "korvalis.stats";
  ASSERT_TRUE(forge::write_synthetic_data_file(folder));
  auto run = [&folder] {
    forge::end_after(60);
    test_program::use_idle_program();
    return forge::run_program({folder, "", {"--no-sound"}, {}, 1});
  };
  // A first run leaves statistics to keep.
  EXPECT_EXIT(std::exit(run()), testing::ExitedWithCode(0), "");
  struct stat before {};
  ASSERT_EQ(stat(stats.c_str(), &before), 0);
  ASSERT_GT(before.st_size, 512);
  const forge::Bytes kept = forge::read_file(stats);
  const std::string terminal = dir.file("terminal.txt");
  EXPECT_EXIT(
      {
        forge::terminal_into(terminal);
        forge::limit_file_size(512);
        std::exit(run());
      },
      testing::ExitedWithCode(0), "");
  const std::string said = forge::told(terminal);
  EXPECT_NE(said.find(stats + ": could not be written (File too large)"), std::string::npos) << said;
  struct stat after {};
  ASSERT_EQ(stat(stats.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(forge::read_file(stats), kept);
  for (const std::string& name : forge::folder_entries(dir.path())) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST(FileWriterWholeTest, QueuedFilesReachTheDiskByShutDown) {
  forge::TempDir dir;
  // Texts appended in place: a literal or a temporary joined to a temporary
  // string trips GCC 12's -Wrestrict at -O3.
  auto join = [](std::string a, int n) { return a += std::to_string(n); };
  for (int round = 0; round < 3; round++)
    for (int i = 0; i < 4; i++) {
      const std::string text = join(join("", round) + "-", i);
      filewriter_queue_file(dir.file(join("f", i)).c_str(), text.data(), text.size());
    }
  filewriter_shutdown();
  for (int i = 0; i < 4; i++) {
    const forge::Bytes b = forge::read_file(dir.file(join("f", i)));
    EXPECT_EQ(std::string(b.begin(), b.end()), join("2-", i));
  }
  EXPECT_EQ(forge::folder_entries(dir.path()).size(), 4u);
}

}  // namespace file_writer_test
