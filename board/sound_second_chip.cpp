// The second sound-chip kind: one chip of eight voices playing 4-bit ADPCM, 8-bit
// or 16-bit PCM from sample region 6, with pitch, level, pan, loops and an
// end-of-voice interrupt. It runs in steps of 88,200 a second of the cycle clock
// and shares the ADPCM chips' mix tables, filter, ring and group volumes.
#include <cstring>

#include "board/board.h"
#include "board/romset.h"
#include "board/sound.h"

// Catches up lazily: an access to the chip's data or status first generates the steps due at its
// time, so a register write affects later steps only. Each step advances the voices, mixes them to
// one mono value and puts it in a ring of 8,192 steps, which the frame's end resamples to 48 kHz.
// Registers, voices and counters live in board_memory.second_chip, while the ring and the group
// cache are host-side and are cleared separately by the reset. Whatever moves a voice's possible
// end must be followed by sound_second_chip_next_irq, because sound_second_chip_next_event reports
// the step it leaves behind.
SecondChipHost sound_second_chip_host;

namespace {

constexpr u64 no_event = UINT64_MAX;
constexpr u64 frame_cycles = 278016;
constexpr u32 buffer_mask = second_chip_buffer_steps - 1;
constexpr i32 adpcm_step_scale[8] = {230, 230, 230, 230, 307, 409, 512, 614};

SoundTimeSource access_time_source;
void (*irq_hook)();
bool voice_stopped;  // a voice reached its end during the current step

bool selected() { return sound_config().chip_kind == 1; }
bool active() { return selected() && loaded_rom_set.regions[6] != nullptr; }

// The bus's time (the run time's clock), or whole frames without a time source.
u64 bus_time() {
  if (sound_time_source != nullptr) return sound_time_source();
  return board_memory.frame_counter * frame_cycles;
}

u64 chip_time() { return access_time_source != nullptr ? access_time_source() : bus_time(); }

// The line is derived from status, mask and enable, so it must be worked out again after a change
// to any of them. A masked voice still sets its status bit.
void update_irq_line(SecondChipState& s) {
  s.irq_line = (s.irq_enable && (s.irq_status & s.irq_mask) != 0) ? 1 : 0;
}

// The increment stays within 1 to 512, so a voice takes at most one new sample a step;
// sound_second_chip_next_irq relies on that. ADPCM uses only the low 8 bits of the frequency, so a
// mode change needs a new increment too.
void set_phase_increment(SecondChipVoice& v) {
  v.phase_inc = static_cast<i32>(v.mode == 1 ? (v.frequency & 0xFF) : (v.frequency & 0x1FF)) + 1;
}

// Pan 8 leaves both channels at full level, and moving away from it lowers one of them. With level
// 255, pan 12 gives level[0] = 255 * 3 / 7 = 109. Pan 0 is a case of its own because pan - 1 would
// make the level negative.
void set_levels(SecondChipVoice& v) {
  const i32 level = v.total_level;
  const i32 pan = v.pan;
  v.level[0] = level;
  v.level[1] = level;
  if (pan > 8) v.level[0] = level * (15 - pan) / 7;
  if (pan < 8) v.level[1] = pan == 0 ? 0 : level * (pan - 1) / 7;
}

// Replaces one byte (at bit shift) of a byte address that is held in nibbles.
void set_address_byte(u32& nibbles, u32 shift, u8 value) {
  u32 byte = nibbles >> 1;
  byte = (byte & ~(0xFFu << shift)) | (u32{value} << shift);
  nibbles = (byte & 0xFFFFFF) << 1;
}

u32& voice_address(SecondChipVoice& v, u32 which) {
  switch (which) {
    case 0: return v.start;
    case 1: return v.loop_start;
    case 2: return v.loop_end;
    default: return v.end;
  }
}

void start_voice(SecondChipVoice& v) {
  v.playing = 1;
  v.pos = v.start;
  v.adpcm_signal = 0;
  v.adpcm_step = 127;
  v.loop_step = 127;
  v.loop_signal = 0;
  v.loop_count = 0;
}

void write_register(u32 reg, u8 value) {
  SecondChipState& s = board_memory.second_chip;
  if (reg < 0x80) {
    SecondChipVoice& v = s.voices[(reg >> 2) & 7];
    // Drops the voice number in bits 2-4, leaving the register's kind. Register 0x45 is voice 1
    // with r = 0x41, the middle byte of its loop start.
    const u32 r = reg & 0xE3;
    switch (r) {
      case 0x00:
        v.frequency = static_cast<u16>((v.frequency & 0x100) | value);
        set_phase_increment(v);
        return;
      case 0x01: {
        const bool was_on = v.key_on != 0;
        v.frequency = static_cast<u16>((v.frequency & 0xFF) | (value & 1) << 8);
        v.loop = (value >> 4) & 1;
        const u8 mode = (value >> 5) & 3;
        bool key = (value & 0x80) != 0;
        if (mode == 0)
          key = false;  // keeps the old mode
        else
          v.mode = mode;
        if (was_on && !key) v.playing = 0;
        // Only a change from off to on starts the voice; writing the key bit again while it is on
        // does not restart it. With key_on_enable clear the key is still remembered, which the
        // 0xFF register looks at later.
        if (!was_on && key && s.key_on_enable) start_voice(v);
        v.key_on = key ? 1 : 0;
        set_phase_increment(v);
        return;
      }
      case 0x02:
        v.total_level = value;
        set_levels(v);
        return;
      case 0x03:
        v.pan = value & 15;
        set_levels(v);
        return;
      default: break;
    }
    if (r >= 0x20 && r <= 0x63) {
      const u32 shift = r < 0x40 ? 16 : r < 0x60 ? 8 : 0;
      set_address_byte(voice_address(v, r & 3), shift, value);
    }
    return;
  }
  switch (reg) {
    case 0x84: s.mem_address = (s.mem_address & 0x00FFFF) | u32{value} << 16; return;
    case 0x85: s.mem_address = (s.mem_address & 0xFF00FF) | u32{value} << 8; return;
    case 0x86:
      s.mem_address = (s.mem_address & 0xFFFF00) | value;
      if (s.mem_access_enable) s.read_data = sound_second_chip_rom_read(s.mem_address);
      return;
    case 0x87:
      if (s.mem_access_enable) s.mem_address = (s.mem_address + 1) & 0xFFFFFF;
      return;
    case 0xFE:
      s.irq_mask = value;
      update_irq_line(s);
      return;
    case 0xFF: {
      const bool enable = (value & 0x80) != 0;
      if (s.key_on_enable && !enable)
        for (auto& v : s.voices) v.playing = 0;
      // Looping voices whose key is on go on from their present position; start_voice is not
      // called, so the decoder's state is kept as well.
      if (!s.key_on_enable && enable)
        for (auto& v : s.voices)
          if (v.key_on && v.loop) v.playing = 1;
      s.key_on_enable = enable ? 1 : 0;
      s.mem_access_enable = (value >> 6) & 1;
      s.irq_enable = (value >> 4) & 1;
      update_irq_line(s);
      return;
    }
    default: return;
  }
}

bool crossed(u32 before, u32 after, u32 mark) { return before < mark && after >= mark; }

u32 voice_group(u32 index) {
  SecondChipHost& host = sound_second_chip_host;
  const u32 address = board_memory.second_chip.voices[index].start >> 1;
  // The cached group holds until the voice's start address changes. A byte address has 24 bits, so
  // it can't equal the empty mark UINT32_MAX.
  if (host.group_start[index] == address) return host.group[index];
  const SoundConfig& cfg = sound_config();
  u32 group = cfg.default_group[0];
  for (u32 i = 0; i < cfg.voice_sample_count; i++) {
    const VoiceSample& s = cfg.voice_samples[i];
    if (s.chip == 0 && s.address == address) {
      group = s.group;
      break;
    }
  }
  if (group > 2) group = 0;
  host.group_start[index] = address;
  host.group[index] = static_cast<u8>(group);
  return group;
}

}  // namespace

