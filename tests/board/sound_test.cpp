// The ADPCM chips: decoding, the command protocol, banking, attenuation, volume
// groups, lazy generation against the clock, and the 48 kHz mix into the ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "board/board.h"
#include "board/romset.h"
#include "board/sound.h"

namespace sound_test {

u64 fake_now;
u64 fake_clock() { return fake_now; }

constexpr u32 frame = 278016;
constexpr u32 banked = 0x40000;
constexpr u32 region_size[2] = {banked + 32 * 0x10000, banked + 48 * 0x10000};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (u32 c = 0; c < 2; c++) {
      saved_region[c] = loaded_rom_set.regions[6 + c];
      saved_size[c] = loaded_rom_set.region_sizes[6 + c];
      loaded_rom_set.regions[6 + c] = static_cast<u8*>(std::calloc(region_size[c], 1));
      loaded_rom_set.region_sizes[6 + c] = region_size[c];
    }
    board_description = &korvalis_board;
    sound_set_time_source(&fake_clock, frame);
    fake_now = 0;
    fresh_sound();
  }

  void TearDown() override {
    for (u32 c = 0; c < 2; c++) {
      std::free(loaded_rom_set.regions[6 + c]);
      loaded_rom_set.regions[6 + c] = saved_region[c];
      loaded_rom_set.region_sizes[6 + c] = saved_size[c];
    }
    for (u32 g = 0; g < 3; g++) sound_set_group_volume(g, 1.0f);
    sound_mix_suspended = 0;
    sound_set_time_source(nullptr, 0);
    sound_reset();
  }

  // Chips, mix history and ring as at the start of a run, with a frame set up at time 0.
  static void fresh_sound() {
    sound_reset();
    std::memset(&sound_mix, 0, sizeof sound_mix);
    sound_audio_ring.read = sound_audio_ring.write = 0;
    sound_frame_setup();
  }

  static u8* bank_bytes(u32 chip, u32 bank) {
    return loaded_rom_set.regions[6 + chip] + banked + bank * 0x10000;
  }

  // Phrase n's table entry, seen through bank 0 (all bank registers 0).
  static void phrase(u32 chip, u32 n, u32 start, u32 end) {
    u8* p = bank_bytes(chip, 0) + n * 8;
    const u8 e[6] = {u8(start >> 16), u8(start >> 8), u8(start), u8(end >> 16), u8(end >> 8), u8(end)};
    std::memcpy(p, e, 6);
  }

  static void put(u32 chip, u32 bank, u32 offset, const std::vector<u8>& bytes) {
    std::memcpy(bank_bytes(chip, bank) + offset, bytes.data(), bytes.size());
  }

  static void play(u32 chip, u32 n, u8 voices_and_attenuation) {
    sound_adpcm_command(chip, static_cast<u8>(0x80 | n));
    sound_adpcm_command(chip, voices_and_attenuation);
  }

  static float chip_sample(u32 chip, u32 i) { return sound_mix.buffer[chip][i]; }

  static std::vector<i16> pull_all() {
    std::vector<i16> out;
    i16 buf[2048];
    while (u32 n = sound_pull_audio(buf, 2048)) out.insert(out.end(), buf, buf + n);
    return out;
  }

  u8* saved_region[2];
  u32 saved_size[2];
};

// Signals worked by hand from the 49-step Dialogic table.
struct DecodeCase {
  u32 chip;
  std::vector<u8> bytes;
  std::vector<i32> signals;
};

TEST_F(SoundTest, DecodesNibblesWithTheDialogicTable) {
  const DecodeCase cases[] = {
      // Steps 16, 34, 73, 157, 143, 130, 279, 253: up, a small step, down, up.
      {1, {0x77, 0x70, 0x8F, 0x30}, {30, 93, 229, 248, 231, -12, 230, 261}},
      // Up to the top of the table (1552) and into both clamps.
      {0, {0x77, 0x77, 0x77, 0xFF}, {30, 93, 229, 522, 1153, 2047, -863, -2048}},
      // The step index stays at 0: every nibble 0 adds 16 / 8.
      {1, {0x00, 0x00}, {2, 4, 6, 8}},
  };
  for (const DecodeCase& c : cases) {
    fresh_sound();
    const u32 start = 0x1000;
    phrase(c.chip, 1, start, start + static_cast<u32>(c.bytes.size()) - 1);
    put(c.chip, 0, start, c.bytes);
    play(c.chip, 1, 0x10);
    sound_catch_up(true);
    for (size_t i = 0; i < c.signals.size(); i++)
      EXPECT_EQ(chip_sample(c.chip, static_cast<u32>(i)), c.signals[i] * 32.0f) << "chip " << c.chip << " nibble " << i;
    // The nibble count is (end - start) x 2 + 2: the voice stops after the last one.
    EXPECT_EQ(chip_sample(c.chip, static_cast<u32>(c.signals.size())), 0.0f);
    EXPECT_EQ(sound_adpcm_status(c.chip), 0xF0);
  }
}

