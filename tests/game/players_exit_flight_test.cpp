// The exit flight after a beaten boss, the stage-clear return, and the
// distance and direction helpers it flies by.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/ships_rom.h"

namespace players_exit_flight_test {

using namespace ships_rom;

constexpr u32 scratch = 0x103814;  // a body entry to take a move's steps from
constexpr u32 marker = 0x0BADCAFE;

class ExitFlight : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
    wr(game_mode_flags, u8{0x01});
  }
  static void place_ship(u32 ship, u16 flags, u16 x, u16 y, u16 type = 1) {
    for (u32 o = 0; o < 64; o += 2) ram_write16(ship + o, static_cast<u16>(0x3300 + o));
    wr(ship_flags, ship, flags);
    wr(ship_type, ship, type);
    wr(ship_x, ship, x);
    wr(ship_y, ship, y);
    wr(ship_bank, ship, u16{3});
    wr(ship_shield, ship, u8{7});
  }
  static void run_update(u32 slot, u32 ship) {
    on_fiber::run([=] { ship_update<version_us>(slot, ship, p1_laser, p1_bomb_slots.address); });
  }
  // The position a record at (x, y) reaches in one move at a speed and direction.
  static std::pair<u16, u16> moved(u16 x, u16 y, u8 speed_byte, u8 direction_byte) {
    ram_write16(scratch + 6, x);
    ram_write16(scratch + 8, y);
    ram_write8(scratch + 26, speed_byte);
    ram_write8(scratch + 27, direction_byte);
    on_fiber::run([] {
      u32 d0 = 0, d1 = 0;
      Flags f{};
      move_by_heading(scratch, d0, d1, f);
    });
    return {ram_read16(scratch + 6), ram_read16(scratch + 8)};
  }
  static u16 bank_picture(u16 type) { return static_cast<u16>(bank_code(0) + 20 * type); }
  Rom rom;
};

TEST_F(ExitFlight, FirstFrameWorkOnlyWhileBit2IsClear) {
  struct First {
    const char* name;
    u16 bits;  // bit 2 (begun), bit 1 (stop the laser)
    bool work;
    bool laser_stopped;
  };
  for (First c : {First{"first frame", 0, true, false}, First{"first frame, laser stop", 0x0002, true, true},
                  First{"begun earlier", 0x0004, false, false}, First{"begun, laser bit", 0x0006, false, false}}) {
    SCOPED_TRACE(c.name);
    const u16 flags = static_cast<u16>(0x92C0 | c.bits);  // hit; bits 9, 7 and 6
    place_ship(p1_ship, flags, 0x3000, 0x2000);
    for (u32 k = 0; k < bomb_pool.count; k++) ram_write16(bomb_pool.at(k), 0x8001);
    wr(player_flags, u16{0x0040});
    wr(side_scroll_request, u16{0x0100});
    ram_write16(p1_laser_state, 0x8000);
    run_update(p1_slot, p1_ship);
    for (u32 k = 0; k < bomb_pool.count; k++) EXPECT_EQ(ram_read16(bomb_pool.at(k)), c.work ? 0 : 0x8001) << k;
    EXPECT_EQ(rd(side_scroll_request), c.work ? 0 : 0x0100);
    EXPECT_EQ(rd(ship_flags, p1_ship), c.work ? (flags & 0xED3F) | 4 : flags & 0xEFFF);
    EXPECT_EQ(rd(ship_shield, p1_ship), c.work ? 180 : 7);
    EXPECT_EQ(ram_read32(p1_ship + 0x2A), c.work ? 0 : 0x332A332Cu);
    EXPECT_EQ(ram_read32(p1_ship + 0x34), c.work ? 0 : 0x33343336u);
    EXPECT_EQ(rd(ship_colour, p1_ship), c.work ? colour(0, 1) : 0x33);
    EXPECT_EQ(ram_read16(p1_laser_state), c.laser_stopped ? 0 : 0x8000);
  }
}

