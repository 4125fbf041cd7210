// Extracted data file. Header (little-endian): 16-byte magic, format version,
// set index, payload size, payload CRC-32; then regions 0 to 8, region 8 as
// the default EEPROM image's 64 big-endian words.
#include "board/data_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/crc32.h"
#include "board/m68k.h"
#include "board/romset.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

std::string error_text;

ErrorText fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
ErrorText fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  error_text = platform_vformat(format, args);
  va_end(args);
  return error_text.c_str();
}

const RomSetDescription* description() {
  return board_description != nullptr ? board_description->romset : nullptr;
}

u64 payload_size(const RomSetDescription* d) {
  u64 n = 0;
  for (u32 r = 0; r < romset_region_count; r++) n += d->region_sizes[r];
  return n;
}

void magic_bytes(const RomSetDescription* d, u8 out[16]) {
  std::memset(out, 0, 16);
  const char* m = d->data_file_magic != nullptr ? d->data_file_magic : "";
  std::memcpy(out, m, std::min<size_t>(std::strlen(m), 15));
}

void put32(u8* p, u32 v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<u8>(v >> (8 * i));
}
u32 get32(const u8* p) { return p[0] | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24; }

}  // namespace

namespace {

// The whole file, checked (its bytes in bytes); null when it would be taken,
// else the error text, with what was found in is. The file is reached as every
// file of the data folder is, through the folder held open, so that a path
// past the system's limit, or a folder moved while the program runs, still
// reaches it.
ErrorText read_checked(const char* path, i32 set_index, std::string& bytes, DataFileIs& is) {
  bytes.clear();
  is = DataFileIs::missing;
  const RomSetDescription* d = description();
  if (d == nullptr || set_index < 0 || static_cast<u32>(set_index) >= d->set_count)
    return fail("no such version of the game");
  const u64 payload = payload_size(d);
  const u64 whole = data_file_header_bytes + payload;
  // One byte past the size it must have tells a longer file without reading it all.
  const FileFound found = platform_read_own_file(path, whole + 1, bytes);
  // What is no regular file, or a file there that cannot be read (another
  // user's, mode 000, an I/O error), is said once by its name with why, and
  // left alone for the run: it is never said to be missing.
  if (found == FileFound::not_taken || !platform_line_told(path).empty()) {
    bytes.clear();
    is = DataFileIs::left_alone;
    return fail("the data file is left alone");
  }
  if (found == FileFound::nothing || bytes.empty()) return fail("no %s", platform_printable(path).c_str());
  const u8* data = reinterpret_cast<const u8*>(bytes.data());
  u8 magic[16];
  magic_bytes(d, magic);
  const bool good = bytes.size() == whole && std::memcmp(data, magic, 16) == 0 &&
                    get32(data + 16) == data_file_format_version &&
                    get32(data + 20) == static_cast<u32>(set_index) && get32(data + 24) == payload &&
                    get32(data + 28) == crc32_update(0, data + data_file_header_bytes, payload);
  if (!good) {
    bytes.clear();
    is = DataFileIs::damaged;
    return fail("%s is damaged, or from another version", platform_printable(path).c_str());
  }
  is = DataFileIs::usable;
  return nullptr;
}

}  // namespace

DataFileIs romset_data_file_is(const char* path, i32 set_index) {
  std::string bytes;
  DataFileIs is;
  read_checked(path, set_index, bytes, is);
  return is;
}

bool romset_data_file_usable(const char* path, i32 set_index) {
  return romset_data_file_is(path, set_index) == DataFileIs::usable;
}

ErrorText romset_read_data_file(const char* path, i32 set_index, DataFileIs* found) {
  std::string bytes;
  DataFileIs is;
  ErrorText e = read_checked(path, set_index, bytes, is);
  if (found != nullptr) *found = is;
  if (e != nullptr) return e;
  const RomSetDescription* d = description();
  LoadedRomSet fresh{};
  fresh.set_index = set_index;
  const u8* p = reinterpret_cast<const u8*>(bytes.data()) + data_file_header_bytes;
  for (u32 r = 0; r < 8; r++) {
    u32 n = d->region_sizes[r];
    fresh.region_sizes[r] = n;
    if (n == 0) continue;
    fresh.regions[r] = static_cast<u8*>(std::malloc(n));
    if (fresh.regions[r] == nullptr) {
      romset_free_regions(&fresh);
      return fail("no memory for the data");
    }
    std::memcpy(fresh.regions[r], p, n);
    p += n;
  }
  for (u32 k = 0; k < 64 && 2 * k + 1 < d->region_sizes[8]; k++)
    fresh.default_eeprom[k] = static_cast<u16>(p[2 * k] << 8 | p[2 * k + 1]);
  romset_free_regions(&loaded_rom_set);
  loaded_rom_set = fresh;
  m68k_note_data_replaced();
  return nullptr;
}

ErrorText romset_write_data_file(const char* path) {
  const RomSetDescription* d = description();
  if (d == nullptr || loaded_rom_set.regions[0] == nullptr) return fail("no ROM set read");
  u64 payload = payload_size(d);
  u64 total = data_file_header_bytes + payload;
  u8* buffer = static_cast<u8*>(std::calloc(total, 1));
  if (buffer == nullptr) return fail("no memory for the data");
  magic_bytes(d, buffer);
  put32(buffer + 16, data_file_format_version);
  put32(buffer + 20, static_cast<u32>(loaded_rom_set.set_index));
  put32(buffer + 24, static_cast<u32>(payload));
  u8* p = buffer + data_file_header_bytes;
  for (u32 r = 0; r < 8; r++) {
    u32 n = d->region_sizes[r];
    // A region the loaded data lacks, or holds smaller, stays zero.
    if (loaded_rom_set.regions[r] != nullptr)
      std::memcpy(p, loaded_rom_set.regions[r], std::min(n, loaded_rom_set.region_sizes[r]));
    p += n;
  }
  for (u32 k = 0; k < 64 && 2 * k + 1 < d->region_sizes[8]; k++) {
    p[2 * k] = static_cast<u8>(loaded_rom_set.default_eeprom[k] >> 8);
    p[2 * k + 1] = static_cast<u8>(loaded_rom_set.default_eeprom[k]);
  }
  put32(buffer + 28, crc32_update(0, buffer + data_file_header_bytes, payload));

  // The whole file under the temporary name, on the disk, then renamed over
  // the old one in one step: removing it first would lose both copies if the
  // rename then failed.
  // A name said as not taken in this run (no regular file, or a file that
  // cannot be read) is never written over.
  if (!platform_line_told(path).empty()) {
    std::free(buffer);
    return "";
  }
  ReplaceStep failed_at = ReplaceStep::none;
  const bool written = platform_replace_file(path, buffer, total, &failed_at);
  // The reason is the failed step's own (a full disk, a file size limit, a
  // folder that cannot be written).
  const int why = errno;
  std::free(buffer);
  if (written) return nullptr;
  if (failed_at == ReplaceStep::left_alone) return "";
  return fail("cannot write %s (%s)", platform_printable(path).c_str(), std::strerror(why));
}
