// Run time of the translated program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/m68k.h"
#include "board/rom_address.h"
#include "board/romset.h"
#include "board/sound.h"
#include "platform/fiber.h"

// Runs the translated 68000 program on a fiber of its own and keeps its clock, status register,
// interrupts and version data. Starting or switching a version picks a program descriptor and
// copies its tables out of the loaded ROM, so the ROM set has to be loaded first. m68k_run_frame
// then settles a pending save state or reset while the program is suspended, and switches to its
// fiber. Control returns to the host through m68k_end_frame, reached from the deadline handler
// when the clock runs out or from the idle skip when the game waits. The host's requests are flags
// in m68k_state, acted on at the next frame.
u64 m68k_cycles;
#if KV_COUNT_CHARGES
u64 m68k_charged_cycles;
#endif
u32 m68k_variable_cycles;
// The earlier of the frame end and, with the second kind of sound chip, that chip's next event.
// Code that moves either one must call m68k_compute_deadline again.
u64 m68k_deadline;
u64 m68k_frame_end;
u32 m68k_sr;
u32 m68k_sr_stack[m68k_sr_stack_size];
// The number of entries of m68k_sr_stack in use, one for each interrupt being served; the newest
// is at depth - 1.
u64 m68k_sr_depth;
M68kState m68k_state;

const ProgramDescriptor* m68k_program_descriptors[2] = {game_program_descriptor(0),
                                                        game_program_descriptor(1)};

