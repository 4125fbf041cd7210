// The one header that translated game routines include. It gives them the run
// time (cycle accounting, status register, interrupts, stops), the memory bus,
// the direct ROM and work-RAM accessors, the per-version ROM tables, named game
// variables and the named cycle costs. See docs/architecture.md.
#pragma once
#include "board/board.h"
#include "board/m68k.h"
#include "board/program.h"
#include "board/types.h"

// A game-memory variable: a 68000 work-RAM address and its width (the type).
template <typename T>
struct RamVar {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
  u32 address;
  constexpr RamVar<T> operator+(u32 offset) const { return RamVar<T>{address + offset}; }
};
using RamByte = RamVar<u8>;
using RamWord = RamVar<u16>;
using RamLong = RamVar<u32>;

// Work RAM by 68000 address, in host order (the RAM image is byte-reversed).
template <typename T>
inline T ram_read(u32 address) {
  T v;
  __builtin_memcpy(&v, m68k_ram_pointer(address, sizeof(T)), sizeof(T));
  return v;
}
template <typename T>
inline void ram_write(u32 address, T value) {
  __builtin_memcpy(m68k_ram_pointer(address, sizeof(T)), &value, sizeof(T));
}
template <typename T>
inline T rd(RamVar<T> v) { return ram_read<T>(v.address); }
template <typename T>
inline void wr(RamVar<T> v, T value) { ram_write<T>(v.address, value); }
inline u8 ram_read8(u32 a) { return ram_read<u8>(a); }
inline u16 ram_read16(u32 a) { return ram_read<u16>(a); }
inline u32 ram_read32(u32 a) { return ram_read<u32>(a); }
inline void ram_write8(u32 a, u8 v) { ram_write<u8>(a, v); }
inline void ram_write16(u32 a, u16 v) { ram_write<u16>(a, v); }
inline void ram_write32(u32 a, u32 v) { ram_write<u32>(a, v); }

// ROM bytes by 68000 address (big-endian), for addresses the code computes.
inline u8 rom_read8(u32 a) { return *m68k_data_pointer(a); }
inline u16 rom_read16(u32 a) { return m68k_read_mem_word(a); }
inline u32 rom_read32(u32 a) { return m68k_read_mem_long(a); }

// The 68000 condition codes that callers test after a routine.
struct Flags {
  bool c = false;  // carry: the routines' failure report
  bool z = false;
  bool n = false;
  bool v = false;
  bool x = false;
};

// A cost of one 68000 instruction: its cycles and the offset of its last bus cycle.
struct Cost {
  u32 cycles;
  u32 bus;
};
inline void charge(Cost c) { m68k_add_cycles(c.cycles, c.bus); }
// A loop pass or a step of several instructions charged at once.
inline void charge(Cost c, u32 times) {
  for (u32 k = 0; k < times; k++) m68k_add_cycles(c.cycles, c.bus);
}
// A taken branch or a counted shift: the variable part, then the instruction.
inline void charge_variable(Cost c, u32 variable, u32 bus_after) {
  m68k_add_variable(variable);
  m68k_add_cycles_variable(c.cycles, c.bus, bus_after);
}

// 68000 instruction timings (cycles, last bus cycle), the estimates that the
// translation charges. Effective-address forms: r register, i (An), d d16(An),
// x d8(An,Xn), a absolute long, m immediate.
namespace cost {
inline constexpr Cost move_rr{4, 0};
inline constexpr Cost move_w_ir{8, 4};
inline constexpr Cost move_w_dr{12, 8};
inline constexpr Cost move_w_ar{16, 12};
inline constexpr Cost move_w_ri{8, 4};
inline constexpr Cost move_w_rd{12, 8};
inline constexpr Cost move_w_ra{16, 12};
inline constexpr Cost move_w_mr{8, 4};
inline constexpr Cost move_w_ma{20, 16};
inline constexpr Cost move_l_ir{12, 8};
inline constexpr Cost move_l_dr{16, 12};
inline constexpr Cost move_l_ar{20, 16};
inline constexpr Cost move_l_ri{12, 8};
inline constexpr Cost move_l_rd{16, 12};
inline constexpr Cost move_l_ra{20, 16};
inline constexpr Cost move_l_mr{12, 8};
inline constexpr Cost moveq{4, 0};
inline constexpr Cost clr_w_r{4, 0};
inline constexpr Cost clr_w_a{20, 16};
inline constexpr Cost clr_l_a{28, 24};
inline constexpr Cost alu_w_rr{4, 0};      // add, sub, and, or, eor, cmp .w
inline constexpr Cost alu_l_rr{8, 4};
inline constexpr Cost alu_w_mr{8, 4};
inline constexpr Cost alu_w_ir{8, 4};
inline constexpr Cost alu_w_dr{12, 8};
inline constexpr Cost alu_w_ar{16, 12};
inline constexpr Cost alu_w_ri{12, 8};     // read-modify-write to (An)
inline constexpr Cost alu_w_ra{20, 16};
inline constexpr Cost addq_w_r{4, 0};
inline constexpr Cost addq_l_r{8, 4};
inline constexpr Cost addq_w_a{20, 16};
inline constexpr Cost lea_d{8, 4};
inline constexpr Cost lea_a{12, 8};
inline constexpr Cost tst_w_r{4, 0};
inline constexpr Cost tst_w_a{16, 12};
inline constexpr Cost btst_r{6, 2};
inline constexpr Cost btst_a{20, 16};
inline constexpr Cost bset_a{24, 20};
inline constexpr Cost shift_w{6, 2};       // plus 2 a bit, as the variable part
inline constexpr Cost mulu{70, 66};
inline constexpr Cost divu{140, 136};
inline constexpr Cost bcc_taken{10, 6};
inline constexpr Cost bcc_not_taken{8, 4};
inline constexpr Cost bra{10, 6};
inline constexpr Cost dbra_loop{10, 6};
inline constexpr Cost dbra_exit{14, 10};
inline constexpr Cost jsr_a{20, 16};
inline constexpr Cost bsr{18, 14};
inline constexpr Cost jmp_a{12, 8};
inline constexpr Cost rts{16, 12};
inline constexpr Cost rte{20, 16};
inline constexpr Cost move_sr{12, 8};
inline constexpr Cost movem_base{12, 8};   // plus 4 (word) or 8 (long) a register
inline constexpr Cost nop{4, 0};
}  // namespace cost
