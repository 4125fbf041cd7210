// Ship shadows and trails over synthetic code tables and a layer-1 map: the
// shadow's place and code, when it is not drawn, the laser parts' codes, and
// the trail from its fill on, with the memory around the histories untouched.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_shadows_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;
using draw_fixture::words;

// The address that the stage's map pointer in ShadowRom leads to. A cell takes 4 bytes with its
// tile number in the second word, and a row takes 128 bytes.
constexpr u32 layer1_map = 0x200000;

struct ShadowRom : GameRom {
  ShadowRom() {
    // Both tables are entered by stage number: +4 is stage 1 in the table of longwords, and +2 is
    // stage 1 in the table of words.
    put32(0x008096 + 4, layer1_map);
    put16(0x007846 + 2, 1);  // stage 1 hides shadows over tile 0
    // One code for each of five bank steps, 0x0100 to 0x0500, with 0x0300 in the middle for level
    // flight.
    for (u32 k = 0; k < 5; k++) put16(0x004C14 + 2 * k, static_cast<u16>(0x0100 * (k + 1)));
    // Laser part codes of kind 0: at byte offsets 1 and 0x7FFF, read as two bytes.
    put8(0x00480C + 1, 0x2E);
    // The high byte comes first, so the two bytes at offset 1 read as 0x2E01 and those at 0x7FFF
    // as 0x2E02. Both offsets are odd, which is why the table has to be read byte by byte.
    put8(0x00480C + 2, 0x01);
    put8(0x00480C + 0x7FFF, 0x2E);
    put8(0x00480C + 0x8000, 0x02);
  }
};

class Shadows : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    // 0x1000 bytes are 32 rows of 32 cells. Tile 0x0010 everywhere means that no shadow is hidden
    // until a case puts a low tile number under it.
    for (u32 a = 0; a < 0x1000; a += 4) {
      bus_write16(layer1_map + a, 0, lane_word);
      bus_write16(layer1_map + a + 2, 0x0010, lane_word);
    }
    wr(game_mode, u16{0});
    wr(stage, u16{0});
    wr(ships_entry_pending, u16{0});
    wr(game_mode_flags, u8{0});
    // Shadows are drawn on odd frames, so the default has to be odd.
    wr(frame_count, u16{1});
    for (u32 s : {p1_ship, p2_ship}) draw_fixture::put_words(s, std::vector<u16>(32, 0));
    // 32 words cover both 32-byte halves of a laser. With byte +1 at zero the laser is off and
    // adds no sprites to those of the ships.
    for (u32 l : {p1_laser, p2_laser}) draw_fixture::put_words(l, std::vector<u16>(32, 0));
  }
  static void put_ship(u32 ship, u16 x, u16 y, u16 bank, u16 type) {
    // A ship whose flags are zero casts no shadow. That is why a case that places one ship can
    // expect exactly one sprite.
    wr(ship_flags, ship, u16{0x8000});
    wr(ship_x, ship, x);
    wr(ship_y, ship, y);
    wr(ship_bank, ship, bank);
    wr(ship_type, ship, type);
  }
  static std::vector<Sprite> shadows() {
    // Sprites of an earlier call are dropped first, so the loops can call this again and count
    // each result by itself.
    draw_fixture::new_frame();
    on_fiber::run([] { draw_player_shadows<version_us>(); });
    return emitted();
  }
  ShadowRom rom;
};

TEST_F(Shadows, TheShadowLiesHalfwayTowardsTheScreensFixedPoint) {
  struct Case {
    u16 x, y, sx, sy;  // sx, sy in 1/64 pixel
  };
  // The fixed point is (0x1000, 0x1A00), pixel (64, 104). For x, (0x1400 + 0x1000) / 2 = 0x1200,
  // and for y, (0x1E00 + 0x1A00) / 2 = 0x1C00. The last case adds fractions that must vanish in
  // the whole pixel: 0x123F and 0x1200 are both pixel 72.
  const Case cases[] = {{0x1400, 0x1E00, 0x1200, 0x1C00},
                        {0x2400, 0x0E00, 0x1A00, 0x1400},
                        {0x0000, 0x0000, 0x0800, 0x0D00},
                        {0x147F, 0x1E7F, 0x1200, 0x1C00}};
  for (const Case& c : cases) {
    put_ship(p1_ship, c.x, c.y, 0, 0);
    const std::vector<Sprite> s = shadows();
    ASSERT_EQ(s.size(), 1u);
    // Code 0x0300 is the table's middle entry, as the bank and the ship type are both 0.
    EXPECT_EQ(s[0],
              (Sprite{0x0030, 0x0300, static_cast<u16>(c.sx >> 6), static_cast<u16>(c.sy >> 6), 0x0101}));
  }
}

