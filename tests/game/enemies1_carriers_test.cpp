// The carriers with a gun, frame by frame: the turret of update 0x0D902 aims by
// sectors, fires whole bursts in one sector from alternating muzzles, keeps
// its count over a skipped shot and becomes a wreck with its looping
// animation; the twin gun of update 0x0DD0C fires its first salvo from the
// record and later salvos of 5, retries every frame and turns into the wreck
// animation on the carrier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies1_carriers_test {

using enemy_rom::Spawned;
constexpr u32 slot = task_slot_address(5);
constexpr u32 carrier = body_pool_a + 30 * body_entry_size;
constexpr u32 gun = carrier + body_entry_size;
constexpr u32 wreck = carrier + 2 * body_entry_size;
constexpr u32 still_script = 0x031000;  // direction 16 for ever, at speed 0
constexpr u16 carrier_x = 0x3000;
constexpr u16 carrier_y = 0x1000;
constexpr u32 frame_times = 0x00DAA2;

class Carrier : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    game_rom::put_aim_tables(rom);
    rom.put8(still_script, 0x10);
    for (u32 k = 0; k < 16; k++) {
      rom.put32(0xDAB2 + 4 * k, 0x01000000 + k);  // first muzzles: 4 pixels right
      rom.put32(0xDAF2 + 4 * k, 0xFF000000 + k);  // second muzzles: 4 pixels left
      rom.put32(0xDE4A + 4 * k, 0x00000100 + k);
      rom.put32(0xDE8A + 4 * k, 0x0000FF00 + k);
    }
    for (u32 k = 0; k < 8; k++) rom.put16(frame_times + 2 * k, static_cast<u16>(0x20 + k));
    rom.put16(frame_times - 512, 0x0077);
    enemy_rom::start(rom);
    enemy_rom::make_object(slot, carrier, 2, 3);
    wr(object_motion_script, slot, still_script);
    wr(body_x, carrier, carrier_x);
    wr(body_y, carrier, carrier_y);
    wr(body_sprite_code, carrier, u16{0x0100});
    wr(body_attributes, carrier, u16{0x1010});
    wr(ship_flags, p1_ship, u16{0x8000});
  }
  // The target ship straight along +x from the point (direction 0), or +y (16).
  static void ship_at(u16 x, u16 y) {
    wr(draw_x, p1_ship, x);
    wr(draw_y, p1_ship, y);
  }
  static void make_gun(u32 e, u8 direction, u8 delay, u8 reload, u16 count_word) {
    wr(body_flags, e, static_cast<u16>(body_in_use | body_hittable));
    wr(body_attributes, e, u16{0x3210});
    wr(body_health, e, u16{0x0010});
    wr(body_direction, e, direction);
    wr(body_byte_28, e, delay);
    wr(body_byte_29, e, reload);
    wr(body_word_30, e, count_word);
  }
  static std::vector<draw_fixture::Sprite> frame(void (*update)(u32, u32)) {
    draw_fixture::new_frame();
    on_fiber::run([&] { update(slot, carrier); });
    return draw_fixture::emitted();
  }
  static std::vector<u32> bullets() {
    std::vector<u32> out;
    for (u32 k = 0; k < enemy_bullets.count; k++)
      if (rd(bullet_control, enemy_bullets.at(k)) != 0) out.push_back(rd(bullet_position, enemy_bullets.at(k)));
    return out;
  }
  static void clear_bullets() {
    for (u32 k = 0; k < enemy_bullets.count; k++) wr(bullet_control, enemy_bullets.at(k), u16{0});
  }
};

void (*const update_0d902)(u32, u32) = &enemy_update_0d902<version_us>;
void (*const update_0dd0c)(u32, u32) = &enemy_update_0dd0c<version_us>;
// The turret's place on the carrier: 5 pixels right, 2 up.
constexpr u16 turret_x = carrier_x + 0x140;
constexpr u16 turret_y = carrier_y - 0x80;

// ---- The turret ---------------------------------------------------------------

struct SectorCase {
  u8 direction;  // before the frame; the ship lies in direction 0
  u16 sector;
};
const SectorCase sector_cases[] = {{0, 0}, {2, 0}, {3, 1}, {7, 2}, {33, 9}, {60, 15}, {62, 0}};

TEST_F(Carrier, TheTurretsSpriteFollowsItsSector) {
  ship_at(turret_x + 0x1000, turret_y);
  for (const SectorCase& c : sector_cases) {
    make_gun(gun, c.direction, 9, 20, 0x0303);
    frame(update_0d902);
    EXPECT_EQ(rd(object_word_24, slot), 4 * c.sector) << u32{c.direction};
    EXPECT_EQ(rd(body_sprite_code, gun), 0x369C + 9 * c.sector) << u32{c.direction};
  }
}

