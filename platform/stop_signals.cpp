#include "platform/stop_signals.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/clock.h"

int platform_records_time_ms = 3000;
std::atomic<int> platform_terminal_fd{-1};

namespace {

std::atomic<int> graceful;
std::atomic<int> requested;    // the first signal, 0 while there was none
std::atomic<int> hurried;      // the second signal, 0 while there was none
std::atomic<int> child_group;  // the running child's process group, 0 when none
// Set by a stop that ends the program at once, before it ends the child: the
// thread that waited for the child then waits for that end, and never goes
// on to an end of its own first.
std::atomic<int> ending_at_once;
// Stops taken, counted by the handlers on whichever thread each one runs.
std::atomic<int> stops_taken;

// The time the program has run since the first stop, counted by the stop
// thread in small steps of its own running: a stopped process (SIGSTOP, a
// freezer, a debugger) adds at most one step, whatever the wall clock does.
std::atomic<std::uint64_t> ran_since_first_stop_ns;
constexpr std::uint64_t tick_ns = 5000000;
constexpr std::uint64_t longest_step_ns = 50000000;
sem_t first_stop;  // posted by the first stop: the counting starts

// The records' time has run out: a later stop ends the program at once.
bool records_time_over() {
  return ran_since_first_stop_ns.load() >= std::uint64_t(platform_records_time_ms) * 1000000;
}

// How long an end leaves its line to be written before it ends as the signal
// ends it, written or not; and how long a stop's line is waited for, so that
// it stands in the log before what the program writes after it.
constexpr std::uint64_t line_wait_ns = 200000000;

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
  std::atomic<std::uint8_t> as;  // an UnwrittenAs
  char what[512];
  // A note in its own words that speaks for a record among others: the
  // record's name, and the words said while that record is named by a note
  // of its own (both empty for the others).
  char record[512];
  char else_words[256];
};
// The shut-down's few, the file writer's queue and the writes under way on
// each thread that writes.
constexpr int note_count = 32;
UnwrittenNote notes[note_count];
// Odd while a change of several notes that must be seen at once runs
// (platform_notes_change_begin): the list is read again until it read none.
std::atomic<std::uint32_t> notes_changing;
// How long a list waits for such a change before it is read all the same.
constexpr std::uint64_t change_wait_ns = 50000000;

const char* signal_name(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a stop signal";
  }
}

sigset_t stop_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : stop_signals) sigaddset(&set, s);
  return set;
}

// A line built in place, for a signal handler: no allocation, no stdio.
class Line {
 public:
  void add(const char* s) {
    while (*s != 0 && length_ + 1 < sizeof text_) text_[length_++] = *s++;
    text_[length_] = 0;
  }
  bool full() const { return length_ + 64 >= sizeof text_; }
  const char* text() const { return text_; }
  std::uint64_t length() const { return length_; }

 private:
  char text_[4096] = "";
  std::uint64_t length_ = 0;
};

// The whole line, as the descriptor takes it: on a thread of its own, where
// a write that waits holds nothing else up (one that never waits, as the
// terminal's, takes what it can at once).
void write_out(int fd, const char* at, std::uint64_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += n;
    size -= static_cast<std::uint64_t>(n);
  }
}

int standard_error() { return STDERR_FILENO; }
int terminal() { return platform_terminal_fd.load(); }

// The stop lines, handed over by the handlers and written in order by a
// thread of their own, with every stop signal blocked: a write that hangs (a
// file system that stopped answering, a terminal nobody reads) holds that
// thread only. Handing over takes no lock and allocates nothing.
class LineWriter {
 public:
  explicit LineWriter(int (*where)()) : where_(where) {}

