#include "updater/unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <set>

#include "board/crc32.h"
#include "board/inflate.h"
#include "platform/files.h"
#include "updater/release_check.h"
#include "updater/sha256.h"

namespace {

constexpr std::size_t longest_name = 511;
// A pax extended header is kept whole until its entry ends; real ones hold a
// path and a few times. A larger one refuses the package.
constexpr std::uint64_t pax_header_limit = 65536;
constexpr const char* pax_header_too_large = "a pax header of the package is over 64 KiB";
constexpr std::size_t staging_buffer = 1 << 18;

std::uint32_t le16(const unsigned char* p) { return p[0] | std::uint32_t{p[1]} << 8; }
std::uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

// Up to n digits 0-7, to the first other character.
std::uint64_t octal(const unsigned char* p, int n) {
  std::uint64_t value = 0;
  for (int k = 0; k < n && p[k] >= '0' && p[k] <= '7'; k++) value = value << 3 | (p[k] - '0');
  return value;
}

// A header field: its bytes up to the first NUL.
std::string field(const unsigned char* p, std::size_t n) {
  const void* nul = std::memchr(p, 0, n);
  return std::string(reinterpret_cast<const char*>(p), nul != nullptr ? static_cast<const unsigned char*>(nul) - p : n);
}

std::string update_new_path(const std::string& name) {
  return updater_context.program_folder + "update_new/" + name;
}

// A file found by a walk (its name still to be set), once its name is clean
// and it is within the limits.
bool add_file(std::vector<UnpackEntry>& files, const std::string& raw, UnpackEntry file) {
  const UpdaterName kind = updater_clean_name(raw.data(), raw.size(), file.name);
  if (kind == UpdaterName::folder) return true;
  if (kind == UpdaterName::refused || files.size() >= updater_most_files || file.size > updater_file_limit) return false;
  std::uint64_t total = file.size;
  for (const UnpackEntry& f : files) total += f.size;
  if (total > updater_unpacked_limit) return false;
  files.push_back(std::move(file));
  return true;
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The length of the top folder every name shares ("name/"), or 0.
std::size_t top_folder(const std::vector<std::string>& names) {
  if (names.empty()) return 0;
  const std::size_t slash = names[0].find('/');
  if (slash == std::string::npos) return 0;
  for (const std::string& name : names)
    if (name.compare(0, slash + 1, names[0], 0, slash + 1) != 0) return 0;
  return slash + 1;
}

// Every installed name once, none of them on a file the update must keep.
// A name twice would move the first file's backup aside again, and a roll-back
// would lose the original.
bool names_installable(const std::vector<UnpackEntry>& files) {
  std::vector<std::string> names;
  for (const UnpackEntry& f : files) names.push_back(f.name);
  const std::size_t top = top_folder(names);
  std::set<std::string> seen;
  for (const std::string& name : names) {
    const std::string installed = name.substr(top);
    if (updater_name_reserved(installed) || !seen.insert(installed).second) return false;
  }
  return true;
}

// The entry's bytes, inflated into a buffer of its own when deflated (freed by
// the caller), or none.
unsigned char* unpacked_bytes(const UnpackEntry& f, bool* own) {
  *own = f.method == 8;
  if (f.method == 0) return const_cast<unsigned char*>(f.data);
  auto* out = static_cast<unsigned char*>(std::malloc(f.size != 0 ? f.size : 1));
  if (out != nullptr && !inflate_raw(f.data, f.packed_size, out, f.size)) {
    std::free(out);
    out = nullptr;
  }
  return out;
}

// The bytes of a tar's files while the package is judged, in the program's
// folder: each in a file of its own that has no name (O_TMPFILE), given its
// name once the package is judged; where the file system has no such files,
// one after another in one file that loses its name at once, and copied out.
// Whatever was not placed is gone with this.
class UnpackStaging {
 public:
  UnpackStaging() = default;
  ~UnpackStaging();
  UnpackStaging(const UnpackStaging&) = delete;
  UnpackStaging& operator=(const UnpackStaging&) = delete;
  // Starts another file, the next number; false when no file can be made.
  bool begin(std::size_t& number);
  // More bytes of the file begun last, and the end of its bytes.
  bool append(const unsigned char* data, std::size_t size);
  bool end();
  // Makes target (absent or a regular file) of file number's size bytes with mode.
  bool place(std::size_t number, std::uint64_t size, const std::string& target, unsigned mode) const;

 private:
  struct Staged {
    int fd;
    std::uint64_t at;  // where its bytes begin
    bool alone;        // the file is its own, and may take the name
  };
  std::vector<Staged> files_;
  int shared_ = -1;
  // The bytes go out a whole buffer at a time, at offsets that are multiples
  // of its size, which the page cache takes in large pieces.
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t buffered_ = 0;
};

// A pax extended header's records, "<length> <key>=<value>\n", read in turn;
// a path record names the next entry. False when set_pending refuses a name.
bool pax_records(const unsigned char* body, std::uint64_t size, const std::function<bool(const std::string&)>& set_pending) {
  for (std::uint64_t r = 0; r < size;) {
    const unsigned char* record = body + r;
    const std::uint64_t left = size - r;
    std::uint64_t length = 0;
    for (std::uint64_t k = 0; k < left && record[k] >= '0' && record[k] <= '9' && length <= left; k++)
      length = length * 10 + (record[k] - '0');
    if (length == 0 || length > left) break;
    const void* blank = std::memchr(record, ' ', length);
    if (blank != nullptr) {
      const std::uint64_t key = static_cast<const unsigned char*>(blank) - record + 1;
      if (length - key >= 5 && std::memcmp(record + key, "path=", 5) == 0) {
        std::uint64_t value_end = length;
        if (record[value_end - 1] == '\n') value_end--;
        const std::uint64_t value = key + 5;
        if (!set_pending(std::string(reinterpret_cast<const char*>(record + value),
                                     value_end > value ? value_end - value : 0)))
          return false;
      }
    }
    r += length;
  }
  return true;
}

// A tar archive walked as its bytes arrive, a piece at a time. Its size is
// known from the start, so each header is judged once its 512 bytes are in; a
// file's bytes go to the staging, a long name's (its first 512 bytes: a
// longer name is refused) and a pax header's (at most 64 KiB: a larger one is
// refused before its bytes are read) are kept until their entry ends.
class TarWalk {
 public:
  TarWalk(std::uint64_t size, std::vector<UnpackEntry>& files, UnpackStaging& staging)
      : size_(size), files_(files), staging_(staging) {}
  // Why the archive was refused, when the walk has a reason to tell, or null.
  const char* refusal() const { return refusal_; }
  // The archive's next bytes; false once it is refused. Bytes after its end
  // are passed over.
  bool take(const unsigned char* p, std::size_t n) {
    if (refusal_ != nullptr) return false;
    while (n != 0 && part_ != Part::end) {
      if (part_ == Part::header) {
        if (have_ == 0 && size_ - at_ < 512) {
          part_ = Part::end;
          break;
        }
        const std::size_t k = std::min(n, 512 - have_);
        std::memcpy(header_ + have_, p, k);
        have_ += k;
        p += k;
        n -= k;
        if (have_ == 512 && !header_in()) return false;
        continue;
      }
      const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, left_));
      if (part_ == Part::body) {
        if (staged_) {
          if (!staging_.append(p, k)) return false;
        } else if (type_ == 'L' || type_ == 'x') {
          kept_.append(reinterpret_cast<const char*>(p), type_ == 'x' ? k : std::min(k, 512 - kept_.size()));
        }
      }
      p += k;
      n -= k;
      left_ -= k;
      if (left_ != 0) continue;
      if (part_ == Part::padding) part_ = Part::header;
      else if (!body_in()) return false;
    }
    return true;
  }

