// The laser in the collision pass: the spark head and the emitter flash
// against the bodies, and the beam: armed first, then stopped at the nearest
// blocking body in pool order, piercing where it may, weaker in a two-player
// game.
#include <gtest/gtest.h>

#include <string>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace players_laser_hits_test {

// Body k of the 150: body_pool_a's 100, then body_pool_b's 50.
constexpr u32 body(u32 k) { return body_pool_a + body_entry_size * k; }
constexpr u32 a(u32 k) { return body(k); }
// The second pool is reached by running on past the first one's last entry, so b(0) is body(100).
// This holds only while body_pool_b starts right behind body_pool_a and both use the same entry
// size.
constexpr u32 b(u32 k) { return body(body_pool_a_entries + k); }

// Bit 15 marks the entry in use and bit 13 lets weapons hit it; with either one clear the laser
// passes the body over.
constexpr u16 hittable = 0xA000;

// Clears the whole 32-byte entry first, so a case can reuse an entry without old marks. Of the
// four extents only nx, the reach towards lower x, varies: the near edge a beam meets is x - nx,
// for example 0x2800 - 0x0200 = 0x2600.
void put_body(u32 e, u16 flags, u16 x, u16 nx, i16 health = 0x20, u16 y = 0x2000) {
  for (u32 o = 0; o < 32; o += 2) ram_write16(e + o, 0);
  wr(body_flags, e, flags);
  wr(body_x, e, x);
  wr(body_y, e, y);
  ram_write16(e + 16, 0x0100);
  ram_write16(e + 18, nx);
  ram_write16(e + 20, 0x0100);
  ram_write16(e + 22, 0x0100);
  wr(body_health, e, static_cast<u16>(health));
}

// The signed view lets a body hit for more than it had left read as -4 rather than 0xFFFC.
i16 health(u32 e) { return static_cast<i16>(rd(body_health, e)); }

class LaserHits : public testing::Test {
 protected:
  // Tests also call this by hand between the cases of a loop, so state that one case writes and
  // the next relies on has to be reset here.
  void SetUp() override {
    on_fiber::start(rom);
    for (u32 k = 0; k < body_pool_a_entries + body_pool_b_entries; k++) ram_write16(body(k), 0);
    for (u32 a = laser_part_pool.address; a < laser_part_pool.end(); a += 2) ram_write16(a, 0);
    // One sweep clears both players' beam states, which relies on player 2's lying above player
    // 1's.
    for (u32 a = p1_laser_state; a < p2_laser_state + 32; a += 2) ram_write16(a, 0);
    wr(players_out, u16{0x0010});  // one player: full damage
    // Both ships in play, away from every body.
    const u32 ships[2] = {p1_ship, p2_ship};
    for (u32 s : ships) {
      for (u32 o = 0; o < 64; o += 2) ram_write16(s + o, 0);
      wr(ship_flags, s, ship_in_play);
      wr(ship_x, s, u16{0x0200});
      wr(ship_y, s, u16{0x0200});
    }
  }
  // A beam of player 1 from x 0x1000 to 0x4000 along y 0x2000, armed.
  static void put_beam(u32 state = p1_laser_state, u16 flags = 0x8200, u16 damage = 8, u16 pierce = 1,
                       u16 origin = 0x1000) {
    // Bit 9 in the default flags means armed; passing 0x8000 instead gives a beam that its first
    // test only arms.
    wr(beam_flags, state, flags);
    wr(beam_origin_x, state, origin);
    wr(beam_origin_y, state, u16{0x2000});
    wr(beam_length, state, u16{0x3000});
    wr(beam_extent_py, state, u16{0x0100});
    wr(beam_extent_ny, state, u16{0x0100});
    // The 7 is a marker: a blocked beam gets 0 here and an unblocked one leaves the word alone, so
    // a test can tell which path ran.
    wr(beam_ended, state, u16{7});
    wr(beam_damage, state, damage);
    wr(beam_pierce_mode, state, pierce);
  }
  // The player's spark head or emitter flash over (x, 0x2000).
  static void put_weapon(u32 part, u16 damage, u16 x = 0x2000) {
    for (u32 o = 0; o < 32; o += 2) ram_write16(part + o, 0);
    // Bit 12 is set on purpose. The hit test clears it even on a part that hurts nothing, so
    // 0x8005 afterwards means the part was handled and 0x9005 that it was not reached.
    wr(laser_part_flags, part, u16{0x9005});
    wr(draw_x, part, x);
    wr(draw_y, part, u16{0x2000});
    for (u32 o = 16; o < 24; o += 2) ram_write16(part + o, 0x0200);
    wr(laser_part_damage, part, damage);
  }
  static void test(bool player1 = true) {
    // The pass sets this bit in the flags of the bodies it marks, 0x1000 for player 1 and 0x0800
    // for player 2, so it has to match the ship passed below.
    wr(hit_test_ship_bits, static_cast<u16>(player1 ? 0x1000 : 0x0800));
    on_fiber::run([player1] { ship_hit_test<version_us>(player1 ? p1_ship : p2_ship); });
  }
  GameRom rom;
};

