// Ship type 1's bomb: its set-up, the first phase's timed script, the second
// phase's start with its random draws in piece order, the pieces' animations
// and replays, and the end sound and the end after the last piece.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bomb_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace weapons_bomb_type1_test {

using namespace bomb_rom;

constexpr u32 slot = laser_and_bomb_slot;
constexpr u32 bomb = bomb_pool.address;
constexpr u32 place = 0x30003000;

u32 piece(u32 k) { return bomb_pool.at(k); }

class BombType1 : public testing::Test {
 protected:
  void SetUp() override { restart(); }
  void restart() {
    start(rom);
    start_plain_bomb(0x8000, 4, place);
    sound_requests::clear();
  }
  static void frame() {
    on_fiber::run([] { bomb_type1_update<version_us>(slot); });
  }
  // A frame from random_state 0, giving the random draws that it made.
  static u32 counted_frame() {
    u32 draws = 0;
    on_fiber::run([&draws] {
      wr(random_state, u16{0});
      bomb_type1_update<version_us>(slot);
      draws = rd(low_byte(random_state));
    });
    return draws;
  }
  // Frames until the script's end mark has started the second phase; gives the
  // draws of the last.
  static u32 run_to_second_phase() {
    u32 draws = 0;
    for (u32 f = 0; f < 100 && ram_read16(bomb + 30) == 0; f++) draws = counted_frame();
    return draws;
  }
  Rom rom;
};

TEST_F(BombType1, SetUpFromTheBlockAndThePieces) {
  Type1Block b;
  b.first_delay = 2;
  rom.put_type1(b);
  restart();
  for (u32 k = 15; k < bomb_pool.count; k++) ram_write16(piece(k), 0x1111);
  frame();
  EXPECT_EQ(rd(bomb_flags), 0x8100);
  EXPECT_EQ(ram_read32(bomb + 2), b.picture);
  EXPECT_EQ(rd(draw_position, bomb), b.position);
  EXPECT_EQ(rd(draw_size, bomb), b.size);
  EXPECT_EQ(rd(draw_offsets, bomb), b.offsets);
  EXPECT_EQ(ram_read32(bomb + 18), type1_script);
  EXPECT_EQ(ram_read32(bomb + 22), b.words22);
  EXPECT_EQ(ram_read16(bomb + 26), 1);
  EXPECT_EQ(ram_read16(bomb + 28), b.word28);
  EXPECT_EQ(rd(bomb_damage_switch), 0);
  EXPECT_EQ(rd(bomb_ship_type), 4);
  for (u32 k = 1; k <= 14; k++) {
    EXPECT_EQ(ram_read16(piece(k)), type1_pieces_word) << k;
    EXPECT_EQ(rd(draw_attribute, piece(k)), type1_pieces_attribute) << k;
    EXPECT_EQ(rd(draw_code, piece(k)), type1_pieces_code) << k;
  }
  EXPECT_EQ(ram_read16(piece(15)), 0x1111);
  // The first step on the next frame: record 0 shows step 0's picture.
  frame();
  for (u32 w = 0; w < 6; w++) EXPECT_EQ(ram_read16(bomb + 4 + 2 * w), step_word(0, 0, w)) << w;
}

// A step's delay D brings the next step D frames later; 0 is 65536 frames.
TEST_F(BombType1, ScriptDelays) {
  for (u16 delay : {u16{1}, u16{2}, u16{5}, u16{0}}) {
    SCOPED_TRACE(delay);
    rom.put_type1_script({{delay, 0}, {1, 2}, {0, 0, true}});
    restart();
    frame();  // step 0
    // What follows each record's three longs of pictures.
    std::vector<u32> after;
    for (u32 r = 0; r <= 2; r++) after.push_back(ram_read32(bomb_pool.at(r) + 16));
    u32 frames = 0;
    on_fiber::run([&frames] {
      while (ram_read16(bomb + 4) != step_word(1, 0, 0) && frames < 70000) {
        bomb_type1_update<version_us>(slot);
        frames++;
      }
    });
    EXPECT_EQ(frames, delay == 0 ? 65536u : delay);
    // Step 1 pictures records 0 to 2.
    for (u32 r = 0; r <= 2; r++)
      for (u32 w = 0; w < 6; w++) EXPECT_EQ(ram_read16(bomb_pool.at(r) + 4 + 2 * w), step_word(1, r, w));
    // Record 0's word +16 and records 1 and 2's longs +16 are left alone
    // (record 0's +18 is the script's place).
    EXPECT_EQ(ram_read16(bomb + 16), after[0] >> 16);
    for (u32 r = 1; r <= 2; r++) EXPECT_EQ(ram_read32(bomb_pool.at(r) + 16), after[r]) << r;
    EXPECT_EQ(ram_read16(piece(3) + 4), type1_pieces_code);
  }
}

