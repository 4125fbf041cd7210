// The ship tasks, the ship routine with its shots, bomb start and loss, and the
// collision pass in both programs: the same play on a US ROM and on a Japanese
// ROM with every table at its Japanese place gives the same work RAM (the ROM
// addresses kept in it compared through the relation), sprite RAM, text layer,
// register writes and clock. The bomb's blows are the one difference.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/register_log.h"
#include "support/ships_rom.h"
#include "support/twin_outcome.h"

namespace ships_test {

using action_program::run;
using ships_rom::p1_slot;
using ships_rom::p2_slot;

constexpr u8 up = 1, down = 2, right = 8, shot = 0x10, bomb = 0x20;

template <int V>
void ship_tasks() {
  p1_ship_task<V>(p1_slot);
  p2_ship_task<V>(p2_slot);
}

void ship_tasks(int version) {
  if (version == version_us) ship_tasks<version_us>();
  else ship_tasks<version_jp>();
}

// Both ship tasks started for a player each, in the game mode, with the given
// marks; the ships have no entry pending unless asked.
struct Start {
  u16 mode = 5;
  u16 lost = 0;  // both players' lost-since-start words
  u8 mode_flags_low = 0;
  u16 entry_pending = 0;
  u16 stage = 1;
  u16 type = 0;
};

void start_ships(const Start& s) {
  wr(game_mode, s.mode);
  wr(p1_lost_since_start, s.lost);
  wr(p2_lost_since_start, s.lost);
  wr(game_mode_flags_2, s.mode_flags_low);
  wr(ships_entry_pending, s.entry_pending);
  wr(stage, s.stage);
  wr(stage_progress, u16{0x200});
  wr(p1_ship_type, s.type);
  wr(p2_ship_type, static_cast<u16>(2 - s.type));
  wr(p1_bomb_slots, u8{3});
  wr(p2_bomb_slots, u8{5});
  wr(p1_lives_word, u16{2});
  wr(p2_lives_word, u16{3});
  for (u32 o = 0; o < 64; o += 2) {
    ram_write16(p1_ship + o, 0);
    ram_write16(p2_ship + o, 0);
  }
  wr(ship_power, p1_ship, u16{3});  // kept in attract play
  wr(ship_half_power, p1_ship, u16{1});
  start_task(2, 0, 0, 0);
  start_task(3, 1, 0, 0);
}

// Sounds that stop at once, and a stock of 3 bombs of 5 in the common
// template, so that the stock's tiles stay within their rows.
void prepare(ships_rom::Rom& rom) {
  put_sound_stops(rom);
  rom.put16(rom.at(ship_common_template) + ship_bombs.offset - 0x10, 3);
  rom.put16(rom.at(ship_common_template) + ship_bomb_limit.offset - 0x10, 5);
}

struct Scene {
  const char* name;
  Start start;
  u32 frames;
  std::function<void(u32)> inputs;  // before frame f's ship tasks
  std::vector<u32> rom_pointers;    // work-RAM longs that hold a ROM address
};

TwinOutcome play(const Scene& s, int version) {
  ships_rom::Rom rom(version);
  prepare(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  run([&] { start_ships(s.start); });
  for (u32 f = 0; f < s.frames; f++)
    run([&, f] {
      wr(frame_count, static_cast<u16>(f));
      if (s.inputs) s.inputs(f);
      ship_tasks(version);
    });
  return finish_twin_run(log, version, s.rom_pointers);
}

void expect_twins(const Scene& s) {
  SCOPED_TRACE(s.name);
  expect_same_outcome(play(s, version_us), play(s, version_jp));
}

void hold(u8 p1, u8 p2) {
  wr(low_byte(p1_inputs), p1);
  wr(low_byte(p2_inputs), p2);
}

TEST(ShipTwins, TheSetUpsByModeStartAndEntry) {
  Start select;
  select.mode = 11;
  Start respawn;
  respawn.lost = 1;
  Start attract;
  attract.mode_flags_low = 0x80;
  Start entry;
  entry.entry_pending = 1;
  Start first_stage;
  first_stage.stage = 0;
  for (const Start& s : {Start{}, select, respawn, attract, entry, first_stage})
    for (u16 type = 0; type < 3; type++) {
      Start t = s;
      t.type = type;
      expect_twins(Scene{"set-up", t, 1, nullptr, {}});
    }
}

// On the select screen a down press changes the type, clearing the shots and
// stopping the laser.
TEST(ShipTwins, ASelectScreenTypeChange) {
  Start select;
  select.mode = 11;
  const auto presses = [](u32 f) {
    wr(p1_button_edges, static_cast<u16>(f == 2 ? down : f == 5 ? up : 0));
    wr(p2_button_edges, static_cast<u16>(f == 3 ? up : 0));
  };
  expect_twins(Scene{"select", select, 8, presses, {}});
}

// Each type's ship over a scripted stick and shot run: the bounds, the bank,
// single shots, bursts and a held shot that fills the player's block.
TEST(ShipTwins, MovementBoundsBankAndEachTypesShots) {
  const auto stick = [](u32 f) {
    wr(players_out, u16{0x20});  // no two-player cap on the shot counts
    const u8 dir = f < 20 ? down : f < 50 ? right : f < 70 ? static_cast<u8>(up | 4) : f < 90 ? up : 0;
    const u8 fire = (f < 100 ? f % 6 < 2 : f % 2 == 0) ? shot : 0;
    hold(static_cast<u8>(dir | fire), static_cast<u8>((f < 60 ? 4 : right) | (f % 4 == 0 ? shot : 0)));
  };
  for (u16 type = 0; type < 3; type++) {
    Start s;
    s.type = type;
    expect_twins(Scene{"movement", s, 170, stick, {}});
  }
}

// A bomb press with the laser off and on: the stock's tiles, the bomb record
// and the ship's marks.
TEST(ShipTwins, ABombStartPlainAndLaser) {
  for (u8 laser : {u8{0}, u8{1}}) {
    SCOPED_TRACE(laser);
    const auto press = [laser](u32 f) {
      wr(ship_laser_on, p1_ship, laser);
      hold(f == 3 ? bomb : 0, f == 4 ? bomb : 0);
    };
    expect_twins(Scene{"bomb", Start{}, 6, press, {}});
  }
}

// A hit after the shield: the loss, its explosion scripts and the wait until
// the task ends.
TEST(ShipTwins, ALossThroughItsExplosionAndWait) {
  const auto hit = [](u32 f) {
    hold(0, 0);
    if (f == 1) {
      wr(ship_shield, p1_ship, u8{0});
      wr(ship_flags, p1_ship, static_cast<u16>(rd(ship_flags, p1_ship) | ship_hit));
    }
  };
  expect_twins(Scene{"loss", Start{}, 200, hit, {p1_ship + ship_dying_script.offset, p1_ship + ship_blast_script.offset}});
}

// The loss keeps the Japanese scripts' addresses in the ship record.
TEST(ShipLossJp, ThePointersAreTheJapaneseScripts) {
  ships_rom::Rom rom(version_jp);
  prepare(rom);
  action_program::start_jp(rom);
  run([] { start_ships(Start{}); });
  run([] { ship_tasks<version_jp>(); });
  run([] {
    hold(0, 0);
    wr(ship_shield, p1_ship, u8{0});
    wr(ship_flags, p1_ship, static_cast<u16>(rd(ship_flags, p1_ship) | ship_hit));
    ship_tasks<version_jp>();
  });
  EXPECT_EQ(rd(ship_flags, p1_ship), ship_down);
  EXPECT_EQ(rd(ship_dying_script, p1_ship), 0x02C5D6u);
  EXPECT_EQ(rd(ship_blast_script, p1_ship), 0x02C734u);
}

// ---- The collision pass ----

// A crowd of records around both ships: bullets, items, pickups, bodies that
// hurt and bodies that only take hits, both players' shots, the laser parts
// and beams; the pass of each ship in turn, frame after frame, shots moving
// through the bodies.
template <int V>
void collision_frame(u32 f) {
  if (f == 0) {
    const auto box = [](u32 record, u16 x, u16 y, u16 flags, u32 extents_at) {
      ram_write16(record, flags);
      ram_write16(record + 6, x);
      ram_write16(record + 8, y);
      for (u32 o = 0; o < 8; o += 2) ram_write16(record + extents_at + o, static_cast<u16>(0x180 + 0x40 * o));
    };
    for (u32 p = 0; p < 2; p++) {
      const u32 ship = p == 0 ? p1_ship : p2_ship;
      box(ship, static_cast<u16>(0x1000 + 0x800 * p), static_cast<u16>(0x1000 + 0x1400 * p), ship_in_play, 0x10);
      for (u32 k = 0; k < 12; k++) {
        const u32 shot = player_shot_pool.at(33 * p + k);
        box(shot, static_cast<u16>(0x1400 + 0x300 * k), static_cast<u16>(0x1000 + 0x400 * k), 0x8000, 16);
        ram_write16(shot + 24, static_cast<u16>(40 + 30 * k));
      }
      for (u32 k : {20u, 23u}) {
        const u32 part = laser_part_pool.at(25 * (1 - p) + k);
        box(part, static_cast<u16>(0x2000 + 0x100 * k), static_cast<u16>(0x1800 + 0x800 * p), 0x9000, 16);
        ram_write16(part + 24, 25);
      }
      const u32 beam = p == 0 ? p1_laser_state : p1_laser_state + 0x20;
      const u16 beam_words[] = {0x8000, 0x1800, static_cast<u16>(0x1C00 + 0x1000 * p), 0x2000, 0x200, 0x200, 0, 9};
      for (u32 o = 0; o < 8; o++) ram_write16(beam + 2 * o, beam_words[o]);
    }
    for (u32 k = 0; k < 6; k++) {
      box(enemy_bullets.at(k), static_cast<u16>(0x0F00 + 0x100 * k), static_cast<u16>(0x1000 + 0x600 * k), 0x8100, 16);
      box(item_pool.at(k), static_cast<u16>(0x1000 + 0x200 * k), static_cast<u16>(0x1100 + 0x500 * k),
          static_cast<u16>(0x8000 | (k == 2 ? 0x20 : 0)), 16);
      box(pickup_pool.at(k), static_cast<u16>(0x1800 + 0x100 * k), static_cast<u16>(0x2400 + 0x80 * k), 0x8000, 16);
    }
    for (u32 k = 0; k < 20; k++) {
      const u32 body = k < 12 ? body_pool_a + 32 * k : body_pool_b + 32 * (k - 12);
      const u16 flags = static_cast<u16>(0xA000 | (k % 5 == 0 ? 0x4000 : 0) | (k % 7 == 3 ? 0x0400 : 0) |
                                         (k % 4 == 1 ? 0x0200 : 0));
      box(body, static_cast<u16>(0x1200 + 0x280 * k), static_cast<u16>(0x0C00 + 0x300 * k), flags, 16);
      wr(body_health, body, static_cast<u16>(60 + 25 * k));
    }
    wr(players_out, u16{0});
  }
  for (u32 k = 0; k < 12; k++)
    for (u32 p = 0; p < 2; p++) {
      const u32 shot = player_shot_pool.at(33 * p + k);
      ram_write16(shot + 6, static_cast<u16>(ram_read16(shot + 6) + 0x180));
    }
  wr(hit_test_ship_bits, static_cast<u16>((f & 1) != 0 ? 0x0800 : 0x1000));
  ship_hit_test<V>((f & 1) != 0 ? p2_ship : p1_ship);
}

TEST(HitTestTwins, TheShipsShotsAndLasersAgainstACrowd) {
  const auto play_pass = [](int version) {
    GameRom rom(version);
    action_program::start_version(rom, version);
    RegisterLog log;
    for (u32 f = 0; f < 24; f++)
      run([version, f] { version == version_us ? collision_frame<version_us>(f) : collision_frame<version_jp>(f); });
    return finish_twin_run(log, version, {});
  };
  const TwinOutcome us = play_pass(version_us);
  expect_same_outcome(us, play_pass(version_jp));
  // The passes marked: player 1's ship was hit, and both players hit bodies.
  const auto word = [&us](u32 a) { return us.ram[(a - 0x100000) / 2]; };
  EXPECT_NE(word(p1_ship) & ship_hit, 0);
  u16 marks = 0;
  for (u32 k = 0; k < 20; k++) marks |= word(k < 12 ? body_pool_a + 32 * k : body_pool_b + 32 * (k - 12));
  EXPECT_EQ(marks & 0x1800, 0x1800);
}

// ---- The collision pass's bomb ----

// A body of body_pool_b under a bomb piece, a body of body_pool_a under the
// same piece, the ship's heading and the bomb's form and power.
struct BombCase {
  int version;
  bool laser;
  bool full_power;
  u8 direction;
  i16 target_taken, first_pool_taken;
  u16 target_shift = 0;  // the target's word +12
};

constexpr u32 body_a = 0x103814;  // body_pool_a's entry 0
constexpr u32 body_b = 0x104494;  // body_pool_b's entry 0
constexpr u16 health = 3000;

void place_body(u32 body, u16 x) {
  for (u32 o = 0; o < 32; o += 2) ram_write16(body + o, 0);
  wr(body_flags, body, u16{0xA000});
  wr(body_x, body, x);
  wr(body_y, body, u16{0x2000});
  for (u32 o = 16; o < 24; o += 2) ram_write16(body + o, 0x100);
  wr(body_health, body, health);
}

i16 taken(u32 body) { return static_cast<i16>(health - rd(body_health, body)); }

class BombBlows : public testing::TestWithParam<BombCase> {};

TEST_P(BombBlows, TakeTheVersionsHealth) {
  const BombCase c = GetParam();
  ships_rom::Rom rom(c.version);
  action_program::start_version(rom, c.version);
  run([c] {
    for (u32 k = 0; k < bomb_pool.count; k++) ram_write16(bomb_pool.at(k), 0);
    wr(ship_flags, p1_ship, static_cast<u16>(ship_in_play | ship_bombing));
    wr(ship_x, p1_ship, u16{0x0800});
    wr(ship_y, p1_ship, u16{0x3000});
    wr(ship_direction, p1_ship, c.direction);
    wr(hit_test_ship_bits, u16{0x1000});
    wr(players_out, u16{0x20});
    place_body(body_a, 0x1800);
    place_body(body_b, 0x2000);
    ram_write16(body_b + 12, c.target_shift);
    wr(bomb_flags, static_cast<u16>(c.laser ? 0x8001 : 0x8000));
    wr(bomb_damage_switch, static_cast<u16>(c.full_power ? 1 : 0));
    // One piece over both bodies.
    const u32 piece = bomb_pool.at(1);
    ram_write16(piece, 0x8000);
    ram_write16(piece + 4, 0x0123);
    ram_write16(piece + 6, 0x1C00);
    ram_write16(piece + 8, 0x2000);
    for (u32 o = 18; o < 26; o += 2) ram_write16(piece + o, 0x0800);
    if (c.version == version_us) ship_hit_test<version_us>(p1_ship);
    else ship_hit_test<version_jp>(p1_ship);
  });
  EXPECT_EQ(taken(body_b), c.target_taken);
  EXPECT_EQ(taken(body_a), c.first_pool_taken);
}

INSTANTIATE_TEST_SUITE_P(
    VersionFormPowerHeading, BombBlows,
    testing::Values(BombCase{version_us, false, true, 0, 200, 200}, BombCase{version_jp, false, true, 0, 80, 80},
                    BombCase{version_us, false, false, 20, 1, 1}, BombCase{version_jp, false, false, 20, 1, 1},
                    BombCase{version_us, true, true, 0, 720, 680}, BombCase{version_jp, true, true, 0, 520, 480},
                    BombCase{version_us, true, false, 20, 680, 680},
                    BombCase{version_jp, true, false, 20, 480, 480},
                    BombCase{version_us, true, true, 0xFF, 680, 680},
                    BombCase{version_jp, true, true, 0xFF, 480, 480},
                    // Headings 16 to 55: the compare of both versions also
                    // takes the high byte of the target's word +12.
                    BombCase{version_us, true, true, 16, 720, 680, 0x0100},
                    BombCase{version_jp, true, true, 16, 520, 480, 0x0100},
                    BombCase{version_jp, true, true, 55, 520, 480, 0xFF00},
                    BombCase{version_jp, true, true, 55, 480, 480, 0x0000},
                    BombCase{version_jp, true, true, 56, 520, 480, 0x0000},
                    BombCase{version_jp, true, true, 15, 520, 480, 0xFF00}));

// ---- Directions by version ----

// A stage clear's flight runs in the Japanese program (each program keeps
// only its own table copies) and heads as in the US program.
u8 stage_clear_heading(int version) {
  ships_rom::Rom rom(version);
  prepare(rom);
  action_program::start_version(rom, version);
  run([] { start_ships(Start{}); });
  run([version] { ship_tasks(version); });
  u8 direction = 0;
  run([version, &direction] {
    wr(game_mode_flags, u8{0x01});  // the stage clear
    wr(ship_x, p1_ship, u16{0x3000});
    wr(ship_y, p1_ship, u16{0x3000});
    ship_tasks(version);
    direction = rd(ship_direction, p1_ship);
  });
  return direction;
}

TEST(DirectionJp, TheStageClearFlightHeadsAsInTheUsProgram) {
  const u8 jp = stage_clear_heading(version_jp);
  // From (0x3000, 0x3000) toward (0x1000, 0x1400): to smaller x and y.
  EXPECT_GT(jp, 0x20);
  EXPECT_LT(jp, 0x30);
  EXPECT_EQ(jp, stage_clear_heading(version_us));
}

// ---- The Japanese main loop's hit test ----

// A mended fault: the Japanese laser step tests player 1's spark head and
// emitter flash only while they are in use (flag bit 15), as the US one does;
// a free entry left over a body does not hurt it (read literally, the step
// would build the free entry's box and hit with it).
TEST(ShipHitTestJp, MendedFaultAFreeLaserPartHurtsNoBody) {
  for (const auto& [flags, hurt] : std::vector<std::pair<u16, i16>>{{0x8000, 50}, {0x0000, 0}}) {
    SCOPED_TRACE(flags);
    ships_rom::Rom rom(version_jp);
    action_program::start_version(rom, version_jp);
    run([flags = flags] {
      for (u32 k = 0; k < bomb_pool.count; k++) ram_write16(bomb_pool.at(k), 0);
      wr(ship_flags, p1_ship, ship_in_play);
      wr(ship_x, p1_ship, u16{0x0800});
      wr(ship_y, p1_ship, u16{0x3000});
      wr(hit_test_ship_bits, u16{0x1000});
      wr(players_out, u16{0x20});
      place_body(body_a, 0x1800);
      for (u32 k : {20u, 23u})
        for (u32 p = 0; p < 2; p++) {
          const u32 part = laser_part_pool.at(25 * p + k);
          for (u32 o = 0; o < 32; o += 2) ram_write16(part + o, 0);
          ram_write16(part, flags);
          ram_write16(part + 6, 0x1800);
          ram_write16(part + 8, 0x2000);
          for (u32 o = 16; o < 24; o += 2) ram_write16(part + o, 0x100);
          ram_write16(part + 24, 25);
        }
      ship_hit_test<version_jp>(p1_ship);
    });
    // Player 1's two parts, 25 each when in use.
    EXPECT_EQ(taken(body_a), hurt);
  }
}

void jp_main_loop() { main_loop<version_jp>(); }

// Player 1's ship with an enemy bullet on it: the Japanese main loop's hit
// test marks both on player 1's frames (the even ones) only.
TEST(ShipHitTestJp, TheMainLoopTestsPlayerOneOnEvenFrames) {
  GameRom rom(version_jp);
  game_rom::put_aim_tables(rom);
  rom.install_game();
  game_rom::start_jp_body(&jp_main_loop);
  game_rom::run_until([] { return rd(frame_count) == 4; }, 40);
  const u32 bullet = enemy_bullets.at(0);
  for (u32 k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    wr(ship_flags, p1_ship, ship_in_play);
    wr(ship_x, p1_ship, u16{0x2000});
    wr(ship_y, p1_ship, u16{0x2000});
    for (u32 o = 0x10; o < 0x18; o += 2) ram_write16(p1_ship + o, 0x100);
    wr(bullet_control, bullet, u16{0x8100});
    wr(body_x, bullet, u16{0x2000});
    wr(body_y, bullet, u16{0x2000});
    const u16 tested = rd(frame_count);
    m68k_run_frame();
    const bool player1 = (tested & 1) == 0;
    EXPECT_EQ(rd(hit_test_ship_bits), player1 ? 0x1000 : 0x0800);
    EXPECT_EQ((rd(ship_flags, p1_ship) & ship_hit) != 0, player1);
    EXPECT_EQ((rd(bullet_control, bullet) & 0x1000) != 0, player1);
  }
}

}  // namespace ships_test
