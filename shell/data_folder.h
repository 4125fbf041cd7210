// The data folder: where every file the program keeps for the user lives.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The program's folder when it can be written, else SDL's per-user folder. Worked
// out on the first call; ends with the path separator (or is empty: the current folder).
const char* paths_data_folder();
// The line the log is to carry about the folder worked out (the program's folder
// could not be written, or is not known: its path is past the system's limit),
// or the empty text. The folder is found before the log opens, so the main
// program writes it once the log is open.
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

// The path to use for a file setting (the ROM set, the cheat file): as it is
// when it is absolute or there, else in the data folder or beside the program
// when it is there.
std::string paths_resolve(const char* setting);

// Removes the leftovers of writes that a stop cut short: the temporaries that
// the program makes for itself ("<file>.<pid>.<count>.tmp") of this user's
// processes that no longer run, in the data folder for its own files (the
// names it replaces there, korvalis.ini to korvalis_playtest.txt), in its
// replays folder (".writing.<pid>.<count>.tmp") and beside each of the given
// files that the user keeps elsewhere (beside the file a link finally names).
// A replay's temporary that holds a whole replay is not removed but saved
// (see replay_finish_left_save). Only regular files go, each removal logged;
// anything else at such a name is left alone and said, and no other name, nor
// another user's file, is touched. Called at the start, before this process
// makes a temporary of its own.
void paths_remove_leftovers(const std::vector<std::string>& kept_elsewhere);

// Where the two SDL folders come from; tests put their own in. Each returns a
// text made with SDL_malloc (or nullptr), freed with SDL_free.
struct PathsSource {
  char* (*base_path)();
  char* (*pref_path)(const char* org, const char* app);
};
void paths_set_source(const PathsSource* source);  // nullptr: SDL's own
// The per-user folder (the program's: empty org, app "Korvalis"), made when it
// is not there: SDL's, but that an XDG_DATA_HOME that is empty or not an
// absolute path is taken as unset, as the XDG base directory rule says (the
// folder is then under $HOME/.local/share/). Made with SDL_malloc, or nullptr
// (SDL_GetError says why).
char* paths_user_folder(const char* org, const char* app);
// The path that folder has, whether or not it could be made ("?" when neither
// XDG_DATA_HOME nor HOME tells it): the folder named when it could not be.
std::string paths_user_folder_wanted(const char* org, const char* app);
void paths_forget();                               // the next call works the folder out again
