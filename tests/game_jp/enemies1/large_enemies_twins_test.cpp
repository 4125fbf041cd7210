// The first block's large enemies 0x0F592, 0x0FB78 and 0x1092E over the
// version: each scene at the US places of a US ROM and at their Japanese
// images in a Japanese ROM gives the same work RAM (launched slots and spawn
// templates among it), sprites, draw lists, register writes and clock.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "first_block_scene.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"

namespace large_enemies_twins_test {

using namespace first_block_scene;
using enemy_rom::TemplateRecord;

constexpr Kind large_0f592{0x0F47A, 0x0F510, 0x0F592, 3};
constexpr Kind large_0fb78{0x0FA72, 0x0FAA6, 0x0FB78, 5};
constexpr Kind large_1092e{0x1068E, 0, 0x1092E, 16};  // its seventeen records put by its scene

u32 body_of_first() { return rd(object_body, first_slot); }
u32 entry(u32 k) { return entry_at(body_of_first(), k); }

u32 items_in_use() { return enemy_rom::kinds_in_use(item_pool.address, item_pool.count, item_pool.size).size(); }

// ---- 0x0F592 -------------------------------------------------------------------------------

void put_0f592_tables(GameRom& rom) { put_table_words(rom, 0x0E23A, 32, 0x0100, 0x0108); }

// Shot down twice, in stage 3 and elsewhere, in either loop: the turret for
// 420, then the hull for 6400 (3400 in stage 3) with the second loop's bomb
// item outside stage 3.
TEST(LargeEnemyTwins, Enemy0f592IsDestroyedTwiceInStageThreeAndElsewhere) {
  for (const u16 s : {0, 3})
    for (const u16 in_loop : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "stage " << s << " loop " << in_loop);
      expect_twins(large_0f592, Scene{.stage = s, .hit_frame = 3, .frames = 9, .put_more = put_0f592_tables,
                                      .before_frame = [&](u32 f) {
                                        if (f == 1) wr(loop, in_loop);
                                        if (f == 8) enemy_twins::hit_every_entry();
                                      }});
      EXPECT_EQ(rd(large_enemy_count), 0);
      EXPECT_EQ(items_in_use(), s != 3 && in_loop != 0 ? 1u : 0u);
      EXPECT_NE(rd(body_flags, body_of_first()) & body_script_running, 0);
    }
}

// In its second phase the hull fans five bullets, seven in the second loop.
TEST(LargeEnemyTwins, Enemy0f592FansFiveOrSevenBullets) {
  for (const u16 in_loop : {0, 1}) {
    SCOPED_TRACE(in_loop);
    u32 before = 0;
    expect_twins(large_0f592, Scene{.hit_frame = 3, .frames = 6, .put_more = put_0f592_tables,
                                    .before_frame = [&](u32 f) {
                                      if (f == 1) wr(loop, in_loop);
                                      if (f != 5) return;
                                      wr(fire_timer, body_of_first(), u8{1});
                                      before = enemy_bullets_in_use();
                                    }});
    EXPECT_EQ(enemy_bullets_in_use() - before, in_loop != 0 ? 7u : 5u);
  }
  // The turret's shots with their random spread in the first phase.
  expect_twins(large_0f592, Scene{.frames = 100, .put_more = put_0f592_tables});
  EXPECT_GT(enemy_bullets_in_use(), 0u);
}

// After fifty claims it keeps 0xFFFF and draws no map sprite.
TEST(LargeEnemyTwins, Enemy0f592AfterFiftyClaims) {
  expect_twins(large_0f592, Scene{.claims_spent = true, .frames = 6, .put_more = put_0f592_tables});
  EXPECT_EQ(rd(object_word_22, first_slot), 0xFFFF);
  EXPECT_EQ(rd(draw_list_a_pointer), draw_list_a_base);
}

