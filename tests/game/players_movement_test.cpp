// The ship routine's idle frames and movement step, the bank picture and the
// side-scroll request.
#include <gtest/gtest.h>

#include "game/bosses1/bosses1.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/on_fiber.h"
#include "support/ships_rom.h"

namespace players_movement_test {

using namespace ships_rom;

constexpr u32 scratch = 0x103814;  // a body entry to take a move's steps from
// A marker for fields that a step may leave alone. If it is still there after the run, the routine
// did not write the field.
constexpr u16 untouched = 0x7777;

// Tests here often run many cases after a single start, so a case must set again whatever the
// previous one may have changed. place_ship() and hold() do this for the ship and the controls;
// the global flags are up to the test.
class ShipMovement : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
  }
  // A ship in play at a place, standing still (speed 0) unless given one.
  static void place_ship(u16 x, u16 y, u16 flags, i16 bank, u8 speed_byte = 0) {
    // Clearing the 64 bytes first removes the shield, direction and extents left by an earlier
    // case. The y step marker has to be written after this loop, or it would be wiped.
    for (u32 o = 0; o < 64; o += 2) ram_write16(p1_ship + o, 0);
    wr(ship_flags, p1_ship, flags);
    wr(ship_x, p1_ship, x);
    wr(ship_y, p1_ship, y);
    wr(ship_bank, p1_ship, static_cast<u16>(bank));
    wr(ship_speed, p1_ship, speed_byte);
    wr(ship_step_y, p1_ship, untouched);
  }
  static void hold(u8 buttons) {
    // The buttons go into the low byte of the inputs and the routine turns them into the controls.
    // Clearing the controls here means that what a test reads there afterwards was written by the
    // routine.
    wr(low_byte(p1_inputs), buttons);
    wr(p1_controls, u16{0});
  }
  Rom rom;
};

// The ship stands at speed 0, so any change in x comes from a bound or the push and any change in
// y from a bound. The expected x step must account for the whole change, since it is the step that
// other code sees.
struct MoveCase {
  const char* name;
  u8 held;
  u16 x, y;
  bool pushed;
  u32 stop_body;
  bool clamped;  // the stage task's word +62
  i16 bank;
  // expected
  u16 x_after, step_x, y_after;
  i16 bank_after;
  bool stage_clear_kept;
};

// Up and down act along x, up toward the far bound 0x4500 and down toward the near one 0x0880.
// Left and right act along y, between 0x0380 and 0x3880.
constexpr u8 up = 1, down = 2, left = 4, right = 8;
constexpr u16 pushed_flags = 0x8080;

// A bound is tested for the direction held, so x 0x0100 survives with no input. The step holds the
// correction: 0x4600 to 0x4500 is 0xFF00. The blocker pushes by 0x48, so 0x08A0 would become
// 0x0858 and is held at 0x0880, a step of minus 0x20. The bank moves one a frame toward the side
// held, up to 8 either way, and otherwise back toward 0.
constexpr MoveCase move_cases[] = {
    {"no vertical input, no x bound", 0, 0x0100, 0x2000, false, 0, false, 3, 0x0100, 0, 0x2000, 2, true},
    {"up: the far bound", up, 0x4600, 0x2000, false, 0, false, 0, 0x4500, 0xFF00, 0x2000, 0, true},
    {"down: the near bound", down, 0x0800, 0x2000, false, 0, false, -2, 0x0880, 0x0080, 0x2000, -1, true},
    {"up: no near bound", up, 0x0800, 0x2000, false, 0, false, 0, 0x0800, 0, 0x2000, 0, true},
    {"up while pushed: the near bound", up, 0x0800, 0x2000, true, 0, false, 0, 0x0880, 0x0080, 0x2000, 0, true},
    {"pushed forces down", left, 0x0100, 0x2000, true, 0, false, 0, 0x0880, 0x0780, 0x2000, -1, true},
    {"pushed forces down alone: no far bound", 0, 0x4600, 0x2000, true, 0, false, 0, 0x4600, 0, 0x2000, 0, true},
    {"pushed by the bomb's blocker", 0, 0x2000, 0x2000, true, 0x00010000, false, 0, 0x1FB8, 0xFFB8, 0x2000, 0, true},
    {"pushed against the near bound", 0, 0x08A0, 0x2000, true, 0x00010000, false, 0, 0x0880, 0xFFE0, 0x2000, 0,
     true},
    {"only the blocker's high word counts", 0, 0x2000, 0x2000, true, 0x0000FFFF, false, 0, 0x2000, 0, 0x2000, 0,
     true},
    {"left at the bound, clamped", left, 0x2000, 0x0380, false, 0, true, -8, 0x2000, 0, 0x0380, -8, false},
    {"left beyond the bound", left, 0x2000, 0x0200, false, 0, false, -7, 0x2000, 0, 0x0380, -8, true},
    {"left inside the bounds, clamped", left, 0x2000, 0x0381, false, 0, true, 0, 0x2000, 0, 0x0381, -1, true},
    {"right at the bound, clamped", right, 0x2000, 0x3880, false, 0, true, 8, 0x2000, 0, 0x3880, 8, false},
    {"right inside the bounds", right, 0x2000, 0x3000, false, 0, true, 7, 0x2000, 0, 0x3000, 8, true},
    {"up and down: the table's entry, and the far bound", up | down, 0x4600, 0x2000, false, 0, false, -1, 0x4500,
     0xFF00, 0x2000, 0, true},
};

