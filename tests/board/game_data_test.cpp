#include "board/game_data.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/data_file.h"
#include "board/m68k.h"
#include "board/program.h"
#include "board/romset.h"
#include "platform/files.h"
#include "shell/first_run_window.h"
#include "support/rom_forge.h"
#include "support/sdl_events.h"
#include "support/test_program.h"
#include "support/wait_until.h"

namespace game_data_test {

using forge::Bytes;

// A stand-in window that records how it was asked and answers as told.
struct FakeWindow {
  int calls = 0;
  std::string reason;
  i32 version = -1;
  bool japanese_offer = false;
  bool answer = false;
  bool saved = false;
};
FakeWindow fake;

bool fake_one_set(const char*, const char* reason, bool* saved, i32 version) {
  fake.calls++;
  fake.reason = reason;
  fake.version = version;
  *saved = fake.saved;
  return fake.answer;
}
bool fake_us_then_japanese(const char*, const char*, const char* reason, bool* us_saved, bool* jp_saved) {
  fake.calls++;
  fake.reason = reason;
  fake.japanese_offer = true;
  *us_saved = fake.saved;
  *jp_saved = false;
  return fake.answer;
}

class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    romset_free_regions(&loaded_rom_set);
    fake = FakeWindow{};
    saved_jp_descriptor = m68k_program_descriptors[1];
    rom = dir.file("rom");
    ASSERT_EQ(::mkdir(rom.c_str(), 0755), 0);
    configure(false);
  }
  void TearDown() override {
    m68k_program_descriptors[1] = saved_jp_descriptor;
    romset_configure_game_data(GameDataSetup{});
    romset_free_regions(&loaded_rom_set);
  }
  void configure(bool japanese_built, const std::string& rom_path = "") {
    GameDataSetup s;
    s.data_folder = dir.path() + "/";
    s.rom_path = rom_path.empty() ? rom : rom_path;
    s.window = {&fake_one_set, &fake_us_then_japanese};
    romset_configure_game_data(s);
    m68k_program_descriptors[1] = japanese_built ? &test_program::descriptor : nullptr;
  }
  std::string usa() { return dir.file("korvalis_usa.dat"); }
  std::string jpn() { return dir.file("korvalis_jpn.dat"); }
  forge::TempDir dir;
  std::string rom;
  const ProgramDescriptor* saved_jp_descriptor = nullptr;
};

TEST_F(GameDataTest, ADataFileIsUsedEvenWithoutARomSet) {
  ASSERT_TRUE(forge::write_file(usa(), forge::expected_data_file(0)));
  EXPECT_EQ(romset_load_version_data(0, false), nullptr);
  EXPECT_EQ(romset_data_extracted, 0);
  EXPECT_TRUE(romset_loaded_is(0));
  EXPECT_EQ(fake.calls, 0);
}

TEST_F(GameDataTest, RomGivenReadsTheSetAndRewritesTheDataFile) {
  ASSERT_TRUE(forge::write_file(usa(), {1, 2, 3}));
  forge::write_us_set(rom);
  testing::internal::CaptureStderr();
  EXPECT_EQ(romset_load_version_data(0, true), nullptr);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(romset_data_extracted, 1);
  EXPECT_TRUE(forge::read_file(usa()) == forge::expected_data_file(0));
  EXPECT_NE(log.find("the game's data extracted from " + rom + " into " + usa() + "\n"), std::string::npos);
}

TEST_F(GameDataTest, ADamagedOrForeignDataFileIsReplaced) {
  forge::write_us_set(rom);
  for (Bytes bad : {Bytes{1, 2, 3}, forge::expected_data_file(1)}) {
    ASSERT_TRUE(forge::write_file(usa(), bad));
    testing::internal::CaptureStderr();
    EXPECT_EQ(romset_load_version_data(0, false), nullptr);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("the ROM set is asked for"), std::string::npos);
    EXPECT_EQ(romset_data_extracted, 1);
    EXPECT_TRUE(forge::read_file(usa()) == forge::expected_data_file(0));
  }
}

TEST_F(GameDataTest, WithoutASetTheWindowIsAskedAndItsAnswerCounts) {
  ASSERT_TRUE(forge::write_file(usa(), {1, 2, 3}));
  testing::internal::CaptureStderr();
  EXPECT_STREQ(romset_load_version_data(0, false), "");
  std::string log = testing::internal::GetCapturedStderr();
  char want[3000];
  std::snprintf(want, sizeof want,
                "the ROM set in %s has no prgu.u29 (CRC32 89c36802), or a different one (%s is damaged, or from "
                "another version): the ROM set is asked for\n",
                rom.c_str(), usa().c_str());
  EXPECT_NE(log.find(want), std::string::npos) << log;
  EXPECT_EQ(fake.calls, 1);
  EXPECT_FALSE(fake.japanese_offer);
  EXPECT_EQ(fake.reason, "KORVALIS_USA.DAT IS DAMAGED, OR FROM ANOTHER VERSION, AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER");

  // A window that read a set: the result is success and its saved flag counts.
  fake.answer = true;
  fake.saved = true;
  EXPECT_EQ(romset_load_version_data(1, false), nullptr);
  EXPECT_EQ(fake.version, 1);
  EXPECT_EQ(romset_data_extracted, 1);

  // With the Japanese program built and no Japanese data file, the window offers it too.
  configure(true);
  fake = FakeWindow{};
  EXPECT_STREQ(romset_load_version_data(0, false), "");
  EXPECT_TRUE(fake.japanese_offer);
}

TEST_F(GameDataTest, JapaneseVersionFromItsCloneZipOverTheUsData) {
  // Only korvalisj.zip in the ROM folder; the US data comes from its data file.
  forge::write_jp_set(rom);
  ASSERT_TRUE(forge::write_file(usa(), forge::expected_data_file(0)));
  EXPECT_EQ(romset_load_version_data(1, false), nullptr);
  EXPECT_TRUE(romset_loaded_is(1));
  EXPECT_EQ(romset_data_extracted, 1);
  EXPECT_TRUE(forge::read_file(jpn()) == forge::expected_data_file(1));
}

TEST_F(GameDataTest, TheUsSetBringsTheJapaneseOneAlong) {
  configure(true, dir.file("rom/korvalis.zip"));
  forge::write_us_set(rom);
  forge::write_jp_set(rom);
  EXPECT_EQ(romset_load_version_data(0, false), nullptr);
  EXPECT_TRUE(romset_loaded_is(0));  // the US data is put back
  EXPECT_TRUE(forge::read_file(usa()) == forge::expected_data_file(0));
  EXPECT_TRUE(forge::read_file(jpn()) == forge::expected_data_file(1));
}

TEST_F(GameDataTest, ExtractJapaneseTooFailsQuietlyAndPutsTheUsDataBack) {
  std::string us_zip = forge::write_us_set(rom);
  ASSERT_EQ(romset_load_set(us_zip.c_str(), 0), nullptr);
  ASSERT_EQ(romset_write_data_file(usa().c_str()), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(romset_extract_japanese_too(us_zip.c_str(), usa().c_str(), jpn().c_str()));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("no Japanese set with it ("), std::string::npos);
  EXPECT_TRUE(romset_loaded_is(0));
  EXPECT_FALSE(forge::file_exists(jpn()));
  // The Japanese zip beside the US one, named in capitals.
  forge::write_jp_set(rom);
  ASSERT_EQ(std::rename(dir.file("rom/korvalisj.zip").c_str(), dir.file("rom/KORVALISJ.ZIP").c_str()), 0);
  EXPECT_TRUE(romset_extract_japanese_too(us_zip.c_str(), usa().c_str(), jpn().c_str()));
  EXPECT_TRUE(romset_loaded_is(0));
  EXPECT_TRUE(forge::read_file(jpn()) == forge::expected_data_file(1));
}

