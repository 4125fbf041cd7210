// The ship select screen's demonstration ships: the generated controls, the
// quiet ship of a player who has chosen, the type moves with their reset, and
// the two laser stops.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/on_fiber.h"
#include "support/ships_rom.h"
#include "support/sound_requests.h"

namespace players_ship_select_test {

using namespace ships_rom;


// Holds the ROM image for the whole test, since start() takes its data from it. GoogleTest builds
// a new fixture for each test, but the cases looped inside one test share RAM, so each case sets
// again the words it checks.
class ShipSelect : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
    // Cleared after the start, so that the codes read later come from the test's own steps.
    sound_requests::clear();
  }
  Rom rom;
};

TEST_F(ShipSelect, GeneratedControlsByFrameCount) {
  struct Auto {
    u16 frame;
    u8 live;
    u8 old_held;
    u8 held;
    u8 presses;
  };
  // In these rows bit 8 of the frame count picks the generated held bits, 0x14 when clear and 0x08
  // when set, and the two low live bits are added. Frame 0x104 with live 0x02 gives 0x08 | 0x02 =
  // 0x0A; frame 0x004 with live 0xF3 gives 0x14 | 0x03 = 0x17, the upper live bits being dropped.
  // The pairs 0x0FF/0x100 and 0x1FF/0x200 sit on both sides of each switch.
  for (Auto c : {Auto{0x0FF, 0x01, 0x14, 0x15, 0x09}, Auto{0x100, 0x01, 0x14, 0x09, 0x19},
                 Auto{0x1FF, 0x01, 0x14, 0x09, 0x09}, Auto{0x200, 0x01, 0x14, 0x15, 0x09},
                 Auto{0x104, 0x02, 0x08, 0x0A, 0x12}, Auto{0x004, 0xF3, 0x00, 0x17, 0x0B}}) {
    for (u32 player = 0; player < 2; player++) {
      SCOPED_TRACE(testing::Message() << std::hex << c.frame << " player " << player);
      const RamWord controls = player == 0 ? p1_controls : p2_controls;
      const RamWord other = player == 0 ? p2_controls : p1_controls;
      wr(frame_count, c.frame);
      wr(low_byte(player == 0 ? p1_inputs : p2_inputs), c.live);
      // The high byte carries the controls held before, the low byte the presses. The presses
      // start as 0xFF, so a stale bit left by a partial write would show.
      wr(controls, static_cast<u16>(c.old_held << 8 | 0xFF));
      wr(other, u16{0x5A5A});
      on_fiber::run([=] { auto_pilot_controls(player == 0 ? p1_ship : p2_ship); });
      EXPECT_EQ(rd(high_byte(controls)), c.held);
      EXPECT_EQ(rd(low_byte(controls)), c.presses);
      EXPECT_EQ(rd(other), 0x5A5A);
    }
  }
}

// The counts and timers start at differing nonzero values, so the zeros expected below must come
// from the update itself.
TEST_F(ShipSelect, ChosenShipGoesQuiet) {
  wr(game_mode, u16{mode_ship_select});
  wr(ship_type, p1_ship, u16{1});
  wr(ship_attribute_low, p1_ship, u8{1});
  wr(p1_shot_level_pointer, count_word(32));
  wr(ship_burst_count, p1_ship, u16{2});
  wr(ship_burst_timer, p1_ship, u16{3});
  wr(ship_side_timers, p1_ship, u16{4});
  wr(ship_side_counts, p1_ship, u16{5});
  wr(p1_ship_chosen, u8{1});
  // Bit 8 is set in all sixteen frames, where the generated controls would not be 0.
  for (u16 f = 0x100; f < 0x110; f++) {
    wr(frame_count, f);
    on_fiber::run([] { ship_update<version_us>(p1_slot, p1_ship, p1_laser, p1_bomb_slots.address); });
    EXPECT_EQ(rd(p1_controls), 0);
  }
  for (u32 k = 0; k < player_shot_pool.count; k++) EXPECT_EQ(rd(shot_status, player_shot_pool.at(k)), 0) << k;
  EXPECT_EQ(rd(ship_burst_count, p1_ship), 0);
  EXPECT_EQ(rd(ship_burst_timer, p1_ship), 0);
  EXPECT_EQ(rd(ship_side_timers, p1_ship), 0);
  EXPECT_EQ(rd(ship_side_counts, p1_ship), 0);
  // Not chosen, the same frames fire.
  wr(p1_ship_chosen, u8{0});
  for (u16 f = 0x100; f < 0x110; f++) {
    wr(frame_count, f);
    on_fiber::run([] { ship_update<version_us>(p1_slot, p1_ship, p1_laser, p1_bomb_slots.address); });
  }
  // Shows that the empty pool above is due to the chosen flag and not to a set-up that cannot
  // fire.
  EXPECT_NE(rd(shot_status, player_shot_pool.at(0)), 0);
}

