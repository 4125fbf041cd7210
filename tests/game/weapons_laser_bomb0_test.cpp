// Ship type 0's laser bomb: the opening pictures, the column growing three
// pieces a frame to the far edge, the stream that follows the ship, the full
// column rebuilt every frame, and the end at a terminator row.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/laser_bomb_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace weapons_laser_bomb0_test {

using namespace laser_bomb_rom;



// The piece list's words: every piece's look, the head's, its distance and
// the count from the second frame on.
constexpr u16 list_word(u32 o) { return static_cast<u16>(0x6000 + o); }
constexpr u16 second_count = 4;
constexpr u32 head_distance = 0x08000010;  // x + 32 pixels, y + 16/64
// The stream's flare looks (8 bytes) and its two rows of three piece looks.
constexpr u32 stream_flare(u32 i) { return 0x20 + i; }
constexpr u32 stream_look(u32 row, u32 j) { return 0x28 + 3 * row + j; }
// The full column's flare looks and rows of three looks each; row 3 ends it.
constexpr u32 column_flare(u32 i) { return 0x40 + i; }
constexpr u32 column_look(u32 row, u32 j) { return 0x60 + 3 * row + j; }
constexpr u32 end_row = 3;

class LaserBomb0 : public testing::Test {
 protected:
  void SetUp() override { build(2); }
  void build(u16 first_count, bool opening = false, u32 distance = head_distance) {
    u32 at = laser_bomb0_pictures;
    if (opening) {
      put_picture(rom, at, 1, 2);
      put_picture(rom, at + 20, 2, 1);
      at += 40;
    }
    put_picture(rom, at, 3, 0, true);
    put_picture(rom, laser_bomb0_column_picture, 9, first_count);
    for (u32 o = 0; o < 42; o += 2) rom.put16(laser_bomb0_piece_list + o, list_word(o));
    rom.put32(laser_bomb0_piece_list + 20, distance);
    rom.put16(laser_bomb0_piece_list + 42, second_count);
    for (u32 i = 0; i < 3; i++)
      for (u32 w = 0; w < 4; w++) rom.put16(laser_bomb0_stream_flares + 8 * i + 2 * w, look_word(stream_flare(i), w));
    for (u32 r = 0; r < 2; r++)
      for (u32 j = 0; j < 3; j++)
        for (u32 w = 0; w < 4; w++)
          rom.put16(laser_bomb0_stream_rows + 24 * r + 8 * j + 2 * w, look_word(stream_look(r, j), w));
    for (u32 i = 0; i < 7; i++) put_look(rom, laser_bomb0_column_flares + 16 * i, column_flare(i));
    for (u32 r = 0; r <= end_row; r++)
      for (u32 j = 0; j < 3; j++) put_look(rom, laser_bomb0_column_rows + 48 * r + 16 * j, column_look(r, j));
    rom.put16(laser_bomb0_column_rows + 48 * end_row, 0x8000);
    restart(rom, 0);
  }
  bomb_rom::Rom rom;
};

// Each picture shows for its frames, the next replaces it on the following
// frame, and the end marker starts the column in the same frame. The piece
// step runs 8, 4, 0 from the first call.
TEST_F(LaserBomb0, OpeningPictures) {
  build(2, true);
  struct Frame {
    u32 picture;
    u16 step;
  };
  const Frame frames[] = {{1, 4}, {1, 0}, {2, 8}};
  for (const Frame& f : frames) {
    frame();
    EXPECT_EQ(stage(), 0x03);
    std::vector<u16> expected;
    for (u32 w = 0; w < 3; w++) expected.push_back(picture_word(f.picture, w));
    EXPECT_EQ(record_words(bomb + 2, 2), std::vector<u16>(expected.begin(), expected.begin() + 2));
    EXPECT_EQ(rd(draw_size, bomb), picture_word(f.picture, 2));
    EXPECT_EQ(record_words(bomb + 18, 4),
              (std::vector<u16>{picture_word(f.picture, 5), picture_word(f.picture, 6), picture_word(f.picture, 7),
                                picture_word(f.picture, 8)}));
    EXPECT_EQ(rd(bomb_piece_step, slot), f.step);
    EXPECT_EQ(rd(shot_status, piece(1)), 0);
  }
  frame();
  EXPECT_EQ(stage(), 0x07);
  EXPECT_EQ(rd(shot_status, piece(1)), 0x8001);
}

