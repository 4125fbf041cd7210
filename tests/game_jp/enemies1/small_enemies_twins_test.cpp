// The first block's small and aiming enemies, 0x1025C, 0x10580 and the
// late-boss object over the version: each type's scene at the US places of a
// US ROM and at their Japanese images in a Japanese ROM gives the same work
// RAM, sprites, draw lists, register writes and clock.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "first_block_scene.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"

namespace small_enemies_twins_test {

using namespace first_block_scene;

constexpr Kind shell{0x0DB34, 0x0DB86, 0x0DBF6, 3};
constexpr Kind gun_117ee{0x117B0, 0x117D2, 0x117EE, 0};
constexpr Kind gun_11974{0x11920, 0x11958, 0x11974, 0};
constexpr Kind enemy_11d8c{0x11D54, 0x11D70, 0x11D8C, 0};
constexpr Kind ground_1025c{0x101C8, 0x101DE, 0x1025C, 2};
constexpr Kind hidden_10580{0x10526, 0x10564, 0x10580, 0};
constexpr Kind aiming_12056{0x12000, 0x1203A, 0x12056, 0};
constexpr Kind aiming_121dc{0x1219C, 0x121C0, 0x121DC, 0};
constexpr Kind ground_gun{0x1237E, 0x123A2, 0x123BE, 0};
constexpr Kind late_boss_object{0x11E74, 0x11EB0, 0x11ECC, 0};

// Bytes that tell every place of a table apart, at the ROM's version's image.
void fill(GameRom& rom, u32 us_address, u32 bytes, u8 seed) {
  for (u32 b = 0; b < bytes; b++) rom.put8(rom.at(us_address) + b, static_cast<u8>(seed + 7 * b));
}

// The muzzle tables of the guns (16 sectors of x:y words).
void put_muzzles(GameRom& rom) {
  u8 seed = 0x11;
  for (u32 table : {0x0DAB2u, 0x0DAF2u, 0x0DE4Au, 0x0DE8Au, 0x0EF6Cu, 0x0E23Au, 0x15988u}) {
    for (u32 w = 0; w < 32; w++) rom.put16(rom.at(table) + 2 * w, static_cast<u16>((seed + w) << 4));
    seed = static_cast<u8>(seed + 0x21);
  }
}

u32 bullets_in_use() {
  u32 n = 0;
  for (u32 b = 0; b < enemy_bullets.count; b++) n += ram_read16(enemy_bullets.at(b)) != 0;
  return n;
}

u32 body_of_first() { return rd(object_body, task_slot_address(5)); }

// ---- The scenes ------------------------------------------------------------------------

// The shell's kill leaves the turret, which becomes hittable 32 frames on.
TEST(SmallEnemyTwins, ShellLeavesItsTurretHittableThirtyTwoFramesLater) {
  // Shot down in frame 3; frame 3 + 32 is the 32nd after it.
  expect_twins(shell, Scene{.hit_frame = 3, .frames = 4 + 32, .put_more = put_muzzles});
  const u32 body = body_of_first();
  EXPECT_EQ(rd(body_attributes, body), 0);
  EXPECT_EQ(rd(body_flags_high, entry_at(body, 2)), 0xA0);
  expect_twins(shell, Scene{.hit_frame = 3, .frames = 4 + 31, .put_more = put_muzzles});
  EXPECT_NE(rd(body_flags_high, entry_at(body_of_first(), 2)), 0xA0);
}

// The Japanese program's own run: the shell, seen, is put out of view (x
// 0xE000) before its fourth update, which ends it before entry 1 takes its
// place: entry 1 keeps the third update's x, in view.
TEST(SmallEnemyJapanese, TheShellEndsOutOfViewBeforeItsTurretBaseFollows) {
  u32 body = 0;
  twin(shell, Scene{.frames = 5, .put_more = put_muzzles, .before_frame = [&](u32 f) {
                      if (f != 4) return;
                      body = body_of_first();
                      wr(body_x, body, u16{0xE000});
                    }},
       version_jp);
  EXPECT_EQ(rd(task_status, task_slot_address(5)), 0);
  EXPECT_LT(rd(body_x, entry_at(body, 1)), 0x8000);
}

// In stage 3 each kill of 0x117EE leaves the next remains of a cycle of four;
// 0x11974's remains depend on its height.
TEST(SmallEnemyTwins, GunRemainsInStageThreeAndByHeight) {
  const auto remains = [](GameRom& rom) {
    put_muzzles(rom);
    fill(rom, 0x1189E, 8, 0x40);
  };
  for (u16 start : {0, 2, 4, 6}) {
    SCOPED_TRACE(start);
    expect_twins(gun_117ee, Scene{.stage = 3,
                                  .hit_frame = 4,
                                  .frames = 12,
                                  .put_more = remains,
                                  .before_frame = [&](u32 f) {
                                    if (f == 1) wr(next_wreck_picture, start);
                                  }});
    EXPECT_EQ(rd(next_wreck_picture), (start + 2) & 7);
  }
  for (u16 y : {0x1000, 0x2400}) {
    SCOPED_TRACE(y);
    expect_twins(gun_11974, Scene{.hit_frame = 4, .frames = 12, .put_more = put_muzzles, .before_frame = [&](u32 f) {
                                    if (f == 3) wr(body_y, body_of_first(), y);
                                  }});
  }
  expect_twins(enemy_11d8c, Scene{.hit_frame = 4, .frames = 20});
}

// 0x1025C: its sensors' pooled damage, the 17 delayed blasts from its two
// tables and the 28 dying frames before the remains.
TEST(SmallEnemyTwins, GroundEnemyPoolsDamageAndDiesOverTwentyEightFrames) {
  const auto tables = [](GameRom& rom) {
    fill(rom, 0x104D0, 17 * 4, 0x05);
    fill(rom, 0x10514, 17, 0x60);
  };
  // The test records leave a dying count in entry 0's word +30: cleared, the
  // enemy lives until it is hit.
  const auto alive = [](u32 f) {
    if (f == 1) ram_write16(body_of_first() + 30, 0);
  };
  // The kill, the 17 blasts and the 28 dying frames before the remains.
  expect_twins(ground_1025c, Scene{.hit_frame = 3, .frames = 3 + 28 + 40, .put_more = tables, .before_frame = alive});
  EXPECT_NE(rd(p1_point_counter), 0u);
  // Shot down in frame 3: 28 frames to count, 16 blasts waiting (the first,
  // without a delay, went off in its set-up); the blast scripts in frame 31.
  const auto blasts_waiting = [] {
    u32 n = 0;
    for (u32 q = 7; q < 55; q++)
      n += rd(task_status, task_slot_address(q)) != 0 && rd(object_type, task_slot_address(q)) == blast_type;
    return n;
  };
  expect_twins(ground_1025c, Scene{.hit_frame = 3, .frames = 4, .put_more = tables, .before_frame = alive});
  EXPECT_EQ(ram_read16(body_of_first() + 30), 28);
  EXPECT_EQ(blasts_waiting(), 16u);
  expect_twins(ground_1025c, Scene{.hit_frame = 3, .frames = 4 + 27, .put_more = tables, .before_frame = alive});
  EXPECT_EQ(rd(body_flags_high, body_of_first()), 0x80);
  expect_twins(ground_1025c, Scene{.hit_frame = 3, .frames = 4 + 28, .put_more = tables, .before_frame = alive});
  EXPECT_EQ(rd(body_flags_high, body_of_first()), 0x81);
  // Hits that leave it standing on two frames in a row (a loss of 0xFF each):
  // on entry 0 counted twice, on entry 1 once, on entry 2 not at all; the
  // second frame takes the first frame's loss again.
  constexpr u16 hit_points = 0x210F;  // the test records' word +28
  for (const auto& [e, lost] : {std::pair{0u, 4 * 0xFF}, {1u, 2 * 0xFF}, {2u, 0}}) {
    SCOPED_TRACE(e);
    expect_twins(ground_1025c, Scene{.frames = 8, .put_more = tables, .before_frame = [&, e = e](u32 f) {
                                       alive(f);
                                       if (f == 3 || f == 4) enemy_rom::hit_by_p1(entry_at(body_of_first(), e), 0x7F00);
                                     }});
    EXPECT_EQ(ram_read16(body_of_first() + 28), hit_points - lost);
  }
}

// 0x10580 blinks while player 1's ship is in line with it and 14 frames after.
TEST(SmallEnemyTwins, HiddenTargetRevealRunAndItsKill) {
  const auto in_line = [](u32 f) {
    const u16 y = f >= 3 && f < 8 ? rd(body_y, body_of_first()) : u16{0x4800};
    enemy_rom::place_ship(p1_ship, 0x3000, y);
  };
  for (u16 s : {1, 2}) {
    SCOPED_TRACE(s);
    expect_twins(hidden_10580, Scene{.stage = s, .frames = 30, .before_frame = in_line});
    // In line in frames 3 to 7: 15, stepped to 14 in each; 14 frames after the last, hidden again.
    for (const auto& [n, left] : {std::pair{9u, 13}, {21u, 1}, {22u, 0}}) {
      expect_twins(hidden_10580, Scene{.stage = s, .frames = n, .before_frame = in_line});
      EXPECT_EQ(ram_read8(task_slot_address(5) + 25), left) << n;
    }
  }
  expect_twins(hidden_10580, Scene{.hit_frame = 4, .frames = 12});
}

// The sector fire of 0x12056 and 0x121DC and the retried shots of 0x123BE,
// with one ship, two and (range-tested) none targetable.
TEST(SmallEnemyTwins, AimingGunsFireBySectorsAndTheGroundGunRetries) {
  for (const Kind* k : {&aiming_12056, &aiming_121dc, &ground_gun, &gun_117ee, &gun_11974}) {
    for (u16 ships : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << std::hex << k->update << " ships " << ships);
      expect_twins(*k, Scene{.ships = ships, .frames = 90, .put_more = put_muzzles});
      EXPECT_GT(bullets_in_use(), 0u);
    }
    expect_twins(*k, Scene{.stage = 3, .hit_frame = 5, .frames = 10, .put_more = put_muzzles});
  }
}

