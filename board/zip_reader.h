// The zip reader of the ROM set: finds the chip files of a set among a zip's
// entries by CRC-32 and size, whatever the entries are called.
#pragma once
#include "board/romset.h"
#include "board/types.h"

// Where the end-of-central-directory record starts, or -1 when there is none.
i64 zip_find_end_record(const u8* data, u64 size);

// Walks the zip held in data and fills the wanted, still empty buffers of files
// from the entries whose CRC-32 and size match (stored or deflated; others are
// left unread). False when there is no end record or a central directory entry
// is broken; what was filled before stays filled.
bool zip_fill_set_files(const u8* data, u64 size, RomSetFiles* files);

// A file that zip_fill_set_files cannot walk but that begins as a zip (its
// first local header) or has an end record: a zip damaged or cut short, not
// some other file.
bool zip_is_damaged(const u8* data, u64 size);

// What a zip on disk gave.
enum class ZipFile {
  missing,     // no regular file of at least one byte
  unreadable,  // a file there that cannot be read (said once)
  read,     // walked whole; what it has is filled
  damaged,  // a zip damaged or cut short; what was filled before the fault stays
  not_zip,  // some other file
};
ZipFile zip_read_set_files(const char* zip_path, RomSetFiles* files);
