// The fifth block's scene over the version: the type table, the templates,
// the tables, the ships, hits, the late-boss words and frames, at the US
// places of a US ROM and at their Japanese images in a Japanese ROM, each run
// through its own program's object runner. Both must give the same work RAM
// (the ROM addresses that it keeps compared through the relation), sprite RAM
// and draw lists, register writes and clock.
#pragma once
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
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/register_log.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace fifth_block_scene {

using action_program::run;
using enemy_rom::TemplateRecord;
using object_twins::put_type;
using object_twins::run_slots;

constexpr u8 scene_type = 0x42;
constexpr u32 still = 0x117A0;   // shared: the update of a set-up whose handler belongs elsewhere
constexpr u32 first_slot = task_slot_address(5);
constexpr u32 parent = body_pool_a + 60 * body_entry_size;
constexpr u16 parent_x = 0x3000, parent_y = 0x1800;
constexpr u16 place_x = 0x3000;

// ---- The ROM ------------------------------------------------------------------------------

// Records that tell every field apart; none holds a ROM address, and bytes
// +30 and +31 lie below the rank that wraps them.
inline std::vector<TemplateRecord> plain_parts() {
  std::vector<TemplateRecord> out = object_twins::distinct_records([](u32 e) { return 0x00800000 + 0x10 * e; });
  for (u32 e = 0; e < out.size(); e++) {
    out[e].bytes[2] = static_cast<u8>(0x10 + e);
    out[e].bytes[3] = 0x10;
  }
  return out;
}

// One type: its init label, the update label it runs, its template, its
// entries less one, its records (the plain ones when empty), the slot longs
// that hold ROM addresses besides +54, the tables it reads, and the slot
// bytes from +16 that its spawner leaves (a parent's template).
struct Kind {
  u32 init;
  u32 update;
  u32 records;
  u8 count;
  std::vector<TemplateRecord> parts = {};
  std::vector<u32> rom_longs = {};
  std::function<void(GameRom&)> tables = {};
  std::vector<u8> spawn = {};
};

inline std::vector<u8> bytes_of(std::initializer_list<u32> longs) {
  std::vector<u8> out;
  for (u32 l : longs)
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<u8>(l >> s));
  return out;
}

inline void put_kind(GameRom& rom, const Kind& k) {
  put_type(rom, scene_type, k.init, k.count, k.update);
  const std::vector<TemplateRecord> parts = k.parts.empty() ? plain_parts() : k.parts;
  const u32 past = enemy_rom::put_template(rom, rom.at(k.records), parts);
  // A damage list behind the records: one effect below 2000, then the end.
  const u32 list = rom.at(k.records) + 28 * (k.count + 1u);
  (void)past;
  rom.put16(list, 2000);
  rom.put16(list + 2, 1);
  rom.put32(list + 4, 0x01000080);
  rom.put16(list + 8, 0x8000);
  if (k.tables) k.tables(rom);
}

// The six words both inits of 0x42CC0 copy and the part offsets.
inline void put_42cc0_words(GameRom& rom) {
  const u16 words[6] = {0x0105, 0x0A17, 0x0020, 0x00FF, 0x1234, 0x0041};
  for (u32 i = 0; i < 6; i++) rom.put16(rom.at(0x043078) + 2 * i, words[i]);
  for (u32 i = 0; i < 12; i++) {
    rom.put16(rom.at(0x04313E) + 2 * i, static_cast<u16>(0x0100 * i));
    rom.put16(rom.at(0x043156) + 2 * i, static_cast<u16>(0xF000 + 0x0100 * i));
  }
}

// ---- A scene through the runner -----------------------------------------------------------

struct Scene {
  u8 rank = 0;
  u16 ships = 1;  // 0: none in play, 1: player 1, 2: both
  u16 ship_x = 0x3000, ship_y = 0x3800;
  u16 place_y = 0x1800;
  std::vector<u8> script = {0x10, 0x00};  // the placement's motion script
  bool table_full = false;
  u16 large_count = 0;
  u32 frames = 1;
  // Before the slots run in each frame (0: the first run), with the version.
  std::function<void(int version, u32 frame)> each = {};
};

inline void clear_late_boss_words() {
  for (const RamWord w : {late_boss_phase, boss_turret_count, escort_blowup_signal, escort_down_a, escort_down_b,
                          boss_gun_open, late_boss_last_phase, loop, objects_frozen, bomb_flags, bullet_rank})
    wr(w, u16{0});
  wr(boss_flags, u8{0});
}

