#include "support/enemy_twins.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/action_program.h"
#include "support/register_log.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "support/services_rom.h"

namespace enemy_twins {

void put_type(GameRom& rom, u8 type, u32 init, u8 count, u32 update) {
  const u32 table = rom.at(0x012756);
  rom.put32(table + 8 * type, rom.at(init) - 2);
  rom.put32(table + 8 * type + 4, rom.at(update));
  rom.put16(rom.at(init) - 2, count);
}

u32 put_records(GameRom& rom, u32 records, const std::function<void(u32 e, enemy_rom::TemplateRecord&)>& adjust,
                u32 entries) {
  std::vector<enemy_rom::TemplateRecord> list;
  for (u32 e = 0; e < entries; e++) {
    enemy_rom::TemplateRecord r;
    r.flags = body_in_use | body_hittable;
    r.attribute = static_cast<u16>(0x2510 + e);
    r.code = static_cast<u16>(0x0500 + 0x10 * e);
    r.x_offset = static_cast<u16>(0x0100 * e);
    r.y_offset = static_cast<u16>(0x0080 * e);
    r.timer = 2;
    r.script = rom.at(services_rom::script(e));
    r.health = static_cast<u16>(3 + e);
    r.speed = 2;
    r.direction = static_cast<u8>(4 * e + 2);
    r.bytes[0] = static_cast<u8>(0x21 + e);
    r.bytes[1] = 0x0F;
    r.bytes[2] = static_cast<u8>(0x40 + e);
    r.bytes[3] = static_cast<u8>(0x30 + e);
    if (adjust) adjust(e, r);
    list.push_back(r);
  }
  return enemy_rom::put_template(rom, rom.at(records), list);
}

void start_scene(u8 rank_value, u16 stage_value, u16 scroll, u16 ships, u16 ship_x, bool claims_spent) {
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
  wr(object_run_flags, slot, u8{0});
  wr(object_type, slot, type);
}

void hit_every_entry(u32 left_out) {
  for (u32 e = 0; e < body_pool_a_entries; e++) {
    const u32 entry = body_pool_a + e * body_entry_size;
    if (entry != left_out && (rd(body_flags, entry) & body_in_use) != 0) enemy_rom::hit_by_p1(entry, 0xFFF0);
  }
}

void relate_pointers() {
  const auto relate = [](u32 cell) {
    const u32 v = ram_read32(cell);
    if (v != 0 && v < 0x040000) ram_write32(cell, rom_address<version_jp>(v));
  };
  for (u32 e = 0; e < body_pool_a_entries; e++) relate(body_pool_a + e * body_entry_size + body_script_pointer.offset);
  for (u32 s = 0; s < task_slots.count; s++) relate(task_slot_address(s) + object_rom_data.offset);
}

TwinOutcome run_twin(int version, const std::function<void(GameRom&)>& put, const std::function<void(int)>& play) {
  GameRom rom(version);
  put(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  play(version);
  if (version == version_us) relate_pointers();
  return capture_twin_outcome(log);
}

void expect_japanese_labels(std::initializer_list<JapaneseLabel> labels) {
  for (const JapaneseLabel& c : labels) {
    SCOPED_TRACE(testing::Message() << std::hex << c.label);
    const auto find = c.update ? &object_update_routine<version_jp> : &object_init_routine<version_jp>;
    EXPECT_EQ(find(c.label), c.routine);
    EXPECT_EQ(find(c.label + 6), nullptr);
  }
}

}  // namespace enemy_twins
