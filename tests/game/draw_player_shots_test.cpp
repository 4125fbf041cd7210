// Player shots by kind over synthetic flicker, launch and burst tables: the
// launch frames, the flight with its flicker and colours, the screen's edges,
// the bursts and a hit in the ship select.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_player_shots_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;

constexpr u32 shot = 0x10225A;  // player 1's first shot
constexpr u32 flicker_tables[3] = {0x02B35C, 0x02B4C4, 0x02B64E};
// Each table starts ten bytes after the flicker table of the same kind, so the fixture can't place
// flicker entries for levels of 10 or more without running into it.
constexpr u32 launch_tables[3] = {0x02B366, 0x02B4CE, 0x02B658};
// A byte offset, not an entry number. It selects the second 2-byte flicker entry and, doubled to
// 4, the second 4-byte launch pointer.
constexpr u8 level = 2;

u32 launch_record(u32 kind) { return 0x052000 + 0x20 * kind; }

struct ShotRom : GameRom {
  ShotRom() {
    for (u32 k = 0; k < 3; k++) {
      put8(flicker_tables[k] + level, static_cast<u8>(0x01 + k));
      put8(flicker_tables[k] + level + 1, 0x10);
      put32(launch_tables[k] + 2 * level, launch_record(k));
      // The launch copies the first three words to shot +10 to +14. The fourth is the picture code
      // for variant 0, the fifth the code for the tested variant 2, and the last is the distance
      // taken off x. Codes carry the kind, so a launch that read another kind's table would show
      // up.
      const u16 w[6] = {0x0203, 0xFF00, 0xFE00, static_cast<u16>(0x1000 + k), static_cast<u16>(0x2000 + k),
                        0x0300};
      for (u32 i = 0; i < 6; i++) put16(launch_record(k) + 2 * i, w[i]);
    }
    // The bursts of kinds 2 and 5 go through these records downwards, showing 0x3003, 0x3002 and
    // 0x3001; 0x3000 is not among the expected pictures.
    for (u32 i = 0; i < 4; i++) {
      const u32 r = 0x02B5F0 + 8 * i;
      put16(r, static_cast<u16>(0x3000 + i));
      put16(r + 2, 0x0202);
      put16(r + 4, 0xFC00);
      put16(r + 6, 0xFC00);
    }
  }
};

using Routine = void (*)(u32, u16);
constexpr Routine routines[6] = {
    &player_shot_kind0_update<version_us>, &player_shot_kind1_update<version_us>,
    &player_shot_kind2_update<version_us>, &player_shot_kind3_update<version_us>,
    &player_shot_kind4_update<version_us>, &player_shot_kind5_update<version_us>};

class Shots : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    // Mode 11 would free a hit shot without its burst, so every test starts outside it.
    wr(game_mode, u16{0});
    wr(frame_count, u16{0});
  }
  // A shot of the kind at (0x1000, 0x2000) with the spawn picture, level 2.
  void put_shot(u16 kind, u8 state_bits, u8 variant = 0) {
    // The last word, at +26, is the speed: kinds 0 to 3 add it whole to x, 0x0100 a frame. In the
    // low status byte, 0x10 means flying, 0x40 that the first launch frame is done, and 0x80
    // selects the alternate colours. Rewriting the status also revives a shot freed by an earlier
    // case of a loop.
    draw_fixture::put_words(shot, {static_cast<u16>(0x8000 | kind | state_bits), 0x2231, 0x0500, 0x1000,
                                   0x2000, 0x0101, 0, 0, 0, 0, 0, 0, 0, 0x0100});
    ram_write8(shot + 28, level);
    ram_write8(shot + 29, variant);
  }
  // One frame of the shot's routine with the frame count given; what it drew.
  std::vector<Sprite> frame(u16 kind, u16 count) {
    wr(frame_count, count);
    draw_fixture::new_frame();
    // With 65 as the second argument a burst's particle lands in the first half of the pool, where
    // the burst test looks for it at entry 0.
    on_fiber::run([kind] { routines[kind](shot, 65); });
    return emitted();
  }
  bool freed() const { return ram_read16(shot) == 0; }
  ShotRom rom;
};

struct LaunchCase {
  u16 kind;
  u8 variant;
  bool alternate;
  u8 colour;
};

class ShotLaunch : public Shots, public testing::WithParamInterface<LaunchCase> {};

