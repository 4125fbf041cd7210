// Least working forms of the game's start-up routines, enough for the board to
// run frames: the reset handler lowers the interrupt mask and waits for vblanks.
#include "game/startup/startup.h"

void program_entry() { reset_handler(); }

void reset_handler() {
  m68k_write_sr(0x2000);
  charge(cost::move_sr);
  m68k_take_interrupts();
  for (;;) wait_for_vblank();
}

void wait_for_vblank() {
  wr(frame_ready, u16{1});
  charge(cost::move_w_ma);
  while (rd(vblank_flag) == 0) {
    charge(cost::tst_w_a);
    m68k_idle_skip();
    m68k_take_interrupts();
  }
  wr(vblank_flag, u16{0});
  charge(cost::clr_w_a);
}

void vblank_interrupt() {
  bus_read16(0x900004, lane_word);  // acknowledges the vblank
  charge(cost::move_w_ar);
  if (rd(frame_ready) != 0) {
    wr(frame_ready, u16{0});
  }
  wr(vblank_flag, u16{1});
  charge(cost::move_w_ma);
  m68k_restore_sr();
  charge(cost::rte);
}

void unused_interrupt_loop() {
  for (;;) {
    charge(cost::bra);
  }
}

void exception_handler_364ae() {}
void exception_handler_364c8() {}
void exception_handler_364e2() {}
void exception_handler_364fc() {}
void exception_handler_36516() {}
