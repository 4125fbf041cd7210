// SIGTERM, SIGINT, SIGHUP and SIGQUIT: the normal shut-down where it can run,
// else the end at once; a child process of ours never outlives the program.
// The signals the program never uses are ignored.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/rom_forge.h"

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
          prctl(PR_SET_DUMPABLE, 0);  // an end by SIGQUIT leaves no core file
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
    for (int k = 0; k < 200 && runs(child); k++) usleep(10000);
    EXPECT_FALSE(runs(child)) << sig;
  }
}

// Once the normal shut-down can run, the first signal asks for it (a waiting
// child is ended, so the program can go on to it). A second one lets the
// program go on to the shut-down's point past the records' writes, where it
// ends as that signal ends it; a third one ends it at once.
TEST(StopSignalsDeathTest, TheFirstSignalAsksForTheNormalShutDownASecondHurriesIt) {
  forge::TempDir dir;
  pid_file = dir.file("child.pid");
  EXPECT_EXIT(
      {
        platform_install_stop_signals();
        platform_allow_graceful_stop();
        std::thread([] {
          while (written_pid() == 0) usleep(10000);
          kill(getpid(), SIGTERM);
        }).detach();
        const int result = platform_run_in_child(&wait_for_ever, nullptr);
        if (result != -1 || !platform_stop_requested()) std::exit(1);
        platform_end_if_hurried();  // asked once: the shut-down goes on
        raise(SIGINT);
        std::fputs("the records are written\n", stderr);
        platform_end_if_hurried();
        std::exit(2);
      },
      testing::KilledBySignal(SIGINT), "the records are written");
  const pid_t child = written_pid();
  ASSERT_GT(child, 0);
  for (int k = 0; k < 200 && runs(child); k++) usleep(10000);
  EXPECT_FALSE(runs(child));
  EXPECT_EXIT(
      {
        prctl(PR_SET_DUMPABLE, 0);  // an end by SIGQUIT leaves no core file
        platform_install_stop_signals();
        platform_allow_graceful_stop();
        raise(SIGTERM);
        raise(SIGQUIT);
        raise(SIGHUP);
        std::exit(2);
      },
      testing::KilledBySignal(SIGHUP), "");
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
