#include "support/rom_forge.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "board/m68k.h"

namespace forge {

namespace {

// The reflected CRC-32 polynomial that zlib's crc32 uses; set_crc has to undo that same function.
constexpr u32 polynomial = 0xEDB88320u;

// Little-endian, as zip fields are. Bits above the low 16 are dropped without notice, which put32
// relies on for its upper half.
void put16(Bytes& b, u32 v) {
  b.push_back(static_cast<u8>(v));
  b.push_back(static_cast<u8>(v >> 8));
}
void put32(Bytes& b, u32 v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void put64(Bytes& b, u64 v) {
  put32(b, static_cast<u32>(v));
  put32(b, static_cast<u32>(v >> 32));
}
void put_text(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// zlib takes a 32-bit length, so longer data goes through in steps of 1 GiB.
u32 zcrc(const u8* p, u64 n) {
  uLong c = crc32(0L, Z_NULL, 0);
  while (n > 0) {
    uInt step = n > 0x40000000u ? 0x40000000u : static_cast<uInt>(n);
    c = crc32(c, p, step);
    p += step;
    n -= step;
  }
  return static_cast<u32>(c);
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

}  // namespace

// Overwrites the last four bytes so that the CRC-32 of the whole comes to wanted; the bytes before
// them stay. There must be at least four bytes.
void set_crc(Bytes& bytes, u32 wanted) {
  size_t n = bytes.size();
  // The register after everything but the last four bytes (before the final complement).
  u32 reg = ~zcrc(bytes.data(), n - 4);
  // Run the 32 shifts of four bytes backwards from the register that gives wanted.
  u32 x = ~wanted;
  // A forward step shifts right and XORs the polynomial in when a 1 falls out. The polynomial's
  // top bit is set, so a set top bit here shows that this happened: 0x80000000 goes back to
  // 0xDB710641, whose forward step gives 0x80000000 again.
  for (int i = 0; i < 32; i++) x = (x & 0x80000000u) ? ((x ^ polynomial) << 1) | 1u : x << 1;
  // Four bytes fed low byte first act as one word XORed into the register before 32 shifts, so the
  // word needed is the difference of the two registers.
  u32 w = x ^ reg;
  for (int i = 0; i < 4; i++) bytes[n - 4 + i] = static_cast<u8>(w >> (8 * i));
}

// The same size, CRC and seed give the same bytes on every run. A chip under four bytes has no
// room for the CRC and keeps its pattern.
Bytes make_chip(u32 size, u32 crc, u32 seed) {
  Bytes b(size);
  u32 s = seed * 2654435761u + 0x9E3779B9u;
  // A xorshift state of 0 would stay 0 for good.
  if (s == 0) s = 1;
  u32 r = 0;
  for (u32 i = 0; i < size; i++) {
    // One 32-bit random word lasts eight bytes at four bits each.
    if ((i & 7) == 0) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      r = s;
    }
    // Four random bits a byte over a slow ramp: compressible, yet not trivial.
    b[i] = static_cast<u8>(((i >> 6) * 37 + seed * 11) ^ (r & 0x0F));
    r >>= 4;
  }
  if (size >= 4) set_crc(b, crc);
  return b;
}

// Window bits of -15 give a bare deflate stream without zlib's header and trailer, as zip method 8
// stores it.
Bytes deflate_raw(const Bytes& data, int level, int strategy) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy) != Z_OK) std::abort();
  // The bound leaves room for the whole result, so a single Z_FINISH call must reach the end of
  // the stream.
  Bytes out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Local headers and data go to zip while the directory grows in central, which is appended after
// the last entry. Forced CRCs and sizes go into the headers as given, so an archive can contradict
// its own data.
Bytes build_zip(const std::vector<ZipEntry>& entries, const ZipOptions& options) {
  Bytes zip, central;
  const bool stream = options.style == ZipStyle::infozip_stream;
  const bool descriptor = options.style != ZipStyle::plain;
  for (const ZipEntry& e : entries) {
    // Raw data is taken as already packed: its CRC is written as 0 and its uncompressed size as
    // the packed size unless they are forced.
    Bytes packed = e.raw ? e.data : e.method == 8 ? deflate_raw(e.data, e.level, e.strategy) : e.data;
    u32 true_crc = e.raw ? 0 : zcrc(e.data.data(), e.data.size());
    u32 crc = e.force_crc ? e.crc : true_crc;
    u32 csize = e.force_compressed ? e.compressed : static_cast<u32>(packed.size());
    u32 usize = e.force_uncompressed ? e.uncompressed : static_cast<u32>(e.data.size());
    // Flag bit 3 says that the CRC and sizes follow the data in a descriptor.
    u16 flags = descriptor ? 8 : 0;
    // Taken before the local header is added, since the directory entry must point at that
    // header's start.
    u32 local_offset = static_cast<u32>(zip.size());
    Bytes extra;
    if (stream) {  // Zip64 extra with sizes still unknown
      put16(extra, 1);
      put16(extra, 16);
      put64(extra, 0);
      put64(extra, 0);
    }
    put32(zip, 0x04034B50);
    put16(zip, stream ? 45 : 20);
    put16(zip, flags);
    put16(zip, e.method);
    put16(zip, 0x1CC4);  // time
    put16(zip, 0x5D8F);  // date
    put32(zip, descriptor ? 0 : crc);
    // All ones sends a reader to the Zip64 extra field for the size.
    put32(zip, stream ? 0xFFFFFFFFu : descriptor ? 0 : csize);
    put32(zip, stream ? 0xFFFFFFFFu : descriptor ? 0 : usize);
    put16(zip, static_cast<u32>(e.name.size()));
    put16(zip, static_cast<u32>(extra.size()));
    put_text(zip, e.name);
    zip.insert(zip.end(), extra.begin(), extra.end());
    zip.insert(zip.end(), packed.begin(), packed.end());
    if (descriptor) {
      put32(zip, 0x08074B50);
      put32(zip, crc);
      // The descriptor's sizes are eight bytes wide for an entry with a Zip64 extra, else four.
      if (stream) {
        put64(zip, csize);
        put64(zip, usize);
      } else {
        put32(zip, csize);
        put32(zip, usize);
      }
    }
    put32(central, 0x02014B50);
    put16(central, e.made_by != 0 ? e.made_by : stream ? 0x031E : 0x0314);  // made by: Unix
    put16(central, stream ? 45 : 20);
    put16(central, flags);
    put16(central, e.method);
    put16(central, 0x1CC4);
    put16(central, 0x5D8F);
    // The directory carries the CRC and sizes even where the local header left them open.
    put32(central, crc);
    put32(central, csize);
    put32(central, usize);
    put16(central, static_cast<u32>(e.name.size()));
    put16(central, 0);
    put16(central, static_cast<u32>(e.comment.size()));
    put16(central, 0);           // disk
    put16(central, 0);           // internal attributes
    put32(central, e.attributes);
    put32(central, local_offset);
    put_text(central, e.name);
    put_text(central, e.comment);
  }
  u32 central_offset = static_cast<u32>(zip.size());
  zip.insert(zip.end(), central.begin(), central.end());
  u32 count = static_cast<u32>(entries.size());
  if (stream) {
    u64 zip64_end = zip.size();
    put32(zip, 0x06064B50);
    // The record's length after this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put64(zip, 44);
    put16(zip, 0x031E);
    put16(zip, 45);
    put32(zip, 0);
    put32(zip, 0);
    put64(zip, count);
    put64(zip, count);
    put64(zip, central.size());
    put64(zip, central_offset);
    put32(zip, 0x07064B50);
    put32(zip, 0);
    // The locator gives the offset of the Zip64 end record, noted before that record was written.
    put64(zip, zip64_end);
    put32(zip, 1);
  }
  put32(zip, 0x06054B50);
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, count);
  put16(zip, count);
  put32(zip, static_cast<u32>(central.size()));
  put32(zip, central_offset);
  put16(zip, static_cast<u32>(options.comment.size()));
  put_text(zip, options.comment);
  return zip;
}

