#include "platform/files.h"
#include "platform/stop_signals.h"
#include "platform/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The held folder: its path (ending with '/') and its descriptor, -1 when none.
std::string held_path;
std::atomic<int> held_fd{-1};

// The files platform_create_new made that have no name of their own yet, by
// path, with their notes for an end at once.
std::mutex made_mutex;
std::map<std::string, int> made_notes;

}  // namespace

WriteNote::WriteNote(const char* path, const char* named)
    : note_(platform_note_unwritten(named != nullptr ? named : platform_printable(path).c_str())) {}
WriteNote::~WriteNote() { platform_note_written(note_); }
int WriteNote::keep() {
  const int note = note_;
  note_ = -1;
  return note;
}

int (*platform_create_at)(int dir, const char* name, int flags, unsigned mode) = [](int dir, const char* name,
                                                                                  int flags, unsigned mode) {
  return openat(dir, name, flags, static_cast<mode_t>(mode));
};

void platform_made_file_done(const char* path) {
  int note = -1;
  {
    std::lock_guard<std::mutex> hold(made_mutex);
    const auto made = made_notes.find(path);
    if (made == made_notes.end()) return;
    note = made->second;
    made_notes.erase(made);
  }
  platform_note_written(note);
}

void platform_hold_folder(const char* folder, int fd) {
  held_fd.store(-1, std::memory_order_release);
  held_path = folder != nullptr ? folder : "";
  if (fd >= 0 && !held_path.empty() && held_path.back() == '/') held_fd.store(fd, std::memory_order_release);
}

PathAt platform_at(const char* path) {
  const int fd = held_fd.load(std::memory_order_acquire);
  if (fd < 0 || std::strncmp(path, held_path.c_str(), held_path.size()) != 0) return {AT_FDCWD, path};
  // "<folder>//name" is "<folder>/name", never the root's name.
  const char* name = path + held_path.size();
  while (*name == '/') name++;
  return {fd, name[0] != 0 ? name : "."};
}

int platform_open(const char* path, int flags, unsigned mode) {
  const PathAt at = platform_at(path);
  return openat(at.dir, at.name, flags, static_cast<mode_t>(mode));
}

int platform_stat(const char* path, struct stat* st) {
  const PathAt at = platform_at(path);
  return fstatat(at.dir, at.name, st, 0);
}

int platform_lstat(const char* path, struct stat* st) {
  const PathAt at = platform_at(path);
  return fstatat(at.dir, at.name, st, AT_SYMLINK_NOFOLLOW);
}

int platform_unlink(const char* path) {
  const PathAt at = platform_at(path);
  const int done = unlinkat(at.dir, at.name, 0);
  platform_made_file_done(path);  // a file made and given up, or named already
  return done;
}

int platform_rmdir(const char* path) {
  const PathAt at = platform_at(path);
  return unlinkat(at.dir, at.name, AT_REMOVEDIR);
}

int platform_mkdir(const char* path, unsigned mode) {
  const PathAt at = platform_at(path);
  return mkdirat(at.dir, at.name, static_cast<mode_t>(mode));
}

int platform_rename(const char* from, const char* to) {
  const PathAt a = platform_at(from), b = platform_at(to);
  const int done = renameat(a.dir, a.name, b.dir, b.name);
  if (done == 0) platform_made_file_done(from);
  return done;
}

DIR* platform_opendir(const char* path) {
  const int fd = platform_open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    const int why = errno;
    close(fd);
    errno = why;
  }
  return d;
}

bool platform_final_path(const char* path, std::string& final_path) {
  final_path = path;
  // As the system follows a chain: at most 40 links.
  for (int links = 0; links <= 40; links++) {
    const PathAt at = platform_at(final_path.c_str());
    std::string target(PATH_MAX, '\0');
    ssize_t n;
    while ((n = readlinkat(at.dir, at.name, target.data(), target.size())) >= static_cast<ssize_t>(target.size()))
      target.resize(target.size() * 2);
    if (n < 0) return errno == EINVAL;  // no link: the path itself
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) {
      errno = ENOENT;
      return false;
    }
    // A relative link is read from its own folder, joined as text so that the
    // held folder still reaches it.
    const std::size_t slash = final_path.rfind('/');
    if (target[0] == '/' || slash == std::string::npos) final_path = target;
    else final_path = final_path.substr(0, slash + 1) + target;
  }
  errno = ELOOP;
  return false;
}

namespace {

bool write_all(int fd, const unsigned char* p, std::uint64_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n > (1u << 30) ? (1u << 30) : static_cast<std::size_t>(n));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<std::uint64_t>(w);
  }
  return true;
}

