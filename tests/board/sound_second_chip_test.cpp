// The second sound-chip kind: registers, key on and off, loops, the three sample
// modes, the end-of-voice interrupt with its deadline, and its share of the mix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/romset.h"
#include "board/sound.h"

namespace sound_second_chip_test {

// Clock time in 68000 cycles, as both the frame mixer and the second chip see it. It moves only
// when a test assigns it, so register writes in a row happen at the same instant and produce no
// steps between them.
u64 fake_now;
u64 fake_clock() { return fake_now; }
// Counts the chip's calls to the run time's hook. A key-on that sets a deadline and a status read
// that drops the interrupt line each make one call.
int hook_calls;
void count_hook() { hook_calls++; }

constexpr u32 frame = 278016;
constexpr u32 region_bytes = 0x10000;

class SecondChipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The kind is changed in copies, so the shared korvalis board stays as it is for other tests.
    config = korvalis_sound_config;
    config.chip_kind = 1;
    board = korvalis_board;
    board.sound = &config;
    board_description = &board;
    saved_region = loaded_rom_set.regions[6];
    saved_size = loaded_rom_set.region_sizes[6];
    // The zeroed 64 KB region stands in for the sample ROM: bytes that a test does not put() read
    // as silence.
    loaded_rom_set.regions[6] = static_cast<u8*>(std::calloc(region_bytes, 1));
    loaded_rom_set.region_sizes[6] = region_bytes;
    fake_now = 0;
    hook_calls = 0;
    sound_set_time_source(&fake_clock, frame);
    sound_set_second_chip_hooks(&fake_clock, &count_hook);
    sound_reset();
    // Empties the ring, so that a test that counts pulled samples counts its own alone.
    sound_audio_ring.read = sound_audio_ring.write = 0;
  }

  void TearDown() override {
    std::free(loaded_rom_set.regions[6]);
    loaded_rom_set.regions[6] = saved_region;
    loaded_rom_set.region_sizes[6] = saved_size;
    // The global must stop pointing into the fixture before the fixture is destroyed.
    board_description = &korvalis_board;
    for (u32 g = 0; g < 3; g++) sound_set_group_volume(g, 1.0f);
    sound_set_time_source(nullptr, 0);
    sound_set_second_chip_hooks(nullptr, nullptr);
    sound_reset();
  }

  static void reg(u32 r, u8 v) {
    // Port 0 selects the register and port 1 writes it, so the order matters.
    sound_second_chip_port_write(0, static_cast<u8>(r));
    sound_second_chip_port_write(1, v);
  }

  static void address(u32 v, u32 which, u32 byte_address) {
    // The 24-bit address is split over three register banks, high byte first. For voice 0's end
    // (which = 3), 0x10A puts 0x00 in 0x23, 0x01 in 0x43 and 0x0A in 0x63.
    reg(0x20 | v << 2 | which, static_cast<u8>(byte_address >> 16));
    reg(0x40 | v << 2 | which, static_cast<u8>(byte_address >> 8));
    reg(0x60 | v << 2 | which, static_cast<u8>(byte_address));
  }

  // Start, end and loop addresses in bytes; full pitch; level 255, centre pan.
  static void voice(u32 v, u32 start, u32 end, u32 loop_start = 0, u32 loop_end = 0) {
    address(v, 0, start);
    // The chip's order is start, loop start, loop end, end, unlike the order of the parameters
    // here.
    address(v, 1, loop_start);
    address(v, 2, loop_end);
    address(v, 3, end);
    // The low eight pitch bits. With bit 8 from key() the PCM modes advance 0x1FF + 1 = 512 a
    // step, which is one sample; ADPCM leaves bit 8 out and advances 256, half as fast.
    reg(0x00 | v << 2, 0xFF);
    reg(0x02 | v << 2, 255);
    reg(0x03 | v << 2, 8);
  }

  // Register 0x01: key, mode, loop and pitch bit 8 (set).
  static void key(u32 v, bool on, u8 mode, bool loop = false) {
    reg(0x01 | v << 2, static_cast<u8>((on ? 0x80 : 0) | mode << 5 | (loop ? 0x10 : 0) | 1));
  }

  static void put(u32 at, const std::vector<u8>& bytes) {
    std::memcpy(loaded_rom_set.regions[6] + at, bytes.data(), bytes.size());
  }

  static SecondChipVoice& v0() { return board_memory.second_chip.voices[0]; }

  // The board points at this config and board_description at the board, so both must outlive every
  // sound call of the test.
  SoundConfig config;
  BoardDescription board;
  u8* saved_region;
  u32 saved_size;
};

