/*
 * Checks the save state slots, the EEPROM file and the switch between the US and Japanese versions
 * by calling the shell's own functions and looking at what they leave behind. The base fixture
 * points the paths at a temporary folder, records toasts and starts a small program that changes
 * RAM every frame; a derived fixture boots the game's programs instead. A test then runs frames,
 * calls an action and compares the board hash, the last toast, the files and stderr. The shell and
 * the board keep their state in globals, so set-up resets them for each test, and a state can be
 * saved only once a frame has ended.
 */
#include "shell/state_slots.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/data_file.h"
#include "board/game_data.h"
#include "board/m68k.h"
#include "board/romset.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "game_jp/startup/startup_jp.h"
#include "platform/files.h"
#include "records/records.h"
#include "records/replay_file.h"
#include "shell/data_folder.h"
#include "shell/file_writer.h"
#include "shell/host_actions.h"
#include "shell/log.h"
#include "shell/settings.h"
#include "support/game_rom.h"
#include "support/rom_forge.h"
#include "support/test_program.h"
#include "support/unwritable_folder.h"

namespace state_slots_test {

constexpr u32 counter_address = 0x100200;

// Changes game RAM every frame, with a call chain kept across frame ends.
void program() {
  // On the 68000 this is supervisor mode with an interrupt mask of 0, so the vertical blank
  // interrupt can get through and move the count that the loop below waits on.
  m68k_write_sr(0x2000);
  for (;;) {
    const u16 c = ram_read16(counter_address);
    // The new value always differs from the old one: c * 31 + 7 equals c only if 30c + 7 is 0
    // modulo 65536, and that sum is odd. A count of 0 becomes 7, then 224, so each pass gives the
    // board hash something to tell apart.
    ram_write16(counter_address, static_cast<u16>(c * 31 + 7));
    for (int s = 0; s < 100; s++) m68k_add_cycles(10, 6);
    // The count is read after the work and tested again after every wait, so a pass ends only once
    // a vertical blank has been counted.
    const u32 before = test_program::vblank_count;
    while (test_program::vblank_count == before) test_program::wait_vblank();
  }
}

void run(int n) {
  for (int k = 0; k < n; k++) m68k_run_frame();
}

std::vector<std::string> toasts;
// The text is copied into a string, so a toast stays readable here whatever the caller does with
// its buffer afterwards.
void record_toast(const char* text) { toasts.push_back(text); }

std::string folder_with_slash;
// SDL_GetBasePath and SDL_GetPrefPath return strings that the caller releases with SDL_free, so
// these two return a new SDL allocation on each call and not a pointer into the global string.
char* test_base_path() { return SDL_strdup(folder_with_slash.c_str()); }
char* test_pref_path(const char*, const char*) { return SDL_strdup(folder_with_slash.c_str()); }
const PathsSource test_paths = {test_base_path, test_pref_path};

// Each test gets a fixture object of its own, hence a new folder, and no file written by one test
// is found by the next.
class StateSlots : public testing::Test {
 protected:
  // The path source is installed before anything that depends on folders, and the program starts
  // last, on settings and slots that are already reset. No frame has run when this returns.
  void SetUp() override {
    folder_with_slash = dir.path() + "/";
    paths_set_source(&test_paths);
    paths_forget();
    GameDataSetup setup;
    setup.data_folder = folder_with_slash;
    // Nothing creates this path, so a test that needs ROM data must put a file in the data folder
    // or configure another ROM path.
    setup.rom_path = dir.file("no_rom");
    romset_configure_game_data(setup);
    settings_set_defaults(settings_current);
    // The live and the saved settings start out equal; a test that changes only the live ones can
    // then see which of the two reaches the settings file.
    shell_settings_saved = settings_current;
    shell_settings_path.clear();
    shell_slots_toast = record_toast;
    toasts.clear();
    shell_free_slots();
    shell_current_slot = 0;
    shell_tainted = false;
    test_program::start(&program);
  }
  void TearDown() override {
    shell_free_slots();
    // Several tests put the test program or null in this entry, which outlives the fixture, so the
    // game's own descriptor goes back for the tests that follow.
    m68k_program_descriptors[1] = game_program_descriptor(1);
    paths_set_source(nullptr);
    paths_forget();
  }
  std::string last_toast() const { return toasts.empty() ? "" : toasts.back(); }
  forge::TempDir dir;
};

// ---- Slots ----

TEST_F(StateSlots, StepWrapsWithinFiveSlots) {
  struct Case {
    i32 from, step, to;
  };
  // The result is the sum modulo 5, never negative: 2 + 7 = 9 gives 4, and 0 - 6 gives 4. The last
  // two cases would overflow a 32-bit sum or sit at its edge: 2147483647 leaves 2, and 4 + 2 = 6
  // gives 1; the lowest i32 leaves -3, which wraps to 2.
  const Case cases[] = {{0, -1, 4}, {4, 1, 0}, {2, 7, 4}, {0, -6, 4}, {3, 0, 3}, {1, -11, 0}, {4, 2147483647, 1}, {0, -2147483647 - 1, 2}};
  for (const Case& c : cases) {
    shell_current_slot = c.from;
    EXPECT_EQ(shell_action_step_slot(c.step), c.to) << c.from << " " << c.step;
    EXPECT_EQ(shell_current_slot, c.to);
  }
}

TEST_F(StateSlots, ASavedSlotPutsTheBoardBackAndCanBePutBackAgain) {
  run(3);
  shell_current_slot = 1;
  // An argument of 1 saves and 0 loads, both on the current slot. Slots are counted from 0 in the
  // code and from 1 in the toasts, so index 1 reads as SLOT 2.
  shell_action_save_or_load_state(1);
  EXPECT_EQ(last_toast(), "STATE SAVED (SLOT 2)");
  EXPECT_TRUE(shell_action_slot_filled(1));
  EXPECT_FALSE(shell_action_slot_filled(0));
  // Indexes on either side of the valid range 0 to 4 must answer as unfilled.
  EXPECT_FALSE(shell_action_slot_filled(5));
  EXPECT_FALSE(shell_action_slot_filled(-1));
  const u64 at_save = board_hash_state();
  run(5);
  const u64 later = board_hash_state();
  // If the five frames left the hash as it was, the comparisons after each load would hold even
  // for a load that did nothing.
  ASSERT_NE(later, at_save);

  // The second round shows that a load leaves the slot filled and intact, even though the game has
  // run on since the first.
  for (int round = 0; round < 2; round++) {
    shell_action_save_or_load_state(0);
    EXPECT_EQ(last_toast(), "STATE LOADED (SLOT 2)");
    EXPECT_EQ(board_hash_state(), at_save);
    EXPECT_TRUE(shell_tainted);
    EXPECT_NE(std::strstr(crash_record.not_replayable, "a save state was put back"), nullptr);
    run(5);
    EXPECT_EQ(board_hash_state(), later);  // the game goes on exactly as it did
  }
  EXPECT_TRUE(shell_action_slot_filled(1));
}

// A load during a game that is being recorded ends its replay, and its toast
// says so; a load with no game to offer as a replay says the plain load.
TEST_F(StateSlots, ALoadThatEndsTheGamesReplaySaysSo) {
  run(2);
  shell_action_save_or_load_state(1);
  replay_start_recording();
  // Every pass does what one frame of a recorded game does: the mode is set, the frame's inputs
  // are recorded, then the tracker looks at the mode. The order of the modes matters, since the
  // tracker sees 11 before 7.
  for (const u16 mode : {u16{11}, u16{7}}) {
    wr(game_mode, mode);
    replay_record_frame(0xFFFF, 0xFFFF, false);
    replay_track_frame();
  }
  // Without a replay worth keeping at this point, the load would give the plain toast and the test
  // would show nothing.
  ASSERT_TRUE(replay_can_keep_arcade());
  shell_action_save_or_load_state(0);
  EXPECT_EQ(last_toast(), "SLOT 1 LOADED: REPLAY ENDED");
  EXPECT_FALSE(replay_can_keep_arcade());
  // The first load has already ended the replay, so the same action on the same slot now has none
  // to report.
  shell_action_save_or_load_state(0);
  EXPECT_EQ(last_toast(), "STATE LOADED (SLOT 1)");
  // Recording state is global, so a new recording replaces the ended one before the next test.
  replay_start_recording();
}

// A slot saved during a training notes that training game's number, and one
// saved outside a training none.
TEST_F(StateSlots, SavingReplacesTheSlotAndNotesTheTrainingItWasSavedIn) {
  run(2);
  shell_training = true;
  shell_training_run = 4;
  // Stores straight into slot 0 without the action. The save further down goes through the action
  // to the same slot, so it has to replace both the state and the training number, with 0 standing
  // for no training.
  ASSERT_TRUE(shell_store_slot(0));
  EXPECT_EQ(shell_slots[0].training_run, 4u);
  shell_training = false;
  run(2);
  const u64 second = board_hash_state();
  shell_action_save_or_load_state(1);
  EXPECT_EQ(shell_slots[0].training_run, 0u);
  run(3);
  shell_action_save_or_load_state(0);
  // The hash is that of the second save; a slot that kept its first state would give another one.
  EXPECT_EQ(board_hash_state(), second);
}

TEST_F(StateSlots, PuttingBackAnEmptySlotChangesNothing) {
  run(2);
  shell_current_slot = 2;
  const u64 before = board_hash_state();
  shell_action_save_or_load_state(0);
  EXPECT_EQ(last_toast(), "SLOT 3 IS EMPTY");
  EXPECT_EQ(board_hash_state(), before);
  EXPECT_FALSE(shell_tainted);
  // A refused load must not leave a reset or a state waiting for the next frame, which would
  // change the board after the hash was compared.
  EXPECT_FALSE(m68k_reset_or_state_pending());
}

TEST_F(StateSlots, NoStateBeforeTheFirstFrameEnd) {
  // Set-up has started the program but no frame has ended, so there is no point to save from; the
  // refusal uses the same toast as a lack of memory.
  shell_action_save_or_load_state(1);
  EXPECT_EQ(last_toast(), "NO MEMORY FOR A SAVE STATE");
  EXPECT_FALSE(shell_action_slot_filled(0));
}

TEST_F(StateSlots, AStateOfOtherGameDataIsNeverPutBack) {
  run(2);
  shell_action_save_or_load_state(1);
  run(2);
  // The slot still holds a state here, but one taken under the earlier data. The load has to
  // notice this by itself: the player sees an empty slot, the log gives the real reason, and the
  // slot counts as unfilled from then on.
  m68k_note_data_replaced();  // the game data was loaded again
  const u64 before = board_hash_state();
  testing::internal::CaptureStderr();
  shell_action_save_or_load_state(0);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(last_toast(), "SLOT 1 IS EMPTY");
  EXPECT_NE(log.find("slot 1: the save state belongs to other game data"), std::string::npos);
  EXPECT_EQ(board_hash_state(), before);
  EXPECT_FALSE(shell_tainted);
  EXPECT_FALSE(shell_action_slot_filled(0));
  EXPECT_FALSE(m68k_reset_or_state_pending());
}

// ---- The EEPROM file ----

void set_default_image() {
  // Every word gets a value of its own, from 0x1100 to 0x113F, so a word that is swapped, shifted
  // or lost shows up in a comparison.
  for (u32 i = 0; i < 64; i++) board_memory.eeprom[i] = static_cast<u16>(0x1100 + i);
}

// Gives the image as the file stores it, the low byte of each word first: word 4 at 0x1104 becomes
// 0x04 at offset 8 and 0x11 at offset 9.
forge::Bytes image_bytes() {
  forge::Bytes b(128);
  for (u32 i = 0; i < 64; i++) {
    b[2 * i] = static_cast<u8>(board_memory.eeprom[i]);
    b[2 * i + 1] = static_cast<u8>(board_memory.eeprom[i] >> 8);
  }
  return b;
}

TEST_F(StateSlots, AFirstRunWritesTheDefaultWithCAutoFireOn) {
  set_default_image();
  // A null path means that no file is configured, so the name in the data folder is used. With no
  // file there, the load both adjusts the default image and writes it.
  shell_load_eeprom_file(nullptr);
  const std::string path = dir.file("korvalis.eeprom");
  EXPECT_EQ(std::string(shell_eeprom_path()), path);
  EXPECT_EQ(board_memory.eeprom[4], 0x1104 | 0x0004);
  // Word 1 was 0x1101 in the default and comes out as 0xFFFF, while word 0 keeps its 0x1100, so
  // the load changes selected words only.
  EXPECT_EQ(board_memory.eeprom[1], 0xFFFF);
  EXPECT_EQ(board_memory.eeprom[0], 0x1100);
  EXPECT_EQ(forge::read_file(path), image_bytes());
  // The copy of the last saved image covers all 64 words, 128 bytes. It has to match after the
  // first write, or the next check would write again with nothing changed.
  EXPECT_EQ(std::memcmp(shell_eeprom_last_saved, board_memory.eeprom, 128), 0);
}

TEST_F(StateSlots, AReadFileIsSavedOnlyOnceItChanges) {
  set_default_image();
  forge::Bytes file(128);
  // The bytes wrap past 255, so offset 86 holds 258 - 256 = 2. An image read from a file must come
  // through byte for byte, without the changes made to the default.
  for (u32 i = 0; i < 128; i++) file[i] = static_cast<u8>(i * 3);
  const std::string path = dir.file("korvalis.eeprom");
  ASSERT_TRUE(forge::write_file(path, file));
  shell_load_eeprom_file(nullptr);
  EXPECT_EQ(image_bytes(), file);
  // With the file gone, any write shows at once, because it would bring the file back.
  std::remove(path.c_str());
  shell_save_eeprom_file(0);
  EXPECT_FALSE(forge::file_exists(path));  // unchanged: nothing written
  board_memory.eeprom[7] = 0xBEEF;
  shell_save_eeprom_file(0);
  EXPECT_EQ(forge::read_file(path), image_bytes());
}

TEST_F(StateSlots, AShortFileInTheDataFolderIsReplacedAtExit) {
  set_default_image();
  const std::string path = dir.file("korvalis.eeprom");
  // A wrong length alone makes the file unusable. The shell may replace it because it carries the
  // shell's own name in the data folder; a configured file of the wrong length is kept, as the
  // next test shows.
  ASSERT_TRUE(forge::write_file(path, forge::Bytes(100, 0x55)));
  testing::internal::CaptureStderr();
  shell_load_eeprom_file(nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, path + " is not an EEPROM of 128 bytes: the ROM set's is used (and saved over it)\n");
  EXPECT_EQ(board_memory.eeprom[4], 0x1104 | 0x0004);
  shell_save_eeprom_file(0);  // the periodic check: the image is as loaded
  // Still 100 bytes: an unforced save compares the image with the one kept at load and finds no
  // change. Only the forced save replaces the file.
  EXPECT_EQ(forge::read_file(path).size(), 100u);
  shell_save_eeprom_file(1);  // the exit
  EXPECT_EQ(forge::read_file(path), image_bytes());
}

TEST_F(StateSlots, AConfiguredFileThatIsNoEepromIsLeftAlone) {
  set_default_image();
  const std::string path = dir.file("notes.txt");
  const forge::Bytes text(300, 'n');
  ASSERT_TRUE(forge::write_file(path, text));
  testing::internal::CaptureStderr();
  shell_load_eeprom_file(path.c_str());
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find(path + " is not an EEPROM of 128 bytes"), std::string::npos);
  EXPECT_NE(log.find("left as it is"), std::string::npos);
  // The image now differs from the loaded one, so both the unforced and the forced save have a
  // reason to write, and still the file must stay untouched.
  board_memory.eeprom[9] = 0x1234;
  shell_save_eeprom_file(0);
  shell_save_eeprom_file(1);
  EXPECT_EQ(forge::read_file(path), text);
}

