// The wait for the vblank's idle passes taken at once. A pass that reaches no
// deadline and takes no interrupt only adds its cycles to the clock and sets
// the idle mark once 64 cycles have passed since the last vblank; nothing it
// touches can make an interrupt pending, so the passes up to the deadline are
// all alike.
#include <algorithm>

#include "board/m68k.h"

bool m68k_idle_passes_shortcut = true;

u32 m68k_idle_passes_at_once(u32 cycles, u32 last_test) {
  if (!m68k_idle_passes_shortcut || !m68k_state.slowdown || cycles == 0 || m68k_variable_cycles != 0)
    return 0;
  const u32 level = board_irq_pending();
  if (level != 0 && level > ((m68k_sr >> 8) & 7)) return 0;
  // Pass j (from 0) tests the deadline last at start + cycles * j + last_test.
  const u64 start = m68k_cycles;
  if (m68k_deadline <= start + last_test) return 0;
  const u64 passes = std::min<u64>((m68k_deadline - start - last_test - 1) / cycles + 1, 1u << 30);
  if (start + cycles * (passes - 1) - m68k_state.last_vblank_time >= 64) m68k_state.idle_reached = 1;
  m68k_cycles = start + cycles * passes;
  return static_cast<u32>(passes);
}
