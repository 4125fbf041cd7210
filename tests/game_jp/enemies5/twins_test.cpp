// The fifth block over the version: the same scene (type table, templates,
// tables, ships, hits, the late-boss words and frames) at the US places of a
// US ROM and at their Japanese images in a Japanese ROM, each run through its
// own program's object runner, or the phase and firing routines called
// directly on one slot state. Both give the same work RAM (the ROM addresses
// that it keeps compared through the relation), sprite RAM and draw lists,
// register writes and clock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/on_fiber.h"
#include "support/register_log.h"
#include "support/services_rom.h"
#include "support/sound_requests.h"
#include "support/twin_outcome.h"

#include "fifth_block_scene.h"

namespace twins_test {

using namespace fifth_block_scene;
using action_program::run;
using enemy_rom::TemplateRecord;

constexpr u32 fuse_table = 0x03AA00;  // the launched enemy's, where its spawner points

// 0x3F906's four heading records and 0x40568's sprite table.
void put_3f906_records(GameRom& rom) {
  for (u32 b = 0; b < 16; b++) rom.put16(rom.at(0x03F97A) + 2 * b, static_cast<u16>(0x4100 + 0x0111 * b));
}
void put_40568_sprites(GameRom& rom) {
  for (u32 s = 0; s < 16; s++) rom.put16(0x007CC8 + 2 * s, static_cast<u16>(2 * s));
  for (u32 w = 0; w < 0x20; w++) rom.put16(rom.at(0x0407CA) + 2 * w, static_cast<u16>(0x5A00 + w));
}

const std::vector<u8> turret_spawn(u16 selector, u8 direction = 0, u8 travel = 0) {
  return {0x30, 0x2F, direction, travel, 0x18, 0x00, static_cast<u8>(selector >> 8), static_cast<u8>(selector)};
}

// The twenty set-ups whose handlers lie elsewhere, and the four of this share's handlers.
const std::vector<Kind>& set_ups() {
  static const std::vector<Kind> kinds = {
      {0x435BE, still, 0x435F4, 3},
      {0x426AA, still, 0x426E0, 2},
      {0x42BAA, still, 0x42BFC, 6, {}, {26}, put_42cc0_words},
      {0x42B24, still, 0x42BFC, 6, {}, {26}, put_42cc0_words},
      {0x431C8, still, 0x43208, 1},
      {0x43170, still, 0x43208, 1},
      {0x4254A, still, 0x4256E, 1},
      {0x3C268, still, 0x3C28A, 2},
      {0x3C7B0, still, 0x3C7D6, 0},
      {0x3CA02, still, 0x3CA3E, 0},
      {0x3CC0A, still, 0x3CC34, 1},
      {0x3CE40, still, 0x3CE78, 2, {}, {}, {}, bytes_of({parent, 0x01400000})},
      {0x43446, still, 0x4345E, 1},
      {0x3F812, still, 0x3F84A, 4},
      {0x3F906, still, 0x3F99A, 1, {}, {}, put_3f906_records},
      {0x3FD72, still, 0x3FD90, 1},
      {0x3FC26, still, 0x3FC58, 1},
      {0x3C63E, still, 0x3C672, 2},
      {0x404F8, still, 0x40530, 1, {}, {}, {}, bytes_of({0x22000A00})},
      {0x407D6, still, 0x40830, 1, {}, {}, {}, bytes_of({0x20001000, 0x01400080})},
      {0x3FF44, still, 0x3FFA6, 2, {}, {}, {}, turret_spawn(0, 16)},
      {0x3A2F4, still, 0x3A338, 2},
      {0x3BEDC, still, 0x3BF02, 2},
      {0x3A744, still, 0x3A788, 1, {}, {}, {}, bytes_of({parent, 0x04000200, 0x0000183A})},
  };
  return kinds;
}

const Kind& set_up_of(u32 init) {
  for (const Kind& k : set_ups())
    if (k.init == init) return k;
  ADD_FAILURE() << "no set-up " << std::hex << init;
  return set_ups()[0];
}

// ---- The set-ups --------------------------------------------------------------------------

TEST(FifthBlockTwins, EverySetUpAtRankZeroAndAtARankThatWrapsItsBytes) {
  for (const Kind& k : set_ups()) {
    expect_twins(k, Scene{.rank = 0});
    expect_twins(k, Scene{.rank = 0x20});
    EXPECT_FALSE(ended()) << std::hex << k.init;
  }
  // The part offsets of the plain and the mirrored set-up, at their Japanese places.
  expect_twins(set_up_of(0x42BAA), Scene{});
  EXPECT_EQ(ram_read32(first_slot + 26), 0x431B6u);
  expect_twins(set_up_of(0x42B24), Scene{});
  EXPECT_EQ(ram_read32(first_slot + 26), 0x431CEu);
  EXPECT_EQ(slot_word(42), (64 - 0x05) & 63);  // the mirrored directions
}

TEST(FifthBlockTwins, ClaimsWithAFreeAndAFullTable) {
  for (u32 init : {0x3F906u, 0x3FC26u}) {
    SCOPED_TRACE(testing::Message() << std::hex << init);
    expect_twins(set_up_of(init), Scene{});
    EXPECT_EQ(slot_word(22), 0);
    EXPECT_EQ(rd(map_cell_flags[0]), 0x8000);
    expect_twins(set_up_of(init), Scene{.table_full = true});
    EXPECT_EQ(slot_word(22), 0xFFFF);
  }
}

TEST(FifthBlockTwins, TheHeadingRecordsAndTheEarlyEnds) {
  // Heading 48: the mirror bit and the fourth record, read at its Japanese place.
  expect_twins(set_up_of(0x3F906), Scene{.script = {0x30, 0x00}});
  EXPECT_EQ(ram_read8(first_slot + 35), 48);
  EXPECT_EQ(rd(body_sprite_code, body_entry(0)), 0x4100 + 0x0111 * 12);
  // None of 0x3F906 while a large enemy lives; no 0x404F8 without a ship.
  expect_twins(set_up_of(0x3F906), Scene{.large_count = 1, .frames = 2});
  EXPECT_TRUE(ended());
  expect_twins(set_up_of(0x404F8), Scene{.ships = 0, .frames = 2});
  EXPECT_TRUE(ended());
  expect_twins(set_up_of(0x404F8), Scene{.ships = 2, .frames = 2});
  EXPECT_FALSE(ended());
  EXPECT_TRUE(ram_read32(first_slot + 24) == p1_ship || ram_read32(first_slot + 24) == p2_ship);
}

// ---- The late-boss turret 0x4000C ----------------------------------------------------------

Kind turret(u16 selector, u8 direction = 0, u8 travel = 0) {
  return {0x3FF44,
          0x4000C,
          0x3FFA6,
          2,
          {{.flags = 0xA000, .code = 0x7000, .health = 3000, .speed = 0x20, .bytes = {0, 5, 0, 0}},
           {.flags = 0x8080, .code = 0x7357, .timer = 3, .scroll_step = 4},
           {.flags = 0x8080, .code = 0x735B, .timer = 3}},
          {},
          {},
          turret_spawn(selector, direction, travel)};
}

TEST(FifthBlockTwins, TheTurretsThreeProgrammesAndAnUnknownSelector) {
  for (u16 selector : {0, 4, 8, 12})
    for (u16 second_loop : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "selector " << selector << " loop " << second_loop);
      expect_twins(turret(selector, 8, 6), Scene{.frames = 260, .each = set_at(0, loop, second_loop)});
      if (selector == 12) EXPECT_EQ(bullets(), 0u);
      else EXPECT_GT(bullets(), 0u);
    }
}

