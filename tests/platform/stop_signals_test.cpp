// SIGTERM, SIGINT, SIGHUP and SIGQUIT: the normal shut-down where it can run,
// else the end at once, said in the log (and on the terminal) and without a
// core file; no write that hangs holds a stop up, and the records' time is
// the time the program ran. A child process of ours never outlives the
// program. Stop signals ignored at the start stay ignored; the signals the
// program never uses are ignored.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/rom_forge.h"
#include "support/wait_until.h"

namespace stop_signals_test {

int answer(void* arg) { return *static_cast<int*>(arg); }

TEST(StopSignals, AChildsResultComesBack) {
  int value = 42;
  EXPECT_EQ(platform_run_in_child(&answer, &value), 42);
  value = 0;
  EXPECT_EQ(platform_run_in_child(&answer, &value), 0);
}

// True while the process runs (a zombie waiting for its reaper does not).
bool runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_text, name, state;
  if (!(stat >> pid_text >> name >> state)) return false;
  return state != "Z" && state != "X";
}

std::string pid_file;

// A child that waits for ever, as a message box waits for its user. The child
// and the parent's thread that watches for it use plain system calls only: a
// fork taken while that thread held an allocator's lock must not leave the
// child stuck before it writes its number.
int wait_for_ever(void*) {
  const int f = open(pid_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (f >= 0) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(getpid()));
    if (write(f, text, static_cast<std::size_t>(n)) != n) _exit(1);
    close(f);
  }
  for (;;) pause();
}

pid_t written_pid() {
  const int f = open(pid_file.c_str(), O_RDONLY);
  if (f < 0) return 0;
  char text[16] = {};
  const ssize_t n = read(f, text, sizeof text - 1);
  close(f);
  pid_t pid = 0;
  for (ssize_t k = 0; k < n && text[k] >= '0' && text[k] <= '9'; k++) pid = pid * 10 + (text[k] - '0');
  return pid;
}

TEST(StopSignalsDeathTest, ASignalEndsTheProgramAndItsWaitingChild) {
  forge::TempDir dir;
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    pid_file = dir.file("child.pid");
    std::remove(pid_file.c_str());
    EXPECT_EXIT(
        {
          forge::default_stop_signals();
          platform_install_stop_signals();
          std::thread([sig] {
            while (written_pid() == 0) usleep(10000);
            kill(getpid(), sig);
          }).detach();
          platform_run_in_child(&wait_for_ever, nullptr);
          std::exit(0);  // not reached: the program ends with the signal
        },
        testing::KilledBySignal(sig), "");
    const pid_t child = written_pid();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(forge::wait_until([child] { return !runs(child); })) << sig;
  }
}

// The whole of standard error, as a regular expression, of a shut-down asked
// for by first and hurried by hurried, with later's lines between, that
// writes "the records are written" once they are.
std::string hurried_shut_down_told(const std::string& first, const std::string& hurried, const std::string& later) {
  return "^" + first + ": the run ends \\(the normal shut-down\\)\n" + hurried +
         " again: the run ends as soon as the session's records are written\n" + later +
         "the records are written\nthe session's records are written: " + hurried + " ends the run\n$";
}

std::string not_their_time_yet(const std::string& sig) {
  return sig + " again: the session's records have not had their time yet: the run ends as soon as they are written\n";
}

// Once the normal shut-down can run, the first signal asks for it (a waiting
// child is ended, so the program can go on to it). A second one lets the
// program go on to the shut-down's point past the records' writes, where it
// ends as that signal ends it; the stops of a burst after it leave the
// records their time. Each stop is said in the log by its name.
TEST(StopSignalsDeathTest, TheFirstSignalAsksForTheNormalShutDownASecondHurriesIt) {
  forge::TempDir dir;
  pid_file = dir.file("child.pid");
  EXPECT_EXIT(
      {
        forge::default_stop_signals();
        platform_install_stop_signals();
        forge::take_stop_signals_here();
        platform_allow_graceful_stop();
        std::thread([] {
          while (written_pid() == 0) usleep(10000);
          kill(getpid(), SIGTERM);
        }).detach();
        const int result = platform_run_in_child(&wait_for_ever, nullptr);
        if (result != -1 || !platform_stop_requested()) std::exit(1);
        platform_end_if_hurried();  // asked once: the shut-down goes on
        for (int sig : {SIGINT, SIGQUIT, SIGHUP}) raise(sig);
        std::fputs("the records are written\n", stderr);
        platform_end_if_hurried();
        std::exit(2);
      },
      testing::KilledBySignal(SIGINT),
      hurried_shut_down_told("SIGTERM", "SIGINT", not_their_time_yet("SIGQUIT") + not_their_time_yet("SIGHUP")));
  const pid_t child = written_pid();
  ASSERT_GT(child, 0);
  EXPECT_TRUE(forge::wait_until([child] { return !runs(child); }));
}

