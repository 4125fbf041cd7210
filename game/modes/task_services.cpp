// Two services of the players' sides and the ship select: the resumption of a
// suspended task group, and the cycle count of a division.
#include "game/modes/modes.h"
#include "game/startup/startup.h"

template <int V>
void resume_task_range(u16 index) {
  mark_task_group<V>(index, false);
}
KV_US(resume_task_range);
KV_JP(resume_task_range);  // resume_tasks_jp

u32 divu_cycles(u32 dividend, u32 divisor) {
  const u32 d16 = divisor & 0xFFFF;
  if (d16 == 0) return 0;
  if ((dividend >> 16) >= d16) return 10;  // the quotient does not fit: overflow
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