// The missing-chips text: counts, the two lines, "(WRONG VERSION)" and "+N MORE".
TEST_F(GameDataTest, MissingChipsText) {
  struct Case {
    const char* name;
    std::vector<u32> present;  // chips put in the zip
    bool wrong_names;          // the others present by name with other contents
    i32 version;
    const char* text;
  } cases[] = {
      {"two missing", {0, 1, 2, 3, 4, 5, 8}, false, 0,
       "THE SET IS MISSING 2 OF ITS 9 FILES:\natkv.u32, atkv.u33\nA COMPLETE KORVALIS.ZIP FROM MAME HAS THEM ALL."},
      {"two lines", {8}, false, 0,
       "THE SET IS MISSING 8 OF ITS 9 FILES:\nprgu.u29, atkv.u44, atkv.u45, atkv.u54,\natkv.u57, text.u58, "
       "atkv.u32, atkv.u33\nA COMPLETE KORVALIS.ZIP FROM MAME HAS THEM ALL."},
      {"more than two lines hold", {8}, true, 0,
       "THE SET IS MISSING 8 OF ITS 9 FILES:\nprgu.u29 (WRONG VERSION),\natkv.u44 (WRONG VERSION), +6 MORE\n"
       "A COMPLETE KORVALIS.ZIP FROM MAME HAS THEM ALL."},
      {"none found", {}, false, 0, "NOT THE KORVALIS SET (US VERSION). TRY ANOTHER."},
      {"none found, Japan", {}, false, 1, "NOT THE KORVALISJ SET (JAPAN VERSION). TRY ANOTHER."},
  };
  for (const Case& c : cases) {
    std::vector<forge::ZipEntry> entries;
    for (u32 f = 0; f < 9; f++) {
      bool present = std::find(c.present.begin(), c.present.end(), f) != c.present.end();
      if (!present && !c.wrong_names) continue;
      forge::ZipEntry e;
      e.name = korvalis_romset_description.sets[0].files[f].name;
      e.data = present ? forge::synthetic_chip(0, f) : Bytes(16, 7);
      e.level = 1;
      entries.push_back(e);
    }
    if (entries.empty()) entries.push_back({"readme.txt", Bytes(10, 'x')});
    std::string zip = dir.file("try.zip");
    ASSERT_TRUE(forge::write_file(zip, forge::build_zip(entries)));
    ASSERT_NE(romset_load_set(zip.c_str(), 0), nullptr) << c.name;
    char text[400];
    romset_window_missing_text(text, sizeof text, c.version);
    EXPECT_STREQ(text, c.text) << c.name;
    for (const char* p = text; *p != '\0'; p++) {
      if (*p != '\n' && *p != ' ') {
        EXPECT_TRUE(romset_window_has_glyph(*p)) << "'" << *p << "' in " << c.name;
      }
    }
  }
}

TEST(FirstRunWindow, FontCoversItsOwnTexts) {
  const char* texts[] = {
      "KORVALIS", "DROP THE ARCADE ROM SET HERE", "DROP THE JAPANESE ROM SET HERE",
      "KORVALIS.ZIP: MAME'S SET, US VERSION", "KORVALISJ.ZIP: MAME'S SET, JAPAN VERSION",
      "THE GAME TAKES ITS DATA FROM IT, ONCE.", "US VERSION READY", "NOW DROP THE JAPANESE SET TOO (IF YOU HAVE IT)",
      "PRESS ENTER OR CLICK TO SKIP: YOU CAN ADD IT LATER.", "READING...", "FOUND IT! STARTING...",
      "THAT ISN'T A .ZIP OR A FOLDER OF THE SET.", "THAT ISN'T KORVALISJ.ZIP (JAPAN). TRY ANOTHER,",
      "OR PRESS ENTER TO SKIP.", "NO KORVALIS_USA.DAT, AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER",
      "eeprom-korvalis.u10, +3 MORE", "0123456789?/", "THE ZIP IS DAMAGED OR CUT SHORT:",
      "A COMPLETE KORVALISJ.ZIP FROM MAME WILL DO.", "LOOKED FOR IN:", "/home/user-1/src/korvalis_2/rom",
      "WITHOUT --ROM THE GAME STARTS FROM THE DATA IT EXTRACTED BEFORE (KORVALIS_USA.DAT).",
      "ESC: QUIT (START IT AGAIN WITHOUT --ROM)", "OR MAKE THIS FOLDER AND PUT KORVALISJ.ZIP IN IT:",
  };
  for (const char* t : texts)
    for (const char* p = t; *p != '\0'; p++) {
      if (*p != ' ') {
        EXPECT_TRUE(romset_window_has_glyph(*p)) << "'" << *p << "' in " << t;
      }
    }
}

// Renders into a software surface and returns its pixels.
std::vector<u32> render(void (*draw)(SDL_Renderer*)) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 400, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  draw(r);
  std::vector<u32> px(static_cast<const u32*>(s->pixels), static_cast<const u32*>(s->pixels) + 640 * 400);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
  return px;
}

TEST(FirstRunWindow, TextIsCentredAndCutToFit) {
  // "I" at scale 2 is 10 pixels wide: centred in 640 it starts at x 315, column c at 315 + 2c.
  std::vector<u32> one = render([](SDL_Renderer* r) { romset_window_draw_text(r, 10, "I", 2, 0xFFFFFF); });
  auto lit = [&one](int x, int y) { return (one[static_cast<size_t>(y * 640 + x)] & 0xFFFFFF) != 0; };
  EXPECT_FALSE(lit(315, 10));  // row 0 ".###.": column 0 unlit
  EXPECT_TRUE(lit(317, 10));   // column 1
  EXPECT_TRUE(lit(322, 11));   // column 3, the square's second pixel row
  EXPECT_FALSE(lit(323, 10));  // column 4
  EXPECT_TRUE(lit(319, 12));   // row 1 "..#.."
  EXPECT_FALSE(lit(317, 12));
  EXPECT_FALSE(lit(314, 22));  // left of the text
  // A reason of 120 characters at scale 1 shows its first 98 and "...".
  std::vector<u32> fitted = render([](SDL_Renderer* r) {
    romset_window_draw_text_fitted(r, 360, std::string(120, 'A').c_str(), 1, 0x606078);
  });
  std::vector<u32> cut = render([](SDL_Renderer* r) {
    romset_window_draw_text(r, 360, (std::string(98, 'A') + "...").c_str(), 1, 0x606078);
  });
  EXPECT_TRUE(fitted == cut);
  std::vector<u32> fits = render([](SDL_Renderer* r) {
    romset_window_draw_text_fitted(r, 360, std::string(101, 'A').c_str(), 1, 0x606078);
  });
  std::vector<u32> whole = render([](SDL_Renderer* r) {
    romset_window_draw_text(r, 360, std::string(101, 'A').c_str(), 1, 0x606078);
  });
  EXPECT_TRUE(fits == whole);
}

std::vector<std::string> game_data_words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

const char* game_data_message;

