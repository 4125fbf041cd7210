// The pickup pool: the bees' doubling worth and its top, a take by both
// players, a pickup leaving the screen, the stage-1 motion of the bees, the
// small pickups' animation, the drawing by kind and a beaten boss.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace draw_pickups_test {

using draw_fixture::emitted;
using draw_fixture::list_a;
using draw_fixture::Sprite;

constexpr u32 first = 0x107378;

struct PickupRom : GameRom {
  PickupRom() {
    // Stage 1's bee motion: offset 0x96 lasts 256 frames, then offset 0x10.
    const u32 a = 0x008288 + 0x96;
    put8(a, 0x10);
    put8(a + 1, 0);
    put16(a + 2, 0x0020);
    put16(a + 4, 0x0010);
    const u32 b = 0x008288 + 0x10;
    put8(b, 0x96);
    put8(b + 1, 3);
    put16(b + 2, 0x0040);
    put16(b + 4, 0xFFF0);
    for (u32 k = 0; k < 3; k++) put8(0x0089B2 + k, static_cast<u8>(0x30 + k));
  }
};

class Pickups : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    for (u32 k = 0; k < pickup_pool.count; k++) ram_write16(pickup_pool.at(k), 0);
    wr(stage, u16{0});
    wr(boss_flags, u8{0});
    wr(scroll_base, u16{0});
    wr(scroll_base_step, u16{0});
    wr(scroll_steps[8], u16{0});
    wr(p1_point_counter, u32{0});
    wr(p2_point_counter, u32{0});
    for (RamWord w : {p1_bees, p2_bees, p1_pickup_count, p2_pickup_count}) wr(w, u16{0});
    wr(p1_bee_value, u16{1});
    wr(p2_bee_value, u16{1});
  }
  static void put_pickup(u32 k, u16 status, u16 x = 0x2000, u16 y = 0x1000) {
    draw_fixture::put_words(pickup_pool.at(k), {status, 0x0530, 0x0C2E, x, y, 0x0101, 0, 0, 0x0077});
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { run_pickup_pool<version_us>(); });
  }
  PickupRom rom;
};

TEST_F(Pickups, ABeesWorthDoublesUpTo100000AndStaysThere) {
  const u32 worths[] = {0x100,  0x200,   0x400,   0x800,   0x1000,  0x2000,   0x4000,
                        0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x100000};
  for (u32 worth : worths) {
    put_pickup(0, 0x9000);
    wr(p1_point_counter, u32{0});
    frame();
    EXPECT_EQ(rd(p1_point_counter), worth);
    EXPECT_EQ(ram_read16(first) & 0xFF, 0x20);  // handed to draw_item
    EXPECT_EQ(ram_read16(first + 16), worth >> 8 == 0x1000 ? 0x1000 : worth >> 8);
  }
  EXPECT_EQ(rd(p1_bees), 14);
  EXPECT_EQ(rd(p1_bee_value), 0x1000);
}

TEST_F(Pickups, ABeeTakenByBothPaysBothAndCountsForPlayerOne) {
  wr(p1_bee_value, u16{4});
  wr(p2_bee_value, u16{8});
  put_pickup(0, 0x9800);
  frame();
  EXPECT_EQ(rd(p1_point_counter), 0x400u);
  EXPECT_EQ(rd(p2_point_counter), 0x400u);
  EXPECT_EQ(rd(p1_bees), 1);
  EXPECT_EQ(rd(p2_bees), 0);
  EXPECT_EQ(rd(p1_bee_value), 8);
  EXPECT_EQ(rd(p2_bee_value), 8);
  // Player 2 alone counts for player 2.
  put_pickup(1, 0x8800);
  frame();
  EXPECT_EQ(rd(p2_bees), 1);
  EXPECT_EQ(rd(p2_bee_value), 16);
  EXPECT_EQ(rd(p2_point_counter), 0x1200u);
}

TEST_F(Pickups, SmallPickupsPay300AndAreFreed) {
  put_pickup(0, 0x9001);
  put_pickup(1, 0x8802);
  frame();
  EXPECT_EQ(rd(p1_point_counter), 0x300u);
  EXPECT_EQ(rd(p2_point_counter), 0x300u);
  EXPECT_EQ(rd(p1_pickup_count), 1);
  EXPECT_EQ(rd(p2_pickup_count), 1);
  EXPECT_EQ(ram_read16(pickup_pool.at(0)), 0);
  EXPECT_EQ(ram_read16(pickup_pool.at(1)), 0);
}

// A bee taken sounds 0x3B86, a small pickup 0x3D2F, both on channel 3.
TEST_F(Pickups, EachTakenKindSoundsItsCode) {
  const struct {
    u16 status, sound;
  } cases[] = {{0x9000, 0x3B86}, {0x8800, 0x3B86}, {0x9001, 0x3D2F}, {0x8802, 0x3D2F}};
  for (const auto& c : cases) {
    put_pickup(0, c.status);
    sound_requests::clear();
    frame();
    EXPECT_EQ(sound_requests::code(3), c.sound) << std::hex << c.status;
  }
  put_pickup(0, 0x8001);  // not taken: no sound
  sound_requests::clear();
  frame();
  EXPECT_EQ(sound_requests::code(3), 0);
}

