// The covered gun 0x3A39E through the object runner: the gun's bursts against
// late_boss_phase frame by frame, the boss's end with the cover still up, the
// burst's aim and turns, the bomb's wear, the points of cover and gun, the
// upper placement's mirrored offsets, and the cover shot off with the pair
// queue full.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bullet_rom.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/sound_requests.h"

namespace enemies5_covered_gun_test {

namespace scene = object_scene;

constexpr u8 type = 0x44;
constexpr u16 x0 = 0x3000;
constexpr u16 low_y = 0x2000;   // at or below 0x1E00: the plain placement
constexpr u16 high_y = 0x1000;  // above it: the upper placement

u32 gun() { return scene::entry(1); }
u32 cover() { return scene::entry(2); }
void hit_entry(u32 e, u8 bits, u16 damage) {
  wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | bits));
  wr(body_health, e, static_cast<u16>(rd(body_health, e) - damage));
}
u32 pair_entry(u32 k) { return pair_queue.at(k); }

class CoveredGun : public testing::Test {
 protected:
  void SetUp() override { start(low_y); }
  // A start delay of 5; the gun's countdown 1, reload 3, 16 shots a burst.
  // Without the rest bit the first blast script to end ends the object.
  void start(u16 y, u8 random_byte = 0) {
    TestRom rom;
    scene::put_type(rom, type, 0x3A2F4, 0x3A39E, 0x3A338,
                    {{.flags = 0x8000, .attribute = 0x2500, .timer = 5, .health = 0x7000, .bytes = {0, 0, 9, 0}},
                     {.flags = 0x8000, .attribute = 0x3400, .health = 0x0400, .bytes = {1, 3, 16, 0}},
                     {.flags = 0x8000, .attribute = 0x2900, .health = 0x0100}});
    for (u32 i = 0; i < 256; i++) rom.put8(0x3C98 + i, random_byte);
    scene::start(rom, {.x = x0, .y = y}, gun_x() + 0x240, 0x3800);
    wr(loop, u16{0});
    wr(bomb_flags, u16{0});
    wr(boss_flags, u8{0});
    wr(late_boss_phase, u16{0});
    wr(escort_blowup_signal, u16{0});
    wr(rank, u8{2});
    scene::begin(type);
  }
  static u16 gun_x() { return x0 + 0x400; }
  // The cover gone and the gun ready, as after the cover's end.
  static void uncover() {
    wr(body_script_timer, scene::body(), u16{0});
    wr(body_flags_high, cover(), u8{0x81});
    wr(body_flags_high, gun(), static_cast<u8>(rd(body_flags_high, gun()) | 0x20));
  }
};

TEST_F(CoveredGun, TheInit) {
  EXPECT_EQ(ram_read16(scene::slot() + 24), 0);
  EXPECT_EQ(ram_read16(scene::slot() + 26), 40);
  EXPECT_EQ(ram_read8(scene::body() + 30), 9 - 2);
  EXPECT_EQ(rd(body_y, scene::body()), low_y);
}

// ---- The gun against late_boss_phase ------------------------------------------------------

struct PhaseCase {
  std::string name;
  std::vector<std::pair<u32, u16>> changes;  // from update f on, late_boss_phase = value
  u32 updates;
  std::vector<u32> shots;  // the updates that fired a pair
};
std::vector<u32> every(u32 first, u32 count, std::vector<u32> more = {}) {
  std::vector<u32> out;
  for (u32 i = 0; i < count; i++) out.push_back(first + 6 * i);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}
class CoveredGunPhase : public CoveredGun, public testing::WithParamInterface<PhaseCase> {};

