// The joined units' beam: its growth, its end at a target or an ended part,
// the head part and the beam parts with their stepped codes.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_rom.h"
#include "support/on_fiber.h"

namespace weapons_beam_test {

using namespace laser_rom;
using draw_fixture::words;

constexpr u32 p1_parts = laser_part_pool.address;
constexpr u32 p2_parts = laser_part_pool.address + laser_parts_per_player * 32;
u32 part(u32 pool, u32 k) { return pool + 32 * k; }

struct Player {
  u16 value;
  u32 ship, laser, work, state, effect, parts;
  RamWord ship_dx, end_word;
};
const Player p1{1, p1_ship, p1_laser, p1_laser_work, p1_laser_state, p1_laser_impact, p1_parts, p1_ship_step_x,
                p1_beam_end_x};
const Player p2{0, p2_ship, p2_laser, p2_laser_work, p2_laser_state, p2_laser_impact, p2_parts, p2_ship_step_x,
                p2_beam_end_x};

class Beam : public testing::Test {
 protected:
  // The player's units joined with the beam on: unit 1 at (ux, 0x2000).
  void join(const Player& p, u16 kind, u16 power, u16 ux = 0x1800) {
    start(rom, kind, kind);
    wr(laser_word, p.laser, u16{0xB000});  // in use, beam on, joined
    wr(laser_kind, p.laser, kind);
    wr(ship_power, p.ship, power);
    wr(draw_attribute, p.ship, u16{0x3130});
    wr(draw_x, p.laser, ux);
    wr(draw_y, p.laser, u16{0x2000});
    wr(p.ship_dx, u16{0x0048});
  }
  void beam(const Player& p) {
    on_fiber::run([&] { update_laser_beam<version_us>(p.value, p.ship, p.work, p.laser); });
  }
  Rom rom;
};

TEST_F(Beam, NothingWhileTheBeamIsOff) {
  join(p1, 0, 0);
  wr(laser_word, p1_laser, u16{0x9000});
  const std::vector<u16> state = words(p1_laser_state, 16);
  beam(p1);
  EXPECT_EQ(words(p1_laser_state, 16), state);
  EXPECT_EQ(ram_read16(part(p1_parts, 0)), 0);
  EXPECT_EQ(ram_read16(part(p1_parts, 20)), 0);
}

TEST_F(Beam, GrowsWhileFree) {
  join(p1, 1, 2);
  wr(laser_state, p1_laser, u8{0x80});  // the head is out already
  wr(beam_length, p1_laser_state, u16{0x0100});
  for (u16 f = 1; f <= 3; f++) {
    beam(p1);
    EXPECT_EQ(rd(beam_length, p1_laser_state), 0x0100 + 0x400 * f);
  }
  EXPECT_EQ(rd(beam_origin_x, p1_laser_state), 0x1000 + 0x800);
  EXPECT_EQ(rd(beam_origin_y, p1_laser_state), 0x2000);
  EXPECT_EQ(rd(p1_beam_end_x), 0);  // not written while it grows
}

TEST_F(Beam, StandsAtItsEnd) {
  struct Case {
    const char* name;
    u16 flags;
    u16 ended;
    u16 hit_x;
    // expected
    u16 ended_after;
    u16 length;
  };
  // The origin is the ship's x 0x1000 + 0x800.
  for (const Case c : {Case{"target", 0x1000, 0, 0x3000, 0, 0x1800},
                       Case{"target wins over an ended part", 0x1000, 1, 0x3000, 0, 0x1800},
                       Case{"ended part", 0x0000, 1, 0x5400, 1, 0x3C00},
                       Case{"end at the origin", 0x1000, 0, 0x1800, 0, 0},
                       Case{"end one past the origin", 0x1000, 0, 0x1801, 0, 1},
                       Case{"end left of the origin", 0x0000, 7, 0x1000, 7, 1}}) {
    SCOPED_TRACE(c.name);
    join(p1, 0, 1);
    wr(laser_state, p1_laser, u8{0x83});
    wr(beam_flags, p1_laser_state, c.flags);
    wr(beam_ended, p1_laser_state, c.ended);
    wr(beam_hit_x, p1_laser_state, c.hit_x);
    wr(beam_length, p1_laser_state, u16{0x2222});
    beam(p1);
    EXPECT_EQ(rd(beam_ended, p1_laser_state), c.ended_after);
    EXPECT_EQ(rd(beam_length, p1_laser_state), c.length);
    EXPECT_EQ(rd(beam_end_x, p1_laser_state), c.hit_x);
    EXPECT_EQ(rd(p1_beam_end_x), c.hit_x);
    EXPECT_EQ(rd(laser_state, p1_laser), 0x03);  // the head comes again later
    // No head, but a beam part.
    EXPECT_EQ(ram_read16(part(p1_parts, 20)), 0);
    EXPECT_EQ(ram_read16(part(p1_parts, 0)), beam_part_word(0, 1, 0));
  }
}

TEST_F(Beam, HeadPart) {
  struct Case {
    u16 ux;
    bool part_ended;  // bit 0 of the beam state's byte +1 before
  };
  for (const Case c : {Case{0x1800, false}, Case{0x1400 + head_back_off(2, 3) - 1, false},
                       Case{0x1400 + head_back_off(2, 3), false}, Case{0x1800, true}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ux << " " << c.part_ended);
    join(p1, 2, 3, c.ux);
    wr(beam_flags, p1_laser_state, c.part_ended ? u16{0x0001} : u16{0});
    wr(beam_end_x, p1_laser_state, u16{0x3000});
    beam(p1);
    EXPECT_EQ(rd(laser_state, p1_laser), 0x80);
    EXPECT_EQ(rd(beam_flags, p1_laser_state), 0x0001);
    const u32 head = part(p1_parts, 20);
    const u16 x = static_cast<u16>(c.ux - head_back_off(2, 3));
    const bool far = x >= 0x1400;
    std::vector<u16> expected{0x8005, beam_head_word(2, 3, 0), beam_head_word(2, 3, 1), x, 0x2000};
    for (u32 j = 3; j < 12; j++) expected.push_back(beam_head_word(2, 3, j));
    expected.push_back(0x0501);  // byte +28 = 5, owner 1
    expected.push_back(0x3130);  // the ship's attribute
    if (far || c.part_ended) {
      expected[12] = expected[13];
      expected[14] = 0x0001;
    }
    if (c.part_ended) {
      expected[0] = 0x8085;
      expected[3] = static_cast<u16>(0x3000 - head_back_off(2, 3) + 0x200);
    }
    EXPECT_EQ(words(head, 16), expected);
    // The head's frame has no beam part, unless a part had ended before.
    EXPECT_EQ(ram_read16(part(p1_parts, 0)), c.part_ended ? beam_part_word(2, 3, 0) : 0);
  }
}

TEST_F(Beam, HeadAfterItsDelay) {
  join(p1, 0, 0);
  wr(impact_linger, p1_laser_impact, u16{3});
  for (u16 left : {2, 1}) {
    beam(p1);
    EXPECT_EQ(rd(impact_linger, p1_laser_impact), left);
    EXPECT_EQ(ram_read16(part(p1_parts, 20)), 0);
  }
  beam(p1);  // the delay runs out: the head comes in this frame
  EXPECT_EQ(rd(impact_linger, p1_laser_impact), 0);
  EXPECT_EQ(ram_read16(part(p1_parts, 20)), 0x8005);
  // Once out, it is not put out again.
  ram_write16(part(p1_parts, 20), 0x1234);
  beam(p1);
  EXPECT_EQ(ram_read16(part(p1_parts, 20)), 0x1234);
  EXPECT_EQ(ram_read16(part(p1_parts, 2)), beam_part_word(0, 0, 0));  // entries 0 and 1 before it
}

TEST_F(Beam, BeamParts) {
  for (const Player* p : {&p1, &p2}) {
    SCOPED_TRACE(p->value);
    join(*p, 1, 4);
    wr(laser_state, p->laser, u8{0x80});
    for (u32 k = 0; k < 5; k++) ram_write16(part(p->parts, k), 0x8000);
    wr(beam_part_step, p->work, u16{0});
    const u16 inc = beam_step_increment(1, 4);
    for (u16 f = 0; f < 4; f++) {
      const u32 e = part(p->parts, 5 + f);
      const u16 step = static_cast<u16>(inc * (f % 3));
      beam(*p);
      std::vector<u16> expected{beam_part_word(1, 4, 0), beam_part_word(1, 4, 1),
                                static_cast<u16>(beam_part_word(1, 4, 2) + step), 0x1800 - 0x48, 0x2000};
      for (u32 j = 3; j < 13; j++) expected.push_back(beam_part_word(1, 4, j));
      expected[14] = static_cast<u16>(16 << 8 | p->value);  // power x 4, owner
      expected.push_back(step);
      EXPECT_EQ(words(e, 16), expected) << f;
      // The step wraps at its limit.
      EXPECT_EQ(rd(beam_part_step, p->work), inc * ((f + 1) % 3)) << f;
    }
  }
}

TEST_F(Beam, NoFreeEntry) {
  join(p1, 0, 0);
  wr(laser_state, p1_laser, u8{0x80});
  for (u32 k = 0; k < 23; k++) ram_write16(part(p1_parts, k), 0x8000);
  wr(beam_part_step, p1_laser_work, u16{1});
  beam(p1);
  EXPECT_EQ(rd(beam_part_step, p1_laser_work), 1);
  for (u32 k = 0; k < 23; k++) EXPECT_EQ(ram_read16(part(p1_parts, k)), 0x8000) << k;
  EXPECT_EQ(ram_read16(part(p1_parts, 23)), 0);  // the entries after 22 are not beam parts
}

}  // namespace weapons_beam_test
