#include <gtest/gtest.h>

#include <cmath>

#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace startup_random_test {

constexpr double pi = 3.14159265358979323846;

u8 table_3c98(u32 i) { return static_cast<u8>(i * 7 + 3); }
u8 table_3daa(u32 i) { return static_cast<u8>(0xF0 - i * 5); }
u8 table_3ebe(u32 i) { return static_cast<u8>(i * 3 + 1); }

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    for (u32 i = 0; i < 256; i++) rom.put8(0x3C98 + i, table_3c98(i));
    for (u32 i = 0; i < 256; i++) rom.put8(0x3DAA + i, table_3daa(i));
    for (u32 i = 0; i < 128; i++) rom.put8(0x3EBE + i, table_3ebe(i));
    game_rom::put_aim_tables(rom);
    on_fiber::start(rom);
  }
};

TEST_F(RandomTest, ByteTablesStepTheStateAndWrap) {
  on_fiber::run([&] {
    wr(random_state, u16{0x00FE});
    struct Case {
      u8 index;
      bool extend;
    };
    for (Case c : {Case{0xFF, false}, Case{0x00, true}, Case{0x01, false}}) {
      RandomByte r = random_byte_3c98();
      EXPECT_EQ(r.value, table_3c98(c.index)) << int(c.index);
      EXPECT_EQ(r.flags.x, c.extend) << int(c.index);
      EXPECT_EQ(r.flags.z, table_3c98(c.index) == 0);
      EXPECT_EQ(r.flags.n, (table_3c98(c.index) & 0x80) != 0);
      EXPECT_EQ(rd(random_state), c.index);
    }
    RandomByte r = random_byte_3daa();
    EXPECT_EQ(r.value, table_3daa(0x02));
    EXPECT_TRUE(r.flags.n);  // 0xF0 - 10 = 0xE6
  });
}

TEST_F(RandomTest, ByteTableOfSevenBitsUsesTheLowBits) {
  on_fiber::run([&] {
    struct Case {
      u16 state;
      u32 index;
    };
    for (Case c : {Case{0x007F, 0x00}, Case{0x0010, 0x11}, Case{0x00FE, 0x7F}, Case{0x00FF, 0x00}}) {
      wr(random_state, c.state);
      EXPECT_EQ(random_byte_3ebe<version_us>(), table_3ebe(c.index)) << c.state;
      EXPECT_EQ(rd(random_state), static_cast<u16>((c.state + 1) & 0xFF));
    }
  });
}

// With a speed of 8 the table parts come out unscaled, so every direction must
// give the rounded 64 cos and 64 sin of its own angle.
TEST_F(RandomTest, VelocityFollowsTheDirectionAllRound) {
  on_fiber::run([&] {
    for (u32 d = 0; d < 64; d++) {
      u32 direction = 0xABCD0000u | d;
      Velocity v = velocity_from_direction(8, direction);
      double angle = d * 2 * pi / 64;
      EXPECT_EQ(static_cast<i16>(v.x), game_rom::unit(angle, false)) << "direction " << d;
      EXPECT_EQ(static_cast<i16>(v.y), game_rom::unit(angle, true)) << "direction " << d;
      EXPECT_EQ(direction, 0xABCD0000u | ((d >> 2) & 0x0E)) << "direction " << d;
    }
  });
}

TEST_F(RandomTest, VelocityAlongTheAxesAndItsRounding) {
  on_fiber::run([&] {
    u32 d = 16;
    Velocity v = velocity_from_direction(3, d);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 24);
    d = 80;  // only six bits count
    v = velocity_from_direction(3, d);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 24);
    d = 32;
    v = velocity_from_direction(0x1000, d);  // 0x1000 x 8 stays within 16 bits as 0x8000
    EXPECT_EQ(v.x, 0x8000);                  // and its negative is itself
    // A negative speed rounds towards minus infinity: 64 cos(2 x pi / 64) = 64,
    // step 1 of octant 0 gives sin part 6: -1 x 6 = -6 -> -1.
    d = 1;
    v = velocity_from_direction(static_cast<u16>(-1), d);
    EXPECT_EQ(static_cast<i16>(v.x), -8);
    EXPECT_EQ(static_cast<i16>(v.y), -1);
  });
}

TEST_F(RandomTest, NegationsReportZero) {
  on_fiber::run([&] {
    u16 w = 5;
    EXPECT_TRUE(negate_one_velocity(w).x);
    EXPECT_EQ(w, 0xFFFB);
    u16 a = 3, b = 0;
    EXPECT_FALSE(negate_both_velocities(a, b).x);
    EXPECT_EQ(a, 0xFFFD);
    EXPECT_EQ(b, 0);
  });
}