// The Japanese program's own run: with no ship to target the turret keeps
// its direction (48 here); with player 1 in play it turns toward it.
TEST(LargeEnemyJapanese, Enemy0f592TurretTurnsOnlyTowardATargetableShip) {
  for (const auto& [ships, turns] : {std::pair<u16, bool>{0, false}, {1, true}}) {
    SCOPED_TRACE(ships);
    twin(large_0f592, Scene{.ships = ships, .frames = 6, .put_more = put_0f592_tables,
                            .before_frame = [](u32 f) {
                              if (f == 1) wr(body_direction, entry(3), u8{48});
                            }},
         version_jp);
    EXPECT_EQ(rd(body_direction, entry(3)) != 48, turns);
  }
}

// ---- 0x0FB78 -------------------------------------------------------------------------------

void put_0fb78_tables(GameRom& rom) {
  put_table_words(rom, 0x101B2, 10, 0x6000, 0x0011);  // the guns' pictures
  put_table_words(rom, 0x0FC66, 9, 4, 0);             // the hatch's steps, 4 frames each
}

// The guns a frame from their first picture step, the plates at the start of
// their slide, the hatch idle a frame from its step; the hull's health high.
// (The hatch's step timer at 4 or more: words +20 and +22 as one long are no
// ROM address.)
void ready_0fb78() {
  wr(body_health, entry(0), u16{0x4000});
  for (const u32 k : {1u, 2u}) {
    wr(Field<u16>{16}, entry(k), u16{0});
    wr(Field<u16>{20}, entry(k), u16{0x0303});
    wr(body_word_28, entry(k), u16{1});
    wr(body_word_30, entry(k), u16{0x12});
  }
  for (const u32 k : {3u, 4u}) {
    for (const u32 w : {16u, 22u, 30u}) wr(Field<u16>{w}, entry(k), u16{0});
    wr(Field<u16>{20}, entry(k), u16{0x0202});
    wr(Field<u16>{24}, entry(k), u16{0x0040});
    wr(body_word_28, entry(k), u16{1});
  }
  const u32 hatch = entry(5);
  wr(body_sprite_code, hatch, u16{0x6D15});
  for (const u32 w : {16u, 22u}) wr(Field<u16>{w}, hatch, u16{0});
  wr(Field<u16>{18}, hatch, u16{1});
  wr(Field<u16>{20}, hatch, u16{4});
}

// The gun bursts with one ship and with two, the plates' slides and salvos.
TEST(LargeEnemyTwins, Enemy0fb78GunBurstsWithOneAndTwoShips) {
  for (const u16 ships : {1, 2}) {
    SCOPED_TRACE(ships);
    expect_twins(large_0fb78, Scene{.ships = ships, .frames = 60, .put_more = put_0fb78_tables,
                                    .before_frame = [](u32 f) {
                                      if (f == 1) ready_0fb78();
                                    }});
    EXPECT_GT(enemy_bullets_in_use(), 0u);
  }
}

// Below 3333 both plates break off in one frame, each with its ground blast
// and an effect, and are neither run nor drawn again.
TEST(LargeEnemyTwins, Enemy0fb78PlatesSlideThenBreakOff) {
  expect_twins(large_0fb78, Scene{.frames = 40, .put_more = put_0fb78_tables, .before_frame = [](u32 f) {
                                    if (f == 1) ready_0fb78();
                                    if (f == 30) wr(body_health, entry(0), u16{3332});
                                  }});
  for (const u32 k : {3u, 4u}) EXPECT_NE(rd(body_flags, entry(k)) & 0x0200, 0) << k;
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
            (std::vector<u16>{0x8002, 0x8002}));
}

