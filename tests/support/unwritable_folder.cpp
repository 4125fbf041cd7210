#include "support/unwritable_folder.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace forge {

namespace {

// The calling thread's capability sets, or false.
bool capabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool set_capabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

// Takes CAP_DAC_OVERRIDE out of the effective set (wanted) or puts it back.
bool set_override(bool wanted) {
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (!capabilities(data)) return false;
  const unsigned bit = 1u << CAP_DAC_OVERRIDE;
  const bool effective = (data[0].effective & bit) != 0;
  if (effective == wanted) return false;
  if (wanted) data[0].effective |= bit;
  else data[0].effective &= ~bit;
  if (!set_capabilities(data)) std::abort();  // the test would write where it means not to
  return true;
}

}  // namespace

UnwritableFolder::UnwritableFolder(std::string folder) : folder_(std::move(folder)) {
  struct stat st;
  if (stat(folder_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
  if (chmod(folder_.c_str(), mode_ & ~0222u) != 0) std::abort();
  override_set_aside_ = set_override(false);
}

UnwritableFolder::~UnwritableFolder() {
  if (override_set_aside_) set_override(true);
  chmod(folder_.c_str(), mode_);
}

}  // namespace forge
