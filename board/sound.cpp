// ADPCM sound chips and the frame's audio mix.
#include "board/sound.h"

#include <cmath>
#include <cstring>

#include "board/board.h"
#include "board/romset.h"

namespace {

// Plays two four-voice ADPCM chips out of banked sample ROM and mixes them into a 48 kHz ring that
// sound_pull_audio empties. Chip commands, status reads and bank writes first call sound_catch_up,
// which decodes samples up to the current time, so a change takes effect at its place in the
// frame. sound_end_frame decodes the rest, resamples, filters and stores the output, then sets up
// the next frame. Voices, bank registers and timing live in board_memory and go into save states;
// the tables, sample buffers and filter history in sound_mix do not. This table gives the volume
// group of known samples by chip and banked address.
const VoiceSample korvalis_voices[] = {
    {1, 0x08D6A, 2}, {1, 0x37099, 2}, {1, 0x39EA1, 2}, {1, 0x4CBD9, 2}, {1, 0x6AA3B, 2},
    {1, 0x84504, 2}, {1, 0x8ABB0, 2}, {1, 0x90400, 2}, {1, 0x92D7A, 2}, {1, 0x96427, 2},
    {1, 0x9B681, 2}, {1, 0xA0400, 2}, {1, 0xAB5F3, 2}, {1, 0xB0400, 2}, {1, 0xB69E8, 2},
    {1, 0xBA5EE, 2}, {1, 0xC0400, 2}, {1, 0xC6FE5, 2}, {1, 0xCDC6E, 2}, {1, 0xD0400, 2},
    {1, 0xD7FCE, 2}, {1, 0xE0400, 2}, {1, 0xE627F, 2}, {1, 0xED620, 2}, {1, 0xF0400, 2},
    {1, 0xF66A5, 2},
};

// The Dialogic ADPCM step sizes, floor(16 x 1.1^i).
constexpr i32 adpcm_step_sizes[49] = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,  50,   55,   60,   66,   73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209, 230, 253,  279,  307,  337,  371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552,
};
// Indexed by the low three bits of a nibble: small differences lower the step index by one, large
// ones raise it by up to 8.
constexpr i32 adpcm_step_change[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
// 32 is full volume. The largest signal, 2048 in magnitude, times 32 is 65536, which the factor
// 1/65536 in the mixing brings to 1.0. Values 9 to 15 are silent.
constexpr i32 attenuation_multipliers[16] = {32, 22, 16, 11, 8, 6, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0};

// A chip addresses 256 KB, seen as four windows of 64 KB with one bank register each.
constexpr u32 chip_address_mask = 0x3FFFF;
constexpr u64 frame_microseconds = 17376;
constexpr u32 output_rate = 48000;

bool sample_regions_loaded() {
  return loaded_rom_set.regions[6] != nullptr && loaded_rom_set.regions[7] != nullptr;
}

// The number of 64 KB banks of a chip's region past the banked data offset.
u32 bank_count(u32 chip) {
  u32 size = loaded_rom_set.region_sizes[6 + chip];
  u32 offset = sound_config().banked_offset;
  if (loaded_rom_set.regions[6 + chip] == nullptr || size <= offset) return 0;
  return (size - offset) / 65536;
}

// A bank register's value folded into the banks that exist: masked to the
// smallest all-ones value that covers them, then high bits dropped until it fits.
u32 fold_bank(u32 bank, u32 count) {
  u32 mask = 0;
  while (mask < count - 1) mask = mask << 1 | 1;
  bank &= mask;
  while (bank >= count) {
    u32 high = 1;
    while ((high << 1) <= bank) high <<= 1;
    bank &= ~high;
  }
  return bank;
}

// The plain bank (not the paged phrase table) of a chip address.
u32 window_bank(u32 chip, u32 address, u32 count) {
  return fold_bank(board_memory.sample_bank[chip * 4 + (address & chip_address_mask) / 65536], count);
}

void invalidate_group_caches() {
  for (auto& chip : sound_mix.group_cache)
    for (auto& e : chip) e = SoundGroupCache{UINT32_MAX, 0, 0};
}

}  // namespace

