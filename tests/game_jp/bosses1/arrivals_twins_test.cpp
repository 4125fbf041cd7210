// The arrivals of the bosses of areas 1, 2 and 4 and of the area-1 boss's two
// placed parts over the version: each set-up at the US places of a US ROM and
// at their Japanese images in a Japanese ROM, run once by its own program's
// object runner, gives the same work RAM, register writes and clock, and
// leaves the slot and body as the boss's handler takes them over. Then each
// boss started by type in the Japanese program, its set-up once and its
// handler from the next frame; the labels and the addresses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace arrivals_twins_test {

using object_twins::put_type;

constexpr u32 still = 0x117A0;
constexpr u32 first_slot = task_slot_address(5);
constexpr u8 companion_type = 0x68;
constexpr u8 filler_type = 0x7E;  // a slot kept busy: shared 0x117A0 on one entry
constexpr u16 place_x = 0x2C00, place_y = 0x1400;

struct Boss {
  const char* name;
  u8 type;
  u32 init;     // US label
  u32 update;   // US label of its handler
  u32 records;  // US place of its part records
  u8 count;     // body entries less one
};
constexpr Boss area1{"area 1", 0x40, 0x211FA, 0x213B8, 0x20FE4, 18};
constexpr Boss area2{"area 2", 0x41, 0x26E98, 0x26FA2, 0x26BF6, 23};
constexpr Boss area4{"area 4", 0x42, 0x2440E, 0x24582, 0x24118, 26};
constexpr u8 part_type_a = 0x43;  // x offset -0x1A00
constexpr u8 part_type_b = 0x44;  // x offset -0x2400

u32 body() { return rd(object_body, first_slot); }
u32 entry(u32 k) { return body() + body_entry_size * k; }

// The area-4 boss's normal colours: the Japanese boss leaves the records' own
// before its fight, where the US one puts these back every frame.
constexpr u8 area4_colours[27] = {0x30, 0x29, 0x32, 0x29, 0x32, 0x32, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29,
                                  0x34, 0x34, 0x32, 0x32, 0x29, 0x29, 0x29, 0x29, 0x32, 0x32, 0x29, 0x29, 0x29};

// The parts' records: every field its own, the health of entry k 0x0100 + k
// (the area-1 core's 0x5FFF),
// byte +31 0x40 + k; the colour 0x25, the area-4 boss's its normal ones.
void put_boss_records(GameRom& rom, const Boss& b) {
  std::vector<enemy_rom::TemplateRecord> records;
  for (u32 k = 0; k <= b.count; k++)
    records.push_back({.flags = 0x8000 | body_hittable,
                       .attribute = static_cast<u16>((b.records == area4.records ? area4_colours[k] : 0x25) * 0x100 + k),
                       .code = static_cast<u16>(0x0100 + k),
                       // The area-1 core at the health that the Japanese boss holds it at.
                       .health = static_cast<u16>(b.records == area1.records && k == 1 ? 0x5FFF : 0x0100 + k),
                       .speed = 2, .direction = static_cast<u8>(k), .bytes = {1, 2, 3, static_cast<u8>(0x40 + k)}});
  enemy_rom::put_template(rom, rom.at(b.records), records);
}

