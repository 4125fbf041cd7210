// A small synthetic 68000 program for the run time's tests: a ROM image builder,
// a test descriptor whose entry runs a chosen body, and a vblank handler that
// acknowledges the interrupt and counts it.
#pragma once
#include <cstdint>
#include <vector>

#include "board/m68k_prelude.h"

struct TestRom {
  std::vector<u8> bytes;
  explicit TestRom(u32 size = 0x80000);
  void put8(u32 a, u8 v) { bytes.at(a) = v; }
  void put16(u32 a, u16 v);
  void put32(u32 a, u32 v);
  // Copies the image into the loaded game data as version 0's program ROM.
  void install(i32 set_index = 0) const;
};

// The ROM's level-1 autovector names this address, as the game's does.
constexpr u32 test_vblank_address = 0x000622;

namespace test_program {
extern void (*body)();             // what the entry routine runs
extern void (*vblank_extra)();     // run inside the vblank handler, after the acknowledge
extern u32 vblank_count;
extern RomTable table_words;       // a word table at 0x001000
extern RomTable table_near_end;    // a word table 3 bytes before the ROM's end
extern RomTable table_beyond;      // a table past the ROM (only in the failing descriptor)
extern const ProgramDescriptor descriptor;
extern const ProgramDescriptor descriptor_bad_table;
// The test descriptor becomes version 0's program, whose body turns the
// interrupts on and then waits for the vblank for ever: a game for the host's
// tests that costs nothing.
void use_idle_program();
// Installs a fresh ROM (with the vector) and the test descriptor, and starts the program.
void start(void (*body)(), u32 rom_size = 0x80000);
// One pass of a wait-for-vblank loop.
void wait_vblank();
// The same pass, with the passes that would change nothing but the clock and
// the idle mark taken at once, as the game's own wait takes them: for programs
// that only idle through long runs of slowdown frames, where the passes one by
// one would cost the test more than all else.
void wait_vblank_idle();
// The board's hash with the run time's own state: the clock, the frame end and
// deadline, the status register and its nesting, the frame marks, the last
// vblank time and the frame counter, so that two runs that differ in when
// anything happened differ here.
u64 state_hash();
}  // namespace test_program
