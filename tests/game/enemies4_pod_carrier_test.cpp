// The large enemy 0x1E6A2 through the object runner: the pod's release by the
// body's health (unsigned, also while the body blasts), its chase, its rings
// and its way out of the view; the gun pair's and the table guns' bursts and
// pauses; both end paths with large_enemy_count; the frozen frames.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies4_pod_carrier_test {

namespace scene = object_scene;

constexpr u8 type = 0x44;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 ring_rank(u32 i) { return static_cast<u16>(2 * i + 6); }

// The frames 1 to n of bursts from frame 1 on: shots apart, a burst every
// period frames, extra frames more once long_after bursts have gone.
struct Bursts {
  u32 shots, apart, period, long_after, extra;
};
std::vector<u32> burst_frames(const Bursts& b, u32 n) {
  std::vector<u32> out;
  for (u32 burst = 0;; burst++)
    for (u32 p = 0; p < b.shots; p++) {
      const u32 f = 1 + b.period * burst + (burst >= b.long_after ? b.extra : 0) + b.apart * p;
      if (f > n) return out;
      out.push_back(f);
    }
}

class PodCarrier : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void start(u16 rest_bit = 0x80, u8 leftover = 0, u16 x = x0) {
    TestRom rom;
    const u16 f = static_cast<u16>(0xA000 | rest_bit);
    scene::put_type(rom, type, 0x1E584, 0x1E6A2, 0x1E5DE,
                    {{.flags = f, .attribute = 0x0030, .health = 0x2000, .bytes = {0, 0, 200, 10}},
                     {.bytes = {0, 0, 200, 20}},
                     {},
                     {.code = 0x5B4A},
                     {.code = 0x5B4A},
                     {.flags = f, .attribute = 0x0030, .health = 0x2000, .bytes = {0, 0, 200, 30}},
                     {}});
    for (u32 i = 0; i < 16; i++) rom.put16(0x1E9DA + 2 * i, ring_rank(i));
    for (u32 n = 0; n < 12; n++) {
      rom.put8(0x1EB6E + n, static_cast<u8>(n));
      rom.put8(0x1EB7A + n, static_cast<u8>(0x20 + n));
    }
    scene::start(rom, {.x = x, .y = y0});
    wr(bullet_rank, u16{3});
    wr(large_enemy_count, u16{0});
    scene::begin_over(type, leftover);
  }
  static u32 e(u32 k) { return scene::entry(k); }
  static u8 slot_byte(u32 offset) { return ram_read8(scene::slot() + offset); }
  static void set_health(u32 k, u16 h) { wr(body_health, e(k), h); }
  static void kill(u32 k) {
    wr(body_flags_high, e(k), static_cast<u8>(rd(body_flags_high, e(k)) | 0x10));
    wr(body_health, e(k), u16{0x8000});
  }
  // Frames while the object lasts (a free slot is not run), at most n.
  static void frames_until_ended(u32 n) {
    for (u32 f = 0; f < n && !scene::ended(); f++) scene::frame();
  }
  // The four blast objects of a destroyed part on the entry.
  static void expect_blasts_on(u32 parent) {
    std::vector<enemy_rom::Spawned> blasts;
    for (const enemy_rom::Spawned& s : enemy_rom::spawned())
      if (s.start_long >> 24 == 0x18) blasts.push_back(s);
    ASSERT_EQ(blasts.size(), 4u);
    const u32 starts[] = {0x18000305, 0x18000305, 0x18000905, 0x18000905};
    const u32 offsets[] = {0xFE000400, 0xFDFFFC00, 0xFA000800, 0xF9FFF800};
    for (u32 i = 0; i < 4; i++) {
      EXPECT_EQ(blasts[i].start_long, starts[i]) << i;
      EXPECT_EQ(blasts[i].parent, parent) << i;
      EXPECT_EQ(blasts[i].heading, 0) << i;
      EXPECT_EQ(blasts[i].offset, offsets[i]) << i;
    }
  }
  // The frames (1-based) of the next n in which a bullet of the kind left.
  static std::vector<u32> firing_frames(u32 n, u16 kind) {
    std::vector<u32> out;
    for (u32 f = 1; f <= n; f++) {
      enemy_rom::clear_bullets();
      scene::frame();
      for (const enemy_rom::Bullet& b : enemy_rom::bullets())
        if (b.kind == kind) {
          out.push_back(f);
          break;
        }
    }
    return out;
  }
};

