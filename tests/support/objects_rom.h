// Starts the US program on a synthetic ROM so that the game's routines can be
// called directly: the ROM tables are copied and work RAM is cleared.
#pragma once
#include "support/test_program.h"

namespace objects_rom {
void start(const TestRom& rom);
}  // namespace objects_rom
