// The first block's enemy scene over the version: the type table, the
// templates, the ships, hits and frames, run at the US places of a US ROM and
// at their Japanese images in a Japanese ROM through each program's runner.
// The second block's large enemies run in it too.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace first_block_scene {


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
inline void put_kind(GameRom& rom, const Kind& k) {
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
  // More of the type's ROM data, at the ROM's version's places.
  std::function<void(GameRom&)> put_more = nullptr;
  // Before each frame's run from the second frame on (the frame's number).
  std::function<void(u32 f)> before_frame = nullptr;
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
      if (sc.before_frame) sc.before_frame(f);
      services_rom::new_output();
      run_slots<V>();
    });
}

inline TwinOutcome twin(const Kind& kind, const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version,
      [&](GameRom& rom) {
        put_kind(rom, kind);
        if (sc.put_more) sc.put_more(rom);
      },
      [&](int v) { v == version_us ? play<version_us>(kind, sc) : play<version_jp>(kind, sc); });
}

inline void expect_twins(const Kind& kind, const Scene& sc) {
  SCOPED_TRACE(testing::Message() << std::hex << "init " << kind.init << " rank " << u32{sc.rank} << " stage "
                                  << sc.stage << " hit " << sc.hit_frame);
  expect_same_outcome(twin(kind, sc, version_us), twin(kind, sc, version_jp));
}

// Words first, first + step ... at the ROM's version's image of the US address.
inline void put_table_words(GameRom& rom, u32 us_address, u32 count, u16 first, u16 step) {
  for (u32 k = 0; k < count; k++) rom.put16(rom.at(us_address) + 2 * k, static_cast<u16>(first + step * k));
}

inline u32 enemy_bullets_in_use() {
  u32 n = 0;
  for (u32 b = 0; b < enemy_bullets.count; b++) n += ram_read16(enemy_bullets.at(b)) != 0;
  return n;
}

// The type of the objects that large enemies launch, and the words +50 and
// +52 of those in the slots.
constexpr u8 launched_type = 0x55;
inline std::set<std::pair<u16, u16>> launched_words() {
  std::set<std::pair<u16, u16>> words;
  for (u32 s = spawn_first_slot; s < 55; s++) {
    const u32 slot = task_slot_address(s);
    if (rd(task_status, slot) != 0 && rd(object_type, slot) == launched_type)
      words.insert({ram_read16(slot + 50), ram_read16(slot + 52)});
  }
  return words;
}

inline const Kind& kind_of(u32 init) {
  for (const Kind& k : kinds)
    if (k.init == init) return k;
  ADD_FAILURE() << "no kind " << std::hex << init;
  return kinds[0];
}

}  // namespace first_block_scene
