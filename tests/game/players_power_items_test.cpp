// The power-up and full-power items on synthetic random tables and level
// tables: the bounces at each edge, the wander time, the beaten boss and the
// two screen tests; the power steps of a run of power-up items taken by one
// player, with the level pointers, the max-power flag and the popups; and the
// full-power item below and at the top.
#include <gtest/gtest.h>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/game_rom.h"
#include "support/items_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace players_power_items_test {

using items_rom::put_item;
using items_rom::run_kind;

const u32 item = item_pool.at(0);
constexpr u16 power_up = 0x8010;    // first run done
constexpr u16 full_power = 0x8011;

class PowerItems : public testing::Test {
 protected:
  void SetUp() override {
    ships_rom::start(rom);
    wr(objects_frozen, u16{0});
    wr(boss_flags, u8{0});
    wr(scroll_base, u16{0});
    wr(draw_lists_done, u16{1});
  }
  // A player at a power, with ship type 1 and its level pointers at level 0.
  static void put_player(u32 ship, u16 power, u16 half = 0) {
    for (u32 o = 0; o < 64; o += 2) ram_write16(ship + o, 0);
    wr(ship_flags, ship, ship_in_play);
    wr(ship_power, ship, power);
    wr(ship_half_power, ship, half);
    const bool p2 = ship == p2_ship;
    wr(p2 ? p2_ship_type : p1_ship_type, u16{1});
    wr(p2 ? p2_max_power_flag : p1_max_power_flag, u16{0});
    wr(p2 ? p2_shot_level_pointer : p1_shot_level_pointer, ships_rom::shot_levels(1));
    wr(p2 ? p2_laser_level_pointer : p1_laser_level_pointer, ships_rom::laser_levels(1));
  }
  items_rom::Rom rom;
};

u8 reflect_vertically(u8 d, u8 r) { return static_cast<u8>((static_cast<u8>(-d) + r) & 0x3F); }
u8 reflect_horizontally(u8 d, u8 r) { return static_cast<u8>((static_cast<u8>(-(d + 32)) + r) & 0x3F); }

// Frozen, so that nothing moves: the edges alone act. The random word starts at
// 4: the first draw gives 10, the second 12.
TEST_F(PowerItems, TheEdgesReflectByTheirRangesWithOneDrawEach) {
  constexpr u8 r1 = items_rom::random_3c98(5), r2 = items_rom::random_3c98(6);
  struct Case {
    u16 x, y;
    u8 direction;
    u16 y_after;
    u8 direction_after;
    u8 draws;
  };
  const Case cases[] = {
      {0x1000, 0x0200, 32, 0x0300, reflect_vertically(32, r1), 1},  // top: 32 reflected
      {0x1000, 0x0300, 31, 0x0300, 31, 0},                          // snapped, not reflected
      {0x3500, 0x0200, 32, 0x0300, reflect_vertically(40, r1), 1},  // x-dependent snap to 40
      {0x34FF, 0x0200, 33, 0x0300, reflect_vertically(33, r1), 1},
      {0x1000, 0xF700, 50, 0x0300, reflect_vertically(50, r1), 1},  // just below 0: the wrapped test
      {0x1000, 0x3900, 32, 0x3900, reflect_vertically(32, r1), 1},  // bottom: 32 reflected
      {0x1000, 0x3A00, 33, 0x3900, 33, 0},
      {0x2B00, 0x3900, 32, 0x3900, reflect_vertically(24, r1), 1},  // snap to 24
      {0x1000, 0x38FF, 10, 0x38FF, 10, 0},                          // inside
      {0x0700, 0x2000, 48, 0x2000, reflect_horizontally(48, r1), 1},  // left: 48 reflected
      {0x0700, 0x2000, 17, 0x2000, reflect_horizontally(17, r1), 1},
      {0x0700, 0x2000, 16, 0x2000, 16, 0},  // 16 not
      {0x0701, 0x2000, 48, 0x2000, 48, 0},
      {0x4D00, 0x2000, 15, 0x2000, reflect_horizontally(15, r1), 1},  // right: 15 and 49
      {0x4D00, 0x2000, 49, 0x2000, reflect_horizontally(49, r1), 1},
      {0x4D00, 0x2000, 16, 0x2000, 16, 0},  // 16 to 48 not
      {0x4D00, 0x2000, 48, 0x2000, 48, 0},
      // A corner: the vertical reflection first, the horizontal one on its result.
      {0x0700, 0x0300, 40, 0x0300, reflect_horizontally(reflect_vertically(40, r1), r2), 2},
  };
  wr(objects_frozen, u16{1});
  for (u16 flags : {power_up, full_power}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << flags << " " << c.x << " " << c.y << " " << int{c.direction});
      put_item(0, flags, c.x, c.y, c.direction);
      wr(random_state, u16{4});
      run_kind(0);
      EXPECT_EQ(rd(draw_y, item), c.y_after);
      EXPECT_EQ(rd(item_direction, item), c.direction_after);
      EXPECT_EQ(rd(random_state), 4 + c.draws);
      EXPECT_EQ(rd(item_wander_time, item), 0x0700);  // not counted while frozen
    }
  }
}

