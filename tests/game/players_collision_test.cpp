// The collision pass: the box test at its edges and near the low board edge,
// the ship against bullets, items, pickups and bodies, and the player's shots
// against the bodies.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace players_collision_test {

// Extents are distances from the position, not coordinates, so the box runs from x - nx to x + px
// and from y - ny to y + py. Sixty-four units make one pixel: the rows below call 0x800 units 32
// pixels.
struct Box {
  u16 x, y, px, nx, py, ny;
};

// A record's position at +6/+8 and its extents toward +x, -x, +y, -y at +16..+22.
void put_box(u32 record, u16 flags, const Box& b) {
  // Clearing the whole 32-byte record also zeroes the word at +24, which holds a body's health or
  // a shot's power. Tests must therefore write that word after this call, not before it.
  for (u32 o = 0; o < 32; o += 2) ram_write16(record + o, 0);
  ram_write16(record, flags);
  ram_write16(record + 6, b.x);
  ram_write16(record + 8, b.y);
  ram_write16(record + 16, b.px);
  ram_write16(record + 18, b.nx);
  ram_write16(record + 20, b.py);
  ram_write16(record + 22, b.ny);
}

constexpr Box ship_box{0x2000, 0x2000, 0x100, 0x100, 0x100, 0x100};
// Spans 0x1F80 to 0x2080 on both axes, wholly inside ship_box's 0x1F00 to 0x2100. A record placed
// here that stays unmarked was passed over for its flags or its turn, not for its place.
constexpr Box over_ship{0x2000, 0x2000, 0x80, 0x80, 0x80, 0x80};
constexpr u32 body_b0 = 0x104494;  // body_pool_b's first entry

class Collision : public testing::Test {
 protected:
  void SetUp() override { on_fiber::start(rom); }
  // One pass for the ship of player 1 (mark 0x1000) or 2.
  static void test_ship(u32 ship, u16 mark) {
    // ship_hit_test takes only the ship's address and reads the player's mark from RAM, so the
    // mark has to be stored before the call. The same bits are then ORed into the flags of the
    // items, pickups, bullets, bodies and shots that were hit.
    wr(hit_test_ship_bits, mark);
    on_fiber::run([ship] { ship_hit_test<version_us>(ship); });
  }
  static void place_ship(u32 ship, u16 flags, const Box& b = ship_box) {
    // Wipes the record first so that a hit flag from an earlier case cannot pass for a new one;
    // the flags and extents have to be written afterwards.
    for (u32 o = 0; o < 64; o += 2) ram_write16(ship + o, 0);
    wr(ship_flags, ship, flags);
    wr(ship_x, ship, b.x);
    wr(ship_y, ship, b.y);
    wr(ship_extent_px, ship, b.px);
    wr(ship_extent_nx, ship, b.nx);
    wr(ship_extent_py, ship, b.py);
    wr(ship_extent_ny, ship, b.ny);
  }
  // Sets no extents, because a bullet is tested as a single point. The rest of the slot keeps what
  // it held.
  static void put_bullet(u32 slot, u16 flags, u16 x, u16 y) {
    const u32 b = enemy_bullets.at(slot);
    ram_write16(b, flags);
    ram_write16(b + 6, x);
    ram_write16(b + 8, y);
  }
  GameRom rom;
};

struct BoxCase {
  const char* name;
  Box ship, item;
  bool touch;
};

constexpr Box item_at(u16 x, u16 y, u16 e = 0x80) { return Box{x, y, e, e, e, e}; }
// Only the extent toward -y varies, since that is the one that pushes the ship's top below 0 in
// the low-edge rows.
constexpr Box ship_at(u16 x, u16 y, u16 ny = 0x100) { return Box{x, y, 0x100, 0x100, 0x100, ny}; }

