// Game data of a version: the cheapest way that works, data file first.
#include "board/game_data.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/data_file.h"
#include "board/m68k.h"
#include "board/romset.h"
#include "platform/files.h"
#include "platform/text.h"

u8 romset_data_extracted;

namespace {

GameDataSetup make_default_setup() {
  GameDataSetup setup;
  setup.rom_path = "rom";
  return setup;
}
GameDataSetup game_data_setup = make_default_setup();

const char* const data_file_names[2] = {"korvalis_usa.dat", "korvalis_jpn.dat"};

// Nothing at a data file's name (or a link to nothing): its set may be read
// into it. A fifo never stalls the look; what is there and not taken is said.
bool nothing_at(const std::string& path) {
  FileFound found;
  const int fd = platform_open_own_file(path.c_str(), found);
  if (fd >= 0) close(fd);
  return found == FileFound::nothing;
}

std::string text_of(ErrorText e) { return e != nullptr ? e : ""; }

bool is_folder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A path whose name ends in ".zip", whatever its case: a set's zip, beside
// which the set it shares chips with is looked for.
bool zip_named(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".zip") == 0;
}

// A ROM path that names a zip: a file that is there, or, with nothing there, a
// name ending in ".zip"; any other names a folder (perhaps not made yet).
bool names_a_zip(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
  return zip_named(path);
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The last name of a path, trailing separators aside.
std::string name_of(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The set's zip in folder, found whatever its case; empty when there is none.
std::string set_zip_in(const std::string& folder, i32 set) {
  std::string found;
  const std::string zip = std::string(romset_set_name(set)) + ".zip";
  return is_folder(folder) && romset_find_file(folder.c_str(), zip.c_str(), found) ? found : std::string();
}

// How much a failed read says of what is there: 2 when it met a damaged zip or
// something of the set, 1 when it read the folder the set belongs in or the
// file named, else 0.
int read_tells(const std::string& place, const std::string& folder, const std::string& named) {
  if (romset_damaged_zip()[0] != 0 || romset_last_read_saw_any()) return 2;
  return place == folder || (place == named && is_regular_file(place)) ? 1 : 0;
}

// The message for a Japanese set not found in folder: the reader's own error
// when it tells of something there, else that the set's zip is not there, by
// the path it would have.
std::string japanese_set_missing(const std::string& folder, const std::string& error, int tells) {
  const std::string zip = std::string(romset_set_name(1)) + ".zip";
  std::string found;
  if (tells == 2 || !is_folder(folder) || romset_find_file(folder.c_str(), zip.c_str(), found))
    return error;
  return "there is no " + folder + "/" + zip;
}

// The path the last read was given since the set-up; empty: none read.
std::string last_read_path;

// What a load decided where it asked for a set, from what it was given and
// what it found: the window's words and the terminal's closing line are read
// from it. Made anew by every load, and where its window opens.
struct Asked {
  i32 version = 0;
  bool named = false;            // the ROM path was named by --rom
  bool data_beside_rom = false;  // named for this load, beside the usable data extracted before
  bool holds_chips = false;      // the first read of the ROM path met chips of the set
};
Asked asked;

std::string full_path_of(const std::string& path) {
  // Both as long as they are.
  if (char* full = ::realpath(path.c_str(), nullptr)) {
    const std::string found = full;
    std::free(full);
    return found;
  }
  if (!path.empty() && path[0] == '/') return path;
  char* cwd = ::getcwd(nullptr, 0);
  if (cwd == nullptr) return path;
  const std::string folder = cwd;
  std::free(cwd);
  std::string rest = path;
  while (rest.compare(0, 2, "./") == 0) rest.erase(0, 2);
  return folder + (folder == "/" ? "" : "/") + rest;
}

// The missing chips of the last read, as the terminal names them.
std::string missing_files_text() {
  const char* names[9];
  bool wrong[9];
  const u32 missing = romset_list_missing_files(names, wrong, 9);
  std::string list;
  for (u32 i = 0; i < missing && i < 9; i++)
    list += std::string(i > 0 ? ", " : "") + names[i] + (wrong[i] ? " (wrong version)" : "");
  const RomSetDescription* d = board_description != nullptr ? board_description->romset : nullptr;
  return "is missing " + std::to_string(missing) + " of its " + std::to_string(d != nullptr ? d->files_per_set : 0) +
         " files: " + list;
}

}  // namespace

std::string romset_japanese_folder_of(const std::string& path) {
  // The folder the set is read from: a rom folder not made yet is that folder,
  // not the one it would be made in.
  return names_a_zip(path) ? romset_folder_of(path.c_str()) : path;
}

std::string romset_path_in_full(const std::string& path) { return full_path_of(path); }

bool romset_folder_not_made(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT && !names_a_zip(path);
}

void romset_configure_game_data(const GameDataSetup& setup) {
  game_data_setup = setup;
  last_read_path.clear();
  asked = Asked{};
}
const GameDataSetup& romset_game_data_setup() { return game_data_setup; }

void romset_tell_data_not_saved(i32 version, ErrorText why) {
  if (why == nullptr || why[0] == '\0') return;
  const std::string line = platform_format("%s data was not saved: %s (%s ROM set is read again next time)\n",
                                           version == 1 ? "the Japanese version's" : "the game's", why,
                                           version == 1 ? "its" : "the");
  if (game_data_setup.tell != nullptr) game_data_setup.tell(line.c_str());
  else std::fputs(line.c_str(), stderr);
}

std::string romset_data_file_path(i32 version) {
  return game_data_setup.data_folder + data_file_names[version == 1 ? 1 : 0];
}

std::string romset_rom_path_in_full() { return full_path_of(game_data_setup.rom_path); }

std::string romset_japanese_folder_in_full() { return full_path_of(romset_japanese_folder_of(game_data_setup.rom_path)); }

bool romset_japanese_zip_absent() {
  const std::string zip = std::string(romset_set_name(1)) + ".zip";
  std::string found;
  return !romset_find_file(romset_japanese_folder_of(game_data_setup.rom_path).c_str(), zip.c_str(), found);
}

std::string romset_look_mark(const std::string& path, const std::string& folder) {
  // By stat alone: nothing is opened, so nothing that stands there can stall it.
  auto mark_of = [](const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return path + " -\n";
    return path + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " +
           std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + "\n";
  };
  std::string mark = mark_of(path);
  if (folder != path) mark += mark_of(folder);
  if (!is_folder(folder)) return mark;
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    // A folder of thousands of files (the user's downloads) is looked at in part.
    constexpr size_t most_names = 4096;
    while (const dirent* entry = ::readdir(d)) {
      if (names.size() == most_names) break;
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) mark += mark_of(folder + "/" + name);
  return mark;
}

void romset_note_read_path(const std::string& path) { last_read_path = path; }

namespace {

std::string window_closed_text() {
  const std::string zip = std::string(romset_set_name(0)) + ".zip";
  const std::string again = " (name a complete " + zip + " from MAME with --rom, and start the game again)";
  if (!last_read_path.empty()) {
    // A set was there and read: what was wrong with it, as the window said.
    if (romset_unreadable_seen()[0] != 0)
      return "the ROM set could not be read (what and why are said above)" + again;
    if (romset_damaged_zip()[0] != 0)
      return "the ROM set " + full_path_of(romset_damaged_zip()) + " is damaged or cut short" + again;
    const std::string given = full_path_of(last_read_path);
    std::string inside;
    const bool a_file = is_regular_file(given);
    const bool a_zip_inside = !a_file && romset_find_file(given.c_str(), zip.c_str(), inside);
    if (romset_count_found_files() >= 1) {
      const char* names[1];
      bool wrong[1];
      if (romset_list_missing_files(names, wrong, 1) > 0)
        return "the ROM set " + (a_zip_inside ? full_path_of(inside) : given) + " " + missing_files_text() + again;
    } else if (a_file || a_zip_inside) {
      return (a_file ? given : full_path_of(inside)) + " is not the Korvalis ROM set (US version)" + again;
    }
  }
  const std::string full = romset_rom_path_in_full();
  // Named by --rom: that it is not there, or that the folder holds no set.
  if (asked.named && (names_a_zip(full) || !is_folder(full)))
    return "the ROM set named by --rom, " + full + ", is not there (name another with --rom, and start the game again)";
  if (asked.named)
    return "the folder named by --rom, " + full + ", holds no " + zip +
           " (put it there, or name it with --rom, and start the game again)";
  // A zip named by the settings (there or not), else the folder it is looked for in.
  if (names_a_zip(full))
    return "no ROM set was given: the game reads the set from " + full +
           " (name another with --rom, and start the game again)";
  return "no ROM set was given: the game looks for " + zip + " in the folder " + full +
         " (put it there, or name it with --rom, and start the game again)";
}

}  // namespace

std::string romset_window_closed_text() {
  // The paths in it as the terminal takes them (the rest is the program's own).
  std::string text = platform_printable(window_closed_text());
  if (asked.data_beside_rom)
    text += "; started without --rom, the game takes the data it extracted before, " +
            platform_printable(romset_data_file_path(asked.version));
  return text;
}

bool romset_data_beside_rom() { return asked.data_beside_rom; }

std::vector<std::string> romset_set_places(i32 version, const std::string& path) {
  std::vector<std::string> places{path};
  const auto add = [&places](const std::string& place) {
    if (!place.empty() && std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  };
  const std::string folder = romset_folder_of(path.c_str());
  if (version != 1) {
    // The Japanese zip names the US one beside it, as the reader takes a
    // clone's parent; a file that is no zip names nothing beside it.
    if (is_regular_file(path) && zip_named(path)) add(set_zip_in(folder, 0));
  } else if (names_a_zip(path)) {
    if (is_folder(folder)) add(folder);
    add(set_zip_in(folder, 0));
  } else {
    add(set_zip_in(path, 0));
  }
  return places;
}

namespace {

// A read that failed: its error, and how much it tells.
struct Failure {
  std::string error;
  int tells = -1;
};

// Reads the version's set at the places of each path in turn (version 1: the
// Japanese chips over the US data loaded). The empty error once loaded; else
// the error of the read that told most (the first of those), and the reader
// as that read left it: the window's message is made from it.
Failure read_at_places(i32 version, const std::vector<std::string>& paths, std::string* read_from = nullptr) {
  const auto read = [version](const std::string& place) {
    return version == 1 ? romset_load_japanese_set(place.c_str()) : romset_load_set(place.c_str(), 0);
  };
  Failure best;
  std::string best_place, last_place;
  for (const std::string& path : paths) {
    const std::string folder = romset_japanese_folder_of(path);
    const std::vector<std::string> places = romset_set_places(version, path);
    Failure here;
    for (const std::string& place : places) {
      if (version == 1 && !romset_loaded_is(0)) break;
      ErrorText e = read(place);
      if (e == nullptr) {
        if (read_from != nullptr) *read_from = place;
        return {};
      }
      last_place = place;
      if (const int tells = read_tells(place, version == 1 ? folder : path, path); tells > here.tells) {
        here = {e, tells};
        if (here.tells > best.tells) best_place = place;
      }
    }
    // A Japanese set that is not in the folder it belongs in is named by the
    // zip that is not there, unless the read met something of it; a file
    // named that is no zip is said as the reader says it.
    if (version == 1 && here.tells >= 0 && std::find(places.begin(), places.end(), folder) != places.end() &&
        !(is_regular_file(path) && !zip_named(path)))
      here.error = japanese_set_missing(folder, here.error, here.tells);
    if (here.tells > best.tells) best = here;
  }
  if (best.tells < 0) best = {version == 1 ? "the US set's data is needed first" : "no ROM set", 0};
  // The window's message tells of the read that told most; one that a copy
  // made whole meanwhile loads the set.
  if (!best_place.empty() && best_place != last_place && read(best_place) == nullptr) {
    if (read_from != nullptr) *read_from = best_place;
    return {};
  }
  return best;
}

// Writes the loaded data as the version's data file; true when written, else
// why not is said.
bool write_data(i32 version, const std::string& data_path) {
  const ErrorText w = romset_write_data_file(data_path.c_str());
  romset_tell_data_not_saved(version, w);
  return w == nullptr;
}

// Writes the loaded data of the version, read from the place named; true when written.
bool save_data(i32 version, const std::string& data_path, const std::string& from) {
  if (!write_data(version, data_path)) return false;
  romset_data_extracted = 1;
  std::fprintf(stderr, "the game's data extracted from %s into %s\n", platform_printable(from).c_str(),
               platform_printable(data_path).c_str());
  return true;
}

// The search for the Japanese set beside the US one: the places of path, then
// those of the ROM path, where the start looks for it. The US data loaded
// again afterwards, unless the Japanese data found is wanted (keep_japanese);
// error: the search's, when it failed.
bool extract_japanese(const std::string& path, const char* us_data_path, const char* jp_data_path,
                      bool quiet_when_absent, Failure& failure, bool keep_japanese = false) {
  if (!romset_loaded_is(0) && romset_read_data_file(us_data_path, 0) != nullptr) {
    failure = {"no Japanese set", 0};
  } else {
    std::vector<std::string> paths{path};
    if (game_data_setup.rom_path != path && !game_data_setup.rom_path.empty())
      paths.push_back(game_data_setup.rom_path);
    failure = read_at_places(1, paths);
  }
  const bool written = failure.tells < 0 && write_data(1, jp_data_path);
  if (written) {
    std::fprintf(stderr, "the Japanese version's data extracted too, into %s\n", platform_printable(jp_data_path).c_str());
  } else if (failure.tells >= 0 && (!quiet_when_absent || failure.tells == 2)) {
    std::fprintf(stderr, "no Japanese set with it (%s): the Japanese version is asked for when chosen\n",
                 failure.error.c_str());
  }
  if (written && keep_japanese) return true;
  if (!romset_loaded_is(0) && romset_read_data_file(us_data_path, 0) != nullptr) read_at_places(0, {path});
  return written;
}

// The words for where a window's set was looked for: the 'rom' folder where
// that is a folder of that name (the one the settings name as they come),
// else the place the window names above them.
std::string where_looked(i32 version) {
  const std::string& path = game_data_setup.rom_path;
  const bool in_folder = version == 1 || !names_a_zip(path);
  const std::string folder = version == 1 ? romset_japanese_folder_of(path) : path;
  return in_folder && strcasecmp(name_of(full_path_of(folder)).c_str(), "rom") == 0 ? " IN THE 'ROM' FOLDER" : " THERE";
}

// The window's reason line: why the version's data could not be taken, and,
// named (by --rom), under the window's words for what --rom named.
std::string reason_for_window(i32 version, bool named, DataFileIs data_is) {
  const std::string dat = version == 0 ? "KORVALIS_USA.DAT" : "KORVALIS_JPN.DAT";
  const std::string zip = version == 0 ? "KORVALIS.ZIP" : "KORVALISJ.ZIP";
  if (romset_unreadable_seen()[0] != 0) return "THE ROM SET CANNOT BE READ: KORVALIS.LOG SAYS WHY";
  if (asked.data_beside_rom) return "WITHOUT --ROM THE GAME STARTS FROM THE DATA IT EXTRACTED BEFORE (" + dat + ").";
  // A data file that is there and cannot be read, or that is damaged, was
  // said by its name in the log: the window never says there is none.
  const std::string where = where_looked(version);
  switch (data_is) {
    case DataFileIs::left_alone:
      return named ? dat + " CANNOT BE READ EITHER: KORVALIS.LOG SAYS WHY."
                   : dat + " CANNOT BE READ (KORVALIS.LOG SAYS WHY), AND NO " + zip + where;
    case DataFileIs::damaged:
      return named ? dat + " IS DAMAGED, OR FROM ANOTHER VERSION: DROP THE SET HERE, OR NAME IT WITH --ROM."
                   : dat + " IS DAMAGED, OR FROM ANOTHER VERSION, AND NO " + zip + where;
    default:
      return named ? "NO " + dat + " EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE."
                   : "NO " + dat + ", AND NO " + zip + where;
  }
}

// Asks the window for the version's set after its read failed with error.
// offer (version 0): the Japanese set is offered after the US one. Null once
// a set was taken; the empty text when the window closed without one.
ErrorText ask_window(i32 version, const std::string& error, const std::string& reason, bool rom_given, bool named,
                     DataFileIs data_is, bool holds_chips, bool offer, bool* offered, bool* japanese_saved) {
  const std::string data_path = romset_data_file_path(version);
  std::fprintf(stderr, "%s (%s): the ROM set is asked for\n", error.c_str(), reason.c_str());
  if (rom_given) data_is = romset_data_file_is(data_path.c_str(), version);
  asked = {version, named, rom_given && data_is == DataFileIs::usable, holds_chips};
  const std::string reason_text = reason_for_window(version, named, data_is);
  const RomSetWindow& window = game_data_setup.window;
  bool found = false, saved = false, jp_saved = false;
  if (offer) {
    if (window.us_then_japanese != nullptr)
      found = window.us_then_japanese(data_path.c_str(), romset_data_file_path(1).c_str(), reason_text.c_str(),
                                      &saved, &jp_saved);
    // A US set taken and saved: the Japanese set was looked for beside it,
    // and offered where it was not there.
    *offered = found && saved;
    *japanese_saved = jp_saved;
  } else if (window.one_set != nullptr) {
    found = window.one_set(data_path.c_str(), reason_text.c_str(), &saved, version);
  }
  if (!found) return "";
  if (saved) romset_data_extracted = 1;
  return nullptr;
}

// The version's data file, unless rom_given: true once its data is loaded;
// else why the set is read, and what stands at the data file's name.
bool take_data_file(i32 version, bool rom_given, std::string& reason, DataFileIs& data_is) {
  reason = "--rom given";
  data_is = DataFileIs::missing;
  if (rom_given) return false;
  ErrorText e = romset_read_data_file(romset_data_file_path(version).c_str(), version, &data_is);
  if (e == nullptr) return true;
  reason = e;
  return false;
}

// What the US load did of the Japanese set: taken (its data file written), or
// looked for beside the US set and not found (failure), or offered after it.
struct JapaneseToo {
  bool wanted = false;  // by the Japanese load: the Japanese data found stays loaded
  bool taken = false;
  bool searched = false;
  bool offered = false;
  Failure failure;
};

// The US data: its data file unless rom_given, else the set at the ROM path's
// places (then extracted, and the Japanese set looked for beside it where its
// data is not there), else the window.
ErrorText load_us(bool rom_given, bool named, JapaneseToo& japanese) {
  const std::string data_path = romset_data_file_path(0);
  const std::string jp_path = romset_data_file_path(1);
  const std::string& rom_path = game_data_setup.rom_path;
  std::string reason;
  DataFileIs data_is;
  if (take_data_file(0, rom_given, reason, data_is)) return nullptr;
  last_read_path = rom_path;
  std::string read_from;
  const Failure failure = read_at_places(0, {rom_path}, &read_from);
  const bool holds_chips = romset_count_found_files() >= 1;
  const bool offer = m68k_version_built(1) && nothing_at(jp_path);
  if (failure.tells < 0) {
    if (save_data(0, data_path, read_from) && offer) {
      japanese.searched = true;
      japanese.taken =
          extract_japanese(rom_path, data_path.c_str(), jp_path.c_str(), false, japanese.failure, japanese.wanted);
    }
    return nullptr;
  }
  return ask_window(0, failure.error, reason, rom_given, named, data_is, holds_chips, offer, &japanese.offered,
                    &japanese.taken);
}

// A Japanese set read whole holds the US set it shares its other chips with:
// its data is kept too, unless the US data file holds it already. The
// Japanese data is the loaded data again afterwards.
void keep_us_too(const std::string& rom_path, bool japanese_written) {
  const std::string us_path = romset_data_file_path(0);
  const DataFileIs us_is = romset_data_file_is(us_path.c_str(), 0);
  if (us_is != DataFileIs::missing && us_is != DataFileIs::damaged) return;
  std::string read_from;
  if (read_at_places(0, {rom_path}, &read_from).tells >= 0) return;  // the Japanese data stays loaded
  if (write_data(0, us_path))
    std::fprintf(stderr, "the US version's data extracted too, into %s\n", platform_printable(us_path).c_str());
  const std::string jp_path = romset_data_file_path(1);
  if (!japanese_written || romset_read_data_file(jp_path.c_str(), 1) != nullptr) romset_load_set(rom_path.c_str(), 1);
}

ErrorText load_japanese(bool rom_given, bool named) {
  const std::string data_path = romset_data_file_path(1);
  const std::string& rom_path = game_data_setup.rom_path;
  std::string reason;
  DataFileIs data_is;
  if (take_data_file(1, rom_given, reason, data_is)) return nullptr;
  // The whole set: the Japanese chips and the US set's beside them.
  last_read_path = rom_path;
  std::string error = text_of(romset_load_set(rom_path.c_str(), 1));
  const bool holds_chips = romset_count_found_files() >= 1;
  if (error.empty()) {
    keep_us_too(rom_path, save_data(1, data_path, rom_path));
    return nullptr;
  }
  Failure failure{error, 0};
  bool searched = false;
  if (!romset_loaded_is(0)) {
    // The US data first, which the Japanese set shares its other chips with.
    // Its window closed without a set: neither version can start, and
    // nothing more is asked for.
    JapaneseToo japanese;
    japanese.wanted = true;
    if (load_us(false, named, japanese) != nullptr) return "";
    // Taken by the US load's search it is loaded; by its window, written.
    if (japanese.taken && (romset_loaded_is(1) || romset_read_data_file(data_path.c_str(), 1) == nullptr)) {
      romset_data_extracted = 1;
      return nullptr;
    }
    // Offered after the US set, the Japanese set is never asked for twice.
    if (japanese.offered) return "";
    searched = japanese.searched;
    if (searched) failure = japanese.failure;
  }
  if (!searched) {
    std::string read_from;
    failure = read_at_places(1, {rom_path}, &read_from);
    if (failure.tells < 0) {
      save_data(1, data_path, read_from);
      return nullptr;
    }
  }
  bool offered = false, japanese_saved = false;
  return ask_window(1, failure.error, reason, rom_given, named, data_is, holds_chips, false, &offered,
                    &japanese_saved);
}

}  // namespace

ErrorText romset_read_version_set(const std::string& path, i32 version) {
  static std::string error;
  if (version != 1) {
    error = read_at_places(0, {path}).error;
    return error.empty() ? nullptr : error.c_str();
  }
  ErrorText whole = romset_load_set(path.c_str(), 1);
  if (whole == nullptr || !romset_loaded_is(0)) return whole;
  error = read_at_places(1, {path}).error;
  return error.empty() ? nullptr : error.c_str();
}

ErrorText romset_load_version_data(i32 version, bool rom_given) {
  if (version != 0 && version != 1) version = 0;
  romset_data_extracted = 0;
  asked = Asked{};
  const bool named = rom_given || game_data_setup.rom_named;
  if (version == 1) return load_japanese(rom_given, named);
  JapaneseToo japanese;
  return load_us(rom_given, named, japanese);
}

ErrorText romset_load_start_data(i32* version, bool rom_given) {
  if (*version == 1) {
    // A build without the Japanese program does not even read its set.
    ErrorText e = m68k_version_built(1) ? romset_load_version_data(1, rom_given) : "this build has no program for it";
    // The US set, which the Japanese one needs first, was asked for and not
    // given: neither version can start, as that window's way out says.
    if (e != nullptr && e[0] == 0 && !romset_loaded_is(0)) return "";
    if (e == nullptr) return nullptr;
    std::fprintf(stderr, "the Japanese version: %s: the US version\n", e[0] != 0 ? e : "no ROM set");
  }
  *version = 0;
  // The US data that the Japanese load took first is the US version's: no
  // set is asked for twice in one start.
  if (romset_loaded_is(0)) return nullptr;
  return romset_load_version_data(0, rom_given);
}

bool romset_extract_japanese_too(const char* path, const char* us_data_path, const char* jp_data_path,
                                 bool quiet_when_absent) {
  Failure failure;
  return extract_japanese(path, us_data_path, jp_data_path, quiet_when_absent, failure);
}

RomSetPlace romset_window_place(i32 version) {
  const std::string& path = game_data_setup.rom_path;
  const std::string folder = romset_japanese_folder_of(path);
  RomSetPlace place{"", full_path_of(path), path, folder};
  const bool jp = version == 1;
  const std::string set_zip = jp ? "KORVALISJ.ZIP" : "KORVALIS.ZIP";
  // The US set looked for beside the Japanese zip, the Japanese set beside
  // the US one: the folder is named.
  const bool beside = is_regular_file(place.shown) &&
                      (jp ? asked.version == 1 && asked.holds_chips
                          : strcasecmp(name_of(path).c_str(), (std::string(romset_set_name(1)) + ".zip").c_str()) == 0);
  if (asked.named && is_folder(place.shown)) {
    place.heading = "THE FOLDER NAMED BY --ROM HOLDS NO " + set_zip + ":";
  } else if (asked.named && !is_regular_file(place.shown)) {
    place.heading = "THE ROM SET NAMED BY --ROM IS NOT THERE:";
  } else if (asked.named && !beside) {
    place.heading = "THE FILE NAMED BY --ROM IS NOT THE ROM SET:";
  } else if (jp || beside) {
    place.shown = full_path_of(folder);
    place.heading = romset_folder_not_made(place.shown) ? "OR MAKE THIS FOLDER AND PUT " + set_zip + " IN IT:"
                                                        : "NO " + set_zip + " WAS FOUND IN:";
  } else {
    place.heading = romset_folder_not_made(place.shown) ? "OR MAKE THIS FOLDER AND PUT KORVALIS.ZIP IN IT:"
                                                        : "LOOKED FOR IN:";
  }
  return place;
}

void romset_window_missing_text(char* out, u64 size, i32 version) {
  if (size == 0) return;
  const char* names[9];
  bool wrong[9];
  u32 missing = romset_list_missing_files(names, wrong, 9);
  if (romset_count_found_files() == 0 || missing == 0) {
    std::snprintf(out, size, "%s",
                  version == 1 ? "NOT THE KORVALISJ SET (JAPAN VERSION). TRY ANOTHER."
                               : "NOT THE KORVALIS SET (US VERSION). TRY ANOTHER.");
    return;
  }
  std::string lines[2];
  int line = 0;
  u32 listed = 0;
  for (u32 i = 0; i < missing && i < 9; i++) {
    std::string item = std::string(names[i]) + (wrong[i] ? " (WRONG VERSION)" : "");
    if (item.size() > 39) item.resize(39);
    std::string& current = lines[line];
    if (current.size() + item.size() + 2 <= 41) {
      if (!current.empty()) current += ", ";
      current += item;
    } else if (line == 0) {
      current += ",";
      line = 1;
      lines[1] = item;
    } else {
      break;
    }
    listed++;
  }
  if (listed < missing) lines[line] += ", +" + std::to_string(missing - listed) + " MORE";
  const RomSetDescription* d = board_description != nullptr ? board_description->romset : nullptr;
  u32 files = d != nullptr ? d->files_per_set : 0;
  std::snprintf(out, size, "THE SET IS MISSING %u OF ITS %u FILES:\n%s%s%s\nA COMPLETE %s FROM MAME HAS THEM ALL.",
                missing, files, lines[0].c_str(), lines[1].empty() ? "" : "\n", lines[1].c_str(),
                version == 1 ? "KORVALISJ.ZIP" : "KORVALIS.ZIP");
}
