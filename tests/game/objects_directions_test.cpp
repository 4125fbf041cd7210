// Sprites by direction at the sector edges, the mirrored half turn, offsets
// undone with the entry's flips and the ten-entry position copy.
#include <gtest/gtest.h>

#include <vector>

#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace objects_directions_test {

constexpr u32 slot = task_slot_address(9);
constexpr u32 body = body_pool_a + 2 * body_entry_size;
constexpr u32 half_turn_codes = 0x10F000;  // 17 codes in RAM

// Each sector's flip bits: sector 5 holds 0x14 to show that they are added.
u8 flip_byte(u32 sector) { return sector == 5 ? 0x14 : static_cast<u8>((sector & 3) << 2); }

class Directions : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    // Each code holds its own sector number, so a wrong index shows in the code read back. The
    // code words start right behind the flip bytes.
    for (u32 s = 0; s < 16; s++) {
      rom.put8(0x007CB8 + s, flip_byte(s));
      rom.put16(0x007CC8 + 2 * s, static_cast<u16>(0x1600 + s));
    }
    for (u32 s = 0; s < 32; s++) {
      rom.put8(0x007D04 + s, flip_byte(s));
      rom.put16(0x007D24 + 2 * s, static_cast<u16>(0x3200 + s));
    }
    on_fiber::start(rom);
    // The offsets run from 0 to 32 in steps of 2, so k = 16 is included: direction 31 reads that
    // last code.
    for (u32 k = 0; k <= 16; k++) ram_write16(half_turn_codes + 2 * k, static_cast<u16>(0x0600 + k));
  }
};

struct SectorCase {
  u8 direction;
  u32 sector16;
  u32 sector32;
};

// The expected sectors follow (direction + 2) / 4 modulo 16 and (direction + 1) / 2 modulo 32, so
// sector 0 spans the wrap from 63 to 0. Direction 62 gives 64 / 4 = 16, hence 0, but 63 / 2 = 31.
const SectorCase sector_cases[] = {
    {62, 0, 31}, {63, 0, 0}, {0, 0, 0}, {1, 0, 1}, {2, 1, 1}, {3, 1, 2}, {21, 5, 11}, {61, 15, 31},
};

TEST_F(Directions, SectorsByDirectionAtTheirEdges) {
  for (const SectorCase& c : sector_cases) {
    DirectionSprite s16{}, s32{};
    on_fiber::run([&] {
      s16 = sprite_for_direction16<version_us>(0x3F, c.direction);
      s32 = sprite_for_direction32<version_us>(0x3F, c.direction);
    });
    EXPECT_EQ(s16.sector2, 2 * c.sector16) << int{c.direction};
    EXPECT_EQ(s16.code, 0x1600 + c.sector16) << int{c.direction};
    // The flip bits 0x0C drop out of 0x3F, leaving 0x33, before the table byte is added. Direction
    // 21 reaches sector 5, where 0x33 + 0x14 = 0x47; an OR would give 0x37.
    EXPECT_EQ(s16.attribute, static_cast<u8>(0x33 + flip_byte(c.sector16))) << int{c.direction};
    EXPECT_EQ(s32.sector2, 2 * c.sector32) << int{c.direction};
    EXPECT_EQ(s32.code, 0x3200 + c.sector32) << int{c.direction};
    EXPECT_EQ(s32.attribute, static_cast<u8>(0x33 + flip_byte(c.sector32))) << int{c.direction};
  }
}

TEST_F(Directions, TheSecondHalfTurnIsTheFirstMirrored) {
  struct Case {
    u8 direction;
    u16 offset;
    bool mirrored;
  };
  // The offsets fit t = (direction + 2) & 0x3E, with 64 - t and the mirror once t passes 32: 31
  // gives 32, 32 gives 34 and so 30, 47 gives 48 and so 16.
  const Case cases[] = {{31, 32, false}, {32, 30, true}, {62, 0, false}, {47, 16, true}, {0, 2, false}};
  for (const Case& c : cases) {
    wr(body_attributes, body, u16{0x2A0D});  // the vertical flip set before
    u16 offset = 0;
    on_fiber::run([&] { offset = set_sprite_by_direction(c.direction, half_turn_codes, body); });
    EXPECT_EQ(offset, c.offset) << int{c.direction};
    EXPECT_EQ(rd(body_sprite_code, body), 0x0600 + c.offset / 2) << int{c.direction};
    // Only bit 0x04 depends on the half: an unmirrored direction has to clear it, 0x0D to 0x09,
    // and the other bits stay.
    EXPECT_EQ(rd(body_attributes, body), c.mirrored ? 0x2A0D : 0x2A09) << int{c.direction};
  }
}

TEST_F(Directions, OffsetsAreUndoneAlongTheEntrysFlips) {
  struct Case {
    u8 flips;
    u16 x, y, dx, dy;
  };
  const Case cases[] = {
      {0x00, 0x1000 - 0x0100, 0x2000 - 0x0040, 0x0100, 0x0040},
      {0x08, 0x1000 + 0x0100, 0x2000 - 0x0040, 0xFF00, 0x0040},
      {0x04, 0x1000 - 0x0100, 0x2000 + 0x0040, 0x0100, 0xFFC0},
      // Both flips: the entry moves forward by the offset.
      {0x0C, 0x1000 + 0x0100, 0x2000 + 0x0040, 0xFF00, 0xFFC0},
  };
  for (const Case& c : cases) {
    wr(body_attributes_low, body, c.flips);
    wr(body_x, body, u16{0x1000});
    wr(body_y, body, u16{0x2000});
    AppliedOffset applied{};
    on_fiber::run([&] { applied = move_back_by_offset(body, 0x0100, 0x0040); });
    EXPECT_EQ(rd(body_x, body), c.x) << int{c.flips};
    EXPECT_EQ(rd(body_y, body), c.y) << int{c.flips};
    // The returned offset is what was subtracted, as a 16-bit signed word: with flip 0x08, dx
    // 0xFF00 is -0x0100, and 0x1000 - 0xFF00 wraps to 0x1100.
    EXPECT_EQ(applied.dx, c.dx);
    EXPECT_EQ(applied.dy, c.dy);
  }
}

TEST_F(Directions, AnAttachmentsTenEntriesTakeOnePosition) {
  // Two entries past the ten are filled too, to catch a copy that runs on. One long covers an
  // entry's x and y.
  for (u32 k = 0; k < 12; k++) wr(as<u32>(body_x.of(body + k * body_entry_size)), u32{0x11112222});
  // This count does not limit the copy: ten entries are still expected.
  wr(object_count, slot, u8{2});
  wr(attachment_x, slot, u16{0x2468});
  wr(attachment_y, slot, u16{0x0800});
  wr(attachment_word_30, slot, u16{0x5555});
  wr(scroll_base_step, u16{0x0010});
  u32 position = 0;
  on_fiber::run([&] { position = sync_body_positions(slot, body); });
  // The scroll step comes off y alone: 0x0800 - 0x0010 = 0x07F0.
  EXPECT_EQ(position, 0x246807F0u);
  for (u32 k = 0; k < 12; k++) {
    EXPECT_EQ(rd(as<u32>(body_x.of(body + k * body_entry_size))), k < 10 ? 0x246807F0u : 0x11112222u) << k;
  }
  EXPECT_EQ(rd(object_motion_flags, slot), 1);
  EXPECT_EQ(rd(attachment_word_30, slot), 0);
}

}  // namespace objects_directions_test
