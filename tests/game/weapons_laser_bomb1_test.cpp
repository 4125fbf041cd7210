// Ship type 1's laser bomb: the column stage with its two pictures, the
// muzzle's countdown and the column from 90 pixels ahead; the stream spawned
// three pieces at a time far ahead; the full column whose rows advance a
// group at a time, stepping over a group start of 0x8000.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/laser_bomb_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace weapons_laser_bomb1_test {

using namespace laser_bomb_rom;



constexpr u32 picture_a = 10;
constexpr u32 picture_b = 11;
constexpr u32 muzzle_look = 0x20;
constexpr u16 piece_word(u32 o) { return static_cast<u16>(0x6100 + o); }
constexpr u16 head_word(u32 o) { return static_cast<u16>(0x6200 + o); }
constexpr u32 first_head_distance = 0x01000000;
constexpr u16 stream_code(u32 row, u32 j) { return static_cast<u16>(0x6300 + 0x10 * row + j); }
constexpr u32 flare(u32 i) { return 0x40 + 2 * i; }  // record 0's; the muzzle's is one more
constexpr u32 row_look(u32 row, u32 j) { return 0x80 + 3 * row + j; }

class LaserBomb1 : public testing::Test {
 protected:
  void SetUp() override { build(1, 2); }
  void build(u16 first_count, u16 muzzle_frames) {
    put_picture(rom, laser_bomb1_pictures, 3, 0, true);
    put_picture(rom, laser_bomb1_picture_a, picture_a, first_count);
    put_picture(rom, laser_bomb1_picture_b, picture_b, 0);
    rom.put16(laser_bomb1_muzzle, 0x0777);
    put_look(rom, laser_bomb1_muzzle + 2, muzzle_look);
    rom.put16(laser_bomb1_muzzle + 18, muzzle_frames);
    for (u32 o = 0; o < 16; o += 2) rom.put16(laser_bomb1_piece + o, piece_word(o));
    for (u32 o = 0; o < 26; o += 2) rom.put16(laser_bomb1_head + o, head_word(o));
    rom.put32(laser_bomb1_head + 4, first_head_distance);
    for (u32 r = 0; r < 2; r++)
      for (u32 j = 0; j < 3; j++) rom.put16(laser_bomb1_stream_codes + 6 * r + 2 * j, stream_code(r, j));
    for (u32 i = 0; i < 16; i++) {
      put_look(rom, laser_bomb1_column_flares + 32 * i, flare(i));
      put_look(rom, laser_bomb1_column_flares + 32 * i + 16, flare(i) + 1);
    }
    // Rows 0-2, a group start of 0x8000, rows 3-5 two bytes on, then the terminator.
    for (u32 r = 0; r < 6; r++)
      for (u32 j = 0; j < 3; j++)
        put_look(rom, laser_bomb1_column_rows + 48 * r + (r >= 3 ? 2 : 0) + 16 * j, row_look(r, j));
    rom.put16(laser_bomb1_column_rows + 144, 0x8000);
    rom.put16(laser_bomb1_column_rows + 146 + 144, 0xFFFF);
    restart(rom, 4);
  }
  bomb_rom::Rom rom;
};