TEST(FifthBlockTwins, TheTurretsHoldWordAndItsGunBlownOffBelow1227) {
  // boss_gun_open from the gun's first opening to frame 70, then again later.
  expect_twins(turret(0), Scene{.frames = 200,
                                .each = both(set_at(5, boss_gun_open, 1),
                                             both(set_at(70, boss_gun_open, 0), set_at(120, boss_gun_open, 1)))});
  for (u16 health : {1227, 1226}) {
    expect_twins(turret(0), Scene{.frames = 40, .each = hit_at(20, 0, health)});
    EXPECT_EQ(rd(body_attributes, body_entry(2)) == 0, health == 1226);
  }
}

TEST(FifthBlockTwins, TheTurretBlowsUpOnEachSignalAndAfter900UnfrozenFrames) {
  for (RamWord signal : {late_boss_last_phase, escort_blowup_signal}) {
    expect_twins(turret(4), Scene{.frames = 40, .each = set_at(12, signal, 1)});
    EXPECT_EQ(rd(boss_turret_count), 0);
  }
  // Ten frozen frames put the end of its life ten frames later.
  expect_twins(turret(8), Scene{.frames = 930,
                                .each = both(set_at(100, objects_frozen, 1), set_at(110, objects_frozen, 0))});
  EXPECT_EQ(rd(boss_turret_count), 0);
}