  void start() {
    if (running_ || sem_init(&wake_, 0, 0) != 0) return;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &LineWriter::run, this) != 0) return;
    pthread_detach(thread);
    running_ = true;
  }

  // A copy of the line is queued; its number, or -1 when it is not taken (no
  // thread runs, or the writer is a full queue behind).
  std::int64_t hand_over(const Line& line) {
    if (!running_) return -1;
    std::uint64_t n = asked_.load();
    do {
      if (n - written_.load() >= slot_count) return -1;
    } while (!asked_.compare_exchange_weak(n, n + 1));
    Slot& slot = slots_[n % slot_count];
    std::memcpy(slot.text, line.text(), line.length());
    slot.length = line.length();
    slot.filled.store(n + 1, std::memory_order_release);
    sem_post(&wake_);
    return static_cast<std::int64_t>(n);
  }

  bool running() const { return running_; }
  bool caught_up() const { return written_.load() == asked_.load(); }

  // Waits until line n is written or the clock reads until.
  void wait_for(std::int64_t n, std::uint64_t until) const {
    const timespec step{0, 1000000};
    while (n >= 0 && written_.load() <= static_cast<std::uint64_t>(n) && platform_monotonic_ns() < until)
      nanosleep(&step, nullptr);
  }

 private:
  static constexpr std::uint64_t slot_count = 8;
  struct Slot {
    std::atomic<std::uint64_t> filled{0};  // the number of the line in it, plus 1
    std::uint64_t length = 0;
    char text[4096];
  };

  static void* run(void* self) {
    static_cast<LineWriter*>(self)->write_lines();
    return nullptr;
  }

  [[noreturn]] void write_lines() {
    for (;;) {
      while (sem_wait(&wake_) != 0) {
      }
      for (;;) {
        const std::uint64_t n = written_.load();
        Slot& slot = slots_[n % slot_count];
        if (slot.filled.load(std::memory_order_acquire) != n + 1) break;
        const int fd = where_();
        if (fd >= 0) write_out(fd, slot.text, slot.length);
        written_.store(n + 1);
      }
    }
  }

  int (*where_)();
  std::atomic<bool> running_{false};
  sem_t wake_;
  Slot slots_[slot_count];
  std::atomic<std::uint64_t> asked_{0};
  std::atomic<std::uint64_t> written_{0};
};

LineWriter log_writer(&standard_error);  // standard error: the log once it is open
LineWriter terminal_writer(&terminal);   // where standard error went before the log

// The line into the log (-1: a full queue behind a write that hangs drops
// it); without the writer's thread (it could not be started), at once.
std::int64_t to_log(const Line& line) {
  if (log_writer.running()) return log_writer.hand_over(line);
  write_out(STDERR_FILENO, line.text(), line.length());
  return -1;
}

// What the list says after a record's name, by how it stands.
const char* as_said(UnwrittenAs as) {
  switch (as) {
    case UnwrittenAs::in_its_write: return " (in its write)";
    case UnwrittenAs::waiting: return " (waiting for its write)";
    default: return "";
  }
}

// FNV-1a, so that a record named by two notes (a write that hangs, and a
// newer copy of the same file behind it) is named once.
std::uint64_t name_hash(const char* s) {
  std::uint64_t h = 14695981039346656037ull;
  for (; *s != 0; s++) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  return h;
}

// ", and these are not written: a (in its write), b" for the records still
// owed, each once: those in their writes first, then those waiting for them,
// then those that say what befell them in their own words. Each note is read
// once, so that one that changes meanwhile is listed as it stood.
void list_unwritten(Line& line) {
  struct Owed {
    char what[sizeof UnwrittenNote::what];
    std::uint64_t record;  // its record's name_hash, 0 for none
    char else_words[sizeof UnwrittenNote::else_words];
    UnwrittenAs as;
  };
  Owed owed[note_count];
  int count = 0;
  for (UnwrittenNote& note : notes) {
    const std::uint32_t before = note.state.load(std::memory_order_acquire);
    if ((before & 3) != 2) continue;
    Owed& o = owed[count];
    std::memcpy(o.what, note.what, sizeof o.what);
    o.what[sizeof o.what - 1] = 0;
    char record[sizeof note.record];
    std::memcpy(record, note.record, sizeof record);
    record[sizeof record - 1] = 0;
    o.record = record[0] != 0 ? name_hash(record) : 0;
    std::memcpy(o.else_words, note.else_words, sizeof o.else_words);
    o.else_words[sizeof o.else_words - 1] = 0;
    const std::uint8_t as = note.as.load(std::memory_order_acquire);
    o.as = as <= static_cast<std::uint8_t>(UnwrittenAs::own_words) ? static_cast<UnwrittenAs>(as) : UnwrittenAs::own_words;
    if (note.state.load(std::memory_order_acquire) == before) count++;
  }
  std::uint64_t listed[note_count];
  int listed_count = 0;
  bool first = true;
  const auto named = [&](std::uint64_t h) { return std::find(listed, listed + listed_count, h) != listed + listed_count; };
  for (const UnwrittenAs as : {UnwrittenAs::in_its_write, UnwrittenAs::waiting, UnwrittenAs::own_words}) {
    for (int k = 0; k < count; k++) {
      if (owed[k].as != as) continue;
      // Its record named by a note of its own (those come first): its other words.
      const bool record_named = owed[k].record != 0 && named(owed[k].record);
      const char* what = record_named ? owed[k].else_words : owed[k].what;
      if (what[0] == 0) continue;
      const std::uint64_t h = name_hash(what);
      if (named(h)) continue;
      listed[listed_count++] = h;
      if (line.full()) {
        line.add(", and more");
        return;
      }
      line.add(first ? ", and these are not written: " : ", ");
      line.add(what);
      line.add(as_said(as));
      first = false;
    }
  }
}

