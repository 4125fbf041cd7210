#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "records/records.h"
#include "records/replay_file.h"
#include "support/rom_forge.h"
#include "support/scripted_game.h"

namespace replay_playback_test {

using forge::TempDir;

// The game's start frame in the recordings below: the frame whose start press
// opens the ship select.
constexpr u32 start_frame = 30;
constexpr u32 write_frame = 400;
// A host write that runs off the end of work RAM into its start.
constexpr u32 write_address = 0x10FFFE;

// Coin, start, a shot that ends the ship select, then right held now and then.
u16 live_port(u32 k) {
  if (k >= 10 && k < 13) return 0xFEFF;
  if (k >= 30 && k < 33) return 0xFF7F;
  if (k >= 100 && k < 102) return 0xFFEF;
  if (k > 102 && (k / 7) % 2 == 1) return 0xFFF7;
  return 0xFFFF;
}

class Playback : public testing::Test {
 protected:
  void SetUp() override {
    folder = dir.path() + "/replays/";
    replay_set_folder(folder.c_str());
    game.on_play = [this](ScriptedGame&, u32) { wrapped.push_back(ram_read16(work_ram_area.address)); };
    game.start(rom);
  }
  void TearDown() override {
    replay_stop_playback();
    replay_start_recording();
    replay_drop(replay_playback);
  }
  // n frames from a reset as the frame loop records them, with the host's write
  // before frame write_frame; the saved file's name.
  std::string record(u32 n) {
    m68k_request_reset();
    replay_start_recording();
    for (u32 k = 0; k < n; k++) {
      if (k == write_frame) {
        const u8 bytes[4] = {0x11, 0x22, 0x33, 0x44};
        for (u32 i = 0; i < 4; i++) ram_write8(work_ram_area.address | ((write_address + i) & 0xFFFF), bytes[i]);
        replay_record_ram_write(write_address, 4);
      }
      board_memory.ports[0] = live_port(k);
      board_memory.ports[1] = 0xFFFF;
      replay_record_frame(board_memory.ports[0], board_memory.ports[1], false);
      m68k_run_frame();
      replay_track_frame();
    }
    replay_keep_arcade();
    const char* name = replay_save_kept(true);
    EXPECT_NE(name, nullptr);
    return name != nullptr ? name : "";
  }
  // The file again with a change to its recording; the new file's name.
  std::string rewrite(const std::string& name, const std::function<void(ReplayRecording&, ReplayGameSummary&)>& change) {
    u32 start = 0;
    EXPECT_EQ(replay_read_file(name.c_str(), &start), nullptr);
    ReplayGameSummary summary{};
    summary.start_frame = start;
    // The loaded runs, frame by frame, for the change and the writer.
    ReplayRunCursor cursor;
    for (ReplayFrame f{}; replay_next_run_frame(replay_playback, cursor, f);)
      EXPECT_TRUE(replay_append(replay_playback.frames, f));
    change(replay_playback, summary);
    const char* written = replay_write_file(replay_playback, summary, replay_playback.frames.count, false);
    replay_drop(replay_playback);
    EXPECT_NE(written, nullptr);
    return written != nullptr ? written : "";
  }
  // Plays the rest; how many frames reported a difference.
  u32 play_out() {
    u32 differences = 0;
    while (replay_next_input()) {
      m68k_run_frame();
      if (!replay_check_frame()) differences++;
    }
    return differences;
  }
  TempDir dir;
  std::string folder;
  GameRom rom;
  ScriptedGame game;
  std::vector<u16> wrapped;  // the word at 0x100000 in each play frame
};

TEST_F(Playback, RepeatsThePortWordsRamWritesAndHashes) {
  const std::string name = record(1300);
  const std::vector<u16> live_ports = game.ports;
  const std::vector<u16> live_wrapped = wrapped;
  ASSERT_EQ(live_ports.size(), 1300u);
  ASSERT_EQ(live_wrapped.back(), 0x3344);  // the write's last two bytes, at the start of work RAM

  wrapped.clear();
  ASSERT_EQ(replay_start_playback(name.c_str()), nullptr);
  EXPECT_TRUE(replay_is_playing());
  EXPECT_FALSE(replay_playing_training());
  EXPECT_EQ(game.ports.size(), start_frame);  // run silently to the game's start
  EXPECT_EQ(play_out(), 0u);
  EXPECT_EQ(game.ports, live_ports);
  EXPECT_EQ(wrapped, live_wrapped);  // the write at its frame
  EXPECT_EQ(ram_read8(write_address), 0x11);
}

TEST_F(Playback, AFlippedPortWordIsReportedOnce) {
  const std::string name = rewrite(record(1300), [](ReplayRecording& r, ReplayGameSummary&) {
    r.frames.items[300].port1 ^= 0x0008;  // right, in play
  });
  ASSERT_EQ(replay_start_playback(name.c_str()), nullptr);
  EXPECT_EQ(play_out(), 1u);  // both hash checks differ
}

TEST_F(Playback, BigHitBitsFollowTheFlags) {
  const std::string name = rewrite(record(300), [](ReplayRecording& r, ReplayGameSummary&) {
    for (u32 k = 200; k < 210; k++) r.frames.items[k].flags = 1;
  });
  ASSERT_EQ(replay_start_playback(name.c_str()), nullptr);
  for (u32 k = start_frame; k < 220; k++) {
    u8 flags = 0xFF;
    ASSERT_TRUE(replay_next_input(&flags));
    EXPECT_EQ(flags, k >= 200 && k < 210 ? 1 : 0);
    m68k_run_frame();
    replay_check_frame();
    EXPECT_EQ(rd(big_hit_flags) & 3, k >= 200 && k < 210 ? 3 : 0) << k;
  }
}

TEST_F(Playback, AStartBeyondTheFramesPlaysThemAllSilently) {
  const std::string name = rewrite(record(300), [](ReplayRecording&, ReplayGameSummary& s) { s.start_frame = 5000; });
  ASSERT_EQ(replay_start_playback(name.c_str()), nullptr);
  EXPECT_EQ(game.ports.size(), 300u);
  EXPECT_FALSE(replay_next_input());
}

TEST_F(Playback, ATrainingReplayRunsTheTrainingsSetUp) {
  const TrainingRequest request{0, 0, 1, 2, 0, 0, 50};
  ASSERT_EQ(training_play_to_place(request), nullptr);
  // The saved ranking, put in as the high score module does.
  for (u32 i = 0; i < ranking_table.bytes; i++) ram_write8(ranking_table.at(i), static_cast<u8>(i + 1));
  wr(top_score, u32{0x00010203});
  training_refresh_score_digits();
  const u64 at_start = board_hash_state();
  replay_start_training_recording(request);
  for (u32 k = 0; k < 200; k++) {
    board_memory.ports[0] = live_port(k + 103);
    replay_record_frame(board_memory.ports[0], 0xFFFF, false);
    m68k_run_frame();
    replay_track_frame();
  }
  const std::vector<u16> live_ports = game.ports;
  const char* name = replay_save_now();
  ASSERT_NE(name, nullptr);

  ASSERT_EQ(replay_start_playback(name), nullptr);
  EXPECT_TRUE(replay_playing_training());
  EXPECT_EQ(board_hash_state(), at_start);
  EXPECT_EQ(play_out(), 0u);
  EXPECT_EQ(game.ports, live_ports);
}

TEST_F(Playback, AReplayOfTheOtherVersionIsRefused) {
  const std::string name = rewrite(record(300), [](ReplayRecording& r, ReplayGameSummary&) {
    r.header[replay_header_game_version] = 1;
  });
  for (u32 i = 0; i < 64; i++) board_memory.eeprom[i] = static_cast<u16>(0xB000 + i);
  EXPECT_STREQ(replay_start_playback(name.c_str()), "it is a replay of the game's other version");
  EXPECT_FALSE(replay_is_playing());
  EXPECT_EQ(board_memory.eeprom[9], 0xB009);
}

TEST_F(Playback, StoppingPutsBackTheEepromSlowdownAndFramePhase) {
  const std::string name = rewrite(record(300), [](ReplayRecording& r, ReplayGameSummary&) {
    for (u32 i = 0; i < 64; i++) r.eeprom[i] = static_cast<u16>(0xA000 + i);
    r.header[replay_header_slowdown] = 1;
    r.header[replay_header_frame_phase] = 1;
  });
  for (u32 i = 0; i < 64; i++) board_memory.eeprom[i] = static_cast<u16>(0xB000 + i);
  m68k_set_slowdown(0);
  m68k_set_frame_phase(0);
  ASSERT_EQ(replay_start_playback(name.c_str()), nullptr);
  EXPECT_EQ(board_memory.eeprom[9], 0xA009);
  EXPECT_EQ(m68k_slowdown(), 1);
  EXPECT_EQ(m68k_frame_phase(), 1);
  // A second playback over the first keeps the board's own image for the end.
  ASSERT_EQ(replay_start_playback(name.c_str()), nullptr);
  replay_stop_playback();
  EXPECT_FALSE(replay_is_playing());
  EXPECT_EQ(board_memory.eeprom[9], 0xB009);
  EXPECT_EQ(m68k_slowdown(), 0);
  EXPECT_EQ(m68k_frame_phase(), 0);
}

}  // namespace replay_playback_test
