// The ground enemy 0x116B4, the blast effect, the enemy 0x13A66, the three gun
// steps and handlers, the boss turrets, the second block's small types, the
// large enemies 0x16B90 and 0x170BA and the block's further set-ups over the
// version: the same scene at the US places of a US ROM and at their Japanese
// images in a Japanese ROM, each run through its own program's object runner,
// gives the same work RAM (ROM addresses compared through the relation),
// sprite RAM and draw lists, register writes and clock. The gun steps and the
// attached turret run under the contract of the handlers that end in them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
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

namespace twins_test {

using action_program::run;
using enemy_twins::put_records;
using object_twins::put_type;
using object_twins::run_slots;

// How the scene's object is run after its set-up: by its own update label
// through the runner, or (a handler of a later issue) by the contract of the
// handler that ends in the step.
enum class Frame { runner, gun_18216, gun_18590, gun_18bd6, attached_turret };

struct Kind {
  u32 init;
  u32 records;
  u32 update;  // no_handler: the runner runs nothing after the set-up
  u8 count;
  Frame frame = Frame::runner;
  std::vector<u8> motion = {0x10};  // direction 16 for ever
  // Run once after the set-up: a long wait or course shortened, a ship moved.
  std::function<void(u32 slot, u32 body)> after_setup = nullptr;
};

constexpr u32 no_handler = 0x000400;  // a label of neither program's lists
constexpr u32 phase_table = 0x185B0;
constexpr u8 scene_type = 1;
constexpr u8 blast_type = 0x18;
constexpr u32 first_slot = task_slot_address(5);
constexpr u32 parent = body_pool_a + 60 * body_entry_size;  // outside any object's entries
constexpr u16 place_x = 0x3000;

// Sector crossings: 4 to 0, 0 to 30 (sector 32), then 16.
const std::vector<u8> turning = {0x04, 10, 0x00, 20, 0x1E, 20, 0x10, 0};
// Sector 32 (set B), 28, 0 (set A), then 16.
const std::vector<u8> two_sets = {0x20, 10, 0x1C, 10, 0x00, 10, 0x10, 0};

const Kind ground_116b4{0x11682, 0x11698, 0x116B4, 0};
const Kind single_13a66{0x139A2, 0x13A2E, 0x13A66, 1};
const Kind double_13a66{0x139DE, 0x13A2E, 0x13A66, 1};
const Kind gun_18216{0x181B0, 0x181DE, no_handler, 1, Frame::gun_18216, turning};
const Kind gun_18590{0x184A4, 0x18558, no_handler, 1, Frame::gun_18590};
const Kind gun_18bd6{0x18B8C, 0x18BBA, no_handler, 0, Frame::gun_18bd6, two_sets};
const Kind placed_turret{0x11A8A, 0x11AFE, 0x11B82, 1};
const Kind attached_turret{0x11AB8, 0x11AFE, no_handler, 1, Frame::attached_turret};
const Kind set_ups[] = {
    {0x16AAE, 0x16B3C, no_handler, 5}, {0x1702C, 0x1709E, no_handler, 2}, {0x1742C, 0x1746A, no_handler, 1},
    {0x1744C, 0x1746A, no_handler, 1}, {0x113D4, 0x1140A, no_handler, 2}, {0x17C50, 0x17C70, no_handler, 1},
    {0x18878, 0x188A2, no_handler, 1}, {0x190D8, 0x1912C, no_handler, 1},
};

using enemy_twins::put_words;

// The tables that the scene's routines read, at the version's places.
void put_tables(GameRom& rom) {
  // 0x13A66: the body's x offsets, the single and the double muzzles.
  put_words(rom, 0x13CDC, 16, 0x0040, 0x0010);
  put_words(rom, 0x13CFC, 32, 0x0100, 0x0108);
  put_words(rom, 0x13D3C, 64, 0xFF80, 0x0104);
  // 0x18590: the colours by stage, the muzzles, the phase table; its drawing's codes.
  put_words(rom, 0x18546, 5, 0x2A35, 0x0101);
  put_words(rom, 0x1880A, 32, 0x0200, 0x0110);
  const u32 phases[] = {0x185C0, 0x185F0, 0x18648, 0x18676};
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(phase_table) + 4 * k, rom.at(phases[k]));
  put_words(rom, 0x187F8, 17, 0x7100, 0x0004);
  put_words(rom, 0x187F0, 4, 0x7180, 0x0002);
  // 0x18BD6: ten-byte pictures of set A (size 0x0202) and set B (0x0303),
  // the muzzles by their codes, the map sprites by sector.
  for (u32 k = 0; k < 16; k++) {
    const u32 a = rom.at(0x18C72) + 10 * k, b = rom.at(0x18D12) + 10 * k;
    rom.put16(a, static_cast<u16>(0x70A9 + 4 * k));
    rom.put16(b, static_cast<u16>(0x70B9 + 4 * k));
    rom.put8(a + 3, k >= 8 ? 0x0C : 0x00);
    rom.put8(b + 3, k >= 8 ? 0x04 : 0x08);
    for (const u32 r : {a, b}) {
      rom.put16(r + 4, static_cast<u16>(0xFC00 + 0x10 * k));
      rom.put16(r + 6, static_cast<u16>(0xF800 + 0x20 * k));
    }
    rom.put16(a + 8, 0x0202);
    rom.put16(b + 8, 0x0303);
  }
  put_words(rom, 0x1900A, 64, 0xFF00, 0x0044);
  put_words(rom, 0x18EC6, 64, 0x0300, 0xFFB8);
  put_words(rom, 0x19082, 32, 0x0002, 0x0001);
  // 0x16B90: the gun's frames and pictures by state, both barrels' muzzles,
  // the spread; 0x170BA: the cover's pictures by opening step.
  put_words(rom, 0x16DF6, 10, 0x0003, 0x0001);
  put_words(rom, 0x16E0A, 10, 0x0500, 0x0004);
  put_words(rom, 0x16FFA, 12, 0x0010, 0x0101);
  put_words(rom, 0x17012, 12, 0xFF00, 0x0042);
  enemy_rom::put_bytes(rom, rom.at(0x16F64), {1, 3, 0xFE, 2, 0xFD, 5});
  put_words(rom, 0x172F6, 8, 0x03C1, 0x0002);
}

