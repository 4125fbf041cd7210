// The intro's backdrop script, its particles and its flicker sprites, on
// synthetic scripts, frame lists and a synthetic random table.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_intro_effects_test {

constexpr u32 script = 0x050000;
constexpr u32 frame_list = 0x042182;

class IntroEffects : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 k = 0; k < 256; k++) rom.put8(0x003DAA + k, static_cast<u8>(k));  // the byte is its index
    for (u32 k = 0; k < 16; k++) rom.put16(0x041F7A + 2 * k, static_cast<u16>(0x7100 + k));
    for (u32 d = 0; d < 6; d++) rom.put16(0x041F6E + 2 * d, static_cast<u16>(0xFF00 | (0x0F << (d % 4))));
    rom.put16(0x041F6E + 10, 0x00FF);  // level 5: every speed
    game_rom::put_aim_tables(rom);
  }
  void start() {
    draw_fixture::start(rom);
    on_fiber::run([] {
      wr(intro_backdrop_timer, u16{0});
      wr(intro_backdrop_script, script);
    });
  }
  // A backdrop command at the address: wait, block, its scroll additions.
  void command(u32 at, u16 wait, u32 address, u32 cell, u16 runs, u16 cells, u16 add1 = 0, u16 offset1 = 0,
               u16 add2 = 0, u16 offset2 = 0) {
    rom.put16(at, wait);
    rom.put32(at + 2, address);
    rom.put32(at + 6, cell);
    rom.put16(at + 10, runs);
    rom.put16(at + 12, cells);
    rom.put16(at + 14, add1);
    rom.put16(at + 16, offset1);
    rom.put16(at + 18, add2);
    rom.put16(at + 20, offset2);
  }
  static void backdrop_step() {
    on_fiber::run([] { intro_backdrop_step(); });
  }
  GameRom rom;
};

TEST_F(IntroEffects, EachCommandRunsOnTheCallWhoseTimerEqualsItsWaitOneACall) {
  command(script, 0, 0x300000, 0x01000100, 0, 0, 0x0040, 2);
  command(script + 22, 0, 0x300004, 0x01000200, 0, 1, 0x0080, 0, 0x0100, 4);
  command(script + 44, 1, 0x300008, 0x01000300, 0, 0);
  command(script + 66, 3, 0x30000C, 0x01000400, 0, 0);
  rom.put16(script + 88, 0x00FF);
  start();
  const u32 cells[4] = {0x300000, 0x300004, 0x300008, 0x30000C};
  // Calls 1 and 2 run the two commands of wait 0, one a call; call 4 the
  // wait-1 command (the call after a command sees 0); call 8 the wait-3 one.
  const u32 ran_at[4] = {1, 2, 4, 8};
  for (u32 call = 1; call <= 10; call++) {
    backdrop_step();
    for (u32 k = 0; k < 4; k++) ASSERT_EQ(bus_read32(cells[k]) != 0, call >= ran_at[k]) << call << " " << k;
  }
  EXPECT_EQ(bus_read32(0x300084), 0x01000201u);  // the second command's second cell, a row down
  EXPECT_EQ(rd(scroll_steps[scroll_accumulators + 1]), 0x0040);
  EXPECT_EQ(rd(scroll_steps[scroll_accumulators]), 0x0080);
  EXPECT_EQ(rd(scroll_steps[scroll_accumulators + 2]), 0x0100);
  // At the end code only the timer goes on.
  EXPECT_EQ(rd(intro_backdrop_script), script + 88);
  EXPECT_EQ(rd(intro_backdrop_timer), 2);
}

TEST_F(IntroEffects, TheFixedFillLaysTwelveBlocksInThreeBandsAndKeepsTheTimer) {
  rom.put16(script, 0x00F1);
  command(script + 2, 3, 0x200000, 0x01000100, 0, 0);
  start();
  on_fiber::run([] {
    wr(intro_backdrop_timer, u16{7});
    wr(scroll_steps[0], u16{0x55});
  });
  backdrop_step();
  EXPECT_EQ(rd(intro_backdrop_script), script + 2);
  EXPECT_EQ(rd(intro_backdrop_timer), 8);
  EXPECT_EQ(rd(scroll_steps[0]), 0);  // the scroll values cleared
  // Each band's four blocks start at 0x0B39 in their first column.
  const u32 starts[4] = {0x30007C, 0x300074, 0x30004C, 0x300024};
  const u16 runs[4] = {2, 10, 10, 10};
  for (u32 band = 0; band < 3; band++) {
    for (u32 b = 0; b < 4; b++) {
      const u32 first = starts[b] + band * 15 * 0x80;
      EXPECT_EQ(bus_read32(first), 0x0C000B39u) << band << b;
      EXPECT_EQ(bus_read32(first + 14 * 0x80), 0x0C000B47u) << band << b;
      EXPECT_EQ(bus_read32(first - 4 * (runs[b] - 1u)), 0x0C000B39u + 15 * (runs[b] - 1u)) << band << b;
    }
  }
  // The third band's rows 32 on lie past the map, from 0x301000.
  EXPECT_EQ(bus_read32(0x301000 + 0x7C), 0x0C000B39u + 2);
  EXPECT_EQ(bus_read32(0x301000 + 12 * 0x80), 0x0C000B39u + 9 * 15 + 14);  // row 44, column 0
  // The timer was not cleared: the next command waits for its value to come round.
  for (u32 k = 0; k < 4; k++) backdrop_step();
  EXPECT_EQ(bus_read32(0x200000), 0u);
}

