// Game program (US): laser and bomb.
#pragma once
#include "board/m68k_prelude.h"

template <int V>
void laser_and_bomb_task(u32 slot);
