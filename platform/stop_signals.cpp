#include "platform/stop_signals.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

volatile sig_atomic_t graceful;
volatile sig_atomic_t requested;
volatile sig_atomic_t child_group;  // the running child's process group, 0 when none

const int stop_signals[] = {SIGTERM, SIGINT};
const int default_in_child[] = {SIGTERM, SIGINT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void on_stop_signal(int sig) {
  const pid_t group = child_group;
  if (group > 0) kill(-group, SIGKILL);
  if (graceful && !requested) {
    requested = 1;
    return;
  }
  // No normal shut-down can run now, or it was asked for already: the signal's
  // own default ends the program once this handler returns.
  set_handler(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void platform_ignore_file_size_signal() { set_handler(SIGXFSZ, SIG_IGN); }

void platform_install_stop_signals() {
  for (int s : stop_signals) set_handler(s, &on_stop_signal);
}

void platform_allow_graceful_stop() { graceful = 1; }

bool platform_stop_requested() { return requested != 0; }

int platform_run_in_child(int (*fn)(void*), void* arg) {
  const pid_t parent = getpid();
  const bool asked_before = requested != 0;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(255);  // the program is gone already
    for (int s : default_in_child) set_handler(s, SIG_DFL);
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
