// The side shots of the kind-1 and kind-2 laser units: the burst of four
// firings a press starts, kind 1's pair of shots from entries 9 and 21, the
// searches' caps, and kind 2's two bursts with the unit-1 flash flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_rom.h"
#include "support/on_fiber.h"

namespace weapons_side_shots_test {

using namespace laser_rom;
using draw_fixture::emitted;
using draw_fixture::words;

constexpr u16 power = 3;
constexpr u32 unit1_place = 0x18002000;
constexpr u32 unit2_place = 0x18002800;

u32 moved(u32 position, u16 dx, u16 dy) { return position + (u32{dx} << 16 | dy); }

class SideShots : public testing::Test {
 protected:
  void SetUp() override {
    start(rom, 1, 2);
    for (u32 ship : {p1_ship, p2_ship}) wr(ship_power, ship, power);
    for (u32 laser : {p1_laser, p2_laser}) {
      wr(unit_angle, laser, u8{10});
      wr(unit_angle, laser + laser_unit2, u8{40});
      wr(unit_distance, laser + laser_unit2, u8{2});
      wr(unit_direction, laser + laser_unit2, u8{0});
    }
    place_units();
    wr(p1_laser_level_pointer, count_word(10));
    wr(p2_laser_level_pointer, count_word(10));
    draw_fixture::new_frame();
  }
  static void place_units() {
    for (u32 laser : {p1_laser, p2_laser}) {
      wr(draw_position, laser, unit1_place);
      wr(draw_position, laser + laser_unit2, unit2_place);
    }
  }
  static void clear_blocks() {
    for (u32 k = 0; k < 66; k++) ram_write16(shot(p1_block, k), 0);
  }
  // One frame of the kind's side shots for player 1 (player 2 with player 0),
  // with or without a new shot press.
  // Gives the cycles the frame's side shots charged.
  static u64 run(u32 kind, bool press, u16 player = 1) {
    const bool p1 = player != 0;
    const u32 controls = p1 ? p1_controls.address : p1_controls.address + 2;
    ram_write16(controls, press ? u16{0x0010} : u16{0});
    const u32 ship = p1 ? p1_ship : p2_ship;
    const u32 work = p1 ? p1_laser_work : p2_laser_work;
    const u32 laser = p1 ? p1_laser : p2_laser;
    return on_fiber::cycles([&] {
      if (kind == 1) laser_type1_side_shots<version_us>(player, controls, ship, work, laser);
      else laser_type2_side_shots<version_us>(player, controls, ship, work, laser);
    });
  }
  // The x step of unit 2's one move of a frame.
  static u16 unit2_step() { return 16; }
  Rom rom;
};

// Firings on the press frame and 4, 8 and 12 frames later; a press during a
// burst restarts it. Seen as kind 1's first shot (entry 9) and kind 2's unit-2
// shot (entry 30).
TEST_F(SideShots, Bursts) {
  struct Case {
    std::vector<u32> presses;
    std::vector<u32> firings;
  };
  const Case cases[] = {{{0}, {0, 4, 8, 12}}, {{0, 6}, {0, 4, 6, 10, 14, 18}}, {{3, 4}, {3, 4, 8, 12, 16}}};
  for (u32 kind : {1u, 2u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " presses " << c.presses.size());
      SetUp();
      std::vector<u32> firings;
      for (u32 f = 0; f < 24; f++) {
        clear_blocks();
        const bool press = std::find(c.presses.begin(), c.presses.end(), f) != c.presses.end();
        run(kind, press);
        if (ram_read16(shot(p1_block, kind == 1 ? 9 : 30)) != 0) firings.push_back(f);
      }
      EXPECT_EQ(firings, c.firings);
    }
  }
}

