// The ship orbiter 0x40568: its set-up with and without a ship, phase 0's
// change of form and its new direction, phase 4's circling point and the
// switch to the ride, phase 8's pairs by frame_count and its one fan under
// late_boss_phase, the blow-up when the target leaves play and the frozen
// drawing of each phase. The phases run as the update handler calls them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies5_orbiter_test {

namespace scene = object_scene;
using enemy_rom::Bullet;
using Sprite = draw_fixture::Sprite;

constexpr u8 type = 0x43;
constexpr u16 ship_x0 = 0x3000, ship_y0 = 0x3800;
constexpr u16 start_x = 0x2000, start_y = 0x1000;
constexpr u16 second_last_opening = 0x5A72;  // one step above 0x5A6E
constexpr u32 sprite_table = 0x407CA;
constexpr u32 flips_by_sector = 0x7CB8;
constexpr u32 offsets_by_sector = 0x7CC8;
constexpr u8 circle_speed = 0x40;  // 0x200 a move along an axis: the circle's radius 0x400

// The sector tables: flips 0x08 on odd sectors, offset 2 x sector; the type's
// table word k = 0x6000 + k.
u8 flips(u32 sector) { return sector % 2 ? 0x08 : 0x00; }
u16 code_for(u8 direction) { return static_cast<u16>(0x6000 + (((direction + 2) >> 2) & 15)); }
u8 attribute_for(u8 direction) { return static_cast<u8>(0x30 + flips(((direction + 2) >> 2) & 15)); }

// The orbiter started at (start_x, start_y): entry 0 with the speed and
// direction, its picture one step above the last opening picture with byte
// +28 at 1 (so the first phase-0 step changes its form); entry 1 at the
// circle's speed, direction 0. Player 1 at (ship_x0, ship_y0) in play.
void start_orbiter(u8 speed = 0, u8 direction = 0, bool ship = true) {
  TestRom rom;
  scene::put_type(rom, type, 0x404F8, 0x40568, 0x40530,
                  {{.flags = 0x8000, .attribute = 0x3034, .code = second_last_opening, .speed = speed,
                    .direction = direction, .bytes = {1, 3, 0, 0}},
                   {.flags = 0x8000, .speed = circle_speed, .direction = 0}});
  for (u32 s = 0; s < 16; s++) {
    rom.put8(flips_by_sector + s, flips(s));
    rom.put16(offsets_by_sector + 2 * s, static_cast<u16>(2 * s));
    rom.put16(sprite_table + 2 * s, static_cast<u16>(0x6000 + s));
  }
  scene::start(rom, {}, ship_x0, ship_y0);
  if (!ship) wr(ship_flags, p1_ship, u16{0});
  scene::begin_spawned(type, {start_x >> 8, start_x & 0xFF, start_y >> 8, start_y & 0xFF});
}

u32 slot_word(u32 offset) { return ram_read16(scene::slot() + offset); }
u32 e0() { return scene::entry(0); }
u32 e1() { return scene::entry(1); }

// One call of a phase as the update handler makes it, the outputs fresh.
void run(void (*phase)(u32, u32)) {
  draw_fixture::new_frame();
  sound_requests::clear();
  enemy_rom::clear_bullets();
  on_fiber::run([phase] { phase(scene::slot(), scene::body()); });
}
constexpr auto enter = &enemy_40568_phase_enter<version_us>;
constexpr auto chase = &enemy_40568_phase_chase<version_us>;
constexpr auto orbit = &enemy_40568_phase_orbit<version_us>;

TEST(Orbiter, InitWithAndWithoutAShip) {
  start_orbiter(0, 0, false);
  EXPECT_TRUE(scene::ended());
  start_orbiter();
  ASSERT_FALSE(scene::ended());
  EXPECT_EQ(ram_read32(scene::slot() + 24), p1_ship);
  EXPECT_EQ(slot_word(28), 32u);
  EXPECT_EQ(rd(body_x, e0()), start_x);
  EXPECT_EQ(rd(body_y, e0()), start_y);
}

