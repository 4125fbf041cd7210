// The exception handlers and the error screen they end in: the saved
// registers, a few stack words and the memory viewer, then a reset.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// Entered through the vector list, a handler has no registers of the code it
// interrupted: all sixteen are saved as 0.
template <int V>
[[noreturn]] void handle_exception(u32 message) {
  for (u32 r = 0; r < saved_registers.count; r++) wr(saved_registers[r], u32{0});
  charge(cost::movem_store_base + cost::movem_l_reg * 16);  // movem.l of the sixteen to memory
  print_message(message);
  error_screen<V>();
}

void put_cell(u32 cell, u32 address) {
  bus_write16(address, static_cast<u16>(cell >> 16), lane_word);
  bus_write16(address + 2, static_cast<u16>(cell), lane_word);
  charge(cost::move_l_ri);
}

}  // namespace

template <int V>
void exception_handler_364ae() { handle_exception<V>(163); }
template <int V>
void exception_handler_364c8() { handle_exception<V>(164); }
template <int V>
void exception_handler_364e2() { handle_exception<V>(165); }
template <int V>
void exception_handler_364fc() { handle_exception<V>(166); }
template <int V>
void exception_handler_36516() { handle_exception<V>(167); }
KV_US(exception_handler_364ae);
KV_JP(exception_handler_364ae);
KV_US(exception_handler_364c8);
KV_JP(exception_handler_364c8);
KV_US(exception_handler_364e2);
KV_JP(exception_handler_364e2);
KV_US(exception_handler_364fc);
KV_JP(exception_handler_364fc);
KV_US(exception_handler_36516);
KV_JP(exception_handler_36516);

template <int V>
void error_screen() {
  for (u32 id = 168; id <= 171; id++) print_message(id);

  // Register labels: the letter, and one row on its digit (drawn with 0x8C00).
  for (u32 i = 0; i < 8; i++) {
    put_cell(0xC6000024u, 0x405394 - 4 * i);
    put_cell((0xC6000000u | i) + 0xC6000010u, 0x405494 - 4 * i);
    charge(cost::dbra(i, 8));
  }
  for (u32 i = 0; i < 8; i++) {
    put_cell(0xC6000021u, 0x405374 - 4 * i);
    put_cell((0xC6000000u | i) + 0xC6000010u, 0x405474 - 4 * i);
    charge(cost::dbra(i, 8));
  }

  for (u32 r = 0; r < 16; r++) {
    const u32 value = rd(saved_registers[r]);
    charge(cost::move_l_ir);
    u32 address = 0x405594 - 4 * r;
    for (u32 b = 0; b < 4; b++) {
      print_hex_byte(static_cast<u8>(value >> (24 - 8 * b)), address);
      address += 0x200;
      charge(cost::lea_d);
    }
    charge(cost::dbra(r, 16));
  }

  const u32 a7 = rd(saved_registers[15]);
  charge(cost::move_l_ar);
  for (u32 k = 0; k < 6; k++) {
    print_hex_word(mem_read16(a7 + 2 + 2 * k), 0x404D90 - 4 * k);
    charge(cost::move_w_dr);
  }

  wr(memory_viewer_state, u16{0});
  charge(cost::clr_w_a);
  wr(memory_viewer_address, a7);
  charge(cost::move_l_ra);
  debug_memory_viewer<V>();
  wait_for_vblank<V>();
  m68k_jump(&reset_handler<V>);
}
KV_US(error_screen);
KV_JP(error_screen);

void print_hex_word(u16 word, u32 address) {
  print_hex_byte(static_cast<u8>(word >> 8), address);
  print_hex_byte(static_cast<u8>(word), address + 0x200);
  charge(cost::rts);
}
