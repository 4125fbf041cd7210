// The log file, the crash input record and the crash report.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <string>

#include "board/board.h"
#include "board/m68k.h"
#include "platform/stop_signals.h"
#include "shell/log.h"
#include "support/program_run.h"
#include "support/rom_forge.h"
#include "support/unwritable_folder.h"

using namespace forge;

namespace log_test {

std::string text_of(const std::string& path) {
  Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

std::string find_crash_file(const std::string& folder) {
  std::string found;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.rfind("korvalis_crash_", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".inp")
        found = folder + "/" + n;
    }
    closedir(d);
  }
  return found;
}

void reset_record() {
  std::free(crash_record.frames);
  std::memset(&crash_record, 0, sizeof crash_record);
}

TEST(CrashRecord, FramesEepromAndLayout) {
  reset_record();
  board_memory.eeprom[0] = 0x1234;
  crash_reset_record(1, 0);
  for (u16 k = 0; k < 3; k++) {
    board_memory.ports[0] = static_cast<u16>(0xFF00 | k);
    board_memory.ports[1] = static_cast<u16>(0xAA00 | k);
    crash_record_frame(k == 2 ? 1 : 0);
  }
  board_memory.eeprom[0] = 0x9999;  // the copy is the one of the first frame
  crash_record_frame(0);
  ASSERT_EQ(crash_record.frame_count, 4u);
  crash_record.frame_count = 3;
  ASSERT_EQ(crash_input_file_size(crash_record), 234u + 18u);
  u8 out[252];
  crash_input_file_bytes(crash_record, out);
  EXPECT_EQ(std::memcmp(out, "KVCINP02", 8), 0);
  EXPECT_EQ(out[8], 3);
  EXPECT_EQ(out[12], 1);                      // slowdown
  EXPECT_EQ(out[16], 0x12);                   // EEPROM words big-endian
  EXPECT_EQ(out[17], 0x34);
  EXPECT_EQ(out[234], 0x00);                  // frame 0, port 1 little-endian
  EXPECT_EQ(out[235], 0xFF);
  EXPECT_EQ(out[236], 0x00);
  EXPECT_EQ(out[237], 0xAA);
  EXPECT_EQ(out[234 + 12 + 4], 1);            // frame 2's flags word
  reset_record();
}

TEST(CrashRecord, ReasonsAndSlowdown) {
  reset_record();
  crash_reset_record(0, 0);
  crash_note_slowdown(1);  // before the first frame: just noted
  EXPECT_EQ(crash_record.slowdown, 1);
  EXPECT_STREQ(crash_record.not_replayable, "");
  crash_record_frame(0);
  crash_note_slowdown(1);
  EXPECT_STREQ(crash_record.not_replayable, "");
  crash_mark_not_replayable("a cheat was on");
  crash_mark_not_replayable("a save state was put back");
  crash_note_slowdown(0);
  EXPECT_STREQ(crash_record.not_replayable, "a cheat was on");  // the first reason stays
  crash_reset_record(0, 1);
  EXPECT_STREQ(crash_record.not_replayable, "");
  EXPECT_EQ(crash_record.version, 1);
  EXPECT_EQ(crash_record.frame_count, 0u);
  EXPECT_EQ(crash_record.frames_recorded, 1);  // never cleared
  u8 table[90];
  std::memset(table, 7, sizeof table);
  crash_note_high_scores(table);
  EXPECT_EQ(crash_record.high_scores, 1);
  EXPECT_EQ(crash_record.high_score_table[89], 7);
  reset_record();
}

