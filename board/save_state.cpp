// Save states: board memory, the run time's 68000 state and the program fiber's
// stack with its context at the frame end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "board/board.h"
#include "board/m68k.h"
#include "platform/fiber.h"

struct SavedBoardState {
  BoardMemory memory;
  u32 sr;
  u32 sr_stack[m68k_sr_stack_size];
  u64 sr_depth;
  u64 cycles;
  u64 frame_end;
  u64 last_vblank_time;
  u8 idle_reached;
  // The board frame counter (part of board memory) at the state's own last reset,
  // so that the frames since the reset are counted from it after a load.
  u64 frames_at_reset;
  void* context;          // the program fiber's saved stack pointer at the frame end
  u8* stack_bottom;
  u8* stack_top;
  u64 stack_length;
  u64 data_generation;    // the game data the state belongs to
  u8 stack[];
};

namespace {

SavedBoardState* allocate(u64 stack_length) {
  void* p = std::malloc(sizeof(SavedBoardState) + stack_length);
  return static_cast<SavedBoardState*>(p);
}

void fill_live_fields(SavedBoardState* s) {
  std::memcpy(&s->memory, &board_memory, sizeof board_memory);
  s->sr = m68k_sr;
  std::memcpy(s->sr_stack, m68k_sr_stack, sizeof m68k_sr_stack);
  s->sr_depth = m68k_sr_depth;
  s->cycles = m68k_cycles;
  s->frame_end = m68k_frame_end;
  s->last_vblank_time = m68k_state.last_vblank_time;
  s->idle_reached = m68k_state.idle_reached;
  s->frames_at_reset = m68k_state.frames_at_reset;
  s->data_generation = m68k_state.data_generation;
}

}  // namespace

SavedBoardState* m68k_save_state() {
  SavedBoardState* pending = m68k_state.pending_state;
  if (pending != nullptr) {
    // The fiber's real stack does not hold the loaded state yet: take it from the state.
    SavedBoardState* s = allocate(pending->stack_length);
    if (s == nullptr) return nullptr;
    fill_live_fields(s);
    s->context = pending->context;
    s->stack_bottom = pending->stack_bottom;
    s->stack_top = pending->stack_top;
    s->stack_length = pending->stack_length;
    std::memcpy(s->stack, pending->stack, pending->stack_length);
    return s;
  }
  PlatformFiber* f = m68k_state.program_fiber;
  if (f == nullptr || !m68k_state.at_frame_end || m68k_state.reset_requested) return nullptr;
  auto sp = reinterpret_cast<uintptr_t>(platform_fiber_saved_sp(f));
  auto begin = reinterpret_cast<uintptr_t>(platform_fiber_stack_begin(f));
  uintptr_t bottom = (sp - 512) & ~uintptr_t{15};
  if (bottom < begin) bottom = begin;
  auto top = reinterpret_cast<uintptr_t>(m68k_state.stack_top_mark);
  if (bottom >= top) return nullptr;
  u64 length = top - bottom;
  SavedBoardState* s = allocate(length);
  if (s == nullptr) return nullptr;
  fill_live_fields(s);
  s->context = reinterpret_cast<void*>(sp);
  s->stack_bottom = reinterpret_cast<u8*>(bottom);
  s->stack_top = reinterpret_cast<u8*>(top);
  s->stack_length = length;
  platform_stack_copy_out(s->stack, s->stack_bottom, length);
  return s;
}

bool m68k_load_state(SavedBoardState* s) {
  if (s == nullptr) return false;
  // A state of other game data (before a reload or a version switch) would run that
  // data's program against this one's tables: it is refused.
  if (s->data_generation != m68k_state.data_generation) return false;
  const u8* rom_base = board_memory.rom_base;
  std::memcpy(&board_memory, &s->memory, sizeof board_memory);
  board_memory.rom_base = rom_base;
  m68k_sr = s->sr;
  std::memcpy(m68k_sr_stack, s->sr_stack, sizeof m68k_sr_stack);
  m68k_sr_depth = s->sr_depth;
  m68k_cycles = s->cycles;
  m68k_variable_cycles = 0;
  m68k_frame_end = s->frame_end;
  m68k_state.last_vblank_time = s->last_vblank_time;
  m68k_state.idle_reached = s->idle_reached;
  m68k_state.frames_at_reset = s->frames_at_reset;
  m68k_state.overrun_lengths = 0;
  m68k_compute_deadline();
  m68k_state.lagged = 0;
  m68k_state.reset_requested = 0;
  if (m68k_state.pending_state != nullptr && m68k_state.pending_state != s &&
      m68k_state.free_pending) {
    std::free(m68k_state.pending_state);
  }
  m68k_state.free_pending = 0;
  m68k_state.pending_state = s;
  return true;
}

void m68k_restore_pending_state() {
  SavedBoardState* s = m68k_state.pending_state;
  if (s == nullptr) return;
  m68k_state.pending_state = nullptr;
  PlatformFiber* f = m68k_state.program_fiber;
  // The program fiber is suspended, so its stack can be written from here; the saved
  // context then resumes inside the frame end at which the state was taken.
  platform_fiber_set_saved_sp(f, s->context);
  platform_stack_copy_in(s->stack_bottom, s->stack, s->stack_length);
  m68k_state.at_frame_end = 1;
  if (m68k_state.free_pending) {
    m68k_state.free_pending = 0;
    std::free(s);
  }
}

void m68k_free_state(SavedBoardState* s) {
  if (s == nullptr) return;
  if (s == m68k_state.pending_state) {
    m68k_state.free_pending = 1;
    return;
  }
  std::free(s);
}

u64 m68k_state_size(const SavedBoardState* s) {
  return s != nullptr ? sizeof(SavedBoardState) + s->stack_length : 0;
}
