// Object types run through both programs' object runners, for the tests that
// expect the same outcome of a case in the US and in the Japanese program:
// a type's entry in the version's object type table, the object slots run as
// a frame runs them, and the Japanese labels that the dispatch lists name.
#pragma once
#include <functional>
#include <vector>

#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"

namespace object_twins {

// The type's entry in the ROM's object type table, at the version's places:
// the init routine (behind its header word, the body entries less one) and
// the update routine, both given by their US addresses.
void put_type(GameRom& rom, u8 type, u32 init, u8 count, u32 update);

// Eight part records that tell every field apart, entry e's script long
// script(e); bytes +28 to +31 are 0x21 + e, 0x0F, 0x40 + e and 0x30 + e.
std::vector<enemy_rom::TemplateRecord> distinct_records(const std::function<u32(u32 e)>& script);

// Task slots 5 to 54 that are in use, each once through the version's object runner.
template <int V>
void run_slots() {
  for (u32 s = 5; s < 55; s++) {
    const u32 slot = task_slot_address(s);
    if ((rd(task_status, slot) & 0x8000) != 0) run_object<V>(slot);
  }
}

// A Japanese label of an init routine (update false) or of an update routine,
// and the routine that the Japanese lists must give for it.
struct Label {
  bool update;
  u32 label;
  ObjectRoutine routine;
};
void expect_japanese_labels(const std::vector<Label>& labels);

}  // namespace object_twins