TEST_F(LaserHits, ABeamIsArmedAtItsFirstTestAndHitsFromTheNext) {
  put_beam(p1_laser_state, 0x8000);
  // An arbitrary old stop, to show that the arming pass does not write one.
  wr(beam_hit_x, p1_laser_state, u16{0x1234});
  put_body(a(4), hittable, 0x2800, 0x0200);
  test();
  EXPECT_EQ(rd(beam_flags, p1_laser_state), 0x8200);
  EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0x1234);
  EXPECT_EQ(rd(body_flags, a(4)), hittable);
  EXPECT_EQ(health(a(4)), 0x20);
  test();
  // Being blocked adds bits 12 and 0 to 0x8200. The stop is the body's near edge, 0x2800 - 0x0200
  // = 0x2600, and the damage of 8 takes the health from 0x20 to 0x18.
  EXPECT_EQ(rd(beam_flags, p1_laser_state), 0x9201);
  EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0x2600);
  EXPECT_EQ(rd(beam_blocker_extent, p1_laser_state), 0x0200);
  EXPECT_EQ(rd(beam_ended, p1_laser_state), 0);
  EXPECT_EQ(rd(body_flags, a(4)), hittable | 0x1000);
  EXPECT_EQ(health(a(4)), 0x18);
}

TEST_F(LaserHits, WithNothingInTheWayTheBeamRunsToTheEnd) {
  // Bit 12 is on as if an earlier test had been blocked; a test without a blocker has to clear it
  // again, hence 0x8200 below.
  put_beam(p1_laser_state, 0x9200);
  put_body(a(0), hittable, 0x2800, 0x0200, 0x20, 0x3000);  // beside the beam
  test();
  EXPECT_EQ(rd(beam_flags, p1_laser_state), 0x8200);
  // An unblocked beam gets the fixed stop 0x5400, not its own end, which would be 0x1000 + 0x3000
  // = 0x4000.
  EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0x5400);
  EXPECT_EQ(rd(beam_ended, p1_laser_state), 7);
  EXPECT_EQ(health(a(0)), 0x20);
}