TEST_F(Shadows, TheCodeFollowsTheBankTheShipTypeAndTheFrame) {
  struct Case {
    i16 bank;
    u16 type;
    u16 frame;
    u16 code;
  };
  // The table entry is the bank divided by four, rounded down, plus 2. A bank of -5 gives -2 and
  // so entry 0, where rounding towards zero would give entry 1. The type then adds to the code:
  // type 2 adds 0x0A on both frames, and type 1 adds 5 on frame 1 but 0x0F on frame 3.
  const Case cases[] = {{0, 0, 1, 0x0300},  {-8, 0, 1, 0x0100}, {8, 0, 1, 0x0500}, {-5, 0, 1, 0x0100},
                        {-1, 0, 1, 0x0200}, {3, 0, 1, 0x0300},  {0, 2, 1, 0x030A}, {0, 2, 3, 0x030A},
                        {0, 1, 1, 0x0305},  {0, 1, 3, 0x030F}};
  for (const Case& c : cases) {
    // The bank is a signed number kept in an unsigned word, so -8 is stored as 0xFFF8.
    put_ship(p2_ship, 0x1400, 0x1E00, static_cast<u16>(c.bank), c.type);
    wr(frame_count, c.frame);
    const std::vector<Sprite> s = shadows();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].code, c.code) << c.bank << " " << c.type << " " << c.frame;
  }
}

TEST_F(Shadows, NoShadowOnEvenFramesInTheShipSelectBeforeTheEntryMarkOrInStageChanges) {
  put_ship(p1_ship, 0x1400, 0x1E00, 0, 0);
  struct Case {
    u16 frame, mode, pending;
    u8 flags;
    bool drawn;
  };
  // The first case is the drawn one, and the others change one condition at a time. A pending word
  // of 0x0100 holds the shadow back until 0x02 joins it. Of the mode flags, 0x01 and 0x04 suppress
  // the shadow and 0x02 does not.
  const Case cases[] = {{1, 0, 0, 0, true},       {2, 0, 0, 0, false},     {1, 11, 0, 0, false},
                        {1, 0, 0x0100, 0, false}, {1, 0, 0x0102, 0, true}, {1, 0, 0, 0x01, false},
                        {1, 0, 0, 0x04, false},   {1, 0, 0, 0x02, true}};
  for (const Case& c : cases) {
    wr(frame_count, c.frame);
    wr(game_mode, c.mode);
    wr(ships_entry_pending, c.pending);
    wr(game_mode_flags, c.flags);
    EXPECT_EQ(shadows().size(), c.drawn ? 1u : 0u) << c.frame << " " << c.mode << " " << c.pending;
  }
}

TEST_F(Shadows, InAStageThatSaysSoNoShadowOverTileZero) {
  // This place puts the shadow at pixel (72, 112). Tiles are 16 pixels wide and high, so it falls
  // in column 72 / 16 = 4 and row 112 / 16 = 7.
  put_ship(p1_ship, 0x1400, 0x1E00, 0, 0);
  wr(stage, u16{1});
  // The shadow at (0x1200, 0x1C00) lies over column 4, row 7; tile 3 reads as 0.
  bus_write16(layer1_map + 4 * 4 + 7 * 128 + 2, 0x0003, lane_word);
  EXPECT_TRUE(shadows().empty());
  // The map cell is still the same. Stage 0 has no such rule, so the shadow comes back.
  wr(stage, u16{0});
  EXPECT_EQ(shadows().size(), 1u);
}

