// A laser's charge, join, join animation, beam start and release, frame by
// frame through the laser routine.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/laser_rom.h"
#include "support/sound_requests.h"

namespace weapons_charge_test {

using namespace laser_rom;

// The same entry 21 that the join list test reaches through laser_part_pool.at(21), written out
// here at 32 bytes an entry.
constexpr u32 p1_head_parts = laser_part_pool.address + 21 * 32;
// The six steps between 12 and 6 give the six drops and the six recovery frames that
// ShipSlowsWhileJoinedAndRecoversWhenUp counts.
constexpr u8 slow_speed = 6;
constexpr u8 normal_speed = 12;

// Each test builds its starting state with deploy or join, then calls frame once per game frame
// and reads the laser's records. Nothing is started in a SetUp, so a test that skips both has no
// deployed laser.
class Charge : public testing::Test {
 protected:
  // Both ships of the kind; player 1's laser (and player 2's) deployed.
  void deploy(u16 kind, bool both = false) {
    start(rom, kind, kind);
    const u32 ships[2] = {p1_ship, p2_ship};
    for (u32 ship : ships) {
      // Start from the normal speed, with both limits known, so that a test can tell one speed
      // step from none.
      wr(ship_speed, ship, normal_speed);
      wr(ship_type_mark, ship, slow_speed);
      wr(ship_own_speed, ship, normal_speed);
      wr(ship_code, ship, u16{0x0A50});
    }
    wr(laser_word, p1_laser, u16{0x8000});
    if (both) wr(laser_word, p2_laser, u16{0x8000});
    // Thirty frames without any shot held are enough for the laser to reach state 0x03, the state
    // that every test starts its charge from.
    for (u32 f = 0; f < 30; f++) run_lasers();
    ASSERT_EQ(rd(laser_state, p1_laser), 0x03);
    wr(kind0_rotation_on, p1_laser_work, u16{1});
  }
  // A frame with player 1's (and player 2's) shot held or up.
  static void frame(bool held, bool p2_held = false) {
    // Both control words are written on every frame, so a shot counts as held only while each call
    // says so; leaving out the second argument lets player 2's shot up.
    wr(p1_controls, held ? u16{0x1000} : u16{0});
    wr(p2_controls, p2_held ? u16{0x1000} : u16{0});
    run_lasers();
  }
  // Held until the units of kind 1 or 2 have joined (15 frames from rest).
  void join(u16 kind) {
    deploy(kind);
    // The hold charges on frame 10, which is also the first closing step; frames 10 to 14 close
    // the units in and frame 15 joins them.
    for (u32 f = 0; f < 15; f++) frame(true);
    ASSERT_EQ(rd(laser_flags, p1_laser) & 0x10, 0x10);
  }
  static u8 direction1() { return rd(unit_direction, p1_laser); }
  static u8 direction2() { return rd(unit_direction, p1_unit2); }
  Rom rom;
};

TEST_F(Charge, TapsShorterThanTenFrames) {
  deploy(1);
  // 9 lies below the normal speed of 12, which leaves room for one visible step back after each of
  // the two taps: 9 to 10, then 10 to 11.
  wr(ship_speed, p1_ship, u8{9});
  // Extra bits above the deployed 0x03; the check after the charge expects them gone.
  wr(laser_state, p1_laser, u8{0x73});
  // The second round proves the reload: had the timer stayed at 1 after the first tap, the next
  // held frame would charge instead of reading 9.
  for (u32 round = 0; round < 2; round++) {
    for (u8 f = 1; f <= 9; f++) {
      frame(true);
      EXPECT_EQ(rd(charge_timer, p1_laser), 10 - f);
      EXPECT_EQ(rd(laser_flags, p1_laser) & 0x40, 0);
      EXPECT_EQ(direction1(), unit1_rest);
    }
    // Up while not charged: the timer again at 10, one speed step back.
    frame(false);
    EXPECT_EQ(rd(charge_timer, p1_laser), 10);
    EXPECT_EQ(rd(ship_speed, p1_ship), 10 + round);
  }
  for (u32 f = 1; f < 10; f++) frame(true);
  EXPECT_EQ(rd(laser_flags, p1_laser) & 0x40, 0);
  frame(true);  // the tenth: charged, and the units close in at once
  EXPECT_EQ(rd(charge_timer, p1_laser), 0);
  // 0x40 is the charged bit that stayed clear through the taps, now set beside 0x80.
  EXPECT_EQ(rd(laser_flags, p1_laser), 0xC0);
  EXPECT_EQ(rd(laser_charge_word, p1_laser), 0x0302);
  EXPECT_EQ(rd(laser_charge_byte, p1_laser), 0);
  EXPECT_EQ(rd(laser_state, p1_laser), 0x03);
  EXPECT_EQ(direction1(), unit1_rest - 8);
  EXPECT_EQ(direction2(), unit2_rest + 8);
  EXPECT_EQ(rd(ship_speed, p1_ship), 11);  // no speed step while closing
}

TEST_F(Charge, Kinds1And2JoinFromTheirRestDirections) {
  for (u16 kind : {1, 2}) {
    SCOPED_TRACE(kind);
    deploy(kind);
    // Differs from the 0x0A50 that deploy wrote, so the trail check below can only pass with the
    // code the ship has now.
    wr(ship_code, p1_ship, u16{0x0A54});
    for (u32 k = 0; k < 19; k++) {
      // A different value in each of the 19 entries, so that any entry the join fails to overwrite
      // with the ship's own position and code shows up.
      wr(p1_trail_positions[k], 0x11112222u + k);
      wr(p1_trail_codes[k], static_cast<u16>(k));
    }
    for (u32 f = 0; f < 9; f++) frame(true);
    // Cleared after the ninth held frame, so the check for silence covers just the charge and the
    // closing.
    sound_requests::clear();
    for (u8 f = 1; f <= 5; f++) {
      frame(true);
      EXPECT_EQ(direction1(), unit1_rest - 8 * f);
      EXPECT_EQ(direction2(), unit2_rest + 8 * f);
      EXPECT_EQ(rd(laser_flags, p1_laser) & 0x10, 0);
      EXPECT_EQ(rd(ship_laser_on, p1_ship), 0);
    }
    EXPECT_EQ(sound_requests::code(0), 0);
    frame(true);  // unit 2's direction passes 63: joined
    EXPECT_EQ(direction1(), 0);
    EXPECT_EQ(direction2(), 0);
    // The joined bit 0x10 has been added to the 0xC0 of a charged laser.
    EXPECT_EQ(rd(laser_flags, p1_laser), 0xD0);
    // Gives 6 for kind 1 and 4 for kind 2.
    EXPECT_EQ(rd(laser_slow_byte, p1_laser), 8 - 2 * kind);
    EXPECT_EQ(rd(slow_timer, p1_laser), 4);
    // The list's first step taken.
    EXPECT_EQ(rd(join_list, p1_laser), join_list_address(kind) + 6);
    EXPECT_EQ(rd(join_step, p1_laser), join_word(kind, 0, 0));
    EXPECT_EQ(rd(join_offset_x, p1_laser_work), join_word(kind, 0, 1));
    EXPECT_EQ(rd(draw_code, p1_laser), join_word(kind, 0, 2));
    EXPECT_EQ(rd(draw_size, p1_laser), 0x0202);
    EXPECT_EQ(rd(draw_offsets, p1_laser), 0xFC00FC00u);
    EXPECT_EQ(rd(ship_laser_on, p1_ship), 1);
    EXPECT_EQ(sound_requests::code(0), 0x0039);
    for (u32 k = 0; k < 19; k++) {
      EXPECT_EQ(rd(p1_trail_positions[k]), rd(draw_position, p1_ship)) << k;
      EXPECT_EQ(rd(p1_trail_codes[k]), 0x0A54) << k;
    }
    // The slow timer has only just been set to 4, so the join itself costs no speed.
    EXPECT_EQ(rd(ship_speed, p1_ship), normal_speed);
  }
}

TEST_F(Charge, Kind0AlignsAtASideFirst) {
  struct Case {
    u8 angle;   // unit 1's orbit angle at the charge
    u8 side;    // where the orbit stops
  };
  // Both angles are 6 short of their side, which takes one full move of 4 and then a cut one of 2:
  // 10, 14, 16 and 42, 46, 48.
  for (const Case c : {Case{10, 16}, Case{42, 48}}) {
    SCOPED_TRACE(int{c.angle});
    deploy(0);
    for (u32 f = 0; f < 9; f++) frame(true);
    // Set after nine held frames, one before the charge, because the orbit turns during the hold
    // and would have moved the angle on.
    wr(unit_angle, p1_laser, c.angle);
    frame(true);  // charged: the orbit now takes up to 4 steps a frame
    EXPECT_EQ(rd(laser_flags, p1_laser), 0xC8);
    EXPECT_EQ(rd(unit_angle, p1_laser), c.angle + 4);
    EXPECT_EQ(direction1(), unit1_rest);
    frame(true);  // stops on the side
    EXPECT_EQ(rd(unit_angle, p1_laser), c.side);
    EXPECT_EQ(rd(laser_flags, p1_laser), 0xC8);
    // Taken while the units stand on the side but before the aligned frame, the last moment at
    // which the pictures are unmirrored in both cases.
    const u8 attribute1 = rd(draw_attribute_low, p1_laser);
    const u8 attribute2 = rd(draw_attribute_low, p1_unit2);
    frame(true);  // aligned: closing in the same frame
    // Bit 0x08, held while the orbit runs to its side, gives way to 0x04 once the unit is aligned.
    EXPECT_EQ(rd(laser_flags, p1_laser), 0xC4);
    EXPECT_EQ(rd(unit_angle, p1_laser), c.side);
    EXPECT_EQ(direction1(), unit1_rest - 8);
    EXPECT_EQ(direction2(), unit2_rest + 8);
    // At 48 both pictures mirrored.
    const u8 mirror = c.side == 48 ? 0x04 : 0x00;
    EXPECT_EQ(rd(draw_attribute_low, p1_laser), attribute1 ^ mirror);
    EXPECT_EQ(rd(draw_attribute_low, p1_unit2), attribute2 ^ mirror);
    // A second frame also shows that the mirroring is done once: toggling 0x04 again would bring
    // the old attribute back.
    frame(true);  // the orbit stands
    EXPECT_EQ(rd(unit_angle, p1_laser), c.side);
    EXPECT_EQ(rd(draw_attribute_low, p1_laser), attribute1 ^ mirror);
  }
}

TEST_F(Charge, JoinListThenTheBeamForEachPlayer) {
  struct Case {
    u16 kind;
    bool player1;
    u32 channel;
    u16 join_sound;
    u16 beam_sound;
  };
  for (const Case c : {Case{1, true, 0, 0x0039, 0x0026}, Case{2, false, 1, 0x103B, 0x102D}}) {
    SCOPED_TRACE(c.player1);
    // Both lasers are deployed but only the tested player's shot is held, so the sound channel,
    // work record and parts must be that player's own.
    deploy(c.kind, true);
    const u32 laser = c.player1 ? p1_laser : p2_laser;
    const u32 work = c.player1 ? p1_laser_work : p2_laser_work;
    const u32 parts = laser_part_pool.at(c.player1 ? 21 : laser_parts_per_player + 21);
    sound_requests::clear();
    for (u32 f = 0; f < 15; f++) frame(c.player1, !c.player1);
    EXPECT_EQ(sound_requests::code(c.channel), c.join_sound);
    // Starts at 1 because the fifteenth held frame has already taken step 0 along with the join.
    for (u32 step = 1; step < join_steps; step++) {
      // Clearing before every frame makes a code of 0 mean that this very frame asked for no
      // sound.
      sound_requests::clear();
      frame(c.player1, !c.player1);
      EXPECT_EQ(rd(join_step, laser), join_word(c.kind, step, 0)) << step;
      EXPECT_EQ(rd(join_offset_x, work), join_word(c.kind, step, 1)) << step;
      EXPECT_EQ(rd(draw_code, laser), join_word(c.kind, step, 2)) << step;
      // The beam starts in the frame that takes the last step: the state's bit 0x04, the beam
      // sound and the first head part all appear together, and not a step earlier.
      const bool last = step + 1 == join_steps;
      EXPECT_EQ(rd(laser_state, laser) & 0x04, last ? 0x04 : 0) << step;
      EXPECT_EQ(sound_requests::code(c.channel), last ? c.beam_sound : 0) << step;
      EXPECT_EQ(ram_read16(parts) != 0, last) << step;
    }
    // The list stays on its last step.
    EXPECT_EQ(rd(join_list, laser), join_list_address(c.kind) + 6 * (join_steps - 1));
    sound_requests::clear();
    // Holding on with the beam already firing must not ask for its sound again.
    frame(c.player1, !c.player1);
    EXPECT_EQ(sound_requests::code(c.channel), 0);
  }
}

TEST_F(Charge, ShipSlowsWhileJoinedAndRecoversWhenUp) {
  // Ship type 1: 4 frames after the join, then every 6.
  join(1);
  std::vector<u32> drops;
  // The sixth drop falls on 4 + 5 x 6 = 34 and a seventh would fall on 40, so 40 frames are just
  // enough to show that the slow speed is a floor.
  for (u32 f = 1; f <= 40; f++) {
    const u8 before = rd(ship_speed, p1_ship);
    frame(true);
    if (rd(ship_speed, p1_ship) != before) drops.push_back(f);
  }
  // Down to the slow speed, then no further.
  EXPECT_EQ(drops, (std::vector<u32>{4, 10, 16, 22, 28, 34}));
  EXPECT_EQ(rd(ship_speed, p1_ship), slow_speed);
  // Recovery has no timer: one step a frame reaches 12 on the sixth frame, and the last two show
  // the cap.
  for (u8 f = 1; f <= 8; f++) {
    frame(false);
    EXPECT_EQ(rd(ship_speed, p1_ship), std::min<u8>(slow_speed + f, normal_speed));
  }
}

TEST_F(Charge, ReleaseDuringTheJoinAnimation) {
  join(1);
  // Everything the release has to reset gets a value it would not hold by chance, including a part
  // in use at entry 3.
  wr(ship_burst_count, p1_ship, u16{2});
  wr(ship_side_counts, p1_ship, u16{3});
  wr(unit_angle, p1_laser, u8{5});
  wr(unit_angle, p1_unit2, u8{60});
  wr(steer_timers, p1_laser_work, u16{0x0102});
  ram_write16(laser_part_pool.at(3), 0x8000);
  sound_requests::clear();
  frame(false);
  EXPECT_EQ(rd(ship_burst_count, p1_ship), 0);
  EXPECT_EQ(rd(ship_side_counts, p1_ship), 0);
  EXPECT_EQ(rd(steer_timers, p1_laser_work), 0x1919);
  EXPECT_EQ(rd(unit_angle, p1_laser), 0);
  EXPECT_EQ(rd(unit_angle, p1_unit2), 0);
  EXPECT_EQ(rd(charge_timer, p1_laser), 10);
  EXPECT_EQ(sound_requests::code(0), 0x0098);  // the stop routine's
  EXPECT_EQ(ram_read16(laser_part_pool.at(3)), 0);
  EXPECT_EQ(rd(laser_slow_byte, p1_laser), 6);
  EXPECT_EQ(rd(slow_timer, p1_laser), 4);
  // Only the joined bit 0x10 is dropped here; 0x40 stays until the units are back at rest.
  EXPECT_EQ(rd(laser_flags, p1_laser), 0xC0);  // still charged while the units return
  EXPECT_EQ(rd(laser_released, p1_laser), 1);
  EXPECT_EQ(rd(ship_laser_on, p1_ship), 0);
  EXPECT_EQ(rd(draw_size, p1_laser), released_size(1));
  EXPECT_EQ(rd(draw_offset_x, p1_laser), released_dx(1));
  EXPECT_EQ(rd(draw_code, p1_unit2), 0x2C90);
  // The units part from 0 at 4 a frame, half their closing speed; unit 2 counts downwards and
  // wraps in its byte, so its first step reads 0xFC.
  EXPECT_EQ(direction1(), 4);
  EXPECT_EQ(direction2(), 0xFC);
  for (u8 f = 2; f <= 12; f++) {
    frame(false);
    EXPECT_EQ(direction1(), 4 * f);
    EXPECT_EQ(direction2(), static_cast<u8>(-4 * f));
    EXPECT_EQ(rd(laser_flags, p1_laser), 0xC0);
  }
  // A marker that a second restoring of the sprites would overwrite.
  wr(draw_size, p1_laser, u16{0x5555});
  frame(false);  // back at rest: no longer charged
  EXPECT_EQ(direction1(), unit1_rest);
  EXPECT_EQ(direction2(), unit2_rest);
  EXPECT_EQ(rd(laser_flags, p1_laser), 0x80);
  EXPECT_EQ(rd(draw_size, p1_laser), 0x5555);  // the sprites are restored once
}

TEST_F(Charge, ThisShipsBombHoldsTheRelease) {
  join(2);
  for (u32 f = 0; f < 3; f++) frame(true);
  ASSERT_EQ(rd(laser_state, p1_laser) & 0x04, 0x04);  // the beam fires
  // With this second flag beside ship_in_play, letting the shot up does not release the laser.
  wr(ship_flags, p1_ship, static_cast<u16>(ship_in_play | ship_pushed_back));
  wr(ship_speed, p1_ship, u8{10});
  // The two frames below count 2 down to 0, which makes exactly one drop, from 10 to 9.
  wr(slow_timer, p1_laser, u8{2});
  sound_requests::clear();
  frame(false);
  frame(false);
  EXPECT_EQ(rd(laser_flags, p1_laser), 0xD0);
  EXPECT_EQ(rd(laser_state, p1_laser) & 0x04, 0x04);
  EXPECT_EQ(rd(charge_timer, p1_laser), 0);
  EXPECT_EQ(rd(ship_speed, p1_ship), 9);  // slowing still
  EXPECT_EQ(sound_requests::code(0), 0);
  // With the flag gone the next frame with the shot up releases at once, and its speed step goes
  // up again, from 9 to 10.
  wr(ship_flags, p1_ship, ship_in_play);
  frame(false);
  EXPECT_EQ(rd(laser_flags, p1_laser), 0xC0);
  EXPECT_EQ(rd(laser_state, p1_laser) & 0x04, 0);
  EXPECT_EQ(rd(ship_speed, p1_ship), 10);
  EXPECT_EQ(sound_requests::code(0), 0x0098);
}

TEST_F(Charge, BeamStoppedFromOutsideStartsAgain) {
  join(2);
  for (u32 f = 0; f < 2; f++) frame(true);
  ASSERT_EQ(rd(laser_state, p1_laser) & 0x04, 0x04);
  // The bomb or a power-up stops the beam; the shot stays held.
  wr(laser_word, p1_laser, static_cast<u16>(rd(laser_word, p1_laser) & 0xDFFB));
  // Emptied by hand, so that a filled entry after the next frame proves the head parts were made
  // anew.
  ram_write16(p1_head_parts, 0);
  sound_requests::clear();
  // One held frame is enough: the laser is still charged and joined, so neither the charge nor the
  // closing is run through again.
  frame(true);
  EXPECT_EQ(rd(laser_state, p1_laser) & 0x04, 0x04);
  EXPECT_EQ(sound_requests::code(0), 0x0026);
  EXPECT_NE(ram_read16(p1_head_parts), 0);
  EXPECT_EQ(rd(laser_flags, p1_laser), 0xD0);
}

}  // namespace weapons_charge_test