TEST_F(PodCarrier, TheInitPlacesThePodBesideTheBody) {
  EXPECT_EQ(rd(large_enemy_count), 1);
  EXPECT_EQ(slot_byte(48), 1);
  EXPECT_EQ(rd(body_position, e(5)), u32{x0 - 0x880} << 16 | y0);
  EXPECT_EQ(rd(body_position, e(6)), u32{x0 - 0x480} << 16 | y0);
}

// The init clears the slot's words +22 to +34 and +40 to +50 and no other up
// to +60 (+62 is the object runner's).
TEST_F(PodCarrier, TheInitClearsItsSlotWordsAlone) {
  start(0x80, 0xA5);
  for (u32 o = 22; o <= 50; o += 2) {
    if (o == 36 || o == 38) {
      EXPECT_EQ(scene::slot_word(o), 0xA5A5) << o;
    } else {
      EXPECT_EQ(scene::slot_word(o), o == 48 ? 0x0100 : 0) << o;
    }
  }
  for (u32 o = 52; o < 62; o += 2) EXPECT_EQ(scene::slot_word(o), 0xA5A5) << o;
}

TEST_F(PodCarrier, HitsFlashTheBodyAndEntriesThreeAndFourAndTheWarningBelow0C00) {
  const auto colours = [] {
    return std::vector<u8>{rd(body_attributes_high, e(0)), rd(body_attributes_high, e(3)),
                           rd(body_attributes_high, e(4))};
  };
  wr(frame_count, u16{1});
  scene::frame();
  EXPECT_EQ(colours(), (std::vector<u8>{0x00, 0x21, 0x21}));
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(colours(), (std::vector<u8>{0x1F, 0x21 ^ 0x3E, 0x21 ^ 0x3E}));
  for (const u16 health : {u16{0x0C00}, u16{0x0BFF}}) {
    set_health(0, health);
    wr(frame_count, u16{0x10});
    scene::frame();
    const u8 shown = health < 0x0C00 ? 0x35 : 0x21;
    EXPECT_EQ(colours(), (std::vector<u8>{health < 0x0C00 ? u8{0x35} : u8{0x00}, shown, shown})) << health;
  }
  // A hit on the warning starts from the normal colours.
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(colours(), (std::vector<u8>{0x1F, 0x21 ^ 0x3E, 0x21 ^ 0x3E}));
}

TEST_F(PodCarrier, TheReleaseByTheBodysHealthReadUnsigned) {
  struct Case {
    u16 health;
    bool released;
  };
  for (const Case c : {Case{0x5FF, true}, Case{0x600, false}, Case{0x8000, false}, Case{0xFFFF, false}}) {
    start();
    set_health(0, c.health);
    scene::frame();
    EXPECT_EQ(slot_byte(23), c.released ? 1 : 0) << std::hex << c.health;
    EXPECT_EQ(ram_read16(e(5) + 16), c.released ? 0x340 : 0) << std::hex << c.health;
  }
  // While the body blasts, its health alone still releases the pod.
  start();
  kill(0);
  scene::frame();
  ASSERT_TRUE(scene::blasting(0));
  EXPECT_NE(enemy_rom::points(0), 0u);
  expect_blasts_on(scene::body());
  set_health(0, 0x5FF);
  scene::frame();
  EXPECT_EQ(slot_byte(23), 1);
}