template <int V>
inline void play(const Kind& kind, const Scene& sc) {
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    clear_late_boss_words();
    wr(rank, sc.rank);
    wr(rank_effective, sc.rank);
    wr(large_enemy_count, sc.large_count);
    enemy_rom::place_ship(p1_ship, sc.ship_x, sc.ship_y, sc.ships == 0 ? 0 : 0x8000);
    enemy_rom::place_ship(p2_ship, static_cast<u16>(sc.ship_x + 0x1000), 0x3000, sc.ships == 2 ? 0x8000 : 0);
    wr(body_flags, parent, body_in_use);
    wr(body_x, parent, parent_x);
    wr(body_y, parent, parent_y);
    if (sc.table_full)
      for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], u16{0x8000});
    wr(task_status, first_slot, u16{0x8005});
    wr(object_run_flags, first_slot, u8{0});
    wr(object_type, first_slot, scene_type);
    for (u32 b = 0; b < kind.spawn.size(); b++) ram_write8(first_slot + 16 + b, kind.spawn[b]);
    if (sc.each) sc.each(V, 0);
    run_slots<V>();
  });
  enemy_twins::run_frames<V>(sc.frames, [&](u32 f) {
    if (sc.each) sc.each(V, f);
  });
}

// The ROM addresses that work RAM keeps, moved to the Japanese program's.
inline void relate(u32 cell) {
  const u32 v = ram_read32(cell);
  if (v != 0 && v < 0x050000) ram_write32(cell, rom_address<version_jp>(v));
}
inline void relate_pointers(const Kind& kind) {
  // Of the entries' longs +20 only the blast scripts' pointers: the types keep
  // counters there too.
  for (u32 e = 0; e < body_pool_a_entries; e++) {
    const u32 cell = body_pool_a + e * body_entry_size + body_script_pointer.offset;
    const u32 v = ram_read32(cell);
    if (v >= services_rom::script_base && v < services_rom::script(16)) relate(cell);
  }
  for (u32 s = 0; s < task_slots.count; s++) relate(task_slot_address(s) + object_rom_data.offset);
  for (u32 offset : kind.rom_longs) relate(first_slot + offset);
}

inline TwinOutcome run_twin(const Kind& kind, const Scene& sc, int version) {
  GameRom rom(version);
  enemy_twins::put_common(rom);
  enemy_rom::put_placement(rom, place_x, sc.place_y, sc.script);
  put_kind(rom, kind);
  action_program::start_version(rom, version);
  RegisterLog log;
  if (version == version_us) {
    play<version_us>(kind, sc);
    relate_pointers(kind);
  } else {
    play<version_jp>(kind, sc);
  }
  return capture_twin_outcome(log);
}

// (The board is left as the Japanese program left it.)
inline void expect_twins(const Kind& kind, const Scene& sc, int line = __builtin_LINE()) {
  SCOPED_TRACE(line);
  SCOPED_TRACE(testing::Message() << std::hex << "init " << kind.init << " rank " << u32{sc.rank} << " frames "
                                  << std::dec << sc.frames);
  const TwinOutcome us = run_twin(kind, sc, version_us);
  expect_same_outcome(us, run_twin(kind, sc, version_jp));
}

inline u16 slot_word(u32 offset) { return ram_read16(first_slot + offset); }
inline u32 body_entry(u32 k) { return rd(object_body, first_slot) + k * body_entry_size; }
inline bool ended() { return rd(task_status, first_slot) == 0; }
inline u32 bullets() { return static_cast<u32>(enemy_rom::bullets().size()); }

// Player 1's hit on entry k at frame f, its health set.
inline std::function<void(int, u32)> hit_at(u32 f, u32 k, u16 health) {
  return [=](int, u32 frame) {
    if (frame == f) enemy_rom::hit_by_p1(body_entry(k), health);
  };
}
// A word set at frame f (and kept).
inline std::function<void(int, u32)> set_at(u32 f, RamWord w, u16 value) {
  return [=](int, u32 frame) {
    if (frame == f) wr(w, value);
  };
}
inline std::function<void(int, u32)> both(std::function<void(int, u32)> a, std::function<void(int, u32)> b) {
  return [=](int v, u32 f) {
    a(v, f);
    b(v, f);
  };
}

}  // namespace fifth_block_scene