// Within 192 of its point a ship hovers: the bank levels and the picture
// follows, at speed 0x10 it does not move. Farther out it flies toward it.
TEST_F(ExitFlight, FliesToItsPointAndHovers) {
  struct Place {
    u32 slot, ship;
    u16 x, y;
    bool hovers;
  };
  const Place places[] = {
      {p1_slot, p1_ship, 0x1000 + 100, 0x1400 - 50, true},  // distance 125
      {p1_slot, p1_ship, 0x1000 + 191, 0x1400, true},
      {p1_slot, p1_ship, 0x1000 + 192, 0x1400, false},
      {p1_slot, p1_ship, 0x3000, 0x2800, false},
      {p2_slot, p2_ship, 0x1000, 0x2800 + 120, true},
      {p2_slot, p2_ship, 0x1000, 0x1400, false},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(testing::Message() << std::hex << p.x << " " << p.y);
    place_ship(p.ship, 0x8004, p.x, p.y, 2);
    const u16 exit_y = p.ship == p1_ship ? 0x1400 : 0x2800;
    u8 direction_byte = 0;
    on_fiber::run([&] {
      direction_byte = static_cast<u8>(direction_between_points<version_us>(p.x, p.y, 0x1000, exit_y).y1);
    });
    const auto to = p.hovers ? std::pair<u16, u16>{p.x, p.y} : moved(p.x, p.y, 0x10, direction_byte);
    run_update(p.slot, p.ship);
    EXPECT_EQ(rd(ship_speed, p.ship), 0x10);
    EXPECT_EQ(rd(ship_direction, p.ship), p.hovers ? 0x1A : direction_byte);  // a hover keeps it
    EXPECT_EQ(rd(ship_x, p.ship), to.first);
    EXPECT_EQ(rd(ship_y, p.ship), to.second);
    EXPECT_EQ(rd(ship_bank, p.ship), 2);
    EXPECT_EQ(rd(ship_code, p.ship), bank_picture(2));
  }
}

// The bank comes one step a frame back to level and stays there.
TEST_F(ExitFlight, TheBankLevelsOneStepAFrameAndStaysLevel) {
  const struct {
    i16 bank, after;
  } cases[] = {{3, 2}, {1, 0}, {0, 0}, {-1, 0}, {-8, -7}};
  for (const auto& c : cases) {
    place_ship(p1_ship, 0x8004, 0x1000, 0x1400);
    wr(ship_bank, p1_ship, static_cast<u16>(c.bank));
    run_update(p1_slot, p1_ship);
    EXPECT_EQ(static_cast<i16>(rd(ship_bank, p1_ship)), c.after) << c.bank;
  }
}

// In stage 4 the ships fly straight up off the board and stay there, without
// the bank picture while they move.
TEST_F(ExitFlight, Stage4FliesOffTheBoard) {
  wr(stage, u16{4});
  place_ship(p1_ship, 0x8004, 0x5000, 0x2000, 0);
  wr(ship_code, p1_ship, u16{0x1234});
  const auto to = moved(0x5000, 0x2000, 0x30, 0);
  run_update(p1_slot, p1_ship);
  EXPECT_EQ(rd(ship_speed, p1_ship), 0x30);
  EXPECT_EQ(rd(ship_direction, p1_ship), 0);
  EXPECT_EQ(rd(ship_x, p1_ship), to.first);
  EXPECT_EQ(rd(ship_y, p1_ship), 0x2000);
  EXPECT_GT(to.first, 0x5000);
  EXPECT_EQ(rd(ship_code, p1_ship), 0x1234);

  wr(ship_x, p1_ship, u16{0x5C00});
  run_update(p1_slot, p1_ship);
  EXPECT_EQ(rd(ship_x, p1_ship), 0x5C00);
  EXPECT_EQ(rd(ship_speed, p1_ship), 0x10);
  EXPECT_EQ(rd(ship_code, p1_ship), bank_picture(0));
}

