// The ranking name entry, frame by frame through the score task with scripted
// controls: the insertion into the ranking, the screen, the cursor's glide and
// snap, letters, deletion, START, the end mark, the time limit, the end
// countdown and the end of the game, for one player and for two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/fence.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace draw_name_entry_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;
using game_rom::text_cell;

constexpr u32 score_slot = 0x100002;  // task 0
constexpr u32 mode_slot = 0x100F02;   // task 60
constexpr u16 space = 0x352;
constexpr u8 up = 0x01, down = 0x02, left = 0x04, right = 0x08, shot = 0x10, bomb = 0x20, button_c = 0x40,
             start = 0x80;

constexpr u32 cell_of(u16 attribute, u16 code) { return u32{attribute} << 16 | code; }
constexpr u16 grid_tile(u32 index) { return static_cast<u16>(0x400 + 2 * index); }
constexpr u16 letter(u32 index) { return static_cast<u16>(0x300 + index); }
constexpr u16 label_code(u32 place, u32 k) { return static_cast<u16>(0x500 + 0x10 * place + 2 * k); }
// The title: 13 characters with two gaps.
constexpr u16 title[15] = {0x700, 0x704, 0x8000, 0x708, 0x70C, 0x710, 0x8000, 0x714,
                           0x718, 0x71C, 0x720,  0x724, 0x728, 0x72C, 0x730};

struct EntryRom : GameRom {
  EntryRom() {
    for (u32 p = 0; p < 5; p++)
      for (u32 k = 0; k < 3; k++) put16(0x0065C6 + 8 * p + 2 * k, label_code(p, k));
    for (u32 i = 0; i < 28; i++) {
      put16(0x0065EE + 2 * i, grid_tile(i));
      put16(0x006626 + 2 * i, letter(i));
    }
    for (u32 k = 0; k < 15; k++) put16(0x00665E + 2 * k, title[k]);
    put16(0x034D4E, 0xFFFF);  // the game-over sequence: its first path ends after two frames
  }
};

class NameEntry : public testing::Test {
 protected:
  void SetUp() override {
    on_fiber::start(rom, true);  // the end in the third loop waits for a vblank
    draw_fixture::new_frame();
    for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, 0);
    for (u32 k = 0; k < 5; k++) {
      wr(ranking_scores[k], u32{0x00800000} - 0x00100000 * k);
      wr(ranking_loop_marks[k], static_cast<u16>(0x10 + k));
      wr(ranking_stages[k], static_cast<u16>(0x20 + k));
      wr(ranking_ship_types[k], static_cast<u16>(0x30 + k));
      wr(ranking_best_chains[k], static_cast<u16>(0x40 + k));
    }
    for (u32 w = 0; w < 15; w++) wr(ranking_names[w], static_cast<u16>(0x3000 + w));
    for (u32 a = p1_ship; a < p1_ship + 128; a += 2) ram_write16(a, 0);
    wr(task_flags, score_slot, u8{1});  // the first run is over
    wr(player_flags, u16{0});
    wr(game_mode_flags_2, u8{0});
    wr(game_mode, u16{8});
    wr(name_entry_screen_drawn, u16{0});
    wr(started_in_loop_2, u16{0});
    wr(loop, u16{0});
    wr(frame_count, u16{0});
    wr(fade_state, u16{0});
  }
  // A player whose play has ended with a final score and its ranking columns.
  static void finished_player(u32 ship, u16 bit, u32 score, u16 loop_mark) {
    wr(player_flags, static_cast<u16>(rd(player_flags) | bit));
    wr(ship == p1_ship ? p1_score : p2_score, score);
    wr(result_loop_mark, ship, loop_mark);
    wr(result_stage, ship, u16{3});
    wr(result_ship_type, ship, static_cast<u16>(ship == p1_ship ? 1 : 4));
    wr(result_best_chain, ship, u16{77});
  }
  // One frame of the score task with the players' buttons held.
  static u32 frame(u8 p1 = 0, u8 p2 = 0) {
    draw_fixture::new_frame();
    sound_requests::clear();
    return on_fiber::run([=] {
      wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
      wr(low_byte(p1_inputs), p1);
      wr(low_byte(p2_inputs), p2);
      wr(debug_flags, static_cast<u8>((p1 >> 7) | (p2 >> 7) << 3));
      score_task<version_us>(score_slot);
    });
  }
  static void frames(u32 n, u8 p1 = 0, u8 p2 = 0) {
    for (u32 k = 0; k < n; k++) frame(p1, p2);
  }
  // The entry begun and its first 127 frames shown without the cursor: the
  // next frame is the first of choosing.
  static void begin_entry() { frames(127); }
  // A press: held for one frame, then released.
  static void press(u8 buttons) {
    frame(buttons);
    frame();
  }
  static std::vector<u16> name_at(u32 address) {
    return {ram_read16(address), ram_read16(address + 2), ram_read16(address + 4)};
  }
  static std::vector<u16> p1_name() { return name_at(rd(name_address, p1_ship)); }
  // The word just past player 1's three letters: the next place's first.
  static fence::Fence past_p1_name() { return fence::Fence::over(rd(name_address, p1_ship) + 6, 2); }
  static bool game_ended() {
    return rd(player_flags) == 0x0008 && rd(as<u32>(game_mode_flags)) == 0x00800000 &&
           (rd(task_status, mode_slot) & task_in_use) != 0;
  }
  EntryRom rom;
};

