/*
 * Takes a copy of the board after a case and compares two such copies. run_twin_case does a whole
 * run, from the ROM to the capture, and leaves layers empty; finish_twin_run ends a run made
 * elsewhere and adds them. Both outcomes of a comparison must come by the same way, as the layer
 * sizes have to agree.
 */
#include "support/twin_outcome.h"

#include <gtest/gtest.h>

#include <iterator>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "board/rom_address.h"
#include "support/action_program.h"
#include "support/game_rom.h"

TwinOutcome capture_twin_outcome(const RegisterLog& log) {
  TwinOutcome o;
  // Word k is the one at 0x100000 + 2 * k, which the comparison uses to name an address.
  for (u32 a = 0x100000; a < 0x110000; a += 2) o.ram.push_back(ram_read16(a));
  o.sprites.assign(std::begin(board_memory.sprite_ram), std::end(board_memory.sprite_ram));
  o.writes = log.all();
  // Taken before add_layers reads the maps over the bus, so those reads have no part in it.
  o.clock = m68k_clock();
  return o;
}

void add_layers(TwinOutcome& o) {
  for (u32 base : {0x200000u, 0x300000u})
    for (u32 a = base; a < base + 0x2000; a += 4) o.layers.push_back(bus_read32(a));
  for (u32 a = 0x400000; a < 0x404000; a += 4) o.layers.push_back(bus_read32(a));
}

// A cell that holds 0 or a value from 0x100000 up, where work RAM begins, is left as it is.
void map_rom_pointers(const std::vector<u32>& cells) {
  for (u32 cell : cells)
    if (const u32 value = ram_read32(cell); value != 0 && value < 0x100000)
      ram_write32(cell, rom_address<version_jp>(value));
}

TwinOutcome finish_twin_run(const RegisterLog& log, int version, const std::vector<u32>& rom_pointers) {
  if (version == version_us) map_rom_pointers(rom_pointers);
  TwinOutcome o = capture_twin_outcome(log);
  add_layers(o);
  return o;
}

void expect_same_outcome(const TwinOutcome& us, const TwinOutcome& jp) {
  EXPECT_EQ(us.clock, jp.clock);
  // The sizes must agree before the loop indexes both lists. A failed ASSERT returns from this
  // function, so the memory is then not compared.
  ASSERT_EQ(us.writes.size(), jp.writes.size());
  for (u32 k = 0; k < us.writes.size(); k++) {
    ASSERT_EQ(us.writes[k], jp.writes[k]) << k;
    ASSERT_EQ(us.writes[k].time, jp.writes[k].time) << k;
  }
  // Counted up only on a mismatch, as the && stops before it otherwise: the first four are
  // reported and the rest pass in silence.
  u32 differing = 0;
  for (u32 k = 0; k < us.ram.size(); k++)
    if (us.ram[k] != jp.ram[k] && differing++ < 4)
      ADD_FAILURE() << std::hex << "work RAM " << 0x100000 + 2 * k << ": " << us.ram[k] << " / " << jp.ram[k];
  differing = 0;
  for (u32 k = 0; k < us.sprites.size(); k++)
    if (us.sprites[k] != jp.sprites[k] && differing++ < 4)
      ADD_FAILURE() << std::hex << "sprite RAM word " << k << ": " << us.sprites[k] << " / " << jp.sprites[k];
  ASSERT_EQ(us.layers.size(), jp.layers.size());
  differing = 0;
  for (u32 k = 0; k < us.layers.size(); k++)
    if (us.layers[k] != jp.layers[k] && differing++ < 4)
      ADD_FAILURE() << std::hex << "layer cell " << k << ": " << us.layers[k] << " / " << jp.layers[k];
}

void put_sound_stops(GameRom& rom) {
  // The 256 longs from 0x001304 to 0x001700 all name the one script.
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
}

TwinOutcome run_twin_case(int version, void (*put_data)(GameRom&), void (*action)(), u32 frames,
                          const std::vector<u32>& rom_pointers) {
  GameRom rom(version);
  put_data(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  action_program::run(action);
  action_program::frames(frames);
  // Each listed cell that is not 0 is mapped, with no upper limit, so a listed cell must hold a
  // ROM address or 0.
  if (version == version_us) {
    for (u32 cell : rom_pointers) {
      const u32 value = ram_read32(cell);
      if (value != 0) ram_write32(cell, rom_address<version_jp>(value));
    }
  }
  return capture_twin_outcome(log);
}
