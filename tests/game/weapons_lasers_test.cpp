// The players' laser records through the laser routine: when a record is left
// alone, its set-up by kind, its reset while the ship is down, the units'
// deployment, kind 1's steering, the stage-clear frame's inputs and the joined
// units' drawing.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_rom.h"

namespace weapons_lasers_test {

using namespace laser_rom;
using draw_fixture::emitted;
using draw_fixture::Sprite;
using draw_fixture::words;

// Tests drive the records through a few encodings. In the laser word 0x8000 means in use and
// 0x0200 suspended; its low byte is the laser state, where bit 0 marks the set-up done, 0x09
// stands while the units move out and 0x03 once they are out. Positions are in 1/64 pixel, which
// is why expected sprite coordinates are shifted right by 6. The ship these cases measure from
// stands at x 0x1000, y 0x2000.
class Lasers : public testing::Test {
 protected:
  void start_with(u16 p1_type, u16 p2_type = 0) {
    start(rom, p1_type, p2_type);
    wr(p1_laser_level_pointer, count_word(10));
    wr(p2_laser_level_pointer, count_word(10));
  }
  // Player 1's record set up and deployed (the units out at their distance).
  void deploy_p1(u16 kind) {
    // Runs whole frames until state bit 1 appears, so the set-up and every deployment step have
    // really happened. The loop has no frame limit: a record that never reaches that state hangs
    // the test instead of failing it.
    start_with(kind);
    wr(laser_word, p1_laser, u16{0x8000});
    while ((rd(laser_state, p1_laser) & 0x02) == 0) run_lasers();
  }
  Rom rom;
};

// Both records are in use, so the pending entry alone must hold the routine back: no word changes
// and no sprite is drawn, not even the set-up.
TEST_F(Lasers, NothingWhileTheShipsEnter) {
  start_with(0);
  wr(ships_entry_pending, u16{1});
  for (u32 laser : {p1_laser, p2_laser}) wr(laser_word, laser, u16{0x8000});
  const std::vector<u16> before = words(p1_laser, 64);
  run_lasers();
  EXPECT_EQ(words(p1_laser, 64), before);
  EXPECT_TRUE(emitted().empty());
}

TEST_F(Lasers, RecordsInUseAndSuspended) {
  struct Case {
    const char* name;
    u16 p1_word;
    // expected of player 1
    bool set_up;
    bool moved;
  };
  // The suspended record separates set-up from movement: it gets its state bit and code, but its
  // distance stays 0 and it draws nothing. A record in use does both in the same frame, hence a
  // distance of 8 after one call.
  for (const Case c : {Case{"not in use", 0x0000, false, false}, Case{"suspended", 0x8200, true, false},
                       Case{"in use", 0x8000, true, true}}) {
    SCOPED_TRACE(c.name);
    start_with(0, 2);
    wr(laser_word, p1_laser, c.p1_word);
    wr(laser_word, p2_laser, u16{0x8000});
    run_lasers();
    EXPECT_EQ(rd(laser_state, p1_laser) & 1, c.set_up ? 1 : 0);
    EXPECT_EQ(rd(draw_code, p1_laser), c.set_up ? unit_code(0) : 0);
    EXPECT_EQ(rd(unit_distance, p1_laser), c.moved ? 8 : 0);
    // Player 2's pass runs whatever player 1's record is.
    EXPECT_EQ(rd(laser_state, p2_laser), 0x09);
    // Player 2's two units are drawn in each case; player 1 adds two more only when its record
    // moved.
    EXPECT_EQ(emitted().size(), c.moved ? 4u : 2u);
  }
}

// Suspending the record stops the frame right after the set-up, so the values are seen before
// deployment or steering can alter them.
TEST_F(Lasers, SetUpByKind) {
  for (u16 kind = 0; kind < 3; kind++) {
    SCOPED_TRACE(kind);
    start_with(kind);
    wr(laser_word, p1_laser, u16{0x8200});  // suspended: set up and left
    // Stale values go in first, so the zeros expected below prove that the set-up clears these
    // fields.
    wr(beam_part_step, p1_laser_work, u16{0x1234});
    wr(impact_linger, p1_laser_impact, u16{7});
    run_lasers();
    // Only bit 0 of the low byte is added; the suspend bit survives the set-up.
    EXPECT_EQ(rd(laser_word, p1_laser), 0x8201);
    EXPECT_EQ(rd(unit_flags, p1_unit2), 0x8000);
    EXPECT_EQ(rd(draw_attribute, p1_laser), 0x3110);
    EXPECT_EQ(rd(draw_attribute, p1_unit2), 0x3120);
    EXPECT_EQ(rd(unit_angle, p1_laser), unit1_angle(kind));
    EXPECT_EQ(rd(unit_angle, p1_unit2), unit2_angle(kind));
    EXPECT_EQ(rd(draw_code, p1_laser), unit_code(kind));
    EXPECT_EQ(rd(draw_code, p1_unit2), unit_code(kind));
    EXPECT_EQ(rd(rest_directions, p1_laser), unit1_rest << 8 | unit2_rest);
    EXPECT_EQ(rd(unit_direction, p1_laser), unit1_rest);
    EXPECT_EQ(rd(unit_direction, p1_unit2), unit2_rest);
    EXPECT_EQ(rd(laser_kind, p1_laser), kind);
    // Kind 0 keeps the template's sizes and offsets.
    auto sprite_words = [&](u32 u) {
      // Kinds 1 and 2 share a fixed size and offsets: 0xFC00 is -0x400, or 16 pixels left and up.
      if (kind != 0) return std::vector<u16>{0x0202, 0xFC00, 0xFC00};
      return std::vector<u16>{unit_template_word(u, 10), unit_template_word(u, 12), unit_template_word(u, 14)};
    };
    const std::vector<u16> unit1_sprite = sprite_words(0);
    const std::vector<u16> unit2_sprite = sprite_words(1);
    EXPECT_EQ(words(p1_laser + 10, 3), unit1_sprite);
    EXPECT_EQ(words(p1_unit2 + 10, 3), unit2_sprite);
    EXPECT_EQ(rd(laser_slow_byte, p1_laser), 0x0A - 2 * kind);
    EXPECT_EQ(rd(slow_timer, p1_laser), 0x07);
    EXPECT_EQ(rd(join_list, p1_laser), join_list_address(kind));
    EXPECT_EQ(rd(join_step, p1_laser), unit_template_word(0, 18));  // from the template
    EXPECT_EQ(rd(beam_part_step, p1_laser_work), 0);
    EXPECT_EQ(rd(draw_attribute, p1_laser_impact), effect_attribute(kind));
    EXPECT_EQ(rd(impact_linger, p1_laser_impact), 0);
    EXPECT_EQ(rd(impact_animation, p1_laser_impact), 48);
    EXPECT_TRUE(emitted().empty());
  }
}

// While the ship is down the template is written again each frame, not once. The words are spoiled
// before every call to show it, and only the units' positions are carried through.
TEST_F(Lasers, ShipDownTemplateEveryFrame) {
  deploy_p1(1);
  wr(ship_flags, p1_ship, static_cast<u16>(ship_in_play | ship_down));
  const u16 x = rd(draw_x, p1_laser);
  // The expected 15 words are template words 0 to 2, the unit's own x and y, then template words 3
  // to 12. That makes 30 bytes, so offset 30 is the first word the reset must leave alone.
  std::vector<u16> unit{down_word(0), down_word(1), down_word(2), x, rd(draw_y, p1_laser)};
  for (u32 k = 3; k < 13; k++) unit.push_back(down_word(k));
  for (int f = 0; f < 3; f++) {
    wr(laser_word, p1_laser, u16{0xC0FF});
    wr(draw_size, p1_unit2, u16{0x5555});
    for (const u32 u : {p1_laser, p1_unit2}) ram_write16(u + 30, 0x5A5A);  // past the template's words
    run_lasers();
    for (const u32 u : {p1_laser, p1_unit2}) EXPECT_EQ(ram_read16(u + 30), 0x5A5A);
    EXPECT_EQ(words(p1_laser, 15), unit);
    // The same vector serves both units: only the position words are swapped for unit 2, then put
    // back for the next frame.
    unit[3] = rd(draw_x, p1_unit2);
    unit[4] = rd(draw_y, p1_unit2);
    EXPECT_EQ(words(p1_unit2, 15), unit);
    unit[3] = x;
    unit[4] = rd(draw_y, p1_laser);
    EXPECT_TRUE(emitted().empty());
  }
}

TEST_F(Lasers, DeploymentByKind) {
  for (u16 kind = 0; kind < 3; kind++) {
    SCOPED_TRACE(kind);
    start_with(kind);
    wr(laser_word, p1_laser, u16{0x8000});
    // The last distances are 224, 208 and 240, all within the byte that holds them. At 8 x
    // distance in 1/64 pixel, a unit moves one pixel a frame and ends 28, 26 or 30 pixels out.
    const u32 frames = kind == 0 ? 28 : kind == 1 ? 26 : 30;
    for (u32 f = 1; f <= frames; f++) {
      run_lasers();
      const u8 distance = static_cast<u8>(8 * f);
      EXPECT_EQ(rd(unit_distance, p1_laser), distance) << f;
      EXPECT_EQ(rd(unit_distance, p1_unit2), distance) << f;
      EXPECT_EQ(rd(laser_state, p1_laser), f == frames ? 0x03 : 0x09) << f;
      // Straight above and below the ship, 8 x distance away.
      EXPECT_EQ(rd(draw_x, p1_laser), 0x1000);
      EXPECT_EQ(rd(draw_y, p1_laser), 0x2000 - 8 * distance) << f;
      EXPECT_EQ(rd(draw_y, p1_unit2), 0x2000 + 8 * distance) << f;
      const std::vector<Sprite> s = emitted();
      ASSERT_EQ(s.size(), kind == 1 ? 4u : 2u) << f;
      // Kind 1 draws a point sprite ahead of unit 1, which shifts unit 1 to the second place in
      // the list.
      const Sprite& unit1 = s[kind == 1 ? 1 : 0];
      const u16 offset_y = kind == 0 ? unit_template_word(0, 14) : u16{0xFC00};
      EXPECT_EQ(unit1.y, static_cast<u16>(0x2000 - 8 * distance + offset_y) >> 6) << f;
    }
    EXPECT_EQ(rd(unit_direction, p1_laser), unit1_rest);
    EXPECT_EQ(rd(unit_direction, p1_unit2), unit2_rest);
  }
}

TEST_F(Lasers, Kind1PointSpritesWhileDeploying) {
  start_with(1);
  wr(laser_word, p1_laser, u16{0x8000});
  wr(cycle_counter, p1_laser_work, u16{1});
  wr(cycle_code, p1_laser_work, u16{0x2C5C});
  run_lasers();
  run_lasers();
  // The first point sprite stands where unit 1 stood the frame before.
  const std::vector<Sprite> s = emitted();
  ASSERT_EQ(s.size(), 4u);
  const u16 before_y = static_cast<u16>(((0x2000 - 8 * 8) & 0xFFC0) - 0x400) >> 6;
  const u16 unit2_y = static_cast<u16>(((0x2000 + 8 * 16) & 0xFFC0) - 0x400) >> 6;
  EXPECT_EQ(s[0], (Sprite{0x0030, 0x2C64, (0x1000 - 0x400) >> 6, before_y, 0x0202}));
  EXPECT_EQ(s[3], (Sprite{0x0030, 0x2C64, (0x1000 - 0x400) >> 6, unit2_y, 0x0202}));
}

// The rows run in sequence on one deployed record, each starting from the angles and timers the
// row before left, so inserting or reordering rows changes the later expectations.
TEST_F(Lasers, Kind1Steering) {
  deploy_p1(1);
  wr(steer_timers, p1_laser_work, u16{0x1919});
  struct Row {
    u8 held;
    u32 frames;
    // expected after the frames
    u8 angle1;
    u8 angle2;
    u8 right_timer;
    u8 left_timer;
  };
  // Held bits are 0x01 up, 0x02 down, 0x04 left and 0x08 right. A timer starts at 25 and loses the
  // step each frame; when it goes below 0 the angle moves by one and the timer returns to 25. Step
  // 26 therefore expires every frame. Angles wrap at 64, so unit 2 swings from 0 through 63 down
  // to its limit of 34, mirroring unit 1's limit of 30.
  const Row rows[] = {
      {0x08, 5, 0, 0, 0, 25},     // right at step 5: 20, 15, 10, 5, 0
      {0x08, 1, 1, 0, 25, 25},    // -5 expires: one step
      {0x0B, 40, 30, 0, 25, 25},  // step 26 (up and down): every frame, up to 30
      {0x0F, 1, 30, 0, 25, 25},   // left with right: right wins
      {0x00, 10, 20, 0, 25, 25},  // released: one back a frame
      {0x07, 1, 18, 63, 25, 25},  // left: unit 2 from 0 to 63, unit 1 two back
      {0x07, 30, 0, 34, 25, 25},  // unit 2 down to 34
      {0x06, 20, 0, 34, 25, 25},  // step 0 (down): the timer never expires
      {0x00, 29, 0, 63, 25, 25},  // released: unit 2 back up
      {0x00, 1, 0, 0, 25, 25},    // from 63 to 0
      {0x00, 3, 0, 0, 25, 25},    // and stays
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << int{r.held} << " x" << std::dec << r.frames);
    for (u32 f = 0; f < r.frames; f++) {
      wr(p1_controls, static_cast<u16>(r.held << 8));
      run_lasers();
    }
    EXPECT_EQ(rd(unit_angle, p1_laser), r.angle1);
    EXPECT_EQ(rd(unit_angle, p1_unit2), r.angle2);
    EXPECT_EQ(rd(steer_timer_right, p1_laser_work), r.right_timer);
    EXPECT_EQ(rd(steer_timer_left, p1_laser_work), r.left_timer);
    EXPECT_EQ(rd(draw_code, p1_laser), steer_code(r.angle1 >> 1));
    // Unit 2 takes the picture of its mirrored angle, two angles to a picture: for 34, the negated
    // byte is 222, halved 111, and masked 15, the same picture unit 1 shows at 30.
    EXPECT_EQ(rd(draw_code, p1_unit2), steer_code((static_cast<u8>(-r.angle2) >> 1) & 31));
  }
}

