#include "support/enemy_twins.h"

#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/register_log.h"
#include "support/services_rom.h"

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

void begin_object(u32 slot, u8 type) {
  wr(task_status, slot, static_cast<u16>(0x8000 | (slot - task_slot_address(0)) / 64));
  wr(object_run_flags, slot, u8{0});
  wr(object_type, slot, type);
}

template <int V>
void later_frames(u32 n, const std::function<void(u32 frame)>& act) {
  for (u32 f = 1; f < n; f++)
    action_program::run([&] {
      wr(frame_count, static_cast<u16>(f));
      act(f);
      services_rom::new_output();
      run_slots<V>();
    });
}
template void later_frames<version_us>(u32, const std::function<void(u32)>&);
template void later_frames<version_jp>(u32, const std::function<void(u32)>&);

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
