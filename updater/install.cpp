#include "updater/install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "updater/release_check.h"
#include "updater/unpack.h"

int (*updater_rename)(const char* from, const char* to) = &platform_rename;
bool (*updater_exec)(const char* path, char** argv) = &platform_start_program;

namespace {

constexpr const char* not_in_place = "the new files could not be put in place (is the folder read-only?)";

bool exists(const std::string& path) {
  struct stat st;
  return platform_lstat(path.c_str(), &st) == 0;
}

struct Placed {
  std::string destination, old;
  bool moved_aside;
};

// The files before the one that failed, last first, back as they were.
void roll_back(const std::vector<Placed>& placed) {
  for (auto p = placed.rbegin(); p != placed.rend(); ++p)
    if (p->moved_aside && exists(p->old)) updater_rename(p->old.c_str(), p->destination.c_str());
}

}  // namespace

bool updater_install() {
  UpdaterContext& c = updater_context;
  if (updater_state() != updater_ready_to_install) return false;
  // Done already: moving again would put the new files aside as ".old" ones.
  if (c.installed) return true;
  const std::string folder = c.program_folder;
  std::vector<std::string> installed;
  for (const std::string& name : c.unpacked_files) installed.push_back(name.substr(c.top_folder_length));
  // The file that takes the running program's place must be a program, or the
  // restart would fail and the old program, moved aside, be deleted at the next
  // start. Judged before anything moves.
  for (std::size_t k = 0; k < installed.size(); k++) {
    if (c.program_path.empty() || folder + installed[k] != c.program_path) continue;
    struct stat st;
    const std::string source = folder + "update_new/" + c.unpacked_files[k];
    if (platform_lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IXUSR)) {
      updater_fail("the package's program file is not a program that can be run");
      return false;
    }
  }
  const std::string list_path = folder + "update_old.txt";
  FILE* list = platform_fopen_regular(list_path.c_str(), "a");
  if (list == nullptr) {
    updater_fail("the program's folder can't be written");
    return false;
  }
  std::vector<Placed> placed;
  bool ok = true;
  for (std::size_t k = 0; ok && k < installed.size(); k++) {
    const std::string destination = folder + installed[k];
    const std::string source = folder + "update_new/" + c.unpacked_files[k];
    const std::string old = destination + ".old";
    if (destination.size() > 1699 || source.size() > 1699) {
      ok = false;
      break;
    }
    updater_make_folders(destination.c_str());
    platform_unlink(old.c_str());
    struct stat st;
    const bool moved_aside = platform_lstat(destination.c_str(), &st) == 0;
    if (moved_aside) {
      // A folder in the file's place is the user's: it is not moved aside.
      if (S_ISDIR(st.st_mode) || updater_rename(destination.c_str(), old.c_str()) != 0) {
        ok = false;
        break;
      }
      std::fprintf(list, "%s\n", installed[k].c_str());
      std::fflush(list);
    }
    if (updater_rename(source.c_str(), destination.c_str()) != 0) {
      if (moved_aside) updater_rename(old.c_str(), destination.c_str());
      ok = false;
      break;
    }
    placed.push_back(Placed{destination, old, moved_aside});
  }
  std::fclose(list);
  if (!ok) {
    roll_back(placed);
    updater_fail(not_in_place);
    return false;
  }
  updater_clear_unpacked();
  c.installed = true;
  return true;
}

bool updater_restart_program(char** argv) {
  const UpdaterContext& c = updater_context;
  if (!c.installed || c.program_path.empty() || argv == nullptr) return false;
  return updater_exec(c.program_path.c_str(), argv);
}

void updater_delete_old_files(const char* program_folder) {
  const std::string list_path = std::string(program_folder) + "update_old.txt";
  FILE* list = platform_fopen_regular(list_path.c_str(), "r");
  if (list == nullptr) return;
  std::vector<std::string> kept;
  char* line = nullptr;
  std::size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&line, &capacity, list)) >= 0) {
    const std::size_t end = std::strcspn(line, "\r\n");
    line[end] = 0;
    // A line too long to be ours is dropped whole, never read in pieces.
    if (end == 0 || end > 511 || updater_name_unsafe(line)) continue;
    const std::string old = std::string(program_folder) + line + ".old";
    if (platform_unlink(old.c_str()) != 0 && exists(old) && kept.size() < 256 && end < 256) kept.push_back(line);
  }
  std::free(line);
  std::fclose(list);
  if (kept.empty()) {
    platform_unlink(list_path.c_str());
    return;
  }
  list = platform_fopen_regular(list_path.c_str(), "w");
  if (list == nullptr) return;
  for (const std::string& name : kept) std::fprintf(list, "%s\n", name.c_str());
  std::fclose(list);
}
