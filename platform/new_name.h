// Naming a finished file, or moving one to another name, without ever
// replacing one that is there.
#pragma once

// Gives the file at written (in the same folder) the name path, which must be
// free: a hard link; or where the file system has none (FAT, exFAT refuse
// link()), a rename that refuses to replace; or where it has neither, path
// claimed with an empty file of its own (O_EXCL) and written renamed over the
// claim while the claim is still there and empty. False, with errno, when it
// cannot be named; EEXIST when path is taken, which is then as it was (what
// another program put at the name after the claim is left alone and said).
// written may keep its name either way: the caller removes it. A stop between
// the claim and the rename leaves the empty claim beside the whole written
// file: the caller's next start fills it (platform_fill_claim).
bool platform_give_new_name(const char* written, const char* path);

// Moves the file at from to the name to (in the same folder), which must be
// free, by the same three ways, the rename that refuses to replace tried
// first: one step, so that a stop leaves the file at one name, never at both.
// Where it was linked, from is removed; where from cannot be removed, the new
// link is removed again (while from still holds the file), so that the file
// keeps one name. False, with errno, when it cannot be moved; EEXIST when to
// is taken, which is then as it was. A stop between the claim and the rename
// leaves the empty claim at to beside the file, which stays whole at from.
bool platform_move_to_new_name(const char* from, const char* to);

// Renames written over path only while path holds an empty regular file of
// this user (a claim that a stop kept from being filled); else path is left as
// it is, and false comes back with errno (EEXIST when something else is there).
bool platform_fill_claim(const char* written, const char* path);

// link(2), the rename that never replaces (renameat2 with RENAME_NOREPLACE)
// and the claim (the empty file made anew, O_EXCL, whose descriptor comes
// back), each by its names in the held folder (platform_hold_folder), unless
// a test puts a stand-in here.
extern int (*platform_link)(const char* from, const char* to);
extern int (*platform_rename_noreplace)(const char* from, const char* to);
extern int (*platform_claim_name)(const char* path);