 private:
  bool header_in() {
    const unsigned char* h = header_;
    have_ = 0;
    entry_size_ = octal(h + 124, 12);
    if (h[0] == 0) {
      part_ = Part::end;
      return true;
    }
    if (entry_size_ > size_ - at_ - 512) return false;
    std::string name;
    if (has_pending_) {
      name = pending_;
      has_pending_ = false;
    } else if (std::memcmp(h + 257, "ustar\0" "00", 8) == 0 && h[345] != 0) {
      // Only POSIX ustar has a prefix there; old GNU headers keep times at +345.
      name = field(h + 345, 155) + "/" + field(h, 100);
    } else {
      name = field(h, 100);
    }
    type_ = h[156];
    staged_ = false;
    if (type_ == 'x' && entry_size_ > pax_header_limit) {
      refusal_ = pax_header_too_large;
      return false;
    }
    if (type_ == '0' || type_ == 0) {
      const std::size_t listed = files_.size();
      if (!add_file(files_, name, UnpackEntry{{}, nullptr, entry_size_, entry_size_, 0, (octal(h + 100, 8) & 0111) != 0}))
        return false;
      // A file's name that is a folder's is passed over.
      staged_ = files_.size() > listed;
      if (staged_ && !staging_.begin(files_.back().staged)) return false;
    }
    kept_.clear();
    left_ = entry_size_;
    part_ = Part::body;
    return left_ != 0 || body_in();
  }

