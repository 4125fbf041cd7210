#include "platform/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

volatile sig_atomic_t graceful;
volatile sig_atomic_t requested;
volatile sig_atomic_t hurried;      // the second signal, 0 while there was none
volatile sig_atomic_t child_group;  // the running child's process group, 0 when none

const int stop_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
const int unused_signals[] = {SIGUSR1, SIGUSR2, SIGALRM};
const int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// The signal's own default ends the program, at once.
void end_as_signal_ends(int sig) {
  set_handler(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // not reached: the signal is not blocked
}

void on_stop_signal(int sig) {
  const pid_t group = child_group;
  if (group > 0) kill(-group, SIGKILL);
  if (graceful && !requested) {
    requested = 1;
    return;
  }
  // The records' writes of a shut-down under way take milliseconds: they are
  // finished, and the shut-down then ends the program as this signal would.
  if (graceful && !hurried) {
    hurried = sig;
    return;
  }
  // No normal shut-down can run now, or it was hurried already.
  end_as_signal_ends(sig);
}

}  // namespace

void platform_ignore_write_signals() {
  set_handler(SIGXFSZ, SIG_IGN);
  set_handler(SIGPIPE, SIG_IGN);
}

void platform_install_stop_signals() {
  for (int s : stop_signals) set_handler(s, &on_stop_signal);
  for (int s : unused_signals) set_handler(s, SIG_IGN);
}

void platform_allow_graceful_stop() { graceful = 1; }

bool platform_stop_requested() { return requested != 0; }

void platform_end_if_hurried() {
  const int sig = hurried;
  if (sig != 0) end_as_signal_ends(sig);
}

int platform_run_in_child(int (*fn)(void*), void* arg) {
  const pid_t parent = getpid();
  const bool asked_before = requested != 0;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(255);  // the program is gone already
    for (int s : stop_signals) set_handler(s, SIG_DFL);
    for (int s : crash_signals) set_handler(s, SIG_DFL);
    _exit(fn(arg) & 0xFF);
  }
  setpgid(pid, pid);
  child_group = pid;
  // A stop asked for between the fork and the line above found no child to end.
  if (requested != 0 && !asked_before) kill(-pid, SIGKILL);
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  child_group = 0;
  if (done != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
