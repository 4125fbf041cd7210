// ROM set description, the loaded game data and the ROM set reader.
#include "board/romset.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/crc32.h"
#include "board/m68k.h"
#include "board/zip_reader.h"
#include "platform/files.h"
#include "platform/text.h"

// Gathers a game's ROM files from a zip or a folder and lays them out in the region buffers of
// loaded_rom_set. A full load collects files in a RomSetFiles, falls back on zips named after the
// set or its parent, and replaces the old data only once no file is missing. A clone load needs
// the parent's data in place and overwrites just the chips that differ. Both return nullptr on
// success or a message kept in a shared string. They also leave a state for each file, which the
// counting and listing functions read until the next read starts.
LoadedRomSet loaded_rom_set;
u8 romset_file_state[romset_max_files];

namespace {

// The position in this list is the file number that korvalis_placements uses, so both sets must
// keep the same order: entry 5 is the text chip in each, though its name differs.
const RomFile korvalis_files[9] = {
    {"prgu.u29", 0x89C36802, 0x80000},
    {"atkv.u44", 0x7189E953, 0x200000},
    {"atkv.u45", 0x6984173F, 0x200000},
    {"atkv.u54", 0x6BDA6B66, 0x100000},
    {"atkv.u57", 0x0A0E72B9, 0x100000},
    {"text.u58", 0x5DBA06E7, 0x40000},
    {"atkv.u32", 0x0D89FCCA, 0x100000},
    {"atkv.u33", 0xD749DE00, 0x200000},
    {"eeprom-korvalis.u10", 0x315FB546, 0x80},
};

// Only entries 0 and 5 differ from the parent's in CRC32, so a clone load asks for those two files
// and keeps the parent's bytes for the rest.
const RomFile korvalisj_files[9] = {
    {"prg.u29", 0x6BE14AF6, 0x80000},
    {"atkv.u44", 0x7189E953, 0x200000},
    {"atkv.u45", 0x6984173F, 0x200000},
    {"atkv.u54", 0x6BDA6B66, 0x100000},
    {"atkv.u57", 0x0A0E72B9, 0x100000},
    {"u58.bin", 0x285379FF, 0x40000},
    {"atkv.u32", 0x0D89FCCA, 0x100000},
    {"atkv.u33", 0xD749DE00, 0x200000},
    {"eeprom-korvalis.u10", 0x315FB546, 0x80},
};

// The third value is the parent's index in this array, or -1 for a set that stands alone.
const RomSet korvalis_sets[2] = {
    {"korvalis", "USA", -1, korvalis_files},
    {"korvalisj", "JAPAN", 0, korvalisj_files},
};

// File 7 is placed twice. In region 7 it follows file 6, which fills 0x40000 to 0x13FFFF, and ends
// at 0x140000 + 0x200000 = 0x340000, the region's full size.
const FilePlacement korvalis_placements[10] = {
    {0, 0, placement_swap, 0},        // program ROM, big-endian
    {1, 1, placement_swap, 0},        // sprites
    {2, 1, placement_swap, 0x200000},
    {3, 2, placement_copy, 0},        // layer 0 tiles
    {4, 3, placement_copy, 0},        // layer 1 tiles
    {5, 4, placement_copy, 0},        // text layer tiles
    {7, 6, placement_copy, 0x40000},  // ADPCM chip 0, banked from 0x40000
    {6, 7, placement_copy, 0x40000},  // ADPCM chip 1
    {7, 7, placement_copy, 0x140000},
    {8, 8, placement_copy, 0},        // default EEPROM image
};

// Owns the text that fail returns, so a returned message lasts only until the next failure.
std::string error_text;

// Zero until the first read, so counting and listing report no files before one.
u32 last_read_count;
i32 last_read_set;
// The last read: a zip of the set met damaged or cut short (its path), and
// whether anything of the files it wanted was there (found, or seen by name).
std::string damaged_zip;
// The first path in this read that gave a real error. When a file is missing, this decides the
// message before damaged_zip does.
std::string unreadable_seen;
bool saw_any;

const RomSetDescription* description() {
  return board_description != nullptr ? board_description->romset : nullptr;
}

// The attribute has the compiler check literal formats against their arguments.
ErrorText fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
ErrorText fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  error_text = platform_vformat(format, args);
  va_end(args);
  return error_text.c_str();
}