// A file that is there but cannot be read is the user's: said once as every
// file not taken is (on the terminal and in the log, through the notice), the
// default image used, and the file never written over in this run. A FIFO is
// skipped without waiting on it.
std::vector<std::string> said;

TEST_F(StateSlots, AnEepromFileThatCannotBeReadIsKept) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    const char* why;
  } cases[] = {
      {"a link to itself", [](const std::string& p) { ASSERT_EQ(symlink(p.c_str(), p.c_str()), 0); },
       "a link, not a regular file"},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "a fifo, not a regular file"},
      {"a folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
       "a folder, not a regular file"},
  };
  // The lambda has to become a plain function pointer, so it can capture nothing; that is why the
  // lines are collected in a variable at namespace scope.
  platform_set_file_notice([](const char* line) { said.push_back(line); });
  for (const Case& c : cases) {
    // A name of its own for each (the notice names a path once a run): the
    // korvalis.eeprom of the data folder for the first, configured ones after.
    const bool configured = &c != cases;
    const std::string path = dir.file(configured ? std::string(c.what) + ".eeprom" : "korvalis.eeprom");
    set_default_image();
    c.make(path);
    struct stat before;
    // lstat looks at the entry itself. stat would follow the link that points to itself and fail.
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    said.clear();
    testing::internal::CaptureStderr();
    shell_load_eeprom_file(configured ? path.c_str() : nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    // The notice function receives the line, so nothing may reach stderr as well.
    EXPECT_EQ(log, "") << c.what;
    EXPECT_EQ(said, std::vector<std::string>{path + ": " + c.why + ": left alone"}) << c.what;
    EXPECT_EQ(board_memory.eeprom[4], 0x1104 | 0x0004) << c.what;
    board_memory.eeprom[9] = 0x1234;
    shell_save_eeprom_file(0);
    shell_save_eeprom_file(1);
    struct stat after;
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    // An unchanged inode shows that no new file was renamed over the entry, and an unchanged mode
    // that it is still the same kind of thing.
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    EXPECT_FALSE(forge::file_exists(path + ".tmp")) << c.what;
    // On POSIX systems remove also deletes an empty folder, so one call clears all three cases.
    std::remove(path.c_str());
  }
  platform_set_file_notice(nullptr);
}

