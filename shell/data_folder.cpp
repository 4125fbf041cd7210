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
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "board/types.h"
#include "board/romset.h"
#include "platform/files.h"
#include "platform/text.h"
#include "records/replay_file.h"

namespace {

// The files the program keeps in the data folder, each replaced whole through
// temporaries of its own name. All but the playtest's report are the player's
// own files and the game's data extracted from the ROM set, which the
// per-user folder starts from once (a copy of at most copy_limit bytes).
constexpr struct {
  const char* name;
  u64 copy_limit;  // 0: not copied
} own_files[] = {
    {"korvalis.ini", u64{16} << 20},          {"korvalis.eeprom", u64{16} << 20},
    {"korvalis_jpn.eeprom", u64{16} << 20},   {"korvalis.hiscore", u64{16} << 20},
    {"korvalis_jpn.hiscore", u64{16} << 20},  {"korvalis.stages", u64{16} << 20},
    {"korvalis.achievements", u64{16} << 20}, {"korvalis.stats", u64{16} << 20},
    {"korvalis_usa.dat", romset_max_file_bytes}, {"korvalis_jpn.dat", romset_max_file_bytes},
    {"korvalis_playtest.txt", 0},
};

// The replays' file name ending, and the most of a replay file that is copied.
constexpr char replay_extension[] = ".kvreplay";
constexpr std::size_t replay_extension_length = sizeof replay_extension - 1;
constexpr u64 replay_file_limit = u64{256} << 20;

std::string data_folder;
// The program's folder, when it could not be written and the per-user folder
// is used in its place.
std::string passed_over;
bool worked_out;
// What the log is to say about the folder, kept until the log is open.
std::string notice;
bool nothing_writable;
const PathsSource sdl_source = {&SDL_GetBasePath, &paths_user_folder};
const PathsSource* source = &sdl_source;

bool exists(const char* path) {
  struct stat st;
  return platform_stat(path, &st) == 0;
}

// XDG_DATA_HOME as the XDG base directory rule takes it: only an absolute
// path counts; an empty or relative one is as if it were not set.
const char* xdg_data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  return xdg != nullptr && xdg[0] == '/' ? xdg : nullptr;
}

void keep(const char* path) { data_folder = path != nullptr ? path : ""; }

// Why SDL gave no program folder: the program's own path, as the system names
// it, is past the system's limit, or cannot be had.
std::string program_folder_unknown() {
  char path[PATH_MAX];
  if (readlink("/proc/self/exe", path, sizeof path) >= 0) return "the program's folder is not known";
  if (errno == ENAMETOOLONG)
    return "the program's folder is not known: its path is longer than the system takes (" +
           std::to_string(PATH_MAX) + " bytes)";
  return std::string("the program's folder is not known (") + std::strerror(errno) + ")";
}

}  // namespace

std::string paths_user_folder_wanted(const char* org, const char* app) {
  std::string base;
  if (const char* xdg = xdg_data_home()) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0) {
    base = home;
    if (base.back() != '/') base += '/';
    base += ".local/share";
  } else {
    return "?";
  }
  if (base.back() != '/') base += '/';
  return base + (org != nullptr && org[0] != 0 ? std::string(org) + "/" : "") + app + "/";
}

char* paths_user_folder(const char* org, const char* app) {
  // SDL takes any XDG_DATA_HOME that is set as the folder, an empty one as
  // the root's: where the rule has it unset, the folder under HOME is made
  // here as SDL makes it (each missing folder on the way, for this user alone).
  if (xdg_data_home() != nullptr || std::getenv("XDG_DATA_HOME") == nullptr) return SDL_GetPrefPath(org, app);
  const std::string folder = paths_user_folder_wanted(org, app);
  if (folder == "?") {
    SDL_SetError("neither XDG_DATA_HOME nor HOME is set");
    return nullptr;
  }
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      SDL_SetError("cannot make %s: %s", part.c_str(), std::strerror(errno));
      return nullptr;
    }
  }
  return SDL_strdup(folder.c_str());
}

void paths_set_source(const PathsSource* s) { source = s != nullptr ? s : &sdl_source; }

void paths_forget() {
  worked_out = false;
  data_folder.clear();
  notice.clear();
  passed_over.clear();
  nothing_writable = false;
}

const char* paths_data_folder_notice() { return notice.c_str(); }
bool paths_no_folder_writable() {
  paths_data_folder();
  return nothing_writable;
}