// The list, as it stands between changes of several notes: read again while
// one ran meanwhile, for a short while at most (a change that hangs is read
// through).
void add_unwritten(Line& line) {
  const std::uint64_t until = platform_monotonic_ns() + change_wait_ns;
  const timespec step{0, 100000};
  for (;;) {
    const std::uint32_t changes = notes_changing.load(std::memory_order_acquire);
    const bool late = platform_monotonic_ns() >= until;
    if ((changes & 1) != 0 && !late) {
      nanosleep(&step, nullptr);
      continue;
    }
    Line attempt = line;
    list_unwritten(attempt);
    if (late || notes_changing.load(std::memory_order_acquire) == changes) {
      line = attempt;
      return;
    }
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
  // One stop's handler at a time on a thread, which holds a later stop back
  // no longer than a moment: a handler writes nothing, and waits for its line
  // 0.2 s at the most.
  sa.sa_mask = stop_signal_set();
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

// The running child (a message box) ended at once.
void end_child() {
  const pid_t group = child_group;
  if (group > 0) kill(-group, SIGKILL);
}

// The line goes to the log and, with the records left unwritten, to the
// terminal too (where there is no log, standard error is the terminal: once).
// Their writers have a short while for it; the end comes whether it went out
// or not.
[[noreturn]] void end_at_once(int sig, const char* what) {
  ending_at_once = 1;
  end_child();
  Line line;
  line.add(signal_name(sig));
  line.add(what);
  add_unwritten(line);
  line.add("\n");
  const std::uint64_t until = platform_monotonic_ns() + line_wait_ns;
  const std::int64_t logged = to_log(line);
  const std::int64_t shown = terminal() >= 0 ? terminal_writer.hand_over(line) : -1;
  log_writer.wait_for(logged, until);
  terminal_writer.wait_for(shown, until);
  end_as_signal_ends(sig);
}

// A stop's line, waited for a short while unless the log's writer is behind
// already (a write of an earlier line hangs).
void tell(int sig, const char* what) {
  Line line;
  line.add(signal_name(sig));
  line.add(what);
  const bool caught_up = log_writer.caught_up();
  const std::int64_t n = to_log(line);
  if (caught_up) log_writer.wait_for(n, platform_monotonic_ns() + line_wait_ns);
}

void on_stop_signal(int sig) {
  const int saved_errno = errno;
  if (!graceful) end_at_once(sig, " during the start: the run ends at once");
  const int taken = stops_taken.fetch_add(1) + 1;
  // A burst of stops gives the records their time, counted in the time the
  // program ran; a write that hangs still ends by a stop after it.
  const bool at_once =
      taken > 2 && records_time_over();
  // A message box waited for is ended, and the shut-down goes on (an end at once ends it itself).
  if (!at_once) end_child();
  if (taken == 1) {
    requested = sig;
    sem_post(&first_stop);
    tell(sig, ": the run ends (the normal shut-down)\n");
  } else if (taken == 2) {
    // The records' writes of a shut-down under way take milliseconds: they are
    // finished, and the shut-down then ends the program as this signal would.
    hurried = sig;
    tell(sig, " again: the run ends as soon as the session's records are written\n");
  } else if (!at_once) {
    tell(sig, " again: the session's records have not had their time yet: the run ends as soon as they are "
              "written\n");
  } else {
    end_at_once(sig, " again: the run ends at once");
  }
  errno = saved_errno;
}

// The one thread that takes the stop signals: every other thread of the
// program blocks them, so that a stop never waits for a thread that hangs in
// a write (a thread in a write to a file system that stopped answering cannot
// run a handler, and the signal it was handed would wait with it). It never
// writes; from the first stop it counts the time the program runs.
void* stop_thread(void*) {
  const sigset_t stops = stop_signal_set();
  pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
  while (sem_wait(&first_stop) != 0) {
  }
  std::uint64_t last = platform_monotonic_ns();
  while (!records_time_over()) {
    const timespec tick{0, static_cast<long>(tick_ns)};
    nanosleep(&tick, nullptr);
    const std::uint64_t now = platform_monotonic_ns();
    ran_since_first_stop_ns.fetch_add(std::min(now - last, longest_step_ns));
    last = now;
  }
  for (;;) pause();
}

// The writers and the stop thread, once; the calling thread (and every thread
// it starts from now on) leaves the stop signals to the stop thread.
void start_threads() {
  static bool started = false;
  static bool stop_thread_runs = false;
  const sigset_t stops = stop_signal_set();
  if (!started) {
    started = true;
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    log_writer.start();
    terminal_writer.start();
    pthread_t thread;
    if (sem_init(&first_stop, 0, 0) != 0 || pthread_create(&thread, nullptr, &stop_thread, nullptr) != 0) {
      pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);  // no stop thread: the stops are taken where they come
      return;
    }
    pthread_detach(thread);
    stop_thread_runs = true;
  }
  if (stop_thread_runs) pthread_sigmask(SIG_BLOCK, &stops, nullptr);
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
  // Only now, with the handlers in place: a stop that waited, blocked, for a
  // program started anew by its update is taken as a stop of the start.
  start_threads();
}

void platform_allow_graceful_stop() { graceful = 1; }

bool platform_stop_requested() { return requested != 0; }

bool platform_records_time_over() { return stops_taken.load() > 0 && records_time_over(); }

void platform_end_if_hurried() {
  const int sig = hurried;
  if (sig == 0) return;
  Line line;
  line.add("the session's records are written: ");
  line.add(signal_name(sig));
  line.add(" ends the run\n");
  const std::uint64_t until = platform_monotonic_ns() + line_wait_ns;
  log_writer.wait_for(to_log(line), until);
  end_as_signal_ends(sig);
}

namespace {

// text into a note's field of size bytes: cut, and said to be, where it is longer.
void put_text(char* field, std::size_t size, const char* text) {
  std::size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n < size) {
    if (n > 0) std::memcpy(field, text, n);
    field[n] = 0;
  } else {
    n = size - 4;
    std::memcpy(field, text, n);
    std::memcpy(field + n, "...", 4);
  }
}

}  // namespace