// A file that has become a folder while the game ran is said once, as left
// alone, and not again as a write that failed; later saves leave it alone.
TEST_F(StateSlots, AnEepromFileThatBecomesAFolderIsSaidOnce) {
  set_default_image();
  const std::string path = dir.file("korvalis.eeprom");
  ASSERT_TRUE(forge::write_file(path, image_bytes()));
  shell_load_eeprom_file(nullptr);
  ASSERT_EQ(std::remove(path.c_str()), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  std::string failed, reason;
  u32 more = 0;
  // Emptying the record of failures first means that whatever the check at the end finds was
  // caused by this test.
  filewriter_take_failure(failed, reason, &more);  // what earlier writes left untold
  platform_set_file_notice([](const char* line) { said.push_back(line); });
  said.clear();
  testing::internal::CaptureStderr();
  // Flipping bit 0 here and bit 1 below makes the image differ from the loaded one and from the
  // previous attempt, so each unforced save has something to write.
  board_memory.eeprom[9] ^= 1;
  shell_save_eeprom_file(0);
  board_memory.eeprom[9] ^= 2;
  shell_save_eeprom_file(0);
  shell_save_eeprom_file(1);
  const std::string log = testing::internal::GetCapturedStderr();
  platform_set_file_notice(nullptr);
  EXPECT_EQ(said, std::vector<std::string>{path + ": a folder, not a regular file: left alone"});
  EXPECT_EQ(log, "");
  EXPECT_FALSE(filewriter_take_failure(failed, reason, &more)) << failed << ": " << reason;
  rmdir(path.c_str());
}

TEST_F(StateSlots, TheConfiguredPathCountsForTheUsVersionOnly) {
  set_default_image();
  const std::string configured = dir.file("mine.eeprom");
  shell_load_eeprom_file(configured.c_str());
  EXPECT_EQ(std::string(shell_eeprom_path()), configured);
  EXPECT_TRUE(forge::file_exists(configured));
  // Only the index of the loaded set is changed, which is enough to move the load to the Japanese
  // file name and make it ignore the configured path. It is put back before the checks because
  // other tests share it.
  loaded_rom_set.set_index = 1;
  shell_load_eeprom_file(configured.c_str());
  loaded_rom_set.set_index = 0;
  EXPECT_EQ(std::string(shell_eeprom_path()), dir.file("korvalis_jpn.eeprom"));
  EXPECT_TRUE(forge::file_exists(dir.file("korvalis_jpn.eeprom")));
}

// A failed write is said in one line, once a run of failures: the autosave
// and the shut-down's forced write try again without a word, until it works.
TEST_F(StateSlots, AFailedWriteIsSaidOnceAndTriedAgainAtTheNextCheck) {
  set_default_image();
  const std::string folder = dir.file("later");
  const std::string path = folder + "/k.eeprom";
  testing::internal::CaptureStderr();
  shell_load_eeprom_file(path.c_str());  // no file, and its folder missing: the write fails
  board_memory.eeprom[9] ^= 1;
  shell_save_eeprom_file(0);
  shell_save_eeprom_file(1);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, path + ": could not be written (No such file or directory)\n");
  // This undoes the earlier flip, so the image is again the one the load tried to write. It still
  // has to be written, since no write has succeeded so far.
  board_memory.eeprom[9] ^= 1;
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  shell_save_eeprom_file(0);
  EXPECT_EQ(forge::read_file(path), image_bytes());
}

