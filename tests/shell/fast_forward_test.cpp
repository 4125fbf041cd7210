// Fast forward leaves out the sprites and the audio of the board frames that no
// one sees or hears, and nothing else: the board, the sound chips' voices and
// the pictures shown are those of the same frames run one a host frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/m68k.h"
#include "board/romset.h"
#include "board/sound.h"
#include "board/video.h"
#include "shell/display.h"
#include "shell/frame_hooks.h"
#include "shell/main_program.h"
#include "shell/settings.h"
#include "support/test_program.h"
#include "support/video_fixture.h"

namespace fast_forward_test {

constexpr u32 banked = 0x40000;
constexpr u32 sample_region_size = banked + 4 * 0x10000;
constexpr u32 frame_counter = 0x100100;  // the program's own frame count, in work RAM
constexpr u32 status_log = 0x100200;     // the chips' status words it read

// Plays phrases on both chips, reads their status in the middle of its work,
// builds sprites in the bank it does not show and flips the banks: the board,
// the voices and the sprites all change from frame to frame.
void noisy_program() {
  m68k_write_sr(0x2000);
  for (;;) {
    const u16 f = ram_read16(frame_counter);
    ram_write16(0x101260, 1);  // vblank_count: the fast boot is over
    const u32 chip = f & 1;
    if (f % 3 == 0) {
      bus_write8(0xB00001 + chip * 0x10, static_cast<u8>(0x80 | (f / 3) % 4));
      bus_write8(0xB00001 + chip * 0x10, static_cast<u8>((0x10 << (f % 4)) | (f & 7)));
    }
    for (u32 k = 0; k < 2000u + 300u * (f % 7u); k++) charge(cost::move_l_ar);
    ram_write16(status_log + 2 * (f % 64), static_cast<u16>(bus_read8(0xB00001) << 8 | bus_read8(0xB00011)));
    if (f == 0)
      for (u32 i = 0; i < 0x800; i++) bus_write16(0xA08000 + 2 * i, static_cast<u16>(i * 0x2F1 + 0x1234), lane_word);
    const u32 bank = (f & 1) ? 0 : 0x2000;  // words; the shown bank is the other one
    for (u32 e = 0; e < 24; e++) {
      const u32 a = 0x500000 + 2 * (bank + e * 8);
      bus_write16(a, static_cast<u16>(e << 8 | 0x30 | (e & 8)), lane_word);  // in front
      bus_write16(a + 2, static_cast<u16>(e * 37 + f), lane_word);
      bus_write16(a + 4, static_cast<u16>((e * 13 + f * 3) & 0x1FF), lane_word);
      bus_write16(a + 6, static_cast<u16>((e * 29 + f * 5) & 0xFF), lane_word);
      bus_write16(a + 8, static_cast<u16>((1 + e % 3) << 8 | (1 + e % 2)), lane_word);
    }
    bus_write16(0x900008, static_cast<u16>((f & 1) ? 1 : 0), lane_word);
    ram_write16(frame_counter, static_cast<u16>(f + 1));
    test_program::wait_vblank();
  }
}

Uint32 no_queued(SDL_AudioDeviceID) { return 0; }
int queue_nothing(SDL_AudioDeviceID, const void*, Uint32) { return 0; }
void clear_nothing(SDL_AudioDeviceID) {}

struct Sample {
  u64 hash;
  std::vector<u8> chips;  // the sound chips' state, voices included
};

class FastForward : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    settings_set_defaults(settings_current);
    settings_current.arcade_timing = GetParam();
    saved_queue_ = shell_audio_queue;
    shell_audio_queue = {no_queued, queue_nothing, clear_nothing};
    shell_audio_device = 1;
    for (u32 c = 0; c < 2; c++) {
      saved_region_[c] = loaded_rom_set.regions[6 + c];
      saved_size_[c] = loaded_rom_set.region_sizes[6 + c];
      u8* r = static_cast<u8*>(std::calloc(sample_region_size, 1));
      // Four phrases of different lengths over noise-like nibbles.
      for (u32 n = 0; n < 4; n++) {
        const u32 start = 0x100 + n * 0x3000, end = start + 0x400 + n * 0x900 + c * 0x200;
        const u8 e[6] = {0, u8(start >> 8), u8(start), 0, u8(end >> 8), u8(end)};
        std::memcpy(r + banked + n * 8, e, 6);
      }
      for (u32 i = 0x100; i < 0x10000; i++) r[banked + i] = static_cast<u8>(i * 2654435761u >> 24);
      loaded_rom_set.regions[6 + c] = r;
      loaded_rom_set.region_sizes[6 + c] = sample_region_size;
    }
  }
  void TearDown() override {
    for (u32 c = 0; c < 2; c++) {
      std::free(loaded_rom_set.regions[6 + c]);
      loaded_rom_set.regions[6 + c] = saved_region_[c];
      loaded_rom_set.region_sizes[6 + c] = saved_size_[c];
    }
    shell_audio_device = 0;
    shell_audio_queue = saved_queue_;
    m68k_set_frame_hook(nullptr);
    SDL_Quit();
  }

  static void start() {
    test_program::start(&noisy_program);
    m68k_set_frame_hook(&shell_vblank_hook);
  }

  // One host frame of n board frames, as the frame loop runs it; the board and
  // the chips after each board frame go to `samples`.
  static void host_frame(u32 n, bool fast_forward, std::vector<Sample>& samples) {
    for (u32 k = 0; k < n; k++) {
      ASSERT_TRUE(shell_live_board_frame(fast_forward));
      const u8* chips = reinterpret_cast<const u8*>(board_memory.adpcm);
      samples.push_back(Sample{board_hash_state(), std::vector<u8>(chips, chips + sizeof board_memory.adpcm)});
    }
    shell_draw_pending_sprites();
    if (!settings_current.arcade_timing) {
      shell_apply_upload_early();
      display_render_board_picture();
      shell_undo_upload_early();
    }
  }

  static std::vector<u32> picture() {
    return std::vector<u32>(video_buffers.picture, video_buffers.picture + video_pixels);
  }

  VideoTestRoms roms_;
  ShellAudioQueue saved_queue_;
  u8* saved_region_[2];
  u32 saved_size_[2];
};

