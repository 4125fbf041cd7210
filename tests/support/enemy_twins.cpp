#include "support/enemy_twins.h"

#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/register_log.h"

namespace enemy_twins {

void put_type(GameRom& rom, u8 type, u32 init, u8 count, u32 update) {
  const u32 table = rom.at(0x012756);
  rom.put32(table + 8 * type, rom.at(init) - 2);
  rom.put32(table + 8 * type + 4, rom.at(update));
  rom.put16(rom.at(init) - 2, count);
}

template <int V>
void run_slots() {
  for (u32 s = 5; s < 55; s++) {
    const u32 slot = task_slot_address(s);
    if ((rd(task_status, slot) & 0x8000) != 0) run_object<V>(slot);
  }
}
template void run_slots<version_us>();
template void run_slots<version_jp>();

void relate_pointers() {
  const auto relate = [](u32 cell) {
    const u32 v = ram_read32(cell);
    if (v != 0 && v < 0x040000) ram_write32(cell, rom_address<version_jp>(v));
  };
  for (u32 e = 0; e < body_pool_a_entries; e++) relate(body_pool_a + e * body_entry_size + body_script_pointer.offset);
  for (u32 s = 0; s < task_slots.count; s++) relate(task_slot_address(s) + object_rom_data.offset);
}

TwinOutcome run(int version, const std::function<void(GameRom&)>& put, const std::function<void(int)>& play) {
  GameRom rom(version);
  put(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  play(version);
  if (version == version_us) relate_pointers();
  return capture_twin_outcome(log);
}

}  // namespace enemy_twins
