// The fifth block's late-boss escorts (the turret 0x3CEB0, the pod 0x3CC62
// that launches it, the orbiter 0x40568) and its small enemies (0x4084C,
// 0x3F9B6, 0x3FDC8, 0x3FC74) over the version: each scene runs in both
// programs, and besides the outcome at its end the two must agree frame by
// frame on what the frames show (a trace of the object's words read before
// every frame).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"

#include "fifth_block_scene.h"

namespace escorts_flyers_twins_test {

using namespace fifth_block_scene;
using enemy_rom::TemplateRecord;

// ---- The trace -----------------------------------------------------------------------------

// What a frame leaves, by column.
enum Column : u32 {
  status,
  phase22,
  word24,
  word26,
  word28,
  word32,
  byte34,
  flags0,
  attribute0,
  code0,
  position0,
  health0,
  heading0,
  bytes28,
  code1,
  bullet_count,
  p1_points,
  rank_word,
  objects,
  items,
  columns
};

u32 objects_in_use() {
  u32 n = 0;
  for (u32 s = spawn_first_slot; s < task_slots.count; s++)
    if ((rd(task_status, task_slot_address(s)) & task_in_use) != 0) n++;
  return n;
}

// The bullets of the objects' own patterns: the second loop's extra bullets
// of a body script's steps (kinds 26 on) are the services', left out.
u32 own_bullets() {
  u32 n = 0;
  for (const enemy_rom::Bullet& b : enemy_rom::bullets())
    if (b.kind < 26) n++;
  return n;
}

u32 items_in_use() {
  u32 n = 0;
  for (u32 i = 0; i < item_pool.count; i++)
    if (ram_read16(item_pool.at(i)) != 0) n++;
  return n;
}

// No ROM address among them: the two programs' values are equal.
std::vector<u32> digest() {
  const u32 e0 = body_entry(0);
  return {rd(task_status, first_slot), slot_word(22),          slot_word(24),
          slot_word(26),               slot_word(28),          slot_word(32),
          ram_read8(first_slot + 34),  rd(body_flags, e0),     rd(body_attributes, e0),
          rd(body_sprite_code, e0),    rd(body_position, e0),  rd(body_health, e0),
          ram_read16(e0 + 26),         ram_read32(e0 + 28),    rd(body_sprite_code, body_entry(1)),
          own_bullets(),               enemy_rom::points(0),   rd(bullet_rank),
          objects_in_use(),            items_in_use()};
}

using Trace = std::vector<std::vector<u32>>;

// The twins, with the state after every frame (the last one's too) traced in
// both programs and compared; gives the Japanese trace.
Trace expect_traced_twins(const Kind& kind, Scene sc, int line = __builtin_LINE()) {
  Trace traces[2];
  const auto each = sc.each;
  sc.each = [&traces, each](int v, u32 f) {
    if (f > 0) traces[v == version_jp ? 1 : 0].push_back(digest());
    if (each) each(v, f);
  };
  expect_twins(kind, sc, line);
  traces[1].push_back(digest());
  EXPECT_EQ(traces[0].size() + 1, traces[1].size()) << line;
  for (u32 f = 0; f + 1 < traces[1].size() && f < traces[0].size(); f++)
    EXPECT_EQ(traces[0][f], traces[1][f]) << "line " << line << " after frame " << f;
  return traces[1];
}

// A column's values frame by frame.
std::vector<u32> column(const Trace& t, Column c) {
  std::vector<u32> out;
  for (const auto& row : t) out.push_back(row[c]);
  return out;
}
// The bullets each frame that fired added, in order (bullets stay put here:
// the bullets' own task does not run).
std::vector<u32> volleys(const Trace& t) {
  std::vector<u32> out;
  for (u32 f = 1; f < t.size(); f++)
    if (t[f][bullet_count] > t[f - 1][bullet_count]) out.push_back(t[f][bullet_count] - t[f - 1][bullet_count]);
  return out;
}
// The first frame from `from` on at which the column holds the value, or the trace's size.
u32 first_frame(const Trace& t, Column c, u32 value, u32 from = 0) {
  for (u32 f = from; f < t.size(); f++)
    if (t[f][c] == value) return f;
  return static_cast<u32>(t.size());
}

// Random bytes from 0x3C98 on: the first draws meet a 0 and draw again; bit 7 set next.
void put_randoms(GameRom& rom) { enemy_rom::put_bytes(rom, 0x3C98, {0, 0, 0x85, 7, 9, 11, 13, 15, 17, 19}); }

std::function<void(int, u32)> all(std::initializer_list<std::function<void(int, u32)>> steps) {
  std::vector<std::function<void(int, u32)>> list(steps);
  return [list](int v, u32 f) {
    for (const auto& s : list)
      if (s) s(v, f);
  };
}

// ---- The turret 0x3CEB0 and the pod 0x3CC62 ---------------------------------------------------

// Entry 0 unfolds in two steps of 2 frames from 0x7413 and drifts along +x.
const std::vector<TemplateRecord> turret_parts = {
    {.flags = 0x8000, .attribute = 0x3930, .code = 0x7413, .health = 0x0100, .speed = 0x60, .bytes = {2, 2, 0, 0}},
    {.flags = 0x8000, .attribute = 0x3930, .code = 0x7407, .timer = 2}};

void put_turret_type(GameRom& rom) {
  object_twins::put_type(rom, 0x7B, 0x3CE40, 1, 0x3CEB0);
  enemy_rom::put_template(rom, rom.at(0x3CE78), turret_parts);
  put_randoms(rom);
}

// The turret on the parent entry, 0x940 to its right.
const Kind turret = {0x3CE40, 0x3CEB0, 0x3CE78, 1, turret_parts, {}, put_randoms, bytes_of({parent, 0x09400000})};

TEST(EscortTwins, TheTurretsStatesAndBothBurstsInBothLoops) {
  // Unfolding, the drift out, 128 frames away, then homing: the states in order.
  const Trace t = expect_traced_twins(turret, Scene{.frames = 200});
  const u32 arrived = first_frame(t, word24, 1);
  ASSERT_LT(arrived, 60u);
  EXPECT_EQ(t[arrived][flags0] >> 8, 0xE0u);
  EXPECT_EQ(t[arrived][heading0], 0x0820u);
  // The arrival frame counts the first of the 128.
  EXPECT_EQ(first_frame(t, word28, 0), arrived + 127);
  const u32 homing_from = arrived + 128;
  EXPECT_EQ(t[homing_from - 1][phase22], 240u);  // the life counts in homing frames only
  EXPECT_EQ(t[homing_from][phase22], 239u);

  // Each end in both loops: the bullets it fires at once, then the blast.
  struct Case {
    const char* name;
    std::function<void(int, u32)> each;
    std::vector<u32> second_loop_volleys, first_loop_volleys;
  };
  const Case cases[] = {
      {"the life runs out", {}, {5}, {3}},
      {"the last phase", set_at(homing_from + 20, late_boss_last_phase, 1), {5}, {3}},
      {"shot down", hit_at(homing_from + 20, 0, 0xFFF0), {4}, {2}},
      {"shot down under boss_gun_open", all({hit_at(homing_from + 20, 0, 0xFFF0), set_at(1, boss_gun_open, 1)}),
       {},
       {}},
      {"hit and not shot down", hit_at(homing_from + 20, 0, 0x0050), {5}, {3}},
      {"the escort signal", set_at(homing_from + 20, escort_blowup_signal, 1), {}, {}},
      {"the escort signal while unfolding", set_at(2, escort_blowup_signal, 1), {}, {}},
  };
  for (const Case& c : cases)
    for (u16 second_loop : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << " loop " << second_loop);
      const Trace e = expect_traced_twins(
          turret, Scene{.frames = homing_from + 250,
                        .each = all({set_at(1, loop, second_loop), set_at(1, bullet_rank, 4), c.each})});
      EXPECT_EQ(volleys(e), second_loop != 0 ? c.second_loop_volleys : c.first_loop_volleys);
      EXPECT_EQ(e.back()[status], 0u);  // the blast has ended it
      // (The second loop's extra bullets of the blast steps pay their points.)
      if (second_loop == 0) {
        EXPECT_EQ(e.back()[p1_points], 0u);
      }
      EXPECT_EQ(e.back()[rank_word], 4u);
    }
}