// The type stays within 0 to 2, and the reset comes exactly when it changes. Up and down together
// take type 1 to 2; they do not cancel out.
TEST_F(ShipSelect, UpAndDownChangeTheType) {
  struct Move {
    const char* name;
    u32 player;
    u16 type;
    u8 edges;
    u16 cursor;
    // expected
    u16 type_after;
    bool reset;
  };
  const Move cases[] = {
      {"down at type 1", 0, 1, 0x02, 0, 2, true},  {"down at type 2", 0, 2, 0x02, 0, 2, false},
      {"up at type 0", 0, 0, 0x01, 0, 0, false},   {"up at type 1", 1, 1, 0x01, 0, 0, true},
      {"up and down together", 1, 1, 0x03, 0, 2, true}, {"no move", 0, 1, 0x30, 0, 1, false},
      {"cursor 3", 0, 1, 0x02, 3, 1, false},
  };
  for (const Move& c : cases) {
    SCOPED_TRACE(c.name);
    const u32 ship = c.player == 0 ? p1_ship : p2_ship;
    const u32 laser = c.player == 0 ? p1_laser : p2_laser;
    const RamByte moves = c.player == 0 ? p1_select_moves : p2_select_moves;
    const u32 work = c.player == 0 ? p1_laser_work : p2_laser_work;
    // Both players' shots are marked in use, so a reset that reached into the other half of the
    // pool would be seen.
    for (u32 k = 0; k < player_shot_pool.count; k++) wr(shot_status, player_shot_pool.at(k), u16{0x8001});
    wr(ship_type, ship, c.type);
    wr(ship_laser_on, ship, u8{1});
    wr(ship_colour, ship, u8{0xEE});
    wr(ship_burst_timer, ship, u16{2});
    wr(ship_burst_count, ship, u16{2});
    wr(ship_side_counts, ship, u16{2});
    wr(laser_word, laser, u16{0x0123});
    wr(flash_step, work, u16{0x0FFF});
    wr(low_byte(c.player == 0 ? p1_button_edges : p2_button_edges), c.edges);
    wr(c.player == 0 ? p1_select_cursor : p2_select_cursor, c.cursor);
    wr(c.player == 0 ? p1_ship_chosen : p2_ship_chosen, u8{0});
    // Preset so that a step without a move must write 0 here itself.
    wr(moves, u8{0xFF});
    sound_requests::clear();
    on_fiber::run([&] { ship_select_demo_step<version_us>(c.player == 0 ? p1_slot : p2_slot, ship); });
    // A move counts even where the type cannot follow: down at type 2 records 0x02 and clears the
    // flash step, yet causes no reset. Cursor 3 blocks the move altogether.
    const bool moved = (c.edges & 3) != 0 && c.cursor != 3;
    EXPECT_EQ(rd(moves), moved ? c.edges & 3 : 0);
    EXPECT_EQ(rd(flash_step, work), moved ? 0 : 0x0FFF);
    EXPECT_EQ(rd(ship_type, ship), c.type_after);
    EXPECT_EQ(rd(ship_laser_on, ship), c.reset ? 0 : 1);
    EXPECT_EQ(rd(ship_colour, ship), c.reset ? colour(c.player, c.type_after) : 0xEE);
    EXPECT_EQ(rd(ship_burst_timer, ship), c.reset ? 0 : 2);
    EXPECT_EQ(rd(ship_side_counts, ship), c.reset ? 0 : 2);
    EXPECT_EQ(rd(ship_burst_count, ship), 2);  // a running burst then waits
    // A laser stop clears bit 7, which 0x0123 already has clear; 0x8000 therefore needs a write of
    // its own in the reset.
    EXPECT_EQ(rd(laser_word, laser), c.reset ? 0x8000 : 0x0123);
    EXPECT_EQ(sound_requests::code(c.player), c.reset ? (c.player == 0 ? 0x0098 : 0x1099) : 0);
    for (u32 k = 0; k < player_shot_pool.count; k++) {
      // Player 1 owns the entries below shots_per_player and player 2 the rest; the two
      // comparisons agree just for the player's own half.
      const bool own = (k >= shots_per_player) == (c.player == 1);
      EXPECT_EQ(rd(shot_status, player_shot_pool.at(k)), c.reset && own ? 0 : 0x8001) << k;
    }
  }
}

