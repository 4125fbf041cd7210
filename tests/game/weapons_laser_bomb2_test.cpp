// Ship type 2's laser bomb: the column stage's descriptions frame by frame
// (record 0 and the muzzle, then records 2 and 3, then groups and a head), the
// stream of two pieces a frame, and the full column with its looks by index,
// its rows and flare groups, up to the terminator.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/laser_bomb_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace weapons_laser_bomb2_test {

using namespace laser_bomb_rom;

constexpr Field<u32> row_table{58};


// The column stage's descriptions: the first frame's (36 bytes), the second
// frame's (70) and the later ones' (70, groups, the head).
constexpr u32 first_description = laser_bomb2_descriptions;
constexpr u32 second_description = first_description + 36;
constexpr u32 third_description = second_description + 70;
constexpr u16 muzzle_frames = 2;
constexpr u16 picture_word(u32 r, u32 o) { return static_cast<u16>(0x7000 + 0x100 * r + o); }
struct Group {
  u16 count_less_one, code, step;
};
constexpr u16 group_word(u32 g, u32 o) { return static_cast<u16>(0x7800 + 0x100 * g + o); }
constexpr u16 head_word(u32 o) { return static_cast<u16>(0x7C00 + o); }
constexpr u16 head_distance = 0x0200;
// The stream's flare looks (record 0 and the muzzle) and spawn looks; the
// full column's flare looks and rows of 12 looks.
constexpr u32 stream_flare(u32 i) { return 0x20 + 2 * i; }
constexpr u16 spawn_word(u32 i, u32 w) { return static_cast<u16>(0x7E00 + 0x10 * i + w); }
constexpr u32 column_flare(u32 i) { return 0x30 + 2 * i; }
constexpr u32 row_look(u32 row, u32 k) { return 0x100 + 12 * row + k / 16; }

class LaserBomb2 : public testing::Test {
 protected:
  void SetUp() override { build({{0, 0x4A00, 0}, {2, 0x4B00, 2}}); }
  // A description of 70 bytes: record 0's and the muzzle's looks, records 2 and 3.
  void put_description(u32 at, u32 n) {
    put_look(rom, at, 0x10 + 2 * n);
    rom.put16(at + 16, static_cast<u16>(0x0900 + n));
    put_look(rom, at + 18, 0x11 + 2 * n);
    if (n == 0) {
      rom.put16(at + 34, muzzle_frames);
      return;
    }
    for (u32 r = 0; r < 2; r++)
      for (u32 o = 0; o < 18; o += 2) rom.put16(at + 34 + 18 * r + o, picture_word(2 * n + r, o));
  }
  void build(const std::vector<Group>& groups) {
    put_picture(rom, laser_bomb2_pictures, 3, 0, true, true);
    put_description(first_description, 0);
    put_description(second_description, 1);
    u32 at = third_description;
    // The fourth frame's description without groups: the list ends before
    // the stream's looks.
    for (u32 n = 2; n < 4; n++) {
      put_description(at, n);
      at += 70;
      for (u32 g = 0; n == 2 && g < groups.size(); g++) {
        rom.put16(at, groups[g].count_less_one);
        rom.put16(at + 2, groups[g].code);
        rom.put16(at + 4, groups[g].step);
        for (u32 o = 6; o < 20; o += 2) rom.put16(at + o, group_word(g, o));
        at += 20;
      }
      rom.put16(at, 0x8000);
      for (u32 o = 0; o < 20; o += 2) rom.put16(at + 2 + o, head_word(o));
      rom.put16(at + 6, head_distance);
      at += 22;
    }
    for (u32 i = 0; i < 2; i++) {
      put_look(rom, laser_bomb2_stream_flares + 32 * i, stream_flare(i));
      put_look(rom, laser_bomb2_stream_flares + 32 * i + 16, stream_flare(i) + 1);
    }
    rom.put16(laser_bomb2_stream_flares + 64, 0xFFFF);
    for (u32 i = 0; i < 3; i++)
      for (u32 w = 0; w < 5; w++) rom.put16(laser_bomb2_spawn_looks + 10 * i + 2 * w, spawn_word(i, w));
    rom.put16(laser_bomb2_spawn_looks + 30, 0xFFFF);
    for (u32 i = 0; i < 11; i++) {
      put_look(rom, laser_bomb2_column_flares + 32 * i, column_flare(i));
      put_look(rom, laser_bomb2_column_flares + 32 * i + 16, column_flare(i) + 1);
    }
    rom.put16(laser_bomb2_last_flares + 64, 0xFFFF);
    for (u32 r = 0; r < 20; r++)
      for (u32 k = 0; k < 192; k += 16) put_look(rom, laser_bomb2_column_rows + 192 * r + k, row_look(r, k));
    restart(rom, 8);
  }
  bomb_rom::Rom rom;
};