void put_rom(GameRom& rom, const Boss& b, bool with_handler) {
  enemy_twins::put_common(rom);
  enemy_rom::put_placement(rom, place_x, place_y, {0x10, 0x00});
  put_type(rom, b.type, b.init, b.count, with_handler ? b.update : still);
  put_type(rom, companion_type, 0x0D128, 0, still);
  put_type(rom, filler_type, 0x0D128, 0, still);
  put_boss_records(rom, b);
  // The area-1 boss's entry offsets and its two palette descriptors (one row each).
  for (u32 k = 1; k <= 18; k++) {
    rom.put16(rom.at(0x21370) + 4 * (k - 1), static_cast<u16>(0x0100 * k - 0x0900));
    rom.put16(rom.at(0x21370) + 4 * (k - 1) + 2, static_cast<u16>(0x0040 * k));
  }
  for (const u32 d : {0x212C4u, 0x212ECu, 0x212B4u, 0x212BCu}) {
    rom.put16(rom.at(d), 1);
    rom.put16(rom.at(d) + 2, static_cast<u16>(d & 0x7E));
    rom.put32(rom.at(d) + 4, rom.at(0x030A00));
  }
  for (u32 i = 0; i < 16; i++) rom.put16(rom.at(0x030A00) + 2 * i, static_cast<u16>(0x0421 + 0x0111 * i));
  // The area-1 parts' template.
  put_type(rom, part_type_a, 0x20EB8, 1, still);
  put_type(rom, part_type_b, 0x20F12, 1, still);
  enemy_rom::put_template(rom, rom.at(0x13A2E), {{.attribute = 0x2500, .code = 0x0510, .health = 0x0040},
                                                  {.attribute = 0x2501, .code = 0x0520, .x_offset = 0x0080,
                                                   .health = 0x0140}});
}

// The tracked boss for the parts: its entry 4 where they are placed beside.
constexpr u32 tracked = body_pool_a + 70 * body_entry_size;

struct Arrival {
  u8 type;
  u16 stage_loop = 0;
  bool slots_full = false;
  u32 frames = 1;  // the first run alone, or the handler's frames after it
};

template <int V>
void play(const Arrival& a) {
  action_program::run([&] {
    enemy_twins::start_scene(0x10, 1, 0x40, 1, 0x3000, false);
    wr(loop, a.stage_loop);
    wr(scroll_base, u16{0x0180});
    wr(rank_effective, u8{0x12});
    wr(tracked_boss, tracked);
    wr(body_x, tracked + 4 * body_entry_size, u16{0x3300});
    wr(body_y, tracked + 4 * body_entry_size, u16{0x2100});
    enemy_twins::start_object(a.type);
    for (u32 o = 16; o < 64; o++) ram_write8(first_slot + o, 0xA5);  // what an earlier object left
    if (a.slots_full)
      for (u32 s = spawn_first_slot; s < task_slots.count; s++) {
        const u32 slot = task_slot_address(s);
        wr(task_status, slot, static_cast<u16>(task_in_use | s));
        wr(object_run_flags, slot, u8{1});
        wr(object_type, slot, filler_type);
        wr(object_body, slot, body_pool_a + 99 * body_entry_size);
      }
    run_object<V>(first_slot);
  });
  enemy_twins::run_frames<V>(a.frames, [](u32) {});
  if constexpr (V == version_us) {
    if (rd(object_motion_script, first_slot) < 0x040000)
      wr(object_motion_script, first_slot, rom_address<version_jp>(rd(object_motion_script, first_slot)));
  }
}

TwinOutcome run_twin(const Boss& b, const Arrival& a, bool with_handler, int version) {
  TwinOutcome o = enemy_twins::run_twin(
      version, [&](GameRom& rom) { put_rom(rom, b, with_handler); },
      [&](int v) {
        if (v == version_us) return play<version_us>(a);
        EXPECT_EQ(program_tables<version_us>().rom_012756.data, nullptr);
        play<version_jp>(a);
      });
  // Slot word +40, which only the Japanese area-4 boss writes and nothing reads.
  if (b.records == area4.records) o.ram[(first_slot + 40 - 0x100000) / 2] = 0;
  return o;
}

void expect_twins(const std::string& what, const Boss& b, const Arrival& a, bool with_handler = false) {
  SCOPED_TRACE(what);
  expect_same_outcome(run_twin(b, a, with_handler, version_us), run_twin(b, a, with_handler, version_jp));
}

// A slot field the set-up leaves: its offset, width and value.
struct SlotValue {
  u32 offset;
  u32 width;
  u32 value;
};

