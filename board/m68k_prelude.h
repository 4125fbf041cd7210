// The one header that translated game routines include. It gives them the run
// time (cycle accounting, status register, interrupts, jumps, stops), the memory
// bus, the direct ROM and work-RAM accessors, the per-version ROM tables and the
// address relation of the two programs, the bounded reads of host tables, named
// game memory and the named cycle costs. See docs/architecture.md for the
// convention that uses them.
#pragma once
#include "board/board.h"
#include "board/host_table.h"
#include "board/m68k.h"
#include "board/program.h"
#include "board/rom_address.h"
#include "board/types.h"

// ---- Routines over the version ------------------------------------------------

// A routine that has a Japanese version is a template over `int V`, defined in
// its file and instantiated there: KV_US now, KV_JP once its Japanese version is
// built (a routine whose Japanese version behaves otherwise gets a `_jp` body of
// its own instead).
#define KV_US(routine) template decltype(routine<version_us>) routine<version_us>
#define KV_JP(routine) template decltype(routine<version_jp>) routine<version_jp>

// ---- Named game memory ------------------------------------------------------------

// A game-memory variable: a 68000 work-RAM address and its width (the type).
template <typename T>
struct RamVar {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
  u32 address;
};
using RamByte = RamVar<u8>;
using RamWord = RamVar<u16>;
using RamLong = RamVar<u32>;

// The bytes of a word and the words of a long (68000 order: high part first).
constexpr RamByte high_byte(RamWord w) { return RamByte{w.address}; }
constexpr RamByte low_byte(RamWord w) { return RamByte{w.address + 1}; }
constexpr RamWord high_word(RamLong l) { return RamWord{l.address}; }
constexpr RamWord low_word(RamLong l) { return RamWord{l.address + 2}; }
// The same address read at another width (a long over a flag byte and its
// neighbours, a word over two flag bytes), for code that accesses it so.
template <typename U, typename T>
constexpr RamVar<U> as(RamVar<T> v) { return RamVar<U>{v.address}; }

// N consecutive elements of one width.
template <typename T, u32 N>
struct RamArray {
  u32 address;
  static constexpr u32 count = N;
  constexpr RamVar<T> operator[](u32 i) const { return RamVar<T>{address + i * u32{sizeof(T)}}; }
  constexpr u32 end() const { return address + N * u32{sizeof(T)}; }
};

// Records of one size (task slots, pool entries): their addresses by index.
struct RamRecords {
  u32 address;
  u32 count;
  u32 size;
  constexpr u32 at(u32 i) const { return address + i * size; }
  constexpr u32 end() const { return address + count * size; }
};

// A block of bytes that the code addresses by offset (the palette image).
struct RamArea {
  u32 address;
  u32 bytes;
  constexpr u32 at(u32 offset) const { return address + offset; }
  constexpr u32 end() const { return address + bytes; }
};

// The whole of work RAM.
inline constexpr RamArea work_ram_area{0x100000, 0x10000};

// A field of a record: an offset that can be read or written only together with
// the record's address, so that a forgotten base does not compile.
template <typename T>
struct Field {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
  u32 offset;
  constexpr RamVar<T> of(u32 record) const { return RamVar<T>{record + offset}; }
};

// Work RAM by 68000 address (its low 16 bits), in host order (the RAM image is
// byte-reversed). A word or long that runs past the top of work RAM, at an
// address that game memory or damaged data can hold, goes on as the bus takes
// it and never reaches outside the image.
template <typename T>
inline bool runs_past_work_ram(u32 address) {
  return (address & 0xFFFFu) > 0x10000u - sizeof(T);
}
template <typename T>
inline T ram_read(u32 address) {
  if constexpr (sizeof(T) > 1) bus_note_if_odd(address);
  if (runs_past_work_ram<T>(address)) [[unlikely]]
    return static_cast<T>(m68k_ram_read_past_top(address, sizeof(T)));
  T v;
  __builtin_memcpy(&v, m68k_ram_pointer(address, sizeof(T)), sizeof(T));
  return v;
}
template <typename T>
inline void ram_write(u32 address, T value) {
  if constexpr (sizeof(T) > 1) bus_note_if_odd(address);
  if (runs_past_work_ram<T>(address)) [[unlikely]]
    return m68k_ram_write_past_top(address, value, sizeof(T));
  __builtin_memcpy(m68k_ram_pointer(address, sizeof(T)), &value, sizeof(T));
}
template <typename T>
inline T rd(RamVar<T> v) { return ram_read<T>(v.address); }
template <typename T>
inline void wr(RamVar<T> v, T value) { ram_write<T>(v.address, value); }
template <typename T>
inline T rd(Field<T> f, u32 record) { return ram_read<T>(record + f.offset); }
template <typename T>
inline void wr(Field<T> f, u32 record, T value) { ram_write<T>(record + f.offset, value); }
inline u8 ram_read8(u32 a) { return ram_read<u8>(a); }
inline u16 ram_read16(u32 a) { return ram_read<u16>(a); }
inline u32 ram_read32(u32 a) { return ram_read<u32>(a); }
inline void ram_write8(u32 a, u8 v) { ram_write<u8>(a, v); }
inline void ram_write16(u32 a, u16 v) { ram_write<u16>(a, v); }
inline void ram_write32(u32 a, u32 v) { ram_write<u32>(a, v); }