// ---- Particles ----

class IntroParticles : public IntroEffects {
 protected:
  static u32 particle(u32 k) { return intro_particles.at(k); }
  static void step(u32 p) {
    draw_fixture::new_frame();
    on_fiber::run([=] { intro_particle_step<version_us>(p); });
  }
  // A particle in the view with a speed, direction and velocity of its own.
  static void place(u32 p, u16 x, u16 y, u8 speed, u8 direction, u16 vx, u16 vy) {
    wr(particle_x, p, x);
    wr(particle_y, p, y);
    wr(particle_speed, p, speed);
    wr(particle_direction, p, direction);
    wr(particle_vx, p, vx);
    wr(particle_vy, p, vy);
  }
};

TEST_F(IntroParticles, TheSetUpFillsEveryRecordFromFourRandomBytes) {
  start();
  // The word after the last of the 200 records (0x103C34 + 32 k) is no record's.
  ram_write16(0x105534, 0x5A5A);
  on_fiber::run([] {
    wr(random_state, u16{0});
    setup_intro_particles<version_us>();
  });
  EXPECT_EQ(ram_read16(0x105534), 0x5A5A);
  for (u32 k = 0; k < 200; k++) {
    const u32 p = particle(k);
    // The bytes 4k + 1 to 4k + 4 (of the identity table).
    const u8 r[4] = {static_cast<u8>(4 * k + 1), static_cast<u8>(4 * k + 2), static_cast<u8>(4 * k + 3),
                     static_cast<u8>(4 * k + 4)};
    EXPECT_EQ(rd(particle_flags, p), 0x0004) << k;
    EXPECT_EQ(rd(particle_attribute, p), 0x0820 | ((r[0] & 3) << 2)) << k;
    EXPECT_EQ(rd(particle_code, p), 0x7100 + (r[1] & 15)) << k;
    EXPECT_EQ(rd(particle_base_code, p), 0x7100 + (r[1] & 15)) << k;
    EXPECT_EQ(rd(particle_speed, p), (r[2] & 0x7C) + 4) << k;
    EXPECT_EQ(rd(particle_direction, p), r[3] & 0x3F) << k;
    EXPECT_EQ(rd(particle_x, p), 0x2800) << k;
    EXPECT_EQ(rd(particle_y, p), 0x1E00) << k;
    EXPECT_EQ(rd(particle_size, p), 0x0101) << k;
    EXPECT_EQ(rd(particle_x_offset, p), 0xFE00) << k;
    EXPECT_EQ(rd(particle_y_offset, p), 0xFE00) << k;
    EXPECT_EQ(rd(particle_colours, p), 0x1B08) << k;
    EXPECT_EQ(rd(particle_timers, p), 0) << k;
    EXPECT_EQ(rd(particle_respawns, p), 0) << k;
    Velocity v{};
    on_fiber::run([&] {
      u32 d = r[3] & 0x3F;
      v = velocity_from_direction((r[2] & 0x7C) + 4, d);
    });
    EXPECT_EQ(rd(particle_vx, p), v.x) << k;
    EXPECT_EQ(rd(particle_vy, p), v.y) << k;
  }
}

struct RespawnCase {
  u16 x;
  u16 y;
  bool respawns;
};

class ParticleRespawn : public IntroParticles, public testing::WithParamInterface<RespawnCase> {};