namespace {

constexpr size_t program_stack_bytes = 16u << 20;

// The first frame is shortened when frame_phase is set: a mid_frame_event of 100 takes 100 x 16 =
// 1600 cycles off it. Later frames have the full length.
u64 first_frame_end() {
  u64 phase = 0;
  if (m68k_state.frame_phase && board_description != nullptr)
    phase = u64{board_description->mid_frame_event} * 16;
  return m68k_frame_cycles - phase;
}

bool second_kind_selected() {
  return board_description != nullptr && board_description->sound != nullptr &&
         board_description->sound->chip_kind == 1;
}

// The clock and interrupt state after a start or a reset.
void clear_cpu_state() {
  // Supervisor mode with interrupt mask 7, the 68000's own reset value: nothing is taken until the
  // program lowers the mask.
  m68k_sr = 0x2700;
  m68k_sr_depth = 0;
  m68k_cycles = m68k_start_cycles;
  m68k_variable_cycles = 0;
  m68k_state.last_vblank_time = m68k_start_cycles;
  m68k_frame_end = first_frame_end();
  // Has to follow the new frame end, from which the deadline is worked out.
  m68k_compute_deadline();
  m68k_state.lagged = 0;
  m68k_state.idle_reached = 0;
  m68k_state.overrun_lengths = 0;
}

// Clears each pointer after freeing it, so a second call on the same descriptor, as after a failed
// copy, frees nothing twice.
void free_tables(const ProgramDescriptor* d) {
  if (d == nullptr) return;
  for (u32 k = 0; k < d->table_count; k++) {
    RomTable* t = d->tables[k].table;
    std::free(const_cast<u8*>(t->data));
    t->data = nullptr;
    t->bytes = 0;
  }
}

char table_error[160];

// Copies len bytes with the bytes of each whole element of es bytes (1, 2 or 4)
// reversed; a part element at the end is copied as it is. In one pass of whole
// elements: every start copies all the tables, some 11 MB.
void copy_elements_reversed(u8* to, const u8* from, u32 len, u32 es) {
  u32 off = 0;
  if (es == 2) {
    for (; off + 2 <= len; off += 2) {
      u16 w;
      std::memcpy(&w, from + off, 2);
      w = __builtin_bswap16(w);
      std::memcpy(to + off, &w, 2);
    }
  } else if (es == 4) {
    for (; off + 4 <= len; off += 4) {
      u32 l;
      std::memcpy(&l, from + off, 4);
      l = __builtin_bswap32(l);
      std::memcpy(to + off, &l, 4);
    }
  }
  std::memcpy(to + off, from + off, len - off);
}

// Gives each table a private copy of the ROM from its address on, up to 64 KB, since the
// descriptor tells where a table starts but no length is used. A failure part way frees the tables
// already copied and returns the text.
ErrorText copy_program_tables(const ProgramDescriptor* d) {
  const u8* rom = loaded_rom_set.regions[0];
  u32 rom_size = rom != nullptr ? loaded_rom_set.region_sizes[0] : 0;
  for (u32 k = 0; k < d->table_count; k++) {
    const ProgramTable& pt = d->tables[k];
    u32 a = pt.address & 0xFFFFFF;
    if (a >= rom_size) {
      std::snprintf(table_error, sizeof table_error, "the program's table %s is outside its ROM",
                    pt.name);
      free_tables(d);
      return table_error;
    }
    // A table near the end of the ROM gets what is left: at 0x7FF00 in a 0x80000 byte ROM, len is
    // 256 and the table's bytes 260, with the four zero bytes added below.
    u32 len = std::min<u32>(rom_size - a, 65536);
    auto* buf = static_cast<u8*>(std::malloc(len + 4));
    if (buf == nullptr) {
      free_tables(d);
      return "no memory for the program's tables";
    }
    copy_elements_reversed(buf, rom + a, len, pt.element_size);
    std::memset(buf + len, 0, 4);
    pt.table->data = buf;
    pt.table->bytes = len + 4;
    pt.table->address = a;
  }
  return nullptr;
}

void note_version_data() {
  std::memcpy(board_memory.eeprom, loaded_rom_set.default_eeprom, sizeof board_memory.eeprom);
  board_memory.rom_base = loaded_rom_set.regions[0];
  board_rom_size = loaded_rom_set.regions[0] != nullptr ? loaded_rom_set.region_sizes[0] : 0;
}

void fiber_entry(void*);

// The descriptor of the version in use, its tables copied and its data noted.
ErrorText choose_version() {
  i32 v = loaded_rom_set.set_index;
  if (!m68k_version_built(v)) return "this build has no program for the version of the game data";
  free_tables(m68k_state.descriptor);
  m68k_state.descriptor = m68k_program_descriptors[v];
  if (ErrorText e = copy_program_tables(m68k_state.descriptor)) return e;
  note_version_data();
  return nullptr;
}

// A pending state belongs to its holder until m68k_free_state is called on it, which sets
// free_pending; without that flag just the pointer is dropped.
void drop_pending_state() {
  if (m68k_state.pending_state != nullptr && m68k_state.free_pending) {
    std::free(m68k_state.pending_state);
  }
  m68k_state.pending_state = nullptr;
  m68k_state.free_pending = 0;
}

void reset_now() {
  // The frame counter is part of the board memory being cleared. It is carried across so that it
  // goes on counting, and frames_at_reset marks where the new run begins.
  u64 frames = board_memory.frame_counter;
  board_reset_memory();
  board_memory.frame_counter = frames;
  m68k_state.frames_at_reset = frames;
  clear_cpu_state();
}

void fiber_entry(void*) {
  m68k_state.program_started = 1;
  // The upper end of the stack range that m68k_save_state copies, taken afresh at every start of
  // the fiber.
  m68k_state.stack_top_mark = platform_fiber_stack_end(m68k_state.program_fiber);
  // A reset is done here, at the bottom of the restarted fiber, so that the old call chain is gone
  // before the memory it used is cleared.
  if (m68k_state.restart_with_reset) {
    m68k_state.restart_with_reset = 0;
    reset_now();
  }
  m68k_state.descriptor->entry();
  m68k_fatal("the program came to its end, after", 0);
}

}  // namespace

void m68k_compute_deadline() {
  u64 next = m68k_frame_end;
  if (second_kind_selected()) next = std::min(next, sound_second_chip_next_event());
  m68k_deadline = next;
}

