#include "platform/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/clock.h"

int platform_records_time_ms = 3000;

namespace {

volatile sig_atomic_t graceful;
volatile sig_atomic_t requested;    // the first signal, 0 while there was none
volatile sig_atomic_t hurried;      // the second signal, 0 while there was none
volatile sig_atomic_t child_group;  // the running child's process group, 0 when none
// Stops taken, counted by the handlers on whichever thread each one runs.
std::atomic<int> stops_taken;
std::atomic<std::uint64_t> first_stop_ns;  // 0 until the first stop's handler set it

const int stop_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
const int unused_signals[] = {SIGUSR1, SIGUSR2, SIGALRM};
const int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// The stop signals ignored when the program started (by index in stop_signals).
bool ignored_at_start[4];

// The records owed. A note's state: the low two bits free (0), being filled
// (1) or owed (2); the rest a count that every filling moves on, so that a
// handler that reads a name while the note is given back and taken again
// sees that it changed.
struct UnwrittenNote {
  std::atomic<std::uint32_t> state;
  char what[512];
};
constexpr int note_count = 24;
UnwrittenNote notes[note_count];

const char* signal_name(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a stop signal";
  }
}

// A line built in place, for a signal handler: no allocation, no stdio.
class Line {
 public:
  void add(const char* s) {
    while (*s != 0 && length_ + 1 < sizeof text_) text_[length_++] = *s++;
    text_[length_] = 0;
  }
  bool full() const { return length_ + 64 >= sizeof text_; }
  // To standard error, which is the log once it is open. Anything else there
  // (the terminal, while there is no log) takes the line only when it can at
  // once: a stop is never held up by a terminal that is not read.
  void tell() const {
    struct stat st;
    if (fstat(STDERR_FILENO, &st) != 0) return;
    std::uint64_t size = length_;
    if (!S_ISREG(st.st_mode)) {
      pollfd p{STDERR_FILENO, POLLOUT, 0};
      if (poll(&p, 1, 0) != 1 || (p.revents & POLLOUT) == 0) return;
      if (size > 512) size = 512;
    }
    const char* at = text_;
    while (size > 0) {
      const ssize_t n = write(STDERR_FILENO, at, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      at += n;
      size -= static_cast<std::uint64_t>(n);
    }
  }

 private:
  char text_[4096] = "";
  std::uint64_t length_ = 0;
};

// ", and these are not written: a, b" for the records still owed.
void add_unwritten(Line& line) {
  bool first = true;
  for (UnwrittenNote& note : notes) {
    const std::uint32_t before = note.state.load(std::memory_order_acquire);
    if ((before & 3) != 2) continue;
    char what[sizeof note.what];
    std::memcpy(what, note.what, sizeof what);
    what[sizeof what - 1] = 0;
    if (note.state.load(std::memory_order_acquire) != before) continue;
    if (line.full()) {
      line.add(", and more");
      break;
    }
    line.add(first ? ", and these are not written: " : ", ");
    line.add(what);
    first = false;
  }
}

// A default or an ignore, with nothing blocked: safe in a handler and after a fork.
void set_disposition(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // One stop's handler at a time on a thread: a second stop waits for the
  // first one's line.
  for (int s : stop_signals) sigaddset(&sa.sa_mask, s);
  sigaction(sig, &sa, nullptr);
}

// The signal's own end, at once: the exit status a parent sees is the
// signal's. An end asked for leaves no core file (SIGQUIT's own end would
// write one): the process is made one that is not dumped, which also keeps a
// core handler of the system from being started, and the core size limit 0.
[[noreturn]] void end_as_signal_ends(int sig) {
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  rlimit core{};
  if (getrlimit(RLIMIT_CORE, &core) == 0) {
    core.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &core);
  }
  set_disposition(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // not reached: the signal is not blocked
}

[[noreturn]] void end_at_once(int sig, const char* what) {
  Line line;
  line.add(signal_name(sig));
  line.add(what);
  add_unwritten(line);
  line.add("\n");
  line.tell();
  end_as_signal_ends(sig);
}

void tell(int sig, const char* what) {
  Line line;
  line.add(signal_name(sig));
  line.add(what);
  line.tell();
}

void on_stop_signal(int sig) {
  const int saved_errno = errno;
  const pid_t group = child_group;
  if (group > 0) kill(-group, SIGKILL);
  if (!graceful) end_at_once(sig, " during the start: the run ends at once");
  const int taken = stops_taken.fetch_add(1) + 1;
  if (taken == 1) {
    first_stop_ns.store(platform_monotonic_ns());
    requested = sig;
    tell(sig, ": the run ends (the normal shut-down)\n");
  } else if (taken == 2) {
    // The records' writes of a shut-down under way take milliseconds: they are
    // finished, and the shut-down then ends the program as this signal would.
    hurried = sig;
    tell(sig, " again: the run ends as soon as the session's records are written\n");
  } else {
    // A burst of stops gives the records their time; a write that hangs still
    // ends by a stop after it.
    const std::uint64_t first = first_stop_ns.load();
    if (first == 0 || platform_monotonic_ns() - first < std::uint64_t(platform_records_time_ms) * 1000000)
      tell(sig, " again: the session's records have not had their time yet: the run ends as soon as they are "
                "written\n");
    else
      end_at_once(sig, " again: the run ends at once");
  }
  errno = saved_errno;
}

}  // namespace

