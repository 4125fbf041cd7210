// Particles over synthetic templates, spread and random tables: the search of
// a half, the fill of an entry, the shot particles' toggle and the speeds.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_particles_test {

using draw_fixture::words;

constexpr u32 source = 0x10E000;
constexpr u16 start_state = 0x0540;  // random_state before a fill
constexpr u32 particles_half = 40;   // entries 0-39 player 1's, 40-79 player 2's

struct ParticleRom : GameRom {
  ParticleRom() {
    for (u32 kind = 0; kind < 6; kind++) {
      const u32 t = 0x050000 + 16 * kind;
      put32(0x037152 + 4 * kind, t);
      const u16 w[5] = {static_cast<u16>(0x2130 + kind), static_cast<u16>(0x0400 + kind), 0x0101, 0xFE00,
                        0xFC00};
      for (u32 k = 0; k < 5; k++) put16(t + 2 * k, w[k]);
    }
    // Spread: 16 for every value of the state but index (start + 1) & 0x3F, 0.
    for (u32 i = 0; i < 64; i++) put8(0x03727E + i, 16);
    put8(0x03727E + ((start_state + 1) & 0x3F), 0);
  }
  // The random byte that the fill's speed takes after the spread.
  void speed_byte(u8 r) { put8(0x003EBE + ((start_state + 2) & 0x7F), r); }
};

void put_source(u8 direction, u8 colour) {
  draw_fixture::put_words(source, {0, 0, 0, 0x1234, 0x2345});
  ram_write8(source + 27, direction);
  ram_write8(source + 30, colour);
}

void use_half(u32 first, u32 count) {
  for (u32 k = 0; k < count; k++) ram_write16(particle_pool.at(first + k), 0x8005);
}

std::vector<u16> pool_words() { return words(particle_pool.address, particle_pool.count * 16); }

class Particles : public testing::Test {
 protected:
  void start() {
    on_fiber::start(rom);
    for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0);
    wr(random_state, start_state);
    put_source(16, 0x3A);
  }
  ParticleRom rom;
};

// The spread's random byte: the state's low byte stepped without a carry, its
// low six bits the index into the 64-byte table.
TEST_F(Particles, TheSpreadsRandomByteStepsTheLowByteAndReadsSixBits) {
  for (u32 i = 0; i < 64; i++) rom.put8(0x03727E + i, static_cast<u8>(0x40 + i));
  const struct {
    u16 state, after;
    u32 byte;
  } cases[] = {{0x0520, 0x0521, 0x61}, {0x053F, 0x0540, 0x40}, {0x05FF, 0x0500, 0x40}, {0x05A4, 0x05A5, 0x65}};
  start();
  for (const auto& c : cases) {
    wr(random_state, c.state);
    u32 byte = 0;
    on_fiber::run([&] { byte = random_byte_3727e<version_us>(); });
    EXPECT_EQ(byte, c.byte) << c.state;
    EXPECT_EQ(rd(random_state), c.after) << c.state;
  }
}

TEST_F(Particles, AFullHalfWritesNothing) {
  start();
  use_half(0, particles_half);
  const std::vector<u16> before = pool_words();
  on_fiber::run([] { spawn_particles<version_us>(3, 5, source); });
  EXPECT_EQ(pool_words(), before);
  EXPECT_EQ(rd(random_state), start_state);
}

TEST_F(Particles, APartialHalfFillsFromItsLowestFreeEntryAndNeverSpills) {
  rom.speed_byte(20);
  start();
  use_half(0, particles_half);
  for (u32 k : {3u, 7u, 39u}) ram_write16(particle_pool.at(k), 0);
  const std::vector<u16> second_half = words(particle_pool.at(particles_half), particles_half * 16);
  on_fiber::run([] { spawn_particles<version_us>(3, 8, source); });
  for (u32 k = 0; k < particles_half; k++)
    EXPECT_EQ(ram_read16(particle_pool.at(k)), k == 3 || k == 7 || k == 39 ? 0x8003 : 0x8005) << k;
  EXPECT_EQ(words(particle_pool.at(particles_half), particles_half * 16), second_half);
  // The first: the template with the source's colour group, the source's
  // place, the direction spread by 0 and the speed r + 4.
  const u32 e = particle_pool.at(3);
  EXPECT_EQ(words(e, 8), (std::vector<u16>{0x8003, 0x3A33, 0x0403, 0x1234, 0x2345, 0x0101, 0xFE00, 0xFC00}));
  EXPECT_EQ(ram_read8(e + 26), 24);
  EXPECT_EQ(ram_read8(e + 27), 16);
  EXPECT_EQ(ram_read16(e + 18), 0);  // along +y: eight times the speed
  EXPECT_EQ(ram_read16(e + 20), 24 * 8);
  // The next ones take the spread of 16.
  EXPECT_EQ(ram_read8(particle_pool.at(7) + 27), 32);
}

TEST_F(Particles, AGapIsReusedBeforeTheEntriesBehindIt) {
  start();
  use_half(0, 5);
  ram_write16(particle_pool.at(2), 0);
  on_fiber::run([] { spawn_particles<version_us>(3, 1, source); });
  EXPECT_EQ(ram_read16(particle_pool.at(2)), 0x8003);
  EXPECT_EQ(ram_read16(particle_pool.at(5)), 0x8003);
  EXPECT_EQ(ram_read16(particle_pool.at(6)), 0);
}

TEST_F(Particles, ShotParticlesSpawnOnEverySecondCallInTheFiringPlayersHalf) {
  start();
  wr(hit_particle_toggle, u8{0});
  struct Call {
    u16 walk;
    u32 filled;  // entries in use after the call
    u32 first;   // its half
  };
  const Call calls[] = {{65, 1, 0}, {10, 1, 0}, {10, 1, 40}, {50, 1, 40}, {33, 2, 0}};
  for (const Call& c : calls) {
    on_fiber::run([&] { spawn_shot_particles<version_us>(4, 0, source, c.walk); });
    u32 n = 0;
    for (u32 k = c.first; k < c.first + particles_half; k++) n += ram_read16(particle_pool.at(k)) != 0;
    EXPECT_EQ(n, c.filled) << c.walk;
  }
  EXPECT_EQ(rd(hit_particle_toggle), 1);
  // Kind 4 keeps its template's colour group.
  EXPECT_EQ(ram_read16(particle_pool.at(0) + 2), 0x2134);
}

struct SpeedCase {
  u16 kind;
  u8 random;
  u8 speed;
};

class ParticleSpeeds : public Particles, public testing::WithParamInterface<SpeedCase> {};

TEST_P(ParticleSpeeds, KindFourRunsEightToThirtySixAndTheOthersWrap) {
  rom.speed_byte(GetParam().random);
  start();
  on_fiber::run([] { fill_particle<version_us>(particle_pool.at(0), source, GetParam().kind); });
  EXPECT_EQ(ram_read8(particle_pool.at(0) + 26), GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ParticleSpeeds,
                         testing::Values(SpeedCase{4, 0, 8}, SpeedCase{4, 27, 35}, SpeedCase{4, 28, 36},
                                         SpeedCase{4, 250, 36}, SpeedCase{3, 251, 255}, SpeedCase{3, 252, 0},
                                         SpeedCase{0, 255, 3}));

}  // namespace draw_particles_test
