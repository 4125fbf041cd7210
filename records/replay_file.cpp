// The replay file, format 5 (1 to 4 read too). Numbers little-endian, text
// fields zero-padded. A replay is written whole to a temporary file of the
// replays folder and given its name only when complete; a name that is taken
// is never replaced. The reader trusts no count of the file: each is
// checked against the bytes left before anything is allocated for it.
#include "records/replay_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "platform/files.h"
#include "platform/new_name.h"
#include "platform/text.h"
#include "shell/file_writer.h"
#include "shell/options.h"

ReplayRecording replay_playback;
u64 replay_allocation_peak;
const char* const replay_too_long = "it is longer than any game: more than 8 hours from its reset";

namespace {

constexpr char magic[8] = {'K', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr char game_name[8] = {'k', 'o', 'r', 'v', 'a', 'l', 'i', 's'};
constexpr u16 format_version = 5;
// The header's length by format version: 1 ends after the start frame, each
// later version adds one field.
constexpr u32 header_length[6] = {0, 70, 77, 78, 79, 80};
// The least a record of each list takes in a file.
constexpr u64 ram_write_least_bytes = 10;
constexpr u64 hash_check_bytes = 12;
constexpr u64 input_run_bytes = 9;

std::string folder;
char written_name[64];
u32 temp_counter;

// Grows an array to hold at least `needed` elements: doubling from 1024 for a
// recording that grows frame by frame, exactly `needed` for a file's list,
// whose length is known.
template <typename T>
bool reserve(ReplayArray<T>& array, u64 needed, bool exact = false) {
  if (needed <= array.capacity) return true;
  if (needed > replay_max_frames) return false;
  u64 capacity = exact ? needed : array.capacity == 0 ? 1024 : array.capacity;
  while (capacity < needed) capacity *= 2;
  const u64 bytes = capacity * sizeof(T);
  if (bytes > replay_allocation_peak) replay_allocation_peak = bytes;
  T* items = static_cast<T*>(std::realloc(array.items, bytes));
  if (items == nullptr) return false;
  array.items = items;
  array.capacity = static_cast<u32>(capacity);
  return true;
}

template <typename T>
bool append(ReplayArray<T>& array, const T& item) {
  if (!reserve(array, u64{array.count} + 1)) return false;
  array.items[array.count++] = item;
  return true;
}

template <typename T>
void free_array(ReplayArray<T>& array) {
  std::free(array.items);
  array = ReplayArray<T>{};
}

// Buffered little-endian output; ok stays false after the first failure.
struct Writer {
  std::FILE* file;
  bool ok = true;
  u32 used = 0;
  u8 buffer[1 << 16];

  void flush() {
    if (used > 0 && std::fwrite(buffer, 1, used, file) != used) ok = false;
    used = 0;
  }
  void bytes(const void* data, u32 size) {
    if (used + size > sizeof buffer) flush();
    std::memcpy(buffer + used, data, size);
    used += size;
  }
  void u8v(u8 v) { bytes(&v, 1); }
  void u16v(u16 v) {
    const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    bytes(b, 2);
  }
  void u32v(u32 v) {
    const u8 b[4] = {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16),
                     static_cast<u8>(v >> 24)};
    bytes(b, 4);
  }
  void u64v(u64 v) {
    u32v(static_cast<u32>(v));
    u32v(static_cast<u32>(v >> 32));
  }
};

// Buffered little-endian input that knows how many bytes the file has left;
// ok stays false once a read ran past the end.
struct Reader {
  std::FILE* file;
  u64 left;
  bool ok = true;
  u32 at = 0, filled = 0;
  u8 buffer[1 << 16];