// The two chips run at 1055000 / 132 = 7992.4 and 2110000 / 132 = 15984.8 samples a second. The
// paging mask 0x02 gives chip 1 a paged phrase table and leaves chip 0 with a plain one.
const SoundConfig korvalis_sound_config = {
    0, {1055000, 2110000}, 132, {1.6, 1.0}, 0x40000, 0x02, {1, 0},
    korvalis_voices, sizeof korvalis_voices / sizeof korvalis_voices[0],
};

SoundMixState sound_mix;
// read and write keep counting up and are masked when the samples are indexed, so the ring size
// must be a power of two. Their difference is the number of samples waiting.
AudioRing sound_audio_ring;
float sound_group_volumes[3] = {1.0f, 1.0f, 1.0f};
// Nonzero while all three group volumes are exactly 1. The decoder then sums whole numbers and
// needs no group lookup.
u8 sound_group_volumes_full = 1;
u8 sound_mix_suspended;
// Set, the frame's samples are still decoded and the chip state moves on, but nothing is resampled
// or put in the ring.
u8 sound_output_dropped;
SoundTimeSource sound_time_source;
u32 sound_frame_cycles;

const SoundConfig& sound_config() {
  if (board_description != nullptr && board_description->sound != nullptr)
    return *board_description->sound;
  return korvalis_sound_config;
}