// The pod at the placement, one entry, closed and unhittable; its launches
// start the turret type 0x7B. Byte +36 of its slot is the group.
Kind pod(u8 group, u16 delay = 7) {
  std::vector<u8> spawn(21, 0);
  spawn[20] = group;
  return {0x3CC0A,
          0x3CC62,
          0x3CC34,
          0,
          {{.flags = 0x8000,
            .attribute = 0x1930,
            .code = 0x7FFE,
            .health = 0x1000,
            .bytes = {static_cast<u8>(delay >> 8), static_cast<u8>(delay), 0x10, 0}}},
          {},
          put_turret_type,
          spawn};
}

TEST(EscortTwins, ThePodsReleaseTable) {
  // Group 4 or 6 x the word set (none, escort_down_a, escort_down_b) x late_boss_phase 2.
  const RamWord none{0};
  struct Case {
    u8 group;
    RamWord word;
    u16 phase;
    bool released;
    u16 wait_after;
  };
  const Case cases[] = {
      {4, none, 0, false, 7}, {4, escort_down_a, 0, true, 6}, {4, escort_down_b, 0, false, 7},
      {6, none, 0, false, 7}, {6, escort_down_a, 0, false, 7}, {6, escort_down_b, 0, true, 6},
      {4, none, 2, true, 6},  {4, escort_down_b, 2, true, 6}, {6, none, 2, true, 31},
      {6, escort_down_a, 2, true, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << u32{c.group} << " word " << std::hex << c.word.address
                                    << " phase " << c.phase);
    const auto set_word = [c](int, u32 f) {
      if (f == 1 && c.word.address != 0) wr(c.word, u16{1});
    };
    const Trace t = expect_traced_twins(
        pod(c.group), Scene{.frames = 2, .each = all({set_word, set_at(1, late_boss_phase, c.phase)})});
    EXPECT_EQ(t.back()[phase22] == 0, c.released);
    EXPECT_EQ(t.back()[bytes28] >> 16, c.wait_after);
  }
}

