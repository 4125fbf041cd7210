// The second block's small enemies 0x13E1E, 0x14024, 0x142B0 and 0x14574 over
// the version: one scene at the US places of a US ROM and at their Japanese
// images in a Japanese ROM, each run through its own program's object runner,
// gives the same work RAM (ROM addresses compared through the relation),
// sprite RAM and draw lists, register writes and clock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace small_enemies_twins_test {

using action_program::run;
using object_twins::run_slots;

struct Kind {
  u32 init;
  u32 records;
  u32 update;
  u8 count;  // body entries less one
  std::vector<u8> motion = {0x10};
  u8 timer = 3;   // the body's bytes +30 and +31: a fire timer and its reload
  u8 reload = 4;  // (0x142B0's state word)
};

constexpr u8 scene_type = 1;
constexpr u8 blast_type = 0x18;
constexpr u32 first_slot = task_slot_address(5);
constexpr u16 place_x = 0x3000;
constexpr u32 phase_table_14024 = 0x140B8;
constexpr u32 phases_14024[] = {0x140C8, 0x14100, 0x14176, 0x141A8};

const Kind enemy_13e1e{0x13DBE, 0x13DE6, 0x13E1E, 1};
const Kind enemy_14024{0x13FD2, 0x14008, 0x14024, 0};
// Four frames on its way, then held: the opening starts.
const Kind enemy_142b0{0x14246, 0x14278, 0x142B0, 1, {0x10, 4, 0x50, 0}, 0, 0};
const Kind enemy_14574{0x14524, 0x14558, 0x14574, 0};

using enemy_twins::put_words;

// The tables that the four types read, at the version's places, and the
// sixteen-sector sprite tables (below the moved stretch, one for both).
void put_tables(GameRom& rom) {
  for (u32 s = 0; s < 16; s++) {
    rom.put8(0x7CB8 + s, s > 8 ? 0x04 : 0x00);
    rom.put16(0x7CC8 + 2 * s, static_cast<u16>(s > 8 ? 16 - s : s));
  }
  // 0x13E1E: the second sprite's offsets, the muzzles and their index words.
  put_words(rom, 0x13F6E, 10, 0xFFC0, 0x0010);
  const u32 muzzles[] = {0x01000020, 0x02000040, 0x03000060, 0x04000080};
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(0x13F82) + 4 * k, muzzles[k]);
  for (u32 s = 0; s < 16; s++) rom.put16(rom.at(0x13F96) + 2 * s, static_cast<u16>(4 * (s & 3)));
  // 0x14024: its phase table.
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(phase_table_14024) + 4 * k, rom.at(phases_14024[k]));
  // 0x142B0: spin rates by state, opening step 0's length, the steps'
  // lengths, x offsets and frames.
  put_words(rom, 0x14386, 3, 0, 1);
  rom.put16(rom.at(0x1438E), 1);
  put_words(rom, 0x14492, 12, 1, 0);
  put_words(rom, 0x144AA, 12, 0, 0x0100);
  for (u32 k = 0; k < 12; k++) {
    const u32 row = rom.at(0x144C2) + 8 * k;
    rom.put16(row, static_cast<u16>(0x5000 + k));
    rom.put16(row + 2, static_cast<u16>(0xFC00 + k));
    rom.put16(row + 4, static_cast<u16>(0xF800 + k));
    rom.put16(row + 6, 0x0202);
  }
  // 0x14574: its frames and their lengths (a new frame every other frame).
  for (u32 k = 0; k < 11; k++) {
    const u32 row = rom.at(0x145C4) + 8 * k;
    rom.put16(row, static_cast<u16>(0x6000 + k));
    rom.put16(row + 2, 0x0202);
    rom.put32(row + 4, 0xFC00FC00 + k);
    rom.put16(rom.at(0x1461C) + 2 * k, 1);
  }
}