bool write_file(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too. It
  // comes first in the test so that the file is closed after a short write as well.
  return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened reads as empty; file_exists tells the two apart.
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string read_text_file(const std::string& path) {
  const Bytes bytes = read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Sorted, because a directory is listed in no fixed order. A folder that cannot be opened gives an
// empty list.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Drops the capabilities that let root pass over file modes, then tries to read path. True only if
// that is refused with EACCES, so path must be a file whose mode forbids reading. Dropped from the
// permitted set too, they cannot be raised again.
bool lose_file_mode_override(const std::string& path) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) == 0) {
    const u32 override_bits = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;
    data[0].effective &= ~override_bits;
    data[0].permitted &= ~override_bits;
    data[0].inheritable &= ~override_bits;
    syscall(SYS_capset, &header, data);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const bool refused = fd < 0 && errno == EACCES;
  if (fd >= 0) ::close(fd);
  return refused;
}

const Bytes& synthetic_chip(i32 set, u32 file) {
  static std::array<std::array<Bytes, 9>, 2> chips;
  const RomFile& f = korvalis_romset_description.sets[set].files[file];
  // Chips the sets share are the same bytes in both.
  const RomFile& us = korvalis_romset_description.sets[0].files[file];
  i32 owner = f.crc32 == us.crc32 && f.size == us.size ? 0 : set;
  Bytes& b = chips[owner][file];
  // The owner is part of the seed, so file 0 of set 0 uses seed 1 and a differing file 0 of set 1
  // uses 101.
  if (b.empty()) b = make_chip(f.size, f.crc32, 100 * static_cast<u32>(owner) + file + 1);
  return b;
}