// The late-boss object plays its list on its parent, falls once hit, and
// blows up on the escorts' signal.
TEST(SmallEnemyTwins, LateBossObjectListFallAndSignal) {
  // From frame 1 on: a parent at body pool A entry 60 and a list of three
  // pictures in work RAM (the same address in both programs), then its end.
  const auto attach = [](u32 f) {
    if (f != 1) return;
    const u32 parent = body_pool_a + 60 * body_entry_size;
    wr(body_flags, parent, static_cast<u16>(body_in_use | 0x0003));
    wr(body_x, parent, u16{0x3000});
    wr(body_y, parent, u16{0x1400});
    const u32 list = body_pool_a + 95 * body_entry_size;
    for (u32 k = 0; k < 3; k++) {
      ram_write16(list + 12 * k, static_cast<u16>(0x0120 + 4 * k));
      ram_write16(list + 12 * k + 2, 0x0202);
      ram_write32(list + 12 * k + 4, 0xFC00FC00u + k);
      ram_write32(list + 12 * k + 8, 0x00100000u * k);
    }
    ram_write16(list + 36, 0x8000);
    ram_write32(task_slot_address(5) + 16, parent);
    ram_write32(body_of_first() + 28, list);
    wr(body_x, body_of_first(), u16{0x3000});
  };
  // It follows the parent through the list, then falls off the view and ends.
  expect_twins(late_boss_object, Scene{.frames = 4, .before_frame = attach});
  EXPECT_EQ(rd(body_sprite_code, body_of_first()), 0x0128);
  expect_twins(late_boss_object, Scene{.frames = 40, .before_frame = attach});
  EXPECT_EQ(rd(task_status, task_slot_address(5)), 0);
  expect_twins(late_boss_object, Scene{.hit_frame = 2, .frames = 24, .before_frame = attach});
  EXPECT_EQ(rd(p1_point_counter), 0u);  // hits never score
  const auto signal = [&](u32 f) {
    attach(f);
    if (f == 6) wr(escort_blowup_signal, u16{1});
  };
  // Its blast script runs from the signal's frame while it falls, then ends it.
  expect_twins(late_boss_object, Scene{.frames = 7, .before_frame = signal});
  EXPECT_EQ(rd(body_flags_high, body_of_first()) & 1, 1);
  expect_twins(late_boss_object, Scene{.frames = 24, .before_frame = signal});
  EXPECT_EQ(rd(task_status, task_slot_address(5)), 0);
}


