/*
 * Installs the ROM set before the program starts, clears slowdown, frame phase and frame hook, and
 * aborts when the start fails.
 */
#include "support/objects_rom.h"

#include <cstdlib>

#include "support/rom_forge.h"

namespace objects_rom {

void start(const TestRom& rom) {
  forge::install_rom_set(rom.bytes, 0);
  m68k_program_descriptors[0] = game_program_descriptor(0);
  m68k_set_slowdown(0);
  m68k_set_frame_phase(0);
  m68k_set_frame_hook(nullptr);
  if (m68k_start_program() != nullptr) std::abort();
}

}  // namespace objects_rom
