// The fourth block's large enemies over the version: each scene (type table,
// part records, tables, ships and what the frames do to the object) at the US
// places of a US ROM and at their Japanese images in a Japanese ROM, each run
// through its own program's object runner. Both give the same work RAM (the ROM
// addresses that it keeps compared through the relation), sprite RAM and draw
// lists, register writes and clock. The pod carrier 0x1E6A2, the shedding
// enemy 0x1F620, the item carrier 0x1D2E2 and the joining pair 0x1EE20 (their
// Japanese labels six bytes lower), and the joining pair's state table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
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
#include "support/on_fiber.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace large_enemies_twins_test {

using action_program::run;
using enemy_rom::TemplateRecord;
using object_twins::put_type;
using object_twins::run_slots;

constexpr u8 scene_type = 1;
constexpr u8 blast_type = 0x18;
constexpr u32 still = 0x117A0;  // shared: the blast objects' update
constexpr u32 first_slot = task_slot_address(5);
constexpr u16 place_x = 0x3000, place_y = 0x1800;
constexpr u16 hittable = body_in_use | body_hittable | body_rest_at_end;  // blast class 0: a script of some frames

// One type: its init and update labels, its records and what else its ROM holds.
struct Kind {
  u32 init;
  u32 update;
  u32 records;
  std::vector<TemplateRecord> entries;
  void (*tables)(GameRom& rom);
};

using enemy_twins::put_words;

void pod_carrier_tables(GameRom& rom) {
  put_words(rom, 0x1E9DA, 16, 6, 2);  // the rings' ranks
  for (u32 n = 0; n < 12; n++) {
    rom.put8(rom.at(0x1EB6E) + n, static_cast<u8>(3 * n));
    rom.put8(rom.at(0x1EB7A) + n, static_cast<u8>(0x20 + 5 * n));
  }
  put_words(rom, 0x1EC52, 4, 0x5B30, 1);
  put_words(rom, 0x1ECB4, 4, 0x5B40, 1);
}

void shedding_enemy_tables(GameRom& rom) {
  put_words(rom, 0x1F8D2, 4, 0x5B60, 1);  // the parts' codes
  put_words(rom, 0x1FCFC, 6, 0x5B70, 1);  // the release effect's codes
  put_words(rom, 0x1F9DA, 4, 0x5B80, 1);
  put_words(rom, 0x1FA04, 4, 0x5B90, 1);
}

void item_carrier_tables(GameRom& rom) {
  const u32 fan = rom.at(0x1D5FC);
  for (u32 i = 0; i < 8; i++) {
    rom.put16(fan + 6 * i, static_cast<u16>(4 * i - 14));
    rom.put32(fan + 6 * i + 2, 0x00400000u * i + 0x0100u * (i % 3));
  }
  // An event template of kind 6, which the kill leaves behind.
  const u32 t = rom.at(0x030A60);
  rom.put32(0x008C9E + 4 * 6, t);
  for (u32 w = 0; w < 5; w++) rom.put16(t + 2 * w, static_cast<u16>(0x2260 + w));
}

void joining_pair_tables(GameRom& rom) {
  // The state table names the version's own four handlers.
  const u32 handlers[] = {0x1F0D6, 0x1F108, 0x1F12E, 0x1F13E};
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(0x1F0C6) + 4 * k, rom.at(handlers[k]));
  const u32 volleys[] = {0x1F208, 0x1F22E};
  for (u32 t = 0; t < 2; t++) {
    const u32 at = rom.at(volleys[t]);
    rom.put16(at, static_cast<u16>(3 + t));
    for (u32 i = 0; i < 6; i++) {
      rom.put16(at + 2 + 6 * i, static_cast<u16>(6 * i - 15));
      rom.put32(at + 4 + 6 * i, 0xFF000000u + 0x00800000u * i + 0x0100u * i);
    }
  }
  put_words(rom, 0x1F37E, 4, 0x5BA0, 1);
  put_words(rom, 0x1F39C, 4, 0x5BB0, 1);
  put_words(rom, 0x1F4A4, 6, 0x5BC0, 1);  // the docking flash
}