// The hatch opened by the slot's word +36 and by its own byte +22; the kill
// after it opened drops the bomb item.
TEST(LargeEnemyTwins, Enemy0fb78HatchOpensAndTheKillDropsTheBombItem) {
  for (const bool by_word : {true, false}) {
    SCOPED_TRACE(by_word);
    const auto open = [&](u32 f) {
      if (f != 1) return;
      ready_0fb78();
      if (by_word) {
        wr(object_word_36, first_slot, u16{1});
        wr(Field<u16>{20}, entry(5), u16{1});  // else the 65,536-frame wait
      } else {
        wr(Field<u8>{22}, entry(5), u8{1});
      }
    };
    expect_twins(large_0fb78, Scene{.frames = 60, .put_more = put_0fb78_tables, .before_frame = open});
    EXPECT_EQ(rd(Field<u8>{23}, entry(5)), 1);
    EXPECT_EQ(rd(body_sprite_code, entry(5)), 0x5CDD);
    expect_twins(large_0fb78, Scene{.hit_frame = 61, .frames = 64, .put_more = put_0fb78_tables, .before_frame = open});
    EXPECT_EQ(items_in_use(), 1u);
    EXPECT_EQ(rd(p1_point_counter), 0x4910u);
  }
  // Idle, its kill drops none.
  expect_twins(large_0fb78, Scene{.hit_frame = 4, .frames = 6, .put_more = put_0fb78_tables,
                                  .before_frame = [](u32 f) {
                                    if (f == 1) ready_0fb78();
                                  }});
  EXPECT_EQ(items_in_use(), 0u);
}

// The Japanese program's own run while objects are frozen (from the first
// frame, the hull's colours at 0x10 before it): each frame without a hit still
// copies the colours (0x25 to the plates, 0x26 to entry 2), and the plates
// slide on, 0x40 a frame for the nine frames.
TEST(LargeEnemyJapanese, Enemy0fb78WhileFrozenCopiesItsColoursAndSlidesItsPlates) {
  twin(large_0fb78, Scene{.frames = 10, .put_more = put_0fb78_tables, .before_frame = [](u32 f) {
                            if (f != 1) return;
                            ready_0fb78();
                            for (const u32 k : {2u, 3u, 4u}) wr(body_attributes_high, entry(k), u8{0x10});
                            wr(objects_frozen, u16{1});
                          }},
       version_jp);
  EXPECT_EQ(rd(body_attributes_high, entry(2)), 0x26);
  for (const u32 k : {3u, 4u}) {
    EXPECT_EQ(rd(body_attributes_high, entry(k)), 0x25) << k;
    EXPECT_EQ(rd(Field<u16>{22}, entry(k)), 9 * 0x40) << k;
  }
}

// While objects are frozen the plates slide on in both programs (the slide
// does not look at the switch), 0x40 a frame for the nine frames; they neither
// fire nor break off (the hull's health below 3333 all the while).
TEST(LargeEnemyTwins, Enemy0fb78PlatesSlideOnWhileFrozen) {
  for (int version : {version_us, version_jp}) {
    SCOPED_TRACE(version);
    twin(large_0fb78, Scene{.frames = 10, .put_more = put_0fb78_tables, .before_frame = [](u32 f) {
                              if (f != 1) return;
                              ready_0fb78();
                              wr(body_health, entry(0), u16{3000});
                              wr(objects_frozen, u16{1});
                            }},
         version);
    for (const u32 k : {3u, 4u}) {
      EXPECT_EQ(rd(Field<u16>{22}, entry(k)), 9 * 0x40) << k;
      EXPECT_EQ(rd(body_flags, entry(k)) & 0x0200, 0) << k;
    }
  }
}