TEST_F(ShipMovement, DirectionBoundsAndBank) {
  for (const MoveCase& c : move_cases) {
    SCOPED_TRACE(c.name);
    place_ship(c.x, c.y, c.pushed ? pushed_flags : 0x8000, c.bank);
    hold(c.held);
    wr(bomb_stop_body, c.stop_body);
    // The stage clear flag is dropped when the side scroll is clamped and the ship presses against
    // a bound it stands at. At y 0x0380 with left held the flag goes; at 0x0381 it stays.
    wr(side_scroll_clamped, stage_task_slot, c.clamped ? u16{1} : u16{0});
    wr(stage_clear_flag, u16{1});
    // A stale step is put in first, so the rows that expect 0 prove that the routine writes the
    // step even when the ship does not move.
    wr(p1_ship_step_x, u16{0x5555});
    on_fiber::run([] { ship_movement_step<version_us>(p1_slot, p1_ship); });
    // The direction comes from the low four buttons alone. Values from 0x80 up mean no direction,
    // in which case the movement and its y step are skipped.
    const u8 d = direction(c.held & 0x0F);
    EXPECT_EQ(rd(ship_direction, p1_ship), d);
    EXPECT_EQ(rd(ship_x, p1_ship), c.x_after);
    EXPECT_EQ(rd(p1_ship_step_x), c.step_x);
    EXPECT_EQ(rd(ship_y, p1_ship), c.y_after);
    EXPECT_EQ(static_cast<i16>(rd(ship_bank, p1_ship)), c.bank_after);
    EXPECT_EQ(rd(stage_clear_flag), c.stage_clear_kept ? 1 : 0);
    // A standing ship's move writes a y step of 0; no direction leaves it.
    EXPECT_EQ(rd(ship_step_y, p1_ship), d < 0x80 ? 0 : untouched);
    EXPECT_EQ(rd(high_byte(p1_controls)), c.held);  // the forced down bit stays in the routine
  }
}

// A bound's clamp (sub, sub, sub.w, move.w to the step, the x's store back:
// 36 cycles) is charged only for a ship past it: one standing exactly at the
// bound is left where it is at the cost of the compare alone.
TEST_F(ShipMovement, ABoundsClampIsChargedOnlyPastIt) {
  // Both runs of a pair begin from a fresh start and end with the ship at the bound. Everything
  // but the clamp therefore costs the same, and the difference of the two totals is the clamp's
  // price.
  const auto cycles = [this](u8 held, u16 x) {
    start(rom);
    place_ship(x, 0x2000, 0x8000, 0);
    hold(held);
    const u64 charged = on_fiber::cycles([] { ship_movement_step<version_us>(p1_slot, p1_ship); });
    EXPECT_EQ(rd(ship_x, p1_ship), held == up ? ship_x_max : ship_x_min);
    return charged;
  };
  EXPECT_EQ(cycles(up, ship_x_max + 1) - cycles(up, ship_x_max), 36u);
  EXPECT_EQ(cycles(down, ship_x_min - 1) - cycles(down, ship_x_min), 36u);
}