// The first column frame shows record 0 and the muzzle; the second also
// records 2 and 3; from the third on the groups (a count word of 0 places one
// piece, a step of 0 keeps the code) and the head follow, and the muzzle's
// count goes down. The frame that finds it at 0 starts the stream.
TEST_F(LaserBomb2, ColumnStage) {
  for (u32 f = 0; f < 4; f++) {
    SCOPED_TRACE(f);
    wr(shot_status, piece(3), u16{0x8003});
    frame();
    EXPECT_EQ(stage(), 0x07);
    if (f == 0) {
      EXPECT_EQ(rd(stream_frames, slot), 90);  // set by the opening's first call
    }
    EXPECT_EQ(rd(draw_attribute, bomb), 0x0A30);
    EXPECT_EQ(held_look(bomb), look(0x10 + 2 * f));
    EXPECT_EQ(rd(draw_attribute, piece(1)), 0x0900 + f);
    EXPECT_EQ(held_look(piece(1)), look(0x11 + 2 * f));
    EXPECT_EQ(rd(draw_position, piece(1)), point);
    EXPECT_EQ(ram_read16(piece(1)), 0x8007);
    EXPECT_EQ(ram_read16(piece(1) + 26), f < 2 ? muzzle_frames : muzzle_frames + 1 - f);
    if (f == 0) {
      EXPECT_EQ(ram_read16(piece(2)), 0);
      EXPECT_EQ(ram_read16(piece(3)), 0x8003);
      continue;
    }
    EXPECT_EQ(ram_read16(piece(2)), 0x8005);
    EXPECT_EQ(ram_read16(piece(3)), 0x8001);
    for (u32 r = 0; r < 2; r++) {
      const u32 p = piece(2 + r);
      const u32 n = 2 * f + r;
      EXPECT_EQ(record_words(p + 2, 8),
                (std::vector<u16>{picture_word(n, 0), picture_word(n, 2), laser_x, laser_y, picture_word(n, 4),
                                  picture_word(n, 6), picture_word(n, 8), 0}));
      EXPECT_EQ(record_words(p + 18, 4),
                (std::vector<u16>{picture_word(n, 10), picture_word(n, 12), picture_word(n, 14), picture_word(n, 16)}));
    }
    if (f == 1) {
      EXPECT_EQ(ram_read16(piece(4)), 0);
      continue;
    }
    const u32 head = piece(f == 2 ? 8 : 4);
    EXPECT_EQ(record_words(head, 5), (std::vector<u16>{0x8001, head_word(0), head_word(2),
                                                      static_cast<u16>(laser_x + head_distance), laser_y}));
    EXPECT_EQ(record_words(head + 10, 3), (std::vector<u16>{head_word(6), head_word(8), head_word(10)}));
    EXPECT_EQ(record_words(head + 18, 4), (std::vector<u16>{head_word(12), head_word(14), head_word(16), head_word(18)}));
    if (f == 3) continue;
    const u16 codes[4] = {0x4A00, 0x4B00, 0x4AFE, 0x4AFC};
    for (u32 k = 0; k < 4; k++) {
      const u32 g = k == 0 ? 0 : 1;
      std::vector<u16> w{0x8001, 0x0A30, codes[k], static_cast<u16>(laser_x + 0x600 + 0x400 * k), laser_y};
      for (u32 o = 6; o < 12; o += 2) w.push_back(group_word(g, o));
      w.push_back(0);
      for (u32 o = 12; o < 20; o += 2) w.push_back(group_word(g, o));
      EXPECT_EQ(record_words(piece(4 + k), 13), w) << k;
    }
  }
  frame();
  EXPECT_EQ(stage(), 0x0F);
  EXPECT_EQ(ram_read16(piece(2)), 0x8001);  // freed by the stream's set-up, then a new piece
  EXPECT_EQ(held_look(bomb), look(stream_flare(0)));
}

