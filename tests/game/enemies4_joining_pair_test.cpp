// The large enemy 0x1EE20 through the object runner: part B's place against
// part A through the approach and the join, the level window, the shared
// health, entry 2's loss moved to entry 0, part A destroyed before the join,
// the phase table's dispatch; and its firing and drawing: the side guns, the
// close-range shot's rank and the joining flash.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies4_joining_pair_test {

namespace scene = object_scene;

constexpr u8 type = 0x45;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 flash_code(u16 step) { return static_cast<u16>(0x0100 + step); }

class JoiningPair : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void start(u32 phase0 = 0x1F0D6, u16 ship_y = 0x3800, u8 leftover = 0) {
    TestRom rom;
    scene::put_type(rom, type, 0x1ED50, 0x1EE20, 0x1ED94,
                    {{.flags = 0xA080, .attribute = 0x0330, .health = 0x2000, .bytes = {0, 0, 200, 30}},
                     {.attribute = 0x0330},
                     {.flags = 0xA000, .attribute = 0x0330, .health = 0x7FFF},
                     {.flags = 0xA080, .attribute = 0x0330, .health = 0x2000},
                     {.attribute = 0x0330, .bytes = {200, 5, 200, 5}}});
    const u32 phases[] = {phase0, 0x1F108, 0x1F12E, 0x1F13E};
    for (u32 i = 0; i < 4; i++) rom.put32(0x1F0C6 + 4 * i, phases[i]);
    for (const u32 table : {0x1F208u, 0x1F22Eu}) {
      rom.put16(table, 8);
      for (u32 i = 0; i < 6; i++) {
        rom.put16(table + 2 + 6 * i, static_cast<u16>(table == 0x1F208u ? i : 2 * i));
        rom.put32(table + 4 + 6 * i, 0x00100000 * i);
      }
    }
    for (u16 s = 1; s <= 5; s++) rom.put16(0x1F4A4 + 2 * s, flash_code(s));
    scene::start(rom, {.x = x0, .y = y0}, x0, ship_y);
    wr(bullet_rank, u16{3});
    wr(large_enemy_count, u16{0});
    scene::begin_over(type, leftover);
  }
  static u32 e(u32 k) { return scene::entry(k); }
  static u16 x(u32 k) { return rd(body_x, e(k)); }
  static u16 slot_word(u32 offset) { return ram_read16(scene::slot() + offset); }
  static void set_slot_word(u32 offset, u16 value) { ram_write16(scene::slot() + offset, value); }
  static void hit(u32 k, u16 damage) {
    wr(body_flags_high, e(k), static_cast<u8>(rd(body_flags_high, e(k)) | 0x10));
    wr(body_health, e(k), static_cast<u16>(rd(body_health, e(k)) - damage));
  }
  // Joined, part B at its place.
  static void join() {
    set_slot_word(22, 2);
    set_slot_word(56, 0);
  }
  static std::vector<enemy_rom::Bullet> bullets_of(u16 kind) {
    std::vector<enemy_rom::Bullet> out;
    for (const enemy_rom::Bullet& b : enemy_rom::bullets())
      if (b.kind == kind) out.push_back(b);
    return out;
  }
  static std::vector<u16> flash_steps_drawn() {
    std::vector<u16> out;
    for (const draw_fixture::Sprite& s : draw_fixture::list_b())
      if (s.code >= flash_code(1) && s.code <= flash_code(5)) out.push_back(s.code - flash_code(0));
    return out;
  }
  static u32 blasts() {
    u32 n = 0;
    for (const enemy_rom::Spawned& s : enemy_rom::spawned()) n += s.start_long >> 24 == 0x18;
    return n;
  }
};

// The set-up clears the slot words +22 to +28, +32 and +34, +40 to +54 and
// sets +42 and +56; a former object's bytes stay in the words between and
// past them (+62 and +63 are the runner's).
TEST_F(JoiningPair, TheSetUpClearsItsThreeRunsOfSlotWordsAndNoOthers) {
  start(0x1F0D6, 0x3800, 0xA5);
  std::vector<u16> words;
  for (u32 o = 22; o < 62; o += 2) words.push_back(slot_word(o));
  const u16 old = 0xA5A5;
  EXPECT_EQ(words, (std::vector<u16>{0, 0, 0, 0, old, 0, 0, old, old, 0, 0x70, 0, 0, 0, 0, 0, 0, 0x5000, old, old}));
}