std::vector<ZipEntry> set_entries(i32 set, const SetOptions& options) {
  std::vector<ZipEntry> out;
  const RomSet& s = korvalis_romset_description.sets[set];
  const RomSet& us = korvalis_romset_description.sets[0];
  for (u32 f = 0; f < korvalis_romset_description.files_per_set; f++) {
    // A chip shared with set 0 is left out, so the zip of another set is complete only beside set
    // 0's.
    if (set != 0 && s.files[f].crc32 == us.files[f].crc32 && s.files[f].size == us.files[f].size) continue;
    ZipEntry e;
    std::string name = options.capitals ? upper(s.files[f].name) : s.files[f].name;
    e.name = options.folder_in_zip + name;
    e.data = synthetic_chip(set, f);
    e.level = options.level;
    out.push_back(std::move(e));
  }
  return out;
}

std::string write_set_zip(const std::string& folder, i32 set, const SetOptions& options) {
  // The zip of the default options is made once per process.
  static Bytes cached[2];
  // The cache is keyed by the set alone, so an option that changes the zip's bytes must be tested
  // here.
  bool plain = options.style == ZipStyle::plain && options.level == 1 && options.folder_in_zip.empty() &&
               !options.capitals && options.comment.empty();
  ZipOptions zo;
  zo.style = options.style;
  zo.comment = options.comment;
  std::string path = folder + "/" + korvalis_romset_description.sets[set].name + ".zip";
  if (plain) {
    if (cached[set].empty()) cached[set] = build_zip(set_entries(set, options), zo);
    if (!write_file(path, cached[set])) std::abort();
  } else if (!write_file(path, build_zip(set_entries(set, options), zo))) {
    std::abort();
  }
  return path;
}

// Writes the shared chips too, unlike set_entries, so the folder is complete by itself.
void write_set_loose(const std::string& folder, i32 set) {
  const RomSet& s = korvalis_romset_description.sets[set];
  for (u32 f = 0; f < korvalis_romset_description.files_per_set; f++)
    if (!write_file(folder + "/" + s.files[f].name, synthetic_chip(set, f))) std::abort();
}

std::string write_us_set(const std::string& folder) { return write_set_zip(folder, 0); }
std::string write_jp_set(const std::string& folder) { return write_set_zip(folder, 1); }

