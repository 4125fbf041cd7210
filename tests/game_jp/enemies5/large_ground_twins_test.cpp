// The fifth block's large and ground enemies and its two hatch enemies over
// the version: 0x43676, 0x42734, 0x4347A, 0x425A6, 0x42CC0, 0x43240, 0x3C2F0,
// 0x3C68E, 0x3C804 and 0x3CA5A, each started by type through its set-up and
// run by its program's object runner on the same scene, give the same work
// RAM, bullets, pool entries, blast objects, sprites and clock. Their labels
// and tables at the Japanese places.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/object_twins.h"

#include "fifth_block_scene.h"

namespace large_ground_twins_test {

using namespace fifth_block_scene;
using enemy_rom::TemplateRecord;

// Blast class 0 (a script of some frames). Entries of several that keep their
// place once their blast has ended (bit 7), so that the object ends with the last.
constexpr u16 core = body_in_use | body_hittable;
constexpr u16 resting_core = core | body_rest_at_end;
constexpr u16 resting_part = body_in_use | body_rest_at_end;
constexpr u16 plain_part = body_in_use;
constexpr u16 health = 0x4000;

TemplateRecord hull(u16 flags, u16 attribute, u8 b30 = 5, u8 b31 = 5) {
  return {.flags = flags, .attribute = attribute, .script = 0x00031234, .health = health, .direction = 16,
          .bytes = {0, 0, b30, b31}};
}
TemplateRecord part(u16 attribute, u16 code = 0) {
  return {.flags = resting_part, .attribute = attribute, .code = code};
}

using enemy_twins::put_words;
// Nine muzzle points {x, y} around the entry.
void put_muzzles(GameRom& rom, u32 us_address) {
  for (u32 i = 0; i < 9; i++) {
    rom.put16(rom.at(us_address) + 4 * i, static_cast<u16>(0x100 * i - 0x400));
    rom.put16(rom.at(us_address) + 4 * i + 2, static_cast<u16>(0x80 * i));
  }
}

void tables_42cc0(GameRom& rom) {
  put_42cc0_words(rom);
  const u16 delays[6] = {1, 3, 2, 2, 5, 1};
  for (u32 k = 0; k < 6; k++) rom.put16(rom.at(0x043084) + 2 * k, delays[k]);
}
// 0x3C2F0's muzzles and its eleven volley lists (n, then n + 1 steps), which
// its pointers name at the version's own places.
constexpr u32 volley_lists = 0x032000;
void tables_3c2f0(GameRom& rom) {
  put_muzzles(rom, 0x03C596);
  for (u32 i = 0; i < 11; i++) {
    const u32 list = rom.at(volley_lists + 0x20 * i);
    rom.put32(rom.at(0x03C5DE) + 4 * i, list);
    const u16 n = static_cast<u16>(i % 3);
    rom.put16(list, n);
    for (u32 s = 0; s <= n; s++) rom.put16(list + 2 + 2 * s, static_cast<u16>(2 * i + 3 * s + 1));
  }
}
// 0x4347A's sixteen muzzle origins, one a facing.
void tables_4347a(GameRom& rom) {
  for (u32 i = 0; i < 16; i++) rom.put32(rom.at(0x00DECA) + 4 * i, 0x01000080u * i - 0x04000400u);
}
void tables_3c68e(GameRom& rom) { put_muzzles(rom, 0x03C5BA); }
// 0x3C804's fourteen {offset long, direction word} entries.
void tables_3c804(GameRom& rom) {
  for (u32 i = 0; i < 14; i++) {
    rom.put32(rom.at(0x03C9AC) + 6 * i, 0xFE000100u + 0x00400000u * i + 0x20 * i);
    rom.put16(rom.at(0x03C9AC) + 6 * i + 4, static_cast<u16>(3 * i + 10));
  }
}
void tables_3ca5a(GameRom& rom) { put_words(rom, 0x03CBFE, 5, 0x0340, 0x0111); }

// The ten, each through its set-up of the Japanese fifth block.
const Kind k43676{0x435BE, 0x43676, 0x435F4, 3,
                  {hull(resting_core, 0x2F00), part(0x3800), part(0x2F00), part(0x2F00)}};
const Kind k42734{0x426AA, 0x42734, 0x426E0, 2, {hull(resting_core, 0x3200), part(0x2F00), part(0x3300, 961)}};
const Kind k4347a{0x43446, 0x4347A, 0x4345E, 0, {hull(core, 0x3200, 4, 8)}, {}, tables_4347a};
const Kind k425a6{0x4254A, 0x425A6, 0x4256E, 1, {hull(resting_core, 0x2F00), part(0x3800)}};
std::vector<TemplateRecord> parts_42cc0() {
  std::vector<TemplateRecord> p{hull(resting_core, 0x3200)};
  for (int k = 0; k < 6; k++) p.push_back(part(0x2600, 214));
  return p;
}
const Kind k42cc0{0x42BAA, 0x42CC0, 0x42BFC, 6, parts_42cc0(), {26}, tables_42cc0};
// Its blast is entry 0 alone, which ends the object at its script's end.
const Kind k43240{0x431C8, 0x43240, 0x43208, 1, {hull(core, 0x3400), part(0x3200)}};
// The gun's muzzle index 32, first shot in 5, 4 shots, then 16 frames and 3;
// the turret resting 10 frames (20 later), volley index 40, base direction 8.
const Kind k3c2f0{0x3C268, 0x3C2F0, 0x3C28A, 2,
                  {hull(core, 0x3000),
                   {.flags = plain_part, .attribute = 0x3000, .code = 0x7300, .timer = 32, .scroll_step = 0x0504,
                    .health = 0x1003},
                   {.flags = plain_part, .attribute = 0x3000, .code = 0x73EB, .timer = 0x0400, .scroll_step = 0x0A14,
                    .script = 0x00280008, .bytes = {0, 0, 8, 0}}},
                  {},
                  tables_3c2f0};
const Kind k3c68e{0x3C63E, 0x3C68E, 0x3C672, 0, {hull(core, 0x3000)}, {}, tables_3c68e};
// Resting 5 frames (10 later), the first volley or shot at once.
const Kind k3c804{0x3C7B0, 0x3C804, 0x3C7D6, 0,
                  {{.flags = core, .attribute = 0x3000, .code = 0x736B, .health = health, .bytes = {5, 10, 1, 0}}},
                  {},
                  tables_3c804};
const Kind k3ca5a{0x3CA02, 0x3CA5A, 0x3CA3E, 0,
                  {{.flags = core, .attribute = 0x3000, .code = 0x73BB, .health = health, .bytes = {3, 6, 1, 0}}},
                  {},
                  tables_3ca5a};

u32 spawned_objects() { return static_cast<u32>(enemy_rom::spawned().size()); }
u32 in_use(RamRecords pool) {
  return static_cast<u32>(enemy_rom::kinds_in_use(pool.address, pool.count, pool.size).size());
}

// ---- The ten handlers over four situations ---------------------------------------------

struct HandlerCase {
  const char* name;
  const Kind* kind;
  u32 blast_frames;  // from the killing hit to the object's end
  u32 cycle_frames;  // one full attack cycle (or a stretch of life for the unarmed)
  u32 cycle_bullets;  // at least so many in the cycle
};

const HandlerCase handlers[] = {
    {"43676", &k43676, 60, 40, 0},   {"42734", &k42734, 30, 90, 11},  {"4347a", &k4347a, 20, 40, 4},
    {"425a6", &k425a6, 30, 20, 0},   {"42cc0", &k42cc0, 30, 180, 48}, {"43240", &k43240, 20, 300, 4},
    {"3c2f0", &k3c2f0, 20, 150, 20}, {"3c68e", &k3c68e, 20, 160, 18}, {"3c804", &k3c804, 20, 110, 14},
    {"3ca5a", &k3ca5a, 20, 80, 2},
};

constexpr u32 hit_frame = 3;

TEST(FifthBlockLargeTwins, AliveWithAHitTheKillTheBlastToItsEndAndACycle) {
  for (const HandlerCase& h : handlers) {
    SCOPED_TRACE(h.name);
    // A hit that leaves the enemy standing: flashed, paid, still there.
    expect_twins(*h.kind, Scene{.frames = hit_frame + 3, .each = hit_at(hit_frame, 0, 0x0100)});
    EXPECT_FALSE(ended());
    EXPECT_NE(rd(p1_point_counter), 0u);
    // The kill frame.
    expect_twins(*h.kind, Scene{.frames = hit_frame + 1, .each = hit_at(hit_frame, 0, 0xFFF0)});
    EXPECT_FALSE(ended());
    // The blast phase to its end.
    expect_twins(*h.kind, Scene{.frames = hit_frame + h.blast_frames, .each = hit_at(hit_frame, 0, 0xFFF0)});
    EXPECT_TRUE(ended());
    // One attack cycle, untouched.
    expect_twins(*h.kind, Scene{.frames = h.cycle_frames});
    EXPECT_FALSE(ended());
    EXPECT_GE(bullets(), h.cycle_bullets);
  }
}

TEST(FifthBlockLargeTwins, LargeEnemyCountAtTheKillAndAtTheViewsEdge) {
  for (const Kind* k : {&k43676, &k42734}) {
    SCOPED_TRACE(testing::Message() << std::hex << k->init);
    expect_twins(*k, Scene{.frames = hit_frame + 1, .each = hit_at(hit_frame, 0, 0xFFF0)});
    EXPECT_EQ(rd(large_enemy_count), 0);
    // Carried past the view's lower edge.
    expect_twins(*k, Scene{.frames = 3, .each = [](int, u32 f) {
                             if (f == 2) wr(body_y, body_entry(0), u16{0x7000});
                           }});
    EXPECT_TRUE(ended());
    EXPECT_EQ(rd(large_enemy_count), 0);
  }
}

// ---- The cases of each -----------------------------------------------------------------

TEST(FifthBlockLargeTwins, The42734sLifeItemsByLoopBombsAndShips) {
  for (u16 second_loop : {0, 1})
    for (u16 bombs : {0, 0x0100})
      for (u16 ships : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "loop " << second_loop << " bombs " << bombs << " ships " << ships);
        expect_twins(k42734, Scene{.ships = ships, .frames = hit_frame + 1,
                                   .each = both(hit_at(hit_frame, 0, 0xFFF0),
                                                both(set_at(0, loop, second_loop), set_at(0, bomb_flags, bombs)))});
        EXPECT_EQ(in_use(item_pool), second_loop == 0 && bombs == 0 ? ships : 0u);
        // The core's x put back after the items: where the last drawn frame
        // placed entry 1 from it (the first loop's scene has no second scroll).
        if (second_loop == 0) {
          EXPECT_EQ(rd(body_x, body_entry(1)), rd(body_x, body_entry(0)) + 0x200);
        }
      }
}

