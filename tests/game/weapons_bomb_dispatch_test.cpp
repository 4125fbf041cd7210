// The bomb's dispatch by its kind and ship type, its ending, and the frames of
// a plain bomb's life from its set-up to the end of the countdown after it.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bomb_rom.h"
#include "support/fence.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace weapons_bomb_dispatch_test {

using namespace bomb_rom;

constexpr u32 slot = laser_and_bomb_slot;
constexpr u32 place = 0x20001000;
constexpr Field<u16> spawn_index{26};  // type 0's, moved by its frame work on odd frames

class BombDispatch : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
    sound_requests::clear();
  }
  static void dispatch() {
    on_fiber::run([] { bomb_dispatch<version_us>(slot); });
  }
  static void fill_pieces(u16 word) {
    for (u32 k = 0; k < bomb_pool.count; k++)
      for (u32 o = 0; o < bomb_pool.size; o += 2) ram_write16(bomb_pool.at(k) + o, word);
  }
  Rom rom;
};

TEST_F(BombDispatch, NothingWithoutABomb) {
  wr(bomb_flags, u16{0x0101});
  wr(bomb_ship_type, u16{0});
  ram_write32(p1_laser + 6, 0x11112222);
  dispatch();
  EXPECT_EQ(rd(bomb_flags), 0x0101);
  EXPECT_EQ(rd(draw_position, bomb_pool.address), 0u);
}

// With the countdown armed the dispatch only clears the flags; no routine runs.
TEST_F(BombDispatch, TheFrameAfterTheEndClearsTheFlags) {
  for (u16 flags : {u16{0x8100}, u16{0x8101}}) {
    start_plain_bomb(flags, 0, place);
    wr(bomb_countdown, slot, u16{40});
    ram_write32(p1_laser + 6, 0x11112222);
    dispatch();
    EXPECT_EQ(rd(bomb_flags), 0);
    EXPECT_EQ(rd(draw_position, bomb_pool.address), place);
    EXPECT_EQ(rd(bomb_countdown, slot), 40);
  }
}

// A plain bomb of ship type 0 runs its routine (its set-up mark); one of an
// unknown type and every laser bomb take the bomber's laser point instead, by
// bit 8 for the bomber; a laser bomb of a known type marks its start in bit 1.
TEST_F(BombDispatch, PlainBombsByTypeAndTheLaserPath) {
  struct Case {
    const char* name;
    u16 flags, type4;
    u16 flags_after;
    u32 place_after;
  };
  constexpr u32 p1_point = 0x11112222;
  constexpr u32 p2_point = 0x33334444;
  const u32 set_up = u32{Type0Block{}.x} << 16 | (place & 0xFFFF);  // type 0 takes its x from the block
  const Case cases[] = {
      {"plain type 0", 0x8000, 0, 0x8100, set_up},
      {"plain type 0 of player 2", 0x8080, 0, 0x8180, set_up},
      {"plain, unknown type", 0x8000, 12, 0x8000, p1_point},
      {"plain, unknown type, set-up mark", 0x8100, 2, 0x8100, p2_point},
      {"laser bomb of player 1", 0x8001, 0, 0x8003, p1_point},
      {"laser bomb of player 2", 0x8101, 8, 0x8103, p2_point},
      {"laser bomb, unknown type", 0x8101, 6, 0x8101, p2_point},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start_plain_bomb(c.flags, c.type4, place);
    ram_write32(p1_laser + 6, p1_point);
    ram_write32(p2_laser + 6, p2_point);
    dispatch();
    EXPECT_EQ(rd(bomb_flags), c.flags_after);
    EXPECT_EQ(rd(draw_position, bomb_pool.address), c.place_after);
  }
}

// A laser bomb ends at the terminator of its full column, by the stop of the
// bomber's laser: the countdown is armed, and the next frame only clears the
// flags, so the stock and the next bomb go on.
TEST_F(BombDispatch, ALaserBombEndsAtItsTerminator) {
  rom.put16(laser_bomb0_column_rows, 0x8000);
  rom.put16(laser_bomb1_column_rows, 0x8000);
  rom.put16(laser_bomb2_column_flares, 0xFFFF);
  for (u16 flags : {u16{0x801F}, u16{0x811F}}) {
    for (u16 type4 : {u16{0}, u16{4}, u16{8}}) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << " type " << type4);
      SetUp();
      start_plain_bomb(flags, type4, place);
      for (u32 k = 1; k < bomb_pool.count; k++) ram_write16(bomb_pool.at(k), 0x8001);
      dispatch();
      EXPECT_EQ(rd(bomb_countdown, slot), 40);
      for (u32 k = 1; k < bomb_pool.count; k++) EXPECT_EQ(ram_read16(bomb_pool.at(k)), 0) << k;
      dispatch();
      EXPECT_EQ(rd(bomb_flags), 0);
    }
  }
}