TEST_F(LaserHits, TheNearestBlockerInPoolOrderStopsTheBeam) {
  struct Case {
    const char* name;
    u32 first, second;
  };
  // The pairs cover each pool alone and the crossing between them. b(49) is the last body of all,
  // so a search that ends one entry early fails here.
  const Case places[] = {{"both in body_pool_a", a(3), a(7)},
                         {"body_pool_a, then body_pool_b", a(9), b(1)},
                         {"both in body_pool_b", b(0), b(49)}};
  for (const Case& c : places) {
    for (bool first_nearer : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (first_nearer ? ", nearer first" : ", farther first"));
      SetUp();
      put_beam();
      const u16 near_x = 0x2800, far_x = 0x3800;  // near edges 0x2600 and 0x3600
      put_body(c.first, hittable, first_nearer ? near_x : far_x, 0x0200);
      put_body(c.second, hittable, first_nearer ? far_x : near_x, 0x0200);
      test();
      EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0x2600);
      EXPECT_EQ(rd(beam_flags, p1_laser_state), 0x9201);
      EXPECT_EQ(health(c.first), 0x18);
      if (first_nearer) {
        // The lowered right edge keeps the farther body out of reach.
        EXPECT_EQ(rd(body_flags, c.second), hittable);
        EXPECT_EQ(health(c.second), 0x20);
      } else {
        // With the farther body first, the beam stops at 0x3600 and hurts it, then the nearer one
        // pulls the stop back to 0x2600. The damage already dealt stays, so both lose 8.
        EXPECT_EQ(rd(body_flags, c.second), hittable | 0x1000);
        EXPECT_EQ(health(c.second), 0x18);
      }
    }
  }
}

TEST_F(LaserHits, ANearEdgeNotBelowTheStopOnlyMarks) {
  struct Case {
    const char* name;
    u16 x, nx;
    u16 stop;
  };
  // The first body has put the stop at 0x2600. The second's near edge is either 0x2900 - 0x0300 =
  // 0x2600, which is not below it, or 0x0100 - 0x0200, which wraps to 0xFF00 and counts as a large
  // unsigned value. Neither moves the stop or costs health.
  const Case cases[] = {
      {"equal to the first blocker's", 0x2900, 0x0300, 0x2600},
      {"wrapped below 0", 0x0100, 0x0200, 0x2600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The beam starts at x 0 so that it also covers the body at 0x0100.
    put_beam(p1_laser_state, 0x8200, 8, 1, 0x0000);
    put_body(a(1), hittable, 0x2800, 0x0200);
    put_body(a(2), hittable, c.x, c.nx);
    test();
    EXPECT_EQ(rd(beam_hit_x, p1_laser_state), c.stop);
    EXPECT_EQ(rd(beam_blocker_extent, p1_laser_state), 0x0200);
    EXPECT_EQ(rd(body_flags, a(2)), hittable | 0x1000);
    EXPECT_EQ(health(a(2)), 0x20);
  }
  // Alone, the wrapped one leaves the beam unblocked.
  SetUp();
  put_beam(p1_laser_state, 0x8200, 8, 1, 0x0000);
  put_body(a(2), hittable, 0x0100, 0x0200);
  test();
  // 0xFF00 is not below the unblocked stop 0x5400 either, so the body is marked and nothing else
  // happens.
  EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0x5400);
  EXPECT_EQ(rd(beam_flags, p1_laser_state), 0x8200);
  EXPECT_EQ(rd(body_flags, a(2)), hittable | 0x1000);
}

TEST_F(LaserHits, ABlockerBehindTheBeamsStartStopsItJustAhead) {
  put_beam(p1_laser_state, 0x8200, 8, 1, 0x1C00);
  put_body(b(3), hittable, 0x2000, 0x0800, 4);
  test();
  // The near edge, 0x2000 - 0x0800 = 0x1800, lies behind the start at 0x1C00, so the stop is
  // placed 0x400 past the start instead, at 0x2000.
  EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0x1C00 + 0x400);
  EXPECT_EQ(rd(beam_blocker_extent, p1_laser_state), 0x0800);
  EXPECT_EQ(health(b(3)), -4);
  EXPECT_EQ(rd(beam_flags, p1_laser_state), 0xB201);  // and it destroyed the body
  // A near edge right at the start is not behind it: the beam stops there.
  SetUp();
  put_beam(p1_laser_state, 0x8200, 8, 1, 0x1800);
  put_body(b(3), hittable, 0x2000, 0x0800, 4);
  test();
  EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0x1800);
}