  bool body_in() {
    // A long name cut to its first 511 bytes would name another file.
    auto set_pending = [this](const std::string& name) {
      pending_ = name;
      has_pending_ = true;
      return name.size() <= longest_name;
    };
    if (type_ == 'L' && !set_pending(field(reinterpret_cast<const unsigned char*>(kept_.data()), kept_.size())))
      return false;
    if (type_ == 'x' && !pax_records(reinterpret_cast<const unsigned char*>(kept_.data()), kept_.size(), set_pending))
      return false;
    // Folders, links, global headers and devices are passed over.
    const std::uint64_t rounded = (entry_size_ + 511) / 512 * 512;
    if (rounded > size_ - at_ - 512) {
      part_ = Part::end;
      return true;
    }
    at_ += 512 + rounded;
    left_ = rounded - entry_size_;
    part_ = left_ != 0 ? Part::padding : Part::header;
    return true;
  }

  enum class Part { header, body, padding, end };
  const std::uint64_t size_;
  std::vector<UnpackEntry>& files_;
  UnpackStaging& staging_;
  Part part_ = Part::header;
  std::uint64_t at_ = 0;  // where the present entry's header starts
  unsigned char header_[512];
  std::size_t have_ = 0;  // of the header's bytes
  std::uint64_t entry_size_ = 0;
  std::uint64_t left_ = 0;  // of the body's or the padding's bytes
  unsigned char type_ = 0;
  bool staged_ = false;  // the body is a listed file's
  std::string kept_;
  std::string pending_;
  bool has_pending_ = false;
  const char* refusal_ = nullptr;
};

// Creates target with mode, whatever the umask, and has fill write its bytes;
// a file that fails is removed.
bool create_file(const std::string& target, unsigned mode, const std::function<bool(int fd)>& fill) {
  const int fd = platform_open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0 && fill(fd);
  ok = close(fd) == 0 && ok;
  if (!ok) platform_unlink(target.c_str());
  return ok;
}

// The file of a package's name under update_new/, made by make (with the
// target path and the mode) and listed; false when the name is refused, 256
// files were written or the file cannot be made.
bool write_unpacked(const char* name, bool executable,
                    const std::function<bool(const std::string& target, unsigned mode)>& make) {
  UpdaterContext& c = updater_context;
  std::string cleaned;
  const UpdaterName kind = updater_clean_name(name, std::strlen(name), cleaned);
  if (kind != UpdaterName::file) return kind == UpdaterName::folder;
  if (c.unpacked_files.size() >= updater_most_files) return false;
  const std::string target = update_new_path(cleaned);
  if (target.size() > 1699) return false;
  updater_make_folders(target.c_str());
  if (!make(target, executable ? 0755 : 0644)) return false;
  c.unpacked_files.push_back(cleaned);
  return true;
}

UnpackStaging::~UnpackStaging() {
  for (const Staged& f : files_)
    if (f.alone) close(f.fd);
  if (shared_ >= 0) close(shared_);
}

bool UnpackStaging::begin(std::size_t& number) {
  if (!end()) return false;
  if (buffer_ == nullptr) buffer_.reset(new (std::nothrow) unsigned char[staging_buffer]);
  if (buffer_ == nullptr) return false;
  const char* folder = !updater_context.program_folder.empty() ? updater_context.program_folder.c_str() : ".";
  int fd = platform_open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    files_.push_back(Staged{fd, 0, true});
  } else {
    if (shared_ < 0) {
      // Made and unnamed at once, through the folder held open as every file there.
      std::string path;
      shared_ = platform_create_temporary((updater_context.program_folder + "korvalis_unpack").c_str(), path, 0600);
      if (shared_ < 0) return false;
      platform_unlink(path.c_str());
    }
    const off_t at = lseek(shared_, 0, SEEK_END);
    if (at < 0) return false;
    files_.push_back(Staged{shared_, static_cast<std::uint64_t>(at), false});
  }
  number = files_.size() - 1;
  return true;
}