// The expected steps are taken from move_by_heading() with the same speed and direction, not
// written out. The ship starts at 0x2000 on both axes, far enough from the bounds that no clamp
// alters the result.
TEST_F(ShipMovement, FliesAtItsSpeedUnlessObjectsAreFrozen) {
  for (u8 held : {up, static_cast<u8>(down | right), left}) {
    for (bool frozen : {false, true}) {
      SCOPED_TRACE(testing::Message() << int{held} << " frozen " << frozen);
      place_ship(0x2000, 0x2000, 0x8000, 0, 0x20);
      hold(held);
      wr(objects_frozen, frozen ? u16{1} : u16{0});
      // The steps of the same move on a scratch record.
      ram_write16(scratch + 6, 0);
      ram_write16(scratch + 8, 0);
      ram_write8(scratch + 26, 0x20);
      ram_write8(scratch + 27, direction(held));
      Velocity v{};
      on_fiber::run([&] {
        u32 d0 = 0, d1 = 0;
        Flags f{};
        v = move_by_heading(scratch, d0, d1, f);
        ship_movement_step<version_us>(p1_slot, p1_ship);
      });
      // This guards the comparison itself: a frozen move must be zero and a free one must not be,
      // or the checks below could pass with nothing moving.
      EXPECT_EQ(v.x == 0 && v.y == 0, frozen);
      EXPECT_EQ(rd(ship_x, p1_ship), static_cast<u16>(0x2000 + v.x));
      EXPECT_EQ(rd(ship_y, p1_ship), static_cast<u16>(0x2000 + v.y));
      EXPECT_EQ(rd(p1_ship_step_x), v.x);
      EXPECT_EQ(rd(ship_step_y, p1_ship), v.y);
    }
  }
}

// The two players hold opposite directions. Reading player 1's inputs by mistake would give
// controls of 0x0202 and leave x at 0x4600, since down does not test the far bound. Player 1's
// step keeps its marker, so the result went to player 2's word.
TEST_F(ShipMovement, PlayerTwoReadsItsOwnControlsAndStep) {
  for (u32 o = 0; o < 64; o += 2) ram_write16(p2_ship + o, 0);
  wr(ship_x, p2_ship, u16{0x4600});
  wr(low_byte(p2_inputs), up);
  wr(low_byte(p1_inputs), down);
  wr(p1_ship_step_x, u16{0x5555});
  on_fiber::run([] { ship_movement_step<version_us>(p2_slot, p2_ship); });
  EXPECT_EQ(rd(p2_controls), 0x0101);
  EXPECT_EQ(rd(p1_controls), 0);
  EXPECT_EQ(rd(ship_x, p2_ship), 0x4500);
  EXPECT_EQ(rd(p2_ship_step_x), 0xFF00);
  EXPECT_EQ(rd(p1_ship_step_x), 0x5555);
}

TEST_F(ShipMovement, BeatenBossLeavesTheStickAndKeepsTheShield) {
  place_ship(0x2000, 0x2000, 0x8000, 0);
  hold(0x7F);  // every button
  wr(boss_flags, u8{0x02});
  for (int frame = 0; frame < 2; frame++) {
    wr(ship_shield, p1_ship, u8{3});
    on_fiber::run([] { ship_movement_step<version_us>(p1_slot, p1_ship); });
    // The mask covers the upper four bits of both control bytes. The buttons there are dropped,
    // while the four direction bits are left out of the check and may stay.
    EXPECT_EQ(rd(p1_controls) & 0xF0F0, 0);
    // The shield is set to 3 before each of the two frames and must come back as 255 both times,
    // so it is renewed every frame and not just once.
    EXPECT_EQ(rd(ship_shield, p1_ship), 255);
  }
}