TEST_F(Pickups, APickupOffScreenIsHandedOnOrFreedUnpaid) {
  put_pickup(0, 0x8000, 0x6000);
  put_pickup(1, 0x8001, 0x6000);
  frame();
  EXPECT_EQ(ram_read16(pickup_pool.at(0)), 0x8020);
  EXPECT_EQ(ram_read16(pickup_pool.at(0) + 16), 0x0077);  // the template's worth
  EXPECT_EQ(ram_read16(pickup_pool.at(1)), 0);
  EXPECT_EQ(rd(p1_point_counter), 0u);
  EXPECT_EQ(rd(p1_bees), 0);
  EXPECT_TRUE(emitted().empty());
}

TEST_F(Pickups, EachKindDrawnItsWayAndMovedWithTheScroll) {
  for (u16 kind = 0; kind < 6; kind++) put_pickup(kind, static_cast<u16>(0x8000 | kind), 0x1000, 0x1000);
  wr(scroll_base_step, u16{0x0040});
  frame();
  // Kinds 0 and 1 at once; a small pickup's first animation step comes a frame later.
  EXPECT_EQ(emitted(), (std::vector<Sprite>{{0x0530, 0x0C32, 0x40, 0x3F, 0x0101},
                                            {0x0530, 0x0C2E, 0x40, 0x3F, 0x0101}}));
  std::vector<u16> queued;
  for (const Sprite& s : list_a()) queued.push_back(s.code);
  EXPECT_EQ(queued, (std::vector<u16>{0x0C2E, 0x0C32, 0x0C32}));  // kinds 2, 3 and 4
  EXPECT_EQ(ram_read16(pickup_pool.at(5) + 8), 0x0FC0);
  EXPECT_EQ(ram_read16(pickup_pool.at(5)), 0x8005);
}

TEST_F(Pickups, BeesCycleThreeCodesAndSmallPickupsTheirColoursEveryTwoFrames) {
  put_pickup(0, 0x8000);
  put_pickup(1, 0x8001);
  ram_write16(pickup_pool.at(1) + 4, 0x0385);
  std::vector<u16> bee, point;
  std::vector<u8> colours;
  for (u32 f = 0; f < 6; f++) {
    frame();
    bee.push_back(ram_read16(pickup_pool.at(0) + 4));
    point.push_back(ram_read16(pickup_pool.at(1) + 4));
    colours.push_back(ram_read8(pickup_pool.at(1) + 2));
  }
  EXPECT_EQ(bee, (std::vector<u16>{0x0C32, 0x0C36, 0x0C2E, 0x0C32, 0x0C36, 0x0C2E}));
  EXPECT_EQ(point, (std::vector<u16>{0x0385, 0x0389, 0x0389, 0x038D, 0x038D, 0x0385}));
  EXPECT_EQ(colours, (std::vector<u8>{0x05, 0x31, 0x31, 0x30, 0x30, 0x32}));
}

TEST_F(Pickups, InStageOneABeeFlysItsMotionTableAndIgnoresTheSecondScroll) {
  wr(stage, u16{1});
  wr(scroll_steps[8], u16{0x0400});  // the second scroll, which the bee does not follow
  put_pickup(0, 0x8000, 0x5000, 0x1000);
  put_pickup(1, 0x8004, 0x5000, 0x1000);  // kind 4 follows it
  const u32 bee = pickup_pool.at(0);
  frame();
  // The entry at 0x96 is loaded on the first frame: one pixel back, plus its steps.
  EXPECT_EQ(ram_read16(bee + 6), 0x5000 - 0x40 + 0x20);
  EXPECT_EQ(ram_read16(bee + 8), 0x1010);
  EXPECT_EQ(ram_read16(pickup_pool.at(1) + 6), 0x5000 - 0x400);
  for (u32 f = 1; f < 256; f++) frame();
  EXPECT_EQ(ram_read16(bee + 6), 0x5000 - 0x20 * 256);
  EXPECT_EQ(ram_read16(bee + 8), 0x1000 + 0x10 * 256);
  frame();  // an entry of 0 frames lasts 256: the next one comes now
  EXPECT_EQ(ram_read16(bee + 6), 0x5000 - 0x20 * 256);
  EXPECT_EQ(ram_read16(bee + 8), 0x1000 + 0x10 * 256 - 0x10);
  EXPECT_EQ(ram_read8(bee + 31), 3);
}

TEST_F(Pickups, ABeatenBossTakesTheBeesAwayUnpaidButNotTheSmallPickups) {
  put_pickup(0, 0x9000);
  put_pickup(1, 0x8003);
  put_pickup(2, 0x8001);
  put_pickup(3, 0x8020);  // handed on: draw_item runs it still
  wr(boss_flags, u8{0x02});
  frame();
  EXPECT_EQ(ram_read16(pickup_pool.at(0)), 0);
  EXPECT_EQ(ram_read16(pickup_pool.at(1)), 0);
  EXPECT_EQ(ram_read16(pickup_pool.at(2)), 0x8009);
  EXPECT_EQ(ram_read16(pickup_pool.at(3)), 0x8030);  // draw_item has set its popup up
  EXPECT_EQ(rd(p1_point_counter), 0u);
}

}  // namespace draw_pickups_test
