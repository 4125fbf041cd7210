#include "board/game_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/data_file.h"
#include "board/m68k.h"
#include "board/program.h"
#include "board/romset.h"
#include "shell/first_run_window.h"
#include "support/rom_forge.h"
#include "support/test_program.h"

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
  EXPECT_EQ(fake.reason, "NO KORVALIS_USA.DAT, AND NO KORVALIS.ZIP IN THE 'ROM' FOLDER");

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
      "eeprom-korvalis.u10, +3 MORE", "0123456789?/", "THE ZIP IS DAMAGED OR INCOMPLETE (CUT SHORT?):",
      "A COMPLETE KORVALISJ.ZIP FROM MAME HAS ALL ITS FILES.",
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
  char dropped[600] = "";
  testing::internal::CaptureStderr();
  EXPECT_TRUE(romset_window_run(usa().c_str(), "WHY", &saved, 0, dropped, sizeof dropped));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find(text + ": "), std::string::npos);
  EXPECT_TRUE(saved);
  EXPECT_EQ(std::string(dropped), dir.file("rom/korvalis.zip"));
  EXPECT_TRUE(romset_loaded_is(0));
  EXPECT_TRUE(forge::read_file(usa()) == forge::expected_data_file(0));
}

// A zip cut short (its end lost) is said to be damaged or incomplete, dropped or
// named by the settings (as a file, or in the rom folder); a file that is no
// zip, and a whole zip without the chips, keep their own messages.
TEST_F(GameDataTest, AZipCutShortIsSaidToBeDamagedOrIncomplete) {
  const std::string whole = forge::write_us_set(rom);
  Bytes bytes = forge::read_file(whole);
  bytes.resize(bytes.size() / 2);
  const std::string cut = dir.file("half/KORVALIS.ZIP");
  mkdir(dir.file("half").c_str(), 0755);
  ASSERT_TRUE(forge::write_file(cut, bytes));
  ASSERT_TRUE(romset_zip_cut_short(cut.c_str()));
  EXPECT_FALSE(romset_zip_cut_short(whole.c_str()));
  const std::string text = dir.file("notes.txt");
  ASSERT_TRUE(forge::write_file(text, Bytes(40, 'a')));
  EXPECT_FALSE(romset_zip_cut_short(text.c_str()));

  const char* damaged =
      "THE ZIP IS DAMAGED OR INCOMPLETE (CUT SHORT?):\nKORVALIS.ZIP\nA COMPLETE KORVALIS.ZIP FROM MAME HAS "
      "ALL ITS FILES.";
  char out[400];
  for (const std::string& named : {cut, dir.file("half")}) {
    ErrorText e = romset_load_set(named.c_str(), 0);
    ASSERT_NE(e, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(romset_window_read_failure_text(named.c_str(), e, out, sizeof out, 0));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(out, damaged) << named;
    EXPECT_EQ(log, cut + ": the zip is damaged or incomplete (its end is missing)\n");
    // At the window's start, with nothing read yet.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(romset_window_read_failure_text(named.c_str(), nullptr, out, sizeof out, 0));
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(out, damaged);
  }
  EXPECT_FALSE(romset_window_read_failure_text(whole.c_str(), nullptr, out, sizeof out, 0));
  ErrorText e = romset_load_set(text.c_str(), 0);
  EXPECT_TRUE(romset_window_read_failure_text(text.c_str(), e, out, sizeof out, 0));
  EXPECT_STREQ(out, "THAT ISN'T A .ZIP OR A FOLDER OF THE SET.");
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

}  // namespace game_data_test
