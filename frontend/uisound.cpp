// The menus' sounds: the game's ADPCM samples decoded, resampled to 48 kHz by
// linear interpolation and mixed with saturation.
#include "frontend/uisound.h"

#include <cmath>
#include <cstdlib>

#include "board/romset.h"
#include "frontend/frontend.h"

namespace {

constexpr u32 sample_base = 0x40000;  // both chips' samples start there in their regions
constexpr double chip1_rate = 15984.848484848484;
constexpr double chip0_rate = 7992.424242424242;
// Indexed by the low three bits of a nibble, so the sign bit has no effect: 0 to 3 go down one row
// of adpcm_table, 4 to 7 climb 2, 4, 6 or 8 rows.
constexpr i32 step_change[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct EffectEntry {
  u32 start, samples, gain;
};
constexpr EffectEntry effects[uisound_sound_count] = {
    {4172, 3562, 6}, {28203, 12990, 11}, {34698, 3008, 6}, {209213, 9570, 8}};

i32 adpcm_table[49][16];
bool table_built;

struct Buffer {
  i16* samples;
  u32 count;
};
// A null samples pointer means not rendered yet. Once filled, a buffer belongs to its array until
// uisound_reset frees it; tracks follows the same rule.
Buffer sounds[uisound_sound_count];
Buffer tracks[uisound_track_count];
int sound_playing = -1;
u32 sound_position;
u32 sound_left;
int track_playing = -1;
u32 track_position;

void build_table() {
  if (table_built) return;
  for (int i = 0; i < 49; i++) {
    const i32 s = static_cast<i32>(std::floor(16.0 * std::pow(1.1, i)));
    for (int n = 0; n < 16; n++) {
      // Each term is truncated on its own: row 1 has s = 17, so nibble 7 gives 2 + 4 + 8 + 17 = 31
      // and nibble 15 gives -31.
      i32 v = s / 8 + ((n & 1) ? s / 4 : 0) + ((n & 2) ? s / 2 : 0) + ((n & 4) ? s : 0);
      adpcm_table[i][n] = (n & 8) ? -v : v;
    }
  }
  table_built = true;
}

// The chip's samples from its base, and how many bytes of them a piece may read.
const u8* chip_data(u32 chip, u32 limit) {
  const u32 region = chip == 0 ? 6 : 7;
  const u8* data = loaded_rom_set.regions[region];
  // The whole window up to limit must lie inside the region, so callers need only keep their start
  // and length below limit.
  if (data == nullptr || loaded_rom_set.region_sizes[region] < sample_base + limit) return nullptr;
  return data + sample_base;
}

// Decodes count nibbles from byte start into out (count + 1 floats, the last 0).
void decode(const u8* data, u32 start, u32 count, double gain, float* out) {
  build_table();
  i32 signal = 0, step = 0;
  for (u32 j = 0; j < count; j++) {
    const u8 byte = data[start + j / 2];
    // The high nibble of a byte comes first. Signal and step carry over from nibble to nibble, so
    // a piece can only be decoded from its beginning.
    const i32 n = (j & 1) ? byte & 15 : byte >> 4;
    signal += adpcm_table[step][n];
    signal = signal < -2048 ? -2048 : signal > 2047 ? 2047 : signal;
    step += step_change[n & 7];
    step = step < 0 ? 0 : step > 48 ? 48 : step;
    // The signal spans -2048 to 2047, so a gain of 32 maps its lowest value to -1.0 and a gain of
    // 8 to -0.25.
    out[j] = static_cast<float>(signal * gain / 65536.0);
  }
  out[count] = 0.0f;
}

double interpolate(const float* x, u32 count, double p) {
  const u32 k = static_cast<u32>(p);
  // The last sample has no right neighbour and is held. Otherwise p = 1.25 gives x[1] plus a
  // quarter of the way to x[2].
  const u32 k2 = k + 1 < count ? k + 1 : k;
  return x[k] + (static_cast<double>(x[k2]) - x[k]) * (p - k);
}

i16 saturate(i32 v) { return static_cast<i16>(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

}  // namespace

const UisoundTrack uisound_tracks[uisound_track_count] = {
    {8000, 1, {{0, 655360, 63000, 11, 0}}},
    {2600, 5,
     {{1, 1024, 1964, 6, 0},
      {1, 1024, 1964, 6, 150},
      {1, 1024, 1964, 6, 300},
      {1, 7174, 9364, 6, 500},
      {1, 132096, 13330, 16, 900}}},
    {4300, 1, {{1, 721920, 52176, 32, 0}}},
};

i32 uisound_decode_adpcm(i32 step, i32 nibble) {
  build_table();
  return adpcm_table[step < 0 ? 0 : step > 48 ? 48 : step][nibble & 15];
}

bool uisound_render_effect(u32 start, u32 samples, u32 gain, i16** out_samples, u32* count) {
  constexpr u32 limit = 0x300000;
  const u8* data = chip_data(1, limit);
  if (data == nullptr || start >= limit) return false;
  u32 c = samples;
  // Two nibbles fit in a byte: a start 10 bytes before the limit leaves at most 20 nibbles,
  // however many were asked for.
  if (start + c / 2 > limit) c = (limit - start) * 2;
  float* x = static_cast<float*>(std::malloc((c + 1) * sizeof(float)));
  if (x == nullptr) return false;
  decode(data, start, c, gain, x);
  // One input sample becomes about 3.003 output samples, so the 3562 nibbles of the first effect
  // give 10696.
  u32 n = static_cast<u32>(c * 48000.0 / chip1_rate);
  if (n > uisound_max_sound_samples) n = uisound_max_sound_samples;
  // An empty result still gets one element, because malloc(0) may return null and would then look
  // like a failure.
  i16* out = static_cast<i16*>(std::malloc((n > 0 ? n : 1) * sizeof(i16)));
  if (out == nullptr) {
    std::free(x);
    return false;
  }
  for (u32 i = 0; i < n; i++) {
    const double v = interpolate(x, c, i * chip1_rate / 48000.0);
    out[i] = saturate(static_cast<i32>(std::lround(v * 32767.0)));
  }
  std::free(x);
  *out_samples = out;
  *count = n;
  return true;
}

bool uisound_decode_effect(int index) {
  if (index < 0 || index >= static_cast<int>(uisound_sound_count)) return false;
  if (sounds[index].samples != nullptr) return true;
  const EffectEntry& e = effects[index];
  return uisound_render_effect(e.start, e.samples, e.gain, &sounds[index].samples, &sounds[index].count);
}

bool uisound_render_track(const UisoundTrack& track, i16** samples, u32* count) {
  const u32 n = track.ms * 48000 / 1000;
  if (n > uisound_max_track_samples) return false;
  // Both chips' regions are required even for a track that uses one, so the chip_data call for a
  // piece below cannot return null.
  if (chip_data(0, 0x200000) == nullptr || chip_data(1, 0x300000) == nullptr) return false;
  float* mix = static_cast<float*>(std::calloc(n > 0 ? n : 1, sizeof(float)));
  if (mix == nullptr) return false;
  for (u32 p = 0; p < track.piece_count; p++) {
    const UisoundPiece& piece = track.pieces[p];
    const u32 limit = piece.chip == 0 ? 0x200000 : 0x300000;
    if (piece.start >= limit) continue;
    u32 c = piece.samples;
    if (piece.start + c / 2 > limit) c = (limit - piece.start) * 2;
    float* x = static_cast<float*>(std::malloc((c + 1) * sizeof(float)));
    if (x == nullptr) {
      std::free(mix);
      return false;
    }
    decode(chip_data(piece.chip, limit), piece.start, c, piece.chip == 0 ? piece.gain * 1.6 : piece.gain, x);
    const u32 b = piece.start_ms * 48000 / 1000;
    const double rate = piece.chip == 0 ? chip0_rate : chip1_rate;
    for (u32 j = b; j < n; j++) {
      const double pos = (j - b) * rate / 48000.0;
      // The piece ends here, and what follows in the mix stays as it was. Pieces that overlap
      // simply add up.
      if (static_cast<u32>(pos) >= c) break;
      mix[j] += static_cast<float>(interpolate(x, c, pos));
    }
    std::free(x);
  }
  i16* out = static_cast<i16*>(std::malloc((n > 0 ? n : 1) * sizeof(i16)));
  if (out == nullptr) {
    std::free(mix);
    return false;
  }
  for (u32 j = 0; j < n; j++) {
    const double v = static_cast<double>(mix[j]) * 32767.0;
    // Clipping waits until the pieces are summed, so a loud moment in one can still be cancelled
    // by another.
    out[j] = v > 32767.0 ? 32767 : v < -32768.0 ? -32768 : static_cast<i16>(v);
  }
  std::free(mix);
  *samples = out;
  *count = n;
  return true;
}

bool uisound_build_track(int track) {
  if (track < 0 || track >= static_cast<int>(uisound_track_count)) return false;
  if (tracks[track].samples != nullptr) return true;
  return uisound_render_track(uisound_tracks[track], &tracks[track].samples, &tracks[track].count);
}

// Starting a sound replaces the one in progress. The first use renders it on the spot; if that
// fails, the current sound carries on.
void uisound_play(int sound) {
  if (sound < 0 || sound >= static_cast<int>(uisound_sound_count)) return;
  if (!uisound_decode_effect(sound)) return;
  sound_playing = sound;
  sound_position = 0;
  sound_left = sounds[sound].count;
}

void uisound_start_track(int track) {
  // Asking for the track already playing changes nothing, so repeated calls do not restart it.
  if (track < 0 || track >= static_cast<int>(uisound_track_count) || track == track_playing) return;
  if (!uisound_build_track(track)) return;
  track_playing = track;
  track_position = 0;
}

void uisound_stop_track() { track_playing = -1; }

void uisound_mix_effect(i16* samples, int count) {
  if (sound_playing < 0) return;
  const i16* from = sounds[sound_playing].samples;
  for (int i = 0; i < count && sound_left > 0; i++, sound_left--)
    samples[i] = saturate(samples[i] + from[sound_position++]);
}

void uisound_mix_track(i16* samples, int count, float music, float effects_factor, float voices) {
  if (track_playing < 0) return;
  const Buffer& t = tracks[track_playing];
  if (t.count == 0) return;
  // The track's index picks its volume: 0 follows music, 1 effects_factor and 2 voices.
  const float f = track_playing == 0 ? music : track_playing == 1 ? effects_factor : voices;
  for (int i = 0; i < count; i++) {
    samples[i] = saturate(samples[i] + static_cast<i32>(t.samples[track_position] * f));
    if (++track_position >= t.count) track_position = 0;
  }
}

const i16* uisound_effect_samples(int index, u32* count) {
  if (index < 0 || index >= static_cast<int>(uisound_sound_count)) return nullptr;
  *count = sounds[index].count;
  return sounds[index].samples;
}

// The indices go back to -1 along with the freed buffers, so the mixers return early instead of
// reading released memory. The ADPCM table is kept.
void uisound_reset() {
  for (Buffer& b : sounds) std::free(b.samples), b = {};
  for (Buffer& b : tracks) std::free(b.samples), b = {};
  sound_playing = track_playing = -1;
  sound_left = sound_position = track_position = 0;
}