// Even and odd placements fill every other byte, so a 0x80000 file spans 0x100000 bytes of its
// region.
u64 placed_length(const FilePlacement& p, const RomFile& f) {
  return p.mode == placement_even || p.mode == placement_odd ? u64{f.size} * 2 : f.size;
}

// apply_placement checks no bounds, so this must pass before it runs.
bool placements_fit(const RomSetDescription* d, const RomSet& set) {
  for (u32 i = 0; i < d->placement_count; i++) {
    const FilePlacement& p = d->placements[i];
    if (p.file >= d->files_per_set || p.region >= romset_region_count) return false;
    // Added in 64 bits, as a large offset plus a length could wrap past 2^32 and seem to fit.
    // Ending exactly at the region's size is allowed.
    if (u64{p.offset} + placed_length(p, set.files[p.file]) > d->region_sizes[p.region]) return false;
  }
  return true;
}

// Puts one file's bytes where the placement says: into a region buffer, or
// (region 8) into the default EEPROM image as big-endian words.
void apply_placement(const FilePlacement& p, const u8* bytes, u32 size, u8* const* regions,
                     u16* eeprom) {
  // Mode and offset are ignored here. The bytes 12 34 become the word 0x1234, and at most 64 words
  // (0x80 bytes) are taken.
  if (p.region == 8) {
    for (u32 k = 0; k < 64 && 2 * k + 1 < size; k++)
      eeprom[k] = static_cast<u16>(bytes[2 * k] << 8 | bytes[2 * k + 1]);
    return;
  }
  u8* r = regions[p.region];
  // A region of size 0 gets no buffer, as region 5 of this game.
  if (r == nullptr) return;
  u8* d = r + p.offset;
  switch (p.mode) {
    case placement_swap:
      // File bytes 12 34 are stored as 34 12, which a little-endian host reads as the word 0x1234.
      // The bound k + 1 < size leaves out a lone last byte.
      for (u32 k = 0; k + 1 < size; k += 2) {
        d[k] = bytes[k + 1];
        d[k + 1] = bytes[k];
      }
      break;
    // An even and an odd file with the same offset interleave: byte k of one lands at 2k, of the
    // other at 2k + 1.
    case placement_even:
      for (u32 k = 0; k < size; k++) d[2 * k] = bytes[k];
      break;
    case placement_odd:
      for (u32 k = 0; k < size; k++) d[2 * k + 1] = bytes[k];
      break;
    default:
      std::memcpy(d, bytes, size);
      break;
  }
}

// Clears what the previous read left, so that its states and paths cannot show up in this one's
// messages. The caller must have checked set_index, which is used as an index here. Every file
// starts as wanted; a clone load narrows that afterwards.
void start_read(RomSetFiles* files, const RomSetDescription* d, i32 set_index) {
  unreadable_seen.clear();
  // Null buffers mean "not found yet" and let romset_free_files run after a read that stopped
  // halfway.
  std::memset(files, 0, sizeof *files);
  files->set = &d->sets[set_index];
  files->count = d->files_per_set;
  for (u32 f = 0; f < files->count; f++) files->wanted[f] = true;
  std::memset(romset_file_state, 0, sizeof romset_file_state);
  last_read_count = files->count;
  last_read_set = set_index;
  damaged_zip.clear();
  saw_any = false;
}

// Notes what the read found of the files it wanted.
void note_seen(const RomSetFiles& files) {
  // A file seen by name but with the wrong contents counts too. A read refused for its zip returns
  // before this call, so saw_any stays false then.
  for (u32 f = 0; f < files.count; f++)
    if (files.wanted[f] && (files.buffers[f] != nullptr || files.name_seen[f])) saw_any = true;
}

// The path as it was looked at: from the folder the program runs in when relative.
std::string looked_at(const char* path) {
  // Serves messages only: run from /games, the path roms is shown as /games/roms. If the working
  // folder cannot be told, the path is shown as given.
  if (path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);  // as long as it is
  if (cwd == nullptr) return path;
  const std::string full = std::string(cwd) + "/" + path;
  std::free(cwd);
  return full;
}