// The change of form: the picture 0x5A5E, phase 4, hittable, speed 0x18, and
// the direction move_by_heading left in d1: (d >> 2) & 0x0E after a move,
// d & 0x3F when the speed was 0; the sprite faces that direction.
TEST(Orbiter, PhaseZeroChangesForm) {
  struct Case {
    u8 speed;
    u8 direction;
    u8 want;
  };
  for (const Case c : {Case{0x10, 0x25, (0x25 >> 2) & 0x0E}, Case{0, 0xE5, 0x25}}) {
    start_orbiter(c.speed, c.direction);
    run(enter);
    EXPECT_EQ(slot_word(22), 4u);
    EXPECT_EQ(rd(body_flags_high, e0()), 0xE0);
    EXPECT_EQ(rd(body_speed, e0()), 0x18);
    EXPECT_EQ(rd(body_direction, e0()), c.want) << int{c.speed};
    EXPECT_EQ(rd(body_sprite_code, e0()), code_for(c.want)) << int{c.speed};
    EXPECT_EQ(rd(body_attributes_low, e0()), attribute_for(c.want)) << int{c.speed};
    EXPECT_EQ(draw_fixture::emitted().size(), 1u);
  }
}

// Before its last picture phase 0 steps the picture down by 4 every byte +29
// frames and stays in phase 0; at the change the picture faces its direction.
TEST(Orbiter, PhaseZeroStepsThePicture) {
  start_orbiter();
  wr(body_sprite_code, e0(), u16{0x5A7A});
  std::vector<u16> codes;
  for (int f = 0; f < 7; f++) {
    run(enter);
    codes.push_back(rd(body_sprite_code, e0()));
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x5A76, 0x5A76, 0x5A76, 0x5A72, 0x5A72, 0x5A72, code_for(0)}));
  EXPECT_EQ(slot_word(22), 4u);
}

// Phase 4: entry 1 twice its step from the ship, its direction one on;
// entry 0 takes its place, speed and direction within 2047, not at 2048.
TEST(Orbiter, PhaseFourSwitchesWithinReach) {
  for (const u16 distance : {2047, 2048}) {
    start_orbiter(0, 0);
    wr(body_x, e0(), static_cast<u16>(ship_x0 + 0x400 - distance));
    wr(body_y, e0(), ship_y0);
    run(chase);
    EXPECT_EQ(rd(body_x, e1()), ship_x0 + 0x400);
    EXPECT_EQ(rd(body_y, e1()), ship_y0);
    EXPECT_EQ(rd(body_direction, e1()), 1);
    if (distance == 2047) {
      EXPECT_EQ(slot_word(22), 8u);
      EXPECT_EQ(ram_read32(e0() + 6), ram_read32(e1() + 6));
      EXPECT_EQ(rd(body_speed, e0()), circle_speed);
      EXPECT_EQ(rd(body_direction, e0()), 1);
    } else {
      EXPECT_EQ(slot_word(22), 0u);
      EXPECT_EQ(rd(body_x, e0()), ship_x0 + 0x400 - distance);
      // Turned one step toward the point (direction 0) from 0: stays 0.
      EXPECT_EQ(rd(body_direction, e0()), 0);
    }
    EXPECT_EQ(draw_fixture::list_b().size(), 1u);
  }
}

// Entry 0 riding at direction 0 lies 0x400 right of the ship: the aim is 32.
void ride_at_direction_0() {
  wr(body_speed, e0(), circle_speed);
  wr(body_direction, e0(), u8{0});
}

// Phase 8 with late_boss_phase 0: pairs at aim -+ 4 on the frames whose
// frame_count & 3 is 0, whatever the object's age; the ride turns by one and
// faces the ship.
TEST(Orbiter, PhaseEightPairsFollowFrameCount) {
  start_orbiter();
  std::vector<std::pair<u16, std::vector<Bullet>>> shots;
  for (u16 f = 2; f <= 9; f++) {
    wr(frame_count, f);
    ride_at_direction_0();
    run(orbit);
    if (!enemy_rom::bullets().empty()) shots.emplace_back(f, enemy_rom::bullets());
    EXPECT_EQ(rd(body_x, e0()), ship_x0 + 0x400);
    EXPECT_EQ(rd(body_direction, e0()), 1);
    EXPECT_EQ(rd(body_sprite_code, e0()), code_for(32));
    EXPECT_EQ(draw_fixture::list_b().size(), 1u);
  }
  const u32 at = u32{ship_x0 + 0x400} << 16 | ship_y0;
  const std::vector<Bullet> pair = {{1, 28, at}, {1, 36, at}};
  EXPECT_EQ(shots, (decltype(shots){{4, pair}, {8, pair}}));
}