namespace {

// Where each window and phrase-table page of a chip lies in its region, worked out
// once for a run of samples (the bank registers change only between runs).
struct BankMap {
  const u8* window[4];
  const u8* page[4];
  bool paged;
  bool valid;
};

BankMap bank_map(u32 chip) {
  BankMap m{};
  const SoundConfig& cfg = sound_config();
  const u32 count = bank_count(chip);
  // A chip without banks gets a map that is not valid, and map_read answers 0 for it.
  if (count == 0) return m;
  const u8* banks = loaded_rom_set.regions[6 + chip] + cfg.banked_offset;
  for (u32 w = 0; w < 4; w++) {
    m.window[w] = banks + fold_bank(board_memory.sample_bank[chip * 4 + w], count) * 65536;
    // The phrase-table pages take registers 4 to 7, one for each page of 256 bytes.
    m.page[w] = banks + fold_bank(board_memory.sample_bank[4 + w], count) * 65536;
  }
  m.paged = (cfg.paged_phrase_chips >> chip & 1) != 0;
  m.valid = true;
  return m;
}

inline u8 map_read(const BankMap& m, u32 address) {
  if (!m.valid) return 0;
  address &= chip_address_mask;
  // The page is chosen by bits 8 and 9, but the offset keeps them: address 0x250 reads byte 0x250
  // of the bank for page 2. The 0x400 bytes hold 128 phrases of 8 bytes.
  if (m.paged && address < 0x400) return m.page[address >> 8][address & 0x3FF];
  return m.window[address >> 16][address & 0xFFFF];
}

// A chip's samples up to target (at most the frame's most). Each voice's group
// volume is taken once for the run: no bank register or voice changes in it.
void generate_run(u32 chip, const BankMap& map, u32 target) {
  AdpcmChipState& c = board_memory.adpcm[chip];
  // Keeps the run inside sound_mix.buffer.
  if (target > sound_frame_samples_max) target = sound_frame_samples_max;
  if (c.samples_done >= target) return;
  const bool full = sound_group_volumes_full != 0;
  float volume[4] = {};
  if (!full)
    for (u32 v = 0; v < 4; v++)
      if (c.voices[v].playing) volume[v] = sound_group_volumes[sound_voice_group(chip, v)];
  while (c.samples_done < target) {
    i32 plain = 0;
    float weighted = 0.0f;
    for (u32 v = 0; v < 4; v++) {
      AdpcmVoice& voice = c.voices[v];
      if (!voice.playing) continue;
      u8 byte = map_read(map, voice.start + voice.nibble_pos / 2);
      // The high nibble of a byte is played first.
      u32 nibble = (voice.nibble_pos & 1) ? byte & 15 : byte >> 4;
      // The step index used here is the one from before this nibble. From signal 0 and step 0,
      // nibble 7 adds 2 + 4 + 8 + 16 = 30, and the step then rises to 8.
      i32 signal = voice.signal + sound_mix.decode[voice.step][nibble];
      // The signal is held to 12 signed bits, and the step below to the table's 49 entries.
      voice.signal = signal < -2048 ? -2048 : signal > 2047 ? 2047 : signal;
      i32 step = voice.step + adpcm_step_change[nibble & 7];
      voice.step = step < 0 ? 0 : step > 48 ? 48 : step;
      i32 out = voice.signal * voice.attenuation;
      if (full)
        plain += out;
      else
        weighted += static_cast<float>(out) * volume[v];
      // Tested after the nibble has been added, so the last one is heard before the voice stops.
      if (++voice.nibble_pos >= voice.nibble_count) voice.playing = 0;
    }
    sound_mix.buffer[chip][c.samples_done++] = full ? static_cast<float>(plain) : weighted;
  }
}

void generate_one(u32 chip, const BankMap& map) {
  generate_run(chip, map, board_memory.adpcm[chip].samples_done + 1);
}

// 4-point cubic Lagrange between S(i-3) and S(i-2); position is never negative.
inline float interpolate(u32 chip, u32 k, double position) {
  const SoundMixState& m = sound_mix;
  const double whole = position >= 0.0 ? static_cast<double>(static_cast<i64>(position)) : std::floor(position);
  const i64 i = static_cast<i64>(whole);
  // The fraction in 4096ths, which indexes the weight tables.
  const u32 t = static_cast<u32>((position - whole) * 4096.0) & 0xFFF;
  auto sample = [&](i64 j) -> float {
    // Indices -4 to -1 are the previous frame's last four samples, so the curve runs on across the
    // frame boundary. Past the end of the samples the last one is repeated.
    if (j < 0) return m.last[chip][j < -4 ? 0 : j + 4];
    if (k == 0) return 0.0f;
    return m.buffer[chip][j < static_cast<i64>(k) ? j : k - 1] * (1.0f / 65536.0f);
  };
  const float p0 = sample(i - 4), p1 = sample(i - 3), p2 = sample(i - 2), p3 = sample(i - 1);
  const u32 r = sound_table_steps - t;
  // The two weights of each table mirror each other around the middle. At fraction 0 just p1
  // counts, with weight 1, so position 5.0 gives S(2) exactly.
  return p1 * m.weight_b[r] - p0 * m.weight_a[r] + p2 * m.weight_b[t] - p3 * m.weight_a[t];
}

// The sample sequence of a chip as the interpolation reads it (S(-4) at
// index 0): the previous frame's last four, this frame's k samples at full
// scale 1.0, then the last one four times more, which is what any index past
// the end reads.
constexpr u32 padded_samples = 4 + sound_frame_samples_max + 4;
// k must not exceed sound_frame_samples_max, for which the output array is sized.
void pad_samples(u32 chip, u32 k, float* out) {
  const SoundMixState& m = sound_mix;
  std::memcpy(out, m.last[chip], sizeof m.last[chip]);
  for (u32 i = 0; i < k; i++) out[4 + i] = m.buffer[chip][i] * (1.0f / 65536.0f);
  for (u32 i = 0; i < 4; i++) out[4 + k + i] = out[4 + k - 1];
}

// interpolate over the padded sequence (k above 0): the same samples and weights.
inline float interpolate_padded(const float* padded, u32 k, double position) {
  const SoundMixState& m = sound_mix;
  const double whole = static_cast<double>(static_cast<i64>(position));
  i64 i = static_cast<i64>(whole);
  const u32 t = static_cast<u32>((position - whole) * 4096.0) & 0xFFF;
  // Past k + 4 all four read the last sample, as they do at k + 4.
  if (i > static_cast<i64>(k) + 4) i = static_cast<i64>(k) + 4;
  // The padding puts S(i-4) at index i. At the highest i, k + 4, the last read is padded[k + 7],
  // which is the last element pad_samples writes.
  const float* p = padded + i;
  const u32 r = sound_table_steps - t;
  return p[1] * m.weight_b[r] - p[0] * m.weight_a[r] + p[2] * m.weight_b[t] - p[3] * m.weight_a[t];
}

// The frame's output samples: both chips resampled, weighted, summed, through
// the high-pass filter (sound_mix_store's) into the ring.
void mix_into_ring(const u32 (&produced)[2], const float (&gain)[2], const double (&step)[2], u64 count) {
  SoundMixState& m = sound_mix;
  alignas(16) float padded[2][padded_samples];
  for (u32 c = 0; c < 2; c++)
    if (produced[c] != 0) pad_samples(c, produced[c], padded[c]);
  double position[2] = {m.read_pos[0], m.read_pos[1]};
  float x1 = m.x1, x2 = m.x2, y1 = m.y1, y2 = m.y2;
  AudioRing& ring = sound_audio_ring;
  for (u64 n = 0; n < count; n++) {
    float s = 0.0f;
    for (u32 c = 0; c < 2; c++) {
      // A chip that made no samples adds nothing, and its read position stays where it is.
      if (produced[c] == 0) continue;
      s += interpolate_padded(padded[c], produced[c], position[c]) * gain[c];
      position[c] += step[c];
    }
    // The filter runs on local copies of its history, written back after the loop so that the next
    // frame goes on without a click. It must stay the same as in sound_mix_store, which shares
    // that history.
    const float y = m.b0 * s + m.b1 * x1 + m.b2 * x2 - m.a1 * y1 - m.a2 * y2;
    x2 = x1;
    x1 = s;
    y2 = y1;
    y1 = y;
    const float v = y * 32768.0f;
    // Clamped before the conversion, as a value outside the 16-bit range would not survive it.
    const i16 out = v >= 32767.0f   ? i16{32767}
                    : v <= -32768.0f ? i16{-32768}
                                     : static_cast<i16>(static_cast<i32>(v));
    // A full ring gives up its oldest sample to make room.
    if (ring.write - ring.read >= audio_ring_size) ring.read++;
    ring.samples[ring.write & (audio_ring_size - 1)] = out;
    ring.write++;
  }
  m.read_pos[0] = position[0];
  m.read_pos[1] = position[1];
  m.x1 = x1;
  m.x2 = x2;
  m.y1 = y1;
  m.y2 = y2;
}

}  // namespace

