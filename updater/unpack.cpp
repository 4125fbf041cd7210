#include "updater/unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "board/crc32.h"
#include "board/inflate.h"
#include "updater/release_check.h"
#include "updater/sha256.h"

namespace {

constexpr std::size_t longest_name = 511;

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
  return std::string(updater_context.program_folder) + "update_new/" + name;
}

// A file found by a walk, once its name is clean and it is within the limits.
bool add_file(std::vector<UnpackEntry>& files, const std::string& raw, const unsigned char* data,
              std::size_t packed_size, std::size_t size, int method, bool executable) {
  std::string name;
  const UpdaterName kind = updater_clean_name(raw.data(), raw.size(), name);
  if (kind == UpdaterName::folder) return true;
  if (kind == UpdaterName::refused || files.size() >= updater_most_files || size > updater_file_limit) return false;
  std::uint64_t total = size;
  for (const UnpackEntry& f : files) total += f.size;
  if (total > updater_unpacked_limit) return false;
  files.push_back(UnpackEntry{name, data, packed_size, size, method, executable});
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
    if (!add_file(files, name, data + start, packed, unpacked, static_cast<int>(method), (mode & 0111) != 0))
      return false;
  }
  return true;
}

bool updater_untar(const unsigned char* data, std::size_t size, std::vector<UnpackEntry>& files) {
  std::string pending;
  bool has_pending = false;
  // A long name cut to its first 511 bytes would name another file.
  auto set_pending = [&](const std::string& name) {
    pending = name;
    has_pending = true;
    return name.size() <= longest_name;
  };
  for (std::size_t at = 0; size - at >= 512;) {
    const unsigned char* h = data + at;
    const std::uint64_t entry_size = octal(h + 124, 12);
    if (h[0] == 0) return true;
    if (entry_size > size - at - 512) return false;
    const unsigned char* body = h + 512;
    std::string name;
    if (has_pending) {
      name = pending;
      has_pending = false;
    } else if (std::memcmp(h + 257, "ustar\0" "00", 8) == 0 && h[345] != 0) {
      // Only POSIX ustar has a prefix there; old GNU headers keep times at +345.
      name = field(h + 345, 155) + "/" + field(h, 100);
    } else {
      name = field(h, 100);
    }
    const unsigned char type = h[156];
    if (type == '0' || type == 0) {
      if (!add_file(files, name, body, entry_size, entry_size, 0, (octal(h + 100, 8) & 0111) != 0)) return false;
    } else if (type == 'L') {
      if (!set_pending(field(body, entry_size))) return false;
    } else if (type == 'x') {
      // Records "<length> <key>=<value>\n".
      for (std::uint64_t r = 0; r < entry_size;) {
        const unsigned char* record = body + r;
        const std::uint64_t left = entry_size - r;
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
    }
    // Folders, links, global headers and devices are passed over.
    const std::uint64_t rounded = (entry_size + 511) / 512 * 512;
    if (rounded > size - at - 512) return true;
    at += 512 + rounded;
  }
  return true;
}

unsigned char* updater_gunzip(const unsigned char* data, std::size_t size, std::size_t* out_size) {
  *out_size = 0;
  if (size < 18 || data[0] != 0x1F || data[1] != 0x8B || data[2] != 8) return nullptr;
  const unsigned flags = data[3];
  std::uint64_t at = 10;
  if (flags & 0x04) at = 12 + std::uint64_t{le16(data + 10)};
  for (unsigned text : {0x08u, 0x10u}) {  // the name, then the comment
    if (!(flags & text)) continue;
    while (at < size && data[at] != 0) at++;
    at++;
  }
  if (flags & 0x02) at += 2;
  if (at > size || size - at < 8) return nullptr;
  const std::uint32_t crc = le32(data + size - 8), length = le32(data + size - 4);
  if (length == 0 || length > updater_file_limit) return nullptr;
  auto* out = static_cast<unsigned char*>(std::malloc(length));
  if (out == nullptr) return nullptr;
  // The trailer is the last member's: a file of more members than this one,
  // which the single inflate would read only in part, gives another CRC-32.
  if (!inflate_raw(data + at, size - 8 - at, out, length) || crc32_update(0, out, length) != crc) {
    std::free(out);
    return nullptr;
  }
  *out_size = length;
  return out;
}

void updater_make_folders(const char* path) {
  const std::size_t from = std::strlen(updater_context.program_folder);
  std::string part;
  for (const char* p = path; *p != 0; p++) {
    if ((*p == '/' || *p == '\\') && static_cast<std::size_t>(p - path) >= from) mkdir(part.c_str(), 0755);
    part += *p;
  }
}

bool updater_write_unpacked_file(const char* name, const unsigned char* data, std::size_t size, bool executable) {
  UpdaterContext& c = updater_context;
  std::string cleaned;
  const UpdaterName kind = updater_clean_name(name, std::strlen(name), cleaned);
  if (kind != UpdaterName::file) return kind == UpdaterName::folder;
  if (c.unpacked_files.size() >= updater_most_files) return false;
  const std::string target = update_new_path(cleaned);
  if (target.size() > 1699) return false;
  updater_make_folders(target.c_str());
  const mode_t mode = executable ? 0755 : 0644;
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0;  // whatever the umask
  for (std::size_t done = 0; ok && done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(target.c_str());
    return false;
  }
  c.unpacked_files.push_back(cleaned);
  return true;
}

void updater_clear_unpacked() {
  const std::size_t folder = std::strlen(updater_context.program_folder);
  for (const std::string& name : updater_context.unpacked_files) {
    std::string path = update_new_path(name);
    unlink(path.c_str());
    // The folders it leaves empty, up to update_new/ itself.
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash >= folder; slash = path.rfind('/')) {
      path.resize(slash);
      rmdir(path.c_str());
    }
  }
}

bool updater_unpack(const unsigned char* data, std::size_t size) {
  UpdaterContext& c = updater_context;
  updater_clear_unpacked();
  c.unpacked_files.clear();
  c.top_folder_length = 0;
  std::vector<UnpackEntry> files;
  unsigned char* tar = nullptr;
  bool ok = false;
  if (size >= 4 && le32(data) == 0x04034B50) {
    ok = updater_unzip(data, size, files);
  } else if (size >= 18 && data[0] == 0x1F && data[1] == 0x8B && data[2] == 8) {
    std::size_t tar_size = 0;
    tar = updater_gunzip(data, size, &tar_size);
    ok = tar != nullptr && updater_untar(tar, tar_size, files);
  }
  // Every name is judged before the first file is written.
  ok = ok && !files.empty() && names_installable(files);
  for (std::size_t k = 0; ok && k < files.size(); k++) {
    // The program is closing: the rest is not written.
    if (updater_cancel.load(std::memory_order_acquire)) ok = false;
    bool own = false;
    unsigned char* bytes = ok ? unpacked_bytes(files[k], &own) : nullptr;
    ok = bytes != nullptr && updater_write_unpacked_file(files[k].name.c_str(), bytes, files[k].size, files[k].executable);
    if (own) std::free(bytes);
  }
  std::free(tar);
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
  const bool unpacked = updater_unpack(body, size);
  std::free(body);
  if (!unpacked) {
    updater_fail("the package could not be unpacked");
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
