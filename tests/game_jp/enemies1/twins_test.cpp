// The first block's enemies over the version: the same scene (type table,
// templates, ships, hits and frames) at the US places of a US ROM and at their
// Japanese images in a Japanese ROM, each run through its own program's object
// runner. Both give the same work RAM (the ROM addresses that it keeps compared
// through the relation), sprite RAM and draw lists, register writes and clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game_jp/least_forms.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace {

using action_program::run;
using object_twins::put_type;
using object_twins::run_slots;

// One type: its init label, its template (0 for none), the update label it
// runs (the shared 0x117A0 where its handler belongs to a later issue) and
// its body entries less one.
struct Kind {
  u32 init;
  u32 records;
  u32 update;
  u8 count;
};

constexpr u32 still = 0x117A0;  // shared: both entries' health set high

constexpr Kind kinds[] = {
    {0x0D24E, 0x0D298, 0x0D2B4, 0}, {0x0D504, 0x0D298, 0x0D2B4, 0}, {0x0D53C, 0x0D55E, 0x0D2B4, 0},
    {0x0D57C, 0x0D59E, 0x0D2B4, 0}, {0x0D5BC, 0x0D5E4, 0x0D61C, 1}, {0x0D7FE, 0x0D822, 0x0D61C, 1},
    {0x0D85C, 0x0D8AE, 0x0D902, 3}, {0x0DB34, 0x0DB86, still, 3},   {0x0DCB4, 0x0DCD4, 0x0DD0C, 3},
    {0x0DF0C, 0x0DF38, 0x0DFCE, 2}, {0x0E27C, 0x0E2A0, 0x0E322, 0}, {0x0E5D6, 0x0E622, 0x0E6E0, 3},
    {0x0EC0A, 0x0EC40, 0x0ECEA, 2}, {0x0EFAE, 0x0EFF4, 0x0F156, 0}, {0x0F47A, 0x0F510, still, 3},
    {0x0FA72, 0x0FAA6, still, 4},   {0x101C8, 0x101DE, still, 0},   {0x10526, 0x10564, still, 0},
    {0x1068E, 0x106BA, still, 0},   {0x11682, 0x11698, still, 0},   {0x117B0, 0x117D2, still, 0},
    {0x11920, 0x11958, still, 0},   {0x11D54, 0x11D70, still, 0},   {0x11E74, 0x11EB0, still, 0},
    {0x12000, 0x1203A, still, 0},   {0x1219C, 0x121C0, still, 0},   {0x12308, 0x1231C, 0x12338, 0},
    {0x1237E, 0x123A2, still, 0},   {0x0D128, 0, still, 0},
};

constexpr u8 scene_type = 1;
constexpr u8 blast_type = 0x18;  // the blast effects that handlers and groups start
constexpr u32 first_slot = task_slot_address(5);
constexpr u16 place_x = 0x3000, place_y = 0x1800;

// The kind's type, its template records and a list behind them, the blast
// type, a placement that stands still, the stage range limits and the spawn group.
void put_kind(GameRom& rom, const Kind& k) {
  services_rom::put_data(rom);
  game_rom::put_aim_tables(rom);
  rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);
  if (k.init != 0) put_type(rom, scene_type, k.init, k.count, k.update);
  put_type(rom, blast_type, 0x0D128, 0, still);
  // The groups' offset lists: x and y bytes of four, then of eight.
  for (u32 b = 0; b < 0x18; b++) rom.put8(rom.at(0x012654) + b, static_cast<u8>(b % 2 == 0 ? 0x08 * b : 0xF0 + b));
  if (k.records != 0) {
    // 0x0FA72's entries hold at +20 no script but a byte +21 that rank lowers.
    const std::vector<enemy_rom::TemplateRecord> records = object_twins::distinct_records(
        [&](u32 e) { return k.init == 0x0FA72 ? 0x00800000 : rom.at(services_rom::script(e)); });
    const u32 past = enemy_rom::put_template(rom, rom.at(k.records), records);
    for (u32 w = 0; w < 16; w++) rom.put16(past + 2 * w, static_cast<u16>(0x0104 * w + 0x0202));
  }
  // 0x0F156's kill effects: two, then the end.
  const u32 effects = rom.at(0x0F0CA);
  rom.put16(effects, 1);
  rom.put32(effects + 2, 0x00100010);
  rom.put16(effects + 6, 2);
  rom.put32(effects + 8, 0xFFF00008);
  rom.put16(effects + 12, 0x8000);
  // Placement tables and range limits lie where both programs have them.
  enemy_rom::put_placement(rom, place_x, place_y, {0x10});  // direction 16 for ever
  enemy_rom::put_range_limits(rom, 0x0100);
}

// What a scene sets: rank and stage, the ships, a hit on every entry at a
// frame, the scroll, a group of blast effects and the frames run.
struct Scene {
  u8 rank = 0;
  u16 stage = 0;
  u16 ships = 1;       // 0: none targetable, 1: player 1, 2: both
  i32 hit_frame = -1;  // every entry in use hit by player 1, its health gone
  u16 scroll = 0;
  u8 group = 0;  // blast effects of a group of four or eight on a parent, at the start
  bool claims_spent = false;  // fifty claims since the last play clear
  bool loop2_item = false;    // the second loop's bomb item at a parent, at the start
  u32 frames = 1;
};

