// The shared continue countdown frame by frame, the game over that ends it,
// the game-over sequence in its own frame loop with synthetic step tables,
// and the return to the attract cycle.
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

namespace modes_countdown_test {

using draw_fixture::Sprite;
using game_rom::text_cell;

constexpr u32 slot60 = 0x100F02;
constexpr u32 bank0 = 0x500000;
constexpr u32 bank1 = 0x504000;
constexpr u32 channel0 = 0x101412;  // the sound channel record of codes 0x0xxx and 0x4xxx

// The sprites of a bank up to the first entry the frame end hid.
std::vector<Sprite> bank_sprites(u32 bank) {
  std::vector<Sprite> out;
  for (u32 e = bank; e < bank + 0x4000; e += 16) {
    const Sprite s{game_rom::sprite_word(e), game_rom::sprite_word(e + 2), game_rom::sprite_word(e + 4),
                   game_rom::sprite_word(e + 6), game_rom::sprite_word(e + 8)};
    if (s.x == 0x02A0 && s.y == 0x02A0 && s.size == 0x0101) break;
    out.push_back(s);
  }
  return out;
}

u32 count_attribute(const std::vector<Sprite>& sprites, u16 attribute) {
  u32 n = 0;
  for (const Sprite& s : sprites) n += s.attribute == attribute;
  return n;
}

// What each frame of a frame loop showed, taken after its vblank: the bank
// just shown, the fade state, a counter a stand-in task keeps and the first
// cell of the right-hand credit block.
struct Shown {
  std::vector<Sprite> sprites;
  u16 fade;
  u32 counted;
  u32 credit_cell;
};
std::vector<Shown> shown;
u32 counted;
bool armed;  // from the start of the routine under test
void note_frame() {
  if (!armed) return;
  const u32 built = rd(sprite_bank_start) == bank1 ? bank0 : bank1;
  shown.push_back(Shown{bank_sprites(built), rd(fade_state), counted, text_cell(0x400910)});
}

// The whole code on channel 0 while its record is busy, else 0.
u16 requested() { return sound_requests::code(0); }

class Countdown : public testing::Test {
 protected:
  // The sequence: path A's first step ends it; the banner and digit tables 0.
  virtual void put_tables() {
    rom.put16(0x034D4E, 0xFFFF);
    rom.put16(0x034E0C, 0x7FFF);
  }
  void SetUp() override {
    for (u32 k = 0; k < 208; k++) rom.put16(0x004CC4 + 2 * k, static_cast<u16>(0x2000 + k));
    board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
    put_tables();
    on_fiber::start(rom, true);
    shown.clear();
    counted = 0;
    armed = false;
    held[0] = held[1] = 0;
    m68k_set_frame_hook(nullptr);
    on_fiber::run([] {
      wr(game_mode, u16{mode_both_waiting});
      wr(as<u32>(game_mode_flags), u32{0x00000008});
      start_task(60, 0, 0, 0);
      wr(game_over_sound, u16{0x2019});  // a channel of its own, away from the ticks
      wr(player_flags, u16{0x01B0});
    });
  }
  void TearDown() override { m68k_set_frame_hook(nullptr); }
  // One frame of the countdown with the players' buttons held: the sprites it
  // emits from bank 1's start, and the channel it requests on. (The vblank
  // takes the inputs only after frames that end in the game's own wait.)
  static std::vector<Sprite> frame() {
    on_fiber::run([] {
      armed = true;
      wr(low_byte(p1_inputs), held[0]);
      wr(low_byte(p2_inputs), held[1]);
      wr(sprite_bank_start, bank1);
      wr(sprite_write_pointer, bank1);
      for (u32 k = 0; k < 32; k += 2) ram_write16(channel0 + k, 0);
      run_continue_countdown<version_us>(slot60);
    });
    return draw_fixture::emitted();
  }
  static void press_shot(bool p2) {
    held[p2 ? 1 : 0] = 0x10;
    frame();
    held[p2 ? 1 : 0] = 0;
  }
  static inline u8 held[2];
  static u16 digit(const std::vector<Sprite>& sprites) {
    for (const Sprite& s : sprites)
      if (s.attribute == 0x1130) return s.code;
    return 0;
  }
  GameRom rom;
};

TEST_F(Countdown, TheFirstFrameSetsItsWordsAndEachDigitShowsForOneHundredTwentyFrames) {
  on_fiber::run([] {
    wr(select_setup, slot60, u16{0x0100});
    wr(stage_progress, u16{0x1234});
    wr(credits_shown, u16{0});
  });
  std::vector<Sprite> s = frame();
  EXPECT_EQ(rd(select_setup, slot60), 0);
  EXPECT_EQ(rd(progress_at_countdown, slot60), 0x1234);
  EXPECT_EQ(rd(banner_index, slot60), 400);
  EXPECT_EQ(rd(banner_frames, slot60), 2);
  EXPECT_EQ(rd(next_tick, slot60), 120);
  EXPECT_EQ(requested(), 0x4018);
  EXPECT_EQ(rd(credits_shown), 1);
  EXPECT_EQ(text_cell(0x400910), 0xC100029Au);
  ASSERT_EQ(count_attribute(s, 0x1730), 8u);
  EXPECT_EQ(s[0].code, 0x2000 + 200);  // letters from the banner's offset 400
  EXPECT_EQ(digit(s), 0x33A1);
  for (u32 f = 2; f <= 1199; f++) {
    s = frame();
    ASSERT_EQ(digit(s), 0x33A1 - 6 * ((f - 1) / 120)) << f;
    ASSERT_EQ(requested(), f % 120 == 0 ? 0x003A : 0) << f;
    ASSERT_EQ(rd(shared_count, slot60), f);
  }
  EXPECT_EQ(digit(s), 0x336B);
  EXPECT_EQ(rd(task_status, slot60), 0x803C);
  // Frame 1200: its tick is wiped with the requests, and the game is over.
  frame();
  EXPECT_EQ(requested(), 0);
  EXPECT_EQ(rd(task_status, slot60), 0);
}

TEST_F(Countdown, ShotSkipsCountOnlyFromFrameTwoHundredFortyAndTheTicksCatchUpOneAFrame) {
  for (u32 f = 1; f < 100; f++) frame();
  press_shot(false);
  EXPECT_EQ(rd(shared_count, slot60), 100);
  // The frame that brings the count to 239 ignores the shot; the next, which
  // brings it to 240, is the first that skips.
  while (rd(shared_count, slot60) < 238) frame();
  press_shot(true);
  EXPECT_EQ(rd(shared_count, slot60), 239);
  press_shot(false);
  EXPECT_EQ(rd(shared_count, slot60), 360);
  EXPECT_EQ(requested(), 0x003A);  // the tick of 240
  EXPECT_EQ(rd(next_tick, slot60), 360);
  EXPECT_EQ(digit(frame()), 0x33A1 - 6 * 3);
  EXPECT_EQ(requested(), 0x003A);  // the tick of 360, a frame late
  EXPECT_EQ(rd(shared_count, slot60), 361);
  frame();
  EXPECT_EQ(requested(), 0);
  EXPECT_EQ(rd(next_tick, slot60), 480);
  // And on the frames after it: 363 and the skip.
  press_shot(true);
  EXPECT_EQ(rd(shared_count, slot60), 483);
}

TEST_F(Countdown, ASkipAcrossTwelveHundredEndsTheCountdownOnThatFrame) {
  on_fiber::run([] {
    wr(shared_count, slot60, u16{1150});
    wr(next_tick, slot60, u16{1200});
    for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, 0xC0000011);
  });
  frame();
  EXPECT_EQ(rd(task_status, slot60), 0x803C);
  press_shot(false);
  EXPECT_EQ(rd(task_status, slot60), 0);
  EXPECT_EQ(requested(), 0);
  // The countdown's text went with it (the sequence's end then clears the screen).
  EXPECT_EQ(text_cell(0x400868), 0u);
}

