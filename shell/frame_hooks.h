// Between the board's frames and the PC: the vblank hook the run time calls after
// the game's vblank interrupt, the audio output into SDL's queue, and the early
// scroll and palette upload for a picture composed after the frame.
#pragma once
#include <SDL.h>

#include "board/types.h"

// The audio device of the run; 0 while there is none.
extern SDL_AudioDeviceID shell_audio_device;

constexpr u32 shell_audio_rate = 48000;
constexpr u32 shell_audio_queue_limit = 19200;    // bytes: 200 ms of mono 16-bit
constexpr u32 shell_audio_reset_silence = 4800;   // bytes: 50 ms
constexpr u32 shell_audio_chunk_samples = 2048;
constexpr u64 shell_idle_samples_per_frame_micro = 834048000;  // millionths of a sample

// SDL's queue calls, replaceable by tests.
struct ShellAudioQueue {
  Uint32 (*queued_size)(SDL_AudioDeviceID device);
  int (*queue)(SDL_AudioDeviceID device, const void* data, Uint32 bytes);
  void (*clear)(SDL_AudioDeviceID device);
};
extern ShellAudioQueue shell_audio_queue;

// The run time's per-frame host hook: the debug cheat switches, and with
// arcade_timing on the board picture composed now.
void shell_vblank_hook();

// After a board frame: its samples into the audio queue with the player's volumes.
void shell_queue_frame_audio();

// Board frames that no one sees or hears. Around a board frame whose audio will
// be dropped (fast forward, the fast boot, no audio device): its mix makes no
// samples. Nothing the game reads changes.
void shell_begin_board_frame(bool audio_dropped);
void shell_end_board_frame();
// After a board frame, its sprites: drawn now with arcade_timing on (the next
// frame's vblank hook composes the picture with them), else left for
// shell_draw_pending_sprites, which the host frame calls before it composes,
// so that a host frame of many board frames draws them once.
void shell_frame_sprites();
void shell_draw_pending_sprites();
// On; benchmarks turn it off to measure the frames with everything drawn and mixed.
extern bool shell_skip_unseen;
// In a host frame without board frames: menu sounds and silence.
void shell_queue_idle_audio();
// Empties the audio queue and queues 50 ms of silence (where the sound would
// jump). Nothing without an audio device.
void shell_reset_audio_queue();
// The idle-audio remainder, in millionths of a sample.
extern u64 shell_idle_audio_remainder;

// Before composing with arcade_timing off: the scroll and palette that the
// game's next vblank will upload, applied to the board now.
void shell_apply_upload_early();
// After composing: the layer words and palette put back as they were.
void shell_undo_upload_early();
bool shell_upload_early_applied();