void m68k_fatal(const char* message, u32 address) {
  static char line[400];
  std::snprintf(line, sizeof line, "68000 stopped: %s %06X (frame %llu)\n", message, address & 0xFFFFFF,
                static_cast<unsigned long long>(board_memory.frame_counter));
  std::fputs(line, stderr);
  std::fflush(stderr);
  if (m68k_state.stop_hook != nullptr) {
    void (*hook)(const char*) = m68k_state.stop_hook;
    // Cleared before the call, so a hook that stops with a fatal error itself is not entered
    // again.
    m68k_state.stop_hook = nullptr;
    hook(line);
  }
  // Nothing is unwound: the stop can come from deep inside the program's fiber.
  std::fflush(nullptr);
  std::_Exit(3);
}

namespace {
void jump_entry(void* routine) {
  reinterpret_cast<void (*)()>(routine)();
  m68k_fatal("the program came to its end, after", 0);
}
}  // namespace

void m68k_jump(void (*routine)()) {
  // The interrupts that the abandoned chain was inside are abandoned with it, as
  // the routines jumped to set their own status register.
  m68k_sr_depth = 0;
  platform_fiber_jump(&jump_entry, reinterpret_cast<void*>(routine));
}

void rom_address_detail::address_in_gap(u32 us_address) {
  m68k_fatal("the program named a ROM address that the Japanese program does not have, at",
             us_address);
}

void m68k_no_code(u32 address) { m68k_fatal("no code of the program starts at", address); }

void m68k_stack_error(u32 address) {
  m68k_fatal("the game's code relies on a 68000 stack of its own, which the translation does not have, at",
             address);
}

// Hands the finished frame to the host. The call returns when the host next switches to this
// fiber, which may be after a load put another saved stack in place. at_frame_end is 1 just while
// the fiber is suspended here, and m68k_save_state relies on it to know that the stack can be
// copied.
void m68k_end_frame(u64 reached_frame_end) {
  board_frame_start();
  board_memory.frame_start_time = reached_frame_end;
  m68k_state.at_frame_end = 1;
  platform_fiber_switch(m68k_state.host_fiber);
  m68k_state.at_frame_end = 0;
  // Back on the program fiber: a loaded state or a reset was dealt with before the
  // host switched here, so the translated code simply goes on.
}

void m68k_handle_deadline(u64 t) {
  for (;;) {
    if (second_kind_selected()) {
      u64 ev = sound_second_chip_next_event();
      // Chip events due by t run one at a time, in time order, before the frame end is looked at.
      // One that falls at or after the frame end waits until the frame is over.
      if (ev <= t && ev < m68k_frame_end) {
        sound_second_chip_run_until(ev);
        continue;
      }
    }
    if (t < m68k_frame_end) break;
    // Outside slowdown mode a late game gets more time instead of a lag frame. With a limit of 4,
    // the frame is extended three times and ended by the clock the fourth time.
    if (!m68k_state.slowdown && m68k_state.overrun_lengths + 1 < m68k_overrun_frame_limit) {
      m68k_state.overrun_lengths++;
      m68k_frame_end = m68k_cycles + m68k_frame_cycles;
      continue;
    }
    // The frame ends by the clock: in slowdown mode always, otherwise once the game
    // has overrun the bound without reaching its wait for the vblank.
    u64 reached = m68k_frame_end;
    // Counted from the old frame end and not from the current clock, so an overshoot does not add
    // up over frames. The fields are brought up to date before m68k_end_frame because a state may
    // be saved during that switch.
    m68k_frame_end += m68k_frame_cycles;
    m68k_state.lagged = m68k_state.slowdown ? !m68k_state.idle_reached : 1;
    m68k_state.idle_reached = 0;
    m68k_state.overrun_lengths = 0;
    m68k_compute_deadline();
    m68k_end_frame(reached);
  }
  m68k_compute_deadline();
  m68k_take_interrupts();
}

