/*
 * Hands one function at a time to a loop that runs as the program's entry. start runs one frame so
 * that the loop reaches its wait; begin stores the function in pending and runs a frame, in which
 * the loop takes it, calls it and then sets finished, which run polls after each frame. Both sides
 * share these two variables, so a function must have returned before the next is queued.
 */
#include "support/on_fiber.h"

#include <cstdlib>

#include "game/startup/startup.h"
#include "support/rom_forge.h"

namespace on_fiber {
namespace {

std::function<void()> pending;
bool finished;

[[noreturn]] void body() {
  // Supervisor state with interrupt mask 0, so that the level 1 vblank can enter.
  set_sr(0x2000);
  for (;;) {
    if (pending) {
      // Emptied before the call, since a moved-from std::function may still test as set and would
      // then be called again.
      std::function<void()> fn = std::move(pending);
      pending = nullptr;
      fn();
      finished = true;
    }
    m68k_idle_skip();
    m68k_take_interrupts();
  }
}

void acknowledge_vblank() {
  bus_read16(0x900004, lane_word);
  m68k_restore_sr();
}

const VectorEntry plain_vectors[] = {
    {0x000434, &unused_interrupt_loop},
    {0x000622, &acknowledge_vblank},
};
const VectorEntry game_vectors[] = {
    {0x000434, &unused_interrupt_loop},
    {0x000622, &vblank_interrupt<version_us>},
};
const ProgramDescriptor plain_program = {program_table_list_us, program_table_count, plain_vectors, 2,
                                         &body};
const ProgramDescriptor game_program = {program_table_list_us, program_table_count, game_vectors, 2,
                                        &body};

}  // namespace

void start(bool game_vblank) {
  pending = nullptr;
  finished = false;
  m68k_program_descriptors[0] = game_vblank ? &game_program : &plain_program;
  m68k_set_slowdown(0);
  m68k_set_frame_phase(0);
  m68k_set_frame_hook(nullptr);
  if (m68k_start_program() != nullptr) std::abort();
  m68k_run_frame();  // the body is now waiting between calls
}

void start(const TestRom& rom, bool game_vblank) {
  forge::install_rom_set(rom.bytes, 0);
  start(game_vblank);
}

void begin(const std::function<void()>& fn) {
  pending = fn;
  finished = false;
  m68k_run_frame();
}

bool done() { return finished; }

u32 run(const std::function<void()>& fn) {
  begin(fn);
  u32 frames = 0;
  while (!finished) {
    m68k_run_frame();
    frames++;
    // A function that never returns ends the test run here instead of hanging it.
    if (frames > 1000000) std::abort();
  }
  return frames;
}

u64 clock_across(const std::function<void()>& fn) {
  const u64 before = m68k_cycles;
  fn();
  return m68k_cycles - before;
}

u64 cycles(const std::function<void()>& fn) {
  u64 charged = 0;
  run([&] { charged = clock_across(fn); });
  return charged;
}

void frames(u32 n) {
  for (u32 k = 0; k < n; k++) m68k_run_frame();
}

}  // namespace on_fiber