TEST_F(JoiningPair, PartBsPlaceThroughTheApproachAndTheJoin) {
  EXPECT_EQ(rd(large_enemy_count), 1);
  EXPECT_EQ(slot_word(42), 0x70);
  EXPECT_EQ(slot_word(56), 0x5000);
  // Part B's x against part A's anchor (entry 0's x as the frame starts).
  auto relative = [] {
    const u16 anchor = x(0);
    scene::frame();
    return static_cast<i16>(x(3) - anchor);
  };
  // The pool entry past the body's five is not placed with them.
  wr(body_position, e(5), 0x12345678u);
  EXPECT_EQ(relative(), -0x5D40);
  EXPECT_EQ(rd(body_position, e(5)), 0x12345678u);
  EXPECT_EQ(x(4), x(3) + 0xC0);
  EXPECT_EQ(x(1), static_cast<u16>(x(0) - 0x600));
  EXPECT_EQ(x(2), static_cast<u16>(x(0) + 0x600));
  set_slot_word(42, 0);
  wr(body_y, p1_ship, y0);
  scene::frame();
  ASSERT_EQ(slot_word(22), 1);
  for (int f = 1; f < 80; f++) {
    relative();
    if (f == 30) {
      EXPECT_EQ(slot_word(32), 30 * 0x40);  // part B's extra x, 0x40 a frame up to 0xF00
    }
  }
  EXPECT_EQ(slot_word(22), 1);
  relative();
  EXPECT_EQ(slot_word(22), 2);  // 80 frames of approach
  EXPECT_EQ(slot_word(32), 0xF00);
  EXPECT_EQ(relative(), -0xD40 + 0xF00);
  for (int f = 0; f < 14; f++) relative();
  EXPECT_EQ(slot_word(32), 0);
  EXPECT_EQ(relative(), -0xD40);
}

TEST_F(JoiningPair, TheLevelWindowAtItsEdges) {
  struct Case {
    i16 ship_below;  // the ship's y less entry 0's
    bool level;
  };
  for (const Case c : {Case{0x200, true}, Case{0x201, false}, Case{-0x1FF, true}, Case{-0x200, false}}) {
    start();
    set_slot_word(42, 0);
    wr(body_y, p1_ship, static_cast<u16>(y0 + c.ship_below));
    scene::frame();
    EXPECT_EQ(slot_word(22), c.level ? 1 : 0) << c.ship_below;
  }
  // The delay runs first: 0x70 frames.
  start(0x1F0D6, y0);
  scene::frames(0x70);
  EXPECT_EQ(slot_word(22), 0);
  scene::frame();
  EXPECT_EQ(slot_word(22), 1);
}

TEST_F(JoiningPair, TheSharedHealthOfTheJoinedParts) {
  struct Case {
    u16 a, b, shared;
  };
  for (const Case c : {Case{0x1000, 0x2001, 0x1800}, Case{0x7FFF, 0x7FFF, 0x7FFF}, Case{0x8000, 0x1000, 0xFFFF},
                       Case{0x1000, 0xFFF0, 0xFFFF}}) {
    start();
    join();
    wr(body_health, e(0), c.a);
    wr(body_health, e(3), c.b);
    scene::frame();
    EXPECT_EQ(rd(body_health, e(0)), c.shared) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(rd(body_health, e(3)), c.shared) << std::hex << c.a << " " << c.b;
  }
  // Apart, one hit on part B is awarded once; joined, twice, and both flash.
  hit(3, 0);
  start();
  hit(3, 0);
  scene::frame();
  const u32 once = enemy_rom::points(0);
  EXPECT_NE(once, 0u);
  start();
  join();
  hit(3, 0);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), once * 2);
  EXPECT_EQ(rd(body_attributes_high, e(0)), 3 ^ 0x1C);
  EXPECT_EQ(rd(body_attributes_high, e(3)), 3 ^ 0x1C);
  // A negative health destroys both on a hit frame, each with its blasts.
  start();
  join();
  wr(body_health, e(3), u16{0x8000});
  hit(2, 0);
  scene::frame();
  EXPECT_EQ(rd(body_byte_28, e(0)), 0xFF);
  EXPECT_EQ(rd(body_byte_28, e(3)), 0xFF);
  EXPECT_EQ(blasts(), 8u);
}