// The edge rows pair an exact meeting with a miss by one unit: an item at 0x1E80 with extent 0x80
// ends at 0x1F00, the ship's left edge, while 0x1E7F ends at 0x1EFF. The low-edge rows fit
// unsigned 16-bit edges raised by 0x800: 0x0400 - 0x0C00 is -0x800 and becomes 0, still in order,
// but -0x801 becomes 0xFFFF and the boxes no longer touch. In the wrap row the item's far edge,
// 0xFF80 + 0x80, wraps to 0 and meets the ship's edge at 0.
constexpr BoxCase box_cases[] = {
    {"right edge on the ship's left edge", ship_box, item_at(0x1E80, 0x2000), true},
    {"one short of the left edge", ship_box, item_at(0x1E7F, 0x2000), false},
    {"left edge on the ship's right edge", ship_box, item_at(0x2180, 0x2000), true},
    {"one past the right edge", ship_box, item_at(0x2181, 0x2000), false},
    {"bottom on the ship's top", ship_box, item_at(0x2000, 0x1E80), true},
    {"one short of the top", ship_box, item_at(0x2000, 0x1E7F), false},
    {"top on the ship's bottom", ship_box, item_at(0x2000, 0x2180), true},
    {"one past the bottom", ship_box, item_at(0x2000, 0x2181), false},
    // The ship's top 32 pixels below 0, and one unit farther.
    {"ship reaching 32 pixels below 0", ship_at(0x2000, 0x0400, 0x0C00), item_at(0x2000, 0x0000, 0x100), true},
    {"ship reaching farther", ship_at(0x2000, 0x0400, 0x0C01), item_at(0x2000, 0x0000, 0x100), false},
    {"item reaching 32 pixels below 0", ship_at(0x2000, 0x0200), Box{0x2000, 0x0100, 0x80, 0x80, 0x80, 0x900}, true},
    {"item reaching farther", ship_at(0x2000, 0x0200), Box{0x2000, 0x0100, 0x80, 0x80, 0x80, 0x901}, false},
    // An item 2 pixels below 0 wraps back in order with the bias.
    {"16-bit wrap below 0", ship_at(0x0100, 0x2000), item_at(0xFF80, 0x2000), true},
    {"far below 0", ship_at(0x0100, 0x2000), item_at(0xF000, 0x2000), false},
};

TEST_F(Collision, BoxesThatShareAnEdgeTouch) {
  for (const BoxCase& c : box_cases) {
    SCOPED_TRACE(c.name);
    place_ship(p1_ship, 0x8000, c.ship);
    put_box(item_pool.at(0), 0x8000, c.item);
    test_ship(p1_ship, 0x1000);
    // The mark in the item's own flags is the evidence of a touch, as collecting leaves the ship's
    // flags alone.
    EXPECT_EQ(ram_read16(item_pool.at(0)), c.touch ? 0x9000 : 0x8000);
  }
}

TEST_F(Collision, BulletOnAnEdgeHits) {
  struct Point {
    u16 x, y;
    bool hit;
  };
  // The points lie on each of the ship's four edges, 0x1F00 and 0x2100, and one unit outside them,
  // so the edges themselves count as hits.
  for (Point p : {Point{0x1F00, 0x2000, true}, Point{0x1EFF, 0x2000, false}, Point{0x2100, 0x2000, true},
                  Point{0x2101, 0x2000, false}, Point{0x2000, 0x1F00, true}, Point{0x2000, 0x1EFF, false},
                  Point{0x2000, 0x2100, true}, Point{0x2000, 0x2101, false}}) {
    SCOPED_TRACE(testing::Message() << std::hex << p.x << " " << p.y);
    place_ship(p1_ship, 0x8000);
    put_bullet(0, 0x8100, p.x, p.y);
    test_ship(p1_ship, 0x1000);
    EXPECT_EQ(rd(bullet_control, enemy_bullets.at(0)), p.hit ? 0x9100 : 0x8100);
    EXPECT_EQ(rd(ship_flags, p1_ship), p.hit ? 0x9000 : 0x8000);
  }
}

TEST_F(Collision, OneBulletATestAndOnlyStartedOnes) {
  place_ship(p1_ship, 0x8000);
  // Both bullets lie on the ship but are skipped: slot 1 lacks bit 0x0100, and slot 2 already
  // carries the hit mark 0x1000. The ship stays unmarked, so the second half needs no new set-up.
  put_bullet(1, 0x8000, 0x2000, 0x2000);  // not started
  put_bullet(2, 0x9100, 0x2000, 0x2000);  // already freed next pass
  test_ship(p1_ship, 0x1000);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0x8000);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(1)), 0x8000);

  // Two live bullets on the same spot: the lower slot is taken and ends the search.
  put_bullet(3, 0x8100, 0x2000, 0x2000);
  put_bullet(7, 0x8100, 0x2000, 0x2000);
  test_ship(p1_ship, 0x1000);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0x9000);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(3)), 0x9100);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(7)), 0x8100);  // left for the next test
}