// ---- The escort 0x3A39E ----------------------------------------------------------------------

const Kind covered_gun = {0x3A2F4,
                          0x3A39E,
                          0x3A338,
                          2,
                          {{.flags = 0x8000, .attribute = 0x2500, .timer = 5, .health = 0x7000, .bytes = {0, 0, 9, 0}},
                           {.flags = 0x8000, .attribute = 0x3400, .health = 0x0400, .bytes = {1, 3, 16, 0}},
                           {.flags = 0x8000, .attribute = 0x2900, .health = 0x0100}}};

TEST(FifthBlockTwins, TheCoveredGunsCoverBurstsAndBlowUps) {
  // Placed low and high (mirrored). The cover shot off at frame 10 while
  // late_boss_phase holds the gun until frame 40; the core shot down at 150.
  for (u16 y : {0x2000, 0x1000}) {
    SCOPED_TRACE(y);
    const auto phase = both(set_at(0, late_boss_phase, 1), set_at(40, late_boss_phase, 0));
    expect_twins(covered_gun, Scene{.ship_x = 0x3600, .place_y = y, .frames = 160,
                                    .each = both(phase, both(hit_at(10, 2, 0xFFF0), hit_at(150, 1, 0xFFF0)))});
    EXPECT_EQ(rd(escort_blowup_signal), 1);
    EXPECT_NE(rd(p1_point_counter), 0u);
  }
  // The boss beaten: unscored; a bomb going off wears the core down.
  expect_twins(covered_gun, Scene{.frames = 30, .each = [](int, u32 f) {
                                    if (f == 20) wr(boss_flags, u8{0x02});
                                  }});
  EXPECT_EQ(rd(escort_blowup_signal), 1);
  EXPECT_EQ(rd(p1_point_counter), 0u);
  expect_twins(covered_gun, Scene{.frames = 30, .each = both(both(hit_at(8, 2, 0xFFF0), hit_at(12, 1, 0)),
                                                             set_at(12, bomb_flags, 0x8000))});
  EXPECT_EQ(rd(escort_blowup_signal), 1);
  // A full pair queue drops the cover's and the core's effects and writes nothing past it.
  expect_twins(covered_gun, Scene{.frames = 14, .each = both(hit_at(10, 2, 0xFFF0), [](int, u32 f) {
                                    if (f == 0)
                                      for (u32 k = 0; k < pair_queue.count; k++) ram_write32(pair_queue.at(k), parent);
                                  })});
  EXPECT_EQ(ram_read32(pair_queue.end()), 0u);
  EXPECT_NE(rd(body_flags, body_entry(1)) & body_hittable, 0);  // the core opened all the same
}

// The boss beaten: the Japanese escort hands its kill the hit bits of every
// ship that can be targeted (`live_ship_hit_bits`, an OR of 8 cycles for each
// such ship), which the kill pays nothing for then; the US escort hands none
// and makes no call. The blow-up's update with both ships in play less the
// one with neither: 16 cycles in the Japanese program, none in the US one.
TEST(FifthBlockTwins, TheJapaneseEscortBeatenWithTheBossTakesTheLiveShipsHitBits) {
  const auto blow_up = [](int version, u16 ship_flags_word) {
    run_twin(covered_gun, Scene{.frames = 3}, version);
    u64 cycles = 0;
    run([&] {
      wr(boss_flags, u8{0x02});
      for (const u32 ship : {p1_ship, p2_ship}) wr(ship_flags, ship, ship_flags_word);
      const u32 body = rd(object_body, first_slot);
      cycles = on_fiber::clock_across([&] {
        version == version_us ? enemy_update_3a39e<version_us>(first_slot, body)
                              : enemy_update_3a39e<version_jp>(first_slot, body);
      });
    });
    return cycles;
  };
  for (const auto& [version, more] : {std::pair<int, u64>{version_us, 0}, {version_jp, 2 * cost::alu_w_mr.cycles}}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(blow_up(version, ship_in_play) - blow_up(version, 0), more);
    EXPECT_EQ(rd(p1_point_counter), 0u);
  }
}