struct LaserCase {
  const char* name;
  u16 kind;
  u16 code;  // of both parts
  // Selects another way to work out the code. With kind 0 it also lets byte +29 decide the flip of
  // both parts.
  u8 form;   // byte +27
  // Matters for kind 0 with form 1: values up to 32 set bit 2 of the attribute, and 33 leaves it
  // clear.
  u8 flip;   // byte +29
  u16 frame;
  // In the order of drawing: all the sprites of the first part, then those of the second.
  std::vector<u16> codes;
  std::vector<u16> attributes;
};

class LaserShadows : public Shadows, public testing::WithParamInterface<LaserCase> {};

TEST_P(LaserShadows, TheCodesByKindWithUnsignedShifts) {
  const LaserCase& c = GetParam();
  put_ship(p1_ship, 0x1400, 0x1E00, 0, 0);
  wr(frame_count, c.frame);
  // Byte +1 turns the laser on. It and the kind at +16 are written to the first half alone and
  // hold for both parts.
  ram_write8(p1_laser + 1, 1);
  ram_write16(p1_laser + 16, c.kind);
  for (u32 half : {p1_laser, p1_laser + 32}) {
    ram_write16(half + 4, c.code);
    // The same halving as for the ship turns this x into 0x1A00, the value checked below for each
    // laser sprite.
    ram_write16(half + 6, 0x2400);
    ram_write16(half + 8, 0x1E00);
    ram_write8(half + 27, c.form);
    ram_write8(half + 29, c.flip);
  }
  // The ship's shadow is emitted ahead of its laser's, so the list cannot be empty here and its
  // first sprite is the one to drop.
  std::vector<Sprite> s = shadows();
  s.erase(s.begin());  // the ship's own shadow
  std::vector<u16> codes, attributes;
  for (const Sprite& e : s) {
    codes.push_back(e.code);
    attributes.push_back(e.attribute);
    EXPECT_EQ(e.x, 0x1A00 >> 6);
  }
  EXPECT_EQ(codes, c.codes);
  EXPECT_EQ(attributes, c.attributes);
}

// The kind 0 codes 0x2CC3 and 0x2CBF lie on either side of the base. Below it the 16-bit
// difference wraps, and its unsigned half is 0x7FFF, not -1. Kind 1 divides by four: 0x2CEC and
// 0x2CE0 are three steps apart, and so are 0x2FA7 and 0x6FA4 modulo 0x4000. Its first sprite
// changes from 0x2FC1 to 0x2FC2 between frames 1 and 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LaserShadows,
    testing::Values(
        LaserCase{"Kind0TableAtAnOddOffset", 0, 0x2CC3, 0, 0, 1, {0x2E01, 0x2E01}, {0x0034, 0x0030}},
        LaserCase{"Kind0TableBelowItsBase", 0, 0x2CBF, 0, 0, 1, {0x2E02, 0x2E02}, {0x0034, 0x0030}},
        LaserCase{"Kind0FlippedUpTo32", 0, 0x1111, 1, 32, 1, {0x2F7D, 0x2F7D}, {0x0034, 0x0034}},
        LaserCase{"Kind0NotFlippedAbove32", 0, 0x1111, 1, 33, 1, {0x2F7D, 0x2F7D}, {0x0030, 0x0030}},
        LaserCase{"Kind1TwoSpritesAPart",
                  1,
                  0x2CEC,
                  0,
                  0,
                  1,
                  {0x2FC1, 0x2FA7, 0x2FC1, 0x2FA7},
                  {0x0034, 0x0034, 0x0030, 0x0030}},
        LaserCase{"Kind1AlternateFrameAndWrap",
                  1,
                  0x2CE0,
                  0,
                  0,
                  3,
                  {0x2FC2, 0x6FA4, 0x2FC2, 0x6FA4},
                  {0x0034, 0x0034, 0x0030, 0x0030}},
        LaserCase{"Kind1Form",
                  1,
                  0x2C70,
                  1,
                  0,
                  1,
                  {0x2FC1, 0x2F87, 0x2FC1, 0x2F87},
                  {0x0034, 0x0034, 0x0030, 0x0030}},
        LaserCase{"OtherKind", 2, 0x2D18, 0, 0, 1, {0x2FB2, 0x2FB2}, {0x0034, 0x0030}},
        LaserCase{"OtherKindForm", 7, 0x2C94, 1, 0, 1, {0x2F90, 0x2F90}, {0x0034, 0x0030}}),
    [](const testing::TestParamInfo<LaserCase>& info) { return std::string(info.param.name); });