// Kind 1's pair: the first from unit 1 into entry 9 with the attribute raised
// by 4 and the picture's y offset negated, the second from unit 2 into entry
// 21, after unit 2's move of the frame; each with its flash first.
TEST_F(SideShots, Kind1Pair) {
  struct Case {
    u16 player;
    u16 half;
  };
  for (const Case c : {Case{1, 0}, Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " half " << c.half);
    SetUp();
    const u32 ship = c.player != 0 ? p1_ship : p2_ship;
    const u32 block = c.player != 0 ? p1_block : p2_block;
    wr(ship_half_power, ship, c.half);
    run(1, true, c.player);
    auto expected = [&](u16 attribute, u32 place, u32 a, bool first, u8 angle) {
      const auto w = [a](u32 k) { return kind1_picture_word(a, k); };
      const u32 at = moved(place, w(1), first ? static_cast<u16>(-w(2)) : w(2));
      std::vector<u16> e{0x8004, attribute, w(0), static_cast<u16>(at >> 16), static_cast<u16>(at), w(3), w(4), w(5)};
      for (u32 k = 0; k < 6; k++) e.push_back(kind1_shot_motion(power, k));
      e[13] = static_cast<u16>((e[13] & 0xFF00) | angle);
      e.push_back(power);
      return e;
    };
    const u16 base = c.half != 0 ? 0x0D30 : 0x0730;
    EXPECT_EQ(words(shot(block, 9), 15), expected(base + 4, unit1_place, 10, true, 10));
    EXPECT_EQ(words(shot(block, 21), 15), expected(base, unit2_place + (u32{unit2_step()} << 16), 24, false, 40));
    EXPECT_EQ(rd(draw_position, (c.player != 0 ? p1_laser : p2_laser) + laser_unit2),
              unit2_place + (u32{unit2_step()} << 16));
    EXPECT_EQ(emitted().size(), 2u);
    EXPECT_EQ(rd(ship_side_counts, ship), 3);
    EXPECT_EQ(rd(ship_side_timers, ship), 4);
  }
}