// The Japanese escort rewards a hit on its gun with the gun entry itself: the
// gun's flags (bit 9 clear here) decide the hit sound 0x225D, not the silent
// base's (bit 9 set). The hit frame runs inside frame 5's action, where the
// filed sound can still be read (the next vblank's sound tick plays it away).
TEST(FifthBlockJapanese, TheCoveredGunsHitSoundGoesByTheGun) {
  const auto hit_sound = [](u16 base_flags, u16 gun_flags) {
    Kind k = covered_gun;
    k.parts[0].flags = base_flags;
    k.parts[1].flags = gun_flags;
    bool sounded = false;
    run_twin(k, Scene{.frames = 6, .each = both(hit_at(2, 2, 0xFFF0), [&](int, u32 f) {
                        if (f != 5) return;
                        enemy_rom::hit_by_p1(body_entry(1), 0x0300);
                        sound_requests::clear();
                        run_slots<version_jp>();
                        sounded = sound_requests::heard(0x225D);
                      })},
             version_jp);
    EXPECT_NE(rd(body_flags, body_entry(2)) & body_script_running, 0);  // the cover is off
    EXPECT_EQ(rd(body_health, body_entry(1)), 0x0300);                  // the gun hit, standing
    return sounded;
  };
  EXPECT_TRUE(hit_sound(0x8200, 0x8000));
  EXPECT_FALSE(hit_sound(0x8000, 0x8200));
}

// ---- The large escort 0x3BF68 ---------------------------------------------------------------

Kind sliding_escort() {
  return {0x3BEDC,
          0x3BF68,
          0x3BF02,
          2,
          {{.flags = 0xA000, .attribute = 0x1000, .health = 0x2000, .bytes = {0, 0, 5, 0}},
           {.flags = 0x8000, .attribute = 0x1000, .code = 0x7F98, .scroll_step = 0x0303, .script = 0x00010014,
            .health = 4, .bytes = {0, 0, 16, 0}},
           {.flags = 0x8000, .attribute = 0x1000, .timer = 8, .scroll_step = 0x46}},
          {},
          [](GameRom& rom) {
            const u8 actions[6] = {3, 3, 3, 3, 2, 3};
            const u16 frames[6] = {10, 10, 10, 10, 2, 10};
            for (u32 r = 0; r < 6; r++) {
              rom.put8(rom.at(0x03C206) + 4 * r, actions[r]);
              rom.put8(rom.at(0x03C206) + 4 * r + 1, 3);
              rom.put16(rom.at(0x03C206) + 4 * r + 2, frames[r]);
            }
            for (u16 i = 0; i <= 0x46; i += 2) rom.put16(rom.at(0x03C21E) + i, static_cast<u16>(0x10 * i - 0x200));
          }};
}
// The escort's mode byte (the motion script's 0x84 sets it in play).
std::function<void(int, u32)> mode(u8 m) {
  return [=](int, u32 f) {
    if (f == 0) ram_write8(first_slot + 36, m);
  };
}

TEST(FifthBlockTwins, TheLargeEscortsShutterCycleAndItsBlowUps) {
  // late_boss_phase on: the shutter slides home, the body opens, the gun's
  // sequence and volleys run, the shutter slides out and pauses.
  for (u8 m : {0, 2}) {
    expect_twins(sliding_escort(), Scene{.frames = 330, .each = both(mode(m), set_at(0, late_boss_phase, 1))});
    EXPECT_GT(bullets(), 0u);
  }
  // Halfway home: the shutter stands off by the offset table's word.
  expect_twins(sliding_escort(), Scene{.frames = 40, .each = set_at(0, late_boss_phase, 1)});
  EXPECT_NE(rd(body_x, body_entry(2)), rd(body_x, body_entry(0)));
  // Shot down in mode 4 (scored); the signal words in modes 6 and 2 (unscored).
  expect_twins(sliding_escort(), Scene{.frames = 40, .each = both(mode(4), hit_at(20, 0, 0xFFF0))});
  EXPECT_EQ(rd(escort_down_a), 1);
  EXPECT_NE(rd(p1_point_counter), 0u);
  expect_twins(sliding_escort(), Scene{.frames = 40, .each = both(mode(6), set_at(20, escort_blowup_signal, 1))});
  EXPECT_EQ(rd(escort_down_b), 1);
  EXPECT_EQ(rd(p1_point_counter), 0u);
  expect_twins(sliding_escort(), Scene{.frames = 40, .each = both(mode(2), set_at(20, late_boss_last_phase, 1))});
  EXPECT_EQ(rd(escort_down_a) + rd(escort_down_b), 0);
}

