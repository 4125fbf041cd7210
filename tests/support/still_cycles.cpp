/*
 * Measures a routine's cycles by subtraction. less builds the object with make, times the call on
 * a fiber, builds it again and times the twin, then returns the difference, so neither run sees
 * what the other changed. blast_frame puts an update's frame in those terms: one preparation
 * starts and ends the scripts for both runs, and the twin replays the interpreter's frames.
 */
#include "support/still_cycles.h"

#include <algorithm>

#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace still_cycles {

u32 slot() { return object_scene::slot(); }
u32 entry(u32 k) { return object_scene::first_body + k * body_entry_size; }

void make(u8 entries, const Call& prepare, const RomPieces& pieces) {
  TestRom rom;
  if (pieces) pieces(rom);
  // The last index is passed, not the count, so entries must be at least 1.
  enemy_rom::start_still(rom, slot(), entry(0), static_cast<u8>(entries - 1), 0x3000, 0x1000);
  for (u32 k = 0; k < entries; k++) wr(body_attributes, entry(k), u16{0x3000});
  if (prepare) prepare(slot(), entry(0));
}

u64 less(u8 entries, const Call& prepare, const Call& call, const Call& twin, const Call& twin_prepare,
         const RomPieces& pieces) {
  make(entries, prepare, pieces);
  const u64 whole = on_fiber::cycles([&] { call(slot(), entry(0)); });
  make(entries, twin_prepare ? twin_prepare : prepare, pieces);
  const u64 shared = on_fiber::cycles([&] {
    if (twin) twin(slot(), entry(0));
  });
  // Unsigned, so the twin must not cost more than the call.
  return whole - shared;
}

u64 blast_frame(Update update, const BlastFrame& f) {
  const Call blasts = [&f](u32 s, u32 b) {
    // Entry 0 runs whatever the lists say, and an entry named twice is started once: scripts {0,
    // 2} with finished {1} starts 0, 2, 1.
    std::vector<u8> running = {0};
    for (const std::vector<u8>* list : {&f.scripts, &f.finished})
      for (const u8 k : *list)
        if (std::find(running.begin(), running.end(), k) == running.end()) running.push_back(k);
    on_fiber::run([&] {
      for (const u8 k : running) start_blast_script<version_us>(0, entry(k), s);
    });
    for (const u8 k : f.finished) wr(body_attributes, entry(k), u16{0});
    if (f.prepare) f.prepare(s, b);
  };
  return less(
      f.entries, blasts, [update](u32 s, u32 b) { update(s, b); },
      [&f](u32 s, u32) {
        const u16 lock = object_lock_word(s);
        for (const u8 k : f.scripts) run_body_script<version_us>(s, entry(k), lock);
        if (f.ends) end_object(s);
      });
}

}  // namespace still_cycles