TEST(FifthBlockLargeTwins, The4347asShotIsLostWhileTheShipIsNear) {
  // The ship on the turret until frame 20: every count-out there loses its shot.
  const auto ship_near_until = [](u32 last) {
    return [last](int, u32 f) {
      if (f == 0) enemy_rom::place_ship(p1_ship, place_x, 0x1800);
      if (f == last) enemy_rom::place_ship(p1_ship, place_x, 0x3800);
    };
  };
  expect_twins(k4347a, Scene{.frames = 20, .each = ship_near_until(20)});
  EXPECT_EQ(bullets(), 0u);
  expect_twins(k4347a, Scene{.frames = 40, .each = ship_near_until(20)});
  EXPECT_GT(bullets(), 0u);
}

TEST(FifthBlockLargeTwins, The42cc0FrozenHoldsItsPartsButDrawsThem) {
  expect_twins(k42cc0,
               Scene{.frames = 120, .each = both(set_at(50, objects_frozen, 1), set_at(90, objects_frozen, 0))});
  expect_twins(k42cc0, Scene{.frames = 70, .each = set_at(50, objects_frozen, 1)});
  const u32 held = bullets();
  EXPECT_GT(held, 0u);
  expect_twins(k42cc0, Scene{.frames = 100, .each = set_at(50, objects_frozen, 1)});
  EXPECT_EQ(bullets(), held);
}

