/*
 * Checks the shell's work around a board frame: moving sound to the audio device, keeping that
 * queue bounded, applying a pending video upload ahead of the game, and composing the picture at
 * vblank. The hooks take no arguments and work on globals, so a test fills the ring, settings or
 * board memory, calls a hook and reads the globals back. The fixture swaps the SDL queue calls for
 * recording ones and puts the real ones back afterwards, which the test against SDL's own queue
 * relies on.
 */
#include "shell/frame_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/sound.h"
#include "board/video.h"
#include "shell/settings.h"
#include "support/video_fixture.h"

namespace frame_hooks_test {

// SDL's queue as the tests see it: every call recorded, the queued size chosen.
struct FakeQueue {
  std::vector<i16> samples;  // everything queued since the last clear
  u64 bytes_total = 0;       // everything queued
  u32 clears = 0;
  Uint32 size_reported = 0;  // what the device says it holds before new samples
  bool track_size = false;   // report what was queued since the last clear instead
};
FakeQueue fake;
// Copied before any test swaps the calls, so that TearDown has the real ones to put back.
const ShellAudioQueue sdl_queue = shell_audio_queue;

// SDL counts its queue in bytes, hence two for each 16-bit sample.
Uint32 fake_queued_size(SDL_AudioDeviceID) {
  return fake.track_size ? static_cast<Uint32>(fake.samples.size() * 2) : fake.size_reported;
}
int fake_queue(SDL_AudioDeviceID, const void* data, Uint32 bytes) {
  const i16* s = static_cast<const i16*>(data);
  fake.samples.insert(fake.samples.end(), s, s + bytes / 2);
  fake.bytes_total += bytes;
  return 0;
}
// The reported size drops to zero as a real queue's would, while bytes_total runs on, so totals
// can be taken across clears.
void fake_clear(SDL_AudioDeviceID) {
  fake.samples.clear();
  fake.clears++;
  fake.size_reported = 0;
}

u64 fake_time;
u64 fake_clock() { return fake_time; }

// The write index runs on freely and is masked only on access, which needs a ring size that is a
// power of two.
void fill_ring(const std::vector<i16>& samples) {
  for (i16 s : samples) sound_audio_ring.samples[sound_audio_ring.write++ & (audio_ring_size - 1)] = s;
}

class FrameHooks : public testing::Test {
 protected:
  void SetUp() override {
    fake = FakeQueue{};
    shell_audio_queue = {fake_queued_size, fake_queue, fake_clear};
    shell_audio_device = 1;
    // The idle audio carries a fraction of a sample between frames; from zero, the counts below
    // come out the same in whatever order the tests run.
    shell_idle_audio_remainder = 0;
    settings_set_defaults(settings_current);
    sound_clear_audio_ring();
    board_description = &korvalis_board;
    board_reset_memory();
    bus_set_time_source(&fake_clock);
  }
  void TearDown() override {
    // Undone first, so that a test that stops between apply and undo doesn't leave an upload
    // marked as applied for the next one.
    shell_undo_upload_early();
    shell_audio_device = 0;
    shell_audio_queue = sdl_queue;
    bus_set_time_source(&m68k_bus_access_time);
  }
};

// ---- Frame audio ----

TEST_F(FrameHooks, WithoutADeviceTheFramesSamplesAreDropped) {
  shell_audio_device = 0;
  fill_ring({1, 2, 3});
  shell_queue_frame_audio();
  shell_queue_idle_audio();
  shell_reset_audio_queue();
  EXPECT_EQ(sound_audio_ring.read, sound_audio_ring.write);
  EXPECT_EQ(fake.bytes_total, 0u);
  EXPECT_EQ(fake.clears, 0u);
}

// Scaling must drop the fraction toward zero: half of -3 is -1.5 and gives -1, where rounding down
// would give -2. Likewise 99% of -32768 is -32440.32 and gives -32440.
TEST_F(FrameHooks, MasterVolumeScalesTowardZero) {
  struct Case {
    i32 volume;
    i16 in, out;
  };
  const Case cases[] = {{100, -3, -3}, {100, 32767, 32767}, {50, -3, -1}, {50, 3, 1},
                        {50, -32768, -16384}, {99, -32768, -32440}, {0, 1234, 0}};
  for (const Case& c : cases) {
    fake.samples.clear();
    settings_current.volume = c.volume;
    fill_ring({c.in});
    shell_queue_frame_audio();
    ASSERT_EQ(fake.samples.size(), 1u);
    EXPECT_EQ(fake.samples[0], c.out) << "volume " << c.volume << ", sample " << c.in;
  }
}

TEST_F(FrameHooks, TheWholeRingIsQueuedInChunks) {
  std::vector<i16> in(5000);
  // The ramp wraps past 32767 near its end, so both signs occur, and a lost, repeated or swapped
  // chunk would show in the comparison.
  for (size_t i = 0; i < in.size(); i++) in[i] = static_cast<i16>(i * 13 - 20000);
  fill_ring(in);
  shell_queue_frame_audio();
  EXPECT_EQ(fake.samples, in);
  EXPECT_EQ(sound_audio_ring.read, sound_audio_ring.write);
}

// The ring is empty here, so the volumes must be set even when there is nothing to queue. Group 0
// follows effects, group 1 music and group 2 voices.
TEST_F(FrameHooks, TheGroupVolumesFollowTheSettings) {
  settings_current.music = 40;
  settings_current.effects = 70;
  settings_current.voices = 10;
  shell_queue_frame_audio();
  EXPECT_FLOAT_EQ(sound_group_volumes[0], 0.7f);
  EXPECT_FLOAT_EQ(sound_group_volumes[1], 0.4f);
  EXPECT_FLOAT_EQ(sound_group_volumes[2], 0.1f);
  // SetUp doesn't reset the group volumes, so they are put back to full here.
  for (i32 v = 0; v < 3; v++) sound_set_group_volume(static_cast<u32>(v), 1.0f);
}

TEST_F(FrameHooks, AQueueGrownPastTheLimitIsCutBackToSilenceFirst) {
  fake.size_reported = shell_audio_queue_limit;  // at the limit: left alone
  fill_ring({7});
  shell_queue_frame_audio();
  EXPECT_EQ(fake.clears, 0u);
  EXPECT_EQ(fake.samples.size(), 1u);

  // One sample over the limit is enough: the 7 queued above is thrown away, then silence goes in,
  // and the new 5 and 6 follow it.
  fake.size_reported = shell_audio_queue_limit + 2;
  fill_ring({5, 6});
  shell_queue_frame_audio();
  EXPECT_EQ(fake.clears, 1u);
  ASSERT_EQ(fake.samples.size(), shell_audio_reset_silence / 2 + 2);
  for (u32 i = 0; i < shell_audio_reset_silence / 2; i++) ASSERT_EQ(fake.samples[i], 0);
  EXPECT_EQ(fake.samples[shell_audio_reset_silence / 2], 5);
  EXPECT_EQ(fake.samples.back(), 6);
}

TEST_F(FrameHooks, ResettingTheQueueLeavesFiftyMillisecondsOfSilence) {
  fill_ring({9, 9, 9});
  shell_queue_frame_audio();
  shell_reset_audio_queue();
  EXPECT_EQ(fake.clears, 1u);
  EXPECT_EQ(fake.samples, std::vector<i16>(shell_audio_reset_silence / 2, 0));
}

TEST(FrameHooksSdl, SamplesReachSdlsOwnQueue) {
  // The last argument 0 keeps a driver already chosen in the environment.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  want.samples = 512;
  // Left paused, so that the device takes nothing out of its queue.
  shell_audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (shell_audio_device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    GTEST_SKIP() << "no audio device: " << SDL_GetError();
  }
  settings_set_defaults(settings_current);
  sound_clear_audio_ring();
  shell_reset_audio_queue();
  EXPECT_EQ(SDL_GetQueuedAudioSize(shell_audio_device), shell_audio_reset_silence);
  fill_ring(std::vector<i16>(100, 1));
  shell_queue_frame_audio();
  EXPECT_EQ(SDL_GetQueuedAudioSize(shell_audio_device), shell_audio_reset_silence + 200);
  shell_reset_audio_queue();
  EXPECT_EQ(SDL_GetQueuedAudioSize(shell_audio_device), shell_audio_reset_silence);
  SDL_CloseAudioDevice(shell_audio_device);
  shell_audio_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- Idle audio ----

TEST_F(FrameHooks, AThousandIdleFramesQueue834048Samples) {
  // At 48000 samples a second and 17.376 ms a frame, a frame needs 834.048 samples. With the
  // fraction carried over, 952 frames queue 834 and 48 queue 835, which makes exactly 834048.
  u64 smallest = ~0ull, largest = 0, before = 0;
  for (int f = 0; f < 1000; f++) {
    shell_queue_idle_audio();
    const u64 n = fake.bytes_total / 2 - before;
    before = fake.bytes_total / 2;
    smallest = std::min(smallest, n);
    largest = std::max(largest, n);
  }
  EXPECT_EQ(fake.bytes_total / 2, 834048u);
  EXPECT_EQ(smallest, 834u);
  EXPECT_EQ(largest, 835u);
  EXPECT_EQ(fake.clears, 0u);
}

// Nothing drains this queue, so it must be cut back along the way. The size is checked before a
// frame's samples are added, so it may end above the limit by one frame, at most 835 samples.
TEST_F(FrameHooks, IdleAudioKeepsTheQueueWithinItsLimit) {
  fake.track_size = true;
  for (int f = 0; f < 100; f++) shell_queue_idle_audio();
  EXPECT_GT(fake.clears, 0u);
  EXPECT_LE(fake.samples.size() * 2, shell_audio_queue_limit + 835 * 2);
}

// ---- Early upload ----

constexpr u32 table_address = 0x101000;  // the offset table, here in work RAM

void write_word(u32 address, u16 value) { bus_write16(address, value, lane_word); }

// Lays out in work RAM what the game would leave for its vblank: six scroll words, a pointer to
// their offset table, the changed-row bits and the palette source. The registers and palette RAM
// get other values, so that every word copied, and every word wrongly touched, can be told apart.
void prepare_pending_upload() {
  const u16 next[6] = {0x0010, 0x0020, 0x0030, 0xFFF0, 0x0050, 0x0060};
  const u16 offsets[6] = {1, 2, 3, 0x0020, 0xFFFF, 6};
  for (u32 k = 0; k < 6; k++) {
    write_word(0x1013A8 + 2 * k, next[k]);
    write_word(table_address + 2 * k, offsets[k]);
  }
  bus_write32(0x1013CC, table_address);
  bus_write32(0x101724, 0x00000001);       // row 0
  // Each long holds 32 row bits, lowest first, so bit 31 of the fourth one is row 3 * 32 + 31 =
  // 127.
  bus_write32(0x101724 + 12, 0x80000000);  // row 127, the last
  for (u32 w = 0; w < 2048; w++) write_word(0x1088F0 + 2 * w, static_cast<u16>(0x4000 + w));
  for (u32 k = 0; k < 3; k++)
    for (u32 i = 0; i < 3; i++) board_memory.layer_ctrl[k][i] = static_cast<u16>(0x700 + 3 * k + i);
  for (u32 w = 0; w < 0x8000; w++) board_memory.palette_ram[w] = static_cast<u16>(w ^ 0x5555);
}

// The word at 0x1011FC is not set here, and that alone must hold the upload back, though
// everything else is ready.
TEST_F(FrameHooks, NoUploadIsAppliedBeforeTheGameHasFinishedItsFrame) {
  prepare_pending_upload();
  const BoardMemory before = board_memory;
  shell_apply_upload_early();
  EXPECT_FALSE(shell_upload_early_applied());
  EXPECT_EQ(std::memcmp(&before, &board_memory, sizeof before), 0);
}

TEST_F(FrameHooks, ThePendingScrollAndPaletteAreAppliedAndUndone) {
  prepare_pending_upload();
  // Set before the copy is taken, so that the copy differs from the later memory only by what the
  // upload does.
  write_word(0x1011FC, 1);
  const BoardMemory before = board_memory;
  shell_apply_upload_early();
  ASSERT_TRUE(shell_upload_early_applied());

  // Each scroll word is the next value plus its offset, in 16 bits: 0xFFF0 + 0x0020 wraps to
  // 0x0010, and 0x0050 + 0xFFFF gives 0x004F. The third register of each layer keeps its old
  // value.
  const u16 want[3][3] = {{0x0011, 0x0022, 0x702}, {0x0033, 0x0010, 0x705}, {0x004F, 0x0066, 0x708}};
  for (u32 k = 0; k < 3; k++)
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(board_memory.layer_ctrl[k][i], want[k][i]) << k << "," << i;
  for (u32 w = 0; w < 0x8000; w++) {
    // A row is 16 palette words, so rows 0 and 127 cover words 0 to 15 and 2032 to 2047.
    const bool marked = w < 16 || (w >= 2032 && w < 2048);
    const u16 expected = marked ? static_cast<u16>(0x4000 + w) : static_cast<u16>(w ^ 0x5555);
    ASSERT_EQ(board_memory.palette_ram[w], expected) << w;
  }
  // Game RAM is left for the game's own vblank to do the same upload.
  EXPECT_EQ(std::memcmp(before.work_ram, board_memory.work_ram, sizeof before.work_ram), 0);

  shell_undo_upload_early();
  EXPECT_FALSE(shell_upload_early_applied());
  EXPECT_EQ(std::memcmp(&before, &board_memory, sizeof before), 0);
  shell_undo_upload_early();  // nothing more to undo
  EXPECT_EQ(std::memcmp(&before, &board_memory, sizeof before), 0);
}

// ---- The vblank hook ----

TEST_F(FrameHooks, TheVblankHookComposesThePictureOnlyWithArcadeTiming) {
  VideoTestRoms roms;
  video_test_clear_state();
  video_test_random_layers(3);
  constexpr u32 marker = 0x12345678;
  // With arcade timing off the marker must survive the hook; with it on, the whole picture must
  // equal the same layers composed and then rotated.
  for (u32& p : video_buffers.picture) p = marker;
  settings_current.arcade_timing = false;
  shell_vblank_hook();
  EXPECT_EQ(video_buffers.picture[0], marker);
  settings_current.arcade_timing = true;
  shell_vblank_hook();
  std::vector<u32> expected(video_pixels), turned(video_pixels);
  video_compose_frame(expected.data());
  video_rotate_frame(expected.data(), turned.data());
  EXPECT_EQ(std::memcmp(turned.data(), video_buffers.picture, sizeof video_buffers.picture), 0);
}

}  // namespace frame_hooks_test