TEST_F(NameEntry, TheFirstFrameEntersTheScoreAndDrawsTheScreen) {
  finished_player(p1_ship, 2, 0x00650000, 2);
  const fence::Fence around = fence::Fence::around(ranking_table.address, ranking_table.bytes);
  frame();
  EXPECT_TRUE(around.intact());  // the moves stay inside the table's five places
  // Placed third: entries 2-3 moved down with all their columns.
  EXPECT_EQ(rd(ranking_scores[2]), 0x00650000u);
  EXPECT_EQ(rd(ranking_scores[3]), 0x00600000u);
  EXPECT_EQ(rd(ranking_scores[4]), 0x00500000u);
  EXPECT_EQ(rd(ranking_names[9]), 0x3006);
  EXPECT_EQ(rd(ranking_names[12]), 0x3009);
  EXPECT_EQ(rd(name_address, p1_ship), ranking_names[6].address);
  const u16 expected_columns[4][5] = {{0x10, 0x11, 2, 0x12, 0x13},
                                      {0x20, 0x21, 3, 0x22, 0x23},
                                      {0x30, 0x31, 1, 0x32, 0x33},
                                      {0x40, 0x41, 77, 0x42, 0x43}};
  const RamArray<u16, 5> columns[4] = {ranking_loop_marks, ranking_stages, ranking_ship_types,
                                       ranking_best_chains};
  for (u32 c = 0; c < 4; c++)
    for (u32 k = 0; k < 5; k++) EXPECT_EQ(rd(columns[c][k]), expected_columns[c][k]) << c << " " << k;
  // The place label, the grid, the title and the picture.
  for (u32 k = 0; k < 3; k++) {
    EXPECT_EQ(text_cell(0x400470 + 0x100 * k), cell_of(0xD000, label_code(2, k)));
    EXPECT_EQ(text_cell(0x40046C + 0x100 * k), cell_of(0xD000, label_code(2, k) + 1));
  }
  EXPECT_EQ(text_cell(0x400470 + 0x300), 0u);  // three characters
  for (u32 r = 0; r < 4; r++)
    for (u32 c = 0; c < 7; c++) {
      const u32 place = 0x40035C + 0x400 * c - 0x10 * r;
      EXPECT_EQ(text_cell(place), cell_of(0xCD00, grid_tile(7 * r + c))) << r << " " << c;
      EXPECT_EQ(text_cell(place - 4), cell_of(0xCD00, grid_tile(7 * r + c) + 1));
    }
  for (u32 r = 0; r < 4; r++) EXPECT_EQ(text_cell(0x40035C + 0x400 * 7 - 0x10 * r), 0u) << r;  // seven columns
  for (u32 c = 0; c < 7; c++) EXPECT_EQ(text_cell(0x40035C + 0x400 * c - 0x10 * 4), 0u) << c;  // four rows
  u32 place = 0x400188;
  for (u16 w : title) {
    if ((w & 0x8000) != 0) {
      place += 0x100;
      continue;
    }
    EXPECT_EQ(text_cell(place), cell_of(0xC000, w));
    EXPECT_EQ(text_cell(place + 0x100), cell_of(0xC000, w + 1));
    EXPECT_EQ(text_cell(place - 4), cell_of(0xC000, w + 2));
    EXPECT_EQ(text_cell(place + 0xFC), cell_of(0xC000, w + 3));
    place += 0x200;
  }
  EXPECT_EQ(text_cell(place), 0u);  // 13 characters
  EXPECT_EQ(bus_read32(0x20004C), cell_of(0x0C00, 0x57A));
  EXPECT_EQ(bus_read32(0x200000 + 0x80 * 14), cell_of(0x0C00, 0x6A5));
  EXPECT_EQ(sound_requests::code(4), 0x8009);
  EXPECT_EQ(rd(fade_state), 0x18);
  EXPECT_EQ(rd(name_entry_screen_drawn), 1);
  // The cursor at its start; the first running frame counted, nothing drawn.
  EXPECT_EQ(rd(cursor_x, p1_ship), 0x2A00);
  EXPECT_EQ(rd(cursor_y, p1_ship), 0x0600);
  EXPECT_EQ(rd(entry_frames, p1_ship), 1);
  EXPECT_EQ(rd(ranking_place_x4, p1_ship), 0);
  EXPECT_EQ(rd(entry_player_bit, p1_ship), 1);
  EXPECT_EQ(rd(cursor_attribute, p1_ship), 0x3F30);
  EXPECT_TRUE(emitted().empty());
}

