// The sound test's steps, frame by frame with scripted button words, in the
// order of the screen's frame loop: the automatic run, then player 1's manual
// step while the run is off, then the screen's handling of the command.
#include <gtest/gtest.h>

#include <vector>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_sound_test_test {

using game_rom::text_cell;

constexpr u32 record = 0x1013D2;
constexpr u32 durations = 0x038050;

// Button words: high byte held, low byte new presses.
constexpr u16 new_left = 0x0404, new_right = 0x0808, new_shot = 0x1010, new_bomb = 0x2020;
constexpr u16 held_up = 0x0100, new_up = 0x0101, held_down = 0x0200, held_right = 0x0800, held_shot = 0x1000;

struct Frame {
  u16 command;  // the command the screen saw this frame (it then clears it)
  u16 number;
};

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 k = 0; k < 100; k++) rom.put16(durations + 2 * k, static_cast<u16>(k + 2));
    const char caption[] = "AUTO";
    for (u32 k = 0; k < 4; k++) rom.put8(0x03813A + k, static_cast<u8>(caption[k]));
    on_fiber::start(rom);
  }
  // One frame of the screen's loop with the players' button words.
  static Frame frame(u16 p1, u16 p2 = 0) {
    Frame f{};
    on_fiber::run([&] {
      wr(p1_button_edges, p1);
      wr(p2_button_edges, p2);
      sound_test_auto_play<version_us>(record);
      if ((ram_read16(record + 10) & 0x8000) == 0) sound_test_step(record);
      f.command = ram_read16(record);
      ram_write16(record, 0);
    });
    f.number = ram_read16(record + 2);
    return f;
  }
  static void set_number(u16 n) {
    on_fiber::run([n] { ram_write16(record + 2, n); });
  }
  static bool run_on() { return (ram_read16(record + 10) & 0x8000) != 0; }
  GameRom rom;
};

TEST_F(SoundTest, ShotWinsOverBombAndPlaysTheNumber) {
  set_number(0x21);
  EXPECT_EQ(frame(new_shot | new_bomb).command, 0x21);
  frame(0);
  frame(0);
  EXPECT_EQ(frame(new_bomb).command, 0xFFFF);
  EXPECT_EQ(ram_read16(record + 2), 0x21);
}

// A change of the buttons marks bit 7 of byte +8 and takes it in the same
// step (the hold-off starts); the byte's other bits stay as they were.
TEST_F(SoundTest, TheChangeMarkIsTakenInItsOwnStep) {
  for (u8 other : {u8{0x00}, u8{0x02}}) {
    on_fiber::run([=] { ram_write8(record + 8, other); });
    frame(new_up);
    EXPECT_EQ(ram_read8(record + 8), other);
    EXPECT_EQ(ram_read16(record + 6), 30);
    frame(0);
  }
}

struct MoveCase {
  u16 number;
  u16 buttons;
  u16 after;
};

TEST_F(SoundTest, TheNumberMovesBy8OnAPressAndBy1WhileHeldWithinItsRange) {
  const MoveCase cases[] = {
      {5, new_left, 0},      {20, new_left, 12},    {108, new_right, 112}, {112, new_right, 112},
      {104, new_right, 112}, {112, new_up, 0},      {111, held_up, 112},   {0, held_down, 112},
      {7, held_down, 6},     {1, held_down, 0},     {9, 0x0400, 9},
  };
  for (const MoveCase& c : cases) {
    on_fiber::run([] {
      for (u32 k = 0; k < 14; k++) ram_write8(record + k, 0);
    });
    set_number(c.number);
    EXPECT_EQ(frame(c.buttons).number, c.after) << c.number << " " << std::hex << c.buttons;
  }
}

TEST_F(SoundTest, AHeldDirectionWaits30FramesThenStepsEveryFrameUntilReleased) {
  set_number(10);
  std::vector<u16> seen;
  seen.push_back(frame(new_up).number);
  for (u32 k = 0; k < 33; k++) seen.push_back(frame(held_up).number);
  // The press steps at once; 30 frames of hold-off; then a step every frame.
  EXPECT_EQ(seen[0], 11);
  for (u32 k = 1; k <= 30; k++) EXPECT_EQ(seen[k], 11) << k;
  EXPECT_EQ(seen[31], 12);
  EXPECT_EQ(seen[32], 13);
  EXPECT_EQ(seen[33], 14);
  // A release ends it; a new hold starts the hold-off again.
  EXPECT_EQ(frame(0).number, 14);
  EXPECT_EQ(frame(0).number, 14);
  EXPECT_EQ(frame(held_up).number, 15);
  EXPECT_EQ(frame(held_up).number, 15);
  // Left and right act only on the frame of the press.
  frame(0);
  frame(0);
  EXPECT_EQ(frame(new_right).number, 23);
  for (u32 k = 0; k < 40; k++) frame(held_right);
  EXPECT_EQ(ram_read16(record + 2), 23);
}

