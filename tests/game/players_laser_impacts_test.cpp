// The impact flares: their seven frames played last to first, the flipped
// frame, the sparks every other frame in alternating directions, none in the
// ship select; and the laser sparks' search of the player's half.
#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_parts_rom.h"
#include "support/on_fiber.h"

namespace players_laser_impacts_test {

using namespace laser_parts_rom;
using draw_fixture::emitted;

class LaserImpacts : public testing::Test {
 protected:
  void SetUp() override { start(rom); }
  // The player's impact on at (0x3000, y) with power p's flare list.
  static void switch_on(u32 impact, u32 power, u16 offset = 48) {
    // The default offset 48 is the last of seven 8-byte frames, 6 * 8, where the flare starts. The
    // saved word gets a recognisable value because the spark call borrows it and has to put it
    // back.
    put_part(impact, {0x8000, 0x0A30, 0, 0x3000, 0x2400});
    wr(impact_frames, impact, flare_list(power));
    wr(impact_animation, impact, offset);
    wr(impact_saved_word, impact, u16{0x0506});
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { run_laser_impacts<version_us>(); });
    // The counter moves on after the run, so a value a test writes to it is the one its first
    // frame sees.
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  Rom rom;
};

constexpr u32 impacts_half = 40;  // particle entries 0-39 player 1's, 40-79 player 2's

// Counts the entries in use in one player's half, given the half's first entry; a flags word other
// than 0 means in use.
u32 particles_in(u32 first) {
  u32 n = 0;
  for (u32 k = first; k < first + impacts_half; k++) n += ram_read16(particle_pool.at(k)) != 0;
  return n;
}

TEST_F(LaserImpacts, TheFlarePlaysItsFramesLastToFirstWithOneFlipped) {
  switch_on(p2_laser_impact, 3);
  wr(frame_count, u16{1});  // player 2's sparks come on even frames
  // After frame 0 the flare starts over at 6, so the last two entries check the wrap.
  const u32 frames[] = {6, 5, 4, 3, 2, 1, 0, 6, 5};
  for (u32 f : frames) {
    SCOPED_TRACE(f);
    frame();
    // Offset 16 is frame 2, at 8 bytes a frame; it alone has bit 2 added to the attribute.
    const u16 attribute = f == 2 ? 0x0A34 : 0x0A30;  // the frame at offset 16
    const u16 x = static_cast<u16>(0x3000 + flare_dx(f)) >> 6;
    const u16 y = static_cast<u16>(0x2400 + flare_dy(f)) >> 6;
    EXPECT_EQ(emitted(), (std::vector<draw_fixture::Sprite>{{attribute, flare_code(3, f), x, y, flare_size(f)}}));
    // The stored offset already points at the next frame: 40 after frame 6, and back to 48 after
    // frame 0.
    EXPECT_EQ(rd(impact_animation, p2_laser_impact), f == 0 ? 48 : 8 * (f - 1));
  }
}

TEST_F(LaserImpacts, SparksAlternateDirectionsOnThePlayersFrames) {
  switch_on(p1_laser_impact, 0);
  switch_on(p2_laser_impact, 1);
  // An odd start gives player 1 the first spark, so in each round player 2's half is still one
  // behind after the first frame.
  wr(frame_count, u16{1});
  // Player 1's on odd frames, player 2's on even ones: one spark each.
  const u8 p1_directions[] = {0x28, 0x18, 0x28};
  const u8 p2_directions[] = {0x28, 0x18, 0x28};
  for (u32 k = 0; k < 3; k++) {
    frame();
    EXPECT_EQ(particles_in(0), k + 1);
    EXPECT_EQ(particles_in(impacts_half), k);
    // Only the impacts run here and nothing frees a particle, so spark k stays in entry k of its
    // half and its direction byte can be read there.
    EXPECT_EQ(ram_read8(particle_pool.at(k) + 27), p1_directions[k]);
    EXPECT_EQ(rd(draw_colour, particle_pool.at(k)), spark_colour_of(1));
    frame();
    EXPECT_EQ(particles_in(impacts_half), k + 1);
    EXPECT_EQ(ram_read8(particle_pool.at(impacts_half + k) + 27), p2_directions[k]);
    EXPECT_EQ(rd(draw_colour, particle_pool.at(impacts_half + k)), spark_colour_of(2));
    // The words the spark call borrowed are back.
    EXPECT_EQ(rd(impact_saved_word, p1_laser_impact), 0x0506);
    EXPECT_EQ(rd(impact_saved_word, p2_laser_impact), 0x0506);
  }
  // The flare moves on every frame, not just on those with a spark: 48 - 6 * 8 = 0.
  EXPECT_EQ(rd(impact_animation, p1_laser_impact), 0);  // six frames on from 48
}

TEST_F(LaserImpacts, NothingInTheShipSelect) {
  switch_on(p1_laser_impact, 0);
  switch_on(p2_laser_impact, 0);
  wr(game_mode, u16{mode_ship_select});
  const std::vector<u16> before = draw_fixture::words(p1_laser_impact, 32);
  // Two frames in a row have one odd and one even count, so each player's spark frame comes up
  // once.
  for (u32 f = 0; f < 2; f++) frame();
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(draw_fixture::words(p1_laser_impact, 32), before);
  EXPECT_EQ(particles_in(0) + particles_in(impacts_half), 0u);
}

TEST_F(LaserImpacts, AnInactiveImpactIsLeftAlone) {
  switch_on(p1_laser_impact, 0);
  // Only the flags word is cleared. The frame list and offset stay valid, so it is this word alone
  // that keeps the flare from being drawn and moved on.
  wr(laser_part_flags, p1_laser_impact, u16{0});
  frame();
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(rd(impact_animation, p1_laser_impact), 48);
}

// ---- Laser sparks -------------------------------------------------------------------

constexpr u32 source = 0x10E000;

struct SparkCase {
  const char* name;
  // One less than the number of sparks asked for: 0 asks for one, 2 for three.
  u16 c;
  u32 occupied;  // the half's first entries in use
  // Entry numbers within the player's half, so the same row serves both players.
  std::vector<u32> placed;
  bool carry;
};

TEST_F(LaserImpacts, SparksGoIntoThePlayersHalf) {
  // The third row asks for two sparks with only entry 39 free: one is placed and carry stays
  // clear. Carry therefore means that no spark found room, not that some were lost.
  const SparkCase cases[] = {
      {"c + 1 into the first free entries", 2, 0, {0, 1, 2}, false},
      {"behind the used ones", 0, 5, {5}, false},
      {"the 40th examined stops the search", 1, 39, {39}, false},
      {"a full half", 1, 40, {}, true},
  };
  for (bool player1 : {true, false}) {
    for (const SparkCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (player1 ? ", player 1" : ", player 2"));
      start(rom);
      const u32 half = player1 ? 0 : impacts_half;
      const u32 other = player1 ? impacts_half : 0;
      // These entries hold 0x8005 and a new spark 0x8003, so the check below also notices a spark
      // missing from its place.
      for (u32 k = 0; k < c.occupied; k++) ram_write16(particle_pool.at(half + k), 0x8005);
      put_part(source, {0, 0, 0, 0x1234, 0x2345});
      Flags flags;
      on_fiber::run([&] { flags = spawn_laser_sparks<version_us>(c.c, player1 ? 25 : 24, source, 3); });
      EXPECT_EQ(flags.c, c.carry);
      EXPECT_EQ(particles_in(half), c.occupied + c.placed.size());
      for (u32 k : c.placed) EXPECT_EQ(ram_read16(particle_pool.at(half + k)), 0x8003) << k;
      EXPECT_EQ(particles_in(other), 0u);
      // The colour byte is written either way.
      EXPECT_EQ(ram_read8(source + 30), spark_colour_of(player1 ? 1 : 2));
    }
  }
}

TEST_F(LaserImpacts, AFullHalfTakesAPendingInterruptAtItsStatusWrite) {
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "one free");
    start(rom);
    // Fills 40 entries or 39; with 39 the single spark asked for still finds the last one.
    for (u32 k = 0; k < impacts_half - (full ? 0 : 1); k++) ram_write16(particle_pool.at(k), 0x8005);
    put_part(source, {0, 0, 0, 0x1234, 0x2345});
    bool pending_after = false;
    on_fiber::run([&] {
      // Set inside the fiber, right before the call, so that only the call itself can take the
      // interrupt.
      board_memory.vblank_flag = 1;
      // 49 is odd like the 25 above and so searches player 1's half, the one filled here.
      spawn_laser_sparks<version_us>(0, 49, source, 3);
      pending_after = board_memory.vblank_flag != 0;
      // With an entry free the interrupt is still pending after the call. It is dropped here, once
      // its state has been noted, so that it does not outlast the check.
      board_memory.vblank_flag = 0;
    });
    EXPECT_EQ(pending_after, !full);
  }
}

}  // namespace players_laser_impacts_test
