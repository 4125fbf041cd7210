#include "shell/data_folder.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/types.h"
#include "board/romset.h"
#include "platform/files.h"

namespace {

// The replays' file name ending, and the most of a replay file that is copied.
constexpr char replay_extension[] = ".kvreplay";
constexpr std::size_t replay_extension_length = sizeof replay_extension - 1;
constexpr u64 replay_file_limit = u64{256} << 20;

char data_folder[1024];
// The program's folder, when it could not be written and the per-user folder
// is used in its place.
char passed_over[1024];
bool worked_out;
// What the log is to say about the folder, kept until the log is open.
char notice[2400];
bool nothing_writable;
const PathsSource sdl_source = {&SDL_GetBasePath, &SDL_GetPrefPath};
const PathsSource* source = &sdl_source;

bool exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// Where SDL makes the per-user folder (XDG_DATA_HOME, else ~/.local/share), to
// name it when it could not be made.
std::string pref_path_wanted() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] != 0) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0) {
    base = std::string(home) + "/.local/share";
  } else {
    return "?";
  }
  if (base.back() != '/') base += '/';
  return base + "Korvalis/";
}

void keep(const char* path) {
  std::snprintf(data_folder, sizeof data_folder, "%s", path != nullptr ? path : "");
}

}  // namespace

void paths_set_source(const PathsSource* s) { source = s != nullptr ? s : &sdl_source; }

void paths_forget() {
  worked_out = false;
  data_folder[0] = 0;
  notice[0] = 0;
  passed_over[0] = 0;
  nothing_writable = false;
}

const char* paths_data_folder_notice() { return notice; }
bool paths_no_folder_writable() {
  paths_data_folder();
  return nothing_writable;
}

const char* paths_data_folder() {
  if (worked_out) return data_folder;
  worked_out = true;
  char* base = source->base_path();
  if (base != nullptr && platform_folder_writable(base)) {
    keep(base);
  } else {
    char* pref = source->pref_path("", "Korvalis");
    if (pref != nullptr && platform_folder_writable(pref)) {
      keep(pref);
      if (base != nullptr) std::snprintf(passed_over, sizeof passed_over, "%s", base);
      std::snprintf(notice, sizeof notice,
                    "the program's folder can't be written: the game's files are kept in %s\n", pref);
    } else if (pref == nullptr && base == nullptr) {
      keep(nullptr);  // the current folder
      nothing_writable = !platform_folder_writable("");
    } else {
      keep(pref != nullptr ? pref : base);
      nothing_writable = true;
    }
    if (nothing_writable) {
      std::snprintf(notice, sizeof notice,
                    "no folder can be written, neither the program's (%s) nor the per-user one (%s): "
                    "nothing is saved in this run (settings, the game's data, its EEPROM), and the log "
                    "stays on the terminal\n",
                    base != nullptr ? base : "?",
                    pref != nullptr ? pref : (pref_path_wanted() + ", which could not be made").c_str());
    }
    SDL_free(pref);
  }
  SDL_free(base);
  return data_folder;
}

namespace {

int lock_fd = -1;
char lock_error[1200];

}  // namespace

FolderLock paths_lock_data_folder() {
  if (lock_fd >= 0) return FolderLock::taken;
  const char* folder = paths_data_folder();
  const char* path = folder[0] != 0 ? folder : ".";
  // The folder itself is locked, not a file in it: no file of any kind that
  // stands in the folder (a folder, a link, one that cannot be opened) can
  // keep the lock from being taken. Close-on-exec: a restart after an update,
  // or a message box's own program, must not take the open lock along.
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::snprintf(lock_error, sizeof lock_error, "%s: %s", path, std::strerror(errno));
    return FolderLock::not_taken;
  }
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int why = errno;
    close(fd);
    if (why == EWOULDBLOCK) return FolderLock::held_by_another;
    std::snprintf(lock_error, sizeof lock_error, "%s: %s", path, std::strerror(why));
    return FolderLock::not_taken;
  }
  lock_fd = fd;
  return FolderLock::taken;
}

const char* paths_lock_error() { return lock_error; }

bool paths_moved_to_user_folder() {
  paths_data_folder();
  return passed_over[0] != 0;
}

namespace {

// A file that could not be copied, with the reason; what is no regular file
// was said as such (left alone) and gets no second line.
void not_copied(std::vector<std::string>& lines, const std::string& from, const std::string& to) {
  const int why = errno;
  if (platform_line_told(from.c_str()).empty())
    lines.push_back(from + ": could not be copied to " + to + " (" + std::strerror(why) + ")");
}

}  // namespace