void sound_set_time_source(SoundTimeSource source, u32 frame_cycles) {
  sound_time_source = source;
  sound_frame_cycles = frame_cycles;
}

void sound_tables_init() {
  SoundMixState& m = sound_mix;
  for (int s = 0; s < 49; s++) {
    i32 size = adpcm_step_sizes[s];
    for (int n = 0; n < 16; n++) {
      // Each part is rounded down by itself, as the decoder needs whole numbers. For step size 16,
      // nibble 5 gives 2 + 4 + 16 = 22 and nibble 13, with the sign bit set, -22.
      i32 d = size / 8;
      if (n & 1) d += size / 4;
      if (n & 2) d += size / 2;
      if (n & 4) d += size;
      m.decode[s][n] = (n & 8) ? -d : d;
    }
  }
  // Cubic Lagrange weights at 4,096 steps of the fraction; the B half above the
  // middle comes from the rule that the four weights sum to 1.
  constexpr u32 n = sound_table_steps;
  // The end values are set exactly, so a position on a sample returns it unchanged. The loops
  // below depend on their order: the upper half of B reads all of A and the lower half of B.
  m.weight_a[0] = m.weight_a[n] = 0.0f;
  m.weight_b[0] = 0.0f;
  m.weight_b[n] = 1.0f;
  for (u32 j = 1; j < n; j++) {
    float u = static_cast<float>(j) / 4096.0f;
    m.weight_a[j] = (u - u * u * u) / 6.0f;
  }
  for (u32 j = 1; j <= n / 2; j++) {
    float u = static_cast<float>(j) / 4096.0f;
    m.weight_b[j] = u + (u * u - u * u * u) / 2.0f;
  }
  for (u32 j = n / 2 + 1; j < n; j++)
    m.weight_b[j] = 1.0f + m.weight_a[j] + m.weight_a[n - j] - m.weight_b[n - j];
  // Second-order Butterworth high-pass at 20 Hz for 48 kHz, by the bilinear transform.
  const float k = std::tan(3.14159265f * 20.0f / 48000.0f);
  const float c = k * k;
  const float d = c * 0.7071067f;
  const float e = d + k + 0.7071067f;
  // b0, b1 and b2 add up to 0, so a constant level is removed from the output.
  m.b0 = m.b2 = 0.7071067f / e;
  m.b1 = -1.4142134f / e;
  m.a1 = (c - 1.0f) * 1.4142134f / e;
  m.a2 = (d - k + 0.7071067f) / e;
  invalidate_group_caches();
  m.tables_built = 1;
}