TEST_F(Lasers, StageClearFrameSeesNoControls) {
  for (bool cleared : {false, true}) {
    SCOPED_TRACE(cleared);
    deploy_p1(0);
    // The stage-cleared flag is the only difference between the two runs. It zeroes the control
    // word before the charge is handled, so the timer goes back to 10 as if nothing were held
    // instead of counting from 7 to 6.
    wr(ship_flags, p1_ship, static_cast<u16>(ship_in_play | (cleared ? ship_stage_cleared : 0)));
    wr(charge_timer, p1_laser, u8{7});
    wr(p1_controls, u16{0x1010});
    run_lasers();
    EXPECT_EQ(rd(p1_controls), cleared ? 0 : 0x1010);
    EXPECT_EQ(rd(charge_timer, p1_laser), cleared ? 10 : 6);  // held: one frame nearer the charge
  }
}

TEST_F(Lasers, JoinedUnitsDrawUnit1Alone) {
  struct Case {
    u16 kind;
    u16 offset;
  };
  for (const Case c : {Case{0, 0x0140}, Case{2, 0x0140}, Case{2, 0xFF00}}) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << std::hex << c.offset);
    deploy_p1(c.kind);
    // Equal directions of 0 on both units make them count as joined; both must be set before the
    // call.
    wr(unit_direction, p1_laser, u8{0});
    wr(unit_direction, p1_unit2, u8{0});
    wr(join_offset_x, p1_laser_work, c.offset);
    const u8 distance = rd(unit_distance, p1_laser);
    run_lasers();
    // The join offset is signed, and the cast drops the carry: kind 2 at distance 240 with 0xFF00
    // gives 0x1000 + 0x780 - 0x100 = 0x1680.
    const u16 x = static_cast<u16>(0x1000 + 8 * distance + c.offset);
    EXPECT_EQ(rd(draw_x, p1_laser), x);
    EXPECT_EQ(rd(draw_y, p1_laser), 0x2000);
    const std::vector<Sprite> s = emitted();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].x, static_cast<u16>(x + rd(draw_offset_x, p1_laser)) >> 6);
  }
}

