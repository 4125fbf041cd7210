// Synthetic game data for tests: chips of chosen sizes and CRC-32s, zips as
// real tools write them, whole synthetic ROM sets and data files. Nothing of
// the real game is in here; every byte is generated at run time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/romset.h"
#include "board/types.h"

namespace forge {

using Bytes = std::vector<u8>;

// Rewrites the last four bytes so that the CRC-32 of the whole becomes wanted
// (bytes must hold at least 4).
void set_crc(Bytes& bytes, u32 wanted);
// size bytes of repeatable, fairly compressible content from seed, with the
// given CRC-32 (size of at least 4).
Bytes make_chip(u32 size, u32 crc, u32 seed);

// Raw DEFLATE by zlib at a level and strategy (Z_DEFAULT_STRATEGY = 0 ...).
Bytes deflate_raw(const Bytes& data, int level = 6, int strategy = 0);

// How a writer lays its entries out.
enum class ZipStyle {
  plain,           // sizes and CRC in the local header (Python's zipfile, 7-Zip)
  descriptor,      // flag bit 3, zero local fields, a signed data descriptor after the data
  infozip_stream,  // Info-ZIP writing to a pipe: Zip64 local extra, 64-bit descriptor,
                   // Zip64 end record and locator before the end record
};

struct ZipEntry {
  std::string name;
  Bytes data;          // the uncompressed bytes
  u16 method = 8;      // 0 stored, 8 deflated; any other is written with data as is
  int level = 6;
  int strategy = 0;
  bool raw = false;    // store data as the packed bytes under method, without compressing
  // Central directory values forced in place of the true ones (when set).
  bool force_crc = false;
  u32 crc = 0;
  bool force_compressed = false;
  u32 compressed = 0;
  bool force_uncompressed = false;
  u32 uncompressed = 0;
  std::string comment;
  // The central directory's "version made by" (high byte: the system, 3 Unix)
  // and external attributes (for Unix, the file's mode in the high half).
  u16 made_by = 0;       // 0: the style's own Unix value
  u32 attributes = 0x81A40000;  // a regular file, 0644
};

struct ZipOptions {
  ZipStyle style = ZipStyle::plain;
  std::string comment;  // the archive comment, up to 65,535 bytes
};

Bytes build_zip(const std::vector<ZipEntry>& entries, const ZipOptions& options = {});

// Writes bytes to path; false when it cannot.
bool write_file(const std::string& path, const Bytes& bytes);
Bytes read_file(const std::string& path);
// The file's bytes as text; empty when there is no file.
std::string read_text_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in a folder, sorted, "." and ".." left out; empty when there is none.
std::vector<std::string> folder_entries(const std::string& folder);
// Gives up, for the rest of the process, what lets it open files whatever
// their mode (root's override of file modes, which the tests run with), so
// that a file of mode 000 is refused as it is to any other user. Call it in a
// child (a death test). True when the file at path is then refused (EACCES).
bool lose_file_mode_override(const std::string& path);

// The chip of file index f of set s of the real description (s 0 US, 1 Japan),
// with the real size and CRC-32. Made once per process.
const Bytes& synthetic_chip(i32 set, u32 file);

struct SetOptions {
  ZipStyle style = ZipStyle::plain;
  int level = 1;
  std::string folder_in_zip;  // e.g. "korvalis/": entries go under it
  bool capitals = false;      // entry names in capitals
  std::string comment;
};

// Entries of a set's zip: the US set holds all 9 chips; the Japanese set
// (split, as MAME keeps clones) only the chips that differ from the US set.
std::vector<ZipEntry> set_entries(i32 set, const SetOptions& options = {});
// Writes folder/korvalis.zip (set 0) or folder/korvalisj.zip (set 1); returns its path.
std::string write_set_zip(const std::string& folder, i32 set, const SetOptions& options = {});
// Writes a set's chips as loose files into folder (set 1: all 9 of its chips).
void write_set_loose(const std::string& folder, i32 set);
// A complete synthetic US set (korvalis.zip) in folder; its path.
std::string write_us_set(const std::string& folder);
// The Japanese set (korvalisj.zip, the differing chips) in folder; its path.
std::string write_jp_set(const std::string& folder);

// Writes folder/korvalisj.zip, with the synthetic folder/korvalis.zip beside
// it, whose program chip prg.u29 holds image: the 68000's view of the program
// ROM (big-endian, the chip's size), byte-swapped as the set stores it. The
// word at sum_at becomes the 16-bit sum of every other byte, and the chip gets
// its real CRC-32 through its last four bytes and one spare word before them
// (image bytes 0x7FFF4 to 0x7FFFF are the forge's: they must be free).
// Returns the image as it now stands.
Bytes write_jp_program_set(const std::string& folder, Bytes image, u32 sum_at);

// The bytes of a region of the loaded data of set s as the real description
// places the synthetic chips (regions 0-7), worked out here independently.
Bytes expected_region(i32 set, u32 region);
// The default EEPROM image (host-order words) of the synthetic set.
std::vector<u16> expected_eeprom(i32 set);
// The whole extracted data file the synthetic set must give.
Bytes expected_data_file(i32 set);

// Fills loaded_rom_set directly, as a load would: every region of the real
// description zero-filled, region 0 holding program_rom (big-endian, as the
// 68000 sees it; cut or zero-padded to the region), the synthetic default
// EEPROM image, under set_index.
void install_rom_set(const Bytes& program_rom, i32 set_index = 0);

// A fresh temporary folder under root, else $KV_TEST_TMP (or /tmp), removed
// with its contents when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& root = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace forge
