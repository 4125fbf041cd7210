/*
 * Builds tar archives in memory and compresses data with zlib. tar_member turns one entry into a
 * header block and padded data, and build_tar joins such members in the order given. The long-name
 * and pax helpers return two entries that must stay adjacent, because the first carries the name
 * of the second.
 */
#include "support/package_forge.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace forge {

namespace {

// Writes width - 1 octal digits with leading zeros and a closing NUL: 0644 in width 8 becomes
// 0000644. The value must fit those digits, as the copy would drop its last ones.
void put_octal(Bytes& h, std::size_t at, std::size_t width, unsigned long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1), value);
  std::memcpy(h.data() + at, text, width - 1);
  h[at + width - 1] = 0;
}

// Longer text is cut at the width and then has no closing NUL; shorter text keeps the header's
// zero fill behind it.
void put_text(Bytes& h, std::size_t at, const std::string& text, std::size_t width) {
  std::memcpy(h.data() + at, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace

Bytes tar_member(const TarEntry& e) {
  Bytes h(512, 0);
  put_text(h, 0, e.name, 100);
  put_octal(h, 100, 8, e.mode);
  put_octal(h, 108, 8, 1000);
  put_octal(h, 116, 8, 1000);
  put_octal(h, 124, 12, e.data.size());
  put_octal(h, 136, 12, 1700000000);
  h[156] = static_cast<u8>(e.type);
  if (e.old_gnu) {
    put_text(h, 257, std::string("ustar  \0", 8), 8);
    put_text(h, 345, e.at_345, 155);
  } else {
    // The literal is split because "\000" would be read as a single octal escape, losing the
    // version digits.
    put_text(h, 257, std::string("ustar\0" "00", 8), 8);
    put_text(h, 345, e.prefix, 155);
  }
  put_text(h, 265, "user", 32);
  put_text(h, 297, "group", 32);
  // The checksum counts its own field as blanks.
  std::memset(h.data() + 148, ' ', 8);
  unsigned sum = 0;
  for (u8 b : h) sum += b;
  // Six digits and a NUL, then a blank; 512 bytes of 255 sum to octal 377000, so six digits are
  // enough.
  put_octal(h, 148, 7, sum);
  h[155] = ' ';
  h.insert(h.end(), e.data.begin(), e.data.end());
  // Rounds up to whole blocks: one data byte gives 1024 bytes in all, no data leaves the header's
  // 512.
  h.resize((h.size() + 511) / 512 * 512, 0);
  return h;
}

Bytes build_tar(const std::vector<TarEntry>& entries) {
  Bytes tar;
  for (const TarEntry& e : entries) {
    const Bytes m = tar_member(e);
    tar.insert(tar.end(), m.begin(), m.end());
  }
  tar.resize(tar.size() + 1024, 0);
  return tar;
}

std::vector<TarEntry> tar_long_name(const std::string& name, const Bytes& data) {
  Bytes long_name = bytes_of(name);
  long_name.push_back(0);
  return {TarEntry{"././@LongLink", long_name, 'L'}, TarEntry{name.substr(0, 100), data}};
}

std::vector<TarEntry> tar_pax_path(const std::string& path, const Bytes& data) {
  // "<length> path=<path>\n", the length counting its own digits.
  const std::string rest = " path=" + path + "\n";
  // Counts up until the length agrees with its own digits: for the path a/b the rest is 10 bytes,
  // 11 fails and 12 holds, giving "12 path=a/b".
  std::size_t length = rest.size() + 1;
  while (std::to_string(length).size() + rest.size() != length) length++;
  // The mtime record comes first, so a reader has to step over it by its length to reach the path.
  const std::string record = "20 mtime=1700000000\n" + std::to_string(length) + rest;
  return {TarEntry{"PaxHeaders/x", bytes_of(record), 'x'}, TarEntry{"not-this-name", data}};
}

Bytes gzip(const Bytes& data, int level, const GzipHeader* header) {
  z_stream z{};
  // 16 + 15: a gzip wrapper around a 32 KiB window.
  if (deflateInit2(&z, level, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // zlib keeps the header's pointers until the header is written.
  Bytes extra, name, comment;
  gz_header h{};
  if (header != nullptr) {
    extra = header->extra;
    name = bytes_of(header->name);
    name.push_back(0);
    comment = bytes_of(header->comment);
    comment.push_back(0);
    h.os = 3;  // Unix
    if (!header->extra.empty()) {
      h.extra = extra.data();
      h.extra_len = static_cast<uInt>(extra.size());
    }
    // An empty name or comment leaves its pointer null, which makes zlib omit the field.
    if (!header->name.empty()) h.name = name.data();
    if (!header->comment.empty()) h.comment = comment.data();
    h.hcrc = header->header_crc ? 1 : 0;
    if (deflateSetHeader(&z, &h) != Z_OK) {
      deflateEnd(&z);
      return {};
    }
  }
  // A single deflate call must take everything, so the optional header fields are added to zlib's
  // bound.
  Bytes out(deflateBound(&z, data.size()) + 32 + extra.size() + name.size() + comment.size());
  z.next_in = const_cast<u8*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Z_STREAM_END means that all input and the trailer were written; any other result gives empty
  // bytes.
  return result == Z_STREAM_END ? out : Bytes{};
}

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace forge