TEST_P(CoveredGunPhase, TheShotsUpdateByUpdate) {
  uncover();
  const PhaseCase& c = GetParam();
  std::vector<u32> shots;
  for (u32 f = 1; f <= c.updates; f++) {
    for (const auto& [from, value] : c.changes)
      if (from == f) wr(late_boss_phase, value);
    const size_t before = enemy_rom::bullets().size();
    sound_requests::clear();
    scene::frame();
    const size_t made = enemy_rom::bullets().size() - before;
    if (made != 0) {
      EXPECT_EQ(made, 2u) << f;
      for (size_t k = before; k < before + made; k++) EXPECT_EQ(enemy_rom::bullets()[k].kind, 3) << f;
      EXPECT_EQ(sound_requests::code(2), 0x2860) << f;  // the pair's sound
      shots.push_back(f);
    }
    if (enemy_rom::bullets().size() > 40) enemy_rom::clear_bullets();
  }
  EXPECT_EQ(shots, c.shots);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, CoveredGunPhase,
    testing::Values(
        // One burst of 16, 6 updates apart, then silence.
        PhaseCase{"Zero", {}, 140, every(1, 16)},
        // Held from the start: no shot, the countdown reloaded with 3 each update.
        PhaseCase{"HeldThenFree", {{1, 1}, {20, 0}}, 40, every(22, 4)},
        // After a burst only a non-zero update re-arms the gun.
        PhaseCase{"ReArmedAfterTheBurst", {{100, 2}, {101, 0}}, 140, every(1, 16, every(103, 7))},
        // A non-zero update in the middle of a burst: the rest of it after the reload.
        PhaseCase{"HeldInTheBurst", {{10, 1}, {11, 0}}, 30, {1, 7, 13, 19, 25}}),
    [](const testing::TestParamInfo<PhaseCase>& i) { return i.param.name; });

TEST_F(CoveredGun, TheCoverHoldsTheGun) {
  wr(body_flags_high, gun(), static_cast<u8>(rd(body_flags_high, gun()) | 0x20));
  scene::frames(40);
  EXPECT_TRUE(enemy_rom::bullets().empty());
}

// ---- The burst's aim ---------------------------------------------------------------------

struct AimCase {
  u16 loop_value;
  u8 random_byte;
};
class CoveredGunAim : public CoveredGun, public testing::WithParamInterface<AimCase> {};

TEST_P(CoveredGunAim, TheFirstShotAimsTheLaterOnesTurnOneStep) {
  start(low_y, GetParam().random_byte);
  wr(loop, GetParam().loop_value);
  uncover();
  wr(bullet_rank, u16{7});
  const u8 r = GetParam().random_byte;
  scene::frame();  // the first shot: straight at the ship below
  ASSERT_EQ(enemy_rom::bullets().size(), 2u);
  EXPECT_EQ(enemy_rom::bullet_directions(), (std::vector<u8>{static_cast<u8>(16 + r), static_cast<u8>(20 + r)}));
  const u32 from = u32{static_cast<u16>(gun_x() + 0x240)} << 16 | static_cast<u16>(low_y + 0x200);
  for (const enemy_rom::Bullet& b : enemy_rom::bullets()) {
    EXPECT_EQ(b.kind, 3);
    EXPECT_EQ(b.position, from);
  }
  const u8 speed = GetParam().loop_value != 0 ? 8 : 0;
  EXPECT_EQ(rd(bullet_speed, common_bullets.at(0)), bullet_rom::base_speed + speed);
  EXPECT_EQ(rd(bullet_rank), 7);
  // The ship to the right of the muzzle (direction 0): one step a shot.
  enemy_rom::place_ship(p1_ship, 0x5000, static_cast<u16>(low_y + 0x200));
  std::vector<u8> gun_directions;
  for (int shot = 0; shot < 3; shot++) {
    enemy_rom::clear_bullets();
    scene::frames(6);
    ASSERT_EQ(enemy_rom::bullets().size(), 2u);
    gun_directions.push_back(ram_read8(gun() + 31));
    EXPECT_EQ(enemy_rom::bullet_directions()[0], static_cast<u8>(gun_directions.back() + r));
  }
  EXPECT_EQ(gun_directions, (std::vector<u8>{15, 14, 13}));
  EXPECT_EQ(rd(bullet_rank), 7);
}