// A message of the window shows whole: wrapped into lines of the window's
// width, none cut, all between its own texts and the way out at its foot, each
// drawn, and nothing else.
void expect_shown_whole(const std::string& m) {
  const std::vector<RomSetWindowLine> lines = romset_window_message_lines(m.c_str(), romset_window_red);
  ASSERT_FALSE(lines.empty()) << m;
  std::string shown;
  int below = 0;
  for (const RomSetWindowLine& l : lines) {
    EXPECT_LE((6 * l.text.size() - 1) * 2, 608u) << l.text;  // no "..." for this line
    EXPECT_GE(l.y, 246) << l.text;                           // below the window's own texts
    EXPECT_GE(l.y, below + 4) << l.text;                     // apart from the line above
    EXPECT_LE(l.y + 14, 370) << l.text;                      // above the way out at its foot
    below = l.y + 14;
    shown += l.text + "\n";
  }
  EXPECT_EQ(game_data_words_of(shown), game_data_words_of(m)) << m;  // nothing left out
  // Drawn: the window's texts and exactly these lines.
  game_data_message = m.c_str();
  romset_window_set_stage(0, false);
  const std::vector<u32> drawn = render([](SDL_Renderer* r) {
    romset_window_draw(r, game_data_message, romset_window_red, "REASON");
  });
  const std::vector<u32> expected = render([](SDL_Renderer* r) {
    romset_window_draw(r, nullptr, romset_window_red, nullptr);
    for (const RomSetWindowLine& l : romset_window_message_lines(game_data_message, romset_window_red))
      romset_window_draw_text(r, l.y, l.text.c_str(), 2, l.colour);
  });
  EXPECT_TRUE(drawn == expected) << m;
}

// Every message the window shows fits it whole (it has one size, 640 x 400):
// the longest of each kind, read from the texts the window makes, wrapped into
// lines of the window's width, none cut, all above its bottom; drawn, the
// window shows exactly those lines.
TEST_F(GameDataTest, EveryMessageOfTheWindowFitsItWhole) {
  std::vector<std::string> messages = {"READING...", "FOUND IT! STARTING...",
                                       "THAT ISN'T KORVALISJ.ZIP (JAPAN). TRY ANOTHER,\nOR PRESS ENTER TO SKIP."};
  char out[400];
  // A zip with a long name, cut short.
  Bytes cut = forge::read_file(forge::write_us_set(rom));
  cut.resize(9000);
  const std::string long_name = dir.file("korvalis-" + std::string(60, 'x') + ".zip");
  ASSERT_TRUE(forge::write_file(long_name, cut));
  for (i32 version : {0, 1}) {
    EXPECT_TRUE(romset_window_read_failure_text(romset_load_set(long_name.c_str(), 0), out, sizeof out, version));
    messages.push_back(out);
  }
  // Chips missing: all but one present by name with other contents (the
  // longest list), and a zip without any of them.
  for (i32 version : {0, 1}) {
    std::vector<forge::ZipEntry> entries;
    for (u32 f = 0; f < 9; f++) {
      forge::ZipEntry e;
      e.name = korvalis_romset_description.sets[version].files[f].name;
      e.data = f == 8 ? forge::synthetic_chip(version, f) : Bytes(16, 7);
      entries.push_back(e);
    }
    const std::string zip = dir.file("wrong.zip");
    ASSERT_TRUE(forge::write_file(zip, forge::build_zip(entries)));
    ErrorText e = romset_load_set(zip.c_str(), version);
    EXPECT_TRUE(romset_window_read_failure_text(e, out, sizeof out, version));
    messages.push_back(out);
    ASSERT_TRUE(forge::write_file(zip, forge::build_zip({{"readme.txt", Bytes(10, 'x')}})));
    e = romset_load_set(zip.c_str(), version);
    EXPECT_TRUE(romset_window_read_failure_text(e, out, sizeof out, version));
    messages.push_back(out);
  }
  ErrorText e = romset_load_set(dir.file("notes").c_str(), 0);
  ASSERT_TRUE(forge::write_file(dir.file("notes"), Bytes(40, 'a')));
  e = romset_load_set(dir.file("notes").c_str(), 0);
  EXPECT_TRUE(romset_window_read_failure_text(e, out, sizeof out, 0));
  messages.push_back(out);
  // A zip of a long name met that could not be read: said so, not as missing.
  e = romset_load_set(long_name.c_str(), 0);
  EXPECT_TRUE(romset_note_unreadable(long_name.c_str(), EACCES));
  EXPECT_TRUE(romset_window_read_failure_text(e, out, sizeof out, 0));
  EXPECT_EQ(std::string(out).find("THIS CANNOT BE READ:\n"), 0u) << out;
  messages.push_back(out);

  size_t longest = 0;
  for (const std::string& m : messages) {
    longest = std::max(longest, m.size());
    expect_shown_whole(m);
  }
  EXPECT_GT(longest, 120u);  // the long lists are among them
}

std::string game_data_full_path;
const char* game_data_heading;

// Without a message the window names the folder it looked in by its full path,
// a path too long for a line by its end; a folder not made yet, as the one to
// make and put the set in (a zip that is not there is looked for, as named).
TEST_F(GameDataTest, TheWindowNamesTheFolderLookedIn) {
  const std::string reason = "NO KORVALIS_USA.DAT, AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER";
  game_data_message = reason.c_str();
  const std::string deep = dir.file(std::string(70, 'd'));
  struct Case {
    std::string folder;
    bool made;  // before the picture
    i32 version;
    const char* heading;
  };
  const Case cases[] = {
      {rom, true, 0, "LOOKED FOR IN:"},
      {deep + "/rom", false, 0, "OR MAKE THIS FOLDER AND PUT KORVALIS.ZIP IN IT:"},
      {deep + "/rom", true, 0, "LOOKED FOR IN:"},
      {dir.file("not-made"), false, 1, "OR MAKE THIS FOLDER AND PUT KORVALISJ.ZIP IN IT:"},
      {rom, true, 1, "NO KORVALISJ.ZIP WAS FOUND IN:"},
      {dir.file("missing.zip"), false, 0, "LOOKED FOR IN:"},
  };
  for (const Case& c : cases) {
    if (c.made) {
      ::mkdir(deep.c_str(), 0755);
      ::mkdir(c.folder.c_str(), 0755);
    }
    configure(false, c.folder);
    game_data_full_path = romset_window_fit_keeping_end(c.folder);
    game_data_heading = c.heading;
    romset_window_set_stage(c.version, false);
    const std::vector<u32> drawn = render([](SDL_Renderer* r) { romset_window_draw(r, nullptr, 0, game_data_message); });
    // The heading, the path in its own case, the reason readable in two lines
    // under it; the way out is on every picture.
    const std::vector<u32> expected = render([](SDL_Renderer* r) {
      romset_window_draw(r, nullptr, 0, nullptr);
      romset_window_draw_text(r, 270, game_data_heading, 2, romset_window_grey);
      romset_window_draw_text(r, 292, game_data_full_path.c_str(), 2, romset_window_white);
      romset_window_draw_text(r, 318, "NO KORVALIS_USA.DAT, AND NO KORVALIS.ZIP IN THE", 2, romset_window_grey);
      romset_window_draw_text(r, 338, "'ROM' FOLDER", 2, romset_window_grey);
    });
    EXPECT_TRUE(drawn == expected) << c.folder << " " << c.version;
  }
  // The offer of the Japanese set names the folder it looks in.
  romset_window_set_stage(1, true, rom);
  game_data_full_path = romset_window_fit_keeping_end(rom);
  const std::vector<u32> offer = render([](SDL_Renderer* r) { romset_window_draw(r, nullptr, 0, nullptr); });
  const std::vector<u32> offer_expected = render([](SDL_Renderer* r) {
    romset_window_set_stage(1, true);
    romset_window_draw(r, nullptr, 0, nullptr);
    romset_window_draw_text(r, 292, game_data_full_path.c_str(), 2, romset_window_white);
  });
  EXPECT_TRUE(offer == offer_expected);
  // Small letters have glyphs of their own, unlike their capitals.
  const std::vector<u32> small = render([](SDL_Renderer* r) { romset_window_draw_text(r, 0, "rom", 2, romset_window_white); });
  const std::vector<u32> capitals = render([](SDL_Renderer* r) { romset_window_draw_text(r, 0, "ROM", 2, romset_window_white); });
  EXPECT_FALSE(small == capitals);
  // The way out: Escape quits the US window and goes on with the US version from the Japanese one.
  for (i32 version : {0, 1}) {
    romset_window_set_stage(version, false);
    game_data_message = version == 1 ? "ESC: GO ON WITH THE US VERSION" : "ESC: QUIT (THE GAME NEEDS THE SET)";
    const std::vector<u32> with = render([](SDL_Renderer* r) { romset_window_draw(r, nullptr, 0, nullptr); });
    const std::vector<u32> again = render([](SDL_Renderer* r) {
      romset_window_draw(r, nullptr, 0, nullptr);
      romset_window_draw_text(r, 374, game_data_message, 2, 0x0C0C1C);
    });
    EXPECT_FALSE(with == again) << version;  // painting the line over in the background takes it away
  }
}