int platform_note_unwritten(const char* what, UnwrittenAs as, const char* record, const char* else_words) {
  for (int k = 0; k < note_count; k++) {
    std::uint32_t state = notes[k].state.load(std::memory_order_relaxed);
    if ((state & 3) != 0 || !notes[k].state.compare_exchange_strong(state, state | 1, std::memory_order_acquire))
      continue;
    put_text(notes[k].what, sizeof notes[k].what, what);
    put_text(notes[k].record, sizeof notes[k].record, record);
    put_text(notes[k].else_words, sizeof notes[k].else_words, else_words);
    notes[k].as.store(static_cast<std::uint8_t>(as), std::memory_order_relaxed);
    notes[k].state.store(((state >> 2) + 1) << 2 | 2, std::memory_order_release);
    return k;
  }
  return -1;
}

void platform_note_as(int note, UnwrittenAs as) {
  if (note < 0 || note >= note_count) return;
  notes[note].as.store(static_cast<std::uint8_t>(as), std::memory_order_release);
}

void platform_notes_change_begin() { notes_changing.fetch_add(1, std::memory_order_acq_rel); }
void platform_notes_change_end() { notes_changing.fetch_add(1, std::memory_order_acq_rel); }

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
    const sigset_t stops = stop_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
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
  // Ended by a stop that ends the program at once: its end comes.
  while (ending_at_once != 0) pause();
  if (done != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