TEST_F(SoundTest, AttenuationNibbleSelectsTheMultiplier) {
  const i32 multipliers[16] = {32, 22, 16, 11, 8, 6, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0};
  for (u32 n = 0; n < 16; n++) {
    fresh_sound();
    phrase(1, 1, 0x1000, 0x1010);
    put(1, 0, 0x1000, {0x70});
    play(1, 1, static_cast<u8>(0x10 | n));
    EXPECT_EQ(board_memory.adpcm[1].voices[0].attenuation, multipliers[n]) << n;
    EXPECT_EQ(sound_adpcm_status(1), 0xF1) << "a silent voice still plays, " << n;
    sound_catch_up(true);
    EXPECT_EQ(chip_sample(1, 0), 30.0f * multipliers[n]) << n;
  }
}

TEST_F(SoundTest, VoicesStartAndStopOnCommand) {
  phrase(1, 1, 0x1000, 0x8000);
  phrase(1, 2, 0x2000, 0x8000);
  play(1, 1, 0xF0);
  EXPECT_EQ(sound_adpcm_status(1), 0xFF);
  EXPECT_EQ(board_memory.adpcm[1].pending_phrase, -1);
  sound_adpcm_command(1, 0x08);  // voice 0
  EXPECT_EQ(sound_adpcm_status(1), 0xFE);
  sound_adpcm_command(1, 0x07);  // bits 0-2 do nothing
  EXPECT_EQ(sound_adpcm_status(1), 0xFE);
  sound_adpcm_command(1, 0x78);
  EXPECT_EQ(sound_adpcm_status(1), 0xF0);
  EXPECT_EQ(sound_adpcm_status(0), 0xF0) << "the other chip is untouched";

  // A second start of a playing voice is ignored.
  play(1, 1, 0x20);
  play(1, 2, 0x30);
  EXPECT_EQ(sound_adpcm_status(1), 0xF3);
  EXPECT_EQ(board_memory.adpcm[1].voices[1].start, 0x1000u);
  EXPECT_EQ(board_memory.adpcm[1].voices[0].start, 0x2000u);

  // A phrase whose end does not lie above its start is not played.
  phrase(1, 3, 0x3000, 0x3000);
  play(1, 3, 0x80);
  EXPECT_EQ(sound_adpcm_status(1), 0xF3);
  EXPECT_EQ(board_memory.adpcm[1].pending_phrase, -1);
}

TEST_F(SoundTest, TheBusReachesTheChipsOnTheLowLane) {
  phrase(1, 1, 0x1000, 0x8000);
  bus_write8(0xB00011, 0x81);
  bus_write16(0xB00010, 0x1313, lane_even);  // the chips sit on the low data lines
  EXPECT_EQ(board_memory.adpcm[1].pending_phrase, 1);
  bus_write8(0xB00011, 0x13);
  EXPECT_EQ(bus_read8(0xB00011), 0xF1);
  EXPECT_EQ(board_memory.adpcm[1].voices[0].attenuation, 11);
  bus_write8(0xB00025, 50);
  EXPECT_EQ(board_memory.sample_bank[2], 50);
}