TEST_P(ShotLaunch, TwoFramesAtTheSpawnPlaceThenTheLevelPicturePulledBack) {
  const LaunchCase c = GetParam();
  put_shot(c.kind, c.alternate ? 0x80 : 0, c.variant);
  // Sprite places are the record's divided by 64: 0x1000 gives 0x40 and 0x2000 gives 0x80.
  const Sprite spawn{0x2231, 0x0500, 0x40, 0x80, 0x0101};
  EXPECT_EQ(frame(c.kind, 1), std::vector<Sprite>{spawn});
  EXPECT_EQ(ram_read8(shot + 1) & 0x50, 0x40);
  // The second frame still draws the spawn picture, although by its end the record holds the
  // launch picture. The new data must therefore be stored after the drawing.
  EXPECT_EQ(frame(c.kind, 2), std::vector<Sprite>{spawn});
  EXPECT_EQ(ram_read8(shot + 1) & 0x50, 0x50);
  EXPECT_EQ(ram_read8(shot + 2), c.colour);
  EXPECT_EQ(ram_read16(shot + 4), (c.variant == 0 ? 0x1000 : 0x2000) + c.kind);
  // x is 0x1000 less the launch record's 0x0300. The next frame adds the speed of 0x0100, giving
  // 0x0E00.
  EXPECT_EQ(draw_fixture::words(shot + 6, 5), (std::vector<u16>{0x0D00, 0x2000, 0x0203, 0xFF00, 0xFE00}));
  // From the third frame it flies.
  frame(c.kind, 3);
  EXPECT_EQ(ram_read16(shot + 6), 0x0E00);
}

INSTANTIATE_TEST_SUITE_P(KindsAndColours, ShotLaunch,
                         testing::Values(LaunchCase{0, 0, false, 0x22}, LaunchCase{0, 0, true, 0x09},
                                         LaunchCase{0, 2, false, 0x06}, LaunchCase{0, 2, true, 0x15},
                                         LaunchCase{1, 0, true, 0x0D}, LaunchCase{1, 2, false, 0x0C},
                                         LaunchCase{1, 2, true, 0x17}, LaunchCase{2, 0, true, 0x15},
                                         LaunchCase{2, 2, false, 0x0C}, LaunchCase{2, 2, true, 0x17}));

struct FlightCase {
  u16 kind;
  bool alternate;
  u8 colour_xor;
};

class ShotFlight : public Shots, public testing::WithParamInterface<FlightCase> {};

TEST_P(ShotFlight, FlickersAndChangesColourEveryFrame) {
  const FlightCase c = GetParam();
  put_shot(c.kind, c.alternate ? 0x90 : 0x10);
  // Kind 3 flies without flicker or colour change.
  const u16 flicker = c.kind == 3 ? u16{0} : static_cast<u16>((0x01 + c.kind) << 8 | 0x10);
  // The shot moves before it is drawn: 0x1000 + 0x0100 is 0x1100, drawn at 0x44. For kind 0
  // without the alternate bit, the colour is 0x22 ^ 0x0E = 0x2C and the code 0x0500 ^ 0x0110 =
  // 0x0410.
  EXPECT_EQ(frame(c.kind, 0),
            (std::vector<Sprite>{{static_cast<u16>((0x22 ^ c.colour_xor) << 8 | 0x31),
                                  static_cast<u16>(0x0500 ^ flicker), 0x44, 0x80, 0x0101}}));
  // A second frame brings colour and code back to their spawn values, as the same XOR twice
  // cancels out, while x has moved on by two steps to 0x1200.
  frame(c.kind, 1);
  EXPECT_EQ(ram_read16(shot + 2), 0x2231);
  EXPECT_EQ(ram_read16(shot + 4), 0x0500);
  EXPECT_EQ(ram_read16(shot + 6), 0x1200);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShotFlight,
                         testing::Values(FlightCase{0, false, 0x0E}, FlightCase{0, true, 0x1C},
                                         FlightCase{1, false, 0x0B}, FlightCase{1, true, 0x1A},
                                         FlightCase{2, false, 0x0A}, FlightCase{2, true, 0x1B},
                                         FlightCase{3, true, 0x00}));

struct EdgeCase {
  u16 kind;
  u16 x;
  u16 speed;
  bool leaves;
};

class ShotEdges : public Shots, public testing::WithParamInterface<EdgeCase> {};