// The kind's type and its records with a damage list behind them, the blast
// type with both its routines, a placement on the kind's course, the range
// limits and the spawn group.
void put_kind(GameRom& rom, const Kind& k, u16 place_y) {
  services_rom::put_data(rom);
  game_rom::put_aim_tables(rom);
  rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);
  put_type(rom, scene_type, k.init, k.count, k.update);
  put_type(rom, blast_type, 0x0D128, 0, 0x0D1CE);
  put_tables(rom);
  const u32 past = put_records(rom, k.records, [](u32 e, enemy_rom::TemplateRecord& r) {
    if (e == 1) {
      // A turret hatch: shut, 4 frames, then opening.
      r.code = 0x72BA;
      r.health = 0x0400;
    }
    r.bytes[0] = 0x00;
    r.bytes[1] = static_cast<u8>(e == 0 ? 0x21 : 0x01);  // a hatch's last volley but one
    r.bytes[2] = static_cast<u8>(e == 0 ? 3 : 0x10);     // a gun's first shot; a hatch's volley steps
    r.bytes[3] = 8;                                       // a gun's interval
  }, k.count + 1u);
  // A damage list of two records and its end.
  rom.put16(past, 0x0010);
  rom.put16(past + 2, 1);
  rom.put32(past + 4, 0x00100010);
  rom.put16(past + 8, 0x0002);
  rom.put16(past + 10, 2);
  rom.put32(past + 12, 0xFFF00008);
  rom.put16(past + 16, 0x8000);
  enemy_rom::put_placement(rom, place_x, place_y, k.motion);
  enemy_rom::put_range_limits(rom, 0x0100);
}

template <int V>
void run_frame(Frame f, u32 slot, u32 body) {
  switch (f) {
    case Frame::runner:
      return;
    case Frame::gun_18216: {
      if (blast_script_plays<V>(slot, body)) return;
      const u8 previous = rd(body_direction, body);
      run_motion_script(slot, body);
      return gun_enemy_step_18216<V>(slot, body, previous);
    }
    case Frame::gun_18590: {
      if (blast_script_plays<V>(slot, body)) return;
      if (rd(objects_frozen) != 0) return gun_enemy_step_18590<V>(slot, body);
      const u16 offset = static_cast<u16>(4 * rd(object_word_24, slot));
      return run_phase_routine<V>(slot, body, rom_address<V>(phase_table), offset, gun_enemy_18590_phases<V>(),
                                  gun_enemy_18590_phase_count);
    }
    case Frame::gun_18bd6:
      if (blast_script_plays<V>(slot, body)) return;
      run_motion_script(slot, body);
      return gun_enemy_step_18bd6<V>(slot, body);
    case Frame::attached_turret: {
      if (blast_script_plays<V>(slot, body)) return;
      if ((rd(boss_flags) & 0x02) != 0) return boss_turret_blow_up<V>(slot, body);
      wr(body_y, body, rd(body_y, rd(turret_parent, slot)));
      const u16 left = rd(turret_move_in, body);
      if (left != 0 && rd(objects_frozen) == 0) {
        wr(turret_move_in, body, static_cast<u16>(left - 1));
        move_record_by_heading(body);
      }
      return boss_turret_step<V>(slot, body);
    }
  }
}

// What a scene sets: rank and stage, the ships, hits on every entry in use,
// the scroll, the claims, the loop, the boss beaten, the frames run.
struct Scene {
  u8 rank = 0;
  u16 stage = 0;
  u16 ships = 1;  // 0: none targetable, 1: player 1, 2: both
  std::vector<u32> hit_frames;  // every entry in use hit by player 1, its health gone
  u16 scroll = 0;
  bool claims_spent = false;
  bool second_loop = false;
  i32 beaten_frame = -1;  // boss_flags' beaten bit set from this frame on
  u16 place_y = 0x1800;
  u32 frames = 1;
  u16 hit_health = 0xFFF0;  // what the hits leave in each entry's health
  std::vector<u32> frozen_frames;  // objects_frozen set on these frames
};