TEST(FifthBlockLargeTwins, The43240sRestoredHealthIsAMultipleOfFour) {
  // Hit in its fire phase, the quartered health odd; retracted, four times it.
  bool hit[2] = {false, false};
  u16 restored[2] = {0, 0};
  expect_twins(k43240, Scene{.frames = 300, .each = [&](int v, u32 f) {
                               if (f == 0) hit[v] = false, restored[v] = 0;
                               if (!hit[v] && slot_word(22) == 8) {
                                 hit[v] = true;
                                 enemy_rom::hit_by_p1(body_entry(0), 0x0123);
                               } else if (hit[v] && restored[v] == 0 && slot_word(22) == 0) {
                                 restored[v] = rd(body_health, body_entry(0));
                               }
                             }});
  for (int v : {version_us, version_jp}) EXPECT_EQ(restored[v], 0x0123 * 4) << v;
}

// The Japanese program's own numbers, run in that program alone.
TEST(FifthBlockLargeJapanese, The42734sFirstFanWithNoShipGoesAlongTheHull) {
  std::vector<enemy_rom::Bullet> fan;
  u32 p = 0;
  run_twin(k42734, Scene{.ships = 0, .frames = 2, .each = [&](int, u32 f) {
                           if (f != 1) return;
                           ram_write16(first_slot + 22, 8);
                           ram_write16(first_slot + 26, 3);
                           wr(body_direction, body_entry(0), u8{2});
                           enemy_rom::clear_bullets();
                           run_slots<version_jp>();
                           fan = enemy_rom::bullets();
                           p = rd(body_position, body_entry(0));
                         }},
           version_jp);
  std::vector<enemy_rom::Bullet> six;
  for (u8 d : {61, 63, 1, 3, 5, 7}) six.push_back({1, d, p + 0x01000000});
  EXPECT_EQ(fan, six);
  EXPECT_EQ(slot_word(28), 2);
}