void m68k_idle_skip() {
  if (!m68k_state.slowdown) {
    m68k_state.lagged = 0;
    m68k_state.overrun_lengths = 0;
    u64 reached = m68k_frame_end;
    // The rest of the frame is skipped by moving the clock: at 700 with the frame end at 1000 it
    // becomes 1000. A clock already past the end is left, so time does not run backwards.
    if (m68k_cycles < reached) m68k_cycles = reached;
    m68k_frame_end = reached + m68k_frame_cycles;
    m68k_compute_deadline();
    m68k_end_frame(reached);
    return;
  }
  // In slowdown mode the wait costs its real time. It counts as reached once 64 cycles have passed
  // since the last vblank interrupt returned; the deadline handler reads the mark to decide
  // whether the frame lagged.
  if (m68k_cycles - m68k_state.last_vblank_time >= 64) m68k_state.idle_reached = 1;
}

void m68k_take_interrupts() {
  for (;;) {
    u32 level = board_irq_pending();
    // A level must be above the mask in bits 8 to 10 of the status register. The loop asks again
    // after each routine, so another interrupt that is waiting is taken in the same call.
    if (level == 0 || level <= ((m68k_sr >> 8) & 7)) return;
    if (m68k_sr_depth >= m68k_sr_stack_size) m68k_fatal("too many interrupts nest, at frame end", 0);
    // Read before the routine runs, so that the test after it goes by the flag as it was on entry.
    bool vblank = board_memory.vblank_flag != 0;
    // The 68000's autovectors: level 1 reads its routine's address at 0x64, level 4 at 0x70.
    u32 va = 0x60 + 4 * level;
    u32 vector = (u32{m68k_read_word(va)} << 16 | m68k_read_word(va + 2)) & 0xFFFFFF;
    const ProgramDescriptor* d = m68k_state.descriptor;
    const VectorEntry* begin = d != nullptr ? d->vectors : nullptr;
    const VectorEntry* end = d != nullptr ? d->vectors + d->vector_count : nullptr;
    // The binary search needs the descriptor's vectors sorted by rising address.
    const VectorEntry* e = std::lower_bound(
        begin, end, vector, [](const VectorEntry& v, u32 a) { return v.address < a; });
    if (e == end || e->address != vector) m68k_no_code(vector);
    m68k_sr_stack[m68k_sr_depth++] = m68k_sr;
    // Clears the trace bit and the old mask, then sets supervisor mode and the new level: 0x2304
    // at level 4 becomes 0x2404.
    m68k_sr = (m68k_sr & ~0x8700u) | ((level | 0x20) << 8);
    m68k_cycles += 44;
    e->routine();
    // Just the entry is dropped here. The status register itself comes back through
    // m68k_restore_sr, which has to be called while the entry is still on the stack.
    if (m68k_sr_depth > 0) m68k_sr_depth--;
    if (level == 1 && m68k_sr_depth == 0 && vblank) {
      m68k_state.last_vblank_time = m68k_cycles;
      if (m68k_state.frame_hook != nullptr) m68k_state.frame_hook();
    }
  }
}

void m68k_restore_sr() {
  if (m68k_sr_depth > 0) m68k_sr = m68k_sr_stack[m68k_sr_depth - 1];
}

const u8* m68k_data_pointer(u32 address) {
  u32 a = address & 0xFFFFFF;
  if (a < board_rom_size && board_memory.rom_base != nullptr) return board_memory.rom_base + a;
  // Work RAM is held in reverse, 0x100000 at index 0xFFFF and 0x10FFFF at index 0. A pointer from
  // here is therefore good for one byte; stepping it forward goes down in RAM addresses but up in
  // ROM.
  if (a >= 0x100000 && a < 0x110000) return &board_memory.work_ram[0xFFFF - (a & 0xFFFF)];
  m68k_fatal("the program read data where it has none, at", a);
}

u32 m68k_ram_read_past_top(u32 address, u32 width) {
  // Wraps the address into the 64 KB of work RAM, so 0x110002 reads 0x100002.
  const u32 a = 0x100000u | (address & 0xFFFFu);
  return width == 4 ? bus_read32(a) : bus_read16(a, lane_word);
}

