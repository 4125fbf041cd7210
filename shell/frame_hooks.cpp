// The vblank hook, the audio output and the early scroll and palette upload.
#include "shell/frame_hooks.h"

#include <cstring>

#include "board/board.h"
#include "board/sound.h"
#include "board/video.h"
#include "frontend/frontend.h"
#include "game/startup/startup.h"
#include "records/records.h"
#include "shell/display.h"
#include "shell/settings.h"

// Carries each board frame's results to the PC. Samples are pulled from the board, mixed with the
// menu sounds, scaled by the master volume and put in SDL's queue, which is cut back to a short
// silence when it grows past its limit. Sprite drawing can be put off through a pending flag, so
// several board frames share one draw. The early upload overwrites the board's layer words and
// palette and keeps a backup, which the undo puts back after composing.
SDL_AudioDeviceID shell_audio_device = 0;
u64 shell_idle_audio_remainder = 0;

namespace {

void sdl_clear_queue(SDL_AudioDeviceID device) { SDL_ClearQueuedAudio(device); }

struct UploadBackup {
  u16 layer_ctrl[3][3];
  u16 palette_ram[0x8000];
  bool applied;
};
UploadBackup upload_backup;

u16 read_word(u32 address) { return bus_read16(address, lane_word); }

// The player's master volume, integer and toward zero.
void scale_samples(i16* samples, u32 count) {
  const i32 volume = settings_current.volume;
  if (volume >= 100) return;
  for (u32 i = 0; i < count; i++) samples[i] = static_cast<i16>(samples[i] * volume / 100);
}

void queue_samples(const i16* samples, u32 count) {
  shell_audio_queue.queue(shell_audio_device, samples, count * 2);
}

void reset_when_behind() {
  // 19200 bytes at 2 bytes a sample are 9600 samples, 200 ms at 48000 Hz. Past that the backlog is
  // thrown away and the delay falls back to 50 ms of silence.
  if (shell_audio_queue.queued_size(shell_audio_device) > shell_audio_queue_limit)
    shell_reset_audio_queue();
}

}  // namespace

ShellAudioQueue shell_audio_queue = {SDL_GetQueuedAudioSize, SDL_QueueAudio, sdl_clear_queue};

bool shell_skip_unseen = true;

namespace {
bool sprites_pending;
}  // namespace

void shell_begin_board_frame(bool audio_dropped) {
  sound_output_dropped = shell_skip_unseen && (audio_dropped || shell_audio_device == 0);
}

void shell_end_board_frame() { sound_output_dropped = 0; }

void shell_frame_sprites() {
  // Set anew after each board frame: three frames in a row leave one pending draw, not three.
  sprites_pending = shell_skip_unseen && !settings_current.arcade_timing;
  if (!sprites_pending) video_draw_sprites();
}

void shell_draw_pending_sprites() {
  if (!sprites_pending) return;
  sprites_pending = false;
  video_draw_sprites();
}

void shell_vblank_hook() {
  cheat_apply_debug_switches();
  if (settings_current.arcade_timing) display_render_board_picture();
}

void shell_reset_audio_queue() {
  if (shell_audio_device == 0) return;
  static const u8 silence[shell_audio_reset_silence] = {};
  shell_audio_queue.clear(shell_audio_device);
  shell_audio_queue.queue(shell_audio_device, silence, sizeof silence);
}

void shell_queue_frame_audio() {
  if (shell_audio_device == 0) {
    sound_clear_audio_ring();
    return;
  }
  reset_when_behind();
  sound_set_group_volume(1, settings_current.music / 100.0f);
  sound_set_group_volume(0, settings_current.effects / 100.0f);
  sound_set_group_volume(2, settings_current.voices / 100.0f);
  i16 samples[shell_audio_chunk_samples];
  for (;;) {
    const u32 n = sound_pull_audio(samples, shell_audio_chunk_samples);
    if (n == 0) break;
    // Mixed in before the master volume is applied, so that volume covers the menu sounds too.
    uisound_mix_effect(samples, static_cast<int>(n));
    scale_samples(samples, n);
    queue_samples(samples, n);
  }
}

void shell_queue_idle_audio() {
  if (shell_audio_device == 0) return;
  shell_idle_audio_remainder += shell_idle_samples_per_frame_micro;
  u64 n = shell_idle_audio_remainder / 1000000;
  // 834048000 millionths are 834 samples and a rest of 48000. The rests add up, so the 21st frame
  // from a zero remainder gives 835; without the carry the output would run short.
  shell_idle_audio_remainder %= 1000000;
  if (n > shell_audio_chunk_samples) n = shell_audio_chunk_samples;
  reset_when_behind();
  i16 samples[shell_audio_chunk_samples] = {};
  const int count = static_cast<int>(n);
  uisound_mix_effect(samples, count);
  uisound_mix_track(samples, count, settings_current.music / 100.0f,
                    settings_current.effects / 100.0f, settings_current.voices / 100.0f);
  scale_samples(samples, static_cast<u32>(n));
  queue_samples(samples, static_cast<u32>(n));
}

void shell_apply_upload_early() {
  // With bit 0 clear nothing is saved or marked applied, and the undo then does nothing.
  if ((read_word(frame_ready.address) & 1) == 0) return;
  // The backup has to come before the first change. A second apply without an undo between would
  // save the already changed words.
  std::memcpy(upload_backup.layer_ctrl, board_memory.layer_ctrl, sizeof upload_backup.layer_ctrl);
  std::memcpy(upload_backup.palette_ram, board_memory.palette_ram,
              sizeof upload_backup.palette_ram);
  upload_backup.applied = true;

  const u32 table = bus_read32(scroll_offset_table_ptr.address);
  for (u32 k = 0; k < 3; k++) {
    const u16 x = read_word(next_scroll[2 * k].address);
    const u16 y = read_word(next_scroll[2 * k + 1].address);
    // The sum wraps at 16 bits. Layer 2 takes next_scroll 4 and 5 and the table's words at bytes 8
    // and 10; the third layer word stays as it is.
    board_memory.layer_ctrl[k][0] = static_cast<u16>(x + read_word(table + 4 * k));
    board_memory.layer_ctrl[k][1] = static_cast<u16>(y + read_word(table + 4 * k + 2));
  }
  for (u32 i = 0; i < 4; i++) {
    const u32 mask = bus_read32(palette_dirty_mask[i].address);
    if (mask == 0) continue;
    // Each mask bit stands for 16 palette words. Mask 1, bit 2, word 3 goes to word 512 + 32 + 3 =
    // 547, read from byte 1024 + 64 + 6 = 1094, twice the word index.
    for (u32 j = 0; j < 32; j++) {
      if ((mask >> j & 1) == 0) continue;
      for (u32 k = 0; k < 16; k++)
        board_memory.palette_ram[512 * i + 16 * j + k] =
            read_word(palette_image.at(1024 * i + 32 * j + 2 * k));
    }
  }
}

void shell_undo_upload_early() {
  if (!upload_backup.applied) return;
  std::memcpy(board_memory.layer_ctrl, upload_backup.layer_ctrl, sizeof upload_backup.layer_ctrl);
  std::memcpy(board_memory.palette_ram, upload_backup.palette_ram,
              sizeof upload_backup.palette_ram);
  upload_backup.applied = false;
}

bool shell_upload_early_applied() { return upload_backup.applied; }