// Each idle condition leaves the record and the controls as they were.
TEST_F(ShipMovement, IdleFramesTouchNothing) {
  struct Idle {
    const char* name;
    u8 mode_flags;
    u16 entry;
    u16 curtain;
    u16 curtain_left;
    bool idle;
  };
  // The count matters when the curtain is moving off, with bit 9 set: 54 left is still idle and 53
  // is play. A curtain laid out is idle even at 40.
  const Idle cases[] = {
      {"ships held", 0x04, 0, 0, 0, true},
      {"ships entering", 0, 1, 0, 0, true},
      {"curtain laid out", 0, 0, 0x8000, 40, true},
      {"curtain moving off, 54 left", 0, 0, 0x8200, 54, true},
      {"curtain moving off, 53 left", 0, 0, 0x8200, 53, false},
      {"play", 0, 0, 0, 0, false},
  };
  for (const Idle& c : cases) {
    SCOPED_TRACE(c.name);
    place_ship(0x2000, 0x2000, 0x8000, 4);
    hold(right);
    // Right is held with a bank of 4, so a frame that is not idle must change the controls, the
    // bank and the y step. All three are compared with c.idle, which tests both outcomes at once.
    wr(p1_controls, u16{0x1234});
    wr(game_mode_flags, c.mode_flags);
    wr(ships_entry_pending, c.entry);
    wr(curtain_control, c.curtain);
    wr(curtain_count, c.curtain_left);
    on_fiber::run([] { ship_update<version_us>(p1_slot, p1_ship, p1_laser, p1_bomb_slots.address); });
    EXPECT_EQ(rd(p1_controls) == 0x1234, c.idle);
    EXPECT_EQ(rd(ship_bank, p1_ship) == 4, c.idle);
    EXPECT_EQ(rd(ship_step_y, p1_ship) == untouched, c.idle);
  }
}

TEST_F(ShipMovement, BankPictureForEveryBank) {
  // The word offset from the tables' middle for banks -8 to +8.
  constexpr i32 offsets[17] = {-4, -4, -2, -2, -2, -2, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 4};
  for (u16 type : {u16{0}, u16{2}}) {
    // The groups are not symmetrical about 0: banks -2 to 3 share the middle picture, -6 to -3 and
    // 4 to 7 the next ones, and the outermost takes -8 and -7 on one side but 8 alone on the
    // other.
    for (i32 bank = -8; bank <= 8; bank++) {
      SCOPED_TRACE(testing::Message() << "type " << type << " bank " << bank);
      wr(ship_bank, p1_ship, static_cast<u16>(bank));
      wr(ship_type, p1_ship, type);
      wr(ship_extent_px, p1_ship, u16{0x1111});
      on_fiber::run([] { update_ship_bank_sprite<version_us>(p1_ship); });
      const i32 u = offsets[bank + 8];
      // The type adds 20 to the code per unit, so type 2 lies 40 above type 0. The extents depend
      // on the bank alone and come as a pair: an offset of -4 reads them at -8 and -6.
      EXPECT_EQ(rd(ship_code, p1_ship), static_cast<u16>(bank_code(u) + 20 * type));
      EXPECT_EQ(rd(ship_extent_py, p1_ship), bank_extent(2 * u));
      EXPECT_EQ(rd(ship_extent_ny, p1_ship), bank_extent(2 * u + 2));
      EXPECT_EQ(rd(ship_extent_px, p1_ship), 0x1111);
    }
  }
}

class SideScroll : public ShipMovement {
 protected:
  static void ships(u16 p1_flags, u16 p2_flags) {
    wr(ship_flags, p1_ship, p1_flags);
    wr(ship_flags, p2_ship, p2_flags);
  }
  // Both requests run in a fixed order, player 1 first, and add to one shared word. The caller
  // must clear that word beforehand, or an old request would count as a third share.
  static void request_both(u16 m1, u16 m2) {
    wr(ship_step_y, p1_ship, m1);
    wr(ship_step_y, p2_ship, m2);
    on_fiber::run([] {
      request_side_scroll(p1_ship);
      request_side_scroll(p2_ship);
    });
  }
};