// A parent at (0x2400, 0x1400), and a group of four or eight blast effects
// on it, or (0) the second loop's item.
template <int V>
void blast_group(u8 group) {
  const u32 parent = body_pool_a + 60 * body_entry_size;
  wr(body_flags, parent, static_cast<u16>(body_in_use | 0x0003));
  wr(body_x, parent, u16{0x2400});
  wr(body_y, parent, u16{0x1400});
  wr(body_attributes, parent, u16{0x2512});
  u32 d0 = 0x00050000;
  if (group == 8) spawn_object_group_fixed<V>(parent, 0x00100008, 0x00030002, d0);
  else if (group == 4) spawn_object_group<V>(parent, 0x00100008, 0x00030002, d0);
  else spawn_loop2_item<V>(parent);
}

template <int V>
void play(const Kind& kind, const Scene& sc) {
  run([&] {
    enemy_twins::start_scene(sc.rank, sc.stage, sc.scroll, sc.ships, place_x, sc.claims_spent);
    if (sc.group != 0) blast_group<V>(sc.group);
    if (sc.loop2_item) {
      wr(loop, u16{1});
      blast_group<V>(0);
    }
    if (kind.init != 0) enemy_twins::start_object(scene_type);
    run_slots<V>();
  });
  for (u32 f = 1; f < sc.frames; f++)
    run([&] {
      wr(frame_count, static_cast<u16>(f));
      if (static_cast<i32>(f) == sc.hit_frame) enemy_twins::hit_every_entry();
      services_rom::new_output();
      run_slots<V>();
    });
}

TwinOutcome twin(const Kind& kind, const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version, [&](GameRom& rom) { put_kind(rom, kind); },
      [&](int v) { v == version_us ? play<version_us>(kind, sc) : play<version_jp>(kind, sc); });
}

void expect_twins(const Kind& kind, const Scene& sc) {
  SCOPED_TRACE(testing::Message() << std::hex << "init " << kind.init << " rank " << u32{sc.rank} << " stage "
                                  << sc.stage << " hit " << sc.hit_frame);
  expect_same_outcome(twin(kind, sc, version_us), twin(kind, sc, version_jp));
}

const Kind& kind_of(u32 init) {
  for (const Kind& k : kinds)
    if (k.init == init) return k;
  ADD_FAILURE() << "no kind " << std::hex << init;
  return kinds[0];
}

// ---- The set-ups ----------------------------------------------------------------------

TEST(FirstBlockTwins, EverySetUpAtBothRanksAndInEveryStage) {
  for (const Kind& k : kinds) {
    expect_twins(k, Scene{.rank = 0});
    for (u16 s = 0; s < 5; s++) expect_twins(k, Scene{.rank = 63, .stage = s});
  }
}

// ---- The blast effect and the groups ---------------------------------------------------

TEST(FirstBlockTwins, GroupsOfFourAndEightGoOffThreeFramesApartAndTheSecondLoopsItem) {
  const Kind none{0, 0, still, 0};
  for (u8 group : {4, 8}) {
    SCOPED_TRACE(int{group});
    expect_twins(none, Scene{.group = group, .frames = 30});
    u32 blasts = 0;
    for (u32 s = spawn_first_slot; s < 55; s++)
      if (rd(task_status, task_slot_address(s)) != 0 && rd(object_type, task_slot_address(s)) == blast_type) blasts++;
    EXPECT_EQ(blasts, group - 1u);  // the first, without a delay, went off in its set-up
  }
  expect_twins(none, Scene{.loop2_item = true, .frames = 4});
  EXPECT_EQ(ram_read16(item_pool.at(0)), 0x8002);  // the bomb item
}

// ---- The handlers -------------------------------------------------------------------------

TEST(FirstBlockTwins, EachHandlerKilledAndLeavingTheView) {
  for (u32 init : {0x0D24E, 0x0D53C, 0x0D5BC, 0x0D85C, 0x0DCB4, 0x0DF0C, 0x0E27C, 0x0E5D6, 0x0EC0A, 0x0EFAE}) {
    const Kind& k = kind_of(init);
    expect_twins(k, Scene{.hit_frame = 4, .frames = 40});
    // (The board is left as the Japanese program left it.)
    EXPECT_NE(rd(p1_point_counter), 0u) << std::hex << init;
    expect_twins(k, Scene{.scroll = 0x0200, .frames = 40});
    EXPECT_EQ(rd(task_status, first_slot), 0) << std::hex << init;
  }
}

TEST(FirstBlockTwins, TurretsWithNoTargetableShipAndTheCarrierWithBothShips) {
  for (u32 init : {0x0D85C, 0x0DCB4}) expect_twins(kind_of(init), Scene{.ships = 0, .frames = 60});
  expect_twins(kind_of(0x0EC0A), Scene{.ships = 2, .hit_frame = 3, .frames = 12});
  expect_twins(kind_of(0x0EC0A), Scene{.ships = 1, .hit_frame = 3, .frames = 12});
}

