// The test mode's screens, entered from the service menu of the running
// program with scripted ports: the way out through the service switch, the
// input test's marks, the settings screen's cursor, fields and save to the
// EEPROM, and the sound test's commands.
#include <gtest/gtest.h>

#include <vector>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace modes_test_screens_test {

using action_program::frames;
using game_rom::run_until;
using game_rom::text_cell;

constexpr u16 service = 0x0200;  // in0 bit 9, active low
constexpr u16 up = 0x01, down = 0x02, shot = 0x10, bomb = 0x20;
constexpr u32 mark_of(u32 entry) { return 0x404800 + 8 * entry; }

// The settings screen's words (in player 2's ship record).
constexpr u32 cursor_word = 0x102198;
constexpr u32 edited_word = 0x1021A0;

bool in_main_loop() {
  return ram_read16(task_slot_address(0)) == 0x8000 && ram_read16(task_slot_address(60)) == 0x803C;
}

struct ScreensRom : GameRom {
  ScreensRom() {
    // Marks: 5 of the system byte, 7 and 7 of the players' bytes, 8 bytes apart.
    const u16 bits[19] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6};
    for (u32 k = 0; k < 19; k++) {
      put16(0x037A78 + 4 * k, static_cast<u16>(mark_of(k) - 0x404000));
      put16(0x037A7A + 4 * k, bits[k]);
    }
    const u16 items[10] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 15};
    for (u32 k = 0; k < 10; k++) {
      put16(0x037828 + 2 * k, items[k]);
      put16(0x03783C + 2 * k, static_cast<u16>(4 * k));
    }
    for (u32 n = 0; n <= 0x70; n++) put16(0x0017B4 + 2 * n, static_cast<u16>(0x1000 + n));
    // The input test's texts, messages 0x3C to 0x46, and the one after them.
    for (u32 id = 0x3C; id <= 0x47; id++) message(id, 0xC000, static_cast<i16>(0x1400 + 8 * (id - 0x3C)), "X");
    // The settings screen's, 0x7A to 0x7E, and the one after them.
    for (u32 id = 0x7A; id <= 0x7F; id++) message(id, 0xC000, static_cast<i16>(0x1600 + 8 * (id - 0x7A)), "X");
  }
};

class TestScreens : public testing::Test {
 protected:
  void SetUp() override {
    rom.install_game();
    game_rom::start_us_program();
    run_until(in_main_loop, 2000);
    ASSERT_TRUE(in_main_loop());
  }
  static void ports(u16 p1, u16 p2 = 0) {
    board_memory.ports[0] = static_cast<u16>(~p1);
    board_memory.ports[1] = static_cast<u16>(~p2);
  }
  static void press(u16 p1, u16 held = service) {
    ports(held | p1);
    frames(2);
    ports(held);
    frames(2);
  }
  // Opens the menu with the service switch and starts item 0-2 with it still held.
  static void enter(u32 item) {
    ports(service);
    frames(122);
    ASSERT_EQ(rd(coin_handling_off), 0xFF00);
    for (u32 k = 0; k < item; k++) press(down);
    press(shot);
  }
  static bool reset_done() { return rd(coin_handling_off) == 0; }
  // Release, then hold the service switch: the frames held before the
  // screen is still up, and the reset after the held frames and 61 more.
  static void leave(u32 held_frames) {
    ports(0);
    frames(2);
    ports(service);
    frames(held_frames - 5);
    EXPECT_FALSE(reset_done());
    frames(5 + 61 + 10);
    ports(0);
    EXPECT_LT(run_until(reset_done, 100), 100u);
  }
  ScreensRom rom;
};

struct Screen {
  u32 item;
  u32 held_frames;
};

class ScreenWayOut : public TestScreens, public testing::WithParamInterface<Screen> {};

TEST_P(ScreenWayOut, TheHeldSwitchMustBeReleasedAndHeldAgain) {
  const Screen s = GetParam();
  enter(s.item);
  frames(300);  // held on from the menu
  EXPECT_FALSE(reset_done());
  leave(s.held_frames);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenWayOut,
                         testing::Values(Screen{0, 60}, Screen{1, 60}, Screen{2, 120}));

