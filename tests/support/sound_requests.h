// What the sound requests of a frame filed: the sound number on each channel
// record of the sound driver, read back from work RAM.
#pragma once
#include "board/m68k_prelude.h"

namespace sound_requests {
// Channel 0-3 of the effects, 4 the music: the low byte of the code filed
// there since the last clear, or -1 for none.
int filed(u32 channel);
// Marks every channel record free again.
void clear();
}  // namespace sound_requests