TEST_F(PodCarrier, RingsOfSixteenWithTheirRanksStartingAtTwoAndFourInTurn) {
  set_health(0, 0x100);
  scene::frame();  // released; the ring timer counts down from 200
  std::vector<u8> starts;
  for (int ring = 0; ring < 3; ring++) {
    wr(body_byte_30, e(5), u8{0});
    enemy_rom::clear_bullets();
    scene::frame();
    std::vector<enemy_rom::Bullet> b;
    for (const enemy_rom::Bullet& x : enemy_rom::bullets())
      if (x.kind == 0 && x.position == rd(body_position, e(5))) b.push_back(x);
    ASSERT_EQ(b.size(), 16u) << ring;
    starts.push_back(b[0].direction);
    for (u32 i = 0; i < 16; i++) {
      EXPECT_EQ(b[i].direction, b[0].direction + 4 * i) << ring << " " << i;
    }
    // Each bullet's speed carries its own rank: half of it over the pattern's.
    std::vector<u8> speeds;
    for (u32 k = 0; k < common_bullets.count; k++) {
      const u32 s = common_bullets.at(k);
      if (rd(bullet_control, s) != 0 && rd(bullet_position, s) == rd(body_position, e(5)))
        speeds.push_back(rd(bullet_speed, s));
    }
    ASSERT_EQ(speeds.size(), 16u);
    for (u32 i = 0; i < 16; i++) EXPECT_EQ(speeds[i], speeds[0] + (ring_rank(i) - ring_rank(0)) / 2) << i;
    EXPECT_EQ(rd(bullet_rank), 3);
    EXPECT_EQ(rd(body_byte_30, e(5)), 30);
  }
  EXPECT_EQ(starts, (std::vector<u8>{4, 2, 4}));
}

TEST_F(PodCarrier, GunPairBurstsAndTheLongPauseAfterTheEighth) {
  wr(body_byte_30, e(0), u8{0});
  constexpr u32 n = 10 * 21 + 32;
  enemy_rom::clear_bullets();
  scene::frame();
  const std::vector<enemy_rom::Bullet> first = enemy_rom::bullets();
  ASSERT_EQ(first.size(), 2u);
  const u32 at = u32{x0} << 16 | y0;
  EXPECT_EQ(first[0].position, at - 0x00C004C0);
  EXPECT_EQ(first[1].position, at - 0x00BFFB40);
  EXPECT_EQ(rd(bullet_rank), 3);
  std::vector<u32> shots = firing_frames(n - 1, 6);
  for (u32& f : shots) f += 1;
  shots.insert(shots.begin(), 1);
  // Five pairs a frame apart from the next, then a pause of 10 + 1 frames; 32
  // more after the eighth burst.
  EXPECT_EQ(shots, burst_frames({.shots = 5, .apart = 2, .period = 21, .long_after = 8, .extra = 32}, n));
}

// Each gun of the pair aims from its own muzzle, 19 pixels above or below the
// body's line: a ship 17 units off the muzzle's line and 4 pixels along it
// lies at direction 1 of the muzzle's octant, one unit less would round to 0.
TEST_F(PodCarrier, EachGunOfThePairAimsFromItsOwnMuzzle) {
  const u16 mx = x0 - 0xC0;
  for (const i16 side : {i16{-1}, i16{1}}) {
    start();
    const u16 my = static_cast<u16>(y0 + side * 0x4C0);
    const u16 sx = mx + 0x100, sy = static_cast<u16>(my + side * 0x11);
    enemy_rom::place_ship(p1_ship, sx, sy);
    wr(body_byte_30, e(0), u8{0});
    scene::frame();
    u8 want = 0;
    on_fiber::run([&] { want = static_cast<u8>(direction_between_points<version_us>(mx, my, sx, sy).y1); });
    EXPECT_EQ(side < 0 ? rd(body_byte_30, e(2)) : rd(body_byte_31, e(2)), want) << side;
  }
}

