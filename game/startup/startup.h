// Game program (US): reset, the task scheduler's frame hand-shake, the vblank
// interrupt and the exception handlers.
#pragma once
#include "board/m68k_prelude.h"

// Game variables owned here.
inline constexpr RamWord vblank_flag{0x100F44};
inline constexpr RamWord frame_ready{0x1011FC};

void program_entry();
void reset_handler();
void vblank_interrupt();
void unused_interrupt_loop();
void exception_handler_364ae();
void exception_handler_364c8();
void exception_handler_364e2();
void exception_handler_364fc();
void exception_handler_36516();
void wait_for_vblank();
inline constexpr RamWord vblank_count{0x101260};