TEST_F(SoundTest, BankRegistersChooseTheSampleBytes) {
  struct Case {
    u32 chip;
    u32 reg;
    u8 value;
    u32 address;
    u32 bank;      // expected
    u32 offset;    // expected, within the bank
  };
  const Case cases[] = {
      {0, 0, 5, 0x01234, 5, 0x1234},
      {0, 1, 33, 0x10010, 1, 0x0010},     // 33 masked to 31 banks' mask
      {0, 3, 31, 0x3FFFF, 31, 0xFFFF},
      {1, 5, 50, 0x10020, 18, 0x0020},    // 50 & 63 is not below 48: bit 5 cleared
      {1, 7, 47, 0x3ABCD, 47, 0xABCD},
      {1, 5, 7, 0x00108, 7, 0x0108},      // paged phrase table: phrase 33 from register 5
      {1, 7, 9, 0x003F0, 9, 0x03F0},
      {0, 0, 4, 0x00108, 4, 0x0108},      // chip 0's table is not paged
  };
  for (const Case& c : cases) {
    std::memset(board_memory.sample_bank, 0, sizeof board_memory.sample_bank);
    sound_write_bank_register(c.reg, c.value);
    bank_bytes(c.chip, c.bank)[c.offset] = 0xA5;
    EXPECT_EQ(sound_sample_rom_read(c.chip, c.address), 0xA5) << "chip " << c.chip << " address " << c.address;
    bank_bytes(c.chip, c.bank)[c.offset] = 0;
  }
}

TEST_F(SoundTest, TheSameCommandPlaysTheBytesOfTheSelectedBank) {
  phrase(0, 1, 0x10000, 0x10001);
  put(0, 2, 0, {0x77});
  put(0, 3, 0, {0x00});
  const std::pair<u8, float> cases[] = {{2, 30.0f * 32}, {3, 2.0f * 32}};
  for (auto [bank, first] : cases) {
    fresh_sound();
    sound_write_bank_register(1, bank);
    play(0, 1, 0x10);
    sound_catch_up(true);
    EXPECT_EQ(chip_sample(0, 0), first) << "bank " << int(bank);
  }
}

TEST_F(SoundTest, CommandsTakeEffectAtTheirSampleInTheFrame) {
  phrase(1, 1, 0x1000, 0x1001);
  put(1, 0, 0x1000, {0x77});
  fake_now = frame / 2;
  play(1, 1, 0x10);
  // 277 samples this frame; half the frame had passed: 138 of them are silent.
  EXPECT_EQ(board_memory.adpcm[1].samples_this_frame, 277u);
  EXPECT_EQ(board_memory.adpcm[1].samples_done, 138u);
  sound_catch_up(true);
  EXPECT_EQ(board_memory.adpcm[1].samples_done, 277u);
  EXPECT_EQ(chip_sample(1, 137), 0.0f);
  EXPECT_EQ(chip_sample(1, 138), 30.0f * 32);
  EXPECT_EQ(chip_sample(1, 139), 93.0f * 32);
}

TEST_F(SoundTest, VolumeGroupsFollowTheListedVoiceSamples) {
  struct Case {
    u32 chip;
    u32 start;
    u8 bank5;   // chip 1's window 1
    u32 group;  // expected
  };
  const Case cases[] = {
      {1, 0x08D6A, 0, 2},  // listed: bank 0, 0x8D6A
      {1, 0x17099, 3, 2},  // listed as 0x37099: window 1 through bank register 5
      {1, 0x17099, 4, 0},  // the same address in another bank is an effect
      {1, 0x08D6B, 0, 0},  // not listed: chip 1's default, effects
      {0, 0x08D6A, 0, 1},  // chip 0 is music
  };
  sound_set_group_volume(0, 0.25f);
  sound_set_group_volume(1, 0.5f);
  sound_set_group_volume(2, 0.0f);
  const float volumes[3] = {0.25f, 0.5f, 0.0f};
  for (const Case& c : cases) {
    fresh_sound();
    sound_write_bank_register(5, c.bank5);
    phrase(c.chip, 1, c.start, c.start + 4);
    const u32 bank = c.start < 0x10000 ? 0 : c.bank5;
    put(c.chip, bank, c.start & 0xFFFF, {0x70});
    play(c.chip, 1, 0x10);
    EXPECT_EQ(sound_voice_group(c.chip, 0), c.group) << std::hex << c.start;
    sound_catch_up(true);
    EXPECT_EQ(chip_sample(c.chip, 0), 30.0f * 32 * volumes[c.group]) << std::hex << c.start;
  }
}

