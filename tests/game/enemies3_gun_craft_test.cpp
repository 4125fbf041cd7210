// The turning gun craft 0x1CB68 frame by frame on synthetic records: its life
// timer, which also ends a craft that is blowing up or was never seen, the
// motion script on the flight direction with the facing kept, the shot along
// a facing that is still turning, and the blast that drifts along the flight
// direction.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies3_gun_craft_test {

using enemy_rom::Bullet;

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 second = body + body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr Field<u16> life{50};
constexpr Field<u8> flight_direction{28};  // entry 1's

class GunCraft : public testing::Test {
 protected:
  // The records at 0x1CB30 (fire reload 6), the stage placing the craft at
  // (x, start_y) on the motion script, a ship straight below, the sixteen-
  // sector tables and the muzzles; the init run.
  void start(const std::vector<u8>& motion, u16 x = start_x) {
    for (u32 s = 0; s < 16; s++) {
      rom.put8(0x7CB8 + s, s > 8 ? 0x04 : 0x00);
      rom.put16(0x7CC8 + 2 * s, static_cast<u16>(s > 8 ? 16 - s : s));
      rom.put16(0x13F96 + 2 * s, static_cast<u16>(4 * (s & 3)));
    }
    const u32 muzzles[] = {0x01000020, 0x02000040, 0x03000060, 0x04000080};
    for (u32 k = 0; k < 4; k++) rom.put32(0x13F82 + 4 * k, muzzles[k]);
    enemy_rom::start_placed(
        rom, 0x1CB30,
        {{.flags = 0xA000, .attribute = 0x1C30, .code = 0x31CA, .health = 20, .bytes = {0, 0, 200, 6}},
         {.flags = 0x8000, .attribute = 0x1C30, .code = 0x3136}},
        slot, body, x, start_y, motion, 0x3000);
    enemy_rom::run_init(&enemy_init_1cb14<version_us>, slot, body, 1);
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_update_1cb68<version_us>(slot, body); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  static bool ended() { return (rd(task_status, slot) & 0x8000) == 0; }
  TestRom rom;
};

TEST_F(GunCraft, ANeverSeenCraftEndsAtItsLifesEnd) {
  start({0x10, 0x00}, 0x6000);  // out of view, standing
  EXPECT_EQ(rd(life, slot), 1680);
  for (int f = 1; f <= 1680; f++) {
    frame();
    ASSERT_FALSE(ended()) << f;
  }
  EXPECT_EQ(rd(Field<u16>{48}, slot), 0);
  frame();
  EXPECT_TRUE(ended());
}

TEST_F(GunCraft, SeenOnceItEndsOutOfView) {
  start({0x10, 0x00});
  frame();
  EXPECT_EQ(rd(Field<u8>{48}, slot), 0xFF);
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_TRUE(ended());
}

TEST_F(GunCraft, TheLifeTimerAlsoEndsItsBlast) {
  start({0x10, 0x00});
  enemy_rom::hit_by_p1(body, 0xFFFF);
  wr(life, slot, u16{1});
  frame();  // the kill: the blast's first frame
  ASSERT_FALSE(ended());
  ASSERT_NE(rd(body_flags, body) & body_script_running, 0);
  frame();  // the timer at 0: ended, its blast not over
  EXPECT_TRUE(ended());
}

TEST_F(GunCraft, TheScriptSteersTheFlightAndLeavesTheFacing) {
  start({0xC0, 2, 0x20, 0x00});  // speed 2 along 32 for ever
  wr(body_direction, body, u8{16});  // facing the ship
  frame();
  frame();
  EXPECT_EQ(rd(flight_direction, second), 32);
  EXPECT_EQ(rd(body_direction, body), 16);
  EXPECT_LT(rd(body_x, body), start_x);  // flown along 32
  EXPECT_EQ(rd(body_y, body), start_y);
}

TEST_F(GunCraft, AHitCraftTurnsFiresAlongItsFacingAndFlashes) {
  start({0x10, 0x00});
  wr(body_direction, body, u8{0});  // the ship lies at 16
  wr(fire_timer, body, u8{0});
  enemy_rom::hit_by_p1(body, 5);
  const u32 position = rd(body_position, body);
  frame();
  EXPECT_EQ(rd(body_direction, body), 1);
  // Along the facing as turned, from sector 0's muzzle: past the ship.
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{3, 1, position + 0x01000020}}));
  EXPECT_EQ(rd(fire_timer, body), 6);
  EXPECT_EQ(rd(body_attributes_high, body), 0x1C ^ 0x03);
  EXPECT_EQ(draw_fixture::list_b().size(), 2u);  // frame 0: the body and the second sprite
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x1C);
  EXPECT_EQ(rd(body_direction, body), 2);
}

TEST_F(GunCraft, OutsideTheZoneTheShotWaitsAtZero) {
  start({0x10, 0x00}, 0x1000);  // in view, left of the fire zone
  wr(fire_timer, body, u8{0});
  frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(rd(fire_timer, body), 0);
  wr(body_x, body, start_x);
  frame();
  EXPECT_EQ(enemy_rom::bullets().size(), 1u);
}

TEST_F(GunCraft, TheBlastDriftsAlongTheFlightDirection) {
  start({0x28, 0x00});  // along 40, standing
  wr(body_direction, body, u8{8});
  sound_requests::clear();
  enemy_rom::hit_by_p1(body, 0xFFFF);
  frame();
  EXPECT_EQ(rd(flight_direction, second), 40);
  EXPECT_EQ(rd(body_direction, body), 40);  // not the facing
  EXPECT_EQ(enemy_rom::points(0), 0x80u);  // the hit and the kill
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
}

}  // namespace enemies3_gun_craft_test