// A write that hangs still ends by a stop once the records have had their
// time: at once, naming what is still unwritten (and nothing written since).
// Before the normal shut-down can run, a stop ends the program at once.
TEST(StopSignalsDeathTest, AStopAfterTheRecordsTimeEndsAtOnceNamingWhatIsUnwritten) {
  EXPECT_EXIT(
      {
        forge::default_stop_signals();
        platform_install_stop_signals();
        forge::take_stop_signals_here();
        platform_allow_graceful_stop();
        platform_records_time_ms = 200;
        const int eeprom = platform_note_unwritten("/data/korvalis.eeprom");
        const int stats = platform_note_unwritten("/data/korvalis.stats");
        const int scores = platform_note_unwritten("/data/korvalis.hiscores");
        platform_note_written(scores);
        for (int sig : {SIGTERM, SIGTERM, SIGTERM}) raise(sig);
        platform_note_written(eeprom);
        usleep(250000);
        raise(SIGHUP);
        platform_note_written(stats);
        std::exit(0);
      },
      testing::KilledBySignal(SIGHUP),
      "\nSIGHUP again: the run ends at once, and these are not written: /data/korvalis.stats \\(in its write\\)\n$");
  EXPECT_EXIT(
      {
        forge::default_stop_signals();
        platform_install_stop_signals();
        forge::take_stop_signals_here();
        raise(SIGINT);
        std::exit(0);
      },
      testing::KilledBySignal(SIGINT), "^SIGINT during the start: the run ends at once\n$");
}

// An end by SIGQUIT that the program makes on purpose (during the start, the
// hurried shut-down's, a later stop's) keeps the signal's exit status and
// leaves no core file, also where core files are on.
TEST(StopSignalsDeathTest, AnEndBySigquitLeavesNoCore) {
  forge::TempDir dir;
  const struct {
    const char* what;
    bool graceful;
    std::vector<int> before;  // raised before the shut-down's records are written
    bool late_stop;
  } cases[] = {
      {"during the start", false, {SIGQUIT}, false},
      {"the hurried shut-down's", true, {SIGTERM, SIGQUIT}, false},
      {"a later stop's", true, {SIGTERM, SIGTERM}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          if (chdir(dir.path().c_str()) != 0) std::exit(9);
          if (forge::allow_core_files() == 0) std::exit(0);  // no core can be shown
          forge::default_stop_signals();
          platform_install_stop_signals();
          forge::take_stop_signals_here();
          if (c.graceful) platform_allow_graceful_stop();
          platform_records_time_ms = 0;
          for (int sig : c.before) raise(sig);
          if (c.late_stop) raise(SIGQUIT);
          platform_end_if_hurried();
          std::exit(0);
        },
        [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT && !WCOREDUMP(status); }, "")
        << c.what;
  }
  int entries = 0;
  if (DIR* d = opendir(dir.path().c_str())) {
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.' ? 1 : 0;
    closedir(d);
  }
  EXPECT_EQ(entries, 0);
}