// Where the set is looked for is told by its full path: to the window and on
// the terminal, for a folder and for a zip, relative or not, there or not; and
// the Japanese set's folder is the one its read looks in, a folder not made
// yet too.
TEST_F(GameDataTest, TheRomPathIsToldInFull) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);  // the folder's own name, links followed
  const std::string h = here;
  struct Case {
    std::string setting, full, told, japanese_folder;
  };
  const Case cases[] = {
      {"rom", h + "/rom", "the game looks for korvalis.zip in the folder " + h + "/rom (put it there", h + "/rom"},
      {"./rom/", h + "/rom", "in the folder " + h + "/rom ", h + "/rom"},
      {"./not-made", h + "/not-made", "the game looks for korvalis.zip in the folder " + h + "/not-made ",
       h + "/not-made"},
      {"/nowhere/at/all", "/nowhere/at/all", "in the folder /nowhere/at/all ", "/nowhere/at/all"},
      {"sets/korvalis.zip", h + "/sets/korvalis.zip", "the game reads the set from " + h + "/sets/korvalis.zip (name",
       h + "/sets"},
  };
  for (const Case& c : cases) {
    configure(false, c.setting);
    EXPECT_EQ(romset_rom_path_in_full(), c.full) << c.setting;
    EXPECT_EQ(romset_japanese_folder_in_full(), c.japanese_folder) << c.setting;
    const std::string told = romset_window_closed_text();
    EXPECT_EQ(told.rfind("no ROM set was given: ", 0), 0u) << told;
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
  }
  ASSERT_EQ(chdir(before), 0);
}

// A set that was given and read but cannot be used is what the terminal is
// told of once the window closed, as the window said it: a zip cut short, a
// chip missing or of another version, no set at all; with nothing of a set
// there, that what --rom named is not there or holds none, and where the game
// looks without it; and a dropped set counts as the one given.
std::string named_path, named_heading, named_reason;

// A set named by --rom and not found (nothing there, a folder without the
// set, a file that is not it): the window names it as --rom named it, says
// what was wrong with it as the terminal's closing line does, and says there
// is no data either; a data file there that cannot be read is said as such,
// never as none.
TEST_F(GameDataTest, TheWindowSaysWhatRomNamedAndWhatWasWrongWithIt) {
  ASSERT_TRUE(forge::write_file(rom + "/notes.txt", Bytes(40, 'a')));
  const std::string none = "NO KORVALIS_USA.DAT EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE.";
  struct Case {
    std::string given;
    i32 version;
    bool named;  // by --rom
    std::string heading, reason;
  };
  const Case cases[] = {
      {rom + "/missing.zip", 0, true, "THE ROM SET NAMED BY --ROM IS NOT THERE:", none},
      {rom + "/not-made", 0, true, "THE ROM SET NAMED BY --ROM IS NOT THERE:", none},
      {rom, 0, true, "THE FOLDER NAMED BY --ROM HOLDS NO KORVALIS.ZIP:", none},
      {rom + "/notes.txt", 0, true, "THE FILE NAMED BY --ROM IS NOT THE ROM SET:", none},
      {rom + "/missing.zip", 1, true, "THE ROM SET NAMED BY --ROM IS NOT THERE:",
       "NO KORVALIS_JPN.DAT EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE."},
      {rom, 1, true, "THE FOLDER NAMED BY --ROM HOLDS NO KORVALISJ.ZIP:",
       "NO KORVALIS_JPN.DAT EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE."},
      {rom + "/notes.txt", 1, true, "THE FILE NAMED BY --ROM IS NOT THE ROM SET:",
       "NO KORVALIS_JPN.DAT EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE."},
      // Not named by --rom: the folder looked in, as before.
      {rom, 0, false, "LOOKED FOR IN:", "NO KORVALIS_USA.DAT, AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given + " " + std::to_string(c.version));
    configure(false, c.given);
    romset_free_regions(&loaded_rom_set);
    if (c.version == 1) ASSERT_TRUE(forge::write_file(usa(), forge::expected_data_file(0)));
    else std::remove(usa().c_str());
    fake = FakeWindow{};
    testing::internal::CaptureStderr();
    EXPECT_STREQ(romset_load_version_data(c.version, c.named), "");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fake.reason, c.reason);
    named_path = romset_window_fit_keeping_end(romset_path_in_full(c.given));
    named_heading = c.heading;
    named_reason = c.reason;
    romset_window_set_stage(c.version, false);
    const std::vector<u32> drawn = render([](SDL_Renderer* r) { romset_window_draw(r, nullptr, 0, named_reason.c_str()); });
    const std::vector<u32> expected = render([](SDL_Renderer* r) {
      romset_window_draw(r, nullptr, 0, nullptr);
      romset_window_draw_text(r, 270, named_heading.c_str(), 2, romset_window_grey);
      romset_window_draw_text(r, 292, named_path.c_str(), 2, romset_window_white);
      const std::vector<std::string> lines = romset_window_wrap(named_reason);
      for (size_t i = 0; i < lines.size(); i++)
        romset_window_draw_text(r, 318 + 20 * static_cast<int>(i), lines[i].c_str(), 2, romset_window_grey);
    });
    EXPECT_TRUE(drawn == expected);
    // Shown whole: the heading on its line, the reason in the window's two.
    EXPECT_LE(c.heading.size(), romset_window_line_characters);
    EXPECT_LE(romset_window_wrap(c.reason).size(), 2u);
  }

  // A data file that is there and cannot be read (a folder at its name).
  configure(false, rom);
  std::remove(usa().c_str());
  ASSERT_EQ(::mkdir(usa().c_str(), 0755), 0);
  testing::internal::CaptureStderr();
  EXPECT_STREQ(romset_load_version_data(0, false), "");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(fake.reason,
            "KORVALIS_USA.DAT CANNOT BE READ (KORVALIS.LOG SAYS WHY), AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER");
  EXPECT_EQ(log.find("no " + usa()), std::string::npos) << log;
  EXPECT_NE(platform_line_told(usa().c_str()).find("a folder, not a regular file"), std::string::npos);
  EXPECT_LE(romset_window_wrap(fake.reason).size(), 2u);
  testing::internal::CaptureStderr();
  EXPECT_STREQ(romset_load_version_data(0, true), "");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(fake.reason, "KORVALIS_USA.DAT CANNOT BE READ EITHER: KORVALIS.LOG SAYS WHY.");
}

