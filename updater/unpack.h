// The download of the release's package, its SHA-256 check and its unpacking
// into update_new/ of the program's folder. A package is read whole and every
// name judged before the first file is written; nothing is written unless the
// digest matched. A gzip-compressed tar is inflated a window at a time, never
// whole: its files' bytes wait in files without a name until the judgement.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t updater_most_files = 256;
// The largest file, and the largest sum of a package's unpacked sizes.
inline constexpr std::uint64_t updater_file_limit = 268435456;
inline constexpr std::uint64_t updater_unpacked_limit = 1073741824;

// A file of an archive as the walk finds it: its cleaned name and its bytes,
// stored (method 0) or deflated (method 8) in the package, or, with no data,
// a tar's, the file number staged among those its unpacking put aside.
struct UnpackEntry {
  std::string name;
  const unsigned char* data;
  std::size_t packed_size;
  std::size_t size;
  int method;
  bool executable;  // created 0755, else 0644
  std::size_t staged = 0;
};

// Starts "updater download" when an update is offered, or after a failed
// download while the package is known.
void updater_start_download();
void updater_download_thread();

// Unpacks a zip or a gzip-compressed tar into update_new/ (what the last unpack
// wrote goes first); true when at least one file was written and none refused.
// A refusal that has a reason of its own to tell (a pax header over its bound)
// sets why to it; other failures leave it null.
bool updater_unpack(const unsigned char* data, std::size_t size, const char** why = nullptr);
// The files of a zip (by its central directory), appended to files; false for
// a damaged archive or a refused name.
bool updater_unzip(const unsigned char* data, std::size_t size, std::vector<UnpackEntry>& files);

// What a name of a package is.
enum class UpdaterName { file, folder, refused };
// Cleans a name of length bytes ("\" made "/", leading "./" dropped, then "."
// and empty parts dropped) into cleaned. Refused: longer than 511 bytes, a NUL,
// a leading "/", a ":" or a ".." part.
UpdaterName updater_clean_name(const char* name, std::size_t length, std::string& cleaned);
// A leading "/" or "\", a ":" or a ".." part (between "/" or "\").
bool updater_name_unsafe(const char* name);
// An installed name that would land on the updater's own files (update_old.txt,
// update_new/, any ".old") or on the user's (settings, EEPROM, records, logs,
// the extracted data files, the ROM sets, replays/).
bool updater_name_reserved(const std::string& installed);

// Writes size bytes under update_new/ and lists the name; false when the name
// is refused, 256 files were written or the file cannot be written.
bool updater_write_unpacked_file(const char* name, const unsigned char* data, std::size_t size, bool executable);
// Creates the folders of path below the program folder (those there already stay).
void updater_make_folders(const char* path);
// Deletes the last unpack's files and the folders they leave empty, update_new/ too.
void updater_clear_unpacked();
