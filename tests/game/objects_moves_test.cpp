// The ground scroll follow, moves by a record's own speed, and the two random
// tables walked by the shared random state.
#include <gtest/gtest.h>

#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace objects_moves_test {

// Each test plants known values in the ROM image and in one record, the first entry at
// body_pool_a, makes the call on the program fiber, then compares the result with the record or
// the random state. The fixture's start must come after the ROM words are put and before work RAM
// is written. The record's position carries over from call to call within a test unless the test
// sets it again.
constexpr u32 record = body_pool_a;

class Moves : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    // A pair of the sine table for the directions of in-octant step 5.
    rom.put16(0x7448 + 4 * 5, 0x0040);
    rom.put16(0x7448 + 4 * 5 + 2, 0x0020);
    // Each entry holds its own index above a base, so a returned value tells which entry was read:
    // 0xA2 is byte 2, 0xB001 is word 1.
    for (u32 k = 0; k < 64; k++) rom.put8(0x3F52 + k, static_cast<u8>(0xA0 + k));
    for (u32 k = 0; k < 128; k++) rom.put16(0x3FA8 + 2 * k, static_cast<u16>(0xB000 + k));
    on_fiber::start(rom);
    wr(body_x, record, u16{0x2000});
    wr(body_y, record, u16{0x1000});
  }
};

TEST_F(Moves, FollowGroundScrollTakesTheStepsWholePixels) {
  struct Case {
    u16 step, subtracted, x;
  };
  // The low six bits of the step are a fraction and are dropped: 0x007F gives 0x0040, 0x003F gives
  // nothing. A negative step moves x up, 0x2000 - 0xFFC0 wrapping to 0x2040.
  for (const Case c : {Case{0x007F, 0x0040, 0x1FC0}, Case{0x003F, 0x0000, 0x2000}, Case{0xFFC0, 0xFFC0, 0x2040}}) {
    wr(body_x, record, u16{0x2000});
    wr(ground_scroll_step, c.step);
    u16 result = 0;
    on_fiber::run([&result] { result = follow_ground_scroll(record); });
    EXPECT_EQ(result, c.subtracted) << c.step;
    EXPECT_EQ(rd(body_x, record), c.x) << c.step;
  }
}

TEST_F(Moves, MoveBySpeedMovesAlsoWhileObjectsAreFrozen) {
  wr(objects_frozen, u16{1});
  Velocity v[2]{};
  for (u32 k = 0; k < 2; k++) {
    // Only the low six bits of the direction count.
    wr(body_speed, record, u8{8});
    wr(body_direction, record, static_cast<u8>(k == 0 ? 0x05 : 0x45));
    // The upper halves are filled so the checks show that only the low words are replaced, by the
    // speed and the masked direction.
    u32 d0 = 0xFFFF0000u, d1 = 0xFFFF0000u;
    Flags flags{};
    on_fiber::run([&] { v[k] = move_by_speed(record, d0, d1, flags); });
    EXPECT_EQ(d0, 0xFFFF0008u);
    EXPECT_EQ(d1, 0xFFFF0005u);
  }
  EXPECT_EQ(v[0].x, 8 * 0x40 >> 3);
  EXPECT_EQ(v[0].y, 8 * 0x20 >> 3);
  EXPECT_EQ(v[1].x, v[0].x);
  EXPECT_EQ(v[1].y, v[0].y);
  // Both passes add up, since x and y are not reset between them: twice 0x40 and twice 0x20.
  EXPECT_EQ(rd(body_x, record), 0x2000 + 2 * 0x40);
  EXPECT_EQ(rd(body_y, record), 0x1000 + 2 * 0x20);
}

TEST_F(Moves, MoveBySpeedReportsTheCarryOfY) {
  struct Case {
    u8 speed;
    u16 y;
    bool extend_before, extend_after;
    u16 y_after;
  };
  // Direction 16: +y, 8 x speed a frame. Speed 0 leaves the extend flag.
  for (const Case c : {Case{0, 0xFFF0, true, true, 0xFFF0}, Case{2, 0xFFF0, false, true, 0x0000},
                       Case{2, 0xFFEF, true, false, 0xFFFF}, Case{2, 0x1000, true, false, 0x1010}}) {
    wr(body_speed, record, c.speed);
    wr(body_direction, record, u8{16});
    wr(body_y, record, c.y);
    u32 d0 = 0, d1 = 0;
    Flags flags{.x = c.extend_before};
    // A nonzero start value shows that speed 0 really returns a y velocity of 0.
    Velocity v{0x1234, 0x1234};
    on_fiber::run([&] { v = move_by_speed(record, d0, d1, flags); });
    EXPECT_EQ(flags.x, c.extend_after) << int(c.speed);
    EXPECT_EQ(rd(body_y, record), c.y_after) << int(c.speed);
    EXPECT_EQ(v.y, 8 * c.speed) << int(c.speed);
  }
}

TEST_F(Moves, RandomTablesWalkByTheSharedState) {
  struct ByteCase {
    u16 state, state_after;
    u8 value;
    bool wrapped;
  };
  for (const ByteCase c : {ByteCase{0x12FF, 0x1200, 0xA0, true}, ByteCase{0x123F, 0x1240, 0xA0, false},
                           ByteCase{0x0041, 0x0042, 0xA2, false}}) {
    // The state steps before the read, and in its low byte alone: 0x12FF becomes 0x1200 with the
    // carry reported, and index 0 is read. The byte table takes six bits of the new state, so 0x40
    // also reads index 0.
    wr(random_state, c.state);
    RandomByte r{};
    on_fiber::run([&r] { r = random_byte<version_us>(); });
    EXPECT_EQ(rd(random_state), c.state_after);
    EXPECT_EQ(r.value, c.value) << c.state;
    EXPECT_EQ(r.flags.x, c.wrapped) << c.state;
  }
  struct WordCase {
    u16 state, state_after, value;
  };
  // The word table takes seven bits of the stepped state: 0x80 reads word 0 again.
  for (const WordCase c : {WordCase{0x347F, 0x3480, 0xB000}, WordCase{0x3400, 0x3401, 0xB001},
                           WordCase{0x34FF, 0x3400, 0xB000}}) {
    wr(random_state, c.state);
    u16 r = 0;
    on_fiber::run([&r] { r = random_word<version_us>(); });
    EXPECT_EQ(rd(random_state), c.state_after);
    EXPECT_EQ(r, c.value) << c.state;
  }
}

}  // namespace objects_moves_test