void m68k_ram_write_past_top(u32 address, u32 value, u32 width) {
  const u32 a = 0x100000u | (address & 0xFFFFu);
  if (width == 4) bus_write32(a, value);
  else bus_write16(a, static_cast<u16>(value), lane_word);
}

u16 m68k_read_word(u32 address) {
  u32 a = address & 0xFFFFFF;
  // Both bytes are looked up separately because RAM and ROM run in opposite directions; this also
  // lets an odd address be read.
  u8 hi = *m68k_data_pointer(a);
  u8 lo = *m68k_data_pointer(a + 1);
  return static_cast<u16>(hi << 8 | lo);
}

u16 m68k_read_mem_word(u32 address) { return m68k_read_word(address); }

u32 m68k_read_mem_long(u32 address) {
  return u32{m68k_read_word(address)} << 16 | m68k_read_word(address + 2);
}

bool m68k_version_built(i32 version) {
  return (version == 0 || version == 1) && m68k_program_descriptors[version] != nullptr;
}

ErrorText m68k_start_program() {
  if (ErrorText e = choose_version()) return e;
  board_reset_memory();
  sound_set_time_source(&m68k_clock, m68k_frame_cycles);
  bus_set_time_source(&m68k_bus_access_time);
  sound_set_second_chip_hooks(&m68k_bus_access_time, &m68k_force_deadline);
  // Comes after the sound hooks and the memory reset, as the deadline may ask the second chip for
  // its next event.
  clear_cpu_state();
  m68k_state.frames_at_reset = 0;
  m68k_state.reset_requested = 0;
  m68k_state.restart_with_reset = 0;
  m68k_state.program_started = 0;
  m68k_state.at_frame_end = 0;
  drop_pending_state();
  m68k_note_data_replaced();
  m68k_state.host_fiber = platform_fiber_host();
  if (m68k_state.host_fiber == nullptr) {
    std::fputs("The main task could not be set up\n", stderr);
    std::_Exit(3);
  }
  // The program's stack is made once and stays at its address for the whole run.
  if (m68k_state.program_fiber == nullptr) {
    m68k_state.program_fiber = platform_fiber_create(program_stack_bytes, &fiber_entry, nullptr);
    if (m68k_state.program_fiber == nullptr) {
      std::fputs("A task could not be created\n", stderr);
      std::_Exit(3);
    }
  } else {
    platform_fiber_restart(m68k_state.program_fiber);
  }
  return nullptr;
}

ErrorText m68k_switch_version() {
  if (ErrorText e = choose_version()) return e;
  drop_pending_state();
  m68k_note_data_replaced();
  // A program that has not started needs no reset: its fiber will begin with the new descriptor's
  // entry anyway.
  if (m68k_state.program_started) m68k_state.reset_requested = 1;
  return nullptr;
}

void m68k_run_frame() {
  if (m68k_state.program_fiber == nullptr) return;
  // The state goes first. m68k_load_state clears reset_requested, so when both are set the reset
  // was asked for later and rightly replaces the restored stack.
  if (m68k_state.pending_state != nullptr) m68k_restore_pending_state();
  if (m68k_state.reset_requested) {
    // The entry jump: the program starts again from its entry, abandoning its call chain.
    m68k_state.reset_requested = 0;
    m68k_state.restart_with_reset = 1;
    m68k_state.at_frame_end = 0;
    platform_fiber_restart(m68k_state.program_fiber);
  }
  platform_fiber_switch(m68k_state.program_fiber);
}

void m68k_request_reset() {
  if (m68k_state.program_started) m68k_state.reset_requested = 1;
}

bool m68k_reset_or_state_pending() {
  return m68k_state.reset_requested || m68k_state.pending_state != nullptr;
}

u64 m68k_board_frame_count() { return board_memory.frame_counter; }
u64 m68k_frames_since_reset() { return board_memory.frame_counter - m68k_state.frames_at_reset; }