template <int V>
void play(const Kind& kind, const Scene& sc) {
  run([&] {
    enemy_twins::start_scene(sc.rank, sc.stage, sc.scroll, sc.ships, place_x, sc.claims_spent);
    wr(loop, static_cast<u16>(sc.second_loop ? 1 : 0));
    wr(boss_flags, u8{0});
    wr(boss_turret_count, u16{0});
    wr(body_flags, parent, body_in_use);
    wr(body_x, parent, u16{0x2400});
    wr(body_y, parent, u16{0x1400});
    enemy_twins::start_object(scene_type);
    wr(turret_parent, first_slot, parent);
    run_slots<V>();
    // The attached turret's 320 frames of moving in, shortened.
    if (kind.frame == Frame::attached_turret) wr(turret_move_in, rd(object_body, first_slot), u16{6});
    if (kind.after_setup) kind.after_setup(first_slot, rd(object_body, first_slot));
  });
  for (u32 f = 1; f < sc.frames; f++)
    run([&] {
      wr(frame_count, static_cast<u16>(f));
      if (static_cast<i32>(f) == sc.beaten_frame) wr(boss_flags, u8{0x02});
      wr(objects_frozen, u16{0});
      for (const u32 z : sc.frozen_frames)
        if (z == f) wr(objects_frozen, u16{1});
      for (const u32 h : sc.hit_frames)
        if (h == f) enemy_twins::hit_every_entry(parent, sc.hit_health);
      services_rom::new_output();
      run_slots<V>();
      if ((rd(task_status, first_slot) & 0x8000) != 0) run_frame<V>(kind.frame, first_slot, rd(object_body, first_slot));
    });
}

TwinOutcome twin(const Kind& kind, const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version, [&](GameRom& rom) { put_kind(rom, kind, sc.place_y); },
      [&](int v) { v == version_us ? play<version_us>(kind, sc) : play<version_jp>(kind, sc); });
}

void expect_twins(const Kind& kind, const Scene& sc) {
  SCOPED_TRACE(testing::Message() << std::hex << "init " << kind.init << " rank " << u32{sc.rank} << " frames "
                                  << std::dec << sc.frames);
  expect_same_outcome(twin(kind, sc, version_us), twin(kind, sc, version_jp));
}

u32 first_body() { return rd(object_body, first_slot); }

// ---- 0x116B4 and the blast effect ---------------------------------------------------------

TEST(SecondBlockTwins, GroundEnemy116b4IsKilledFor340Points) {
  expect_twins(ground_116b4, Scene{.hit_frames = {4}, .frames = 12});
  // (The board is left as the Japanese program left it.) 10 for the hit, 340 for the kill.
  EXPECT_EQ(rd(p1_point_counter), 0x350u);
}

// Blast effects on a parent that moves every frame: plain ones go off at the
// parent of that frame, ground ones where the scrolls carried them.
template <int V>
void play_blasts(u8 delay, bool ground, u32 frames) {
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    wr(ground_scroll_step, u16{0x0080});
    wr(scroll_base_step, u16{0x0040});
    wr(body_flags, parent, static_cast<u16>(body_in_use | 0x0003));
    wr(body_x, parent, u16{0x2400});
    wr(body_y, parent, u16{0x1400});
    wr(body_attributes, parent, u16{0x2512});
    const u32 start = (ground ? 0x18010500u : 0x18000500u) | delay;
    spawn_blast_effect(start, parent, BlastFields{.heading = 0x0210, .mode = 0xFFFE, .offset = 0x0100FFF0,
                                                  .pickup = 0x0100, .debris = 0x0125, .debris_kind = 2});
    run_slots<V>();
  });
  enemy_twins::run_frames<V>(frames, [&](u32) { wr(body_x, parent, static_cast<u16>(rd(body_x, parent) + 0x0100)); });
}

TEST(SecondBlockTwins, BlastEffectAtDelaysNoneOneAndFivePlainAndGround) {
  for (const u8 delay : {0, 1, 5})
    for (const bool ground : {false, true}) {
      SCOPED_TRACE(testing::Message() << "delay " << int{delay} << " ground " << ground);
      const u32 frames = delay + 2u;
      const auto outcome = [&](int version) {
        return enemy_twins::run_twin(
            version,
            [&](GameRom& rom) {
              services_rom::put_data(rom);
              rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);
              put_type(rom, blast_type, 0x0D128, 0, 0x0D1CE);
            },
            [&](int v) {
              v == version_us ? play_blasts<version_us>(delay, ground, frames)
                              : play_blasts<version_jp>(delay, ground, frames);
            });
      };
      expect_same_outcome(outcome(version_us), outcome(version_jp));
      // Gone off with its pickup and its debris: three pieces at once, two after a delay.
      EXPECT_EQ(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, pickup_pool.size).size(), 1u);
      EXPECT_EQ(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, debris_pool.size).size(),
                delay == 0 ? 3u : 2u);
    }
}

