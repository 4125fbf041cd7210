// The ROM set: its constant description, the loaded game data and the reader
// of MAME ROM sets (a zip or a folder of chip files, checked by CRC-32 and size).
#pragma once
#include <string>

#include "board/types.h"

// A chip file of a set. Names are lower case.
struct RomFile {
  const char* name;
  u32 crc32;
  u32 size;
};

// One version's set; every set lists its files in the same order.
struct RomSet {
  const char* name;
  const char* label;
  i32 parent;            // index of the parent set, -1 for a parent set
  const RomFile* files;  // files_per_set of them
};

enum RomPlacementMode : u8 {
  placement_copy = 0,
  placement_swap = 1,  // the two bytes of every pair exchanged; an odd last byte dropped
  placement_even = 2,  // file byte k to region byte offset + 2k
  placement_odd = 3,   // file byte k to region byte offset + 2k + 1
};

// Where a file goes; shared by all sets. A file may be placed more than once.
struct FilePlacement {
  u8 file;
  u8 region;  // 8: the default EEPROM image (offset and mode unused)
  u8 mode;    // RomPlacementMode; any other value copies
  u32 offset;
};

inline constexpr u32 romset_region_count = 9;  // regions 0-7 have buffers, 8 is the EEPROM image
inline constexpr u32 romset_max_files = 32;

struct RomSetDescription {
  const char* data_file_magic;  // at most 15 characters are used
  u32 region_sizes[romset_region_count];
  u32 files_per_set;
  const RomSet* sets;
  u32 set_count;
  const FilePlacement* placements;
  u32 placement_count;
};

// The game data in use; replaced whole on every successful load.
struct LoadedRomSet {
  i32 set_index;            // 0 US, 1 Japan
  u8* regions[8];           // nullptr for a region of size 0
  u32 region_sizes[8];
  u16 default_eeprom[64];   // host order
};

extern LoadedRomSet loaded_rom_set;
extern const RomSetDescription korvalis_romset_description;

enum RomFileState : u8 {
  romset_file_missing = 0,
  romset_file_found = 1,
  romset_file_wrong = 2,  // present by name, with another CRC-32 or size
};

// The chip files while one set is read: what is wanted, what was filled.
struct RomSetFiles {
  const RomSet* set;
  u32 count;
  bool wanted[romset_max_files];
  bool name_seen[romset_max_files];
  u8* buffers[romset_max_files];  // malloc'd, exactly the file's size
};

// States of the files of the last read (kept for the first-run window).
extern u8 romset_file_state[romset_max_files];

// Error texts live in static buffers and stay valid until the next call.
ErrorText romset_load_set(const char* path, i32 set_index);
ErrorText romset_load_japanese_set(const char* path);
ErrorText romset_load_clone_set(const char* path, i32 set_index);
u32 romset_count_found_files();
// The last read: the path of a zip of the set it met damaged or cut short (the
// path read, or a set's zip in the folder read), or the empty text.
const char* romset_damaged_zip();
// The last read: whether any file it wanted was there, found or by its name.
bool romset_last_read_saw_any();
// The files of the last read not found: up to capacity names stored, with
// wrong[i] telling a file present by name with other contents. Returns the
// number of files not found.
u32 romset_list_missing_files(const char** names, bool* wrong, u32 capacity);
const char* romset_set_name(i32 set_index);
const char* romset_set_label(i32 set_index);
u32 romset_region_size(u32 region);
void romset_free_regions(LoadedRomSet* set);
// True when region 0 is present and the loaded data came from that set.
bool romset_loaded_is(i32 set_index);

// Reads each wanted file not yet filled from "folder/name" (any case).
void romset_read_loose_files(const char* folder, RomSetFiles* files);
void romset_free_files(RomSetFiles* files);

// The largest file the reader reads whole; far above any real set.
inline constexpr u64 romset_max_file_bytes = u64{512} << 20;

// A regular file's bytes (malloc'd) and size, or nullptr: missing, not a
// regular file, empty, larger than romset_max_file_bytes, unreadable, or no
// memory. With nullptr, errno is the reason a file there could not be read
// (its open's or read's), ENOENT when nothing is there, and 0 for the others.
u8* romset_read_whole_file(const char* path, u64* size);
// The first file or folder of the last read that is there but could not be
// read (each such is said once, "<path>: cannot be read (<reason>): left
// alone"), or the empty text.
const char* romset_unreadable_seen();
// For a reader of the set: why is a read's reason (errno); true, and said and
// kept for the read, when it is one of a file or folder that cannot be read.
bool romset_note_unreadable(const char* path, int why);
// The path of "folder/name" when it names a regular file, found by exact name
// first and else by a case-blind look through the folder; empty when there is none.
bool romset_find_file(const char* folder, const char* name, std::string& out);
// The folder of a path: the path up to its last '/' or '\\', or "." when it has neither.
std::string romset_folder_of(const char* path);
