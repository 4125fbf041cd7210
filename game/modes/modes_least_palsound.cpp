// The service menu's release latch and its three items, each of which runs
// its screen.
#include "game/modes/modes_least_palsound.h"

#include "game/modes/modes.h"
#include "game/startup/startup.h"

bool service_switch_held() {
  charge(cost::tst_w_a);
  if (rd(service_latch) != 0) {
    charge(cost::rts);
    return false;
  }
  // The service input is active low: bit 9 of in0.
  const bool held = (bus_read16(in0_port, lane_word) & 0x0200) == 0;
  charge(cost::btst_a);
  if (!held) {
    wr(service_latch, u16{0xFF00});
    charge(cost::move_w_ma);
  }
  charge(cost::rts);
  return held;
}

// Each item jumps into its screen, which ends in a restart of the program.
template <int V>
void select_input_test() {
  m68k_jump(&input_test_screen<V>);
}
KV_US(select_input_test);
template <int V>
void select_settings_screen() {
  m68k_jump(&settings_screen<V>);
}
KV_US(select_settings_screen);
template <int V>
void select_sound_test() {
  m68k_jump(&sound_test_screen<V>);
}
KV_US(select_sound_test);
