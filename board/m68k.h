// Run time of the translated 68000 program: cycle clock, frame ends, interrupts,
// the status register, the program's fiber, resets and the direct accessors.
#pragma once
#include "board/board.h"
#include "board/program.h"
#include "board/types.h"

constexpr u64 m68k_frame_cycles = 0x43E00;  // 278,016 cycles: 17,376 us at 16 MHz
constexpr u64 m68k_start_cycles = 34;
constexpr u32 m68k_sr_stack_size = 16;
// Without slowdown a frame that has run this many frame lengths without reaching
// the wait for the vblank ends by the clock, so that the host never freezes. The
// longest frame the game runs is its boot, about 150 frame lengths before its
// first wait, which stays one frame.
constexpr u32 m68k_overrun_frame_limit = 1024;

// The state that the translated routines touch on every instruction.
extern u64 m68k_cycles;
extern u32 m68k_variable_cycles;
extern u64 m68k_deadline;
extern u64 m68k_frame_end;
extern u32 m68k_sr;
extern u32 m68k_sr_stack[m68k_sr_stack_size];
extern u64 m68k_sr_depth;

struct SavedBoardState;
struct PlatformFiber;

// The rest of the run time's state.
struct M68kState {
  u8 slowdown;
  u8 frame_phase;
  u8 lagged;
  u8 idle_reached;
  u32 overrun_lengths;       // frame lengths run past the frame end without slowdown
  u64 last_vblank_time;
  u64 frames_at_reset;
  u8 program_started;
  u8 reset_requested;
  u8 restart_with_reset;     // the next entry comes by the reset jump
  u8 at_frame_end;           // the program fiber is suspended at a frame end
  const ProgramDescriptor* descriptor;
  void (*frame_hook)();      // after each outermost vblank interrupt
  void (*stop_hook)(const char* line);  // before the program is ended by a stop, with its line
  PlatformFiber* host_fiber;
  PlatformFiber* program_fiber;
  void* stack_top_mark;
  SavedBoardState* pending_state;
  u8 free_pending;
  u64 data_generation;       // counts replacements of the game data in use
};
extern M68kState m68k_state;

void m68k_handle_deadline(u64 time);

// The cycles the program's routines have charged, kept only in a build with
// KV_COUNT_CHARGES (the test build): the tests pin what each of them charges.
// Left out are the run time's own moves of the clock (interrupt entries, the
// frame end, idle passes taken at once) and the vblank wait's idle passes
// (m68k_add_idle_cycles), whose number the clock itself decides.
#if KV_COUNT_CHARGES
extern u64 m68k_charged_cycles;
inline void m68k_note_charge(u64 n) { m68k_charged_cycles += n; }
#else
inline void m68k_note_charge(u64) {}
#endif

// A pass of the vblank wait's idle loop: as m68k_add_cycles, not counted as a
// charge.
inline void m68k_add_idle_cycles(u32 n, u32 b) {
  u64 start = m68k_cycles - m68k_variable_cycles;
  m68k_variable_cycles = 0;
  m68k_cycles += n;
  if (start + b >= m68k_deadline) [[unlikely]] m68k_handle_deadline(start + b);
}

// One instruction of n cycles whose last bus cycle lies b cycles after its start.
inline void m68k_add_cycles(u32 n, u32 b) {
  m68k_note_charge(n);
  m68k_add_idle_cycles(n, b);
}

// The same for an instruction whose variable part the routine has already added
// to the clock and to m68k_variable_cycles.
inline void m68k_add_cycles_variable(u32 n, u32 b, u32 c) {
  m68k_note_charge(n);
  u64 v = m68k_variable_cycles;
  u64 start = m68k_cycles - v;
  m68k_variable_cycles = 0;
  m68k_cycles += n;
  u64 t = v != 0 ? start + v + c : start + b;
  if (t >= m68k_deadline) [[unlikely]] m68k_handle_deadline(t);
}

// Adds the variable part of the current instruction (a taken branch, a shift count).
inline void m68k_add_variable(u32 v) {
  m68k_note_charge(v);
  m68k_cycles += v;
  m68k_variable_cycles += v;
}

