// The attract cycle without credits, headless from game mode 0 under the real
// main loop on a synthetic ROM: its screens in order with their lengths, the
// three recorded demonstrations in turn, a coin that takes a screen to the
// press-start screen, and begin-attract's own look at the credits.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"

namespace modes_attract_cycle_test {

constexpr u32 demo_records = 0x0332CA;
constexpr u32 streams[3] = {0x050000, 0x050100, 0x050200};

void main_loop_body() { main_loop<version_us>(); }

using Runs = std::vector<std::pair<u16, u32>>;  // a mode and the passes it held

struct CycleRom : GameRom {
  CycleRom() {
    game_rom::put_aim_tables(*this);
    // Three records whose streams end at their first entry after one frame.
    for (u32 k = 0; k < 3; k++) {
      put32(demo_records + 20 * k + 4, streams[k]);
      put32(demo_records + 20 * k + 8, streams[k] + 0x80);
      for (u32 s : {streams[k], streams[k] + 0x80}) {
        put8(s + 2, 1);
        put8(s + 3, 0x00);
        put8(s + 4, 1);
        put8(s + 5, 0xFF);
      }
    }
  }
};

class AttractCycle : public testing::Test {
 protected:
  void SetUp() override { rom.install_game(); }
  // The main loop from its start; `before` runs once the program is in place.
  template <typename Before>
  void start(Before before) {
    game_rom::start_body(&main_loop_body);
    before();
    m68k_run_frame();
    modes_.push_back(mode_begin_attract);  // the first pass's
  }
  // Board frames until the passes number n or more. A pass began in a board
  // frame whose frame count changed (the count steps at each pass's start,
  // and the demonstration's set-up writes it 0); its mode is the one that the
  // board frame before left.
  template <typename Each>
  void run_passes(u32 n, Each each) {
    u16 count = rd(frame_count);
    u16 mode = rd(game_mode);
    while (modes_.size() < n) {
      m68k_run_frame();
      if (rd(frame_count) != count) {
        modes_.push_back(mode);
        each(modes_.size());
      }
      count = rd(frame_count);
      mode = rd(game_mode);
    }
  }
  Runs runs() const {
    Runs r;
    for (u16 m : modes_) {
      if (!r.empty() && r.back().first == m) r.back().second++;
      else r.push_back({m, 1});
    }
    return r;
  }
  CycleRom rom;
  std::vector<u16> modes_;
};

// One pass of the cycle before the demonstration: begin-attract (its own
// frame), then the screens with the lengths they count.
const Runs screens = {{mode_ranking, 512}, {mode_notice, 152},  {mode_attract_caption, 154},
                      {mode_attract_animation, 336}, {mode_intro, 477}, {mode_title, 728},
                      {mode_demo_setup, 1}};

TEST_F(AttractCycle, RunsItsScreensInOrderAndPlaysTheThreeRecordsInTurn) {
  start([] {});
  std::vector<u32> played;
  run_passes(4 * 2700, [&](u32) {
    if (modes_.back() == mode_demo_play && modes_[modes_.size() - 2] == mode_demo_setup) {
      // The set-up pass: the record's stream before its first read.
      const u32 p = rd(p1_demo_input);
      for (u32 k = 0; k < 3; k++)
        if (p == streams[k]) played.push_back(k);
    }
  });
  const Runs r = runs();
  ASSERT_GE(r.size(), 1 + 4 * (screens.size() + 1));
  EXPECT_EQ(r[0], (std::pair<u16, u32>{mode_begin_attract, 1}));
  for (u32 pass = 0; pass < 4; pass++) {
    const u32 at = 1 + pass * (screens.size() + 1);
    for (u32 s = 0; s < screens.size(); s++) EXPECT_EQ(r[at + s], screens[s]) << pass << " " << s;
    // The demonstration: its set-up pass, then the passes up to the first
    // read of the end marks, when the credit and start routine ends it.
    const auto demo = r[at + screens.size()];
    EXPECT_EQ(demo.first, mode_demo_play) << pass;
    EXPECT_GE(demo.second, 2u) << pass;
    EXPECT_LE(demo.second, 2529u) << pass;
  }
  EXPECT_EQ(played, (std::vector<u32>{0, 1, 2, 0}));
}

TEST_F(AttractCycle, ACoinTakesAScreenToPressStartAndItsNextVisitSetsItselfUpAfresh) {
  start([] {});
  // A coin after the notice screen's 49th pass: its 50th sees it.
  const u32 coin_pass = 1 + 512 + 49;
  run_passes(coin_pass + 728 + 1 + 2600 + 512 + 152 + 2, [&](u32 n) {
    if (n == coin_pass) wr(credits, u16{1});
  });
  const Runs r = runs();
  ASSERT_GE(r.size(), 8u);
  EXPECT_EQ(r[1], (std::pair<u16, u32>{mode_ranking, 512}));
  EXPECT_EQ(r[2], (std::pair<u16, u32>{mode_notice, 50}));
  EXPECT_EQ(r[3], (std::pair<u16, u32>{mode_press_start, 728}));
  EXPECT_EQ(r[4], (std::pair<u16, u32>{mode_demo_setup, 1}));
  EXPECT_EQ(r[5].first, mode_demo_play);
  EXPECT_EQ(r[6], (std::pair<u16, u32>{mode_ranking, 512}));
  // The notice again from its set-up: its whole 152 passes.
  EXPECT_EQ(r[7], (std::pair<u16, u32>{mode_notice, 152}));
}

TEST_F(AttractCycle, BeginAttractWithOneCreditUnderTheTwoCreditSettingGoesToTheRanking) {
  start([] {
    wr(options_low, u8{0x01});
    wr(credits, u16{1});
  });
  run_passes(3, [](u32) {});
  EXPECT_EQ(runs(), (Runs{{mode_begin_attract, 1}, {mode_ranking, 2}}));
}

}  // namespace modes_attract_cycle_test