// ---- The launched enemy 0x3A7C0 --------------------------------------------------------------

// Its parent's template: the parent, no start offset, not mirrored, speed
// 0x18 and direction 16 (straight down) for the second form, the fuse table
// (set by version), member index 5.
Kind launched(u8 first_form) {
  return {0x3A744,
          0x3A7C0,
          0x3A788,
          1,
          {{.flags = 0x8000, .attribute = 0x2900, .code = 0x0C90, .health = 0x0010, .speed = 0x08, .direction = 16,
            .bytes = {0, first_form, 0, 0}},
           {.flags = 0x8000, .attribute = 0x3000, .code = 0x0F6E, .timer = 40}},
          {28},
          [](GameRom& rom) {
            for (u32 i = 0; i < 8; i++) rom.put16(rom.at(fuse_table) + 2 * i, static_cast<u16>(10 + 4 * i));
            for (u32 r = 0; r < 6; r++) {
              rom.put16(rom.at(0x03A9A8) + 8 * r, static_cast<u16>(0x0A00 + r));
              rom.put16(rom.at(0x03A9A8) + 8 * r + 2, 0x0303);
              rom.put32(rom.at(0x03A9A8) + 8 * r + 4, 0xF000F000 + r);
            }
          },
          bytes_of({parent, 0, 0x00011810, 0, 0x00050000})};
}
std::function<void(int, u32)> fuse_table_of_version() {
  return [](int version, u32 f) {
    if (f == 0) ram_write32(first_slot + 28, version == version_us ? fuse_table : rom_address<version_jp>(fuse_table));
  };
}

TEST(FifthBlockTwins, TheLaunchedEnemysChangeOfFormAndAFuseLitByAnotherMember) {
  expect_twins(launched(7), Scene{.frames = 30, .each = fuse_table_of_version()});
  EXPECT_EQ(rd(body_sprite_code, body_entry(0)), 0x06A0);
  // Another member (index 2) destroyed at frame 5: the fuse from the table's
  // byte offset 2, then the burst, with two more bullets for the signal.
  expect_twins(launched(200), Scene{.frames = 60,
                                    .each = both(fuse_table_of_version(),
                                                 both(set_at(5, large_enemy_count, 3),
                                                      set_at(0, escort_blowup_signal, 2)))});
  EXPECT_EQ(bullets(), 3u);
  EXPECT_EQ(rd(large_enemy_count), 3);  // a fuse's end leaves it
}

TEST(FifthBlockTwins, TheLaunchedEnemysBurstByTheXBand) {
  const struct {
    u16 x;
    u16 ship_x;  // near: within 0x1800 of the burst
    u32 bullets;
  } cases[] = {{0x13FF, 0x5000, 0}, {0x1400, 0x1400, 0}, {0x1400, 0x5000, 2}, {0x2800, 0x2800, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.x << " " << c.ship_x);
    expect_twins(launched(200),
                 Scene{.ship_x = c.ship_x, .ship_y = 0x2000, .frames = 8,
                       .each = both(both(fuse_table_of_version(), set_at(0, escort_blowup_signal, 1)),
                                    [x = c.x](int, u32 f) {
                                      if (f == 0) wr(body_x, parent, x);
                                      if (f == 4) wr(boss_flags, u8{0x02});
                                    })});
    EXPECT_EQ(bullets(), c.bullets);
    EXPECT_EQ(rd(large_enemy_count), 6);  // its own index + 1
  }
}

