// The object services over the version, run on the same play: the same state
// and table contents at the US places of a US ROM and at their Japanese images
// in a Japanese ROM, each program with only its own table copies. Both give the
// same work RAM (ROM addresses kept in it compared through the relation), the
// same sprite RAM with its draw lists, the same register writes at the same
// cycles and the same clock.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/bullet_rom.h"
#include "support/game_rom.h"
#include "support/register_log.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace twins_test {

using action_program::frames;
using action_program::run;
using namespace services_rom;

constexpr u32 slot(u32 k) { return task_slot_address(12 + k); }
constexpr u32 body(u32 k) { return body_pool_a + k * body_entry_size; }

// An object of count + 1 entries from body k on, targeting player 1.
void object(u32 s, u32 k, u8 count) {
  wr(object_status, s, u16{0x8000});
  wr(object_count, s, count);
  wr(object_target, s, u8{0});
  wr(object_body, s, body(k));
}

// A body entry with its picture, place and script.
template <int V>
void entry(u32 k, u16 flags, u16 attributes, u16 x, u16 y, u8 blast_class) {
  const u32 b = body(k);
  wr(body_flags, b, static_cast<u16>(flags | blast_class));
  wr(body_attributes, b, attributes);
  wr(body_sprite_code, b, static_cast<u16>(0x0500 + k));
  wr(body_x, b, x);
  wr(body_y, b, y);
  wr(body_sprite_size, b, u16{0x0101});
  wr(body_script_timer, b, u16{1});
  wr(body_script_pointer, b, rom_address<V>(script(blast_class)));
  wr(body_health, b, u16{0});
  wr(body_speed, b, u8{3});
  wr(body_direction, b, static_cast<u8>(4 * k + 2));
}

// Play as every case starts it: no bullets, pools empty, player 1's ship in
// play far below, sprite output at bank 0 and both lists empty.
template <int V>
void prepare() {
  bullet_rom::clear_play();
  for (RamRecords pool : {effect_pool, event_object_pool, debris_pool})
    for (u32 a = pool.address; a < pool.end(); a += 2) ram_write16(a, 0);
  for (u32 a = body_pool_a; a < body_pool_a + 40 * body_entry_size; a += 2) ram_write16(a, 0);
  wr(ship_flags, p1_ship, ship_in_play);
  wr(ship_x, p1_ship, u16{0x2800});
  wr(ship_y, p1_ship, u16{0x3600});
  wr(stage, u16{0});
  wr(stage_map_offset, u16{0x0200});
  new_output();
}

template <int V>
void spawners() {
  prepare<V>();
  wr(bullet_rank, u16{0x0040});
  object(slot(0), 0, 0);
  entry<V>(0, body_in_use, 0x2510, 0x2000, 0x0800, 0);
  wr(object_target, slot(0), u8{1});
  for (u16 k = 0; k < 27; k++)
    spawn_enemy_bullet<V>(k, static_cast<u8>(5 * k), 0x20000400u + 0x01000000u * (k % 8), 0, 0, slot(0));
  // On a parent, over the direction's start; the boss banks; the three forms.
  spawn_enemy_bullet<V>(direction_kind, 41, 0x30000400, body(0), 0x0010FF00, slot(0));
  spawn_boss_bullet_bank1<V>(3, 12, 0x28001000, 0, 0, slot(0));
  spawn_boss_bullet_bank2<V>(direction_kind, 40, 0x28001000, 0, 0, slot(0));
  u32 offset = 0x0100FF80;
  wr(body_attributes_low, body(0), u8{0x0C});
  spawn_enemy_bullet_offset<V>(4, 20, 0x20000400, offset, body(0), 0, slot(0));
  ram_write32(scratch, offset);
  ram_write32(scratch + 4,
              spawn_enemy_bullet_from_part<V>(6, 8, 0x20000400, rom_address<V>(part_offsets), 0, 0, slot(0)));
  spawn_enemy_bullet_in_zone<V>(1, 30, 0x20000400, body(0), 0, 0, slot(0));
  // The off switches.
  wr(bullets_off, u16{1});
  spawn_enemy_bullet<V>(0, 0, 0x20000400, 0, 0, slot(0));
  spawn_boss_bullet_bank1<V>(0, 0, 0x20000400, 0, 0, slot(0));
  wr(fire_off_timer, u16{5});
  spawn_boss_bullet_bank1<V>(0, 0, 0x20000400, 0, 0, slot(0));
  spawn_boss_bullet_bank2<V>(0, 0, 0x20000400, 0, 0, slot(0));
}