  bool bytes(void* out, u32 size) {
    u8* o = static_cast<u8*>(out);
    while (size > 0 && ok) {
      if (at == filled) {
        filled = static_cast<u32>(std::fread(buffer, 1, sizeof buffer, file));
        at = 0;
        if (filled == 0) ok = false;
        continue;
      }
      const u32 n = filled - at < size ? filled - at : size;
      std::memcpy(o, buffer + at, n);
      at += n;
      o += n;
      size -= n;
      left = left >= n ? left - n : 0;
    }
    return ok;
  }
  u8 u8v() {
    u8 v = 0;
    bytes(&v, 1);
    return v;
  }
  u16 u16v() {
    u8 b[2] = {};
    bytes(b, 2);
    return static_cast<u16>(b[0] | b[1] << 8);
  }
  u32 u32v() {
    u8 b[4] = {};
    bytes(b, 4);
    return u32{b[0]} | u32{b[1]} << 8 | u32{b[2]} << 16 | u32{b[3]} << 24;
  }
  u64 u64v() {
    const u64 low = u32v();
    return low | u64{u32v()} << 32;
  }
  // A count of records that each take at least `least` bytes, read from the
  // file; false when the bytes left cannot hold that many.
  bool count(u32& n, u64 least) {
    n = u32v();
    return ok && u64{n} * least <= left;
  }
};

u32 le32(const u8* p) { return u32{p[0]} | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24; }

bool same_frame(const ReplayFrame& a, const ReplayFrame& b) {
  return a.port1 == b.port1 && a.port2 == b.port2 && a.flags == b.flags;
}

template <typename T>
u32 count_up_to(const ReplayArray<T>& array, u32 end_frame) {
  u32 n = 0;
  while (n < array.count && array.items[n].frame <= end_frame) n++;
  return n;
}

void write_body(Writer& w, const ReplayRecording& r, const ReplayGameSummary& s, u32 end_frame,
                bool ended, const char* date) {
  w.bytes(magic, 8);
  w.u16v(format_version);
  w.bytes(game_name, 8);
  char text[20] = {};
  std::snprintf(text, 16, "%s", shell_program_version);
  w.bytes(text, 16);
  std::memset(text, 0, sizeof text);
  std::snprintf(text, sizeof text, "%s", date);
  w.bytes(text, 20);
  w.u32v(s.best_score);
  w.u8v(s.area);
  w.u8v(s.ship);
  w.u8v(s.difficulty);
  w.u8v(!ended ? 0 : s.cleared ? 2 : 1);
  w.u32v(end_frame);
  w.u32v(s.start_frame);
  w.u8v(r.header[replay_header_training] != 0);
  w.bytes(r.header + replay_header_descriptor, 6);
  w.u8v(r.header[replay_header_slowdown] != 0);
  w.u8v(r.header[replay_header_game_version]);
  w.u8v(r.header[replay_header_frame_phase] != 0);
  for (u16 word : r.eeprom) w.u16v(word);

  const u32 writes = count_up_to(r.ram_writes, end_frame);
  w.u32v(writes);
  for (u32 i = 0; i < writes; i++) {
    const ReplayRamWrite& m = r.ram_writes.items[i];
    w.u32v(m.frame);
    w.u32v(m.address);
    w.u16v(m.length);
    w.bytes(m.bytes, m.length);
  }
  const u32 hashes = count_up_to(r.hashes, end_frame);
  w.u32v(hashes);
  for (u32 i = 0; i < hashes; i++) {
    w.u32v(r.hashes.items[i].frame);
    w.u64v(r.hashes.items[i].hash);
  }

  const u32 frames = end_frame < r.frames.count ? end_frame : r.frames.count;
  u32 runs = 0;
  for (u32 i = 0; i < frames; i++)
    if (i == 0 || !same_frame(r.frames.items[i], r.frames.items[i - 1])) runs++;
  w.u32v(runs);
  for (u32 i = 0; i < frames;) {
    u32 j = i + 1;
    while (j < frames && same_frame(r.frames.items[j], r.frames.items[i])) j++;
    w.u32v(j - i);
    w.u16v(r.frames.items[i].port1);
    w.u16v(r.frames.items[i].port2);
    w.u8v(r.frames.items[i].flags);
    i = j;
  }
}

// Writes the whole file under a temporary name; false (and no file) on failure.
bool write_temp(const char* path, const ReplayRecording& r, const ReplayGameSummary& s,
                u32 end_frame, bool ended, const char* date) {
  // Until it has its name, an end at once says a replay was left unwritten there.
  const int fd = platform_create_new(path, 0644, ("a new replay in " + platform_printable(folder)).c_str());
  if (fd < 0) return false;
  std::FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    close(fd);
    platform_unlink(path);
    return false;
  }
  Writer* w = new (std::nothrow) Writer{f};
  bool ok = w != nullptr;
  if (ok) {
    write_body(*w, r, s, end_frame, ended, date);
    w->flush();
    ok = w->ok;
    delete w;
  }
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    const int why = errno;
    platform_unlink(path);
    errno = why;
  }
  return ok;
}

