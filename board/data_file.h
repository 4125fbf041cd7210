// The extracted data file (korvalis_usa.dat, korvalis_jpn.dat): the nine ROM
// regions exactly as placed, behind a header checked as a whole on every read.
#pragma once
#include "board/types.h"

inline constexpr u32 data_file_header_bytes = 32;
inline constexpr u32 data_file_format_version = 1;

// Replaces the loaded game data by the file's; null on success, else an error
// text (a static buffer valid until the next call). A failed read leaves the
// loaded data as it was. The file is read through the data folder held open
// (platform_hold_folder), as every file the program keeps there is. What
// stands at path and is not taken (no regular file, or a file that cannot be
// read) is said once, by its name and why, and gives "the data file is left
// alone": it is never said to be missing. found, when given, tells what the
// read found there (see DataFileIs).
enum class DataFileIs { usable, missing, left_alone, damaged };
ErrorText romset_read_data_file(const char* path, i32 set_index, DataFileIs* found = nullptr);
// What romset_read_data_file would find at path, the loaded data staying as
// it is: a file it takes; none (nothing there, or an empty file); something
// left alone (no regular file, or one that cannot be read, said by its name);
// or a file it refuses as damaged, or from another version.
DataFileIs romset_data_file_is(const char* path, i32 set_index);
// Whether romset_read_data_file would take the file; the loaded data stays.
bool romset_data_file_usable(const char* path, i32 set_index);
// Writes the loaded game data under its set index, through a temporary
// beside path renamed over the old file, so that a failed write never loses it. The empty
// text when what stands at path is no regular file, or was said as not taken
// in this run: it is left alone and was said, and the caller adds nothing.
ErrorText romset_write_data_file(const char* path);
