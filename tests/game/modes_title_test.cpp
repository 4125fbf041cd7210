// The title and press-start screens: the credit prompt frame by frame, the
// glow with the vblank's wave, the timelines of both screens, a game started
// by the start buttons, the brightened colours and the moving press-start line.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"
#include "support/register_log.h"

namespace modes_title_test {

using draw_fixture::Sprite;
using game_rom::text_cell;

constexpr u32 slot60 = 0x100F02;
constexpr u32 glow_tables[2] = {0x050000, 0x050100};
// Where messages 33 and 35 print their one character (text-layer offsets).
constexpr u32 coin_prompt_cell = 0x404000 + 0x0200;
constexpr u32 start_prompt_cell = 0x404000 + 0x0300;

bool has_line_sprite(const std::vector<Sprite>& sprites) {
  for (const Sprite& s : sprites)
    if (s.attribute == 0x0020) return true;
  return false;
}

class TitleScreens : public testing::Test {
 protected:
  void SetUp() override {
    rom.message(33, 0xC000, 0x0200, "C");
    rom.message(35, 0xC000, 0x0300, "S");
    rom.put32(0x0422DE, glow_tables[0]);
    rom.put32(0x0422E2, glow_tables[1]);
    // The press-start line: codes 0x100 + i, every third one missing.
    for (u32 i = 0; i < 27; i++) rom.put16(0x032FD8 + 2 * i, i % 3 == 2 ? 0 : static_cast<u16>(0x100 + i));
    // Its eight y offsets follow the codes; the first is not 0, so a 28th code
    // read from it would draw a sprite.
    for (u32 k = 0; k < 8; k++) rom.put16(0x03300E + 2 * k, static_cast<u16>(0x40 * k + 0x20));
    start();
    on_fiber::run([] {
      wr(game_mode, u16{mode_title});
      start_task(60, 0, 0, 0);
    });
  }
  virtual void start() { draw_fixture::start(rom); }
  // One frame of the screen: the output starts afresh, the routine runs.
  static void frame(ModeRoutine screen) {
    draw_fixture::new_frame();
    on_fiber::run([=] { screen(slot60); });
  }
  GameRom rom;
};

struct PromptCase {
  u16 credits;
  bool discount;
  bool start_prompt;
};

class TitlePrompt : public TitleScreens, public testing::WithParamInterface<PromptCase> {};

TEST_P(TitlePrompt, ShowsTheStartPromptAndItsLineOnlyWhileTheCreditsPayForAStart) {
  const PromptCase c = GetParam();
  for (u32 n = 0; n < 3; n++) {
    on_fiber::run([&] {
      wr(credits, c.credits);
      wr(low_byte(game_options), u8{c.discount ? u8{1} : u8{0}});
      bus_write32(coin_prompt_cell, 0);
      bus_write32(start_prompt_cell, 0);
    });
    frame(&title_screen<version_us>);
    EXPECT_EQ(text_cell(coin_prompt_cell) != 0, !c.start_prompt) << n;
    EXPECT_EQ(text_cell(start_prompt_cell) != 0, c.start_prompt) << n;
    EXPECT_EQ(has_line_sprite(draw_fixture::emitted()), c.start_prompt) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(CreditsAndDiscount, TitlePrompt,
                         testing::Values(PromptCase{0, false, false}, PromptCase{1, false, true},
                                         PromptCase{0, true, false}, PromptCase{1, true, false},
                                         PromptCase{2, true, true}, PromptCase{9, true, true}));

TEST_F(TitleScreens, TheTitleFadesOnItsSixHundredthFrameAndEndsOnItsSevenHundredTwentyEighth) {
  frame(&title_screen<version_us>);
  // The logo's three sprites twice on the set-up frame, once on the others.
  u32 logos = 0;
  for (const Sprite& s : draw_fixture::emitted()) logos += s.code == 0x3937;
  EXPECT_EQ(logos, 2u);
  frame(&title_screen<version_us>);
  logos = 0;
  for (const Sprite& s : draw_fixture::emitted()) logos += s.code == 0x3937;
  EXPECT_EQ(logos, 1u);
  EXPECT_EQ(rd(fade_state), 0x04);  // the glow's fade
  for (u32 n = 3; n <= 728; n++) {
    frame(&title_screen<version_us>);
    if (n == 599) {
      EXPECT_EQ(rd(fade_state), 0x04);
    }
    if (n == 600) {
      EXPECT_EQ(rd(fade_state), 0x1C);  // the fade-out, started over the glow
    }
    if (n == 727) {
      EXPECT_EQ(rd(game_mode), mode_title);
    }
  }
  EXPECT_EQ(rd(fade_source), 0x028AA4u);
  EXPECT_EQ(rd(game_mode), mode_demo_setup);
  EXPECT_EQ(rd(screen_frames, slot60), 0);
}

// The press-start screen's set-up frame stops both players' sounds and starts
// its own on player 2's channel; the frames after it request nothing.
TEST_F(TitleScreens, ThePressStartSetUpFrameSoundsItsOwn) {
  sound_requests::clear();
  frame(&press_start_screen<version_us>);
  EXPECT_EQ(sound_requests::code(0), 0x0098);
  EXPECT_EQ(sound_requests::code(1), 0x548B);
  EXPECT_EQ(sound_requests::code(2), 0);
  EXPECT_EQ(sound_requests::code(3), 0);
  sound_requests::clear();
  frame(&press_start_screen<version_us>);
  for (u32 c = 0; c < 4; c++) EXPECT_EQ(sound_requests::code(c), 0) << c;
}

// The press-start screen's set-up frame files 0x1099 and, a few instructions
// later, 0x548B on the same channel, where the later one stands at the frame's
// end. The frame is heavy (the screen cleared, the backdrop drawn: about two
// frame lengths), so with slowdown a frame's end by the clock may fall between
// the two requests, and that vblank's sound tick then takes 0x1099. The first cut after which the channel
// holds either finds 0x1099 there; the last one finds 0x548B.
TEST_F(TitleScreens, AFrameCutBetweenThePressStartSetUpsTwoRequestsFindsTheFirst) {
  // What channel 1 holds when the vblank comes: 0 nothing of the two yet.
  const auto filed_at = [this](u64 after) {
    SetUp();
    draw_fixture::new_frame();
    sound_requests::clear();
    const std::vector<u16> filed =
        sound_requests::filed_at_cut([] { press_start_screen<version_us>(slot60); }, after);
    for (const u16 code : filed)
      if (code == 0x1099 || code == 0x548B) return code;
    return u16{0};
  };
  SetUp();
  draw_fixture::new_frame();
  const u64 whole = on_fiber::cycles([] { press_start_screen<version_us>(slot60); });
  // The first cut after which the channel holds one of them.
  u64 lo = 0, hi = whole;
  while (lo < hi) {
    const u64 mid = (lo + hi) / 2;
    if (filed_at(mid) != 0) hi = mid;
    else lo = mid + 1;
  }
  EXPECT_EQ(filed_at(lo), 0x1099);
  EXPECT_EQ(filed_at(whole - 1), 0x548B);
}

TEST_F(TitleScreens, TheGlowSetsItselfUpOnceAndAlternatesItsFadesAsEachEnds) {
  on_fiber::run([] {
    wr(fade_state, u16{0});
    wr(title_glow_pending, u16{0});
    title_glow_step<version_us>();
  });
  EXPECT_EQ(rd(title_glow_pending), 0x8000);
  EXPECT_EQ(rd(intro_state), 80);
  EXPECT_EQ(rd(title_wave_phase), 242);
  EXPECT_EQ(rd(title_wave_second), 0);
  EXPECT_EQ(rd(fade_source), glow_tables[0]);
  EXPECT_EQ(rd(title_glow_toggle), 4);
  // While a fade runs nothing new starts; each time one has ended, the other range.
  on_fiber::run([] { title_glow_step<version_us>(); });
  EXPECT_EQ(rd(title_glow_toggle), 4);
  const u32 expected[3] = {glow_tables[1], glow_tables[0], glow_tables[1]};
  for (u32 k = 0; k < 3; k++) {
    on_fiber::run([] {
      wr(intro_state, u16{0});
      wr(fade_state, u16{0});
      title_glow_step<version_us>();
    });
    EXPECT_EQ(rd(fade_source), expected[k]) << k;
    EXPECT_EQ(rd(intro_state), 0) << k;  // the set-up ran once
  }
}

class TitleWave : public TitleScreens {
 protected:
  void start() override { on_fiber::start(rom, true); }
};

// The vblank's wave runs in modes 1 and 4 once the glow's word has bit 15.
TEST_F(TitleWave, TheVblankRunsTheWaveOnlyWithBitFifteenOfTheGlowWord) {
  const struct {
    u16 mode, glow;
    bool runs;
  } cases[] = {{mode_title, 0x8000, true},  {mode_press_start, 0x8000, true}, {mode_title, 0x0080, false},
               {mode_title, 0x7FFF, false}, {mode_ranking, 0x8000, false}};
  for (const auto& c : cases) {
    on_fiber::run([&] {
      wr(game_mode, c.mode);
      wr(title_glow_pending, c.glow);
      wr(title_wave_phase, u16{242});
      wr(frame_count, u16{0});
    });
    on_fiber::frames(1);
    EXPECT_EQ(rd(title_wave_phase), c.runs ? 243 : 242) << c.mode << " " << c.glow;
  }
}

TEST_F(TitleScreens, ThePressStartScreenRejoinsAttractPlayOnFrameSixHundredAndLeavesOnSevenTwentyEight) {
  on_fiber::run([] {
    wr(game_mode, u16{mode_press_start});
    wr(game_mode_flags_2, attract_play);
    wr(credits, u16{3});
    wr(credits_seen, u16{1});
  });
  frame(&press_start_screen<version_us>);
  // Frame 1: attract play off, so the credits are looked at from now on.
  EXPECT_EQ(rd(game_mode_flags_2) & attract_play, 0);
  EXPECT_EQ(rd(screen_frames, slot60), 1);
  EXPECT_EQ(rd(credits_seen), 1);
  frame(&press_start_screen<version_us>);
  EXPECT_EQ(rd(credits_seen), 3);
  for (u32 n = 3; n <= 728; n++) {
    if (n == 601) on_fiber::run([] { wr(credits_seen, u16{0}); });
    frame(&press_start_screen<version_us>);
    if (n == 599) {
      EXPECT_EQ(rd(game_mode_flags_2) & attract_play, 0);
    }
    if (n == 600) {
      EXPECT_EQ(rd(game_mode_flags_2) & attract_play, attract_play);
      EXPECT_EQ(rd(fade_state), 0x1C);
      EXPECT_EQ(rd(fade_source), 0x028AA4u);
    }
  }
  EXPECT_EQ(rd(credits_seen), 0);  // left for the watcher from frame 600 on
  EXPECT_EQ(rd(game_mode), mode_demo_setup);
  EXPECT_EQ(rd(screen_frames, slot60), 0);
}

struct StartCase {
  u8 buttons;
  bool discount;
  u16 flags;
  u16 ship_task;
  u16 credits_after;
};

// The start waits inside for the vblank: the game's own vblank runs.
class PressStart : public TitleScreens, public testing::WithParamInterface<StartCase> {
 protected:
  void start() override {
    board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
    on_fiber::start(rom, true);
  }
};

// A start held on the set-up frame is taken in that frame.
TEST_P(PressStart, AStartButtonStartsTheGameOfItsPlayer) {
  const StartCase c = GetParam();
  RegisterLog log;
  on_fiber::run([&] {
    wr(game_mode, u16{mode_press_start});
    wr(credits, u16{5});
    wr(low_byte(game_options), u8{c.discount ? u8{1} : u8{0}});
    wr(control_port_copy, u16{0x0F00});
    wr(as<u16>(big_hit_flags), u16{3});
    wr(as<u32>(p1_ship_type), u32{0x00020001});
    wr(select_setup, slot60, u16{0x0100});
    wr(switch_edges, c.buttons);
    press_start_screen<version_us>(slot60);
  });
  EXPECT_EQ(log.values_at(control_port).at(0), 0xCF00);  // the coin counters' pulse
  EXPECT_EQ(rd(game_mode), mode_ship_select);
  EXPECT_EQ(rd(player_flags), c.flags);
  EXPECT_EQ(rd(credits), c.credits_after);
  EXPECT_EQ(rd(credits_seen), c.credits_after);
  EXPECT_EQ(rd(as<u32>(p1_ship_type)), 0u);
  EXPECT_EQ(rd(select_setup, slot60), 0);
  EXPECT_EQ(rd(as<u16>(big_hit_flags)), 0);
  EXPECT_EQ(rd(as<u32>(p1_bomb_slots)), 0x03000300u);
  EXPECT_EQ(rd(credits_shown), 0);
  const u16 other = c.ship_task == 2 ? 3 : 2;
  EXPECT_EQ(rd(task_status, task_slot_address(c.ship_task)), 0x8000 | c.ship_task);
  EXPECT_EQ(rd(task_param1, task_slot_address(c.ship_task)), c.ship_task - 2u);
  EXPECT_EQ(rd(task_status, task_slot_address(other)), 0);
  for (u16 t : {55, 56, 57, 4}) EXPECT_EQ(rd(task_status, task_slot_address(t)), 0x8000 | t) << t;
  EXPECT_EQ(rd(task_param3, task_slot_address(7)), 0x5D000000u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PressStart,
                         testing::Values(StartCase{0x01, false, 0x00E0, 2, 4}, StartCase{0x08, false, 0x00D0, 3, 4},
                                         StartCase{0x09, false, 0x00D0, 3, 4}, StartCase{0x01, true, 0x00E0, 2, 3},
                                         StartCase{0x08, true, 0x00D0, 3, 3}));

TEST_F(TitleScreens, EachColourComponentIsRaisedBySixUpToThirtyOne) {
  const u16 components[4] = {0, 24, 26, 31};  // 24 + 6 is the 30 that stays
  auto colour = [](u16 r, u16 g, u16 b) { return static_cast<u16>(r << 10 | g << 5 | b); };
  auto up = [](u16 v) { return static_cast<u16>(v + 6 > 31 ? 31 : v + 6); };
  for (u32 i = 0; i < 16; i++) {
    const u16 r = components[i % 4], g = components[(i / 4) % 4], b = components[(i + 2) % 4];
    rom.put16(0x042446 + 2 * i, static_cast<u16>(colour(r, g, b) | (i == 5 ? 0x8000 : 0)));
  }
  on_fiber::start(rom);
  on_fiber::run([] { brighten_title_colours<version_us>(); });
  for (u32 i = 0; i < 16; i++) {
    const u16 r = components[i % 4], g = components[(i / 4) % 4], b = components[(i + 2) % 4];
    EXPECT_EQ(rd(title_colours[i]), colour(up(r), up(g), up(b))) << i;
  }
}

TEST_F(TitleScreens, ThePressStartLineStepsThroughItsEightPlacesEveryFourFrames) {
  on_fiber::run([] { wr(press_start_line_phase, u16{31}); });
  for (u32 n = 0; n < 32; n++) {
    draw_fixture::new_frame();
    on_fiber::run([] { draw_press_start_line<version_us>(); });
    EXPECT_EQ(rd(press_start_line_phase), n);
    std::vector<Sprite> expected;
    for (u32 i = 0; i < 27; i++) {
      if (i % 3 == 2) continue;  // no sprite, but the place moves on
      const u16 y = static_cast<u16>(0x40 * ((n >> 2) & 7) + 0x20 + 0x400 + 0x200 * i);
      expected.push_back(Sprite{0x0020, static_cast<u16>(0x100 + i), 0x1E00 >> 6, static_cast<u16>(y >> 6), 0x0101});
    }
    EXPECT_EQ(draw_fixture::emitted(), expected) << n;
  }
}

TEST_F(TitleScreens, TheBackdropCoversLayerOneTwiceOneRowApart) {
  on_fiber::run([] { draw_title_backdrop<version_us>(); });
  auto cell = [](u32 a) { return u32{bus_read16(a, lane_word)} << 16 | bus_read16(a + 2, lane_word); };
  // The second picture from row 0 covers the first but for the first's last row (row 15).
  EXPECT_EQ(cell(0x20004C), 0x4C00057Au);
  EXPECT_EQ(cell(0x20004C + 14 * 0x80), 0x4C00057Au + 14);
  EXPECT_EQ(cell(0x2000CC + 14 * 0x80), 0x4C00057Au + 14);  // row 15: the first picture's
  EXPECT_EQ(cell(0x200000 + 14 * 0x80), 0x4C00057Au + 19 * 15 + 14);  // column 0, row 14
}

}  // namespace modes_title_test