TEST_F(PodCarrier, BothGunsOfThePairFireKind6) {
  wr(body_byte_30, e(0), u8{0});
  enemy_rom::clear_bullets();
  scene::frame();
  const std::vector<enemy_rom::Bullet> pair = enemy_rom::bullets();
  ASSERT_EQ(pair.size(), 2u);
  for (const enemy_rom::Bullet& b : pair) EXPECT_EQ(b.kind, 6);
}

// The body's and the pod's kills, each with its points and the blast sound.
TEST_F(PodCarrier, TheBodyPays4500AndThePod4000) {
  for (const auto& [k, points] : {std::pair<u32, u32>{0, 0x4510}, {5, 0x4010}}) {
    start();
    kill(k);
    sound_requests::clear();
    scene::frame();
    EXPECT_EQ(enemy_rom::points(0), points) << k;
    EXPECT_EQ(sound_requests::code(2), 0xA865) << k;
  }
}

TEST_F(PodCarrier, TableGunBurstsAndTheLongPauseAfterTheFifthThenNoneOnceReleased) {
  wr(body_byte_30, e(1), u8{0});
  constexpr u32 n = 6 * 54 + 64;
  std::vector<u32> shots;
  for (u32 f = 1; f <= n; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    std::vector<enemy_rom::Bullet> b;
    for (const enemy_rom::Bullet& x : enemy_rom::bullets())
      if (x.kind == 0) b.push_back(x);
    if (b.empty()) continue;
    ASSERT_EQ(b.size(), 2u) << f;
    EXPECT_EQ(b[0].position, rd(body_position, e(3)));
    EXPECT_EQ(b[1].position, rd(body_position, e(4)));
    EXPECT_EQ(b[1].direction, b[0].direction + 0x20);
    shots.push_back(f);
  }
  // Eleven pairs three frames apart, a pause of 20 + 1 (+ 64 after the fifth).
  EXPECT_EQ(shots, burst_frames({.shots = 11, .apart = 3, .period = 54, .long_after = 5, .extra = 64}, n));
  // With the pod gone the fifth burst's pause is 0.
  start();
  wr(body_byte_30, e(1), u8{0});
  ram_write8(scene::slot() + 50, 4);
  wr(body_word_28, e(5), u16{0xFFFF});
  scene::frames(34);
  EXPECT_EQ(rd(body_byte_30, e(1)), 0);
  // Released, the table guns stop for good.
  set_health(0, 0x100);
  for (u32 f = 0; f < 80; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    for (const enemy_rom::Bullet& b : enemy_rom::bullets()) EXPECT_NE(b.position, rd(body_position, e(3))) << f;
  }
}

TEST_F(PodCarrier, TheChaseEndsAt0x770AndAPodLeavingTheViewIsGone) {
  set_health(0, 0x100);
  scene::frame();
  wr(body_word_26, e(6), u16{0x770});
  const u32 before = rd(body_position, e(5));
  scene::frame();
  Velocity v{};
  on_fiber::run([&] {
    u32 d = 32;
    v = velocity_from_direction(8, d);
  });
  EXPECT_EQ(rd(body_word_26, e(6)), 0x770);
  EXPECT_EQ(rd(body_position, e(5)), ((before >> 16) + v.x) << 16 | static_cast<u16>(before + v.y));
  // Out of the view: gone, invisible, no longer drawn nor scored.
  wr(body_x, e(5), u16{0x7000});
  scene::frame();
  EXPECT_EQ(rd(body_flags, e(5)), 0x8094);
  EXPECT_EQ(rd(body_attributes, e(5)), 0);
  EXPECT_EQ(rd(body_word_28, e(5)), 0xFFFF);
  EXPECT_FALSE(scene::ended());
}

