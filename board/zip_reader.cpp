// Zip reader. Every offset and size comes from the file, so each "fits" test
// is made in 64-bit arithmetic against what remains, and no sum can wrap.
#include "board/zip_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "board/crc32.h"
#include "board/inflate.h"

namespace {

constexpr u32 end_record_signature = 0x06054B50;
constexpr u32 central_signature = 0x02014B50;
constexpr u32 local_signature = 0x04034B50;
constexpr u64 end_record_bytes = 22;
constexpr u64 central_bytes = 46;
constexpr u64 local_bytes = 30;
// The end record plus the longest comment, and one byte more.
constexpr u64 end_record_reach = 65558;

u16 le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
u32 le32(const u8* p) { return p[0] | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24; }

u8 lower(u8 c) { return c >= 'A' && c <= 'Z' ? static_cast<u8>(c + 32) : c; }

// Sets name_seen for every wanted file whose name equals the entry name's last
// component, compared case-blind.
void note_name(const u8* name, u64 length, RomSetFiles* files) {
  u64 start = 0;
  for (u64 i = 0; i < length; i++)
    if (name[i] == '/' || name[i] == '\\') start = i + 1;
  const u8* last = name + start;
  u64 last_length = length - start;
  for (u32 f = 0; f < files->count; f++) {
    if (!files->wanted[f]) continue;
    const char* wanted = files->set->files[f].name;
    if (std::strlen(wanted) != last_length) continue;
    bool same = true;
    for (u64 i = 0; i < last_length && same; i++) same = lower(last[i]) == static_cast<u8>(wanted[i]);
    if (same) files->name_seen[f] = true;
  }
}

// Decodes one entry into a new buffer of size bytes; nullptr when it cannot be
// decoded or its CRC-32 is not the one wanted.
u8* decode_entry(const u8* data, u64 size, u32 local_offset, u16 method, u32 crc, u64 compressed,
                 u64 uncompressed) {
  if (local_offset > size || size - local_offset < local_bytes) return nullptr;
  const u8* local = data + local_offset;
  if (le32(local) != local_signature) return nullptr;
  u64 start = u64{local_offset} + local_bytes + le16(local + 26) + le16(local + 28);
  if (start > size || compressed > size - start) return nullptr;
  const u8* packed = data + start;
  u8* out = static_cast<u8*>(std::malloc(uncompressed != 0 ? uncompressed : 1));
  if (out == nullptr) return nullptr;
  bool ok = false;
  if (method == 0) {
    if (compressed == uncompressed) {
      if (uncompressed != 0) std::memcpy(out, packed, uncompressed);
      ok = true;
    }
  } else if (method == 8) {
    ok = inflate_raw(packed, compressed, out, uncompressed);
  }
  if (ok) ok = crc32_update(0, out, uncompressed) == crc;
  if (!ok) {
    std::free(out);
    return nullptr;
  }
  return out;
}

}  // namespace

i64 zip_find_end_record(const u8* data, u64 size) {
  if (size < end_record_bytes) return -1;
  u64 p = size - end_record_bytes;
  for (;;) {
    if (le32(data + p) == end_record_signature) return static_cast<i64>(p);
    if (p == 0 || size - (p - 1) > end_record_reach) return -1;
    p--;
  }
}

bool zip_fill_set_files(const u8* data, u64 size, RomSetFiles* files) {
  i64 end = zip_find_end_record(data, size);
  if (end < 0) return false;
  const u8* record = data + end;
  u32 entries = le16(record + 10);
  u64 pos = le32(record + 16);
  for (u32 e = 0; e < entries; e++) {
    if (pos > size || size - pos < central_bytes) return false;
    const u8* entry = data + pos;
    if (le32(entry) != central_signature) return false;
    u16 method = le16(entry + 10);
    u32 crc = le32(entry + 16);
    u32 compressed = le32(entry + 20);
    u32 uncompressed = le32(entry + 24);
    u64 name_length = le16(entry + 28);
    u64 entry_length = central_bytes + name_length + le16(entry + 30) + le16(entry + 32);
    bool runs_past = entry_length > size - pos;
    u32 local_offset = le32(entry + 42);
    if (central_bytes + name_length <= size - pos) note_name(entry + central_bytes, name_length, files);
    for (u32 f = 0; f < files->count; f++) {
      const RomFile& want = files->set->files[f];
      if (!files->wanted[f] || files->buffers[f] != nullptr || want.crc32 != crc ||
          want.size != uncompressed)
        continue;
      // A failed decode leaves the buffer empty, so a later entry can fill it.
      files->buffers[f] = decode_entry(data, size, local_offset, method, crc, compressed, uncompressed);
      break;
    }
    if (runs_past) return false;
    pos += entry_length;
  }
  return true;
}

bool zip_is_damaged(const u8* data, u64 size) {
  return (size >= 4 && le32(data) == local_signature) || zip_find_end_record(data, size) >= 0;
}

ZipFile zip_read_set_files(const char* zip_path, RomSetFiles* files) {
  u64 size = 0;
  u8* data = romset_read_whole_file(zip_path, &size);
  if (data == nullptr) return romset_note_unreadable(zip_path, errno) ? ZipFile::unreadable : ZipFile::missing;
  ZipFile result = ZipFile::read;
  if (!zip_fill_set_files(data, size, files)) result = zip_is_damaged(data, size) ? ZipFile::damaged : ZipFile::not_zip;
  std::free(data);
  return result;
}