void sound_set_second_chip_hooks(SoundTimeSource access_time, void (*hook)()) {
  access_time_source = access_time;
  irq_hook = hook;
}

u8 sound_second_chip_rom_read(u32 address) {
  const u8* region = loaded_rom_set.regions[6];
  const u32 size = loaded_rom_set.region_sizes[6];
  if (region == nullptr) return 0;
  u32 a = address & 0xFFFFFF;
  // A region whose size is a power of two repeats through the 24-bit space: with 0x400000 bytes,
  // address 0x400010 reads byte 0x10. With other sizes, addresses past the end read 0.
  if (size != 0 && (size & (size - 1)) == 0) a &= size - 1;
  return a < size ? region[a] : 0;
}

namespace {

// The voice's next sample; used by every step, so kept inline.
inline i16 next_sample(SecondChipState& s, SecondChipVoice& v, u32 index) {
  // A stopped voice fades by 1/16 a sample instead of clicking to silence: 1000 becomes 937.
  // Negative values are negated around the shift so that they also round towards zero; otherwise
  // -1 would stay -1 and the voice would never become idle.
  if (!v.playing) {
    const i32 c = v.cur_sample;
    return static_cast<i16>(c >= 0 ? (c * 15) >> 4 : -((-c * 15) >> 4));
  }
  const u32 before = v.pos;
  i32 out = 0;
  switch (v.mode) {
    case 1: {
      const u8 byte = sound_second_chip_rom_read(v.pos >> 1);
      const u32 n = (v.pos & 1) ? byte & 15 : byte >> 4;
      // With step 127, nibble 7 gives a delta of 127 * 15 / 8 = 238 and the next step 127 * 614 /
      // 256 = 304. The delta uses the old step, so the step is updated after the signal.
      i32 delta = v.adpcm_step * static_cast<i32>(2 * (n & 7) + 1) / 8;
      if (n & 8) delta = -delta;
      i32 signal = v.adpcm_signal + delta;
      v.adpcm_signal = signal < -32768 ? -32768 : signal > 32767 ? 32767 : signal;
      i32 step = v.adpcm_step * adpcm_step_scale[n & 7] / 256;
      v.adpcm_step = step < 127 ? 127 : step > 24576 ? 24576 : step;
      out = v.adpcm_signal;
      v.pos++;
      if (v.loop) {
        // The decoder's state at the loop start comes back at every loop.
        if (v.loop_count == 0 && crossed(before, v.pos, v.loop_start)) {
          v.loop_signal = v.adpcm_signal;
          v.loop_step = v.adpcm_step;
        }
        if (v.key_on && crossed(before, v.pos, v.loop_end)) {
          v.adpcm_signal = v.loop_signal;
          v.adpcm_step = v.loop_step;
          v.loop_count++;
          v.pos = v.loop_start;
        }
      }
      break;
    }
    case 2:
      out = static_cast<i8>(sound_second_chip_rom_read(v.pos >> 1)) * 256;
      v.pos += 2;
      // PCM moves by more than one nibble, so the mark may be jumped over: 16-bit data going from
      // 1020 to 1024 passes a loop end of 1022. A test for equality would miss it.
      if (v.loop && v.key_on && crossed(before, v.pos, v.loop_end)) v.pos = v.loop_start;
      break;
    case 3: {
      const u32 a = v.pos >> 1;
      const u32 lo = sound_second_chip_rom_read(a);
      const u32 hi = sound_second_chip_rom_read(a + 1);
      out = static_cast<i16>(static_cast<u16>(lo | hi << 8));
      v.pos += 4;
      if (v.loop && v.key_on && crossed(before, v.pos, v.loop_end)) v.pos = v.loop_start;
      break;
    }
    default: return 0;
  }
  // Tested after the loop has had its chance to move the position back, so a loop ending exactly
  // at the voice's end keeps playing and raises no interrupt.
  if (v.pos >= v.end) {
    v.playing = 0;
    s.irq_status |= static_cast<u8>(1u << index);
    update_irq_line(s);
    voice_stopped = true;
  }
  return static_cast<i16>(out);
}

}  // namespace