void m68k_idle_skip();
// Passes of the game's wait for the vblank that would change nothing but the
// clock, the idle mark and what the pass itself counts, taken at once: a pass
// of `cycles` cycles starts with m68k_idle_skip, takes interrupts and tests the
// deadline last `last_test` cycles after its start. With the slowdown flag on,
// no interrupt that could be taken and the deadline ahead, the clock moves over
// every whole pass before the one that reaches the deadline and the idle mark
// is set as those passes would set it; returns how many (0 otherwise). The
// caller applies the rest of their effect that many times, then runs the next
// pass itself.
u32 m68k_idle_passes_at_once(u32 cycles, u32 last_test);
// On; tests turn it off to compare the passes run one by one.
extern bool m68k_idle_passes_shortcut;
void m68k_take_interrupts();
inline u16 m68k_read_sr() { return static_cast<u16>(m68k_sr); }
inline void m68k_write_sr(u32 value) { m68k_sr = value & 0xA700; }
void m68k_restore_sr();

u16 m68k_read_word(u32 address);
const u8* m68k_data_pointer(u32 address);
// The work-RAM cell of a width at an address, holding the value in host order.
// The access must lie inside work RAM ((address & 0xFFFF) + width <= 0x10000):
// the accessors of the prelude send one that runs past the top to the ones below.
inline u8* m68k_ram_pointer(u32 address, u32 width) {
  return &board_memory.work_ram[0x10000u - (address & 0xFFFFu) - width];
}
// A word or long of work RAM (by the address's low 16 bits) that runs past the
// top of it, as the bus takes it: words at even addresses, the high one first,
// the part above 0x10FFFF unmapped (reads give 0, writes are dropped).
u32 m68k_ram_read_past_top(u32 address, u32 width);
void m68k_ram_write_past_top(u32 address, u32 value, u32 width);
u16 m68k_read_mem_word(u32 address);
u32 m68k_read_mem_long(u32 address);
// A jump into a routine that never returns (the reset, the main loop): the
// current call chain is abandoned, unwound by nothing, and the routine runs at
// the base of the program fiber's stack, so that no dead frames pile up.
[[noreturn]] void m68k_jump(void (*routine)());
[[noreturn]] void m68k_stack_error(u32 address);
// The stop for a place where the game would go on in code that the translation
// does not have (a vector or a jump table entry that leads nowhere).
[[noreturn]] void m68k_no_code(u32 address);
[[noreturn]] void m68k_fatal(const char* message, u32 address);

// Host side.
ErrorText m68k_start_program();
ErrorText m68k_switch_version();
bool m68k_version_built(i32 version);
void m68k_run_frame();
void m68k_request_reset();
bool m68k_reset_or_state_pending();
inline void m68k_set_slowdown(u8 flag) { m68k_state.slowdown = flag != 0; }
inline u8 m68k_slowdown() { return m68k_state.slowdown; }
inline void m68k_set_frame_phase(u8 flag) { m68k_state.frame_phase = flag != 0; }
inline u8 m68k_frame_phase() { return m68k_state.frame_phase; }
inline bool m68k_frame_lagged() { return m68k_state.lagged != 0; }
u64 m68k_board_frame_count();
u64 m68k_frames_since_reset();
inline u64 m68k_clock() { return m68k_cycles; }
inline u64 m68k_bus_access_time() { return m68k_cycles - m68k_variable_cycles; }
inline void m68k_force_deadline() { m68k_deadline = 0; }
inline bool m68k_program_started() { return m68k_state.program_started != 0; }
inline void m68k_set_frame_hook(void (*hook)()) { m68k_state.frame_hook = hook; }
inline void m68k_set_stop_hook(void (*hook)(const char* line)) { m68k_state.stop_hook = hook; }
// Called whenever the game data in use are replaced, so that no older save state
// is put back over them.
inline void m68k_note_data_replaced() { m68k_state.data_generation++; }

// Save states (taken and put back only at a frame end).
SavedBoardState* m68k_save_state();
bool m68k_load_state(SavedBoardState* state);
void m68k_free_state(SavedBoardState* state);
u64 m68k_state_size(const SavedBoardState* state);

// Internals shared by the run time's own files.
// The deadline: the lesser of the frame end and the second sound-chip kind's next event.
void m68k_compute_deadline();
void m68k_end_frame(u64 reached_frame_end);
void m68k_restore_pending_state();
