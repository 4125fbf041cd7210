// The loader of korvalis.stages, the ten areas' best gains; the trackers keep
// them and write the file again at every new best.
#include <cstdio>
#include <string>

#include "frontend/trackers.h"
#include "records/records.h"
#include "shell/data_folder.h"

ErrorText areascore_load(const char* path) {
  for (u32& best : area_scores.best) best = 0;
  area_scores.path = path != nullptr ? std::string(path) : std::string(paths_data_folder()) + "korvalis.stages";
  // Only a regular file; bytes after the 48th are not read.
  std::string bytes;
  if (!records_read_file(area_scores.path, areascore_file_bytes, bytes)) return nullptr;
  if (!areascore_decode(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), area_scores.best))
    return "not a Korvalis area scores file: started again (and saved over it)";
  return nullptr;
}