void platform_ignore_write_signals() {
  set_disposition(SIGXFSZ, SIG_IGN);
  set_disposition(SIGPIPE, SIG_IGN);
}

void platform_install_stop_signals() {
  // As shells and daemons do: a stop signal the program was started with
  // ignored (nohup's SIGHUP, the SIGINT and SIGQUIT of a job started with &
  // by a script) stays ignored.
  for (int k = 0; k < 4; k++) {
    struct sigaction now;
    ignored_at_start[k] = sigaction(stop_signals[k], nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    if (!ignored_at_start[k]) set_handler(stop_signals[k], &on_stop_signal);
  }
  for (int s : unused_signals) set_disposition(s, SIG_IGN);
}

void platform_allow_graceful_stop() { graceful = 1; }

bool platform_stop_requested() { return requested != 0; }

void platform_end_if_hurried() {
  const int sig = hurried;
  if (sig == 0) return;
  Line line;
  line.add("the session's records are written: ");
  line.add(signal_name(sig));
  line.add(" ends the run\n");
  line.tell();
  end_as_signal_ends(sig);
}

int platform_note_unwritten(const char* what) {
  for (int k = 0; k < note_count; k++) {
    std::uint32_t state = notes[k].state.load(std::memory_order_relaxed);
    if ((state & 3) != 0 || !notes[k].state.compare_exchange_strong(state, state | 1, std::memory_order_acquire))
      continue;
    const std::size_t size = sizeof notes[k].what;
    std::size_t n = std::strlen(what);
    if (n < size) {
      std::memcpy(notes[k].what, what, n + 1);
    } else {  // cut, and said to be
      n = size - 4;
      std::memcpy(notes[k].what, what, n);
      std::memcpy(notes[k].what + n, "...", 4);
    }
    notes[k].state.store(((state >> 2) + 1) << 2 | 2, std::memory_order_release);
    return k;
  }
  return -1;
}

void platform_note_written(int note) {
  if (note < 0 || note >= note_count) return;
  const std::uint32_t state = notes[note].state.load(std::memory_order_relaxed);
  notes[note].state.store(state & ~std::uint32_t{3}, std::memory_order_release);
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
    for (int k = 0; k < 4; k++) set_disposition(stop_signals[k], ignored_at_start[k] ? SIG_IGN : SIG_DFL);
    for (int s : crash_signals) set_disposition(s, SIG_DFL);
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