TEST_F(StateSlots, TheAutosaveIsDueWheneverTheCountPassesAMultipleOf60) {
  struct Case {
    u64 previous, count;
    bool due;
  };
  // A save is due when the two counts divided by 60 give different whole numbers: 59 and 61 give 0
  // and 1, while 60 and 61 both give 1. The counts need not hit a multiple exactly, and a count
  // that falls, as from 130 to 110, is due too.
  const Case cases[] = {{0, 0, false},  {59, 60, true},  {59, 61, true},   {1, 59, false},
                        {55, 71, true}, {60, 61, false}, {100, 200, true}, {130, 110, true},
                        {61, 62, false}};
  for (const Case& c : cases)
    EXPECT_EQ(shell_eeprom_autosave_due(c.previous, c.count), c.due) << c.previous << "->" << c.count;
}

// ---- The version switch ----

TEST_F(StateSlots, TheVersionInUseNeedsNoSwitch) {
  EXPECT_EQ(shell_action_version(), 0);
  EXPECT_TRUE(shell_action_switch_version(0));
  EXPECT_TRUE(toasts.empty());
  EXPECT_FALSE(m68k_reset_or_state_pending());
}

TEST_F(StateSlots, AVersionTheBuildLacksIsRefusedAndTheGameRestarts) {
  // A null descriptor stands for a build without the Japanese program, so the switch fails for
  // that reason and not for want of ROM data.
  m68k_program_descriptors[1] = nullptr;
  set_default_image();
  shell_load_eeprom_file(nullptr);
  run(5);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(shell_action_switch_version(1));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(last_toast(), "NO JAPANESE ROM SET");
  EXPECT_NE(log.find("the JAPAN version: this build has no program for the version of the game data"),
            std::string::npos)
      << log;
  EXPECT_EQ(shell_action_version(), 0);
  EXPECT_EQ(settings_current.version, 0);
  // A failed switch still restarts the game. The reset is only pending here and happens in the
  // next frame, which then counts as the first.
  EXPECT_TRUE(m68k_reset_or_state_pending());
  run(1);
  EXPECT_EQ(m68k_frames_since_reset(), 1u);
}

