// Part records and the fight objects of the late bosses' scenes that the US tests and the twins share.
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

// The late bosses' fight objects in the object type table, each init's header
// word its entry count less one: the blast sequences (0x66, 0x68, 0x6A), the
// groups (0x50, 0x65, 0x73, 0x67), the flashes (0x5B, 0x69), the line (0x70),
// the homing shot (0x71) and the effects (0x74, 0x75, 0x5C); and both random
// byte tables giving their index, so that four draws are four bytes in a row.
inline void put_fight_objects(TestRom& rom) {
  static constexpr struct {
    u8 type;
    u32 init, update;
    u8 count;
  } types[] = {{0x66, 0x237E0, 0x23806, 0}, {0x68, 0x28664, 0x2868A, 0}, {0x6A, 0x23D2A, 0x23D50, 0},
               {0x50, 0x22ED2, 0x23046, 19}, {0x65, 0x2341E, 0x23556, 9}, {0x73, 0x23358, 0x23556, 9},
               {0x67, 0x23AD0, 0x23C32, 16}, {0x5B, 0x230DE, 0x23146, 3}, {0x69, 0x230DE, 0x2333E, 3},
               {0x70, 0x22C86, 0x22D4E, 7}, {0x71, 0x26A52, 0x26AD8, 0}, {0x74, 0x267CA, 0x26886, 1},
               {0x75, 0x269DE, 0x2697E, 0}, {0x5C, 0x28420, 0x284E8, 1}};
  for (const auto& t : types) enemy_rom::put_type(rom, t.type, t.init, t.count, t.update);
  for (u32 i = 0; i < 0x100; i++) {
    rom.put8(0x003C98 + i, static_cast<u8>(i));
    rom.put8(0x003DAA + i, static_cast<u8>(i));
  }
}
