#include "shell/data_folder.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

char data_folder[1024];
bool worked_out;
// What the log is to say about the folder, kept until the log is open.
char notice[1200];
const PathsSource sdl_source = {&SDL_GetBasePath, &SDL_GetPrefPath};
const PathsSource* source = &sdl_source;

bool exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

bool can_write_in(const char* folder) {
  char probe[1100];
  std::snprintf(probe, sizeof probe, "%s.korvalis_write_test", folder);
  std::FILE* f = std::fopen(probe, "wb");
  if (f == nullptr) return false;
  std::fclose(f);
  std::remove(probe);
  return true;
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
}

const char* paths_data_folder_notice() { return notice; }

const char* paths_data_folder() {
  if (worked_out) return data_folder;
  worked_out = true;
  char* base = source->base_path();
  if (base != nullptr && can_write_in(base)) {
    keep(base);
  } else {
    char* pref = source->pref_path("", "Korvalis");
    if (pref != nullptr) {
      keep(pref);
      std::snprintf(notice, sizeof notice,
                    "the program's folder can't be written: the game's files are kept in %s\n", pref);
      SDL_free(pref);
    } else {
      keep(base);
    }
  }
  SDL_free(base);
  return data_folder;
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