// With late_boss_phase set the fuse counts; frames at 0 do not count; the fan
// of nine after 32 counted frames, none again before 65536 more.
TEST(Orbiter, PhaseEightFanUnderLateBossPhase) {
  start_orbiter();
  ride_at_direction_0();
  const auto counted = [](u32 n) {
    wr(late_boss_phase, u16{1});
    u32 bullets = 0;
    for (u32 i = 0; i < n; i++) {
      run(orbit);
      bullets += static_cast<u32>(enemy_rom::bullets().size());
    }
    return bullets;
  };
  EXPECT_EQ(counted(10), 0u);
  wr(late_boss_phase, u16{0});
  wr(frame_count, u16{1});
  for (int i = 0; i < 5; i++) {
    run(orbit);
    ride_at_direction_0();
  }
  EXPECT_EQ(slot_word(28), 22u);
  EXPECT_EQ(counted(21), 0u);
  run(orbit);
  const u32 at = u32{ship_x0 + 0x400} << 16 | ship_y0;
  std::vector<Bullet> fan;
  for (u8 d = 24; d <= 40; d += 2) fan.push_back({14, d, at});
  EXPECT_EQ(enemy_rom::bullets(), fan);
  EXPECT_EQ(rd(body_direction, e0()), 0);  // not turned under late_boss_phase
  EXPECT_EQ(slot_word(28), 0u);
  enemy_rom::clear_bullets();
  on_fiber::run([] {
    for (u32 i = 0; i < 0xFFFF; i++) enemy_40568_phase_orbit<version_us>(scene::slot(), scene::body());
  });
  EXPECT_TRUE(enemy_rom::bullets().empty());
  run(orbit);
  EXPECT_EQ(enemy_rom::bullets().size(), 9u);
}

// The target leaving play in phases 4 and 8: sound 0x6233, the blast, no
// points, no move.
TEST(Orbiter, TargetLeavingPlayBlowsItUp) {
  for (const auto phase : {chase, orbit}) {
    start_orbiter();
    wr(ship_flags, p1_ship, u16{0});
    run(phase);
    EXPECT_TRUE(scene::blasting());
    EXPECT_TRUE(scene::sounded(0x6233));
    EXPECT_EQ(enemy_rom::points(0), 0u);
    EXPECT_EQ(rd(body_x, e0()), start_x);
    EXPECT_TRUE(enemy_rom::bullets().empty());
  }
}

// Frozen: phase 0 draws with emit_sprite and steps nothing; phases 4 and 8
// only queue entry 0 on list B.
TEST(Orbiter, FrozenDrawing) {
  struct Case {
    const char* name;
    void (*phase)(u32, u32);
    u32 emitted;
    u32 queued;
  };
  for (const Case c : {Case{"enter", enter, 1, 0}, Case{"chase", chase, 0, 1}, Case{"orbit", orbit, 0, 1}}) {
    start_orbiter(0x10, 0);
    wr(objects_frozen, u16{1});
    wr(frame_count, u16{0});
    const std::vector<u16> before = draw_fixture::words(scene::body(), 32);
    run(c.phase);
    EXPECT_EQ(draw_fixture::words(scene::body(), 32), before) << c.name;
    EXPECT_EQ(draw_fixture::emitted().size(), c.emitted) << c.name;
    EXPECT_EQ(draw_fixture::list_b().size(), c.queued) << c.name;
    EXPECT_TRUE(enemy_rom::bullets().empty()) << c.name;
    wr(objects_frozen, u16{0});
  }
}

// ---- The update handler through the object runner ------------------------------------

// The orbiter started, the late-boss words and the freeze cleared, at frame 1.
void start_update(u8 speed = 0, u8 direction = 0) {
  start_orbiter(speed, direction);
  for (const RamWord w : {late_boss_phase, escort_blowup_signal, objects_frozen}) wr(w, u16{0});
  wr(frame_count, u16{1});
}
// Riding in phase 8 at direction 0 with the fuse at the value.
void riding(u16 fuse) {
  scene::set_slot_word(22, 8);
  scene::set_slot_word(28, fuse);
  ride_at_direction_0();
}

