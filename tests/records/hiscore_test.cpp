/*
 * Exercises how the ranking table moves between work RAM and its file. A file is eight magic bytes
 * and a 90-byte table. Once read, it waits until hiscore_update sees the game's default scores in
 * RAM and then replaces them; from then on a changed table is saved. Most cases follow that order
 * through arm_with, then alter RAM and look at RAM, top_score or the file. The wait, the applied
 * flag and the lag flag are global, so the fixture resets them first.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "board/romset.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "records/records.h"
#include "shell/data_folder.h"
#include "shell/file_writer.h"
#include "support/rom_forge.h"

namespace hiscore_test {

using forge::Bytes;
using forge::TempDir;

const std::string magic = "KVHISC01";

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A ranking table of its own: five scores, then a pattern.
Bytes own_table(u8 first_digit) {
  Bytes t(90);
  for (u32 i = 0; i < 90; i++) t[i] = static_cast<u8>(0x30 + i);
  for (u32 i = 0; i < 5; i++) {
    t[4 * i] = 0;
    t[4 * i + 1] = static_cast<u8>(first_digit - i);
    t[4 * i + 2] = 0x34;
    t[4 * i + 3] = 0x50;
  }
  return t;
}

Bytes file_of(const Bytes& table) {
  Bytes f(magic.begin(), magic.end());
  f.insert(f.end(), table.begin(), table.end());
  return f;
}

Bytes ram_table() {
  Bytes t(90);
  hiscore_copy_ram_table(t.data());
  return t;
}

void put_table(const Bytes& t) {
  for (u32 i = 0; i < 90; i++) ram_write8(ranking_table.at(i), t[i]);
}

// The first scores are 0x800000, 0x700000 and so on down to 0x400000. A different top lets a test
// show a table that is complete while top_score is not yet set.
void put_defaults(u32 top = 0x800000) {
  for (u32 i = 0; i < 5; i++) ram_write32(ranking_table.at(4 * i), 0x800000u - i * 0x100000u);
  wr(top_score, top);
}

// The members are public because the cases are lambdas outside the class that get the fixture by
// reference.
class Hiscore : public testing::Test {
 public:
  void SetUp() override {
    std::memset(board_memory.work_ram, 0, sizeof board_memory.work_ram);
    m68k_state.lagged = 0;
    path = dir.file("korvalis.hiscore");
    // Taking the flag clears it, so a restore in an earlier test is not mistaken for one in this
    // test.
    hiscore_take_applied();
    hiscore_wait_for_defaults();
  }
  // Starts from the file and lets the loader see the defaults.
  void arm_with(const Bytes& table) {
    write_bytes(path, file_of(table));
    ASSERT_EQ(hiscore_read_file(path.c_str()), nullptr);
    put_defaults();
    hiscore_update(true, true);
  }
  Bytes file_now() {
    // The save runs in the background, so the writer is finished before reading. A test may call
    // this several times, with further saves in between.
    filewriter_shutdown();
    return read_bytes(path);
  }
  TempDir dir;
  std::string path;
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct HiscoreCase {
  const char* name;
  std::function<void(Hiscore&)> run;
};

class HiscoreCases : public Hiscore, public testing::WithParamInterface<HiscoreCase> {};

TEST_P(HiscoreCases, Behaves) { GetParam().run(*this); }

const HiscoreCase hiscore_cases[] = {
    {"file_put_back_at_first_default_frame",
     [](Hiscore& t) {
       const Bytes saved = own_table(0x99);
       t.arm_with(saved);
       EXPECT_EQ(ram_table(), saved);
       // The restore also sets top_score, from the first score of the saved table.
       EXPECT_EQ(rd(top_score), 0x00993450u);
       EXPECT_TRUE(hiscore_take_applied());
       EXPECT_FALSE(hiscore_take_applied());
       EXPECT_EQ(Bytes(hiscore_saved_table(), hiscore_saved_table() + 90), saved);
     }},
    {"defaults_wait_for_top_score",
     [](Hiscore& t) {
       write_bytes(t.path, file_of(own_table(0x99)));
       ASSERT_EQ(hiscore_read_file(t.path.c_str()), nullptr);
       // The five scores are already the defaults, but top_score is 0x123, so the restore has to
       // wait for it too.
       put_defaults(0x123);
       const Bytes defaults = ram_table();
       hiscore_update(true, true);
       EXPECT_EQ(ram_table(), defaults);
       EXPECT_FALSE(hiscore_take_applied());
       wr(top_score, 0x800000u);
       hiscore_update(true, true);
       EXPECT_EQ(ram_table(), own_table(0x99));
     }},
    {"short_file_logs_and_keeps_defaults",
     [](Hiscore& t) {
       const Bytes whole = file_of(own_table(0x99));
       write_bytes(t.path, Bytes(whole.begin(), whole.begin() + 60));
       // Static because the lambdas in source convert to plain function pointers and so cannot
       // capture a local.
       static std::string folder;
       folder = t.dir.path() + "/";
       static const PathsSource source{[] { return SDL_strdup(folder.c_str()); },
                                       [](const char*, const char*) { return SDL_strdup(folder.c_str()); }};
       paths_set_source(&source);
       // Forgetting the folder before and after makes the lookup run again: first to find the
       // temporary folder, later so that other tests do not keep it.
       paths_forget();
       loaded_rom_set.set_index = 0;
       testing::internal::CaptureStderr();
       hiscore_load_for_version();
       const std::string log = testing::internal::GetCapturedStderr();
       paths_set_source(nullptr);
       paths_forget();
       EXPECT_NE(log.find(t.path + ": not a Korvalis high score file: the game's defaults are used "
                                   "(and saved over it)\n"),
                 std::string::npos)
           << log;
       put_defaults();
       const Bytes defaults = ram_table();
       hiscore_update(true, true);
       EXPECT_EQ(ram_table(), defaults);
       // The next change overwrites the foreign file.
       ram_write8(ranking_table.at(20), 0x41);
       hiscore_update(true, true);
       EXPECT_EQ(t.file_now(), file_of(ram_table()));
     }},
    {"save_off_never_restores_or_saves",
     [](Hiscore& t) {
       write_bytes(t.path, file_of(own_table(0x99)));
       ASSERT_EQ(hiscore_read_file(t.path.c_str()), nullptr);
       put_defaults();
       const Bytes defaults = ram_table();
       // The defaults appear while saving is off, which uses up the wait without a restore.
       // Turning saving on later must neither save the altered table nor bring the file's back.
       hiscore_update(false, true);
       EXPECT_EQ(ram_table(), defaults);
       ram_write8(ranking_table.at(20), 0x41);
       hiscore_update(true, true);  // the wait is over, unarmed until the next reset
       hiscore_restore_ram();
       EXPECT_NE(ram_table(), own_table(0x99));
       EXPECT_EQ(t.file_now(), file_of(own_table(0x99)));
     }},
    {"cheat_game_not_saved_and_restored_at_clean_ship_select",
     [](Hiscore& t) {
       const Bytes saved = own_table(0x50);
       t.arm_with(saved);
       ram_write8(ranking_table.at(20), 0x41);  // a new entry while a cheat is on
       hiscore_update(true, false);
       EXPECT_EQ(t.file_now(), file_of(saved));
       // This score is above the table's best of 0x00503450, so the restore has to leave it; in
       // the state load case below, 0x00200000 is lower and gets raised.
       wr(top_score, 0x00990000u);
       hiscore_restore_ram();
       EXPECT_EQ(ram_table(), saved);
       EXPECT_EQ(rd(top_score), 0x00990000u);
       hiscore_update(true, true);  // the restore itself is not saved
       EXPECT_EQ(t.file_now(), file_of(saved));
     }},
    {"lag_frame_change_saved_next_frame",
     [](Hiscore& t) {
       t.arm_with(own_table(0x50));
       ram_write8(ranking_table.at(20), 0x41);
       // A change seen on a lag frame is put off, not lost: the next update without lag still
       // finds and saves it.
       m68k_state.lagged = 1;
       hiscore_update(true, true);
       EXPECT_EQ(t.file_now(), file_of(own_table(0x50)));
       m68k_state.lagged = 0;
       hiscore_update(true, true);
       EXPECT_EQ(t.file_now(), file_of(ram_table()));
       EXPECT_EQ(Bytes(hiscore_saved_table(), hiscore_saved_table() + 90), ram_table());
     }},
    {"state_load_puts_saved_table_back",
     [](Hiscore& t) {
       const Bytes saved = own_table(0x50);
       t.arm_with(saved);
       // Stands for a loaded state that brings its own older table along; the restore must win
       // over it.
       put_table(own_table(0x20));  // the state's table
       wr(top_score, 0x00200000u);
       hiscore_restore_ram();
       EXPECT_EQ(ram_table(), saved);
       EXPECT_EQ(rd(top_score), 0x00503450u);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, HiscoreCases, testing::ValuesIn(hiscore_cases),
                         [](const testing::TestParamInfo<HiscoreCase>& info) { return info.param.name; });

}  // namespace hiscore_test
