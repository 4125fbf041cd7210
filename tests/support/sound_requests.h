// What the sound requests of a frame filed: the sound number on each channel
// record of the sound driver, read back from work RAM.
#pragma once
#include "board/m68k_prelude.h"

namespace sound_requests {
// Channel 0-3 of the effects, 4 the music: the low byte of the code filed
// there since the last clear, or -1 for none.
int filed(u32 channel);
// The whole effect code last filed on effect channel 0-3, rebuilt from its
// record: priority bit 15 and hold bit 14 (as they were set since the last
// clear), the channel in bits 12-13, the bank in bits 8-11 and the sound
// number; 0 for none.
u16 code(u32 channel);
// Marks every channel record free again.
void clear();
}  // namespace sound_requests