// The counts: the column picture's frame word, then the list's, then 3 more
// each frame; pieces 16 pixels apart from 16 pixels behind the laser point,
// the codes and look offsets going round three values, the head after them.
// The head at 0x5E00 or beyond is freed on that frame and the stream follows.
TEST_F(LaserBomb0, ColumnGrows) {
  const u32 counts[] = {3, 5, 8, 11, 14, 17, 20};
  for (u32 f = 0; f < 7; f++) {
    SCOPED_TRACE(f);
    frame();
    const u32 n = counts[f];
    for (u32 k = 0; k < n; k++) {
      const u32 p = piece(k + 1);
      const u16 code = static_cast<u16>(0x4D71 - 5 * (k % 3));
      const u16 x = static_cast<u16>(laser_x - 0x400 + 0x400 * k);
      std::vector<u16> e{0x8001, list_word(0), code, x, laser_y};
      for (u32 o = 2; o <= 6; o += 2) e.push_back(list_word(o));
      e.push_back(0);
      for (u32 o = 8; o <= 14; o += 2) e.push_back(list_word(o));
      e.push_back(code);
      e.push_back(static_cast<u16>(16 - 8 * (k % 3)));
      ASSERT_EQ(record_words(p, 15), e) << k;
    }
    const u32 head = piece(n + 1);
    const u16 head_x = static_cast<u16>(laser_x - 0x400 + 0x400 * n + 0x800);
    if (f < 6) {
      EXPECT_EQ(stage(), 0x07);
      EXPECT_NE(rd(bomb_flags) & 0x4000, 0);
      std::vector<u16> e{0x8001, list_word(16), list_word(18), head_x, laser_y + 0x10};
      for (u32 o = 24; o <= 28; o += 2) e.push_back(list_word(o));
      e.push_back(0);
      for (u32 o = 30; o <= 40; o += 2) e.push_back(list_word(o));
      EXPECT_EQ(record_words(head, 15), e);
      EXPECT_EQ(rd(shot_status, piece(n + 2)), 0);
    } else {
      EXPECT_EQ(stage(), 0x0F);
      EXPECT_EQ(rd(bomb_flags) & 0x4000, 0);
      EXPECT_EQ(rd(shot_status, head), 0);
    }
    // Record 0 keeps the column picture.
    EXPECT_EQ(rd(draw_code, bomb), picture_word(9, 1));
  }
}

// A head that would stand at 0x5E00 exactly ends the column there: from a
// laser point 0x600 further on, on the sixth frame.
TEST_F(LaserBomb0, TheHeadAt0x5E00EndsTheColumn) {
  bomb_rom::start(rom);
  start_laser_bomb(0, false, point + 0x06000000);
  for (u32 f = 0; f < 5; f++) frame();
  EXPECT_EQ(stage(), 0x07);
  frame();
  EXPECT_EQ(stage(), 0x0F);
}

// A column that would pass record 39 writes the pool's records only.
TEST_F(LaserBomb0, ColumnStaysInThePool) {
  struct Case {
    u16 count;
    u16 x;
    u32 distance;
    u16 stage_after;
  };
  // 40 pieces with the head left on screen by a wrapped x; 46 with the head past
  // the edge; 38 pieces, whose head takes the last record.
  for (const Case c : {Case{39, 0xC000, 0, 0x07}, Case{45, laser_x, head_distance, 0x0F}, Case{37, 0xC000, 0, 0x07}}) {
    SCOPED_TRACE(c.count);
    build(c.count, false, c.distance);
    start_laser_bomb(0, false, u32{c.x} << 16 | laser_y);
    fill_guard();
    frame();
    EXPECT_TRUE(guard_intact());
    EXPECT_EQ(stage(), c.stage_after);
    for (u32 k = 1; k <= 39; k++) EXPECT_EQ(rd(shot_status, piece(k)), 0x8001) << k;
    EXPECT_EQ(rd(draw_x, piece(39)), static_cast<u16>(c.x - 0x400 + 0x400 * 38));
  }
}

