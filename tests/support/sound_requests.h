// What the sound requests of a frame filed, read back from the sound driver's
// channel records in work RAM as the whole codes that were requested.
#pragma once
#include <functional>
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
// What a frame cut by the clock finds: fn runs on the program fiber with
// slowdown on, the frame's end placed `after` cycles into it (and the ends
// before it a frame length apart), and the codes filed when that vblank comes
// (what the sound driver's tick then takes, as codes() gives them) are handed
// back; none when fn ends first. The clock is moved to the place by charges of
// the caller's own before fn starts, with interrupts open as the game's tasks
// run; slowdown and the status register are as before after.
std::vector<u16> filed_at_cut(const std::function<void()>& fn, u64 after);
}  // namespace sound_requests
