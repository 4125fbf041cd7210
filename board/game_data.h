// The game data of a version: the extracted data file, else the ROM set named
// by the settings (then extracted), else the first-run window that asks for it.
#pragma once
#include <string>

#include "board/types.h"

// The first-run window, served by the host (it needs SDL). Without it, asking
// for the ROM set ends as though the user closed the window.
struct RomSetWindow {
  // One window for one version; true once a set was read (the data loaded),
  // with saved telling whether its data file was written.
  bool (*one_set)(const char* data_path, const char* reason, bool* saved, i32 version);
  // The US window, then the offer of the Japanese set; false only when the
  // first window was closed without a set.
  bool (*us_then_japanese)(const char* us_data_path, const char* jp_data_path, const char* reason,
                           bool* us_saved, bool* jp_saved);
};

// What the game data needs of the host: its folders, its setting and its window.
struct GameDataSetup {
  std::string data_folder;  // ends with a path separator
  std::string rom_path;     // the settings' ROM path: a folder or a zip
  int monitor_index = 0;    // the display the window is centred on
  RomSetWindow window{};
  // A line the user must see, for the terminal and the log (null: standard
  // error only).
  void (*tell)(const char* line) = nullptr;
};

void romset_configure_game_data(const GameDataSetup& setup);
const GameDataSetup& romset_game_data_setup();

// Says, through the setup's tell, that the version's data file could not be
// written, and why (romset_write_data_file's text; the empty text, a name left
// alone that was said already, says nothing).
void romset_tell_data_not_saved(i32 version, ErrorText why);

// Set when the version's data file was written from a ROM set during the last
// romset_load_version_data.
extern u8 romset_data_extracted;

// Loads the version's game data (0 US, 1 Japan). Null when it is loaded; the
// empty text when the user closed the window without a set. rom_given: the
// ROM path was named by --rom; the data file is not read, and the window and
// romset_window_closed_text name what --rom named. For the Japanese version
// without the US data loaded, the US data is loaded first (its data file
// where it can be read, else the set, else its window, which names what --rom
// named too); closed without a set, the load ends there with the empty text,
// the US data not loaded. No set is asked for twice in one load: a window
// that took the US set and offered the Japanese one after it answers for it.
ErrorText romset_load_version_data(i32 version, bool rom_given);
// Looks for the Japanese set beside the US one (the path it came from) and
// extracts it; true when the Japanese data file was written. The US data is
// the loaded data again afterwards. quiet_when_absent: a search that met
// nothing of the Japanese set says nothing (a look again at a folder).
bool romset_extract_japanese_too(const char* path, const char* us_data_path, const char* jp_data_path,
                                 bool quiet_when_absent = false);
// The window's text about the last read's missing chips, for version 0 or 1.
void romset_window_missing_text(char* out, u64 size, i32 version);
// The data file path of a version: the data folder followed by its name.
std::string romset_data_file_path(i32 version);
// The settings' ROM path in full (from the root), for the user to be told
// where the set is looked for: the path itself when it exists (links followed),
// else the current folder followed by it.
std::string romset_rom_path_in_full();
// A path in full (from the root), links followed where it is there.
std::string romset_path_in_full(const std::string& path);
// Nothing stands at path and it names no zip: a folder to be made.
bool romset_folder_not_made(const std::string& path);
// The folder the Japanese set is looked for in beside a set's path: a zip's
// folder, else the folder the path names (there or not).
std::string romset_japanese_folder_of(const std::string& path);
// The folder the Japanese set is looked for in beside the ROM path, in full,
// and whether it holds no korvalisj.zip at all.
std::string romset_japanese_folder_in_full();
bool romset_japanese_zip_absent();
// A mark of what stands where a set is looked for: path itself, the folder,
// and each entry of the folder (the first-run window's: the ROM path when it
// is a folder; for the Japanese set the folder it is looked for in). It
// changes when anything is copied there, grows, or is touched.
std::string romset_look_mark(const std::string& path, const std::string& folder);
// The path the next read of a set is given (the settings' ROM path, or what was
// dropped onto the window), for romset_window_closed_text.
void romset_note_read_path(const std::string& path);
// What the terminal is told when the start ends without a set (the user closed
// the window that asks for it): what was wrong with the set the last read was
// given (a zip damaged or cut short, chips missing or of another version, not
// the set), or, when none was there, that the set named by --rom is not there
// (or that the folder it named holds none), else "no ROM set was given: " and
// where it is looked for; paths in full.
std::string romset_window_closed_text();
// The last romset_load_version_data failed on a set named by --rom while the
// version's data file, extracted before, would be taken: a start without
// --rom takes it (the window and romset_window_closed_text say so).
bool romset_data_beside_rom();
// What the set named by --rom was, when the last romset_load_version_data (of
// version) failed on one and found nothing of a set there: nothing there, a
// folder that holds no zip of the set, or a file that is not the set; else
// not_named (not named by --rom, or something of a set was met, which the
// window's message says, or, for the Japanese version, the US set's zip,
// beside which the Japanese set is looked for).
enum class RomNamed { not_named, not_there, folder_without_set, file_not_the_set };
RomNamed romset_rom_named_was(i32 version);