// With the kind 0 board, register writes that would enable and key a voice must change no state,
// and the ports give fixed answers.
TEST_F(SecondChipTest, KindZeroAnswersAndIgnores) {
  board_description = &korvalis_board;
  SecondChipState before = board_memory.second_chip;
  reg(0xFF, 0xD0);
  reg(0x01, 0xE0);
  EXPECT_EQ(sound_second_chip_port_read(0), 255);
  EXPECT_EQ(sound_second_chip_port_read(1), 0);
  EXPECT_EQ(std::memcmp(&before, &board_memory.second_chip, sizeof before), 0);
  EXPECT_EQ(sound_second_chip_next_event(), UINT64_MAX);
  EXPECT_EQ(sound_second_chip_irq(), 0);
  EXPECT_EQ(hook_calls, 0);
}

TEST_F(SecondChipTest, ModesDecodeTheirSamples) {
  struct Case {
    u8 mode;
    std::vector<u8> bytes;
    std::vector<i16> samples;
    u32 nibbles_per_sample;
  };
  // The ADPCM row, high nibble first: 7 adds 127 x 15/8 = 238 and the step grows to 304; the next
  // 7 adds 570, giving 808, and the step becomes 729; 8 subtracts 729/8 = 91, giving 717, and the
  // step falls to 654; 0 adds 654/8 = 81, giving 798.
  const Case cases[] = {
      {2, {0x80, 0x7F, 0x01}, {-32768, 32512, 256}, 2},
      {3, {0x34, 0x12, 0xFE, 0xFF}, {0x1234, -2}, 4},  // low byte first
      // Step 127 scaled by 614/256 after each 7, by 230/256 after 0 and 8.
      {1, {0x77, 0x80}, {238, 808, 717, 798}, 1},
  };
  for (const Case& c : cases) {
    // The ADPCM sums hold only from signal 0 and step 127, so no decoder state may carry over from
    // the case before.
    sound_reset();
    put(0x100, c.bytes);
    reg(0xFF, 0x80);
    voice(0, 0x100, 0x200);
    key(0, true, c.mode);
    ASSERT_EQ(v0().playing, 1);
    ASSERT_EQ(v0().pos, 0x200u);
    for (size_t i = 0; i < c.samples.size(); i++)
      EXPECT_EQ(sound_second_chip_voice_sample(0), c.samples[i]) << "mode " << int(c.mode) << " sample " << i;
    // Positions count nibbles: byte 0x100 is 0x200, and a sample takes one nibble in ADPCM, two in
    // PCM8 and four in PCM16.
    EXPECT_EQ(v0().pos, 0x200u + c.samples.size() * c.nibbles_per_sample) << int(c.mode);
  }
}

