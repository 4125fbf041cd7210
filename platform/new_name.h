// Naming a finished file without ever replacing one that is there.
#pragma once

// Gives the file at written (in the same folder) the name path, which must be
// free: a hard link, or where the file system has none (FAT, exFAT refuse
// link()), path made anew (O_EXCL) and written renamed over it. False, with
// errno, when it cannot be named; EEXIST when path is taken, which is then as
// it was. written may keep its name either way: the caller removes it.
bool platform_give_new_name(const char* written, const char* path);

// link(2), unless a test puts a stand-in here.
extern int (*platform_link)(const char* from, const char* to);