template <int V>
void extra_bullets() {
  prepare<V>();
  wr(loop, u16{1});
  wr(game_mode_flags, u8{0});
  wr(bullet_rank, u16{0x0040});
  object(slot(0), 0, 0);
  entry<V>(0, body_in_use | body_script_running, 0x2510, 0x3000, 0x0400, 1);
  for (u16 s = 0; s < 5; s++) {
    wr(stage, s);
    for (u32 n = 0; n < 6; n++) fire_loop2_extra_bullet<V>(body(0), slot(0));
  }
  wr(started_in_loop_2, u16{1});
  for (u32 n = 0; n < 8; n++) fire_loop2_extra_bullet<V>(body(0), slot(0));
  wr(started_in_loop_2, u16{0});
  wr(p1_ship_lost, u16{1});
  for (u32 n = 0; n < 2; n++) fire_loop2_extra_bullet<V>(body(0), slot(0));
  wr(p1_ship_lost, u16{0});
  wr(bomb_flags, u16{0x8001});
  for (u32 n = 0; n < 2; n++) fire_loop2_extra_bullet<V>(body(0), slot(0));
  wr(bomb_flags, u16{0});
  // And at the steps of a body script.
  for (u32 n = 0; n < 12; n++) run_body_script<V>(slot(0), body(0), 0);
}

template <int V>
void body_scripts() {
  prepare<V>();
  wr(scroll_base_step, u16{3});
  wr(ground_scroll_step, u16{2});
  // Six objects of one entry: sprite RAM, list A and list B, drifting, with
  // the scrolls, blinking, resting at the end or ending there.
  const u16 flags[6] = {
      body_in_use | body_script_running | body_drift,
      body_in_use | body_script_running | body_follow_scroll_base | body_rest_at_end,
      body_in_use | body_script_running | body_follow_layer_scroll,
      body_in_use | body_script_running | body_drift | body_rest_at_end,
      body_in_use | body_script_running | 0x1800,
      body_in_use | body_script_running | body_rest_at_end,
  };
  for (u32 k = 0; k < 6; k++) {
    object(slot(k), k, 0);
    entry<V>(k, flags[k], static_cast<u16>(0x2500 | (k % 4) << 4), 0x1000 + 0x600 * k, 0x1800, static_cast<u8>(k));
  }
  wr(body_health, body(2), u16{0x0003});
  wr(body_health, body(4), u16{0x0200});
  for (u32 f = 0; f < 14; f++) {
    wr(frame_count, static_cast<u16>(f));
    wr(bomb_flags, f >= 6 && f < 9 ? u16{0x8000} : u16{0});
    for (u32 k = 0; k < 6; k++) {
      if (k == 5) continue_body_script<V>(slot(k), body(k), 2);
      else run_body_script<V>(slot(k), body(k), static_cast<u16>(k == 3 ? 6 : 0));
    }
  }
}