TEST_F(Countdown, ACoinRestartsTheCountAtItsFirstDigitWithoutTheFirstFrameWork) {
  for (u32 f = 1; f <= 500; f++) frame();
  on_fiber::run([] {
    wr(credits, u16{2});
    wr(credits_seen, u16{1});
    wr(banner_index, slot60, u16{16});
  });
  std::vector<Sprite> s = frame();
  EXPECT_EQ(digit(s), 0x33A1);
  EXPECT_EQ(rd(shared_count, slot60), 1);
  EXPECT_EQ(rd(next_tick, slot60), 120);
  EXPECT_EQ(rd(credits_seen), 2);
  frame();
  EXPECT_EQ(requested(), 0);  // no 0x4018 again
  EXPECT_NE(rd(banner_index, slot60), 400);
  EXPECT_EQ(rd(shared_count, slot60), 2);
}

TEST_F(Countdown, WithContinuingOffTheGameIsOverAtOnceWithoutBannerDigitOrTick) {
  m68k_set_frame_hook(&note_frame);
  on_fiber::run([] {
    wr(game_mode_flags_2, u8{0x02});
    wr(p1_ship_lost, u16{1});
    wr(p2_ship_lost, u16{0});
    wr(name_entry_screen_drawn, u16{1});
    wr(credits_shown, u16{1});
    start_task(5, 0, 0, 0);
  });
  const std::vector<Sprite> s = frame();
  EXPECT_EQ(rd(task_status, slot60), 0);
  EXPECT_EQ(rd(player_flags) & 0x0006, 0x0002);
  EXPECT_EQ(rd(name_entry_screen_drawn), 0);
  EXPECT_EQ(rd(credits_shown), 0);
  EXPECT_EQ(rd(task_status, task_slot_address(5)), 0);  // the play objects cleared
  EXPECT_EQ(rd(shared_count, slot60), 0);
  EXPECT_EQ(requested(), 0);
  ASSERT_EQ(shown.size(), 3u);  // two frames of the sequence, then its closing frame
  for (u32 f = 0; f < 2; f++) {
    EXPECT_EQ(count_attribute(shown[f].sprites, 0x1730), 0u);
    EXPECT_EQ(count_attribute(shown[f].sprites, 0x1130), 0u);
    EXPECT_EQ(count_attribute(shown[f].sprites, 0x1230), 2u);  // only the two moving sprites
  }
}