// ---- 0x13A66 --------------------------------------------------------------------------------

TEST(SecondBlockTwins, Enemy13a66LosesItsTurretThenItsBody) {
  for (const Kind* k : {&single_13a66, &double_13a66}) {
    SCOPED_TRACE(testing::Message() << std::hex << k->init);
    // The turret falls for 10 + 60; its reserve becomes the body's health.
    expect_twins(*k, Scene{.hit_frames = {5}, .frames = 8});
    EXPECT_EQ(rd(p1_point_counter), 0x70u);
    EXPECT_EQ(rd(body_health, first_body()), k == &single_13a66 ? 180 : 448);
    // Then the body blows up for 10 + 210 (and a chain bonus).
    expect_twins(*k, Scene{.hit_frames = {5, 9}, .frames = 11});
    EXPECT_GE(rd(p1_point_counter), 0x290u);
    expect_twins(*k, Scene{.frames = 48});
  }
}

// With no targetable ship the range step takes the fire-zone word.
TEST(SecondBlockTwins, TurretAndGunsFireWithNoTargetableShip) {
  for (const Kind* k : {&single_13a66, &double_13a66, &gun_18216, &gun_18bd6, &placed_turret})
    expect_twins(*k, Scene{.ships = 0, .frames = 48});
}

// ---- The gun steps -------------------------------------------------------------------------

TEST(SecondBlockTwins, Gun18216TurnsStrikesItsPoseFiresAndIsKilled) {
  // Sector 32 reached: the turning pose.
  expect_twins(gun_18216, Scene{.frames = 36});
  EXPECT_EQ(rd(body_sprite_code, first_body()) & 0xFFFB, 0x7058);
  expect_twins(gun_18216, Scene{.frames = 64});
  expect_twins(gun_18216, Scene{.ships = 2, .hit_frames = {20}, .frames = 26});
  EXPECT_EQ(rd(p1_point_counter), 0x340u);  // 10 + 330
}

TEST(SecondBlockTwins, Gun18590RunsItsFourPhasesAndIsKilled) {
  expect_twins(gun_18590, Scene{.stage = 2, .frames = 110});
  EXPECT_EQ(rd(object_word_24, first_slot), 3);  // speeding off
  expect_twins(gun_18590, Scene{.hit_frames = {30}, .frames = 34});
  EXPECT_EQ(rd(p1_point_counter), 0x140u);  // 10 + 130
}

TEST(SecondBlockTwins, Gun18bd6DrawsBothPictureSetsFiresPairsAndIsKilled) {
  // Set B from sector 32 on, set A again from sector 0 on.
  expect_twins(gun_18bd6, Scene{.frames = 8});
  EXPECT_EQ(rd(body_sprite_size, first_body()), 0x0303);
  expect_twins(gun_18bd6, Scene{.frames = 48});
  EXPECT_EQ(rd(body_sprite_size, first_body()), 0x0202);
  expect_twins(gun_18bd6, Scene{.hit_frames = {25}, .frames = 30});
  EXPECT_EQ(rd(p1_point_counter), 0x150u);  // 10 + 140
}

// After fifty claims the gun types keep 0xFFFF, claim again and draw no map
// sprite; 0x113D4's set-up keeps 0xFFFF in slot word +22.
TEST(SecondBlockTwins, ClaimersAfterFiftyClaims) {
  for (const Kind* k : {&gun_18216, &gun_18590, &gun_18bd6}) {
    SCOPED_TRACE(testing::Message() << std::hex << k->init);
    expect_twins(*k, Scene{.claims_spent = true, .frames = 6});
    EXPECT_EQ(rd(body_token, first_body()), 0xFFFF);
    EXPECT_EQ(rd(draw_list_a_pointer), draw_list_a_base);
    for (u32 c = 0; c < map_cell_flags.count; c++) EXPECT_EQ(rd(map_cell_flags[c]), 0x8000) << c;
    expect_twins(*k, Scene{.frames = 6});
    EXPECT_EQ(rd(body_token, first_body()), 0);
  }
  expect_twins(set_ups[4], Scene{.claims_spent = true});
  EXPECT_EQ(rd(object_word_22, first_slot), 0xFFFF);
}

// ---- The boss turrets ----------------------------------------------------------------------

// A turret whose hatch holds 0x20 in the byte after its volley timer, the
// byte that the Japanese close writes and the US close leaves, so that the
// two programs end alike.
Kind with_hatch_byte_20(Kind k) {
  auto before = k.after_setup;
  k.after_setup = [before](u32 slot, u32 body) {
    if (before) before(slot, body);
    wr(body_byte_31, entry_at(body, 1), u8{0x20});
  };
  return k;
}

