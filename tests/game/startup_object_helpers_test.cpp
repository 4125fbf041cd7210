/*
 * Checks the object helpers one by one against a small synthetic ROM and known bytes in work RAM.
 * SetUp fills the ROM first, hands it to on_fiber::start and then writes the record's position,
 * which the spawning, moving and view tests share. Each test body runs on the program fiber, calls
 * a helper, and compares returned flags, register values and RAM with hand-worked results. Upper
 * register halves hold marker values where a helper should change only the low word.
 */
#include <gtest/gtest.h>

#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace startup_object_helpers_test {

constexpr u32 descriptor_of_kind_2 = 0x30000;
constexpr u32 record = 0x103814;

class ObjectHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    // The descriptor pointers are four bytes apart, so kind 2 is read at 2 * 4 = 8.
    rom.put32(0x2A796 + 8, descriptor_of_kind_2);
    for (u32 w = 0; w < 9; w++)
      rom.put16(descriptor_of_kind_2 + 2 * w, static_cast<u16>(0xD000 + w));
    // Octant 0 of the direction table: step k gives (64 - k, 6 k).
    for (u32 k = 0; k <= 8; k++) {
      rom.put16(0x7448 + 4 * k, static_cast<u16>(64 - k));
      rom.put16(0x744A + 4 * k, static_cast<u16>(6 * k));
    }
    on_fiber::start(rom);
    // Words +6 and +8 are the record's x and y; two distinct values show a swapped copy.
    ram_write16(record + 6, 0x1234);
    ram_write16(record + 8, 0x5678);
  }
  static u32 item(u32 i) { return item_pool.at(i); }
};

TEST_F(ObjectHelpersTest, ItemTakesTheFirstFreeEntry) {
  on_fiber::run([&] {
    // Entries 3 and 7 are free: the search must stop at 3 and leave 7 at zero.
    for (u32 i = 0; i < 10; i++) ram_write16(item(i), i == 3 || i == 7 ? 0 : 0x8001);
    // Marks the longword just past the 12 words (24 bytes) an item fills, to catch a copy that
    // runs on.
    ram_write32(item(3) + 24, 0x77777777);
    ItemRegisters regs{.d0 = 0xAAAA0002, .d1 = 0xBBBB0000, .descriptor = 0, .loop = 0xCCCC0000};
    EXPECT_FALSE(spawn_item<version_us>(regs, record).c);
    EXPECT_EQ(regs.d0, 0xAAAA8002u);
    EXPECT_EQ(regs.d1, 0xBBBB0008u);
    EXPECT_EQ(regs.descriptor, descriptor_of_kind_2 + 18);
    EXPECT_EQ(regs.loop, 0xCCCC0006u);  // six entries after the one taken
    // Status 0x8000 | kind, two descriptor words, the record's position, then the other seven
    // descriptor words.
    const u16 expected[12] = {0x8002, 0xD000, 0xD001, 0x1234, 0x5678, 0xD002,
                              0xD003, 0xD004, 0xD005, 0xD006, 0xD007, 0xD008};
    for (u32 w = 0; w < 12; w++) EXPECT_EQ(ram_read16(item(3) + 2 * w), expected[w]) << w;
    EXPECT_EQ(ram_read32(item(3) + 24), 0x77777777u);
    EXPECT_EQ(ram_read16(item(7)), 0);
  });
}

TEST_F(ObjectHelpersTest, FullItemPoolChangesNothing) {
  on_fiber::run([&] {
    for (u32 i = 0; i < 10; i++) ram_write16(item(i), 0x8000 | i);
    ItemRegisters regs{.d0 = 2, .d1 = 0x11, .descriptor = 0x22, .loop = 0x12340000};
    EXPECT_TRUE(spawn_item<version_us>(regs, record).c);
    EXPECT_EQ(regs.d0, 2u);
    EXPECT_EQ(regs.d1, 0x11u);
    EXPECT_EQ(regs.descriptor, 0x22u);
    // The loop's low word counts down from 9 and ends at 0xFFFF when no entry was free; carry
    // reports the failure.
    EXPECT_EQ(regs.loop, 0x1234FFFFu);
    for (u32 i = 0; i < 10; i++) EXPECT_EQ(ram_read16(item(i) + 2), 0) << i;
  });
}