// The folder that holds path, opened (O_RDONLY or O_PATH) through the held
// folder where path is in it: what comes before the last '/' of its name, or
// the folder the name is in.
int open_folder_of(const char* path, int how) {
  const PathAt at = platform_at(path);
  const std::string name(at.name);
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  return openat(at.dir, folder.c_str(), how | O_DIRECTORY | O_CLOEXEC);
}

// The last name of path.
const char* name_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// A temporary of this process for the file name in the folder open at folder:
// its descriptor and its name, or -1 with errno.
int create_temporary_at(int folder, const char* name, std::string& temporary, unsigned mode) {
  static std::atomic<unsigned> count{0};
  const std::string stem = std::string(name) + "." + std::to_string(getpid()) + ".";
  // A name taken already (a leftover of an earlier process that had this
  // process id) is passed over, and so is anything else that stands there.
  for (int attempt = 0; attempt < 64; attempt++) {
    temporary = stem + std::to_string(count.fetch_add(1)) + ".tmp";
    const int fd = platform_create_at(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::mutex notice_mutex;
FileNotice notice_sink;
std::map<std::string, std::string> told_lines;  // by path
std::vector<std::string> untold_lines;

const char* kind_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a fifo";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a link";
  if (S_ISREG(mode)) return "a regular file";
  return "something";
}

// Says once for path that what stands there is left alone; errno stays EINVAL.
void tell_left_alone(const char* path, const char* kind, const char* then = "left alone") {
  platform_tell_not_taken(path, (std::string(kind) + ", not a regular file").c_str(), then);
  errno = EINVAL;
}

// A file there that cannot be read, said once; errno stays why.
void tell_unreadable(const char* path, int why) {
  platform_tell_not_taken(path, (std::string("cannot be read (") + std::strerror(why) + ")").c_str());
  errno = why;
}

// What a failed open says of the name, for a name that holds something else
// than a regular file: its kind, or nullptr when the failure is another one.
const char* kind_behind_failed_open(const char* path, int why) {
  if (why != ENXIO && why != EISDIR && why != ELOOP && why != ENODEV && why != ETXTBSY) return nullptr;
  struct stat st;
  if (platform_lstat(path, &st) != 0) return nullptr;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (platform_stat(path, &target) == 0 && !S_ISREG(target.st_mode)) return kind_of_mode(target.st_mode);
    return "a link";
  }
  return S_ISREG(st.st_mode) ? nullptr : kind_of_mode(st.st_mode);
}

// At most limit bytes from fd into bytes; fd is closed. False, with errno,
// when a read fails.
bool read_and_close(int fd, std::uint64_t limit, std::string& bytes) {
  // Room for the whole file at once: a data file of 12 MB is not copied again
  // at every doubling of its buffer.
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), limit)));
  char chunk[16384];
  bool ok = true;
  while (bytes.size() < limit) {
    const std::uint64_t want = std::min<std::uint64_t>(sizeof chunk, limit - bytes.size());
    const ssize_t r = read(fd, chunk, want);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    if (r <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(r));
  }
  const int why = errno;
  close(fd);
  errno = why;
  return ok;
}

// Something other than a regular file (or a link to one) stands at path.
bool something_else_at(const char* path) {
  struct stat st;
  return platform_stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

void platform_set_file_notice(FileNotice notice) {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> hold(notice_mutex);
    notice_sink = notice;
    if (notice != nullptr) lines.swap(untold_lines);
  }
  for (const std::string& line : lines) notice(line.c_str());
}

void platform_tell_not_taken(const char* path, const char* why, const char* then) {
  const std::string line = platform_printable(path) + ": " + why + ": " + then;
  FileNotice sink = nullptr;
  {
    std::lock_guard<std::mutex> hold(notice_mutex);
    if (!told_lines.emplace(path, line).second) return;
    if (notice_sink == nullptr) untold_lines.push_back(line);
    else sink = notice_sink;
  }
  if (sink != nullptr) sink(line.c_str());
}

std::string platform_line_told(const char* path) {
  std::lock_guard<std::mutex> hold(notice_mutex);
  const auto told = told_lines.find(path);
  return told != told_lines.end() ? told->second : std::string();
}