TEST_F(TestScreens, TheInputMarksFollowTheirBits) {
  enter(0);
  for (u32 id = 0x3C; id <= 0x47; id++)
    EXPECT_EQ(text_cell(0x405400 + 8 * (id - 0x3C)), id <= 0x46 ? 0xC0000038u : 0u) << std::hex << id;
  ports(service | shot | 0x0001, bomb | 0x0004);
  frames(3);
  const std::vector<u32> set = {5 + 0, 5 + 4, 12 + 2, 12 + 5};
  for (u32 k = 0; k < 19; k++) {
    const bool on = std::find(set.begin(), set.end(), k) != set.end();
    EXPECT_EQ(text_cell(mark_of(k)), on ? 0xC000002Eu : 0xC0000026u) << k;
    EXPECT_EQ(text_cell(mark_of(k) + 0x100), on ? 0xC0000000u : 0xC0000026u) << k;
  }
}

TEST_F(TestScreens, TheSettingsCursorMovesAtOnceThenEvery16FramesAndWraps) {
  enter(1);
  for (u32 id = 0x7A; id <= 0x7F; id++)
    EXPECT_EQ(text_cell(0x405600 + 8 * (id - 0x7A)), id <= 0x7E ? 0xC0000038u : 0u) << std::hex << id;
  ports(service | up);
  std::vector<u16> seen;
  for (u32 k = 0; k < 40; k++) {
    frames(1);
    seen.push_back(ram_read16(cursor_word));
  }
  // The frames at which the cursor changed, and the items it went to.
  std::vector<u32> at;
  std::vector<u16> to;
  for (u32 k = 1; k < seen.size(); k++) {
    if (seen[k] != seen[k - 1]) {
      at.push_back(k);
      to.push_back(seen[k]);
    }
  }
  EXPECT_EQ(seen.front() == 9 ? 1 : 0, 1) << "moves in the first frame of the press, from 0 to 9";
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1] - at[0], 16u);
  EXPECT_EQ(to, (std::vector<u16>{8, 7}));
  EXPECT_EQ(text_cell(0x404200 + 4 * 7), 0xC000001Eu);
  EXPECT_EQ(text_cell(0x404200 + 4 * 8), 0u);
  ports(service);
  frames(2);
  for (u32 k = 0; k < 3; k++) press(down);
  EXPECT_EQ(ram_read16(cursor_word), 0);  // 9 wraps to 0
}

TEST_F(TestScreens, TheSettingsStartClearsByteFourOfTheRecordWithTheLatches) {
  ports(service);
  frames(122);  // the menu open, then the word written
  ram_write16(0x10219C, 0xABCD);
  press(down);
  press(shot);
  frames(2);
  EXPECT_EQ(ram_read8(0x10219C), 0x00);
  EXPECT_EQ(ram_read8(0x10219D), 0x02);  // both set at the start, shot's freed without shot
}

TEST_F(TestScreens, ShotChangesAFieldOnceAPress) {
  enter(1);
  frames(2);
  const u16 before = ram_read16(edited_word);
  ports(service | shot);
  frames(20);
  EXPECT_EQ(ram_read16(edited_word), before ^ 0x0001);
  ports(service);
  frames(2);
  press(shot);
  EXPECT_EQ(ram_read16(edited_word), before);
  for (u32 k = 0; k < 9; k++) press(down);  // item 9: bit 15
  press(shot);
  EXPECT_EQ(ram_read16(edited_word), before ^ 0x8000);
}

// Items 4 to 8 are two-bit fields: shot on the last of them, item 8 (bits
// 12-13), steps its field and wraps 3 to 0, as on the others.
TEST_F(TestScreens, ShotStepsTheLastTwoBitFieldItem) {
  enter(1);
  for (u32 k = 0; k < 8; k++) press(down);
  std::vector<u16> seen;
  for (const u16 before : {u16{0x1000}, u16{0x3000}}) {
    ram_write16(edited_word, before);
    press(shot);
    seen.push_back(ram_read16(edited_word));
  }
  EXPECT_EQ(seen, (std::vector<u16>{0x2000, 0x0000}));
}

TEST_F(TestScreens, BombClearsTheWordAndStepsATwoBitFieldToThree) {
  enter(1);
  for (u32 k = 0; k < 4; k++) press(down);  // item 4: bits 4-5
  ram_write16(edited_word, 0x4FC5);
  // One frame of bomb: the word cleared, then the field stepped down from 0 to
  // 3 in its own place.
  ports(service | bomb);
  frames(1);
  std::vector<u16> seen{ram_read16(edited_word)};
  frames(1);
  seen.push_back(ram_read16(edited_word));
  ports(service);
  frames(2);
  EXPECT_EQ(seen, (std::vector<u16>{0x0030, 0x0000}));
  // Released after one frame, the field stays at 3.
  ram_write16(edited_word, 0x4FC5);
  ports(service | bomb);
  frames(1);
  ports(service);
  frames(3);
  EXPECT_EQ(ram_read16(edited_word), 0x0030);
  // Shot on the same item steps the field up: 3 wraps to 0, bit 14 kept.
  ram_write16(edited_word, 0x4FF5);
  press(shot);
  EXPECT_EQ(ram_read16(edited_word), 0x4FC5);
}

