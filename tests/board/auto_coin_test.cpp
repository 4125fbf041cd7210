// Free play's automatic coin, frame by frame against a small model of the
// game's coin and start handling.
#include "board/auto_coin.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board.h"

namespace auto_coin_test {

constexpr u16 start_bit = 1u << 7, coin_bit = 1u << 8;

u32 credits() { return bus_read16(korvalis_auto_coin_config.credits_address, lane_word); }
void set_credits(u32 v) { bus_write16(korvalis_auto_coin_config.credits_address, static_cast<u16>(v), lane_word); }

std::string repeat(const std::string& s, u32 n) {
  std::string out;
  for (u32 i = 0; i < n; i++) out += s;
  return out;
}

// The game as the machine sees it: a coin counts on its press, a Start press
// with enough credits takes them (when the game accepts starts at all).
struct Game {
  bool counts_coins = true;
  bool accepts_start = true;
  u32 needed = 1;
  bool coin_was = false, start_was = false;

  void frame(u16 port) {
    const bool coin = (port & coin_bit) == 0, start = (port & start_bit) == 0;
    if (coin && !coin_was && counts_coins) set_credits(credits() + 1);
    if (start && !start_was && accepts_start && credits() >= needed) set_credits(credits() - needed);
    coin_was = coin;
    start_was = start;
  }
};

char port_char(u16 port) {
  const bool coin = (port & coin_bit) == 0, start = (port & start_bit) == 0;
  return coin && start ? 'B' : coin ? 'C' : start ? 'S' : '.';
}

class AutoCoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = board_description;
    board_description = &korvalis_board;
    board_reset_auto_coin();
    set_credits(0);
    bus_write8(korvalis_auto_coin_config.options_address, 0);
  }
  void TearDown() override { board_description = saved_; }

  // Runs frames with the player on `port` pressing Start in the frames that
  // `presses` marks with 'S'; returns that port's word in each frame as the
  // game sees it: C coin, S start, B both, . neither.
  std::string run(u32 port, Game& game, const std::string& presses, u32 frames) {
    std::string trace;
    for (u32 f = 0; f < frames; f++) {
      board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
      if (f < presses.size() && presses[f] == 'S') board_memory.ports[port] &= static_cast<u16>(~start_bit);
      board_auto_coin();
      trace += port_char(board_memory.ports[port]);
      game.frame(board_memory.ports[port]);
    }
    return trace;
  }

  const BoardDescription* saved_ = nullptr;
};

const std::string coin = repeat("C", 6) + repeat(".", 6);  // one coin pulse: 6 down, 6 up
const std::string pulse = repeat("S", 6) + repeat(".", 6);  // one Start pulse

TEST_F(AutoCoinTest, TimingTable) {
  struct Case {
    const char* what;
    u32 credits;
    bool two_credit_setting, counts_coins, accepts_start;
    std::string want;  // port 1 frame by frame; the player presses Start in frame 0
  } cases[] = {
      {"no credit: one coin, then Start", 0, false, true, true, coin + "S" + repeat(".", 40)},
      {"one credit of two: one coin, then Start", 1, true, true, true, coin + "S" + repeat(".", 40)},
      {"no credit of two: two coins", 0, true, true, true, coin + coin + "S" + repeat(".", 40)},
      // (appended: a literal + a temporary string trips GCC 12's -Wrestrict at -O3)
      {"enough credits: the game's own Start", 1, false, true, true, std::string("S").append(repeat(".", 60))},
      {"coins never counted: four coins, then 300 frames of Start",
       0, false, false, true, coin + coin + coin + coin + repeat(pulse, 25) + repeat(".", 30)},
      {"start not accepted: pulses stop after 300 frames",
       0, false, true, false, coin + repeat(pulse, 25) + repeat(".", 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    set_credits(c.credits);
    bus_write8(korvalis_auto_coin_config.options_address, c.two_credit_setting ? 1 : 0);
    Game game;
    game.counts_coins = c.counts_coins;
    game.accepts_start = c.accepts_start;
    game.needed = c.two_credit_setting ? 2 : 1;
    EXPECT_EQ(run(0, game, "S", static_cast<u32>(c.want.size())), c.want);
    EXPECT_EQ(auto_coin_players[0].state, 0u);
  }
}

TEST_F(AutoCoinTest, OnlyAFreshPressStarts) {
  // Start held throughout: only its first frame is a fresh press. The machine
  // releases Start while it pulses; once the game has started, the held Start
  // is the player's own and starts nothing more though the credits are gone.
  Game game;
  EXPECT_EQ(run(0, game, std::string(60, 'S'), 60), coin + repeat("S", 48));
  EXPECT_EQ(credits(), 0u);
  // Held while the Start pulses run unanswered: the pulses still decide.
  SetUp();
  game = Game{};
  game.accepts_start = false;
  EXPECT_EQ(run(0, game, std::string(340, 'S'), 340), coin + repeat(pulse, 25) + repeat("S", 28));
}

TEST_F(AutoCoinTest, PlayersRunApart) {
  Game game;
  std::string port1;
  for (u32 f = 0; f < 20; f++) {
    board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
    if (f == 0) board_memory.ports[1] &= static_cast<u16>(~start_bit);
    board_auto_coin();
    port1 += port_char(board_memory.ports[0]);
    EXPECT_EQ(port_char(board_memory.ports[1]), (coin + "S" + repeat(".", 7))[f]) << f;
    game.frame(board_memory.ports[1]);
  }
  EXPECT_EQ(port1, repeat(".", 20));
  EXPECT_EQ(auto_coin_players[0].state, 0u);
}

TEST_F(AutoCoinTest, ResetStopsTheMachines) {
  Game game;
  run(0, game, "S", 3);
  ASSERT_EQ(auto_coin_players[0].state, 1u);
  board_reset_auto_coin();
  EXPECT_EQ(run(0, game, "", 20), repeat(".", 20));
}

TEST_F(AutoCoinTest, BoardWithoutConfigurationLeavesThePorts) {
  BoardDescription plain = korvalis_board;
  plain.auto_coin = nullptr;
  board_description = &plain;
  Game game;
  EXPECT_EQ(run(0, game, "S", 10), std::string("S").append(repeat(".", 9)));
}

}  // namespace auto_coin_test