TEST_F(LaserHits, PierceModeHurtsWithoutStopping) {
  struct Case {
    u16 pierce;
    i16 health_before;
    u16 flags_after, stop;
    i16 health_after;
  };
  // The body has bit 9 set in every row, so only the beam's mode and the health differ. In mode 0
  // the damage is dealt but the stop stays 0x5400 and bits 12 and 0 stay clear; bit 13 still
  // reports a destroyed body, giving 0xA200. Mode 1 stops at 0x2600 in spite of the body's bit.
  const Case cases[] = {
      {0, 0x20, 0x8200, 0x5400, 0x18},
      {0, 4, 0xA200, 0x5400, -4},
      {1, 0x20, 0x9201, 0x2600, 0x18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.pierce << ", health " << c.health_before);
    SetUp();
    put_beam(p1_laser_state, 0x8200, 8, c.pierce);
    put_body(a(5), hittable | 0x0200, 0x2800, 0x0200, c.health_before);
    test();
    EXPECT_EQ(rd(beam_flags, p1_laser_state), c.flags_after);
    EXPECT_EQ(rd(beam_hit_x, p1_laser_state), c.stop);
    EXPECT_EQ(health(a(5)), c.health_after);
    EXPECT_EQ(rd(body_flags, a(5)), hittable | 0x0200 | 0x1000);
  }
}

TEST_F(LaserHits, BodiesTheLaserPassesOver) {
  struct Case {
    const char* name;
    u16 flags, x;
    i16 health;
  };
  // Each row fails one condition: bit 15 clear, bit 13 clear, health below 0, or x at 0x5000. Such
  // a body must not even be marked, so its flags are compared whole.
  const Case cases[] = {
      {"not in use", 0x2000, 0x2800, 0x20},
      {"not hittable", 0x8000, 0x2800, 0x20},
      {"destroyed", hittable, 0x2800, -1},
      {"at the weapons' limit", hittable, 0x5000, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    put_beam();
    // The beam now reaches 0x6000, so the body at 0x5000 is within its length and only the limit
    // can exclude it.
    wr(beam_length, p1_laser_state, u16{0x5000});
    put_weapon(laser_part_pool.at(spark_head_entry), 8, c.x);
    put_body(a(6), c.flags, c.x, 0x0200, c.health);
    test();
    EXPECT_EQ(rd(body_flags, a(6)), c.flags);
    EXPECT_EQ(health(a(6)), c.health);
    EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0x5400);
  }
}

TEST_F(LaserHits, TheShieldBitCountsInTheFirstPoolOnly) {
  struct Case {
    const char* weapon;
    bool pool_a_hurt;
  };
  for (Case c : {Case{"spark head", true}, Case{"emitter flash", false}, Case{"beam", false}}) {
    SCOPED_TRACE(c.weapon);
    SetUp();
    const std::string w = c.weapon;
    if (w == "beam") put_beam();
    else put_weapon(laser_part_pool.at(w == "spark head" ? spark_head_entry : emitter_flash_entry), 8);
    put_body(a(8), hittable | 0x0400, 0x2000, 0x0100);
    put_body(b(0), hittable | 0x0400, 0x2000, 0x0100, 0x20, 0x2080);  // the first past the pool
    test();
    EXPECT_EQ(health(a(8)), c.pool_a_hurt ? 0x18 : 0x20);
    // A shielded body in the first pool is skipped before the marking, so it does not stop the
    // beam either, and b(0) behind it in pool order is still hurt.
    EXPECT_EQ(rd(body_flags, a(8)), hittable | 0x0400 | (c.pool_a_hurt ? 0x1000 : 0));
    EXPECT_EQ(health(b(0)), 0x18);
  }
}

