// Stage-map probes over a synthetic layer-1 map: the transform onto the map,
// the four stage rules, stages without a test, stage values outside the
// tables, and the release of claims.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/on_fiber.h"

namespace objects_map_probes_test {

using draw_fixture::list_a;
using draw_fixture::Sprite;

constexpr u32 layer1_map = 0x200000;
constexpr u16 debug_stage = 0xFFFF;

// Stage 0 draws without a test (its long names none); stages 1-4 name the
// four tests.
struct ProbeRom : TestRom {
  ProbeRom() {
    put32(0x008096 + 4, layer1_map);
    const u32 tests[5] = {0x007870, 0x007836, 0x007868, 0x007886, 0x007894};
    for (u32 s = 0; s < 5; s++) {
      put16(0x007846 + 2 * s, s == 0 ? 0 : 1);
      put32(0x007850 + 4 * s, tests[s]);
    }
  }
};

class MapProbes : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    colour(0);
    for (u32 k = 0; k < 4; k++) wr(scroll_steps[k], u16{0});
    wr(stage_map_offset, u16{0});
    wr(stage, u16{0});
  }
  // Every cell of the map in the colour group, with the attribute's other bits set.
  static void colour(u8 group) {
    for (u32 a = 0; a < 0x1000; a += 4) {
      bus_write16(layer1_map + a, static_cast<u16>(0xC000 | group << 8 | 0xFF), lane_word);
      bus_write16(layer1_map + a + 2, 0x0123, lane_word);
    }
  }
  static bool drawn(u16 stage_value) {
    draw_fixture::new_frame();
    wr(stage, stage_value);
    on_fiber::run([] { check_map_cell_and_draw<version_us>(0x1000, 0x2000, 0x3F21, 0x0456, 0x0101); });
    const std::vector<Sprite> a = list_a();
    if (a.empty()) return false;
    EXPECT_EQ(a, (std::vector<Sprite>{{0x3F21, 0x0456, 0x1000, 0x2000, 0x0101}}));
    return true;
  }
  ProbeRom rom;
};

TEST_F(MapProbes, ThePointIsCarriedOntoTheMapBelowTheSprite) {
  struct Case {
    u16 x, y, size, map_offset, column, row;
  };
  const Case cases[] = {
      // Size 0x0204: x 0x2000 and y 0x800 below their whole pixels; y' on the reference row.
      {0x3456, 0x2A7F, 0x0204, 0x2240, 0x1440, 0x2240},
      {0x3456, 0x2A7F, 0x0204, 0x1000, 0x1440, 0x1DB0},
      // Above the reference row the arithmetic shifts keep the sign.
      {0x3456, 0x2A7F, 0x0204, 0x3000, 0x1440, 0x25B0},
      {0x0800, 0x0100, 0x0101, 0x0000, 0xF000, 0xFF40},
  };
  for (const Case& c : cases) {
    draw_fixture::new_frame();
    wr(stage_map_offset, c.map_offset);
    MapPoint p{};
    on_fiber::run([&] { p = probe_stage_map<version_us>(c.x, c.y, 0x3F21, 0x0456, c.size); });
    EXPECT_EQ(p.column, c.column) << std::hex << c.map_offset;
    EXPECT_EQ(p.row, c.row) << std::hex << c.map_offset;
    EXPECT_EQ(list_a(), (std::vector<Sprite>{{0x3F21, 0x0456, c.column, c.row, c.size}}));
  }
}

TEST_F(MapProbes, EachStagesTestDrawsOnlyOverItsColourGroups) {
  struct Case {
    u16 stage;
    u8 group;
    bool drawn;
  };
  const Case cases[] = {
      {0, 0x3F, true},  {1, 0x00, true},  {1, 0x3F, true},  {2, 0x22, true},  {2, 0x06, true},
      {2, 0x0B, true},  {2, 0x23, false}, {2, 0x26, false}, {3, 0x26, true},  {3, 0x22, false},
      {4, 0x38, true},  {4, 0x39, true},  {4, 0x3A, true},  {4, 0x3B, true},  {4, 0x37, false},
      {4, 0x3C, false},
  };
  for (const Case& c : cases) {
    colour(c.group);
    EXPECT_EQ(drawn(c.stage), c.drawn) << c.stage << " " << std::hex << int{c.group};
  }
}

TEST_F(MapProbes, AnAddressThatIsNoTestDrawsNothing) {
  rom.put32(0x007850 + 4, 0x007870);
  draw_fixture::start(rom);
  for (u8 group : {0x00, 0x22, 0x26, 0x38}) {
    colour(group);
    EXPECT_FALSE(drawn(1)) << std::hex << int{group};
  }
}

TEST_F(MapProbes, TheDebugStageValueReadsTheWordsBeforeTheTables) {
  // 0xFFFF doubles to the word just before the first table; it draws when that is 0.
  EXPECT_TRUE(drawn(debug_stage));
  // Else the long before the second table, the words of stages 3 and 4 here:
  // no test, so nothing is drawn and the game goes on.
  rom.put16(0x007844, 1);
  draw_fixture::start(rom);
  colour(0x22);
  EXPECT_FALSE(drawn(debug_stage));
  EXPECT_TRUE(drawn(2));
}

TEST_F(MapProbes, ClaimsAreFreedOnlyByTheirOwnIdentifiers) {
  struct Case {
    u16 identifier;
    u32 word;     // the word whose bit 15 is freed, or none
    bool low;     // bit 7 of its low byte instead
    bool freed;
  };
  constexpr u32 none = 99;
  const Case cases[] = {
      {2799, none, false, false}, {2800, 0, false, true},    {2816, 1, false, true},
      {3584, 49, false, true},    {3585, none, false, false}, {0xFFFE, none, false, false},
      {0xFFFF, none, false, false}, {0, none, false, false},   {2808, 0, true, true},
      {2824, 1, true, true},
  };
  for (const Case& c : cases) {
    for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], u16{0x8080});
    Flags f{};
    on_fiber::run([&] { f = take_map_cell_flag(c.identifier); });
    for (u32 k = 0; k < map_cell_flags.count; k++) {
      const u16 expected = k != c.word ? 0x8080 : c.low ? 0x8000 : 0x0080;
      EXPECT_EQ(rd(map_cell_flags[k]), expected) << c.identifier << " word " << k;
    }
    if (c.freed) {
      EXPECT_FALSE(f.z) << c.identifier;
    }
  }
  // Freed again: the bit was clear already.
  Flags again{};
  on_fiber::run([&] { again = take_map_cell_flag(2800); });
  on_fiber::run([&] { again = take_map_cell_flag(2800); });
  EXPECT_TRUE(again.z);
}

}  // namespace objects_map_probes_test