TEST_F(SoundTest, GroupVolumesAreClampedAndTracked) {
  const std::pair<float, float> cases[] = {
      {0.5f, 0.5f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (auto [in, out] : cases) {
    sound_set_group_volume(1, in);
    EXPECT_EQ(sound_group_volumes[1], out) << in;
    EXPECT_EQ(sound_group_volumes_full, out == 1.0f ? 1 : 0) << in;
  }
  sound_set_group_volume(1, 1.0f);
  EXPECT_EQ(sound_group_volumes_full, 1);
  sound_set_group_volume(3, 0.0f);  // no such group
  EXPECT_EQ(sound_group_volumes_full, 1);
}

TEST_F(SoundTest, InterpolationIsExactOnARamp) {
  sound_tables_init();
  board_memory.adpcm[0].samples_done = 10;
  for (u32 j = 0; j < 10; j++) sound_mix.buffer[0][j] = 0.01f * j * 65536.0f;
  for (int j = 0; j < 4; j++) sound_mix.last[0][j] = 0.01f * (j - 4);
  // P1 and P2 are S(i-3) and S(i-2): the result is S at x - 3.
  for (double x : {0.0, 0.25, 1.5, 5.75, 10.0}) {
    EXPECT_NEAR(sound_interpolate_sample(0, x), 0.01 * (x - 3), 1e-5) << x;
  }
}

TEST_F(SoundTest, OneThousandFramesGive834048Samples) {
  phrase(0, 1, 0x1000, 0x3F000);
  phrase(1, 1, 0x1000, 0x3F000);
  for (u32 c = 0; c < 2; c++)
    for (u32 i = 0x1000; i < 0x10000; i++) bank_bytes(c, 0)[i] = static_cast<u8>(i * 37);
  play(0, 1, 0x12);
  play(1, 1, 0x12);
  u64 total = 0, native[2] = {0, 0};
  for (int f = 0; f < 1000; f++) {
    native[0] += board_memory.adpcm[0].samples_this_frame;
    native[1] += board_memory.adpcm[1].samples_this_frame;
    fake_now += frame;
    board_frame_start();
    size_t n = pull_all().size();
    EXPECT_TRUE(n == 834 || n == 835) << n;
    total += n;
  }
  EXPECT_EQ(total, 834048u);
  EXPECT_EQ(native[0], 138876u);  // 1,055,000 / 132 x 17.376 s
  EXPECT_EQ(native[1], 277752u);
}

// ---- The 48 kHz mix against values worked out by hand from its rules ----

// The frame's samples of a chip put in as the chips would have made them.
void fill_chip(u32 chip, float (*value)(u32 j)) {
  AdpcmChipState& c = board_memory.adpcm[chip];
  for (u32 j = 0; j < c.samples_this_frame; j++) sound_mix.buffer[chip][j] = value(j) * 65536.0f;
  c.samples_done = c.samples_this_frame;
}

struct Expected {
  u32 index;
  i16 value;
};

void expect_samples(const std::vector<i16>& out, const std::vector<Expected>& want) {
  for (const Expected& e : want) {
    ASSERT_LT(e.index, out.size());
    EXPECT_NEAR(out[e.index], e.value, 1) << e.index;
  }
}

// Chip 1 alone, a ramp of 1/1024 a sample: read at 2,110,000 / 132 / 48,000
// native samples an output sample, gain 1.0, 4-point interpolation, the 20 Hz
// high-pass in single precision, 834 samples in the first frame.
TEST_F(SoundTest, TheMixResamplesChip1AtItsStepAndGain) {
  ASSERT_EQ(board_memory.adpcm[1].samples_this_frame, 277u);
  fill_chip(1, [](u32 j) { return static_cast<float>(j) / 1024.0f; });
  sound_end_frame();
  const std::vector<i16> out = pull_all();
  ASSERT_EQ(out.size(), 834u);
  expect_samples(out, {{0, 0}, {5, 0}, {12, 31}, {13, 42}, {40, 311}, {100, 815}, {400, 1844}, {833, 1238}});
  EXPECT_NEAR(sound_mix.read_pos[1], 834 * (2110000.0 / 132 / 48000) - 277, 1e-9);
}

// Over frames of both chips' samples, the mix gives the ring exactly what
// resampling each output sample by its position (sound_interpolate_sample),
// weighting, adding and the high-pass filter (sound_mix_store) give.
TEST_F(SoundTest, TheFramesMixIsTheSumOfItsInterpolatedSamples) {
  u32 seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>(static_cast<i32>(seed >> 8 & 0xFFFF) - 32768) / 16384.0f;
  };
  for (int frame = 0; frame < 3; frame++) {
    for (u32 c = 0; c < 2; c++) {
      AdpcmChipState& chip = board_memory.adpcm[c];
      for (u32 j = 0; j < chip.samples_this_frame; j++) sound_mix.buffer[c][j] = next() * 65536.0f;
      chip.samples_done = chip.samples_this_frame;
    }
    const SoundMixState before = sound_mix;
    const u64 count = (before.out_remainder + 834048000u) / 1000000;
    double position[2] = {before.read_pos[0], before.read_pos[1]};
    for (u64 n = 0; n < count; n++) {
      float sum = 0.0f;
      sum += sound_interpolate_sample(0, position[0]) * 1.6f;
      position[0] += 1055000.0 / 132 / 48000;
      sum += sound_interpolate_sample(1, position[1]) * 1.0f;
      position[1] += 2110000.0 / 132 / 48000;
      sound_mix_store(sum);
    }
    const std::vector<i16> want = pull_all();
    sound_mix = before;
    sound_end_frame();
    EXPECT_EQ(pull_all(), want) << "frame " << frame;
  }
}

// The next frame goes on from the last four samples and the read position that
// the frame before left: the ramp continues without a step (a fault there
// clicks every frame).
TEST_F(SoundTest, TheLastSamplesAndThePositionCarryIntoTheNextFrame) {
  fill_chip(1, [](u32 j) { return static_cast<float>(j) / 1024.0f; });
  sound_end_frame();
  const std::vector<i16> first = pull_all();
  ASSERT_EQ(board_memory.adpcm[1].samples_this_frame, 278u);
  fill_chip(1, [](u32 j) { return static_cast<float>(277 + j) / 1024.0f; });
  sound_end_frame();
  const std::vector<i16> second = pull_all();
  ASSERT_EQ(second.size(), 834u);
  expect_samples(first, {{831, 1242}, {832, 1240}, {833, 1238}});
  expect_samples(second, {{0, 1235}, {1, 1233}, {2, 1231}, {3, 1229}, {4, 1226}, {5, 1224}, {6, 1222},
                          {7, 1220}, {100, 1014}, {833, 10}});
}

// Chip 0 alone at full scale times its gain of 1.6: past full scale the samples
// are held at the 16-bit limits, never wrapped; below it they are cut toward zero.
TEST_F(SoundTest, TheSampleIsCutTowardZeroAndClampedTo16Bits) {
  for (float sign : {1.0f, -1.0f}) {
    fresh_sound();
    static float level;
    level = sign;
    fill_chip(0, [](u32) { return level; });
    sound_end_frame();
    const std::vector<i16> out = pull_all();
    ASSERT_EQ(out.size(), 834u);
    const i16 s = static_cast<i16>(sign);
    expect_samples(out, {{0, 0}, {9, static_cast<i16>(-3252 * s)}, {12, static_cast<i16>(12 * s)},
                         {15, static_cast<i16>(25983 * s)}});
    for (u32 n = 20; n <= 120; n++) EXPECT_EQ(out[n], sign > 0 ? 32767 : -32768) << n;
  }
  // y = b0 x s on a fresh filter, with b0 = 0.99815051: 16,353.698 is cut to 16,353.
  for (float x : {0.5f, -0.5f}) {
    fresh_sound();
    sound_mix_store(x);
    EXPECT_EQ(pull_all(), std::vector<i16>{static_cast<i16>(x > 0 ? 16353 : -16353)});
  }
}

TEST_F(SoundTest, AFullRingKeepsTheNewestSamples) {
  auto run = [&](bool pull_each_frame) {
    fresh_sound();
    fake_now = 0;
    phrase(1, 1, 0x1000, 0x3F000);
    for (u32 i = 0x1000; i < 0x10000; i++) bank_bytes(1, 0)[i] = static_cast<u8>(i * 91);
    play(1, 1, 0x13);
    std::vector<i16> heard;
    for (int f = 0; f < 50; f++) {
      fake_now += frame;
      sound_end_frame();
      if (pull_each_frame) {
        std::vector<i16> part = pull_all();
        heard.insert(heard.end(), part.begin(), part.end());
      }
    }
    if (!pull_each_frame) {
      EXPECT_EQ(sound_audio_ring.write - sound_audio_ring.read, audio_ring_size);
      heard = pull_all();
    }
    return heard;
  };
  std::vector<i16> all = run(true);
  std::vector<i16> kept = run(false);
  ASSERT_EQ(kept.size(), audio_ring_size);
  ASSERT_GT(all.size(), kept.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), all.end() - audio_ring_size));
  bool any_sound = false;
  for (i16 s : kept) any_sound |= s != 0;
  EXPECT_TRUE(any_sound);
}