// The lower plate (entry 4) at a y of 0xFD40 or more, the object never seen
// (so it runs on out of view), the upper plate and the front guns kept out:
// its pair leaves from x + 0x200 and y - 0x580 in the US program; the
// Japanese one's long sum y + 0x2C0 carries 1 into x before y - 0x840.
TEST(LargeEnemyTwins, Enemy0fb78LowerPlatesPairCarriesIntoXOnlyInTheJapaneseProgram) {
  for (int version : {version_us, version_jp}) {
    SCOPED_TRACE(version);
    u32 gun = 0;
    twin(large_0fb78, Scene{.frames = 60, .put_more = put_0fb78_tables, .before_frame = [&](u32 f) {
                              if (f == 1) {
                                ready_0fb78();
                                wr(body_y, entry(0), u16{0xF800});
                                wr(Field<u16>{24}, entry(1), u16{0});
                                wr(body_flags, entry(3), static_cast<u16>(rd(body_flags, entry(3)) | 0x0200));
                                for (const u32 k : {1u, 2u}) wr(body_word_28, entry(k), u16{0x7FFF});
                              }
                              if (gun == 0 && !enemy_rom::bullets().empty()) gun = rd(body_position, entry(4));
                            }},
         version);
    const std::vector<enemy_rom::Bullet> shots = enemy_rom::bullets();
    ASSERT_GE(shots.size(), 2u);
    ASSERT_GE(gun & 0xFFFF, 0xFD40u);
    const u32 carry = version == version_jp ? 0x00010000 : 0;
    const u32 start = (((gun & 0xFFFF0000) + 0x02000000 + carry) & 0xFFFF0000) | ((gun - 0x580) & 0xFFFF);
    EXPECT_EQ(shots[0].position, start);
    EXPECT_EQ(shots[1].position, start + 0xFEC00000);
  }
}

// The Japanese program's own run: a pass mark that a part record gives as 2
// has bit 0 clear, so it counts as no pass; the mark keeps its other bits.
// The hatch opening from byte +22 = 2 takes its first step in the fourth
// update (timer 4) and goes on in the same frame: the step timer reloaded to 4
// is counted once more (3) and the byte is 3.
TEST(LargeEnemyJapanese, Enemy0fb78HatchMarkOfTwoRunsTheOpeningOnce) {
  twin(large_0fb78, Scene{.frames = 5, .put_more = put_0fb78_tables, .before_frame = [](u32 f) {
                            if (f != 1) return;
                            ready_0fb78();
                            wr(Field<u8>{22}, entry(5), u8{2});
                          }},
       version_jp);
  EXPECT_EQ(rd(Field<u8>{22}, entry(5)), 3);
  EXPECT_EQ(rd(Field<u16>{16}, entry(5)), 2);
  EXPECT_EQ(rd(Field<u16>{20}, entry(5)), 3);
}

// The first volley with both ships in play, the first frame that fires: with
// the mark byte 2 each gun (or plate) still fires at the other ship as well:
// two fans of three from each front gun, two pairs from each side gun.
TEST(LargeEnemyJapanese, Enemy0fb78MarkOfTwoStillFiresAtTheOtherShip) {
  for (const bool plates : {false, true}) {
    SCOPED_TRACE(plates);
    u32 first_volley = 0;
    twin(large_0fb78, Scene{.ships = 2, .frames = 60, .put_more = put_0fb78_tables, .before_frame = [&](u32 f) {
                              if (f == 1) {
                                ready_0fb78();
                                // The other weapons kept out: the plates off, or the guns' pictures held.
                                for (const u32 k : {1u, 2u, 3u, 4u}) {
                                  const bool plate = k >= 3;
                                  if (plate == plates) {
                                    wr(Field<u8>{plate ? 30u : 22u}, entry(k), u8{2});
                                  } else if (plate) {
                                    wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | 0x0200));
                                  } else {
                                    wr(body_word_28, entry(k), u16{0x7FFF});
                                  }
                                }
                              }
                              if (first_volley == 0) first_volley = enemy_bullets_in_use();
                            }},
         version_jp);
    EXPECT_EQ(first_volley, plates ? 8u : 12u);
  }
}

// ---- 0x1092E -------------------------------------------------------------------------------

constexpr u16 pair_codes[] = {0x7A00, 0x7A10, 0x7A20};

