// The data folder: where every file the program keeps for the user lives.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The program's folder when it can be written, else SDL's per-user folder. Worked
// out on the first call; ends with the path separator (or is empty: the current folder).
const char* paths_data_folder();
// The line the log is to carry about the folder worked out (the program's folder
// could not be written), or the empty text. The folder is found before the log
// opens, so the main program writes it once the log is open.
const char* paths_data_folder_notice();
// True when neither the program's folder nor the per-user folder can be written
// (the notice then says so).
bool paths_no_folder_writable();
// The data folder's lock: an advisory flock on the folder itself, held for the
// whole run, so that a second copy of the program on the same folder sees that
// one runs before it touches any file there; no file in the folder has a part
// in it. The lock ends with the process: a copy that crashed blocks nothing.
enum class FolderLock {
  taken,            // this process holds it (also when it already did)
  held_by_another,  // another process holds it
  not_taken,        // the folder cannot be locked (paths_lock_error says why)
};
FolderLock paths_lock_data_folder();
const char* paths_lock_error();
// Lets the lock go (for tests; the program holds it until it ends).
void paths_unlock_data_folder();

// True when the program's folder could not be written and the per-user folder
// is the data folder in its place.
bool paths_moved_to_user_folder();
// In that case, the player's files (settings, EEPROMs, high scores, area
// scores, achievements, statistics), the game's data files extracted from the
// ROM set and the replays that the program's folder holds and the per-user
// folder does not are copied there, once; the program's folder is not changed.
// Call it with the lock held. Gives a line for the log for each file (one for
// all the replays copied).
std::vector<std::string> paths_copy_from_program_folder();

// The path to use for a file setting (the ROM set, the cheat file).
void paths_resolve(const char* setting, char* out, std::size_t out_size);

// Removes the leftovers of writes that a stop cut short: each of the given
// temporary files of ours ("<file>.tmp", "<file>.part"), and in the data folder
// the background writer's temporary files ("korvalis...<pid>.<count>.tmp") of
// processes that no longer run. Only regular files and links (the link itself);
// each removal is logged, and anything else at such a name is left alone and said.
void paths_remove_leftovers(const std::vector<std::string>& leftovers);

// Where the two SDL folders come from; tests put their own in. Each returns a
// text made with SDL_malloc (or nullptr), freed with SDL_free.
struct PathsSource {
  char* (*base_path)();
  char* (*pref_path)(const char* org, const char* app);
};
void paths_set_source(const PathsSource* source);  // nullptr: SDL's own
void paths_forget();                               // the next call works the folder out again