// The escorts' blasts in the blow-up's frame. The US escorts start them in
// mode 0, which keeps the attribute words, and 0x3A7C0 and 0x3BF68 clear
// entry 0's word +18 before destroy_object; the Japanese escorts hand the
// sound code just requested on as the option (0x6237, 0x6233, 0xA25C), which
// clears the attribute words, and keep word +18.
TEST(FifthBlockJapanese, TheEscortsBlastsTakeTheSoundCodeAsTheirOption) {
  constexpr u32 last = 6;  // the frame of the blow-up, the scene's last
  const auto beaten = [](int, u32 f) {
    if (f == last) wr(boss_flags, u8{0x02});
  };
  const auto word_18 = [](int, u32 f) {
    if (f == last) wr(body_scroll_step_offset, body_entry(0), u16{0x0002});
  };
  const struct {
    const char* type;
    Kind kind;
    std::function<void(int, u32)> blow_up;
    u32 blasting;        // the entries that blast
    bool clears_word_18;  // in the US program
  } cases[] = {
      {"0x3A39E", covered_gun, beaten, 2, false},
      {"0x3A7C0", launched(200), both(fuse_table_of_version(), beaten), 1, true},
      {"0x3BF68", sliding_escort(), set_at(last, escort_blowup_signal, 1), 1, true},
  };
  for (const auto& c : cases)
    for (int version : {version_us, version_jp}) {
      SCOPED_TRACE(testing::Message() << c.type << (version == version_us ? " US" : " Japanese"));
      // Blast class 0's script: one long step that writes no attribute.
      Kind kind = c.kind;
      kind.tables = [tables = c.kind.tables](GameRom& rom) {
        if (tables) tables(rom);
        rom.put16(rom.at(services_rom::script(0)), 0x0040);
        rom.put16(rom.at(services_rom::script(0)) + 2, 0x0631);
      };
      run_twin(kind, Scene{.frames = last + 1, .each = both(c.blow_up, word_18)}, version);
      for (u32 k = 0; k < c.blasting; k++) {
        EXPECT_NE(rd(body_flags, body_entry(k)) & body_script_running, 0) << k;
        if (version == version_us)
          EXPECT_NE(rd(body_attributes, body_entry(k)), 0) << k;
        else
          EXPECT_EQ(rd(body_attributes, body_entry(k)), 0) << k;
      }
      const bool cleared = version == version_us && c.clears_word_18;
      EXPECT_EQ(rd(body_scroll_step_offset, body_entry(0)), cleared ? 0 : 0x0002);
    }
}

// ---- The phase and firing routines, called directly ------------------------------------------

constexpr u32 direct_slot = task_slot_address(12);
constexpr u32 direct_body = body_pool_a;
u32 direct_entry(u32 k) { return direct_body + k * body_entry_size; }

struct Direct {
  ObjectRoutine us;
  ObjectRoutine jp;
  u8 count;
  std::function<void(GameRom&)> tables;
  std::function<void()> set_up;
  u32 frames;
  std::function<void(u32)> each = {};
};

TwinOutcome run_direct(const Direct& d, int version) {
  GameRom rom(version);
  enemy_twins::put_common(rom);
  if (d.tables) d.tables(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  const ObjectRoutine routine = version == version_us ? d.us : d.jp;
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    clear_late_boss_words();
    enemy_rom::place_ship(p1_ship, 0x3000, 0x3800);
    enemy_rom::place_ship(p2_ship, 0x1800, 0x3000);
    enemy_rom::make_object(direct_slot, direct_body, d.count, scene_type);
    d.set_up();
  });
  for (u32 f = 0; f < d.frames; f++)
    run([&] {
      wr(frame_count, static_cast<u16>(f));
      if (d.each) d.each(f);
      services_rom::new_output();
      routine(direct_slot, direct_body);
    });
  return capture_twin_outcome(log);
}

// (The board is left as the Japanese program left it.)
void expect_direct_twins(const Direct& d) {
  const TwinOutcome us = run_direct(d, version_us);
  expect_same_outcome(us, run_direct(d, version_jp));
}

// 0x40568's phases by its phase word, as its update chooses them.
template <int V>
void orbiter_phases(u32 slot, u32 body) {
  switch (ram_read16(slot + 22)) {
    case 0: return enemy_40568_phase_enter<V>(slot, body);
    case 4: return enemy_40568_phase_chase<V>(slot, body);
    case 8: return enemy_40568_phase_orbit<V>(slot, body);
    default: return;
  }
}