// A ship near and diagonally below: the chase takes the direction 8 whole.
TEST_F(PodCarrier, TheChaseStepsAlongTheWholeDirectionToANearShip) {
  set_health(0, 0x100);
  scene::frame();
  const u16 mx = scene::slot_word(44), my = scene::slot_word(46);
  const u16 px = rd(body_x, e(5)), py = rd(body_y, e(5));
  for (const u32 ship : {p1_ship, p2_ship})
    enemy_rom::place_ship(ship, static_cast<u16>(px + 0x400), static_cast<u16>(py + 0x400));
  scene::frame();
  Velocity v{};
  on_fiber::run([&] {
    u32 d = 8;
    v = velocity_from_direction(8, d);
  });
  EXPECT_EQ(scene::slot_word(44), static_cast<u16>(mx + v.x));
  EXPECT_EQ(scene::slot_word(46), static_cast<u16>(my + v.y));
}

// The chase aims at the ship at speed 8 while it lies within 0x600 above or
// below the pod (0x5FF below), else at x 0x3C00 on the ship's line at speed 16
// (the pod released at that x: straight up or down).
TEST_F(PodCarrier, TheChaseAimsAtANearShipAndAtTheMiddleOfAFarOnesLine) {
  struct Case {
    i16 d;  // the pod's y less the ship's
    bool far;
  };
  for (const Case c : {Case{0x5FF, false}, Case{0x600, true}, Case{-0x600, false}, Case{-0x601, true}}) {
    start(0x80, 0, 0x3C00 + 0x880);
    set_health(0, 0x100);
    scene::frame();
    const u16 mx = scene::slot_word(44), my = scene::slot_word(46);
    const u16 px = rd(body_x, e(5)), py = rd(body_y, e(5));
    ASSERT_EQ(px, 0x3C00);
    const u16 sx = static_cast<u16>(px + 0x400), sy = static_cast<u16>(py - c.d);
    for (const u32 ship : {p1_ship, p2_ship}) enemy_rom::place_ship(ship, sx, sy);
    scene::frame();
    Velocity v{};
    on_fiber::run([&] {
      u32 d = direction_between_points<version_us>(px, py, c.far ? u16{0x3C00} : sx, sy).y1 & 0xFFFF;
      v = velocity_from_direction(c.far ? 16 : 8, d);
    });
    EXPECT_EQ(scene::slot_word(44), static_cast<u16>(mx + v.x)) << c.d;
    EXPECT_EQ(scene::slot_word(46), static_cast<u16>(my + v.y)) << c.d;
  }
}

TEST_F(PodCarrier, BothEndPathsLowerTheCount) {
  // Both shot down: once both blasts have run out.
  kill(0);
  kill(5);
  scene::frame();
  expect_blasts_on(scene::body());  // the body's alone
  frames_until_ended(8);
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
  // The body out of the view.
  start();
  wr(body_x, scene::body(), u16{0x7400});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
  // Without flags bit 7 in the records the blast's end ends the object itself,
  // and large_enemy_count stays raised.
  start(0);
  kill(0);
  frames_until_ended(8);
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(large_enemy_count), 1);
}

TEST_F(PodCarrier, FrozenFramesMoveAReleasedPodOnlyWithTheBodyAndTheGround) {
  set_health(0, 0x100);
  scene::frame();
  const u16 mx = ram_read16(scene::slot() + 44), my = ram_read16(scene::slot() + 46);
  const u16 counter = rd(body_word_26, e(6));
  wr(objects_frozen, u16{1});
  wr(scroll_base_step, u16{0x40});
  const u32 before = rd(body_position, e(5));
  scene::frame();
  EXPECT_EQ(ram_read16(scene::slot() + 44), mx);
  EXPECT_EQ(ram_read16(scene::slot() + 46), my);
  EXPECT_EQ(rd(body_word_26, e(6)), counter);
  EXPECT_EQ(rd(body_position, e(5)), before - 0x40);
}

}  // namespace enemies4_pod_carrier_test