// Record 0 takes pictures A, B, A ...; the muzzle stands on the laser point;
// while its countdown runs only the head is placed, 124 pixels ahead (the
// first frame's distance from the head's look); then the column grows from 90
// pixels ahead, its codes and looks going round, until the head reaches 0x5E00.
TEST_F(LaserBomb1, ColumnStage) {
  struct Frame {
    u32 picture;
    u32 pieces;  // -1: only the head
    u16 head_x;
  };
  const auto after = [](u32 n) { return static_cast<u16>(laser_x + 0x1680 + 0x400 * n + 0x680); };
  const Frame frames[] = {{picture_a, 0, laser_x + 0x100}, {picture_b, 0, laser_x + 0x1F00}, {picture_a, 2, after(2)},
                          {picture_b, 5, after(5)},       {picture_a, 8, after(8)},        {picture_b, 11, after(11)},
                          {picture_a, 14, 0}};
  for (u32 f = 0; f < 7; f++) {
    SCOPED_TRACE(f);
    frame();
    if (f == 0) {
      EXPECT_EQ(rd(stream_frames, slot), 90);  // set by the opening's first call
    }
    const Frame& e = frames[f];
    EXPECT_EQ(rd(draw_code, bomb), picture_word(e.picture, 1));
    EXPECT_EQ(rd(draw_attribute, piece(1)), 0x0777);
    EXPECT_EQ(held_look(piece(1)), look(muzzle_look));
    EXPECT_EQ(rd(draw_position, piece(1)), point);
    EXPECT_EQ(ram_read16(piece(1)) & 0x8004, 0x8004);
    for (u32 k = 0; k < e.pieces; k++) {
      const u32 p = piece(k + 2);
      const u16 code = static_cast<u16>(0x4FD7 - 6 * (k % 3));
      std::vector<u16> w{0x8001, piece_word(0), code, static_cast<u16>(laser_x + 0x1680 + 0x400 * k), laser_y,
                         piece_word(2), piece_word(4), piece_word(6), 0, piece_word(8), piece_word(10),
                         piece_word(12), piece_word(14), code, static_cast<u16>(4 - 2 * (k % 3))};
      ASSERT_EQ(record_words(p, 15), w) << k;
    }
    const u32 head = piece(e.pieces + 2);
    if (e.head_x != 0) {
      EXPECT_EQ(stage(), 0x47);  // bit 6: the head's first distance taken
      EXPECT_EQ(record_words(head, 5), (std::vector<u16>{0x8001, head_word(0), head_word(2), e.head_x, laser_y}));
      EXPECT_EQ(record_words(head + 10, 3), (std::vector<u16>{head_word(8), head_word(10), head_word(12)}));
      EXPECT_EQ(record_words(head + 26, 2), (std::vector<u16>{head_word(22), head_word(24)}));
    } else {
      EXPECT_EQ(stage(), 0x0F);
      EXPECT_EQ(rd(shot_status, head), 0);
    }
  }
}

// A head that would stand at 0x5E00 exactly ends the column there: from a
// laser point 0x500 further on, on the sixth frame.
TEST_F(LaserBomb1, TheHeadAt0x5E00EndsTheColumn) {
  bomb_rom::start(rom);
  start_laser_bomb(4, false, point + 0x05000000);
  for (u32 f = 0; f < 5; f++) frame();
  EXPECT_EQ(stage(), 0x47);
  frame();
  EXPECT_EQ(stage(), 0x0F);
}

// Pieces past record 39 are not written; neither is a head beyond it.
TEST_F(LaserBomb1, ColumnStaysInThePool) {
  build(40, 0);
  fill_guard();
  frame();
  EXPECT_TRUE(guard_intact());
  for (u32 k = 2; k <= 39; k++) EXPECT_EQ(rd(shot_status, piece(k)), 0x8001) << k;
}

// A column of 37 pieces (records 2 to 38) leaves the last record, 39, to the
// head: from a laser point at x 0x6000, whose head's x wraps below 0x5E00.
TEST_F(LaserBomb1, TheHeadTakesTheLastRecord) {
  build(36, 0);
  bomb_rom::start(rom);
  start_laser_bomb(4, false, point + 0x50000000);
  frame();
  EXPECT_EQ(rd(shot_status, piece(38)), 0x8001);
  const u16 head_x = static_cast<u16>(0x6000 + 0x1680 + 0x400 * 37 + first_head_distance / 0x10000);
  EXPECT_EQ(record_words(piece(39), 5), (std::vector<u16>{0x8001, head_word(0), head_word(2), head_x, laser_y}));
}

