// The boss fights' animated effects over the version: each scene (type table,
// body template, frame and flash tables, the tracked boss's entries) at the US
// places of a US ROM and at their Japanese images in a Japanese ROM, each run
// through its own program's object runner, gives the same work RAM, sprite RAM
// and draw lists, register writes and clock. Then their labels and addresses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/objects/objects.h"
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

namespace fight_effects_twins_test {

using action_program::run;

constexpr u8 effect_type = 1;
constexpr u32 first_slot = task_slot_address(5);
// The tracked body: ten entries far up body pool A.
constexpr u32 boss = body_pool_a + 80 * body_entry_size;

// An effect type: its init and update, the init's body template and the
// update's tables (flash 0 for none).
struct Kind {
  const char* name;
  u32 init, update;
  u32 body_template;
  u32 frames;
  u32 codes;
  u32 flash;
};
constexpr Kind entry56 = {"0x26886", 0x267CA, 0x26886, 0x2684E, 0x2693A, 4, 0x26942};
constexpr Kind turning = {"0x2697E", 0x267CA, 0x2697E, 0x2684E, 0x269D4, 4, 0};
constexpr Kind entry89 = {"0x284E8", 0x28420, 0x284E8, 0x284B0, 0x2859C, 8, 0x285AC};

struct Scene {
  u16 side = 0;
  u16 flash_start = 0;  // the template's flash counter
  u16 boss_x = 0x2000;
  u32 frames = 60;
};

void put_effect(GameRom& rom, const Kind& k, const Scene& sc) {
  enemy_twins::put_common(rom);
  object_twins::put_type(rom, effect_type, k.init, 1, k.update);
  enemy_rom::TemplateRecord e0{.code = 0x0111, .script = 2, .speed = 3, .direction = 0x10};
  enemy_rom::TemplateRecord e1{.code = 0x0222, .timer = sc.flash_start};
  enemy_rom::put_template(rom, rom.at(k.body_template), {e0, e1});
  for (u32 i = 0; i < k.codes; i++) rom.put16(rom.at(k.frames) + 2 * i, static_cast<u16>(0x0500 + i));
  if (k.flash != 0)
    for (u32 s = 0; s < 5; s++)
      for (u32 w = 0; w < 4; w++) rom.put16(rom.at(k.flash) + 8 * s + 2 * w, static_cast<u16>(0x0900 + 0x10 * s + w));
  for (u32 i = 0; i < 0x212; i++) rom.put8(0x003C98 + i, static_cast<u8>(i * 37 + 11));
}

template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    for (u32 b = 0; b < 10; b++) {
      const u32 e = boss + b * body_entry_size;
      wr(body_flags, e, u16{0x8000});
      wr(body_x, e, static_cast<u16>(sc.boss_x + 0x100 * b));
      wr(body_y, e, static_cast<u16>(0x1800 + 0x80 * b));
    }
    wr(tracked_boss, boss);
    enemy_twins::start_object(effect_type);
    wr(object_placement, first_slot, sc.side);
    object_twins::run_slots<V>();
  });
  enemy_twins::run_frames<V>(sc.frames, nullptr);
}

void expect_twins(const Kind& k, const std::string& what, const Scene& sc) {
  SCOPED_TRACE(std::string(k.name) + ": " + what);
  const auto twin = [&](int version) {
    return enemy_twins::run_twin(
        version, [&](GameRom& rom) { put_effect(rom, k, sc); },
        [&](int v) { v == version_us ? play<version_us>(sc) : play<version_jp>(sc); });
  };
  expect_same_outcome(twin(version_us), twin(version_jp));
}

bool ended() { return (rd(task_status, first_slot) & 0x8000) == 0; }

TEST(FightEffectsTwins, BothInitsOnBothSidesThroughTheLastTurn) {
  // 60 frames: past the curving updates' last turn (their 39th update), the
  // frame tables' wraps and the flash's five frames.
  for (const Kind* k : {&entry56, &turning, &entry89})
    for (const u16 side : {u16{0}, u16{1}}) {
      expect_twins(*k, "side " + std::to_string(side), {.side = side});
      EXPECT_FALSE(ended());
      if (k->flash != 0) {
        EXPECT_EQ(ram_read16(first_slot + 32), 0);  // the curve timer run out
      }
    }
}

TEST(FightEffectsTwins, TheFlashFromItsCounterAndTheEndOutOfView) {
  for (const Kind* k : {&entry56, &entry89})
    for (const u16 from : {u16{0}, u16{3}, u16{5}}) {
      expect_twins(*k, "flash from " + std::to_string(from), {.flash_start = from, .frames = 8});
      EXPECT_EQ(ram_read16(rd(object_body, first_slot) + body_entry_size + 16), 5);
    }
  expect_twins(turning, "out of view", {.boss_x = 0x7400, .frames = 40});
  EXPECT_TRUE(ended());
}

TEST(FightEffectsDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {false, 0x267AC, &effect_init_267ca<version_jp>},
      {false, 0x28402, &effect_init_28420<version_jp>},
      {true, 0x26868, &effect_update_26886<version_jp>},
      {true, 0x26960, &effect_update_2697e<version_jp>},
      {true, 0x284CA, &effect_update_284e8<version_jp>},
  });
}

TEST(FightEffectsAddresses, TheTablesOfTheJapaneseProgram) {
  const std::pair<u32, u32> pairs[] = {{0x2684E, 0x26830}, {0x284B0, 0x28492}, {0x2693A, 0x2691C},
                                       {0x26942, 0x26924}, {0x269D4, 0x269B6}, {0x2859C, 0x2857E},
                                       {0x285AC, 0x2858E}};
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace fight_effects_twins_test