// After fifty claims since a play clear the carrier and 0x0F156 keep 0xFFFF,
// claim again every frame and show no map sprite; before, they hold 0.
TEST(FirstBlockTwins, ClaimersAfterFiftyClaimsRetryEveryFrame) {
  for (u32 init : {0x0EC0A, 0x0EFAE}) {
    SCOPED_TRACE(testing::Message() << std::hex << init);
    expect_twins(kind_of(init), Scene{.claims_spent = true, .frames = 6});
    EXPECT_EQ(rd(object_word_22, first_slot), 0xFFFF);
    for (u32 k = 0; k < map_cell_flags.count; k++) EXPECT_EQ(rd(map_cell_flags[k]), 0x8000) << k;
    expect_twins(kind_of(init), Scene{.frames = 6});
    EXPECT_EQ(rd(object_word_22, first_slot), 0);
  }
}

// ---- Dispatch and the relation -------------------------------------------------------------

TEST(FirstBlockDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  const std::vector<object_twins::Label> cases = {
      {false, 0x0D122, &blast_effect_init_0d128<version_jp>}, {false, 0x0D248, &enemy_init_0d24e<version_jp>},
      {false, 0x0D4FE, &enemy_init_0d504<version_jp>},        {false, 0x0D536, &enemy_init_0d53c<version_jp>},
      {false, 0x0D576, &enemy_init_0d57c<version_jp>},        {false, 0x0D5B6, &enemy_init_0d5bc<version_jp>},
      {false, 0x0D7F8, &enemy_init_0d7fe<version_jp>},        {false, 0x0D856, &enemy_init_0d85c<version_jp>},
      {false, 0x0DB2E, &enemy_init_0db34<version_jp>},        {false, 0x0DCAE, &enemy_init_0dcb4<version_jp>},
      {false, 0x0DF06, &enemy_init_0df0c<version_jp>},        {false, 0x0E276, &large_enemy_init_0e27c<version_jp>},
      {false, 0x0E5D0, &large_enemy_init_0e5d6<version_jp>},  {false, 0x0EC04, &item_carrier_init_0ec0a<version_jp>},
      {false, 0x0EFA8, &enemy_init_0efae<version_jp>},        {false, 0x0F474, &large_enemy_init_0f47a<version_jp>},
      {false, 0x0FA6C, &large_enemy_init_0fa72<version_jp>},  {false, 0x101C2, &enemy_init_101c8<version_jp>},
      {false, 0x10520, &enemy_init_10526<version_jp>},        {false, 0x10688, &large_enemy_init_1068e<version_jp>},
      {false, 0x1167C, &enemy_init_11682<version_jp>},        {false, 0x117AA, &enemy_init_117b0<version_jp>},
      {false, 0x1191A, &enemy_init_11920<version_jp>},        {false, 0x11D4E, &enemy_init_11d54<version_jp>},
      {false, 0x11E6E, &late_boss_object_init_11e74<version_jp>},
      {false, 0x11FFA, &enemy_init_12000<version_jp>},        {false, 0x12196, &enemy_init_1219c<version_jp>},
      {false, 0x12302, &object_init_12308<version_jp>},       {false, 0x12378, &enemy_init_1237e<version_jp>},
      {true, 0x0D2AE, &enemy_update_0d2b4<version_jp>},       {true, 0x0D616, &enemy_update_0d61c<version_jp>},
      {true, 0x0D8FC, &enemy_update_0d902<version_jp>},       {true, 0x0DD06, &enemy_update_0dd0c<version_jp>},
      {true, 0x0DFC8, &enemy_update_0dfce<version_jp>},       {true, 0x0E31C, &large_enemy_update_0e322<version_jp>},
      {true, 0x0E6DA, &large_enemy_update_0e6e0<version_jp>}, {true, 0x0F150, &enemy_update_0f156<version_jp>},
      {true, 0x0ECE4, &item_carrier_update_0ecea<version_jp>}, {true, 0x12332, &object_update_12338},
  };
  // The US label beside each is no Japanese label: the Japanese runner's default way.
  enemy_twins::expect_japanese_labels(cases);
}

TEST(FirstBlockDispatch, TemplatesListsAndTablesLieSixBytesLowerInTheJapaneseProgram) {
  std::vector<u32> places = {0x0D128, 0x12654, 0x12655, 0x12664, 0x12665, 0x0DAB2, 0x0DAF2, 0x0DE4A,
                             0x0DE8A, 0x0E23A, 0x0EBC8, 0x0EF6C, 0x0DAA2, 0x0E5BA, 0x0E5CE, 0x0E6DC,
                             0x0E6DD, 0x0EBA0, 0x0EBB4, 0x0F0CA, 0x0F46C};
  for (const Kind& k : kinds)
    if (k.records != 0) places.push_back(k.records);
  for (u32 a : places) EXPECT_EQ(rom_address<version_jp>(a), a - 6) << std::hex << a;
  // Below the moved area both programs agree.
  for (u32 a : {0x0CD24u, 0x0CD66u}) EXPECT_EQ(rom_address<version_jp>(a), a) << std::hex << a;
}

}  // namespace
