#include "shell/log.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "board/board.h"
#include "board/m68k.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "platform/clock.h"
#include "platform/crash.h"
#include "platform/files.h"
#include "platform/stop_signals.h"
#include "platform/text.h"
#include "records/records.h"
#include "shell/message_box.h"

CrashInputRecord crash_record;

namespace {

void note_reason(const char* reason) {
  if (crash_record.not_replayable[0] == 0)
    std::snprintf(crash_record.not_replayable, sizeof crash_record.not_replayable, "%s", reason);
}

void put16le(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

constexpr u32 crash_header_bytes = 234;

// The log's path, and whether the terminal has been told that it cannot be written.
std::string log_file_path;
std::atomic<bool> log_fault_told;

// ---- The terminal ----
// Where standard error went before the log took it over. A terminal that
// nobody reads (a pipe into a pager not scrolled, Ctrl+S, a stalled link)
// never holds the program up: its lines are written without waiting, what it
// cannot take now waits here within a bound, and when that is full the lines
// are dropped there and counted (the log has every line).

enum class TerminalKind {
  plain,        // a file or a device that takes everything: written as it comes
  own,          // a description of our own onto the pipe or terminal, that never waits
  socket,       // sent without waiting
  polled_first  // written only when it can take a short piece now
};
int terminal_fd = -1;  // -1 while the log has not taken standard error over
TerminalKind terminal_kind = TerminalKind::plain;
std::mutex terminal_mutex;
constexpr u64 terminal_room = 16384;
char terminal_waiting[terminal_room];
u64 terminal_waiting_length;
u64 terminal_dropped;  // lines dropped since the terminal last took everything
bool terminal_gone;    // it failed otherwise than by being full: nothing more is tried

// The bytes the terminal takes now (0: none now), or -1 when it is gone.
i64 terminal_take(const char* p, u64 size) {
  for (;;) {
    ssize_t n;
    if (terminal_kind == TerminalKind::socket) {
      n = send(terminal_fd, p, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    } else {
      if (terminal_kind == TerminalKind::polled_first) {
        pollfd ready{terminal_fd, POLLOUT, 0};
        const int r = poll(&ready, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return 0;
        // A piece that a pipe with any room takes whole, and a terminal with
        // room for its next output at once.
        size = std::min<u64>(size, 512);
      }
      n = write(terminal_fd, p, size);
    }
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

u64 lines_in(const char* text, u64 size) {
  u64 lines = 0;
  for (u64 k = 0; k < size; k++) lines += text[k] == '\n' ? 1 : 0;
  return lines;
}

bool terminal_append(const char* text, u64 size) {
  if (terminal_waiting_length + size > terminal_room) return false;
  std::memcpy(terminal_waiting + terminal_waiting_length, text, size);
  terminal_waiting_length += size;
  return true;
}

// Under terminal_mutex: what waits goes as far as the terminal takes it now.
// Once it has taken everything after lines were dropped, it is told how many.
void terminal_flush() {
  for (;;) {
    u64 sent = 0;
    while (sent < terminal_waiting_length) {
      const i64 n = terminal_take(terminal_waiting + sent, terminal_waiting_length - sent);
      if (n < 0) {
        terminal_gone = true;
        terminal_waiting_length = 0;
        terminal_dropped = 0;
        return;
      }
      if (n == 0) break;
      sent += static_cast<u64>(n);
    }
    std::memmove(terminal_waiting, terminal_waiting + sent, terminal_waiting_length - sent);
    terminal_waiting_length -= sent;
    if (terminal_waiting_length > 0 || terminal_dropped == 0) return;
    const std::string note = platform_format(
        "(%llu lines were not shown here, as the terminal did not take them: %s has every line)\n",
        static_cast<unsigned long long>(terminal_dropped), platform_printable(log_file_path).c_str());
    std::fprintf(stderr, "the terminal takes its lines again: %llu were not shown on it\n",
                 static_cast<unsigned long long>(terminal_dropped));
    terminal_dropped = 0;
    terminal_append(note.c_str(), note.size());
  }
}

// Waits up to ms for the terminal to take what waits (a terminal read slowly
// still gets a run's last lines); the log counts what it did not get.
void terminal_finish(int ms) {
  std::lock_guard<std::mutex> hold(terminal_mutex);
  if (terminal_fd < 0 || terminal_gone) return;
  const u64 until = platform_monotonic_ns() + u64(ms) * 1000000;
  terminal_flush();
  for (u64 now = platform_monotonic_ns(); terminal_waiting_length > 0 && !terminal_gone && now < until;
       now = platform_monotonic_ns()) {
    pollfd ready{terminal_fd, POLLOUT, 0};
    poll(&ready, 1, static_cast<int>((until - now + 999999) / 1000000));
    terminal_flush();
  }
  const u64 lost = terminal_dropped + lines_in(terminal_waiting, terminal_waiting_length);
  if (lost > 0)
    std::fprintf(stderr, "the terminal did not take the run's last lines: %llu were not shown on it\n",
                 static_cast<unsigned long long>(lost));
  terminal_waiting_length = 0;
  terminal_dropped = 0;
}

void terminal_finish_at_exit() { terminal_finish(100); }

// A pipe or a terminal: a write to it waits while its reader does not read.
bool waits_for_its_reader(int fd, const struct stat& st) {
  return S_ISFIFO(st.st_mode) || (S_ISCHR(st.st_mode) && isatty(fd));
}

// A description of our own onto the pipe or terminal at fd (st its fstat),
// opened anew through the process's link to it, whose writes never wait; -1
// when none can be had.
int own_description_that_never_waits(int fd, const struct stat& st) {
  const int own = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat own_st;
  if (fstat(own, &own_st) == 0 && own_st.st_dev == st.st_dev && own_st.st_ino == st.st_ino) return own;
  close(own);
  return -1;
}

// Takes fd (a copy of standard error as it was) as the terminal, with the way
// to write to it that never waits. A pipe or a terminal gets a description of
// its own, opened anew through the process's link to it, that does not wait:
// the one it came with is shared with the programs that started ours (a
// shell), and is left as it is.
void take_terminal(int fd) {
  terminal_fd = fd;
  terminal_kind = TerminalKind::plain;
  terminal_waiting_length = 0;
  terminal_dropped = 0;
  terminal_gone = false;
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return;
  if (S_ISSOCK(st.st_mode)) {
    terminal_kind = TerminalKind::socket;
    return;
  }
  if (!waits_for_its_reader(fd, st)) return;
  const int own = own_description_that_never_waits(fd, st);
  if (own >= 0) {
    // Above the standard streams, as the copy it replaces.
    const int moved = own > STDERR_FILENO ? own : fcntl(own, F_DUPFD_CLOEXEC, 3);
    if (moved != own) close(own);
    if (moved >= 0) {
      close(fd);
      terminal_fd = moved;
      terminal_kind = TerminalKind::own;
      return;
    }
  }
  terminal_kind = TerminalKind::polled_first;
}

// Standard error that stays on a pipe or a terminal (no log could be opened)
// gets a description of its own that does not wait: a line it cannot take now
// is dropped, and never holds the program up.
void standard_error_without_waiting() {
  struct stat st;
  if (fstat(STDERR_FILENO, &st) != 0 || !waits_for_its_reader(STDERR_FILENO, st)) return;
  const int own = own_description_that_never_waits(STDERR_FILENO, st);
  if (own < 0) return;
  dup2(own, STDERR_FILENO);
  close(own);
}

void on_program_stop(const char* line) {
  log_to_terminal(line);
  terminal_finish(100);
  crash_exit_hook();
}

// The local time's distance from UTC, taken when the log opens: a crash handler
// may not ask the C library for the local time.
long utc_offset_seconds;

// A line of text built in place, without the C library's formatting, of at
// most capacity - 1 characters; cut_short tells that more was added.
template <u64 capacity>
class SafeTextOf {
 public:
  const char* text() const { return buffer_; }
  bool cut_short() const { return cut_short_; }
  void add(const char* s) {
    while (*s != 0 && length_ + 1 < sizeof buffer_) buffer_[length_++] = *s++;
    if (*s != 0) cut_short_ = true;
    buffer_[length_] = 0;
  }
  void add_decimal(u64 v) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    add_reversed(digits, n);
  }
  // At least min_digits hexadecimal digits.
  void add_hex(u64 v, int min_digits, bool upper = true) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[20];
    int n = 0;
    do {
      digits[n++] = set[v & 15];
      v >>= 4;
    } while (v != 0 || n < min_digits);
    add_reversed(digits, n);
  }
  void add_two_digits(u32 v) {
    const char d[3] = {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10), 0};
    add(d);
  }
  void write_to(int fd) const { write_all(fd, buffer_, length_); }
  static bool write_all(int fd, const void* data, u64 size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = write(fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      size -= static_cast<u64>(n);
    }
    return true;
  }

 private:
  void add_reversed(const char* digits, int n) {
    char text[24];
    for (int k = 0; k < n; k++) text[k] = digits[n - 1 - k];
    text[n] = 0;
    add(text);
  }
  char buffer_[capacity] = "";
  u64 length_ = 0;
  bool cut_short_ = false;
};
using SafeText = SafeTextOf<1400>;

void copy_text(char* out, u64 size, const char* text) {
  u64 k = 0;
  for (; k + 1 < size && text[k] != 0; k++) out[k] = text[k];
  out[k] = 0;
}

// "%Y%m%d_%H%M%S" of the local time, worked out from the clock and the offset.
void add_local_time_stamp(SafeText& t) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const i64 seconds = static_cast<i64>(now.tv_sec) + utc_offset_seconds;
  i64 days = seconds / 86400;
  i64 rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    days--;
  }
  // The civil date of a day count from 1970-01-01 (proleptic Gregorian calendar).
  const i64 z = days + 719468;
  const i64 era = (z >= 0 ? z : z - 146096) / 146097;
  const i64 doe = z - era * 146097;
  const i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const i64 mp = (5 * doy + 2) / 153;
  const i64 day = doy - (153 * mp + 2) / 5 + 1;
  const i64 month = mp < 10 ? mp + 3 : mp - 9;
  const i64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  t.add_decimal(static_cast<u64>(year));
  t.add_two_digits(static_cast<u32>(month));
  t.add_two_digits(static_cast<u32>(day));
  t.add("_");
  t.add_two_digits(static_cast<u32>(rest / 3600));
  t.add_two_digits(static_cast<u32>(rest / 60 % 60));
  t.add_two_digits(static_cast<u32>(rest % 60));
}

// The crash input file, written in the data folder from the record as it
// stands; removed again when it cannot be written whole. 0, or why not.
int write_crash_input_file(const char* name) {
  // Made anew and never through a link (whatever stands at the name stays).
  const int folder = crash_record.data_folder_fd;
  const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  static u8 chunk[6 * 1024];
  crash_input_file_header(crash_record, chunk);
  bool ok = SafeText::write_all(fd, chunk, crash_header_bytes);
  const u64 words = u64{crash_record.frame_count} * 3;
  for (u64 k = 0; ok && k < words;) {
    u64 n = 0;
    for (; n < sizeof chunk / 2 && k < words; n++, k++) put16le(chunk + 2 * n, crash_record.frames[k]);
    ok = SafeText::write_all(fd, chunk, 2 * n);
  }
  const int why = ok ? 0 : errno != 0 ? errno : EIO;
  const bool closed = close(fd) == 0;
  const int failure = why != 0 ? why : closed ? 0 : errno;
  if (failure != 0) unlinkat(folder, name, 0);
  return failure;
}

// What stands at a log's name and is not the program's to replace, said once
// with then: no regular file (or a link to one), or a file there that cannot
// be read (another user's, mode 000). A link to nothing is no file.
bool log_name_left_alone(const char* path, const char* then) {
  if (platform_tell_if_not_regular(path, then)) return true;
  const int fd = platform_open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return false;
  }
  const int why = errno;
  if (why == ENOENT) return false;
  platform_tell_not_taken(path, (std::string("cannot be read (") + std::strerror(why) + ")").c_str(), then);
  return true;
}

}  // namespace

