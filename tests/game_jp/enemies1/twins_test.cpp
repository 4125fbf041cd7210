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
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"
#include "first_block_scene.h"

namespace twins_test {

using namespace first_block_scene;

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
    // 0x0F156 goes on firing while it sinks in the Japanese program (its own
    // test); the twins agree up to the kill.
    const bool kill_differs = k.update == 0x0F156;
    expect_twins(k, Scene{.hit_frame = 4, .frames = kill_differs ? 4u : 40u});
    if (!kill_differs) {
      // (The board is left as the Japanese program left it.)
      EXPECT_NE(rd(p1_point_counter), 0u) << std::hex << init;
    }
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

// The blast effect set up without a delay, its mode word 0x8000 (a start
// after a lead-in, whose count is the option's high word): the US option is the
// mode word alone; the Japanese option's high word is the data register's,
// the offset's high word, or 0 once a pickup or a debris piece has been placed.
// The lead-in as the blast script's timer, Japanese less US.
TEST(BlastEffectTwins, TheJapaneseLeadInIsTheOffsetsHighWordUntilAPickupOrDebris) {
  struct Case {
    const char* what;
    u8 pickup;
    u8 debris;
    u16 lead_in;
  };
  const Kind none{0, 0, still, 0};
  for (const Case c : {Case{"offset alone", 0, 0, 0x0140}, Case{"with a pickup", 1, 0, 0},
                       Case{"with debris", 0, 1, 0}}) {
    SCOPED_TRACE(c.what);
    u16 timers[2] = {};
    for (int version : {version_us, version_jp}) {
      twin(none, Scene{}, version);
      constexpr u32 slot = task_slot_address(20);
      const u32 body = body_pool_a + 40 * body_entry_size;
      const u32 parent = body_pool_a + 60 * body_entry_size;
      run([&] {
        wr(body_flags, parent, body_in_use);
        wr(body_x, parent, u16{0x2400});
        wr(body_y, parent, u16{0x1400});
        wr(task_status, slot, u16{0x8014});
        wr(blast_entry_flags, slot, u8{0x05});
        wr(blast_delay, slot, u8{0});
        wr(blast_parent, slot, parent);
        wr(blast_mode, slot, u16{0x8000});
        wr(blast_offset, slot, u32{0x01400000});
        wr(blast_pickup, slot, c.pickup);
        wr(blast_debris, slot, c.debris);
        wr(object_body, slot, body);
        version == version_us ? blast_effect_init_0d128<version_us>(slot, body)
                              : blast_effect_init_0d128<version_jp>(slot, body);
      });
      timers[version == version_jp] = rd(body_script_timer, body);
    }
    EXPECT_EQ(static_cast<u16>(timers[1] - timers[0]), c.lead_in);
  }
}

}  // namespace twins_test