TEST_F(JoiningPair, EntryTwosLossMovesToEntryZero) {
  hit(2, 0x100);
  scene::frame();
  EXPECT_EQ(rd(body_health, e(0)), 0x2000 - 0x100);
  EXPECT_EQ(rd(body_health, e(2)), 0x7FFF);
  EXPECT_EQ(rd(body_attributes_high, e(0)), 3 ^ 0x1C);
  EXPECT_EQ(rd(body_attributes_high, e(1)), 3 ^ 0x1C);
  EXPECT_EQ(rd(body_flags_high, e(2)) & 0x18, 0);
  scene::frame();  // no hit: both back to colour 3
  EXPECT_EQ(rd(body_attributes_high, e(0)), 3);
  EXPECT_EQ(rd(body_attributes_high, e(1)), 3);
}

TEST_F(JoiningPair, PartADestroyedBeforeTheJoinSendsPartBOff) {
  for (const u16 phase : {0, 1}) {
    start();
    set_slot_word(22, phase);
    set_slot_word(56, 0x1000);  // part B in view
    hit(2, 0x2001);
    scene::frame();
    EXPECT_EQ(slot_word(22), 3) << phase;
    EXPECT_EQ(x(3), x0 - 0xD40 - 0x1000 + 0x100) << phase;
    EXPECT_EQ(rd(body_flags, e(2)), 0x8084) << phase;
    EXPECT_EQ(blasts(), 4u) << phase;
    EXPECT_TRUE(scene::sounded(0xA865)) << phase;
    const u16 b = x(3);
    scene::frame();
    EXPECT_EQ(x(3), b + 0x100) << phase;
    for (int f = 0; f < 400 && !scene::ended(); f++) scene::frame();
    EXPECT_TRUE(scene::ended()) << phase;
    EXPECT_EQ(rd(large_enemy_count), 0) << phase;
  }
}

TEST_F(JoiningPair, TheSetUpPlacesNothingPastItsFiveEntries) {
  EXPECT_EQ(rd(body_position, e(5)), 0u);
  EXPECT_EQ(rd(body_flags, e(5)), 0);
}

TEST_F(JoiningPair, ACoreShotDownPays900AndSoundsItsBlast) {
  hit(2, 0x2001);
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x910u);  // the hit and the kill
  EXPECT_EQ(sound_requests::code(2), 0xA865);
}

TEST_F(JoiningPair, APhaseValueThatNamesNoRoutineDoesNothingMore) {
  start(0x00012345);
  scene::frame();
  EXPECT_EQ(slot_word(42), 0x70);
  EXPECT_TRUE(draw_fixture::list_b().empty());
  start();
  scene::frame();
  EXPECT_EQ(slot_word(42), 0x6F);
  EXPECT_FALSE(draw_fixture::list_b().empty());
}

TEST_F(JoiningPair, TheSideGunsOnlyInPhasesTwoAndThree) {
  for (const u16 phase : {0, 1, 2, 3}) {
    start();
    set_slot_word(22, phase);
    set_slot_word(56, 0);  // part B in view
    wr(body_byte_28, e(4), u8{0});
    wr(body_byte_30, e(4), u8{0});
    scene::frame();
    const std::vector<enemy_rom::Bullet> side = bullets_of(0x15);
    if (phase < 2) {
      EXPECT_TRUE(side.empty()) << phase;
      continue;
    }
    ASSERT_EQ(side.size(), 2u) << phase;
    const u32 b = rd(body_position, e(3));
    EXPECT_EQ(side[0].position, b + 0xEEFFFE00) << phase;
    EXPECT_EQ(side[1].position, b + 0xEF000200) << phase;
    for (const enemy_rom::Bullet& s : side) EXPECT_EQ(s.direction, 0x20) << phase;
    EXPECT_EQ(rd(body_byte_30, e(4)), 5);
  }
}

