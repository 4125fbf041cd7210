// Turrets of the second block on synthetic entries: the turret step of
// 0x176E4 (its aim every sixth call, the four conditions of its shot, the
// blow-up with the body and its own kill) and the enemy 0x13A66, whose turret
// falls before its body, in its three variants.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies2_turret_enemies_test {

using enemy_rom::Bullet;

// Slots are 64 bytes apart, which makes this slot 12, at 0x100302. The body takes pool entry 10
// and the turret the entry directly after it; the tests reach the parts of an object by that
// distance from its body.
constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 turret = body + body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u32 muzzles = 0x00E23A;  // the program's turret muzzle table

// One recognisable long per sector. Added to a position long (x in the high word, y in the low
// word) it moves x by 0x40 and y by the sector number, so the place of a bullet tells which table
// entry was read.
u32 muzzle(u8 sector) { return 0x00400000u + sector; }

// ---- The turret step of 0x176E4 -----------------------------------------------------

class TurretStep : public testing::Test {
 protected:
  void SetUp() override {
    // Sectors are multiples of four and a table entry is four bytes long, so the sector itself
    // serves as the byte offset: sixteen entries, at 0 to 60.
    for (u32 s = 0; s < 64; s += 4) rom.put32(muzzles + s, muzzle(static_cast<u8>(s)));
    enemy_rom::put_range_limits(rom, 0x0100);
    enemy_rom::start(rom);
    enemy_rom::make_object(slot, body, 3, 0x40);
    for (u32 k = 1; k <= 3; k++) make_turret(body + k * body_entry_size);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);  // direction 16 from the turrets
  }
  // The turret already points at direction 16, where the ship stands, so aiming has nothing to
  // turn until a test changes one of the two. The interval of 7 is the value the fire timer must
  // show after a shot.
  static void make_turret(u32 t) {
    wr(body_flags, t, u16{0xA000});
    wr(body_attributes, t, u16{0x1930});
    wr(body_x, t, start_x);
    wr(body_y, t, start_y);
    wr(body_health, t, u16{10});
    wr(body_direction, t, u8{16});
    wr(fire_interval, t, u8{7});
  }
  // Steps one turret without running the body's own update. The picture base 0x3427 is an argument
  // here, and the tests expect the turret's picture to be that base plus its sector.
  static void step(u32 t = turret) {
    on_fiber::run([&] { enemy_176e4_turret_step<version_us>(t, slot, body, 0x3427, program_tables<version_us>().rom_00E23A); });
  }
  TestRom rom;
};

// The ship is at direction 16 and the turret starts at 0. The first call turns it to 1, the next
// five leave it there and the seventh turns it to 2. The fire timer does not share that beat: it
// drops on each of the seven calls, from 50 to 43.
TEST_F(TurretStep, AimsOnEverySixthCall) {
  wr(body_direction, turret, u8{0});
  wr(fire_timer, turret, u8{50});
  std::vector<u8> directions;
  for (int c = 0; c < 7; c++) {
    step();
    directions.push_back(rd(body_direction, turret));
    // Spoils the picture after the first aim, so that the final check proves a later call wrote it
    // again. Direction 2 rounds up to sector 4, hence the code 0x3427 + 4.
    if (c == 0) wr(body_sprite_code, turret, u16{0x1111});
  }
  EXPECT_EQ(directions, (std::vector<u8>{1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(rd(body_sprite_code, turret), 0x3427 + 4);
  EXPECT_EQ(rd(fire_timer, turret), 50 - 7);
}

// One row sets the timer, the turret's direction and x, and the ship's y. The turret's y and the
// ship's x stay as the fixture has them.
struct FireCase {
  u8 timer;
  u8 direction;
  u16 x;
  u16 ship_y;
  bool fires;
};
class TurretFire : public TurretStep, public testing::WithParamInterface<FireCase> {};

TEST_P(TurretFire, AllFourConditions) {
  const FireCase& c = GetParam();
  wr(fire_timer, turret, c.timer);
  wr(body_direction, turret, c.direction);
  wr(body_x, turret, c.x);
  enemy_rom::place_ship(p1_ship, start_x, c.ship_y);
  step();
  // The sector is taken after the step because the step may have turned the turret first. In the
  // first row it is 16, and the bullet belongs at 0x30001000 + 0x00400010 = 0x30401010.
  const u8 s = gun_sector(rd(body_direction, turret));
  if (c.fires) {
    const u32 at = (u32{c.x} << 16 | start_y) + muzzle(s);
    EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{0, s, at}}));
    // A shot reloads the timer from the turret's interval. The rows with timer 0 and 1 both get
    // here, so a timer that is already 0 must not wrap to 255 when it is counted down.
    EXPECT_EQ(rd(fire_timer, turret), 7);
  } else {
    EXPECT_TRUE(enemy_rom::bullets().empty());
  }
  EXPECT_EQ(rd(body_sprite_code, turret), 0x3427 + s);
}