TEST_F(StateSlots, AMissingJapaneseSetIsReportedAndTheUsGameRestarts) {
  // The program is available this time, so the refusal comes from the data: the folder holds
  // neither a Japanese data file nor a ROM set.
  m68k_program_descriptors[1] = &test_program::descriptor;
  run(5);
  EXPECT_FALSE(shell_action_switch_version(1));
  EXPECT_EQ(last_toast(), "NO JAPANESE ROM SET");
  EXPECT_EQ(shell_action_version(), 0);
  EXPECT_TRUE(romset_loaded_is(0));
  run(1);
  EXPECT_EQ(m68k_frames_since_reset(), 1u);
}

// A failed switch leaves the user's settings in the board and in their file:
// neither the build lacking the version nor its missing set brings the ROM
// set's default image back.
TEST_F(StateSlots, AFailedSwitchKeepsTheEepromImageAndItsFile) {
  for (bool built : {false, true}) {
    // The two passes fail at different stages, first for lack of a program and then for lack of
    // ROM data, and both must leave the image alone.
    m68k_program_descriptors[1] = built ? &test_program::descriptor : nullptr;
    test_program::start(&program);
    const std::string path = dir.file("korvalis.eeprom");
    forge::Bytes users(128);
    for (u32 i = 0; i < 128; i++) users[i] = static_cast<u8>(0xA0 + i);
    ASSERT_TRUE(forge::write_file(path, users));
    shell_load_eeprom_file(nullptr);
    ASSERT_EQ(image_bytes(), users);
    run(3);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(shell_action_switch_version(1)) << built;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(image_bytes(), users) << built;
    shell_save_eeprom_file(0);  // the periodic check
    EXPECT_EQ(forge::read_file(path), users) << built;
    // Runs the pending restart first, so the forced save below writes the image as it stands after
    // the reset.
    run(1);
    shell_save_eeprom_file(1);  // the exit
    EXPECT_EQ(forge::read_file(path), users) << built;
  }
}