TEST_F(ShipSelect, EachLaserStopClearsItsOwnWords) {
  for (u32 player = 0; player < 2; player++) {
    SCOPED_TRACE(player);
    const u32 areas[] = {laser_part_pool.address, laser_part_pool_b.address};
    // Each word gets the low half of its own address, so a word cleared or overwritten by mistake
    // can be told from its neighbours. The fill is repeated per player, as the first stop has
    // changed it.
    for (u32 area : areas)
      for (u32 a = area; a < area + 50 * 32; a += 2) ram_write16(a, static_cast<u16>(a));
    for (u32 a = p1_laser_state; a < p1_laser_state + 0x80; a += 2) ram_write16(a, static_cast<u16>(a));
    for (u32 laser : {p1_laser, p2_laser}) wr(laser_word, laser, u16{0xFFFF});
    sound_requests::clear();
    on_fiber::run([=] {
      if (player == 0) stop_p1_laser<version_us>();
      else stop_p2_laser<version_us>();
    });
    EXPECT_EQ(sound_requests::code(player), player == 0 ? 0x0098 : 0x1099);
    EXPECT_EQ(sound_requests::code(1 - player), 0);
    for (u32 area : areas) {
      for (u32 k = 0; k < 50; k++) {
        const u32 part = area + 32 * k;
        const bool own = (k >= laser_parts_per_player) == (player == 1);
        // A stop frees a part by zeroing its first word; the other fifteen words keep their
        // contents.
        EXPECT_EQ(ram_read16(part), own ? 0 : static_cast<u16>(part)) << std::hex << part;
        for (u32 o = 2; o < 32; o += 2) ASSERT_EQ(ram_read16(part + o), static_cast<u16>(part + o));
      }
    }
    const u32 own_laser = player == 0 ? p1_laser : p2_laser;
    const u32 other_laser = player == 0 ? p2_laser : p1_laser;
    // Of the sixteen bits just bit 7 goes: 0xFFFF becomes 0xFF7F.
    EXPECT_EQ(rd(laser_word, own_laser), 0xFF7F);
    EXPECT_EQ(rd(laser_word, other_laser), 0xFFFF);
    const u32 cleared[2][3] = {{p1_laser_state, p1_laser_impact, p1_laser_impact + 22},
                               {p2_laser_state, p2_laser_impact, p2_laser_impact + 22}};
    for (u32 side = 0; side < 2; side++)
      for (u32 a : cleared[side]) EXPECT_EQ(ram_read16(a), side == player ? 0 : static_cast<u16>(a)) << std::hex << a;
    // The word after player 1's state survives either stop, so the state is cleared as a single
    // word and not as a block.
    EXPECT_EQ(ram_read16(p1_laser_state + 2), static_cast<u16>(p1_laser_state + 2));
  }
}

}  // namespace players_ship_select_test