// Seventeen records: the core and entry 3 hittable, the core's pool 5000,
// the pair's countdown 1 at table offset 4, both arms a start delay of 2
// (reload 3), the turrets three shots, one burst, their first shot due.
void put_1092e(GameRom& rom) {
  std::vector<TemplateRecord> records(17);
  for (u32 e = 0; e < records.size(); e++) {
    TemplateRecord& r = records[e];
    r.attribute = static_cast<u16>(0x3310 + e);
    r.code = static_cast<u16>(0x0700 + 0x10 * e);
    r.script = rom.at(services_rom::script(0));
    r.speed = 1;
    r.direction = 16;
  }
  for (const u32 e : {0u, 3u}) {
    records[e].flags = body_in_use | body_hittable;
    records[e].health = 0x7FFF;
  }
  records[0].bytes[0] = 0x13;  // 5000
  records[0].bytes[1] = 0x88;
  records[11].bytes[1] = 1;
  records[11].bytes[3] = 4;
  for (const u32 e : {13u, 15u}) {
    records[e].timer = 0x0203;
    records[e].script = 0x00040000;  // the launch interval 4, not a ROM address
  }
  for (u32 e = 5; e <= 8; e++) {
    records[e].bytes[0] = 3;
    records[e].bytes[1] = 1;
    records[e].bytes[2] = 1;
    records[e].bytes[3] = 2;
  }
  const u32 past = enemy_rom::put_template(rom, rom.at(0x106BA), records);
  rom.put32(past, 0xFFFFFFFF);  // an empty damage list
  object_twins::put_type(rom, launched_type, 0x11748, 1, still);
  for (u32 k = 0; k < 3; k++) rom.put16(rom.at(0x1105A) + 2 * k, pair_codes[k]);
  put_table_words(rom, 0x11060, 12, 0x0040, 0x0020);  // the arm offsets
  put_table_words(rom, 0x11078, 24, 0x0A00, 1);        // arm A's launch rows
  put_table_words(rom, 0x110A8, 24, 0x0B00, 1);        // arm B's
  put_table_words(rom, 0x0EBC8, 32, 0x0100, 0x0108);   // the turret muzzles
}

// The arm trigger raised: each arm opens, launches twelve type-0x55 objects
// with its launch rows from the last to the first, and closes; the turrets
// fire at both ships meanwhile.
TEST(LargeEnemyTwins, Enemy1092eArmsLaunchTwelveEachAndTheTablesAreReadApart) {
  std::set<u16> codes, arm_moves;
  expect_twins(large_1092e, Scene{.ships = 2, .frames = 100, .put_more = put_1092e, .before_frame = [&](u32 f) {
                                    if (f == 1) wr(object_word_26, first_slot, u16{1});
                                    if (f == 1) return;
                                    codes.insert(rd(body_sprite_code, entry(11)));
                                    arm_moves.insert(
                                        static_cast<u16>(rd(body_y, entry(14)) - rd(body_y, entry(0)) - 0x0C00));
                                  }});
  std::set<std::pair<u16, u16>> rows;
  for (u16 k = 0; k < 12; k++) {
    rows.insert({static_cast<u16>(0x0A00 + 2 * k), static_cast<u16>(0x0A01 + 2 * k)});
    rows.insert({static_cast<u16>(0x0B00 + 2 * k), static_cast<u16>(0x0B01 + 2 * k)});
  }
  EXPECT_EQ(launched_words(), rows);
  EXPECT_EQ(rd(object_word_26, first_slot), 0);
  EXPECT_GT(enemy_bullets_in_use(), 0u);
  // Both programs' runs: the pair's codes come from the pair table, the arm
  // tip's moves from the arm table (0 where the arm stands).
  for (const u16 c : {pair_codes[0], pair_codes[1], pair_codes[2]}) EXPECT_EQ(codes.count(c), 1u) << std::hex << c;
  std::set<u16> arm_words = {0};
  for (u16 k = 0; k < 12; k++) arm_words.insert(static_cast<u16>(0x0040 + 0x20 * k));
  for (const u16 m : arm_moves) EXPECT_EQ(arm_words.count(m), 1u) << std::hex << m;
  EXPECT_GT(arm_moves.size(), 6u);
}