i16 sound_second_chip_voice_sample(u32 index) {
  SecondChipState& s = board_memory.second_chip;
  return next_sample(s, s.voices[index], index);
}

void sound_second_chip_generate() {
  SecondChipState& s = board_memory.second_chip;
  const bool full = sound_group_volumes_full != 0;
  voice_stopped = false;
  // Each voice's two channel terms are whole numbers below 2^22, so at full volume
  // they are summed exactly as integers and scaled once.
  i32 plain = 0;
  float weighted = 0.0f;
  for (u32 i = 0; i < 8; i++) {
    SecondChipVoice& v = s.voices[i];
    if (!v.playing && v.cur_sample == 0 && v.prev_sample == 0) {
      // A full phase makes the voice fetch a sample in the very first step after it is started.
      v.phase = 512;
      continue;
    }
    if (v.phase >= 512) {
      v.phase -= 512;
      v.prev_sample = v.cur_sample;
      v.cur_sample = next_sample(s, v, i);
    }
    // Phase is 0 to 511 here. Between samples 100 and 200, phase 128 gives (100 * 384 + 200 * 128)
    // >> 9 = 125.
    const i32 value = (v.prev_sample * (512 - v.phase) + v.cur_sample * v.phase) >> 9;
    const i32 both = value * v.level[0] / 2 + value * v.level[1] / 2;
    if (full)
      plain += both;
    else
      weighted += static_cast<float>(both) * sound_group_volumes[voice_group(i)];
    v.phase += v.phase_inc;
  }
  sound_second_chip_host.output[s.step_counter & buffer_mask] =
      (full ? static_cast<float>(plain) : weighted) * 0x1p-23f;
  s.step_counter++;
  // The event step is an earliest estimate, so passing it without a voice ending calls for a new
  // one.
  if (voice_stopped || (s.next_event_step != no_event && s.step_counter > s.next_event_step))
    sound_second_chip_next_irq();
}