TEST_F(Collision, EveryCollectableItemAndPickupIsMarked) {
  place_ship(p2_ship, 0x8000);
  // Bits 5 and 6 each keep an item from being collected, and an entry without bit 15 is not in
  // play. The 3 in 0x8003 shows that the low bits neither block the taking nor get lost: it
  // becomes 0x8803.
  const u16 items[] = {0x8000, 0x8020, 0x8040, 0x8003, 0x0000};
  const u16 pickups[] = {0x8000, 0x8020, 0x8040};
  for (u32 i = 0; i < 5; i++) put_box(item_pool.at(i), items[i], over_ship);
  for (u32 i = 0; i < 3; i++) put_box(pickup_pool.at(i), pickups[i], over_ship);
  test_ship(p2_ship, 0x0800);
  const u16 items_after[] = {0x8800, 0x8020, 0x8040, 0x8803, 0x0000};
  const u16 pickups_after[] = {0x8800, 0x8020, 0x8840};  // bit 6 does not keep a pickup out
  for (u32 i = 0; i < 5; i++) EXPECT_EQ(ram_read16(item_pool.at(i)), items_after[i]) << i;
  for (u32 i = 0; i < 3; i++) EXPECT_EQ(ram_read16(pickup_pool.at(i)), pickups_after[i]) << i;
  EXPECT_EQ(rd(ship_flags, p2_ship), 0x8000);  // collecting is no hit
}

TEST_F(Collision, BodiesThatHurtOnContact) {
  struct BodyCase {
    const char* name;
    u16 debug;
    u16 ship_bits;
    u16 health;
    // expected
    u16 flags_after, health_after;
  };
  // Bit 14 (0x4000) makes a body hurt on contact. The ship is marked as hit in all four rows;
  // debug mode and ship bit 0x0200 only spare the body its mark and its loss of 1 health. That
  // loss is not held at 0, so 0 becomes 0xFFFF.
  const BodyCase cases[] = {
      {"hurt", 0, 0, 5, 0xD000, 4},
      {"debug mode", 1, 0, 5, 0xC000, 5},
      {"bomb-proof ship", 0, 0x0200, 5, 0xC000, 5},
      {"health 0 wraps", 0, 0, 0, 0xD000, 0xFFFF},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    place_ship(p1_ship, static_cast<u16>(0x8000 | c.ship_bits));
    // Placed ahead of the hurting body to show that the search passes over a body without bit 14
    // and goes on to the next entry.
    put_box(body_pool_a, 0xA000, over_ship);  // hittable but harmless
    put_box(body_pool_a + 32, 0xC000, over_ship);
    ram_write16(body_pool_a + 32 + 24, c.health);
    put_box(body_b0, 0xC000, over_ship);  // a second one is not touched
    ram_write16(body_b0 + 24, 9);
    wr(debug_invulnerable, c.debug);
    test_ship(p1_ship, 0x1000);
    EXPECT_EQ(rd(ship_flags, p1_ship), 0x9000 | c.ship_bits);
    EXPECT_EQ(ram_read16(body_pool_a), 0xA000);
    EXPECT_EQ(ram_read16(body_pool_a + 32), c.flags_after);
    EXPECT_EQ(ram_read16(body_pool_a + 32 + 24), c.health_after);
    EXPECT_EQ(ram_read16(body_b0), 0xC000);
    EXPECT_EQ(ram_read16(body_b0 + 24), 9);
  }
  // A harmless body alone never hits the ship.
  place_ship(p1_ship, 0x8000);
  // Removes both hurting bodies, leaving only the 0xA000 body of the last row over the ship.
  ram_write16(body_pool_a + 32, 0);
  ram_write16(body_b0, 0);
  test_ship(p1_ship, 0x1000);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0x8000);
}