TEST_F(PowerItems, TheWanderTimeCountsUnfrozenFramesAndItsEndStopsTheEdges) {
  put_item(0, power_up, 0x2000, 0x2000, 8, 0);
  for (int f = 0; f < 3; f++) run_kind(0);
  EXPECT_EQ(rd(item_wander_time, item), 0x06FD);
  wr(objects_frozen, u16{1});
  for (int f = 0; f < 3; f++) run_kind(0);
  EXPECT_EQ(rd(item_wander_time, item), 0x06FD);
  // At its end an item at the top edge flies on.
  put_item(0, power_up, 0x1000, 0x0200, 32);
  wr(item_wander_time, item, u16{0});
  run_kind(0);
  EXPECT_EQ(rd(draw_y, item), 0x0200);
  EXPECT_EQ(rd(item_direction, item), 32);
}

TEST_F(PowerItems, ABeatenBossStopsThePowerUpItemsBouncingButNotTheFullPowerItems) {
  wr(objects_frozen, u16{1});
  wr(boss_flags, u8{0x02});
  put_item(0, power_up, 0x1000, 0x0200, 32);
  run_kind(0);
  EXPECT_EQ(rd(draw_y, item), 0x0200);
  EXPECT_EQ(rd(item_direction, item), 32);
  EXPECT_EQ(rd(item_wander_time, item), 0x0700);
  put_item(0, full_power, 0x1000, 0x0200, 32);
  wr(random_state, u16{4});
  run_kind(0);
  EXPECT_EQ(rd(draw_y, item), 0x0300);
  EXPECT_EQ(rd(item_direction, item), reflect_vertically(32, items_rom::random_3c98(5)));
}

// The power-up item uses the scrolled screen test, the full-power item the
// fixed one.
TEST_F(PowerItems, EachItemLeavesByItsOwnScreenTest) {
  struct Case {
    u16 x, y, scroll;
    bool power_up_kept, full_power_kept;
  };
  const Case cases[] = {
      {0x5C00, 0x2000, 0x0000, true, false},
      {0x2000, 0x3A00, 0x2000, false, true},
      {0x2000, 0x2000, 0x0000, true, true},
  };
  wr(objects_frozen, u16{1});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.x << " " << c.y);
    wr(scroll_base, c.scroll);
    for (u16 flags : {power_up, full_power}) {
      put_item(0, flags, c.x, c.y);
      wr(item_wander_time, item, u16{0});
      run_kind(0);
      EXPECT_EQ(rd(item_flags, item) != 0, flags == power_up ? c.power_up_kept : c.full_power_kept) << flags;
    }
  }
}

TEST_F(PowerItems, TheFirstRunSetsUpAndTakesAtOnce) {
  put_player(p1_ship, 4);
  wr(p1_max_power_flag, u16{1});
  put_item(0, 0x9000, 0x2000, 0x2000, 0, 0);
  wr(item_wander_time, item, u16{0});
  wr(item_picture_word, item, u16{0});
  wr(random_state, u16{0x0010});
  run_kind(0);
  EXPECT_EQ(rd(item_wander_time, item), 0x0700);
  EXPECT_EQ(rd(item_speed, item), 12);
  // A random direction with bit 3 set.
  EXPECT_EQ(rd(item_direction, item), (items_rom::random_3daa(0x11) & 0x3F) | 8);
  EXPECT_EQ(rd(item_picture_word, item), 0x0201);
  EXPECT_EQ(rd(item_flags, item), 0x9100);  // taken in the same run: a popup
}