// Phase 0 with its sprite two steps from the last opening picture, heading 40;
// entry 1 the point that circles player 1's ship.
void orbiter(u16 phase, u16 fuse) {
  ram_write16(direct_slot + 22, phase);
  ram_write32(direct_slot + 24, p1_ship);
  ram_write16(direct_slot + 28, fuse);
  const u32 e0 = direct_entry(0), e1 = direct_entry(1);
  wr(body_sprite_code, e0, u16{0x5A76});
  wr(body_x, e0, u16{0x2C00});
  wr(body_y, e0, u16{0x3400});
  wr(body_speed, e0, u8{4});
  wr(body_direction, e0, u8{40});
  ram_write8(e0 + 28, 1);
  ram_write8(e0 + 29, 3);
  wr(body_speed, e1, u8{0x10});
  wr(body_direction, e1, u8{0});
}

TEST(FifthBlockTwins, TheOrbitersThreePhases) {
  const Direct through{&orbiter_phases<version_us>, &orbiter_phases<version_jp>, 1, put_40568_sprites,
                       [] { orbiter(0, 32); }, 120};
  expect_direct_twins(through);
  EXPECT_EQ(ram_read16(direct_slot + 22), 8);
  EXPECT_GT(bullets(), 0u);
  // The late-boss fan of nine once the fuse runs out.
  Direct fan = through;
  fan.set_up = [] { orbiter(8, 3); };
  fan.frames = 6;
  fan.each = [](u32 f) {
    if (f == 1) wr(late_boss_phase, u16{1});
  };
  expect_direct_twins(fan);
  EXPECT_EQ(bullets(), 2u + 9u);  // the pair of frame 0, then the fan
}

TEST(FifthBlockTwins, TheOrbiterTakesTheCircleWithin0x7FFAndNotAt0x800) {
  for (u16 dx : {0x7FF, 0x800}) {
    // Both entries still: entry 1 on the ship, entry 0 dx to its right.
    const Direct chase{&enemy_40568_phase_chase<version_us>, &enemy_40568_phase_chase<version_jp>, 1,
                       put_40568_sprites,
                       [dx] {
                         orbiter(4, 32);
                         wr(body_speed, direct_entry(0), u8{0});
                         wr(body_speed, direct_entry(1), u8{0});
                         wr(body_x, direct_entry(0), static_cast<u16>(0x3000 + dx));
                         wr(body_y, direct_entry(0), u16{0x3800});
                       },
                       1};
    expect_direct_twins(chase);
    EXPECT_EQ(ram_read16(direct_slot + 22), dx == 0x7FF ? 8 : 4) << dx;
  }
}

TEST(FifthBlockTwins, TheSixPartsWithDelaysZeroAndOne) {
  const Direct parts{&large_enemy_42cc0_parts_phase<version_us>, &large_enemy_42cc0_parts_phase<version_jp>, 6,
                     [](GameRom& rom) {
                       const u16 delays[6] = {1, 0, 1, 3, 1, 2};
                       for (u32 k = 0; k < 6; k++) rom.put16(rom.at(0x043084) + 2 * k, delays[k]);
                     },
                     [] {
                       ram_write16(direct_slot + 22, 4);
                       for (u32 k = 1; k <= 6; k++) {
                         wr(body_sprite_code, direct_entry(k), u16{214});
                         wr(body_x, direct_entry(k), static_cast<u16>(0x1000 + 0x600 * k));
                         wr(body_y, direct_entry(k), u16{0x1000});
                       }
                       wr(bullet_rank, u16{0x0010});
                     },
                     400};
  expect_direct_twins(parts);
  EXPECT_EQ(ram_read16(direct_slot + 22), 0);  // all six done: the wait again
  EXPECT_EQ(bullets(), 48u);
  EXPECT_EQ(rd(bullet_rank), 0x0010);
}

// With a ship to target (without one the versions differ: the Japanese
// program's own test, FifthBlockLargeJapanese.The42734sFirstFanWithNoShipGoesAlongTheHull).
TEST(FifthBlockTwins, The42734FansAtCountsThreeAndOne) {
  const Direct fire{&large_enemy_42734_fire_phase<version_us>, &large_enemy_42734_fire_phase<version_jp>, 2, {},
                    [] {
                      ram_write16(direct_slot + 22, 8);
                      ram_write16(direct_slot + 26, 15);
                      wr(body_x, direct_entry(0), u16{0x3000});
                      wr(body_y, direct_entry(0), u16{0x1000});
                      wr(body_direction, direct_entry(0), u8{2});
                    },
                    15};
  expect_direct_twins(fire);
  EXPECT_EQ(bullets(), 11u);
  EXPECT_EQ(ram_read16(direct_slot + 22), 12);
}

