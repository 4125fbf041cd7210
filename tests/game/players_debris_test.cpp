// Debris pieces on synthetic entries and random tables: the one draw that
// ends the drift, the speed decay by band and frame, the drift toward 32, the
// flicker of the last frames, the limits that free a piece, the kinds that
// fly straight and the sprite cycles of those that animate.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace players_debris_test {

using draw_fixture::emitted;

struct DebrisRom : GameRom {
  explicit DebrisRom(u8 byte) {
    for (u32 k = 0; k < 0x80; k++) put8(0x3EBE + k, byte);
  }
};

const u32 piece = debris_pool.at(3);
constexpr u16 started = 0x8100;

void put(u16 flags, u16 kind, u16 life, u8 speed = 0, u8 heading = 0, u16 x = 0x2000, u16 y = 0x2000) {
  draw_fixture::put_words(piece, {flags, 0x0830, 0x05BE, x, y, 0x0101, 0, 0, kind, life});
  ram_write8(piece + 26, speed);
  ram_write8(piece + 27, heading);
}

size_t frame() {
  draw_fixture::new_frame();
  on_fiber::run([] { run_debris<version_us>(); });
  return emitted().size();
}

class Debris : public testing::Test {
 protected:
  void SetUp() override { draw_fixture::start(rom); }
  DebrisRom rom{0};
};

class SettlingDebris : public testing::Test {
 protected:
  void SetUp() override { draw_fixture::start(rom); }
  DebrisRom rom{4};
};

TEST_F(SettlingDebris, AFirstDrawOfFourOrMoreEndsTheDriftWithOneDraw) {
  put(started, 0, 30, 20, 40);
  wr(random_state, u16{0x1200});
  wr(frame_count, u16{0});
  frame();
  EXPECT_EQ(rd(random_state), 0x1201);
  EXPECT_EQ(ram_read16(piece), started | 0x0400);
  EXPECT_EQ(ram_read8(piece + 26), 20);
  EXPECT_EQ(ram_read8(piece + 27), 40);
  frame();
  frame();
  EXPECT_EQ(rd(random_state), 0x1201);
  EXPECT_EQ(ram_read8(piece + 27), 40);
}

TEST_F(Debris, TheSpeedDecaysByItsBandOnTheFramesItPicks) {
  const struct {
    u8 speed;
    u16 frame;
    u8 after;
  } cases[] = {
      {8, 0, 8},   {9, 0, 6},   {15, 1, 15}, {16, 1, 13}, {16, 2, 16}, {23, 2, 23},
      {24, 4, 21}, {24, 1, 24}, {31, 2, 31}, {32, 3, 29}, {35, 4, 35}, {35, 8, 32},
  };
  for (const auto& c : cases) {
    put(started, 0, 30, c.speed, 32);
    wr(frame_count, c.frame);
    frame();
    EXPECT_EQ(ram_read8(piece + 26), c.after) << int{c.speed} << " " << c.frame;
  }
}

TEST_F(Debris, TheHeadingDriftsTowardThirtyTwo) {
  const struct {
    u8 heading, after;
  } cases[] = {{40, 36}, {32, 28}, {28, 32}, {0x3F, 0x3D}, {0, 4}, {0x7F, 0x7D}};
  for (const auto& c : cases) {
    put(started, 0, 30, 0, c.heading);
    frame();
    EXPECT_EQ(ram_read8(piece + 27), c.after) << int{c.heading};
  }
}

TEST_F(Debris, ItFlickersOutInItsLastFrames) {
  put(0x8000, 4, 15);
  std::vector<size_t> drawn;
  for (int k = 0; k < 16; k++) drawn.push_back(frame());
  // Lives 14 and 13 drawn, then only the odd ones; freed once it reads 0.
  const std::vector<size_t> want = {1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0};
  EXPECT_EQ(drawn, want);
  EXPECT_EQ(ram_read16(piece), 0);
}

