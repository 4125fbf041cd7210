// The kind-0 laser units: their orbit and place by angle, the claim of a shot
// pair in the player's shot block, and the volleys with their flashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_rom.h"
#include "support/on_fiber.h"

namespace weapons_kind0_test {

using namespace laser_rom;
using draw_fixture::emitted;
using draw_fixture::Sprite;
using draw_fixture::words;

// Fixture for the tests below. They write the ship, unit and work fields they need straight into
// RAM, run one routine on a fiber, then read the records back.
class Kind0 : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
    // The volley tests pass no count word to the routine they call, so both players' level
    // pointers are aimed at a count of 10 before each test.
    wr(p1_laser_level_pointer, count_word(10));
    wr(p2_laser_level_pointer, count_word(10));
  }
  // Both ends are inclusive: fill(block, 0, 5) takes six entries. A non-zero first word marks an
  // entry as in use.
  static void fill(u32 block, u32 from, u32 to) {
    for (u32 k = from; k <= to; k++) ram_write16(shot(block, k), 0x8000);
  }
  // Zeroes just the first word of each entry, so the other words keep what an earlier case wrote
  // there.
  static void clear_blocks() {
    for (u32 k = 0; k < 66; k++) ram_write16(shot(p1_block, k), 0);
  }
  Rom rom;
};

TEST_F(Kind0, PlaceByAngle) {
  struct Case {
    u8 angle;
    u8 index;
    bool mirrored;
  };
  // Angles run from 0 to 63. Past 32 the unit uses the picture and offsets of 64 minus the angle,
  // mirrored: 33 reads entry 31, and 63 reads entry 1. 32 itself is still unmirrored.
  for (const Case c : {Case{0, 0, false}, Case{16, 16, false}, Case{24, 24, false}, Case{32, 32, false},
                       Case{33, 31, true}, Case{48, 16, true}, Case{63, 1, true}}) {
    SCOPED_TRACE(int{c.angle});
    wr(ship_x, p1_ship, u16{0x1000});
    wr(ship_y, p1_ship, u16{0x2000});
    wr(unit_angle, p1_laser, c.angle);
    // The seed has bit 2 clear, so an unmirrored placement must set it (0x3116) while a mirrored
    // one leaves the word at 0x3112.
    wr(draw_attribute, p1_laser, u16{0x3112});
    on_fiber::run([] { place_kind0_unit<version_us>(p1_ship, p1_laser); });
    EXPECT_EQ(rd(draw_attribute, p1_laser), c.mirrored ? 0x3112 : 0x3116);
    EXPECT_EQ(rd(draw_code, p1_laser), orbit_code(c.index));
    const bool wide = orbit_wide(c.index);
    EXPECT_EQ(words(p1_laser + 10, 3), (std::vector<u16>{wide ? u16{0x0201} : u16{0x0101},
                                                         wide ? u16{0xFC00} : u16{0xFE00}, 0xFE00}));
    // The y offset goes in negated unless mirrored; added as one long, its
    // two's complement carries into x.
    EXPECT_EQ(rd(draw_x, p1_laser), 0x1000 + orbit_dx(c.index) + (c.mirrored ? 0 : 1));
    // The carry is lost from y itself: an offset of 0x100 is added as 0xFF00, and 0x2000 + 0xFF00
    // = 0x11F00 leaves 0x1F00.
    EXPECT_EQ(rd(draw_y, p1_laser), c.mirrored ? 0x2000 + orbit_dy(c.index) : 0x2000 - orbit_dy(c.index));
  }
  // A carry out of a stored y offset moves x on by one too.
  wr(ship_y, p1_ship, u16{0xFF00});
  // Angle 33 is mirrored, so its offset is added as stored; any carry here comes from the ship
  // standing at y 0xFF00, not from a negation.
  wr(unit_angle, p1_laser, u8{33});
  on_fiber::run([] { place_kind0_unit<version_us>(p1_ship, p1_laser); });
  EXPECT_EQ(rd(draw_x, p1_laser), 0x1000 + orbit_dx(31) + 1);
  EXPECT_EQ(rd(draw_y, p1_laser), static_cast<u16>(0xFF00 + orbit_dy(31)));
}

