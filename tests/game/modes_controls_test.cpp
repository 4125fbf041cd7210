// The players' controls: held and new buttons of each read, live or played
// back from a synthetic demo recording, its holds and its end mark.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_controls_test {

constexpr u32 p1_recording = 0x050000;
constexpr u32 p2_recording = 0x051000;

using Reads = std::vector<std::pair<u8, u8>>;  // the controls bytes after each read

class Controls : public testing::Test {
 protected:
  // Puts the recordings ({hold, buttons} pairs) into the ROM, starts the
  // program and points the demo inputs 2 bytes before them, as mode 5 does.
  void start(const std::vector<u8>& p1 = {}, const std::vector<u8>& p2 = {}, bool attract = true) {
    for (u32 k = 0; k < p1.size(); k++) rom.put8(p1_recording + k, p1[k]);
    for (u32 k = 0; k < p2.size(); k++) rom.put8(p2_recording + k, p2[k]);
    on_fiber::start(rom);
    wr(p1_demo_input, p1_recording - 2);
    wr(p2_demo_input, p2_recording - 2);
    wr(game_mode_flags_2, attract ? attract_play : u8{0});
  }
  // One read of player 1 with the live copy; gives d0 after it.
  static u32 read_p1(u8 live = 0, u32 d0 = 0) {
    wr(low_byte(p1_inputs), live);
    on_fiber::run([&] { read_p1_controls(d0); });
    return d0;
  }
  static std::pair<u8, u8> p1_bytes() { return {rd(high_byte(p1_controls)), rd(low_byte(p1_controls))}; }
  GameRom rom;
};

struct SequenceCase {
  const char* name;
  std::vector<u8> buttons;  // the live copy at each read, or a recording of holds of 1
  Reads expected;
};

class ControlSequences : public Controls,
                         public testing::WithParamInterface<std::tuple<SequenceCase, bool>> {};

TEST_P(ControlSequences, ShowTheHeldButtonsAtEveryReadAndTheNewOnesAtTheFirst) {
  const auto& [c, attract] = GetParam();
  // The source not read holds the opposite buttons, so that a wrong source shows.
  const auto unread = [](u8 b) { return static_cast<u8>(~b & 0x7F); };
  std::vector<u8> recording;
  for (u8 b : c.buttons) recording.insert(recording.end(), {1, attract ? b : unread(b)});
  start(recording, {}, attract);
  Reads seen;
  for (u8 b : c.buttons) {
    const u32 d0 = read_p1(attract ? unread(b) : b, 0xABCD1200);
    EXPECT_EQ(d0, 0xABCD1200u | b);
    seen.push_back(p1_bytes());
  }
  EXPECT_EQ(seen, c.expected);
}

const SequenceCase sequences[] = {
    {"Held", {0x10, 0x10, 0x10}, {{0x10, 0x10}, {0x10, 0}, {0x10, 0}}},
    {"ReleasedAndPressedAgain", {0x10, 0x00, 0x10}, {{0x10, 0x10}, {0, 0}, {0x10, 0x10}}},
    {"Overlapping", {0x01, 0x03, 0x02, 0x82}, {{0x01, 0x01}, {0x03, 0x02}, {0x02, 0}, {0x82, 0x80}}},
};

INSTANTIATE_TEST_SUITE_P(
    Reads, ControlSequences,
    testing::Combine(testing::ValuesIn(sequences), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<SequenceCase, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Recorded" : "Live");
    });

class DemoHolds : public Controls, public testing::WithParamInterface<std::pair<u8, u32>> {};

