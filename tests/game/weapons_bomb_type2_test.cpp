// Ship type 2's bomb: the sparks' set-up by their rows, the first flash by the
// set-up frame's parity, the frame index stepped before it is used, the late
// period's strict test, and the sparks' turns with their random draws.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bomb_rom.h"
#include "support/on_fiber.h"

namespace weapons_bomb_type2_test {

using namespace bomb_rom;

constexpr u32 slot = laser_and_bomb_slot;
constexpr u32 bomb = bomb_pool.address;
constexpr u32 place = 0x30003000;

u32 spark(u32 k) { return bomb_pool.at(k); }

class BombType2 : public testing::Test {
 protected:
  void SetUp() override { start_with(Type2Block{}); }
  void start_with(const Type2Block& b) {
    rom.put_type2(b);
    start(rom);
    start_plain_bomb(0x8000, 8, place);
  }
  // One frame with frame_count n from random_state 0; gives its random draws.
  static u32 frame(u16 n) {
    u32 draws = 0;
    on_fiber::run([n, &draws] {
      wr(frame_count, n);
      wr(random_state, u16{0});
      bomb_type2_update<version_us>(slot);
      draws = rd(low_byte(random_state));
    });
    return draws;
  }
  // Frames from frame_count first on until the first flash frame; its number.
  static u32 first_flash(u16 first) {
    for (u32 f = 1; f <= 20; f++) {
      frame(static_cast<u16>(first + f - 1));
      if (rd(draw_code, bomb) != 0) return f;
    }
    return 0;
  }
  Rom rom;
};

// Where one move by heading takes a record from row's start point with the
// template's speed and the row's direction.
u32 moved_once(u32 row) {
  constexpr u32 record = body_pool_a;
  u32 position = 0;
  on_fiber::run([row, &position] {
    ram_write32(record + 6, u32{spark_x(row)} << 16 | spark_y(row));
    ram_write8(record + 26, static_cast<u8>(spark_template[11] >> 8));
    ram_write8(record + 27, spark_direction(row));
    move_record_by_heading(record);
    position = ram_read32(record + 6);
  });
  return position;
}

// Spark k takes the template, row 16 - k of the start points and directions,
// and a reversal countdown of 1 + 3 (k - 1).
TEST_F(BombType2, SparksSetUpByRow) {
  Type2Block b;
  b.countdown = 5;
  start_with(b);
  frame(1);
  EXPECT_EQ(rd(bomb_flags), 0x8100);
  EXPECT_EQ(rd(draw_position, bomb), b.position);
  for (u32 k = 1; k <= 16; k++) {
    SCOPED_TRACE(k);
    const u32 s = spark(k);
    const u32 row = 16 - k;
    EXPECT_EQ(ram_read16(s), spark_template[0]);
    EXPECT_EQ(rd(draw_attribute, s), spark_template[1]);
    EXPECT_EQ(rd(draw_code, s), 0);  // not a flash frame
    EXPECT_EQ(rd(draw_size, s), spark_template[3]);
    EXPECT_EQ(ram_read16(s + 12), spark_template[4]);
    EXPECT_EQ(ram_read16(s + 14), spark_template[5]);
    EXPECT_EQ(ram_read16(s + 16), spark_template[6]);
    EXPECT_EQ(ram_read16(s + 18), spark_template[7]);
    EXPECT_EQ(ram_read16(s + 20), 1 + 3 * (k - 1));
    EXPECT_EQ(ram_read16(s + 22), spark_template[9]);
    EXPECT_EQ(ram_read16(s + 24), spark_template[10]);
    EXPECT_EQ(ram_read8(s + 26), spark_template[11] >> 8);
    EXPECT_EQ(ram_read8(s + 27), spark_direction(row));
    EXPECT_EQ(ram_read16(s + 28), spark_template[12]);
    EXPECT_EQ(ram_read16(s + 30), spark_template[13]);
    // Moved once by its speed and direction from the row's start point.
    EXPECT_EQ(rd(draw_position, s), moved_once(row));
  }
  EXPECT_EQ(ram_read16(spark(17)), 0);
}

// The first flash countdown is 2 when the set-up frame is even, else the block's.
TEST_F(BombType2, FirstFlashByTheSetUpFramesParity) {
  Type2Block b;
  b.countdown = 4;
  start_with(b);
  EXPECT_EQ(first_flash(2), 2u);
  start_with(b);
  EXPECT_EQ(first_flash(1), 4u);
}

// The frame index steps before it is used, and cycles 24, 16, 8, 0; a frame
// of offsets 0 sets +26 for good. Record 0 and the sparks show only on flash
// frames, and the sparks move on every frame.
TEST_F(BombType2, FramesOnFlashFramesAndSparksEveryFrame) {
  for (u16 first : {u16{24}, u16{0}}) {
    SCOPED_TRACE(first);
    Type2Block b;
    b.frame_index = first;
    b.countdown = 1;
    b.period = 2;
    start_with(b);
    std::vector<u16> shown;
    u32 last = rd(draw_position, spark(5));
    for (u16 f = 1; f <= 10; f++) {
      frame(f);
      const bool flash = f % 2 == 1;
      EXPECT_EQ(rd(draw_code, bomb) != 0, flash) << f;
      EXPECT_EQ(rd(draw_code, spark(5)) != 0, flash) << f;
      EXPECT_NE(rd(draw_position, spark(5)), last) << f;
      last = rd(draw_position, spark(5));
      if (flash) {
        const u16 i = ram_read16(bomb + 18);
        shown.push_back(i);
        EXPECT_EQ(rd(draw_code, bomb), frame_code(i));
        EXPECT_EQ(rd(draw_size, bomb), frame_size(i));
        EXPECT_EQ(rd(draw_offsets, bomb), frame_offsets(i));
      }
      EXPECT_EQ(ram_read16(bomb + 26), shown.size() >= (first == 24 ? 2u : 3u) ? 1 : 0) << f;
    }
    const std::vector<u16> from24 = {16, 8, 0, 24, 16};
    const std::vector<u16> from0 = {24, 16, 8, 0, 24};
    EXPECT_EQ(shown, first == 24 ? from24 : from0);
  }
}

// The late period 3 comes from the first flash frame with fewer than 40 frames
// left; exactly 40 is not yet.
TEST_F(BombType2, LatePeriodIsStrict) {
  for (u16 frames : {u16{41}, u16{40}}) {
    SCOPED_TRACE(frames);
    Type2Block b;
    b.frames = frames;
    b.countdown = 1;
    b.period = 5;
    start_with(b);
    frame(1);  // a flash frame with frames - 1 left
    EXPECT_EQ(ram_read8(bomb + 25), frames == 41 ? 5 : 3);
  }
}

// The turn countdown (2 in the template) runs on flash frames; at a turn each
// spark draws twice (its next countdown, its speed), and once more when its
// reversal countdown (1 for spark 1) runs out. The direction steps and is
// kept to the eight; the code follows it.
TEST_F(BombType2, TurnsAndTheirRandomDraws) {
  Type2Block b;
  b.countdown = 1;
  b.period = 1;
  start_with(b);
  EXPECT_EQ(frame(1), 0u);   // first flash: the countdown 2 goes to 1
  EXPECT_EQ(frame(2), 33u);  // second: every spark turns, spark 1 also reverses
  // Spark 1 took draws 1 to 3, spark 2 draws 4 and 5.
  const u32 s1 = spark(1);
  EXPECT_EQ(ram_read16(s1 + 18), random_byte(1) == 0 ? 3 : (random_byte(1) & 0x80) != 0 ? 2 : 4);
  EXPECT_EQ(ram_read8(s1 + 26), static_cast<u8>((spark_template[11] >> 8) + random_byte(2)));
  const u8 d1 = static_cast<u8>((spark_direction(15) + spark_template[9]) & 0x38);
  EXPECT_EQ(ram_read8(s1 + 27), d1);
  EXPECT_EQ(ram_read16(s1 + 28), 0x4823 + d1 + d1 / 8);
  EXPECT_EQ(rd(draw_code, s1), 0x4823 + d1 + d1 / 8);
  EXPECT_EQ(ram_read16(s1 + 20), 8);
  EXPECT_EQ(ram_read16(s1 + 22), static_cast<u16>((random_byte(3) & 0x80) != 0 ? -spark_template[9] : spark_template[9]));
  const u32 s2 = spark(2);
  EXPECT_EQ(ram_read16(s2 + 18), random_byte(4) == 0 ? 3 : (random_byte(4) & 0x80) != 0 ? 2 : 4);
  EXPECT_EQ(ram_read8(s2 + 26), static_cast<u8>((spark_template[11] >> 8) + random_byte(5)));
  EXPECT_EQ(ram_read16(s2 + 20), 3);
  EXPECT_EQ(ram_read16(s2 + 22), spark_template[9]);
  // Spark 5's first draw (the 10th) is 0: its countdown stays 3.
  ASSERT_EQ(random_byte(10), 0);
  EXPECT_EQ(ram_read16(spark(5) + 18), 3);
}

}  // namespace weapons_bomb_type2_test