const Kind pod_carrier{0x1E584,
                       0x1E6A2,
                       0x1E5DE,
                       {{.flags = hittable, .attribute = 0x0030, .health = 0x2000, .bytes = {0, 0, 0, 2}},
                        {.bytes = {0, 0, 0, 3}},
                        {},
                        {.attribute = 0x2130, .code = 0x5B4A},
                        {.attribute = 0x2130, .code = 0x5B4A},
                        {.flags = hittable, .attribute = 0x0030, .health = 0x2000, .bytes = {0, 0, 3, 4}},
                        {.attribute = 0x0030}},
                       &pod_carrier_tables};

const Kind shedding_enemy{0x1F4B8,
                          0x1F620,
                          0x1F4EA,
                          {{.flags = hittable, .attribute = 0x0530, .health = 0x2000},
                           {.attribute = 0x0530},
                           {.attribute = 0x0530},
                           {.attribute = 0x0530},
                           {.attribute = 0x0530, .bytes = {0, 3, 0, 5}},
                           {.attribute = 0x0530},
                           {.flags = hittable, .attribute = 0x0530, .health = 0x7FFF},
                           {.flags = hittable, .attribute = 0x0530, .health = 0x7FFF},
                           {.flags = hittable, .attribute = 0x0530, .health = 0x7FFF},
                           {.attribute = 0x0530}},
                          &shedding_enemy_tables};

const Kind item_carrier{0x1D1F0,
                        0x1D2E2,
                        0x1D256,
                        {{.flags = hittable, .attribute = 0x2A30, .health = 0x3000},
                         {.flags = body_in_use | body_rest_at_end | 1, .attribute = 0x2A30},
                         {.flags = body_in_use | body_rest_at_end | 1, .attribute = 0x2A30, .bytes = {0, 0, 0, 10}},
                         {.attribute = 0x2A30, .bytes = {0, 0, 0, 6}},
                         {.attribute = 0x2630, .code = 0x21}},
                        &item_carrier_tables};

const Kind joining_pair{0x1ED50,
                        0x1EE20,
                        0x1ED94,
                        {{.flags = hittable, .attribute = 0x0330, .health = 0x2000, .bytes = {0, 0, 0, 8}},
                         {.attribute = 0x0330},
                         {.flags = body_in_use | body_hittable | body_rest_at_end, .attribute = 0x0330,
                          .health = 0x7FFF},
                         {.flags = hittable, .attribute = 0x0330, .health = 0x2000},
                         {.attribute = 0x0330, .bytes = {0, 2, 0, 3}}},
                        &joining_pair_tables};

void put_kind(GameRom& rom, const Kind& k) {
  services_rom::put_data(rom);
  game_rom::put_aim_tables(rom);
  // Every other sound's script a stop, so that no script runs on through the ROM.
  for (u32 n = 0; n < 256; n++)
    if (n != 0x33 && n != 0x34) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
  rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);
  put_type(rom, scene_type, k.init, static_cast<u8>(k.entries.size() - 1), k.update);
  put_type(rom, blast_type, 0x0D128, 0, still);
  enemy_rom::put_template(rom, rom.at(k.records), k.entries);
  k.tables(rom);
  enemy_rom::put_placement(rom, place_x, place_y, {0x10, 0x00});  // standing still, facing 16
  enemy_rom::put_range_limits(rom, 0x0100);
}

u32 entry(u32 k) { return rd(object_body, first_slot) + k * body_entry_size; }

// What the frames do: the ships, a stage, the scroll and an act before each
// later frame (1 on), which may hit entries, set health, freeze objects...
struct Scene {
  u32 frames;
  std::function<void(u32 frame)> act = [](u32) {};
  u16 ship_y = 0x3800;
  bool both_ships = false;
  u16 stage = 1;
  u16 scroll = 0;
};

