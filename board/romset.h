// ROM set description, the loaded game data and the ROM set reader.
#pragma once
#include "board/types.h"

// Stand-in until the reader lands; replaced by the full description.
struct RomSetDescription {
  const char* set_name;
};

// The game data in use; replaced whole on every successful load.
struct LoadedRomSet {
  i32 set_index;            // 0 US, 1 Japan
  u8* regions[8];           // nullptr for a region of size 0
  u32 region_sizes[8];
  u16 default_eeprom[64];   // host order
};

extern LoadedRomSet loaded_rom_set;
extern const RomSetDescription korvalis_romset_description;

void romset_free_regions(LoadedRomSet* set);