template <int V>
void pools_and_debris() {
  prepare<V>();
  entry<V>(0, body_in_use, 0x2510, 0x2400, 0x1400, 0);
  u32 out = scratch;
  const auto note = [&out](u16 w) {
    ram_write16(out, w);
    out += 2;
  };
  for (u16 kind = 0; kind < 3; kind++) note(alloc_pool40<V>(kind, body(0), 0x00100020u * kind).c);
  for (u32 k = 3; k < effect_pool.count; k++) ram_write16(effect_pool.at(k), 0x8000);
  note(alloc_pool40<V>(1, body(0), 0).c);
  for (u16 kind = 0; kind < 6; kind++) {
    wr(frame_count, kind);
    note(alloc_pool30<V>(kind, body(0), 0x25120456u + kind, 0x0101, 0xFFF0FFF8u).c);
  }
  for (u32 k = 6; k < event_object_pool.count; k++) ram_write16(event_object_pool.at(k), 0x8000);
  note(alloc_pool30<V>(1, body(0), 0, 0, 0).c);
  for (u16 kind : {0, 4, 5, 12, 13}) {
    const DebrisPiece piece = spawn_debris<V>(kind, body(0));
    note(piece.flags.c);
    note(piece.value);
  }
  spawn_debris_burst<V>(body(0));
  spawn_debris_burst_k4<V>(body(0));
  spawn_debris_burst_k12<V>(body(0));
  note(spawn_debris<V>(0, body(0)).flags.c);  // the pool is full
  wr(random_state, u16{0x12C0});
  for (u32 n = 0; n < 70; n++) {
    const RandomByte r = random_byte<V>();
    note(r.value);
    note(r.flags.c);
  }
  for (u32 n = 0; n < 130; n++) note(random_word<V>());
}

template <int V>
void destruction() {
  prepare<V>();
  // Four entries, destroyed; then single entries blasting by each option.
  object(slot(0), 0, 3);
  for (u32 k = 0; k < 4; k++)
    entry<V>(k, body_in_use | body_hittable | 0x4000, 0x2512, 0x1800 + 0x200 * k, 0x1000, static_cast<u8>(k + 4));
  destroy_object<V>(0, body(0), slot(0));
  const u32 options[3] = {0x00108000, 0x0000FFFE, 0x00000001};
  for (u32 k = 0; k < 3; k++) {
    object(slot(k + 1), 4 + k, 0);
    entry<V>(4 + k, body_in_use | body_hittable, 0x2532, 0x2000, 0x1000 + 0x400 * k, static_cast<u8>(k + 1));
    start_blast_script<V>(options[k], body(4 + k), slot(k + 1));
  }
  for (u32 k = 0; k < 3; k++) {
    object(slot(k + 4), 7 + k, 0);
    entry<V>(7 + k, body_in_use | body_hittable | 0x0040, 0x2522, 0x3000, 0x1000 + 0x400 * k, static_cast<u8>(k + 9));
    wr(body_scroll_step_offset, body(7 + k), u16{4});
  }
  stop_and_blast<V>(body(7), slot(4));
  stop_and_blast_small<V>(body(8), slot(5));
  stop_and_blast_quiet<V>(body(9), slot(6));
  // The damage lists, down the thresholds.
  object(slot(7), 10, 0);
  entry<V>(10, body_in_use | body_hittable, 0x2512, 0x2800, 0x2000, 0);
  wr(object_rom_data, slot(7), rom_address<V>(word_damage_list));
  for (u16 health : {0x60, 0x50, 0x40, 0x20, 0x10, 0xFFF0}) {
    wr(body_health, body(10), health);
    spawn_damage_effect<V>(slot(7), body(10));
  }
  object(slot(8), 11, 0);
  entry<V>(11, body_in_use | body_hittable, 0x2512, 0x2A00, 0x2000, 0);
  wr(object_rom_data, slot(8), rom_address<V>(long_damage_list));
  for (u32 value : {0x00030000u, 0x00020000u, 0x00012000u, 0x00010000u, 0x00000100u})
    spawn_damage_effect_long<V>(slot(8), value);
  // The blasts run on to their ends.
  for (u32 f = 0; f < 10; f++) {
    wr(frame_count, static_cast<u16>(f));
    for (u32 k = 0; k < 7; k++) continue_body_script<V>(slot(k), rd(object_body, slot(k)), 0);
  }
}