TEST_F(StateSlots, ASwitchLoadsTheOtherVersionsDataAndFiles) {
  m68k_program_descriptors[1] = &test_program::descriptor;
  // With both data files in place, the switch can go either way without a ROM set.
  ASSERT_TRUE(forge::write_file(romset_data_file_path(1), forge::expected_data_file(1)));
  ASSERT_TRUE(forge::write_file(romset_data_file_path(0), forge::expected_data_file(0)));
  shell_settings_path = dir.file("korvalis.ini");
  settings_current.volume = 33;  // a live change that is not saved
  set_default_image();
  shell_load_eeprom_file(nullptr);
  run(3);
  shell_action_save_or_load_state(1);
  // Word 6 lies at bytes 12 and 13 of the file, so byte 12 of the US file must read 0x42 after the
  // switch. That shows the outgoing image is saved before the other version's image replaces it.
  board_memory.eeprom[6] = 0x4242;  // changed since the last save

  ASSERT_TRUE(shell_action_switch_version(1));
  EXPECT_EQ(last_toast(), "JAPANESE VERSION");
  EXPECT_EQ(shell_action_version(), 1);
  EXPECT_EQ(settings_current.version, 1);
  EXPECT_EQ(shell_settings_saved.version, 1);
  EXPECT_FALSE(shell_action_slot_filled(0));
  // The US file got its change before the switch; the Japanese one was made.
  EXPECT_EQ(forge::read_file(dir.file("korvalis.eeprom"))[12], 0x42);
  EXPECT_EQ(std::string(shell_eeprom_path()), dir.file("korvalis_jpn.eeprom"));
  EXPECT_TRUE(forge::file_exists(dir.file("korvalis_jpn.eeprom")));
  const std::vector<u16> jp_default = forge::expected_eeprom(1);
  EXPECT_EQ(board_memory.eeprom[0], jp_default[0]);
  EXPECT_TRUE(m68k_reset_or_state_pending());

  SettingsRecord written;
  // The record starts from defaults, so a version of 1 can only have come from the file.
  settings_set_defaults(written);
  ASSERT_EQ(settings_read_file(written, shell_settings_path.c_str()), nullptr);
  EXPECT_EQ(written.version, 1);
  EXPECT_EQ(written.volume, shell_settings_saved.volume);  // not the live 33

  // Switching back reads the US file again, so word 6 must return with the value that was saved on
  // the way out.
  ASSERT_TRUE(shell_action_switch_version(0));
  EXPECT_EQ(last_toast(), "US VERSION");
  EXPECT_EQ(shell_action_version(), 0);
  EXPECT_EQ(std::string(shell_eeprom_path()), dir.file("korvalis.eeprom"));
  EXPECT_EQ(board_memory.eeprom[6], 0x4242);
}

TEST_F(StateSlots, ASwitchThatCannotSaveTheSettingsSaysSo) {
  m68k_program_descriptors[1] = &test_program::descriptor;
  ASSERT_TRUE(forge::write_file(romset_data_file_path(1), forge::expected_data_file(1)));
  const std::string ini = dir.file("korvalis.ini");
  shell_settings_path = ini;
  // These contents are no settings at all; finding them again at the end shows that the failed
  // write did not even shorten the file.
  ASSERT_TRUE(forge::write_file(ini, forge::Bytes{'o', 'l', 'd'}));
  run(2);
  testing::internal::CaptureStderr();
  {
    // The inner scope makes the folder writable again before the checks and before the fixture
    // removes it.
    forge::UnwritableFolder unwritable(dir.path());  // nothing can be made beside it
    ASSERT_TRUE(shell_action_switch_version(1));
  }
  const std::string log = testing::internal::GetCapturedStderr();
  // Said once, as every write that fails is.
  const std::string line = ini + ": could not be written (Permission denied)\n";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  // The first mention of the path is the expected line, and the next check finds that the first
  // mention is also the last, so there is exactly one. Searching for this path leaves room for log
  // lines about other files.
  EXPECT_EQ(log.find(ini + ": "), log.find(line)) << log;
  EXPECT_EQ(log.find(ini + ": "), log.rfind(ini + ": ")) << log;
  EXPECT_EQ(forge::read_file(ini), (forge::Bytes{'o', 'l', 'd'}));
}