TEST_F(Kind0, Orbit) {
  struct Case {
    u8 flags;
    u16 rotation;
    u8 angle;
    // expected
    u8 angle_after;
    bool placed;
  };
  // With flags 0x80 the angle steps by 1 and wraps from 63 to 0. With 0x88 it still steps by 1 at
  // 15, but by 4 at 16, and 46 stops at 48 instead of reaching 50. Rotation 0 places the unit
  // without turning it; 0x84 does neither.
  for (const Case c : {Case{0x80, 1, 5, 6, true}, Case{0x80, 1, 63, 0, true}, Case{0x88, 1, 15, 16, true},
                       Case{0x88, 1, 16, 20, true}, Case{0x88, 1, 46, 48, true}, Case{0x80, 0, 5, 5, true},
                       Case{0x84, 1, 5, 5, false}}) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.flags} << std::dec << " " << int{c.angle});
    wr(laser_flags, p1_laser, c.flags);
    wr(kind0_rotation_on, p1_laser_work, c.rotation);
    wr(unit_angle, p1_laser, c.angle);
    // 0x77 lies outside the 0 to 63 range, so it survives only if unit 2's angle was not written.
    // The draw code 0x1111 does the same job for the placement.
    wr(unit_angle, p1_unit2, u8{0x77});
    wr(draw_code, p1_laser, u16{0x1111});
    on_fiber::run([] { laser_type0_sweep<version_us>(p1_ship, p1_laser_work, p1_laser); });
    EXPECT_EQ(rd(unit_angle, p1_laser), c.angle_after);
    // Unit 2 is kept half a turn from unit 1: 6 gives 38, and 48 gives 80, which wraps to 16.
    EXPECT_EQ(rd(unit_angle, p1_unit2), c.rotation != 0 && c.placed ? (c.angle_after + 32) & 63 : 0x77);
    EXPECT_EQ(rd(draw_code, p1_laser) != 0x1111, c.placed);
  }
}