// Gives the finished file in the replays folder at in a name of its own: the
// second's name, or when that is taken the next free second's, never
// replacing a replay. With a scan of the folder, the names it knows to be
// taken are passed over without a try, and a second that many leftovers share
// goes on from the last one named.
bool give_free_name(const std::string& in, const char* temp, std::time_t when, ReplayFolderScan* scan = nullptr) {
  std::time_t from = when;
  if (scan != nullptr) {
    const auto known = scan->next_free.find(when);
    if (known != scan->next_free.end()) from = known->second;
  }
  for (std::time_t t = from; t < when + 3600; t++) {
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return false;
    char name[sizeof written_name];
    if (std::strftime(name, sizeof name, "%Y-%m-%d_%H%M%S.kvreplay", &local) == 0) return false;
    if (scan != nullptr && scan->taken.count(name) != 0) continue;
    const std::string path = in + name;
    if (platform_give_new_name(temp, path.c_str())) {
      std::memcpy(written_name, name, sizeof name);
      if (scan != nullptr) {
        scan->taken.insert(name);
        scan->next_free[when] = t + 1;
      }
      return true;
    }
    if (errno != EEXIST) return false;
    if (scan != nullptr) scan->taken.insert(name);
  }
  return false;
}

}  // namespace

void replay_set_folder(const char* path) { folder = path; }
const char* replay_folder() { return folder.c_str(); }

void replay_drop(ReplayRecording& r) {
  free_array(r.frames);
  free_array(r.ram_writes);
  free_array(r.hashes);
  free_array(r.runs);
  r = ReplayRecording{};
}

bool replay_next_run_frame(const ReplayRecording& r, ReplayRunCursor& c, ReplayFrame& frame) {
  while (c.run < r.runs.count && c.used >= r.runs.items[c.run].frames) {
    c.run++;
    c.used = 0;
  }
  if (c.run >= r.runs.count) return false;
  const ReplayInputRun& run = r.runs.items[c.run];
  frame = ReplayFrame{run.port1, run.port2, run.flags};
  c.used++;
  return true;
}

u64 replay_memory_bytes(const ReplayRecording& r) {
  return u64{r.frames.capacity} * sizeof(ReplayFrame) + u64{r.ram_writes.capacity} * sizeof(ReplayRamWrite) +
         u64{r.hashes.capacity} * sizeof(ReplayHashCheck) + u64{r.runs.capacity} * sizeof(ReplayInputRun);
}

bool replay_append(ReplayArray<ReplayFrame>& a, const ReplayFrame& item) { return append(a, item); }
bool replay_append(ReplayArray<ReplayRamWrite>& a, const ReplayRamWrite& item) { return append(a, item); }
bool replay_append(ReplayArray<ReplayHashCheck>& a, const ReplayHashCheck& item) { return append(a, item); }

const char* replay_write_file(const ReplayRecording& r, const ReplayGameSummary& s, u32 end_frame,
                              bool ended) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return nullptr;
  char date[20];
  if (std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local) == 0) return nullptr;
  platform_mkdir(folder.c_str(), 0777);
  const std::string temp_name =
      folder + ".writing." + std::to_string(getpid()) + "." + std::to_string(temp_counter++) + ".tmp";
  const char* temp = temp_name.c_str();
  // A write that fails (a full disk, a file size limit) is told as every
  // file's is, under the folder's name: the replay is not saved.
  const bool named = write_temp(temp, r, s, end_frame, ended, date) && give_free_name(folder, temp, now);
  if (!named) {
    const int why = errno != 0 ? errno : EIO;
    std::string where(folder);
    if (!where.empty() && where.back() == '/') where.pop_back();
    filewriter_note_failure(where.c_str(), std::strerror(why));
  }
  platform_unlink(temp);
  return named ? written_name : nullptr;
}

