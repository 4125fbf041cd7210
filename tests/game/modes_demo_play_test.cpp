// The demonstration: its set-up frame from the three ROM records in turn, the
// game state it starts with, and its fade and end request by the frame.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_demo_play_test {

// Runs the demonstration's routine frame by frame against a made-up ROM and reads the game state
// back from work RAM. The fixture writes three records and the level table pointers into the ROM,
// then starts task 60, whose slot every frame() hands straight to demo_play. The slot's
// demo_frames decides what a call does: at 0 it is the set-up frame, later counts lead to the fade
// and the end request. Its demo_record_offset carries the choice of record from one set-up to the
// next.
constexpr u32 slot60 = 0x100F02;
constexpr u32 records = 0x0332CA;

// Record k's words: stage screen, stage, two streams, types and powers.
struct Record {
  u16 screen;
  u16 stage;
  u32 p1_stream;
  u32 p2_stream;
  u16 p1_type;
  u16 p1_power;
  u16 p2_type;
  u16 p2_power;
};
constexpr Record kRecords[3] = {
    {0x0010, 0, 0x050000, 0x050100, 0, 0x0001, 1, 0x0002},
    {0x0123, 2, 0x050200, 0x050300, 2, 0x0103, 0, 0x0004},
    {0x0456, 4, 0x050400, 0x050500, 1, 0x0205, 2, 0x0006},
};

class DemoPlay : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 k = 0; k < 3; k++) {
      const Record& r = kRecords[k];
      // A record is 20 bytes, four words and two longs before the last words: record 2 starts at
      // 0x0332CA + 40 = 0x0332F2.
      const u32 a = records + 20 * k;
      rom.put16(a + 0, r.screen);
      rom.put16(a + 2, r.stage);
      rom.put32(a + 4, r.p1_stream);
      rom.put32(a + 8, r.p2_stream);
      rom.put16(a + 12, r.p1_type);
      rom.put16(a + 14, r.p1_power);
      rom.put16(a + 16, r.p2_type);
      rom.put16(a + 18, r.p2_power);
    }
    // One long per ship type, the laser pointers directly after the three shot pointers. Each
    // target differs, so a pointer read back tells which type was looked up.
    for (u32 t = 0; t < 3; t++) {
      rom.put32(0x02BBBC + 4 * t, 0x060000 + 0x100 * t);  // shot level tables
      rom.put32(0x02BBC8 + 4 * t, 0x061000 + 0x100 * t);  // laser level tables
    }
    on_fiber::start(rom);
    on_fiber::run([] {
      wr(game_mode, u16{mode_demo_play});
      // The tests that never write demo_frames rely on it being 0 from here, so that their first
      // frame() is the set-up frame.
      start_task(60, 0, 0, 0);
    });
  }
  static u32 frame() {
    return on_fiber::run([] { demo_play<version_us>(slot60); });
  }
  static u16 status(u32 index) { return rd(task_status, task_slots.at(index)); }
  GameRom rom;
};

TEST_F(DemoPlay, EachPassCopiesTheNextOfTheThreeRecords) {
  // The offset as each pass leaves it, already on the following record: 40 + 20 reaches the end of
  // the three and wraps to 0, so pass 3 reads record 0 again.
  const u16 next[4] = {20, 40, 0, 20};
  for (u32 pass = 0; pass < 4; pass++) {
    const Record& r = kRecords[pass % 3];
    on_fiber::run([] {
      // A zero count makes the next call a set-up frame again, while the record offset stays as
      // the last pass left it.
      wr(demo_frames, slot60, u16{0});
      // No record has stage 0x7777, so the stage check can pass only if the set-up wrote the word.
      wr(stage, u16{0x7777});
    });
    frame();
    EXPECT_EQ(rd(demo_record_offset, slot60), next[pass]) << pass;
    EXPECT_EQ(rd(stage_screen_count), r.screen) << pass;
    EXPECT_EQ(rd(stage), r.stage) << pass;
    EXPECT_EQ(rd(p1_demo_input), r.p1_stream) << pass;
    EXPECT_EQ(rd(p2_demo_input), r.p2_stream) << pass;
    EXPECT_EQ(rd(p1_ship_type), r.p1_type) << pass;
    EXPECT_EQ(rd(ship_power.of(p1_ship)), r.p1_power) << pass;
    EXPECT_EQ(rd(p2_ship_type), r.p2_type) << pass;
    EXPECT_EQ(rd(ship_power.of(p2_ship)), r.p2_power) << pass;
    // The level tables of the record's ship types.
    EXPECT_EQ(rd(p1_shot_level_pointer), 0x060000u + 0x100 * r.p1_type) << pass;
    // In pass 1 player 1 has type 2, which gives 0x060200 for the shots and 0x061200 for the
    // laser.
    EXPECT_EQ(rd(p1_laser_level_pointer), 0x061000u + 0x100 * r.p1_type) << pass;
    EXPECT_EQ(rd(p2_shot_level_pointer), 0x060000u + 0x100 * r.p2_type) << pass;
    EXPECT_EQ(rd(p2_laser_level_pointer), 0x061000u + 0x100 * r.p2_type) << pass;
  }
}

