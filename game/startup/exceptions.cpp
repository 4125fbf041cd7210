// The exception handlers and the error screen they end in: the saved
// registers, a few stack words and the memory viewer, then a reset.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// Entered through the vector list, a handler has no registers of the code it
// interrupted: all sixteen are saved as 0.
[[noreturn]] void handle_exception(u32 message) {
  for (u32 r = 0; r < 16; r++) ram_write32(saved_registers + 4 * r, 0);
  charge(cost::movem_base);
  charge(Cost{128, 124});
  print_message(message);
  error_screen();
}

void put_cell(u32 cell, u32 address) {
  bus_write16(address, static_cast<u16>(cell >> 16), lane_word);
  bus_write16(address + 2, static_cast<u16>(cell), lane_word);
  charge(cost::move_l_ri);
}

}  // namespace

void exception_handler_364ae() { handle_exception(163); }
void exception_handler_364c8() { handle_exception(164); }
void exception_handler_364e2() { handle_exception(165); }
void exception_handler_364fc() { handle_exception(166); }
void exception_handler_36516() { handle_exception(167); }

void error_screen() {
  for (u32 id = 168; id <= 171; id++) print_message(id);

  // Register labels: the letter, and one row on its digit (drawn with 0x8C00).
  for (u32 i = 0; i < 8; i++) {
    put_cell(0xC6000024u, 0x405394 - 4 * i);
    put_cell((0xC6000000u | i) + 0xC6000010u, 0x405494 - 4 * i);
    charge(cost::dbra_loop);
  }
  for (u32 i = 0; i < 8; i++) {
    put_cell(0xC6000021u, 0x405374 - 4 * i);
    put_cell((0xC6000000u | i) + 0xC6000010u, 0x405474 - 4 * i);
    charge(cost::dbra_loop);
  }

  for (u32 r = 0; r < 16; r++) {
    const u32 value = ram_read32(saved_registers + 4 * r);
    charge(cost::move_l_ir);
    u32 address = 0x405594 - 4 * r;
    for (u32 b = 0; b < 4; b++) {
      print_hex_byte(static_cast<u8>(value >> (24 - 8 * b)), address);
      address += 0x200;
      charge(cost::lea_d);
    }
    charge(cost::dbra_loop);
  }

  const u32 a7 = ram_read32(saved_registers + 4 * 15);
  charge(cost::move_l_ar);
  for (u32 k = 0; k < 6; k++) {
    print_hex_word(bus_read16(a7 + 2 + 2 * k, lane_word), 0x404D90 - 4 * k);
    charge(cost::move_w_dr);
  }

  wr(memory_viewer_state, u16{0});
  charge(cost::clr_w_a);
  wr(memory_viewer_address, a7);
  charge(cost::move_l_ra);
  debug_memory_viewer();
  wait_for_vblank();
  reset_handler();
}

void print_hex_word(u16 word, u32 address) {
  print_hex_byte(static_cast<u8>(word >> 8), address);
  print_hex_byte(static_cast<u8>(word), address + 0x200);
  charge(cost::rts);
}
