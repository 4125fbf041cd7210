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

GameDataSetup game_data_setup{"", "rom", 0, {}};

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

// A ROM path that names a zip: a file that is there, or, with nothing there, a
// name ending in ".zip"; any other names a folder (perhaps not made yet).
bool names_a_zip(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".zip") == 0;
}

// How much a failed read of the Japanese set says: 2 when it met a damaged zip
// or something of the set, 1 when it read the folder the set belongs in, else 0.
int japanese_read_tells(const std::string& candidate, const std::string& folder) {
  if (romset_damaged_zip()[0] != 0 || romset_last_read_saw_any()) return 2;
  return candidate == folder ? 1 : 0;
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
// The last load's set was named by --rom and could not be used, and the
// version's data file would be taken.
bool data_beside_rom;
// The last load that failed was of a set named by --rom.
bool rom_named;
// The last load that failed found chips of the set at the ROM path in its
// first read: for the Japanese version, a file named there is the US set's zip.
bool rom_file_holds_chips;
// Since the load began: the Japanese data file was written (beside a US set
// that a window took, or found beside the ROM path), and the window that took
// the US set offered the Japanese one after it.
bool japanese_written;
bool japanese_offered;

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

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
  data_beside_rom = false;
  rom_named = false;
  rom_file_holds_chips = false;
  japanese_written = false;
  japanese_offered = false;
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
  if (rom_named && (names_a_zip(full) || !is_folder(full)))
    return "the ROM set named by --rom, " + full + ", is not there (name another with --rom, and start the game again)";
  if (rom_named)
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
  if (data_beside_rom)
    text += "; started without --rom, the game takes the data it extracted before, " +
            platform_printable(romset_data_file_path(0));
  return text;
}

bool romset_data_beside_rom() { return data_beside_rom; }

RomNamed romset_rom_named_was(i32 version) {
  // For the Japanese version the US chips of the data loaded count as found
  // while no korvalisj.zip is there at all.
  const bool found = romset_count_found_files() >= 1 && !(version == 1 && romset_japanese_zip_absent());
  if (!rom_named || romset_unreadable_seen()[0] != 0 || romset_damaged_zip()[0] != 0 || found)
    return RomNamed::not_named;
  // As the terminal's closing line tells them apart.
  const std::string full = romset_rom_path_in_full();
  if (is_folder(full)) return RomNamed::folder_without_set;
  if (!is_regular_file(full)) return RomNamed::not_there;
  // The US set's zip named for the Japanese version: the Japanese set is
  // looked for beside it, and the window names that folder.
  return version == 1 && rom_file_holds_chips ? RomNamed::not_named : RomNamed::file_not_the_set;
}