const char* paths_data_folder() {
  if (worked_out) return data_folder.c_str();
  worked_out = true;
  char* base = source->base_path();
  if (base != nullptr && platform_folder_writable(base)) {
    keep(base);
  } else {
    char* pref = source->pref_path("", "Korvalis");
    if (pref != nullptr && platform_folder_writable(pref)) {
      keep(pref);
      if (base != nullptr) passed_over = base;
      notice = (base != nullptr ? std::string("the program's folder can't be written") : program_folder_unknown()) +
               ": the game's files are kept in " + platform_printable(pref) + "\n";
    } else if (pref == nullptr && base == nullptr) {
      keep(nullptr);  // the current folder
      nothing_writable = !platform_folder_writable("");
      if (!nothing_writable)
        notice = program_folder_unknown() + ", nor the per-user one: the game's files are kept in the current folder\n";
    } else {
      keep(pref != nullptr ? pref : base);
      nothing_writable = true;
    }
    if (nothing_writable) {
      // The per-user folder named is the one tried.
      const std::string user = pref != nullptr ? platform_printable(pref)
                                               : platform_printable(paths_user_folder_wanted("", "Korvalis")) +
                                                     ", which could not be made";
      notice = "no folder can be written, neither the program's (" + platform_printable(base != nullptr ? base : "?") +
               ") nor the per-user one (" + user +
               "): nothing is saved in this run (settings, the game's data, its EEPROM), and the log stays on the "
               "terminal\n";
    }
    SDL_free(pref);
  }
  SDL_free(base);
  return data_folder.c_str();
}

namespace {

int lock_fd = -1;
std::string lock_error;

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
    lock_error = platform_printable(path) + ": " + std::strerror(errno);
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
    lock_error = platform_printable(path) + ": " + std::strerror(why);
    return FolderLock::not_taken;
  }
  lock_fd = fd;
  // From here on every file of the folder is reached through the descriptor
  // locked: the files go with the folder wherever it is moved.
  if (folder[0] != 0) platform_hold_folder(folder, fd);
  return FolderLock::taken;
}

const char* paths_lock_error() { return lock_error.c_str(); }

bool paths_moved_to_user_folder() {
  paths_data_folder();
  return !passed_over.empty();
}

namespace {

// A file that could not be copied, with the reason; what is no regular file
// was said as such (left alone) and gets no second line.
void not_copied(std::vector<std::string>& lines, const std::string& from, const std::string& to) {
  const int why = errno;
  if (platform_line_told(from.c_str()).empty())
    lines.push_back(platform_printable(from) + ": could not be copied to " + platform_printable(to) + " (" +
                    std::strerror(why) + ")");
}

}  // namespace

std::vector<std::string> paths_copy_from_program_folder() {
  std::vector<std::string> lines;
  if (!paths_moved_to_user_folder()) return lines;
  // The player's own files and the game's data extracted from the ROM set,
  // then the replays.
  const std::string kept = " (the copy in the program's folder stays as it is)";
  for (const auto& file : own_files) {
    if (file.copy_limit == 0) continue;
    const std::string from = passed_over + file.name, to = data_folder + file.name;
    if (!exists(from.c_str()) || exists(to.c_str())) continue;
    if (platform_copy_new_file(from.c_str(), to.c_str(), file.copy_limit))
      lines.push_back(platform_printable(from) + ": copied to " + platform_printable(to) + kept);
    else
      not_copied(lines, from, to);
  }
  // The replays, when the per-user folder has no replays folder yet (a replay
  // deleted there later does not come back): said in one line, and each that
  // could not be copied in one of its own.
  const std::string from_replays = passed_over + "replays/";
  const std::string to_replays = data_folder + "replays/";
  struct stat st;
  if (platform_lstat(to_replays.c_str(), &st) == 0) return lines;
  DIR* d = platform_opendir(from_replays.c_str());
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
  if (platform_mkdir(to_replays.c_str(), 0755) != 0) {
    lines.push_back(platform_printable(from_replays) + ": could not be copied to " + platform_printable(to_replays) +
                    " (" + std::strerror(errno) + ")");
    return lines;
  }
  u32 copied = 0;
  for (const std::string& name : names) {
    const std::string from = from_replays + name, to = to_replays + name;
    if (platform_copy_new_file(from.c_str(), to.c_str(), replay_file_limit)) copied++;
    else not_copied(lines, from, to);
  }
  if (copied > 0)
    lines.push_back(platform_printable(from_replays) + ": " + std::to_string(copied) +
                    (copied == 1 ? " replay" : " replays") + " copied to " + platform_printable(to_replays) + kept);
  return lines;
}

void paths_unlock_data_folder() {
  if (lock_fd >= 0) platform_hold_folder(nullptr, -1);
  if (lock_fd >= 0) close(lock_fd);
  lock_fd = -1;
}