// Both parts are handled in one call, and a hidden first part ends it. The second part lies over
// an ordinary tile and would otherwise have been drawn.
TEST_F(Shadows, AHiddenFirstLaserShadowStopsTheSecond) {
  wr(stage, u16{1});
  ram_write8(p2_laser + 1, 1);
  // Kind 2 draws one sprite for each part, so the number of sprites tells how many parts were
  // drawn.
  ram_write16(p2_laser + 16, 2);
  // The first part over column 4, row 7 (tile 0); the second elsewhere.
  ram_write16(p2_laser + 6, 0x1400);
  ram_write16(p2_laser + 8, 0x1E00);
  ram_write16(p2_laser + 32 + 6, 0x2400);
  ram_write16(p2_laser + 32 + 8, 0x1E00);
  bus_write16(layer1_map + 4 * 4 + 7 * 128 + 2, 0, lane_word);
  on_fiber::run([] { draw_laser_shadows<version_us>(p2_laser); });
  EXPECT_TRUE(emitted().empty());
  // Swapped, the first is drawn and the second hidden.
  ram_write16(p2_laser + 6, 0x2400);
  ram_write16(p2_laser + 32 + 6, 0x1400);
  // No new frame is started before this call. The count of one still holds, because the first call
  // emitted nothing.
  on_fiber::run([] { draw_laser_shadows<version_us>(p2_laser); });
  EXPECT_EQ(emitted().size(), 1u);
  // The laser shadows do not wait for the entry mark.
  wr(ships_entry_pending, u16{0x0100});
  draw_fixture::new_frame();
  // The pending word 0x0100 holds back a ship's shadow, but the laser's first part is still drawn.
  on_fiber::run([] { draw_laser_shadows<version_us>(p2_laser); });
  EXPECT_EQ(emitted().size(), 1u);
}

class Trails : public Shadows {
 protected:
  // The laser's fill: every entry holds the ship as it is.
  static void fill(u32 positions, u32 codes, u32 ship) {
    // Nineteen entries are the present frame and the 18 before it. Filling them all makes the
    // trail start on the ship and not at places left from earlier use.
    for (u32 k = 0; k < 19; k++) {
      ram_write16(positions + 4 * k, rd(ship_x, ship));
      ram_write16(positions + 4 * k + 2, rd(ship_y, ship));
      ram_write16(codes + 2 * k, rd(ship_code, ship));
    }
    // The trail is neither moved on nor drawn without this byte, so a fill has to set it.
    wr(ship_laser_on, ship, u8{1});
  }
  // Each player's trail has its own task slot, 2 or 3. Byte +7 of that slot has to hold the
  // player's number, 0 or 1, before the first call.
  static void trail_frame(u32 player, u16 frame) {
    wr(frame_count, frame);
    draw_fixture::new_frame();
    on_fiber::run(
        [player] { draw_ship_trail(task_slot_address(2 + player), player == 0 ? p1_ship : p2_ship); });
  }
};

TEST_F(Trails, FromItsFillTheOldestImageReachesEighteenFramesBack) {
  ram_write8(task_slot_address(2) + 7, 0);
  put_ship(p1_ship, 0x1000, 0x2000, 0, 0);
  wr(ship_code, p1_ship, u16{0x0100});
  fill(p1_trail_positions.address, p1_trail_codes.address, p1_ship);
  // 24 frames are more than the history's 18, so the later frames no longer show any entry from
  // the fill.
  for (u16 f = 1; f <= 24; f++) {
    wr(ship_x, p1_ship, static_cast<u16>(0x1000 + 0x100 * f));
    wr(ship_code, p1_ship, static_cast<u16>(0x0100 + f));
    trail_frame(0, f);
    // Even frames draw nothing but still move the history on. The ages below therefore count every
    // frame and not just the drawn ones.
    if ((f & 1) == 0) {
      EXPECT_TRUE(emitted().empty());
      continue;
    }
    std::vector<Sprite> expected;
    // Seven images, three frames apart, with the oldest drawn first and the ship's present place
    // last.
    for (i32 e = 18; e >= 0; e -= 3) {
      // Ages that reach back before the fill show the filled entry. On frame 7 the ages 18 to 9
      // all give image 0, age 6 gives image 1, age 3 image 4 and age 0 image 7.
      const i32 back = f - e > 0 ? f - e : 0;
      // Place and code must come from the same past frame. The 0x400 taken off each coordinate is
      // 16 pixels.
      expected.push_back({0x0E30, static_cast<u16>(0x0100 + back),
                          static_cast<u16>((0x1000 + 0x100 * back - 0x400) >> 6), (0x2000 - 0x400) >> 6,
                          0x0202});
    }
    EXPECT_EQ(emitted(), expected) << f;
  }
}

