// Game program (US): object services, in their least form: the routines that
// the shared routines and the object runner rely on, by their contracts.
#include "game/objects/objects.h"

void end_object(u32 slot) {
  u32 n = ram_read8(slot + 4);
  charge(cost::move_w_dr);
  u32 entry = ram_read32(slot + 6);
  charge(cost::move_l_dr);
  for (u32 k = 0; k <= n; k++) {
    ram_write16(entry, 0);
    charge(cost::move_w_ri);
    charge(cost::dbra_loop);
    entry += body_entry_size;
  }
  ram_write16(slot, 0);
  charge(cost::move_w_ri);
  charge(cost::rts);
}

BcdAddition add_bcd_score(u32, u32 destination_end, u32& count) {
  u32 source = 0x10177A;
  u32 destination = destination_end;
  bool carry = false;
  for (u32 k = 0; k < 4; k++) {
    source--;
    destination--;
    u32 s = ram_read8(source);
    u32 d = ram_read8(destination);
    // ABCD: a low digit above 9 is corrected by 6, a result of 0xA0 or more by 0x60.
    u32 low = (d & 0x0F) + (s & 0x0F) + (carry ? 1 : 0);
    u32 sum = (d & 0xF0) + (s & 0xF0) + low;
    if (low > 9) sum += 6;
    carry = sum >= 0xA0;
    if (carry) sum += 0x60;
    ram_write8(destination, static_cast<u8>(sum));
    charge(cost::alu_w_ri, 2);  // abcd -(a0),-(a1)
    charge(k < 3 ? cost::dbra_loop : cost::dbra_exit);
  }
  count &= 0xFFFF0000u;
  charge(cost::rts);
  return BcdAddition{.source = source, .destination = destination, .flags = Flags{.x = carry}};
}

void bullet_setup_none() { charge(cost::rts); }
