// The particle runner and its kinds on synthetic entries and random tables:
// lifetimes, the kind 3 variant, the velocity step, the speed rules and end
// codes of kinds 1 and 2, the flashing kinds 4 and 5, and the pool's freeze.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace players_particles_test {

using draw_fixture::emitted;

struct ParticleRom : GameRom {
  // Every byte of both random tables the same.
  ParticleRom(u8 velocity_byte = 0x00, u8 heading_byte = 0x02) {
    for (u32 k = 0; k < 0x100; k++) put8(0x3C98 + k, velocity_byte);
    for (u32 k = 0; k < 0x80; k++) put8(0x3EBE + k, heading_byte);
  }
};

const u32 entry = particle_pool.at(5);

// An entry as the spawn leaves it: kind, picture, place, velocity, speed.
void put(u16 flags, u16 code, u16 x = 0x2000, u16 y = 0x2000, u32 velocity = 0) {
  draw_fixture::put_words(entry, {flags, 0x0830, code, x, y, 0x0101, 0, 0});
  wr(pe_velocity, entry, velocity);
}

class Particles : public testing::Test {
 protected:
  void SetUp() override { draw_fixture::start(rom); }
  // One frame's pass; gives the sprites it drew.
  static size_t frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { run_particles<version_us>(); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    return emitted().size();
  }
  ParticleRom rom;
};

TEST_F(Particles, KindThreeIsDrawnOnFortyFourRunsAndFreedOnItsFortyFifth) {
  put(0x8003, 0x1234);
  for (int run = 1; run <= 44; run++) ASSERT_EQ(frame(), 1u) << run;
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(rd(pe_flags, entry), 0);
}

TEST_F(Particles, TheVelocityStepCarriesFromYIntoX) {
  put(0x8003, 0x1234, 0x2000, 0x0100, 0x0000FFC0);
  frame();
  EXPECT_EQ(rd(pe_x, entry), 0x2001);
  EXPECT_EQ(rd(pe_y, entry), 0x00C0);
}

class ParticleVariant : public testing::Test {
 protected:
  void SetUp() override { draw_fixture::start(rom); }
  ParticleRom rom{0x80};
};

TEST_F(ParticleVariant, ANegativeFirstByteMakesTheVariantWithItsTwoCodeChanges) {
  for (u8 colour : {u8{0x08}, u8{0x09}}) {
    SCOPED_TRACE(colour);
    put(0x8003, 0x1234);
    wr(pe_colour, entry, colour);
    std::vector<u16> codes;
    for (int run = 0; run < 44; run++) {
      on_fiber::run([] { run_particles<version_us>(); });
      codes.push_back(rd(pe_code, entry));
    }
    EXPECT_EQ(rd(pe_colour, entry), colour == 8 ? 0x0B : 0x09);
    for (int run = 0; run < 44; run++) {
      const u16 want = run < 15 ? 0x5000 : run < 31 ? 0x54D3 : 0x54D4;
      ASSERT_EQ(codes[run], want) << run;
    }
  }
}

// Without the variant bit a kind 3 keeps its code, whatever its variant bytes hold.
TEST_F(Particles, KindThreeWithoutTheVariantKeepsItsCode) {
  put(0x8003, 0x1234);
  wr(pe_variant_frames, entry, u8{1});
  wr(pe_variant_steps, entry, u8{2});
  for (int run = 0; run < 3; run++) frame();
  EXPECT_EQ(rd(pe_code, entry), 0x1234);
  EXPECT_EQ(rd(pe_flags, entry), 0x8013);
}

TEST_F(Particles, TheOutOfViewTestIsUnsigned) {
  const struct {
    u16 x, y;
    bool out;
  } cases[] = {{0x53FF, 0x3BFF, false}, {0x5400, 0, true}, {0, 0x3C00, true}, {0x8000, 0, true}, {0, 0xFFC0, true}};
  for (const auto& c : cases) {
    put(0x8000, 0x1234, c.x, c.y);
    EXPECT_EQ(is_off_screen_particle(entry), c.out) << c.x << " " << c.y;
  }
}

// Kind 1 takes half its second draw as its speed, at least 1.
TEST_F(Particles, KindOneMovesAtLeastAtSpeedOneAndEndsBeforeMoving) {
  const u8 draws[][2] = {{0x01, 1}, {0x0B, 5}, {0xFF, 0x7F}};  // the second draw, the speed
  for (const auto& d : draws) {
    SCOPED_TRACE(int{d[0]});
    rom.put8(0x3EBE + 2, d[0]);
    rom.install();
    draw_fixture::start(rom);
    put(0x8001, 0x285A);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(rd(pe_speed_byte, entry), d[1]);
    EXPECT_EQ(rd(pe_heading, entry), 0x02);
    const u16 x = rd(pe_x, entry), y = rd(pe_y, entry);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(rd(pe_flags, entry), 0);
    EXPECT_EQ(rd(pe_x, entry), x);
    EXPECT_EQ(rd(pe_y, entry), y);
  }
}