// ---- The switch between the two programs ----

bool in_main_loop() {
  // The word at the start of a running slot is 0x8000 plus the slot's number: slot 60 is 0x3C,
  // hence 0x803C. Both slots must be set up for the main loop to count as reached.
  return ram_read16(task_slot_address(0)) == 0x8000 && ram_read16(task_slot_address(60)) == 0x803C;
}

// The boot screen's message 17 as the Japanese boot shows it: a tall
// character's lower cell, code 2c + 0x1DA under the message's attribute.
constexpr u32 last_line_cell = 0xC3000000u | (2 * 'Q' + 0x1DA);

// The real programs of both versions: the US one from its data file (a
// synthetic US program ROM), the Japanese one from a forged korvalisj.zip with
// korvalis.zip beside it in the ROM folder.
class VersionSwitch : public StateSlots {
 protected:
  // The base set-up runs first and starts the small test program; the steps after it give the
  // board a real ROM folder and replace that program with the US game.
  void SetUp() override {
    StateSlots::SetUp();
    rom_folder = dir.file("rom");
    ASSERT_EQ(mkdir(rom_folder.c_str(), 0700), 0);
    GameDataSetup setup;
    setup.data_folder = folder_with_slash;
    setup.rom_path = rom_folder;
    romset_configure_game_data(setup);
    shell_settings_path = dir.file("korvalis.ini");

    GameRom jp(version_jp);
    // 'Q' is 0x51, so the cell looked for later is 2 * 0x51 + 0x1DA = 0x27C under attribute
    // 0xC300, that is 0xC300027C. The 0x0030 is the same offset that the test adds to 0x403FF8
    // when it reads the cell.
    jp.message(17, 0xC300, 0x0030, "Q");
    jp_image = forge::write_jp_program_set(rom_folder, jp.bytes, jp.at(0x034256));
    GameRom us;
    us.install_game();
    // Only the US data file is written here. The first switch to Japan therefore has to extract
    // its data from the ROM set.
    ASSERT_EQ(romset_write_data_file(romset_data_file_path(0).c_str()), nullptr);

    m68k_program_descriptors[0] = game_program_descriptor(0);
    m68k_program_descriptors[1] = game_program_descriptor(1);
    m68k_set_frame_hook(nullptr);
    ASSERT_EQ(m68k_start_program(), nullptr);
    shell_load_eeprom_file(nullptr);
    // Gives the US game some frames, so that a state can be saved in slot 0 at once.
    run(30);
  }
  u32 image_long(u32 a) const {
    // The 68000 stores the high byte first. The top bytes are widened to u32 before the shift,
    // because a byte promoted to int could overflow when moved up by 24.
    return u32{jp_image[a]} << 24 | u32{jp_image[a + 1]} << 16 | u32{jp_image[a + 2]} << 8 | jp_image[a + 3];
  }
  // Whether every table copy of a version is there (or every one empty).
  static bool copies_held(const ProgramTable* list, bool held) {
    // One table that differs is enough for false, so a half-finished switch fails both the check
    // for held and the check for empty.
    for (u32 k = 0; k < program_table_count; k++)
      if ((list[k].table->data != nullptr) != held) return false;
    return true;
  }
  std::string rom_folder;
  forge::Bytes jp_image;
};