void sound_reset() {
  std::memset(board_memory.adpcm, 0, sizeof board_memory.adpcm);
  // -1 means that no phrase is waiting. The cleared value 0 would be phrase 0, so this has to
  // follow the memset.
  board_memory.adpcm[0].pending_phrase = board_memory.adpcm[1].pending_phrase = -1;
  std::memset(board_memory.sample_bank, 0, sizeof board_memory.sample_bank);
  // Also clears frame_set_up, which makes the next catch-up set up a frame first.
  std::memset(&board_memory.sound_timing, 0, sizeof board_memory.sound_timing);
  sound_second_chip_reset();
}

// Works out how many samples each chip makes in the coming frame and carries the rest over, so the
// rate holds over time. Chip 0 of the default set has 138.876 a frame: the first frame makes 138,
// and the next, with the remainder added, 139.
void sound_frame_setup() {
  const SoundConfig& cfg = sound_config();
  const u64 per_sample = u64{cfg.divider} * 1000000;
  for (u32 c = 0; c < 2; c++) {
    AdpcmChipState& chip = board_memory.adpcm[c];
    u64 total = u64{cfg.clock[c]} * frame_microseconds + chip.time_remainder;
    u64 n = total / per_sample;
    chip.time_remainder = total % per_sample;
    chip.samples_this_frame = static_cast<u32>(n < sound_frame_samples_max ? n : sound_frame_samples_max);
    chip.samples_done = 0;
  }
  board_memory.sound_timing.frame_start_time = sound_time_source != nullptr ? sound_time_source() : 0;
  board_memory.sound_timing.frame_set_up = 1;
}

// Decodes each chip up to now, or to the end of the frame when final is true. Call it before
// changing any voice or bank register, or samples that belong before the change would be made with
// the new values. It does nothing unless both sample regions are loaded.
void sound_catch_up(bool final) {
  if (!sample_regions_loaded()) return;
  if (!sound_mix.tables_built) sound_tables_init();
  SoundTiming& timing = board_memory.sound_timing;
  if (!timing.frame_set_up) sound_frame_setup();
  u64 elapsed = 0;
  if (!final) {
    if (sound_time_source == nullptr || sound_frame_cycles == 0) return;
    u64 now = sound_time_source();
    // A clock behind the frame start counts as no time passed, which keeps the unsigned difference
    // from wrapping.
    elapsed = now > timing.frame_start_time ? now - timing.frame_start_time : 0;
  }
  for (u32 c = 0; c < 2; c++) {
    AdpcmChipState& chip = board_memory.adpcm[c];
    u64 n = chip.samples_this_frame;
    // The share of the frame that has passed: 138 samples at half the frame give a target of 69.
    // Beyond the frame length the target stays at the whole frame.
    u64 target = (final || elapsed >= sound_frame_cycles) ? n : n * elapsed / sound_frame_cycles;
    if (target > sound_frame_samples_max) target = sound_frame_samples_max;
    if (chip.samples_done >= target) continue;
    generate_run(c, bank_map(c), static_cast<u32>(target));
  }
}

u8 sound_sample_rom_read(u32 chip, u32 address) { return map_read(bank_map(chip), address); }

u32 sound_voice_group(u32 chip, u32 voice) {
  const AdpcmVoice& v = board_memory.adpcm[chip].voices[voice];
  SoundGroupCache& cached = sound_mix.group_cache[chip][voice];
  // A voice that still has the start and length of the cached entry needs no search through the
  // sample table.
  if (cached.start == v.start && cached.nibble_count == v.nibble_count) return cached.group;
  const SoundConfig& cfg = sound_config();
  u32 count = bank_count(chip);
  u32 bank = count != 0 ? window_bank(chip, v.start, count) : 0;
  // The table holds addresses past the banked offset, so the window is replaced by its bank: start
  // 0x17099 with bank 3 in window 1 gives 0x37099. A sample not listed takes the chip's default
  // group.
  u32 address = bank * 65536 + (v.start & 0xFFFF);
  u32 group = cfg.default_group[chip];
  for (u32 i = 0; i < cfg.voice_sample_count; i++) {
    const VoiceSample& s = cfg.voice_samples[i];
    if (s.chip == chip && s.address == address) {
      group = s.group;
      break;
    }
  }
  // There are three group volumes; the result is used as an index into them.
  if (group > 2) group = 0;
  cached = SoundGroupCache{v.start, v.nibble_count, static_cast<u8>(group)};
  return group;
}