// A folder counts as well as a file; a link that leads nowhere does not.
bool exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

// Files that are not wanted are skipped, so a clone load is complete with just its differing
// chips.
bool all_filled(const RomSetFiles* files) {
  for (u32 f = 0; f < files->count; f++)
    if (files->wanted[f] && files->buffers[f] == nullptr) return false;
  return true;
}

// "folder/name.zip" of the set's name, found whatever its case; a damaged one
// is noted for the message.
void read_set_zip_in(const char* folder, const char* set_name, RomSetFiles* files) {
  // Results other than damaged are dropped here, because the caller finds out from the buffers
  // what is still missing. Only the first damaged zip is kept.
  std::string name = std::string(set_name) + ".zip";
  std::string path;
  if (romset_find_file(folder, name.c_str(), path) && zip_read_set_files(path.c_str(), files) == ZipFile::damaged &&
      damaged_zip.empty())
    damaged_zip = path;
}

// The path, read as a file, is no whole zip.
ErrorText refused_file(ZipFile zip, const char* path, RomSetFiles* files) {
  // Releases whatever the zip had already supplied, since the caller returns straight after this.
  romset_free_files(files);
  if (zip == ZipFile::not_zip) return fail("%s is no .zip", platform_printable(path).c_str());
  damaged_zip = path;
  return fail("the zip %s is damaged or cut short", platform_printable(path).c_str());
}

// The message for a set with files still missing: a damaged zip of the set
// met on the way explains them, else the first file missing.
ErrorText missing_message(const char* format, const char* path, const RomFile& missing) {
  // The format must take the path, the file name and the CRC32 in that order; as it arrives in a
  // variable, the compiler cannot check it here.
  if (!damaged_zip.empty()) return fail("the zip %s is damaged or cut short", platform_printable(damaged_zip).c_str());
  return fail(format, platform_printable(path).c_str(), missing.name, missing.crc32);
}

}  // namespace

// Region sizes run from index 0 to 8. The last bounds the EEPROM image, which has no buffer of its
// own but goes into default_eeprom. The counts 9, 2 and 10 must follow the arrays above.
const RomSetDescription korvalis_romset_description = {
    "KORVALIS-DATA",
    {0x80000, 0x400000, 0x100000, 0x100000, 0x40000, 0, 0x240000, 0x340000, 0x80},
    9,
    korvalis_sets,
    2,
    korvalis_placements,
    10,
};

// Works on a partly allocated set too, as freeing nullptr does nothing. Afterwards the set counts
// as not loaded.
void romset_free_regions(LoadedRomSet* set) {
  for (u8*& r : set->regions) {
    std::free(r);
    r = nullptr;
  }
  std::memset(set, 0, sizeof *set);
}

void romset_free_files(RomSetFiles* files) {
  for (u8*& b : files->buffers) {
    std::free(b);
    b = nullptr;
  }
}

// The index alone is not enough: an emptied LoadedRomSet also has index 0, so region 0's buffer
// tells whether data is there.
bool romset_loaded_is(i32 set_index) {
  return loaded_rom_set.regions[0] != nullptr && loaded_rom_set.set_index == set_index;
}

const char* romset_unreadable_seen() { return unreadable_seen.c_str(); }

// Returns true if the failure was reported. An errno of 0 is how romset_read_whole_file marks
// something that is no file to read, and it passes silently.
bool romset_note_unreadable(const char* path, int why) {
  // Nothing there, a path through no folder, or what is no file to read.
  if (why == 0 || why == ENOENT || why == ENOTDIR) return false;
  platform_tell_not_taken(path, (std::string("cannot be read (") + std::strerror(why) + ")").c_str());
  if (unreadable_seen.empty()) unreadable_seen = path;
  return true;
}