TEST_F(NameEntry, TheCursorAndPreviewComeAfter127FramesAndFlickerOnOddFrames) {
  finished_player(p1_ship, 2, 0x00650000, 2);
  frames(127, down);
  EXPECT_EQ(rd(cursor_x, p1_ship), 0x2A00);  // the controls are not read yet
  EXPECT_EQ(text_cell(0x400870), 0u);
  frame();  // frame 128, an even frame count: no sprite for player 1
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(text_cell(0x400870), cell_of(0xCD00, grid_tile(0)));
  frame();
  EXPECT_EQ(emitted(), (std::vector<Sprite>{{0x3F30, 0x381F, 0xB0, 0x14, 0x0101},
                                            {0x3F30, 0x381F, 0xD8, 0x3C, 0x0101}}));
}

// Buttons held frame after frame from the first grid point, and where the
// cursor ends.
struct GlideCase {
  const char* name;
  std::vector<u8> held;
  u16 x, y;
};

class NameEntryGlide : public NameEntry, public testing::WithParamInterface<GlideCase> {};

TEST_P(NameEntryGlide, TheCursorGlidesFourPixelsAFrameAndSnapsWhenReleased) {
  const GlideCase& c = GetParam();
  finished_player(p1_ship, 2, 0x00650000, 2);
  begin_entry();
  for (u8 b : c.held) frame(b);
  EXPECT_EQ(rd(cursor_x, p1_ship), c.x);
  EXPECT_EQ(rd(cursor_y, p1_ship), c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, NameEntryGlide,
    testing::Values(GlideCase{"DownThreeFrames", {down, down, down}, 0x2700, 0x0600},
                    GlideCase{"ThreeFramesThenReleasedGoesBack", {down, down, down, 0}, 0x2A00, 0x0600},
                    GlideCase{"HalfWayGoesUp", {down, down, down, down, 0}, 0x2A00, 0x0600},
                    GlideCase{"PastHalfWayGoesOn", {down, down, down, down, down, 0}, 0x2200, 0x0600},
                    GlideCase{
                        "RightHalfWayGoesToTheLargerY", {right, right, right, right, 0}, 0x2A00, 0x0E00},
                    GlideCase{"UpAndLeftStopAtTheEdges", {up | left, up | left}, 0x2A00, 0x0600},
                    GlideCase{"Diagonal", {down | right, down | right}, 0x2800, 0x0800},
                    GlideCase{"TheAxisNotHeldSnaps", {right, right, down}, 0x2900, 0x0600},
                    GlideCase{"DownStopsAtTheLastRow", std::vector<u8>(30, down), 0x1200, 0x0600},
                    GlideCase{"RightStopsAtTheLastColumn", std::vector<u8>(60, right), 0x2A00, 0x3600}),
    [](const testing::TestParamInfo<GlideCase>& i) { return std::string(i.param.name); });

// The grid index of a cursor place: the nearest cell, also between grid points.
struct IndexCase {
  u16 x, y;
  u16 index;
};

class NameEntryGridIndex : public NameEntry, public testing::WithParamInterface<IndexCase> {};

TEST_P(NameEntryGridIndex, TheIndexAndItsPreviewFollowTheCursor) {
  const IndexCase& c = GetParam();
  finished_player(p1_ship, 2, 0x00650000, 2);
  begin_entry();
  wr(cursor_x, p1_ship, c.x);
  wr(cursor_y, p1_ship, c.y);
  frame(down | left);  // x down by 0x100, y held at its edge or moved left
  EXPECT_EQ(rd(grid_index, p1_ship), c.index);
  EXPECT_EQ(text_cell(0x400870), cell_of(0xCD00, grid_tile(c.index)));
}

INSTANTIATE_TEST_SUITE_P(Places, NameEntryGridIndex,
                         testing::Values(IndexCase{0x2A00, 0x0600, 0}, IndexCase{0x2800, 0x0600, 0},
                                         IndexCase{0x2700, 0x0600, 7}, IndexCase{0x1300, 0x0600, 21},
                                         IndexCase{0x2A00, 0x0B00, 1}, IndexCase{0x2A00, 0x0A00, 0},
                                         IndexCase{0x1300, 0x3600, 27}, IndexCase{0x2000, 0x2100, 10}));

TEST_F(NameEntry, LettersAreTakenWithShotOrButtonCAndBombDeletesTheLast) {
  finished_player(p1_ship, 2, 0x00650000, 2);
  begin_entry();
  press(bomb);  // no letter yet: nothing
  EXPECT_EQ(rd(letters_entered, p1_ship), 0);
  frame(shot);
  EXPECT_EQ(sound_requests::code(0), 0x401D);
  frame();
  frames(8, right);
  press(button_c);
  EXPECT_EQ(rd(letters_entered, p1_ship), 2);
  EXPECT_EQ((std::vector<u16>{p1_name()[0], p1_name()[1]}), (std::vector<u16>{letter(0), letter(1)}));
  EXPECT_EQ(text_cell(0x400C70), cell_of(0xCD00, grid_tile(1)));  // the cursor's preview, third place
  // Bomb: the second letter goes and the preview moves back to its place.
  frame(bomb);
  EXPECT_EQ(sound_requests::code(0), 0);
  EXPECT_EQ(rd(letters_entered, p1_ship), 1);
  EXPECT_EQ(p1_name()[1], 0);
  EXPECT_EQ(text_cell(0x400C70), 0u);
  EXPECT_EQ(text_cell(0x400C6C), 0u);
  frame();
  EXPECT_EQ(text_cell(0x400A70), cell_of(0xCD00, grid_tile(1)));
  // The third letter ends the entry: the last player starts the end countdown.
  press(shot);
  press(shot);
  EXPECT_EQ(p1_name(), (std::vector<u16>{letter(0), letter(1), letter(1)}));
  EXPECT_EQ(rd(end_countdown, p1_ship), 0xBF);
  EXPECT_EQ(rd(player_flags), 0x0002);
}

struct StartCase {
  const char* name;
  u32 letters;  // chosen at index 0 first
  std::vector<u16> expected;
};

class NameEntryStart : public NameEntry, public testing::WithParamInterface<StartCase> {};

TEST_P(NameEntryStart, StartFinishesTheName) {
  const StartCase& c = GetParam();
  finished_player(p1_ship, 2, 0x00650000, 2);
  begin_entry();
  const fence::Fence past = past_p1_name();
  for (u32 k = 0; k < c.letters; k++) press(shot);
  frames(8, down);  // the cursor over index 7
  frame(start);
  EXPECT_EQ(sound_requests::code(0), 0x401D);
  EXPECT_EQ(p1_name(), c.expected);
  EXPECT_TRUE(past.intact());
  EXPECT_EQ(rd(end_countdown, p1_ship), 0xC0);
}

INSTANTIATE_TEST_SUITE_P(Letters, NameEntryStart,
                         testing::Values(StartCase{"NoLetter", 0, {0x394, 0x396, 0x3BC}},
                                         StartCase{"OneLetter", 1, {letter(0), letter(7), space}},
                                         StartCase{"TwoLetters", 2, {letter(0), letter(0), letter(7)}}),
                         [](const testing::TestParamInfo<StartCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(NameEntry, TheEndMarkFillsTheRestWithSpaces) {
  finished_player(p1_ship, 2, 0x00650000, 2);
  begin_entry();
  const fence::Fence past = past_p1_name();
  frames(48, down | right);
  frame();
  press(shot);
  EXPECT_EQ(p1_name(), (std::vector<u16>{space, space, space}));
  EXPECT_TRUE(past.intact());
  EXPECT_EQ(rd(end_countdown, p1_ship), 0xBF);
}

TEST_F(NameEntry, TheTimeIsUpAtTheFrameCount3728) {
  finished_player(p1_ship, 2, 0x00650000, 2);
  begin_entry();
  const fence::Fence past = past_p1_name();
  press(shot);
  frames(8, down);
  wr(entry_frames, p1_ship, u16{0xE8E});
  frame(down);  // 0xE8F: still choosing
  EXPECT_EQ(rd(end_countdown, p1_ship), 0);
  EXPECT_EQ(rd(cursor_x, p1_ship), 0x2100);
  frame(down | shot);  // 0xE90: no move, no sprite, no sound; the index of the frame before
  EXPECT_EQ(rd(entry_frames, p1_ship), 0xE90);
  EXPECT_EQ(rd(cursor_x, p1_ship), 0x2100);
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(sound_requests::code(0), 0);
  EXPECT_EQ(p1_name(), (std::vector<u16>{letter(0), letter(7), space}));
  EXPECT_TRUE(past.intact());
  EXPECT_EQ(rd(end_countdown, p1_ship), 0xC0);
}

TEST_F(NameEntry, TheEndCountdownPlaysItsSoundFadesOutAndEndsTheGame) {
  finished_player(p1_ship, 2, 0x00650000, 2);
  begin_entry();
  frame(start);
  for (u32 n = 1; n <= 192; n++) {
    SCOPED_TRACE(n);
    frame();
    EXPECT_EQ(sound_requests::code(0), n == 32 ? 0x466C : 0);
    EXPECT_EQ(rd(fade_state) == 0x1C, n >= 65);
    EXPECT_EQ(game_ended(), n == 192);
    if (n == 192) break;
    EXPECT_EQ(rd(player_flags), 0x0002);
  }
  EXPECT_EQ(rd(objects_frozen), 0);
  EXPECT_EQ(text_cell(0x40035C), 0u);  // the screen cleared
}

TEST_F(NameEntry, TheHigherScoreEntersFirstAndTheOtherEntryGoesOnAfterItEnds) {
  finished_player(p1_ship, 2, 0x00550000, 2);
  finished_player(p2_ship, 4, 0x00750000, 3);
  wr(p2_best_score, u32{0x00450000});
  frame();
  // Player 2 first: place 1, then player 1 at place 3 below the moved entries.
  EXPECT_EQ(rd(name_address, p2_ship), ranking_names[3].address);
  EXPECT_EQ(rd(name_address, p1_ship), ranking_names[12].address);
  EXPECT_EQ(rd(ranking_scores[1]), 0x00750000u);
  EXPECT_EQ(rd(ranking_scores[4]), 0x00550000u);
  EXPECT_EQ(text_cell(0x400470), cell_of(0xD000, label_code(4, 0)));
  EXPECT_EQ(text_cell(0x401270), cell_of(0xD000, label_code(1, 0)));
  EXPECT_EQ(rd(cursor_attribute, p2_ship), 0x1830);  // player 2's colours
  EXPECT_EQ(rd(cursor_y, p2_ship), 0x0E00);          // and its cursor's start
  frames(126);
  frame(start, 0);
  EXPECT_EQ(rd(player_flags), 0x0004);  // player 1 done, player 2 goes on
  EXPECT_EQ(rd(end_countdown, p1_ship), 0);
  frame(0, shot);
  EXPECT_EQ(name_at(rd(name_address, p2_ship))[0], letter(1));  // player 2 starts over index 1
  frame(0, start);
  EXPECT_EQ(rd(end_countdown, p2_ship), 0xC0);
  frames(191);
  EXPECT_FALSE(game_ended());
  frame();
  EXPECT_TRUE(game_ended());
  EXPECT_EQ(name_at(rd(name_address, p1_ship)), (std::vector<u16>{0x394, 0x396, 0x3BC}));
}

// An entry's end takes its player's bit away and ends the game only when
// neither player's bit 1 or 2 is left.
TEST_F(NameEntry, AnEntrysEndEndsTheGameOnlyWithNeitherPlayerLeft) {
  const struct {
    u32 record;
    u16 bit, flags, after;
    bool ended;
  } cases[] = {{p1_ship, 1, 0x0006, 0x0004, false},
               {p2_ship, 2, 0x0006, 0x0002, false},
               {p2_ship, 2, 0x0004, 0x0008, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bit << " " << c.flags);
    SetUp();
    wr(player_flags, c.flags);
    wr(entry_player_bit, c.record, c.bit);
    const u32 record = c.record;
    on_fiber::run([record] { end_name_entry<version_us>(record); });
    EXPECT_EQ(rd(player_flags), c.after);
    EXPECT_EQ(game_ended(), c.ended);
  }
}

TEST_F(NameEntry, TwoEqualScoresEnterPlayer2FirstAndPlayer1JustBelow) {
  finished_player(p1_ship, 2, 0x00650000, 2);
  finished_player(p2_ship, 4, 0x00650000, 3);
  frame();
  EXPECT_EQ(rd(name_address, p2_ship), ranking_names[6].address);
  EXPECT_EQ(rd(name_address, p1_ship), ranking_names[9].address);
  EXPECT_EQ(rd(ranking_ship_types[2]), 4);
  EXPECT_EQ(rd(ranking_ship_types[3]), 1);
}

TEST_F(NameEntry, AScoreThatDoesNotPlaceEndsTheGameInTheSameFrameWithoutAScreen) {
  finished_player(p1_ship, 2, 0x00400000, 2);  // equal to entry 4's
  frame();
  EXPECT_TRUE(game_ended());
  EXPECT_EQ(rd(ranking_scores[4]), 0x00400000u);
  EXPECT_EQ(rd(ranking_loop_marks[4]), 0x14);
  EXPECT_EQ(rd(name_entry_screen_drawn), 0);
  EXPECT_EQ(sound_requests::code(4), 0);
}

TEST_F(NameEntry, AScoreThatDoesNotPlaceLeavesTheOtherEntryRunning) {
  finished_player(p1_ship, 2, 0x00100000, 2);
  finished_player(p2_ship, 4, 0x00650000, 3);
  frame();
  EXPECT_EQ(rd(player_flags), 0x0004);
  EXPECT_EQ(rd(entry_frames, p2_ship), 1);
  frame();
  EXPECT_EQ(rd(entry_frames, p2_ship), 2);
}

TEST_F(NameEntry, InTheThirdLoopTheGameEndsThroughTheAttractStartAfterOneWaitedFrame) {
  finished_player(p1_ship, 2, 0x00100000, 2);
  wr(loop, u16{2});
  wr(score_display_enabled, u16{1});
  const u32 frame_ends = frame();
  // The waited frame, then the game-over sequence's two frames and its closing one.
  EXPECT_EQ(frame_ends, 4u);
  EXPECT_TRUE(game_ended());
  EXPECT_EQ(rd(score_display_enabled), 0);
}

// The insertion alone, by the score and the loop marks.
struct InsertCase {
  const char* name;
  u32 score;
  u16 started_in_loop_2;
  u16 mark;
  bool placed;
  u32 place;
  u16 stored_mark;
};

class RankingInsertion : public NameEntry, public testing::WithParamInterface<InsertCase> {};

TEST_P(RankingInsertion, PlacesBelowEqualScoresAndMarksTheSecondLoopStart) {
  const InsertCase& c = GetParam();
  wr(started_in_loop_2, c.started_in_loop_2);
  wr(result_loop_mark, p1_ship, c.mark);
  RankingInsert r{};
  on_fiber::run([&] { r = insert_ranking_entry(c.score, p1_ship); });
  EXPECT_EQ(!r.not_placed, c.placed);
  if (!c.placed) {
    EXPECT_EQ(rd(ranking_scores[4]), 0x00400000u);
    EXPECT_EQ(rd(ranking_place_x4, p1_ship), 20);
    return;
  }
  EXPECT_EQ(r.place_x8, 8 * c.place);
  EXPECT_EQ(rd(ranking_place_x4, p1_ship), 4 * c.place);
  EXPECT_EQ(rd(ranking_scores[c.place]), c.score);
  EXPECT_EQ(rd(name_address, p1_ship), ranking_table.address + 20 + 6 * c.place);
  EXPECT_EQ(rd(ranking_loop_marks[c.place]), c.stored_mark);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, RankingInsertion,
    testing::Values(InsertCase{"EqualToTheLastIsNotPlaced", 0x00400000, 0, 1, false, 0, 0},
                    InsertCase{"EqualToTheFirstIsSecond", 0x00800000, 0, 1, true, 1, 1},
                    InsertCase{"AboveAllIsFirst", 0x00800001, 0, 2, true, 0, 2},
                    InsertCase{"JustAboveTheLast", 0x00400001, 0, 2, true, 4, 2},
                    InsertCase{"BegunInTheSecondLoop", 0x00650000, 1, 2, true, 2, 3},
                    InsertCase{"CompletedAfterBeginningInTheSecondLoop", 0x00650000, 1, 0xFE, true, 2, 0xFF},
                    InsertCase{"CompletedInTheFirstLoop", 0x00650000, 0, 0xFE, true, 2, 0xFE}),
    [](const testing::TestParamInfo<InsertCase>& i) { return std::string(i.param.name); });

TEST_F(NameEntry, SnapToGridMovesAWholePixelPlaceToTheNearestPointHalfWayUp) {
  const u16 cases[][4] = {{0x2A00, 0x0600, 0x2A00, 0x0600},
                          {0x1600, 0x0A00, 0x1A00, 0x0E00},
                          {0x1640, 0x09C0, 0x1A00, 0x0600},
                          {0x15C0, 0x0A40, 0x1200, 0x0E00}};
  for (const auto& c : cases) {
    wr(cursor_x, p1_ship, c[0]);
    wr(cursor_y, p1_ship, c[1]);
    on_fiber::run([] { snap_to_grid_32(p1_ship); });
    EXPECT_EQ(rd(cursor_x, p1_ship), c[2]) << std::hex << c[0];
    EXPECT_EQ(rd(cursor_y, p1_ship), c[3]) << std::hex << c[1];
  }
}

}  // namespace draw_name_entry_test