// One player takes item after item: every second one is a power step, the
// level pointers stop where their word plus the ship type is 9, a half step
// at the top sets the max-power flag, and from then on each item is a popup.
TEST_F(PowerItems, APlayersPowerStepsOverARunOfItems) {
  struct Step {
    u16 half, power;
    u32 level;  // the pointers' level
    u16 max_flag;
    u16 state;  // the item's flags low byte afterwards
  };
  const Step steps[] = {
      {1, 0, 0, 0, 0x20}, {0, 1, 1, 0, 0x40}, {1, 1, 1, 0, 0x20}, {0, 2, 2, 0, 0x40},
      {1, 2, 2, 0, 0x20}, {0, 3, 2, 0, 0x40}, {1, 3, 2, 0, 0x20}, {0, 4, 2, 0, 0x40},
      {0, 4, 2, 1, 0x20},  // the top: the flag, and the pending half cleared
      {0, 4, 2, 1, 0x00},  // a popup: bit 8 set, bit 4 cleared
  };
  put_player(p1_ship, 0);
  put_player(p2_ship, 0);
  wr(p1_point_counter, 0u);
  u32 points = 0;
  for (const Step& s : steps) {
    const u32 k = static_cast<u32>(&s - steps);
    SCOPED_TRACE(k);
    put_item(0, 0x9010, 0x2000, 0x2000);
    wr(beam_part_step, p1_laser_work, u16{0x55});
    wr(laser_flags, p1_laser, u8{0xE0});
    run_kind(0);
    EXPECT_EQ(rd(ship_half_power, p1_ship), s.half);
    EXPECT_EQ(rd(ship_power, p1_ship), s.power);
    EXPECT_EQ(rd(p1_shot_level_pointer), ships_rom::shot_levels(1) + 2 * s.level);
    EXPECT_EQ(rd(p1_laser_level_pointer), ships_rom::laser_levels(1) + 2 * s.level);
    EXPECT_EQ(rd(p1_max_power_flag), s.max_flag);
    EXPECT_EQ(rd(ship_flags, p1_ship) & ship_full_power, s.max_flag != 0 ? ship_full_power : 0);
    EXPECT_EQ(rd(item_state, item), s.state);
    const bool step = s.state == 0x40;
    EXPECT_EQ(rd(p1_half_marker_cancel), step ? 1 : 0);
    // A power step stops the laser and clears its words.
    EXPECT_EQ(ram_read16(p1_laser_work + 30), step ? 0 : 0x55);
    EXPECT_EQ(rd(laser_flags, p1_laser), step ? 0xC0 : 0xE0);
    if (step) points += 0x100;  // the caption's
    if (s.state == 0) {
      points += 0x10000;
      EXPECT_EQ(rd(item_flags, item), 0x9100);
      EXPECT_EQ(rd(item_popup_word, item), 0x0100);
    }
    EXPECT_EQ(rd(p1_point_counter), points);
  }
  EXPECT_EQ(game_rom::text_cell(0x400E08), 0xFD00071Eu);  // the gauge of a power step
  EXPECT_EQ(game_rom::text_cell(0x400E00), 0xFD000720u);
  EXPECT_EQ(rd(ship_power, p2_ship), 0);
}

TEST_F(PowerItems, BothTouchBitsPlayer1TakesItAndBothArePaid) {
  put_player(p1_ship, 4);
  put_player(p2_ship, 4);
  wr(p1_max_power_flag, u16{1});
  wr(p1_point_counter, 0u);
  wr(p2_point_counter, 0u);
  put_item(0, 0x9810, 0x2000, 0x2000);
  run_kind(0);
  EXPECT_EQ(rd(item_flags, item) & 0x0110, 0x0100);
  EXPECT_EQ(rd(p1_point_counter), 0x10000u);
  EXPECT_EQ(rd(p2_point_counter), 0x10000u);
  // Below the top only player 1's power moves.
  put_player(p1_ship, 1);
  put_item(0, 0x9810, 0x2000, 0x2000);
  run_kind(0);
  EXPECT_EQ(rd(ship_half_power, p1_ship), 1);
  EXPECT_EQ(rd(ship_half_power, p2_ship), 0);
}

TEST_F(PowerItems, TheFullPowerItemBelowAndAtTheTop) {
  struct Case {
    u16 power, half, max_flag;
    bool popup;
  };
  const Case cases[] = {{3, 1, 0, false}, {3, 0, 0, false}, {4, 0, 0, true}, {4, 1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.power << " " << c.half << " " << c.max_flag);
    put_player(p2_ship, c.power, c.half);
    wr(p2_max_power_flag, c.max_flag);
    wr(p2_point_counter, 0u);
    wr(beam_part_step, p2_laser_work, u16{0x55});
    put_item(0, 0x8811, 0x2000, 0x2000);
    sound_requests::clear();
    run_kind(0);
    EXPECT_EQ(rd(ship_power, p2_ship), 4);
    // 0x332E, and below the top 0x7C13 after it on the same channel.
    EXPECT_EQ(sound_requests::code(3), c.popup ? 0x332E : 0x7C13);
    if (c.popup) {
      // Nothing of the ship changes.
      EXPECT_EQ(rd(item_flags, item), 0x8901);
      EXPECT_EQ(rd(item_popup_word, item), 0x1000);
      EXPECT_EQ(rd(p2_point_counter), 0x100000u);
      EXPECT_EQ(rd(p2_max_power_flag), c.max_flag);
      EXPECT_EQ(rd(ship_half_power, p2_ship), c.half);
      EXPECT_EQ(rd(p2_shot_level_pointer), ships_rom::shot_levels(1));
      EXPECT_EQ(ram_read16(p2_laser_work + 30), 0x55);
    } else {
      EXPECT_EQ(rd(item_flags, item), 0);
      EXPECT_EQ(rd(p2_point_counter), 0x100u);
      EXPECT_EQ(rd(p2_max_power_flag), c.half);
      EXPECT_EQ(rd(ship_flags, p2_ship) & ship_full_power, c.half != 0 ? ship_full_power : 0);
      EXPECT_EQ(rd(ship_half_power, p2_ship), 0);
      EXPECT_EQ(rd(p2_shot_level_pointer), ships_rom::shot_levels(1) + 8);
      EXPECT_EQ(rd(p2_laser_level_pointer), ships_rom::laser_levels(1) + 8);
      EXPECT_EQ(ram_read16(p2_laser_work + 30), 0);
    }
  }
}

}  // namespace players_power_items_test