// A start takes two bytes: the phrase number with bit 7 set, then the voices in the high four bits
// and the attenuation in the low four. 0x85 and then 0x12 start phrase 5 on voice 0 with
// multiplier 16. A byte without bit 7 while no phrase waits stops voices, 0x08 for voice 0 up to
// 0x40 for voice 3.
void sound_adpcm_command(u32 chip, u8 value) {
  if (chip > 1) return;
  sound_catch_up(false);
  AdpcmChipState& c = board_memory.adpcm[chip];
  if (c.pending_phrase < 0) {
    if (value & 0x80) {
      c.pending_phrase = value & 0x7F;
      return;
    }
    for (u32 v = 0; v < 4; v++)
      if (value & (0x08 << v)) c.voices[v].playing = 0;
    return;
  }
  const u32 entry = static_cast<u32>(c.pending_phrase) * 8;
  // The second byte uses up the phrase, even when no voice can start.
  c.pending_phrase = -1;
  const i32 attenuation = attenuation_multipliers[value & 15];
  for (u32 v = 0; v < 4; v++) {
    AdpcmVoice& voice = c.voices[v];
    // A voice that is still playing ignores the start and goes on with its own phrase.
    if (!(value & (0x10 << v)) || voice.playing) continue;
    u32 b[6];
    for (u32 i = 0; i < 6; i++) b[i] = sound_sample_rom_read(chip, entry + i);
    u32 start = (b[0] << 16 | b[1] << 8 | b[2]) & chip_address_mask;
    u32 end = (b[3] << 16 | b[4] << 8 | b[5]) & chip_address_mask;
    // A phrase whose end is not above its start, such as an empty entry, leaves the voice silent.
    if (start >= end) continue;
    voice.playing = 1;
    voice.start = start;
    voice.nibble_pos = 0;
    // The end address is the last byte of the phrase and is played too: 0x400 to 0x4FF makes 255 x
    // 2 + 2 = 512 nibbles.
    voice.nibble_count = (end - start) * 2 + 2;
    voice.signal = 0;
    voice.step = 0;
    voice.attenuation = attenuation;
    sound_voice_group(chip, v);
  }
}

u8 sound_adpcm_status(u32 chip) {
  if (chip > 1) return 0;
  // Brings the voices up to date first, so that a phrase which has ended by now no longer reads as
  // playing. The high four bits read as 1: voices 0 and 2 playing give 0xF5.
  sound_catch_up(false);
  u8 status = 0xF0;
  for (u32 v = 0; v < 4; v++)
    if (board_memory.adpcm[chip].voices[v].playing) status |= static_cast<u8>(1u << v);
  return status;
}

void sound_write_bank_register(u32 index, u16 value) {
  // What has been due so far must still be read through the old bank.
  sound_catch_up(false);
  board_memory.sample_bank[index & 7] = static_cast<u8>(value);
}

void sound_adpcm_generate(u32 chip) { generate_one(chip, bank_map(chip)); }

float sound_interpolate_sample(u32 chip, double position) {
  return interpolate(chip, board_memory.adpcm[chip].samples_done, position);
}

void sound_mix_store(float s) {
  SoundMixState& m = sound_mix;
  if (!m.tables_built) sound_tables_init();
  float y = m.b0 * s + m.b1 * m.x1 + m.b2 * m.x2 - m.a1 * m.y1 - m.a2 * m.y2;
  m.x2 = m.x1;
  m.x1 = s;
  m.y2 = m.y1;
  m.y1 = y;
  float v = y * 32768.0f;
  i16 out = v >= 32767.0f ? i16{32767} : v <= -32768.0f ? i16{-32768} : static_cast<i16>(static_cast<i32>(v));
  AudioRing& ring = sound_audio_ring;
  // A full ring loses its oldest sample, never the new one.
  if (ring.write - ring.read >= audio_ring_size) ring.read++;
  ring.samples[ring.write & (audio_ring_size - 1)] = out;
  ring.write++;
}