TEST(FifthBlockLargeJapanese, The42cc0sPartKeepsItsDirectionWithNoShip) {
  std::vector<enemy_rom::Bullet> shot;
  u16 state = 0;
  u8 direction = 0;
  run_twin(k42cc0, Scene{.ships = 0, .frames = 2, .each = [&](int, u32 f) {
                           if (f != 1) return;
                           ram_write16(first_slot + 22, 4);
                           ram_write16(first_slot + 30, 0x0801);  // part 0 firing its last shot
                           for (u32 k = 1; k < 6; k++) ram_write16(first_slot + 30 + 2 * k, 0xFFFF);
                           wr(body_direction, body_entry(1), u8{2});
                           wr(frame_count, u16{0});
                           enemy_rom::clear_bullets();
                           run_slots<version_jp>();
                           shot = enemy_rom::bullets();
                           state = slot_word(30);
                           direction = rd(body_direction, body_entry(1));
                         }},
           version_jp);
  ASSERT_EQ(shot.size(), 1u);
  // Straight on, or 4 to either side.
  EXPECT_TRUE(shot[0].direction == 2 || shot[0].direction == 6 || shot[0].direction == 62) << +shot[0].direction;
  EXPECT_EQ(direction, 2);
  EXPECT_EQ(state, 0x0C00);  // closing after its last shot
}

TEST(FifthBlockLargeJapanese, The43240FiresAtEightOrMoreAndBelowThree) {
  for (const auto& [count, fires] : std::vector<std::pair<u16, u32>>{
           {0, 1}, {1, 1}, {2, 1}, {3, 0}, {7, 0}, {8, 1}, {9, 1}, {10, 1}, {0x40, 1}}) {
    u32 shots = 99;
    u16 after = 0;
    run_twin(k43240, Scene{.frames = 2, .each = [&, count = count](int, u32 f) {
                             if (f != 1) return;
                             ram_write16(first_slot + 22, 8);
                             ram_write16(first_slot + 26, count);
                             wr(frame_count, u16{0});
                             enemy_rom::clear_bullets();
                             run_slots<version_jp>();
                             shots = bullets();
                             after = slot_word(26);
                           }},
             version_jp);
    EXPECT_EQ(shots, fires) << count;
    EXPECT_EQ(after, static_cast<u16>(count - 1)) << count;
  }
}

TEST(FifthBlockLargeTwins, The3c2f0sReaimedVolleyAndItsTwentyFourBlastObjects) {
  // Player 1's ship moved before the series: the volley at index 16 turns to it.
  u16 base[2] = {0, 0};
  for (u32 i = 0; i < 2; i++) {
    expect_twins(k3c2f0, Scene{.ship_x = static_cast<u16>(0x2000 + 0x2000 * i), .frames = 150});
    EXPECT_EQ(ram_read16(body_entry(2) + 20), 40);  // the series done, its index back at 40
    base[i] = ram_read16(body_entry(2) + 22);
  }
  EXPECT_NE(base[0], base[1]);
  expect_twins(k3c2f0, Scene{.frames = hit_frame + 1, .each = hit_at(hit_frame, 0, 0xFFF0)});
  // 24 started; the first of each group (no start delay) blasts at once, and
  // its one-step script ends it in the same frame.
  EXPECT_EQ(spawned_objects(), 24u - 3u);
  EXPECT_EQ(in_use(item_pool), 1u);
}

TEST(FifthBlockLargeTwins, The3c804PutsBulletRankBackAfterARefusedBullet) {
  // bullets_off from the start: every volley refused, the rank the same after each.
  expect_twins(k3c804, Scene{.frames = 110, .each = both(set_at(0, bullets_off, 1), set_at(0, bullet_rank, 0x0024))});
  EXPECT_EQ(bullets(), 0u);
  EXPECT_EQ(rd(bullet_rank), 0x0024);
  EXPECT_EQ(slot_word(26), 78);  // the series ran to its end
}

