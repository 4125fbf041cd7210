// The sprite banks: the bank shown and the bank being built swap at every vblank.
#include "game/draw/draw.h"
#include "game/startup/startup.h"

void flip_sprite_bank() {
  const u8 flag = rd(sprite_bank_flag);
  charge(cost::btst_a);
  if ((flag & 1) == 0) {
    charge(cost::bcc_not_taken);
    wr(sprite_bank_flag, static_cast<u8>(flag | 1));
    charge(cost::bset_a);
    wr(sprite_bank_base, u32{0x500000});
    charge(cost::move_l_ra);
    wr(sprite_bank_limit, u32{0x503140});
    charge(cost::move_l_ra);
    bus_write16(0x900008, 1, lane_word);
    charge(cost::move_w_ma);
  } else {
    charge(cost::bcc_taken);
    wr(sprite_bank_flag, static_cast<u8>(flag & ~1));
    charge(cost::bset_a);
    wr(sprite_bank_base, u32{0x504000});
    charge(cost::move_l_ra);
    wr(sprite_bank_limit, u32{0x507140});
    charge(cost::move_l_ra);
    bus_write16(0x900008, 0, lane_word);
    charge(cost::move_w_ma);
  }
  wr(sprite_write_pointer, rd(sprite_bank_base));
  charge(cost::move_l_ar);
  charge(cost::rts);
}