INSTANTIATE_TEST_SUITE_P(Loops, CoveredGunAim,
                         testing::Values(AimCase{0, 0}, AimCase{1, 0}, AimCase{0, 3}));

TEST_F(CoveredGun, EachBurstTurnsToTheOtherPlayer) {
  uncover();
  enemy_rom::place_ship(p2_ship, 0x1000, 0x3800);
  EXPECT_EQ(rd(object_target, scene::slot()), 0);
  scene::frames(100);
  EXPECT_EQ(rd(object_target, scene::slot()), 1);
  EXPECT_EQ(ram_read16(gun() + 26), 1);  // held
}

// ---- Damage and points -------------------------------------------------------------------

struct BombCase {
  std::string name;
  u8 hits;
  u16 bomb;
  u16 health;
  u16 left;  // the gun's health after the update
  bool destroyed;
};
class CoveredGunBomb : public CoveredGun, public testing::WithParamInterface<BombCase> {};

TEST_P(CoveredGunBomb, A384BlowOnHitFramesDuringABomb) {
  uncover();
  wr(body_health, gun(), GetParam().health);
  wr(bomb_flags, GetParam().bomb);
  hit_entry(gun(), GetParam().hits, 0);
  scene::frame();
  EXPECT_EQ(scene::blasting(1), GetParam().destroyed);
  if (!GetParam().destroyed) {
    EXPECT_EQ(rd(body_health, gun()), GetParam().left);
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, CoveredGunBomb,
                         testing::Values(BombCase{"HitDuringBomb", 0x10, 0x8000, 1000, 616, false},
                                         BombCase{"NoHitDuringBomb", 0x00, 0x8000, 1000, 1000, false},
                                         BombCase{"HitWithoutBomb", 0x10, 0x0001, 1000, 1000, false},
                                         BombCase{"BlowTakesItBelowZero", 0x08, 0x8000, 300, 0, true}),
                         [](const testing::TestParamInfo<BombCase>& i) { return i.param.name; });

TEST_F(CoveredGun, TheCoversColourAndFlash) {
  scene::frames(5);
  wr(body_attributes_high, cover(), u8{0x00});
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, cover()), 0x29);
  hit_entry(cover(), 0x10, 1);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, cover()), 0x29 ^ 0x36);
}

TEST_F(CoveredGun, TheGunsKillSoundsItsBlast) {
  scene::frames(5);
  hit_entry(cover(), 0x18, 0x0200);
  scene::frame();
  hit_entry(gun(), 0x18, 0x0500);
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(sound_requests::code(2), 0x6237);
}