TEST(LogDeathTest, LogRotatesAndStartsWithItsDateLine) {
  TempDir dir;
  std::string folder = dir.path() + "/";
  write_file(folder + "korvalis.log", Bytes{'o', 'l', 'd'});
  EXPECT_EXIT(
      {
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        std::fputs("a line\n", stderr);
        crash_set_clean_exit();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(text_of(folder + "korvalis_previous.log"), "old");
  std::string log = text_of(folder + "korvalis.log");
  ASSERT_GE(log.size(), 39u);
  EXPECT_EQ(log.rfind("Korvalis log, ", 0), 0u);
  EXPECT_EQ(log[14 + 24], '\n');  // the classic 24-character date line
  EXPECT_NE(log.find("a line\n"), std::string::npos);
  EXPECT_TRUE(find_crash_file(dir.path()).empty());
}

// The terminal the program was started from is told where the log is, and gets
// the messages that end the program as well as the log does.
TEST(LogDeathTest, TheTerminalIsToldWhereTheLogIsAndWhatEndsTheProgram) {
  TempDir dir;
  std::string folder = dir.path() + "/";
  EXPECT_EXIT(
      {
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        std::fputs("only in the log\n", stderr);
        log_tell("The game does not start: %s\n", "a reason");
        crash_set_clean_exit();
        std::exit(1);
      },
      testing::ExitedWithCode(1),
      "^Korvalis writes its log to " + folder + "korvalis.log\nThe game does not start: a reason\n$");
  std::string log = text_of(folder + "korvalis.log");
  EXPECT_NE(log.find("only in the log\nThe game does not start: a reason\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("writes its log"), std::string::npos);
}

// A stop's end at once is said on the terminal as well as in the log; where
// no log could be opened, standard error is the terminal, and it is said there
// once.
TEST(LogDeathTest, AnEndAtOnceIsSaidOnTheTerminalToo) {
  TempDir dir;
  for (const std::string& folder : {dir.path() + "/", dir.path() + "/missing/"}) {
    const bool logged = folder == dir.path() + "/";
    EXPECT_EXIT(
        {
          default_stop_signals();
          log_open((folder + "korvalis.log").c_str(), folder.c_str());
          platform_install_stop_signals();
          take_stop_signals_here();
          raise(SIGINT);
          std::exit(0);
        },
        testing::KilledBySignal(SIGINT),
        logged ? "^Korvalis writes its log to " + folder + "korvalis.log\nSIGINT during the start: the run ends at once\n$"
               : "cannot be written\nSIGINT during the start: the run ends at once\n$")
        << folder;
    if (logged) {
      const std::string log = text_of(folder + "korvalis.log");
      EXPECT_NE(log.find("\nSIGINT during the start: the run ends at once\n"), std::string::npos) << log;
    }
  }
}

// Standard error stays where it was, and the next file opened does not take
// its descriptor.
TEST(LogDeathTest, ALogThatCannotBeOpenedLeavesStandardErrorAlone) {
  TempDir dir;
  std::string folder = dir.path() + "/missing/";
  EXPECT_EXIT(
      {
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        const int fd = open("/dev/null", O_RDONLY);
        std::fprintf(stderr, "still told, next descriptor %s\n", fd == 2 ? "2" : "free");
        crash_set_clean_exit();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "still told, next descriptor free");
}

// With standard error closed the log is opened as descriptor 2 itself: it
// stays there and keeps the run's lines, and no terminal is told anything.
TEST(LogDeathTest, ALogOpenedAsStandardErrorKeepsItsLines) {
  TempDir dir;
  std::string folder = dir.path() + "/";
  EXPECT_EXIT(
      {
        close(STDERR_FILENO);
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        std::fputs("a line\n", stderr);
        log_tell("told\n");
        crash_set_clean_exit();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  const std::string log = text_of(folder + "korvalis.log");
  EXPECT_EQ(log.rfind("Korvalis log, ", 0), 0u) << log;
  EXPECT_NE(log.find("\na line\ntold\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("writes its log"), std::string::npos) << log;
}

// A write to a page that may not be written: a fault of the processor.
[[noreturn]] void fault() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
  std::abort();
}

// The seconds of the clock the crash's input file is named by (time()
// reads a coarser one, which can lag it across a second's turn).
std::time_t realtime_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(LogDeathTest, FatalSignalWritesTheReportAndTheInputs) {
  TempDir dir;
  std::string folder = dir.path() + "/";
  const std::time_t before = realtime_seconds();
  EXPECT_EXIT(
      {
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        crash_reset_record(0, 0);
        for (int k = 0; k < 3; k++) crash_record_frame(0);
        fault();
      },
      testing::KilledBySignal(SIGSEGV), "");
  std::string log = text_of(folder + "korvalis.log");
  EXPECT_NE(log.find("crashed: exception 0000000B at 0x"), std::string::npos) << log;
  EXPECT_NE(log.find(" (the program's +"), std::string::npos) << log;
  EXPECT_NE(log.find("  board frame "), std::string::npos);
  EXPECT_NE(log.find("3 frames since the reset"), std::string::npos);
  EXPECT_NE(log.find("autobomb looking ahead: no\n"), std::string::npos);
  EXPECT_NE(log.find("  the inputs since the reset: korvalis_crash_"), std::string::npos);
  std::string inp = find_crash_file(dir.path());
  ASSERT_FALSE(inp.empty());
  Bytes b = read_file(inp);
  EXPECT_EQ(b.size(), 234u + 18u);
  // The file is named by the local time of the report.
  bool named = false;
  for (std::time_t t = before; t <= realtime_seconds(); t++) {
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "korvalis_crash_%Y%m%d_%H%M%S.inp", std::localtime(&t));
    named |= inp == dir.path() + "/" + stamp;
  }
  EXPECT_TRUE(named) << inp;
}

// An abort is sent by the process itself: it has no address to give.
TEST(LogDeathTest, AnAbortIsReportedWithoutAnAddress) {
  TempDir dir;
  std::string folder = dir.path() + "/";
  EXPECT_EXIT(
      {
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        crash_reset_record(0, 0);
        crash_record_frame(0);
        std::abort();
      },
      testing::KilledBySignal(SIGABRT), "");
  std::string log = text_of(folder + "korvalis.log");
  EXPECT_NE(log.find("crashed: exception 00000006\n  board frame "), std::string::npos) << log;
}

// The report is made without stdio: a crash while another thread holds standard
// error's lock still writes it (the alarm turns a hang into a failure).
TEST(LogDeathTest, ACrashWhileStandardErrorIsLockedIsStillReported) {
  TempDir dir;
  std::string folder = dir.path() + "/";
  EXPECT_EXIT(
      {
        alarm(10);
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        crash_reset_record(0, 0);
        crash_record_frame(0);
        std::atomic<bool> locked{false};
        std::thread([&locked] {
          flockfile(stderr);
          locked = true;
          for (;;) pause();
        }).detach();
        while (!locked) usleep(1000);
        fault();
      },
      testing::KilledBySignal(SIGSEGV), "");
  std::string log = text_of(folder + "korvalis.log");
  EXPECT_NE(log.find("crashed: exception 0000000B at 0x"), std::string::npos) << log;
  EXPECT_NE(log.find("  the inputs since the reset: korvalis_crash_"), std::string::npos) << log;
  EXPECT_NE(log.find("Korvalis: Korvalis stopped.\n"), std::string::npos) << log;
  EXPECT_EQ(read_file(find_crash_file(dir.path())).size(), 234u + 6u);
}

// The crash input file is made in the data folder by its name alone: in a
// folder whose path leaves no room for the file's (the path of
// "korvalis_crash_<date>_<time>.inp" in it passes the system's limit) it is
// there all the same; where it cannot be made, the log says why in its place.
TEST(LogDeathTest, TheCrashInputFileIsWrittenWhateverTheFoldersPathOrItsAbsenceSaid) {
  TempDir dir;
  const std::size_t length = PATH_MAX - 20;
  std::string folder = dir.path();
  while (folder.size() < length) {
    std::size_t part = std::min<std::size_t>(200, length - folder.size() - 1);
    if (length - folder.size() - 1 - part == 1) part--;  // no empty name after it
    folder += "/" + std::string(part, 'd');
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  }
  const std::string closed = dir.path() + "/closed";
  ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
  // Each run's log beside the folders.
  const std::string logs[2] = {dir.path() + "/long.log", dir.path() + "/closed.log"};
  for (int k = 0; k < 2; k++) {
    EXPECT_EXIT(
        {
          UnwritableFolder unwritable(closed);
          log_open(logs[k].c_str(), ((k == 0 ? folder : closed) + "/").c_str());
          crash_reset_record(0, 0);
          crash_record_frame(0);
          crash_report();
          std::exit(2);
        },
        testing::ExitedWithCode(2), "");
  }
  // Its path is past the limit too: it is found by its name in the folder.
  const std::string crash = find_crash_file(folder);
  ASSERT_FALSE(crash.empty());
  const int folder_fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  EXPECT_EQ(fstatat(folder_fd, crash.substr(folder.size() + 1).c_str(), &st, 0), 0);
  close(folder_fd);
  EXPECT_EQ(st.st_size, 234 + 6);
  const std::string first = text_of(logs[0]);
  EXPECT_NE(first.find("  the inputs since the reset: korvalis_crash_"), std::string::npos) << first;
  const std::string log = text_of(logs[1]);
  const std::size_t said = log.find("  the inputs since the reset: not written (korvalis_crash_");
  ASSERT_NE(said, std::string::npos) << log;
  EXPECT_EQ(log.substr(log.find(".inp: ", said), 25), ".inp: Permission denied)\n") << log;
  EXPECT_TRUE(find_crash_file(closed).empty());
}

TEST(LogDeathTest, UncleanExitAfterAFrameReportsOnceBeforeNoFrame) {
  TempDir dir;
  std::string folder = dir.path() + "/";
  EXPECT_EXIT(
      {
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        std::exit(2);  // no frame recorded: no report
      },
      testing::ExitedWithCode(2), "");
  EXPECT_EQ(text_of(folder + "korvalis.log").find("stopped"), std::string::npos);
  EXPECT_EXIT(
      {
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        crash_reset_record(0, 0);
        crash_record_frame(0);
        crash_mark_not_replayable("a cheat was on");
        crash_report();
        crash_report();  // a second call does nothing
        std::exit(2);
      },
      testing::ExitedWithCode(2), "");
  std::string log = text_of(folder + "korvalis.log");
  EXPECT_NE(log.find("(not replayable: a cheat was on)\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("  board frame "), log.rfind("  board frame "));
}

// A terminal that nobody reads: a pipe into a pager not scrolled, a terminal
// (a pty) whose reader stopped, a socket of a launcher that stopped reading.
// Each is full before the log opens. No line for it holds the program up
// (the watchdog ends one that waits); the log keeps every line. Once it is
// read again it gets what waited, in order, and then how many lines it did not
// get.
struct UnreadTerminal {
  int read_end = -1;
  int write_end = -1;
};

UnreadTerminal make_terminal(const std::string& kind) {
  UnreadTerminal t;
  int ends[2];
  if (kind == "pipe" && pipe(ends) == 0) {
    t = {ends[0], ends[1]};
  } else if (kind == "socket" && socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0) {
    t = {ends[0], ends[1]};
  } else if (kind == "pty") {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return t;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);  // the text as it is written
    tcsetattr(slave, TCSANOW, &raw);
    t = {master, slave};
  }
  fill_until_full(t.write_end);
  return t;
}

TEST(LogDeathTest, AnUnreadTerminalHoldsNothingUp) {
  for (const std::string kind : {"pipe", "pty", "socket"}) {
    TempDir dir;
    const std::string folder = dir.path() + "/";
    const std::string got = folder + "terminal.txt";
    EXPECT_EXIT(
        {
          end_after(20);
          const UnreadTerminal t = make_terminal(kind);
          if (t.write_end < 0) std::exit(9);
          dup2(t.write_end, STDERR_FILENO);
          close(t.write_end);
          log_open((folder + "korvalis.log").c_str(), folder.c_str());
          for (int k = 0; k < 2000; k++) log_tell("line %d\n", k);
          // Read again: what waited comes, then the count, at the next checks.
          std::string text;
          fcntl(t.read_end, F_SETFL, fcntl(t.read_end, F_GETFL) | O_NONBLOCK);
          for (int k = 0; k < 500 && text.find("has every line)\n") == std::string::npos; k++) {
            char chunk[65536];
            ssize_t n;
            while ((n = read(t.read_end, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
            log_check_written();
            usleep(10000);
          }
          write_file(got, Bytes(text.begin() + static_cast<long>(text.find_first_not_of('\0')), text.end()));
          crash_set_clean_exit();
          std::exit(0);
        },
        testing::ExitedWithCode(0), "")
        << kind;
    const std::string told = text_of(got);
    const std::string first = "Korvalis writes its log to " + folder + "korvalis.log\n";
    ASSERT_EQ(told.rfind(first, 0), 0u) << kind << "\n" << told.substr(0, 300);
    // Lines 0 to shown - 1, then the count of the rest.
    int shown = 0;
    std::size_t at = first.size();
    for (std::string line = "line 0\n"; told.compare(at, line.size(), line) == 0;
         line = "line " + std::to_string(++shown) + "\n")
      at += line.size();
    EXPECT_GT(shown, 0) << kind;
    EXPECT_LT(shown, 2000) << kind;
    EXPECT_EQ(told.substr(at), "(" + std::to_string(2000 - shown) +
                                   " lines were not shown here, as the terminal did not take them: " + folder +
                                   "korvalis.log has every line)\n")
        << kind;
    const std::string log = text_of(folder + "korvalis.log");
    EXPECT_NE(log.find("\nline 0\n"), std::string::npos) << kind;
    EXPECT_NE(log.find("\nline 1999\n"), std::string::npos) << kind;
    EXPECT_NE(log.find("the terminal does not take its lines now: they are not shown on it until it does (this log "
                       "has every line)\n"),
              std::string::npos)
        << kind << "\n" << log.substr(0, 400);
    EXPECT_NE(log.find("the terminal takes its lines again: " + std::to_string(2000 - shown) + " were not shown on it\n"),
              std::string::npos)
        << kind;
  }
}

// With no log to open the lines stay on the terminal, and one that takes
// nothing drops them: nothing waits for it either.
TEST(LogDeathTest, AnUnreadTerminalWithoutALogHoldsNothingUp) {
  TempDir dir;
  const std::string folder = dir.path() + "/missing/";
  EXPECT_EXIT(
      {
        end_after(20);
        const UnreadTerminal t = make_terminal("pipe");
        dup2(t.write_end, STDERR_FILENO);
        close(t.write_end);
        log_open((folder + "korvalis.log").c_str(), folder.c_str());
        for (int k = 0; k < 2000; k++) log_tell("line %d\n", k);
        crash_set_clean_exit();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace log_test