// The limit is tested on x after the move, as an unsigned word. 0x5700 + 0x00FF is 0x57FF and
// stays; 0x0010 + 0xFFF0 wraps to 0 and stays, but 0x0010 + 0xFFE0 gives 0xFFF0, which counts as
// beyond 0x5800. A shot that leaves is not drawn in that frame.
TEST_P(ShotEdges, LeaveAtXOf0x5800AndBelowZeroByTheWrap) {
  const EdgeCase c = GetParam();
  put_shot(c.kind, 0x10);
  ram_write16(shot + 6, c.x);
  ram_write16(shot + 26, c.speed);
  const std::vector<Sprite> drawn = frame(c.kind, 0);
  EXPECT_EQ(freed(), c.leaves);
  EXPECT_EQ(drawn.size(), c.leaves ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShotEdges,
                         testing::Values(EdgeCase{0, 0x5700, 0x00FF, false},
                                         EdgeCase{0, 0x5700, 0x0100, true},
                                         EdgeCase{1, 0x0010, 0xFFF0, false},
                                         EdgeCase{1, 0x0010, 0xFFE0, true}, EdgeCase{2, 0x57FF, 0x0001, true},
                                         EdgeCase{3, 0x57FE, 0x0001, false},
                                         EdgeCase{3, 0x0000, 0xFFFF, true}));

TEST_F(Shots, KindsFourAndFiveLeaveByYAndStandStillWhileObjectsAreFrozen) {
  struct Case {
    u16 kind;
    u16 y;
    u16 frozen;
    bool leaves;
  };
  const Case cases[] = {{4, 0x43FF, 0, false}, {4, 0x4400, 0, true},  {5, 0xF7FF, 0, true},
                        {5, 0xF800, 0, false}, {4, 0x1000, 1, false}, {5, 0x1000, 1, false}};
  for (const Case& c : cases) {
    put_shot(c.kind, 0);
    ram_write16(shot + 8, c.y);
    // Only the frozen cases have a speed, so an unchanged x proves the freeze there, and in the
    // others no motion disturbs the y being tested.
    ram_write8(shot + 26, c.frozen != 0 ? 10 : 0);  // speed, direction 0
    ram_write8(shot + 27, 0);
    wr(objects_frozen, c.frozen);
    const std::vector<Sprite> drawn = frame(c.kind, 0);
    EXPECT_EQ(freed(), c.leaves) << c.kind << " " << c.y;
    EXPECT_EQ(drawn.size(), c.leaves ? 0u : 1u);
    if (!c.leaves) {
      EXPECT_EQ(ram_read16(shot + 6), 0x1000);
    }
  }
  wr(objects_frozen, u16{0});
}

struct BurstCase {
  const char* name;
  u16 kind;
  // Covers the level byte and the variant byte together. Kind 0 gets its small or large burst from
  // the high byte, 2 or 4, and kind 3 from the low byte, 1 or 2.
  u16 level_word;  // word +28
  u16 first_frame;
  std::vector<u16> codes;  // pictures drawn until the free
  u32 frames;              // frames run until the free, the last included
  u16 x_after;             // x once freed
};

class ShotBursts : public Shots, public testing::WithParamInterface<BurstCase> {};

TEST_P(ShotBursts, ShowTheirPicturesOneParticleAndEndFreed) {
  const BurstCase& c = GetParam();
  put_shot(c.kind, c.kind < 3 ? 0x10 : 0);
  // Bit 0x1000 of the status marks the shot as hit.
  ram_write16(shot, static_cast<u16>(ram_read16(shot) | 0x1000));
  ram_write16(shot + 28, c.level_word);
  // The toggle must start at 0: at 1 this hit would be the one that spawns nothing.
  wr(hit_particle_toggle, u8{0});
  for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0);
  std::vector<u16> codes;
  u32 frames = 0;
  // The cap of 40 frames turns a shot that is never freed into a failed check instead of an
  // endless loop.
  while (!freed() && frames < 40) {
    for (const Sprite& s : frame(c.kind, static_cast<u16>(c.first_frame + frames))) codes.push_back(s.code);
    frames++;
  }
  EXPECT_EQ(codes, c.codes);
  EXPECT_EQ(frames, c.frames);
  EXPECT_EQ(ram_read16(shot + 6), c.x_after);
  EXPECT_EQ(ram_read16(particle_pool.at(0)), 0x8004);  // one particle, from the first frame
  EXPECT_EQ(ram_read16(particle_pool.at(1)), 0);
  EXPECT_EQ(rd(hit_particle_toggle), 1);
}