TEST_F(Trails, EachTrailWritesOnlyItsOwnHistories) {
  ram_write8(task_slot_address(2) + 7, 0);
  ram_write8(task_slot_address(3) + 7, 1);
  put_ship(p1_ship, 0x1000, 0x2000, 0, 0);
  put_ship(p2_ship, 0x3000, 0x1000, 0, 0);
  wr(ship_code, p1_ship, u16{0x0111});
  wr(ship_code, p2_ship, u16{0x0222});
  fill(p1_trail_positions.address, p1_trail_codes.address, p1_ship);
  fill(p2_trail_positions.address, p2_trail_codes.address, p2_ship);
  // Guard longwords just ahead of player 1's positions and just past player 2's codes. A history
  // shifted one entry too far would overwrite one of them.
  const u32 before = p1_trail_positions.address - 4;
  const u32 after = p2_trail_codes.end();
  ram_write32(before, 0xA5A55A5A);
  ram_write32(after, 0x5A5AA5A5);
  // Each player's trail in turn, the other's histories looked at after it.
  const u32 other_positions[2] = {p2_trail_positions.address, p1_trail_positions.address};
  const u32 other_codes[2] = {p2_trail_codes.address, p1_trail_codes.address};
  for (u32 player : {0u, 1u}) {
    // 38 words are 19 positions of x and y, and the codes are 19 words.
    const std::vector<u16> positions = words(other_positions[player], 38);
    const std::vector<u16> codes = words(other_codes[player], 19);
    // Twenty frames replace every filled entry, so a shift that strays outside its history has had
    // time to do so.
    for (u16 f = 1; f <= 20; f++) {
      wr(player == 0 ? ship_x : ship_y, player == 0 ? p1_ship : p2_ship, static_cast<u16>(0x1000 + 0x40 * f));
      trail_frame(player, f);
    }
    EXPECT_EQ(words(other_positions[player], 38), positions) << player;
    EXPECT_EQ(words(other_codes[player], 19), codes) << player;
  }
  EXPECT_EQ(ram_read32(before), 0xA5A55A5Au);
  EXPECT_EQ(ram_read32(after), 0x5A5AA5A5u);
  // Entry 0 holds the ship, entry 18 the ship 18 frames back.
  EXPECT_EQ(rd(p2_trail_positions[0]), 0x30001000u + 0x40 * 20);
  // The position is one longword with y in its lower half: 0x1000 + 0x40 * 2 = 0x1080, the y of
  // frame 2, which is 18 frames before frame 20.
  EXPECT_EQ(rd(p2_trail_positions[18]), 0x30001000u + 0x40 * 2);
}

TEST_F(Trails, WithoutTheLaserTheHistoriesStayAndNothingIsDrawn) {
  ram_write8(task_slot_address(2) + 7, 0);
  put_ship(p1_ship, 0x1000, 0x2000, 0, 0);
  fill(p1_trail_positions.address, p1_trail_codes.address, p1_ship);
  wr(ship_laser_on, p1_ship, u8{0});
  const std::vector<u16> before = words(p1_trail_positions.address, 38);
  // The ship moves after the fill, so a history that was shifted would now hold a different x in
  // entry 0.
  wr(ship_x, p1_ship, u16{0x2000});
  // Frame 1 is odd, so the missing sprites are due to the laser being off and not to an even
  // frame.
  trail_frame(0, 1);
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(words(p1_trail_positions.address, 38), before);
}

}  // namespace draw_shadows_test
