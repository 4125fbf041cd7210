// Replacing a file whole, so that a stop, a full disk or a power cut leaves the
// old file or the new one and never a mix or nothing.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes size bytes to temporary (a name beside path, in the same folder),
// syncs them to the disk, renames temporary over path and syncs the folder, so
// that the rename itself is on the disk. False on any failure, with errno
// saying why; the temporary is then removed and the old file is as it was.
// failed_at, when given, tells which step failed.
enum class ReplaceStep { none, create, write, rename };
bool platform_replace_file(const char* path, const char* temporary, const void* bytes, std::uint64_t size,
                           ReplaceStep* failed_at = nullptr);

// Copies the file at from to a new file to (through a temporary beside it, as
// above); false, with errno set, when from cannot be read or to cannot be made.
// A file already at to is left alone and gives false with errno EEXIST.
bool platform_copy_new_file(const char* from, const char* to, std::uint64_t size_limit);