TEST(SecondBlockTwins, BossTurretsCycleInBothLoopsAndBlowUp) {
  for (const Kind& kind : {placed_turret, attached_turret}) {
    const Kind* k = &kind;
    const Kind closing = with_hatch_byte_20(kind);
    SCOPED_TRACE(testing::Message() << std::hex << k->init);
    // Opened, two volleys, shut again, and the other player is the target.
    expect_twins(closing, Scene{.frames = 130});
    EXPECT_EQ(rd(boss_turret_count), 1);
    EXPECT_EQ(rd(body_sprite_code, entry_at(first_body(), 1)), 0x72BA);
    EXPECT_EQ(rd(object_target, first_slot), 1);
    expect_twins(closing, Scene{.second_loop = true, .frames = 130});
    expect_twins(*k, Scene{.hit_frames = {40}, .frames = 46});
    EXPECT_EQ(rd(boss_turret_count), 0);
    expect_twins(*k, Scene{.beaten_frame = 50, .frames = 56});
    EXPECT_EQ(rd(boss_turret_count), 0);
  }
}

// The Japanese program's own run: both set-ups lower the base's byte +30 (3 in
// the records) by the rank, and the hatch's close leaves its volley timer 16
// with 0x20 in the byte after it (0x08 in the records, which the US close
// keeps).
TEST(SecondBlockJapanese, BossTurretsSetUpByRankAndClose) {
  for (const Kind* k : {&placed_turret, &attached_turret}) {
    SCOPED_TRACE(testing::Message() << std::hex << k->init);
    twin(*k, Scene{.rank = 0x10}, version_jp);
    EXPECT_EQ(rd(body_byte_30, first_body()), 0xF3);
    twin(*k, Scene{.frames = 130}, version_jp);
    const u32 hatch = entry_at(first_body(), 1);
    ASSERT_EQ(rd(body_sprite_code, hatch), 0x72BA);  // shut again
    EXPECT_EQ(rd(hatch_volley_timer, hatch), 0x10);
    EXPECT_EQ(rd(body_byte_31, hatch), 0x20);
  }
}

// ---- The set-ups ---------------------------------------------------------------------------

TEST(SecondBlockTwins, EverySetUpAtBothRanksAndEitherSideOfTheFlipLine) {
  const Kind* all[] = {&ground_116b4, &single_13a66, &double_13a66, &gun_18216, &gun_18590, &gun_18bd6,
                       &placed_turret, &attached_turret};
  std::vector<const Kind*> kinds(std::begin(all), std::end(all));
  for (const Kind& k : set_ups) kinds.push_back(&k);
  for (const Kind* k : kinds)
    for (const u8 r : {0, 63})
      for (const u16 y : {0x1DFF, 0x1E00}) expect_twins(*k, Scene{.rank = r, .stage = 1, .place_y = y});
  // The last pass: 0x190D8 placed at 0x1E00 faces the other way.
  EXPECT_EQ(rd(object_word_40, first_slot), 1);
  EXPECT_NE(rd(body_attributes_low, first_body()) & 0x04, 0);
}

// ---- The small types, the gun handlers, the boss turret 0x11B48 -------------------------

// The small types with their set-ups, the runner's own cases among them.
const Kind small_types[] = {
    {0x16728, 0x1673A, 0x16756, 0}, {0x168F2, 0x16904, 0x16920, 0}, {0x16A0A, 0x16A1C, 0x16A38, 0},
    {0x17366, 0x17378, 0x17394, 0}, {0x17418, 0x1746A, 0x17486, 0}, {0x1742C, 0x1746A, 0x17486, 0},
    {0x1744C, 0x1746A, 0x17486, 0},
};

// The kill's points with the hit's 10 (the walkers pay no hits).
u32 kill_points(u32 update) {
  switch (update) {
    case 0x16756: return 0x160;
    case 0x16920: return 0x200;
    case 0x16A38: return 0x290;
    case 0x17394: return 0x110;
    default: return 0x130;
  }
}

TEST(SecondBlockTwins, SmallTypesLiveHitKilledAndBlasting) {
  for (const Kind& k : small_types) {
    SCOPED_TRACE(testing::Message() << std::hex << "update " << k.update);
    expect_twins(k, Scene{.frames = 6});
    expect_twins(k, Scene{.hit_frames = {3}, .frames = 6, .hit_health = 2});
    // The kill's frame: remains, debris, blast objects, pickups.
    expect_twins(k, Scene{.hit_frames = {3}, .frames = 4});
    EXPECT_EQ(rd(p1_point_counter), kill_points(k.update));
    // The blast playing and the blast objects going off.
    expect_twins(k, Scene{.hit_frames = {3}, .frames = 40});
  }
}

const Kind gun_handlers[] = {
    {0x181B0, 0x181DE, 0x18216, 1, Frame::runner, turning},
    {0x184A4, 0x18558, 0x18590, 1},
    {0x18B8C, 0x18BBA, 0x18BD6, 0, Frame::runner, two_sets},
};

