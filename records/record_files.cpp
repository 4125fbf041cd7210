// The one way the record files are read: a file that is there but not taken
// is left alone for the run.
#include "platform/files.h"
#include "records/records.h"

bool records_read_file(std::string& path, u64 limit, std::string& bytes) {
  const FileFound found = platform_read_own_file(path.c_str(), limit, bytes);
  if (found == FileFound::not_taken) path.clear();
  return found == FileFound::file;
}