// ROM bytes by 68000 address (big-endian), for addresses the code computes.
inline u8 rom_read8(u32 a) { return *m68k_data_pointer(a); }
inline u16 rom_read16(u32 a) {
  bus_note_if_odd(a);
  return m68k_read_mem_word(a);
}
inline u32 rom_read32(u32 a) {
  bus_note_if_odd(a);
  return m68k_read_mem_long(a);
}

// Memory at an address that comes from the game's data and may lie anywhere:
// work RAM directly, every other address through the bus (which also serves
// the ROM). A named variable or a record known to lie in work RAM uses rd/wr
// and the ram_ accessors instead.
inline bool in_work_ram(u32 a) { return (a & 0xFF0000u) == 0x100000u; }
// A word or long lies in work RAM only when its last byte does too: an odd
// address among the last bytes would otherwise index past the RAM image. Such
// an access goes through the bus, which drops address bit 0 as the chip does.
inline bool fits_work_ram(u32 a, u32 width) { return in_work_ram(a) && in_work_ram(a + width - 1); }
inline u8 mem_read8(u32 a) { return in_work_ram(a) ? ram_read8(a) : bus_read8(a); }
inline u16 mem_read16(u32 a) { return fits_work_ram(a, 2) ? ram_read16(a) : bus_read16(a, lane_word); }
inline u32 mem_read32(u32 a) { return fits_work_ram(a, 4) ? ram_read32(a) : bus_read32(a); }
inline void mem_write8(u32 a, u8 v) {
  if (in_work_ram(a)) ram_write8(a, v);
  else bus_write8(a, v);
}
inline void mem_write16(u32 a, u16 v) {
  if (fits_work_ram(a, 2)) ram_write16(a, v);
  else bus_write16(a, v, lane_word);
}
inline void mem_write32(u32 a, u32 v) {
  if (fits_work_ram(a, 4)) ram_write32(a, v);
  else bus_write32(a, v);
}

// ---- Condition codes --------------------------------------------------------------

// The 68000 condition codes that callers test after a routine.
struct Flags {
  bool c = false;  // carry: the routines' failure report
  bool z = false;
  bool n = false;
  bool v = false;
  bool x = false;
};

// A register's low word replaced, its high word kept (a .w write to a data register).
constexpr u32 set_low_word(u32 reg, u32 value) { return (reg & 0xFFFF0000u) | (value & 0xFFFFu); }
// |a - b| of two words: the 16-bit difference, negated when negative (sub.w, bpl, neg.w).
constexpr u16 absolute_difference(u16 a, u16 b) {
  const u16 d = static_cast<u16>(a - b);
  return (d & 0x8000) != 0 ? static_cast<u16>(-d) : d;
}
// A word taken as a signed offset (the 68000's sign extension of a .w index).
constexpr u32 signed_word(u16 w) { return static_cast<u32>(static_cast<i32>(static_cast<i16>(w))); }

// The 68000's ABCD of two packed-BCD bytes and the extend flag: a low digit
// sum above 9 is corrected by 6, a byte of 0xA0 or more by 0x60 with the carry
// out in the extend flag.
constexpr u8 abcd(u8 destination, u8 source, bool& extend) {
  const u32 low = (destination & 0x0Fu) + (source & 0x0Fu) + (extend ? 1u : 0u);
  u32 sum = (destination & 0xF0u) + (source & 0xF0u) + low;
  if (low > 9) sum += 6;
  extend = sum >= 0xA0;
  if (extend) sum += 0x60;
  return static_cast<u8>(sum);
}