bool UnpackStaging::append(const unsigned char* data, std::size_t size) {
  if (files_.empty()) return false;
  while (size != 0) {
    const std::size_t k = std::min(size, staging_buffer - buffered_);
    std::memcpy(buffer_.get() + buffered_, data, k);
    buffered_ += k;
    data += k;
    size -= k;
    if (buffered_ == staging_buffer && !end()) return false;
  }
  return true;
}

bool UnpackStaging::end() {
  const bool ok = buffered_ == 0 || write_all(files_.back().fd, buffer_.get(), buffered_);
  buffered_ = 0;
  return ok;
}

bool UnpackStaging::place(std::size_t number, std::uint64_t size, const std::string& target, unsigned mode) const {
  const Staged& f = files_[number];
  if (f.alone && fchmod(f.fd, mode) == 0) {
    // Its bytes are written once: the file takes the name.
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", f.fd);
    struct stat st;
    const bool free_name =
        platform_lstat(target.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && platform_unlink(target.c_str()) == 0);
    const PathAt at = platform_at(target.c_str());
    if (free_name && linkat(AT_FDCWD, path, at.dir, at.name, AT_SYMLINK_FOLLOW) == 0) return true;
  }
  return create_file(target, mode, [&](int to) {
    off_t from = static_cast<off_t>(f.at);
    std::uint64_t left = size;
    while (left != 0) {
      const ssize_t n = copy_file_range(f.fd, &from, to, nullptr, left, 0);
      if (n > 0) {
        left -= static_cast<std::uint64_t>(n);
        continue;
      }
      if (n == 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) return false;
      // A kernel or file system that cannot copy in place: through a buffer.
      unsigned char buffer[65536];
      while (left != 0) {
        const ssize_t got = pread(f.fd, buffer, std::min<std::uint64_t>(left, sizeof buffer), from);
        if (got <= 0 || !write_all(to, buffer, static_cast<std::size_t>(got))) return false;
        from += got;
        left -= static_cast<std::uint64_t>(got);
      }
    }
    return true;
  });
}

}  // namespace

bool updater_name_unsafe(const char* name) {
  if (name[0] == '/' || name[0] == '\\' || std::strchr(name, ':') != nullptr) return true;
  for (const char* p = name; *p != 0; p++) {
    const bool part_start = p == name || p[-1] == '/' || p[-1] == '\\';
    if (part_start && p[0] == '.' && p[1] == '.' && (p[2] == 0 || p[2] == '/' || p[2] == '\\')) return true;
  }
  return false;
}

UpdaterName updater_clean_name(const char* name, std::size_t length, std::string& cleaned) {
  cleaned.clear();
  if (length > longest_name || std::memchr(name, 0, length) != nullptr) return UpdaterName::refused;
  std::string n(name, length);
  for (char& ch : n)
    if (ch == '\\') ch = '/';
  std::size_t start = 0;
  while (n.compare(start, 2, "./") == 0) start += 2;
  n.erase(0, start);
  if (n.empty() || n.back() == '/') return UpdaterName::folder;
  if (updater_name_unsafe(n.c_str())) return UpdaterName::refused;
  // "a//b" and "a/./b" are the file "a/b": one spelling, so that names compare.
  std::size_t at = 0;
  for (;;) {
    const std::size_t slash = n.find('/', at);
    const std::string part = n.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (slash == std::string::npos) {
      if (part == ".") return UpdaterName::folder;
      cleaned += part;
      return UpdaterName::file;
    }
    if (!part.empty() && part != ".") cleaned += part + "/";
    at = slash + 1;
  }
}