// Each shot looks at N + 1 entries upwards, N capped at 5 while both players
// are in the game; the search never leaves the player's block. A first shot
// without room still leaves the move of unit 2 and the second shot.
TEST_F(SideShots, Kind1Searches) {
  struct Case {
    const char* name;
    u16 out;
    u32 count;
    u32 taken_to;  // entries 9 up to this one taken, and 21 up to this + 12
    int first;     // the first shot's entry, -1 for none
    int second;
  };
  const Case cases[] = {
      {"first free", 0, 10, 8, 9, 21},
      {"two players: six entries", 0, 10, 14, -1, -1},
      {"one player: the count's", 0x10, 10, 14, 15, 27},
      {"one player, small count", 0x10, 2, 11, -1, -1},
      {"one player, oversized count", 0x10, 63, 20, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    wr(players_out, c.out);
    wr(p1_laser_level_pointer, count_word(c.count));
    for (u32 k = 9; k <= c.taken_to; k++) ram_write16(shot(p1_block, k), 0x8000);
    for (u32 k = 21; k <= c.taken_to + 12 && k < 33; k++) ram_write16(shot(p1_block, k), 0x8000);
    run(1, true);
    for (u32 k = 0; k < 66; k++) {
      const u16 w = ram_read16(shot(p1_block, k));
      if (static_cast<int>(k) == c.first || static_cast<int>(k) == c.second) EXPECT_EQ(w, 0x8004) << k;
      else EXPECT_NE(w, 0x8004) << k;
    }
    EXPECT_EQ(rd(draw_position, p1_unit2), unit2_place + (u32{unit2_step()} << 16));
  }
  // Only the first shot without room.
  SetUp();
  for (u32 k = 9; k <= 19; k++) ram_write16(shot(p1_block, k), 0x8000);
  run(1, true);
  EXPECT_EQ(ram_read16(shot(p1_block, 21)), 0x8004);
  EXPECT_EQ(rd(draw_position, p1_unit2), unit2_place + (u32{unit2_step()} << 16));
  EXPECT_EQ(emitted().size(), 1u);
}

// Unit 2 moves once a frame: by itself without a firing, by its flash when its
// shot is placed, and by the routine when the shot finds no room.
TEST_F(SideShots, Kind2MovesUnit2Once) {
  for (u32 taken : {0u, 1u}) {
    SCOPED_TRACE(taken);
    SetUp();
    if (taken != 0)
      for (u32 k = 0; k <= 30; k += 3) ram_write16(shot(p1_block, k), 0x8000);
    for (bool press : {true, false}) {
      place_units();
      run(2, press);
      EXPECT_EQ(rd(draw_position, p1_unit2), unit2_place + (u32{unit2_step()} << 16)) << press;
    }
  }
}

// The two bursts end separately: a shot without room ends its own burst.
TEST_F(SideShots, Kind2BurstsEndSeparately) {
  struct Case {
    const char* name;
    std::vector<u32> taken;
    u8 count_a, count_b;
  };
  const Case cases[] = {{"unit 1 full", {31, 28, 25, 22, 19}, 0, 3},
                        {"unit 2 full", {30, 27, 24, 21, 18}, 3, 0},
                        {"both placed", {}, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (u32 k : c.taken) ram_write16(shot(p1_block, k), 0x8000);
    run(2, true);
    EXPECT_EQ(rd(ship_unit1_volley, p1_ship), c.count_a);
    EXPECT_EQ(rd(ship_unit2_volley, p1_ship), c.count_b);
    EXPECT_EQ(rd(ship_unit1_timer, p1_ship), 4);
    EXPECT_EQ(rd(ship_unit2_timer, p1_ship), 4);
    // The ended burst fires no more; the other goes on four frames later.
    clear_blocks();
    for (u32 k : c.taken) ram_write16(shot(p1_block, k), 0x8000);
    for (u32 f = 0; f < 4; f++) run(2, false);
    EXPECT_EQ(ram_read16(shot(p1_block, 31)) == 0x8005, c.count_a != 0);
    EXPECT_EQ(ram_read16(shot(p1_block, 30)) == 0x8005, c.count_b != 0);
  }
}

// Unit 2's call is handed 1 when this frame's unit-1 shot drew its flash, else
// 0: the flash step moves on once a frame whichever units fire. Burst B's
// search is capped at 5 entries while both players are in the game.
TEST_F(SideShots, Kind2FlashFlagAndCap) {
  struct Case {
    const char* name;
    u16 out;
    std::vector<u32> taken;
    bool unit1, unit2;
  };
  const Case cases[] = {
      {"both", 0, {}, true, true},
      {"unit 1 without room", 0, {31, 28, 25, 22, 19}, false, true},
      {"two players: unit 2 capped", 0, {30, 27, 24, 21, 18}, true, false},
      {"one player: unit 2 further", 0x10, {30, 27, 24, 21, 18}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    wr(players_out, c.out);
    for (u32 k : c.taken) ram_write16(shot(p1_block, k), 0x8000);
    wr(flash_step, p1_laser_work, u16{0});
    run(2, true);
    EXPECT_EQ(rd(flash_step, p1_laser_work), c.unit1 || c.unit2 ? 12 : 0);
    EXPECT_EQ(emitted().size(), (c.unit1 ? 1u : 0u) + (c.unit2 ? 1u : 0u));
    for (const auto& s : emitted()) EXPECT_EQ(s.code, kind2_flash_word(power, 1, 0));
    if (c.out != 0) {
      EXPECT_EQ(ram_read16(shot(p1_block, 15)), 0x8005);
    }
  }
}

// While both players are in the game the searches' counts are capped, 5 for
// kind 1 and 4 for kind 2, and the cap's add, bcc and moveq (18 cycles) run at
// the cap's own count too; a player alone takes the count as it is. A press
// frame has two capped searches of either kind (kind 1's pair; kind 2's two
// units), and only the caps tell the two runs apart.
TEST_F(SideShots, CapsRunFromTheirOwnCount) {
  for (const auto& [kind, cap] : {std::pair<u32, u32>{1, 5}, std::pair<u32, u32>{2, 4}}) {
    u64 cycles[2] = {};
    for (const u16 out : {u16{0}, u16{0x10}}) {
      clear_blocks();
      place_units();
      wr(players_out, out);
      wr(p1_laser_level_pointer, count_word(cap));
      wr(flash_step, p1_laser_work, u16{0});
      draw_fixture::new_frame();
      cycles[out != 0 ? 1 : 0] = run(kind, true);
    }
    EXPECT_EQ(cycles[0], cycles[1] + 2 * 18) << "kind " << kind;
  }
}

}  // namespace weapons_side_shots_test