TEST_F(Particles, KindTwoSlowsToSevenAndTurnsToItsSecondPicture) {
  rom.put8(0x3EBE + 2, 0x0A);
  rom.install();
  draw_fixture::start(rom);
  put(0x8002, 0x25D0);
  const u8 speeds[] = {9, 8, 7, 7, 7};
  const u16 codes[] = {0x25D0, 0x25D6, 0x25D6, 0x284E, 0x2850};
  for (int run = 0; run < 5; run++) {
    frame();
    EXPECT_EQ(rd(pe_speed_byte, entry), speeds[run]) << run;
    EXPECT_EQ(rd(pe_code, entry), codes[run]) << run;
  }
  EXPECT_EQ(draw_fixture::words(entry + 10, 3), (std::vector<u16>{0x0102, 0xFE00, 0xFC00}));
  // The second picture steps every fourth run up to its end.
  wr(pe_code, entry, u16{0x285A});
  wr(pe_frames, entry, u16{1});
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(rd(pe_flags, entry), 0);
}

TEST_F(Particles, KindFourFlashesAndJumpsAtItsCode) {
  wr(random_state, u16{0x0000});
  wr(frame_count, u16{7});
  put(0x8004, 0x709B);
  frame();  // frame 7: the usual flash; the toggle was clear
  EXPECT_EQ(rd(pe_colour, entry), 0x32);
  EXPECT_EQ(rd(pe_code, entry), 0x709B);
  frame();  // frame 8: the marked flash, then the code steps into the jump
  EXPECT_EQ(rd(pe_colour, entry), 0x13);
  EXPECT_EQ(rd(pe_code, entry), 0x7125);
  EXPECT_EQ(rd(pe_flash_colour, entry), 0x26);
  for (int k = 0; k < 7; k++) frame();
  frame();  // frame 16
  EXPECT_EQ(rd(pe_colour, entry), 0x26);
}

TEST_F(Particles, TheFlashingKindsEndAtTheirCode) {
  wr(random_state, u16{0x0000});
  // Kind 4 tests its end every frame, kind 5 only on its stepping frames.
  put(0x8004, 0x713D);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(rd(pe_flags, entry), 0);
  put(0x8005, 0x713C);
  wr(pe_colour, entry, u8{0x21});
  EXPECT_EQ(frame(), 1u);
  EXPECT_EQ(rd(pe_flash_colour, entry), 0x21);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(rd(pe_flags, entry), 0);
}

// Kind 5 keeps its own colour but on every eighth frame, when it is 0x1F, and
// steps its code on every second run.
TEST_F(Particles, KindFiveFlashesOnEveryEighthFrame) {
  wr(random_state, u16{0x0000});
  wr(frame_count, u16{7});
  put(0x8005, 0x7000);
  wr(pe_colour, entry, u8{0x21});
  const u8 colours[] = {0x21, 0x1F, 0x21};
  const u16 codes[] = {0x7000, 0x7001, 0x7001};
  for (int run = 0; run < 3; run++) {
    frame();
    EXPECT_EQ(rd(pe_colour, entry), colours[run]) << run;
    EXPECT_EQ(rd(pe_code, entry), codes[run]) << run;
  }
}

TEST_F(Particles, ANegativeRandomByteTurnsKindFourTheOtherWay) {
  ParticleRom negative;
  negative.put8(0x3C98 + 0x0301, 0xFE);  // the byte for the state 0x0300 stepped
  negative.install();
  draw_fixture::start(negative);
  wr(random_state, u16{0x0300});
  put(0x8004, 0x7000);
  frame();
  // The byte 0xFE negated is 2; the state's high byte 3 comes in too.
  EXPECT_EQ(rd(pe_code, entry), 0x7000 + 2 * 0x0302);
  EXPECT_EQ(rd(pe_attribute_low, entry), 0x34);
}

TEST_F(Particles, TheShipSelectFreezesThePool) {
  put(0x8003, 0x1234, 0x2000, 0x2000, 0x00400040);
  wr(scroll_base_step, u16{0x40});
  wr(game_mode, u16{mode_ship_select});
  const std::vector<u16> before = draw_fixture::words(entry, 16);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(draw_fixture::words(entry, 16), before);
}

TEST_F(Particles, KindsSixToFifteenRideTheGroundUndrawn) {
  wr(scroll_base_step, u16{0x40});
  for (u16 kind = 6; kind < 16; kind++) {
    put(static_cast<u16>(0x8000 + kind), 0x1234);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(rd(pe_flags, entry), 0x8000 + kind);
    EXPECT_EQ(rd(pe_y, entry), 0x1FC0);
  }
}

}  // namespace players_particles_test