TEST(FifthBlockLargeTwins, The3ca5aMirrored) {
  expect_twins(k3ca5a, Scene{.frames = 80, .each = [](int, u32 f) {
                               if (f == 1) ram_write8(first_slot + 36, 1);
                             }});
  EXPECT_GE(bullets(), 2u);
}

// ---- Labels and tables -------------------------------------------------------------------

TEST(FifthBlockLargeDispatch, TheTenLabelsRunTheirInstancesAndTheUsLabelsTakeTheDefaultWay) {
  const struct {
    u32 us;
    u32 jp;
    ObjectRoutine routine;
  } labels[] = {
      {0x43676, 0x436EE, &large_enemy_update_43676<version_jp>},
      {0x42734, 0x427AC, &large_enemy_update_42734<version_jp>},
      {0x4347A, 0x434F2, &enemy_update_4347a<version_jp>},
      {0x425A6, 0x4261E, &enemy_update_425a6<version_jp>},
      {0x42CC0, 0x42D38, &large_enemy_update_42cc0<version_jp>},
      {0x43240, 0x432B8, &enemy_update_43240<version_jp>},
      {0x3C2F0, 0x3C216, &large_enemy_update_3c2f0<version_jp>},
      {0x3C68E, 0x3C5B4, &large_enemy_update_3c68e<version_jp>},
      {0x3C804, 0x3C72A, &large_enemy_update_3c804<version_jp>},
      {0x3CA5A, 0x3C980, &enemy_update_3ca5a<version_jp>},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(testing::Message() << std::hex << l.us);
    EXPECT_EQ(rom_address<version_jp>(l.us), l.jp);
    EXPECT_EQ(object_update_routine<version_jp>(l.jp), l.routine);
    EXPECT_EQ(object_update_routine<version_jp>(l.us), nullptr);
  }
  // 0x43240 is the plain set-up's init label in the Japanese program.
  EXPECT_EQ(object_init_routine<version_jp>(0x43240), &enemy_init_431c8<version_jp>);
}

TEST(FifthBlockLargeDispatch, TheTablesAtTheirJapanesePlaces) {
  const struct {
    u32 us;
    u32 jp;
  } places[] = {{0x0DECA, 0x0DEC4}, {0x3C596, 0x3C4BC}, {0x3C5DE, 0x3C504},
                {0x3C5BA, 0x3C4E0}, {0x3C9AC, 0x3C8D2}, {0x3CBFE, 0x3CB24}};
  for (const auto& p : places) EXPECT_EQ(rom_address<version_jp>(p.us), p.jp) << std::hex << p.us;
}

TEST(FifthBlockLargeDispatch, StartedByTypeTheSetUpRunsOnceAndTheHandlerFromTheNextFrame) {
  // 0x3C68E's seen flag: 0 from its set-up, 1 once the handler has seen it in view.
  expect_twins(k3c68e, Scene{.frames = 1});
  EXPECT_EQ(slot_word(22), 32);
  EXPECT_EQ(slot_word(32), 0);
  expect_twins(k3c68e, Scene{.frames = 2});
  EXPECT_EQ(slot_word(32), 1);
}

// With the type's header asking for entry 0 alone, the placement puts no
// other entry: what stands on entry 0 after the set-up is the set-up's own
// copy. The Japanese 0x435BE copies entry 0's place into entries 1 to 3 (the
// US one into entry 2), the Japanese 0x4254A into entry 1 (the US one none).
TEST(FifthBlockLargeJapanese, TheSetUpsOf43676And425a6PutTheirOwnEntriesOnEntryZero) {
  const Kind lone_43676{0x435BE, 0x43676, 0x435F4, 0, {hull(resting_core, 0x2F00)}};
  const Kind lone_425a6{0x4254A, 0x425A6, 0x4256E, 0, {hull(resting_core, 0x2F00)}};
  const struct {
    const Kind& kind;
    int version;
    std::vector<bool> on_entry_0;  // entries 1, 2, 3
  } cases[] = {
      {lone_43676, version_jp, {true, true, true}},   {lone_43676, version_us, {false, true, false}},
      {lone_425a6, version_jp, {true, false, false}}, {lone_425a6, version_us, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.kind.init << " version " << c.version);
    run_twin(c.kind, Scene{.frames = 0}, c.version);
    const u32 place = rd(body_position, body_entry(0));
    ASSERT_NE(place, 0u);
    for (u32 k = 1; k <= 3; k++) EXPECT_EQ(rd(body_position, body_entry(k)) == place, c.on_entry_0[k - 1]) << k;
  }
}

}  // namespace large_ground_twins_test