TEST_P(FastForward, ChangesNothingButWhatNoOneSeesOrHears) {
  constexpr u32 speed = 16, host_frames = 6;
  // One board frame a host frame, everything drawn and mixed.
  start();
  std::vector<Sample> one_by_one;
  std::vector<std::vector<u32>> pictures;
  const u32 mixed_before = sound_audio_ring.write;
  for (u32 f = 0; f < speed * host_frames; f++) {
    host_frame(1, false, one_by_one);
    pictures.push_back(picture());
  }
  EXPECT_NE(sound_audio_ring.write, mixed_before);  // the audio was made
  EXPECT_NE(pictures[speed - 1], pictures[2 * speed - 1]);  // and the sprites move

  // Fast forward at 16 board frames a host frame.
  start();
  std::vector<Sample> fast;
  const u32 ring_before = sound_audio_ring.write;
  for (u32 h = 0; h < host_frames; h++) {
    host_frame(speed, true, fast);
    ASSERT_EQ(picture(), pictures[(h + 1) * speed - 1]) << "host frame " << h;
  }
  EXPECT_EQ(sound_audio_ring.write, ring_before);  // and here it was not
  ASSERT_EQ(fast.size(), one_by_one.size());
  for (size_t k = 0; k < fast.size(); k++) {
    ASSERT_EQ(fast[k].hash, one_by_one[k].hash) << "board frame " << k;
    ASSERT_EQ(fast[k].chips, one_by_one[k].chips) << "board frame " << k;
  }
  // The voices did play and end: the status the program read changed.
  bool changed = false;
  for (u32 k = 1; k < 64; k++) changed |= ram_read16(status_log + 2 * k) != ram_read16(status_log);
  EXPECT_TRUE(changed);
}

INSTANTIATE_TEST_SUITE_P(ArcadeTiming, FastForward, testing::Bool());

}  // namespace fast_forward_test