// The end: a last sound by ship type and player only while the bomber's laser
// is on, record 0's picture and the pieces' words +0 cleared, the countdown armed.
TEST_F(BombDispatch, EndBomb) {
  for (u32 p = 0; p < 2; p++) {
    for (u16 type4 : {u16{0}, u16{4}, u16{8}}) {
      for (u8 laser : {u8{0}, u8{1}}) {
        SCOPED_TRACE(testing::Message() << "player " << p << " type " << type4 << " laser " << int{laser});
        SetUp();
        fill_pieces(0x7777);
        wr(bomb_flags, static_cast<u16>(0x8100 | (p == 1 ? 0x80 : 0)));
        wr(bomb_ship_type, type4);
        wr(ship_laser_on, p1_ship, p == 0 ? laser : u8{1});
        wr(ship_laser_on, p2_ship, p == 1 ? laser : u8{1});
        const fence::Fence pool = fence::Fence::around(bomb_pool.address, bomb_pool.count * bomb_pool.size);
        on_fiber::run([] { end_bomb<version_us>(slot, bomb_pool.address); });
        EXPECT_TRUE(pool.intact());
        const u16 sound = laser != 0 ? end_laser_sound(type4 + 2 * p) : 0;
        EXPECT_EQ(sound_requests::code(2), sound);
        EXPECT_EQ(rd(bomb_countdown, slot), 40);
        EXPECT_EQ(rd(bomb_flags), 0x8100 | (p == 1 ? 0x80 : 0));
        EXPECT_EQ(rd(draw_code, bomb_pool.address), 0);
        for (u32 k = 0; k < bomb_pool.count; k++) {
          for (u32 o = 0; o < bomb_pool.size; o += 2) {
            const u32 a = bomb_pool.at(k) + o;
            if (k == 0 && (o == 0 || o == 4 || o == 16)) continue;
            EXPECT_EQ(ram_read16(a), o == 0 ? 0 : 0x7777) << k << " +" << o;
          }
        }
      }
    }
  }
}

// A plain bomb's life through the laser and bomb task (the lasers held), ship
// type 0 on odd frames, with F frames left in its block: on which frames the
// type's own work runs, the end sound comes and the end comes; the frame after
// that clears the flags without running the bomb, and the 40th frame of the
// countdown from there clears both ships' bits 9 and 6. Player 2's bomb ends
// with its own sound.
TEST_F(BombDispatch, SharedCountdownOfFrames) {
  struct Case {
    u16 frames;
    std::vector<u32> work;
    u32 sound, end;
    bool player2 = false;
  };
  const Case cases[] = {{0, {}, 0, 1}, {1, {}, 1, 2}, {2, {1}, 2, 3}, {5, {1, 2, 3, 4}, 5, 6}, {2, {1}, 2, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << (c.player2 ? " player 2" : ""));
    const u16 end_sound = c.player2 ? 0x509B : 0x409A;
    Type0Block b;
    b.frames = c.frames;
    b.damage_delay = 0;
    rom.put_type0(b);
    SetUp();
    wr(ships_entry_pending, u16{1});
    wr(task_run_flags, slot, u8{0x80});
    wr(frame_count, u16{1});
    start_plain_bomb(c.player2 ? 0x8000 | bomb_flag_plain_p2 : 0x8000, 0, place);
    for (u32 ship : {p1_ship, p2_ship}) wr(ship_flags, ship, u16{0x8000 | ship_unhurtable | ship_bombing | 0x0001});
    std::vector<u32> work;
    u32 sound = 0, end = 0;
    const u32 cleared = c.end + 1;
    for (u32 f = 1; f <= cleared + 40; f++) {
      sound_requests::clear();
      const u16 index = rd(spawn_index, bomb_pool.address);
      const u16 frames = ram_read16(bomb_pool.address + 20);
      on_fiber::run([] { laser_and_bomb_task<version_us>(slot); });
      if (f > 1 && rd(spawn_index, bomb_pool.address) != index) work.push_back(f);
      if (f == 1 && rd(spawn_index, bomb_pool.address) != b.spawn_index) work.push_back(f);
      if (sound_requests::heard(end_sound)) sound = sound == 0 ? f : 999;
      if (end == 0 && rd(bomb_countdown, slot) != 0) end = f;
      if (f == cleared) {
        // The routine does not run again: record 0 stays as the end left it.
        EXPECT_EQ(rd(bomb_flags), 0);
        EXPECT_EQ(ram_read16(bomb_pool.address + 20), frames);
        EXPECT_EQ(rd(bomb_countdown, slot), 39);
      }
      if (f < cleared + 39) {
        EXPECT_EQ(rd(ship_flags, p1_ship) & 0x0240, 0x0240) << f;
      }
    }
    EXPECT_EQ(work, c.work);
    EXPECT_EQ(sound, c.sound);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(rd(bomb_countdown, slot), 0);
    for (u32 ship : {p1_ship, p2_ship}) EXPECT_EQ(rd(ship_flags, ship), 0x8001);
  }
}

}  // namespace weapons_bomb_dispatch_test