TEST_F(LaserHits, PartsHurtEveryBodyTheyTouch) {
  // Player 2's head and flash, their test bits cleared; one part past the limit.
  const u32 head = laser_part_pool.at(laser_parts_per_player + spark_head_entry);
  const u32 flash = laser_part_pool.at(laser_parts_per_player + emitter_flash_entry);
  put_weapon(head, 3);
  put_weapon(flash, 5);
  // Health 1 shows the order of the parts: the head's 3 leaves -2 and the flash then skips the
  // body. The flash going first would leave 1 - 5 = -4.
  put_body(a(0), hittable, 0x2000, 0x0100, 1);
  put_body(b(0), hittable, 0x2100, 0x0100);
  test(false);
  EXPECT_EQ(rd(laser_part_flags, head), 0x8005);
  EXPECT_EQ(rd(laser_part_flags, flash), 0x8005);
  EXPECT_EQ(health(a(0)), 1 - 3);  // below 0 after the head: the flash passes it
  EXPECT_EQ(health(b(0)), 0x20 - 8);
  EXPECT_EQ(rd(body_flags, a(0)), hittable | 0x0800);

  // Only the head is set up again. The flash still has bit 12 clear from the last test and yet
  // deals its 5, so that bit is no condition for hurting.
  put_weapon(head, 3, 0x5000);
  put_body(b(0), hittable, 0x2100, 0x0100);
  test(false);
  EXPECT_EQ(rd(laser_part_flags, head), 0x8005);
  EXPECT_EQ(health(b(0)), 0x20 - 5);
}

// A part hurts only from this side of the weapons' limit: a body just short
// of it is touched by a head one short of the limit, and not by one at it.
TEST_F(LaserHits, APartAtTheWeaponsLimitHurtsNothing) {
  const u32 head = laser_part_pool.at(spark_head_entry);
  for (u16 x : {u16{0x4FFF}, u16{0x5000}}) {
    // The head reaches 0x0200 to each side and would overlap the body from either place, so only
    // the limit decides. Both entries are rewritten whole, which is why no reset is needed between
    // the rounds.
    put_weapon(head, 3, x);
    put_body(a(0), hittable, 0x4F80, 0x0100);
    test();
    EXPECT_EQ(health(a(0)), x < 0x5000 ? 0x20 - 3 : 0x20) << std::hex << x;
  }
}

TEST_F(LaserHits, WeakerInATwoPlayerGame) {
  struct Case {
    bool beam;
    u16 damage, dealt;
  };
  // The beam loses a quarter, rounded down: 7 - 1 = 6, and 1 stays 1. A part loses half, rounded
  // down: 7 - 3 = 4.
  const Case cases[] = {{true, 8, 6}, {true, 7, 6}, {true, 1, 1}, {false, 8, 4}, {false, 7, 4}};
  for (const Case& c : cases) {
    for (bool both : {true, false}) {
      SCOPED_TRACE(testing::Message() << (c.beam ? "beam " : "part ") << c.damage << (both ? ", two players" : ""));
      SetUp();
      // Either player's bit brings full damage: 0x0020 here, 0x0010 in the set-up. Only 0, with
      // neither out, weakens the laser.
      wr(players_out, static_cast<u16>(both ? 0 : 0x0020));
      if (c.beam) put_beam(p1_laser_state, 0x8200, c.damage);
      else put_weapon(laser_part_pool.at(emitter_flash_entry), c.damage);
      put_body(b(2), hittable, 0x2000, 0x0100);
      test();
      EXPECT_EQ(health(b(2)), 0x20 - (both ? c.dealt : c.damage));
    }
  }
}

TEST_F(LaserHits, NotWhileTheShipIsPushedBackByItsBomb) {
  put_beam();
  // This head ends at 0x2200, short of the body's near edge 0x2600, so its flags word, not the
  // body's health, shows whether it was handled.
  put_weapon(laser_part_pool.at(spark_head_entry), 8);
  put_body(a(0), hittable, 0x2800, 0x0200);
  wr(ship_flags, p1_ship, static_cast<u16>(ship_in_play | ship_pushed_back));
  test();
  EXPECT_EQ(health(a(0)), 0x20);
  // Still the 0 from the set-up: the beam was not even given its unblocked stop 0x5400.
  EXPECT_EQ(rd(beam_hit_x, p1_laser_state), 0);
  EXPECT_EQ(rd(laser_part_flags, laser_part_pool.at(spark_head_entry)), 0x9005);
}

}  // namespace players_laser_hits_test
