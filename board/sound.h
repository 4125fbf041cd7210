// ADPCM sound chips, the second sound-chip kind and the frame's audio mix.
//
// The chips are generated lazily against the cycle clock: every access first
// produces the samples that are due at its time, and the frame's end produces the
// rest, resamples to 48 kHz, filters and stores the result in the audio ring that
// the host's audio output pulls.
#pragma once
#include "board/types.h"

// One ADPCM voice; four per chip.
struct AdpcmVoice {
  u8 playing;
  u32 start;          // 18-bit chip address
  u32 nibble_pos;
  u32 nibble_count;
  i32 attenuation;    // multiplier
  i32 signal;         // 12-bit range
  i32 step;           // 0..48
};

struct AdpcmChipState {
  AdpcmVoice voices[4];
  i32 pending_phrase;        // -1 when none
  u64 time_remainder;        // remainder of the per-frame sample count
  u32 samples_this_frame;
  u32 samples_done;          // produced so far this frame
};

// Cycle times of the frame's sound generation.
struct SoundTiming {
  u8 frame_set_up;
  u64 frame_start_time;      // the time source's value when the frame was set up
};

// One voice of the second sound-chip kind. Addresses count nibbles (byte address x 2).
struct SecondChipVoice {
  u8 playing, key_on, loop, mode;   // mode: 0 none, 1 ADPCM, 2 PCM8, 3 PCM16
  u16 frequency;                    // 9 bits
  u8 total_level, pan;              // pan 0-15
  u32 start, end, loop_start, loop_end, pos;
  i32 adpcm_signal, adpcm_step, loop_signal, loop_step, loop_count;
  i32 level[2];
  i32 phase_inc;                    // frequency + 1
  i32 phase;                        // 1/512 sample
  i16 prev_sample, cur_sample;
};

struct SecondChipState {
  u8 selected_register;
  SecondChipVoice voices[8];
  u8 irq_status;        // bit v: voice v reached its end
  u8 irq_line, irq_mask, irq_enable, key_on_enable, mem_access_enable, read_data;
  u32 mem_address;      // 24 bits
  u64 step_counter;     // steps generated since reset
  u64 next_event_step;  // UINT64_MAX: none
  u64 next_output_sample;
};

using SoundTimeSource = u64 (*)();

struct VoiceSample {
  u32 chip;
  u32 address;  // bank x 65,536 + low 16 bits of the start address
  u32 group;    // 0 effects, 1 music, 2 voices; 3 or more counts as 0
};

struct SoundConfig {
  u32 chip_kind;          // 0 two ADPCM chips, 1 the second kind
  u32 clock[2];           // Hz
  u16 divider;            // clocks a sample
  double gain[2];         // in the mix
  u32 banked_offset;      // where banked data begins in a chip's region; a chip's address space
  u8 paged_phrase_chips;  // one bit a chip
  u8 default_group[2];
  const VoiceSample* voice_samples;
  u32 voice_sample_count;
};

extern const SoundConfig korvalis_sound_config;
// The sound configuration of the board description in use.
const SoundConfig& sound_config();

// --- The host's side of the mix (outside board memory, kept across resets) ---

constexpr u32 sound_frame_samples_max = 320;
constexpr u32 sound_table_steps = 4096;

struct SoundGroupCache {
  u32 start;          // UINT32_MAX: empty
  u32 nibble_count;
  u8 group;
};

struct SoundMixState {
  float buffer[2][sound_frame_samples_max];  // the frame's samples; 65,536 = full scale
  float last[2][4];                          // previous frame's last samples; 1.0 = full scale
  double read_pos[2];                        // native samples
  u64 out_remainder;                         // of the 48 kHz count
  float b0, b1, b2, a1, a2;                  // high-pass coefficients
  float x1, x2, y1, y2;                      // high-pass history
  float weight_a[sound_table_steps + 1];
  float weight_b[sound_table_steps + 1];
  i32 decode[49][16];
  SoundGroupCache group_cache[2][4];
  u8 tables_built;
};
extern SoundMixState sound_mix;

constexpr u32 audio_ring_size = 32768;
// Mono 48 kHz. Positions only count up; a sample's index is position & 0x7FFF.
struct AudioRing {
  i16 samples[audio_ring_size];
  u32 read, write;
};
extern AudioRing sound_audio_ring;

// Effects, music, voices; 1.0 at start.
extern float sound_group_volumes[3];
extern u8 sound_group_volumes_full;  // set while all three are exactly 1.0
// Set by look-ahead runs that must not be heard: the frame's mix does nothing.
extern u8 sound_mix_suspended;
// Set by the host for a frame whose samples it drops: the frame's end still
// advances the voices (what the game reads) and the mix's history, but makes
// no output samples.
extern u8 sound_output_dropped;

extern SoundTimeSource sound_time_source;
extern u32 sound_frame_cycles;

// --- ADPCM chips and the mix ---

void sound_set_time_source(SoundTimeSource source, u32 frame_cycles);
void sound_reset();
void sound_frame_setup();
void sound_catch_up(bool final);
void sound_adpcm_command(u32 chip, u8 value);
u8 sound_adpcm_status(u32 chip);
void sound_write_bank_register(u32 index, u16 value);
void sound_end_frame();
u32 sound_pull_audio(i16* destination, u32 count);
void sound_clear_audio_ring();
void sound_set_group_volume(u32 group, float volume);

u8 sound_sample_rom_read(u32 chip, u32 address);
void sound_adpcm_generate(u32 chip);
u32 sound_voice_group(u32 chip, u32 voice);
float sound_interpolate_sample(u32 chip, double position);
void sound_tables_init();
// One mixed sample (1.0 = full scale) through the high-pass filter into the ring.
void sound_mix_store(float sample);

// --- The second sound-chip kind ---

// The time of the access in progress and the hook that makes the run time look at
// the interrupt line at once.
void sound_set_second_chip_hooks(SoundTimeSource access_time, void (*irq_hook)());
u8 sound_second_chip_port_read(u32 port);
void sound_second_chip_port_write(u32 port, u8 value);
void sound_second_chip_run_until(u64 time);
// Cycle time of the next event; UINT64_MAX when none (always with chip kind 0).
u64 sound_second_chip_next_event();
void sound_second_chip_end_frame();
u8 sound_second_chip_irq();  // the interrupt line

u8 sound_second_chip_rom_read(u32 address);
i16 sound_second_chip_voice_sample(u32 voice);
void sound_second_chip_generate();       // one step
void sound_second_chip_next_irq();       // works out the next event step
void sound_second_chip_reset();          // part of sound_reset

constexpr u32 second_chip_buffer_steps = 8192;
struct SecondChipHost {
  float output[second_chip_buffer_steps];  // step s at s & 0x1FFF
  u32 group_start[8];                      // UINT32_MAX: empty
  u8 group[8];
};
extern SecondChipHost sound_second_chip_host;



// The ADPCM chips' step size for step index 0..48.
i32 sound_adpcm_step_size(u32 index);