TEST_F(ObjectHelpersTest, ShipsInPlay) {
  on_fiber::run([&] {
    struct Case {
      u16 p1, p2;
      u32 result;
      bool extend;
    };
    // A ship counts with bit 15 set and bit 8 clear, so 0x8100 does not count. The first adds 1 to
    // the result, the second 2. The extend flag starts set and is cleared only when the second
    // ship counts.
    for (Case c : {Case{0, 0, 0, true}, Case{0x8000, 0, 1, true}, Case{0, 0x8000, 2, false},
                   Case{0x8000, 0xA000, 3, false}, Case{0x8100, 0x8000, 2, false},
                   Case{0x8000, 0x8100, 1, true}, Case{0x0100, 0x4000, 0, true}}) {
      ram_write16(0x102158, c.p1);
      ram_write16(0x102198, c.p2);
      Flags f{.x = true};
      EXPECT_EQ(ships_in_play(f), c.result) << std::hex << c.p1 << " " << c.p2;
      EXPECT_EQ(f.x, c.extend);
    }
  });
}

TEST_F(ObjectHelpersTest, StageClearMarksShipsAndFlags) {
  on_fiber::run([&] {
    ram_write16(0x102158, 0x8000);
    // A ship word without bit 15 still gets bit 13: 0x0001 becomes 0x2001.
    ram_write16(0x102198, 0x0001);
    wr(game_mode_flags, u8{0x20});
    set_stage_clear();
    EXPECT_EQ(ram_read16(0x102158), 0xA000);
    EXPECT_EQ(ram_read16(0x102198), 0x2001);
    EXPECT_EQ(rd(game_mode_flags), 0x21);
    EXPECT_EQ(rd(stage_clear_flag), 1);
  });
}

TEST_F(ObjectHelpersTest, MovesByDirectionUnlessStillOrFrozen) {
  on_fiber::run([&] {
    Flags f{.x = true};
    u32 d = 5;
    Velocity v = move_in_direction(0, d, record, f);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    // With speed 0 the extend flag keeps the value it came in with.
    EXPECT_TRUE(f.x);
    wr(objects_frozen, u16{1});
    v = move_in_direction(8, d, record, f);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(ram_read16(record + 6), 0x1234);
    wr(objects_frozen, u16{0});
    // Direction 16 at speed 2: 16 along +y; the y word wraps and sets the extend flag.
    ram_write16(record + 8, 0xFFF8);
    // Direction 16 is octant 2, step 0, so the table's 64 goes to y: 64 * 2 / 8 = 16, and 0xFFF8 +
    // 16 wraps to 0x0008.
    d = 16;
    v = move_in_direction(2, d, record, f);
    EXPECT_EQ(v.y, 16);
    EXPECT_EQ(ram_read16(record + 8), 0x0008);
    EXPECT_EQ(ram_read16(record + 6), 0x1234);
    EXPECT_TRUE(f.x);
    d = 16;
    // The flag is still set from the wrap; 0x0008 + 16 does not carry, so this move must clear it.
    move_in_direction(2, d, record, f);
    EXPECT_FALSE(f.x);
  });
}

TEST_F(ObjectHelpersTest, HeadingUsesTheSixLowBitsOfTheDirectionByte) {
  on_fiber::run([&] {
    ram_write8(record + 26, 8);
    // The top two bits are dropped: 0xE7 & 0x3F = 0x27 = 39. Byte +26 is the speed, which comes
    // back in d0's low word.
    ram_write8(record + 27, 0xE7);
    u32 d0 = 0xFFFF0000, d1 = 0xFFFF0000;
    Flags f{};
    Velocity v = move_by_heading(record, d0, d1, f);
    // Direction 39, octant 4, step 7: (-57, -42) at speed 8.
    EXPECT_EQ(static_cast<i16>(v.x), -57);
    EXPECT_EQ(static_cast<i16>(v.y), -42);
    EXPECT_EQ(d0, 0xFFFF0008u);
    EXPECT_EQ(ram_read16(record + 6), 0x1234 - 57);
    EXPECT_EQ(ram_read16(record + 8), 0x5678 - 42);
  });
}