struct OverCase {
  u16 p1_lost, p2_lost;
  bool stage_change;
  u16 flags;
};

class CountdownOver : public Countdown, public testing::WithParamInterface<OverCase> {};

TEST_P(CountdownOver, TheGameOverMarksTheResultsOfThePlayersWhoLostAShip) {
  const OverCase c = GetParam();
  on_fiber::run([&] {
    wr(shared_count, slot60, u16{1199});
    wr(next_tick, slot60, u16{1320});
    wr(p1_ship_lost, c.p1_lost);
    wr(p2_ship_lost, c.p2_lost);
    wr(game_mode_flags, u8{c.stage_change ? u8{0x04} : u8{0x00}});
    ram_write16(0x1018A4, 0x0101);
    start_task(5, 0, 0, 0);
    ram_write16(0x10225A, 0x1234);
    wr(p1_score, u32{0x500});
    wr(p1_best_score, u32{0x400});
    wr(p2_score, u32{0x300});
    wr(p2_best_score, u32{0x400});
  });
  frame();
  EXPECT_EQ(rd(task_status, slot60), 0);
  EXPECT_EQ(rd(player_flags), c.flags);
  EXPECT_EQ(ram_read16(0x1018A4), 0);
  // Player 1's result noted in the ship record, player 2's below the best not.
  EXPECT_EQ(rd(result_loop_mark, p1_ship), 1);
  EXPECT_EQ(rd(result_loop_mark, p2_ship), 0);
  // The sequence's end clears the stage change bit, which is tested after it:
  // the play tasks and the play RAM are cleared also when a stage change ran.
  EXPECT_EQ(rd(game_mode_flags) & 0x04, 0);
  EXPECT_EQ(rd(task_status, task_slot_address(5)), 0);
  EXPECT_EQ(ram_read16(0x10225A), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountdownOver,
                         testing::Values(OverCase{1, 0, false, 0x01B2}, OverCase{0, 1, false, 0x01B4},
                                         OverCase{1, 1, true, 0x01B6}, OverCase{0, 0, true, 0x01B0}));

class GameOverSequence : public Countdown {
 protected:
  void put_tables() override {
    // Path A: 2 frames, then 5, then 193 with the fade-out at its start, then the end.
    const u16 a[3] = {4, 0x00C0, 0xFFFF};
    for (u32 k = 0; k < 3; k++) rom.put16(0x034D4E + 2 * k, a[k]);
    for (u32 k = 0; k < 3; k++) rom.put16(0x034E0C + 2 * k, 0x0050);
    for (u32 k = 0; k < 4; k++) {
      rom.put16(0x034EC6 + 4 * k, static_cast<u16>(0x1000 + 0x100 * k));
      rom.put16(0x034EC8 + 4 * k, static_cast<u16>(0x2000 + 0x40 * k));
      rom.put16(0x035042 + 4 * k, static_cast<u16>(0x3000 + 0x100 * k));
      rom.put16(0x035044 + 4 * k, static_cast<u16>(0x1000 + 0x40 * k));
    }
    // The banner shows for the first two steps, the digit for the first only
    // (any non-zero word stops them: these have their high byte alone).
    rom.put16(0x034B08 + 4, 0x0100);
    rom.put16(0x034B08 + 6, 0);
    rom.put16(0x034B4C + 2, 0x0100);
  }
  void SetUp() override {
    Countdown::SetUp();
    m68k_set_frame_hook(&note_frame);
  }
  static void run_sequence(u16 stage_now, u8 flags, u8 flags_2) {
    on_fiber::run([=] {
      armed = true;
      wr(sprite_bank_start, bank1);
      wr(sprite_write_pointer, bank1);
      wr(stage, stage_now);
      wr(game_mode_flags, flags);
      wr(game_mode_flags_2, flags_2);
      wr(score_display_enabled, u16{1});
      run_game_over_sequence<version_us>();
    });
  }
  static Sprite path(u32 k, bool b) {
    const u16 x = static_cast<u16>((b ? 0x3000 : 0x1000) + 0x100 * k - 0x400);
    const u16 y = static_cast<u16>((b ? 0x1000 : 0x2000) + 0x40 * k - 0xA00);
    return Sprite{0x1230, b ? u16{0x3325} : u16{0x331B}, static_cast<u16>(x >> 6), static_cast<u16>(y >> 6), 0x0205};
  }
};

TEST_F(GameOverSequence, ItsPathsStepByTheirDurationsAndANegativeOneEndsIt) {
  on_fiber::run([] {
    for (u32 a = palette_image.address; a < palette_image.address + palette_image.bytes; a += 2) ram_write16(a, 0x5555);
  });
  run_sequence(0, 0, 0);
  // The image's rows from 0x300 on are cleared to its end.
  EXPECT_EQ(ram_read16(palette_image.address + 0x300), 0);
  EXPECT_EQ(ram_read16(palette_image.address + palette_image.bytes - 2), 0);
  // 200 frames of the paths, then the closing frame.
  ASSERT_EQ(shown.size(), 201u);
  EXPECT_TRUE(shown[200].sprites.empty());
  for (u32 f = 1; f <= 200; f++) {
    const u32 a = f <= 2 ? 0 : f <= 7 ? 1 : 2;
    const u32 b = f <= 33 ? 0 : f <= 114 ? 1 : f <= 195 ? 2 : 3;
    const std::vector<Sprite>& s = shown[f - 1].sprites;
    ASSERT_GE(s.size(), 2u) << f;
    EXPECT_EQ(s[s.size() - 2], path(a, false)) << f;
    EXPECT_EQ(s[s.size() - 1], path(b, true)) << f;
  }
  // The fade-out starts as path A loads its 0x00C0 step, after frame 7.
  EXPECT_EQ(shown[6].fade, 0);
  EXPECT_EQ(shown[7].fade, 0x1C);
  EXPECT_EQ(rd(fade_source), 0x028AA4u);
  EXPECT_EQ(rd(score_display_enabled), 0);
}

TEST_F(GameOverSequence, TheBannerAndDigitShowWhileTheirTablesSayAndStopForGood) {
  run_sequence(0, 0, 0);
  for (u32 f = 1; f <= 200; f++) {
    const std::vector<Sprite>& s = shown[f - 1].sprites;
    // Banner steps 0 and 1 (frames 1-7), then stopped although step 3 is 0 again.
    EXPECT_EQ(count_attribute(s, 0x1730), f <= 7 ? 8u : 0u) << f;
    EXPECT_EQ(count_attribute(s, 0x1130), f <= 2 ? 1u : 0u) << f;
  }
  EXPECT_EQ(shown[0].sprites[0].code, 0x2000 + 200);  // the banner from offset 400
  // Each group for three frames, 16 bytes of letters back each time.
  const u16 first_letters[7] = {200, 200, 200, 192, 192, 192, 184};
  for (u32 f = 0; f < 7; f++) EXPECT_EQ(shown[f].sprites[0].code, 0x2000 + first_letters[f]) << f;
  const Sprite digit_zero{0x1130, 0x336B, 0x1E00 >> 6, 0x1B00 >> 6, 0x0302};
  EXPECT_EQ(shown[0].sprites[8], digit_zero);
}

TEST_F(GameOverSequence, InStageFourDuringAStageChangeOrWithoutContinuingOnlyThePathsShow) {
  const struct {
    u16 stage;
    u8 flags, flags_2;
  } cases[] = {{4, 0, 0}, {2, 0x04, 0}, {0, 0, 0x02}};
  for (const auto& c : cases) {
    shown.clear();
    run_sequence(c.stage, c.flags, c.flags_2);
    for (const Shown& f : shown) {
      EXPECT_EQ(count_attribute(f.sprites, 0x1730), 0u) << c.stage;
      EXPECT_EQ(count_attribute(f.sprites, 0x1130), 0u) << c.stage;
    }
    EXPECT_EQ(rd(game_mode_flags) & 0x04, 0);
  }
}

// The right-hand credit block shows through the whole sequence and goes at its end.
TEST_F(GameOverSequence, TheCreditBlockIsBlankedAtTheEndNotAtTheStart) {
  on_fiber::run([] {
    for (u32 r = 0; r < 2; r++)
      for (u32 k = 0; k < 13; k++) bus_write32(0x400910 - 4 * r + 0x100 * k, 0xC0000011);
  });
  run_sequence(0, 0, 0);
  ASSERT_EQ(shown.size(), 201u);
  for (u32 f = 0; f < shown.size(); f++) EXPECT_EQ(shown[f].credit_cell, 0xC0000011u) << f;
  for (u32 r = 0; r < 2; r++)
    for (u32 k = 0; k < 13; k++) EXPECT_EQ(text_cell(0x400910 - 4 * r + 0x100 * k), 0u) << r << " " << k;
}

// The sequence holds the frame: a task that counts its runs stands still.
std::vector<u32> runs_seen;
void counting_task(u32) { counted++; }
void sequence_task(u32) { run_game_over_sequence<version_us>(); }
void to_attract_task(u32) { end_game_to_attract<version_us>(); }

TEST_F(GameOverSequence, NothingElseRunsWhileItPlays) {
  static TaskRoutine table[61];
  for (TaskRoutine& r : table) r = [](u32) {};
  table[0] = &counting_task;
  table[60] = &sequence_task;
  on_fiber::run([] {
    armed = true;
    start_task(0, 0, 0, 0);
    wr(running_task, u16{0});
    task_pass(61, table);
    wr(running_task, u16{0});
    task_pass(61, table);
  });
  // Each pass: the counter's run, then the sequence's 201 frames.
  ASSERT_EQ(shown.size(), 402u);
  for (u32 k = 0; k < shown.size(); k++) EXPECT_EQ(shown[k].counted, k < 201 ? 1u : 2u) << k;
}

TEST_F(GameOverSequence, TheEndOfAGameToTheAttractCycleFromTaskSixtyOrFromTaskZero) {
  static TaskRoutine table[61];
  for (TaskRoutine& r : table) r = [](u32) {};
  table[0] = &to_attract_task;
  table[60] = &to_attract_task;
  for (u16 from : {60, 0}) {
    on_fiber::run([&] {
      for (u32 t = 0; t < 61; t++) wr(task_status, task_slot_address(t), u16{0});
      start_task(from, 0, 0, 0);
      start_task(5, 0, 0, 0);
      wr(player_flags, u16{0x01B6});
      wr(objects_frozen, u16{1});
      wr(credits_shown, u16{1});
      ram_write16(0x1018A4, 0x0101);
      wr(as<u32>(game_mode_flags), u32{0x00020008});
      wr(running_task, u16{0});
      task_pass(61, table);
    });
    EXPECT_EQ(rd(player_flags), return_to_attract) << from;
    EXPECT_EQ(rd(as<u32>(game_mode_flags)), 0x00800000u) << from;
    EXPECT_EQ(rd(objects_frozen), 0) << from;
    EXPECT_EQ(rd(credits_shown), 0) << from;
    EXPECT_EQ(ram_read16(0x1018A4), 0) << from;
    EXPECT_EQ(rd(task_status, task_slot_address(5)), 0) << from;
    // Task 60 runs game mode 0 from the next frame: still in use, or started.
    EXPECT_EQ(rd(task_status, slot60), 0x803C) << from;
  }
}

}  // namespace modes_countdown_test
