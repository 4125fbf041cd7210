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

// The same for a zip on disk; an unreadable file or a broken zip ends quietly.
void zip_read_set_files(const char* zip_path, RomSetFiles* files);