// Puts a program image into set 1 with both its byte sum at sum_at and the listed CRC-32 right.
// Each depends on the other, so the total of the last bytes to change is fixed first and a spare
// word is then searched that meets it. Returns the finished image in the caller's byte order.
Bytes write_jp_program_set(const std::string& folder, Bytes image, u32 sum_at) {
  const RomFile& prg = korvalis_romset_description.sets[1].files[0];
  // The sum must lie before the tail that is cleared and rewritten below.
  if (image.size() != prg.size || sum_at + 2 > 0x7FFF4) std::abort();
  const u32 n = prg.size;
  // The set stores each word's bytes the other way round; a sum and a chip
  // position's pair do not care which way.
  auto swap_pairs = [](Bytes& b) {
    for (size_t k = 0; k + 1 < b.size(); k += 2) std::swap(b[k], b[k + 1]);
  };
  // Six bytes change last (a spare word and the CRC-32's four); the sum is set
  // so that they need to come to 765, the likeliest total of six bytes.
  for (u32 k = 0x7FFF4; k < n; k++) image[k] = 0;
  // The sum leaves out its own two bytes.
  u16 others = 0;
  for (u32 k = 0; k < n; k++)
    if (k != sum_at && k != sum_at + 1) others = static_cast<u16>(others + image[k]);
  // Half of the largest total, 6 * 255 = 1530.
  const u32 wanted_six = 765;
  // Wraps at 16 bits: others of 65280 gives 66045 - 65536 = 509, stored as 0x01 0xFD.
  const u16 sum = static_cast<u16>(others + wanted_six);
  image[sum_at] = static_cast<u8>(sum >> 8);
  image[sum_at + 1] = static_cast<u8>(sum);

  Bytes chip = image;
  swap_pairs(chip);
  // The CRC is that of the stored chip, so the bytes are swapped before it is set.
  set_crc(chip, prg.crc32);
  u32 fix0 = 0;  // the last four bytes with the spare word 0
  for (int i = 0; i < 4; i++) fix0 |= u32{chip[n - 4 + i]} << (8 * i);
  const u8 zero_pair[2] = {0, 0};
  const u32 crc_of_zeros = zcrc(zero_pair, 2);
  // The CRC-32 is affine in the bytes: a spare word v at p changes the register
  // before the last four bytes by the CRC of v's two bytes (less that of two
  // zeros) moved on through the bytes up to them, and set_crc's four bytes by
  // just that. Each try costs a two-byte CRC and a shift.
  for (const u32 spare : {0x7FFF8u, 0x7FFF4u}) {
    // The bytes between the spare word and the last four: with n at 0x80000, 2 for the first place
    // and 6 for the second.
    const auto after = static_cast<z_off_t>(n - 4 - (spare + 2));
    for (u32 v = 0; v < 0x10000; v++) {
      const u8 pair[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
      // With 0 as the second CRC, crc32_combine does nothing but move the first one on through
      // that many bytes.
      const u32 change = static_cast<u32>(crc32_combine(zcrc(pair, 2) ^ crc_of_zeros, 0, after));
      const u32 fix = fix0 ^ change;
      const u32 six = pair[0] + pair[1] + (fix & 0xFF) + (fix >> 8 & 0xFF) + (fix >> 16 & 0xFF) + (fix >> 24);
      if (six != wanted_six) continue;
      chip[spare] = pair[0];
      chip[spare + 1] = pair[1];
      for (int i = 0; i < 4; i++) chip[n - 4 + i] = static_cast<u8>(fix >> (8 * i));
      if (zcrc(chip.data(), n) != prg.crc32) std::abort();
      std::vector<ZipEntry> entries = set_entries(1);
      for (ZipEntry& e : entries)
        if (e.name == prg.name) e.data = chip;
      // Set 1's zip lacks the shared chips, so set 0 has to be in the folder too.
      write_us_set(folder);
      if (!write_file(folder + "/" + korvalis_romset_description.sets[1].name + ".zip", build_zip(entries)))
        std::abort();
      swap_pairs(chip);
      return chip;
    }
  }
  std::abort();  // no spare value gave both: never met in practice
}

// Regions 0 and 1 hold their chips with each byte pair swapped, the others as stored. What no chip
// covers stays 0, and chip 7 appears in both regions 6 and 7.
Bytes expected_region(i32 set, u32 region) {
  auto chip = [set](u32 f) -> const Bytes& { return synthetic_chip(set, f); };
  auto swapped = [](const Bytes& b) {
    Bytes o(b.size());
    for (size_t k = 0; k + 1 < b.size(); k += 2) {
      o[k] = b[k + 1];
      o[k + 1] = b[k];
    }
    return o;
  };
  auto at = [](Bytes& dst, const Bytes& src, size_t offset) {
    std::memcpy(dst.data() + offset, src.data(), src.size());
  };
  Bytes r(korvalis_romset_description.region_sizes[region], 0);
  switch (region) {
    case 0: at(r, swapped(chip(0)), 0); break;
    case 1:
      at(r, swapped(chip(1)), 0);
      at(r, swapped(chip(2)), 0x200000);
      break;
    case 2: at(r, chip(3), 0); break;
    case 3: at(r, chip(4), 0); break;
    case 4: at(r, chip(5), 0); break;
    case 6: at(r, chip(7), 0x40000); break;
    case 7:
      at(r, chip(6), 0x40000);
      at(r, chip(7), 0x140000);
      break;
    default: break;
  }
  return r;
}

std::vector<u16> expected_eeprom(i32 set) {
  const Bytes& e = synthetic_chip(set, 8);
  std::vector<u16> w(64);
  // High byte first: 0x12 0x34 becomes 0x1234.
  for (u32 k = 0; k < 64; k++) w[k] = static_cast<u16>(e[2 * k] << 8 | e[2 * k + 1]);
  return w;
}

// A 32-byte header, then the eight regions in order and 128 EEPROM bytes as the chip has them. The
// header is the 13-character magic padded to 16 with zeros, then four little-endian words, with
// the CRC over the payload alone.
Bytes expected_data_file(i32 set) {
  Bytes payload;
  for (u32 r = 0; r < 8; r++) {
    Bytes b = expected_region(set, r);
    payload.insert(payload.end(), b.begin(), b.end());
  }
  const Bytes& e = synthetic_chip(set, 8);
  payload.insert(payload.end(), e.begin(), e.begin() + 128);
  Bytes file;
  std::string magic = "KORVALIS-DATA";
  put_text(file, magic);
  file.resize(16, 0);
  put32(file, 1);
  put32(file, static_cast<u32>(set));
  put32(file, static_cast<u32>(payload.size()));
  put32(file, zcrc(payload.data(), payload.size()));
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// Replaces the loaded set without any file. A short program is followed by zeros and a long one is
// cut at the region's size; the EEPROM is set 0's whatever set_index says.
void install_rom_set(const Bytes& program_rom, i32 set_index) {
  romset_free_regions(&loaded_rom_set);
  for (u32 r = 0; r < 8; r++) {
    u32 n = korvalis_romset_description.region_sizes[r];
    loaded_rom_set.region_sizes[r] = n;
    if (n != 0) loaded_rom_set.regions[r] = static_cast<u8*>(std::calloc(n, 1));
  }
  std::memcpy(loaded_rom_set.regions[0], program_rom.data(),
              std::min<size_t>(program_rom.size(), loaded_rom_set.region_sizes[0]));
  std::vector<u16> e = expected_eeprom(0);
  std::memcpy(loaded_rom_set.default_eeprom, e.data(), sizeof loaded_rom_set.default_eeprom);
  loaded_rom_set.set_index = set_index;
  // Comes last, once the new bytes are in place.
  m68k_note_data_replaced();
}

TempDir::TempDir(const std::string& in) {
  const char* base = std::getenv("KV_TEST_TMP");
  // The caller's folder goes first, then a non-empty KV_TEST_TMP, then /tmp.
  std::string root = !in.empty() ? in : base != nullptr && *base != '\0' ? base : "/tmp";
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  std::string pattern = root + "/kvtest.XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) std::abort();
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back write permission a test may have taken away, then remove all.
  ::chmod(path_.c_str(), 0755);
  // The error code form does not throw for a file system error, which would end the process from a
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace forge