// ---- Cycle costs --------------------------------------------------------------------

// A cost of one 68000 instruction, or of a straight run of them: its cycles and
// the offset of its last bus cycle.
struct Cost {
  u32 cycles;
  u32 bus;
};
// A run of two: the second's bus cycle counts from the end of the first.
constexpr Cost operator+(Cost a, Cost b) { return Cost{a.cycles + b.cycles, a.cycles + b.bus}; }
// The same instruction n times in a row (n >= 1).
constexpr Cost operator*(Cost c, u32 n) { return Cost{c.cycles * n, c.cycles * (n - 1) + c.bus}; }

// One charge: an instruction, or a straight run named in a comment beside it.
// An interrupt that falls due inside the run enters at its last bus cycle.
inline void charge(Cost c) { m68k_add_cycles(c.cycles, c.bus); }
inline void charge(Cost c, u32 times) { charge(c * times); }
// A pass of the vblank wait's idle loop, which the clock ends: charged as
// above, left out of the test build's count of what routines charge.
inline void charge_idle_pass(Cost c) { m68k_add_idle_cycles(c.cycles, c.bus); }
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
inline constexpr Cost exg{6, 2};          // exg Rx,Ry
inline constexpr Cost move_w_ir{8, 4};
inline constexpr Cost move_w_dr{12, 8};
inline constexpr Cost move_w_xr{14, 10};   // move.w d8(An,Xn) or d8(PC,Xn) to Dn
inline constexpr Cost move_w_ar{16, 12};
inline constexpr Cost move_w_ri{8, 4};
inline constexpr Cost move_w_rd{12, 8};
inline constexpr Cost move_w_ra{16, 12};
inline constexpr Cost move_w_dp{16, 12};    // d16(An) to (An)+, memory to memory
inline constexpr Cost move_w_dd{20, 16};    // move.w or move.b d16(An),d16(An)
inline constexpr Cost move_w_ii{12, 8};     // (An)+ to (An)+, memory to memory
inline constexpr Cost move_w_aa{28, 24};    // move.w abs.l,abs.l
inline constexpr Cost move_w_id{16, 12};    // move.w (An)+ to d16(An)
inline constexpr Cost move_w_xd{22, 18};    // move.w or move.b d8(An,Xn) to d16(An)
inline constexpr Cost move_w_mr{8, 4};
inline constexpr Cost move_w_mi{12, 8};    // move.w #imm,(An) or (An)+
inline constexpr Cost move_w_ma{20, 16};
inline constexpr Cost move_w_md{16, 12};   // move.w #imm,d16(An)
inline constexpr Cost move_l_ir{12, 8};
inline constexpr Cost move_l_ii{20, 16};   // (An)+ to (An)+, memory to memory
inline constexpr Cost move_l_dr{16, 12};
inline constexpr Cost move_l_ar{20, 16};
inline constexpr Cost move_l_xr{18, 14};    // move.l or movea.l d8(An,Xn) to a register
inline constexpr Cost move_l_ri{12, 8};
inline constexpr Cost move_l_rd{16, 12};
inline constexpr Cost move_l_id{24, 20};    // move.l (An)+ to d16(An)
inline constexpr Cost move_l_ra{20, 16};
inline constexpr Cost move_l_mr{12, 8};
inline constexpr Cost move_l_mi{20, 16};   // move.l #imm,(An) or (An)+
inline constexpr Cost move_l_ma{28, 24};
inline constexpr Cost move_l_md{24, 20};   // move.l #imm,d16(An)
inline constexpr Cost move_l_aa{36, 32};   // move.l abs.l,abs.l, memory to memory
inline constexpr Cost move_l_dd{28, 24};   // move.l d16(An),d16(An), memory to memory
inline constexpr Cost moveq{4, 0};
inline constexpr Cost swap{4, 0};        // swap Dn
inline constexpr Cost ext{4, 0};         // ext.w or ext.l Dn
inline constexpr Cost clr_w_r{4, 0};
inline constexpr Cost clr_w_i{12, 8};      // clr.w (An) or (An)+
inline constexpr Cost clr_w_d{16, 12};     // clr.w d16(An)
inline constexpr Cost clr_w_a{20, 16};
inline constexpr Cost clr_l_r{6, 2};       // clr.l Dn
inline constexpr Cost clr_l_i{20, 16};     // clr.l (An) or (An)+
inline constexpr Cost clr_l_d{24, 20};     // clr.l d16(An)
inline constexpr Cost clr_l_a{28, 24};
inline constexpr Cost alu_w_rr{4, 0};      // add, sub, and, or, eor, cmp .w
inline constexpr Cost alu_l_rr{8, 4};      // add, sub, and, or, eor .l between registers
inline constexpr Cost cmp_l_rr{6, 2};      // cmp.l or cmpa.l between registers
inline constexpr Cost alu_l_ar{22, 18};    // add, sub, and, or, cmp .l abs.l,Dn
inline constexpr Cost cmp_l_mr{14, 10};    // cmpi.l #imm,Dn
inline constexpr Cost cmpi_l_d{24, 20};    // cmpi.l #imm,d16(An)
inline constexpr Cost cmp_l_dr{18, 14};    // cmp.l d16(An),Dn
inline constexpr Cost adda_rr{8, 4};       // adda.w, adda.l, suba.w or suba.l of a register to An
inline constexpr Cost adda_w_d{16, 12};     // adda.w or suba.w d16(An),An
inline constexpr Cost alu_w_mr{8, 4};
inline constexpr Cost alu_w_ir{8, 4};
inline constexpr Cost alu_w_xr{14, 10};    // add, sub, and, or, cmp .w d8(An,Xn),Dn
inline constexpr Cost alu_w_dr{12, 8};
inline constexpr Cost alu_w_ar{16, 12};
inline constexpr Cost alu_w_ri{12, 8};     // read-modify-write to (An)
inline constexpr Cost alu_w_mi{16, 12};    // addi, subi, andi, ori, eori .w #imm,(An)
inline constexpr Cost alu_w_ra{20, 16};
inline constexpr Cost alu_w_rd{16, 12};    // read-modify-write to d16(An)
inline constexpr Cost alu_l_rd{24, 20};    // add, sub, and, or, eor .l Dn,d16(An)
inline constexpr Cost alu_w_md{20, 16};    // addi, subi, andi, ori, eori #imm to d16(An), byte or word
inline constexpr Cost alu_w_ma{24, 20};    // addi, subi, andi, ori, eori #imm to abs.l, byte or word
inline constexpr Cost cmpi_w_d{16, 12};    // cmpi #imm,d16(An), byte or word
inline constexpr Cost cmpi_w_a{20, 16};    // cmpi #imm,abs.l, byte or word
inline constexpr Cost alu_l_mr{16, 12};    // addi, subi, andi, ori, eori .l #imm,Dn
inline constexpr Cost alu_l_md{32, 28};    // addi, subi .l #imm to d16(An)
inline constexpr Cost addq_w_r{4, 0};
inline constexpr Cost addq_l_r{8, 4};
inline constexpr Cost addq_w_i{12, 8};     // addq or subq #n,(An), byte or word
inline constexpr Cost addq_w_d{16, 12};    // addq or subq #n,d16(An), byte or word
inline constexpr Cost addq_w_a{20, 16};
inline constexpr Cost lea_d{8, 4};
inline constexpr Cost lea_x{12, 8};        // lea d8(An,Xn)
inline constexpr Cost lea_a{12, 8};
inline constexpr Cost tst_w_r{4, 0};
inline constexpr Cost tst_w_i{8, 4};      // tst.w (An)
inline constexpr Cost tst_w_d{12, 8};     // tst.w d16(An)
inline constexpr Cost tst_l_d{16, 12};     // tst.l d16(An)
inline constexpr Cost tst_w_a{16, 12};
inline constexpr Cost tst_l_a{20, 16};     // tst.l abs.l
inline constexpr Cost btst_rr{6, 2};       // btst Dn,Dn
inline constexpr Cost btst_mr{10, 6};      // btst #n,Dn
inline constexpr Cost btst_i{12, 8};       // btst #n,(An)
inline constexpr Cost btst_d{16, 12};     // btst #n,d16(An)
inline constexpr Cost btst_a{20, 16};
inline constexpr Cost btst_ra{16, 12};    // btst Dn,abs.l
inline constexpr Cost bset_i{16, 12};     // bset, bclr, bchg #n,(An)
inline constexpr Cost bset_d{20, 16};     // bset, bclr, bchg #n,d16(An)
inline constexpr Cost bset_a{24, 20};
inline constexpr Cost bclr_mr{14, 10};     // bclr #n,Dn
inline constexpr Cost shift_w{6, 2};       // a register count: plus 2 a bit, as the variable part
inline constexpr Cost shift_l{8, 4};       // a long register shift by a register count: the same
// A register shift by an immediate count (asl, asr, lsl, lsr, rol, ror #bits,Dn):
// 6 (word) or 8 (long) plus 2 a bit, as charge_variable with that count charges it.
constexpr Cost shift_w_by(u32 bits) { return Cost{6 + 2 * bits, 2 + 2 * bits}; }
constexpr Cost shift_l_by(u32 bits) { return Cost{8 + 2 * bits, 4 + 2 * bits}; }
inline constexpr Cost mulu{70, 66};
inline constexpr Cost muls{70, 66};
inline constexpr Cost abcd_r{6, 2};        // abcd Dy,Dx
inline constexpr Cost abcd_m{18, 14};      // abcd -(Ay),-(Ax)
inline constexpr Cost divu{140, 136};
inline constexpr Cost bcc_taken{10, 6};
inline constexpr Cost bcc_not_taken{8, 4};
inline constexpr Cost bra{10, 6};
inline constexpr Cost dbra_loop{10, 6};
inline constexpr Cost dbra_exit{14, 10};
inline constexpr Cost jsr_a{20, 16};
inline constexpr Cost bsr{18, 14};
inline constexpr Cost jmp_i{8, 4};        // jmp (An)
inline constexpr Cost jmp_a{12, 8};
inline constexpr Cost rts{16, 12};
inline constexpr Cost rte{20, 16};
inline constexpr Cost move_sr{12, 8};      // move to sr
inline constexpr Cost move_from_sr{6, 2};  // move sr,Dn
inline constexpr Cost ori_ccr{20, 16};     // ori, andi or eori #imm to ccr or sr
inline constexpr Cost movem_base{12, 8};   // movem (An)+ to registers: plus 4 (word) or 8 (long) a register
inline constexpr Cost movem_store_base{8, 4};  // movem registers to -(An) or (An): the same
inline constexpr Cost movem_base_d{16, 12};     // movem d16(An) to registers: the same
inline constexpr Cost movem_w_reg{4, 4};   // each word register of a movem
inline constexpr Cost movem_l_reg{8, 8};   // each long register of a movem
inline constexpr Cost nop{4, 0};
// The dbra that ends pass `pass` (counted from 0) of a loop of `passes` passes:
// it branches back after every pass but the last, and falls through after that.
constexpr Cost dbra(u32 pass, u32 passes) { return pass + 1 < passes ? dbra_loop : dbra_exit; }
// A whole loop of `passes` (1 or more) passes of one body closed by a dbra, charged
// at once: the body and the branch back on every pass but the last, the body and
// the fall-through on the last.
constexpr Cost dbra_run(Cost body, u32 passes) {
  return passes > 1 ? (body + dbra_loop) * (passes - 1) + body + dbra_exit : body + dbra_exit;
}
}  // namespace cost

// ---- Small hardware steps shared by many routines -----------------------------------

// The status register written (move to sr): pending interrupts that it unmasks
// enter at once.
inline void set_sr(u32 value) {
  m68k_write_sr(value);
  charge(cost::move_sr);
  m68k_take_interrupts();
}
// A word written to a device register by its absolute address.
inline void write_register(u32 address, u16 value) {
  bus_write16(address, value, lane_word);
  charge(cost::move_w_ma);
}
// A word written to a device register through an address register.
inline void write_register_indirect(u32 address, u16 value) {
  bus_write16(address, value, lane_word);
  charge(cost::move_w_ri);
}
inline constexpr u32 watchdog_register = 0x900078;
inline constexpr u32 control_port = 0xD00000;  // coin counters, coin lock-outs, EEPROM lines
inline constexpr u32 in0_port = 0xC00000;      // player 1, coin 1, service; active low
inline constexpr u32 in1_port = 0xC00002;      // player 2, coin 2, EEPROM data out (bit 11)
inline void kick_watchdog() { write_register(watchdog_register, 0); }
