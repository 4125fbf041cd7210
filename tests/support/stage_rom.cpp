/*
 * Lays out stage data in a synthetic ROM, with all five stages pointing to the same streams,
 * restart table and script list, so a test finds the same data whichever stage it picks.
 */
#include "support/stage_rom.h"

#include "game/startup/startup.h"

namespace stage_rom {

void put_stage(GameRom& rom, u16 start_progress) {
  for (u32 s = 0; s < 5; s++) {
    rom.put16(rom.at(0x02CC30) + 2 * s, 0x8003);
    rom.put16(rom.at(0x02CC40) + 2 * s, 0x2042);
    rom.put16(rom.at(0x02CC56) + 2 * s, start_progress);
    rom.put32(rom.at(0x02CC60) + 4 * s, stream0);
    rom.put32(rom.at(0x02CC74) + 4 * s, stream1);
    rom.put32(rom.at(0x02CC88) + 4 * s, stream2);
    rom.put32(rom.at(restart_point_lists) + 4 * s, restart_table);
    rom.put32(rom.at(0x02D3F6) + 4 * s, script_list);
  }
  const u16 table[] = {0, 0, 0, 8, 0x0100, 0xFFC0, 0x00FF, 0, 0};
  for (u32 k = 0; k < 9; k++) rom.put16(restart_table + 2 * k, table[k]);
  rom.put32(script_list, script0);
  rom.put32(script_list + 4, script1);
  rom.put32(script_list + 8, script2);
  rom.put16(script2, 0x7000);
  for (u32 j = 0; j < 64; j++)
    for (u32 g = 0; g < 10; g++) {
      // Each j takes ten longs, 40 bytes. For j = 2 and g = 3 the long is 0x01020230: 0x0102
      // above, 4 * (0x80 + 12) below; stream1 holds 0x11020230, so the two streams can be told
      // apart.
      const u32 group = (0x0100u + j) << 16 | (4 * (0x40 * j + 4 * g));
      rom.put32(stream0 + 40 * j + 4 * g, group);
      rom.put32(stream1 + 40 * j + 4 * g, group | 0x10000000);
    }
}

}  // namespace stage_rom