namespace {

// A name of the form a save claims: "<date>_<time>.kvreplay".
bool claimed_name_form(const char* name) {
  static constexpr char form[] = "0000-00-00_000000.kvreplay";
  if (std::strlen(name) != sizeof form - 1) return false;
  for (std::size_t i = 0; i < sizeof form - 1; i++) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (form[i] == '0' ? !digit : name[i] != form[i]) return false;
  }
  return true;
}

// The claim that the save of a file last written at written_at made, when a
// stop kept the save from filling it: of the scan's claims (empty regular
// files of this user at a name of that form), one made from a moment before
// (a file system's clock steps) to five minutes after it; the nearest. The
// scan's end when there is none.
std::vector<ReplayFolderScan::Claim>::iterator find_claim(ReplayFolderScan& scan, std::time_t written_at) {
  auto best = scan.claims.end();
  std::time_t best_distance = 0;
  for (auto c = scan.claims.begin(); c != scan.claims.end(); ++c) {
    const std::time_t after = c->made_at - written_at;
    if (after < -2 || after > 300) continue;
    const std::time_t distance = after < 0 ? -after : after;
    if (best == scan.claims.end() || distance < best_distance || (distance == best_distance && c->name < best->name)) {
      best = c;
      best_distance = distance;
    }
  }
  return best;
}

bool has_extension(const char* name, const char* extension) {
  const std::size_t n = std::strlen(name), e = std::strlen(extension);
  return n > e && std::strcmp(name + n - e, extension) == 0;
}

}  // namespace

ReplayFolderScan replay_scan_folder(const std::string& in) {
  ReplayFolderScan scan;
  scan.in = in;
  DIR* d = platform_opendir(in.c_str());
  if (d == nullptr) return scan;
  while (const dirent* e = readdir(d)) {
    if (!has_extension(e->d_name, ".kvreplay")) continue;
    scan.taken.insert(e->d_name);
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    scan.replays.emplace(static_cast<u64>(st.st_dev), static_cast<u64>(st.st_ino));
    if (claimed_name_form(e->d_name) && st.st_size == 0 && st.st_uid == geteuid())
      scan.claims.push_back({e->d_name, st.st_mtime});
  }
  closedir(d);
  return scan;
}