TEST_F(Lasers, Kind0UnitsCircleTheShip) {
  deploy_p1(0);
  wr(kind0_rotation_on, p1_laser_work, u16{1});
  // The angle advances by one on each call, so the loop's count and the frames must stay in step.
  // Unit 2 keeps half a turn, 32 of 64, from unit 1.
  for (u8 angle = unit1_angle(0) + 1; angle < unit1_angle(0) + 4; angle++) {
    run_lasers();
    EXPECT_EQ(rd(unit_angle, p1_laser), angle);
    EXPECT_EQ(rd(unit_angle, p1_unit2), angle + 32);
    // Unit 1 on the orbit above the ship, unit 2 mirrored below it.
    EXPECT_EQ(rd(draw_x, p1_laser), 0x1000 + orbit_dx(angle) + 1);  // the negated y's carry
    // x and y share one long with y in the low word. Adding a negated dy overflows that word, for
    // example 0x2000 + 0xFF00 = 0x11F00, and the carry raises x by 1. Unit 2 adds its dy
    // unnegated, so its x has no such extra 1.
    EXPECT_EQ(rd(draw_y, p1_laser), 0x2000 - orbit_dy(angle));
    EXPECT_EQ(rd(draw_x, p1_unit2), 0x1000 + orbit_dx(32 - angle));
    EXPECT_EQ(rd(draw_y, p1_unit2), 0x2000 + orbit_dy(32 - angle));
    EXPECT_EQ(emitted().size(), 2u);
  }
}

}  // namespace weapons_lasers_test
