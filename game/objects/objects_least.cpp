// Game program (US): object services, in their least form: the routines that
// the shared routines and the object runner rely on, by their contracts.
#include "game/objects/objects.h"

template <int V>
void fire_loop2_extra_bullet(u32, u32) {
  charge(cost::rts);
}
KV_US(fire_loop2_extra_bullet);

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
