/*
 * Checks the rules that turn a training request into a progress point, a power level, display
 * texts and the six descriptor bytes stored in a replay. All of it is plain calculation on a
 * request value, with no board or file involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "records/records.h"
#include "records/replay_file.h"

namespace training_request_test {

// The order matters: these names become the place and power bytes of a request, so part_way and
// on_pace are both 4.
enum Place : u8 { start, midboss, boss, true_boss, part_way };
enum Power : u8 { level1, level2, level3, level4, on_pace, max_power };

// Ship 1, no maximum bombs and difficulty 2 are fixed, as the tests using this helper do not
// depend on them.
TrainingRequest request(u8 area, u8 place, u8 power = level1, u8 progress = 50) {
  return TrainingRequest{area, place, 1, power, 0, 2, progress};
}

// Progress is rounded down to a multiple of five but never below 5: 42 becomes 40, while 3 becomes
// 5 and not 0.
TEST(TrainingRequest, ProgressIsHeldInStepsOfFive) {
  EXPECT_EQ(training_held_progress(3), 5u);
  EXPECT_EQ(training_held_progress(97), 95u);
  EXPECT_EQ(training_held_progress(42), 40u);
}

TEST(TrainingRequest, PartWayPoints) {
  EXPECT_EQ(training_part_way_point(request(0, part_way, level1, 50)), 406u);
  EXPECT_EQ(training_part_way_point(request(1, part_way, level1, 60)), 346u);
}

struct PowerCase {
  TrainingRequest request;
  u32 level;
  const char* text;
};

TEST(TrainingRequest, PowerLevelsAndTexts) {
  // Levels count half steps: level3 is 2 * 2 = 4. An on-pace text shows level / 2 + 1, so 7 reads
  // as 4, and from 8 upwards it reads MAX.
  const PowerCase cases[] = {
      {request(0, part_way, on_pace, 50), 0, "ON PACE (1)"},
      {request(1, part_way, on_pace, 60), 7, "ON PACE (4)"},
      {request(1, boss, on_pace), 9, "ON PACE (MAX)"},
      {request(0, midboss, on_pace), 2, "ON PACE (2)"},
      {request(4, start, on_pace), 8, "ON PACE (MAX)"},
      {request(0, start, level3), 4, "3"},
      {request(0, start, max_power), 8, "MAX"},
  };
  for (const PowerCase& c : cases) {
    EXPECT_EQ(training_power_level(c.request), c.level) << c.text;
    EXPECT_STREQ(training_power_text(c.request), c.text);
  }
}

TEST(TrainingRequest, PlaceTexts) {
  const struct {
    TrainingRequest request;
    const char* text;
  } cases[] = {
      {request(0, start), "AREA 1"},
      {request(1, midboss), "AREA 2 MID-BOSS"},
      {request(4, boss), "AREA 5 BOSS"},
      {request(9, true_boss), "AREA 10 TRUE BOSS"},
      {request(2, part_way, level1, 40), "AREA 3 40%"},
      {request(2, part_way, level1, 97), "AREA 3 95%"},
  };
  for (const auto& c : cases) {
    char text[40];
    training_place_text(c.request, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

// 7 has both low bits set, so it gets the name of 3.
TEST(TrainingRequest, DifficultyNamesByTheLowTwoBits) {
  EXPECT_STREQ(training_difficulty_name(0), "NORMAL");
  EXPECT_STREQ(training_difficulty_name(1), "EASY");
  EXPECT_STREQ(training_difficulty_name(2), "HARD");
  EXPECT_STREQ(training_difficulty_name(7), "VERY HARD");
}

TEST(TrainingRequest, DescriptorBothWays) {
  const TrainingRequest requests[] = {
      {9, true_boss, 2, max_power, 1, 3, 0},
      {2, part_way, 0, on_pace, 0, 1, 45},
      {0, start, 1, level2, 0, 0, 0},
  };
  for (const TrainingRequest& r : requests) {
    u8 d[6];
    replay_encode_training_descriptor(r, d);
    const TrainingRequest back = replay_decode_training_descriptor(d);
    EXPECT_EQ(back.area, r.area);
    EXPECT_EQ(back.place, r.place);
    EXPECT_EQ(back.ship, r.ship);
    EXPECT_EQ(back.power, r.power);
    EXPECT_EQ(back.max_bombs, r.max_bombs);
    EXPECT_EQ(back.difficulty, r.difficulty);
    EXPECT_EQ(back.progress, r.progress);
  }
  // Place and progress share the second byte: 100 + 45 = 145.
  u8 part[6];
  replay_encode_training_descriptor(requests[1], part);
  EXPECT_EQ(part[1], 145);
  // Out-of-range bytes decode into range.
  const u8 wild[6] = {13, 7, 5, 9, 2, 6};
  // Wild values wrap and are not clamped: area 13 becomes 13 - 10 = 3, where a clamp would give 9.
  // The bomb byte 2 becomes 1.
  const TrainingRequest w = replay_decode_training_descriptor(wild);
  EXPECT_EQ(w.area, 3);
  EXPECT_EQ(w.place, 3);
  EXPECT_EQ(w.ship, 2);
  EXPECT_EQ(w.power, 3);
  EXPECT_EQ(w.max_bombs, 1);
  EXPECT_EQ(w.difficulty, 2);
}

}  // namespace training_request_test