// The fan comes in the frame the fuse reaches 0; the next frame blows the
// craft up without points (sound 0x6233, no bullet).
TEST(OrbiterUpdate, TheFuseEndsItTheFrameAfterTheFan) {
  start_update();
  riding(1);
  wr(late_boss_phase, u16{1});
  scene::frame();
  EXPECT_EQ(enemy_rom::take_bullets(14).size(), 9u);
  EXPECT_FALSE(scene::blasting());
  EXPECT_EQ(slot_word(28), 0u);
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  EXPECT_TRUE(scene::sounded(0x6233));
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

// Hits: with escort_blowup_signal set any hit ends it with the hit's 10
// points only; otherwise shot down it pays 10,000 and a live hit flashes. The
// signal without a hit does nothing.
TEST(OrbiterUpdate, HitsTheSignalAndThePoints) {
  struct Case {
    u16 signal;
    u16 damage;  // from health 0x1000
    bool hit;
    bool blasts;
    u32 points;
  };
  const Case cases[] = {{1, 0x0010, true, true, 0x10},   {1, 0x1100, true, true, 0x10},
                        {0, 0x1100, true, true, 0x10010}, {0, 0x0010, true, false, 0x10},
                        {1, 0, false, false, 0}};
  for (const Case& c : cases) {
    start_update();
    riding(32);
    wr(body_health, e0(), u16{0x1000});
    scene::frame();  // the normal colour
    enemy_rom::clear_bullets();
    wr(escort_blowup_signal, c.signal);
    if (c.hit) scene::hit(0x10, c.damage);
    scene::frame();
    EXPECT_EQ(scene::blasting(), c.blasts) << c.signal << " " << c.damage;
    EXPECT_EQ(enemy_rom::points(0), c.points) << c.signal << " " << c.damage;
    EXPECT_EQ(rd(body_flags_high, e0()) & 0x18, 0) << c.signal;
    if (c.blasts) {
      EXPECT_TRUE(scene::sounded(0x6233));
      EXPECT_TRUE(enemy_rom::bullets().empty());
    } else {
      EXPECT_EQ(rd(body_attributes_high, e0()), c.hit ? (0x22 ^ 0x3D) : 0x22);
    }
  }
}

// A phase word of 12 runs no phase: nothing drawn or moved, but hits are
// taken and the fuse still ends it.
TEST(OrbiterUpdate, AnUnknownPhaseLeavesItUndrawn) {
  start_update(0x10, 0);
  scene::set_slot_word(22, 12);
  wr(body_health, e0(), u16{0x1000});
  const u32 position = ram_read32(e0() + 6);
  scene::frame();
  EXPECT_TRUE(draw_fixture::emitted().empty());
  EXPECT_TRUE(draw_fixture::list_b().empty());
  EXPECT_EQ(ram_read32(e0() + 6), position);
  scene::hit(0x10, 0x10);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, e0()), 0x22 ^ 0x3D);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  scene::set_slot_word(28, 0);
  scene::frame();
  EXPECT_TRUE(scene::blasting());
}

// Below health 0x400 the colour is 0x35 on the frames whose frame_count &
// 0x0E is 0, and 0x22 again on the next.
TEST(OrbiterUpdate, TheBlinkBelow0x400) {
  struct Case {
    u16 health;
    u16 frame;
    u8 colour;
  };
  for (const Case c : {Case{0x3FF, 0x10, 0x35}, Case{0x3FF, 0x11, 0x35}, Case{0x3FF, 0x12, 0x22},
                       Case{0x400, 0x10, 0x22}}) {
    start_update();
    riding(32);
    wr(body_health, e0(), c.health);
    wr(frame_count, c.frame);
    scene::frame();
    EXPECT_EQ(rd(body_attributes_high, e0()), c.colour) << std::hex << c.health << " " << c.frame;
    wr(frame_count, u16{0x12});
    scene::frame();
    EXPECT_EQ(rd(body_attributes_high, e0()), 0x22);
  }
}

// One life from the spawner's point: the approach, the close-in, the ride
// with its pairs, late_boss_phase, the fan 32 frames later and the blast.
TEST(OrbiterUpdate, FromApproachToBlast) {
  start_update(0x10, 16);
  std::vector<u16> phases = {0};
  u32 pairs = 0;
  for (int f = 0; f < 3000 && slot_word(22) != 8; f++) {
    scene::frame();
    if (slot_word(22) != phases.back()) phases.push_back(static_cast<u16>(slot_word(22)));
    ASSERT_FALSE(scene::blasting()) << f;
  }
  EXPECT_EQ(phases, (std::vector<u16>{0, 4, 8}));
  for (int f = 0; f < 16; f++) {
    scene::frame();
    pairs += static_cast<u32>(enemy_rom::take_bullets(1).size());
    const u16 d = ship_distance(p1_ship, e0());
    EXPECT_GE(d, 0x380) << f;
    EXPECT_LE(d, 0x500) << f;
  }
  EXPECT_EQ(pairs, 8u);
  wr(late_boss_phase, u16{1});
  for (int f = 0; f < 31; f++) {
    scene::frame();
    ASSERT_TRUE(enemy_rom::bullets().empty()) << f;
  }
  scene::frame();
  EXPECT_EQ(enemy_rom::take_bullets(14).size(), 9u);
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

}  // namespace enemies5_orbiter_test