// The caller owns the returned buffer and must free it. On nullptr, errno holds the reason, or 0
// when there is no error to report.
u8* romset_read_whole_file(const char* path, u64* size) {
  *size = 0;
  // Non-blocking, so that a FIFO never stalls the open; only regular files are read.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A folder opened for writing never is; what else is no file is no fault.
    if (errno == EISDIR || errno == ENXIO || errno == ELOOP) errno = 0;
    return nullptr;
  }
  struct stat st;
  // Folders, devices, empty files and files over the limit end here with errno 0, so they are
  // treated as absent rather than unreadable.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<u64>(st.st_size) > romset_max_file_bytes) {
    ::close(fd);
    errno = 0;
    return nullptr;
  }
  u64 length = static_cast<u64>(st.st_size);
  u8* data = static_cast<u8*>(std::malloc(length));
  if (data == nullptr) {
    ::close(fd);
    errno = 0;
    return nullptr;
  }
  u64 done = 0;
  int why = 0;
  // One read may return fewer bytes than asked for, so it repeats until the size from fstat is
  // reached.
  while (done < length) {
    ssize_t n = ::read(fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = errno;
    if (n <= 0) break;  // an error, or the file shrank under us
    done += static_cast<u64>(n);
  }
  ::close(fd);
  if (done != length) {
    std::free(data);
    // Set last, because close and free may change errno. It is 0 when the file merely ended early.
    errno = why;
    return nullptr;
  }
  *size = length;
  return data;
}

// Gives "roms" for "roms/a.zip" and "." for "a.zip". For "/a.zip" the result is empty, and the "/"
// that romset_find_file adds leads back to the root.
std::string romset_folder_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  // Takes whichever separator stands later in the path.
  const char* last = slash == nullptr ? back : back == nullptr ? slash : slash > back ? slash : back;
  if (last == nullptr) return std::string(".");
  return std::string(path, static_cast<size_t>(last - path));
}