TEST_F(SecondChipTest, KeyOnAndKeyOff) {
  voice(0, 0x100, 0x200);
  key(0, true, 2, true);
  EXPECT_EQ(v0().playing, 0) << "key-on enable is off";
  EXPECT_EQ(v0().key_on, 1);
  reg(0xFF, 0x80);
  EXPECT_EQ(v0().playing, 1) << "enable turned on: keyed looping voices play";

  key(0, false, 2);
  EXPECT_EQ(v0().playing, 0);
  key(0, true, 2);
  EXPECT_EQ(v0().playing, 1);
  reg(0x01, 0x80);  // mode 0: key off, and the mode stays
  EXPECT_EQ(v0().playing, 0);
  EXPECT_EQ(v0().mode, 2);
  key(0, true, 3);
  EXPECT_EQ(v0().playing, 1);
  reg(0xFF, 0x00);
  EXPECT_EQ(v0().playing, 0) << "enable turned off stops every voice";

  // The pitch: bit 8 counts except in ADPCM.
  reg(0xFF, 0x80);
  key(0, true, 2);
  EXPECT_EQ(v0().phase_inc, 0x1FF + 1);
  key(0, true, 1);
  EXPECT_EQ(v0().phase_inc, 0xFF + 1);
}

TEST_F(SecondChipTest, PcmLoopsBetweenItsLoopPoints) {
  put(0x100, {1, 2, 3, 4, 5, 6});
  reg(0xFF, 0x80);
  voice(0, 0x100, 0x110, 0x102, 0x104);
  key(0, true, 2, true);
  std::vector<i16> heard;
  for (int i = 0; i < 8; i++) heard.push_back(sound_second_chip_voice_sample(0));
  // The loop end is exclusive: after the byte at 0x103 (4 x 256 = 1024) the voice goes back to
  // 0x102 (3 x 256 = 768).
  EXPECT_EQ(heard, (std::vector<i16>{256, 512, 768, 1024, 768, 1024, 768, 1024}));
  reg(0x01, 0x40 | 0x10 | 1);  // mode and loop kept, key off: the voice stops at once
  EXPECT_EQ(v0().playing, 0);
}

// ADPCM nibbles are differences, so jumping back without restoring signal and step would make each
// pass start from where the last one ended.
TEST_F(SecondChipTest, AdpcmLoopRestoresTheDecoderAtTheLoopStart) {
  put(0x100, {0x77, 0x71, 0x00});
  reg(0xFF, 0x80);
  voice(0, 0x100, 0x110, 0x101, 0x102);
  key(0, true, 1, true);
  std::vector<i16> heard;
  for (int i = 0; i < 8; i++) heard.push_back(sound_second_chip_voice_sample(0));
  // Nibbles 7 7 | 7 1 | 7 1 | 7 1: the second pair repeats with the same signal.
  EXPECT_EQ(heard[4], heard[2]);
  EXPECT_EQ(heard[5], heard[3]);
  EXPECT_EQ(heard[6], heard[2]);
  EXPECT_EQ(heard[7], heard[3]);
  EXPECT_NE(heard[2], heard[3]);
  // The jump is made in the same call that takes the loop's last nibble. Samples 4, 6 and 8 each
  // end a pass, so the count is 3 and the position is already back at 0x101 x 2 = 0x202.
  EXPECT_EQ(v0().loop_count, 3);
  EXPECT_EQ(v0().pos, 0x202u);
}

// The position is past the end from the start, so the end test must catch a position beyond the
// end and not just one equal to it.
TEST_F(SecondChipTest, EndBeforeStartStopsAtTheFirstSample) {
  reg(0xFF, 0x90);
  reg(0xFE, 0x01);
  voice(0, 0x200, 0x100);
  key(0, true, 2);
  sound_second_chip_voice_sample(0);
  EXPECT_EQ(v0().playing, 0);
  EXPECT_EQ(board_memory.second_chip.irq_status, 0x01);
  EXPECT_EQ(sound_second_chip_irq(), 1);
}