TEST_F(Carrier, AWholeBurstUsesOneSectorWithTheMuzzlesAlternating) {
  ship_at(turret_x + 0x1000, turret_y);
  make_gun(gun, 0, 1, 20, 0x0303);
  std::vector<u32> shot_frames;
  for (u32 f = 1; f <= 30; f++) {
    const size_t before = bullets().size();
    const auto drawn = frame(update_0d902);
    EXPECT_EQ(drawn.size(), 2u) << f;
    if (bullets().size() > before) shot_frames.push_back(f);
    // The ship moves off after the first shot: the burst keeps its sector.
    if (f == 1) ship_at(turret_x, turret_y + 0x1000);
  }
  EXPECT_EQ(shot_frames, (std::vector<u32>{1, 7, 13}));
  const u32 base = u32{turret_x} << 16 | turret_y;
  EXPECT_EQ(bullets(), (std::vector<u32>{base + 0x01000000, base + 0xFF000000, base + 0x01000000}));
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rd(bullet_direction, enemy_bullets.at(k)), 0) << k;
  EXPECT_EQ(rd(body_byte_28, gun), 20 - 17);  // the long delay since frame 13
  EXPECT_EQ(rd(body_word_30, gun), 0x0303);
}

TEST_F(Carrier, ASkippedShotKeepsTheBurstCount) {
  // The turret just outside the fire zone (x 0x5000 and up), the carrier still in view.
  wr(body_x, carrier, u16{0x5000 - 0x100});
  ship_at(0x5040 + 0x1000, turret_y);
  make_gun(gun, 0, 1, 20, 0x0303);
  frame(update_0d902);
  EXPECT_TRUE(bullets().empty());
  EXPECT_EQ(rd(body_byte_28, gun), 6);
  EXPECT_EQ(rd(body_word_30, gun), 0x0303);
}

TEST_F(Carrier, TheTurretDestroyedBecomesAWreckWorth600) {
  make_gun(gun, 0, 9, 20, 0x0303);
  wr(body_flags, gun, static_cast<u16>(rd(body_flags, gun) | body_hit_by_p1));
  wr(body_health, gun, u16{0xFFFF});
  const auto drawn = frame(update_0d902);
  EXPECT_EQ(rd(p1_point_counter), 0x0610u);
  EXPECT_EQ(enemy_rom::spawned(), (std::vector<Spawned>{{0x18014500, gun, 0, 0, 0, 0, 0, 0}}));
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1], (draw_fixture::Sprite{0x2610, 0x06A6, (turret_x - 0x600) >> 6, (turret_y - 0x600) >> 6, 0x0303}));
  EXPECT_NE(rd(body_flags, gun) & body_script_running, 0);
}

TEST_F(Carrier, TheWreckAnimationIsNotDrawnOnItsStepFrames) {
  make_gun(gun, 0, 9, 20, 0x0303);
  wr(body_flags, gun, static_cast<u16>(body_in_use | body_script_running));
  wr(body_sprite_code, wreck, u16{0x0BCE});
  wr(body_script_timer, wreck, u16{2});
  wr(body_scroll_step_offset, wreck, u16{2});
  EXPECT_EQ(frame(update_0d902).size(), 3u);
  EXPECT_EQ(frame(update_0d902).size(), 2u);  // the step: 0x0BD7, the frame time of offset 2
  EXPECT_EQ(rd(body_sprite_code, wreck), 0x0BD7);
  EXPECT_EQ(rd(body_script_timer, wreck), 0x21);
  EXPECT_EQ(rd(body_scroll_step_offset, wreck), 0);
  EXPECT_EQ(rd(body_position, wreck), u32{carrier_x} << 16 | carrier_y);
  wr(body_script_timer, wreck, u16{1});
  frame(update_0d902);  // 0x0BE0: back to the first frame and offset 14
  EXPECT_EQ(rd(body_sprite_code, wreck), 0x0B98);
  EXPECT_EQ(rd(body_scroll_step_offset, wreck), 14);
  EXPECT_EQ(rd(body_script_timer, wreck), 0x20);
}

TEST_F(Carrier, AStartPhaseOutsideTheCycleReadsTheFrameTimeAtTheComputedAddress) {
  wr(body_sprite_code, gun, u16{0x1000});
  wr(body_script_timer, gun, u16{1});
  wr(body_scroll_step_offset, gun, u16{0xFE00});  // 256 frames before the table's start
  on_fiber::run([] { enemy_0d902_wreck_anim<version_us>(gun); });
  EXPECT_EQ(rd(body_script_timer, gun), 0x0077);
  EXPECT_EQ(rd(body_scroll_step_offset, gun), 0xFDFE);
  EXPECT_EQ(rd(body_sprite_code, gun), 0x1009);
}

// ---- The twin gun -----------------------------------------------------------------

constexpr u16 gun_x = carrier_x - 0x200;