// A data file that is there and refused (damaged, or the other version's) is
// said as such by the window, as the log says it, with --rom and without, for
// either version; an empty one is none.
TEST_F(GameDataTest, ADamagedDataFileIsSaidAsDamaged) {
  Bytes other(100000);
  for (size_t i = 0; i < other.size(); i++) other[i] = static_cast<u8>(i * 7 + 3);
  const std::string us = "KORVALIS_USA.DAT IS DAMAGED, OR FROM ANOTHER VERSION";
  const std::string jp = "KORVALIS_JPN.DAT IS DAMAGED, OR FROM ANOTHER VERSION";
  struct Case {
    const char* what;
    i32 version;
    Bytes data;
    bool named;  // by --rom
    std::string reason;
  };
  const Case cases[] = {
      {"another file's bytes", 0, other, false, us + ", AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER"},
      {"another file's bytes, --rom", 0, other, true, us + ": DROP THE SET HERE, OR NAME IT WITH --ROM."},
      {"the other version's", 0, forge::expected_data_file(1), false, us + ", AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER"},
      {"Japanese, another file's bytes", 1, other, false, jp + ", AND NO KORVALISJ.ZIP IN THE 'ROM' FOLDER"},
      {"Japanese, --rom", 1, other, true, jp + ": DROP THE SET HERE, OR NAME IT WITH --ROM."},
      {"empty", 0, {}, false, "NO KORVALIS_USA.DAT, AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    configure(false, c.named ? rom + "/missing.zip" : rom);
    romset_free_regions(&loaded_rom_set);
    ASSERT_TRUE(forge::write_file(usa(), c.version == 1 ? forge::expected_data_file(0) : c.data));
    ASSERT_TRUE(forge::write_file(jpn(), c.data));
    fake = FakeWindow{};
    testing::internal::CaptureStderr();
    EXPECT_STREQ(romset_load_version_data(c.version, c.named), "");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fake.reason, c.reason);
    EXPECT_LE(romset_window_wrap(fake.reason).size(), 2u);
    const std::string data = c.version == 1 ? jpn() : usa();
    if (!c.named && !c.data.empty()) {
      EXPECT_NE(log.find(data + " is damaged, or from another version"), std::string::npos) << log;
    }
  }
}