void put_kind(GameRom& rom, const Kind& k) {
  services_rom::put_data(rom);
  put_sound_stops(rom);
  game_rom::put_aim_tables(rom);
  rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);
  object_twins::put_type(rom, scene_type, k.init, k.count, k.update);
  object_twins::put_type(rom, blast_type, 0x0D128, 0, 0x0D1CE);
  put_tables(rom);
  enemy_twins::put_records(rom, k.records, [&](u32 e, enemy_rom::TemplateRecord& r) {
    r.speed = 1;
    r.direction = 0x10;
    // 0x13E1E's second entry: its turn timer and reload.
    r.bytes[2] = e == 0 ? k.timer : u8{1};
    r.bytes[3] = e == 0 ? k.reload : u8{2};
  }, k.count + 1u);
  enemy_rom::put_placement(rom, place_x, 0x1800, k.motion);
  enemy_rom::put_range_limits(rom, 0x0100);
}

struct Scene {
  u16 stage = 0;
  u16 ships = 1;  // 0: none targetable
  std::vector<u32> hit_frames;
  bool claims_spent = false;
  u32 frames = 1;
  // Run in the first frame before the runner, and after it (the set-up done).
  std::function<void()> before_init = [] {};
  std::function<void()> after_init = [] {};
};

template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_twins::start_scene(0, sc.stage, 0, sc.ships, place_x, sc.claims_spent);
    enemy_twins::start_object(scene_type);
    sc.before_init();
    run_slots<V>();
    sc.after_init();
  });
  enemy_twins::run_frames<V>(sc.frames, [&](u32 f) {
    for (const u32 h : sc.hit_frames)
      if (h == f) enemy_twins::hit_every_entry();
  });
}

TwinOutcome twin(const Kind& kind, const Scene& sc, int version,
                 const std::function<void(GameRom&)>& also = [](GameRom&) {}) {
  return enemy_twins::run_twin(
      version,
      [&](GameRom& rom) {
        put_kind(rom, kind);
        also(rom);
      },
      [&](int v) { v == version_us ? play<version_us>(sc) : play<version_jp>(sc); });
}

void expect_twins(const Kind& kind, const Scene& sc) {
  SCOPED_TRACE(testing::Message() << std::hex << "update " << kind.update << std::dec << " frames " << sc.frames);
  expect_same_outcome(twin(kind, sc, version_us), twin(kind, sc, version_jp));
}

u32 first_body() { return rd(object_body, first_slot); }
u16 slot_word(u32 offset) { return ram_read16(first_slot + offset); }

// ---- 0x13E1E -------------------------------------------------------------------------------

TEST(SmallEnemyTwins, Enemy13e1eHomesInItsWindowOnlyAndIsKilledFor70Points) {
  // The window set to close after 8 frames: no turn after it.
  const auto closing = [] { wr(Field<u16>{36}, first_slot, u16{8}); };
  expect_twins(enemy_13e1e, Scene{.frames = 40, .after_init = closing});
  EXPECT_EQ(slot_word(36), 0);
  const u8 heading = rd(body_direction, first_body());
  expect_twins(enemy_13e1e, Scene{.frames = 60, .after_init = closing});
  EXPECT_EQ(rd(body_direction, first_body()), heading);
  // The full window: still open, 1624 less the frames run.
  expect_twins(enemy_13e1e, Scene{.frames = 40});
  EXPECT_EQ(slot_word(36), 1624 - 39);
  expect_twins(enemy_13e1e, Scene{.hit_frames = {6}, .frames = 10});
  EXPECT_EQ(rd(p1_point_counter), 0x80u);  // 10 + 70
}

// The Japanese program's own run: with no ship in play it still turns from
// its heading 16 toward the ship record handed back (both records level with
// it, further along x: direction 0).
TEST(SmallEnemyJapanese, Enemy13e1eTurnsTowardTheShipRecordWithNoShipInPlay) {
  twin(enemy_13e1e, Scene{.ships = 0, .frames = 20, .after_init = [] {
                            for (const u32 ship : {p1_ship, p2_ship}) {
                              wr(ship_x, ship, u16{0x5000});
                              wr(ship_y, ship, u16{0x1800});
                            }
                          }},
       version_jp);
  EXPECT_LT(rd(body_direction, first_body()), 0x10);
}

// ---- 0x14024 -------------------------------------------------------------------------------