// Both ends are included: steps(0x25B2, 0x25D0, 6) gives six codes. A step of 0 would never end.
std::vector<u16> steps(u16 first, u16 last, u16 by) {
  std::vector<u16> v;
  for (u16 c = first; c <= last; c = static_cast<u16>(c + by)) v.push_back(c);
  return v;
}

// Kinds 0 and 3 show a picture every frame and need one more frame for the free, so seven pictures
// take 8 frames. The other kinds advance on odd frame counts only: kind 1, starting at count 0,
// shows five pictures at counts 1 to 9 and is freed at 11, the 12th frame. Starting at count 1
// saves the idle first frame, hence 11 for kind 4.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShotBursts,
    testing::Values(BurstCase{"Kind0Small", 0, 0x0200, 0, steps(0x284E, 0x285A, 2), 8, 0x1000},
                    BurstCase{"Kind0Large", 0, 0x0400, 0, steps(0x25B2, 0x25D0, 6), 7, 0x1180},
                    BurstCase{"Kind3Small", 3, 0x0001, 0, steps(0x284E, 0x285A, 2), 8, 0x1180},
                    BurstCase{"Kind3Large", 3, 0x0002, 0, steps(0x25B2, 0x25D6, 6), 8, 0x1180},
                    BurstCase{"Kind1OddFramesOnly", 1, 0x0200, 0, steps(0x2C03, 0x2C1B, 6), 12, 0x1000},
                    BurstCase{"Kind4MovesEachPicture", 4, 0x0200, 1, steps(0x2C03, 0x2C1B, 6), 11, 0x1600},
                    BurstCase{"Kind2ThreePictures", 2, 0x0200, 0, {0x3003, 0x3002, 0x3001}, 8, 0x1000},
                    BurstCase{"Kind5ThreePictures", 5, 0x0200, 1, {0x3003, 0x3002, 0x3001}, 7, 0x1000}),
    [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

TEST_F(Shots, AHitInTheShipSelectIsFreedAtOnceWithoutAParticle) {
  for (u16 kind = 0; kind < 6; kind++) {
    put_shot(kind, kind < 3 ? 0x10 : 0);
    ram_write16(shot, static_cast<u16>(ram_read16(shot) | 0x1000));
    wr(game_mode, u16{11});
    wr(hit_particle_toggle, u8{0});
    EXPECT_TRUE(frame(kind, 1).empty());
    EXPECT_TRUE(freed());
    // A toggle still at 0 shows that no particle was even asked for, not just that none was
    // spawned.
    EXPECT_EQ(rd(hit_particle_toggle), 0);
  }
}

TEST_F(Shots, AHitDuringTheLaunchIsActedOnFromTheThirdFrame) {
  put_shot(0, 0);
  ram_write16(shot, static_cast<u16>(ram_read16(shot) | 0x1000));
  frame(0, 0);
  frame(0, 1);
  // Bit 0x20 marks a burst under way; the two launch frames leave the hit pending.
  EXPECT_EQ(ram_read8(shot + 1) & 0x20, 0);
  frame(0, 2);
  EXPECT_EQ(ram_read8(shot + 1) & 0x20, 0x20);
}

TEST_F(Shots, OffScreenAtItsEdges) {
  struct Case {
    u16 x, y;
    bool off;
  };
  // x has a single unsigned limit, so 0xFFFF is already off. y has a margin above zero's wrap:
  // 0xF800 to 0xFFFF, read as -0x800 to -1, still count as on screen.
  const Case cases[] = {{0x57FF, 0x0000, false}, {0x5800, 0x0000, true}, {0xFFFF, 0x0000, true},
                        {0x0000, 0x43FF, false}, {0x0000, 0x4400, true}, {0x0000, 0xF7FF, true},
                        {0x0000, 0xF800, false}, {0x0000, 0xFFFF, false}};
  for (const Case& c : cases) {
    ram_write16(shot + 6, c.x);
    ram_write16(shot + 8, c.y);
    bool off = false;
    on_fiber::run([&] { off = is_shot_off_screen(shot).c; });
    EXPECT_EQ(off, c.off) << std::hex << c.x << " " << c.y;
  }
}

}  // namespace draw_player_shots_test
