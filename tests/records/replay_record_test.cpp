/*
 * Feeds hand-made board frames to the replay recorder without running a game, then checks which
 * recordings are kept and what lands in the saved file. The base fixture writes mode, area and
 * score into work RAM, records and tracks each frame, and reads a saved header back. A
 * table-driven fixture runs that over several ways a game can stop, and a training fixture starts
 * a training recording on top of it. Recorder, board memory and loaded replay are globals, so the
 * fixtures reset them around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "records/records.h"
#include "records/replay_file.h"
#include "support/rom_forge.h"

namespace replay_record_test {

using forge::Bytes;
using forge::TempDir;

// Marks frames whose stage words name no playable area; play() then writes stage 5, loop 0, beyond
// the stages 0 to 4 it writes for real areas.
constexpr i32 no_area = -1;

// A stretch of board frames: game_mode and the area index they show.
struct Stretch {
  u16 mode;
  u32 frames;
  // Zero-based, counted through both loops: index 9 is stage 4 of loop 1, shown as area 10.
  i32 area = no_area;
};

class ReplayRecord : public testing::Test {
 protected:
  // Zeroed memory means mode 0 and no leftovers from an earlier test. The folder must be set
  // before anything is saved, and it ends in a slash because save_kept() joins it directly to the
  // file name.
  void SetUp() override {
    std::memset(&board_memory, 0, sizeof board_memory);
    folder = dir.path() + "/replays/";
    replay_set_folder(folder.c_str());
    replay_start_recording();
  }
  // What a test read into replay_playback would otherwise outlive the fixture, as would the
  // recording it left running.
  void TearDown() override {
    replay_start_recording();
    replay_drop(replay_playback);
  }
  // Runs the stretches as the frame loop does; how many frames asked the question.
  u32 play(const std::vector<Stretch>& stretches) {
    u32 asked = 0;
    for (const Stretch& s : stretches) {
      wr(game_mode, s.mode);
      wr(stage, static_cast<u16>(s.area < 0 ? 5 : s.area % 5));
      wr(loop, static_cast<u16>(s.area < 0 ? 0 : s.area / 5));
      for (u32 i = 0; i < s.frames; i++) {
        // The score is held as decimal digits in hex: frames in mode 7 show 0x12350 and the others
        // 0x12340. A saved score of 12350 therefore comes from play and not from the frames after
        // it.
        wr(p1_score, u32{0x00012340} + (s.mode == 7 ? 0x10u : 0u));
        // The port word cycles through FFFF, FFFE and FFFD, so neighbouring frames within a
        // stretch never hold the same input.
        replay_record_frame(static_cast<u16>(0xFFFF - i % 3), 0xFFFF, false);
        // Tracking comes after recording, in the order the frame loop uses, and its result is true
        // on the frame where the player should be asked about keeping the game.
        if (replay_track_frame()) asked++;
      }
    }
    return asked;
  }
  // The kept replay saved and its header read back.
  ReplayListEntry save_kept() {
    const char* name = replay_save_kept(true);
    EXPECT_NE(name, nullptr);
    ReplayListEntry e{};
    // Without a file the caller gets a zeroed entry, and the failed expectation above has already
    // marked the test.
    if (name == nullptr) return e;
    // Copied so that a test can afterwards load the whole file by name, as the hash test does.
    last_name = name;
    std::FILE* f = std::fopen((folder + name).c_str(), "rb");
    u32 start = 0;
    u8 header[10];
    EXPECT_TRUE(replay_read_header(f, &e, &start, header));
    std::fclose(f);
    last_start = start;
    return e;
  }
  TempDir dir;
  std::string folder;
  std::string last_name;
  u32 last_start = 0;
};

// Modes 0, 11, 9 and 1 all occur but mode 7 does not, so neither the end of the game nor a leave
// through the menu has anything to keep.
TEST_F(ReplayRecord, GameNeverInPlayIsNotKept) {
  EXPECT_EQ(play({{0, 10}, {11, 20}, {9, 10}, {0, 10}, {11, 5}, {1, 5}}), 0u);
  EXPECT_FALSE(replay_has_kept());
  EXPECT_FALSE(replay_can_keep_arcade());
}

struct EndCase {
  const char* name;
  std::vector<Stretch> frames;
  // True when the game is left while still running: tracking asks nothing, and the test calls
  // replay_keep_arcade() itself.
  bool through_menu;
  bool ended, cleared;
  // One-based, unlike Stretch::area: index 3 is expected here as 4.
  u8 area;
};

class ReplayEnds : public ReplayRecord, public testing::WithParamInterface<EndCase> {};

TEST_P(ReplayEnds, EndByte) {
  const EndCase& c = GetParam();
  // Ship type 4 is saved as ship 1, and difficulty word 0x0302 as 2, so the word's upper byte does
  // not reach the header.
  wr(ship_type, p1_ship, u16{4});
  wr(difficulty, u16{0x0302});
  const u32 asked = play(c.frames);
  if (c.through_menu) {
    EXPECT_EQ(asked, 0u);
    ASSERT_TRUE(replay_can_keep_arcade());
    replay_keep_arcade();
  } else {
    EXPECT_EQ(asked, 1u);
  }
  ASSERT_TRUE(replay_has_kept());
  const ReplayListEntry e = save_kept();
  // Saving uses up the kept replay, so a second save has nothing to write.
  EXPECT_FALSE(replay_has_kept());
  EXPECT_EQ(e.ended, c.ended);
  EXPECT_EQ(e.cleared, c.cleared);
  EXPECT_EQ(e.area, c.area);
  EXPECT_EQ(e.ship, 1);
  EXPECT_EQ(e.difficulty, 2);
  EXPECT_EQ(e.score, 12350u);
  EXPECT_EQ(last_start, 10u);  // the frame before the ship select's first
}

// Every row opens with ten frames of mode 0, which puts the start frame at 10. The area is that of
// the last playable one seen: in area_10_exit the two closing play frames show stage 5, loop 0,
// yet the result stays 10 and counts as cleared. The last row ends when a new ship select appears.
const EndCase end_cases[] = {
    {"game_over", {{0, 10}, {11, 5}, {7, 30, 0}, {7, 30, 1}, {0, 3}}, false, true, false, 2},
    {"area_10_exit", {{0, 10}, {11, 5}, {7, 30, 9}, {7, 2, no_area}, {8, 5}, {5, 1}}, false, true, true, 10},
    {"main_menu", {{0, 10}, {11, 5}, {7, 30, 3}}, true, false, false, 4},
    {"next_game_starts", {{0, 10}, {11, 5}, {7, 30, 0}, {3, 4}, {11, 1}}, false, true, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, ReplayEnds, testing::ValuesIn(end_cases),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Once stopped, a recording does not resume with later play frames, and the return to mode 0,
// which ends a game in the table above, asks nothing.
TEST_F(ReplayRecord, CheatGivesNoQuestion) {
  play({{0, 10}, {11, 5}, {7, 30, 0}});
  replay_stop_recording();  // a cheat came on
  play({{7, 30, 0}});       // and off again
  EXPECT_FALSE(replay_can_keep_arcade());
  EXPECT_EQ(play({{0, 3}}), 0u);
  EXPECT_FALSE(replay_has_kept());
}

TEST_F(ReplayRecord, HashesEvery600FramesAndRamWrites) {
  // The byte goes into RAM first because the recorder is given just an address and a length, and
  // takes the contents from memory.
  ram_write8(0x101287, 0x5A);
  replay_record_ram_write(0x101287, 1);
  replay_record_ram_write(0x101287, 129);  // longer writes are left out
  play({{0, 10}, {11, 5}, {7, 1300, 0}});
  replay_keep_arcade();
  save_kept();
  u32 start = 0;
  ASSERT_EQ(replay_read_file(last_name.c_str(), &start), nullptr);
  // 10 + 5 + 1300 frames make 1315, so hashes fall at 600 and 1200 and the next would be due at
  // 1800. The write was reported before the first frame and so belongs to frame 0.
  EXPECT_EQ(replay_playback.run_frames, 1315u);
  ASSERT_EQ(replay_playback.hashes.count, 2u);
  EXPECT_EQ(replay_playback.hashes.items[0].frame, 600u);
  EXPECT_EQ(replay_playback.hashes.items[1].frame, 1200u);
  ASSERT_EQ(replay_playback.ram_writes.count, 1u);
  EXPECT_EQ(replay_playback.ram_writes.items[0].frame, 0u);
  EXPECT_EQ(replay_playback.ram_writes.items[0].bytes[0], 0x5A);
}

TEST_F(ReplayRecord, BoardHashStaysAsRecorded) {
  // Replays compare this hash with the one their file recorded: a change of
  // the hash makes every saved replay fall out of step.
  for (u32 i = 0; i < sizeof board_memory.work_ram; i++) board_memory.work_ram[i] = static_cast<u8>(i * 7 + 1);
  // Each memory gets its own pattern, so leaving one out or mixing two up changes the sum.
  for (u32 i = 0; i < std::size(board_memory.vram[1]); i++) board_memory.vram[1][i] = static_cast<u16>(i * 3);
  for (u32 i = 0; i < std::size(board_memory.sprite_ram); i++) board_memory.sprite_ram[i] = static_cast<u16>(i ^ 0x5A5A);
  for (u32 i = 0; i < std::size(board_memory.palette_ram); i++) board_memory.palette_ram[i] = static_cast<u16>(i * 11);
  board_memory.layer_ctrl[2][1] = 0x1234;
  board_memory.video_regs[1] = 0x4321;
  board_memory.eeprom[3] = 0x9999;  // outside the hash
  EXPECT_EQ(board_hash_state(), 0x887460F9EC8051CFull);
}

class TrainingRecord : public ReplayRecord {
 protected:
  void SetUp() override {
    ReplayRecord::SetUp();
    // The three tables must be filled before the recording starts, since it copies them as its
    // first RAM writes. Their patterns start at 1, 0x80 and 0xC0, which tells the copies apart.
    for (u32 i = 0; i < 90; i++) ram_write8(ranking_table.at(i), static_cast<u8>(i + 1));
    for (u32 i = 0; i < 68; i++) ram_write8(top_score.address + i, static_cast<u8>(0x80 + i));
    for (u32 i = 0; i < 64; i++) ram_write8(top_score_digits + i, static_cast<u8>(0xC0 + i));
    wr(game_mode, u16{7});
    // Area index 1, part way at 60 percent, ship 2, on-pace power, difficulty 3.
    replay_start_training_recording(TrainingRequest{1, 4, 2, 4, 1, 3, 60});
  }
  void frames(u32 n) { play({{7, n, 1}}); }
  // Leaves the file loaded in replay_playback for further checks by the caller.
  u32 saved_frames(const char* name) {
    EXPECT_NE(name, nullptr);
    if (name == nullptr) return 0;
    u32 start = 0;
    EXPECT_EQ(replay_read_file(name, &start), nullptr);
    return replay_playback.run_frames;
  }
};

TEST_F(TrainingRecord, ThreeWritesAtFrameZero) {
  frames(171);
  ASSERT_EQ(saved_frames(replay_save_now()), 171u);
  ASSERT_EQ(replay_playback.ram_writes.count, 3u);
  const struct {
    u32 address, length;
  } writes[] = {{0x101846, 90}, {0x101782, 68}, {0x1017C6, 64}};
  for (u32 w = 0; w < 3; w++) {
    const ReplayRamWrite& m = replay_playback.ram_writes.items[w];
    EXPECT_EQ(m.frame, 0u);
    EXPECT_EQ(m.address, writes[w].address);
    ASSERT_EQ(m.length, writes[w].length);
    for (u32 i = 0; i < m.length; i++) ASSERT_EQ(m.bytes[i], ram_read8(m.address + i)) << w << " " << i;
  }
  EXPECT_EQ(replay_playback.header[replay_header_training], 1);
  // A part-way place is stored as 100 plus its percentage, here 100 + 60.
  EXPECT_EQ(replay_playback.header[replay_header_descriptor + 1], 160);
}

// 170 frames are dropped and 171 are kept. While the running attempt is too short, a save falls
// back to the last kept one.
TEST_F(TrainingRecord, RetryKeepsOnlyAttemptsOfMoreThan170Frames) {
  frames(170);
  replay_restart_training_recording();
  frames(20);
  EXPECT_FALSE(replay_can_save_now());
  EXPECT_EQ(replay_save_now(), nullptr);  // nothing to fall back to
  replay_restart_training_recording();
  frames(171);
  replay_restart_training_recording();
  frames(20);
  EXPECT_TRUE(replay_can_save_now());
  EXPECT_EQ(saved_frames(replay_save_now()), 171u);  // the previous attempt
  replay_stop_recording();
  replay_restart_training_recording();  // 20 frames: dropped, the previous kept
  EXPECT_EQ(saved_frames(replay_save_now()), 171u);
}

// Both retries put a state back first, which stops the recording; the attempt
// stopped by that alone is kept, one a cheat had stopped before is not.
TEST_F(TrainingRecord, RetryAfterThePutBackKeepsTheAttempt) {
  frames(171);
  replay_stop_recording();  // the retry's put-back
  replay_restart_training_recording();
  frames(20);
  EXPECT_EQ(saved_frames(replay_save_now()), 171u);

  // This restart drops the 20-frame attempt. The next plays 100 + 80 = 180 frames, above the
  // limit, but the first stop came before the retry's own, so it must not replace the 171.
  replay_restart_training_recording();
  frames(100);
  replay_stop_recording();  // a cheat came on
  frames(80);
  replay_stop_recording();  // and the put-back
  replay_restart_training_recording();
  EXPECT_EQ(saved_frames(replay_save_now()), 171u);  // still the first attempt
}

// Thirty frames are below the retry limit, yet a game that reached its end is kept. The closing
// frame shows stage 5, so area 2 cannot come from it.
TEST_F(TrainingRecord, EndOfTheGameKeepsIt) {
  frames(30);
  play({{3, 1}});
  replay_keep_training();
  ASSERT_TRUE(replay_has_kept());
  const ReplayListEntry e = save_kept();
  EXPECT_TRUE(e.training);
  EXPECT_TRUE(e.ended);
  EXPECT_EQ(e.area, 2);
  EXPECT_EQ(e.ship, 2);
  EXPECT_EQ(e.difficulty, 3);
  EXPECT_STREQ(e.place, "AREA 2 60%");
}

}  // namespace replay_record_test