bool updater_name_reserved(const std::string& installed) {
  // The user's files beside the program, which an update keeps.
  static const char* const kept[] = {
      "korvalis.ini",           "korvalis.eeprom",      "korvalis_jpn.eeprom",  "korvalis.eeprom.tmp",
      "korvalis_jpn.eeprom.tmp", "korvalis.hiscore",    "korvalis_jpn.hiscore", "korvalis.stages",
      "korvalis.achievements",  "korvalis.stats",       "korvalis.log",         "korvalis_previous.log",
      "korvalis_fps.log",       "korvalis_playtest.txt", "korvalis_usa.dat",    "korvalis_jpn.dat",
      "korvalis_usa.dat.part",  "korvalis_jpn.dat.part", "korvalis.zip",        "korvalisj.zip",
      "replays",
      // The updater's own.
      "update_old.txt", "update_new",
  };
  const std::size_t n = installed.size();
  if (n >= 4 && installed.compare(n - 4, 4, ".old") == 0) return true;
  const std::string first = installed.substr(0, installed.find('/'));
  if (first.compare(0, 15, "korvalis_crash_") == 0) return true;  // crash inputs
  for (const char* name : kept)
    if (first == name) return true;
  return false;
}

bool updater_unzip(const unsigned char* data, std::size_t size, std::vector<UnpackEntry>& files) {
  if (size < 22) return false;
  const std::size_t lowest = size > 65558 ? size - 65558 : 0;
  std::size_t end = size - 22;
  while (le32(data + end) != 0x06054B50) {
    if (end == lowest) return false;
    end--;
  }
  const std::uint32_t count = le16(data + end + 10);
  std::uint64_t at = le32(data + end + 16);
  for (std::uint32_t k = 0; k < count; k++) {
    if (at > size || size - at < 46 || le32(data + at) != 0x02014B50) return false;
    const unsigned char* e = data + at;
    const std::uint32_t made_by = le16(e + 4), method = le16(e + 10);
    const std::uint32_t packed = le32(e + 20), unpacked = le32(e + 24);
    const std::uint32_t name_length = le16(e + 28), extra = le16(e + 30), comment = le16(e + 32);
    const std::uint32_t attributes = le32(e + 38), local = le32(e + 42);
    if (name_length >= 512 || size - at - 46 < name_length) return false;
    const std::string name(reinterpret_cast<const char*>(e + 46), name_length);
    at += 46 + std::uint64_t{name_length} + extra + comment;
    // A Unix maker keeps the file's mode in the attributes' high half.
    const std::uint32_t mode = made_by >> 8 == 3 ? attributes >> 16 : 0;
    std::string cleaned;
    const UpdaterName kind = updater_clean_name(name.data(), name.size(), cleaned);
    if (kind == UpdaterName::refused) return false;
    // Folders, and symbolic links as a tar's are.
    if (kind == UpdaterName::folder || (mode & S_IFMT) == S_IFLNK) continue;
    if (local > size || size - local < 30 || le32(data + local) != 0x04034B50) return false;
    const std::uint64_t start = std::uint64_t{local} + 30 + le16(data + local + 26) + le16(data + local + 28);
    if (start > size || size - start < packed || unpacked > updater_file_limit) return false;
    if (method == 0 ? packed != unpacked : method != 8) return false;
    if (!add_file(files, name, UnpackEntry{{}, data + start, packed, unpacked, static_cast<int>(method), (mode & 0111) != 0}))
      return false;
  }
  return true;
}

namespace {

// The files of the one member of a gzip file holding a tar, appended to files,
// their bytes put in staging; false for a damaged archive or a refused name.
// The member counts only when its trailer's size and CRC-32 are those of the
// inflated bytes.
bool untar_gz(const unsigned char* data, std::size_t size, UnpackStaging& staging, std::vector<UnpackEntry>& files,
              const char** why) {
  if (size < 18 || data[0] != 0x1F || data[1] != 0x8B || data[2] != 8) return false;
  const unsigned flags = data[3];
  std::uint64_t at = 10;
  if (flags & 0x04) at = 12 + std::uint64_t{le16(data + 10)};
  for (unsigned text : {0x08u, 0x10u}) {  // the name, then the comment
    if (!(flags & text)) continue;
    while (at < size && data[at] != 0) at++;
    at++;
  }
  if (flags & 0x02) at += 2;
  if (at > size || size - at < 8) return false;
  const std::uint32_t crc = le32(data + size - 8), length = le32(data + size - 4);
  if (length == 0 || length > updater_file_limit) return false;
  InflateStream tar(data + at, size - 8 - at, length);
  TarWalk walk(length, files, staging);
  std::uint32_t tar_crc = 0;
  const u8* piece;
  u64 piece_size;
  while (tar.next(piece, piece_size)) {
    tar_crc = crc32_update(tar_crc, piece, piece_size);
    if (!walk.take(piece, piece_size)) {
      *why = walk.refusal();
      return false;
    }
  }
  // The trailer is the last member's: a file of more members than this one,
  // which the single inflate would read only in part, gives another CRC-32.
  return tar.whole() && tar_crc == crc && staging.end();
}

}  // namespace