TEST_P(DemoHolds, AnEntryPlaysForItsHoldAndThenTheNextOne) {
  const auto [hold, reads] = GetParam();
  start({hold, 0x11, 1, 0x22, 1, 0xFF});
  for (u32 n = 1; n <= reads; n++) {
    ASSERT_EQ(read_p1() & 0xFF, 0x11u) << n;
    ASSERT_EQ(rd(p1_demo_input), p1_recording) << n;
    ASSERT_EQ(rd(p1_demo_hold), static_cast<u8>(hold - n)) << n;
  }
  EXPECT_EQ(read_p1() & 0xFF, 0x22u);
  EXPECT_EQ(rd(p1_demo_input), p1_recording + 2);
  EXPECT_EQ(rd(game_mode_flags_2), attract_play);
}

INSTANTIATE_TEST_SUITE_P(Holds, DemoHolds,
                         testing::Values(std::pair<u8, u32>{1, 1}, std::pair<u8, u32>{0, 256},
                                         std::pair<u8, u32>{255, 255}));

TEST_F(Controls, TheEndMarkSetsBothMarksAndLeavesTheControlsAndTheCallersValue) {
  start({1, 0x05, 7, 0xFF});
  read_p1(0, 0x100);
  EXPECT_EQ(p1_bytes(), (std::pair<u8, u8>{0x05, 0x05}));
  EXPECT_EQ(read_p1(0, 0x12345678), 0x12345678u);
  EXPECT_EQ(p1_bytes(), (std::pair<u8, u8>{0x05, 0x05}));
  EXPECT_EQ(rd(game_mode_flags_2), attract_play | p1_ship_lost_mark | p2_ship_lost_mark);
  // The read already stepped onto the end entry and took one of its reads.
  EXPECT_EQ(rd(p1_demo_input), p1_recording + 2);
  EXPECT_EQ(rd(p1_demo_hold), 6);
}

TEST_F(Controls, OneRecordingEndsWhileTheOtherStillPlays) {
  start({1, 0xFF}, {5, 0x08});
  read_p1();
  EXPECT_EQ(rd(game_mode_flags_2), attract_play | p1_ship_lost_mark | p2_ship_lost_mark);
  u32 d0 = 0;
  on_fiber::run([&] { read_p2_controls(d0); });
  EXPECT_EQ(d0, 0x08u);
  EXPECT_EQ(rd(p2_controls), 0x0808);
  EXPECT_EQ(rd(p2_demo_input), p2_recording);
  EXPECT_EQ(rd(p2_demo_hold), 4);
}

TEST_F(Controls, OutsideAttractPlayTheDemoStateIsLeftAlone) {
  start({0, 0xFF}, {0, 0xFF}, false);
  wr(p1_demo_hold, u8{0});
  wr(p2_demo_hold, u8{3});
  wr(low_byte(p2_inputs), u8{0x40});
  for (u32 k = 0; k < 3; k++) {
    u32 d0 = 0;
    read_p1(0x20);
    on_fiber::run([&] { read_p2_controls(d0); });
    EXPECT_EQ(d0, 0x40u);
  }
  EXPECT_EQ(rd(p1_controls), 0x2000);
  EXPECT_EQ(rd(p2_controls), 0x4000);
  EXPECT_EQ(rd(p1_demo_input), p1_recording - 2);
  EXPECT_EQ(rd(p2_demo_input), p2_recording - 2);
  EXPECT_EQ(rd(p1_demo_hold), 0);
  EXPECT_EQ(rd(p2_demo_hold), 3);
  EXPECT_EQ(rd(game_mode_flags_2), 0);
}

TEST_F(Controls, EveryReadCopiesTheRealButtonEdgesEvenInAttractPlay) {
  for (bool attract : {false, true}) {
    start({1, 0x01}, {1, 0x02}, attract);
    wr(p1_button_edges, u16{0x3010});
    wr(p2_button_edges, u16{0x0C04});
    u32 d0 = 0;
    on_fiber::run([&] {
      read_p1_controls(d0);
      read_p2_controls(d0);
    });
    EXPECT_EQ(rd(p1_button_edges_copy), 0x3010) << attract;
    EXPECT_EQ(rd(p2_button_edges_copy), 0x0C04) << attract;
  }
}

}  // namespace modes_controls_test
