// Hexadecimal printing and the developers' memory viewer.
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {
u32 hex_digit_cell(u32 nibble) { return 0xC3000000u | (nibble + (nibble < 10 ? 0x10 : 0x17)); }
}  // namespace

u32 print_hex_byte(u8 value, u32 a1) {
  for (u32 k = 0; k < 2; k++) {
    const u32 cell = hex_digit_cell((value >> (4 - 4 * k)) & 0xF);
    charge(cost::alu_w_rr, 3);
    bus_write16(a1, static_cast<u16>(cell >> 16), lane_word);
    bus_write16(a1 + 2, static_cast<u16>(cell), lane_word);
    charge(cost::move_l_ri);
    a1 += 0x100;
    charge(cost::lea_d);
  }
  charge(cost::rts);
  return a1 - 0x100;
}

// The viewer's set-up on its first frame; the view itself comes with the
// debug tools.
template <int V>
void debug_memory_viewer() {
  const u16 state = rd(memory_viewer_state);
  charge(cost::tst_w_a);
  if ((state & 0x8000) == 0) {
    charge(cost::bcc_not_taken);
    wr(memory_viewer_state, static_cast<u16>(state | 0x8000));
    charge(cost::bset_a);
    for (u32 k = 0; k < memory_viewer_words.count; k++) wr(memory_viewer_words[k], u16{0});
    charge(cost::clr_w_a * memory_viewer_words.count);
    if ((rd(memory_viewer_address) >> 16) == 0) {
      charge(cost::tst_w_a);
      wr(memory_viewer_address, frame_count.address);
      charge(cost::move_l_ra);
    }
  }
  charge(cost::rts);
}
KV_US(debug_memory_viewer);