void hit(u32 k, u16 health, u8 bits = 0x10) {
  wr(body_flags_high, entry(k), static_cast<u8>(rd(body_flags_high, entry(k)) | bits));
  wr(body_health, entry(k), health);
}

bool ended() { return (rd(task_status, first_slot) & 0x8000) == 0 || rd(object_type, first_slot) != scene_type; }

template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    services_rom::colour_map();
    wr(stage, sc.stage);
    wr(bullet_rank, u16{3});
    wr(scroll_base_step, sc.scroll);
    enemy_rom::place_ship(p1_ship, place_x, sc.ship_y);
    enemy_rom::place_ship(p2_ship, static_cast<u16>(place_x + 0x800), 0x3000, sc.both_ships ? 0x8000 : 0);
    enemy_twins::start_object(scene_type);
    run_slots<V>();
  });
  enemy_twins::run_frames<V>(sc.frames, [&](u32 f) {
    if (!ended()) sc.act(f);
  });
}

TwinOutcome run_twin(const Kind& kind, const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version, [&](GameRom& rom) { put_kind(rom, kind); },
      [&](int v) { v == version_us ? play<version_us>(sc) : play<version_jp>(sc); });
}

// The scene in both programs; the board is left as the Japanese one left it.
void expect_twins(const Kind& kind, const std::string& what, const Scene& sc) {
  SCOPED_TRACE(testing::Message() << std::hex << "update " << kind.update << ": " << what);
  expect_same_outcome(run_twin(kind, sc, version_us), run_twin(kind, sc, version_jp));
}

u8 slot_byte(u32 offset) { return ram_read8(first_slot + offset); }
u16 slot_word(u32 offset) { return ram_read16(first_slot + offset); }

u32 bullets_in_use() {
  u32 n = 0;
  for (u32 k = 0; k < common_bullets.count; k++) n += rd(bullet_control, common_bullets.at(k)) != 0;
  return n;
}

// ---- The pod carrier 0x1E69C ----------------------------------------------------------

TEST(FourthBlockLargeTwins, PodCarrier) {
  // The break-away at 0x5FF (0x600 keeps the pod), then its chase and rings.
  expect_twins(pod_carrier, "break-away", {.frames = 40, .act = [](u32 f) {
                 if (f == 2) wr(body_health, entry(0), u16{0x600});
                 if (f == 4) wr(body_health, entry(0), u16{0x5FF});
               }});
  EXPECT_EQ(slot_byte(23), 1);
  EXPECT_EQ(rd(bullet_rank), 3);
  // The chase up to 0x770 frames, then straight on; near and far from the ship.
  for (u16 ship_y : {u16{0x3800}, u16{0x1A00}})
    expect_twins(pod_carrier, "chase", {.frames = 12, .act = [](u32 f) {
                   if (f == 1) {
                     wr(body_word_26, entry(6), u16{0x76C});
                     wr(body_health, entry(0), u16{0x100});
                   }
                 }, .ship_y = ship_y});
  EXPECT_EQ(rd(body_word_26, entry(6)), 0x770);
  // Both guns' bursts and pauses, with both ships.
  expect_twins(pod_carrier, "guns", {.frames = 240, .both_ships = true});
  // Both kills: the body's blasts, the pod's points, the end once both have gone.
  expect_twins(pod_carrier, "kills", {.frames = 30, .act = [](u32 f) {
                 if (f == 3) hit(0, 0x8000);
                 if (f == 5) hit(5, 0xFFFF, 0x18);
               }});
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
  EXPECT_NE(enemy_rom::points(1), 0u);  // player 2's share of the pod
  // The body leaving the view ends the object at once.
  expect_twins(pod_carrier, "out of view", {.frames = 6, .act = [](u32 f) {
                 if (f == 3) wr(body_x, entry(0), u16{0x7400});
               }});
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
}