TEST(SmallEnemyTwins, Enemy14024FliesItsFourPhasesInStagesZeroAndFour) {
  for (const u16 s : {0, 4}) {
    SCOPED_TRACE(s);
    expect_twins(enemy_14024, Scene{.stage = s, .frames = 160});
    EXPECT_EQ(slot_word(22), 12);  // leaving
    expect_twins(enemy_14024, Scene{.stage = s, .frames = 20});
    EXPECT_EQ(slot_word(22), s == 0 ? 8 : 4);  // one shot: turning; five: still firing
  }
  expect_twins(enemy_14024, Scene{.hit_frames = {8}, .frames = 12});
  EXPECT_EQ(rd(p1_point_counter), 0x100u);  // 10 + 90
}

// ---- 0x142B0 -------------------------------------------------------------------------------

TEST(SmallEnemyTwins, Enemy142b0OpensAndFiresItsTenBullets) {
  expect_twins(enemy_142b0, Scene{.frames = 240});
  EXPECT_EQ(ram_read16(first_body() + 30), 2);  // open
  EXPECT_EQ(slot_word(46), 10);
  expect_twins(enemy_142b0, Scene{.hit_frames = {30}, .frames = 34});
  EXPECT_EQ(rd(p1_point_counter), 0x110u);  // 10 + 100
}

// ---- 0x14574 -------------------------------------------------------------------------------

TEST(SmallEnemyTwins, Enemy14574FiresAtFramesSixAndSevenAndIsKilled) {
  expect_twins(enemy_14574, Scene{.frames = 30});
  EXPECT_EQ(enemy_rom::bullets().size(), 2u);
  expect_twins(enemy_14574, Scene{.hit_frames = {5}, .frames = 8});
  EXPECT_EQ(rd(p1_point_counter), 0x270u);  // 10 + 260
}

TEST(SmallEnemyTwins, Enemy14574SkipsItsFirstFrameOnAZeroStartValue) {
  // The random table read at the stepped state gives 0xFFEC: 20 + it is 0.
  const auto zero = [](GameRom& rom) { rom.put8(0x3DAA - 0xFF, 0xEC); };
  const Scene sc{.frames = 3, .before_init = [] { wr(random_state, u16{0xFF00}); }};
  expect_same_outcome(twin(enemy_14574, sc, version_us, zero), twin(enemy_14574, sc, version_jp, zero));
  EXPECT_EQ(slot_word(30), 0xFFFF);
  EXPECT_EQ(slot_word(32), 0);  // a frame behind: step 1 would have begun
}

// ---- Shared rules ----------------------------------------------------------------------------

// With no targetable ship the range step takes the fire-zone word.
TEST(SmallEnemyTwins, RangeTestedTypesWithNoTargetableShip) {
  for (const Kind* k : {&enemy_14024, &enemy_142b0, &enemy_14574}) expect_twins(*k, Scene{.ships = 0, .frames = 60});
}

// After fifty claims 0x14024 and 0x142B0 keep 0xFFFF, claim again each frame
// and draw no ground copy.
TEST(SmallEnemyTwins, ClaimersAfterFiftyClaims) {
  for (const Kind* k : {&enemy_14024, &enemy_142b0}) {
    SCOPED_TRACE(testing::Message() << std::hex << k->update);
    expect_twins(*k, Scene{.claims_spent = true, .frames = 6});
    EXPECT_EQ(rd(body_token, first_body()), 0xFFFF);
    for (u32 c = 0; c < map_cell_flags.count; c++) EXPECT_EQ(rd(map_cell_flags[c]), 0x8000) << c;
    expect_twins(*k, Scene{.frames = 6});
    EXPECT_EQ(rd(body_token, first_body()), 0);
  }
}

// ---- The Japanese copies of the duration tables ---------------------------------------------