// Groups that would run past record 39 write the pool's records only; a group
// of 35 (records 4 to 38) leaves the last record to the head.
TEST_F(LaserBomb2, ColumnStaysInThePool) {
  for (const u16 count_less_one : {u16{40}, u16{34}}) {
    SCOPED_TRACE(count_less_one);
    build({{count_less_one, 0x4A00, 1}});
    fill_guard();
    for (u32 f = 0; f < 3; f++) frame();
    EXPECT_TRUE(guard_intact());
    for (u32 k = 4; k <= 39; k++) EXPECT_EQ(rd(shot_status, piece(k)), 0x8001) << k;
  }
}

// The stream: records 2 and 3 freed at its start; two pieces a frame into the
// first free records at 40 and 24 pixels ahead with the spawn looks, which
// wrap at their marker; alive pieces fly 32 pixels a frame with the ship's
// step and go at 0x5800. Record 0 and the muzzle cycle the flare looks.
TEST_F(LaserBomb2, Stream) {
  at_stage(0x0F);
  constexpr u16 step = 0x10;
  wr(p1_ship_step_x, step);
  for (u32 k : {2u, 3u, 4u, 7u}) wr(shot_status, piece(k), u16{0x8001});
  wr(draw_x, piece(4), u16{0x2000});
  wr(draw_x, piece(7), u16{0x57EF});
  auto spawned = [](u32 k, u32 look_index, u16 x) {
    std::vector<u16> w{0x8001, 0x0A30, spawn_word(look_index, 0), x, laser_y, spawn_word(look_index, 1),
                       spawn_word(look_index, 2), spawn_word(look_index, 3), 0, 0x0200, 0x0200, 0x0C00, 0x0C00,
                       spawn_word(look_index, 4)};
    EXPECT_EQ(record_words(piece(k), 14), w) << k;
  };
  frame();
  EXPECT_EQ(held_look(bomb), look(stream_flare(0)));
  EXPECT_EQ(held_look(piece(1)), look(stream_flare(0) + 1));
  spawned(2, 0, laser_x + 0xA00);
  spawned(3, 1, laser_x + 0x600);
  EXPECT_EQ(rd(draw_x, piece(4)), 0x2000 + step + 0x800);
  EXPECT_EQ(rd(shot_status, piece(5)), 0);
  EXPECT_EQ(rd(shot_status, piece(7)), 0);
  frame();
  EXPECT_EQ(held_look(bomb), look(stream_flare(1)));
  spawned(5, 2, laser_x + 0xA00);
  spawned(6, 0, laser_x + 0x600);
  EXPECT_EQ(rd(draw_x, piece(2)), laser_x + 0xA00 + step + 0x800);
  frame();
  EXPECT_EQ(held_look(bomb), look(stream_flare(0)));
  spawned(7, 1, laser_x + 0xA00);
  for (u32 f = 3; f < 90; f++) frame();
  EXPECT_EQ(stage(), 0x0F);
  frame();
  EXPECT_EQ(stage(), 0x1F);
}