TEST_F(Kind0, ShotPairSearch) {
  struct Case {
    const char* name;
    u16 out;    // players_out
    u32 count;  // the count word
    u32 used_first_to;   // entries 0..this in use (33: none)
    u32 used_second_to;  // entries 22..this in use (33: none)
    // expected
    i32 first;  // entry, -1 for a failed claim
    // Not compared when the claim fails; the 0 in those rows is a filler.
    i32 second;
  };
  // The two groups are searched independently, so a pair can be entries 5 and 22, and one full
  // group fails the whole claim. With two players the count word of 40 gives way to six entries a
  // group. In the last case the entries after 32 are zero, so a search running past the block
  // would find one and fail the test.
  const Case cases[] = {
      {"both free", 0, 10, 33, 33, 0, 22},
      {"two players: 6 a group", 0, 40, 5, 33, -1, 0},
      {"two players: the sixth", 0, 40, 4, 33, 5, 22},
      {"two players: second group", 0, 40, 33, 27, -1, 0},
      {"one player: the count word", 0x10, 40, 5, 27, 6, 28},
      {"one player: count 3", 0x10, 3, 3, 33, -1, 0},
      {"first group full", 0x10, 10, 10, 33, -1, 0},
      {"never past the block", 0x20, 63, 32, 32, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_blocks();
    wr(players_out, c.out);
    if (c.used_first_to < 33) fill(p1_block, 0, c.used_first_to);
    if (c.used_second_to < 33) fill(p1_block, 22, c.used_second_to);
    ShotPair pair{};
    on_fiber::run([&] { pair = find_free_shot_entries(1, count_word(c.count), p1_block); });
    EXPECT_EQ(pair.flags.c, c.first < 0);
    if (c.first >= 0) {
      EXPECT_EQ(pair.first, shot(p1_block, static_cast<u32>(c.first)));
      EXPECT_EQ(pair.second, shot(p1_block, static_cast<u32>(c.second)));
    } else {
      // The count is left one below zero, as a countdown that ran out.
      EXPECT_EQ(pair.count, 0xFFFF);
    }
  }
  // Player 2's groups lie in its own block.
  clear_blocks();
  wr(players_out, u16{0});
  ShotPair pair{};
  on_fiber::run([&] { pair = find_free_shot_entries(0, count_word(10), p2_block); });
  EXPECT_FALSE(pair.flags.c);
  EXPECT_EQ(pair.first, shot(p2_block, 0));
  EXPECT_EQ(pair.second, shot(p2_block, 22));
}

TEST_F(Kind0, VolleyLengths) {
  struct Case {
    u16 power;
    std::vector<u32> presses;
    // expected: the frames that fire
    std::vector<u32> fired;
  };
  // Power 0 gives four volleys three frames apart, power 4 gives twelve two frames apart. A press
  // during a volley run fires at once and starts the run again instead of adding to it: the press
  // on frame 5 replaces the volleys due on 6 and 9 with 5, 8, 11 and 14.
  const Case cases[] = {
      {0, {0}, {0, 3, 6, 9}},
      {4, {0}, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
      {0, {0, 5}, {0, 3, 5, 8, 11, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    wr(ship_power, p1_ship, c.power);
    // A count left over from the previous case would fire extra volleys.
    wr(ship_side_counts, p1_ship, u16{0});
    std::vector<u32> fired;
    for (u32 f = 0; f < 30; f++) {
      // Clearing every frame means a non-zero entry 0 was written on this frame, and keeps the
      // groups from filling up.
      clear_blocks();
      const bool press = std::find(c.presses.begin(), c.presses.end(), f) != c.presses.end();
      // Bit 4 is set on press frames only, bit 12 on every frame, so the later volleys of a run
      // fire without a new press.
      wr(p1_controls, press ? u16{0x1010} : u16{0x1000});
      on_fiber::run([] { kind0_unit_shots<version_us>(1, p1_controls.address, p1_ship, p1_laser_work, p1_unit2); });
      if (ram_read16(shot(p1_block, 0)) != 0) fired.push_back(f);
      EXPECT_EQ(ram_read16(shot(p1_block, 0)) != 0, ram_read16(shot(p1_block, 22)) != 0);
    }
    EXPECT_EQ(fired, c.fired);
    EXPECT_EQ(rd(ship_side_counts, p1_ship), 0);
  }
}

TEST_F(Kind0, ShotsAndFlashesByAngle) {
  struct Case {
    u8 angle1;
    u8 angle2;
    bool half_power;
    // expected
    bool unit1_in_first;
  };
  // The units sit half a turn apart. Unit 1 takes the first group's entry at angles 16 to 47 and
  // the second group's otherwise; unit 2 gets the other one.
  for (const Case c : {Case{0, 32, false, false}, Case{15, 47, true, false}, Case{16, 48, false, true},
                       Case{32, 0, false, true}, Case{33, 1, false, true}, Case{47, 15, false, true},
                       Case{48, 16, false, false}, Case{63, 31, false, false}}) {
    SCOPED_TRACE(testing::Message() << int{c.angle1} << " " << int{c.angle2});
    clear_blocks();
    draw_fixture::new_frame();
    wr(ship_power, p1_ship, u16{2});
    wr(ship_half_power, p1_ship, c.half_power ? u16{1} : u16{0});
    wr(flash_step, p1_laser_work, u16{10});
    wr(unit_angle, p1_laser, c.angle1);
    wr(unit_angle, p1_unit2, c.angle2);
    wr(draw_x, p1_laser, u16{0x1000});
    wr(draw_y, p1_laser, u16{0x1800});
    wr(draw_x, p1_unit2, u16{0x2000});
    wr(draw_y, p1_unit2, u16{0x2800});
    wr(p1_controls, u16{0x1010});
    on_fiber::run([] { kind0_unit_shots<version_us>(1, p1_controls.address, p1_ship, p1_laser_work, p1_unit2); });
    EXPECT_EQ(rd(flash_step, p1_laser_work), 20);
    // m is unit 1's entry and o is unit 2's, whichever groups they fall in.
    const u32 m = shot(p1_block, c.unit1_in_first ? 0 : 22);
    const u32 o = shot(p1_block, c.unit1_in_first ? 22 : 0);
    const bool mirror1 = c.angle1 > 32;
    const bool mirror2 = c.angle2 > 32;
    const u32 a1 = mirror1 ? 64u - c.angle1 : c.angle1;
    const u32 a2 = mirror2 ? 64u - c.angle2 : c.angle2;
    // The flashes: unit 1's attribute for both, each unit's own record.
    const u16 flash_attribute = mirror1 ? 0x0830 : 0x0834;
    // Each position is cut to 16 bits before the shift: 0x1800 + 0xFE02 becomes 0x1602, then 0x58.
    // Without the inner cast the carry would survive as 0x458.
    EXPECT_EQ(emitted(), (std::vector<Sprite>{
                             {flash_attribute, flash_code(2, a1, 2),
                              static_cast<u16>(static_cast<u16>(0x1000 + flash_dx(a1, 2) + 0xFF00 + a1) >> 6),
                              static_cast<u16>(static_cast<u16>(0x1800 + 0xFE02) >> 6), 0x0101},
                             {flash_attribute, flash_code(2, a2, 2),
                              static_cast<u16>(static_cast<u16>(0x2000 + flash_dx(a2, 2) + 0xFF00 + a2) >> 6),
                              static_cast<u16>(static_cast<u16>(0x2800 + 0xFE02) >> 6), 0x0101}}));
    // The shots over them.
    const u16 attribute = c.half_power ? 0x0934 : 0x0834;
    // Unlike the flashes, each shot follows its own unit's mirroring: at angles 63 and 31 both
    // flashes use 0x0830, but unit 2's shot keeps 0x0834.
    for (const auto& [entry, unit_x, unit_y, a, mirrored] :
         {std::tuple{m, 0x1000, 0x1800, a1, mirror1}, std::tuple{o, 0x2000, 0x2800, a2, mirror2}}) {
      EXPECT_EQ(words(entry, 8), (std::vector<u16>{0x8003, static_cast<u16>(mirrored ? attribute - 4 : attribute),
                                                   shot_code(a), static_cast<u16>(unit_x + shot_dx(2)),
                                                   static_cast<u16>(unit_y), shot_size(a),
                                                   static_cast<u16>(0xFA00 + a), static_cast<u16>(0xFB00 + a)}));
      // These words are the same for both shots; neither angle nor mirroring enters them.
      EXPECT_EQ(words(entry + 16, 7), (std::vector<u16>{shot_motion(2, 0), shot_motion(2, 1), shot_motion(2, 2),
                                                        shot_motion(2, 3), shot_motion(2, 4), shot_motion(2, 5), 2}));
    }
  }
}

TEST_F(Kind0, FlashStepsAndAFailedClaim) {
  wr(ship_power, p1_ship, u16{0});
  wr(flash_step, p1_laser_work, u16{0});
  // The step goes round 0, 10, 20, moving once for each volley fired.
  for (u16 step : {10, 20, 0, 10}) {
    clear_blocks();
    wr(p1_controls, u16{0x1010});
    on_fiber::run([] { kind0_unit_shots<version_us>(1, p1_controls.address, p1_ship, p1_laser_work, p1_unit2); });
    EXPECT_EQ(rd(flash_step, p1_laser_work), step);
  }
  // No pair: no flash, no shot, and the step's count is used up.
  clear_blocks();
  // Only the first group is full. Entry 22 stays free, so finding it still zero below shows that
  // half a pair is not written.
  fill(p1_block, 0, 11);
  draw_fixture::new_frame();
  wr(p1_controls, u16{0x1010});
  on_fiber::run([] { kind0_unit_shots<version_us>(1, p1_controls.address, p1_ship, p1_laser_work, p1_unit2); });
  EXPECT_EQ(rd(flash_step, p1_laser_work), 10);
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(ram_read16(shot(p1_block, 22)), 0);
  // The press starts a run of four at power 0, and the failed volley uses one of them, leaving
  // three.
  EXPECT_EQ(rd(ship_side_counts, p1_ship), 3);
}

}  // namespace weapons_kind0_test
