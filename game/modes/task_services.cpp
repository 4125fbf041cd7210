// Two services of the players' sides and the ship select: the resumption of a
// suspended task group, and the cycle count of a division.
#include "game/modes/modes.h"
#include "game/startup/startup.h"

template <int V>
void resume_task_range(u16 index) {
  const u32 further = program_tables<V>().rom_000440.word(4u * index) & 0xFF;
  charge(cost::move_w_dr);
  for (u32 k = 0; k <= further; k++) {
    const RamByte status_high = high_byte(task_status.of(task_slot_address(index + k)));
    wr(status_high, static_cast<u8>(rd(status_high) & ~0x40));
    charge(cost::bset_a + cost::dbra_loop);
  }
  charge(cost::rts);
}
KV_US(resume_task_range);

u32 divu_cycles(u32 dividend, u32 divisor) {
  const u32 d16 = divisor & 0xFFFF;
  if (d16 == 0) return 0;
  if ((dividend >> 16) >= d16) return 10;
  u32 m = 38;
  const u32 d = d16 << 16;
  u32 x = dividend;
  for (u32 k = 0; k < 15; k++) {
    if ((x & 0x80000000u) != 0) {
      x = (x << 1) - d;
    } else {
      x <<= 1;
      m += 2;
      if (x >= d) {
        x -= d;
        m -= 1;
      }
    }
  }
  return 2 * m;
}
