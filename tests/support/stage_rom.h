// A synthetic stage for the stage task's tests: every stage's tables at the
// version's places, pointing at one restart table, one pair of display scripts
// and two map streams that lie at the same addresses in both programs. The
// scripts' entries are each test's own.
#pragma once
#include "support/game_rom.h"

namespace stage_rom {
inline constexpr u32 stream0 = 0x060000;
inline constexpr u32 stream1 = 0x064000;
inline constexpr u32 restart_table = 0x059000;
inline constexpr u32 script_list = 0x059100;
inline constexpr u32 script0 = 0x059200;
inline constexpr u32 script1 = 0x059300;
inline constexpr u32 script2 = 0x059380;  // its one entry at progress 0x7000
inline constexpr u32 stream2 = 0x068000;

// Every stage: music 0x8003, start sound 0x2042, the start progress, the
// three streams, the restart table and the script list. Restart points at
// screens 0 and 8 (layer 1 starts 0x100 further at 8, the third stream 0x40
// back); strip j of layer 0's and layer 1's streams has the
// attribute 0x0100 + j and in its group g the codes from 0x40 j + 4 g (layer
// 1's with bit 28 set as well).
void put_stage(GameRom& rom, u16 start_progress);
}  // namespace stage_rom