TEST(SecondBlockTwins, GunHandlersMoveHandOnAndAreKilled) {
  for (const Kind& k : gun_handlers) {
    SCOPED_TRACE(testing::Message() << std::hex << "update " << k.update);
    expect_twins(k, Scene{.stage = 2, .frames = 110});
    // 0x18590 went through its phases by the table: the last one reached.
    if (k.update == 0x18590) {
      EXPECT_EQ(rd(object_word_24, first_slot), 3);
    }
    expect_twins(k, Scene{.frames = 40, .frozen_frames = {10, 11, 12, 13, 14, 15}});
    expect_twins(k, Scene{.hit_frames = {25}, .frames = 30});
  }
}

const Kind turret_11b48{0x11AB8, 0x11AFE, 0x11B48, 1};
const Kind turret_11b48_in_place{0x11AB8, 0x11AFE, 0x11B48, 1, Frame::runner, {0x10},
                                 [](u32, u32 body) { wr(turret_move_in, body, u16{6}); }};

TEST(SecondBlockTwins, BossTurret11b48SlidesFiresIsShotDownAndBlowsUpWithTheBoss) {
  // Sliding, frozen on some frames; then in place, firing.
  expect_twins(turret_11b48, Scene{.frames = 12, .frozen_frames = {3, 4, 5}});
  EXPECT_EQ(rd(turret_move_in, first_body()), 0x140 - 8);
  expect_twins(with_hatch_byte_20(turret_11b48_in_place), Scene{.frames = 130});
  expect_twins(turret_11b48_in_place, Scene{.hit_frames = {40}, .frames = 46});
  EXPECT_EQ(rd(boss_turret_count), 0);
  // The boss beaten while it still slides.
  expect_twins(turret_11b48, Scene{.beaten_frame = 4, .frames = 10});
  EXPECT_EQ(rd(boss_turret_count), 0);
}

// ---- The large enemies 0x16B90 and 0x170BA -----------------------------------------------

constexpr Field<u16> wait_in{32};  // slot: the start delay
constexpr Field<u8> pods_16b90{47};

// 0x16B90 with its start delay and slide cut short; next barrel upper or lower.
Kind large_16b90(u16 delay, bool lower_next) {
  return Kind{0x16AAE, 0x16B3C, 0x16B90, 5, Frame::runner, {0x10}, [=](u32 slot, u32 body) {
                wr(wait_in, slot, delay);
                wr(object_word_28, slot, u16{0x3F0});
                wr(pods_16b90, slot, static_cast<u8>(lower_next ? 2 : 0));
                wr(Field<u8>{30}, body, u8{0});
                wr(Field<u8>{31}, body, u8{20});
              }};
}

TEST(SecondBlockTwins, LargeEnemy16b90WaitsPoolsSmokesFiresBothBarrelsAndIsKilled) {
  // The whole start delay, the gun's cycle, the slide and both barrels.
  expect_twins(large_16b90(0x90, false), Scene{.frames = 0x90 + 12});
  expect_twins(large_16b90(2, false), Scene{.frames = 70});
  // Three hit frames pooled; the health left under each smoke threshold.
  for (const u16 h : {0x1300, 0x0C00, 0x0500}) {
    SCOPED_TRACE(h);
    expect_twins(large_16b90(2, false), Scene{.hit_frames = {3, 4, 5}, .frames = 8, .hit_health = h});
  }
  EXPECT_EQ(rd(Field<u8>{56}, first_slot), 7);
  // The kill, and its blasts playing.
  expect_twins(large_16b90(2, false), Scene{.hit_frames = {3}, .frames = 4});
  EXPECT_EQ(rd(p1_point_counter), 0x4510u);
  expect_twins(large_16b90(2, false), Scene{.hit_frames = {3}, .frames = 30});
}

// A mended fault: the lower barrel aims from the main body's y + 0x9C0, in
// both programs (the register the aim takes its y from holds no position).
template <int V>
void expect_lower_barrel_aim() {
  run([] {
    const u32 body = first_body();
    EXPECT_EQ(rd(pods_16b90, first_slot), 1);  // the lower barrel's burst
    const u16 x = static_cast<u16>(rd(body_x, body) + 0x580), y = static_cast<u16>(rd(body_y, body) + 0x9C0);
    EXPECT_EQ(rd(body_direction, entry_at(body, 2)),
              static_cast<u8>(direction_to_target_ship<V>(x, y, first_slot).direction));
  });
}

TEST(SecondBlockTwins, MendedFaultLargeEnemy16b90LowerBarrelAimsFromTheBodysY) {
  const Kind kind = large_16b90(0, true);
  const Scene sc{.frames = 4};
  const auto outcome = [&](int version) {
    return enemy_twins::run_twin(
        version, [&](GameRom& rom) { put_kind(rom, kind, sc.place_y); },
        [&](int v) {
          if (v == version_us) {
            play<version_us>(kind, sc);
            expect_lower_barrel_aim<version_us>();
          } else {
            play<version_jp>(kind, sc);
            expect_lower_barrel_aim<version_jp>();
          }
        });
  };
  expect_same_outcome(outcome(version_us), outcome(version_jp));
}

