// The rank from its inputs: what the ships in play hold, the base of the
// stage, the time, the loop, lives and bees of both players, the byte sum and
// the cap, and the two bytes derived by the difficulty.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace stage_flow_rank_test {

constexpr u32 bases = 0x056000;

struct Player {
  bool in_play;
  u16 power, bombs, best_chain;
  u8 lives;
  u16 bees;
};

struct RankCase {
  const char* name;
  Player p1, p2;
  u16 stage, loop;
  u32 time;
  u16 difficulty;
  u8 rank, effective, bullet;
};

class Rank : public testing::TestWithParam<RankCase> {
 protected:
  void SetUp() override {
    const u8 base[5] = {0, 7, 0, 60, 63};
    for (u32 s = 0; s < 5; s++) rom.put8(bases + s, base[s]);
    on_fiber::start(rom);
  }
  GameRom rom;
};

void set_player(u32 ship, u32 chain, RamByte lives, RamWord bees, const Player& p) {
  wr(ship_flags, ship, p.in_play ? u16{0x8000} : u16{0});
  wr(ship_power, ship, p.power);
  wr(ship_bombs, ship, p.bombs);
  wr(best_chain, chain, p.best_chain);
  wr(lives, p.lives);
  wr(bees, p.bees);
}

TEST_P(Rank, IsWorkedOutFromItsInputs) {
  const RankCase c = GetParam();
  on_fiber::run([&] {
    set_player(p1_ship, p1_chain, p1_lives, p1_bees, c.p1);
    set_player(p2_ship, p2_chain, p2_lives, p2_bees, c.p2);
    wr(stage, c.stage);
    wr(loop, c.loop);
    wr(rank_time_counter, c.time);
    wr(difficulty, c.difficulty);
    wr(rank_base_table, bases);
    ram_write8(rank.address - 1, 0xAA);
    wr(bullet_rank, u16{0xBB00});
    update_rank<version_us>();
  });
  EXPECT_EQ(rd(rank), c.rank);
  EXPECT_EQ(rd(rank_effective), c.effective);
  EXPECT_EQ(rd(low_byte(bullet_rank)), c.bullet);
  EXPECT_EQ(rd(high_byte(bullet_rank)), 0xBB);        // only the low byte is written
  EXPECT_EQ(ram_read8(rank.address - 1), 0xAA);         // nor the rank word's high byte
}

constexpr Player out{false, 0, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, Rank,
    testing::Values(
        // 2 x 4 + 3 + (36 - 20) / 8 = 13 and 2 x 4 = 8: 21, halved.
        RankCase{"TwoShipsHalveTheirSum", {true, 4, 3, 36, 0, 0}, {true, 4, 0, 0, 0, 0}, 0, 0, 0, 0, 10, 1, 0},
        RankCase{"ChainOfTwentyAddsNothing", {true, 0, 0, 20, 0, 0}, out, 0, 0, 0, 2, 0, 0, 0},
        RankCase{"ChainOfTwentySevenAddsNothing", {true, 0, 0, 27, 0, 0}, out, 0, 0, 0, 2, 0, 0, 0},
        RankCase{"ChainOfTwentyEightAddsOne", {true, 0, 0, 28, 0, 0}, out, 0, 0, 0, 2, 1, 0, 0},
        // A ship out of play adds nothing of what it holds, but its lives and bees count.
        RankCase{"OutOfPlayHoldingsDoNotCount", {false, 9, 9, 99, 2, 0x0103}, out, 1, 0, 0, 0, 7 + 2 + 3 + 1, 1, 0},
        // 94 + stage 2 + loop 16 + lives 5 + bees 80 + 100 + time 3 = 300: 44.
        RankCase{"TheSumWrapsBeforeTheCap", {true, 40, 14, 0, 3, 0x0150}, {false, 0, 0, 0, 2, 0x0064}, 2, 1,
                 3u << 11, 0, 44, 5, 2},
        RankCase{"CappedAtSixtyThreeOnHard", {true, 2, 0, 0, 0, 0}, out, 3, 0, 0, 2, 63, 31, 15},
        RankCase{"CappedAtSixtyThreeOnNormal", out, out, 4, 0, 0x7FF, 1, 63, 7, 3},
        RankCase{"TheTimeTermCountsEvery2048Frames", out, out, 0, 0, 0x1FFFF, 3, 63, 31, 15}),
    [](const testing::TestParamInfo<RankCase>& i) { return std::string(i.param.name); });

}  // namespace stage_flow_rank_test