// ---- Dispatch and the relation ---------------------------------------------------------

TEST(SmallEnemyDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {true, 0x0DBF0, &enemy_update_0dbf6<version_jp>},
      {true, 0x117E8, &enemy_update_117ee<version_jp>},
      {true, 0x1196E, &enemy_update_11974<version_jp>},
      {true, 0x11D86, &enemy_update_11d8c<version_jp>},
      {true, 0x10256, &enemy_update_1025c<version_jp>},
      {true, 0x1057A, &enemy_update_10580<version_jp>},
      {true, 0x12050, &enemy_update_12056<version_jp>},
      {true, 0x121D6, &enemy_update_121dc<version_jp>},
      {true, 0x123B8, &enemy_update_123be<version_jp>},
      {true, 0x11EC6, &late_boss_object_update_11ecc<version_jp>},
  });
}

TEST(SmallEnemyDispatch, TablesAndHandlersLieSixBytesLowerInTheJapaneseProgram) {
  for (u32 a : {0x0DAB2u, 0x0DAF2u, 0x0DE4Au, 0x0DE8Au, 0x0EF6Cu, 0x0E23Au, 0x15988u, 0x1189Eu, 0x104D0u, 0x10514u,
                0x0DBF6u, 0x117EEu, 0x11974u, 0x11D8Cu, 0x1025Cu, 0x10580u, 0x12056u, 0x121DCu, 0x123BEu, 0x11ECCu})
    EXPECT_EQ(rom_address<version_jp>(a), a - 6) << std::hex << a;
}

}  // namespace small_enemies_twins_test