// A Japanese start whose --rom names nothing usable (nothing there, an empty
// folder, a text file): with no data at all, the one window asks for the US
// set that the Japanese one needs, says what --rom named, and, closed, ends
// the start (nothing more is asked for); once it took a US set and offered the
// Japanese one, that is not asked for again. With the US data extracted
// before, only the Japanese set is asked for, once, and the US data is loaded
// for the US version to go on with.
TEST_F(GameDataTest, AJapaneseStartAsksForEachSetOnceAndSaysWhatRomNamed) {
  ASSERT_TRUE(forge::write_file(rom + "/notes.txt", Bytes(40, 'a')));
  const std::string empty = dir.file("empty");
  ASSERT_EQ(::mkdir(empty.c_str(), 0755), 0);
  forge::TempDir us_only;
  forge::write_us_set(us_only.path());
  struct Case {
    std::string given;
    std::string as_us, as_japanese;  // the windows' headings; as_us empty: the US set is there
    std::string logged;  // of the Japanese read, once the US data is there
  };
  const Case cases[] = {
      {"/nowhere/missing.zip", "THE ROM SET NAMED BY --ROM IS NOT THERE:", "THE ROM SET NAMED BY --ROM IS NOT THERE:",
       "there is no zip or folder /nowhere/missing.zip (--rom given)"},
      {empty, "THE FOLDER NAMED BY --ROM HOLDS NO KORVALIS.ZIP:", "THE FOLDER NAMED BY --ROM HOLDS NO KORVALISJ.ZIP:",
       "there is no " + empty + "/korvalisj.zip (--rom given)"},
      {rom + "/notes.txt", "THE FILE NAMED BY --ROM IS NOT THE ROM SET:", "THE FILE NAMED BY --ROM IS NOT THE ROM SET:",
       rom + "/notes.txt is no .zip (--rom given)"},
      // The US set's zip: the Japanese set is looked for beside it.
      {us_only.path() + "/korvalis.zip", "", "NO KORVALISJ.ZIP WAS FOUND IN:",
       "there is no " + us_only.path() + "/korvalisj.zip (--rom given)"},
  };
  const auto count = [](const std::string& log, const std::string& what) {
    size_t n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) n++;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    configure(true, c.given);
    if (!c.as_us.empty()) {
      // No data at all.
      for (const bool took_us_set : {false, true}) {
        romset_free_regions(&loaded_rom_set);
        std::remove(usa().c_str());
        std::remove(jpn().c_str());
        fake = FakeWindow{};
        fake.answer = fake.saved = took_us_set;
        testing::internal::CaptureStderr();
        EXPECT_STREQ(romset_load_version_data(1, true), "");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fake.calls, 1);
        EXPECT_TRUE(fake.japanese_offer);
        EXPECT_EQ(count(log, "the ROM set is asked for"), 1u) << log;
        if (took_us_set) continue;
        EXPECT_EQ(fake.reason, "NO KORVALIS_USA.DAT EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE.");
        EXPECT_EQ(romset_window_place(0).heading, c.as_us);
        EXPECT_NE(romset_window_closed_text().find(romset_path_in_full(c.given)), std::string::npos)
            << romset_window_closed_text();
      }
    }
    // The US data extracted before, no Japanese data.
    romset_free_regions(&loaded_rom_set);
    std::remove(jpn().c_str());
    ASSERT_TRUE(forge::write_file(usa(), forge::expected_data_file(0)));
    fake = FakeWindow{};
    testing::internal::CaptureStderr();
    EXPECT_STREQ(romset_load_version_data(1, true), "");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.version, 1);
    EXPECT_FALSE(fake.japanese_offer);
    EXPECT_EQ(fake.reason, "NO KORVALIS_JPN.DAT EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE.");
    EXPECT_EQ(romset_window_place(1).heading, c.as_japanese);
    EXPECT_TRUE(romset_loaded_is(0));
    EXPECT_EQ(count(log, "the ROM set is asked for"), 1u) << log;
    EXPECT_NE(log.find(c.logged + ": the ROM set is asked for\n"), std::string::npos) << log;
  }

  // The US set named, the Japanese one beside it, no data: the US load
  // extracts both, and the Japanese data is taken without a window.
  forge::write_jp_set(us_only.path());
  configure(true, us_only.path() + "/korvalis.zip");
  romset_free_regions(&loaded_rom_set);
  std::remove(usa().c_str());
  std::remove(jpn().c_str());
  fake = FakeWindow{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(romset_load_version_data(1, true), nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(fake.calls, 0);
  EXPECT_TRUE(romset_loaded_is(1));
  EXPECT_EQ(romset_data_extracted, 1);
  EXPECT_TRUE(forge::read_file(jpn()) == forge::expected_data_file(1));
}

TEST_F(GameDataTest, TheClosedWindowSaysWhatWasWrongWithTheSetGiven) {
  char full[4096];
  ASSERT_NE(::realpath(rom.c_str(), full), nullptr);
  const std::string f = full;
  const std::string again = " (name a complete korvalis.zip from MAME with --rom, and start the game again)";
  Bytes cut = forge::read_file(forge::write_us_set(rom));
  std::remove((rom + "/korvalis.zip").c_str());
  cut.resize(9000);
  ASSERT_TRUE(forge::write_file(rom + "/cut.zip", cut));
  std::vector<forge::ZipEntry> entries = forge::set_entries(0);
  entries.erase(entries.begin());
  ASSERT_TRUE(forge::write_file(rom + "/short.zip", forge::build_zip(entries)));
  entries = forge::set_entries(0);
  entries[1].data = Bytes(16, 7);
  ASSERT_TRUE(forge::write_file(rom + "/wrong.zip", forge::build_zip(entries)));
  ASSERT_TRUE(forge::write_file(rom + "/other.zip", forge::build_zip({{"readme.txt", Bytes(10, 'x')}})));
  struct Case {
    std::string given, told;
    bool named = true;  // by --rom
  };
  const Case cases[] = {
      {rom + "/cut.zip", "the ROM set " + f + "/cut.zip is damaged or cut short" + again},
      {rom + "/short.zip", "the ROM set " + f + "/short.zip is missing 1 of its 9 files: prgu.u29" + again},
      {rom + "/wrong.zip", "the ROM set " + f + "/wrong.zip is missing 1 of its 9 files: atkv.u44 (wrong version)" + again},
      {rom + "/other.zip", f + "/other.zip is not the Korvalis ROM set (US version)" + again},
      // Nothing of a set there: what --rom named, as it named it.
      {rom, "the folder named by --rom, " + f + ", holds no korvalis.zip" +
                " (put it there, or name it with --rom, and start the game again)"},
      {rom + "/missing.zip", "the ROM set named by --rom, " + f + "/missing.zip, is not there" +
                                 " (name another with --rom, and start the game again)"},
      {rom + "/not-made", "the ROM set named by --rom, " + f + "/not-made, is not there" +
                              " (name another with --rom, and start the game again)"},
      // What shows as nothing in the name is written out.
      {rom + "/korvalis\xe2\x80\x8b\xf3\xa0\x81\x81.zip",
       "the ROM set named by --rom, " + f + "/korvalis\\xe2\\x80\\x8b\\xf3\\xa0\\x81\\x81.zip, is not there" +
           " (name another with --rom, and start the game again)"},
      // Not named by --rom: the settings' path, where the game looks.
      {rom, "no ROM set was given: the game looks for korvalis.zip in the folder " + f +
                " (put it there, or name it with --rom, and start the game again)", false},
      {rom + "/missing.zip", "no ROM set was given: the game reads the set from " + f +
                                 "/missing.zip (name another with --rom, and start the game again)", false},
  };
  for (const Case& c : cases) {
    configure(false, c.given);
    testing::internal::CaptureStderr();
    EXPECT_STREQ(romset_load_version_data(0, c.named), "");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(romset_window_closed_text(), c.told) << c.given;
  }
  // Dropped onto the window, the last set read is the one the text is of.
  configure(false, rom);
  romset_note_read_path(rom + "/short.zip");
  ASSERT_NE(romset_load_set((rom + "/short.zip").c_str(), 0), nullptr);
  EXPECT_EQ(romset_window_closed_text(), cases[1].told);
}

// A set named by --rom that cannot be used (missing, cut short, one chip of
// another version) beside the data extracted before: the window (its reason
// and its way out) and the terminal say that a start without --rom takes that
// data; without the data file they say what a first run says.
TEST_F(GameDataTest, ABadRomBesideTheDataSaysAStartWithoutItTakesTheData) {
  const Bytes whole = forge::read_file(forge::write_us_set(rom));
  ASSERT_EQ(romset_load_version_data(0, false), nullptr);  // the data extracted
  ASSERT_TRUE(forge::write_file(dir.file("cut.zip"), Bytes(whole.begin(), whole.begin() + 9000)));
  std::vector<forge::ZipEntry> entries = forge::set_entries(0);
  entries[0].data = Bytes(16, 7);
  ASSERT_TRUE(forge::write_file(dir.file("wrong.zip"), forge::build_zip(entries)));
  for (size_t i = 0; i + 1 < entries.size(); i++) entries[i].data = Bytes(16, 7);  // the longest list
  ASSERT_TRUE(forge::write_file(dir.file("all-wrong.zip"), forge::build_zip(entries)));
  const std::string told = "; started without --rom, the game takes the data it extracted before, " + usa();
  const std::string reason = "WITHOUT --ROM THE GAME STARTS FROM THE DATA IT EXTRACTED BEFORE (KORVALIS_USA.DAT).";
  struct Case {
    const char* name;
    const char* message;  // the window's first line; null: no message, the reason shows
  };
  const Case cases[] = {{"nothing.zip", nullptr},
                        {"cut.zip", "THE ZIP IS DAMAGED OR CUT SHORT:"},
                        {"wrong.zip", "THE SET IS MISSING 1 OF ITS 9 FILES:"},
                        {"all-wrong.zip", "THE SET IS MISSING 8 OF ITS 9 FILES:"}};
  for (const Case& c : cases) {
    configure(false, dir.file(c.name));
    testing::internal::CaptureStderr();
    EXPECT_STREQ(romset_load_version_data(0, true), "") << c.name;
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(romset_data_beside_rom()) << c.name;
    EXPECT_EQ(fake.reason, reason) << c.name;
    const std::string closed = romset_window_closed_text();
    ASSERT_GT(closed.size(), told.size()) << closed;
    EXPECT_EQ(closed.substr(closed.size() - told.size()), told) << closed;
    // With a message of what is wrong, the reason is its last line, in place
    // of the advice, and the whole shows.
    char out[400];
    ASSERT_EQ(romset_window_read_failure_text(nullptr, out, sizeof out, 0), c.message != nullptr) << c.name;
    if (c.message == nullptr) continue;
    const std::string message = out;
    const std::string shown = romset_window_with_data_beside(out, fake.reason.c_str());
    EXPECT_EQ(shown.rfind(std::string(c.message) + "\n", 0), 0u) << shown;
    EXPECT_EQ(shown, message.substr(0, message.rfind('\n')) + "\n" + reason);
    expect_shown_whole(shown);
  }
  romset_window_set_stage(0, false);
  game_data_message = "ESC: QUIT (START IT AGAIN WITHOUT --ROM)";
  const std::vector<u32> drawn = render([](SDL_Renderer* r) { romset_window_draw(r, nullptr, 0, nullptr); });
  const std::vector<u32> expected = render([](SDL_Renderer* r) {
    romset_window_draw(r, nullptr, 0, nullptr);
    SDL_SetRenderDrawColor(r, 0x0C, 0x0C, 0x1C, 255);  // the way out painted over, then drawn as it must read
    const SDL_Rect foot{0, 374, 640, 14};
    SDL_RenderFillRect(r, &foot);
    romset_window_draw_text(r, 374, game_data_message, 2, romset_window_grey);
  });
  EXPECT_TRUE(drawn == expected);

  std::remove(usa().c_str());
  configure(false, dir.file("nothing.zip"));
  testing::internal::CaptureStderr();
  EXPECT_STREQ(romset_load_version_data(0, true), "");
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(romset_data_beside_rom());
  EXPECT_EQ(fake.reason, "NO KORVALIS_USA.DAT EITHER: NAME ANOTHER SET WITH --ROM, OR DROP IT HERE.");
  const char* cut_message = "THE ZIP IS DAMAGED OR CUT SHORT:\ncut.zip\nA COMPLETE KORVALIS.ZIP FROM MAME WILL DO.";
  EXPECT_EQ(romset_window_with_data_beside(cut_message, fake.reason.c_str()), cut_message);
  EXPECT_EQ(romset_window_closed_text().find("without --rom"), std::string::npos);
}

// The real window on SDL's dummy video driver, fed with events.
class FirstRunWindowRun : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GameDataTest::TearDown();
  }
  static void drop(const std::string& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&e);
  }
  static void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
};