TEST_F(SoundTest, ConstantSignalDecaysToZeroThroughTheHighPass) {
  // Nibbles of 7 drive the signal into its clamp at 2,047, where it then stays.
  phrase(0, 1, 0x1000, 0x9000);
  for (u32 i = 0x1000; i <= 0x9000; i++) bank_bytes(0, 0)[i] = 0x77;
  play(0, 1, 0x14);  // multiplier 8: a quarter of full scale, times chip 0's gain
  std::vector<i16> first, last;
  for (int f = 0; f < 60; f++) {
    fake_now += frame;
    sound_end_frame();
    std::vector<i16> part = pull_all();
    if (f == 0) first = part;
    if (f == 59) last = part;
  }
  ASSERT_EQ(sound_adpcm_status(0), 0xF1) << "the voice still plays";
  i16 peak = 0;
  for (i16 s : first) peak = std::max<i16>(peak, s);
  EXPECT_GT(peak, 12000);  // 2,047 x 8 / 65,536 x 1.6 of full scale
  for (i16 s : last) EXPECT_LE(std::abs(s), 1);
}

TEST_F(SoundTest, HighPassPassesHighFrequenciesWhole) {
  for (int i = 0; i < 4800; i++) sound_mix_store(i & 1 ? -0.5f : 0.5f);
  std::vector<i16> out = pull_all();
  ASSERT_EQ(out.size(), 4800u);
  for (size_t i = 4000; i < out.size(); i++) EXPECT_NEAR(std::abs(out[i]), 16384, 160) << i;
}

