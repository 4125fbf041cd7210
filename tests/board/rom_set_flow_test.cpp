// The ROM-set flow as one table: every start (the US version, the Japanese
// version, the VERSION switch either way) with every kind of thing the ROM
// path names and every state of the data extracted before, run through the
// real load with the window a stand-in that records what it is asked (its
// heading, path and reason, or the message it opens with) and answers as the
// row says. The rules the rows hold are the README's:
// - without --rom a version's data file is taken; else, and always with
//   --rom, the set is read, and every set read is kept as its data file (the
//   US data that a Japanese set read whole brings too);
// - korvalisj.zip goes beside korvalis.zip: the Japanese set is looked for
//   beside a US zip (and the US set beside the Japanese zip), in a folder
//   named, and the window looks where it says it does;
// - a Japanese start without its set asks for it once (without the US set,
//   for the US set first, offering the Japanese set after it), closed gives
//   the US version, and without the US set ends the start (exit code 1);
// - no set is asked for twice; with --rom every window says what it named.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "board/data_file.h"
#include "board/game_data.h"
#include "board/m68k.h"
#include "board/program.h"
#include "board/romset.h"
#include "shell/first_run_window.h"
#include "support/rom_forge.h"
#include "support/test_program.h"

namespace rom_set_flow_test {

using forge::Bytes;

enum class Start { us, japan, to_japan, to_us };
enum class Rom {
  none_with_sets,  // no --rom: the 'rom' folder holds both zips
  none_empty,      // no --rom: the 'rom' folder is empty
  us_zip_beside,   // --rom A/korvalis.zip, korvalisj.zip beside it
  us_zip_alone,    // --rom U/korvalis.zip
  jp_zip_beside,   // --rom A/korvalisj.zip, korvalis.zip beside it
  jp_zip_alone,    // --rom J/korvalisj.zip
  folder_both,     // --rom A
  folder_us,       // --rom U
  folder_jp,       // --rom J
  missing,         // --rom of a zip that is not there
  empty_folder,    // --rom E, a folder that holds nothing
  text_file,       // --rom T/notes.txt
  settings_zip,    // no --rom: the settings name U/korvalis.zip
};
enum class Data { none, us, both, damaged_us };
enum class Answer { escape, give, copy };

// Where the cells' folders go: a folder in memory where there is one with
// room, since every cell writes data files of 12 MB and syncs them; else the
// tests' own.
std::string cells_root() {
  struct statvfs fs;
  const bool room = ::statvfs("/dev/shm", &fs) == 0 && static_cast<u64>(fs.f_bavail) * fs.f_frsize >= (u64{1} << 30);
  return room && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
}

// The zips and data files, made once: entries stored, so that a read costs
// what the chips' CRC-32 costs.
struct Stock {
  forge::TempDir dir{cells_root()};
  std::string us_zip, jp_zip, us_data, jp_data, damaged;
  Stock() {
    for (i32 set : {0, 1}) {
      std::vector<forge::ZipEntry> entries = forge::set_entries(set);
      for (forge::ZipEntry& e : entries) e.method = 0;
      const std::string path = dir.file(set == 0 ? "korvalis.zip" : "korvalisj.zip");
      if (!forge::write_file(path, forge::build_zip(entries))) std::abort();
      (set == 0 ? us_zip : jp_zip) = path;
    }
    us_data = dir.file("usa.dat");
    jp_data = dir.file("jpn.dat");
    damaged = dir.file("damaged.dat");
    Bytes other(100000);
    for (size_t i = 0; i < other.size(); i++) other[i] = static_cast<u8>(i * 7 + 3);
    if (!forge::write_file(us_data, forge::expected_data_file(0)) ||
        !forge::write_file(jp_data, forge::expected_data_file(1)) || !forge::write_file(damaged, other))
      std::abort();
  }
};
Stock* stock = nullptr;

// A name for what is in the stock, at a new path (a link: nothing is copied).
void put(const std::string& from, const std::string& to) {
  std::remove(to.c_str());
  if (::link(from.c_str(), to.c_str()) != 0) std::abort();
}

// The folder of the cell under way, and what the stand-in was asked.
std::string cell;
Answer answer = Answer::escape;
std::vector<std::string> asked;

// A path as the record shows it: the cell's folder as "~".
std::string shown(std::string path) {
  const std::string full = romset_path_in_full(cell);
  if (path.compare(0, full.size(), full) == 0) path = "~" + path.substr(full.size());
  return path;
}

// The window's words, by the short names the table gives them.
std::string code_of(const std::string& text, i32 version) {
  const std::string dat = version == 1 ? "KORVALIS_JPN.DAT" : "KORVALIS_USA.DAT";
  const std::string zip = version == 1 ? "KORVALISJ.ZIP" : "KORVALIS.ZIP";
  const std::pair<std::string, const char*> words[] = {
      {"LOOKED FOR IN:", "looked"},
      {"NO KORVALISJ.ZIP WAS FOUND IN:", "no korvalisj.zip"},
      {"NO KORVALIS.ZIP WAS FOUND IN:", "no korvalis.zip"},
      {"OR MAKE THIS FOLDER AND PUT " + zip + " IN IT:", "make"},
      {"THE ROM SET NAMED BY --ROM IS NOT THERE:", "--rom not there"},
      {"THE FOLDER NAMED BY --ROM HOLDS NO " + zip + ":", "--rom folder holds none"},
      {"THE FILE NAMED BY --ROM IS NOT THE ROM SET:", "--rom file not the set"},
      {"NO " + dat + ", AND NO " + zip + " IN THE 'ROM' FOLDER", "no data, none in rom/"},
      {"NO " + dat + ", AND NO " + zip + " THERE", "no data, none there"},
      {dat + " IS DAMAGED, OR FROM ANOTHER VERSION, AND NO " + zip + " IN THE 'ROM' FOLDER",
       "damaged data, none in rom/"},
      {"NO " + dat + " EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE.", "no data either"},
      {dat + " IS DAMAGED, OR FROM ANOTHER VERSION: DROP THE SET HERE, OR NAME IT WITH --ROM.", "damaged data"},
      {"WITHOUT --ROM THE GAME STARTS FROM THE DATA IT EXTRACTED BEFORE (" + dat + ").", "data before"},
  };
  for (const auto& [words_of, code] : words)
    if (text == words_of) return code;
  return "\"" + text + "\"";
}

// What a window opens with: the message where the read before it tells
// something (its first line), else the heading and the path it names; then
// the reason.
void record(i32 version, const char* reason) {
  char message[400];
  std::string line = version == 1 ? "JP " : "US ";
  if (romset_window_read_failure_text(nullptr, message, sizeof message, version)) {
    const std::string text = message;
    line += "\"" + text.substr(0, text.find('\n')) + "\"";
  } else {
    romset_window_set_stage(version, false);
    const RomSetPlace place = romset_window_place(version);
    line += code_of(place.heading, version) + " " + shown(place.shown);
  }
  asked.push_back(line + ": " + code_of(reason, version));
}

// The set of the version put where the window names: into the folder it
// names (made first, as the window asks), or at the file's path.
void copy_into(const std::string& where, i32 version) {
  const std::string& zip = version == 1 ? stock->jp_zip : stock->us_zip;
  struct stat st;
  const bool folder = ::stat(where.c_str(), &st) == 0 ? S_ISDIR(st.st_mode) : romset_folder_not_made(where);
  if (folder) {
    ::mkdir(where.c_str(), 0755);
    put(zip, where + (version == 1 ? "/korvalisj.zip" : "/korvalis.zip"));
  } else {
    put(zip, where);
  }
}

// The set the row's answer gives the window for the version: a folder of its
// own dropped, or the set copied where the window names; null when none was
// taken (the window stays open and is closed).
bool answer_with(i32 version, const char* data_path, bool* saved, std::string* read_from) {
  std::string path;
  if (answer == Answer::give) {
    path = cell + (version == 1 ? "/given_jp" : "/given_us");
    ::mkdir(path.c_str(), 0755);
    put(version == 1 ? stock->jp_zip : stock->us_zip, path + (version == 1 ? "/korvalisj.zip" : "/korvalis.zip"));
  } else if (answer == Answer::copy) {
    const RomSetPlace place = romset_window_place(version);
    copy_into(place.shown, version);
    path = place.read;
  } else {
    return false;
  }
  romset_note_read_path(path);
  if (romset_read_version_set(path, version) != nullptr) {
    asked.push_back("not taken");
    return false;
  }
  const ErrorText written = romset_write_data_file(data_path);
  romset_tell_data_not_saved(version, written);
  *saved = written == nullptr;
  if (read_from != nullptr) *read_from = path;
  return true;
}

bool stand_in_one_set(const char* data_path, const char* reason, bool* saved, i32 version) {
  *saved = false;
  record(version, reason);
  return answer_with(version, data_path, saved, nullptr);
}

// The US window, then, as the real one, the search beside the set it took,
// and the offer of the Japanese set where that found none.
bool stand_in_us_then_japanese(const char* us_data_path, const char* jp_data_path, const char* reason, bool* us_saved,
                               bool* jp_saved) {
  *us_saved = *jp_saved = false;
  record(0, reason);
  std::string read_from;
  if (!answer_with(0, us_data_path, us_saved, &read_from)) return false;
  if (!*us_saved) return true;
  if (romset_extract_japanese_too(read_from.c_str(), us_data_path, jp_data_path)) return *jp_saved = true;
  const std::string folder = romset_path_in_full(romset_japanese_folder_of(read_from));
  asked.push_back("offer " + shown(folder));
  if (answer == Answer::give) {
    const std::string given = cell + "/given_jp";
    ::mkdir(given.c_str(), 0755);
    put(stock->jp_zip, given + "/korvalisj.zip");
    *jp_saved = romset_extract_japanese_too(given.c_str(), us_data_path, jp_data_path);
  } else if (answer == Answer::copy) {
    copy_into(folder, 1);
    *jp_saved = romset_extract_japanese_too(read_from.c_str(), us_data_path, jp_data_path, true);
  }
  if (answer != Answer::escape && !*jp_saved) asked.push_back("not taken");
  return true;
}

// What a cell gives: the windows in order ("; " between them), then " => "
// and the version that runs or the start's end, with the data files kept;
// from answer_from on (1: after the first window, for the answers that give
// a set).
std::string outcome_text(const std::vector<std::string>& windows, const std::string& runs, size_t answer_from) {
  std::string text;
  for (size_t i = answer_from; i < windows.size(); i++) text += (text.empty() ? "" : "; ") + windows[i];
  return text + (text.empty() ? "" : " ") + "=> " + runs;
}

class RomSetFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The sets' buffers come and go with every cell: kept by the allocator,
    // they are not faulted in anew each time.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    stock = new Stock;
  }
  static void TearDownTestSuite() {
    delete stock;
    stock = nullptr;
    // The allocator's own values again (glibc's: 128 KiB each) for the tests after these.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
  }
  void SetUp() override {
    saved_jp_descriptor = m68k_program_descriptors[1];
    m68k_program_descriptors[1] = &test_program::descriptor;
  }
  void TearDown() override {
    m68k_program_descriptors[1] = saved_jp_descriptor;
    romset_configure_game_data(GameDataSetup{});
    romset_free_regions(&loaded_rom_set);
  }

  // One cell, in a folder of its own; windows: how many windows it opened.
  std::string run(Start start, Rom rom, Data data, Answer how, size_t* windows = nullptr) {
    forge::TempDir here(cells_root());
    cell = here.path();
    answer = how;
    asked.clear();
    const std::string A = cell + "/A", U = cell + "/U", J = cell + "/J", E = cell + "/E", T = cell + "/T";
    for (const std::string& f : {cell + "/rom", A, U, J, E, T, cell + "/data"}) ::mkdir(f.c_str(), 0755);
    put(stock->us_zip, A + "/korvalis.zip");
    put(stock->jp_zip, A + "/korvalisj.zip");
    put(stock->us_zip, U + "/korvalis.zip");
    put(stock->jp_zip, J + "/korvalisj.zip");
    if (!forge::write_file(T + "/notes.txt", Bytes(40, 'a'))) std::abort();
    if (rom == Rom::none_with_sets) {
      put(stock->us_zip, cell + "/rom/korvalis.zip");
      put(stock->jp_zip, cell + "/rom/korvalisj.zip");
    }
    const std::string paths[] = {cell + "/rom",
                                 cell + "/rom",
                                 A + "/korvalis.zip",
                                 U + "/korvalis.zip",
                                 A + "/korvalisj.zip",
                                 J + "/korvalisj.zip",
                                 A,
                                 U,
                                 J,
                                 cell + "/missing.zip",
                                 E,
                                 T + "/notes.txt",
                                 U + "/korvalis.zip"};
    const std::string usa = cell + "/data/korvalis_usa.dat", jpn = cell + "/data/korvalis_jpn.dat";
    if (data == Data::us || data == Data::both) put(stock->us_data, usa);
    if (data == Data::damaged_us) put(stock->damaged, usa);
    if (data == Data::both) put(stock->jp_data, jpn);

    const bool named = rom != Rom::none_with_sets && rom != Rom::none_empty && rom != Rom::settings_zip;
    GameDataSetup setup;
    setup.data_folder = cell + "/data/";
    setup.rom_path = paths[static_cast<int>(rom)];
    setup.rom_named = named;
    setup.window = {&stand_in_one_set, &stand_in_us_then_japanese};
    romset_configure_game_data(setup);
    romset_free_regions(&loaded_rom_set);

    testing::internal::CaptureStderr();
    bool started = true;
    i32 version = start == Start::japan || start == Start::to_us ? 1 : 0;
    if (start == Start::us || start == Start::japan) {
      started = romset_load_start_data(&version, named) == nullptr;
    } else {
      // The switch, as the menu's VERSION makes it, from the other version
      // running: the data file first; the running version's data again where
      // the other's is not given.
      const i32 running = version;
      if (romset_read_data_file((running == 1 ? stock->jp_data : stock->us_data).c_str(), running) != nullptr)
        std::abort();
      version = 1 - running;
      if (romset_load_version_data(version, false) != nullptr) {
        version = running;
        if (!romset_loaded_is(running)) romset_load_version_data(running, false);
      }
    }
    testing::internal::GetCapturedStderr();
    std::string runs = !started ? "exit 1" : !romset_loaded_is(version) ? "?" : version == 1 ? "JP" : "US";
    if (romset_data_file_usable(usa.c_str(), 0)) runs += " +usa";
    if (romset_data_file_usable(jpn.c_str(), 1)) runs += " +jpn";
    if (windows != nullptr) *windows = asked.size();
    return outcome_text(asked, runs, how == Answer::escape ? 0 : 1);
  }

  const ProgramDescriptor* saved_jp_descriptor = nullptr;
};

