// The homing missile 0x40452 in both programs: its lock and dive aim through
// the running program's direction table, and its hit sound through the
// running program's sound tables.
#include "game_jp/enemies5/fifth_block_scene.h"

namespace homing_missile_twins_test {

using namespace fifth_block_scene;

// The start place is constexpr so that sums such as start_y + 0x0800 (0x2000) stay constant
// expressions; brace initialisation of the u16 ship_y below would otherwise be an ill-formed
// narrowing from int.
constexpr u16 start_x = 0x3000, start_y = 0x1800;

// Words are split high byte first, as the big-endian program reads them: dive_frames 3 becomes the
// bytes 0, 3 and start_x becomes 0x30, 0x00.
Kind missile(u16 dive_frames, u16 health) {
  return {0x4041C, 0x40452, 0x40436, 0,
          {{.flags = 0xA000,
            .attribute = 0x4000,
            .code = 0x5555,
            .health = health,
            .speed = 4,
            .bytes = {2, 0, static_cast<u8>(dive_frames >> 8), static_cast<u8>(dive_frames)}}},
          {}, {},
          {static_cast<u8>(start_x >> 8), static_cast<u8>(start_x), static_cast<u8>(start_y >> 8),
           static_cast<u8>(start_y)}};
}

TEST(HomingMissileTwins, LockDiveHitAndBomb) {
  struct Case {
    const char* name;
    u16 ship_y;
    u16 dive_frames;
    Scene scene;
  };
  const Case cases[] = {
      {"locks below and dives", start_y + 0x0800, 3, {.frames = 8}},
      {"locks above and dives", start_y - 0x0800, 3, {.frames = 8}},
      {"out of reach", start_y + 0x0E00, 3, {.frames = 6}},
      {"frozen while diving", start_y + 0x0800, 5, {.frames = 6, .each = set_at(2, objects_frozen, 1)}},
      {"shot down", start_y + 0x0800, 3, {.frames = 4, .each = hit_at(2, 0, 4)}},
      {"a bomb going off", start_y + 0x0800, 3, {.frames = 3, .each = set_at(1, bomb_flags, 0x8000)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc = c.scene;
    // The ship shares the missile's starting x, so the cases differ only in vertical distance:
    // 0x0800 either way, or 0x0E00 for the one out of reach.
    sc.ship_x = start_x;
    sc.ship_y = c.ship_y;
    expect_twins(missile(c.dive_frames, 4), sc);
  }
}

TEST(HomingMissileTwins, TheJapaneseLabelRunsTheJapaneseInstance) {
  EXPECT_EQ(object_update_routine<version_jp>(0x404CA), &homing_missile_update_40452<version_jp>);
  EXPECT_EQ(object_update_routine<version_us>(0x40452), &homing_missile_update_40452<version_us>);
  // The US address is no update label in the Japanese program, so an address left untranslated
  // finds no routine there.
  EXPECT_EQ(object_update_routine<version_jp>(0x40452), nullptr);
}

}  // namespace homing_missile_twins_test