// The end mark starts the second phase in its own frame: its sound, full
// damage, the pieces placed with one random draw each in piece order, and
// their first pass.
TEST_F(BombType1, EndMarkStartsTheSecondPhase) {
  rom.put_type1_script({{1, 0}, {0, 0, true}});
  restart();
  frame();
  sound_requests::clear();
  EXPECT_EQ(counted_frame(), 14u);
  EXPECT_EQ(sound_requests::code(0), 0x4140);
  EXPECT_EQ(rd(bomb_flags), 0x8300);
  EXPECT_EQ(rd(draw_code, bomb), 0);
  EXPECT_EQ(ram_read16(bomb + 28), 14);
  EXPECT_EQ(rd(bomb_damage_switch), 1);
  for (u32 k = 1; k <= 14; k++) {
    SCOPED_TRACE(k);
    const PieceRow row = piece_row(k);
    const u8 countdown = static_cast<u8>(row.delay + 2 * random_byte(k));
    ASSERT_NE(countdown, 1);
    EXPECT_EQ(rd(draw_code, piece(k)), 0);
    EXPECT_EQ(rd(draw_x, piece(k)), row.x);
    EXPECT_EQ(rd(draw_y, piece(k)), row.y);
    EXPECT_EQ(ram_read32(piece(k) + 16), row.script);
    EXPECT_EQ(ram_read32(piece(k) + 24), row.script);
    EXPECT_EQ(ram_read16(piece(k) + 22), row.plays);
    EXPECT_EQ(ram_read8(piece(k) + 20), row.delay >> 8);
    EXPECT_EQ(ram_read8(piece(k) + 21), static_cast<u8>(countdown - 1));  // the pass of the same frame
  }
  // Player 2's bomb: the other sound.
  restart();
  wr(bomb_flags, u16{0x8080});
  frame();
  sound_requests::clear();
  frame();
  EXPECT_EQ(sound_requests::code(1), 0x5146);
}

// A piece's entries by their durations; a code-0 entry hides it and keeps
// its size; at its script's end the next play comes two frames later, and
// after the last play the piece is done.
TEST_F(BombType1, PieceAnimationAndReplays) {
  rom.put_type1_script({{1, 0}, {0, 0, true}});
  restart();
  frame();
  run_to_second_phase();
  // Piece 1 starts its first entry in 2 frames.
  ram_write8(piece(1) + 21, 2);
  const std::vector<PieceEntry> entries = piece_entries(1);
  struct Seen {
    u32 frame;
    u16 code, size, flags;
  };
  std::vector<Seen> seen;
  u16 code = 0, flags = 0x8000;
  for (u32 f = 1; f <= 12; f++) {
    frame();
    const u16 c = rd(draw_code, piece(1));
    const u16 fl = ram_read16(piece(1));
    if (c != code || fl != flags) seen.push_back({f, c, rd(draw_size, piece(1)), fl});
    code = c;
    flags = fl;
  }
  // Entry 0 on frame 2 (2 frames), entry 1 on frame 4 (1 frame), the end and a
  // replay on frame 5, entry 0 two frames later, and after the second play the
  // piece is done.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].frame, 2u);
  EXPECT_EQ(seen[0].code, entries[0].code);
  EXPECT_EQ(seen[0].size, entries[0].size);
  EXPECT_EQ(seen[1].frame, 4u);
  EXPECT_EQ(seen[1].code, 0);
  EXPECT_EQ(seen[1].size, entries[0].size);
  EXPECT_EQ(seen[2].frame, 7u);
  EXPECT_EQ(seen[2].code, entries[0].code);
  EXPECT_EQ(seen[3].frame, 9u);
  EXPECT_EQ(seen[3].code, 0);
  EXPECT_EQ(seen[4].frame, 10u);
  EXPECT_EQ(seen[4].flags, 0);
  EXPECT_EQ(ram_read16(bomb + 28), 13);
}

// When the last piece plays out the count is 0; the end sound comes on the
// next frame and the end on the one after.
TEST_F(BombType1, EndAfterTheLastPiece) {
  rom.put_type1_script({{1, 0}, {0, 0, true}});
  restart();
  frame();
  run_to_second_phase();
  for (u32 k = 2; k <= 14; k++) ram_write16(piece(k), 0);
  ram_write16(bomb + 28, 1);
  ram_write8(piece(1) + 21, 1);
  ram_write16(piece(1) + 22, 1);
  ram_write32(piece(1) + 16, piece_script(1) + 14);  // at the end mark
  sound_requests::clear();
  frame();
  EXPECT_EQ(ram_read16(piece(1)), 0);
  EXPECT_EQ(ram_read16(bomb + 28), 0);
  EXPECT_EQ(sound_requests::code(0), 0);
  frame();
  EXPECT_EQ(sound_requests::code(0), 0x409A);
  EXPECT_EQ(ram_read16(bomb + 28), 0xFFFF);
  EXPECT_EQ(rd(bomb_countdown, slot), 0);
  frame();
  EXPECT_EQ(rd(bomb_countdown, slot), 40);
  EXPECT_EQ(rd(draw_code, bomb), 0);
}

}  // namespace weapons_bomb_type1_test