// The stream: record 0's and the muzzle's codes step by 0x1E; between spawn
// frames pieces take their codes from the rows; a spawn frame fills the first
// three free records at 122, 106 and 90 pixels ahead and moves the others 48
// pixels. It works on 90 frames.
TEST_F(LaserBomb1, Stream) {
  at_stage(0x0F);
  constexpr u16 step = 0x20;
  wr(p1_ship_step_x, step);
  for (u32 k = 2; k <= 39; k++) {
    if (k == 3 || k == 5 || k == 6 || k == 9) continue;
    wr(shot_status, piece(k), u16{0x8001});
    wr(draw_x, piece(k), u16{0x1000});
    ram_write16(piece(k) + 26, static_cast<u16>(0x4E00 + k));
    ram_write16(piece(k) + 28, static_cast<u16>(2 * (k % 3)));
  }
  frame();
  EXPECT_EQ(rd(draw_code, bomb), picture_word(picture_a, 1) + 0x1E);
  EXPECT_EQ(rd(draw_code, piece(1)), 0x1E);
  EXPECT_EQ(rd(draw_code, piece(4)), stream_code(1, 1));
  EXPECT_EQ(record_words(piece(4) + 6, 2), (std::vector<u16>{0x1000 + step, laser_y}));
  frame();
  EXPECT_EQ(rd(draw_code, piece(4)), stream_code(0, 1));
  frame();
  const u32 spawned[] = {3, 5, 6};
  for (u32 j = 0; j < 3; j++) {
    const u16 c = static_cast<u16>(0x4FCB + 6 * j);
    EXPECT_EQ(record_words(piece(spawned[j]), 15),
              (std::vector<u16>{0x8001, 0x0830, c, static_cast<u16>(laser_x + 0x1E80 - 0x400 * j), laser_y, 0x0106,
                                0xFE00, 0xF400, 0, 0x0200, 0x0200, 0x0A00, 0x0A00, c, static_cast<u16>(2 * j)}));
  }
  EXPECT_EQ(rd(shot_status, piece(9)), 0);
  EXPECT_EQ(record_words(piece(4) + 4, 2), (std::vector<u16>{0x4E04, 0x1000 + 3 * step + 0xC00}));
  for (u32 f = 3; f < 90; f++) frame();
  EXPECT_EQ(stage(), 0x0F);
  frame();
  EXPECT_EQ(stage(), 0x1F);
}

// The full column from 90 pixels ahead: record 0 and the muzzle take the
// looks 0, 32, 64 of the current group, the pieces the three looks of the
// frame's row; after two row cycles the window moves a whole group, stepping
// over a group start of 0x8000 (then moving after one cycle), until the
// terminator.
TEST_F(LaserBomb1, FullColumn) {
  at_stage(0x1F);
  const u32 rows[] = {0, 1, 2, 0, 1, 2, 3, 4, 5};
  for (u32 f = 0; f < 9; f++) {
    SCOPED_TRACE(f);
    frame();
    const u32 group = f < 6 ? 0 : 1;
    EXPECT_EQ(held_look(bomb), look(flare(3 * group + f % 3)));
    EXPECT_EQ(held_look(piece(1)), look(flare(3 * group + f % 3) + 1));
    for (u32 k = 2; k <= 39; k++) {
      const u16 x = static_cast<u16>(laser_x + 0x1680 + 0x400 * (k - 2));
      if (x < 0x5800) {
        ASSERT_EQ(rd(draw_x, piece(k)), x) << k;
        ASSERT_EQ(held_look(piece(k)), look(row_look(rows[f], (k - 2) % 3))) << k;
      } else {
        ASSERT_EQ(rd(shot_status, piece(k)), 0) << k;
      }
    }
  }
  frame();
  EXPECT_EQ(rd(bomb_countdown, slot), 40);
  EXPECT_EQ(sound_requests::code(0), 0x409A);
}

}  // namespace weapons_laser_bomb1_test