TEST_F(Carrier, TheFirstSalvoFromTheRecordThenSalvosOf5) {
  ship_at(gun_x + 0x1000, carrier_y);
  make_gun(gun, 0, 1, 40, 2);
  std::vector<u32> volleys;
  for (u32 f = 1; f <= 80; f++) {
    clear_bullets();
    frame(update_0dd0c);
    const auto shot = bullets();
    if (!shot.empty()) {
      volleys.push_back(f);
      const u32 base = u32{gun_x} << 16 | carrier_y;
      EXPECT_EQ(shot, (std::vector<u32>{base + 0x0100, base + 0xFF00})) << f;
    }
  }
  // Two volleys 6 frames apart, the pause of 40, then five.
  EXPECT_EQ(volleys, (std::vector<u32>{1, 7, 47, 53, 59, 65, 71}));
}

TEST_F(Carrier, AVolleyOutOfTheFireZoneIsTriedAgainEveryFrame) {
  wr(body_x, carrier, u16{0x5300});
  ship_at(0x5100 + 0x1000, carrier_y);
  make_gun(gun, 0, 1, 40, 2);
  for (u32 f = 0; f < 3; f++) {
    frame(update_0dd0c);
    EXPECT_TRUE(bullets().empty());
    EXPECT_EQ(rd(body_byte_28, gun), 1);
  }
  wr(body_x, carrier, carrier_x);
  frame(update_0dd0c);
  EXPECT_EQ(bullets().size(), 2u);
  EXPECT_EQ(rd(body_word_30, gun), 1);
}

TEST_F(Carrier, TheDestroyedGunIsTheWreckAnimationOnTheCarrier) {
  make_gun(gun, 0, 9, 40, 2);
  wr(body_flags, gun, static_cast<u16>(rd(body_flags, gun) | body_hit_by_p2));
  wr(body_health, gun, u16{0xFFFF});
  const auto drawn = frame(update_0dd0c);
  EXPECT_EQ(rd(p2_point_counter), 0x0810u);
  EXPECT_EQ(enemy_rom::spawned(), (std::vector<Spawned>{{0x18014500, gun, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(drawn.size(), 1u);  // the carrier; the animation steps at once
  EXPECT_EQ(rd(body_sprite_code, carrier), 0x06AF);
  EXPECT_EQ(rd(body_flags_high, gun), 0x81);
  EXPECT_EQ(rd(body_attributes, gun), 0x3A30);
  EXPECT_EQ(rd(body_sprite_code, gun), 0x0BA1);
  EXPECT_EQ(rd(body_script_timer, gun), 0x27);
  const auto next = frame(update_0dd0c);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[1].x, carrier_x >> 6);
  EXPECT_EQ(next[1].y, carrier_y >> 6);
}

// ---- What both guns share ---------------------------------------------------------

struct GunCase {
  const char* name;
  void (*update)(u32, u32);
  u16 ship_x, ship_y;  // straight along +x from the gun
  u8 reload;
  u16 count_word;
  std::vector<enemy_rom::Bullet> shots;  // the first frame's
  u32 kill_points;                       // the counter after the kill, 10 of them for the hit
};

const GunCase gun_cases[] = {
    {"turret_0d902", update_0d902, turret_x + 0x1000, turret_y, 20, 0x0303,
     {{1, 0, (u32{turret_x} << 16 | turret_y) + 0x01000000}}, 0x0610},
    {"twin_gun_0dd0c", update_0dd0c, gun_x + 0x1000, carrier_y, 40, 2,
     {{7, 0, (u32{gun_x} << 16 | carrier_y) + 0x0100}, {7, 0, (u32{gun_x} << 16 | carrier_y) + 0xFF00}}, 0x0810},
};

class CarrierGun : public Carrier, public testing::WithParamInterface<GunCase> {};

TEST_P(CarrierGun, NormalColourBulletKindsAndTheKillsPointsAndSound) {
  const GunCase& c = GetParam();
  ship_at(c.ship_x, c.ship_y);
  make_gun(gun, 0, 1, c.reload, c.count_word);
  wr(body_attributes, gun, u16{0x0010});
  frame(c.update);
  EXPECT_EQ(rd(body_attributes, gun), 0x3210);  // the normal colour on a frame without hits
  EXPECT_EQ(enemy_rom::bullets(), c.shots);
  wr(body_flags, gun, static_cast<u16>(rd(body_flags, gun) | body_hit_by_p1));
  wr(body_health, gun, u16{0xFFFF});
  sound_requests::clear();
  frame(c.update);
  EXPECT_EQ(rd(p1_point_counter), c.kill_points);
  EXPECT_EQ(sound_requests::code(2), 0x6234);
}

TEST_P(CarrierGun, AHitFlashesTheGun) {
  const GunCase& c = GetParam();
  make_gun(gun, 0, 9, c.reload, c.count_word);
  wr(body_flags, gun, static_cast<u16>(rd(body_flags, gun) | body_hit_by_p1));
  frame(c.update);
  EXPECT_EQ(rd(body_attributes_high, gun), 0x32 ^ 0x2D);
}

INSTANTIATE_TEST_SUITE_P(Guns, CarrierGun, testing::ValuesIn(gun_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace enemies1_carriers_test