std::vector<std::string> paths_copy_from_program_folder() {
  std::vector<std::string> lines;
  if (!paths_moved_to_user_folder()) return lines;
  // The player's own files and the game's data extracted from the ROM set,
  // which the per-user folder starts from once, and the replays.
  static const struct {
    const char* name;
    u64 size_limit;
  } files[] = {{"korvalis.ini", u64{16} << 20},          {"korvalis.eeprom", u64{16} << 20},
               {"korvalis_jpn.eeprom", u64{16} << 20},   {"korvalis.hiscore", u64{16} << 20},
               {"korvalis_jpn.hiscore", u64{16} << 20},  {"korvalis.stages", u64{16} << 20},
               {"korvalis.achievements", u64{16} << 20}, {"korvalis.stats", u64{16} << 20},
               {"korvalis_usa.dat", romset_max_file_bytes}, {"korvalis_jpn.dat", romset_max_file_bytes}};
  const std::string kept = " (the copy in the program's folder stays as it is)";
  for (const auto& file : files) {
    const std::string from = std::string(passed_over) + file.name, to = std::string(data_folder) + file.name;
    if (!exists(from.c_str()) || exists(to.c_str())) continue;
    if (platform_copy_new_file(from.c_str(), to.c_str(), file.size_limit))
      lines.push_back(from + ": copied to " + to + kept);
    else
      not_copied(lines, from, to);
  }
  // The replays, when the per-user folder has no replays folder yet (a replay
  // deleted there later does not come back): said in one line, and each that
  // could not be copied in one of its own.
  const std::string from_replays = std::string(passed_over) + "replays/";
  const std::string to_replays = std::string(data_folder) + "replays/";
  struct stat st;
  if (lstat(to_replays.c_str(), &st) == 0) return lines;
  DIR* d = opendir(from_replays.c_str());
  if (d == nullptr) return lines;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::size_t n = std::strlen(e->d_name);
    if (n > replay_extension_length && std::strcmp(e->d_name + n - replay_extension_length, replay_extension) == 0)
      names.emplace_back(e->d_name);
  }
  closedir(d);
  if (names.empty()) return lines;
  std::sort(names.begin(), names.end());
  if (mkdir(to_replays.c_str(), 0755) != 0) {
    lines.push_back(from_replays + ": could not be copied to " + to_replays + " (" + std::strerror(errno) + ")");
    return lines;
  }
  u32 copied = 0;
  for (const std::string& name : names) {
    const std::string from = from_replays + name, to = to_replays + name;
    if (platform_copy_new_file(from.c_str(), to.c_str(), replay_file_limit)) copied++;
    else not_copied(lines, from, to);
  }
  if (copied > 0)
    lines.push_back(from_replays + ": " + std::to_string(copied) + (copied == 1 ? " replay" : " replays") +
                    " copied to " + to_replays + kept);
  return lines;
}

void paths_unlock_data_folder() {
  if (lock_fd >= 0) close(lock_fd);
  lock_fd = -1;
}

namespace {

// A regular file or a link (the link itself) goes; anything else at the name
// is left alone and said.
bool remove_leftover(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    platform_tell_if_not_regular(path.c_str());
    return false;
  }
  if (unlink(path.c_str()) != 0) return false;
  std::fprintf(stderr, "%s: left by a write that was cut short, removed\n", path.c_str());
  return true;
}

// The background writer's temporary name of a file of ours: "korvalis...", a
// process id, a count and ".tmp"; the process id, when it names a running process.
bool writer_temporary(const char* name, long* pid) {
  if (std::strncmp(name, "korvalis", 8) != 0) return false;
  const size_t n = std::strlen(name);
  if (n < 4 || std::strcmp(name + n - 4, ".tmp") != 0) return false;
  // Back over ".<count>" and ".<pid>", each all digits.
  size_t end = n - 4;
  long numbers[2] = {0, 0};
  for (long& number : numbers) {
    size_t start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') start--;
    if (start == end || start == 0 || name[start - 1] != '.' || end - start > 10) return false;
    number = std::strtol(std::string(name + start, end - start).c_str(), nullptr, 10);
    end = start - 1;
  }
  *pid = numbers[1];
  return end > 0;
}

bool process_runs(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

void paths_remove_leftovers(const std::vector<std::string>& leftovers) {
  for (const std::string& path : leftovers) remove_leftover(path);
  const char* folder = paths_data_folder();
  DIR* d = opendir(folder[0] != 0 ? folder : ".");
  if (d == nullptr) return;
  std::vector<std::string> found;
  while (dirent* e = readdir(d)) {
    long pid = 0;
    if (writer_temporary(e->d_name, &pid) && !process_runs(pid)) found.push_back(std::string(folder) + e->d_name);
  }
  closedir(d);
  for (const std::string& path : found) remove_leftover(path);
}

void paths_resolve(const char* setting, char* out, std::size_t out_size) {
  if (out_size == 0) return;
  std::snprintf(out, out_size, "%s", setting);
  if (setting[0] == 0 || setting[0] == '/' || setting[0] == '\\' ||
      (setting[0] != 0 && setting[1] == ':'))
    return;
  if (exists(setting)) return;
  char joined[2048];
  std::snprintf(joined, sizeof joined, "%s%s", paths_data_folder(), setting);
  if (exists(joined)) {
    std::snprintf(out, out_size, "%s", joined);
    return;
  }
  char* base = source->base_path();
  if (base != nullptr) {
    std::snprintf(joined, sizeof joined, "%s%s", base, setting);
    SDL_free(base);
    if (exists(joined)) std::snprintf(out, out_size, "%s", joined);
  }
}