void updater_make_folders(const char* path) {
  const std::size_t from = updater_context.program_folder.size();
  std::string part;
  for (const char* p = path; *p != 0; p++) {
    if ((*p == '/' || *p == '\\') && static_cast<std::size_t>(p - path) >= from) platform_mkdir(part.c_str(), 0755);
    part += *p;
  }
}

bool updater_write_unpacked_file(const char* name, const unsigned char* data, std::size_t size, bool executable) {
  return write_unpacked(name, executable, [&](const std::string& target, unsigned mode) {
    return create_file(target, mode, [&](int fd) { return write_all(fd, data, size); });
  });
}

void updater_clear_unpacked() {
  const std::size_t folder = updater_context.program_folder.size();
  for (const std::string& name : updater_context.unpacked_files) {
    std::string path = update_new_path(name);
    platform_unlink(path.c_str());
    // The folders it leaves empty, up to update_new/ itself.
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash >= folder; slash = path.rfind('/')) {
      path.resize(slash);
      platform_rmdir(path.c_str());
    }
  }
}

bool updater_unpack(const unsigned char* data, std::size_t size, const char** why) {
  const char* ignored = nullptr;
  if (why == nullptr) why = &ignored;
  *why = nullptr;
  UpdaterContext& c = updater_context;
  updater_clear_unpacked();
  c.unpacked_files.clear();
  c.top_folder_length = 0;
  std::vector<UnpackEntry> files;
  UnpackStaging staging;
  bool ok = false;
  if (size >= 4 && le32(data) == 0x04034B50) {
    ok = updater_unzip(data, size, files);
  } else if (size >= 18 && data[0] == 0x1F && data[1] == 0x8B && data[2] == 8) {
    ok = untar_gz(data, size, staging, files, why);
  }
  // Every name is judged before the first file is written.
  ok = ok && !files.empty() && names_installable(files);
  for (std::size_t k = 0; ok && k < files.size(); k++) {
    // The program is closing: the rest is not written.
    if (updater_cancel.load(std::memory_order_acquire)) {
      ok = false;
      break;
    }
    const UnpackEntry& f = files[k];
    if (f.data == nullptr) {
      ok = write_unpacked(f.name.c_str(), f.executable, [&](const std::string& target, unsigned mode) {
        return staging.place(f.staged, f.size, target, mode);
      });
      continue;
    }
    bool own = false;
    unsigned char* bytes = unpacked_bytes(f, &own);
    ok = bytes != nullptr && updater_write_unpacked_file(f.name.c_str(), bytes, f.size, f.executable);
    if (own) std::free(bytes);
  }
  c.top_folder_length = top_folder(c.unpacked_files);
  return ok && !c.unpacked_files.empty();
}

void updater_download_thread() {
  UpdaterContext& c = updater_context;
  std::size_t size = 0;
  unsigned char* body = updater_http_get(c.package_url, &size, true);
  if (body == nullptr) {
    updater_fail("the download failed");
    return;
  }
  // Nothing is written before the package is known to be the release's.
  char digest[65];
  updater_sha256_hex(body, size, digest);
  if (std::strlen(c.package_digest) != 64 || std::strcmp(digest, c.package_digest) != 0) {
    std::free(body);
    updater_fail("the download was damaged (its SHA-256 is not the release's)");
    return;
  }
  const char* why = nullptr;
  const bool unpacked = updater_unpack(body, size, &why);
  std::free(body);
  if (!unpacked) {
    char message[sizeof c.message];
    std::snprintf(message, sizeof message, "the package could not be unpacked%s%s", why != nullptr ? ": " : "",
                  why != nullptr ? why : "");
    updater_fail(message);
    return;
  }
  updater_finish(updater_ready_to_install);
}

void updater_start_download() {
  const UpdaterState state = updater_state();
  if (state != updater_update_available && !(state == updater_failed && updater_context.package_url[0] != 0)) return;
  updater_context.progress.store(0, std::memory_order_release);
  updater_finish(updater_downloading);
  if (!updater_run_detached(&updater_download_thread, "updater download")) updater_fail("no thread for the download");
}