void sound_second_chip_next_irq() {
  SecondChipState& s = board_memory.second_chip;
  s.next_event_step = no_event;
  if (!s.irq_enable) return;
  for (u32 i = 0; i < 8; i++) {
    const SecondChipVoice& v = s.voices[i];
    if (!v.playing || !(s.irq_mask >> i & 1) || v.mode == 0) continue;
    u64 left = v.end > v.pos ? v.end - v.pos : 0;
    if (v.loop && v.key_on) {
      const u64 to_loop = v.loop_end > v.pos ? v.loop_end - v.pos : 0;
      if (to_loop < left) left = to_loop;
    }
    const u64 per_sample = v.mode == 1 ? 1 : v.mode == 2 ? 2 : 4;
    u64 samples = (left + per_sample - 1) / per_sample;
    if (samples < 1) samples = 1;
    // Assumes one sample a step, the fastest rate, so the estimate is never later than the real
    // end. At step 1000, 10 nibbles of 16-bit PCM need 3 samples, giving step 1002.
    const u64 candidate = s.step_counter + samples - 1;
    if (candidate < s.next_event_step) s.next_event_step = candidate;
  }
}

void sound_second_chip_run_until(u64 time) {
  if (!active()) return;
  const u64 due = time * 441 / 80000;
  while (board_memory.second_chip.step_counter <= due) sound_second_chip_generate();
}

u64 sound_second_chip_next_event() {
  if (!active()) return no_event;
  const u64 step = board_memory.second_chip.next_event_step;
  if (step == no_event) return no_event;
  // Rounds up to the first cycle at which sound_second_chip_run_until generates that step: step 1
  // gives 182, since 181 * 441 is still below 80,000.
  return (step * 80000 + 440) / 441;
}

u8 sound_second_chip_irq() { return board_memory.second_chip.irq_line; }

