// The replays folder as the menu's REPLAYS page shows it: the readable replays,
// newest first, and renaming and deleting them. A replay's name is its date and
// time ("%Y-%m-%d_%H%M%S", 17 characters), optionally "_" and a given name.
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/new_name.h"
#include "records/records.h"
#include "records/replay_file.h"

namespace {

constexpr char extension[] = ".kvreplay";
constexpr u32 extension_length = sizeof extension - 1;
constexpr u32 date_length = 17;
constexpr u32 given_name_max = 16;
// Date, "_", at least one character of a given name, the extension.
constexpr u32 named_length_least = date_length + 1 + 1 + extension_length;

bool is_replay_name(const char* name) {
  const std::size_t n = std::strlen(name);
  return n > 8 && n >= extension_length && n < sizeof ReplayListEntry::file_name &&
         std::strcmp(name + n - extension_length, extension) == 0;
}

std::string path_of(const char* name) { return std::string(replay_folder()) + name; }

// The last listing found the folder there but could not read it.
bool folder_unreadable;

// Every replay name of the folder: all of them are read before any is taken,
// so that a full list holds the newest whatever order the folder gives.
std::vector<std::string> folder_names() {
  std::vector<std::string> names;
  DIR* dir = platform_opendir(replay_folder());
  folder_unreadable = false;
  if (dir == nullptr) {
    // No folder yet (or a link to nothing) is no replay yet; else it is named
    // once, as its own name (without the separator).
    const int why = errno;
    if (why == ENOENT) return names;
    folder_unreadable = true;
    std::string folder = replay_folder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (why == ENOTDIR)
      platform_tell_not_taken(folder.c_str(), (std::string(platform_file_kind(folder.c_str())) + ", not a folder").c_str());
    else
      platform_tell_not_taken(folder.c_str(), (std::string("cannot be read (") + std::strerror(why) + ")").c_str());
    return names;
  }
  while (const dirent* e = readdir(dir))
    if (is_replay_name(e->d_name)) names.emplace_back(e->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a > b; });
  return names;
}

// The replays that the last listing left out.
i32 left_out;

// A replay left out of the list is named with the reason, as every file not
// taken is, once a run: the list is read again every time it opens.
void tell_left_out(const std::string& path, const std::string& why) {
  left_out++;
  platform_tell_not_taken(path.c_str(), why.c_str(), "left out of the REPLAYS list");
}

bool read_row(const std::string& name, ReplayListEntry& row) {
  const std::string path = path_of(name.c_str());
  std::FILE* f = platform_fopen_regular(path.c_str(), "rb");
  if (f == nullptr) {
    // A link to nothing is no file; what is no regular file was said as such.
    if (errno == EINVAL) left_out++;
    else if (errno != ENOENT) tell_left_out(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    return false;
  }
  row = ReplayListEntry{};
  // The whole file, as WATCH would need it: a file cut short or damaged after
  // a whole header would be listed and then not play.
  const ErrorText why = replay_check_file(f, &row);
  std::fclose(f);
  if (why != nullptr) {
    tell_left_out(path, why);
    return false;
  }
  std::snprintf(row.file_name, sizeof row.file_name, "%s", name.c_str());
  if (name.size() >= named_length_least && name[date_length] == '_') {
    const std::size_t length = std::min<std::size_t>(name.size() - date_length - 1 - extension_length, given_name_max);
    std::memcpy(row.given_name, name.c_str() + date_length + 1, length);
    row.given_name[length] = 0;
  }
  return true;
}

}  // namespace

bool replay_compare_names(const ReplayListEntry& a, const ReplayListEntry& b) {
  return std::strcmp(a.file_name, b.file_name) > 0;
}

i32 replay_list(ReplayListEntry* entries, i32 max) {
  i32 filled = 0;
  left_out = 0;
  for (const std::string& name : folder_names()) {
    if (filled >= max) break;
    if (read_row(name, entries[filled])) filled++;
  }
  std::sort(entries, entries + filled, replay_compare_names);
  return filled;
}

i32 replay_left_out() { return left_out; }
bool replay_folder_unreadable() { return folder_unreadable; }

bool replay_rename(const char* file_name, const char* name) {
  if (std::strlen(file_name) < date_length) return false;
  char kept[given_name_max + 1] = {};
  u32 n = 0;
  for (const char* c = name; *c != 0 && n < given_name_max; c++) {
    const char ch = *c;
    if (ch >= 'a' && ch <= 'z') kept[n++] = static_cast<char>(ch - 'a' + 'A');
    else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ' || ch == '-') kept[n++] = ch;
  }
  while (n > 0 && kept[n - 1] == ' ') kept[--n] = 0;
  char new_name[date_length + 1 + given_name_max + extension_length + 1];
  if (n > 0)
    std::snprintf(new_name, sizeof new_name, "%.*s_%s%s", static_cast<int>(date_length), file_name, kept, extension);
  else
    std::snprintf(new_name, sizeof new_name, "%.*s%s", static_cast<int>(date_length), file_name, extension);
  if (std::strcmp(new_name, file_name) == 0) return true;
  // A replay of that name is never replaced, on every file system a save names
  // its replays on.
  return platform_move_to_new_name(path_of(file_name).c_str(), path_of(new_name).c_str());
}

bool replay_delete(const char* file_name) { return platform_unlink(path_of(file_name).c_str()) == 0; }