TEST_F(FirstRunWindowRun, ADroppedSetIsReadAndSaved) {
  std::string text = dir.file("notes.txt");
  ASSERT_TRUE(forge::write_file(text, Bytes(40, 'a')));
  drop(text);
  drop(forge::write_us_set(rom));
  bool saved = false;
  std::string dropped;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(romset_window_run(usa().c_str(), "WHY", &saved, 0, &dropped));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find(text + ": "), std::string::npos);
  EXPECT_TRUE(saved);
  EXPECT_EQ(dropped, dir.file("rom/korvalis.zip"));
  EXPECT_TRUE(romset_loaded_is(0));
  EXPECT_TRUE(forge::read_file(usa()) == forge::expected_data_file(0));
}

// A zip cut short (its end lost) is said to be damaged or cut short, once,
// whether named by the settings as a file or found in the rom folder, and the
// window says the same; a file that is no zip, and a whole zip without the
// chips, keep their own messages.
TEST_F(GameDataTest, AZipCutShortIsSaidToBeDamagedOrCutShort) {
  const std::string whole = forge::write_us_set(rom);
  Bytes bytes = forge::read_file(whole);
  bytes.resize(9000);  // head -c 9000 korvalis.zip
  const std::string cut = dir.file("half/KORVALIS.ZIP");
  mkdir(dir.file("half").c_str(), 0755);
  ASSERT_TRUE(forge::write_file(cut, bytes));
  const char* damaged =
      "THE ZIP IS DAMAGED OR CUT SHORT:\nKORVALIS.ZIP\nA COMPLETE KORVALIS.ZIP FROM MAME WILL DO.";
  char out[400];
  for (const std::string& named : {cut, dir.file("half")}) {
    configure(false, named);
    testing::internal::CaptureStderr();
    EXPECT_STREQ(romset_load_version_data(0, true), "");  // the window is asked, and closed
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "the zip " + cut + " is damaged or cut short (--rom given): the ROM set is asked for\n");
    // At the window's start, and after a drop of it.
    EXPECT_TRUE(romset_window_read_failure_text(nullptr, out, sizeof out, 0));
    EXPECT_STREQ(out, damaged) << named;
    ErrorText e = romset_load_set(named.c_str(), 0);
    EXPECT_TRUE(romset_window_read_failure_text(e, out, sizeof out, 0));
    EXPECT_STREQ(out, damaged) << named;
  }
  ASSERT_NE(romset_load_set(dir.file("nothing-here").c_str(), 0), nullptr);
  EXPECT_FALSE(romset_window_read_failure_text(nullptr, out, sizeof out, 0));
  const std::string text = dir.file("notes.txt");
  ASSERT_TRUE(forge::write_file(text, Bytes(40, 'a')));
  ErrorText e = romset_load_set(text.c_str(), 0);
  EXPECT_STREQ(e, (text + " is no .zip").c_str());
  EXPECT_TRUE(romset_window_read_failure_text(e, out, sizeof out, 0));
  EXPECT_STREQ(out, "THAT ISN'T A .ZIP OR A FOLDER OF THE SET.");
}

// Without a rom folder at all, the log names the path looked at and says it is
// not there.
TEST_F(GameDataTest, NoRomFolderIsSaidToBeMissing) {
  const std::string none = dir.file("no-rom");
  configure(false, none);
  testing::internal::CaptureStderr();
  EXPECT_STREQ(romset_load_version_data(0, false), "");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "there is no zip or folder " + none + " (no " + usa() + "): the ROM set is asked for\n");
  EXPECT_EQ(fake.calls, 1);
}

// The Japanese set missing from the rom folder is named as the file that is
// not there, at the Japanese start and when it is looked for beside the US set;
// one that is there but damaged, or lacks a chip, keeps the reader's message.
TEST_F(GameDataTest, AMissingJapaneseSetIsNamedAsItsZip) {
  configure(true);
  forge::write_us_set(rom);
  testing::internal::CaptureStderr();
  EXPECT_EQ(romset_load_version_data(0, false), nullptr);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("no Japanese set with it (there is no " + rom +
                     "/korvalisj.zip): the Japanese version is asked for when chosen\n"),
            std::string::npos)
      << log;
  testing::internal::CaptureStderr();
  EXPECT_STREQ(romset_load_version_data(1, false), "");
  log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "there is no " + rom + "/korvalisj.zip (no " + jpn() + "): the ROM set is asked for\n");
  EXPECT_EQ(fake.version, 1);
  // The window has no missing-chips message for the US zip's chips: it says
  // that no korvalisj.zip was found, and in which folder.
  char out[400];
  EXPECT_TRUE(romset_japanese_zip_absent());
  EXPECT_FALSE(romset_window_read_failure_text(nullptr, out, sizeof out, 1));
  char full[4096];
  ASSERT_NE(::realpath(rom.c_str(), full), nullptr);
  EXPECT_EQ(romset_japanese_folder_in_full(), full);
  game_data_full_path = romset_window_fit_keeping_end(full);
  romset_window_set_stage(1, false);
  const std::vector<u32> drawn = render([](SDL_Renderer* r) { romset_window_draw(r, nullptr, 0, "WHY"); });
  const std::vector<u32> expected = render([](SDL_Renderer* r) {
    romset_window_draw(r, nullptr, 0, nullptr);
    romset_window_draw_text(r, 270, "NO KORVALISJ.ZIP WAS FOUND IN:", 2, romset_window_grey);
    romset_window_draw_text(r, 292, game_data_full_path.c_str(), 2, romset_window_white);
    romset_window_draw_text(r, 318, "WHY", 2, romset_window_grey);
  });
  EXPECT_TRUE(drawn == expected);

  // There, but cut short: the reader's own message.
  Bytes cut = forge::read_file(forge::write_jp_set(rom));
  cut.resize(cut.size() / 2);
  ASSERT_TRUE(forge::write_file(rom + "/korvalisj.zip", cut));
  testing::internal::CaptureStderr();
  EXPECT_STREQ(romset_load_version_data(1, false), "");
  log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "the zip " + rom + "/korvalisj.zip is damaged or cut short (no " + jpn() +
                     "): the ROM set is asked for\n");
  EXPECT_FALSE(romset_japanese_zip_absent());
  EXPECT_TRUE(romset_window_read_failure_text(nullptr, out, sizeof out, 1));
  // There, without its program chip: the chip is named.
  std::vector<forge::ZipEntry> entries = forge::set_entries(1);
  entries.erase(entries.begin());
  ASSERT_TRUE(forge::write_file(rom + "/korvalisj.zip", forge::build_zip(entries)));
  testing::internal::CaptureStderr();
  EXPECT_STREQ(romset_load_version_data(1, false), "");
  log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, rom + " has no prg.u29 (CRC32 6be14af6), or a different one (no " + jpn() +
                     "): the ROM set is asked for\n");
}

TEST_F(FirstRunWindowRun, EscapeClosesWithoutASet) {
  key(SDLK_ESCAPE);
  bool saved = true;
  EXPECT_FALSE(romset_window_one_set(usa().c_str(), nullptr, &saved, 0));
  EXPECT_FALSE(saved);
}

