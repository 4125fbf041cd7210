// A folder that this process truly cannot write, also when the tests run as root.
#pragma once
#include <string>

namespace forge {

// While it lives: the folder's write bits are off, and this thread (with the
// processes it forks and the threads it starts) has set aside the capability
// that lets root write there all the same (CAP_DAC_OVERRIDE, kept in the
// permitted set); a file made in the folder fails with EACCES, as for any user.
// Both come back when it goes.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(std::string folder);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

 private:
  std::string folder_;
  unsigned mode_ = 0755;
  bool override_set_aside_ = false;
};

}  // namespace forge
