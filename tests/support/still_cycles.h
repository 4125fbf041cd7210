// Cycles measured on a bare object: enemy_rom's still object (every entry at
// one place on a script that stands still, entry 0 hittable, every attribute
// word 0x3000) in
// object_scene's slot from its first body entry, made fresh for each run. A
// measure is the cycles of one call on the program fiber less those of a twin
// call on an object made the same way: what the twin stands for (the
// interpreter's frames, the services called, the neighbouring case) drops
// out, and what is left is the routine's own charge in that case.
#pragma once
#include <functional>
#include <vector>

#include "board/types.h"
#include "support/game_rom.h"

namespace still_cycles {

using Update = void (*)(u32 slot, u32 body);
using Call = std::function<void(u32 slot, u32 body)>;
// ROM pieces of a row's own (tables, a placement), put before the program starts.
using RomPieces = std::function<void(TestRom& rom)>;

// The object's slot and its entry k.
u32 slot();
u32 entry(u32 k);

// The still object of `entries` entries, then prepare on it (may be empty).
void make(u8 entries, const Call& prepare, const RomPieces& pieces = {});
// The cycles of call less those of twin, each on an object made with the
// entries and prepared by its own preparation (the twin's defaults to the
// call's; an empty twin charges nothing).
u64 less(u8 entries, const Call& prepare, const Call& call, const Call& twin, const Call& twin_prepare = {},
         const RomPieces& pieces = {});

// A blast frame: entry 0 and the entries of `scripts` and `finished` run
// their blast scripts (start_blast_script, mode 0), and the cycles of the
// update less the interpreter's frames that it hands on to (run_body_script
// on each entry of `scripts`, in order) and the object's end when it ends:
// the update's blast test and the calls around the interpreter.
struct BlastFrame {
  u8 entries = 1;
  std::vector<u8> finished = {};   // their attribute word then 0: their script has ended, they rest
  std::vector<u8> scripts = {0};   // the interpreter's frames that the update runs, in order
  bool ends = false;               // the update then ends the object
  Call prepare = {};               // the type's own state for the frame, after the blasts start
};
u64 blast_frame(Update update, const BlastFrame& frame);

}  // namespace still_cycles