// Tries the exact name first and scans the folder only if that fails. The out path is written even
// when nothing is found, so use it only after true.
bool romset_find_file(const char* folder, const char* name, std::string& out) {
  struct stat st;
  out = std::string(folder) + "/" + name;
  if (::stat(out.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  // Linux names are case-sensitive; MAME's sets and chips come in any case.
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) {
    romset_note_unreadable(folder, errno);
    return false;
  }
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    if (::strcasecmp(e->d_name, name) != 0) continue;
    out = std::string(folder) + "/" + e->d_name;
    // A folder that happens to bear the name does not end the scan, as another spelling may still
    // be a regular file.
    if (::stat(out.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Fills gaps only: files that already have a buffer are left alone.
void romset_read_loose_files(const char* folder, RomSetFiles* files) {
  std::string path;
  for (u32 f = 0; f < files->count; f++) {
    if (!files->wanted[f] || files->buffers[f] != nullptr) continue;
    const RomFile& want = files->set->files[f];
    if (!romset_find_file(folder, want.name, path)) continue;
    u64 size = 0;
    u8* data = romset_read_whole_file(path.c_str(), &size);
    if (data == nullptr) {
      romset_note_unreadable(path.c_str(), errno);
      continue;
    }
    // Set before the contents are checked, so that a file with the right name and wrong bytes is
    // listed as wrong, not missing.
    files->name_seen[f] = true;
    // The size must match exactly, since apply_placement later reads want.size bytes from this
    // buffer.
    if (size == want.size && crc32_update(0, data, size) == want.crc32) {
      files->buffers[f] = data;
    } else {
      std::free(data);
    }
  }
}

// Whatever was loaded before stays untouched until every file is found and every region is
// allocated.
ErrorText romset_load_set(const char* path, i32 set_index) {
  const RomSetDescription* d = description();
  if (d == nullptr || set_index < 0 || static_cast<u32>(set_index) >= d->set_count ||
      d->files_per_set > romset_max_files)
    return fail("no such version of the game");
  const RomSet& set = d->sets[set_index];
  if (!placements_fit(d, set)) return fail("the game's description puts a file outside its region");
  RomSetFiles files;
  // Runs before the path is tested, so even a path that does not exist leaves fresh states with no
  // stale finds.
  start_read(&files, d, set_index);
  if (!exists(path)) return fail("there is no zip or folder %s", platform_printable(looked_at(path)).c_str());

  const ZipFile zip = zip_read_set_files(path, &files);
  if (zip == ZipFile::not_zip || zip == ZipFile::damaged) return refused_file(zip, path, &files);
  if (zip == ZipFile::read) {
    // A clone's zip may hold only its own chips. For korvalisj.zip the rest is looked for in
    // korvalis.zip in the same folder.
    if (set.parent >= 0 && !all_filled(&files)) {
      // The parent's zip beside this one.
      std::string folder = romset_folder_of(path);
      read_set_zip_in(folder.c_str(), d->sets[set.parent].name, &files);
    }
  } else if (zip == ZipFile::missing) {
    // The path is treated as a folder: loose files come first, then the set's zip, then the
    // parent's, each zip only while something is missing.
    romset_read_loose_files(path, &files);
    if (!all_filled(&files)) read_set_zip_in(path, set.name, &files);
    if (set.parent >= 0 && !all_filled(&files)) read_set_zip_in(path, d->sets[set.parent].name, &files);
  }
  note_seen(files);

  const RomFile* missing = nullptr;
  // Goes on after the first missing file so that every file gets its state for the listing.
  for (u32 f = 0; f < files.count; f++) {
    romset_file_state[f] = files.buffers[f] != nullptr ? romset_file_found
                           : files.name_seen[f]        ? romset_file_wrong
                                                       : romset_file_missing;
    if (files.buffers[f] == nullptr && missing == nullptr) missing = &set.files[f];
  }
  if (missing != nullptr) {
    romset_free_files(&files);
    // What could not be read was said by its name, with the reason.
    if (!unreadable_seen.empty()) return fail("the ROM set cannot be read");
    return missing_message("the ROM set in %s has no %s (CRC32 %08x), or a different one", path, *missing);
  }

  LoadedRomSet fresh{};
  fresh.set_index = set_index;
  // Stops before region 8, whose data goes into default_eeprom.
  for (u32 r = 0; r < 8; r++) {
    fresh.region_sizes[r] = d->region_sizes[r];
    if (d->region_sizes[r] == 0) continue;
    // Zeroed, because placements can leave stretches unwritten, such as the first 0x40000 bytes of
    // region 6.
    fresh.regions[r] = static_cast<u8*>(std::calloc(d->region_sizes[r], 1));
    if (fresh.regions[r] == nullptr) {
      romset_free_regions(&fresh);
      romset_free_files(&files);
      return fail("no memory for the ROM set");
    }
  }
  for (u32 i = 0; i < d->placement_count; i++) {
    const FilePlacement& p = d->placements[i];
    apply_placement(p, files.buffers[p.file], set.files[p.file].size, fresh.regions, fresh.default_eeprom);
  }
  romset_free_regions(&loaded_rom_set);
  // The copy hands the region buffers over to loaded_rom_set, so fresh must not be freed after
  // this.
  loaded_rom_set = fresh;
  m68k_note_data_replaced();
  romset_free_files(&files);
  return nullptr;
}

// Index 1 is korvalisj in korvalis_sets.
ErrorText romset_load_japanese_set(const char* path) { return romset_load_clone_set(path, 1); }

// Patches the loaded parent in place instead of building new regions. Afterwards the parent no
// longer counts as loaded, so another clone load needs a full load of the parent first.
ErrorText romset_load_clone_set(const char* path, i32 set_index) {
  const RomSetDescription* d = description();
  if (d == nullptr || set_index < 0 || static_cast<u32>(set_index) >= d->set_count ||
      d->sets[set_index].parent < 0 || static_cast<u32>(d->sets[set_index].parent) >= d->set_count ||
      d->files_per_set > romset_max_files)
    return fail("no such clone of the game");
  const RomSet& set = d->sets[set_index];
  const RomSet& parent = d->sets[set.parent];
  if (!placements_fit(d, set)) return fail("the game's description puts a file outside its region");
  if (!romset_loaded_is(set.parent))
    return fail("the %s set's data is needed first (the %s set shares its other chips)", parent.name,
                set.name);
  RomSetFiles files;
  start_read(&files, d, set_index);
  // Compares contents, not names: a chip that is the same in both sets is already in memory,
  // whatever it is called.
  for (u32 f = 0; f < files.count; f++)
    files.wanted[f] = set.files[f].crc32 != parent.files[f].crc32 || set.files[f].size != parent.files[f].size;

  if (!exists(path)) return fail("there is no zip or folder %s", platform_printable(looked_at(path)).c_str());
  const ZipFile zip = zip_read_set_files(path, &files);
  if (zip == ZipFile::not_zip || zip == ZipFile::damaged) return refused_file(zip, path, &files);
  // The parent's zip is not searched, as this load wants only chips that differ from the parent's.
  if (zip == ZipFile::missing) {
    romset_read_loose_files(path, &files);
    if (!all_filled(&files)) read_set_zip_in(path, set.name, &files);
  }
  note_seen(files);

  const RomFile* missing = nullptr;
  for (u32 f = 0; f < files.count; f++) {
    // The parent's bytes already serve for this file, so it counts as found, and a complete clone
    // load reports all nine.
    if (!files.wanted[f]) {
      romset_file_state[f] = romset_file_found;
      continue;
    }
    romset_file_state[f] = files.buffers[f] != nullptr ? romset_file_found
                           : files.name_seen[f]        ? romset_file_wrong
                                                       : romset_file_missing;
    if (files.buffers[f] == nullptr && missing == nullptr) missing = &set.files[f];
  }
  // This is the last way to fail, and it comes before the first write, so the parent's data stays
  // whole.
  if (missing != nullptr) {
    romset_free_files(&files);
    if (!unreadable_seen.empty()) return fail("the ROM set cannot be read");
    return missing_message("%s has no %s (CRC32 %08x), or a different one", path, *missing);
  }
  for (u32 i = 0; i < d->placement_count; i++) {
    const FilePlacement& p = d->placements[i];
    // Unwanted files may have no buffer to copy from, and their regions already hold the right
    // bytes.
    if (!files.wanted[p.file]) continue;
    apply_placement(p, files.buffers[p.file], set.files[p.file].size, loaded_rom_set.regions,
                    loaded_rom_set.default_eeprom);
  }
  loaded_rom_set.set_index = set_index;
  m68k_note_data_replaced();
  romset_free_files(&files);
  return nullptr;
}

// Empty when no damaged zip was met. It can name one even after a load that succeeded, if another
// source filled the gap.
const char* romset_damaged_zip() { return damaged_zip.c_str(); }
bool romset_last_read_saw_any() { return saw_any; }

u32 romset_count_found_files() {
  u32 n = 0;
  for (u32 f = 0; f < last_read_count; f++) n += romset_file_state[f] == romset_file_found;
  return n;
}

// Returns the full number of files not found, which may exceed capacity: with 6 missing and room
// for 4, it fills 4 entries and returns 6. The names belong to the description and must not be
// freed.
u32 romset_list_missing_files(const char** names, bool* wrong, u32 capacity) {
  const RomSetDescription* d = description();
  u32 n = 0;
  for (u32 f = 0; f < last_read_count; f++) {
    if (romset_file_state[f] == romset_file_found) continue;
    if (n < capacity && d != nullptr) {
      names[n] = d->sets[last_read_set].files[f].name;
      wrong[n] = romset_file_state[f] == romset_file_wrong;
    }
    n++;
  }
  return n;
}

// An unknown index gives an empty string, never nullptr, so the result can go straight into a
// message.
const char* romset_set_name(i32 set_index) {
  const RomSetDescription* d = description();
  if (d == nullptr || set_index < 0 || static_cast<u32>(set_index) >= d->set_count) return "";
  return d->sets[set_index].name;
}

const char* romset_set_label(i32 set_index) {
  const RomSetDescription* d = description();
  if (d == nullptr || set_index < 0 || static_cast<u32>(set_index) >= d->set_count) return "";
  return d->sets[set_index].label;
}

// Answers from the description, so it works before any load; 0 stands for an unknown region as
// well as an unused one.
u32 romset_region_size(u32 region) {
  const RomSetDescription* d = description();
  if (d == nullptr || region >= romset_region_count) return 0;
  return d->region_sizes[region];
}
