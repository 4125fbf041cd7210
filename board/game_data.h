// The game data of a version: the extracted data file, else the ROM set named
// by the settings (then extracted), else the first-run window that asks for it.
#pragma once
#include <string>
#include <vector>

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
  bool rom_named = false;   // the ROM path came from --rom: every window says what it named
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

// Set when a data file was written from a ROM set during the last
// romset_load_version_data.
extern u8 romset_data_extracted;

// Where the version's set is read for a path, in order, each place one read
// of romset_load_set (version 0) or of romset_load_japanese_set (version 1,
// over the US data). The path itself always; for the US set beside a zip (a
// file named *.zip: the Japanese zip names its parent) the US zip in its
// folder; for the Japanese set beside a file or a zip's name (there or not,
// as the US zip is once its data was extracted) that folder, korvalisj.zip or
// its chips there, and the US zip there (a merged set), and in a folder the
// US zip in it. A place beside that is not there is left out. They all lie
// in the folder that the first-run window names and watches
// (romset_japanese_folder_of).
std::vector<std::string> romset_set_places(i32 version, const std::string& path);
// Reads the version's set for path, as a drop onto the window or its look
// does: version 0 at its places; version 1 the whole set at path, else, over
// the US data loaded, the Japanese chips at its places. Null once loaded;
// else the error of the read that tells most of what is there, the reader
// left as that read left it (for the window's message).
ErrorText romset_read_version_set(const std::string& path, i32 version);

// Loads the version's game data (0 US, 1 Japan). Null when it is loaded; the
// empty text when the user closed the window without a set. rom_given: the
// ROM path was named by --rom for this load: the data file is not read (the
// set is read again), and the window and romset_window_closed_text name what
// --rom named (as they do for every load where the setup says it named it).
// A set read is kept: its data file written, also the US one that a Japanese
// set read whole brings, unless the US data file holds it already. For the
// Japanese version without the US data loaded, the US data is loaded first
// (its data file where it can be read, else the set, else its window, which
// offers the Japanese set after it); closed without a set, the load ends
// there with the empty text, the US data not loaded. No set is asked for
// twice in one load: a window that took the US set and offered the Japanese
// one after it answers for it, and where the US set's read looked for the
// Japanese set beside it, that look is the Japanese load's.
ErrorText romset_load_version_data(i32 version, bool rom_given);
// The start's game data: the version asked for (*version, 0 or 1), for the
// Japanese version the US version where its set is not given (said in the
// log; *version becomes 0) or where this build has no program for it. Null
// when the data of *version is loaded; the empty text when the start ends
// without a set (the US set was asked for and not given).
ErrorText romset_load_start_data(i32* version, bool rom_given);
// Looks for the Japanese set beside the US one (the path it came from, then
// the ROM path's places, where the start looks for it) and extracts it; true
// when the Japanese data file was written. The US data is the loaded data
// again afterwards. quiet_when_absent: a search that met nothing of the
// Japanese set says nothing (a look again at a folder).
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
// The folder a set's places for path lie in: a zip's folder (a file, or a
// name ending in .zip), else the folder the path names (there or not).
std::string romset_japanese_folder_of(const std::string& path);
// That folder for the ROM path, in full, and whether it holds no korvalisj.zip
// at all.
std::string romset_japanese_folder_in_full();
bool romset_japanese_zip_absent();
// A mark of what stands where a set is looked for: path itself, the folder,
// and each entry of the folder (the first-run window's: the ROM path and the
// folder its places lie in; for the offer of the Japanese set the US set's
// path and its folder). It changes when anything is copied there, grows, or
// is touched.
std::string romset_look_mark(const std::string& path, const std::string& folder);
// Where the first-run window asks for the version's set: the words over the
// path it names (what --rom named, and what was wrong with it, where the last
// load said --rom named it), the path in full, and what its looks read (the
// ROM path, through romset_read_version_set) and watch (the folder its places
// lie in, romset_look_mark).
struct RomSetPlace {
  std::string heading;
  std::string shown;
  std::string read;
  std::string folder;
};
RomSetPlace romset_window_place(i32 version);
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