// 0x170BA with its start delay and opening steps cut short, the ship far or near.
Kind large_170ba(bool ship_near) {
  return Kind{0x1702C, 0x1709E, 0x170BA, 2, Frame::runner, {0x10}, [=](u32 slot, u32 body) {
                wr(wait_in, slot, u16{2});
                wr(Field<u16>{28}, body, u16{3});
                if (ship_near) enemy_rom::place_ship(p1_ship, place_x, 0x1C00, 0x8000);
              }};
}

TEST(SecondBlockTwins, LargeEnemy170baOpensFiresItsFansHoldsItsReloadAndIsKilled) {
  expect_twins(large_170ba(false), Scene{.frames = 45});
  EXPECT_EQ(rd(object_word_24, first_slot), 7);
  expect_twins(large_170ba(false), Scene{.frames = 100});
  expect_twins(large_170ba(true), Scene{.frames = 60});
  EXPECT_EQ(rd(object_word_34, first_slot), 0);  // no fan while the ship is near
  // The kill with its nine blast objects, and them going off.
  expect_twins(large_170ba(false), Scene{.hit_frames = {3}, .frames = 4});
  EXPECT_EQ(rd(p1_point_counter), 0x3310u);
  expect_twins(large_170ba(false), Scene{.hit_frames = {3}, .frames = 45});
}

// ---- Dispatch and the relation -------------------------------------------------------------

TEST(SecondBlockDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {true, 0x116AE, &enemy_update_116b4<version_jp>},      {true, 0x0D1C8, &blast_effect_update_0d1ce<version_jp>},
      {true, 0x13A60, &enemy_update_13a66<version_jp>},      {true, 0x11B7C, &boss_turret_update_11b82<version_jp>},
      {false, 0x1399C, &enemy_init_139a2<version_jp>},       {false, 0x139D8, &enemy_init_139de<version_jp>},
      {false, 0x181AA, &gun_enemy_init_181b0<version_jp>},   {false, 0x1849E, &gun_enemy_init_184a4<version_jp>},
      {false, 0x18B86, &gun_enemy_init_18b8c<version_jp>},   {false, 0x11AB2, &boss_turret_init_11ab8<version_jp>},
      {false, 0x11A84, &boss_turret_init_11a8a<version_jp>}, {false, 0x16AA8, &large_enemy_init_16aae<version_jp>},
      {false, 0x17026, &large_enemy_init_1702c<version_jp>}, {false, 0x17426, &enemy_init_1742c<version_jp>},
      {false, 0x17446, &enemy_init_1744c<version_jp>},       {false, 0x113CE, &enemy_init_113d4<version_jp>},
      {false, 0x17C4A, &enemy_init_17c50<version_jp>},       {false, 0x18872, &enemy_init_18878<version_jp>},
      {false, 0x190D2, &enemy_init_190d8<version_jp>},
      // The small types', gun enemies', boss turret's and large enemies' handlers.
      {true, 0x16750, &enemy_update_16756<version_jp>},       {true, 0x1691A, &enemy_update_16920<version_jp>},
      {true, 0x16A32, &enemy_update_16a38<version_jp>},       {true, 0x1738E, &enemy_update_17394<version_jp>},
      {true, 0x17480, &enemy_update_17486<version_jp>},       {true, 0x18210, &gun_enemy_update_18216<version_jp>},
      {true, 0x1858A, &gun_enemy_update_18590<version_jp>},   {true, 0x18BD0, &gun_enemy_update_18bd6<version_jp>},
      {true, 0x11B42, &boss_turret_update_11b48<version_jp>}, {true, 0x16B8A, &large_enemy_update_16b90<version_jp>},
      {true, 0x170B4, &large_enemy_update_170ba<version_jp>},
  });
}

// The object's slot and its two entries after one step of the scene's gun
// 0x18590 in the given phase, in the program started last.
std::vector<u16> phase_outcome(const std::function<void(u32, u32)>& step, u16 phase = 0) {
  std::vector<u16> ram;
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    enemy_rom::place_ship(p1_ship, place_x, 0x4800);
    const u32 body = body_pool_a;
    enemy_rom::make_object(first_slot, body, 1, scene_type);
    wr(body_x, body, place_x);
    wr(body_y, body, u16{0x1800});
    wr(body_speed, body, u8{2});
    wr(body_direction, body, u8{20});
    wr(object_word_22, first_slot, u16{0});
    wr(object_word_24, first_slot, phase);
    step(first_slot, body);
    for (u32 a = first_slot; a < first_slot + task_slots.size; a += 2) ram.push_back(ram_read16(a));
    for (u32 a = body; a < body + 2 * body_entry_size; a += 2) ram.push_back(ram_read16(a));
  });
  return ram;
}

