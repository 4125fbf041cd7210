/*
 * Swaps the platform's naming functions for ones that fail with a chosen errno, and restores them
 * when the guard's life ends.
 */
#include "support/name_refusals.h"

#include <cerrno>

#include "platform/new_name.h"

namespace {

int refuse_with(int why) {
  errno = why;
  return -1;
}

}  // namespace

int refuse_link(const char*, const char*) { return refuse_with(EPERM); }
int refuse_link_unsupported(const char*, const char*) { return refuse_with(EOPNOTSUPP); }
int refuse_rename_noreplace(const char*, const char*) { return refuse_with(EINVAL); }

NameRefusals::NameRefusals(int (*link_to)(const char*, const char*), int (*rename_to)(const char*, const char*),
                           int (*claim_to)(const char*))
    : saved_link_(platform_link), saved_rename_(platform_rename_noreplace), saved_claim_(platform_claim_name) {
  platform_link = link_to;
  platform_rename_noreplace = rename_to;
  if (claim_to != nullptr) platform_claim_name = claim_to;
}

NameRefusals::~NameRefusals() {
  platform_link = saved_link_;
  platform_rename_noreplace = saved_rename_;
  platform_claim_name = saved_claim_;
}
