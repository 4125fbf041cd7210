// Task 60's dispatch on game_mode and the demonstration's one-frame preparation.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_game_mode_test {

// Checks how task 60 gets from the game_mode word to a routine, first with a table of recorders,
// then with the real table, and last by running mode 3 through game_mode_task. The recorders
// append their own number to one shared vector, so a test sees which entry ran, or that none did.
constexpr u32 slot60 = 0x100F02;

// Shared by all the recorders, since a table entry is a plain function pointer and can carry no
// state of its own.
std::vector<u32> ran;
// One instance for each mode number; it also checks that the dispatch passes the task's slot on
// unchanged.
template <u32 K>
void record(u32 slot) {
  ran.push_back(K);
  EXPECT_EQ(slot, slot60);
}
// The index sequence puts record<K> at entry K, so the number recorded is the table index.
template <std::size_t... K>
constexpr std::array<ModeRoutine, game_mode_count> recording_table(std::index_sequence<K...>) {
  return {&record<K>...};
}
constexpr std::array<ModeRoutine, game_mode_count> recorders =
    recording_table(std::make_index_sequence<game_mode_count>());

class GameModeTask : public testing::Test {
 protected:
  void SetUp() override {
    // Ties the written-out address to the task table, so a change of the slot layout stops the
    // build.
    static_assert(slot60 == task_slots.at(60));
    on_fiber::start(rom);
  }
  GameRom rom;
};

struct Dispatch {
  u16 mode;
  std::vector<u32> ran;
};

class GameModeDispatch : public GameModeTask, public testing::WithParamInterface<Dispatch> {};

TEST_P(GameModeDispatch, RunsTheRoutineOfTheModeWordScaledInSixteenBits) {
  const Dispatch d = GetParam();
  // The vector outlives each case, so the entries of the case before must go first.
  ran.clear();
  on_fiber::run([&] {
    wr(game_mode, d.mode);
    run_game_mode(slot60, recorders.data());
  });
  EXPECT_EQ(ran, d.ran);
}

// The word times four is cut to 16 bits before the limit test. 16384 gives 65536, cut to 0, and
// runs entry 0; 16400 gives 65600, cut to 64, and runs entry 16. 17 gives 68 and 16383 gives
// 65532, both past the last entry at 64, so nothing runs.
INSTANTIATE_TEST_SUITE_P(
    Modes, GameModeDispatch,
    testing::Values(Dispatch{0, {0}}, Dispatch{1, {1}}, Dispatch{2, {2}}, Dispatch{3, {3}},
                    Dispatch{4, {4}}, Dispatch{5, {5}}, Dispatch{6, {6}}, Dispatch{7, {7}},
                    Dispatch{8, {8}}, Dispatch{9, {9}}, Dispatch{10, {10}}, Dispatch{11, {11}},
                    Dispatch{12, {12}}, Dispatch{13, {13}}, Dispatch{14, {14}}, Dispatch{15, {15}},
                    Dispatch{16, {16}}, Dispatch{17, {}}, Dispatch{16383, {}}, Dispatch{16384, {0}},
                    Dispatch{16400, {16}}));

TEST_F(GameModeTask, TheTableHoldsEachModesRoutine) {
  const ModeRoutine* t = game_mode_routines<version_us>();
  const ModeRoutine expected[game_mode_count] = {
      &begin_attract<version_us>,  &title_screen<version_us>,   &ranking_screen<version_us>,
      nullptr,                     &press_start_screen<version_us>, &demo_play<version_us>,
      &run_p1_side<version_us>,    &run_p2_side<version_us>,    &run_both_sides<version_us>,
      &notice_screen<version_us>,  &run_continue_countdown<version_us>, &ship_select_mode<version_us>,
      &attract_animation_screen<version_us>, &attract_caption_screen<version_us>,
      &intro_screen<version_us>,   &ending_sequence<version_us>, &ending_roll<version_us>,
  };
  for (u32 k = 0; k < game_mode_count; k++) {
    // The null in the expected list only holds mode 3's place. The loop below compares the real
    // entry with the whole list, so it must be neither null nor another mode's routine.
    if (k == mode_demo_setup) continue;
    EXPECT_EQ(t[k], expected[k]) << k;
  }
  // Mode 3 is the task's own preparation.
  for (u32 k = 0; k < game_mode_count; k++) EXPECT_NE(t[mode_demo_setup], expected[k]) << k;
}

TEST_F(GameModeTask, ModeThreePreparesTheDemonstrationInOneFrame) {
  const u32 frames = on_fiber::run([] {
    wr(game_mode, u16{mode_demo_setup});
    // Both counters start off zero, so that the checks show mode 3 resetting them for the
    // demonstration's set-up frame.
    wr(screen_frames, slot60, u16{77});
    wr(demo_frames, slot60, u16{99});
    wr(credits, u16{2});
    wr(credits_shown, u16{0});
    wr(low_byte(game_options), u8{1});  // a start costs two credits: the price shows
    bus_write32(0x404000, 0x12345678);  // something on the text layer
    bus_write32(0x300000, 0x12345678);  // and on layer 0
    game_mode_task<version_us>(slot60);
  });
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(rd(game_mode), mode_demo_play);
  EXPECT_EQ(rd(screen_frames, slot60), 0);
  EXPECT_EQ(rd(demo_frames, slot60), 0);
  EXPECT_EQ(game_rom::text_cell(0x404000), 0u);
  EXPECT_EQ(bus_read32(0x300000), 0u);
  // The credits at the raised place: caption and count.
  EXPECT_EQ(rd(credits_shown), 1);
  // The caption is nine cells wide and two lines high: codes 0x29A to 0x2A2 step by 0x100 in
  // address, and the second line goes on with 0x2A3 four bytes lower.
  EXPECT_EQ(game_rom::text_cell(0x400910), 0xC100029Au);
  EXPECT_EQ(game_rom::text_cell(0x400910 + 8 * 0x100), 0xC10002A2u);
  EXPECT_EQ(game_rom::text_cell(0x40090C), 0xC10002A3u);
  // Each character of the count is two cells, the lower one holding the next code; the first and
  // third characters are the same pair.
  EXPECT_EQ(game_rom::text_cell(0x401310), 0xC100023Eu);
  EXPECT_EQ(game_rom::text_cell(0x40130C), 0xC100023Fu);
  EXPECT_EQ(game_rom::text_cell(0x401410), 0xC1000238u);
  EXPECT_EQ(game_rom::text_cell(0x40140C), 0xC1000239u);
  EXPECT_EQ(game_rom::text_cell(0x401510), 0xC100023Eu);
  EXPECT_EQ(game_rom::text_cell(0x40150C), 0xC100023Fu);
  // The next frame runs mode 5's routine, which leaves the mode as it is.
  on_fiber::run([] { game_mode_task<version_us>(slot60); });
  EXPECT_EQ(rd(game_mode), mode_demo_play);
}

}  // namespace modes_game_mode_test