// Different words at the two programs' places of 0x1438E and 0x1461C: the
// Japanese routines take the words at the Japanese places, as the US ones
// take them at the US places.
TEST(SmallEnemyTwins, TheJapaneseRoutinesTakeTheJapaneseTableWords) {
  // 0x142B0's opening step 0 lasts 8 frames; in the Japanese ROM the word at
  // 0x1438E (no table of its program) says 10.
  const auto us_142b0 = [](GameRom& rom) { rom.put16(0x1438E, 7); };
  const auto jp_142b0 = [](GameRom& rom) {
    rom.put16(0x14388, 7);
    rom.put16(0x1438E, 9);
  };
  const Scene opening{.frames = 12};
  expect_same_outcome(twin(enemy_142b0, opening, version_us, us_142b0),
                      twin(enemy_142b0, opening, version_jp, jp_142b0));
  EXPECT_EQ(ram_read16(first_body() + 32 + 28), 0);  // still in step 0
  // 0x14574's first length 3 and its fourth 5: 0x1461C is the fourth in the
  // Japanese ROM.
  const auto lengths = [](GameRom& rom) {
    rom.put16(rom.at(0x1461C), 3);
    rom.put16(rom.at(0x1461C) + 6, 5);
  };
  const Scene start{.frames = 1};
  expect_same_outcome(twin(enemy_14574, start, version_us, lengths), twin(enemy_14574, start, version_jp, lengths));
  EXPECT_EQ(rd(Field<u16>{28}, first_body()), 3);
}

// ---- Dispatch and the relation -------------------------------------------------------------

TEST(SmallEnemyDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {false, 0x13DB8, &enemy_init_13dbe<version_jp>},  {true, 0x13E18, &enemy_update_13e1e<version_jp>},
      {false, 0x13FCC, &enemy_init_13fd2<version_jp>},  {true, 0x1401E, &enemy_update_14024<version_jp>},
      {false, 0x14240, &enemy_init_14246<version_jp>},  {true, 0x142AA, &enemy_update_142b0<version_jp>},
      {false, 0x1451E, &enemy_init_14524<version_jp>},  {true, 0x1456E, &enemy_update_14574<version_jp>},
  });
}

// The phase table's first long names each phase in turn: the Japanese
// program's address runs the phase the US address runs in the US program,
// each phase its own; the US program's address in the Japanese table runs
// nothing, as an address of no phase does.
TEST(SmallEnemyDispatch, TheJapanesePhaseAddressesRunTheirPhases) {
  const auto first_phase = [](u32 us) {
    return [us](GameRom& rom) { rom.put32(rom.at(phase_table_14024), us == 0 ? 0x12345 : rom.at(us)); };
  };
  const Scene sc{.frames = 2};
  std::vector<std::vector<u16>> by_phase;
  for (const u32 p : phases_14024) {
    SCOPED_TRACE(testing::Message() << std::hex << p);
    const TwinOutcome jp = twin(enemy_14024, sc, version_jp, first_phase(p));
    expect_same_outcome(twin(enemy_14024, sc, version_us, first_phase(p)), jp);
    by_phase.push_back(jp.ram);
  }
  const TwinOutcome none = twin(enemy_14024, sc, version_jp, first_phase(0));
  const TwinOutcome us_address = twin(enemy_14024, sc, version_jp, [](GameRom& rom) {
    rom.put32(rom.at(phase_table_14024), phases_14024[0]);
  });
  EXPECT_EQ(us_address.ram, none.ram);
  EXPECT_EQ(us_address.sprites, none.sprites);
  for (size_t a = 0; a < by_phase.size(); a++) {
    EXPECT_NE(by_phase[a], none.ram) << a;
    for (size_t b = a + 1; b < by_phase.size(); b++) EXPECT_NE(by_phase[a], by_phase[b]) << a << " " << b;
  }
}

TEST(SmallEnemyDispatch, TablesAndLabelsLieSixBytesLower) {
  const u32 places[] = {0x13DBE, 0x13E1E, 0x13DE6, 0x13F6E, 0x13F70, 0x13F82, 0x13F96, 0x13FD2, 0x14024,
                        0x14008, 0x140B8, 0x140C8, 0x14100, 0x14176, 0x141A8, 0x14246, 0x142B0, 0x14278,
                        0x14386, 0x1438E, 0x14492, 0x144AA, 0x144C2, 0x14522, 0x14524, 0x14574, 0x14558,
                        0x145C4, 0x1461C};
  for (const u32 a : places) EXPECT_EQ(rom_address<version_jp>(a), a - 6) << std::hex << a;
}

}  // namespace small_enemies_twins_test