TEST_F(SoundTest, TheCombinationStartsTheRunAtNumber15WithoutAStop) {
  set_number(40);
  const Frame f = frame(new_bomb, held_right | new_bomb);
  EXPECT_TRUE(run_on());
  EXPECT_EQ(ram_read8(record + 10), 0x80);  // bit 7 alone marks the run
  EXPECT_EQ(f.command, 15);  // played at once; no stop from player 1's bomb
  EXPECT_EQ(f.number, 15);
  EXPECT_EQ(ram_read16(record + 12), 2);  // the durations' entry 0
  EXPECT_EQ(text_cell(0x404554), 0x00000021u);  // the run's caption, attribute 0
  // Number 15 holds for its time + 1 frames, then 16 plays for entry 1's.
  std::vector<Frame> run;
  for (u32 k = 0; k < 8; k++) run.push_back(frame(0));
  for (u32 k = 0; k < 2; k++) EXPECT_EQ(run[k].command, 0) << k;
  EXPECT_EQ(run[2].command, 16);
  EXPECT_EQ(run[2].number, 16);
  EXPECT_EQ(ram_read16(record + 12), 3);
  EXPECT_EQ(run[6].command, 17);
  // Player 1's controls are not read while it runs.
  frame(new_bomb);
  EXPECT_EQ(frame(new_left).number, 17);
}

TEST_F(SoundTest, PlayerTwosShotCancelsTheRunAndClearsTheScreen) {
  frame(new_bomb, held_right | new_bomb);
  frame(0);
  on_fiber::run([] { bus_write32(0x404800, 0x12345678); });
  const Frame f = frame(0, held_shot);
  EXPECT_FALSE(run_on());
  EXPECT_EQ(f.command, 0);
  EXPECT_EQ(f.number, 0);
  EXPECT_EQ(ram_read16(record + 12), 0);
  EXPECT_EQ(text_cell(0x404800), 0u);
  // Manual again.
  EXPECT_EQ(frame(new_right).number, 8);
}

TEST_F(SoundTest, TheRunEndsByItselfAfter112) {
  frame(new_bomb, held_right | new_bomb);
  on_fiber::run([] {
    ram_write8(record + 11, 111);
    ram_write16(record + 12, 0);
  });
  const Frame last = frame(0);
  EXPECT_EQ(last.command, 112);
  EXPECT_EQ(ram_read16(record + 12), 99);  // entry 112 - 15
  for (u32 k = 0; k < 99; k++) ASSERT_EQ(frame(0).command, 0) << k;
  const Frame end = frame(0);
  EXPECT_FALSE(run_on());
  EXPECT_EQ(end.command, 0);
  EXPECT_EQ(end.number, 0);
}

TEST_F(SoundTest, TheStatusShowsEachChipsPlayingVoicesAsDigits) {
  board_memory.adpcm[0].voices[0].playing = 1;
  board_memory.adpcm[0].voices[3].playing = 1;
  board_memory.adpcm[1].voices[1].playing = 1;
  u32 address = 0;
  on_fiber::run([&] {
    wr(frame_count, u16{0x2B7C});
    address = sound_test_show_status<version_us>();
  });
  EXPECT_EQ(address, record);
  auto word_at = [](u32 cell) {
    u32 w = 0;
    for (u32 d = 0; d < 4; d++) {
      const u16 tile = static_cast<u16>(text_cell(cell + 0x100 * d));
      EXPECT_EQ(text_cell(cell + 0x100 * d) >> 16, 0x4000u);
      w = w << 4 | (tile >= 0x21 ? tile - 0x17 : tile - 0x10);
    }
    return w;
  };
  EXPECT_EQ(word_at(0x404B10), 0x1001u);  // voice 4 first
  EXPECT_EQ(word_at(0x404B08), 0x0010u);
  EXPECT_EQ(word_at(0x404B18), 0x2B7Cu);
}

// Each fixed caption is its own text, printed at its own place (attribute 0).
TEST_F(SoundTest, EachCaptionPrintsItsTextAtItsPlace) {
  const struct {
    u32 text, place;
  } captions[] = {{0x038114, 0x404510}, {0x03811C, 0x404508}, {0x038132, 0x404518}, {0x038150, 0x404090},
                  {0x038170, 0x404540}, {0x038186, 0x40453C}, {0x03819A, 0x404538}, {0x038124, 0x404970}};
  for (u32 k = 0; k < std::size(captions); k++) {
    rom.put8(captions[k].text, static_cast<u8>('A' + k));
    rom.put8(captions[k].text + 1, static_cast<u8>('Q' + k));
    rom.put8(captions[k].text + 2, 0);
  }
  on_fiber::start(rom);
  on_fiber::run([] {
    wr(sound_number, record, u16{0x005A});
    sound_test_show_status<version_us>();
    sound_test_show_labels<version_us>(record);
  });
  for (u32 k = 0; k < std::size(captions); k++) {
    EXPECT_EQ(text_cell(captions[k].place), 0x21u + k) << k;
    EXPECT_EQ(text_cell(captions[k].place + 0x100), 0x31u + k) << k;
  }
  // The labels show the sound number too, as two hex digits (tiles 0x15, 0x21).
  EXPECT_EQ(text_cell(0x404E68) & 0xFFFF, 0x15u);
  EXPECT_EQ(text_cell(0x404E68 + 0x100) & 0xFFFF, 0x21u);
}

}  // namespace modes_sound_test_test
