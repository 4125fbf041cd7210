/*
 * Follows the menu sounds from single ADPCM nibbles through resampled effects and rendered tracks
 * to the final mix. The fixture stands its own buffers in for sample regions 6 and 7 of the global
 * ROM set, and resets the sound code before and after each test because both are shared state.
 * Tests write their sample bytes first and only then decode or play. Buffers from the render calls
 * belong to the caller and are freed here, while effect samples stay with the sound code.
 */
#include "frontend/uisound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "board/romset.h"
#include "board/sound.h"
#include "frontend/frontend.h"

namespace uisound_test {

// Each region is 0x40000 bytes followed by the samples: 0x200000 bytes of them in region 6 and
// 0x300000 in region 7.
constexpr u32 region6_size = 0x240000, region7_size = 0x340000;

class MenuSounds : public testing::Test {
 protected:
  void SetUp() override {
    region6.assign(region6_size, 0x08);  // nibble 0 then 8: the signal stays near 0
    region7.assign(region7_size, 0x08);
    saved = loaded_rom_set;
    loaded_rom_set.regions[6] = region6.data();
    loaded_rom_set.regions[7] = region7.data();
    loaded_rom_set.region_sizes[6] = region6_size;
    loaded_rom_set.region_sizes[7] = region7_size;
    uisound_reset();
  }
  void TearDown() override {
    uisound_reset();
    // The global set must stop pointing into region6 and region7 before the fixture's vectors are
    // destroyed.
    loaded_rom_set = saved;
  }
  // Fills the bytes of a chip's samples (counted from byte 0x40000).
  void fill(std::vector<u8>& region, u32 start, u32 bytes, u8 value) {
    for (u32 k = 0; k < bytes; k++) region[0x40000 + start + k] = value;
  }
  void scramble(std::vector<u8>& region) {
    u32 x = 12345;
    // A fixed seed gives the same bytes on each run, so expected and mixed samples can be compared
    // exactly.
    for (u8& b : region) b = static_cast<u8>((x = x * 1103515245 + 12345) >> 16);
  }
  std::vector<u8> region6, region7;
  LoadedRomSet saved;
};

TEST_F(MenuSounds, StepTableEqualsTheChipsOwn) {
  for (u32 i = 0; i < 49; i++)  // nibble 4 adds the step, nibble 0 only its eighth
    EXPECT_EQ(uisound_decode_adpcm(static_cast<i32>(i), 4) - uisound_decode_adpcm(static_cast<i32>(i), 0),
              sound_adpcm_step_size(i)) << i;
}

TEST_F(MenuSounds, DecodedValuesAndClamps) {
  struct Case {
    i32 step, nibble, value;
  };
  // Each part of a step is truncated on its own: step 10 is 41, so nibble 2 gives 41 / 8 + 41 / 2
  // = 5 + 20. Bit 3 negates the value, and step indices outside 0 to 48 clamp, so -5 acts as 0 and
  // 60 as 48.
  const Case cases[] = {
      {0, 0, 2},      {0, 1, 6},     {0, 7, 30},     {0, 8, -2},  {0, 15, -30},
      {48, 7, 2910},  {48, 15, -2910}, {-5, 7, 30},  {60, 7, 2910}, {10, 2, 5 + 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uisound_decode_adpcm(c.step, c.nibble), c.value) << c.step << " " << c.nibble;

  // All nibbles 7 drive the signal to 2047, all nibbles 15 to -2048, and it stays there.
  fill(region7, 4172, 3562 / 2, 0x77);
  fill(region7, 28203, 12990 / 2 + 1, 0xFF);
  ASSERT_TRUE(uisound_decode_effect(0));
  ASSERT_TRUE(uisound_decode_effect(1));
  u32 n0 = 0, n1 = 0;
  const i16* s0 = uisound_effect_samples(0, &n0);
  const i16* s1 = uisound_effect_samples(1, &n1);
  // The factors 6 and 11 are the two effects' volumes: 2047 * 6 / 65536 of full scale comes out as
  // 6141.
  EXPECT_EQ(s0[n0 - 1], std::lround(static_cast<float>(2047 * 6 / 65536.0) * 32767.0));
  EXPECT_EQ(s1[n1 - 1], std::lround(static_cast<float>(-2048 * 11 / 65536.0) * 32767.0));
  EXPECT_EQ(s0[0], std::lround(static_cast<float>(30 * 6 / 65536.0) * 32767.0));
}

TEST_F(MenuSounds, ResampledLengthsAndTheTwoSecondCap) {
  ASSERT_TRUE(uisound_decode_effect(0));
  ASSERT_TRUE(uisound_decode_effect(1));
  u32 n = 0;
  uisound_effect_samples(0, &n);
  EXPECT_EQ(n, 10696u);  // 3562 samples at 15984.85 Hz
  uisound_effect_samples(1, &n);
  EXPECT_EQ(n, 39006u);
  i16* samples = nullptr;
  ASSERT_TRUE(uisound_render_effect(0, 40000, 6, &samples, &n));
  EXPECT_EQ(n, 96000u);  // 2 seconds
  std::free(samples);
  // A sound running past the chip's samples is cut there.
  ASSERT_TRUE(uisound_render_effect(0x300000 - 100, 1000, 6, &samples, &n));
  // Only 100 bytes remain, which hold 200 samples; 200 * 48000 / 15984.85 is 600.6, cut to 600.
  EXPECT_EQ(n, 600u);
  std::free(samples);
  loaded_rom_set.regions[7] = nullptr;
  uisound_reset();
  EXPECT_FALSE(uisound_decode_effect(2));
}

TEST_F(MenuSounds, TrackLengthsAndTheEightSecondLimit) {
  const u32 expected[3] = {384000, 124800, 206400};  // 8.0, 2.6 and 4.3 seconds
  for (u32 t = 0; t < 3; t++) {
    i16* samples = nullptr;
    u32 n = 0;
    ASSERT_TRUE(uisound_render_track(uisound_tracks[t], &samples, &n)) << t;
    EXPECT_EQ(n, expected[t]);
    std::free(samples);
  }
  UisoundTrack longer = uisound_tracks[0];
  // Track 0 already lasts exactly eight seconds, so one more millisecond must be refused.
  longer.ms = 8001;
  i16* samples = nullptr;
  u32 n = 0;
  EXPECT_FALSE(uisound_render_track(longer, &samples, &n));
  loaded_rom_set.regions[6] = nullptr;
  EXPECT_FALSE(uisound_build_track(0));
}

TEST_F(MenuSounds, TrackLoopsWithoutAGapAndIsNotRestarted) {
  // Varied samples are needed here: with the near-silent fill, a gap or a restart could go
  // unnoticed.
  scramble(region7);
  i16* expected = nullptr;
  u32 n = 0;
  ASSERT_TRUE(uisound_render_track(uisound_tracks[2], &expected, &n));
  uisound_start_track(2);
  std::vector<i16> block(n + 300, 0);
  uisound_mix_track(block.data(), static_cast<int>(n - 100), 0.0f, 0.0f, 1.0f);
  uisound_start_track(2);  // already playing: goes on
  uisound_mix_track(block.data() + n - 100, 400, 0.5f, 0.5f, 1.0f);
  // The second mix crosses the loop point after 100 samples, so block[n] must equal expected[0].
  for (u32 i = 0; i < n + 300; i++) ASSERT_EQ(block[i], expected[i % n]) << i;
  std::vector<i16> other(10, 0);
  uisound_start_track(3);  // no such track: the voices go on
  uisound_mix_track(other.data(), 10, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(other[0], expected[300]);
  uisound_stop_track();
  std::vector<i16> silent(10, 0);
  uisound_mix_track(silent.data(), 10, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(silent, std::vector<i16>(10, 0));
  std::free(expected);
}

TEST_F(MenuSounds, OneShotsSaturateAndReplaceEachOther) {
  fill(region7, 28203, 12990 / 2 + 1, 0x77);
  uisound_play(1);
  std::vector<i16> loud(2000, 30000);
  uisound_mix_effect(loud.data(), 2000);
  // The effect alone peaks near 11258, so the sum of about 41258 must clamp instead of wrapping to
  // a negative value.
  EXPECT_EQ(loud[1999], 32767);
  fill(region7, 34698, 3008 / 2 + 1, 0xFF);
  uisound_play(2);
  std::vector<i16> low(2000, -30000);
  uisound_mix_effect(low.data(), 2000);
  EXPECT_EQ(low[1999], -32768);

  scramble(region7);
  // Effect 1 was last decoded from the 0x77 fill, so the reset comes before decoding it from the
  // scrambled bytes.
  uisound_reset();
  ASSERT_TRUE(uisound_decode_effect(1));
  u32 n = 0;
  const i16* choose = uisound_effect_samples(1, &n);
  uisound_play(0);
  std::vector<i16> block(50, 0);
  uisound_mix_effect(block.data(), 50);
  uisound_play(1);  // cuts the move sound, from its start
  uisound_mix_effect(block.data(), 50);
  std::vector<i16> alone(50, 0);
  // Unlike a track, an effect that is already playing starts again from its first sample.
  uisound_play(1);
  uisound_mix_effect(alone.data(), 50);
  u32 n0 = 0;
  const i16* move = uisound_effect_samples(0, &n0);
  for (u32 i = 0; i < 50; i++) {
    EXPECT_EQ(alone[i], choose[i]);
    EXPECT_EQ(block[i], std::clamp(move[i] + choose[i], -32768, 32767));
  }
  uisound_play(4);  // no such sound: the choose sound goes on
  std::vector<i16> next(1, 0);
  uisound_mix_effect(next.data(), 1);
  EXPECT_EQ(next[0], choose[50]);
}

}  // namespace uisound_test