TEST_F(ObjectHelpersTest, SecondScrollMovesWholePixels) {
  on_fiber::run([&] {
    // The low six bits are dropped, so 0x007F moves the record by 0x0040.
    ram_write16(0x1013C4, 0x007F);
    u32 step = 0xAAAA0000;
    Flags f = follow_second_scroll(record, step);
    EXPECT_EQ(step, 0xAAAA0040u);
    EXPECT_EQ(ram_read16(record + 6), 0x1234 - 0x40);
    EXPECT_FALSE(f.x);
    // 0x0020 - 0x0040 borrows and leaves 0xFFE0; the extend flag reports that borrow.
    ram_write16(record + 6, 0x0020);
    EXPECT_TRUE(follow_second_scroll(record, step).x);
    EXPECT_EQ(ram_read16(record + 6), 0xFFE0);
  });
}

TEST_F(ObjectHelpersTest, OnScreenEdges) {
  on_fiber::run([&] {
    struct Case {
      u16 x, y;
      bool outside;
    };
    // Coordinates wrap as signed words: x is inside from -0x800 to 0x5BFF, y from -0x800 to
    // 0x43FF. The cases sit on both sides of each edge.
    for (Case c : {Case{0x5BFF, 0x43FF, false}, Case{0x5C00, 0, true}, Case{0xF7FF, 0, true},
                   Case{0xF800, 0, false}, Case{0, 0xF7FF, true}, Case{0, 0x4400, true},
                   Case{0, 0xF800, false}, Case{0xFFFF, 0xFFFF, false}}) {
      ram_write16(record + 6, c.x);
      ram_write16(record + 8, c.y);
      EXPECT_EQ(is_off_screen(record).c, c.outside) << std::hex << c.x << "," << c.y;
    }
  });
}

TEST_F(ObjectHelpersTest, ScrolledOnScreenEdges) {
  on_fiber::run([&] {
    struct Case {
      u16 x, y, base;
      bool outside;
    };
    // Here x is inside from -0x800 to 0x5FFF, and y + base from -0x1E00 to 0x59FF. For example,
    // 0x5000 + 0x0A00 = 0x5A00 is just outside, and 0x00FF + 0xE100 = 0xE1FF is just below the
    // lower edge.
    for (Case c : {Case{0x1000, 0x5000, 0x0A00, true}, Case{0x1000, 0x4FFF, 0x0A00, false},
                   Case{0x5FFF, 0, 0, false}, Case{0x6000, 0, 0, true}, Case{0xF7FF, 0, 0, true},
                   Case{0xF800, 0, 0, false}, Case{0, 0xE1FF, 0, true}, Case{0, 0xE200, 0, false},
                   Case{0, 0x00FF, 0xE100, true}, Case{0, 0x0100, 0xE100, false}}) {
      ram_write16(record + 6, c.x);
      ram_write16(record + 8, c.y);
      wr(scroll_base, c.base);
      u32 s1 = 0x11110000, s2 = 0x22220000;
      Flags f = is_off_screen_scrolled(record, s1, s2);
      EXPECT_EQ(f.c, c.outside) << std::hex << c.x << "," << c.y << " base " << c.base;
      EXPECT_EQ(f.x, c.outside);
      // One unsigned compare covers x from 0x6000 to 0xF7FF, as 0xF7FF - 0x6000 = 0x97FF. Such an
      // x settles the result before y is looked at, so s2 stays untouched.
      if (static_cast<u16>(c.x - 0x6000) < 0x9800) {
        EXPECT_EQ(s1, 0x11110000u | static_cast<u16>(c.x - 0x6000));
        EXPECT_EQ(s2, 0x22220000u);
      } else {
        // Once x passes, s1 is reused for the scroll base plus 0x0A00, and s2 holds the y
        // difference, which is outside when below 0x8800.
        EXPECT_EQ(s1, 0x11110000u | static_cast<u16>(c.base + 0x0A00));
        EXPECT_EQ(s2, 0x22220000u | static_cast<u16>(c.y + c.base - 0x5A00));
      }
    }
  });
}

}  // namespace startup_object_helpers_test
