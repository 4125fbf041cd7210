// The developers' debug controls of the ship: the power raised by half steps
// with button C, the level pointers' stop, and the three-button self-destruct.
#include <gtest/gtest.h>

#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/on_fiber.h"
#include "support/ships_rom.h"

namespace players_debug_controls_test {

using namespace ships_rom;

class DebugControls : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
    wr(debug_flags, u8{0x04});
  }
  // One press of C for the player's ship, straight to the debug step.
  static bool press_c(u32 slot, u32 ship) {
    wr(slot == p1_slot ? p1_controls : p2_controls, u16{0x0040});
    bool ended = false;
    on_fiber::run([&] { ended = ship_debug_controls<version_us>(slot, ship); });
    return ended;
  }
  // A ship of a type at a power with no half step pending, and the player's
  // level pointers.
  static void set_power(u32 ship, u16 type, u16 power, u32 shot_levels, u32 laser_levels) {
    const bool player2 = ship == p2_ship;
    wr(ship_type, ship, type);
    wr(ship_power, ship, power);
    wr(ship_half_power, ship, u16{0});
    wr(player2 ? p2_shot_level_pointer : p1_shot_level_pointer, shot_levels);
    wr(player2 ? p2_laser_level_pointer : p1_laser_level_pointer, laser_levels);
  }
  Rom rom;
};

TEST_F(DebugControls, TwoPressesOfCMakeOneLevel) {
  set_power(p1_ship, 0, 2, count_word(2), 0x00031000);
  wr(beam_part_step, p1_laser_work, u16{0x55});
  EXPECT_FALSE(press_c(p1_slot, p1_ship));
  EXPECT_EQ(rd(ship_half_power, p1_ship), 1);
  EXPECT_EQ(rd(ship_power, p1_ship), 2);
  EXPECT_EQ(rd(p1_shot_level_pointer), count_word(2));
  EXPECT_EQ(rd(beam_part_step, p1_laser_work), 0);
  EXPECT_FALSE(press_c(p1_slot, p1_ship));
  EXPECT_EQ(rd(ship_half_power, p1_ship), 0);
  EXPECT_EQ(rd(ship_power, p1_ship), 3);
  EXPECT_EQ(rd(p1_shot_level_pointer), count_word(3));
  EXPECT_EQ(rd(p1_laser_level_pointer), 0x00031002u);
  EXPECT_EQ(rd(p1_max_power_flag), 0);
}

// From power 4 the max power flag is set at the half step, and the full step
// wraps the power to 0 and clears it; the pointers advance up to the entry
// that holds 9 minus the ship type, and no farther.
TEST_F(DebugControls, FullStepFromFourWrapsAndThePointersStop) {
  set_power(p2_ship, 2, 4, count_word(6), 0x00031200);
  press_c(p2_slot, p2_ship);
  EXPECT_EQ(rd(p2_max_power_flag), 1);
  EXPECT_EQ(rd(ship_power, p2_ship), 4);
  press_c(p2_slot, p2_ship);
  EXPECT_EQ(rd(ship_power, p2_ship), 0);
  EXPECT_EQ(rd(p2_max_power_flag), 0);
  EXPECT_EQ(rd(p2_shot_level_pointer), count_word(7));
  EXPECT_EQ(rd(p1_max_power_flag), 0);
  for (int step = 0; step < 4; step++) press_c(p2_slot, p2_ship);
  EXPECT_EQ(rd(ship_power, p2_ship), 2);
  EXPECT_EQ(rd(p2_shot_level_pointer), count_word(7));
  EXPECT_EQ(rd(p2_laser_level_pointer), 0x00031202u);
}

// The power word counts as a whole word: a value outside 0-4 wraps only when
// it passes exactly 5.
TEST_F(DebugControls, OnlyFiveWraps) {
  wr(ship_power, p1_ship, u16{7});
  wr(ship_half_power, p1_ship, u16{1});
  wr(p1_shot_level_pointer, count_word(9));
  press_c(p1_slot, p1_ship);
  EXPECT_EQ(rd(ship_power, p1_ship), 8);
}

TEST_F(DebugControls, DebugModeOffDoesNothing) {
  wr(debug_flags, u8{0});
  wr(ship_power, p1_ship, u16{1});
  wr(ship_flags, p1_ship, u16{0x8000});
  wr(p1_inputs, u16{0x0070});
  EXPECT_FALSE(press_c(p1_slot, p1_ship));
  EXPECT_EQ(rd(ship_half_power, p1_ship), 0);
  EXPECT_EQ(rd(ship_power, p1_ship), 1);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0x8000);
}

// Player 1's shot, bomb and C together: both ship tasks read them, so both
// ships in play are lost in the same frame.
TEST_F(DebugControls, PlayerOnesThreeButtonsDestroyBothShips) {
  for (u32 ship : {p1_ship, p2_ship}) {
    wr(ship_flags, ship, u16{0x8000});
    wr(ship_x, ship, u16{0x2000});
    wr(ship_y, ship, u16{0x2000});
  }
  wr(p1_lives_word, u16{3});
  wr(p2_lives_word, u16{3});
  wr(p1_inputs, u16{0x0070});
  on_fiber::run([] {
    ship_update<version_us>(p1_slot, p1_ship, p1_laser, p1_bomb_slots.address);
    ship_update<version_us>(p2_slot, p2_ship, p2_laser, p2_bomb_slots.address);
  });
  EXPECT_EQ(rd(ship_flags, p1_ship), 0x0100);
  EXPECT_EQ(rd(ship_flags, p2_ship), 0x0100);
  EXPECT_EQ(rd(p1_ship_lost), 1);
  EXPECT_EQ(rd(p2_ship_lost), 1);
}

// Any two of the three buttons leave the ships alone.
TEST_F(DebugControls, TwoOfTheThreeButtonsDestroyNothing) {
  for (u16 held : {u16{0x0060}, u16{0x0050}, u16{0x0030}}) {
    SCOPED_TRACE(held);
    wr(ship_flags, p1_ship, u16{0x8000});
    wr(p1_lives_word, u16{3});
    wr(p1_ship_lost, u16{0});
    wr(p1_inputs, held);
    bool lost = true;
    on_fiber::run([&] { lost = ship_debug_controls<version_us>(p1_slot, p1_ship); });
    EXPECT_FALSE(lost);
    EXPECT_EQ(rd(ship_flags, p1_ship), 0x8000);
    EXPECT_EQ(rd(p1_ship_lost), 0);
  }
}

}  // namespace players_debug_controls_test
