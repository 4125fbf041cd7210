// The Japanese attract cycle where it differs from the US one: the ranking's
// fade start and next mode, the notice of its own, the endings on the Japanese
// stage change, and the whole cycle without credits under the Japanese main
// loop, which skips the notice.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/game_rom.h"

namespace attract_cycle_test {

using action_program::frames;
using action_program::run;

constexpr u32 slot60 = 0x100F02;

std::vector<u16> layer(u32 k) { return {std::begin(board_memory.vram[k]), std::end(board_memory.vram[k])}; }

struct Seen {
  u32 first_source;
  u32 first_state;
  u32 fade_out_source;
  u16 next_mode;
};

// The ranking's 512 runs in program V with the option set, a frame each.
Seen run_ranking(int version, u16 option_set) {
  GameRom rom(version);
  rom.message(33, 0xC000, 0x0200, "C");
  action_program::start_version(rom, version);
  static Seen seen;
  static u16 option;
  static int v;
  seen = {};
  option = option_set;
  v = version;
  run([] {
    start_task(60, 0, 0, 0);
    wr(game_mode, u16{mode_ranking});
    wr(option_set_index, option);
    const ModeRoutine screen = v == version_us ? &ranking_screen<version_us> : &ranking_screen<version_jp>;
    for (u32 n = 1; n <= 512; n++) {
      screen(slot60);
      if (n == 1) {
        seen.first_source = rd(fade_source);
        seen.first_state = rd(as<u32>(fade_state));
      }
      if (n == 384) seen.fade_out_source = rd(fade_source);
      if (v == version_us) wait_for_vblank<version_us>();
      else wait_for_vblank<version_jp>();
    }
    seen.next_mode = rd(game_mode);
  });
  frames(530);
  return seen;
}

TEST(JapaneseRanking, FadesThroughItsTablesAndGoesToTheNoticeOnlyWithOptionSetFive) {
  struct Case {
    int version;
    u16 option_set;
    u16 next;
  };
  const Case cases[] = {
      {version_jp, 0, mode_attract_caption}, {version_jp, 4, mode_attract_caption}, {version_jp, 5, mode_notice},
      {version_jp, 6, mode_attract_caption}, {version_us, 0, mode_notice},          {version_us, 4, mode_notice},
      {version_us, 5, mode_notice},          {version_us, 6, mode_notice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.option_set);
    const Seen s = run_ranking(c.version, c.option_set);
    EXPECT_EQ(s.next_mode, c.next);
    EXPECT_EQ(s.first_state, 0x00180006u);
    EXPECT_EQ(s.first_source, c.version == version_jp ? 0x028A86u : 0x028AA4u);
    EXPECT_EQ(s.fade_out_source, c.version == version_jp ? 0x028BD6u : 0x028BF4u);
  }
}

class JapaneseScreens : public testing::Test {
 protected:
  void SetUp() override {
    rom.message(33, 0xC000, 0x0200, "C");
    action_program::start_jp(rom);
    run([] { start_task(60, 0, 0, 0); });
  }
  GameRom rom{version_jp};
};

// The notice draws nothing of its own: the layers hold what the clearing and
// the credits leave, the attract flag stays as it was.
TEST_F(JapaneseScreens, TheNoticeFadesWaitsAndHandsOverToTheCaptionAfter320Runs) {
  // What the clearing and the credits alone leave, from a marked text layer.
  auto mark = [] {
    for (u32 k = 0; k < 0x2000; k++) board_memory.vram[2][2 * k + 1] = static_cast<u16>(k);
    for (u32 k = 0; k < 0x1000; k++) board_memory.vram[1][2 * k + 1] = 0x55;
  };
  mark();
  run([] {
    clear_picture_layers();
    show_credits_left();
  });
  const std::vector<u16> text_expected = layer(2);
  const std::vector<u16> layer1_expected = layer(1);
  mark();
  static u32 runs;
  static u32 state_first;
  static u32 source_first;
  static u32 source_192;
  static u32 state_191, state_192;  // after the 191st and the 192nd run
  run([] {
    wr(game_mode, u16{mode_notice});
    wr(game_mode_flags_2, u8{0});
    for (runs = 0; rd(game_mode) == mode_notice && runs < 400; runs++) {
      notice_screen<version_jp>(slot60);
      if (runs == 0) {
        state_first = rd(as<u32>(fade_state));
        source_first = rd(fade_source);
      }
      if (runs == 190) state_191 = rd(as<u32>(fade_state));
      if (runs == 191) {
        source_192 = rd(fade_source);
        state_192 = rd(as<u32>(fade_state));
      }
      wait_for_vblank<version_jp>();
    }
  });
  frames(330);
  EXPECT_EQ(state_first, 0x00180006u);
  EXPECT_EQ(source_first, 0x028BD6u);
  EXPECT_EQ(source_192, 0x028BD6u);
  EXPECT_NE(state_191, 0x001C0006u);
  EXPECT_EQ(state_192, 0x001C0006u);  // the fade-out starts at the 192nd
  EXPECT_NE(rd(fade_state), 0x0018);  // the fade-out's state
  EXPECT_EQ(runs, 320u);
  EXPECT_EQ(rd(game_mode), mode_attract_caption);
  EXPECT_EQ(rd(screen_frames, slot60), 0);
  EXPECT_EQ(rd(game_mode_flags_2), 0);
  EXPECT_EQ(layer(2), text_expected);
  EXPECT_EQ(layer(1), layer1_expected);
}

// The endings on the Japanese stage change: their lengths, the fade-in
// through the Japanese table, and the modes that follow.
TEST_F(JapaneseScreens, TheEndingsRunTheirLengthsAndGoOnToTheCaption) {
  static u32 ending_runs;
  static u32 roll_runs;
  static u32 source;
  run([] {
    wr(game_mode, u16{mode_ending});
    for (ending_runs = 0; rd(game_mode) == mode_ending && ending_runs < 2000; ending_runs++) {
      ending_sequence<version_jp>(slot60);
      if (ending_runs == 0) source = rd(fade_source);
      wait_for_vblank<version_jp>();
    }
    for (roll_runs = 0; rd(game_mode) == mode_ending_roll && roll_runs < 4000; roll_runs++) {
      ending_roll<version_jp>(slot60);
      wait_for_vblank<version_jp>();
    }
  });
  frames(1620 + 3360 + 40);
  EXPECT_EQ(source, 0x03E1F2u);
  EXPECT_EQ(ending_runs, 1620u);
  EXPECT_EQ(roll_runs, 3360u);
  EXPECT_EQ(rd(game_mode), mode_attract_caption);
}

void main_loop_body() { main_loop<version_jp>(); }

// The whole cycle from mode 0 without credits under the Japanese main loop:
// the modes in the order of the passes that held them.
TEST(JapaneseAttractCycle, RunsRankingCaptionAnimationIntroTitleAndDemonstrationWithoutTheNotice) {
  GameRom rom(version_jp);
  game_rom::put_aim_tables(rom);
  rom.install_game();
  game_rom::start_jp_body(&main_loop_body);
  m68k_run_frame();
  std::vector<std::pair<u16, u32>> runs = {{mode_begin_attract, 1}};
  u16 count = rd(frame_count);
  u16 mode = rd(game_mode);
  u32 passes = 1;
  // ROM addresses that the screens store, each as first seen.
  u32 figure_script = 0, flicker_frames = 0, backdrop_script = 0, rank_base = 0;
  while (passes < 5200) {
    m68k_run_frame();
    if (figure_script == 0 && rd(game_mode) == mode_attract_animation)
      figure_script = rd(figure_script_pointer, slot60);
    if (flicker_frames == 0 && (rd(intro_setup_done) & 0x8000) != 0)
      flicker_frames = rd(flicker_frame_pointer, intro_flicker_sprites.at(0));
    if (backdrop_script == 0 && rd(game_mode) == mode_intro && rd(intro_state) == 4)
      backdrop_script = rd(intro_backdrop_script);
    if (rank_base == 0 && rd(game_mode) == mode_demo_play) rank_base = rd(rank_base_table);
    if (rd(frame_count) != count) {
      passes++;
      if (runs.back().first == mode) runs.back().second++;
      else runs.push_back({mode, 1});
    }
    count = rd(frame_count);
    mode = rd(game_mode);
  }
  const std::vector<std::pair<u16, u32>> screens = {
      {mode_begin_attract, 1},     {mode_ranking, 512}, {mode_attract_caption, 154}, {mode_attract_animation, 336},
      {mode_intro, 477},           {mode_title, 728},   {mode_demo_setup, 1},
  };
  ASSERT_GE(runs.size(), screens.size() + 2);
  for (u32 s = 0; s < screens.size(); s++) EXPECT_EQ(runs[s], screens[s]) << s;
  EXPECT_EQ(runs[screens.size()].first, mode_demo_play);
  EXPECT_EQ(runs[screens.size() + 1].first, mode_ranking);
  EXPECT_EQ(figure_script, 0x03D574u + 1);  // set up, then one frame's step
  EXPECT_EQ(flicker_frames, 0x000421FAu);
  EXPECT_EQ(backdrop_script, 0x00041616u);
  EXPECT_EQ(rank_base, 0x00033E7Au);
}

}  // namespace attract_cycle_test
