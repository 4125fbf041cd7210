// What the sound requests of a frame filed, read back from the sound driver's
// channel records in work RAM as the whole codes that were requested.
#pragma once
#include <vector>

#include "board/m68k_prelude.h"

namespace sound_requests {
// The whole code last filed on channel 0-3 of the effects, rebuilt from its
// record: priority bit 15 and hold bit 14 (as they were set since the last
// clear), the channel in bits 12-13, the bank in bits 8-11 and the sound
// number; on channel 4 the music, 0x8000 + its number. 0 for none.
u16 code(u32 channel);
// Whether the channel the code names (4 for a music code) holds that whole code.
bool heard(u16 code);
// The whole codes filed on channels 0-4, in channel order.
std::vector<u16> codes();
// Marks every channel record free again.
void clear();
}  // namespace sound_requests
