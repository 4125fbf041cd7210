// The Japanese object runner: its two dispatch lists beside the US runner's,
// the type table it reads, and the runner's own code at the Japanese places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"

namespace object_runner_test {

using action_program::run;

struct Dispatch {
  const char* name;
  const ObjectRoutineEntry* us;
  const ObjectRoutineEntry* jp;
  u32 count;
  ObjectRoutine (*find_jp)(u32);
};

std::vector<Dispatch> dispatches() {
  return {
      {"update", object_update_list<version_us>(), object_update_list<version_jp>(), object_update_count,
       &object_update_routine<version_jp>},
      {"init", object_init_list<version_us>(), object_init_list<version_jp>(), object_init_count,
       &object_init_routine<version_jp>},
  };
}

TEST(JapaneseDispatch, EveryLabelIsItsUsLabelMovedByTheRelation) {
  const std::vector<Dispatch> ds = dispatches();
  for (int d = 0; d < 2; d++) {
    const Dispatch& D = ds[d];
    for (u32 i = 0; i < D.count; i++) {
      const ObjectRoutineEntry& us = D.us[i];
      const ObjectRoutineEntry& jp = D.jp[i];
      SCOPED_TRACE(std::string(D.name) + " " + us.name);
      ASSERT_EQ(jp.address, rom_address<version_jp>(us.address));
      if (i > 0) {
        ASSERT_LT(D.jp[i - 1].address, jp.address);  // sorted, one to one
      }
      EXPECT_EQ(D.find_jp(jp.address), jp.routine);
      ASSERT_NE(jp.routine, nullptr);
      // A US routine of both programs, or its Japanese instance.
      const std::string us_name = us.name;
      const std::string expected = jp.routine == us.routine ? us_name : us_name + "_jp";
      EXPECT_EQ(std::string(jp.name), expected);
    }
  }
}

const ObjectRoutineEntry* jp_entry(bool update, u32 address) {
  const ObjectRoutineEntry* list = update ? object_update_list<version_jp>() : object_init_list<version_jp>();
  const u32 count = update ? object_update_count : object_init_count;
  for (u32 i = 0; i < count; i++)
    if (list[i].address == address) return &list[i];
  return nullptr;
}

TEST(JapaneseDispatch, NamedLabels) {
  const struct {
    bool update;
    u32 address;
    const char* name;  // nullptr: no label there, the default way
    ObjectRoutine routine;
  } cases[] = {
      {true, 0x0D1C8, "blast_effect_update_0d1ce_jp", &blast_effect_update_0d1ce<version_jp>},
      {true, 0x0D1CE, nullptr, nullptr},
      {false, 0x0D128, nullptr, nullptr},
      {false, 0x0D122, "blast_effect_init_0d128_jp", &blast_effect_init_0d128<version_jp>},
      {true, 0x0D2AE, "enemy_update_0d2b4_jp", &enemy_update_0d2b4<version_jp>},
      {true, 0x0D2B4, nullptr, nullptr},
      {true, 0x0ECE4, "item_carrier_update_0ecea_jp", &item_carrier_update_0ecea<version_jp>},
      {true, 0x12332, "object_update_12338", &object_update_12338},
      {true, 0x213B2, "area1_boss_update_jp", &area1_boss_update<version_jp>},
      {true, 0x213B8, nullptr, nullptr},
      {false, 0x3DF26, "tile_text_init", &tile_text_init},
      {true, 0x3DF2C, "tile_text_update_jp", &tile_text_update<version_jp>},
      {false, 0x371E6, "debug_display_init_jp", &debug_display_init<version_jp>},
      {true, 0x3723E, "debug_display_update_jp", &debug_display_update<version_jp>},
      {true, 0x384D8, "stage_caption_update_jp", &stage_caption_update<version_jp>},
      {false, 0x38A62, "ships_sequence_init_jp", &ships_sequence_init<version_jp>},
      {true, 0x38C5C, "ships_sequence_update_jp", &ships_sequence_update<version_jp>},
      {true, 0x3E640, "true_boss_update_jp", &true_boss_update<version_jp>},
      {true, 0x3E5C8, nullptr, nullptr},
      {true, 0x0D240, "end_object_now", &end_object_now},
      {false, 0x0D240, "end_object_now", &end_object_now},
      {true, 0x1179A, "object_update_117a0", &object_update_117a0},
      {true, 0x23128, "object_update_23146_jp", &object_update_23146<version_jp>},  // area1_boss_attachment_update_jp
      {false, 0x11742, "object_init_11748_jp", &object_init_11748<version_jp>},
      {false, 0x20E4C, "object_init_20e52_jp", &object_init_20e52<version_jp>},  // area1_boss_part_init_20e52_jp
      {false, 0x20E56, "object_init_20e5c_jp", &object_init_20e5c<version_jp>},  // area1_boss_part_init_20e52_jp
      {false, 0x38402, "stage_caption_init_jp", &stage_caption_init<version_jp>},
      {false, 0x40494, "object_init_4041c_jp", &object_init_4041c<version_jp>},
      // The area-2 and area-4 bosses.
      {true, 0x26F84, "area2_boss_update_jp", &area2_boss_update<version_jp>},
      {true, 0x26FA2, nullptr, nullptr},
      {true, 0x24564, "area4_boss_update_jp", &area4_boss_update<version_jp>},
      {true, 0x24582, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    const ObjectRoutine found =
        c.update ? object_update_routine<version_jp>(c.address) : object_init_routine<version_jp>(c.address);
    EXPECT_EQ(found, c.routine);
    const ObjectRoutineEntry* e = jp_entry(c.update, c.address);
    if (c.name == nullptr) {
      EXPECT_EQ(e, nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(std::string(e->name), c.name);
    }
  }
}

TEST(JapaneseDispatch, TheTypeTableRegisterOfTheHandler14bf4) {
  EXPECT_EQ(object_type_table_register<version_us>(), 0x12756u);
  EXPECT_EQ(object_type_table_register<version_jp>(), 0x12750u);
}

// ---- Runs ----------------------------------------------------------------------------

constexpr u32 no_label = 0x50000;  // no routine of either program lies here

struct TypeDef {
  u8 type;
  u32 init;    // US label of the init routine (the header word lies before it)
  u16 count;   // body entries less one
  u32 update;  // US label of the update handler
};

// The runner's own code and shared routines, which both programs run alike.
constexpr TypeDef shared_types[] = {
    {1, 0x11748, 1, 0x117A0},  {2, 0x16728, 1, 0x17AF4},   {3, 0x168F2, 1, 0x12338},
    {4, 0x16A0A, 0, 0x117A0},  {5, 0x17366, 1, 0x3F8D6},   {6, 0x17418, 2, 0x117A0},
    {7, 0x174E6, 1, 0x17AF4},  {8, 0x17AC6, 0, 0x117A0},   {9, 0x17B10, 1, 0x12338},
    {10, 0x1B1BE, 1, 0x117A0}, {11, 0x1B258, 2, 0x17AF4},  {12, 0x1BA8E, 1, 0x117A0},
    {13, 0x1C860, 0, 0x117A0}, {14, 0x1C876, 0, 0x17AF4},  {15, 0x1C88C, 0, 0x12338},
    {16, 0x4041C, 0, 0x117A0}, {17, 0x17516, 0, 0x117A0},  {18, 0x0D246, 0, 0x117A0},
    {19, 0x384DC, 24, 0x117A0}, {20, no_label, 1, 0x0D246},
};

// The templates and part records that the runner's own inits load.
constexpr u32 template_places[] = {0x11768, 0x1673A, 0x16904, 0x16A1C, 0x17378, 0x1746A, 0x174F8,
                                   0x17AD8, 0x17B22, 0x1B1D0, 0x1B26A, 0x1BAA0, 0x1C902, 0x40436};

// Words that follow the US place, so that a read six bytes off finds others.
u16 template_word(u32 place, u32 record, u32 word) {
  if (word == 0) return static_cast<u16>(0x8000 | record);  // the entry's flag word: in use
  return static_cast<u16>((place & 0x0FFF) * 16 + 0x100 * record + word);
}

void put_types(GameRom& rom, const TypeDef* types, u32 n) {
  const u32 table = rom.at(0x012756);
  for (u32 k = 0; k < n; k++) {
    const TypeDef& t = types[k];
    const u32 init = t.init >= no_label ? t.init : rom.at(t.init);
    rom.put32(table + 8 * t.type, init - 2);
    rom.put32(table + 8 * t.type + 4, rom.at(t.update));
    rom.put16(init - 2, t.count);
  }
  for (u32 place : template_places)
    for (u32 r = 0; r < 3; r++)
      for (u32 w = 0; w < 14; w++) rom.put16(rom.at(place) + 28 * r + 2 * w, template_word(place, r, w));
  // Placement index 0 from the override tables (the same place in both ROMs).
  rom.put16(override_offset_table, 0);
  rom.put16(override_base, 0x4000);
  rom.put16(override_base + 2, 0x3000);
  rom.put16(override_base + 4, 0x1000);
}

// An object started as start_task leaves it, in slot 5 + type.
u32 start_object(u8 type) {
  const u32 slot = task_slot_address(5 + type);
  ram_write16(slot, static_cast<u16>(0x8000 | (5 + type)));
  ram_write16(slot + 2, 0);
  ram_write32(slot + 12, u32{type} << 24);
  ram_write32(slot + task_work_area, 0x2A001C00);  // the homing missile's start place
  return slot;
}

template <int V>
void start(GameRom& rom) {
  if (V == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
}

template <int V>
std::vector<u16> run_shared_types() {
  GameRom rom(V);
  put_types(rom, shared_types, std::size(shared_types));
  start<V>(rom);
  run([] {
    wr(placement_override, u16{1});
    wr(scroll_base_step, u16{0x40});
    for (const TypeDef& t : shared_types) start_object(t.type);
  });
  for (u32 k = 0; k < 11; k++)
    run([] {
      for (const TypeDef& t : shared_types) {
        const u32 slot = task_slot_address(5 + t.type);
        if (ram_read16(slot) != 0) run_object<V>(slot);
      }
    });
  if (V == version_us && rd(scroll_offset_table_ptr) != 0)
    wr(scroll_offset_table_ptr, rom_address<version_jp>(rd(scroll_offset_table_ptr)));
  std::vector<u16> ram;
  for (u32 a = 0x100000; a < 0x110000; a += 2) ram.push_back(ram_read16(a));
  return ram;
}

TEST(JapaneseRunner, RunsTheSharedTypesAsTheUsRunnerDoesAtTheJapanesePlaces) {
  const std::vector<u16> us = run_shared_types<version_us>();
  const std::vector<u16> jp = run_shared_types<version_jp>();
  u32 differing = 0;
  for (u32 k = 0; k < us.size(); k++)
    if (us[k] != jp[k] && differing++ < 6)
      ADD_FAILURE() << std::hex << "work RAM " << 0x100000 + 2 * k << ": " << us[k] << " / " << jp[k];
  // The templates arrived: type 1's first entry holds 0x11768's first record.
  const u32 body = jp[(task_slot_address(6) + 6 - 0x100000) / 2] << 16 | jp[(task_slot_address(6) + 8 - 0x100000) / 2];
  ASSERT_NE(body, 0u);
  EXPECT_EQ(jp[(body + 4 - 0x100000) / 2], template_word(0x11768, 0, 2));
  // Types 17, 18 and 20 ended: at the init, at the init, at the first update.
  for (u8 t : {17, 18, 20}) EXPECT_EQ(jp[(task_slot_address(5 + t) - 0x100000) / 2], 0) << int(t);
}

// The type table through the Japanese copies alone: the US copy, here filled
// with other routines, changes nothing.
TEST(JapaneseRunner, ReadsTheTypeTableThroughTheJapaneseCopies) {
  const TypeDef types[] = {{1, 0x0D246, 0, 0x117A0}, {2, no_label, 0, 0x0D246}, {3, no_label + 0x10, 1, 0x117A0}};
  GameRom rom(version_jp);
  put_types(rom, types, std::size(types));
  start<version_jp>(rom);
  static u8 other[8 * 8 + 4];
  for (u32 k = 0; k < sizeof other; k += 4) {
    const u32 v = k % 8 == 0 ? 0x11746 : 0x12332;
    __builtin_memcpy(other + k, &v, 4);
  }
  const RomTable us_init = program_tables_us.rom_012756, us_update = program_tables_us.rom_01275A;
  program_tables_us.rom_012756 = RomTable{other, sizeof other, 0x12756};
  program_tables_us.rom_01275A = RomTable{other + 4, sizeof other - 4, 0x1275A};
  u32 slots[3];
  run([&] {
    for (u32 k = 0; k < 3; k++) slots[k] = start_object(static_cast<u8>(k + 1));
    for (u32 k = 0; k < 3; k++) run_object<version_jp>(slots[k]);
  });
  run([&] {
    for (u32 k = 0; k < 3; k++)
      if (ram_read16(slots[k]) != 0) run_object<version_jp>(slots[k]);
  });
  program_tables_us.rom_012756 = us_init;
  program_tables_us.rom_01275A = us_update;
  EXPECT_EQ(ram_read16(slots[0]), 0);  // 0x0D240 at its init
  EXPECT_EQ(ram_read16(slots[1]), 0);  // 0x0D240 at its first update
  ASSERT_NE(ram_read16(slots[2]), 0);  // 0x1179A: both entries' word +24 set
  const u32 body = ram_read32(slots[2] + 6);
  EXPECT_EQ(ram_read16(body + 24), 0x7FFF);
  EXPECT_EQ(ram_read16(body + 32 + 24), 0x7FFF);
}

}  // namespace object_runner_test