namespace {

bool own_file_name(const std::string& name) {
  return std::any_of(std::begin(own_files), std::end(own_files), [&](const auto& own) { return name == own.name; });
}

// Only this user's files are this program's leftovers: one of another user's
// at such a name (in a folder shared with others) is theirs.
bool owned_here(const std::string& path) {
  struct stat st;
  return platform_lstat(path.c_str(), &st) == 0 && st.st_uid == geteuid();
}

// A leftover temporary goes when it is a regular file: the program makes no
// other kind; anything else at such a name is left alone and said.
void remove_leftover(const std::string& path) {
  struct stat st;
  if (platform_lstat(path.c_str(), &st) != 0) return;
  if (!S_ISREG(st.st_mode)) {
    platform_tell_if_not_regular(path.c_str());
    return;
  }
  if (platform_unlink(path.c_str()) == 0)
    std::fprintf(stderr, "%s: left by a write that was cut short, removed\n", platform_printable(path).c_str());
}

// The folder of path (ending with '/', or empty) and its last name.
std::pair<std::string, std::string> split_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Another process that runs. This process has made no temporary yet when the
// leftovers are looked for: one with its process id is an earlier one's.
bool process_runs(long pid) {
  return pid > 0 && pid != static_cast<long>(getpid()) && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// A replay's temporary: a whole replay that a stop kept from being named is
// named, and never removed; only what is no whole replay goes. The folder's
// scan is read once for all of them.
void settle_replay_leftover(ReplayFolderScan& scan, const std::string& path) {
  struct stat st;
  if (platform_lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return remove_leftover(path);
  const std::string temporary = split_path(path).second;
  std::string name;
  switch (replay_finish_left_save(scan, temporary, name)) {
    case LeftSave::cut_short: return remove_leftover(path);
    case LeftSave::named_already:
      if (platform_unlink(path.c_str()) == 0)
        std::fprintf(stderr, "%s: a second name of a saved replay, left by a stop: removed\n",
                     platform_printable(path).c_str());
      return;
    case LeftSave::finished:
      std::fprintf(stderr, "%s: a whole replay whose save a stop cut short: saved as %s\n",
                   platform_printable(path).c_str(), platform_printable(scan.in + name).c_str());
      return;
    case LeftSave::not_named:
      std::fprintf(stderr, "%s: a whole replay whose save a stop cut short: could not be named (%s): left alone\n",
                   platform_printable(path).c_str(), std::strerror(errno));
      return;
  }
}

// In folder ("" for the current one, else ending with '/'), the temporaries
// of this user's processes that no longer run whose stem is_ours takes, in
// the order of their names.
template <typename Stem>
std::vector<std::string> leftovers_in(const std::string& folder, Stem is_ours) {
  std::vector<std::string> found;
  DIR* d = platform_opendir(folder.empty() ? "." : folder.c_str());
  if (d == nullptr) return found;
  while (const dirent* e = readdir(d)) {
    std::string stem;
    long pid = 0;
    if (platform_temporary_parts(e->d_name, stem, pid) && is_ours(stem) && !process_runs(pid) &&
        owned_here(folder + e->d_name))
      found.push_back(folder + e->d_name);
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

void paths_remove_leftovers(const std::vector<std::string>& kept_elsewhere) {
  const std::string folder = paths_data_folder();
  // Only the temporaries of the program's own files: a file of the user's whose
  // name merely begins as theirs do is none.
  for (const std::string& path : leftovers_in(folder, own_file_name)) remove_leftover(path);
  const std::string replays = folder + "replays/";
  const std::vector<std::string> saves = leftovers_in(replays, [](const std::string& stem) { return stem == ".writing"; });
  if (!saves.empty()) {
    ReplayFolderScan scan = replay_scan_folder(replays);
    for (const std::string& path : saves) settle_replay_leftover(scan, path);
  }
  for (const std::string& path : kept_elsewhere) {
    if (path.empty()) continue;
    // A file kept through a link is written beside the file the link finally names.
    std::string written;
    if (!platform_final_path(path.c_str(), written)) written = path;
    const auto [where, name] = split_path(written);
    for (const std::string& leftover : leftovers_in(where, [&name = name](const std::string& stem) { return stem == name; }))
      remove_leftover(leftover);
  }
}

std::string paths_resolve(const char* setting) {
  if (setting[0] == 0 || setting[0] == '/' || setting[0] == '\\' || setting[1] == ':' || exists(setting))
    return setting;
  const std::string in_data_folder = std::string(paths_data_folder()) + setting;
  if (exists(in_data_folder.c_str())) return in_data_folder;
  std::string found = setting;
  if (char* base = source->base_path(); base != nullptr) {
    const std::string beside_program = std::string(base) + setting;
    SDL_free(base);
    if (exists(beside_program.c_str())) found = beside_program;
  }
  return found;
}