TEST_F(RandomTest, AimsAtTheOctantEdges) {
  on_fiber::run([&] {
    struct Case {
      i16 x1, y1, x2, y2;
      u32 direction;
      u32 octant2;
    };
    const Case cases[] = {
        {0, 0, 100, 0, 0, 14},     // +x
        {0, 0, 100, 100, 8, 4},    // diagonal, y distance not the smaller
        {0, 0, 0, 100, 16, 0},     // +y
        {0, 0, -100, 100, 24, 0},  // y not the smaller distance
        {0, 0, -100, 0, 32, 10},   // -x
        {0, 0, -100, -100, 40, 8},
        {0, 0, 0, -100, 48, 8},  // straight along -y: octant code 4, step 0
        {0, 0, 100, -100, 56, 12},
        {0, 0, 100, 10, 1, 6},   // 80 / 100 -> 0 rest 80, above half: 1
        {0, 0, 10, 100, 15, 4},  // mirrored about the diagonal
        {0, 0, -100, -10, 33, 10},
        {0, 0, -100, 10, 31, 2},   // octant code 1: its step counts down from the base
        {0, 0, 100, -10, 63, 14},  // octant code 7 likewise, wrapping at 64
        {-0x1000, 0, 0x1000, 0, 0, 14},  // positions below 0 still compare in order
        {5, 5, 5, 5, 0, 8},              // the same point
    };
    for (const Case& c : cases) {
      Aim a = direction_between_points<version_us>(static_cast<u16>(c.x1), 0x55550000u | static_cast<u16>(c.y1),
                                       static_cast<u16>(c.x2), static_cast<u16>(c.y2));
      EXPECT_EQ(a.y1, 0x55550000u | c.direction) << c.x2 << "," << c.y2;
      EXPECT_EQ(a.octant2, c.octant2) << c.x2 << "," << c.y2;
      EXPECT_EQ(a.y2 & 0xFFFF, static_cast<u16>(c.y2 + 0x1800));
    }
  });
}

TEST_F(RandomTest, AimRoundsAboveHalfOnly) {
  on_fiber::run([&] {
    // major 16, minor 1: 8 / 16 = 0 rest 8, exactly half: no rounding.
    Aim half = direction_between_points<version_us>(0, 0, 16, 1);
    EXPECT_EQ(half.x2, 0x00000008u);
    EXPECT_EQ(half.x1, 0x00080000u);
    EXPECT_EQ(half.y1, 0u);
    // major 14, minor 1: 8 / 14 = 0 rest 8, one above half: step 1.
    Aim above = direction_between_points<version_us>(0, 0, 14, 1);
    EXPECT_EQ(above.x1, 0x00080001u);
    EXPECT_EQ(above.y1, 1u);
    // major 18, minor 8: 64 / 18 = 3 rest 10 -> 4.
    Aim four = direction_between_points<version_us>(0, 0, 18, 8);
    EXPECT_EQ(four.x2, 0x0003000Au);
    EXPECT_EQ(four.x1, 0x000A0004u);
    EXPECT_EQ(four.y1, 4u);
    Aim same = direction_between_points<version_us>(7, 7, 7, 7);
    EXPECT_EQ(same.x2, 7u + 0x1800);
  });
}

TEST_F(RandomTest, AimsFromRecordToRecord) {
  on_fiber::run([&] {
    ram_write16(0x103814 + 6, 0x1000);
    ram_write16(0x103814 + 8, 0x1000);
    ram_write16(0x102158 + 6, 0x1000);
    ram_write16(0x102158 + 8, 0x0800);
    EXPECT_EQ(direction_to_entry<version_us>(0x103814, 0x102158).y1 & 0xFFFF, 48u);
    EXPECT_EQ(direction_to_entry<version_us>(0x102158, 0x103814).y1 & 0xFFFF, 16u);
  });
}

TEST_F(RandomTest, TurnsOneStepTowardsTheTarget) {
  on_fiber::run([&] {
    struct Case {
      u32 from, to, result;
    };
    for (Case c : {Case{63, 0, 0}, Case{0, 63, 63}, Case{0, 32, 63}, Case{5, 5, 5}, Case{10, 41, 11},
                   Case{10, 42, 9}, Case{0x47, 0x09, 8}}) {
      u32 d = 0x12340000u | c.from, t = 0x56780000u | c.to;
      turn_toward_direction(d, t);
      EXPECT_EQ(d, 0x12340000u | c.result) << c.from << "->" << c.to;
      EXPECT_EQ(t, 0x56780000u | c.result) << c.from << "->" << c.to;
    }
  });
}

}  // namespace startup_random_test
