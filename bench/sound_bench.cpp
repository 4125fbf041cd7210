// One board frame's audio: generation, resampling, filter and ring, with every
// voice playing; for the two ADPCM chips and for the second sound-chip kind.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/romset.h"
#include "board/sound.h"

namespace {

// Runs the sound code on a hand-driven clock, so that a loop pass advances by one frame however
// fast the host is. Each benchmark fills sample regions, selects its board, installs the clock and
// resets before it starts any voice. The timed loop then moves the clock, ends the frame and
// empties the ring. Regions, clock and hooks are global, so they are taken down again afterwards.
u64 fake_now;
u64 fake_clock() { return fake_now; }
constexpr u32 frame = 278016;
constexpr u32 banked = 0x40000;

void install_region(u32 index, u32 size) {
  auto* p = static_cast<u8*>(std::malloc(size));
  for (u32 i = 0; i < size; i++) p[i] = static_cast<u8>(i * 2654435761u >> 13);
  loaded_rom_set.regions[index] = p;
  loaded_rom_set.region_sizes[index] = size;
}

void remove_region(u32 index) {
  std::free(loaded_rom_set.regions[index]);
  loaded_rom_set.regions[index] = nullptr;
  loaded_rom_set.region_sizes[index] = 0;
}

// Phrases 1 to 4 of a chip, each nearly the whole 256 KB address space long.
void write_phrases(u32 chip) {
  // The chip's region must be installed already. An entry takes 8 bytes, of which 6 are set, start
  // and end as 24-bit big-endian: phrase 2 puts 00 20 00 03 F0 00 at offset 16.
  u8* table = loaded_rom_set.regions[6 + chip] + banked;
  for (u32 n = 1; n <= 4; n++) {
    const u32 start = 0x1000 * n, end = 0x3F000;
    const u8 e[6] = {u8(start >> 16), u8(start >> 8), u8(start), u8(end >> 16), u8(end >> 8), u8(end)};
    std::memcpy(table + n * 8, e, 6);
  }
}

void start_all_voices() {
  for (u32 chip = 0; chip < 2; chip++)
    for (u32 v = 0; v < 4; v++) {
      sound_adpcm_command(chip, static_cast<u8>(0x80 | (v + 1)));
      // The second byte picks the voice by one bit in its high half: voice 2 gets 0x83 for phrase
      // 3, then 0x42.
      sound_adpcm_command(chip, static_cast<u8>(0x10 << v | 2));
    }
}

void BM_AdpcmFrameMix(benchmark::State& state) {
  install_region(6, banked + 32 * 0x10000);
  install_region(7, banked + 48 * 0x10000);
  write_phrases(0);
  write_phrases(1);
  board_description = &korvalis_board;
  sound_set_time_source(&fake_clock, frame);
  fake_now = 0;
  sound_reset();
  // Argument 1: a group below full volume, which weights every voice.
  if (state.range(0) != 0) sound_set_group_volume(2, 0.5f);
  start_all_voices();
  for (auto _ : state) {
    fake_now += frame;
    sound_end_frame();
    sound_clear_audio_ring();
    // One clear bit in either status restarts all eight voices: 0xFF and 0xF7 combine to 0xF7.
    if ((sound_adpcm_status(0) & sound_adpcm_status(1)) != 0xFF) start_all_voices();
  }
  sound_set_group_volume(2, 1.0f);
  sound_set_time_source(nullptr, 0);
  sound_reset();
  remove_region(6);
  remove_region(7);
}
BENCHMARK(BM_AdpcmFrameMix)->Arg(0)->Arg(1);

void second_reg(u32 r, u8 v) {
  sound_second_chip_port_write(0, static_cast<u8>(r));
  sound_second_chip_port_write(1, v);
}

void BM_SecondChipFrameMix(benchmark::State& state) {
  // Static, because the board copy below keeps a pointer to it; korvalis_sound_config itself stays
  // unchanged.
  static SoundConfig config = korvalis_sound_config;
  config.chip_kind = 1;
  static BoardDescription board = korvalis_board;
  board.sound = &config;
  board_description = &board;
  install_region(6, 1u << 20);
  sound_set_time_source(&fake_clock, frame);
  sound_set_second_chip_hooks(&fake_clock, nullptr);
  fake_now = 0;
  sound_reset();
  second_reg(0xFF, 0x90);
  second_reg(0xFE, 0xFF);
  for (u32 v = 0; v < 8; v++) {
    const u32 start = 0x10000 * (v + 1), loop_end = start + 0x8000;
    const u32 addresses[4] = {start, start + 0x100, loop_end, start + 0xF000};
    for (u32 w = 0; w < 4; w++) {
      // The address is split over three register banks: for voice 3 and w = 2, 0x48000 goes out as
      // 0x04 to 0x2E, 0x80 to 0x4E and 0x00 to 0x6E.
      second_reg(0x20 | v << 2 | w, static_cast<u8>(addresses[w] >> 16));
      second_reg(0x40 | v << 2 | w, static_cast<u8>(addresses[w] >> 8));
      second_reg(0x60 | v << 2 | w, static_cast<u8>(addresses[w]));
    }
    second_reg(0x00 | v << 2, static_cast<u8>(0x80 + v * 16));
    second_reg(0x02 | v << 2, 200);
    second_reg(0x03 | v << 2, static_cast<u8>(v * 2));
    const u8 mode = static_cast<u8>(1 + v % 3);  // ADPCM, PCM8, PCM16
    second_reg(0x01 | v << 2, static_cast<u8>(0x80 | mode << 5 | 0x10));
  }
  for (auto _ : state) {
    fake_now += frame;
    sound_end_frame();
    sound_clear_audio_ring();
  }
  sound_set_time_source(nullptr, 0);
  sound_set_second_chip_hooks(nullptr, nullptr);
  board_description = &korvalis_board;
  sound_reset();
  remove_region(6);
}
BENCHMARK(BM_SecondChipFrameMix);

}  // namespace