// Standard error a pipe that nobody reads, full: every write of the log
// hangs, as on a file system that stopped answering, while the program's
// thread hangs in a write of its own (a line of its log) or goes on to the
// records. The stops are still taken: the first asks for the normal
// shut-down; a hurried one's end comes once the records are written, and a
// stop after the records' time ends the program at once; either with its
// signal's status. A watchdog ends a program that a stop did not end.
TEST(StopSignalsDeathTest, ALogWriteThatHangsHoldsNoStopUp) {
  const struct {
    const char* what;
    std::vector<int> stops;  // each of the rest 0.3 s after the one before
    bool records_written;    // else the program's thread hangs in a write of the log
    int ended_by;
  } cases[] = {
      {"a stop after the records' time", {SIGTERM, SIGINT, SIGHUP}, false, SIGHUP},
      {"the hurried end", {SIGTERM, SIGINT}, true, SIGINT},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          forge::end_after(20);
          forge::default_stop_signals();
          int ends[2];
          if (pipe(ends) != 0) std::exit(9);
          forge::fill_until_full(ends[1]);
          dup2(ends[1], STDERR_FILENO);
          platform_install_stop_signals();
          platform_allow_graceful_stop();
          platform_records_time_ms = 200;
          std::thread([&c] {
            kill(getpid(), c.stops[0]);
            for (int k = 0; k < 200 && !platform_stop_requested(); k++) usleep(10000);
            if (!platform_stop_requested()) _exit(3);
            for (std::size_t k = 1; k < c.stops.size(); k++) {
              usleep(300000);
              kill(getpid(), c.stops[k]);
            }
            sleep(5);
            _exit(7);  // not reached: a stop ended the program
          }).detach();
          while (!platform_stop_requested()) usleep(1000);
          if (!c.records_written) std::fputs("a line of the log\n", stderr);
          for (;;) {
            platform_end_if_hurried();
            usleep(1000);
          }
        },
        testing::KilledBySignal(c.ended_by), "")
        << c.what;
  }
}

void nap(long ms) {
  const timespec t{ms / 1000, ms % 1000 * 1000000};
  nanosleep(&t, nullptr);
}

// A run stopped (SIGSTOP: Ctrl+Z, a freezer, a debugger) for longer than the
// records' time while its records are written: the stops after it find that
// the records have not had their time, as the program hardly ran, and the
// shut-down finishes; the program then ends as the hurried stop ends it. The
// stops come from another process, which the stop does not stop.
TEST(StopSignalsDeathTest, TheRecordsTimeIsTheTimeTheProgramRan) {
  EXPECT_EXIT(
      {
        forge::end_after(20);
        forge::default_stop_signals();
        platform_install_stop_signals();
        platform_allow_graceful_stop();
        platform_records_time_ms = 500;
        const int stats = platform_note_unwritten("/data/korvalis.stats");
        int saved[2];
        if (pipe(saved) != 0) std::exit(9);
        const pid_t program = getpid();
        const pid_t sender = fork();
        if (sender < 0) std::exit(9);
        if (sender == 0) {  // plain system calls only: a fork of a process with threads
          kill(program, SIGTERM);  // during the shut-down's save
          nap(100);
          kill(program, SIGSTOP);
          nap(800);
          kill(program, SIGCONT);
          for (int k = 0; k < 3; k++) {
            nap(30);
            kill(program, SIGTERM);
          }
          nap(200);
          const char done = 1;
          _exit(write(saved[1], &done, 1) == 1 ? 0 : 1);  // the save has finished
        }
        close(saved[1]);
        char done = 0;
        ssize_t n;
        while ((n = read(saved[0], &done, 1)) < 0 && errno == EINTR) {  // the save, under way
        }
        if (n != 1) std::exit(8);
        platform_note_written(stats);
        std::fputs("the records are written\n", stderr);
        platform_end_if_hurried();
        std::exit(2);
      },
      testing::KilledBySignal(SIGTERM),
      hurried_shut_down_told("SIGTERM", "SIGTERM", "(" + not_their_time_yet("SIGTERM") + ")+"));
}