// A released pod across ten frozen frames, each program on its own. The US
// pod: no count or aim, but its view test and its ring countdown run on, and
// its rings are refused. The Japanese pod: the whole chase stands, countdown
// and view test included. With `push_out` the pod is put out of view on the
// second frozen frame.
struct FrozenPod {
  std::vector<u16> counters, countdowns;
  bool bullets_kept = false;
  bool gone_while_frozen = false;
};

FrozenPod frozen_pod(int version, bool push_out = false) {
  FrozenPod seen;
  u32 bullets_before = 0;
  const Scene sc{.frames = 24, .act = [&](u32 f) {
                   if (f == 1) wr(body_health, entry(0), u16{0x100});
                   if (f == 5) {
                     wr(objects_frozen, u16{1});
                     bullets_before = bullets_in_use();
                   }
                   if (f >= 5 && f <= 15) {
                     seen.counters.push_back(rd(body_word_26, entry(6)));
                     seen.countdowns.push_back(rd(body_byte_30, entry(5)));
                   }
                   if (f == 6 && push_out) wr(body_x, entry(5), u16{0x6000});
                   if (f == 15) {
                     seen.gone_while_frozen = (rd(body_word_28, entry(5)) & 0x8000) != 0;
                     seen.bullets_kept = bullets_in_use() == bullets_before;
                     wr(objects_frozen, u16{0});
                   }
                 }, .scroll = 0x40};
  run_twin(pod_carrier, sc, version);
  return seen;
}

// Each program's ten frozen frames: the chase counter stands in both; the US
// countdown runs through two rings' intervals of 4 and a pod put out of view
// is gone at once, the Japanese countdown stands and the pod stays until
// objects move again.
TEST(FourthBlockLargeTwins, PodCarrierReleasedPodAcrossFrozenFrames) {
  struct Case {
    int version;
    bool chase_runs;
  };
  for (const Case c : {Case{version_us, true}, Case{version_jp, false}}) {
    SCOPED_TRACE(c.version);
    const FrozenPod seen = frozen_pod(c.version);
    ASSERT_EQ(seen.counters.size(), 11u);
    EXPECT_TRUE(seen.bullets_kept);
    for (u32 k = 1; k <= 10; k++) {
      EXPECT_EQ(seen.counters[k], seen.counters[0]) << k;
      const u32 countdown = c.chase_runs ? (seen.countdowns[0] + 5 * 10 - k) % 5 : seen.countdowns[0];
      EXPECT_EQ(seen.countdowns[k], countdown) << k;
    }
    EXPECT_FALSE(seen.gone_while_frozen);
    EXPECT_EQ(frozen_pod(c.version, true).gone_while_frozen, c.chase_runs);
  }
}

// One update of the pod carrier in one program, on the scene after its first
// frames as `prepare` leaves it; with the cycles of `get_target_ship` alone
// on the same board.
struct PodUpdate {
  u64 update = 0;
  u64 target = 0;
};
PodUpdate pod_update(int version, const std::function<void()>& prepare) {
  run_twin(pod_carrier, {.frames = 3}, version);
  PodUpdate c;
  run([&] {
    prepare();
    c.target = on_fiber::clock_across([] { get_target_ship(first_slot); });
    const u32 body = rd(object_body, first_slot);
    c.update = on_fiber::clock_across([&] {
      version == version_us ? large_enemy_update_1e6a2<version_us>(first_slot, body)
                            : large_enemy_update_1e6a2<version_jp>(first_slot, body);
    });
  });
  return c;
}

// The pod (entry 5) `dy` from the ship in y; the main guns idle (their
// countdown running) or due to aim a burst; the side guns not yet moving.
std::function<void()> pod_scene(u16 dy, bool burst) {
  return [dy, burst] {
    wr(body_y, entry(5), static_cast<u16>(0x3800 + dy));
    wr(body_word_26, entry(6), u16{0});
    ram_write8(first_slot + 22, 0);
    ram_write8(first_slot + 30, 0);
    wr(body_byte_30, entry(0), static_cast<u8>(burst ? 0 : 50));
  };
}

