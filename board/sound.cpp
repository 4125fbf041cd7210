// ADPCM sound chips and the frame's audio mix.
#include "board/sound.h"

#include <cstdint>
#include <cstring>

#include "board/board.h"

namespace {
const VoiceSample korvalis_voices[] = {
    {1, 0x08D6A, 2}, {1, 0x37099, 2}, {1, 0x39EA1, 2}, {1, 0x4CBD9, 2}, {1, 0x6AA3B, 2},
    {1, 0x84504, 2}, {1, 0x8ABB0, 2}, {1, 0x90400, 2}, {1, 0x92D7A, 2}, {1, 0x96427, 2},
    {1, 0x9B681, 2}, {1, 0xA0400, 2}, {1, 0xAB5F3, 2}, {1, 0xB0400, 2}, {1, 0xB69E8, 2},
    {1, 0xBA5EE, 2}, {1, 0xC0400, 2}, {1, 0xC6FE5, 2}, {1, 0xCDC6E, 2}, {1, 0xD0400, 2},
    {1, 0xD7FCE, 2}, {1, 0xE0400, 2}, {1, 0xE627F, 2}, {1, 0xED620, 2}, {1, 0xF0400, 2},
    {1, 0xF66A5, 2},
};
SoundTimeSource time_source;
}  // namespace

const SoundConfig korvalis_sound_config = {
    0, {1055000, 2110000}, 132, {1.6, 1.0}, 0x40000, 0x02, {1, 0},
    korvalis_voices, sizeof korvalis_voices / sizeof korvalis_voices[0],
};

void sound_set_time_source(SoundTimeSource source, u32 /*frame_cycles*/) { time_source = source; }
void sound_set_second_chip_hooks(SoundTimeSource /*access_time*/, void (*/*irq_hook*/)()) {}

void sound_reset() {
  std::memset(board_memory.adpcm, 0, sizeof board_memory.adpcm);
  board_memory.adpcm[0].pending_phrase = board_memory.adpcm[1].pending_phrase = -1;
  std::memset(board_memory.sample_bank, 0, sizeof board_memory.sample_bank);
  std::memset(&board_memory.second_chip, 0, sizeof board_memory.second_chip);
  std::memset(&board_memory.sound_timing, 0, sizeof board_memory.sound_timing);
}

void sound_end_frame() {}
u8 sound_adpcm_status(u32 /*chip*/) { return 0; }
void sound_adpcm_command(u32 /*chip*/, u8 /*value*/) {}
void sound_write_bank_register(u32 index, u16 value) {
  if (index < 8) board_memory.sample_bank[index] = static_cast<u8>(value);
}
u8 sound_second_chip_read(u32 port) { return port == 0 ? 255 : 0; }
void sound_second_chip_write(u32 /*port*/, u16 /*value*/) {}
u64 sound_second_chip_next_event() { return UINT64_MAX; }
void sound_second_chip_generate(u64 /*time*/) {}
u8 sound_second_chip_irq() { return 0; }