// Hits are forgotten on every frame of the flight, and the shield does not
// count down.
TEST_F(ExitFlight, HitsAreIgnoredAndTheShieldHolds) {
  place_ship(p1_ship, 0x8000, 0x3000, 0x2000);
  for (int frame = 0; frame < 3; frame++) {
    wr(ship_flags, p1_ship, static_cast<u16>(rd(ship_flags, p1_ship) | 0x1000));
    run_update(p1_slot, p1_ship);
    EXPECT_EQ(rd(ship_flags, p1_ship), 0x8004);
    EXPECT_EQ(rd(ship_shield, p1_ship), 180);
  }
}

// The first frame back in play: the own speed again, the bomb stock and the
// stage clear flag but at the start of a later loop, and no hit test.
TEST_F(ExitFlight, StageClearReturn) {
  struct Return {
    u16 loop_number, stage_number, progress;
    bool redraw;
  };
  for (Return r : {Return{0, 0, 0, true}, Return{1, 0, 0, false}, Return{1, 1, 0, true}, Return{1, 0, 253, true},
                   Return{1, 0, 252, false}, Return{1, 0, 0x8000, false}}) {
    SCOPED_TRACE(testing::Message() << r.loop_number << " " << r.stage_number << " " << r.progress);
    wr(game_mode_flags, u8{0});
    wr(loop, r.loop_number);
    wr(stage, r.stage_number);
    wr(stage_progress, r.progress);
    wr(stage_clear_flag, u16{0});
    place_ship(p1_ship, 0xB004, 0x2000, 0x2000);  // stage cleared, hit
    wr(ship_speed, p1_ship, u8{0});
    wr(ship_shield, p1_ship, u8{0});
    for (u32 a = 0x400000; a < 0x404000; a += 4) bus_write32(a, marker);
    run_update(p1_slot, p1_ship);
    EXPECT_EQ(rd(ship_speed, p1_ship), 0x38);  // the own speed byte +0x39
    EXPECT_EQ(rd(ship_flags, p1_ship) & 0xF000, 0x9000);
    EXPECT_EQ(rd(ship_shield, p1_ship), 0);
    EXPECT_EQ(rd(stage_clear_flag), r.redraw ? 1 : 0);
    bool drawn = false;
    for (u32 a = 0x400000; a < 0x404000; a += 4) drawn = drawn || bus_read32(a) != marker;
    EXPECT_EQ(drawn, r.redraw);
  }
}

TEST(Distance, OctagonalEstimate) {
  struct Case {
    u16 x, y;    // the point
    u16 rx, ry;  // the record
    u16 distance, half_smaller;
  };
  const Case cases[] = {
      {0x1234, 0x0567, 0x1234, 0x0567, 0, 0},
      {1000, 1000, 1300, 900, 350, 50},          // dx 300, dy -100
      {1000, 1000, 900, 1300, 350, 50},          // dx -100, dy 300
      {0x0000, 0x0000, 0x8000, 0x8000, 0xC000, 0x4000},
      {0, 0, 10, 3, 11, 1},
      {0x1000, 0x1000, 0x1005, 0x0FFB, 7, 2},    // a tie: 5 and 5
  };
  ships_rom::Rom rom;
  ships_rom::start(rom);
  for (const Case& c : cases) {
    ram_write16(scratch + 6, c.rx);
    ram_write16(scratch + 8, c.ry);
    Distance d{};
    on_fiber::run([&] { d = approx_distance(c.x, c.y, scratch); });
    EXPECT_EQ(d.distance, c.distance) << c.rx << " " << c.ry;
    EXPECT_EQ(d.half_smaller, c.half_smaller) << c.rx << " " << c.ry;
  }
  // The direction from the record to a point, as between the two points.
  for (u16 px : {u16{0x0800}, u16{0x3000}}) {
    ram_write16(scratch + 6, 0x2000);
    ram_write16(scratch + 8, 0x1000);
    u32 got = 0, between = 0;
    on_fiber::run([&] {
      got = direction_to_point<version_us>(scratch, px, 0x2400).y1 & 0xFF;
      between = direction_between_points<version_us>(0x2000, 0x1000, px, 0x2400).y1 & 0xFF;
    });
    EXPECT_EQ(got, between);
    EXPECT_LT(got, 64u);
  }
}

}  // namespace players_exit_flight_test
