// Stand-ins for the ways a finished file is named without replacing one
// (platform/new_name.h), refusing as the file systems that lack them refuse.
#pragma once

// link(2) refused as FAT and exFAT refuse it (EPERM), or as one that is not
// supported (EOPNOTSUPP, some FUSE mounts and network shares).
int refuse_link(const char* from, const char* to);
int refuse_link_unsupported(const char* from, const char* to);
// The rename that refuses to replace, refused where the file system has no
// such flag (EINVAL).
int refuse_rename_noreplace(const char* from, const char* to);

// Puts the stand-ins given in place for its life and the ways as they were
// back after it (a claim left null stays as it is).
class NameRefusals {
 public:
  NameRefusals(int (*link_to)(const char*, const char*), int (*rename_to)(const char*, const char*),
               int (*claim_to)(const char*) = nullptr);
  ~NameRefusals();
  NameRefusals(const NameRefusals&) = delete;
  NameRefusals& operator=(const NameRefusals&) = delete;

 private:
  int (*saved_link_)(const char*, const char*);
  int (*saved_rename_)(const char*, const char*);
  int (*saved_claim_)(const char*);
};
