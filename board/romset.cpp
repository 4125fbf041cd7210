// ROM set description and the loaded game data.
#include "board/romset.h"

#include <cstdlib>
#include <cstring>

LoadedRomSet loaded_rom_set;
const RomSetDescription korvalis_romset_description = {"korvalis"};

void romset_free_regions(LoadedRomSet* set) {
  for (u8*& r : set->regions) {
    std::free(r);
    r = nullptr;
  }
  std::memset(set, 0, sizeof *set);
}