// The Japanese pod asks for its target once more in the near chase, and the
// Japanese main guns once more between their two muzzles' aims (the same
// ship each time): each call is the jsr and the service's own cycles more
// than the US program's; the far chase asks once in both.
TEST(FourthBlockLargeTwins, PodCarrierTheJapaneseNearChaseAndBurstAimAskTheTargetAgain) {
  struct Case {
    const char* what;
    u16 dy;
    bool burst;
    u64 more_calls;
  };
  for (const Case c : {Case{"near, -0x600", 0xFA00, false, 1}, Case{"near, +0x5FF", 0x05FF, false, 1},
                       Case{"far, +0x600", 0x0600, false, 0}, Case{"far, burst", 0x1000, true, 1},
                       Case{"near, burst", 0x0000, true, 2}}) {
    SCOPED_TRACE(c.what);
    const PodUpdate us = pod_update(version_us, pod_scene(c.dy, c.burst));
    const PodUpdate jp = pod_update(version_jp, pod_scene(c.dy, c.burst));
    EXPECT_EQ(jp.target, us.target);
    EXPECT_EQ(jp.update - us.update, c.more_calls * (cost::jsr_a.cycles + jp.target));
  }
}

// The first pair with an aim byte of 48 (a part still hangs): the US pair's
// directions are kept to 0-63, the Japanese pair's are the whole bytes.
std::vector<u8> first_pair_directions(int version) {
  Kind k = shedding_enemy;
  k.entries[4].bytes[1] = 48;
  run_twin(k, {.frames = 2}, version);
  std::vector<u8> seen;
  for (u32 i = 0; i < common_bullets.count; i++) {
    const u32 b = common_bullets.at(i);
    if (rd(bullet_control, b) != 0) seen.push_back(rd(bullet_direction, b));
  }
  return seen;
}

TEST(FourthBlockLargeTwins, SheddingEnemyPairDirectionsAsBytes) {
  EXPECT_EQ(first_pair_directions(version_us), (std::vector<u8>{0x10, 0x30}));
  EXPECT_EQ(first_pair_directions(version_jp), (std::vector<u8>{0x50, 0xF0}));
}

// ---- The item carrier 0x1D2DC ------------------------------------------------------------

TEST(FourthBlockLargeTwins, ItemCarrier) {
  // The trailing entries, gun 1 from the first frame and gun 2 after its 224
  // frames, with both ships.
  expect_twins(item_carrier, "guns", {.frames = 300, .both_ships = true});
  EXPECT_GE(slot_word(24), 2);
  // The three damage marks (two in one hit), then the kill with its two items.
  expect_twins(item_carrier, "marks and kill", {.frames = 30, .act = [](u32 f) {
                 if (f == 3) hit(0, 0x23FF);
                 if (f == 5) hit(0, 0x0BFF);
                 if (f == 8) hit(0, 0x8000, 0x18);
               }});
  EXPECT_EQ(slot_byte(56), 7);
  EXPECT_EQ(enemy_rom::kinds_in_use(item_pool.at(0), item_pool.count, 32).size(), 2u);
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
  expect_twins(item_carrier, "out of view", {.frames = 6, .act = [](u32 f) {
                 if (f == 3) wr(body_x, entry(0), u16{0x7400});
               }});
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
}

// ---- The joining pair 0x1EE1A ---------------------------------------------------------------

TEST(FourthBlockLargeTwins, JoiningPairThroughItsStates) {
  // Waiting, lined up, docking and joined: the shared health, a hit on the
  // rear section paid by both, and the docking flash from an even and an odd
  // frame.
  for (u16 wait : {u16{0x70}, u16{0x6F}}) {
    expect_twins(joining_pair, "four states", {.frames = 240, .act = [wait](u32 f) {
                   if (f == 1) ram_write16(first_slot + 42, wait);
                   if (f == 220) hit(3, 0x1F00);
                   if (f == 225) hit(2, 0x7000, 0x08);
                 }, .ship_y = place_y});
    EXPECT_EQ(slot_word(22), 2);
  }
  // Joined, a destroying hit destroys both sections: two kills, then the end.
  expect_twins(joining_pair, "both destroyed", {.frames = 240, .act = [](u32 f) {
                 if (f == 200) hit(0, 0x8000);
               }, .ship_y = place_y});
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
}