// Player 1's best chain follows bit 2 of the options (0x04 and 0x05 give 1, 0x00 and 0x01 give 0);
// player 2's is the whole coin word, up to 0xFFFF.
struct ChainCase {
  u8 options;
  u16 coins;
  u16 p1_chain;
};

class DemoChains : public DemoPlay, public testing::WithParamInterface<ChainCase> {};

TEST_P(DemoChains, TheSetUpStartsATwoPlayerGameOfOneLifeEach) {
  const ChainCase c = GetParam();
  // Values other than zero go in first, so that the zeros read back show a clear and not a word
  // that was never touched.
  on_fiber::run([&] {
    wr(low_byte(game_options), c.options);
    wr(coins_inserted, c.coins);
    wr(frame_count, u16{0x1234});
    wr(random_state, u16{0x5678});
    wr(p1_score, u32{0x1000});
    wr(player_flags, u16{0x00E0});
    wr(demo_cleared_word, u16{0xFFFF});
  });
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(rd(best_chain, p1_chain), c.p1_chain);
  EXPECT_EQ(rd(best_chain, p2_chain), c.coins);
  EXPECT_EQ(rd(frame_count), 0);
  EXPECT_EQ(rd(random_state), 0);
  EXPECT_EQ(rd(p1_score), 0u);
  EXPECT_EQ(rd(p2_score), 0u);
  EXPECT_EQ(rd(demo_cleared_word), 0);
  // One long read covers both players' adjacent lives words, one life each.
  EXPECT_EQ(rd(as<u32>(p1_lives_word)), 0x00010001u);
  // Of the three bits set before, 0x80, 0x40 and 0x20, only 0x80 is left.
  EXPECT_EQ(rd(player_flags), 0x0080);
  EXPECT_EQ(rd(score_display_enabled), 1);
  EXPECT_EQ(rd(rank_base_table), 0x033F22u);
  EXPECT_EQ(rd(as<u32>(p1_demo_hold)), 0u);
  EXPECT_EQ(rd(game_mode_flags_2) & attract_play, attract_play);
  EXPECT_EQ(rd(as<u16>(p1_bomb_slots)), 0x0300);
  EXPECT_EQ(rd(as<u16>(p2_bomb_slots)), 0x0300);
  EXPECT_EQ(rd(demo_frames, slot60), 1);
  // Both ships, the draw, laser-and-bomb, shots and stage tasks.
  for (u32 index : {1u, 2u, 3u, 55u, 56u, 57u}) EXPECT_EQ(status(index), 0x8000 | index) << index;
  EXPECT_EQ(rd(task_param1.of(task_slots.at(3))), 1u);
}

INSTANTIATE_TEST_SUITE_P(OptionsAndCoins, DemoChains,
                         testing::Values(ChainCase{0x00, 0, 0}, ChainCase{0x04, 3, 1}, ChainCase{0x01, 250, 0},
                                         ChainCase{0x05, 0xFFFF, 1}));

TEST_F(DemoPlay, FadesOnFrame2401AndRaisesTheEndRequestOnFrame2529) {
  frame();
  // The picture block: 4 columns of 24 cells from 0x400368, codes counting up.
  EXPECT_EQ(game_rom::text_cell(0x400368), 0xC2000D78u);
  EXPECT_EQ(game_rom::text_cell(0x400368 + 23 * 0x100), 0xC2000D78u + 23);
  EXPECT_EQ(game_rom::text_cell(0x400364), 0xC2000D78u + 24);
  EXPECT_EQ(game_rom::text_cell(0x40035C + 23 * 0x100), 0xC2000D78u + 95);
  // Blanks one cell of the picture, so that a later frame drawing it again would show in the check
  // after the loop.
  bus_write32(0x400368, 0);
  for (u32 n = 2; n <= 2529; n++) {
    // Cleared before each frame, so 0x1C is seen only on the frame that writes it; the comparison
    // fails for a fade that comes early, late or twice.
    on_fiber::run([] { wr(fade_state, u16{0}); });
    frame();
    ASSERT_EQ(rd(fade_state) == 0x1C, n == 2401) << n;
    ASSERT_EQ((rd(game_mode_flags_2) & 0x60) != 0, n == 2529) << n;
  }
  EXPECT_EQ(rd(demo_frames, slot60), 2529);
  EXPECT_EQ(game_rom::text_cell(0x400368), 0u);  // written on the set-up frame only
  EXPECT_EQ(rd(game_mode), mode_demo_play);
}

}  // namespace modes_demo_play_test