TEST_F(JoiningPair, MainGunVolleysEveryFiveFramesAndThePauseAfterSix) {
  wr(body_byte_30, e(0), u8{0});
  std::vector<u32> volleys;
  for (u32 f = 1; f <= 70; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    const std::vector<enemy_rom::Bullet> b = bullets_of(8);
    if (b.empty()) continue;
    ASSERT_EQ(b.size(), 6u) << f;
    for (u32 i = 0; i < 6; i++) {
      EXPECT_EQ(b[i].direction, 0x20 + i) << f;
      EXPECT_EQ(b[i].position, (rd(body_position, e(0)) + 0x00100000 * i)) << f;
    }
    volleys.push_back(f);
  }
  // Six volleys five frames apart, then 30 + 1 frames.
  EXPECT_EQ(volleys, (std::vector<u32>{1, 6, 11, 16, 21, 26, 57, 62, 67}));
  // Joined: aimed at the ship from the second table, the rank raised by 8.
  start();
  join();
  wr(body_byte_30, e(0), u8{0});
  wr(body_x, p1_ship, u16{x0 + 0x1800});  // beyond the close shot's reach
  wr(body_y, p1_ship, y0);
  scene::frame();
  const std::vector<enemy_rom::Bullet> aimed = bullets_of(8);
  ASSERT_EQ(aimed.size(), 6u);
  u8 toward = 0;
  on_fiber::run([&] { toward = static_cast<u8>(direction_between_points<version_us>(x0, y0, x0 + 0x1800, y0).y1); });
  for (u32 i = 0; i < 6; i++) EXPECT_EQ(aimed[i].direction, static_cast<u8>(toward + 2 * i)) << i;
  std::vector<u8> speeds;
  for (u32 k = 0; k < common_bullets.count; k++)
    if (rd(bullet_control, common_bullets.at(k)) != 0) speeds.push_back(rd(bullet_speed, common_bullets.at(k)));
  start();
  wr(body_byte_30, e(0), u8{0});
  scene::frame();
  ASSERT_FALSE(speeds.empty());
  EXPECT_EQ(speeds[0], rd(bullet_speed, common_bullets.at(0)) + (11 / 2 - 3 / 2));
  EXPECT_EQ(rd(bullet_rank), 3);
}

TEST_F(JoiningPair, TheCloseShotAloneAtRank0x40) {
  start(0x1F0D6, y0 + 0x800);
  wr(body_byte_30, e(0), u8{0});  // a main-gun volley in the same frame
  scene::frame();
  std::vector<u8> speeds;
  for (u32 k = 0; k < common_bullets.count; k++) {
    const u32 s = common_bullets.at(k);
    if (rd(bullet_control, s) != 0) speeds.push_back(rd(bullet_speed, s));
  }
  ASSERT_EQ(speeds.size(), 7u);
  for (u32 i = 1; i < 6; i++) EXPECT_EQ(speeds[i], speeds[0]) << i;
  EXPECT_EQ(speeds[6], speeds[0] + 0x40 / 2 - 3 / 2);
  EXPECT_EQ(rd(bullet_rank), 3);
  // Every frame while the ship stays near.
  enemy_rom::clear_bullets();
  scene::frame();
  EXPECT_EQ(bullets_of(8).size(), 1u);
  // Far away: none.
  start();
  scene::frame();
  EXPECT_TRUE(bullets_of(8).empty());
}

// The close shot's reach: a ship straight below, 0x13FF away, draws it; 0x1400 away does not.
TEST_F(JoiningPair, TheCloseShotReachesShipsNearerThan0x1400) {
  for (const u16 d : {u16{0x13FF}, u16{0x1400}}) {
    start(0x1F0D6, static_cast<u16>(y0 + d));
    scene::frame();
    EXPECT_EQ(bullets_of(8).size(), d < 0x1400 ? 1u : 0u) << d;
  }
}

TEST_F(JoiningPair, TheJoiningFlashFromAnOddAndFromAnEvenFrame) {
  struct Case {
    u16 frame;
    std::vector<u16> steps;
  };
  for (const Case& c : {Case{1, {1, 2, 2, 3, 3, 4, 4, 5, 5}}, Case{2, {2, 2, 3, 3, 4, 4, 5, 5}}}) {
    start();
    set_slot_word(22, 1);
    set_slot_word(56, 0x100);
    wr(frame_count, c.frame);
    std::vector<u16> shown;
    for (int f = 0; f < 12; f++) {
      scene::frame();
      for (const u16 s : flash_steps_drawn()) shown.push_back(s);
    }
    EXPECT_EQ(shown, c.steps) << c.frame;
  }
}

}  // namespace enemies4_joining_pair_test