// The end at once names each record once, as what befell it: in its write
// before waiting for it (a write that hangs, and a newer copy of the same file
// behind it, are one record), then what says it in its own words. A change of
// several notes is seen whole, and one that never ends holds the end up only
// a moment.
TEST(StopSignalsDeathTest, EachRecordLeftUnwrittenIsNamedOnceAsWhatBefellIt) {
  for (const bool change_left_open : {false, true}) {
    EXPECT_EXIT(
        {
          forge::end_after(20);
          forge::default_stop_signals();
          platform_install_stop_signals();
          forge::take_stop_signals_here();
          platform_allow_graceful_stop();
          platform_records_time_ms = 0;
          platform_note_unwritten("/data/korvalis.hiscore", UnwrittenAs::waiting);
          const int session = platform_note_unwritten(
              "the session's EEPROM file and statistics (the shut-down had not come to them)", UnwrittenAs::own_words);
          const int stats = platform_note_unwritten("/data/korvalis.stats", UnwrittenAs::waiting);
          platform_note_unwritten("/data/korvalis.stats", UnwrittenAs::waiting);  // a newer copy behind it
          platform_note_as(stats, UnwrittenAs::in_its_write);
          // The shut-down comes to the EEPROM file.
          platform_notes_change_begin();
          platform_note_unwritten("/data/korvalis.eeprom");
          platform_note_unwritten("the session's statistics (the shut-down had not come to them)",
                                  UnwrittenAs::own_words);
          platform_note_written(session);
          if (!change_left_open) platform_notes_change_end();
          else platform_notes_change_begin();  // one more change, begun and never ended
          for (int sig : {SIGTERM, SIGTERM, SIGINT}) raise(sig);
          std::exit(0);
        },
        testing::KilledBySignal(SIGINT),
        "\nSIGINT again: the run ends at once, and these are not written: /data/korvalis.stats \\(in its write\\), "
        "/data/korvalis.eeprom \\(in its write\\), /data/korvalis.hiscore \\(waiting for its write\\), the "
        "session's statistics \\(the shut-down had not come to them\\)\n$")
        << change_left_open;
  }
}

// The end at once's line, which names the records left unwritten, reaches the
// terminal too (the log's copy of standard error as it was); one that nobody
// reads, full, holds the end up no more than one whose line goes out.
TEST(StopSignalsDeathTest, AnEndAtOnceIsSaidOnTheTerminalToo) {
  forge::TempDir dir;
  const std::string shown = dir.file("terminal.txt");
  const std::string line =
      "SIGQUIT again: the run ends at once, and these are not written: /data/korvalis.stats (in its write)\n";
  for (const bool full : {false, true}) {
    EXPECT_EXIT(
        {
          forge::default_stop_signals();
          int terminal = open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          int ends[2];
          if (full && pipe(ends) == 0) {
            forge::fill_until_full(ends[1]);
            terminal = ends[1];
          }
          if (terminal < 0) std::exit(9);
          platform_terminal_fd = terminal;
          platform_install_stop_signals();
          forge::take_stop_signals_here();
          platform_allow_graceful_stop();
          platform_records_time_ms = 0;
          platform_note_unwritten("/data/korvalis.stats");
          for (int sig : {SIGTERM, SIGTERM, SIGQUIT}) raise(sig);
          std::exit(0);
        },
        testing::KilledBySignal(SIGQUIT),
        "\nSIGQUIT again: the run ends at once, and these are not written: /data/korvalis.stats \\(in its write\\)\n$")
        << full;
    std::ifstream file(shown);
    const std::string told((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!full) {
      EXPECT_EQ(told, line);
    }
  }
}

// A stop signal ignored when the program started (nohup's SIGHUP, the SIGINT
// and SIGQUIT of a job started with & from a script) stays ignored, in a child
// of ours too; the other stop signals are taken as ever.
int ignored_here(void* arg) {
  struct sigaction now;
  return sigaction(*static_cast<int*>(arg), nullptr, &now) == 0 && now.sa_handler == SIG_IGN ? 1 : 0;
}

TEST(StopSignalsDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    EXPECT_EXIT(
        {
          forge::default_stop_signals();
          signal(sig, SIG_IGN);
          platform_install_stop_signals();
          forge::take_stop_signals_here();
          platform_allow_graceful_stop();
          raise(sig);
          if (platform_stop_requested()) std::exit(1);
          int asked = sig;
          if (platform_run_in_child(&ignored_here, &asked) != 1) std::exit(2);
          int other = sig == SIGTERM ? SIGINT : SIGTERM;
          if (platform_run_in_child(&ignored_here, &other) != 0) std::exit(3);
          raise(other);
          std::exit(platform_stop_requested() ? 0 : 4);
        },
        testing::ExitedWithCode(0), "")
        << sig;
  }
}

// SIGUSR1, SIGUSR2 and SIGALRM, which the program never uses, end nothing.
TEST(StopSignalsDeathTest, TheUnusedSignalsAreIgnored) {
  EXPECT_EXIT(
      {
        platform_install_stop_signals();
        for (int sig : {SIGUSR1, SIGUSR2, SIGALRM}) raise(sig);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace stop_signals_test
