// The free-entry search of the laser units' shots in a player's shot block.
#include "game/draw/draw.h"
#include "game/weapons/weapons.h"

// Walks a player's block from entry first by step and returns the first entry whose status has bit
// 15 clear, or address 0.
FreeShot find_free_block_shot(u32 block, u32 first, i32 step, u16 count) {
  i32 entry = static_cast<i32>(first);
  u16 left = count;
  // Signed, so that stepping by -3 from 1 to -2 ends the search.
  while (entry >= 0 && entry < static_cast<i32>(shots_per_player)) {
    const u32 shot = block + static_cast<u32>(entry) * player_shot_pool.size;
    charge(cost::tst_w_i + cost::bcc_taken);
    if ((rd(shot_status, shot) & 0x8000) == 0) return FreeShot{shot, left};
    entry += step;
    charge(cost::lea_d + cost::dbra(u32{count} - left, u32{count} + 1));
    // Tested before the decrement: count 4 allows five entries.
    if (left-- == 0) return FreeShot{0, 0xFFFF};
  }
  charge(cost::dbra_exit);
  return FreeShot{0, 0xFFFF};
}
