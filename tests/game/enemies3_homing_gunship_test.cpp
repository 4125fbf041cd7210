// The gunship 0x1CDAC frame by frame on synthetic records: its script until
// a hold step and free flight for good after it, the turns at entry 1's
// interval while slot word +36 lasts, the reload taken outside the fire zone,
// the shot at the ship from the muzzle of its own direction, the drawing on
// even and odd frames, and its two set-ups.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies3_homing_gunship_test {

using draw_fixture::Sprite;
using enemy_rom::Bullet;

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 second = body + body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u32 spawner_script = 0x047000;
constexpr Field<u16> mode{48};
constexpr Field<u8> turn_delay{30};     // entry 1's
constexpr Field<u8> turn_interval{31};  // entry 1's

class HomingGunship : public testing::Test {
 protected:
  // The records of init 0x1CD44 (fire reload 5, turn interval 2), the stage
  // placing it at (start_x, start_y) on the motion script, the sprite tables
  // by sixteen sectors (code s up to sector 8, mirrored with flip 0x04
  // beyond), the muzzles and the second sprite's offsets; the init run.
  void start(const std::vector<u8>& motion, void (*before_init)() = nullptr) {
    for (u32 s = 0; s < 16; s++) {
      rom.put8(0x7CB8 + s, s > 8 ? 0x04 : 0x00);
      rom.put16(0x7CC8 + 2 * s, static_cast<u16>(s > 8 ? 16 - s : s));
      rom.put16(0x13F96 + 2 * s, static_cast<u16>(4 * (s & 3)));
    }
    const u32 muzzles[] = {0x01000020, 0x02000040, 0x03000060, 0x04000080};
    for (u32 k = 0; k < 4; k++) rom.put32(0x1CF28 + 4 * k, muzzles[k]);
    for (u32 i = 0; i < 10; i++) rom.put16(0x1CF14 + 2 * i, static_cast<u16>(0x10 * i));
    const std::vector<enemy_rom::TemplateRecord> records = {
        {.flags = 0xA000, .attribute = 0x2B30, .code = 0x31CA, .health = 20, .speed = 0, .bytes = {0, 0, 0, 5}},
        {.flags = 0x8000, .attribute = 0x2B30, .code = 0x3136, .bytes = {0, 0, 0, 2}}};
    enemy_rom::put_template(rom, 0x18558, records);
    enemy_rom::put_bytes(rom, spawner_script, {0x10, 0x00});
    enemy_rom::start_placed(rom, 0x1CD74, records, slot, body, start_x, start_y, motion, 0x3000);
    if (before_init != nullptr) before_init();
    enemy_rom::run_init(&enemy_init_1cd44<version_us>, slot, body, 1);
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_update_1cdac<version_us>(slot, body); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  // Free flight as the hold step leaves it, standing at direction 0.
  static void fly_free(u16 homing) {
    wr(mode, slot, u16{0x00FF});
    wr(homing_time, slot, homing);
    wr(body_direction, body, u8{0});
    wr(fire_timer, body, u8{200});
  }
  TestRom rom;
};

TEST_F(HomingGunship, AScriptWithoutAHoldKeepsItScripted) {
  start({0xC0, 2, 0x10, 0x00});  // speed 2, direction 16 for ever
  for (int f = 0; f < 40; f++) frame();
  EXPECT_EQ(rd(mode, slot), 0);
  EXPECT_EQ(rd(homing_time, slot), 560);
  EXPECT_EQ(rd(body_direction, body), 16);
  EXPECT_GT(rd(body_y, body), start_y);
}

TEST_F(HomingGunship, AHoldSwitchesToFreeFlightForGood) {
  // Three frames along 16, a hold of two frames, then along 0 for ever.
  start({0xC0, 2, 0x10, 0x03, 0x50, 0x02, 0x00, 0x00});
  enemy_rom::place_ship(p1_ship, 0x4800, start_y);  // direction 0 from the gunship
  for (int f = 1; f <= 3; f++) {
    frame();
    EXPECT_EQ(rd(mode, slot), 0) << f;
  }
  frame();
  ASSERT_EQ(rd(mode, slot), 0x00FF);
  const u32 script = rd(object_motion_script, slot);
  const u16 homing = rd(homing_time, slot);
  for (int f = 5; f <= 20; f++) frame();
  EXPECT_EQ(rd(mode, slot), 0x00FF);
  EXPECT_EQ(rd(object_motion_script, slot), script);
  EXPECT_EQ(rd(homing_time, slot), homing - 16);
  EXPECT_LT(rd(body_direction, body), 16);  // turned toward the ship by its own steps
}

TEST_F(HomingGunship, TurnsAtTheIntervalUntilHomingRunsOut) {
  start({0x10, 0x00});
  fly_free(7);
  std::vector<int> turns;
  for (int f = 1; f <= 14; f++) {
    const u8 before = rd(body_direction, body);
    frame();
    if (rd(body_direction, body) != before) turns.push_back(f);
  }
  EXPECT_EQ(turns, (std::vector<int>{1, 4, 7}));
  EXPECT_EQ(rd(homing_time, slot), 0);
  EXPECT_EQ(rd(turn_delay, second), 2);  // reloaded by the seventh frame's turn
}

TEST_F(HomingGunship, TheReloadIsTakenOutsideTheZone) {
  start({0x10, 0x00});
  fly_free(0);
  wr(fire_timer, body, u8{0});
  wr(body_x, body, u16{0x1000});  // in view, left of the fire zone
  frame();
  EXPECT_EQ(rd(fire_timer, body), 5);
  wr(body_x, body, start_x);
  std::vector<int> shots;
  for (int f = 2; f <= 13; f++) {
    const size_t before = enemy_rom::bullets().size();
    frame();
    if (enemy_rom::bullets().size() != before) shots.push_back(f);
  }
  EXPECT_EQ(shots, (std::vector<int>{7, 13}));
}

TEST_F(HomingGunship, FiresAtTheShipFromTheMuzzleOfItsOwnDirection) {
  start({0x10, 0x00});
  fly_free(0);
  wr(body_direction, body, u8{9});           // sector 2 (index word 8): muzzle 0x03000060
  wr(body_attributes_low, body, u8{0x3C});   // both flips from an earlier frame
  wr(fire_timer, body, u8{0});
  const u32 position = rd(body_position, body);
  frame();
  const u16 x = static_cast<u16>((position >> 16) - 0x0300);
  const u16 y = static_cast<u16>(position - 0x0060);
  // The ship lies straight below: direction 16, not the heading 9.
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{0, 16, u32{x} << 16 | y}}));
  EXPECT_EQ(rd(fire_timer, body), 5);
}

