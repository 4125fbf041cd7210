// Replacing a file whole, so that a stop, a full disk or a power cut leaves the
// old file or the new one and never a mix or nothing.
#pragma once
#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The data folder held open for the whole run (the descriptor its lock is
// taken on). Every name below the folder's path is reached through that
// descriptor, never by the path again: the program's files go with the folder
// wherever it is moved, and never into another folder made at the old name,
// and a file whose full path passes the system's limit is still reached where
// the folder itself could be opened. folder ends with '/'; the descriptor stays
// the caller's. A null or empty folder, or -1, lets it go. Set while no other
// thread uses the files (at the start, after the lock).
void platform_hold_folder(const char* folder, int fd);
// Where a name lies, for the *at calls: the held folder's descriptor and the
// name within it ("." for the folder itself), or AT_FDCWD and the path as it is.
struct PathAt {
  int dir;
  const char* name;
};
PathAt platform_at(const char* path);
// open, stat, lstat, unlink, rmdir, mkdir, rename and opendir by platform_at.
int platform_open(const char* path, int flags, unsigned mode = 0);
int platform_stat(const char* path, struct stat* st);
int platform_lstat(const char* path, struct stat* st);
int platform_unlink(const char* path);
int platform_rmdir(const char* path);
int platform_mkdir(const char* path, unsigned mode);
int platform_rename(const char* from, const char* to);
DIR* platform_opendir(const char* path);
// The path that the link (or chain of links) at path finally names, made from
// the links' own texts (a relative one from its link's folder), so that it is
// reached through the held folder as path is; path itself when it is no link.
// False, with errno, when a link cannot be read or the chain goes on too long.
bool platform_final_path(const char* path, std::string& final_path);

// A file's note for an end at once while it is written (platform_note_unwritten):
// named as the caller names it, or by its path, from its making to its end.
class WriteNote {
 public:
  explicit WriteNote(const char* path, const char* named = nullptr);
  WriteNote(const WriteNote&) = delete;
  WriteNote& operator=(const WriteNote&) = delete;
  ~WriteNote();
  // The note outlives this: its file is named later (platform_made_file_done).
  int keep();

 private:
  int note_;
};

// Writes size bytes to a temporary of this process beside path (see
// platform_create_temporary), syncs them to the disk, renames the temporary
// over path and syncs the folder, so that the rename itself is on the disk.
// The temporary is made and renamed by its name in the folder, held open: its
// longer name passes no limit that path does not (a path past the system's
// limit gives ENAMETOOLONG: it could not be read; in the held folder, its name
// there counts).
// While it runs, an end at once names path as left unwritten (in its write).
// False on any failure, with errno saying why; the temporary is then removed
// and the old file is as it was. failed_at, when given, tells which step
// failed. The new file is made with mode (less the umask).
// left_alone: what stands at path is no regular file (a folder, a fifo, a link
// to one); it was said (see platform_set_file_notice) and nothing was tried.
enum class ReplaceStep { none, create, write, rename, left_alone };
bool platform_replace_file(const char* path, const void* bytes, std::uint64_t size, ReplaceStep* failed_at = nullptr,
                           unsigned mode = 0644);

// The same for a file that its user may keep elsewhere on purpose (the
// settings file): where path is a link, or a chain of links, to a regular
// file, that file is replaced (its temporary beside it in its folder) and the
// link stays; the new file keeps that file's permissions, as an editor's save
// does. An end at once names it by path, the name it is saved under. A link
// to anything else or to nothing is left alone and said, and gives false with
// errno EINVAL (EISDIR for a folder). What is no link goes as above.
bool platform_replace_link_target(const char* path, const void* bytes, std::uint64_t size);

// The temporaries: each is named by this process for itself, "<path>.<pid>.<count>.tmp"
// (its process id and a count of its own), and made anew with O_EXCL, never
// through a link, in path's folder by its name alone. What already stands at
// such a name is never removed nor written: the next count is taken. Gives
// the descriptor and the name, or -1 with errno.
int platform_create_temporary(const char* path, std::string& temporary, unsigned mode = 0644);
// For a name that platform_create_temporary makes ("<stem>.<pid>.<count>.tmp"),
// the stem and the process id; false for every other name.
bool platform_temporary_parts(const char* name, std::string& stem, long& pid);

