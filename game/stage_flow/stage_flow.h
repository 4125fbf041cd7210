#pragma once
#include "board/m68k_prelude.h"
inline constexpr RamWord stage{0x101A40};
inline constexpr RamWord stage_loop{0x101A42};