// The shots' turn comes whether or not the ship is in play.
TEST_F(Collision, ShipOutOfPlayOnlyItsShotsHit) {
  place_ship(p1_ship, 0x0100);
  put_bullet(0, 0x8100, 0x2000, 0x2000);
  put_box(item_pool.at(0), 0x8000, over_ship);
  put_box(pickup_pool.at(0), 0x8000, over_ship);
  // 0xE000 sets both the contact bit and the shot bit 0x2000, so this body could hurt the ship and
  // be shot. Only the shot's effect may appear: mark 0x1000 and 5 - 2 = 3 health.
  put_box(body_pool_a, 0xE000, over_ship);
  ram_write16(body_pool_a + 24, 5);
  put_box(player_shot_pool.at(0), 0x8000, over_ship);
  ram_write16(player_shot_pool.at(0) + 24, 2);
  // A nonzero value here means one player is out, which gives shots their full power; with both
  // playing, power 2 would take only 1.
  wr(players_out, u16{0x10});
  test_ship(p1_ship, 0x1000);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0x0100);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(0)), 0x8100);
  EXPECT_EQ(ram_read16(item_pool.at(0)), 0x8000);
  EXPECT_EQ(ram_read16(pickup_pool.at(0)), 0x8000);
  EXPECT_EQ(ram_read16(body_pool_a), 0xF000);
  EXPECT_EQ(ram_read16(body_pool_a + 24), 3);
}

// Player 1's shots only for the exact mark 0x1000; any other value is player 2's.
TEST_F(Collision, ThePlayerBitChoosesTheShots) {
  // The ship passed is p1_ship each time, so the mark alone picks the shots. Entry 0 has power 1
  // and entry 33 power 10, which makes the loss from 50 tell which half was used: 49 or 40. The
  // body receives the whole mark, so 0x1800 sets both players' bits.
  for (u16 mark : {u16{0x1000}, u16{0x0800}, u16{0x1800}}) {
    SCOPED_TRACE(mark);
    put_box(body_pool_a, 0xA000, over_ship);
    ram_write16(body_pool_a + 24, 50);
    put_box(player_shot_pool.at(0), 0x8000, over_ship);
    ram_write16(player_shot_pool.at(0) + 24, 1);
    put_box(player_shot_pool.at(33), 0x8000, over_ship);
    ram_write16(player_shot_pool.at(33) + 24, 10);
    wr(players_out, u16{0x10});
    test_ship(p1_ship, mark);
    EXPECT_EQ(ram_read16(body_pool_a), 0xA000 | mark);
    EXPECT_EQ(ram_read16(body_pool_a + 24), mark == 0x1000 ? 49 : 40);
  }
}

struct ShotCase {
  const char* name;
  u16 mark;
  bool two_players;
  u16 power, health;
  bool pool_b;
  bool shielded;  // body bit 10
  u16 x;
  // expected
  bool hit;
  u16 health_after, power_after;
};

// A hit takes the shot's power from the health and the health before the hit from the shot's
// power: 3 against 10 leaves 7 and 3 - 10 = 0xFFF9. With two players the damage is half the power
// rounded up, 5 doing 3, yet the shot still pays from its full power, 5 - 10 = 0xFFFB. A negative
// health or power rules out a hit, while a power of 0 still counts as one.
constexpr ShotCase shot_cases[] = {
    {"one player: full damage", 0x1000, false, 3, 10, false, false, 0x2000, true, 7, 0xFFF9},
    {"two players: power 5 does 3", 0x1000, true, 5, 10, false, false, 0x2000, true, 7, 0xFFFB},
    {"two players: power 1 does 1", 0x1000, true, 1, 10, false, false, 0x2000, true, 9, 0xFFF7},
    {"two players: power 0 does 0 but is spent", 0x1000, true, 0, 10, false, false, 0x2000, true, 10, 0xFFF6},
    {"player 2", 0x0800, false, 4, 3, true, false, 0x2000, true, 0xFFFF, 1},
    {"first pool just below its limit", 0x1000, false, 3, 10, false, false, 0x4BFF, true, 7, 0xFFF9},
    {"first pool's x limit", 0x1000, false, 3, 10, false, false, 0x4C00, false, 10, 3},
    {"second pool just below its limit", 0x1000, false, 3, 10, true, false, 0x4FFF, true, 7, 0xFFF9},
    {"second pool below its limit", 0x1000, false, 3, 10, true, false, 0x4C00, true, 7, 0xFFF9},
    {"second pool's x limit", 0x1000, false, 3, 10, true, false, 0x5000, false, 10, 3},
    {"first pool: shielded", 0x1000, false, 3, 10, false, true, 0x2000, false, 10, 3},
    {"second pool: shield does not count", 0x1000, false, 3, 10, true, true, 0x2000, true, 7, 0xFFF9},
    {"body already destroyed", 0x1000, false, 3, 0xFFFE, false, false, 0x2000, false, 0xFFFE, 3},
    {"shot with no power left", 0x1000, false, 0xFFFF, 10, false, false, 0x2000, false, 10, 0xFFFF},
};