// Copies the file at from to a new file to (through a temporary beside it, as
// above); false, with errno set, when from cannot be read or to cannot be made.
// A file already at to is left alone and gives false with errno EEXIST.
bool platform_copy_new_file(const char* from, const char* to, std::uint64_t size_limit);

// The names in the program's folders are opened so that nothing standing at
// them stalls the program or is written through: every open is non-blocking (a
// fifo never waits for its other end), a name is taken only when it is a
// regular file (checked on the open file), and what is not one is left alone
// and said once (see platform_set_file_notice).

// Opens path with flags (O_RDONLY, or O_WRONLY / O_RDWR with O_CREAT, O_TRUNC,
// O_APPEND, O_NOFOLLOW as wanted) and gives the descriptor of a regular file,
// blocking again for its reads and writes; O_TRUNC empties it only once it is
// known to be one. -1 with errno otherwise: ENOENT when nothing (or a link to
// nothing) is there, EINVAL when something other than a regular file is (said).
int platform_open_regular(const char* path, int flags, unsigned mode = 0644);
// The same as a stream (fopen's mode "r", "rb", "w", "wb", "a", "ab"; a write
// mode never follows a link).
std::FILE* platform_fopen_regular(const char* path, const char* mode);
// At most limit bytes of the regular file at path into bytes (emptied first);
// false with errno as above.
bool platform_read_regular_file(const char* path, std::uint64_t limit, std::string& bytes);
// Makes path anew for writing (O_CREAT | O_EXCL, never through a link).
// Whatever stands at the name already is left as it is (what is no regular
// file is said): -1 with errno EEXIST. From before its creation until it has
// a name of its own (platform_give_new_name, platform_rename) or is removed
// (platform_unlink), an end at once names the file as left unwritten, as
// named says (its path when null).
int platform_create_new(const char* path, unsigned mode = 0644, const char* named = nullptr);
// The open that makes a file anew (O_CREAT | O_EXCL, by its name in the folder
// open at dir): a replace's temporary and platform_create_new's file, unless a
// test puts a stand-in here.
extern int (*platform_create_at)(int dir, const char* name, int flags, unsigned mode);
// The file that platform_create_new made at path has a name of its own now,
// or is given up: no longer named as left unwritten. This layer's own naming
// and removal say so; nothing else needs to.
void platform_made_file_done(const char* path);

// True when a file can be made in folder (a path ending with '/', or empty
// for the current folder). The probe has no name anyone else can hold: an
// unnamed file (O_TMPFILE) or, where the file system has none, one named
// anew by mkstemp and removed at once; so nothing that stands in the folder,
// at any name, decides the answer.
bool platform_folder_writable(const char* folder);

// What was found at a name and not taken is said once for each path through
// the notice, in one form: "<path>: <why>: <what is done>". What is no regular
// file is "<path>: <what it is>, not a regular file: left alone"; a file that is
// there but cannot be read, "<path>: cannot be read (<reason>): left alone".
// Lines said before a notice is set are kept and handed to the first one set.
using FileNotice = void (*)(const char* line);
void platform_set_file_notice(FileNotice notice);
// Says "<path>: <why>: <then>", unless a line was said for path already.
void platform_tell_not_taken(const char* path, const char* why, const char* then = "left alone");
// The line said for path, or an empty text when none was: a caller adds no
// line of its own for a name that was said.
std::string platform_line_told(const char* path);
// What stands at path, for such lines ("a fifo", "a folder", "a device", ...).
const char* platform_file_kind(const char* path);
// When something other than a regular file (or a link to one) stands at path,
// says so (once, with then as what is done) and gives true.
bool platform_tell_if_not_regular(const char* path, const char* then = "left alone");

// What a reader of one of the program's own files found at its name.
//  file: a regular file, read (or open);
//  nothing: no name, or a link to nothing: no fault, the file is made anew;
//  not_taken: no regular file, or a file that cannot be read (refused, an I/O
//   error): said once as above. The caller leaves the name alone for the run:
//   it is neither read nor written over.
enum class FileFound { file, nothing, not_taken };
// Opens path for reading (as platform_open_regular with O_RDONLY); -1 unless
// found is file.
int platform_open_own_file(const char* path, FileFound& found);
// At most limit bytes of the file at path into bytes (emptied first).
FileFound platform_read_own_file(const char* path, std::uint64_t limit, std::string& bytes);