TEST(EscortTwins, ThePodOpensLaunchesFourTurretsAndCloses) {
  const Trace t = expect_traced_twins(pod(6), Scene{.frames = 160, .each = set_at(1, escort_down_b, 1)});
  // Three steps of 5 frames from 0x7FFE to 0x7FF8 after the delay of 7: open and hittable.
  const u32 open = first_frame(t, code0, 0x7FF8);
  EXPECT_EQ(open, 7u + 15u);
  EXPECT_EQ(t[open][flags0] >> 8, 0xA0u);
  EXPECT_EQ(column(t, objects), [&] {
    // A launch 16 frames after the opening and every 16 frames after it.
    std::vector<u32> out;
    u32 n = 0;
    for (u32 f = 0; f < t.size(); f++) {
      if (f > open && (f - open) % 16 == 0 && n < 4) n++;
      out.push_back(n);
    }
    return out;
  }());
  // Registered once in the pair queue.
  EXPECT_EQ(ram_read32(pair_queue.at(0)), body_entry(0));
  EXPECT_EQ(ram_read32(pair_queue.at(1)), 0u);
  // The launches' offsets 0x940, 0x580 in turn.
  std::vector<u16> offsets;
  for (u32 s = spawn_first_slot; s < task_slots.count; s++)
    if (rd(object_type, task_slot_address(s)) == 0x7B && rd(task_status, task_slot_address(s)) != 0)
      offsets.push_back(ram_read16(task_slot_address(s) + 20));
  EXPECT_EQ(offsets, (std::vector<u16>{0x940, 0x580, 0x940, 0x580}));
  // Closed after its 0x10 delay and three steps back: unhittable, waiting 0x200.
  const u32 closed = first_frame(t, code0, 0x7FFE, open);
  EXPECT_EQ(closed, open + 64 + 16 + 15);
  EXPECT_EQ(t[closed][flags0] >> 8, 0x80u);
  EXPECT_EQ(t[closed][bytes28] >> 16, 0x200u);
}

