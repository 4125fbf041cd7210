/*
 * Runs small game helpers on a fiber and checks the emulated memory, return values and reference
 * arguments they leave behind. The tests put inputs at fixed addresses, call a helper inside
 * on_fiber::run and read the results back in that same run. SetUp starts the fiber with a default
 * ROM; the part record test builds its own ROM and starts again, since its records must be in
 * place first.
 */
#include <gtest/gtest.h>

#include "game/bosses1/bosses1.h"
#include "game/startup/score.h"
#include "support/fence.h"
#include "support/on_fiber.h"

namespace startup_score_test {

class ScoreTest : public ::testing::Test {
 protected:
  void SetUp() override { on_fiber::start(TestRom()); }
};

TEST_F(ScoreTest, BcdAdditionsCarryAndWrap) {
  on_fiber::run([&] {
    struct Case {
      u32 points, counter, sum;
      bool extend;
    };
    // In the first case the tens give 5 + 5 = 10 and carry, then 1 + 9 + 1 = 11 carries again,
    // giving 0x1100. A carry out of the eighth digit is dropped from the sum and shows up in the
    // extend flag.
    const Case cases[] = {
        {0x00000150, 0x00000950, 0x00001100, false}, {0x00000001, 0x99999999, 0x00000000, true},
        {0x12345678, 0x87654321, 0x99999999, false}, {0x50000000, 0x50000123, 0x00000123, true},
        {0x00000099, 0x00000001, 0x00000100, false},
    };
    for (const Case& c : cases) {
      ram_write32(0x1088C8, c.counter);
      u32 points = c.points;
      // The address passed is the one just past the counter: the addition works on the long four
      // bytes below it.
      BcdAddition r = add_bcd_points(points, 0x1088CC);
      EXPECT_EQ(ram_read32(0x1088C8), c.sum) << std::hex << c.points << "+" << c.counter;
      EXPECT_EQ(r.flags.x, c.extend) << std::hex << c.points << "+" << c.counter;
      EXPECT_EQ(rd(score_addend), c.points);
      // Only the low word of the points is cleared, so 0x12345678 comes back as 0x12340000.
      EXPECT_EQ(points, c.points & 0xFFFF0000u);
      EXPECT_EQ(r.source, 0x101776u);
      EXPECT_EQ(r.destination, 0x1088C8u);
    }
  });
}

TEST_F(ScoreTest, PointsGoToTheHittersUnlessTheBossIsBeaten) {
  on_fiber::run([&] {
    struct Case {
      u16 bits;
      u8 boss;
      u32 p1, p2;
    };
    // Bit 0x10 pays player 1 and bit 0x08 player 2. Boss flag 0x02 withholds both awards, while
    // 0x01 does not.
    for (Case c : {Case{0x18, 0, 0x250, 0x250}, Case{0x10, 0, 0x250, 0}, Case{0x08, 0, 0, 0x250},
                   Case{0x00, 0, 0, 0}, Case{0x18, 0x02, 0, 0}, Case{0x18, 0x01, 0x250, 0x250}}) {
      ram_write32(0x1088C8, 0);
      ram_write32(0x1088CC, 0);
      wr(boss_flags, c.boss);
      u32 points = 0x250;
      award_points_to_hitters(points, c.bits);
      EXPECT_EQ(rd(p1_point_counter), c.p1) << c.bits << " boss " << int(c.boss);
      EXPECT_EQ(rd(p2_point_counter), c.p2) << c.bits << " boss " << int(c.boss);
    }
  });
}

TEST_F(ScoreTest, ScrollStepsAddModulo65536) {
  on_fiber::run([&] {
    // The second argument is a byte offset from 0x1013C0, so 10 selects the sixth word.
    add_to_scroll_step(static_cast<u16>(-64), 0);
    EXPECT_EQ(ram_read16(0x1013C0), 0xFFC0);
    ram_write16(0x1013CA, 0xFFF0);
    add_to_scroll_step(0x20, 10);
    EXPECT_EQ(ram_read16(0x1013CA), 0x0010);
    EXPECT_EQ(ram_read16(0x1013C2), 0);
  });
}

TEST_F(ScoreTest, NumbersBecomePackedBcd) {
  on_fiber::run([&] {
    struct Case {
      u32 value, bcd;
    };
    // Only the low word is converted, and 65535 needs a fifth digit, so the result is wider than a
    // word.
    for (Case c : {Case{0, 0}, Case{1234, 0x1234}, Case{10000, 0x10000}, Case{65535, 0x65535},
                   Case{99, 0x99}, Case{0xFFFF0000u | 42, 0x42}}) {
      BcdNumber n = binary_to_bcd(c.value);
      EXPECT_EQ(n.bcd, c.bcd) << c.value;
      EXPECT_EQ(n.low_digits, c.bcd & 0xFF) << c.value;
      EXPECT_EQ(n.count, 0xFFFF);
    }
  });
}

TEST_F(ScoreTest, PartRecordsFillEntriesAroundTheirPosition) {
  TestRom rom;
  for (u32 r = 0; r < 2; r++)
    for (u32 w = 0; w < 14; w++)
      rom.put16(0x20000 + 28 * r + 2 * w, static_cast<u16>(0x100 * (r + 1) + w));
  on_fiber::start(rom);
  on_fiber::run([&] {
    const u32 entry = 0x103814;
    for (u32 e = 0; e < 2; e++) {
      // Marks words 3 and 4 of each entry, which the copy must step over.
      ram_write16(entry + 32 * e + 6, static_cast<u16>(0x1111 * (e + 1)));
      ram_write16(entry + 32 * e + 8, static_cast<u16>(0x2222 * (e + 1)));
    }
    // The count is one less than the number of records, and it runs down to 0xFFFF.
    u16 count = 1;
    u32 source = 0x20000, destination = entry;
    const fence::Fence around = fence::Fence::around(entry, 64, 32);
    load_part_sprites(count, source, destination);
    EXPECT_TRUE(around.intact());
    EXPECT_EQ(count, 0xFFFF);
    EXPECT_EQ(source, 0x20000u + 56);
    EXPECT_EQ(destination, entry + 64);
    const u32 record_word_at[16] = {0, 1, 2, 99, 99, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (u32 e = 0; e < 2; e++) {
      for (u32 w = 0; w < 16; w++) {
        u16 got = ram_read16(entry + 32 * e + 2 * w);
        if (w == 3)
          EXPECT_EQ(got, 0x1111 * (e + 1));
        else if (w == 4)
          EXPECT_EQ(got, 0x2222 * (e + 1));
        else
          EXPECT_EQ(got, 0x100 * (e + 1) + record_word_at[w]) << "entry " << e << " word " << w;
      }
    }
    // A count of 0 copies one record.
    count = 0;
    source = 0x20000 + 28;
    destination = 0x103814 + 64;
    load_part_sprites(count, source, destination);
    EXPECT_EQ(ram_read16(0x103814 + 64), 0x200);
    EXPECT_EQ(ram_read16(0x103814 + 96), 0);
  });
}

TEST_F(ScoreTest, ColourRampsFillThreePaletteRows) {
  on_fiber::run([&] {
    const u32 base = 0xA08E00;
    // The fill value makes words the ramp never writes recognisable.
    for (u32 k = 0; k < 48; k++) bus_write16(base + 2 * k, 0xEEEE, lane_word);
    EXPECT_EQ(fill_word_ramp(0x0421, base), base + 96);
    for (u32 k = 0; k < 16; k++)
      EXPECT_EQ(bus_read16(base + 2 * k, lane_word), static_cast<u16>(k * 0x0421));
    // The second and third rows each open with a zero, so step 16 lands at byte 34 and the last,
    // 31 * 0x0421 = 0x7FFF, at byte 66.
    EXPECT_EQ(bus_read16(base + 32, lane_word), 0);
    for (u32 k = 0; k < 15; k++)
      EXPECT_EQ(bus_read16(base + 34 + 2 * k, lane_word), static_cast<u16>((16 + k) * 0x0421));
    EXPECT_EQ(bus_read16(base + 64, lane_word), 0);
    EXPECT_EQ(bus_read16(base + 66, lane_word), 0x7FFF);
    for (u32 off = 68; off < 96; off += 2)
      EXPECT_EQ(bus_read16(base + off, lane_word), 0xEEEE) << off;
  });
}

}  // namespace startup_score_test
