/*
 * Places a type's table entry through the ROM's own address mapping, makes part records whose
 * values step with the entry number, and looks labels up in the version_jp dispatch.
 */
#include "support/object_twins.h"

#include <gtest/gtest.h>

#include "game/objects/objects.h"

namespace object_twins {

void put_type(GameRom& rom, u8 type, u32 init, u8 count, u32 update) {
  // An entry is two longs, so type 3 starts 24 bytes in: first the address of the header word, two
  // bytes before the init routine, then the update routine.
  const u32 table = rom.at(0x012756);
  rom.put32(table + 8 * type, rom.at(init) - 2);
  rom.put32(table + 8 * type + 4, rom.at(update));
  rom.put16(rom.at(init) - 2, count);
}

std::vector<enemy_rom::TemplateRecord> distinct_records(const std::function<u32(u32 e)>& script) {
  std::vector<enemy_rom::TemplateRecord> records;
  // Entry 3, for example, gets attribute 0x2513, code 0x0530, health 6 and direction 14.
  for (u32 e = 0; e < 8; e++) {
    enemy_rom::TemplateRecord r;
    r.flags = body_in_use | body_hittable;
    r.attribute = static_cast<u16>(0x2510 + e);
    r.code = static_cast<u16>(0x0500 + 0x10 * e);
    r.x_offset = static_cast<u16>(0x0100 * e);
    r.y_offset = static_cast<u16>(0x0080 * e);
    r.timer = 2;
    r.script = script(e);
    r.health = static_cast<u16>(3 + e);
    r.speed = 2;
    r.direction = static_cast<u8>(4 * e + 2);
    r.bytes[0] = static_cast<u8>(0x21 + e);
    r.bytes[1] = 0x0F;
    r.bytes[2] = static_cast<u8>(0x40 + e);
    r.bytes[3] = static_cast<u8>(0x30 + e);
    records.push_back(r);
  }
  return records;
}

void expect_japanese_labels(const std::vector<Label>& labels) {
  for (const Label& l : labels) {
    const auto find = l.update ? &object_update_routine<version_jp> : &object_init_routine<version_jp>;
    EXPECT_EQ(find(l.label), l.routine) << std::hex << l.label;
  }
}

}  // namespace object_twins
