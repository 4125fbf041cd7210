// The turning two-sprite body on synthetic frame tables: the picture and its
// mirror by direction (through a table the caller names), the overlay's
// counter over eight frames, the direction sprite through the stage map, the
// token claimed on the frame that draws none, and a full token table.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"

namespace enemies3_two_sprite_body_test {

using draw_fixture::Sprite;

constexpr u32 body = body_pool_a + 10 * body_entry_size;
// The overlay lives in the pool entry straight after its body, so the update can reach it from the
// body's address.
constexpr u32 overlay = body + body_entry_size;
constexpr u32 other_table = 0x050000;  // a caller's own table of nine codes
// The three code ranges do not overlap, so a wrong sprite code shows at once which table was read.
constexpr u16 turn_code(u32 k) { return static_cast<u16>(0x7100 + 2 * k); }
constexpr u16 other_code(u32 k) { return static_cast<u16>(0x6100 + k); }
constexpr u16 overlay_code(u32 k) { return static_cast<u16>(0x7200 + k); }
// A byte offset into the four overlay words, not an index: it steps by 2 and wraps from 6 to 0.
constexpr Field<u16> overlay_counter{18};
constexpr u16 sector_code(u32 s) { return static_cast<u16>(0x0C00 + 2 * s); }

class TwoSpriteBody : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    // Nine pictures cover half a turn with both ends included. The other half reuses pictures 7
    // down to 1, mirrored.
    for (u32 k = 0; k < 9; k++) {
      rom.put16(0x187F8 + 2 * k, turn_code(k));
      rom.put16(other_table + 2 * k, other_code(k));
    }
    for (u32 k = 0; k < 4; k++) rom.put16(0x187F0 + 2 * k, overlay_code(k));
    for (u32 s = 0; s < 16; s++) {
      // Sectors 9 to 15 carry the flip bit 0x04, the bit flipped() tests in the body's attributes.
      rom.put8(0x7CB8 + s, s > 8 ? 0x04 : 0x00);
      rom.put16(0x7CC8 + 2 * s, sector_code(s));
    }
    enemy_rom::start(rom);
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, u16{0x3020});
    wr(body_x, body, u16{0x3000});
    wr(body_y, body, u16{0x1000});
    // Token and cell 0 agree and the cell's top bit marks it taken, so the body starts as an owner
    // and needs no claim frame. The token tests overwrite this with 0xFFFF.
    wr(body_token, body, u16{2800});
    wr(map_cell_flags[0], u16{0x8000 | 2800});
    wr(body_flags, overlay, u16{0x8000});
    wr(body_attributes, overlay, u16{0x3020});
  }
  // The frame number is written first because its parity decides what is drawn: the body alone on
  // even frames, the overlay too on odd ones.
  static void frame(u16 n) {
    wr(frame_count, n);
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_part_animate_187f0<version_us>(body); });
  }
  static bool flipped() { return (rd(body_attributes_low, body) & 0x04) != 0; }
};

struct DirectionCase {
  u8 direction;
  u32 index;
  bool flipped;
};
// Adds a parameter to the same fixture, so the direction cases run on the same tables as the plain
// tests.
class TwoSpriteDirection : public TwoSpriteBody, public testing::WithParamInterface<DirectionCase> {};

TEST_P(TwoSpriteDirection, PictureAndMirrorFromTheGivenTable) {
  const DirectionCase& c = GetParam();
  // 0x24 is 0x20 with the flip bit set. Cases without a mirror must clear that bit, and every case
  // must keep the 0x20.
  wr(body_attributes_low, body, u8{0x24});  // a flip left from before
  u32 d1 = 0;
  // The upper half 0xABCD has to come back unchanged, while the low word becomes the byte offset
  // into the table: direction 34 returns 0xABCD000E.
  on_fiber::run([&] { d1 = enemy_part_flip_187f0(0xABCD0000u | c.direction, other_table, body); });
  EXPECT_EQ(rd(body_sprite_code, body), other_code(c.index));
  EXPECT_EQ(flipped(), c.flipped);
  EXPECT_EQ(rd(body_attributes_low, body) & ~0x04, 0x20);
  EXPECT_EQ(d1, 0xABCD0000u | (2 * c.index));
  // The draw takes the table 0x187F8 and the body's own direction.
  wr(body_direction, body, c.direction);
  // An even frame, so list B holds the body's sprite without the overlay.
  frame(0);
  EXPECT_EQ(rd(body_sprite_code, body), turn_code(c.index));
  EXPECT_EQ(flipped(), c.flipped);
  ASSERT_EQ(draw_fixture::list_b().size(), 1u);
  EXPECT_EQ(draw_fixture::list_b()[0].code, turn_code(c.index));
}