TEST(FourthBlockLargeTwins, JoiningPairFrontDestroyedAndTheRearLeaving) {
  // The front destroyed in state 0 and in state 1: straight to state 3.
  for (u32 at : {5u, 150u}) {
    expect_twins(joining_pair, "front destroyed", {.frames = at + 20, .act = [at](u32 f) {
                   if (f == at) hit(0, 0x8000);
                 }, .ship_y = place_y});
    EXPECT_NE(enemy_rom::points(0), 0u) << at;
    EXPECT_TRUE(ended()) << at;  // the rear section off screen as state 3 moves it
  }
  // State 3 with both sections standing: the rear guns fire while the rear
  // section leaves along x, and the object ends once it is off screen.
  expect_twins(joining_pair, "rear guns and leaving", {.frames = 90, .act = [](u32 f) {
                 if (f == 2) {
                   ram_write16(first_slot + 22, 3);
                   ram_write16(first_slot + 56, 0);
                 }
               }});
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
}

// ---- Dispatch --------------------------------------------------------------------------------

TEST(FourthBlockLargeDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {false, 0x1E57E, &large_enemy_init_1e584<version_jp>},
      {true, 0x1E69C, &large_enemy_update_1e6a2<version_jp>},
      {false, 0x1F4B2, &large_enemy_init_1f4b8<version_jp>},
      {true, 0x1F61A, &large_enemy_update_1f620<version_jp>},
      {false, 0x1D1EA, &large_item_carrier_init_1d1f0<version_jp>},
      {true, 0x1D2DC, &large_item_carrier_update_1d2e2<version_jp>},
      {false, 0x1ED4A, &large_enemy_init_1ed50<version_jp>},
      {true, 0x1EE1A, &large_enemy_update_1ee20<version_jp>},
  });
}

// The joining pair's state table in the Japanese program: its four labels run
// their handlers; any other long, the US label of state 0 among them, none.
constexpr u32 handler_mark = services_rom::scratch;
void mark_handler(u16 k) { ram_write16(handler_mark, static_cast<u16>(ram_read16(handler_mark) + (1u << (4 * k)))); }
void handler_0(u32, u32) { mark_handler(0); }
void handler_1(u32, u32) { mark_handler(1); }
void handler_2(u32, u32) { mark_handler(2); }
void handler_3(u32, u32) { mark_handler(3); }

TEST(FourthBlockLargeDispatch, TheStateTableOfTheJapaneseProgram) {
  GameRom rom(version_jp);
  const u32 table = rom.at(0x1F0C6);
  const u32 longs[] = {0x1F0D0, 0x1F102, 0x1F128, 0x1F138, 0x1F0D6, 0x1F12E, 0};
  for (u32 k = 0; k < std::size(longs); k++) rom.put32(table + 4 * k, longs[k]);
  action_program::start_version(rom, version_jp);
  static constexpr PhaseRoutine phases[] = {
      {0x1F0D6, &handler_0}, {0x1F108, &handler_1}, {0x1F12E, &handler_2}, {0x1F13E, &handler_3}};
  const u16 expected[] = {0x0001, 0x0010, 0x0100, 0x1000, 0, 0, 0};
  for (u32 k = 0; k < std::size(longs); k++) {
    run([&] {
      ram_write16(handler_mark, 0);
      run_phase_routine<version_jp>(first_slot, body_pool_a, table, static_cast<u16>(4 * k), phases);
    });
    EXPECT_EQ(ram_read16(handler_mark), expected[k]) << std::hex << longs[k];
  }
}

}  // namespace large_enemies_twins_test
