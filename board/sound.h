// ADPCM sound chips, the second sound-chip kind and the frame's audio mix.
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
  i32 pending_phrase;  // -1 when none
  u64 time_remainder;
  u32 samples_this_frame;
  u32 samples_done;
};

// Cycle times of the frame's sound generation.
struct SoundTiming {
  u8 frame_set_up;
  u64 frame_start_time;
};

// The second sound-chip kind's registers, voices and interrupt flag.
struct SecondChipVoice {
  u8 playing, key_on, loop, mode;
  u16 frequency;
  u8 total_level, pan;
  u32 start, end, loop_start, loop_end, pos;
  i32 adpcm_signal, adpcm_step, loop_signal, loop_step, loop_count;
  i32 level[2];
  i32 phase_inc, phase;
  i16 prev_sample, cur_sample;
};

struct SecondChipState {
  u8 selected_register;
  SecondChipVoice voices[8];
  u8 irq_status, irq_line, irq_mask, irq_enable, key_on_enable, mem_access_enable, read_data;
  u32 mem_address;
  u64 step_counter;
  u64 next_event_step;
  u64 next_output_sample;
};

using SoundTimeSource = u64 (*)();

struct SoundConfig;

void sound_set_time_source(SoundTimeSource source, u32 frame_cycles);
void sound_set_second_chip_hooks(SoundTimeSource access_time, void (*irq_hook)());
void sound_reset();
void sound_end_frame();
u8 sound_adpcm_status(u32 chip);
void sound_adpcm_command(u32 chip, u8 value);
void sound_write_bank_register(u32 index, u16 value);
u8 sound_second_chip_read(u32 port);
void sound_second_chip_write(u32 port, u16 value);
// Cycle time of the second kind's next event; UINT64_MAX when none (always on this board).
u64 sound_second_chip_next_event();
void sound_second_chip_generate(u64 time);
u8 sound_second_chip_irq();

struct VoiceSample {
  u32 chip;
  u32 address;  // bank x 65,536 + low 16 bits of the start address
  u32 group;
};

struct SoundConfig {
  u32 chip_kind;          // 0 two ADPCM chips, 1 the second kind
  u32 clock[2];           // Hz
  u16 divider;
  double gain[2];
  u32 banked_offset;
  u8 paged_phrase_chips;
  u8 default_group[2];
  const VoiceSample* voice_samples;
  u32 voice_sample_count;
};

extern const SoundConfig korvalis_sound_config;