TEST(EscortTwins, ThePodsEnds) {
  struct Case {
    const char* name;
    std::function<void(int, u32)> each;
    u32 points;
  };
  const Case cases[] = {
      {"shot down open", hit_at(30, 0, 0xFFF0), 0x810},
      {"the escort signal", set_at(30, escort_blowup_signal, 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Trace t =
        expect_traced_twins(pod(6), Scene{.frames = 40, .each = all({set_at(1, escort_down_b, 1), c.each})});
    EXPECT_EQ(t[30][p1_points], c.points);
    EXPECT_EQ(t[30][items], 1u);
    EXPECT_EQ(t.back()[status], 0u);
  }
}

TEST(EscortTwins, ALaunchThroughTheJapaneseTypeTable) {
  // The pod at 0x3CB88 starts type 0x7B; its set-up at 0x3CD66 puts it on the
  // pod plus 0x940 in that frame, and from the next frame 0x3CDD6 runs it.
  u32 launched = 0;
  u16 pod_x = 0, turret_x = 0, pod_y = 0;
  u8 unfold_before = 0, unfold_after = 0;
  const Scene sc{.frames = 45, .each = [&](int v, u32 f) {
                   if (f == 1) wr(escort_down_b, u16{1});
                   if (v != version_jp) return;
                   const u32 s = task_slot_address(spawn_first_slot);
                   if (launched == 0 && (rd(task_status, s) & task_in_use) != 0) {
                     launched = f;
                     const u32 t0 = rd(object_body, s);
                     pod_x = rd(body_x, body_entry(0));
                     turret_x = rd(body_x, t0);
                     unfold_before = ram_read8(t0 + 28);
                   } else if (launched != 0 && f == launched + 1) {
                     const u32 t0 = rd(object_body, s);
                     pod_y = rd(body_y, body_entry(0));
                     unfold_after = ram_read8(t0 + 28);
                     EXPECT_EQ(rd(body_y, t0), pod_y);
                   }
                 }};
  expect_twins(pod(6), sc);
  ASSERT_NE(launched, 0u);
  EXPECT_EQ(rd(object_type, task_slot_address(spawn_first_slot)), 0x7B);
  EXPECT_EQ(turret_x, static_cast<u16>(pod_x + 0x940));
  EXPECT_EQ(unfold_before, 2);
  EXPECT_EQ(unfold_after, 1);
  EXPECT_EQ(object_update_routine<version_jp>(0x3CDD6), &boss_turret_update_3ceb0<version_jp>);
}

// ---- The orbiter 0x40568 ---------------------------------------------------------------------

void put_orbiter_sprites(GameRom& rom) {
  for (u32 s = 0; s < 16; s++) rom.put16(0x007CC8 + 2 * s, static_cast<u16>(2 * s));
  for (u32 w = 0; w < 0x20; w++) rom.put16(rom.at(0x0407CA) + 2 * w, static_cast<u16>(0x5A00 + w));
}

// Started at (0x2200, 0x0A00), its opening pictures two steps from the last one.
const Kind orbiter = {0x404F8,
                      0x40568,
                      0x40530,
                      1,
                      {{.flags = 0x8000, .attribute = 0x2234, .code = 0x5A76, .health = 0x0100, .speed = 8,
                        .direction = 40, .bytes = {1, 3, 0, 0}},
                       {.flags = 0x8000, .speed = 0x10}},
                      {},
                      put_orbiter_sprites,
                      bytes_of({0x22000A00})};

TEST(EscortTwins, TheOrbiterFromArrivalToFanToBlast) {
  const Trace t = expect_traced_twins(orbiter, Scene{.frames = 300});
  const u32 chase = first_frame(t, phase22, 4), orbit = first_frame(t, phase22, 8);
  EXPECT_EQ(chase, 4u);  // the step of frame 1, then one of 3 frames
  ASSERT_LT(orbit, 200u);
  // Pairs every fourth frame, until the 55 bullet slots are taken.
  const std::vector<u32> pairs = volleys(t);
  ASSERT_GT(pairs.size(), 20u);
  for (u32 k = 0; k < 20; k++) EXPECT_EQ(pairs[k], 2u) << k;

  // late_boss_phase leaves 0 in the orbit: the fan of nine after 32 frames, the blast in the next.
  const u32 leave = orbit + 10;
  const Trace f = expect_traced_twins(orbiter, Scene{.frames = leave + 60, .each = set_at(leave, late_boss_phase, 1)});
  EXPECT_EQ(volleys(f).back(), 9u);
  EXPECT_EQ(first_frame(f, word28, 0), leave + 31);
  EXPECT_EQ(f.back()[status], 0u);
  EXPECT_EQ(f.back()[p1_points], 0u);
  // Shot down in the orbit: 10 + 10000 points; hit under the escort signal: 10.
  for (const bool signal : {false, true}) {
    const Trace k = expect_traced_twins(
        orbiter, Scene{.frames = orbit + 20,
                       .each = all({hit_at(orbit + 5, 0, 0xFFF0), set_at(orbit + 5, escort_blowup_signal, signal)})});
    EXPECT_EQ(k[orbit + 5][p1_points], signal ? 0x10u : 0x10010u);
  }
}

// ---- The homing enemy 0x4084C ----------------------------------------------------------------

// Started at (0x2140, 0x1080) heading down toward player 1's ship.
const Kind homer = {0x407D6,
                    0x4084C,
                    0x40830,
                    0,
                    {{.flags = 0xA000, .attribute = 0x3630, .code = 0x5A5A, .health = 0x0100, .speed = 0x10,
                      .direction = 16, .bytes = {3, 0, 0, 0}}},
                    {},
                    put_randoms,
                    bytes_of({0x20001000, 0x01400080})};

TEST(EscortTwins, TheHomingEnemysDartAndBothBursts) {
  // A hit that leaves it alive: 8 frames at speed 0x20, then 0x10.
  const Trace d = expect_traced_twins(homer, Scene{.ship_y = 0x5000, .frames = 14, .each = hit_at(3, 0, 0x0080)});
  EXPECT_EQ(d[3][word24], 7u);  // the dart's first frame is the hit's
  EXPECT_EQ(d[9][heading0] >> 8, 0x20u);
  EXPECT_EQ(d[10][word24], 0u);
  EXPECT_EQ(d[10][heading0] >> 8, 0x10u);
  EXPECT_EQ(d.back()[p1_points], 0u);
  // Near the ship: three bullets and no points; shot down: three and 10 points.
  // Either way the death pictures run out and the object ends itself.
  for (const bool shot : {false, true}) {
    SCOPED_TRACE(shot);
    const Trace b = expect_traced_twins(
        homer, Scene{.ship_y = static_cast<u16>(shot ? 0x5000 : 0x1C00), .frames = 60,
                     .each = shot ? hit_at(3, 0, 0xFFF0) : std::function<void(int, u32)>{}});
    EXPECT_EQ(volleys(b), std::vector<u32>{3});
    EXPECT_EQ(b.back()[p1_points], shot ? 0x10u : 0u);
    EXPECT_EQ(b.back()[status], 0u);
    EXPECT_EQ(b.back()[code0], 0x5A82u);
  }
}

// ---- The flyers 0x3F9B6, 0x3FDC8 and 0x3FC74 -----------------------------------------------------

// 0x3F9B6's records by heading: cruising 0x5020 (XOR 1), a fold of three steps
// to 0x5014, the spinning picture 0x5100; its spin table 0x5200 + i, its
// shadow codes 0x5300 + the byte offset.
void put_flyer_tables(GameRom& rom) {
  for (u32 r = 0; r < 4; r++) {
    const u32 record = rom.at(0x3F97A) + 8 * r;
    rom.put16(record, 0x5020);
    rom.put16(record + 2, 0x0001);
    rom.put16(record + 4, 0x5014);
    rom.put16(record + 6, 0x5100);
  }
  for (u32 i = 0; i < 17; i++) rom.put16(rom.at(0x3FBF0) + 2 * i, static_cast<u16>(0x5200 + i));
  for (u32 o = 0; o < 18; o += 2) rom.put16(rom.at(0x3FC12) + o, static_cast<u16>(0x5300 + o));
  put_randoms(rom);
}

const Kind spinner = {0x3F906,
                      0x3F9B6,
                      0x3F99A,
                      0,
                      {{.flags = 0xA000, .attribute = 0x2400, .health = 3000, .bytes = {2, 1, 3, 4}}},
                      {},
                      put_flyer_tables};

TEST(FlyerTwins, TheCirclingEnemysStopByHeadingAndItsCircle) {
  // Standing on its heading at (0x3000, y), player 1's ship at (0x3000, 0x3800).
  struct Case {
    u8 heading;
    u16 y;
    bool stops;
  };
  const Case cases[] = {
      {0x00, 0x3000, true},  {0x00, 0x1000, false}, {0x20, 0x3000, true},
      {0x20, 0x1000, true},  // level in x
      {0x10, 0x3000, true},  {0x10, 0x1000, false}, {0x30, 0x3000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "heading " << u32{c.heading} << " y " << c.y);
    const Trace t = expect_traced_twins(spinner, Scene{.place_y = c.y, .script = {c.heading, 0x00}, .frames = 130});
    const std::vector<u32> circling = column(t, word32);
    EXPECT_EQ(circling[1] != 0, c.stops);
    if (!c.stops) {
      EXPECT_EQ(volleys(t), std::vector<u32>{});
      continue;
    }
    // Banked in, round once firing, banked out, and flying on.
    EXPECT_NE(std::count(circling.begin(), circling.end(), 0x0101u), 0);
    EXPECT_FALSE(volleys(t).empty());
    EXPECT_EQ(t.back()[byte34], 1u);
    EXPECT_EQ(t.back()[code0] & ~1u, 0x5020u);
  }
  // Shot down while circling: 100 points and the blast.
  const Trace k = expect_traced_twins(spinner, Scene{.place_y = 0x3000, .frames = 40, .each = hit_at(30, 0, 0xFFF0)});
  EXPECT_EQ(k[30][p1_points], 0x110u);
}

// 0x3FDC8's pictures 0x6000 + k and 0x6100 + k, its part's offsets
// (0x100 (k + 1), 0x10 (k + 1)) by step k, and its shadow codes 0x6200 + i at
// the version's table; decoys where the US program keeps that table.
void put_trailer_tables(GameRom& rom) {
  for (u32 k = 0; k < 9; k++) {
    rom.put16(rom.at(0x3FED2) + 2 * k, static_cast<u16>(0x6000 + k));
    rom.put16(rom.at(0x3FEE4) + 2 * k, static_cast<u16>(0x6100 + k));
    rom.put16(rom.at(0x3FEF6) + 4 * k, static_cast<u16>(0x100 * (k + 1)));
    rom.put16(rom.at(0x3FEF6) + 4 * k + 2, static_cast<u16>(0x10 * (k + 1)));
  }
  // (The decoys' 24 words end where the Japanese sprite table begins.)
  if (rom.at(0x3FF1A) != 0x3FF1A)
    for (u32 i = 0; i < 24; i++) rom.put16(0x3FF1A + 2 * i, static_cast<u16>(0x0DEC + i));
  for (u32 i = 0; i < 32; i++) rom.put16(rom.at(0x3FF1A) + 2 * i, static_cast<u16>(0x6200 + i));
}

const Kind trailer = {0x3FD72,
                      0x3FDC8,
                      0x3FD90,
                      1,
                      {{.flags = 0xA000, .attribute = 0x1B00, .health = 3000}, {.flags = 0x8000, .attribute = 0x1B00}},
                      {},
                      put_trailer_tables};

TEST(FlyerTwins, ThePartAndTheMirrorOfTheEnemyWithATurningPart) {
  for (const u8 heading : {0x1F, 0x22}) {
    SCOPED_TRACE(u32{heading});
    // Frames 0 to 7: the last one odd, when the ground picture is offered;
    // every sprite's output and the draw lists are twins.
    const Trace t = expect_traced_twins(trailer, Scene{.place_y = 0x3000, .script = {heading, 0x00}, .frames = 8});
    const bool mirrored = heading == 0x22;
    EXPECT_EQ(t.back()[code0], 0x6000u + (mirrored ? 0x1C : 0x20) / 4);
    EXPECT_EQ((t.back()[attribute0] & 4) != 0, mirrored);
    // The shadow from the Japanese table, not from the decoys.
    const std::vector<draw_fixture::Sprite> a = draw_fixture::list_a();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].code, 0x6200u + ((heading >> 1) & 0x1F));
    EXPECT_EQ(a[0].attribute, mirrored ? 0x3F34u : 0x3F30u);
    // Frame 7 (bit 1 set) draws the body alone.
    EXPECT_EQ(draw_fixture::list_b().size(), 1u);
  }
  // Frame 4 draws the part too.
  expect_traced_twins(trailer, Scene{.place_y = 0x3000, .script = {0x22, 0x00}, .frames = 5});
  EXPECT_EQ(draw_fixture::list_b().size(), 2u);
}