// The table. A cell's text: the windows opened, in order, each as "US" or
// "JP" (the version it asks for), its heading and the path it names ("~" the
// cell's folder) or the message it opens with, and its reason, by the short
// names code_of gives them; "offer" the offer of the Japanese set after the
// US one, with the folder it names; then "=>", the version that runs or
// "exit 1", and "+usa", "+jpn" for the data files kept. Where Escape meets a
// window, the cell also holds what a set given (dropped from a folder of its
// own) and a set copied where the window names give after the first window.
// The rows, per data state: none, the US data, both, a damaged US data file.
struct Cell {
  const char* escape;
  const char* give = nullptr;
  const char* copy = nullptr;
};
struct Row {
  Start start;
  Rom rom;
  Cell cells[4];
};
const Row table[] = {
    // The US start.
    {Start::us, Rom::none_with_sets, {
        {"=> US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
    }},
    {Start::us, Rom::none_empty, {
        {"US looked ~/rom: no data, none in rom/ => exit 1",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/rom => US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"US looked ~/rom: damaged data, none in rom/ => exit 1",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/rom => US +usa +jpn"},
    }},
    {Start::us, Rom::us_zip_beside, {
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
    }},
    {Start::us, Rom::us_zip_alone, {
        {"=> US +usa"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa"},
    }},
    {Start::us, Rom::jp_zip_beside, {
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
    }},
    {Start::us, Rom::jp_zip_alone, {
        {"US no korvalis.zip ~/J: no data either => exit 1",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US no korvalis.zip ~/J: data before => exit 1 +usa",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US no korvalis.zip ~/J: data before => exit 1 +usa +jpn",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US no korvalis.zip ~/J: damaged data => exit 1",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
    }},
    {Start::us, Rom::folder_both, {
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
    }},
    {Start::us, Rom::folder_us, {
        {"=> US +usa"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa"},
    }},
    {Start::us, Rom::folder_jp, {
        {"US --rom folder holds none ~/J: no data either => exit 1",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US --rom folder holds none ~/J: data before => exit 1 +usa",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US --rom folder holds none ~/J: data before => exit 1 +usa +jpn",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US --rom folder holds none ~/J: damaged data => exit 1",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
    }},
    {Start::us, Rom::missing, {
        {"US --rom not there ~/missing.zip: no data either => exit 1",
         "offer ~/given_us => US +usa +jpn",
         "offer ~ => US +usa +jpn"},
        {"US --rom not there ~/missing.zip: data before => exit 1 +usa",
         "offer ~/given_us => US +usa +jpn",
         "offer ~ => US +usa +jpn"},
        {"US --rom not there ~/missing.zip: data before => exit 1 +usa +jpn",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US --rom not there ~/missing.zip: damaged data => exit 1",
         "offer ~/given_us => US +usa +jpn",
         "offer ~ => US +usa +jpn"},
    }},
    {Start::us, Rom::empty_folder, {
        {"US --rom folder holds none ~/E: no data either => exit 1",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/E => US +usa +jpn"},
        {"US --rom folder holds none ~/E: data before => exit 1 +usa",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/E => US +usa +jpn"},
        {"US --rom folder holds none ~/E: data before => exit 1 +usa +jpn",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US --rom folder holds none ~/E: damaged data => exit 1",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/E => US +usa +jpn"},
    }},
    {Start::us, Rom::text_file, {
        {"US --rom file not the set ~/T/notes.txt: no data either => exit 1",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/T => US +usa +jpn"},
        {"US --rom file not the set ~/T/notes.txt: data before => exit 1 +usa",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/T => US +usa +jpn"},
        {"US --rom file not the set ~/T/notes.txt: data before => exit 1 +usa +jpn",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"US --rom file not the set ~/T/notes.txt: damaged data => exit 1",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/T => US +usa +jpn"},
    }},
    {Start::us, Rom::settings_zip, {
        {"=> US +usa"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa"},
    }},
    // The Japanese start (--japan).
    {Start::japan, Rom::none_with_sets, {
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
    }},
    {Start::japan, Rom::none_empty, {
        {"US looked ~/rom: no data, none in rom/ => exit 1",
         "offer ~/given_us => JP +usa +jpn",
         "offer ~/rom => JP +usa +jpn"},
        {"JP no korvalisj.zip ~/rom: no data, none in rom/ => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"US looked ~/rom: damaged data, none in rom/ => exit 1",
         "offer ~/given_us => JP +usa +jpn",
         "offer ~/rom => JP +usa +jpn"},
    }},
    {Start::japan, Rom::us_zip_beside, {
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
    }},
    {Start::japan, Rom::us_zip_alone, {
        {"JP no korvalisj.zip ~/U: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP no korvalisj.zip ~/U: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP no korvalisj.zip ~/U: data before => US +usa +jpn",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP no korvalisj.zip ~/U: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
    }},
    {Start::japan, Rom::jp_zip_beside, {
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
    }},
    {Start::japan, Rom::jp_zip_alone, {
        {"US no korvalis.zip ~/J: no data either => exit 1",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"US no korvalis.zip ~/J: damaged data => exit 1",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
    }},
    {Start::japan, Rom::folder_both, {
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
    }},
    {Start::japan, Rom::folder_us, {
        {"JP --rom folder holds none ~/U: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP --rom folder holds none ~/U: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP --rom folder holds none ~/U: data before => US +usa +jpn",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP --rom folder holds none ~/U: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
    }},
    {Start::japan, Rom::folder_jp, {
        {"US --rom folder holds none ~/J: no data either => exit 1",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"US --rom folder holds none ~/J: damaged data => exit 1",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
    }},
    {Start::japan, Rom::missing, {
        {"US --rom not there ~/missing.zip: no data either => exit 1",
         "offer ~/given_us => JP +usa +jpn",
         "offer ~ => JP +usa +jpn"},
        {"JP --rom not there ~/missing.zip: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP --rom not there ~/missing.zip: data before => US +usa +jpn",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"US --rom not there ~/missing.zip: damaged data => exit 1",
         "offer ~/given_us => JP +usa +jpn",
         "offer ~ => JP +usa +jpn"},
    }},
    {Start::japan, Rom::empty_folder, {
        {"US --rom folder holds none ~/E: no data either => exit 1",
         "offer ~/given_us => JP +usa +jpn",
         "offer ~/E => JP +usa +jpn"},
        {"JP --rom folder holds none ~/E: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP --rom folder holds none ~/E: data before => US +usa +jpn",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"US --rom folder holds none ~/E: damaged data => exit 1",
         "offer ~/given_us => JP +usa +jpn",
         "offer ~/E => JP +usa +jpn"},
    }},
    {Start::japan, Rom::text_file, {
        {"US --rom file not the set ~/T/notes.txt: no data either => exit 1",
         "offer ~/given_us => JP +usa +jpn",
         "offer ~/T => JP +usa +jpn"},
        {"JP --rom file not the set ~/T/notes.txt: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP --rom file not the set ~/T/notes.txt: data before => US +usa +jpn",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"US --rom file not the set ~/T/notes.txt: damaged data => exit 1",
         "offer ~/given_us => JP +usa +jpn",
         "offer ~/T => JP +usa +jpn"},
    }},
    {Start::japan, Rom::settings_zip, {
        {"JP no korvalisj.zip ~/U: no data, none there => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"JP no korvalisj.zip ~/U: no data, none there => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"JP no korvalisj.zip ~/U: no data, none there => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
    }},
    // The VERSION switch to the Japanese version, the US version running.
    {Start::to_japan, Rom::none_with_sets, {
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
    }},
    {Start::to_japan, Rom::none_empty, {
        {"JP no korvalisj.zip ~/rom: no data, none in rom/ => US",
         "=> JP +jpn",
         "=> JP +jpn"},
        {"JP no korvalisj.zip ~/rom: no data, none in rom/ => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"JP no korvalisj.zip ~/rom: no data, none in rom/ => US",
         "=> JP +jpn",
         "=> JP +jpn"},
    }},
    {Start::to_japan, Rom::us_zip_beside, {
        {"=> JP +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +jpn"},
    }},
    {Start::to_japan, Rom::us_zip_alone, {
        {"JP no korvalisj.zip ~/U: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
        {"JP no korvalisj.zip ~/U: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"JP no korvalisj.zip ~/U: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
    }},
    {Start::to_japan, Rom::jp_zip_beside, {
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
    }},
    {Start::to_japan, Rom::jp_zip_alone, {
        {"=> JP +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +jpn"},
    }},
    {Start::to_japan, Rom::folder_both, {
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
    }},
    {Start::to_japan, Rom::folder_us, {
        {"JP --rom folder holds none ~/U: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
        {"JP --rom folder holds none ~/U: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"JP --rom folder holds none ~/U: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
    }},
    {Start::to_japan, Rom::folder_jp, {
        {"=> JP +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"=> JP +jpn"},
    }},
    {Start::to_japan, Rom::missing, {
        {"JP --rom not there ~/missing.zip: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
        {"JP --rom not there ~/missing.zip: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"JP --rom not there ~/missing.zip: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
    }},
    {Start::to_japan, Rom::empty_folder, {
        {"JP --rom folder holds none ~/E: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
        {"JP --rom folder holds none ~/E: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"JP --rom folder holds none ~/E: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
    }},
    {Start::to_japan, Rom::text_file, {
        {"JP --rom file not the set ~/T/notes.txt: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
        {"JP --rom file not the set ~/T/notes.txt: no data either => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"JP --rom file not the set ~/T/notes.txt: no data either => US",
         "=> JP +jpn",
         "=> JP +jpn"},
    }},
    {Start::to_japan, Rom::settings_zip, {
        {"JP no korvalisj.zip ~/U: no data, none there => US",
         "=> JP +jpn",
         "=> JP +jpn"},
        {"JP no korvalisj.zip ~/U: no data, none there => US +usa",
         "=> JP +usa +jpn",
         "=> JP +usa +jpn"},
        {"=> JP +usa +jpn"},
        {"JP no korvalisj.zip ~/U: no data, none there => US",
         "=> JP +jpn",
         "=> JP +jpn"},
    }},
    // The VERSION switch to the US version, the Japanese version running.
    {Start::to_us, Rom::none_with_sets, {
        {"=> US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
    }},
    {Start::to_us, Rom::none_empty, {
        {"US looked ~/rom: no data, none in rom/ => JP",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/rom => US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"US looked ~/rom: damaged data, none in rom/ => JP",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/rom => US +usa +jpn"},
    }},
    {Start::to_us, Rom::us_zip_beside, {
        {"=> US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
    }},
    {Start::to_us, Rom::us_zip_alone, {
        {"=> US +usa"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa"},
    }},
    {Start::to_us, Rom::jp_zip_beside, {
        {"=> US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
    }},
    {Start::to_us, Rom::jp_zip_alone, {
        {"US no korvalis.zip ~/J: no data either => JP",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"US no korvalis.zip ~/J: damaged data => JP",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
    }},
    {Start::to_us, Rom::folder_both, {
        {"=> US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa +jpn"},
    }},
    {Start::to_us, Rom::folder_us, {
        {"=> US +usa"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa"},
    }},
    {Start::to_us, Rom::folder_jp, {
        {"US --rom folder holds none ~/J: no data either => JP",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"US --rom folder holds none ~/J: damaged data => JP",
         "=> US +usa +jpn",
         "=> US +usa +jpn"},
    }},
    {Start::to_us, Rom::missing, {
        {"US --rom not there ~/missing.zip: no data either => JP",
         "offer ~/given_us => US +usa +jpn",
         "offer ~ => US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"US --rom not there ~/missing.zip: damaged data => JP",
         "offer ~/given_us => US +usa +jpn",
         "offer ~ => US +usa +jpn"},
    }},
    {Start::to_us, Rom::empty_folder, {
        {"US --rom folder holds none ~/E: no data either => JP",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/E => US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"US --rom folder holds none ~/E: damaged data => JP",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/E => US +usa +jpn"},
    }},
    {Start::to_us, Rom::text_file, {
        {"US --rom file not the set ~/T/notes.txt: no data either => JP",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/T => US +usa +jpn"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"US --rom file not the set ~/T/notes.txt: damaged data => JP",
         "offer ~/given_us => US +usa +jpn",
         "offer ~/T => US +usa +jpn"},
    }},
    {Start::to_us, Rom::settings_zip, {
        {"=> US +usa"},
        {"=> US +usa"},
        {"=> US +usa +jpn"},
        {"=> US +usa"},
    }},
};

// The sanitizers' allocator maps a 12 MB buffer afresh every time: there the
// table runs every third cell, the same paths at a third of the cost.
extern "C" void __asan_init() __attribute__((weak));

TEST_F(RomSetFlow, EveryStartWithEveryRomPathAndData) {
  const char* const starts[] = {"the US start", "--japan", "the switch to japan", "the switch to us"};
  const char* const roms[] = {"no --rom, rom/ with both zips", "no --rom, rom/ empty", "--rom A/korvalis.zip",
                              "--rom U/korvalis.zip", "--rom A/korvalisj.zip", "--rom J/korvalisj.zip", "--rom A",
                              "--rom U", "--rom J", "--rom missing.zip", "--rom E (empty)", "--rom T/notes.txt",
                              "no --rom, the settings' U/korvalis.zip"};
  const char* const datas[] = {"no data", "the US data", "both data files", "a damaged US data file"};
  ASSERT_EQ(std::size(table), 4u * 13u);
  const int stride = &__asan_init != nullptr ? 3 : 1;
  int index = 0;
  for (size_t r = 0; r < std::size(table); r++) {
    const Row& row = table[r];
    // Each start and each ROM path once, in order.
    ASSERT_EQ(static_cast<size_t>(row.start) * 13 + static_cast<size_t>(row.rom), r);
    for (int d = 0; d < 4; d++, index++) {
      if (index % stride != 0) continue;
      const Cell& cell = row.cells[d];
      const Data data = static_cast<Data>(d);
      SCOPED_TRACE(std::string(starts[static_cast<int>(row.start)]) + ", " + roms[static_cast<int>(row.rom)] + ", " +
                   datas[d]);
      size_t windows = 0;
      EXPECT_EQ(run(row.start, row.rom, data, Answer::escape, &windows), cell.escape);
      ASSERT_EQ(windows > 0, cell.give != nullptr);
      if (windows == 0) continue;
      EXPECT_EQ(run(row.start, row.rom, data, Answer::give), cell.give) << "a set given";
      EXPECT_EQ(run(row.start, row.rom, data, Answer::copy), cell.copy) << "a set copied where the window names";
    }
  }
}

}  // namespace rom_set_flow_test