u8 sound_second_chip_port_read(u32 port) {
  if (!active()) return (port & 1) == 0 ? 255 : 0;
  SecondChipState& s = board_memory.second_chip;
  sound_second_chip_run_until(chip_time());
  if (port & 1) {
    // Reading acknowledges: the bits are handed over once and the line drops. Catching up
    // beforehand lets voices that have ended by now appear in the status.
    const u8 status = s.irq_status;
    s.irq_status = 0;
    s.irq_line = 0;
    if (irq_hook != nullptr) irq_hook();
    return status;
  }
  if (!s.mem_access_enable) return 255;
  const u8 data = s.read_data;
  s.read_data = sound_second_chip_rom_read(s.mem_address);
  s.mem_address = (s.mem_address + 1) & 0xFFFFFF;
  return data;
}

void sound_second_chip_port_write(u32 port, u8 value) {
  if (!selected()) return;
  SecondChipState& s = board_memory.second_chip;
  if ((port & 1) == 0) {
    s.selected_register = value;
    return;
  }
  if (!active()) return;
  sound_second_chip_run_until(chip_time());
  write_register(s.selected_register, value);
  sound_second_chip_next_irq();
  if (irq_hook != nullptr) irq_hook();
}

void sound_second_chip_end_frame() {
  if (!active()) return;
  if (!sound_mix.tables_built) sound_tables_init();
  const u64 now = bus_time();
  sound_second_chip_run_until(access_time_source != nullptr ? access_time_source() : now);
  const SoundMixState& m = sound_mix;
  const float* out = sound_second_chip_host.output;
  const float gain = static_cast<float>(sound_config().gain[0]);
  const u64 due = now * 3 / 1000;
  u64& next = board_memory.second_chip.next_output_sample;
  if (next > due + 1) next = due + 1;
  // Keeps the newest 4,096 samples after a long gap. They span about 7,526 steps, which the ring
  // of 8,192 still holds.
  if (due + 1 - next > 4096) next = due - 4095;
  for (; next <= due; next++) {
    // The step position of this 48 kHz sample, taken in pairs of steps.
    const u64 exact = next * 88200;
    const u64 w = (exact / 48000) & ~u64{1};
    // The fraction of a pair in 1/4096. Sample 2 is at 176,400 / 48,000 = 3.675 steps, so w = 2
    // and t = 3430.
    const u32 t = static_cast<u32>((exact - w * 48000) * 4096 / 96000) & 0xFFF;
    float sample = 0.0f;
    // The four pairs cover steps w - 8 to w - 1; an earlier w would wrap below zero.
    if (w >= 8) {
      auto pair = [&](u64 a) { return (out[a & buffer_mask] + out[(a + 1) & buffer_mask]) * 0.5f; };
      const float p0 = pair(w - 8), p1 = pair(w - 6), p2 = pair(w - 4), p3 = pair(w - 2);
      const u32 r = sound_table_steps - t;
      sample = (p1 * m.weight_b[r] - p0 * m.weight_a[r] + p2 * m.weight_b[t] - p3 * m.weight_a[t]) * gain;
    }
    sound_mix_store(sample);
  }
}

void sound_second_chip_reset() {
  SecondChipState& s = board_memory.second_chip;
  std::memset(&s, 0, sizeof s);
  // Writing zeros through the registers also sets derived values that clearing memory leaves
  // wrong, such as a phase increment of 1.
  for (int reg = 255; reg >= 0; reg--) {
    s.selected_register = static_cast<u8>(reg);
    write_register(static_cast<u32>(reg), 0);
  }
  for (auto& v : s.voices) {
    v.playing = 0;
    v.phase = 512;
    v.prev_sample = v.cur_sample = 0;
  }
  s.irq_status = 0;
  s.irq_line = 0;
  s.mem_address = 0;
  s.next_event_step = no_event;
  std::memset(sound_second_chip_host.output, 0, sizeof sound_second_chip_host.output);
  for (auto& a : sound_second_chip_host.group_start) a = UINT32_MAX;
}
