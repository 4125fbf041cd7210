/*
 * Builds a scene for either program version, plays it and captures its outcome for comparison with
 * the other version's. Records and counted words are given at US addresses, which rom.at turns
 * into the places of the ROM at hand. run_twin fixes the order: the ROM is filled before the
 * program starts, the register log exists before play, and the US pointers are moved before the
 * capture. Within play, start_scene goes before start_object, since it clears the task slots.
 */
#include "support/enemy_twins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/action_program.h"
#include "support/register_log.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "support/services_rom.h"

namespace enemy_twins {

u32 put_records(GameRom& rom, u32 records, const std::function<void(u32 e, enemy_rom::TemplateRecord&)>& adjust,
                u32 entries) {
  std::vector<enemy_rom::TemplateRecord> list =
      object_twins::distinct_records([&](u32 e) { return rom.at(services_rom::script(e)); });
  // This cuts the list or pads it with default records, so adjust gets a record for every index; a
  // padded one has script 0 unless adjust sets it.
  list.resize(entries);
  for (u32 e = 0; e < entries; e++) adjust(e, list[e]);
  return enemy_rom::put_template(rom, rom.at(records), list);
}

void put_words(GameRom& rom, u32 us_address, u32 count, u16 first, u16 step) {
  for (u32 i = 0; i < count; i++) rom.put16(rom.at(us_address) + 2 * i, static_cast<u16>(first + step * i));
}

void put_common(GameRom& rom) {
  services_rom::put_data(rom);
  game_rom::put_aim_tables(rom);
  rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);
  object_twins::put_type(rom, 0x18, 0x0D128, 0, 0x117A0);
  // 53 is odd, so the 256 bytes take each value exactly once: 7, 60, 113, 166, 219, 16 and so on.
  for (u32 i = 0; i < 0x100; i++) rom.put8(0x003DAA + i, static_cast<u8>(53 * i + 7));
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
  enemy_rom::put_range_limits(rom, 0x0100);
}

void start_scene(u8 rank_value, u16 stage_value, u16 scroll, u16 ships, u16 ship_x, bool claims_spent) {
  // Comes first because it zeroes the rank bytes, the stage and the claims that are set below.
  enemy_rom::clear_play();
  services_rom::new_output();
  wr(rank, rank_value);
  wr(rank_effective, rank_value);
  wr(stage, stage_value);
  wr(scroll_base_step, scroll);
  enemy_rom::place_ship(p1_ship, ship_x, 0x4800, ships == 0 ? 0 : 0x8000);
  enemy_rom::place_ship(p2_ship, static_cast<u16>(ship_x + 0x1000), 0x4000, ships == 2 ? 0x8000 : 0);
  if (claims_spent)
    for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], u16{0x8000});
}

void start_object(u8 type) {
  const u32 slot = task_slot_address(5);
  wr(task_status, slot, u16{0x8005});
  // Run flags 0 leave the set-up to the object runner; make_object writes 1 here for an object
  // already set up.
  wr(object_run_flags, slot, u8{0});
  wr(object_type, slot, type);
}

// left_out is an entry's address, not its index, so 0 matches no entry and leaves none out.
void hit_every_entry(u32 left_out, u16 health) {
  for (u32 e = 0; e < body_pool_a_entries; e++) {
    const u32 entry = body_pool_a + e * body_entry_size;
    if (entry != left_out && (rd(body_flags, entry) & body_in_use) != 0) enemy_rom::hit_by_p1(entry, health);
  }
}

// plain lists the addresses of cells, not the values in them. A cell is moved only if it holds 1
// to 0x03FFFF; zero and higher values, such as 0x05F000, stay.
void relate_pointers(const std::vector<u32>& plain) {
  const auto relate = [&](u32 cell) {
    if (std::find(plain.begin(), plain.end(), cell) != plain.end()) return;
    const u32 v = ram_read32(cell);
    if (v != 0 && v < 0x040000) ram_write32(cell, rom_address<version_jp>(v));
  };
  for (u32 e = 0; e < body_pool_a_entries; e++) relate(body_pool_a + e * body_entry_size + body_script_pointer.offset);
  for (u32 s = 0; s < task_slots.count; s++) relate(task_slot_address(s) + object_rom_data.offset);
}

TwinOutcome run_twin(int version, const std::function<void(GameRom&)>& put, const std::function<void(int)>& play,
                     const std::vector<u32>& plain) {
  GameRom rom(version);
  put(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  play(version);
  if (version == version_us) relate_pointers(plain);
  return capture_twin_outcome(log);
}

void expect_japanese_labels(const std::vector<object_twins::Label>& labels) {
  object_twins::expect_japanese_labels(labels);
  for (const object_twins::Label& l : labels)
    EXPECT_EQ((l.update ? &object_update_routine<version_jp> : &object_init_routine<version_jp>)(l.label + 6), nullptr)
        << std::hex << l.label;
}

}  // namespace enemy_twins