TEST_F(VersionSwitch, TheJapaneseProgramTakesOverAndGivesBack) {
  shell_action_save_or_load_state(1);
  ASSERT_TRUE(shell_action_slot_filled(0));

  ASSERT_TRUE(shell_action_switch_version(1));
  EXPECT_EQ(last_toast(), "ROM DATA EXTRACTED");
  EXPECT_TRUE(forge::file_exists(romset_data_file_path(1)));
  EXPECT_EQ(m68k_state.descriptor, &japanese_program_descriptor());
  // The Japanese image keeps these tables at other addresses than their names say: rom_012756 is
  // found at 0x012750 and rom_034256 at 0x034164.
  EXPECT_EQ(program_tables_jp.rom_012756.lng(0), image_long(0x012750));
  EXPECT_EQ(program_tables_jp.rom_034256.word(0), image_long(0x034164) >> 16);
  EXPECT_TRUE(copies_held(program_table_list_us, false));
  EXPECT_TRUE(copies_held(program_table_list_jp, true));
  EXPECT_FALSE(shell_action_slot_filled(0));
  EXPECT_EQ(std::string(shell_eeprom_path()), dir.file("korvalis_jpn.eeprom"));
  EXPECT_TRUE(forge::file_exists(dir.file("korvalis_jpn.eeprom")));
  SettingsRecord written;
  settings_set_defaults(written);
  ASSERT_EQ(settings_read_file(written, shell_settings_path.c_str()), nullptr);
  EXPECT_EQ(written.version, 1);
  EXPECT_NE(forge::read_text_file(shell_settings_path).find("version = japan"), std::string::npos);

  // The Japanese boot from its reset: its sum right, message 17 on the boot
  // screen, main_loop_jp after 601 frames.
  bool last_line_shown = false;
  game_rom::run_until(
      [&] {
        // The result is latched, since the boot screen may be gone by the time the main loop is
        // reached.
        last_line_shown = last_line_shown || game_rom::text_cell(0x403FF8 + 0x30) == last_line_cell;
        return in_main_loop();
      },
      2000);
  ASSERT_TRUE(in_main_loop());
  EXPECT_EQ(rd(vblank_count), 601);
  EXPECT_TRUE(last_line_shown);

  ASSERT_TRUE(shell_action_switch_version(0));
  EXPECT_EQ(last_toast(), "US VERSION");
  EXPECT_EQ(m68k_state.descriptor, game_program_descriptor(0));
  EXPECT_TRUE(copies_held(program_table_list_us, true));
  EXPECT_TRUE(copies_held(program_table_list_jp, false));
  EXPECT_EQ(std::string(shell_eeprom_path()), dir.file("korvalis.eeprom"));
  run(1);
  EXPECT_EQ(m68k_frames_since_reset(), 1u);
  game_rom::run_until(in_main_loop, 2000);
  EXPECT_TRUE(in_main_loop());

  // Japan again: from its data file now, the set no longer needed.
  const forge::Bytes data = forge::read_file(romset_data_file_path(1));
  // With the ROM set removed, only the data file written by the first switch can supply the
  // Japanese version. The toast then names the version and no longer reports an extraction.
  ASSERT_EQ(std::remove((rom_folder + "/korvalisj.zip").c_str()), 0);
  ASSERT_TRUE(shell_action_switch_version(1));
  EXPECT_EQ(last_toast(), "JAPANESE VERSION");
  EXPECT_EQ(forge::read_file(romset_data_file_path(1)), data);
  game_rom::run_until(in_main_loop, 2000);
  EXPECT_TRUE(in_main_loop());
}

TEST_F(VersionSwitch, WithoutTheJapaneseSetTheUsGameRestarts) {
  // No Japanese data file has been written yet in this test, so removing the ROM set takes away
  // the only source.
  ASSERT_EQ(std::remove((rom_folder + "/korvalisj.zip").c_str()), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(shell_action_switch_version(1));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(last_toast(), "NO JAPANESE ROM SET");
  EXPECT_EQ(shell_action_version(), 0);
  EXPECT_EQ(m68k_state.descriptor, game_program_descriptor(0));
  EXPECT_FALSE(forge::file_exists(romset_data_file_path(1)));
  // The settings file is written only for a switch that succeeds, so a failed one must not create
  // it.
  EXPECT_FALSE(forge::file_exists(shell_settings_path));
  run(1);
  EXPECT_EQ(m68k_frames_since_reset(), 1u);
  game_rom::run_until(in_main_loop, 2000);
  EXPECT_TRUE(in_main_loop());
}

TEST_F(VersionSwitch, AReplayOfTheJapaneseVersionSwitchesFirst) {
  const std::string replays = folder_with_slash + "replays/";
  ASSERT_EQ(mkdir(replays.c_str(), 0700), 0);
  replay_set_folder(replays.c_str());
  ReplayRecording recording{};
  // This header field marks the recording as Japanese while the US version is running, which is
  // what makes playback switch first.
  recording.header[replay_header_game_version] = 1;
  std::memcpy(recording.eeprom, board_memory.eeprom, sizeof recording.eeprom);
  for (u32 k = 0; k < 120; k++) ASSERT_TRUE(replay_append(recording.frames, ReplayFrame{0xFFFF, 0xFFFF, 0}));
  const char* written = replay_write_file(recording, ReplayGameSummary{}, 120, true);
  ASSERT_NE(written, nullptr);
  // The name is copied into a string of the test's own before further replay calls are made.
  const std::string name = written;
  replay_drop(recording);

  ASSERT_TRUE(shell_action_play_replay(name.c_str()));
  EXPECT_EQ(shell_action_version(), 1);
  // The whole list is searched because starting the playback may add toasts after this one.
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "ROM DATA EXTRACTED"), toasts.end());
  EXPECT_TRUE(replay_is_playing());
  EXPECT_EQ(m68k_state.descriptor, &japanese_program_descriptor());
  // Playback state is global, so it is stopped here and does not run on into a later test.
  replay_stop_playback();
}

}  // namespace state_slots_test
