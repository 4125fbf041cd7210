// The loader of korvalis.stages, the ten areas' best gains; the trackers keep
// them and write the file again at every new best.
#include <cstdio>

#include "frontend/trackers.h"
#include "records/records.h"
#include "shell/data_folder.h"

ErrorText areascore_load(const char* path) {
  for (u32& best : area_scores.best) best = 0;
  if (path == nullptr)
    std::snprintf(area_scores.path, sizeof area_scores.path, "%skorvalis.stages", paths_data_folder());
  else
    std::snprintf(area_scores.path, sizeof area_scores.path, "%s", path);
  std::FILE* f = std::fopen(area_scores.path, "rb");
  if (f == nullptr) return nullptr;
  // Bytes after the 48th are not read.
  u8 bytes[areascore_file_bytes];
  const u64 got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (!areascore_decode(bytes, got, area_scores.best))
    return "not a Korvalis area scores file: started again (and saved over it)";
  return nullptr;
}