// Each phase address of the Japanese table runs its phase, as a direct call
// does; the US program's first phase address runs nothing. The Japanese
// handler of 0x18590 runs the phase its table names the same way, and frozen
// only the step.
TEST(SecondBlockDispatch, TheJapanesePhaseAddressesRunTheirPhases) {
  GameRom rom(version_jp);
  put_kind(rom, gun_18590, 0x1800);
  rom.put32(rom.at(phase_table) + 16, 0x000185C0);
  action_program::start_version(rom, version_jp);
  void (*const direct[])(u32, u32) = {&gun_enemy_18590_enter<version_jp>, &gun_enemy_18590_brake<version_jp>,
                                      &gun_enemy_18590_back_off<version_jp>, &gun_enemy_18590_charge<version_jp>};
  const std::vector<u16> none = phase_outcome([](u32, u32) {});
  for (u16 k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    const std::vector<u16> by_table = phase_outcome([&](u32 slot, u32 body) {
      run_phase_routine<version_jp>(slot, body, rom.at(phase_table), static_cast<u16>(4 * k),
                                    gun_enemy_18590_phases<version_jp>(), gun_enemy_18590_phase_count);
    });
    const std::vector<u16> d = phase_outcome(direct[k]);
    EXPECT_EQ(by_table, d);
    EXPECT_NE(by_table, none);
  }
  EXPECT_EQ(phase_outcome([&](u32 slot, u32 body) {
              run_phase_routine<version_jp>(slot, body, rom.at(phase_table), 16, gun_enemy_18590_phases<version_jp>(),
                                            gun_enemy_18590_phase_count);
            }),
            none);
  // Through the handler.
  for (u16 k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(phase_outcome(&gun_enemy_update_18590<version_jp>, k), phase_outcome(direct[k], k));
  }
  EXPECT_EQ(phase_outcome(&gun_enemy_update_18590<version_jp>, 4), phase_outcome([](u32, u32) {}, 4));
  const auto frozen = [](void (*step)(u32, u32)) {
    return phase_outcome([=](u32 slot, u32 body) {
      wr(objects_frozen, u16{1});
      step(slot, body);
      wr(objects_frozen, u16{0});
    });
  };
  EXPECT_EQ(frozen(&gun_enemy_update_18590<version_jp>), frozen(&gun_enemy_step_18590<version_jp>));
}

TEST(SecondBlockDispatch, TablesAndLabelsLieSixBytesLowerAndTheBlastHeaderWordHasNoImage) {
  const u32 places[] = {0x11698, 0x13A2E, 0x181DE, 0x18558, 0x18BBA, 0x11AFE, 0x16B3C, 0x1709E, 0x1746A,
                        0x1140A, 0x17C70, 0x188A2, 0x1912C, 0x13CDC, 0x13CFC, 0x13D3C, 0x13D40, 0x18546,
                        0x1880A, 0x185B0, 0x185C0, 0x185F0, 0x18648, 0x18676, 0x18C72, 0x18D12, 0x1900A,
                        0x18EC6, 0x19082, 0x187F8, 0x187F0, 0x0D128, 0x0D1CE, 0x116B4, 0x13A66, 0x11B82,
                        0x11B48, 0x139A2, 0x139DE, 0x181B0, 0x184A4, 0x18B8C, 0x11AB8, 0x11A8A, 0x16AAE,
                        0x1702C, 0x1742C, 0x1744C, 0x113D4, 0x17C50, 0x18878, 0x190D8};
  for (const u32 a : places) EXPECT_EQ(rom_address<version_jp>(a), a - 6) << std::hex << a;
  // The blast effect's header word lies before the first moved stretch: the
  // runner reads it through the type table, and no routine names it.
  EXPECT_EXIT(rom_address<version_jp>(0x0D126), testing::ExitedWithCode(3), "68000 stopped: .*");
}

// The places the handlers read, as the Japanese program has them.
TEST(SecondBlockDispatch, TheHandlersTablesLieAtTheirJapanesePlaces) {
  const std::pair<u32, u32> places[] = {
      {0x16756, 0x16750}, {0x16920, 0x1691A}, {0x16A38, 0x16A32}, {0x17394, 0x1738E}, {0x17486, 0x17480},
      {0x1673A, 0x16734}, {0x16904, 0x168FE}, {0x16A1C, 0x16A16}, {0x17378, 0x17372}, {0x1746A, 0x17464},
      {0x18216, 0x18210}, {0x18590, 0x1858A}, {0x18BD6, 0x18BD0}, {0x185B0, 0x185AA}, {0x185C0, 0x185BA},
      {0x185F0, 0x185EA}, {0x18648, 0x18642}, {0x18676, 0x18670}, {0x11B48, 0x11B42}, {0x11AB8, 0x11AB2},
      {0x11AFE, 0x11AF8}, {0x16B90, 0x16B8A}, {0x16B3C, 0x16B36}, {0x16DF6, 0x16DF0}, {0x16E0A, 0x16E04},
      {0x16FFA, 0x16FF4}, {0x17012, 0x1700C}, {0x16F64, 0x16F5E}, {0x170BA, 0x170B4}, {0x1709E, 0x17098},
      {0x172F6, 0x172F0}, {0x1742C, 0x17426}, {0x1744C, 0x17446},
  };
  for (const auto& [us, jp] : places) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace twins_test