TEST_P(ParticleRespawn, OffThePictureItIsBackAtTheCentreBeforeItMovesAndIsDrawn) {
  const RespawnCase c = GetParam();
  start();
  const u32 p = particle(0);
  on_fiber::run([&] {
    place(p, c.x, c.y, 16, 0, 0x10, 0x20);
    wr(particle_base_code, p, u16{0x7111});
    wr(particle_code, p, u16{0x7105});
    wr(particle_state, p, u8{0x01});
    wr(particle_level, p, u8{2});
    wr(random_state, u16{0x0033});  // the next byte 0x34
  });
  step(p);
  if (c.respawns) {
    // Level 2's mask 0x3C on 0x34, plus 4: speed 0x38, direction 0: 8 x speed along x.
    EXPECT_EQ(rd(particle_speed, p), 0x38);
    EXPECT_EQ(rd(particle_level, p), 3);
    EXPECT_EQ(rd(particle_vx, p), 8 * 0x38);
    EXPECT_EQ(rd(particle_x, p), 0x2800 + 8 * 0x38);
    EXPECT_EQ(rd(particle_y, p), 0x1E00);
    EXPECT_EQ(rd(particle_code, p), 0x7111);
    EXPECT_EQ(rd(particle_state, p) & 1, 0);
  } else {
    EXPECT_EQ(rd(particle_x, p), c.x + 0x10);
    EXPECT_EQ(rd(particle_code, p), 0x7105);
  }
  const auto sprites = draw_fixture::emitted();
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].x, static_cast<u16>(rd(particle_x, p) + rd(particle_x_offset, p)) >> 6);
}

INSTANTIATE_TEST_SUITE_P(Edges, ParticleRespawn,
                         testing::Values(RespawnCase{0x4FFF, 0x1E00, false}, RespawnCase{0x5000, 0x1E00, true},
                                         RespawnCase{0x2800, 0x3BFF, false}, RespawnCase{0x2800, 0x3C00, true},
                                         RespawnCase{0xFFC0, 0x1E00, true}, RespawnCase{0x2800, 0xF000, true}));

TEST_F(IntroParticles, TheLevelStopsAtFiveAndMaskedSpeedsWrapToZeroToThree) {
  start();
  const u32 p = particle(5);
  const u8 random_bytes[4] = {0xFB, 0xFC, 0xFF, 0x10};
  const u8 speeds[4] = {0xFF, 0, 3, 0x14};
  for (u32 k = 0; k < 4; k++) {
    on_fiber::run([&] {
      place(p, 0x5000, 0x1E00, 9, 0, 0, 0);
      wr(particle_level, p, u8{5});
      wr(random_state, static_cast<u16>(random_bytes[k] - 1));
    });
    step(p);
    EXPECT_EQ(rd(particle_level, p), 5) << k;
    EXPECT_EQ(rd(particle_speed, p), speeds[k]) << k;
  }
  // At speed 0 it stays at the centre.
  for (u32 f = 0; f < 5; f++) {
    on_fiber::run([&] {
      place(p, 0x5000, 0x1E00, 0, 0, 0, 0);
      wr(random_state, u16{0xFB});
    });
    step(p);
    step(p);
    EXPECT_EQ(rd(particle_x, p), 0x2800);
  }
}

struct IntervalCase {
  u8 speed;
  u32 frames;  // between code steps
};

class ParticleCodeStep : public IntroParticles, public testing::WithParamInterface<IntervalCase> {};

TEST_P(ParticleCodeStep, TheCodeStepsOnceEveryIntervalPlusOneFrames) {
  const IntervalCase c = GetParam();
  start();
  const u32 p = particle(0);
  on_fiber::run([&] {
    place(p, 0x2800, 0x1E00, c.speed, 0, 0, 0);
    wr(particle_code, p, u16{0x7200});
  });
  std::vector<u32> steps;
  for (u32 f = 1; f <= 3 * c.frames; f++) {
    const u16 before = rd(particle_code, p);
    step(p);
    if (rd(particle_code, p) != before) steps.push_back(f);
  }
  EXPECT_EQ(steps, (std::vector<u32>{c.frames, 2 * c.frames, 3 * c.frames}));
}

INSTANTIATE_TEST_SUITE_P(Speeds, ParticleCodeStep,
                         testing::Values(IntervalCase{0, 17}, IntervalCase{128, 9}, IntervalCase{240, 2},
                                         IntervalCase{241, 1}, IntervalCase{255, 1}));

TEST_F(IntroParticles, TheCountDownSkipsFrom0x7124To0x709BAndEndsInTheFlicker) {
  start();
  const u32 p = particle(0);
  on_fiber::run([&] {
    place(p, 0x2800, 0x1E00, 255, 0, 0, 0);
    wr(particle_code, p, u16{0x7125});
  });
  step(p);
  EXPECT_EQ(rd(particle_code, p), 0x709B);
  on_fiber::run([&] { wr(particle_code, p, u16{0x7085}); });
  step(p);
  EXPECT_EQ(rd(particle_code, p), 0x7084);
  EXPECT_EQ(rd(particle_state, p) & 1, 0);
  step(p);
  EXPECT_EQ(rd(particle_code, p), 0x7084);  // the flicker begins
  EXPECT_EQ(rd(particle_state, p) & 1, 1);
  for (u16 f : {0x0005, 0x0013, 0x002F}) {
    on_fiber::run([&] { wr(frame_count, f); });
    step(p);
    EXPECT_EQ(rd(particle_code, p), 0x7084 + (f & 15));
  }
}

