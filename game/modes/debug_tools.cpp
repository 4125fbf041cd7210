// Hexadecimal printing and the developers' memory viewer.
#include "game/modes/modes.h"
#include "game/startup/startup.h"

void print_hex_digit(u16 digit, u32 a1) {
  u16 n = digit;
  charge(cost::alu_w_rr + cost::bcc_taken);
  if (n >= 10) {
    n = static_cast<u16>(n + 7);
    charge(cost::addq_w_r);
  }
  const u32 cell = 0xC3000010u + (n & 0xFF);
  bus_write16(a1, static_cast<u16>(cell >> 16), lane_word);
  bus_write16(a1 + 2, static_cast<u16>(cell), lane_word);
  charge(cost::move_l_ri + cost::alu_w_rr + cost::rts);
}

u32 print_hex_byte(u16 value, u32 a1) {
  // The first digit is the whole word shifted: from 0x100 on it is a tile past F.
  charge(cost::move_rr + cost::shift_w + cost::bsr);
  charge_variable(cost::shift_w, 4, 2);
  print_hex_digit(static_cast<u16>(value >> 4), a1);
  a1 += 0x100;
  charge(cost::move_rr + cost::alu_w_rr + cost::lea_d + cost::bsr);
  print_hex_digit(static_cast<u16>(value & 15), a1);
  charge(cost::rts);
  return a1;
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
