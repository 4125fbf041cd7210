// Game program (US): the phase dispatch from a ROM table of routine addresses.
#include "game/enemies2/phase_table.h"

void run_phase_routine(u32 slot, u32 body, u32 table, u16 d0, const PhaseRoutine* list, u32 count) {
  // lea table; movea.l (a0,d0.w); jsr (a0)
  const u32 address = rom_read32(table + d0);
  charge(cost::lea_a + cost::move_l_ir + cost::jsr_a);
  for (u32 k = 0; k < count; k++) {
    if (list[k].address == address) return list[k].routine(slot, body);
  }
}