// 0x3FC74 standing, firing every 40 frames.
const Kind gunner = {0x3FC26,
                     0x3FC74,
                     0x3FC58,
                     0,
                     {{.flags = 0xA000, .attribute = 0x3400, .health = 3000, .bytes = {0, 0, 2, 40}}},
                     {},
                     put_flyer_tables};

TEST(FlyerTwins, TheHomingGunnersNineHundredSixtyFramesAndItsBulletRank) {
  const Trace t = expect_traced_twins(
      gunner, Scene{.place_y = 0x3000, .frames = 1000, .each = [](int, u32 f) {
                      if (f == 1) wr(bullet_rank, u16{0x000A});
                    }});
  // The aiming frames run out at 960 and nothing turns or fires after them.
  EXPECT_EQ(first_frame(t, word26, 0), 960u);
  EXPECT_EQ(t[960][heading0], t.back()[heading0]);
  EXPECT_EQ(t[960][bullet_count], t.back()[bullet_count]);
  EXPECT_GT(t[960][bullet_count], 0u);
  // bullet_rank is 0x30 for its shots only.
  for (u32 f = 2; f < t.size(); f++) ASSERT_EQ(t[f][rank_word], 0x000Au) << f;
}

// ---- Labels and places -------------------------------------------------------------------------