template <int V>
void map_and_directions() {
  prepare<V>();
  colour_map();
  u32 out = scratch;
  for (u16 s = 0; s < 5; s++) {
    wr(stage, s);
    for (u16 x = 0x1800; x < 0x5000; x += 0x0C40) {
      const MapPoint p = probe_stage_map<V>(x, static_cast<u16>(0x3000 - x / 2), 0x3F21, 0x0456, 0x0101);
      ram_write16(out, p.column);
      ram_write16(out + 2, p.row);
      out += 4;
    }
    check_map_cell_and_draw<V>(0x2000, 0x0400, 0x3F22, 0x0457, 0x0201);
  }
  for (u32 d = 0; d < 256; d += 3) {
    const DirectionSprite a = sprite_for_direction16<V>(static_cast<u8>(0x30 + d), static_cast<u8>(d));
    const DirectionSprite b = sprite_for_direction32<V>(static_cast<u8>(0x3C + d), static_cast<u8>(d));
    for (u16 w : {u16{a.attribute}, a.code, a.sector2, u16{b.attribute}, b.code, b.sector2}) {
      ram_write16(out, w);
      out += 2;
    }
  }
}

// Every kind in play for sixty passes, a ship to aim at, the parent moving.
template <int V>
void bullet_pass() {
  prepare<V>();
  wr(scroll_base_step, u16{1});
  wr(homing_bullet_speed, u16{4});
  object(slot(0), 5, 0);
  entry<V>(5, body_in_use, 0x2510, 0x2000, 0x0800, 0);
  for (u16 k = 0; k < 27; k++) {
    const bool rides = k == 17 || k == 21 || k == 25;
    spawn_enemy_bullet<V>(k, static_cast<u8>(4 + 2 * k), 0x10000800u + 0x01400000u * (k % 12) + 0x40u * k,
                          rides ? body(5) : 0, 0x01000000u * (k % 3), slot(0));
  }
  for (u32 pass = 0; pass < 60; pass++) {
    wr(frame_count, static_cast<u16>(pass));
    wr(body_y, body(5), static_cast<u16>(0x0800 + 0x10 * pass));
    if (pass == 40) wr(body_flags, body(5), static_cast<u16>(body_in_use | body_script_running));
    new_output();
    run_enemy_bullets<V>();
    ram_write16(scratch + 2 * pass, output_sum());
  }
}

struct Twin {
  const char* name;
  void (*us)();
  void (*jp)();
  u32 frames;  // frames after the case, the sound driver's among them
  // Work-RAM longs that hold a ROM address.
  std::vector<u32> rom_pointers;
};

std::vector<u32> script_pointers(u32 count) {
  std::vector<u32> cells;
  for (u32 k = 0; k < count; k++) cells.push_back(body(k) + body_script_pointer.offset);
  return cells;
}

#define KV_TWIN(f, n, pointers) Twin{#f, &f<version_us>, &f<version_jp>, n, pointers}

TwinOutcome run_twin(const Twin& t, int version) {
  return run_twin_case(version, &put_data, version == version_us ? t.us : t.jp, t.frames, t.rom_pointers);
}

void expect_twins(const Twin& t) {
  SCOPED_TRACE(t.name);
  const TwinOutcome us = run_twin(t, version_us);
  const TwinOutcome jp = run_twin(t, version_jp);
  expect_same_outcome(us, jp);
}

TEST(ObjectServiceTwins, Spawners) { expect_twins(KV_TWIN(spawners, 1, script_pointers(1))); }

TEST(ObjectServiceTwins, ExtraBulletsOfTheSecondLoop) { expect_twins(KV_TWIN(extra_bullets, 1, script_pointers(1))); }

TEST(ObjectServiceTwins, BodyScripts) { expect_twins(KV_TWIN(body_scripts, 1, script_pointers(6))); }

TEST(ObjectServiceTwins, PoolsDebrisAndRandomTables) { expect_twins(KV_TWIN(pools_and_debris, 1, script_pointers(1))); }

TEST(ObjectServiceTwins, DestructionAndDamageEffects) {
  std::vector<u32> cells = script_pointers(12);
  cells.push_back(slot(7) + object_rom_data.offset);
  cells.push_back(slot(8) + object_rom_data.offset);
  // The two blasts with a sound play them for some frames.
  expect_twins(KV_TWIN(destruction, 12, cells));
}

TEST(ObjectServiceTwins, MapProbeAndDirectionSprites) { expect_twins(KV_TWIN(map_and_directions, 1, {})); }

TEST(ObjectServiceTwins, TheBulletPassOverEveryKind) { expect_twins(KV_TWIN(bullet_pass, 1, script_pointers(6))); }

}  // namespace twins_test