// The cases sit on the rounding edges. They fit a sector of ((d + 2) >> 2) & 15, with sectors
// above 8 mirrored to 16 - sector: 33 gives 8, 34 gives 9 and so picture 7 flipped, 62 wraps to 0.
INSTANTIATE_TEST_SUITE_P(
    Directions, TwoSpriteDirection,
    testing::Values(DirectionCase{0, 0, false}, DirectionCase{1, 0, false}, DirectionCase{30, 8, false},
                    DirectionCase{31, 8, false}, DirectionCase{32, 8, false}, DirectionCase{33, 8, false},
                    DirectionCase{34, 7, true}, DirectionCase{35, 7, true}, DirectionCase{36, 7, true},
                    DirectionCase{37, 7, true}, DirectionCase{58, 1, true}, DirectionCase{59, 1, true},
                    DirectionCase{60, 1, true}, DirectionCase{61, 1, true}, DirectionCase{62, 0, false},
                    DirectionCase{63, 0, false}));

TEST_F(TwoSpriteBody, OverlayCounterOverEightFrames) {
  wr(body_direction, body, u8{0});
  wr(overlay_counter, overlay, u16{0});
  std::vector<u16> counters, overlays;
  std::vector<size_t> drawn;
  for (u16 f = 0; f < 8; f++) {
    // The body moves every frame, so the position check below fails if the overlay keeps a place
    // from an earlier frame.
    wr(body_x, body, static_cast<u16>(0x3000 + f));
    frame(f);
    counters.push_back(rd(overlay_counter, overlay));
    drawn.push_back(draw_fixture::list_b().size());
    // The second sprite exists on odd frames alone, so indexing [1] is valid only there.
    if (f & 1) {
      overlays.push_back(draw_fixture::list_b()[1].code);
      EXPECT_EQ(rd(body_position, overlay), rd(body_position, body));
    }
  }
  // The counter advances on even frames and is used on the odd one after. Starting from 0, the
  // first overlay shown is therefore code 1, and code 0 comes last.
  EXPECT_EQ(counters, (std::vector<u16>{2, 2, 4, 4, 6, 6, 0, 0}));
  EXPECT_EQ(drawn, (std::vector<size_t>{1, 2, 1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(overlays, (std::vector<u16>{overlay_code(1), overlay_code(2), overlay_code(3), overlay_code(0)}));
}

TEST_F(TwoSpriteBody, DirectionSpriteThroughTheStageMapOnOddFrames) {
  wr(body_direction, body, u8{40});  // sector 10, flipped by the table
  frame(2);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  frame(3);
  const std::vector<Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].attribute, 0x3F24);
  // For sector 10 the map word is 0x0C14, so the code is 0x060A + 0x709F = 0x76A9.
  EXPECT_EQ(a[0].code, (sector_code(10) >> 1) + 0x709F);
  EXPECT_EQ(a[0].size, 0x0101);
}

TEST_F(TwoSpriteBody, TheClaimFrameDrawsNoDirectionSprite) {
  // 0xFFFF means the body holds no token. Cell 0 is taken and cell 1 lacks the top bit, so the
  // search must pass the first and return 2816.
  wr(body_token, body, u16{0xFFFF});
  wr(map_cell_flags[0], u16{0x8000 | 2800});
  wr(map_cell_flags[1], u16{2816});
  frame(3);
  EXPECT_EQ(rd(body_token, body), 2816);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  EXPECT_EQ(draw_fixture::list_b().size(), 2u);
  // The next odd frame finds the token already held and draws the direction sprite.
  frame(5);
  EXPECT_EQ(draw_fixture::list_a().size(), 1u);
}

TEST_F(TwoSpriteBody, AFullTokenTableNeverDrawsTheDirectionSprite) {
  wr(body_token, body, u16{0xFFFF});
  // Every one of the 50 cells has its top bit set, so there is none to claim.
  for (u32 k = 0; k < 50; k++) wr(map_cell_flags[k], u16{0x8000});
  // Odd frames are the ones that claim and draw. The token must stay 0xFFFF through all four, with
  // body and overlay still drawn.
  for (u16 f = 1; f < 8; f += 2) {
    frame(f);
    EXPECT_EQ(rd(body_token, body), 0xFFFF);
    EXPECT_TRUE(draw_fixture::list_a().empty());
    EXPECT_EQ(draw_fixture::list_b().size(), 2u);
  }
}

}  // namespace enemies3_two_sprite_body_test