// The stream: the flare cycles its looks; every third frame one piece starts
// 16 pixels behind the laser point in the first free record, its code and
// look going round; alive pieces keep the laser's y, follow the ship's step,
// take their looks from the rows between spawn frames and are freed at 0x5800.
TEST_F(LaserBomb0, Stream) {
  at_stage(0x0F);
  constexpr u16 step = 0x10;
  wr(p1_ship_step_x, step);
  const u32 alive[] = {1, 3, 4};
  const u16 xs[] = {0x2000, 0x57F0, 0x57EF};
  for (u32 k = 0; k < 3; k++) {
    wr(shot_status, piece(alive[k]), u16{0x8001});
    wr(draw_x, piece(alive[k]), xs[k]);
    wr(draw_y, piece(alive[k]), u16{0x1234});
    ram_write16(piece(alive[k]) + 26, static_cast<u16>(0x4D00 + k));
    ram_write16(piece(alive[k]) + 28, static_cast<u16>(8 * k));
  }
  // Frame 1: row 1's looks, no spawn; the piece reaching 0x5800 is freed.
  frame();
  EXPECT_EQ(rd(stream_frames, slot), 89);
  EXPECT_EQ(rd(draw_code, bomb), look_word(stream_flare(2), 0));
  EXPECT_EQ(rd(draw_code, piece(1)), look_word(stream_look(1, 0), 0));
  EXPECT_EQ(rd(draw_code, piece(4)), look_word(stream_look(1, 2), 0));
  EXPECT_EQ(record_words(piece(1) + 6, 2), (std::vector<u16>{0x2000 + step, laser_y}));
  EXPECT_EQ(rd(shot_status, piece(3)), 0);
  EXPECT_EQ(rd(shot_status, piece(4)), 0x8001);
  EXPECT_EQ(rd(draw_x, piece(4)), 0x57FF);
  // Frame 2: row 0.
  frame();
  EXPECT_EQ(rd(draw_code, bomb), look_word(stream_flare(1), 0));
  EXPECT_EQ(rd(draw_code, piece(1)), look_word(stream_look(0, 0), 0));
  EXPECT_EQ(rd(shot_status, piece(4)), 0);
  // Frame 3: spawn into record 2, the first free one; alive pieces take their own code.
  frame();
  EXPECT_EQ(rd(draw_code, bomb), look_word(stream_flare(0), 0));
  EXPECT_EQ(record_words(piece(2), 15),
            (std::vector<u16>{0x8001, 0x0830, 0x4D67, laser_x - 0x400, laser_y, 0x0105, 0xFE00, 0xF600, 0, 0x0200,
                              0x0200, 0x0A00, 0x0A00, 0x4D67, 0}));
  EXPECT_EQ(rd(shot_status, piece(3)), 0);
  EXPECT_EQ(record_words(piece(1) + 4, 6), (std::vector<u16>{0x4D00, 0x2000 + 3 * step + 0x400, laser_y, 0x0105,
                                                            0xFE00, 0xF600}));
  // Later spawn frames: codes 0x4D6C, 0x4D71, then 0x4D67 again, looks 8, 16, 0.
  const u16 codes[] = {0x4D6C, 0x4D71, 0x4D67};
  for (u32 s = 0; s < 3; s++) {
    for (u32 f = 0; f < 3; f++) frame();
    EXPECT_EQ(rd(draw_code, piece(3 + s)), codes[s]) << s;
    EXPECT_EQ(ram_read16(piece(3 + s) + 28), (8 * (s + 1)) % 24) << s;
  }
  // The stream works on 89 frames; the 90th starts the full column.
  while (rd(stream_frames, slot) > 1) frame();
  EXPECT_EQ(stage(), 0x0F);
  frame();
  EXPECT_EQ(stage(), 0x1F);
  EXPECT_EQ(rd(draw_code, bomb), look_word(column_flare(0), 0));
}

// The full column: rebuilt every frame from 16 pixels behind the laser point
// to the edge, the three looks of the frame's row repeating; the row changes
// every frame and the window slides a row every six frames. The terminator
// row stops the bomber's laser without drawing it; the next frame ends the bomb.
TEST_F(LaserBomb0, FullColumnAndTheEnd) {
  at_stage(0x1F);
  wr(bomb_stop_body, u32{0x00104000});
  for (u32 f = 0; f < 8; f++) {
    SCOPED_TRACE(f);
    const u32 row = f / 6 + f % 3;
    frame();
    EXPECT_EQ(held_look(bomb), look(column_flare(row)));
    for (u32 k = 1; k <= 39; k++) {
      const u16 x = static_cast<u16>(laser_x - 0x400 + 0x400 * (k - 1));
      if (x < 0x5800) {
        ASSERT_EQ(record_words(piece(k), 5), (std::vector<u16>{0x8001, 0x0830, look_word(column_look(row, (k - 1) % 3), 0),
                                                              x, laser_y}))
            << k;
        ASSERT_EQ(held_look(piece(k)), look(column_look(row, (k - 1) % 3))) << k;
      } else {
        ASSERT_EQ(rd(shot_status, piece(k)), 0) << k;
      }
    }
  }
  const u16 step = rd(bomb_piece_step, slot);
  sound_requests::clear();
  frame();
  EXPECT_EQ(rd(bomb_piece_step, slot), step);  // the laser sprite not moved nor drawn
  EXPECT_EQ(rd(laser_word, p1_laser), 0x8020);
  EXPECT_EQ(sound_requests::code(0), 0x409A);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0x8000);
  EXPECT_EQ(rd(bomb_stop_body), 0u);
  for (u32 k = 1; k <= 39; k++) EXPECT_EQ(rd(shot_status, piece(k)), 0) << k;
  EXPECT_EQ(rd(bomb_countdown, slot), 40);
  EXPECT_NE(rd(bomb_flags), 0);
  frame();
  EXPECT_EQ(rd(bomb_flags), 0);
}

}  // namespace weapons_laser_bomb0_test