const char* platform_file_kind(const char* path) {
  struct stat st;
  if (platform_lstat(path, &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (platform_stat(path, &target) != 0) return "a link to nothing";
    return S_ISREG(target.st_mode) ? "a link" : kind_of_mode(target.st_mode);
  }
  return kind_of_mode(st.st_mode);
}

bool platform_tell_if_not_regular(const char* path, const char* then) {
  struct stat st;
  if (platform_lstat(path, &st) != 0 || S_ISREG(st.st_mode)) return false;
  if (S_ISLNK(st.st_mode) && (platform_stat(path, &st) != 0 || S_ISREG(st.st_mode))) return false;
  tell_left_alone(path, platform_file_kind(path), then);
  return true;
}

int platform_open_regular(const char* path, int flags, unsigned mode) {
  const bool truncate = (flags & O_TRUNC) != 0;
  // A terminal device at the name never becomes the program's own.
  const int fd = platform_open(path, (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    const int why = errno;
    if (const char* kind = kind_behind_failed_open(path, why)) {
      tell_left_alone(path, kind);
      return -1;
    }
    errno = why;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int why = errno;
    close(fd);
    errno = why;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    tell_left_alone(path, kind_of_mode(st.st_mode));
    return -1;
  }
  const int status = fcntl(fd, F_GETFL);
  if ((truncate && ftruncate(fd, 0) != 0) || status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int why = errno;
    close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

std::FILE* platform_fopen_regular(const char* path, const char* mode) {
  int flags = O_RDONLY;
  if (mode[0] == 'w') flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
  else if (mode[0] == 'a') flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW;
  if (std::strchr(mode, '+') != nullptr) flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
  const int fd = platform_open_regular(path, flags);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, mode);
  if (f == nullptr) {
    const int why = errno;
    close(fd);
    errno = why;
  }
  return f;
}

bool platform_read_regular_file(const char* path, std::uint64_t limit, std::string& bytes) {
  bytes.clear();
  const int fd = platform_open_regular(path, O_RDONLY);
  if (fd < 0) return false;
  return read_and_close(fd, limit, bytes);
}

int platform_open_own_file(const char* path, FileFound& found) {
  const int fd = platform_open_regular(path, O_RDONLY);
  found = FileFound::file;
  if (fd >= 0) return fd;
  // A link to nothing is no file; what is no regular file was said.
  const int why = errno;
  found = why == ENOENT ? FileFound::nothing : FileFound::not_taken;
  if (why != ENOENT && why != EINVAL) tell_unreadable(path, why);
  return -1;
}

FileFound platform_read_own_file(const char* path, std::uint64_t limit, std::string& bytes) {
  bytes.clear();
  FileFound found;
  const int fd = platform_open_own_file(path, found);
  if (fd < 0 || read_and_close(fd, limit, bytes)) return found;
  bytes.clear();
  tell_unreadable(path, errno);
  return FileFound::not_taken;
}

int platform_create_new(const char* path, unsigned mode, const char* named) {
  // Named from before its creation (which can hang as a write does) until it
  // has a name of its own or is given up.
  WriteNote note(path, named);
  const PathAt at = platform_at(path);
  const int fd = platform_create_at(at.dir, at.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0) {
    const int kept = note.keep();
    std::lock_guard<std::mutex> hold(made_mutex);
    const auto [made, fresh] = made_notes.try_emplace(path, kept);
    if (!fresh) {  // a file of that name given up outside this layer
      platform_note_written(made->second);
      made->second = kept;
    }
    return fd;
  }
  if (errno != EEXIST) return fd;
  struct stat st;
  if (platform_lstat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) tell_left_alone(path, kind_of_mode(st.st_mode));
  errno = EEXIST;
  return -1;
}

int platform_create_temporary(const char* path, std::string& temporary, unsigned mode) {
  const int folder = open_folder_of(path, O_PATH);
  if (folder < 0) return -1;
  std::string name;
  const int fd = create_temporary_at(folder, name_of(path), name, mode);
  const int why = errno;
  close(folder);
  temporary = std::string(path, static_cast<std::size_t>(name_of(path) - path)) + name;
  errno = why;
  return fd;
}

bool platform_temporary_parts(const char* name, std::string& stem, long& pid) {
  const std::string n(name);
  if (n.size() < 4 || n.compare(n.size() - 4, 4, ".tmp") != 0) return false;
  // Back over ".<count>" and ".<pid>", each all digits.
  std::size_t end = n.size() - 4;
  long numbers[2] = {0, 0};
  for (long& number : numbers) {
    std::size_t start = end;
    while (start > 0 && n[start - 1] >= '0' && n[start - 1] <= '9') start--;
    if (start == end || start == 0 || n[start - 1] != '.' || end - start > 10) return false;
    number = std::strtol(n.substr(start, end - start).c_str(), nullptr, 10);
    end = start - 1;
  }
  if (end == 0) return false;
  stem = n.substr(0, end);
  pid = numbers[1];
  return true;
}

bool platform_folder_writable(const char* folder) {
  std::string where = folder[0] != 0 ? folder : "./";
  if (where.back() != '/') where += '/';
#ifdef O_TMPFILE
  const int unnamed = platform_open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    close(unnamed);
    return true;
  }
#endif
  // A file system without unnamed files (EOPNOTSUPP, or EISDIR from an older
  // kernel); any other refusal, the named probe meets as well. It is a
  // temporary of this process's own, removed at once.
  const int at = platform_open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return false;
  std::string probe;
  const int fd = create_temporary_at(at, ".korvalis_write_test", probe, 0600);
  if (fd >= 0) {
    unlinkat(at, probe.c_str(), 0);
    close(fd);
  }
  close(at);
  return fd >= 0;
}

namespace {

bool replace_whole(const char* path, const void* bytes, std::uint64_t size, ReplaceStep* failed_at, unsigned mode);

}  // namespace

bool platform_replace_file(const char* path, const void* bytes, std::uint64_t size, ReplaceStep* failed_at,
                           unsigned mode) {
  // Named while it is written, should the program be ended at once meanwhile:
  // every file replaced whole comes this way.
  const WriteNote note(path);
  return replace_whole(path, bytes, size, failed_at, mode);
}

namespace {

bool replace_whole(const char* path, const void* bytes, std::uint64_t size, ReplaceStep* failed_at, unsigned mode) {
  ReplaceStep ignored;
  ReplaceStep& step = failed_at != nullptr ? *failed_at : ignored;
  // What stands at the file's name and is no regular file (a folder, a fifo, a
  // device, a link to one) is left alone and said; a link to nothing is
  // replaced.
  step = ReplaceStep::left_alone;
  if (something_else_at(path)) {
    struct stat st;
    const bool folder = platform_stat(path, &st) == 0 && S_ISDIR(st.st_mode);
    tell_left_alone(path, platform_file_kind(path));
    errno = folder ? EISDIR : EINVAL;
    return false;
  }
  // The temporary is made, renamed and synced by its name in the folder held
  // open, so that its longer name never passes a limit that the file's path
  // does not. A file whose path passes it is not written: it could not be read.
  step = ReplaceStep::create;
  if (std::strlen(platform_at(path).name) >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  const int folder = open_folder_of(path, O_RDONLY);
  if (folder < 0) return false;
  const char* name = name_of(path);
  std::string temporary;
  const int fd = create_temporary_at(folder, name, temporary, mode);
  if (fd < 0) {
    const int why = errno;
    close(folder);
    errno = why;
    return false;
  }
  step = ReplaceStep::write;
  bool ok = write_all(fd, static_cast<const unsigned char*>(bytes), size) && fsync(fd) == 0;
  int why = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok) {
    step = ReplaceStep::rename;
    if (renameat(folder, temporary.c_str(), folder, name) != 0) {
      ok = false;
      why = errno;
    }
  }
  if (!ok) {
    unlinkat(folder, temporary.c_str(), 0);
    close(folder);
    errno = why;
    return false;
  }
  step = ReplaceStep::none;
  // The rename is on the disk only once the folder is. A folder that cannot be
  // synced (some file systems refuse) leaves the new file in place.
  fsync(folder);
  close(folder);
  return true;
}

}  // namespace

bool platform_replace_link_target(const char* path, const void* bytes, std::uint64_t size) {
  // Named by the name it is saved under, which the user knows, not its link's target.
  const WriteNote note(path);
  std::string target = path;
  struct stat st;
  if (platform_lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    // Resolved once for this write, through every link of the chain; the
    // temporary beside the target is made anew and never through a link.
    std::string resolved;
    const bool found = platform_final_path(path, resolved) && platform_lstat(resolved.c_str(), &st) == 0;
    if (found && S_ISREG(st.st_mode)) target = resolved;
    if (!found || !S_ISREG(st.st_mode)) {
      tell_left_alone(path, platform_file_kind(path));
      errno = found && S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return false;
    }
  }
  // The file's own permissions stay (a settings file kept private stays so).
  const unsigned mode = platform_lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 0777) : 0644;
  return replace_whole(target.c_str(), bytes, size, nullptr, mode);
}

bool platform_copy_new_file(const char* from, const char* to, std::uint64_t size_limit) {
  struct stat st;
  if (platform_lstat(to, &st) == 0) {
    errno = EEXIST;
    return false;
  }
  const int fd = platform_open_regular(from, O_RDONLY);
  if (fd < 0) return false;
  int why = 0;
  if (fstat(fd, &st) != 0) why = errno;
  else if (static_cast<std::uint64_t>(st.st_size) > size_limit) why = EFBIG;
  if (why != 0) {
    close(fd);
    errno = why;
    return false;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  unsigned char* bytes = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
  std::uint64_t got = 0;
  while (bytes != nullptr && got < size) {
    const ssize_t r = read(fd, bytes + got, size - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::uint64_t>(r);
  }
  close(fd);
  bool ok = bytes != nullptr && got == size;
  if (ok) ok = platform_replace_file(to, bytes, size);
  else errno = EIO;
  std::free(bytes);
  return ok;
}
