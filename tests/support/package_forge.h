// Release packages for the updater's tests and benchmarks: tar archives with
// headers written field by field, gzip by zlib.
#pragma once
#include <string>
#include <vector>

#include "support/rom_forge.h"

namespace forge {

struct TarEntry {
  std::string name;     // the header's name field (+0, up to 100 bytes)
  Bytes data;
  char type = '0';      // '0' file, '5' folder, 'L' GNU long name, 'x' pax, ...
  u32 mode = 0644;
  std::string prefix;   // the ustar prefix field (+345)
  // An old GNU header: "ustar  " at +257 and these bytes at +345 (times there).
  bool old_gnu = false;
  std::string at_345;
};

// One 512-byte header and the data padded to 512 bytes.
Bytes tar_member(const TarEntry& e);
// The members and the two zero blocks that end an archive.
Bytes build_tar(const std::vector<TarEntry>& entries);
// The GNU long-name entry and the file under that name.
std::vector<TarEntry> tar_long_name(const std::string& name, const Bytes& data);
// A pax header giving the path, and the file whose own name field says other.
std::vector<TarEntry> tar_pax_path(const std::string& path, const Bytes& data);
// The optional fields of a gzip header, as zlib writes them: the extra field
// (FEXTRA, its bytes after the length word), the name (FNAME), the comment
// (FCOMMENT) and the header's CRC-16 (FHCRC).
struct GzipHeader {
  Bytes extra;
  std::string name;
  std::string comment;
  bool header_crc = false;
};
// One gzip member (header, raw DEFLATE, CRC-32 and size) by zlib.
Bytes gzip(const Bytes& data, int level = 6, const GzipHeader* header = nullptr);
Bytes bytes_of(const std::string& text);

}  // namespace forge