TEST_F(IntroParticles, ItsColourSwapsEveryFrameStartingWithTheHighByte) {
  start();
  const u32 p = particle(0);
  on_fiber::run([&] {
    place(p, 0x2800, 0x1E00, 4, 0, 0, 0);
    wr(particle_attribute, p, u16{0x0824});
    wr(particle_colours, p, u16{0x1B08});
  });
  const u8 expected[4] = {0x1B, 0x08, 0x1B, 0x08};
  for (u32 f = 0; f < 4; f++) {
    step(p);
    EXPECT_EQ(rd(particle_attribute, p), (expected[f] << 8) | 0x24) << f;
    EXPECT_EQ(draw_fixture::emitted().at(0).attribute, (expected[f] << 8) | 0x24) << f;
  }
}

// ---- Flicker sprites ----

class FlickerSprites : public IntroEffects {
 protected:
  void SetUp() override {
    IntroEffects::SetUp();
    // Hold 0: code 0x0A01; hold 2: code 0x0A02; the end.
    const u16 entries[2][5] = {{0, 0x0A01, 0x0101, 0x0040, 0x0080}, {2, 0x0A02, 0x0202, 0, 0}};
    for (u32 e = 0; e < 2; e++)
      for (u32 w = 0; w < 5; w++) rom.put16(frame_list + 10 * e + 2 * w, entries[e][w]);
    rom.put16(frame_list + 20, 0x00FF);
  }
  static u32 sprite() { return intro_flicker_sprites.at(0); }
  // One frame: the frame counter, then the sprite's step; the code drawn or 0.
  static u16 frame(u16 n) {
    draw_fixture::new_frame();
    on_fiber::run([=] {
      wr(frame_count, n);
      intro_flicker_sprite_step(sprite());
    });
    const auto sprites = draw_fixture::emitted();
    return sprites.empty() ? 0 : sprites[0].code;
  }
};

TEST_F(FlickerSprites, TheSetUpPlacesEachOnTheGridAroundTheCentreAfterARandomDelay) {
  start();
  on_fiber::run([] {
    wr(random_state, u16{0});
    setup_intro_flicker_sprites<version_us>();
  });
  for (u32 k = 0; k < 20; k++) {
    const u32 s = intro_flicker_sprites.at(k);
    const u8 rx = static_cast<u8>(3 * k + 1), ry = static_cast<u8>(3 * k + 2), rd_ = static_cast<u8>(3 * k + 3);
    const auto grid = [](u8 r, i32 unit) {
      const i32 v = r & 7;
      return static_cast<u16>(v < 4 ? v * unit : -(v - 4) * unit);
    };
    EXPECT_EQ(rd(particle_flags, s), 0x0050) << k;
    EXPECT_EQ(rd(particle_attribute, s), 0x0A20) << k;
    EXPECT_EQ(rd(particle_x, s), static_cast<u16>(0x2800 + grid(rx, 0xA00))) << k;
    EXPECT_EQ(rd(particle_y, s), static_cast<u16>(0x1E00 + grid(ry, 0x600))) << k;
    EXPECT_EQ(rd(flicker_frame_pointer, s), frame_list) << k;
    EXPECT_EQ(rd(flicker_hold, s), 0) << k;
    EXPECT_EQ(rd(flicker_delay, s), (rd_ & 0x3C) * 2) << k;
  }
}

TEST_F(FlickerSprites, TheDelayCountsEveryFrameAndTheListOnlyTheOddOnes) {
  start();
  on_fiber::run([] {
    wr(flicker_delay, sprite(), u16{3});
    wr(flicker_frame_pointer, sprite(), frame_list);
    wr(flicker_hold, sprite(), u16{0});
    wr(particle_code, sprite(), u16{0});
  });
  // Frames 1-3: the delay (odd and even). Then odd frames draw: the first
  // entry (hold 0) is taken at the first drawn frame, the second (hold 2) at
  // the third drawn frame after it, 2 (h + 1) frames of the game later; then
  // the end mark: nothing more.
  std::vector<u16> codes;
  for (u16 n = 1; n <= 16; n++) codes.push_back(frame(n));
  EXPECT_EQ(codes, (std::vector<u16>{0, 0, 0, 0, 0x0A01, 0, 0x0A01, 0, 0x0A01, 0, 0x0A02, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rd(particle_size, sprite()), 0x0202);
  EXPECT_EQ(rd(flicker_frame_pointer, sprite()), frame_list + 20);
  EXPECT_GT(rd(flicker_hold, sprite()), 0);  // it keeps counting at the end mark
}

}  // namespace modes_intro_effects_test