void log_open(const char* log_path, const char* data_folder) {
  std::time_t now = std::time(nullptr);
  // The crash handler makes its file in the folder held open here, by its name
  // alone: no path is built in a crash, and none passes the system's limit.
  if (crash_record.data_folder_open) close(crash_record.data_folder_fd);
  crash_record.data_folder_fd = data_folder[0] != 0 ? platform_open(data_folder, O_PATH | O_DIRECTORY | O_CLOEXEC)
                                                   : open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  crash_record.data_folder_open = crash_record.data_folder_fd >= 0;
  const int folder_error = errno;
  log_file_path = log_path;
  const std::string previous_log = std::string(data_folder) + "korvalis_previous.log";
  const char* previous = previous_log.c_str();
  // Only the last log (a regular file, or a link to one or to nothing: the link
  // itself) is moved aside, and only over what may be replaced. Anything else
  // at either name (a folder, a fifo, a device, a link to one, a file that
  // cannot be read) is left alone and said (once the notice is set, so in the
  // log too): at korvalis.log the log then stays on the terminal; at
  // korvalis_previous.log the last log is not kept, and this run's log takes
  // its place.
  const bool log_left_alone = log_name_left_alone(log_path, "left alone (the log stays on the terminal)");
  struct stat st;
  if (!log_left_alone && !log_name_left_alone(previous, "left alone") && platform_lstat(log_path, &st) == 0)
    platform_rename(log_path, previous);
  // The log is opened first and only then takes descriptor 2 over, so that a log
  // that cannot be opened leaves standard error where it was. What standard
  // error was (the terminal the program was started from) is told where the log
  // is, and is kept for the messages that end the program.
  log_fault_told = false;
  const int fd = log_left_alone ? -1 : platform_open_regular(log_path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  if (fd < 0) {
    // What is no regular file was said as such.
    const int why = errno;
    standard_error_without_waiting();
    if (!log_left_alone && why != EINVAL)
      platform_tell_not_taken(log_path, (std::string("cannot be opened (") + std::strerror(why) + ")").c_str(),
                              "the log stays on the terminal");
  } else {
    {
      std::lock_guard<std::mutex> hold(terminal_mutex);
      platform_terminal_fd = -1;
      if (terminal_fd >= 0) close(terminal_fd);
      terminal_fd = -1;
    }
    // Opened as descriptor 2 itself, standard error was closed: there is no
    // terminal to tell, and the log stays where it is.
    if (fd != STDERR_FILENO) {
      std::fflush(stderr);
      {
        std::lock_guard<std::mutex> hold(terminal_mutex);
        take_terminal(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
        platform_terminal_fd = terminal_fd;  // an end at once's line goes there too
      }
      log_to_terminal(("Korvalis writes its log to " + platform_printable(log_path) + "\n").c_str());
      dup2(fd, STDERR_FILENO);
      close(fd);
    } else {
      fcntl(fd, F_SETFD, 0);  // standard error, as dup2 leaves it
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::clearerr(stderr);
  }
  char line[32];
  std::tm local{};
  localtime_r(&now, &local);
  utc_offset_seconds = local.tm_gmtoff;
  std::strftime(line, sizeof line, "%a %b %e %H:%M:%S %Y", &local);
  std::fprintf(stderr, "Korvalis log, %s\n", line);
  if (!crash_record.data_folder_open)
    std::fprintf(stderr, "%s: cannot be opened (%s): a crash's input file cannot be written\n",
                 platform_printable(data_folder[0] != 0 ? data_folder : ".").c_str(), std::strerror(folder_error));
  log_check_written();
  platform_install_crash_filter(&crash_exception_filter);
  std::atexit(&crash_exit_hook);
  static bool finish_registered = false;
  if (!finish_registered) finish_registered = std::atexit(&terminal_finish_at_exit) == 0;
  // A stop of the translated program ends the process without running exit handlers.
  m68k_set_stop_hook(&on_program_stop);
}

void log_to_terminal(const char* text) {
  std::lock_guard<std::mutex> hold(terminal_mutex);
  if (terminal_fd < 0 || terminal_gone) return;
  terminal_flush();
  const u64 size = std::strlen(text);
  if (terminal_dropped == 0 && terminal_append(text, size)) {
    terminal_flush();
    return;
  }
  if (terminal_dropped == 0)
    std::fputs("the terminal does not take its lines now: they are not shown on it until it does (this log has "
               "every line)\n",
               stderr);
  terminal_dropped += std::max<u64>(lines_in(text, size), 1);
}

void log_tell(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = platform_vformat(format, args);
  va_end(args);
  std::fputs(text.c_str(), stderr);
  log_to_terminal(text.c_str());
  log_check_written();
}

void log_check_written() {
  {
    std::lock_guard<std::mutex> hold(terminal_mutex);
    if (terminal_fd >= 0 && !terminal_gone) terminal_flush();
  }
  if (terminal_fd < 0 || log_fault_told || !std::ferror(stderr) || log_fault_told.exchange(true)) return;
  std::clearerr(stderr);
  // The gap is marked where the log can hold it again; a write that fails says why.
  static const char gap[] = "(lines of the log are missing here: it could not be written)\n";
  const char* why = "the disk may be full";
  if (write(STDERR_FILENO, gap, sizeof gap - 1) < 0) why = std::strerror(errno);
  const std::string text =
      platform_printable(log_file_path) + " cannot be written (" + why + "): the log of this run is not whole\n";
  log_to_terminal(text.c_str());
}

void crash_record_frame(u16 flags) {
  crash_record.frames_recorded = 1;
  if (!crash_record.eeprom_taken) {
    std::memcpy(crash_record.eeprom, board_memory.eeprom, sizeof crash_record.eeprom);
    crash_record.eeprom_taken = 1;
  }
  if (crash_record.frame_count >= crash_frame_limit) {
    note_reason("more than 8 hours from the reset");
    return;
  }
  if (crash_record.frame_count >= crash_record.capacity) {
    u32 grown = crash_record.capacity == 0 ? 65536 : crash_record.capacity * 2;
    void* p = std::realloc(crash_record.frames, u64{grown} * 3 * sizeof(u16));
    if (p == nullptr) {
      note_reason("no memory for the inputs");
      return;
    }
    crash_record.frames = static_cast<u16*>(p);
    crash_record.capacity = grown;
  }
  u16* f = crash_record.frames + u64{crash_record.frame_count} * 3;
  f[0] = board_memory.ports[0];
  f[1] = board_memory.ports[1];
  f[2] = flags;
  crash_record.frame_count++;
}

void crash_reset_record(u8 slowdown, u8 version) {
  crash_record.frame_count = 0;
  crash_record.eeprom_taken = 0;
  crash_record.high_scores = 0;
  crash_record.not_replayable[0] = 0;
  crash_record.slowdown = slowdown;
  crash_record.version = version;
  crash_record.frame_phase = m68k_frame_phase();
}

void crash_note_slowdown(u8 slowdown) {
  if (crash_record.frame_count == 0) crash_record.slowdown = slowdown;
  else if (slowdown != crash_record.slowdown) note_reason("the slowdown setting changed");
}

void crash_note_high_scores(const u8* table) {
  if (table == nullptr) return;
  std::memcpy(crash_record.high_score_table, table, sizeof crash_record.high_score_table);
  crash_record.high_scores = 1;
}

void crash_mark_not_replayable(const char* reason) { note_reason(reason); }

void crash_set_clean_exit() { crash_record.clean_exit = 1; }

void crash_exception_filter(int code, bool has_address, const void* address, u64 offset) {
  SafeText t;
  t.add("crashed: exception ");
  t.add_hex(static_cast<u32>(code), 8);
  if (has_address) {
    t.add(" at 0x");
    t.add_hex(reinterpret_cast<std::uintptr_t>(address), 1, false);
    t.add(" (the program's +");
    t.add_hex(offset, 1);
    t.add(")");
  }
  t.add("\n");
  t.write_to(STDERR_FILENO);
  crash_report();
}

void crash_exit_hook() {
  if (!crash_record.clean_exit && crash_record.frames_recorded) {
    std::fprintf(stderr, "stopped\n");
    crash_report();
  }
}

u64 crash_input_file_size(const CrashInputRecord& r) { return crash_header_bytes + u64{r.frame_count} * 6; }

void crash_input_file_header(const CrashInputRecord& r, u8* out) {
  std::memcpy(out, "KVCINP02", 8);
  out[8] = static_cast<u8>(r.frame_count);
  out[9] = static_cast<u8>(r.frame_count >> 8);
  out[10] = static_cast<u8>(r.frame_count >> 16);
  out[11] = static_cast<u8>(r.frame_count >> 24);
  out[12] = r.slowdown;
  out[13] = r.version;
  out[14] = r.high_scores;
  out[15] = r.frame_phase;
  for (int k = 0; k < 64; k++) {  // the board's big-endian words
    out[16 + 2 * k] = static_cast<u8>(r.eeprom[k] >> 8);
    out[17 + 2 * k] = static_cast<u8>(r.eeprom[k]);
  }
  std::memcpy(out + 144, r.high_score_table, 90);
}

void crash_input_file_bytes(const CrashInputRecord& r, u8* out) {
  crash_input_file_header(r, out);
  for (u64 k = 0; k < u64{r.frame_count} * 3; k++) put16le(out + crash_header_bytes + 2 * k, r.frames[k]);
}

// The report may run inside a crash's signal handler, where the C library's
// formatting, stdio and malloc may be the very thing that failed: everything up
// to the message box is made with plain writes from static memory.
void crash_report() {
  if (crash_record.report_written) return;
  crash_record.report_written = 1;
  SafeText line;
  line.add("  board frame ");
  line.add_decimal(board_memory.frame_counter);
  line.add(", ");
  line.add_decimal(crash_record.frame_count);
  line.add(" frames since the reset, stage ");
  line.add_decimal(rd(stage));
  line.add(", loop ");
  line.add_decimal(rd(loop));
  line.add(", game mode ");
  line.add_decimal(rd(game_mode));
  line.add(", autobomb looking ahead: ");
  line.add(autobomb_looking_ahead() ? "yes" : "no");
  line.add("\n");
  line.write_to(STDERR_FILENO);

  static char name[64];
  name[0] = 0;
  if (crash_record.eeprom_taken) {
    SafeText stamp;
    stamp.add("korvalis_crash_");
    add_local_time_stamp(stamp);
    stamp.add(".inp");
    // Why a file that the report would name is missing, said in its place
    // (the reason's text is a constant of the C library, safe in a crash).
    const int why = crash_record.data_folder_open ? write_crash_input_file(stamp.text()) : -1;
    if (why == 0) {
      copy_text(name, sizeof name, stamp.text());
    } else {
      SafeText t;
      t.add("  the inputs since the reset: not written (");
      t.add(stamp.text());
      t.add(": ");
      if (why < 0) t.add("the data folder could not be opened");
      else if (const char* reason = strerrordesc_np(why)) t.add(reason);
      t.add(")\n");
      t.write_to(STDERR_FILENO);
    }
  }
  if (name[0] != 0) {
    SafeText t;
    t.add("  the inputs since the reset: ");
    t.add(name);
    if (crash_record.not_replayable[0] != 0) {
      t.add(" (not replayable: ");
      t.add(crash_record.not_replayable);
      t.add(")");
    }
    t.add("\n");
    t.write_to(STDERR_FILENO);
  }
  // Only now, with the report out, the message box: it needs the display, and
  // whatever it does cannot hold the report back.
  SafeText text;
  if (name[0] != 0) {
    text.add("Korvalis stopped.\n\nWhat happened is in korvalis.log, and the game's inputs up to it in ");
    text.add(name);
    text.add(", beside the program. Sending both lets the problem be played again and found.");
  } else {
    text.add("Korvalis stopped.\n\nWhat happened is in korvalis.log, beside the program. Sending it helps the "
             "problem be found.");
  }
  shell_message_box(SDL_MESSAGEBOX_ERROR, "Korvalis", text.text());
}
