// Part records of the late bosses' scenes that the US tests and the twins share.
#pragma once
#include <vector>

#include "support/enemy_rom.h"

// The true last boss's fifteen records: each entry's colour and a sprite code
// of its own (the animated 1 and 2, the muzzle 14), the hittable entries at
// full health, entry 0's bytes +28 to +31 the health long.
inline std::vector<enemy_rom::TemplateRecord> true_boss_part_records(u32 start_health) {
  std::vector<enemy_rom::TemplateRecord> parts(15);
  constexpr u8 normal[15] = {0x19, 0x36, 0x36, 0x19, 0x19, 0x19, 0x19, 0x19,
                             0x19, 0x19, 0x19, 0x19, 0x19, 0x34, 0x1B};
  for (u32 k = 0; k < 15; k++) {
    parts[k].attribute = static_cast<u16>(normal[k] << 8);
    parts[k].code = static_cast<u16>(0x5000 + 0x10 * k);
  }
  parts[1].code = parts[2].code = 0x5959;
  parts[14].code = 0x5A06;
  for (const u32 k : {0u, 1u, 2u, 5u, 9u}) parts[k].health = 0x7FFF;
  for (u32 i = 0; i < 4; i++) parts[0].bytes[i] = static_cast<u8>(start_health >> (24 - 8 * i));
  return parts;
}