TEST_F(SideScroll, OneShipAimsTheScrollByItsY) {
  struct Aim {
    u16 y;
    u16 pixels;  // the stage task's word +40
    u16 request;
  };
  // A lone ship's request follows its distance from y 0x1E00: 0x1A80 to either side gives 0x0A00
  // or minus 0x0A00, and 0xA8 to either side still gives 0. What has been scrolled is taken off,
  // so 0x0040 leaves 0x09C0.
  for (Aim c : {Aim{0x1E00, 0, 0}, Aim{0x3880, 0, 0x0A00}, Aim{0x0380, 0, 0xF600}, Aim{0x1EA8, 0, 0},
                Aim{0x1D58, 0, 0}, Aim{0x3880, 0x0040, 0x09C0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.y);
    ships(0x8000, 0);
    wr(ship_y, p1_ship, c.y);
    wr(ship_step_y, p1_ship, u16{0x0300});
    wr(side_scroll_pixels, stage_task_slot, c.pixels);
    // The old request must be replaced and not added to, unlike the shared case with two ships.
    wr(side_scroll_request, u16{0x0123});
    wr(stage_clear_flag, u16{0});
    on_fiber::run([] { request_side_scroll(p1_ship); });
    EXPECT_EQ(rd(side_scroll_request), c.request);
    EXPECT_EQ(rd(ship_step_y, p1_ship), 0x0300);  // nothing else is touched
    EXPECT_EQ(rd(ship_flags, p1_ship), 0x8000);
  }
}

TEST_F(SideScroll, TwoShipsShareTheirSidewaysMoves) {
  struct Share {
    u16 m1, m2;
    u16 request;
  };
  // A move counts for a quarter plus an eighth of itself, so 0x0300 gives 0x0120. Moves the same
  // way do not add up: the larger stands, and 0x0100 beside 0x0300 changes nothing. Opposite moves
  // do add: minus 0x60 and 0x0120 make 0x00C0.
  for (Share c : {Share{0x0300, 0x0100, 0x0120}, Share{0x0300, 0xFD00, 0}, Share{0xFD00, 0xFF00, 0xFEE0},
                  Share{0xFF00, 0x0300, 0x00C0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.m1 << " " << c.m2);
    ships(0x8000, 0x8000);
    wr(side_edge_flags, u8{0});
    wr(side_scroll_request, u16{0});
    request_both(c.m1, c.m2);
    EXPECT_EQ(rd(side_scroll_request), c.request);
    // The sideways move is used up by the request, so the step is cleared, and bit 5 of the ship's
    // flags records that there was one.
    EXPECT_EQ(rd(ship_step_y, p1_ship), 0);
    EXPECT_EQ(rd(ship_flags, p1_ship), 0x8020);
  }
}

TEST_F(SideScroll, SmallMovesEdgesAndTheStageClear) {
  ships(0x8000, 0x8000);
  wr(side_edge_flags, u8{0});
  struct Small {
    u16 m;
    u16 request;
    u16 flags;
  };
  // The two fractions are rounded down separately. Moves of 1 to 3 give 0 and 4 gives 1, while
  // minus 1 gives minus 1 twice, hence 0xFFFE. Bit 5 follows the move and not the request: it is
  // set for a move of 1 that asks for nothing.
  for (Small c : {Small{0xFFFF, 0xFFFE, 0x8020}, Small{1, 0, 0x8020}, Small{2, 0, 0x8020}, Small{3, 0, 0x8020}, Small{4, 1, 0x8020},
                  Small{0, 0, 0x8000}}) {
    wr(side_scroll_request, u16{0});
    wr(ship_flags, p1_ship, static_cast<u16>(c.flags ^ 0x0020));  // bit 5 the other way first
    wr(ship_step_y, p1_ship, c.m);
    on_fiber::run([] { request_side_scroll(p1_ship); });
    EXPECT_EQ(rd(side_scroll_request), c.request) << c.m;
    EXPECT_EQ(rd(ship_flags, p1_ship), c.flags) << c.m;
    EXPECT_EQ(rd(ship_step_y, p1_ship), 0) << c.m;
  }
  // A ship held at an edge blocks requests toward that side.
  for (u8 edge : {u8{0x80}, u8{0x40}}) {
    // 0x80 blocks requests toward higher y, so just player 2's minus 0x0120 is left; 0x40 blocks
    // the other side and leaves player 1's 0x0120.
    wr(side_edge_flags, edge);
    wr(side_scroll_request, u16{0});
    request_both(0x0300, 0xFD00);
    EXPECT_EQ(rd(side_scroll_request), edge == 0x80 ? 0xFEE0 : 0x0120);
  }
  // During a stage clear a lone ship shares its move too.
  ships(0x8000, 0);
  wr(side_edge_flags, u8{0});
  wr(stage_clear_flag, u16{1});
  wr(side_scroll_request, u16{0});
  // At this y a lone ship's aim would be 0x0A00, as tested above. Getting 0x0120, the share of a
  // move of 0x0300, shows that the stage clear switches the rule.
  wr(ship_y, p1_ship, u16{0x3880});
  wr(ship_step_y, p1_ship, u16{0x0300});
  on_fiber::run([] { request_side_scroll(p1_ship); });
  EXPECT_EQ(rd(side_scroll_request), 0x0120);
}

}  // namespace players_movement_test
