// Game program (US): game modes, screens and the test mode.
#pragma once
#include "board/m68k_prelude.h"

inline constexpr RamWord game_mode{0x1018EC};
inline constexpr RamWord memory_viewer_state{0x1018D0};   // bit 15: set up
inline constexpr RamLong memory_viewer_address{0x1018D2};
inline constexpr RamArray<u16, 6> memory_viewer_words{0x1018D6};  // the viewer's own state
inline constexpr RamByte title_wave_flags{0x1083DA};      // bit 7: the title's wave runs
// Bit 0 toggled by the debug tools; the word over it and the next byte non-zero
// runs the memory viewer.
inline constexpr RamByte ram_editor_on{0x1018E8};
inline constexpr RamWord debug_tools_off{0x1018E6};       // non-zero: only the memory viewer runs

template <int V>
void game_mode_task(u32 slot);
template <int V>
void run_debug_features();
// Two digits of the byte's nibbles, one row apart from a1; gives a1 + 0x100.
u32 print_hex_byte(u8 value, u32 a1);
template <int V>
void debug_memory_viewer();