LeftSave replay_finish_left_save(ReplayFolderScan& scan, const std::string& temp_name, std::string& name) {
  const std::string& in = scan.in;
  const std::string temp = in + temp_name;
  struct stat st;
  if (platform_lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return LeftSave::cut_short;
  // Linked to its name already: the stop came before the temporary's removal.
  // Only a file that the folder holds as a replay is one; a link of it made
  // elsewhere leaves it a leftover to name.
  const std::pair<u64, u64> file{static_cast<u64>(st.st_dev), static_cast<u64>(st.st_ino)};
  if (st.st_nlink > 1 && scan.replays.count(file) != 0) return LeftSave::named_already;
  std::FILE* f = platform_fopen_regular(temp.c_str(), "rb");
  if (f == nullptr) return LeftSave::not_named;
  ReplayListEntry entry{};
  const bool whole = replay_check_file(f, &entry) == nullptr;
  std::fclose(f);
  if (!whole) return LeftSave::cut_short;
  const auto claim = find_claim(scan, st.st_mtime);
  if (claim != scan.claims.end()) {
    // Filled or not (another program's bytes in it), a claim is tried once.
    const std::string claimed = claim->name;
    scan.claims.erase(claim);
    if (platform_fill_claim(temp.c_str(), (in + claimed).c_str())) {
      name = claimed;
      scan.replays.insert(file);
      return LeftSave::finished;
    }
  }
  // No claim (the stop came before it): the name of the second it was written.
  if (!give_free_name(in, temp.c_str(), st.st_mtime, &scan)) return LeftSave::not_named;
  name = written_name;
  scan.replays.insert(file);
  platform_unlink(temp.c_str());  // its second name, where it was linked
  return LeftSave::finished;
}

LeftSave replay_finish_left_save(const std::string& in, const std::string& temp_name, std::string& name) {
  ReplayFolderScan scan = replay_scan_folder(in);
  return replay_finish_left_save(scan, temp_name, name);
}

namespace {

// Null when the header is one this program plays, else why not.
ErrorText read_header(std::FILE* file, ReplayListEntry* entry, u32* start_frame, u8* header,
                      u32* end_frame) {
  constexpr ErrorText cut_short = "it ends before its header does";
  u8 h[80] = {};
  if (std::fread(h, 1, 10, file) != 10) return cut_short;
  if (std::memcmp(h, magic, 8) != 0) return "it is not a Korvalis replay file";
  const u16 version = static_cast<u16>(h[8] | h[9] << 8);
  if (version < 1 || version > format_version) return "its format is not one this version of the program reads";
  const u32 length = header_length[version];
  if (std::fread(h + 10, 1, length - 10, file) != length - 10) return cut_short;
  if (std::memcmp(h + 10, game_name, 8) != 0) return "it is a replay of another game";

  std::memset(header, 0, replay_header_bytes);
  std::memcpy(header, h + 70, length - 70);
  header[replay_header_training] = header[replay_header_training] != 0;
  header[replay_header_slowdown] = header[replay_header_slowdown] != 0;
  header[replay_header_frame_phase] = header[replay_header_frame_phase] != 0;
  if (header[replay_header_game_version] >= 2) return "it names a version of the game that there is not";

  *entry = ReplayListEntry{};
  std::memcpy(entry->date, h + 34, 19);
  entry->score = le32(h + 54);
  entry->area = h[58];
  entry->ship = h[59];
  entry->difficulty = h[60];
  entry->ended = h[61] != 0;
  entry->cleared = h[61] == 2;
  *end_frame = le32(h + 62);
  *start_frame = le32(h + 66);
  entry->length = *end_frame > *start_frame ? *end_frame - *start_frame : 0;
  entry->training = header[replay_header_training] != 0;
  entry->game_version = header[replay_header_game_version];
  if (entry->training) {
    const TrainingRequest request = replay_decode_training_descriptor(header + replay_header_descriptor);
    training_place_text(request, entry->place, sizeof entry->place);
  }
  return nullptr;
}

}  // namespace

bool replay_read_header(std::FILE* file, ReplayListEntry* entry, u32* start_frame,
                        u8 header[replay_header_bytes], ErrorText* why) {
  u32 end_frame = 0;
  const ErrorText refused = read_header(file, entry, start_frame, header, &end_frame);
  if (why != nullptr) *why = refused;
  return refused == nullptr;
}

namespace {

constexpr ErrorText body_cut_short = "it is cut short: it ends before the input its header promises";
constexpr ErrorText body_damaged = "it is damaged";

// The body after the header: the EEPROM image and the three lists, bounded by
// the header's end frame and the bytes the file has. The input stays as its
// runs: what is kept grows with the file, whatever number of frames it declares.
// Without a recording to load into, the body is only checked, by the same rules
// (the replay list shows only what WATCH can play).
ErrorText read_body(Reader& in, ReplayRecording* r, u32 end_frame) {
  u16 eeprom[64];
  for (u16& word : r != nullptr ? r->eeprom : eeprom) word = in.u16v();
  auto room = [&](auto& array, u32 n) { return r == nullptr ? n <= replay_max_frames : reserve(array, n, true); };
  ReplayRecording scratch{};
  ReplayRecording& into = r != nullptr ? *r : scratch;

  u32 n = 0;
  if (!in.count(n, ram_write_least_bytes)) return body_cut_short;
  if (!room(into.ram_writes, n)) return body_damaged;
  for (u32 i = 0; i < n; i++) {
    ReplayRamWrite m{};
    m.frame = in.u32v();
    m.address = in.u32v();
    m.length = in.u16v();
    if (m.length > replay_ram_write_max) return body_damaged;
    if (!in.bytes(m.bytes, m.length)) return body_cut_short;
    if (r != nullptr) r->ram_writes.items[r->ram_writes.count++] = m;
  }
  if (!in.count(n, hash_check_bytes)) return body_cut_short;
  if (!room(into.hashes, n)) return body_damaged;
  for (u32 i = 0; i < n; i++) {
    const u32 frame = in.u32v();
    const u64 hash = in.u64v();
    if (r != nullptr) r->hashes.items[r->hashes.count++] = ReplayHashCheck{frame, hash};
  }
  if (!in.count(n, input_run_bytes)) return body_cut_short;
  if (!room(into.runs, n)) return body_damaged;
  u64 run_frames = 0;
  for (u32 i = 0; i < n; i++) {
    const u32 frames = in.u32v();
    const u16 port1 = in.u16v();
    const u16 port2 = in.u16v();
    const u8 flags = in.u8v();
    if (!in.ok) return body_cut_short;
    run_frames += frames;
    if (run_frames > end_frame) return body_damaged;
    if (frames == 0 || r == nullptr) continue;
    r->runs.items[r->runs.count++] = ReplayInputRun{frames, port1, port2, flags};
    r->run_frames = static_cast<u32>(run_frames);
  }
  return in.ok ? nullptr : body_cut_short;
}

u64 file_size(std::FILE* f) {
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<u64>(st.st_size);
}

std::FILE* open_in_folder(const char* name) {
  return platform_fopen_regular((folder + name).c_str(), "rb");
}

// A whole file from its start: the header, then the body loaded into r (when
// given) or only checked. Null when it plays; else why not, with refused
// telling a header this program does not play from a body it cannot.
ErrorText read_whole(std::FILE* f, ReplayRecording* r, ReplayListEntry* entry, u32* start_frame, u8* header,
                     bool* refused) {
  u32 end_frame = 0;
  *refused = true;
  if (ErrorText why = read_header(f, entry, start_frame, header, &end_frame)) return why;
  *refused = false;
  if (end_frame > replay_max_frames) return replay_too_long;
  const long body = std::ftell(f);
  const u64 size = file_size(f);
  if (body < 0 || static_cast<u64>(body) > size) return body_cut_short;
  Reader* in = new (std::nothrow) Reader{f, size - static_cast<u64>(body)};
  if (in == nullptr) return body_damaged;
  const ErrorText why = read_body(*in, r, end_frame);
  delete in;
  return why;
}

}  // namespace

ErrorText replay_check_file(std::FILE* file, ReplayListEntry* entry) {
  u32 start = 0;
  u8 header[replay_header_bytes];
  bool refused = false;
  return read_whole(file, nullptr, entry, &start, header, &refused);
}

ErrorText replay_read_file(const char* name, u32* start_frame) {
  std::FILE* f = open_in_folder(name);
  if (f == nullptr) return "it could not be opened";
  replay_drop(replay_playback);
  ReplayListEntry entry;
  bool refused = false;
  ErrorText why = read_whole(f, &replay_playback, &entry, start_frame, replay_playback.header, &refused);
  std::fclose(f);
  if (why == nullptr) return nullptr;
  replay_drop(replay_playback);
  if (refused) return "it is not a Korvalis replay of this version";
  return why == replay_too_long ? replay_too_long : body_damaged;
}

int replay_file_version(const char* name) {
  std::FILE* f = open_in_folder(name);
  if (f == nullptr) return -1;
  ReplayListEntry entry;
  u32 start = 0;
  u8 header[replay_header_bytes];
  const bool ok = replay_read_header(f, &entry, &start, header);
  std::fclose(f);
  return ok ? header[replay_header_game_version] : -1;
}

TrainingRequest replay_decode_training_descriptor(const u8* d) {
  TrainingRequest r{};
  r.area = d[0] % 10;
  if (d[1] < 100) {
    r.place = d[1] & 3;
    r.progress = 0;
  } else {
    r.place = 4;
    r.progress = static_cast<u8>(d[1] - 100);
  }
  r.ship = d[2] % 3;
  r.power = d[3] % 6;
  r.max_bombs = d[4] != 0;
  r.difficulty = d[5] & 3;
  return r;
}

void replay_encode_training_descriptor(const TrainingRequest& r, u8* d) {
  d[0] = r.area;
  d[1] = r.place == 4 ? static_cast<u8>(100 + training_held_progress(r.progress)) : r.place;
  d[2] = r.ship;
  d[3] = r.power;
  d[4] = r.max_bombs != 0;
  d[5] = r.difficulty;
}
