// Sprites against the ground over a synthetic layer-1 map and stage rule
// tables: the projection, each stage's rule, list A after its walk, the
// layer's cell under a point with the map's wrap, and the flicker shadow.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_ground_priority_test {

using draw_fixture::emitted;
using draw_fixture::list_a;
using draw_fixture::list_b;
using draw_fixture::Sprite;

constexpr u32 layer1_map = 0x200000;

// Stage 0 has no rule; stages 1-5 the four rules and one code of no rule. Any
// non-zero word applies the rule: stage 1's has its high byte alone.
struct GroundRom : GameRom {
  GroundRom() {
    put32(0x008096 + 4, layer1_map);
    const u32 rules[6] = {0, 0x797A, 0x7998, 0x79A6, 0x7836, 0x1234};
    for (u32 s = 0; s < 6; s++) {
      put16(0x007952 + 2 * s, s == 0 ? 0 : s == 1 ? 0x0100 : 1);
      put32(0x007962 + 4 * s, rules[s]);
    }
  }
};

void put_cell(u32 column, u32 row, u16 attribute, u16 tile) {
  bus_write16(layer1_map + column * 4 + row * 128, attribute, lane_word);
  bus_write16(layer1_map + column * 4 + row * 128 + 2, tile, lane_word);
}

class Ground : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    for (u32 a = 0; a < 0x1000; a += 2) bus_write16(layer1_map + a, 0, lane_word);
    for (u32 k = 0; k < 4; k++) wr(scroll_steps[k], u16{0});
    wr(stage_map_offset, u16{0});
    wr(draw_lists_done, u16{0});
    wr(stage, u16{0});
  }
  void draw(u16 x, u16 y, u16 size) {
    on_fiber::run([=] { draw_sprite_ground_priority<version_us>(0x3F31, 0x0777, x, y, size); });
  }
  GroundRom rom;
};

TEST_F(Ground, ProjectsThePositionOntoTheGround) {
  struct Case {
    u16 x, y, size, map_offset, px, py;
  };
  const Case cases[] = {
      {0x8000, 0xFE00, 0x0101, 0x0000, 0x7000, 0xFD00},  // T = -0x400 keeps its sign
      {0x3000, 0x2000, 0x0202, 0x0100, 0x1000, 0x1540},
      {0x123F, 0x1E3F, 0x0101, 0x0000, 0x0200, 0x1500},  // the fractions dropped first
  };
  for (const Case& c : cases) {
    draw_fixture::new_frame();
    wr(stage_map_offset, c.map_offset);
    draw(c.x, c.y, c.size);
    EXPECT_EQ(list_b(), (std::vector<Sprite>{{0x3F31, 0x0777, c.px, c.py, c.size}})) << std::hex << c.x;
  }
}

TEST_F(Ground, EachStageRuleDrawsOnlyOverItsColourGroups) {
  struct Case {
    u16 stage;
    u16 group;
    bool drawn;
  };
  const Case cases[] = {{0, 0x23, true},  {1, 0x22, true},  {1, 0x06, true},  {1, 0x0B, true},
                        {1, 0x23, false}, {2, 0x26, true},  {2, 0x22, false}, {3, 0x38, true},
                        {3, 0x3B, true},  {3, 0x37, false}, {3, 0x3C, false}, {5, 0x00, true}};
  for (const Case& c : cases) {
    draw_fixture::new_frame();
    wr(stage, c.stage);
    // The point (0x1400, 0x1E00) projects to (0x0400, 0x1500): column 1, row 5.
    put_cell(1, 5, static_cast<u16>(0xC000 | c.group << 8), 0x0010);
    draw(0x1400, 0x1E00, 0x0101);
    EXPECT_EQ(list_b().size(), c.drawn ? 1u : 0u) << c.stage << " " << std::hex << c.group;
    EXPECT_TRUE(list_a().empty());
  }
}

TEST_F(Ground, DrawnAtOnceAfterTheListWalkButRuleListAQueuesStill) {
  wr(draw_lists_done, u16{1});
  draw(0x1400, 0x1E00, 0x0101);
  EXPECT_EQ(emitted(), (std::vector<Sprite>{{0x3F31, 0x0777, 0x10, 0x54, 0x0101}}));
  EXPECT_TRUE(list_b().empty());
  draw_fixture::new_frame();
  wr(stage, u16{4});
  draw(0x1400, 0x1E00, 0x0101);
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(list_a(), (std::vector<Sprite>{{0x3F31, 0x0777, 0x0400, 0x1500, 0x0101}}));
}

TEST_F(Ground, TheCellUnderAPointWrapsWithTheScrollAndDropsTileBitsZeroAndOne) {
  struct Case {
    u16 scroll_x, scroll_y, x, y;
    u32 column, row;
  };
  const Case cases[] = {{0, 0, 0x0400, 0x0800, 1, 2},
                        {500, 0, 0x0400, 0x0000, 0, 0},   // 512 pixels on: the map's start again
                        {0, 16, 0x7C00, 0x7C00, 31, 0}};  // row 31 plus one
  for (const Case& c : cases) {
    wr(scroll_steps[2], c.scroll_x);
    wr(scroll_steps[3], c.scroll_y);
    put_cell(c.column, c.row, 0xC512, 0x1237);
    BackgroundCell cell{};
    on_fiber::run([&] { cell = read_background_cell<version_us>(1, c.x, c.y); });
    EXPECT_EQ(cell.offset, c.column * 4 + c.row * 128);
    EXPECT_EQ(cell.cell, 0xC5121234u);
    put_cell(c.column, c.row, 0, 0);
  }
}

TEST_F(Ground, TheFlickerShadowShowsOnOddFramesInColourGroup0x3F) {
  constexpr u32 record = 0x10E000;
  draw_fixture::put_words(record, {0x8000, 0x1234, 0x0555, 0x1400, 0x1E00, 0x0101, 0x0400, 0x0400});
  for (u16 frame : {u16{2}, u16{3}}) {
    draw_fixture::new_frame();
    wr(frame_count, frame);
    on_fiber::run([] { draw_flicker_sprite<version_us>(record); });
    if (frame == 2) {
      EXPECT_TRUE(list_b().empty());
    } else {
      EXPECT_EQ(list_b(), (std::vector<Sprite>{{0x3F34, 0x0555, 0x0400, 0x1500, 0x0101}}));
    }
  }
  EXPECT_EQ(draw_fixture::words(record, 8),
            (std::vector<u16>{0x8000, 0x1234, 0x0555, 0x1400, 0x1E00, 0x0101, 0x0400, 0x0400}));
}

}  // namespace draw_ground_priority_test