// The Japanese program's own run: with no ship to target the four turrets
// keep their direction (16 from the records); with player 1 in play they turn.
TEST(LargeEnemyJapanese, Enemy1092eTurretsTurnOnlyTowardATargetableShip) {
  for (const auto& [ships, turns] : {std::pair<u16, bool>{0, false}, {1, true}}) {
    SCOPED_TRACE(ships);
    twin(large_1092e, Scene{.ships = ships, .frames = 10, .put_more = put_1092e}, version_jp);
    for (u32 k = 5; k <= 8; k++) EXPECT_EQ(rd(body_direction, entry(k)) != 16, turns) << k;
  }
}

// Taken to 4799 the pool sets off the twelve effects and blows all four
// turrets apart in that frame; 4800 does neither.
TEST(LargeEnemyTwins, Enemy1092eTurretsBlowUpBelow4800) {
  for (const auto& [health, blown] : {std::pair{u16{0x7FFE}, true}, {u16{0x7FFF}, false}}) {
    SCOPED_TRACE(blown);
    expect_twins(large_1092e, Scene{.frames = 6, .put_more = put_1092e, .before_frame = [&, health = health](u32 f) {
                                      if (f != 4) return;
                                      wr(body_word_28, entry(0), u16{4800});
                                      enemy_rom::hit_by_p1(entry(0), health);
                                    }});
    EXPECT_EQ(rd(body_word_28, entry(13)), blown ? 1 : 0);
    for (u32 k = 5; k <= 8; k++) EXPECT_EQ((rd(body_flags_high, entry(k)) & 0x02) != 0, blown) << k;
    EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size).size(),
              blown ? 12u : 0u);
  }
}

// The kill: 2500 points, 48 frames of the blast sequence, every entry's
// blast script from the 49th.
TEST(LargeEnemyTwins, Enemy1092eBlowsUpInTheFortyNinthFrame) {
  expect_twins(large_1092e, Scene{.hit_frame = 3, .frames = 3 + 49, .put_more = put_1092e});
  EXPECT_EQ(rd(p1_point_counter), 0x2510u);
  EXPECT_EQ(rd(body_flags, entry(0)) & body_script_running, 0);
  expect_twins(large_1092e, Scene{.hit_frame = 3, .frames = 3 + 50, .put_more = put_1092e});
  for (u32 k = 0; k < 17; k++) EXPECT_NE(rd(body_flags, entry(k)) & body_script_running, 0) << k;
  EXPECT_EQ(rd(large_enemy_count), 0);
}

// ---- Dispatch and the relation -------------------------------------------------------------

TEST(LargeEnemyDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {true, 0x0F58C, &large_enemy_update_0f592<version_jp>},
      {true, 0x0FB72, &large_enemy_update_0fb78<version_jp>},
      {true, 0x10928, &large_enemy_update_1092e<version_jp>},
  });
}

TEST(LargeEnemyDispatch, TablesLieSixBytesLowerAndThePairAndArmTablesApart) {
  for (const u32 a : {0x0F580u, 0x0FB4Eu, 0x10896u, 0x0FC66u, 0x101B2u, 0x1105Au, 0x11060u, 0x11078u, 0x110A8u,
                      0x0EBC8u, 0x0E23Au, 0x0F592u, 0x0FB78u, 0x1092Eu})
    EXPECT_EQ(rom_address<version_jp>(a), a - 6) << std::hex << a;
  // The Japanese 0x1105A is the arm table, the US one the pair table.
  EXPECT_EQ(rom_address<version_jp>(0x11060), 0x1105Au);
  EXPECT_EQ(rom_address<version_jp>(0x1105A), 0x11054u);
}

}  // namespace large_enemies_twins_test