TEST_F(CoveredGun, TheCoverPaysTenAnd800ThenLetsTheGunBeHit) {
  scene::frames(5);  // the start delay's end: the cover hittable, a pair
  EXPECT_NE(rd(body_flags, cover()) & body_hittable, 0);
  EXPECT_EQ(ram_read32(pair_entry(0)), scene::body());
  EXPECT_EQ(ram_read32(pair_entry(0) + 4), 0x06000200u);
  hit_entry(cover(), 0x18, 0x0200);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x810u);
  EXPECT_EQ(enemy_rom::points(1), 0x810u);
  EXPECT_TRUE(scene::sounded(0x6237));
  EXPECT_EQ(ram_read32(pair_entry(1)), gun());
  EXPECT_EQ(ram_read32(pair_entry(1) + 4), 0x02000000u);
  EXPECT_NE(rd(body_flags, gun()) & body_hittable, 0);
  EXPECT_EQ(rd(body_flags_high, cover()), 0x81);
  const std::vector<enemy_rom::Spawned> spawned = scene::started();
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], (enemy_rom::Spawned{0x18010500, cover(), 0, 0, 0, 0, 0x0129, 0}));
  // The blast object's own longs +4 and +8: none given, 0.
  EXPECT_EQ(ram_read32(task_slot_address(7) + 4), 0u);
  EXPECT_EQ(ram_read32(task_slot_address(7) + 8), 0u);
  // The gun's kill: 10 + 40000 to both, the count, the blasts of base and gun.
  // A new chain for it, so that no chain bonus comes with it.
  for (u32 a = p1_chain; a < p2_chain + 30; a += 2) ram_write16(a, 0);
  wr(body_attributes, scene::body(), u16{0x3A05});
  wr(body_attributes, gun(), u16{0x3A00});
  hit_entry(gun(), 0x18, 0x0500);
  scene::frame();
  // Both blasts start in mode 0, which keeps the attribute words as the
  // frame's flash left them.
  EXPECT_EQ(rd(body_attributes, scene::body()), 0x3A05 ^ 0x3A00);
  EXPECT_EQ(rd(body_attributes, gun()), 0x3A00 ^ 0x2B00);
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x810, 0x40010));
  EXPECT_EQ(enemy_rom::points(1), enemy_rom::bcd_add(0x810, 0x40010));
  EXPECT_EQ(rd(escort_blowup_signal), 1);
  EXPECT_TRUE(scene::blasting(0));
  EXPECT_TRUE(scene::blasting(1));
  scene::frames(enemy_rom::blast_frames + 2);
  EXPECT_TRUE(scene::ended());
}

TEST_F(CoveredGun, TheBossBeatenBlowsItUpWithTheCoverStillUp) {
  wr(loop, u16{1});
  hit_entry(gun(), 0x18, 0);
  wr(boss_flags, u8{0x02});
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(enemy_rom::points(1), 0u);
  EXPECT_EQ(rd(escort_blowup_signal), 1);
  ASSERT_EQ(scene::items().size(), 1u);
  EXPECT_EQ(scene::items()[0][0], 0x8002);
  ASSERT_EQ(scene::pickups().size(), 1u);
  EXPECT_EQ(scene::pickups()[0][0], 0x8000);  // kind 0
  EXPECT_EQ(scene::pickups()[0][3], x0 + 0x200);
  EXPECT_EQ(scene::pickups()[0][4], low_y + 0x200);
  EXPECT_EQ(scene::events(),
            (std::vector<std::vector<u16>>{{0x8002, 0x2510, 0x0DC1, x0, low_y, 0x0404, 0xF800, 0xF800}}));
  EXPECT_EQ(rd(body_position, scene::body()), u32{x0} << 16 | low_y);  // put back after the pickup
  EXPECT_TRUE(scene::blasting(0));
  EXPECT_TRUE(scene::blasting(1));
  EXPECT_FALSE(scene::blasting(2));
  EXPECT_TRUE(scene::sounded(0x6237));
  scene::frame();
  EXPECT_EQ(rd(escort_blowup_signal), 1);  // once
}

// ---- The placements --------------------------------------------------------------------------

struct PlacementCase {
  std::string name;
  u16 y;
  u32 pair_offset;
  u16 part_dy;  // the parts' y from the base's
  u16 pickup_dy;
  u16 ground_attribute;
  u8 flip;  // added to the attribute's low byte of base and cover
};
class CoveredGunPlacement : public CoveredGun, public testing::WithParamInterface<PlacementCase> {};