// Closes the frame in a fixed order: the samples are completed, resampled into the ring and their
// tail saved before sound_frame_setup sets the counts back to 0. While the mix is suspended none
// of this happens. A board with the second kind of chip hands its frame end to that chip's own
// code.
void sound_end_frame() {
  if (sound_mix_suspended) return;
  const SoundConfig& cfg = sound_config();
  if (cfg.chip_kind == 1) {
    sound_second_chip_end_frame();
    return;
  }
  if (!sample_regions_loaded()) return;
  sound_catch_up(true);
  SoundMixState& m = sound_mix;
  m.out_remainder += u64{output_rate} * frame_microseconds;  // 834.048 a frame, in millionths
  const u64 count = m.out_remainder / 1000000;
  // The part sample is kept: 834 go out in the first frame and 0.048 is left, which grows to a
  // whole one in the 21st, a frame of 835.
  m.out_remainder %= 1000000;
  const u32 produced[2] = {board_memory.adpcm[0].samples_done, board_memory.adpcm[1].samples_done};
  const float gain[2] = {static_cast<float>(cfg.gain[0]), static_cast<float>(cfg.gain[1])};
  // Chip samples for one output sample, about 0.1665 for chip 0 of the default set and twice that
  // for chip 1.
  const double step[2] = {static_cast<double>(cfg.clock[0]) / cfg.divider / output_rate,
                          static_cast<double>(cfg.clock[1]) / cfg.divider / output_rate};
  if (!sound_output_dropped) mix_into_ring(produced, gain, step, count);
  // Carry the last four samples and the read position into the next frame.
  for (u32 c = 0; c < 2; c++) {
    const u32 k = produced[c];
    if (k == 0) continue;
    float joined[4 + sound_frame_samples_max];
    std::memcpy(joined, m.last[c], sizeof m.last[c]);
    for (u32 i = 0; i < k; i++) joined[4 + i] = m.buffer[c][i] * (1.0f / 65536.0f);
    // Joining old and new samples first makes this right for fewer than four new ones as well:
    // with k = 2 the old last two are kept, followed by the two new.
    std::memcpy(m.last[c], joined + k, sizeof m.last[c]);
    // Positions count from the start of a frame, so the k samples used up are taken off: 138.868
    // after 138 samples becomes 0.868. A result outside 0 to 2 starts again at 0, as when the
    // output was dropped and the position did not advance.
    m.read_pos[c] -= k;
    if (m.read_pos[c] < 0.0 || m.read_pos[c] > 2.0) m.read_pos[c] = 0.0;
  }
  sound_frame_setup();
}

// Hands out at most what is waiting and returns that number; the rest of the destination is left
// as it was.
u32 sound_pull_audio(i16* destination, u32 count) {
  AudioRing& ring = sound_audio_ring;
  u32 waiting = ring.write - ring.read;
  u32 n = count < waiting ? count : waiting;
  for (u32 i = 0; i < n; i++) destination[i] = ring.samples[(ring.read + i) & (audio_ring_size - 1)];
  ring.read += n;
  return n;
}

// Moves the reader up to the writer, which drops the samples not yet pulled without touching the
// ring's contents.
void sound_clear_audio_ring() { sound_audio_ring.read = sound_audio_ring.write; }

void sound_set_group_volume(u32 group, float volume) {
  if (group > 2) return;
  // Not-a-number counts as silence, so that it never reaches the filter's history.
  if (!(volume > 0.0f)) volume = 0.0f;
  if (volume > 1.0f) volume = 1.0f;
  sound_group_volumes[group] = volume;
  // The comparison with exactly 1 works because larger volumes were clamped to that value. The new
  // volume applies to samples decoded from here on, including those of phrases already playing.
  sound_group_volumes_full = sound_group_volumes[0] == 1.0f && sound_group_volumes[1] == 1.0f &&
                             sound_group_volumes[2] == 1.0f;
}

// An index past the table gives its last step size, 1552.
i32 sound_adpcm_step_size(u32 index) { return adpcm_step_sizes[index < 49 ? index : 48]; }
