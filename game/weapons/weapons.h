// Game program (US): laser and bomb.
#pragma once
#include "board/m68k_prelude.h"

// Bit 15 set while a bomb is going off.
inline constexpr RamWord bomb_flags{0x106E14};

template <int V>
void laser_and_bomb_task(u32 slot);
