// Each routine that serves both programs over the version, run on the same
// data: at the US places of a US ROM and at their Japanese images in a
// Japanese ROM. Both give the same work RAM, the same register writes at the
// same cycles and the same clock.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/register_log.h"
#include "support/twin_outcome.h"

namespace twins_test {

using action_program::frames;
using action_program::run;

constexpr u32 scratch = 0x100800;  // where a case keeps the registers a routine gave

template <int V>
void title_wave() {
  wr(game_mode, u16{1});
  wr(title_glow_pending, u16{0x8000});
  wr(title_wave_phase, u16{10});
  wr(frame_count, u16{0});
}

template <int V>
void coin_slots() {
  wr(options_low, u8{0x90});
  init_coin_slots<V>();
}

template <int V>
void settings_and_layers() {
  load_settings<V>();
  init_layer_control<V>();
}

template <int V>
void task_group() {
  for (u32 i = 0; i < 61; i++) wr(task_status, task_slot_address(i), static_cast<u16>(0x8000 | i));
  suspend_task_group<V>(5);
  mark_task_group<V>(7, false);
}

template <int V>
void demo_end() {
  wr(as<u32>(game_mode_flags), u32{0x00A00005});  // attract, player 1's ship lost, mode 5
  run_credits_and_start<V>();
}

template <int V>
void coin_to_start() {
  wr(RamLong{0x1018EA}, u32{0x00800001});
  wr(credits, u16{1});
  start_task(60, 0, 0, 0);
  run_credits_and_start<V>();
}

template <int V>
void palettes() {
  clear_all_palettes<V>();
}

template <int V>
void hex_long() {
  print_hex_long<V>(0x404788, 0x1234ABCD);
}

template <int V>
void eeprom() {
  for (u32 j = 0; j < 6; j++) ram_write16(scratch + 2 * j, static_cast<u16>(0x3003 * (j + 1)));
  eeprom_driver<V>(0, 12, scratch);
  eeprom_driver<V>(1, 12, scratch + 0x40);
  ram_write32(scratch + 0x80, eeprom_driver<V>(3, 5, 0));
  eeprom_driver<V>(2, 0, 0);
}

template <int V>
void voices() {
  ram_write32(scratch, play_voice<V>(5, 2, 7));
  play_voice_now<V>(0x00830005);
}

template <int V>
void items() {
  for (u16 kind : {u16{3}, u16{1}}) {
    ItemRegisters regs{kind, 0, 0, 0};
    const Flags f = spawn_item<V>(regs, p1_ship);
    ram_write32(scratch + 4 * kind, regs.descriptor);
    ram_write8(scratch + 0x20 + kind, f.c ? 1 : 0);
  }
}

template <int V>
void random_bytes() {
  for (u32 k = 0; k < 300; k++) ram_write8(scratch + k, static_cast<u8>(random_byte_3ebe<V>()));
}

template <int V>
void waits() {
  wait_frames<V>(3);
  ram_write16(scratch, wait_for_vblank<V>() != 0 ? 1 : 0);
}

struct Twin {
  const char* name;
  void (*us)();
  void (*jp)();
  u32 frames;
  u16 port0;  // input port 0 during the frames (active low)
};

#define KV_TWIN(f, n, port) Twin{#f, &f<version_us>, &f<version_jp>, n, port}

const Twin twins[] = {
    KV_TWIN(title_wave, 6, 0xFFFF),     KV_TWIN(coin_slots, 2, 0xFFFF),
    KV_TWIN(settings_and_layers, 2, 0xFFFF), KV_TWIN(task_group, 1, 0xFFFF),
    KV_TWIN(demo_end, 6, 0xFFFF),       KV_TWIN(coin_to_start, 4, 0xFFFF),
    KV_TWIN(palettes, 6, 0xFFFF),       KV_TWIN(hex_long, 1, 0xFFFF),
    KV_TWIN(eeprom, 2, 0xFFFF),         KV_TWIN(voices, 1, 0xFFFF),
    KV_TWIN(items, 1, 0xFFFF),          KV_TWIN(random_bytes, 1, 0xFFFF),
    KV_TWIN(waits, 6, 0xFFFF),
    // Coins counted in the vblank, and a coin held until it jams.
    KV_TWIN(palettes, 3, static_cast<u16>(~0x0100)), KV_TWIN(waits, 45, static_cast<u16>(~0x0100)),
};

// The same data at a version's places.
void put_data(GameRom& rom) {
  for (u32 k = 0; k < 64; k++) rom.put8(rom.at(0x04239E) + k, static_cast<u8>(3 * k + 1));
  for (u32 k = 0; k < 128; k++) rom.put8(0x003EBE + k, static_cast<u8>(7 * k));
  for (u32 k = 0; k < 16; k++) rom.put16(0x003946 + 2 * k, static_cast<u16>(0x10 * k));
  rom.message(137, 0xC100, 0x0040, "JAM");
  // The demo's end colour run: 3 colours at offset 0x40 from 0x057000.
  const u32 run_record = rom.at(0x028C04);
  rom.put16(run_record, 3);
  rom.put16(run_record + 2, 0x0040);
  rom.put32(run_record + 4, 0x057000);
  for (u32 k = 0; k < 3; k++) rom.put16(0x057000 + 2 * k, static_cast<u16>(0x0421 * (k + 1)));
  // Item descriptors of kinds 1 and 3.
  for (u32 kind : {1u, 3u}) {
    const u32 d = 0x058000 + 0x40 * kind;
    rom.put32(rom.at(item_descriptors) + 4 * kind, d);
    for (u32 w = 0; w < 9; w++) rom.put16(d + 2 * w, static_cast<u16>(0x100 * kind + w));
  }
}

TwinOutcome run_twin(const Twin& t, int version) {
  GameRom rom(version);
  put_data(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  board_memory.ports[0] = t.port0;
  run(version == version_us ? t.us : t.jp);
  frames(t.frames);
  board_memory.ports[0] = 0xFFFF;
  // The work-RAM cells that hold a ROM address hold the version's.
  if (version == version_us && rd(scroll_offset_table_ptr) != 0)
    wr(scroll_offset_table_ptr, rom_address<version_jp>(rd(scroll_offset_table_ptr)));
  return capture_twin_outcome(log);
}

TEST(Twins, TheJapaneseVersionDoesWhatTheUsRoutineDoesAtTheJapanesePlaces) {
  for (const Twin& t : twins) {
    SCOPED_TRACE(t.name);
    const TwinOutcome us = run_twin(t, version_us);
    const TwinOutcome jp = run_twin(t, version_jp);
    expect_same_outcome(us, jp);
  }
}

// The Japanese versions read the Japanese places, not the US ones.
TEST(JapanesePlaces, TheWaveTheItemsAndTheDemosEndColourRun) {
  GameRom rom(version_jp);
  put_data(rom);
  // Both colour runs past the palette image and the play RAM, which the
  // demo's end clears after loading: a US one further on than the Japanese.
  rom.put16(0x028BE6 + 2, 0x1100);
  rom.put16(0x028C04, 3);
  rom.put16(0x028C04 + 2, 0x1200);
  rom.put32(0x028C04 + 4, 0x057000);
  action_program::start_jp(rom);
  run(&title_wave<version_jp>);
  frames(1);
  // The wave's first byte (at 0x42416) is added to the phase's line.
  EXPECT_EQ(board_memory.vram[1][(0x1002 + 4 * 10) / 2], 10 + 1);
  run(&items<version_jp>);
  EXPECT_EQ(ram_read16(item_pool.at(0) + 2), 0x0300);  // kind 3 through 0x2A778
  run(&demo_end<version_jp>);
  frames(4);
  EXPECT_EQ(rd(game_mode), 2);
  for (u32 k = 0; k < 3; k++) {
    EXPECT_EQ(ram_read16(palette_image.address + 0x1100 + 2 * k), 0x0421 * (k + 1)) << k;
    EXPECT_EQ(ram_read16(palette_image.address + 0x1200 + 2 * k), 0) << k;
  }
}

}  // namespace twins_test