TEST_F(HomingGunship, TheSecondSpriteOnEvenFramesTheGroundSpriteOnOdd) {
  start({0x10, 0x00});
  fly_free(0);
  wr(body_direction, body, u8{8});  // sector 2: c = 2
  wr(frame_count, u16{2});
  frame();
  std::vector<Sprite> b = draw_fixture::list_b();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].code, 2 * 2 + 0x31CA);
  EXPECT_EQ(b[1].code, 1 + 0x3136);
  // The pair at byte offset 2c of its table: x 0x20, y 0x30 back.
  EXPECT_EQ(rd(body_x, second), rd(body_x, body) - 0x20);
  EXPECT_EQ(rd(body_y, second), rd(body_y, body) - 0x30);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  frame();
  b = draw_fixture::list_b();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].code, 2 * 2 + 0x31CA);
  const std::vector<Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].attribute, 0x3F20);
  EXPECT_EQ(a[0].code, 1 + 0x31DE);
}

TEST_F(HomingGunship, AKillPaysSeventy) {
  start({0x10, 0x00});
  sound_requests::clear();
  enemy_rom::hit_by_p1(body, 0xFFFF);
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x80u);  // the hit and the kill
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
}

TEST_F(HomingGunship, ItTakesBackItsColourAndFlashesOnAHit) {
  start({0x10, 0x00});
  wr(body_attributes_high, body, u8{0x00});
  frame();
  const u8 normal = rd(body_attributes_high, body);
  EXPECT_EQ(normal, 0x2B);
  enemy_rom::hit_by_p1(body, 1);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), normal ^ 0x34);
}

TEST_F(HomingGunship, ThePlacedSetUp) {
  start({0x10, 0x00}, [] { wr(rank_effective, u8{8}); });
  EXPECT_EQ(rd(fire_interval, body), 0xFD);  // 5 - 8, wrapped
  EXPECT_EQ(rd(homing_time, slot), 560);
  EXPECT_EQ(rd(mode, slot), 0);
  EXPECT_EQ(rd(body_x, body), start_x);
  EXPECT_EQ(rd(turn_interval, second), 2);
}

TEST_F(HomingGunship, NoPlacedGunshipWhileALargeEnemyLives) {
  start({0x10, 0x00}, [] { wr(large_enemy_count, u16{1}); });
  EXPECT_EQ(rd(task_status, slot), 0);
  EXPECT_EQ(rd(body_flags, body), 0);
  EXPECT_EQ(rd(body_flags, second), 0);
  EXPECT_EQ(rd(body_x, body), 0);  // neither records nor placement
}

TEST_F(HomingGunship, TheStartedSetUpTakesItsStartersFields) {
  start({0x10, 0x00});
  enemy_rom::make_init_slot(slot, body, 0);
  wr(Field<u8>{15}, slot, u8{40});
  wr(Field<u16>{52}, slot, u16{0x2400});
  wr(Field<u16>{54}, slot, u16{0x0C00});
  wr(object_motion_script, slot, spawner_script);
  wr(map_cell_flags[0], u16{0x8000 | 2800});
  wr(map_cell_flags[1], u16{2816});
  enemy_rom::run_init(&enemy_init_1ccde<version_us>, slot, body, 1);
  EXPECT_EQ(rd(body_x, body), 0x2400);
  EXPECT_EQ(rd(body_y, body), 0x0C00);
  EXPECT_EQ(rd(body_direction, body), 40);
  EXPECT_EQ(rd(body_token, body), 2816);  // the first free token
  EXPECT_EQ(rd(homing_time, slot), 1624);
  EXPECT_EQ(rd(mode, slot), 0);
  EXPECT_EQ(rd(fire_timer, body), 0);
  EXPECT_EQ(rd(fire_interval, body), 5);  // not lowered by rank
  EXPECT_EQ(rd(object_motion_script, slot), spawner_script);
  // The words of the gun enemy 0x18590's phases: +22 1 plus the ship's height
  // steps ((0x3000 - 0x0C00) >> 9 = 18), +40 0x1F, +54 0xFFFF.
  EXPECT_EQ(ram_read16(slot + 22), 19);
  EXPECT_EQ(ram_read16(slot + 40), 0x001F);
  EXPECT_EQ(ram_read16(slot + 54), 0xFFFF);
}

}  // namespace enemies3_homing_gunship_test