TEST_F(TestScreens, TheSavedWordReachesTheOptionsBeforeTheEepromAndSurvivesTheReset) {
  enter(1);
  ram_write16(edited_word, 0x4A21);
  press(shot);  // item 0: 0x4A20
  ports(0);
  frames(2);
  ports(service);
  frames(60 + 5);
  ASSERT_FALSE(reset_done());
  // In the 61 frames before the reset.
  EXPECT_EQ(rd(settings_word), 0x4A20);
  EXPECT_EQ(rd(options_low), 0x20);
  EXPECT_EQ(rd(difficulty_setting_low), 0x4A);
  EXPECT_EQ(board_memory.eeprom[4], 0x4A20);
  ports(0);
  ASSERT_LT(run_until(reset_done, 200), 200u);
  ASSERT_LT(run_until(in_main_loop, 2000), 2000u);
  EXPECT_EQ(board_memory.eeprom[4], 0x4A20);
  EXPECT_EQ(rd(settings_word), 0x4A20);
  EXPECT_EQ(rd(options_low), 0x20);
}

// Held again after its release, the service input saves the settings in the
// frame its count reaches 60.
TEST_F(TestScreens, TheSettingsAreSavedInTheFrameTheHoldReachesSixty) {
  enter(1);
  ram_write16(edited_word, 0x4A21);
  press(shot);
  ports(0);
  frames(2);
  ports(service);
  u32 n = 0;
  while (rd(settings_word) != 0x4A20 && n < 100) {
    frames(1);
    n++;
  }
  ASSERT_LT(n, 100u);
  EXPECT_EQ(rd(service_hold_count), 60);
  ports(0);
}

TEST_F(TestScreens, SoundTestCommandsPlayStopOrDoNothingAndAreCleared) {
  enter(2);
  frames(2);
  sound_requests::clear();
  ram_write16(sound_test_command.address, 0x0105);  // the number in the low byte
  frames(1);
  EXPECT_EQ(ram_read16(sound_test_command.address), 0);
  EXPECT_EQ(sound_requests::code(1), 0x1005);
  ram_write16(sound_test_command.address, 0);
  frames(1);
  EXPECT_EQ(sound_requests::code(1), 0x1005);
  ram_write16(sound_test_command.address, 0x8000);
  frames(1);
  EXPECT_EQ(ram_read16(sound_test_command.address), 0);
  for (u32 c = 0; c < 5; c++) EXPECT_EQ(sound_requests::code(c), 0) << c;
}

// With no run on, the manual steps go on whatever number a former run left in
// the word's low byte (0x70 here).
TEST_F(TestScreens, TheSoundTestStepsByHandWithNoRunOn) {
  enter(2);
  frames(2);
  ram_write16(sound_test_auto_word.address, 0x0070);
  ram_write16(sound_test_number.address, 20);
  press(0x04);  // left: 8 down
  EXPECT_EQ(ram_read16(sound_test_number.address), 12);
}

struct OptionCase {
  u16 table_word;  // the entry of the option table that option_set_index picks
  u32 value;
  u32 printed;
};

// The coin settings' texts: the second set only for the entry exactly 0x0010.
TEST(SettingPrinters, TheOptionSetIsPickedByTheTableEntry) {
  for (const OptionCase c : {OptionCase{0x0010, 0x06, 0x56}, OptionCase{0x0011, 0x06, 0x52},
                             OptionCase{0x0110, 0x07, 0x53}, OptionCase{0x0000, 0x04, 0x50}}) {
    GameRom rom;
    rom.put16(0x00CD24 + 2 * 3, c.table_word);
    for (u32 id = 0x50; id < 0x58; id++) rom.message(id, 0xC000, static_cast<i16>(0x0400 + 8 * (id - 0x50)), "X");
    on_fiber::start(rom);
    u32 next = 0;
    on_fiber::run([&] {
      wr(option_set_index, u16{3});
      next = test_menu_print_option(0x50, c.value);
    });
    EXPECT_EQ(next, 0x58u);
    for (u32 id = 0x50; id < 0x58; id++) {
      EXPECT_EQ(text_cell(0x404400 + 8 * (id - 0x50)) != 0, id == c.printed) << std::hex << c.table_word << " " << id;
    }
  }
}

}  // namespace modes_test_screens_test
