// The enemy bullet pass: removal at the window's edges, by the bomb and the
// hit mark and while the boss is beaten; movement by the straight and started
// bits; the first pass's picture; and every kind reaching its own routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/on_fiber.h"

namespace objects_bullet_pass_test {

// The task slot handed to the spawner as its last argument. These cases read nothing back from it.
constexpr u32 slot = task_slot_address(12);
constexpr u32 parent = body_pool_a + 3 * body_entry_size;
// The fifth slot, at 64 bytes a slot. Working away from slot 0 means the pass has to step over
// free slots to reach it.
constexpr u32 bullet = enemy_bullets.address + 4 * 64;
constexpr u16 idle_kind = 27;  // runs nothing

class BulletPass : public testing::Test {
 protected:
  // The tables go into the ROM before draw_fixture::start receives it, so every test in this
  // fixture begins with readable patterns and code tables.
  void SetUp() override {
    TestRom rom;
    bullet_rom::put_tables(rom);
    draw_fixture::start(rom);
    bullet_rom::clear_play();
  }
  // A bullet as it stands in a slot, with a picture of its own.
  static void place(u32 b, u16 control, u16 x, u16 y) {
    // These eight words fill only the first 16 bytes of the slot, so speed, direction and velocity
    // are written separately below. The velocity (0x11, -0x20) deliberately differs from what
    // speed 0x10 in direction 16 gives (0, 0x80), which lets a test tell which of the two moved
    // the bullet.
    draw_fixture::put_words(b, {control, 0x2233, 0x0456, x, y, 0x0101, 0, 0});
    wr(bullet_speed, b, u8{0x10});
    wr(bullet_direction, b, u8{16});
    wr(bullet_velocity_x, b, u16{0x0011});
    wr(bullet_velocity_y, b, u16{0xFFE0});
  }
  // new_frame comes first so that emitted() holds only this pass's sprites. Tests that run several
  // passes rely on that when they count sprites or read entry 0.
  static void pass() {
    draw_fixture::new_frame();
    on_fiber::run([] { run_enemy_bullets<version_us>(); });
  }
};

struct RemovalCase {
  const char* name;
  u16 bomb;
  u16 x, y;
  u16 extra;  // bits OR'd into the control word
  bool stays;
};

TEST_F(BulletPass, RemovalByBombWindowAndHitMark) {
  // Positions carry 6 fraction bits, so 0x5000 is pixel 320 and 0x3C00 is pixel 240, each the
  // first value outside the window. 0xFFC0 is one pixel left of the screen. For the bomb word,
  // 0x8000 and 0x0100 both remove the bullet, while 0x8001 shows that bit 0 keeps it even with bit
  // 15 set.
  const RemovalCase cases[] = {
      {"plain", 0, 0x2000, 0x2000, 0, true},
      {"bomb_8000", 0x8000, 0x2000, 0x2000, 0, false},
      {"bomb_8001", 0x8001, 0x2000, 0x2000, 0, true},
      {"bomb_0100", 0x0100, 0x2000, 0x2000, 0, false},
      {"x_4fff", 0, 0x4FFF, 0x2000, 0, true},
      {"x_5000", 0, 0x5000, 0x2000, 0, false},
      {"x_ffc0", 0, 0xFFC0, 0x2000, 0, false},
      {"y_3bff", 0, 0x2000, 0x3BFF, 0, true},
      {"y_3c00", 0, 0x2000, 0x3C00, 0, false},
      {"hit", 0, 0x2000, 0x2000, bullet_hit, false},
  };
  for (const RemovalCase& c : cases) {
    wr(bomb_flags, c.bomb);
    // The started bits are set so that no first-pass work is mixed into the result, and the idle
    // kind leaves the control word alone. A bullet that stays must therefore show exactly this
    // value afterwards.
    const u16 control = static_cast<u16>(bullet_in_use | bullet_started | idle_kind | c.extra);
    place(bullet, control, c.x, c.y);
    wr(bullet_velocity_x, bullet, u16{0});
    wr(bullet_velocity_y, bullet, u16{0});
    // A started bullet without the straight bit moves by speed and direction. At speed 0x10 in
    // direction 16, y 0x3BFF would gain 0x80 and end beyond 0x3C00, so the edge cases need it at
    // rest.
    wr(bullet_speed, bullet, u8{0});
    pass();
    EXPECT_EQ(rd(bullet_control, bullet), c.stays ? control : 0) << c.name;
    // A removed bullet is already missing from the picture in the pass that removes it.
    EXPECT_EQ(draw_fixture::emitted().size(), c.stays ? 1u : 0u) << c.name;
    // Only word +0 is cleared.
    EXPECT_EQ(rd(bullet_sprite_code, bullet), 0x0456) << c.name;
  }
}

TEST_F(BulletPass, ABeatenBossClearsEverySlotAndDrawsNothing) {
  for (u32 i = 0; i < enemy_bullets.count; i++)
    place(enemy_bullets.at(i), static_cast<u16>(bullet_in_use | bullet_started | idle_kind), 0x2000, 0x2000);
  // The clearing has to write every slot, not just those marked in use. A version that skipped
  // free slots would leave 0x0042 here and fail at index 7.
  wr(bullet_control, enemy_bullets.at(7), u16{0x0042});  // free, but not zero
  wr(boss_flags, u8{0x02});
  pass();
  for (u32 i = 0; i < enemy_bullets.count; i++) EXPECT_EQ(rd(bullet_control, enemy_bullets.at(i)), 0) << i;
  EXPECT_TRUE(draw_fixture::emitted().empty());
}

struct MoveCase {
  const char* name;
  u16 bits;  // straight and started
  bool frozen;
  u8 speed;
  u16 x, y;    // after the pass (from 0x2000, 0x2000, scroll 0x40)
  u16 vx, vy;  // the velocity words after it
};

TEST_F(BulletPass, MovementByTheStraightAndStartedBits) {
  constexpr u16 s = bullet_straight, b = bullet_started;
  // The scroll step 0x40 is taken from y in every row, even for a frozen or first-pass bullet:
  // 0x2000 becomes 0x1FC0. A started straight bullet adds its velocity words as well, giving y
  // 0x2000 - 0x20 - 0x40 = 0x1FA0, and ignores both the freeze and the speed byte. A started
  // heading bullet adds 0x80 from speed and direction, giving 0x2040, unless it is frozen or its
  // speed is 0, and leaves the velocity words untouched.
  const MoveCase cases[] = {
      // The first pass of a straight bullet only takes its velocity: 0x10 in direction 16.
      {"straight_first", s, false, 0x10, 0x2000, 0x1FC0, 0, 0x80},
      {"straight_later", s | b, false, 0x10, 0x2011, 0x1FA0, 0x11, 0xFFE0},
      {"straight_frozen", s | b, true, 0x10, 0x2011, 0x1FA0, 0x11, 0xFFE0},
      {"straight_speed_0", s | b, false, 0, 0x2011, 0x1FA0, 0x11, 0xFFE0},
      {"heading_later", b, false, 0x10, 0x2000, 0x2040, 0x11, 0xFFE0},
      {"heading_frozen", b, true, 0x10, 0x2000, 0x1FC0, 0x11, 0xFFE0},
      {"heading_speed_0", b, false, 0, 0x2000, 0x1FC0, 0x11, 0xFFE0},
      {"heading_first", 0, false, 0x10, 0x2000, 0x1FC0, 0x11, 0xFFE0},
  };
  for (const MoveCase& c : cases) {
    place(bullet, static_cast<u16>(bullet_in_use | idle_kind | c.bits), 0x2000, 0x2000);
    wr(bullet_speed, bullet, c.speed);
    // Written for every row, so that a frozen row does not carry over into the next one.
    wr(objects_frozen, u16{c.frozen ? u16{1} : u16{0}});
    wr(scroll_base_step, u16{0x40});
    pass();
    EXPECT_EQ(rd(bullet_x, bullet), c.x) << c.name;
    EXPECT_EQ(rd(bullet_y, bullet), c.y) << c.name;
    EXPECT_EQ(rd(bullet_velocity_x, bullet), c.vx) << c.name;
    EXPECT_EQ(rd(bullet_velocity_y, bullet), c.vy) << c.name;
    // Drawn where it now is.
    ASSERT_EQ(draw_fixture::emitted().size(), 1u) << c.name;
    // Six fraction bits are dropped: y 0x1FA0 is drawn at 126. Using the old y, 0x2000, would give
    // 128, so this also proves that moving comes before drawing.
    EXPECT_EQ(draw_fixture::emitted()[0].y, c.y >> 6) << c.name;
  }
}

TEST_F(BulletPass, TheFirstPassDrawsThePatternsOwnPicture) {
  on_fiber::run([] { spawn_enemy_bullet<version_us>(0, 4, 0x20002000, 0, 0, slot); });
  const u32 b = enemy_bullets.address;
  pass();
  ASSERT_EQ(draw_fixture::emitted().size(), 1u);
  EXPECT_EQ(draw_fixture::emitted()[0].attribute, bullet_rom::attribute(0));
  EXPECT_EQ(draw_fixture::emitted()[0].code, bullet_rom::code(0));
  // The sprite went out with the pattern's code, yet the slot now holds the plain code. The kind's
  // routine therefore changes the code after the drawing, and each new code is seen one pass
  // later.
  EXPECT_EQ(rd(bullet_sprite_code, b), bullet_rom::plain_code(0));
  pass();
  EXPECT_EQ(draw_fixture::emitted()[0].code, bullet_rom::plain_code(0));
}

// The codes after each of three passes of a bullet spawned in direction 4,
// and the control word's bits 8 and 9 after them.
struct KindCase {
  u16 kind;
  u16 codes[3];
  u16 bits;
};

std::vector<KindCase> kind_cases() {
  using namespace bullet_rom;
  // The u16 casts in the rows below are needed because adding to a u16 gives an int, which a
  // braced list will not narrow back.
  const auto p = [](u16 k) { return plain_code(k); };
  const auto a = [](u32 table) { return animated_code(table, 4); };
  constexpr u16 st = bullet_started;
  std::vector<KindCase> cases = {
      {0, {p(0), u16(p(0) + 1), u16(p(0) + 2)}, st},
      {1, {p(1), u16(p(1) + 1), u16(p(1) + 2)}, st},
      {2, {p(2), u16(p(2) + 1), u16(p(2) + 2)}, st},
      {9, {a(0xC658), u16(a(0xC658) + 9), u16(a(0xC658) + 18)}, st},
      {10, {p(10), p(10), kind10_code(0)}, st},  // frame_count 0
      {11, {p(11), u16(p(11) + 1), u16(p(11) + 2)}, st},
      {12, {p(12), 0x4C7, 0x4C9}, st},
      {13, {p(13), 0x4CB, 0x4CD}, st},
      {14, {p(14), u16(p(14) + 1), u16(p(14) + 2)}, st},
      {15, {p(15), u16(p(15) + 1), u16(p(15) + 2)}, st},
      {16, {a(0xC60A), u16(a(0xC60A) + 9), u16(a(0xC60A) + 18)}, st},
      {17, {code(17), u16(code(17) + 1), u16(code(17) + 1)}, 0},
      {18, {p(18), kind18_code(1), kind18_code(1)}, st},
      {19, {p(19), u16(p(19) + 1), u16(p(19) + 2)}, st},
      {20, {a(0xC658), u16(a(0xC658) + 9), u16(a(0xC658) + 18)}, st},
      {21, {code(21), code(21), u16(code(21) + 3)}, 0},
      {22, {p(22), u16(p(22) + 1), u16(p(22) + 2)}, st},
      {23, {p(23), p(23), u16(p(23) + 1)}, st},
      {24, {p(24), p(24), u16(p(24) + 1)}, st},
      {25, {code(25), code(25), u16(code(25) + 3)}, 0},
      {26, {p(26), u16(p(26) - 1), u16(p(26) - 2)}, st},
  };
  const u32 tables[] = {0xC60A, 0xC624, 0xC63E, 0xC658, 0xC672, 0xC68C};
  // Kinds 3 to 8 take the tables in order, so kind 5 uses index 2, 0xC63E. Each pass moves on 9
  // codes. Kinds 9 and 20 share kind 6's table, and kind 16 shares kind 3's.
  for (u16 k = 3; k <= 8; k++) cases.push_back({k, {a(tables[k - 3]), u16(a(tables[k - 3]) + 9), u16(a(tables[k - 3]) + 18)}, st});
  return cases;
}

TEST_F(BulletPass, EveryKindReachesItsFirstAndLaterPassRoutines) {
  wr(body_flags, parent, body_in_use);
  wr(body_x, parent, u16{0x2000});
  wr(body_y, parent, u16{0x2000});
  // Kind 10's third code is looked up as kind10_code(0), which depends on this count.
  wr(frame_count, u16{0});
  for (const KindCase& c : kind_cases()) {
    const u32 b = enemy_bullets.address;
    // Freeing slot 0 makes the spawner take it again. Otherwise the next kind would land in slot 1
    // and the checks would read the previous bullet.
    wr(bullet_control, b, u16{0});
    // These three kinds are given a parent body. They are also the ones that keep their pattern's
    // own code after the first pass and never gain the started bits.
    const bool rides = c.kind == 17 || c.kind == 21 || c.kind == 25;
    on_fiber::run([&] { spawn_enemy_bullet<version_us>(c.kind, 4, 0x20002000, rides ? parent : 0, 0, slot); });
    for (u32 n = 0; n < 3; n++) {
      pass();
      EXPECT_EQ(rd(bullet_sprite_code, b), c.codes[n]) << "kind " << c.kind << " pass " << n;
    }
    EXPECT_EQ(rd(bullet_control, b) & bullet_started, c.bits) << "kind " << c.kind;
  }
}

TEST_F(BulletPass, KindsFrom27RunNothing) {
  for (const u16 kind : {u16{27}, u16{100}, u16{127}}) {
    // With the started bits clear, they must still be clear afterwards. It is the kinds' own
    // routines that set them, not the pass itself.
    for (const u16 started : {u16{0}, bullet_started}) {
      place(bullet, static_cast<u16>(bullet_in_use | started | kind), 0x2000, 0x2000);
      wr(bullet_speed, bullet, u8{0});
      pass();
      EXPECT_EQ(rd(bullet_control, bullet), bullet_in_use | started | kind) << kind;
      EXPECT_EQ(rd(bullet_sprite_code, bullet), 0x0456) << kind;
      EXPECT_EQ(rd(bullet_attributes, bullet), 0x2233) << kind;
    }
  }
}

}  // namespace objects_bullet_pass_test