u32 read_slot(const SlotValue& f) {
  const u32 at = first_slot + f.offset;
  return f.width == 1 ? ram_read8(at) : f.width == 2 ? ram_read16(at) : ram_read32(at);
}

// Every byte of +22 to +57 that the list does not name is 0.
void expect_slot(const std::vector<SlotValue>& fields) {
  for (u32 o = 22; o < 58; o++) {
    bool named = false;
    for (const SlotValue& f : fields) named = named || (o >= f.offset && o < f.offset + f.width);
    if (!named) {
      EXPECT_EQ(ram_read8(first_slot + o), 0) << "slot byte +" << o;
    }
  }
  for (const SlotValue& f : fields) EXPECT_EQ(read_slot(f), f.value) << "slot +" << f.offset;
}

TEST(BossArrivalTwins, EachBossSetUpInBothLoops) {
  const std::vector<SlotValue> area1_fields = {{26, 2, 3892}, {38, 2, 2240}, {40, 2, 2240}};
  const std::vector<SlotValue> area2_fields = {{26, 2, 6720}, {40, 2, 560}, {54, 2, 224}, {32, 1, 6}};
  const std::vector<SlotValue> area4_fields = {{22, 1, 3}, {26, 2, 10080}, {39, 1, 12}, {45, 1, 12}, {50, 2, 30288},
                                            {54, 2, 30288}};
  for (const u16 stage_loop : {u16{0}, u16{1}}) {
    const std::string in_loop = stage_loop == 0 ? ", loop 1" : ", loop 2";
    expect_twins(std::string("area 1") + in_loop, area1, {.type = area1.type, .stage_loop = stage_loop});
    expect_slot(area1_fields);
    EXPECT_EQ(rd(boss_flags) & 0x01, 0x01);
    EXPECT_EQ(rd(tracked_boss), body());
    EXPECT_EQ(rd(area1_boss_core), entry(1));
    EXPECT_EQ(rd(body_y, body()), static_cast<u16>(place_y - 120));
    EXPECT_EQ(rd(body_x, entry(18)), static_cast<u16>(place_x + 0x0900));
    EXPECT_EQ(rd(body_y, entry(18)), static_cast<u16>(place_y - 120 + 0x0480));
    EXPECT_EQ(ram_read16(entry(16) + 16), 792);
    EXPECT_EQ(rd(body_health, entry(2)), stage_loop != 0 ? 0x7FFF : 0x0102);
    EXPECT_EQ(ram_read16(0x1088F0 + (0x212C4 & 0x7E)), 0x0421);  // the first descriptor's row

    expect_twins(std::string("area 2") + in_loop, area2, {.type = area2.type, .stage_loop = stage_loop});
    expect_slot(area2_fields);
    EXPECT_EQ(rd(tracked_boss), body());
    EXPECT_EQ(rd(body_y, body()), static_cast<u16>(place_y - 0x0180));
    EXPECT_EQ(rd(body_position, entry(23)), rd(body_position, body()));
    for (const u32 k : {8u, 9u}) EXPECT_EQ(ram_read8(entry(k) + 31), stage_loop != 0 ? 0 : 0x40 + k) << k;
    const u32 companion = task_slot_address(spawn_first_slot);
    EXPECT_EQ(rd(object_type, companion), companion_type);
    EXPECT_EQ(ram_read8(companion + 13), 0x40);
    EXPECT_EQ(ram_read32(companion + 32), rd(body_position, body()));

    expect_twins(std::string("area 4") + in_loop, area4, {.type = area4.type, .stage_loop = stage_loop});
    expect_slot(area4_fields);
    EXPECT_EQ(rd(tracked_boss), body());
    EXPECT_EQ(rd(body_position, entry(26)), rd(body_position, body()));
  }
}