TEST_P(CoveredGunPlacement, TheVerticalOffsetsByThePlacement) {
  const PlacementCase& c = GetParam();
  start(c.y);
  const u32 beyond = rd(body_position, scene::entry(3));  // the entry after the object's three
  EXPECT_EQ(ram_read16(scene::slot() + 24), c.flip != 0 ? 1 : 0);
  EXPECT_EQ(rd(body_attributes_low, scene::body()), c.flip);
  EXPECT_EQ(rd(body_attributes_low, gun()), 0);
  EXPECT_EQ(rd(body_attributes_low, cover()), c.flip);
  scene::frames(5);
  EXPECT_EQ(ram_read32(pair_entry(0) + 4), c.pair_offset);
  EXPECT_EQ(rd(body_position, gun()), u32{x0 + 0x400u} << 16 | static_cast<u16>(c.y + c.part_dy));
  EXPECT_EQ(rd(body_position, cover()), u32{x0 + 0x600u} << 16 | static_cast<u16>(c.y + c.part_dy));
  EXPECT_EQ(rd(body_position, scene::entry(3)), beyond);
  wr(boss_flags, u8{0x02});
  scene::frame();
  ASSERT_EQ(scene::pickups().size(), 1u);
  EXPECT_EQ(scene::pickups()[0][4], static_cast<u16>(c.y + c.pickup_dy));
  ASSERT_EQ(scene::events().size(), 1u);
  EXPECT_EQ(scene::events()[0][1], c.ground_attribute);
}

// The ground sprite that the boss's end leaves, whole: kind 2 at the base's
// place, the placement's attribute, code 0x0DC1, size 0x0404, offsets
// (-0x800, -0x800).
TEST_P(CoveredGunPlacement, TheGroundSpriteWhole) {
  const PlacementCase& c = GetParam();
  start(c.y);
  scene::frames(5);
  const u32 base = rd(body_position, scene::body());
  wr(boss_flags, u8{0x02});
  scene::frame();
  EXPECT_EQ(scene::events(), (std::vector<std::vector<u16>>{{0x8002, c.ground_attribute, 0x0DC1,
                                                               static_cast<u16>(base >> 16), static_cast<u16>(base),
                                                               0x0404, 0xF800, 0xF800}}));
  EXPECT_EQ(static_cast<u16>(base), c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Places, CoveredGunPlacement,
    testing::Values(PlacementCase{"Plain", low_y, 0x06000200, 0x0200, 0x0200, 0x2510, 0},
                    PlacementCase{"Upper", high_y, 0x0600FE00, 0xFE00, 0xFE00, 0x2514, 4},
                    PlacementCase{"JustAboveTheLine", 0x1DFF, 0x0600FE00, 0xFE00, 0xFE00, 0x2514, 4},
                    PlacementCase{"OnTheLine", 0x1E00, 0x06000200, 0x0200, 0x0200, 0x2510, 0}),
    [](const testing::TestParamInfo<PlacementCase>& i) { return i.param.name; });

TEST_F(CoveredGun, AFullPairQueueTakesNothingAndTheCoverStillGoes) {
  scene::frames(5);
  for (u32 k = 0; k < pair_queue.count; k++) {
    ram_write32(pair_entry(k), 0x00100000 + k);
    ram_write32(pair_entry(k) + 4, 0x1234);
  }
  for (u32 a = pair_queue.end(); a < spawn_template.address; a++) ram_write8(a, 0xA5);
  hit_entry(cover(), 0x10, 0x0200);
  scene::frame();
  for (u32 k = 0; k < pair_queue.count; k++) EXPECT_EQ(ram_read32(pair_entry(k)), 0x00100000 + k) << k;
  for (u32 a = pair_queue.end(); a < spawn_template.address; a++) EXPECT_EQ(ram_read8(a), 0xA5) << std::hex << a;
  EXPECT_EQ(rd(body_flags_high, cover()), 0x81);
  EXPECT_NE(rd(body_flags, gun()) & body_hittable, 0);
  EXPECT_EQ(enemy_rom::points(0), 0x810u);
  EXPECT_EQ(scene::started().size(), 1u);
}

TEST_F(CoveredGun, ItNeverLeavesTheView) {
  wr(body_x, scene::body(), u16{0x9000});
  scene::frames(3);
  EXPECT_FALSE(scene::ended());
}

}  // namespace enemies5_covered_gun_test