TEST_F(SoundTest, NothingIsMixedWhileSuspendedOrWithoutSamples) {
  phrase(1, 1, 0x1000, 0x8000);
  play(1, 1, 0x10);
  sound_mix_suspended = 1;
  fake_now += frame;
  sound_end_frame();
  EXPECT_EQ(sound_audio_ring.write, 0u);
  sound_mix_suspended = 0;

  std::free(loaded_rom_set.regions[7]);
  loaded_rom_set.regions[7] = nullptr;
  loaded_rom_set.region_sizes[7] = 0;
  fresh_sound();
  play(1, 1, 0x10);
  fake_now += frame;
  sound_end_frame();
  EXPECT_EQ(sound_audio_ring.write, 0u);
  EXPECT_EQ(sound_adpcm_status(1), 0xF0) << "no phrase table to start from";
}

TEST_F(SoundTest, ARegionWithoutAWholeBankReadsAsSilence) {
  // Smaller than the banked offset plus one bank: no bank to fold the registers into.
  std::free(loaded_rom_set.regions[7]);
  loaded_rom_set.regions[7] = static_cast<u8*>(std::calloc(banked + 100, 1));
  loaded_rom_set.region_sizes[7] = banked + 100;
  std::memset(loaded_rom_set.regions[7], 0x77, banked + 100);
  sound_write_bank_register(4, 9);
  EXPECT_EQ(sound_sample_rom_read(1, 0x00010), 0);
  EXPECT_EQ(sound_sample_rom_read(1, 0x2FFFF), 0);
  play(1, 1, 0x10);
  EXPECT_EQ(sound_adpcm_status(1), 0xF0);
}

TEST_F(SoundTest, ClearingTheRingDropsWaitingSamples) {
  fake_now += frame;
  sound_end_frame();
  EXPECT_EQ(sound_audio_ring.write - sound_audio_ring.read, 834u);
  i16 buf[10];
  EXPECT_EQ(sound_pull_audio(buf, 10), 10u);
  sound_clear_audio_ring();
  EXPECT_EQ(sound_pull_audio(buf, 10), 0u);
}

}  // namespace sound_test