namespace {

// The window's reason line: why the version's data could not be taken, and,
// named (by --rom), under the window's words for what --rom named.
std::string reason_for_window(i32 version, bool named, DataFileIs data_is) {
  const std::string dat = version == 0 ? "KORVALIS_USA.DAT" : "KORVALIS_JPN.DAT";
  const std::string zip = version == 0 ? "KORVALIS.ZIP" : "KORVALISJ.ZIP";
  if (romset_unreadable_seen()[0] != 0) return "THE ROM SET CANNOT BE READ: KORVALIS.LOG SAYS WHY";
  if (data_beside_rom) return "WITHOUT --ROM THE GAME STARTS FROM THE DATA IT EXTRACTED BEFORE (" + dat + ").";
  // A data file that is there and cannot be read, or that is damaged, was
  // said by its name in the log: the window never says there is none.
  switch (data_is) {
    case DataFileIs::left_alone:
      return named ? dat + " CANNOT BE READ EITHER: KORVALIS.LOG SAYS WHY."
                   : dat + " CANNOT BE READ (KORVALIS.LOG SAYS WHY), AND NO " + zip + " IN THE 'ROM' FOLDER";
    case DataFileIs::damaged:
      return named ? dat + " IS DAMAGED, OR FROM ANOTHER VERSION: DROP THE SET HERE, OR NAME IT WITH --ROM."
                   : dat + " IS DAMAGED, OR FROM ANOTHER VERSION, AND NO " + zip + " IN THE 'ROM' FOLDER";
    default:
      return named ? "NO " + dat + " EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE."
                   : "NO " + dat + ", AND NO " + zip + " IN THE 'ROM' FOLDER";
  }
}

// One load of the version's data: the data file unless rom_given, else the
// set at the ROM path, else the window. named: the ROM path was named by
// --rom, which the window and the terminal then say; it holds for the US
// load that a Japanese start makes first too, which takes the US data file
// where it can all the same.
ErrorText load_version_data(i32 version, bool rom_given, bool named) {
  romset_data_extracted = 0;
  data_beside_rom = false;
  const std::string data_path = romset_data_file_path(version);
  const std::string& rom_path = game_data_setup.rom_path;
  std::string reason = "--rom given";
  // What stands at the data file's name, for the window's words.
  DataFileIs data_is = DataFileIs::missing;
  if (!rom_given) {
    ErrorText e = romset_read_data_file(data_path.c_str(), version, &data_is);
    if (e == nullptr) return nullptr;
    reason = e;
  }

  // The error texts live in the reader's buffers, which the next call reuses.
  last_read_path = rom_path;
  std::string error = text_of(romset_load_set(rom_path.c_str(), version));
  bool loaded = error.empty();
  const bool holds_chips = romset_count_found_files() >= 1;
  const std::string jp_path = romset_data_file_path(1);
  if (!loaded && version == 1) {
    if (!romset_loaded_is(0)) {
      // The US data first, which the Japanese set shares its other chips with.
      // Its window closed without a set: neither version can start, and
      // nothing more is asked for.
      if (load_version_data(0, false, named) != nullptr) return "";
      // Its window took the US set and looked for the Japanese one beside it,
      // or offered it: the Japanese set is never asked for twice.
      if (japanese_written && romset_read_data_file(jp_path.c_str(), 1) == nullptr) {
        romset_data_extracted = 1;
        return nullptr;
      }
      if (japanese_offered) return "";
    }
    error = text_of(romset_load_japanese_set(rom_path.c_str()));
    loaded = error.empty();
    const std::string folder = romset_japanese_folder_of(rom_path);
    // A file there that holds nothing of the set is said as the reader says
    // it, as for the US version; beside the US set's zip, the Japanese one's
    // absence is.
    const bool file_not_the_set = is_regular_file(rom_path) && !holds_chips;
    if (!loaded && !file_not_the_set)
      error = japanese_set_missing(folder, error, japanese_read_tells(rom_path, folder));
  }

  const bool offer_japanese = version == 0 && m68k_version_built(1) && nothing_at(jp_path);
  if (loaded) {
    if (ErrorText w = romset_write_data_file(data_path.c_str())) {
      romset_tell_data_not_saved(version, w);
    } else {
      romset_data_extracted = 1;
      std::fprintf(stderr, "the game's data extracted from %s into %s\n", platform_printable(rom_path).c_str(),
                   platform_printable(data_path).c_str());
      if (offer_japanese) romset_extract_japanese_too(rom_path.c_str(), data_path.c_str(), jp_path.c_str());
    }
    return nullptr;
  }

  std::fprintf(stderr, "%s (%s): the ROM set is asked for\n", error.c_str(), reason.c_str());
  if (rom_given) data_is = romset_data_file_is(data_path.c_str(), version);
  // A set named by --rom that cannot be used, beside the data extracted before:
  // the window and the terminal say that a start without --rom takes that data.
  data_beside_rom = rom_given && data_is == DataFileIs::usable;
  rom_named = named;
  rom_file_holds_chips = holds_chips;
  const std::string reason_text = reason_for_window(version, named, data_is);
  const char* why = reason_text.c_str();
  const RomSetWindow& window = game_data_setup.window;
  bool found = false, saved = false, jp_saved = false;
  if (offer_japanese) {
    if (window.us_then_japanese != nullptr)
      found = window.us_then_japanese(data_path.c_str(), jp_path.c_str(), why, &saved, &jp_saved);
    // A US set taken and saved: the Japanese set was looked for beside it,
    // and offered where it was not there.
    japanese_offered = found && saved;
  } else if (window.one_set != nullptr) {
    found = window.one_set(data_path.c_str(), why, &saved, version);
  }
  if (!found) return "";
  romset_data_extracted = saved ? 1 : 0;
  return nullptr;
}

}  // namespace

ErrorText romset_load_version_data(i32 version, bool rom_given) {
  if (version != 0 && version != 1) version = 0;
  japanese_written = false;
  japanese_offered = false;
  return load_version_data(version, rom_given, rom_given);
}

bool romset_extract_japanese_too(const char* path, const char* us_data_path, const char* jp_data_path,
                                 bool quiet_when_absent) {
  const char* us_name = romset_set_name(0);
  const std::string folder = romset_folder_of(path);
  const std::string candidates[4] = {
      path,
      std::string(path) + "/" + us_name + ".zip",
      folder,
      folder + "/" + us_name + ".zip",
  };
  // Of the candidates' errors, the one that tells most of what is there.
  std::string last_error = "no Japanese set";
  int told = -1;
  const std::string japanese_folder = romset_japanese_folder_of(path);
  bool found = false;
  for (int i = 0; i < 4 && !found; i++) {
    if (i > 0 && romset_read_data_file(us_data_path, 0) != nullptr) break;
    if (!romset_loaded_is(0)) continue;
    std::string candidate = candidates[i];
    if (i == 1 || i == 3) {
      // The US zip inside the folder, whatever the case of its name.
      std::string any_case;
      std::string zip_name = std::string(us_name) + ".zip";
      if (romset_find_file(i == 1 ? path : folder.c_str(), zip_name.c_str(), any_case)) candidate = any_case;
    }
    ErrorText e = romset_load_japanese_set(candidate.c_str());
    if (e == nullptr) {
      found = true;
    } else if (const int tells = japanese_read_tells(candidate, japanese_folder); tells > told) {
      told = tells;
      last_error = e;
    }
  }
  if (told >= 0) last_error = japanese_set_missing(japanese_folder, last_error, told);
  bool written = false;
  if (found) {
    if (ErrorText w = romset_write_data_file(jp_data_path)) {
      romset_tell_data_not_saved(1, w);
    } else {
      written = true;
      japanese_written = true;
      std::fprintf(stderr, "the Japanese version's data extracted too, into %s\n", platform_printable(jp_data_path).c_str());
    }
  } else if (!quiet_when_absent || told == 2) {
    std::fprintf(stderr, "no Japanese set with it (%s): the Japanese version is asked for when chosen\n",
                 last_error.c_str());
  }
  if (romset_read_data_file(us_data_path, 0) != nullptr) romset_load_set(path, 0);
  return written;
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