// A full-column frame: alive pieces fly on and take the row's look by their
// own index; the two new pieces continue the looks behind the nearest piece
// below x 0x5000 (16 and 32 without one), 176 going on to 0.
TEST_F(LaserBomb2, FullColumnLooks) {
  struct Case {
    const char* name;
    u16 xs[3];
    u16 looks[2];
  };
  for (const Case& c : {Case{"nearest's look 176", {0x3000, 0x1000, 0x4900}, {0, 16}},
                        Case{"none below 0x5000", {0x4800, 0x4900, 0x4F00}, {16, 32}}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    at_stage(0x1F);
    const u16* xs = c.xs;
    const u16 indices[3] = {48, 176, 16};
    for (u32 j = 0; j < 3; j++) {
      wr(shot_status, piece(2 + j), u16{0x8001});
      wr(draw_x, piece(2 + j), xs[j]);
      ram_write16(piece(2 + j) + 26, indices[j]);
    }
    frame();
    for (u32 j = 0; j < 3; j++) {
      EXPECT_EQ(rd(draw_x, piece(2 + j)), static_cast<u16>(xs[j] + 0x800)) << j;
      EXPECT_EQ(held_look(piece(2 + j)), look(row_look(0, indices[j]))) << j;
    }
    for (u32 j = 0; j < 2; j++) {
      EXPECT_EQ(record_words(piece(5 + j), 5), (std::vector<u16>{0x8001, 0x0A30, look_word(row_look(0, c.looks[j]), 0),
                                                                static_cast<u16>(laser_x + 0xA00 - 0x400 * j), laser_y}));
      EXPECT_EQ(ram_read16(piece(5 + j) + 26), c.looks[j]);
      EXPECT_EQ(held_look(piece(5 + j)), look(row_look(0, c.looks[j])));
    }
    EXPECT_EQ(rd(shot_status, piece(7)), 0);
  }
}

// The rows alternate in pairs that move on after three pairs of frames, then
// after two, then after one from the late rows on; the flare groups of three
// looks move on after three cycles, then two; the last group has two looks,
// and the terminator after it stops the bomber's laser.
TEST_F(LaserBomb2, FullColumnRowsAndFlares) {
  at_stage(0x1F);
  const u32 rows[] = {0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (u32 f = 0; f < 25; f++) {
    SCOPED_TRACE(f);
    if (f > 0) {
      EXPECT_EQ(rd(row_table, slot), laser_bomb2_column_rows + 192 * rows[f]);
    }
    frame();
    const u32 group = f < 9 ? 0 : f < 15 ? 1 : f < 21 ? 2 : 3;
    const u32 in_group = group == 3 ? (f - 21) % 2 : f % 3;
    EXPECT_EQ(held_look(bomb), look(column_flare(3 * group + in_group)));
    EXPECT_EQ(held_look(piece(1)), look(column_flare(3 * group + in_group) + 1));
    EXPECT_EQ(rd(bomb_countdown, slot), 0);
  }
  EXPECT_EQ(rd(row_table, slot), laser_bomb2_column_rows + 192 * 17);
  frame();
  EXPECT_EQ(rd(bomb_countdown, slot), 40);
  EXPECT_EQ(sound_requests::code(0), 0x409A);
}

// A row starting with 0xFFFF frees the pieces, and no more are placed.
TEST_F(LaserBomb2, LastRowEndsThePieces) {
  rom.put16(laser_bomb2_column_rows, 0xFFFF);
  bomb_rom::start(rom);
  start_laser_bomb(8, false, point);
  at_stage(0x1F);
  for (u32 k = 2; k <= 39; k++) wr(shot_status, piece(k), u16{0x8001});
  for (u32 f = 0; f < 8; f++) {
    frame();
    for (u32 k = 2; k <= 39; k++) ASSERT_EQ(rd(shot_status, piece(k)), 0) << f << " " << k;
  }
  EXPECT_EQ(held_look(bomb), look(column_flare(1)));
}

}  // namespace weapons_laser_bomb2_test