// The ship normally stands 0x2000 beyond the turret in y. In the last row the distance is 0x40,
// against the limit of 0x0100 the fixture puts in the ROM.
INSTANTIATE_TEST_SUITE_P(Conditions, TurretFire,
                         testing::Values(FireCase{0, 16, start_x, 0x3000, true},
                                         FireCase{1, 16, start_x, 0x3000, true},   // counted to 0 first
                                         FireCase{2, 16, start_x, 0x3000, false},  // timer still running
                                         FireCase{0, 32, start_x, 0x3000, false},  // another sector
                                         FireCase{0, 16, 0x1000, 0x3000, false},   // outside the zone
                                         FireCase{0, 16, start_x, 0x1040, false}));  // ship too near

// The third turret is already blasting when the body falls. It must keep its running script and
// not be started again, while the first two are blown up by their own steps.
TEST_F(TurretStep, BodyDestroyedBlowsUpEveryLiveTurretWithoutPoints) {
  const u32 blasting = body + 3 * body_entry_size;
  wr(body_flags, blasting, u16{0x8100});
  wr(body_script_pointer, blasting, enemy_rom::blast_script);
  wr(body_script_timer, blasting, u16{3});
  // Byte +29 of the body set to 0xFF is the sign by which the turrets' steps learn that the body
  // is gone. A turret that blows up gets the same value in its own byte +29.
  ram_write8(body + 29, 0xFF);
  sound_requests::clear();
  for (u32 k = 1; k <= 3; k++) step(body + k * body_entry_size);
  for (u32 k = 1; k <= 2; k++) {
    const u32 t = body + k * body_entry_size;
    EXPECT_NE(rd(body_flags, t) & body_script_running, 0) << k;
    EXPECT_EQ(ram_read8(t + 29), 0xFF) << k;
    EXPECT_EQ(rd(body_scroll_step_offset, t), 0) << k;
  }
  EXPECT_EQ(ram_read8(blasting + 29), 0);
  EXPECT_EQ(rd(body_script_timer, blasting), 2);  // its script goes on
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  EXPECT_TRUE(enemy_rom::bullets().empty());
}

TEST_F(TurretStep, ShotDownPays110) {
  // Bit 0x10 of the high flag byte reports a hit. The health is written as a negative word,
  // 0xFFF0, because a kill needs health below zero.
  wr(body_flags_high, turret, static_cast<u8>(rd(body_flags_high, turret) | 0x10));
  wr(body_health, turret, u16{0xFFF0});
  step();
  // Points are decimal digits held in hex: 110 for the kill and 10 for the hit. The plain sum
  // works because no digit carries.
  EXPECT_EQ(enemy_rom::points(0), 0x110 + 0x10);
  EXPECT_EQ(ram_read8(turret + 29), 0xFF);
  EXPECT_NE(rd(body_flags, turret) & body_script_running, 0);
  EXPECT_EQ(ram_read8(body + 29), 0);  // the body's byte is not touched
}

// The flash is an XOR with 0x06 on the current colour: 0x19 becomes 0x1F, and a second hit in a
// row turns it back to 0x19. The last step has no new hit, so it also proves that the step before
// cleared the hit bit; a bit left set would give 0x1F again.
TEST_F(TurretStep, HitFlashAlternates) {
  for (int f = 0; f < 2; f++) {
    wr(body_flags_high, turret, static_cast<u8>(rd(body_flags_high, turret) | 0x10));
    step();
    EXPECT_EQ(rd(body_attributes_high, turret), f == 0 ? 0x1F : 0x19);
  }
  step();
  EXPECT_EQ(rd(body_attributes_high, turret), 0x19);
}

// ---- 0x13A66 ---------------------------------------------------------------------

constexpr u32 single_muzzles = 0x13CFC;
// The single table holds sixteen longs, 0x40 bytes, and this one starts right behind it.
constexpr u32 double_muzzles = 0x13D3C;