TEST_F(Collision, ShotsWearDownBodies) {
  for (const ShotCase& c : shot_cases) {
    SCOPED_TRACE(c.name);
    // The second entry of either pool, so the search must step past the first one to reach it.
    const u32 body = c.pool_b ? body_b0 + 32 : body_pool_a + 32;
    // Entry 38 is the sixth of player 2's shots, which start at 33, matching entry 5 for player 1.
    const u32 shot = player_shot_pool.at(c.mark == 0x1000 ? 5 : 38);
    const Box at{c.x, 0x2000, 0x80, 0x80, 0x80, 0x80};
    put_box(body, static_cast<u16>(0xA000 | (c.shielded ? 0x0400 : 0)), at);
    ram_write16(body + 24, c.health);
    put_box(shot, 0x8001, at);
    ram_write16(shot + 24, c.power);
    // Zero means both players are in the game and selects the halved damage.
    wr(players_out, c.two_players ? u16{0} : u16{0x20});
    test_ship(c.mark == 0x1000 ? p1_ship : p2_ship, c.mark);
    const u16 body_flags_before = static_cast<u16>(0xA000 | (c.shielded ? 0x0400 : 0));
    EXPECT_EQ(ram_read16(body), c.hit ? body_flags_before | c.mark : body_flags_before);
    EXPECT_EQ(ram_read16(shot), c.hit ? 0x9001 : 0x8001);
    EXPECT_EQ(ram_read16(body + 24), c.health_after);
    EXPECT_EQ(ram_read16(shot + 24), c.power_after);
    // The next case may use the other pool or the other player's shots; a body or shot left here
    // would still overlap and take part in its pass.
    ram_write16(body, 0);
    ram_write16(shot, 0);
  }
}

// Three overlapping shots of power 3: health brought exactly to 0 takes the
// third; health gone negative ends the body's turn.
TEST_F(Collision, ZeroHealthKeepsTakingShotsNegativeEndsTheTurn) {
  struct Run {
    u16 health;
    u16 health_after;
    u16 powers_after[3];
    bool third_spent;
  };
  // From 6 the health goes 3, 0, then 0xFFFD, and the powers end at 3 - 6, 3 - 3 and 3 - 0. The
  // third shot keeps power 3 although it was used, so only its mark tells. From 4 the health goes
  // 1, then 0xFFFE, and the third shot is not tried.
  for (Run r : {Run{6, 0xFFFD, {0xFFFD, 0, 3}, true}, Run{4, 0xFFFE, {0xFFFF, 2, 3}, false}}) {
    SCOPED_TRACE(r.health);
    put_box(body_pool_a, 0xA000, over_ship);
    ram_write16(body_pool_a + 24, r.health);
    for (u32 k = 0; k < 3; k++) {
      put_box(player_shot_pool.at(k), 0x8000, over_ship);
      ram_write16(player_shot_pool.at(k) + 24, 3);
    }
    wr(players_out, u16{0x20});
    test_ship(p1_ship, 0x1000);
    EXPECT_EQ(ram_read16(body_pool_a + 24), r.health_after);
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read16(player_shot_pool.at(k) + 24), r.powers_after[k]) << k;
    EXPECT_EQ(ram_read16(player_shot_pool.at(2)), r.third_spent ? 0x9000 : 0x8000);
  }
}

}  // namespace players_collision_test