TEST_F(Debris, ItIsFreedPastTheBoard) {
  const struct {
    u16 x, y, life;
    bool freed;
  } cases[] = {{0x4FFF, 0x3BFF, 30, false}, {0x5000, 0x2000, 30, true}, {0x2000, 0x3C00, 30, true},
               {0xFFC0, 0x2000, 30, true},  {0x2000, 0x2000, 0, true}};
  for (const auto& c : cases) {
    put(0x8000, 4, c.life, 0, 0, c.x, c.y);
    EXPECT_EQ(frame(), c.freed ? 0u : 1u);
    EXPECT_EQ(ram_read16(piece), c.freed ? 0 : 0x8000) << c.x << " " << c.y << " " << c.life;
  }
}

TEST_F(Debris, KindsWithoutARoutineFlyStraight) {
  wr(scroll_base_step, u16{0x40});
  for (u16 kind : {4, 5, 6, 7, 12, 13, 14, 15, 16}) {
    put(0x8000, kind, 30, 0, 40);
    wr(random_state, u16{0});
    frame();
    frame();
    EXPECT_EQ(ram_read16(piece), 0x8000) << kind;
    EXPECT_EQ(ram_read16(piece + 8), 0x2000) << kind;
    EXPECT_EQ(ram_read8(piece + 27), 40) << kind;
    EXPECT_EQ(rd(random_state), 0) << kind;
  }
  // A kind with a routine starts on its first frame and rides the ground after.
  put(0x8000, 8, 30);
  frame();
  EXPECT_EQ(ram_read16(piece), started);
  EXPECT_EQ(ram_read16(piece + 8), 0x2000);
  frame();
  EXPECT_EQ(ram_read16(piece + 8), 0x1FC0);
}

// Kinds 0-2 (and 8-10) step their sprite code through their own cycle, each
// on the frames its life picks: kinds 0 and 1 every frame from life 40, kind 2
// on even lives there too; even lives down to 13, then every fourth.
TEST_F(Debris, KindsZeroToTwoCycleTheirCodesOnTheFramesTheirLifePicks) {
  const struct {
    u16 kind, life, code, after;
  } cases[] = {
      {0, 41, 0x05BE, 0x05BF}, {0, 40, 0x05C2, 0x05BE}, {0, 39, 0x05C0, 0x05C0}, {0, 38, 0x05C0, 0x05C1},
      {0, 14, 0x05C1, 0x05C2}, {0, 12, 0x05C1, 0x05C2}, {0, 10, 0x05C1, 0x05C1}, {8, 41, 0x05C2, 0x05BE},
      {1, 41, 0x05C6, 0x05C3}, {1, 41, 0x05C3, 0x05C4}, {1, 13, 0x05C4, 0x05C4}, {1, 12, 0x05C5, 0x05C6},
      {9, 40, 0x05C6, 0x05C3}, {2, 41, 0x05C8, 0x05C8}, {2, 40, 0x05CA, 0x05C7}, {2, 20, 0x05C7, 0x05C8},
      {2, 14, 0x05C9, 0x05CA}, {2, 12, 0x05C9, 0x05CA}, {2, 9, 0x05C9, 0x05C9},  {10, 41, 0x05C7, 0x05C7},
      {10, 40, 0x05CA, 0x05C7},
  };
  for (const auto& c : cases) {
    put(started, c.kind, c.life);
    ram_write16(piece + 4, c.code);
    frame();
    EXPECT_EQ(ram_read16(piece + 4), c.after) << c.kind << " " << c.life << " " << c.code;
  }
}

TEST_F(Debris, KindThreeTurnsItsShapeWithItsCode) {
  put(started | 0x0400, 3, 40);
  ram_write16(piece + 4, 0x05CD);
  frame();  // life 40: a step
  EXPECT_EQ(draw_fixture::words(piece + 4, 6), (std::vector<u16>{0x05CF, 0x2000, 0x2000, 0x0201, 0xFC00, 0xFE00}));
  ram_write16(piece + 4, 0x05D1);
  ram_write16(piece + 18, 36);
  frame();
  EXPECT_EQ(draw_fixture::words(piece + 4, 6), (std::vector<u16>{0x05CB, 0x2000, 0x2000, 0x0102, 0xFE00, 0xFC00}));
}

}  // namespace players_debris_test