class Enemy13a66 : public testing::Test {
 protected:
  // Puts the synthetic tables and the two-entry template in the ROM, then runs the init of the
  // wanted variant. Variants 0 and 2 share an init and variant 1 has its own. The default motion
  // bytes give body direction 0.
  void start(int variant, const std::vector<u8>& motion = {0x00, 0x00}) {
    for (u32 s = 0; s < 64; s += 4) {
      rom.put32(single_muzzles + s, muzzle(static_cast<u8>(s)));
      // Two longs per sector, so the offset is twice the sector: 16 finds its pair at 0x13D5C and
      // 0x13D60. The high words are +0x80 and, as a signed word, -0x80, one muzzle on either side
      // in x.
      rom.put32(double_muzzles + 2 * s, 0x00800000u + s);
      rom.put32(double_muzzles + 2 * s + 4, 0xFF800000u + s);
      rom.put16(0x13CDC + s / 2, static_cast<u16>(s));
    }
    enemy_rom::start_placed(rom, 0x13A2E,
                            {{.flags = 0xA000, .attribute = 0x1A30, .code = 0x3291, .bytes = {0x05, 0x1A, 0, 0}},
                             {.flags = 0x8000, .attribute = 0x1A30, .code = 0x3000, .timer = 0x3100,
                              .health = 0x0005}},
                            slot, body, start_x, start_y, motion, 0x3000);
    enemy_rom::run_init(variant == 1 ? [](u32 s, u32 b) { enemy_init_139de<version_us>(s, b); }
                                     : [](u32 s, u32 b) { enemy_init_139a2<version_us>(s, b); },
                        slot, body, 1);
    // Written after the init, so that the init cannot replace it.
    if (variant == 2) ram_write16(slot + 42, 2);
  }
  // The frame counter goes up after the update, so a value a test writes into it is the one the
  // next update sees.
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_update_13a66<version_us>(slot, body); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  // Damage goes to the body entry even while the turret stands, since both share the body's health
  // word. The cast lets health pass below zero: 0 less 1 gives 0xFFFF.
  static void hit(u16 damage) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
    wr(body_health, body, static_cast<u16>(rd(body_health, body) - damage));
  }
  // Word +62 of the body holds the second store of health. It is non-zero while the turret stands
  // and becomes 0 when the turret falls and that store moves into the health word.
  static u16 reserve() { return ram_read16(body + 62); }
  static bool blasting(u32 e) { return (rd(body_flags, e) & body_script_running) != 0; }
  TestRom rom;
};

// The two fields are the total damage that brings down the turret and then the body, each one more
// than the health behind it, because an entry at exactly 0 still lives.
struct DamageCase {
  int variant;
  u16 first;
  u16 second;
};
class Enemy13a66Damage : public Enemy13a66, public testing::WithParamInterface<DamageCase> {};

// Traced for variant 0: health 130 takes 130 and stands at 0, then 1 more fells the turret. The
// body now has 180, takes 180 and flashes at 0, and the last point of damage destroys it.
TEST_P(Enemy13a66Damage, TurretFirstThenTheBody) {
  const DamageCase& c = GetParam();
  start(c.variant);
  hit(static_cast<u16>(c.first - 1));
  frame();
  EXPECT_NE(reserve(), 0);
  EXPECT_EQ(rd(body_attributes_high, turret), 0x1A ^ 0x05);  // the standing turret flashes
  hit(1);
  frame();
  EXPECT_EQ(reserve(), 0);
  EXPECT_EQ(rd(body_health, body), c.second - 1);
  EXPECT_TRUE(blasting(turret));
  EXPECT_FALSE(blasting(body));
  EXPECT_EQ(enemy_rom::points(0), 0x60 + 0x20);
  EXPECT_EQ(enemy_rom::kinds_in_use(0x106914, 40, 32), (std::vector<u16>{0x8006}));
  // The turret's effect hangs on the body itself, at no offset, from its place.
  EXPECT_EQ(enemy_rom::positions_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
            std::vector<u32>{rd(body_position, body)});
  EXPECT_EQ(ram_read32(effect_pool.at(0) + 16), body);  // its source
  EXPECT_EQ(ram_read32(effect_pool.at(0) + 20), 0u);    // its offset
  hit(static_cast<u16>(c.second - 1));
  frame();
  EXPECT_FALSE(blasting(body));
  EXPECT_EQ(rd(body_attributes_high, body), 0x1A ^ 0x05);  // now the body flashes
  hit(1);
  frame();
  EXPECT_TRUE(blasting(body));
  // Four hits, the turret's 60 and the body's 210 with the chain bonus of the
  // kill before it (60).
  EXPECT_EQ(enemy_rom::points(0), 0x370u);
}

INSTANTIATE_TEST_SUITE_P(Variants, Enemy13a66Damage,
                         testing::Values(DamageCase{0, 131, 181}, DamageCase{1, 449, 449}));

struct DirectionCase {
  u16 frame;
  u8 turret_direction;
  bool hit;
  bool fires;
};
class Enemy13a66Direction : public Enemy13a66, public testing::WithParamInterface<DirectionCase> {};

