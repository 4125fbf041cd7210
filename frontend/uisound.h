// The menus' sounds made from the game's own ADPCM samples: four one-shots and
// three looping preview tracks, decoded once and mixed into the audio blocks.
#pragma once
#include "board/types.h"

inline constexpr u32 uisound_sound_count = 4;
inline constexpr u32 uisound_track_count = 3;
inline constexpr u32 uisound_max_track_samples = 384000;  // 8 seconds at 48 kHz
inline constexpr u32 uisound_max_sound_samples = 96000;   // 2 seconds

// A piece of a track: chip 0 reads ROM region 6, chip 1 region 7, both from
// byte 0x40000; start in bytes, samples in nibbles.
struct UisoundPiece {
  u32 chip, start, samples, gain, start_ms;
};
struct UisoundTrack {
  u32 ms;
  u32 piece_count;
  UisoundPiece pieces[5];
};

extern const UisoundTrack uisound_tracks[uisound_track_count];

void uisound_start_track(int track);
void uisound_stop_track();
bool uisound_decode_effect(int index);
bool uisound_build_track(int track);
i32 uisound_decode_adpcm(i32 step, i32 nibble);

// Renders a one-shot of region 7 (start in bytes from 0x40000, samples in
// nibbles) into a new buffer (freed with std::free), at most 2 seconds.
bool uisound_render_effect(u32 start, u32 samples, u32 gain, i16** out, u32* count);
// Renders a track into a new buffer (freed with std::free); false when the
// regions are missing, memory is short or the track is longer than 8 seconds.
bool uisound_render_track(const UisoundTrack& track, i16** samples, u32* count);
// A decoded one-shot's samples, null until decoded.
const i16* uisound_effect_samples(int index, u32* count);
// Forgets every decoded sound and track and stops both (for tests).
void uisound_reset();