TEST(FifthBlockTwins, The43240sFourShotsMirroredAndNot) {
  for (u8 mirrored : {0, 4}) {
    const Direct fire{&enemy_43240_fire_phase<version_us>, &enemy_43240_fire_phase<version_jp>, 1, {},
                      [mirrored] {
                        ram_write16(direct_slot + 22, 8);
                        ram_write16(direct_slot + 26, 9);
                        wr(body_x, direct_entry(0), u16{0x2800});
                        wr(body_y, direct_entry(0), u16{0x1000});
                        wr(body_attributes_low, direct_entry(0), mirrored);
                      },
                      36};
    expect_direct_twins(fire);
    EXPECT_EQ(bullets(), 4u);
    EXPECT_EQ(ram_read16(direct_slot + 22), 12);
  }
}

// ---- Dispatch --------------------------------------------------------------------------------

TEST(FifthBlockDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  object_twins::expect_japanese_labels({
      {false, 0x43636, &large_enemy_init_435be<version_jp>}, {false, 0x42722, &large_enemy_init_426aa<version_jp>},
      {false, 0x42C22, &large_enemy_init_42baa<version_jp>}, {false, 0x42B9C, &large_enemy_init_42b24<version_jp>},
      {false, 0x43240, &enemy_init_431c8<version_jp>},       {false, 0x431E8, &enemy_init_43170<version_jp>},
      {false, 0x425C2, &enemy_init_4254a<version_jp>},       {false, 0x3C18E, &large_enemy_init_3c268<version_jp>},
      {false, 0x3C6D6, &large_enemy_init_3c7b0<version_jp>}, {false, 0x3C928, &enemy_init_3ca02<version_jp>},
      {false, 0x3CB30, &enemy_init_3cc0a<version_jp>},       {false, 0x3CD66, &boss_turret_init_3ce40<version_jp>},
      {false, 0x434BE, &enemy_init_43446<version_jp>},       {false, 0x3F88A, &static_object_init_3f812<version_jp>},
      {false, 0x3F97E, &enemy_init_3f906<version_jp>},       {false, 0x3FDEA, &enemy_init_3fd72<version_jp>},
      {false, 0x3FC9E, &enemy_init_3fc26<version_jp>},       {false, 0x3C564, &large_enemy_init_3c63e<version_jp>},
      {false, 0x40570, &enemy_init_404f8<version_jp>},       {false, 0x4084E, &enemy_init_407d6<version_jp>},
      {false, 0x3FFBC, &boss_turret_init_3ff44<version_jp>}, {true, 0x40084, &boss_turret_update_4000c<version_jp>},
      {false, 0x3A21A, &enemy_init_3a2f4<version_jp>},       {true, 0x3A2C4, &enemy_update_3a39e<version_jp>},
      {false, 0x3BE02, &large_enemy_init_3bedc<version_jp>}, {true, 0x3BE8E, &large_enemy_update_3bf68<version_jp>},
      {false, 0x3A66A, &enemy_init_3a744<version_jp>},       {true, 0x3A6E6, &enemy_update_3a7c0<version_jp>},
      {true, 0x3F94E, &object_update_3f8d6},
  });
}

TEST(FifthBlockDispatch, TemplatesAndTablesMoveByTheirStretch) {
  const struct {
    u32 us;
    u32 jp;
  } places[] = {{0x3A338, 0x3A25E}, {0x3BF02, 0x3BE28}, {0x3C206, 0x3C12C}, {0x3C21E, 0x3C144},
                {0x3A788, 0x3A6AE}, {0x3A9A8, 0x3A8CE}, {0x3C28A, 0x3C1B0}, {0x3CE78, 0x3CD9E},
                {0x3FFA6, 0x4001E}, {0x3FFFA, 0x40072}, {0x407CA, 0x40842}, {0x43084, 0x430FC},
                {0x4313E, 0x431B6}, {0x43156, 0x431CE}, {0x43078, 0x430F0}, {0x3F97A, 0x3F9F2}};
  for (const auto& p : places) EXPECT_EQ(rom_address<version_jp>(p.us), p.jp) << std::hex << p.us;
}

}  // namespace twins_test