TEST_P(Enemy13a66Direction, DirectionTestOnAimingAndOtherFrames) {
  const DirectionCase& c = GetParam();
  start(0);
  // The frame number decides whether this update aims: frame 3 does and frame 0 does not. It has
  // to be set after start and before the update.
  wr(frame_count, c.frame);
  wr(body_direction, turret, c.turret_direction);
  // Byte +24 is cleared so that no running timer holds back the shot and the direction test alone
  // decides.
  ram_write8(turret + 24, 0);
  if (c.hit) hit(1);
  frame();
  EXPECT_EQ(enemy_rom::bullets().size(), c.fires ? 1u : 0u);
  if (c.fires) {
    const u8 s = gun_sector(rd(body_direction, turret));
    EXPECT_EQ(enemy_rom::bullets()[0], (Bullet{0, s, (u32{start_x} << 16 | start_y) + muzzle(s)}));
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, Enemy13a66Direction,
                         testing::Values(DirectionCase{0, 0, false, true},     // no aim, no hit: sector 0
                                         DirectionCase{0, 16, false, false},
                                         DirectionCase{0, 16, true, true},     // the hit bits 0x10 as sector 16
                                         DirectionCase{3, 40, false, true}));  // an aiming frame passes

// The turret's fall and the body's kill with their sounds; the wreck on the
// ground only below variant 2.
TEST_F(Enemy13a66, TheKillsSoundsAndTheWreckByVariant) {
  for (const int variant : {0, 2}) {
    start(variant);
    hit(131);
    sound_requests::clear();
    frame();
    // The second hit is meant for the body, so going on makes sense only if the turret has really
    // fallen.
    ASSERT_TRUE(blasting(turret));
    EXPECT_EQ(sound_requests::code(2), 0x6256) << variant;
    // The body starts on its second store of 180, so 181 takes it to -1 within one frame.
    hit(181);
    sound_requests::clear();
    frame();
    EXPECT_TRUE(blasting(body));
    EXPECT_EQ(sound_requests::code(2), 0x6234) << variant;
    EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
              variant < 2 ? std::vector<u16>{0x8000} : std::vector<u16>{})
        << variant;
    // The remains (kind 0, the kind's own picture) where the body stands.
    EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
              variant < 2 ? std::vector<u32>{rd(body_position, body)} : std::vector<u32>{})
        << variant;
  }
}

// For sector 16 the two bullets start at 0x30801010 and 0x2F801010; the second sum relies on
// 32-bit wrap-around.
TEST_F(Enemy13a66, TwoBulletsForVariantOne) {
  start(1);
  wr(frame_count, u16{3});
  ram_write8(turret + 24, 0);
  wr(body_direction, turret, u8{16});
  frame();
  const u8 s = gun_sector(rd(body_direction, turret));
  const u32 at = u32{start_x} << 16 | start_y;
  EXPECT_EQ(enemy_rom::bullets(),
            (std::vector<Bullet>{{0, s, at + 0x00800000u + s}, {0, s, at + 0xFF800000u + s}}));
}

TEST_F(Enemy13a66, ZoneTestSkippedAtBodyDirectionZero) {
  for (const u8 heading : {u8{0}, u8{8}}) {
    // The first motion byte is the body's direction, the value under test. Body and turret are
    // both put at x 0x1000, outside the zone, and frame 3 aims, so the direction test cannot stop
    // the shot.
    start(0, {heading, 0x00});
    wr(body_x, body, u16{0x1000});
    wr(body_x, turret, u16{0x1000});
    wr(frame_count, u16{3});
    ram_write8(turret + 24, 0);
    frame();
    EXPECT_EQ(enemy_rom::bullets().size(), heading == 0 ? 1u : 0u) << int{heading};
  }
}

TEST_F(Enemy13a66, VariantTwoStartsItsFollowerOnLeaving) {
  for (const u8 bit : {u8{0}, u8{1}}) {
    start(2);
    ram_write8(slot + 48, bit);
    wr(body_x, body, u16{0x6000});
    frame();  // never seen: goes on
    EXPECT_NE(rd(task_status, slot) & task_in_use, 0);
    wr(body_x, body, start_x);
    // This frame in view is what makes the next departure count. Without it the object would go
    // on, as it did at 0x6000 above.
    frame();
    wr(body_x, body, u16{0x6000});
    frame();
    EXPECT_EQ(rd(task_status, slot) & task_in_use, 0);
    const std::vector<enemy_rom::Spawned> started = enemy_rom::spawned();
    ASSERT_EQ(started.size(), 1u);
    // Byte +48 of the slot picks which follower starts: 0 gives 0x2A010001 and 1 gives 0x29010001.
    EXPECT_EQ(started[0].start_long, bit != 0 ? 0x29010001u : 0x2A010001u);
  }
}

}  // namespace enemies2_turret_enemies_test