TEST(BossArrivalTwins, Area2BossWithoutItsCompanion) {
  expect_twins("every task slot from 7 in use", area2, {.type = area2.type, .slots_full = true});
  expect_slot({{26, 2, 6720}, {40, 2, 560}, {54, 2, 224}, {32, 1, 6}});
  for (u32 s = spawn_first_slot; s < task_slots.count; s++) EXPECT_EQ(rd(object_type, task_slot_address(s)), filler_type);
}

TEST(BossArrivalTwins, Area1PartsBesideTheTrackedBossEntry4) {
  for (const auto& [type, dx] : {std::pair{part_type_a, 0x1A00}, std::pair{part_type_b, 0x2400}}) {
    expect_twins("the part " + std::to_string(dx), area1, {.type = type});
    EXPECT_EQ(rd(object_motion_script, first_slot), 0x00020F06u);
    EXPECT_EQ(rd(body_x, body()), static_cast<u16>(0x3300 - dx));
    EXPECT_EQ(rd(body_y, body()), static_cast<u16>(0x2100 + 0x2000 + 0x0180));
    EXPECT_EQ(ram_read16(first_slot + 42), 3);
    EXPECT_EQ(ram_read8(first_slot + 63), 1);
    EXPECT_EQ(rd(body_x_offset, entry(1)), 0x0280);
    EXPECT_EQ(ram_read8(entry(1) + 25), 0x40 - 0x12);
  }
}

// Where the frame's sprites and draw lists have got to.
std::vector<u32> output_pointers() {
  return {rd(sprite_write_pointer), rd(draw_list_a_pointer), rd(draw_list_b_pointer)};
}

// The boss started by type in the Japanese program: its set-up in the first
// run (which draws nothing), its handler from the next frame on, which draws.
TEST(BossArrivalTwins, BossesStartByTypeAndTheirHandlersTakeOver) {
  const struct {
    const Boss& boss;
    u16 timer;  // the set-up's boss timer, slot word +26
  } cases[] = {{area1, 3892}, {area2, 6720}, {area4, 10080}};
  for (const auto& c : cases) {
    std::vector<u32> set_up;
    for (const u32 frames : {1u, 2u, 30u}) {
      expect_twins(std::string(c.boss.name) + ", " + std::to_string(frames) + " frames", c.boss,
                   {.type = c.boss.type, .frames = frames}, true);
      EXPECT_EQ(rd(object_type, first_slot), c.boss.type);
      if (frames == 1) {
        EXPECT_EQ(ram_read16(first_slot + 26), c.timer) << c.boss.name;
        set_up = output_pointers();
      } else {
        EXPECT_NE(output_pointers(), set_up) << c.boss.name << " " << frames;
      }
    }
  }
}

TEST(BossArrivalTwins, LabelsAndAddresses) {
  object_twins::expect_japanese_labels({
      {false, 0x211F4, &area1_boss_init<version_jp>},
      {false, 0x26E7A, &area2_boss_init<version_jp>},
      {false, 0x243F0, &area4_boss_init<version_jp>},
      {false, 0x20EB2, &area1_boss_part_init_20eb8<version_jp>},
      {false, 0x20F0C, &area1_boss_part_init_20f12<version_jp>},
  });
  for (const u32 us : {0x211FAu, 0x26E98u, 0x2440Eu, 0x20EB8u, 0x20F12u})
    EXPECT_EQ(object_init_routine<version_jp>(us), nullptr) << std::hex << us;
  const std::pair<u32, u32> pairs[] = {
      {0x211FA, 0x211F4}, {0x26E98, 0x26E7A}, {0x2440E, 0x243F0}, {0x20EB8, 0x20EB2}, {0x20F12, 0x20F0C},
      {0x20FE4, 0x20FDE}, {0x21370, 0x2136A}, {0x212C4, 0x212BE}, {0x212EC, 0x212E6}, {0x26BF6, 0x26BD8},
      {0x24118, 0x240FA}, {0x13A2E, 0x13A28}, {0x20F0C, 0x20F06},
  };
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace arrivals_twins_test
