// What the laser bombs share: the bomber's laser unit flown as the bomb's
// piece, and the stop of the bomber's laser at the bomb's end.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace weapons_bomb_test {

using namespace laser_rom;
using draw_fixture::emitted;
using draw_fixture::Sprite;

class Bomb : public testing::Test {
 protected:
  Rom rom;
};

TEST_F(Bomb, PieceStepsCycle) {
  // The three moves by step: 0 towards +x, 4 towards +y, 8 towards -x.
  const i16 speeds[3] = {1, 2, 3};
  const u16 directions[3] = {0, 16, 32};
  for (u32 k = 0; k < 3; k++) {
    rom.put16(bomb_piece_steps + 4 * k, static_cast<u16>(speeds[k]));
    rom.put16(bomb_piece_steps + 4 * k + 2, directions[k]);
  }
  start(rom);
  wr(bomb_piece_step, laser_and_bomb_slot, u16{8});  // as the routine's first frame sets it
  wr(draw_position, p2_laser, u32{0x20002000});
  wr(draw_attribute, p2_laser, u16{0x0330});
  wr(draw_code, p2_laser, u16{0x2C90});
  u16 x = 0x2000;
  u16 y = 0x2000;
  for (u32 call = 0; call < 6; call++) {
    const u32 used = 8 - 4 * (call % 3);  // the records in the order 8, 4, 0
    draw_fixture::new_frame();
    u32 piece = 0;
    on_fiber::run([&] { piece = bomb_piece_update<version_us>(p2_laser + 6, laser_and_bomb_slot); });
    EXPECT_EQ(piece, p2_laser) << call;
    EXPECT_EQ(rd(bomb_piece_step, laser_and_bomb_slot), used == 0 ? 8 : used - 4) << call;
    const u16 step = static_cast<u16>(8 * speeds[used / 4]);
    if (used == 0) x = static_cast<u16>(x + step);
    if (used == 4) y = static_cast<u16>(y + step);
    if (used == 8) x = static_cast<u16>(x - step);
    EXPECT_EQ(rd(draw_x, p2_laser), x) << call;
    EXPECT_EQ(rd(draw_y, p2_laser), y) << call;
    const std::vector<Sprite> s = emitted();
    ASSERT_EQ(s.size(), 1u) << call;
    EXPECT_EQ(s[0].code, 0x2C90);
  }
}

TEST_F(Bomb, StopBomberLaser) {
  struct Case {
    bool player2;
    u32 channel;
    u16 sound;
  };
  for (const Case c : {Case{false, 0, 0x409A}, Case{true, 1, 0x509B}}) {
    SCOPED_TRACE(c.player2);
    start(rom);
    const u32 lasers[2] = {p1_laser, p2_laser};
    const u32 ships[2] = {p1_ship, p2_ship};
    for (u32 k = 0; k < 2; k++) {
      wr(laser_word, lasers[k], u16{0xF0FF});
      wr(ship_flags, ships[k], u16{0xC2C0});
    }
    for (u32 part = 0; part < 50; part++) ram_write16(laser_part_pool.at(part), 0x8001);
    wr(bomb_flags, c.player2 ? u16{0x8103} : u16{0x8003});
    wr(bomb_stop_body, u32{0x00105000});
    sound_requests::clear();
    on_fiber::run([] { stop_bomber_laser<version_us>(laser_and_bomb_slot, bomb_pool.address); });
    const u32 bomber = c.player2 ? 1 : 0;
    const u32 other = 1 - bomber;
    // The bomber's laser stopped: its parts gone, the head mark and the beam bits off.
    EXPECT_EQ(rd(laser_word, lasers[bomber]), 0xD07B);
    EXPECT_EQ(ram_read16(laser_part_pool.at(bomber * laser_parts_per_player)), 0);
    EXPECT_EQ(ram_read16(laser_part_pool.at(other * laser_parts_per_player)), 0x8001);
    EXPECT_EQ(rd(laser_word, lasers[other]), 0xF0FF);
    EXPECT_EQ(sound_requests::code(c.channel), c.sound);
    // The push back ends for the bomber alone.
    EXPECT_EQ(rd(ship_flags, ships[bomber]), 0xC240);
    EXPECT_EQ(rd(ship_flags, ships[other]), 0xC2C0);
    EXPECT_EQ(rd(bomb_stop_body), 0u);
  }
}

}  // namespace weapons_bomb_test