TEST_F(FirstRunWindowRun, TheJapaneseOfferCanBeSkipped) {
  drop(forge::write_us_set(rom));
  key(SDLK_RETURN);
  bool us_saved = false, jp_saved = true;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(romset_window_us_then_japanese(usa().c_str(), jpn().c_str(), "WHY", &us_saved, &jp_saved));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(us_saved);
  EXPECT_FALSE(jp_saved);
  EXPECT_TRUE(romset_loaded_is(0));
}

TEST_F(FirstRunWindowRun, TheJapaneseSetDroppedOnTheOffer) {
  drop(forge::write_us_set(rom));
  forge::TempDir other;
  drop(forge::write_jp_set(other.path()));
  bool us_saved = false, jp_saved = false;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(romset_window_us_then_japanese(usa().c_str(), jpn().c_str(), "WHY", &us_saved, &jp_saved));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(jp_saved);
  EXPECT_TRUE(forge::read_file(jpn()) == forge::expected_data_file(1));
  EXPECT_TRUE(romset_loaded_is(0));
}

// What the window looks for while it is open, copied in by another thread
// (a user's file manager), each step after the window has seen the last; the
// window answers Escape at a deadline that only a hang reaches, so that one
// that never takes the set fails instead of waiting.
class FirstRunWindowLooking : public FirstRunWindowRun {
 protected:
  void SetUp() override {
    FirstRunWindowRun::SetUp();
    said_path = dir.file("said.txt");
    std::fflush(stderr);
    terminal = ::dup(STDERR_FILENO);
    const int said_fd = ::open(said_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(said_fd, 0);
    ::dup2(said_fd, STDERR_FILENO);
    ::close(said_fd);
  }
  void TearDown() override {
    done = true;
    if (copier.joinable()) copier.join();
    std::fflush(stderr);
    ::dup2(terminal, STDERR_FILENO);
    ::close(terminal);
    FirstRunWindowRun::TearDown();
  }
  // What the window wrote to the log so far.
  std::string said() const { return forge::read_text_file(said_path); }
  // Runs steps in turn on another thread, each once the window waits (it took
  // a probe: it is open, and its looks have their first mark): each copies
  // something and names what the log says once the window has looked at it
  // (empty: a look that finds nothing says nothing, so the next step follows
  // 1.5 s later, past the window's next look, which comes every second).
  void copy_in_steps(std::vector<std::function<std::string()>> steps) {
    copier = std::thread([this, steps] {
      const auto deadline = std::chrono::steady_clock::now() + forge::hang_deadline;
      auto wait = [&](auto until) {
        while (!done && std::chrono::steady_clock::now() < deadline && !until())
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
      };
      for (const auto& step : steps) {
        wait([] { return forge::events_taken(std::chrono::milliseconds(100)); });
        const std::string awaited = step();
        const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        wait([&] { return awaited.empty() ? std::chrono::steady_clock::now() > later
                                          : said().find(awaited) != std::string::npos; });
      }
      wait([] { return false; });
      if (!done) key(SDLK_ESCAPE);
    });
  }
  std::string said_path;
  int terminal = -1;
  std::atomic<bool> done{false};
  std::thread copier;
};

// A set copied into the folder the window names while it is open is taken as
// a dropped one: the US set for the US version, the Japanese set (the US data
// loaded) for the Japanese version, also into a rom folder made only then (the
// one the window asks to be made).
TEST_F(FirstRunWindowLooking, ASetCopiedWhereTheWindowLooksIsTaken) {
  struct Case {
    i32 version;
    bool folder_made_then;
  };
  for (const Case& c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{1, true}}) {
    const std::string folder = c.folder_made_then ? dir.file("made-then") : rom;
    configure(false, folder);
    forge::TempDir us_folder;
    if (c.version == 1) {
      ASSERT_EQ(romset_load_set(forge::write_us_set(us_folder.path()).c_str(), 0), nullptr);
      if (c.folder_made_then) {
        EXPECT_EQ(romset_japanese_folder_in_full(), folder);  // the one named
      }
    }
    const std::string data = c.version == 0 ? usa() : jpn();
    copy_in_steps({[&] {
      if (c.folder_made_then) ::mkdir(folder.c_str(), 0755);
      if (c.version == 0) {
        forge::write_us_set(folder);
      } else {
        forge::write_jp_set(folder);
      }
      return std::string();
    }});
    bool saved = false;
    std::string dropped;
    EXPECT_TRUE(romset_window_run(data.c_str(), "WHY", &saved, c.version, &dropped)) << c.version;
    done = true;
    copier.join();
    done = false;
    EXPECT_TRUE(saved) << c.version;
    EXPECT_EQ(dropped, folder) << c.version;
    EXPECT_TRUE(romset_loaded_is(c.version)) << c.version;
    EXPECT_TRUE(forge::read_file(data) == forge::expected_data_file(c.version)) << c.version;
    for (const char* zip : {"/korvalis.zip", "/korvalisj.zip"}) std::remove((folder + zip).c_str());
  }
}

// The offer of the Japanese set after the US one takes a Japanese set copied,
// after the search beside the US set found none, into the folder the US set
// came from; what else comes there says nothing.
TEST_F(FirstRunWindowLooking, TheJapaneseOfferTakesASetCopiedBesideTheUsOne) {
  forge::TempDir downloads, staging;
  drop(forge::write_us_set(downloads.path()));
  copy_in_steps({
      [] { return std::string("no Japanese set with it ("); },
      [&] {
        forge::write_file(downloads.file("notes.txt"), Bytes(40, 'a'));
        return std::string();
      },
      [&] {
        // Whole at once, so that no look meets it cut short.
        std::rename(forge::write_jp_set(staging.path()).c_str(), downloads.file("korvalisj.zip").c_str());
        return std::string();
      },
  });
  bool us_saved = false, jp_saved = false;
  EXPECT_TRUE(romset_window_us_then_japanese(usa().c_str(), jpn().c_str(), "WHY", &us_saved, &jp_saved));
  EXPECT_TRUE(us_saved);
  EXPECT_TRUE(jp_saved);
  EXPECT_TRUE(forge::read_file(jpn()) == forge::expected_data_file(1));
  EXPECT_TRUE(romset_loaded_is(0));
  // Said once, by the search after the US set; the looks that found nothing said nothing.
  const std::string log = said();
  EXPECT_EQ(log.find("no Japanese set with it ("), log.rfind("no Japanese set with it (")) << log;
}

// A copy under way: a file that is none of the set says nothing; the zip while
// it is cut short is said to be (on the window and in the log), and once whole
// it is taken.
TEST_F(FirstRunWindowLooking, ACopyUnderWayIsSaidUntilTheSetIsWhole) {
  const Bytes whole = forge::read_file(forge::write_us_set(dir.path()));
  const std::string zip = rom + "/korvalis.zip";
  copy_in_steps({
      [&] {
        forge::write_file(rom + "/notes.txt", Bytes(40, 'a'));
        return std::string();
      },
      [&] {
        forge::write_file(zip, Bytes(whole.begin(), whole.begin() + 9000));
        return rom + ": the zip " + zip + " is damaged or cut short\n";
      },
      [&] {
        forge::write_file(zip, whole);
        return std::string();
      },
  });
  bool saved = false;
  EXPECT_TRUE(romset_window_run(usa().c_str(), "WHY", &saved, 0));
  EXPECT_TRUE(saved);
  const std::string log = said();
  EXPECT_EQ(log.find("notes.txt"), std::string::npos) << log;
  EXPECT_NE(log.find(rom + ": the zip " + zip + " is damaged or cut short\n"), std::string::npos) << log;
  EXPECT_TRUE(forge::read_file(usa()) == forge::expected_data_file(0));
}

}  // namespace game_data_test