TEST(EscortFlyerDispatch, TheSevenLabelsRunTheirInstancesAndTheUsLabelsTheDefaultWay) {
  const struct {
    u32 us, jp;
    ObjectRoutine us_routine, jp_routine;
  } handlers[] = {
      {0x3CEB0, 0x3CDD6, &boss_turret_update_3ceb0<version_us>, &boss_turret_update_3ceb0<version_jp>},
      {0x3CC62, 0x3CB88, &enemy_update_3cc62<version_us>, &enemy_update_3cc62<version_jp>},
      {0x40568, 0x405E0, &enemy_update_40568<version_us>, &enemy_update_40568<version_jp>},
      {0x4084C, 0x408C4, &enemy_update_4084c<version_us>, &enemy_update_4084c<version_jp>},
      {0x3F9B6, 0x3FA2E, &enemy_update_3f9b6<version_us>, &enemy_update_3f9b6<version_jp>},
      {0x3FDC8, 0x3FE40, &enemy_update_3fdc8<version_us>, &enemy_update_3fdc8<version_jp>},
      {0x3FC74, 0x3FCEC, &enemy_update_3fc74<version_us>, &enemy_update_3fc74<version_jp>},
  };
  for (const auto& h : handlers) {
    SCOPED_TRACE(testing::Message() << std::hex << h.us);
    EXPECT_EQ(rom_address<version_jp>(h.us), h.jp);
    EXPECT_EQ(object_update_routine<version_jp>(h.jp), h.jp_routine);
    EXPECT_EQ(object_update_routine<version_us>(h.us), h.us_routine);
    EXPECT_EQ(object_update_routine<version_jp>(h.us), nullptr);
  }
  // The inits, part lists and tables the seven read.
  const struct {
    u32 us, jp;
  } places[] = {{0x3CE40, 0x3CD66}, {0x3CE78, 0x3CD9E}, {0x3CC0A, 0x3CB30}, {0x3CC34, 0x3CB5A}, {0x404F8, 0x40570},
                {0x40530, 0x405A8}, {0x407CA, 0x40842}, {0x407D6, 0x4084E}, {0x40830, 0x408A8}, {0x3F906, 0x3F97E},
                {0x3F97A, 0x3F9F2}, {0x3F99A, 0x3FA12}, {0x3FBF0, 0x3FC68}, {0x3FC12, 0x3FC8A}, {0x3FD72, 0x3FDEA},
                {0x3FD90, 0x3FE08}, {0x3FED2, 0x3FF4A}, {0x3FEE4, 0x3FF5C}, {0x3FEF6, 0x3FF6E}, {0x3FEF8, 0x3FF70},
                {0x3FF1A, 0x3FF92}, {0x3FC26, 0x3FC9E}, {0x3FC58, 0x3FCD0}};
  for (const auto& p : places) EXPECT_EQ(rom_address<version_jp>(p.us), p.jp) << std::hex << p.us;
}

}  // namespace escorts_flyers_twins_test
