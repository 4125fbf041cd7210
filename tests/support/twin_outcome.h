// What a case left behind in one program, for tests that run one case in the
// US program and in the Japanese one and expect the same: work RAM, sprite RAM
// (with the draw lists), the register writes with their times and the clock.
#pragma once
#include <vector>

#include "support/game_rom.h"
#include "support/register_log.h"

struct GameRom;

struct TwinOutcome {
  std::vector<u16> ram;
  std::vector<u16> sprites;
  std::vector<RegisterWrite> writes;
  u64 clock = 0;
  std::vector<u32> layers;  // the tile layers' maps, where add_layers took them
};

// The board as it stands, with the writes that the log recorded.
TwinOutcome capture_twin_outcome(const RegisterLog& log);
// Adds the maps of layers 1 and 0 (16 x 16 tiles) and of the text layer.
void add_layers(TwinOutcome& o);
// In the US run: each work-RAM long that holds a US ROM address gets the
// Japanese program's address of the same thing, to be compared with the
// Japanese run.
void map_rom_pointers(const std::vector<u32>& cells);
// The end of one program's run of a twin case: the ROM pointers mapped (in the
// US run), the board captured with its layers.
TwinOutcome finish_twin_run(const RegisterLog& log, int version, const std::vector<u32>& rom_pointers);
// The same clock, the same writes at the same cycles, and the same work RAM and
// sprite RAM (the first few differing words are named), and the same layers.
void expect_same_outcome(const TwinOutcome& us, const TwinOutcome& jp);

// One case in program `version`: a ROM of that version filled by put_data,
// the action program started on it, the action run and n frames after it; in
// the US run the listed work-RAM longs that hold a ROM address (when not 0)
// are moved by the address relation before the board is captured.
TwinOutcome run_twin_case(int version, void (*put_data)(GameRom&), void (*action)(), u32 frames,
                          const std::vector<u32>& rom_pointers);

// Points every sound's script at a stop command, so that no script runs on
// through a synthetic ROM in a long twin.
void put_sound_stops(GameRom& rom);
