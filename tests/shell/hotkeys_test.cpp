// Hotkeys act once a press; the slot toasts; C AUTO FIRE; the reset sequence.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "board/m68k.h"
#include "frontend/frontend.h"
#include "records/records.h"
#include "records/replay_file.h"
#include "shell/host_actions.h"
#include "shell/log.h"
#include "shell/settings.h"
#include "shell/state_slots.h"
#include "support/rom_forge.h"
#include "support/test_program.h"

namespace hotkeys_test {

Uint8 keys[SDL_NUM_SCANCODES];
const Uint8* fake_keys(int* count) {
  if (count != nullptr) *count = SDL_NUM_SCANCODES;
  return keys;
}

class Hotkeys : public testing::Test {
 protected:
  void SetUp() override {
    settings_set_defaults(settings_current);
    std::memset(keys, 0, sizeof keys);
    input_set_keyboard_source(&fake_keys);
    test_program::start([] {
      m68k_write_sr(0x2000);
      for (;;) test_program::wait_vblank_idle();
    });
    for (int k = 0; k < 3; k++) m68k_run_frame();
    hotkeys_poll();  // nothing held: the held states start clear
  }
  void TearDown() override {
    input_set_keyboard_source(nullptr);
    shell_free_slots();
  }
};

TEST_F(Hotkeys, HoldingResetResetsOnce) {
  keys[SDL_SCANCODE_F3] = 1;
  hotkeys_poll();
  EXPECT_TRUE(m68k_reset_or_state_pending());
  m68k_run_frame();
  EXPECT_EQ(m68k_frames_since_reset(), 1u);
  hotkeys_poll();  // still held
  EXPECT_FALSE(m68k_reset_or_state_pending());
  keys[SDL_SCANCODE_F3] = 0;
  hotkeys_poll();
  keys[SDL_SCANCODE_F3] = 1;
  hotkeys_poll();
  EXPECT_TRUE(m68k_reset_or_state_pending());
  EXPECT_EQ(shell_service_hold, 0);
}

TEST_F(Hotkeys, ServiceMenuHoldsServiceFor240Frames) {
  keys[SDL_SCANCODE_F4] = 1;
  hotkeys_poll();
  EXPECT_EQ(shell_service_hold, 240);
  EXPECT_EQ(shell_action_reset(false), 0);
  EXPECT_EQ(shell_action_reset(true), 240);
}

TEST_F(Hotkeys, SlotStepsWrapAndTheToastTellsEmpty) {
  shell_current_slot = 0;
  testing::internal::CaptureStderr();
  keys[SDL_SCANCODE_F6] = 1;  // previous
  hotkeys_poll();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shell_current_slot, 4);
  EXPECT_NE(log.find("STATE SLOT 5 (EMPTY)"), std::string::npos) << log;
  keys[SDL_SCANCODE_F6] = 0;
  keys[SDL_SCANCODE_F5] = 1;  // save into slot 5
  hotkeys_poll();
  EXPECT_TRUE(shell_action_slot_filled(4));
  keys[SDL_SCANCODE_F5] = 0;
  keys[SDL_SCANCODE_F7] = 1;  // next: slot 1, then back
  hotkeys_poll();
  keys[SDL_SCANCODE_F7] = 0;
  hotkeys_poll();
  testing::internal::CaptureStderr();
  keys[SDL_SCANCODE_F6] = 1;
  hotkeys_poll();
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("STATE SLOT 5\n"), std::string::npos) << log;
}

SDL_Event key_event(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  return e;
}

// A hotkey acts once for each press seen in the events: a tap made and let go
// between two polls, two taps, and a press still held at the poll (once).
TEST_F(Hotkeys, EveryPressActsOnceEvenBetweenTwoPolls) {
  struct Case {
    int taps;
    bool held_at_poll;
    i32 slot_after;
  } cases[] = {{1, false, 1}, {2, false, 2}, {1, true, 1}, {0, false, 0}};
  for (const Case& c : cases) {
    shell_current_slot = 0;
    for (int k = 0; k < c.taps; k++) {
      input_note_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F7));  // state_slot_next
      input_note_event(key_event(SDL_KEYUP, SDL_SCANCODE_F7));
    }
    keys[SDL_SCANCODE_F7] = c.held_at_poll ? 1 : 0;
    testing::internal::CaptureStderr();
    hotkeys_poll();
    hotkeys_poll();  // nothing new
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shell_current_slot, c.slot_after) << c.taps << c.held_at_poll;
    keys[SDL_SCANCODE_F7] = 0;
    hotkeys_poll();
  }
}

TEST_F(Hotkeys, CAutoFireChangesTheGameByteOnlyWhenItDiffers) {
  std::memset(&crash_record.not_replayable, 0, sizeof crash_record.not_replayable);
  board_memory.eeprom[4] = 0;
  ram_write8(0x101287, 0x04);  // already on in the game
  shell_action_set_c_auto_fire(true);
  EXPECT_EQ(board_memory.eeprom[4], 0x0004);
  EXPECT_STREQ(crash_record.not_replayable, "");
  shell_action_set_c_auto_fire(false);
  EXPECT_EQ(board_memory.eeprom[4], 0x0000);
  EXPECT_EQ(ram_read8(0x101287), 0x00);
  EXPECT_STREQ(crash_record.not_replayable, "C AUTO FIRE changed part way");
}

// A replay whose runs declare more frames than any game has: refused by the
// WATCH action, with the file named in the log, and no playback starts.
TEST_F(Hotkeys, AReplayLongerThanAnyGameIsRefusedByName) {
  forge::TempDir dir;
  const std::string folder = dir.path() + "/";
  replay_set_folder(folder.c_str());
  ReplayRecording one{};
  ASSERT_TRUE(replay_append(one.frames, ReplayFrame{0xFFFE, 0xFFFF, 0}));
  const char* written = replay_write_file(one, ReplayGameSummary{}, 1, true);
  replay_drop(one);
  ASSERT_NE(written, nullptr);
  const std::string name = written;
  // The end frame (offset 62) and the one run's frame count (its first 4 of 9 bytes): 2^26.
  forge::Bytes bytes = forge::read_file(folder + name);
  ASSERT_EQ(bytes.size(), 229u);
  for (u32 at : {62u, 220u}) bytes[at + 3] = 0x04;
  ASSERT_TRUE(forge::write_file(folder + name, bytes));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(shell_action_play_replay(name.c_str()));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("replay " + name + ": it is longer than any game: more than 8 hours from its reset\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("toast: REPLAY NOT PLAYABLE\n"), std::string::npos) << log;
  EXPECT_FALSE(replay_is_playing());
  EXPECT_EQ(replay_memory_bytes(replay_playback), 0u);
}

}  // namespace hotkeys_test
