// The bomb in the collision pass: the plain bomb's blow on every hittable
// body, the laser bomb's stop search, the stopping body's blow by the ship's
// heading, the first pool's blows per touching record, and the bullets in
// front of the stop line.
#include <gtest/gtest.h>

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace players_bomb_hits_test {

constexpr u16 live = body_in_use | body_hittable;

u32 body_a(u32 i) { return body_pool_a + body_entry_size * i; }
u32 body_b(u32 i) { return body_pool_b + body_entry_size * i; }

// A body at (x, y) with a square box of extent e, its health and word +12.
void put_body(u32 body, u16 flags, u16 x, u16 y, u16 health, u16 shift = 0, u16 e = 0x100) {
  for (u32 o = 0; o < body_entry_size; o += 2) ram_write16(body + o, 0);
  wr(body_flags, body, flags);
  wr(body_x, body, x);
  wr(body_y, body, y);
  ram_write16(body + 12, shift);
  for (u32 o = 16; o < 24; o += 2) ram_write16(body + o, e);
  wr(body_health, body, health);
}

// Bomb record k at (x, y) with a square box of extent e (at +18 to +24); for
// k 0 only the code and box, its word +0 being bomb_flags.
void put_record(u32 k, u16 x, u16 y, u16 e = 0x80, u16 code = 0x1234) {
  const u32 r = bomb_pool.at(k);
  if (k != 0) ram_write16(r, 0x8000);
  ram_write16(r + 4, code);
  ram_write16(r + 6, x);
  ram_write16(r + 8, y);
  for (u32 o = 18; o < 26; o += 2) ram_write16(r + o, e);
}

class BombHits : public testing::Test {
 protected:
  void SetUp() override {
    on_fiber::start(rom);
    for (u32 a = body_pool_a; a < body_pool_b + body_entry_size * body_pool_b_entries; a += 2) ram_write16(a, 0);
    for (u32 k = 0; k < enemy_bullets.count; k++) wr(bullet_control, enemy_bullets.at(k), u16{0});
    for (u32 k = 0; k < bomb_pool.count; k++)
      for (u32 o = 0; o < bomb_pool.size; o += 2) ram_write16(bomb_pool.at(k) + o, 0);
    for (u32 ship : {p1_ship, p2_ship}) {
      for (u32 o = 0; o < ship_record_size; o += 2) ram_write16(ship + o, 0);
      wr(ship_flags, ship, u16{0x8000 | ship_bombing | ship_unhurtable});
      wr(ship_x, ship, u16{0x1800});
      wr(ship_y, ship, u16{0x2000});
    }
    wr(bomb_stop_x, u16{0x1111});
    wr(bomb_stop_body, u32{0x22222222});
  }
  static void test_bomb(u32 ship, u16 mark) {
    wr(hit_test_ship_bits, mark);
    on_fiber::run([ship] { bomb_hit_test<version_us>(ship); });
  }
  static void laser_bomb() { wr(bomb_flags, u16{0x801F}); }
  GameRom rom;
};

TEST_F(BombHits, NothingWithoutTheShipsBomb) {
  for (u16 flags : {u16{0x0100}, u16{0x8100}}) {
    SetUp();
    wr(bomb_flags, flags);
    if (flags != 0x0100) wr(ship_flags, p1_ship, u16{0x8000});  // not bombing
    put_body(body_b(0), live, 0x2000, 0x2000, 50);
    test_bomb(p1_ship, 0x1000);
    EXPECT_EQ(rd(body_health, body_b(0)), 50);
    EXPECT_EQ(rd(bomb_stop_x), 0x1111);
    EXPECT_EQ(rd(bomb_stop_body), 0x22222222u);
  }
}

// The plain bomb: every live hittable body of both pools, wherever it is,
// loses 1, or 200 once the damage switch is on, and takes the player's mark.
TEST_F(BombHits, PlainBombBlowOnBothPools) {
  for (u16 damage : {u16{0}, u16{0x0100}}) {
    for (u16 mark : {u16{0x1000}, u16{0x0800}}) {
      SCOPED_TRACE(testing::Message() << damage << " " << mark);
      SetUp();
      wr(bomb_flags, u16{0x8180});
      wr(bomb_damage_switch, damage);
      put_body(body_a(0), live, 0x0100, 0x0100, 300);
      put_body(body_a(99), live, 0x7000, 0x5000, 300);  // far off: no box test
      put_body(body_b(49), live, 0x3000, 0x2000, 0);
      put_body(body_a(1), live, 0x2000, 0x2000, 0xFFFF);          // destroyed
      put_body(body_b(1), body_in_use, 0x2000, 0x2000, 300);       // not hittable
      const u16 d = damage != 0 ? 200 : 1;
      test_bomb(mark == 0x1000 ? p1_ship : p2_ship, mark);
      EXPECT_EQ(rd(body_health, body_a(0)), 300 - d);
      EXPECT_EQ(rd(body_health, body_a(99)), 300 - d);
      EXPECT_EQ(rd(body_health, body_b(49)), static_cast<u16>(-d));
      EXPECT_EQ(rd(body_flags, body_a(0)), live | mark);
      EXPECT_EQ(rd(body_flags, body_b(49)), live | mark);
      EXPECT_EQ(rd(body_health, body_a(1)), 0xFFFF);
      EXPECT_EQ(rd(body_flags, body_a(1)), live);
      EXPECT_EQ(rd(body_health, body_b(1)), 300);
      EXPECT_EQ(rd(bomb_stop_x), 0x5800);
      EXPECT_EQ(rd(bomb_stop_body), 0u);
    }
  }
}

// No second-pool body touched: no stop, and the records hit whatever they touch.
TEST_F(BombHits, LaserBombWithoutAStop) {
  laser_bomb();
  put_record(1, 0x4000, 0x2000);
  put_body(body_a(3), live, 0x4000, 0x2000, 1000);
  put_body(body_b(3), live, 0x4000, 0x3000, 1000);  // not touched
  test_bomb(p1_ship, 0x1000);
  EXPECT_EQ(rd(bomb_stop_x), 0x5800);
  EXPECT_EQ(rd(bomb_stop_body), 0u);
  EXPECT_EQ(rd(body_health, body_a(3)), 1000 - 680);
  EXPECT_EQ(rd(body_health, body_b(3)), 1000);
}

// A laser bomb reaches bodies of x up to 0x4FFF in either pool, touched or not
// beyond: the stopping body takes the heavy blow, a first-pool body 680.
TEST_F(BombHits, TheLaserBombReachesTo0x4FFF) {
  struct Case {
    bool second_pool;
    u16 x;
    u16 health;
  };
  const Case cases[] = {{true, 0x4FFF, 1000 - 720}, {true, 0x5000, 1000}, {false, 0x4FFF, 1000 - 680},
                        {false, 0x5000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.second_pool << " " << c.x);
    SetUp();
    laser_bomb();
    put_record(1, c.x, 0x2000);
    const u32 body = c.second_pool ? body_b(5) : body_a(5);
    put_body(body, live, c.x, 0x2000, 1000);
    test_bomb(p1_ship, 0x1000);
    EXPECT_EQ(rd(body_health, body), c.health);
    EXPECT_EQ(rd(bomb_stop_body), c.second_pool && c.x == 0x4FFF ? body : 0u);
  }
}

// Of the touched second-pool bodies the one of the smallest x stops the
// bomb, in either pool order; one behind the ship puts the stop at the ship.
TEST_F(BombHits, StopSearchTakesTheSmallestX) {
  struct Case {
    const char* name;
    u16 near_at, far_at;  // pool indices
    u16 near_x;
    u16 stop_x;
  };
  const Case cases[] = {
      {"nearer first", 2, 9, 0x2800, 0x2800},
      {"nearer last", 9, 2, 0x2800, 0x2800},
      {"behind the ship", 4, 1, 0x1000, 0x1800},
      {"a tie: the first in pool order", 2, 9, 0x3000, 0x3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    laser_bomb();
    for (u32 k = 1; k <= 6; k++) put_record(k, static_cast<u16>(0x0800 * k), 0x2000, 0x0400);
    put_body(body_b(c.far_at), live, 0x3000, 0x2000, 1000);
    put_body(body_b(c.near_at), live, c.near_x, 0x2000, 1000);
    put_body(body_b(20), live, 0x5000, 0x2000, 1000);  // beyond reach
    test_bomb(p1_ship, 0x1000);
    EXPECT_EQ(rd(bomb_stop_body), body_b(c.near_at));
    EXPECT_EQ(rd(bomb_stop_x), c.stop_x);
    EXPECT_EQ(rd(body_flags, body_b(c.near_at)), live | 0x1000 | 0x0400);
    EXPECT_EQ(rd(body_flags, body_b(c.far_at)), live);
    EXPECT_EQ(rd(body_health, body_b(c.far_at)), 1000);
  }
}

// The stopping body's blow by the ship's direction byte and the high byte of
// the body's word +12, once per test however many records touch it; the word
// moves the stop line.
TEST_F(BombHits, StopBlowByTheShipsHeading) {
  struct Case {
    u8 direction;
    u16 shift;
    u16 blow;
  };
  const Case cases[] = {{0x80, 0, 680},   {0xFF, 0x0100, 680}, {0, 0, 720},       {15, 0, 720},
                        {16, 0x0040, 680}, {55, 0x00FF, 680},   {16, 0x0100, 720}, {55, 0xFF00, 720},
                        {56, 0, 720},      {127, 0, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.direction} << " " << c.shift);
    SetUp();
    laser_bomb();
    wr(ship_direction, p2_ship, c.direction);
    for (u32 k = 0; k < 4; k++) put_record(k, 0x3000, static_cast<u16>(0x1F00 + 0x80 * k));
    put_body(body_b(7), live, 0x3000, 0x2000, 2000, c.shift);
    test_bomb(p2_ship, 0x0800);
    EXPECT_EQ(rd(body_health, body_b(7)), 2000 - c.blow);
    EXPECT_EQ(rd(bomb_stop_x), static_cast<u16>(0x3000 + c.shift));
  }
}

// First-pool bodies in front of the stop line take 680 for each touching
// record until their health goes negative; the records that hit are marked.
// Shielded-by-the-bomb bodies and bodies behind the stop line are passed over.
TEST_F(BombHits, FirstPoolBlowsPerRecord) {
  laser_bomb();
  for (u32 k = 1; k <= 5; k++) put_record(k, 0x2000, 0x2000);
  put_record(6, 0x2000, 0x0800);  // touches nothing
  put_body(body_a(10), live, 0x2000, 0x2000, 1500);
  put_body(body_a(11), live, 0x2000, 0x2000, 4000);
  put_body(body_a(12), live | 0x0400, 0x2000, 0x2000, 2000);
  test_bomb(p1_ship, 0x1000);
  EXPECT_EQ(rd(body_health, body_a(10)), static_cast<u16>(1500 - 3 * 680));
  EXPECT_EQ(rd(body_health, body_a(11)), 4000 - 5 * 680);
  EXPECT_EQ(rd(body_flags, body_a(10)), live | 0x1000);
  EXPECT_EQ(rd(body_health, body_a(12)), 2000);
  for (u32 k = 1; k <= 5; k++) EXPECT_EQ(ram_read16(bomb_pool.at(k)), 0x9000) << k;
  EXPECT_EQ(ram_read16(bomb_pool.at(6)), 0x8000);

  // Behind a stop at 0x2800 only the nearer body is hit.
  SetUp();
  laser_bomb();
  for (u32 k = 1; k <= 5; k++) put_record(k, static_cast<u16>(0x0800 * k), 0x2000, 0x0400);
  put_body(body_b(0), live, 0x2800, 0x2000, 5000);
  put_body(body_a(20), live, 0x27FF, 0x2000, 1000);
  put_body(body_a(21), live, 0x2800, 0x2000, 1000);
  test_bomb(p1_ship, 0x1000);
  EXPECT_EQ(rd(bomb_stop_x), 0x2800);
  EXPECT_LT(static_cast<i16>(rd(body_health, body_a(20))), 1000);
  EXPECT_EQ(rd(body_health, body_a(21)), 1000);
}

// Bullets that a record covers are freed, but not behind the stop line.
TEST_F(BombHits, BulletsInFrontOfTheStopLine) {
  laser_bomb();
  for (u32 k = 1; k <= 5; k++) put_record(k, static_cast<u16>(0x0800 * k), 0x2000, 0x0400);
  put_body(body_b(0), live, 0x2800, 0x2000, 5000);
  auto put_bullet = [](u32 i, u16 x, u16 y) {
    const u32 b = enemy_bullets.at(i);
    wr(bullet_control, b, u16{0x8000});
    wr(body_x, b, x);
    wr(body_y, b, y);
  };
  put_bullet(0, 0x1000, 0x2000);
  put_bullet(1, 0x27FF, 0x2400);  // on the box's edge
  put_bullet(2, 0x2800, 0x2000);  // at the stop line
  put_bullet(3, 0x1000, 0x2401);  // outside every record
  test_bomb(p1_ship, 0x1000);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(0)), 0);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(1)), 0);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(2)), 0x8000);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(3)), 0x8000);
}

// Record 0, the bomb itself, takes part while its code is not 0.
TEST_F(BombHits, RecordZeroTakesPartWithACode) {
  for (u16 code : {u16{0}, u16{0x4444}}) {
    SCOPED_TRACE(code);
    SetUp();
    laser_bomb();
    put_record(0, 0x3000, 0x2000, 0x80, code);
    put_body(body_a(0), live, 0x3000, 0x2000, 1000);
    test_bomb(p1_ship, 0x1000);
    EXPECT_EQ(rd(body_health, body_a(0)), code != 0 ? 1000 - 680 : 1000);
  }
}

}  // namespace players_bomb_hits_test