TEST_F(SecondChipTest, EndOfVoiceInterruptArrivesAtItsDeadline) {
  put(0x100, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  reg(0xFF, 0x90);  // key-on and interrupt enable
  reg(0xFE, 0x01);
  voice(0, 0x100, 0x10A);  // ten PCM8 samples at one a step
  // The register writes above may have run the hook; only the key-on is counted.
  hook_calls = 0;
  key(0, true, 2);
  EXPECT_EQ(hook_calls, 1);
  // Step 0 ran before the key-on; samples 1 to 10 come at steps 1 to 10.
  EXPECT_EQ(board_memory.second_chip.step_counter, 1u);
  EXPECT_EQ(board_memory.second_chip.next_event_step, 10u);
  const u64 deadline = sound_second_chip_next_event();
  EXPECT_EQ(deadline, 1815u);  // ceil(10 x 80,000 / 441)

  // At cycle 1,814 the clock has reached 1,814 x 441 / 80,000 = 9.9998 steps, so step 10 is not
  // yet due.
  sound_second_chip_run_until(deadline - 1);
  EXPECT_EQ(v0().playing, 1);
  EXPECT_EQ(sound_second_chip_irq(), 0);
  sound_second_chip_run_until(deadline);  // the run time's call at its deadline
  EXPECT_EQ(v0().playing, 0);
  EXPECT_EQ(sound_second_chip_irq(), 1);
  EXPECT_EQ(sound_second_chip_next_event(), UINT64_MAX);

  // The port read runs at the clock's time, so the clock is first brought up to where the chip
  // already stands.
  fake_now = deadline;
  hook_calls = 0;
  // Reading the status returns it, clears it and drops the interrupt line.
  EXPECT_EQ(sound_second_chip_port_read(1), 0x01);
  EXPECT_EQ(sound_second_chip_irq(), 0);
  EXPECT_EQ(board_memory.second_chip.irq_status, 0);
  EXPECT_EQ(hook_calls, 1);

  // Masked or disabled interrupts give no event.
  key(0, false, 2);
  reg(0xFE, 0x00);
  key(0, true, 2);
  EXPECT_EQ(sound_second_chip_next_event(), UINT64_MAX);
  reg(0xFE, 0x01);
  EXPECT_NE(sound_second_chip_next_event(), UINT64_MAX);
  // Only the interrupt enable (0x10) goes; key-on enable stays, so the voice plays on and the
  // missing event is due to the interrupt bit alone.
  reg(0xFF, 0x80);
  EXPECT_EQ(sound_second_chip_next_event(), UINT64_MAX);
}

TEST_F(SecondChipTest, LevelsFollowTotalLevelAndPan) {
  struct Case {
    u8 pan;
    i32 first, second;
  };
  // Pan 8 leaves both sides full. Above it the first side falls by sevenths, below it the second:
  // pans 12 and 4 both give 200 x 3/7 = 85, rounded down. Pans 0 and 1 both silence the second
  // side.
  const Case cases[] = {{8, 200, 200}, {15, 0, 200}, {12, 85, 200}, {0, 200, 0}, {1, 200, 0}, {4, 200, 85}};
  reg(0x02, 200);
  for (const Case& c : cases) {
    reg(0x03, c.pan);
    EXPECT_EQ(v0().level[0], c.first) << int(c.pan);
    EXPECT_EQ(v0().level[1], c.second) << int(c.pan);
  }
}

TEST_F(SecondChipTest, SampleMemoryReadPort) {
  put(0x100, {0x11, 0x22, 0x33});
  EXPECT_EQ(sound_second_chip_port_read(0), 255) << "memory access disabled";
  reg(0xFF, 0x40);
  reg(0x84, 0x12);  // bits 16-23 lie beyond the 64 KB region and wrap
  reg(0x85, 0x01);
  reg(0x86, 0x00);
  EXPECT_EQ(board_memory.second_chip.mem_address, 0x120100u);
  EXPECT_EQ(board_memory.second_chip.read_data, 0x11);
  // The port returns a byte fetched beforehand, then fetches the next. The address writes fetch
  // 0x11 without advancing, so the first read's refill fetches 0x11 again and that byte comes
  // twice.
  const u8 expected[] = {0x11, 0x11, 0x22, 0x33};
  for (u8 e : expected) EXPECT_EQ(sound_second_chip_port_read(0), e);
  reg(0x87, 0);
  // Four reads advance the address by four, and the write to 0x87 by one more.
  EXPECT_EQ(board_memory.second_chip.mem_address, 0x120105u);
}

TEST_F(SecondChipTest, FramesMixIntoTheRing) {
  // A looping square wave on voice 0.
  std::vector<u8> square(64);
  for (size_t i = 0; i < square.size(); i++) square[i] = (i & 8) ? 0x60 : 0xA0;
  put(0x100, square);
  reg(0xFF, 0x80);
  // The loop of 64 bytes holds four whole periods of the 16-byte wave, so it repeats without a
  // break.
  voice(0, 0x100, 0x200, 0x100, 0x140);
  key(0, true, 2, true);
  size_t total = 0;
  bool any_sound = false;
  i16 buf[2048];
  for (int f = 1; f <= 100; f++) {
    fake_now = u64{frame} * f;
    sound_end_frame();
    // Pulls until the ring is empty, so that the total covers each frame's whole output.
    while (u32 n = sound_pull_audio(buf, 2048)) {
      total += n;
      for (u32 i = 0; i < n; i++) any_sound |= buf[i] != 0;
    }
  }
  // Three samples fall due per 1,000 cycles: 27,801,600 cycles give indices 0 to 83,404, which is
  // 83,405 samples.
  EXPECT_EQ(total, 100u * frame * 3 / 1000 + 1);  // indices 0 to the last due
  EXPECT_TRUE(any_sound);
  EXPECT_EQ(v0().playing, 1);

  // Chip 0's default group (music) scales this kind's output.
  sound_set_group_volume(1, 0.0f);
  for (int i = 0; i < 4; i++) sound_second_chip_generate();
  // The counter names the next step to make, so the newest output is one before it, at an index
  // wrapped to the buffer size.
  const u64 last = board_memory.second_chip.step_counter - 1;
  EXPECT_EQ(sound_second_chip_host.output[last & (second_chip_buffer_steps - 1)], 0.0f);
}

TEST_F(SecondChipTest, AVoiceAtAddressZeroIsInChipZerosDefaultGroup) {
  put(0, {0x40, 0x40, 0x40, 0x40});
  reg(0xFF, 0x80);
  voice(0, 0, 4);
  key(0, true, 2);
  sound_set_group_volume(0, 0.0f);  // effects silent; the voice is music
  // Three steps stay inside the four-sample voice, and its bytes are positive, so the newest
  // output must be above zero.
  for (int i = 0; i < 3; i++) sound_second_chip_generate();
  const u64 last = board_memory.second_chip.step_counter - 1;
  EXPECT_GT(sound_second_chip_host.output[last & (second_chip_buffer_steps - 1)], 0.0f);
}

TEST_F(SecondChipTest, ResetSilencesEverything) {
  put(0x100, {0x40, 0x40, 0x40, 0x40});
  reg(0xFF, 0xD0);
  reg(0xFE, 0xFF);
  voice(0, 0x100, 0x104);
  key(0, true, 2);
  fake_now = 5000;
  // By cycle 5,000 about 27 steps have run and the four-sample voice has ended with its interrupt
  // raised, so the reset has a status and a line to clear.
  sound_second_chip_run_until(fake_now);
  sound_reset();
  const SecondChipState& s = board_memory.second_chip;
  EXPECT_EQ(s.key_on_enable | s.irq_enable | s.mem_access_enable | s.irq_mask | s.irq_status | s.irq_line, 0);
  EXPECT_EQ(s.step_counter, 0u);
  EXPECT_EQ(s.next_event_step, UINT64_MAX);
  for (const SecondChipVoice& v : s.voices) {
    EXPECT_EQ(v.playing, 0);
    EXPECT_EQ(v.phase, 512);
    EXPECT_EQ(v.start | v.end | v.total_level, 0u);
    EXPECT_EQ(v.cur_sample, 0);
  }
}

}  // namespace sound_second_chip_test
